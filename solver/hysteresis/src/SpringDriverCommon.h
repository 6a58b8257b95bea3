// The steps every spring model driver shares: the direction of the step, the closing of the
// state (level and R(40)) and the transition report.
#pragma once

#include <iostream>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/FrameHysteresis.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/SpringModelContext.h"
#include "solvercore/fileunits.h"

namespace hyst::detail {

inline double StepSeconds(std::int32_t stepMicroseconds) {
  return static_cast<double>(stepMicroseconds) / 1000000.0;
}

// Direction words of the step into I(11)..I(14); returns the governing direction I(13).
// Selector values other than 0 and 1 are input errors; they fall back to the step increment
// rather than reuse another element's direction.
inline std::int16_t PickStepDirection(HysteresisState& s, const HysteresisOptions& options) {
  const std::int16_t selector = options.directionSelector == 1 ? 1 : 0;
  std::int16_t d1 = 0, d2 = 0, direction = 0, reversal = 0;
  PickDirectionState(selector, s.I(9), s.I(10), s.R(53), s.R(94), d1, d2, direction, reversal);
  s.I(11) = d1;
  s.I(12) = d2;
  s.I(13) = direction;
  s.I(14) = reversal;
  return direction;
}

inline void CloseStep(HysteresisState& s, std::int16_t level) {
  s.I(15) = level;
  s.R(40) = s.R(5) * s.R(22);
}

inline void ReportTransition(const HysteresisState& s, const SpringModelContext& context) {
  if (context.options.silentMode == 0 && s.I(15) >= 2)
    TransitionReport(s.I(15), context.console != nullptr ? *context.console : std::cout);
}

// The drivers need the element's model values, and the turning-point models its history file;
// a context without them is a fault of the program's set-up.
inline void RequireContext(const SpringModelContext& context, bool needsHistory) {
  if (context.parameters == nullptr) core::FailRun("spring model driver called without element parameters");
  if (needsHistory && context.history == nullptr)
    core::FailRun("spring model driver called without an element history file");
}

// Where a core reports a search that stopped at its cap.
struct SearchNotice {
  RootSearchReport* report = nullptr;
  ElementKey element;
  void Failed(const char* routine) const {
    if (report != nullptr) report->NonConvergence(element, routine);
  }
};

}  // namespace hyst::detail
