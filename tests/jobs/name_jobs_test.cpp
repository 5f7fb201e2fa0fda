// `peloran name --jobs N` against `--jobs 1`, through the real program, on
// generated files (generated_cases.h) cut into small blocks: for 2, 3 and 8
// threads the tables on disk, the reports and summary on standard error and
// the exit status must be those of one thread, for random choices of the
// tables, the vertical block size, the recalculation, the CO2, the
// treatment of data errors, the format of the horizontal table and quiet;
// and on files whose analyses the iron options and the quality flags change
// (total iron only, hydrous, totals outside 97 to 103 %) under each iron
// rule, on the real GEOROC file and on a spreadsheet saved as CSV; and the
// diagrams of `peloran plot` and `peloran name --plot` on those threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/jobs/generated_cases.h"
#include "tests/jobs/program_outcome.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// The options of `peloran name` for a generated case, chosen by its seed.
std::vector<std::string> NameOptions(const GeneratedCase& made, unsigned seed) {
  static const char* const kRecalc[] = {"anhydrous", "hydrous", "none"};
  static const char* const kCO2[] = {"na-carbonate", "carbonates", "other"};
  std::mt19937 random(seed);
  std::vector<std::string> args = {"name",
                                   "-t",
                                   made.plan.tables,
                                   "--columns",
                                   std::to_string(made.plan.verticalColumns),
                                   "-r",
                                   kRecalc[random() % 3],
                                   "--co2",
                                   kCO2[random() % 3],
                                   "--on-error",
                                   random() % 2 == 0 ? "stop" : "skip",
                                   "--block-size",
                                   std::to_string(made.blockBytes),
                                   "--output-dir",
                                   "out"};
  if (random() % 4 == 0) args.insert(args.end(), {"--format", "csv"});
  if (random() % 5 == 0) args.push_back("-q");
  return args;
}

// Runs `peloran name` with args and input in folder with --jobs 1, then 2,
// 3 and 8, and expects the same outcome each time.
void ExpectSameOnEveryJobCount(const fs::path& folder,
                               std::vector<std::string> args,
                               const std::string& input) {
  args.insert(args.end(), {"--jobs", "1", input});
  const Outcome one = RunInFolder(folder, args);
  for (const char* jobs : {"2", "3", "8"}) {
    args[args.size() - 2] = jobs;
    const Outcome several = RunInFolder(folder, args);
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    EXPECT_EQ(several.status, one.status);
    EXPECT_EQ(several.err, one.err);
    EXPECT_EQ(several.files, one.files);
    if (::testing::Test::HasFailure()) return;
  }
}

// Runs the generated files of seeds first to first + count - 1 on one
// thread and on several, and compares.
void CompareThroughTheProgram(unsigned first, int count) {
  const TempFolder folder;
  for (int k = 0; k < count; ++k) {
    const unsigned seed = first + static_cast<unsigned>(k);
    const GeneratedCase made = CaseGenerator(seed).Make();
    std::ofstream(fs::path(folder.path()) / "in.txt", std::ios::binary)
        << made.bytes;
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSameOnEveryJobCount(fs::path(folder.path()), NameOptions(made, seed),
                              "in.txt");
    if (::testing::Test::HasFailure()) break;
  }
}

constexpr int kFilesPerShard = 60;
constexpr int kShards = 4;
// Seeds apart from those of the engine's tests.
constexpr unsigned kFirstSeed = 100000;

class GeneratedFilesThroughTheProgram : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedFilesThroughTheProgram, EveryJobCountWritesWhatOneWrites) {
  CompareThroughTheProgram(
      kFirstSeed + static_cast<unsigned>(GetParam() * kFilesPerShard),
      kFilesPerShard);
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedFilesThroughTheProgram,
                         ::testing::Range(0, kShards));

// ---------------------------------------------------------------------------
// The iron options and the quality flags.

// Bytes of a part of the file: a few analyses each, so that a file of some
// hundred analyses is cut into dozens of parts.
constexpr char kSmallBlock[] = "700";

