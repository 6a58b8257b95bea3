// The frame-member rules against the laws of FrameRuleLaw.h and ModifiedPsLaw.h. Seeded random deformation paths
// (cyclic, with growing, shrinking and uneven amplitudes, small reversals inside loops, zero
// crossings, every break point passed) and random member values drive both, step by step; every
// step's force must agree. Every other path hands the rule the motion at each step's end, so that
// turns also fall within steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <random>
#include <sstream>
#include <type_traits>
#include <vector>

#include "FrameRuleLaw.h"
#include "FrameTestSupport.h"
#include "ModifiedPsLaw.h"

using namespace hysttest;
using framelaw::Law;
using framelaw::Member;
using framelaw::Sign;

namespace {

Member RandomMember(std::mt19937& g, bool tri, bool softening) {
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  Member m;
  m.k0 = u(40.0, 900.0);
  m.a2 = u(0.08, 0.7);
  m.a3 = softening ? -u(0.2, 0.7) * m.a2 : u(0.01, 0.3) * m.a2;
  m.r = u(0.15, 0.9);
  m.F1 = u(3.0, 80.0);
  m.F2 = m.F1 * u(1.15, 2.5);
  m.D1 = m.F1 / m.k0;
  m.D2 = m.D1 + (m.F2 - m.F1) / (m.k0 * m.a2);
  m.tri = tri;
  return m;
}

template <class L>
L MakeLaw(int rule, const Member& m) {
  if constexpr (std::is_same_v<L, Law>) {
    return L(rule, m);
  } else {
    return L(m);
  }
}

struct RuleCase {
  int rule;
  bool tri;
  bool softening = false;  // a third branch that falls
};

// Drives the rule and the law over `paths` random paths from `seed`; returns the number of
// mismatching paths, describing the first.
template <class L>
int CompareWith(const RuleCase& c, std::uint32_t seed, int paths, bool verbose) {
  std::mt19937 g(seed);
  int bad = 0;
  for (int p = 0; p < paths; ++p) {
    const Member m = RandomMember(g, c.tri, c.softening);
    const std::vector<double> path = framelaw::RandomPath(g, m.D1, m.tri ? m.D2 : m.D1);
    Skeleton sk;
    sk.k0 = m.k0, sk.r11 = m.a2, sk.r12 = m.a3, sk.r13 = m.r;
    sk.F1 = m.F1, sk.F2 = m.F2, sk.d1 = m.D1, sk.d2 = m.D2;
    FrameMember member(static_cast<std::int16_t>(c.rule), c.tri ? 2 : 1, sk);
    member.options.silentMode = 1;
    L law = MakeLaw<L>(c.rule, m);
    // Every other path hands the rule the motion at each step's end, which puts a turn within
    // the step where that motion stops (at most a step's length on).
    const double dt = member.step_ * 1e-6;
    framelaw::StepMotion motion(p % 2 == 1, seed + static_cast<std::uint32_t>(p), dt);
    double v = 0.0, a = 0.0;
    std::ostringstream trace;
    trace.precision(10);
    for (std::size_t n = 0; n < path.size(); ++n) {
      double v1, a1;
      motion.At(path, n, v1, a1);
      const double want = law.Step(path[n], v, a, dt);
      const StepResult got = member.Step(path[n], v1, a1);
      v = v1, a = a1;
      // A zero divisor in the law (a reloading line aimed at its own start): the rule is free there.
      if (!std::isfinite(want) || law.falling()) break;
      trace << "\n    " << n << ": x " << path[n] << " rule " << got.force << " [" << got.branch << "] law " << want
            << " [" << law.code() << "]";
      if (std::fabs(got.force - want) > 1e-8 * m.F2) {
        if (bad == 0 && verbose) {
          std::ostringstream o;
          o.precision(12);
          o << "rule " << c.rule << (c.tri ? " trilinear" : " bilinear") << ", seed " << seed << ", path " << p
            << ": k0 " << m.k0 << " a2 " << m.a2 << " a3 " << m.a3 << " r " << m.r << " F1 " << m.F1 << " F2 " << m.F2
            << "\n  step " << n << " x " << path[n] << ": rule " << got.force << " (branch " << got.branch
            << "), law " << want << " (code " << law.code() << ")\n  path:";
          for (std::size_t k = 0; k <= n; ++k) o << " " << path[k];
          ADD_FAILURE() << o.str() << (std::getenv("FRAME_RULE_TRACE") ? trace.str() : std::string());
        }
        ++bad;
        break;
      }
    }
  }
  return bad;
}

int Compare(const RuleCase& c, std::uint32_t seed, int paths, bool verbose) {
  return c.rule == 11 ? CompareWith<framelaw::ModifiedPsLaw>(c, seed, paths, verbose)
                      : CompareWith<Law>(c, seed, paths, verbose);
}

const RuleCase kCases[] = {
    {1, true},
    {1, false},
    {2, true},
    {2, false},
    {3, true},
    {3, false},
    {4, false},
    {5, true},
    {5, false},
    {6, true},
    {6, false},
    {7, true},
    {7, false},
    {8, true},
    {8, false},
    {9, true},
    {9, false},
    {10, true},
    {10, false},
    {11, true},
    {11, false},
    {12, true},
    {12, false},
    {13, true},
    {13, false},
    {13, true, true},
};

class FrameRulesRandomPaths : public testing::TestWithParam<RuleCase> {};

TEST_P(FrameRulesRandomPaths, ForceAgreesWithTheLawAtEveryStep) {
  for (std::uint32_t seed : {11u, 2027u, 90001u}) {
    EXPECT_EQ(Compare(GetParam(), seed, 60, true), 0) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, FrameRulesRandomPaths, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RuleCase>& i) {
                           return "Rule" + std::to_string(i.param.rule) + (i.param.tri ? "Trilinear" : "Bilinear") +
                                  (i.param.softening ? "Softening" : "");
                         });

}  // namespace

namespace {

// Thousands of paths per rule, for a run by hand (--gtest_also_run_disabled_tests).
TEST(FrameRulesRandomPathsMany, DISABLED_ThousandsOfPaths) {
  for (const RuleCase& c : kCases) {
    int bad = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) bad += Compare(c, seed * 7919u, 100, bad == 0);
    EXPECT_EQ(bad, 0) << "rule " << c.rule << (c.tri ? " trilinear" : " bilinear");
  }
}

}  // namespace
