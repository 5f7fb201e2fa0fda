// The K2O series of an analysis.

#include "engine/schemes/k2o_series.h"

namespace k2o_series {

const char* SeriesOf(const SOxidepc& oxide) {
  const double SiO2 = oxide.named.SiO2;
  if (!(SiO2 >= kMinSiO2 && SiO2 <= kMaxSiO2)) return "";
  std::size_t series = 0;
  while (series < std::size(kLines) &&
         oxide.named.K2O > *YOnLine(kLines[series], SiO2)) {
    ++series;
  }
  return kSeries[series];
}

}  // namespace k2o_series