// A file of the program's own format with every analysed field in the
// header and count analyses around the templates, whose iron is FeO and
// Fe2O3, FeO only, Fe2O3 only or none; some are hydrous (H2O+ above 2 %,
// CO2 above 0.5 %), many have totals outside 97 to 103 %, some names hold
// a comma, one line near the middle has a bad cell, and the file of an even
// seed ends with a line too small to name.
std::string IronFile(unsigned seed, int count) {
  constexpr int kFe2O3 = 3, kFeO = 4, kH2OPlus = 11, kCO2 = 13;
  std::mt19937 random(seed);
  auto uniform = [&random](double a, double b) {
    return std::uniform_real_distribution<>(a, b)(random);
  };
  std::string text = "Specimen";
  for (int i = 0; i < numAnalysedFields; ++i) {
    text += std::string("\t") + oNames[i].name;
  }
  text += '\n';
  for (int line = 0; line < count; ++line) {
    if (line == count / 2) {
      text += "bad\t49.1\t1,5\n";
      continue;
    }
    const double* base = kTemplates[random() % kTemplateCount];
    const unsigned iron = random() % 4;  // both, FeO, Fe2O3, none
    const double scale = uniform(0.9, 1.1);
    double values[numAnalysedFields] = {};
    for (int c = 0; c < kMajors; ++c) values[c] = base[c] * scale;
    if (iron == 1 || iron == 3) values[kFe2O3] = 0;
    if (iron == 2 || iron == 3) values[kFeO] = 0;
    if (random() % 5 == 0) values[kH2OPlus] = uniform(2.1, 5);
    if (random() % 8 == 0) values[kCO2] = uniform(0.6, 2);
    text += "R" + std::to_string(line) + (random() % 7 == 0 ? ", flow" : "");
    for (const double value : values) {
      char cell[32] = "";
      if (value > 0) std::snprintf(cell, sizeof cell, "%.2f", value);
      text += std::string("\t") + cell;
    }
    text += '\n';
  }
  // A last line without a line end, which is not named.
  if (seed % 2 == 0) text += "last\t0.05";
  return text;
}

// The iron options, each with and without --adjust-all-iron.
const std::vector<std::vector<std::string>> kIronChoices = {
    {},
    {"--adjust-all-iron"},
    {"--iron", "measured"},
    {"--iron", "middlemost"},
    {"--iron", "middlemost", "--adjust-all-iron"},
    {"--iron", "le-maitre-plutonic"},
    {"--iron", "fe3-fraction=0.2", "--adjust-all-iron"},
};

// The tables: all three as the menu writes them, and the comma-separated
// horizontal table with its flags column (and a kept column, which the
// program's own format leaves empty) beside the other two.
const std::vector<std::vector<std::string>> kTableChoices = {
    {"-t", "SVH", "--columns", "7"},
    {"-t", "HSV", "--format", "csv", "--keep-columns", "LOCATION"},
};

std::vector<std::string> NameArgs(const std::vector<std::string>& iron,
                                  const std::vector<std::string>& tables,
                                  const char* onError) {
  std::vector<std::string> args = {"name",       "--block-size", kSmallBlock,
                                   "--on-error", onError,        "--output-dir",
                                   "out"};
  args.insert(args.end(), iron.begin(), iron.end());
  args.insert(args.end(), tables.begin(), tables.end());
  return args;
}

TEST(IronThroughTheProgram, EveryJobCountSplitsAndFlagsAsOneDoes) {
  const TempFolder folder;
  // A file of its own for each iron choice, its data error skipped (so that
  // the last line is read) or stopped at, two choices each in turn.
  for (std::size_t i = 0; i < kIronChoices.size(); ++i) {
    const unsigned seed = static_cast<unsigned>(i) + 1;
    std::ofstream(fs::path(folder.path()) / "iron.txt", std::ios::binary)
        << IronFile(seed, 300);
    for (const auto& tables : kTableChoices) {
      const auto args =
          NameArgs(kIronChoices[i], tables, i / 2 % 2 == 0 ? "skip" : "stop");
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " +
                   ::testing::PrintToString(args));
      ExpectSameOnEveryJobCount(fs::path(folder.path()), args, "iron.txt");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The iron and the flags are counted for the analyses named: not for a last
// line that is not named (no line end, values below 0.1 %), on one thread
// or several; and `peloran import` leaves that line out too.
TEST(IronThroughTheProgram, OnlyTheAnalysesNamedAreCounted) {
  const TempFolder folder;
  std::ofstream(fs::path(folder.path()) / "in.txt", std::ios::binary)
      << "Specimen\tSiO2\tAl2O3\tFe2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
         "A\t49.6\t13.4\t\t11.3\t7.3\t11.4\t2.2\t0.5\n"
         "B\t49.6\t13.4\t1.5\t9.8\t7.3\t11.4\t2.2\t0.5\n"
         "last\t0.05";
  for (const char* jobs : {"1", "3"}) {
    const Outcome run = RunInFolder(
        fs::path(folder.path()), {"name", "--jobs", jobs, "--block-size", "40",
                                  "--output-dir", "out", "in.txt"});
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("in.txt: iron: 1 with FeO and Fe2O3 as given and 1 "
                           "split by le-maitre-volcanic\n"
                           "in.txt: flags: 2 total outside 97 to 103 % and 1 "
                           "iron split\n"),
              std::string::npos)
        << run.err;
  }
  const Outcome imported = RunInFolder(
      fs::path(folder.path()), {"import", "in.txt", "-o", "out/imported.txt"});
  EXPECT_EQ(imported.status, 0);
  const std::string& rows = imported.files.at("imported.txt");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3) << rows;
}

