// The columns jensen and afm of `peloran name --format csv`, as a user
// reads them: reference rocks of known series in a file of the program's
// own format, and the Archaean greenstones of the GEOROC export, whose
// komatiites Jensen's plot was made for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
const std::string kGeoroc =
    std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.csv";

// One CSV row as label -> cell.
using Row = std::map<std::string, std::string>;

// The header and rows of the CSV table that `peloran name` writes for input.
struct Table {
  std::vector<std::string> header;
  std::vector<Row> rows;
};

Table NameAsCsv(const fs::path& folder, const std::string& input) {
  const ProgramRun run = RunProgram(
      kProgram, folder, {"name", "-q", "--format", "csv", "-o", "-", input});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  Table table;
  if (records.empty()) return table;
  table.header = records[0];
  for (std::size_t r = 1; r < records.size(); ++r) {
    Row row;
    for (std::size_t c = 0; c < records[r].size(); ++c) {
      row[table.header[c]] = records[r][c];
    }
    table.rows.push_back(row);
  }
  return table;
}

TEST(TernaryColumns, ReferenceRocksGetTheirClassAndSeries) {
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  // USGS reference materials (BHVO-2, G-2, W-2), an Alexo-type komatiite
  // and an alkali basalt, in weight %.
  WriteFile(folder.path() + "/rocks.txt",
            "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\t"
            "P2O5\n"
            "BHVO-2\t49.6\t2.731\t13.44\t12.39\t\t0.169\t7.257\t11.4\t2.219\t"
            "0.513\t0.2685\n"
            "G-2\t68.74\t0.4799\t15.31\t2.644\t\t0.0306\t0.754\t1.91\t4.045\t"
            "4.5\t0.129\n"
            "W-2\t52.68\t1.06\t15.45\t1.53\t8.34\t0.167\t6.37\t10.86\t2.2\t"
            "0.626\t0.14\n"
            "komatiite\t45.5\t0.3\t6.5\t1.5\t9.5\t0.18\t30\t5.5\t0.2\t0.05\t"
            "0.02\n"
            "alkali basalt\t46.5\t2.9\t15\t3\t9\t0.18\t7\t10\t3.6\t1.2\t0.5\n");
  const Table table = NameAsCsv(folder.path(), "rocks.txt");
  // The two columns come after the flags and the naming scheme.
  const auto flags =
      std::find(table.header.begin(), table.header.end(), "flags");
  ASSERT_GE(table.header.end() - flags, 4);
  EXPECT_EQ(std::vector<std::string>(flags, flags + 4),
            (std::vector<std::string>{"flags", "scheme", "jensen", "afm"}));
  const struct {
    const char* specimen;
    const char* jensen;
    const char* afm;
  } expected[] = {
      {"BHVO-2", "High-Fe tholeiite basalt", "tholeiitic"},
      {"G-2", "Calc-alkaline rhyolite", "calc-alkaline"},
      {"W-2", "High-Mg tholeiite basalt", "tholeiitic"},
      // No TAS qualifier (a high-magnesium name), and an alkaline rock:
      // no AFM series.
      {"komatiite", "Komatiite", ""},
      {"alkali basalt", "High-Fe tholeiite basalt", ""},
  };
  ASSERT_EQ(table.rows.size(), std::size(expected));
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const Row& row = table.rows[i];
    EXPECT_EQ(row.at("specimen"), expected[i].specimen);
    EXPECT_EQ(row.at("jensen"), expected[i].jensen) << expected[i].specimen;
    EXPECT_EQ(row.at("afm"), expected[i].afm) << expected[i].specimen;
  }
}

TEST(TernaryColumns, TheKomatiitesOfTheGeorocExportPlotAsKomatiites) {
  const TempFolder folder;
  const Table table = NameAsCsv(folder.path(), kGeoroc);
  int komatiites = 0, jensenKomatiites = 0;
  for (const Row& row : table.rows) {
    // Every analysis has Al, Fe and Mg and lies in a field.
    EXPECT_NE(row.at("jensen"), "") << row.at("specimen");
    if (row.at("root") == "Komatiite") {
      ++komatiites;
      // Never among the tholeiites or the calc-alkaline rocks.
      EXPECT_TRUE(row.at("jensen") == "Komatiite" ||
                  row.at("jensen") == "Komatiitic basalt")
          << row.at("specimen") << ": " << row.at("jensen");
      if (row.at("jensen") == "Komatiite") ++jensenKomatiites;
    }
    // A series exactly for the subalkaline TAS names.
    const std::string& qualifier = row.at("qualifier");
    const bool subalkaline = qualifier == "Subalkali" || qualifier == "low-K" ||
                             qualifier == "medium-K" || qualifier == "high-K";
    EXPECT_EQ(row.at("afm") != "", subalkaline)
        << row.at("specimen") << ": " << qualifier;
  }
  // 119 of the 127 volcanic TAS komatiites; the others are komatiitic
  // basalts.
  EXPECT_GE(komatiites, 100);
  EXPECT_GE(jensenKomatiites * 10, komatiites * 9);
}

}  // namespace
