// Jensen's cation classes and the AFM series against the published
// figures: points inside each field, near the corners of the triangle and
// on the boundaries, where the field listed first takes the point.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"
#include "engine/ternary/ternary_fields.h"

namespace {

// A point of a diagram and the class it is expected to get ("" for none).
struct Case {
  STernaryPoint point;
  const char* expected;
};

std::string ClassAt(std::span<const STernaryField> fields, STernaryPoint p) {
  const STernaryField* field = FieldHolding(fields, p);
  return field == nullptr ? "" : field->name;
}

std::string Describe(STernaryPoint p) {
  return "(" + std::to_string(p.left) + ", " + std::to_string(p.top) + ", " +
         std::to_string(p.right) + ")";
}

TEST(JensenClasses, PointsOfThePublishedFigure) {
  // (Al, Fe + Ti, Mg) in cation %.
  const Case cases[] = {
      // Inside each field, at least 1.5 % from its edges.
      {{10, 15, 75}, "Komatiite"},
      {{30, 20, 50}, "Komatiitic basalt"},
      {{45, 20, 35}, "High-Mg tholeiite basalt"},
      {{35, 45, 20}, "High-Fe tholeiite basalt"},
      {{55, 35, 10}, "Tholeiitic andesite"},
      {{65, 28, 7}, "Tholeiitic dacite"},
      {{80, 18, 2}, "Tholeiitic rhyolite"},
      {{55, 15, 30}, "Calc-alkaline basalt"},
      {{65, 10, 25}, "Calc-alkaline andesite"},
      {{75, 10, 15}, "Calc-alkaline dacite"},
      {{90, 3, 7}, "Calc-alkaline rhyolite"},
      // Near the corners and sides of the triangle.
      {{99.5, 0.25, 0.25}, "Calc-alkaline rhyolite"},
      {{0.25, 0.25, 99.5}, "Komatiite"},
      {{0.25, 99.5, 0.25}, ""},  // above every field
      {{10, 60, 30}, ""},        // above the komatiitic basalts
      {{45, 54, 1}, ""},         // above the high-Fe tholeiites
      {{49.5, 0.25, 50.25}, "Komatiitic basalt"},
      {{91, 8.5, 0.5}, "Calc-alkaline rhyolite"},  // below the curve's end
      // Below the foot of the curve, where Jensen drew no boundary.
      {{55, 5, 40}, ""},
      {{50.5, 0.25, 49.25}, ""},
      // On the boundaries: the komatiitic fields first, then the
      // tholeiites, then the calc-alkaline fields, each from the mafic end.
      {{20, 20, 60}, "Komatiite"},                            // Mg = 60
      {{40, 20, 40}, "Komatiitic basalt"},                    // Al = Mg, below
      {{30, 40, 30}, "Komatiitic basalt"},                    // Al = Mg, above
      {{41.675, 29.15, 29.175}, "High-Mg tholeiite basalt"},  // HMT/HFT
      {{50, 40, 10}, "High-Fe tholeiite basalt"},             // HFT/TA, Al = 50
      {{60, 30, 10}, "Tholeiitic andesite"},                  // TA/TD, Al = 60
      {{70, 25, 5}, "Tholeiitic dacite"},                     // TD/TR, Al = 70
      {{85, 12.535, 2.465}, "Tholeiitic rhyolite"},    // the curve, TR/CR
      {{75, 17.605, 7.395}, "Tholeiitic rhyolite"},    // the curve, TR/CD
      {{60, 10, 30}, "Calc-alkaline basalt"},          // CB/CA, Al = 60
      {{70, 10, 20}, "Calc-alkaline andesite"},        // CA/CD, Al = 70
      {{80, 10, 10}, "Calc-alkaline dacite"},          // CD/CR, Al = 80
      {{51.5, 12.5, 36}, "High-Mg tholeiite basalt"},  // the curve's foot
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassAt(jensen::kFields, c.point), c.expected)
        << Describe(c.point);
  }
}

// The fields neither overlap nor leave a sliver at a corner: a point just
// inside each corner of each field, towards the next but one corner, is
// held by that field alone.
TEST(TernaryFieldsTest, JustInsideEachCornerOnlyItsFieldHoldsThePoint) {
  for (const std::span<const STernaryField> fields :
       {std::span<const STernaryField>(jensen::kFields),
        std::span<const STernaryField>(afm::kFields)}) {
    for (const STernaryField& field : fields) {
      const auto& ring = field.outline;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const STernaryPoint& corner = ring[i];
        const STernaryPoint& next = ring[(i + 1) % ring.size()];
        const STernaryPoint& before = ring[(i + ring.size() - 1) % ring.size()];
        // Along the bisector of the corner's two edges, 0.05 % in.
        const STernaryPoint mid{(next.left + before.left) / 2,
                                (next.top + before.top) / 2,
                                (next.right + before.right) / 2};
        const double t = 0.0005;
        const STernaryPoint in{corner.left + t * (mid.left - corner.left),
                               corner.top + t * (mid.top - corner.top),
                               corner.right + t * (mid.right - corner.right)};
        // A corner on a straight stretch of the outline has no inside
        // of its own, and a reflex corner's bisector points out.
        const double turn =
            (corner.right - before.right) * (next.top - corner.top) -
            (corner.top - before.top) * (next.right - corner.right);
        if (std::fabs(turn) < 1e-9 || !OutlineHolds(field.outline, in)) {
          continue;
        }
        for (const STernaryField& other : fields) {
          if (&other == &field) continue;
          EXPECT_FALSE(OutlineHolds(other.outline, in))
              << field.name << " corner " << Describe(corner) << " also in "
              << other.name;
        }
      }
    }
  }
}

