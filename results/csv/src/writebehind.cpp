#include "writebehind.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/memoryadvice.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabbrel {

namespace {
// How long a waiting thread watches for a change before it sleeps (<chrono> cannot be read in
// the programs' character set).
constexpr int64_t kWatchNanoseconds = 200000;

void Relax() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}
}  // namespace

template <class Ready>
void CsvExporter::HistoryWork::Await(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                     int& sleepers, Ready ready) {
  if (ready()) return;
  const int64_t until = plat::MonotonicNanoseconds() + kWatchNanoseconds;
  for (;;) {
    const uint64_t seen = changes_.load(std::memory_order_relaxed);
    lock.unlock();
    bool late = false;
    while (changes_.load(std::memory_order_relaxed) == seen) {
      for (int i = 0; i < 64; ++i) Relax();
      plat::YieldProcessor();  // to a thread of this CPU that has work, if any
      if (plat::MonotonicNanoseconds() >= until) {
        late = true;
        break;
      }
    }
    lock.lock();
    if (ready()) return;
    if (late) break;
  }
  ++sleepers;
  wake.wait(lock, ready);
  --sleepers;
}

CsvExporter::HistoryWork::HistoryWork(CsvExporter& exporter, int formatters, size_t block_bytes)
    : exporter_(exporter), formatterCount_(std::max(formatters, 0)) {
  // Enough for the runs that each thread has one to fill and one waiting for the writer, and
  // the writer one; two more for the caller's own rows.
  const size_t blocks = 2 * (static_cast<size_t>(formatterCount_) + 1) + 1;
  for (size_t i = 0; i < blocks + 2; ++i) {
    blocks_.push_back(std::make_unique<RowBlock>());
    blocks_.back()->bytes.Reserve(block_bytes, 0);
    blocks_.back()->caller = i >= blocks;
    (i >= blocks ? callerFree_ : free_).push_back(blocks_.back().get());
  }
  try {
    writer_ = std::thread(&HistoryWork::Write, this);
    for (int i = 0; i < formatters; ++i) formatters_.emplace_back(&HistoryWork::Format, this);
  } catch (...) {
    EndThreads(true);  // those started end before the members they use go
    throw;
  }
}

CsvExporter::HistoryWork::~HistoryWork() { EndThreads(true); }

void CsvExporter::HistoryWork::EndThreads(bool drop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    dropping_ = dropping_ || drop;
    changes_.fetch_add(1, std::memory_order_relaxed);
  }
  writerWake_.notify_all();
  runWake_.notify_all();
  blockFreed_.notify_all();
  runDone_.notify_all();
  if (writer_.joinable()) writer_.join();
  for (std::thread& thread : formatters_) {
    if (thread.joinable()) thread.join();
  }
}

CsvExporter::RowBlock* CsvExporter::HistoryWork::FreeBlock(std::unique_lock<std::mutex>& lock) {
  Await(lock, blockFreed_, blockSleepers_, [this] { return !free_.empty() || dropping_; });
  if (free_.empty()) return nullptr;
  RowBlock* block = free_.back();
  free_.pop_back();
  return block;
}

CsvExporter::RowBlock* CsvExporter::HistoryWork::TakeBlock() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The caller's rows have blocks of their own: taking the runs' would let them fill up behind
  // a run's block that no thread has taken yet, which then finds none. It formats the runs'
  // blocks no formatter has taken rather than wait.
  for (;;) {
    if (!callerFree_.empty()) {
      RowBlock* block = callerFree_.back();
      callerFree_.pop_back();
      return block;
    }
    if (untaken_ > 0) {
      FormatBlocks(lock, 1);
      continue;
    }
    Await(lock, blockFreed_, blockSleepers_, [this] { return !callerFree_.empty() || untaken_ > 0; });
  }
}

void CsvExporter::HistoryWork::Push(Job job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (job.block != nullptr) job.block->ready = true;
  jobs_.push_back(std::move(job));
  Changed(writerWake_, WriterHasWork() ? writerSleeps_ : 0);
}

void CsvExporter::HistoryWork::Open(std::string_view name) { Push({Job::Kind::kOpen, std::string(name), nullptr}); }

void CsvExporter::HistoryWork::Rows(RowBlock* block) { Push({Job::Kind::kRows, std::string(), block}); }

void CsvExporter::HistoryWork::Close() { Push({Job::Kind::kClose, std::string(), nullptr}); }

void CsvExporter::HistoryWork::Write() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Await(lock, writerWake_, writerSleeps_,
          [this] { return dropping_ || WriterHasWork() || (finishing_ && jobs_.empty()); });
    if (dropping_ || jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    // After a failure nothing more: the files after it are neither opened nor written, as
    // when the caller stopped there.
    if (!stopped_.load(std::memory_order_relaxed)) {
      bool done = true;
      try {
        switch (job.kind) {
          case Job::Kind::kOpen:
            done = exporter_.OpenHistoryFile(job.name) == 0;
            break;
          case Job::Kind::kRows:
            exporter_.WriteBlock(*job.block);
            break;
          case Job::Kind::kClose:
            done = exporter_.CloseFile() == 0;
            break;
        }
      } catch (...) {
        error_ = std::current_exception();  // given to the caller by Finish
        done = false;
      }
      if (!done) stopped_.store(true, std::memory_order_release);
    }
    lock.lock();
    if (job.block != nullptr) {
      job.block->ready = false;
      job.block->used = 0;
      (job.block->caller ? callerFree_ : free_).push_back(job.block);
      Changed(blockFreed_, blockSleepers_, true);
    }
  }
}

