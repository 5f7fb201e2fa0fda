// The fields of the TAS diagram as geometry: the boundary segments, the
// outline and the label position of every field, derived within a box of
// the diagram from the lines and limits of engine/tas_lines.h and from the
// naming rules themselves, so that the field a point is drawn in is the
// field whose name it carries.
#ifndef PELORAN_ENGINE_DIAGRAM_TAS_FIELDS_H_
#define PELORAN_ENGINE_DIAGRAM_TAS_FIELDS_H_

#include <string>
#include <vector>

#include "engine/tas_lines.h"

namespace diagram {

// A rectangle of the diagram: ranges of SiO2 and of Na2O + K2O, weight %.
struct TASBox {
  double minSiO2;
  double maxSiO2;
  double minTAlk;
  double maxTAlk;
};

// The axes that every diagram shows at least, weight %.
inline constexpr TASBox kStandardBox = {35, 80, 0, 16};

// A straight piece of the boundary between two fields.
struct TASSegment {
  STASPoint from;
  STASPoint to;
};

// One field of the diagram as drawn within a box.
struct TASField {
  std::string symbol;  // as the naming gives it: "B", "O1", ... "F"
  std::string name;    // the root names the rules give in the field
  // Closed rings, the first point not repeated at the end; a point is in
  // the field when it is inside an odd number of them.
  std::vector<std::vector<STASPoint>> outline;
  STASPoint label;  // where its symbol or name goes, inside the field
};

// The fields and their boundaries within a box.
struct TASGeometry {
  TASBox box;
  std::vector<TASField> fields;        // the fields present in the box
  std::vector<TASSegment> boundaries;  // each stretch of boundary once
};

// Returns the geometry of the diagram within box, which must hold
// kStandardBox.  Label positions stay inside kStandardBox, so they are the
// same for every box.
TASGeometry DeriveTASGeometry(const TASBox& box = kStandardBox);

// Returns the field symbol that the naming rules give an analysis whose
// SiO2 and Na2O + K2O are exactly the given weight % (not rounded to
// hundredths, as a batch rounds an analysis whose norm balances), when no
// high-magnesium rule applies.
std::string NamedFieldSymbol(double SiO2, double TAlk);

// Returns the field of geometry whose outline holds the point, or nullptr
// when none does (outside the box, or on a boundary).
const TASField* FieldContaining(const TASGeometry& geometry, double SiO2,
                                double TAlk);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_TAS_FIELDS_H_
