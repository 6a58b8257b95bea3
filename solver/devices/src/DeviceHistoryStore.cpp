/*
 * Stores a window of past values for each device in one linear run of positions numbered from 1.
 * The leading positions live in the memory array and the rest go to a direct-access spill file, a
 * split that the load and store routines hide from their callers. An entry's position depends on
 * the device count and on the entry width, so both must stay the same between storing and loading.
 * The spill file has to be open before a position beyond the array is used.
 */
#include "devices/DeviceHistoryStore.h"

#include <string>

#include "solvercore/control.h"
#include "solvercore/filenames.h"

namespace devices {

// The size is clamped because the initialiser runs before the check in the body, and a negative
// capacity cast to size_t would be enormous. A multiple of 6 divides evenly by both entry widths,
// 2 and 3, so no entry straddles memory and file: 12 values hold four entries of 3 or six of 2.
DeviceHistoryArrays::DeviceHistoryArrays(int64_t capacity) : values(static_cast<size_t>(capacity > 0 ? capacity : 0)) {
  if (capacity <= 0 || capacity % 6 != 0)
    core::FailRun("device history capacity " + std::to_string(capacity) + " is not a positive multiple of 6");
}

// Call this before any window is stored: changing the flag alters the width of code 3013 entries
// and so moves their positions.
void SetHistoryCodesPresent(DeviceHistoryArrays& store, bool has3011, bool has3013) {
  store.mixedCodes = has3011 && has3013;
}

// When both codes are present, 3013 entries widen to 3 so that all entries share one stride and
// cannot overlap.
int HistoryEntryWidth(const DeviceHistoryArrays& store, int code) {
  if (code == HISTORY_CODE_3011) return 3;
  if (code == HISTORY_CODE_3013) return store.mixedCodes ? 3 : 2;
  core::FailRun("code " + std::to_string(code) + " keeps no device history");
}

// Entries with the same k lie side by side for all N devices, and k counts from 0. With width 3, N
// = 4, d = 2, k = 3, m is 14 and the entry ends at position 42, occupying 40 to 42. The 64-bit
// casts keep long runs from overflowing.
int64_t HistoryEntryLastPosition(int width, int32_t N, int32_t d, int32_t k) {
  const int64_t m = static_cast<int64_t>(d) + static_cast<int64_t>(N) * k;
  return width * m;
}

bool HistoryPositionInMemory(const DeviceHistoryArrays& store, int64_t position) {
  return position >= 1 && position <= static_cast<int64_t>(store.values.size());
}

void OpenDeviceHistorySpill(core::CoreState& state, DeviceHistoryArrays& store) {
  state.files.OpenDirect(UNIT_DEVICE_HISTORY_SPILL, core::WorkFilePath(state.slots, core::DEVICE_HISTORY_SPILL_FILE_NAME),
                         RECL_DEVICE_HISTORY_SPILL, core::OpenStatus::kUnknown);
  // Clearing the counts makes old file or array contents read as zero until each device stores
  // again.
  store.storedEntries.assign(store.storedEntries.size(), 0);
}

void CloseDeviceHistorySpill(core::CoreState& state) {
  state.files.Close(UNIT_DEVICE_HISTORY_SPILL, core::CloseStatus::kKeep);
}

// Steps count from 1 and the division truncates: 12000 after the start with a step of 5000 gives
// 3. Times before the start count as step 1.
int32_t HistoryStepNumber(int64_t timeMicroseconds, int64_t caseStartMicroseconds, int64_t stepMicroseconds) {
  if (stepMicroseconds <= 0) core::FailRun("device history: the time step is not positive");
  int64_t since = timeMicroseconds - caseStartMicroseconds;
  if (since < 0) since = 0;
  return static_cast<int32_t>(since / stepMicroseconds + 1);
}

namespace {

// A number above N would land on another device's entry: d = N + 1 at k = 0 is the same slot as d
// = 1 at k = 1.
void CheckDevice(int32_t N, int32_t d) {
  if (N < 1 || d < 1 || d > N)
    core::FailRun("device history number " + std::to_string(d) + " outside 1.." + std::to_string(N));
}

// File records restart at 1 after the array: with 12 values in memory, position 13 is record 1.
double ReadPosition(core::CoreState& state, const DeviceHistoryArrays& store, int64_t p) {
  if (HistoryPositionInMemory(store, p)) return store.values[static_cast<size_t>(p - 1)];
  return state.files.ReadReal(UNIT_DEVICE_HISTORY_SPILL, p - static_cast<int64_t>(store.values.size()));
}

void WritePosition(core::CoreState& state, DeviceHistoryArrays& store, int64_t p, double v) {
  if (HistoryPositionInMemory(store, p)) {
    store.values[static_cast<size_t>(p - 1)] = v;
    return;
  }
  state.files.WriteReal(UNIT_DEVICE_HISTORY_SPILL, p - static_cast<int64_t>(store.values.size()), v);
}

// Values an entry carries: code 3011 one (its other two positions are never touched), 3013 two.
int ValuesOf(int code) { return code == HISTORY_CODE_3011 ? 1 : 2; }

}  // namespace

// Fills buf with count entries packed n values apart, although they lie s positions apart in the
// store. Entries at or past the device's stored count come back as 0.0 without being read.
void LoadHistoryWindow(core::CoreState& state, DeviceHistoryArrays& store, int code, int32_t N, int32_t d,
                       int32_t count, double* buf) {
  CheckDevice(N, d);
  const int s = HistoryEntryWidth(store, code);
  const int n = ValuesOf(code);
  // Counts are indexed directly by d, which starts at 1, hence d + 1 elements.
  if (store.storedEntries.size() <= static_cast<size_t>(d)) store.storedEntries.resize(static_cast<size_t>(d) + 1, 0);
  const int32_t stored = store.storedEntries[static_cast<size_t>(d)];
  for (int32_t k = 0; k < count; ++k) {
    const int64_t first = HistoryEntryLastPosition(s, N, d, k) - s + 1;
    for (int j = 0; j < n; ++j)
      buf[static_cast<size_t>(k) * n + j] = k < stored ? ReadPosition(state, store, first + j) : 0.0;
  }
}

// Rewrites entries 0 to count - 1 from the packed buffer.
void StoreHistoryWindow(core::CoreState& state, DeviceHistoryArrays& store, int code, int32_t N, int32_t d,
                        int32_t count, const double* buf) {
  CheckDevice(N, d);
  const int s = HistoryEntryWidth(store, code);
  const int n = ValuesOf(code);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t first = HistoryEntryLastPosition(s, N, d, k) - s + 1;
    for (int j = 0; j < n; ++j) WritePosition(state, store, first + j, buf[static_cast<size_t>(k) * n + j]);
  }
  if (store.storedEntries.size() <= static_cast<size_t>(d)) store.storedEntries.resize(static_cast<size_t>(d) + 1, 0);
  // The count is replaced, not raised, so after a shorter window the later entries read as zero
  // even though their old values remain.
  store.storedEntries[static_cast<size_t>(d)] = count;
}

}  // namespace devices
