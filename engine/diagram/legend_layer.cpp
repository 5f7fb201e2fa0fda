// The legends of the diagrams: the groups of --group-by, the root names,
// the files and the notes, laid out beside, below or inside the plot
// (legend_layout.h), the last values of the groups and the last files
// summarised when not all fit, and the colour bar of a density plot.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

namespace {

// No drawing holds more entries of one list than this: the search for the
// most that fit starts below it.
constexpr std::size_t kMostEntries = 5000;

}  // namespace

TextSizes BatchDiagram::Sizes() const { return SizesFor(options_.fontSize); }

void BatchDiagram::ListItems(std::vector<LegendItem>& items,
                             std::size_t shownGroups, std::size_t shownFiles,
                             bool markers) const {
  using Kind = LegendItem::Kind;
  const auto entry = [&](std::string text, Shape shape, const char* fill,
                         Outline outline) {
    LegendItem item{Kind::kEntry, std::move(text)};
    item.marked = markers;
    item.shape = shape;
    item.fill = fill;
    item.outline = outline;
    items.push_back(std::move(item));
  };
  if (Grouped()) {
    items.push_back({Kind::kHeading, options_.groupTitle});
    const std::vector<PointTally::File>& groups = tally_.groups();
    const std::vector<const char*> colours = tally_.GroupColours();
    ListSummary rest;
    for (std::uint32_t g : tally_.GroupsByValue()) {
      if (groups[g].count == 0 || rest.Take(shownGroups, groups[g].count)) {
        continue;
      }
      entry(Counted(groups[g].label.empty() ? "(no value)" : groups[g].label,
                    groups[g].count),
            Shape::kCircle, colours[g], kFileOutlines[0]);
    }
    if (rest.entries > 0) items.push_back({Kind::kNote, rest.Text()});
    items.push_back({Kind::kGap, ""});
  }
  items.push_back({Kind::kHeading, "Root names"});
  const std::vector<RootMark> marks = tally_.Marks();
  bool melilititeNote = false;
  for (std::uint32_t r : tally_.RootsByCount()) {
    const PointTally::Root& root = tally_.roots()[r];
    melilititeNote = melilititeNote || NeedsMelilititeNote(root.name);
    const MarkerStyle marker = marks[r].style;
    entry(tally_.RootEntry(r, marks, Grouped()), marker.shape,
          Grouped() ? "#999" : marker.colour, kFileOutlines[0]);
  }
  if (melilititeNote) {
    items.push_back({Kind::kNote, std::string(kMelilititeNote)});
  }
  const std::vector<PointTally::File>& files = tally_.files();
  if (files.size() > 1) {
    items.push_back({Kind::kGap, ""});
    items.push_back({Kind::kHeading, "Files"});
    ListSummary rest;
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (rest.Take(shownFiles, files[f].count)) continue;
      entry(Counted(files[f].label, files[f].count), Shape::kCircle, "#fff",
            FileOutline(f));
    }
    if (rest.entries > 0) items.push_back({Kind::kNote, rest.Text()});
  }
}

void BatchDiagram::EndItems(std::vector<LegendItem>& items) const {
  // Past the palette the colours of the groups go round again.
  const std::size_t colours = std::size(kPalette);
  if (Grouped() && tally_.groups().size() > colours) {
    AppendNote(items, options_.groupTitle + ": from value " +
                          std::to_string(colours + 1) +
                          " on, each has the colour of the value " +
                          std::to_string(colours) + " places before it");
  }
}

LegendLayout BatchDiagram::LayOut(const ItemsOf& items, double aspect) const {
  const TextSizes sizes = Sizes();
  LegendRoom room{
      static_cast<double>(options_.width), static_cast<double>(options_.height),
      sizes.marginTop + (options_.title.empty() ? 0 : sizes.titleHeight),
      options_.legend, sizes};
  room.block = DrawsDensity() ? ColourBarBlock(sizes) : 0;
  room.aspect = aspect;
  // 1. Every entry, when they fit.
  LegendLayout layout = LayOutLegend(items(kEveryEntry, kEveryEntry), room);
  if (layout.hidden == 0) return layout;
  // 2. Otherwise the last values of the groups, and then the last files,
  // summarised in one line each, keeping as many of them as fit.
  const auto fits = [&](std::size_t groups, std::size_t files) {
    return LayOutLegend(items(groups, files), room).hidden == 0;
  };
  const std::size_t groups =
      MostThatFit(std::min(tally_.groups().size(), kMostEntries),
                  [&](std::size_t n) { return fits(n, kEveryEntry); });
  const std::size_t files =
      fits(groups, kEveryEntry)
          ? kEveryEntry
          : MostThatFit(std::min(tally_.files().size(), kMostEntries),
                        [&](std::size_t n) { return fits(0, n); });
  return LayOutLegend(items(groups, files), room);
}

void BatchDiagram::WriteLegendAndBar(std::string& svg,
                                     const LegendLayout& layout,
                                     std::size_t maxCount, double insideX,
                                     double insideY) const {
  WriteLegendLayout(svg, layout);
  if (!DrawsDensity()) return;
  const TextSizes sizes = Sizes();
  if (layout.blockFits) {
    WriteColourBarBlock(svg, layout.blockX, layout.blockY, maxCount, sizes,
                        false);
  } else {
    WriteColourBarBlock(svg, insideX, insideY + sizes.line / 2, maxCount, sizes,
                        true);
  }
}

std::vector<LegendItem> TASDiagram::LegendItems(std::size_t shownGroups,
                                                std::size_t shownFiles) const {
  std::vector<LegendItem> items;
  ListItems(items, shownGroups, shownFiles, !DrawsDensity());
  if (openDrawn_ > 0 && !options_.openNote.empty() && !DrawsDensity()) {
    AppendNote(items, options_.openNote);
  }
  if (notDrawn_ > 0) {
    AppendNote(items, std::to_string(notDrawn_) +
                          " not drawn: SiO2 or Na2O + K2O is not a number of "
                          "at most 1000000 wt %");
  }
  EndItems(items);
  return items;
}

LegendLayout TASDiagram::LaidOutLegend() const {
  return LayOut(std::bind_front(&TASDiagram::LegendItems, this), 0);
}

void TASDiagram::WriteLegend(std::string& svg, const DiagramFrame& frame,
                             std::size_t maxCount) const {
  // The colour bar after the entries, or inside the plot's upper left
  // corner (the foidite field, where few analyses fall) when they leave no
  // room for it.
  WriteLegendAndBar(svg, LaidOutLegend(), maxCount, frame.left + 10,
                    frame.top + 6);
}

}  // namespace diagram
