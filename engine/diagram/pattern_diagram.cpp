// A pattern diagram: (1) each analysis normalised element by element, K, P
// and Ti from their oxides where the row gives no element column; (2) the
// y axis widened to whole decades holding every value; (3) the lines, or
// past kEnvelopeFrom analyses an envelope per group (or root name), then
// the legend with the normaliser cited.

#include "engine/diagram/pattern_diagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/svg_text.h"
#include "engine/peloran.h"

namespace diagram {
namespace {

using peloran_traces::IndexOf;

// ppm per weight %.
constexpr double kPpmPerWeightPercent = 1e4;

constexpr const char* kREEElements[] = {"La", "Ce", "Pr", "Nd", "Pm",
                                        "Sm", "Eu", "Gd", "Tb", "Dy",
                                        "Ho", "Er", "Tm", "Yb", "Lu"};
constexpr const char* kSpiderElements[] = {
    "Cs", "Rb", "Ba", "Th", "U",  "Nb", "Ta", "K",  "La", "Ce", "Pb", "Pr",
    "Sr", "P",  "Nd", "Zr", "Hf", "Sm", "Eu", "Ti", "Dy", "Y",  "Yb", "Lu"};

// The lines of the patterns, px.
constexpr double kLineWidth = 1.2;
constexpr double kLineOpacity = 0.8;
constexpr double kEnvelopeOpacity = 0.3;

// The elements in ppm, K, P and Ti from K2O, P2O5 and TiO2 as read where
// the row gives no column of the element.
peloran_traces::TraceValues WithMajorElements(
    const peloran_traces::TraceRow& row) {
  peloran_traces::TraceValues ppm = row.ppm;
  const struct {
    const char* element;
    double oxide;
    double elementPerOxide;
  } majors[] = {{"K", row.K2O, atWt_K / molWt_K2O},
                {"P", row.P2O5, atWt_P / molWt_P2O5},
                {"Ti", row.TiO2, atWt_Ti / molWt_TiO2}};
  for (const auto& m : majors) {
    const int e = IndexOf(m.element);
    if (!peloran_traces::Given(ppm[e]) && m.oxide > 0) {
      ppm[e] = m.oxide * kPpmPerWeightPercent * m.elementPerOxide;
    }
  }
  return ppm;
}

}  // namespace

const PatternScheme kREEScheme = {"REE diagram", kREEElements, 0, 3};
const PatternScheme kSpiderScheme = {"Multi-element diagram", kSpiderElements,
                                     -1, 3};

PatternDiagram::PatternDiagram(const PatternScheme& scheme,
                               const peloran_traces::Normaliser& normaliser,
                               DiagramOptions options)
    : BatchDiagram(std::move(options)),
      scheme_(scheme),
      normaliser_(normaliser),
      least_(scheme.yFrom),
      most_(scheme.yTo) {}

void PatternDiagram::Add(const TraceAnalysis& analysis) {
  ++added_;
  const PointTally::Drawn drawn = tally_.Count(
      {analysis.rootName, analysis.inTASField, analysis.file, analysis.group});
  if (analysis.traces == nullptr) {
    ++notDrawn_;
    return;
  }
  const peloran_traces::TraceValues ppm = WithMajorElements(*analysis.traces);
  std::vector<float> values;
  bool any = false;
  for (const char* element : scheme_.elements) {
    // Pm, which is no element the program reads, is always a gap.
    const int e = IndexOf(element);
    const double n = e < 0 ? peloran_traces::kNotGiven
                           : peloran_traces::Normalised(normaliser_, ppm, e);
    values.push_back(static_cast<float>(n));
    if (!peloran_traces::Given(n)) continue;
    any = true;
    least_ = std::min(least_, std::floor(std::log10(n)));
    most_ = std::max(most_, std::ceil(std::log10(n)));
  }
  if (!any) {
    ++notDrawn_;
    return;
  }
  values_.insert(values_.end(), values.begin(), values.end());
  tally_.Draw(drawn, analysis.specimen, false);
}

LogFrame PatternDiagram::Frame() const {
  const LegendLayout legend = LaidOutLegend();
  return {kMarginLeft,
          kMarginTop + (options_.title.empty() ? 0 : kTitleHeight),
          legend.plotRight,
          legend.plotBottom - kMarginBottom,
          0,
          1,
          least_,
          most_};
}

double PatternDiagram::ElementX(const LogFrame& frame, std::size_t i) const {
  const double step =
      (frame.right - frame.left) / static_cast<double>(scheme_.elements.size());
  return frame.left + step * (static_cast<double>(i) + 0.5);
}

const char* PatternDiagram::ColourOfDrawn(std::size_t i) const {
  const PointTally::Drawn& d = tally_.drawn()[i];
  if (Grouped()) return tally_.GroupColour(d.group);
  return tally_.Marks()[d.root].style.colour;
}

void PatternDiagram::WriteAxes(std::string& svg, const LogFrame& frame) const {
  svg += "<g id=\"axes\" fill=\"#000\"";
  Attr(svg, "font-size", kFontSize);
  svg += ">\n";
  PlotBox(svg, frame, options_.width, options_.height);
  LogYAxis(svg, frame, std::string("Sample / ") + XmlText(normaliser_.legend));
  for (std::size_t i = 0; i < scheme_.elements.size(); ++i) {
    svg += "<text text-anchor=\"middle\"";
    Attr(svg, "x", ElementX(frame, i));
    Attr(svg, "y", frame.bottom + kFontSize + 4);
    svg += '>';
    svg += scheme_.elements[i];
    svg += "</text>\n";
  }
  PlotTitle(svg, frame, options_.title);
  svg += "</g>\n";
}

void PatternDiagram::WriteLines(std::ostream& out, std::string& svg,
                                const LogFrame& frame) const {
  const std::size_t n = scheme_.elements.size();
  svg += "<g id=\"points\" fill=\"none\" stroke-linejoin=\"round\"";
  Attr(svg, "stroke-width", kLineWidth);
  Attr(svg, "stroke-opacity", kLineOpacity);
  svg += ">\n";
  for (std::size_t a = 0; a < tally_.drawn().size(); ++a) {
    // 1. The runs of given elements, each one stretch of the line.
    std::string d;
    char command = 'M';
    for (std::size_t i = 0; i < n; ++i) {
      const float v = values_[a * n + i];
      if (!peloran_traces::Given(v)) {
        command = 'M';
        continue;
      }
      d += command;
      Num(d, ElementX(frame, i));
      d += ' ';
      Num(d, frame.Y(v));
      command = 'L';
    }
    svg += "<path stroke=\"";
    svg += ColourOfDrawn(a);
    svg += "\" d=\"" + d + "\"/>\n";
    // A large batch goes out as it is written.
    if (svg.size() > (1u << 16)) {
      out << svg;
      svg.clear();
    }
  }
  svg += "</g>\n";
}

void PatternDiagram::WriteEnvelopes(std::string& svg,
                                    const LogFrame& frame) const {
  const std::size_t n = scheme_.elements.size();
  // 1. The least and most value of each element, by colour.
  struct Envelope {
    const char* colour;
    std::vector<double> least, most;
  };
  std::vector<Envelope> envelopes;
  for (std::size_t a = 0; a < tally_.drawn().size(); ++a) {
    const char* colour = ColourOfDrawn(a);
    auto e =
        std::find_if(envelopes.begin(), envelopes.end(),
                     [&](const Envelope& x) { return x.colour == colour; });
    if (e == envelopes.end()) {
      constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
      envelopes.push_back({colour, std::vector<double>(n, kNone),
                           std::vector<double>(n, kNone)});
      e = envelopes.end() - 1;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double v = values_[a * n + i];
      if (!peloran_traces::Given(v)) continue;
      if (!peloran_traces::Given(e->least[i]) || v < e->least[i]) {
        e->least[i] = v;
      }
      if (!peloran_traces::Given(e->most[i]) || v > e->most[i]) {
        e->most[i] = v;
      }
    }
  }
  // 2. Each run of elements that the group gives as one shaded band.
  svg += "<g id=\"envelopes\" stroke-linejoin=\"round\"";
  Attr(svg, "fill-opacity", kEnvelopeOpacity);
  svg += ">\n";
  for (const Envelope& e : envelopes) {
    std::string d;
    for (std::size_t i = 0; i < n;) {
      if (!peloran_traces::Given(e.least[i])) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < n && peloran_traces::Given(e.least[end])) ++end;
      for (std::size_t k = i; k < end; ++k) {
        d += k == i ? 'M' : 'L';
        Num(d, ElementX(frame, k));
        d += ' ';
        Num(d, frame.Y(e.most[k]));
      }
      for (std::size_t k = end; k-- > i;) {
        d += 'L';
        Num(d, ElementX(frame, k));
        d += ' ';
        Num(d, frame.Y(e.least[k]));
      }
      d += 'Z';
      i = end;
    }
    svg += std::string("<path fill=\"") + e.colour + "\" stroke=\"" + e.colour +
           "\" d=\"" + d + "\"/>\n";
  }
  svg += "</g>\n";
}

