// A diagram of immobile-element ratios: the layers in the order of the
// other diagrams, the axes, the points (markers or a density plot), the
// fields (boundaries, an unpainted area per field, labels) and the legend.

#include "engine/diagram/ratio_diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/svg_text.h"

namespace diagram {
namespace {

using peloran_traces::ImmobileRatios;
using peloran_traces::RatioField;
using peloran_traces::RatioPoint;

// The cells of the density plot across each axis.
constexpr int kDensityCells = 160;

// The label point of a field: the mean of its vertices in log space, which
// lies inside the convex fields of both figures.
RatioPoint LabelPoint(const RatioField& field) {
  double x = 0, y = 0;
  for (const RatioPoint& p : field.vertices) {
    x += std::log10(p.NbY);
    y += std::log10(p.Zr);
  }
  const double n = static_cast<double>(field.vertices.size());
  return {std::pow(10.0, x / n), std::pow(10.0, y / n)};
}

}  // namespace

const RatioScheme kPearce1996Scheme = {
    "Nb/Y-Zr/Ti diagram (Pearce 1996)",
    "Nb/Y",
    "Zr/Ti",
    0.01,
    100,
    0.001,
    2,
    peloran_traces::Pearce1996Fields(),
    "Fields: Pearce (1996), after Winchester and Floyd (1977); ppm ratios",
    [](const ImmobileRatios& r) { return r.NbY; },
    [](const ImmobileRatios& r) { return r.ZrTi; },
    peloran_traces::Pearce1996Name,
};

const RatioScheme kWinchesterFloydScheme = {
    "Nb/Y-Zr/TiO2 diagram (Winchester and Floyd 1977)",
    "Nb/Y",
    "Zr/TiO<tspan baseline-shift=\"sub\" font-size=\"9\">2</tspan>",
    0.01,
    10,
    0.001,
    5,
    peloran_traces::WinchesterFloydFields(),
    "Fields: Winchester and Floyd (1977), Fig. 6; Zr and TiO2 in ppm",
    [](const ImmobileRatios& r) { return r.NbY; },
    [](const ImmobileRatios& r) { return r.ZrTiO2; },
    peloran_traces::WinchesterFloydName,
};

RatioDiagram::RatioDiagram(const RatioScheme& scheme, DiagramOptions options)
    : BatchDiagram(std::move(options)),
      scheme_(scheme),
      fieldCounts_(scheme.fields.size(), 0) {}

void RatioDiagram::Add(const TraceAnalysis& analysis) {
  ++added_;
  const PointTally::Drawn drawn = tally_.Count(
      {analysis.rootName, analysis.inTASField, analysis.file, analysis.group});
  ImmobileRatios ratios;
  if (analysis.traces != nullptr) {
    ratios =
        peloran_traces::RatiosOf(analysis.traces->ppm, analysis.traces->TiO2);
  }
  const peloran_traces::ImmobileName name = scheme_.nameOf(ratios);
  for (std::size_t f = 0; f < scheme_.fields.size(); ++f) {
    if (std::string_view(name.name) == scheme_.fields[f].name)
      ++fieldCounts_[f];
  }
  nearBoundary_ += name.nearBoundary;
  const double x = scheme_.x(ratios), y = scheme_.y(ratios);
  if (!(x >= scheme_.xMin && x <= scheme_.xMax && y >= scheme_.yMin &&
        y <= scheme_.yMax)) {
    ++notDrawn_;
    return;
  }
  points_.emplace_back(x, y);
  tally_.Draw(drawn, analysis.specimen, !DrawsDensity());
}

LogFrame RatioDiagram::Frame() const {
  const LegendLayout legend = LaidOutLegend();
  return {kMarginLeft,
          kMarginTop + (options_.title.empty() ? 0 : kTitleHeight),
          legend.plotRight,
          legend.plotBottom - kMarginBottom,
          std::log10(scheme_.xMin),
          std::log10(scheme_.xMax),
          std::log10(scheme_.yMin),
          std::log10(scheme_.yMax)};
}

void RatioDiagram::WriteFields(std::string& svg, const LogFrame& frame) const {
  svg += "<g id=\"fields\">\n";
  std::string boundaries;
  for (const RatioField& field : scheme_.fields) {
    std::string d;
    char command = 'M';
    for (const RatioPoint& p : field.vertices) {
      d += command;
      Num(d, frame.X(p.NbY));
      d += ' ';
      Num(d, frame.Y(p.Zr));
      command = 'L';
    }
    d += 'Z';
    svg += "<path fill=\"none\" stroke=\"none\" d=\"" + d + "\"><title>" +
           field.name + "</title></path>\n";
    boundaries += d;
  }
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"" +
      boundaries + "\"/>\n</g>\n";
  if (options_.labels == FieldLabels::kNone) return;
  std::string texts;
  for (const RatioField& field : scheme_.fields) {
    const RatioPoint at = LabelPoint(field);
    FieldLabel(texts, frame.X(at.NbY), frame.Y(at.Zr), Wrap(field.name, 12),
               kNameFontSize);
  }
  FieldLabelGroup(svg, texts, kNameFontSize, DrawsDensity());
}

void RatioDiagram::WriteDensity(std::string& svg, const LogFrame& frame,
                                std::size_t& maxCount) const {
  const double cellWidth = (frame.right - frame.left) / kDensityCells;
  const double cellHeight = (frame.bottom - frame.top) / kDensityCells;
  std::vector<std::uint32_t> count(static_cast<std::size_t>(kDensityCells) *
                                   kDensityCells);
  for (const auto& [x, y] : points_) {
    const int column =
        std::clamp(static_cast<int>((frame.X(x) - frame.left) / cellWidth), 0,
                   kDensityCells - 1);
    const int row =
        std::clamp(static_cast<int>((frame.Y(y) - frame.top) / cellHeight), 0,
                   kDensityCells - 1);
    ++count[static_cast<std::size_t>(row) * kDensityCells + column];
  }
  DensityLayer(svg, DensityPaths(count, kDensityCells, kDensityCells, maxCount),
               frame.left, frame.top, cellWidth, cellHeight);
}

std::vector<LegendItem> RatioDiagram::LegendItems(
    std::size_t shownGroups, std::size_t shownFiles) const {
  using Kind = LegendItem::Kind;
  std::vector<LegendItem> items;
  ListItems(items, shownGroups, shownFiles, !DrawsDensity());
  items.push_back({Kind::kGap, ""});
  items.push_back({Kind::kHeading, "Fields"});
  for (std::size_t f = 0; f < scheme_.fields.size(); ++f) {
    items.push_back(
        {Kind::kNote, Counted(scheme_.fields[f].name, fieldCounts_[f])});
  }
  if (nearBoundary_ > 0) {
    items.push_back({Kind::kNote,
                     std::to_string(nearBoundary_) + " near a boundary (" +
                         std::string(peloran_traces::kNearBoundaryFlag) + ")"});
  }
  if (notDrawn_ > 0) {
    AppendNote(items, std::to_string(notDrawn_) +
                          " not drawn: without Nb, Y, Zr and Ti, or outside "
                          "the figure");
  }
  AppendNote(items, scheme_.source);
  EndItems(items);
  return items;
}

LegendLayout RatioDiagram::LaidOutLegend() const {
  return LayOut(std::bind_front(&RatioDiagram::LegendItems, this), 0);
}

void RatioDiagram::WriteLegend(std::string& svg, const LogFrame& frame,
                               std::size_t maxCount) const {
  // The colour bar after the entries, or inside the plot's upper left
  // corner when they leave no room for it.
  WriteLegendAndBar(svg, LaidOutLegend(), maxCount, frame.left + 6,
                    frame.top + 6);
}

void RatioDiagram::WriteSVG(std::ostream& out) const {
  const LogFrame frame = Frame();
  std::string svg;
  OpenDocument(
      svg, options_.width, options_.height,
      options_.title.empty() ? scheme_.title : XmlText(options_.title));
  svg += "<g id=\"axes\" fill=\"#000\"";
  Attr(svg, "font-size", kFontSize);
  svg += ">\n";
  PlotBox(svg, frame, options_.width, options_.height);
  LogXAxis(svg, frame, scheme_.xTitle);
  LogYAxis(svg, frame, scheme_.yTitle);
  PlotTitle(svg, frame, options_.title);
  svg += "</g>\n";
  std::size_t maxCount = 0;
  if (DrawsDensity()) {
    WriteDensity(svg, frame, maxCount);
  } else {
    tally_.WritePoints(out, svg, Grouped(), false, [&](std::size_t point) {
      return std::pair(frame.X(points_[point].first),
                       frame.Y(points_[point].second));
    });
  }
  WriteFields(svg, frame);
  WriteLegend(svg, frame, maxCount);
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
