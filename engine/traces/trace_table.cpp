// The trace columns of the comma-separated table.

#include "engine/traces/trace_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/traces/immobile.h"

namespace peloran_traces {
namespace {

// Ratios are written to this many significant figures.
constexpr int kRatioFigures = 4;

constexpr const char* kNameLabels[] = {
    "immobile", "immobile_flags", "winchester_floyd", "winchester_floyd_flags"};
constexpr const char* kRatioLabels[] = {"Eu/Eu*", "(La/Yb)N", "(La/Sm)N",
                                        "(Gd/Yb)N", "Nb/Nb*"};
constexpr char kNormaliserLabel[] = "normalised_to";

// The decimals that give value kRatioFigures significant figures.
int RatioDecimals(double value) {
  if (!(std::fabs(value) > 0)) return kRatioFigures - 1;
  const int magnitude =
      static_cast<int>(std::floor(std::log10(std::fabs(value))));
  return std::max(0, kRatioFigures - 1 - magnitude);
}

// Appends ",value", or "," for a value not given: a concentration in the
// shortest fixed-point form that reads back as it, a ratio to
// kRatioFigures significant figures (fixed point, as every build's library
// writes it alike).
void AppendNumber(std::string& row, double value, bool ratio) {
  row += ',';
  if (!Given(value)) return;
  char text[64];
  const std::to_chars_result end =
      ratio ? std::to_chars(text, text + sizeof text, value,
                            std::chars_format::fixed, RatioDecimals(value))
            : std::to_chars(text, text + sizeof text, value,
                            std::chars_format::fixed);
  row.append(text, end.ptr);
}

void AppendName(std::string& row, const ImmobileName& name) {
  row += ',';
  row += name.name;
  row += ',';
  if (name.nearBoundary) row += kNearBoundaryFlag;
}

}  // namespace

TraceTableLayout LayoutOf(const std::vector<int>& elements,
                          bool beyondNormTraces, const Normaliser& normaliser) {
  TraceTableLayout layout;
  if (beyondNormTraces) layout.elements = elements;
  layout.normaliser = &normaliser;
  return layout;
}

std::vector<std::string> TraceColumnLabels(const TraceTableLayout& layout) {
  std::vector<std::string> labels;
  if (layout.elements.empty()) return labels;
  for (const int e : layout.elements) {
    labels.push_back(std::string(kElements[e].symbol) + "_ppm");
  }
  for (const char* label : kNameLabels) labels.emplace_back(label);
  labels.emplace_back(kNormaliserLabel);
  for (const char* label : kRatioLabels) labels.emplace_back(label);
  return labels;
}

void AppendTraceCells(std::string& row, const TraceTableLayout& layout,
                      const TraceRow& traces) {
  if (layout.elements.empty()) return;
  for (const int e : layout.elements) {
    AppendNumber(row, traces.ppm[e], false);
  }
  const ImmobileRatios ratios = RatiosOf(traces.ppm, traces.TiO2);
  AppendName(row, Pearce1996Name(ratios));
  AppendName(row, WinchesterFloydName(ratios));
  row += ',';
  row += layout.normaliser->key;
  const PatternRatios pattern = RatiosOfPattern(*layout.normaliser, traces.ppm);
  for (const double value : {pattern.EuAnomaly, pattern.LaYb, pattern.LaSm,
                             pattern.GdYb, pattern.NbAnomaly}) {
    AppendNumber(row, value, true);
  }
}

}  // namespace peloran_traces
