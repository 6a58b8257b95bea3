#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "workers.h"

namespace {

// Every item is taken once, by a worker of the run, whatever the runs before it asked for: runs
// that start threads after others have served, runs on fewer workers than there are threads, runs
// of no item and of fewer items than workers.
TEST(Workers, EachItemOnceOnTheWorkersOfItsRun) {
  tabbrel::Workers workers;
  const struct {
    size_t count, workers;
  } runs[] = {{100, 2}, {1000, 6}, {50, 3}, {0, 4}, {3, 8}, {10000, 8}, {1, 1}, {500, 5}, {2000, 8}};
  for (int round = 0; round < 20; ++round) {
    for (const auto& r : runs) {
      SCOPED_TRACE(testing::Message() << r.count << " items on " << r.workers << " workers, round " << round);
      std::vector<std::atomic<int>> taken(r.count);
      std::atomic<size_t> outside{0};
      workers.Run(r.count, r.workers, [&](size_t item, size_t worker) {
        taken[item].fetch_add(1);
        if (worker >= r.workers) outside.fetch_add(1);
      });
      for (size_t i = 0; i < r.count; ++i) ASSERT_EQ(taken[i].load(), 1) << i;
      EXPECT_EQ(outside.load(), 0u);
    }
  }
}

// An item that throws ends its run: the exception comes back to the caller, and the next run goes
// on as usual.
TEST(Workers, AnItemThatThrowsEndsTheRunAndTheNextRunsWhole) {
  tabbrel::Workers workers;
  std::atomic<int> done{0};
  EXPECT_THROW(workers.Run(1000, 4,
                           [&](size_t item, size_t) {
                             if (item == 10) throw std::runtime_error("item 10");
                             done.fetch_add(1);
                           }),
               std::runtime_error);
  EXPECT_LT(done.load(), 1000);
  std::atomic<int> again{0};
  workers.Run(1000, 4, [&](size_t, size_t) { again.fetch_add(1); });
  EXPECT_EQ(again.load(), 1000);
}

// A thread lent to the runs takes items beside the run's workers, as the worker after them, and
// the run returns only once the lent thread's items are done; after Finish it returns, and a run
// takes the caller's thread alone. The caller's item waits until the lent thread has taken the
// other one, and the lent thread's item ends only after the caller's.
TEST(Workers, ALentThreadTakesItemsAndIsWaitedFor) {
  tabbrel::Workers workers;
  std::mutex mutex;
  std::condition_variable changed;
  bool lent_took = false, caller_done = false;
  std::atomic<bool> lent_done{false};
  std::atomic<size_t> lent_worker{99};
  std::thread lender([&] { workers.Lend(); });
  workers.Run(2, 1, [&](size_t, size_t worker) {
    std::unique_lock<std::mutex> lock(mutex);
    if (worker == 0) {
      changed.wait(lock, [&] { return lent_took; });
      caller_done = true;
      changed.notify_all();
      return;
    }
    lent_worker = worker;
    lent_took = true;
    changed.notify_all();
    changed.wait(lock, [&] { return caller_done; });
    lock.unlock();
    std::this_thread::yield();
    lent_done = true;
  });
  EXPECT_TRUE(lent_done.load());
  EXPECT_EQ(lent_worker.load(), 1u);
  // Further runs: every item once, the lent thread as the worker after the run's.
  const struct {
    size_t count, workers;
  } runs[] = {{100, 1}, {1000, 3}, {0, 2}, {5000, 8}};
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << r.count << " items on " << r.workers << " workers and the lent thread");
    std::vector<std::atomic<int>> taken(r.count);
    std::atomic<size_t> outside{0};
    workers.Run(r.count, r.workers, [&](size_t item, size_t worker) {
      taken[item].fetch_add(1);
      if (worker > r.workers) outside.fetch_add(1);
    });
    for (size_t i = 0; i < r.count; ++i) ASSERT_EQ(taken[i].load(), 1) << i;
    EXPECT_EQ(outside.load(), 0u);
  }
  workers.Finish();
  lender.join();
  std::atomic<size_t> others{0};
  workers.Run(1000, 4, [&](size_t, size_t worker) {
    if (worker != 0) others.fetch_add(1);
  });
  EXPECT_EQ(others.load(), 0u);
  workers.Lend();  // after Finish: returns at once
}

}  // namespace
