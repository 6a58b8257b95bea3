/*
 * Brings a model from its numbered direct-access files into CoreState and takes it back.
 * LoadModelHeader runs first: it reads and checks the header words and count tables, derives the
 * freedom numbering, and from these sizes the record store that later calls address. The open
 * functions then open the unit files and fill the held copies, so that gets and puts work in
 * memory. On closing, a copy has to be written back before its file is closed, or its changes are
 * lost. Helpers clear units, estimate file memory and build the floor incidence matrix from the
 * stored element table.
 */
#include "solvercore/modelfiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/headerwords.h"
#include "solvercore/prefault.h"
#include "solvercore/recordstore.h"

namespace core {

// The tables take the size of the limits, not of the model, so slots of floors or frames the model
// does not use exist and hold 0. Assigning also clears what an earlier header left. Frames need
// four counts: two directions by two values.
void ModelCountTables::Resize(const DimensionLimits& limits) {
  l1_ = limits(LIMIT_FLOORS);
  l2_ = limits(LIMIT_FRAMES);
  floorItem_.assign(static_cast<size_t>(2 * l1_), 0);
  mss_.assign(static_cast<size_t>(limits(LIMIT_MSS_ELEMENTS)), 0);
  bmss_.assign(static_cast<size_t>(limits(LIMIT_BASE_MSS_ELEMENTS)), 0);
  frame_.assign(static_cast<size_t>(4 * l2_), 0);
  group_.assign(static_cast<size_t>(limits(LIMIT_GROUPS)), 0);
}

const char* StoreUnitFileName(int unit) {
  switch (unit) {
    case 20: return MODEL_HEADER_FILE_NAME;
    case 21: return MODEL_NAMES_FILE_NAME;
    case 22: return MODEL_LABELS_FILE_NAME;
    case 23: return MODEL_SHORT_FILE_NAME;
    case 24: return MODEL_WAVE_TABLE_FILE_NAME;
    case 25: return MODEL_REAL_FILE_NAME;
    case 26: return MODEL_PAIR_FILE_NAME;
    case 31: return RESULT_SHORT_FILE_PART;
    case 32: return RESULT_LONG_FILE_PART;
    case 33: return RESULT_REAL_FILE_PART;
    case 34: return RESULT_PAIR_FILE_PART;
    case 36: return HISTORY_SHORT_FILE_PART;
    case 38: return HISTORY_REAL_FILE_PART;
    case 39: return HISTORY_EMPTY_FILE_PART;
    default: return "";
  }
}

int StoreUnitRecordLength(int unit) {
  switch (unit) {
    case 20: return RECL_MODEL_HEADER;
    case 21: return RECL_NAMES;
    case 22: return RECL_LABELS;
    case 23:
    case 31:
    case 36: return RECL_SHORT;
    case 24:
    case 32: return RECL_LONG;
    case 25:
    case 26:
    case 33:
    case 34: return RECL_REAL;
    case 38:
    case 39: return RECL_HISTORY_REAL;
    default: return 0;
  }
}

// Needs the sizes and copy choices of ComputeRecordStoreOffsets, so it follows LoadModelHeader.
// History units go to the stream sum; other units count as working memory unless they are cached,
// because ordinary gets and puts on a held copy do not go through the file. Unit numbers without a
// file have record length 0 and add nothing.
FileMemoryBudget ModelFileBudget(const RecordStore& store, uint64_t machineBytes) {
  uint64_t working = 0, stream = 0;
  for (int unit = UNIT_NAMES; unit <= UNIT_HISTORY_EMPTY; ++unit) {
    // A negative count would turn into a huge unsigned number, hence the floor of 0. Both factors
    // are widened first: 400,000,000 records of 8 bytes are 3,200,000,000 bytes, past the signed
    // 32-bit range.
    const uint64_t bytes = uint64_t(std::max(0, UnitRecordCount(store, unit))) * uint64_t(StoreUnitRecordLength(unit));
    if (unit >= UNIT_HISTORY_SHORT) {
      stream += bytes;
    } else if (!UnitIsCached(store, unit)) {
      working += bytes;
    }
  }
  return WorkingSetBudget(working, stream, machineBytes);
}

void OpenModelHeaderFile(CoreState& state, int mode) {
  if (mode == 0) {
    state.files.OpenDirect(UNIT_MODEL_HEADER, WorkFilePath(state.slots, MODEL_HEADER_FILE_NAME), RECL_MODEL_HEADER,
                           OpenStatus::kOld);
  } else if (mode == 1) {
    state.files.Close(UNIT_MODEL_HEADER, CloseStatus::kKeep);
  }
}

// Reads first and checks afterwards: the records are decoded in file order into the header, the
// count tables and the store's item counts, and then ranges are tested, because these values size
// arrays and bound loops in the steps that follow. The limits must be set beforehand, as they fix
// where the tables lie in the file.
void ReadModelHeader(CoreState& state, ModelCountTables& counts) {
  FileUnits& files = state.files;
  const DimensionLimits& L = state.limits;
  counts.Resize(L);
  auto bad = [&](const std::string& what) { files.Fail(UNIT_MODEL_HEADER, "model header: " + what); };
  // The name is made only for the message: the tables hold a thousand counts or so.
  auto check = [&](const auto& name, int value, int low, int high) {
    if (value < low || value > high) {
      bad(std::string(name()) + " is " + std::to_string(value) + ", outside " + std::to_string(low) + "-" +
          std::to_string(high));
    }
  };
  auto named = [](const char* text) { return [text] { return text; }; };
  auto numbered = [](const char* prefix, int i) { return [prefix, i] { return prefix + std::to_string(i); }; };
  // The sum has to match countsEnd in ComputePositionMapLayout, or the position map would be read
  // from the wrong place. With limits of 3 floors, 2 and 1 multi-shear elements, 2 frames and 4
  // groups it is 40 + 6 + 2 + 1 + 8 + 4 = 61, plus the item counts.
  int64_t needed = 40 + 2 * L(LIMIT_FLOORS) + L(LIMIT_MSS_ELEMENTS) + L(LIMIT_BASE_MSS_ELEMENTS) + 4 * L(LIMIT_FRAMES) +
                   L(LIMIT_GROUPS) + TABLE_ITEM_COUNT_ENTRIES;
  if (files.RecordCount(UNIT_MODEL_HEADER) < needed) {
    bad("file holds " + std::to_string(files.RecordCount(UNIT_MODEL_HEADER)) + " records, " + std::to_string(needed) +
        " are needed");
  }
  // The header words and the count tables in one read, straight from the file.
  std::vector<unsigned char> bytes(static_cast<size_t>(needed) * RECL_MODEL_HEADER);
  files.ReadRecordsDirect(UNIT_MODEL_HEADER, 1, needed, bytes.data());
  size_t record = 0;
  // Hands out records strictly in sequence, so the order of the loops below is the file layout:
  // swapping or shortening one shifts everything after it.
  auto next_long = [&]() { return DecodeLong(&bytes[RECL_MODEL_HEADER * record++]); };
  // Header words and count tables are the low halves of their 32-bit records.
  auto next_short = [&]() { return static_cast<int16_t>(next_long()); };
  // Keeping the low half turns a stored 65541 into 5, and 40000 into -25536, which the lower
  // bounds below catch where the word is range-checked.
  for (int w = 1; w <= MODEL_HEADER_WORDS; ++w) state.header(w) = next_short();
  for (int f = 1; f <= L(LIMIT_FLOORS); ++f) {
    for (int j = 1; j <= 2; ++j) counts.FloorItemCounts(f, j) = next_short();
  }
  for (int e = 1; e <= L(LIMIT_MSS_ELEMENTS); ++e) counts.MssSpringCounts(e) = next_short();
  for (int e = 1; e <= L(LIMIT_BASE_MSS_ELEMENTS); ++e) counts.BmssSpringCounts(e) = next_short();
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= L(LIMIT_FRAMES); ++f) {
      for (int j = 1; j <= 2; ++j) counts.FrameSizeTable(d, f, j) = next_short();
    }
  }
  for (int g = 1; g <= L(LIMIT_GROUPS); ++g) counts.GroupCaseCounts(g) = next_short();
  for (int k = 1; k <= TABLE_ITEM_COUNT_ENTRIES; ++k) {
    state.store.TableItemCounts[static_cast<size_t>(k)] = next_long();
  }

  // The pre-check has checked these; a header of another origin may not fit the arrays.
  const ModelHeader& h = state.header;
  // The switches must be exactly 0 or 1: DeriveModelSizes tests for 1 while the order functions
  // add the words themselves, so a 2 would give a group no freedoms yet count it twice in the
  // order.
  for (int w = 1; w <= HEADER_DOF_SWITCHES; ++w) check(numbered("switch word ", w), h(w), 0, 1);
  check(named("floor count (word 11)"), h(HEADER_FLOORS), 0, L(LIMIT_FLOORS));
  check(named("floor element count (word 12)"), h(HEADER_FLOOR_ELEMENTS), 0, L(LIMIT_FLOORS));
  check(named("X frame count (word 21)"), h(HEADER_FRAMES_X), 0, L(LIMIT_FRAMES));
  check(named("Y frame count (word 22)"), h(HEADER_FRAMES_Y), 0, L(LIMIT_FRAMES));
  for (int w = HEADER_SWAY_X; w <= HEADER_ROCKING_Y; ++w) {
    check([w] { return "spring count (word " + std::to_string(w) + ")"; }, h(w), 0, L(LIMIT_SWAY_ROCKING));
  }
  check(named("vertical spring count (word 31)"), h(HEADER_VERTICAL_SPRINGS), 0, L(LIMIT_VERTICAL_SPRINGS));
  check(named("multi-shear-spring element count (word 32)"), h(HEADER_MSS_ELEMENTS), 0, L(LIMIT_MSS_ELEMENTS));
  check(named("base multi-shear-spring element count (word 33)"), h(HEADER_BASE_MSS_ELEMENTS), 0,
        L(LIMIT_BASE_MSS_ELEMENTS));
  check(named("base torsion spring count (word 34)"), h(HEADER_BASE_TORSION_SPRINGS), 0, L(LIMIT_TORSION_SPRINGS));
  check(named("case count (word 39)"), h(HEADER_WAVES), 0, 32767);
  check(named("group count (word 40)"), h(HEADER_GROUPS), 0, L(LIMIT_GROUPS));
  // The product of freedoms and floors can pass the limit even when the single words are in range.
  check(named("whole-structure order"), WholeStructureOrder(h), 0, L(LIMIT_DOFS));
  for (int f = 1; f <= L(LIMIT_FLOORS); ++f) {
    check(numbered("torsion springs of floor ", f), counts.FloorItemCounts(f, 1), 0, L(LIMIT_TORSION_SPRINGS));
    check(numbered("points of floor ", f), counts.FloorItemCounts(f, 2), 0, 32767);
  }
  for (int e = 1; e <= L(LIMIT_MSS_ELEMENTS); ++e)
    check(numbered("shear springs of element ", e), counts.MssSpringCounts(e), 0, 32767);
  for (int e = 1; e <= L(LIMIT_BASE_MSS_ELEMENTS); ++e) {
    check(numbered("shear springs of base element ", e), counts.BmssSpringCounts(e), 0, 32767);
  }
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= L(LIMIT_FRAMES); ++f) {
      check(numbered("levels of frame ", f), counts.FrameSizeTable(d, f, 1), 0, L(LIMIT_FRAME_MEMBERS));
      check(numbered("elements of frame ", f), counts.FrameSizeTable(d, f, 2), 0, L(LIMIT_FRAME_MEMBERS));
    }
  }
  for (int g = 1; g <= L(LIMIT_GROUPS); ++g) check(numbered("cases of group ", g), counts.GroupCaseCounts(g), 0, 32767);
  for (int k = 1; k <= TABLE_ITEM_COUNT_ENTRIES; ++k) {
    // A negative count would make the running total in ComputeRecordStoreOffsets go backwards and
    // let two kinds share records.
    if (state.store.TableItemCounts[static_cast<size_t>(k)] < 0) bad("item count " + std::to_string(k) + " is negative");
  }
}

