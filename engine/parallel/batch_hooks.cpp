// What the parallel batch loop does by default at each of its hooks, and
// the processors it may run on.

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/parallel/block_namer.h"
#include "engine/parallel/parallel_batch.h"

int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned known = std::thread::hardware_concurrency();
  return known > 0 ? static_cast<int>(known) : 1;
}

void ParallelBatchHooks::DataError(PELORAN& pel, const NamedBlock& block) {
  pel.AbortDataError(block.error.text.c_str(), block.error.kind);
}

std::size_t ParallelBatchHooks::WholeRowsLength(std::string_view bytes,
                                                std::size_t searched) const {
  if (searched >= bytes.size()) return 0;
  const void* end =
      memrchr(bytes.data() + searched, '\n', bytes.size() - searched);
  return end == nullptr ? 0
                        : static_cast<std::size_t>(
                              static_cast<const char*>(end) - bytes.data()) +
                              1;
}

long ParallelBatchHooks::RowsIn(std::string_view block) const {
  return static_cast<long>(std::count(block.begin(), block.end(), '\n'));
}

void ParallelBatchHooks::NameRest(PELORAN& pel, ERecalculate recalcMode,
                                  ECO2Usage CO2usage,
                                  const StopTest& stopRequested) {
  NameEveryAnalysis(pel, recalcMode, CO2usage, stopRequested);
}

std::unique_ptr<BlockWorker> EngineBatchHooks::MakeWorker(
    const PELORAN& file, const BatchPlan& plan) {
  return std::make_unique<BlockNamer>(file, plan);
}
