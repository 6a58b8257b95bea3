#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "FrameTestSupport.h"
#include "hysteresis/FrameHysteresis.h"

using namespace hysttest;

TEST(TransitionReport, BytesAreExact) {
  // Blank, "**", level in two columns, then the text in CP932 with single-byte katakana.
  const std::string expected =
      " ** 3-"
      "\xDA\xCD\xDE\xD9"
      "\x82\xCC\x92\x65\x91\x59\x90\xAB\x88\xDA\x8D\x73\x82\xAA\x94\xAD\x90\xB6"
      "**\n";
  EXPECT_EQ(hyst::TransitionReportLine(3), expected);
  EXPECT_EQ(hyst::TransitionReportLine(12).substr(0, 6), " **12-");
  // The text after the number is 25 bytes.
  EXPECT_EQ(expected.size(), 5u + 25u + 1u);
  std::ostringstream out;
  hyst::TransitionReport(3, out);
  EXPECT_EQ(out.str(), expected);
}

namespace {
// Bilinear or trilinear standard member taken from rest to x = 0.05 (elastic, F = 5).
FrameMember Loaded(std::int16_t rule, std::int16_t skeletonType) {
  FrameMember m(rule, skeletonType, Skeleton{});
  m.Step(0.05);
  return m;
}
}  // namespace

TEST(FrameHysteresis, TwoChangesInOneStepPrintOneLine) {
  FrameMember m = Loaded(hyst::FRAME_RULE_STANDARD, 2);
  const StepResult r = m.Step(0.3);  // through both break points
  EXPECT_EQ(r.level, 2);
  EXPECT_EQ(r.branch, 2);
  EXPECT_NEAR(r.force, 16.0, 1e-12);
  EXPECT_EQ(m.consoleText, hyst::TransitionReportLine(2));
  // R(40) follows the stiffness ratio the rule left.
  EXPECT_NEAR(m.last.R(40), m.last.R(5) * 0.1, 1e-12);
}

TEST(FrameHysteresis, OneChangePrintsNothingAndSilentModePrintsNothing) {
  FrameMember one = Loaded(hyst::FRAME_RULE_STANDARD, 2);
  EXPECT_EQ(one.Step(0.15).level, 1);
  EXPECT_EQ(one.consoleText, "");

  FrameMember silent = Loaded(hyst::FRAME_RULE_STANDARD, 2);
  silent.options.silentMode = 1;
  EXPECT_EQ(silent.Step(0.3).level, 2);
  EXPECT_EQ(silent.last.I(15), 2);
  EXPECT_EQ(silent.consoleText, "");
}

TEST(FrameHysteresis, RunsOnlyForTheResponseAnalysis) {
  for (std::int16_t kind : {1, 2}) {
    FrameMember m(hyst::FRAME_RULE_STANDARD, 2, Skeleton{});
    m.options.analysisKind = kind;
    const StepResult r = m.Step(0.3);
    EXPECT_EQ(r.level, 0);
    EXPECT_NEAR(r.force, 30.0, 1e-12);  // the trial force stays
    EXPECT_EQ(m.last.I(11), 0);         // direction words untouched
    EXPECT_EQ(m.last.R(40), 0.0);
    EXPECT_EQ(m.consoleText, "");
  }
}

