// The analyses of the TAS diagram: one marker each, or the counts per cell
// of a density plot.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

void TASDiagram::WritePoints(std::ostream& out, std::string& svg,
                             const DiagramFrame& frame) const {
  // Within a root name, one element per colour and outline.
  tally_.WritePoints(out, svg, Grouped(), true, [&](std::size_t point) {
    return std::pair(frame.X(points_[point].SiO2),
                     frame.Y(points_[point].TAlk));
  });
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
