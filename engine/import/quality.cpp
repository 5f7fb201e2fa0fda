// Quality flags.

#include "engine/import/quality.h"

#include <bit>

namespace peloran_import {

double AnalysedTotalWithVolatiles(const SOxidepc& ox,
                                  double reportedVolatiles) {
  double total = 0;
  for (int i = 0; i < numAnalysedFields; ++i) total += ox.wt[i];
  const SOxideNames& o = ox.named;
  if (o.H2OPlus <= 0 && o.H2OMinus <= 0 && o.CO2 <= 0) {
    total += reportedVolatiles;
  }
  return total;
}

namespace {

bool IsGoodTotal(double total) {
  return total >= kMinGoodTotal && total <= kMaxGoodTotal;
}

}  // namespace

unsigned AnalysisFlags(const SOxidepc& ox, double reportedVolatiles) {
  unsigned flags = 0;
  if (ox.named.H2OPlus > kMaxH2OPlus || ox.named.CO2 > kMaxCO2) {
    flags |= kTooHydrous;
  }
  if (!IsGoodTotal(AnalysedTotalWithVolatiles(ox, 0)) &&
      !IsGoodTotal(AnalysedTotalWithVolatiles(ox, reportedVolatiles))) {
    flags |= kTotalOutOfRange;
  }
  return flags;
}

bool BelowDetectionFlagged(const SOxidepc& fields, std::uint64_t fieldsBelow,
                           bool totalIronBelow, bool hasIron) {
  for (std::uint64_t bits = fieldsBelow; bits != 0; bits &= bits - 1) {
    if (fields.wt[std::countr_zero(bits)] <= 0) return true;
  }
  return !hasIron && totalIronBelow;
}

std::string FlagsText(unsigned flags) {
  static constexpr struct {
    unsigned flag;
    const char* word;
  } kWords[] = {{kTooHydrous, "hydrous"},
                {kTotalOutOfRange, "total"},
                {kIronSplit, "iron-split"},
                {kBelowDetection, "below-detection"}};
  std::string text;
  for (const auto& w : kWords) {
    if ((flags & w.flag) == 0) continue;
    if (!text.empty()) text += ' ';
    text += w.word;
  }
  return text;
}

void FlagCounts::Add(unsigned flags) {
  if (flags & kTooHydrous) ++tooHydrous;
  if (flags & kTotalOutOfRange) ++totalOutOfRange;
  if (flags & kIronSplit) ++ironSplit;
  if (flags & kBelowDetection) ++belowDetection;
}

void FlagCounts::Add(const FlagCounts& other) {
  tooHydrous += other.tooHydrous;
  totalOutOfRange += other.totalOutOfRange;
  ironSplit += other.ironSplit;
  belowDetection += other.belowDetection;
}

}  // namespace peloran_import
