// The sigma file: what it accepts, and every fault it refuses.

#include "engine/uncertainty/sigma_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using uncertainty::ReadSigmaText;
using uncertainty::SigmaFault;
using uncertainty::SigmaTable;

constexpr int kSiO2 = 0, kNa2O = 8, kK2O = 9;

// Relative and absolute values, every separator, the importer's labels
// (with a unit, total iron), a header line, comments and CR LF line ends;
// the values not named keep the built-in 1 sigma.
TEST(SigmaFile, ReadsRelativeAndAbsoluteValues) {
  SigmaTable table = uncertainty::DefaultSigmas();
  SigmaFault fault;
  ASSERT_TRUE(
      ReadSigmaText("label\tsigma\r\n"
                    "# a laboratory's reproducibility\r\n"
                    "SiO2\t0.3%\r\n"
                    "na2o(wt%),0.05\n"
                    "\n"
                    "FeOT ; 1.5 %\n"
                    "Fe2O3T   0\n",
                    table, fault))
      << fault.text;
  EXPECT_DOUBLE_EQ(table.of[kSiO2].value, 0.003);
  EXPECT_TRUE(table.of[kSiO2].relative);
  EXPECT_DOUBLE_EQ(table.of[kNa2O].value, 0.05);
  EXPECT_FALSE(table.of[kNa2O].relative);
  EXPECT_DOUBLE_EQ(table.of[uncertainty::kTotalIronAsFeOSlot].value, 0.015);
  EXPECT_EQ(table.of[uncertainty::kTotalIronAsFe2O3Slot].value, 0.0);
  EXPECT_DOUBLE_EQ(table.of[kK2O].value, 0.02);  // built in
}

// The built-in table is the documented one.
TEST(SigmaFile, DefaultsAreTheDocumentedOnes) {
  const SigmaTable table = uncertainty::DefaultSigmas();
  const std::pair<int, double> expected[] = {
      {0, 0.005}, {1, 0.02}, {2, 0.01}, {3, 0.01},  {4, 0.01},
      {5, 0.05},  {6, 0.02}, {7, 0.01}, {8, 0.03},  {9, 0.02},
      {10, 0.05}, {11, 0.1}, {25, 0.1}, {26, 0.01}, {27, 0.01}};
  for (const auto& [slot, sigma] : expected) {
    EXPECT_DOUBLE_EQ(table.of[slot].value, sigma) << slot;
    EXPECT_TRUE(table.of[slot].relative) << slot;
  }
}

// Every fault leaves the table as it was and says what and where.
TEST(SigmaFile, RefusesFaultsWithTheirLine) {
  struct Case {
    const char* text;
    const char* report;
    const char* unknownLabel;
  };
  const Case cases[] = {
      {"SiO2 0.5%\nSi02 0.5%\n", "line 2: \"Si02\" names no value", "Si02"},
      {"SiO2 -0.5%\n", "line 1: the 1 sigma of SiO2 is negative", ""},
      {"Na2O -0.05\n", "the 1 sigma of Na2O is negative", ""},
      {"SiO2 0.5%\nK2O\n", "line 2: the 1 sigma of K2O is missing", ""},
      {"SiO2 abc\n", "line 1: the 1 sigma of SiO2 (\"abc\") is no number", ""},
      {"SiO2 nan\n", "is no number", ""},
      {"Rb(ppm) 5\n", "\"Rb(ppm)\" names no value", "Rb(ppm)"},
      {"Zr 5%\n", "\"Zr\" names no value", "Zr"},
  };
  for (const Case& c : cases) {
    SigmaTable table = uncertainty::DefaultSigmas();
    SigmaFault fault;
    EXPECT_FALSE(ReadSigmaText(c.text, table, fault)) << c.text;
    EXPECT_NE(fault.text.find(c.report), std::string::npos)
        << c.text << " gave " << fault.text;
    EXPECT_EQ(fault.unknownLabel, c.unknownLabel) << c.text;
    EXPECT_DOUBLE_EQ(table.of[kSiO2].value, 0.005) << c.text;
  }
}

}  // namespace
