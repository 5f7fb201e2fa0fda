// Figures for print through the real program: the markers and colours of
// the GEOROC export's legend, a --group-by of more values than the palette
// has colours, an 85 mm drawing whose smallest text is read from its SVG
// and from its PDF, the legend's places on every diagram, and the names as a
// figure prints them while the tables keep theirs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "tests/diagram/rendering.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// 1/72 in of a drawing at 96 px to the inch.
constexpr double kPtPerPx = 72.0 / 96.0;

// One marker of a legend: its entry's text, fill and shape (the path's
// commands and its corners from the centre, to the px).
struct LegendMarker {
  std::string text;
  std::string fill;
  std::string shape;
};

// The markers of the legend's entries under heading, up to the next
// heading.
std::vector<LegendMarker> LegendMarkers(const std::string& svg,
                                        const std::string& heading) {
  std::vector<LegendMarker> markers;
  const std::size_t legend = svg.find("<g id=\"legend\"");
  const std::size_t from = svg.find(">" + heading + "</text>", legend);
  const std::size_t to =
      std::min(svg.find("font-weight=\"bold\"", from), svg.find("</g>", from));
  for (std::size_t at = svg.find("<path fill=\"", from); at < to;
       at = svg.find("<path fill=\"", at + 1)) {
    LegendMarker marker;
    marker.fill = svg.substr(at + 12, svg.find('"', at + 12) - at - 12);
    const std::size_t d = svg.find(" d=\"", at) + 4;
    const std::string path = svg.substr(d, svg.find('"', d) - d);
    // The text's baseline sits 0.35 of the font below the marker's centre,
    // 5 px right of the marker's left edge.
    const std::size_t text = svg.find("<text", at);
    const double x = std::stod(svg.substr(svg.find("x=\"", text) + 3)) - 16 + 5;
    const double fontSize =
        std::stod(svg.substr(svg.find("font-size=\"", legend) + 11));
    const double y =
        std::stod(svg.substr(svg.find("y=\"", text) + 3)) - 0.35 * fontSize;
    std::istringstream in(path);
    for (char c; in.get(c);) {
      if (std::isalpha(static_cast<unsigned char>(c))) {
        marker.shape += c;
        double px = 0;
        double py = 0;
        if (c != 'Z' && c != 'a' && (in >> px >> py)) {
          if (c == 'H' || c == 'V') in.seekg(-1, std::ios::cur);
          marker.shape += std::to_string(std::lround(px - x)) + ',' +
                          std::to_string(std::lround(py - y)) + ' ';
        }
      }
    }
    const std::size_t open = svg.find('>', text) + 1;
    marker.text = svg.substr(open, svg.find('<', open) - open);
    markers.push_back(marker);
  }
  return markers;
}

// Every font-size of svg, px.
std::vector<double> FontSizes(const std::string& svg) {
  std::vector<double> sizes;
  for (std::size_t at = svg.find("font-size=\""); at != std::string::npos;
       at = svg.find("font-size=\"", at + 1)) {
    sizes.push_back(std::stod(svg.substr(at + 11)));
  }
  return sizes;
}

// A number of an attribute of the first element that `tag` opens, after
// from.
double Attribute(const std::string& svg, const std::string& tag,
                 const std::string& name, std::size_t from = 0) {
  const std::size_t at = svg.find(tag, from);
  return std::stod(
      svg.substr(svg.find(" " + name + "=\"", at) + name.size() + 3));
}

// A colour "#rrggbb" in CIE L*a*b* (D65), as seen in normal vision or
// through the simulation of full protanopia, deuteranopia or tritanopia
// of Machado et al. (2009), applied to linear sRGB.
std::array<double, 3> Lab(const std::string& hex, int vision) {
  static const double kMachado[4][3][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                           {{0.152286, 1.052583, -0.204868},
                                            {0.114503, 0.786281, 0.099216},
                                            {-0.003882, -0.048116, 1.051998}},
                                           {{0.367322, 0.860646, -0.227968},
                                            {0.280085, 0.672501, 0.047413},
                                            {-0.011820, 0.042940, 0.968881}},
                                           {{1.255528, -0.076749, -0.178779},
                                            {-0.078411, 0.930809, 0.147602},
                                            {0.004733, 0.691367, 0.303900}}};
  double linear[3];
  for (int i = 0; i < 3; ++i) {
    const double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  double seen[3];
  for (int i = 0; i < 3; ++i) {
    const double* row = kMachado[vision][i];
    seen[i] = std::clamp(
        row[0] * linear[0] + row[1] * linear[1] + row[2] * linear[2], 0.0, 1.0);
  }
  const double X = 0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2];
  const double Y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
  const double Z = 0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2];
  const auto f = [](double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
  };
  return {116 * f(Y) - 16, 500 * (f(X / 0.9505) - f(Y)),
          200 * (f(Y) - f(Z / 1.089))};
}

