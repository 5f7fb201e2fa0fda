// `peloran plot --diagram jensen|afm` as a user runs it: the real program in
// a fresh folder, its drawing checked by xmllint and rendered by
// rsvg-convert, each analysis where the CSV table's values put it, in its
// root name's colour; and the field labels of both tables inside their
// fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"
#include "tests/diagram/rendering.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;

// Reference rocks of four root names, in weight %.
constexpr char kRocks[] =
    "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMnO\tMgO\tCaO\tNa2O\tK2O\tP2O5\n"
    "BHVO-2\t49.6\t2.731\t13.44\t12.39\t\t0.169\t7.257\t11.4\t2.219\t0.513\t"
    "0.2685\n"
    "G-2\t68.74\t0.4799\t15.31\t2.644\t\t0.0306\t0.754\t1.91\t4.045\t4.5\t"
    "0.129\n"
    "W-2\t52.68\t1.06\t15.45\t1.53\t8.34\t0.167\t6.37\t10.86\t2.2\t0.626\t"
    "0.14\n"
    "komatiite\t45.5\t0.3\t6.5\t1.5\t9.5\t0.18\t30\t5.5\t0.2\t0.05\t0.02\n"
    "alkali basalt\t46.5\t2.9\t15\t3\t9\t0.18\t7\t10\t3.6\t1.2\t0.5\n";

// The rocks with their root names, whose markers have colours of their
// own.
struct Rock {
  const char* name;
  const char* root;
  bool inTASField;
};
constexpr Rock kExpected[] = {{"BHVO-2", "Basalt", true},
                              {"G-2", "Rhyolite", true},
                              {"W-2", "Basaltic Andesite", true},
                              {"komatiite", "Komatiite", false},
                              {"alkali basalt", "Basalt", true}};

// The analyses of the H table of rocks.txt, in its order.
std::vector<SOxidepc> TabledAnalyses(const fs::path& folder) {
  const ProgramRun run =
      RunProgram(kProgram, folder, {"name", "-q", "-o", "-", "rocks.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<SOxidepc> analyses;
  std::istringstream in(run.out);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    std::getline(cells, cell, '\t');  // the name
    SOxidepc ox{};
    for (int i = 0; i < numOxides && std::getline(cells, cell, '\t'); ++i) {
      ox.wt[i] = std::stod(cell);
    }
    analyses.push_back(ox);
  }
  return analyses;
}

TEST(TernaryPlot, EachRockSitsWhereItsTabledAnalysisPutsItInItsColour) {
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  WriteFile(folder.path() + "/rocks.txt", kRocks);
  const std::vector<SOxidepc> analyses = TabledAnalyses(folder.path());
  ASSERT_EQ(analyses.size(), std::size(kExpected));
  const struct {
    const char* word;
    const diagram::TernaryScheme& scheme;
    const char* file;
  } kinds[] = {{"jensen", diagram::kJensenScheme, "rocks_Jensen.svg"},
               {"afm", diagram::kAFMScheme, "rocks_AFM.svg"}};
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
    const diagram::TernaryFrame frame =
        diagram::TernaryDiagram(kind.scheme).Frame();
    // The root names of the file take their colours as a set.
    std::vector<diagram::RootKey> roots;
    for (const auto& expected : kExpected) {
      const diagram::RootKey key{expected.root, expected.inTASField};
      if (std::none_of(roots.begin(), roots.end(), [&](const auto& other) {
            return other.name == key.name;
          })) {
        roots.push_back(key);
      }
    }
    const std::vector<diagram::RootMark> marks = diagram::RootMarks(roots);
    for (std::size_t i = 0; i < analyses.size(); ++i) {
      // The table rounds to hundredths: well under a pixel.
      const STernaryPoint p = *kind.scheme.point(analyses[i]);
      const auto root = std::find_if(
          roots.begin(), roots.end(),
          [&](const auto& key) { return key.name == kExpected[i].root; });
      const Rgba colour = ParseColour(marks[root - roots.begin()].style.colour);
      EXPECT_TRUE(ColourNear(image, frame.X(p), frame.Y(p), colour,
                             diagram::kPointOpacity))
          << kExpected[i].name << " at " << frame.X(p) << ", " << frame.Y(p);
    }
  }
}