// ---------------------------------------------------------------------------
// The faults of real files of the program's own format.

// A file of count lines around the templates with, at random lines, the
// faults the command line passes over or refuses: a spreadsheet's summary
// rows, names without values (bare and before empty cells), values above
// 100 wt %, carriage returns without a line feed (inside a line and as its
// end), CR LF ends, and a header with a misspelt label.
std::string FaultyFile(unsigned seed, int count) {
  static const char* const kSummaryNames[] = {"Total", "Average", "Std. dev.",
                                              "MEAN", "min"};
  std::mt19937 random(seed);
  std::string text =
      "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMn0\tMgO\tCaO\tNa2O"
      "\tK2O\tLab no.\n";
  for (int line = 0; line < count; ++line) {
    const std::string name = "R" + std::to_string(line);
    switch (random() % 12) {
      case 0:
        text += std::string(kSummaryNames[random() % 5]) + "\t512\t3\t99\n";
        continue;
      case 1:
        text += name + (random() % 2 == 0 ? "\n" : "\t\t\t\n");
        continue;
      case 2:
        text +=
            name + "\t49\t1\t" + std::to_string(101 + random() % 900) + "\n";
        continue;
      case 3:
        text += name + "\t50\t1\r" + (random() % 2 == 0 ? "x\t15\n" : "");
        continue;
      default:
        break;
    }
    const double* base = kTemplates[random() % kTemplateCount];
    text += name;
    for (int c = 0; c < kMajors; ++c) {
      char cell[32];
      std::snprintf(cell, sizeof cell, "\t%.2f", base[c]);
      text += cell;
    }
    text += random() % 5 == 0 ? "\t7\r\n" : "\t7\n";
  }
  return text;
}

TEST(OwnFormatFaultsThroughTheProgram, EveryJobCountSkipsAndRefusesAsOneDoes) {
  const TempFolder folder;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::ofstream(fs::path(folder.path()) / "faulty.txt", std::ios::binary)
        << FaultyFile(seed, 240);
    for (const auto& tables : kTableChoices) {
      const auto args =
          NameArgs(kIronChoices[0], tables, seed % 2 == 0 ? "stop" : "skip");
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " +
                   ::testing::PrintToString(args));
      ExpectSameOnEveryJobCount(fs::path(folder.path()), args, "faulty.txt");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The files of the importer and the real GEOROC file with the same file of
// the program's own format, converted by hand (total iron only in most of
// its analyses).
TEST(IronThroughTheProgram, ImportedAndRealFilesAsOnOneThread) {
  const std::string examples = PELORAN_EXAMPLES;
  const std::vector<std::string> inputs = {
      std::string(PELORAN_IMPORT_FIXTURES) + "/spreadsheet.csv",
      examples + "/georoc-zimbabwe.csv", examples + "/georoc-zimbabwe.tsv"};
  const TempFolder folder;
  for (const std::string& input : inputs) {
    for (const auto& iron : {kIronChoices[0], kIronChoices[2]}) {
      for (const auto& tables : kTableChoices) {
        const auto args = NameArgs(iron, tables, "skip");
        SCOPED_TRACE(input + ": " + ::testing::PrintToString(args));
        ExpectSameOnEveryJobCount(fs::path(folder.path()), args, input);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The diagrams.

// `peloran plot` and `peloran name --plot` named in parts: the diagram is
// drawn once, from the analyses of every part in file order, so its points,
// their order in the drawing, its legend's counts and the reports are those
// of one thread, for each kind of diagram, markers or density, with the
// draws' uncertain names, and at a data error that ends the file (the
// diagram holds the analyses before it).
TEST(DiagramsThroughTheProgram, EveryJobCountDrawsWhatOneDraws) {
  const std::vector<std::vector<std::string>> kCases = {
      {"plot", "-o", "out/d.svg"},
      {"plot", "--diagram", "jensen", "-o", "out/d.svg"},
      {"plot", "--diagram", "afm", "--density", "on", "-o", "out/d.svg"},
      {"plot", "--diagram", "qapf", "-o", "out/d.svg"},
      {"plot", "--draws", "4", "--on-error", "skip", "-o", "out/d.svg"},
      {"plot", "--on-error", "stop", "-o", "out/d.svg"},
      {"name", "-t", "SV", "--plot", "out/d.svg", "--output-dir", "out"},
      {"name", "--format", "csv", "--draws", "3", "--plot", "out/d.svg",
       "--density", "on", "--output-dir", "out"}};
  const TempFolder folder;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::ofstream(fs::path(folder.path()) / "faulty.txt", std::ios::binary)
        << FaultyFile(seed, 240);
    for (std::vector<std::string> args : kCases) {
      args.insert(args.end(), {"--block-size", kSmallBlock});
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " +
                   ::testing::PrintToString(args));
      ExpectSameOnEveryJobCount(fs::path(folder.path()), args, "faulty.txt");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
