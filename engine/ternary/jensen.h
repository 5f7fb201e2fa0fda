// Jensen's cation plot (Jensen 1976; Jensen and Pyke 1982): the classes of
// subalkaline and metamorphosed volcanic rocks by the cation proportions of
// Al, Fe + Ti and Mg, the elements that stay put through alteration and
// metamorphism, as in the Archaean greenstone belts the plot was made for.
//
// The cations: Al from Al2O3, Fe from FeO and Fe2O3 together (every iron
// atom is one cation, whatever its valence: Jensen's Fe2+ + Fe3+, so that
// the split of total iron does not move a point), Ti from TiO2 and Mg from
// MgO, of the recalculated analysis, as % of Al + Fe + Ti + Mg.
//
// The fields as data, read by the classes and by the diagram alike.  The
// corners are those of Jensen's figure as Rickwood (1989, Lithos 22:
// 247-263, table of the Jensen plot) gives them and Rollinson (1993, Using
// geochemical data, Longman) corrects them, closed to the sides of the
// triangle as in the peers' published polygons of the plot; each is given
// in cation % (Al, Fe + Ti, Mg) to the hundredth.  Jensen drew no field
// above Fe + Ti of about 50 to 55 % nor below the foot of the
// tholeiitic/calc-alkaline curve between Al 50 and 60 %: a point there has
// no class.
#ifndef PELORAN_ENGINE_TERNARY_JENSEN_H_
#define PELORAN_ENGINE_TERNARY_JENSEN_H_

#include <optional>

#include "engine/peloran.h"
#include "engine/ternary/ternary_fields.h"

