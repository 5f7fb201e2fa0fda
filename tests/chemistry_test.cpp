// Chemical constants, recalculation, rounding and the CIPW norm.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

// Builds an analysis from (field index, weight %) pairs; all else is 0.
SOxidepc Analysis(std::initializer_list<std::pair<int, double>> fields) {
  // The record starts zeroed and the pairs are written in order, so a field listed twice keeps its
  // last value. Fields the norm fills in itself, such as Total, stay 0 unless listed.
  SOxidepc ox = {};
  for (const auto& [index, value] : fields) ox.wt[index] = value;
  return ox;
}

// Runs the norm on a fresh object and keeps what it leaves.
struct NormRun {
  // Standard output is captured only around the call to CalcCIPW, so console holds exactly what
  // the norm printed, such as the bell. GoogleTest allows one capture at a time, so the capture
  // must end here, before a test builds another NormRun.
  explicit NormRun(const SOxidepc& analysis, ECO2Usage usage) {
    peloran.oxide = analysis;
    testing::internal::CaptureStdout();
    balanced = peloran.CalcCIPW(usage);
    console = testing::internal::GetCapturedStdout();
  }
  const SNormNames& nm() const { return peloran.norm.named; }
  // This is the analysis as the norm left it, not the input: CalcCIPW also writes fields such as
  // Total, TAlk and OxEq into it. The reference points into peloran and is valid only while the
  // NormRun lives.
  const SOxideNames& ox() const { return peloran.oxide.named; }

  PELORAN peloran;
  bool balanced;
  std::string console;
};

// Norm fields by label, for tables of expected values.
int NormIndex(const std::string& label) {
  for (int i = 0; i < numNormValues; ++i) {
    if (label == nNames[i].name) return i;
  }
  // ADD_FAILURE marks the test as failed but lets it run on. Returning 0, a valid index, keeps the
  // write in ExpectNorm inside its array when a label is misspelt.
  ADD_FAILURE() << "no norm field " << label;
  return 0;
}

// Checks every norm field: the listed ones to the hundredth, all others 0.
void ExpectNorm(const SNormpc& nm,
                std::initializer_list<std::pair<const char*, double>> want) {
  // Starting from zeros makes the list exhaustive: a mineral that appears in the norm without
  // being listed fails the test just as a wrong value does.
  double expected[numNormValues] = {};
  for (const auto& [label, value] : want) expected[NormIndex(label)] = value;
  for (int i = 0; i < numNormValues; ++i) {
    // The tolerance is far below a hundredth, so it relies on the norm having rounded its fields.
    // A negative field is not rounded and must be passed in with the full value the norm computed.
    EXPECT_NEAR(nm.wt[i], expected[i], 1e-9) << nNames[i].name;
  }
}

