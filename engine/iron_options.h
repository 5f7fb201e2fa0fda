// The iron options of a run: how the FeO and Fe2O3 of an analysis that
// gives total iron only are found.  The rules themselves are the
// importer's (engine/import/iron.h); the options are every face's, beside
// the other options of a run (engine/run_options.h).
#ifndef PELORAN_ENGINE_IRON_OPTIONS_H_
#define PELORAN_ENGINE_IRON_OPTIONS_H_

// How the FeO and Fe2O3 of an analysis that gives total iron are found.
enum class IronRule {
  kMeasured,          // iron as given: no split
  kLeMaitreVolcanic,  // Le Maitre (1976), volcanic rocks
  kLeMaitrePlutonic,  // Le Maitre (1976), plutonic rocks
  kMiddlemost,        // Middlemost (1989), by TAS field
  kFe3Fraction,       // a fixed Fe3+ / (Fe2+ + Fe3+) by atoms
};

// The iron options of a run.
struct IronOptions {
  IronRule rule = IronRule::kLeMaitreVolcanic;
  // Fe3+ / (Fe2+ + Fe3+) by atoms, 0 to 1, for kFe3Fraction.
  double fe3Fraction = 0.0;
  // Splits the total iron of every analysis, also of one that gives FeO and
  // Fe2O3 together.
  bool adjustAll = false;
};

#endif  // PELORAN_ENGINE_IRON_OPTIONS_H_
