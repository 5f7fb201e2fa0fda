// Logarithmic axes for the diagrams of the trace elements: a frame that
// maps decades to px, and the axis lines, ticks at every decade (labelled
// 0.01, 0.1, 1, 10 ...) and at 2 to 9 times each, and axis titles.
// Internal to engine/diagram.
#ifndef PELORAN_ENGINE_DIAGRAM_LOG_AXES_H_
#define PELORAN_ENGINE_DIAGRAM_LOG_AXES_H_

#include <string>

namespace diagram {

// The plot area in px (y down) and the decades it spans, log10 of the
// values at its edges.
struct LogFrame {
  double left, top, right, bottom;
  double xFrom, xTo;  // log10 at left and right; unused for categories
  double yFrom, yTo;  // log10 at bottom and top

  // The px of a value (above zero) on either axis.
  double X(double value) const;
  double Y(double value) const;
};

// The text of a value at a decade: "0.001" ... "1" ... "1000", "10^5".
std::string DecadeText(int exponent);

// Appends the ticks and labels of the y axis, and its title (SVG text)
// turned along it, to svg.
void LogYAxis(std::string& svg, const LogFrame& frame,
              const std::string& title);
// Appends the ticks and labels of the x axis and its title under it.
void LogXAxis(std::string& svg, const LogFrame& frame,
              const std::string& title);

// Appends the title (bytes) of a drawing above the plot area.
void PlotTitle(std::string& svg, const LogFrame& frame,
               const std::string& title);

// Appends the white ground of the drawing and the box of the plot area.
void PlotBox(std::string& svg, const LogFrame& frame, int width, int height);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_LOG_AXES_H_
