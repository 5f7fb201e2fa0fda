// The ternary diagrams beside TAS: Jensen's cation plot and the AFM
// diagram of a batch, drawn with the TAS diagram's parts (drawing_parts.h:
// the marker of each root name, the outlines of the files, the density
// scale, legend text; point_tally.h: the files, the groups of --group-by,
// the root names and their markers) on axes of their own, the fields drawn
// from the same tables that class the analyses (engine/ternary).  The named
// analyses are added one by one, and the diagram is then written as one
// self-contained SVG 1.1 file.
#ifndef PELORAN_ENGINE_DIAGRAM_TERNARY_DIAGRAM_H_
#define PELORAN_ENGINE_DIAGRAM_TERNARY_DIAGRAM_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/point_tally.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/peloran.h"
#include "engine/ternary/ternary_fields.h"

namespace diagram {

// Which diagram `peloran plot` draws, by the words of every face.
enum class DiagramKind {
  kTAS,
  kJensen,
  kAFM,
  kQAPF,
  kShand,
  kFrost,
  kK2O,
  kPearce1996,
  kWinchesterFloyd,
  kREE,
  kSpider,
};
inline constexpr OptionWord<DiagramKind> kDiagramWords[] = {
    {"tas", DiagramKind::kTAS},
    {"jensen", DiagramKind::kJensen},
    {"afm", DiagramKind::kAFM},
    {"qapf", DiagramKind::kQAPF},
    {"shand", DiagramKind::kShand},
    {"frost", DiagramKind::kFrost},
    {"k2o", DiagramKind::kK2O},
    {"pearce1996", DiagramKind::kPearce1996},
    {"winchester-floyd", DiagramKind::kWinchesterFloyd},
    {"ree", DiagramKind::kREE},
    {"spider", DiagramKind::kSpider}};
inline constexpr std::string_view kDefaultDiagram = "tas";

// A ternary classification as its diagram shows it.
struct TernaryScheme {
  const char* title;  // of the document when the options give none
  // The corners, left, top and right, as SVG text (subscripts as tspans).
  const char* corners[3];
  std::span<const STernaryField> fields;
  const char* classHeading;  // the legend's heading of the fields
  const char* source;        // the publications, under the legend
  // The point of an analysis; nothing for one without any of the three.
  std::optional<STernaryPoint> (*point)(const SOxidepc& oxide);
  // The class of an analysis with its TAS qualifier, "" for none.
  const char* (*classOf)(const SOxidepc& oxide, const char* qualifier);
  // What a point means, for the legend's count of analyses not drawn.
  const char* notDrawn;
};

// Jensen's cation plot: Al, Fe + Ti, Mg.
extern const TernaryScheme kJensenScheme;
// The AFM diagram: Na2O + K2O, FeO + 0.8998 Fe2O3, MgO.
extern const TernaryScheme kAFMScheme;

// One named analysis as a ternary diagram receives it.
struct TernaryAnalysis {
  std::optional<STernaryPoint> point;
  std::string_view className;  // "" when it has none
  std::string_view rootName;
  bool inTASField;            // false for the high-magnesium names
  std::string_view specimen;  // the amended specimen name; any bytes
  int file;                   // as returned by AddFile
  int group = -1;             // as returned by AddGroup; -1 for none
};

// Where the triangle goes in the drawing, px, y down.
struct TernaryFrame {
  double left;    // x of the left corner
  double bottom;  // y of the left and right corners
  double side;    // length of a side

  // The px coordinates of a point of the diagram.
  double X(STernaryPoint p) const;
  double Y(STernaryPoint p) const;
};

// A diagram being filled.
class TernaryDiagram : public BatchDiagram {
 public:
  // options must pass CheckOptions; scheme must outlive the diagram.
  TernaryDiagram(const TernaryScheme& scheme, DiagramOptions options = {});

  // Adds one analysis; one without a point is counted but not drawn.
  void Add(const TernaryAnalysis& analysis);

  // Adds the analysis that pel has just named, read from the file of
  // index file.
  void AddNamed(const PELORAN& pel, int file);

  // The scheme the diagram draws.
  const TernaryScheme& Scheme() const { return scheme_; }

  // Where the triangle goes.
  TernaryFrame Frame() const;

  // Writes the diagram as an SVG 1.1 document.
  void WriteSVG(std::ostream& out) const;

 private:
  // Each appends its layer of the document to svg; WritePoints passes svg
  // on to out whenever it has grown large, and WriteDensity sets maxCount
  // to the count of the fullest cell, for the colour bar.
  void WriteAxes(std::string& svg, const TernaryFrame& frame) const;
  void WritePoints(std::ostream& out, std::string& svg,
                   const TernaryFrame& frame) const;
  void WriteDensity(std::string& svg, const TernaryFrame& frame,
                    std::size_t& maxCount) const;
  void WriteFields(std::string& svg, const TernaryFrame& frame) const;
  void WriteLegend(std::string& svg, const TernaryFrame& frame,
                   std::size_t maxCount) const;
  // The legend's entries and their place (legend_layout.h), the same
  // whether the analyses are drawn one by one or as a density plot.
  std::vector<LegendItem> LegendItems(std::size_t shownGroups,
                                      std::size_t shownFiles) const;
  LegendLayout LaidOutLegend() const;

  const TernaryScheme& scheme_;
  // The points drawn, in the order added; their root names, files and
  // groups are in tally_.drawn() at the same index.
  std::vector<STernaryPoint> points_;
  // Analyses per field of the scheme, and those in none.
  std::vector<std::size_t> classCounts_;
  std::size_t unclassed_ = 0;
};

// The label point of a field: the centre of gravity of its outline.
STernaryPoint LabelPoint(std::span<const STernaryPoint> outline);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_TERNARY_DIAGRAM_H_