TEST(JensenClasses, EveryCornerOfTheTableLiesOnTheTriangle) {
  for (const STernaryField& field : jensen::kFields) {
    for (const STernaryPoint& p : field.outline) {
      EXPECT_NEAR(p.left + p.top + p.right, 100, 1e-9)
          << field.name << " " << Describe(p);
      EXPECT_GE(p.left, 0) << field.name;
      EXPECT_GE(p.top, 0) << field.name;
      EXPECT_GE(p.right, 0) << field.name;
    }
  }
}

// An analysis with the given weight % of the oxides of the plot.
SOxidepc Analysis(double Al2O3, double FeO, double Fe2O3, double TiO2,
                  double MgO) {
  SOxidepc ox{};
  ox.named.SiO2 = 48;
  ox.named.CaO = 9;
  ox.named.Al2O3 = Al2O3;
  ox.named.FeO = FeO;
  ox.named.Fe2O3 = Fe2O3;
  ox.named.TiO2 = TiO2;
  ox.named.MgO = MgO;
  return ox;
}

TEST(JensenClasses, EveryIronAtomIsOneCationWhateverItsValence) {
  // 10 wt % FeO holds as many iron atoms as 10 / 0.8998 wt % Fe2O3.
  const SOxidepc ferrous = Analysis(14, 10, 0, 1.5, 7);
  const SOxidepc ferric = Analysis(14, 0, 10 * molWt_Fe2O3 / molWt_FeO, 1.5, 7);
  const SOxidepc split = Analysis(14, 6, 4 * molWt_Fe2O3 / molWt_FeO, 1.5, 7);
  const STernaryPoint a = *jensen::CationPoint(ferrous);
  for (const SOxidepc& other : {ferric, split}) {
    const STernaryPoint b = *jensen::CationPoint(other);
    EXPECT_NEAR(a.left, b.left, 1e-9);
    EXPECT_NEAR(a.top, b.top, 1e-9);
    EXPECT_NEAR(a.right, b.right, 1e-9);
  }
  // Titanium goes with iron: without its 2 wt % TiO2 the same basalt is
  // a high-Mg tholeiite.
  EXPECT_STREQ(jensen::ClassOf(Analysis(13, 12, 0, 2, 7)),
               "High-Fe tholeiite basalt");
  EXPECT_STREQ(jensen::ClassOf(Analysis(13, 12, 0, 0, 7)),
               "High-Mg tholeiite basalt");
}

TEST(JensenClasses, AnAnalysisWithoutAlFeTiOrMgHasNoClass) {
  EXPECT_STREQ(jensen::ClassOf(Analysis(0, 0, 0, 0, 0)), "");
  EXPECT_STREQ(jensen::ClassOf(SOxidepc{}), "");
}

TEST(AFMSeries, PointsOfIrvineAndBaragarsFigure) {
  // (A, F, M) in %.
  const Case cases[] = {
      {{10, 60, 30}, "tholeiitic"},
      {{5, 30, 65}, "tholeiitic"},
      {{60, 40, 0}, "tholeiitic"},  // A-F side, above the curve's end
      {{40, 30, 30}, "calc-alkaline"},
      {{30, 40, 30}, "calc-alkaline"},
      {{80, 20, 0}, "calc-alkaline"},  // A-F side, below the curve's end
      {{10, 0, 90}, "calc-alkaline"},  // A-M side, inside the end
      {{5, 0, 95}, "tholeiitic"},      // A-M side, beyond the end
      // The corners.
      {{100, 0, 0}, "calc-alkaline"},
      {{0, 100, 0}, "tholeiitic"},
      {{0, 0, 100}, "tholeiitic"},
      // On the curve, which is the calc-alkaline side's edge.
      {{25.4, 54.6, 20}, "calc-alkaline"},
      {{70, 30, 0}, "calc-alkaline"},
      {{17.75, 47.25, 35}, "calc-alkaline"},
      // Just above it.
      {{25.4, 54.9, 19.7}, "tholeiitic"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassAt(afm::kFields, c.point), c.expected) << Describe(c.point);
  }
}

