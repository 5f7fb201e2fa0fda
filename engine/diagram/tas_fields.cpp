// The fields of the TAS diagram, derived from the lines the naming tests.
//
// The derivation, in steps:
//   (1) the cut lines: the sides of the box, the sloping boundaries, the
//       SiO2 limits (vertical) and the total-alkali limits (horizontal);
//   (2) the box cut by every line into convex cells, so that no line of
//       the rules crosses a cell and each cell lies in one field;
//   (3) each cell named by the naming rules at a point inside it;
//   (4) the boundaries: the edges between cells of different fields,
//       joined along their lines;
//   (5) the outlines: the edges of a field's cells that no cell of the same
//       field shares, chained into rings;
//   (6) the label of each field at the point of the field, within the
//       standard box, farthest from its edges.
// Every vertex is the intersection of two cut lines, computed from the
// pair alone, so the cells on both sides of an edge hold the same bits.

#include "engine/diagram/tas_fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>

#include "engine/peloran.h"

namespace diagram {
namespace {

// The fields in the order they are listed, with the root names the naming
// rules give in each.
struct FieldName {
  const char* symbol;
  const char* name;
};
constexpr FieldName kFieldNames[] = {
    {"F", "Foidite"},
    {"Pc", "PicroBasalt"},
    {"B", "Basalt"},
    {"O1", "Basaltic Andesite"},
    {"O2", "Andesite"},
    {"O3", "Dacite"},
    {"R", "Rhyolite"},
    {"S1", "Trachybasalt"},
    {"S2", "Basaltic trachyandesite"},
    {"S3", "Trachyandesite"},
    {"T", "Trachyte, Trachydacite"},
    {"U1", "Tephrite, Basanite"},
    {"U2", "Phonotephrite"},
    {"U3", "Tephriphonolite"},
    {"Ph", "Phonolite"},
};

// Scale of the default drawing for the label search: pixels per weight %
// of SiO2 and of total alkalis, the SiO2 scale divided by how much wider
// than tall a label is, so that the search finds room for a wide label.
constexpr double kLabelScaleSiO2 = 13.0 / 1.6;
constexpr double kLabelScaleTAlk = 30.0;

// Steps of the label search, weight %.
constexpr double kLabelStepSiO2 = 0.1;
constexpr double kLabelStepTAlk = 0.05;

// Points of a field whose room for the label falls short of the most by no
// more than this (px of the label search) have room enough.
constexpr double kLabelRoomTolerance = 1.0;

// The corners of the fields as published (Le Bas et al., 1986), weight %.
// The lines of the rules, given to six decimals, miss some of them by up
// to 0.06 weight % (T above S3 crosses at 63.06, 6.95); where a boundary
// ends this near a published corner it is drawn to the corner itself.
constexpr STASPoint kPublishedCorners[] = {
    {41, 0},      {41, 3},    {41, 7},      {45, 0},     {45, 3},
    {45, 5},      {45, 9.4},  {48.4, 11.5}, {49.4, 7.3}, {52, 0},
    {52, 5},      {52.5, 14}, {53, 9.3},    {57, 0},     {57, 5.9},
    {57.6, 11.7}, {63, 0},    {63, 7},      {69, 8},     {77, 0}};
constexpr double kCornerReach = 0.1;  // weight %

// A straight line: x = c when vertical, otherwise y = m x + c.
struct Cut {
  bool vertical;
  double m;
  double c;
};

// How far p lies above (or right of) the line; positive exactly when the
// rules' test `y > m x + c` (or `x > c`) holds.
double Side(const Cut& cut, const STASPoint& p) {
  return cut.vertical ? p.x - cut.c : p.y - (cut.m * p.x + cut.c);
}

// The cut lines of step (1); the box's sides come first.
enum BoxSide { kLeft, kRight, kBottom, kTop };
std::vector<Cut> CutLines(const TASBox& box) {
  std::vector<Cut> cuts = {{true, 0, box.minSiO2},
                           {true, 0, box.maxSiO2},
                           {false, 0, box.minTAlk},
                           {false, 0, box.maxTAlk}};
  for (const SLine& line : TASLine.line)
    cuts.push_back({false, line.m, line.c});
  for (double SiO2 :
       {kFoiditeMaxSiO2, kBasaltMinSiO2, kBasaltMaxSiO2,
        kBasalticAndesiteMaxSiO2, kAndesiteMaxSiO2, kRhyoliteMinSiO2}) {
    cuts.push_back({true, 0, SiO2});
  }
  for (double TAlk : {kBasaltMaxTAlk, kPicrobasaltMaxTAlk}) {
    cuts.push_back({false, 0, TAlk});
  }
  return cuts;
}

// The intersection of two cut lines that are not parallel, the same bits
// whichever order they are given in.  A point on a vertical or horizontal
// line takes that line's value exactly.
STASPoint Intersection(const std::vector<Cut>& cuts, int i, int j) {
  const Cut& a = cuts[std::min(i, j)];
  const Cut& b = cuts[std::max(i, j)];
  if (a.vertical) return {a.c, b.m * a.c + b.c};
  if (b.vertical) return {b.c, a.m * b.c + a.c};
  const double x = (b.c - a.c) / (a.m - b.m);
  const double y = a.m == 0 ? a.c : b.m == 0 ? b.c : a.m * x + a.c;
  return {x, y};
}

// A convex cell, counter-clockwise: edge k runs from vertex k to vertex
// k + 1 along cut line edge[k].
struct Cell {
  std::vector<STASPoint> vertex;
  std::vector<int> edge;
  int field = -1;  // index into kFieldNames
};

void AddCorner(Cell& cell, const STASPoint& p, int edgeLine) {
  cell.vertex.push_back(p);
  cell.edge.push_back(edgeLine);
}

// Splits cell by cut line `line` into the parts on either side, or leaves
// it whole (and returns false) when the line does not cross it.
bool Split(const std::vector<Cut>& cuts, const Cell& cell, int line,
           Cell& above, Cell& below) {
  const std::size_t n = cell.vertex.size();
  std::vector<double> side(n);
  bool anyAbove = false;
  bool anyBelow = false;
  for (std::size_t k = 0; k < n; ++k) {
    const int before = cell.edge[(k + n - 1) % n];
    side[k] = before == line || cell.edge[k] == line
                  ? 0
                  : Side(cuts[line], cell.vertex[k]);
    anyAbove |= side[k] > 0;
    anyBelow |= side[k] < 0;
  }
  if (!anyAbove || !anyBelow) return false;
  for (int sign : {1, -1}) {
    Cell& part = sign > 0 ? above : below;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t next = (k + 1) % n;
      const double here = sign * side[k];
      const double there = sign * side[next];
      const int edge = cell.edge[k];
      if (here > 0) AddCorner(part, cell.vertex[k], edge);
      if (here == 0) AddCorner(part, cell.vertex[k], there > 0 ? edge : line);
      if (here * there < 0) {
        AddCorner(part, Intersection(cuts, edge, line), here > 0 ? line : edge);
      }
    }
  }
  return true;
}

// Step (2): the box cut by every line.
std::vector<Cell> Arrangement(const std::vector<Cut>& cuts) {
  Cell box;
  AddCorner(box, Intersection(cuts, kLeft, kBottom), kBottom);
  AddCorner(box, Intersection(cuts, kBottom, kRight), kRight);
  AddCorner(box, Intersection(cuts, kRight, kTop), kTop);
  AddCorner(box, Intersection(cuts, kTop, kLeft), kLeft);
  std::vector<Cell> cells = {box};
  for (int line = kTop + 1; line < static_cast<int>(cuts.size()); ++line) {
    std::vector<Cell> next;
    for (const Cell& cell : cells) {
      Cell above, below;
      if (Split(cuts, cell, line, above, below)) {
        next.push_back(std::move(above));
        next.push_back(std::move(below));
      } else {
        next.push_back(cell);
      }
    }
    cells = std::move(next);
  }
  return cells;
}

// An analysis that the rules name at an exact point of the diagram.  A
// batch rounds the analysis to hundredths once its norm balances, and
// names the rounded point; the cells need the rules at their own inner
// points, so the probe leaves the norm out.  The field depends on SiO2 and
// Na2O + K2O alone once no high-magnesium rule applies, and only the root
// names within some fields depend on the norm.
class Probe : public PELORAN {
 public:
  // Returns the field symbol the rules give the point: SiO2 and Na2O are
  // the coordinates and nothing else is analysed, so no high-magnesium rule
  // applies.
  std::string FieldAt(double SiO2, double TAlk) {
    Init();
    oxide.named.SiO2 = SiO2;
    oxide.named.Na2O = TAlk;
    GetTASName(TASOptName, TASRootName, TASFieldSymbol, oxide, norm,
               kDontRecalculate, kCO2AsOthers);
    return TASFieldSymbol;
  }

