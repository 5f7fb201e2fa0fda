// `peloran plot` and `peloran name --plot` as a user runs them: the real
// program in a fresh folder, its diagram checked by xmllint and rendered by
// rsvg-convert, each point where the H table's SiO2 and Na2O + K2O put it,
// in its root name's colour.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/tas_fields.h"
#include "tests/diagram/rendering.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = PELORAN_PROGRAM;
constexpr char kSourceDir[] = PELORAN_SOURCE_DIR;
// Runs a program within a bound of time: a hang detector.
constexpr char kTimeout[] = "/usr/bin/timeout";
// Runs a program within a bound of memory (its address space).
constexpr char kPrlimit[] = "/usr/bin/prlimit";

// Columns of the H table (0-based).
constexpr int kNameColumn = 0;
constexpr int kSiO2Column = 1;
constexpr int kTAlkColumn = 29;

// One analysis as the H table shows it.
struct TabledAnalysis {
  std::string name;  // amended
  std::string root;
  double SiO2;
  double TAlk;
};

std::vector<TabledAnalysis> ReadHTable(const fs::path& table) {
  std::istringstream in(ReadFile(table));
  std::string line;
  std::getline(in, line);  // the header
  std::vector<TabledAnalysis> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, '\t');) {
      cells.push_back(cell);
    }
    TabledAnalysis row;
    row.name = cells[kNameColumn];
    // " = Root (F) [qualifier]": the root runs to the field or qualifier.
    const std::size_t start = row.name.rfind(" = ") + 3;
    std::size_t end = row.name.find(" (", start);
    if (end == std::string::npos) end = row.name.find(" [", start);
    row.root = row.name.substr(start, end - start);
    row.SiO2 = std::stod(cells[kSiO2Column]);
    row.TAlk = std::stod(cells[kTAlkColumn]);
    rows.push_back(row);
  }
  return rows;
}

// The titles of the points layer: the amended names, as XML text.
std::multiset<std::string> PointTitles(const std::string& svg) {
  std::multiset<std::string> titles;
  const std::size_t layer = svg.find("<g id=\"points\"");
  const std::size_t end = svg.find("<g id=\"fields\"");
  for (std::size_t at = svg.find("<title>", layer); at < end;
       at = svg.find("<title>", at + 1)) {
    const std::size_t close = svg.find("</title>", at);
    // A group's title is its root name; a marker's is the amended name.
    if (svg.compare(svg.rfind('<', at - 1), 3, "<g ") == 0) continue;
    titles.insert(svg.substr(at + 7, close - at - 7));
  }
  return titles;
}

class PlotCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "peloran_plot_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::copy_file(fs::path(kSourceDir) / "examples" / "lavas.txt",
                  folder_ / "lavas.txt");
    // Markup, Latin-1 bytes, a control character and a high-magnesium
    // rock among the names.
    WriteFile(folder_ / "odd.txt",
              "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n"
              "Dyke <2> & sill\t45.5\t2.8\t14.1\t12\t6.8\t10.9\t5.6\t2.4\n"
              "R\xE9union \xB1 2\t66.2\t0.6\t15.1\t4.5\t1.2\t3.1\t4.2\t3.4\n"
              "Bell\x07 \"Barberton\"\t46\t0.3\t6\t11\t30\t6\t0.5\t0.1\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the program in the folder with args, input as its standard input.
  ProgramRun Run(const std::vector<std::string>& args,
                 const std::string& input = "") {
    return RunProgram(kProgram, folder_, args, input);
  }

  fs::path folder_;
};

