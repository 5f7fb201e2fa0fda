// The labels of the result columns, and the tables' rounding.

#include "engine/result_columns.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/number_format.h"
#include "engine/peloran.h"

namespace {

bool IsOxideLabel(const char* label) {
  for (const CStr6& oxide : oNames) {
    if (std::strcmp(oxide.name, label) == 0) return true;
  }
  return false;
}

std::vector<std::string> MakeValueLabels() {
  std::vector<std::string> labels;
  for (const CStr6& label : oNames) labels.emplace_back(label.name);
  for (const CStr6& label : nNames) {
    labels.push_back((IsOxideLabel(label.name) ? kNormLabelPrefix : "") +
                     std::string(label.name));
  }
  return labels;
}

}  // namespace

const std::vector<std::string>& ResultValueLabels() {
  static const std::vector<std::string> labels = MakeValueLabels();
  return labels;
}

// The value that a table's cell gives back is the double nearest to its
// hundredths, which a division of the hundredths by 100 gives, rounded to
// nearest as reading the text rounds: exactly so while the hundredths are
// below 2^53, for values below kLargestDividedValue.
double TableValue(double value) {
  constexpr double kLargestDividedValue = 1e13;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (!(std::fabs(value) < kLargestDividedValue)) {
    char text[kMaxFixed2Chars];
    const char* end = FormatFixed2(value, text);
    double tabled = 0;
    std::from_chars(text, end, tabled);
    return tabled;
  }
  const auto [units, cents] = number_format::RoundToCents(bits);
  const double tabled = static_cast<double>(units * 100 + cents) / 100;
  // "0.00", never "-0.00", for what rounds to zero.
  return value < 0 && tabled != 0 ? -tabled : tabled;
}
