// Real exports read whole, through the real program: the two downloads of
// the same Hawaiian glasses (EarthChem's rows per method against GEOROC
// 2.0's columns per method), the policies for values below detection, and
// the words of a mistyped label.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
const fs::path kHawaii =
    fs::path(PELORAN_SOURCE_DIR) / ".." / "shared" / "data" / "exports-hawaii";

class RealExportsTest : public ::testing::Test {
 protected:
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(kProgram, folder_.path(), args);
  }
  TempFolder folder_;
};

TEST_F(RealExportsTest, EarthChemSamplesAreNamedAsGeoroc20NamesThem) {
  const fs::path earthchem = kHawaii / "earthchem-hawaii.csv";
  const fs::path georoc = kHawaii / "georoc-2.0-hawaii.csv";
  if (!fs::exists(earthchem) || !fs::exists(georoc)) {
    GTEST_SKIP() << "the Hawaiian downloads are not in " << kHawaii
                 << " (they may not be copied into the repository)";
  }
  const ProgramRun ec =
      Run({"name", "-q", "--format", "csv", "-o", "-", earthchem});
  const ProgramRun gr =
      Run({"name", "-q", "--format", "csv", "-o", "-", georoc});
  ASSERT_EQ(ec.status, 0) << ec.err;
  ASSERT_EQ(gr.status, 0) << gr.err;
  std::multimap<std::string, CsvRow> bySample;
  for (const CsvRow& row : CsvRowsOf(gr.out))
    bySample.emplace(row.at("specimen"), row);
  const std::vector<CsvRow> samples = CsvRowsOf(ec.out);
  ASSERT_EQ(samples.size(), 25u);
  const char* fields[] = {"SiO2", "TiO2", "Al2O3", "Fe2O3", "FeO",  "MnO",
                          "MgO",  "CaO",  "Na2O",  "K2O",   "P2O5", "H2O+",
                          "CO2",  "F",    "Cl",    "S"};
  for (const CsvRow& sample : samples) {
    SCOPED_TRACE(sample.at("specimen"));
    bool matched = false;
    const auto [first, last] = bySample.equal_range(sample.at("specimen"));
    for (auto it = first; it != last && !matched; ++it) {
      const CsvRow& other = it->second;
      matched = other.at("root") == sample.at("root") &&
                other.at("field") == sample.at("field") &&
                other.at("qualifier") == sample.at("qualifier");
      for (const char* field : fields) {
        matched = matched && std::abs(std::stod(other.at(field)) -
                                      std::stod(sample.at(field))) <= 0.01;
      }
    }
    EXPECT_TRUE(matched);
  }

  // The summary says how the rows became samples; none is skipped.
  const ProgramRun check = Run({"check", earthchem});
  EXPECT_NE(check.out.find("50 lines read: 25 analyses would be named"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find(": 25 samples from 50 rows: the rows of one sample "
                           "that \"method\" tells apart are one analysis"),
            std::string::npos)
      << check.out;
  EXPECT_EQ(check.out.find("without SiO2"), std::string::npos) << check.out;
  // Each row on its own, as the program read such files before.
  const ProgramRun apart = Run({"check", "--merge-rows", "none", earthchem});
  EXPECT_NE(apart.out.find("25 rows without SiO2 skipped"), std::string::npos)
      << apart.out;
}

TEST_F(RealExportsTest, ValuesBelowDetectionAreReplacedAndCountedPerColumn) {
  WriteFile(folder_.path() + "/bdl.csv",
            "SAMPLE,SIO2,TIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O,P2O5,MNO\n"
            "S1,49.6,2.7,13.4,11.1,7.3,11.4,2.2,0.5,<0.2,-0.04\n"
            "S2,49.9,2.7,13.5,11.0,7.2,11.3,2.3,0.5,<0.2,0.17\n"
            "S3,50.1,2.6,13.6,11.0,7.1,11.2,2.3,0.5,0.27,0.17\n");
  const struct {
    const char* policy;
    const char* P2O5;  // of S1 as read, in the summary of check --verbose
    const char* note;
  } cases[] = {
      {"zero", "0",
       "values taken as 0: 2 below detection (\"P2O5\") and 1 "
       "negative, taken as below detection (\"MNO\")"},
      {"half", "0.1",
       "P2O5: 2; MNO: 1 below detection, replaced by half the limit"},
      {"sqrt2", "0.141421",
       "P2O5: 2; MNO: 1 below detection, replaced by the limit over the "
       "square root of 2"},
      {"missing", "0", "P2O5: 2; MNO: 1 below detection, left out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    const ProgramRun check =
        Run({"check", "--below-detection", c.policy, "bdl.csv"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("bdl.csv: " + std::string(c.note) + "\n"),
              std::string::npos)
        << check.out;
    const ProgramRun named =
        Run({"name", "-q", "--recalc", "none", "--below-detection", c.policy,
             "--format", "csv", "-o", "-", "bdl.csv"});
    ASSERT_EQ(named.status, 0) << named.err;
    const std::vector<CsvRow> rows = CsvRowsOf(named.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(std::stod(rows[0].at("P2O5")), std::stod(c.P2O5), 0.005);
    EXPECT_NE(rows[0].at("flags").find("below-detection"), std::string::npos);
    EXPECT_EQ(rows[2].at("flags").find("below-detection"), std::string::npos);
  }
  EXPECT_EQ(Run({"check", "--below-detection", "quarter", "bdl.csv"}).status,
            2);
}

TEST_F(RealExportsTest, MistypedLabelsAndOptionsSayWhatWasMeant) {
  WriteFile(folder_.path() + "/rocks.csv",
            "SAMPLE,ROCK NAME,SIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O\n"
            "S1,BASALT,49.6,13.4,11.1,7.3,11.4,2.2,0.5\n");
  const ProgramRun keep = Run({"name", "--format", "csv", "--keep-columns",
                               "ROCKNAME", "-o", "t.csv", "rocks.csv"});
  EXPECT_EQ(keep.status, 2);
  EXPECT_NE(keep.err.find("rocks.csv: no column is labelled \"ROCKNAME\": "
                          "did you mean \"ROCK NAME\"?"),
            std::string::npos)
      << keep.err;
  EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "t.csv"));
  const ProgramRun usage = Run({"name", "--recalc", "dry", "rocks.csv"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.substr(usage.err.rfind('\n', usage.err.size() - 2) + 1),
            "Run 'peloran help name' for the options of name.\n")
      << usage.err;
}

}  // namespace
