// The SVG drawing of the TAS diagram of a batch.
//
// A document holds, in this order: the axes (grid, frame, ticks and
// titles), the fields (boundaries, and an unpainted area per field for
// editors), the field labels, the points (one marker per analysis, or the
// counts per cell of a density plot) and the legend.  A density plot comes
// before the fields, so that the boundaries stay visible over its cells.

#include "engine/diagram/tas_diagram.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/diagram/svg_text.h"

namespace diagram {
namespace {

// Paul Tol's "muted" qualitative palette, which stays distinct for the
// common kinds of colour blindness.  Root names get colours in order of
// frequency; past nine names the colours repeat.
constexpr const char* kPalette[] = {"#CC6677", "#332288", "#DDCC77",
                                    "#117733", "#88CCEE", "#882255",
                                    "#44AA99", "#999933", "#AA4499"};

// The sequential viridis scale, even in lightness and readable without
// colour vision, for the levels of the density plot (few to many).
constexpr const char* kDensityScale[] = {
    "#440154", "#482878", "#3E4A89", "#31688E", "#26828E",
    "#1F9E89", "#35B779", "#6DCD59", "#B4DE2C", "#FDE725"};
constexpr int kDensityLevels = static_cast<int>(std::size(kDensityScale));

// Layout, px.
constexpr double kMarginLeft = 64;
constexpr double kMarginTop = 16;
constexpr double kTitleHeight = 30;
constexpr double kMarginBottom = 52;
constexpr double kLegendWidth = 230;
constexpr double kLegendGap = 20;
constexpr double kFontSize = 12;  // tick labels
constexpr double kAxisTitleFontSize = 13;
constexpr double kSubscriptFontSize = 9;
constexpr double kTitleFontSize = 16;
constexpr double kLegendFontSize = 11;
constexpr double kLegendLine = 16;
constexpr double kLegendBottomMargin = 8;
constexpr double kSymbolFontSize = 13;
constexpr double kNameFontSize = 10;
constexpr double kColourBarWidth = 14;
constexpr double kColourBarHeight = 150;

// At most this many ticks on an axis.
constexpr double kMaxTicks = 12;

// An average character is this share of the font size wide, for wrapping
// legend text.
constexpr double kCharWidth = 0.56;

// Marker shapes: one per input file in this order, and the star for the
// names outside the TAS fields.
enum class Shape {
  kCircle,
  kSquare,
  kTriangle,
  kDiamond,
  kDownTriangle,
  kStar
};
constexpr Shape kFileShapes[] = {Shape::kCircle, Shape::kSquare,
                                 Shape::kTriangle, Shape::kDiamond,
                                 Shape::kDownTriangle};
constexpr double kMarkerRadius = 4.5;  // px

Shape FileShape(std::size_t file) {
  return kFileShapes[file % std::size(kFileShapes)];
}

void Num(std::string& svg, double value) { AppendNumber(svg, value, 2); }

// Appends ` name="value"` with a number.
void Attr(std::string& svg, const char* name, double value) {
  svg += ' ';
  svg += name;
  svg += "=\"";
  Num(svg, value);
  svg += '"';
}

// Appends a path of the shape centred on (x, y) with radius r.
void ShapePath(std::string& svg, Shape shape, double x, double y, double r) {
  auto point = [&svg](char command, double px, double py) {
    svg += command;
    Num(svg, px);
    svg += ' ';
    Num(svg, py);
  };
  switch (shape) {
    case Shape::kCircle:
      point('M', x - r, y);
      svg += "a";
      Num(svg, r);
      svg += ' ';
      Num(svg, r);
      svg += " 0 1 0 ";
      Num(svg, 2 * r);
      svg += " 0a";
      Num(svg, r);
      svg += ' ';
      Num(svg, r);
      svg += " 0 1 0 ";
      Num(svg, -2 * r);
      svg += " 0";
      break;
    case Shape::kSquare: {
      const double h = 0.9 * r;
      point('M', x - h, y - h);
      svg += 'H';
      Num(svg, x + h);
      svg += 'V';
      Num(svg, y + h);
      svg += 'H';
      Num(svg, x - h);
      break;
    }
    case Shape::kTriangle:
      point('M', x, y - 1.25 * r);
      point('L', x + 1.15 * r, y + 0.8 * r);
      point('L', x - 1.15 * r, y + 0.8 * r);
      break;
    case Shape::kDownTriangle:
      point('M', x, y + 1.25 * r);
      point('L', x + 1.15 * r, y - 0.8 * r);
      point('L', x - 1.15 * r, y - 0.8 * r);
      break;
    case Shape::kDiamond:
      point('M', x, y - 1.2 * r);
      point('L', x + 1.2 * r, y);
      point('L', x, y + 1.2 * r);
      point('L', x - 1.2 * r, y);
      break;
    case Shape::kStar:
      for (int k = 0; k < 10; ++k) {
        const double angle = std::numbers::pi * k / 5;
        const double radius = (k % 2 == 0 ? 1.5 : 0.65) * r;
        point(k == 0 ? 'M' : 'L', x + radius * std::sin(angle),
              y - radius * std::cos(angle));
      }
      break;
  }
  svg += 'Z';
}

// Appends a marker element; with a title when title is not null.
void Marker(std::string& svg, Shape shape, double x, double y,
            const std::string* title) {
  if (shape == Shape::kCircle) {
    svg += "<circle";
    Attr(svg, "cx", x);
    Attr(svg, "cy", y);
    Attr(svg, "r", kMarkerRadius);
  } else {
    svg += "<path d=\"";
    ShapePath(svg, shape, x, y, kMarkerRadius);
    svg += '"';
  }
  if (title == nullptr) {
    svg += "/>\n";
  } else {
    svg += "><title>";
    svg += *title;
    svg += "</title></";
    svg += shape == Shape::kCircle ? "circle" : "path";
    svg += ">\n";
  }
}

// A tick step of 1, 2 or 5 times a power of ten that puts at most
// kMaxTicks ticks on range.
double TickStep(double range) {
  double step = std::pow(10.0, std::floor(std::log10(range / kMaxTicks)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (range / (step * factor) <= kMaxTicks) return step * factor;
  }
  return step * 10;
}

// Splits text into lines of about maxChars characters at spaces.
std::vector<std::string_view> Wrap(std::string_view text,
                                   std::size_t maxChars) {
  std::vector<std::string_view> lines;
  while (text.size() > maxChars) {
    std::size_t cut = text.rfind(' ', maxChars);
    if (cut == std::string_view::npos || cut == 0) cut = text.find(' ');
    if (cut == std::string_view::npos) break;
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 1);
  }
  lines.push_back(text);
  return lines;
}

// Appends `<text ...>` lines of text (bytes) wrapped to the legend.
void LegendText(std::string& svg, double x, double& y, std::string_view text) {
  const auto maxChars = static_cast<std::size_t>(
      (kLegendWidth - 24) / (kCharWidth * kLegendFontSize));
  bool first = true;
  for (std::string_view line : Wrap(text, maxChars)) {
    if (!first) y += kLegendLine * 0.8;
    first = false;
    svg += "<text";
    Attr(svg, "x", x);
    Attr(svg, "y", y + 0.35 * kLegendFontSize);
    svg += '>';
    svg += XmlText(line);
    svg += "</text>\n";
  }
}

void LegendHeading(std::string& svg, double x, double& y, const char* text) {
  svg += "<text font-weight=\"bold\"";
  Attr(svg, "x", x);
  Attr(svg, "y", y + 0.35 * kLegendFontSize);
  svg += '>';
  svg += text;
  svg += "</text>\n";
  y += kLegendLine;
}

std::string Counted(std::string_view name, std::size_t count) {
  std::string text(name);
  text += " (";
  text += std::to_string(count);
  text += ')';
  return text;
}

}  // namespace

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
  return added_ < kDensityFrom;
}