// The palette: at least 20 colours, every pair apart (Delta E above 6.6)
// in normal vision and in each kind of full colour blindness, the first 14
// apart in grey (L*); at least 16 marker shapes.
TEST(Palette, ColoursStayApartForColourBlindReadersAndInGrey) {
  const std::size_t n = std::size(diagram::kPalette);
  ASSERT_GE(n, 20u);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      for (int vision = 0; vision < 4; ++vision) {
        const auto la = Lab(diagram::kPalette[a], vision);
        const auto lb = Lab(diagram::kPalette[b], vision);
        EXPECT_GT(std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]), 6.6)
            << diagram::kPalette[a] << " " << diagram::kPalette[b] << " vision "
            << vision;
      }
      if (b < 14) {
        EXPECT_GE(std::fabs(Lab(diagram::kPalette[a], 0)[0] -
                            Lab(diagram::kPalette[b], 0)[0]),
                  3.5)
            << diagram::kPalette[a] << " " << diagram::kPalette[b];
      }
    }
  }
  const std::set<diagram::Shape> shapes(std::begin(diagram::kMarkerShapes),
                                        std::end(diagram::kMarkerShapes));
  EXPECT_GE(shapes.size(), 16u);
}

class PrintFigureTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "peloran_print_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(kProgram, folder_, args);
  }
  std::string Plot(std::vector<std::string> args, const std::string& name) {
    args.insert(args.begin(), "plot");
    args.insert(args.begin() + 1, {"-q", "-o", name});
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(IsWellFormedXml(folder_ / name)) << name;
    return ReadFile(folder_ / name);
  }

  const std::string georoc_ =
      (fs::path(kSourceDir) / "examples" / "georoc-zimbabwe.csv").string();
  fs::path folder_;
};

// The GEOROC export's 14 root names: each with a marker and a colour no
// other has, in the spelling of print, the same drawn alone or with
// another file; the tables keep the program's own texts.
TEST_F(PrintFigureTest, TheGeorocLegendGivesEveryNameItsOwnMarkerAndColour) {
  const std::string svg = Plot({"--density", "off", georoc_}, "georoc.svg");
  const std::vector<LegendMarker> markers = LegendMarkers(svg, "Root names");
  ASSERT_EQ(markers.size(), 14u);
  std::set<std::string> fills;
  std::set<std::string> shapes;
  std::map<std::string, std::string> fillOf;
  for (const LegendMarker& m : markers) {
    fills.insert(m.fill);
    shapes.insert(m.shape);
    fillOf[m.text.substr(0, m.text.find(" ("))] = m.fill;
    EXPECT_EQ(m.text.find("; "), std::string::npos) << m.text;
  }
  EXPECT_EQ(fills.size(), 14u);
  EXPECT_EQ(shapes.size(), 14u);
  for (const char* printed :
       {">Komatiite (127), no TAS field<", ">Basaltic andesite (66)<",
        ">Trachyandesite (1)<", ">Basaltic trachyandesite (1)<"}) {
    EXPECT_NE(svg.find(printed), std::string::npos) << printed;
  }
  // The markers' titles are the amended names of the tables.
  EXPECT_EQ(svg.find(">Basaltic Andesite"), std::string::npos);

  // Drawn with the sample lavas, the names the two files share keep one
  // colour each across both.
  fs::copy_file(fs::path(kSourceDir) / "examples" / "lavas.txt",
                folder_ / "lavas.txt");
  const std::string both =
      Plot({"--density", "off", georoc_, "lavas.txt"}, "both.svg");
  const std::vector<LegendMarker> shared = LegendMarkers(both, "Root names");
  std::set<std::string> sharedFills;
  for (const LegendMarker& m : shared) sharedFills.insert(m.fill);
  EXPECT_EQ(sharedFills.size(), shared.size());

  // The tables and the CSV keep "Basaltic Andesite".
  const ProgramRun csv =
      Run({"name", "-q", "--format", "csv", "-o", "-", georoc_});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",Basaltic Andesite,"), std::string::npos);
}

