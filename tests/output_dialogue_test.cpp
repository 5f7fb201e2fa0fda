// The output files and their dialogue.  Whatever touches the console, or
// ends the program, runs in a forked child whose console is a file, so that
// its exact text and its exit status can be compared.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/peloran.h"
#include "tests/tables_fixture.h"
#include "tests/test_support.h"

namespace {

using namespace tables_fixture;

// ---------------------------------------------------------------------------
// Output files and their dialogue.  These need the console and the reports.

constexpr char kTypesPrompt[] =
    "\nEnter up to 3 characters for types of tables to be written\n"
    "   S for a single half-page table\n"
    "   V for a table with analyses in vertical columns\n"
    "   H for a table with analyses in horizontal rows\n"
    " \tor RETURN to exit task TASNames():  ";

std::string WarningText(const std::string& message) {
  return "\a******  WARNING - " + message + "\n\n";
}

std::string FilePrompt(const std::string& proposal) {
  return "Output file is \"" + proposal +
         "\". RETURN if OK, otherwise type new name:  ";
}

// The table letters of the six slots as one text.
std::string TableTypes(const PELORAN& p) {
  return std::string(p.outputTableType, numOutputFiles);
}

TEST_F(TablesTest, AskForOutputTablesWarnsAndAsksAgain) {
  const ChildRun run = RunInChild("HVH\nSVHS\nS V\nSX\n\n", [this] {
    const bool opened = p_->AskForOutputTables("TASNames()");
    return opened ? 10 : TableTypes(*p_) == "      " ? 20 : 30;
  });
  EXPECT_EQ(run.status, 20);
  EXPECT_EQ(run.console,
            kTypesPrompt + WarningText("the character H may only occur once.") +
                kTypesPrompt +
                WarningText("no more than three characters may be entered.") +
                kTypesPrompt +
                WarningText("Only the characters S V and H may be entered.") +
                kTypesPrompt +
                WarningText("Only the characters S V and H may be entered.") +
                kTypesPrompt);
}

TEST_F(TablesTest, AskForOutputTablesAcceptsLowerCaseWithProposals) {
  std::strcpy(p_->inputFileName.name, "ROCKS.TXT");
  const ChildRun run = RunInChild("svh\n\n\n\n", [this] {
    if (!p_->AskForOutputTables("TASNames()")) return 10;
    if (TableTypes(*p_) != "SVH   ") return 11;
    for (int i = 0; i < 3; ++i) {
      if (!p_->outputDefined[i]) return 12;
    }
    return std::strcmp(p_->outputFileName[2].name, "ROCKS_H.TXT") == 0 ? 0 : 13;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, kTypesPrompt + FilePrompt("ROCKS_S.TXT") +
                             FilePrompt("ROCKS_V.TXT") +
                             FilePrompt("ROCKS_H.TXT"));
  for (const char* name : {"ROCKS_S.TXT", "ROCKS_V.TXT", "ROCKS_H.TXT"}) {
    EXPECT_EQ(access(name, F_OK), 0) << name;
  }
}

TEST_F(TablesTest, AskForOutputTablesKeepsLettersWhenNamesAreTyped) {
  std::strcpy(p_->inputFileName.name, "ROCKS.TXT");
  const ChildRun run = RunInChild("HS\nmine.txt\n\n", [this] {
    if (!p_->AskForOutputTables("")) return 10;
    if (TableTypes(*p_) != "HS    ") return 11;
    if (std::strcmp(p_->outputFileName[0].name, "mine.txt") != 0) return 12;
    return std::strcmp(p_->outputFileName[1].name, "ROCKS_S.TXT") == 0 ? 0 : 13;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(" \tor RETURN to exit task:  Output"),
            std::string::npos);
  EXPECT_NE(
      run.console.find(FilePrompt("ROCKS_H.TXT") + FilePrompt("ROCKS_S.TXT")),
      std::string::npos);
}

TEST_F(TablesTest, AskForOutputTablesRefusesNamesLongerThan63Characters) {
  const std::string tooLong =
      WarningText("file names may have at most 63 characters.");
  // A 62-character input name makes a 64-character proposal.
  const std::string input62 = std::string(58, 'r') + ".txt";
  const std::string proposal = std::string(58, 'r') + "_S.txt";
  const std::string typed64(64, 'n');
  const std::string typed63(63, 'n');
  std::strcpy(p_->inputFileName.name, input62.c_str());
  const ChildRun run = RunInChild(
      "S\n\n" + typed64 + "\n" + std::string(300, 'n') + "\n" + typed63 + "\n",
      [this, &typed63] {
        if (!p_->AskForOutputTables("")) return 10;
        return p_->outputFileName[0].name == typed63 ? 0 : 11;
      });
  EXPECT_EQ(run.status, 0);
  const std::string prompt = FilePrompt(proposal);
  EXPECT_EQ(run.console.substr(run.console.find("Output file")),
            prompt + tooLong + prompt + tooLong + prompt + tooLong + prompt);

  // When the console ends, the refused proposal cannot be replaced.
  const ChildRun ended = RunInChild("S\n", [this] {
    const bool opened = p_->AskForOutputTables("");
    return !opened && !p_->outputDefined[0] && TableTypes(*p_) == "      " ? 0
                                                                           : 10;
  });
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(CountOf(ended.console, tooLong), 1);
}

TEST_F(TablesTest, AskForOutputTablesClosesAllWhenAFileFailsToOpen) {
  std::strcpy(p_->inputFileName.name, "ROCKS.TXT");
  const ChildRun run = RunInChild("SV\n\nno/such/folder.txt\n", [this] {
    const bool opened = p_->AskForOutputTables("");
    if (opened) return 10;
    for (int i = 0; i < numOutputFiles; ++i) {
      if (p_->outputDefined[i] || p_->outputFileName[i].name[0] != '\0') {
        return 11;
      }
    }
    return TableTypes(*p_) == "      " ? 0 : 12;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.console.find(
                "\a******  WARNING - File \"no/such/folder.txt\" cannot be "
                "opened for output. \n******            It may already be "
                "open.\n\n"),
            std::string::npos);
}

// The report of a programming error that ends the program.
std::string ProgramingError(const std::string& call,
                            const std::string& message) {
  return "\n\n\n******  PROGRAMING ERROR in call to \"" + call +
         "\".\n\n******  " + message + "\n\n******  Execution aborted.\n";
}

TEST_F(TablesTest, MisusedFileNumbersEndTheProgram) {
  WriteFile("rocks.txt", "SiO2\n50\n");
  ASSERT_EQ(symlink("rocks.txt", "link.txt"), 0);
  ASSERT_EQ(mkdir("sub", 0755), 0);
  static const struct {
    const char* what;
    std::function<void(PELORAN&)> misuse;
    const char* call;
    const char* message;
  } cases[] = {
      {"range on close", [](PELORAN& p) { p.CloseOutputFile(0); },
       "CloseOutputFile(0)", "Output file numbers must be in range 1 to 6."},
      {"range on open", [](PELORAN& p) { p.OpenOutputFile("a.txt", 7); },
       "OpenOutputFile(\"a.txt\", 7)",
       "Output file numbers must be in range 1 to 6."},
      {"range on vertical",
       [](PELORAN& p) { p.WriteAsVertTable(-1, 10, false); },
       "WriteTablulated(-1)", "Output file numbers must be in range 1 to 6."},
      {"opened twice",
       [](PELORAN& p) {
         p.OpenOutputFile("a.txt", 1);
         p.OpenOutputFile("b.txt", 1);
       },
       "OpenOutputFile(\"b.txt\", 1)",
       "Output file number 1 has already been opened."},
      {"single table not open", [](PELORAN& p) { p.WriteTable(2); },
       "WriteTable(2)", "Output file number 2 is not currently open."},
      {"horizontal table not open", [](PELORAN& p) { p.WriteAsHorzTable(6); },
       "WriteAsHorzTable(6)", "Output file number 6 is not currently open."},
      {"vertical table not open",
       [](PELORAN& p) { p.WriteAsVertTable(4, 10, false); },
       "WriteTablulated(4)", "Output file number 4 is not currently open."},
      {"input file by name",
       [](PELORAN& p) { p.OpenOutputFile("rocks.txt", 1); },
       "OpenOutputFile(\"rocks.txt\", 1)", "The named file is already in use."},
      {"input file by another path",
       [](PELORAN& p) { p.OpenOutputFile("./sub/../rocks.txt", 1); },
       "OpenOutputFile(\"./sub/../rocks.txt\", 1)",
       "The named file is already in use."},
      {"input file by a symbolic link",
       [](PELORAN& p) { p.OpenOutputFile("link.txt", 1); },
       "OpenOutputFile(\"link.txt\", 1)", "The named file is already in use."},
      {"open output file by another path",
       [](PELORAN& p) {
         p.OpenOutputFile("first.txt", 1);
         p.OpenOutputFile("./first.txt", 2);
       },
       "OpenOutputFile(\"./first.txt\", 2)",
       "The named file is already in use."},
      {"too many columns",
       [](PELORAN& p) {
         p.OpenOutputFile("v.txt", 1);
         p.WriteAsVertTable(1, 11, false);
       },
       "WriteAsVertTable",
       "Maximum number of columns printed must be between 1 and 10"},
      {"no columns",
       [](PELORAN& p) {
         p.OpenOutputFile("v.txt", 1);
         p.WriteAsVertTable(1, 0, false);
       },
       "WriteAsVertTable",
       "Maximum number of columns printed must be between 1 and 10"},
      {"vertical table in a second file",
       [](PELORAN& p) {
         p.OpenOutputFile("v2.txt", 2);
         p.OpenOutputFile("v3.txt", 3);
         p.WriteAsVertTable(2, 10, false);
         p.WriteAsVertTable(3, 10, false);
       },
       "WriteAsVertTable", "This routine can only be used once in a task."},
  };
  for (const auto& c : cases) {
    const ChildRun run = RunInChild("", [this, &c] {
      std::strcpy(p_->inputFileName.name, "rocks.txt");
      p_->validRow = true;
      c.misuse(*p_);
      return 0;
    });
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.console, ProgramingError(c.call, c.message)) << c.what;
  }
  EXPECT_EQ(ReadFile("rocks.txt"), "SiO2\n50\n");
}

TEST_F(TablesTest, AskForOutputTablesEndsOnTheInputFilesOwnName) {
  WriteFile("ROCKS.TXT", "SiO2\n50\n");
  std::strcpy(p_->inputFileName.name, "ROCKS.TXT");
  for (const char* typed : {"ROCKS.TXT", "./ROCKS.TXT"}) {
    const ChildRun run = RunInChild(std::string("S\n") + typed + "\n", [this] {
      p_->AskForOutputTables("");
      return 0;
    });
    EXPECT_EQ(run.status, 1) << typed;
    EXPECT_NE(run.console.find(ProgramingError(
                  std::string("OpenOutputFile(\"") + typed + "\", 1)",
                  "The named file is already in use.")),
              std::string::npos)
        << typed;
  }
  // The name just given to an earlier table.
  const ChildRun run = RunInChild("SH\nmine.txt\nmine.txt\n", [this] {
    p_->AskForOutputTables("");
    return 0;
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.find("The named file is already in use."),
            std::string::npos);
  EXPECT_EQ(ReadFile("ROCKS.TXT"), "SiO2\n50\n");
}

TEST_F(TablesTest, OpeningAndClosingResetTheTables) {
  ASSERT_TRUE(p_->OpenOutputFile("v.txt", 1));
  SetSparseAnalysis("A", 0, 1.0, 0, 1.0);
  p_->WriteAsVertTable(1, 10, false);
  p_->tableSeq = 5;
  EXPECT_EQ(p_->multiColTableInUse, 0);
  ASSERT_TRUE(p_->OpenOutputFile("other.txt", 2));
  EXPECT_EQ(p_->columnsStored, 0);
  EXPECT_EQ(p_->tableSeq, 1);
  p_->outputTableType[1] = 'S';
  p_->CloseOutputFile(2);
  EXPECT_EQ(p_->multiColTableInUse, -1);
  EXPECT_FALSE(p_->outputDefined[1]);
  EXPECT_EQ(p_->outputTableType[1], ' ');
  EXPECT_STREQ(p_->outputFileName[1].name, "");
  p_->CloseOutputFile(2);  // a free slot closes quietly
  p_->CloseAllOutputFiles();
  EXPECT_FALSE(p_->outputDefined[0]);
}

}  // namespace
