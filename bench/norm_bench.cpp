// Speed of the CIPW norm, and of the whole naming of an analysis
// (recalculation, norm, TAS name and the amended specimen name), on a
// realistic mix of volcanic rock analyses.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/analysis_mix.h"
#include "engine/peloran.h"

namespace {

// A power of two, so that the next analysis is found by a mask.
constexpr std::size_t kMixSize = 4096;

void BM_CalcCIPW(benchmark::State& state) {
  const std::vector<SOxidepc> mix = AnalysisMix(kMixSize);
  PELORAN peloran;
  std::size_t k = 0;
  for (auto _ : state) {
    SOxidepc ox = mix[k];
    SNormpc nm = {};
    benchmark::DoNotOptimize(peloran.CalcCIPW(kCO2AsCaMgFeCarb, ox, nm));
    benchmark::DoNotOptimize(nm);
    k = (k + 1) % kMixSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcCIPW);

// One analysis as the batch task names it with its first options: cleared,
// filled as the reader leaves it, recalculated free of water and CO2,
// normed and named.
void BM_NameAnalysis(benchmark::State& state) {
  const std::vector<SOxidepc> mix = AnalysisMix(kMixSize);
  PELORAN peloran;
  std::size_t k = 0;
  for (auto _ : state) {
    peloran.Init();
    std::strcpy(peloran.specimen.name, "Sample 0001234 tholeiite");
    peloran.oxide = mix[k];
    peloran.validRow = true;
    peloran.GetTASName(kWaterCO2Free, kCO2AsCaMgFeCarb);
    benchmark::DoNotOptimize(peloran.specimen);
    k = (k + 1) % kMixSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameAnalysis);

}  // namespace
