/*
 * Steps a hysteresis state through nested loops whose shape is a hyperbolic law refitted to the
 * largest amplitude so far, for two catalogue families that share one algorithm. A reversal closes
 * the loops it has already passed, pushes a new one and starts a branch from the reversal point.
 * Loading then extends the current branch, or closes loops and returns to an outer one or to the
 * skeleton. The current loop ends live in the state and are mirrored in the loop history at the
 * current depth, so depth, ends and history have to change together.
 */
#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"
#include "hysteresis/RootSearch.h"

namespace hyst {

using namespace side;

namespace {

// The ends of the current loop on the upper and the lower side, and the depth of the loops kept.
constexpr int kUpperLoopEndForce = 31, kUpperLoopEndDeformation = 32;
constexpr int kLowerLoopEndForce = 33, kLowerLoopEndDeformation = 34;
// Indexes the integer slots read through I, so it does not clash with slot 19 of the reals, which
// kLpr1History uses for its reference deformation.
constexpr int kLoopDepth = 19;

// Deformation that must be exceeded before the element leaves the virgin state 0 and takes a side
// of the skeleton.
constexpr double kFirstMotion = 1e-10;

struct Family {
  bool hdr1;
  int firstCode;
  int skeleton;    // skeleton state of the positive side
  int loop;        // loop branch state of the positive side
  int Fref, Dref;  // slots of the reference point
};

constexpr Family kHdr1History{true, 200, 1, 10, 16, 18};
constexpr Family kLpr1History{false, 210, 2, 20, 17, 19};

// Hyperbolic loop law fitted at the governing amplitude.
struct LoopLaw {
  double Kf = 0.0, Kh = 0.0, Ca = 0.0;

  // The slope falls from Kf + Kh at zero towards Kf, while the second term approaches Ca at large
  // deformation. With Kf = 1, Kh = 3 and Ca = 3 the force at 1 is 1 + 1.5 = 2.5.
  double Skeleton(double x) const { return Kf * x + x / (std::fabs(x) / Ca + 1.0 / Kh); }
  double SkeletonSlope(double x) const {
    const double q = std::fabs(x) / Ca + 1.0 / Kh;
    return Kf + (1.0 / Kh) / (q * q);
  }
  // The skeleton doubled from the start of a loop branch.
  double Branch(double xs, double Fs, double x) const {
    const double d = x - xs;
    return Fs + Kf * d + d / (std::fabs(d) / (2.0 * Ca) + 1.0 / Kh);
  }
  double BranchSlope(double xs, double x) const {
    const double q = std::fabs(x - xs) / (2.0 * Ca) + 1.0 / Kh;
    return Kf + (1.0 / Kh) / (q * q);
  }
};

// Built afresh for each call and holding references only, apart from the time step; what must
// survive between steps is in the state and the loop history.
class Core {
 public:
  Core(const Family& f, const CatalogueEntry& e, std::int16_t& L, double dt, HysteresisState& w, LoopHistory& loops)
      : f_(f), e_(e), L_(L), dt_(dt), w_(w), loops_(loops) {}

  void Run(std::int16_t dir) {
    const int code = w_.I(kRestoringForceCode);
    if (code < f_.firstCode || code > f_.firstCode + 9) return;
    L_ = 0;
    const int U = w_.I(kBranchCode);
    if (dir == 1 && (U == -f_.loop || U == -f_.skeleton)) Reversal(1);
    if (dir == -1 && (U == f_.loop || U == f_.skeleton)) Reversal(-1);
    Loading(1);
    Loading(-1);
    const double xe = w_.R(kDeformation), Fe = w_.R(kForce);
    UpdatePeaks(w_, 1, xe, Fe);
    UpdatePeaks(w_, -1, xe, Fe);
  }

 private:
  double K() const { return w_.R(kInitialStiffness); }
  double Dref() const { return w_.R(f_.Dref); }

  // Ends of the current loop: side 1 the upper end, side -1 the lower end.
  double& EndX(int side) { return side > 0 ? w_.R(kUpperLoopEndDeformation) : w_.R(kLowerLoopEndDeformation); }
  double& EndF(int side) { return side > 0 ? w_.R(kUpperLoopEndForce) : w_.R(kLowerLoopEndForce); }

