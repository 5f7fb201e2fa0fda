// Diagrams drawn by the library, checked by a real SVG renderer
// (rsvg-convert) and a real XML parser (xmllint): the points come out in
// their colours where the frame puts them, each field symbol inside its
// field, and every file is well-formed whatever the specimen names hold.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/tas_fields.h"
#include "tests/diagram/rendering.h"

namespace {

namespace fs = std::filesystem;
using diagram::DensityMode;
using diagram::DiagramOptions;
using diagram::TASDiagram;

// Each test draws in its own folder, removed however the test ends.
class RenderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tas_render_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes the diagram to name.svg, checks that it is well-formed XML and
  // returns its text.
  std::string Write(const TASDiagram& diagram, const std::string& name) {
    std::ostringstream svg;
    diagram.WriteSVG(svg);
    WriteText(name + ".svg", svg.str());
    EXPECT_TRUE(WellFormed(name + ".svg")) << name;
    return svg.str();
  }

  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  bool WellFormed(const std::string& name) {
    return IsWellFormedXml(folder_ / name);
  }

  // Renders name.svg and decodes the picture.
  Image Render(const std::string& name) {
    return RenderSvg(folder_ / (name + ".svg"));
  }

  fs::path folder_;
};

struct Sample {
  double SiO2, TAlk;
  const char* root;
  const char* field;
  int file;
};

// Analyses of three files, one named outside the TAS fields, two outside
// the standard axes, far enough apart that no marker covers another and
// clear of the field labels drawn over them.
const Sample kSamples[] = {
    {51.0, 1.2, "Basalt", "B", 0},
    {54.2, 3.1, "Basaltic Andesite", "O1", 1},
    {60.1, 4.4, "Andesite", "O2", 2},
    {66.0, 3.0, "Dacite", "O3", 0},
    {74.0, 9.0, "Rhyolite", "R", 1},
    {62.0, 11.0, "Trachyte", "T", 2},
    {41.5, 0.8, "PicroBasalt", "Pc", 0},
    {46.0, 0.9, "Picrite", "", 1},
    {38.0, 9.0, "Foidite", "F", 2},
    {30.0, 18.5, "Foidite", "F", 0},
    {83.0, 0.5, "Rhyolite", "R", 1},
};

TEST_F(RenderTest, EachPointHasItsRootNamesColourWhereTheFrameDrawsIt) {
  for (const DiagramOptions& options :
       {DiagramOptions{},
        DiagramOptions{"Lavas \xE9 & <tests>", diagram::FieldLabels::kNames,
                       DensityMode::kAuto, 1300, 700}}) {
    TASDiagram diagram(options);
    for (const char* file : {"a.txt", "b.txt", "c.txt"}) diagram.AddFile(file);
    for (const Sample& s : kSamples) {
      diagram.Add({s.SiO2, s.TAlk, s.root, s.field, s.root, s.file});
    }
    const std::string name = "points" + std::to_string(options.width);
    Write(diagram, name);
    const Image image = Render(name);
    ASSERT_EQ(image.width, options.width);
    ASSERT_EQ(image.height, options.height);

    const diagram::DiagramFrame frame = diagram.Frame();
    EXPECT_LE(frame.box.minSiO2, 30);
    EXPECT_GE(frame.box.maxSiO2, 83);
    EXPECT_GE(frame.box.maxTAlk, 18.5);
    for (const Sample& s : kSamples) {
      // A pixel within 2 px of the centre: the markers let lines show
      // through, and some shapes are narrow at their centre.
      EXPECT_TRUE(ColourNear(image, frame.X(s.SiO2), frame.Y(s.TAlk),
                             ParseColour(diagram.ColourOf(s.root)),
                             diagram::kPointOpacity))
          << s.root << " at " << s.SiO2 << ", " << s.TAlk;
    }
  }
}

// Cuts one element out of the labels layer of svg into a document of its
// own, with the same size and the layer's attributes.
std::vector<std::string> LabelDocuments(const std::string& svg) {
  const std::size_t header = svg.find("<title>");
  const std::size_t layer = svg.find("<g id=\"labels\"");
  const std::size_t layerEnd = svg.find(">\n", layer) + 2;
  const std::size_t end = svg.find("</g>", layerEnd);
  std::vector<std::string> documents;
  for (std::size_t at = svg.find("<text", layerEnd); at < end;
       at = svg.find("<text", at + 1)) {
    const std::size_t close = svg.find("</text>", at) + 7;
    documents.push_back(svg.substr(0, header) +
                        svg.substr(layer, layerEnd - layer) +
                        svg.substr(at, close - at) + "</g></svg>\n");
  }
  return documents;
}

