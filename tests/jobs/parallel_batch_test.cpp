// The batch loop on several threads against the batch loop on one, on
// thousands of generated files (generated_cases.h).  For 1, 2, 3 and 8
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
#include "engine/reports.h"
#include "tests/jobs/generated_cases.h"
#include "tests/test_support.h"

namespace {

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

// What a run leaves: its tables, its reports and whether it aborted.
struct Outcome {
  std::vector<std::string> tables;
  std::string reports;
  bool aborted = false;
};

// Names the file in with the tables of the plan, on threads naming threads
// (0: NameEveryAnalysis itself), until the data end or stopRequested().
Outcome NameFile(
    const TempFolder& folder, const std::string& in, const GeneratedCase& made,
    int threads, const StopTest& stopRequested = [] { return false; }) {
  const RunPlan& plan = made.plan;
  std::ostringstream reports;
  SetReportStream(reports);
  Outcome outcome;
  {
    TestBatch pel(plan);
    pel.OpenInputFile(in.c_str());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < plan.tables.size(); ++i) {
      names.push_back(folder.PathOf("t" + std::to_string(i)));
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
      outcome.tables.push_back(ReadFile(name));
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
  TempFolder folder;
  const std::string in = folder.PathOf("in.txt");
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
  TempFolder folder;
  const std::string in = folder.PathOf("in.txt");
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
