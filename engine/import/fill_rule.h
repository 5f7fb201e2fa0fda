// The rule by which the columns of a row fill the fields of its analysis,
// for every reader of columns (the importer of delimited files, the Python
// module's frames): where several columns give one field (one per method,
// or a weight % and a ppm column), the first value above zero counts, and
// a weight % value before a ppm one.
#ifndef PELORAN_ENGINE_IMPORT_FILL_RULE_H_
#define PELORAN_ENGINE_IMPORT_FILL_RULE_H_

namespace peloran_import {

// Offers the value of the next column to slot (weight %, 0 for none): it is
// kept only while the slot holds no value above zero.
inline void OfferValue(double& slot, double value) {
  if (!(slot > 0)) slot = value;
}

// The value of a field from its weight % columns and, where they give none,
// from its ppm columns (converted to weight %).
inline double WeightPercentBeforePpm(double weightPercent, double fromPpm) {
  return weightPercent > 0 ? weightPercent : fromPpm;
}

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_FILL_RULE_H_
