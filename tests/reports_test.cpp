// The reports of the program: warnings, programming errors, data errors and
// write errors, byte for byte, the end of the program with status 1, and the
// number test that the reader and the entry dialogue apply.  Reports that
// end the program run in a forked child whose console is a file.

#include "engine/reports.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/batch.h"
#include "engine/cell_scanners.h"
#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

// The console text of action, run in this process.
std::string ConsoleOf(const std::function<void()>& action) {
  testing::internal::CaptureStdout();
  action();
  return testing::internal::GetCapturedStdout();
}

TEST(IsPositiveNumberTest, AcceptsDigitsWithAtMostOnePoint) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"0", true},    {"007", true},  {"12", true},   {"12.5", true},
      {".5", true},   {"5.", true},   {".", true},    {"", false},
      {"-1", false},  {"+1", false},  {"1e5", false}, {"1.2.3", false},
      {" 12", false}, {"12 ", false}, {"1,5", false}, {"..", false},
      {"12a", false}, {"\t1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPositiveNumber(c.text), c.accepted) << '"' << c.text << '"';
  }
}

TEST(WarningTest, OneLineOrTwoThenAnEmptyLine) {
  EXPECT_EQ(ConsoleOf([] {
              Warning("File \"", "rocks.txt", "\" cannot be opened for input. ",
                      "It may not exist or may already be open.");
            }),
            "\a******  WARNING - File \"rocks.txt\" cannot be opened for "
            "input. \n"
            "******            It may not exist or may already be open.\n\n");
  EXPECT_EQ(ConsoleOf([] {
              Warning("the character S may only occur once.", "", "", "");
            }),
            "\a******  WARNING - the character S may only occur once.\n\n");
}

TEST(WriteErrorTest, NamesTheRoutineAndTheAnalysisAndGoesOn) {
  PELORAN p;
  EXPECT_EQ(ConsoleOf([&p] {
              p.UnexpectedWriteError("WriteTable()", "Lava 7 Basalt");
            }),
            "\n\a******  UNEXPECTED WRITE ERROR in routine \"WriteTable()\" - "
            "with analysis:\n"
            "          Lava 7 Basalt\n");
}

TEST(ProgrammingErrorTest, HeadingAloneReturnsWithItsMessageLineOpen) {
  PELORAN p;
  EXPECT_EQ(ConsoleOf([&p] {
              p.AbortProgramingError("WriteAsVertTable", "Only once.");
            }),
            "\n\n\n******  PROGRAMING ERROR in call to "
            "\"WriteAsVertTable\".\n\n"
            "******  Only once.");
}

TEST(ProgrammingErrorTest, FullReportsEndTheProgram) {
  const struct {
    const char* what;
    std::function<void(PELORAN&)> report;
    std::string console;
  } cases[] = {
      {"three texts",
       [](PELORAN& p) {
         p.AbortProgramingError(
             "ReadTabDelimitedRow",
             "This routine can only be used after a matching call to",
             "either AskForInputFile() or OpenInputFile() has been made.");
       },
       "\n\n\n******  PROGRAMING ERROR in call to \"ReadTabDelimitedRow\"."
       "\n\n"
       "******  This routine can only be used after a matching call to\n\n"
       "******  either AskForInputFile() or OpenInputFile() has been made."
       "\n\n"
       "******  Execution aborted.\n"},
      {"three texts, the last one empty",
       [](PELORAN& p) {
         p.AbortProgramingError("WriteAsVertTable",
                                "This routine can only be used once in a "
                                "task.",
                                "");
       },
       "\n\n\n******  PROGRAMING ERROR in call to \"WriteAsVertTable\".\n\n"
       "******  This routine can only be used once in a task.\n\n"
       "******  Execution aborted.\n"},
      {"with a number",
       [](PELORAN& p) {
         p.AbortProgramingError("OpenOutputFile(\"a\", 7)",
                                "Output file numbers must be in range 1 to ",
                                numOutputFiles, ".");
       },
       "\n\n\n******  PROGRAMING ERROR in call to "
       "\"OpenOutputFile(\"a\", 7)\".\n\n"
       "******  Output file numbers must be in range 1 to 6.\n\n"
       "******  Execution aborted.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ChildRun run = RunInChild([&c] {
      PELORAN p;
      c.report(p);
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, c.console);
  }
}

TEST(DataErrorTest, NamesTheStringWithItsRowAndColumn) {
  const ChildRun run = RunInChild([] {
    PELORAN p;
    p.inputRow = 4;
    p.inputCol = 2;
    p.AbortDataError("12,5", DataErrorKind::kNotPositiveNumber);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console,
            "\n\n\n******  DATA ERROR with string \"12,5\" in row 5, column 3."
            "\n\n"
            "******  Oxide values must be positive numbers.\n\n"
            "******  Execution aborted.\n");
}

TEST(AbortTest, EndsWithStatusOneKeepingWhatTheTablesHold) {
  char tableName[] = "/tmp/peloran_reports_tableXXXXXX";
  close(mkstemp(tableName));
  const ChildRun run = RunInChild([&tableName] {
    PELORAN p;
    p.outputFile[2].open(tableName);
    p.outputDefined[2] = true;
    p.outputFile[2] << "Lava 1\t50.00\n";
    // Held back for a vertical table: not written by an abort.
    p.multiColTableInUse = 2;
    p.columnsStored = 1;
    p.Abort();
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "\n\n******  Execution aborted.\n");
  EXPECT_EQ(ReadFile(tableName), "Lava 1\t50.00\n");
  unlink(tableName);
}

// A command line points the report stream away from standard output, where
// its tables go: a warning, the summary of a file and a data error that
// ends the program then all reach that stream, and standard output stays
// empty.
TEST(ReportStreamTest, SetStreamReceivesEveryReportAndStandardOutputNone) {
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  const std::string reports = folder.PathOf("reports.txt");
  const std::string lavas = folder.PathOf("lavas.txt");
  const std::string bad = folder.PathOf("bad.txt");
  WriteFile(lavas, "Name\tSiO2\tXyz\nB1\t50\t1\n");
  WriteFile(bad, "Name\tSiO2\nB2\t5x\n");
  const ChildRun run = RunInChild([&] {
    std::ofstream stream(reports, std::ios::binary);
    SetReportStream(stream);
    {
      PELORAN p;
      p.OpenInputFile(lavas.c_str());
      NameEveryAnalysis(p, kWaterCO2Free, kCO2AsOthers, [] { return false; });
    }
    PELORAN p;
    p.OpenInputFile(bad.c_str());
    p.ReadTabDelimitedRow();
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, "");
  const std::string received = ReadFile(reports);
  EXPECT_NE(received.find("\a******  WARNING - unrecognized oxide named "
                          "\"Xyz\" will be ignored.\n\n"),
            std::string::npos)
      << received;
  EXPECT_NE(received.find("1 records read from file \"" + lavas + "\"."),
            std::string::npos)
      << received;
  EXPECT_NE(received.find("******  DATA ERROR with string \"5x\" in row 2, "
                          "column 2."),
            std::string::npos)
      << received;
  EXPECT_NE(received.find("******  Execution aborted.\n"), std::string::npos)
      << received;
}

}  // namespace
