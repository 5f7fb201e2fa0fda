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

// True when q lies on the segment from a to b, within the tolerance.  The
// squared distances are compared, with no root and no division, since this
// test runs on every edge of every field for every analysis.
bool OnSegment(Plane a, Plane b, Plane q) {
  constexpr double kTolerance2 = kOnBoundaryTolerance * kOnBoundaryTolerance;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double qx = q.x - a.x;
  const double qy = q.y - a.y;
  const double along = qx * dx + qy * dy;  // length of ab times q's projection
  const double length2 = dx * dx + dy * dy;
  if (along <= 0) return qx * qx + qy * qy <= kTolerance2;  // beyond a
  if (along >= length2) {                                   // beyond b
    const double bx = q.x - b.x;
    const double by = q.y - b.y;
    return bx * bx + by * by <= kTolerance2;
  }
  const double cross = qx * dy - qy * dx;  // distance from the line times |ab|
  return cross * cross <= kTolerance2 * length2;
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

bool OutsideBounds(const STernaryBounds& bounds, STernaryPoint p) {
  return p.right < bounds.minRight - kOnBoundaryTolerance ||
         p.right > bounds.maxRight + kOnBoundaryTolerance ||
         p.top < bounds.minTop - kOnBoundaryTolerance ||
         p.top > bounds.maxTop + kOnBoundaryTolerance;
}

const STernaryField* FieldHolding(std::span<const STernaryField> fields,
                                  STernaryPoint p) {
  for (const STernaryField& field : fields) {
    if (OutsideBounds(field.bounds, p)) continue;
    if (OutlineHolds(field.outline, p)) return &field;
  }
  return nullptr;
}
