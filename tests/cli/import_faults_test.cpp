// Delimited files as users really have them, through the real program: a
// stray quote, values no rock holds, a spreadsheet's summary rows, bare
// names, a misspelt or missing SiO2 label, a byte-order mark, input that
// never ends a line, and the import read back by the menu's reader.  Each
// case writes its small file into a fresh folder and checks the exact
// reports and exit status of name, check and import.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;

constexpr int kAllNamed = 0;
constexpr int kDataError = 1;
constexpr int kUsage = 2;

// The stray quote of a spreadsheet cell: "S1 opens a quote never closed.
constexpr char kUnclosedQuote[] =
    "Sample,SiO2,TiO2,Al2O3\n"
    "\"S1,50,1,15\n"
    "S2,51,1,15\n";

// True when text holds part.
bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The specimen and root name of each row of a CSV table, in order.
std::vector<std::pair<std::string, std::string>> RootNames(
    const std::string& csv) {
  std::vector<std::pair<std::string, std::string>> names;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(',');
    const std::size_t next = line.find(',', comma + 1);
    names.emplace_back(line.substr(0, comma),
                       line.substr(comma + 1, next - comma - 1));
  }
  return names;
}

class ImportFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  // Writes bytes to the named file of the folder.
  void Write(const std::string& name, const std::string& bytes) {
    WriteFile(folder_.PathOf(name), bytes);
  }
  ProgramRun Run(const std::vector<std::string>& args,
                 const std::string& console = "") {
    return RunProgram(kProgram, folder_.path(), args, console);
  }
  // The H table of name on standard output, as CSV.
  ProgramRun NameToCsv(const std::string& file,
                       std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"name", "--format", "csv", "-o", "-"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(file);
    return Run(args);
  }

  TempFolder folder_;
};

TEST_F(ImportFaultsTest, AClosedQuotedCellTooLongIsSaidToBeTooLong) {
  // A note of 100 KiB, or of 100 lines, closed: longer than the guard
  // against a stray quote lets a cell be, and said to be so, with the line
  // it closes on.  skip goes on at the line after the quote, as for a
  // stray quote, whose rows below are rows.
  const struct {
    const char* file;
    std::string note;
    int closingLine;
  } kCases[] = {
      {"wide.csv", std::string(100 << 10, 'x'), 2},
      {"tall.csv", "", 102},
      {"tall-crlf.csv", "", 102},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string lineEnd =
        std::string(c.file) == "tall-crlf.csv" ? "\r\n" : "\n";
    std::string note = c.note;
    if (note.empty()) {
      for (int i = 0; i < 100; ++i) note += "line" + lineEnd;
    }
    Write(c.file, "Sample,Note,SiO2,TiO2,Al2O3" + lineEnd + "S1,\"" + note +
                      "\",50,1,15" + lineEnd + "S2,short,51,1,15" + lineEnd);
    const std::string error =
        std::string(c.file) +
        ":2:2: this quoted cell is too long: it closes on line " +
        std::to_string(c.closingLine) +
        ", past the 64 line ends or 64 KiB that a cell may hold (is a quote "
        "missing?) (column Note)\n";
    const ProgramRun stop = NameToCsv(c.file);
    EXPECT_EQ(stop.status, kDataError);
    EXPECT_EQ(stop.err.rfind(error, 0), 0u) << stop.err;
    const ProgramRun skip = NameToCsv(c.file, {"--on-error", "skip"});
    EXPECT_EQ(skip.status, kDataError);
    EXPECT_EQ(skip.err.rfind(error, 0), 0u) << skip.err;
    const auto names = RootNames(skip.out);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back().first, "S2");
  }
}

TEST_F(ImportFaultsTest, UnclosedQuoteIsADataErrorWhereItOpened) {
  Write("rocks.csv", kUnclosedQuote);
  const std::string error =
      "rocks.csv:2:1: the quote that opens this cell is never closed: the "
      "rows below it would be one cell (column Sample)\n";
  // stop: the file ends at the quote, nothing is named.
  const ProgramRun stop = NameToCsv("rocks.csv");
  EXPECT_EQ(stop.status, kDataError);
  EXPECT_EQ(stop.err.rfind(error, 0), 0u) << stop.err;
  EXPECT_TRUE(RootNames(stop.out).empty()) << stop.out;
  // skip: the rows go on at the line after the quote.
  const ProgramRun skip = NameToCsv("rocks.csv", {"--on-error", "skip"});
  EXPECT_EQ(skip.status, kDataError);
  EXPECT_TRUE(Holds(skip.err, error)) << skip.err;
  EXPECT_TRUE(Holds(skip.err, "rocks.csv: 1 analysis named; 1 line refused"))
      << skip.err;
  const auto names = RootNames(skip.out);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].first, "S2");
  // check says the same, and import writes nothing of the swallowed rows.
  const ProgramRun check = Run({"check", "rocks.csv"});
  EXPECT_EQ(check.status, kDataError);
  EXPECT_TRUE(Holds(check.out, "first error: " + error.substr(0, 40)))
      << check.out;
  const ProgramRun import =
      Run({"import", "--on-error", "skip", "-o", "own.txt", "rocks.csv"});
  EXPECT_EQ(import.status, kDataError);
  const std::string own = ReadFile(folder_.PathOf("own.txt"));
  EXPECT_TRUE(Holds(own, "\nS2\t51\t1\t15\t")) << own;
  EXPECT_FALSE(Holds(own, "S1")) << own;
}

