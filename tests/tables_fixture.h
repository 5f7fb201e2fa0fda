// What the tests of the tables share: texts made and looked into, and a
// task object in a folder of its own for each test.
#ifndef PELORAN_TESTS_TABLES_FIXTURE_H_
#define PELORAN_TESTS_TABLES_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/peloran.h"
#include "tests/test_support.h"

namespace tables_fixture {

// n spaces.
inline std::string Spaces(int n) { return std::string(n, ' '); }

// text times times over.
inline std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The lines of text, without their line feeds.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How often part occurs in text, overlaps counted.
inline int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Every test works in a folder of its own, emptied afterwards.
class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    p_ = std::make_unique<PELORAN>();
  }
  void TearDown() override {
    p_.reset();
    ASSERT_EQ(chdir("/"), 0);
  }

  // Each oxide and norm value tells its field: field i holds (i + 1) * 1.01,
  // except the values of the example row of the single table (SiO2 49.60,
  // ZrO2 0.02, Q, wo and sid zero), the totals, and a negative Ox.Eq.
  void SetKnownAnalysis(const char* name) {
    PELORAN& p = *p_;
    p.Init();
    std::strcpy(p.specimen.name, name);
    for (int i = 0; i < numOxides; ++i) p.oxide.wt[i] = (i + 1) * 101 / 100.0;
    for (int i = 0; i < numNormValues; ++i)
      p.norm.wt[i] = (i + 1) * 101 / 100.0;
    p.oxide.named.SiO2 = 49.6;
    p.oxide.named.ZrO2 = 0.02;
    p.oxide.named.Total = 100.0;
    p.oxide.named.OxEq = -0.12;
    p.norm.named.Q = 0.0;
    p.norm.named.wo = 0.0;
    p.norm.named.sid = 0.0;
    p.norm.named.Total = 100.0;
    p.validRow = true;
  }

  // An analysis with one oxide and one norm value, all others zero.
  void SetSparseAnalysis(const char* name, int oxideField, double oxideValue,
                         int normField, double normValue) {
    PELORAN& p = *p_;
    p.Init();
    std::strcpy(p.specimen.name, name);
    p.oxide.wt[oxideField] = oxideValue;
    p.norm.wt[normField] = normValue;
    p.validRow = true;
  }

  TempFolder folder_;
  std::unique_ptr<PELORAN> p_;
};

}  // namespace tables_fixture

#endif  // PELORAN_TESTS_TABLES_FIXTURE_H_
