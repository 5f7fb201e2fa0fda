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

namespace {

// The grid's cells along each axis of the plane, over 0 to 100 % of the
// right and the top corner: cells of 0.39 %, about the spread of a
// cation % from the analytical error of an analysis.
constexpr int kGridCells = 256;
constexpr double kCellSize = 100.0 / kGridCells;  // % of a corner
constexpr double kCellsPerPercent = kGridCells / 100.0;

// A cell counts as near an edge when the edge passes within this much of
// it (in % of a corner): far more than the boundary tolerance and the
// rounding of the coordinates, so that every point a look-up puts in the
// cell is as far from every edge as the tolerance asks.
constexpr double kCellMargin = 1e-6;

// True when the segment from a to b meets the box [x0, x1] x [y0, y1]: the
// part of the segment inside the box, cut off along each axis in turn, is
// not empty.
bool SegmentMeetsBox(Plane a, Plane b, double x0, double x1, double y0,
                     double y1) {
  double enter = 0, leave = 1;  // the part of the segment inside, from a
  const auto cut = [&enter, &leave](double start, double step, double low,
                                    double high) {
    if (step == 0) return start >= low && start <= high;
    double t0 = (low - start) / step, t1 = (high - start) / step;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    return enter <= leave;
  };
  return cut(a.x, b.x - a.x, x0, x1) && cut(a.y, b.y - a.y, y0, y1);
}

}  // namespace

FieldGrid::FieldGrid(std::span<const STernaryField> fields)
    : fields_(fields),
      cells_(std::make_unique<std::atomic<std::uint8_t>[]>(kGridCells *
                                                           kGridCells)) {}

std::uint8_t FieldGrid::WorkOut(int column, int row) const {
  const double x0 = column * kCellSize - kCellMargin;
  const double x1 = (column + 1) * kCellSize + kCellMargin;
  const double y0 = row * kCellSize - kCellMargin;
  const double y1 = (row + 1) * kCellSize + kCellMargin;
  for (const STernaryField& field : fields_) {
    const auto& outline = field.outline;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size();
         j = i++) {
      if (SegmentMeetsBox(ToPlane(outline[j]), ToPlane(outline[i]), x0, x1, y0,
                          y1)) {
        return kNearEdge;
      }
    }
  }
  const STernaryPoint centre{0, (row + 0.5) * kCellSize,
                             (column + 0.5) * kCellSize};
  const STernaryField* field = ::FieldHolding(fields_, centre);
  if (field == nullptr) return kNoField;
  return static_cast<std::uint8_t>(kFirstField + (field - fields_.data()));
}

const STernaryField* FieldGrid::FieldHolding(STernaryPoint p) const {
  // Truncation puts a point in a cell or, by a rounding, at most a few
  // units of the last place beside it: well within the cell's margin.
  const double x = p.right * kCellsPerPercent, y = p.top * kCellsPerPercent;
  if (!(x >= 0 && x < kGridCells && y >= 0 && y < kGridCells)) {
    return ::FieldHolding(fields_, p);
  }
  const int column = static_cast<int>(x), row = static_cast<int>(y);
  std::atomic<std::uint8_t>& cell = cells_[row * kGridCells + column];
  std::uint8_t state = cell.load(std::memory_order_relaxed);
  if (state == kUnknown) {
    state = WorkOut(column, row);
    cell.store(state, std::memory_order_relaxed);
  }
  if (state == kNearEdge) return ::FieldHolding(fields_, p);
  if (state == kNoField) return nullptr;
  return &fields_[state - kFirstField];
}

const char* FieldGrid::NameAt(std::optional<STernaryPoint> point) const {
  const STernaryField* field = point ? FieldHolding(*point) : nullptr;
  return field == nullptr ? "" : field->name;
}
