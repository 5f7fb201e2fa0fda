// The plutonic names as a user gets them: the real program with
// --rock-type on files written in a fresh folder, a point inside each TAS
// field, the rock-type columns of database exports and the real GEOROC
// export, whose PLU rows are plutonic rocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kGeoroc[] = PELORAN_SOURCE_DIR "/examples/georoc-zimbabwe.csv";

// The header of the cases' file: the oxides that place a point on the
// diagram and give it its norm.
constexpr char kCaseHeader[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n";

// An analysis inside a field (or in a high-Mg range) with the names that
// each scheme gives it, named as given (--recalc none).
struct NamingCase {
  const char* analysis;  // name and weight %, tab-separated
  const char* volcanicRoot;
  const char* plutonicRoot;
  const char* field;      // the plutonic field, which is the volcanic one
  const char* qualifier;  // the plutonic qualifier
};

// SiO2 and Na2O + K2O well inside each field; Al2O3 keeps all but one
// metaluminous, MgO below the high-Mg limits but in the last three.
const NamingCase kCases[] = {
    {"Pc\t43\t1\t14\t12\t8\t10\t1.5\t0.5", "PicroBasalt", "Peridotgabbro", "Pc",
     ""},
    {"B\t49\t1\t15\t10\t7\t11\t2.5\t0.5", "Basalt", "Gabbro", "B", "Subalkali"},
    {"O1\t55\t1\t17\t8\t5\t8\t3\t1", "Basaltic Andesite", "Gabbroic diorite",
     "O1", "medium-K"},
    {"O2\t60\t1\t17\t6\t3\t6\t3.5\t1.5", "Andesite", "Diorite", "O2",
     "medium-K"},
    {"O3\t66\t0.6\t16\t4\t2\t4\t4\t2", "Dacite", "Granodiorite", "O3",
     "medium-K"},
    {"R\t74\t0.3\t13\t2\t0.5\t1.5\t4\t4", "Rhyolite", "Granite", "R", "high-K"},
    // Comenditic as a rhyolite: the plutonic word is the chemistry.
    {"R peralkaline\t74\t0.3\t8\t3\t0.2\t0.5\t5\t4.5", "Rhyolite", "Granite",
     "R", "Peralkaline"},
    // Hawaiite, Mugearite and Latite as volcanic rocks.
    {"S1\t48\t1.5\t16\t10\t6\t9\t4\t2", "Trachybasalt", "Monzogabbro", "S1",
     "Sodic"},
    {"S2\t51.5\t1.5\t17\t9\t4\t7\t5\t2.5", "Basaltic trachyandesite",
     "Monzodiorite", "S2", "Sodic"},
    {"S3\t56\t1\t17\t7\t3\t5\t4\t4.5", "Trachyandesite", "Monzonite", "S3",
     "Potassic"},
    // Normative Q 3 % and 23 % of Q + or + ab + an.
    {"T\t62\t0.5\t18\t4\t1\t2\t6\t5", "Trachyte", "Syenite", "T", ""},
    {"T quartz-rich\t68\t0.4\t14\t3\t0.5\t1.5\t4.5\t4.5", "Trachydacite",
     "Quartz monzonite", "T", ""},
    {"Ph\t57\t0.5\t21\t3\t0.5\t1.5\t8\t6", "Phonolite", "Foid syenite", "Ph",
     ""},
    {"U1\t44\t2\t15\t11\t7\t11\t3.5\t1.5", "Tephrite", "Foid gabbro", "U1", ""},
    {"U2\t47\t2\t17\t9\t4\t9\t6\t3", "Phonotephrite", "Foid monzodiorite", "U2",
     ""},
    {"U3\t51\t1\t19\t7\t2\t6\t7\t4", "Tephriphonolite", "Foid monzosyenite",
     "U3", ""},
    {"F\t40\t2\t14\t12\t8\t13\t4\t2",
     "Melilite nephelinite or melilite leucitite", "Foidolite", "F", ""},
    // The high-Mg rocks: komatiite's range is peridotite, a picrite and a
    // boninite are named by the field they plot in.
    {"komatiitic\t45\t0.3\t6\t10\t30\t7\t0.5\t0.1", "Komatiite", "Peridotite",
     "", ""},
    {"picritic\t44\t1\t10\t12\t15\t10\t1.5\t0.5", "Picrite", "Peridotgabbro",
     "Pc", ""},
    {"boninitic\t56\t0.3\t12\t8\t10\t8\t2\t1", "Boninite", "Gabbroic diorite",
     "O1", "medium-K"},
};

class PlutonicNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.made()); }

  // Writes the cases as the program's own file; returns its name.
  std::string WriteCases(int copies = 1) {
    std::string text = kCaseHeader;
    for (int i = 0; i < copies; ++i) {
      for (const NamingCase& c : kCases) text += std::string(c.analysis) + "\n";
    }
    WriteFile(folder_ / "cases.txt", text);
    return "cases.txt";
  }

  // The CSV table of `peloran name` with args, on standard output.
  ProgramRun NameCsv(std::vector<std::string> args) {
    args.insert(args.begin(), {"name", "--format", "csv", "-o", "-"});
    return RunProgram(kProgram, folder_, args);
  }

  // The test's own folder, removed with all it holds when the test ends.
  TempFolder temp_;
  const fs::path folder_{temp_.path()};
};