int SuperstructureOrder(const ModelHeader& h) {
  return (h(HEADER_DOF_X) + h(HEADER_DOF_Y) + h(HEADER_DOF_THETA)) * h(HEADER_FLOORS);
}

int BaseOrder(const ModelHeader& h) {
  return h(HEADER_DOF_BASE_X) + h(HEADER_DOF_BASE_Y) + h(HEADER_DOF_BASE_THETA) + h(HEADER_DOF_ROCK_X) +
         h(HEADER_DOF_ROCK_Y);
}

// Numbers the freedoms of the whole structure without gaps, group after group in switch order.
// With 10 floors, two floor groups and then one base group switched on, those groups start at 1,
// 11 and 21, and the whole order is 21. A group that is off uses up no number. It relies on the
// header checks made by ReadModelHeader.
void DeriveModelSizes(CoreState& state) {
  const ModelHeader& h = state.header;
  DofGroups d;  // cleared first
  int16_t next = 1;
  // One group per switch: the floor groups hold a freedom per floor, the base groups one.
  for (int g = 1; g <= HEADER_DOF_SWITCHES; ++g) {
    int16_t count = 0;
    if (h(g) == 1) count = g <= HEADER_DOF_THETA ? h(HEADER_FLOORS) : 1;
    d.count[static_cast<size_t>(g)] = count;
    if (count > 0) {
      d.first[static_cast<size_t>(g)] = next;
      next = static_cast<int16_t>(next + count);
    }
  }
  d.superstructureOrder = static_cast<int16_t>(SuperstructureOrder(h));
  d.baseOrder = static_cast<int16_t>(BaseOrder(h));
  d.wholeOrder = static_cast<int16_t>(d.superstructureOrder + d.baseOrder);
  // These pairs bound loops over direction 1 (X) and 2 (Y). X alone gives 1 to 1, Y alone 2 to 2,
  // both 1 to 2, and neither gives 2 to 1, a loop that does not run.
  d.frameFirst = h(HEADER_FRAMES_X) > 0 ? 1 : 2;
  d.frameLast = h(HEADER_FRAMES_Y) > 0 ? 2 : 1;
  d.swayFirst = h(HEADER_SWAY_X) > 0 ? 1 : 2;
  d.swayLast = h(HEADER_SWAY_Y) > 0 ? 2 : 1;
  d.rockFirst = h(HEADER_ROCKING_X) > 0 ? 1 : 2;
  d.rockLast = h(HEADER_ROCKING_Y) > 0 ? 2 : 1;
  state.dofs = d;
}

