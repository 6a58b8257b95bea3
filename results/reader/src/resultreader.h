// The reader behind the exported functions: the state of one analysis folder and the reads.
// The text functions take the caller's buffer size; the exports pass their documented sizes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "solvercore/state.h"

namespace sorvane {

// Copies `text` finished as every text export finishes it: trailing blanks removed (a blank text
// becomes empty), leading blanks kept, at most `max_chars` bytes and never a lead byte without
// its trail byte (one at the text's end goes too), then the terminating zero, all within `size` bytes. Returns the bytes copied
// before the zero.
size_t CopyFinishedText(std::string_view text, size_t max_chars, char* out, size_t size);

class ResultReader {
 public:
  // The bytes one history table may hold; more items than fit are taken in batches.
  static constexpr size_t kHistoryTableBytes = size_t(8) << 20;

  // The bytes of a history step read at once by callers that go step by step across kinds.
  static constexpr size_t kHistoryWindowBytes = size_t(256) << 10;

  // The most a table load reads in one go, and the most that may lie unused between the records
  // of two steps read together: a read a step costs less than copying more than a page of
  // records no table keeps (at 50 storeys each kind's steps are a quarter of the step's records).
  static constexpr size_t kHistoryChunkBytes = size_t(1) << 20;
  static constexpr size_t kHistoryGapBytes = size_t(4) << 10;
  // The most a table load reads in one go of blocks of steps that each take less.
  static constexpr size_t kHistoryReadBytes = size_t(256) << 10;

  // A table of a kind's items that takes no more than this keeps all their fields.
  static constexpr size_t kSmallTableBytes = size_t(1) << 20;

  // Small kinds ride along with another's table load while their tables take no more than
  // kRiderBytes together and the file is kRiderShare times that or more. Their memory is fresh,
  // which costs more a byte than the pass over the file it saves when it comes a 4 KiB page at
  // a time; the riders of a load share one block, on huge pages where the system has them.
  static constexpr size_t kRiderBytes = size_t(4) << 20;
  static constexpr int64_t kRiderShare = 4;

  // A history file whose kinds' tables (the fields kept of all their items) take no more than
  // this together is read once, in whole steps: the first table load takes every other kind
  // along, whatever its share (a pass over the file costs more than the memory).
  static constexpr size_t kWholeFileBytes = size_t(8) << 20;

  explicit ResultReader(size_t history_table_bytes = kHistoryTableBytes,
                        size_t history_window_bytes = kHistoryWindowBytes, size_t history_gap_bytes = kHistoryGapBytes,
                        size_t small_table_bytes = kSmallTableBytes, int64_t rider_share = kRiderShare,
                        size_t whole_file_bytes = kWholeFileBytes, size_t history_read_bytes = kHistoryReadBytes);
  ~ResultReader();

  int32_t Init();
  // Init for a reader that only reads a wave's history files in large pieces (OpenHistory,
  // HistoryStepRecords, HistoryItemBase, ReadHistoryRecords), beside one that Init made ready for
  // everything else: the control files and the store's layout, not the position map nor the
  // analysis options, which those never read (the map alone is most of what Init reads). Every
  // other getter answers as before Init.
  int32_t InitHistoryReads();
  int32_t OpenModelStore();
  int32_t CloseModelStore();

  int16_t GetShort(int unit, int kind, int field, int item, int sub1, int sub2);
  int32_t GetLong(int unit, int kind, int field, int item, int sub1, int sub2);
  double GetReal(int unit, int kind, int field, int item, int sub1, int sub2);
  int32_t RecordNumber(int unit, int kind, int field, int item, int sub1, int sub2);

  int16_t HeaderWord(int n) const;
  int16_t HeaderTable(int a, int b, int c);
  int16_t GroupCases(int n);
  int16_t FloorOrGroupCount(int n, int column);
  int16_t OptionWord(int n) const;
  int16_t DofCount(int n) const;

