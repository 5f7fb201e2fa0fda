// The TAS diagram of a batch: the named analyses are added one by one, as
// the batch names them, and the diagram is then written as one
// self-contained SVG 1.1 file.  The fields are drawn from the lines and
// rules that name the analyses (engine/diagram/tas_fields.h).
#ifndef PELORAN_ENGINE_DIAGRAM_TAS_DIAGRAM_H_
#define PELORAN_ENGINE_DIAGRAM_TAS_DIAGRAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/point_tally.h"
#include "engine/diagram/tas_fields.h"
#include "engine/option_words.h"
#include "engine/peloran.h"

namespace diagram {

struct LegendItem;
struct LegendLayout;
struct TextSizes;

// What the fields are labelled with, by the words of every face.
enum class FieldLabels { kSymbols, kNames, kNone };
inline constexpr OptionWord<FieldLabels> kFieldLabelWords[] = {
    {"symbols", FieldLabels::kSymbols},
    {"names", FieldLabels::kNames},
    {"none", FieldLabels::kNone}};
inline constexpr std::string_view kDefaultFieldLabels = "symbols";

// Where the legend goes, by the words of every face.
enum class LegendPlace { kRight, kBelow, kInside, kNone };
inline constexpr OptionWord<LegendPlace> kLegendPlaceWords[] = {
    {"right", LegendPlace::kRight},
    {"below", LegendPlace::kBelow},
    {"inside", LegendPlace::kInside},
    {"none", LegendPlace::kNone}};
inline constexpr std::string_view kDefaultLegendPlace = "right";

// A px of the drawing is 1/96 in, a point 1/72 in.
inline constexpr double kPxPerPt = 96.0 / 72.0;

// The base text size, pt: the legend's, from which every other text size
// of the drawing follows in the proportions of the default drawing.
inline constexpr double kDefaultFontSizePt = 11 / kPxPerPt;
// The smallest base that keeps the legend and the axis titles at 7 pt and
// the field names at 6 pt (10/11 of the base), and the largest.
inline constexpr double kMinFontSizePt = 7;
inline constexpr double kMaxFontSizePt = 36;

// Whether the analyses are drawn one by one or as counts per cell.
enum class DensityMode { kAuto, kOn, kOff };
inline constexpr OptionWord<DensityMode> kDensityWords[] = {
    {"auto", DensityMode::kAuto},
    {"on", DensityMode::kOn},
    {"off", DensityMode::kOff}};
inline constexpr std::string_view kDefaultDensity = "auto";

// Analyses whose SiO2 or total alkalis lie beyond this (weight %, either
// sign; only analyses that are not recalculated reach it) are counted but
// not drawn: axes wide enough to hold them would show nothing else.
inline constexpr double kMaxDrawnValue = 1e6;

// kAuto draws a density plot once the markers would cover this share of
// the plot area: the number of analyses times the area of a marker of
// radius kMarkerRadius (64 px²) against the plot area beside a legend of
// one column.  On the default drawing (about 590 by 530 px) that is from
// 1,470 analyses on, where a batch crowded into a few fields (basalt to
// rhyolite) already covers them whole and hides their boundaries; a
// larger drawing holds more before it switches.
inline constexpr double kCrowdedShare = 0.3;

// The cells of the density plot: columns across SiO2 and rows across total
// alkalis, whatever the axes hold (0.2 by 0.1 weight % on the standard
// axes).
inline constexpr int kDensityColumns = 225;
inline constexpr int kDensityRows = 160;

// Limits of the size of a drawing, px (user units of the viewBox, 96 to
// the inch): from about a journal's column (85 mm, 321 px) down to 63.5 by
// 53 mm.
inline constexpr int kMinWidth = 240;
inline constexpr int kMaxWidth = 20000;
inline constexpr int kMinHeight = 200;
inline constexpr int kMaxHeight = 20000;

// A width or height of a drawing as a face takes it: whole px, or a size
// in print.
struct DrawingSize {
  int px;
  std::string printed;  // "85mm"; empty for a size in px
};

// Reads text, a whole number of px or a number followed by mm, cm, in or
// pt ("85mm", "3.5in"), into size, its px rounded down at 96 to the inch,
// and returns an empty string; or returns what is wrong with it, its px
// from minPx to maxPx.
std::string ReadDrawingSize(std::string_view text, int minPx, int maxPx,
                            DrawingSize& size);

// How a diagram is drawn.
struct DiagramOptions {
  std::string title;  // above the diagram when not empty; any bytes
  FieldLabels labels = FieldLabels::kSymbols;
  DensityMode density = DensityMode::kAuto;
  int width = 900;   // px
  int height = 600;  // px
  // When not empty, the analyses are coloured by their group (AddGroup)
  // and this is the legend's title for the groups (any bytes); the shape
  // is then the root name's.
  std::string groupTitle = "";
  // The base text size, pt (the legend's; kMinFontSizePt to
  // kMaxFontSizePt), or 0 for kDefaultFontSizePt.
  double fontSize = 0;
  LegendPlace legend = LegendPlace::kRight;
  // The size of the drawing in print, as the SVG's width and height say it
  // ("85mm", "3.5in"), when given in a unit of print; width and height are
  // then its whole px at 96 to the inch, rounded down so that a point of
  // text is never smaller than 1/72 in.  Empty for a size in px.
  std::string printedWidth = "";
  std::string printedHeight = "";
  // The legend's note on the open markers of names that their analyses'
  // draws hold too seldom ("open: name held in fewer than 90 % of 200
  // draws"), shown when any is drawn.
  std::string openNote = "";
};

// The number of analyses whose markers cover kCrowdedShare of the plot
// area of a drawing drawn with options: from it on, kAuto draws a density
// plot.
std::size_t CrowdedFrom(const DiagramOptions& options);

// True when a diagram of `analyses` analyses, drawn or not, drawn with
// options is a density plot.
bool IsDensityPlot(const DiagramOptions& options, std::size_t analyses);

// Returns an empty string when the options can be drawn, otherwise a
// sentence that says which one cannot and why.
std::string CheckOptions(const DiagramOptions& options);

// One named analysis as the diagram receives it.
struct PlottedAnalysis {
  double SiO2;  // weight %, recalculated, the value the rules compared
  double TAlk;  // Na2O + K2O, weight %, likewise
  std::string_view rootName;
  std::string_view fieldSymbol;  // empty for the high-magnesium names
  std::string_view specimen;     // the amended specimen name; any bytes
  int file;                      // as returned by AddFile
  int group = -1;                // as returned by AddGroup; -1 for none
  // Drawn as an open marker of its shape and colour: a name held by
  // fewer of its draws than the confidence asks.
  bool open = false;
};

// Where a diagram puts things: its axes and its plot area in px, y down.
struct DiagramFrame {
  TASBox box;
  double left;
  double top;
  double right;
  double bottom;

