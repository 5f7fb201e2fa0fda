// The reports: the report stream, warnings, and the reports of data
// errors, programming errors and write errors, with the ending of the
// program that most of them bring about.

#include "engine/reports.h"

#include <cstdlib>
#include <iostream>

#include "engine/peloran.h"

namespace {

// Where the reports go; see SetReportStream and SetThreadReportStream.
std::ostream* reportStream = &std::cout;
thread_local std::ostream* threadReportStream = nullptr;

}  // namespace

std::ostream& ReportStream() {
  return threadReportStream != nullptr ? *threadReportStream : *reportStream;
}

void SetReportStream(std::ostream& out) { reportStream = &out; }

void SetThreadReportStream(std::ostream* out) { threadReportStream = out; }

void Warning(const char* mess1, const char* mess2, const char* mess3,
             const char* mess4) {
  ReportStream() << bellChar << sixAst << warnMess << mess1 << mess2 << mess3;
  if (mess4[0] != '\0') {
    ReportStream() << std::endl << sixAst << warnSpaces << mess4;
  }
  ReportStream() << std::endl << std::endl;
}

std::string PELORAN::ColumnInReport() const {
  if (!inputHeaderRead) return "header";
  if (inputCol == 0) return "specimen name";
  if (inputCol > numOxides) return "beyond the 29 value columns";
  const char* label = ValueColumnLabel();
  if (label == nullptr) return "ignored column";
  return std::string("column ") + label;
}

const char* PELORAN::ValueColumnLabel() const {
  if (!inputHeaderRead || inputCol == 0 || inputCol > numOxides) {
    return nullptr;
  }
  const int field = oxOrder[inputCol - 1];
  return field < 0 ? nullptr : oNames[field].name;
}

void PELORAN::AbortDataError(const char* inStr, DataErrorKind kind) {
  ReportStream() << std::endl
                 << std::endl
                 << std::endl
                 << sixAst << "DATA ERROR with string \"" << inStr
                 << "\" in row " << inputRow + 1 << ", column " << inputCol + 1
                 << "." << std::endl
                 << std::endl
                 << sixAst << MenuText(kind);
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess1,
                                   const char* mess2) {
  AbortProgramingError(routine, mess1);
  if (mess2[0] != '\0') {
    ReportStream() << std::endl << std::endl << sixAst << mess2;
  }
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess1,
                                   int n, const char* mess2) {
  AbortProgramingError(routine, mess1);
  ReportStream() << n << mess2;
  Abort();
}

void PELORAN::AbortProgramingError(const char* routine, const char* mess) {
  ReportStream() << std::endl
                 << std::endl
                 << std::endl
                 << sixAst << "PROGRAMING ERROR in call to \"" << routine
                 << "\"." << std::endl
                 << std::endl
                 << sixAst << mess << std::flush;
}

void PELORAN::UnexpectedWriteError(const char* routine, const char* analName) {
  ReportStream() << std::endl
                 << bellChar << sixAst << "UNEXPECTED WRITE ERROR in routine \""
                 << routine << "\" - with analysis:" << std::endl
                 << warnSpaces << analName << std::endl;
}

void PELORAN::Abort() {
  ReportStream() << std::endl
                 << std::endl
                 << sixAst << "Execution aborted." << std::endl;
  // The program ends without unwinding, so the table files get what they
  // hold in their buffers here: every analysis already written.
  for (int i = 0; i < numOutputFiles; ++i) {
    if (outputDefined[i]) TableStream(i).flush();
  }
  std::exit(1);
}
