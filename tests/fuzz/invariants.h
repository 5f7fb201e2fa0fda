// What the fuzz targets assert of every analysis they meet: its values
// within 0 to 100 wt %, and its norm balanced against it, its minerals not
// below 0; a norm that does not balance is a fault even when it is
// reported (the bell rung, nothing rounded), since only a value below 0 can
// unbalance it, and a worse one when it is not.  An invariant that fails
// ends the fuzzer with its words on standard error, and the fuzzer keeps
// the input that broke it.
#ifndef PELORAN_TESTS_FUZZ_INVARIANTS_H_
#define PELORAN_TESTS_FUZZ_INVARIANTS_H_

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <streambuf>

#include "engine/peloran.h"

// The largest that a value of an analysis may be (wt %).
constexpr double kMostWtPercent = 100;

// Each of the norm's weights and the analysis' totals is rounded to
// hundredths once the norm balances, each by up to half a hundredth (wt %):
// the rounded norm may miss the rounded analysis by that much more than
// kNormBalanceTolerance.
constexpr double kRoundedBalanceAllowance =
    kNormBalanceTolerance + 0.005 * (numNormWeightFields + 2);

// The minerals of the norm, Q .. sid: the weights after them (the water,
// Other, the silica deficiency Fsd and the excesses) keep the norm's
// balance and may be below 0.
constexpr int kNormMinerals = 33;

// The least weight of a mineral of a balanced norm (wt %): a value left
// by the subtractions of the norm a little below 0, which the rounding
// keeps as it is.
constexpr double kLeastNormWeight = -1e-9;

// Ends the fuzzer, naming the invariant, unless it holds.
inline void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", invariant);
  std::fflush(stderr);
  std::abort();
}

// What a recalculation to 100 % may leave above 100 wt % of a value that
// was the whole analysis (wt %).
constexpr double kRecalculationSlack = 1e-9;

// Ends the fuzzer, naming the invariant and the field of the value that
// broke it, unless it holds.
inline void RequireOfValue(bool holds, const char* invariant, const char* field,
                           double value) {
  if (holds) return;
  std::fprintf(stderr, "fuzz invariant broken: %s (%s is %.17g)\n", invariant,
               field, value);
  std::fflush(stderr);
  std::abort();
}

// Requires every analysed field of ox (SiO2 .. S) to be a finite value from
// 0 to 100 wt % (and slack more).
inline void RequireWithinWtPercent(const SOxidepc& ox, const char* invariant,
                                   double slack = 0) {
  for (int i = 0; i < numAnalysedFields; ++i) {
    const double value = ox.wt[i];
    RequireOfValue(
        std::isfinite(value) && value >= 0 && value <= kMostWtPercent + slack,
        invariant, oNames[i].name, value);
  }
}

// Swallows what the engine reports and counts the bells among it: the
// engine's console, so that an unbalanced norm is seen to be reported.
class BellCounter : public std::streambuf {
 public:
  long Bells() const { return bells_; }

 protected:
  int_type overflow(int_type c) override {
    if (c == bellChar) ++bells_;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) {
      if (s[i] == bellChar) ++bells_;
    }
    return n;
  }

 private:
  long bells_ = 0;
};

// The console of every fuzz target, made once and never destroyed: the
// console is flushed once more at the very end.
inline BellCounter& Console() {
  static BellCounter* const console = new BellCounter;
  return *console;
}

// Thrown by CheckedPELORAN::Abort: the run that met a data error ends here.
struct ProgramEnded {};

// The engine as the fuzz targets run it: a data error ends the run that
// met it, not the fuzzer, and every norm is checked as it is computed.  The
// targets name every analysis recalculated to 100 %.
class CheckedPELORAN : public PELORAN {
 public:
  void Abort() override { throw ProgramEnded(); }

  // The norm of ox, which must balance the analysis, with every mineral
  // from 0 wt %.
  bool CalcCIPW(ECO2Usage CO2usage, SOxidepc& ox, SNormpc& nm) override {
    RequireWithinWtPercent(ox,
                           "every value of an analysis recalculated to 100 % "
                           "is from 0 to 100 wt %",
                           kRecalculationSlack);
    const long bellsBefore = Console().Bells();
    const bool balanced = PELORAN::CalcCIPW(CO2usage, ox, nm);
    double normTotal = 0;
    for (int i = 0; i < numNormWeightFields; ++i) normTotal += nm.wt[i];
    const double gap = std::fabs(ox.named.Total + ox.named.OxEq - normTotal);
    if (!balanced) {
      Require(
          Console().Bells() > bellsBefore && !(gap <= kNormBalanceTolerance),
          "a norm that does not balance is reported: the bell rung, the "
          "imbalance left unrounded");
      // Only a value below 0 can unbalance a norm, and no analysis that
      // comes here has one.
      Require(false,
              "the norm of an analysis without a value below 0 "
              "balances");
    }
    Require(gap <= kRoundedBalanceAllowance,
            "a norm said to balance adds up to its analysis");
    for (int i = 0; i < kNormMinerals; ++i) {
      RequireOfValue(std::isfinite(nm.wt[i]) && nm.wt[i] >= kLeastNormWeight,
                     "every mineral of a balanced norm is 0 wt % or more",
                     nNames[i].name, nm.wt[i]);
    }
    return balanced;
  }
};

#endif  // PELORAN_TESTS_FUZZ_INVARIANTS_H_
