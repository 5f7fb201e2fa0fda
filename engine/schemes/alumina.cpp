// Alumina saturation of an analysis.

#include "engine/schemes/alumina.h"

namespace alumina {

namespace {

std::optional<double> Ratio(double numerator, double denominator) {
  if (!(denominator > 0)) return std::nullopt;
  return numerator / denominator;
}

}  // namespace

Saturation SaturationOf(const SOxidepc& oxide) {
  const SOxideNames& o = oxide.named;
  // 1. Moles of each oxide in 100 g of rock.
  const double Al2O3 = o.Al2O3 / kMolWtAl2O3;
  const double CaO = o.CaO / molWt_CaO;
  const double Na2O = o.Na2O / kMolWtNa2O;
  const double K2O = o.K2O / kMolWtK2O;
  const double P2O5 = o.P2O5 / kMolWtP2O5;
  // 2. The CaO of silicates: apatite's taken off.
  const double silicateCaO = CaO - kApatiteCaOPerP2O5 * P2O5;
  return {Ratio(Al2O3, silicateCaO + Na2O + K2O), Ratio(Al2O3, Na2O + K2O)};
}

const char* ClassOf(const Saturation& ratios) {
  if (!ratios.ACNK || !ratios.ANK) return "";
  if (*ratios.ANK < kSaturation) return kPeralkaline;
  if (*ratios.ACNK > kSaturation) return kPeraluminous;
  return kMetaluminous;
}

}  // namespace alumina
