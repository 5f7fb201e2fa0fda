// The object's construction and the reader of tab-delimited analysis files:
// the header and its column map, data lines and their limits, the end of
// the data with its progress and summary lines, and the data errors, which
// end the program and so run in a forked child whose console is a file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/batch.h"
#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

// count cells of text, each led by a tab.
std::string TabbedCells(int count, const std::string& text) {
  // The leading tab lets the result follow a name directly: "B1" + TabbedCells(2, "1") is
  // "B1\t1\t1". A count of 0 gives an empty string.
  std::string cells;
  for (int i = 0; i < count; ++i) cells += "\t" + text;
  return cells;
}

// One analysis as the reader delivered it.
struct Analysis {
  std::string name;
  SOxidepc oxide;
};

// An expected analysis: its name and the fields that are not zero.
struct Expected {
  std::string name;
  // Pairs of an index into oNames and the value expected there; ExpectAnalyses requires 0 in the
  // fields left out.
  std::vector<std::pair<int, double>> fields;
};

// A task object that keeps every analysis the batch loop hands on to be
// named, as the reader delivered it, and names none.
class AnalysisCollector : public PELORAN {
 public:
  using PELORAN::GetTASName;
  // Copies the name and oxides at once, because the object reads the next line into the same
  // members. The base method is not called, so no rock is named.
  void GetTASName(ERecalculate, ECO2Usage) override {
    read.push_back({specimen.name, oxide});
  }

  // In file order, one entry for each call of GetTASName.
  std::vector<Analysis> read;
};

// Reads every analysis of the open file through the batch loop.
std::vector<Analysis> ReadEveryAnalysis(AnalysisCollector& p) {
  // A hang detector: no test file holds this many analyses.
  constexpr std::size_t kMoreThanAnyFile = 100000;
  // The loop does the reading and calls GetTASName for each analysis it hands on, which fills
  // p.read. A line that ends the data without being handed on is missing there, even if the reader
  // counted it.
  NameEveryAnalysis(p, kDontRecalculate, kCO2AsOthers,
                    [&p] { return p.read.size() >= kMoreThanAnyFile; });
  return p.read;
}

// Compares the analyses in order, each with its name and the whole oxide array, so a value that
// landed in a wrong field fails twice: where it is and where it should be.
void ExpectAnalyses(const std::vector<Expected>& expected,
                    const std::vector<Analysis>& read) {
  // Fatal, because the loop below indexes both vectors by the same r. It leaves this function
  // only; the calling test goes on.
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t r = 0; r < read.size(); ++r) {
    SCOPED_TRACE("analysis " + std::to_string(r + 1));
    EXPECT_EQ(read[r].name, expected[r].name);
    // Starts as zeros, so that the fields an expected analysis does not list are checked as well.
    SOxidepc want = {};
    for (const auto& [field, value] : expected[r].fields) {
      want.wt[field] = value;
    }
    for (int i = 0; i < numOxides; ++i) {
      // Exact on purpose: the reader must give the same double as the literal in the table, for
      // 123456789012.45 as for 50.
      EXPECT_EQ(read[r].oxide.wt[i], want.wt[i]) << oNames[i].name;
    }
  }
}

// The summary when no output file is defined; with output files, their lines come before the last
// empty line. The word is "records" even for 1.
std::string Summary(long records, const std::string& fileName) {
  return "\n\n" + std::to_string(records) + " records read from file \"" +
         fileName + "\".\n\n";
}

// The text begins with the bell character, and an empty header cell is shown as a pair of quotes
// with nothing between them.
std::string UnrecognizedWarning(const std::string& cell) {
  return "\a******  WARNING - unrecognized oxide named \"" + cell +
         "\" will be ignored.\n\n";
}

// Expected once, ahead of the first analysis. A file that yields none, or whose first data line
// holds an error, does not show it.
constexpr char kStartingReading[] = "\nStarting reading.\n";

