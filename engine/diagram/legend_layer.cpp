// The legend of the TAS diagram: the colour bar of a density plot, the
// groups of --group-by, the root names, the files and the analyses not
// drawn, laid out in columns that always fit inside the drawing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

namespace {

// The plot keeps at least this share of the drawing's width however many
// columns the legend takes; past it the legend is shrunk.
constexpr double kLeastPlotShare = 0.4;
// The smallest scale of a shrunk legend, and the step towards it.
constexpr double kLeastLegendScale = 0.25;
constexpr double kLegendScaleStep = 0.05;

// The height of text wrapped to the legend's lines.
double TextHeight(std::string_view text) {
  const std::size_t lines = Wrap(text, LegendChars()).size();
  return kLegendLine + kLegendWrapLine * static_cast<double>(lines - 1);
}

// The entries of a list that the legend shows in full.
constexpr std::size_t kEveryEntry = std::numeric_limits<std::size_t>::max();

// n with digit groups of three: 1,940.
std::string WithDigitGroups(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, 1, ',');
  }
  return digits;
}

// The entries of a list past those shown, and their analyses.
struct Summary {
  std::size_t shown = 0;
  std::size_t entries = 0;
  std::size_t analyses = 0;

  // True when an entry of count analyses is past the `most` shown, and
  // counts it here.
  bool Take(std::size_t most, std::size_t count) {
    if (shown < most) {
      ++shown;
      return false;
    }
    ++entries;
    analyses += count;
    return true;
  }
  // The legend's line for them: "and 1,940 more (2,113)".
  std::string Text() const {
    return "and " + WithDigitGroups(entries) + " more (" +
           WithDigitGroups(analyses) + ")";
  }
};

// The largest n from 0 to all whose legend fits(n), or 0: the legend
// shrinks as n does.
std::size_t MostThatFit(std::size_t all,
                        const std::function<bool(std::size_t)>& fits) {
  std::size_t low = 0;  // fits, or nothing does
  std::size_t high = all;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

}  // namespace

// What one legend entry draws.
struct TASDiagram::LegendItem {
  enum class Kind { kGap, kHeading, kEntry, kNote, kColourBar };
  Kind kind;
  std::string text;
  bool marked = false;  // an entry with a marker
  Shape shape = Shape::kCircle;
  const char* fill = "#999";
  Outline outline{kPointOutline, kOutlineColour};
  double height = 0;
  // Where the layout put it: the column and the top within it.
  int column = 0;
  double y = 0;
};

// The columns of the legend and the scale they are drawn at.
struct TASDiagram::LegendLayout {
  std::vector<LegendItem> items;
  int columns = 1;
  double scale = 1;
  double width = kLegendWidth;  // px, scaled
};

std::vector<TASDiagram::LegendItem> TASDiagram::LegendItems(
    std::size_t shownGroups, std::size_t shownFiles) const {
  using Kind = LegendItem::Kind;
  std::vector<LegendItem> items;
  const bool markers = !DrawsDensity();
  auto add = [&items](LegendItem item) {
    switch (item.kind) {
      case Kind::kGap:
        item.height = kLegendLine / 2;
        break;
      case Kind::kHeading:
        item.height = kLegendLine;
        break;
      case Kind::kEntry:
      case Kind::kNote:
        item.height = TextHeight(item.text);
        break;
      case Kind::kColourBar:
        item.height = kColourBarHeight + kLegendLine;
        break;
    }
    items.push_back(std::move(item));
  };
  if (DrawsDensity()) {
    add({Kind::kHeading, "Analyses per cell"});
    add({Kind::kColourBar, ""});
  }
  if (Grouped()) {
    if (!items.empty()) add({Kind::kGap, ""});
    add({Kind::kHeading, options_.groupTitle});
    const std::vector<PointTally::File>& groups = tally_.groups();
    const std::vector<const char*> colours = tally_.GroupColours();
    Summary rest;
    for (std::uint32_t g : tally_.GroupsByValue()) {
      if (groups[g].count == 0) continue;
      if (rest.Take(shownGroups, groups[g].count)) continue;
      LegendItem item{
          Kind::kEntry,
          Counted(groups[g].label.empty() ? "(no value)" : groups[g].label,
                  groups[g].count)};
      item.marked = markers;
      item.fill = colours[g];
      add(std::move(item));
    }
    if (rest.entries > 0) add({Kind::kNote, rest.Text()});
  }
  if (!items.empty()) add({Kind::kGap, ""});
  add({Kind::kHeading, "Root names"});
  for (std::uint32_t r : tally_.RootsByCount()) {
    const PointTally::Root& root = tally_.roots()[r];
    std::string text =
        Counted(root.name.empty() ? "(no name)" : root.name, root.count);
    if (!root.inTASField) text += ", no TAS field";
    LegendItem item{Kind::kEntry, std::move(text)};
    const MarkerStyle marker = RootMarker(root.name, root.inTASField);
    item.marked = markers;
    item.shape = marker.shape;
    item.fill = Grouped() ? "#999" : marker.colour;
    add(std::move(item));
  }
  const std::vector<PointTally::File>& files = tally_.files();
  if (files.size() > 1) {
    add({Kind::kGap, ""});
    add({Kind::kHeading, "Files"});
    Summary rest;
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (rest.Take(shownFiles, files[f].count)) continue;
      LegendItem item{Kind::kEntry, Counted(files[f].label, files[f].count)};
      item.marked = markers;
      item.fill = "#fff";
      item.outline = FileOutline(f);
      add(std::move(item));
    }
    if (rest.entries > 0) add({Kind::kNote, rest.Text()});
  }
  if (openDrawn_ > 0 && !options_.openNote.empty() && markers) {
    add({Kind::kGap, ""});
    add({Kind::kNote, options_.openNote});
  }
  if (notDrawn_ > 0) {
    add({Kind::kGap, ""});
    add({Kind::kNote, std::to_string(notDrawn_) +
                          " not drawn: SiO2 or Na2O + K2O is not a number of "
                          "at most 1000000 wt %"});
  }
  return items;
}

