// Step cores of the isolator catalogue families. Each advances one element over one step on the
// working copy of its hysteresis state that the family driver hands it; the driver stores the
// results back. dir is the governing direction of the step (1, -1 or 0), level the transition
// level the core counts (set to 0 by the core), dt the step length in seconds.
#pragma once

#include <array>
#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/StrainProperties.h"

namespace hyst {

void Hdr1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w);
void Lpr2Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w);
void Lpr3Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w);
// Ks1, Ks2: side stiffness while the deformation moves away from and towards zero.
void Snr1Core(const CatalogueEntry& e, double Ks1, double Ks2, std::int16_t dir, std::int16_t& level, double dt,
              HysteresisState& w);
void Lpr1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w);
void Erb1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w);

// The open loops of a history element: point k holds (lower deformation, lower force, upper
// deformation, upper force). The depth lives in the element's state.
class LoopHistory {
 public:
  virtual ~LoopHistory() = default;
  virtual void WritePoint(int k, const std::array<double, 4>& point) = 0;
  virtual std::array<double, 4> ReadPoint(int k) = 0;
};

void Hdr1HistoryCore(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w,
                     LoopHistory& loops);
void Lpr1HistoryCore(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w,
                     LoopHistory& loops);

}  // namespace hyst
