// The shared legend entries of the diagrams of the trace elements.

#include "engine/diagram/batch_legend.h"

#include "engine/diagram/drawing_parts.h"

namespace diagram {

double LegendLeft(const DiagramOptions& options) {
  return options.width - kLegendWidth;
}

double LegendTop(const DiagramOptions& options) {
  return kMarginTop + (options.title.empty() ? 0 : kTitleHeight) + 6;
}

void BatchLegendEntries(std::string& svg, double& y, const PointTally& tally,
                        const DiagramOptions& options, bool grouped,
                        bool markers) {
  const double x = LegendLeft(options);
  const double textX = x + 16;
  const auto mark = [&](Shape shape, const char* fill, Outline outline) {
    if (markers) LegendMarker(svg, shape, fill, outline, x, y);
  };
  if (grouped) {
    LegendHeading(svg, x, y, options.groupTitle);
    const std::vector<PointTally::File>& groups = tally.groups();
    const std::vector<const char*> colours = tally.GroupColours();
    for (std::uint32_t g : tally.GroupsByValue()) {
      if (groups[g].count == 0) continue;
      // A line diagram shows a group by its colour alone.
      LegendMarker(svg, Shape::kCircle, colours[g], kFileOutlines[0], x, y);
      LegendText(
          svg, textX, y,
          Counted(groups[g].label.empty() ? "(no value)" : groups[g].label,
                  groups[g].count));
      y += kLegendLine;
    }
    y += kLegendLine / 2;
  }
  LegendHeading(svg, x, y, "Root names");
  const std::vector<RootMark> marks = tally.Marks();
  for (std::uint32_t r : tally.RootsByCount()) {
    const MarkerStyle marker = marks[r].style;
    mark(marker.shape, grouped ? "#999" : marker.colour, kFileOutlines[0]);
    LegendText(svg, textX, y, tally.RootEntry(r, marks, grouped));
    y += kLegendLine;
  }
  const std::vector<PointTally::File>& files = tally.files();
  if (files.size() > 1) {
    y += kLegendLine / 2;
    LegendHeading(svg, x, y, "Files");
    for (std::size_t f = 0; f < files.size(); ++f) {
      mark(Shape::kCircle, "#fff", FileOutline(f));
      LegendText(svg, textX, y, Counted(files[f].label, files[f].count));
      y += kLegendLine;
    }
  }
}

void PlaceLegend(std::string& svg, const std::string& entries, double y,
                 const DiagramOptions& options) {
  const double x = LegendLeft(options);
  const double legendTop = LegendTop(options);
  svg += "<g id=\"legend\"";
  Attr(svg, "font-size", kLegendFontSize);
  const double room = options.height - kLegendBottomMargin - legendTop;
  const double length = y - legendTop;
  if (length > room) {
    const double scale = room / length;
    svg += " transform=\"translate(";
    Num(svg, x * (1 - scale));
    svg += ' ';
    Num(svg, legendTop * (1 - scale));
    svg += ") scale(";
    AppendNumber(svg, scale, 4);
    svg += ")\"";
  }
  svg += ">\n" + entries + "</g>\n";
}

}  // namespace diagram