// 42 values of --group-by: each its own entry and colour up to the
// palette's length, past it the legend says whose colour each shares;
// every root name keeps a shape of its own, grey in the legend.
TEST_F(PrintFigureTest, FortyTwoGroupsSayWhichShareAColour) {
  std::string text =
      "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\tSITE\n";
  // Basalts to rhyolites and a komatiite, each at every site.
  const double rows[][2] = {{48, 3}, {54, 3.5}, {60, 4}, {66, 5}, {74, 6}};
  for (int site = 1; site <= 42; ++site) {
    for (const auto& row : rows) {
      const double rest = 100 - row[0] - row[1] - 2;
      text += "s\t" + std::to_string(row[0]) + "\t1\t" +
              std::to_string(rest * 0.6) + '\t' + std::to_string(rest * 0.15) +
              "\t1\t" + std::to_string(rest * 0.25) + '\t' +
              std::to_string(row[1] / 2) + '\t' + std::to_string(row[1] / 2) +
              "\tsite " + (site < 10 ? "0" : "") + std::to_string(site) + '\n';
    }
  }
  WriteFile(folder_ / "sites.tsv", text);
  const std::string svg = Plot({"--group-by", "SITE", "--density", "off",
                                "--input-format", "delimited", "sites.tsv"},
                               "sites.svg");
  const std::vector<LegendMarker> groups = LegendMarkers(svg, "SITE");
  ASSERT_EQ(groups.size(), 42u);
  const std::size_t colours = std::size(diagram::kPalette);
  ASSERT_GE(colours, 20u);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    SCOPED_TRACE(groups[g].text);
    EXPECT_EQ(groups[g].fill, std::string(diagram::kPalette[g % colours]));
  }
  EXPECT_NE(svg.find(">SITE: from value 23 on, each has"), std::string::npos);
  const std::vector<LegendMarker> roots = LegendMarkers(svg, "Root names");
  ASSERT_EQ(roots.size(), 5u);
  std::set<std::string> shapes;
  for (const LegendMarker& m : roots) {
    EXPECT_EQ(m.fill, "#999");
    shapes.insert(m.shape);
  }
  EXPECT_EQ(shapes.size(), roots.size());
}

// An 85 mm drawing: the SVG says its size in mm over a viewBox in px at 96
// to the inch, every text at least 6 pt and the legend and axis titles at
// least 7; the PDF is 85 mm wide and poppler finds no word smaller.
TEST_F(PrintFigureTest, AnEightyFiveMillimetreFigureKeepsItsTextLegible) {
  const std::string svg =
      Plot({"--width", "85mm", "--height", "80mm", georoc_}, "column.svg");
  EXPECT_NE(svg.find("width=\"85mm\" height=\"80mm\" viewBox=\"0 0 321 302\""),
            std::string::npos);
  // No text is scaled by a transform: the font sizes are the sizes.
  EXPECT_EQ(svg.find("scale("), svg.find("scale(", svg.find("id=\"density\"")));
  const double mmPerPx = 85.0 / 321;
  const double ptPerPx = mmPerPx / 25.4 * 72;
  const std::vector<double> sizes = FontSizes(svg);
  ASSERT_FALSE(sizes.empty());
  EXPECT_GE(*std::min_element(sizes.begin(), sizes.end()) * ptPerPx, 6);
  EXPECT_GE(Attribute(svg, "<g id=\"legend\"", "font-size") * ptPerPx, 7);

  ASSERT_EQ(Run({"plot", "-q", "--width", "85mm", "--height", "80mm", "-o",
                 "column.pdf", georoc_})
                .status,
            0);
  ASSERT_TRUE(RunCommand("cd '" + folder_.string() +
                         "' && pdfinfo column.pdf > info.txt && "
                         "pdftotext -bbox column.pdf words.html"));
  const std::string info = ReadFile(folder_ / "info.txt");
  const std::size_t page = info.find("Page size:");
  ASSERT_NE(page, std::string::npos);
  EXPECT_NEAR(std::stod(info.substr(page + 10)), 85 / 25.4 * 72, 0.5);
  // Each word's box is as tall as its font's ascent and descent, more than
  // the font's size; across the line for the rotated title of the y axis.
  const std::string words = ReadFile(folder_ / "words.html");
  std::size_t count = 0;
  for (std::size_t at = words.find("<word "); at != std::string::npos;
       at = words.find("<word ", at + 1)) {
    ++count;
    const double height = Attribute(words, "<word ", "yMax", at) -
                          Attribute(words, "<word ", "yMin", at);
    const double width = Attribute(words, "<word ", "xMax", at) -
                         Attribute(words, "<word ", "xMin", at);
    EXPECT_GE(std::max(height, width), 6) << words.substr(at, 120);
  }
  EXPECT_GT(count, 40u);
}

