// The AFM diagram's divide between the tholeiitic and calc-alkaline series
// of subalkaline rocks (Irvine and Baragar 1971): A = Na2O + K2O, F = FeO +
// 0.8998 Fe2O3 (all iron as FeO) and M = MgO, weight % of the recalculated
// analysis as % of their sum.  Tholeiites run up towards F as they
// differentiate, calc-alkaline suites straight towards A.
//
// The boundary as data, read by the series and by the diagram alike: the
// points of Irvine and Baragar's curve (1971, Canadian Journal of Earth
// Sciences 8: 523-548, Fig. 2A) as Rickwood (1989, Lithos 22: 247-263)
// tabulates them, in % (A, F, M), and at each end the straight extension
// of its last segment to the side of the triangle, where the figure stops.
// Only subalkaline analyses belong to a series: those whose TAS qualifier
// says so (a subalkali basalt, or a basaltic andesite to rhyolite with its
// potassium series); an alkaline rock and a rock without a TAS qualifier
// (the high-magnesium names, picrobasalt) have none.
#ifndef PELORAN_ENGINE_TERNARY_AFM_H_
#define PELORAN_ENGINE_TERNARY_AFM_H_

#include <optional>

#include "engine/peloran.h"
#include "engine/ternary/ternary_fields.h"

namespace afm {

// A point of the diagram: % of A (left), F (top) and M (right).
constexpr STernaryPoint At(double A, double F, double M) { return {A, F, M}; }

// FeO that the iron of 1 wt % Fe2O3 makes: 2 FeO / Fe2O3, 0.8998 as Irvine
// and Baragar give it.
inline constexpr double kFeOPerFe2O3 = 0.8998;

// The names of the two series.
inline constexpr char kTholeiitic[] = "tholeiitic";
inline constexpr char kCalcAlkaline[] = "calc-alkaline";

// The corners of the triangle.
inline constexpr STernaryPoint kACorner = At(100, 0, 0);
inline constexpr STernaryPoint kFCorner = At(0, 100, 0);
inline constexpr STernaryPoint kMCorner = At(0, 0, 100);

// The curve from the A-F side to the A-M side: the points of the figure
// between its two extensions.  The third point is (29.6, 52.6, 17.8) as
// Rickwood's table and the copies that follow it give it, and as the
// curve's own equation (Irvine and Baragar 1971, p. 547) confirms: at A =
// 29.6 it gives F 52.7, M 17.7.  Some copies of the table print (29.6,
// 53.6, 16.8), a slip of one unit in F and M that also sums to 100; it
// calls calc-alkaline a band of tholeiites up to 1 % wide between A 25.6
// and 47.3, so do not take it back.
inline constexpr STernaryPoint kBoundary[] = {
    At(70, 30, 0),  // the first segment extended to M = 0
    At(58.8, 36.2, 5),
    At(47.6, 42.4, 10),
    At(29.6, 52.6, 17.8),
    At(25.4, 54.6, 20),
    At(21.4, 54.6, 24),
    At(19.4, 52.8, 27.8),
    At(18.9, 51.1, 30),
    At(16.6, 43.4, 40),
    At(15, 35, 50),
    At(25.0 / 3, 0, 275.0 / 3),  // the last segment extended to F = 0
};

// The fields on either side of the curve: calc-alkaline below it (towards
// A) and on it, tholeiitic above it, as a TAS field above a line holds
// only the points strictly above it.
inline constexpr STernaryPoint kCalcAlkalineField[] = {
    kACorner,     kBoundary[0], kBoundary[1], kBoundary[2],
    kBoundary[3], kBoundary[4], kBoundary[5], kBoundary[6],
    kBoundary[7], kBoundary[8], kBoundary[9], kBoundary[10]};
inline constexpr STernaryPoint kTholeiiticField[] = {
    kMCorner,     kFCorner,     kBoundary[0], kBoundary[1], kBoundary[2],
    kBoundary[3], kBoundary[4], kBoundary[5], kBoundary[6], kBoundary[7],
    kBoundary[8], kBoundary[9], kBoundary[10]};

// The series in the order a point on the curve is given to.
inline constexpr STernaryField kFields[] = {
    {kCalcAlkaline, "CA", kCalcAlkalineField},
    {kTholeiitic, "TH", kTholeiiticField},
};

// The point of an analysis on the diagram; nothing for an analysis without
// alkalis, iron and magnesium.
std::optional<STernaryPoint> AFMPoint(const SOxidepc& oxide);

// True when the TAS qualifier names a subalkaline rock: "Subalkali" (field
// B) or a potassium series, "low-K", "medium-K" or "high-K" (fields O1 to
// O3 and R).
bool IsSubalkaline(const char* qualifier);

// The series of an analysis with TAS qualifier qualifier: kTholeiitic or
// kCalcAlkaline for a subalkaline rock, "" for any other.
const char* SeriesOf(const SOxidepc& oxide, const char* qualifier);

}  // namespace afm

#endif  // PELORAN_ENGINE_TERNARY_AFM_H_
