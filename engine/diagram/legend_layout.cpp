// The legend laid out in columns beside, below or inside the plot.

#include "engine/diagram/legend_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/diagram/svg_text.h"

namespace diagram {

namespace {

// The plot keeps at least this share of the drawing's width beside a
// legend, and of its height above one.
constexpr double kLeastPlotShare = 0.5;
// An inside legend takes at most this share of the plot's width and
// height.
constexpr double kInsideShare = 0.5;
// The space between the columns of the legend and around an inside
// legend, and the indent of an entry's text past its marker, in px of the
// default drawing.
constexpr double kColumnGap = 8;
constexpr double kInsidePadding = 6;
constexpr double kMarkerIndent = 16;
// The room left of the drawing's edge without a legend beside the plot,
// px of the default drawing.
constexpr double kRightMargin = 16;
// The step by which a legend below the plot grows taller to fit.
constexpr double kBelowStep = 4;
// The smallest legend text, px: 7 pt (9.333 px) rounded up to the
// hundredth that the drawing writes.
constexpr double kMinLegendPx = 9.34;

// The characters of a line of legend text, about, in a column at most
// kLegendWidth wide.
std::size_t LineChars() {
  return static_cast<std::size_t>((kLegendWidth - 24) /
                                  (kCharWidth * kLegendFontSize));
}

// The height of an item, px.
double Height(const LegendItem& item, const TextSizes& sizes) {
  switch (item.kind) {
    case LegendItem::Kind::kGap:
      return sizes.line / 2;
    case LegendItem::Kind::kHeading:
      return sizes.line;
    case LegendItem::Kind::kEntry:
    case LegendItem::Kind::kNote:
      break;
  }
  return sizes.line +
         sizes.wrapLine * static_cast<double>(item.lines.size() - 1);
}

// The width of an item's text, px, about.
double Width(const LegendItem& item, const TextSizes& sizes) {
  std::size_t chars = 0;
  for (const std::string& line : item.lines) {
    chars = std::max(chars, line.size());
  }
  const double indent =
      item.kind == LegendItem::Kind::kEntry ? kMarkerIndent * sizes.scale : 0;
  return indent + static_cast<double>(chars) * kCharWidth * sizes.legend;
}

// Columns of at most height px: each item's column and top set, a heading
// kept with the item below it and no column begun with a gap.  Returns the
// width of each column, px, the gap after it included.
std::vector<double> Flow(std::vector<LegendItem>& items, double height,
                         const TextSizes& sizes) {
  std::vector<double> widths(1, 0);
  double y = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    LegendItem& item = items[i];
    double needed = Height(item, sizes);
    if (item.kind == LegendItem::Kind::kHeading && i + 1 < items.size()) {
      needed += Height(items[i + 1], sizes);
    }
    if (y > 0 && y + needed > height) {
      widths.push_back(0);
      y = 0;
      if (item.kind == LegendItem::Kind::kGap) {
        item.column = -1;
        continue;
      }
    }
    item.column = static_cast<int>(widths.size()) - 1;
    item.y = y;
    y += Height(item, sizes);
    widths.back() = std::max(widths.back(), Width(item, sizes));
  }
  for (double& width : widths) width += kColumnGap * sizes.scale;
  return widths;
}

double Sum(const std::vector<double>& widths) {
  double sum = 0;
  for (double w : widths) sum += w;
  return sum;
}

// The height of the tallest column, px.
double TallestColumn(const std::vector<LegendItem>& items,
                     const TextSizes& sizes) {
  double tallest = 0;
  for (const LegendItem& item : items) {
    if (item.column >= 0)
      tallest = std::max(tallest, item.y + Height(item, sizes));
  }
  return tallest;
}

// Puts the block after the entries: below the last column when it has
// room down to `bottom` (px from the legend's top), else in a column of
// its own when `room` px of width are left beside the columns.
void PlaceBlock(LegendLayout& layout, double block, double bottom, double room,
                const TextSizes& sizes) {
  if (block <= 0 || layout.columnLeft.empty()) return;
  double last = 0;
  for (const LegendItem& item : layout.items) {
    if (item.column == static_cast<int>(layout.columnLeft.size()) - 1) {
      last = std::max(last, item.y + Height(item, sizes));
    }
  }
  if (last + sizes.line / 2 + block <= bottom) {
    layout.blockFits = true;
    layout.blockX = layout.left + layout.columnLeft.back();
    layout.blockY = layout.top + last + sizes.line / 2;
  } else if (room >= kLegendWidth / 2 * sizes.scale && block <= bottom) {
    layout.blockFits = true;
    layout.blockX = layout.left + layout.width;
    layout.blockY = layout.top;
  }
}

// Sets the x of each column into layout from the widths.
void PlaceColumns(LegendLayout& layout, const std::vector<double>& widths) {
  layout.columnLeft.clear();
  double x = 0;
  for (double w : widths) {
    layout.columnLeft.push_back(x);
    x += w;
  }
  layout.width = x;
}

// Keeps the items of the first `columns` columns of a flow, and a note of
// how many entries are left out, in place of the last items that the note
// needs room for; returns how many are left out.
std::size_t KeepColumns(std::vector<LegendItem>& items, int columns,
                        double height, const TextSizes& sizes) {
  std::size_t kept = 0;
  while (kept < items.size() && items[kept].column < columns) ++kept;
  if (kept == items.size()) return 0;
  const auto hidden = [&items](std::size_t from) {
    std::size_t n = 0;
    for (std::size_t i = from; i < items.size(); ++i) {
      n += items[i].kind == LegendItem::Kind::kEntry ||
                   items[i].kind == LegendItem::Kind::kNote
               ? 1
               : 0;
    }
    return n;
  };
  LegendItem note{LegendItem::Kind::kNote, ""};
  for (;;) {
    note.text = std::to_string(hidden(kept)) + " more entries not shown";
    note.lines = {note.text};
    const double bottom =
        kept == 0 ? 0 : items[kept - 1].y + Height(items[kept - 1], sizes);
    if (kept == 0 || bottom + Height(note, sizes) <= height) break;
    --kept;
  }
  note.column = kept == 0 ? 0 : items[kept - 1].column;
  note.y = kept == 0 ? 0 : items[kept - 1].y + Height(items[kept - 1], sizes);
  const std::size_t left = hidden(kept);
  items.resize(kept);
  items.push_back(std::move(note));
  return left;
}

// Sets the lines of every entry and note, wrapped at chars characters.
void WrapItems(std::vector<LegendItem>& items, std::size_t chars) {
  for (LegendItem& item : items) {
    item.lines.clear();
    if (item.kind == LegendItem::Kind::kEntry ||
        item.kind == LegendItem::Kind::kNote) {
      for (std::string_view line : Wrap(item.text, chars)) {
        item.lines.emplace_back(line);
      }
    }
  }
}

// The sizes of the legend's text and lines brought down to legendPx.
TextSizes AtLeast(TextSizes sizes, double legendPx) {
  const double factor = legendPx / sizes.legend;
  sizes.legend = legendPx;
  sizes.line *= factor;
  sizes.wrapLine *= factor;
  return sizes;
}

// The legend below the plot, in columns of at most half the width when two
// fit no other way, as short as the width allows; the plot keeps half the
// height, and what does not fit then is counted in a note.
LegendLayout LayOutBelow(std::vector<LegendItem> items, const LegendRoom& room,
                         const TextSizes& sizes) {
  LegendLayout layout;
  layout.sizes = sizes;
  layout.place = LegendPlace::kBelow;
  const double width = room.width - 2 * kInsidePadding;
  const double half = width / 2 - (kMarkerIndent + kColumnGap) * sizes.scale;
  WrapItems(items, std::min(LineChars(),
                            static_cast<std::size_t>(std::max(
                                12.0, half / (kCharWidth * sizes.legend)))));
  const double bottomMargin = kLegendBottomMargin * sizes.scale;
  // The frame itself keeps half the height: the legend has what is left
  // below it and its axis's ticks and title.
  const double most = (1 - kLeastPlotShare) * room.height - room.top -
                      sizes.marginBottom - bottomMargin;
  // The shortest height, in steps, whose columns fit the width: the
  // columns narrow as they grow taller.
  const double step = kBelowStep * sizes.scale;
  const auto steps =
      static_cast<std::size_t>(std::max(0.0, most - sizes.line) / step);
  const auto heightOf = [&](std::size_t n) {
    return std::min(most, sizes.line + static_cast<double>(n) * step);
  };
  const std::size_t tallest = MostThatFit(steps, [&](std::size_t n) {
    return n == 0 || Sum(Flow(items, heightOf(n - 1), sizes)) > width;
  });
  const double height = heightOf(tallest);
  std::vector<double> widths = Flow(items, height, sizes);
  if (Sum(widths) > width) {
    int columns = 0;
    double used = 0;
    while (columns < static_cast<int>(widths.size()) &&
           used + widths[columns] <= width) {
      used += widths[columns++];
    }
    columns = std::max(columns, 1);
    layout.hidden = KeepColumns(items, columns, height, sizes);
    widths.resize(columns);
  }
  PlaceColumns(layout, widths);
  layout.items = std::move(items);
  layout.height = TallestColumn(layout.items, sizes);
  layout.left = kInsidePadding;
  layout.plotBottom = room.height - layout.height - bottomMargin;
  layout.top = layout.plotBottom + sizes.line / 2;
  layout.plotRight = room.width - kRightMargin * sizes.scale;
  PlaceBlock(layout, room.block, height, width - layout.width, sizes);
  return layout;
}

}  // namespace