  int32_t Slot(int n, char* out, size_t size) const;
  void Label(int unit, int kind, int field, int item, int sub1, int sub2, char* out, size_t size);
  void Name(int unit, int kind, int field, int item, int sub1, int sub2, char* out, size_t size);
  void WaveTitle(const char* name, char* out, size_t size);

  int32_t OpenResult(int wave, int unit);
  int32_t CloseResult(int wave, int unit);
  int32_t OpenWaveList();
  int32_t CloseWaveList();
  int32_t OpenHistory(int wave);
  int32_t CloseHistory(int wave);
  int32_t HistoryPosition(int kind, int item, int sub1, int sub2) const;
  double HistoryReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field, int32_t p) {
    double value;
    return RowReal(t, t0, dt, unit, kind, field, p, value) ? value : TableHistoryReal(t, t0, dt, unit, kind, field, p);
  }
  // A caller going through an item's steps row by row asks for a few fields at one time, then
  // for the same fields at the next: those values come from the row in hand, without a call.
  // False when the row does not answer (HistoryReal then reads the value the general way).
  bool RowReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field, int32_t p,
               double& value) noexcept {
    if (unit != core::UNIT_HISTORY_REAL) return false;
    const int32_t column = realRow_.Find(t, t0, dt, kind, field, p);
    if (column < 0) return false;
    value = static_cast<double>(core::DecodeFloat(realRow_.bytes + static_cast<uint32_t>(column) * size_t(4)));
    return true;
  }
  // For a caller that reads several fields of an item at one time: the row in hand of unit 38
  // moved to time t, as RowReal moves it, when it holds the item (`bytes` its kept columns,
  // `column` the column of each field up to kMaskFields, -1 where not kept). A field it keeps
  // reads as RowReal reads it; false when the row does not answer (nor then would RowReal).
  bool RealRowAt(int32_t t, int32_t t0, int32_t dt, int32_t kind, int32_t p, const unsigned char*& bytes,
                 const int32_t*& column) noexcept {
    HistoryRow& row = realRow_;
    if (kind != row.kind || p != row.p || t0 != row.t0 || dt != row.dt || (t != row.t && !row.Advance(t))) {
      return false;
    }
    bytes = row.bytes;
    column = row.column;
    return true;
  }
  // RealRowAt for a caller that goes on along the item's steps by itself: also the bytes from one
  // step's row to the next and the steps after t that the table holds at that distance.
  bool RealRowRun(int32_t t, int32_t t0, int32_t dt, int32_t kind, int32_t p, const unsigned char*& bytes,
                  const int32_t*& column, int64_t& stride, int64_t& steps_after) noexcept {
    if (!RealRowAt(t, t0, dt, kind, p, bytes, column)) return false;
    stride = realRow_.stride;
    steps_after = realRow_.stepsAfter;
    return true;
  }
  // Moves the row in hand `steps` steps on (no more than its steps after), where that many
  // RealRowAt calls for the item's next times would leave it.
  void SkipRealRow(int64_t steps) noexcept { realRow_.Skip(steps); }
  static constexpr int32_t kRowFields = 64;  // the fields a row's column list covers
  // RealRowRun for the row in hand of unit 36 (the element states): `column` the column of field
  // 1 (-1 when not kept), where RowShort would read it.
  bool ShortRowRun(int32_t t, int32_t t0, int32_t dt, int32_t kind, int32_t p, const unsigned char*& bytes,
                   int32_t& column, int64_t& stride, int64_t& steps_after) noexcept {
    HistoryRow& row = shortRow_;
    if (kind != row.kind || p != row.p || t0 != row.t0 || dt != row.dt || (t != row.t && !row.Advance(t))) {
      return false;
    }
    bytes = row.bytes;
    column = row.column[1];
    stride = row.stride;
    steps_after = row.stepsAfter;
    return true;
  }
  // SkipRealRow for the row in hand of unit 36.
  void SkipShortRow(int64_t steps) noexcept { shortRow_.Skip(steps); }
  // The same for the 16-bit values of unit 36 (the element states, one a row).
  bool RowShort(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field, int32_t p,
                int16_t& value) noexcept {
    if (unit != core::UNIT_HISTORY_SHORT) return false;
    const int32_t column = shortRow_.Find(t, t0, dt, kind, field, p);
    if (column < 0) return false;
    value = core::DecodeShort(shortRow_.bytes + static_cast<uint32_t>(column) * size_t(2));
    return true;
  }
  int16_t HistoryShort(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind, int32_t field, int32_t p) {
    int16_t value;
    return RowShort(t, t0, dt, unit, kind, field, p, value) ? value : TableHistoryShort(t, t0, dt, unit, kind, field, p);
  }
  // HistoryShort for every call that the row in hand does not answer.
  [[gnu::noinline]] int16_t TableHistoryShort(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                              int32_t field, int32_t p);
  // HistoryReal for every call that the row in hand does not answer: the table in hand answers
  // most of them (and makes its row the one in hand), the rest is out of line.
  [[gnu::noinline]] double TableHistoryReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                            int32_t field, int32_t p);

  // For a caller that reads a wave's history files in large pieces itself (OpenHistory first):
  // the records of a history unit's output step, and where the records of an item lie in the
  // first step (field f's record number is base + f, a step later SIZE more); false when the
  // unit is not open or the kind has no such item.
  int64_t HistoryStepRecords(int32_t unit) const;
  bool HistoryItemBase(int32_t unit, int32_t kind, int32_t p, int64_t& base, int32_t& fields) const;
  // `count` records of the unit from record number `first` (1 on), past the end of the file as
  // zero bytes, in one read; throws the file layer's error when the read fails.
  void ReadHistoryRecords(int32_t unit, int64_t first, int64_t count, void* bytes);

  // What the last FileInInit achieved, for tests and diagnostics: 0 complete, -1 the header could
  // not be read, -2 the analysis options could not be read.
  int32_t init_status() const { return init_status_; }
  // The cause of the last failure that a call turned into its failure value: the store unit it
  // concerns (0 when none), its file ("" when none) and a text naming both and what failed
  // ("" when nothing has failed). Kept until the next failure; Init starts without one.
  struct Failure {
    int unit = 0;
    std::string path;
    std::string text;
  };
  const Failure& last_failure() const { return failure_; }
  // Notes the exception in flight (inside a catch) as the last failure; never throws.
  void NoteFailure() noexcept;
  // Notes a failure that no exception carried, in the words the file layer uses.
  void NoteFailure(int unit, const std::string& path, const std::string& what) noexcept;
  // History tables loaded since the reader was made (for tests and diagnostics).
  int64_t history_table_loads() const { return historyTableLoads_; }
  // Bytes of the wave's history values (unit 38) in the file, 0 when it is not open.
  int64_t HistoryValueBytes() const;
  // Threads a caller lends for the table loads: spread(n, part) runs part(0) .. part(n - 1), on
  // up to `threads` threads at once (the caller's among them), and returns when all are done. A
  // load then reads and lays out its steps in that many parts, each its own stretch of the
  // steps, into memory of its own; the table is the same whichever part runs where. The parts
  // never throw: what a part's reads throw is thrown by the load afterwards, the earliest part's
  // (as reading the stretches in order would have stopped there). Empty: the caller's thread.
  using Spread = std::function<void(size_t parts, const std::function<void(size_t)>& part)>;
  // Called before a table load or the opening or closing of the files changes the memory of the
  // tables in hand: a caller that hands their rows to other threads to read waits there until
  // none reads them.
  void set_beforeTablesChange(std::function<void()> before) { beforeTablesChange_ = std::move(before); }
  // A caller that knows which fields of a kind it reads (bit f - 1 for field f, up to
  // kRowFields) says so once the files are open: the kind's tables, a small table read along with
  // another's load included, then keep those fields and the ones asked for, and no others (table
  // memory is fresh memory, whose first touch costs more than the copy). A field read beyond them
  // is read as a field asked for later is. Forgotten when the files are opened again.
  void KeepHistoryFields(int32_t unit, int32_t kind, uint64_t fields) {
    if (unit >= core::UNIT_HISTORY_SHORT && unit <= core::UNIT_HISTORY_EMPTY && kind >= 1 && kind <= 30) {
      keptFields_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)][kind] |= fields;
    }
  }
  void set_loadSpread(Spread spread, int threads) {
    loadSpread_ = std::move(spread);
    loadThreads_ = loadSpread_ ? std::max(threads, 1) : 1;
  }

 private:
  // The values of a run of items of one kind at every step of a history file, read once in
  // blocks of steps, so that the per-value getters, which go through one item's steps after
  // another, neither read nor seek per value. Item by item, step by step: a getter going through
  // an item's steps reads memory in order; a load writes each item's run of a block's steps.
  // Only the fields the caller has asked for of the kind are kept (all of them for a kind of more
  // than 64 fields, or when they take little memory): table memory is fresh memory, whose first
  // touch costs more than the copy, and a smaller table takes more items in one pass over the
  // file. A field asked for later loads the table again from that item on.
  // A caller that goes step by step across kinds or batches instead would load a table for a few
  // values: a table is loaded only when the caller asks for an item at another time right after
  // the step's window answered that item, and once the caller asks for another item at the time
  // the window answered, the unit is read through its window until its files are opened again.
  // Table memory starts on a huge-page boundary, so that the part a load fills can be backed by
  // huge pages: a fault for each 4 KiB page of a table costs more than its load's copy.
  static constexpr size_t kHugePageBytes = size_t(2) << 20;
  // Of `bytes` from a huge-page boundary, what goes on huge pages: every huge page they fill, and
  // the last one they reach when they fill at least half of it. Clearing a huge page costs
  // about what a fault for each 4 KiB page of it costs: below half, the 4 KiB pages of the part
  // used cost less (the element states of 5 storeys would clear 2 MiB for 31 KiB).
  static constexpr size_t HugeBytes(size_t bytes) {
    const size_t whole = bytes / kHugePageBytes * kHugePageBytes;
    return bytes - whole >= kHugePageBytes / 2 ? whole + kHugePageBytes : whole;
  }
  static constexpr int32_t kMaskFields = 64;
  static_assert(kRowFields == kMaskFields);
  struct TableMemoryDelete {
    void operator()(unsigned char* p) const { ::operator delete[](p, std::align_val_t(kHugePageBytes)); }
  };
  struct HistoryTable {
    static constexpr int64_t kBlockSteps = 16;
    int32_t kind = 0;              // 0: nothing loaded
    int32_t first = 0, items = 0;  // positions first .. first + items - 1
    int32_t fields = 0;            // the kind's fields
    int32_t columns = 0;           // the fields kept of each item and step
    // column[f]: where field f lies among the kept ones, -1 when not kept (up to field 64; the
    // fields after it are kept when the kind has them, in column f - 1).
    int32_t column[kMaskFields + 1] = {};
    bool allFields = false;  // every field kept, in column f - 1
    int32_t width = 4;       // bytes of a record: 2 on unit 36
    int64_t steps = 0;       // steps the file holds for them; later steps read 0
    // The records as stored (little-endian). Kept from one load to the next, so that loading
    // another kind reuses its memory.
    std::unique_ptr<unsigned char[], TableMemoryDelete> records;
    size_t capacity = 0;            // bytes
    unsigned char* data = nullptr;  // the values: records, or a rider's part of its block
    size_t Values() const {
      return static_cast<size_t>(items) * static_cast<size_t>(steps) * static_cast<size_t>(columns);
    }
    size_t Bytes() const { return Values() * static_cast<size_t>(width); }
    // Where field f (1 .. fields) of an item lies among the kept ones; -1 when not kept.
    int32_t Column(int32_t field) const { return field <= kMaskFields ? column[field] : field - 1; }
    // Whether the table answers field f of the items it holds: kept, or not a field of the kind.
    bool Answers(int32_t field) const { return field < 1 || field > fields || Column(field) >= 0; }
    // The value of position p at a step the table holds, in a kept column.
    const unsigned char* At(int32_t p, int64_t step, int32_t column_of_field) const {
      const int64_t value = ((p - first) * steps + step) * columns + column_of_field;
      return data + static_cast<size_t>(value * width);
    }
  };
  // The records of one output step of a history unit (a stretch of it when the step is large),
  // read straight from the file for callers that go step by step across kinds: memory for one
  // step, not for the file.
  // Small steps come several at a time, so that a caller going step by step reads the file in
  // blocks, not a step per read.
  struct HistoryWindow {
    int64_t first = 0, count = 0;  // records first .. first + count - 1; count 0: nothing read
    std::vector<unsigned char> bytes;
    // The item the window answered last and when: the same item asked at another time next
    // means the caller reads along the item's steps, which a table serves better.
    int32_t kind = 0, p = 0, t = 0;
    bool held = false;  // the table held the item (a field it does not keep was asked for)
  };

  // Where the last value of a table of unit 38 (or 36) was read: its item's kept columns at its
  // step. The next step of the item lies a fixed stride further on, as long as the table holds
  // it. Forgotten (kind 0, no column kept) whenever a table is loaded again or the files are
  // opened or closed.
  static constexpr auto kNoColumns = [] {
    std::array<int32_t, kMaskFields + 1> columns{};
    columns.fill(-1);
    return columns;
  }();
  struct HistoryRow {
    int32_t kind = 0;  // 0: no row in hand
    int32_t p = 0, t = 0, t0 = 0, dt = 0;
    const unsigned char* bytes = nullptr;  // the kept columns of step (t - t0) / dt
    // The table's column of each field up to kMaskFields; none without a row, so that no address
    // a caller makes up reads through it.
    const int32_t* column = kNoColumns.data();
    int64_t stride = 0;      // bytes from one step of the item to the next
    int64_t stepsAfter = 0;  // steps the table holds after this one
    // Moves to time `next` when it is the next step: with t >= t0 and dt > 0,
    // (t + dt - t0) / dt is exactly one more than (t - t0) / dt.
    bool Advance(int32_t next) {
      if (static_cast<int64_t>(next) - t != dt || stepsAfter <= 0) return false;
      t = next;
      bytes += stride;
      --stepsAfter;
      return true;
    }
    // Moves `steps` steps on, as that many calls of Advance for the next times would.
    void Skip(int64_t steps) {
      if (kind == 0 || steps <= 0 || steps > stepsAfter) return;
      t = static_cast<int32_t>(t + steps * dt);
      bytes += steps * stride;
      stepsAfter -= steps;
    }
    // The column of field `field` of the row's item, the row moved to time t; -1 when the row
    // does not hold it.
    int32_t Find(int32_t t_asked, int32_t t0_asked, int32_t dt_asked, int32_t kind_asked, int32_t field,
                 int32_t p_asked) {
      // Field 0 reads column[0], which is never kept.
      if (kind_asked != kind || p_asked != p || t0_asked != t0 || dt_asked != dt ||
          static_cast<uint32_t>(field) > static_cast<uint32_t>(kMaskFields) || (t_asked != t && !Advance(t_asked))) {
        return -1;
      }
      return column[field];
    }
  };

  // The table of a history unit that holds field f of position p of the kind, loaded when
  // needed; null when the address is not one the table serves (the getters then read the step's
  // window). The time t asked for tells whether the caller reads along the item (see
  // HistoryWindow).
  const HistoryTable* HistoryTableOf(int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t) {
    // The table in hand answers nearly every call: that test stays inline.
    if (unit >= core::UNIT_HISTORY_SHORT && unit <= core::UNIT_HISTORY_EMPTY) {
      HistoryTable& table = historyTables_[static_cast<size_t>(unit - core::UNIT_HISTORY_SHORT)];
      if (table.kind == kind && p >= table.first && p - table.first < table.items && table.Answers(field)) {
        return &table;
      }
    }
    return OtherHistoryTableOf(unit, kind, field, p, t);
  }
  const HistoryTable* OtherHistoryTableOf(int32_t unit, int32_t kind, int32_t field, int32_t p, int32_t t);
  // The stored bytes of a history value out of its step's window, read when needed; null when
  // the address lies outside the kind's tables or its record outside the file (the value is 0).
  const unsigned char* HistoryWindowRecord(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                           int32_t field, int32_t p);
  // HistoryReal for every call that the table in hand does not answer.
  [[gnu::noinline]] double OtherHistoryReal(int32_t t, int32_t t0, int32_t dt, int32_t unit, int32_t kind,
                                            int32_t field, int32_t p);
  void LoadHistoryTable(HistoryTable& table, int32_t unit, int32_t kind, int32_t p, uint64_t mask);
  // Makes the tables of the unit's small kinds (all their items and fields, see kRiderBytes) that
  // no table holds yet, to be filled by the load in hand. A load that reads whole steps takes
  // any of them along (`span` null); one that reads each step's records on its own only those
  // within kSpanGapBytes of the records it reads, `span` ([first, end) of a step's records, from
  // the step's start) then widened to hold them.
  // `whole_file`: every kind rides along whatever its share (see kWholeFileBytes). `lead` bytes
  // at the start of the riders' block are left to the load's own table: their memory is
  // returned, null when no kind rides along or `lead` is 0.
  unsigned char* PlanHistoryRiders(int32_t unit, int32_t kind, int64_t last, int64_t steps_read, int64_t* span,
                                   bool whole_file, size_t lead);
  // The fields a table of the kind keeps when the caller said which it reads (see
  // KeepHistoryFields), their indexes from 0 in order; none when it keeps them all.
  std::vector<size_t> KeptFieldsOf(int32_t unit, int32_t kind, int32_t fields) const;
  // Whether the tables of every kind of the unit, over `steps` steps, take no more than
  // wholeFileBytes_ together.
  bool WholeFileTables(int32_t unit, int64_t steps) const;
  // What may lie unused between a step's records read on their own and a small kind's that ride
  // along: less than what another read of each step costs to copy.
  static constexpr int64_t kSpanGapBytes = 1024;
  // Makes the row of a table at a step it holds the one in hand: realRow_ for the 4-byte values
  // of unit 38, shortRow_ for the 2-byte ones of unit 36.
  static void HoldRow(HistoryRow& row, const HistoryTable& table, int32_t kind, int32_t p, int32_t t, int32_t t0,
                      int32_t dt, int64_t step) {
    row.kind = kind;
    row.p = p;
    row.t = t;
    row.t0 = t0;
    row.dt = dt;
    row.bytes = table.At(p, step, 0);
    row.column = table.column;
    row.stride = static_cast<int64_t>(table.columns) * table.width;
    row.stepsAfter = table.steps - 1 - step;
  }
  void ForgetHistoryTables();
  // The start of Init and InitHistoryReads: the previous folder's state dropped, the control
  // files and the model header read (the store's copies in `copies`, the position map when
  // asked); false on a failure, which is noted. The history files may then be opened.
  bool ReadLayout(uint32_t copies, bool positionMap);
  // The output step of a time, (t - t0) / dt, kept for the many fields read at one time.
  int64_t StepOf(int32_t t, int32_t t0, int32_t dt) {
    if (t != stepTime_ || t0 != stepStart_ || dt != stepInterval_) {
      stepTime_ = t;
      stepStart_ = t0;
      stepInterval_ = dt;
      step_ = (static_cast<int64_t>(t) - t0) / dt;
    }
    return step_;
  }

  bool RereadHeader();
  bool RecordPresent(int unit, int32_t record) const;
  // True when the open unit's file holds `records`; otherwise the unit is closed again.
  bool Complete(int unit, int64_t records);
  // -1, noted as a failure: nothing can be opened before Init has read the header.
  int32_t NotReady();
  int32_t OpenUnit(int unit, const std::string& path, int record_length);

  std::unique_ptr<core::CoreState> state_;
  core::ModelCountTables counts_;
  bool ready_ = false;
  bool historyReady_ = false;  // the history files may be opened and read in pieces
  int32_t init_status_ = -1;
  Failure failure_;
  size_t historyTableBytes_;
  size_t historyWindowBytes_;
  size_t historyGapBytes_;
  size_t smallTableBytes_;
  int64_t riderShare_;
  size_t wholeFileBytes_;
  size_t historyReadBytes_;
  HistoryTable historyTables_[4];  // units 36 to 39
  bool historyDirect_[4] = {};     // the unit is read through its window
  HistoryWindow historyWindows_[4];
  HistoryRow realRow_;   // of the table of unit 38
  HistoryRow shortRow_;  // of the table of unit 36
  // The small kinds a table load of the unit read along (a pass over the file costs more than
  // their memory): each with all its items and fields, kept until the files are opened again.
  std::vector<HistoryTable> historyRiders_[4];
  // Their memory, one block for the riders of a load: on a huge page when the system has one,
  // a fault for the block rather than one for each 4 KiB of it.
  std::vector<std::unique_ptr<unsigned char[], TableMemoryDelete>> riderBlocks_[4];
  // A run of neighbouring fields kept of an item's records: where it lies among them, and its
  // bytes. A table that keeps some fields copies each run of them at once.
  struct KeptRun {
    uint32_t from, bytes;
  };
  using KeptRuns = std::vector<KeptRun>;
  // Of the fields kept (their indexes from 0, in order), values of `width` bytes.
  static KeptRuns RunsOf(const std::vector<size_t>& kept, int width);
  // Lays out `n` steps of an item's records, read one `stride` apart from `from`, one step after
  // another at `to`: each step's `fields` records of `width` bytes whole, or, with `runs`, only
  // the fields kept.
  static void LayOutItemSteps(unsigned char* to, const unsigned char* from, int64_t n, int64_t stride, int32_t fields,
                              const KeptRuns* runs, int width);
  // The small kinds' tables the load in hand fills besides its own, and where each item's
  // records lie in a step.
  struct RiderPlan {
    HistoryTable* table;
    int64_t base;   // records before the kind's in each step
    KeptRuns runs;  // of the fields kept, when not all of them
  };
  std::vector<RiderPlan> riderPlans_;
  size_t riderBlockBytes_ = 0;  // of the last block made for riders
  std::vector<HistoryTable> plannedRiders_;
  uint64_t historyFields_[4][31] = {};  // bit f - 1: field f of the kind was asked for since the open
  uint64_t keptFields_[4][31] = {};     // the fields a caller said it reads (see KeepHistoryFields)
  // Memory for the steps a table load has in hand, taken uncleared: the reads fill what is used.
  struct Staging {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    unsigned char* Hold(size_t n) {
      if (n > size) {
        bytes = std::make_unique_for_overwrite<unsigned char[]>(n);
        size = n;
      }
      return bytes.get();
    }
  };
  Staging historyStaging_;
  Spread loadSpread_;
  std::function<void()> beforeTablesChange_;
  int loadThreads_ = 1;
  std::vector<Staging> partStaging_;  // of the parts after the first
  std::vector<std::exception_ptr> partErrors_;
  int64_t historyTableLoads_ = 0;
  int32_t stepTime_ = 0, stepStart_ = 0, stepInterval_ = 0;  // interval 0: none kept
  int64_t step_ = 0;
};

// The one reader of the library: one analysis folder at a time. Inline, so that the getters of
// the exported functions reach it without a call.
inline ResultReader& TheReader() {
  static ResultReader reader;
  return reader;
}

}  // namespace sorvane
