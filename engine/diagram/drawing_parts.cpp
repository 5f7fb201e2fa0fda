// The drawing's shared parts: marker paths, tick steps and legend text.

#include "engine/diagram/drawing_parts.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace diagram {

namespace {

// The root names that the rules give in the TAS fields, volcanic and then
// plutonic, from the picrobasalt field up and across, and the
// high-magnesium names (with the plutonic name of their range): the order
// in which the root names of a drawing take the colours and shapes.
constexpr std::string_view kFieldRootNames[] = {
    "PicroBasalt", "Basalt", "Basaltic Andesite", "Andesite", "Dacite",
    "Rhyolite", "Trachybasalt", "Basaltic trachyandesite", "Trachyandesite",
    "Trachydacite", "Trachyte", "Tephrite", "Basanite", "Phonotephrite",
    "Tephriphonolite", "Phonolite", "Foidite", "Nephelinite", "Melanephelinite",
    "Melilite nephelinite or melilite leucitite",
    "Melilitite or olivine melilitite if no kalsilite, otherwise foidite",
    "Potassic melilitite or potassic olivine melilitite",
    // The plutonic names of the fields, in the same order.
    "Peridotgabbro", "Gabbro", "Gabbroic diorite", "Diorite", "Granodiorite",
    "Granite", "Monzogabbro", "Monzodiorite", "Monzonite", "Quartz monzonite",
    "Syenite", "Foid gabbro", "Foid monzodiorite", "Foid monzosyenite",
    "Foid syenite", "Foidolite"};
constexpr std::string_view kHighMagnesiumRootNames[] = {
    "Boninite", "Picrite", "Komatiite", "Meimechite", "Peridotite"};

// The place of a root name in the order of the marks: its family, then its
// place in the family's list (or past the list for a name not in it).
std::pair<int, std::size_t> MarkOrder(const RootKey& root) {
  const auto place = [&root](const auto& names) {
    const auto* at = std::find(std::begin(names), std::end(names), root.name);
    return static_cast<std::size_t>(at - std::begin(names));
  };
  const std::size_t inFamily =
      root.inTASField ? place(kFieldRootNames) : place(kHighMagnesiumRootNames);
  const std::size_t familySize = root.inTASField
                                     ? std::size(kFieldRootNames)
                                     : std::size(kHighMagnesiumRootNames);
  if (inFamily < familySize) return {root.inTASField ? 0 : 1, inFamily};
  return {2, 0};
}

}  // namespace

std::vector<RootMark> RootMarks(const std::vector<RootKey>& roots) {
  std::vector<std::size_t> order(roots.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&roots](std::size_t a, std::size_t b) {
    const auto orderA = MarkOrder(roots[a]);
    const auto orderB = MarkOrder(roots[b]);
    if (orderA != orderB) return orderA < orderB;
    return roots[a].name < roots[b].name;
  });
  constexpr std::size_t colours = std::size(kPalette);
  constexpr std::size_t shapes = std::size(kMarkerShapes);
  std::vector<RootMark> marks(roots.size());
  for (std::size_t n = 0; n < order.size(); ++n) {
    RootMark& mark = marks[order[n]];
    mark.style = {kPalette[n % colours], kMarkerShapes[n % shapes]};
    if (n >= colours) mark.sameColourAs = static_cast<int>(order[n - colours]);
    if (n >= shapes) mark.sameShapeAs = static_cast<int>(order[n - shapes]);
  }
  return marks;
}

