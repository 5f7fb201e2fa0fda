// The analyses of the TAS diagram: one marker each, or the counts per cell
// of a density plot.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

void TASDiagram::WritePoints(std::ostream& out, std::string& svg,
                             const DiagramFrame& frame) const {
  // Bigger groups first, so that rarer rocks are drawn over them; within a
  // root name, one group of markers per colour and outline.
  svg += "<g id=\"points\"";
  Attr(svg, "fill-opacity", kPointOpacity);
  svg += ">\n";
  const std::vector<std::uint32_t> order = RootsByCount();
  std::vector<std::vector<std::size_t>> byRoot(roots_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) {
    byRoot[points_[i].root].push_back(i);
  }
  const bool severalFiles = files_.size() > 1;
  for (std::uint32_t r : order) {
    const Root& root = roots_[r];
    const MarkerStyle marker = RootMarker(root.name, root.inTASField);
    std::vector<std::size_t>& points = byRoot[r];
    std::stable_sort(points.begin(), points.end(),
                     [this](std::size_t a, std::size_t b) {
                       return std::pair(points_[a].group, points_[a].file) <
                              std::pair(points_[b].group, points_[b].file);
                     });
    svg += "<g class=\"root\"><title>" + XmlText(root.name) + "</title>\n";
    for (std::size_t k = 0; k < points.size(); ++k) {
      const Point& p = points_[points[k]];
      const bool starts = k == 0 || points_[points[k - 1]].group != p.group ||
                          points_[points[k - 1]].file != p.file;
      if (starts) {
        const Outline outline =
            severalFiles ? FileOutline(p.file) : kFileOutlines[0];
        svg += "<g fill=\"";
        svg += Grouped() ? GroupColour(p.group) : marker.colour;
        svg += "\" stroke=\"";
        svg += outline.colour;
        svg += '"';
        Attr(svg, "stroke-width", outline.width);
        svg += ">\n";
      }
      const std::string title = XmlText(SpecimenOf(points[k]));
      Marker(svg, marker.shape, frame.X(p.SiO2), frame.Y(p.TAlk), &title);
      const bool ends = k + 1 == points.size() ||
                        points_[points[k + 1]].group != p.group ||
                        points_[points[k + 1]].file != p.file;
      if (ends) svg += "</g>\n";
      if (svg.size() > (1 << 16)) {
        out << svg;
        svg.clear();
      }
    }
    svg += "</g>\n";
  }
  svg += "</g>\n";
}

void TASDiagram::WriteDensity(std::string& svg, const DiagramFrame& frame,
                              std::size_t& maxCount) const {
  // 1. Counts per cell, row 0 at the top.
  const TASBox& box = frame.box;
  std::vector<std::uint32_t> count(
      static_cast<std::size_t>(kDensityColumns) * kDensityRows, 0);
  for (const Point& p : points_) {
    const double u = (p.SiO2 - box.minSiO2) / (box.maxSiO2 - box.minSiO2);
    const double v = (box.maxTAlk - p.TAlk) / (box.maxTAlk - box.minTAlk);
    const int column = std::clamp(static_cast<int>(u * kDensityColumns), 0,
                                  kDensityColumns - 1);
    const int row =
        std::clamp(static_cast<int>(v * kDensityRows), 0, kDensityRows - 1);
    ++count[static_cast<std::size_t>(row) * kDensityColumns + column];
  }
  // 2. The levels of the cells as paths, placed over the plot area.
  DensityLayer(
      svg, DensityPaths(count, kDensityColumns, kDensityRows, maxCount),
      frame.left, frame.top, (frame.right - frame.left) / kDensityColumns,
      (frame.bottom - frame.top) / kDensityRows);
}

}  // namespace diagram
