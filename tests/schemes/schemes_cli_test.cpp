// The columns qapf, alumina, A/CNK, A/NK, frost and k2o_series of `peloran
// name --format csv`, and the metamorphic rows, as a user reads them: the
// GEOROC export of the Zimbabwe craton (its tonalites, its
// clinopyroxenite, its gneisses and greenstones) and the USGS reference
// materials.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
const std::string kGeoroc =
    std::string(PELORAN_SOURCE_DIR) + "/examples/georoc-zimbabwe.csv";

// USGS reference materials in weight %, as their information sheets give
// them (Jochum et al. 2016, Table 3; total iron as Fe2O3 but for W-2):
// BHVO-2 and BCR-2 basalts, AGV-2 andesite, G-2 granite, W-2 diabase.
constexpr char kReferenceRocks[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\tP2O5\n"
    "BHVO-2 basalt\t49.6\t2.731\t13.44\t12.39\t\t0.169\t7.257\t11.4\t2.219\t"
    "0.513\t0.2685\n"
    "BCR-2 basalt\t54\t2.265\t13.48\t13.77\t\t0.1966\t3.599\t7.114\t3.12\t"
    "1.774\t0.3593\n"
    "AGV-2 andesite\t59.14\t1.051\t17.03\t6.78\t\t0.1004\t1.8\t5.15\t4.204\t"
    "2.898\t0.483\n"
    "G-2 granite\t68.74\t0.4799\t15.31\t2.644\t\t0.0306\t0.754\t1.91\t4.045\t"
    "4.5\t0.129\n"
    "W-2 diabase\t52.68\t1.06\t15.45\t1.53\t8.34\t0.167\t6.37\t10.86\t2.2\t"
    "0.626\t0.14\n";

// The reference rocks written as a file of the program's own format in
// folder; its name.
std::string ReferenceFile(const TempFolder& folder) {
  const std::string path = folder.path() + "/reference.txt";
  WriteFile(path, kReferenceRocks);
  return path;
}

using Row = std::map<std::string, std::string>;

struct Table {
  std::vector<std::string> header;
  std::vector<Row> rows;
  std::string err;  // the summary on standard error
};

Table NameAsCsv(const fs::path& folder, std::vector<std::string> arguments) {
  std::vector<std::string> all = {"name", "--format", "csv", "-o", "-"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const ProgramRun run = RunProgram(kProgram, folder, all);
  EXPECT_EQ(run.status, 0) << run.err;
  const auto records = ParseCsv(run.out);
  Table table;
  table.err = run.err;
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

double Number(const Row& row, const char* label) {
  return std::stod(row.at(label));
}

bool HasFlag(const Row& row, const std::string& flag) {
  const std::string flags = " " + row.at("flags") + " ";
  return flags.find(" " + flag + " ") != std::string::npos;
}

// A/CNK and A/NK from the table's own values, molar, by Maniar and
// Piccoli's equation as printed (3.33 P2O5).
void ExpectRatiosOfTheTable(const Row& row) {
  const double Al = Number(row, "Al2O3") / 101.961;
  const double Ca = Number(row, "CaO") / 56.077;
  const double Na = Number(row, "Na2O") / 61.979;
  const double K = Number(row, "K2O") / 94.196;
  const double P = Number(row, "P2O5") / 141.943;
  const struct {
    const char* label;
    double denominator;
  } ratios[] = {{"A/CNK", Ca - 3.33 * P + Na + K}, {"A/NK", Na + K}};
  for (const auto& ratio : ratios) {
    const std::string& cell = row.at(ratio.label);
    if (cell.empty()) {
      // No alkalis (or no CaO and alkalis beside apatite): no ratio.
      EXPECT_LT(ratio.denominator, 1e-4) << row.at("specimen");
      continue;
    }
    // The values of the table are rounded to the hundredth, the ratio to
    // the thousandth: they agree to a few parts in a thousand.
    const double expected = Al / ratio.denominator;
    EXPECT_NEAR(std::stod(cell), expected, 0.005 * expected + 0.001)
        << row.at("specimen") << " " << ratio.label;
  }
}

TEST(RockSchemeColumns, ComeAfterTodaysColumnsInTheirOrder) {
  const TempFolder folder;
  const Table table = NameAsCsv(folder.path(), {"-q", ReferenceFile(folder)});
  ASSERT_GE(table.header.size(), 10u);
  EXPECT_EQ(
      std::vector<std::string>(table.header.end() - 10, table.header.end()),
      (std::vector<std::string>{"flags", "scheme", "jensen", "afm", "qapf",
                                "alumina", "A/CNK", "A/NK", "frost",
                                "k2o_series"}));
}

TEST(RockSchemeColumns, G2IsAMagnesianAlkaliCalcicPeraluminousGranite) {
  const TempFolder folder;
  const Table table = NameAsCsv(folder.path(), {"-q", ReferenceFile(folder)});
  bool seen = false;
  for (const Row& row : table.rows) {
    ExpectRatiosOfTheTable(row);
    if (row.at("specimen").rfind("G-2", 0) != 0) continue;
    seen = true;
    // A granite by its norm, though its composition plots as a rhyolite.
    EXPECT_EQ(row.at("root"), "Rhyolite");
    EXPECT_EQ(row.at("qapf"), "monzogranite");
    EXPECT_EQ(row.at("alumina"), "peraluminous");
    EXPECT_EQ(row.at("frost"), "magnesian alkali-calcic peraluminous");
    EXPECT_EQ(row.at("k2o_series"), "high-K calc-alkaline series");
  }
  EXPECT_TRUE(seen);
}

TEST(RockSchemeColumns, TheGeorocTonalitesAndTheClinopyroxenite) {
  const TempFolder folder;
  const Table table = NameAsCsv(
      folder.path(), {"-q", "--keep-columns", "ROCK NAME,ROCK TYPE", kGeoroc});
  int tonalites = 0, clinopyroxenites = 0;
  for (const Row& row : table.rows) {
    ExpectRatiosOfTheTable(row);
    const std::string& rockName = row.at("ROCK NAME");
    if (rockName.rfind("TONALITE", 0) == 0) {
      ++tonalites;
      // The TAS root stays; the norm names the rock of the tonalite field
      // and the flag says that the two differ.
      EXPECT_EQ(row.at("root"), "Granite");
      EXPECT_TRUE(row.at("qapf") == "tonalite" ||
                  row.at("qapf") == "trondhjemite")
          << row.at("qapf");
      EXPECT_TRUE(HasFlag(row, "qapf-differs")) << row.at("flags");
      EXPECT_EQ(row.at("alumina"), "peraluminous");
      EXPECT_EQ(row.at("frost").rfind("magnesian ", 0), 0u);
    } else if (rockName.rfind("CLINOPYROXENITE", 0) == 0) {
      ++clinopyroxenites;
      EXPECT_EQ(row.at("root"), "Peridotite");
      EXPECT_EQ(row.at("qapf"), "olivine clinopyroxenite");
      EXPECT_TRUE(HasFlag(row, "qapf-differs")) << row.at("flags");
    } else if (row.at("scheme") == "plutonic") {
      // The gabbros and peridotites agree with their norms.
      EXPECT_FALSE(HasFlag(row, "qapf-differs"))
          << rockName << ": " << row.at("qapf");
    }
    if (row.at("scheme") != "plutonic") {
      EXPECT_FALSE(HasFlag(row, "qapf-differs")) << rockName;
    }
  }
  EXPECT_EQ(tonalites, 2);
  EXPECT_EQ(clinopyroxenites, 1);
}

TEST(MetamorphicRows, TheGeorocMetRowsAreNamedAsTheirProtoliths) {
  const TempFolder folder;
  const Table table = NameAsCsv(
      folder.path(), {"--keep-columns", "ROCK NAME,ROCK TYPE", kGeoroc});
  int metamorphic = 0;
  for (const Row& row : table.rows) {
    const bool met = row.at("ROCK TYPE") == "MET";
    EXPECT_EQ(row.at("scheme") == "metamorphic", met) << row.at("specimen");
    EXPECT_EQ(HasFlag(row, "metamorphic"), met) << row.at("specimen");
    if (!met) continue;
    ++metamorphic;
    // Volcanic names: the gneisses are dacites, the greenstones basalts
    // and their kin.
    if (row.at("ROCK NAME").rfind("GNEISS", 0) == 0) {
      EXPECT_EQ(row.at("root"), "Dacite");
    }
  }
  EXPECT_EQ(metamorphic, 10);
  EXPECT_NE(table.err.find(
                "; 10 metamorphic rocks named as their volcanic protoliths"),
            std::string::npos)
      << table.err;
}

TEST(MetamorphicRows, RockTypeMetamorphicNamesAWholeFileSo) {
  const TempFolder folder;
  const std::string reference = ReferenceFile(folder);
  const Table volcanic = NameAsCsv(folder.path(), {reference});
  const Table metamorphic =
      NameAsCsv(folder.path(), {"--rock-type", "metamorphic", reference});
  ASSERT_EQ(volcanic.rows.size(), metamorphic.rows.size());
  for (std::size_t i = 0; i < volcanic.rows.size(); ++i) {
    Row expected = volcanic.rows[i];
    expected["scheme"] = "metamorphic";
    expected["flags"] = expected["flags"].empty()
                            ? "metamorphic"
                            : expected["flags"] + " metamorphic";
    EXPECT_EQ(metamorphic.rows[i], expected);
  }
  EXPECT_NE(metamorphic.err.find(
                "5 metamorphic rocks named as their volcanic protoliths"),
            std::string::npos)
      << metamorphic.err;
  // A file without metamorphic rows keeps the summary it had.
  EXPECT_EQ(volcanic.err.find("metamorphic"), std::string::npos);
}

}  // namespace