bool TASDiagram::DrawsDensity() const { return !KeepsSpecimenNames(); }

void TASDiagram::Add(const PlottedAnalysis& analysis) {
  ++added_;
  // An analysis from no file added goes with the first file.
  const bool known =
      analysis.file >= 0 && analysis.file < static_cast<int>(files_.size());
  if (!known && files_.empty()) AddFile("");
  const auto file = static_cast<std::uint32_t>(known ? analysis.file : 0);
  ++files_[file].count;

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
  points_.push_back({analysis.SiO2, analysis.TAlk, entry->second, file});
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
  std::vector<std::uint32_t> order(roots_.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) {
              if (roots_[a].count != roots_[b].count) {
                return roots_[a].count > roots_[b].count;
              }
              return roots_[a].name < roots_[b].name;
            });
  return order;
}

std::string TASDiagram::ColourOf(std::string_view rootName) const {
  const std::vector<std::uint32_t> order = RootsByCount();
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    if (roots_[order[rank]].name == rootName) {
      return kPalette[rank % std::size(kPalette)];
    }
  }
  return "";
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
  frame.right = options_.width - kLegendWidth - kLegendGap;
  frame.bottom = options_.height - kMarginBottom;
  return frame;
}

void TASDiagram::WriteAxes(std::string& svg, const DiagramFrame& frame) const {
  const TASBox& box = frame.box;
  svg += "<g id=\"axes\" fill=\"#000\"";
  Attr(svg, "font-size", kFontSize);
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
        Attr(tickLabels, "y", frame.bottom + 18);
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
        Attr(tickLabels, "y", at + 4);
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
  Attr(sub, "font-size", kSubscriptFontSize);
  sub += ">2</tspan>";
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", kAxisTitleFontSize);
  Attr(svg, "x", (frame.left + frame.right) / 2);
  Attr(svg, "y", frame.bottom + 40);
  svg += ">SiO" + sub + " (wt %)</text>\n";
  const double middle = (frame.top + frame.bottom) / 2;
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", kAxisTitleFontSize);
  svg += " transform=\"translate(";
  Num(svg, kMarginLeft - 44);
  svg += ' ';
  Num(svg, middle);
  svg += ") rotate(-90)\" x=\"0\" y=\"0\">";
  svg += "Na" + sub + "O + K" + sub + "O (wt %)</text>\n";

  if (!options_.title.empty()) {
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "font-size", kTitleFontSize);
    Attr(svg, "x", (frame.left + frame.right) / 2);
    Attr(svg, "y", kMarginTop + 18);
    svg += '>';
    svg += XmlText(options_.title);
    svg += "</text>\n";
  }
  svg += "</g>\n";
}

