// The command line's statuses and reports where files and arguments go
// wrong: a full disk under each command that writes, control characters
// in cells and file names, inputs that cannot be read under plot, options
// that a command does not take, and the names of the files it writes by
// default.  Each case runs the built program in a folder of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// The last line of a usage error of command: where its options are.
std::string OptionsOf(const std::string& command) {
  return "\nRun 'peloran help " + command + "' for the options of " + command +
         ".\n";
}

// The files of a folder, by name.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The number of times part occurs in text.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

class StatusesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.made());
    lavas_ = ReadFile(fs::path(kSourceDir) / "examples" / "lavas.txt");
    WriteFile(folder_ / "lavas.txt", lavas_);
  }
  ProgramRun Run(const std::vector<std::string>& args,
                 rlim_t fileSizeLimit = 0) {
    return RunProgram(kProgram, folder_, args, "", fileSizeLimit);
  }

  // The lavas of the examples, copies times over: tables, diagram and
  // imported file far beyond a few kilobytes.
  void WriteManyLavas(const std::string& name, int copies) {
    const std::size_t header = lavas_.find('\n') + 1;
    std::string text = lavas_.substr(0, header);
    for (int i = 0; i < copies; ++i) text += lavas_.substr(header);
    WriteFile(folder_ / name, text);
  }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path folder_{temp_.path()};
  std::string lavas_;
};

// ---------------------------------------------------------------------------
// A full disk.

// Each command that writes, with what it says when its output cannot be
// written: one reason, the right one, once.
struct FullDiskCase {
  std::vector<std::string> args;
  std::string report;
};

TEST_F(StatusesTest, AFullDiskIsReportedOnceWithItsReason) {
  WriteManyLavas("many.txt", 300);
  const auto before = NamesIn(folder_);
  // Far below the tables of 1,800 analyses; the limit makes a write fail
  // with "File too large", as a full disk makes it fail with its reason.
  constexpr rlim_t kDiskBytes = 4096;
  const FullDiskCase cases[] = {
      {{"name", "-t", "SVH", "many.txt"},
       "peloran: cannot write a table of many.txt: File too large\n"
       "many.txt: no table written\n"},
      {{"name", "-t", "SVH", "-j", "1", "many.txt"},
       "peloran: cannot write a table of many.txt: File too large\n"
       "many.txt: no table written\n"},
      {{"name", "--format", "csv", "many.txt"},
       "peloran: cannot write a table of many.txt: File too large\n"
       "many.txt: no table written\n"},
      {{"name", "--format", "csv", "-j", "1", "many.txt"},
       "peloran: cannot write a table of many.txt: File too large\n"
       "many.txt: no table written\n"},
      {{"plot", "-q", "-o", "many.svg", "many.txt"},
       "many.svg: cannot be written: File too large\n"},
      {{"import", "-q", "-o", "many_own.txt", "many.txt"},
       "many_own.txt: cannot be written: File too large\n"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1] + " " + c.args[2]);
    const ProgramRun run = Run(c.args, kDiskBytes);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(NamesIn(folder_), before);
  }
  const ProgramRun imported =
      Run({"import", "-o", "own.txt", "many.txt"}, kDiskBytes);
  EXPECT_EQ(imported.status, 2);
  EXPECT_EQ(Occurrences(imported.err, "cannot be written"), 1u);
  EXPECT_NE(imported.err.find("own.txt: cannot be written: File too large\n"
                              "peloran import: nothing written\n"),
            std::string::npos)
      << imported.err;
}

TEST_F(StatusesTest, TheFullDeviceIsWrittenIntoAndRefusesWithItsReason) {
  // A device is written straight into, so that the device of a full disk
  // shows each command's report of a write that fails.  The device is the
  // test folder's own twin of the full device, never the system's, where
  // the tests may make one (as root).
  const fs::path device = folder_ / "full";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "no device node can be made here: " << strerror(errno);
  }
  const FullDiskCase cases[] = {
      {{"name", "-q", "-o", "full", "lavas.txt"},
       "peloran: cannot write a table of lavas.txt: No space left on "
       "device\n"},
      {{"name", "-q", "--format", "csv", "-o", "full", "lavas.txt"},
       "peloran: cannot write a table of lavas.txt: No space left on "
       "device\n"},
      {{"plot", "-q", "-o", "full", "lavas.txt"},
       "full: cannot be written: No space left on device\n"},
      {{"import", "-q", "-o", "full", "lavas.txt"},
       "full: cannot be written: No space left on device\n"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[2]);
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.report);
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
  }
}

