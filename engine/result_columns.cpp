// The labels of the result columns, and the tables' rounding.

#include "engine/result_columns.h"

#include <charconv>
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

double TableValue(double value) {
  char text[kMaxFixed2Chars];
  const char* end = FormatFixed2(value, text);
  double tabled = 0;
  std::from_chars(text, end, tabled);
  return tabled;
}