// The order matters. The item counts from ReadModelHeader and the field table from
// CopyFieldsPerKind go into the offsets, the offsets step also makes the layout that
// ReadPositionMap needs, and the map is in the header file, which is therefore closed last. Copies
// held from an earlier load are replaced, so their changes must be written back beforehand.
void LoadModelHeader(CoreState& state, ModelCountTables& counts, uint32_t copies, bool positionMap) {
  OpenModelHeaderFile(state, 0);
  ReadModelHeader(state, counts);
  DeriveModelSizes(state);
  CopyFieldsPerKind(state.store);
  ComputeRecordStoreOffsets(state, copies);
  // With an empty map MapEntry returns 0, so without this step only the kinds that need no map
  // entry can be reached.
  if (positionMap) ReadPositionMap(state);
  OpenModelHeaderFile(state, 1);
}

// The options are the first fields of the building record, in the order of state.options. Mode 1
// loads them and mode 2 stores them; another mode leaves at the first step with nothing changed. A
// store into a held copy reaches the file when the copy is written back.
void TransferAnalysisOptions(CoreState& state, int mode) {
  for (int i = 1; i <= ANALYSIS_OPTION_COUNT; ++i) {
    if (mode == 1) {
      state.options(i) = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, i, 1, 1, 1);
    } else if (mode == 2) {
      RecordStorePutShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, i, 1, 1, 1, state.options(i));
    } else {
      return;
    }
  }
}