  // Only the total alkalis that the rules read; the norm stays zero.
  bool CalcCIPW(ECO2Usage, SOxidepc& ox, SNormpc&) override {
    ox.named.TAlk = ox.named.Na2O + ox.named.K2O;
    return true;
  }
};

int FieldIndex(const std::string& symbol) {
  for (std::size_t i = 0; i < std::size(kFieldNames); ++i) {
    if (symbol == kFieldNames[i].symbol) return static_cast<int>(i);
  }
  return -1;
}

// Step (3).
void NameCells(std::vector<Cell>& cells) {
  Probe probe;
  for (Cell& cell : cells) {
    STASPoint inside = {0, 0};
    for (const STASPoint& p : cell.vertex) {
      inside.x += p.x;
      inside.y += p.y;
    }
    inside.x /= static_cast<double>(cell.vertex.size());
    inside.y /= static_cast<double>(cell.vertex.size());
    cell.field = FieldIndex(probe.FieldAt(inside.x, inside.y));
  }
}

// A directed edge of a cell, keyed by the bits of its ends.
using EdgeKey = std::array<double, 4>;
EdgeKey Key(const STASPoint& from, const STASPoint& to) {
  return {from.x, from.y, to.x, to.y};
}

// For each cell and edge, the cell across it, or -1 at the box's sides.
std::vector<std::vector<int>> Neighbours(const std::vector<Cell>& cells) {
  std::map<EdgeKey, int> owner;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const std::size_t n = cell.vertex.size();
    for (std::size_t k = 0; k < n; ++k) {
      owner[Key(cell.vertex[k], cell.vertex[(k + 1) % n])] =
          static_cast<int>(i);
    }
  }
  std::vector<std::vector<int>> across(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const std::size_t n = cell.vertex.size();
    for (std::size_t k = 0; k < n; ++k) {
      auto found = owner.find(Key(cell.vertex[(k + 1) % n], cell.vertex[k]));
      across[i].push_back(found == owner.end() ? -1 : found->second);
    }
  }
  return across;
}

