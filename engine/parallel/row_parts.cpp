// Parts of a batch shared among threads.

#include "engine/parallel/row_parts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void ForEachPart(int threads, long parts,
                 const std::function<void(int thread, long part)>& work) {
  const int used =
      static_cast<int>(std::max(1L, std::min<long>(threads, parts)));
  std::atomic<long> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr firstError;
  std::mutex errorLock;
  const auto run = [&](int thread) {
    try {
      for (long part = next++; part < parts && !failed; part = next++) {
        work(thread, part);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(errorLock);
      if (!firstError) firstError = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(used - 1));
  for (int thread = 1; thread < used; ++thread)
    helpers.emplace_back(run, thread);
  run(0);
  for (std::thread& helper : helpers) helper.join();
  if (firstError) std::rethrow_exception(firstError);
}
