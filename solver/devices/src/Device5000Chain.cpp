/*
 * Advances a chain by one time step: a spring, a dashpot and a mass element in series with a group
 * of parallel branches, each of them such a series itself. Device5000Core sets up the start state,
 * and Device5000Step moves on from it or from a state the caller has restored. Both use one
 * solver, which finds a force increment from the current coefficients, lets the spring and dashpot
 * laws pull these towards the secants of their curves, and repeats until they agree. All state
 * between steps lives in the caller's two arrays.
 */
#include "devices/Device5000Chain.h"

#include <algorithm>
#include <cmath>

namespace devices {

namespace {

constexpr double kTolerance = 0.001;  // secant against the stiffness used
// From 100 towards a secant fixed at 50 the value goes 99.5, 99.005 and so on, and needs close to
// 700 passes to come within kTolerance. The pass limit has to leave room for that.
constexpr double kRelaxation = 0.01;  // share of the way towards the secant per pass

// A coefficient at or below zero leaves its element out of the series sum (rigid).
double Compliance(double k, double c, double m, double h) {
  // Displacement per unit of force increment: k = 100, c = 10 and h = 0.0025 give 0.01 + 0.00025 =
  // 0.01025.
  double g = 0.0;
  if (k > 0.0) g += 1.0 / k;
  if (c > 0.0) g += h / c;
  if (m > 0.0) g += h * h / m;
  return g;
}

// For the power law this is the slope DashpotLaw uses up to vLim, so the first increment already
// fits the curve at low speed.
double StartCoefficient(int law, double c, double vLim, double alpha, double unset) {
  if (law == DASHPOT_LAW_LINEAR || law == DASHPOT_LAW_BILINEAR) return c;
  if (law == DASHPOT_LAW_POWER) return c * std::pow(vLim, alpha - 1.0);
  return unset;
}

int BranchCount(const Device5000Ints& ints) { return std::clamp(ints(12), 0, DEVICE5000_MAX_BRANCHES); }

// The tangents wait here until the step has been accumulated with the secants.
struct BranchWork {
  double K = 0.0, H = 0.0, f = 0.0, kTan = 0.0, cTan = 0.0;
};

// Branch stiffness and history force from the current values of the records.
void BranchStiffness(const Device5000Reals& r, int n, double dt, double h, std::array<BranchWork, 5>& w,
                     double& sumK, double& sumH) {
  sumK = 0.0;
  sumH = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int b = Device5000BranchWord(i);
    BranchWork& bw = w[static_cast<size_t>(i - 1)];
    const double g = Compliance(r(b + 7), r(b + 10), r(b + 2), h);
    // A branch in which nothing can deform gets K = 0 and carries no force, instead of an infinite
    // stiffness.
    bw.K = g > 0.0 ? 1.0 / g : 0.0;
    bw.H = bw.K * dt * (h * r(b + 14) + r(b + 12) + r(b + 13));
    sumK += bw.K;
    sumH += bw.H;
  }
}

// The iteration and the accumulation of one step from (xPrev, FPrev) to x.
int Device5000Solve(double dt, double xPrev, double FPrev, double x, double& F, Device5000Ints& I, Device5000Reals& r) {
  // With the value 2 that Device5000Core sets, h is half a step and the sums below follow the
  // trapezoidal rule. I(11) must be filled before a solve, since it is a divisor.
  const double q = static_cast<double>(I(11));
  const double h = dt / q;
  const int n = BranchCount(I);
  const double dX = x - xPrev;
  // The distance the series dashpot and mass cover in this step from their stored velocities and
  // acceleration, without new force.
  const double S = dt * (r(33) + r(34) + h * r(35));
  const double m0 = r(23);

  std::array<BranchWork, 5> w{};
  double sumK = 0.0, sumH = 0.0, Keff = 0.0, dF = 0.0, kTan0 = r(28), cTan0 = r(31);
  int pass = 0;
  for (;;) {
    ++pass;
    BranchStiffness(r, n, dt, h, w, sumK, sumH);
    // Compliances add up in series, and the parallel group enters as 1 / sumK. Something in the
    // chain has to be deformable, or Keff is not finite.
    const double invK = (sumK > 0.0 ? 1.0 / sumK : 0.0) + Compliance(r(28), r(31), m0, h);
    Keff = 1.0 / invK;
    double H = Keff * S;
    if (sumK > 0.0) H += sumH * Keff / sumK;
    dF = dX * Keff - H;

    bool repeatSeries = false;
    // Words 26 and 27 serve as F2 and r3 here and as vLim and alpha for the dashpot below, which
    // receives dF as the spring has left it.
    NonlinearSpringIncrement(I(13), r(21), r(24), r(25), r(26), r(27), r(32), FPrev, dF, I(15), I(16), repeatSeries,
                             r(28), kTan0);
    NonlinearDashpotIncrement(I(14), r(22), r(26), r(27), r(33), dF, repeatSeries, r(31), cTan0);
    F = FPrev + dF;

    // What the series elements leave of the displacement acts on each branch alike. The sum of the
    // branch forces then replaces dF.
    double R = dX - S;
    if (r(28) > 0.0) R -= dF / r(28);
    if (r(31) > 0.0) R -= h * dF / r(31);
    if (m0 > 0.0) R -= h * h * dF / m0;

    bool repeatBranches = false;
    if (n >= 1) {
      dF = 0.0;
      for (int i = 1; i <= n; ++i) {
        const int b = Device5000BranchWord(i);
        const int bi = Device5000BranchInt(i);
        BranchWork& bw = w[static_cast<size_t>(i - 1)];
        bw.f = R * bw.K - bw.H;
        NonlinearSpringIncrement(I(bi), r(b), r(b + 3), r(b + 4), r(b + 5), r(b + 6), r(b + 11), r(b + 15), bw.f,
                                 I(bi + 2), I(bi + 3), repeatBranches, r(b + 7), bw.kTan);
        NonlinearDashpotIncrement(I(bi + 1), r(b + 1), r(b + 5), r(b + 6), r(b + 12), bw.f, repeatBranches, r(b + 10),
                                  bw.cTan);
        dF += bw.f;
      }
      F = FPrev + dF;
    }
    // The count is raised before this test, so up to DEVICE5000_PASS_LIMIT + 1 passes can run, and
    // the last one is accepted as it stands.
    if (!(repeatSeries || repeatBranches) || pass > DEVICE5000_PASS_LIMIT) break;
  }

  // Accumulate once, with the values the laws left in the last pass.
  if (r(28) > 0.0) r(32) += dF / r(28);
  if (r(31) > 0.0) r(33) += dF / r(31);
  if (m0 > 0.0) {
    // Uses the acceleration from before the step, so it must precede the update of r(35).
    r(34) += h * (q * r(35) + dF / m0);
    r(35) += dF / m0;
  }
  for (int i = 1; i <= n; ++i) {
    const int b = Device5000BranchWord(i);
    const BranchWork& bw = w[static_cast<size_t>(i - 1)];
    r(b + 15) += bw.f;
    if (r(b + 7) > 0.0) r(b + 11) += bw.f / r(b + 7);
    if (r(b + 10) > 0.0) r(b + 12) += bw.f / r(b + 10);
    if (r(b + 2) > 0.0) {
      r(b + 13) += h * (q * r(b + 14) + bw.f / r(b + 2));
      r(b + 14) += bw.f / r(b + 2);
    }
  }
  // The tangents may replace the secants only now, because the sums above divide by the secants.
  // The next step starts from them.
  r(28) = kTan0;
  r(31) = cTan0;
  for (int i = 1; i <= n; ++i) {
    const int b = Device5000BranchWord(i);
    r(b + 7) = w[static_cast<size_t>(i - 1)].kTan;
    r(b + 10) = w[static_cast<size_t>(i - 1)].cTan;
  }
  // Rebuilds the branch histories from the accumulated values for the next step, while Keff stays
  // that of the last pass.
  BranchStiffness(r, n, dt, h, w, sumK, sumH);
  double H = dt * (r(33) + r(34) + h * r(35)) * Keff;
  if (sumK > 0.0) H += sumH * Keff / sumK;
  const double C = h * Keff;
  // With q = 2 the old and new velocity average to dX / dt: dt = 0.01, dX = 0.0002 and an old
  // value of 0.01 give 0.04 - 0.01 = 0.03.
  const double v = q * dX / dt - (q - 1.0) * r(15);
  r(13) = Keff;
  r(14) = H;
  r(15) = v;
  r(16) = C;
  r(17) = q * C * v - H;
  return pass;
}

}  // namespace

