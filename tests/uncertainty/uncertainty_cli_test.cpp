// `peloran name --draws N` and `peloran check --draws N` as a user runs
// them: the confidence columns of the CSV table, their flags and summary,
// the sigma file and its faults, and draws that are the same bytes on any
// number of threads and on every run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
const std::string kGeoroc =
    std::string(PELORAN_EXAMPLES) + "/georoc-zimbabwe.tsv";

constexpr char kHeader[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\tP2O5\n";

// A sigma file that sets every value's 1 sigma to sigma.
std::string EverySigma(const std::string& sigma) {
  std::string text;
  for (const char* label :
       {"SiO2",  "TiO2", "Al2O3", "Fe2O3", "FeO",  "MnO",  "MgO",
        "CaO",   "Na2O", "K2O",   "P2O5",  "H2O+", "H2O-", "CO2",
        "Other", "ZrO2", "Cr2O3", "V2O3",  "NiO",  "CoO",  "BaO",
        "SrO",   "Rb2O", "F",     "Cl",    "S",    "FeOT", "Fe2O3T"}) {
    text += std::string(label) + "\t" + sigma + "\n";
  }
  return text;
}

// The rows of a CSV table (no cell of these files holds a quoted comma
// but the specimen, which comes first and is not looked up here).
struct Table {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};

std::vector<std::string> SplitRecord(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

Table ParseTable(const std::string& text) {
  Table table;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    const std::vector<std::string> cells =
        SplitRecord(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
    if (table.header.empty()) {
      table.header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < cells.size() && c < table.header.size(); ++c) {
      row[table.header[c]] = cells[c];
    }
    table.rows.push_back(row);
  }
  return table;
}

class DrawsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.made()); }

  std::string Path(const std::string& name) const {
    return folder_.PathOf(name);
  }

  // `peloran name --format csv -o -` of input with the further arguments.
  ProgramRun NameCsv(const std::string& input,
                     std::vector<std::string> more) const {
    std::vector<std::string> args = {"name", "--format", "csv", "-o", "-"};
    args.insert(args.end(), more.begin(), more.end());
    args.push_back(input);
    return RunProgram(kProgram, folder_.path(), args);
  }

  TempFolder folder_;
};

// With --draws 0, and without --draws, the table is byte for byte today's,
// the tab-delimited tables too.
TEST_F(DrawsTest, NoDrawsLeaveTheTablesAsTheyAre) {
  const ProgramRun without = NameCsv(kGeoroc, {});
  const ProgramRun none = NameCsv(kGeoroc, {"--draws", "0"});
  ASSERT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(none.out, without.out);
  EXPECT_EQ(none.err, without.err);
  EXPECT_EQ(without.out.find("p_root"), std::string::npos);
  const ProgramRun tsv =
      RunProgram(kProgram, folder_.path(), {"name", "-o", "-", kGeoroc});
  const ProgramRun tsvDrawn = RunProgram(
      kProgram, folder_.path(), {"name", "-o", "-", "--draws", "20", kGeoroc});
  EXPECT_EQ(tsvDrawn.out, tsv.out);
}

