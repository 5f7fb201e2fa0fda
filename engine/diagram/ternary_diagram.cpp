// A ternary diagram of a batch: the analyses it is given, the triangle they
// are drawn in and the layers of the SVG document, in the order of the TAS
// diagram: the axes (grid, triangle, ticks, corners), the points (one
// marker per analysis, or the counts per cell of a density plot), the
// fields (boundaries, an unpainted area per field for editors, labels) and
// the legend.

#include "engine/diagram/ternary_diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/svg_text.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"

namespace diagram {

namespace {

// The height of the triangle over its side.
constexpr double kHeightPerSide = std::numbers::sqrt3 / 2;

// Room above the top corner for its label, px.
constexpr double kTopCornerRoom = 22;

// The grid and the ticks of each side, every this many %.
constexpr int kGridStep = 10;

}  // namespace

const TernaryScheme kJensenScheme = {
    "Jensen cation plot",
    {"Al", "Fe + Ti", "Mg"},
    jensen::kFields,
    "Jensen classes",
    "Fields: Jensen (1976), Jensen and Pyke (1982), corners after Rickwood "
    "(1989) and Rollinson (1993); cation %",
    jensen::CationPoint,
    [](const SOxidepc& oxide, const char*) { return jensen::ClassOf(oxide); },
    "without Al, Fe, Ti and Mg",
};

const TernaryScheme kAFMScheme = {
    "AFM diagram",
    {"A = Na<tspan baseline-shift=\"sub\" font-size=\"9.75\">2</tspan>O + "
     "K<tspan baseline-shift=\"sub\" font-size=\"9.75\">2</tspan>O",
     "F = FeO + 0.8998 Fe<tspan baseline-shift=\"sub\" "
     "font-size=\"9.75\">2</tspan>O<tspan baseline-shift=\"sub\" "
     "font-size=\"9.75\">3</tspan>",
     "M = MgO"},
    afm::kFields,
    "Series of the subalkaline rocks",
    "Boundary: Irvine and Baragar (1971), Fig. 2A, after Rickwood (1989); "
    "weight %",
    afm::AFMPoint,
    afm::SeriesOf,
    "without alkalis, iron and MgO",
};

double TernaryFrame::X(STernaryPoint p) const {
  return left + side * (p.right + p.top / 2) / 100;
}

double TernaryFrame::Y(STernaryPoint p) const {
  return bottom - side * kHeightPerSide * p.top / 100;
}

STernaryPoint LabelPoint(std::span<const STernaryPoint> outline) {
  // The centroid of the polygon in the plane (right, top), which is affine
  // to the drawing.
  double area = 0, right = 0, top = 0;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const STernaryPoint& a = outline[j];
    const STernaryPoint& b = outline[i];
    const double cross = a.right * b.top - b.right * a.top;
    area += cross;
    right += (a.right + b.right) * cross;
    top += (a.top + b.top) * cross;
  }
  right /= 3 * area;
  top /= 3 * area;
  return {100 - right - top, top, right};
}

TernaryDiagram::TernaryDiagram(const TernaryScheme& scheme,
                               DiagramOptions options)
    : BatchDiagram(std::move(options)),
      scheme_(scheme),
      classCounts_(scheme.fields.size(), 0) {}

void TernaryDiagram::Add(const TernaryAnalysis& analysis) {
  ++added_;
  const PointTally::Drawn drawn = tally_.Count(
      {analysis.rootName, analysis.inTASField, analysis.file, analysis.group});
  const auto field = std::find_if(
      scheme_.fields.begin(), scheme_.fields.end(),
      [&](const STernaryField& f) { return analysis.className == f.name; });
  if (field == scheme_.fields.end()) {
    ++unclassed_;
  } else {
    ++classCounts_[field - scheme_.fields.begin()];
  }

  if (!analysis.point) {
    ++notDrawn_;
    return;
  }
  points_.push_back(*analysis.point);
  tally_.Draw(drawn, analysis.specimen, !DrawsDensity());
}

void TernaryDiagram::AddNamed(const PELORAN& pel, int file) {
  Add({scheme_.point(pel.oxide), scheme_.classOf(pel.oxide, pel.TASOptName),
       ResolvedRootName(pel.TASRootName, pel.norm.named.kp),
       pel.TASFieldSymbol[0] != '\0', pel.specimen.name, file, -1});
}

TernaryFrame TernaryDiagram::Frame() const {
  const TextSizes sizes = Sizes();
  const LegendLayout legend = LaidOutLegend();
  const double areaLeft = sizes.marginLeft;
  const double areaRight = legend.plotRight;
  const double areaTop = sizes.marginTop +
                         (options_.title.empty() ? 0 : sizes.titleHeight) +
                         kTopCornerRoom * sizes.scale;
  const double areaBottom = legend.plotBottom - sizes.marginBottom;
  const double side =
      std::min(areaRight - areaLeft, (areaBottom - areaTop) / kHeightPerSide);
  return {areaLeft + (areaRight - areaLeft - side) / 2, areaBottom, side};
}