void TASDiagram::WriteFields(std::string& svg, const DiagramFrame& frame,
                             const TASGeometry& geometry) const {
  svg += "<g id=\"fields\">\n";
  // The areas, unpainted, so that an editor can give a field a colour.
  for (const TASField& field : geometry.fields) {
    svg += "<path id=\"field-" + field.symbol +
           "\" fill=\"none\" stroke=\"none\" d=\"";
    for (const auto& ring : field.outline) {
      char command = 'M';
      for (const STASPoint& p : ring) {
        svg += command;
        Num(svg, frame.X(p.x));
        svg += ' ';
        Num(svg, frame.Y(p.y));
        command = 'L';
      }
      svg += 'Z';
    }
    svg += "\"><title>" + XmlText(field.name) + "</title></path>\n";
  }
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"";
  for (const TASSegment& segment : geometry.boundaries) {
    svg += 'M';
    Num(svg, frame.X(segment.from.x));
    svg += ' ';
    Num(svg, frame.Y(segment.from.y));
    svg += 'L';
    Num(svg, frame.X(segment.to.x));
    svg += ' ';
    Num(svg, frame.Y(segment.to.y));
  }
  svg += "\"/>\n</g>\n";
}

void TASDiagram::WriteLabels(std::string& svg, const DiagramFrame& frame,
                             const TASGeometry& geometry) const {
  const bool names = options_.labels == FieldLabels::kNames;
  const double size = names ? kNameFontSize : kSymbolFontSize;
  std::string texts;
  if (options_.labels != FieldLabels::kNone) {
    for (const TASField& field : geometry.fields) {
      const double x = frame.X(field.label.x);
      const double y = frame.Y(field.label.y);
      if (!names) {
        texts += "<text";
        Attr(texts, "x", x);
        Attr(texts, "y", y + 0.35 * size);
        texts += '>' + field.symbol + "</text>\n";
        continue;
      }
      // One word a line, the block centred on the label point.
      const std::vector<std::string_view> lines = Wrap(field.name, 1);
      const double first =
          y + 0.35 * size -
          0.5 * 1.1 * size * static_cast<double>(lines.size() - 1);
      texts += "<text";
      Attr(texts, "x", x);
      Attr(texts, "y", first);
      texts += '>';
      for (std::size_t i = 0; i < lines.size(); ++i) {
        texts += "<tspan";
        Attr(texts, "x", x);
        Attr(texts, "y", first + 1.1 * size * static_cast<double>(i));
        texts += '>' + XmlText(lines[i]) + "</tspan>";
      }
      texts += "</text>\n";
    }
  }
  svg += "<g id=\"labels\" text-anchor=\"middle\"";
  Attr(svg, "font-size", size);
  svg += DrawsDensity() ? " fill=\"#000\">\n" : " fill=\"#444\">\n";
  if (DrawsDensity() && !texts.empty()) {
    // Over the cells of a density plot a pale outline keeps labels legible.
    svg +=
        "<g id=\"label-halos\" fill=\"#fff\" stroke=\"#fff\" "
        "stroke-width=\"3\" stroke-linejoin=\"round\" opacity=\"0.8\">\n" +
        texts + "</g>\n";
  }
  svg += texts + "</g>\n";
}

