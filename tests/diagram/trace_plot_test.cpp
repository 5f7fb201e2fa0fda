// The diagrams of the trace elements as a user draws them with `peloran
// plot`: the immobile-element fields with each analysis where its ratios
// put it, the REE pattern broken at Pm, the envelopes of a crowded batch,
// the normaliser cited, PNG and PDF, every picture rendered by a real
// renderer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/pattern_diagram.h"
#include "engine/diagram/ratio_diagram.h"
#include "tests/diagram/rendering.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;

// A basalt with every REE but Pm, and Nb, Y, Zr for the names.
constexpr char kHeader[] =
    "SAMPLE,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%),"
    "NA2O(WT%),K2O(WT%),P2O5(WT%),NB(PPM),Y(PPM),ZR(PPM),LA(PPM),CE(PPM),"
    "PR(PPM),ND(PPM),SM(PPM),EU(PPM),GD(PPM),TB(PPM),DY(PPM),HO(PPM),"
    "ER(PPM),TM(PPM),YB(PPM),LU(PPM)\n";
constexpr char kBasaltValues[] =
    ",49,1.5,15,10,8,10,2.5,0.5,0.2,5,25,100,2.37,6.12,0.95,4.67,1.53,0.58,"
    "2.055,0.374,2.54,0.566,1.655,0.255,1.7,0.254\n";

bool IsWhite(const Rgba& c) { return c.r > 250 && c.g > 250 && c.b > 250; }

class TracePlotTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "peloran_traces_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(kProgram, folder_, args);
  }

  // A file of count basalts, all ten times CI chondrite in the REE.
  fs::path Basalts(int count) {
    std::string text = kHeader;
    for (int i = 0; i < count; ++i) {
      text += "b" + std::to_string(i) + kBasaltValues;
    }
    const fs::path path = folder_ / "basalts.csv";
    WriteFile(path, text);
    return path;
  }

  fs::path folder_;
};

// Every analysis of the GEOROC export with Nb, Y, Zr and Ti is drawn where
// its ratios put it, over the fields labelled with their names.
TEST_F(TracePlotTest, ImmobileElementDiagramsOfTheGeorocExport) {
  const std::string georoc =
      (fs::path(kSourceDir) / "examples" / "georoc-zimbabwe.csv").string();
  struct Case {
    const char* word;
    const diagram::RatioScheme& scheme;
    const char* someField;
  };
  const Case cases[] = {
      {"pearce1996", diagram::kPearce1996Scheme, "Andesite/basaltic"},
      {"winchester-floyd", diagram::kWinchesterFloydScheme,
       "Rhyodacite/dacite"},
  };
  for (const Case& c : cases) {
    const fs::path svg = folder_ / (std::string(c.word) + ".svg");
    const ProgramRun run =
        Run({"plot", "-q", "--diagram", c.word, "-o", svg.string(), georoc});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadFile(svg);
    EXPECT_TRUE(IsWellFormedXml(svg));
    EXPECT_NE(text.find(c.someField), std::string::npos) << c.word;
    for (const char* decade : {">0.01<", ">0.1<", ">1<", ">10<"}) {
      EXPECT_NE(text.find(decade), std::string::npos) << c.word << decade;
    }
    // The markers, one per analysis drawn, by its amended name.
    std::size_t markers = 0;
    for (std::size_t at = text.find("<title>"); at != std::string::npos;
         at = text.find("<title>", at + 1)) {
      markers += text.compare(at + 7, 4, "s_B-") == 0 ||
                 text.find(" = ", at) < text.find("</title>", at);
    }
    EXPECT_GE(markers, 119u) << c.word;
    EXPECT_TRUE(RenderSvg(svg).width > 0) << c.word;
  }
}