void TernaryDiagram::WriteAxes(std::string& svg,
                               const TernaryFrame& frame) const {
  svg += "<g id=\"axes\" fill=\"#000\"";
  const TextSizes sizes = Sizes();
  Attr(svg, "font-size", sizes.ticks);
  svg += ">\n<rect fill=\"#fff\" x=\"0\" y=\"0\"";
  Attr(svg, "width", options_.width);
  Attr(svg, "height", options_.height);
  svg += "/>\n";
  const auto moveTo = [&frame](std::string& path, char command,
                               STernaryPoint p) {
    path += command;
    Num(path, frame.X(p));
    path += ' ';
    Num(path, frame.Y(p));
  };

  // The grid: for each corner, the lines of its share at every step, each
  // line labelled where it meets the side that the share runs along.
  std::string grid =
      "<path fill=\"none\" stroke=\"#ddd\" stroke-width=\"0.6\" d=\"";
  std::string tickLabels;
  for (int v = kGridStep; v < 100; v += kGridStep) {
    const double w = 100 - v;
    const STernaryPoint lines[3][2] = {
        {{static_cast<double>(v), w, 0}, {static_cast<double>(v), 0, w}},
        {{w, static_cast<double>(v), 0}, {0, static_cast<double>(v), w}},
        {{w, 0, static_cast<double>(v)}, {0, w, static_cast<double>(v)}}};
    for (const auto& line : lines) {
      moveTo(grid, 'M', line[0]);
      moveTo(grid, 'L', line[1]);
    }
    // Left shares along the left side, top shares along the right side,
    // right shares along the bottom.
    const struct {
      STernaryPoint at;
      double dx, dy;
      const char* anchor;
    } ticks[] = {{lines[0][0], -6, 4, "end"},
                 {lines[1][1], 6, 4, "start"},
                 {lines[2][0], 0, 16, "middle"}};
    for (const auto& tick : ticks) {
      tickLabels += "<text text-anchor=\"";
      tickLabels += tick.anchor;
      tickLabels += '"';
      Attr(tickLabels, "x", frame.X(tick.at) + tick.dx);
      Attr(tickLabels, "y", frame.Y(tick.at) + tick.dy);
      tickLabels += '>' + std::to_string(v) + "</text>\n";
    }
  }
  svg += grid + "\"/>\n" + tickLabels;

  const STernaryPoint left{100, 0, 0}, top{0, 100, 0}, right{0, 0, 100};
  svg += "<path fill=\"none\" stroke=\"#000\" d=\"";
  moveTo(svg, 'M', left);
  moveTo(svg, 'L', top);
  moveTo(svg, 'L', right);
  svg += "Z\"/>\n";

  // The corners: the left and right ones under their corner, the top one
  // above it.
  const struct {
    STernaryPoint at;
    double dx, dy;
    const char* anchor;
  } corners[] = {{left, -10, 36, "start"},
                 {top, 0, -10, "middle"},
                 {right, 10, 36, "end"}};
  for (int i = 0; i < 3; ++i) {
    svg += "<text font-weight=\"bold\" text-anchor=\"";
    svg += corners[i].anchor;
    svg += '"';
    Attr(svg, "font-size", sizes.axisTitle);
    Attr(svg, "x", frame.X(corners[i].at) + corners[i].dx);
    Attr(svg, "y", frame.Y(corners[i].at) + corners[i].dy);
    svg += '>';
    svg += scheme_.corners[i];
    svg += "</text>\n";
  }
  if (!options_.title.empty()) {
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", sizes.title);
    Attr(svg, "x", frame.left + frame.side / 2);
    Attr(svg, "y", sizes.marginTop + 18 * sizes.scale);
    svg += '>' + XmlText(options_.title) + "</text>\n";
  }
  svg += "</g>\n";
}

void TernaryDiagram::WritePoints(std::ostream& out, std::string& svg,
                                 const TernaryFrame& frame) const {
  // Each marker in an element of its own.
  tally_.WritePoints(out, svg, Grouped(), false, [&](std::size_t point) {
    return std::pair(frame.X(points_[point]), frame.Y(points_[point]));
  });
}

