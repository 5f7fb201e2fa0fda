// The names of volcanic rocks from the immobile elements: Pearce's (1996)
// Nb/Y-Zr/Ti fields and Winchester and Floyd's (1977) Nb/Y-Zr/TiO2 fields
// (immobile_fields.h), for analyses whose alkalis and silica moved in
// alteration and metamorphism, which TAS names worst.
#ifndef PELORAN_ENGINE_TRACES_IMMOBILE_H_
#define PELORAN_ENGINE_TRACES_IMMOBILE_H_

#include <span>
#include <string>

#include "engine/traces/elements.h"
#include "engine/traces/immobile_fields.h"

namespace peloran_traces {

// The ratios of one analysis; zero where an element is not given.
struct ImmobileRatios {
  double NbY = 0;     // Nb/Y, ppm over ppm
  double ZrTi = 0;    // Zr/Ti, ppm over ppm
  double ZrTiO2 = 0;  // Zr/TiO2, ppm over ppm of TiO2
};

// The ratios from the traces in ppm and TiO2 in weight % as analysed: Ti
// from its own column where the row gives it, else from TiO2.  A ratio is
// zero unless both its elements are given and above zero.
ImmobileRatios RatiosOf(const TraceValues& ppm, double TiO2);

// A name, and whether the analysis lies within kVertexMarginLog10 of a
// boundary with another field.
struct ImmobileName {
  const char* name = "";  // empty: no ratio, or outside the figure
  bool nearBoundary = false;
};

// The field of fields that holds the point (x, y), both above zero.
ImmobileName NameIn(std::span<const RatioField> fields, double x, double y);

// The name by Pearce (1996) and by Winchester and Floyd (1977).
ImmobileName Pearce1996Name(const ImmobileRatios& ratios);
ImmobileName WinchesterFloydName(const ImmobileRatios& ratios);

// The text of the flag.
inline constexpr char kNearBoundaryFlag[] = "near-boundary";

}  // namespace peloran_traces

#endif  // PELORAN_ENGINE_TRACES_IMMOBILE_H_
