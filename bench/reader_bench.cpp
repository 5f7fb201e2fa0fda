// Speed of the file reader, per analysis row, on a generated file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/analysis_mix.h"
#include "engine/peloran.h"

namespace {

constexpr long kRowsInFile = 100000;

// A generated analysis file that lives as long as the object.
class GeneratedFile {
 public:
  GeneratedFile() {
    char name[] = "/tmp/peloran_reader_benchXXXXXX";
    const int fd = mkstemp(name);
    name_ = name;
    std::FILE* out = fdopen(fd, "w");
    if (out == nullptr || !WriteAnalysisFile(out, kRowsInFile)) std::abort();
    std::fclose(out);
  }
  ~GeneratedFile() { unlink(name_.c_str()); }
  GeneratedFile(const GeneratedFile&) = delete;
  GeneratedFile& operator=(const GeneratedFile&) = delete;

  const char* name() const { return name_.c_str(); }

 private:
  std::string name_;
};

void BM_ReadTabDelimitedRow(benchmark::State& state) {
  // Made once for every run of the benchmark.
  static const GeneratedFile file;
  PELORAN peloran;
  if (!peloran.OpenInputFile(file.name())) std::abort();
  for (auto _ : state) {
    peloran.Init();
    peloran.ReadTabDelimitedRow();
    if (!peloran.validRow) {
      // At the end of the file: start it again, off the clock.
      state.PauseTiming();
      peloran.CloseInputFile();
      if (!peloran.OpenInputFile(file.name())) std::abort();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(peloran.oxide);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadTabDelimitedRow);

}  // namespace