TEST_F(PlutonicNamesTest, EveryFieldGetsItsPlutonicNameAndEveryOtherTable) {
  const std::string cases = WriteCases();
  const ProgramRun plutonic =
      NameCsv({"-q", "--recalc", "none", "--rock-type", "plutonic", cases});
  const ProgramRun volcanic =
      NameCsv({"-q", "--recalc", "none", "--rock-type", "volcanic", cases});
  ASSERT_EQ(plutonic.status, 0) << plutonic.err;
  ASSERT_EQ(volcanic.status, 0) << volcanic.err;
  std::vector<CsvRow> p = CsvRowsOf(plutonic.out);
  std::vector<CsvRow> v = CsvRowsOf(volcanic.out);
  ASSERT_EQ(p.size(), std::size(kCases));
  ASSERT_EQ(v.size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const NamingCase& c = kCases[i];
    const std::string name = p[i]["specimen"];
    EXPECT_EQ(v[i]["root"], c.volcanicRoot) << name;
    EXPECT_EQ(p[i]["root"], c.plutonicRoot) << name;
    EXPECT_EQ(p[i]["field"], c.field) << name;
    EXPECT_EQ(p[i]["qualifier"], c.qualifier) << name;
    EXPECT_EQ(p[i]["scheme"], "plutonic") << name;
    EXPECT_EQ(v[i]["scheme"], "volcanic") << name;
    // The same polygons, so the same field wherever the volcanic rules
    // give one; and the same recalculated analysis and norm.
    if (!v[i]["field"].empty()) {
      EXPECT_EQ(v[i]["field"], c.field) << name;
    }
    EXPECT_EQ(p[i]["Q"], v[i]["Q"]) << name;
    EXPECT_EQ(p[i]["TAlk"], v[i]["TAlk"]) << name;
  }

  // The amended name of every table carries the plutonic name.
  const ProgramRun tables =
      RunProgram(kProgram, folder_,
                 {"name", "-q", "--recalc", "none", "--rock-type", "plutonic",
                  "-t", "SHV", cases});
  ASSERT_EQ(tables.status, 0) << tables.err;
  const std::string single = ReadFile(folder_ / "cases_S.txt");
  const std::string vertical = ReadFile(folder_ / "cases_V.txt");
  const std::string horizontal = ReadFile(folder_ / "cases_H.txt");
  for (const char* amended :
       {"B = Gabbro (B) [Subalkali]", "S1 = Monzogabbro (S1) [Sodic]",
        "komatiitic = Peridotite", "boninitic = Gabbroic diorite (O1)"}) {
    EXPECT_NE(horizontal.find(amended), std::string::npos) << amended;
    EXPECT_NE(single.find(amended), std::string::npos) << amended;
  }
  EXPECT_NE(vertical.find("Gabbro"), std::string::npos);
  EXPECT_EQ(horizontal.find("Basalt"), std::string::npos);
}

TEST_F(PlutonicNamesTest, TheOwnFormatIsVolcanicUnlessTold) {
  const std::string cases = WriteCases();
  // auto, the default, and volcanic write the same tables and summary: the
  // program's own format holds no rock type.
  const ProgramRun byDefault = NameCsv({cases});
  const ProgramRun volcanic = NameCsv({"--rock-type", "volcanic", cases});
  ASSERT_EQ(byDefault.status, 0) << byDefault.err;
  EXPECT_EQ(byDefault.out, volcanic.out);
  EXPECT_EQ(byDefault.err, volcanic.err);
  EXPECT_EQ(byDefault.err.find("plutonic"), std::string::npos) << byDefault.err;
  // plutonic says how many were named so, with the plutonic root names.
  const ProgramRun plutonic =
      NameCsv({"--recalc", "none", "--rock-type", "plutonic", cases});
  EXPECT_NE(plutonic.err.find("20 analyses named; 20 plutonic rocks among "
                              "them"),
            std::string::npos)
      << plutonic.err;
  for (const char* count : {"Gabbroic diorite 2", "Peridotgabbro 2"}) {
    EXPECT_NE(plutonic.err.find(count), std::string::npos) << plutonic.err;
  }
}

