/*
 * Computes the force of a damper from its strain, as the sum of a hysteretic stress that follows
 * branch rules and a rate-dependent stress with a fractional derivative over a window of past
 * strains. Initialisation seeds the state in the result store. Each update loads that state and
 * the window, predicts the force, and evaluates both stresses, repeating from the same loaded
 * state while a series spring's force is being matched. The final state and the shifted window are
 * stored once, at the end, so initialisation must come before the first update.
 */
#include "devices/Device3011.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DeviceRecordIO.h"
#include "devices/FractionalWeights.h"

namespace devices {

using namespace io;

namespace {

constexpr double kRs = 0.998, kRu = 0.998;
constexpr double kTempSlope = -0.02, kRefT = 20.0;
constexpr double kLinearLimit = 0.001;
// Coefficients of two parabolas laid out alternately: the even places belong to QA, the odd ones
// to QB.
constexpr double kT[6] = {0.76, 0.49, -0.96, -0.49, 0.41, 0.24};
constexpr double kG0 = 902.5, kAlpha = 0.279, kC1 = -15.44, kC2 = -195.9, kC3 = 14.75, kC4 = 6.205;
constexpr double kBeta = 0.4496;
// AT2(0.5) and its power kAlpha, the values at the amplitude floor used in FractionalStress.
// exp(7.375 / 5.705) is about 3.643. A change of kC3, kC4 or kAlpha must be carried over to them.
constexpr double kAT2Half = 3.642701873459377, kAT2HalfAlpha = 1.4342907332855483;

bool Served(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}

struct Params {
  int variant, Na, series, Nm;
  double area, height, T, P, Ks, theta, M;
  double unit;  // the unit factor: the stresses are in N/mm2 in data of kN
  double A() const { return Na * area; }
};

// Of the values read, the material coefficient P alone is scaled by the unit factor. The
// stiffnesses and stresses in Model are multiples of it and follow.
Params ReadParams(core::CoreState& s, const ElementAddress& e, int unitFlag) {
  Params p{};
  p.variant = ModelShort(s, e, 22);
  p.Na = ModelShort(s, e, 23);
  p.series = ModelShort(s, e, 24);
  p.Nm = ModelShort(s, e, 25);
  p.area = ModelReal(s, e, 41);
  p.height = ModelReal(s, e, 42);
  p.T = ModelReal(s, e, 43);
  p.unit = DeviceUnitFactor(unitFlag);
  p.P = ModelReal(s, e, 44) * p.unit;
  p.Ks = ModelReal(s, e, 45);
  p.theta = ModelReal(s, e, 46);
  p.M = p.Nm * ModelReal(s, e, 47);
  return p;
}

// The argument is capped at the parabola's lowest point, so the value falls from 0.76 to about
// 0.198 near x = 1.17 and stays there instead of rising again. QB does the same, from 0.49 to
// about 0.240 near x = 1.02.
double QA(double x) {
  const double cap = -(kT[2] * 0.5) / kT[4];
  x = std::min(x, cap);
  return kT[0] + kT[2] * x + kT[4] * x * x;
}
double QB(double x) {
  const double cap = -(kT[3] * 0.5) / kT[5];
  x = std::min(x, cap);
  return kT[1] + kT[3] * x + kT[5] * x * x;
}

// Both factors are 1 at their reference, T = 20 and m = 1. AT1 falls as it gets warmer, to about
// 0.436 at T = 30, and AT2 rises for smaller amplitudes.
double AT1(double T) { return std::exp(-((T - kRefT) * kC1) / ((kC2 + T) - kRefT)); }
double AT2(double m) { return std::exp(-((m - 1.0) * kC3) / ((m + kC4) - 1.0)); }

// The element's state: I[1..10] of unit 31, f[n] the unit 33 field o + n; the number beside each
// slot is its field, which the result store fixes.
enum Slot : int {
  kStrain = 21,                    // strain of the last step
  kHystereticStress = 22,          // hysteretic stress of the last step
  kBranchK1 = 23,                  // branch: initial stiffness
  kBranchK2 = 24,                  //   second stiffness
  kBranchR = 25,                   //   curvature exponent
  kBranchStrain = 26,              //   strain at its start
  kBranchStress = 27,              //   stress at its start
  kBranchRefStrain = 28,           //   strain where the initial stiffness reaches the target
  kBranchTarget = 29,              //   target stress
  kTempFactor = 30,                // temperature factor of the stiffnesses
  kMaxStrain = 31,                 // largest branch-start strain
  kMaxStress = 32,                 // largest branch-start stress
  kMinStrain = 33,                 // smallest branch-start strain
  kMinStress = 34,                 // smallest branch-start stress
  kPosPeakStrain = 35,             // peak branch on the positive side: start strain
  kPosPeakStress = 36,             //   start stress
  kPosPeakK2 = 37,                 //   second stiffness
  kPosPeakTarget = 38,             //   target stress
  kNegPeakStrain = 39,             // peak branch on the negative side: start strain
  kNegPeakStress = 40,             //   start stress
  kSeriesForce = 41,               // force through the series spring
  kFracModulus = 51,               // rate-dependent part: the fractional modulus
  kFracHistory = 52,               //   the weighted strain history
  kFracViscosity = 53,             //   the viscous coefficient
  kFracStrain = 54,                //   strain of the last step
  kFracStress = 55,                //   stress of the last step
  kFracReversalStrain = 56,        //   strain at the last strain reversal
  kFracMaxAbsStrain = 57,          //   largest absolute strain
  kFracMaxAbsReversal = 58,        //   largest absolute reversal strain
  kFracMaxStrain = 59,             //   largest strain
  kFracMinStrain = 60,             //   smallest strain
  kNegPeakK2 = 61,                 // peak branch on the negative side: second stiffness
  kNegPeakTarget = 62,             //   target stress
  kTangent = 63,                   // tangent of the hysteretic part
  kFracMaxReversal = 71,           // rate-dependent part: largest reversal strain
  kFracMinReversal = 72,           //   smallest reversal strain
  kFracMaxAbsStress = 73,          //   largest absolute stress
  kFracStressReversalStrain = 74,  //   strain at the last stress reversal
};

struct State {
  // Slot 1 is the strain direction, 2 the reversal in this step, 3 the current branch code, 4 and
  // 5 the codes of the positive and negative peak branches. Slot 6 marks that the stress has been
  // inside the skeleton, 7 blocks a switch to a peak branch, 8 is the rate-dependent mode, 9 its
  // strain direction and 10 the sign of its stress. Slot 0 is unused.
  int16_t I[11] = {};
  double f[kFracStressReversalStrain + 1] = {};
};

// Load and store both walk this list. A new slot must be added here too, or it would start from
// zero in each step and be lost at the end.
constexpr int kRealFields[] = {
    kStrain, kHystereticStress, kBranchK1, kBranchK2, kBranchR, kBranchStrain, kBranchStress, kBranchRefStrain,
    kBranchTarget, kTempFactor, kMaxStrain, kMaxStress, kMinStrain, kMinStress, kPosPeakStrain, kPosPeakStress,
    kPosPeakK2, kPosPeakTarget, kNegPeakStrain, kNegPeakStress, kSeriesForce, kFracModulus, kFracHistory,
    kFracViscosity, kFracStrain, kFracStress, kFracReversalStrain, kFracMaxAbsStrain, kFracMaxAbsReversal,
    kFracMaxStrain, kFracMinStrain, kNegPeakK2, kNegPeakTarget, kTangent, kFracMaxReversal, kFracMinReversal,
    kFracMaxAbsStress, kFracStressReversalStrain};

State LoadState(core::CoreState& s, const ElementAddress& e) {
  State st;
  for (int i = 1; i <= 10; ++i) st.I[i] = ResultShort(s, e, i);
  for (int n : kRealFields) st.f[n] = ResultReal(s, e, DeviceStateField(e.kind, n));
  return st;
}

void StoreState(core::CoreState& s, const ElementAddress& e, const State& st) {
  for (int i = 1; i <= 10; ++i) PutResultShort(s, e, i, st.I[i]);
  for (int n : kRealFields) PutResultReal(s, e, DeviceStateField(e.kind, n), st.f[n]);
}

struct Model {
  double P, K1s, K2s, Fs, K1u, P1, P2, T, unit;
  explicit Model(const Params& p)
      : P(p.P), K1s(20.3 * p.P), K2s(0.28 * p.P), Fs(0.4 * p.P), K1u(20.3 * p.P), P1(0.0001928 * p.P),
        P2(0.0878 * p.P), T(p.T), unit(p.unit) {}
  // Loses 0.02 per degree above 20: T = 30 gives 0.8.
  double tf() const { return 1.0 + (T - kRefT) * kTempSlope; }
  // The second stiffnesses of the branches, laws of the stress in N/mm2: in the data's unit.
  double QA(double stress) const { return unit * ::devices::QA(stress / unit); }
  double QB(double stress) const { return unit * ::devices::QB(stress / unit); }
  // Falls linearly from 0.15 P at zero stress to 0 at 0.3 P and beyond; a stress of 0.15 P gives
  // 0.075 P.
  double Target(double x) const { return Device3011BranchTarget(0.0, 0.15 * P, 0.3 * P, x); }
  // The curve from the origin. A local reference strain is passed so that the current branch keeps
  // its own. The result is odd in x, so one positive target serves both sides.
  double Skeleton(double x) const {
    double ref = 0.0;
    return Device3011BranchStress(K1s, K2s, kRs, tf(), 0.0, 0.0, Fs, ref, x);
  }
};

// The branch the state is on, at strain x; its reference strain goes to kBranchRefStrain.
double Current(State& st, double x) {
  double* f = st.f;
  return Device3011BranchStress(f[kBranchK1], f[kBranchK2], f[kBranchR], f[kTempFactor], f[kBranchStrain],
                                f[kBranchStress], f[kBranchTarget], f[kBranchRefStrain], x);
}

// Returns the hysteretic stress at gamma and changes st in place: it finds the direction, opens a
// branch at a reversal, updates the peaks, then evaluates. It reads the last strain and stress but
// leaves writing the new ones to the caller.
double HysteresisRule(const Model& md, State& st, double gamma) {
  int16_t* I = st.I;
  double* f = st.f;
  const double go = f[kStrain], to = f[kHystereticStress];
  const double delta = gamma - go;
  if (delta > 0.0) {
    // A reversal needs an opposite direction before it, so the first movement from rest is none.
    // An unchanged strain keeps the old direction, and a later turn is still noticed.
    I[2] = I[1] == -1 ? 1 : 0;
    I[1] = 1;
  } else if (delta < 0.0) {
    I[2] = I[1] == 1 ? -1 : 0;
    I[1] = -1;
  } else {
    I[2] = 0;
  }
  f[kTempFactor] = md.tf();
  // Largest branch-start strain before this step. It must be taken before the extremes are updated
  // below, because the new start is compared with it.
  const double A = std::max(-f[kMinStrain], f[kMaxStrain]);
  double scratch = 0.0;

  // The new branch starts at the last step's point, where the strain turned, not at gamma. Code 0
  // is the linear start, in which a turn opens no branch.
  if (I[3] != 0 && I[2] != 0) {
    const int s = I[3];
    f[kBranchStrain] = go;
    f[kBranchStress] = to;
    f[kBranchK1] = md.K1u;
    f[kBranchR] = kRu;
    const double x0 = f[kBranchStrain], F0 = f[kBranchStress], aF0 = std::fabs(F0);
    // Blends linearly from QB at a ratio of base to QA at base + 0.05. With base 0.95, a start at
    // 0.975 A lies halfway between them.
    const auto mix = [&](double base) { return (md.QA(aF0) - md.QB(aF0)) * (std::fabs(x0) / A - base) / 0.05 + md.QB(aF0); };
    if (I[2] == -1) {
      f[kBranchTarget] = -md.Target(aF0);
      const double F0p = f[kPosPeakStress];
      // Heads along the stored peak branch by taking over its stiffness and code, while the start
      // stays at the turning point. Beyond the largest strain so far the target is worked out
      // afresh. Setting I[7] keeps the later crossing test from switching again.
      const auto follow = [&] {
        f[kBranchK2] = f[kPosPeakK2];
        f[kBranchTarget] = x0 > f[kMaxStrain] ? -md.Target(aF0) : f[kPosPeakTarget];
        I[3] = I[4];
        I[7] = 1;
      };
      // Stress the stored peak branch would have at the turning point. The scratch argument keeps
      // the state's reference strain untouched.
      const auto peak = [&] {
        return Device3011BranchStress(f[kBranchK1], f[kPosPeakK2], f[kBranchR], f[kTempFactor], f[kPosPeakStrain],
                                      f[kPosPeakStress], f[kPosPeakTarget], scratch, x0);
      };
      const bool s23 = s == 2 || s == 3, s45 = s == 4 || s == 5;
      if (s == 1) {
        f[kBranchK2] = md.QB(aF0);
        I[3] = -4;
        I[7] = 0;
      } else if ((s23 && x0 >= A) || (s45 && x0 >= 1.05 * A)) {
        if (F0 < F0p) {
          follow();
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = -2;
          I[7] = 0;
        }
      } else if ((s45 && x0 <= A) || (s23 && x0 <= 0.95 * A)) {
        if (F0 < F0p && F0 < peak()) {
          follow();
        } else if (aF0 > 0.0) {
          f[kBranchK2] = md.QB(aF0);
          I[3] = -4;
          I[7] = 0;
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = -2;
          I[7] = 0;
        }
      } else if (F0p <= F0 || peak() <= F0) {
        if (aF0 > 0.0) {
          if (s23) {
            I[3] = -3;
            f[kBranchK2] = mix(0.95);
          } else if (s45) {
            I[3] = -5;
            f[kBranchK2] = mix(1.0);
          }
          I[7] = 0;
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = -2;
          I[7] = 0;
        }
      } else {
        follow();
      }
    } else {
      // Mirror image of the block above for a turn from falling to rising: signs and comparisons
      // swap, the negative peak is used and the new codes are positive. A change to one side
      // belongs in the other as well.
      f[kBranchTarget] = md.Target(aF0);
      const double F0n = f[kNegPeakStress];
      const auto follow = [&] {
        f[kBranchK2] = f[kNegPeakK2];
        f[kBranchTarget] = x0 < f[kMinStrain] ? md.Target(aF0) : f[kNegPeakTarget];
        I[3] = I[5];
        I[7] = 1;
      };
      const auto peak = [&] {
        return Device3011BranchStress(f[kBranchK1], f[kNegPeakK2], f[kBranchR], f[kTempFactor], f[kNegPeakStrain],
                                      f[kNegPeakStress], f[kNegPeakTarget], scratch, x0);
      };
      const bool s23 = s == -2 || s == -3, s45 = s == -4 || s == -5;
      if (s == -1) {
        f[kBranchK2] = md.QB(aF0);
        I[3] = 4;
        I[7] = 0;
      } else if ((s23 && x0 <= -A) || (s45 && x0 <= -1.05 * A)) {
        if (F0 > F0n) {
          follow();
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = 2;
          I[7] = 0;
        }
      } else if ((s45 && x0 >= -A) || (s23 && x0 >= -0.95 * A)) {
        if (F0 > F0n && F0 > peak()) {
          follow();
        } else if (aF0 > 0.0) {
          f[kBranchK2] = md.QB(aF0);
          I[3] = 4;
          I[7] = 0;
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = 2;
          I[7] = 0;
        }
      } else if (F0n >= F0 || peak() >= F0) {
        if (aF0 > 0.0) {
          if (s23) {
            I[3] = 3;
            f[kBranchK2] = mix(0.95);
          } else if (s45) {
            I[3] = 5;
            f[kBranchK2] = mix(1.0);
          }
          I[7] = 0;
        } else {
          f[kBranchK2] = md.QA(aF0);
          I[3] = 2;
          I[7] = 0;
        }
      } else {
        follow();
      }
    }
  }

  // Peak bookkeeping.
  if (I[2] != 0) I[6] = 0;
  const double x0 = f[kBranchStrain], F0 = f[kBranchStress];
  // A new peak needs both strain and stress beyond the old ones, while the extremes below move
  // separately. This test must stay ahead of them, since after their update x0 could no longer
  // exceed the maximum.
  if (x0 > f[kMaxStrain] && F0 > f[kPosPeakStress]) {
    f[kPosPeakStrain] = x0;
    f[kPosPeakStress] = F0;
    f[kPosPeakK2] = f[kBranchK2];
    f[kPosPeakTarget] = f[kBranchTarget];
    I[4] = I[3];
  }
  if (x0 < f[kMinStrain] && F0 < f[kNegPeakStress]) {
    f[kNegPeakStrain] = x0;
    f[kNegPeakStress] = F0;
    f[kNegPeakK2] = f[kBranchK2];
    f[kNegPeakTarget] = f[kBranchTarget];
    I[5] = I[3];
  }
  f[kMaxStrain] = std::max(f[kMaxStrain], x0);
  f[kMaxStress] = std::max(f[kMaxStress], F0);
  f[kMinStrain] = std::min(f[kMinStrain], x0);
  f[kMinStress] = std::min(f[kMinStress], F0);

  // Replaces the branch by the skeleton from the origin. I[3] keeps its code, so the next reversal
  // still chooses its rule by the branch that led here.
  const auto onSkeleton = [&] {
    f[kBranchK1] = md.K1s;
    f[kBranchK2] = md.K2s;
    f[kBranchR] = kRs;
    f[kBranchStrain] = 0.0;
    f[kBranchStress] = 0.0;
    f[kBranchTarget] = md.Fs;
    I[7] = 1;
  };
  double tau;
  // Until a branch is opened, the stress is a straight line through the curve's value at 0.001, so
  // gamma = 0.0005 gives half of it. Once the limit is passed I[3] is non-zero and this case
  // doesn't return.
  if (I[3] == 0 && std::fabs(gamma) <= kLinearLimit) {
    tau = Current(st, kLinearLimit) * (gamma / kLinearLimit);
  } else if (I[1] == 1) {
    if (I[3] == 0) I[3] = 1;
    tau = Current(st, gamma);
    if (f[kNegPeakStrain] < f[kBranchStrain] && I[5] >= 2 && I[3] != 1 && I[7] == 0) {
      const double g = Device3011BranchStress(f[kBranchK1], f[kNegPeakK2], f[kBranchR], f[kTempFactor],
                                              f[kNegPeakStrain], f[kNegPeakStress], f[kNegPeakTarget], scratch, gamma);
      // The step has crossed the negative peak's branch from below: the last stress was under it
      // and the new one is over it. The state then continues on that branch, including its start
      // point.
      if (g < tau && to < g) {
        f[kBranchK2] = f[kNegPeakK2];
        f[kBranchTarget] = f[kNegPeakTarget];
        f[kBranchStrain] = f[kNegPeakStrain];
        f[kBranchStress] = f[kNegPeakStress];
        I[3] = I[5];
        tau = g;
      }
    }
    if (gamma >= 0.0) {
      const double sk = md.Skeleton(gamma);
      // The skeleton limits the stress only after the branch has been inside it since the last
      // reversal. A branch that starts outside is not pulled back at once.
      if (tau < sk) I[6] = 1;
      if (I[6] == 1 && tau > sk) {
        onSkeleton();
        tau = sk;
      }
    }
  } else if (I[1] == -1) {
    if (I[3] == 0) I[3] = -1;
    tau = Current(st, gamma);
    // Mirror of the rising case: the switch needs a recorded peak branch, whose code is -2 or
    // lower, while the initial -1 stands for none.
    if (f[kBranchStrain] < f[kPosPeakStrain] && I[4] <= -2 && I[3] != -1 && I[7] == 0) {
      const double g = Device3011BranchStress(f[kBranchK1], f[kPosPeakK2], f[kBranchR], f[kTempFactor],
                                              f[kPosPeakStrain], f[kPosPeakStress], f[kPosPeakTarget], scratch, gamma);
      if (g > tau && to > g) {
        f[kBranchK2] = f[kPosPeakK2];
        f[kBranchTarget] = f[kPosPeakTarget];
        f[kBranchStrain] = f[kPosPeakStrain];
        f[kBranchStress] = f[kPosPeakStress];
        I[3] = I[4];
        tau = g;
      }
    }
    if (gamma <= 0.0) {
      const double sk = md.Skeleton(gamma);
      if (tau > sk) I[6] = 1;
      if (I[6] == 1 && tau < sk) {
        onSkeleton();
        tau = sk;
      }
    }
  } else {
    tau = Current(st, gamma);
  }
  return tau;
}

// The rate-dependent part at the strain gamma. window holds the n - 1 strains loaded for the
// step (newest first) and receives the shifted window with gamma in slot 1.
double FractionalStress(const Model& md, State& st, double gamma, double dt, int n, const std::vector<double>& loaded,
                        std::vector<double>& window) {
  int16_t* I = st.I;
  double* f = st.f;
  const double gp = f[kFracStrain];
  const double v = (gamma - gp) / dt;
  // Uses the viscosity, modulus and history sum left by the last step. They are refreshed further
  // down for the next step, so this line must come first.
  const double tauF =
      v * f[kFracViscosity] + (f[kFracModulus] / std::pow(dt, kAlpha) + 1.0) * md.P1 * gamma + f[kFracHistory];
  int rg = 0, rt = 0;
  if (gamma > gp) {
    rg = I[9] == -1 ? 1 : 0;
    I[9] = 1;
  } else if (gamma < gp) {
    rg = I[9] == 1 ? -1 : 0;
    I[9] = -1;
  }
  if (tauF > 0.0) {
    // This flag marks a change of the stress's sign, not a turn in its direction.
    rt = I[10] == -1 ? 1 : 0;
    I[10] = 1;
  } else if (tauF < 0.0) {
    rt = I[10] == 1 ? -1 : 0;
    I[10] = -1;
  }
  f[kFracMaxAbsStrain] = std::max(f[kFracMaxAbsStrain], std::fabs(gamma));
  f[kFracMinStrain] = std::min(f[kFracMinStrain], gamma);
  f[kFracMaxStrain] = std::max(f[kFracMaxStrain], gamma);
  const int mode = I[8];
  // Strain amplitude for AT2, at least 0.5. Mode 1 keeps that floor, mode 2 takes half the strain
  // range and mode 3 half the range of the reversal strains; extremes of 1.2 and -0.8 give 1.0.
  double m = 0.5;
  if (mode == 2) m = std::max(0.5, (f[kFracMaxStrain] - f[kFracMinStrain]) * 0.5);
  if (mode == 3) m = std::max(0.5, (f[kFracMaxReversal] - f[kFracMinReversal]) * 0.5);
  const double aT1 = AT1(md.T), aT2 = AT2(m);
  f[kFracModulus] = kG0 * std::pow(aT1, kAlpha) * std::pow(aT2, kAlpha);

  window.assign(static_cast<size_t>(n), 0.0);
  for (int j = 1; j < n; ++j) window[static_cast<size_t>(j)] = loaded[static_cast<size_t>(j - 1)];
  // Slot 0 is written whatever n is, so n must be at least 1.
  window[0] = gamma;
  const std::vector<double> w = GrunwaldLetnikovWeights(kAlpha, dt, n + 1);
  double sum = 0.0;
  // Starts at weight 1 because the sum is for the next step, when gamma will be one step old. The
  // term of that step's own strain is added in tauF through the modulus over dt^kAlpha.
  for (int j = 1; j <= n; ++j) sum += w[static_cast<size_t>(j)] * window[static_cast<size_t>(j - 1)];
  f[kFracHistory] = md.P1 * f[kFracModulus] * sum;

  if (rt != 0) f[kFracStressReversalStrain] = gp;
  double r1 = 1.0, r2 = 1.0;
  if (mode != 1) {
    // A largest reversal strain of zero counts the current strain as beyond it.
    double first = f[kFracMaxAbsReversal] > 0.0 ? std::max(0.0, std::fabs(gamma) / f[kFracMaxAbsReversal] - 1.0)
                                                : (gamma != 0.0 ? 1.0 : 0.0);
    // Adds up to 1 as the largest strain goes from 0.2 to 2.0; at 1.1 it adds 0.5. The sum is
    // capped at 1 on the next line.
    if (f[kFracMaxAbsStrain] >= 0.2) first += (f[kFracMaxAbsStrain] - 0.2) / 1.8;
    r1 = std::min(1.0, first);
    r2 = std::fabs(f[kFracStressReversalStrain]) > 0.0
             ? std::min(1.0, std::fabs(gamma / f[kFracStressReversalStrain]))
             : 1.0;
  }
  // The exponent kBeta - 1 is negative, so the floor of 1 on the strain rate keeps the viscosity
  // finite when the strain stands still.
  f[kFracViscosity] = r1 * r2 * md.P2 * std::pow(aT1 * aT2, kBeta) * std::pow(std::max(std::fabs(v), 1.0), kBeta - 1.0);
  // The mode changes at strain reversals alone and doesn't go back. It may pass from 1 to 3 in one
  // reversal. The largest stress is updated afterwards, so this step's stress counts from the next
  // reversal on.
  if (rg != 0) {
    f[kFracReversalStrain] = gp;
    f[kFracMinReversal] = std::min(f[kFracMinReversal], gp);
    f[kFracMaxReversal] = std::max(f[kFracMaxReversal], gp);
    f[kFracMaxAbsReversal] = std::max(f[kFracMaxAbsReversal], std::fabs(gp));
    // 0.1 N/mm2, in the data's stress unit: data of tf reach the second mode at the same stress.
    if (I[8] == 1 && f[kFracMaxAbsStress] > 0.1 * md.unit) I[8] = 2;
    if (I[8] == 2 && (f[kFracMaxStrain] - f[kFracMinStrain]) * 0.5 > 0.5) I[8] = 3;
  }
  f[kFracMaxAbsStress] = std::max(f[kFracMaxAbsStress], std::fabs(tauF));
  return tauF;
}

}  // namespace

// Stress on a curve that leaves (x0, F0) with slope K1 and bends towards K2. With scale 1, K1 =
// 10, K2 = 1, R = 1, a start at the origin and Ft = 5, the reference strain is 0.5 and the stress
// there is 0.5 * (1 + 9 / 2) = 2.75. If Ft equals F0, the slope stays K1. The scaled K1 must not
// be 0.
double Device3011BranchStress(double K1in, double K2in, double R, double scale, double x0, double F0, double Ft,
                              double& refStrain, double x) {
  const double K1 = scale * K1in, K2 = scale * K2in;
  refStrain = (Ft - F0) / K1 + x0;
  const double delta = refStrain - x0;
  const double xi = delta != 0.0 ? std::fabs((x - x0) / delta) : 0.0;
  return F0 + (x - x0) * (K2 + (K1 - K2) / std::pow(1.0 + std::pow(xi, R), 1.0 / R));
}

// A slope of 0.15 and a limit of 0.3 add 0.10 to the base at F0 = 0.1. From the limit on, or with
// no positive limit, the base alone remains.
double Device3011BranchTarget(double base, double slope, double limit, double F0) {
  if (limit > 0.0) return base + slope * std::max(0.0, 1.0 - std::fabs(F0) / limit);
  return base;
}

std::string CheckDevice3011Record(core::CoreState& s, const ElementAddress& e) {
  const Params p = ReadParams(s, e, 0);
  const std::string head = "減衰装置(3011)の";
  if (p.height == 0.0) return head + "高さが 0 です";
  if (p.A() == 0.0) return head + "面積が 0 です";
  if (p.P == 0.0) return head + "材料係数が 0 です";
  if (p.series == 1 && p.Ks == 0.0) return head + "直列ばね剛性が 0 です";
  return "";
}

// Accepts variant 3 alone. The precheck succeeds without writing anything; the wave mode writes
// the whole starting state.
bool InitDevice3011(core::CoreState& s, const ElementAddress& e, int unitFlag, int mode) {
  if (!Served(e.kind) || ModelShort(s, e, 22) != 3 || !CheckDevice3011Record(s, e).empty()) return false;
  if (mode != DEVICE_INIT_WAVE) return mode == DEVICE_INIT_PRECHECK;
  const Params p = ReadParams(s, e, unitFlag);
  const Model md(p);
  State st;
  double* f = st.f;
  st.I[4] = -1;
  st.I[5] = 1;
  st.I[8] = 1;
  const double tf = md.tf(), aT1 = AT1(p.T);
  double ref = 0.0;
  const double sk = Device3011BranchStress(md.K1s, md.K2s, kRs, tf, 0.0, 0.0, md.Fs, ref, kLinearLimit);
  f[kBranchK1] = md.K1s;
  f[kBranchK2] = md.K2s;
  f[kBranchR] = kRs;
  f[kBranchRefStrain] = ref;
  f[kBranchTarget] = md.Fs;
  f[kTempFactor] = tf;
  f[kPosPeakK2] = -md.K2s;
  f[kPosPeakTarget] = -md.Fs;
  f[kNegPeakK2] = md.K2s;
  f[kNegPeakTarget] = md.Fs;
  f[kFracModulus] = kG0 * std::pow(aT1, kAlpha) * kAT2HalfAlpha;
  f[kFracViscosity] = md.P2 * std::pow(aT1 * kAT2Half, kBeta);
  // Slope of the linear start, the same line HysteresisRule follows below 0.001, so the first
  // prediction in the update agrees with it.
  f[kTangent] = sk / kLinearLimit;
  StoreState(s, e, st);
  return true;
}

// The device offers no stiffness to the caller; its effect comes through the force from the
// update.
void Device3011Stiffness(int, double, double& stiffness, double& ratio) {
  stiffness = 0.0;
  ratio = 0.0;
}

void UpdateDevice3011(core::CoreState& s, const ElementAddress& e, int unitFlag, int32_t N, int32_t d, int32_t c,
                      double dt, double referenceForce, double deformation, double& force,
                      DeviceHistoryArrays& history, int* passes) {
  if (passes != nullptr) *passes = 0;
  if (!Served(e.kind) || ModelShort(s, e, 22) != 3 || !CheckDevice3011Record(s, e).empty()) return;
  const Params p = ReadParams(s, e, unitFlag);
  const Model md(p);
  const double A = p.A();
  const double cs = std::cos(p.theta * DEVICE_PI / 180.0);
  const double u = cs * deformation;
  const State loaded = LoadState(s, e);
  const double* lf = loaded.f;
  const double gp = lf[kStrain], kappa0 = lf[kTangent], Ga = lf[kFracModulus], S = lf[kFracHistory];
  const double eta = lf[kFracViscosity], tf0 = lf[kFracStress], F0dev = lf[kSeriesForce];
  // Predicted slope of the total stress: the fractional part, the last hysteretic tangent and the
  // viscosity over dt. It serves the first estimate of the force.
  const double Kd = (Ga / std::pow(dt, kAlpha) + 1.0) * md.P1 + kappa0 + eta / dt;
  const double Kv = Kd * A / p.height / 10.0;
  const double Fr = (S - (kappa0 + eta / dt) * gp) - tf0;
  const bool series = p.series == 1;
  const double c1 = series ? 1.0 / p.Ks : 0.0, c2 = series ? F0dev / p.Ks : 0.0;
  // Damper and spring in series: 100 and 300 combine to 75. Without a spring c1 is 0 and the
  // damper's own stiffness remains.
  const double Keff = 1.0 / (1.0 / Kv + c1);
  double Ft = ((u - c2) + (Fr * A / 10.0) / Kv) * Keff + F0dev;
  double us = series ? Ft / p.Ks : 0.0;

  const int n = std::min<int32_t>(c, DEVICE3011_WINDOW);
  std::vector<double> strains(static_cast<size_t>(std::max(n - 1, 1)), 0.0);
  if (n > 1) LoadHistoryWindow(s, history, HISTORY_CODE_3011, N, d, n - 1, strains.data());

  State st;
  std::vector<double> window;
  double gamma = 0.0, tauH = 0.0, tauF = 0.0, kappa = kappa0, Fh = 0.0, Ff = 0.0;
  for (int i = 1;; ++i) {
    if (passes != nullptr) *passes = i;
    gamma = (u - us) / p.height;
    // Each pass starts again from the loaded state. Otherwise reversal flags, peaks and the
    // modulus would be advanced once per pass instead of once per step.
    st = loaded;
    tauH = HysteresisRule(md, st, gamma);
    // Secant over the step, kept for the next prediction. With no strain change the old value
    // stays, which avoids 0 / 0.
    kappa = gamma != lf[kStrain] ? (tauH - lf[kHystereticStress]) / (gamma - lf[kStrain]) : kappa0;
    Fh = tauH * A / 10.0;
    tauF = FractionalStress(md, st, gamma, dt, n, strains, window);
    Ff = tauF * A / 10.0;
    // Without a spring the strain is known beforehand, so one pass is exact.
    if (!series) break;
    const double F = Fh + Ff;
    // Stops within 1 percent of the assumed force or at the pass limit, where the last force is
    // accepted as it is.
    if (i > DEVICE3011_MAX_PASSES - 1 || std::fabs(F - Ft) <= 0.01 * std::fabs(Ft)) {
      Ft = F;
      break;
    }
    // Moves by the fraction dt of the difference: with dt = 0.01 a gap of 5 shifts the force by
    // 0.05. The spring's deformation then follows from it.
    Ft = Ft + dt * (F - Ft);
    us = Ft / p.Ks;
  }
  const double Fout = (Fh + Ff) * cs * p.M;
  force = Fout;
  // Written after the loop, because both stress routines read these slots as the values of the
  // last step.
  st.f[kStrain] = gamma;
  st.f[kHystereticStress] = tauH;
  st.f[kTangent] = kappa;
  st.f[kSeriesForce] = Ft;
  st.f[kFracStrain] = gamma;
  st.f[kFracStress] = tauF;
  StoreState(s, e, st);
  // Stores the difference from the caller's reference force, not the force itself.
  PutResultReal(s, e, DeviceStateField(e.kind, 46), Fout - referenceForce);
  StoreHistoryWindow(s, history, HISTORY_CODE_3011, N, d, n, window.data());
}

}  // namespace devices