// ---------------------------------------------------------------------------
// Control characters in reports.

// True when text holds no control character but the line ends.
bool PrintableLines(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\n') || byte == 0x7F;
  });
}

TEST_F(StatusesTest, ControlCharactersOfCellsAndNamesAreShownAsEscapes) {
  // A name that would set the terminal's title, a cell that would clear
  // the screen, an upper control character, a byte of no UTF-8 character
  // and a letter of UTF-8 that stays as it is.
  WriteFile(folder_ / "esc.txt",
            "Name\tSiO2\tNa2O\tK2O\n\033]0;owned\007\n"
            "\xc2\x9b"
            "31m \xff \xc3\x86tna\nbad\t5\033[2J\t3\t1\n");
  const ProgramRun run = Run({"name", "-o", "-", "esc.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "esc.txt:2: warning: the line holds a name and no value "
            "(\"\\x1b]0;owned\\x07\"): it is not named; "
            "are its columns separated by commas, not tabs?\n"
            "esc.txt:3: warning: the line holds a name and no value "
            "(\"\\u009b31m \\xff \xc3\x86tna\"): it is not named\n"
            "esc.txt:4:2: \"5\\x1b[2J\" is not a number (column SiO2)\n"
            "esc.txt: 0 analyses named; 2 lines with a name and no value, not "
            "named\n"
            "esc.txt: stopped at the data error: the tables hold the 0 "
            "analyses before it\n"
            "esc.txt: wrote standard output\n");

  // A newline and a tab in file names, read and not found; and in a word
  // that names no command.
  WriteFile(folder_ / "two\nlines.txt", lavas_);
  const ProgramRun named = Run({"name", "-q", "--format", "csv", "-t", "H",
                                "two\nlines.txt", "no\tsuch.txt"});
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.err,
            "no\\tsuch.txt: cannot be read: No such file or directory\n");
  EXPECT_TRUE(fs::exists(folder_ / "two\nlines_H.csv"));
  const ProgramRun noted = Run({"plot", "-o", "-", "two\nlines.txt"});
  EXPECT_EQ(noted.status, 0);
  EXPECT_EQ(noted.err.rfind("two\\nlines.txt: 6 analyses named\n", 0), 0u)
      << noted.err;
  EXPECT_TRUE(PrintableLines(noted.err)) << noted.err;
  const ProgramRun command = Run({"\033[31mname"});
  EXPECT_EQ(command.status, 2);
  EXPECT_EQ(command.err,
            "peloran: there is no command \"\\x1b[31mname\": the commands are "
            "name, check, import, plot and help\n");
  const ProgramRun option = Run({"name", "--\033[8m", "lavas.txt"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err,
            std::string("peloran name: unknown option \"--\\x1b[8m\"") +
                OptionsOf("name"));
}

// ---------------------------------------------------------------------------
// Inputs that cannot be read.

TEST_F(StatusesTest, APlotWithAnUnreadableInputWritesNothing) {
  fs::create_directory(folder_ / "folder");
  const struct {
    std::vector<std::string> args;
    std::string report;
  } cases[] = {
      {{"plot", "missing.txt"},
       "missing.txt: cannot be read: No such file or directory\n"
       "peloran plot: nothing written\n"},
      {{"plot", "-q", "-o", "both.svg", "lavas.txt", "missing.txt"},
       "missing.txt: cannot be read: No such file or directory\n"},
      {{"plot", "-q", "-o", "both.svg", "missing.txt", "folder"},
       "missing.txt: cannot be read: No such file or directory\n"
       "folder: cannot be read: it is a folder\n"},
  };
  const auto before = NamesIn(folder_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(NamesIn(folder_), before);
  }
  // The tables of the file that was read are written; the diagram of both
  // is not.
  const ProgramRun named =
      Run({"name", "--plot", "both.svg", "lavas.txt", "missing.txt"});
  EXPECT_EQ(named.status, 2);
  EXPECT_TRUE(fs::exists(folder_ / "lavas_H.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "both.svg"));
  EXPECT_NE(named.err.find("missing.txt: cannot be read: No such file or "
                           "directory\npeloran name: no diagram written\n"),
            std::string::npos)
      << named.err;
}

// ---------------------------------------------------------------------------
// Usage errors.

TEST_F(StatusesTest, OptionsThatCannotBeMetAreUsageErrors) {
  WriteFile(folder_ / "rocks.csv", "Sample,SiO2,Na2O,K2O\nA,50,3,1\n");
  WriteFile(folder_ / "-dash.txt", lavas_);
  const struct {
    std::vector<std::string> args;
    std::string report;
  } cases[] = {
      {{"name", "--format", "csv", "--keep-columns", "Site", "-o", "out.csv",
        "rocks.csv"},
       "rocks.csv: no column is labelled \"Site\"\n"
       "rocks.csv: no table written\n"},
      {{"name", "--format", "csv", "--keep-columns", "Site", "lavas.txt"},
       "lavas.txt: --keep-columns keeps columns of database exports and "
       "spreadsheets; a file of the program's own format has none but the "
       "name and the values\nlavas.txt: no table written\n"},
      {{"name", "--keep-columns", "Sample", "rocks.csv"},
       "peloran name: --keep-columns copies columns into the CSV table: give "
       "--format csv\n"},
      {{"import", "--recalc", "none", "-o", "out.txt", "lavas.txt"},
       std::string("peloran import: unknown option \"--recalc\"") +
           OptionsOf("import")},
      {{"import", "--co2", "other", "-o", "out.txt", "lavas.txt"},
       std::string("peloran import: unknown option \"--co2\"") +
           OptionsOf("import")},
      {{"plot", "--keep-columns", "Sample", "rocks.csv"},
       std::string("peloran plot: unknown option \"--keep-columns\"") +
           OptionsOf("plot")},
      {{"name", "-dash.txt"},
       std::string("peloran name: unknown option \"-dash.txt\": a file whose "
                   "name starts with a dash is given as \"./-dash.txt\" or "
                   "after \"--\"") +
           OptionsOf("name")},
      {{"name", "lavas.txt", "-dash.txt"},
       std::string("peloran name: unknown option \"-dash.txt\": a file whose "
                   "name starts with a dash is given as \"./-dash.txt\" or "
                   "after \"--\"") +
           OptionsOf("name")},
      {{"check", "--frob", "lavas.txt"},
       std::string("peloran check: unknown option \"--frob\"") +
           OptionsOf("check")},
  };
  const auto before = NamesIn(folder_);
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(NamesIn(folder_), before);
  }
  // Given as the hint says, the file is named.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"name", "-q", "--", "-dash.txt"},
        std::vector<std::string>{"name", "-q", "--force", "./-dash.txt"}}) {
    EXPECT_EQ(Run(args).status, 0) << args[2];
    EXPECT_TRUE(fs::exists(folder_ / "-dash_H.txt"));
  }
  // A label that the header has is kept.
  const ProgramRun kept =
      Run({"name", "-q", "--format", "csv", "--keep-columns", "sample", "-o",
           "-", "rocks.csv"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out.substr(0, 34), "specimen,root,field,qualifier,samp");
}

// ---------------------------------------------------------------------------
// Names of the files written.

TEST_F(StatusesTest, OutputsHaveDefaultNamesBesideTheirInput) {
  fs::create_directory(folder_ / "data");
  WriteFile(folder_ / "data" / "rocks.tsv", lavas_);
  WriteFile(folder_ / "data" / "lavas.csv", lavas_);
  const ProgramRun tables =
      Run({"name", "-q", "-t", "SH", "--format", "csv", "data/rocks.tsv"});
  EXPECT_EQ(tables.status, 0) << tables.err;
  // The comma-separated table ends in .csv whatever its input's extension;
  // the single table keeps it.
  EXPECT_TRUE(fs::exists(folder_ / "data" / "rocks_S.tsv"));
  EXPECT_EQ(ReadFile(folder_ / "data" / "rocks_H.csv").substr(0, 9),
            "specimen,");
  EXPECT_FALSE(fs::exists(folder_ / "data" / "rocks_H.tsv"));

  const ProgramRun plot = Run({"plot", "data/rocks.tsv"});
  EXPECT_EQ(plot.status, 0) << plot.err;
  EXPECT_NE(plot.err.find("wrote the diagram of 6 analyses to "
                          "data/rocks_TAS.svg\n"),
            std::string::npos)
      << plot.err;
  EXPECT_EQ(ReadFile(folder_ / "data" / "rocks_TAS.svg").substr(0, 5), "<?xml");

  const ProgramRun imported = Run({"import", "data/lavas.csv"});
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.err.find("wrote data/lavas_imported.txt\n"),
            std::string::npos)
      << imported.err;
  EXPECT_EQ(ReadFile(folder_ / "data" / "lavas_imported.txt").substr(0, 9),
            "Name\tSiO2");
  // Once written, a default name is not replaced without --force.
  const ProgramRun again = Run({"import", "data/lavas.csv"});
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err,
            "peloran import: \"data/lavas_imported.txt\" exists: --force "
            "replaces it\n");

  // Several inputs, or standard input, leave no name to choose.
  const struct {
    std::vector<std::string> args;
    std::string report;
  } unnamed[] = {
      {{"plot", "lavas.txt", "data/rocks.tsv"},
       "peloran plot: 2 input files make one diagram: give its name with "
       "-o\n"},
      {{"plot", "-"},
       "peloran plot: standard input has no file name to name the diagram "
       "after: give -o (- for standard output)\n"},
      {{"import", "lavas.txt", "data/rocks.tsv"},
       "peloran import: 2 input files make one file: give its name with -o\n"},
      {{"import", "-"},
       "peloran import: standard input has no file name to name the file "
       "written after: give -o (- for standard output)\n"},
  };
  for (const auto& c : unnamed) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.report);
  }
}

