// Numbers are read and written the same whatever locale the process runs
// in: a user whose locale writes 49,6 still gets 49.6 read as 49.6 and
// written as 49.60.  The tests install, for the whole process and for the
// console, a locale whose decimal mark is a comma and whose thousands are
// grouped with points, built from a facet of their own so that no locale
// needs to be installed on the machine.

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "engine/batch.h"
#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

// The number punctuation of German and many other European locales.
class CommaDecimal : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

// Makes locale the process's locale and the console's while it lives.  A
// decimal-comma locale of the C library is switched on too when the machine
// has one.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::locale& locale)
      : global_(std::locale::global(locale)),
        out_(std::cout.imbue(locale)),
        in_(std::cin.imbue(locale)) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");
  }
  ~ScopedLocale() {
    std::setlocale(LC_ALL, "C");
    std::cin.imbue(in_);
    std::cout.imbue(out_);
    std::locale::global(global_);
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::locale global_;
  std::locale out_;
  std::locale in_;
};

std::locale CommaDecimalLocale() {
  return std::locale(std::locale::classic(), new CommaDecimal);
}

// Three lavas as a spreadsheet exports them, with a lone point and a value
// without a leading zero among the numbers.
constexpr char kLavas[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\tP2O5\t"
    "H2O+\n"
    "BHVO-2 basalt\t49.6\t2.731\t13.44\t12.39\t\t0.169\t7.257\t11.4\t2.219\t"
    "0.513\t0.2685\t.\n"
    "AGV-2 andesite\t59.14\t1.051\t17.03\t6.78\t\t0.1004\t1.8\t5.15\t4.204\t"
    "2.898\t0.483\t1.5\n"
    "G-2 granite\t68.74\t.4799\t15.31\t2.644\t\t0.0306\t0.754\t1.91\t4.045\t"
    "4.5\t0.129\t\n";

// What one batch run leaves: the console and the three tables.
struct BatchRun {
  std::string console;
  std::string single;
  std::string vertical;
  std::string horizontal;
};

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.made());
    WriteFile(folder_.PathOf("lavas.txt"), kLavas);
  }

  // Names the lavas as the batch task does, without recalculation so that
  // the tables show the values as read, and writes all three tables.
  BatchRun NameTheLavas() {
    ScopedConsole console("");
    {
      PELORAN pel;
      EXPECT_TRUE(pel.OpenInputFile(folder_.PathOf("lavas.txt").c_str()));
      const char kTypes[] = "SVH";
      for (int i = 0; i < 3; ++i) {
        const std::string name = folder_.PathOf(std::string(1, kTypes[i]));
        EXPECT_TRUE(pel.OpenOutputFile(name.c_str(), i + 1));
        pel.outputTableType[i] = kTypes[i];
      }
      NameEveryAnalysis(pel, kDontRecalculate, kCO2AsCaMgFeCarb,
                        [] { return false; });
      pel.CloseInputFile();
      pel.CloseAllOutputFiles();
    }
    return {console.Shown(), ReadFile(folder_.PathOf("S")),
            ReadFile(folder_.PathOf("V")), ReadFile(folder_.PathOf("H"))};
  }

  TempFolder folder_;
};

TEST_F(LocaleTest, BatchTablesAndSummaryAreThoseOfTheClassicLocale) {
  const BatchRun classic = NameTheLavas();
  // The values as read, with points: 49.6 is not cut at its point.
  ASSERT_NE(classic.horizontal.find("BHVO-2 basalt = "), std::string::npos);
  EXPECT_NE(classic.horizontal.find("\t49.60\t2.73\t13.44\t12.39\t0.00\t"),
            std::string::npos);
  EXPECT_NE(classic.horizontal.find("\t68.74\t0.48\t"), std::string::npos);
  EXPECT_NE(classic.console.find("3 records read from file"),
            std::string::npos);

  ScopedLocale comma(CommaDecimalLocale());
  const BatchRun local = NameTheLavas();
  EXPECT_EQ(local.console, classic.console);
  EXPECT_EQ(local.single, classic.single);
  EXPECT_EQ(local.vertical, classic.vertical);
  EXPECT_EQ(local.horizontal, classic.horizontal);
}

// The entry dialogue shows each value with a point and reads typed numbers
// with one, and the table on the console is the classic one.
TEST_F(LocaleTest, TypedAnalysisAndItsTableAreThoseOfTheClassicLocale) {
  auto typeIn = [] {
    ScopedConsole console("49.6\n.5\n\n15\nx\n");
    PELORAN pel;
    pel.oxide.named.FeO = 8.25;
    pel.GetOxidesInterActively();
    EXPECT_EQ(pel.oxide.named.SiO2, 49.6);
    EXPECT_EQ(pel.oxide.named.TiO2, 0.5);
    EXPECT_EQ(pel.oxide.named.Al2O3, 0.0);
    EXPECT_EQ(pel.oxide.named.Fe2O3, 15.0);
    pel.GetTASName(kDontRecalculate, kCO2AsCaMgFeCarb);
    pel.WriteTable(std::cout);
    return console.Shown();
  };
  const std::string classic = typeIn();
  EXPECT_NE(classic.find("SiO2 = 0.00:  TiO2 = 0.00:  "), std::string::npos);
  EXPECT_NE(classic.find("SiO2   49.60"), std::string::npos);

  ScopedLocale comma(CommaDecimalLocale());
  EXPECT_EQ(typeIn(), classic);
}

}  // namespace