// A boundary edge on its cut line.
struct LineEdge {
  STASPoint from;
  STASPoint to;
  int line;
};

// Step (4).
std::vector<TASSegment> Boundaries(
    const std::vector<Cut>& cuts, const std::vector<Cell>& cells,
    const std::vector<std::vector<int>>& across) {
  // Each edge once, ordered along its line (by y on a vertical line).
  std::map<int, std::vector<LineEdge>> byLine;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const std::size_t n = cell.vertex.size();
    for (std::size_t k = 0; k < n; ++k) {
      const int other = across[i][k];
      if (other < static_cast<int>(i) || cells[other].field == cell.field) {
        continue;
      }
      STASPoint from = cell.vertex[k];
      STASPoint to = cell.vertex[(k + 1) % n];
      const bool vertical = cuts[cell.edge[k]].vertical;
      if (vertical ? from.y > to.y : from.x > to.x) std::swap(from, to);
      byLine[cell.edge[k]].push_back({from, to, cell.edge[k]});
    }
  }
  std::vector<TASSegment> segments;
  for (auto& [line, edges] : byLine) {
    const bool vertical = cuts[line].vertical;
    std::sort(edges.begin(), edges.end(),
              [vertical](const LineEdge& a, const LineEdge& b) {
                return vertical ? a.from.y < b.from.y : a.from.x < b.from.x;
              });
    for (const LineEdge& edge : edges) {
      if (!segments.empty() && segments.back().to.x == edge.from.x &&
          segments.back().to.y == edge.from.y) {
        segments.back().to = edge.to;
      } else {
        segments.push_back({edge.from, edge.to});
      }
    }
  }
  return segments;
}

