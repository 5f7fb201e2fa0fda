// The output files: the six numbered table files, their opening, closing
// and checks, and the names proposed for them.

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/peloran.h"
#include "engine/reports.h"
#include "engine/table_text.h"

namespace {

// True when both names reach one existing file: another spelling of a
// path, a symbolic or hard link, or another letter case on a disk that
// ignores it.
bool SameFileOnDisk(const char* fName, const char* other) {
  std::error_code ignored;
  return std::filesystem::equivalent(fName, other, ignored);
}

bool NamesOneFile(const char* fName, const char* other) {
  if (other[0] == '\0') return false;
  return std::strcmp(fName, other) == 0 || SameFileOnDisk(fName, other);
}

// The call as the reports of CheckOutputFile show it: the routine, then the
// file name in double quotes when there is one, and the file number.
std::string CallText(const char* routineName, const char* fName, int nos) {
  std::string call = routineName;
  call += '(';
  if (fName[0] != '\0') {
    call += '"';
    call += fName;
    call += "\", ";
  }
  call += std::to_string(nos);
  call += ')';
  return call;
}

}  // namespace

void PELORAN::CreateAutoFileName(const char* oldName, char* newName,
                                 char tableType) {
  // The suffix goes before the first full stop, wherever that stands.
  const char* stop = std::strchr(oldName, '.');
  const std::size_t stemLength = stop != nullptr
                                     ? static_cast<std::size_t>(stop - oldName)
                                     : std::strlen(oldName);
  std::memcpy(newName, oldName, stemLength);
  newName[stemLength] = '_';
  newName[stemLength + 1] = tableType;
  std::strcpy(newName + stemLength + 2, oldName + stemLength);
}

bool PELORAN::OpenOutputFile(const char* fName, int nos) {
  CheckOutputFile(fName, nos, "OpenOutputFile");
  if (!FitsFileName(fName)) {
    Warning(fileNameTooLong, "", "", "");
    return false;
  }
  std::ofstream& file = outputFile[nos];
  GiveBlock(file);
  file.open(fName, std::ios::out | std::ios::trunc);
  file.iword(FirstHandOverSlot()) = kFirstHandOverChars;
  if (!file.is_open()) {
    Warning("File \"", fName, "\" cannot be opened for output. ",
            "It may already be open.");
    file.clear();
    return false;
  }
  // Any opening starts the vertical table afresh.
  columnsStored = 0;
  tableSeq = 1;
  outputDefined[nos] = true;
  outputHeaderWritten[nos] = false;
  std::strcpy(outputFileName[nos].name, fName);
  return true;
}

void PELORAN::CloseOutputFile(int nos) {
  CheckOutputFile("", nos, "CloseOutputFile");
  std::ofstream& file = outputFile[nos];
  if (outputDefined[nos]) {
    // The stream holds back the end of the table until now: a full disk
    // may only show here, and must not pass for a table written whole.
    file.flush();
    const bool flushed = file.good();
    file.close();
    if (!flushed || file.fail()) {
      UnexpectedWriteError("CloseOutputFile()", outputFileName[nos].name);
    }
  }
  file.clear();
  outputDefined[nos] = false;
  outputHeaderWritten[nos] = false;
  outputRecWritten[nos] = 0;
  outputTableType[nos] = ' ';
  outputFileName[nos].name[0] = '\0';
  multiColTableInUse = -1;
}

void PELORAN::CloseAllOutputFiles() {
  for (int nos = 1; nos <= numOutputFiles; ++nos) CloseOutputFile(nos);
}

void PELORAN::CheckOutputFile(const char* fName, int& nos,
                              const char* routineName) {
  // The text of the call is composed only for a report: every analysis of
  // a batch passes here once per table.
  const int given = nos;
  auto call = [&] { return CallText(routineName, fName, given); };

  if (nos < 1 || nos > numOutputFiles) {
    AbortProgramingError(call().c_str(),
                         "Output file numbers must be in range 1 to ",
                         numOutputFiles, ".");
  }
  --nos;
  if (fName[0] != '\0') {
    if (outputDefined[nos]) {
      AbortProgramingError(call().c_str(), "Output file number ", nos + 1,
                           " has already been opened.");
    } else if (FileInUse(fName)) {
      AbortProgramingError(call().c_str(), "The named file is already in use.",
                           "");
    }
  } else if (!outputDefined[nos] &&
             std::strncmp(routineName, "Close", 5) != 0) {
    AbortProgramingError(call().c_str(), "Output file number ", nos + 1,
                         " is not currently open.");
  }
}

bool PELORAN::FileInUse(const char* fName) {
  if (NamesOneFile(fName, inputFileName.name)) return true;
  for (const SFileName& open : outputFileName) {
    if (NamesOneFile(fName, open.name)) return true;
  }
  return false;
}
