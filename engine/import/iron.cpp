// The iron rules: which iron an analysis gives, the ratio each rule sets,
// and the split of total iron that keeps its atoms.

#include "engine/import/iron.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/import/fill_rule.h"
#include "engine/tas_lines.h"

namespace peloran_import {
namespace {

// Le Maitre (1976): FeO / (FeO + Fe2O3) by mass = a - b SiO2 - c (Na2O +
// K2O), weight % of the anhydrous analysis.
struct LeMaitreCoefficients {
  double a, b, c;
};
constexpr LeMaitreCoefficients kLeMaitreVolcanic = {0.93, 0.0042, 0.022};
constexpr LeMaitreCoefficients kLeMaitrePlutonic = {0.88, 0.0016, 0.027};

// Middlemost (1989): Fe2O3 / FeO by mass for each TAS field.
constexpr double kPicrobasaltRatio = 0.15;
constexpr double kBasaltRatio = 0.2;
constexpr double kBasalticAndesiteRatio = 0.3;
constexpr double kAndesiteRatio = 0.35;
constexpr double kDaciteRatio = 0.4;
constexpr double kRhyoliteRatio = 0.5;
constexpr double kTrachybasaltRatio = 0.3;
constexpr double kBasalticTrachyandesiteRatio = 0.35;
constexpr double kTrachyandesiteRatio = 0.4;
constexpr double kTrachyteRatio = 0.5;  // trachyte and trachydacite
constexpr double kPhonotephriteRatio = 0.35;
constexpr double kTephriphonoliteRatio = 0.4;
constexpr double kPhonoliteRatio = 0.5;
// Tephrite and basanite: richer in Fe3+ above 6 % total alkalis.
constexpr double kTephriteAlkaliLimit = 6;  // weight %
constexpr double kAlkalineTephriteRatio = 0.3;
constexpr double kTephriteRatio = 0.2;
// Foidite: by total alkalis (weight %), below 3, 3 to 7, 7 to 10, from 10.
constexpr double kFoiditeAlkaliLimits[3] = {3, 7, 10};
constexpr double kFoiditeRatios[4] = {0.1, 0.2, 0.3, 0.4};

// A total at most this (weight %) holds no analysis to recalculate, as in
// the engine's recalculation.
constexpr double kMinRecalculationTotal = 0.1;

// Weight % Fe2O3 (per Fe, FeO1.5) as weight % FeO of the same iron atoms.
constexpr double kFeOPerFe2O3 = molWt_FeO / molWt_Fe2O3;

bool Above(double SiO2, double alkalis, int line) {
  return alkalis > TASLine[line].m * SiO2 + TASLine[line].c;
}

double FoiditeRatio(double alkalis) {
  int i = 0;
  while (i < 3 && alkalis >= kFoiditeAlkaliLimits[i]) ++i;
  return kFoiditeRatios[i];
}

}  // namespace

bool ParseIronRule(std::string_view text, IronOptions& options,
                   std::string& error) {
  static constexpr struct {
    std::string_view name;
    IronRule rule;
  } kRules[] = {{"measured", IronRule::kMeasured},
                {"le-maitre-volcanic", IronRule::kLeMaitreVolcanic},
                {"le-maitre-plutonic", IronRule::kLeMaitrePlutonic},
                {"middlemost", IronRule::kMiddlemost}};
  for (const auto& r : kRules) {
    if (text == r.name) {
      options.rule = r.rule;
      return true;
    }
  }
  constexpr std::string_view kFraction = "fe3-fraction=";
  if (text.substr(0, kFraction.size()) == kFraction) {
    const std::string_view number = text.substr(kFraction.size());
    double x = -1;
    const auto r =
        std::from_chars(number.data(), number.data() + number.size(), x);
    if (r.ec == std::errc() && r.ptr == number.data() + number.size() &&
        x >= 0 && x <= 1) {
      options.rule = IronRule::kFe3Fraction;
      options.fe3Fraction = x;
      return true;
    }
    error = "the Fe3+ fraction must be a number from 0 to 1";
    return false;
  }
  error =
      "the iron rule must be measured, le-maitre-volcanic, "
      "le-maitre-plutonic, middlemost or fe3-fraction=X";
  return false;
}

std::string IronRuleName(const IronOptions& options) {
  switch (options.rule) {
    case IronRule::kMeasured:
      return "measured";
    case IronRule::kLeMaitreVolcanic:
      return "le-maitre-volcanic";
    case IronRule::kLeMaitrePlutonic:
      return "le-maitre-plutonic";
    case IronRule::kMiddlemost:
      return "middlemost";
    case IronRule::kFe3Fraction:
      break;
  }
  char number[32];
  std::snprintf(number, sizeof number, "%g", options.fe3Fraction);
  return std::string("fe3-fraction=") + number;
}

double TotalIronAsFeO(double FeO, double Fe2O3) {
  return FeO + Fe2O3 * kFeOPerFe2O3;
}

void SplitTotalIron(double totalAsFeO, double feoMassRatio, double& FeO,
                    double& Fe2O3) {
  // With FeO = r s and Fe2O3 = (1 - r) s, the iron atoms FeO / M(FeO) +
  // Fe2O3 / M(FeO1.5) equal those of the total, totalAsFeO / M(FeO).
  const double r = std::clamp(feoMassRatio, 0.0, 1.0);
  const double ironAtoms = totalAsFeO / molWt_FeO;
  const double s = ironAtoms / (r / molWt_FeO + (1 - r) / molWt_Fe2O3);
  FeO = r * s;
  Fe2O3 = (1 - r) * s;
}

double LeMaitreFeORatio(double SiO2, double alkalis, bool plutonic) {
  const LeMaitreCoefficients& k =
      plutonic ? kLeMaitrePlutonic : kLeMaitreVolcanic;
  return std::clamp(k.a - k.b * SiO2 - k.c * alkalis, 0.0, 1.0);
}

// The fields are tried in the order of the naming rules, so that an
// analysis takes the ratio of the field whose name it would carry.
double MiddlemostFe2O3ToFeO(double SiO2, double alkalis) {
  const double x = SiO2;
  const double y = alkalis;
  if (x > kBasaltMinSiO2 && x <= kBasaltMaxSiO2 && y <= kBasaltMaxTAlk) {
    return kBasaltRatio;
  }
  if (x > kRhyoliteMinSiO2 && Above(x, y, 1)) return kRhyoliteRatio;
  if (x > kBasaltMaxSiO2 && !Above(x, y, 0)) {
    if (x <= kBasalticAndesiteMaxSiO2) return kBasalticAndesiteRatio;
    return x <= kAndesiteMaxSiO2 ? kAndesiteRatio : kDaciteRatio;
  }
  if (x > kBasaltMinSiO2 && !Above(x, y, 2)) {
    if (Above(x, y, 3)) return kTrachyteRatio;
    if (Above(x, y, 4)) return kTrachyandesiteRatio;
    if (Above(x, y, 5)) return kBasalticTrachyandesiteRatio;
    return kTrachybasaltRatio;
  }
  if (Above(x, y, 7)) return kPhonoliteRatio;
  if (Above(x, y, 9) && !Above(x, y, 6)) {
    return Above(x, y, 8) ? kTephriphonoliteRatio : kPhonotephriteRatio;
  }
  if (x > kFoiditeMaxSiO2 && y <= kPicrobasaltMaxTAlk) return kPicrobasaltRatio;
  if (x <= kFoiditeMaxSiO2 || Above(x, y, 6)) return FoiditeRatio(y);
  return y > kTephriteAlkaliLimit ? kAlkalineTephriteRatio : kTephriteRatio;
}

void AnhydrousSilicaAlkalis(const SOxidepc& ox, double totalAsFeO, double& SiO2,
                            double& alkalis) {
  SOxidepc dry = ox;
  dry.named.H2OPlus = 0;
  dry.named.H2OMinus = 0;
  dry.named.CO2 = 0;
  dry.named.FeO = totalAsFeO;
  dry.named.Fe2O3 = 0;
  double total = 0;
  for (int i = 0; i < numAnalysedFields; ++i) total += dry.wt[i];
  const double factor = total > kMinRecalculationTotal ? 100 / total : 0;
  SiO2 = dry.named.SiO2 * factor;
  alkalis = (dry.named.Na2O + dry.named.K2O) * factor;
}

double FeORatioOfRule(const SOxidepc& ox, double totalAsFeO,
                      const IronOptions& options) {
  if (options.rule == IronRule::kFe3Fraction) {
    // Fe3+ / Fe by atoms x gives FeO = (1 - x) n M(FeO) and Fe2O3 =
    // x n M(FeO1.5) for n iron atoms.
    const double x = options.fe3Fraction;
    const double FeO = (1 - x) * molWt_FeO;
    const double Fe2O3 = x * molWt_Fe2O3;
    return FeO / (FeO + Fe2O3);
  }
  double SiO2;
  double alkalis;
  AnhydrousSilicaAlkalis(ox, totalAsFeO, SiO2, alkalis);
  switch (options.rule) {
    case IronRule::kLeMaitreVolcanic:
      return LeMaitreFeORatio(SiO2, alkalis, false);
    case IronRule::kLeMaitrePlutonic:
      return LeMaitreFeORatio(SiO2, alkalis, true);
    case IronRule::kMiddlemost:
      return 1 / (1 + MiddlemostFe2O3ToFeO(SiO2, alkalis));
    default:
      return 1;
  }
}

namespace {

// The text that names what an analysis gave.
std::string GivenText(const IronGiven& g) {
  std::string text;
  auto add = [&text](bool has, const char* name) {
    if (!has) return;
    if (!text.empty()) text += '+';
    text += name;
  };
  add(g.FeO > 0, "FeO");
  add(g.Fe2O3 > 0, "Fe2O3");
  add(g.totalAsFeO > 0, "FeOT");
  add(g.totalAsFe2O3 > 0, "Fe2O3T");
  return text.empty() ? "none" : text;
}

// One of FeO and Fe2O3 with a total: the other holds the iron atoms that
// the total has beyond it.  False when the total holds no more.
bool DeriveFromTotal(const IronGiven& g, double totalAsFeO, IronResult& r) {
  const double totalAtoms = totalAsFeO / molWt_FeO;
  if (g.FeO > 0) {
    const double rest = totalAtoms - g.FeO / molWt_FeO;
    if (!(rest > 0)) return false;
    r.FeO = g.FeO;
    r.Fe2O3 = rest * molWt_Fe2O3;
  } else {
    const double rest = totalAtoms - g.Fe2O3 / molWt_Fe2O3;
    if (!(rest > 0)) return false;
    r.Fe2O3 = g.Fe2O3;
    r.FeO = rest * molWt_FeO;
  }
  return true;
}

}  // namespace

bool GivesIron(const IronGiven& given) {
  return given.FeO > 0 || given.Fe2O3 > 0 || given.totalAsFeO > 0 ||
         given.totalAsFe2O3 > 0;
}

SOxidepc AnalysisAsGiven(const SOxidepc& fields, const IronGiven& given) {
  SOxidepc asGiven = fields;
  if (!(given.FeO > 0 && given.Fe2O3 > 0) &&
      (given.totalAsFeO > 0 || given.totalAsFe2O3 > 0)) {
    asGiven.named.FeO = given.totalAsFeO;
    asGiven.named.Fe2O3 = given.totalAsFeO > 0 ? 0 : given.totalAsFe2O3;
  }
  return asGiven;
}

IronResult ApplyIron(SOxidepc& ox, const IronGiven& g,
                     const IronOptions& options) {
  IronResult r;
  r.given = GivenText(g);
  r.givenValues = g;
  const bool hasFeO = g.FeO > 0;
  const bool hasFe2O3 = g.Fe2O3 > 0;
  const bool hasPair = hasFeO && hasFe2O3;
  const bool hasTotal = g.totalAsFeO > 0 || g.totalAsFe2O3 > 0;
  const double givenTotal =
      g.totalAsFeO > 0 ? g.totalAsFeO : g.totalAsFe2O3 * kFeOPerFe2O3;
  const bool measured = options.rule == IronRule::kMeasured;

  // 1. Iron as given: FeO and Fe2O3 together, or no iron at all.
  if (!hasFeO && !hasFe2O3 && !hasTotal) {
    r.state = IronState::kNone;
  } else if (hasPair && (measured || !options.adjustAll)) {
    r.state = IronState::kFeOAndFe2O3;
    r.FeO = g.FeO;
    r.Fe2O3 = g.Fe2O3;
  } else if ((hasFeO || hasFe2O3) && hasTotal &&
             (measured || !options.adjustAll) &&
             DeriveFromTotal(g, givenTotal, r)) {
    // 2. One of them with a total gives the other.
    r.state = IronState::kDerived;
  } else if (measured) {
    // 3. No split: the iron stays where the analysis put it, a total as
    // FeO or as Fe2O3.
    r.state = IronState::kKeptAsGiven;
    if (hasFeO || hasFe2O3) {
      r.FeO = g.FeO;
      r.Fe2O3 = g.Fe2O3;
    } else if (g.totalAsFeO > 0) {
      r.FeO = g.totalAsFeO;
    } else {
      r.Fe2O3 = g.totalAsFe2O3;
    }
  } else {
    // 4. Total iron split by the rule: the total given, or the iron of
    // FeO and Fe2O3 when no total is given.
    const double total =
        hasTotal && !hasPair ? givenTotal : TotalIronAsFeO(g.FeO, g.Fe2O3);
    r.state = IronState::kSplit;
    SplitTotalIron(total, FeORatioOfRule(ox, total, options), r.FeO, r.Fe2O3);
  }
  ox.named.FeO = r.FeO;
  ox.named.Fe2O3 = r.Fe2O3;
  return r;
}

std::string IronAboveMostWeightPercent(const IronResult& result) {
  const bool feo = result.FeO > kMostWeightPercent;
  if (!feo && !(result.Fe2O3 > kMostWeightPercent)) return "";
  char value[32];
  std::snprintf(value, sizeof value, "%.2f", feo ? result.FeO : result.Fe2O3);
  return std::string("the iron gives ") + value + " wt % " +
         (feo ? "FeO" : "Fe2O3") +
         (result.state == IronState::kDerived ? " from the total"
                                              : " when split by the rule") +
         ": above 100 wt %";
}

void IronCounts::Add(const IronResult& result) {
  switch (result.state) {
    case IronState::kNone:
      ++none;
      break;
    case IronState::kFeOAndFe2O3:
      ++asGiven;
      break;
    case IronState::kDerived:
      ++derived;
      break;
    case IronState::kSplit:
      ++split;
      break;
    case IronState::kKeptAsGiven:
      ++keptAsGiven;
      break;
  }
}

void IronCounts::Add(const IronCounts& other) {
  none += other.none;
  asGiven += other.asGiven;
  derived += other.derived;
  split += other.split;
  keptAsGiven += other.keptAsGiven;
}

}  // namespace peloran_import
