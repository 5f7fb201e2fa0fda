// The normative names of plutonic rocks: the Q'-ANOR diagram of Streckeisen
// and Le Maitre (1979, Neues Jahrbuch fuer Mineralogie, Abhandlungen 136:
// 169-206), the norm's stand-in for the QAPF diagram, with
//
//   Q'   = 100 Q / (Q + or + ab + an)
//   ANOR = 100 an / (or + an)
//
// weight % of the CIPW norm.  The fields are those of the QAPF diagram
// (2 alkali feldspar granite to 10 gabbro): bands of Q' parted at 5 and 20,
// and across them five broken lines of ANOR, the last (dashed in the
// figure) parting diorite from gabbro.  The lines as data, read by the
// names and the diagram alike: the points of the published figure as the
// peers' digitisation of it gives them, the figure drawn up to Q' = 50; a
// point above it, or on no line's span, has no field.  A point on a line
// goes to the field of lower ANOR or lower Q'.
//
// Within the tonalite field, trondhjemite is told from tonalite by the
// normative feldspars An, Ab and Or as % of their sum, O'Connor's (1965)
// triangle as Barker (1979, Trondhjemites, dacites and related rocks,
// Elsevier: 1-12) revised it: trondhjemite has An below the line from 25
// % An (at Or 0) to 17.5 % An (at Or 30) and Or below 30 %, the sodic
// plagioclase and little potassium feldspar that make it the leucocratic
// tonalite of Le Maitre et al. (2002).
//
// A norm whose felsic minerals (Q, or, ab, an, ne, lc, kp) are below 10 %
// of its minerals is ultramafic (M > 90, Le Maitre et al. 2002, Igneous
// rocks: a classification and glossary of terms, the ultramafic rocks'
// ol-opx-cpx triangle) and is named by its normative olivine (ol),
// orthopyroxene (hy) and clinopyroxene (di) as % of their sum: dunite above 90
// % ol; peridotites (harzburgite, lherzolite, wehrlite) from 40 %, parted by 5
// % cpx and 5 % opx; olivine pyroxenites from 10 % ol, parted alike; below 10 %
// ol orthopyroxenite and clinopyroxenite (90 % of opx or cpx) and websterite.
// The anhydrous norm has no hornblende, so a hornblendite has no
// normative name.  A norm with feldspathoids below 10 % of its felsic
// minerals (F' of Streckeisen and Le Maitre) takes the quartz-free name
// with "foid-bearing"; above 10 % it has no Q'-ANOR name.
#ifndef PELORAN_ENGINE_SCHEMES_QAPF_H_
#define PELORAN_ENGINE_SCHEMES_QAPF_H_

#include <optional>
#include <span>
#include <string_view>

#include "engine/peloran.h"
#include "engine/schemes/plot_lines.h"

namespace qapf {

// A point of the Q'-ANOR diagram.
struct SQAnorPoint {
  double ANOR;
  double Qprime;
};

// The top of the figure and the Q' that part its three bands.
inline constexpr double kTopQprime = 50;
inline constexpr double kQuartzRichQprime = 20;
inline constexpr double kQuartzBearingQprime = 5;

// The lines of ANOR, each as (ANOR, Q') from Q' = 0 to the top, from low
// ANOR to high: 2|3a, 3a|3b, 3b|4, 4|5 and 5a|5b (the dashed line).
inline constexpr SPlotPoint kLine2To3a[] = {{17.5, 0}, {10, 30}, {5, 50}};
inline constexpr SPlotPoint kLine3aTo3b[] = {{32, 0}, {30, 5}, {8, 50}};
inline constexpr SPlotPoint kLine3bTo4[] = {{50, 0}, {40, 20}, {25, 50}};
inline constexpr SPlotPoint kLine4To5[] = {{70, 0}, {50, 50}};
inline constexpr SPlotPoint kLineDioriteGabbro[] = {{88, 0}, {72.5, 50}};
inline constexpr std::span<const SPlotPoint> kAnorLines[] = {
    kLine2To3a, kLine3aTo3b, kLine3bTo4, kLine4To5, kLineDioriteGabbro};

// The names of the fields: kFieldNames[band][column], band 0 above Q' 20,
// 1 from 5 to 20, 2 below 5; column by the lines of ANOR to its left.
inline constexpr const char* kFieldNames[3][6] = {
    {"alkali feldspar granite", "syenogranite", "monzogranite", "granodiorite",
     "tonalite", "tonalite"},
    {"quartz alkali feldspar syenite", "quartz syenite", "quartz monzonite",
     "quartz monzodiorite/quartz monzogabbro", "quartz diorite",
     "quartz gabbro"},
    {"alkali feldspar syenite", "syenite", "monzonite",
     "monzodiorite/monzogabbro", "diorite", "gabbro"}};

// The trondhjemite field of the An-Ab-Or triangle: An (%) on its upper
// side at Or 0 and at Or 30, and its Or limit.
inline constexpr double kTrondhjemiteAnAtOr0 = 25;
inline constexpr double kTrondhjemiteAnAtOr30 = 17.5;
inline constexpr double kTrondhjemiteMaxOr = 30;
inline constexpr char kTonalite[] = "tonalite";
inline constexpr char kTrondhjemite[] = "trondhjemite";

// The ultramafic limit and the lines of the ol-opx-cpx triangle, %.
inline constexpr double kUltramaficMaxFelsic = 10;  // % of the norm
inline constexpr double kDuniteMinOl = 90;
inline constexpr double kPeridotiteMinOl = 40;
inline constexpr double kOlivinePyroxeniteMinOl = 10;
inline constexpr double kPeridotitePyroxeneLine = 5;  // % cpx or opx
inline constexpr double kPyroxeniteMinShare = 90;     // % opx or cpx
inline constexpr double kFoidBearingMaxFprime = 10;   // % of felsic

// Q' and ANOR of a norm; nothing where or + an or Q + or + ab + an is not
// positive.
std::optional<SQAnorPoint> QAnorPoint(const SNormpc& norm);

// The Q'-ANOR field name of a point; "" above the figure.
const char* FieldName(SQAnorPoint point);

// The ultramafic name of a norm by its ol, hy and di; "" when it has none
// of them.
const char* UltramaficName(const SNormpc& norm);

// True when the felsic minerals are below 10 % of the norm's minerals.
bool IsUltramafic(const SNormpc& norm);

// The normative plutonic name of a norm: ultramafic, Q'-ANOR (with
// trondhjemite) or foid-bearing; "" where it has none.  A fixed text of the
// classification: every analysis of a batch is named without an
// allocation.
const char* NameOf(const SNormpc& norm);

// True when the normative name and the plutonic TAS root name are of
// different kinds of rock (granite against tonalite, peridotite against
// pyroxenite); false when either is empty or unknown.
bool DiffersInKind(std::string_view qapfName, std::string_view plutonicRoot);

}  // namespace qapf

#endif  // PELORAN_ENGINE_SCHEMES_QAPF_H_
