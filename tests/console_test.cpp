// The console: reading typed lines, the keyboard poll on a terminal and on
// a pipe, the end of scripted console input, and the two dialogues that
// ask for the calculation options and for the oxides of an analysis.

#include "engine/console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Runs body in a forked child whose console output goes to a file, and
// returns that output.  A child that hangs is ended after a generous time.
std::string ConsoleOfChild(const std::function<void()>& body) {
  const ChildRun run = RunInChild(body);
  EXPECT_EQ(run.status, 0);
  return run.console;
}

// ---------------------------------------------------------------------------
// Typed lines.

TEST(ReadConsoleLineTest, KeepsTheLineUpToTheBufferWithoutItsCarriageReturn) {
  ConsoleScript script("abc\r\nabcdef\n\r\r\nlast");
  char buf[5];
  const struct {
    bool answered;
    const char* kept;
  } lines[] = {
      {true, "abc"},   // CR LF
      {true, "abcd"},  // the rest of the line is discarded
      {true, "\r"},    // one CR is dropped
      {true, "last"},  // the last line needs no line break
      {false, ""},     // the end of input
      {false, ""},     // stays the end
  };
  for (const auto& line : lines) {
    EXPECT_EQ(ReadConsoleLine(buf, sizeof buf), line.answered);
    EXPECT_STREQ(buf, line.kept);
  }
}

// A line of 4096 bytes is an answer however long; a longer one before its
// line end (zero bytes that never end) ends the console input there, and
// the lines after it are never read.
TEST(ReadConsoleLineTest, EndsTheInputAtALineTooLongForAnAnswer) {
  ConsoleScript script(std::string(4096, 'x') + "\nab\n" +
                       std::string(4097, '\0') + "\nlast\n");
  char buf[5];
  EXPECT_TRUE(ReadConsoleLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "xxxx");
  EXPECT_TRUE(ReadConsoleLine(buf, sizeof buf));
  EXPECT_STREQ(buf, "ab");
  EXPECT_FALSE(ConsoleInputEnded());
  for (int read = 0; read < 2; ++read) {
    EXPECT_FALSE(ReadConsoleLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    EXPECT_TRUE(ConsoleInputEnded());
  }
}

// ---------------------------------------------------------------------------
// The keyboard poll.

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// What the child on the terminal found, one bit each.
enum TerminalFault {
  kKeyWithoutPress = 1,
  kKeySeenTwice = 2,
  kSettingsChanged = 4,
};

TEST(UserAbortTest, TakesOneWaitingKeyFromATerminal) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    alarm(kChildHangLimitSeconds);
    termios before;
    tcgetattr(STDIN_FILENO, &before);
    int faults = 0;
    if (UserAbort()) faults |= kKeyWithoutPress;
    ssize_t ignored = write(ready[1], "k", 1);
    (void)ignored;
    // The key takes its way through the terminal; if it never comes, the
    // alarm ends the child.
    while (!UserAbort()) usleep(500);
    if (UserAbort()) faults |= kKeySeenTwice;
    termios after;
    tcgetattr(STDIN_FILENO, &after);
    if (!SameSettings(before, after)) faults |= kSettingsChanged;
    _exit(faults);
  }
  char signal;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ASSERT_EQ(write(master, "k", 1), 1);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(master);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "the key press was never seen";
  const int faults = WEXITSTATUS(wstatus);
  EXPECT_EQ(faults & kKeyWithoutPress, 0) << "a key without a key press";
  EXPECT_EQ(faults & kKeySeenTwice, 0) << "one key press seen twice";
  EXPECT_EQ(faults & kSettingsChanged, 0) << "terminal settings changed";
}

TEST(UserAbortTest, FalseAndConsumesNothingWhenInputIsAPipe) {
  int typed[2];
  ASSERT_EQ(pipe(typed), 0);
  ASSERT_EQ(write(typed[1], "abc", 3), 3);
  const int console = dup(STDIN_FILENO);
  dup2(typed[0], STDIN_FILENO);
  const bool pressed = UserAbort();
  char left[4] = {};
  const ssize_t got = read(STDIN_FILENO, left, 3);
  dup2(console, STDIN_FILENO);
  close(console);
  close(typed[0]);
  close(typed[1]);
  EXPECT_FALSE(pressed);
  EXPECT_EQ(got, 3);
  EXPECT_STREQ(left, "abc");
}