TEST_F(PlutonicNamesTest, EveryJobCountNamesAsOneThreadDoes) {
  // Files of the program's own format are named in parts on the threads.
  const std::string cases = WriteCases(500);
  const ProgramRun one =
      NameCsv({"-q", "-j", "1", "--rock-type", "plutonic", cases});
  const ProgramRun four =
      NameCsv({"-q", "-j", "4", "--rock-type", "plutonic", cases});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, four.out);
  EXPECT_NE(one.out.find(",Foid monzosyenite,U3,"), std::string::npos);
}

TEST_F(PlutonicNamesTest, AutoReadsTheRockTypeColumnOfEachExport) {
  // GEOROC's ROCK TYPE, a spreadsheet's "Rock type" (saved as CSV and as
  // tab-delimited text) and EarthChem's TYPE; only plutonic words make a
  // plutonic rock, an empty cell, a negation and a mixed cell do not.
  struct Export {
    const char* file;
    const char* header;  // comma-separated; tabs for a .txt file
    std::vector<std::pair<std::string, std::string>> rows;  // cell, scheme
  };
  const Export exports[] = {
      {"georoc.csv",
       "\"SAMPLE NAME\",\"ROCK TYPE\",\"SIO2(WT%)\",\"AL2O3(WT%)\","
       "\"FEOT(WT%)\",\"MGO(WT%)\",\"CAO(WT%)\",\"NA2O(WT%)\",\"K2O(WT%)\"",
       {{"PLU", "plutonic"},
        {"VOL", "volcanic"},
        {"MET", "metamorphic"},
        {"VOL/PLU", "volcanic"},
        {"MET/VOL", "volcanic"},
        {"", "volcanic"}}},
      {"sheet.csv",
       "Sample,Rock type,SiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O",
       {{"plutonic", "plutonic"},
        {"Intrusive", "plutonic"},
        {"volcanic", "volcanic"},
        {"non-plutonic", "volcanic"},
        {"not intrusive", "volcanic"},
        {"plutonic or volcanic", "volcanic"},
        {"plutonic; no xenoliths", "plutonic"},
        {"dyke", "volcanic"}}},
      {"sheet.txt",
       "Name,Rock type,SiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O",
       {{"Plutonic", "plutonic"},
        {"volcanic", "volcanic"},
        {"Non-plutonic", "volcanic"}}},
      {"earthchem.csv",
       "SAMPLE ID,TYPE,SIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O",
       {{"IGNEOUS:PLUTONIC:MAFIC", "plutonic"},
        {"VOLCANIC", "volcanic"},
        {"METAMORPHIC", "metamorphic"}}},
  };
  for (const Export& e : exports) {
    std::string text = std::string(e.header) + "\n";
    long plutonicRows = 0;
    for (std::size_t i = 0; i < e.rows.size(); ++i) {
      text += "s" + std::to_string(i) + "," + e.rows[i].first +
              ",49,15,10,7,11,2.5,0.5\n";
      plutonicRows += e.rows[i].second == "plutonic";
    }
    if (fs::path(e.file).extension() == ".txt") {
      std::replace(text.begin(), text.end(), ',', '\t');
    }
    WriteFile(folder_ / e.file, text);
    const ProgramRun run = NameCsv({e.file});
    ASSERT_EQ(run.status, 0) << e.file << ": " << run.err;
    std::vector<CsvRow> rows = CsvRowsOf(run.out);
    ASSERT_EQ(rows.size(), e.rows.size()) << e.file;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool plutonic = e.rows[i].second == "plutonic";
      EXPECT_EQ(rows[i]["scheme"], e.rows[i].second)
          << e.file << " " << e.rows[i].first;
      EXPECT_EQ(rows[i]["root"], plutonic ? "Gabbro" : "Basalt")
          << e.file << " " << e.rows[i].first;
    }
    EXPECT_NE(
        run.err.find("; " + std::to_string(plutonicRows) + " plutonic rock"),
        std::string::npos)
        << run.err;
    // The choice given overrides the column.
    for (const char* choice : {"volcanic", "plutonic"}) {
      for (const CsvRow& row :
           CsvRowsOf(NameCsv({"--rock-type", choice, e.file}).out)) {
        EXPECT_EQ(row.at("scheme"), choice) << e.file;
      }
    }
    // import writes the program's own format, which keeps no rock type,
    // and says so.
    const ProgramRun imported = RunProgram(
        kProgram, folder_, {"import", "--force", "-o", "imported.txt", e.file});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.err.find("holds no rock type: the " +
                                std::to_string(plutonicRows) + " plutonic"),
              std::string::npos)
        << imported.err;
    // check names the column it reads.
    const ProgramRun check = RunProgram(kProgram, folder_, {"check", e.file});
    EXPECT_NE(check.out.find("as rock type, for --rock-type auto"),
              std::string::npos)
        << check.out;
  }
}