// The CorFac rows are differences between two molar weights of the same table, the minor oxide
// minus the major one it stands in for. For Rb and K this is 93.46750 - 47.09770 = 46.36980; V and
// Mn are lighter than their partners, so their factors are negative.
TEST(ChemicalConstants, MatchTheTablesToTheDecimalsShown) {
  const struct {
    const char* name;
    double value;
    double expected;
    // Half a unit of the last decimal shown: 5e-7 for values with six decimals, 5e-6 for those
    // with five.
    double tolerance;
  } cases[] = {
      {"oxyEquiv_F", oxyEquiv_F, 0.421072, 5e-7},
      {"oxyEquiv_Cl", oxyEquiv_Cl, 0.225642, 5e-7},
      {"oxyEquiv_S", oxyEquiv_S, 0.249523, 5e-7},
      {"molWt_SiO2", molWt_SiO2, 60.08480, 5e-6},
      {"molWt_TiO2", molWt_TiO2, 79.89880, 5e-6},
      {"molWt_Al2O3", molWt_Al2O3, 50.98064, 5e-6},
      {"molWt_Fe2O3", molWt_Fe2O3, 79.84610, 5e-6},
      {"molWt_FeO", molWt_FeO, 71.84640, 5e-6},
      {"molWt_MnO", molWt_MnO, 70.93740, 5e-6},
      {"molWt_MgO", molWt_MgO, 40.30440, 5e-6},
      {"molWt_CaO", molWt_CaO, 56.07940, 5e-6},
      {"molWt_Na2O", molWt_Na2O, 30.98947, 5e-6},
      {"molWt_K2O", molWt_K2O, 47.09770, 5e-6},
      {"molWt_P2O5", molWt_P2O5, 70.97226, 5e-6},
      {"molWt_H2OPlus", molWt_H2OPlus, 9.00760, 5e-6},
      {"molWt_CO2", molWt_CO2, 44.00980, 5e-6},
      {"molWt_ZrO2", molWt_ZrO2, 123.21880, 5e-6},
      {"molWt_Cr2O3", molWt_Cr2O3, 75.99510, 5e-6},
      {"molWt_V2O3", molWt_V2O3, 74.94050, 5e-6},
      {"molWt_NiO", molWt_NiO, 74.70940, 5e-6},
      {"molWt_CoO", molWt_CoO, 74.93260, 5e-6},
      {"molWt_BaO", molWt_BaO, 153.33940, 5e-6},
      {"molWt_SrO", molWt_SrO, 103.61940, 5e-6},
      {"molWt_Rb2O", molWt_Rb2O, 93.46750, 5e-6},
      {"molWt_F", molWt_F, 18.99840, 5e-6},
      {"molWt_Cl", molWt_Cl, 35.45300, 5e-6},
      {"molWt_S", molWt_S, 32.06000, 5e-6},
      {"molWt_Q", molWt_Q, 60.08480, 5e-6},
      {"molWt_C", molWt_C, 50.98064, 5e-6},
      {"molWt_Z", molWt_Z, 183.30360, 5e-6},
      {"molWt_or", molWt_or, 278.33274, 5e-6},
      {"molWt_ab", molWt_ab, 262.22451, 5e-6},
      {"molWt_an", molWt_an, 278.21028, 5e-6},
      {"molWt_ne", molWt_ne, 142.05491, 5e-6},
      {"molWt_lc", molWt_lc, 218.24794, 5e-6},
      {"molWt_kp", molWt_kp, 158.16314, 5e-6},
      {"molWt_hl", molWt_hl, 58.44277, 5e-6},
      {"molWt_nc", molWt_nc, 105.98874, 5e-6},
      {"molWt_ac", molWt_ac, 231.00517, 5e-6},
      {"molWt_ns", molWt_ns, 122.06374, 5e-6},
      {"molWt_ks", molWt_ks, 154.28020, 5e-6},
      {"molWt_di", molWt_di, 216.55340, 5e-6},
      {"molWt_hy", molWt_hy, 100.38920, 5e-6},
      {"molWt_wo", molWt_wo, 116.16420, 5e-6},
      {"molWt_ol", molWt_ol, 140.69360, 5e-6},
      {"molWt_cs", molWt_cs, 172.24360, 5e-6},
      {"molWt_cm", molWt_cm, 223.83660, 5e-6},
      {"molWt_hm", molWt_hm, 79.84610, 5e-6},
      {"molWt_mt", molWt_mt, 231.53860, 5e-6},
      {"molWt_il", molWt_il, 151.74520, 5e-6},
      {"molWt_tn", molWt_tn, 196.06300, 5e-6},
      {"molWt_pf", molWt_pf, 135.97820, 5e-6},
      {"molWt_ru", molWt_ru, 79.89880, 5e-6},
      {"molWt_ap", molWt_ap, 504.31248, 5e-6},
      {"molWt_hap", molWt_hap, 502.32138, 5e-6},
      {"molWt_fl", molWt_fl, 78.07680, 5e-6},
      {"molWt_py", molWt_py, 119.96700, 5e-6},
      {"molWt_cc", molWt_cc, 100.08920, 5e-6},
      {"molWt_mag", molWt_mag, 84.31420, 5e-6},
      {"molWt_sid", molWt_sid, 115.85620, 5e-6},
      {"molWt_fsd", molWt_fsd, 60.08480, 5e-6},
      {"Rb_K_CorFac", Rb_K_CorFac, 46.36980, 5e-6},
      {"Sr_Ca_CorFac", Sr_Ca_CorFac, 47.54000, 5e-6},
      {"Ba_Ca_CorFac", Ba_Ca_CorFac, 97.26000, 5e-6},
      {"V_Fe3_CorFac", V_Fe3_CorFac, -4.90560, 5e-6},
      {"Co_Fe2_CorFac", Co_Fe2_CorFac, 3.08620, 5e-6},
      {"Ni_Fe2_CorFac", Ni_Fe2_CorFac, 2.86300, 5e-6},
      {"Mn_Fe2_CorFac", Mn_Fe2_CorFac, -0.90900, 5e-6},
      {"Fe2_Mg_CorFac", Fe2_Mg_CorFac, 31.54200, 5e-6},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.name;
  }
  // Two-cation oxides are per one cation, magnetite is a whole Fe3O4.
  EXPECT_DOUBLE_EQ(molWt_Al2O3, (2 * atWt_Al + 3 * atWt_O) / 2);
  // Corundum and hematite are also counted per one cation, so they must equal their oxides.
  // Magnetite shows how the units combine: one FeO and two halves of Fe2O3 give 71.84640 + 2 *
  // 79.84610 = 231.53860.
  EXPECT_DOUBLE_EQ(molWt_C, molWt_Al2O3);
  EXPECT_DOUBLE_EQ(molWt_hm, molWt_Fe2O3);
}