// The inked pixels of a picture (alpha from one half), as points of the
// diagram at the pixels' centres.
std::vector<STASPoint> Ink(const Image& image,
                           const diagram::DiagramFrame& frame) {
  const diagram::TASBox& box = frame.box;
  std::vector<STASPoint> ink;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y).a < 128) continue;
      ink.push_back(
          {box.minSiO2 + (x + 0.5 - frame.left) / (frame.right - frame.left) *
                             (box.maxSiO2 - box.minSiO2),
           box.minTAlk + (frame.bottom - y - 0.5) / (frame.bottom - frame.top) *
                             (box.maxTAlk - box.minTAlk)});
    }
  }
  return ink;
}

// Each label of the diagram rendered on its own, with its field's symbol.
struct RenderedLabel {
  std::string symbol;
  std::vector<STASPoint> ink;
};

class LabelTest : public RenderTest {
 protected:
  std::vector<RenderedLabel> RenderLabels(const TASDiagram& diagram) {
    const std::string svg = Write(diagram, "fields");
    const diagram::DiagramFrame frame = diagram.Frame();
    const diagram::TASGeometry geometry = diagram::DeriveTASGeometry(frame.box);
    const std::vector<std::string> labels = LabelDocuments(svg);
    EXPECT_EQ(labels.size(), geometry.fields.size());
    std::vector<RenderedLabel> rendered;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const std::string& symbol = geometry.fields[i].symbol;
      const std::string name = "label_" + symbol;
      WriteText(name + ".svg", labels[i]);
      EXPECT_TRUE(WellFormed(name + ".svg"));
      rendered.push_back({symbol, Ink(Render(name), frame)});
    }
    return rendered;
  }
};

// Every inked pixel of a field symbol lies in its field, on the standard
// axes and on widened ones.
TEST_F(LabelTest, EachFieldSymbolRendersInsideItsField) {
  TASDiagram standard;
  TASDiagram widened;
  widened.Add({28, 21, "Foidite", "F", "far", 0});
  widened.Add({88, 1, "Rhyolite", "R", "far", 0});
  for (const TASDiagram* diagram : {&standard, &widened}) {
    for (const RenderedLabel& label : RenderLabels(*diagram)) {
      EXPECT_GT(label.ink.size(), 8u) << label.symbol;  // a symbol at 13 px
      for (const STASPoint& p : label.ink) {
        ASSERT_EQ(diagram::NamedFieldSymbol(p.x, p.y), label.symbol)
            << "ink of " << label.symbol << " at " << p.x << ", " << p.y;
      }
    }
  }
}

// Under a dense cloud of basalts, the symbol B keeps its own colour: the
// points come first in the document, the boundaries and labels over them.
TEST_F(LabelTest, LabelsAndBoundariesAreDrawnOverADenseCloud) {
  DiagramOptions options;
  options.density = DensityMode::kOff;
  TASDiagram diagram(options);
  for (double SiO2 = 45.05; SiO2 < 52; SiO2 += 0.15) {
    for (double TAlk = 0.05; TAlk < 5; TAlk += 0.1) {
      // Named dacite for its pale blue marker, which would show.
      diagram.Add({SiO2, TAlk, "Dacite", "B", "cloud", 0});
    }
  }
  ASSERT_GT(diagram.size(), 2300u);
  const std::string svg = Write(diagram, "cloud");
  const std::size_t points = svg.find("<g id=\"points\"");
  EXPECT_LT(points, svg.find("<path id=\"boundaries\""));
  EXPECT_LT(points, svg.find("<g id=\"labels\""));

  const diagram::TASGeometry geometry =
      diagram::DeriveTASGeometry(diagram.Frame().box);
  const std::vector<std::string> labels = LabelDocuments(svg);
  ASSERT_EQ(labels.size(), geometry.fields.size());
  std::size_t b = 0;
  while (geometry.fields[b].symbol != "B") ++b;
  WriteText("label_B.svg", labels[b]);
  const Image alone = Render("label_B");
  const Image drawn = Render("cloud");
  // The label's grey (#444) stays dark where the markers' pale blue would
  // show.
  constexpr int kDarkest = 110;
  std::size_t ink = 0;
  std::size_t kept = 0;
  for (int y = 0; y < alone.height; ++y) {
    for (int x = 0; x < alone.width; ++x) {
      if (alone.At(x, y).a < 200) continue;
      ++ink;
      const Rgba pixel = drawn.At(x, y);
      kept += std::max({pixel.r, pixel.g, pixel.b}) <= kDarkest;
    }
  }
  ASSERT_GT(ink, 8u);
  EXPECT_EQ(kept, ink);
}

