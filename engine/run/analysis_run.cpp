// What a run of one input file met.

#include "engine/run/analysis_run.h"

void FileSummary::Add(const FileSummary& part) {
  LineCounts::Add(part);
  named += part.named;
  unbalancedNorms += part.unbalancedNorms;
  plutonic += part.plutonic;
  metamorphic += part.metamorphic;
  uncertainNames += part.uncertainNames;
  ironSensitive += part.ironSensitive;
  iron.Add(part.iron);
  flags.Add(part.flags);
  for (const auto& [root, count] : part.rootNames) rootNames[root] += count;
}
