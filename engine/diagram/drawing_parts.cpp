// The drawing's shared parts: marker paths, tick steps and legend text.

#include "engine/diagram/drawing_parts.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace diagram {

namespace {

// The root names that the rules give in the TAS fields, volcanic and then
// plutonic, from the picrobasalt field up and across, and the
// high-magnesium names (with the plutonic name of their range): the n-th
// of a family takes colour n modulo the nine of the palette and shape n
// modulo the shapes of its family (five, or one), so that no two of the
// first 45 share both and neighbours differ in each.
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

// Colours and shapes go round together, so pairs repeat only after
// colours times shapes names: every field name has a pair of its own.
static_assert(std::size(kFieldRootNames) <=
              std::size(kPalette) * std::size(kFieldShapes));
static_assert(std::size(kHighMagnesiumRootNames) <=
              std::size(kPalette) * std::size(kHighMagnesiumShapes));

// The n-th marker of a family of shapes.
template <std::size_t N>
MarkerStyle NthMarker(std::size_t n, const Shape (&shapes)[N]) {
  constexpr std::size_t colours = std::size(kPalette);
  return {kPalette[n % colours], shapes[n % N]};
}

// The FNV-1a hash of a name's bytes, the same on every machine.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

// The marker of a name within its family: by its place in names, or by
// its hash for a name that is not there.
template <std::size_t M, std::size_t N>
MarkerStyle FamilyMarker(std::string_view name,
                         const std::string_view (&names)[M],
                         const Shape (&shapes)[N]) {
  for (std::size_t n = 0; n < M; ++n) {
    if (names[n] == name) return NthMarker(n, shapes);
  }
  return NthMarker(NameHash(name) % (std::size(kPalette) * N), shapes);
}

}  // namespace

MarkerStyle RootMarker(std::string_view rootName, bool inTASField) {
  return inTASField ? FamilyMarker(rootName, kFieldRootNames, kFieldShapes)
                    : FamilyMarker(rootName, kHighMagnesiumRootNames,
                                   kHighMagnesiumShapes);
}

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

std::size_t LegendChars() {
  return static_cast<std::size_t>((kLegendWidth - 24) /
                                  (kCharWidth * kLegendFontSize));
}

void LegendText(std::string& svg, double x, double& y, std::string_view text) {
  bool first = true;
  for (std::string_view line : Wrap(text, LegendChars())) {
    if (!first) y += kLegendWrapLine;
    first = false;
    svg += "<text";
    Attr(svg, "x", x);
    Attr(svg, "y", y + 0.35 * kLegendFontSize);
    svg += '>';
    svg += XmlText(line);
    svg += "</text>\n";
  }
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
                  std::string_view title) {
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
  Attr(svg, "width", width);
  Attr(svg, "height", height);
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