// The root names that the rules give, volcanic and plutonic, with whether
// they are names of a TAS field.
const struct {
  const char* name;
  bool inTASField;
} kEveryRootName[] = {
    {"PicroBasalt", true},
    {"Basalt", true},
    {"Basaltic Andesite", true},
    {"Andesite", true},
    {"Dacite", true},
    {"Rhyolite", true},
    {"Trachybasalt", true},
    {"Basaltic trachyandesite", true},
    {"Trachyandesite", true},
    {"Trachydacite", true},
    {"Trachyte", true},
    {"Tephrite", true},
    {"Basanite", true},
    {"Phonotephrite", true},
    {"Tephriphonolite", true},
    {"Phonolite", true},
    {"Foidite", true},
    {"Melilite nephelinite or melilite leucitite", true},
    {"Potassic melilitite or potassic olivine melilitite", true},
    {"Boninite", false},
    {"Picrite", false},
    {"Komatiite", false},
    {"Meimechite", false},
    {"Peridotgabbro", true},
    {"Gabbro", true},
    {"Gabbroic diorite", true},
    {"Diorite", true},
    {"Granodiorite", true},
    {"Granite", true},
    {"Monzogabbro", true},
    {"Monzodiorite", true},
    {"Monzonite", true},
    {"Quartz monzonite", true},
    {"Syenite", true},
    {"Foid gabbro", true},
    {"Foid monzodiorite", true},
    {"Foid monzosyenite", true},
    {"Foid syenite", true},
    {"Foidolite", true},
    {"Peridotite", false}};

// The legend's marker patches of a rendered diagram, by root name: the
// pixels of a square around each entry's marker.
std::map<std::string, std::vector<Rgba>> LegendMarkers(const std::string& svg,
                                                       const Image& image) {
  constexpr int kHalf = 7;  // px, a marker's radius and more
  std::map<std::string, std::vector<Rgba>> patches;
  const std::size_t legend = svg.find("<g id=\"legend\"");
  const std::size_t files = svg.find(">Files</text>", legend);
  for (std::size_t at = svg.find("<path fill=", legend); at < files;
       at = svg.find("<path fill=", at + 1)) {
    // The entry's text follows its marker: x 16 px right of the legend's
    // edge, the baseline 0.35 of the font below the marker's centre.
    const std::size_t text = svg.find("<text x=\"", at);
    const double x = std::stod(svg.substr(text + 9)) - 16 + 5;
    const std::size_t yAt = svg.find("y=\"", text) + 3;
    const double y = std::stod(svg.substr(yAt)) - 0.35 * 11;
    const std::size_t open = svg.find('>', text) + 1;
    const std::string entry = svg.substr(open, svg.find(" (", open) - open);
    std::vector<Rgba>& patch = patches[entry];
    for (int dy = -kHalf; dy <= kHalf; ++dy) {
      for (int dx = -kHalf; dx <= kHalf; ++dx) {
        patch.push_back(image.At(static_cast<int>(std::lround(x)) + dx,
                                 static_cast<int>(std::lround(y)) + dy));
      }
    }
  }
  return patches;
}

// True when two patches differ visibly somewhere.
bool Distinct(const std::vector<Rgba>& a, const std::vector<Rgba>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) +
            std::abs(a[i].b - b[i].b) >
        90) {
      return true;
    }
  }
  return false;
}