// The analyses of both files are drawn where the H table puts them, in
// their root names' colours, with their amended names as titles; `plot`
// draws the same file as `name --plot`.
TEST_F(PlotCommandTest, PointsSitWhereTheTableSaysInTheirColours) {
  const ProgramRun named =
      Run({"name", "-t", "H", "--plot", "named.svg", "lavas.txt", "odd.txt"});
  ASSERT_EQ(named.status, 0) << named.err;
  const ProgramRun plotted =
      Run({"plot", "-o", "plotted.svg", "lavas.txt", "odd.txt"});
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  const std::string svg = ReadFile(folder_ / "named.svg");
  EXPECT_EQ(svg, ReadFile(folder_ / "plotted.svg"));
  ASSERT_TRUE(IsWellFormedXml(folder_ / "named.svg"));
  for (const char* layer : {"axes", "fields", "labels", "points", "legend"}) {
    EXPECT_NE(svg.find("<g id=\"" + std::string(layer) + "\""),
              std::string::npos)
        << layer;
  }
  for (const char* entry : {"Komatiite (1), no TAS field", "lavas.txt (6)",
                            "odd.txt (3)", "Basalt (2)"}) {
    EXPECT_NE(svg.find(entry), std::string::npos) << entry;
  }

  // The same analyses, from the tables, in a diagram of the library: it
  // gives the frame and the colours.
  diagram::TASDiagram expected;
  std::vector<TabledAnalysis> rows;
  for (const char* table : {"lavas_H.txt", "odd_H.txt"}) {
    const int file = expected.AddFile(table);
    for (const TabledAnalysis& row : ReadHTable(folder_ / table)) {
      const bool highMagnesium = row.name.find(" (") == std::string::npos;
      expected.Add({row.SiO2, row.TAlk, row.root, highMagnesium ? "" : "x",
                    row.name, file});
      rows.push_back(row);
    }
  }
  ASSERT_EQ(rows.size(), 9u);
  std::multiset<std::string> names;
  for (const TabledAnalysis& row : rows) {
    names.insert(diagram::XmlText(row.name));
  }
  EXPECT_EQ(PointTitles(svg), names);

  const Image image = RenderSvg(folder_ / "named.svg");
  ASSERT_GT(image.width, 0);
  const diagram::DiagramFrame frame = expected.Frame();
  for (const TabledAnalysis& row : rows) {
    EXPECT_TRUE(ColourNear(image, frame.X(row.SiO2), frame.Y(row.TAlk),
                           ParseColour(expected.ColourOf(row.root)),
                           diagram::kPointOpacity))
        << row.name;
  }
}

// Every option gives a well-formed file that renders; standard input and
// standard output work as for the tables.
TEST_F(PlotCommandTest, EveryOptionAndStandardStreams) {
  const std::vector<std::vector<std::string>> cases = {
      {"--labels", "names", "--title", "Lavas \xE9t\xE9 <1959> & co"},
      {"--labels", "none", "--width", "1400", "--height", "900"},
      {"--density", "on", "-r", "hydrous", "--co2", "other"},
      {"--density", "off", "-r", "none"},
  };
  for (std::vector<std::string> args : cases) {
    args.insert(args.begin(), "plot");
    for (const char* more :
         {"-o", "options.svg", "--force", "lavas.txt", "odd.txt"}) {
      args.push_back(more);
    }
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.status, 0) << args[1] << ": " << run.err;
    EXPECT_TRUE(IsWellFormedXml(folder_ / "options.svg")) << args[1];
    EXPECT_GT(RenderSvg(folder_ / "options.svg").width, 0) << args[1];
  }
  const ProgramRun piped =
      Run({"plot", "-q", "-o", "-", "-"}, ReadFile(folder_ / "lavas.txt"));
  ASSERT_EQ(piped.status, 0) << piped.err;
  WriteFile(folder_ / "piped.svg", piped.out);
  EXPECT_TRUE(IsWellFormedXml(folder_ / "piped.svg"));
  EXPECT_NE(ReadFile(folder_ / "piped.svg").find("Basalt (2)"),
            std::string::npos);
}