TEST(FrameHysteresis, SkeletonAndRuleSelection) {
  struct Case {
    const char* name;
    std::int16_t rule, skeleton;
    bool runs;
  };
  const Case cases[] = {
      {"linear skeleton skips rule 1", 1, 0, false},
      {"linear skeleton runs rule 13", 13, 0, true},
      {"skeleton 3 skips rule 13", 13, 3, false},
      {"rule 0 with bilinear skeleton: driver only", 0, 1, true},
      {"rule 14 with trilinear skeleton: driver only", 14, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameMember m(c.rule, c.skeleton, Skeleton{});
    const StepResult r = m.Step(0.3);
    EXPECT_NEAR(r.force, 30.0, 1e-12);  // none of them leaves the elastic line here
    EXPECT_EQ(r.level, 0);
    // The driver wrote the direction words and R(40) only when it ran.
    EXPECT_EQ(m.last.I(13), c.runs ? 1 : 0);
    EXPECT_NEAR(m.last.R(40), c.runs ? 200.0 : 0.0, 1e-12);
  }
}

TEST(FrameHysteresis, DirectionSelectorOutsideRangeUsesTheIncrement) {
  // Velocity says forward, the increment says backward; an invalid selector must follow the
  // increment of this element, not keep a stale direction.
  for (std::int16_t selector : {0, 2, -5}) {
    FrameMember m(hyst::FRAME_RULE_STANDARD, 1, Skeleton{});
    m.options.directionSelector = selector;
    m.Step(0.05, 1.0);
    m.Step(0.04, 1.0);
    EXPECT_EQ(m.last.I(13), -1) << selector;
    EXPECT_EQ(m.last.I(14), 1) << selector;
  }
  FrameMember v(hyst::FRAME_RULE_STANDARD, 1, Skeleton{});
  v.options.directionSelector = 1;
  v.Step(0.05, 1.0);
  v.Step(0.04, 1.0);
  EXPECT_EQ(v.last.I(13), 1);
  EXPECT_EQ(v.last.I(14), 0);
}

TEST(FrameHysteresis, StepLengthReachesTheRuleInSeconds) {
  // A reversal located from the stored velocity and acceleration depends on dt: with
  // v = -3, a = 400 the velocity turns 7.5 ms into the step, inside a 10 ms step only.
  for (std::int32_t step : {5000, 10000}) {
    FrameMember m(hyst::FRAME_RULE_STANDARD, 2, Skeleton{});
    m.step_ = step;
    m.Step(-0.05);
    m.Step(-0.19, -3.0, 400.0);
    m.Step(-0.185);
    const double expectedXr = step == 10000 ? -0.20125 : -0.19 - 0.015 + 200.0 * 0.005 * 0.005;
    EXPECT_NEAR(m.last.R(101), expectedXr, 1e-12) << step;
  }
}

TEST(FrameHysteresis, ZeroDivisorsOfDegenerateSkeletonsHaveStatedResults) {
  // Yielding at once (zero break points) to x = 0.3, then unloading to 0.28. Where a stiffness
  // or ductility is a quotient by zero, the rule falls back to k0 (stiffness) or to 1
  // (ductility factor).
  struct Case {
    const char* name;
    std::int16_t rule;
    bool zeroSecond;
    double stiffness;
  };
  const Case cases[] = {
      {"type 2: secant of a zero second break point is k0", 8, true, 100.0},
      {"type 3: ductility over a zero first break point is taken as 1", 9, false, 100.0},
      {"type 4: secant ks of zero break points is k0, Takeda factor 1", 10, true, 100.0},
      {"modified PS: yield stiffness of a zero break point is k0", 11, true, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Skeleton sk;
    sk.r13 = 0.5;
    sk.F1 = sk.d1 = 0.0;
    if (c.zeroSecond) sk.F2 = sk.d2 = 0.0;
    FrameMember m(c.rule, 2, sk);
    m.Step(0.3);
    const StepResult r = m.Step(0.28);
    EXPECT_NEAR(r.stiffness, c.stiffness, 1e-9);
    EXPECT_TRUE(std::isfinite(r.force));
  }
}

TEST(FrameHysteresis, PartialUnloadingAndReloadingReturnsToTheThirdBranch) {
  // Every trilinear rule: load onto the third branch (0.3, 16), unload a little, reload past
  // the turning point; the element is back on the third branch at 15 + 10 (0.35 - 0.2).
  for (std::int16_t rule = 1; rule <= 13; ++rule) {
    if (rule == hyst::FRAME_RULE_SLIP) continue;  // bilinear only
    SCOPED_TRACE(rule);
    Skeleton sk;
    sk.r13 = 0.5;
    FrameMember m(rule, 2, sk);
    const StepResult loaded = m.Step(0.3);
    EXPECT_NEAR(loaded.force, 16.0, 1e-9);
    const StepResult unloaded = m.Step(0.28);
    EXPECT_LT(unloaded.force, 16.0);
    // All but the retrograde rule leave the skeleton on unloading.
    if (rule != hyst::FRAME_RULE_RETROGRADE) {
      EXPECT_GT(unloaded.stiffness, 10.0);
    }
    const StepResult r = m.Step(0.35);
    EXPECT_EQ(r.branch, 2);
    EXPECT_NEAR(r.force, 16.5, 1e-9);
    EXPECT_NEAR(r.stiffness, 10.0, 1e-9);
  }
}
