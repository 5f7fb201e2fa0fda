// The crossings of a boundary.

#include "engine/schemes/plot_lines.h"

namespace {

// The value of `to` at `at` along the segment from a to b, where `at` is
// the coordinate picked by the member pointer from.
std::optional<double> OnLine(std::span<const SPlotPoint> line, double at,
                             double SPlotPoint::*from, double SPlotPoint::*to) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const SPlotPoint& a = line[i - 1];
    const SPlotPoint& b = line[i];
    if (at < a.*from || at > b.*from) continue;
    if (b.*from == a.*from) return a.*to;
    const double t = (at - a.*from) / (b.*from - a.*from);
    return a.*to + t * (b.*to - a.*to);
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> YOnLine(std::span<const SPlotPoint> line, double x) {
  return OnLine(line, x, &SPlotPoint::x, &SPlotPoint::y);
}

std::optional<double> XOnLine(std::span<const SPlotPoint> line, double y) {
  return OnLine(line, y, &SPlotPoint::y, &SPlotPoint::x);
}
