// The batch loop on several threads against the batch loop on one, on
// thousands of generated files: random sizes around a small block size so
// that the blocks split often, LF and CR LF, skipped lines, lines holding
// only a name, long names, headers with ignored columns, last lines
// without a line break and data errors at random rows.  For 1, 2, 3 and 8
// naming threads the tables, the report stream and the ending (a data
// error or not) must be those of NameEveryAnalysis.

#include "engine/parallel/parallel_batch.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/peloran.h"

namespace {

// ---------------------------------------------------------------------------
// Generated files.

// Compositions (weight %, SiO2 .. K2O) around which the analyses scatter:
// basalt, andesite, rhyolite, nephelinite, picrite, phonolite, boninite.
constexpr int kMajors = 10;
constexpr double kTemplates[][kMajors] = {
    {49.6, 2.73, 13.44, 1.5, 9.8, 0.17, 7.26, 11.4, 2.22, 0.51},
    {59.1, 1.05, 17.0, 2.5, 3.8, 0.1, 1.8, 5.15, 4.2, 2.9},
    {74.2, 0.2, 13.1, 0.8, 1.0, 0.05, 0.2, 0.9, 4.1, 4.6},
    {39.5, 2.9, 11.2, 5.1, 7.8, 0.2, 12.5, 14.1, 4.4, 1.2},
    {44.0, 0.6, 7.9, 2.0, 9.5, 0.18, 27.0, 6.0, 0.9, 0.2},
    {56.2, 0.6, 20.1, 2.3, 1.5, 0.2, 0.5, 1.9, 9.4, 5.4},
    {55.0, 0.3, 12.0, 1.0, 7.0, 0.15, 10.5, 8.0, 1.5, 0.5},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

// Cells that end the run with a data error, and the texts that follow a
// value cell to make one: a bad number, a value too long, a lone carriage
// return, a surplus cell too long.
constexpr const char* kBadCells[] = {"1,5", "-3", "12a", "1.2.3",
                                     "1234567890123456"};

// The longest generated file, in bytes: some 400 analyses.
constexpr std::size_t kLongFileBytes = 80000;

// How the tables of a run are chosen and named.
struct RunPlan {
  std::string tables;  // letters in file-number order
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  int verticalColumns = numTableCols;
  bool verticalPrintAll = false;
};

// One generated case: the file's bytes, its tables and the sharing.
struct GeneratedCase {
  std::string bytes;
  RunPlan plan;
  std::size_t blockBytes = 0;
  int blocksInFlight = 0;
};

class CaseGenerator {
 public:
  explicit CaseGenerator(unsigned seed) : random_(seed) {}

  GeneratedCase Make() {
    GeneratedCase made;
    made.blockBytes = 256 + Below(4096);
    made.blocksInFlight = Chance(0.3) ? 1 + Below(3) : 0;
    made.plan = MakePlan();
    crlf_ = Chance(0.4);
    longLines_ = Chance(0.05);
    mixedBreaks_ = Chance(0.1);
    // Now and then a file long enough for the progress lines, which come
    // every 200 analyses.
    const std::size_t size =
        Chance(0.1) ? Below(kLongFileBytes) : Below(4 * made.blockBytes + 1);
    std::string& bytes = made.bytes;
    if (Chance(0.6)) bytes += HeaderLine();
    const bool withError = Chance(0.35);
    const std::size_t errorAt = withError ? Below(size + 1) : size + 1;
    bool errorWritten = false;
    int line = 0;
    while (bytes.size() < size) {
      if (!errorWritten && bytes.size() >= errorAt) {
        bytes += BadLine(line++);
        errorWritten = true;
        continue;
      }
      bytes += DataLine(line++);
    }
    if (Chance(0.3)) EndWithoutBreak(bytes);
    return made;
  }

 private:
  bool Chance(double p) {
    return std::uniform_real_distribution<>(0, 1)(random_) < p;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  double Uniform(double a, double b) {
    return std::uniform_real_distribution<>(a, b)(random_);
  }

  RunPlan MakePlan() {
    RunPlan plan;
    static const char* const kTableSets[] = {"H",  "S",  "V",  "SVH", "HVS",
                                             "VH", "SH", "HS", "V",   "SVH"};
    plan.tables = kTableSets[Below(std::size(kTableSets))];
    plan.recalcMode = static_cast<ERecalculate>(1 + Below(3));
    plan.CO2usage = static_cast<ECO2Usage>(1 + Below(3));
    if (Chance(0.4)) {
      plan.verticalColumns = 1 + static_cast<int>(Below(numTableCols));
      plan.verticalPrintAll = Chance(0.5);
    }
    return plan;
  }

  std::string Break() {
    const bool crlf = mixedBreaks_ ? Chance(0.5) : crlf_;
    return crlf ? "\r\n" : "\n";
  }

  // A header that names the fields in field order or shuffled, sometimes
  // with a column the reader ignores (with its warning).
  std::string HeaderLine() {
    std::vector<std::string> names;
    for (int i = 0; i < numAnalysedFields; ++i) names.push_back(oNames[i].name);
    columns_ = numAnalysedFields;
    if (Chance(0.3)) {
      names.resize(kMajors + Below(numAnalysedFields - kMajors));
      columns_ = static_cast<int>(names.size());
    }
    if (Chance(0.3)) names.push_back("Total");
    std::string line = "Specimen";
    for (const std::string& name : names) line += "\t" + name;
    return line + Break();
  }

  std::string Value(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(Below(4)),
                  value < 0 ? 0 : value);
    return text;
  }

  std::string Name(int line) {
    if (Chance(0.03)) return std::string(230 + Below(40), 'n');
    return "R" + std::to_string(line);
  }

  std::string DataLine(int line) {
    if (longLines_ && Chance(0.05)) return LongLine(line);
    const double kind = Uniform(0, 1);
    if (kind < 0.04) return Break();                            // empty
    if (kind < 0.07) return Name(line) + "\t0\t\t0" + Break();  // skipped
    if (kind < 0.09) return Name(line) + Break();               // name only
    const double* base = kTemplates[Below(kTemplateCount)];
    std::string text = Name(line);
    const int cells =
        Chance(0.1) ? 1 + static_cast<int>(Below(numOxides + 3)) : columns_;
    for (int c = 0; c < cells; ++c) {
      text += '\t';
      if (c < kMajors) {
        text += Value(base[c] * Uniform(0.8, 1.2));
      } else if (Chance(0.3)) {
        text += Value(Uniform(0, 2));
      }
    }
    return text + Break();
  }

  // An analysis followed by notes in many columns, longer than some
  // blocks, which the parallel loop leaves to the batch loop.
  std::string LongLine(int line) {
    std::string text = DataLine(line);
    const std::size_t end = text.find_first_of("\r\n");
    std::string notes(numOxides - columns_ + 1, '\t');
    const std::size_t cells = 40 + Below(1600);
    for (std::size_t c = 0; c < cells; ++c)
      notes += std::string(50, 'z') + '\t';
    text.insert(end, notes);
    return text;
  }

  std::string BadLine(int line) {
    std::string text = DataLine(line);
    const std::size_t end = text.find_first_of("\r\n");
    const std::size_t kind = Below(4);
    if (kind == 0) {
      text.insert(end,
                  std::string("\t") + kBadCells[Below(std::size(kBadCells))]);
    } else if (kind == 1) {
      text.insert(end, "\t5\rx");
    } else if (kind == 2) {
      text.insert(end, std::string(numOxides + 1, '\t') + std::string(70, 'x'));
    } else {
      text =
          Name(line) + "\t" + kBadCells[Below(std::size(kBadCells))] + Break();
    }
    return text;
  }

  // Removes the last line break, or adds a last line without one.
  void EndWithoutBreak(std::string& bytes) {
    if (Chance(0.5)) {
      while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
        bytes.pop_back();
      }
    } else {
      bytes += Chance(0.5) ? "last" : "last\t0.05";
    }
  }

  std::mt19937 random_;
  bool crlf_ = false;
  bool mixedBreaks_ = false;
  bool longLines_ = false;
  int columns_ = numOxides;
};

// ---------------------------------------------------------------------------
// Runs.

// Ends the program by an exception, so that a data error can be compared;
// the files keep what the base class would leave in them.  The vertical
// table is written in the blocks of the plan.
class TestBatch : public PELORAN {
 public:
  explicit TestBatch(const RunPlan& plan) : plan_(plan) {}
  struct Aborted {};
  void Abort() override {
    ReportStream() << "[aborted]\n";
    for (int i = 0; i < numOutputFiles; ++i) {
      if (outputDefined[i]) outputFile[i].flush();
    }
    throw Aborted();
  }
  void WriteTables() override {
    for (int nos = 1; nos <= numOutputFiles; ++nos) {
      if (outputTableType[nos - 1] == 'V') {
        WriteAsVertTable(nos, plan_.verticalColumns, plan_.verticalPrintAll);
      } else if (outputTableType[nos - 1] == 'S') {
        WriteTable(nos);
      } else if (outputTableType[nos - 1] == 'H') {
        WriteAsHorzTable(nos);
      }
    }
  }

