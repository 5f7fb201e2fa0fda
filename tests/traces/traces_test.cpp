// The trace elements: the reference compositions against their tables,
// the immobile-element fields inside and near their corners, the units of
// the columns converted to ppm.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/import/trace_columns.h"
#include "engine/traces/immobile.h"
#include "engine/traces/normalisers.h"

namespace peloran_traces {
namespace {

// A handful of values of each composition, as its table prints them.
TEST(Normalisers, ValuesAreThoseOfTheirTables) {
  struct Case {
    const char* key;
    const char* element;
    double ppm;
  };
  const Case cases[] = {
      {"ci-sun-mcdonough-1989", "La", 0.237},
      {"ci-sun-mcdonough-1989", "Eu", 0.058},
      {"ci-sun-mcdonough-1989", "Yb", 0.170},
      {"ci-sun-mcdonough-1989", "Nb", 0.246},
      {"ci-sun-mcdonough-1989", "Ti", 445},
      {"primitive-mantle-sun-mcdonough-1989", "Cs", 0.032},
      {"primitive-mantle-sun-mcdonough-1989", "Ba", 6.989},
      {"primitive-mantle-sun-mcdonough-1989", "Nb", 0.713},
      {"primitive-mantle-sun-mcdonough-1989", "Th", 0.085},
      {"primitive-mantle-sun-mcdonough-1989", "Lu", 0.074},
      {"n-morb-sun-mcdonough-1989", "Nb", 2.33},
      {"n-morb-sun-mcdonough-1989", "Th", 0.120},
      {"n-morb-sun-mcdonough-1989", "Zr", 74},
      {"n-morb-sun-mcdonough-1989", "Yb", 3.05},
      {"chondrite-boynton-1984", "La", 0.310},
      {"chondrite-boynton-1984", "Ce", 0.808},
      {"chondrite-boynton-1984", "Eu", 0.0735},
      {"chondrite-boynton-1984", "Lu", 0.0322},
      {"ci-mcdonough-sun-1995", "La", 0.237},
      {"ci-mcdonough-sun-1995", "Ce", 0.613},
      {"ci-mcdonough-sun-1995", "Sm", 0.148},
      {"ci-mcdonough-sun-1995", "Yb", 0.161},
  };
  for (const Case& c : cases) {
    const Normaliser* n = NormaliserNamed(c.key);
    ASSERT_NE(n, nullptr) << c.key;
    EXPECT_EQ(ReferencePpm(*n, IndexOf(c.element)), c.ppm)
        << c.key << " " << c.element;
  }
  // Boynton's chondrite is of the REE alone.
  EXPECT_FALSE(Given(
      ReferencePpm(*NormaliserNamed("chondrite-boynton-1984"), IndexOf("Nb"))));
  EXPECT_STREQ(DefaultNormaliser().key, "ci-sun-mcdonough-1989");
}

// The ratios computed by hand from the table of CI chondrite.
TEST(Normalisers, RatiosOfThePattern) {
  TraceValues ppm = NoTraces();
  ppm[IndexOf("La")] = 23.7;  // 100 x chondrite
  ppm[IndexOf("Sm")] = 7.65;  // 50 x
  ppm[IndexOf("Eu")] = 1.74;  // 30 x
  ppm[IndexOf("Gd")] = 8.22;  // 40 x
  ppm[IndexOf("Yb")] = 1.70;  // 10 x
  ppm[IndexOf("Nb")] = 4.92;  // 20 x
  ppm[IndexOf("Th")] = 2.9;   // 100 x
  const PatternRatios r = RatiosOfPattern(DefaultNormaliser(), ppm);
  EXPECT_NEAR(r.LaYb, 10, 1e-9);
  EXPECT_NEAR(r.LaSm, 2, 1e-9);
  EXPECT_NEAR(r.GdYb, 4, 1e-9);
  EXPECT_NEAR(r.EuAnomaly, 30 / std::sqrt(50.0 * 40.0), 1e-9);
  EXPECT_NEAR(r.NbAnomaly, 20 / std::sqrt(100.0 * 100.0), 1e-9);
  // An element missing leaves its ratios empty, and only those.
  ppm[IndexOf("Gd")] = kNotGiven;
  const PatternRatios without = RatiosOfPattern(DefaultNormaliser(), ppm);
  EXPECT_FALSE(Given(without.EuAnomaly));
  EXPECT_FALSE(Given(without.GdYb));
  EXPECT_NEAR(without.LaYb, 10, 1e-9);
}

// A point well inside each field, and a point on each side of a corner
// within and beyond the margin.
TEST(Immobile, PearceFieldsInsideAndNearCorners) {
  struct Case {
    double NbY, ZrTi;
    const char* name;
  };
  const Case inside[] = {
      {0.1, 0.003, "Basalt"},         {1.5, 0.005, "Alkali basalt"},
      {10, 0.01, "Foidite"},          {0.1, 0.03, "Andesite/basaltic andesite"},
      {1.5, 0.05, "Trachyandesite"},  {10, 0.1, "Tephriphonolite"},
      {0.05, 0.3, "Rhyolite/dacite"}, {1.5, 0.25, "Trachyte"},
      {15, 0.8, "Phonolite"},         {1, 1, "Alkali rhyolite"},
  };
  for (const Case& c : inside) {
    const ImmobileName n = NameIn(Pearce1996Fields(), c.NbY, c.ZrTi);
    EXPECT_STREQ(n.name, c.name) << c.NbY << " " << c.ZrTi;
    EXPECT_FALSE(n.nearBoundary) << c.name;
  }
  // Either side of the corner (0.67, 0.024), 0.03 log units off: named by
  // the side, flagged; 0.2 log units off: not flagged.
  const double f = std::pow(10.0, 0.03);
  EXPECT_STREQ(NameIn(Pearce1996Fields(), 0.67 / f, 0.024 / f / f).name,
               "Basalt");
  EXPECT_TRUE(NameIn(Pearce1996Fields(), 0.67 / f, 0.024 / f / f).nearBoundary);
  EXPECT_STREQ(NameIn(Pearce1996Fields(), 0.67 * f, 0.024 * f * f).name,
               "Trachyandesite");
  EXPECT_TRUE(NameIn(Pearce1996Fields(), 0.67 * f, 0.024 * f * f).nearBoundary);
  const double far = std::pow(10.0, 0.2);
  EXPECT_FALSE(
      NameIn(Pearce1996Fields(), 0.67 / far, 0.024 / far / far).nearBoundary);
  // Near every vertex within the frame of the figure (Nb/Y 0.01 to 50,
  // Zr/Ti 0.001 to 2), which two fields or more share: flagged, whatever
  // its name.  The corners of the frame border no other field.
  for (const RatioField& field : Pearce1996Fields()) {
    for (const RatioPoint& v : field.vertices) {
      if (v.NbY <= 0.01 || v.NbY >= 50 || v.Zr <= 0.001 || v.Zr >= 2) {
        continue;
      }
      const ImmobileName n = NameIn(Pearce1996Fields(), v.NbY * 1.02, v.Zr);
      if (n.name[0] != '\0') {
        EXPECT_TRUE(n.nearBoundary) << field.name;
      }
    }
  }
  // Outside the figure, or without a ratio: no name.
  EXPECT_STREQ(NameIn(Pearce1996Fields(), 0.001, 0.01).name, "");
  EXPECT_STREQ(NameIn(Pearce1996Fields(), 0, 0.01).name, "");
}

TEST(Immobile, WinchesterFloydFieldsInside) {
  struct Case {
    double NbY, ZrTiO2;
    const char* name;
  };
  const Case inside[] = {
      {0.3, 0.003, "Subalkaline basalt"},
      {0.08, 0.01, "Andesite/basalt"},
      {0.2, 0.02, "Andesite"},
      {0.2, 0.05, "Rhyodacite/dacite"},
      {0.5, 0.2, "Rhyolite"},
      {1.2, 0.5, "Comendite/pantellerite"},
      {1.2, 0.008, "Alkali basalt"},
      {1.5, 0.05, "Trachyandesite"},
      {6, 0.025, "Basanite/nephelinite"},
      {4, 0.12, "Trachyte"},
      {5, 0.5, "Phonolite"},
  };
  for (const Case& c : inside) {
    const ImmobileName n = NameIn(WinchesterFloydFields(), c.NbY, c.ZrTiO2);
    EXPECT_STREQ(n.name, c.name) << c.NbY << " " << c.ZrTiO2;
    EXPECT_FALSE(n.nearBoundary) << c.name;
  }
}

// Ti from its column, else from TiO2; Zr/TiO2 from TiO2, else from Ti.
TEST(Immobile, TitaniumFromEitherForm) {
  TraceValues ppm = NoTraces();
  ppm[IndexOf("Nb")] = 5;
  ppm[IndexOf("Y")] = 25;
  ppm[IndexOf("Zr")] = 100;
  const ImmobileRatios fromOxide = RatiosOf(ppm, 1.0);
  EXPECT_NEAR(fromOxide.NbY, 0.2, 1e-12);
  EXPECT_NEAR(fromOxide.ZrTiO2, 0.01, 1e-12);
  EXPECT_NEAR(fromOxide.ZrTi, 100 / (1e4 * 47.9 / (47.9 + 2 * 15.9994)), 1e-12);
  ppm[IndexOf("Ti")] = 6000;
  EXPECT_NEAR(RatiosOf(ppm, 1.0).ZrTi, 100.0 / 6000, 1e-12);
  EXPECT_NEAR(RatiosOf(ppm, 0).ZrTiO2,
              100 / (6000 * (47.9 + 2 * 15.9994) / 47.9), 1e-12);
  EXPECT_EQ(RatiosOf(NoTraces(), 1.0).ZrTi, 0);
}

// The units of the labels: ppm unless stated, ppb, weight %, the oxides.
TEST(TraceColumns, UnitsConvertedToPpm) {
  struct Case {
    const char* label;
    const char* element;
    double toPpm;
  };
  const Case cases[] = {
      {"NB(PPM)", "Nb", 1},
      {"Nb", "Nb", 1},
      {"La ppm", "La", 1},
      {"AU(PPB)", "Au", 1e-3},
      {"Ir [ppb]", "Ir", 1e-3},
      {"Pt_ppb", "Pt", 1e-3},
      {"Os (ng/g)", "Os", 1e-3},
      {"Ba (wt%)", "Ba", 1e4},
      {"CR2O3(WT%)", "Cr", 1e4 * 2 * 51.996 / (2 * 51.996 + 3 * 15.9994)},
      {"NiO", "Ni", 1e4 * 58.71 / (58.71 + 15.9994)},
      {"ZRO2 (ppm)", "Zr", 91.22 / (91.22 + 2 * 15.9994)},
      {"Y(PPM)[ICP-MS]", "Y", 1},
  };
  for (const Case& c : cases) {
    peloran_import::TraceColumn column;
    ASSERT_TRUE(peloran_import::TraceColumnOfLabel(c.label, column)) << c.label;
    EXPECT_EQ(column.element, IndexOf(c.element)) << c.label;
    EXPECT_NEAR(column.toPpm, c.toPpm, c.toPpm * 1e-12) << c.label;
  }
  // No content of an element: a gas, an isotope ratio, a unit unknown, a
  // major oxide, a name column.
  for (const char* label : {"HE(CCM/G)", "SR87_SR86", "La (cps)", "TIO2(WT%)",
                            "SAMPLE NAME", "CO2(PPM)", "S(PPM)"}) {
    peloran_import::TraceColumn column;
    EXPECT_FALSE(peloran_import::TraceColumnOfLabel(label, column)) << label;
  }
}

// A row: the element's own column before its oxide; cells that are no
// number give nothing, and are no error.
TEST(TraceColumns, RowValues) {
  peloran_import::TraceColumns columns;
  columns.FindIn({"SAMPLE", "NIO(WT%)", "NI(PPM)", "AU(PPB)", "NB(PPM)"});
  EXPECT_TRUE(columns.BeyondNormTraces());
  EXPECT_EQ(columns.Elements(),
            (std::vector<int>{IndexOf("Ni"), IndexOf("Nb"), IndexOf("Au")}));
  const std::string_view cells[] = {"a", "0.1", "850", "12", "<0.5"};
  TraceValues values;
  columns.Read(cells, 5, false, nullptr, values);
  EXPECT_EQ(values[IndexOf("Ni")], 850);
  EXPECT_NEAR(values[IndexOf("Au")], 0.012, 1e-15);
  EXPECT_FALSE(Given(values[IndexOf("Nb")]));
  // A value no rock holds, Ni above 100 %, gives nothing.
  const std::string_view tooMuch[] = {"a", "", "2000000", "12", ""};
  columns.Read(tooMuch, 5, false, nullptr, values);
  EXPECT_FALSE(Given(values[IndexOf("Ni")]));
  const std::string_view oxideOnly[] = {"a", "0.1", "", "x", ""};
  columns.Read(oxideOnly, 5, false, nullptr, values);
  EXPECT_NEAR(values[IndexOf("Ni")], 1e3 * 58.71 / (58.71 + 15.9994), 1e-9);
  EXPECT_FALSE(Given(values[IndexOf("Au")]));
  // The eight of the norm alone make no trace columns of the tables.
  peloran_import::TraceColumns normOnly;
  normOnly.FindIn({"SIO2", "ZR(PPM)", "BA(PPM)", "CR2O3(WT%)"});
  EXPECT_FALSE(normOnly.BeyondNormTraces());
}

}  // namespace
}  // namespace peloran_traces