// Every test works in a folder of its own, removed afterwards.
class ReaderTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
  // folder.
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  std::string PathOf(const std::string& name) const {
    return folder_.PathOf(name);
  }

  // Writes bytes to a file of the test folder and returns its path.
  std::string FileWith(const std::string& bytes) {
    // The name is fixed, so a second call in one test replaces the first file. The table tests
    // rely on this, writing one case after the other.
    const std::string path = PathOf("lavas.txt");
    WriteFile(path, bytes);
    return path;
  }

  // Reads every analysis of the file at path and keeps the console text.
  std::vector<Analysis> ReadFileAt(const std::string& path) {
    // A new object for each file, so that counts and column maps of an earlier file cannot leak
    // into the result.
    AnalysisCollector p;
    // Capturing starts before the file is opened, because the header is read in OpenInputFile and
    // its warnings are printed there.
    testing::internal::CaptureStdout();
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions need a function that returns
    // void.
    EXPECT_TRUE(p.OpenInputFile(path.c_str()));
    std::vector<Analysis> read = ReadEveryAnalysis(p);
    console_ = testing::internal::GetCapturedStdout();
    return read;
  }

  TempFolder folder_;
  // Console text of the latest ReadFileAt; the next call replaces it, so a test that compares two
  // runs must copy it first.
  std::string console_;
};

// ---------------------------------------------------------------------------
// Construction.

TEST(PeloranObjectTest, NewObjectHoldsNoFileAndAnEmptyAnalysis) {
  PELORAN p;
  EXPECT_FALSE(p.inputDefined);
  EXPECT_EQ(p.inputRecRead, 0);
  // -1 means that no vertical table is in use; 0 would be the first output file.
  EXPECT_EQ(p.multiColTableInUse, -1);
  for (int i = 0; i < numOutputFiles; ++i) {
    EXPECT_FALSE(p.outputDefined[i]);
    EXPECT_EQ(p.outputRecWritten[i], 0);
  }
  EXPECT_STREQ(p.specimen.name, "");
  EXPECT_STREQ(p.TASFieldSymbol, "");
  EXPECT_STREQ(p.TASOptName, "");
  EXPECT_STREQ(p.TASRootName, "");
  for (double value : p.oxide.wt) EXPECT_EQ(value, 0.0);
  for (double value : p.norm.wt) EXPECT_EQ(value, 0.0);
}

// Sets or reads something in each group, then checks that Init empties the specimen, oxides, norm
// and names, but leaves the open file, the counts and the stored columns. Without that split, a
// reset between two lines would lose the place in the file.
TEST_F(ReaderTest, InitClearsOnlyTheCurrentAnalysis) {
  PELORAN p;
  const std::string path = FileWith("B1\t50\nB2\t60\n");
  ASSERT_TRUE(p.OpenInputFile(path.c_str()));
  p.ReadTabDelimitedRow();
  p.outputRecWritten[2] = 7;
  // A stored column of the vertical table, which has to outlive the analysis it came from.
  p.data[0].oxide.named.SiO2 = 45;
  std::strcpy(p.TASRootName, "basalt");
  p.norm.named.Q = 3;

  p.Init();

  EXPECT_STREQ(p.specimen.name, "");
  EXPECT_STREQ(p.TASRootName, "");
  EXPECT_EQ(p.oxide.named.SiO2, 0.0);
  EXPECT_EQ(p.norm.named.Q, 0.0);
  EXPECT_TRUE(p.inputDefined);
  EXPECT_EQ(p.inputRecRead, 1);
  EXPECT_EQ(p.outputRecWritten[2], 7);
  EXPECT_EQ(p.data[0].oxide.named.SiO2, 45);
  // The file goes on where it was.
  p.ReadTabDelimitedRow();
  EXPECT_STREQ(p.specimen.name, "B2");
}

