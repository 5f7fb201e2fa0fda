// The REE and multi-element ("spider") diagrams of a batch: each analysis
// normalised to a cited reference composition (engine/traces/
// normalisers.h) and drawn as one line across the elements in the colour
// of its group or root name, broken where an element is not given (Pm
// always); past kEnvelopeFrom analyses each group is drawn as the shaded
// envelope of its lines instead.  The y axis is logarithmic, in decades.
#ifndef PELORAN_ENGINE_DIAGRAM_PATTERN_DIAGRAM_H_
#define PELORAN_ENGINE_DIAGRAM_PATTERN_DIAGRAM_H_

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/diagram/log_axes.h"
#include "engine/diagram/ratio_diagram.h"
#include "engine/traces/normalisers.h"

namespace diagram {

// The elements of a pattern, in the order of the x axis.
struct PatternScheme {
  const char* title;  // of the document when the options give none
  std::span<const char* const> elements;
  // The decades the y axis spans at least, log10.
  int yFrom, yTo;
};

// La to Lu, Pm among them, which no analysis gives.
extern const PatternScheme kREEScheme;
// Sun and McDonough's (1989, Fig. 2) order of incompatibility, Cs to Lu.
extern const PatternScheme kSpiderScheme;

// From this many analyses on, groups are drawn as envelopes.
inline constexpr std::size_t kEnvelopeFrom = 100;

// A diagram being filled.
class PatternDiagram : public BatchDiagram {
 public:
  // options must pass CheckOptions; scheme and normaliser must outlive
  // the diagram.
  PatternDiagram(const PatternScheme& scheme,
                 const peloran_traces::Normaliser& normaliser,
                 DiagramOptions options = {});

  // Adds one analysis; one with no element of the pattern is counted but
  // not drawn.
  void Add(const TraceAnalysis& analysis);

  // The scheme the diagram draws.
  const PatternScheme& Scheme() const { return scheme_; }

  // The plot area and its decades, wide enough for every value.
  LogFrame Frame() const;
  // The px of the element at index i of the scheme.
  double ElementX(const LogFrame& frame, std::size_t i) const;

  // Writes the diagram as an SVG 1.1 document.
  void WriteSVG(std::ostream& out) const;

 private:
  void WriteAxes(std::string& svg, const LogFrame& frame) const;
  void WriteLines(std::ostream& out, std::string& svg,
                  const LogFrame& frame) const;
  void WriteEnvelopes(std::string& svg, const LogFrame& frame) const;
  // The legend's entries: those of every diagram, the envelopes and the
  // normaliser cited; laid out beside, below or inside the plot.
  std::vector<LegendItem> LegendItems(std::size_t shownGroups,
                                      std::size_t shownFiles) const;
  LegendLayout LaidOutLegend() const;
  // The colour of the drawn analysis of index i.
  const char* ColourOfDrawn(std::size_t i) const;

  const PatternScheme& scheme_;
  const peloran_traces::Normaliser& normaliser_;
  // The normalised values of the drawn analyses, elements of the scheme
  // after elements; not a number where not given.
  std::vector<float> values_;
  double least_ = 0, most_ = 0;  // log10 of the values drawn
};

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_PATTERN_DIAGRAM_H_
