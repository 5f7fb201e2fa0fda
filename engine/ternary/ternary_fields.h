// Fields of a ternary diagram as data: a point is given by the shares of
// the three corners (left, top, right, in % of their sum), a field by the
// corners of its outline, and a classification by a table of fields read in
// order.  Jensen's cation plot (jensen.h) and the AFM diagram (afm.h) are
// such tables; their diagrams are drawn from the same tables.
#ifndef PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_
#define PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_

#include <optional>
#include <span>

// A point of a ternary diagram: the shares of its three corners, in %,
// adding up to 100.
struct STernaryPoint {
  double left;
  double top;
  double right;
};

// One field: its name as the results give it, the short label the diagram
// writes in it, and its outline, a closed ring of corners (the first not
// repeated at the end).
struct STernaryField {
  const char* name;
  const char* label;
  std::span<const STernaryPoint> outline;
};

// A point this close to an edge of an outline (in % of a corner) lies on
// it: the corners of the tables are given to the hundredth, and a point
// computed from an analysis that lies on a boundary misses it by rounding
// only.
inline constexpr double kOnBoundaryTolerance = 1e-9;

// The shares of three amounts (any unit, none negative), in % of their
// sum; nothing when the sum is not a positive number.
std::optional<STernaryPoint> TernaryShares(double left, double top,
                                           double right);

// True when p lies inside outline or on its edge.
bool OutlineHolds(std::span<const STernaryPoint> outline, STernaryPoint p);

// The first field of fields that holds p, so that a point on a boundary
// goes to the field listed first; nullptr when no field holds it.
const STernaryField* FieldHolding(std::span<const STernaryField> fields,
                                  STernaryPoint p);

#endif  // PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_
