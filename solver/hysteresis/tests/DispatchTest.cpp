// The dispatch of an element's step to its rule, model, catalogue family or device.
#include "ElementUpdateFixture.h"

namespace elementupdatetest {
namespace {

// ---- Dispatch ------------------------------------------------------------------------------

TEST(DispatchRoutes, EachCodeReachesItsRoutine) {
  // clang-format off
  const struct {
    int code;
    // Name that DispatchRoutineName must give for the code. An empty string means that no routine
    // takes it, as for 114, which lies between codes that do have one, or for -1. Neighbouring
    // codes may share a routine, as 20 and 30 do.
    const char* routine;
  } cases[] = {
      {0, "FrameHysteresis"},       {98, "FrameHysteresis"},       {10, "RunModel10"},
      {20, "RunModel20"},           {30, "RunModel20"},            {80, "RunModel80"},
      {81, "RunModel80"},           {91, "UpdateDevice91"},        {92, "UpdateDevice92"},
      {95, "RunModel95"},           {96, "RunModel96"},            {97, "RunModel97"},
      {100, "RunHdr1Family"},       {103, "RunHdr1Family"},        {117, "RunLpr1Family"},
      {122, "RunLpr2Family"},       {131, "RunLpr3Family"},        {143, "RunSnr1Family"},
      {151, "RunErb1Family"},       {202, "RunHdr1HistoryFamily"}, {217, "RunLpr1HistoryFamily"},
      {300, "UpdateDevice300"},     {301, "UpdateDevice300"},      {114, ""},
      {204, ""},                    {302, ""},                     {1000, ""},
      {3001, ""},                   {-1, ""},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_STREQ(hyst::DispatchRoutineName(c.code), c.routine) << c.code;
}

// 114 has no routine in the table above, so the dispatch must return without throwing and without
// writing to the state.
TEST_F(ModelFixture, UnknownCodeLeavesTheStateAsLoaded) {
  HysteresisState s;
  s.I(1) = 114;
  s.R(45) = 12.5;
  s.R(21) = 3.0;
  // Copied before the call so that both whole arrays can be compared: a write to any slot fails
  // the test, not just one to the slots set here.
  const HysteresisState before = s;
  hyst::DispatchContext context;
  hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 10000, context, s, 0);
  EXPECT_EQ(s.ints, before.ints);
  EXPECT_EQ(s.reals, before.reals);
}

// 201 is a history family code, and this context is given no catalogues. The dispatch must throw
// instead of stepping the element without its entries.
TEST_F(ModelFixture, FamilyCodeWithoutItsCatalogueEndsTheRun) {
  HysteresisState s;
  s.I(1) = 201;
  hyst::DispatchContext context;
  EXPECT_THROW(hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_SWAY, 1, 1, 0}, 10000, context, s, 0),
               core::FatalError);
}

// A history code is its catalogue code plus 100, so 201 looks up what 101 does and 217 what 117
// does.
TEST_F(ModelFixture, HistoryFamilySharesTheEntryTableOfItsCatalogueCode) {
  core::DeviceCatalogueTables tables;
  hyst::DispatchContext context;
  context.catalogues = &tables;
  EXPECT_EQ(context.Catalogue(201), context.Catalogue(101));
  EXPECT_EQ(context.Catalogue(217), context.Catalogue(117));
  // The device codes do not share in this way: 300 and 301 reach the same routine, yet each has
  // its own catalogue.
  EXPECT_NE(context.Catalogue(301), context.Catalogue(300));
}

// Code 98 does route to FrameHysteresis, but under analysis kind 1 the force in R(45) must come
// back exactly as loaded and I(15) must stay zero.
TEST_F(ModelFixture, FrameRuleInAnElasticAnalysisKeepsTheLoadedForce) {
  state.options(core::OPTION_ANALYSIS_KIND) = 1;
  HysteresisState s;
  s.I(1) = 98;
  s.R(45) = 4.0;
  hyst::DispatchContext context;
  context.console = &console;
  hyst::DispatchHysteresis(state, ElementAddress{core::TABLE_FREL, 1, 1, 1}, 10000, context, s, 0);
  EXPECT_EQ(s.R(45), 4.0);
  EXPECT_EQ(s.I(15), 0);
}

TEST(DispatchOptions, FilledFromTheAnalysisWords) {
  core::CoreState core;
  core.options(core::OPTION_ANALYSIS_KIND) = 3;
  core.options(core::OPTION_DIRECTION_SELECTOR) = 1;
  core.SilentMode = 1;
  const hyst::HysteresisOptions o = hyst::HysteresisOptionsOf(core);
  EXPECT_EQ(o.analysisKind, 3);
  EXPECT_EQ(o.directionSelector, 1);
  EXPECT_EQ(o.silentMode, 1);
}

}  // namespace
}  // namespace elementupdatetest
