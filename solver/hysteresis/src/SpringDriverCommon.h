// The steps every spring model driver shares: the direction of the step, the closing of the
// state (level and reference tangent) and the transition report.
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

// Direction words, governing direction and reversal of the step into the state; returns the
// governing direction.
// Selector values other than 0 and 1 are input errors; they fall back to the step increment
// rather than reuse another element's direction.
inline std::int16_t PickStepDirection(HysteresisState& s, const HysteresisOptions& options) {
  const std::int16_t selector = options.directionSelector == 1 ? 1 : 0;
  std::int16_t d1 = 0, d2 = 0, direction = 0, reversal = 0;
  PickDirectionState(selector, s.I(kPreviousDirectionWord1), s.I(kPreviousDirectionWord2), s.R(kDeformationVelocity),
                     s.R(kDeformationIncrement), d1, d2, direction, reversal);
  s.I(kDirectionWord1) = d1;
  s.I(kDirectionWord2) = d2;
  s.I(kGoverningDirection) = direction;
  s.I(kReversal) = reversal;
  return direction;
}

inline void CloseStep(HysteresisState& s, std::int16_t level) {
  s.I(kTransitionLevel) = level;
  s.R(kReferenceTangent) = s.R(kReferenceStiffness) * s.R(kStiffnessRatio);
}

inline void ReportTransition(const HysteresisState& s, const SpringModelContext& context) {
  if (context.options.silentMode == 0 && s.I(kTransitionLevel) >= 2)
    TransitionReport(s.I(kTransitionLevel), context.console != nullptr ? *context.console : std::cout);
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
