// The history store of the devices that remember a window of past values (codes 3011 and
// 3013): one large array owned by the response program's main routine, with the positions
// beyond it on the spill work file. A device d of N keeps the entry of lag k (0 = newest) at
// m = d + N * k, positions s * m - s + 1 .. s * m (s the entry width of its code).
#pragma once

#include <cstdint>
#include <vector>

#include "solvercore/elementfields.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace devices {

inline constexpr int64_t HISTORY_MEMORY_LIMIT = 4500000;
inline constexpr int UNIT_DEVICE_HISTORY_SPILL = 61;
inline constexpr int RECL_DEVICE_HISTORY_SPILL = 8;
inline constexpr int HISTORY_DEVICE_NUMBER_FIELD = core::ELEMENT_HISTORY_DEVICE;   // unit 23, the element's own table
inline constexpr int HISTORY_DEVICE_COUNT_FIELD = core::BUILDING_HISTORY_DEVICES;  // unit 23, TABLE_BUILDING

inline constexpr int HISTORY_CODE_3011 = 3011;
inline constexpr int HISTORY_CODE_3013 = 3013;

struct DeviceHistoryArrays {
  // capacity is the number of reals in memory; it must be a multiple of 6 so that no entry of
  // either width straddles the boundary.
  explicit DeviceHistoryArrays(int64_t capacity = HISTORY_MEMORY_LIMIT);

  // Zero at start, never cleared; its pages become memory only where devices store entries, so
  // a model without history devices does not pay for the store.
  core::ZeroedVector<double> values;
  // A model that holds devices of both codes stores code 3013 with the width of code 3011, so
  // that one numbering of devices gives every device its own positions.
  bool mixedCodes = false;
  // Entries stored by each device (index d) since the wave began; lags beyond read as zero,
  // so a wave never reads what an earlier wave or another device left there.
  std::vector<int32_t> storedEntries;
};

// The main routine tells the store which history codes the model holds (before the first wave).
void SetHistoryCodesPresent(DeviceHistoryArrays& store, bool has3011, bool has3013);

// Entry width of a code in this store.
int HistoryEntryWidth(const DeviceHistoryArrays& store, int code);

// The last flat position (1-based) of the entry of device d (of N) at lag k.
int64_t HistoryEntryLastPosition(int width, int32_t N, int32_t d, int32_t k);

// True when the flat position lies in memory; else it is spill record position - capacity.
bool HistoryPositionInMemory(const DeviceHistoryArrays& store, int64_t position);

// Opened before the time steps of every wave (an existing file is reused), closed with status
// keep after it. Opening starts the wave: every device's stored entries count from zero.
void OpenDeviceHistorySpill(core::CoreState& state, DeviceHistoryArrays& store);
void CloseDeviceHistorySpill(core::CoreState& state);

// The step number of a device step: whole microseconds since the case start divided by the
// step, plus one; 1 at the case start.
int32_t HistoryStepNumber(int64_t timeMicroseconds, int64_t caseStartMicroseconds, int64_t stepMicroseconds);

// Copies lags 0 .. count - 1 of device d into buf (values per entry = valuesPerEntry, slot k
// at buf[k * valuesPerEntry]); lags not stored in this wave read as zero.
void LoadHistoryWindow(core::CoreState& state, DeviceHistoryArrays& store, int code, int32_t N, int32_t d,
                       int32_t count, double* buf);
// Copies buf slots 1 .. count into lags 0 .. count - 1.
void StoreHistoryWindow(core::CoreState& state, DeviceHistoryArrays& store, int code, int32_t N, int32_t d,
                        int32_t count, const double* buf);

}  // namespace devices
