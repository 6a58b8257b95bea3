// The spring of code 95 written out on its own: branches that leave their origin elastically
// and bend towards a post-yield line, whose place follows from where the elastic line through
// the side's anchor meets a bound that grows with the deformation, and whose bend eases with the
// plastic excursion; a stack of turning points, from which a branch that passes below (above) an
// older one goes on along that one, and from which overrun inner loops are dropped.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "FrameRuleLaw.h"

namespace framelaw {

struct Spring95 {
  double E0, b, q0, q1, q2, R0, A1, A2, rho;
};

class Law95 {
 public:
  explicit Law95(const Spring95& p) : p_(p), k_(p.E0) {}

  double Step(double x, double v, double a, double dt) {
    const int dir = x > xp_ ? 1 : x < xp_ ? -1
                                          : dir_;
    dir_ = dir;
    double F = fp_ + k_ * (x - xp_);
    if (dir != 0 && state_ == -dir) {
      const int s = dir;                 // the side the new branch rises (+1) or falls (-1) to
      Pt& from = s > 0 ? down0_ : up0_;  // origin of the branch the member leaves
      Pt& to = s > 0 ? up0_ : down0_;    // origin of the branch it takes
      double x0 = TurnWithinStep(xp_, v, a, dt);
      x0 = s > 0 ? std::min({x0, x, xp_}) : std::max({x0, x, xp_});
      double Fstar, k;
      double F0 = Force(-s, from, x0, k, &Fstar);
      F0 = Older(-s, from, x0, F0, k, false);
      // Complete when the turn lies beyond the anchor of its side or goes far enough back
      // towards the asymptote; otherwise an inner loop, kept on the stack.
      Pt& anchor = s > 0 ? anchorUp_ : anchorDown_;
      if (!Beyond(-s, anchor.x, x0) || std::fabs(F0 - from.F) >= p_.rho * std::fabs(Fstar - from.F)) {
        anchor = {x0, F0};
        n_ = 1;
      } else {
        ++n_;
        while (n_ > 2 && Beyond(s, Stack(n_ - 1, s).x, x0)) {
          from = Stack(n_ - 2, -s);
          n_ -= 2;
          ++dropped_[s > 0 ? 0 : 1];
        }
      }
      Stack(n_, -s) = from;
      to = {x0, F0};
      Pt& extreme = s > 0 ? lowest_ : highest_;
      bool& turned = s > 0 ? turnedUp_ : turnedDown_;
      extreme = !turned ? Pt{x0, F0}
                        : Pt{s > 0 ? std::min(extreme.x, x0) : std::max(extreme.x, x0),
                             s > 0 ? std::min(extreme.F, F0) : std::max(extreme.F, F0)};
      turned = true;
      F = Force(s, to, x, k);
      F = Older(s, to, x, F, k, true);
      k_ = k;
      (s > 0 ? far_[0] : far_[1]) = {x, F};
      state_ = s;
    } else {
      for (int s : {1, -1}) {
        if ((state_ == s || state_ == 0) && Beyond(s, x, (s > 0 ? far_[0] : far_[1]).x)) {
          Pt& o = s > 0 ? up0_ : down0_;
          double k;
          F = Force(s, o, x, k);
          F = Older(s, o, x, F, k, true);
          k_ = k;
          state_ = s;
          (s > 0 ? far_[0] : far_[1]) = {x, F};
          break;
        }
      }
    }
    xp_ = x, fp_ = F;
    return F;
  }

  int code() const { return state_; }
  bool falling() const { return false; }
  // Starts the wave with the force F at no deformation, as if the spring had just turned there:
  // both branches leave from (0, F), which is also each side's anchor and extreme turn.
  void Start(double F) {
    fp_ = F;
    if (F == 0.0) return;
    up0_ = down0_ = anchorUp_ = anchorDown_ = highest_ = lowest_ = {0.0, F};
  }
  // How many overrun inner loops turns up (s +1) or down (-1) have dropped from the stack so far.
  int dropped(int s) const { return dropped_[s > 0 ? 0 : 1]; }

