// The fields of the diagram against the naming rules: a point inside a
// drawn field carries that field's name.

#include "engine/diagram/tas_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/peloran.h"
#include "engine/reports.h"

namespace {

using diagram::TASBox;
using diagram::TASField;
using diagram::TASGeometry;

// Grid points closer than this to a drawn boundary (weight %) are left out:
// a boundary is drawn along the line the rules test, and a point on it may
// fall either way.
constexpr double kMargin = 0.01;

// How far rounding to hundredths moves a value, at most (weight %).
constexpr double kHundredth = 0.005 + 1e-9;

// Weight % of TiO2, MgO and the rest of the probe analyses: too little
// MgO for any high-magnesium name.
constexpr double kTiO2 = 1.0;
constexpr double kMgO = 4.0;

struct Named {
  std::string field;
  double SiO2;
  double TAlk;
};

// Names, as a batch does, an anhydrous analysis of 100 % whose SiO2 and
// Na2O + K2O are the point: the rest is Al2O3, FeO and CaO, and H2O+ that
// the recalculation removes.
Named NameAnalysis(PELORAN& pel, double SiO2, double TAlk) {
  pel.Init();
  SOxideNames& o = pel.oxide.named;
  const double rest = 100 - SiO2 - TAlk - kTiO2 - kMgO;
  o.SiO2 = SiO2;
  o.TiO2 = kTiO2;
  o.MgO = kMgO;
  o.Na2O = 0.6 * TAlk;
  o.K2O = TAlk - o.Na2O;
  o.Al2O3 = 0.5 * rest;
  o.FeO = 0.3 * rest;
  o.CaO = rest - o.Al2O3 - o.FeO;
  o.H2OPlus = 1.5;  // removed before the analysis is named
  pel.GetTASName(pel.TASOptName, pel.TASRootName, pel.TASFieldSymbol, pel.oxide,
                 pel.norm, kWaterCO2Free, kCO2AsCaMgFeCarb);
  return {pel.TASFieldSymbol, o.SiO2, o.TAlk};
}

double Distance(const STASPoint& p, const diagram::TASSegment& s) {
  const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  double t =
      ((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (s.from.x + t * dx), p.y - (s.from.y + t * dy));
}

double DistanceToBoundaries(const TASGeometry& geometry, const STASPoint& p) {
  double nearest = HUGE_VAL;
  for (const auto& segment : geometry.boundaries) {
    nearest = std::min(nearest, Distance(p, segment));
  }
  return nearest;
}

// True for the fields whose root name the norm chooses; the label names the
// commonest of them.
bool HasRootsByNorm(const std::string& symbol) {
  return symbol == "F" || symbol == "U1" || symbol == "T";
}

// Keeps the bell of a norm that does not balance off the test's output.
class FieldsTest : public testing::TestWithParam<TASBox> {
 protected:
  void SetUp() override { SetReportStream(quiet_); }
  void TearDown() override { SetReportStream(std::cout); }

 private:
  std::ostringstream quiet_;
};

// Every point of a fine grid over the box, away from the boundaries, lies
// in the drawn field whose symbol the naming gives it.
TEST_P(FieldsTest, FieldOfEveryGridPointIsTheNamedField) {
  const TASBox box = GetParam();
  const TASGeometry geometry = diagram::DeriveTASGeometry(box);
  PELORAN pel;
  constexpr double kStepSiO2 = 0.1, kStepTAlk = 0.05;  // weight %
  int checked = 0;
  for (double SiO2 = box.minSiO2 + kStepSiO2 / 2; SiO2 < box.maxSiO2;
       SiO2 += kStepSiO2) {
    for (double TAlk = box.minTAlk + kStepTAlk / 2; TAlk < box.maxTAlk;
         TAlk += kStepTAlk) {
      if (SiO2 + TAlk + kTiO2 + kMgO > 99) continue;  // no analysis of 100 %
      // The rules compare the values rounded to hundredths, and the
      // diagram draws those.
      const Named named = NameAnalysis(pel, SiO2, TAlk);
      ASSERT_NEAR(named.SiO2, SiO2, kHundredth);
      ASSERT_NEAR(named.TAlk, TAlk, kHundredth);
      const STASPoint drawnAt = {named.SiO2, named.TAlk};
      if (DistanceToBoundaries(geometry, drawnAt) < kMargin) continue;
      const TASField* drawn =
          diagram::FieldContaining(geometry, named.SiO2, named.TAlk);
      ASSERT_NE(drawn, nullptr) << SiO2 << " " << TAlk;
      ASSERT_EQ(drawn->symbol, named.field)
          << "SiO2 " << SiO2 << ", Na2O + K2O " << TAlk;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100000);
}

// Each field is labelled at a point inside it, where the rules give the
// field's symbol and, for a field of one root name, that name.
TEST_P(FieldsTest, LabelsSitInsideTheirFields) {
  const TASGeometry geometry = diagram::DeriveTASGeometry(GetParam());
  ASSERT_EQ(geometry.fields.size(), 15u);
  PELORAN pel;
  for (const TASField& field : geometry.fields) {
    const STASPoint& at = field.label;
    EXPECT_GE(DistanceToBoundaries(geometry, at), 0.3) << field.symbol;
    const Named named = NameAnalysis(pel, at.x, at.y);
    EXPECT_EQ(named.field, field.symbol);
    if (!HasRootsByNorm(field.symbol)) {
      EXPECT_EQ(field.name, pel.TASRootName) << field.symbol;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StandardAndWidened, FieldsTest,
                         testing::Values(diagram::kStandardBox,
                                         TASBox{20, 95, 0, 26}));

// The boundaries end at the published corners of the fields exactly, also
// where the lines of the rules miss them by up to 0.06 weight %.
TEST(FieldsTest, BoundariesEndAtTheFieldCorners) {
  const TASGeometry geometry = diagram::DeriveTASGeometry();
  struct Corner {
    double SiO2, TAlk;
  } corners[] = {{41, 3}, {41, 7},   {45, 5},    {45, 9.4},    {49.4, 7.3},
                 {52, 5}, {53, 9.3}, {57, 5.9},  {57.6, 11.7}, {63, 7},
                 {69, 8}, {77, 0},   {52.5, 14}, {48.4, 11.5}, {45, 3}};
  for (const Corner& c : corners) {
    double nearest = HUGE_VAL;
    for (const auto& s : geometry.boundaries) {
      for (const STASPoint& end : {s.from, s.to}) {
        nearest = std::min(nearest, std::hypot(end.x - c.SiO2, end.y - c.TAlk));
      }
    }
    EXPECT_EQ(nearest, 0) << c.SiO2 << " " << c.TAlk;
  }
  // No boundary leaves the box.
  for (const auto& s : geometry.boundaries) {
    for (const STASPoint& end : {s.from, s.to}) {
      EXPECT_GE(end.x, 35);
      EXPECT_LE(end.x, 80);
      EXPECT_GE(end.y, 0);
      EXPECT_LE(end.y, 16);
    }
  }
}

}  // namespace