// Every one of the 40 root names, spread over two files, has a legend
// marker of its own as rsvg renders it; the same names at other counts
// and added in another order keep their colours.
TEST_F(RenderTest, EveryRootNameHasAMarkerOfItsOwn) {
  DiagramOptions large;
  large.width = 1400;
  large.height = 900;
  TASDiagram wide(large);
  wide.AddFile("north.txt");
  wide.AddFile("south.txt");
  for (std::size_t n = 0; n < std::size(kEveryRootName); ++n) {
    const std::string root = kEveryRootName[n].name;
    const bool field = kEveryRootName[n].inTASField;
    for (std::size_t k = 0; k <= n % 3; ++k) {
      wide.Add({40.0 + static_cast<double>(n), 1 + 0.3 * k, root,
                field ? "x" : "", "s", static_cast<int>(n % 2)});
    }
  }
  const std::string svg = Write(wide, "wide");
  const Image image = Render("wide");
  ASSERT_GT(image.width, 0);
  const auto patches = LegendMarkers(svg, image);
  ASSERT_EQ(patches.size(), std::size(kEveryRootName));
  for (auto a = patches.begin(); a != patches.end(); ++a) {
    for (auto b = std::next(a); b != patches.end(); ++b) {
      EXPECT_TRUE(Distinct(a->second, b->second))
          << a->first << " and " << b->first;
    }
  }

  // The same names at other counts, in another order, have the same
  // markers.
  TASDiagram again(large);
  for (std::size_t n = std::size(kEveryRootName); n-- > 0;) {
    const bool field = kEveryRootName[n].inTASField;
    for (std::size_t k = 0; k <= n % 5; ++k) {
      again.Add({40.0 + static_cast<double>(n), 2, kEveryRootName[n].name,
                 field ? "x" : "", "s", 0});
    }
  }
  for (const auto& root : kEveryRootName) {
    EXPECT_EQ(again.ColourOf(root.name), wide.ColourOf(root.name)) << root.name;
  }
}

// The colour bar is ticked at 1, 10, 100, ... and at the count of the
// fullest cell, also where that count is just above a power of ten.
TEST_F(RenderTest, ColourBarTicksArePowersOfTenAndTheMaximum) {
  static const struct {
    int most;
    std::vector<std::string> ticks;
  } cases[] = {{1, {"1"}},
               {7, {"1", "7"}},
               {12, {"1", "10", "12"}},
               {2500, {"1", "10", "100", "1000", "2500"}}};
  for (const auto& c : cases) {
    DiagramOptions options;
    options.density = DensityMode::kOn;
    TASDiagram diagram(options);
    for (int k = 0; k < c.most; ++k) diagram.Add({50, 3, "Basalt", "B", "", 0});
    diagram.Add({60, 3, "Andesite", "O2", "", 0});
    const std::string name = "bar" + std::to_string(c.most);
    const std::string svg = Write(diagram, name);
    EXPECT_GT(Render(name).width, 0);
    // The ticks' labels follow the heading in the colour bar's group.
    const std::size_t from = svg.find(">Analyses per cell<");
    const std::size_t to = svg.find("</g>", from);
    std::vector<std::string> ticks;
    for (std::size_t at = svg.find("<text", from + 1); at < to;
         at = svg.find("<text", at + 1)) {
      const std::size_t open = svg.find('>', at) + 1;
      ticks.push_back(svg.substr(open, svg.find('<', open) - open));
    }
    EXPECT_EQ(ticks, c.ticks) << c.most;
  }
}

