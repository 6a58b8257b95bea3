#include "hysteresis/FrameHysteresis.h"
namespace hyst {}
namespace hyst {
void FrameRuleSlip(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleRetrograde(std::int16_t, std::int16_t&, HysteresisState&) {}
void FrameRuleSlipTimber(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleDTriLinear1(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleDTriLinear2(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleDTriLinear3(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleDTriLinear4(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRuleModifiedPs(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRule12(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRule13(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
}
