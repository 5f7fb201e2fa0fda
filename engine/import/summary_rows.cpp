// Summary rows by their labels.

#include "engine/import/summary_rows.h"

#include <algorithm>
#include <array>

namespace peloran_import {

namespace {

// The labels of summary rows, letters only, in lower case: "Std. dev."
// becomes "stddev", "St.Dev" "stdev".
// Short labels that could be a specimen's name ("N", "S") are left out.
constexpr std::array<std::string_view, 15> kSummaryLabels = {
    "total", "totals", "sum", "average", "avg", "mean",    "median", "stddev",
    "stdev", "sd",     "min", "minimum", "max", "maximum", "count",
};

// The letters and digits of the longest label ("average", "maximum"): a
// name with more is a specimen's, told so at its eighth letter, without a
// copy, as nearly every name of a long file is.
constexpr std::size_t kLongestSummaryLabel = 7;

}  // namespace

bool IsSummaryRowName(std::string_view name) {
  char letters[kLongestSummaryLabel];
  std::size_t count = 0;
  for (const char c : name) {
    const bool upper = c >= 'A' && c <= 'Z';
    if (!upper && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')) continue;
    if (count == kLongestSummaryLabel) return false;
    letters[count++] = upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view label(letters, count);
  return std::find(kSummaryLabels.begin(), kSummaryLabels.end(), label) !=
         kSummaryLabels.end();
}

std::string SummaryRowLabel(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t\"");
  if (first == std::string_view::npos) return "";
  const std::size_t last = name.find_last_not_of(" \t\"");
  return std::string(name.substr(first, last - first + 1));
}

}  // namespace peloran_import
