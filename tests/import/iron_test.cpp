// The iron rules against values worked by hand, and the iron atoms that
// every split must keep.
//
// Formula weights of the engine: FeO 55.847 + 15.9994 = 71.8464 and, per
// iron atom, FeO1.5 55.847 + 1.5 x 15.9994 = 79.8461.  A total T (weight %
// FeO) split in the mass ratio r = FeO / (FeO + Fe2O3) gives FeO = r s and
// Fe2O3 = (1 - r) s with s = (T / 71.8464) / (r / 71.8464 + (1 - r) /
// 79.8461).

#include "engine/import/iron.h"

#include <gtest/gtest.h>

namespace peloran_import {
namespace {

constexpr double kClose = 5e-13;  // weight %, the rounding of a few steps

// An analysis from its fields in oNames order; iron goes in FeO.
SOxidepc Analysis(double SiO2, double TiO2, double Al2O3, double FeO,
                  double MgO, double CaO, double Na2O, double K2O,
                  double MnO = 0, double P2O5 = 0) {
  SOxidepc ox{};
  ox.named.SiO2 = SiO2;
  ox.named.TiO2 = TiO2;
  ox.named.Al2O3 = Al2O3;
  ox.named.FeO = FeO;
  ox.named.MnO = MnO;
  ox.named.MgO = MgO;
  ox.named.CaO = CaO;
  ox.named.Na2O = Na2O;
  ox.named.K2O = K2O;
  ox.named.P2O5 = P2O5;
  return ox;
}

double IronAtoms(double FeO, double Fe2O3) {
  return FeO / molWt_FeO + Fe2O3 / molWt_Fe2O3;
}

// Analyses whose anhydrous totals are 100 % with iron as FeO, so that the
// SiO2 and alkalis of the rules are the values below.
struct HandCase {
  const char* rock;
  IronRule rule;
  SOxidepc ox;  // total iron in FeO
  double FeO;   // worked by hand
  double Fe2O3;
};

TEST(ApplyIron, RulesAgainstHandWorkedSplits) {
  // Basalt: SiO2 50, Na2O + K2O 3, FeOT 10.
  const SOxidepc basalt =
      Analysis(50, 1.5, 15, 10, 8, 11.8, 2.5, 0.5, 0.2, 0.5);
  const HandCase cases[] = {
      // Le Maitre volcanic: r = 0.93 - 0.0042 x 50 - 0.022 x 3 = 0.654.
      {"basalt", IronRule::kLeMaitreVolcanic, basalt, 6.77485291892596,
       3.584249403590796},
      // Le Maitre plutonic: r = 0.88 - 0.0016 x 50 - 0.027 x 3 = 0.719.
      {"basalt", IronRule::kLeMaitrePlutonic, basalt, 7.398284691565909,
       2.8914019448261747},
      // Middlemost, basalt: Fe2O3 / FeO = 0.2, r = 1 / 1.2.
      {"basalt", IronRule::kMiddlemost, basalt, 8.474847737174123,
       1.694969547434824},
      // Andesite (SiO2 60, alkalis 5, FeOT 7): 0.35.
      {"andesite", IronRule::kMiddlemost,
       Analysis(60, 0.8, 17, 7, 3.1, 7, 3.5, 1.5, 0.1), 5.323461692538713,
       1.8632115923885497},
      // Tephrite or basanite with alkalis 7, above 6 (SiO2 45, FeOT 12): 0.3.
      {"tephrite", IronRule::kMiddlemost,
       Analysis(45, 2.5, 15, 12, 8, 10.5, 4.5, 2.5), 9.449240739794725,
       2.8347722219384184},
      // Foidite with alkalis 8, from 7 to 10 (SiO2 40, FeOT 9): 0.3.
      {"foidite", IronRule::kMiddlemost, Analysis(40, 3, 13, 9, 12, 15, 5, 3),
       7.086930554846043, 2.1260791664538137},
      // Picrobasalt (SiO2 43, alkalis 2, FeOT 11): 0.15.
      {"picrobasalt", IronRule::kMiddlemost,
       Analysis(43, 1, 9, 11, 22, 12, 1.5, 0.5), 9.691872024625962,
       1.4537808036938933},
  };
  for (const HandCase& c : cases) {
    SOxidepc ox = c.ox;
    IronOptions options;
    options.rule = c.rule;
    const IronResult r = ApplyIron(ox, {c.ox.named.FeO, 0, 0, 0}, options);
    SCOPED_TRACE(std::string(c.rock) + " " + IronRuleName(options));
    EXPECT_EQ(r.state, IronState::kSplit);
    EXPECT_NEAR(ox.named.FeO, c.FeO, kClose);
    EXPECT_NEAR(ox.named.Fe2O3, c.Fe2O3, kClose);
    EXPECT_NEAR(IronAtoms(ox.named.FeO, ox.named.Fe2O3),
                c.ox.named.FeO / molWt_FeO, 1e-15);
  }
}

// The rules judge the analysis recalculated to 100 % without volatiles:
// the same basalt at a total of 97 % with water and CO2 splits alike.
TEST(ApplyIron, RuleUsesTheAnhydrousRecalculatedAnalysis) {
  SOxidepc ox = Analysis(50, 1.5, 15, 10, 8, 11.8, 2.5, 0.5, 0.2, 0.5);
  for (double& v : ox.wt) v *= 0.97;
  ox.named.H2OPlus = 1.5;
  ox.named.CO2 = 0.4;
  const IronResult r = ApplyIron(ox, {9.7, 0, 0, 0}, IronOptions{});
  EXPECT_EQ(r.state, IronState::kSplit);
  EXPECT_NEAR(ox.named.FeO / (ox.named.FeO + ox.named.Fe2O3), 0.654, 1e-14);
  EXPECT_NEAR(ox.named.FeO, 0.97 * 6.77485291892596, kClose);
}

TEST(ApplyIron, Fe3FractionByAtoms) {
  // Fe3+ / Fe = 0.2 of FeOT 10: FeO = 0.8 x 10 = 8, Fe2O3 = 0.2 x 10 /
  // 71.8464 x 79.8461 = 2.22268895866738.
  SOxidepc ox = Analysis(50, 1.5, 15, 10, 8, 11.8, 2.5, 0.5);
  IronOptions options;
  std::string error;
  ASSERT_TRUE(ParseIronRule("fe3-fraction=0.2", options, error));
  ApplyIron(ox, {0, 0, 10, 0}, options);
  EXPECT_NEAR(ox.named.FeO, 8.0, kClose);
  EXPECT_NEAR(ox.named.Fe2O3, 2.2226889586673795, kClose);
}

TEST(ApplyIron, WhichIronAnAnalysisHas) {
  const double fe2o3AsFeO = 3.9 * molWt_FeO / molWt_Fe2O3;
  static const struct {
    const char* what;
    IronGiven given;
    IronRule rule;
    bool adjustAll;
    IronState state;
    const char* text;
    double FeO;  // < 0: split, only the atoms are checked
    double Fe2O3;
  } cases[] = {
      {"pair",
       {6.9, 3.9, 0, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kFeOAndFe2O3,
       "FeO+Fe2O3",
       6.9,
       3.9},
      {"pair over total",
       {6.9, 3.9, 10.4, 0},
       IronRule::kMiddlemost,
       false,
       IronState::kFeOAndFe2O3,
       "FeO+Fe2O3+FeOT",
       6.9,
       3.9},
      {"pair adjusted",
       {6.9, 3.9, 0, 0},
       IronRule::kLeMaitreVolcanic,
       true,
       IronState::kSplit,
       "FeO+Fe2O3",
       -1,
       -1},
      {"pair measured",
       {6.9, 3.9, 0, 0},
       IronRule::kMeasured,
       true,
       IronState::kFeOAndFe2O3,
       "FeO+Fe2O3",
       6.9,
       3.9},
      {"FeO only",
       {10, 0, 0, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kSplit,
       "FeO",
       -1,
       -1},
      {"Fe2O3 only",
       {0, 3.9, 0, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kSplit,
       "Fe2O3",
       -1,
       -1},
      {"FeOT measured",
       {0, 0, 10, 0},
       IronRule::kMeasured,
       false,
       IronState::kKeptAsGiven,
       "FeOT",
       10,
       0},
      {"Fe2O3T measured",
       {0, 0, 0, 12.9},
       IronRule::kMeasured,
       false,
       IronState::kKeptAsGiven,
       "Fe2O3T",
       0,
       12.9},
      {"FeO only measured",
       {10, 0, 0, 0},
       IronRule::kMeasured,
       false,
       IronState::kKeptAsGiven,
       "FeO",
       10,
       0},
      // FeO 4.8 with FeOT 6.69: Fe2O3 = (6.69 - 4.8) / 71.8464 x 79.8461.
      {"FeO with total",
       {4.8, 0, 6.69, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kDerived,
       "FeO+FeOT",
       4.8,
       2.1004410659406743},
      {"FeO above its total",
       {7.0, 0, 6.69, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kSplit,
       "FeO+FeOT",
       -1,
       -1},
      {"no iron",
       {0, 0, 0, 0},
       IronRule::kLeMaitreVolcanic,
       false,
       IronState::kNone,
       "none",
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SOxidepc ox = Analysis(50, 1.5, 15, 0, 8, 11.8, 2.5, 0.5);
    IronOptions options;
    options.rule = c.rule;
    options.adjustAll = c.adjustAll;
    const IronResult r = ApplyIron(ox, c.given, options);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.given, c.text);
    EXPECT_EQ(ox.named.FeO, r.FeO);
    EXPECT_EQ(ox.named.Fe2O3, r.Fe2O3);
    if (c.FeO >= 0) {
      EXPECT_NEAR(r.FeO, c.FeO, kClose);
      EXPECT_NEAR(r.Fe2O3, c.Fe2O3, kClose);
    }
    // Every rule keeps the iron atoms of what it takes as total iron.
    const IronGiven& g = c.given;
    const double total =
        g.totalAsFeO > 0 && !(g.FeO > 0 && g.Fe2O3 > 0) ? g.totalAsFeO
        : g.totalAsFe2O3 > 0 ? g.totalAsFe2O3 * molWt_FeO / molWt_Fe2O3
                             : g.FeO + g.Fe2O3 * molWt_FeO / molWt_Fe2O3;
    EXPECT_NEAR(IronAtoms(r.FeO, r.Fe2O3) * molWt_FeO, total, kClose);
  }
  EXPECT_NEAR(TotalIronAsFeO(0, 3.9), fe2o3AsFeO, 1e-15);
}

TEST(LeMaitreFeORatio, KeptWithinZeroAndOne) {
  EXPECT_EQ(LeMaitreFeORatio(100, 30, false), 0.0);
  EXPECT_EQ(LeMaitreFeORatio(0, 0, false), 0.93);
  EXPECT_EQ(LeMaitreFeORatio(-100, 0, true), 1.0);
}

TEST(MiddlemostFe2O3ToFeO, EveryField) {
  static const struct {
    double SiO2, alkalis, ratio;
    const char* field;
  } cases[] = {
      {43, 2, 0.15, "picrobasalt"},
      {50, 3, 0.2, "basalt"},
      {55, 3, 0.3, "basaltic andesite"},
      {60, 4, 0.35, "andesite"},
      {66, 5, 0.4, "dacite"},
      {74, 7, 0.5, "rhyolite"},
      {49, 6, 0.3, "trachybasalt"},
      {53, 7, 0.35, "basaltic trachyandesite"},
      {58, 8.5, 0.4, "trachyandesite"},
      {64, 11, 0.5, "trachyte"},
      {45, 7, 0.3, "tephrite, alkalis above 6"},
      {44, 5, 0.2, "basanite, alkalis to 6"},
      {48, 10, 0.35, "phonotephrite"},
      {52, 12, 0.4, "tephriphonolite"},
      {58, 15, 0.5, "phonolite"},
      {38, 2, 0.1, "foidite below 3"},
      {38, 5, 0.2, "foidite 3 to 7"},
      {38, 8, 0.3, "foidite 7 to 10"},
      {45, 14, 0.4, "foidite from 10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MiddlemostFe2O3ToFeO(c.SiO2, c.alkalis), c.ratio) << c.field;
  }
}

TEST(ParseIronRule, NamesAndErrors) {
  IronOptions options;
  std::string error;
  for (const char* name :
       {"measured", "le-maitre-volcanic", "le-maitre-plutonic", "middlemost",
        "fe3-fraction=0.15"}) {
    ASSERT_TRUE(ParseIronRule(name, options, error)) << name;
    EXPECT_EQ(IronRuleName(options), name);
  }
  for (const char* bad : {"", "lemaitre", "fe3-fraction=", "fe3-fraction=1.5",
                          "fe3-fraction=-0.1", "fe3-fraction=0.2x"}) {
    EXPECT_FALSE(ParseIronRule(bad, options, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace peloran_import
