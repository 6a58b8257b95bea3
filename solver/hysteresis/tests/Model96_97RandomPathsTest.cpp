// The yielding springs of codes 96 and 97 against the laws of Model96_97Law.h, under seeded
// random paths and values, step by step. Code 97 takes its yield level from a dependence row and
// a catalogue entry whose velocity table the spring's motion runs through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>

#include "FollowLaw.h"
#include "FrameRuleLaw.h"
#include "Model96_97Law.h"
#include "SpringTestSupport.h"
#include "hysteresis/Model96_97.h"
#include "solvercore/factortables.h"

namespace {

using framelaw::Law96;
using framelaw::Law97;

double U(std::mt19937& g, double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); }

int Compare96(std::uint32_t seed, int paths, bool verbose) {
  std::mt19937 g(seed);
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    framelaw::Spring96 k;
    k.k0 = U(g, 40.0, 900.0);
    k.r = U(g, 0.02, 0.6);
    k.F1 = U(g, 3.0, 80.0);
    k.x1 = k.F1 / k.k0;
    // Mostly a gently falling cap, now and then a steep one.
    k.c = g() % 4 == 0 ? U(g, 0.3, 0.9) : U(g, 0.01, 0.2);
    const std::vector<double> path = framelaw::RandomPath(g, k.x1, 3.0 * k.x1);
    hysttest::SpringRun run;
    run.parameters.reals[44] = k.c;
    hysttest::SpringElement m(run, hyst::RunModel96, 96, k.k0);
    hyst::HysteresisState& s = m.Stored();
    s.R(11) = k.r;
    s.R(16) = k.F1, s.R(18) = k.x1;
    s.R(24) = s.R(32) = k.x1, s.R(23) = s.R(31) = k.F1;
    s.R(26) = s.R(34) = -k.x1, s.R(25) = s.R(33) = -k.F1;
    Law96 law(k);
    std::ostringstream what;
    what.precision(12);
    what << "code 96, seed " << seed << ", path " << p << ": k0 " << k.k0 << " r " << k.r << " F1 " << k.F1 << " c "
         << k.c;
    if (!framelaw::Follow(law, m, path, p % 2 == 1, seed + static_cast<std::uint32_t>(p), 1e-8 * k.F1, what.str(),
                          verbose && bad == 0)) {
      ++bad;
    }
  }
  return bad;
}

int Compare97(std::uint32_t seed, int paths, bool verbose) {
  std::mt19937 g(seed);
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    const double k0 = U(g, 40.0, 900.0), r = U(g, 0.02, 0.6);
    // The state value t = base + the row's value; the strength factor read at |t| / scale x 10.
    const double base = U(g, 0.5, 3.0), row = U(g, -0.4, 2.0), scale = U(g, 2.0, 9.0), strength = U(g, 2.0, 30.0);
    framelaw::PointTable t1{{0.0, U(g, 2.0, 8.0), U(g, 9.0, 20.0)}, {U(g, 0.5, 0.9), U(g, 0.9, 1.4), U(g, 1.4, 2.0)}};
    // The velocity factor over the velocities the paths reach (a step is mostly a few tenths of
    // the yield deformation, over 0.01 s).
    const double vy = strength * (base + row) / k0 / 0.01;
    framelaw::PointTable t2{{0.0, U(g, 0.05, 0.5) * vy, U(g, 0.6, 2.0) * vy, U(g, 2.5, 8.0) * vy},
                            {U(g, 0.8, 0.95), U(g, 0.95, 1.2), U(g, 1.2, 1.5), U(g, 1.5, 1.8)}};
    if (g() % 3 == 0) t2.x[2] = t2.x[1];  // a step in the table: flat between equal abscissae
    framelaw::Spring97 k;
    k.k0 = k0, k.r = r, k.strength = strength, k.t = base + row;
    k.f1 = t1.At(std::fabs((base + row) / scale * 10.0));
    k.velocity = t2;
    const double Fy = strength * k.t * k.f1;
    const std::vector<double> path = framelaw::RandomPath(g, Fy / k0, 3.0 * Fy / k0);

    core::FactorTable dependence;
    core::DependenceTable catalogue;
    dependence.F(3, 8) = row;
    catalogue.Header(2, 1) = 97;
    catalogue.Header(2, 2) = static_cast<std::int16_t>(t1.x.size());
    catalogue.Header(2, 3) = static_cast<std::int16_t>(t2.x.size());
    for (std::size_t i = 0; i < t1.x.size(); ++i) {
      catalogue.Value(2, static_cast<int>(2 * i + 1)) = t1.x[i];
      catalogue.Value(2, static_cast<int>(2 * i + 2)) = t1.y[i];
    }
    for (std::size_t i = 0; i < t2.x.size(); ++i) {
      catalogue.Value(2, static_cast<int>(20 + 2 * i + 1)) = t2.x[i];
      catalogue.Value(2, static_cast<int>(20 + 2 * i + 2)) = t2.y[i];
    }
    hysttest::SpringRun run;
    run.parameters.reals[42] = base;
    run.parameters.reals[43] = strength;
    run.parameters.reals[44] = scale;
    run.parameters.shorts[22] = 2;
    run.parameters.shorts[6] = 3;
    std::int16_t springs = 0;
    hysttest::SpringElement m(
        run,
        [&](const hyst::ElementKey& key, std::int32_t step, hyst::HysteresisState& s,
            hyst::SpringModelContext& context) {
          hyst::RunModel97(key, step, s, context, 5, dependence, catalogue, springs);
        },
        97, k0);
    m.Stored().R(11) = r;
    Law97 law(k);
    std::ostringstream what;
    what.precision(12);
    what << "code 97, seed " << seed << ", path " << p << ": k0 " << k0 << " r " << r << " Fy at rest "
         << Fy * t2.y[0];
    if (!framelaw::Follow(law, m, path, p % 2 == 1, seed + static_cast<std::uint32_t>(p), 1e-8 * Fy, what.str(),
                          verbose && bad == 0)) {
      ++bad;
    }
  }
  return bad;
}

TEST(Model96RandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {5u, 3001u, 77777u}) {
    EXPECT_EQ(Compare96(seed, 60, true), 0) << "seed " << seed;
  }
}

TEST(Model97RandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {5u, 3001u, 77777u}) {
    EXPECT_EQ(Compare97(seed, 60, true), 0) << "seed " << seed;
  }
}

// Thousands of paths, for a run by hand (--gtest_also_run_disabled_tests).
TEST(Model96_97RandomPathsMany, DISABLED_ThousandsOfPaths) {
  int bad96 = 0, bad97 = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    bad96 += Compare96(seed * 6151u, 100, bad96 == 0);
    bad97 += Compare97(seed * 6151u, 100, bad97 == 0);
  }
  EXPECT_EQ(bad96, 0);
  EXPECT_EQ(bad97, 0);
}

}  // namespace