void OpenStoreUnit(CoreState& state, int unit, OpenStatus status) {
  state.files.OpenDirect(unit, WorkFilePath(state.slots, StoreUnitFileName(unit)), StoreUnitRecordLength(unit), status);
}

namespace {
// Moves the unit's copy to or from its file in one transfer, value by value little-endian.
template <typename T>
void ReadCopy(CoreState& state, int unit, StoreCopy<T>& copy) {
  size_t width = sizeof(T);
  // The transfer puts record i into element i as raw bytes, which holds only when a record is
  // exactly one value long.
  if (static_cast<int>(width) != state.files.RecordLength(unit)) state.files.Fail(unit, "record length does not suit the copy");
  // Once read, the copy may hold non-zero values, so ZeroFillUnit must no longer take it for
  // untouched zero pages and skip clearing it.
  state.store.pristineCopies &= ~StoreCopyBit(unit);
  if constexpr (std::endian::native == std::endian::little) {
    // The records are the values' own bytes: read straight into the copy's pages, mapped in one
    // call, with no buffer of the copy's size to clear and fill first, and not kept in the unit's
    // pages as well.
    PrefaultForWrite(copy.data(), copy.size() * sizeof(T));
    state.files.ReadRecordsDirect(unit, 1, static_cast<int64_t>(copy.size()), copy.data());
    return;
  }
  std::vector<unsigned char> bytes(copy.size() * width);
  state.files.ReadRecords(unit, 1, static_cast<int64_t>(copy.size()), bytes.data());
  for (size_t i = 0; i < copy.size(); ++i) {
    const unsigned char* b = &bytes[i * width];
    if constexpr (sizeof(T) == 2) {
      copy[i] = DecodeShort(b);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      copy[i] = DecodeLong(b);
    } else {
      copy[i] = DecodeReal(b);
    }
  }
}

template <typename T>
void WriteCopy(CoreState& state, int unit, const StoreCopy<T>& copy) {
  size_t width = sizeof(T);
  if (static_cast<int>(width) != state.files.RecordLength(unit)) state.files.Fail(unit, "record length does not suit the copy");
  if constexpr (std::endian::native == std::endian::little) {
    // Written in runs, each only where the file holds other bytes: a copy read at the start and
    // changed in few places (the model's reals in the response program) would otherwise pass its
    // whole size through fresh pages of the unit. A run reaching past the file's end is always
    // written, so that the file ends where the copy does, as when the copy was written whole.
    const int64_t n = static_cast<int64_t>(copy.size());
    const int64_t onFile = state.files.RecordCount(unit);
    constexpr int64_t kRun = (int64_t(32) << 10) / static_cast<int64_t>(sizeof(T));
    std::vector<T> file;
    for (int64_t first = 0; first < n; first += kRun) {
      const int64_t m = std::min(kRun, n - first);
      const T* values = copy.data() + first;
      // Take 10000 doubles and a file of 9000 records, with runs of 4096: the runs starting at 0
      // and 4096 are compared, while the last, 1808 values from 8192, ends past the file and is
      // written without a read.
      if (first + m <= onFile) {
        file.resize(static_cast<size_t>(m));
        state.files.ReadRecordsDirect(unit, first + 1, m, file.data());
        // Bytes are compared, not numbers, so a zero that changed its sign is written and a NaN
        // with the same bits is not.
        if (std::memcmp(file.data(), values, static_cast<size_t>(m) * sizeof(T)) == 0) continue;
      }
      state.files.WriteRecords(unit, first + 1, m, values);
    }
    return;
  }
  std::vector<unsigned char> bytes(copy.size() * width);
  for (size_t i = 0; i < copy.size(); ++i) {
    unsigned char* b = &bytes[i * width];
    if constexpr (sizeof(T) == 2) {
      EncodeShort(copy[i], b);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      EncodeLong(copy[i], b);
    } else {
      EncodeReal(copy[i], b);
    }
  }
  state.files.WriteRecords(unit, 1, static_cast<int64_t>(copy.size()), bytes.data());
}
}  // namespace