 private:
  const RunPlan plan_;
};

std::string ReadWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// What a run leaves: its tables, its reports and whether it aborted.
struct Outcome {
  std::vector<std::string> tables;
  std::string reports;
  bool aborted = false;
};

// A folder of its own for the files of one test, removed at its end.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/pelj.XXXXXX";
    path_ = mkdtemp(name);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Names the file in with the tables of the plan, on threads naming threads
// (0: NameEveryAnalysis itself), until the data end or stopRequested().
Outcome NameFile(
    const ScratchFolder& folder, const std::string& in,
    const GeneratedCase& made, int threads,
    const StopTest& stopRequested = [] { return false; }) {
  const RunPlan& plan = made.plan;
  std::ostringstream reports;
  SetReportStream(reports);
  Outcome outcome;
  {
    TestBatch pel(plan);
    pel.OpenInputFile(in.c_str());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < plan.tables.size(); ++i) {
      names.push_back(folder.File("t" + std::to_string(i)));
      pel.OpenOutputFile(names.back().c_str(), static_cast<int>(i) + 1);
      pel.outputTableType[i] = plan.tables[i];
    }
    try {
      if (threads == 0) {
        NameEveryAnalysis(pel, plan.recalcMode, plan.CO2usage, stopRequested);
      } else {
        ParallelBatchOptions options;
        options.threads = threads;
        options.blockBytes = made.blockBytes;
        options.blocksInFlight = made.blocksInFlight;
        options.verticalColumns = plan.verticalColumns;
        options.verticalPrintAll = plan.verticalPrintAll;
        NameEveryAnalysisInParallel(pel, plan.recalcMode, plan.CO2usage,
                                    options, stopRequested);
      }
    } catch (const TestBatch::Aborted&) {
      outcome.aborted = true;
    }
    pel.CloseInputFile();
    pel.CloseAllOutputFiles();
    for (const std::string& name : names) {
      outcome.tables.push_back(ReadWhole(name));
    }
  }
  SetReportStream(std::cout);
  outcome.reports = reports.str();
  return outcome;
}

