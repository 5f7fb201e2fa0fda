// The classifications of an analysis beside its TAS names, as every face
// writes them: the normative plutonic name, the alumina saturation with
// its two ratios, the granite type and the K2O series, and the flags that
// say how the names were given.
#ifndef PELORAN_ENGINE_SCHEMES_ROCK_SCHEMES_H_
#define PELORAN_ENGINE_SCHEMES_ROCK_SCHEMES_H_

#include <optional>
#include <string>

#include "engine/peloran.h"
#include "engine/plutonic_names.h"

// The labels of the columns, after those of today's classifications.
inline constexpr char kResultQAPFLabel[] = "qapf";
inline constexpr char kResultAluminaLabel[] = "alumina";
inline constexpr char kResultACNKLabel[] = "A/CNK";
inline constexpr char kResultANKLabel[] = "A/NK";
inline constexpr char kResultFrostLabel[] = "frost";
inline constexpr char kResultK2OSeriesLabel[] = "k2o_series";
inline constexpr const char* kResultRockSchemeLabels[] = {
    kResultQAPFLabel, kResultAluminaLabel, kResultACNKLabel,
    kResultANKLabel,  kResultFrostLabel,   kResultK2OSeriesLabel};

// The flag of a metamorphic rock named as its volcanic protolith, and of a
// plutonic rock whose normative name is of another kind than its TAS name.
inline constexpr char kMetamorphicFlag[] = "metamorphic";
inline constexpr char kQAPFDiffersFlag[] = "qapf-differs";

// The classifications of one analysis, each a fixed text of its scheme; an
// empty text or an absent ratio where the analysis has none.
struct RockSchemes {
  const char* qapf = "";
  const char* alumina = "";
  std::optional<double> ACNK;
  std::optional<double> ANK;
  const char* frost = "";
  const char* k2oSeries = "";
};

// The classifications of the recalculated analysis oxide and its norm.
RockSchemes SchemesOf(const SOxidepc& oxide, const SNormpc& norm);

// The flags of the naming, words separated by spaces: kMetamorphicFlag for
// the metamorphic scheme, kQAPFDiffersFlag for a plutonic rock whose
// normative name qapf differs in kind from its root name; "" for none.
std::string NamingFlags(NamingScheme scheme, const char* qapf,
                        const char* rootName);

// The quality flags qualityFlags (words) followed by the naming flags.
std::string JoinFlags(const std::string& qualityFlags,
                      const std::string& namingFlags);

#endif  // PELORAN_ENGINE_SCHEMES_ROCK_SCHEMES_H_