void AppendNote(std::vector<LegendItem>& items, std::string text) {
  items.push_back({LegendItem::Kind::kGap, ""});
  items.push_back({LegendItem::Kind::kNote, std::move(text)});
}

bool ListSummary::Take(std::size_t most, std::size_t count) {
  if (shown < most) {
    ++shown;
    return false;
  }
  ++entries;
  analyses += count;
  return true;
}

std::string ListSummary::Text() const {
  // n with digit groups of three: 1,940.
  const auto grouped = [](std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
      digits.insert(at - 3, 1, ',');
    }
    return digits;
  };
  return "and " + grouped(entries) + " more (" + grouped(analyses) + ")";
}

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

TextSizes SizesFor(double basePt) {
  const double scale = basePt > 0 ? basePt * kPxPerPt / kLegendFontSize : 1;
  TextSizes sizes;
  sizes.scale = scale;
  sizes.legend = kLegendFontSize * scale;
  sizes.line = kLegendLine * scale;
  sizes.wrapLine = kLegendWrapLine * scale;
  sizes.ticks = kFontSize * scale;
  sizes.axisTitle = kAxisTitleFontSize * scale;
  sizes.subscript = kSubscriptFontSize * scale;
  sizes.title = kTitleFontSize * scale;
  sizes.titleHeight = kTitleHeight * scale;
  sizes.names = kNameFontSize * scale;
  sizes.symbols = kSymbolFontSize * scale;
  sizes.marginLeft = kMarginLeft * scale;
  sizes.marginTop = kMarginTop;
  sizes.marginBottom = kMarginBottom * scale;
  return sizes;
}

