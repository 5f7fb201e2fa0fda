// The draws of an analysis and their tally.

#include "engine/uncertainty/draws.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"
#include "engine/uncertainty/deviates.h"

namespace uncertainty {

namespace {

// The value slots of FeO and Fe2O3 among the analysed fields.
constexpr int kFeOSlot = 4;
constexpr int kFe2O3Slot = 3;

// One value drawn: x (1 + s z) for a relative 1 sigma s, x + s z for an
// absolute one; a draw below 0 is 0, and a value of 0 (not given) stays 0.
double DrawnValue(double x, const Sigma& sigma, double z) {
  if (!(x > 0)) return x;
  const double drawn =
      sigma.relative ? x * (1.0 + sigma.value * z) : x + sigma.value * z;
  return drawn < 0 ? 0.0 : drawn;
}

// The share count / draws.
double Share(long count, long draws) {
  return static_cast<double>(count) / static_cast<double>(draws);
}

}  // namespace

AnalysisAsRead AsRead(const SOxidepc& oxide,
                      const peloran_import::IronGiven& given) {
  AnalysisAsRead read;
  for (int i = 0; i < numAnalysedFields; ++i) read.value[i] = oxide.wt[i];
  read.value[kFeOSlot] = given.FeO;
  read.value[kFe2O3Slot] = given.Fe2O3;
  read.value[kTotalIronAsFeOSlot] = given.totalAsFeO;
  read.value[kTotalIronAsFe2O3Slot] = given.totalAsFe2O3;
  return read;
}

void AppendFlagWords(const NameConfidence& confidence, std::string& flags) {
  for (const auto& [set, word] :
       {std::pair{confidence.uncertainName, kUncertainNameFlag},
        std::pair{confidence.ironSensitive, kIronSensitiveFlag}}) {
    if (!set) continue;
    if (!flags.empty()) flags += ' ';
    flags += word;
  }
}

void DrawNamer::Namer::Abort() {
  throw std::runtime_error("the engine stopped on an internal error");
}

DrawNamer::DrawNamer(const DrawOptions& options, const NamingSettings& naming)
    : options_(options), naming_(naming) {}

void DrawNamer::NameValues(const double* values,
                           const peloran_import::IronOptions& iron,
                           NamingScheme scheme) {
  PELORAN& pel = namer_;
  pel.Init();
  for (int i = 0; i < numAnalysedFields; ++i) pel.oxide.wt[i] = values[i];
  const peloran_import::IronGiven given = {values[kFeOSlot], values[kFe2O3Slot],
                                           values[kTotalIronAsFeOSlot],
                                           values[kTotalIronAsFe2O3Slot]};
  peloran_import::ApplyIron(pel.oxide, given, iron);
  // The naming of NameByScheme, without the amended specimen name that no
  // draw shows.
  pel.GetTASName(pel.TASOptName, pel.TASRootName, pel.TASFieldSymbol, pel.oxide,
                 pel.norm, naming_.recalcMode, naming_.CO2usage);
  if (scheme == NamingScheme::kPlutonic) GivePlutonicNames(pel);
}

void DrawNamer::CountOtherRoot() {
  const std::string_view root = namer_.TASRootName;
  for (auto& [name, count] : otherRoots_) {
    if (name == root) {
      ++count;
      return;
    }
  }
  otherRoots_.emplace_back(root, 1);
}

NameConfidence DrawNamer::Assess(const AnalysisAsRead& analysis, long line,
                                 NamingScheme scheme, const OwnNames& own) {
  NameConfidence result;
  const long draws = options_.draws;
  result.hasJensen = own.jensen[0] != '\0';
  result.hasAFM = own.afm[0] != '\0';

  // 1. The draws, each named as the analysis is, and their names counted.
  long sameRoot = 0, sameQualifier = 0, sameJensen = 0, sameAFM = 0;
  otherRoots_.clear();
  // The pairs of values with a value to draw, and each value's 1 sigma.
  static_assert(kDrawnValues % 2 == 0, "the values are drawn in pairs");
  int pairs[kDrawnValues / 2];
  int usedPairs = 0;
  for (int pair = 0; pair < kDrawnValues / 2; ++pair) {
    if (analysis.value[2 * pair] > 0 || analysis.value[2 * pair + 1] > 0) {
      pairs[usedPairs++] = pair;
    }
  }
  Sigma sigma[kDrawnValues];
  for (int slot = 0; slot < kDrawnValues; ++slot) {
    const double own = analysis.sigma[slot];
    sigma[slot] = own >= 0 ? Sigma{own, false} : options_.sigma.of[slot];
  }
  double z[kDrawnValues] = {};
  double drawn[kDrawnValues];
  for (long draw = 0; draw < draws; ++draw) {
    NormalPairs(DrawKey(options_.seed, line, draw), pairs, usedPairs, z);
    for (int slot = 0; slot < kDrawnValues; ++slot) {
      drawn[slot] = DrawnValue(analysis.value[slot], sigma[slot], z[slot]);
    }
    NameValues(drawn, naming_.iron, scheme);
    if (std::strcmp(namer_.TASRootName, own.root) == 0) {
      ++sameRoot;
      if (std::strcmp(namer_.TASOptName, own.qualifier) == 0) ++sameQualifier;
    } else {
      CountOtherRoot();
    }
    if (result.hasJensen &&
        std::strcmp(jensen::ClassOf(namer_.oxide), own.jensen) == 0) {
      ++sameJensen;
    }
    if (result.hasAFM &&
        std::strcmp(afm::SeriesOf(namer_.oxide, namer_.TASOptName), own.afm) ==
            0) {
      ++sameAFM;
    }
  }
  if (draws > 0) {
    result.pRoot = Share(sameRoot, draws);
    result.pQualifier = Share(sameQualifier, draws);
    result.pJensen = Share(sameJensen, draws);
    result.pAFM = Share(sameAFM, draws);
  }
  result.uncertainName = result.pRoot < options_.confidence;

  // 2. The most frequent other root name; of two as frequent, the first in
  // the alphabet.
  long most = 0;
  for (const auto& [name, count] : otherRoots_) {
    if (count > most || (count == most && name < result.altRoot)) {
      most = count;
      result.altRoot = name;
    }
  }

  // 3. The root names under each iron rule, each name once.
  const bool givesFeOAndFe2O3 =
      analysis.value[kFeOSlot] > 0 && analysis.value[kFe2O3Slot] > 0;
  std::vector<std::string> ironRoots;
  for (const peloran_import::IronRule rule : kComparedIronRules) {
    if (rule == peloran_import::IronRule::kMeasured && !givesFeOAndFe2O3) {
      continue;
    }
    peloran_import::IronOptions iron = naming_.iron;
    iron.rule = rule;
    NameValues(analysis.value, iron, scheme);
    const std::string root = namer_.TASRootName;
    bool seen = false;
    for (const std::string& name : ironRoots) seen = seen || name == root;
    if (seen) continue;
    if (!ironRoots.empty()) result.ironRoots += ';';
    result.ironRoots += root;
    ironRoots.push_back(root);
  }
  result.ironSensitive = ironRoots.size() > 1;
  return result;
}

}  // namespace uncertainty