// The columns come after today's, in their order, and hold what they say.
TEST_F(DrawsTest, ColumnsFollowTodaysColumns) {
  const ProgramRun without = NameCsv(kGeoroc, {});
  const ProgramRun drawn = NameCsv(kGeoroc, {"--draws", "50"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const Table before = ParseTable(without.out);
  const Table table = ParseTable(drawn.out);
  ASSERT_EQ(table.rows.size(), 303u);
  const std::vector<std::string> added = {
      "p_root", "p_qualifier", "alt_root", "p_jensen", "p_afm", "iron_roots"};
  ASSERT_EQ(table.header.size(), before.header.size() + added.size());
  EXPECT_TRUE(std::equal(before.header.begin(), before.header.end(),
                         table.header.begin()));
  EXPECT_TRUE(std::equal(added.begin(), added.end(),
                         table.header.begin() + before.header.size()));
  const std::regex share("(0|1)\\.[0-9][0-9]");
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    auto row = table.rows[r];
    SCOPED_TRACE(row["root"]);
    ASSERT_TRUE(std::regex_match(row["p_root"], share));
    EXPECT_LE(std::stod(row["p_qualifier"]), std::stod(row["p_root"]));
    EXPECT_NE(row["alt_root"], row["root"]);
    EXPECT_EQ(row["alt_root"].empty(), row["p_root"] == "1.00");
    EXPECT_EQ(row["p_jensen"].empty(), row["jensen"].empty());
    EXPECT_EQ(row["p_afm"].empty(), row["afm"].empty());
    // The run's own rule is the first; its name is the analysis's.
    EXPECT_EQ(row["iron_roots"].substr(0, row["root"].size()), row["root"]);
    const bool sensitive = row["iron_roots"].find(';') != std::string::npos;
    EXPECT_EQ(row["flags"].find("iron-sensitive") != std::string::npos,
              sensitive);
    EXPECT_EQ(row["flags"].find("uncertain-name") != std::string::npos,
              std::stod(row["p_root"]) < 0.9);
    // The rest of each row is today's.
    for (const std::string& label : before.header) {
      if (label != "flags") {
        EXPECT_EQ(row[label], before.rows[r].at(label));
      }
    }
  }
}

// A point far inside its field keeps its name in every draw, for any seed;
// with every 1 sigma 0, every name holds and nothing is flagged.
TEST_F(DrawsTest, FirmNamesHoldInEveryDraw) {
  WriteFile(
      Path("inside.txt"),
      std::string(kHeader) +
          "deep basalt\t48.5\t1.5\t15\t2\t8\t0.2\t8\t11\t2.2\t0.4\t0.2\n");
  for (const char* seed : {"1", "2", "77", "18446744073709551615"}) {
    const ProgramRun run =
        NameCsv(Path("inside.txt"), {"--draws", "500", "--seed", seed});
    ASSERT_EQ(run.status, 0) << run.err;
    const Table table = ParseTable(run.out);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].at("root"), "Basalt");
    EXPECT_EQ(table.rows[0].at("p_root"), "1.00") << seed;
  }
  WriteFile(Path("zero.sig"), EverySigma("0"));
  const ProgramRun run = NameCsv(
      kGeoroc,
      {"--draws", "20", "--sigma", Path("zero.sig"), "--confidence", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& row : ParseTable(run.out).rows) {
    EXPECT_EQ(row.at("p_root"), "1.00");
    EXPECT_EQ(row.at("p_qualifier"), "1.00");
    EXPECT_EQ(row.at("alt_root"), "");
    EXPECT_EQ(row.at("flags").find("uncertain-name"), std::string::npos);
  }
  EXPECT_NE(run.err.find("0 of 303 names held in fewer than 100 % of 20 draws"),
            std::string::npos)
      << run.err;
}

// A point on the straight boundary of andesite and dacite (SiO2 63 wt %),
// drawn symmetrically about it in SiO2 alone, keeps its name in half of
// 10,000 draws, within four binomial standard errors (and the 0.005 wt %
// by which the rounding to hundredths favours the andesite side).
TEST_F(DrawsTest, PointOnABoundaryHoldsHalfTheTime) {
  WriteFile(Path("edge.txt"),
            std::string(kHeader) +
                "on the line\t63\t0.8\t16\t2\t3\t0.1\t2\t5\t4\t1.5\t0.2\n");
  WriteFile(Path("silica.sig"), EverySigma("0") + "SiO2\t0.5\n");
  const ProgramRun run = NameCsv(
      Path("edge.txt"),
      {"--draws", "10000", "--recalc", "none", "--sigma", Path("silica.sig")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Table table = ParseTable(run.out);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].at("root"), "Andesite");
  EXPECT_EQ(table.rows[0].at("alt_root"), "Dacite");
  const double expected = 0.5 + 0.005 / 0.5 * 0.3989;  // P(z < 0.01)
  const double standardError = std::sqrt(0.25 / 10000);
  EXPECT_NEAR(std::stod(table.rows[0].at("p_root")), expected,
              4 * standardError);
}