// --legend puts the legend beside, below, inside or nowhere; --font-size
// sets its size in pt; a density plot keeps the frame of the same drawing
// without density, its boundaries cased in white.
TEST_F(PrintFigureTest, TheLegendGoesWhereAskedAndDensityKeepsTheFrame) {
  const auto frame = [](const std::string& svg) {
    const std::size_t axes = svg.find("<g id=\"axes\"");
    const std::size_t rect = svg.find("<rect fill=\"none\"", axes);
    return std::array<double, 4>{Attribute(svg, "<rect", "x", rect),
                                 Attribute(svg, "<rect", "y", rect),
                                 Attribute(svg, "<rect", "width", rect),
                                 Attribute(svg, "<rect", "height", rect)};
  };
  const std::string right = Plot({"--density", "off", georoc_}, "right.svg");
  const std::string density = Plot({"--density", "on", georoc_}, "dense.svg");
  EXPECT_EQ(frame(density), frame(right));
  EXPECT_NE(density.find("id=\"boundary-casing\""), std::string::npos);
  EXPECT_EQ(right.find("id=\"boundary-casing\""), std::string::npos);

  const std::string none =
      Plot({"--legend", "none", "--density", "off", georoc_}, "none.svg");
  EXPECT_EQ(none.find("id=\"legend\""), std::string::npos);
  EXPECT_GT(frame(none)[2], frame(right)[2]);
  const std::string below =
      Plot({"--legend", "below", "--density", "off", georoc_}, "below.svg");
  const auto belowFrame = frame(below);
  EXPECT_GT(belowFrame[2], frame(right)[2]);
  EXPECT_GT(Attribute(below, "<text", "y", below.find("id=\"legend\"")),
            belowFrame[1] + belowFrame[3]);
  const std::string inside =
      Plot({"--legend", "inside", "--density", "off", georoc_}, "inside.svg");
  const auto insideFrame = frame(inside);
  const double legendX =
      Attribute(inside, "<text", "x", inside.find("id=\"legend\""));
  EXPECT_LT(legendX, insideFrame[0] + insideFrame[2]);
  EXPECT_GT(legendX, insideFrame[0] + insideFrame[2] / 2);

  const std::string large =
      Plot({"--font-size", "10", "--density", "off", georoc_}, "large.svg");
  EXPECT_NEAR(Attribute(large, "<g id=\"legend\"", "font-size"), 10 / kPtPerPx,
              0.01);
  const ProgramRun small =
      Run({"plot", "--font-size", "5", "-o", "x.svg", georoc_});
  EXPECT_EQ(small.status, 2);
  EXPECT_NE(small.err.find("from 7 to 36 pt"), std::string::npos) << small.err;
  EXPECT_FALSE(fs::exists(folder_ / "x.svg"));
}