TEST_F(ImportFaultsTest, StrayQuoteAmongManyRowsLosesOnlyItsRow) {
  // A quote that opens in a value cell and would close 1,000 rows below.
  std::string bytes = "Sample,SiO2,TiO2,Al2O3\nS0,50,1,15\nS1,\"50,1,15\n";
  for (int i = 2; i <= 1000; ++i) {
    bytes += "S" + std::to_string(i) + ",51,1,15\n";
  }
  bytes += "S1001,\"52\",1,15\n";
  Write("rows.csv", bytes);
  const ProgramRun run = NameToCsv("rows.csv", {"--on-error", "skip"});
  EXPECT_EQ(run.status, kDataError);
  EXPECT_TRUE(Holds(run.err,
                    "rows.csv:3:2: this quoted cell is too long: it closes on "
                    "line 1003, past the 64 line ends or 64 KiB that a cell "
                    "may hold (is a quote missing?) (column SiO2)\n"))
      << run.err;
  EXPECT_EQ(RootNames(run.out).size(), 1001u);
}

TEST_F(ImportFaultsTest, ValuesNoRockHoldsAreDataErrors) {
  static const struct {
    std::string label;
    std::string cell;
    std::string message;
  } cases[] = {
      {"SiO2", "1e308", "\"1e308\" is above 100 wt % (column SiO2)"},
      {"SiO2", "1e400", "\"1e400\" is above 100 wt % (column SiO2)"},
      {"SiO2", "100.01", "\"100.01\" is above 100 wt % (column SiO2)"},
      {"SiO2", "1e20", "\"1e20\" is above 100 wt % (column SiO2)"},
      {"Zr (ppm)", "800000",
       "\"800000\" is above 100 wt % of ZrO2 (column Zr (ppm))"},
      {"SiO2", "inf", "\"inf\" is not a number (column SiO2)"},
      {"SiO2", "nan", "\"nan\" is not a number (column SiO2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const bool silica = c.label == "SiO2";
    Write("v.csv", "Sample,Al2O3," + c.label + (silica ? "" : ",SiO2") +
                       "\nA,15," + c.cell + (silica ? "" : ",50") +
                       "\nB,15,60,50\n");
    const std::string error = "v.csv:2:3: " + c.message + "\n";
    for (const char* command : {"name", "check", "import"}) {
      SCOPED_TRACE(command);
      std::vector<std::string> args = {command};
      if (args[0] != "check") args.insert(args.end(), {"-o", "out.txt"});
      args.push_back("v.csv");
      const ProgramRun run = Run(args);
      EXPECT_EQ(run.status, kDataError);
      EXPECT_EQ(run.err.rfind(error, 0), 0u) << run.err;
      fs::remove(folder_.PathOf("out.txt"));
    }
    // With skip, only the bad row is lost.
    const ProgramRun skip = NameToCsv("v.csv", {"--on-error", "skip"});
    EXPECT_EQ(skip.status, kDataError);
    ASSERT_EQ(RootNames(skip.out).size(), 1u);
    EXPECT_EQ(RootNames(skip.out)[0].first, "B");
  }
}

TEST_F(ImportFaultsTest, DenormalSiO2IsNoSiO2) {
  Write("tiny.csv",
        "Sample,SiO2,TiO2,Al2O3,Na2O\n"
        "T,1e-320,1,15,3\n"
        "S,50,1,15,3\n");
  const ProgramRun run = NameToCsv("tiny.csv");
  EXPECT_EQ(run.status, kAllNamed) << run.err;
  EXPECT_TRUE(Holds(run.err,
                    "tiny.csv: 1 row without SiO2 skipped, not named (1 with "
                    "major oxides but no SiO2)"))
      << run.err;
  ASSERT_EQ(RootNames(run.out).size(), 1u);
  EXPECT_EQ(RootNames(run.out)[0].first, "S");
}

TEST_F(ImportFaultsTest, SummaryRowsAreSkippedAndReported) {
  Write("sheet.csv",
        "Sample,SiO2,TiO2,Al2O3,Na2O\n"
        "A,50,1,15,3\n"
        "B,70,0.5,14,4\n"
        "Total,120,1.5,29,7\n"
        "Average,60,0.75,14.5,3.5\n"
        "\"Std. dev.\",#DIV/0!,0.35,0.7,0.7\n"
        "total,,,,\n");
  const std::string counts =
      "sheet.csv: 2 analyses named; 4 summary rows skipped: Total, Average, "
      "Std. dev., total\n";
  const ProgramRun name = NameToCsv("sheet.csv");
  EXPECT_EQ(name.status, kAllNamed) << name.err;
  EXPECT_EQ(name.err.rfind(counts, 0), 0u) << name.err;
  const auto names = RootNames(name.out);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].first, "B");
  const ProgramRun import = Run({"import", "-o", "own.txt", "sheet.csv"});
  EXPECT_EQ(import.status, kAllNamed) << import.err;
  EXPECT_TRUE(Holds(import.err, "sheet.csv: 2 analyses imported; 4 summary"))
      << import.err;
  EXPECT_FALSE(Holds(ReadFile(folder_.PathOf("own.txt")), "Total"));
  const ProgramRun check = Run({"check", "sheet.csv"});
  EXPECT_EQ(check.status, kAllNamed);
  EXPECT_TRUE(Holds(check.out, "4 summary rows skipped: Total, Average"))
      << check.out;
}

