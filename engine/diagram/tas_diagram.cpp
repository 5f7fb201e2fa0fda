// The TAS diagram of a batch: the analyses it is given, the axes and colours
// they call for, and the order in which the SVG document draws its layers
// (each layer is written in a file of its own: axes_layer.cpp,
// fields_layer.cpp, points_layer.cpp, legend_layer.cpp).
//
// A document holds, in this order: the axes (grid, frame, ticks and
// titles), the points (one marker per analysis, or the counts per cell of a
// density plot), the fields (boundaries, and an unpainted area per field for
// editors), the field labels and the legend.  The boundaries and labels come
// after the points, so that a crowded field still shows where it ends and
// what it is called.

#include "engine/diagram/tas_diagram.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/svg_text.h"

namespace diagram {

std::string CheckOptions(const DiagramOptions& options) {
  if (options.fontSize != 0 && !(options.fontSize >= kMinFontSizePt &&
                                 options.fontSize <= kMaxFontSizePt)) {
    std::string range = "the font size must be from ";
    AppendNumber(range, kMinFontSizePt);
    range += " to ";
    AppendNumber(range, kMaxFontSizePt);
    return range + " pt.";
  }
  if (options.width < kMinWidth || options.width > kMaxWidth) {
    return "the width must be from " + std::to_string(kMinWidth) + " to " +
           std::to_string(kMaxWidth) + " px.";
  }
  if (options.height < kMinHeight || options.height > kMaxHeight) {
    return "the height must be from " + std::to_string(kMinHeight) + " to " +
           std::to_string(kMaxHeight) + " px.";
  }
  return "";
}

std::string ReadDrawingSize(std::string_view text, int minPx, int maxPx,
                            DrawingSize& size) {
  // The units of print, in px at 96 to the inch.
  static constexpr struct {
    std::string_view unit;
    double px;
  } kUnits[] = {
      {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}, {"pt", 96.0 / 72}};
  const std::string range =
      "give a whole number of px from " + std::to_string(minPx) + " to " +
      std::to_string(maxPx) + ", or a size in mm, cm, in or pt";
  std::string_view number = text;
  double perUnit = 0;
  for (const auto& unit : kUnits) {
    if (text.size() > unit.unit.size() && text.ends_with(unit.unit)) {
      number = text.substr(0, text.size() - unit.unit.size());
      perUnit = unit.px;
    }
  }
  if (number.empty() ||
      number.find_first_not_of("0123456789.") != std::string_view::npos ||
      (perUnit == 0 && number.find('.') != std::string_view::npos) ||
      std::count(number.begin(), number.end(), '.') > 1 || number.size() > 9) {
    return range;
  }
  const double value = std::strtod(std::string(number).c_str(), nullptr);
  const double px = perUnit == 0 ? value : std::floor(value * perUnit + 1e-9);
  if (!(px >= minPx && px <= maxPx)) return range;
  size.px = static_cast<int>(px);
  size.printed = perUnit == 0 ? "" : std::string(text);
  return "";
}

std::size_t CrowdedFrom(const DiagramOptions& options) {
  const double plotArea =
      (options.width - kMarginLeft - kLegendWidth - kLegendGap) *
      (options.height - kMarginBottom - kMarginTop -
       (options.title.empty() ? 0 : kTitleHeight));
  const double markerArea = std::numbers::pi * kMarkerRadius * kMarkerRadius;
  return static_cast<std::size_t>(
      std::ceil(kCrowdedShare * plotArea / markerArea));
}

bool IsDensityPlot(const DiagramOptions& options, std::size_t analyses) {
  switch (options.density) {
    case DensityMode::kOn:
      return true;
    case DensityMode::kOff:
      return false;
    case DensityMode::kAuto:
      break;
  }
  return analyses >= CrowdedFrom(options);
}

double DiagramFrame::X(double SiO2) const {
  return left +
         (SiO2 - box.minSiO2) / (box.maxSiO2 - box.minSiO2) * (right - left);
}

double DiagramFrame::Y(double TAlk) const {
  return bottom -
         (TAlk - box.minTAlk) / (box.maxTAlk - box.minTAlk) * (bottom - top);
}

BatchDiagram::BatchDiagram(DiagramOptions options)
    : options_(std::move(options)) {}

int BatchDiagram::AddFile(std::string_view label) {
  return tally_.AddFile(label);
}

int BatchDiagram::AddGroup(std::string_view value) {
  return tally_.AddGroup(value);
}

TASDiagram::TASDiagram(DiagramOptions options)
    : BatchDiagram(std::move(options)) {}

void TASDiagram::Add(const PlottedAnalysis& analysis) {
  ++added_;
  PointTally::Drawn drawn =
      tally_.Count({analysis.rootName, !analysis.fieldSymbol.empty(),
                    analysis.file, analysis.group});
  drawn.open = analysis.open;
  const auto drawable = [](double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxDrawnValue;
  };
  if (!drawable(analysis.SiO2) || !drawable(analysis.TAlk)) {
    ++notDrawn_;
    return;
  }
  points_.push_back({analysis.SiO2, analysis.TAlk});
  if (analysis.open) ++openDrawn_;
  // While the analyses are drawn one by one, each keeps its specimen name
  // for its title.
  tally_.Draw(drawn, analysis.specimen, !DrawsDensity());
}

void TASDiagram::AddNamed(const PELORAN& pel, int file) {
  Add({pel.oxide.named.SiO2, pel.oxide.named.TAlk,
       ResolvedRootName(pel.TASRootName, pel.norm.named.kp), pel.TASFieldSymbol,
       pel.specimen.name, file});
}

std::string TASDiagram::ColourOf(std::string_view rootNameOrValue) const {
  return tally_.ColourOf(rootNameOrValue, Grouped());
}

DiagramFrame TASDiagram::Frame() const {
  // 1. The standard axes, widened to the points.
  TASBox box = kStandardBox;
  for (const Point& p : points_) {
    box.minSiO2 = std::min(box.minSiO2, p.SiO2);
    box.maxSiO2 = std::max(box.maxSiO2, p.SiO2);
    box.minTAlk = std::min(box.minTAlk, p.TAlk);
    box.maxTAlk = std::max(box.maxTAlk, p.TAlk);
  }
  // 2. A widened end goes out to the next tick.
  const double stepSiO2 = TickStep(box.maxSiO2 - box.minSiO2);
  const double stepTAlk = TickStep(box.maxTAlk - box.minTAlk);
  if (box.minSiO2 < kStandardBox.minSiO2) {
    box.minSiO2 = std::floor(box.minSiO2 / stepSiO2) * stepSiO2;
  }
  if (box.maxSiO2 > kStandardBox.maxSiO2) {
    box.maxSiO2 = std::ceil(box.maxSiO2 / stepSiO2) * stepSiO2;
  }
  if (box.minTAlk < kStandardBox.minTAlk) {
    box.minTAlk = std::floor(box.minTAlk / stepTAlk) * stepTAlk;
  }
  if (box.maxTAlk > kStandardBox.maxTAlk) {
    box.maxTAlk = std::ceil(box.maxTAlk / stepTAlk) * stepTAlk;
  }
  // 3. The plot area between the margins and the legend.
  const TextSizes sizes = Sizes();
  const LegendLayout legend = LaidOutLegend();
  DiagramFrame frame;
  frame.box = box;
  frame.left = sizes.marginLeft;
  frame.top =
      sizes.marginTop + (options_.title.empty() ? 0 : sizes.titleHeight);
  frame.right = legend.plotRight;
  frame.bottom = legend.plotBottom - sizes.marginBottom;
  return frame;
}

void TASDiagram::WriteSVG(std::ostream& out) const {
  const DiagramFrame frame = Frame();
  const TASGeometry geometry = DeriveTASGeometry(frame.box);
  std::string svg;
  OpenDocument(svg, options_.width, options_.height,
               options_.title.empty() ? "TAS diagram" : XmlText(options_.title),
               options_.printedWidth, options_.printedHeight);

  WriteAxes(svg, frame);
  std::size_t maxCount = 0;
  if (DrawsDensity()) {
    WriteDensity(svg, frame, maxCount);
  } else {
    WritePoints(out, svg, frame);
  }
  WriteFields(svg, frame, geometry);
  WriteLabels(svg, frame, geometry);
  WriteLegend(svg, frame, maxCount);
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