void CsvExporter::HistoryWork::Format() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Await(lock, runWake_, runSleepers_,
          [this] { return finishing_ || untaken_ > 0 || (parts_ != nullptr && nextPart_ < partCount_); });
    if (finishing_) return;
    // What it woke for: a spread's parts (the caller waits on them), else the runs' blocks. Taking
    // the one that is there, it never goes round without work under the lock.
    if (parts_ != nullptr && nextPart_ < partCount_) {
      RunParts(lock);
    } else {
      FormatBlocks(lock, untaken_);
    }
  }
}

void CsvExporter::HistoryWork::FormatBlocks(std::unique_lock<std::mutex>& lock, size_t most) {
  for (size_t done = 0; done < most && untaken_ > 0 && !dropping_; ++done) {
    // The block's memory is taken with the earliest part not taken, so that the first block the
    // writer waits for always has its memory.
    RowBlock* const block = FreeBlock(lock);
    if (block == nullptr) return;  // the work is dropped
    if (untaken_ == 0) {           // taken by the others meanwhile
      free_.push_back(block);
      Changed(blockFreed_, blockSleepers_, true);
      return;
    }
    while (runs_[takeFrom_]->next == runs_[takeFrom_]->chunks) ++takeFrom_;  // all taken
    QueuedRun& queued = *runs_[takeFrom_];
    const size_t chunk = queued.next++;
    --untaken_;
    queued.jobs[chunk]->block = block;
    const RowRun& run = queued.run;
    lock.unlock();
    const size_t first = run.first + chunk * run.chunkSteps;
    const size_t end = std::min(run.end, first + run.chunkSteps);
    // Within the room every block was given at the start (a run's blocks take no more).
    block->used = static_cast<size_t>(PutRunRows(block->bytes.data(), run, first, end) - block->bytes.data());
    block->plain = true;
    lock.lock();
    block->ready = true;
    Changed(writerWake_, WriterHasWork() ? writerSleeps_ : 0);
    if (--unformatted_ == 0) Changed(runDone_, doneSleeps_);
  }
}

void CsvExporter::HistoryWork::FormatRun(const RowRun& run) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto queued = std::make_unique<QueuedRun>();
  queued->run = run;
  queued->plan = *run.plan;
  queued->run.plan = &queued->plan;
  if (run.pPlan != nullptr) {
    queued->pPlan = *run.pPlan;
    queued->run.pPlan = &queued->pPlan;
  }
  queued->label.assign(run.label.data(), run.labelBytes);
  queued->run.label = std::string_view(queued->label.data(), run.label.size());
  queued->chunks = (run.end - run.first + run.chunkSteps - 1) / run.chunkSteps;
  for (size_t i = 0; i < queued->chunks; ++i) {
    jobs_.push_back({Job::Kind::kRows, std::string(), nullptr});
    queued->jobs.push_back(&jobs_.back());
  }
  untaken_ += queued->chunks;
  unformatted_ += queued->chunks;
  runs_.push_back(std::move(queued));
  if (formatterCount_ == 0) {
    FormatBlocks(lock, untaken_);
    return;
  }
  Changed(runWake_, runSleepers_, true);
}

void CsvExporter::HistoryWork::WaitFormatted() {
  std::unique_lock<std::mutex> lock(mutex_);
  FormatBlocks(lock, untaken_);
  Await(lock, runDone_, doneSleeps_, [this] { return unformatted_ == 0 || dropping_; });
  runs_.clear();
  takeFrom_ = 0;
}

void CsvExporter::HistoryWork::RunParts(std::unique_lock<std::mutex>& lock) {
  while (nextPart_ < partCount_) {
    const std::function<void(size_t)>& part = *parts_;
    const size_t i = nextPart_++;
    lock.unlock();
    part(i);
    lock.lock();
    if (++partsDone_ == partCount_) Changed(runDone_, doneSleeps_);
  }
}

void CsvExporter::HistoryWork::Spread(size_t parts, const std::function<void(size_t)>& part) {
  std::unique_lock<std::mutex> lock(mutex_);
  parts_ = &part;
  nextPart_ = 0;
  partsDone_ = 0;
  partCount_ = parts;
  Changed(runWake_, parts > 1 ? runSleepers_ : 0, true);
  RunParts(lock);
  Await(lock, runDone_, doneSleeps_, [this] { return partsDone_ == partCount_; });
  parts_ = nullptr;
  partCount_ = 0;
  nextPart_ = 0;
}

bool CsvExporter::HistoryWork::Finish() {
  WaitFormatted();
  EndThreads(false);
  if (error_) std::rethrow_exception(error_);
  return !stopped_.load(std::memory_order_acquire);
}

// ---- the exporter's side ----------------------------------------------------------------------

int CsvExporter::StartHistoryFile(std::string_view name) {
  if (work_ == nullptr) return OpenHistoryFile(name);
  if (work_->Stopped()) return -1;
  work_->Open(name);
  return 0;
}

int CsvExporter::EndHistoryFile() {
  if (work_ == nullptr) return CloseFile();
  work_->Close();
  return work_->Stopped() ? -1 : 0;
}

void CsvExporter::QueueRows() {
  if (rowsUsed_ == 0) return;  // nothing a write would add
  RowBlock* const block = work_->TakeBlock();
  std::swap(block->bytes, rows_);
  block->used = rowsUsed_;
  block->plain = rowsPlain_;
  work_->Rows(block);
  rowsUsed_ = 0;
}

void CsvExporter::WriteBlock(const RowBlock& block) {
  const std::string_view rows(block.bytes.data(), block.used);
  if (block.plain) {
    file_.WriteBytes(rows);
  } else {
    file_.Write(rows);
  }
}

}  // namespace tabbrel
