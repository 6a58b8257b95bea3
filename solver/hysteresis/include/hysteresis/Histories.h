// The per-step maxima with their times and the time histories of the output steps; the writers
// live in solver/hysteresis/histories/.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/HysteresisState.h"

namespace core {
struct CoreState;
class TimeHistoryStepImage;
}  // namespace core

namespace hyst {

// Output switch (1 = write), first and last output time and interval, in microseconds.
struct HistoryOutputWindow {
  std::int32_t outputSwitch = 0, first = 0, last = 0, interval = 0;
  // Where the step's values are gathered before they go to the files; none: each item's values
  // go to the files at once.
  core::TimeHistoryStepImage* image = nullptr;
};
// True at an output step; an interval of 0 or less gives no output step.
bool IsOutputStep(const HistoryOutputWindow& window, std::int32_t time);

// Keeps in each given field of the item (unit 33) the largest magnitude so far, and in the same
// field of unit 32 the time it was reached; the item is looked up once for all its fields.
void UpdateResponseMaxima(core::CoreState& core, int kind, std::int32_t time, int item, int sub1, int sub2,
                          std::initializer_list<std::pair<int, double>> fieldValues);
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const ElementAddress& at, int mode,
                         const HysteresisState& s, const MultiShearWork& w);
void WriteElementHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w);
void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors);
// The histories of floors 1 .. floors (kind TABLE_FLOR): what WriteFloorHistories of each in turn
// writes, with what the floors share read once.
void WriteStoreyHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int floors,
                          const ResponseVectors& vectors);
void WriteSystemHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                          int item, const std::array<double, 8>& values);

}  // namespace hyst
