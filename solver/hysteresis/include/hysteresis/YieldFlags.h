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

// What the element update of one step saw that tells whether its results can hold: elements
// that passed two branch changes or more within the step (the step is long for their branches),
// element values that are no number, and frames whose system of levels could not be solved. The
// main routine reads it after the step and clears it before the next.
struct StepWatch {
  int multipleTransitions = 0;  // elements of the step with a transition level of 2 or more
  ElementAddress firstMultiple{};
  int notFinite = 0;  // element forces, deformations or member moments that are not finite
  ElementAddress firstNotFinite{};
  int singularFrames = 0;  // frames (TABLE_FRAM addresses) whose level system had a bad pivot
  ElementAddress firstSingularFrame{};

  void NoteNotFinite(const ElementAddress& at) {
    if (notFinite++ == 0) firstNotFinite = at;
  }
  void NoteSingularFrame(int direction, int frame);
  void Clear() { *this = StepWatch{}; }
};

struct YieldFlagTables {
  explicit YieldFlagTables(int frames = 0) : stiffness(frames), damping(frames), device(frames) {}
  RebuildFlagSet stiffness, damping, device;
  std::int16_t level = 0;  // StepTransitionLevel: the largest transition level of the step
  StepWatch watch;
};

void RecordYieldFlags(const core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                      YieldFlagTables& flags);
void WriteItemMaxima(core::CoreState& core, const ElementAddress& at);
void WriteWaveMaxima(core::CoreState& core, const core::ModelCountTables& counts);

}  // namespace hyst
