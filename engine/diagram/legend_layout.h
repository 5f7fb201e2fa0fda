// The legend that the TAS diagram and the ternary diagrams share: its
// entries, their sizes in the text size of the drawing, and where they go
// (beside the plot, below it, inside it or nowhere), laid out in columns
// that never shrink the plot below half the drawing nor the text below the
// smallest size a journal prints.
// Internal to engine/diagram.
#ifndef PELORAN_ENGINE_DIAGRAM_LEGEND_LAYOUT_H_
#define PELORAN_ENGINE_DIAGRAM_LEGEND_LAYOUT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

// The text sizes and the spacings that follow them, px.
struct TextSizes {
  double scale;  // of the default drawing's sizes
  double legend;
  double line;      // from one legend entry to the next
  double wrapLine;  // from one line of a wrapped entry to the next
  double ticks;
  double axisTitle;
  double subscript;
  double title;
  double titleHeight;
  double names;    // field names
  double symbols;  // field symbols
  double marginLeft;
  double marginTop;
  double marginBottom;
};

// The sizes of a drawing whose base text size is basePt (0 for the
// default).
TextSizes SizesFor(double basePt);

// What one legend entry draws.
struct LegendItem {
  enum class Kind { kGap, kHeading, kEntry, kNote };
  Kind kind;
  std::string text;     // bytes
  bool marked = false;  // an entry with a marker
  Shape shape = Shape::kCircle;
  const char* fill = "#999";
  Outline outline{kPointOutline, kOutlineColour};
  // Set by LayOutLegend: the lines of the text, the column and the top of
  // the entry within it, px.
  std::vector<std::string> lines = {};
  int column = 0;
  double y = 0;
};

// The room of a drawing that the legend and the plot share, px.
struct LegendRoom {
  double width;
  double height;
  double top;  // below the title
  LegendPlace place;
  TextSizes sizes;
  // The height of a block (the colour bar of a density plot) that goes
  // after the entries when there is room, px; 0 for none.  The layout of
  // the entries is the same with it or without.
  double block = 0;
  // The width of the plot per px of its height when its shape is fixed
  // (a triangle), 0 when it fills the room it has.
  double aspect = 0;
};

// The legend laid out and the plot area left beside it, px.
struct LegendLayout {
  TextSizes sizes;  // of its text: the drawing's, or down to 7 pt below it
  std::size_t hidden = 0;                   // entries that fit nowhere
  std::vector<LegendItem> items;            // those drawn
  LegendPlace place = LegendPlace::kRight;  // where it went
  std::vector<double> columnLeft;           // of each column, from left
  double left = 0;                          // the legend's box
  double top = 0;
  double width = 0;
  double height = 0;
  // The plot area: the frame with its axis labels and titles.
  double plotRight = 0;
  double plotBottom = 0;
  // Where the block goes: its upper left corner, when it fits after the
  // entries (blockFits), otherwise the diagram puts it inside the plot.
  bool blockFits = false;
  double blockX = 0;
  double blockY = 0;
};

// Appends a note, set apart from the entries above it.
void AppendNote(std::vector<LegendItem>& items, std::string text);

// A list of a legend (the values of the groups, the files) past the
// entries shown.
inline constexpr std::size_t kEveryEntry = static_cast<std::size_t>(-1);
struct ListSummary {
  std::size_t shown = 0;
  std::size_t entries = 0;   // past those shown
  std::size_t analyses = 0;  // of them

  // True when an entry of count analyses is past the `most` shown, and
  // counts it here.
  bool Take(std::size_t most, std::size_t count);
  // The legend's line for them: "and 1,940 more (2,113)".
  std::string Text() const;
};

// The largest n from 0 to all for which fits(n), or 0: fits holds for
// every n below one for which it holds.
std::size_t MostThatFit(std::size_t all,
                        const std::function<bool(std::size_t)>& fits);

// Lays out items in room: beside the plot when asked (or below it when
// beside it the plot would keep less than half the width, unless a plot of
// a fixed shape is drawn larger beside it), below the plot
// (which keeps at least half the height), inside the plot's upper right
// corner (at most half its width and height), or not at all.  Entries that
// fit nowhere give way to a last note that says how many are not shown.
LegendLayout LayOutLegend(std::vector<LegendItem> items,
                          const LegendRoom& room);

// Appends the legend laid out, in the text size it was laid out in; an
// inside legend on a white ground.
void WriteLegendLayout(std::string& svg, const LegendLayout& layout);

// The height of the colour bar of a density plot with its heading, px.
double ColourBarBlock(const TextSizes& sizes);

// Appends the colour bar of a density plot with its heading, its upper
// left corner at (x, y); on a white ground when it lies inside the plot.
// maxCount is the count of the fullest cell.
void WriteColourBarBlock(std::string& svg, double x, double y,
                         std::size_t maxCount, const TextSizes& sizes,
                         bool inside);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_LEGEND_LAYOUT_H_
