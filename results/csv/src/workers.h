// Threads kept for the whole export that take the items of a piece of work one at a time, the
// caller's thread among them: a share of the work is never fixed in advance, so a thread that
// finishes early takes the next item rather than wait for the slowest, and no thread is started
// for each piece of work.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tabbrel {

class Workers {
 public:
  // The item `item`, taken by the worker `worker` (0 the caller's thread).
  using Work = std::function<void(size_t item, size_t worker)>;

  Workers() = default;
  ~Workers();  // ends the threads
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Runs work(item, worker) for each item of 0 .. count - 1, once, on at most `workers` workers
  // (threads started as needed, the caller's thread taking items too; fewer where no thread can be
  // had); returns when every item is done. An item that throws ends the run: the items not yet
  // taken are left, and the first exception is thrown again here.
  void Run(size_t count, size_t workers, const Work& work);

  // Lends the calling thread to the runs until Finish: it takes items of the run in hand and of
  // each run after it beside the run's workers, as worker number `workers` of the run (the caller
  // of Run keeps room for one worker more while a thread may be lent). Returns once Finish was
  // called; at once when it was called before.
  void Lend();
  // No run after this one: a lent thread returns, and the threads end as soon as they are woken
  // rather than at the destruction, which only joins them (a thread that ends while the caller
  // goes on costs the caller nothing; one woken to end at the join costs it the wake-up). A run
  // after it takes the caller's thread alone.
  void Finish();

 private:
  // Under the lock: starts the next thread, to serve the run in hand (which counts it among its
  // workers and waits for it); where none can be had, the run's workers without a thread are
  // counted done.
  void StartThread();
  // A thread's loop: each run after `served` that it is one of the workers of. It first starts the
  // next thread the run in hand lacks.
  void Serve(size_t worker, uint64_t served);
  void Take(size_t worker);

  std::vector<std::thread> threads_;  // worker i + 1
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const Work* work_ = nullptr;
  size_t count_ = 0;
  size_t active_ = 0;   // the workers of the run in hand, the caller's included
  size_t running_ = 0;  // of its threads, those not yet done with it
  uint64_t run_ = 0;    // the number of the run in hand
  bool end_ = false;
  size_t lent_ = 0;  // threads waiting in Lend
  std::atomic<size_t> next_{0};
  std::exception_ptr error_;
};

}  // namespace tabbrel