TEST_F(StatusesTest, AMissingOutputFolderIsMadeWithItsParents) {
  const ProgramRun run =
      Run({"name", "-q", "--output-dir", "tables/2024/run", "lavas.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder_ / "tables" / "2024" / "run" / "lavas_H.txt"));
  // A file in the way is no folder, and nothing is made under it.
  const ProgramRun blocked =
      Run({"name", "-q", "--output-dir", "lavas.txt/run", "lavas.txt"});
  EXPECT_EQ(blocked.status, 2);
  EXPECT_EQ(
      blocked.err,
      "peloran name: \"lavas.txt/run\" cannot be made: Not a directory\n");
}

// ---------------------------------------------------------------------------
// Counts in the reports.

TEST_F(StatusesTest, OneIsCountedInTheSingular) {
  WriteFile(folder_ / "one.txt",
            "Name\tSiO2\tNa2O\tK2O\nA\t50\t3\t1\nbad\t5x\t3\t1\n");
  const ProgramRun named = Run({"name", "-o", "-", "one.txt"});
  EXPECT_EQ(named.status, 1);
  EXPECT_NE(named.err.find("one.txt: stopped at the data error: the tables "
                           "hold the 1 analysis before it\n"),
            std::string::npos)
      << named.err;
  const ProgramRun imported = Run({"import", "-o", "-", "one.txt"});
  EXPECT_EQ(imported.status, 1);
  EXPECT_NE(imported.err.find("one.txt: stopped at the data error: the 1 "
                              "analysis before it is imported\n"),
            std::string::npos)
      << imported.err;
  WriteFile(folder_ / "long.csv",
            "Sample,SiO2,Na2O,K2O\nA,49.12345678901234567,3,1\n");
  const ProgramRun rounded =
      Run({"import", "--iron", "measured", "-o", "-", "long.csv"});
  EXPECT_EQ(rounded.status, 0) << rounded.err;
  EXPECT_NE(rounded.err.find("long.csv: 1 value rounded to the 15 characters "
                             "of a value cell\n"),
            std::string::npos)
      << rounded.err;
}

}  // namespace
