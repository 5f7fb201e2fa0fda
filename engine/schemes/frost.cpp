// The granite type of an analysis.

#include "engine/schemes/frost.h"

#include "engine/schemes/alumina.h"
#include "engine/ternary/afm.h"

namespace frost {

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
  const double line =
      kFeIndexIntercept + kFeIndexSlopePerSiO2 * oxide.named.SiO2;
  return FeIndex(oxide) > line ? kFerroan : kMagnesian;
}

const char* MALIWord(const SOxidepc& oxide) {
  const double mali = MALI(oxide);
  std::size_t k = 0;
  while (k < std::size(kMALILines) &&
         !(mali > MALIOnLine(kMALILines[k], oxide.named.SiO2))) {
    ++k;
  }
  return kMALIClasses[k];
}

std::string TypeOf(const SOxidepc& oxide) {
  const double SiO2 = oxide.named.SiO2;
  if (!(SiO2 >= kMinSiO2 && SiO2 <= kMaxSiO2)) return "";
  const char* saturation = alumina::ClassOf(alumina::SaturationOf(oxide));
  if (*saturation == '\0') return "";
  return std::string(FeWord(oxide)) + ' ' + MALIWord(oxide) + ' ' + saturation;
}

}  // namespace frost