// The draws are the same bytes for one thread and for eight, parts of any
// size, and from run to run; another seed gives other draws.
TEST_F(DrawsTest, SameBytesOnAnyThreadsAndRuns) {
  const ProgramRun one = NameCsv(kGeoroc, {"--draws", "40", "--jobs", "1"});
  const ProgramRun eight =
      NameCsv(kGeoroc, {"--draws", "40", "--jobs", "8", "--block-size", "700"});
  const ProgramRun again = NameCsv(kGeoroc, {"--draws", "40", "--jobs", "8"});
  const ProgramRun seeded = NameCsv(kGeoroc, {"--draws", "40", "--seed", "2"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(eight.out, one.out);
  EXPECT_EQ(again.out, one.out);
  EXPECT_EQ(eight.err, one.err);
  EXPECT_NE(seeded.out, one.out);
}

// The summary and check count the names held by fewer draws than the
// confidence, and the names that change with the iron rule.
TEST_F(DrawsTest, SummaryAndCheckCountTheUncertainNames) {
  const std::regex held(
      "georoc-zimbabwe.tsv: ([0-9]+) of 303 names held in fewer than 95 % of "
      "100 draws\n");
  std::smatch found;
  const ProgramRun named =
      NameCsv(kGeoroc, {"--draws", "100", "--confidence", "0.95"});
  ASSERT_TRUE(std::regex_search(named.err, found, held)) << named.err;
  long flagged = 0;
  for (const auto& row : ParseTable(named.out).rows) {
    flagged += row.at("flags").find("uncertain-name") != std::string::npos;
  }
  EXPECT_EQ(std::stol(found[1]), flagged);
  EXPECT_GT(flagged, 0);
  const ProgramRun checked =
      RunProgram(kProgram, folder_.path(),
                 {"check", "--draws", "100", "--confidence", "0.95", kGeoroc});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.out.find(found[0].str()), std::string::npos) << checked.out;
  EXPECT_NE(named.err.find("names change with the iron rule"),
            std::string::npos);
}

// A sigma file with a label the program does not know, a negative 1
// sigma or no file at all is a usage error that writes nothing; the
// report names the line and the label likely meant.
TEST_F(DrawsTest, BadSigmaFileIsAUsageErrorThatWritesNothing) {
  struct Case {
    const char* file;
    const char* text;
    const char* report;
  };
  const Case cases[] = {
      {"label.sig", "SiO2 1%\nNa20 3%\n",
       "line 2: \"Na20\" names no value of an analysis (did you mean Na2O?)"},
      {"negative.sig", "SiO2 -0.5%\n",
       "line 1: the 1 sigma of SiO2 is negative"},
      {"missing.sig", nullptr, "cannot be read"},
  };
  WriteFile(Path("lavas.txt"),
            std::string(kHeader) +
                "basalt\t49\t2\t14\t2\t9\t0.2\t7\t11\t2.5\t0.5\t0.3\n");
  for (const Case& c : cases) {
    if (c.text != nullptr) WriteFile(Path(c.file), c.text);
    const ProgramRun run =
        RunProgram(kProgram, folder_.path(),
                   {"name", "--format", "csv", "--draws", "10", "--sigma",
                    Path(c.file), Path("lavas.txt")});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("lavas_H.csv"))) << c.file;
    EXPECT_EQ(run.out, "");
  }
}

// A spreadsheet's uncertainty columns give the absolute 1 sigma of their
// field on their row: "SIO2_SD(WT%)" and "SiO2 2SD" (halved) alike; a
// relative "SD%" is no 1 sigma of weight %, and a cell that is no number
// gives none without costing the row its analysis.
TEST_F(DrawsTest, ExportUncertaintyColumnsGiveTheRowsSigma) {
  const std::string values = "edge,63,%s,0.8,16,2,3,0.1,2,5,4,1.5,0.2\r\n";
  const auto file = [&](const std::string& name, const std::string& label,
                        const std::string& cell) {
    std::string row = values;
    row.replace(row.find("%s"), 2, cell);
    WriteFile(Path(name), "SAMPLE,SIO2(WT%)," + label +
                              ",TIO2,AL2O3,FE2O3,FEO,MNO,MGO,CAO,NA2O,K2O,"
                              "P2O5\r\n" +
                              row);
  };
  file("sd.csv", "SIO2_SD(WT%)", "0.5");
  file("2sd.csv", "SiO2 2SD", "1.0");
  file("relative.csv", "SiO2 SD%", "0.5");
  file("text.csv", "SiO2 1s", "n.a.x");
  WriteFile(Path("zero.sig"), EverySigma("0"));
  const auto pRoot = [&](const std::string& name) {
    const ProgramRun run = NameCsv(
        Path(name),
        {"--draws", "4000", "--recalc", "none", "--sigma", Path("zero.sig")});
    EXPECT_EQ(run.status, 0) << run.err;
    const Table table = ParseTable(run.out);
    return table.rows.empty() ? std::string() : table.rows[0].at("p_root");
  };
  const std::string fromSD = pRoot("sd.csv");
  EXPECT_NEAR(std::stod(fromSD), 0.504, 4 * std::sqrt(0.25 / 4000));
  EXPECT_EQ(pRoot("2sd.csv"), fromSD);
  EXPECT_EQ(pRoot("relative.csv"), "1.00");
  EXPECT_EQ(pRoot("text.csv"), "1.00");
  const ProgramRun checked =
      RunProgram(kProgram, folder_.path(), {"check", Path("2sd.csv")});
  EXPECT_NE(checked.out.find("\"SiO2 2SD\" as 1 sigma of SiO2 (half of 2 "
                             "sigma), for --draws (column 3)"),
            std::string::npos)
      << checked.out;
}

