// Real exports whole: one sample over several rows told apart by a method
// column, several methods for one oxide, and values below detection under
// each policy, each on a small fixture of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/import/delimited.h"
#include "engine/import/methods.h"
#include "engine/import/quality.h"
#include "tests/import/read_helpers.h"

namespace peloran_import {
namespace {

TEST(MethodRank, FollowsGeorocsPriorityForMajorElements) {
  const struct {
    const char* method;
    int rank;
  } cases[] = {
      {"XRF", 0},  {"WD-XRF", 0},        {"xrf", 0},
      {"WET", 1},  {"WET CHEMISTRY", 1}, {"EMP (EPMA)", 2},
      {"EPMA", 2}, {"ICP-AES", 3},       {"ICP-OES", 3},
      {"AAS", 4},  {"ICP-MS", 5},        {"MS", 5},
      {"", 5},     {"XRF; ICP-MS", 0},   {"INAA", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MethodRank(c.method), c.rank) << c.method;
  }
}

// EarthChem's shape: one row per sample and method.  A: the majors by
// microprobe, then the volatiles by mass spectrometry; B: two methods that
// disagree on SiO2 (XRF is taken, wherever it stands); C: one row; D: two
// analyses by one method (replicates, not merged); E: the volatiles first.
constexpr char kMethodRows[] =
    "sample_id,method,sio2,tio2,al2o3,feot,mgo,cao,na2o,k2o,p2o5,h2o,co2,f,"
    "cl\n"
    "A,EMP (EPMA),48.69,2.82,13.44,11.82,6.81,11.68,2.54,0.54,0.32,,,,\n"
    "A,MS,,,,,,,,,,0.588,0.033,0.006,0.095\n"
    "B,EMP (EPMA),50.40,2.1,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n"
    "B,XRF,50.00,2.1,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n"
    "C,EMP (EPMA),49.0,2.0,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n"
    "D,EMP (EPMA),51.0,2.0,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n"
    "D,EMP (EPMA),51.2,2.0,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n"
    "E,MS,,,,,,,,,,0.3,,,\n"
    "E,EMP (EPMA),52.0,2.0,14.0,11.0,7.0,11.0,2.4,0.4,0.25,,,,\n";

TEST(MethodRows, OneSampleOverSeveralRowsIsOneAnalysis) {
  const FileRead r = ReadBytes(kMethodRows);
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  ASSERT_EQ(r.analyses.size(), 6u);
  const ImportedAnalysis& a = r.Named("A");
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(a.oxide.named.SiO2, 48.69);
  EXPECT_EQ(a.oxide.named.F, 0.006);
  EXPECT_EQ(a.oxide.named.Cl, 0.095);
  EXPECT_EQ(a.oxide.named.CO2, 0.033);
  EXPECT_EQ(r.Named("B").oxide.named.SiO2, 50.00);
  EXPECT_EQ(r.Named("E").oxide.named.SiO2, 52.0);
  EXPECT_EQ(r.analyses[3].name, "D");
  EXPECT_EQ(r.analyses[4].name, "D");
  EXPECT_EQ(r.analyses[4].oxide.named.SiO2, 51.2);
  EXPECT_EQ(r.counts.rows, 9);
  EXPECT_EQ(r.counts.mergedSamples, 3);
  EXPECT_EQ(r.counts.mergedRows, 6);
  EXPECT_EQ(r.counts.conflicts[0], 1);  // SiO2 of B
  EXPECT_EQ(r.counts.noMajorOxide, 0);
}

TEST(MethodRows, NoneKeepsEveryRowAndAnyMergesRowsApart) {
  DelimitedSource::Options none;
  none.mergeRows = MergeRows::kNone;
  const FileRead kept = ReadBytes(kMethodRows, none);
  EXPECT_EQ(kept.analyses.size(), 7u);
  EXPECT_EQ(kept.counts.noMajorOxide, 2);  // the rows of volatiles only
  EXPECT_EQ(kept.counts.mergedSamples, 0);
  EXPECT_EQ(kept.Named("B").oxide.named.SiO2, 50.40);

  const std::string apart =
      "SAMPLE,METHOD,SIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O,H2O\n"
      "X,XRF,50,14,11,7,11,2.4,0.4,\n"
      "Y,XRF,60,15,7,3,6,3.5,1.5,\n"
      "X,MS,,,,,,,,0.5\n";
  EXPECT_EQ(ReadBytes(apart).analyses.size(), 2u);  // consecutive only
  DelimitedSource::Options any;
  any.mergeRows = MergeRows::kAny;
  const FileRead merged = ReadBytes(apart, any);
  ASSERT_EQ(merged.analyses.size(), 2u);
  EXPECT_EQ(merged.analyses[0].name, "X");
  EXPECT_EQ(merged.analyses[0].line, 2);
  EXPECT_EQ(merged.analyses[1].name, "Y");
  EXPECT_EQ(merged.counts.mergedSamples, 1);
}

TEST(MethodRows, ABadCellOfALaterRowIsReportedAtItsOwnLine) {
  const FileRead r = ReadBytes(
      "sample_id,method,sio2,al2o3,h2o\n"
      "A,EMP (EPMA),50,14,\n"
      "A,MS,,,0.x5\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].Describe().substr(r.errors[0].Place().size()),
            ": \"0.x5\" is not a number (column h2o)");
  EXPECT_EQ(r.errors[0].line, 3);
  EXPECT_EQ(r.errors[0].column, 5);
}

TEST(MethodColumns, TheBetterMethodOfOneRowIsTakenAndConflictsCounted) {
  const FileRead r = ReadBytes(
      "SAMPLE NAME,SIO2(WT%)[EMP (EPMA)],SIO2(WT%)[XRF],AL2O3(WT%)[AAS],"
      "AL2O3(WT%)[ICP-AES],MGO(WT%)[XRF]\n"
      "S1,51.2,51.0,14.1,14.3,7\n"  // XRF and AES taken, two conflicts
      "S2,51.2,,14.1,,7\n"          // the one value each gives
      "S3,51.0,51.0,,14.3,7\n");    // the same value twice is no conflict
  ASSERT_EQ(r.analyses.size(), 3u);
  EXPECT_EQ(r.analyses[0].oxide.named.SiO2, 51.0);
  EXPECT_EQ(r.analyses[0].oxide.named.Al2O3, 14.3);
  EXPECT_EQ(r.analyses[1].oxide.named.SiO2, 51.2);
  EXPECT_EQ(r.analyses[1].oxide.named.Al2O3, 14.1);
  EXPECT_EQ(r.counts.conflicts[0], 1);
  EXPECT_EQ(r.counts.conflicts[2], 1);
  EXPECT_EQ(r.Column("SIO2(WT%)[XRF]").methodRank, 0);
  EXPECT_EQ(r.Column("SIO2(WT%)[EMP (EPMA)]").methodRank, 2);
}

// One analysis with a limit in each form: "<0.2", "< 0.02", a negative
// number, "bdl" (no limit), a ppm limit, and "-999" (no limit of a rock).
constexpr char kBelowDetection[] =
    "SAMPLE,SIO2,P2O5,MNO,TIO2,K2O,CR(PPM),NIO\n"
    "S1,50,<0.2,< 0.02,-0.04,bdl,<10,-999\n";

TEST(BelowDetection, EachPolicyReplacesTheLimitItsWay) {
  const double chromium = 10e-4 * molWt_Cr2O3 / atWt_Cr;
  const struct {
    BelowDetection policy;
    double P2O5, MnO, TiO2, Cr2O3;
  } cases[] = {
      {BelowDetection::kZero, 0, 0, 0, 0},
      {BelowDetection::kHalf, 0.1, 0.01, 0.02, chromium / 2},
      {BelowDetection::kSqrt2, 0.2 / std::numbers::sqrt2,
       0.02 / std::numbers::sqrt2, 0.04 / std::numbers::sqrt2,
       chromium / std::numbers::sqrt2},
      {BelowDetection::kMissing, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.policy));
    DelimitedSource::Options options;
    options.belowDetection = c.policy;
    const FileRead r = ReadBytes(kBelowDetection, options);
    ASSERT_EQ(r.analyses.size(), 1u);
    const SOxideNames& o = r.analyses[0].oxide.named;
    EXPECT_DOUBLE_EQ(o.P2O5, c.P2O5);
    EXPECT_DOUBLE_EQ(o.MnO, c.MnO);
    EXPECT_DOUBLE_EQ(o.TiO2, c.TiO2);
    EXPECT_NEAR(o.Cr2O3, c.Cr2O3, 1e-15);
    EXPECT_EQ(o.K2O, 0);  // "bdl" names no limit
    EXPECT_EQ(o.NiO, 0);  // nor does -999
    EXPECT_EQ(FlagsText(r.analyses[0].flags), "total below-detection");
    EXPECT_EQ(r.Column("P2O5").counts.belowDetection, 1);
    EXPECT_EQ(r.Column("TIO2").counts.negative, 1);
  }
}

TEST(BelowDetection, AMeasuredValueBeatsAReplacedLimitAndSiO2MaySkipTheRow) {
  DelimitedSource::Options half;
  half.belowDetection = BelowDetection::kHalf;
  const FileRead measured = ReadBytes(
      "SAMPLE,SIO2,P2O5(WT%)[XRF],P2O5(WT%)[ICP-MS]\n"
      "S1,50,<0.2,0.15\n",
      half);
  ASSERT_EQ(measured.analyses.size(), 1u);
  EXPECT_EQ(measured.analyses[0].oxide.named.P2O5, 0.15);

  constexpr char kSiO2BelowDetection[] = "SAMPLE,SIO2,AL2O3\nS1,<0.5,14\n";
  EXPECT_EQ(ReadBytes(kSiO2BelowDetection, half).analyses.size(), 1u);
  DelimitedSource::Options missing;
  missing.belowDetection = BelowDetection::kMissing;
  const FileRead skipped = ReadBytes(kSiO2BelowDetection, missing);
  EXPECT_TRUE(skipped.analyses.empty());
  EXPECT_EQ(skipped.counts.majorsWithoutSiO2, 1);
}

}  // namespace
}  // namespace peloran_import
