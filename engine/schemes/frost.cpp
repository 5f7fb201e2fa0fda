// The granite type of an analysis.

#include "engine/schemes/frost.h"

#include <string>
#include <string_view>

#include "engine/schemes/alumina.h"
#include "engine/ternary/afm.h"

namespace frost {

namespace {

// The classes of the alumina saturation, the third word of a type.
constexpr const char* kSaturationClasses[] = {
    alumina::kPeraluminous, alumina::kMetaluminous, alumina::kPeralkaline};
constexpr const char* kFeWords[] = {kFerroan, kMagnesian};

// Where in kMALIClasses the analysis falls.
std::size_t MALIClassIndex(const SOxidepc& oxide) {
  const double mali = MALI(oxide);
  std::size_t k = 0;
  while (k < std::size(kMALILines) &&
         !(mali > MALIOnLine(kMALILines[k], oxide.named.SiO2))) {
    ++k;
  }
  return k;
}

// Where in kFeWords the analysis falls.
std::size_t FeWordIndex(const SOxidepc& oxide) {
  const double line =
      kFeIndexIntercept + kFeIndexSlopePerSiO2 * oxide.named.SiO2;
  return FeIndex(oxide) > line ? 0 : 1;
}

// Every type, its three words made once.
struct TypeTexts {
  TypeTexts() {
    for (std::size_t fe = 0; fe < std::size(kFeWords); ++fe) {
      for (std::size_t mali = 0; mali < std::size(kMALIClasses); ++mali) {
        for (std::size_t s = 0; s < std::size(kSaturationClasses); ++s) {
          types[fe][mali][s] = std::string(kFeWords[fe]) + ' ' +
                               kMALIClasses[mali] + ' ' + kSaturationClasses[s];
        }
      }
    }
  }
  std::string types[std::size(kFeWords)][std::size(kMALIClasses)]
                   [std::size(kSaturationClasses)];
};

}  // namespace

double MALIOnLine(const MALILine& line, double SiO2) {
  return line.a + line.b * SiO2 + line.c * SiO2 * SiO2;
}

double FeOTotal(const SOxidepc& oxide) {
  return oxide.named.FeO + afm::kFeOPerFe2O3 * oxide.named.Fe2O3;
}

double FeIndex(const SOxidepc& oxide) {
  const double FeOt = FeOTotal(oxide);
  const double sum = FeOt + oxide.named.MgO;
  return sum > 0 ? FeOt / sum : 0;
}

double MALI(const SOxidepc& oxide) {
  const SOxideNames& o = oxide.named;
  return o.Na2O + o.K2O - o.CaO;
}

const char* FeWord(const SOxidepc& oxide) {
  return kFeWords[FeWordIndex(oxide)];
}

const char* MALIWord(const SOxidepc& oxide) {
  return kMALIClasses[MALIClassIndex(oxide)];
}

const char* TypeOf(const SOxidepc& oxide) {
  return TypeOf(oxide, alumina::ClassOf(alumina::SaturationOf(oxide)));
}

const char* TypeOf(const SOxidepc& oxide, const char* saturation) {
  const double SiO2 = oxide.named.SiO2;
  if (!(SiO2 >= kMinSiO2 && SiO2 <= kMaxSiO2)) return "";
  std::size_t s = 0;
  while (s < std::size(kSaturationClasses) &&
         std::string_view(saturation) != kSaturationClasses[s]) {
    ++s;
  }
  if (s == std::size(kSaturationClasses)) return "";
  static const TypeTexts texts;
  return texts.types[FeWordIndex(oxide)][MALIClassIndex(oxide)][s].c_str();
}

}  // namespace frost
