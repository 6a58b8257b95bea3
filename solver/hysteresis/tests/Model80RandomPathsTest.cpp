// The degrading multi-linear spring of codes 80 and 81 (the TAKEDA model's) against the law of
// Model80Law.h, under seeded random paths and parameters, step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>

#include "FollowLaw.h"
#include "FrameRuleLaw.h"
#include "Model80Law.h"
#include "SpringTestSupport.h"
#include "hysteresis/Model80.h"

namespace {

using framelaw::Law80;
using framelaw::Spring80;

// Draws a skeleton that is continuous and softens from segment to segment: each ratio is a
// fraction of the one before, and F2 and F3 follow from the slopes instead of being drawn. For
// example, F1 = 10, a1 = 0.3 and x2 = 0.3 give x1 = 0.1 and F2 = 10 + 30 (0.2) = 16. The order of
// the draws is part of what a seed means; moving or adding one changes every later spring and
// path.
Spring80 RandomSpring(std::mt19937& g, int n, bool mirror, int reload) {
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  Spring80 p;
  p.n = n, p.mirror = mirror;
  p.k0 = 100.0;  // the elements' own stiffness in these tests
  p.a1 = u(0.1, 0.6);
  p.a2 = u(0.02, 0.8) * p.a1;
  p.a3 = u(0.05, 0.8) * p.a2;
  p.F1 = u(3.0, 60.0);
  p.x1 = p.F1 / p.k0;
  p.x2 = p.x1 * u(1.5, 4.0);
  p.F2 = p.F1 + p.a1 * p.k0 * (p.x2 - p.x1);
  p.x3 = p.x2 * u(1.3, 3.0);
  p.F3 = p.F2 + p.a2 * p.k0 * (p.x3 - p.x2);
  p.alpha = u(0.1, 0.9);
  p.mu = u(0.05, 0.6);
  if (reload != 0) {
    p.reload = reload;
    p.gamma = u(0.1, 1.5);
    p.beta = u(0.3, 2.5);
  }
  return p;
}

struct Case80 {
  int n;
  bool mirror;
  int code;
  int reload = 0;  // 1 or 2: pinched reloading
};

// Returns the number of paths on which element and law disagree. One generator serves all paths,
// so path p can be reproduced only by running the earlier ones with the same seed.
int Compare80(const Case80& c, std::uint32_t seed, int paths, bool verbose) {
  std::mt19937 g(seed);
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    const Spring80 k = RandomSpring(g, c.n, c.mirror, c.reload);
    // The last break point that a skeleton of n segments uses sets the scale of the path.
    const double reach = c.n == 1 ? k.x1 : c.n == 2 ? k.x2
                                                    : k.x3;
    const std::vector<double> path = framelaw::RandomPath(g, k.x1, reach);
    hysttest::SpringRun run;
    run.parameters.shorts[23] = static_cast<std::int16_t>(c.reload);
    run.parameters.reals[50] = k.gamma;
    run.parameters.reals[51] = k.beta;
    run.parameters.shorts[24] = c.mirror ? 1 : 0;
    run.parameters.reals[43] = k.a1;
    // The ratios of segments 2 and 3 sit in different fields for the two codes.
    run.parameters.reals[c.code == 80 ? 45 : 56] = k.a2;
    run.parameters.reals[c.code == 80 ? 47 : 57] = k.a3;
    run.parameters.reals[13] = k.x3;
    run.parameters.reals[28] = k.F3;
    // The law has no residual force, and with positive ratios no segment falls towards one.
    run.parameters.reals[29] = 0.0;
    run.parameters.reals[49] = k.alpha;
    run.parameters.reals[52] = k.mu;
    hysttest::SpringElement m(run, hyst::RunModel80, static_cast<std::int16_t>(c.code), k.k0);
    hyst::HysteresisState& s = m.Stored();
    s.I(2) = static_cast<std::int16_t>(c.code);
    s.I(3) = static_cast<std::int16_t>(c.n);
    // The element must start in the state the Law80 constructor sets up: on the elastic line,
    // aiming at the first break point on either side, with both unloading stiffnesses equal to k0.
    // Any difference here would show up as a disagreement of the rules.
    s.I(17) = 1, s.I(18) = -1;
    s.R(16) = k.F1, s.R(17) = k.F2, s.R(18) = k.x1, s.R(19) = k.x2;
    s.R(24) = k.x1, s.R(23) = k.F1, s.R(26) = -k.x1, s.R(25) = -k.F1;
    s.R(35) = s.R(36) = k.k0;
    Law80 law(k);
    std::ostringstream what;
    what.precision(12);
    what << "code " << c.code << ", " << c.n << " segments" << (c.mirror ? ", mirrored peak" : "") << ", seed " << seed
         << ", path " << p << ": a1 " << k.a1 << " a2 " << k.a2 << " a3 " << k.a3 << " x1 " << k.x1 << " x2 " << k.x2
         << " x3 " << k.x3 << " alpha " << k.alpha << " mu " << k.mu << " reload " << k.reload << " gamma " << k.gamma
         << " beta " << k.beta;
    // The force tolerance scales with F3, as strengths vary widely between springs. The verbose
    // flag is passed on only until the first path fails.
    if (!framelaw::Follow(law, m, path, p % 2 == 1, seed + static_cast<std::uint32_t>(p), 1e-8 * k.F3, what.str(),
                          verbose && bad == 0)) {
      ++bad;
    }
  }
  return bad;
}

// The choice of peak and the pinching act in the law only with two or more segments, so the
// single-segment spring appears once, without either.
const Case80 kCases80[] = {
    {1, false, 80},
    {2, false, 80},
    {3, false, 80},
    {2, true, 80},
    {3, true, 80},
    {3, false, 81},
    {2, false, 80, 1},
    {3, false, 80, 1},
    {2, false, 80, 2},
    {3, false, 80, 2},
    {2, true, 80, 1},
    {3, true, 81, 2},
};

class Model80RandomPaths : public testing::TestWithParam<Case80> {};

TEST_P(Model80RandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {7u, 4099u, 65521u}) {
    EXPECT_EQ(Compare80(GetParam(), seed, 50, true), 0) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Springs, Model80RandomPaths, testing::ValuesIn(kCases80),
                         [](const testing::TestParamInfo<Case80>& i) {
                           // Test names must be unique and free of punctuation; the last case
                           // becomes Code81Segments3MirroredPeakPinched2.
                           return "Code" + std::to_string(i.param.code) + "Segments" + std::to_string(i.param.n) +
                                  (i.param.mirror ? "MirroredPeak" : "") +
                                  (i.param.reload != 0 ? "Pinched" + std::to_string(i.param.reload) : "");
                         });

// Thousands of paths per case, for a run by hand (--gtest_also_run_disabled_tests).
TEST(Model80RandomPathsMany, DISABLED_ThousandsOfPaths) {
  for (const Case80& c : kCases80) {
    int bad = 0;
    // This makes 4000 paths per case. The factor keeps the seeds far apart, so that seed + p,
    // which Compare80 hands to Follow, does not repeat between runs.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) bad += Compare80(c, seed * 104729u, 100, bad == 0);
    EXPECT_EQ(bad, 0) << "code " << c.code << ", " << c.n << " segments";
  }
}

}  // namespace
