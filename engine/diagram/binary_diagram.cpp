// A diagram of two axes of a batch: the analyses it is given, its panels
// and the layers of the SVG document, in the order of the TAS diagram: the
// axes (frame, ticks, titles), the points (one marker per analysis and
// panel, or the counts per cell of a density plot), the fields
// (boundaries and labels) and the legend.

#include "engine/diagram/binary_diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/svg_text.h"
#include "engine/schemes/alumina.h"
#include "engine/schemes/frost.h"
#include "engine/schemes/k2o_series.h"
#include "engine/schemes/qapf.h"

namespace diagram {

namespace {

// The gap between two panels, px: room for the upper one's SiO2 ticks.
constexpr double kPanelGap = 46;

// Room left of a panel for its tick labels and title, px.
constexpr double kYTitleRoom = 18;

// A curve of the MALI drawn as segments this many % SiO2 long.
constexpr double kCurveStep = 1;

// Subscripts of the axes' titles.
constexpr char kSiO2[] =
    "SiO<tspan baseline-shift=\"sub\" font-size=\"9\">2</tspan> (wt %)";
constexpr char kK2O[] =
    "K<tspan baseline-shift=\"sub\" font-size=\"9\">2</tspan>O (wt %)";

std::optional<SPlotPoint> QAnorPointOf(const SOxidepc&, const SNormpc& norm) {
  const std::optional<qapf::SQAnorPoint> p = qapf::QAnorPoint(norm);
  if (!p) return std::nullopt;
  return SPlotPoint{p->ANOR, p->Qprime};
}

std::optional<SPlotPoint> ShandPointOf(const SOxidepc& oxide, const SNormpc&) {
  const alumina::Saturation s = alumina::SaturationOf(oxide);
  if (!s.ACNK || !s.ANK) return std::nullopt;
  return SPlotPoint{*s.ACNK, *s.ANK};
}

std::optional<SPlotPoint> FeIndexPointOf(const SOxidepc& oxide,
                                         const SNormpc&) {
  if (!(frost::FeOTotal(oxide) + oxide.named.MgO > 0)) return std::nullopt;
  return SPlotPoint{oxide.named.SiO2, frost::FeIndex(oxide)};
}

std::optional<SPlotPoint> MALIPointOf(const SOxidepc& oxide, const SNormpc&) {
  return SPlotPoint{oxide.named.SiO2, frost::MALI(oxide)};
}

std::optional<SPlotPoint> K2OPointOf(const SOxidepc& oxide, const SNormpc&) {
  return SPlotPoint{oxide.named.SiO2, oxide.named.K2O};
}

// The numbers of the Q'-ANOR fields in the figure, as kFieldNames.
constexpr const char* kQAPFFieldNumbers[3][6] = {
    {"2", "3a", "3b", "4", "5a", "5b"},
    {"6*", "7*", "8*", "9*", "10a*", "10b*"},
    {"6", "7", "8", "9", "10a", "10b"}};

// The line of points.
PanelLine LineOf(std::span<const SPlotPoint> points, bool dashed = false) {
  return {std::vector<SPlotPoint>(points.begin(), points.end()), dashed};
}

BinaryScheme MakeQAPFScheme() {
  BinaryPanel panel{"ANOR = 100 an / (or + an)",
                    "Q' = 100 Q / (Q + or + ab + an)",
                    0,
                    100,
                    0,
                    qapf::kTopQprime,
                    {},
                    {},
                    QAnorPointOf};
  const std::size_t last = std::size(qapf::kAnorLines) - 1;
  for (std::size_t i = 0; i < std::size(qapf::kAnorLines); ++i) {
    panel.lines.push_back(LineOf(qapf::kAnorLines[i], i == last));
  }
  for (const double q : {qapf::kQuartzBearingQprime, qapf::kQuartzRichQprime}) {
    panel.lines.push_back({{{0, q}, {100, q}}, false});
  }
  // Each field's name in the middle of its band, between its lines.
  const double bandMiddles[] = {35, 12.5, 2.5};
  for (int band = 0; band < 3; ++band) {
    const double y = bandMiddles[band];
    double left = 0;
    for (std::size_t column = 0; column <= std::size(qapf::kAnorLines);
         ++column) {
      const double right = column < std::size(qapf::kAnorLines)
                               ? *XOnLine(qapf::kAnorLines[column], y)
                               : 100.0;
      panel.labels.push_back({{(left + right) / 2, y},
                              qapf::kFieldNames[band][column],
                              kQAPFFieldNumbers[band][column]});
      left = right;
    }
  }
  return {
      "Q'-ANOR diagram",
      "Normative plutonic names",
      "Fields: Streckeisen and Le Maitre (1979); trondhjemite after "
      "Barker (1979); ultramafic names after Le Maitre et al. (2002); "
      "CIPW norm, weight %",
      {std::move(panel)},
      [](const SOxidepc&, const SNormpc& norm) { return qapf::NameOf(norm); },
      "without normative or + an"};
}

BinaryScheme MakeShandScheme() {
  constexpr double kMaxACNK = 2, kMaxANK = 7;
  BinaryPanel panel{
      "A/CNK (molar)",
      "A/NK (molar)",
      0.4,
      kMaxACNK,
      0,
      kMaxANK,
      {{{{0.4, alumina::kSaturation}, {kMaxACNK, alumina::kSaturation}}, false},
       {{{alumina::kSaturation, alumina::kSaturation},
         {alumina::kSaturation, kMaxANK}},
        false}},
      {{{0.7, 4}, alumina::kMetaluminous},
       {{1.5, 4}, alumina::kPeraluminous},
       {{0.7, 0.5}, alumina::kPeralkaline}},
      ShandPointOf};
  return {"Shand diagram",
          "Alumina saturation",
          "Fields: Shand (1943), as Maniar and Piccoli (1989) plot them; "
          "CaO less 10/3 P2O5 for apatite",
          {std::move(panel)},
          [](const SOxidepc& oxide, const SNormpc&) {
            return alumina::ClassOf(alumina::SaturationOf(oxide));
          },
          "without alkalis"};
}

BinaryScheme MakeFrostScheme() {
  BinaryPanel fe{
      kSiO2,
      "FeOt / (FeOt + MgO)",
      frost::kMinSiO2,
      frost::kMaxSiO2,
      0.4,
      1.0,
      {},
      {{{54, 0.92}, frost::kFerroan}, {{66, 0.5}, frost::kMagnesian}},
      FeIndexPointOf};
  const auto feLine = [](double SiO2) {
    return SPlotPoint{
        SiO2, frost::kFeIndexIntercept + frost::kFeIndexSlopePerSiO2 * SiO2};
  };
  fe.lines.push_back({{feLine(frost::kMinSiO2), feLine(frost::kMaxSiO2)}});
  BinaryPanel mali{
      kSiO2,
      "MALI = Na<tspan baseline-shift=\"sub\" "
      "font-size=\"9\">2</tspan>O + K<tspan baseline-shift=\"sub\" "
      "font-size=\"9\">2</tspan>O - CaO (wt %)",
      frost::kMinSiO2,
      frost::kMaxSiO2,
      -8,
      12,
      {},
      {},
      MALIPointOf};
  for (const frost::MALILine& line : frost::kMALILines) {
    PanelLine curve;
    for (double SiO2 = frost::kMinSiO2; SiO2 <= frost::kMaxSiO2;
         SiO2 += kCurveStep) {
      curve.points.push_back({SiO2, frost::MALIOnLine(line, SiO2)});
    }
    mali.lines.push_back(std::move(curve));
  }
  // Each class's name below the line above it, at 56 % SiO2.
  constexpr double kLabelSiO2 = 56;
  double above = 11;
  for (std::size_t k = 0; k < std::size(frost::kMALIClasses); ++k) {
    const double below =
        k < std::size(frost::kMALILines)
            ? frost::MALIOnLine(frost::kMALILines[k], kLabelSiO2)
            : -8;
    mali.labels.push_back(
        {{kLabelSiO2, (above + below) / 2}, frost::kMALIClasses[k]});
    above = below;
  }
  return {"Frost granite types",
          "Granite types",
          "Lines: Frost et al. (2001); FeOt = FeO + 0.8998 "
          "Fe2O3; weight %",
          {std::move(fe), std::move(mali)},
          [](const SOxidepc& oxide, const SNormpc&) {
            return frost::TypeOf(oxide);
          },
          "without iron and MgO"};
}

BinaryScheme MakeK2OScheme() {
  BinaryPanel panel{
      kSiO2,
      kK2O,
      45,
      78,
      0,
      7,
      {LineOf(k2o_series::kTholeiiteLine), LineOf(k2o_series::kHighKLine),
       LineOf(k2o_series::kShoshoniteLine)},
      {},
      K2OPointOf};
  // Each series's name at 66 % SiO2, between its lines.
  constexpr double kLabelSiO2 = 66;
  double below = 0;
  for (std::size_t k = 0; k < std::size(k2o_series::kSeries); ++k) {
    const double above = k < std::size(k2o_series::kLines)
                             ? *YOnLine(k2o_series::kLines[k], kLabelSiO2)
                             : 6.5;
    panel.labels.push_back(
        {{kLabelSiO2, (above + below) / 2}, k2o_series::kSeries[k]});
    below = above;
  }
  return {"K2O-SiO2 diagram",
          "K2O series",
          "Lines: Peccerillo and Taylor (1976), Fig. 2, as Rickwood (1989) "
          "tabulates them; weight %",
          {std::move(panel)},
          [](const SOxidepc& oxide, const SNormpc&) {
            return k2o_series::SeriesOf(oxide);
          },
          "without SiO2"};
}

// The path of a line in a panel.
std::string PathOf(const PanelLine& line, const PanelFrame& frame) {
  std::string d;
  char command = 'M';
  for (const SPlotPoint& p : line.points) {
    d += command;
    Num(d, frame.X(p.x));
    d += ' ';
    Num(d, frame.Y(p.y));
    command = 'L';
  }
  return d;
}

}  // namespace

const BinaryScheme& QAPFScheme() {
  static const BinaryScheme scheme = MakeQAPFScheme();
  return scheme;
}

const BinaryScheme& ShandScheme() {
  static const BinaryScheme scheme = MakeShandScheme();
  return scheme;
}

const BinaryScheme& FrostScheme() {
  static const BinaryScheme scheme = MakeFrostScheme();
  return scheme;
}

const BinaryScheme& K2OScheme() {
  static const BinaryScheme scheme = MakeK2OScheme();
  return scheme;
}

const BinaryScheme* BinarySchemeOf(DiagramKind kind) {
  switch (kind) {
    case DiagramKind::kQAPF:
      return &QAPFScheme();
    case DiagramKind::kShand:
      return &ShandScheme();
    case DiagramKind::kFrost:
      return &FrostScheme();
    case DiagramKind::kK2O:
      return &K2OScheme();
    case DiagramKind::kTAS:
    case DiagramKind::kJensen:
    case DiagramKind::kAFM:
    case DiagramKind::kPearce1996:
    case DiagramKind::kWinchesterFloyd:
    case DiagramKind::kREE:
    case DiagramKind::kSpider:
      break;
  }
  return nullptr;
}

double PanelFrame::X(double x) const {
  return left + width * (x - xMin) / (xMax - xMin);
}

double PanelFrame::Y(double y) const {
  return top + height * (yMax - y) / (yMax - yMin);
}

bool PanelFrame::Holds(SPlotPoint p) const {
  return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax;
}

BinaryDiagram::BinaryDiagram(const BinaryScheme& scheme, DiagramOptions options)
    : BatchDiagram(std::move(options)), scheme_(scheme) {}

void BinaryDiagram::Add(const BinaryAnalysis& analysis) {
  ++added_;
  const PointTally::Drawn drawn = tally_.Count(
      {analysis.rootName, analysis.inTASField, analysis.file, analysis.group});
  const std::string className = scheme_.classOf(analysis.oxide, analysis.norm);
  if (className.empty()) {
    ++unclassed_;
  } else {
    ++classCounts_[className];
  }
  // Drawn when its first panel holds it.
  const BinaryPanel& first = scheme_.panels[0];
  const std::optional<SPlotPoint> p =
      first.point(analysis.oxide, analysis.norm);
  if (!p || !(p->x >= first.xMin && p->x <= first.xMax && p->y >= first.yMin &&
              p->y <= first.yMax)) {
    ++notDrawn_;
    return;
  }
  for (const BinaryPanel& panel : scheme_.panels) {
    points_.push_back(panel.point(analysis.oxide, analysis.norm));
  }
  tally_.Draw(drawn, analysis.specimen, !DrawsDensity());
}

void BinaryDiagram::AddNamed(const PELORAN& pel, int file) {
  Add({pel.oxide, pel.norm, pel.TASRootName, pel.TASFieldSymbol[0] != '\0',
       pel.specimen.name, file, -1});
}

std::vector<PanelFrame> BinaryDiagram::Frames() const {
  const double areaLeft = kMarginLeft + kYTitleRoom;
  const LegendLayout legend = LaidOutLegend();
  const double areaRight = legend.plotRight;
  const double areaTop =
      kMarginTop + (options_.title.empty() ? 0 : kTitleHeight) + 8;
  const double areaBottom = legend.plotBottom - kMarginBottom;
  const std::size_t n = scheme_.panels.size();
  const double height =
      (areaBottom - areaTop - kPanelGap * static_cast<double>(n - 1)) /
      static_cast<double>(n);
  std::vector<PanelFrame> frames;
  for (std::size_t i = 0; i < n; ++i) {
    const BinaryPanel& panel = scheme_.panels[i];
    frames.push_back({areaLeft,
                      areaTop + static_cast<double>(i) * (height + kPanelGap),
                      areaRight - areaLeft, height, panel.xMin, panel.xMax,
                      panel.yMin, panel.yMax});
  }
  return frames;
}

void BinaryDiagram::WriteAxes(std::string& svg,
                              const std::vector<PanelFrame>& frames) const {
  svg += "<g id=\"axes\" fill=\"#000\"";
  Attr(svg, "font-size", kFontSize);
  svg += ">\n<rect fill=\"#fff\" x=\"0\" y=\"0\"";
  Attr(svg, "width", options_.width);
  Attr(svg, "height", options_.height);
  svg += "/>\n";
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const PanelFrame& f = frames[i];
    const BinaryPanel& panel = scheme_.panels[i];
    svg += "<rect fill=\"none\" stroke=\"#000\"";
    Attr(svg, "x", f.left);
    Attr(svg, "y", f.top);
    Attr(svg, "width", f.width);
    Attr(svg, "height", f.height);
    svg += "/>\n";
    // The ticks of both axes, at steps of 1, 2 or 5 times a power of ten.
    const double xStep = TickStep(f.xMax - f.xMin);
    for (double x = std::ceil(f.xMin / xStep) * xStep; x <= f.xMax + 1e-9;
         x += xStep) {
      svg += "<text text-anchor=\"middle\"";
      Attr(svg, "x", f.X(x));
      Attr(svg, "y", f.top + f.height + 16);
      svg += '>';
      AppendNumber(svg, x, 2);
      svg += "</text>\n";
    }
    const double yStep = TickStep(f.yMax - f.yMin);
    for (double y = std::ceil(f.yMin / yStep) * yStep; y <= f.yMax + 1e-9;
         y += yStep) {
      svg += "<text text-anchor=\"end\"";
      Attr(svg, "x", f.left - 6);
      Attr(svg, "y", f.Y(y) + 4);
      svg += '>';
      AppendNumber(svg, std::fabs(y) < 1e-12 ? 0 : y, 2);
      svg += "</text>\n";
    }
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", kAxisTitleFontSize);
    Attr(svg, "x", f.left + f.width / 2);
    Attr(svg, "y", f.top + f.height + 34);
    svg += '>' + panel.xTitle + "</text>\n";
    const double titleX = f.left - kMarginLeft + 4;
    const double titleY = f.top + f.height / 2;
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", kAxisTitleFontSize);
    svg += " transform=\"translate(";
    Num(svg, titleX);
    svg += ' ';
    Num(svg, titleY);
    svg += ") rotate(-90)\">" + panel.yTitle + "</text>\n";
  }
  if (!options_.title.empty()) {
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", kTitleFontSize);
    Attr(svg, "x", frames[0].left + frames[0].width / 2);
    Attr(svg, "y", kMarginTop + 18);
    svg += '>' + XmlText(options_.title) + "</text>\n";
  }
  svg += "</g>\n";
}