// Step (5): the rings of one field.
std::vector<std::vector<STASPoint>> Outline(
    const std::vector<Cell>& cells, const std::vector<std::vector<int>>& across,
    int field) {
  std::vector<LineEdge> edges;
  std::multimap<std::array<double, 2>, std::size_t> startingAt;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    if (cell.field != field) continue;
    const std::size_t n = cell.vertex.size();
    for (std::size_t k = 0; k < n; ++k) {
      const int other = across[i][k];
      if (other >= 0 && cells[other].field == field) continue;
      const STASPoint& from = cell.vertex[k];
      startingAt.insert({{from.x, from.y}, edges.size()});
      edges.push_back({from, cell.vertex[(k + 1) % n], cell.edge[k]});
    }
  }
  std::vector<bool> used(edges.size(), false);
  std::vector<std::vector<STASPoint>> rings;
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    std::vector<LineEdge> ring;
    for (std::size_t e = first; !used[e];) {
      used[e] = true;
      ring.push_back(edges[e]);
      auto [begin, end] =
          startingAt.equal_range({edges[e].to.x, edges[e].to.y});
      for (auto it = begin; it != end; ++it) {
        if (!used[it->second]) {
          e = it->second;
          break;
        }
      }
    }
    // A corner stays only where the outline turns onto another line.
    std::vector<STASPoint> corners;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const LineEdge& before = ring[(k + ring.size() - 1) % ring.size()];
      if (before.line != ring[k].line) corners.push_back(ring[k].from);
    }
    rings.push_back(std::move(corners));
  }
  return rings;
}