// The scale factor comes from the sum of the analysed fields, not from the stored Total. In the
// first case 25 + 10 + 15 = 50 gives a factor of 2; counting the stored 50 as well would give 1.
// The old Total is cleared rather than scaled.
TEST(Recalculate, CasesOfEachMode) {
  const struct {
    const char* what;
    ERecalculate mode;
    SOxidepc in;
    SOxidepc out;
  } cases[] = {
      {"with water, total 50 is doubled; OxEq and TAlk kept", kWithWaterCO2,
       Analysis({{iSiO2, 25},
                 {iH2OPlus, 10},
                 {iCO2, 15},
                 {iTotal, 50},
                 {iOxEq, -1},
                 {iTAlk, 3}}),
       Analysis(
           {{iSiO2, 50}, {iH2OPlus, 20}, {iCO2, 30}, {iOxEq, -1}, {iTAlk, 3}})},
      {"water and CO2 free: the three removed, the rest times 100/96",
       kWaterCO2Free,
       Analysis({{iSiO2, 48},
                 {iAl2O3, 48},
                 {iH2OPlus, 2},
                 {iH2OMinus, 1},
                 {iCO2, 1}}),
       Analysis({{iSiO2, 50}, {iAl2O3, 50}})},
      {"all zero stays zero", kWaterCO2Free, Analysis({}), Analysis({})},
      {"a total of exactly 0.1 becomes all zeros", kWithWaterCO2,
       Analysis({{iSiO2, 0.1}, {iTotal, 7}}), Analysis({})},
      {"a total of 0.1001 is rescaled to 100", kWithWaterCO2,
       Analysis({{iSiO2, 0.1001}}), Analysis({{iSiO2, 100}})},
      {"Other is part of the total", kWithWaterCO2,
       Analysis({{iSiO2, 40}, {iOther, 10}}),
       Analysis({{iSiO2, 80}, {iOther, 20}})},
      {"an unknown mode rescales with water kept", static_cast<ERecalculate>(7),
       Analysis({{iSiO2, 30}, {iH2OPlus, 20}}),
       Analysis({{iSiO2, 60}, {iH2OPlus, 40}})},
  };
  for (const auto& c : cases) {
    PELORAN peloran;
    // Recalculate changes its argument in place, so each case works on a copy of the constant
    // input.
    SOxidepc ox = c.in;
    peloran.Recalculate(ox, c.mode);
    for (int i = 0; i < numOxides; ++i) {
      EXPECT_NEAR(ox.wt[i], c.out.wt[i], 1e-12)
          << c.what << ": " << oNames[i].name;
    }
  }
}

