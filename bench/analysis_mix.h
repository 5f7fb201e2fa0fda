// Realistic analyses for the benchmarks: scattered around a few volcanic
// rock compositions with their minor oxides, volatiles and halogens, with
// the minor elements that a laboratory did not determine left out.  The
// same count and seed always give the same analyses.
#ifndef PELORAN_BENCH_ANALYSIS_MIX_H_
#define PELORAN_BENCH_ANALYSIS_MIX_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/peloran.h"

inline constexpr unsigned long kDefaultMixSeed = 20240611;

// count analyses, as read from a file: the analysed fields set, the
// derived ones zero.
std::vector<SOxidepc> AnalysisMix(std::size_t count,
                                  unsigned long seed = kDefaultMixSeed);

// Writes a tab-delimited analysis file of count analyses to out: a header
// line naming the 26 analysed fields, then one line per analysis whose
// values have two to four decimals and whose undetermined fields are empty
// cells.  False when a write failed.
bool WriteAnalysisFile(std::FILE* out, long count,
                       unsigned long seed = kDefaultMixSeed);

// The text of the file that WriteAnalysisFile writes.
std::string AnalysisFileText(long count, unsigned long seed = kDefaultMixSeed);

#endif  // PELORAN_BENCH_ANALYSIS_MIX_H_