// Faults of the arguments write nothing; a data error stops its file, and
// the diagram holds the analyses before it.
TEST_F(PlotCommandTest, UsageErrorsWriteNothingAndDataErrorsStopTheirFile) {
  WriteFile(folder_ / "kept.svg", "kept");
  static const struct {
    std::vector<std::string> args;
    const char* report;
  } refused[] = {
      {{"plot", "-o", "kept.svg", "lavas.txt"}, "exists: --force replaces it"},
      {{"plot", "-o", "lavas.txt", "odd.txt", "lavas.txt"},
       "an input file is never written"},
      {{"plot", "-o", ".", "lavas.txt"}, "is a folder"},
      {{"plot", "--labels", "colours", "-o", "new.svg", "lavas.txt"},
       "--labels"},
      {{"plot", "--width", "100", "-o", "new.svg", "lavas.txt"}, "240"},
      {{"plot", "--group-by", "", "-o", "new.svg", "lavas.txt"},
       "--group-by: give the label of an input column: an empty label names "
       "none"},
      {{"plot", "none.txt", "lavas.txt"},
       "2 input files make one diagram: give its name with -o"},
      {{"name", "--labels", "names", "lavas.txt"}, "--labels requires --plot"},
      {{"name", "--plot", "lavas_H.txt", "lavas.txt"},
       "would hold a table and the diagram"},
      {{"name", "-o", "-", "--plot", "-", "lavas.txt"},
       "standard output would hold a table and the diagram"},
  };
  for (const auto& c : refused) {
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.report;
    EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(folder_ / "kept.svg"), "kept");
  EXPECT_FALSE(fs::exists(folder_ / "new.svg"));
  EXPECT_FALSE(fs::exists(folder_ / "lavas_H.txt"));

  WriteFile(folder_ / "bad.txt",
            "Name\tSiO2\tNa2O\tK2O\nfirst\t50\t3\t1\nsecond\t5,1\t3\t1\n"
            "third\t60\t3\t1\n");
  const ProgramRun stopped = Run({"plot", "-o", "bad.svg", "bad.txt"});
  EXPECT_EQ(stopped.status, 1) << stopped.err;
  EXPECT_NE(stopped.err.find("bad.txt:3:2"), std::string::npos) << stopped.err;
  EXPECT_EQ(PointTitles(ReadFile(folder_ / "bad.svg")).size(), 1u);
  EXPECT_TRUE(IsWellFormedXml(folder_ / "bad.svg"));

  const ProgramRun missing =
      Run({"plot", "-o", "some.svg", "none.txt", "lavas.txt"});
  // A diagram without the file that could not be read would pass for the
  // diagram of both.
  EXPECT_EQ(missing.status, 2);
  EXPECT_FALSE(fs::exists(folder_ / "some.svg"));
  EXPECT_NE(missing.err.find("peloran plot: nothing written\n"),
            std::string::npos)
      << missing.err;
}