  // The px coordinates of a point of the diagram.
  double X(double SiO2) const;
  double Y(double TAlk) const;
};

// What every diagram of a batch does alike, the TAS diagram and the
// ternary ones: it takes the input files and the groups of its analyses,
// counts the analyses added and draws them one by one or, once they are
// crowded, as a density plot.
class BatchDiagram {
 public:
  // Adds an input file whose analyses follow, with the text its legend
  // entry shows (any bytes), and returns its index for Add.
  int AddFile(std::string_view label);

  // Returns the index for Add of the group of analyses whose value (any
  // bytes) is value, adding the group when it is new.
  int AddGroup(std::string_view value);

  // The number of analyses added, drawn or not.
  std::size_t size() const { return added_; }

  // True when the diagram is drawn as a density plot.
  bool DrawsDensity() const { return IsDensityPlot(options_, added_); }

  // True when the density plot is chosen by the number of analyses
  // (--density auto).
  bool ChoosesDensity() const { return options_.density == DensityMode::kAuto; }

  // Draws the analyses as counts per cell from now on, as --density on
  // does: for a drawing whose markers a renderer cannot take.
  void DrawDensity() { options_.density = DensityMode::kOn; }

 protected:
  // options must pass CheckOptions.
  explicit BatchDiagram(DiagramOptions options);

  // True when the analyses are coloured by group.
  bool Grouped() const { return !options_.groupTitle.empty(); }

  // The text sizes of the drawing (legend_layout.h).
  TextSizes Sizes() const;

