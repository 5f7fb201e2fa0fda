// The program's own tab-delimited file.

#include "engine/import/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace peloran_import {
namespace {

// The smallest value that has more than 15 digits before the point.
constexpr double kTooLarge = 1e15;

}  // namespace

std::string FormatValueCell(double value, bool& exact) {
  exact = true;
  if (!(value > 0)) {
    exact = value == 0;
    return "";
  }
  if (value >= kTooLarge) {
    exact = false;
    return "";
  }
  char text[400];
  // 1. The shortest fixed-point text that reads back as value.
  auto r =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::size_t length = static_cast<std::size_t>(r.ptr - text);
  if (length <= kMaxValueChars) return std::string(text, length);

  // 2. As many decimals as fit beside the whole part and the point.
  exact = false;
  const int wholeDigits =
      value < 1 ? 1 : static_cast<int>(std::floor(std::log10(value))) + 1;
  // From 15 whole digits on there is no room for the point.
  for (int decimals = std::max(0, kMaxValueChars - wholeDigits - 1);
       decimals >= 0; --decimals) {
    r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                      decimals);
    length = static_cast<std::size_t>(r.ptr - text);
    if (length <= kMaxValueChars) break;  // rounding may add a digit
  }
  // Rounded up to 10^15, the value needs a 16th digit.
  if (length > kMaxValueChars) return "";
  std::string cell(text, length);
  if (cell.find('.') != std::string::npos) {
    while (cell.back() == '0') cell.pop_back();
    if (cell.back() == '.') cell.pop_back();
  }
  double back = 0;
  std::from_chars(cell.data(), cell.data() + cell.size(), back);
  exact = back == value;
  return cell;
}

void WriteOwnHeader(std::ostream& out) {
  out << "Name";
  for (int i = 0; i < numAnalysedFields; ++i) out << '\t' << oNames[i].name;
  out << '\n';
}

bool FitsValueCell(double value) {
  bool exact;
  return value == 0 || (value > 0 && !FormatValueCell(value, exact).empty());
}

int WriteOwnRow(std::ostream& out, std::string_view name, const SOxidepc& ox) {
  for (int i = 0; i < numAnalysedFields; ++i) {
    if (!FitsValueCell(ox.wt[i])) return -1;
  }
  for (char c : name) {
    out << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  int inexact = 0;
  for (int i = 0; i < numAnalysedFields; ++i) {
    bool exact;
    out << '\t' << FormatValueCell(ox.wt[i], exact);
    if (!exact) ++inexact;
  }
  out << '\n';
  return inexact;
}

}  // namespace peloran_import
