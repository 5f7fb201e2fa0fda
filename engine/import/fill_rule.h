// The rule by which the columns of a row fill the fields of its analysis,
// for every reader of columns (the importer of delimited files, the Python
// module's frames): where several columns give one field (one per method,
// or a weight % and a ppm column), the first value above zero counts, and
// a weight % value before a ppm one.
#ifndef PELORAN_ENGINE_IMPORT_FILL_RULE_H_
#define PELORAN_ENGINE_IMPORT_FILL_RULE_H_

#include <limits>
#include <string_view>

namespace peloran_import {

// The largest value of a field, in weight %: a larger one (after the
// conversion of ppm) is no rock analysis but a column sum, a ppm value, a
// slip or an overflow, a data error at its cell that must not reach the
// norm.
inline constexpr double kMostWeightPercent = 100.0;

// What a value above kMostWeightPercent is, as every face reports it.
inline constexpr std::string_view kAboveMostWeightPercent = "is above 100 wt %";

// The warning of every reader for a last line without line end that holds
// fewer cells than the header: the file may have been cut short, or be
// still being written, and its last analysis lack values.
inline constexpr std::string_view kLastLineCutShort =
    "the last line has no line end and fewer cells than the header: is the "
    "file complete?";

// A value below the smallest normal double is below any detection limit
// and counts as 0: its reciprocal would overflow.
inline constexpr double kLeastDetectableValue =
    std::numeric_limits<double>::min();

// Offers the value of the next column to slot (weight %, 0 for none): it is
// kept only while the slot holds no value above zero.
inline void OfferValue(double& slot, double value) {
  if (!(slot > 0)) slot = value;
}

// The value of a field from its weight % columns and, where they give none,
// from its ppm columns (converted to weight %).
inline double WeightPercentBeforePpm(double weightPercent, double fromPpm) {
  return weightPercent > 0 ? weightPercent : fromPpm;
}

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_FILL_RULE_H_
