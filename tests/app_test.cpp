// The random norm test: the analyses it draws, its loop and its summary.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/tasks.h"
#include "engine/peloran.h"

namespace {

// The non-zero values of the first positions of ox, in ascending order.
std::vector<double> SortedValues(const SOxidepc& ox, int positions) {
  std::vector<double> values;
  for (int k = 0; k < positions; ++k) {
    if (ox.wt[k] != 0) values.push_back(ox.wt[k]);
  }
  std::sort(values.begin(), values.end());
  return values;
}

std::vector<double> SortedTemplate() {
  SOxidepc temp = {};
  SetRandomTemplate(temp);
  return SortedValues(temp, numOxides);
}

TEST(RandomTemplate, HoldsTheTenMajorOxidesAddingUpTo100) {
  SOxidepc temp = {};
  SetRandomTemplate(temp);
  double total = 0;
  for (int k = 0; k < numMajors; ++k) {
    EXPECT_GT(temp.wt[k], 0) << oNames[k].name;
    total += temp.wt[k];
  }
  for (int k = numMajors; k < numOxides; ++k) {
    EXPECT_EQ(temp.wt[k], 0) << oNames[k].name;
  }
  EXPECT_DOUBLE_EQ(total, 100);
  EXPECT_EQ(temp.named.SiO2, 50);
  EXPECT_EQ(temp.named.K2O, 1);
}

TEST(PlaceTemplateValues, EveryValueOnceAtItsOwnPositionAmongThe27) {
  SOxidepc temp = {};
  SetRandomTemplate(temp);
  const std::vector<double> expected = SortedTemplate();
  bool positionUsed[numRandomPositions] = {};
  for (RandomEngine::result_type seed = 0; seed < 2000; ++seed) {
    RandomEngine engine(seed);
    SOxidepc ox = {};
    PlaceTemplateValues(temp, engine, ox);
    // Ten non-zero values at ten positions: each value has its own place.
    EXPECT_EQ(SortedValues(ox, numRandomPositions), expected) << seed;
    EXPECT_EQ(ox.named.OxEq, 0) << seed;
    EXPECT_EQ(ox.named.TAlk, 0) << seed;
    for (int k = 0; k < numRandomPositions; ++k) {
      if (ox.wt[k] != 0) positionUsed[k] = true;
    }
  }
  // Over many draws every analysed field and Total receive a value.
  for (int k = 0; k < numRandomPositions; ++k) {
    EXPECT_TRUE(positionUsed[k]) << oNames[k].name;
  }
}

// An object whose norm fails on chosen calculations and whose table file
// exists only as a count, so that the loop can be driven without files.
class ScriptedNorms : public PELORAN {
 public:
  using PELORAN::CalcCIPW;
  using PELORAN::WriteTable;

  explicit ScriptedNorms(std::vector<long> failingCalls)
      : failingCalls_(std::move(failingCalls)) {}

  bool CalcCIPW(ECO2Usage CO2usage) override {
    ++calls;
    EXPECT_EQ(CO2usage, kCO2AsCaMgFeCarb);
    EXPECT_TRUE(validRow);
    EXPECT_EQ(SortedValues(oxide, numOxides), SortedTemplate()) << calls;
    return std::find(failingCalls_.begin(), failingCalls_.end(), calls) ==
           failingCalls_.end();
  }
  bool OpenOutputFile(const char* fName, int nos) override {
    EXPECT_STREQ(fName, "test");
    EXPECT_EQ(nos, 1);
    opened = true;
    return true;
  }
  void CloseOutputFile(int nos) override {
    EXPECT_EQ(nos, 1);
    closed = true;
  }
  void WriteTable(int nos) override {
    EXPECT_EQ(nos, 1);
    EXPECT_TRUE(opened && !closed);
    ++tablesWritten;
  }

  long calls = 0;
  int tablesWritten = 0;
  bool opened = false;
  bool closed = false;

 private:
  std::vector<long> failingCalls_;
};

// Stops the loop after a set number of calculations.
long stopAfter = 0;
long stopChecks = 0;
bool StopWhenCounted() { return ++stopChecks >= stopAfter; }
bool NeverStop() { return false; }

std::string Summary(long tries, const std::string& badLine) {
  return "\n\nTotal of " + std::to_string(tries) +
         " CIPW calculations done. \n" + badLine + "\n\n";
}

std::string ProgressLine(long tries) {
  return std::to_string(tries) + " CIPW calculations done - abort with " +
         abortKeyName + "\n";
}

std::string RunLoop(ScriptedNorms& pel, int maxBadTotals, StopTest stop) {
  RandomEngine engine(7);
  testing::internal::CaptureStdout();
  RandomCIPWTest(pel, engine, maxBadTotals, stop);
  return testing::internal::GetCapturedStdout();
}

TEST(RandomCIPWTest, FirstBadTotalBeyondAToleranceOfZeroEndsTheRun) {
  ScriptedNorms pel({1});
  const std::string out = RunLoop(pel, 0, NeverStop);
  EXPECT_EQ(out, Summary(0, "1 analyses with bad totals."));
  EXPECT_EQ(pel.calls, 1);
  EXPECT_EQ(pel.tablesWritten, 1);
  EXPECT_TRUE(pel.opened);
  EXPECT_TRUE(pel.closed);
}

TEST(RandomCIPWTest, ReportsProgressEvery200Calculations) {
  ScriptedNorms pel({401});
  const std::string out = RunLoop(pel, 0, NeverStop);
  EXPECT_EQ(out, ProgressLine(200) + ProgressLine(400) +
                     Summary(400, "1 analyses with bad totals."));
}

TEST(RandomCIPWTest, TolerableBadTotalsCountAsDoneAndAreWritten) {
  ScriptedNorms pel({5, 10, 15});
  const std::string out = RunLoop(pel, 2, NeverStop);
  // Calculations 1 to 14 are done; the 15th is the third bad total.
  EXPECT_EQ(out, Summary(14, "3 analyses with bad totals."));
  EXPECT_EQ(pel.tablesWritten, 3);
}

TEST(RandomCIPWTest, StopRequestEndsTheRunAfterTheCurrentCalculation) {
  ScriptedNorms pel({});
  stopAfter = 3;
  stopChecks = 0;
  EXPECT_EQ(RunLoop(pel, 10, StopWhenCounted),
            Summary(3, "No analyses with bad totals."));
  EXPECT_EQ(pel.calls, 3);
  EXPECT_EQ(pel.tablesWritten, 0);

  ScriptedNorms failingLast({2});
  stopAfter = 2;
  stopChecks = 0;
  EXPECT_EQ(RunLoop(failingLast, 10, StopWhenCounted),
            Summary(2, "1 analyses with bad totals."));
}

}  // namespace
