// Quality flags of an analysis: the checks that users of the TAS
// classification make by hand before they trust a name.
#ifndef PELORAN_ENGINE_IMPORT_QUALITY_H_
#define PELORAN_ENGINE_IMPORT_QUALITY_H_

#include <cstdint>
#include <string>

#include "engine/peloran.h"

namespace peloran_import {

// The flags, one bit each.
enum QualityFlag : unsigned {
  // H2O+ above 2 % or CO2 above 0.5 %: beyond what the TAS classification
  // recommends for a name.
  kTooHydrous = 1u << 0,
  // The analysed total before recalculation outside 97 to 103 %: neither
  // the fields alone nor the fields with the loss on ignition or total
  // water given beside them (when the analysis gives no H2O+, H2O- and CO2
  // of its own, for which they then stand) reach it.  The fields of an
  // analysis reported volatile-free already add up to about 100 %, and
  // their LOI added would push them out; one whose volatiles were driven
  // off before its fields were measured needs the LOI to come near 100 %.
  // Either way a good analysis passes; a bad one fails both.
  kTotalOutOfRange = 1u << 1,
  // Total iron was split into FeO and Fe2O3 by a rule.
  kIronSplit = 1u << 2,
  // At least one value was below detection or not determined.
  kBelowDetection = 1u << 3,
};

// The TAS limits on alteration and the accepted totals, weight %.
constexpr double kMaxH2OPlus = 2.0;
constexpr double kMaxCO2 = 0.5;
constexpr double kMinGoodTotal = 97.0;
constexpr double kMaxGoodTotal = 103.0;

// The flags of kTooHydrous and kTotalOutOfRange for an analysis as given
// (before its iron is split and before recalculation).  reportedVolatiles
// is a loss on ignition or total water given beside the fields (0 for
// none); the total with it counts only when the analysis gives none of
// H2O+, H2O- and CO2, for which it then stands.
unsigned AnalysisFlags(const SOxidepc& asGiven, double reportedVolatiles);

// Whether values below detection flag an analysis (kBelowDetection): a
// field left at 0 whose cell was below detection (bit f of fieldsBelow for
// field f), or a total iron below detection in an analysis that gives no
// iron otherwise (hasIron false).
bool BelowDetectionFlagged(const SOxidepc& fields, std::uint64_t fieldsBelow,
                           bool totalIronBelow, bool hasIron);

// The analysed total with the volatiles given, as AnalysisFlags judges it
// beside the total of the fields alone.
double AnalysedTotalWithVolatiles(const SOxidepc& asGiven,
                                  double reportedVolatiles);

// The flags as the flags column writes them: words separated by spaces
// ("hydrous", "total", "iron-split", "below-detection"), empty for none.
std::string FlagsText(unsigned flags);

// The number of analyses that carry each flag.
struct FlagCounts {
  long tooHydrous = 0;
  long totalOutOfRange = 0;
  long ironSplit = 0;
  long belowDetection = 0;

  // Counts the flags of one analysis.
  void Add(unsigned flags);
  // Adds the counts of other, those of another part of the same file.
  void Add(const FlagCounts& other);
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_QUALITY_H_
