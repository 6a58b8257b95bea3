#include "workers.h"

#include <algorithm>

namespace tabbrel {

Workers::~Workers() {
  Finish();
  for (std::thread& thread : threads_) thread.join();
}

void Workers::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = true;
  }
  wake_.notify_all();
}

void Workers::Run(size_t count, size_t workers, const Work& work) {
  workers = std::clamp<size_t>(workers, 1, std::max<size_t>(count, 1));
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (end_) workers = 1;
    work_ = &work;
    count_ = count;
    active_ = workers;
    running_ = workers - 1;
    error_ = nullptr;
    next_.store(0, std::memory_order_relaxed);
    ++run_;
    // The threads the run lacks are started one after another, each by the one before it
    // (Serve): a thread's start costs its starter a few tenths of a millisecond, up to one and a
    // half on a busy virtual machine, and the caller goes to the items after the first.
    if (threads_.size() + 1 < workers) StartThread();
    wake = workers > 1 || lent_ > 0;
  }
  if (wake) wake_.notify_all();
  Take(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  work_ = nullptr;
  if (error_) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    lock.unlock();
    std::rethrow_exception(error);
  }
}

// The items a worker takes, one at a time, until none is left.
void Workers::Take(size_t worker) {
  for (size_t item; (item = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
    try {
      (*work_)(item, worker);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
      next_.store(count_, std::memory_order_relaxed);  // the items not taken are left
    }
  }
}

void Workers::Lend() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t served = run_;
  // A run already under way is joined too, where items are left.
  if (work_ != nullptr) --served;
  ++lent_;
  for (;;) {
    wake_.wait(lock, [this, served] { return end_ || (work_ != nullptr && run_ != served); });
    if (end_) break;
    served = run_;
    // Only while items are left: the run's caller is then still taking them, and waits for this
    // thread too once it is counted among the running.
    if (next_.load(std::memory_order_relaxed) >= count_) continue;
    const size_t worker = active_;
    ++running_;
    lock.unlock();
    Take(worker);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
  --lent_;
}

void Workers::StartThread() {
  try {
    const size_t worker = threads_.size() + 1;
    // It serves the run in hand, which waits for it.
    threads_.emplace_back([this, worker, served = run_ - 1] { Serve(worker, served); });
  } catch (...) {
    // No thread to be had: the run's workers that have none are counted done, and the workers
    // there are take the items.
    const size_t missing = active_ - 1 - threads_.size();
    active_ -= missing;
    running_ -= missing;
    if (running_ == 0) done_.notify_one();
  }
}

void Workers::Serve(size_t worker, uint64_t served) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The next thread the run in hand lacks, started here rather than by its caller.
  if (threads_.size() + 1 < active_) StartThread();
  for (;;) {
    wake_.wait(lock, [this, served] { return end_ || run_ != served; });
    if (end_) return;
    served = run_;
    if (worker >= active_) continue;  // not one of this run's
    lock.unlock();
    Take(worker);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace tabbrel
