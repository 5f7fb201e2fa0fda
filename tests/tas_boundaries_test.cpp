// The TAS boundaries reached from analyses: points on and beside each
// line, and the lines of the rules against the corners of the diagram.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/peloran.h"
#include "engine/tas_lines.h"
#include "tests/naming_cases.h"

namespace {

using namespace naming_cases;

// Boundaries: vertical SiO2 limits, total-alkali limits, points exactly on
// a line and norm values exactly at their thresholds.  Comparisons are
// strict unless a rule says "at most".
TEST(GetTASName, Boundaries) {
  const NamingCase cases[] = {
      {"SiO2 52 with alkalis 5 is still basalt",
       {.SiO2 = 52,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "B",
       "Basalt",
       "Alkali"},
      {"SiO2 just above 52",
       {.SiO2 = 52.01,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 3,
        .K2O = 1},
       kAsIs,
       "O1",
       "Basaltic Andesite",
       "medium-K"},
      {"alkalis exactly 5 at SiO2 50",
       {.SiO2 = 50,
        .TiO2 = 1,
        .Al2O3 = 15,
        .FeO = 9,
        .MgO = 7,
        .CaO = 10,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "B",
       "Basalt",
       "Alkali"},
      {"SiO2 exactly 45 is never basalt",
       {.SiO2 = 45,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2,
        .K2O = 1},
       kAsIs,
       "Pc",
       "PicroBasalt",
       ""},
      {"alkalis exactly 3 is picrobasalt",
       {.SiO2 = 43,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2,
        .K2O = 1},
       kAsIs,
       "Pc",
       "PicroBasalt",
       ""},
      {"alkalis 3.01 is no longer picrobasalt",
       {.SiO2 = 43,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 2.01,
        .K2O = 1},
       kAsIs,
       "U1",
       "Basanite",
       ""},
      {"SiO2 exactly 41 is foidite",
       {.SiO2 = 41,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "F",
       "Melilite nephelinite or melilite leucitite",
       ""},
      {"SiO2 41.01 is in U1",
       {.SiO2 = 41.01,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 4,
        .K2O = 1},
       kAsIs,
       "U1",
       "Basanite",
       ""},
      {"SiO2 exactly 41 with little alkali is foidite",
       {.SiO2 = 41,
        .TiO2 = 1,
        .Al2O3 = 14,
        .FeO = 12,
        .MgO = 10,
        .CaO = 11,
        .Na2O = 1.5,
        .K2O = 0.5},
       kAsIs,
       "F",
       "Foidite",
       ""},
      {"SiO2 exactly 57 below line 0",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 7,
        .MgO = 4,
        .CaO = 7,
        .Na2O = 3.5,
        .K2O = 1.5},
       kAsIs,
       "O1",
       "Basaltic Andesite",
       "medium-K"},
      {"SiO2 exactly 63 below line 0",
       {.SiO2 = 63,
        .TiO2 = 0.7,
        .Al2O3 = 16,
        .FeO = 5,
        .MgO = 2.5,
        .CaO = 5,
        .Na2O = 3.5,
        .K2O = 1.5},
       kAsIs,
       "O2",
       "Andesite",
       "medium-K"},
      {"SiO2 exactly 69 is not rhyolite",
       {.SiO2 = 69, .Al2O3 = 13, .FeO = 2, .CaO = 1, .Na2O = 5, .K2O = 4},
       kAsIs,
       "T",
       "Trachydacite",
       ""},
      {"SiO2 69.01 is rhyolite",
       {.SiO2 = 69.01, .Al2O3 = 13, .FeO = 2, .CaO = 1, .Na2O = 5, .K2O = 4},
       kAsIs,
       "R",
       "Rhyolite",
       "high-K"},
      {"on line 1 is not rhyolite",
       {.SiO2 = 70, .Al2O3 = 14, .FeO = 3, .CaO = 2, .Na2O = 4, .K2O = 3},
       kAsIs,
       "O3",
       "Dacite",
       "medium-K"},
      {"SiO2 80 with alkalis 1",
       {.SiO2 = 80, .Al2O3 = 10, .Na2O = 0.5, .K2O = 0.5},
       kAsIs,
       "R",
       "Rhyolite",
       "low-K"},
      {"K2O on K line 0 is medium-K",
       {.SiO2 = 72, .Al2O3 = 14, .FeO = 1.5, .CaO = 1, .Na2O = 4, .K2O = 3.24},
       kAsIs,
       "R",
       "Rhyolite",
       "medium-K"},
      {"K2O on K line 1 is low-K",
       {.SiO2 = 68,
        .Al2O3 = 15,
        .FeO = 4,
        .MgO = 1,
        .CaO = 3,
        .Na2O = 4,
        .K2O = 1.2},
       kAsIs,
       "O3",
       "Dacite",
       "low-K"},
      {"quartz share exactly 20 is trachyte",
       {.SiO2 = 67.51,
        .Al2O3 = 13,
        .Fe2O3 = 1,
        .FeO = 3,
        .MgO = 0.5,
        .CaO = 1.5,
        .Na2O = 4.8,
        .K2O = 4.7},
       kAsIs,
       "T",
       "Trachyte",
       ""},
      {"Al2O3 exactly 1.33 FeO + 4.4 is pantelleritic",
       {.SiO2 = 75, .Al2O3 = 4.4, .Na2O = 5, .K2O = 4},
       kAsIs,
       "R",
       "Rhyolite",
       "Pantelleritic"},
      {"Na2O - 2 equal to K2O is sodic",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 5,
        .K2O = 3},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Benmoreite"},
      {"Na2O - 2 just below K2O is potassic",
       {.SiO2 = 57,
        .TiO2 = 1,
        .Al2O3 = 17,
        .FeO = 6,
        .MgO = 2,
        .CaO = 5,
        .Na2O = 4.9,
        .K2O = 3},
       kAsIs,
       "S3",
       "Trachyandesite",
       "Latite"},
      {"phonolite at SiO2 48",
       {.SiO2 = 48, .Al2O3 = 20, .FeO = 4, .CaO = 3, .Na2O = 11, .K2O = 6},
       kAsIs,
       "Ph",
       "Phonolite",
       "Peralkaline"},
      // Between SiO2 44.97 and 45, above line 9 and on or below line 6, rule
      // 8 names the rock before the tephrite field is reached.
      {"wedge below SiO2 45 is phonotephrite",
       {.SiO2 = 44.98,
        .TiO2 = 2,
        .Al2O3 = 16,
        .FeO = 9,
        .MgO = 5,
        .CaO = 10,
        .Na2O = 5,
        .K2O = 4.42},
       kAsIs,
       "U2",
       "Phonotephrite",
       ""},
      // Without Al2O3 and with all silica in pyroxenes and metasilicates the
      // norm has neither quartz nor feldspar: a trachyte, and without Al2O3
      // a peralkaline one.
      {"trachyte without quartz or feldspar",
       {.SiO2 = 62, .TiO2 = 1, .FeO = 10, .MgO = 30, .Na2O = 7, .K2O = 5},
       kAsIs,
       "T",
       "Trachyte",
       "Pantelleritic"},
  };
  for (const NamingCase& c : cases) ExpectNames(c);
}

TEST(AboveLine, IsStrict) {
  PELORAN peloran;
  const SLine line = {-1.0, 77.0};
  EXPECT_FALSE(peloran.AboveLine(70, 7, line));
  EXPECT_TRUE(peloran.AboveLine(70, 7.01, line));
  EXPECT_FALSE(peloran.AboveLine(70, 6.99, line));
  peloran.oxide.named.SiO2 = 70;
  peloran.oxide.named.TAlk = 7;
  EXPECT_FALSE(peloran.AboveLine(line));
  peloran.oxide.named.TAlk = 7.5;
  EXPECT_TRUE(peloran.AboveLine(line));
}

// Each sloping boundary and potassium line, as the rules test against it,
// passes within 0.0005 wt % of the two corners between which it bounds the
// fields, so the diagram drawn from the corners shows the boundaries that
// name the points.
TEST(TASBoundaryTest, EachLinePassesThroughItsCorners) {
  constexpr double kCornerTolerance = 0.0005;  // wt %
  struct Case {
    const char* what;
    STASBoundary boundary;
  };
  std::vector<Case> cases;
  for (int i = 0; i < numTASLines; ++i) {
    cases.push_back({"TAS line", TASBoundary[i]});
  }
  for (int i = 0; i < numKLines; ++i) {
    cases.push_back({"potassium line", KBoundary[i]});
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.what) + ", case " + std::to_string(k));
    for (const STASPoint& corner : {c.boundary.from, c.boundary.to}) {
      const double y = c.boundary.line.m * corner.x + c.boundary.line.c;
      EXPECT_NEAR(y, corner.y, kCornerTolerance)
          << "corner (" << corner.x << ", " << corner.y << ")";
    }
  }
}

// The rules read the very lines of the boundaries, in the same order.
TEST(TASBoundaryTest, RulesReadTheLinesOfTheBoundaries) {
  for (int i = 0; i < numTASLines; ++i) {
    EXPECT_EQ(TASLine[i].m, TASBoundary[i].line.m) << "line " << i;
    EXPECT_EQ(TASLine[i].c, TASBoundary[i].line.c) << "line " << i;
  }
  for (int i = 0; i < numKLines; ++i) {
    EXPECT_EQ(KLine[i].m, KBoundary[i].line.m) << "line " << i;
    EXPECT_EQ(KLine[i].c, KBoundary[i].line.c) << "line " << i;
  }
}

}  // namespace
