// The trace columns of the real program: the GEOROC export named to its
// CSV table, its 121 analyses with Nb, Y, Zr and Ti named from the
// immobile elements, the columns of a file without traces unchanged, the
// normaliser chosen, and check's listing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// The cells of one CSV record without quoted commas (the GEOROC names
// hold none in the columns read here).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else if (c != '\r') {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// The table's rows as label -> cell maps.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> header = Cells(line);
  std::vector<std::map<std::string, std::string>> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = Cells(line);
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) {
      row[header[i]] = cells[i];
    }
    rows.push_back(row);
  }
  return rows;
}

class TraceColumnsTest : public ::testing::Test {
 protected:
  ProgramRun Name(const std::string& input, const std::string& output,
                  std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"name", "-q", "--format",
                                     "csv",  "-o", folder_.PathOf(output)};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(input);
    return RunProgram(kProgram, folder_.path(), args);
  }
  TempFolder folder_;
};

TEST_F(TraceColumnsTest, GeorocExportNamedFromImmobileElements) {
  const std::string georoc =
      (fs::path(kSourceDir) / "examples" / "georoc-zimbabwe.csv").string();
  ASSERT_EQ(Name(georoc, "georoc.csv").status, 0);
  const auto rows = Rows(ReadFile(folder_.PathOf("georoc.csv")));
  ASSERT_FALSE(rows.empty());
  // Today's columns first, the trace columns after the last of them.
  const std::string header =
      ReadFile(folder_.PathOf("georoc.csv")).substr(0, 4000);
  EXPECT_LT(header.find(",afm,"), header.find(",Li_ppm,"));
  int withImmobiles = 0, named = 0, basic = 0;
  for (const auto& row : rows) {
    const bool given = !row.at("Nb_ppm").empty() && !row.at("Y_ppm").empty() &&
                       !row.at("Zr_ppm").empty() &&
                       (!row.at("Ti_ppm").empty() || row.at("TiO2") != "0.00");
    if (!given) {
      EXPECT_EQ(row.at("immobile"), "");
      continue;
    }
    ++withImmobiles;
    named += !row.at("immobile").empty();
    basic += row.at("immobile") == "Basalt" ||
             row.at("immobile") == "Andesite/basaltic andesite";
  }
  EXPECT_EQ(withImmobiles, 121);
  // Nearly all fall in the figure; the komatiites and basalts of the
  // greenstone belts are subalkaline basalts and andesites by Pearce.
  EXPECT_GE(named, 119);
  EXPECT_GE(basic, 110);
}

TEST_F(TraceColumnsTest, FileWithoutTracesKeepsItsTable) {
  // The eight traces of the norm alone: the columns of every table, and
  // not one more.
  WriteFile(folder_.PathOf("majors.csv"),
            "SAMPLE,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),"
            "CAO(WT%),NA2O(WT%),K2O(WT%),ZR(PPM),BA(PPM)\n"
            "a,49,1.5,15,10,8,10,2.5,0.5,100,200\n");
  ASSERT_EQ(Name(folder_.PathOf("majors.csv"), "majors_H.csv").status, 0);
  const std::string table = ReadFile(folder_.PathOf("majors_H.csv"));
  EXPECT_EQ(table.find("_ppm"), std::string::npos);
  EXPECT_EQ(table.find("immobile"), std::string::npos);
  const std::string last = ",k2o_series";
  EXPECT_EQ(table.substr(table.find("\r\n") - last.size(), last.size()), last);
}

