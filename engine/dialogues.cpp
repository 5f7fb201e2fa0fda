// The console dialogues: every prompt of the program, for the input file,
// the calculation options, the typed analysis and the output tables with
// their file names.

#include <algorithm>
#include <cstring>
#include <iostream>

#include "engine/ascii_case.h"
#include "engine/cell_scanners.h"
#include "engine/console.h"
#include "engine/number_format.h"
#include "engine/peloran.h"
#include "engine/reports.h"

namespace {

// Reads the answer to a menu into textInput, ends its line and returns the
// first character; the end of console input gives the terminator.
char ReadChoice(char* textInput) {
  ReadConsoleLine(textInput, lenTextInput);
  std::cout << std::endl;
  return textInput[0];
}

// The last line of a menu, left open for the answer.
void PrintExitChoice(const char* taskName) {
  std::cout << "      any other character to exit task";
  if (taskName[0] != '\0') std::cout << ' ' << taskName;
  std::cout << ":  " << std::flush;
}

void PrintRecalculationMenu(const char* taskName) {
  std::cout << "Enter 1 to recalculate to 100% IGNORING water and CO2"
            << std::endl
            << "             (THE SUBCOMMISSION'S RECOMMENDED OPTION)"
            << std::endl
            << "      2 to recalculate to 100% WITH water and CO2" << std::endl
            << "      3 DO NOT recalculate the analysis" << std::endl;
  PrintExitChoice(taskName);
}

void PrintCO2Menu(const char* taskName) {
  std::cout << "Enter 1 to calculate CO2 as Na2CO3" << std::endl
            << "      2 to calculate CO2 as CaCO3, MgCO3 and FeCO3" << std::endl
            << "      3 to put CO2 in others  " << std::endl;
  PrintExitChoice(taskName);
}

void PrintEntryInstructions() {
  std::cout << std::endl
            << "For each oxide displayed enter:" << std::endl
            << "    a NEW VALUE or" << std::endl
            << "    RETURN to leave current value unchanged or " << std::endl
            << "    any non-numeric character if finished" << std::endl
            << std::endl;
}

// What an answer in the oxide entry asks for.
enum EOxideAnswer {
  kNextOxide,      // the field is kept or set: go on
  kEntryFinished,  // a single non-digit: this field and the rest become 0
  kConsoleEnded,   // nobody is left to answer: the rest stay as they are
};

// Shows one field with its value and asks until the answer keeps it, sets
// it or ends the entry.  The answer is read into textInput.
EOxideAnswer AskForOxide(const char* label, double& value, char* textInput) {
  for (;;) {
    std::cout << label << " = ";
    WriteFixed2(std::cout, value);
    std::cout << ":  " << std::flush;
    if (!ReadConsoleLine(textInput, lenTextInput)) {
      // No answer will ever come; the open prompt line is ended here.
      std::cout << std::endl;
      return kConsoleEnded;
    }
    if (textInput[0] == '\0') return kNextOxide;
    if (textInput[1] == '\0' && !IsDigit(textInput[0])) return kEntryFinished;
    if (ReadPositiveNumber(textInput, value)) return kNextOxide;
  }
}

// A proposal adds "_" and the table letter to the input file's name.
constexpr int kProposalBuffer = lenFileName + 2;
constexpr int kMaxTableTypes = 3;

void ToUpperAscii(char* text) {
  for (; *text != '\0'; ++text) *text = UpperAscii(*text);
}

// The warning for the first rule that the typed table types break, or
// nullptr when they are acceptable.
const char* TableTypesFault(const char* types) {
  static constexpr struct {
    char letter;
    const char* warning;
  } kLetters[] = {{'S', "the character S may only occur once."},
                  {'V', "the character V may only occur once."},
                  {'H', "the character H may only occur once."}};
  for (const auto& l : kLetters) {
    if (std::strchr(types, l.letter) != std::strrchr(types, l.letter)) {
      return l.warning;
    }
  }
  if (types[std::strspn(types, "SVH")] != '\0') {
    return "Only the characters S V and H may be entered.";
  }
  return nullptr;
}

// The call as the reports of CheckOutputFile show it: the routine, then the

void PrintTableTypesPrompt(const char* taskName) {
  std::cout << std::endl
            << "Enter up to 3 characters for types of tables to be written"
            << std::endl
            << "   S for a single half-page table" << std::endl
            << "   V for a table with analyses in vertical columns" << std::endl
            << "   H for a table with analyses in horizontal rows" << std::endl
            << " \tor RETURN to exit task";
  if (taskName[0] != '\0') std::cout << ' ' << taskName;
  std::cout << ":  " << std::flush;
}

// Offers the proposed name until an acceptable one is confirmed or typed
// into fName; the answer is read into textInput.  False when the console
// has ended and the proposal cannot be taken, so that nobody is left to
// type a shorter name.
bool AskForFileName(const char* proposal, char* textInput, char* fName) {
  for (;;) {
    std::cout << "Output file is \"" << proposal
              << "\". RETURN if OK, otherwise type new name:  " << std::flush;
    const bool answered = ReadConsoleLine(textInput, lenTextInput);
    const char* chosen = textInput[0] != '\0' ? textInput : proposal;
    if (FitsFileName(chosen)) {
      std::strcpy(fName, chosen);
      return true;
    }
    Warning(fileNameTooLong, "", "", "");
    if (!answered) return false;
  }
}

}  // namespace