TEST_F(ImportFaultsTest, BareNameAndNameWithEmptyCellsAreSkippedAlike) {
  Write("names.csv",
        "Sample,SiO2,TiO2,Al2O3\n"
        "A,50,1,15\n"
        "bare\n"
        "empty,,,\n");
  const ProgramRun name = NameToCsv("names.csv");
  EXPECT_EQ(name.status, kAllNamed) << name.err;
  EXPECT_TRUE(Holds(name.err,
                    "names.csv: 2 rows without SiO2 skipped, not named (2 "
                    "with no major oxide)"))
      << name.err;
  EXPECT_EQ(RootNames(name.out).size(), 1u);
  ASSERT_EQ(Run({"import", "-o", "own.txt", "names.csv"}).status, kAllNamed);
  const std::string own = ReadFile(folder_.PathOf("own.txt"));
  EXPECT_FALSE(Holds(own, "bare")) << own;
  EXPECT_FALSE(Holds(own, "empty")) << own;
}

TEST_F(ImportFaultsTest, NoSiO2ColumnIsAUsageErrorNamingTheLabels) {
  Write("rocks.csv", "Sample,Si02,TiO2,Al2O3\nA,50,1,15\n");
  const std::string warning =
      "rocks.csv:1:2: warning: \"Si02\" is no label the program reads: "
      "\"SiO2\" with a zero for the letter O? Column 2 is not used\n";
  const std::string error =
      "rocks.csv: no SiO2 column: the labels are \"Sample\", \"Si02\", "
      "\"TiO2\", \"Al2O3\"\n";
  for (const char* command : {"name", "check", "import", "plot"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command};
    if (args[0] != "check") args.insert(args.end(), {"-o", "out.txt"});
    args.push_back("rocks.csv");
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, kUsage);
    EXPECT_EQ(run.err.rfind(warning + error, 0), 0u) << run.err;
  }
  // Beside a SiO2 column the misspelt label is warned of, and the run names.
  Write("two.csv", "Sample,SiO2,Al203\nA,50,15\n");
  const ProgramRun run = NameToCsv("two.csv");
  EXPECT_EQ(run.status, kAllNamed);
  EXPECT_EQ(run.err.rfind("two.csv:1:3: warning: \"Al203\" is no label the "
                          "program reads: \"Al2O3\" with a zero",
                          0),
            0u)
      << run.err;
}

TEST_F(ImportFaultsTest, ByteOrderMarkIsReadAsUtf8) {
  const std::string own =
      "Name\tSiO2\tAl2O3\tNa2O\tK2O\nL1\t49.6\t13.4\t3\t1\n";
  Write("plain.txt", own);
  Write("marked.txt", "\xEF\xBB\xBF" + own);
  Write("marked.csv",
        "\xEF\xBB\xBFName,SiO2,Al2O3,Na2O,K2O\nL1,49.6,13.4,3,1\n");
  const auto plain = RootNames(NameToCsv("plain.txt").out);
  ASSERT_EQ(plain.size(), 1u);
  for (const char* file : {"marked.txt", "marked.csv"}) {
    SCOPED_TRACE(file);
    const ProgramRun run = NameToCsv(file);
    EXPECT_EQ(run.status, kAllNamed) << run.err;
    EXPECT_EQ(RootNames(run.out), plain);
  }
}

