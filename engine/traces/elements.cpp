// The elements and their oxides.  The atomic weights are IUPAC's standard
// atomic weights abridged to five figures (Meija et al. 2016, Pure and
// Applied Chemistry 88: 265-291, table 2), except those the norm already
// uses (peloran.h), which are taken from there so that an element and the
// oxide field of the norm convert alike.

#include "engine/traces/elements.h"

#include "engine/ascii_case.h"
#include "engine/peloran.h"

namespace peloran_traces {

const std::array<Element, kElementCount> kElements = {{
    {"Li", 6.94},    {"Be", 9.0122},  {"B", 10.81},    {"Na", atWt_Na},
    {"Mg", atWt_Mg}, {"Al", atWt_Al}, {"Si", atWt_Si}, {"P", atWt_P},
    {"K", atWt_K},   {"Ca", atWt_Ca}, {"Sc", 44.956},  {"Ti", atWt_Ti},
    {"V", atWt_V},   {"Cr", atWt_Cr}, {"Mn", atWt_Mn}, {"Fe", atWt_Fe},
    {"Co", atWt_Co}, {"Ni", atWt_Ni}, {"Cu", 63.546},  {"Zn", 65.38},
    {"Ga", 69.723},  {"Ge", 72.630},  {"As", 74.922},  {"Se", 78.971},
    {"Br", 79.904},  {"Rb", atWt_Rb}, {"Sr", atWt_Sr}, {"Y", 88.906},
    {"Zr", atWt_Zr}, {"Nb", 92.906},  {"Mo", 95.95},   {"Ru", 101.07},
    {"Rh", 102.91},  {"Pd", 106.42},  {"Ag", 107.87},  {"Cd", 112.41},
    {"In", 114.82},  {"Sn", 118.71},  {"Sb", 121.76},  {"Te", 127.60},
    {"I", 126.90},   {"Cs", 132.91},  {"Ba", atWt_Ba}, {"La", 138.91},
    {"Ce", 140.12},  {"Pr", 140.91},  {"Nd", 144.24},  {"Sm", 150.36},
    {"Eu", 151.96},  {"Gd", 157.25},  {"Tb", 158.93},  {"Dy", 162.50},
    {"Ho", 164.93},  {"Er", 167.26},  {"Tm", 168.93},  {"Yb", 173.05},
    {"Lu", 174.97},  {"Hf", 178.49},  {"Ta", 180.95},  {"W", 183.84},
    {"Re", 186.21},  {"Os", 190.23},  {"Ir", 192.22},  {"Pt", 195.08},
    {"Au", 196.97},  {"Hg", 200.59},  {"Tl", 204.38},  {"Pb", 207.2},
    {"Bi", 208.98},  {"Th", 232.04},  {"U", 238.03},
}};

int ElementIndex(std::string_view symbol) {
  for (int i = 0; i < kElementCount; ++i) {
    if (EqualsIgnoringCase(kElements[i].symbol, symbol)) return i;
  }
  return -1;
}

int IndexOf(const char* symbol) { return ElementIndex(symbol); }

namespace {

// An oxide MxOy by its formula, its element and x and y.
struct OxideFormula {
  const char* formula;
  const char* element;
  int cations;
  int oxygens;
};

constexpr OxideFormula kOxideFormulas[] = {
    {"LI2O", "Li", 2, 1},  {"BEO", "Be", 1, 1},     {"B2O3", "B", 2, 3},
    {"SC2O3", "Sc", 2, 3}, {"V2O3", "V", 2, 3},     {"V2O5", "V", 2, 5},
    {"CR2O3", "Cr", 2, 3}, {"COO", "Co", 1, 1},     {"NIO", "Ni", 1, 1},
    {"CUO", "Cu", 1, 1},   {"ZNO", "Zn", 1, 1},     {"GA2O3", "Ga", 2, 3},
    {"RB2O", "Rb", 2, 1},  {"SRO", "Sr", 1, 1},     {"Y2O3", "Y", 2, 3},
    {"ZRO2", "Zr", 1, 2},  {"NB2O5", "Nb", 2, 5},   {"MOO3", "Mo", 1, 3},
    {"SNO2", "Sn", 1, 2},  {"CS2O", "Cs", 2, 1},    {"BAO", "Ba", 1, 1},
    {"LA2O3", "La", 2, 3}, {"CE2O3", "Ce", 2, 3},   {"CEO2", "Ce", 1, 2},
    {"PR2O3", "Pr", 2, 3}, {"PR6O11", "Pr", 6, 11}, {"ND2O3", "Nd", 2, 3},
    {"SM2O3", "Sm", 2, 3}, {"EU2O3", "Eu", 2, 3},   {"GD2O3", "Gd", 2, 3},
    {"TB2O3", "Tb", 2, 3}, {"TB4O7", "Tb", 4, 7},   {"DY2O3", "Dy", 2, 3},
    {"HO2O3", "Ho", 2, 3}, {"ER2O3", "Er", 2, 3},   {"TM2O3", "Tm", 2, 3},
    {"YB2O3", "Yb", 2, 3}, {"LU2O3", "Lu", 2, 3},   {"HFO2", "Hf", 1, 2},
    {"TA2O5", "Ta", 2, 5}, {"WO3", "W", 1, 3},      {"PBO", "Pb", 1, 1},
    {"THO2", "Th", 1, 2},  {"UO2", "U", 1, 2},      {"U3O8", "U", 3, 8},
};

constexpr std::size_t kOxideCount = std::size(kOxideFormulas);

std::array<ReportedOxide, kOxideCount> MakeOxides() {
  std::array<ReportedOxide, kOxideCount> oxides{};
  for (std::size_t i = 0; i < kOxideCount; ++i) {
    const OxideFormula& f = kOxideFormulas[i];
    const int element = IndexOf(f.element);
    const double metal = f.cations * kElements[element].atomicWeight;
    oxides[i] = {f.formula, element, metal / (metal + f.oxygens * atWt_O)};
  }
  return oxides;
}

}  // namespace

std::span<const ReportedOxide> ReportedOxides() {
  static const std::array<ReportedOxide, kOxideCount> oxides = MakeOxides();
  return oxides;
}

bool IsNormTrace(int element) {
  static const int normTraces[] = {IndexOf("Zr"), IndexOf("Cr"), IndexOf("V"),
                                   IndexOf("Ni"), IndexOf("Co"), IndexOf("Ba"),
                                   IndexOf("Sr"), IndexOf("Rb")};
  for (const int e : normTraces) {
    if (e == element) return true;
  }
  return false;
}

}  // namespace peloran_traces
