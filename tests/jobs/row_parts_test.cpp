// ForEachPart: every part once, on at most the threads asked for, and the
// first failure thrown again once every thread has ended.

#include "engine/parallel/row_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ForEachPart, DoesEveryPartOnceOnTheThreadsAskedFor) {
  struct Case {
    int threads;
    long parts;
  };
  for (const Case c : {Case{1, 5}, Case{4, 1000}, Case{8, 3}, Case{3, 0}}) {
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(c.parts));
    std::mutex lock;
    std::set<int> threadsSeen;
    std::set<std::thread::id> idsSeen;
    const std::thread::id caller = std::this_thread::get_id();
    bool callerIsThread0 = true;
    ForEachPart(c.threads, c.parts, [&](int thread, long part) {
      ++done[static_cast<std::size_t>(part)];
      const std::lock_guard<std::mutex> guard(lock);
      threadsSeen.insert(thread);
      idsSeen.insert(std::this_thread::get_id());
      if (thread == 0 && std::this_thread::get_id() != caller) {
        callerIsThread0 = false;
      }
    });
    for (const auto& count : done) EXPECT_EQ(count, 1);
    // A thread number names one thread, and there are no more than asked
    // for, nor than parts; the calling thread is thread 0.
    EXPECT_LE(threadsSeen.size(), static_cast<std::size_t>(c.threads));
    EXPECT_LE(threadsSeen.size(), static_cast<std::size_t>(c.parts));
    EXPECT_EQ(threadsSeen.size(), idsSeen.size());
    EXPECT_TRUE(callerIsThread0);
  }
}

TEST(ForEachPart, ThrowsTheFailureOnceEveryThreadHasEnded) {
  std::atomic<int> running{0};
  EXPECT_THROW(ForEachPart(4, 10000,
                           [&](int, long part) {
                             ++running;
                             if (part == 50) {
                               --running;
                               throw std::runtime_error("a part failed");
                             }
                             --running;
                           }),
               std::runtime_error);
  EXPECT_EQ(running, 0);
}

}  // namespace
