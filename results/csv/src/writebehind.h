// The history files' work beside the thread that formats their rows: a writer thread that opens,
// writes and closes the files in the order asked, and threads that format runs of rows while the
// caller goes on to the next file, each run's blocks handed to the writer in the order of their
// rows. The rows of a run are read from the reader's tables in hand, which the reader changes
// only after WaitFormatted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "csvexporter.h"

namespace tabbrel {

// A block of rows on its way to its file.
struct CsvExporter::RowBlock {
  RowBuffer bytes;  // its first `used` bytes are the rows
  size_t used = 0;
  bool plain = false;   // written as it stands (see rowsPlain_)
  bool ready = false;   // its rows are formatted: the writer may take it (under the work's lock)
  bool caller = false;  // one of the caller's own (see TakeBlock)
};

// A run of steps of a history file whose rows all lie in the reader's table in hand, one stride
// apart: what each row needs, read by every thread that formats a part of the run.
struct CsvExporter::RowRun {
  const CsvExporter* exporter = nullptr;  // its time cells
  const CellPlan* plan = nullptr;
  std::string_view label;              // padded as PutPadded moves it
  size_t labelBytes = 0;               // the label and its padding
  bool labelled = true;                // rows start with the label (the wave's and the energies' do not)
  const unsigned char* row = nullptr;  // the row of step `first`
  int64_t stride = 0;
  // Files with state rows: the state of step `first` (null: none), one stateStride a step, and
  // the plan of the "P" rows (null when no step of the run shows one).
  const unsigned char* states = nullptr;
  int64_t stateStride = 0;
  const CellPlan* pPlan = nullptr;
  size_t first = 0, end = 0;  // the steps
  size_t chunkSteps = 1;      // steps a block takes
  size_t stepBytes = 0;       // room a step's row may take
};

class CsvExporter::HistoryWork {
 public:
  // Starts the writer and `formatters` threads that format rows; a few blocks of `block_bytes`
  // each go round between them (taken whole at once, touched only as rows fill them).
  HistoryWork(CsvExporter& exporter, int formatters, size_t block_bytes);
  // Ends the threads, dropping work not done (after a failure of the caller's).
  ~HistoryWork();
  HistoryWork(const HistoryWork&) = delete;
  HistoryWork& operator=(const HistoryWork&) = delete;

  // A file operation failed: the writer does nothing more, and the caller should stop.
  bool Stopped() const { return stopped_.load(std::memory_order_acquire); }
  // The threads that format a run's rows, the caller's included.
  int Participants() const { return formatterCount_ + 1; }
  // A free block of the caller's own for its rows (formats the runs' blocks no thread has taken
  // meanwhile, then waits for the writer to hand one back).
  RowBlock* TakeBlock();
  void Open(std::string_view name);
  void Rows(RowBlock* block);  // a block whose rows are formatted
  void Close();
  // Hands the run's rows to the formatters, in blocks of run.chunkSteps steps that go to the
  // writer in order, after what was handed before; the run's plans and label are copied. The
  // rows it reads must stay as they are until WaitFormatted. Without formatters the caller
  // formats them before it returns.
  void FormatRun(const RowRun& run);
  // Returns once every block of the runs handed over is formatted (the caller formats those no
  // formatter has taken yet), so that nothing reads their rows after it.
  void WaitFormatted();
  // Runs part(0) .. part(parts - 1) on the formatters and the caller's thread; returns when all
  // are done. The parts must not throw.
  void Spread(size_t parts, const std::function<void(size_t)>& part);
  // Waits until the writer has done all that was handed to it and ends the threads; false when
  // a file operation failed (the exporter's failure tells which).
  bool Finish();

 private:
  struct Job {
    enum class Kind {
      kOpen,
      kRows,
      kClose
    } kind;
    std::string name;           // kOpen
    RowBlock* block = nullptr;  // kRows; a run's block is given when a thread takes it to fill
  };
  // A run handed over, with what its rows read of the caller's that the caller goes on to change.
  struct QueuedRun {
    RowRun run;
    CellPlan plan, pPlan;
    std::string label;            // padded
    size_t chunks = 0, next = 0;  // blocks, and the next one to be taken
    std::vector<Job*> jobs;       // the writer's job of each block (jobs_ keeps them in place)
  };
  void Push(Job job);
  void Write();
  void Format();
  // Runs the parts of the spread in hand until none is left.
  void RunParts(std::unique_lock<std::mutex>& lock);
  // Takes blocks of the runs handed over, the earliest first, and formats them until none is
  // left.
  void FormatBlocks(std::unique_lock<std::mutex>& lock, size_t most);
  // Under the lock: a free block, waited for.
  RowBlock* FreeBlock(std::unique_lock<std::mutex>& lock);
  // Under the lock: whether the writer has a job it can do.
  bool WriterHasWork() const {
    return !jobs_.empty() && (jobs_.front().kind != Job::Kind::kRows ||
                              (jobs_.front().block != nullptr && jobs_.front().block->ready));
  }
  // Under the lock: waits until `ready` holds. A thread that sleeps and is woken costs far more
  // than a block's rows (most of all on a virtual machine), and what a thread waits for mostly
  // comes within a block's time: it first watches for a change without the lock for a while,
  // and sleeps on `wake` only then, counted in `sleepers`, so that only a sleeper is woken.
  template <class Ready>
  void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, int& sleepers, Ready ready);
  // Under the lock, after a change of the state: watchers see it, and sleepers on `wake` (one, or
  // all) are woken.
  void Changed(std::condition_variable& wake, int sleepers, bool all = false) {
    changes_.fetch_add(1, std::memory_order_relaxed);
    if (sleepers == 0) return;
    if (all) {
      wake.notify_all();
    } else {
      wake.notify_one();
    }
  }
  void EndThreads(bool drop);

  CsvExporter& exporter_;
  std::vector<std::unique_ptr<RowBlock>> blocks_;
  std::mutex mutex_;
  // Each thread is woken only for what it waits for: a wake costs more than a block's write.
  std::condition_variable writerWake_;  // a job ready for the writer, or the end
  std::condition_variable blockFreed_;  // a block back in free_
  std::condition_variable runWake_;     // a run to format, or the end
  std::condition_variable runDone_;     // the run's last block formatted
  int writerSleeps_ = 0, blockSleepers_ = 0, runSleepers_ = 0, doneSleeps_ = 0;
  std::atomic<uint64_t> changes_{0};  // counts the changes, for the watchers
  std::vector<RowBlock*> free_, callerFree_;
  std::deque<Job> jobs_;
  std::deque<std::unique_ptr<QueuedRun>> runs_;  // handed over since all were formatted
  size_t takeFrom_ = 0;                          // the first of them with a block not taken
  size_t untaken_ = 0, unformatted_ = 0;         // their blocks not taken, not formatted
  int formatterCount_ = 0;
  const std::function<void(size_t)>* parts_ = nullptr;  // the spread in hand, null between them
  size_t nextPart_ = 0, partCount_ = 0, partsDone_ = 0;
  bool finishing_ = false;  // no more jobs come: the writer ends when it has done them
  bool dropping_ = false;   // the threads end now, the jobs left undone
  std::atomic<bool> stopped_{false};
  std::exception_ptr error_;  // what the writer's work threw (under stopped_)
  std::thread writer_;
  std::vector<std::thread> formatters_;
};

}  // namespace tabbrel
