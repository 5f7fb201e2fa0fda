// The classifications beside TAS against their publications: a point in
// each field and on each line, and the rocks whose names the schemes were
// brought in for.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/schemes/alumina.h"
#include "engine/schemes/frost.h"
#include "engine/schemes/k2o_series.h"
#include "engine/schemes/qapf.h"
#include "engine/schemes/rock_schemes.h"

namespace {

// An analysis of the given weight % (the rest zero).
struct Oxides {
  double SiO2 = 0, Al2O3 = 0, Fe2O3 = 0, FeO = 0, MgO = 0, CaO = 0, Na2O = 0,
         K2O = 0, P2O5 = 0;
};

SOxidepc AnalysisOf(const Oxides& given) {
  SOxidepc oxide{};
  SOxideNames& o = oxide.named;
  o.SiO2 = given.SiO2;
  o.Al2O3 = given.Al2O3;
  o.Fe2O3 = given.Fe2O3;
  o.FeO = given.FeO;
  o.MgO = given.MgO;
  o.CaO = given.CaO;
  o.Na2O = given.Na2O;
  o.K2O = given.K2O;
  o.P2O5 = given.P2O5;
  return oxide;
}

// A norm of the given weight % (the rest zero).
struct Minerals {
  double Q = 0, orth = 0, ab = 0, an = 0, ne = 0, di = 0, hy = 0, ol = 0,
         mt = 0;
};

SNormpc NormOf(const Minerals& given) {
  SNormpc norm{};
  SNormNames& n = norm.named;
  n.Q = given.Q;
  n.orth = given.orth;
  n.ab = given.ab;
  n.an = given.an;
  n.ne = given.ne;
  n.di = given.di;
  n.hy = given.hy;
  n.ol = given.ol;
  n.mt = given.mt;
  return norm;
}

TEST(K2OSeries, EachFieldAndEachLineOfPeccerilloAndTaylor) {
  const struct {
    double SiO2, K2O;
    const char* series;
  } cases[] = {
      {50, 0.2, "tholeiite series"},
      {50, 0.4, "tholeiite series"},  // on the line (48, 0.3)-(52, 0.5)
      {50, 0.41, "calc-alkaline series"},
      {63, 2.4, "calc-alkaline series"},  // on a corner of the high-K line
      {63, 2.41, "high-K calc-alkaline series"},
      {59.5, 3.6, "high-K calc-alkaline series"},  // on the shoshonite line
      {59.5, 3.61, "shoshonite series"},
      // The shoshonite line carried on from 63 % SiO2 along its last
      // segment: 4.4 % K2O at 66.5 %.
      {66.5, 4.39, "high-K calc-alkaline series"},
      {66.5, 4.41, "shoshonite series"},
      {48, 0.3, "tholeiite series"},  // the ends of the lines
      {70, 1.31, "calc-alkaline series"},
      {47.99, 0.2, ""},  // outside the lines
      {70.01, 1.0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(
        k2o_series::SeriesOf(AnalysisOf({.SiO2 = c.SiO2, .K2O = c.K2O})),
        c.series)
        << c.SiO2 << " % SiO2, " << c.K2O << " % K2O";
  }
}

TEST(Alumina, ShandsRatiosAreMolarWithApatitesCaOTakenOff) {
  // 1 mol Al2O3, 0.5 CaO, 0.03 P2O5, 0.3 Na2O, 0.3 K2O: A/CNK = 1 / (0.5 -
  // 0.1 + 0.6) = 1 exactly, A/NK = 1 / 0.6.
  const SOxidepc rock = AnalysisOf({.Al2O3 = alumina::kMolWtAl2O3,
                                    .CaO = 0.5 * molWt_CaO,
                                    .Na2O = 0.3 * alumina::kMolWtNa2O,
                                    .K2O = 0.3 * alumina::kMolWtK2O,
                                    .P2O5 = 0.03 * alumina::kMolWtP2O5});
  const alumina::Saturation ratios = alumina::SaturationOf(rock);
  ASSERT_TRUE(ratios.ACNK && ratios.ANK);
  EXPECT_NEAR(*ratios.ACNK, 1.0, 1e-12);
  EXPECT_NEAR(*ratios.ANK, 1 / 0.6, 1e-12);
  // On the line A/CNK = 1: metaluminous.
  EXPECT_STREQ(alumina::ClassOf(ratios), alumina::kMetaluminous);
  const struct {
    double ACNK, ANK;
    const char* kind;
  } cases[] = {
      {1.01, 1.5, "peraluminous"},
      {0.9, 1.5, "metaluminous"},
      {0.8, 0.99, "peralkaline"},
      {0.8, 1.0, "metaluminous"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(alumina::ClassOf({c.ACNK, c.ANK}), c.kind) << c.ACNK;
  }
  // No alkalis: no A/NK, no class.
  const alumina::Saturation none =
      alumina::SaturationOf(AnalysisOf({.Al2O3 = 10, .CaO = 5}));
  EXPECT_FALSE(none.ANK);
  EXPECT_STREQ(alumina::ClassOf(none), "");
}

TEST(Frost, TheLinesOfTheirFiguresAndTheOrderOfTheWords) {
  // Fe-index line at 70 % SiO2: 0.486 + 0.0046 * 70 = 0.808.
  const auto at70 = [](double FeO, double MgO, double mali) {
    // Na2O + K2O - CaO = mali, peraluminous alumina.
    return AnalysisOf({.SiO2 = 70,
                       .Al2O3 = 16,
                       .FeO = FeO,
                       .MgO = MgO,
                       .CaO = 1,
                       .Na2O = 1 + mali,
                       .K2O = 0});
  };
  EXPECT_STREQ(frost::FeWord(at70(0.81, 0.19, 0)), frost::kFerroan);
  EXPECT_STREQ(frost::FeWord(at70(0.80, 0.20, 0)), frost::kMagnesian);
  // Total iron as FeO: Fe2O3 counts 0.8998 of its weight.
  EXPECT_NEAR(frost::FeOTotal(AnalysisOf({.Fe2O3 = 1, .FeO = 1})), 1.8998,
              1e-12);
  // The MALI lines at 70 % SiO2: 7.9, 5.99 and 2.0 % (to the hundredth).
  const double lines[] = {frost::MALIOnLine(frost::kAlkalicLine, 70),
                          frost::MALIOnLine(frost::kAlkaliCalcicLine, 70),
                          frost::MALIOnLine(frost::kCalcAlkalicLine, 70)};
  EXPECT_NEAR(lines[0], -41.86 + 77.84 - 28.028, 1e-9);
  EXPECT_NEAR(lines[1], -44.72 + 76.58 - 25.823, 1e-9);
  EXPECT_NEAR(lines[2], -45.36 + 70.301 - 20.923, 1e-9);
  const struct {
    double mali;
    const char* word;
  } cases[] = {
      {lines[0] + 0.01, "alkalic"},       {lines[0] - 0.01, "alkali-calcic"},
      {lines[1] + 0.01, "alkali-calcic"}, {lines[1] - 0.01, "calc-alkalic"},
      {lines[2] + 0.01, "calc-alkalic"},  {lines[2] - 0.01, "calcic"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(frost::MALIWord(at70(1, 1, c.mali)), c.word) << c.mali;
  }
  // The three words in their order, and nothing outside 50 to 80 % SiO2.
  EXPECT_STREQ(frost::TypeOf(at70(0.5, 0.5, 5)),
               "magnesian calc-alkalic peraluminous");
  SOxidepc basalt = at70(0.5, 0.5, 5);
  basalt.named.SiO2 = 49.9;
  EXPECT_STREQ(frost::TypeOf(basalt), "");
  basalt.named.SiO2 = 80.1;
  EXPECT_STREQ(frost::TypeOf(basalt), "");
}

TEST(QAnor, APointInEachFieldOfStreckeisenAndLeMaitre) {
  const struct {
    double ANOR, Qprime;
    const char* name;
  } cases[] = {
      {5, 30, "alkali feldspar granite"},
      {15, 30, "syenogranite"},
      {25, 30, "monzogranite"},
      {45, 30, "granodiorite"},
      {65, 30, "tonalite"},
      {90, 30, "tonalite"},
      {10, 10, "quartz alkali feldspar syenite"},
      {20, 10, "quartz syenite"},
      {40, 10, "quartz monzonite"},
      {55, 10, "quartz monzodiorite/quartz monzogabbro"},
      {75, 10, "quartz diorite"},
      {95, 10, "quartz gabbro"},
      {10, 2, "alkali feldspar syenite"},
      {25, 2, "syenite"},
      {40, 2, "monzonite"},
      {60, 2, "monzodiorite/monzogabbro"},
      {80, 2, "diorite"},
      {95, 2, "gabbro"},
      // On a line: the field of lower ANOR, and of lower Q'.
      {40, 20, "quartz monzonite"},  // the corner of 3b|4 at Q' 20
      {40.01, 20.01, "granodiorite"},
      {60, 25, "granodiorite"},  // on the 4|5 line
      {60.01, 25, "tonalite"},
      {32, 0, "syenite"},
      {50, 50, "granodiorite"},  // the top of the 4|5 line
      {50, 50.01, ""},           // above the figure
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(qapf::FieldName({c.ANOR, c.Qprime}), c.name)
        << "ANOR " << c.ANOR << ", Q' " << c.Qprime;
  }
}

TEST(QAnor, TheTonalitesOfTheGeorocExport) {
  // The norms of RH-73-174 and RH-73-178 (Zimbabwe craton), which the TAS
  // rules name Granite: Q' 31 and 29, ANOR 58 and 67, in the tonalite
  // field; the first has the sodic feldspar of a trondhjemite (An 19.6 %,
  // Or 14.0 % of its feldspar, below Barker's line at 21.5 % An), the
  // second (An 22.8 %, Or 11.0 %, the line at 22.2 %) not.
  EXPECT_STREQ(
      qapf::NameOf(NormOf(
          {.Q = 28.84, .orth = 9.05, .ab = 42.91, .an = 12.65, .hy = 3.26})),
      "trondhjemite");
  EXPECT_STREQ(
      qapf::NameOf(NormOf(
          {.Q = 27.52, .orth = 7.50, .ab = 44.99, .an = 15.47, .hy = 1.99})),
      "tonalite");
  const std::optional<qapf::SQAnorPoint> point = qapf::QAnorPoint(
      NormOf({.Q = 28.84, .orth = 9.05, .ab = 42.91, .an = 12.65}));
  ASSERT_TRUE(point);
  EXPECT_NEAR(point->Qprime, 100 * 28.84 / (28.84 + 9.05 + 42.91 + 12.65),
              1e-12);
  EXPECT_NEAR(point->ANOR, 100 * 12.65 / (9.05 + 12.65), 1e-12);
}

TEST(QAnor, UltramaficNormsByOlivineAndThePyroxenes) {
  const struct {
    Minerals norm;
    const char* name;
  } cases[] = {
      // The clinopyroxenite NG179 of the GEOROC export: di 77, ol 12, an 7.
      {{.orth = 0.2, .an = 6.67, .ne = 0.68, .di = 77.19, .ol = 12.08},
       "olivine clinopyroxenite"},
      {{.an = 2, .di = 95, .ol = 3}, "clinopyroxenite"},
      {{.an = 2, .hy = 95, .ol = 3}, "orthopyroxenite"},
      {{.an = 2, .di = 45, .hy = 50, .ol = 3}, "websterite"},
      {{.an = 2, .di = 40, .hy = 30, .ol = 28}, "olivine websterite"},
      {{.an = 2, .di = 2, .hy = 70, .ol = 26}, "olivine orthopyroxenite"},
      {{.an = 2, .di = 5, .ol = 93}, "dunite"},
      {{.an = 5.93, .di = 0.44, .hy = 38.8, .ol = 40.24}, "harzburgite"},
      // NG173: ol 42 % of ol + opx + cpx.
      {{.ab = 0.17, .an = 6.23, .di = 11.14, .hy = 34.84, .ol = 33.5},
       "lherzolite"},
      {{.an = 2, .di = 30, .hy = 20, .ol = 50}, "lherzolite"},
      {{.an = 2, .di = 40, .hy = 2, .ol = 56}, "wehrlite"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(qapf::NameOf(NormOf(c.norm)), c.name) << c.name;
  }
  // Felsic minerals 10 % of the norm: no longer ultramafic.
  EXPECT_FALSE(qapf::IsUltramafic(NormOf({.an = 10, .di = 90})));
  EXPECT_TRUE(qapf::IsUltramafic(NormOf({.an = 9.9, .di = 90.1})));
}

TEST(QAnor, FeldspathoidsAndEmptyNorms) {
  // A little nepheline: the quartz-free name, foid-bearing.
  EXPECT_STREQ(
      qapf::NameOf(NormOf({.orth = 30, .ab = 30, .an = 10, .ne = 3, .di = 20})),
      "foid-bearing syenite");
  // F' of 10 % and more: a foid rock, which the diagram does not name.
  EXPECT_STREQ(
      qapf::NameOf(NormOf({.orth = 30, .ab = 30, .an = 5, .ne = 8, .di = 20})),
      "");
  EXPECT_STREQ(qapf::NameOf(SNormpc{}), "");
}

TEST(NamingFlags, KindsOfRockAndTheMetamorphicScheme) {
  EXPECT_TRUE(qapf::DiffersInKind("tonalite", "Granite"));
  EXPECT_TRUE(qapf::DiffersInKind("trondhjemite", "Granite"));
  EXPECT_TRUE(qapf::DiffersInKind("olivine clinopyroxenite", "Peridotite"));
  EXPECT_FALSE(qapf::DiffersInKind("monzogranite", "Granite"));
  EXPECT_FALSE(qapf::DiffersInKind("quartz diorite", "Gabbroic diorite"));
  EXPECT_FALSE(qapf::DiffersInKind("harzburgite", "Peridotite"));
  EXPECT_FALSE(qapf::DiffersInKind("", "Granite"));
  EXPECT_EQ(NamingFlags(NamingScheme::kMetamorphic, "tonalite", "Dacite"),
            kMetamorphicFlag);
  EXPECT_EQ(NamingFlags(NamingScheme::kPlutonic, "tonalite", "Granite"),
            kQAPFDiffersFlag);
  // A volcanic rock has no plutonic name to differ from.
  EXPECT_EQ(NamingFlags(NamingScheme::kVolcanic, "tonalite", "Rhyolite"), "");
  EXPECT_EQ(JoinFlags("iron-split", "metamorphic"), "iron-split metamorphic");
  EXPECT_EQ(JoinFlags("", "metamorphic"), "metamorphic");
}

}  // namespace
