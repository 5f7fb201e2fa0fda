// The trace elements that the program reads from database exports and
// spreadsheets, Li to U in the order of the periodic table, with the oxides
// they are reported as, and a row's values of them in ppm of the element.
#ifndef PELORAN_ENGINE_TRACES_ELEMENTS_H_
#define PELORAN_ENGINE_TRACES_ELEMENTS_H_

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

namespace peloran_traces {

// One element: its symbol as petrologists write it and its atomic weight
// (g/mol).
struct Element {
  const char* symbol;
  double atomicWeight;
};

// The number of elements read.
constexpr int kElementCount = 71;

// The elements, by increasing atomic number.  H, C, N, O, F, S, Cl and the
// noble gases are not among them: the volatiles are fields of the analysis
// and the gases are isotopic data.  Pm and the short-lived elements are
// never analysed.
extern const std::array<Element, kElementCount> kElements;

// The index in kElements of symbol (any letter case); -1 for none.
int ElementIndex(std::string_view symbol);

// The index of an element the program's code names, known to be there.
int IndexOf(const char* symbol);

// A reported oxide of an element: its weight % times toElement is the
// weight % of the element.
struct ReportedOxide {
  const char* formula;  // as written in capitals: "NB2O5"
  int element;          // index in kElements
  double toElement;
};

// The oxides of the trace elements as exports give them (Cr2O3, NiO, BaO
// ...).  The major oxides are fields of the analysis and have none here.
std::span<const ReportedOxide> ReportedOxides();

// The elements whose oxides are fields of the norm: Zr, Cr, V, Ni, Co, Ba,
// Sr and Rb, which the importer reads for the norm as before.
bool IsNormTrace(int element);

// A row's value of each element in ppm; not a number where the row gives
// none.
using TraceValues = std::array<double, kElementCount>;

// The value that stands for "not given".
inline constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

// True when value is given.
inline bool Given(double value) { return !std::isnan(value); }

// Every element not given.
inline TraceValues NoTraces() {
  TraceValues values;
  values.fill(kNotGiven);
  return values;
}

}  // namespace peloran_traces

#endif  // PELORAN_ENGINE_TRACES_ELEMENTS_H_