// ---------------------------------------------------------------------------
// The end of console input.

TEST(ConsoleInputEndedTest, OnlyWhenThePipeIsClosedAndEverythingRead) {
  const std::string found = ConsoleOfChild([] {
    int typed[2];
    if (pipe(typed) != 0) return;
    dup2(typed[0], STDIN_FILENO);
    close(typed[0]);
    char line[8];
    auto report = [](const char* when) {
      std::cout << when << ": " << ConsoleInputEnded() << "\n";
    };
    ssize_t ignored = write(typed[1], "ab\ncd\n", 6);
    (void)ignored;
    report("lines waiting");
    ReadConsoleLine(line, sizeof line);
    report("a line left in the buffer");
    ReadConsoleLine(line, sizeof line);
    std::cout << "read " << line << "\n";
    report("writer open, nothing waiting");
    ignored = write(typed[1], "ef\n", 3);
    close(typed[1]);
    report("writer closed, a line waiting");
    ReadConsoleLine(line, sizeof line);
    std::cout << "read " << line << "\n";
    report("writer closed, everything read");
    std::cout << "answered " << ReadConsoleLine(line, sizeof line) << "\n";
  });
  EXPECT_EQ(found,
            "lines waiting: 0\n"
            "a line left in the buffer: 0\n"
            "read cd\n"
            "writer open, nothing waiting: 0\n"
            "writer closed, a line waiting: 0\n"
            "read ef\n"
            "writer closed, everything read: 1\n"
            "answered 0\n");
}

// ---------------------------------------------------------------------------
// Calculation options.

// Values the dialogue never writes, so that an unchanged option shows.
constexpr ERecalculate kModeUnset = static_cast<ERecalculate>(0);
constexpr ECO2Usage kUsageUnset = static_cast<ECO2Usage>(0);

constexpr char kRecalculationMenu[] =
    "Enter 1 to recalculate to 100% IGNORING water and CO2\n"
    "             (THE SUBCOMMISSION'S RECOMMENDED OPTION)\n"
    "      2 to recalculate to 100% WITH water and CO2\n"
    "      3 DO NOT recalculate the analysis\n"
    "      any other character to exit task TASNames():  \n";
constexpr char kCO2Menu[] =
    "Enter 1 to calculate CO2 as Na2CO3\n"
    "      2 to calculate CO2 as CaCO3, MgCO3 and FeCO3\n"
    "      3 to put CO2 in others  \n"
    "      any other character to exit task TASNames():  \n";

TEST(GetWaterCO2Test, AnswersSetTheOptions) {
  const struct {
    const char* typed;
    bool chosen;
    ERecalculate mode;
    ECO2Usage usage;
  } cases[] = {
      {"1\n", true, kWaterCO2Free, kUsageUnset},
      {"12\n", true, kWaterCO2Free, kUsageUnset},
      {"3\n", true, kDontRecalculate, kUsageUnset},
      {"2\n1\n", true, kWithWaterCO2, kCO2AsNaCarb},
      {"2\n2\n", true, kWithWaterCO2, kCO2AsCaMgFeCarb},
      {"2\n3\n", true, kWithWaterCO2, kCO2AsOthers},
      {"2\nx\n", false, kWithWaterCO2, kUsageUnset},
      {"2\n", false, kWithWaterCO2, kUsageUnset},
      {"x\n", false, kModeUnset, kUsageUnset},
      {" 1\n", false, kModeUnset, kUsageUnset},
      {"\n", false, kModeUnset, kUsageUnset},
      {"", false, kModeUnset, kUsageUnset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PELORAN p;
    ConsoleScript script(c.typed);
    ERecalculate mode = kModeUnset;
    ECO2Usage usage = kUsageUnset;
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.GetWaterCO2(mode, usage, "TASNames()"), c.chosen);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(usage, c.usage);
  }
}

