// Column labels of database exports and spreadsheets, one case a row.

#include "engine/import/labels.h"

#include <gtest/gtest.h>

#include "engine/peloran.h"

namespace peloran_import {
namespace {

// No index into oNames is negative, so a misspelt field name in a table below cannot pass for a
// real field.
constexpr int kNone = -1;

// Turns a field name into its place in oNames, the number that LabelMeaning::field holds. The
// match is exact in case, and the search stops at numAnalysedFields, so "Total", "Ox.Eq" and
// "TAlk" give kNone.
int Field(const char* label) {
  for (int i = 0; i < numAnalysedFields; ++i) {
    if (std::string_view(oNames[i].name) == label) return i;
  }
  return kNone;
}

// Letter case, the unit, its brackets and a method in square brackets must not change the field. A
// P or M after H2O stands in for the sign: "H2OP(WT%)" is H2O+ and "h2om" is H2O-.
TEST(MeaningOfLabel, FieldsWithUnitsMethodsAndSynonyms) {
  static const struct {
    const char* label;
    const char* field;
  } cases[] = {
      {"SiO2", "SiO2"},
      {"SIO2(WT%)", "SiO2"},
      {"sio2 [wt%]", "SiO2"},
      {"SiO2_wt%", "SiO2"},
      {"SiO2 wt%", "SiO2"},
      {"SiO2 (wt. %)", "SiO2"},
      {"SIO2(WT%)[XRF]", "SiO2"},
      {"SIO2(WT%)[EMP (EPMA)]", "SiO2"},
      {"Al2O3 (%)", "Al2O3"},
      {"H2O+", "H2O+"},
      {"H2OP(WT%)", "H2O+"},
      {"H2O_P", "H2O+"},
      {"h2om", "H2O-"},
      {"H2O_M(WT%)", "H2O-"},
      {"H2O-", "H2O-"},
      {"CO2(WT%)", "CO2"},
      {"Other", "Other"},
      {"CR2O3(WT%)", "Cr2O3"},
      {"NIO(WT%)", "NiO"},
      {"CL(WT%)", "Cl"},
      {"F", "F"},
      {"S(WT%)", "S"},
  };
  for (const auto& c : cases) {
    const LabelMeaning m = MeaningOfLabel(c.label);
    EXPECT_EQ(m.use, ColumnUse::kField) << c.label;
    EXPECT_EQ(m.field, Field(c.field)) << c.label;
    EXPECT_FALSE(m.inPpm) << c.label;
    // Compared exactly: a weight % value must come through the multiplication with its bits
    // unchanged.
    EXPECT_EQ(m.toWeightPercent, 1.0) << c.label;
  }
}

// The mark after the formula decides: T, t, tot, (T) or * makes it total iron, before or after the
// unit is removed. The last two rows guard the other side, plain FeO and Fe2O3, which stay
// ordinary fields.
TEST(MeaningOfLabel, TotalIron) {
  static const struct {
    const char* label;
    ColumnUse use;
  } cases[] = {
      {"FEOT(WT%)", ColumnUse::kTotalIronAsFeO},
      {"FeOt", ColumnUse::kTotalIronAsFeO},
      {"FeO*", ColumnUse::kTotalIronAsFeO},
      {"FeO(T)", ColumnUse::kTotalIronAsFeO},
      {"FeOtot", ColumnUse::kTotalIronAsFeO},
      {"FeO* (wt. %)", ColumnUse::kTotalIronAsFeO},
      {"FEOT(WT%)[XRF]", ColumnUse::kTotalIronAsFeO},
      {"FE2O3T", ColumnUse::kTotalIronAsFe2O3},
      {"Fe2O3(T)", ColumnUse::kTotalIronAsFe2O3},
      {"Fe2O3tot", ColumnUse::kTotalIronAsFe2O3},
      {"FeO", ColumnUse::kField},
      {"FE2O3(WT%)", ColumnUse::kField},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeaningOfLabel(c.label).use, c.use) << c.label;
  }
}

// ppm of an element to weight % of its oxide, by the engine's weights.
TEST(MeaningOfLabel, TracesInPpmBecomeOxides) {
  static const struct {
    const char* label;
    const char* field;
    // 1e-4 turns ppm into weight %, so 250 ppm of F is 0.025 %. For an element given as its oxide,
    // the ratio of weights follows. Cr2O3, V2O3 and Rb2O get no factor 2, so their molWt_ values
    // are taken as weights per atom of the element.
    double factor;
  } cases[] = {
      {"CR(PPM)", "Cr2O3", 1e-4 * molWt_Cr2O3 / atWt_Cr},
      {"Cr", "Cr2O3", 1e-4 * molWt_Cr2O3 / atWt_Cr},
      {"ZR(PPM)[ICP-MS]", "ZrO2", 1e-4 * molWt_ZrO2 / atWt_Zr},
      {"V ppm", "V2O3", 1e-4 * molWt_V2O3 / atWt_V},
      {"Ni_ppm", "NiO", 1e-4 * molWt_NiO / atWt_Ni},
      {"CO(PPM)", "CoO", 1e-4 * molWt_CoO / atWt_Co},
      {"BA(PPM)", "BaO", 1e-4 * molWt_BaO / atWt_Ba},
      {"SR(PPM)", "SrO", 1e-4 * molWt_SrO / atWt_Sr},
      {"RB(PPM)", "Rb2O", 1e-4 * molWt_Rb2O / atWt_Rb},
      {"CO2(PPM)", "CO2", 1e-4},
      {"F(PPM)", "F", 1e-4},
      {"CL(PPM)", "Cl", 1e-4},
      {"S(PPM)", "S", 1e-4},
  };
  for (const auto& c : cases) {
    const LabelMeaning m = MeaningOfLabel(c.label);
    EXPECT_EQ(m.use, ColumnUse::kField) << c.label;
    EXPECT_EQ(m.field, Field(c.field)) << c.label;
    // A bare "Cr" counts as ppm although it names no unit, whereas a bare "F" in the first test is
    // weight %.
    EXPECT_TRUE(m.inPpm) << c.label;
    // The factor may be multiplied in another order than here, so a few units in the last place
    // are allowed.
    EXPECT_DOUBLE_EQ(m.toWeightPercent, c.factor) << c.label;
  }
}

// Labels that come close to a field must not be taken for one: an isotope ratio that starts with
// SR, an oxide in ppb, an element or oxide without a field. TOTAL, Ox.Eq and TAlk are unused too,
// although IsOwnLabel accepts them.
TEST(MeaningOfLabel, ColumnsNotUsed) {
  static const char* const cases[] = {"TOTAL",
                                      "Sum",
                                      "SR87_SR86",
                                      "HE3_HE4(R/R(A))",
                                      "LA(PPM)",
                                      "B2O3(WT%)",
                                      "ELEVATION_(MAX.)",
                                      "CITATIONS",
                                      "ROCK NAME",
                                      "",
                                      "Ox.Eq",
                                      "TAlk",
                                      "SO3(WT%)",
                                      "HE(CCM/G)",
                                      "SIO2(PPB)",
                                      "OTHERS(WT%)"};
  for (const char* label : cases) {
    EXPECT_EQ(MeaningOfLabel(label).use, ColumnUse::kUnused) << label;
  }
  // Loss on ignition and water without a sign cannot be assigned to H2O+ or H2O-, so they have a
  // use of their own.
  for (const char* label : {"LOI", "LOI(WT%)", "H2O", "H2OT(WT%)"}) {
    EXPECT_EQ(MeaningOfLabel(label).use, ColumnUse::kReportedVolatiles)
        << label;
  }
}

// A table may hold several name columns, so each label has its own rank, from 0 for "SAMPLE NAME"
// to 4 for "Specimen".
TEST(MeaningOfLabel, NameColumnsInOrderOfPreference) {
  static const struct {
    const char* label;
    int priority;
  } cases[] = {{"SAMPLE NAME", 0},
               {"Sample_ID", 1},
               {"sample", 2},
               {"NAME", 3},
               {"Specimen", 4}};
  for (const auto& c : cases) {
    const LabelMeaning m = MeaningOfLabel(c.label);
    EXPECT_EQ(m.use, ColumnUse::kName) << c.label;
    EXPECT_EQ(m.namePriority, c.priority) << c.label;
  }
}

// Stricter than MeaningOfLabel: letter case is ignored, but a unit, a synonym such as H2OP or a
// leading space makes the label foreign.
TEST(IsOwnLabel, TheTwentyNineLabelsInAnyCase) {
  for (const CStr6& name : oNames) EXPECT_TRUE(IsOwnLabel(name.name));
  for (const char* label : {"sio2", "H2O+", "TOTAL", "ox.eq", "talk"}) {
    EXPECT_TRUE(IsOwnLabel(label)) << label;
  }
  for (const char* label : {"SIO2(WT%)", "FeOT", " SiO2", "H2OP", ""}) {
    EXPECT_FALSE(IsOwnLabel(label)) << label;
  }
}

}  // namespace
}  // namespace peloran_import