void PreloadUnit(CoreState& state, int unit) {
  if (!UnitIsCached(state.store, unit)) return;
  RecordStore& s = state.store;
  switch (unit) {
    case 23: ReadCopy(state, unit, s.copy23); break;
    case 31: ReadCopy(state, unit, s.copy31); break;
    case 32: ReadCopy(state, unit, s.copy32); break;
    case 25: ReadCopy(state, unit, s.copy25); break;
    case 26: ReadCopy(state, unit, s.copy26); break;
    case 33: ReadCopy(state, unit, s.copy33); break;
    case 34: ReadCopy(state, unit, s.copy34); break;
    default: break;
  }
}

// Counterpart of PreloadUnit, to be called while the file is still open. It neither flushes nor
// closes, and the copy stays in use afterwards, so OpenEigenModelFiles can also call it in
// mid-run.
void WriteBackUnit(CoreState& state, int unit) {
  if (!UnitIsCached(state.store, unit)) return;
  RecordStore& s = state.store;
  switch (unit) {
    case 23: WriteCopy(state, unit, s.copy23); break;
    case 31: WriteCopy(state, unit, s.copy31); break;
    case 32: WriteCopy(state, unit, s.copy32); break;
    case 25: WriteCopy(state, unit, s.copy25); break;
    case 26: WriteCopy(state, unit, s.copy26); break;
    case 33: WriteCopy(state, unit, s.copy33); break;
    case 34: WriteCopy(state, unit, s.copy34); break;
    default: break;
  }
}

