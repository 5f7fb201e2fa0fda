// The reference compositions, ppm, each value as its table prints it.
//
// Sun and McDonough (1989): Chemical and isotopic systematics of oceanic
// basalts, in Saunders and Norry (eds.) Magmatism in the ocean basins,
// Geological Society Special Publication 42: 313-345, Table 1 (p. 318):
// the columns CI chondrite, primitive mantle and N-type MORB.  The peers
// that tabulate the primitive mantle under this paper's name differ on Cs:
// the table prints 0.032 ppm, which is kept; 0.0079 ppm, which other
// compilations carry under this paper's name, is not its value.  K, P and
// Ti are given in ppm of the element, as the table gives them.
//
// McDonough and Sun (1995): The composition of the Earth, Chemical Geology
// 120: 223-253, Table 1 (p. 228), CI carbonaceous chondrite.
//
// Boynton (1984): Cosmochemistry of the rare earth elements: meteorite
// studies, in Henderson (ed.) Rare earth element geochemistry, Elsevier:
// 63-114, Table 3.3 (p. 91), the chondrite of the REE only.
//
// A second tabulation of each set: the REE of the three chondrites are
// those of Korotev's comparison of chondrite REE values (Washington
// University in St. Louis, "Rare earth plots and the concentrations of REE
// in chondritic meteorites"), La to Lu alike; of Sun and McDonough's
// chondrite and N-MORB, the values peers' codes cite by element (Ce 0.612,
// Dy 0.254, Yb 0.170; Nb 2.33, Th 0.12) agree.  The pages are those the
// peers cite for the tables.

#include "engine/traces/normalisers.h"

#include <array>
#include <cmath>

#include "engine/ascii_case.h"