// Opening and closing the input file.

bool PELORAN::AskForInputFile(const char* taskName) {
  for (;;) {
    std::cout
        << "Enter name of tab delimited file to be read or RETURN to exit task";
    if (taskName[0] != '\0') std::cout << ' ' << taskName;
    std::cout << ":  " << std::endl;
    ReadConsoleLine(textInput, lenTextInput);
    std::cout << std::endl;
    if (textInput[0] == '\0') return false;
    if (OpenInputFile(textInput)) return true;
  }
}

bool PELORAN::GetWaterCO2(ERecalculate& recalcMode, ECO2Usage& CO2usage,
                          const char* taskName) {
  PrintRecalculationMenu(taskName);
  switch (ReadChoice(textInput)) {
    case '1':
      recalcMode = kWaterCO2Free;
      return true;
    case '2':
      recalcMode = kWithWaterCO2;
      break;
    case '3':
      recalcMode = kDontRecalculate;
      return true;
    default:
      return false;
  }
  // Water and CO2 stay in the analysis, so the norm must know where CO2
  // goes.  The answers do not follow the values of ECO2Usage.
  PrintCO2Menu(taskName);
  switch (ReadChoice(textInput)) {
    case '1':
      CO2usage = kCO2AsNaCarb;
      return true;
    case '2':
      CO2usage = kCO2AsCaMgFeCarb;
      return true;
    case '3':
      CO2usage = kCO2AsOthers;
      return true;
    default:
      return false;
  }
}

void PELORAN::GetOxidesInterActively() {
  PrintEntryInstructions();
  for (double& value : norm.wt) value = 0.0;
  for (int i = 0; i < numAnalysedFields; ++i) {
    const EOxideAnswer answer =
        AskForOxide(oNames[i].name, oxide.wt[i], textInput);
    if (answer == kEntryFinished) {
      std::fill(oxide.wt + i, oxide.wt + numAnalysedFields, 0.0);
    }
    if (answer != kNextOxide) break;
  }
  validRow = true;
}

bool PELORAN::AskForOutputTables(const char* taskName) {
  int n = 0;
  for (;;) {
    PrintTableTypesPrompt(taskName);
    ReadConsoleLine(textInput, lenTextInput);
    n = static_cast<int>(std::strlen(textInput));
    ToUpperAscii(textInput);
    for (int i = 0; i < numOutputFiles; ++i) {
      outputTableType[i] = i < n ? textInput[i] : ' ';
    }
    const char* fault = nullptr;
    if (n > kMaxTableTypes) {
      fault = "no more than three characters may be entered.";
    } else if (n == 0) {
      return false;
    } else {
      fault = TableTypesFault(textInput);
    }
    if (fault == nullptr) break;
    Warning(fault, "", "", "");
  }

  // Keep the letters: textInput is reused for the file names.
  char types[kMaxTableTypes + 1];
  std::memcpy(types, textInput, n + 1);
  for (int i = 0; i < n; ++i) {
    outputTableType[i] = types[i];
    char proposal[kProposalBuffer];
    CreateAutoFileName(inputFileName.name, proposal, types[i]);
    char fName[lenFileName];
    if (!AskForFileName(proposal, textInput, fName) ||
        !OpenOutputFile(fName, i + 1)) {
      CloseAllOutputFiles();
      return false;
    }
  }
  return true;
}
