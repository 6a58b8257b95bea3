// One step of the springs with a skeleton, Masing branches from the last turning point and a
// stack of turning points in the element's history file (restoring-force codes 10, 20, 30).
// The models differ only in their curves: `curves.Skeleton(x, F, k)` and
// `curves.Branch(xr, Fr, x, F, k)` give the force and tangent stiffness at deformation x.
//
// Slots: I(16) state (0 not loaded, +-1 skeleton, +-10 branch), I(19) stack depth; R(54) and
// R(45) the end of the step; R(101), R(102) the last point passed; (R(24), R(23)) and
// (R(26), R(25)) the furthest points of the current upward and downward curves; R(21), R(22)
// the tangent; R(27)..R(30) the peaks; (R(32), R(31)) the last upper and (R(34), R(33)) the
// last lower turning point. A stack point holds R(34), R(33), R(32), R(31) in this order.
#pragma once

#include <algorithm>

#include "hysteresis/BranchHelpers.h"
#include "hysteresis/HysteresisState.h"
#include "solvercore/elementhistoryfile.h"

namespace hyst::detail {

template <class Curves>
void TurningPointStep(std::int16_t s, std::int16_t& L, double dt, double K0, HysteresisState& st,
                      core::ElementHistoryFile& file, Curves& curves) {
  std::int16_t& state = st.I(16);
  std::int16_t& depth = st.I(19);
  const double xe = st.R(54);
  L = 0;

  auto turningPoints = [&st]() { return core::HistoryPoint{st.R(34), st.R(33), st.R(32), st.R(31)}; };
  auto readBack = [&st](const core::HistoryPoint& p) {
    st.R(34) = p[0];
    st.R(33) = p[1];
    st.R(32) = p[2];
    st.R(31) = p[3];
  };
  auto setEnd = [&st, K0](double F, double k) {
    st.R(45) = F;
    st.R(21) = k;
    st.R(22) = k / K0;
  };
  auto passed = [&st](double x, double F) {
    st.R(101) = x;
    st.R(102) = F;
  };
  double F = 0.0, k = 0.0;

  // Reversal into the positive direction.
  if (s == 1 && (state == -1 || state == -10)) {
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st.R(72), st.R(73), st.R(74), st.R(65), st.R(21), xr, Fr);
    const double x0 = std::min(std::min(xr, xe), st.R(74));
    while (state == -10 && x0 < st.R(34)) {
      core::HistoryPoint p;
      if (file.Pop(depth, p)) {
        readBack(p);
      } else {
        state = -1;
      }
    }
    double F0 = 0.0, k0 = 0.0;
    if (state == -10) {
      L = 2;
      curves.Branch(st.R(32), st.R(31), x0, F0, k0);
    } else {
      ++L;
      curves.Skeleton(x0, F0, k0);
    }
    st.R(26) = x0;
    st.R(25) = F0;
    ++L;
    if (state != -10) {
      // Off the skeleton: a fresh stack whose upper end is the mirror point, where the new
      // branch meets the positive skeleton.
      depth = 0;
      st.R(32) = -x0;
      st.R(31) = -F0;
    }
    st.R(34) = x0;
    st.R(33) = F0;
    file.Push(depth, turningPoints());
    state = 10;
    passed(x0, F0);
    curves.Branch(st.R(34), st.R(33), xe, F, k);
    setEnd(F, k);
    st.R(24) = xe;
    st.R(23) = F;
    st.R(30) = std::min(st.R(30), x0);
    st.R(29) = std::min(st.R(29), F0);
  }

  // Reversal into the negative direction.
  if (s == -1 && (state == 1 || state == 10)) {
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st.R(72), st.R(73), st.R(74), st.R(65), st.R(21), xr, Fr);
    const double x0 = std::max(std::max(xr, xe), st.R(74));
    while (state == 10 && x0 > st.R(32)) {
      core::HistoryPoint p;
      if (file.Pop(depth, p)) {
        readBack(p);
      } else {
        state = 1;
      }
    }
    double F0 = 0.0, k0 = 0.0;
    if (state == 10) {
      L = 2;
      curves.Branch(st.R(34), st.R(33), x0, F0, k0);
    } else {
      ++L;
      curves.Skeleton(x0, F0, k0);
    }
    st.R(24) = x0;
    st.R(23) = F0;
    ++L;
    if (state != 10) {
      depth = 0;
      st.R(34) = -x0;
      st.R(33) = -F0;
    }
    st.R(32) = x0;
    st.R(31) = F0;
    file.Push(depth, turningPoints());
    state = -10;
    passed(x0, F0);
    curves.Branch(st.R(32), st.R(31), xe, F, k);
    setEnd(F, k);
    st.R(26) = xe;
    st.R(25) = F;
    st.R(28) = std::max(st.R(28), x0);
    st.R(27) = std::max(st.R(27), F0);
  }

  // Forward moves on the positive side.
  if (state == 0 && xe > st.R(24)) {
    ++L;
    passed(st.R(24), st.R(23));
    state = 1;
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(24) = xe;
    st.R(23) = F;
  }
  if (state == 10 && xe > st.R(24)) {
    ++L;
    passed(st.R(24), st.R(23));
    curves.Branch(st.R(34), st.R(33), xe, F, k);
    setEnd(F, k);
    st.R(24) = xe;
    st.R(23) = F;
  }
  while (state == 10 && xe > st.R(32)) {
    // The branch passed the last upper turning point: that loop and the one it interrupted
    // are closed, and the older branch (or the skeleton) carries on.
    ++L;
    passed(st.R(32), st.R(31));
    core::HistoryPoint p;
    if (file.Pop(depth, p)) {
      readBack(p);
      curves.Branch(st.R(34), st.R(33), xe, F, k);
    } else {
      state = 1;
      curves.Skeleton(xe, F, k);
    }
    setEnd(F, k);
    st.R(24) = xe;
    st.R(23) = F;
  }
  if (state == 1 && xe > st.R(24)) {
    ++L;
    passed(st.R(24), st.R(23));
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(24) = xe;
    st.R(23) = F;
  }

  // Forward moves on the negative side.
  if (state == 0 && xe < st.R(26)) {
    ++L;
    passed(st.R(26), st.R(25));
    state = -1;
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(26) = xe;
    st.R(25) = F;
  }
  if (state == -10 && xe < st.R(26)) {
    ++L;
    passed(st.R(26), st.R(25));
    curves.Branch(st.R(32), st.R(31), xe, F, k);
    setEnd(F, k);
    st.R(26) = xe;
    st.R(25) = F;
  }
  while (state == -10 && xe < st.R(34)) {
    ++L;
    passed(st.R(34), st.R(33));
    core::HistoryPoint p;
    if (file.Pop(depth, p)) {
      readBack(p);
      curves.Branch(st.R(32), st.R(31), xe, F, k);
    } else {
      state = -1;
      curves.Skeleton(xe, F, k);
    }
    setEnd(F, k);
    st.R(26) = xe;
    st.R(25) = F;
  }
  if (state == -1 && xe < st.R(26)) {
    ++L;
    passed(st.R(26), st.R(25));
    curves.Skeleton(xe, F, k);
    setEnd(F, k);
    st.R(26) = xe;
    st.R(25) = F;
  }

  st.R(28) = std::max(st.R(28), xe);
  st.R(27) = std::max(st.R(27), st.R(45));
  st.R(30) = std::min(st.R(30), xe);
  st.R(29) = std::min(st.R(29), st.R(45));
}

}  // namespace hyst::detail
