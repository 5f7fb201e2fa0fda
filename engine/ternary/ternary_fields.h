// Fields of a ternary diagram as data: a point is given by the shares of
// the three corners (left, top, right, in % of their sum), a field by the
// corners of its outline, and a classification by a table of fields read in
// order.  Jensen's cation plot (jensen.h) and the AFM diagram (afm.h) are
// such tables; their diagrams are drawn from the same tables.
#ifndef PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_
#define PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// A point of a ternary diagram: the shares of its three corners, in %,
// adding up to 100.
struct STernaryPoint {
  double left;
  double top;
  double right;
};

// The box that bounds an outline in the plane of the diagram (the right
// and top shares, in %).
struct STernaryBounds {
  double minRight;
  double maxRight;
  double minTop;
  double maxTop;
};

// The bounds of outline (at least one corner).
constexpr STernaryBounds BoundsOf(std::span<const STernaryPoint> outline) {
  STernaryBounds bounds{outline[0].right, outline[0].right, outline[0].top,
                        outline[0].top};
  for (const STernaryPoint& corner : outline) {
    bounds.minRight = std::min(bounds.minRight, corner.right);
    bounds.maxRight = std::max(bounds.maxRight, corner.right);
    bounds.minTop = std::min(bounds.minTop, corner.top);
    bounds.maxTop = std::max(bounds.maxTop, corner.top);
  }
  return bounds;
}

// One field: its name as the results give it, the short label the diagram
// writes in it, and its outline, a closed ring of corners (the first not
// repeated at the end); its bounds, worked out with the table, let most
// fields be passed over by four comparisons.
struct STernaryField {
  const char* name;
  const char* label;
  std::span<const STernaryPoint> outline;
  STernaryBounds bounds = BoundsOf(outline);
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

// True when p lies outside bounds by more than the tolerance.
bool OutsideBounds(const STernaryBounds& bounds, STernaryPoint p);

// The first field of fields that holds p, so that a point on a boundary
// goes to the field listed first; nullptr when no field holds it.
const STernaryField* FieldHolding(std::span<const STernaryField> fields,
                                  STernaryPoint p);

// FieldHolding for a table of fields, by a grid over the plane of the
// diagram: a cell that no edge of any field comes near lies in one field
// (or in none) as a whole, so that the field of every point in it is the
// field of its centre, worked out once, on the first point that falls in
// it; a point near an edge, or off the triangle, is tested field by field.
// The results are those of FieldHolding, point for point.  One grid may be
// shared by threads: a cell is worked out by whichever thread comes first,
// to the same answer.
class FieldGrid {
 public:
  explicit FieldGrid(std::span<const STernaryField> fields);

  // FieldHolding(fields, p).
  const STernaryField* FieldHolding(STernaryPoint p) const;

  // The name of the field that holds point; "" when no field does or there
  // is no point.
  const char* NameAt(std::optional<STernaryPoint> point) const;

 private:
  // What a cell is known to be.
  enum CellState : std::uint8_t {
    kUnknown,    // not worked out yet
    kNearEdge,   // an edge comes near: each point is tested
    kNoField,    // in no field
    kFirstField  // in field kFirstField + i, the i-th of the table
  };

  // The state of cell (column, row): kNearEdge, kNoField or a field.
  std::uint8_t WorkOut(int column, int row) const;

  std::span<const STernaryField> fields_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> cells_;
};

#endif  // PELORAN_ENGINE_TERNARY_TERNARY_FIELDS_H_