bool InsideRings(const std::vector<std::vector<STASPoint>>& rings, double x,
                 double y) {
  bool inside = false;
  for (const auto& ring : rings) {
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const STASPoint& a = ring[i];
      const STASPoint& b = ring[j];
      if ((a.y > y) != (b.y > y) &&
          x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

// Distance from p to the segment ab in the scaled plane of the label
// search.
double ScaledDistance(const STASPoint& p, const STASPoint& a,
                      const STASPoint& b) {
  const double px = p.x * kLabelScaleSiO2, py = p.y * kLabelScaleTAlk;
  const double ax = a.x * kLabelScaleSiO2, ay = a.y * kLabelScaleTAlk;
  const double bx = b.x * kLabelScaleSiO2, by = b.y * kLabelScaleTAlk;
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The scaled distance from p to the nearest edge of rings or of frame.
double Room(const STASPoint& p,
            const std::vector<std::vector<STASPoint>>& rings,
            const std::vector<STASPoint>& frame) {
  double room = HUGE_VAL;
  for (std::size_t k = 0; k < frame.size(); ++k) {
    room = std::min(room, ScaledDistance(p, frame[k], frame[(k + 1) % 4]));
  }
  for (const auto& ring : rings) {
    for (std::size_t k = 0; k < ring.size(); ++k) {
      room = std::min(room,
                      ScaledDistance(p, ring[k], ring[(k + 1) % ring.size()]));
    }
  }
  return room;
}

// Step (6): the point of the field inside the standard box with the most
// room to the field's edges and to the sides of the standard box.  Where
// many points have as much room (a field taller than its label needs), the
// label goes to the middle of them.
STASPoint LabelPosition(const std::vector<std::vector<STASPoint>>& rings) {
  const TASBox& s = kStandardBox;
  const std::vector<STASPoint> frame = {{s.minSiO2, s.minTAlk},
                                        {s.maxSiO2, s.minTAlk},
                                        {s.maxSiO2, s.maxTAlk},
                                        {s.minSiO2, s.maxTAlk}};
  const int columns =
      static_cast<int>((s.maxSiO2 - s.minSiO2) / kLabelStepSiO2);
  const int rows = static_cast<int>((s.maxTAlk - s.minTAlk) / kLabelStepTAlk);
  std::vector<std::pair<STASPoint, double>> candidates;
  double most = -1;
  for (int i = 1; i < columns; ++i) {
    for (int j = 1; j < rows; ++j) {
      const STASPoint p = {s.minSiO2 + i * kLabelStepSiO2,
                           s.minTAlk + j * kLabelStepTAlk};
      if (!InsideRings(rings, p.x, p.y)) continue;
      const double room = Room(p, rings, frame);
      candidates.push_back({p, room});
      most = std::max(most, room);
    }
  }
  STASPoint middle = {0, 0};
  int count = 0;
  STASPoint best = rings.front().front();
  for (const auto& [p, room] : candidates) {
    if (room == most) best = p;
    if (room < most - kLabelRoomTolerance) continue;
    middle.x += p.x;
    middle.y += p.y;
    ++count;
  }
  if (count == 0) return best;
  middle = {middle.x / count, middle.y / count};
  const bool roomy = InsideRings(rings, middle.x, middle.y) &&
                     Room(middle, rings, frame) >= most - kLabelRoomTolerance;
  return roomy ? middle : best;
}

// The published corner within kCornerReach of p, or p.
STASPoint AtPublishedCorner(const STASPoint& p) {
  for (const STASPoint& corner : kPublishedCorners) {
    if (std::hypot(p.x - corner.x, p.y - corner.y) < kCornerReach) {
      return corner;
    }
  }
  return p;
}

// The segments with their ends at the published corners, those that
// shrink to a point (between two crossings near one corner) left out.
std::vector<TASSegment> ToPublishedCorners(
    const std::vector<TASSegment>& segments) {
  std::vector<TASSegment> moved;
  for (const TASSegment& segment : segments) {
    const TASSegment s{AtPublishedCorner(segment.from),
                       AtPublishedCorner(segment.to)};
    if (s.from.x != s.to.x || s.from.y != s.to.y) moved.push_back(s);
  }
  return moved;
}

}  // namespace

TASGeometry DeriveTASGeometry(const TASBox& box) {
  const std::vector<Cut> cuts = CutLines(box);
  std::vector<Cell> cells = Arrangement(cuts);
  NameCells(cells);
  const std::vector<std::vector<int>> across = Neighbours(cells);
  TASGeometry geometry;
  geometry.box = box;
  geometry.boundaries = ToPublishedCorners(Boundaries(cuts, cells, across));
  for (int f = 0; f < static_cast<int>(std::size(kFieldNames)); ++f) {
    TASField field;
    field.symbol = kFieldNames[f].symbol;
    field.name = kFieldNames[f].name;
    field.outline = Outline(cells, across, f);
    if (field.outline.empty()) continue;
    field.label = LabelPosition(field.outline);
    geometry.fields.push_back(std::move(field));
  }
  return geometry;
}

std::string NamedFieldSymbol(double SiO2, double TAlk) {
  return Probe().FieldAt(SiO2, TAlk);
}

const TASField* FieldContaining(const TASGeometry& geometry, double SiO2,
                                double TAlk) {
  for (const TASField& field : geometry.fields) {
    if (InsideRings(field.outline, SiO2, TAlk)) return &field;
  }
  return nullptr;
}

}  // namespace diagram
