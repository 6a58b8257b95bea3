// A spring element driven step by step through a deformation history, carrying between steps
// what the element store keeps, with its model values and its history file in a scratch work
// folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"
#include "hysteresis/SpringModelContext.h"
#include "solvercore/elementhistoryfile.h"
#include "solvercore/fileunits.h"
#include "solvercore/state.h"
#include "testsupport.h"

namespace hysttest {

class FakeParameters : public hyst::ElementParameters {
 public:
  std::int16_t Short(const core::ElementKey&, int field) override {
    auto it = shorts.find(field);
    return it == shorts.end() ? 0 : it->second;
  }
  double Real(const core::ElementKey&, int field) override {
    auto it = reals.find(field);
    return it == reals.end() ? 0.0 : it->second;
  }
  std::map<int, std::int16_t> shorts;
  std::map<int, double> reals;
};

using Driver = std::function<void(const core::ElementKey&, std::int32_t, hyst::HysteresisState&,
                                  hyst::SpringModelContext&)>;

// The work folder, file units and console of a test run.
struct SpringRun {
  SpringRun() : history(files, slots), searches(console) {
    slots(2) = scratch.path();
    context.console = &console;
    context.parameters = &parameters;
    context.history = &history;
    context.searches = &searches;
  }
  testsupport::ScratchDir scratch;
  core::FileUnits files;
  core::ControlFileSlots slots;
  std::ostringstream console;
  FakeParameters parameters;
  core::ElementHistoryFile history;
  hyst::RootSearchReport searches;
  hyst::SpringModelContext context;
};

class SpringElement {
 public:
  SpringElement(SpringRun& run, Driver driver, std::int16_t code, double k0, core::ElementKey key = {10, 1, 3, 0})
      : run_(run), driver_(std::move(driver)), key_(key) {
    hyst::ClearHysteresisState(stored_);
    stored_.I(1) = code;
    stored_.R(1) = k0;
    stored_.R(5) = 2.0 * k0;
    stored_.R(21) = k0;
    stored_.R(22) = 1.0;
  }

  // One step to deformation x1 (velocity and acceleration at its end feed the next step's
  // reversal estimate; zero puts a reversal at the start of the step). Returns the level.
  int Step(double x1, double v1 = 0.0, double a1 = 0.0) {
    hyst::HysteresisState s;
    hyst::ClearHysteresisState(s);
    for (int n : {1, 2, 3, 5, 9, 10, 16, 17, 18, 19, 21, 22, 23}) s.I(n) = stored_.I(n);
    for (int n = 1; n <= 40; ++n) s.R(n) = stored_.R(n);
    for (int n = 111; n <= 114; ++n) s.R(n) = stored_.R(n);
    s.R(40) = 0.0;
    s.R(65) = force_;
    s.R(74) = x_;
    s.R(72) = a_;
    s.R(73) = v_;
    s.R(52) = a1;
    s.R(53) = v1;
    s.R(54) = x1;
    s.R(94) = x1 - x_;
    s.R(101) = x_;
    s.R(102) = force_;
    s.R(45) = force_ + s.R(21) * (x1 - x_);
    driver_(key_, step_, s, run_.context);
    last = s;
    for (int n : {16, 17, 18, 19, 21, 22, 23}) stored_.I(n) = s.I(n);
    stored_.I(9) = s.I(11);
    stored_.I(10) = s.I(12);
    for (int n = 21; n <= 40; ++n) stored_.R(n) = s.R(n);
    for (int n = 111; n <= 114; ++n) stored_.R(n) = s.R(n);
    x_ = x1;
    force_ = s.R(45);
    v_ = v1;
    a_ = a1;
    return s.I(15);
  }

  // Forces along a path of deformations.
  std::vector<double> Path(const std::vector<double>& xs) {
    std::vector<double> out;
    for (double x : xs) {
      Step(x);
      out.push_back(force_);
    }
    return out;
  }

  hyst::HysteresisState& Stored() { return stored_; }
  const core::ElementKey& key() const { return key_; }
  double Force() const { return force_; }
  double Deformation() const { return x_; }

  std::int32_t step_ = 10000;  // 0.01 s
  hyst::HysteresisState last{};

 private:
  SpringRun& run_;
  Driver driver_;
  core::ElementKey key_;
  hyst::HysteresisState stored_{};
  double x_ = 0.0, force_ = 0.0, v_ = 0.0, a_ = 0.0;
};

// Deformations from a to b in n equal steps (b included, a excluded).
inline std::vector<double> Ramp(double a, double b, int n) {
  std::vector<double> xs;
  for (int i = 1; i <= n; ++i) xs.push_back(a + (b - a) * i / n);
  return xs;
}

}  // namespace hysttest
