// The granite types of Frost et al. (2001, A geochemical classification
// for granitic rocks, Journal of Petrology 42: 2033-2048): three words,
// in this order,
//
//   1. ferroan or magnesian, by the Fe-index FeOt/(FeOt + MgO) against
//      the line FeOt/(FeOt + MgO) = 0.486 + 0.0046 SiO2;
//   2. alkalic, alkali-calcic, calc-alkalic or calcic, by the modified
//      alkali-lime index MALI = Na2O + K2O - CaO against their three
//      quadratics in SiO2;
//   3. peraluminous, metaluminous or peralkaline: Shand's alumina
//      saturation (alumina.h), by the ratios their classification uses;
//
// weight % of the recalculated analysis, for SiO2 from 50 to 80 %, the
// range their figures draw.  The coefficients are those of the paper, and
// a peer's digitisation draws the same lines (0.716 at 50 % SiO2 and 0.854
// at 80 % on the Fe-index).  The iron is total iron as FeO: FeOt = FeO +
// 0.8998 Fe2O3, so that the split of total iron into FeO and Fe2O3 never
// moves a point.  Frost and Frost (2008, Journal of Petrology 49: 1955-1969)
// moved the Fe-index line to 0.46 + 0.005 SiO2; the 2001 line is kept, for
// the types are those of the 2001 classification that the tables name.
// A point on a line goes to the class below it (magnesian; the less
// alkalic of two).
#ifndef PELORAN_ENGINE_SCHEMES_FROST_H_
#define PELORAN_ENGINE_SCHEMES_FROST_H_

#include "engine/peloran.h"

namespace frost {

// The SiO2 range of the classification, weight %.
inline constexpr double kMinSiO2 = 50;
inline constexpr double kMaxSiO2 = 80;

// The ferroan/magnesian line: Fe-index = intercept + slope SiO2.
inline constexpr double kFeIndexIntercept = 0.486;
inline constexpr double kFeIndexSlopePerSiO2 = 0.0046;  // per wt % SiO2

// A boundary of the MALI: a + b SiO2 + c SiO2^2, weight %.
struct MALILine {
  double a;
  double b;
  double c;
};

// The three MALI lines, from the most alkalic down, and the class above
// each; below the last is calcic.
inline constexpr MALILine kAlkalicLine = {-41.86, 1.112, -0.00572};
inline constexpr MALILine kAlkaliCalcicLine = {-44.72, 1.094, -0.00527};
inline constexpr MALILine kCalcAlkalicLine = {-45.36, 1.0043, -0.00427};
inline constexpr MALILine kMALILines[] = {kAlkalicLine, kAlkaliCalcicLine,
                                          kCalcAlkalicLine};
inline constexpr const char* kMALIClasses[] = {"alkalic", "alkali-calcic",
                                               "calc-alkalic", "calcic"};

inline constexpr char kFerroan[] = "ferroan";
inline constexpr char kMagnesian[] = "magnesian";

// The MALI of the line at SiO2.
double MALIOnLine(const MALILine& line, double SiO2);

// Total iron as FeO, weight %.
double FeOTotal(const SOxidepc& oxide);

// FeOt/(FeOt + MgO); 0 for a rock without iron and magnesium.
double FeIndex(const SOxidepc& oxide);

// Na2O + K2O - CaO, weight %.
double MALI(const SOxidepc& oxide);

// kFerroan or kMagnesian.
const char* FeWord(const SOxidepc& oxide);

// One of kMALIClasses.
const char* MALIWord(const SOxidepc& oxide);

// "magnesian calc-alkalic peraluminous": the three words; "" outside 50 to
// 80 % SiO2 or where the alumina saturation has no class.  A fixed text:
// every analysis of a batch is typed without an allocation.
const char* TypeOf(const SOxidepc& oxide);

// The type as above, of an analysis whose alumina saturation class
// (alumina::ClassOf) is saturation.
const char* TypeOf(const SOxidepc& oxide, const char* saturation);

}  // namespace frost

#endif  // PELORAN_ENGINE_SCHEMES_FROST_H_
