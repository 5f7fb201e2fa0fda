// `peloran check` as a user runs it: the real program on files written into
// a folder of its own, its report on standard output compared as written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;

// A report of any size of file stays within this many lines.
constexpr long kMostSummaryLines = 40;

class CheckReportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  // Runs `peloran args...` in the folder.
  ProgramRun Run(const std::vector<std::string>& args,
                 const std::string& console = "") {
    return RunProgram(kProgram, folder_.path(), args, console);
  }
  void Write(const std::string& name, const std::string& text) {
    WriteFile(folder_.PathOf(name), text);
  }

  TempFolder folder_;
};

long LinesOf(const std::string& text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// count basalts in the program's own format, every third with FeO and
// Fe2O3, the others with FeO alone, which the default rule splits.
std::string Basalts(long count) {
  std::string file =
      "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n";
  for (long i = 0; i < count; ++i) {
    file += "B" + std::to_string(i) + "\t49.5\t2.7\t13.4\t" +
            (i % 3 == 0 ? "2.1" : "") + "\t9.8\t7.2\t11.4\t2.2\t0.5\n";
  }
  return file;
}

TEST_F(CheckReportTest, AReportOfALargeFileIsASummaryAndVerboseAddsEachLine) {
  constexpr long kAnalyses = 20000;
  Write("big.txt", Basalts(kAnalyses));
  const ProgramRun summary = Run({"check", "big.txt"});
  EXPECT_EQ(summary.status, 0) << summary.err;
  EXPECT_EQ(summary.err, "");
  EXPECT_LE(LinesOf(summary.out), kMostSummaryLines) << summary.out;
  EXPECT_EQ(summary.out,
            "big.txt: 9 columns recognised: SiO2 (column 2), TiO2 (column 3), "
            "Al2O3 (column 4), Fe2O3 (column 5), FeO (column 6), MgO (column "
            "7), CaO (column 8), Na2O (column 9), K2O (column 10)\n"
            "big.txt: 0 columns ignored\n"
            "big.txt: 20000 lines read: 20000 analyses would be named\n"
            "big.txt: iron: 6667 with FeO and Fe2O3 as given and 13333 split "
            "by le-maitre-volcanic\n"
            "big.txt: flags: 13333 total outside 97 to 103 % and 13333 iron "
            "split\n"
            "big.txt: iron FeO+Fe2O3, used as given: 6667 analyses, the first "
            "at lines 2, 5 and 8\n"
            "big.txt: iron FeO, split by le-maitre-volcanic: 13333 analyses, "
            "the first at lines 3, 4 and 6\n"
            "big.txt: root names: Basalt 20000\n");

  const ProgramRun verbose = Run({"check", "--verbose", "big.txt"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(LinesOf(verbose.out), LinesOf(summary.out) + kAnalyses);
  // Each line: the iron, the flags, then the classifications beside TAS.
  EXPECT_NE(verbose.out.find(
                "\nbig.txt:2: iron FeO+Fe2O3, used as given; qapf: gabbro; "
                "alumina: metaluminous (A/CNK 0.538, A/NK 3.213); frost: "
                "magnesian calcic metaluminous; k2o_series: calc-alkaline "
                "series\n"
                "big.txt:3: iron FeO, split by le-maitre-volcanic; flags: "
                "total iron-split; qapf: quartz gabbro; alumina: metaluminous "
                "(A/CNK 0.538, A/NK 3.214); frost: magnesian calcic "
                "metaluminous; k2o_series: calc-alkaline series\n"),
            std::string::npos);
  EXPECT_NE(verbose.out.find("\nbig.txt:20001: iron"), std::string::npos);

  // Quiet: one line for each file, the errors on standard error.
  Write("bad.txt", "Name\tSiO2\tTiO2\nA\t50\t1\nB\t5,1\t1\n");
  const ProgramRun quiet = Run({"check", "-q", "big.txt", "bad.txt"});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(
      quiet.out,
      "big.txt: 20000 analyses would be named\n"
      "bad.txt: 1 analysis would be named; reading stopped at an error\n");
  EXPECT_EQ(quiet.err, "bad.txt:3:2: \"5,1\" is not a number (column SiO2)\n");
}

TEST_F(CheckReportTest, IgnoredLabelsCellsNotReadAndControlCharactersAreShown) {
  // "Ti02" with a zero, "Na20" likewise, and a name and a label that would
  // retitle a terminal.
  Write("typo.txt",
        "Name\tSiO2\tTi02\tAl2O3\tNa20\tK2O\tLab\x1b]0;x\x07\n"
        "R\x1b]0;owned\x07\t70\t0.3\t14\t4\t4\t\n");
  const ProgramRun typo = Run({"check", "typo.txt"});
  EXPECT_EQ(typo.status, 0) << typo.err;
  EXPECT_EQ(typo.out,
            "typo.txt: 3 columns recognised: SiO2 (column 2), Al2O3 (column "
            "4), K2O (column 6)\n"
            "typo.txt: 3 columns ignored: \"Ti02\" (column 3, did you mean "
            "TiO2?), \"Na20\" (column 5, did you mean Na2O?), "
            "\"Lab\\x1b]0;x\\x07\" (column 7)\n"
            "typo.txt: 1 line read: 1 analysis would be named\n"
            "typo.txt: flags: 1 total outside 97 to 103 %\n"
            "typo.txt: iron none: 1 analysis, at line 2\n"
            "typo.txt: root names: Rhyolite 1\n");
  // Hints only where a label is one slip from a field's: never for the
  // short labels of trace elements, one letter from S or F.  (Sr and LOI
  // make it a file for the importer.)
  Write("labels.txt",
        "Name\tSiO2\tSr\tY\tMnO2\tTiO\tLOI\tP205\n"
        "R\t70\t1\t1\t0.1\t0.3\t1\t0.1\n");
  // Y is read as a trace element, with Sr, and gets no hint either.
  const std::string labels = Run({"check", "labels.txt"}).out;
  EXPECT_NE(labels.find("labels.txt: 3 columns not used: \"MnO2\" (column "
                        "5, did you mean MnO?),\n"
                        "labels.txt:   \"TiO\" (column 6, did you mean "
                        "TiO2?), \"P205\" (column 8, did you mean P2O5?)\n"),
            std::string::npos);
  EXPECT_NE(labels.find("labels.txt: 2 trace columns read, in ppm: \"Sr\" as "
                        "Sr (column 3), \"Y\" as Y (column 4)\n"),
            std::string::npos);
  // A line break in a file name stays on its report line.
  Write("two\nlines.txt", "Name\tSiO2\tK2O\nR\t70\t4\n");
  EXPECT_EQ(Run({"check", "-q", "two\nlines.txt"}).out,
            "two\\nlines.txt: 1 analysis would be named\n");

  // A line without a header whose cells run on past the 29 value columns.
  std::string wide = "W\t50\t1\t15\t2\t8\t0.2\t8\t10\t3\t1\t0.3";
  for (int i = 0; i < 18; ++i) wide += "\t";
  for (int i = 0; i < 9974; ++i) wide += "\tnote";
  Write("wide.txt", wide + "\nV\t50\t1\t15\t2\t8\t0.2\t8\t10\t3\t1\t0.3\n");
  const ProgramRun surplus = Run({"check", "wide.txt"});
  EXPECT_EQ(surplus.status, 0) << surplus.err;
  EXPECT_NE(surplus.out.find("wide.txt: 9974 cells beyond the 29 value "
                             "columns are not read (on 1 line, line 1)\n"),
            std::string::npos)
      << surplus.out;
  // The commands that write warn of them, on one thread or on parts of the
  // file on several.
  const std::string narrow = "V\t50\t1\t15\t2\t8\t0.2\t8\t10\t3\t1\t0.3\n";
  Write("wide3.txt", narrow + wide + "\n" + narrow + wide + "\n");
  const std::string unread =
      "wide3.txt: warning: 19948 cells beyond the 29 value columns are not "
      "read (on 2 lines, from line 2)\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"name", "-o", "-", "wide3.txt"},
        {"name", "-o", "-", "--jobs", "4", "--block-size", "40", "wide3.txt"},
        {"plot", "-o", "wide3.svg", "--force", "wide3.txt"},
        {"import", "-o", "-", "wide3.txt"}}) {
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), unread)
        << args[0] << " " << run.err;
  }

  // A database export: labels with units, hints and the forms of values.
  Write("export.csv",
        "SAMPLE,SIO2(WT%),TI02(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%),"
        "NA2O(WT%),K2O(WT%)\n"
        "A,50,1.5e0,15,10,bdl,10,3,1\n");
  const ProgramRun exported = Run({"check", "export.csv"});
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("export.csv: 1 column not used: \"TI02(WT%)\" "
                              "(column 3, did you mean TiO2?)\n"),
            std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("export.csv: values taken as 0: 1 below "
                              "detection (\"MGO(WT%)\")\n"),
            std::string::npos)
      << exported.out;
}