TEST(AFMSeries, TholeiitesBetweenTheTableAndItsMisprintAreTholeiitic) {
  // Rickwood's third point is (29.6, 52.6, 17.8); copies that print (29.6,
  // 53.6, 16.8) lift the curve by up to one unit of F between A 25.4 and
  // 47.6, and every point of that band lies above the published curve.
  const Case cases[] = {
      // A medium-K andesite of generated analyses, 0.97 % from the curve.
      {{30.15, 52.63, 17.23}, "tholeiitic"},
      // Halfway between the two versions of the point, and halfway along
      // the two segments that meet there, between their two versions.
      {{29.6, 53.1, 17.3}, "tholeiitic"},
      {{38.6, 47.75, 13.65}, "tholeiitic"},
      {{27.5, 53.85, 18.65}, "tholeiitic"},
      // The point itself and just below it.
      {{29.6, 52.6, 17.8}, "calc-alkaline"},
      {{29.7, 52.4, 17.9}, "calc-alkaline"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassAt(afm::kFields, c.point), c.expected) << Describe(c.point);
  }
  SOxidepc andesite{};
  andesite.named.Na2O = 3.5;
  andesite.named.K2O = 1.5;
  andesite.named.FeO = 5.0 * 52.63 / 30.15;
  andesite.named.MgO = 5.0 * 17.23 / 30.15;
  EXPECT_STREQ(afm::SeriesOf(andesite, "medium-K"), "tholeiitic");
}

TEST(AFMSeries, OnlySubalkalineRocksBelongToASeries) {
  SOxidepc tholeiite{};
  tholeiite.named.Na2O = 2.2;
  tholeiite.named.K2O = 0.5;
  tholeiite.named.FeO = 9.5;
  tholeiite.named.Fe2O3 = 1.7;
  tholeiite.named.MgO = 7.2;
  const struct {
    const char* qualifier;
    const char* expected;
  } cases[] = {
      {"Subalkali", "tholeiitic"},
      {"low-K", "tholeiitic"},
      {"medium-K", "tholeiitic"},
      {"high-K", "tholeiitic"},
      {"Alkali", ""},
      {"Comenditic", ""},
      {"Latite", ""},
      {"Peralkaline", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(afm::SeriesOf(tholeiite, c.qualifier), c.expected)
        << c.qualifier;
  }
  EXPECT_STREQ(afm::SeriesOf(SOxidepc{}, "Subalkali"), "");
}

// Points where a grid's look-up could go wrong: a lattice over the
// triangle and past its sides, points on and beside every edge (closer
// and farther than the boundary tolerance, across the grid's margin), the
// corners, the grid's own cell borders, and points at random.
std::vector<STernaryPoint> TestingPoints(
    std::span<const STernaryField> fields) {
  std::vector<STernaryPoint> points;
  const auto add = [&points](double right, double top) {
    points.push_back({100 - right - top, top, right});
  };
  for (int i = -20; i <= 1020; ++i) {
    for (int j = -20; j <= 1020 - i; ++j) add(i * 0.1, j * 0.1);
  }
  constexpr double kOffsets[] = {0,    1e-12, 1e-10, 5e-10, 1e-9, 2e-9,
                                 1e-8, 1e-7,  1e-6,  2e-6,  1e-4, 1e-2};
  for (const STernaryField& field : fields) {
    const auto& outline = field.outline;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size();
         j = i++) {
      const STernaryPoint a = outline[j], b = outline[i];
      const double dx = b.right - a.right, dy = b.top - a.top;
      const double length = std::hypot(dx, dy);
      for (int step = 0; step <= 100; ++step) {
        const double t = step / 100.0;
        for (const double offset : kOffsets) {
          for (const double side : {-1.0, 1.0}) {
            const double d = side * offset / length;
            add(a.right + t * dx - d * dy, a.top + t * dy + d * dx);
          }
        }
      }
    }
  }
  for (int i = 0; i <= 256; ++i) {
    for (int j = 0; j <= 256 - i; ++j) add(i * 100.0 / 256, j * 100.0 / 256);
  }
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> share(-1, 101);
  for (int i = 0; i < 200000; ++i) add(share(random), share(random));
  return points;
}

TEST(FieldGrid, GivesTheFieldOfEveryPointAsTheFieldsDo) {
  for (const auto fields : {std::span<const STernaryField>(jensen::kFields),
                            std::span<const STernaryField>(afm::kFields)}) {
    const FieldGrid grid(fields);
    long differing = 0;
    for (const STernaryPoint& p : TestingPoints(fields)) {
      // Twice: the first look-up of a cell works the cell out.
      for (int pass = 0; pass < 2; ++pass) {
        if (grid.FieldHolding(p) != FieldHolding(fields, p)) {
          if (++differing <= 10) ADD_FAILURE() << Describe(p);
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(FieldGrid, ThreadsSharingAGridGetTheSameFields) {
  const FieldGrid grid(jensen::kFields);
  const std::vector<STernaryPoint> points = TestingPoints(jensen::kFields);
  std::vector<long> differing(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < differing.size(); ++t) {
    threads.emplace_back([&, t] {
      for (const STernaryPoint& p : points) {
        differing[t] +=
            grid.FieldHolding(p) != FieldHolding(jensen::kFields, p);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differing, std::vector<long>(differing.size(), 0));
}

}  // namespace