int TASDiagram::PlaceInColumns(std::vector<LegendItem>& items, double height) {
  // A heading is kept with the entry below it, and no column is begun
  // with a gap.
  int column = 0;
  double y = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    LegendItem& item = items[i];
    double needed = item.height;
    if (item.kind == LegendItem::Kind::kHeading && i + 1 < items.size()) {
      needed += items[i + 1].height;
    }
    if (y > 0 && y + needed > height) {
      ++column;
      y = 0;
      if (item.kind == LegendItem::Kind::kGap) continue;
    }
    item.column = column;
    item.y = y;
    y += item.height;
  }
  return column + 1;
}

TASDiagram::LegendLayout TASDiagram::LayOutLegend() const {
  const double top = kMarginTop + (options_.title.empty() ? 0 : kTitleHeight);
  const double room = options_.height - kLegendBottomMargin - top;
  const auto mostColumns = std::max(
      1,
      static_cast<int>(options_.width * (1 - kLeastPlotShare) / kLegendWidth));
  // 1. Every entry, at the largest scale at which the columns fit.
  LegendLayout layout;
  layout.items = LegendItems(kEveryEntry, kEveryEntry);
  for (double scale = 1;; scale -= kLegendScaleStep) {
    scale = std::max(scale, kLeastLegendScale);
    layout.columns = PlaceInColumns(layout.items, room / scale);
    layout.scale = scale;
    if (layout.columns <= mostColumns || scale <= kLeastLegendScale) break;
  }
  // 2. Entries beyond the room of the smallest scale: the last values of
  // the groups, and then the last files, are summarised in one line each,
  // keeping as many of them as fit, so that the plot keeps its share.
  if (layout.columns > mostColumns) {
    const auto fits = [&](std::size_t groups, std::size_t files) {
      std::vector<LegendItem> items = LegendItems(groups, files);
      return PlaceInColumns(items, room / kLeastLegendScale) <= mostColumns;
    };
    const std::size_t groups =
        MostThatFit(tally_.groups().size(),
                    [&](std::size_t n) { return fits(n, kEveryEntry); });
    const std::size_t files =
        fits(groups, kEveryEntry)
            ? kEveryEntry
            : MostThatFit(tally_.files().size(),
                          [&](std::size_t n) { return fits(0, n); });
    layout.items = LegendItems(groups, files);
    layout.columns = PlaceInColumns(layout.items, room / kLeastLegendScale);
  }
  layout.width = layout.columns * kLegendWidth * layout.scale;
  return layout;
}

double TASDiagram::LegendWidth() const { return LayOutLegend().width; }

void TASDiagram::WriteLegend(std::string& svg, const DiagramFrame& frame,
                             std::size_t maxCount) const {
  const LegendLayout layout = LayOutLegend();
  const double left = options_.width - layout.width;
  const double legendTop = frame.top + 6;
  svg += "<g id=\"legend\"";
  Attr(svg, "font-size", kLegendFontSize);
  if (layout.scale < 1) {
    svg += " transform=\"translate(";
    Num(svg, left * (1 - layout.scale));
    svg += ' ';
    Num(svg, legendTop * (1 - layout.scale));
    svg += ") scale(";
    AppendNumber(svg, layout.scale, 4);
    svg += ")\"";
  }
  svg += ">\n";
  for (const LegendItem& item : layout.items) {
    // In the legend's own px, which the transform scales about its corner.
    const double x = left + item.column * kLegendWidth;
    double y = legendTop + item.y;
    switch (item.kind) {
      case LegendItem::Kind::kGap:
        break;
      case LegendItem::Kind::kHeading:
        LegendHeading(svg, x, y, item.text);
        break;
      case LegendItem::Kind::kColourBar:
        ColourBar(svg, x, y, maxCount);
        break;
      case LegendItem::Kind::kNote:
        LegendText(svg, x, y, item.text);
        break;
      case LegendItem::Kind::kEntry:
        if (item.marked) {
          LegendMarker(svg, item.shape, item.fill, item.outline, x, y);
        }
        LegendText(svg, x + 16, y, item.text);
        break;
    }
  }
  svg += "</g>\n";
}

}  // namespace diagram