namespace jensen {

// A corner of a field: cation % of Al (left), Fe + Ti (top) and Mg
// (right).
constexpr STernaryPoint At(double Al, double FeTi, double Mg) {
  return {Al, FeTi, Mg};
}

// The corners of the triangle.
inline constexpr STernaryPoint kAlCorner = At(100, 0, 0);
inline constexpr STernaryPoint kMgCorner = At(0, 0, 100);

// The curve between the tholeiitic (above) and calc-alkaline (below)
// fields, from the Al-(Fe + Ti) side to its foot above the Al-Mg side; its
// first four corners lie on the lines Al = 90, 80, 70 and 60 %, which part
// rhyolite, dacite, andesite and basalt.
inline constexpr STernaryPoint kCurve90 = At(90, 10, 0);
inline constexpr STernaryPoint kCurve80 = At(80, 15.07, 4.93);
inline constexpr STernaryPoint kCurve70 = At(70, 20.14, 9.86);
inline constexpr STernaryPoint kCurve60 = At(60, 25.21, 14.79);
inline constexpr STernaryPoint kCurveBend1 = At(53.5, 28.5, 18);
inline constexpr STernaryPoint kCurveBend2 = At(52.5, 29, 18.5);
// Where the tholeiitic andesites, the high-Fe tholeiites and the
// calc-alkaline basalts meet.
inline constexpr STernaryPoint kCurveBend3 = At(51.5, 29, 19.5);
inline constexpr STernaryPoint kCurveBend4 = At(50.5, 27.5, 22);
inline constexpr STernaryPoint kCurveBend5 = At(50.3, 25, 24.7);
inline constexpr STernaryPoint kCurveBend6 = At(50.8, 20, 29.2);
inline constexpr STernaryPoint kCurveFoot = At(51.5, 12.5, 36);

// The point the share t of the way from a to b.
constexpr STernaryPoint Between(STernaryPoint a, STernaryPoint b, double t) {
  return {a.left + t * (b.left - a.left), a.top + t * (b.top - a.top),
          a.right + t * (b.right - a.right)};
}

// The line between the high-Fe (above) and high-Mg tholeiites, from the
// line Al = Mg to the curve, which it meets 3.13 % of the way from
// kCurveBend5 to kCurveBend6 (at Al 50.32, Fe + Ti 24.84, Mg 24.84), on
// the curve itself so that the fields on either side share the point.
inline constexpr STernaryPoint kTholeiiteSplitTop = At(33.35, 33.3, 33.35);
inline constexpr STernaryPoint kTholeiiteSplitBend = At(50, 25, 25);
inline constexpr STernaryPoint kTholeiiteSplitFoot =
    Between(kCurveBend5, kCurveBend6, 0.0313);

// The line Al = Mg parts the komatiitic fields (Mg-rich) from the
// tholeiites; it runs from the Al-Mg side to the top of the fields.
inline constexpr STernaryPoint kAlMgFoot = At(50, 0, 50);
inline constexpr STernaryPoint kAlMgTop = At(22.5, 55, 22.5);

// The top of the high-Fe tholeiites and the tholeiitic andesites on the
// Al-(Fe + Ti) side, and the line Al = 50 % below it that parts the two.
inline constexpr STernaryPoint kTholeiiteTop = At(50, 50, 0);
inline constexpr STernaryPoint kAl50Bend1 = At(50, 35, 15);
inline constexpr STernaryPoint kAl50Bend2 = At(50, 33.5, 16.5);

// The lines of constant Al that part the rhyolites, dacites and andesites,
// at the Al-(Fe + Ti) side (tholeiitic) and the Al-Mg side (calc-alkaline).
inline constexpr STernaryPoint kAl70FeSide = At(70, 30, 0);
inline constexpr STernaryPoint kAl60FeSide = At(60, 40, 0);
inline constexpr STernaryPoint kAl80MgSide = At(80, 0, 20);
inline constexpr STernaryPoint kAl70MgSide = At(70, 0, 30);
inline constexpr STernaryPoint kAl60MgSide = At(60, 0, 40);

// The line Mg = 60 % parts komatiite from komatiitic basalt; the komatiitic
// basalts end above at the line from its Fe + Ti end to kAlMgTop.
inline constexpr STernaryPoint kMg60FeSide = At(0, 40, 60);
inline constexpr STernaryPoint kMg60AlSide = At(40, 0, 60);

inline constexpr STernaryPoint kKomatiite[] = {kMgCorner, kMg60FeSide,
                                               kMg60AlSide};
inline constexpr STernaryPoint kKomatiiticBasalt[] = {kMg60AlSide, kMg60FeSide,
                                                      kAlMgTop, kAlMgFoot};
inline constexpr STernaryPoint kHighMgTholeiite[] = {
    kAlMgFoot,           kTholeiiteSplitTop, kTholeiiteSplitBend,
    kTholeiiteSplitFoot, kCurveBend6,        kCurveFoot};
inline constexpr STernaryPoint kHighFeTholeiite[] = {
    kTholeiiteSplitFoot, kTholeiiteSplitBend, kTholeiiteSplitTop, kAlMgTop,
    kTholeiiteTop,       kAl50Bend1,          kAl50Bend2,         kCurveBend3,
    kCurveBend4,         kCurveBend5};
inline constexpr STernaryPoint kTholeiiticAndesite[] = {
    kCurve60,   kCurveBend1, kCurveBend2,   kCurveBend3,
    kAl50Bend2, kAl50Bend1,  kTholeiiteTop, kAl60FeSide};
inline constexpr STernaryPoint kTholeiiticDacite[] = {kCurve70, kCurve60,
                                                      kAl60FeSide, kAl70FeSide};
inline constexpr STernaryPoint kTholeiiticRhyolite[] = {kCurve90, kCurve70,
                                                        kAl70FeSide};
inline constexpr STernaryPoint kCalcAlkalineBasalt[] = {
    kCurveFoot,  kCurveBend6, kCurveBend5, kCurveBend4, kCurveBend3,
    kCurveBend2, kCurveBend1, kCurve60,    kAl60MgSide};
inline constexpr STernaryPoint kCalcAlkalineAndesite[] = {
    kAl70MgSide, kAl60MgSide, kCurve60, kCurve70};
inline constexpr STernaryPoint kCalcAlkalineDacite[] = {
    kAl80MgSide, kAl70MgSide, kCurve70, kCurve80};
inline constexpr STernaryPoint kCalcAlkalineRhyolite[] = {
    kAlCorner, kAl80MgSide, kCurve80, kCurve90};

// The classes in the order a point on a boundary is given to: the
// komatiitic fields, the tholeiites, the calc-alkaline fields, each from
// the mafic end.
inline constexpr STernaryField kFields[] = {
    {"Komatiite", "K", kKomatiite},
    {"Komatiitic basalt", "KB", kKomatiiticBasalt},
    {"High-Mg tholeiite basalt", "HMT", kHighMgTholeiite},
    {"High-Fe tholeiite basalt", "HFT", kHighFeTholeiite},
    {"Tholeiitic andesite", "TA", kTholeiiticAndesite},
    {"Tholeiitic dacite", "TD", kTholeiiticDacite},
    {"Tholeiitic rhyolite", "TR", kTholeiiticRhyolite},
    {"Calc-alkaline basalt", "CB", kCalcAlkalineBasalt},
    {"Calc-alkaline andesite", "CA", kCalcAlkalineAndesite},
    {"Calc-alkaline dacite", "CD", kCalcAlkalineDacite},
    {"Calc-alkaline rhyolite", "CR", kCalcAlkalineRhyolite},
};

// The point of an analysis on the plot (Al, Fe + Ti, Mg in cation %);
// nothing for an analysis without any of these cations.
std::optional<STernaryPoint> CationPoint(const SOxidepc& oxide);

// The class of an analysis, one of the names of kFields; "" when it has no
// point or its point lies in no field.
const char* ClassOf(const SOxidepc& oxide);

}  // namespace jensen

#endif  // PELORAN_ENGINE_TERNARY_JENSEN_H_