void TernaryDiagram::WriteDensity(std::string& svg, const TernaryFrame& frame,
                                  std::size_t& maxCount) const {
  // 1. Counts per cell of a grid over the triangle, row 0 at the top.
  const int columns = kDensityColumns;
  const int rows = static_cast<int>(std::ceil(columns * kHeightPerSide));
  const double cell = frame.side / columns;
  const double gridTop = frame.bottom - frame.side * kHeightPerSide;
  std::vector<std::uint32_t> count(static_cast<std::size_t>(columns) * rows);
  for (const STernaryPoint& p : points_) {
    const int column = std::clamp(
        static_cast<int>((frame.X(p) - frame.left) / cell), 0, columns - 1);
    const int row = std::clamp(static_cast<int>((frame.Y(p) - gridTop) / cell),
                               0, rows - 1);
    ++count[static_cast<std::size_t>(row) * columns + column];
  }
  // 2. The levels of the cells as paths over the triangle.
  DensityLayer(svg, DensityPaths(count, columns, rows, maxCount), frame.left,
               gridTop, cell, cell);
}

void TernaryDiagram::WriteFields(std::string& svg,
                                 const TernaryFrame& frame) const {
  const auto pathOf = [&frame](std::span<const STernaryPoint> ring) {
    std::string d;
    char command = 'M';
    for (const STernaryPoint& p : ring) {
      d += command;
      Num(d, frame.X(p));
      d += ' ';
      Num(d, frame.Y(p));
      command = 'L';
    }
    return d + 'Z';
  };
  svg += "<g id=\"fields\">\n";
  // The areas, unpainted, so that an editor can give a field a colour; the
  // boundaries are their outlines, drawn once over the points.
  std::string boundaries;
  for (const STernaryField& field : scheme_.fields) {
    const std::string d = pathOf(field.outline);
    svg += std::string("<path id=\"field-") + field.label +
           "\" fill=\"none\" stroke=\"none\" d=\"" + d + "\"><title>" +
           field.name + "</title></path>\n";
    boundaries += d;
  }
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"" +
      boundaries + "\"/>\n</g>\n";

  // The labels, with a pale outline over the markers.
  if (options_.labels == FieldLabels::kNone) return;
  const bool names = options_.labels == FieldLabels::kNames;
  const TextSizes sizes = Sizes();
  const double size = names ? sizes.names : sizes.symbols;
  std::string texts;
  for (const STernaryField& field : scheme_.fields) {
    const STernaryPoint at = LabelPoint(field.outline);
    const std::vector<std::string_view> lines =
        names ? Wrap(field.name, 1)
              : std::vector<std::string_view>{field.label};
    FieldLabel(texts, frame.X(at), frame.Y(at), lines, size);
  }
  FieldLabelGroup(svg, texts, size, DrawsDensity());
}

std::vector<LegendItem> TernaryDiagram::LegendItems(
    std::size_t shownGroups, std::size_t shownFiles) const {
  using Kind = LegendItem::Kind;
  std::vector<LegendItem> items;
  ListItems(items, shownGroups, shownFiles, !DrawsDensity());
  items.push_back({Kind::kGap, ""});
  items.push_back({Kind::kHeading, scheme_.classHeading});
  for (std::size_t f = 0; f < scheme_.fields.size(); ++f) {
    const STernaryField& field = scheme_.fields[f];
    items.push_back(
        {Kind::kNote, Counted(std::string(field.label) + "  " + field.name,
                              classCounts_[f])});
  }
  if (unclassed_ > 0)
    items.push_back({Kind::kNote, Counted("none", unclassed_)});
  if (notDrawn_ > 0) {
    AppendNote(items,
               std::to_string(notDrawn_) + " not drawn: " + scheme_.notDrawn);
  }
  AppendNote(items, scheme_.source);
  EndItems(items);
  return items;
}

LegendLayout TernaryDiagram::LaidOutLegend() const {
  return LayOut(std::bind_front(&TernaryDiagram::LegendItems, this),
                1 / kHeightPerSide);
}

void TernaryDiagram::WriteLegend(std::string& svg, const TernaryFrame& frame,
                                 std::size_t maxCount) const {
  // The colour bar after the entries, or in the empty upper left corner
  // beside the triangle when they leave no room for it.
  WriteLegendAndBar(svg, LaidOutLegend(), maxCount, frame.left + 6,
                    frame.bottom - frame.side * kHeightPerSide);
}

void TernaryDiagram::WriteSVG(std::ostream& out) const {
  const TernaryFrame frame = Frame();
  std::string svg;
  OpenDocument(
      svg, options_.width, options_.height,
      options_.title.empty() ? scheme_.title : XmlText(options_.title));
  WriteAxes(svg, frame);
  std::size_t maxCount = 0;
  if (DrawsDensity()) {
    WriteDensity(svg, frame, maxCount);
  } else {
    WritePoints(out, svg, frame);
  }
  WriteFields(svg, frame);
  WriteLegend(svg, frame, maxCount);
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