TEST(Recalculate, DontRecalculateLeavesTheRecordBitForBit) {
  PELORAN peloran;
  // The fields add up to 130.456, so rescaling would be visible, and the Total of 3.25 would show
  // if it were cleared as in the other modes.
  peloran.oxide = Analysis({{iSiO2, 123.456}, {iCO2, 7}, {iTotal, 3.25}});
  const SOxidepc before = peloran.oxide;
  peloran.Recalculate(kDontRecalculate);
  // Comparing bytes also catches changes that compare equal as numbers, such as 0 turning into -0.
  EXPECT_EQ(std::memcmp(&before, &peloran.oxide, sizeof before), 0);
}

// Negative values pass through untouched, which is why the norm tests below expect full precision
// in negative fields such as Fsd and H2OPlus.
TEST(Fudge, RoundsPositiveValuesHalfUpAndLeavesTheRest) {
  const struct {
    double in;
    double out;
  } cases[] = {
      {0.004, 0.00},
      {0.005, 0.01},
      {12.3456, 12.35},
      {1.234, 1.23},
      {0, 0},
      {-3.456, -3.456},
      {-0.0001, -0.0001},
      {100, 100},
      // A 16-bit counter of hundredths would overflow from here on.
      {327.67, 327.67},
      {327.675, 327.68},
      {1234.567, 1234.57},
      {98765.4321, 98765.43},
      // Doubles this large are whole numbers already.
      {1e17, 1e17},
      {4503599627370497.0, 4503599627370497.0},
  };
  PELORAN peloran;
  for (const auto& c : cases) {
    double value = c.in;
    peloran.Fudge(value);
    EXPECT_DOUBLE_EQ(value, c.out) << c.in;
  }
}

TEST(GetAnalysisTotal, SumsTheAnalysedFieldsOnly) {
  PELORAN peloran;
  // With every field set to 1 the sum equals the number of fields read, so adding in Total, OxEq
  // or TAlk by mistake would make it too large.
  for (int i = 0; i < numOxides; ++i) peloran.oxide.wt[i] = 1;
  EXPECT_DOUBLE_EQ(peloran.GetAnalysisTotal(), numAnalysedFields);
}