// A PNG has the size that --dpi gives the drawing's px (96 to the inch);
// a PDF, rendered back by poppler at 96 dpi, is the picture that rsvg
// draws of the SVG; `name --plot` writes either by the extension too.
TEST_F(PlotCommandTest, PngAtItsResolutionAndPdfOfTheSamePicture) {
  static const struct {
    std::vector<std::string> size;
    int width;
    int height;
  } sizes[] = {
      {{"--dpi", "96"}, 900, 600},
      {{}, 2813, 1875},  // 300 dpi by default
      {{"--dpi", "150", "--width", "1000", "--height", "500"}, 1563, 781},
  };
  for (const auto& c : sizes) {
    std::vector<std::string> args = {"plot", "-o", "tas.PNG", "--force"};
    args.insert(args.end(), c.size.begin(), c.size.end());
    args.push_back("lavas.txt");
    const ProgramRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Image png = ReadPng(folder_ / "tas.PNG");
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
  }

  ASSERT_EQ(Run({"plot", "-o", "tas.svg", "lavas.txt", "odd.txt"}).status, 0);
  const ProgramRun pdf =
      Run({"name", "--plot", "tas.pdf", "lavas.txt", "odd.txt"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(ReadFile(folder_ / "tas.pdf").substr(0, 5), "%PDF-");
  const Image fromSvg = RenderSvg(folder_ / "tas.svg");
  const Image fromPdf = RenderPdf(folder_ / "tas.pdf", 96);
  ASSERT_EQ(fromPdf.width, 900);
  ASSERT_EQ(fromPdf.height, 600);
  // Two renderers smooth edges and glyphs their own ways: the pictures
  // agree but for a thin seam along edges.
  EXPECT_LT(DifferingShare(fromSvg, fromPdf, 48), 0.02);
  EXPECT_GT(DifferingShare(fromSvg, Image(), 0), 0.99);

  static const struct {
    std::vector<std::string> args;
    const char* report;
  } refused[] = {
      {{"plot", "--dpi", "0", "-o", "new.png", "lavas.txt"}, "from 10 to 2400"},
      {{"plot", "--dpi", "2400", "-o", "new.png", "lavas.txt"},
       "beyond 32767 pixels a side"},
  };
  for (const auto& c : refused) {
    const ProgramRun run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.report;
    EXPECT_NE(run.err.find(c.report), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "new.png"));
}

// --group-by colours the GEOROC export by its ROCK TYPE: the column titles
// the legend, each value counted, every analysis in one group; the points
// of a value take its colour, whatever their root name.
TEST_F(PlotCommandTest, GroupByAColumnOfTheExport) {
  const fs::path georoc =
      fs::path(kSourceDir) / "examples" / "georoc-zimbabwe.csv";
  const ProgramRun run = Run({"plot", "--group-by", "ROCK TYPE", "--density",
                              "off", "-o", "rock.svg", georoc.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadFile(folder_ / "rock.svg");
  ASSERT_TRUE(IsWellFormedXml(folder_ / "rock.svg"));
  const std::size_t legend = svg.find("<g id=\"legend\"");
  EXPECT_NE(svg.find(">ROCK TYPE</text>", legend), std::string::npos);
  EXPECT_NE(svg.find(">Root names</text>", legend), std::string::npos);
  EXPECT_EQ(svg.find(">Files</text>", legend), std::string::npos);
  for (const char* entry : {">MET (10)<", ">PLU (12)<", ">VOL (281)<"}) {
    EXPECT_NE(svg.find(entry, legend), std::string::npos) << entry;
  }
  // One fill per value among the points, whatever the root names.
  std::set<std::string> fills;
  const std::size_t points = svg.find("<g id=\"points\"");
  for (std::size_t at = svg.find("<g fill=\"", points); at < legend;
       at = svg.find("<g fill=\"", at + 1)) {
    fills.insert(svg.substr(at + 9, 7));
  }
  EXPECT_EQ(fills.size(), 3u);

  // The column is found in any letter case, and the legend says it as the
  // user gave it; a column the header lacks, or a file of the program's own
  // format, is a usage error that writes nothing.
  ASSERT_EQ(Run({"plot", "--group-by", "Rock type", "-o", "lower.svg",
                 georoc.string()})
                .status,
            0);
  EXPECT_NE(ReadFile(folder_ / "lower.svg").find(">Rock type</text>"),
            std::string::npos);
  static const struct {
    std::vector<std::string> args;
    const char* report;
  } refused[] = {
      {{"plot", "--group-by", "SUITE", "-o", "none.svg", georoc.string()},
       "no column is labelled \"SUITE\""},
      {{"plot", "--group-by", "ROCK TYPE", "-o", "none.svg", "lavas.txt"},
       "lavas.txt: the program's own format has no column \"ROCK TYPE\""},
  };
  for (const auto& c : refused) {
    const ProgramRun refusedRun = Run(c.args);
    EXPECT_EQ(refusedRun.status, 2) << c.report;
    EXPECT_NE(refusedRun.err.find(c.report), std::string::npos)
        << refusedRun.err;
  }
  EXPECT_FALSE(fs::exists(folder_ / "none.svg"));
}

// The number of each entry of the legend that starts at its heading, up to
// the next heading: "loc7 (1)" and "and 1,940 more (1,950)" alike.
std::size_t CountedInLegend(const std::string& svg,
                            const std::string& heading) {
  const std::size_t legend = svg.find("<g id=\"legend\"");
  std::size_t at = svg.find(">" + heading + "</text>", legend);
  const std::size_t end = svg.find("font-weight=\"bold\"", at + 1);
  std::size_t total = 0;
  // From the first entry's end: the heading's own is passed over.
  for (at = svg.find("</text>", svg.find("</text>", at) + 1); at < end;
       at = svg.find("</text>", at + 1)) {
    const std::size_t open = svg.rfind('(', at);
    std::string digits;
    for (std::size_t i = open + 1; svg[i] != ')'; ++i) {
      if (svg[i] != ',') digits += svg[i];
    }
    total += std::stoul(digits);
  }
  return total;
}

// The width of the plot area: its frame's.
double PlotWidth(const std::string& svg) {
  const std::size_t frame = svg.find("<rect fill=\"none\" stroke=\"#000\"");
  const std::size_t width = svg.find("width=\"", frame) + 7;
  return std::stod(svg.substr(width, svg.find('"', width) - width));
}

// 200,000 values of --group-by (a column of sample numbers, every value
// its own) are drawn within a bound of time that grouping them pair by pair
// would pass many times over; past the legend's room the last values are
// summarised in one line that counts them, every analysis counted once,
// and the plot keeps its share of the drawing.  A batch of 2,000 files
// likewise summarises its files.
TEST_F(PlotCommandTest, ManyGroupsOrFilesAreSummarisedBeyondTheLegendsRoom) {
  constexpr std::size_t kValues = 200'000;
  std::string csv = "NAME,SiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,SAMPLE NO\n";
  for (std::size_t i = 0; i < kValues; ++i) {
    csv += "s,";
    csv += std::to_string(45 + i % 25);
    csv += ",15,9,6,9,3,1.5,no. " + std::to_string(i) + "\n";
  }
  WriteFile(folder_ / "samples.csv", csv);
  // A bound against a hang: the run takes about a second.
  for (const char* density : {"on", "off"}) {
    const ProgramRun run = RunProgram(
        kTimeout, folder_,
        {"60", kProgram, "plot", "-q", "--force", "--density", density,
         "--group-by", "SAMPLE NO", "-o", "samples.svg", "samples.csv"});
    ASSERT_EQ(run.status, 0) << density << run.err;
    const std::string svg = ReadFile(folder_ / "samples.svg");
    EXPECT_TRUE(IsWellFormedXml(folder_ / "samples.svg"));
    EXPECT_NE(svg.find(" more ("), std::string::npos) << density;
    EXPECT_EQ(CountedInLegend(svg, "SAMPLE NO"), kValues) << density;
    EXPECT_GE(PlotWidth(svg),
              0.4 * 900 - diagram::kMarginLeft - diagram::kLegendGap);
  }

  constexpr std::size_t kFiles = 2'000;
  std::vector<std::string> args = {"60", kProgram, "plot",
                                   "-q", "-o",     "files.svg"};
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    WriteFile(folder_ / name, "Name\tSiO2\tNa2O\tK2O\nr\t50\t3\t1\n");
    args.push_back(name);
  }
  const ProgramRun files = RunProgram(kTimeout, folder_, args);
  ASSERT_EQ(files.status, 0) << files.err;
  const std::string svg = ReadFile(folder_ / "files.svg");
  EXPECT_NE(svg.find(" more ("), std::string::npos);
  EXPECT_EQ(CountedInLegend(svg, "Files"), kFiles);
  EXPECT_GE(PlotWidth(svg),
            0.4 * 900 - diagram::kMarginLeft - diagram::kLegendGap);
}

// Runs the program in folder with args within a bound of time and, where
// the build allows it (the sanitizers' shadow memory is no limit), of
// memory: its address space.
ProgramRun RunBounded(const fs::path& folder, std::size_t seconds,
                      std::size_t bytes, std::vector<std::string> args) {
  args.insert(args.begin(), {std::to_string(seconds), kProgram});
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  (void)bytes;
  return RunProgram(kTimeout, folder, args);
#else
  args.insert(args.begin(), {"--as=" + std::to_string(bytes), kTimeout});
  return RunProgram(kPrlimit, folder, args);
#endif
}

// 550,000 analyses drawn one by one are 1.1 million elements, more than
// librsvg loads: under --density auto (on a drawing large enough for them
// to be no crowd) a PNG or PDF is drawn as a density plot, and says why;
// under --density off it is refused before it is rendered, with the reason
// and the way out, and nothing is written.  Neither comes near the 1.7 GB
// that librsvg takes before it refuses.
TEST_F(PlotCommandTest, MarkersBeyondTheRenderersElementsGiveWay) {
  constexpr std::size_t kAnalyses = 550'000;
  std::string text = "Name\tSiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\n";
  for (std::size_t i = 0; i < kAnalyses; ++i) {
    text += "s\t" + std::to_string(45 + i % 25) + "\t15\t9\t6\t9\t3\t1.5\n";
  }
  WriteFile(folder_ / "many.txt", text);
  constexpr std::size_t kMostBytes = 1'000'000'000;
  const ProgramRun dense = RunBounded(folder_, 120, kMostBytes,
                                      {"plot", "--width", "20000", "--height",
                                       "20000", "-o", "many.pdf", "many.txt"});
  ASSERT_EQ(dense.status, 0) << dense.err;
  EXPECT_NE(dense.err.find("to many.pdf (analyses per cell: the markers "
                           "would be more than the 1000000 elements that "
                           "librsvg loads)"),
            std::string::npos)
      << dense.err;
  EXPECT_EQ(ReadFile(folder_ / "many.pdf").substr(0, 5), "%PDF-");

  const ProgramRun refused =
      RunBounded(folder_, 120, kMostBytes,
                 {"plot", "--density", "off", "-o", "many.png", "many.txt"});
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("many.png: cannot be rendered: the drawing has "
                             "1100"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(" elements, more than the 1000000 that librsvg "
                             "loads: give --density on to draw the analyses "
                             "per cell"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(folder_ / "many.png"));
}

// The analyses of a file at the label point of every field, as volcanic or
// plutonic rocks by its ROCK TYPE column, with a komatiite.
std::string WideBatch(const char* rockType) {
  std::string text =
      "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\tROCK TYPE\n";
  for (const diagram::TASField& field : diagram::DeriveTASGeometry().fields) {
    const double SiO2 = field.label.x;
    const double alkalis = field.label.y;
    const double rest = 100 - SiO2 - alkalis - 4;  // MgO and TiO2
    std::ostringstream row;
    row << field.symbol << '\t' << SiO2 << "\t1\t" << rest * 0.6 << '\t'
        << rest * 0.15 << "\t3\t" << rest * 0.25 << '\t' << alkalis / 2 << '\t'
        << alkalis / 2 << '\t' << rockType << '\n';
    text += row.str();
  }
  return text + "Komatiite\t46\t0.3\t6\t11\t30\t6\t0.5\t0.1\t" + rockType +
         "\n";
}

// A wide batch of two files, volcanic and plutonic, draws more than 20
// root names, each with a legend marker of its own (colour and shape); the
// PNG of it is what rsvg draws of its SVG.
TEST_F(PlotCommandTest, AWideBatchGivesEveryRootNameItsOwnMarker) {
  WriteFile(folder_ / "lavas.tsv", WideBatch("VOL"));
  WriteFile(folder_ / "plutons.tsv", WideBatch("PLU"));
  const ProgramRun run =
      Run({"plot", "--input-format", "delimited", "-r", "none", "-o",
           "wide.svg", "lavas.tsv", "plutons.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = ReadFile(folder_ / "wide.svg");
  const std::size_t legend = svg.find("<g id=\"legend\"");
  const std::size_t files = svg.find(">Files</text>", legend);
  // Each marker of the root names: its fill and its shape.
  std::map<std::string, std::string> markers;
  for (std::size_t at = svg.find("<path fill=\"", legend); at < files;
       at = svg.find("<path fill=\"", at + 1)) {
    const std::string fill = svg.substr(at + 12, 7);
    const std::size_t d = svg.find(" d=\"", at) + 4;
    std::istringstream path(svg.substr(d, svg.find('"', d) - d));
    // The path's commands and how far above or below the centre it starts
    // say its shape (aaZ a circle, HVHZ a square, MLLZ up 6 px a triangle,
    // down 6 px a triangle upside down ...); the entry's baseline is 0.35
    // of the font below the centre.
    std::string shape;
    for (char c; path.get(c);) {
      if (std::isalpha(static_cast<unsigned char>(c))) shape += c;
    }
    const std::size_t text = svg.find("<text", at);
    const double baseline = std::stod(svg.substr(svg.find("y=\"", text) + 3));
    std::istringstream start(svg.substr(d + 1));
    double x0 = 0;
    double y0 = 0;
    start >> x0 >> y0;
    shape += ' ' + std::to_string(std::lround(y0 - (baseline - 0.35 * 11)));
    const std::size_t open = svg.find('>', text) + 1;
    const std::string root = svg.substr(open, svg.find(" (", open) - open);
    markers[root] = fill + " " + shape;
  }
  EXPECT_GT(markers.size(), 20u);
  std::map<std::string, std::string> rootOfMarker;
  for (const auto& [root, marker] : markers) {
    const auto [other, isNew] = rootOfMarker.emplace(marker, root);
    EXPECT_TRUE(isNew) << root << " and " << other->second << ": " << marker;
  }
  EXPECT_TRUE(markers.count("Gabbro") && markers.count("Basalt") &&
              markers.count("Komatiite") && markers.count("Peridotite"));

  ASSERT_EQ(Run({"plot", "--input-format", "delimited", "-r", "none", "--dpi",
                 "96", "-o", "wide.png", "lavas.tsv", "plutons.tsv"})
                .status,
            0);
  EXPECT_LT(DifferingShare(RenderSvg(folder_ / "wide.svg"),
                           ReadPng(folder_ / "wide.png"), 8),
            0.001);
}

}  // namespace