  // The legend's items with the first shownGroups values of the groups
  // and the first shownFiles files (kEveryEntry for all), the rest of each
  // summarised in one line.
  using ItemsOf = std::function<std::vector<LegendItem>(
      std::size_t shownGroups, std::size_t shownFiles)>;

  // Appends the items of the groups, the root names and the files, the
  // groups and files past the first shownGroups and shownFiles summarised,
  // each with its marker when markers is true (not in a density plot).
  void ListItems(std::vector<LegendItem>& items, std::size_t shownGroups,
                 std::size_t shownFiles, bool markers) const;

  // Appends the notes that end every legend: which groups share a colour.
  void EndItems(std::vector<LegendItem>& items) const;

  // The legend laid out in the drawing (legend_layout.h) for a plot of
  // width per px of height aspect, 0 for one of any shape: every entry
  // when they fit, else as many of the groups and then of the files as
  // fit, the rest summarised.
  LegendLayout LayOut(const ItemsOf& items, double aspect) const;

  // Appends the legend laid out and, for a density plot, the colour bar
  // (maxCount the count of its fullest cell): after the entries when they
  // leave room, otherwise inside the plot at (insideX, insideY).
  void WriteLegendAndBar(std::string& svg, const LegendLayout& layout,
                         std::size_t maxCount, double insideX,
                         double insideY) const;

  DiagramOptions options_;
  PointTally tally_;
  std::size_t added_ = 0;     // drawn or not
  std::size_t notDrawn_ = 0;  // counted but not drawn
};

// A diagram being filled.  Memory grows by about 32 bytes per analysis,
// plus its specimen name while the analyses are still drawn one by one.
class TASDiagram : public BatchDiagram {
 public:
  // options must pass CheckOptions.
  explicit TASDiagram(DiagramOptions options = {});

  // Adds one analysis.  An analysis whose SiO2 or total alkalis is not a
  // number or lies beyond kMaxDrawnValue is counted and named in the legend
  // but not drawn.
  void Add(const PlottedAnalysis& analysis);

  // Adds the analysis that pel has just named (GetTASName, which also
  // amends the specimen name), read from the file of index file.
  void AddNamed(const PELORAN& pel, int file);

  // The axes and plot area as the analyses added so far make them: the
  // standard axes widened to hold every point.
  DiagramFrame Frame() const;

  // The colour ("#rrggbb") of the points of a root name among the analyses
  // added so far, the same in every diagram (RootMarker), or of a group's
  // value when the analyses are coloured by group; "" for one not added.
  std::string ColourOf(std::string_view rootNameOrValue) const;

  // Writes the diagram as an SVG 1.1 document.
  void WriteSVG(std::ostream& out) const;

 private:
  // The point of a drawn analysis; its root name, file and group are in
  // tally_.drawn() at the same index.
  struct Point {
    double SiO2;
    double TAlk;
  };
  // The legend's entries, and their place beside, below or inside the
  // plot, the same whether the analyses are drawn one by one or as a
  // density plot (legend_layer.cpp).
  std::vector<LegendItem> LegendItems(std::size_t shownGroups,
                                      std::size_t shownFiles) const;
  LegendLayout LaidOutLegend() const;
  // Each appends its layer of the document to svg (axes_layer.cpp,
  // fields_layer.cpp, points_layer.cpp, legend_layer.cpp).
  void WriteAxes(std::string& svg, const DiagramFrame& frame) const;
  void WriteFields(std::string& svg, const DiagramFrame& frame,
                   const TASGeometry& geometry) const;
  void WriteLabels(std::string& svg, const DiagramFrame& frame,
                   const TASGeometry& geometry) const;
  // Passes svg on to out whenever it has grown large, so that a drawing of
  // many markers is never held whole.
  void WritePoints(std::ostream& out, std::string& svg,
                   const DiagramFrame& frame) const;
  // Sets maxCount to the count of the fullest cell, for the colour bar.
  void WriteDensity(std::string& svg, const DiagramFrame& frame,
                    std::size_t& maxCount) const;
  void WriteLegend(std::string& svg, const DiagramFrame& frame,
                   std::size_t maxCount) const;

  std::vector<Point> points_;  // the analyses drawn, in the order added
  std::size_t openDrawn_ = 0;  // of them, drawn as open markers
};

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_TAS_DIAGRAM_H_
