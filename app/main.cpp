// The program entry.  Without arguments: the banner, then the main task
// menu over and over, each task framed by a start and an end line, until an
// answer outside the menu ends the program.  With arguments: the command
// line.

#include <iostream>
#include <string>

#include "app/cli/cli.h"
#include "app/tasks.h"
#include "engine/console.h"
#include "engine/peloran.h"

namespace {

// Both rules are this many characters long.
constexpr int kRuleLength = 75;

// line1, which opens and closes every task, is a row of the box-drawing
// character U+2564, written in UTF-8 for the terminals in use.
constexpr char kTaskRuleChar[] = "\xE2\x95\xA4";
// line2 frames the banner, the menu heading and the termination message.
constexpr char kBannerRuleChar[] = "=";

// The banner's title line: the title, a gap and the credit.
constexpr char kTitle[] = "Running PELORAN package";
constexpr int kTitleGap = 25;
constexpr char kCredit[] =
    "PELORAN 1.0 - CIPW norm and TAS names of volcanic rocks";

// The menu answer: at most 119 characters are kept.
constexpr int lenMenuInput = 120;

// Analyses with bad totals that the random test started from the menu
// tolerates.
constexpr int kMaxBadTotals = 10;

// One choice of the main menu.
struct MenuTask {
  char key;          // first character of the answer
  const char* name;  // display name in the frame
  void (*run)();
};

const MenuTask kMenuTasks[] = {
    {'1', "TASNames()", TASNames},
    {'2', "TASNameInteractive()", TASNameInteractive},
    {'3', "TASNamesTest()", TASNamesTest},
    {'4', "RandomCIPWTest()", [] { RandomCIPWTest(kMaxBadTotals); }},
};

void PrintRule(const char* ruleChar) {
  for (int i = 0; i < kRuleLength; ++i) std::cout << ruleChar;
  std::cout << std::endl;
}

void PrintLine1() { PrintRule(kTaskRuleChar); }
void PrintLine2() { PrintRule(kBannerRuleChar); }

void ShowBanner() {
  PrintLine2();
  std::cout << kTitle << std::string(kTitleGap, ' ') << kCredit << std::endl;
  PrintLine2();
  std::cout << std::endl;
}

void ShowMenu() {
  PrintLine2();
  std::cout << "MAIN TASK MENU" << std::endl;
  PrintLine2();
  std::cout << "Enter 1 to run task TASNames() - abort with " << abortKeyName
            << std::endl;
  std::cout << "      2 to run task TASNameInteractive()" << std::endl;
  std::cout << "      3 to run task TASNamesTest()" << std::endl;
  std::cout << "      4 to run task RandomCIPWTest() - abort with "
            << abortKeyName << std::endl;
  std::cout << "      any other character to terminate execution:  "
            << std::flush;
}

void StartTask(const char* task) {
  PrintLine1();
  std::cout << "*** Running task " << task << "." << std::endl;
  std::cout << std::endl;
}

void EndTask(const char* task) {
  std::cout << "*** Exiting task " << task << "." << std::endl;
  PrintLine1();
  std::cout << std::endl;
}

// The task whose key is the first character of answer, or null.  An empty
// answer, which is also what the end of console input gives, has none.
const MenuTask* ChosenTask(const char* answer) {
  for (const MenuTask& task : kMenuTasks) {
    if (answer[0] == task.key) return &task;
  }
  return nullptr;
}

int TerminateByUser() {
  PrintLine2();
  std::cout << bellChar
            << "*** User terminated execution of PELORAN package ***"
            << std::endl;
  PrintLine2();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return RunCommandLine(argc, argv);
  ShowBanner();
  for (;;) {
    ShowMenu();
    char input[lenMenuInput];
    ReadConsoleLine(input, lenMenuInput);
    std::cout << std::endl;
    const MenuTask* task = ChosenTask(input);
    if (task == nullptr) return TerminateByUser();
    StartTask(task->name);
    task->run();
    EndTask(task->name);
  }
}
