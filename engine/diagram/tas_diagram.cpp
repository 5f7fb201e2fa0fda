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
#include <numbers>
#include <utility>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"

namespace diagram {

std::string CheckOptions(const DiagramOptions& options) {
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

std::size_t CrowdedFrom(const DiagramOptions& options) {
  const double plotArea =
      (options.width - kMarginLeft - kLegendWidth - kLegendGap) *
      (options.height - kMarginBottom - kMarginTop -
       (options.title.empty() ? 0 : kTitleHeight));
  const double markerArea = std::numbers::pi * kMarkerRadius * kMarkerRadius;
  return static_cast<std::size_t>(
      std::ceil(kCrowdedShare * plotArea / markerArea));
}

double DiagramFrame::X(double SiO2) const {
  return left +
         (SiO2 - box.minSiO2) / (box.maxSiO2 - box.minSiO2) * (right - left);
}

double DiagramFrame::Y(double TAlk) const {
  return bottom -
         (TAlk - box.minTAlk) / (box.maxTAlk - box.minTAlk) * (bottom - top);
}

TASDiagram::TASDiagram(DiagramOptions options) : options_(std::move(options)) {}

int TASDiagram::AddFile(std::string_view label) {
  files_.push_back({std::string(label), 0});
  return static_cast<int>(files_.size()) - 1;
}

bool TASDiagram::KeepsSpecimenNames() const {
  switch (options_.density) {
    case DensityMode::kOn:
      return false;
    case DensityMode::kOff:
      return true;
    case DensityMode::kAuto:
      break;
  }
  return added_ < CrowdedFrom(options_);
}

bool TASDiagram::DrawsDensity() const { return !KeepsSpecimenNames(); }

int TASDiagram::AddGroup(std::string_view value) {
  auto [entry, isNew] = groupIndex_.try_emplace(
      std::string(value), static_cast<std::uint32_t>(groups_.size()));
  if (isNew) groups_.push_back({std::string(value), 0});
  return static_cast<int>(entry->second);
}

void TASDiagram::Add(const PlottedAnalysis& analysis) {
  ++added_;
  // An analysis from no file added goes with the first file.
  const bool known =
      analysis.file >= 0 && analysis.file < static_cast<int>(files_.size());
  if (!known && files_.empty()) AddFile("");
  const auto file = static_cast<std::uint32_t>(known ? analysis.file : 0);
  ++files_[file].count;

  // An analysis of no group added goes with the group of no value.
  const bool grouped =
      analysis.group >= 0 && analysis.group < static_cast<int>(groups_.size());
  const auto group =
      static_cast<std::uint32_t>(grouped ? analysis.group : AddGroup(""));
  ++groups_[group].count;

  std::string name(analysis.rootName);
  auto [entry, isNew] =
      rootIndex_.try_emplace(name, static_cast<std::uint32_t>(roots_.size()));
  if (isNew) roots_.push_back({name, !analysis.fieldSymbol.empty(), 0});
  ++roots_[entry->second].count;

  const auto drawable = [](double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxDrawnValue;
  };
  if (!drawable(analysis.SiO2) || !drawable(analysis.TAlk)) {
    ++notDrawn_;
    return;
  }
  points_.push_back({analysis.SiO2, analysis.TAlk, entry->second, file, group});
  if (KeepsSpecimenNames()) {
    specimenNames_ += analysis.specimen;
    specimenEnd_.push_back(specimenNames_.size());
  } else if (!specimenEnd_.empty()) {
    // A density plot shows no single analysis.
    std::string().swap(specimenNames_);
    std::vector<std::size_t>().swap(specimenEnd_);
  }
}

void TASDiagram::AddNamed(const PELORAN& pel, int file) {
  Add({pel.oxide.named.SiO2, pel.oxide.named.TAlk, pel.TASRootName,
       pel.TASFieldSymbol, pel.specimen.name, file});
}

std::string_view TASDiagram::SpecimenOf(std::size_t point) const {
  const std::size_t begin = point == 0 ? 0 : specimenEnd_[point - 1];
  return std::string_view(specimenNames_)
      .substr(begin, specimenEnd_[point] - begin);
}

std::vector<std::uint32_t> TASDiagram::RootsByCount() const {
  return ByCount(roots_);
}

std::vector<std::uint32_t> TASDiagram::GroupsByValue() const {
  std::vector<std::uint32_t> order(groups_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) {
              return groups_[a].label < groups_[b].label;
            });
  return order;
}

const char* TASDiagram::GroupColour(std::uint32_t group) const {
  const std::vector<std::uint32_t> order = GroupsByValue();
  const auto rank = static_cast<std::size_t>(
      std::find(order.begin(), order.end(), group) - order.begin());
  return kPalette[rank % std::size(kPalette)];
}

std::string TASDiagram::ColourOf(std::string_view rootNameOrValue) const {
  if (Grouped()) {
    const auto group = groupIndex_.find(std::string(rootNameOrValue));
    return group == groupIndex_.end() ? "" : GroupColour(group->second);
  }
  const auto root = rootIndex_.find(std::string(rootNameOrValue));
  if (root == rootIndex_.end()) return "";
  return RootMarker(roots_[root->second].name, roots_[root->second].inTASField)
      .colour;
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
  DiagramFrame frame;
  frame.box = box;
  frame.left = kMarginLeft;
  frame.top = kMarginTop + (options_.title.empty() ? 0 : kTitleHeight);
  frame.right = options_.width - LegendWidth() - kLegendGap;
  frame.bottom = options_.height - kMarginBottom;
  return frame;
}

void TASDiagram::WriteSVG(std::ostream& out) const {
  const DiagramFrame frame = Frame();
  const TASGeometry geometry = DeriveTASGeometry(frame.box);
  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  Attr(svg, "width", options_.width);
  Attr(svg, "height", options_.height);
  svg += " viewBox=\"0 0 " + std::to_string(options_.width) + ' ' +
         std::to_string(options_.height) +
         "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n";
  svg += "<title>";
  svg += options_.title.empty() ? "TAS diagram" : XmlText(options_.title);
  svg += "</title>\n";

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
