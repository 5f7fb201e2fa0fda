// The diagrams of two axes beside TAS: the Q'-ANOR diagram of the normative
// plutonic names, Shand's A/NK against A/CNK, the two panels of the granite
// types of Frost et al. (Fe-index and MALI against SiO2) and the K2O-SiO2
// series, drawn with the TAS diagram's parts (drawing_parts.h: the marker
// of each root name, the outlines of the files, the density scale, legend
// text; point_tally.h: the files, the groups of --group-by, the root names
// and their markers), their boundaries from the very tables that class the
// analyses (engine/schemes).  The named analyses are added one by one, and
// the diagram is then written as one self-contained SVG 1.1 file.
#ifndef PELORAN_ENGINE_DIAGRAM_BINARY_DIAGRAM_H_
#define PELORAN_ENGINE_DIAGRAM_BINARY_DIAGRAM_H_

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/point_tally.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/peloran.h"
#include "engine/schemes/plot_lines.h"

namespace diagram {

// A boundary as the panel draws it.
struct PanelLine {
  std::vector<SPlotPoint> points;
  bool dashed = false;
};

// The name of a field where the panel writes it, and its symbol (as the
// publication numbers its fields; "" for a name short enough to stand).
struct PanelLabel {
  SPlotPoint at;
  std::string text;
  std::string symbol = "";
};

// One panel: its axes, its boundaries and labels, and the point of an
// analysis on it.
struct BinaryPanel {
  std::string xTitle;  // SVG text (subscripts as tspans)
  std::string yTitle;
  double xMin, xMax, yMin, yMax;
  std::vector<PanelLine> lines;
  std::vector<PanelLabel> labels;
  // The point of an analysis; nothing for one the panel cannot place.
  std::optional<SPlotPoint> (*point)(const SOxidepc& oxide,
                                     const SNormpc& norm);
};

// A classification as its diagram of one or two panels shows it.
struct BinaryScheme {
  const char* title;         // of the document when the options give none
  const char* classHeading;  // the legend's heading of the classes
  const char* source;        // the publications, under the legend
  std::vector<BinaryPanel> panels;
  // The class of an analysis, a fixed text of its scheme; "" for none.
  const char* (*classOf)(const SOxidepc& oxide, const SNormpc& norm);
  const char* notDrawn;  // what a point lacks, for the legend's count
};

// The Q'-ANOR diagram (Streckeisen and Le Maitre 1979).
const BinaryScheme& QAPFScheme();
// A/NK against A/CNK (Shand 1943; Maniar and Piccoli 1989).
const BinaryScheme& ShandScheme();
// Fe-index and MALI against SiO2 (Frost et al. 2001).
const BinaryScheme& FrostScheme();
// K2O against SiO2 (Peccerillo and Taylor 1976).
const BinaryScheme& K2OScheme();

// The scheme of a diagram of two axes; nullptr for TAS and the ternary
// diagrams.
const BinaryScheme* BinarySchemeOf(DiagramKind kind);

// One named analysis as a binary diagram receives it.
struct BinaryAnalysis {
  const SOxidepc& oxide;
  const SNormpc& norm;
  std::string_view rootName;
  bool inTASField;            // false for the high-magnesium names
  std::string_view specimen;  // the amended specimen name; any bytes
  int file;                   // as returned by AddFile
  int group = -1;             // as returned by AddGroup; -1 for none
};

// Where a panel goes in the drawing, px, y down.
struct PanelFrame {
  double left, top, width, height;
  double xMin, xMax, yMin, yMax;

  double X(double x) const;
  double Y(double y) const;
  bool Holds(SPlotPoint p) const;
};

// A diagram being filled.
class BinaryDiagram : public BatchDiagram {
 public:
  // options must pass CheckOptions; scheme must outlive the diagram.
  BinaryDiagram(const BinaryScheme& scheme, DiagramOptions options = {});

  // Adds one analysis; one without a point on its first panel, or outside
  // it, is counted but not drawn.
  void Add(const BinaryAnalysis& analysis);

  // Adds the analysis that pel has just named, read from the file of
  // index file.
  void AddNamed(const PELORAN& pel, int file);

  const BinaryScheme& Scheme() const { return scheme_; }

  // Where each panel goes, one above the other.
  std::vector<PanelFrame> Frames() const;

  // Writes the diagram as an SVG 1.1 document.
  void WriteSVG(std::ostream& out) const;

 private:
  void WriteAxes(std::string& svg, const std::vector<PanelFrame>& frames) const;
  void WritePoints(std::string& svg,
                   const std::vector<PanelFrame>& frames) const;
  void WriteDensity(std::string& svg, const std::vector<PanelFrame>& frames,
                    std::size_t& maxCount) const;
  void WriteFields(std::string& svg,
                   const std::vector<PanelFrame>& frames) const;
  // The legend's entries: those of every diagram, the counts of the
  // classes, the key to the fields' symbols and the source; laid out
  // beside, below or inside the panels.
  std::vector<LegendItem> LegendItems(std::size_t shownGroups,
                                      std::size_t shownFiles) const;
  LegendLayout LaidOutLegend() const;
  void WriteLegend(std::string& svg, const std::vector<PanelFrame>& frames,
                   std::size_t maxCount) const;

  const BinaryScheme& scheme_;
  // The points drawn, panel after panel of each analysis, in the order
  // added (points_[i * panels + p]); their root names, files and groups
  // are in tally_.drawn() at index i.
  std::vector<std::optional<SPlotPoint>> points_;
  // Analyses per class, and those in none.
  std::map<std::string, std::size_t> classCounts_;
  std::size_t unclassed_ = 0;
};

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_BINARY_DIAGRAM_H_
