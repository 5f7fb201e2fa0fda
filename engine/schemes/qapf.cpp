// The normative plutonic name of an analysis.

#include "engine/schemes/qapf.h"

#include <string>

namespace qapf {

namespace {

// The norm's minerals: the values from Q to sid, before its water and
// totals.
constexpr int kNormMinerals = 33;

double FelsicOf(const SNormNames& n) {
  return n.Q + n.orth + n.ab + n.an + n.ne + n.lc + n.kp;
}

double MineralsOf(const SNormpc& norm) {
  double sum = 0;
  for (int i = 0; i < kNormMinerals; ++i) sum += norm.wt[i];
  return sum;
}

// True when the normative feldspars make a trondhjemite (Barker 1979).
bool IsTrondhjemite(const SNormNames& n) {
  const double feldspar = n.orth + n.ab + n.an;
  if (!(feldspar > 0)) return false;
  const double An = 100 * n.an / feldspar;
  const double Or = 100 * n.orth / feldspar;
  if (Or >= kTrondhjemiteMaxOr) return false;
  const double upperAn =
      kTrondhjemiteAnAtOr0 +
      (kTrondhjemiteAnAtOr30 - kTrondhjemiteAnAtOr0) * Or / kTrondhjemiteMaxOr;
  return An < upperAn;
}

// The kinds of plutonic rock, by which a normative name and a TAS root
// name are compared.
enum class Kind {
  kUnknown,
  kGranite,
  kGranodiorite,
  kTonalite,
  kSyenite,
  kMonzonite,
  kDioriteGabbro,
  kPeridotite,
  kPyroxenite,
};

struct NameKind {
  std::string_view name;
  Kind kind;
};

// The normative names and the plutonic TAS root names, each of its kind.
constexpr NameKind kKinds[] = {
    {"alkali feldspar granite", Kind::kGranite},
    {"syenogranite", Kind::kGranite},
    {"monzogranite", Kind::kGranite},
    {"Granite", Kind::kGranite},
    {"granodiorite", Kind::kGranodiorite},
    {"Granodiorite", Kind::kGranodiorite},
    {"tonalite", Kind::kTonalite},
    {"trondhjemite", Kind::kTonalite},
    {"quartz alkali feldspar syenite", Kind::kSyenite},
    {"quartz syenite", Kind::kSyenite},
    {"alkali feldspar syenite", Kind::kSyenite},
    {"syenite", Kind::kSyenite},
    {"Syenite", Kind::kSyenite},
    {"quartz monzonite", Kind::kMonzonite},
    {"Quartz monzonite", Kind::kMonzonite},
    {"monzonite", Kind::kMonzonite},
    {"Monzonite", Kind::kMonzonite},
    {"quartz monzodiorite/quartz monzogabbro", Kind::kMonzonite},
    {"monzodiorite/monzogabbro", Kind::kMonzonite},
    {"Monzodiorite", Kind::kMonzonite},
    {"Monzogabbro", Kind::kMonzonite},
    {"quartz diorite", Kind::kDioriteGabbro},
    {"quartz gabbro", Kind::kDioriteGabbro},
    {"diorite", Kind::kDioriteGabbro},
    {"gabbro", Kind::kDioriteGabbro},
    {"Diorite", Kind::kDioriteGabbro},
    {"Gabbroic diorite", Kind::kDioriteGabbro},
    {"Gabbro", Kind::kDioriteGabbro},
    {"Peridotgabbro", Kind::kDioriteGabbro},
    {"dunite", Kind::kPeridotite},
    {"harzburgite", Kind::kPeridotite},
    {"lherzolite", Kind::kPeridotite},
    {"wehrlite", Kind::kPeridotite},
    {"Peridotite", Kind::kPeridotite},
    {"olivine orthopyroxenite", Kind::kPyroxenite},
    {"olivine websterite", Kind::kPyroxenite},
    {"olivine clinopyroxenite", Kind::kPyroxenite},
    {"orthopyroxenite", Kind::kPyroxenite},
    {"websterite", Kind::kPyroxenite},
    {"clinopyroxenite", Kind::kPyroxenite},
};

// The foid-bearing names of the fields, made once from the field names.
constexpr char kFoidBearing[] = "foid-bearing ";

struct FoidBearingNames {
  FoidBearingNames() {
    for (std::size_t band = 0; band < std::size(kFieldNames); ++band) {
      for (std::size_t column = 0; column < std::size(kFieldNames[band]);
           ++column) {
        names[band][column] =
            std::string(kFoidBearing) + kFieldNames[band][column];
      }
    }
  }
  std::string names[std::size(kFieldNames)][std::size(kFieldNames[0])];
};

// The band and column of a point within the figure.
struct FieldPlace {
  int band;
  int column;
};

// The place of a point of the figure; nothing above it.
std::optional<FieldPlace> FieldPlaceOf(SQAnorPoint point) {
  if (point.Qprime > kTopQprime) return std::nullopt;
  const int band = point.Qprime > kQuartzRichQprime      ? 0
                   : point.Qprime > kQuartzBearingQprime ? 1
                                                         : 2;
  // The lines do not cross within the figure (at each of their corners
  // they follow one another in ANOR), so that the point is right of every
  // line before the first that it is not right of.
  int column = 0;
  for (std::span<const SPlotPoint> line : kAnorLines) {
    if (!(point.ANOR > *XOnLine(line, point.Qprime))) break;
    ++column;
  }
  return FieldPlace{band, column};
}

Kind KindOf(std::string_view name) {
  const std::string_view foidBearing = kFoidBearing;
  if (name.starts_with(foidBearing)) name.remove_prefix(foidBearing.size());
  for (const NameKind& entry : kKinds) {
    if (entry.name == name) return entry.kind;
  }
  return Kind::kUnknown;
}

}  // namespace

std::optional<SQAnorPoint> QAnorPoint(const SNormpc& norm) {
  const SNormNames& n = norm.named;
  const double orAn = n.orth + n.an;
  const double felsic = n.Q + n.orth + n.ab + n.an;
  if (!(orAn > 0) || !(felsic > 0)) return std::nullopt;
  return SQAnorPoint{100 * n.an / orAn, 100 * n.Q / felsic};
}

const char* FieldName(SQAnorPoint point) {
  const std::optional<FieldPlace> place = FieldPlaceOf(point);
  return place ? kFieldNames[place->band][place->column] : "";
}

bool IsUltramafic(const SNormpc& norm) {
  const double minerals = MineralsOf(norm);
  return minerals > 0 &&
         100 * FelsicOf(norm.named) / minerals < kUltramaficMaxFelsic;
}

const char* UltramaficName(const SNormpc& norm) {
  const SNormNames& n = norm.named;
  const double sum = n.ol + n.hy + n.di;
  if (!(sum > 0)) return "";
  // 1. The shares of olivine, orthopyroxene and clinopyroxene.
  const double ol = 100 * n.ol / sum;
  const double opx = 100 * n.hy / sum;
  const double cpx = 100 * n.di / sum;
  // 2. The bands of olivine, then the pyroxenes within each.
  if (ol >= kDuniteMinOl) return "dunite";
  if (ol >= kPeridotiteMinOl) {
    if (cpx < kPeridotitePyroxeneLine) return "harzburgite";
    if (opx < kPeridotitePyroxeneLine) return "wehrlite";
    return "lherzolite";
  }
  if (ol >= kOlivinePyroxeniteMinOl) {
    if (cpx < kPeridotitePyroxeneLine) return "olivine orthopyroxenite";
    if (opx < kPeridotitePyroxeneLine) return "olivine clinopyroxenite";
    return "olivine websterite";
  }
  if (opx >= kPyroxeniteMinShare) return "orthopyroxenite";
  if (cpx >= kPyroxeniteMinShare) return "clinopyroxenite";
  return "websterite";
}

const char* NameOf(const SNormpc& norm) {
  const SNormNames& n = norm.named;
  if (IsUltramafic(norm)) return UltramaficName(norm);
  const std::optional<SQAnorPoint> point = QAnorPoint(norm);
  if (!point) return "";
  const double foids = n.ne + n.lc + n.kp;
  if (foids > 0) {
    const double Fprime = 100 * foids / (foids + n.orth + n.ab + n.an);
    if (Fprime >= kFoidBearingMaxFprime) return "";
    const std::optional<FieldPlace> place = FieldPlaceOf(*point);
    if (!place) return kFoidBearing;
    static const FoidBearingNames foidBearing;
    return foidBearing.names[place->band][place->column].c_str();
  }
  const char* name = FieldName(*point);
  if (name == std::string_view(kTonalite) && IsTrondhjemite(n)) {
    return kTrondhjemite;
  }
  return name;
}

bool DiffersInKind(std::string_view qapfName, std::string_view plutonicRoot) {
  const Kind normative = KindOf(qapfName);
  const Kind tas = KindOf(plutonicRoot);
  return normative != Kind::kUnknown && tas != Kind::kUnknown &&
         normative != tas;
}

}  // namespace qapf