// A long legend wraps into columns beside a narrower plot, and past what
// the drawing can hold beside its plot it is shrunk: every entry stays
// A long legend goes into columns beside the plot while the plot keeps half
// the drawing's width, and below it otherwise; it is never scaled, its
// text is at least 7 pt wherever it goes, inside the drawing and clear of
// the frame; what fits nowhere is counted in a note.
TEST_F(RenderTest, ALongLegendWrapsIntoColumnsInsideTheDrawing) {
  static const struct {
    int width;
    int height;
    int values;         // of --group-by
    const char* place;  // where the legend goes
  } drawings[] = {{900, 600, 0, "below"},   {1400, 600, 0, "right"},
                  {900, 400, 0, "below"},   {900, 400, 40, "below"},
                  {1600, 900, 40, "right"}, {480, 320, 0, "below"},
                  {321, 283, 0, "below"}};
  for (const auto& d : drawings) {
    DiagramOptions options;
    options.width = d.width;
    options.height = d.height;
    if (d.values > 0) options.groupTitle = "LOCATION";
    TASDiagram diagram(options);
    for (std::size_t n = 0; n < std::size(kEveryRootName); ++n) {
      const int group = d.values > 0
                            ? diagram.AddGroup("site " + std::to_string(n % 40))
                            : -1;
      diagram.Add({45.0 + static_cast<double>(n) / 2, 3, kEveryRootName[n].name,
                   kEveryRootName[n].inTASField ? "x" : "", "s", 0, group});
    }
    const std::string name = "legend" + std::to_string(d.width) + "_" +
                             std::to_string(d.height) + "_" +
                             std::to_string(d.values);
    const std::string svg = Write(diagram, name);
    ASSERT_GT(Render(name).width, 0);
    const std::size_t legend = svg.find("<g id=\"legend\"");
    const std::size_t legendEnd = svg.find("</g>", legend);
    EXPECT_EQ(svg.substr(legend, legendEnd - legend).find("transform"),
              std::string::npos)
        << name;
    const double fontSize =
        std::stod(svg.substr(svg.find("font-size=\"", legend) + 11));
    EXPECT_GE(fontSize * 72 / 96, 7) << name;
    const diagram::DiagramFrame frame = diagram.Frame();
    const bool beside = std::string(d.place) == "right";
    if (!beside) {
      EXPECT_GE(frame.bottom - frame.top, 0.5 * d.height - 1e-9) << name;
    }
    std::size_t texts = 0;
    for (std::size_t at = svg.find("<text x=\"", legend); at < legendEnd;
         at = svg.find("<text x=\"", at + 1)) {
      ++texts;
      const double x = std::stod(svg.substr(at + 9));
      const double y = std::stod(svg.substr(svg.find("y=\"", at) + 3));
      EXPECT_GE(x, 0) << name;
      EXPECT_LT(x, d.width) << name;
      EXPECT_LT(y, d.height) << name;
      if (beside) {
        EXPECT_GT(x, frame.right) << name;
      } else {
        EXPECT_GT(y, frame.bottom + diagram::kMarginBottom - 1e-9) << name;
      }
    }
    EXPECT_GT(texts, 5u) << name;
    EXPECT_GE(frame.right - frame.left, 0.5 * d.width) << name;
  }
}

// A root name, longer than the smaller fields are wide, is centred in its
// field.
TEST_F(LabelTest, EachRootNameIsCentredInItsField) {
  DiagramOptions options;
  options.labels = diagram::FieldLabels::kNames;
  for (const RenderedLabel& label : RenderLabels(TASDiagram(options))) {
    ASSERT_GT(label.ink.size(), 20u) << label.symbol;
    STASPoint middle = {0, 0};
    for (const STASPoint& p : label.ink) {
      middle.x += p.x / static_cast<double>(label.ink.size());
      middle.y += p.y / static_cast<double>(label.ink.size());
    }
    EXPECT_EQ(diagram::NamedFieldSymbol(middle.x, middle.y), label.symbol)
        << middle.x << ", " << middle.y;
  }
}

TEST_F(RenderTest, NamesWithMarkupAndLatin1BytesMakeWellFormedFiles) {
  DiagramOptions options;
  options.title = "Kilauea & <Mauna Loa> \xE9t\xE9 1959";
  TASDiagram diagram(options);
  diagram.AddFile("lavas <1>.txt");
  diagram.AddFile("R\xE9union & co.txt");
  diagram.Add(
      {49.6, 2.7, "Basalt", "B", "BHVO-2 <Kilauea> & co = Basalt (B)", 0});
  constexpr char kControlName[] = "Piton \xE9\x01\0 = Basal\xC9";
  diagram.Add({54, 4.9, "Basaltic Andesite", "O1",
               std::string_view(kControlName, sizeof kControlName - 1), 1});
  const std::string svg = Write(diagram, "names");
  EXPECT_NE(svg.find("BHVO-2 &lt;Kilauea&gt; &amp; co = Basalt (B)"),
            std::string::npos);
  EXPECT_NE(svg.find("Piton \xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD = Basal\xC3\x89"),
            std::string::npos);
  EXPECT_NE(svg.find("R\xC3\xA9union &amp; co.txt (1)"), std::string::npos);
  const Image image = Render("names");
  EXPECT_EQ(image.width, options.width);
}

