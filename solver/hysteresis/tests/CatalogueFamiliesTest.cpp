/*
 * Runs the catalogue family drivers from end to end on one frame element of a small model. The
 * fixture writes the model files, a catalogue entry with constant properties and the element's
 * parameters; OnSkeleton then prepares the state a caller would hold at the start of a step. Each
 * test calls a driver and reads the result from the state words, the console text or the element's
 * history file.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CatalogueTestSupport.h"
#include "hysteresis/CatalogueFamilies.h"
#include "hysteresis/FrameHysteresis.h"
#include "platform/path.h"
#include "solvercore/elementhistoryfile.h"
#include "solvercore/recordstore.h"
#include "testmodel.h"

using namespace hyst;

namespace {

// A frame element of the small test model standing for one catalogue isolator.
struct DriverFixture : ::testing::Test {
  // Declared first and so destroyed last: the directory outlives the state whose files lie in it.
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  core::CatalogueTableSet catalogue{10};
  const ElementAddress at{core::TABLE_FREL, 1, 1, 2};
  std::ostringstream console;
  HysteresisState s;

  // The order matters: SmallModel takes the limits that InitState sets up, the work files are
  // created from its image and counts, and the records are put after that.
  DriverFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    core::CreateModelWorkFiles(state, image, counts);
    state.options(core::OPTION_ANALYSIS_KIND) = 3;
    state.options(core::OPTION_DIRECTION_SELECTOR) = 0;
    state.SilentMode = 0;
    // Entry 2: constant properties Kd = 100, Qd = 10 (tables 1 and 2), table 3 for HDR1.
    for (int t = 1; t <= 3; ++t) {
      // One segment per table. A later test writes 6 here to have the entry refused.
      catalogue.Integer(2, t) = 1;
      catalogue.Value(2, t, 1, 1) = 0.001;
      catalogue.Value(2, t, 1, 2) = 10.0;
    }
    // With Kd = 100 and Qd = 10 the skeleton force at 0.3 is 100 * 0.3 + 10 = 40, the force
    // OnSkeleton starts from.
    catalogue.Value(2, 1, 1, 3) = 100.0;
    catalogue.Value(2, 2, 1, 3) = 10.0;
    catalogue.Value(2, 3, 1, 3) = 0.3;
    SetEntry(2);
    core::RecordStorePutShort(state, 23, at.kind, 24, at.item, at.sub1, at.sub2, 1);
    const double params[] = {1.0, 1.0, 1.0, 1.0, 1.0, 10.0, 0.0, 0.0, 1200.0};  // fields 41-49
    for (int f = 41; f <= 49; ++f) core::RecordStorePutReal(state, 25, at.kind, f, at.item, at.sub1, at.sub2, params[f - 41]);
    // Fields 59 and 60 carry the side springs. The 300 is the one that acts when the deformation
    // grows away from zero.
    core::RecordStorePutReal(state, 25, at.kind, 59, at.item, at.sub1, at.sub2, 300.0);
    core::RecordStorePutReal(state, 25, at.kind, 60, at.item, at.sub1, at.sub2, 100.0);
  }
  // Files are closed in the destructor body, before any member is destroyed and the scratch
  // directory goes.
  ~DriverFixture() override { state.files.CloseAll(); }
  void SetEntry(int index) {
    core::RecordStorePutShort(state, 23, at.kind, 23, at.item, at.sub1, at.sub2, static_cast<std::int16_t>(index));
  }
  // On the positive skeleton at 0.3 (force 40), about to move to xe.
  void OnSkeleton(int code, int state16, double xe) {
    // Tests call this repeatedly on the same state, so words left by an earlier run must go first.
    ClearHysteresisState(s);
    s.I(1) = static_cast<std::int16_t>(code);
    s.I(16) = static_cast<std::int16_t>(state16);
    s.I(17) = 1;
    s.I(18) = -1;
    s.R(1) = 1200.0;
    s.R(5) = 2.0;
    s.R(21) = 100.0;
    s.R(22) = 0.5;
    s.R(24) = 0.3;
    s.R(23) = 40.0;
    s.R(26) = -0.3;
    s.R(25) = -40.0;
    s.R(27) = 40.0;
    s.R(28) = 0.3;
    s.R(29) = -40.0;
    s.R(30) = -0.3;
    // Words 74 and 65 are displacement and force at the start of the step, 54 and 45 those at its
    // end. The end force follows the tangent: for xe = 0.25 it is 40 - 5 = 35.
    s.R(74) = 0.3;
    s.R(65) = 40.0;
    s.R(54) = xe;
    s.R(45) = 40.0 + 100.0 * (xe - 0.3);
    s.R(94) = xe - 0.3;  // the step's increment picks the direction
    // Both previous direction words are positive, so an xe below 0.3 counts as a reversal.
    s.I(9) = 1;
    s.I(10) = 1;
  }
};

TEST_F(DriverFixture, OnlyTheElastoPlasticAnalysisRunsTheCore) {
  // The code belongs to the family and the step is a reversal, so only the analysis kind can hold
  // the driver back.
  OnSkeleton(111, 2, 0.25);
  for (int kind : {1, 2}) {
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(kind);
    const HysteresisState before = s;
    RunLpr1Family(state, at, 10000, catalogue, s, console);
    EXPECT_EQ(s.ints, before.ints);
    EXPECT_EQ(s.reals, before.reals);
  }
  EXPECT_EQ(console.str(), "");
}

TEST_F(DriverFixture, ReversalIsStoredWithTheDirectionWordsAndReportedByLevel) {
  OnSkeleton(111, 2, 0.29);
  RunLpr1Family(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(13), -1);  // the governing direction
  EXPECT_EQ(s.I(14), 1);   // a reversal against the previous words
  EXPECT_EQ(s.I(15), 1);
  EXPECT_EQ(s.I(16), 0);
  EXPECT_DOUBLE_EQ(s.R(21), 1000.0);  // Ku = alpha Kd
  // The factor 2.0 is the value OnSkeleton puts into R(5).
  EXPECT_DOUBLE_EQ(s.R(40), 2.0 * s.R(22));
  EXPECT_EQ(console.str(), "");  // level 1 prints nothing

  // Past the unloading target and the amplitude point in one step: level 2, one line.
  s.I(9) = s.I(11);
  s.I(10) = s.I(12);
  // The end of the last step becomes the start of the next. The driver leaves this to its caller,
  // as it does the direction words.
  s.R(74) = s.R(54);
  s.R(65) = s.R(45);
  s.R(54) = -0.35;
  s.R(94) = -0.6;
  RunLpr1Family(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(15), 2);
  EXPECT_EQ(s.I(16), -2);
  // The element has reached the negative skeleton: -(100 * 0.35 + 10) = -45.
  EXPECT_DOUBLE_EQ(s.R(45), -45.0);
  EXPECT_EQ(console.str(), TransitionReportLine(2));
  state.SilentMode = 1;
  s.I(15) = 2;
  s.I(1) = 300;  // skipped by the driver, the level it holds is still reported unless silent
  RunLpr1Family(state, at, 10000, catalogue, s, console);
  // Still a single line, since the silent run must add none.
  EXPECT_EQ(console.str(), TransitionReportLine(2));
}

TEST_F(DriverFixture, SideSpringsComeFromTheElementsParameters) {
  OnSkeleton(141, 2, 0.35);
  RunSnr1Family(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(15), 1);
  // The isolator gives 35 + 10 = 45 and the side spring 300 * 0.35 = 105, together 150; the
  // stiffnesses add up to 100 + 300 = 400.
  EXPECT_DOUBLE_EQ(s.R(45), 100.0 * 0.35 + 10.0 + 300.0 * 0.35);
  EXPECT_DOUBLE_EQ(s.R(21), 400.0);
}

TEST_F(DriverFixture, AnEntryOutsideTheCatalogueSkipsTheCoreButOpensTheHistoryFile) {
  SetEntry(0);
  OnSkeleton(211, 2, 0.25);
  // A stale level, so that the 0 expected below shows the driver resets it even when the core is
  // skipped.
  s.I(15) = 7;
  const HysteresisState before = s;
  RunLpr1HistoryFamily(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(15), 0);
  EXPECT_EQ(s.I(16), before.I(16));
  EXPECT_EQ(s.R(45), before.R(45));
  // R(22) keeps its 0.5 without the core, but R(40) is still worked out from it.
  EXPECT_DOUBLE_EQ(s.R(40), 2.0 * 0.5);
  core::ElementHistoryFile file(state.files, state.slots);
  EXPECT_TRUE(plat::FileExists(file.PathOf(core::ElementKey{at.kind, at.item, at.sub1, at.sub2})));

  // A refused entry (a sixth segment) is skipped the same way.
  SetEntry(2);
  catalogue.Integer(2, 1) = 6;
  OnSkeleton(111, 2, 0.25);
  const HysteresisState again = s;
  RunLpr1Family(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(15), 0);
  EXPECT_EQ(s.R(45), again.R(45));
}

TEST_F(DriverFixture, HistoryFamilyKeepsItsLoopsInTheElementsFile) {
  OnSkeleton(211, 2, 0.25);
  s.R(19) = 1e-6;
  s.R(17) = 10.0;
  RunLpr1HistoryFamily(state, at, 10000, catalogue, s, console);
  EXPECT_EQ(s.I(15), 2);
  EXPECT_EQ(s.I(16), -20);
  EXPECT_EQ(s.I(19), 1);
  core::ElementHistoryFile file(state.files, state.slots);
  file.Open(core::ElementKey{at.kind, at.item, at.sub1, at.sub2});
  const core::HistoryPoint p = file.ReadPoint(1);
  file.Close();
  // The stored record holds two points, the negative one first: the amplitude points that
  // OnSkeleton set at -0.3 and 0.3.
  EXPECT_DOUBLE_EQ(p[0], -0.3);
  EXPECT_DOUBLE_EQ(p[1], -40.0);
  EXPECT_DOUBLE_EQ(p[2], 0.3);
  EXPECT_DOUBLE_EQ(p[3], 40.0);
  EXPECT_EQ(console.str(), TransitionReportLine(2));
}

TEST_F(DriverFixture, EachDriverTakesOnlyItsOwnCodes) {
  using Driver = void (*)(core::CoreState&, const ElementAddress&, std::int32_t, const core::CatalogueTableSet&,
                          HysteresisState&, std::ostream&);
  // clang-format off
  struct Case {
    Driver run;
    int first;
  } cases[] = {
      {RunHdr1Family, 100}, {RunLpr1Family, 110}, {RunLpr2Family, 120}, {RunLpr3Family, 130},
      {RunSnr1Family, 140}, {RunErb1Family, 150}, {RunHdr1HistoryFamily, 200}, {RunLpr1HistoryFamily, 210},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Tries both ends of the ten codes and their outer neighbours: for 100 these are 99, 100, 109
    // and 110, and 110 must be left to the LPR1 driver.
    for (int code : {c.first - 1, c.first, c.first + 9, c.first + 10}) {
      OnSkeleton(code, 0, 0.3);
      // The marker survives only if the driver returns early; an accepted code rewrites R(40) even
      // though this step has no motion.
      s.R(40) = -1.0;
      c.run(state, at, 10000, catalogue, s, console);
      const bool accepted = code >= c.first && code <= c.first + 9;
      EXPECT_EQ(s.R(40), accepted ? 2.0 * s.R(22) : -1.0) << code;
    }
  }
}

}  // namespace
