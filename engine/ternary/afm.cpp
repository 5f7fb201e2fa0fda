// The AFM series of an analysis.

#include "engine/ternary/afm.h"

#include <cstring>

namespace afm {

namespace {

// The qualifiers of the subalkaline TAS names, as the classification
// writes them.
constexpr const char* kSubalkalineQualifiers[] = {"Subalkali", "low-K",
                                                  "medium-K", "high-K"};

}  // namespace

std::optional<STernaryPoint> AFMPoint(const SOxidepc& oxide) {
  const SOxideNames& o = oxide.named;
  return TernaryShares(o.Na2O + o.K2O, o.FeO + kFeOPerFe2O3 * o.Fe2O3, o.MgO);
}

bool IsSubalkaline(const char* qualifier) {
  // Most qualifiers differ from each word in their first letter, which is
  // asked before a call into the C library.
  for (const char* word : kSubalkalineQualifiers) {
    if (*qualifier == *word && std::strcmp(qualifier, word) == 0) return true;
  }
  return false;
}

const char* SeriesOf(const SOxidepc& oxide, const char* qualifier) {
  static const FieldGrid grid(kFields);
  return IsSubalkaline(qualifier) ? grid.NameAt(AFMPoint(oxide)) : "";
}

}  // namespace afm