TEST_F(CheckReportTest,
       AReportThatCannotBeWrittenEndsWithStatusTwoAndItsReason) {
  Write("rocks.txt", Basalts(3));
  const std::string message = "peloran check: cannot write the report: ";
  {
    // A disk that fills up: a file may take a few bytes only.  The
    // message goes to a pipe, which the limit does not bound.
    StreamFile in, out;
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    ChildStreams streams{in.fd(), out.fd(), errors[1]};
    streams.fileSizeLimit = 16;
    const int status = WaitFor(StartProgram(kProgram, folder_.path(),
                                            {"check", "rocks.txt"}, streams));
    close(errors[1]);
    char text[256];
    const ssize_t length = read(errors[0], text, sizeof text);
    close(errors[0]);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(std::string(text, std::max<ssize_t>(length, 0)),
              message + "File too large\n");
  }
  {
    // A reader that has gone, with the broken pipe reported, not signalled.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    StreamFile in, err;
    ChildStreams streams{in.fd(), ends[1], err.fd()};
    streams.brokenPipeIgnored = true;
    const int status = WaitFor(StartProgram(
        kProgram, folder_.path(), {"check", "-q", "rocks.txt"}, streams));
    close(ends[1]);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.Text(), message + "Broken pipe\n");
  }
  // The full device as standard output, only written into.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full on this system";
  StreamFile in, err;
  const int status = WaitFor(StartProgram(kProgram, folder_.path(),
                                          {"check", "rocks.txt", "rocks.txt"},
                                          {in.fd(), full, err.fd()}));
  close(full);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err.Text(), message + "No space left on device\n");
}

TEST_F(CheckReportTest, EveryFlagIsExplainedAndEveryReaderPointsToIt) {
  const ProgramRun flags = Run({"help", "flags"});
  EXPECT_EQ(flags.status, 0);
  for (const char* entry :
       {"\n  hydrous          H2O+ above 2 % or CO2 above 0.5 %",
        "\n  total            the analysed total before recalculation",
        "\n  iron-split       the analysis gives total iron only",
        "\n  below-detection  a field is given only as below detection"}) {
    EXPECT_NE(flags.out.find(entry), std::string::npos) << entry;
  }
  // The rule of the total: neither with nor without the volatiles given.
  EXPECT_NE(flags.out.find("97 to 103 % both for the oxides alone"),
            std::string::npos);
  EXPECT_NE(flags.out.find("for the oxides with the volatiles\n"),
            std::string::npos);
  for (const char* command : {"name", "check", "import", "plot"}) {
    const ProgramRun help = Run({"help", command});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find("explained by 'peloran help flags'"),
              std::string::npos)
        << command;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << command;
  }
}

}  // namespace
