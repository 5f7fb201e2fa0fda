// The parts that every layer of the TAS diagram's SVG drawing shares: the
// colours, the layout in px, the marker shapes, the writers of numbers and
// attributes, the tick steps of the axes and the wrapping of legend text.
// Internal to engine/diagram: the layers (axes_layer.cpp, fields_layer.cpp,
// points_layer.cpp, legend_layer.cpp), tas_diagram.cpp, point_tally.cpp and
// ternary_diagram.cpp include it.
#ifndef PELORAN_ENGINE_DIAGRAM_DRAWING_PARTS_H_
#define PELORAN_ENGINE_DIAGRAM_DRAWING_PARTS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/svg_text.h"

namespace diagram {

// The qualitative palette of the root names and of the groups of
// --group-by: 22 colours of Paul Tol's schemes (bright, vibrant, muted,
// light, dark, medium contrast and the discrete rainbow; Tol 2021, "Colour
// schemes", SRON/EPS/TN/09-002), taken one by one so that each is the
// farthest (CIE 1976 Delta E) from those before it in normal vision and
// in simulated protanopia, deuteranopia and tritanopia (Machado et al.,
// 2009): every pair is at least 6.6 apart in all four.  The first 14
// also differ by at least 3.5 in CIE L*, so that they stay apart as greys
// in print; past 14 the marker's shape tells the names apart in grey.  In
// this order the n-th and the (n + 16)-th, which share a shape, differ
// most.
inline constexpr const char* kPalette[] = {
    "#A5170E", "#225522", "#EE8866", "#33BBEE", "#CAE0AB", "#999933",
    "#F6C141", "#90C987", "#663333", "#E8601C", "#AA3377", "#EE3377",
    "#AA4499", "#228833", "#EE99AA", "#D1BBD7", "#EEDD88", "#5289C7",
    "#99DDFF", "#AE76A3", "#CC3311", "#004488"};

// The sequential viridis scale, even in lightness and readable without
// colour vision, for the levels of the density plot (few to many).
inline constexpr const char* kDensityScale[] = {
    "#440154", "#482878", "#3E4A89", "#31688E", "#26828E",
    "#1F9E89", "#35B779", "#6DCD59", "#B4DE2C", "#FDE725"};

// The number of levels of the density plot, one per colour of its scale.
inline constexpr int kDensityLevels =
    static_cast<int>(std::size(kDensityScale));

// Layout, px.
inline constexpr double kMarginLeft = 64;
inline constexpr double kMarginTop = 16;
inline constexpr double kTitleHeight = 30;
inline constexpr double kMarginBottom = 52;
inline constexpr double kLegendWidth = 230;
inline constexpr double kLegendGap = 20;
inline constexpr double kFontSize = 12;  // tick labels
inline constexpr double kAxisTitleFontSize = 13;
// The subscripts of the axis titles: 3/4 of their size, 7.3 pt.
inline constexpr double kSubscriptFontSize = 9.75;
inline constexpr double kTitleFontSize = 16;
inline constexpr double kLegendFontSize = 11;
inline constexpr double kLegendLine = 16;
// The step to the next line of a wrapped legend entry, whole px so that
// every marker sits on the pixel grid.
inline constexpr double kLegendWrapLine = 13;
inline constexpr double kLegendBottomMargin = 8;
inline constexpr double kSymbolFontSize = 13;
inline constexpr double kNameFontSize = 10;
inline constexpr double kColourBarWidth = 14;
inline constexpr double kColourBarHeight = 150;

// At most this many ticks on an axis.
inline constexpr double kMaxTicks = 12;

// An average character is this share of the font size wide, for wrapping
// legend text.
inline constexpr double kCharWidth = 0.56;

// Marker shapes, filled: the root names of a drawing take them in turn
// (RootMarks), the input files of a drawing that wants it one each
// (FileShape).
enum class Shape {
  kCircle,
  kSquare,
  kTriangle,
  kDiamond,
  kDownTriangle,
  kStar,
  kPlus,
  kCross,
  kPentagon,
  kHexagon,
  kLeftTriangle,
  kRightTriangle,
  kFourPointStar,
  kHourglass,
  kBowtie,
  kSixPointStar
};
// The shapes in the order they are given out: the plainest and the most
// unlike first.
inline constexpr Shape kMarkerShapes[] = {
    Shape::kCircle,        Shape::kSquare,       Shape::kTriangle,
    Shape::kDiamond,       Shape::kDownTriangle, Shape::kStar,
    Shape::kPlus,          Shape::kCross,        Shape::kPentagon,
    Shape::kHexagon,       Shape::kLeftTriangle, Shape::kRightTriangle,
    Shape::kFourPointStar, Shape::kHourglass,    Shape::kBowtie,
    Shape::kSixPointStar};
inline constexpr Shape kFileShapes[] = {Shape::kCircle, Shape::kSquare,
                                        Shape::kTriangle, Shape::kDiamond,
                                        Shape::kDownTriangle};
inline constexpr double kMarkerRadius = 4.5;  // px

// A marker drawn over what lies under it stays readable: slightly
// transparent, with a thin dark outline.
inline constexpr double kPointOpacity = 0.85;
inline constexpr double kPointOutline = 0.5;  // px
// The outline of an open marker, in the marker's colour.
inline constexpr double kOpenMarkerOutline = 1.5;  // px
inline constexpr const char* kOutlineColour = "#222";

// The colour and shape of a marker.
struct MarkerStyle {
  const char* colour;  // "#rrggbb"
  Shape shape;
};

// A root name as the marks of a drawing are given out: its name and
// whether the rules give it in a TAS field (false for the high-magnesium
// names).
struct RootKey {
  std::string_view name;
  bool inTASField;
};

// The marker of one root name of a drawing, and the earlier root names
// (indexes of the roots given to RootMarks) whose colour or shape it
// shares, -1 for none: only past the palette's colours or the shapes.
struct RootMark {
  MarkerStyle style;
  int sameColourAs = -1;
  int sameShapeAs = -1;
};

// The markers of the root names present in a drawing, in the order given.
// The names are put in one order that depends on the names alone (the
// names of the TAS fields in the order of the fields, volcanic then
// plutonic, so that neighbours differ; the high-magnesium names; then any
// other name by its bytes), and the n-th takes colour n and shape n of
// kPalette and kMarkerShapes, round again past their ends: the same set of
// names has the same markers in every drawing.
std::vector<RootMark> RootMarks(const std::vector<RootKey>& roots);

// The outline that tells the analyses of input file `file` apart when the
// diagram holds several files: thin and dark for the first, thick and
// black for the second, thick and grey for the third; past three files
// the outlines repeat.
struct Outline {
  double width;  // px
  const char* colour;
};
inline constexpr Outline kFileOutlines[] = {
    {kPointOutline, kOutlineColour}, {1.8, "#000"}, {1.8, "#999"}};
inline Outline FileOutline(std::size_t file) {
  return kFileOutlines[file % std::size(kFileOutlines)];
}

// The marker shape of the analyses of input file `file`; past five files
// the shapes repeat.
inline Shape FileShape(std::size_t file) {
  return kFileShapes[file % std::size(kFileShapes)];
}

// Appends a coordinate or size in px, to the hundredth.
inline void Num(std::string& svg, double value) { AppendNumber(svg, value, 2); }

// Appends ` name="value"` with a number.
inline void Attr(std::string& svg, const char* name, double value) {
  svg += ' ';
  svg += name;
  svg += "=\"";
  Num(svg, value);
  svg += '"';
}

// Appends a path of the shape centred on (x, y) with radius r.
void ShapePath(std::string& svg, Shape shape, double x, double y, double r);

// Appends a marker element; with a title when title is not null.
void Marker(std::string& svg, Shape shape, double x, double y,
            const std::string* title);

// Appends ` fill="fill" stroke=... stroke-width=...`: the fill and outline
// of a marker.
void FillAndOutline(std::string& svg, const char* fill, Outline outline);

// Appends the marker of a legend entry whose text starts at x + 16 on the
// line of y.
void LegendMarker(std::string& svg, Shape shape, const char* fill,
                  Outline outline, double x, double y);

// Appends the start of a drawing's document, width by height px: the XML
// declaration, the opening svg tag and the document's title (XML text).
// The svg tag's width and height say printedWidth and printedHeight
// instead when they are not empty ("85mm").
void OpenDocument(std::string& svg, int width, int height,
                  std::string_view title, std::string_view printedWidth = "",
                  std::string_view printedHeight = "");

// A tick step of 1, 2 or 5 times a power of ten that puts at most
// kMaxTicks ticks on range.
double TickStep(double range);

// Splits text into lines of about maxChars characters at spaces.
std::vector<std::string_view> Wrap(std::string_view text, std::size_t maxChars);

// Appends the label of a field: lines of text (bytes), one tspan each,
// the block centred on (x, y) in px, in letters of size px.
void FieldLabel(std::string& texts, double x, double y,
                const std::vector<std::string_view>& lines, double size);

// Appends the group of the field labels texts in letters of size px, over
// a pale outline of themselves that keeps them legible over the markers or
// the cells of a density plot (black then, dark grey over markers).
void FieldLabelGroup(std::string& svg, const std::string& texts, double size,
                     bool overDensity);

// Appends a bold heading of the legend (bytes) at y and moves y to the
// line below.
void LegendHeading(std::string& svg, double x, double& y,
                   std::string_view text);

// Returns the legend entry "name (count)".
std::string Counted(std::string_view name, std::size_t count);

// The indexes of entries (each with a name and a count), the most frequent
// first, ties by name: the order of a legend.
template <class Entry>
std::vector<std::uint32_t> ByCount(const std::vector<Entry>& entries) {
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&entries](std::uint32_t a, std::uint32_t b) {
              if (entries[a].count != entries[b].count) {
                return entries[a].count > entries[b].count;
              }
              return entries[a].name < entries[b].name;
            });
  return order;
}

// The paths of a density plot, one per level of kDensityScale (empty for a
// level that no cell has), in cell units.  count holds columns by rows
// cells, row 0 at the top; each cell takes its level on the logarithmic
// scale from 1 to the count of the fullest cell, which maxCount is set to,
// and each run of cells of one level along a row is one rectangle.
std::vector<std::string> DensityPaths(const std::vector<std::uint32_t>& count,
                                      int columns, int rows,
                                      std::size_t& maxCount);

// Appends a light casing under the boundaries of path d, so that they stay
// visible over the dark cells of a density plot.
void BoundaryCasing(std::string& svg, const std::string& d);

// Appends the points layer of a density plot: paths (DensityPaths) with
// their first cell's corner at (left, top), cells cellWidth by cellHeight
// px.
void DensityLayer(std::string& svg, const std::vector<std::string>& paths,
                  double left, double top, double cellWidth, double cellHeight);

// Appends the colour bar of a density plot with its top at y, few at the
// bottom, with ticks at 1, 10, 100, ... and at maxCount, the count of the
// fullest cell.
void ColourBar(std::string& svg, double x, double y, std::size_t maxCount);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_DRAWING_PARTS_H_