// The thread counts of every comparison.
constexpr int kThreadCounts[] = {1, 2, 3, 8};

// Generated files per test; the tests share the seeds out, so that CTest
// can run them side by side.
constexpr int kFilesPerShard = 250;
constexpr int kShards = 8;

// Compares the runs of the files of seeds first to first + count - 1 on
// every thread count with the batch loop's; returns how many of them ended
// with a data error.
int CompareGeneratedFiles(unsigned first, int count) {
  ScratchFolder folder;
  const std::string in = folder.File("in.txt");
  int aborted = 0;
  for (int k = 0; k < count; ++k) {
    const unsigned seed = first + static_cast<unsigned>(k);
    const GeneratedCase made = CaseGenerator(seed).Make();
    std::ofstream(in, std::ios::binary) << made.bytes;
    const Outcome serial = NameFile(folder, in, made, 0);
    aborted += serial.aborted;
    for (const int threads : kThreadCounts) {
      const Outcome parallel = NameFile(folder, in, made, threads);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " +
                   std::to_string(threads) + " threads, tables " +
                   made.plan.tables + ", blocks of " +
                   std::to_string(made.blockBytes) + " bytes");
      EXPECT_EQ(parallel.aborted, serial.aborted);
      EXPECT_EQ(parallel.reports, serial.reports);
      EXPECT_EQ(parallel.tables, serial.tables);
      if (::testing::Test::HasFailure()) return aborted;
    }
  }
  return aborted;
}

class GeneratedFiles : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedFiles, EveryThreadCountWritesWhatOneThreadWrites) {
  const int aborted = CompareGeneratedFiles(
      static_cast<unsigned>(GetParam() * kFilesPerShard), kFilesPerShard);
  // The files hold data errors often enough that both endings are tried.
  EXPECT_GT(aborted, kFilesPerShard / 10);
  EXPECT_LT(aborted, kFilesPerShard);
}

INSTANTIATE_TEST_SUITE_P(Shards, GeneratedFiles, ::testing::Range(0, kShards));

// Keeps the process on the first processor it may use while it lives.
class OneProcessor {
 public:
  OneProcessor() {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    sched_setaffinity(0, sizeof one, &one);
  }
  ~OneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }

 private:
  cpu_set_t saved_;
};

// Eight naming threads on a single processor meet no deadlock and write
// the same tables: nothing depends on threads running side by side.
TEST(ParallelBatch, EightThreadsShareOneProcessor) {
  OneProcessor one;
  EXPECT_EQ(UsableProcessors(), 1);
  CompareGeneratedFiles(kShards * kFilesPerShard, kFilesPerShard / 5);
}

// A stop after the first block leaves whole analyses in the tables, those
// that the batch loop writes first, and no summary.
TEST(ParallelBatch, StopsAfterABlockWithoutSummary) {
  ScratchFolder folder;
  const std::string in = folder.File("in.txt");
  GeneratedCase made;
  made.plan.tables = "HS";
  made.blockBytes = 2048;
  for (int k = 0; k < 400; ++k) {
    made.bytes += "R" + std::to_string(k) +
                  "\t49.6\t2.7\t13.4\t1.5\t9.8\t0.2\t7.3\t11.4\t2.2\t0.5\n";
  }
  std::ofstream(in, std::ios::binary) << made.bytes;
  const Outcome whole = NameFile(folder, in, made, 0);
  const Outcome stopped = NameFile(folder, in, made, 3, [] { return true; });
  ASSERT_EQ(stopped.tables.size(), 2u);
  for (int t = 0; t < 2; ++t) {
    const std::string& part = stopped.tables[t];
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), whole.tables[t].size());
    EXPECT_EQ(part, whole.tables[t].substr(0, part.size()));
  }
  EXPECT_EQ(stopped.tables[0].back(), '\n');
  EXPECT_NE(whole.reports.find("records read from file"), std::string::npos);
  EXPECT_EQ(stopped.reports.find("records read from file"), std::string::npos);
}

}  // namespace
