// The Jensen class of an analysis.

#include "engine/ternary/jensen.h"

namespace jensen {

std::optional<STernaryPoint> CationPoint(const SOxidepc& oxide) {
  const SOxideNames& o = oxide.named;
  // Cation proportions: weight % over the weight of the oxide per cation.
  const double Al = o.Al2O3 / molWt_Al2O3;
  const double FeTi =
      o.FeO / molWt_FeO + o.Fe2O3 / molWt_Fe2O3 + o.TiO2 / molWt_TiO2;
  const double Mg = o.MgO / molWt_MgO;
  return TernaryShares(Al, FeTi, Mg);
}

const char* ClassOf(const SOxidepc& oxide) {
  static const FieldGrid grid(kFields);
  return grid.NameAt(CationPoint(oxide));
}

}  // namespace jensen
