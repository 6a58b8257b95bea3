/*
 * Advances one frame element's restoring-force rule by a step, working in place on the slots of
 * its hysteresis state. The loading direction is settled first from the previous direction words
 * and the current motion, then the rule chosen by the state's rule type runs, and its transition
 * level and the new reference tangent are stored. A level of 2 or more is announced on the console
 * unless silent mode is on.
 */
#include "hysteresis/FrameHysteresis.h"

#include <cstdio>
#include <iostream>

#include "hysteresis/BranchHelpers.h"

namespace hyst {

std::string TransitionReportLine(int level) {
  // Leading blank: the carriage-control column every console line of the solver starts with.
  char number[16];
  // Padded to two places: level 2 gives " 2", so the line starts " ** 2-".
  std::snprintf(number, sizeof number, "%2d", level);
  std::string line = " **";
  line += number;
  line += "-ﾚﾍﾞﾙの弾塑性移行が発生**\n";
  return line;
}

void TransitionReport(int level, std::ostream& console) {
  console << TransitionReportLine(level);
  console.flush();
}

void FrameHysteresis(std::int32_t step, HysteresisState& state, const HysteresisOptions& options,
                     std::ostream& console) {
  // Other analysis kinds leave the state untouched and print nothing.
  if (options.analysisKind != 3) return;

  const std::int16_t skeleton = state.I(kSkeletonType);
  const std::int16_t rule = state.I(kRuleType);
  // Skeleton type 0 runs with rule 13 alone; any other rule then keeps its stored directions,
  // level and tangent.
  const bool runs = skeleton == 1 || skeleton == 2 || (skeleton == 0 && rule == FRAME_RULE_13);
  if (runs) {
    // The step is an integer count of millionths: 5000 gives 0.005.
    const double dt = static_cast<double>(step) / 1000000.0;
    std::int16_t level = 0;
    // Selector values other than 0 and 1 are input errors; they fall back to the step increment
    // instead of reusing another element's direction.
    const std::int16_t selector = options.directionSelector == 1 ? 1 : 0;
    std::int16_t d1 = 0, d2 = 0, direction = 0, reversal = 0;
    PickDirectionState(selector, state.I(kPreviousDirectionWord1), state.I(kPreviousDirectionWord2),
                       state.R(kDeformationVelocity), state.R(kDeformationIncrement), d1, d2, direction, reversal);
    // Stored before the switch because the reversal flag is not passed to the rules as an
    // argument; they can reach it only through the state.
    state.I(kDirectionWord1) = d1;
    state.I(kDirectionWord2) = d2;
    state.I(kGoverningDirection) = direction;
    state.I(kReversal) = reversal;

    switch (rule) {
      case FRAME_RULE_STANDARD: FrameRuleStandard(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_ORIGIN_ORIENTED: FrameRuleOriginOriented(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_PEAK_ORIENTED: FrameRulePeakOriented(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_SLIP: FrameRuleSlip(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_RETROGRADE: FrameRuleRetrograde(skeleton, level, state); break;
      case FRAME_RULE_SLIP_TIMBER: FrameRuleSlipTimber(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_DTRILINEAR_1: FrameRuleDTriLinear1(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_DTRILINEAR_2: FrameRuleDTriLinear2(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_DTRILINEAR_3: FrameRuleDTriLinear3(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_DTRILINEAR_4: FrameRuleDTriLinear4(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_MODIFIED_PS: FrameRuleModifiedPs(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_12: FrameRule12(skeleton, direction, level, dt, state); break;
      case FRAME_RULE_13: FrameRule13(skeleton, direction, level, dt, state); break;
      // An unlisted rule type leaves the level at 0, which is still stored below.
      default: break;
    }
    state.I(kTransitionLevel) = level;
    // Formed after the rule, so a stiffness ratio changed by it counts: 200 times 0.1 gives 20.
    state.R(kReferenceTangent) = state.R(kReferenceStiffness) * state.R(kStiffnessRatio);
  }
  if (options.silentMode == 0 && state.I(kTransitionLevel) >= 2) TransitionReport(state.I(kTransitionLevel), console);
}

void FrameHysteresis(std::int32_t step, HysteresisState& state, const HysteresisOptions& options) {
  FrameHysteresis(step, state, options, std::cout);
}

}  // namespace hyst