// Values past the standard axes widen them to the next tick; values that
// are not numbers, or too large for any useful axes, are counted apart.
TEST_F(RenderTest, OutlyingValuesWidenTheAxesOrAreCountedApart) {
  TASDiagram diagram;
  diagram.Add({150.3, -2.5, "Rhyolite", "R", "not recalculated", 0});
  diagram.Add({std::nan(""), 3, "Basalt", "B", "no silica", 0});
  diagram.Add({50, 2e7, "Foidite", "F", "far too alkaline", 0});
  const diagram::TASBox box = diagram.Frame().box;
  EXPECT_EQ(box.minSiO2, 35);
  EXPECT_EQ(box.maxSiO2, 160);
  EXPECT_EQ(box.minTAlk, -4);
  EXPECT_EQ(box.maxTAlk, 16);
  const std::string svg = Write(diagram, "outlying");
  EXPECT_NE(svg.find("2 not drawn"), std::string::npos);
  EXPECT_EQ(svg.find("no silica"), std::string::npos);
  EXPECT_NE(svg.find("not recalculated"), std::string::npos);
  EXPECT_GT(Render("outlying").width, 0);
}

TEST_F(RenderTest, DensityPlotFromTheThresholdOnAndSmallForAnyBatch) {
  // Below the threshold every analysis is drawn; from it on, cells.  The
  // threshold is where the markers would cover 0.3 of the plot: 0.3 times
  // the plot area beside the legend over a marker's 63.6 px².
  static const struct {
    int width;
    int height;
    std::size_t from;
  } drawings[] = {
      {900, 600, 1471},   // 586 by 532 px
      {1800, 1200, 7933}  // 1486 by 1132 px
  };
  for (const auto& d : drawings) {
    DiagramOptions options;
    options.width = d.width;
    options.height = d.height;
    EXPECT_EQ(diagram::CrowdedFrom(options), d.from);
    TASDiagram diagram(options);
    for (std::size_t i = 0; i + 1 < d.from; ++i) {
      diagram.Add(
          {50 + (i % 100) * 0.1, 3 + (i % 37) * 0.1, "Basalt", "B", "s", 0});
    }
    EXPECT_FALSE(diagram.DrawsDensity());
    diagram.Add({50, 3, "Basalt", "B", "s", 0});
    EXPECT_TRUE(diagram.DrawsDensity());
    const std::string svg = Write(diagram, "auto");
    EXPECT_EQ(svg.find("<circle"), std::string::npos);
    EXPECT_NE(svg.find("id=\"density\""), std::string::npos);
  }

  // The largest density plot: every cell counted, one and two analyses in
  // turn, so that no two cells side by side are one rectangle.
  DiagramOptions options;
  options.density = DensityMode::kOn;
  TASDiagram worst(options);
  const diagram::DiagramFrame frame = worst.Frame();
  const diagram::TASBox& box = frame.box;
  for (int row = 0; row < diagram::kDensityRows; ++row) {
    for (int column = 0; column < diagram::kDensityColumns; ++column) {
      const double SiO2 = box.minSiO2 + (column + 0.5) *
                                            (box.maxSiO2 - box.minSiO2) /
                                            diagram::kDensityColumns;
      const double TAlk = box.minTAlk + (row + 0.5) *
                                            (box.maxTAlk - box.minTAlk) /
                                            diagram::kDensityRows;
      const int count = (row + column) % 2 + 1;
      for (int k = 0; k < count; ++k) {
        worst.Add({SiO2, TAlk, "Basalt", "B", "s", 0});
      }
    }
  }
  const std::string big = Write(worst, "worst");
  EXPECT_LT(big.size(), 1000000u);
  // A cell of one analysis is the first colour of the scale, of two the
  // last; the cell under the frame's corner holds one.
  const Image image = Render("worst");
  const double cellWidth =
      (frame.right - frame.left) / diagram::kDensityColumns;
  const double cellHeight = (frame.bottom - frame.top) / diagram::kDensityRows;
  for (int column : {3, 100}) {
    const int row = 5;  // from the bottom
    const Rgba drawn =
        image.At(static_cast<int>(frame.left + (column + 0.5) * cellWidth),
                 static_cast<int>(frame.bottom - (row + 0.5) * cellHeight));
    const Rgba expected =
        ParseColour((row + column) % 2 == 0 ? "#440154" : "#FDE725");
    EXPECT_TRUE(Near(drawn, expected))
        << column << ": " << drawn.r << " " << drawn.g << " " << drawn.b;
  }
}

}  // namespace