  // Properties at the largest amplitude so far; with atReference (HDR1, a negative loop closed
  // onto the skeleton) the catalogue skeleton at the reference amplitude governs instead.
  LoopLaw Evaluate(bool atReference = false) const {
    // The governing force enters the law only through Keq.
    double Dmax = 0.0, Keq = 0.0, hT = 0.0, K0 = 0.0;
    const double F0 = w_.R(f_.Fref), D0 = w_.R(f_.Dref);
    if (f_.hdr1) {
      const GoverningProperties g = Hdr1HistoryPropertiesAtStrain(e_, F0, D0, w_.R(kMaxForce), w_.R(kMaxDeformation),
                                                                  w_.R(kMinForce), w_.R(kMinDeformation));
      Dmax = g.Dmax;
      Keq = g.Keq;
      hT = g.ValA;
      // Only stiffness and amplitude are taken from the reference point; hT stays at the value of
      // the governing amplitude.
      if (atReference) {
        double gamma = 0.0, x = D0;
        const Hdr1Properties p = Hdr1PropertiesAtStrain(e_, 1, gamma, x);
        Keq = p.Ks;
        Dmax = D0;
      }
      K0 = e_.P(6) == 1.0 ? Keq * e_.P(7) : e_.P(8);
    } else {
      const GoverningProperties g = Lpr1HistoryPropertiesAtStrain(e_, F0, D0, w_.R(kMaxForce), w_.R(kMaxDeformation),
                                                                  w_.R(kMinForce), w_.R(kMinDeformation));
      Dmax = g.Dmax;
      Keq = g.Keq;
      hT = g.heq;
      K0 = e_.P(8) == 1.0 ? Keq * e_.P(9) : e_.P(10);
    }
    const double a = SolveHyperbolicLoopParameter(hT, Keq, K0, 1e-10, 100.0, 1e-10);
    LoopLaw law;
    // These constants give the law the initial stiffness K0 and the secant Keq at Dmax, while hT
    // enters only through a. For K0 = 4, Keq = 2.5, a = 1 and Dmax = 1 they are Kh = 3, Kf = 1 and
    // Ca = 3, and the force at Dmax is 2.5.
    law.Kh = (a + 1.0) * (K0 - Keq);
    law.Kf = K0 - law.Kh;
    law.Ca = a * law.Kh * Dmax;
    return law;
  }

  // Force and stiffness on the skeleton at x into the force and the tangent.
  void SkeletonAt(double x, bool atReference = false) {
    double F = 0.0, k = 0.0;
    SkeletonPoint(x, atReference, F, k);
    w_.R(kForce) = F;
    w_.R(kTangentStiffness) = k;
    w_.R(kStiffnessRatio) = k / K();
  }

  void SkeletonPoint(double x, bool atReference, double& F, double& k) const {
    // Up to and including the reference deformation the fitted law gives the skeleton, so it
    // changes as the peaks grow; beyond it the catalogue curve applies directly.
    if (std::fabs(x) <= Dref()) {
      const LoopLaw law = Evaluate(atReference);
      F = law.Skeleton(x);
      k = law.SkeletonSlope(x);
    } else if (f_.hdr1) {
      double gamma = 0.0;
      const Hdr1Properties p = Hdr1PropertiesAtStrain(e_, 1, gamma, x);
      F = p.F;
      k = p.Kt;
    } else {
      double gamma = 0.0;
      const BilinearProperties p = Lpr1PropertiesAtStrain(e_, 1, gamma, x);
      F = p.Fsk;
      k = p.Kd;
    }
  }

  // A branch moving in direction d starts at the end of the loop on the other side.
  void OnBranch(int d, const LoopLaw& law, double x, double& F, double& k) {
    const double xs = EndX(-d), Fs = EndF(-d);
    F = law.Branch(xs, Fs, x);
    k = law.BranchSlope(xs, x);
  }

  // The depth counts reversals, and closing a loop cancels the two that formed it. After reversals
  // at 5, 0 and 3 the depth is 3; falling past 0 brings it to 1, back on the branch from 5 to -5.
  // Depths 1 and 2 both end at 0, which means the skeleton and has no stored ends to read.
  void Pop() {
    int depth = w_.I(kLoopDepth) - 2;
    if (depth < 0) depth = 0;
    w_.I(kLoopDepth) = S(depth);
  }
  void ReadTop() {
    const std::array<double, 4> p = loops_.ReadPoint(w_.I(kLoopDepth));
    w_.R(kLowerLoopEndDeformation) = p[0];
    w_.R(kLowerLoopEndForce) = p[1];
    w_.R(kUpperLoopEndDeformation) = p[2];
    w_.R(kUpperLoopEndForce) = p[3];
  }
  void WriteTop() {
    loops_.WritePoint(w_.I(kLoopDepth), {w_.R(kLowerLoopEndDeformation), w_.R(kLowerLoopEndForce),
                                         w_.R(kUpperLoopEndDeformation), w_.R(kUpperLoopEndForce)});
  }