// `peloran plot --draws N` draws a name that its draws hold too seldom as
// an open marker of its shape and colour, and the legend says what the
// open markers mean; a firm name keeps its filled marker.
TEST_F(DrawsTest, PlotDrawsUncertainNamesAsOpenMarkers) {
  WriteFile(Path("two.txt"),
            std::string(kHeader) +
                "deep basalt\t48.5\t1.5\t15\t2\t8\t0.2\t8\t11\t2.2\t0.4\t0.2\n"
                "on the line\t63\t0.8\t16\t2\t3\t0.1\t2\t5\t4\t1.5\t0.2\n");
  WriteFile(Path("silica.sig"), EverySigma("0") + "SiO2\t0.5\n");
  const std::string svgOf[] = {Path("drawn.svg"), Path("plain.svg")};
  const ProgramRun drawn =
      RunProgram(kProgram, folder_.path(),
                 {"plot", "--draws", "200", "--recalc", "none", "--sigma",
                  Path("silica.sig"), "-o", svgOf[0], Path("two.txt")});
  const ProgramRun plain = RunProgram(
      kProgram, folder_.path(), {"plot", "-o", svgOf[1], Path("two.txt")});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto pointsOf = [](const std::string& svg) {
    const std::size_t begin = svg.find("<g id=\"points\"");
    return svg.substr(begin, svg.find("</g>\n</g>\n</g>\n", begin) - begin);
  };
  const std::string svg = ReadFile(svgOf[0]);
  const std::string points = pointsOf(svg);
  // One group of markers without a fill, outlined in the andesite's
  // colour, holding the one marker on the line.
  const std::size_t open = points.find("fill=\"none\"");
  ASSERT_NE(open, std::string::npos) << points;
  EXPECT_EQ(points.find("fill=\"none\"", open + 1), std::string::npos);
  const std::string openGroup =
      points.substr(open, points.find("</g>", open) - open);
  EXPECT_NE(openGroup.find("on the line"), std::string::npos) << openGroup;
  EXPECT_EQ(openGroup.find("deep basalt"), std::string::npos) << openGroup;
  EXPECT_NE(points.find("deep basalt"), std::string::npos) << points;
  EXPECT_NE(svg.find("open: name held in fewer than 90"), std::string::npos);
  const std::string plainSvg = ReadFile(svgOf[1]);
  EXPECT_EQ(pointsOf(plainSvg).find("fill=\"none\""), std::string::npos);
  EXPECT_EQ(plainSvg.find("open: name held"), std::string::npos);
  // The rendered drawing is a picture a renderer draws.
  const ProgramRun rendered =
      RunProgram("/usr/bin/rsvg-convert", folder_.path(),
                 {svgOf[0], "-o", Path("drawn.png")});
  EXPECT_EQ(rendered.status, 0) << rendered.err;
}

// `peloran help uncertainty` gives the built-in uncertainties and the
// columns.
TEST_F(DrawsTest, HelpExplainsTheUncertainties) {
  const ProgramRun run =
      RunProgram(kProgram, folder_.path(), {"help", "uncertainty"});
  EXPECT_EQ(run.status, 0);
  for (const char* text : {"SiO2 0.5 %", "Na2O 3 %", "P2O5 5 %", "FeOT 1 %",
                           "--sigma FILE", "p_qualifier", "iron-sensitive"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