LegendLayout LayOutLegend(std::vector<LegendItem> items,
                          const LegendRoom& room) {
  const TextSizes& sizes = room.sizes;
  WrapItems(items, LineChars());
  LegendLayout layout;
  layout.sizes = sizes;
  layout.place = room.place;
  layout.plotRight = room.width;
  layout.plotBottom = room.height;
  if (room.place == LegendPlace::kNone || items.empty()) {
    layout.place = LegendPlace::kNone;
    layout.plotRight = room.width - kRightMargin * sizes.scale;
    return layout;
  }
  const double legendTop = room.top + kInsidePadding;
  const double bottomMargin = kLegendBottomMargin * sizes.scale;

  // 1. Inside the plot's upper right corner, when asked and it fits.
  if (room.place == LegendPlace::kInside) {
    const double plotRight = room.width - kRightMargin * sizes.scale;
    const double plotHeight = room.height - sizes.marginBottom - room.top;
    const double plotWidth = plotRight - sizes.marginLeft;
    std::vector<double> widths =
        Flow(items, kInsideShare * plotHeight - 2 * kInsidePadding, sizes);
    if (Sum(widths) <= kInsideShare * plotWidth) {
      PlaceColumns(layout, widths);
      layout.items = std::move(items);
      layout.height = TallestColumn(layout.items, sizes);
      layout.left = plotRight - layout.width - kInsidePadding;
      layout.top = legendTop + kInsidePadding;
      layout.plotRight = plotRight;
      PlaceBlock(layout, room.block,
                 kInsideShare * plotHeight - 2 * kInsidePadding, 0, sizes);
      return layout;
    }
  }
  // 2. Beside the plot, when asked and the plot keeps half the width; or,
  // for a plot of a fixed shape, when it is drawn larger so than above a
  // legend below it.
  LegendLayout beside;
  bool besideFits = false;
  if (room.place == LegendPlace::kRight) {
    const double height = room.height - bottomMargin - room.top;
    std::vector<double> widths = Flow(items, height, sizes);
    beside = layout;
    PlaceColumns(beside, widths);
    beside.items = items;
    beside.height = TallestColumn(beside.items, sizes);
    beside.left = room.width - beside.width;
    beside.top = legendTop;
    beside.plotRight = room.width - beside.width - kLegendGap;
    PlaceBlock(beside, room.block, height, 0, sizes);
    besideFits =
        beside.plotRight - sizes.marginLeft >= kLeastPlotShare * room.width;
    if (besideFits) return beside;
  }
  // 3. Below the plot, at the drawing's text size or, when not every
  // entry fits so, at the smallest size a journal prints.
  LegendLayout below = LayOutBelow(items, room, sizes);
  if (below.hidden > 0 && sizes.legend > kMinLegendPx) {
    below = LayOutBelow(std::move(items), room, AtLeast(sizes, kMinLegendPx));
  }
  if (room.place == LegendPlace::kRight && room.aspect > 0 &&
      beside.plotRight > sizes.marginLeft) {
    const auto side = [&](const LegendLayout& l) {
      const double plotHeight = l.plotBottom - sizes.marginBottom - room.top;
      return std::min(l.plotRight - sizes.marginLeft, plotHeight * room.aspect);
    };
    if (side(beside) >= side(below)) return beside;
  }
  return below;
}