// Ratios such as MgFe have nothing to divide by here. A NaN from 0 / 0 would fail the comparison
// in ExpectNorm, so this also guards the zero checks.
TEST(CalcCIPW, AllZeroAnalysisGivesAllZeroNorm) {
  NormRun run(Analysis({}), kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  ExpectNorm(run.peloran.norm, {});
  EXPECT_EQ(run.console, "");
}

TEST(CalcCIPW, SilicaDeficientBasalt) {
  // MgFe is the molar share of Mg after magnetite and ilmenite have taken their Fe2. Mg is 10 /
  // 71.8464's counterpart 10 / 40.3044 = 0.2481, Fe2 is 0.1113 - 0.0125 - 0.0125 = 0.0863, and
  // 0.2481 / 0.3344 gives 74.19 percent.
  NormRun run(Analysis({{iSiO2, 50},
                        {iTiO2, 1},
                        {iAl2O3, 15},
                        {iFe2O3, 2},
                        {iFeO, 8},
                        {iMgO, 10},
                        {iCaO, 10},
                        {iNa2O, 3},
                        {iK2O, 1}}),
              kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  ExpectNorm(run.peloran.norm, {{"or", 5.91},
                                {"ab", 25.29},
                                {"an", 24.51},
                                {"ne", 0.05},
                                {"di", 20.27},
                                {"ol", 19.17},
                                {"mt", 2.90},
                                {"il", 1.90},
                                {"Total", 100.00},
                                {"MgFe", 74.19},
                                {"SiUnd", 7.38}});
  EXPECT_DOUBLE_EQ(run.ox().Total, 100);
  // TAlk is the sum of Na2O and K2O, here 3 + 1.
  EXPECT_DOUBLE_EQ(run.ox().TAlk, 4);
  EXPECT_EQ(run.ox().OxEq, 0);
}

TEST(CalcCIPW, MagnesiaWithLittleSilicaRunsTheWholeDesilication) {
  NormRun run(Analysis({{iMgO, 40}, {iSiO2, 5}}), kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  // Fsd is negative and so keeps its full precision.
  const double Fsd = run.nm().Fsd;
  // Olivine needs half a mole of Si per Mg: 0.9924 / 2 = 0.4962 mol, while 5 percent SiO2 supplies
  // 0.0832. The missing 0.4130 mol times 60.0848 is the 24.8155 booked as negative Fsd, which
  // brings the olivine's 69.82 back to a Total of 45.
  EXPECT_NEAR(Fsd, -24.815504, 1e-6);
  ExpectNorm(run.peloran.norm, {{"ol", 69.82},
                                {"Fsd", Fsd},
                                {"Total", 45.00},
                                {"MgFe", 100.00},
                                {"SiUnd", 54.63}});
}

TEST(CalcCIPW, PhosphorusWithoutFluorineFormsHydroxyapatite) {
  NormRun run(Analysis({{iP2O5, 1}, {iCaO, 10}, {iSiO2, 10}}),
              kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  EXPECT_EQ(run.nm().ap, 0);
  // One formula unit holds three P: 1 / 70.97226 / 3 = 0.0047 mol, times 502.32 is about 2.36. The
  // same 0.0047 mol times 9.0076 is the H2O+ taken below.
  EXPECT_GT(run.nm().hap, 2);
  EXPECT_EQ(run.nm().exP2O5, 0);
  // The hydroxyl is taken from H2O+ without limit; negative, so unrounded.
  EXPECT_NEAR(run.nm().H2OPlus, -0.0423, 5e-4);
  EXPECT_NE(run.nm().H2OPlus * 100, std::round(run.nm().H2OPlus * 100));
}

TEST(CalcCIPW, FluorineGoesToFluorapatiteThenFluorite) {
  NormRun run(Analysis({{iP2O5, 1}, {iCaO, 10}, {iSiO2, 10}, {iF, 1}}),
              kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  EXPECT_GT(run.nm().ap, 2);
  EXPECT_EQ(run.nm().hap, 0);
  EXPECT_GT(run.nm().fr, 0);
  EXPECT_EQ(run.nm().exF, 0);
  // All the fluorine is bound in minerals, so the oxygen it replaces is deducted in full: 1
  // percent F gives -0.421072.
  EXPECT_NEAR(run.ox().OxEq, -oxyEquiv_F, 1e-12);
}

TEST(CalcCIPW, ElementsWithoutPartnersStayInExcess) {
  NormRun run(Analysis({{iSiO2, 50},
                        {iP2O5, 2},
                        {iF, 1},
                        {iCl, 0.5},
                        {iS, 0.3},
                        {iCr2O3, 0.4}}),
              kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  ExpectNorm(run.peloran.norm, {{"Q", 50},
                                {"P2O5+", 2},
                                {"F+", 1},
                                {"Cl+", 0.5},
                                {"S+", 0.3},
                                {"Cr2O3+", 0.4},
                                {"Total", 54.2}});
  // Only a floating-point remainder of the unused F, Cl and S is left.
  EXPECT_NEAR(run.ox().OxEq, 0, 1e-12);
}

TEST(CalcCIPW, CarbonDioxideOptions) {
  const SOxidepc carbonatite = Analysis({{iSiO2, 40},
                                         {iAl2O3, 10},
                                         {iFeO, 5},
                                         {iMgO, 5},
                                         {iCaO, 8},
                                         {iNa2O, 4},
                                         {iCO2, 25},
                                         {iOther, 1}});
  {
    NormRun run(carbonatite, kCO2AsOthers);
    EXPECT_TRUE(run.balanced);
    EXPECT_DOUBLE_EQ(run.nm().Other, 26);
    // The sum is 0 only if no carbonate formed and no CO2 stayed in excess, since all 25 went to
    // Other with the 1 already there.
    EXPECT_EQ(run.nm().cc + run.nm().mag + run.nm().sid + run.nm().nc +
                  run.nm().exCO2,
              0);
  }
  {
    // More CO2 than half the sodium: sodium carbonate takes all sodium,
    // calcite, magnesite and siderite the rest as far as they can, and
    // what is still left stays in excess.
    NormRun run(carbonatite, kCO2AsNaCarb);
    EXPECT_TRUE(run.balanced);
    // Two Na go into each carbonate, hence the 0.5: 4 / 30.98947 * 0.5 * 105.98874 = 6.84. The
    // norm rounds to hundredths, an error of up to 0.005, so the tolerance is just above that.
    EXPECT_NEAR(run.nm().nc, 0.5 * 4 / molWt_Na2O * molWt_nc, 0.006);
    EXPECT_EQ(run.nm().ab, 0);
    EXPECT_NEAR(run.nm().cc, 8 / molWt_CaO * molWt_cc, 0.006);
    EXPECT_NEAR(run.nm().mag, 5 / molWt_MgO * molWt_mag, 0.006);
    EXPECT_GT(run.nm().sid, 0);
    // The 25 percent CO2 is 0.568 mol, but Na, Ca, Mg and Fe2 can bind only 0.065 + 0.143 + 0.124
    // + 0.070 = 0.401 mol.
    EXPECT_GT(run.nm().exCO2, 0);
    EXPECT_EQ(run.nm().Other, 1);
  }
  {
    NormRun run(carbonatite, kCO2AsCaMgFeCarb);
    EXPECT_TRUE(run.balanced);
    EXPECT_EQ(run.nm().nc, 0);
    EXPECT_GT(run.nm().ab, 0);
    EXPECT_GT(run.nm().cc, 0);
  }
  {
    // The value 0 is none of the three options tested above; all CO2 then stays in excess and no
    // carbonate forms.
    NormRun run(carbonatite, static_cast<ECO2Usage>(0));
    EXPECT_TRUE(run.balanced);
    EXPECT_DOUBLE_EQ(run.nm().exCO2, 25);
    EXPECT_EQ(run.nm().cc + run.nm().nc, 0);
  }
}

TEST(CalcCIPW, AlkaliExcessGivesMetasilicatesAndAluminaExcessCorundum) {
  {
    // K beyond Al: potassium metasilicate, no albite.
    NormRun run(Analysis({{iSiO2, 60}, {iAl2O3, 5}, {iK2O, 10}, {iNa2O, 2}}),
                kCO2AsCaMgFeCarb);
    EXPECT_TRUE(run.balanced);
    EXPECT_GT(run.nm().ks, 0);
    EXPECT_EQ(run.nm().ab, 0);
    EXPECT_GT(run.nm().ns, 0);
  }
  {
    // Na beyond the Al left after orthoclase: acmite, then Na2SiO3.
    NormRun run(
        Analysis(
            {{iSiO2, 60}, {iAl2O3, 10}, {iFe2O3, 2}, {iK2O, 2}, {iNa2O, 10}}),
        kCO2AsCaMgFeCarb);
    EXPECT_TRUE(run.balanced);
    EXPECT_GT(run.nm().ac, 0);
    EXPECT_GT(run.nm().ns, 0);
    // Acmite uses up the ferric iron: about 0.169 mol of Na is left without Al against 0.025 mol
    // of Fe3, so none remains for hematite.
    EXPECT_EQ(run.nm().hm, 0);
  }
  {
    NormRun run(
        Analysis({{iSiO2, 60}, {iAl2O3, 25}, {iCaO, 2}, {iK2O, 2}, {iNa2O, 2}}),
        kCO2AsCaMgFeCarb);
    EXPECT_TRUE(run.balanced);
    EXPECT_GT(run.nm().C, 0);
    EXPECT_GT(run.nm().Q, 0);
  }
}

TEST(CalcCIPW, UnbalancedNormRingsTheBellAndRoundsNothing) {
  // With more negative MgO than FeO there is no Mg-Fe ratio, so the iron
  // of the pyroxenes is weighed as magnesium and the norm falls short.
  NormRun run(Analysis({{iSiO2, 50.123}, {iFeO, 10}, {iMgO, -8}, {iCaO, 5}}),
              kCO2AsOthers);
  // In moles, Mg is -8 / 40.3044 = -0.198 and Fe2 10 / 71.8464 = 0.139, so their sum is negative.
  // SiO2 has three decimals so that rounding it to 50.12 would be noticed.
  EXPECT_FALSE(run.balanced);
  EXPECT_EQ(run.console, "\a");
  EXPECT_DOUBLE_EQ(run.ox().SiO2, 50.123);
  EXPECT_NE(run.nm().Total * 100, std::round(run.nm().Total * 100));
}

TEST(CalcCIPW, MinorElementsOnMajorSitesKeepTheBalance) {
  NormRun run(Analysis({{iSiO2, 48},
                        {iTiO2, 2},
                        {iAl2O3, 14},
                        {iFe2O3, 3},
                        {iFeO, 9},
                        {iMnO, 0.2},
                        {iMgO, 8},
                        {iCaO, 10},
                        {iNa2O, 3},
                        {iK2O, 1},
                        {iZrO2, 0.03},
                        {iCr2O3, 0.05},
                        {iV2O3, 0.04},
                        {iNiO, 0.02},
                        {iCoO, 0.01},
                        {iBaO, 0.05},
                        {iSrO, 0.06},
                        {iRb2O, 0.01},
                        {iS, 0.1}}),
              kCO2AsCaMgFeCarb);
  EXPECT_TRUE(run.balanced);
  EXPECT_GT(run.nm().pr, 0);
  EXPECT_GT(run.nm().cm, 0);
  EXPECT_GT(run.nm().Z, 0);
}

// Keeps the norm unrounded, so the balance can be checked on the values the
// norm compares.
class UnroundedNorm : public PELORAN {
 public:
  // CalcCIPW must reach this through the virtual call. Rounding could shift each field by up to
  // 0.005, more than the 0.001 allowed in the balance check below.
  void Fudge(double&) override {}
};

// Every analysis without negative values must balance: every cation ends in
// a mineral or an excess field, and the weights carry the minor-element
// corrections and the oxygen that F, Cl and S replace.
TEST(CalcCIPW, RandomNonNegativeAnalysesBalance) {
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // are not specified to the bit, so another library may draw other analyses.
  std::mt19937_64 engine(20261222);
  std::uniform_real_distribution<double> major(0, 60);
  std::uniform_real_distribution<double> minor(0, 3);
  std::bernoulli_distribution present(0.7);
  const ECO2Usage usages[] = {kCO2AsOthers, kCO2AsNaCarb, kCO2AsCaMgFeCarb};
  constexpr int kAnalysesPerOption = 40000;
  UnroundedNorm peloran;
  for (ECO2Usage usage : usages) {
    for (int k = 0; k < kAnalysesPerOption; ++k) {
      SOxidepc ox = {};
      for (int i = 0; i < numAnalysedFields; ++i) {
        // About three in ten fields stay 0, so paths for missing elements are taken too. Fields up
        // to iK2O reach 60 and the later ones 3; totals are not scaled to 100, as the balance must
        // hold for any sum.
        if (present(engine))
          ox.wt[i] = i <= iK2O ? major(engine) : minor(engine);
      }
      SNormpc nm = {};
      // ASSERT ends the test at the first failure instead of reporting thousands. The call also
      // fills Total and OxEq in ox, which the next check reads.
      ASSERT_TRUE(peloran.CalcCIPW(usage, ox, nm))
          << "option " << usage << ", analysis " << k;
      // OxEq is negative when F, Cl or S is bound, so adding it deducts the oxygen they replace
      // from the oxide total.
      ASSERT_NEAR(nm.named.Total, ox.named.Total + ox.named.OxEq, 0.001)
          << "option " << usage << ", analysis " << k;
    }
  }
}

}  // namespace
