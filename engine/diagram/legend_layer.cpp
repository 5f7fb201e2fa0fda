// The legend of the TAS diagram: the colour bar of a density plot, the
// root names, the files and the analyses not drawn.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

void TASDiagram::WriteLegend(std::string& svg, const DiagramFrame& frame,
                             std::size_t maxCount) const {
  const double x = options_.width - kLegendWidth;
  const double textX = x + 16;
  const double legendTop = frame.top + 6;
  double y = legendTop;
  std::string entries;
  std::swap(svg, entries);

  if (DrawsDensity()) {
    // The colour bar, few at the bottom, with ticks at the powers of ten.
    LegendHeading(svg, x, y, "Analyses per cell");
    const double barTop = y;
    const double levelHeight = kColourBarHeight / kDensityLevels;
    for (int l = 0; l < kDensityLevels; ++l) {
      svg += "<rect stroke=\"none\" fill=\"";
      svg += kDensityScale[l];
      svg += '"';
      Attr(svg, "x", x);
      Attr(svg, "y", barTop + kColourBarHeight - (l + 1) * levelHeight);
      Attr(svg, "width", kColourBarWidth);
      Attr(svg, "height", levelHeight + 0.3);
      svg += "/>\n";
    }
    const double logMax =
        maxCount > 1 ? std::log10(static_cast<double>(maxCount)) : 1;
    auto position = [barTop, logMax](double count) {
      return barTop + kColourBarHeight * (1 - std::log10(count) / logMax);
    };
    const double most = static_cast<double>(std::max<std::size_t>(maxCount, 1));
    std::vector<double> ticks;
    for (double t = 1; t < most; t *= 10) {
      if (position(t) - position(most) >= kLegendLine) ticks.push_back(t);
    }
    ticks.push_back(most);
    for (double t : ticks) {
      const double at = position(t);
      svg += "<text";
      Attr(svg, "x", x + kColourBarWidth + 6);
      Attr(svg, "y", at + 4);
      svg += '>';
      AppendNumber(svg, t, 0);
      svg += "</text>\n";
    }
    y = barTop + kColourBarHeight + kLegendLine;
  }

  LegendHeading(svg, x, y, "Root names");
  const std::vector<std::uint32_t> order = RootsByCount();
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const Root& root = roots_[order[rank]];
    if (!DrawsDensity()) {
      svg += "<path stroke=\"#222\" stroke-width=\"0.6\" fill=\"";
      svg += kPalette[rank % std::size(kPalette)];
      svg += "\" d=\"";
      ShapePath(svg, root.inTASField ? Shape::kCircle : Shape::kStar, x + 5, y,
                kMarkerRadius);
      svg += "\"/>\n";
    }
    std::string text =
        Counted(root.name.empty() ? "(no name)" : root.name, root.count);
    if (!root.inTASField) text += ", no TAS field";
    LegendText(svg, textX, y, text);
    y += kLegendLine;
  }

  if (files_.size() > 1) {
    y += kLegendLine / 2;
    LegendHeading(svg, x, y, "Files");
    for (std::size_t f = 0; f < files_.size(); ++f) {
      if (!DrawsDensity()) {
        svg += "<path stroke=\"#222\" stroke-width=\"0.6\" fill=\"#999\" d=\"";
        ShapePath(svg, FileShape(f), x + 5, y, kMarkerRadius);
        svg += "\"/>\n";
      }
      LegendText(svg, textX, y, Counted(files_[f].label, files_[f].count));
      y += kLegendLine;
    }
  }

  if (notDrawn_ > 0) {
    y += kLegendLine / 2;
    LegendText(svg, x, y,
               std::to_string(notDrawn_) +
                   " not drawn: SiO2 or Na2O + K2O is not a number of at "
                   "most 1000000 wt %");
  }
  std::swap(svg, entries);

  // A legend longer than the drawing is shrunk to fit beside the plot.
  svg += "<g id=\"legend\"";
  Attr(svg, "font-size", kLegendFontSize);
  const double room = options_.height - kLegendBottomMargin - legendTop;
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