void WriteLegendLayout(std::string& svg, const LegendLayout& layout) {
  const TextSizes& sizes = layout.sizes;
  if (layout.place == LegendPlace::kNone) return;
  svg += "<g id=\"legend\"";
  Attr(svg, "font-size", sizes.legend);
  svg += ">\n";
  if (layout.place == LegendPlace::kInside) {
    svg += "<rect fill=\"#fff\" stroke=\"#999\" stroke-width=\"0.6\"";
    Attr(svg, "x", layout.left - kInsidePadding);
    Attr(svg, "y", layout.top - sizes.line / 2 - kInsidePadding / 2);
    Attr(svg, "width", layout.width + kInsidePadding);
    Attr(svg, "height", layout.height + kInsidePadding);
    svg += "/>\n";
  }
  const double baseline = 0.35 * sizes.legend;
  const auto text = [&](double x, double y, const std::string& line,
                        bool bold) {
    svg += bold ? "<text font-weight=\"bold\"" : "<text";
    Attr(svg, "x", x);
    Attr(svg, "y", y + baseline);
    svg += '>' + XmlText(line) + "</text>\n";
  };
  for (const LegendItem& item : layout.items) {
    if (item.column < 0 || item.kind == LegendItem::Kind::kGap) continue;
    const double x = layout.left + layout.columnLeft[item.column];
    const double y = layout.top + item.y;
    if (item.kind == LegendItem::Kind::kHeading) {
      text(x, y, item.text, true);
      continue;
    }
    double textX = x;
    if (item.kind == LegendItem::Kind::kEntry) {
      if (item.marked) {
        LegendMarker(svg, item.shape, item.fill, item.outline, x, y);
      }
      textX += kMarkerIndent * sizes.scale;
    }
    for (std::size_t l = 0; l < item.lines.size(); ++l) {
      text(textX, y + sizes.wrapLine * static_cast<double>(l), item.lines[l],
           false);
    }
  }
  svg += "</g>\n";
}

double ColourBarBlock(const TextSizes& sizes) {
  return 2 * sizes.line + kColourBarHeight;
}

void WriteColourBarBlock(std::string& svg, double x, double y,
                         std::size_t maxCount, const TextSizes& sizes,
                         bool inside) {
  const std::string heading = "Analyses per cell";
  svg += "<g id=\"colour-bar\"";
  Attr(svg, "font-size", sizes.legend);
  svg += ">\n";
  if (inside) {
    svg += "<rect fill=\"#fff\" stroke=\"#999\" stroke-width=\"0.6\"";
    Attr(svg, "x", x - kInsidePadding);
    Attr(svg, "y", y - sizes.line / 2 - kInsidePadding / 2);
    Attr(svg, "width",
         static_cast<double>(heading.size()) * kCharWidth * sizes.legend +
             2 * kInsidePadding);
    Attr(svg, "height", ColourBarBlock(sizes) + kInsidePadding);
    svg += "/>\n";
  }
  double top = y;
  LegendHeading(svg, x, top, heading);
  ColourBar(svg, x, y + sizes.line, maxCount);
  svg += "</g>\n";
}

}  // namespace diagram