TEST_F(ImportFaultsTest, InputThatNeverEndsALineEnds) {
  const std::string error =
      ": the line is longer than 1 MiB: no table of analyses has such lines, "
      "and the rest of the file is not read\n";
  // A large file of NUL bytes, by either format choice.
  Write("zeros.csv", std::string(3 << 20, '\0'));
  for (const char* format : {"auto", "delimited"}) {
    SCOPED_TRACE(format);
    const ProgramRun run =
        Run({"check", "--input-format", format, "zeros.csv"});
    EXPECT_EQ(run.status, kDataError);
    EXPECT_EQ(run.err, "zeros.csv:1:1" + error);
  }
  // An endless stream: /dev/zero, read only.
  const ProgramRun endless =
      Run({"check", "--input-format", "delimited", "/dev/zero"});
  EXPECT_EQ(endless.status, kDataError);
  EXPECT_EQ(endless.err, "/dev/zero:1:1" + error);
  // A row too long below the header ends the file even with skip, and what
  // came before it is named.
  Write("long.csv", "Sample,SiO2,Al2O3\nA,50,15\nB," +
                        std::string(2 << 20, '1') + "\nC,51,15\n");
  const ProgramRun run = NameToCsv("long.csv", {"--on-error", "skip"});
  EXPECT_EQ(run.status, kDataError);
  EXPECT_EQ(run.err.rfind("long.csv:3:1" + error, 0), 0u) << run.err;
  const auto names = RootNames(run.out);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].first, "A");
}

TEST_F(ImportFaultsTest, TotalFlagWithAndWithoutLoss) {
  Write("loi.csv",
        "Sample,SiO2,Al2O3,Na2O,LOI\n"
        "dry,70,15,14.5,2\n"    // 99.5 alone
        "ignited,66,15,14,3\n"  // 95 alone, 98 with LOI
        "short,61,15,14,2\n");  // 90 alone, 92 with LOI
  const ProgramRun run = NameToCsv("loi.csv");
  EXPECT_EQ(run.status, kAllNamed) << run.err;
  EXPECT_TRUE(Holds(run.err, "flags: 1 total outside 97 to 103 %")) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::map<std::string, bool> flagged;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    flagged[line.substr(0, line.find(','))] = Holds(line, ",total");
  }
  EXPECT_EQ(flagged, (std::map<std::string, bool>{
                         {"dry", false}, {"ignited", false}, {"short", true}}));
}

// What import writes, the menu's reader reads back to the same names: long
// decimals, exponents, ppm and values below any detection included.
TEST_F(ImportFaultsTest, ImportReadsBackToTheSameNames) {
  Write("mixed.csv",
        "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,P2O5,Zr (ppm)\n"
        "R1,73.123456789012345678,0.2,13.5,2,0.3,1,3.5,4.5,0.05,200\n"
        "R2,5.05e1,1.98,15.1,11.2,7,10.4,2.6,0.4,0.2,1e-320\n"
        "R3,45.000000000000001,2.5,14,12,8,9.5,4.5,2,0.7,350.123456789\n"
        "R4,60.5,0.0000000000000001,17,5,2,5,4,3,0.3,1e2\n");
  const ProgramRun original = NameToCsv("mixed.csv");
  ASSERT_EQ(original.status, kAllNamed) << original.err;
  ASSERT_EQ(Run({"import", "-o", "own.txt", "mixed.csv"}).status, kAllNamed);
  const std::string own = ReadFile(folder_.PathOf("own.txt"));
  // Every cell: empty for 0, else digits with at most one point, at most
  // 15 characters.
  std::istringstream lines(own);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::string cell;
    std::getline(cells, cell, '\t');  // the name
    while (std::getline(cells, cell, '\t')) {
      EXPECT_LE(cell.size(), 15u) << line;
      EXPECT_EQ(cell.find_first_not_of("0123456789."), std::string::npos)
          << line;
      EXPECT_LE(std::count(cell.begin(), cell.end(), '.'), 1) << line;
    }
  }
  const ProgramRun reread =
      NameToCsv("own.txt", {"--input-format", "peloran", "--iron", "measured"});
  ASSERT_EQ(reread.status, kAllNamed) << reread.err;
  EXPECT_EQ(RootNames(reread.out), RootNames(original.out));
  EXPECT_EQ(RootNames(original.out).size(), 4u);
}

}  // namespace
