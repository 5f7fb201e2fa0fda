// `peloran plot --diagram qapf|shand|frost|k2o` as a user runs it: the real
// program in a fresh folder, its drawing checked by xmllint and rendered by
// rsvg-convert, each analysis where the H table's values put it, on every
// panel, in its root name's colour; and PNG and PDF from the same drawing.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/binary_diagram.h"
#include "engine/diagram/drawing_parts.h"
#include "tests/diagram/rendering.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;

// Reference rocks (USGS BHVO-2, G-2, AGV-2) and a tonalite, in weight %,
// apart from each other on every diagram.
constexpr char kRocks[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\tP2O5\n"
    "BHVO-2\t49.6\t2.731\t13.44\t12.39\t\t0.169\t7.257\t11.4\t2.219\t0.513\t"
    "0.2685\n"
    "G-2\t68.74\t0.4799\t15.31\t2.644\t\t0.0306\t0.754\t1.91\t4.045\t4.5\t"
    "0.129\n"
    "AGV-2\t59.14\t1.051\t17.03\t6.78\t\t0.1004\t1.8\t5.15\t4.204\t2.898\t"
    "0.483\n"
    "tonalite\t66\t0.5\t16\t1.5\t3\t0.08\t1.8\t4.5\t4.2\t1.2\t0.15\n";

// The root names the TAS rules give them.
constexpr const char* kRoots[] = {"Basalt", "Rhyolite", "Trachyandesite",
                                  "Dacite"};

struct Tabled {
  SOxidepc oxide{};
  SNormpc norm{};
};

// The analyses and norms of the H table of rocks.txt, in its order.
std::vector<Tabled> TabledAnalyses(const fs::path& folder) {
  const ProgramRun run =
      RunProgram(kProgram, folder, {"name", "-q", "-o", "-", "rocks.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Tabled> analyses;
  std::istringstream in(run.out);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    std::getline(cells, cell, '\t');  // the name
    Tabled t;
    for (int i = 0; i < numOxides && std::getline(cells, cell, '\t'); ++i) {
      t.oxide.wt[i] = std::stod(cell);
    }
    for (int i = 0; i < numNormValues && std::getline(cells, cell, '\t'); ++i) {
      t.norm.wt[i] = std::stod(cell);
    }
    analyses.push_back(t);
  }
  return analyses;
}

// A number of the attribute name of the element that opens at `at`.
double Attribute(const std::string& svg, std::size_t at,
                 const std::string& name) {
  return std::stod(
      svg.substr(svg.find(" " + name + "=\"", at) + name.size() + 3));
}

// The panels as the drawing frames them, one outline each, with the axes
// of scheme: their place follows the width of the legend beside them.
std::vector<diagram::PanelFrame> DrawnFrames(
    const std::string& svg, const diagram::BinaryScheme& scheme) {
  std::vector<diagram::PanelFrame> frames;
  std::size_t at = svg.find("<g id=\"axes\"");
  for (const diagram::BinaryPanel& panel : scheme.panels) {
    at = svg.find("<rect fill=\"none\" stroke=\"#000\"", at + 1);
    frames.push_back({Attribute(svg, at, "x"), Attribute(svg, at, "y"),
                      Attribute(svg, at, "width"), Attribute(svg, at, "height"),
                      panel.xMin, panel.xMax, panel.yMin, panel.yMax});
  }
  return frames;
}

TEST(BinaryPlot, EachRockSitsWhereItsTabledAnalysisPutsItOnEveryPanel) {
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  WriteFile(folder.path() + "/rocks.txt", kRocks);
  const std::vector<Tabled> analyses = TabledAnalyses(folder.path());
  ASSERT_EQ(analyses.size(), std::size(kRoots));
  const struct {
    const char* word;
    const diagram::BinaryScheme& scheme;
    const char* file;
  } kinds[] = {{"qapf", diagram::QAPFScheme(), "rocks_QAPF.svg"},
               {"shand", diagram::ShandScheme(), "rocks_Shand.svg"},
               {"frost", diagram::FrostScheme(), "rocks_Frost.svg"},
               {"k2o", diagram::K2OScheme(), "rocks_K2O.svg"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.word);
    const ProgramRun run = RunProgram(kProgram, folder.path(),
                                      {"plot", "-q", "--diagram", kind.word,
                                       "--density", "off", "rocks.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path svg = fs::path(folder.path()) / kind.file;
    ASSERT_TRUE(IsWellFormedXml(svg));
    const Image image = RenderSvg(svg);
    ASSERT_GT(image.width, 0);
    const std::vector<diagram::PanelFrame> frames =
        DrawnFrames(ReadFile(svg), kind.scheme);
    // The root names of the file take their markers as a set.
    std::vector<diagram::RootKey> roots;
    for (const char* root : kRoots) roots.push_back({root, true});
    const std::vector<diagram::RootMark> marks = diagram::RootMarks(roots);
    for (std::size_t i = 0; i < analyses.size(); ++i) {
      const Rgba colour = ParseColour(marks[i].style.colour);
      for (std::size_t p = 0; p < frames.size(); ++p) {
        const std::optional<SPlotPoint> at =
            kind.scheme.panels[p].point(analyses[i].oxide, analyses[i].norm);
        ASSERT_TRUE(at);
        if (!frames[p].Holds(*at)) continue;  // BHVO-2 is off the Frost panels
        EXPECT_TRUE(ColourNear(image, frames[p].X(at->x), frames[p].Y(at->y),
                               colour, diagram::kPointOpacity))
            << kRoots[i] << " on panel " << p;
      }
    }
  }
}

TEST(BinaryPlot, TheLegendCountsTheClassesAndPngAndPdfFollowTheExtension) {
  const TempFolder folder;
  WriteFile(folder.path() + "/rocks.txt", kRocks);
  const ProgramRun svg = RunProgram(
      kProgram, folder.path(),
      {"plot", "-q", "--diagram", "qapf", "-o", "q.svg", "rocks.txt"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  const std::string text = ReadFile(folder.path() + "/q.svg");
  EXPECT_NE(text.find(">Normative plutonic names</text>"), std::string::npos);
  EXPECT_NE(text.find(">monzogranite (1)</text>"), std::string::npos) << text;
  EXPECT_NE(text.find("id=\"dashed-boundaries\""), std::string::npos);
  // The fields carry the figure's numbers, with their key in the legend.
  EXPECT_NE(text.find(">3b  monzogranite</text>"), std::string::npos);
  for (const char* picture : {"q.png", "q.pdf"}) {
    const ProgramRun run = RunProgram(
        kProgram, folder.path(),
        {"plot", "-q", "--diagram", "frost", "-o", picture, "rocks.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(fs::file_size(fs::path(folder.path()) / picture), 1000u);
  }
  EXPECT_GT(ReadPng(fs::path(folder.path()) / "q.png").width, 0);
}

}  // namespace