void TASDiagram::WritePoints(std::ostream& out, std::string& svg,
                             const DiagramFrame& frame) const {
  // Bigger groups first, so that rarer rocks are drawn over them.
  svg += "<g id=\"points\" stroke=\"#222\" stroke-width=\"0.6\">\n";
  const std::vector<std::uint32_t> order = RootsByCount();
  std::vector<std::vector<std::size_t>> byRoot(roots_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) {
    byRoot[points_[i].root].push_back(i);
  }
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const Root& root = roots_[order[rank]];
    svg += "<g fill=\"";
    svg += kPalette[rank % std::size(kPalette)];
    svg += "\"><title>" + XmlText(root.name) + "</title>\n";
    for (std::size_t i : byRoot[order[rank]]) {
      const Point& p = points_[i];
      const Shape shape = root.inTASField ? FileShape(p.file) : Shape::kStar;
      const std::string title = XmlText(SpecimenOf(i));
      Marker(svg, shape, frame.X(p.SiO2), frame.Y(p.TAlk), &title);
      if (svg.size() > (1 << 16)) {
        out << svg;
        svg.clear();
      }
    }
    svg += "</g>\n";
  }
  svg += "</g>\n";
}

void TASDiagram::WriteDensity(std::string& svg, const DiagramFrame& frame,
                              std::size_t& maxCount) const {
  // 1. Counts per cell, row 0 at the top.
  const TASBox& box = frame.box;
  std::vector<std::uint32_t> count(
      static_cast<std::size_t>(kDensityColumns) * kDensityRows, 0);
  for (const Point& p : points_) {
    const double u = (p.SiO2 - box.minSiO2) / (box.maxSiO2 - box.minSiO2);
    const double v = (box.maxTAlk - p.TAlk) / (box.maxTAlk - box.minTAlk);
    const int column = std::clamp(static_cast<int>(u * kDensityColumns), 0,
                                  kDensityColumns - 1);
    const int row =
        std::clamp(static_cast<int>(v * kDensityRows), 0, kDensityRows - 1);
    ++count[static_cast<std::size_t>(row) * kDensityColumns + column];
  }
  maxCount = 0;
  for (std::uint32_t c : count) maxCount = std::max<std::size_t>(maxCount, c);

  // 2. Each cell's level on the logarithmic scale from 1 to maxCount.
  const double logMax =
      maxCount > 1 ? std::log(static_cast<double>(maxCount)) : 1;
  auto level = [logMax](std::uint32_t c) {
    if (c == 0) return -1;
    const int l = static_cast<int>(std::log(static_cast<double>(c)) / logMax *
                                   kDensityLevels);
    return std::min(l, kDensityLevels - 1);
  };

  // 3. One path per level, in cell units, runs of a row as one rectangle.
  std::vector<std::string> paths(kDensityLevels);
  for (int row = 0; row < kDensityRows; ++row) {
    for (int column = 0; column < kDensityColumns;) {
      const std::size_t at = static_cast<std::size_t>(row) * kDensityColumns;
      const int l = level(count[at + column]);
      int end = column + 1;
      while (end < kDensityColumns && level(count[at + end]) == l) ++end;
      if (l >= 0) {
        std::string& path = paths[l];
        path += 'M' + std::to_string(column) + ' ' + std::to_string(row) + 'h' +
                std::to_string(end - column) + "v1h-" +
                std::to_string(end - column) + 'z';
      }
      column = end;
    }
  }
  svg += "<g id=\"points\" stroke=\"none\" shape-rendering=\"crispEdges\">\n";
  svg += "<g id=\"density\" transform=\"translate(";
  Num(svg, frame.left);
  svg += ' ';
  Num(svg, frame.top);
  svg += ") scale(";
  AppendNumber(svg, (frame.right - frame.left) / kDensityColumns, 6);
  svg += ' ';
  AppendNumber(svg, (frame.bottom - frame.top) / kDensityRows, 6);
  svg += ")\">\n";
  for (int l = 0; l < kDensityLevels; ++l) {
    if (paths[l].empty()) continue;
    svg += "<path fill=\"";
    svg += kDensityScale[l];
    svg += "\" d=\"" + paths[l] + "\"/>\n";
  }
  svg += "</g>\n</g>\n";
}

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
    WriteFields(svg, frame, geometry);
    WriteLabels(svg, frame, geometry);
  } else {
    WriteFields(svg, frame, geometry);
    WriteLabels(svg, frame, geometry);
    WritePoints(out, svg, frame);
  }
  WriteLegend(svg, frame, maxCount);
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
