// The numbered view of a restoring-force definition that the converters work on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "precheck/definitionconverters.h"

namespace precheck::convert {

inline constexpr double kPiValue = 3.141592653589793;

inline double Radians(double degrees) { return degrees * kPiValue / 180.0; }

// R(n) and I(n) numbered from 1 as the definitions number them.
struct Rec {
  RestoringForceRecord& r;
  double& R(int n) { return r.reals.at(static_cast<size_t>(n - 1)); }
  int16_t& I(int n) { return r.integers.at(static_cast<size_t>(n - 1)); }
  void Clear() {
    r.integers.fill(0);
    r.reals.fill(0.0);
  }
};

}  // namespace precheck::convert
