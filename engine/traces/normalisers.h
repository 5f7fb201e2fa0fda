// The reference compositions that trace elements are normalised to, as
// data with their sources, and the ratios petrologists read from the
// normalised patterns.
#ifndef PELORAN_ENGINE_TRACES_NORMALISERS_H_
#define PELORAN_ENGINE_TRACES_NORMALISERS_H_

#include <span>
#include <string>
#include <string_view>

#include "engine/traces/elements.h"

namespace peloran_traces {

// One element of a reference composition, in ppm.
struct ReferenceValue {
  const char* element;
  double ppm;
};

// A reference composition.
struct Normaliser {
  const char* key;       // the word of --normalise and of to=
  const char* legend;    // as the diagrams' legends cite it
  const char* citation;  // the publication, table and page
  std::span<const ReferenceValue> values;
};

// Every reference composition, the default first.
std::span<const Normaliser> Normalisers();

// The default: CI chondrite of Sun and McDonough (1989).
const Normaliser& DefaultNormaliser();

// The composition of key (any letter case); null for none.
const Normaliser* NormaliserNamed(std::string_view key);

// "a, b and c": the keys, for messages.
std::string NormaliserKeys();

// The reference value of element (index in kElements), kNotGiven when the
// composition has none.
double ReferencePpm(const Normaliser& normaliser, int element);

// The normalised value (sample over reference), kNotGiven when either is
// missing or not above zero.
double Normalised(const Normaliser& normaliser, const TraceValues& ppm,
                  int element);

// The ratios of the normalised pattern; kNotGiven where an element is
// missing.  Eu/Eu* = EuN / sqrt(SmN GdN) (geometric), Nb/Nb* = NbN /
// sqrt(ThN LaN).
struct PatternRatios {
  double EuAnomaly = kNotGiven;
  double LaYb = kNotGiven;
  double LaSm = kNotGiven;
  double GdYb = kNotGiven;
  double NbAnomaly = kNotGiven;
};
PatternRatios RatiosOfPattern(const Normaliser& normaliser,
                              const TraceValues& ppm);

}  // namespace peloran_traces

#endif  // PELORAN_ENGINE_TRACES_NORMALISERS_H_
