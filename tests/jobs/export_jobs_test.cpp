// `peloran name`, `import`, `check` and `plot --jobs N` of database exports
// and spreadsheets against `--jobs 1`, through the real program, with parts
// of a few rows: the tables, the reports and the exit status of 2, 3 and 8
// threads must be those of one thread, on the real exports and on generated
// files whose awkward rows fall at the ends of parts (quoted cells with line
// ends, the rows of one sample, data errors, stray quotes, the footer, a last
// line without a line end).

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/jobs/program_outcome.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs `peloran name args input` (or the subcommand that args begin with
// and its output) on one thread, then on 2, 3 and 8 in parts of each of a
// few sizes, and expects the same outcome each time.
void ExpectSameInParts(const fs::path& folder, std::vector<std::string> args,
                       const std::string& input) {
  if (args.empty() || (args.front() != "import" && args.front() != "check" &&
                       args.front() != "plot")) {
    args.insert(args.begin(), "name");
    args.insert(args.end(), {"--output-dir", "out"});
  }
  std::vector<std::string> one = args;
  one.insert(one.end(), {"--jobs", "1", input});
  const Outcome expected = RunInFolder(folder, one);
  for (const char* jobs : {"2", "3", "8"}) {
    for (const char* block : {"50", "233", "1000"}) {
      std::vector<std::string> several = args;
      several.insert(several.end(),
                     {"--jobs", jobs, "--block-size", block, input});
      const Outcome outcome = RunInFolder(folder, several);
      SCOPED_TRACE(std::string("--jobs ") + jobs + " --block-size " + block);
      EXPECT_EQ(outcome.status, expected.status);
      EXPECT_EQ(outcome.out, expected.out);
      EXPECT_EQ(outcome.err, expected.err);
      EXPECT_EQ(outcome.files, expected.files);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The tables of each comparison: the menu's three, and the comma-separated
// one with a kept column.
const std::vector<std::vector<std::string>> kTables = {
    {"-t", "SVH", "--columns", "3"},
    {"--format", "csv", "--keep-columns", "LOCATION"},
};

// A GEOROC-like export of count rows: names in quotes, some with the
// delimiter, doubled quotes or line ends (LF, CR LF, CR) inside, notes of
// several lines, empty rows, rows without SiO2, summary rows and, with
// methods, the rows of one sample by two methods one after the other (with
// an empty row between them at times); a few names hold quotes that open
// no quoted cell.  lineEnd ends each row.
std::string ExportFile(unsigned seed, int count, bool methods,
                       const std::string& lineEnd) {
  static const char* const kNames[] = {
      "\"plain\"", "\"with, comma\"", "\"a \"\"quoted\"\" one\"",
      "\"two\nlines\"", "\"two\r\nlines\"", "\"old\rmac\"", "bare", "\"\"",
      // Quotes where RFC 4180 puts none,
      // kept as bytes of the cell.
      "b 5\" \"core\"", "\"closed\"tail"};
  std::mt19937 random(seed);
  std::string text = "SAMPLE NAME,LOCATION,";
  text += methods ? "METHOD," : "";
  text +=
      "SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%),"
      "NA2O(WT%),K2O(WT%),NOTE" +
      lineEnd;
  for (int row = 0; row < count; ++row) {
    const std::string id = std::to_string(row);
    const std::string name = std::string(kNames[random() % std::size(kNames)])
                                 .insert(1, "S" + id + " ");
    const int rows = methods && random() % 2 == 0 ? 2 : 1;
    for (int k = 0; k < rows; ++k) {
      text += name + ",\"Loc " + id + "\",";
      if (methods) text += k == 0 ? "XRF," : "ICP-MS,";
      const double silica = 40 + random() % 30;
      if (random() % 9 == 0) {
        text += ",,,,,,,";  // no SiO2 at all
      } else {
        text += std::to_string(silica) + ",1.2,15," +
                std::to_string(6 + random() % 6) + ",7,9,3,1.1";
      }
      text += random() % 6 == 0 ? ",\"note\nof\r\nthree lines\"" : ",";
      text += lineEnd;
      if (random() % 11 == 0) text += ",,," + lineEnd;
    }
    if (random() % 40 == 0) text += "Average,,,50,1,15,8,7,9,3,1" + lineEnd;
  }
  return text;
}

// A line past the middle whose SiO2 is no number.
std::string WithDataError(std::string text) {
  const std::size_t at = text.find("\"Loc ", text.size() * 2 / 3);
  return text.insert(text.find(',', at + 1) + 1, "4x.5");
}

TEST(ExportsInParts, GeneratedExportsAsOnOneThread) {
  const TempFolder folder;
  const fs::path path(folder.path());
  struct Case {
    const char* what;
    bool methods;
    const char* lineEnd;
    bool dataError;
    bool cutLastLine;
  };
  const Case cases[] = {
      {"quoted line ends", false, "\n", false, false},
      {"rows of one sample", true, "\n", false, false},
      {"CR LF, a data error", true, "\r\n", true, false},
      {"CR only, a data error", false, "\r", true, true},
      {"no line end at the end", true, "\n", false, true},
  };
  unsigned seed = 1;
  for (const Case& c : cases) {
    std::string text = ExportFile(seed++, 160, c.methods, c.lineEnd);
    if (c.dataError) text = WithDataError(text);
    // The last row without its line end, and with fewer cells.
    if (c.cutLastLine) text += "\"last\",\"Loc\",50,1,15";
    WriteFile(folder.PathOf("export.csv"), text);
    for (const auto& tables : kTables) {
      for (const char* onError : {"stop", "skip"}) {
        std::vector<std::string> args = tables;
        args.insert(args.end(), {"--on-error", onError});
        SCOPED_TRACE(std::string(c.what) + ": " +
                     ::testing::PrintToString(args));
        ExpectSameInParts(path, args, "export.csv");
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// Rows that the reader refuses or that end its data: a quote that opens a
// cell and never closes, a quoted cell past the reader's bounds, and the
// footer of a database export with rows after it.
TEST(ExportsInParts, FaultsAndTheFooterAsOnOneThread) {
  const TempFolder folder;
  const fs::path path(folder.path());
  const std::string rows = ExportFile(7, 120, false, "\n");
  const std::string middle = "\"open,,50,1,15,8,7,9,3,1\n";
  std::string longNote = "\"S,L,50,1,15,8,7,9,3,1,\"";
  for (int i = 0; i < 70; ++i) longNote += "line " + std::to_string(i) + "\n";
  longNote += "\"\n";
  const std::string footer = "REFERENCES,,,\n\"[1] A. Author\",,50,1,15\n";
  const std::string files[] = {
      rows.substr(0, rows.size() / 2) + middle + rows.substr(rows.size() / 2),
      rows + longNote + rows.substr(rows.find('\n') + 1),
      rows + footer + rows.substr(rows.find('\n') + 1),
      rows + "\"never closed,1,2\n" + rows.substr(rows.find('\n') + 1),
  };
  for (const std::string& text : files) {
    WriteFile(folder.PathOf("faulty.csv"), text);
    for (const char* onError : {"stop", "skip"}) {
      SCOPED_TRACE(std::string("--on-error ") + onError);
      ExpectSameInParts(path, {"--format", "csv", "--on-error", onError},
                        "faulty.csv");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The real exports: GEOROC's precompiled file (with its footer) and the
// exports of a search of GEOROC and of EarthChem, whose rows of one sample
// by several methods are merged, in both ways of merging.
TEST(ExportsInParts, RealExportsAsOnOneThread) {
  const std::string shared = PELORAN_SHARED_DATA;
  const std::vector<std::string> inputs = {
      std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.csv",
      std::string(PELORAN_IMPORT_FIXTURES) + "/earthchem.txt",
      std::string(PELORAN_IMPORT_FIXTURES) + "/semicolon.csv",
      shared + "/exports-hawaii/earthchem-hawaii.csv",
      shared + "/exports-hawaii/georoc-2.0-hawaii.csv"};
  const TempFolder folder;
  for (const std::string& input : inputs) {
    if (!fs::exists(input)) continue;
    for (const char* merge : {"consecutive", "any"}) {
      SCOPED_TRACE(input + " --merge-rows " + merge);
      ExpectSameInParts(fs::path(folder.path()),
                        {"-t", "SH", "--merge-rows", merge}, input);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// `peloran import` writes the same rows of the program's own format, and
// reports the same, on every number of threads: generated exports with
// their awkward rows and a data error stopped at or skipped, the real
// exports and a file of the program's own format.
TEST(ExportsInParts, ImportWritesWhatOneThreadWrites) {
  const TempFolder folder;
  const fs::path path(folder.path());
  std::vector<std::string> inputs;
  for (const bool methods : {false, true}) {
    const std::string name = methods ? "merged.csv" : "export.csv";
    WriteFile(folder.PathOf(name),
              WithDataError(ExportFile(methods ? 5 : 6, 120, methods, "\n")));
    inputs.push_back(name);
  }
  inputs.push_back(std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.csv");
  inputs.push_back(std::string(PELORAN_EXAMPLES) + "/lavas.txt");
  for (const std::string& input : inputs) {
    for (const char* onError : {"stop", "skip"}) {
      SCOPED_TRACE(input + " --on-error " + onError);
      ExpectSameInParts(
          path, {"import", "--on-error", onError, "-o", "out/imported.txt"},
          input);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// `peloran plot` and `peloran name --plot` of an export draw the same
// diagram on every number of threads.
TEST(ExportsInParts, PlotDrawsWhatOneThreadDraws) {
  const TempFolder folder;
  const fs::path path(folder.path());
  WriteFile(folder.PathOf("merged.csv"),
            WithDataError(ExportFile(9, 120, true, "\n")));
  for (const std::string& input :
       {std::string("merged.csv"),
        std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.csv"}) {
    SCOPED_TRACE(input);
    ExpectSameInParts(path, {"plot", "--on-error", "skip", "-o", "out/d.svg"},
                      input);
    ExpectSameInParts(path, {"--plot", "out/n.svg"}, input);
    if (::testing::Test::HasFailure()) return;
  }
}

// `peloran check` reports the same on every number of threads: the iron of
// the analyses by kind with their first lines, and with --verbose a line
// for each analysis, of exports and of a file of the program's own format.
TEST(ExportsInParts, CheckReportsWhatOneThreadReports) {
  const TempFolder folder;
  const fs::path path(folder.path());
  WriteFile(folder.PathOf("merged.csv"),
            WithDataError(ExportFile(8, 120, true, "\r\n")));
  const std::vector<std::string> inputs = {
      "merged.csv", std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.csv",
      std::string(PELORAN_EXAMPLES) + "/lavas.txt"};
  for (const std::string& input : inputs) {
    for (const char* verbose : {"--on-error=skip", "--verbose"}) {
      SCOPED_TRACE(input + " " + verbose);
      ExpectSameInParts(path, {"check", verbose}, input);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// `check` says, in a line of its own, why an export is named on one
// thread whatever --jobs says, and says nothing of the kind for an export
// that parts serve.
TEST(ExportsInParts, CheckSaysWhyAFileIsNamedOnOneThread) {
  const TempFolder folder;
  const std::string text = ExportFile(3, 20, true, "\n");
  WriteFile(folder.PathOf("export.csv"), text);
  // The same export in UTF-16, low byte first, with its byte-order mark.
  std::string wide = "\xff\xfe";
  for (const char c : text) wide += std::string{c, '\0'};
  WriteFile(folder.PathOf("wide.csv"), wide);
  const std::string kLine = ": named on one thread whatever --jobs says: ";
  const struct {
    std::vector<std::string> args;
    std::string why;
  } cases[] = {
      {{"check", "export.csv"}, ""},
      {{"check", "--merge-rows", "any", "export.csv"},
       "export.csv" + kLine +
           "--merge-rows any gathers the rows of each sample from the whole "
           "file\n"},
      {{"check", "wide.csv"},
       "wide.csv" + kLine +
           "its UTF-16 or UTF-32 text is converted to UTF-8 as a whole\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run =
        RunProgram(PELORAN_PROGRAM, fs::path(folder.path()), c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string all = run.out + run.err;
    if (c.why.empty()) {
      EXPECT_EQ(all.find(kLine), std::string::npos) << all;
    } else {
      EXPECT_NE(all.find(c.why), std::string::npos) << all;
    }
  }
}

}  // namespace