TEST_F(PlutonicNamesTest, ASecondRockTypeColumnIsWarnedOf) {
  // A file merged from GEOROC and EarthChem: ROCK TYPE is read, TYPE,
  // which says otherwise, is not, and every command says so.
  WriteFile(folder_ / "merged.csv",
            "SAMPLE NAME,ROCK TYPE,TYPE,SIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O\n"
            "s1,VOL,IGNEOUS:PLUTONIC:MAFIC,49,15,10,7,11,2.5,0.5\n");
  const ProgramRun run = NameCsv({"merged.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CsvRowsOf(run.out).at(0).at("scheme"), "volcanic");
  const std::string warning =
      "merged.csv:1:3: warning: \"TYPE\" is a second rock-type column: "
      "--rock-type auto reads \"ROCK TYPE\" (column 2) only";
  EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
  for (const char* command : {"check", "plot"}) {
    const ProgramRun other =
        RunProgram(kProgram, folder_, {command, "merged.csv"});
    EXPECT_NE(other.err.find(warning), std::string::npos)
        << command << ": " << other.err;
  }
}

TEST_F(PlutonicNamesTest, AWordThatIsNoRockTypeIsAUsageError) {
  const std::string cases = WriteCases();
  for (const char* command : {"name", "check", "plot", "import"}) {
    const ProgramRun run =
        RunProgram(kProgram, folder_, {command, "--rock-type", "lava", cases});
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_NE(run.err.find("--rock-type"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "cases_H.txt"));
}

TEST_F(PlutonicNamesTest, TheGeorocExportNamesItsPlutonicRowsAsPlutonicRocks) {
  fs::copy_file(kGeoroc, folder_ / "georoc.csv");
  const ProgramRun byAuto =
      NameCsv({"-q", "--keep-columns", "ROCK TYPE", "georoc.csv"});
  const ProgramRun byVolcanic =
      NameCsv({"-q", "--keep-columns", "ROCK TYPE", "--rock-type", "volcanic",
               "georoc.csv"});
  ASSERT_EQ(byAuto.status, 0) << byAuto.err;
  std::vector<CsvRow> a = CsvRowsOf(byAuto.out);
  std::vector<CsvRow> v = CsvRowsOf(byVolcanic.out);
  ASSERT_EQ(a.size(), 303u);
  ASSERT_EQ(v.size(), a.size());
  const std::set<std::string> plutonicRoots = {
      "Peridotgabbro",     "Gabbro",
      "Gabbroic diorite",  "Diorite",
      "Granodiorite",      "Granite",
      "Monzogabbro",       "Monzodiorite",
      "Monzonite",         "Syenite",
      "Quartz monzonite",  "Foid syenite",
      "Foid gabbro",       "Foid monzodiorite",
      "Foid monzosyenite", "Foidolite",
      "Peridotite"};
  std::map<std::string, long> plutonicNames;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::string& rockType = a[i]["ROCK TYPE"];
    const std::string& specimen = a[i]["specimen"];
    if (rockType == "PLU") {
      EXPECT_EQ(a[i]["scheme"], "plutonic") << specimen;
      EXPECT_TRUE(plutonicRoots.count(a[i]["root"])) << specimen;
      ++plutonicNames[a[i]["root"]];
    } else if (rockType == "MET") {
      // MET rows keep their volcanic names, and say that they are
      // metamorphic: the scheme and a flag.
      CsvRow named = v[i];
      named["scheme"] = "metamorphic";
      named["flags"] = named["flags"].empty() ? "metamorphic"
                                              : named["flags"] + " metamorphic";
      EXPECT_EQ(a[i], named) << specimen;
    } else {
      // VOL rows keep their volcanic names, cell for cell.
      EXPECT_EQ(a[i]["scheme"], "volcanic") << specimen;
      EXPECT_EQ(a[i], v[i]) << specimen;
    }
  }
  // The 12 PLU analyses with SiO2: the volcanic rules called them
  // Rhyolite, Picrite, Boninite and Komatiite among others.
  const std::map<std::string, long> expected = {{"Gabbro", 2},
                                                {"Gabbroic diorite", 5},
                                                {"Granite", 2},
                                                {"Peridotite", 3}};
  EXPECT_EQ(plutonicNames, expected);
}

}  // namespace
