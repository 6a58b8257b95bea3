// Small catalogue entries for the tests of the isolator families.
#pragma once

#include <initializer_list>
#include <vector>

#include "hysteresis/StrainProperties.h"

namespace hysttest {

struct Segment {
  double lo, hi;
  std::vector<double> c;
};

inline hyst::StrainTable MakeTable(std::initializer_list<Segment> segments) {
  hyst::StrainTable t;
  int p = 0;
  for (const Segment& s : segments) {
    t.lo[static_cast<std::size_t>(p)] = s.lo;
    t.hi[static_cast<std::size_t>(p)] = s.hi;
    for (std::size_t k = 0; k < s.c.size(); ++k) t.c[static_cast<std::size_t>(p)][k] = s.c[k];
    ++p;
  }
  t.N = static_cast<std::int16_t>(p);
  return t;
}

// An LPR1-like entry: Kd = P4 P2 (c1 g^c2 + c3 ln g), Qd the same from table 2.
inline hyst::CatalogueEntry BilinearEntry(double H = 0.2, double alpha = 10.0) {
  hyst::CatalogueEntry e;
  e.index = 1;
  e.P(1) = H;
  e.P(2) = 2.0;
  e.P(3) = 3.0;
  e.P(4) = 1.5;
  e.P(5) = 0.5;
  e.P(6) = alpha;
  e.Table(1) = MakeTable({{0.05, 1.0, {100.0, -0.2, 0.0}}, {1.0, 4.0, {100.0, -0.1, -5.0}}});
  e.Table(2) = MakeTable({{0.05, 4.0, {20.0, 0.1, 1.0}}});
  return e;
}

// An HDR1-like entry: secant stiffness falling with the strain, damping and unloading ratios.
inline hyst::CatalogueEntry Hdr1Entry(double H = 0.2) {
  hyst::CatalogueEntry e;
  e.index = 1;
  e.P(1) = H;
  e.P(2) = 1.0;
  e.P(3) = 1000.0;
  e.P(4) = 1.0;
  e.P(5) = 1.0;
  e.P(6) = 2.0;  // unloading rule
  e.P(7) = 4.0;  // alpha
  e.P(8) = 0.0;
  // f1(g) = 600 - 100 g + 10 g^2 + 20 g^0.5 for the strain 0.05 to 3
  e.Table(1) = MakeTable({{0.05, 3.0, {600.0, -100.0, 10.0, 0.0, 0.0, 0.0, 20.0, 0.5}}});
  // heq(g) = 0.15 + 0.02 g, u(g) = 0.3 + 0.01 g
  e.Table(2) = MakeTable({{0.05, 3.0, {0.15, 0.02, 0, 0, 0, 0, 0, 0}}});
  e.Table(3) = MakeTable({{0.05, 3.0, {0.3, 0.01, 0, 0, 0, 0, 0, 0}}});
  return e;
}

}  // namespace hysttest

#include <functional>
#include <map>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"
#include "hysteresis/HysteresisState.h"

namespace hysttest {

// Loop points kept in memory instead of the element's work file.
class MemoryLoops : public hyst::LoopHistory {
 public:
  void WritePoint(int k, const std::array<double, 4>& p) override {
    points[k] = p;
    ++writes;
  }
  std::array<double, 4> ReadPoint(int k) override {
    ++reads;
    return points.at(k);
  }
  std::map<int, std::array<double, 4>> points;
  int writes = 0, reads = 0;
};

using CoreCall = std::function<void(std::int16_t dir, std::int16_t& level, double dt, hyst::HysteresisState& w)>;

// Moves an element to xe in one step the way the response program does: the start of the step
// is where the last one ended, the trial force follows the current stiffness, and without an
// acceleration the velocity reversal lies at the start of the step.
inline int StepTo(const CoreCall& core, hyst::HysteresisState& w, double xe, double dt = 0.01) {
  const double xs = w.R(54);
  w.R(74) = xs;
  w.R(65) = w.R(45);
  w.R(72) = 0.0;
  w.R(73) = 0.0;
  w.R(54) = xe;
  w.R(45) = w.R(65) + w.R(21) * (xe - xs);
  w.R(101) = xs;
  w.R(102) = w.R(65);
  const std::int16_t dir = xe > xs ? 1 : (xe < xs ? -1 : 0);
  std::int16_t level = 0;
  core(dir, level, dt, w);
  return level;
}

}  // namespace hysttest