 private:
  struct Pt {
    double x = 0.0, F = 0.0;
  };

  // The force at x on the branch of side s (+1 rising, -1 falling) from origin o.
  double Force(int s, const Pt& o, double x, double& k, double* Fstar = nullptr) const {
    const double E0 = p_.E0, E1 = p_.b * p_.E0;
    const Pt& A = s > 0 ? anchorUp_ : anchorDown_;
    const double c = A.F - E0 * A.x;
    double qa, qb, qc;
    if (s > 0) {
      const double sigma = c <= p_.q0 ? 1.0 : -1.0;
      qa = p_.q2, qb = sigma * p_.q1 - E0, qc = p_.q0 - c;
    } else {
      const double sigma = c >= -p_.q0 ? 1.0 : -1.0;
      qa = -p_.q2, qb = sigma * p_.q1 - E0, qc = -(p_.q0 + c);
    }
    // The elastic line meets the bound first at the root nearest the crossing with its straight
    // part; the other root of a bound that bends up lies where the spring would have stayed
    // elastic far beyond its strength. Where the two do not meet the law says nothing.
    double xb = -qc / qb;
    if (p_.q2 != 0.0) {
      const double disc = qb * qb - 4.0 * qa * qc;
      if (disc < 0.0) {
        k = std::nan("");
        if (Fstar) *Fstar = k;
        return k;
      }
      const double r1 = (-qb - std::sqrt(disc)) / (2.0 * qa), r2 = (-qb + std::sqrt(disc)) / (2.0 * qa);
      xb = std::fabs(r1 - xb) <= std::fabs(r2 - xb) ? r1 : r2;
    }
    const double Fb = A.F + E0 * (xb - A.x);
    auto onPostYield = [&](const Pt& q) { return ((Fb - q.F) + E0 * q.x - E1 * xb) / (E0 - E1); };
    const double xs = onPostYield(o);
    if (Fstar) *Fstar = o.F + E0 * (xs - o.x);
    const double xi = std::fabs(onPostYield(s > 0 ? highest_ : lowest_) - xs);
    const double R = p_.R0 - p_.A1 * xi / (p_.A2 + xi);
    const double d = x - o.x, ds = xs - o.x;
    const double P1 = std::pow(std::fabs(d / ds), R), P2 = std::pow(1.0 + P1, 1.0 / R),
                 P3 = std::pow(1.0 + P1, 1.0 + 1.0 / R);
    k = E0 * (1.0 / P2 - P1 / P3);
    return o.F + E1 * d + (E0 - E1) * d / P2;
  }

  // An older branch of side s that the one from o passes at x: the member goes on along it.
  double Older(int s, Pt& o, double x, double F, double& k, bool takeK) {
    while (n_ > 1) {
      const Pt& q = Stack(n_ - 1, s);
      const Pt older = s > 0 ? Pt{std::min(q.x, o.x), std::min(q.F, o.F)} : Pt{std::max(q.x, o.x), std::max(q.F, o.F)};
      double k2;
      const double F2 = Force(s, older, x, k2);
      if (s > 0 ? F <= F2 : F2 <= F) break;
      o = older, F = F2;
      if (takeK) k = k2;
      n_ = std::max(n_ - 2, 0);
    }
    return F;
  }

  // The origin of side s kept at stack point i.
  Pt& Stack(int i, int s) {
    if (stack_.size() < static_cast<std::size_t>(i) + 1) stack_.resize(static_cast<std::size_t>(i) + 1);
    return s > 0 ? stack_[static_cast<std::size_t>(i)].up : stack_[static_cast<std::size_t>(i)].down;
  }

  struct Level {
    Pt up, down;
  };

  Spring95 p_;
  int state_ = 0, dir_ = 0, n_ = 0, dropped_[2] = {0, 0};
  bool turnedUp_ = false, turnedDown_ = false;  // a turn from a rising (falling) branch has happened
  double k_;
  Pt up0_, down0_, anchorUp_, anchorDown_, highest_, lowest_, far_[2];
  std::vector<Level> stack_;
  double xp_ = 0.0, fp_ = 0.0;
};

}  // namespace framelaw
