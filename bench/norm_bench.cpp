// Speed of the CIPW norm on a realistic mix of volcanic rock analyses.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "peloran.h"

namespace {

// Published-like compositions (weight %, SiO2 .. S in record order) of a
// tholeiitic basalt, an andesite, a rhyolite, a nephelinite and a
// carbonated picrite, with minor oxides and volatiles.
constexpr double kTemplates[][numAnalysedFields] = {
    {49.6, 2.73, 13.44, 1.5,  9.8,  0.17, 7.26, 11.4, 2.22,
     0.51, 0.27, 0.3,   0.1,  0.05, 0,    0.02, 0.04, 0.05,
     0.02, 0.01, 0.02,  0.05, 0,    0.03, 0.01, 0.02},
    {59.1, 1.05, 17.0, 2.5, 3.8,  0.1, 1.8, 5.15, 4.2,  2.9,  0.48, 0.8,  0.2,
     0.1,  0,    0.03, 0,   0.02, 0,   0,   0.13, 0.07, 0.01, 0.04, 0.02, 0.01},
    {74.2, 0.2, 13.1, 0.8, 1.0, 0.05, 0.2, 0.9,  4.1,  4.6,  0.03, 0.5, 0.1,
     0,    0,   0.02, 0,   0,   0,    0,   0.08, 0.01, 0.02, 0.05, 0.1, 0},
    {39.5, 2.9,  11.2, 5.1,  7.8,  0.2, 12.5, 14.1, 4.4,
     1.2,  1.1,  1.2,  0.3,  0.4,  0,   0.04, 0.05, 0.03,
     0.03, 0.01, 0.1,  0.12, 0.01, 0.1, 0.03, 0.02},
    {44.0, 0.6, 7.9,  2.0, 9.5,  0.18, 27.0, 6.0, 0.9,  0.2, 0.08, 1.5, 0.2,
     2.0,  0,   0.01, 0.3, 0.02, 0.15, 0.01, 0,   0.02, 0,   0.01, 0,   0.01},
};

// A few thousand analyses scattered around the templates, each field
// varied by up to a fifth.
std::vector<SOxidepc> AnalysisMix() {
  std::mt19937_64 engine(42);
  std::uniform_real_distribution<double> scatter(0.8, 1.2);
  std::vector<SOxidepc> mix(4096);
  for (std::size_t k = 0; k < mix.size(); ++k) {
    const double* base = kTemplates[k % std::size(kTemplates)];
    SOxidepc ox = {};
    for (int i = 0; i < numAnalysedFields; ++i)
      ox.wt[i] = base[i] * scatter(engine);
    mix[k] = ox;
  }
  return mix;
}

void BM_CalcCIPW(benchmark::State& state) {
  const std::vector<SOxidepc> mix = AnalysisMix();
  PELORAN peloran;
  std::size_t k = 0;
  for (auto _ : state) {
    SOxidepc ox = mix[k];
    SNormpc nm = {};
    benchmark::DoNotOptimize(peloran.CalcCIPW(kCO2AsCaMgFeCarb, ox, nm));
    benchmark::DoNotOptimize(nm);
    k = (k + 1) % mix.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcCIPW);

}  // namespace

BENCHMARK_MAIN();