// Depends on the total displacement alone, without memory. k = 100, F1 = 10, r2 = 0.5, F2 = 20 and
// r3 = 0.1 bend at 0.1 and 0.3, so x = 0.4 gives 20 + 10 * 0.1 = 21. With F1 above zero, an
// unusable third slope leaves x2 at 0 and the second slope goes on without end.
void TrilinearSpringLaw(double k, double F1, double r2, double F2, double r3, double x, double& kTan, double& F) {
  const double x1 = F1 / k;
  const double x2 = (r3 > 0.0 && F2 >= F1) ? x1 + (F2 - F1) / (r2 * k) : 0.0;
  const double s = x < 0.0 ? -1.0 : 1.0;
  const double ax = std::fabs(x);
  if (x2 >= x1 && ax > x2) {
    kTan = r3 * k;
    F = s * (F2 + r3 * k * (ax - x2));
  } else if (ax > x1) {
    kTan = r2 * k;
    F = s * (F1 + r2 * k * (ax - x1));
  } else {
    kTan = k;
    F = s * k * ax;
  }
}

// state is 0 on the elastic line and 1 or -1 on the upper or lower yield line. direction keeps the
// last real movement, so a pause does not hide a reversal. Both change in place, and a caller that
// rejects the trial must put them back.
void BilinearSpringLaw(double k, double F1, double r2, int32_t& state, int32_t& direction, double xAcc, double FPrev,
                       double xTry, double& kCur, double& kTan, double& FTry) {
  const double dx = xTry - xAcc;
  int reversal = 0;
  if (dx > 0.0) {
    reversal = direction == -1 ? 1 : 0;
    direction = 1;
  } else if (dx < 0.0) {
    reversal = direction == 1 ? -1 : 0;
    direction = -1;
  }
  const double xy = F1 / k;
  const double k2 = r2 * k;
  if ((reversal == 1 && state == -1) || (reversal == -1 && state == 1)) {
    kCur = k;
    state = 0;
  }
  if (state == 1 || state == -1) {
    kCur = k2;
    FTry = FPrev + k2 * dx;
  } else {
    FTry = FPrev + kCur * dx;
    if (direction == 1) {
      // Where the current line meets the upper yield line: k = 100, F1 = 10, r2 = 0.1, xAcc = 0.08
      // and FPrev = 8 give 9 / 90 = 0.1, and xTry = 0.15 ends at 8 + 2 + 0.5 = 10.5. kCur must
      // differ from k2.
      const double xInt = (F1 - k2 * xy - FPrev + kCur * xAcc) / (kCur - k2);
      if (xTry > xInt) {
        state = 1;
        FTry = FPrev + kCur * (xInt - xAcc) + k2 * (xTry - xInt);
      }
    } else if (direction == -1) {
      const double xInt = (-F1 + k2 * xy - FPrev + kCur * xAcc) / (kCur - k2);
      if (xTry < xInt) {
        state = -1;
        FTry = FPrev + kCur * (xInt - xAcc) + k2 * (xTry - xInt);
      }
    }
  }
  kTan = state == 0 ? k : k2;
}

