// The legend of the TAS diagram: the groups of --group-by, the root names,
// the files and the analyses not drawn, laid out beside, below or inside
// the plot (legend_layout.h), and the colour bar of a density plot.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

TextSizes BatchDiagram::Sizes() const { return SizesFor(options_.fontSize); }

std::vector<LegendItem> TASDiagram::LegendItems() const {
  using Kind = LegendItem::Kind;
  std::vector<LegendItem> items;
  const bool markers = !DrawsDensity();
  if (Grouped()) {
    items.push_back({Kind::kHeading, options_.groupTitle});
    const std::vector<PointTally::File>& groups = tally_.groups();
    const std::vector<std::uint32_t> byValue = tally_.GroupsByValue();
    for (std::size_t rank = 0; rank < byValue.size(); ++rank) {
      const std::uint32_t g = byValue[rank];
      if (groups[g].count == 0) continue;
      LegendItem item{Kind::kEntry, tally_.GroupEntry(byValue, rank)};
      item.marked = markers;
      item.fill = tally_.GroupColour(g);
      items.push_back(std::move(item));
    }
    items.push_back({Kind::kGap, ""});
  }
  items.push_back({Kind::kHeading, "Root names"});
  const std::vector<RootMark> marks = tally_.Marks();
  bool melilititeNote = false;
  for (std::uint32_t r : tally_.RootsByCount()) {
    const PointTally::Root& root = tally_.roots()[r];
    melilititeNote = melilititeNote || NeedsMelilititeNote(root.name);
    LegendItem item{Kind::kEntry, tally_.RootEntry(r, marks, Grouped())};
    const MarkerStyle marker = marks[r].style;
    item.marked = markers;
    item.shape = marker.shape;
    item.fill = Grouped() ? "#999" : marker.colour;
    items.push_back(std::move(item));
  }
  if (melilititeNote) {
    items.push_back({Kind::kNote, std::string(kMelilititeNote)});
  }
  const std::vector<PointTally::File>& files = tally_.files();
  if (files.size() > 1) {
    items.push_back({Kind::kGap, ""});
    items.push_back({Kind::kHeading, "Files"});
    for (std::size_t f = 0; f < files.size(); ++f) {
      LegendItem item{Kind::kEntry, Counted(files[f].label, files[f].count)};
      item.marked = markers;
      item.fill = "#fff";
      item.outline = FileOutline(f);
      items.push_back(std::move(item));
    }
  }
  if (notDrawn_ > 0) {
    items.push_back({Kind::kGap, ""});
    items.push_back(
        {Kind::kNote, std::to_string(notDrawn_) +
                          " not drawn: SiO2 or Na2O + K2O is not a number of "
                          "at most 1000000 wt %"});
  }
  return items;
}

LegendLayout BatchDiagram::LayOut(std::vector<LegendItem> items,
                                  double aspect) const {
  const TextSizes sizes = Sizes();
  LegendRoom room{
      static_cast<double>(options_.width), static_cast<double>(options_.height),
      sizes.marginTop + (options_.title.empty() ? 0 : sizes.titleHeight),
      options_.legend, sizes};
  room.block = DrawsDensity() ? ColourBarBlock(sizes) : 0;
  room.aspect = aspect;
  return LayOutLegend(std::move(items), room);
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

LegendLayout TASDiagram::LaidOutLegend() const {
  return LayOut(LegendItems(), 0);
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
