// Rule 12, a self-centring loop whose return path regains the elastic line at R(13) times the
// first break point, and rule 13, elastic unloading to zero force with a zero-force slip and a
// third branch that may soften down to zero force.
#include "FrameRuleCommon.h"
#include "hysteresis/FrameHysteresis.h"

namespace hyst {

using detail::Div;

void FrameRule12(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s) {
  if (skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54), r13 = R(13);
  const double ex = (1.0 - r13) * R(18), eF = (1.0 - r13) * R(16);  // elastic unloading range

  const std::int16_t g = I(16);
  if (dir == 1 && (g == -1 || g == -2 || g == -11 || g == -21)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    // Walk from the start of the step along the lines the element passed down to xr.
    double xs = x0, Fs = F0, tx = R(26), tF = R(25);
    std::int16_t c = g;
    for (;;) {
      if (c == -21) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = -11;
          xs = tx;
          Fs = tF;
          tx = r13 * R(18);
          tF = r13 * R(16);
          continue;
        }
        Fr = Fs + k0 * R(12) * (xr - xs);
      } else if (c == -11) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = 0;
          xs = tx;
          Fs = tF;
          tx = -R(18);
          tF = -R(16);
          continue;
        }
        Fr = Fs + k0 * R(11) * (xr - xs);
      } else if (c == 0) {
        if (xr < tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = -1;
          xs = tx;
          Fs = tF;
          if (tri) {
            tx = -R(19);
            tF = -R(17);
          }
          continue;
        }
        Fr = Fs + k0 * (xr - xs);
      } else if (c == -1) {
        if (!tri || xr >= tx) {
          Fr = Fs + k0 * R(11) * (xr - xs);
        } else {
          level = static_cast<std::int16_t>(level + 1);
          c = -2;
          xs = tx;
          Fs = tF;
          continue;
        }
      } else {
        Fr = Fs + k0 * R(12) * (xr - xs);
      }
      break;
    }
    switch (c) {
      case -21: I(17) = 2; I(18) = -21; I(16) = 20; break;
      case -2: I(17) = 21; I(18) = -2; I(16) = 20; break;
      case -11: I(17) = 1; I(18) = -11; I(16) = 10; break;
      case -1: I(17) = 11; I(18) = -1; I(16) = 10; break;
      default: I(17) = 1; I(18) = -1; I(16) = 0; break;
    }
    detail::SetLine(s, xr, Fr, k0);
    if (I(16) == 0) {
      R(24) = R(18);
      R(23) = R(16);
      R(26) = -R(18);
      R(25) = -R(16);
    } else {
      R(24) = xr + ex;
      R(23) = Fr + eF;
      R(26) = xr;
      R(25) = Fr;
    }
    R(30) = std::min(R(30), xr);
    R(29) = std::min(R(29), Fr);
  }

  if (dir == -1 && (g == 1 || g == 2 || g == 11 || g == 21)) {
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    double xs = x0, Fs = F0, tx = R(24), tF = R(23);
    std::int16_t c = g;
    for (;;) {
      if (c == 21) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = 11;
          xs = tx;
          Fs = tF;
          tx = -r13 * R(18);
          tF = -r13 * R(16);
          continue;
        }
        Fr = Fs + k0 * R(12) * (xr - xs);
      } else if (c == 11) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = 0;
          xs = tx;
          Fs = tF;
          tx = R(18);
          tF = R(16);
          continue;
        }
        Fr = Fs + k0 * R(11) * (xr - xs);
      } else if (c == 0) {
        if (xr > tx) {
          level = static_cast<std::int16_t>(level + 1);
          c = 1;
          xs = tx;
          Fs = tF;
          if (tri) {
            tx = R(19);
            tF = R(17);
          }
          continue;
        }
        Fr = Fs + k0 * (xr - xs);
      } else if (c == 1) {
        if (!tri || xr <= tx) {
          Fr = Fs + k0 * R(11) * (xr - xs);
        } else {
          level = static_cast<std::int16_t>(level + 1);
          c = 2;
          xs = tx;
          Fs = tF;
          continue;
        }
      } else {
        Fr = Fs + k0 * R(12) * (xr - xs);
      }
      break;
    }
    switch (c) {
      case 21: I(17) = 21; I(18) = -2; I(16) = 20; break;
      case 2: I(17) = 2; I(18) = -21; I(16) = 20; break;
      case 11: I(17) = 11; I(18) = -1; I(16) = 10; break;
      case 1: I(17) = 1; I(18) = -11; I(16) = 10; break;
      default: I(17) = 1; I(18) = -1; I(16) = 0; break;
    }
    detail::SetLine(s, xr, Fr, k0);
    if (I(16) == 0) {
      R(24) = R(18);
      R(23) = R(16);
      R(26) = -R(18);
      R(25) = -R(16);
    } else {
      R(24) = xr;
      R(23) = Fr;
      R(26) = xr - ex;
      R(25) = Fr - eF;
    }
    R(28) = std::max(R(28), xr);
    R(27) = std::max(R(27), Fr);
  }

  detail::Peaks peaks = detail::Peaks::From(s);
  const auto enterPositive = [&](std::int16_t code, double ratio) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = code;
    detail::SetBranch(s, R(24), R(23), ratio);
    peaks.Positive(s);
  };
  const auto enterNegative = [&](std::int16_t code, double ratio) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = code;
    detail::SetBranch(s, R(26), R(25), ratio);
    peaks.Negative(s);
  };
  const auto elasticTargets = [&] {
    R(24) = R(18);
    R(23) = R(16);
    R(26) = -R(18);
    R(25) = -R(16);
  };

  if (I(16) == 20 && x1 > R(24)) {
    enterPositive(I(17), R(12));
    if (I(16) == 21) {
      R(24) = ex - R(19);
      R(23) = eF - R(17);
    }
  }
  if (I(16) == 21 && x1 > R(24)) {
    enterPositive(11, R(11));
    R(24) = -r13 * R(18);
    R(23) = -r13 * R(16);
  }
  if (I(16) == 10 && x1 > R(24)) {
    enterPositive(I(17), R(11));
    if (I(16) == 11) {
      R(24) = -r13 * R(18);
      R(23) = -r13 * R(16);
    } else if (I(16) == 1 && tri) {
      R(24) = R(19);
      R(23) = R(17);
    }
  }
  if (I(16) == 11 && x1 > R(24)) {
    enterPositive(0, 1.0);
    elasticTargets();
  }
  if (I(16) == 0 && x1 > R(24)) {
    enterPositive(1, R(11));
    if (tri) {
      R(24) = R(19);
      R(23) = R(17);
    }
  }
  if (tri && I(16) == 1 && x1 > R(24)) enterPositive(2, R(12));

  if (I(16) == 20 && x1 < R(26)) {
    enterNegative(I(18), R(12));
    if (I(16) == -21) {
      R(26) = R(19) - ex;
      R(25) = R(17) - eF;
    }
  }
  if (I(16) == -21 && x1 < R(26)) {
    enterNegative(-11, R(11));
    R(26) = r13 * R(18);
    R(25) = r13 * R(16);
  }
  if (I(16) == 10 && x1 < R(26)) {
    enterNegative(I(18), R(11));
    if (I(16) == -11) {
      R(26) = r13 * R(18);
      R(25) = r13 * R(16);
    } else if (I(16) == -1 && tri) {
      R(26) = -R(19);
      R(25) = -R(17);
    }
  }
  if (I(16) == -11 && x1 < R(26)) {
    enterNegative(0, 1.0);
    elasticTargets();
  }
  if (I(16) == 0 && x1 < R(26)) {
    enterNegative(-1, R(11));
    if (tri) {
      R(26) = -R(19);
      R(25) = -R(17);
    }
  }
  if (tri && I(16) == -1 && x1 < R(26)) enterNegative(-2, R(12));
  peaks.Store(s);
}

