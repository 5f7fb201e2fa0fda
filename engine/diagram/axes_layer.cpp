// The axes of the TAS diagram: grid, frame, ticks, axis titles and the
// title of the drawing.

#include <cmath>
#include <string>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

void TASDiagram::WriteAxes(std::string& svg, const DiagramFrame& frame) const {
  const TASBox& box = frame.box;
  const TextSizes sizes = Sizes();
  svg += "<g id=\"axes\" fill=\"#000\"";
  Attr(svg, "font-size", sizes.ticks);
  svg += ">\n";
  svg += "<rect fill=\"#fff\" x=\"0\" y=\"0\"";
  Attr(svg, "width", options_.width);
  Attr(svg, "height", options_.height);
  svg += "/>\n";

  // Grid and ticks: vertical lines at the SiO2 ticks, then horizontal ones.
  std::string grid =
      "<path fill=\"none\" stroke=\"#ddd\" stroke-width=\"0.6\" d=\"";
  std::string ticks = "<path fill=\"none\" stroke=\"#000\" d=\"";
  std::string tickLabels;
  for (int axis = 0; axis < 2; ++axis) {
    const bool silica = axis == 0;
    const double low = silica ? box.minSiO2 : box.minTAlk;
    const double high = silica ? box.maxSiO2 : box.maxTAlk;
    const double step = TickStep(high - low);
    for (double k = std::ceil(low / step - 1e-9);
         k * step <= high + 1e-9 * step; ++k) {
      const double value = k * step;
      const double at = silica ? frame.X(value) : frame.Y(value);
      if (silica) {
        grid += 'M';
        Num(grid, at);
        grid += ' ';
        Num(grid, frame.top);
        grid += 'V';
        Num(grid, frame.bottom);
        ticks += 'M';
        Num(ticks, at);
        ticks += ' ';
        Num(ticks, frame.bottom);
        ticks += "v5";
        tickLabels += "<text text-anchor=\"middle\"";
        Attr(tickLabels, "x", at);
        Attr(tickLabels, "y", frame.bottom + 6 * sizes.scale + sizes.ticks);
      } else {
        grid += 'M';
        Num(grid, frame.left);
        grid += ' ';
        Num(grid, at);
        grid += 'H';
        Num(grid, frame.right);
        ticks += 'M';
        Num(ticks, frame.left);
        ticks += ' ';
        Num(ticks, at);
        ticks += "h-5";
        tickLabels += "<text text-anchor=\"end\"";
        Attr(tickLabels, "x", frame.left - 8);
        Attr(tickLabels, "y", at + sizes.ticks / 3);
      }
      tickLabels += '>';
      AppendNumber(tickLabels, value, 6);
      tickLabels += "</text>\n";
    }
  }
  svg += grid + "\"/>\n" + ticks + "\"/>\n" + tickLabels;

  svg += "<rect fill=\"none\" stroke=\"#000\"";
  Attr(svg, "x", frame.left);
  Attr(svg, "y", frame.top);
  Attr(svg, "width", frame.right - frame.left);
  Attr(svg, "height", frame.bottom - frame.top);
  svg += "/>\n";

  // Axis titles, the oxide subscripts as lowered tspans.
  std::string sub = "<tspan baseline-shift=\"sub\"";
  Attr(sub, "font-size", sizes.subscript);
  sub += ">2</tspan>";
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", sizes.axisTitle);
  Attr(svg, "x", (frame.left + frame.right) / 2);
  Attr(svg, "y", frame.bottom + 40 * sizes.scale);
  svg += ">SiO" + sub + " (wt %)</text>\n";
  const double middle = (frame.top + frame.bottom) / 2;
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", sizes.axisTitle);
  svg += " transform=\"translate(";
  Num(svg, sizes.marginLeft - 44 * sizes.scale);
  svg += ' ';
  Num(svg, middle);
  svg += ") rotate(-90)\" x=\"0\" y=\"0\">";
  svg += "Na" + sub + "O + K" + sub + "O (wt %)</text>\n";

  if (!options_.title.empty()) {
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", sizes.title);
    Attr(svg, "x", (frame.left + frame.right) / 2);
    Attr(svg, "y", sizes.marginTop + 18 * sizes.scale);
    svg += '>';
    svg += XmlText(options_.title);
    svg += "</text>\n";
  }
  svg += "</g>\n";
}

}  // namespace diagram
