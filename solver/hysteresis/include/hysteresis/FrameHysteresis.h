// Restoring-force rules of frame members (restoring-force codes 0 and 98) and their step driver.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "hysteresis/HysteresisState.h"

namespace hyst {

// The few analysis settings the hysteresis rules read.
struct HysteresisOptions {
  std::int16_t analysisKind = 3;       // analysis options word 61: rules run only for kind 3
  std::int16_t directionSelector = 0;  // word 65: 0 increment of the step, 1 velocity at its end
  std::int16_t silentMode = 0;         // 0: print the transition report on the console
};

enum FrameRuleType : std::int16_t {
  FRAME_RULE_STANDARD = 1,
  FRAME_RULE_ORIGIN_ORIENTED = 2,
  FRAME_RULE_PEAK_ORIENTED = 3,
  FRAME_RULE_SLIP = 4,
  FRAME_RULE_RETROGRADE = 5,
  FRAME_RULE_SLIP_TIMBER = 6,
  FRAME_RULE_DTRILINEAR_1 = 7,
  FRAME_RULE_DTRILINEAR_2 = 8,
  FRAME_RULE_DTRILINEAR_3 = 9,
  FRAME_RULE_DTRILINEAR_4 = 10,
  FRAME_RULE_MODIFIED_PS = 11,
  FRAME_RULE_12 = 12,
  FRAME_RULE_13 = 13,
};

// Advances one frame member over one step; step is the step length in microseconds.
// The console receives the transition report line when one is due.
void FrameHysteresis(std::int32_t step, HysteresisState& state, const HysteresisOptions& options,
                     std::ostream& console);
void FrameHysteresis(std::int32_t step, HysteresisState& state, const HysteresisOptions& options);

// The console line (CP932 bytes, newline included) for a step with several branch changes.
std::string TransitionReportLine(int level);
void TransitionReport(int level, std::ostream& console);

// The rules. skeleton: 0 linear, 1 bilinear, 2 trilinear; dir: governing direction of the step;
// level: branch changes counted in the step (0 on entry); dt: step length in seconds.
void FrameRuleStandard(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                       HysteresisState& s);
void FrameRuleOriginOriented(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                             HysteresisState& s);
void FrameRulePeakOriented(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                           HysteresisState& s);
void FrameRuleSlip(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                   HysteresisState& s);
void FrameRuleRetrograde(std::int16_t skeleton, std::int16_t& level, HysteresisState& s);
void FrameRuleSlipTimber(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s);
void FrameRuleDTriLinear1(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s);
void FrameRuleDTriLinear2(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s);
void FrameRuleDTriLinear3(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s);
void FrameRuleDTriLinear4(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                          HysteresisState& s);
void FrameRuleModifiedPs(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s);
void FrameRule12(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s);
void FrameRule13(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s);

}  // namespace hyst