void BinaryDiagram::WritePoints(std::string& svg,
                                const std::vector<PanelFrame>& frames) const {
  const std::size_t panels = frames.size();
  for (std::size_t p = 0; p < panels; ++p) {
    // A point off its panel is left out of it: far away, a marker at the
    // edge would pass for a rock there.
    std::ostringstream layer;
    std::string text;
    tally_.WritePoints(layer, text, Grouped(), false, [&](std::size_t i) {
      const std::optional<SPlotPoint>& at = points_[i * panels + p];
      if (!at || !frames[p].Holds(*at)) {
        constexpr double kNowhere = std::numeric_limits<double>::quiet_NaN();
        return std::pair(kNowhere, kNowhere);
      }
      return std::pair(frames[p].X(at->x), frames[p].Y(at->y));
    });
    layer << text;
    std::string written = layer.str();
    if (p > 0) {
      const std::string id = "id=\"points\"";
      const std::size_t at = written.find(id);
      if (at != std::string::npos) {
        written.replace(at, id.size(),
                        "id=\"points-" + std::to_string(p + 1) + "\"");
      }
    }
    svg += written;
  }
}

void BinaryDiagram::WriteDensity(std::string& svg,
                                 const std::vector<PanelFrame>& frames,
                                 std::size_t& maxCount) const {
  const std::size_t panels = frames.size();
  std::vector<std::vector<std::string>> layers;
  std::vector<int> rowsOf;
  const int columns = kDensityColumns;
  for (std::size_t p = 0; p < panels; ++p) {
    const PanelFrame& f = frames[p];
    const double cell = f.width / columns;
    const int rows = std::max(1, static_cast<int>(std::ceil(f.height / cell)));
    std::vector<std::uint32_t> count(static_cast<std::size_t>(columns) * rows);
    for (std::size_t i = p; i < points_.size(); i += panels) {
      const std::optional<SPlotPoint>& at = points_[i];
      if (!at || !f.Holds(*at)) continue;
      const int column = std::clamp(
          static_cast<int>((f.X(at->x) - f.left) / cell), 0, columns - 1);
      const int row = std::clamp(static_cast<int>((f.Y(at->y) - f.top) / cell),
                                 0, rows - 1);
      ++count[static_cast<std::size_t>(row) * columns + column];
    }
    std::size_t panelMax = 0;
    layers.push_back(DensityPaths(count, columns, rows, panelMax));
    maxCount = std::max(maxCount, panelMax);
    std::string layer;
    DensityLayer(layer, layers.back(), f.left, f.top, cell, cell);
    if (p > 0) {
      const std::string id = "id=\"points\"";
      const std::size_t at = layer.find(id);
      if (at != std::string::npos) {
        layer.replace(at, id.size(),
                      "id=\"points-" + std::to_string(p + 1) + "\"");
      }
    }
    svg += layer;
  }
}