namespace peloran_traces {
namespace {

constexpr ReferenceValue kCiSunMcDonough1989[] = {
    {"Cs", 0.188},  {"Rb", 2.32},   {"Ba", 2.41},   {"Th", 0.029},
    {"U", 0.008},   {"K", 545},     {"Ta", 0.014},  {"Nb", 0.246},
    {"La", 0.237},  {"Ce", 0.612},  {"Pb", 2.47},   {"Pr", 0.095},
    {"Sr", 7.26},   {"P", 1220},    {"Nd", 0.467},  {"Zr", 3.87},
    {"Hf", 0.1066}, {"Sm", 0.153},  {"Eu", 0.058},  {"Ti", 445},
    {"Gd", 0.2055}, {"Tb", 0.0374}, {"Dy", 0.2540}, {"Ho", 0.0566},
    {"Y", 1.57},    {"Er", 0.1655}, {"Tm", 0.0255}, {"Yb", 0.170},
    {"Lu", 0.0254},
};

constexpr ReferenceValue kPrimitiveMantleSunMcDonough1989[] = {
    {"Cs", 0.032}, {"Rb", 0.635}, {"Ba", 6.989}, {"Th", 0.085}, {"U", 0.021},
    {"K", 250},    {"Ta", 0.041}, {"Nb", 0.713}, {"La", 0.687}, {"Ce", 1.775},
    {"Pb", 0.185}, {"Pr", 0.276}, {"Sr", 21.1},  {"P", 95},     {"Nd", 1.354},
    {"Zr", 11.2},  {"Hf", 0.309}, {"Sm", 0.444}, {"Eu", 0.168}, {"Ti", 1300},
    {"Gd", 0.596}, {"Tb", 0.108}, {"Dy", 0.737}, {"Ho", 0.164}, {"Y", 4.55},
    {"Er", 0.480}, {"Tm", 0.074}, {"Yb", 0.493}, {"Lu", 0.074},
};

constexpr ReferenceValue kNMorbSunMcDonough1989[] = {
    {"Cs", 0.007}, {"Rb", 0.56},  {"Ba", 6.30}, {"Th", 0.120}, {"U", 0.047},
    {"K", 600},    {"Ta", 0.132}, {"Nb", 2.33}, {"La", 2.50},  {"Ce", 7.50},
    {"Pb", 0.30},  {"Pr", 1.32},  {"Sr", 90},   {"P", 510},    {"Nd", 7.30},
    {"Zr", 74},    {"Hf", 2.05},  {"Sm", 2.63}, {"Eu", 1.02},  {"Ti", 7600},
    {"Gd", 3.680}, {"Tb", 0.670}, {"Dy", 4.55}, {"Ho", 1.01},  {"Y", 28},
    {"Er", 2.97},  {"Tm", 0.456}, {"Yb", 3.05}, {"Lu", 0.455},
};

constexpr ReferenceValue kCiMcDonoughSun1995[] = {
    {"Cs", 0.190}, {"Rb", 2.30},   {"Ba", 2.41},  {"Th", 0.029},  {"U", 0.0074},
    {"K", 550},    {"Ta", 0.0136}, {"Nb", 0.240}, {"La", 0.237},  {"Ce", 0.613},
    {"Pb", 2.47},  {"Pr", 0.0928}, {"Sr", 7.25},  {"P", 1080},    {"Nd", 0.457},
    {"Zr", 3.82},  {"Hf", 0.103},  {"Sm", 0.148}, {"Eu", 0.0563}, {"Ti", 440},
    {"Gd", 0.199}, {"Tb", 0.0361}, {"Dy", 0.246}, {"Ho", 0.0546}, {"Y", 1.57},
    {"Er", 0.160}, {"Tm", 0.0247}, {"Yb", 0.161}, {"Lu", 0.0246},
};

constexpr ReferenceValue kChondriteBoynton1984[] = {
    {"La", 0.310}, {"Ce", 0.808},  {"Pr", 0.122}, {"Nd", 0.600},
    {"Sm", 0.195}, {"Eu", 0.0735}, {"Gd", 0.259}, {"Tb", 0.0474},
    {"Dy", 0.322}, {"Ho", 0.0718}, {"Er", 0.210}, {"Tm", 0.0324},
    {"Yb", 0.209}, {"Lu", 0.0322},
};

constexpr std::array<Normaliser, 5> kNormalisers = {{
    {"ci-sun-mcdonough-1989", "CI chondrite, Sun and McDonough (1989)",
     "Sun and McDonough (1989), Geological Society Special Publication 42: "
     "313-345, Table 1 (p. 318), CI chondrite",
     kCiSunMcDonough1989},
    {"primitive-mantle-sun-mcdonough-1989",
     "Primitive mantle, Sun and McDonough (1989)",
     "Sun and McDonough (1989), Geological Society Special Publication 42: "
     "313-345, Table 1 (p. 318), primitive mantle",
     kPrimitiveMantleSunMcDonough1989},
    {"n-morb-sun-mcdonough-1989", "N-MORB, Sun and McDonough (1989)",
     "Sun and McDonough (1989), Geological Society Special Publication 42: "
     "313-345, Table 1 (p. 318), N-type MORB",
     kNMorbSunMcDonough1989},
    {"chondrite-boynton-1984", "Chondrite, Boynton (1984)",
     "Boynton (1984), in Henderson (ed.) Rare earth element geochemistry, "
     "Elsevier: 63-114, Table 3.3 (p. 91)",
     kChondriteBoynton1984},
    {"ci-mcdonough-sun-1995", "CI chondrite, McDonough and Sun (1995)",
     "McDonough and Sun (1995), Chemical Geology 120: 223-253, Table 1 "
     "(p. 228), CI carbonaceous chondrite",
     kCiMcDonoughSun1995},
}};

// value over the geometric mean of its neighbours left and right.
double Anomaly(double value, double left, double right) {
  if (!Given(value) || !Given(left) || !Given(right)) return kNotGiven;
  return value / std::sqrt(left * right);
}

double Ratio(double a, double b) {
  return Given(a) && Given(b) ? a / b : kNotGiven;
}

}  // namespace

std::span<const Normaliser> Normalisers() { return kNormalisers; }

const Normaliser& DefaultNormaliser() { return kNormalisers[0]; }

const Normaliser* NormaliserNamed(std::string_view key) {
  for (const Normaliser& n : kNormalisers) {
    if (EqualsIgnoringCase(n.key, key)) return &n;
  }
  return nullptr;
}

std::string NormaliserKeys() {
  std::string keys;
  for (std::size_t i = 0; i < kNormalisers.size(); ++i) {
    if (i > 0) keys += i + 1 == kNormalisers.size() ? " and " : ", ";
    keys += kNormalisers[i].key;
  }
  return keys;
}

double ReferencePpm(const Normaliser& normaliser, int element) {
  for (const ReferenceValue& v : normaliser.values) {
    if (EqualsIgnoringCase(v.element, kElements[element].symbol)) return v.ppm;
  }
  return kNotGiven;
}

double Normalised(const Normaliser& normaliser, const TraceValues& ppm,
                  int element) {
  const double reference = ReferencePpm(normaliser, element);
  const double value = ppm[element];
  if (!Given(reference) || !Given(value) || !(value > 0)) return kNotGiven;
  return value / reference;
}

PatternRatios RatiosOfPattern(const Normaliser& normaliser,
                              const TraceValues& ppm) {
  static const int La = IndexOf("La"), Sm = IndexOf("Sm"), Eu = IndexOf("Eu"),
                   Gd = IndexOf("Gd"), Yb = IndexOf("Yb"), Nb = IndexOf("Nb"),
                   Th = IndexOf("Th");
  auto n = [&](int element) { return Normalised(normaliser, ppm, element); };
  PatternRatios r;
  r.EuAnomaly = Anomaly(n(Eu), n(Sm), n(Gd));
  r.LaYb = Ratio(n(La), n(Yb));
  r.LaSm = Ratio(n(La), n(Sm));
  r.GdYb = Ratio(n(Gd), n(Yb));
  r.NbAnomaly = Anomaly(n(Nb), n(Th), n(La));
  return r;
}

}  // namespace peloran_traces
