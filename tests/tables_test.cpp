// The output files, the amended specimen name and the three kinds of table
// (the dialogue of the output files: output_dialogue_test.cpp).  Whatever
// touches the console, or ends the program, runs in a forked child whose
// console is a file, so that its exact text and its exit status can be
// compared.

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

// The single table of the known analysis, checked cell by cell against the
// layout: A oxide 0-14, B oxide 15-28 pausing on row 13, C norm 0-15,
// D norm 16-31, E norm 32-45 pausing on row 13.
std::string KnownSingleTable(const std::string& name) {
  const std::string rows[] = {
      "SiO2   49.60  ZrO2    0.02      Q     0.00  wo    0.00  sid      0.00",
      "TiO2    2.02  Cr2O3  17.17      C     2.02  ol   18.18  H2O+    34.34",
      "Al2O3   3.03  V2O3   18.18      Z     3.03  cs   19.19  H2O-    35.35",
      "Fe2O3   4.04  NiO    19.19      or    4.04  cm   20.20  Other   36.36",
      "FeO     5.05  CoO    20.20      ab    5.05  hm   21.21  Fsd     37.37",
      "MnO     6.06  BaO    21.21      an    6.06  mt   22.22  P2O5+   38.38",
      "MgO     7.07  SrO    22.22      ne    7.07  il   23.23  CO2+    39.39",
      "CaO     8.08  Rb2O   23.23      lc    8.08  tn   24.24  Cr2O3+  40.40",
      "Na2O    9.09  F      24.24      kp    9.09  pf   25.25  F+      41.41",
      "K2O    10.10  Cl     25.25      hl   10.10  ru   26.26  Cl+     42.42",
      "P2O5   11.11  S      26.26      nc   11.11  ap   27.27  S+      43.43",
      "H2O+   12.12  Total 100.00      ac   12.12  hap  28.28  Total  100.00",
      "H2O-   13.13  Ox.Eq  -0.12      ns   13.13  fr   29.29  MgFe    45.45",
      // Cells B and E blank.
      "CO2    14.14" + Spaces(14) + "      ks   14.14  pr   30.30" + Spaces(15),
      "Other  15.15  TAlk   29.29      di   15.15  cc   31.31  SiUnd   46.46",
      // Cells A, B and E blank.
      Spaces(32) + "hy   16.16  mag  32.32" + Spaces(15),
  };
  std::string table = name + "\n\n";
  for (const std::string& row : rows) table += row + "\n";
  return table + "\n";
}

TEST_F(TablesTest, SingleTableOfKnownAnalysis) {
  SetKnownAnalysis("Sample 7 = Basalt (B) [Subalkali]");
  std::ostringstream out;
  p_->WriteTable(out);
  EXPECT_EQ(out.str(), KnownSingleTable("Sample 7 = Basalt (B) [Subalkali]"));

  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 19u);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(lines[2 + r].size(), 69u) << r;
  EXPECT_EQ(lines[2 + 13].substr(54), Spaces(15));
  EXPECT_EQ(lines[2 + 15].substr(0, 32), Spaces(32));
}

TEST_F(TablesTest, SingleTableWithEmptyNameBeginsWithTwoEmptyLines) {
  SetKnownAnalysis("");
  std::ostringstream out;
  p_->WriteTable(out);
  EXPECT_EQ(out.str().substr(0, 2), "\n\n");
  EXPECT_EQ(out.str(), KnownSingleTable(""));
}

TEST_F(TablesTest, SingleTableToFileNumberCountsAndWrites) {
  SetKnownAnalysis("Sample 7");
  ASSERT_TRUE(p_->OpenOutputFile("single.txt", 2));
  p_->WriteTable(2);
  p_->validRow = false;
  p_->WriteTable(2);  // not valid: neither written nor counted
  EXPECT_EQ(p_->outputRecWritten[1], 1);
  p_->CloseOutputFile(2);
  EXPECT_EQ(ReadFile("single.txt"), KnownSingleTable("Sample 7"));
}

