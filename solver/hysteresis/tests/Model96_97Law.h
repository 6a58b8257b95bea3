// The two small yielding springs of codes 96 and 97 written out on their own. Both unload
// elastically from a turn. Code 96 yields where the elastic line from the turn meets the last
// yield line of the side it goes to, or a cap line through the first break point falling with
// c k0 once the turn lies beyond that yield line; code 97 yields at a level that follows its
// factors, the velocity factor taken at the step's end velocity while it yields and at rest
// while it is elastic.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "FrameRuleLaw.h"

namespace framelaw {

// Where the line through (x1, F1) of slope k1 meets the line through (x2, F2) of slope k2.
inline double MeetX(double x1, double F1, double k1, double x2, double F2, double k2) {
  return k2 == k1 ? 0.0 : (k2 * x2 + F1 - F2 - k1 * x1) / (k2 - k1);
}

// A table of points in rising order read between its points, flat beyond its ends.
struct PointTable {
  std::vector<double> x, y;
  double At(double v) const {
    if (v <= x.front()) return y.front();
    for (std::size_t i = 1; i < x.size(); ++i) {
      if (v <= x[i]) {
        return x[i] == x[i - 1] ? y[i - 1] : y[i - 1] + (y[i] - y[i - 1]) * (v - x[i - 1]) / (x[i] - x[i - 1]);
      }
    }
    return y.back();
  }
};

struct Spring96 {
  double k0, r, x1, F1, c;
};

class Law96 {
 public:
  explicit Law96(const Spring96& p) : p_(p), K_(p.k0) {
    Tx_ = Apx_ = p.x1, TF_ = ApF_ = p.F1;
    Qx_ = Anx_ = -p.x1, QF_ = AnF_ = -p.F1;
  }

  double Step(double x, double v, double a, double dt) {
    const int dir = x > xp_ ? 1 : x < xp_ ? -1
                                          : dir_;
    dir_ = dir;
    double F = fp_ + K_ * (x - xp_);
    if (dir != 0 && BR_ == -dir) {
      const int s = BR_;
      const double xe = TurnWithinStep(xp_, v, a, dt), fe = fp_ + K_ * (xe - xp_);
      const double xr = s < 0 ? std::min({xe, x, xp_}) : std::max({xe, x, xp_});
      const double Fr = s < 0 ? std::min({fe, F, fp_}) : std::max({fe, F, fp_});
      // The yield line of the side it goes to, or the cap once the turn lies beyond it.
      double& Ax = s < 0 ? Apx_ : Anx_;
      double& AF = s < 0 ? ApF_ : AnF_;
      const double w = MeetX(xr, Fr, K_, Ax, AF, p_.k0);
      double tx;
      if (Beyond(-s, w, xr)) {
        tx = MeetX(xr, Fr, p_.k0, -s * p_.x1, -s * p_.F1, -p_.c * p_.k0);
        Ax = tx, AF = Fr + p_.k0 * (tx - xr);
      } else {
        tx = MeetX(xr, Fr, p_.k0, Ax, AF, K_);
      }
      const double tf = Fr + p_.k0 * (tx - xr);
      if (s < 0) {
        Tx_ = tx, TF_ = tf, Qx_ = xr, QF_ = Fr;
      } else {
        Qx_ = tx, QF_ = tf, Tx_ = xr, TF_ = Fr;
      }
      BR_ = 0, x0_ = xr, F0_ = Fr, K_ = p_.k0;
      F = At(x);
    }
    if (BR_ == 0 && x > Tx_) {
      BR_ = 1, x0_ = Tx_, F0_ = TF_, K_ = p_.k0 * p_.r;
      F = At(x);
    }
    if (BR_ == 0 && x < Qx_) {
      BR_ = -1, x0_ = Qx_, F0_ = QF_, K_ = p_.k0 * p_.r;
      F = At(x);
    }
    xp_ = x, fp_ = F;
    return F;
  }

  int code() const { return BR_; }
  bool falling() const { return false; }
  // Starts the wave with the force F at no deformation, on the elastic line through it: it runs as
  // the unloaded spring moved along its deformation by F / k0, its targets and last yield points
  // moved with it (the caps stay through the first break points).
  void Start(double F) {
    fp_ = F;
    Tx_ = Apx_ = p_.x1 - F / p_.k0, Qx_ = Anx_ = -p_.x1 - F / p_.k0;
  }

 private:
  double At(double x) const { return F0_ + K_ * (x - x0_); }

  Spring96 p_;
  int BR_ = 0, dir_ = 0;
  double K_, x0_ = 0.0, F0_ = 0.0;
  double Tx_, TF_, Qx_, QF_, Apx_, ApF_, Anx_, AnF_;
  double xp_ = 0.0, fp_ = 0.0;
};

struct Spring97 {
  double k0, r;
  double strength, t, f1;  // the yield level is strength x t x f1 x the velocity factor
  PointTable velocity;     // the velocity factor against the velocity's magnitude
};

class Law97 {
 public:
  explicit Law97(const Spring97& p) : p_(p), K_(p.k0) {}

  // One step to x; v and a the motion at the last step's end, vEnd the velocity at this one's.
  double Step(double x, double v, double a, double dt, double vEnd) {
    const int dir = x > xp_ ? 1 : x < xp_ ? -1
                                          : dir_;
    dir_ = dir;
    const double Fy = p_.strength * p_.f1 * p_.t * p_.velocity.At(BR_ == 0 ? 0.0 : std::fabs(vEnd));
    double F = fp_ + K_ * (x - xp_);
    if (dir != 0 && BR_ == -dir) {
      const int s = BR_;
      const double xe = TurnWithinStep(xp_, v, a, dt), fe = fp_ + K_ * (xe - xp_);
      const double xr = s < 0 ? std::min({xe, x, xp_}) : std::max({xe, x, xp_});
      const double Fr = s < 0 ? std::min({fe, F, fp_}) : std::max({fe, F, fp_});
      BR_ = 0, x0_ = xr, F0_ = Fr, K_ = p_.k0;
      F = At(x);
    }
    for (int s : {1, -1}) {
      if (BR_ == s && F != s * Fy) {
        // Yielding: held at the level as it stands now.
        x0_ = x, F0_ = s * Fy, K_ = p_.k0 * p_.r;
        F = s * Fy;
      } else if (BR_ == 0 && Beyond(s, F, s * Fy)) {
        BR_ = s, x0_ = x - (F - s * Fy) / p_.k0, F0_ = s * Fy, K_ = p_.k0 * p_.r;
        F = At(x);
      }
    }
    xp_ = x, fp_ = F;
    return F;
  }

  int code() const { return BR_; }
  bool falling() const { return false; }
  // The state value and the first table's factor from the next step on (they may follow the
  // building's response from step to step).
  void Level(double t, double f1) { p_.t = t, p_.f1 = f1; }
  // Starts the wave with the force F at no deformation, on the elastic line through it.
  void Start(double F) { fp_ = F; }

 private:
  double At(double x) const { return F0_ + K_ * (x - x0_); }

  Spring97 p_;
  int BR_ = 0, dir_ = 0;
  double K_, x0_ = 0.0, F0_ = 0.0, xp_ = 0.0, fp_ = 0.0;
};

}  // namespace framelaw
