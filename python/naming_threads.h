// What the threads that name a batch share: the engine's reports of each
// discarded, and which runs of rows are named so far.
#ifndef PELORAN_PYTHON_NAMING_THREADS_H_
#define PELORAN_PYTHON_NAMING_THREADS_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <vector>

#include "engine/reports.h"

namespace peloran_python {

// The engine's reports of the calling thread discarded while the object
// lives: they are not wanted (the results say the same), and a stream shared
// among threads is no place for them.
class ReportsDiscarded {
 public:
  ReportsDiscarded() { SetThreadReportStream(&discarded_); }
  ~ReportsDiscarded() { SetThreadReportStream(nullptr); }
  ReportsDiscarded(const ReportsDiscarded&) = delete;
  ReportsDiscarded& operator=(const ReportsDiscarded&) = delete;

 private:
  std::ostream discarded_{nullptr};
};

// Which runs of rows are named, for a thread that waits for them in order.
class RunsNamed {
 public:
  explicit RunsNamed(long runs) : named_(static_cast<std::size_t>(runs)) {}

  // Run run is named: its results and reports are complete.
  void Done(long run) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      named_[static_cast<std::size_t>(run)] = true;
    }
    changed_.notify_all();
  }
  // No run will be named any more.
  void End() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  // Waits until run is named (true) or the naming has ended without it.
  bool Wait(long run) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(
        lock, [&] { return named_[static_cast<std::size_t>(run)] || ended_; });
    return named_[static_cast<std::size_t>(run)];
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> named_;
  bool ended_ = false;
};

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_NAMING_THREADS_H_