namespace {

// Appends a closed polygon of corners given as (angle, share of r) around
// (x, y), angles in turns clockwise from straight up.
void Polygon(std::string& svg, double x, double y, double r,
             std::initializer_list<std::pair<double, double>> corners) {
  bool first = true;
  for (const auto& [turns, share] : corners) {
    const double angle = 2 * std::numbers::pi * turns;
    svg += first ? 'M' : 'L';
    first = false;
    Num(svg, x + share * r * std::sin(angle));
    svg += ' ';
    Num(svg, y - share * r * std::cos(angle));
  }
}

// Appends a star or a regular polygon of `points` corners (outer radius
// outer, inner radius inner, both shares of r; inner 0 for a polygon).
void Star(std::string& svg, double x, double y, double r, int points,
          double outer, double inner) {
  const int corners = inner > 0 ? 2 * points : points;
  for (int k = 0; k < corners; ++k) {
    const double angle = 2 * std::numbers::pi * k / corners;
    const double radius = (inner > 0 && k % 2 == 1 ? inner : outer) * r;
    svg += k == 0 ? 'M' : 'L';
    Num(svg, x + radius * std::sin(angle));
    svg += ' ';
    Num(svg, y - radius * std::cos(angle));
  }
}

// Appends a cross of arms 0.84 of r wide reaching 1.25 r from the centre,
// upright (a plus) or turned by an eighth of a turn (an x).
void CrossPath(std::string& svg, double x, double y, double r, bool turned) {
  constexpr double kArm = 1.25;  // shares of r
  constexpr double kHalf = 0.42;
  constexpr double kCorners[][2] = {
      {-kHalf, -kArm}, {kHalf, -kArm}, {kHalf, -kHalf}, {kArm, -kHalf},
      {kArm, kHalf},   {kHalf, kHalf}, {kHalf, kArm},   {-kHalf, kArm},
      {-kHalf, kHalf}, {-kArm, kHalf}, {-kArm, -kHalf}, {-kHalf, -kHalf}};
  const double c = turned ? std::numbers::sqrt2 / 2 : 1;
  const double s = turned ? std::numbers::sqrt2 / 2 : 0;
  bool first = true;
  for (const auto& corner : kCorners) {
    svg += first ? 'M' : 'L';
    first = false;
    Num(svg, x + r * (c * corner[0] - s * corner[1]));
    svg += ' ';
    Num(svg, y + r * (s * corner[0] + c * corner[1]));
  }
}

}  // namespace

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
      Star(svg, x, y, r, 5, 1.5, 0.65);
      break;
    case Shape::kSixPointStar:
      Star(svg, x, y, r, 6, 1.45, 0.75);
      break;
    case Shape::kFourPointStar:
      Star(svg, x, y, r, 4, 1.55, 0.5);
      break;
    case Shape::kPentagon:
      Star(svg, x, y, r, 5, 1.15, 0);
      break;
    case Shape::kHexagon:
      Polygon(svg, x, y, r,
              {{0.25, 1.15},
               {5 / 12.0, 1.15},
               {7 / 12.0, 1.15},
               {0.75, 1.15},
               {11 / 12.0, 1.15},
               {1 / 12.0, 1.15}});
      break;
    case Shape::kPlus:
      CrossPath(svg, x, y, r, false);
      break;
    case Shape::kCross:
      CrossPath(svg, x, y, r, true);
      break;
    case Shape::kLeftTriangle:
      point('M', x - 1.25 * r, y);
      point('L', x + 0.8 * r, y - 1.15 * r);
      point('L', x + 0.8 * r, y + 1.15 * r);
      break;
    case Shape::kRightTriangle:
      point('M', x + 1.25 * r, y);
      point('L', x - 0.8 * r, y + 1.15 * r);
      point('L', x - 0.8 * r, y - 1.15 * r);
      break;
    case Shape::kHourglass:
      point('M', x - r, y - 1.1 * r);
      point('L', x + r, y - 1.1 * r);
      point('L', x - r, y + 1.1 * r);
      point('L', x + r, y + 1.1 * r);
      break;
    case Shape::kBowtie:
      point('M', x - 1.1 * r, y - r);
      point('L', x + 1.1 * r, y + r);
      point('L', x + 1.1 * r, y - r);
      point('L', x - 1.1 * r, y + r);
      break;
  }
  svg += 'Z';
}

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

