// Restoring-force codes 80 and 81: a degrading multi-linear spring with up to three skeleton
// segments, peak-oriented reloading, an unloading stiffness that degrades with the peak, an
// optional pinched reloading branch and a residual force after a softening last segment.
// The codes differ only in the fields of the stiffness ratios of segments 2 and 3.
#pragma once

#include <cstdint>

#include "hysteresis/HysteresisState.h"
#include "hysteresis/SpringModelContext.h"

namespace hyst {

struct Model80Parameters {
  std::int16_t n = 0;           // skeleton segments, 1 to 3
  std::int16_t reloadMode = 0;  // 0 direct, 1 or 2 pinched reloading
  std::int16_t peakMode = 0;    // 0 own-side peak, 1 the larger of both peaks
  double k0 = 0.0;
  double a1 = 0.0, a2 = 0.0, a3 = 0.0;
  double x1 = 0.0, F1 = 0.0, x2 = 0.0, F2 = 0.0, x3 = 0.0, F3 = 0.0;
  double Fres = 0.0;
  double alpha = 0.0, gamma = 0.0, beta = 0.0, mu = 0.0;
};

// (xp, Fp) when xp >= -xn, else the mirrored negative peak (-xn, -Fn).
void MirrorPeak(double xp, double Fp, double xn, double Fn, double& mx, double& mF);

// The pinched reloading branch from (xo, Fo) towards the aim point (xw, Fw): flag 1 when there
// is no pinch (Kr = Ks = the direct slope, target the aim point), else flag 0 with the slope Kr
// and the target (xt, Ft) where it meets the line of slope Ks towards the aim point.
void Unload2(double xo, double Fo, double xw, double Fw, double x2, double gamma, double beta, std::int16_t& flag,
             double& Kr, double& Ks, double& xt, double& Ft);
void Unload3(double xa, double Fa, double Ka, double xo, double Fo, double xw, double Fw, double gamma, double beta,
             std::int16_t& flag, double& Kr, double& Ks, double& xt, double& Ft);

// One step on the state slots; returns at once unless n is 1, 2 or 3.
void UpdateModel80Core(const Model80Parameters& p, std::int16_t direction, std::int16_t& level, double dt,
                       HysteresisState& state);

// The driver: AnalysisKind 3, I(2) 80 or 81 and I(3) 1 to 3; parameters from the element's
// record (unit 23 fields 23, 24; unit 25 fields 13, 28, 29, 43, 45/47 or 56/57, 49 to 52).
void RunModel80(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context);

}  // namespace hyst
