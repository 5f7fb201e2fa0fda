// The AFM series of an analysis.

#include "engine/ternary/afm.h"

#include <cstring>

namespace afm {

namespace {

// The qualifiers of the subalkaline TAS names, as the classification
// writes them.
constexpr const char* kSubalkalineQualifiers[] = {"Subalkali", "low-K",
                                                  "medium-K", "high-K"};

// The fields of the table, looked up by a grid.
const FieldGrid& Grid() {
  static const FieldGrid grid(kFields);
  return grid;
}

}  // namespace

std::optional<STernaryPoint> AFMPoint(const SOxidepc& oxide) {
  const SOxideNames& o = oxide.named;
  return TernaryShares(o.Na2O + o.K2O, o.FeO + kFeOPerFe2O3 * o.Fe2O3, o.MgO);
}

bool IsSubalkaline(const char* qualifier) {
  for (const char* word : kSubalkalineQualifiers) {
    if (std::strcmp(qualifier, word) == 0) return true;
  }
  return false;
}

const char* SeriesOf(const SOxidepc& oxide, const char* qualifier) {
  if (!IsSubalkaline(qualifier)) return "";
  const std::optional<STernaryPoint> point = AFMPoint(oxide);
  if (!point) return "";
  const STernaryField* field = Grid().FieldHolding(*point);
  return field == nullptr ? "" : field->name;
}

}  // namespace afm
