// The four tasks of the main menu: batch naming of analysis files,
// interactive naming, the fixed regression run and the random stress test
// of the CIPW norm.

#include "app/tasks.h"

#include <chrono>
#include <iostream>

#include "engine/console.h"

namespace {

// The CO2 treatment of a task's first pass when the options dialogue does
// not ask for one (no recalculation): the classical carbonates of calcium,
// magnesium and iron.  Later passes keep what the previous pass chose.
constexpr ECO2Usage kFirstPassCO2Usage = kCO2AsCaMgFeCarb;

// Fixed files and options of the regression run.  CO2 is removed with the
// water before the norm, so the CO2 option has no effect on it.
constexpr char kTestInputFile[] = "TestTAS";
constexpr char kTestSingleTables[] = "Table1";
constexpr char kTestVerticalTable[] = "Table2";
constexpr char kTestHorizontalTable[] = "Table3";
constexpr int kTestSingleFile = 1;
constexpr int kTestVerticalFile = 2;
constexpr int kTestHorizontalFile = 3;
constexpr int kTestVerticalColumns = 7;
constexpr ERecalculate kTestRecalcMode = kWaterCO2Free;
constexpr ECO2Usage kTestCO2Usage = kCO2AsNaCarb;

// The regression run's task object: every analysis goes to the three
// tables by their fixed file numbers, the vertical one kTestVerticalColumns
// analyses wide.
class RegressionRun : public PELORAN {
 public:
  void WriteTables() override {
    WriteTable(kTestSingleFile);
    WriteAsVertTable(kTestVerticalFile, kTestVerticalColumns, false);
    WriteAsHorzTable(kTestHorizontalFile);
  }
};

// The random test writes the analyses whose norm does not balance here.
constexpr char kBadTotalsFile[] = "test";
constexpr int kBadTotalsFileNo = 1;

// The random test reports progress every this many norm calculations.
constexpr long kRandomProgressEvery = 200;

// Template of the random analyses: weight % of SiO2 to K2O, adding up to
// 100.
constexpr double kRandomTemplate[numMajors] = {50, 5, 15, 3, 5, 5, 10, 4, 2, 1};

// What a run of the random test counted.
struct RandomRunCounts {
  long tries = 0;     // norm calculations done
  int badTotals = 0;  // norms that did not balance
};

// Norms of random analyses until stopRequested() or too many bad totals;
// the analyses whose norm does not balance go, unrounded, to the file of
// kBadTotalsFileNo.
RandomRunCounts RunRandomNorms(PELORAN& pel, RandomEngine& engine,
                               int maxBadTotals,
                               const StopTest& stopRequested) {
  pel.Init();
  SetRandomTemplate(pel.oxide);
  const SOxidepc temp = pel.oxide;
  RandomRunCounts counts;
  for (;;) {
    pel.Init();
    PlaceTemplateValues(temp, engine, pel.oxide);
    pel.validRow = true;
    if (!pel.CalcCIPW(kCO2AsCaMgFeCarb)) {
      pel.WriteTable(kBadTotalsFileNo);
      // The calculation that exceeds the tolerance is not counted as done.
      if (++counts.badTotals > maxBadTotals) return counts;
    }
    ++counts.tries;
    if (counts.tries % kRandomProgressEvery == 0) {
      std::cout << counts.tries << " CIPW calculations done - abort with "
                << abortKeyName << std::endl;
    }
    if (stopRequested()) return counts;
  }
}

void ReportRandomNorms(const RandomRunCounts& counts) {
  std::cout << std::endl << std::endl;
  std::cout << "Total of " << counts.tries << " CIPW calculations done. "
            << std::endl;
  if (counts.badTotals > 0) {
    std::cout << counts.badTotals << " analyses with bad totals.";
  } else {
    std::cout << "No analyses with bad totals.";
  }
  std::cout << std::endl << std::endl;
}

RandomEngine::result_type ClockSeed() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<RandomEngine::result_type>(now.count());
}

}  // namespace

void TASNames() {
  static constexpr char kTaskName[] = "TASNames()";
  PELORAN pel;
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kFirstPassCO2Usage;
  while (pel.GetWaterCO2(recalcMode, CO2usage, kTaskName) &&
         pel.AskForInputFile(kTaskName) && pel.AskForOutputTables(kTaskName)) {
    NameEveryAnalysis(pel, recalcMode, CO2usage, UserAbort);
    pel.CloseInputFile();
    pel.CloseAllOutputFiles();
  }
}

void TASNameInteractive() {
  static constexpr char kTaskName[] = "TASNameInteractive()";
  PELORAN pel;
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kFirstPassCO2Usage;
  while (pel.GetWaterCO2(recalcMode, CO2usage, kTaskName)) {
    // The analysed fields stay for the next entry, but the name shows only
    // the TAS names of the analysis named in this pass.
    pel.specimen.name[0] = '\0';
    pel.GetOxidesInterActively();
    pel.GetTASName(recalcMode, CO2usage);
    pel.WriteTable(std::cout);
    std::cout << std::endl;
  }
}

void TASNamesTest() {
  RegressionRun pel;
  // A file that cannot be opened has been reported by its warning; the
  // first read or write on it ends the program.
  pel.OpenInputFile(kTestInputFile);
  pel.OpenOutputFile(kTestSingleTables, kTestSingleFile);
  pel.OpenOutputFile(kTestVerticalTable, kTestVerticalFile);
  pel.OpenOutputFile(kTestHorizontalTable, kTestHorizontalFile);
  // The run is short and fixed: no key press stops it.
  NameEveryAnalysis(pel, kTestRecalcMode, kTestCO2Usage, [] { return false; });
  pel.CloseInputFile();
  pel.CloseOutputFile(kTestSingleFile);
  pel.CloseOutputFile(kTestVerticalFile);
  pel.CloseOutputFile(kTestHorizontalFile);
}

void RandomCIPWTest(int maxBadTotals) {
  PELORAN pel;
  RandomEngine engine(ClockSeed());
  RandomCIPWTest(pel, engine, maxBadTotals, UserWantsToStop);
}

void SetRandomTemplate(SOxidepc& ox) {
  for (int j = 0; j < numMajors; ++j) ox.wt[j] = kRandomTemplate[j];
}

void PlaceTemplateValues(const SOxidepc& temp, RandomEngine& engine,
                         SOxidepc& ox) {
  for (int j = 0; j < numMajors; ++j) {
    RandomEngine::result_type k;
    do {
      k = engine() % numRandomPositions;
    } while (ox.wt[k] != 0);
    ox.wt[k] = temp.wt[j];
  }
}

bool UserWantsToStop() { return UserAbort() || ConsoleInputEnded(); }

void RandomCIPWTest(PELORAN& pel, RandomEngine& engine, int maxBadTotals,
                    const StopTest& stopRequested) {
  // The file is not tested: a failed opening has been warned about, and the
  // first bad total written to it ends the program.
  pel.OpenOutputFile(kBadTotalsFile, kBadTotalsFileNo);
  const RandomRunCounts counts =
      RunRandomNorms(pel, engine, maxBadTotals, stopRequested);
  pel.CloseOutputFile(kBadTotalsFileNo);
  ReportRandomNorms(counts);
}
