// The trace-element columns: (1) the label's unit and method are taken off
// by the importer's own label reading, then a unit it does not know (ppb,
// ng/g) is looked for in what it left; (2) the stem is an element's symbol
// or one of the reported oxides.

#include "engine/import/trace_columns.h"

#include <algorithm>
#include <array>

#include "engine/ascii_case.h"
#include "engine/import/labels.h"
#include "engine/import/values.h"

namespace peloran_import {

using peloran_traces::ElementIndex;
using peloran_traces::Given;
using peloran_traces::IsNormTrace;
using peloran_traces::kNotGiven;
using peloran_traces::ReportedOxide;
using peloran_traces::ReportedOxides;

namespace {

// ppm per unit.
constexpr double kPpmPerPpb = 1e-3;
constexpr double kPpmPerWeightPercent = 1e4;
// No rock holds more of an element than itself: 10^6 ppm.  A value above
// it (a misplaced point, ppm in a column labelled weight %) gives nothing.
constexpr double kMostPpm = 1e6;

// The unit of a label, in capitals without spaces, that the importer's
// label reading calls another unit: ppb and its ng/g, ppm as ug/g.
struct OtherUnit {
  const char* text;
  const char* unit;
  double toPpm;
};
constexpr std::array<OtherUnit, 8> kOtherUnits = {{
    {"(PPB)", "ppb", kPpmPerPpb},
    {"[PPB]", "ppb", kPpmPerPpb},
    {"(NG/G)", "ppb", kPpmPerPpb},
    {"[NG/G]", "ppb", kPpmPerPpb},
    {"(UG/G)", "ppm", 1.0},
    {"[UG/G]", "ppm", 1.0},
    {"(\u00b5G/G)", "ppm", 1.0},
    {"[\u00b5G/G]", "ppm", 1.0},
}};

// A unit written after the stem that the importer's label reading leaves
// on it.
constexpr std::array<const char*, 2> kPpbSuffixes = {"_PPB", " PPB"};

std::string Squeezed(std::string_view label) {
  std::string text;
  for (const char c : label) {
    if (c != ' ') text += UpperAscii(c);
  }
  return text;
}

// The unit of label as ppm per unit, with its name; false for a unit that
// gives no content of an element (ccm/g, a ratio, a year).  A unit that
// the importer's label reading takes for a method ("[PPB]") or another
// unit ("(NG/G)") is looked for first.
bool UnitOfLabel(std::string_view label, const LabelMeaning& m,
                 std::string& stem, bool oxide, std::string& unit,
                 double& toPpm) {
  const std::string text = Squeezed(label);
  for (const OtherUnit& other : kOtherUnits) {
    if (text.find(other.text) != std::string::npos) {
      unit = other.unit;
      toPpm = other.toPpm;
      return true;
    }
  }
  for (const char* suffix : kPpbSuffixes) {
    const std::string_view s(suffix);
    if (m.unit == LabelUnit::kNone && stem.size() > s.size() &&
        stem.ends_with(s)) {
      stem.erase(stem.size() - s.size());
      unit = "ppb";
      toPpm = kPpmPerPpb;
      return true;
    }
  }
  switch (m.unit) {
    case LabelUnit::kPpm:
      unit = "ppm";
      toPpm = 1.0;
      return true;
    case LabelUnit::kWeightPercent:
      unit = "wt%";
      toPpm = kPpmPerWeightPercent;
      return true;
    case LabelUnit::kNone:
      // Elements without unit are in ppm as tables give them, oxides in
      // weight % as analyses give them.
      unit = oxide ? "wt%" : "ppm";
      toPpm = oxide ? kPpmPerWeightPercent : 1.0;
      return true;
    case LabelUnit::kOther:
      break;
  }
  return false;
}

}  // namespace

bool TraceColumnOfLabel(std::string_view label, TraceColumn& column) {
  const LabelMeaning m = MeaningOfLabel(label);
  // A name, a rock type, a method or the uncertainty of a value is no
  // content of an element.
  if (m.use == ColumnUse::kName || m.use == ColumnUse::kRockType ||
      m.use == ColumnUse::kMethod || m.use == ColumnUse::kUncertainty) {
    return false;
  }
  std::string stem = m.stem;
  // 1. The element itself, or 2. one of its oxides; the unit may still be
  // on the stem ("NB_PPB"), and is taken off first.
  for (const bool oxide : {false, true}) {
    std::string unit;
    double toPpm = 1.0;
    std::string bare = stem;
    if (!UnitOfLabel(label, m, bare, oxide, unit, toPpm)) return false;
    int element = -1;
    double toElement = 1.0;
    if (!oxide) {
      element = ElementIndex(bare);
    } else {
      for (const ReportedOxide& o : ReportedOxides()) {
        if (bare == o.formula) {
          element = o.element;
          toElement = o.toElement;
        }
      }
    }
    if (element < 0) continue;
    column.element = element;
    column.toPpm = toPpm * toElement;
    column.oxide = oxide;
    column.unit = unit;
    return true;
  }
  return false;
}

void TraceColumns::FindIn(const std::vector<std::string>& labels) {
  columns_.clear();
  elements_.clear();
  beyondNorm_ = false;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    TraceColumn column;
    if (!TraceColumnOfLabel(labels[i], column)) continue;
    column.column = static_cast<int>(i);
    columns_.push_back(column);
  }
  std::stable_sort(columns_.begin(), columns_.end(),
                   [](const TraceColumn& a, const TraceColumn& b) {
                     if (a.element != b.element) return a.element < b.element;
                     return !a.oxide && b.oxide;
                   });
  for (const TraceColumn& column : columns_) {
    if (elements_.empty() || elements_.back() != column.element) {
      elements_.push_back(column.element);
    }
    beyondNorm_ = beyondNorm_ || !IsNormTrace(column.element);
  }
}

void TraceColumns::Read(const std::string_view* cells, std::size_t count,
                        bool decimalComma, const CellValue* read,
                        TraceValues& values) const {
  values.fill(kNotGiven);
  for (const TraceColumn& column : columns_) {
    const auto c = static_cast<std::size_t>(column.column);
    if (c >= count || cells[c].empty() || Given(values[column.element])) {
      continue;
    }
    CellValue cell;
    if (read != nullptr && read[c].kind != CellKind::kEmpty) {
      cell = read[c];
    } else {
      ReadValueCell(cells[c], decimalComma, cell, false);
    }
    const double ppm = cell.value * column.toPpm;
    if (cell.kind != CellKind::kNumber || !(ppm <= kMostPpm)) continue;
    values[column.element] = ppm;
  }
}

}  // namespace peloran_import
