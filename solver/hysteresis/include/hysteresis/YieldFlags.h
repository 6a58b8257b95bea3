// The yield flags that tell the main routine which parts of the matrices to assemble again, and the
// end-of-wave maxima.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/HysteresisState.h"

namespace core {
struct CoreState;
class ModelCountTables;
}  // namespace core

namespace hyst {

// Flags telling the main routine which parts of the matrices to assemble again: four group
// flags and one flag per direction and frame.
struct RebuildFlagSet {
  explicit RebuildFlagSet(int frames = 0) : frames_(static_cast<std::size_t>(2 * (frames > 0 ? frames : 0)), 0) {}
  std::array<std::int16_t, 4> group{};
  std::int16_t& Group(int g) { return group.at(static_cast<std::size_t>(g - 1)); }
  // Flag of direction d (1, 2) and frame f; frames outside the table share a scratch flag.
  std::int16_t& Frame(int d, int f) {
    if (d < 1 || d > 2 || f < 1 || static_cast<std::size_t>(f) > frames_.size() / 2) {
      scratch_ = 0;
      return scratch_;
    }
    const std::size_t k = static_cast<std::size_t>((d - 1) + 2 * (f - 1));
    if (k >= reach_) reach_ = k + 1;
    return frames_[k];
  }
  // The frame flags in one array: direction d of frame f at (d - 1) + 2 (f - 1).
  const std::vector<std::int16_t>& FrameFlags() const { return frames_; }
  // The frame flags from this index on are 0: none of them was handed out since the last Clear.
  std::size_t Reach() const { return reach_; }
  void Clear();

 private:
  std::vector<std::int16_t> frames_;
  std::size_t reach_ = 0;
  std::int16_t scratch_ = 0;
};

struct YieldFlagTables {
  explicit YieldFlagTables(int frames = 0) : stiffness(frames), damping(frames), device(frames) {}
  RebuildFlagSet stiffness, damping, device;
  std::int16_t level = 0;  // StepTransitionLevel: the largest transition level of the step
};

void RecordYieldFlags(const core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                      YieldFlagTables& flags);
void WriteItemMaxima(core::CoreState& core, const ElementAddress& at);
void WriteWaveMaxima(core::CoreState& core, const core::ModelCountTables& counts);

}  // namespace hyst
