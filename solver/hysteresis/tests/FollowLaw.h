// A spring element and its law run side by side along one deformation path, step by step: the
// random-path tests of the spring codes share this loop, its stop where the law says nothing more
// and its trace.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FrameRuleLaw.h"
#include "Model80Law.h"
#include "Model95Law.h"

namespace framelaw {

// Where a law says nothing more about a path from the step that gave `want` on: code 95 where
// its bound and elastic line do not meet (a value that is not finite), code 80 there and beyond
// a falling line or a tie of its pinched slopes; the others never.
inline bool Silent(const Law80& law, double want) { return !std::isfinite(want) || law.falling() || law.tie(); }
inline bool Silent(const Law95&, double want) { return !std::isfinite(want); }
template <class Law>
bool Silent(const Law&, double) {
  return false;
}

// Runs the spring element `m` and the law along `path`, the motion at each step's end drawn by
// StepMotion (`moving`, `seed`); the law takes the last step's motion, and a law that takes the
// velocity at the step's end as well (code 97) gets it. Returns false at the first step whose
// forces differ by more than `tol`, describing it after `what` when `verbose` (with the whole
// trace of the path when FRAME_RULE_TRACE is set); true when the path ends or the law falls
// silent first.
template <class Law, class Element>
bool Follow(Law& law, Element& m, const std::vector<double>& path, bool moving, std::uint32_t seed, double tol,
            const std::string& what, bool verbose) {
  const double dt = m.step_ * 1e-6;
  StepMotion motion(moving, seed, dt);
  double v = 0.0, a = 0.0;
  std::ostringstream trace;
  trace.precision(10);
  for (std::size_t i = 0; i < path.size(); ++i) {
    double v1, a1;
    motion.At(path, i, v1, a1);
    double want;
    if constexpr (requires { law.Step(path[i], v, a, dt, v1); }) {
      want = law.Step(path[i], v, a, dt, v1);
    } else {
      want = law.Step(path[i], v, a, dt);
    }
    m.Step(path[i], v1, a1);
    v = v1, a = a1;
    if (Silent(law, want)) return true;
    const double got = m.Force();
    trace << "\n    " << i << ": x " << path[i] << " v " << v1 << " model " << got << " [" << m.last.I(16) << " "
          << m.last.I(22) << "] law " << want << " [" << law.code() << "]";
    if (!(std::fabs(got - want) <= tol)) {
      if (verbose) {
        std::ostringstream o;
        o.precision(12);
        o << what << "\n  step " << i << " x " << path[i] << ": model " << got << ", law " << want << "\n  path:";
        for (std::size_t k = 0; k <= i; ++k) o << " " << path[k];
        ADD_FAILURE() << o.str() << (std::getenv("FRAME_RULE_TRACE") ? trace.str() : std::string());
      }
      return false;
    }
  }
  return true;
}

}  // namespace framelaw