// Clears a unit to zeros, or to blanks for the text units, by the cheapest route its state allows:
// untouched pages are only mapped, a used copy is filled, and a unit not held in memory is written
// in its file, which must then be open. For a held copy the file itself changes only at
// WriteBackUnit.
void ZeroFillUnit(CoreState& state, int unit) {
  RecordStore& s = state.store;
  if (UnitIsCached(s, unit)) {
    if ((s.pristineCopies & StoreCopyBit(unit)) != 0) {
      // Zero pages as they were mapped: mapped in one call now, as the run writes them whole,
      // and cleared only by the system.
      s.pristineCopies &= ~StoreCopyBit(unit);
      switch (unit) {
        case 23: PrefaultForWrite(s.copy23.data(), s.copy23.size() * sizeof(int16_t)); break;
        case 31: PrefaultForWrite(s.copy31.data(), s.copy31.size() * sizeof(int16_t)); break;
        case 32: PrefaultForWrite(s.copy32.data(), s.copy32.size() * sizeof(int32_t)); break;
        case 25: PrefaultForWrite(s.copy25.data(), s.copy25.size() * sizeof(double)); break;
        case 26: PrefaultForWrite(s.copy26.data(), s.copy26.size() * sizeof(double)); break;
        case 33: PrefaultForWrite(s.copy33.data(), s.copy33.size() * sizeof(double)); break;
        case 34: PrefaultForWrite(s.copy34.data(), s.copy34.size() * sizeof(double)); break;
        default: break;
      }
      return;
    }
    switch (unit) {
      case 23: std::fill(s.copy23.begin(), s.copy23.end(), 0); break;
      case 31: std::fill(s.copy31.begin(), s.copy31.end(), 0); break;
      case 32: std::fill(s.copy32.begin(), s.copy32.end(), 0); break;
      case 25: std::fill(s.copy25.begin(), s.copy25.end(), 0.0); break;
      case 26: std::fill(s.copy26.begin(), s.copy26.end(), 0.0); break;
      case 33: std::fill(s.copy33.begin(), s.copy33.end(), 0.0); break;
      case 34: std::fill(s.copy34.begin(), s.copy34.end(), 0.0); break;
      default: break;
    }
    return;
  }
  int32_t size = UnitRecordCount(s, unit);
  int length = state.files.RecordLength(unit);
  bool text = unit == UNIT_NAMES || unit == UNIT_LABELS;
  if (!text) return state.files.WriteZeroRecords(unit, 1, size);
  // In runs of records, so that a large file is not written one record at a time; the run is
  // no longer than the file, so that a small file does not clear fresh memory it never writes.
  const int32_t run = std::max<int32_t>(1, std::min<int32_t>(8192, size));
  std::vector<char> image(static_cast<size_t>(length) * static_cast<size_t>(run), text ? ' ' : '\0');
  // For 20000 records the runs are 8192, 8192 and 3616; with no records, run is 1 but the loop is
  // not entered.
  for (int32_t r = 1; r <= size; r += run) {
    state.files.WriteRecords(unit, r, std::min(run, size - r + 1), image.data());
  }
}

// The value goes into the held copy as well as the file; if only the file got it, a later
// WriteBackUnit would put the old stage back.
void StoreRunStage(CoreState& state, int16_t stage) {
  RecordStorePutShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, RUN_STAGE_FIELD, 1, 0, 0, stage);
  // A unit held in memory reaches its file only when it is closed: this one record goes now.
  if (UnitIsCached(state.store, UNIT_MODEL_SHORT))
    state.files.WriteShort(UNIT_MODEL_SHORT,
                           RecordStoreRecordNumber(state, UNIT_MODEL_SHORT, TABLE_BUILDING, RUN_STAGE_FIELD, 1, 0, 0),
                           stage);
  state.files.Flush(UNIT_MODEL_SHORT);
}