void BinaryDiagram::WriteFields(std::string& svg,
                                const std::vector<PanelFrame>& frames) const {
  svg += "<g id=\"fields\">\n";
  std::string boundaries, dashed;
  for (std::size_t p = 0; p < frames.size(); ++p) {
    for (const PanelLine& line : scheme_.panels[p].lines) {
      (line.dashed ? dashed : boundaries) += PathOf(line, frames[p]);
    }
  }
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"" +
      boundaries + "\"/>\n";
  if (!dashed.empty()) {
    svg +=
        "<path id=\"dashed-boundaries\" fill=\"none\" stroke=\"#000\" "
        "stroke-width=\"1\" stroke-dasharray=\"5 4\" d=\"" +
        dashed + "\"/>\n";
  }
  svg += "</g>\n";
  if (options_.labels == FieldLabels::kNone) return;
  const bool names = options_.labels == FieldLabels::kNames;
  std::string texts;
  for (std::size_t p = 0; p < frames.size(); ++p) {
    for (const PanelLabel& label : scheme_.panels[p].labels) {
      const std::vector<std::string_view> lines =
          names || label.symbol.empty()
              ? Wrap(label.text, 12)
              : std::vector<std::string_view>{label.symbol};
      FieldLabel(texts, frames[p].X(label.at.x), frames[p].Y(label.at.y), lines,
                 kNameFontSize);
    }
  }
  FieldLabelGroup(svg, texts, kNameFontSize, DrawsDensity());
}