std::vector<LegendItem> PatternDiagram::LegendItems(
    std::size_t shownGroups, std::size_t shownFiles) const {
  std::vector<LegendItem> items;
  // The lines and the envelopes take the colours of the markers.
  ListItems(items, shownGroups, shownFiles, true);
  if (notDrawn_ > 0) {
    AppendNote(items, std::to_string(notDrawn_) +
                          " not drawn: without any element of the diagram");
  }
  if (tally_.drawn().size() >= kEnvelopeFrom) {
    AppendNote(items, "Envelopes of " + std::to_string(tally_.drawn().size()) +
                          " patterns, by " +
                          (Grouped() ? options_.groupTitle : "root name"));
  }
  AppendNote(items, std::string("Normalised to ") + normaliser_.legend + ": " +
                        normaliser_.citation);
  EndItems(items);
  return items;
}

LegendLayout PatternDiagram::LaidOutLegend() const {
  return LayOut(std::bind_front(&PatternDiagram::LegendItems, this), 0);
}

void PatternDiagram::WriteSVG(std::ostream& out) const {
  const LogFrame frame = Frame();
  std::string svg;
  OpenDocument(
      svg, options_.width, options_.height,
      options_.title.empty() ? scheme_.title : XmlText(options_.title));
  WriteAxes(svg, frame);
  if (tally_.drawn().size() >= kEnvelopeFrom) {
    WriteEnvelopes(svg, frame);
  } else {
    WriteLines(out, svg, frame);
  }
  WriteLegendLayout(svg, LaidOutLegend());
  svg += "</svg>\n";
  out << svg;
}

}  // namespace diagram
