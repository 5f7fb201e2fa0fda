// The fields of the two diagrams that name altered and metamorphosed
// volcanic rocks from the immobile elements, as data read by the names
// and the diagrams alike.  Both figures were published as drawings on log
// axes; no author tabulated the vertices, so each comes from a peer's
// digitisation, checked against a second peer's (not yet against the
// printed figure: do so before a table of these names is published), and
// said so beside it.
//
// Pearce (1996, A user's guide to basalt discrimination diagrams, in Wyman
// (ed.) Trace element geochemistry of volcanic rocks, Geological
// Association of Canada Short Course Notes 12: 79-113, fig. 6): Nb/Y
// against Zr/Ti, both ratios of ppm.  The vertices are those of the
// template of the Nb/Y-Zr/Ti diagram that petrologists' R toolkit
// distributes (its Pearce1996 diagram): two straight boundaries across the
// diagram through Nb/Y 0.01, 0.67, 2.81 and 50, vertical boundaries at
// Nb/Y 0.67 (subalkaline | alkaline) and 2.81 (alkaline | ultra-alkaline),
// and the alkali-rhyolite
// wedge below Zr/Ti 2.  A second peer (a Python plotting plugin) has the
// vertical boundaries at 0.7 and 3.5 and the upper corners at Zr/Ti 1:
// a coarser redrawing of the same figure that puts the ultra-alkaline
// boundary 0.1 log unit to the right of where the figure draws it; we
// keep the first.
//
// Winchester and Floyd (1977, Chemical Geology 20: 325-343, fig. 6): Nb/Y
// against Zr/TiO2, Zr in ppm over TiO2 in ppm (TiO2 weight % x 10^4), the
// axis of the figure.  The vertices are those of the template of the same
// toolkit (its WinFloyd1 diagram, after the digitisation of NewPet); the
// trachyandesite-trachyte corner is 0.092
// in one polygon and 0.094 in the other there, a sliver of 0.01 log unit
// that a point falls into only within the near-boundary margin.  The
// second peer's polygons of this figure plot Zr/Ti against the Zr/TiO2
// boundaries, a factor 1.67 off, and are not used.
#ifndef PELORAN_ENGINE_TRACES_IMMOBILE_FIELDS_H_
#define PELORAN_ENGINE_TRACES_IMMOBILE_FIELDS_H_

#include <span>

namespace peloran_traces {

// A vertex: Nb/Y, then Zr/Ti (Pearce) or Zr/TiO2 (Winchester and Floyd).
struct RatioPoint {
  double NbY;
  double Zr;
};

// A field: its name and its polygon, vertices in order, closed by the
// last edge back to the first.
struct RatioField {
  const char* name;
  std::span<const RatioPoint> vertices;
};

// The half-width (log10 units, both axes) of the band about a boundary
// within which an analysis is flagged near-boundary: a vertex read from a
// printed log figure is uncertain by about 1 mm in 20 mm a decade, and the
// peers' readings of the same corners differ by 0.02 to 0.1 log units.
inline constexpr double kVertexMarginLog10 = 0.05;

// The fields of Pearce (1996).
std::span<const RatioField> Pearce1996Fields();

// The fields of Winchester and Floyd (1977).
std::span<const RatioField> WinchesterFloydFields();

}  // namespace peloran_traces

#endif  // PELORAN_ENGINE_TRACES_IMMOBILE_FIELDS_H_