// Mode 0 opens the model units and loads the held copies of 23, 25 and 26; mode 1 writes those
// back and closes the files. Units 21 and 24 have no copy, so closing is enough for them.
// errorCount is set in mode 0 alone, after unit 23 can answer a get.
void OpenModelFiles(CoreState& state, int mode, int16_t& errorCount) {
  if (mode == 0) {
    for (int unit : {21, 23, 24, 25, 26}) {
      OpenStoreUnit(state, unit, OpenStatus::kOld);
      if (unit == 23 || unit == 25 || unit == 26) PreloadUnit(state, unit);
    }
    errorCount = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, ERROR_COUNT_FIELD, 1, 1, 1);
  } else if (mode == 1) {
    state.files.Close(21);
    WriteBackUnit(state, 23);
    state.files.Close(23);
    state.files.Close(24);
    for (int unit : {25, 26}) {
      WriteBackUnit(state, unit);
      state.files.Close(unit);
    }
  }
}

void OpenEigenModelFiles(CoreState& state, int mode, int16_t& errorCount) {
  if (mode == 0) {
    for (int unit : {23, 25, 26}) {
      OpenStoreUnit(state, unit, OpenStatus::kOld);
      PreloadUnit(state, unit);
    }
    errorCount = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_BUILDING, ERROR_COUNT_FIELD, 1, 1, 1);
  } else if (mode == 1) {
    for (int unit : {23, 25, 26}) {
      WriteBackUnit(state, unit);
      state.files.Close(unit);
    }
  } else if (mode == 2) {
    // Unit 26 reaches its file now, while the files stay open.
    WriteBackUnit(state, 26);
    state.files.Flush(26);
  }
}

// Fills q, stored by columns with the floor limit as leading dimension, from the element table.
// Modes 1 and 3 put elements in rows and floors in columns, modes 2 and 4 the reverse; 3 and 4
// then invert the matrix in place. The result is the number of unusable pivots, and q must not be
// used as an inverse when it is not 0.
int BuildIncidenceMatrix(CoreState& state, int mode, double* q) {
  const int ld = state.limits(LIMIT_FLOORS);
  const int floors = state.header(HEADER_FLOORS);
  const int elements = state.header(HEADER_FLOOR_ELEMENTS);
  const int n = std::max(floors, elements);
  auto at = [&](int i, int j) -> double& { return q[static_cast<size_t>((i - 1) + (j - 1) * ld)]; };
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) at(i, j) = 0.0;
  }
  for (int e = 1; e <= elements; ++e) {
    int a = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_FLEL, 1, e, 1, 1);
    int b = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_FLEL, 2, e, 1, 1);
    int code = RecordStoreGetShort(state, UNIT_MODEL_SHORT, TABLE_FLEL, 3, e, 1, 1);
    int p, m;
    if (code == 1 || code == 2) {
      p = b;
      m = a;
    } else if (code == 3 || code == 4) {
      p = a;
      m = b;
    } else {
      continue;  // no direction: the element connects nothing
    }
    // The +1 end must be a real floor, while m = 0 is allowed and simply gets no -1. A skipped
    // element leaves a zero row or column, which within the floors shows up as a bad pivot in the
    // inversion.
    if (p < 1 || p > n || m < 0 || m > n) continue;
    if (mode == 1 || mode == 3) {
      at(e, p) = 1.0;
      if (m > 0) at(e, m) = -1.0;
    } else if (mode == 2 || mode == 4) {
      at(p, e) = 1.0;
      if (m > 0) at(m, e) = -1.0;
    }
  }
  if (mode != 3 && mode != 4) return 0;
  // In-place Gauss-Jordan over the floors, without pivoting, as the dense kernels do.
  int bad = 0;
  // Two elements with code 1, joining 0 to 1 and 1 to 2, give the rows (1, 0) and (-1, 1) in mode
  // 3; the inverse left in q has the rows (1, 0) and (1, 1).
  for (int k = 1; k <= floors; ++k) {
    double pivot = at(k, k);
    if (pivot == 0.0 || !std::isfinite(pivot)) ++bad;
    // Replacing the pivot by 1 before dividing leaves 1/pivot there, so the inverse takes shape in
    // the cells of the matrix itself.
    at(k, k) = 1.0;
    for (int j = 1; j <= floors; ++j) at(k, j) /= pivot;
    for (int i = 1; i <= floors; ++i) {
      if (i == k) continue;
      double f = at(i, k);
      at(i, k) = 0.0;
      for (int j = 1; j <= floors; ++j) at(i, j) -= f * at(k, j);
    }
  }
  return bad;
}

}  // namespace core
