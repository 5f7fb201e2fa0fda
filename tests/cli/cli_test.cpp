// The command line as a user drives it: the real program with arguments, in
// a fresh folder, its tables compared byte for byte with those of the
// menu's batch task fed by a scripted console on the same files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/analysis_mix.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// Compares two texts without printing them whole: tables are large.
::testing::AssertionResult SameText(const std::string& got,
                                    const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) {
    ++at;
  }
  return ::testing::AssertionFailure()
         << "the texts part at byte " << at << " of " << expected.size()
         << " expected (" << got.size() << " got): \"" << got.substr(at, 40)
         << "\" against \"" << expected.substr(at, 40) << "\"";
}

// The console answers of the batch task: the recalculation (and CO2)
// answers, the file, the tables, RETURN to take each proposed name, then
// RETURN to leave the task and the program.
std::string BatchScript(const std::string& options, const std::string& file,
                        const std::string& tables) {
  std::string script = "1\n" + options + file + "\n" + tables + "\n";
  script += std::string(tables.size(), '\n');
  return script + "\n\n";
}

// The menu's answers and the command line's options for one choice of
// recalculation and CO2.
struct OptionSet {
  const char* menuAnswers;
  std::vector<std::string> args;
};
const OptionSet kOptionSets[] = {
    {"1\n", {"-r", "anhydrous"}},
    {"2\n1\n", {"-r", "hydrous", "--co2", "na-carbonate"}},
    {"2\n2\n", {"-r", "hydrous"}},
    {"2\n3\n", {"-r", "hydrous", "--co2", "other"}},
    {"3\n", {"-r", "none"}},
};

// Every file of a folder with its contents.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : "(folder)";
  }
  return files;
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.made());
    fs::create_directory(menu_);
    fs::create_directory(cli_);
  }

  // Puts the file into both folders.
  void Place(const std::string& name, const std::string& text) {
    WriteFile(menu_ / name, text);
    WriteFile(cli_ / name, text);
  }

  // The menu's tables of file in the menu folder.
  ProgramRun MenuBatch(const std::string& answers, const std::string& file,
                       const std::string& tables) {
    return RunProgram(kProgram, menu_, {}, BatchScript(answers, file, tables));
  }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path folder_{temp_.path()};
  const fs::path menu_ = folder_ / "menu";
  const fs::path cli_ = folder_ / "cli";
};

std::string RegressionFile() {
  return ReadFile(fs::path(kSourceDir) / "examples" / "TestTAS");
}

// The file without its lines that hold a name and no cell after it, which
// the menu names as all-zero analyses and the command line does not name.
std::string WithoutNameOnlyLines(const std::string& file) {
  std::istringstream lines(file);
  std::string kept, line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.find('\t') == std::string::npos) continue;
    kept += line + '\n';
  }
  return kept;
}

// ---------------------------------------------------------------------------
// The tables against the menu's.