  void Reversal(int d) {
    const double xe = w_.R(kDeformation);
    const int loopLeft = -d * f_.loop, skeletonLeft = -d * f_.skeleton;
    L_ = S(L_ + 1);
    double x0 = 0.0, F0 = 0.0;
    LocateVelocityReversal(dt_, w_.R(kPreviousDeformationAcceleration), w_.R(kPreviousDeformationVelocity),
                           w_.R(kPreviousDeformation), w_.R(kPreviousForce), w_.R(kTangentStiffness), x0, F0);
    x0 = Outer(-d, x0, xe, w_.R(kPreviousDeformation));
    // Loops whose end the reversal point lies beyond are closed, two at a time.
    while (w_.I(kBranchCode) == loopLeft && Beyond(-d, x0, EndX(-d))) {
      Pop();
      if (w_.I(kLoopDepth) == 0) {
        w_.I(kBranchCode) = S(skeletonLeft);
      } else {
        ReadTop();
      }
    }
    const bool fromLoop = w_.I(kBranchCode) == loopLeft;
    if (f_.hdr1) {
      // The HDR1 family recomputes the reversal force from its own curve, and must do so before
      // the loop ends are overwritten below, as OnBranch starts from them. The other family keeps
      // the located force.
      if (fromLoop) {
        L_ = 2;
        double k = 0.0;
        OnBranch(-d, Evaluate(), x0, F0, k);
      } else {
        L_ = S(L_ + 1);
        double k = 0.0;
        SkeletonPoint(x0, false, F0, k);
        if (std::fabs(x0) > Dref()) w_.R(kTangentStiffness) = k;
      }
      TX(w_, -d) = x0;
      TF(w_, -d) = F0;
      L_ = S(L_ + 1);
    } else {
      L_ = 2;
    }
    // A reversal inside a loop replaces only the end on the side just left; the other end remains
    // the start of the old branch. The first reversal off the skeleton has no such start, so the
    // far end is the mirror image of the reversal point.
    if (fromLoop) {
      // At the deepest stack a 16-bit count can hold the top loop is replaced instead.
      if (w_.I(kLoopDepth) < 32767) w_.I(kLoopDepth) = S(w_.I(kLoopDepth) + 1);
      EndX(-d) = x0;
      EndF(-d) = F0;
    } else {
      w_.I(kLoopDepth) = 1;
      EndX(-d) = x0;
      EndF(-d) = F0;
      EndX(d) = -x0;
      EndF(d) = -F0;
    }
    SetOrigin(w_, x0, F0);
    w_.I(kBranchCode) = S(d * f_.loop);
    double Fe = 0.0, k = 0.0;
    OnBranch(d, Evaluate(), xe, Fe, k);
    w_.R(kForce) = Fe;
    w_.R(kTangentStiffness) = k;
    w_.R(kStiffnessRatio) = k / K();
    TX(w_, d) = xe;
    TF(w_, d) = Fe;
    PX(w_, -d) = Outer(-d, PX(w_, -d), x0);
    PF(w_, -d) = Outer(-d, PF(w_, -d), F0);
    // Stored only once both ends are settled, so that a later Pop to this depth can restore the
    // loop.
    WriteTop();
  }

  void Loading(int d) {
    const double xe = w_.R(kDeformation);
    const int loop = d * f_.loop, skeleton = d * f_.skeleton;
    if (w_.I(kBranchCode) == 0 && Beyond(d, xe, d * kFirstMotion)) {
      w_.I(kBranchCode) = S(skeleton);
      L_ = S(L_ + 1);
      SetOrigin(w_, d * kFirstMotion, d * K() * kFirstMotion);
      SkeletonAt(xe);
      TX(w_, d) = xe;
      TF(w_, d) = w_.R(kForce);
    }
    if (w_.I(kBranchCode) == loop && Beyond(d, xe, TX(w_, d))) {
      L_ = S(L_ + 1);
      SetOrigin(w_, TX(w_, d), TF(w_, d));
      double Fe = 0.0, k = 0.0;
      OnBranch(d, Evaluate(), xe, Fe, k);
      w_.R(kForce) = Fe;
      w_.R(kTangentStiffness) = k;
      w_.R(kStiffnessRatio) = k / K();
      TX(w_, d) = xe;
      TF(w_, d) = Fe;
    }
    // One step may run past the ends of several nested loops, so closing repeats until the
    // deformation lies inside the current loop or the skeleton is reached. This also covers a step
    // that reverses and passes the far end at once.
    bool popped = true;
    while (w_.I(kBranchCode) == loop && popped) {
      popped = false;
      if (!Beyond(d, xe, EndX(d))) break;
      L_ = S(L_ + 1);
      SetOrigin(w_, EndX(d), EndF(d));
      Pop();
      popped = true;
      if (w_.I(kLoopDepth) == 0) {
        w_.I(kBranchCode) = S(skeleton);
        SkeletonAt(xe, f_.hdr1 && d < 0);
      } else {
        ReadTop();
        double Fe = 0.0, k = 0.0;
        OnBranch(d, Evaluate(), xe, Fe, k);
        w_.R(kForce) = Fe;
        w_.R(kTangentStiffness) = k;
      }
      TX(w_, d) = xe;
      TF(w_, d) = w_.R(kForce);
    }
    if (w_.I(kBranchCode) == skeleton && Beyond(d, xe, TX(w_, d))) {
      L_ = S(L_ + 1);
      SetOrigin(w_, TX(w_, d), TF(w_, d));
      SkeletonAt(xe);
      TX(w_, d) = xe;
      TF(w_, d) = w_.R(kForce);
    }
  }

  const Family& f_;
  const CatalogueEntry& e_;
  std::int16_t& L_;
  double dt_;
  HysteresisState& w_;
  LoopHistory& loops_;
};

}  // namespace

void Hdr1HistoryCore(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w,
                     LoopHistory& loops) {
  Core(kHdr1History, e, level, dt, w, loops).Run(dir);
}

void Lpr1HistoryCore(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w,
                     LoopHistory& loops) {
  Core(kLpr1History, e, level, dt, w, loops).Run(dir);
}

}  // namespace hyst
