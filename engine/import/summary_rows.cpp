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

// No summary label, with all the punctuation and spaces a spreadsheet
// puts around it, is longer.
constexpr std::size_t kLongestSummaryName = 40;

}  // namespace

bool IsSummaryRowName(std::string_view name) {
  // Nearly every name of a long file is a specimen's, longer than any
  // label with its punctuation, and is passed over without a copy.
  if (name.size() > kLongestSummaryName) return false;
  std::string letters;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      letters += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      letters += c;
    }
  }
  return std::find(kSummaryLabels.begin(), kSummaryLabels.end(), letters) !=
         kSummaryLabels.end();
}

std::string SummaryRowLabel(std::string_view name) {
  const std::size_t first = name.find_first_not_of(" \t\"");
  if (first == std::string_view::npos) return "";
  const std::size_t last = name.find_last_not_of(" \t\"");
  return std::string(name.substr(first, last - first + 1));
}

}  // namespace peloran_import