double TickStep(double range) {
  double step = std::pow(10.0, std::floor(std::log10(range / kMaxTicks)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (range / (step * factor) <= kMaxTicks) return step * factor;
  }
  return step * 10;
}

void FieldLabel(std::string& texts, double x, double y,
                const std::vector<std::string_view>& lines, double size) {
  const double first = y + 0.35 * size -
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

void FieldLabelGroup(std::string& svg, const std::string& texts, double size,
                     bool overDensity) {
  svg += "<g id=\"labels\" text-anchor=\"middle\"";
  Attr(svg, "font-size", size);
  svg += overDensity ? " fill=\"#000\">\n" : " fill=\"#444\">\n";
  if (!texts.empty()) {
    svg +=
        "<g id=\"label-halos\" fill=\"#fff\" stroke=\"#fff\" "
        "stroke-width=\"3\" stroke-linejoin=\"round\" opacity=\"0.8\">\n" +
        texts + "</g>\n";
  }
  svg += texts + "</g>\n";
}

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

void LegendHeading(std::string& svg, double x, double& y,
                   std::string_view text) {
  svg += "<text font-weight=\"bold\"";
  Attr(svg, "x", x);
  Attr(svg, "y", y + 0.35 * kLegendFontSize);
  svg += '>';
  svg += XmlText(text);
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

std::vector<std::string> DensityPaths(const std::vector<std::uint32_t>& count,
                                      int columns, int rows,
                                      std::size_t& maxCount) {
  maxCount = 0;
  for (std::uint32_t c : count) maxCount = std::max<std::size_t>(maxCount, c);
  const double logMax =
      maxCount > 1 ? std::log(static_cast<double>(maxCount)) : 1;
  auto level = [logMax](std::uint32_t c) {
    if (c == 0) return -1;
    const int l = static_cast<int>(std::log(static_cast<double>(c)) / logMax *
                                   kDensityLevels);
    return std::min(l, kDensityLevels - 1);
  };
  std::vector<std::string> paths(kDensityLevels);
  for (int row = 0; row < rows; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * columns;
    for (int column = 0; column < columns;) {
      const int l = level(count[at + column]);
      int end = column + 1;
      while (end < columns && level(count[at + end]) == l) ++end;
      if (l >= 0) {
        std::string& path = paths[l];
        path += 'M' + std::to_string(column) + ' ' + std::to_string(row) + 'h' +
                std::to_string(end - column) + "v1h-" +
                std::to_string(end - column) + 'z';
      }
      column = end;
    }
  }
  return paths;
}

void BoundaryCasing(std::string& svg, const std::string& d) {
  svg +=
      "<path id=\"boundary-casing\" fill=\"none\" stroke=\"#fff\" "
      "stroke-opacity=\"0.85\" stroke-width=\"3.6\" "
      "stroke-linejoin=\"round\" d=\"" +
      d + "\"/>\n";
}

void DensityLayer(std::string& svg, const std::vector<std::string>& paths,
                  double left, double top, double cellWidth,
                  double cellHeight) {
  svg += "<g id=\"points\" stroke=\"none\" shape-rendering=\"crispEdges\">\n";
  svg += "<g id=\"density\" transform=\"translate(";
  Num(svg, left);
  svg += ' ';
  Num(svg, top);
  svg += ") scale(";
  AppendNumber(svg, cellWidth, 6);
  svg += ' ';
  AppendNumber(svg, cellHeight, 6);
  svg += ")\">\n";
  for (int l = 0; l < kDensityLevels; ++l) {
    if (paths[l].empty()) continue;
    svg += "<path fill=\"";
    svg += kDensityScale[l];
    svg += "\" d=\"" + paths[l] + "\"/>\n";
  }
  svg += "</g>\n</g>\n";
}

// Appends the colour bar of a density plot with its top at y, few at the
// bottom, with ticks at 1, 10, 100, ... and at maxCount, the count of the
// fullest cell.
void FillAndOutline(std::string& svg, const char* fill, Outline outline) {
  svg += " fill=\"";
  svg += fill;
  svg += "\" stroke=\"";
  svg += outline.colour;
  svg += '"';
  Attr(svg, "stroke-width", outline.width);
}

void LegendMarker(std::string& svg, Shape shape, const char* fill,
                  Outline outline, double x, double y) {
  svg += "<path";
  FillAndOutline(svg, fill, outline);
  svg += " d=\"";
  ShapePath(svg, shape, x + 5, y, kMarkerRadius);
  svg += "\"/>\n";
}

void OpenDocument(std::string& svg, int width, int height,
                  std::string_view title, std::string_view printedWidth,
                  std::string_view printedHeight) {
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  const auto size = [&svg](const char* name, int px, std::string_view printed) {
    if (printed.empty()) {
      Attr(svg, name, px);
    } else {
      svg += ' ';
      svg += name;
      svg += "=\"";
      svg += printed;
      svg += '"';
    }
  };
  size("width", width, printedWidth);
  size("height", height, printedHeight);
  svg += " viewBox=\"0 0 " + std::to_string(width) + ' ' +
         std::to_string(height) +
         "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n";
  svg += "<title>";
  svg += title;
  svg += "</title>\n";
}

void ColourBar(std::string& svg, double x, double y, std::size_t maxCount) {
  const double levelHeight = kColourBarHeight / kDensityLevels;
  for (int l = 0; l < kDensityLevels; ++l) {
    svg += "<rect stroke=\"none\" fill=\"";
    svg += kDensityScale[l];
    svg += '"';
    Attr(svg, "x", x);
    Attr(svg, "y", y + kColourBarHeight - (l + 1) * levelHeight);
    Attr(svg, "width", kColourBarWidth);
    Attr(svg, "height", levelHeight + 0.3);
    svg += "/>\n";
  }
  const double most = static_cast<double>(std::max<std::size_t>(maxCount, 1));
  const double logMax = most > 1 ? std::log10(most) : 1;
  auto position = [y, logMax](double count) {
    return y + kColourBarHeight * (1 - std::log10(count) / logMax);
  };
  std::vector<double> ticks;
  for (double t = 1; t < most; t *= 10) ticks.push_back(t);
  ticks.push_back(most);
  std::string marks = "<path fill=\"none\" stroke=\"#000\" d=\"";
  for (double t : ticks) {
    const double at = position(t);
    marks += 'M';
    Num(marks, x + kColourBarWidth);
    marks += ' ';
    Num(marks, at);
    marks += "h4";
    // A power of ten just below the maximum moves down to a line of its
    // own, its mark staying where it counts.
    const double label =
        t == most ? at : std::max(at, position(most) + kLegendWrapLine);
    svg += "<text";
    Attr(svg, "x", x + kColourBarWidth + 6);
    Attr(svg, "y", label + 4);
    svg += '>';
    AppendNumber(svg, t, 0);
    svg += "</text>\n";
  }
  svg += marks + "\"/>\n";
}

}  // namespace diagram