TEST_F(TablesTest, InvalidAnalysisWritesNothingAnywhere) {
  SetKnownAnalysis("Sample 7");
  p_->validRow = false;
  std::ostringstream out;
  p_->WriteTable(out);
  p_->WriteAsHorzTable(out);
  p_->WriteAsVertTable(out, 1, true);
  // The file numbers are not even tested.
  p_->WriteTable(9);
  p_->WriteAsHorzTable(9);
  p_->WriteAsVertTable(9, 1, true);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(p_->columnsStored, 0);
}

TEST_F(TablesTest, PlaceStrAndValueWritesLongTextWhole) {
  static const struct {
    int initSpaces;
    const char* label;
    int widStr;
    double value;
    int widVal;
    bool printIt;
    const char* cell;
  } cases[] = {
      {0, "SiO2", 6, 49.6, 6, true, "SiO2   49.60"},
      {2, "Cr2O3+", 4, 1234.5, 6, true, "  Cr2O3+1234.50"},
      {0, "SiO2", 6, -100.0, 6, true, "SiO2  -100.00"},
      {6, "Q", 4, -0.0, 6, true, "      Q     0.00"},
      {2, "TAlk", 6, 5.0, 6, false, "              "},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    p_->PlaceStrAndValue(out, c.initSpaces, c.label, c.widStr, c.value,
                         c.widVal, c.printIt);
    EXPECT_EQ(out.str(), c.cell) << c.label;
  }
}

// Values of 1e300 make tables far longer than the text that is usually
// collected for one analysis; they must still come out whole and in order.
TEST_F(TablesTest, HugeValuesAreWrittenWhole) {
  SetKnownAnalysis("Huge");
  for (double& value : p_->oxide.wt) value = -1e300;
  for (double& value : p_->norm.wt) value = 1e300;
  char printed[400];
  std::snprintf(printed, sizeof printed, "%.2f", 1e300);
  const std::string big = printed;

  std::ostringstream line;
  p_->WriteAsHorzTable(line);
  EXPECT_EQ(line.str(),
            "Huge" + Repeat("\t-" + big, 29) + Repeat("\t" + big, 46) + "\n");

  std::ostringstream table;
  p_->WriteTable(table);
  const std::vector<std::string> rows = Lines(table.str());
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[2], "SiO2  -" + big + "  ZrO2  -" + big + "      Q   " + big +
                         "  wo  " + big + "  sid    " + big);
  EXPECT_EQ(rows[17], Spaces(32) + "hy  " + big + "  mag " + big + Spaces(15));

  std::ostringstream block;
  for (int n = 0; n < numTableCols; ++n) p_->WriteAsVertTable(block, 10, true);
  const std::vector<std::string> blockRows = Lines(block.str());
  EXPECT_EQ(blockRows[2], "SiO2" + Repeat("\t-" + big, 10));
  EXPECT_EQ(blockRows[2 + 29 + 2 + 45], "SiUnd" + Repeat("\t" + big, 10));
  EXPECT_EQ(blockRows.back(), "");
  EXPECT_EQ(blockRows[blockRows.size() - 3], "10) Huge");
}

constexpr char kHorzHeader[] =
    "Specimen Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O"
    "\tP2O5\tH2O+\tH2O-\tCO2\tOther\tZrO2\tCr2O3\tV2O3\tNiO\tCoO\tBaO\tSrO"
    "\tRb2O\tF\tCl\tS\tTotal\tOx.Eq\tTAlk\tQ\tC\tZ\tor\tab\tan\tne\tlc\tkp"
    "\thl\tnc\tac\tns\tks\tdi\thy\two\tol\tcs\tcm\thm\tmt\til\ttn\tpf\tru"
    "\tap\thap\tfr\tpr\tcc\tmag\tsid\tH2O+\tH2O-\tOther\tFsd\tP2O5+\tCO2+"
    "\tCr2O3+\tF+\tCl+\tS+\tTotal\tMgFe\tSiUnd\n";

