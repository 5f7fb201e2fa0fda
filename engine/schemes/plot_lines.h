// A boundary of a diagram of two axes as data: a broken line of points
// (x, y), each given as the publication or its digitisation gives it, and
// the value of y (or of x) where it crosses a given x (or y).  The K2O
// series, the Q'-ANOR fields and their diagrams read such lines.
#ifndef PELORAN_ENGINE_SCHEMES_PLOT_LINES_H_
#define PELORAN_ENGINE_SCHEMES_PLOT_LINES_H_

#include <optional>
#include <span>

// A point of a boundary, in the units of the diagram's axes.
struct SPlotPoint {
  double x;
  double y;
};

// The y of the broken line at x, by straight segments between its points
// (taken in the order of rising x); nothing outside the span of its x.
std::optional<double> YOnLine(std::span<const SPlotPoint> line, double x);

// The x of the broken line at y (its points in the order of rising y);
// nothing outside the span of its y.
std::optional<double> XOnLine(std::span<const SPlotPoint> line, double y);

#endif  // PELORAN_ENGINE_SCHEMES_PLOT_LINES_H_
