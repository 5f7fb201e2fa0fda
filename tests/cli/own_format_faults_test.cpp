// The files of the program's own format that people really have, through
// the real program: UTF-16 from a spreadsheet's "Unicode text", values
// above 100 wt %, a spreadsheet's summary rows, lines of a name alone, a
// carriage return without a line feed, input that never ends a line,
// misspelt column labels and files that give no analysis.  Each fixture is
// also named with --jobs 1 and with --jobs 4 on small parts of the file,
// which must give the same tables, reports and status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// A run that has not ended in this time hangs: it is killed and fails.
constexpr auto kHangLimit = std::chrono::seconds(30);

// More NUL bytes than the longest line the reader reads (1 MiB).
constexpr std::size_t kNulFileBytes = std::size_t{4} << 20;

std::string CommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += " " + arg;
  return line;
}

// Latin-1 text in UTF-8.
std::string Latin1AsUtf8(const std::string& latin1) {
  std::string utf8;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | byte >> 6);
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// The UTF-16 form of UTF-8 text (code points below U+10000), with or
// without its byte-order mark.
std::string Utf16(const std::string& utf8, bool littleEndian, bool mark) {
  std::u16string units = mark ? u"\uFEFF" : u"";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
    char16_t unit = length == 1   ? byte
                    : length == 2 ? byte & 0x1F
                                  : byte & 0x0F;
    for (int k = 1; k < length; ++k) {
      unit = static_cast<char16_t>(unit << 6 | (utf8[i + k] & 0x3F));
    }
    units += unit;
    i += length;
  }
  std::string bytes;
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

class OwnFormatFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    signal(SIGPIPE, SIG_IGN);  // a pipe whose reader has ended
  }

  fs::path Path(const std::string& name) const { return folder_.PathOf(name); }
  void Write(const std::string& name, const std::string& text) const {
    WriteFile(Path(name), text);
  }
  ProgramRun Run(const std::vector<std::string>& args,
                 const std::string& input = "") const {
    return RunProgram(kProgram, folder_.path(), args, input);
  }

  // Names file with --jobs 1 and with --jobs 4 on parts of a few dozen
  // bytes, the H table to standard output, and expects the same of both;
  // returns the run on one thread.
  ProgramRun NameOnEveryJobCount(const std::string& file,
                                 std::vector<std::string> options = {}) const {
    std::vector<std::string> args = {"name", "-o", "-"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> one = args, four = args;
    one.insert(one.end(), {"--jobs", "1", file});
    four.insert(four.end(), {"--jobs", "4", "--block-size", "40", file});
    const ProgramRun single = Run(one);
    const ProgramRun shared = Run(four);
    EXPECT_EQ(shared.status, single.status) << CommandLine(four);
    EXPECT_EQ(shared.err, single.err) << CommandLine(four);
    EXPECT_EQ(shared.out, single.out) << CommandLine(four);
    return single;
  }

  // Runs the program with standard input from inFd, killing it once it has
  // run kHangLimit; status -1 for a run that had to be killed.
  int RunGuarded(const std::vector<std::string>& args, int inFd,
                 std::string& err) const {
    StreamFile out, errors;
    const pid_t pid = StartProgram(kProgram, folder_.path(), args,
                                   {inFd, out.fd(), errors.fd()});
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        err = errors.Text();
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    err = errors.Text();
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }

  TempFolder folder_;
};