void FrameRule13(std::int16_t skeleton, std::int16_t dir, std::int16_t& level, double dt,
                 HysteresisState& s) {
  if (skeleton != 0 && skeleton != 1 && skeleton != 2) return;
  const bool tri = skeleton == 2;
  auto I = [&](int n) -> std::int16_t& { return s.I(n); };
  auto R = [&](int n) -> double& { return s.R(n); };
  const double k0 = R(1), x0 = R(74), F0 = R(65), x1 = R(54);
  const auto zeroForceX = [&](double x, double F) { return x - Div(F, k0, 0.0); };

  if (dir == 1 && (I(16) == -1 || I(16) == -2)) {
    level = 1;
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Min3(xr, x1, x0);
    if (I(16) == -1) {
      if (!tri || xr >= R(26)) {
        Fr = F0 + k0 * R(11) * (xr - x0);
      } else {
        level = 2;
        I(16) = -2;
        Fr = R(25) + k0 * R(12) * (xr - R(26));
      }
    } else {
      // On the third branch the element may already stand at zero force (flat line).
      Fr = F0 + R(21) * (xr - x0);
    }
    I(17) = 11;
    I(18) = I(16);
    I(16) = 0;
    R(24) = zeroForceX(xr, Fr);
    R(23) = 0.0;
    R(26) = xr;
    R(25) = Fr;
    detail::SetLine(s, xr, Fr, k0);
    // The end of the step becomes a point only after the step's own events (step's end below):
    // its force on the new line may still lie beyond the skeleton.
    if (xr < R(30)) {
      R(30) = xr;
      R(29) = Fr;
    }
  }
  if (dir == -1 && (I(16) == 1 || I(16) == 2)) {
    const std::int16_t before = level;
    level = static_cast<std::int16_t>(level + 1);
    double xr, Fr;
    detail::ReversalPoint(s, dt, xr, Fr);
    xr = detail::Max3(xr, x1, x0);
    if (I(16) == 1) {
      if (!tri || xr <= R(24)) {
        Fr = F0 + k0 * R(11) * (xr - x0);
      } else {
        level = static_cast<std::int16_t>(before + 2);
        I(16) = 2;
        Fr = R(23) + k0 * R(12) * (xr - R(24));
      }
    } else {
      Fr = F0 + R(21) * (xr - x0);
    }
    I(17) = I(16);
    I(18) = 11;
    I(16) = 0;
    R(24) = xr;
    R(23) = Fr;
    R(26) = zeroForceX(xr, Fr);
    R(25) = 0.0;
    detail::SetLine(s, xr, Fr, k0);
    if (xr > R(28)) {
      R(28) = xr;
      R(27) = Fr;
    }
  }

  // Running points of largest and smallest deformation within the step. A point on the slip
  // line is no excursion: the slip runs at zero force between the elastic lines of the peaks.
  double Xx = R(28), XF = R(27), xx = R(30), xF = R(29);
  const double storedX = R(28);
  const auto track = [&] {
    if (I(16) == 11) return;
    if (x1 > Xx) {
      Xx = x1;
      XF = R(45);
    }
    if (x1 < xx) {
      xx = x1;
      xF = R(45);
    }
  };
  const auto slipTargets = [&] {
    R(24) = std::max(zeroForceX(Xx, XF), R(18) - Div(R(16), k0, 0.0));
    R(23) = 0.0;
    R(26) = std::min(zeroForceX(xx, xF), Div(R(16), k0, 0.0) - R(18));
    R(25) = 0.0;
  };
  const auto enter = [&](std::int16_t code, double x, double F) {
    level = static_cast<std::int16_t>(level + 1);
    I(16) = code;
    double ratio = R(11);
    if (code == 11) {
      ratio = 0.0;
      slipTargets();
    } else if (code == 2 || code == -2) {
      ratio = R(12);
    } else if (code == 1) {
      R(24) = R(19);
      R(23) = R(17);
    } else if (code == -1) {
      R(26) = -R(19);
      R(25) = -R(17);
    }
    detail::SetBranch(s, x, F, ratio);
    track();
  };
  const auto toZeroForce = [&](double x) {
    level = static_cast<std::int16_t>(level + 1);
    R(101) = x;
    R(102) = 0.0;
    R(22) = 0.0;
    R(21) = 0.0;
    R(45) = 0.0;
    track();
  };

  for (int pass = 0; pass < 16; ++pass) {
    const std::int16_t levelBefore = level;
    if (I(16) == 0 && x1 > R(24) && (skeleton != 0 || I(17) == 11)) enter(I(17), R(24), R(23));
    if (tri && I(16) == 1 && x1 > R(24)) enter(2, R(24), R(23));
    if (tri && I(16) == 2 && R(45) < 0.0) toZeroForce(R(19) - Div(R(17), k0 * R(12), 0.0));
    if (I(16) == 0 && x1 < R(26) && (skeleton != 0 || I(18) == 11)) enter(I(18), R(26), R(25));
    if (tri && I(16) == -1 && x1 < R(26)) enter(-2, R(26), R(25));
    if (tri && I(16) == -2 && R(45) > 0.0) toZeroForce(Div(R(17), k0 * R(12), 0.0) - R(19));
    if (I(16) == 11 && x1 > R(24)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(24);
      I(16) = 0;
      I(17) = (!tri || Xx <= R(19)) ? 1 : 2;
      I(18) = 11;
      if (Xx > R(18)) {
        R(24) = Xx;
        R(23) = XF;
      } else {
        R(24) = R(18);
        R(23) = R(16);
      }
      R(26) = xs;
      R(25) = 0.0;
      detail::SetLine(s, xs, 0.0, k0);
      track();
    }
    if (I(16) == 11 && x1 < R(26)) {
      level = static_cast<std::int16_t>(level + 1);
      const double xs = R(26);
      I(16) = 0;
      I(17) = 11;
      I(18) = (!tri || xx >= -R(19)) ? -1 : -2;
      if (xx < -R(18)) {
        R(26) = xx;
        R(25) = xF;
      } else {
        R(26) = -R(18);
        R(25) = -R(16);
      }
      R(24) = xs;
      R(23) = 0.0;
      detail::SetLine(s, xs, 0.0, k0);
      track();
    }
    if (level == levelBefore) break;
  }

  if (x1 > storedX) {
    R(28) = x1;
    R(27) = R(45);
  }
  if (x1 < R(30)) {
    R(30) = x1;
    R(29) = R(45);
  }
}

}  // namespace hyst
