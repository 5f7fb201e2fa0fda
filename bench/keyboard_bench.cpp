// The cost of the keyboard poll of a batch, UserAbort, per call.  Run on a
// pseudo-terminal, as run.sh runs it, it includes the terminal calls of the
// polls themselves, made once in a few milliseconds; on a file or a pipe it
// is the cost of the clock alone.

#include <benchmark/benchmark.h>

#include "engine/console.h"
#include "engine/peloran.h"

namespace {

void BM_UserAbort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(UserAbort());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserAbort)->MinTime(1.0);

}  // namespace