// The UTF-32 form of UTF-8 text, with or without its byte-order mark
// (code points below U+10000, one UTF-16 unit each).
std::string Utf32(const std::string& utf8, bool littleEndian, bool mark) {
  std::string bytes;
  const std::string be16 = Utf16(utf8, false, mark);
  for (std::size_t i = 0; i + 1 < be16.size(); i += 2) {
    const std::string unit = {'\0', '\0', be16[i], be16[i + 1]};
    bytes += littleEndian ? std::string(unit.rbegin(), unit.rend()) : unit;
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// UTF-16 and UTF-32.

TEST_F(OwnFormatFaultsTest, Utf16AndUtf32AreReadAsTheirUtf8Twins) {
  // The spreadsheet's mark of UTF-8 is left out, and its Latin-1 letters
  // made UTF-8: its twin is UTF-8 throughout.
  std::string csv =
      ReadFile(fs::path(kSourceDir) / "tests/import/fixtures/spreadsheet.csv");
  if (csv.rfind("\xEF\xBB\xBF", 0) == 0) csv.erase(0, 3);
  csv = Latin1AsUtf8(csv);
  const std::string own = ReadFile(fs::path(kSourceDir) / "examples/lavas.txt");
  const struct {
    const char* suffix;
    bool littleEndian;
    bool mark;
    const char* encoding;
    bool wide;  // UTF-32
  } kForms[] = {
      {"le", true, true, "UTF-16 LE", false},
      {"be", false, true, "UTF-16 BE", false},
      {"le-nomark", true, false, "UTF-16 LE", false},
      {"be-nomark", false, false, "UTF-16 BE", false},
      {"32le", true, true, "UTF-32 LE", true},
      {"32be", false, true, "UTF-32 BE", true},
      {"32le-nomark", true, false, "UTF-32 LE", true},
      {"32be-nomark", false, false, "UTF-32 BE", true},
  };
  for (const auto& [stem, text] :
       {std::pair<std::string, std::string>{"lavas", own},
        {"spreadsheet", csv}}) {
    const std::string twin = stem + ".utf8";
    Write(twin, text);
    const ProgramRun expected = Run({"name", "-q", "-o", "-", twin});
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_NE(expected.out.find('\n'), expected.out.size() - 1) << stem;
    for (const auto& form : kForms) {
      const std::string file = stem + "-" + form.suffix + ".txt";
      Write(file, form.wide ? Utf32(text, form.littleEndian, form.mark)
                            : Utf16(text, form.littleEndian, form.mark));
      SCOPED_TRACE(file);
      const ProgramRun named = NameOnEveryJobCount(file, {"-q"});
      EXPECT_EQ(named.status, 0) << named.err;
      EXPECT_EQ(named.out, expected.out);
      const ProgramRun check = Run({"check", file});
      EXPECT_EQ(check.out.substr(0, check.out.find('\n') + 1),
                file + ": read as " + form.encoding + "\n");
    }
    // Standard input too.
    const ProgramRun piped =
        Run({"name", "-q", "-o", "-", "-"}, Utf16(text, false, true));
    EXPECT_EQ(piped.out, expected.out) << stem;
  }
  // A file read as its bytes says nothing of its encoding.
  const ProgramRun plain = Run({"check", "lavas.utf8"});
  EXPECT_EQ(plain.out.find("read as"), std::string::npos) << plain.out;
}

TEST_F(OwnFormatFaultsTest, AByteOrderMarkThatIsNotTheTextsIsSaid) {
  // A mark that a program put before text it did not convert: the text
  // would be read as another script, or as NUL bytes.
  const std::string own = ReadFile(fs::path(kSourceDir) / "examples/lavas.txt");
  const struct {
    const char* file;
    std::string bytes;
    const char* reason;
  } kCases[] = {
      {"utf8-marked-16.txt", "\xFF\xFE" + own,
       "the byte-order mark at its start says UTF-16 LE, but the text after "
       "it is not UTF-16 LE (it holds no NUL byte, as UTF-8 text does)"},
      {"utf8-marked-16be.txt", "\xFE\xFF" + own,
       "says UTF-16 BE, but the text after it is not UTF-16 BE"},
      {"16le-marked-8.txt", "\xEF\xBB\xBF" + Utf16(own, true, false),
       "the byte-order mark at its start says UTF-8, but the text after it "
       "is UTF-16 LE"},
      {"16be-marked-16le.txt", "\xFF\xFE" + Utf16(own, false, false),
       "says UTF-16 LE, but the text after it is UTF-16 BE"},
  };
  for (const auto& c : kCases) {
    Write(c.file, c.bytes);
    for (const char* command : {"check", "name"}) {
      const ProgramRun run = Run({command, c.file});
      EXPECT_EQ(run.status, 2) << command << " " << c.file;
      EXPECT_NE(run.err.find(std::string(c.file) + ": cannot be read: "),
                std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
  }
  EXPECT_FALSE(fs::exists(Path("utf8-marked-16_H.txt")));
}

// ---------------------------------------------------------------------------
// Values above 100 wt %.

TEST_F(OwnFormatFaultsTest, AValueAbove100PercentIsADataErrorAtItsCell) {
  // An ignored column may hold any number; 100 itself is a value.  The
  // last line ends in CR LF, so its last cell is read cell by cell.
  Write("over.txt",
        "Name\tSiO2\tAl2O3\tNa2O\tLab no.\n"
        "ok\t50\t15\t3\t5000\n"
        "over\t1000\t15\t3\t1\n"
        "edge\t100\t0\t0\t2\n"
        "just\t50\t100.01\t3\t3\n"
        "long\t50\t15\t3.00000000000\t4\n"
        "crlf\t50\t15\t300\r\n");
  const std::string ignored =
      "over.txt:1:5: warning: \"Lab no.\" is no label of the program's own "
      "format: column 5 is ignored\n";
  const ProgramRun stop = NameOnEveryJobCount("over.txt");
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(
      stop.err.substr(0, stop.err.find("over.txt: 1 analysis")),
      ignored + "over.txt:3:2: \"1000\" is above 100 wt % (column SiO2)\n");
  const ProgramRun skip =
      NameOnEveryJobCount("over.txt", {"--on-error", "skip"});
  EXPECT_EQ(skip.status, 1);
  EXPECT_EQ(skip.err.substr(0, skip.err.find("over.txt: flags")),
            ignored +
                "over.txt:3:2: \"1000\" is above 100 wt % (column SiO2)\n"
                "over.txt:5:3: \"100.01\" is above 100 wt % (column Al2O3)\n"
                "over.txt:7:4: \"300\" is above 100 wt % (column Na2O)\n"
                "over.txt: 3 analyses named; 3 lines refused\n");
  // No absurd number reaches the norm.
  EXPECT_EQ(skip.out.find("over ="), std::string::npos);
  EXPECT_NE(skip.out.find("\nedge = "), std::string::npos);
}

TEST_F(OwnFormatFaultsTest, IronThatASplitWouldPutAbove100PercentIsADataError) {
  // Each value is within 100 wt %, but the iron of FeO 95 and Fe2O3 95 is
  // 180 wt % as FeO, and FeO 95 all ferric is 105.6 wt % Fe2O3: no rule
  // may make such an oxide.  The error is the analysis's, at its first iron
  // column; the lines after it are read on.
  Write("iron.txt",
        "Name\tSiO2\tFeO\tFe2O3\tMgO\n"
        "pair\t1\t95\t95\t1\n"
        "basalt\t50\t10\t2\t7\n"
        "ferrous\t1\t95\t\t1\n"
        "basalt 2\t50\t10\t2\t7\n");
  Write("iron.csv",
        "SAMPLE,SIO2,FEOT,MGO\n"
        "basalt,50,11,7\n"
        "ferrous,1,95,1\n");
  const std::string pair =
      "iron.txt:2:3: the iron gives 168.65 wt % FeO when split by the rule: "
      "above 100 wt % (column FeO)\n";
  const std::string ferrous =
      "iron.txt:4:3: the iron gives 105.58 wt % Fe2O3 when split by the "
      "rule: above 100 wt % (column FeO)\n";
  // As given, and split where only FeO is given, every value stays within
  // 100 wt %.
  ProgramRun run = NameOnEveryJobCount("iron.txt", {"-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  run = NameOnEveryJobCount("iron.txt", {"--adjust-all-iron"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find("iron.txt: 0 analyses")), pair);
  run = NameOnEveryJobCount(
      "iron.txt",
      {"--adjust-all-iron", "--iron", "fe3-fraction=1", "--on-error", "skip"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find("iron.txt: iron:")),
            "iron.txt:2:3: the iron gives 200.58 wt % Fe2O3 when split by "
            "the rule: above 100 wt % (column FeO)\n" +
                ferrous + "iron.txt: 2 analyses named; 2 lines refused\n");
  EXPECT_EQ(run.out.find("pair ="), std::string::npos);
  EXPECT_NE(run.out.find("\nbasalt 2 = "), std::string::npos);
  const ProgramRun check =
      Run({"check", "--adjust-all-iron", "--on-error", "skip", "iron.txt"});
  EXPECT_NE(check.out.find("iron.txt: 4 lines read: 3 analyses would be "
                           "named; 1 line refused"),
            std::string::npos)
      << check.out;
  // The importer, its total iron column, and the file it writes.
  run = Run({"name", "-o", "-", "--iron", "fe3-fraction=1", "iron.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("iron.csv:3:3: the iron gives 105.58 wt % Fe2O3 "
                         "when split by the rule: above 100 wt % (column "
                         "FEOT)\n"),
            std::string::npos)
      << run.err;
  run = Run({"import", "-o", "imported.txt", "--iron", "fe3-fraction=1",
             "--on-error", "skip", "iron.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(Path("imported.txt")).find("ferrous"), std::string::npos);
  EXPECT_EQ(Run({"name", "-q", "-o", "-", "imported.txt"}).status, 0);
}

TEST_F(OwnFormatFaultsTest, ALastLineCutShortIsWarnedOf) {
  // A file still being written, or cut short: its last analysis may lack
  // the values of its last columns.  It is named, and warned of, by each
  // reader and command; a last line that has its line end, or every cell,
  // is not.
  const std::string warning =
      ":3: warning: the last line has no line end and fewer cells than the "
      "header: is the file complete?\n";
  for (const auto& [file, delimiter] :
       {std::pair<std::string, std::string>{"cut.txt", "\t"},
        {"cut.csv", ","}}) {
    const std::string text = "Name" + delimiter + "SiO2" + delimiter + "Al2O3" +
                             delimiter + "Na2O\na" + delimiter + "50" +
                             delimiter + "15" + delimiter + "3\nb" + delimiter +
                             "50" + delimiter + "15";
    Write(file, text);
    SCOPED_TRACE(file);
    const ProgramRun named = NameOnEveryJobCount(file);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err.substr(0, named.err.find('\n') + 1), file + warning);
    EXPECT_NE(named.out.find("\nb = "), std::string::npos);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", file},
          {"plot", "-o", file + ".svg", file},
          {"import", "-o", file + ".imported", file}}) {
      const ProgramRun run = Run(args);
      EXPECT_NE(run.err.find(file + warning), std::string::npos)
          << args[0] << ": " << run.err;
    }
    for (const std::string& whole : {text + "\n", text + delimiter + "3"}) {
      Write(file, whole);
      const ProgramRun run = NameOnEveryJobCount(file);
      EXPECT_EQ(run.err.find("line end"), std::string::npos) << run.err;
    }
  }
}

// ---------------------------------------------------------------------------
// Summary rows and lines of a name alone.

TEST_F(OwnFormatFaultsTest, SummaryRowsAreSkippedCountedAndListed) {
  Write("sums.txt",
        "Name\tSiO2\tAl2O3\tNa2O\n"
        "a\t50\t15\t3\n"
        "Total\t102\t31\t6\n"
        "b\t52\t16\t3\n"
        "Average\t51\t15.5\t3\n"
        " std. dev. \t1\t0.5\t0\n"
        "Total\t102\t31\t6\n"
        "MAX\n");
  const ProgramRun run = NameOnEveryJobCount("sums.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            "sums.txt: 2 analyses named; 5 summary rows skipped: Total, "
            "Average, std. dev., MAX\n");
  EXPECT_EQ(run.out.find("Total ="), std::string::npos);
  EXPECT_EQ(run.out.find("Average ="), std::string::npos);
  const ProgramRun check = Run({"check", "sums.txt"});
  EXPECT_NE(check.out.find("sums.txt: 7 lines read: 2 analyses would be "
                           "named; 5 summary rows skipped: Total, Average, "
                           "std. dev., MAX\n"),
            std::string::npos)
      << check.out;
}

TEST_F(OwnFormatFaultsTest, ANameWithoutAValueIsNeverNamed) {
  // A bare name and a name before empty cells are the same line; a line of
  // zeros is a line with no value above zero, as before.
  Write("names.txt",
        "Name\tSiO2\tAl2O3\tNa2O\n"
        "S1\n"
        "S2\t\t\t\n"
        "zeros\t0\t0.0\t\n"
        "a\t50\t15\t3\n"
        "S3");
  const ProgramRun run = NameOnEveryJobCount("names.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.substr(0, run.err.find("names.txt: flags")),
            "names.txt:2: warning: the line holds a name and no value "
            "(\"S1\"): it is not named\n"
            "names.txt:3: warning: the line holds a name and no value "
            "(\"S2\"): it is not named\n"
            "names.txt:6: warning: the line holds a name and no value "
            "(\"S3\"): it is not named\n"
            "names.txt: 1 analysis named; 1 line skipped (1 with no value "
            "above zero); 3 lines with a name and no value, not named\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
}

// ---------------------------------------------------------------------------
// A carriage return without a line feed.

TEST_F(OwnFormatFaultsTest, ALoneCarriageReturnIsRefusedWithItsLine) {
  // Whether a return ends a line (S2) or stands inside one (S5) cannot be
  // told: the line is refused to its line feed, and no analysis is put
  // together from the pieces.
  Write("cr.txt",
        "Name\tSiO2\tAl2O3\tNa2O\n"
        "S1\t50\t15\t3\n"
        "S2\t51\t15\t3\rS3\t52\t15\t3\n"
        "S4\t53\t15\t3\n"
        "S5\t51\r\t15\t3\n"
        "S6\n");
  const std::string error =
      "cr.txt:3:4: carriage return without a line feed after \"3\" (column "
      "Na2O)\n";
  const ProgramRun skip = NameOnEveryJobCount("cr.txt", {"--on-error", "skip"});
  EXPECT_EQ(skip.status, 1);
  EXPECT_EQ(skip.err.substr(0, skip.err.find("cr.txt: flags")),
            error +
                "cr.txt:5:2: carriage return without a line feed after "
                "\"51\" (column SiO2)\n"
                "cr.txt:6: warning: the line holds a name and no value "
                "(\"S6\"): it is not named\n"
                "cr.txt: 2 analyses named; 1 line with a name and no value, "
                "not named; 2 lines refused\n");
  for (const char* name : {"\nS1 = ", "\nS4 = "}) {
    EXPECT_NE(skip.out.find(name), std::string::npos) << name;
  }
  for (const char* name : {"S2 =", "S3 =", "S5 =", "\n = "}) {
    EXPECT_EQ(skip.out.find(name), std::string::npos) << name;
  }
  const ProgramRun stop = NameOnEveryJobCount("cr.txt");
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.err.substr(0, stop.err.find("cr.txt: 1 analysis")), error);
  const ProgramRun help = Run({"help", "name"});
  EXPECT_NE(help.out.find("carriage return"), std::string::npos) << help.out;
}

// ---------------------------------------------------------------------------
// Input that never ends a line.

// The own reader's report of a line past its bound.
std::string LineTooLong(const std::string& where, const std::string& column) {
  return where +
         ": the line is longer than 1 MiB: no table of analyses has such "
         "lines, and the rest of the file is not read (" +
         column + ")\n";
}

TEST_F(OwnFormatFaultsTest, AFileOfNulBytesEndsWithADataError) {
  Write("zeros.bin", std::string(kNulFileBytes, '\0'));
  // A good line, then a line that never ends, read on after a refused line.
  Write("tail.txt", "Name\tSiO2\tAl2O3\nS1\t50\t15\nS2\t1,5\t" +
                        std::string(kNulFileBytes, '\0'));
  // The program's own reader, and the reader the first line calls for.
  const std::vector<std::vector<std::string>> kCommands = {
      {"check", "zeros.bin"},
      {"name", "--force", "-o", "zeros.tsv", "zeros.bin"},
      {"plot", "--force", "-o", "zeros.svg", "zeros.bin"},
      {"import", "--force", "-o", "zeros.txt", "zeros.bin"},
      {"name", "--force", "--jobs", "4", "-o", "zeros.tsv", "zeros.bin"},
  };
  for (const bool own : {true, false}) {
    for (std::vector<std::string> args : kCommands) {
      if (own) args.insert(args.begin() + 1, {"--input-format", "peloran"});
      SCOPED_TRACE(CommandLine(args));
      const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
      std::string err;
      EXPECT_EQ(RunGuarded(args, none, err), 1);
      close(none);
      if (own) {
        EXPECT_EQ(err.substr(0, err.find('\n') + 1),
                  LineTooLong("zeros.bin:1:1", "header"));
      }
    }
  }
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::string err;
    EXPECT_EQ(
        RunGuarded({"name", "--on-error", "skip", "--force", "--jobs", jobs,
                    "--block-size", "40", "-o", "tail.tsv", "tail.txt"},
                   none, err),
        1);
    close(none);
    EXPECT_EQ(err.substr(0, err.find("tail.txt: 1 analysis")),
              "tail.txt:3:2: \"1,5\" is not a number (column SiO2)\n" +
                  LineTooLong("tail.txt:3:2", "column SiO2"));
  }
}

TEST_F(OwnFormatFaultsTest, APipeOfNulBytesEndsWithADataError) {
  for (const std::string& head : {std::string(), std::string("Name\tSiO2\n")}) {
    SCOPED_TRACE(head.empty() ? "no header" : "a header");
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    // The thread writes until the program has closed its end.
    std::thread feeder([writeEnd = pipeEnds[1], head] {
      const std::string zeros(1 << 16, '\0');
      bool open = write(writeEnd, head.data(), head.size()) >= 0;
      while (open) open = write(writeEnd, zeros.data(), zeros.size()) > 0;
      close(writeEnd);
    });
    std::string err;
    const int status = RunGuarded({"check", "--input-format", "peloran", "-"},
                                  pipeEnds[0], err);
    close(pipeEnds[0]);
    feeder.join();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, head.empty() ? LineTooLong("<stdin>:1:1", "header")
                                : LineTooLong("<stdin>:2:1", "specimen name"));
  }
}

// ---------------------------------------------------------------------------
// Column labels.

TEST_F(OwnFormatFaultsTest, IgnoredLabelsAreWarnedOfWithTheLikelyLabel) {
  // A label with a unit is the importer's, unless the own format is asked
  // for; letter case is no fault; a hint is given for a slip of one
  // character, and a zero for the letter O is said in the importer's
  // words.
  Write("labels.txt",
        "Name\tSiO2\tAL2O3\tNa20\tK2O (wt%)\tLab no.\n"
        "a\t50\t15\t3\t1\t17\n");
  const ProgramRun run =
      NameOnEveryJobCount("labels.txt", {"--input-format", "peloran"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.substr(0, run.err.find("labels.txt: 1 analysis")),
            "labels.txt:1:4: warning: \"Na20\" is no label the program "
            "reads: \"Na2O\" with a zero for the letter O? Column 4 is not "
            "used\n"
            "labels.txt:1:5: warning: \"K2O (wt%)\" is no label of the "
            "program's own format: column 5 is ignored\n"
            "labels.txt:1:6: warning: \"Lab no.\" is no label of the "
            "program's own format: column 6 is ignored\n");
  Write("zero.txt", "Name\tSiO2\tAl2O3\tNa20\tNotes\na\t50\t15\t3\t7\n");
  const ProgramRun check = Run({"check", "zero.txt"});
  EXPECT_EQ(check.err,
            "zero.txt:1:4: warning: \"Na20\" is no label the program reads: "
            "\"Na2O\" with a zero for the letter O? Column 4 is not used\n"
            "zero.txt:1:5: warning: \"Notes\" is no label of the program's "
            "own format: column 5 is ignored\n");
}

TEST_F(OwnFormatFaultsTest, AFileWithoutSiO2IsAUsageErrorAndWritesNothing) {
  Write("si02.txt",
        "Name\tSi02\tAl2O3\tNa2O\n"
        "a\t50\t15\t3\n");
  const std::string reports =
      "si02.txt:1:2: warning: \"Si02\" is no label the program reads: "
      "\"SiO2\" with a zero for the letter O? Column 2 is not used\n"
      "si02.txt:1: the header names no SiO2 column, so no rock can be named "
      "(its labels: \"Si02\", \"Al2O3\", \"Na2O\")\n";
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const ProgramRun name = Run({"name", "--jobs", jobs, "si02.txt"});
    EXPECT_EQ(name.status, 2);
    EXPECT_EQ(name.err, reports + "si02.txt: no table written\n");
    EXPECT_FALSE(fs::exists(Path("si02_H.txt")));
  }
  const ProgramRun check = Run({"check", "si02.txt"});
  EXPECT_EQ(check.status, 2);
  EXPECT_EQ(check.err, reports);
  const ProgramRun import = Run({"import", "-o", "out.txt", "si02.txt"});
  EXPECT_EQ(import.status, 2);
  EXPECT_FALSE(fs::exists(Path("out.txt")));
}

// ---------------------------------------------------------------------------
// Files that give no analysis.

TEST_F(OwnFormatFaultsTest, AFileWithoutAnalysesSaysWhyAndEndsWithStatus1) {
  Write("empty.txt", "");
  Write("header.txt", "Name\tSiO2\tAl2O3\n");
  Write("skipped.txt", "Name\tSiO2\tAl2O3\n\nzeros\t0\t0\nS1\n");
  Write("refused.txt", "Name\tSiO2\tAl2O3\nbad\t1,5\t3\n");
  Write("empty.csv", "Sample,SiO2,Al2O3\n");
  const struct {
    const char* file;
    const char* reason;
    std::vector<std::string> options;
  } kCases[] = {
      {"empty.txt", "the file is empty", {}},
      {"header.txt", "only a header line", {}},
      {"skipped.txt", "every line was skipped", {}},
      {"refused.txt",
       "every line was refused or skipped",
       {"--on-error", "skip"}},
      {"empty.csv", "only a header line", {}},
  };
  for (const auto& c : kCases) {
    const std::string line =
        std::string(c.file) + ": no analyses: " + c.reason + "\n";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"name", "--force", "-o", "out.tsv"},
          std::vector<std::string>{"check"},
          std::vector<std::string>{"plot", "--force", "-o", "out.svg"},
          std::vector<std::string>{"import", "--force", "-o", "out.txt"}}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(c.file);
      SCOPED_TRACE(CommandLine(args));
      const ProgramRun run = Run(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
    NameOnEveryJobCount(c.file, c.options);
  }
  // The horizontal table of a header alone still names its columns.
  Write("lavas.txt", ReadFile(fs::path(kSourceDir) / "examples/lavas.txt"));
  const ProgramRun lavas = Run({"name", "-q", "-o", "-", "lavas.txt"});
  const ProgramRun header = Run({"name", "-q", "-o", "-", "header.txt"});
  EXPECT_EQ(header.out, lavas.out.substr(0, lavas.out.find('\n') + 1));
  EXPECT_EQ(header.err, "header.txt: no analyses: only a header line\n");
}

}  // namespace
