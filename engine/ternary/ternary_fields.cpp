// Points in the fields of a ternary diagram.

#include "engine/ternary/ternary_fields.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A point of the plane of the diagram.  Two shares fix a point, and the
// map from (right, top) to the drawn triangle is affine, so a point lies
// inside an outline in these coordinates exactly when it does in the
// drawing.
struct Plane {
  double x;
  double y;
};

Plane ToPlane(STernaryPoint p) { return {p.right, p.top}; }

// True when q lies on the segment from a to b, within the tolerance.
bool OnSegment(Plane a, Plane b, Plane q) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) {
    t = std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / length2, 0.0, 1.0);
  }
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy) <=
         kOnBoundaryTolerance;
}

}  // namespace

std::optional<STernaryPoint> TernaryShares(double left, double top,
                                           double right) {
  const double sum = left + top + right;
  if (!std::isfinite(sum) || !(sum > 0)) return std::nullopt;
  return STernaryPoint{100 * left / sum, 100 * top / sum, 100 * right / sum};
}

// The crossing rule: a ray from the point crosses the edges of an outline
// an odd number of times when the point is inside.  A point on an edge is
// tested first, since the rule gives it to one side or the other.
bool OutlineHolds(std::span<const STernaryPoint> outline, STernaryPoint p) {
  const Plane q = ToPlane(p);
  bool inside = false;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const Plane a = ToPlane(outline[j]);
    const Plane b = ToPlane(outline[i]);
    if (OnSegment(a, b, q)) return true;
    if ((a.y > q.y) != (b.y > q.y) &&
        q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

const STernaryField* FieldHolding(std::span<const STernaryField> fields,
                                  STernaryPoint p) {
  for (const STernaryField& field : fields) {
    if (OutlineHolds(field.outline, p)) return &field;
  }
  return nullptr;
}
