// The spring of code 95 against the law of Model95Law.h, under seeded random paths and values,
// step by step: inner loops kept and dropped, older branches rejoined, turns within steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>

#include "FollowLaw.h"
#include "FrameRuleLaw.h"
#include "Model95Law.h"
#include "SpringTestSupport.h"
#include "hysteresis/Model95.h"

namespace {

// A path that goes well past yield on one side and back past it on the other, back to the
// middle, and then winds through small loops there, each reaching short of or just past the turn
// before the last (an overrun that a branch makes before it meets the older one), so that loops
// are kept inside loops and then overrun; now and then it goes out past the loops and back, along
// the older branches the stack keeps.
std::vector<double> OverrunPath(std::mt19937& g, double yield) {
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  const double side = g() % 2 ? 1.0 : -1.0;
  std::vector<double> turns = {side * u(1.5, 3.0) * yield, -side * u(1.0, 2.5) * yield, side * u(-0.5, 0.5) * yield};
  double x = turns.back(), last = u(0.1, 0.4) * yield, dir = -side;
  const int n = 6 + g() % 20;
  for (int k = 0; k < n; ++k) {
    last *= g() % 2 ? u(0.5, 0.95) : 1.0 + u(0.0005, 0.03);
    x += dir * last;
    dir = -dir;
    turns.push_back(x);
    if (g() % 4 == 0) {
      turns.push_back(x + dir * u(0.5, 2.0) * yield);
      turns.push_back(x);
    }
  }
  std::vector<double> path;
  x = 0.0;
  for (double t : turns) {
    while (std::fabs(t - x) > 1e-12) {
      const double h = u(0.02, 0.2) * yield;
      x = std::fabs(t - x) <= h ? t : x + (t > x ? h : -h);
      path.push_back(x);
    }
  }
  return path;
}

// The paths of `paths` springs drawn from `seed` held against the law; counts the paths that
// part from it, and adds to dropped[0] and dropped[1] the overrun loops the law dropped on the
// way at turns up and at turns down.
int Compare95(std::uint32_t seed, int paths, bool verbose, bool overrun = false, int* dropped = nullptr) {
  std::mt19937 g(seed);
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    framelaw::Spring95 k;
    k.E0 = 100.0;  // the elements' own stiffness in these tests
    k.b = u(0.005, 0.1);
    k.q0 = u(5.0, 40.0);
    k.q1 = u(0.2, 10.0);
    k.q2 = g() % 3 == 0 ? 0.0 : u(0.1, 20.0);
    k.R0 = u(8.0, 25.0);
    k.A1 = u(0.3, 0.9) * k.R0;
    k.A2 = u(0.05, 1.0) * k.q0 / k.E0;
    k.rho = u(0.4, 0.98);
    const double yield = k.q0 / k.E0;
    const std::vector<double> path =
        overrun ? OverrunPath(g, yield) : framelaw::RandomPath(g, yield, 3.0 * yield);
    hysttest::SpringRun run;
    const double values[] = {k.b, k.q0, k.q1, k.q2, k.R0, k.A1, k.A2, k.rho};
    for (int i = 0; i < 8; ++i) run.parameters.reals[42 + i] = values[i];
    hysttest::SpringElement m(run, hyst::RunModel95, 95, k.E0);
    framelaw::Law95 law(k);
    std::ostringstream what;
    what.precision(12);
    what << "code 95, seed " << seed << ", path " << p << ": b " << k.b << " q " << k.q0 << " " << k.q1 << " " << k.q2
         << " R0 " << k.R0 << " A1 " << k.A1 << " A2 " << k.A2 << " rho " << k.rho;
    if (!framelaw::Follow(law, m, path, p % 2 == 1, seed + static_cast<std::uint32_t>(p), 1e-8 * k.q0, what.str(),
                          verbose && bad == 0)) {
      ++bad;
    }
    if (dropped) {
      dropped[0] += law.dropped(1);
      dropped[1] += law.dropped(-1);
    }
  }
  return bad;
}

TEST(Model95RandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {3u, 2029u, 50021u}) {
    EXPECT_EQ(Compare95(seed, 60, true), 0) << "seed " << seed;
  }
}

// Loops inside loops, overrun: the spring drops them from its stack as the law does.
TEST(Model95RandomPaths, OverrunInnerLoopsAreDroppedAsTheLawDropsThem) {
  for (std::uint32_t seed : {11u, 4057u, 70001u}) {
    int dropped[2] = {0, 0};
    EXPECT_EQ(Compare95(seed, 60, true, true, dropped), 0) << "seed " << seed;
    EXPECT_GT(dropped[0], 0) << "seed " << seed << ": no loop overrun at a turn up";
    EXPECT_GT(dropped[1], 0) << "seed " << seed << ": no loop overrun at a turn down";
  }
}

// Thousands of paths, for a run by hand (--gtest_also_run_disabled_tests).
TEST(Model95RandomPathsMany, DISABLED_ThousandsOfPaths) {
  int bad = 0;
  int dropped[2][2] = {{0, 0}, {0, 0}};
  for (std::uint32_t seed = 1; seed <= 40; ++seed)
    for (bool overrun : {false, true}) bad += Compare95(seed * 7877u, 100, bad == 0, overrun, dropped[overrun]);
  EXPECT_EQ(bad, 0);
  std::printf("overrun loops dropped at turns up and down: %d, %d on the random paths, %d, %d on the winding ones\n",
              dropped[0][0], dropped[0][1], dropped[1][0], dropped[1][1]);
}

}  // namespace
