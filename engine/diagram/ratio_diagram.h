// The diagrams that name altered volcanic rocks from the immobile
// elements: Pearce's (1996) Nb/Y-Zr/Ti and Winchester and Floyd's (1977)
// Nb/Y-Zr/TiO2, on log axes, their fields drawn and labelled from the same
// tables that name the analyses (engine/traces/immobile_fields.h), one
// marker per analysis by its root name or group, as the other diagrams of
// a batch draw them.
#ifndef PELORAN_ENGINE_DIAGRAM_RATIO_DIAGRAM_H_
#define PELORAN_ENGINE_DIAGRAM_RATIO_DIAGRAM_H_

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/log_axes.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/traces/immobile.h"
#include "engine/traces/trace_table.h"

namespace diagram {

// A diagram of two ratios of immobile elements.
struct RatioScheme {
  const char* title;   // of the document when the options give none
  const char* xTitle;  // SVG text
  const char* yTitle;
  // The frame of the published figure: the ratios at its edges.
  double xMin, xMax, yMin, yMax;
  std::span<const peloran_traces::RatioField> fields;
  const char* source;  // under the legend
  // The point of an analysis, (0, 0) without its elements.
  double (*x)(const peloran_traces::ImmobileRatios& ratios);
  double (*y)(const peloran_traces::ImmobileRatios& ratios);
  peloran_traces::ImmobileName (*nameOf)(
      const peloran_traces::ImmobileRatios& ratios);
};

extern const RatioScheme kPearce1996Scheme;
extern const RatioScheme kWinchesterFloydScheme;

// One named analysis as a diagram of the trace elements receives it.
struct TraceAnalysis {
  const peloran_traces::TraceRow* traces;  // null: none read
  std::string_view rootName;
  bool inTASField;            // false for the high-magnesium names
  std::string_view specimen;  // the amended specimen name; any bytes
  int file;                   // as returned by AddFile
  int group = -1;             // as returned by AddGroup; -1 for none
};

// A diagram being filled.
class RatioDiagram : public BatchDiagram {
 public:
  // options must pass CheckOptions; scheme must outlive the diagram.
  RatioDiagram(const RatioScheme& scheme, DiagramOptions options = {});

  // Adds one analysis; one without the four elements, or outside the
  // figure, is counted but not drawn.
  void Add(const TraceAnalysis& analysis);

  // The scheme the diagram draws.
  const RatioScheme& Scheme() const { return scheme_; }

  // The plot area and its decades.
  LogFrame Frame() const;

  // Writes the diagram as an SVG 1.1 document.
  void WriteSVG(std::ostream& out) const;

 private:
  void WriteFields(std::string& svg, const LogFrame& frame) const;
  void WriteDensity(std::string& svg, const LogFrame& frame,
                    std::size_t& maxCount) const;
  // The legend's entries: those of every diagram, the counts of the
  // fields and the source; laid out beside, below or inside the plot.
  std::vector<LegendItem> LegendItems(std::size_t shownGroups,
                                      std::size_t shownFiles) const;
  LegendLayout LaidOutLegend() const;
  void WriteLegend(std::string& svg, const LogFrame& frame,
                   std::size_t maxCount) const;

  const RatioScheme& scheme_;
  std::vector<std::pair<double, double>> points_;  // the ratios drawn
  std::vector<std::size_t> fieldCounts_;           // by field of the scheme
  std::size_t nearBoundary_ = 0;
};

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_RATIO_DIAGRAM_H_
