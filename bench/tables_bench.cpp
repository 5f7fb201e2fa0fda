// Speed of the three table writers, per analysis, to a stream that throws
// the text away, so that only the composing of the text is measured.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <vector>

#include "bench/analysis_mix.h"
#include "engine/number_format.h"
#include "engine/peloran.h"

namespace {

constexpr std::size_t kMixSize = 1024;

// Takes every character and keeps none.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Analyses named as the batch task names them, ready to be written.
std::vector<SAnalysisData> NamedAnalyses() {
  const std::vector<SOxidepc> mix = AnalysisMix(kMixSize);
  std::vector<SAnalysisData> named(kMixSize);
  PELORAN peloran;
  for (std::size_t k = 0; k < kMixSize; ++k) {
    peloran.Init();
    std::snprintf(peloran.specimen.name, lenSpecName, "Sample %07zu", k + 1);
    peloran.oxide = mix[k];
    peloran.GetTASName(kWaterCO2Free, kCO2AsCaMgFeCarb);
    named[k] = {peloran.specimen, peloran.oxide, peloran.norm};
  }
  return named;
}

// Makes analysis the current analysis of peloran.
void MakeCurrent(const SAnalysisData& analysis, PELORAN& peloran) {
  peloran.specimen = analysis.specimen;
  peloran.oxide = analysis.oxide;
  peloran.norm = analysis.norm;
  peloran.validRow = true;
}

// Runs write once per iteration, each time on the next analysis.
template <typename Write>
void WriteEach(benchmark::State& state, Write write) {
  const std::vector<SAnalysisData> named = NamedAnalyses();
  NullBuffer discard;
  std::ostream out(&discard);
  PELORAN peloran;
  std::size_t k = 0;
  for (auto _ : state) {
    MakeCurrent(named[k], peloran);
    write(peloran, out);
    k = (k + 1) % kMixSize;
  }
  state.SetItemsProcessed(state.iterations());
}

// The shared number format on every value of the named analyses, one
// value per iteration.
void BM_FormatFixed2(benchmark::State& state) {
  std::vector<double> values;
  for (const SAnalysisData& analysis : NamedAnalyses()) {
    values.insert(values.end(), std::begin(analysis.oxide.wt),
                  std::end(analysis.oxide.wt));
    values.insert(values.end(), std::begin(analysis.norm.wt),
                  std::end(analysis.norm.wt));
  }
  char text[kMaxFixed2Chars];
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFixed2(values[k], text));
    benchmark::ClobberMemory();
    k = k + 1 < values.size() ? k + 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFixed2);

void BM_WriteTable(benchmark::State& state) {
  WriteEach(state, [](PELORAN& p, std::ostream& out) { p.WriteTable(out); });
}
BENCHMARK(BM_WriteTable);

void BM_WriteAsVertTable(benchmark::State& state) {
  WriteEach(state, [](PELORAN& p, std::ostream& out) {
    p.WriteAsVertTable(out, numTableCols, false);
  });
}
BENCHMARK(BM_WriteAsVertTable);

void BM_WriteAsHorzTable(benchmark::State& state) {
  WriteEach(state,
            [](PELORAN& p, std::ostream& out) { p.WriteAsHorzTable(out); });
}
BENCHMARK(BM_WriteAsHorzTable);

}  // namespace