TEST_F(ReaderTest, DestructionClosesTheFilesWritingNothing) {
  const std::string table = PathOf("table.txt");
  {
    PELORAN p;
    ASSERT_TRUE(p.OpenInputFile(FileWith("B1\t50\n").c_str()));
    p.outputFile[0].open(table);
    p.outputDefined[0] = true;
    p.outputFile[0] << "written";
    // An analysis held back for the vertical table stays unwritten.
    p.multiColTableInUse = 0;
    // Together with multiColTableInUse this looks like a table with one column waiting to be
    // written.
    p.columnsStored = 1;
    // The last statement of the block, so that what is captured comes from the destructor alone.
    testing::internal::CaptureStdout();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The stream buffers its text, so finding the word in the file shows that the destructor closed
  // it; the word alone shows that it added no table.
  EXPECT_EQ(ReadFile(table), "written");
}

// ---------------------------------------------------------------------------
// Oxide names.

TEST(OxideNameTest, LabelsMatchIgnoringTheCaseOfLetters) {
  // IsValidOxide returns the index into oNames or -1. Total, Ox.Eq and TAlk give -1 although
  // oNames holds them, which is why a header naming them gets a warning. Spaces are not trimmed.
  PELORAN p;
  const struct {
    const char* text;
    int field;
  } cases[] = {
      {"SiO2", 0}, {"sio2", 0},   {"AL2O3", 2},  {"h2o+", 11},  {"H2O-", 12},
      {"s", 25},   {"Rb2O", 22},  {"Total", -1}, {"Ox.Eq", -1}, {"TAlk", -1},
      {"", -1},    {"SiO2 ", -1}, {" SiO2", -1}, {"SiO", -1},   {"SiO2x", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(p.IsValidOxide(c.text), c.field) << '"' << c.text << '"';
  }
  // Two empty strings count as different, so an empty header cell can never match a label.
  EXPECT_FALSE(p.StringsEqual("", ""));
  // The brackets lie just beyond Z in ASCII and must stay as they are while the letter between
  // them folds.
  EXPECT_TRUE(p.StringsEqual("[a]", "[A]"));
  // Only a to z fold: '@' is not '`'.
  EXPECT_FALSE(p.StringsEqual("@", "`"));
}

// ---------------------------------------------------------------------------
// Reading files that hold no error.

TEST_F(ReaderTest, FilesAreReadIntoTheirAnalyses) {
  // Field i gets the value i + 1, so each column is recognisable: a column map shifted by one
  // place would put 3 where 2 is expected. The header names the analysed fields in oNames order.
  std::string header26 = "Name";
  std::string values27 = "B1";
  for (int i = 0; i < numAnalysedFields; ++i) {
    header26 += std::string("\t") + oNames[i].name;
    values27 += "\t" + std::to_string(i + 1);
  }
  // A value for column 27, which must appear nowhere when the header calls that column Total.
  values27 += "\t99";
  const std::string longName(300, 'n');
  const std::string longCell(300, 'h');
  // lenSpecName counts the terminating NUL, so one character fewer is kept: 255 of the 300.
  const std::string kept(lenSpecName - 1, 'n');

  const struct {
    const char* what;
    // The first value cell decides about a header: a number makes the first line an analysis,
    // while text or an empty cell makes it a header. So "B1\t\t52.1" is a header with two unknown
    // labels, and B2 below it has no mapped column. A line holding just a name is an analysis too.
    std::string file;
    // Printed while the header is read, hence ahead of the starting line.
    std::string warnings;
    std::vector<Expected> analyses;
    // Can exceed the number of analyses. In "B1\t50\nB2\t0.05" the second line ends at the end of
    // the file and adds up to 0.05, so it ends the data: 2 read, 1 analysis. Skipped lines, with
    // empty or zero values, are not counted.
    long recordsRead;
  } cases[] = {
      {"lower-case labels",
       "Name\tsio2\tAL2O3\th2o+\nB1\t50\t15\t2\n",
       "",
       {{"B1", {{iSiO2, 50}, {iAl2O3, 15}, {iH2OPlus, 2}}}},
       1},
      {"an unknown label makes its column ignored",
       "Name\tSiO2\tXyz\tTiO2\nB1\t50\t7\t1.5\n",
       UnrecognizedWarning("Xyz"),
       {{"B1", {{iSiO2, 50}, {iTiO2, 1.5}}}},
       1},
      {"Total in column 27 is warned about and ignored",
       header26 + "\tTotal\n" + values27 + "\n",
       UnrecognizedWarning("Total"),
       {{"B1",
         {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},
          {7, 8},   {8, 9},   {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14},
          {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 21},
          {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26}}}},
       1},
      {"no header: the first line is the first analysis, in field order",
       "B1\t52.1\t1.5\t15\nB2\t48\n",
       "",
       {{"B1", {{iSiO2, 52.1}, {iTiO2, 1.5}, {iAl2O3, 15}}},
        {"B2", {{iSiO2, 48}}}},
       2},
      {"no header: columns 27 to 29 fill Total, Ox.Eq and TAlk",
       "B1" + TabbedCells(26, "1") + "\t99\t2\t3\n",
       "",
       {{"B1", {{0, 1},  {1, 1},  {2, 1},       {3, 1},  {4, 1},    {5, 1},
                {6, 1},  {7, 1},  {8, 1},       {9, 1},  {10, 1},   {11, 1},
                {12, 1}, {13, 1}, {14, 1},      {15, 1}, {16, 1},   {17, 1},
                {18, 1}, {19, 1}, {20, 1},      {21, 1}, {22, 1},   {23, 1},
                {24, 1}, {25, 1}, {iTotal, 99}, {27, 2}, {iTAlk, 3}}}},
       1},
      {"an empty first value cell makes the first line a header",
       "B1\t\t52.1\nB2\t3\t4\n",
       UnrecognizedWarning("") + UnrecognizedWarning("52.1"),
       {{"B2", {}}},
       1},
      {"header cells after column 29 map nothing, without a warning",
       header26 + "\tTotal\tOx.Eq\tTAlk\tXyz\n" + values27 + "\t1\t1\t1\n",
       UnrecognizedWarning("Total") + UnrecognizedWarning("Ox.Eq") +
           UnrecognizedWarning("TAlk"),
       {{"B1",
         {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},
          {7, 8},   {8, 9},   {9, 10},  {10, 11}, {11, 12}, {12, 13}, {13, 14},
          {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}, {20, 21},
          {21, 22}, {22, 23}, {23, 24}, {24, 25}, {25, 26}}}},
       1},
      {"text after value column 29 is read and discarded",
       "B1" + TabbedCells(26, "1") + "\t99\t2\t3\tnote: fresh glass\n",
       "",
       {{"B1", {{0, 1},  {1, 1},  {2, 1},       {3, 1},  {4, 1},    {5, 1},
                {6, 1},  {7, 1},  {8, 1},       {9, 1},  {10, 1},   {11, 1},
                {12, 1}, {13, 1}, {14, 1},      {15, 1}, {16, 1},   {17, 1},
                {18, 1}, {19, 1}, {20, 1},      {21, 1}, {22, 1},   {23, 1},
                {24, 1}, {25, 1}, {iTotal, 99}, {27, 2}, {iTAlk, 3}}}},
       1},
      {"value cells beyond the header are read and ignored",
       "Name\tSiO2\nB1\t50\t60\t70\n",
       "",
       {{"B1", {{iSiO2, 50}}}},
       1},
      {"CR LF line ends",
       "Name\tSiO2\r\nB1\t5\r\nB2\t6\r\n",
       "",
       {{"B1", {{iSiO2, 5}}}, {"B2", {{iSiO2, 6}}}},
       2},
      {"a last line without a line break",
       "B1\t50",
       "",
       {{"B1", {{iSiO2, 50}}}},
       1},
      {"a last line adding up to 0.05 ends the data, counted as read",
       "B1\t50\nB2\t0.05",
       "",
       {{"B1", {{iSiO2, 50}}}},
       2},
      {"empty lines and lines without a positive value are skipped",
       "Name\tSiO2\tTiO2\n\nB0\t0\t0.0\nB00\t\t\n\t\t\nB1\t5\t\n\n",
       "",
       {{"B1", {{iSiO2, 5}}}},
       1},
      {"a line holding only a name is an all-zero analysis",
       "Name\tSiO2\nB1\nB2\t50\n",
       "",
       {{"B1", {}}, {"B2", {{iSiO2, 50}}}},
       2},
      {"a first line holding only a name is the first analysis",
       "B1\nB2\t50\t2\n",
       "",
       {{"B1", {}}, {"B2", {{iSiO2, 50}, {iTiO2, 2}}}},
       2},
      {"a file of one name without a line break: read, but no analysis",
       "B1",
       "",
       {},
       1},
      {"a lone point is 0; .5 and 5. are numbers",
       "B1\t.\t.5\t5.\n",
       "",
       {{"B1", {{iTiO2, 0.5}, {iAl2O3, 5}}}},
       1},
      {"a value of 15 characters",
       "B1\t123456789012.45\n",
       "",
       {{"B1", {{iSiO2, 123456789012.45}}}},
       1},
      {"a NUL byte in a name is kept as a space",
       std::string("B\0 1\t5\n", 7),
       "",
       {{"B  1", {{iSiO2, 5}}}},
       1},
      {"a long name keeps 255 characters; its line is read on",
       longName + "\t50\t2\nB2\t3\n" + longName + "\t6\n",
       "",
       {{kept, {{iSiO2, 50}, {iTiO2, 2}}},
        {"B2", {{iSiO2, 3}}},
        {kept, {{iSiO2, 6}}}},
       3},
      {"a long header cell names no oxide; the next cells map on",
       "Name\t" + longCell + "\tSiO2\nB1\t7\t50\n",
       UnrecognizedWarning(std::string(255, 'h')),
       {{"B1", {{iSiO2, 50}}}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The path appears in the summary, so the expected text is built from it below.
    const std::string path = FileWith(c.file);
    const std::vector<Analysis> read = ReadFileAt(path);
    ExpectAnalyses(c.analyses, read);
    // The starting line belongs to the first analysis; a file with none goes from the warnings
    // straight to the summary.
    const std::string started = c.analyses.empty() ? "" : kStartingReading;
    EXPECT_EQ(console_, c.warnings + started + Summary(c.recordsRead, path));
  }
}

// With no bytes at all, the first line is taken as a header whose first label is empty, which
// explains the warning.
TEST_F(ReaderTest, EmptyFileWarnsAboutAnEmptyNameAndHoldsNoAnalysis) {
  const std::string path = FileWith("");
  EXPECT_TRUE(ReadFileAt(path).empty());
  EXPECT_EQ(console_, UnrecognizedWarning("") + Summary(0, path));
}

// 400 is chosen so that the last progress line falls on the last analysis: it is still printed,
// and the end of the data adds the summary but no third progress line.
TEST_F(ReaderTest, ProgressIsReportedEvery200Analyses) {
  std::string bytes = "Name\tSiO2\n";
  for (int i = 1; i <= 400; ++i) bytes += "B" + std::to_string(i) + "\t50\n";
  const std::string path = FileWith(bytes);
  EXPECT_EQ(ReadFileAt(path).size(), 400u);
  EXPECT_EQ(console_, std::string(kStartingReading) + "200 records read.\n" +
                          "400 records read.\n" + Summary(400, path));
}

TEST_F(ReaderTest, NamedPipeIsReadLikeTheSameFile) {
  // No header, so that the first line is given back; more than one buffer
  // of bytes, so that the pipe is read in several blocks.
  std::string bytes = std::string(300, 'n') + "\t50\t1\n";
  // The lines vary in length and value, with an empty cell and CR LF ends, so a byte lost or
  // doubled where two blocks meet shifts some result. Together they are about 77000 bytes, more
  // than the 65536 a Linux pipe holds by default, so the writer has to wait for the reader.
  for (int i = 0; i < 3000; ++i) {
    bytes += "Lava " + std::to_string(i) + "\t" + std::to_string(40 + i % 30) +
             ".25\t1.5\t\t0.5\r\n";
  }
  const std::string path = FileWith(bytes);
  const std::vector<Analysis> fromFile = ReadFileAt(path);
  // Copied now, because reading the pipe replaces console_.
  std::string fileConsole = console_;

  const std::string pipe = PathOf("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a named pipe blocks until its other end is open too, and a full pipe blocks the
  // writer, so writing and reading need separate processes.
  const pid_t writer = fork();
  if (writer == 0) {
    // The stream is a temporary: it closes at the end of the statement, and that close is what the
    // reader sees as the end of the file.
    std::ofstream(pipe, std::ios::binary) << bytes;
    // Leaves the child at once, without exit handlers and without writing out stdio buffers copied
    // from the parent, which would repeat test output.
    _exit(0);
  }
  const std::vector<Analysis> fromPipe = ReadFileAt(pipe);
  int wstatus = 0;
  // Collects the ended child, which would otherwise stay as a zombie until the test program ends.
  waitpid(writer, &wstatus, 0);

  // The line with the long name and the 3000 generated ones. Checked on the file first, so that
  // two equally short results cannot pass.
  ASSERT_EQ(fromFile.size(), 3001u);
  ASSERT_EQ(fromPipe.size(), fromFile.size());
  for (std::size_t r = 0; r < fromFile.size(); ++r) {
    ASSERT_EQ(fromPipe[r].name, fromFile[r].name) << r;
    for (int i = 0; i < numOxides; ++i) {
      ASSERT_EQ(fromPipe[r].oxide.wt[i], fromFile[r].oxide.wt[i]) << r;
    }
  }
  // The two consoles may differ in the path of the summary alone, so it is exchanged before they
  // are compared.
  fileConsole.replace(fileConsole.find(path), path.size(), pipe);
  EXPECT_EQ(console_, fileConsole);
}

TEST_F(ReaderTest, FileThatCannotBeReadIsWarnedAbout) {
  // Two ways to fail: Linux lets a folder be opened for reading and refuses the first read, while
  // the missing file already fails to open. Both must end in the same warning.
  const std::string names[] = {folder_.path(), PathOf("missing.txt")};
  for (const std::string& name : names) {
    PELORAN p;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(p.OpenInputFile(name.c_str())) << name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\a******  WARNING - File \"" + name +
                  "\" cannot be opened for input. \n"
                  "******            It may not exist or may already be "
                  "open.\n\n");
    EXPECT_FALSE(p.inputDefined);
    // The name is left empty after a failure, so that it never names a file that is not open.
    EXPECT_STREQ(p.inputFileName.name, "");
  }
}

TEST_F(ReaderTest, ReadErrorEndsTheDataWithAWarning) {
  // The kernel refuses to read the unmapped start of a process's memory.
  const std::string path = "/proc/self/mem";
  // Opening succeeds here, as ReadFileAt expects, and the failure comes with the first read. What
  // follows is the course of an empty file, with the extra warning placed before the summary.
  EXPECT_TRUE(ReadFileAt(path).empty());
  EXPECT_EQ(console_,
            UnrecognizedWarning("") + "\n\n" +
                "\a******  WARNING - File \"/proc/self/mem\" could not be "
                "read to its end. \n"
                "******            The analyses after the last one read "
                "are missing.\n\n" +
                "0 records read from file \"/proc/self/mem\".\n\n");
}

TEST_F(ReaderTest, AnalysisFileGivesBackBytesAheadOfTheFile) {
  // Different bytes at both ends show whether the first or the last is lost, and the length makes
  // the file more than a few bytes to buffer.
  std::string bytes(100000, 'x');
  bytes[0] = 'a';
  bytes[1] = 'b';
  bytes.back() = 'z';
  AnalysisFile file;
  ASSERT_TRUE(file.Open(FileWith(bytes).c_str()));
  EXPECT_EQ(file.Get(), 'a');
  file.GiveBack("12");
  EXPECT_EQ(file.Get(), '1');
  // Given back while '2' is still waiting, so the newer bytes must come first: x, y, 2, then the
  // file from 'b' on.
  file.GiveBack("xy");
  std::string rest;
  // c is an int, so that EOF stays distinct from every byte value.
  for (int c = file.Get(); c != EOF; c = file.Get()) rest += char(c);
  EXPECT_EQ(rest, "xy2" + bytes.substr(1));
  // Asking again after the end must give EOF again, and ReadFailed must not take a normal end for
  // an error.
  EXPECT_EQ(file.Get(), EOF);
  EXPECT_FALSE(file.ReadFailed());
}

// Records which stream the vertical table was written to.
class VerticalTableSpy : public PELORAN {
 public:
  // Keeps the address of the stream and writes nothing, so the test sees both whether the table
  // was written and to which output file.
  void WriteVertTable(std::ostream& fout) override { written = &fout; }
  std::ostream* written = nullptr;
};

TEST_F(ReaderTest, EndOfDataWritesTheVerticalTableAndTheSummary) {
  VerticalTableSpy p;
  const std::string path = FileWith("B1\t50\n");
  // Stands in for a task that has already written: output 1 is the vertical table and output 3 an
  // ordinary file. Flags, counts and names are set by hand, without opening a file.
  p.multiColTableInUse = 1;
  p.outputDefined[1] = true;
  p.outputRecWritten[1] = 1;
  std::strcpy(p.outputFileName[1].name, "lavas_V.txt");
  p.outputDefined[3] = true;
  p.outputRecWritten[3] = 4;
  std::strcpy(p.outputFileName[3].name, "lavas_H.txt");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(p.OpenInputFile(path.c_str()));
  p.ReadTabDelimitedRow();
  // The line just read was the last, yet the end is not reported: it takes one more read to find
  // it. The table must not be written before that.
  EXPECT_FALSE(p.EndOfFile());
  EXPECT_EQ(p.written, nullptr);
  p.Init();
  p.ReadTabDelimitedRow();
  EXPECT_TRUE(p.EndOfFile());
  // The number in multiColTableInUse selects the output stream, here 1.
  EXPECT_EQ(p.written, &p.outputFile[1]);
  // Defined outputs are listed in the order of their index, each with its own count; undefined
  // ones, 0 and 2, are passed over.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(kStartingReading) + "\n\n1 records read from file \"" +
                path +
                "\".\n"
                "1 records written to file \"lavas_V.txt\".\n"
                "4 records written to file \"lavas_H.txt\".\n\n");
  // No file was opened for these outputs, so the flags are taken back before p is destroyed.
  p.outputDefined[1] = p.outputDefined[3] = false;
}

// ---------------------------------------------------------------------------
// Data errors end the program.

std::string DataError(const std::string& text, int row, int column,
                      const std::string& message) {
  // Rows and columns count from 1, with the header as a row and the name as column 1. In
  // "Name\tSiO2\tTiO2\nB1\t50\t12,5" the bad cell is therefore row 2, column 3.
  return "\n\n\n******  DATA ERROR with string \"" + text + "\" in row " +
         std::to_string(row) + ", column " + std::to_string(column) +
         ".\n\n******  " + message + "\n\n******  Execution aborted.\n";
}

constexpr char kNotANumber[] = "Oxide values must be positive numbers.";
constexpr char kLoneCR[] =
    "String terminated with Carriage Return not followed by Line Feed.";

TEST_F(ReaderTest, DataErrorsNameTheirRowAndColumnAndEndTheProgram) {
  // The name and 29 cells fill columns 1 to 30, so a cell added after them is column 31.
  const std::string oxideColumns = "B1" + TabbedCells(numOxides, "1");
  // Same position by labels: the name, 26 analysed fields and three more cells make 30 columns, so
  // a repeated SiO2 is found in column 31, although cells there map nothing.
  std::string labels26;
  for (int i = 0; i < numAnalysedFields; ++i) {
    labels26 += std::string("\t") + oNames[i].name;
  }
  const struct {
    const char* what;
    // A cell that is too long is reported cut to its limit, 15 or 63 characters. The NUL case
    // passes its length, 11, because a plain literal would end at the NUL; the message shows that
    // byte as a space.
    std::string file;
    // The whole console: header warnings, the starting line if an analysis came before the error,
    // then the error. No summary follows, since the program ends at once.
    std::string console;
  } cases[] = {
      {"bad number", "Name\tSiO2\tTiO2\nB1\t50\t12,5\n",
       DataError("12,5", 2, 3, kNotANumber)},
      {"bad number after an analysis", "B1\t50\nB2\t-1\n",
       kStartingReading + DataError("-1", 2, 2, kNotANumber)},
      {"repeated label", "Name\tSiO2\tTiO2\tsio2\nB1\t1\n",
       DataError("sio2", 1, 4, "Oxide name has already been used.")},
      {"repeated label after column 29",
       "Name" + labels26 + "\tTotal\tOx.Eq\tTAlk\tSiO2\n",
       UnrecognizedWarning("Total") + UnrecognizedWarning("Ox.Eq") +
           UnrecognizedWarning("TAlk") +
           DataError("SiO2", 1, 31, "Oxide name has already been used.")},
      {"lone CR in a value cell", "Name\tSiO2\nB1\t50\rx\n",
       DataError("50", 2, 2, kLoneCR)},
      {"lone CR in the header's name cell", "Na\rme\tSiO2\n",
       DataError("Na", 1, 1, kLoneCR)},
      {"CR at the end of the file", "B1\t5\r", DataError("5", 1, 2, kLoneCR)},
      {"value cell longer than 15 characters", "B1\t1234567890123456\n",
       DataError("123456789012345", 1, 2,
                 "Oxide values may have at most 15 characters.")},
      {"cell after column 29 longer than 63 characters",
       oxideColumns + "\t" + std::string(64, '7') + "\n",
       DataError(std::string(63, '7'), 1, 31,
                 "Values after the 29 oxide columns may have at most 63 "
                 "characters.")},
      {"non-number beyond the header", "Name\tSiO2\nB1\t50\tx\n",
       DataError("x", 2, 3, kNotANumber)},
      {"non-number in an ignored column", "Name\tSiO2\tXyz\nB1\t1\ta\n",
       UnrecognizedWarning("Xyz") + DataError("a", 2, 3, kNotANumber)},
      {"NUL byte in a value cell", std::string("B1\t5\nB2\t6\0\n", 11),
       kStartingReading + DataError("6 ", 2, 2, kNotANumber)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = FileWith(c.file);
    // The object is built inside the child, as the error exits that process. Header errors end it
    // in OpenInputFile and line errors in the batch loop.
    const ChildRun run = RunInChild([&path] {
      AnalysisCollector p;
      p.OpenInputFile(path.c_str());
      ReadEveryAnalysis(p);
    });
    // The exit status separates a reported data error from a normal return and from a crash.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, c.console);
  }
}

// Calling the reader before a file is open also ends the program with status 1, but as an error of
// the calling code, without a row or column.
TEST(ReaderMisuseTest, ReadingWithoutAFileIsAProgrammingError) {
  const ChildRun run = RunInChild([] {
    PELORAN p;
    p.ReadTabDelimitedRow();
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console,
            "\n\n\n******  PROGRAMING ERROR in call to "
            "\"ReadTabDelimitedRow\".\n\n"
            "******  This routine can only be used after a matching call "
            "to\n\n"
            "******  either AskForInputFile() or OpenInputFile() has been "
            "made.\n\n"
            "******  Execution aborted.\n");
}

// ---------------------------------------------------------------------------
// Asking for the input file.

constexpr char kFilePrompt[] =
    "Enter name of tab delimited file to be read or RETURN to exit task "
    "TASNames():  \n\n";

TEST_F(ReaderTest, InputFileDialogueAsksUntilAFileOpens) {
  // The dialogue takes at most 63 characters, so the path of the test folder has to be short
  // enough for this name to fit.
  const std::string path = FileWith("B1\t50\n");
  const std::string missing = PathOf("missing.txt");
  // lenFileName has room for the terminating NUL, so this name is one character over the limit.
  const std::string tooLong(lenFileName, 'f');
  const std::string cannotOpen =
      "\a******  WARNING - File \"" + missing +
      "\" cannot be opened for input. \n"
      "******            It may not exist or may already be open.\n\n";
  const std::string nameTooLong =
      "\a******  WARNING - file names may have at most 63 characters.\n\n";
  const struct {
    const char* what;
    // The complete console input of a case. After the name that is too long, the second line break
    // is an empty answer, which leaves the dialogue.
    std::string typed;
    bool opened;
    std::string console;
  } cases[] = {
      {"RETURN exits", "\n", false, kFilePrompt},
      {"end of console input exits", "", false, kFilePrompt},
      {"a missing file is asked again", missing + "\n" + path + "\n", true,
       kFilePrompt + cannotOpen + kFilePrompt},
      {"a name longer than 63 characters is asked again", tooLong + "\n\n",
       false, kFilePrompt + nameTooLong + kFilePrompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PELORAN p;
    // Must exist before the dialogue starts, since it supplies the typed answers.
    ConsoleScript script(c.typed);
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.AskForInputFile("TASNames()"), c.opened);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
    EXPECT_EQ(p.inputDefined, c.opened);
    // The conditional yields a std::string, so the characters are compared and not addresses.
    // Failed attempts must leave no name behind.
    EXPECT_EQ(p.inputFileName.name, c.opened ? path : "");
  }
}

// Without a task name the prompt keeps the space after "task:" and simply leaves out the name.
TEST(InputFileDialogueTest, PromptWithoutTaskName) {
  PELORAN p;
  ConsoleScript script("\n");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(p.AskForInputFile(""));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Enter name of tab delimited file to be read or RETURN to exit "
            "task:  \n\n");
}

}  // namespace
