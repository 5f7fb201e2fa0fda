// The immobile-element names: (1) the ratios, Ti from TiO2 where the row
// gives no Ti; (2) the point in log-log space in the field whose polygon
// holds it; (3) near a boundary when it lies within the vertex margin of an
// edge of another field, which is also how a point in a sliver between two
// readings of one corner is told.

#include "engine/traces/immobile.h"

#include <algorithm>
#include <cmath>

#include "engine/peloran.h"

namespace peloran_traces {
namespace {

// ppm per weight %.
constexpr double kPpmPerWeightPercent = 1e4;

struct LogPoint {
  double x;
  double y;
};

LogPoint LogOf(const RatioPoint& p) {
  return {std::log10(p.NbY), std::log10(p.Zr)};
}

// True when p is inside the polygon (crossings of a ray towards +x).
bool Inside(std::span<const RatioPoint> polygon, LogPoint p) {
  bool inside = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const LogPoint a = LogOf(polygon[i]);
    const LogPoint b = LogOf(polygon[j]);
    if ((a.y > p.y) != (b.y > p.y) &&
        p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// The distance from p to the segment ab.
double Distance(LogPoint p, LogPoint a, LogPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The distance from p to the nearest edge of the polygon.
double DistanceToEdges(std::span<const RatioPoint> polygon, LogPoint p) {
  double nearest = INFINITY;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    nearest =
        std::min(nearest, Distance(p, LogOf(polygon[j]), LogOf(polygon[i])));
  }
  return nearest;
}

bool Positive(double v) { return Given(v) && v > 0; }

}  // namespace

ImmobileRatios RatiosOf(const TraceValues& ppm, double TiO2) {
  static const int Nb = IndexOf("Nb"), Y = IndexOf("Y"), Zr = IndexOf("Zr"),
                   Ti = IndexOf("Ti");
  ImmobileRatios r;
  const double TiO2ppm = TiO2 * kPpmPerWeightPercent;
  double TiPpm = ppm[Ti];
  if (!Positive(TiPpm)) TiPpm = TiO2ppm * atWt_Ti / molWt_TiO2;
  if (Positive(ppm[Nb]) && Positive(ppm[Y])) r.NbY = ppm[Nb] / ppm[Y];
  if (Positive(ppm[Zr])) {
    if (TiPpm > 0) r.ZrTi = ppm[Zr] / TiPpm;
    // TiO2 from Ti where the row gives Ti alone.
    const double oxide = TiO2ppm > 0 ? TiO2ppm : TiPpm * molWt_TiO2 / atWt_Ti;
    if (oxide > 0) r.ZrTiO2 = ppm[Zr] / oxide;
  }
  return r;
}

ImmobileName NameIn(std::span<const RatioField> fields, double x, double y) {
  ImmobileName named;
  if (!(x > 0 && y > 0)) return named;
  const LogPoint p = {std::log10(x), std::log10(y)};
  const RatioField* home = nullptr;
  for (const RatioField& field : fields) {
    if (Inside(field.vertices, p)) {
      home = &field;
      named.name = field.name;
      break;
    }
  }
  for (const RatioField& field : fields) {
    if (&field != home &&
        DistanceToEdges(field.vertices, p) < kVertexMarginLog10) {
      named.nearBoundary = true;
    }
  }
  return named;
}

ImmobileName Pearce1996Name(const ImmobileRatios& ratios) {
  return NameIn(Pearce1996Fields(), ratios.NbY, ratios.ZrTi);
}

ImmobileName WinchesterFloydName(const ImmobileRatios& ratios) {
  return NameIn(WinchesterFloydFields(), ratios.NbY, ratios.ZrTiO2);
}

}  // namespace peloran_traces