TEST(TernaryPlot,
     TheDefaultStaysTheTASDiagramAndAnUnknownDiagramIsAUsageError) {
  const TempFolder folder;
  WriteFile(folder.path() + "/rocks.txt", kRocks);
  ASSERT_EQ(RunProgram(kProgram, folder.path(),
                       {"plot", "-q", "-o", "default.svg", "rocks.txt"})
                .status,
            0);
  ASSERT_EQ(RunProgram(kProgram, folder.path(),
                       {"plot", "-q", "--diagram", "tas", "-o", "tas.svg",
                        "rocks.txt"})
                .status,
            0);
  EXPECT_EQ(ReadFile(folder.path() + "/default.svg"),
            ReadFile(folder.path() + "/tas.svg"));
  const ProgramRun bad =
      RunProgram(kProgram, folder.path(),
                 {"plot", "--diagram", "qap", "-o", "q.svg", "rocks.txt"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("qap"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "q.svg"));
}

TEST(TernaryPlot, ADensityPlotCountsEveryAnalysisInTheTriangle) {
  const TempFolder folder;
  std::string many = "Name\tSiO2\tTiO2\tAl2O3\tFe2O3\tFeO\tMgO\tNa2O\tK2O\n";
  for (int i = 0; i < 50; ++i) {
    many += "r" + std::to_string(i) + "\t50\t1\t14\t2\t9\t" +
            std::to_string(4 + i % 10) + "\t2.5\t0.5\n";
  }
  WriteFile(folder.path() + "/many.txt", many);
  const ProgramRun run =
      RunProgram(kProgram, folder.path(),
                 {"plot", "-q", "--diagram", "jensen", "--density", "on", "-o",
                  "many.svg", "many.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path svg = fs::path(folder.path()) / "many.svg";
  ASSERT_TRUE(IsWellFormedXml(svg));
  const std::string text = ReadFile(svg);
  EXPECT_NE(text.find("<g id=\"density\""), std::string::npos);
  EXPECT_NE(text.find("Analyses per cell"), std::string::npos);
  // Ten values of MgO, five analyses each, far apart on the triangle: the
  // colour bar tops out at the five of one cell.
  EXPECT_NE(text.find(">5</text>"), std::string::npos) << text;
  EXPECT_GT(RenderSvg(svg).width, 0);
}

TEST(TernaryPlot, GroupsColourTheMarkersAndPngAndPdfComeFromTheSameDrawing) {
  const TempFolder folder;
  // A spreadsheet whose LOCATION column groups the analyses: Belingwe
  // takes the first colour of the palette, Nuanetsi the second.
  WriteFile(folder.path() + "/belts.csv",
            "SAMPLE,LOCATION,SIO2,TIO2,AL2O3,FEOT,MGO,CAO,NA2O,K2O\n"
            "b1,Belingwe,45.5,0.3,6.5,10.8,30,5.5,0.2,0.05\n"
            "b2,Belingwe,49.6,2.7,13.4,11.1,7.3,11.4,2.2,0.5\n"
            "n1,Nuanetsi,68.7,0.5,15.3,2.4,0.8,1.9,4.0,4.5\n");
  const ProgramRun run =
      RunProgram(kProgram, folder.path(),
                 {"plot", "-q", "--diagram", "jensen", "--group-by", "LOCATION",
                  "--density", "off", "-o", "belts.svg", "belts.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const fs::path svg = fs::path(folder.path()) / "belts.svg";
  const std::string text = ReadFile(svg);
  EXPECT_NE(text.find(">LOCATION</text>"), std::string::npos);
  EXPECT_NE(text.find(">Belingwe (2)</text>"), std::string::npos);
  EXPECT_NE(text.find(">Nuanetsi (1)</text>"), std::string::npos);
  const Image image = RenderSvg(svg);
  ASSERT_GT(image.width, 0);
  // Each analysis where its point is, in its group's colour.
  const diagram::TernaryFrame frame =
      diagram::TernaryDiagram(diagram::kJensenScheme).Frame();
  const struct {
    const char* sample;
    double TiO2, Al2O3, FeO, MgO;  // weight %, as in the file
    int colour;                    // in the palette
  } rows[] = {
      {"b1", 0.3, 6.5, 10.8, 30, 0},
      {"n1", 0.5, 15.3, 2.4, 0.8, 1},
  };
  for (const auto& row : rows) {
    SOxidepc ox{};
    ox.named.TiO2 = row.TiO2;
    ox.named.Al2O3 = row.Al2O3;
    ox.named.FeO = row.FeO;
    ox.named.MgO = row.MgO;
    const STernaryPoint p = *jensen::CationPoint(ox);
    EXPECT_TRUE(ColourNear(image, frame.X(p), frame.Y(p),
                           ParseColour(diagram::kPalette[row.colour]),
                           diagram::kPointOpacity))
        << row.sample;
  }

  // The same drawing as SVG, as PNG at 96 dpi (its px) and as PDF: the
  // PNG and the PDF, rendered back by poppler at 96 dpi, are the picture
  // that rsvg draws of the SVG.
  // Each has a name of its own: rendering a file back writes a PNG
  // beside it.
  for (const char* name : {"afm.svg", "picture.png", "paper.pdf"}) {
    ASSERT_EQ(RunProgram(kProgram, folder.path(),
                         {"plot", "-q", "--diagram", "afm", "--dpi", "96", "-o",
                          name, "belts.csv"})
                  .status,
              0)
        << name;
  }
  const Image fromSvg = RenderSvg(fs::path(folder.path()) / "afm.svg");
  const Image png = ReadPng(fs::path(folder.path()) / "picture.png");
  EXPECT_EQ(png.width, 900);
  EXPECT_EQ(png.height, 600);
  EXPECT_EQ(ReadFile(folder.path() + "/paper.pdf").substr(0, 5), "%PDF-");
  const Image fromPdf = RenderPdf(fs::path(folder.path()) / "paper.pdf", 96);
  ASSERT_EQ(fromPdf.width, 900);
  ASSERT_EQ(fromPdf.height, 600);
  // Two renderers smooth edges and glyphs their own ways: the pictures
  // agree but for a thin seam along edges.
  EXPECT_LT(DifferingShare(fromSvg, png, 48), 0.02);
  EXPECT_LT(DifferingShare(fromSvg, fromPdf, 48), 0.02);
  EXPECT_GT(DifferingShare(fromSvg, Image(), 0), 0.99);
}

// The vertices of the path of id boundaries in an SVG drawing, px.
std::vector<std::pair<double, double>> BoundaryVertices(
    const std::string& svg) {
  std::vector<std::pair<double, double>> vertices;
  const std::size_t path = svg.find("id=\"boundaries\"");
  if (path == std::string::npos) return vertices;
  const std::size_t start = svg.find(" d=\"", path) + 4;
  const std::string d = svg.substr(start, svg.find('"', start) - start);
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i] != 'M' && d[i] != 'L') continue;
    double x = 0, y = 0;
    if (std::sscanf(d.c_str() + i + 1, "%lf %lf", &x, &y) == 2) {
      vertices.emplace_back(x, y);
    }
  }
  return vertices;
}

TEST(TernaryPlot, TheAFMCurveRunsThroughRickwoodsThirdPoint) {
  const TempFolder folder;
  WriteFile(folder.path() + "/rocks.txt", kRocks);
  ASSERT_EQ(RunProgram(kProgram, folder.path(),
                       {"plot", "-q", "--diagram", "afm", "--density", "off",
                        "-o", "afm.svg", "rocks.txt"})
                .status,
            0);
  const auto vertices = BoundaryVertices(ReadFile(folder.path() + "/afm.svg"));
  const diagram::TernaryFrame frame =
      diagram::TernaryDiagram(diagram::kAFMScheme).Frame();
  const auto drawn = [&](STernaryPoint p) {
    return std::any_of(vertices.begin(), vertices.end(), [&](const auto& v) {
      // The drawing writes hundredths of a px.
      return std::abs(v.first - frame.X(p)) < 0.006 &&
             std::abs(v.second - frame.Y(p)) < 0.006;
    });
  };
  EXPECT_TRUE(drawn(afm::At(29.6, 52.6, 17.8)));
  EXPECT_FALSE(drawn(afm::At(29.6, 53.6, 16.8)));
}

TEST(TernaryFields, EveryLabelSitsInsideItsField) {
  for (const diagram::TernaryScheme* scheme :
       {&diagram::kJensenScheme, &diagram::kAFMScheme}) {
    for (const STernaryField& field : scheme->fields) {
      const STernaryPoint at = diagram::LabelPoint(field.outline);
      EXPECT_EQ(FieldHolding(scheme->fields, at), &field) << field.name;
    }
  }
}

}  // namespace