// A lone analysis sits where its ratios put it on the rendered picture.
TEST_F(TracePlotTest, PointWhereItsRatiosPutIt) {
  const fs::path svg = folder_ / "one.svg";
  ASSERT_EQ(Run({"plot", "-q", "--diagram", "pearce1996", "-o", svg.string(),
                 Basalts(1).string()})
                .status,
            0);
  const Image image = RenderSvg(svg);
  ASSERT_GT(image.width, 0);
  const diagram::RatioDiagram empty(diagram::kPearce1996Scheme);
  const diagram::LogFrame frame = empty.Frame();
  // Nb/Y 0.2; Zr/Ti 100 ppm over 1.5 % TiO2 as Ti.
  const double Ti = 1.5e4 * 47.9 / (47.9 + 2 * 15.9994);
  const int x = static_cast<int>(std::lround(frame.X(0.2)));
  const int y = static_cast<int>(std::lround(frame.Y(100 / Ti)));
  EXPECT_FALSE(IsWhite(image.At(x, y)));
  // Beside it, 20 px off, the ground of the basalt field.
  EXPECT_TRUE(IsWhite(image.At(x + 20, y + 20)));
}

// One line per analysis, broken at Pm; the legend cites the normaliser.
TEST_F(TracePlotTest, REEPatternBrokenAtPm) {
  const fs::path svg = folder_ / "ree.svg";
  ASSERT_EQ(Run({"plot", "-q", "--diagram", "ree", "-o", svg.string(),
                 Basalts(1).string()})
                .status,
            0);
  const std::string text = ReadFile(svg);
  const std::size_t points = text.find("<g id=\"points\"");
  ASSERT_NE(points, std::string::npos);
  const std::size_t d = text.find(" d=\"", points);
  const std::string path = text.substr(d, text.find('"', d + 4) - d);
  // La to Nd, then Sm to Lu: two runs.
  EXPECT_EQ(std::count(path.begin(), path.end(), 'M'), 2) << path;
  EXPECT_NE(text.find("Sample / CI chondrite, Sun and McDonough (1989)"),
            std::string::npos);
  EXPECT_NE(text.find(">Normalised to CI chondrite"), std::string::npos);
  EXPECT_NE(text.find(">Pm<"), std::string::npos);
  // Ten times chondrite at every element: the line at the decade 10.
  const Image image = RenderSvg(svg);
  ASSERT_GT(image.width, 0);
  const diagram::PatternDiagram empty(diagram::kREEScheme,
                                      peloran_traces::DefaultNormaliser());
  const diagram::LogFrame frame = empty.Frame();
  const int y = static_cast<int>(std::lround(frame.Y(10)));
  const int la = static_cast<int>(std::lround(empty.ElementX(frame, 0)));
  const int pm = static_cast<int>(std::lround(empty.ElementX(frame, 4)));
  EXPECT_FALSE(IsWhite(image.At(la + 3, y)));
  EXPECT_TRUE(IsWhite(image.At(pm, y)));
}

// Past the crowding threshold each group is one envelope; the spider
// diagram normalised to the primitive mantle says so; PNG and PDF.
TEST_F(TracePlotTest, EnvelopesPngAndPdf) {
  const fs::path many = Basalts(static_cast<int>(diagram::kEnvelopeFrom));
  const fs::path svg = folder_ / "spider.svg";
  ASSERT_EQ(Run({"plot", "-q", "--diagram", "spider", "--normalise",
                 "primitive-mantle-sun-mcdonough-1989", "-o", svg.string(),
                 many.string()})
                .status,
            0);
  const std::string text = ReadFile(svg);
  EXPECT_NE(text.find("<g id=\"envelopes\""), std::string::npos);
  EXPECT_EQ(text.find("<g id=\"points\""), std::string::npos);
  EXPECT_NE(text.find("Sample / Primitive mantle, Sun and McDonough (1989)"),
            std::string::npos);
  for (const char* picture : {"spider.png", "spider.pdf"}) {
    ASSERT_EQ(Run({"plot", "-q", "--diagram", "spider", "-o",
                   (folder_ / picture).string(), many.string()})
                  .status,
              0)
        << picture;
  }
  EXPECT_GT(ReadPng(folder_ / "spider.png").width, 0);
  EXPECT_GT(RenderPdf(folder_ / "spider.pdf", 72).width, 0);
  // An unknown normaliser is a usage error, and writes nothing.
  const ProgramRun bad = Run({"plot", "--diagram", "ree", "--normalise", "x",
                              "-o", "x.svg", many.string()});
  EXPECT_NE(bad.status, 0);
  EXPECT_FALSE(fs::exists(folder_ / "x.svg"));
}

}  // namespace