// Every diagram besides TAS, Jensen's and the AFM, at a journal's column:
// the legend's text at least 7 pt and the panels' frames at least half the
// drawing's width and height, with the legend below the frames or none.
TEST_F(PrintFigureTest, EveryOtherDiagramKeepsItsLegendLegibleAndItsFrame) {
  // The box of every outline of the panels, px: x, y, right, bottom.
  const auto frames = [](const std::string& svg) {
    std::array<double, 4> box{1e9, 1e9, 0, 0};
    const std::size_t end = svg.find("</g>", svg.find("<g id=\"axes\""));
    for (std::size_t at = svg.find("<rect fill=\"none\" stroke=\"#000\"");
         at < end;
         at = svg.find("<rect fill=\"none\" stroke=\"#000\"", at + 1)) {
      const double x = Attribute(svg, "<rect", "x", at);
      const double y = Attribute(svg, "<rect", "y", at);
      box = {std::min(box[0], x), std::min(box[1], y),
             std::max(box[2], x + Attribute(svg, "<rect", "width", at)),
             std::max(box[3], y + Attribute(svg, "<rect", "height", at))};
    }
    return box;
  };
  const std::vector<std::string> column = {"--width", "85mm", "--height",
                                           "80mm"};
  const double ptPerPx = 85.0 / 321 / 25.4 * 72;
  for (const char* kind : {"qapf", "shand", "frost", "k2o", "pearce1996",
                           "winchester-floyd", "ree", "spider"}) {
    SCOPED_TRACE(kind);
    std::vector<std::string> args = {"--diagram", kind, georoc_};
    args.insert(args.end(), column.begin(), column.end());
    const std::string svg = Plot(args, std::string(kind) + ".svg");
    const std::size_t legend = svg.find("<g id=\"legend\"");
    ASSERT_NE(legend, std::string::npos);
    EXPECT_EQ(svg.find("scale(", legend), std::string::npos);
    const std::vector<double> sizes = FontSizes(svg.substr(legend));
    EXPECT_GE(*std::min_element(sizes.begin(), sizes.end()) * ptPerPx, 7);
    const std::array<double, 4> box = frames(svg);
    EXPECT_GE(box[2] - box[0], 321 / 2.0);
    EXPECT_GE(box[3] - box[1], 302 / 2.0);

    args.insert(args.end(), {"--legend", "below"});
    const std::string below = Plot(args, std::string(kind) + "-below.svg");
    EXPECT_GT(Attribute(below, "<text", "y", below.find("<g id=\"legend\"")),
              frames(below)[3]);
    args.back() = "none";
    const std::string none = Plot(args, std::string(kind) + "-none.svg");
    EXPECT_EQ(none.find("id=\"legend\""), std::string::npos);
    EXPECT_GT(frames(none)[3], box[3]);  // the legend went below
  }
}

// The field names as print spells them, in sentence case.
TEST_F(PrintFigureTest, FieldNamesAreSpeltAsInPrint) {
  const std::string svg = Plot({"--labels", "names", georoc_}, "names.svg");
  for (const char* word :
       {">Picrobasalt<", ">andesite<", ">trachydacite<", ">basanite<"}) {
    EXPECT_NE(svg.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(svg.find("PicroBasalt"), std::string::npos);
  EXPECT_EQ(svg.find("Trachydacite<"), std::string::npos);

  // A melilitite rich in sodium, whose norm holds no kalsilite: the legend
  // gives the name the norm decides, the table the rule's whole text.
  WriteFile(folder_ / "mel.txt",
            "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
            "mel\t36\t3\t9\t12\t14\t20\t3.5\t0.8\n");
  const std::string mel = Plot({"--density", "off", "mel.txt"}, "mel.svg");
  // The entry wraps before its count.
  EXPECT_NE(mel.find(">Melilitite or olivine melilitite</text>",
                     mel.find("<g id=\"legend\"")),
            std::string::npos);
  EXPECT_EQ(mel.find(">Melilitite or olivine melilitite if"),
            std::string::npos);
  const ProgramRun table = Run({"name", "-q", "-t", "H", "-o", "-", "mel.txt"});
  EXPECT_NE(table.out.find("mel = Melilitite or olivine melilitite if no "
                           "kalsilite, otherwise foidite (F)"),
            std::string::npos)
      << table.out;
}

}  // namespace
