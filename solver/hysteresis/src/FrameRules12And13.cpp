#include "hysteresis/FrameHysteresis.h"
namespace hyst {
void FrameRule12(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
void FrameRule13(std::int16_t, std::int16_t, std::int16_t&, double, HysteresisState&) {}
}