// Holds the deformation delta fixed and corrects kCur and dF together, so that dF / kCur remains
// the deformation the chain has worked with.
void NonlinearSpringIncrement(int law, double k, double F1, double r2, double F2, double r3, double xAcc,
                              double FPrev, double& dF, int32_t& state, int32_t& direction, bool& repeat,
                              double& kCur, double& kTan) {
  const double kc = kCur;
  if (kc <= 0.0 || (law != SPRING_LAW_BILINEAR && law != SPRING_LAW_TRILINEAR)) {
    kTan = kc;
    return;
  }
  const double delta = dF / kc;
  if (delta == 0.0) {
    kTan = kc;
    return;
  }
  const int32_t keptState = state, keptDirection = direction;
  const double xTry = xAcc + delta;
  double FTry = 0.0, reference = FPrev;
  if (law == SPRING_LAW_BILINEAR) {
    // The law sets its stiffness back to the elastic one on a reversal for its own trial force. The
    // chain's current stiffness only moves towards the secant: the increment was worked out with it,
    // and a reversal found again in every pass would otherwise hold it at the elastic stiffness.
    double kLaw = kCur;
    BilinearSpringLaw(k, F1, r2, state, direction, xAcc, FPrev, xTry, kLaw, kTan, FTry);
  } else {
    double unused = 0.0;
    TrilinearSpringLaw(k, F1, r2, F2, r3, xTry, kTan, FTry);
    // This law has no memory, so the secant needs the curve's own force at xAcc; the bilinear law
    // starts from FPrev.
    TrilinearSpringLaw(k, F1, r2, F2, r3, xAcc, unused, reference);
  }
  const double kNew = FTry == reference ? kTan : (FTry - reference) / delta;
  const double kPrime = kCur;
  // The next pass must begin from the same state and direction, or it would take this trial's
  // yielding or reversal as already done.
  if (std::fabs(1.0 - kNew / kPrime) > kTolerance) {
    state = keptState;
    direction = keptDirection;
    repeat = true;
  }
  kCur = kPrime + kRelaxation * (kNew - kPrime);
  dF = kCur * delta;
}