std::vector<LegendItem> BinaryDiagram::LegendItems(
    std::size_t shownGroups, std::size_t shownFiles) const {
  using Kind = LegendItem::Kind;
  std::vector<LegendItem> items;
  ListItems(items, shownGroups, shownFiles, !DrawsDensity());
  items.push_back({Kind::kGap, ""});
  items.push_back({Kind::kHeading, scheme_.classHeading});
  for (const auto& [name, count] : classCounts_) {
    items.push_back({Kind::kNote, Counted(name, count)});
  }
  if (unclassed_ > 0) {
    items.push_back({Kind::kNote, Counted("none", unclassed_)});
  }
  // The key to the fields' symbols, where the panels write symbols.
  if (options_.labels == FieldLabels::kSymbols) {
    bool headed = false;
    for (const BinaryPanel& panel : scheme_.panels) {
      for (const PanelLabel& label : panel.labels) {
        if (label.symbol.empty()) continue;
        if (!headed) {
          items.push_back({Kind::kGap, ""});
          items.push_back({Kind::kHeading, "Fields"});
          headed = true;
        }
        items.push_back({Kind::kNote, label.symbol + "  " + label.text});
      }
    }
  }
  if (notDrawn_ > 0) {
    AppendNote(items, std::to_string(notDrawn_) +
                          " not drawn: off the diagram or " + scheme_.notDrawn);
  }
  AppendNote(items, scheme_.source);
  EndItems(items);
  return items;
}

LegendLayout BinaryDiagram::LaidOutLegend() const {
  return LayOut(std::bind_front(&BinaryDiagram::LegendItems, this), 0);
}

void BinaryDiagram::WriteLegend(std::string& svg,
                                const std::vector<PanelFrame>& frames,
                                std::size_t maxCount) const {
  // The colour bar after the entries, or inside the first panel's upper
  // left corner when they leave no room for it.
  WriteLegendAndBar(svg, LaidOutLegend(), maxCount, frames[0].left + 6,
                    frames[0].top + 6);
}

void BinaryDiagram::WriteSVG(std::ostream& out) const {
  const std::vector<PanelFrame> frames = Frames();
  std::string svg;
  OpenDocument(
      svg, options_.width, options_.height,
      options_.title.empty() ? scheme_.title : XmlText(options_.title));
  WriteAxes(svg, frames);
  std::size_t maxCount = 0;
  if (DrawsDensity()) {
    WriteDensity(svg, frames, maxCount);
  } else {
    WritePoints(svg, frames);
  }
  WriteFields(svg, frames);
  WriteLegend(svg, frames, maxCount);
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
