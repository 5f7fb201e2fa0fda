// How firmly an analysis holds its names under its analytical uncertainty:
// the analysis is named again many times, each time with every value
// above zero drawn about its value as read (before the iron split and the
// recalculation) by its 1 sigma, through the run's own iron rule,
// recalculation, CO2 and naming scheme; the share of the draws that keep
// each name is its confidence.  Each drawn analysis goes straight to the
// engine's naming: nothing is read, formatted or tabled for it.
#ifndef PELORAN_ENGINE_UNCERTAINTY_DRAWS_H_
#define PELORAN_ENGINE_UNCERTAINTY_DRAWS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/import/iron.h"
#include "engine/peloran.h"
#include "engine/plutonic_names.h"
#include "engine/uncertainty/sigma_table.h"

namespace uncertainty {

// The confidence a name needs not to be flagged, by default: nine draws in
// ten.
inline constexpr double kDefaultConfidence = 0.9;
// The seed of the draws, by default.
inline constexpr std::uint64_t kDefaultSeed = 1;

// The draws a run asks for.
struct DrawOptions {
  long draws = 0;  // 0: none, and nothing of the draws in any output
  std::uint64_t seed = kDefaultSeed;
  double confidence = kDefaultConfidence;  // 0 to 1
  SigmaTable sigma = DefaultSigmas();
};

// How the run names every analysis, and so every draw.
struct NamingSettings {
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  peloran_import::IronOptions iron;
};

// The values of an analysis as read, in weight %: the 26 analysed fields
// with FeO and Fe2O3 as the analysis gave them, then its total iron as FeO
// and as Fe2O3 (0 where not given).  sigma holds the analysis's own
// absolute 1 sigma of each value, from an export's uncertainty columns;
// a negative entry: the run's table holds.
struct AnalysisAsRead {
  double value[kDrawnValues] = {};
  double sigma[kDrawnValues];
  AnalysisAsRead() {
    for (double& s : sigma) s = -1.0;
  }
};

// The analysis as read, from its analysed fields (iron resolved or not:
// FeO and Fe2O3 are taken from what was given) and the iron it gave.
AnalysisAsRead AsRead(const SOxidepc& oxide,
                      const peloran_import::IronGiven& given);

// The names an analysis was given, to be compared with its draws'.
struct OwnNames {
  const char* root;
  const char* qualifier;
  const char* jensen;  // empty where the analysis has no class
  const char* afm;     // empty where it has no series
};

// What the draws of one analysis found.
struct NameConfidence {
  double pRoot = 1.0;       // draws whose root name is the analysis's own
  double pQualifier = 1.0;  // root name and qualifier both its own
  std::string altRoot;      // the most frequent other root name, or empty
  bool hasJensen = false;   // pJensen holds; false where no class
  double pJensen = 1.0;
  bool hasAFM = false;
  double pAFM = 1.0;
  // The distinct root names under each iron rule, ";" between them.
  std::string ironRoots;
  bool uncertainName = false;  // pRoot below the run's confidence
  bool ironSensitive = false;  // ironRoots holds more than one name
};

// The words that the draws add to an analysis's flags column, each after a
// space: " uncertain-name", " iron-sensitive".
inline constexpr char kUncertainNameFlag[] = "uncertain-name";
inline constexpr char kIronSensitiveFlag[] = "iron-sensitive";
void AppendFlagWords(const NameConfidence& confidence, std::string& flags);

// The iron rules that the convention check tries, in the order of the
// iron_roots column; "measured" only where FeO and Fe2O3 are both given.
inline constexpr peloran_import::IronRule kComparedIronRules[] = {
    peloran_import::IronRule::kLeMaitreVolcanic,
    peloran_import::IronRule::kLeMaitrePlutonic,
    peloran_import::IronRule::kMiddlemost,
    peloran_import::IronRule::kMeasured,
};

// Names the draws of analyses, one after the other, on one thread: a
// thread keeps one.
class DrawNamer {
 public:
  DrawNamer(const DrawOptions& options, const NamingSettings& naming);
  DrawNamer(const DrawNamer&) = delete;
  DrawNamer& operator=(const DrawNamer&) = delete;

  // Draws the analysis at line line (from 1) of its file options.draws
  // times, names each draw by scheme, and compares the names with own;
  // also names the analysis under each iron rule of kComparedIronRules.
  NameConfidence Assess(const AnalysisAsRead& analysis, long line,
                        NamingScheme scheme, const OwnNames& own);

 private:
  // A PELORAN that names and says nothing.
  class Namer : public PELORAN {
   public:
    void Abort() override;
  };

  // Names values (as read) through iron and the run's recalculation by
  // scheme: the names are namer_'s.
  void NameValues(const double* values, const peloran_import::IronOptions& iron,
                  NamingScheme scheme);
  // Counts the root name just given among the other roots.
  void CountOtherRoot();

  const DrawOptions options_;
  const NamingSettings naming_;
  Namer namer_;
  // The other root names of the draws and how often each came.
  std::vector<std::pair<std::string, long>> otherRoots_;
};

}  // namespace uncertainty

#endif  // PELORAN_ENGINE_UNCERTAINTY_DRAWS_H_