// The power law is a straight line up to vLim, since with alpha below 1 its slope has no bound at
// zero. c = 10, alpha = 0.5 and vLim = 0.04 give a slope of 50 and a force of 2 at the limit from
// both sides.
void DashpotLaw(int law, double c, double vLim, double alpha, double v, double& cTan, double& F) {
  const double s = v < 0.0 ? -1.0 : 1.0;
  const double av = std::fabs(v);
  switch (law) {
    case DASHPOT_LAW_LINEAR:
      cTan = c;
      F = s * c * av;
      break;
    case DASHPOT_LAW_BILINEAR:
      if (av <= vLim) {
        cTan = c;
        F = s * c * av;
      } else {
        cTan = alpha * c;
        F = s * (alpha * c * (av - vLim) + c * vLim);
      }
      break;
    case DASHPOT_LAW_POWER:
      if (av <= vLim) {
        cTan = c * std::pow(vLim, alpha - 1.0);
        F = s * av * cTan;
      } else {
        cTan = alpha * c * std::pow(av, alpha - 1.0);
        F = s * c * std::pow(av, alpha);
      }
      break;
    default:
      break;
  }
}

// Works like NonlinearSpringIncrement with velocity for deformation. The law depends on velocity
// alone, so there is no state to put back.
void NonlinearDashpotIncrement(int law, double c, double vLim, double alpha, double vAcc, double& dF, bool& repeat,
                               double& cCur, double& cTan) {
  const double cp = cCur;
  if (!(law == DASHPOT_LAW_POWER || (law == DASHPOT_LAW_BILINEAR && cp > 0.0))) {
    cTan = cp;
    return;
  }
  const double dv = dF / cp;
  if (dv == 0.0 || !std::isfinite(dv)) {
    // A power-law dashpot without a coefficient cannot take an increment.
    cTan = cp;
    return;
  }
  const double vTry = vAcc + dv;
  double FTry = 0.0, reference = 0.0, unused = 0.0;
  DashpotLaw(law, c, vLim, alpha, vTry, cTan, FTry);
  DashpotLaw(law, c, vLim, alpha, vAcc, unused, reference);
  const double cNew = FTry == reference ? cTan : (FTry - reference) / dv;
  if (std::fabs(1.0 - cNew / cp) > kTolerance) repeat = true;
  cCur = cp + kRelaxation * (cNew - cp);
  dF = cCur * dv;
}

// The laws, their parameters and the branch count in I(12) have to be set before this runs.
void Device5000Core(double dt, Device5000Ints& I, Device5000Reals& r) {
  const int n = BranchCount(I);
  for (int i = 1; i <= n; ++i) {
    const int b = Device5000BranchWord(i);
    const int bi = Device5000BranchInt(i);
    r(b + 7) = r(b);
    I(bi + 2) = 0;
    I(bi + 3) = 0;
    r(b + 10) = StartCoefficient(I(bi + 1), r(b + 1), r(b + 5), r(b + 6), r(b + 10));
    for (int w = 11; w <= 15; ++w) r(b + w) = 0.0;
  }
  I(11) = 2;
  I(15) = 0;
  I(16) = 0;
  r(28) = r(21);
  r(31) = StartCoefficient(I(14), r(22), r(26), r(27), r(31));
  for (int w = 32; w <= 35; ++w) r(w) = 0.0;
  r(11) = 0.0;
  r(12) = 0.0;
  r(15) = 0.0;
  double F = 0.0;
  // A step without movement or history: the laws leave their coefficients alone, and the solve
  // fills words 13 to 17 for the first real step.
  Device5000Solve(dt, 0.0, 0.0, 0.0, F, I, r);
  r(11) = 0.0;
  r(12) = F;
}

// x is the total displacement; r(11) and r(12) hold the last accepted pair until the solve has
// used it.
int Device5000Step(double dt, double x, double& F, Device5000Ints& I, Device5000Reals& r) {
  const int passes = Device5000Solve(dt, r(11), r(12), x, F, I, r);
  r(11) = x;
  r(12) = F;
  return passes;
}

}  // namespace devices
