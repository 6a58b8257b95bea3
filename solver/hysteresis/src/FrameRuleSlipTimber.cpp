// Slip rule for timber structures: elastic unloading, a slip line with the skeleton's second-
// (after yielding third-) branch slope where unloading would pass zero force, elastic reloading
// to the largest earlier excursion, then the skeleton.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {
namespace {

using detail::Div;

struct Point {
  double x, F;
};

Point Intersect(double x1, double F1, double k1, double x2, double F2, double k2) {
  Point p{};
  IntersectLines(x1, F1, k1, x2, F2, k2, p.x, p.F);
  return p;
}

}  // namespace

void FrameRuleSlipTimber(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                         HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);
  // Deformation at force F on the elastic line through (x, Fx).
  const auto onElastic = [&](double x, double Fx, double F) { return x + Div(F - Fx, k0, 0.0); };
  const auto positivePeak = [&] {
    return R(28) >= R(18) ? Point{R(28), R(27)} : Point{R(18), R(16)};
  };
  const auto negativePeak = [&] {
    return R(30) <= -R(18) ? Point{R(30), R(29)} : Point{-R(18), -R(16)};
  };

  const std::int16_t g = I(16);
  if (dir == 1 && (g == -1 || g == -2 || g == -11 || g == -21)) {
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    Fr = detail::Min3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    bool slipEnded = false;
    std::int16_t LN = 0;
    if (g == -1) {
      LN = -1;
      level = 1;
      if (tri && Fr < R(25)) {
        level = 2;
        Fr = line.Cross(R(25), k0 * R(12), xr);
        LN = -2;
      }
      Point p = Intersect(xr, Fr, k0, R(18), R(16), k0 * R(11));
      if (Fr <= 0.0) p.F = std::min(p.F, 0.0);
      R(23) = p.F;
      R(24) = onElastic(xr, Fr, p.F);
      I(17) = (tri && R(28) > R(19)) ? 21 : (R(23) < 0.0 ? 1 : 11);
    } else if (g == -2) {
      level = static_cast<std::int16_t>(level + 1);
      LN = -2;
      Point p = Intersect(xr, Fr, k0, R(19), R(17), k0 * R(12));
      if (Fr <= 0.0) p.F = std::min(p.F, 0.0);
      R(23) = p.F;
      R(24) = onElastic(xr, Fr, p.F);
      I(17) = R(23) < 0.0 ? 2 : 21;
    } else {
      const std::int16_t before = level;
      level = static_cast<std::int16_t>(level + 1);
      LN = g;
      if ((g == -11 || (g == -21 && I(18) == 0)) && Fr < R(25)) {
        // The slip had ended before the reversal: the element reverses on the elastic
        // reloading line, which is no event of its own; it keeps that line and its targets.
        level = static_cast<std::int16_t>(before + 2);
        Fr = line.Cross(R(25), k0, xr);
        const Point pn = negativePeak();
        I(16) = 0;
        I(17) = static_cast<std::int16_t>(-g);
        I(18) = (tri && R(30) < -R(19)) ? -2 : -1;
        R(26) = pn.x;
        R(25) = pn.F;
        R(23) = 0.0;
        R(24) = onElastic(line.x, line.F, 0.0);
        detail::SetLine(s, xr, Fr, k0);
        slipEnded = true;
      } else {
        if ((I(16) == -21 || I(16) == 0) && I(18) == -1 && Fr < R(25)) {
          level = static_cast<std::int16_t>(level + 1);
          I(16) = -1;
          Fr = line.Cross(R(25), k0 * R(11), xr);
          LN = -1;
          // Next on branch -1 is the second break point.
          R(26) = -R(19);
          R(25) = -R(17);
        }
        if (tri && I(16) == -1 && Fr < R(25)) {
          level = static_cast<std::int16_t>(level + 1);
          Fr = line.Cross(R(25), k0 * R(12), xr);
          LN = -2;
        }
        if (I(16) == -11) R(23) = Intersect(xr, Fr, k0, R(18), R(16), k0 * R(11)).F;
        else if (I(16) == -21) R(23) = Intersect(xr, Fr, k0, R(19), R(17), k0 * R(12)).F;
        R(23) = std::min(R(23), 0.0);
        R(24) = onElastic(xr, Fr, R(23));
        if (I(16) == -11) I(17) = R(23) == 0.0 ? 11 : 1;
        else if (I(16) == -21) I(17) = R(23) == 0.0 ? 21 : 2;
      }
    }
    if (!slipEnded) {
      detail::SetLine(s, xr, Fr, k0);
      R(26) = xr;
      R(25) = Fr;
      I(16) = 0;
      I(18) = LN;
    }
    R(29) = std::min(R(29), Fr);
    R(30) = std::min(R(30), xr);
  }

  if (dir == -1 && (g == 1 || g == 2 || g == 11 || g == 21)) {
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    Fr = detail::Max3(Fr, R(45), F0);
    detail::TracedLine line{x0, F0, R(21)};
    bool slipEnded = false;
    std::int16_t LP = 0;
    if (g == 1) {
      LP = 1;
      level = static_cast<std::int16_t>(level + 1);
      if (tri && Fr > R(23)) {
        level = static_cast<std::int16_t>(level + 1);
        Fr = line.Cross(R(23), k0 * R(12), xr);
        LP = 2;
      }
      Point p = Intersect(xr, Fr, k0, -R(18), -R(16), k0 * R(11));
      if (Fr >= 0.0) p.F = std::max(p.F, 0.0);
      R(25) = p.F;
      R(26) = onElastic(xr, Fr, p.F);
      I(18) = (tri && R(30) < -R(19)) ? -21 : (R(25) <= 0.0 ? -11 : -1);
    } else if (g == 2) {
      level = static_cast<std::int16_t>(level + 1);
      LP = 2;
      Point p = Intersect(xr, Fr, k0, -R(19), -R(17), k0 * R(12));
      if (Fr >= 0.0) p.F = std::max(p.F, 0.0);
      R(25) = p.F;
      R(26) = onElastic(xr, Fr, p.F);
      I(18) = R(25) <= 0.0 ? -21 : -2;
    } else {
      const std::int16_t before = level;
      level = static_cast<std::int16_t>(level + 1);
      LP = g;
      if ((g == 11 || (g == 21 && I(17) == 0)) && Fr > R(23)) {
        level = static_cast<std::int16_t>(before + 2);
        Fr = line.Cross(R(23), k0, xr);
        const Point pp = positivePeak();
        I(16) = 0;
        I(18) = static_cast<std::int16_t>(-g);
        I(17) = (tri && R(28) > R(19)) ? 2 : 1;
        R(24) = pp.x;
        R(23) = pp.F;
        R(25) = 0.0;
        R(26) = onElastic(line.x, line.F, 0.0);
        detail::SetLine(s, xr, Fr, k0);
        slipEnded = true;
      } else {
        if ((I(16) == 21 || I(16) == 0) && I(17) == 1 && Fr > R(23)) {
          level = static_cast<std::int16_t>(level + 1);
          I(16) = 1;
          Fr = line.Cross(R(23), k0 * R(11), xr);
          LP = 1;
          R(24) = R(19);
          R(23) = R(17);
        }
        if (tri && I(16) == 1 && Fr > R(23)) {
          level = static_cast<std::int16_t>(level + 1);
          Fr = line.Cross(R(23), k0 * R(12), xr);
          LP = 2;
        }
        if (I(16) == 11) R(25) = Intersect(xr, Fr, k0, -R(18), -R(16), k0 * R(11)).F;
        else if (I(16) == 21) R(25) = Intersect(xr, Fr, k0, -R(19), -R(17), k0 * R(12)).F;
        R(25) = std::max(R(25), 0.0);
        R(26) = onElastic(xr, Fr, R(25));
        if (I(16) == 11) I(18) = R(25) == 0.0 ? -11 : -1;
        else if (I(16) == 21) I(18) = R(25) == 0.0 ? -21 : -2;
      }
    }
    if (!slipEnded) {
      detail::SetLine(s, xr, Fr, k0);
      R(24) = xr;
      R(23) = Fr;
      I(16) = 0;
      I(17) = LP;
    }
    R(27) = std::max(R(27), Fr);
    R(28) = std::max(R(28), xr);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  const auto entry = [&](std::int16_t code, double F) {
    level = static_cast<std::int16_t>(level + 1);
    const double xe = detail::EntryDeformation(s, level, F);
    I(16) = code;
    R(101) = xe;
    R(102) = F;
    return xe;
  };
  const auto finish = [&](double k, int side) {
    R(21) = k;
    R(22) = Div(k, k0, 0.0);
    R(45) = R(102) + k * (x1 - R(101));
    if (side > 0) peaks.Positive(s);
    else peaks.Negative(s);
  };

  if (I(16) == 0 && (I(17) == 11 || I(17) == 21) && R(45) > R(23)) {
    const std::int16_t code = I(17);
    const double F = R(23);
    const double xe = entry(code, F);
    const Point P = positivePeak();
    Point end{};
    if (code == 11) {
      end = Intersect(xe, F, k0 * R(11), P.x, P.F, k0);
    } else {
      end = Intersect(xe, F, k0 * R(12), P.x, P.F, k0);
      if (end.x > P.x) {
        end = Intersect(xe, F, k0 * R(12), R(19), R(17), k0 * R(11));
        I(17) = 1;
      } else {
        I(17) = 0;
      }
    }
    R(23) = end.F;
    R(24) = xe + Div(end.F - F, k0 * R(12), 0.0);
    finish(code == 11 ? k0 * R(11) : k0 * R(12), 1);
  }
  if ((I(16) == 11 || (I(16) == 21 && I(17) == 0)) && R(45) > R(23)) {
    const std::int16_t left = I(16);
    const double F = R(23);
    const double xe = entry(0, F);
    const Point P = positivePeak();
    I(18) = static_cast<std::int16_t>(-left);
    I(17) = (tri && R(28) > R(19)) ? 2 : 1;
    R(24) = P.x;
    R(23) = P.F;
    R(25) = 0.0;
    R(26) = onElastic(xe, F, 0.0);
    finish(k0, 1);
  }
  if ((I(16) == 0 || I(16) == 21) && I(17) == 1 && R(45) > R(23)) {
    entry(1, R(23));
    R(24) = R(19);
    R(23) = R(17);
    finish(k0 * R(11), 1);
  }
  if (((tri && I(16) == 1) || (I(16) == 0 && I(17) == 2)) && R(45) > R(23)) {
    entry(2, R(23));
    finish(k0 * R(12), 1);
  }

  if (I(16) == 0 && (I(18) == -11 || I(18) == -21) && R(45) < R(25)) {
    const std::int16_t code = I(18);
    const double F = R(25);
    const double xe = entry(code, F);
    const Point P = negativePeak();
    Point end{};
    if (code == -11) {
      end = Intersect(xe, F, k0 * R(11), P.x, P.F, k0);
    } else {
      end = Intersect(xe, F, k0 * R(12), P.x, P.F, k0);
      if (end.x < P.x) {
        end = Intersect(xe, F, k0 * R(12), -R(19), -R(17), k0 * R(11));
        I(18) = -1;
      } else {
        I(18) = 0;
      }
    }
    R(25) = end.F;
    R(26) = xe + Div(end.F - F, k0 * R(12), 0.0);
    finish(code == -11 ? k0 * R(11) : k0 * R(12), -1);
  }
  if ((I(16) == -11 || (I(16) == -21 && I(18) == 0)) && R(45) < R(25)) {
    const std::int16_t left = I(16);
    const double F = R(25);
    const double xe = entry(0, F);
    const Point P = negativePeak();
    I(17) = static_cast<std::int16_t>(-left);
    I(18) = (tri && R(30) < -R(19)) ? -2 : -1;
    R(26) = P.x;
    R(25) = P.F;
    R(23) = 0.0;
    R(24) = onElastic(xe, F, 0.0);
    finish(k0, -1);
  }
  if ((I(16) == 0 || I(16) == -21) && I(18) == -1 && R(45) < R(25)) {
    entry(-1, R(25));
    R(26) = -R(19);
    R(25) = -R(17);
    finish(k0 * R(11), -1);
  }
  if (((tri && I(16) == -1) || (I(16) == 0 && I(18) == -2)) && R(45) < R(25)) {
    entry(-2, R(25));
    finish(k0 * R(12), -1);
  }
  peaks.Store(s);
}

}  // namespace hyst