TEST_F(CommandLineTest, TablesMatchTheMenuForEveryOptionSet) {
  Place("TestTAS", RegressionFile());
  WriteFile(menu_ / "TestTAS", WithoutNameOnlyLines(RegressionFile()));
  Place("mix.txt", AnalysisFileText(2000));
  for (const char* file : {"TestTAS", "mix.txt"}) {
    for (const OptionSet& set : kOptionSets) {
      SCOPED_TRACE(std::string(file) + " with " + set.menuAnswers);
      ASSERT_EQ(MenuBatch(set.menuAnswers, file, "SVH").status, 1);
      // The iron as given, as the menu takes it.
      std::vector<std::string> args = {"name", "-q",     "--force", "-t",
                                       "SVH",  "--iron", "measured"};
      args.insert(args.end(), set.args.begin(), set.args.end());
      args.push_back(file);
      const ProgramRun run = RunProgram(kProgram, cli_, args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      const std::string stem =
          file == std::string("TestTAS") ? "TestTAS" : "mix";
      const std::string ext = file == std::string("TestTAS") ? "" : ".txt";
      for (const char* type : {"_S", "_V", "_H"}) {
        const std::string table = stem + type + ext;
        EXPECT_TRUE(SameText(ReadFile(cli_ / table), ReadFile(menu_ / table)))
            << table;
      }
    }
  }
}

TEST_F(CommandLineTest, StandardInputToStandardOutputInAPipeline) {
  Place("mix.txt", AnalysisFileText(3000));
  ASSERT_EQ(MenuBatch("1\n", "mix.txt", "H").status, 1);
  const ProgramRun run =
      RunProgram(kProgram, cli_, {"name", "-q", "-o", "-", "-"},
                 ReadFile(cli_ / "mix.txt"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(SameText(run.out, ReadFile(menu_ / "mix_H.txt")));
  // A pipeline of shell commands, with -- before the names.
  const ProgramRun shell = RunProgram(
      kProgram, cli_, {"name", "-q", "-t", "v", "-o", "-", "--", "-"},
      ReadFile(cli_ / "mix.txt"));
  ASSERT_EQ(MenuBatch("1\n", "mix.txt", "V").status, 1);
  EXPECT_TRUE(SameText(shell.out, ReadFile(menu_ / "mix_V.txt")));
  const ProgramRun check =
      RunProgram(kProgram, cli_, {"check", "-"}, ReadFile(cli_ / "mix.txt"));
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_NE(check.out.find("<stdin>: 3000 lines read: 3000 analyses would "
                           "be named\n"),
            std::string::npos)
      << check.out;
}

TEST_F(CommandLineTest, AReaderThatClosesEarlyEndsTheRunQuietly) {
  WriteFile(cli_ / "mix.txt", AnalysisFileText(50000));
  // Also when the program is started with the signal ignored, as some
  // shells and job runners start their commands.
  for (const bool brokenPipeIgnored : {false, true}) {
    SCOPED_TRACE(brokenPipeIgnored);
    int toReader[2];
    ASSERT_EQ(pipe2(toReader, O_CLOEXEC), 0);
    StreamFile err;
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ChildStreams streams = {devNull, toReader[1], err.fd()};
    streams.brokenPipeIgnored = brokenPipeIgnored;
    const pid_t pid = StartProgram(
        kProgram, cli_, {"name", "-t", "V", "-o", "-", "mix.txt"}, streams);
    close(toReader[1]);
    close(devNull);
    char head[1000];
    ASSERT_GT(read(toReader[0], head, sizeof head), 0);
    close(toReader[0]);
    EXPECT_EQ(WaitFor(pid), 128 + SIGPIPE);
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(FolderContents(cli_).size(), 1u);
  }
}

// ---------------------------------------------------------------------------
// Usage errors.

TEST_F(CommandLineTest, UsageErrorsWriteNothingAndEndWithStatus2) {
  const std::string lavas =
      ReadFile(fs::path(kSourceDir) / "examples" / "lavas.txt");
  WriteFile(cli_ / "lavas.txt", lavas);
  WriteFile(cli_ / "more.txt", lavas);
  WriteFile(cli_ / "lavas_S.txt", "an older table\n");
  fs::create_symlink("lavas.txt", cli_ / "link.txt");
  // The last line of a usage error: where the command's options are.
  const auto help = [](const std::string& command) {
    return "\nRun 'peloran help " + command + "' for the options of " +
           command + ".\n";
  };
  const struct {
    std::vector<std::string> args;
    std::string message;
  } kCases[] = {
      {{"name", "--colour", "lavas.txt"},
       "peloran name: unknown option \"--colour\"" + help("name")},
      {{"name", "-r", "wet", "lavas.txt"},
       "peloran: --recalc: wet not in {anhydrous,hydrous,none}" + help("name")},
      {{"name", "--co2", "1", "lavas.txt"},
       "peloran: --co2: 1 not in {na-carbonate,carbonates,other}" +
           help("name")},
      {{"name", "-t", "SX", "lavas.txt"},
       "peloran: --tables: only S, V and H name tables" + help("name")},
      {{"name", "-t", "HH", "lavas.txt"},
       "peloran: --tables: the table H is asked for twice" + help("name")},
      {{"name", "--columns", "11", "lavas.txt"},
       "peloran: --columns: Value 11 not in range 1 to 10" + help("name")},
      {{"name", "--format", "xls", "lavas.txt"},
       "peloran: --format: xls not in {tsv,csv}" + help("name")},
      {{"name"}, "peloran: FILE is required" + help("name")},
      {{"name", "-o", "x.txt", "lavas.txt", "more.txt"},
       "peloran name: -o names one table, but 2 input files are given: use "
       "--output-dir\n"},
      {{"name", "-o", "x.txt", "-t", "SH", "lavas.txt"},
       "peloran name: -o names one table, but -t asks for 2: use "
       "--output-dir\n"},
      {{"name", "-o", "./lavas.txt", "lavas.txt"},
       "peloran name: \"./lavas.txt\" is the input file \"lavas.txt\": an "
       "input file is never written\n"},
      {{"name", "--force", "-o", "link.txt", "lavas.txt"},
       "peloran name: \"link.txt\" is the input file \"lavas.txt\": an input "
       "file is never written\n"},
      {{"name", "-t", "SH", "lavas.txt"},
       "peloran name: \"lavas_S.txt\" exists: --force replaces it\n"},
      {{"name", "-o", "nowhere/x.txt", "lavas.txt"},
       "peloran name: the folder of \"nowhere/x.txt\" does not exist\n"},
      {{"name", "--output-dir", "more.txt", "lavas.txt"},
       "peloran name: \"more.txt\" is not a folder\n"},
      {{"name", "-"},
       "peloran name: standard input has no file name to name its tables "
       "after: give -o (- for standard output)\n"},
      {{"name", "-o", "a.txt", "--output-dir", ".", "lavas.txt"},
       "peloran: --output excludes --output-dir" + help("name")},
      {{"check", "--tables", "H", "lavas.txt"},
       "peloran check: unknown option \"--tables\"" + help("check")},
      {{"draw"},
       "peloran: there is no command \"draw\": the commands are name, check, "
       "import, plot and help\n"},
      {{"name", "--iron", "lemaitre", "lavas.txt"},
       "peloran: --iron: the iron rule must be measured, le-maitre-volcanic, "
       "le-maitre-plutonic, middlemost or fe3-fraction=X" +
           help("name")},
      {{"import", "--force", "-o", "lavas.txt", "lavas.txt"},
       "peloran import: \"lavas.txt\" is the input file \"lavas.txt\": an "
       "input file is never written\n"},
  };
  const auto before = FolderContents(cli_);
  for (const auto& c : kCases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const ProgramRun run = RunProgram(kProgram, cli_, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FolderContents(cli_), before);
  }
}

// Standard input opened on a file that the run writes, by standard output
// (`peloran name -o - - < rocks.txt >> rocks.txt`) or by name, is refused
// before anything is read, as the named input is: the run would read back
// what it writes until the disk is full.
TEST_F(CommandLineTest, StandardInputIsNeverAnOutput) {
  // Larger than one read of the input, so that the tables written meanwhile
  // are read back.
  const std::string rocks = AnalysisFileText(4000);
  const struct {
    std::vector<std::string> args;
    bool outputIsInput;  // standard output is opened on the input (>>)
    std::string message;
  } kCases[] = {
      {{"name", "-q", "-o", "-", "-"},
       true,
       "peloran name: standard output is the file of standard input: an "
       "input file is never written\n"},
      {{"name", "-q", "--plot", "-", "-o", "out.txt", "-"},
       true,
       "peloran name: standard output is the file of standard input: an "
       "input file is never written\n"},
      {{"import", "-q", "-o", "-", "-"},
       true,
       "peloran import: standard output is the file of standard input: an "
       "input file is never written\n"},
      {{"plot", "-q", "-o", "-", "-"},
       true,
       "peloran plot: standard output is the file of standard input: an "
       "input file is never written\n"},
      {{"name", "-q", "--force", "-o", "rocks.txt", "-"},
       false,
       "peloran name: \"rocks.txt\" is the file of standard input: an input "
       "file is never written\n"},
      {{"import", "-q", "--force", "-o", "./rocks.txt", "-"},
       false,
       "peloran import: \"./rocks.txt\" is the file of standard input: an "
       "input file is never written\n"},
  };
  for (const auto& c : kCases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const fs::path input = cli_ / "rocks.txt";
    WriteFile(input, rocks);
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    StreamFile out, err;
    const int appended = open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(in, 0);
    ASSERT_GE(appended, 0);
    // A bound on the file that a run reading itself back would grow.
    constexpr rlim_t kMostBytes = 64 << 20;
    const pid_t pid = StartProgram(
        kProgram, cli_, c.args,
        {in, c.outputIsInput ? appended : out.fd(), err.fd(), kMostBytes});
    const int status = WaitFor(pid);
    close(in);
    close(appended);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err.Text(), c.message);
    EXPECT_TRUE(ReadFile(input) == rocks) << "the input was written";
    EXPECT_EQ(FolderContents(cli_).size(), 1u);
  }
}

TEST_F(CommandLineTest, HelpAndVersion) {
  const ProgramRun help = RunProgram(kProgram, cli_, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  const ProgramRun name = RunProgram(kProgram, cli_, {"help", "name"});
  EXPECT_EQ(name.status, 0);
  EXPECT_NE(name.out.find("--on-error"), std::string::npos);
  EXPECT_EQ(RunProgram(kProgram, cli_, {"help", "frob"}).status, 2);
  const ProgramRun version = RunProgram(kProgram, cli_, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "peloran 1.0\n");
}

// ---------------------------------------------------------------------------
// Output names and replacing.

TEST_F(CommandLineTest, DefaultNamesGoBeforeTheExtensionOfTheFileName) {
  const std::string lavas =
      ReadFile(fs::path(kSourceDir) / "examples" / "lavas.txt");
  fs::create_directories(cli_ / "data.2024" / "run");
  WriteFile(cli_ / "data.2024" / "rocks.txt", lavas);
  WriteFile(cli_ / "data.2024" / "plain", lavas);
  WriteFile(cli_ / "data.2024" / "rocks.v2.txt", lavas);
  fs::create_directory(cli_ / "out");
  const ProgramRun run = RunProgram(kProgram, cli_ / "data.2024" / "run",
                                    {"name", "-q", "-t", "SH", "../rocks.txt",
                                     "../plain", "../rocks.v2.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : {"rocks_S.txt", "rocks_H.txt", "plain_S", "plain_H",
                           "rocks.v2_S.txt", "rocks.v2_H.txt"}) {
    EXPECT_TRUE(fs::exists(cli_ / "data.2024" / name)) << name;
  }
  // A tab-delimited table from a CSV input is no CSV file; the CSV form is,
  // with the extension of its kind.
  WriteFile(cli_ / "data.2024" / "export.CSV", lavas);
  const ProgramRun fromCsv = RunProgram(
      kProgram, cli_ / "data.2024", {"name", "-q", "-t", "SH", "export.CSV"});
  EXPECT_EQ(fromCsv.status, 0) << fromCsv.err;
  const ProgramRun asCsv =
      RunProgram(kProgram, cli_ / "data.2024",
                 {"name", "-q", "--format", "csv", "export.CSV"});
  EXPECT_EQ(asCsv.status, 0) << asCsv.err;
  for (const char* name : {"export_S.txt", "export_H.txt", "export_H.csv"}) {
    EXPECT_TRUE(fs::exists(cli_ / "data.2024" / name)) << name;
  }
  const ProgramRun toFolder = RunProgram(
      kProgram, cli_, {"name", "-q", "--output-dir", "out", "data.2024/plain"});
  EXPECT_EQ(toFolder.status, 0) << toFolder.err;
  EXPECT_EQ(ReadFile(cli_ / "out" / "plain_H"),
            ReadFile(cli_ / "data.2024" / "plain_H"));
}

TEST_F(CommandLineTest, ForceReplacesATableButNeverTheInput) {
  Place("lavas.txt", ReadFile(fs::path(kSourceDir) / "examples" / "lavas.txt"));
  ASSERT_EQ(MenuBatch("1\n", "lavas.txt", "H").status, 1);
  WriteFile(cli_ / "lavas_H.txt", "an older table\n");
  fs::create_hard_link(cli_ / "lavas.txt", cli_ / "same.txt");
  const ProgramRun refused = RunProgram(
      kProgram, cli_, {"name", "--force", "-o", "same.txt", "lavas.txt"});
  EXPECT_EQ(refused.status, 2);
  const ProgramRun run =
      RunProgram(kProgram, cli_,
                 {"name", "-q", "--force", "--iron", "measured", "lavas.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(cli_ / "lavas_H.txt"), ReadFile(menu_ / "lavas_H.txt"));
  EXPECT_EQ(ReadFile(cli_ / "lavas.txt"), ReadFile(menu_ / "lavas.txt"));
}

// ---------------------------------------------------------------------------
// Data errors.

// Five analyses with bad cells on lines 4 (Al2O3, the fourth column) and
// 6 (SiO2), and a line of a name alone.
std::string FileWithBadCells() {
  const std::string header = "Name\tSiO2\tTiO2\tAl2O3\tNa2O\tK2O\n";
  return header + "one\t50\t1\t15\t3\t1\n" + "two\t52\t1\t16\t3\t1\n" +
         "three\t55\t1\t1,5\t3\t1\n" + "four\t60\t1\t17\t4\t2\n" +
         "five\t-2\t1\t17\t4\t2\n" + "six\t70\t0.3\t14\t4\t4\n";
}

TEST_F(CommandLineTest, ADataErrorWithStopKeepsEveryAnalysisBeforeIt) {
  Place("bad.txt", FileWithBadCells());
  // The menu on the file cut before the bad line: what the tables must hold.
  const std::string file = FileWithBadCells();
  WriteFile(menu_ / "bad.txt", file.substr(0, file.find("three")));
  ASSERT_EQ(MenuBatch("1\n", "bad.txt", "SVH").status, 1);
  const ProgramRun run =
      RunProgram(kProgram, cli_, {"name", "-t", "SVH", "bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "bad.txt:4:4: \"1,5\" is not a number (column Al2O3)\n"
            "bad.txt: 2 analyses named\n"
            "bad.txt: flags: 2 total outside 97 to 103 %\n"
            "bad.txt: stopped at the data error: the tables hold the 2 "
            "analyses before it\n"
            "bad.txt: wrote bad_S.txt, bad_V.txt, bad_H.txt\n"
            "bad.txt: root names: Dacite 1, Rhyolite 1\n");
  for (const char* table : {"bad_S.txt", "bad_V.txt", "bad_H.txt"}) {
    EXPECT_TRUE(SameText(ReadFile(cli_ / table), ReadFile(menu_ / table)))
        << table;
  }
}

TEST_F(CommandLineTest, ADataErrorWithSkipRefusesOnlyItsLine) {
  Place("bad.txt", FileWithBadCells());
  std::string good = FileWithBadCells();
  for (const char* bad : {"three", "five"}) {
    const std::size_t at = good.find(bad);
    good.erase(at, good.find('\n', at) + 1 - at);
  }
  WriteFile(menu_ / "bad.txt", good);
  ASSERT_EQ(MenuBatch("1\n", "bad.txt", "SVH").status, 1);
  const ProgramRun run =
      RunProgram(kProgram, cli_,
                 {"name", "-q", "--on-error", "skip", "-t", "SVH", "bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "bad.txt:4:4: \"1,5\" is not a number (column Al2O3)\n"
            "bad.txt:6:2: \"-2\" is not a positive number (column SiO2)\n");
  for (const char* table : {"bad_S.txt", "bad_V.txt", "bad_H.txt"}) {
    EXPECT_TRUE(SameText(ReadFile(cli_ / table), ReadFile(menu_ / table)))
        << table;
  }
  const ProgramRun summary = RunProgram(
      kProgram, cli_, {"name", "--force", "--on-error", "skip", "bad.txt"});
  EXPECT_NE(summary.err.find("bad.txt: 4 analyses named; 2 lines refused\n"),
            std::string::npos)
      << summary.err;
}

TEST_F(CommandLineTest, AHeaderErrorEndsTheFileEvenWithSkip) {
  WriteFile(cli_ / "twice.txt", "Name\tSiO2\tsio2\none\t50\t1\n");
  for (const char* onError : {"stop", "skip"}) {
    SCOPED_TRACE(onError);
    const ProgramRun run = RunProgram(
        kProgram, cli_,
        {"name", "-q", "--force", "--on-error", onError, "twice.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "twice.txt:1:3: \"sio2\" names a column that an earlier header "
              "cell names (header)\n");
    EXPECT_EQ(ReadFile(cli_ / "twice_H.txt"), "");
  }
}

TEST_F(CommandLineTest, SkippedLinesAndNameOnlyLinesAreCountedAndWarned) {
  WriteFile(cli_ / "odd.txt",
            "Name\tSiO2\tAl2O3\tNa2O\n"
            "one\t50\t15\t3\n"
            "\n"
            "zeros\t0\t\t0.00\n"
            "a,48,15,3\n"
            "two\t51\t15\t3\n");
  const ProgramRun run = RunProgram(kProgram, cli_, {"name", "odd.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err.substr(0, run.err.find("odd.txt: wrote")),
            "odd.txt:5: warning: the line holds a name and no value "
            "(\"a,48,15,3\"): it is not named; are its "
            "columns separated by commas, not tabs?\n"
            "odd.txt: 2 analyses named; 2 lines skipped (1 empty, 1 with no "
            "value above zero); 1 line with a name and no value, not named\n"
            "odd.txt: flags: 2 total outside 97 to 103 %\n");
}

// ---------------------------------------------------------------------------
// check.

TEST_F(CommandLineTest, CheckListsColumnsLinesAndTheFirstError) {
  WriteFile(cli_ / "bad.txt", FileWithBadCells());
  const auto before = FolderContents(cli_);
  const ProgramRun run = RunProgram(kProgram, cli_, {"check", "bad.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "bad.txt:4:4: \"1,5\" is not a number (column Al2O3)\n");
  EXPECT_EQ(run.out,
            "bad.txt: 5 columns recognised: SiO2 (column 2), TiO2 (column 3), "
            "Al2O3 (column 4), Na2O (column 5), K2O (column 6)\n"
            "bad.txt: 0 columns ignored\n"
            "bad.txt: 3 lines read: 2 analyses would be named\n"
            "bad.txt: flags: 2 total outside 97 to 103 %\n"
            "bad.txt: iron none: 2 analyses, at lines 2 and 3\n"
            "bad.txt: first error: bad.txt:4:4: \"1,5\" is not a number "
            "(column Al2O3) (reading stopped there)\n"
            "bad.txt: root names: Dacite 1, Rhyolite 1\n");
  EXPECT_EQ(FolderContents(cli_), before);
  const ProgramRun regression =
      RunProgram(kProgram, cli_,
                 {"check", (fs::path(kSourceDir) / "examples" / "TestTAS")});
  EXPECT_EQ(regression.status, 0);
  EXPECT_NE(regression.out.find(": 1 column ignored: \"Lab no.\" (column 16)"),
            std::string::npos)
      << regression.out;
  EXPECT_EQ(RunProgram(kProgram, cli_, {"check", "missing.txt"}).status, 2);
}

// ---------------------------------------------------------------------------
// Comma-separated values.

TEST_F(CommandLineTest, CsvSplitsTheNameAndQuotesAsRfc4180Asks) {
  WriteFile(cli_ / "rocks.txt",
            "Name\tSiO2\tTiO2\tAl2O3\tNa2O\tK2O\n"
            "Etna, \"flank\"\t47\t1.7\t17\t3.5\t1.8\n");
  const ProgramRun csv =
      RunProgram(kProgram, cli_,
                 {"name", "-q", "--format", "csv", "-o", "-", "rocks.txt"});
  const ProgramRun tsv =
      RunProgram(kProgram, cli_, {"name", "-q", "-o", "-", "rocks.txt"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The values of the H table, comma-separated, ended as RFC 4180 ends
  // records.
  const std::string row = tsv.out.substr(tsv.out.find('\n') + 1);
  std::string values = row.substr(row.find('\t'));
  values.pop_back();
  for (char& c : values) c = c == '\t' ? ',' : c;
  EXPECT_EQ(row.substr(0, row.find('\t')),
            "Etna, \"flank\" = Dacite (O3) [medium-K]");
  const std::string header = csv.out.substr(0, csv.out.find("\r\n") + 2);
  EXPECT_EQ(csv.out.substr(header.size()),
            "\"Etna, \"\"flank\"\"\",Dacite,O3,medium-K" + values +
                // its total is 71 %; aluminium and titanium without iron
                // and magnesium plot near the Al corner of Jensen's plot
                ",total,volcanic,Calc-alkaline rhyolite,calc-alkaline" +
                // the norm's Q, or and ab only; no CaO, so A/CNK = A/NK
                ",alkali feldspar granite,peraluminous,2.204,2.204,"
                "magnesian alkalic peraluminous,calc-alkaline series\r\n");
  EXPECT_EQ(header.substr(0, 40), "specimen,root,field,qualifier,SiO2,TiO2,");
  EXPECT_NE(header.find(",S,Total,Ox.Eq,TAlk,Q,C,Z,or,"), std::string::npos);
  EXPECT_NE(header.find(",norm H2O+,norm H2O-,norm Other,Fsd,"),
            std::string::npos);
  EXPECT_NE(header.find(",norm Total,MgFe,SiUnd,flags,scheme,jensen,afm,qapf,"
                        "alumina,A/CNK,A/NK,frost,k2o_series\r\n"),
            std::string::npos);
}

TEST_F(CommandLineTest, CsvRowsLongerThanTheirFirstRoomAreWrittenWhole) {
  // A kept note of 50,000 characters with commas and quotes, between two
  // ordinary rows: its row outgrows the room every ordinary row fits in,
  // and is written whole, the rows after it unchanged, on one thread and
  // on four.  The same file with a short note is the yardstick.
  std::string note;
  for (int i = 0; i < 5000; ++i) note += "a,\"b\" cd";
  std::string quoted = "\"";
  for (const char c : note) quoted += c == '"' ? "\"\"" : std::string(1, c);
  quoted += '"';
  const auto file = [](const std::string& noteCell) {
    return "Sample,Note,SiO2,Na2O,K2O\nA,short,50,3,1\nB," + noteCell +
           ",60,4,2\nC,short,70,4,4\n";
  };
  WriteFile(cli_ / "long.csv", file(quoted));
  WriteFile(cli_ / "short.csv", file("short"));
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const auto csv = [&](const char* input) {
      const ProgramRun run =
          RunProgram(kProgram, cli_,
                     {"name", "-q", "--jobs", jobs, "--format", "csv",
                      "--keep-columns", "Note", "-o", "-", input});
      EXPECT_EQ(run.status, 0) << run.err;
      return run.out;
    };
    const std::string withShort = csv("short.csv");
    const std::string shortRow = withShort.substr(withShort.find("\r\nB,") + 2);
    const std::size_t noteAt = shortRow.find(",short,");
    ASSERT_NE(noteAt, std::string::npos);
    std::string expected = withShort;
    expected.replace(withShort.find("\r\nB,") + 2 + noteAt, 7,
                     "," + quoted + ",");
    EXPECT_EQ(csv("long.csv"), expected);
  }
}

}  // namespace