TEST_F(TablesTest, HorizontalTableHeaderAndDataLines) {
  ASSERT_TRUE(p_->OpenOutputFile("horz.txt", 1));
  // SiO2 1234.5, P2O5+ (norm 37) 0.004, all else zero; an empty name.
  SetSparseAnalysis("", 0, 1234.5, 37, 0.004);
  p_->WriteAsHorzTable(1);
  SetKnownAnalysis("Sample 7");
  p_->WriteAsHorzTable(1);
  p_->WriteAsHorzTable(1);
  EXPECT_EQ(p_->outputRecWritten[0], 3);
  p_->CloseOutputFile(1);

  const std::string sparse =
      "\t1234.50" + Repeat("\t0.00", 28) + Repeat("\t0.00", 46) + "\n";
  const std::vector<std::string> lines = Lines(ReadFile("horz.txt"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "\n", kHorzHeader);
  EXPECT_EQ(lines[1] + "\n", sparse);
  EXPECT_TRUE(lines[2].starts_with("Sample 7\t49.60\t2.02\t3.03\t4.04\t"));
  EXPECT_NE(lines[2].find("\t100.00\t-0.12\t29.29\t0.00\t2.02\t"),
            std::string::npos);
  EXPECT_TRUE(lines[2].ends_with("\t100.00\t45.45\t46.46"));
  EXPECT_EQ(lines[3], lines[2]);
  for (const std::string& line : lines) EXPECT_EQ(CountOf(line, "\t"), 75);
}

TEST_F(TablesTest, HorizontalTableGetsNewHeaderAfterReopening) {
  SetKnownAnalysis("Sample 7");
  ASSERT_TRUE(p_->OpenOutputFile("horz.txt", 3));
  p_->WriteAsHorzTable(3);
  p_->WriteAsHorzTable(3);
  p_->CloseOutputFile(3);
  ASSERT_TRUE(p_->OpenOutputFile("horz.txt", 3));
  p_->WriteAsHorzTable(3);
  p_->CloseOutputFile(3);
  const std::vector<std::string> lines = Lines(ReadFile("horz.txt"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0] + "\n", kHorzHeader);

  // A file that receives no valid analysis stays empty.
  ASSERT_TRUE(p_->OpenOutputFile("empty.txt", 3));
  p_->validRow = false;
  p_->WriteAsHorzTable(3);
  p_->CloseOutputFile(3);
  EXPECT_EQ(ReadFile("empty.txt"), "");
}

// The line of sequence numbers that heads each block.
std::vector<std::string> BlockHeads(const std::string& table) {
  std::vector<std::string> heads;
  for (const std::string& line : Lines(table)) {
    if (!line.empty() && line[0] == '\t') heads.push_back(line);
  }
  return heads;
}

TEST_F(TablesTest, VerticalTableOf23AnalysesInBlocksOf10) {
  ASSERT_TRUE(p_->OpenOutputFile("vert.txt", 2));
  for (int n = 1; n <= 23; ++n) {
    SetSparseAnalysis(("Sample " + std::to_string(n)).c_str(), 0, n, 0, n);
    p_->WriteAsVertTable(2, 10, false);
  }
  EXPECT_EQ(p_->columnsStored, 3);
  EXPECT_EQ(p_->outputRecWritten[1], 23);
  // The end of the input writes the last block.
  p_->WriteVertTable(p_->outputFile[p_->multiColTableInUse]);
  p_->CloseOutputFile(2);

  const std::string table = ReadFile("vert.txt");
  std::string heads[3];
  for (int n = 1; n <= 23; ++n) heads[(n - 1) / 10] += "\t" + std::to_string(n);
  EXPECT_EQ(BlockHeads(table),
            std::vector<std::string>(std::begin(heads), std::end(heads)));
  EXPECT_NE(table.find("\nSpecimen Names\n21) Sample 21\n22) Sample 22\n"
                       "23) Sample 23\n\n\n"),
            std::string::npos);
  EXPECT_TRUE(table.ends_with("23) Sample 23\n\n\n"));
}

TEST_F(TablesTest, VerticalTableOf14InBlocksOf7EndsWithEmptyBlock) {
  ASSERT_TRUE(p_->OpenOutputFile("vert.txt", 1));
  for (int n = 1; n <= 14; ++n) {
    SetSparseAnalysis("S", 0, 50.0, 0, 1.0);
    p_->WriteAsVertTable(1, 7, false);
  }
  EXPECT_EQ(p_->columnsStored, 0);
  p_->WriteVertTable(p_->outputFile[p_->multiColTableInUse]);
  p_->CloseOutputFile(1);

  const std::string table = ReadFile("vert.txt");
  EXPECT_EQ(BlockHeads(table).size(), 2u);
  const std::string emptyBlock = "\n\n\nCIPW Norm\n\nSpecimen Names\n\n\n";
  EXPECT_TRUE(table.ends_with("14) S\n\n\n" + emptyBlock));
}

TEST_F(TablesTest, VerticalBlockKeepsRowsWithAnyNonZeroValue) {
  ASSERT_TRUE(p_->OpenOutputFile("vert.txt", 1));
  SetSparseAnalysis("First", 0, 50.0, 0, 3.25);  // SiO2 and Q
  p_->WriteAsVertTable(1, 2, false);
  // SiO2, and a trace of Cr2O3 that prints as 0.00 but is not zero; hy.
  SetSparseAnalysis("Second", 0, 45.5, 15, 2.0);
  p_->oxide.named.Cr2O3 = 1e-9;
  p_->WriteAsVertTable(1, 2, false);
  p_->CloseOutputFile(1);
  EXPECT_EQ(ReadFile("vert.txt"),
            "\t1\t2\n"
            "\n"
            "SiO2\t50.00\t45.50\n"
            "Cr2O3\t0.00\t0.00\n"
            "\n"
            "CIPW Norm\n"
            "Q\t3.25\t0.00\n"
            "hy\t0.00\t2.00\n"
            "\n"
            "Specimen Names\n"
            "1) First\n"
            "2) Second\n"
            "\n"
            "\n");
}

TEST_F(TablesTest, VerticalBlockWithPrintAllHasEveryRow) {
  ASSERT_TRUE(p_->OpenOutputFile("vert.txt", 1));
  SetSparseAnalysis("Only", 0, 50.0, 0, 3.25);
  p_->WriteAsVertTable(1, 1, true);
  p_->CloseOutputFile(1);
  const std::vector<std::string> lines = Lines(ReadFile("vert.txt"));
  // Heads, empty, 29 oxides, empty, "CIPW Norm", 46 norm rows, empty,
  // "Specimen Names", one name, two empty lines.
  ASSERT_EQ(lines.size(), 2u + 29 + 2 + 46 + 2 + 1 + 2);
  for (int i = 0; i < numOxides; ++i) {
    EXPECT_EQ(lines[2 + i].substr(0, lines[2 + i].find('\t')), oNames[i].name);
  }
  for (int i = 0; i < numNormValues; ++i) {
    const std::string& row = lines[2 + 29 + 2 + i];
    EXPECT_EQ(row.substr(0, row.find('\t')), nNames[i].name);
  }
  EXPECT_EQ(lines[2 + 29 + 2 + 45], "SiUnd\t0.00");
}

TEST_F(TablesTest, RowHasValuesLooksAtBufferedColumnsOnly) {
  EXPECT_FALSE(p_->RowHasValues(0, true));
  SetSparseAnalysis("A", 3, -0.0, 4, 1e-300);
  std::ostringstream out;
  p_->WriteAsVertTable(out, 10, false);
  EXPECT_FALSE(p_->RowHasValues(3, true));  // minus zero is zero
  EXPECT_TRUE(p_->RowHasValues(4, false));
  EXPECT_FALSE(p_->RowHasValues(4, true));
  EXPECT_FALSE(p_->RowHasValues(3, false));
}

TEST_F(TablesTest, CreateAutoFileNamePutsSuffixBeforeFirstStop) {
  static const struct {
    const char* oldName;
    char type;
    const char* newName;
  } cases[] = {
      {"ROCKS.TXT", 'S', "ROCKS_S.TXT"},
      {"DATA.V1.TXT", 'H', "DATA_H.V1.TXT"},
      {"ROCKS", 'V', "ROCKS_V"},
      {"..\\ROCKS.TXT", 'S', "_S..\\ROCKS.TXT"},
      {"", 'H', "_H"},
  };
  for (const auto& c : cases) {
    char newName[lenFileName + 2];
    p_->CreateAutoFileName(c.oldName, newName, c.type);
    EXPECT_STREQ(newName, c.newName) << c.oldName;
  }
}

TEST_F(TablesTest, AmendSpecimenNameAppendsNamesAndMarksCuts) {
  const std::string warning =
      "\n\n******  Warning - specimem name with appended TAS names "
      "truncated:\n";
  const std::string name230(230, 'x');
  const struct {
    std::string specimen;
    const char* root;
    const char* symbol;
    const char* option;
    std::string amended;
    bool warns;
  } cases[] = {
      {"Sample 7", "Basalt", "B", "Subalkali",
       "Sample 7 = Basalt (B) [Subalkali]", false},
      {"Sample 7", "Boninite", "", "", "Sample 7 = Boninite", false},
      {"Sample 7", "Basalt", "B", "", "Sample 7 = Basalt (B)", false},
      {"Sample 7", "Trachyte", "", "Peralkaline",
       "Sample 7 = Trachyte [Peralkaline]", false},
      {"", "Basalt", "B", "", " = Basalt (B)", false},
      {"Sample 7", "", "B", "Subalkali", "Sample 7", false},
      {"Sample 7 = Boninite", "Boninite", "", "",
       "Sample 7 = Boninite = Boninite", false},
      // The 25 characters " = Basalt (B) [Subalkali]" fit exactly.
      {name230, "Basalt", "B", "Subalkali",
       name230 + " = Basalt (B) [Subalkali]", false},
      {name230 + "y", "Basalt", "B", "Subalkali",
       name230 + "y = Basalt (B) [Subalkal\xC9", true},
      {std::string(254, 'x'), "Basalt", "B", "Subalkali",
       std::string(254, 'x') + "\xC9", true},
      {std::string(255, 'x'), "Basalt", "B", "Subalkali", std::string(255, 'x'),
       true},
  };
  for (const auto& c : cases) {
    std::strcpy(p_->specimen.name, c.specimen.c_str());
    std::strcpy(p_->TASRootName, c.root);
    std::strcpy(p_->TASFieldSymbol, c.symbol);
    std::strcpy(p_->TASOptName, c.option);
    std::ostringstream console;
    std::streambuf* screen = std::cout.rdbuf(console.rdbuf());
    p_->AmendSpecimenName();
    std::cout.rdbuf(screen);
    EXPECT_EQ(p_->specimen.name, c.amended) << c.specimen.size();
    EXPECT_EQ(console.str(), c.warns ? warning + c.amended + "\n\n" : "")
        << c.specimen.size();
  }
}

// ---------------------------------------------------------------------------
// Dispatch.

// Records the writer calls instead of writing.
class RecordingPELORAN : public PELORAN {
 public:
  using PELORAN::WriteAsHorzTable;
  using PELORAN::WriteAsVertTable;
  using PELORAN::WriteTable;
  void WriteAsHorzTable(int nos) override { calls += "H" + Nos(nos); }
  void WriteTable(int nos) override { calls += "S" + Nos(nos); }
  void WriteAsVertTable(int nos, int numCols, bool printAll) override {
    calls += "V" + Nos(nos) + "/" + std::to_string(numCols) +
             (printAll ? "all " : " ");
  }
  std::string calls;

 private:
  static std::string Nos(int nos) { return std::to_string(nos) + " "; }
};

TEST(WriteTablesTest, HandsTheAnalysisToEachTableByItsLetter) {
  static const struct {
    const char* types;
    const char* calls;
  } cases[] = {
      {"HS    ", "H1 S2 "},
      {"SVH   ", "S1 V2 /10 H3 "},
      {"V XsS ", "V1 /10 S5 "},
      {"      ", ""},
  };
  for (const auto& c : cases) {
    RecordingPELORAN p;
    std::memcpy(p.outputTableType, c.types, numOutputFiles);
    p.WriteTables();
    EXPECT_EQ(p.calls, c.calls) << c.types;
  }
}

TEST_F(TablesTest, WriteTablesWritesHorizontalThenSingle) {
  ASSERT_TRUE(p_->OpenOutputFile("h.txt", 1));
  ASSERT_TRUE(p_->OpenOutputFile("s.txt", 2));
  std::memcpy(p_->outputTableType, "HS    ", numOutputFiles);
  SetKnownAnalysis("Sample 7");
  p_->WriteTables();
  p_->CloseAllOutputFiles();
  EXPECT_EQ(Lines(ReadFile("h.txt")).size(), 2u);
  EXPECT_EQ(ReadFile("s.txt"), KnownSingleTable("Sample 7"));
}

// ---------------------------------------------------------------------------
// A full disk.

std::string WriteErrorText(const std::string& routine,
                           const std::string& name) {
  return "\n\a******  UNEXPECTED WRITE ERROR in routine \"" + routine +
         "\" - with analysis:\n          " + name + "\n";
}

TEST_F(TablesTest, FullDiskIsReportedAndWorkGoesOn) {
  static const struct {
    const char* routine;
    std::function<void(PELORAN&)> write;
  } cases[] = {
      {"WriteTable()", [](PELORAN& p) { p.WriteTable(1); }},
      {"WriteAsHorzTable()", [](PELORAN& p) { p.WriteAsHorzTable(1); }},
      {"WriteAsVertTable()",
       [](PELORAN& p) { p.WriteAsVertTable(1, 1, true); }},
  };
  constexpr int kAnalyses = 40;
  for (const auto& c : cases) {
    const ChildRun run = RunInChild("", [this, &c] {
      SetKnownAnalysis("Sample 7");
      if (!p_->OpenOutputFile("/dev/full", 1)) return 10;
      for (int n = 0; n < kAnalyses; ++n) c.write(*p_);
      if (p_->outputRecWritten[0] != kAnalyses) return 11;
      p_->CloseOutputFile(1);
      return p_->outputDefined[0] ? 12 : 0;
    });
    EXPECT_EQ(run.status, 0) << c.routine;
    EXPECT_GE(CountOf(run.console, WriteErrorText(c.routine, "Sample 7")), 1)
        << c.routine;
    EXPECT_EQ(CountOf(run.console, "\a"),
              CountOf(run.console, "UNEXPECTED WRITE ERROR"))
        << c.routine;
  }
}

TEST_F(TablesTest, TableHeldBackByTheStreamIsReportedAtClose) {
  const ChildRun run = RunInChild("", [this] {
    SetKnownAnalysis("Sample 7");
    if (!p_->OpenOutputFile("/dev/full", 1)) return 10;
    // Two short lines that the stream keeps in its buffer.
    p_->WriteAsHorzTable(1);
    p_->CloseOutputFile(1);
    return 0;
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, WriteErrorText("CloseOutputFile()", "/dev/full"));
}

}  // namespace
