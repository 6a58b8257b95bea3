// A frame member driven step by step through a deformation history, carrying between steps
// exactly what the element store keeps, as the response program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "hysteresis/FrameHysteresis.h"
#include "hysteresis/HysteresisState.h"

namespace hysttest {

struct Skeleton {
  double k0 = 100.0;
  double r11 = 0.5, r12 = 0.1, r13 = 0.0;
  double F1 = 10.0, F2 = 15.0;  // break-point forces
  double d1 = 0.1, d2 = 0.2;    // break-point deformations
};

struct StepResult {
  int level;
  int branch;
  double force;
  double stiffness;
};

class FrameMember {
 public:
  FrameMember(std::int16_t rule, std::int16_t skeletonType, const Skeleton& sk) {
    hyst::ClearHysteresisState(stored_);
    auto& s = stored_;
    s.I(1) = 0;
    s.I(2) = rule;
    s.I(3) = skeletonType;
    s.R(1) = sk.k0;
    s.R(5) = 2.0 * sk.k0;
    s.R(11) = sk.r11;
    s.R(12) = sk.r12;
    s.R(13) = sk.r13;
    s.R(16) = sk.F1;
    s.R(17) = sk.F2;
    s.R(18) = sk.d1;
    s.R(19) = sk.d2;
    // Initial state every wave starts from.
    s.I(17) = 1;
    s.I(18) = -1;
    s.R(21) = sk.k0;
    s.R(22) = 1.0;
    s.R(23) = sk.F1;
    s.R(25) = -sk.F1;
    s.R(24) = sk.d1;
    s.R(26) = -sk.d1;
    s.R(31) = sk.F2;
    s.R(33) = -sk.F2;
    s.R(32) = sk.d2;
    s.R(34) = -sk.d2;
  }

  // One step to deformation x1; velocity and acceleration at its end feed the next step's
  // reversal estimate (zero puts a reversal at the start of the step).
  StepResult Step(double x1, double v1 = 0.0, double a1 = 0.0) {
    hyst::HysteresisState s;
    hyst::ClearHysteresisState(s);
    for (int n : {1, 2, 3, 5, 9, 10, 16, 17, 18, 19, 21, 22, 23}) s.I(n) = stored_.I(n);
    for (int n = 1; n <= 40; ++n) s.R(n) = stored_.R(n);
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
    std::ostringstream console;
    hyst::FrameHysteresis(step_, s, options, console);
    consoleText += console.str();
    last = s;
    // Store back.
    for (int n = 16; n <= 19; ++n) stored_.I(n) = s.I(n);
    stored_.I(9) = s.I(11);
    stored_.I(10) = s.I(12);
    for (int n = 21; n <= 40; ++n) stored_.R(n) = s.R(n);
    x_ = x1;
    force_ = s.R(45);
    v_ = v1;
    a_ = a1;
    return {s.I(15), s.I(16), s.R(45), s.R(21)};
  }

  std::vector<StepResult> Path(const std::vector<double>& xs) {
    std::vector<StepResult> out;
    for (double x : xs) out.push_back(Step(x));
    return out;
  }

  hyst::HysteresisState& Stored() { return stored_; }
  double Force() const { return force_; }

  hyst::HysteresisOptions options;
  std::int32_t step_ = 10000;  // 0.01 s
  hyst::HysteresisState last{};
  std::string consoleText;

 private:
  hyst::HysteresisState stored_{};
  double x_ = 0.0, force_ = 0.0, v_ = 0.0, a_ = 0.0;
};

// A scripted step: target deformation and the expected level, branch code, force and stiffness.
struct Expect {
  double x;
  int level;
  int branch;
  double force;
  double stiffness;
};

inline void RunScript(FrameMember& m, const std::vector<Expect>& script) {
  for (std::size_t i = 0; i < script.size(); ++i) {
    const Expect& e = script[i];
    const StepResult r = m.Step(e.x);
    SCOPED_TRACE(::testing::Message() << "step " << i + 1 << " to x = " << e.x);
    EXPECT_EQ(r.level, e.level);
    EXPECT_EQ(r.branch, e.branch);
    EXPECT_NEAR(r.force, e.force, 1e-9);
    EXPECT_NEAR(r.stiffness, e.stiffness, 1e-9);
  }
}

}  // namespace hysttest