TEST(GetWaterCO2Test, PromptsWithAndWithoutTaskName) {
  PELORAN p;
  ERecalculate mode;
  ECO2Usage usage;
  {
    ConsoleScript script("2\n3\n");
    testing::internal::CaptureStdout();
    p.GetWaterCO2(mode, usage, "TASNames()");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string(kRecalculationMenu) + kCO2Menu);
  }
  ConsoleScript script("1\n");
  testing::internal::CaptureStdout();
  p.GetWaterCO2(mode, usage, "");
  std::string withoutName = kRecalculationMenu;
  withoutName.replace(withoutName.find(" TASNames()"), 11, "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), withoutName);
}

// ---------------------------------------------------------------------------
// Oxide entry.

constexpr char kEntryInstructions[] =
    "\nFor each oxide displayed enter:\n"
    "    a NEW VALUE or\n"
    "    RETURN to leave current value unchanged or \n"
    "    any non-numeric character if finished\n\n";

// Field i holds i + 1; the derived fields and the norm hold other values.
void SetKnownAnalysis(PELORAN& p) {
  for (int i = 0; i < numOxides; ++i) p.oxide.wt[i] = i + 1;
  for (double& value : p.norm.wt) value = 5;
  p.validRow = false;
}

TEST(GetOxidesInterActivelyTest, AnswersChangeTheFieldsShown) {
  const std::string allReturn = Repeat("\n", numAnalysedFields);
  const struct {
    const char* what;
    std::string typed;
    std::vector<std::pair<int, double>> changed;  // fields set to a value
    int zeroFrom;  // first field set to zero, numAnalysedFields for none
  } cases[] = {
      {"a number is stored", "7\n" + allReturn, {{iSiO2, 7}}, 26},
      {".5 is a number", ".5\n" + allReturn, {{iSiO2, 0.5}}, 26},
      {"5. is a number", "\n5.\n" + allReturn, {{iTiO2, 5}}, 26},
      {"-5, ab and 1e3 are asked again",
       "-5\nab\n1e3\n4\n" + allReturn,
       {{iSiO2, 4}},
       26},
      {"a lone point finishes", ".\n", {}, iSiO2},
      {"x at MgO zeroes MgO onward", Repeat("\n", iMgO) + "x\n", {}, iMgO},
      {"a digit alone is a number", Repeat("\n", iS) + "9\n", {{iS, 9}}, 26},
      {"RETURN everywhere keeps every field", allReturn, {}, 26},
      {"the end of input keeps the rest", "7\n", {{iSiO2, 7}}, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PELORAN p;
    SetKnownAnalysis(p);
    SOxidepc want = p.oxide;
    for (const auto& [field, value] : c.changed) want.wt[field] = value;
    for (int i = c.zeroFrom; i < numAnalysedFields; ++i) want.wt[i] = 0;
    ConsoleScript script(c.typed);
    testing::internal::CaptureStdout();
    p.GetOxidesInterActively();
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < numOxides; ++i) {
      EXPECT_EQ(p.oxide.wt[i], want.wt[i]) << oNames[i].name;
    }
    for (double value : p.norm.wt) EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(p.validRow);
  }
}

TEST(GetOxidesInterActivelyTest, ShowsEachFieldWithTwoDecimals) {
  PELORAN p;
  p.oxide.named.SiO2 = -0.0;
  p.oxide.named.TiO2 = -0.004;
  p.oxide.named.Al2O3 = 50;
  ConsoleScript script("\nbad\n7\nx\n");
  testing::internal::CaptureStdout();
  p.GetOxidesInterActively();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(kEntryInstructions) +
                "SiO2 = 0.00:  TiO2 = 0.00:  TiO2 = 0.00:  "
                "Al2O3 = 50.00:  ");
  EXPECT_EQ(p.oxide.named.TiO2, 7);
  EXPECT_EQ(p.oxide.named.Al2O3, 0);
}

TEST(GetOxidesInterActivelyTest, EndOfInputEndsTheOpenPromptLine) {
  PELORAN p;
  ConsoleScript script("");
  testing::internal::CaptureStdout();
  p.GetOxidesInterActively();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(kEntryInstructions) + "SiO2 = 0.00:  \n");
  EXPECT_TRUE(p.validRow);
}

}  // namespace
