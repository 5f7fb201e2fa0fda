// Alumina saturation (Shand 1943, Eruptive rocks, Wiley; as Maniar and
// Piccoli 1989, Geological Society of America Bulletin 101: 635-643, plot
// it): the molar ratios of the recalculated analysis
//
//   A/CNK = Al2O3 / (CaO - 10/3 P2O5 + Na2O + K2O)
//   A/NK  = Al2O3 / (Na2O + K2O)
//
// where 10/3 P2O5 (Maniar and Piccoli's 3.33) takes off the CaO of apatite,
// Ca5(PO4)3(OH, F): 10 CaO to every 3 P2O5.  A rock is peralkaline when
// A/NK < 1, peraluminous when A/CNK > 1 (and A/NK >= 1), metaluminous
// otherwise: a rock on a line goes to metaluminous.
#ifndef PELORAN_ENGINE_SCHEMES_ALUMINA_H_
#define PELORAN_ENGINE_SCHEMES_ALUMINA_H_

#include <optional>

#include "engine/peloran.h"

namespace alumina {

// The formula weights of the oxides, g/mol: the engine's weights are per
// cation (AlO1.5, NaO0.5, KO0.5, PO2.5), so the oxides of two cations weigh
// twice theirs.
inline constexpr double kMolWtAl2O3 = 2 * molWt_Al2O3;
inline constexpr double kMolWtNa2O = 2 * molWt_Na2O;
inline constexpr double kMolWtK2O = 2 * molWt_K2O;
inline constexpr double kMolWtP2O5 = 2 * molWt_P2O5;

// CaO in apatite per P2O5, molar.
inline constexpr double kApatiteCaOPerP2O5 = 10.0 / 3.0;

// The ratio that parts the classes on both axes.
inline constexpr double kSaturation = 1.0;

inline constexpr char kPeraluminous[] = "peraluminous";
inline constexpr char kMetaluminous[] = "metaluminous";
inline constexpr char kPeralkaline[] = "peralkaline";

// The two ratios of an analysis; each absent where its denominator is not
// a positive number (a rock without alkalis has no A/NK).
struct Saturation {
  std::optional<double> ACNK;
  std::optional<double> ANK;
};

// The ratios of the recalculated analysis.
Saturation SaturationOf(const SOxidepc& oxide);

// The class by the ratios: kPeralkaline, kPeraluminous or kMetaluminous;
// "" when A/NK or A/CNK is absent.
const char* ClassOf(const Saturation& ratios);

}  // namespace alumina

#endif  // PELORAN_ENGINE_SCHEMES_ALUMINA_H_
