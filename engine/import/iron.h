// Ferrous and ferric iron for the norm.  Many analyses give only total
// iron, as FeO or as Fe2O3, or only one of FeO and Fe2O3; the CIPW norm
// needs both.  The rules here split total iron into FeO and Fe2O3 keeping
// its iron atoms exactly, for the program's own files and for imported ones
// alike.
#ifndef PELORAN_ENGINE_IMPORT_IRON_H_
#define PELORAN_ENGINE_IMPORT_IRON_H_

#include <string>
#include <string_view>

#include "engine/iron_options.h"
#include "engine/peloran.h"

namespace peloran_import {

// The iron options and rules of a run (engine/iron_options.h), by the
// names that the importer's code has always used.
using ::IronOptions;
using ::IronRule;

// Reads an --iron argument: "measured", "le-maitre-volcanic",
// "le-maitre-plutonic", "middlemost" or "fe3-fraction=X" with X from 0 to 1.
// Returns false, with a message in error and options unchanged, for any
// other text.
bool ParseIronRule(std::string_view text, IronOptions& options,
                   std::string& error);

// The name of a rule as the --iron argument gives it.
std::string IronRuleName(const IronOptions& options);

// The iron that an analysis gives, in weight %; 0 for a value not given.
struct IronGiven {
  double FeO = 0.0;
  double Fe2O3 = 0.0;
  double totalAsFeO = 0.0;
  double totalAsFe2O3 = 0.0;
};

// Whether an analysis gives any iron: FeO, Fe2O3 or a total.
bool GivesIron(const IronGiven& given);

// The analysis as its quality flags judge it, before its iron is split:
// where it gives a total and not both FeO and Fe2O3, the total stands in
// FeO (in Fe2O3 when it is given as Fe2O3 only).
SOxidepc AnalysisAsGiven(const SOxidepc& fields, const IronGiven& given);

// Which iron an analysis has, and what became of it.
enum class IronState {
  kNone,         // no iron at all
  kFeOAndFe2O3,  // FeO and Fe2O3 given together, used as given
  kDerived,      // one of FeO and Fe2O3 with a total: the other from both
  kSplit,        // total iron split by the rule
  kKeptAsGiven,  // total iron or one of FeO and Fe2O3, rule "measured"
};

// The iron of one analysis after the rule.
struct IronResult {
  IronState state = IronState::kNone;
  // What the analysis gave: "FeO+Fe2O3", "FeO", "Fe2O3", "FeOT", "Fe2O3T",
  // "FeO+FeOT" and so on.
  std::string given;
  // The values it gave, as read: what the draws of its uncertainty vary.
  IronGiven givenValues;
  double FeO = 0.0;    // weight %
  double Fe2O3 = 0.0;  // weight %
};

// The total iron of FeO and Fe2O3 (weight %) as weight % FeO, with the
// engine's formula weights.
double TotalIronAsFeO(double FeO, double Fe2O3);

// Splits total iron (weight % FeO) into FeO and Fe2O3 in the mass ratio
// FeO / (FeO + Fe2O3) = feoMassRatio (0 to 1), holding exactly the iron
// atoms of the total.
void SplitTotalIron(double totalAsFeO, double feoMassRatio, double& FeO,
                    double& Fe2O3);

// FeO / (FeO + Fe2O3) by mass after Le Maitre (1976), from SiO2 and
// Na2O + K2O of the analysis recalculated to 100 % without volatiles, kept
// within 0 and 1.
double LeMaitreFeORatio(double SiO2, double alkalis, bool plutonic);

// Fe2O3 / FeO by mass after Middlemost (1989), by the TAS field of SiO2 and
// Na2O + K2O of the analysis recalculated to 100 % without volatiles with
// all iron as FeO.
double MiddlemostFe2O3ToFeO(double SiO2, double alkalis);

// SiO2 and Na2O + K2O of ox recalculated to 100 % without H2O+, H2O- and
// CO2, with its iron replaced by totalAsFeO; both 0 for an empty analysis.
void AnhydrousSilicaAlkalis(const SOxidepc& ox, double totalAsFeO, double& SiO2,
                            double& alkalis);

// FeO / (FeO + Fe2O3) by mass that the rule gives for ox, whose total iron
// is totalAsFeO.  Not for kMeasured.
double FeORatioOfRule(const SOxidepc& ox, double totalAsFeO,
                      const IronOptions& options);

// Applies the iron options to ox, whose FeO and Fe2O3 fields are replaced
// by the result; given holds what the analysis gave (for the program's own
// files, its FeO and Fe2O3 fields).  FeO and Fe2O3 given together take
// precedence over a total.
IronResult ApplyIron(SOxidepc& ox, const IronGiven& given,
                     const IronOptions& options);

// What is wrong with the iron of result when the rule made FeO or Fe2O3
// above 100 wt %, which no analysis holds: a total split by the rule, or
// the oxide derived from a total, can pass it where every value given is
// within 100 wt % (FeO 95 split at Fe3+/Fe 1 is 105.6 wt % Fe2O3).  Such
// an analysis is a data error of the row, as a value above 100 wt % is;
// empty when its iron is within 100 wt %.
std::string IronAboveMostWeightPercent(const IronResult& result);

// The iron counts of a run, by state.
struct IronCounts {
  long none = 0;
  long asGiven = 0;
  long derived = 0;
  long split = 0;
  long keptAsGiven = 0;

  // Counts one analysis.
  void Add(const IronResult& result);
  // Adds the counts of other, those of another part of the same file.
  void Add(const IronCounts& other);
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_IRON_H_
