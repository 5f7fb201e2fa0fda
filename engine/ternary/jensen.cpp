// The Jensen class of an analysis.

#include "engine/ternary/jensen.h"

namespace jensen {

namespace {

// The fields of the table, looked up by a grid.
const FieldGrid& Grid() {
  static const FieldGrid grid(kFields);
  return grid;
}

}  // namespace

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
  const std::optional<STernaryPoint> point = CationPoint(oxide);
  if (!point) return "";
  const STernaryField* field = Grid().FieldHolding(*point);
  return field == nullptr ? "" : field->name;
}

}  // namespace jensen