TEST_F(TraceColumnsTest, UnitsAndNormaliser) {
  WriteFile(folder_.PathOf("traces.csv"),
            "SAMPLE,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),"
            "CAO(WT%),NA2O(WT%),K2O(WT%),NB(PPM),Y(PPM),ZR(PPM),LA(PPM),"
            "YB(PPB),AU(PPB)\n"
            "a,49,1.5,15,10,8,10,2.5,0.5,5,25,100,3.1,2090,12\n");
  ASSERT_EQ(Name(folder_.PathOf("traces.csv"), "boynton.csv",
                 {"--normalise", "chondrite-boynton-1984"})
                .status,
            0);
  const auto rows = Rows(ReadFile(folder_.PathOf("boynton.csv")));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("Yb_ppm"), "2.09");
  EXPECT_EQ(rows[0].at("Au_ppm"), "0.012");
  EXPECT_EQ(rows[0].at("Nb_ppm"), "5");
  // (La/Yb)N = (3.1 / 0.310) / (2.09 / 0.209) = 1.
  EXPECT_EQ(rows[0].at("(La/Yb)N"), "1.000");
  EXPECT_EQ(rows[0].at("normalised_to"), "chondrite-boynton-1984");
  // Nb/Y 0.2, Zr/Ti 0.0111: a basalt by Pearce, Zr/TiO2 0.01 a subalkaline
  // basalt by Winchester and Floyd.
  EXPECT_EQ(rows[0].at("immobile"), "Basalt");
  EXPECT_EQ(rows[0].at("winchester_floyd"), "Andesite/basalt");
  const ProgramRun bad = Name(folder_.PathOf("traces.csv"), "bad.csv",
                              {"--normalise", "chondrite-1900"});
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("chondrite-1900"), std::string::npos);
}

TEST_F(TraceColumnsTest, CheckListsTheTraceColumns) {
  const std::string georoc =
      (fs::path(kSourceDir) / "examples" / "georoc-zimbabwe.csv").string();
  const ProgramRun run =
      RunProgram(kProgram, folder_.path(), {"check", georoc});
  EXPECT_NE(run.out.find("trace columns read, in ppm"), std::string::npos);
  EXPECT_NE(run.out.find("\"NB(PPM)\" as Nb (column 105)"), std::string::npos);
  EXPECT_NE(run.out.find("\"CR2O3(WT%)\" as Cr from wt%"), std::string::npos);
}

}  // namespace

// Columns that fill both an oxide (Cr2O3, NiO, BaO from ppm) and a trace
// element give the trace element the number of each cell and nothing for a
// cell below detection, negative or not determined, on one thread and on
// four.
TEST_F(TraceColumnsTest, ColumnsOfFieldsAndTracesAlike) {
  WriteFile(folder_.PathOf("both.csv"),
            "SAMPLE,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),"
            "CAO(WT%),NA2O(WT%),K2O(WT%),CR(PPM),NI(PPM),BA(PPM),NB(PPM)\n"
            "a,49,1.5,15,10,8,10,2.5,0.5,350,<5,n.d.,5\n"
            "b,49,1.5,15,10,8,10,2.5,0.5,-3,\"  120 \",1e3,6\n"
            "c,49,1.5,15,10,8,10,2.5,0.5,,bdl,412.5,7\n");
  const std::vector<std::vector<std::string>> expected = {
      // Cr_ppm, Ni_ppm, Ba_ppm, Cr2O3, NiO, BaO
      {"350", "", "", "0.05", "0.00", "0.00"},
      {"", "120", "1000", "0.00", "0.02", "0.12"},
      {"", "", "412.5", "0.00", "0.00", "0.05"}};
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE("--jobs " + jobs);
    const std::string table = "both" + jobs + ".csv";
    ASSERT_EQ(Name(folder_.PathOf("both.csv"), table, {"--jobs", jobs}).status,
              0);
    const auto rows = Rows(ReadFile(folder_.PathOf(table)));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string> got = {
          rows[i].at("Cr_ppm"), rows[i].at("Ni_ppm"), rows[i].at("Ba_ppm"),
          rows[i].at("Cr2O3"),  rows[i].at("NiO"),    rows[i].at("BaO")};
      EXPECT_EQ(got, expected[i]) << "row " << i + 1;
    }
  }
}
