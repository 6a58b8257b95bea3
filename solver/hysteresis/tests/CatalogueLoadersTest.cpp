/*
 * Checks that the catalogue loaders turn an element's stored record fields and one catalogue entry
 * into the parameters and strain tables of each isolator family. The fixture fills entry 4 with
 * values that reveal their own position, and Element() writes the matching record fields, so an
 * expected number tells which field, table, segment and column it came from. Most tests call
 * Element() first, then a loader, and compare the CatalogueEntry it filled. Others cover refused
 * entries, the wider ERB1 rows and the validity rule for HDR1 definitions.
 */
#include <gtest/gtest.h>

#include "hysteresis/CatalogueLoaders.h"
#include "solvercore/recordstore.h"
#include "testmodel.h"

using namespace hyst;

namespace {

// A model whose frame element (kind 14, item 1, frame 1, element 2) and the third shear spring
// of multi-shear-spring element 2 carry catalogue parameters.
struct LoaderFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  core::CatalogueTableSet catalogue{10};
  const ElementAddress frame{core::TABLE_FREL, 1, 1, 2};
  const ElementAddress spring{core::TABLE_MUSS_SPRING, 2, 3, 0};

  LoaderFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    core::CreateModelWorkFiles(state, image, counts);
    for (int t = 1; t <= 3; ++t) catalogue.Integer(4, t) = 2;
    for (int t = 1; t <= 3; ++t) {
      for (int p = 1; p <= 5; ++p) {
        // Five segments are filled although the count says 2, so a loader that ignores the count
        // picks up real numbers instead of zeros. Neighbouring segments share a bound: segment 1
        // runs from 0.5 to 1.0, segment 2 from 1.0 to 1.5.
        catalogue.Value(4, t, p, 1) = 0.5 * p;        // lower bound
        catalogue.Value(4, t, p, 2) = 0.5 * p + 0.5;  // upper bound
        // Table, segment and column can be read off the value: table 2, segment 1, column 3 holds
        // 213.
        for (int v = 3; v <= 10; ++v) catalogue.Value(4, t, p, v) = 100.0 * t + 10.0 * p + v;
      }
    }
  }
  // The files are closed before any member is destroyed; dir is declared ahead of state and
  // therefore outlives it.
  ~LoaderFixture() override { state.files.CloseAll(); }

  // Short fields 23, 24 and 25 take the catalogue entry, the unit count and a switch whose meaning
  // depends on the family. Each real field from 41 to 60 holds its own number, so a parameter of 3
  // * 42 is field 42 scaled by three units.
  void Element(const ElementAddress& a, int entry, int n, int w) {
    core::RecordStorePutShort(state, 23, a.kind, 23, a.item, a.sub1, a.sub2, static_cast<std::int16_t>(entry));
    core::RecordStorePutShort(state, 23, a.kind, 24, a.item, a.sub1, a.sub2, static_cast<std::int16_t>(n));
    core::RecordStorePutShort(state, 23, a.kind, 25, a.item, a.sub1, a.sub2, static_cast<std::int16_t>(w));
    for (int f = 41; f <= 60; ++f) core::RecordStorePutReal(state, 25, a.kind, f, a.item, a.sub1, a.sub2, f);
  }
};

TEST_F(LoaderFixture, ParametersInTheFamilysOrderWithTheUnitCount) {
  Element(frame, 4, 3, 2);
  struct Case {
    CatalogueFamily family;
    std::vector<double> params;
  } cases[] = {
      {CatalogueFamily::HDR1, {41, 3 * 42, 43, 44, 45, 2, 46, 47}},
      {CatalogueFamily::LPR1, {41, 3 * 42, 3 * 43, 44, 45, 46, 47, 2, 48, 49}},
      {CatalogueFamily::LPR2, {41, 3 * 42, 3 * 43, 44, 45, 46, 47}},
      {CatalogueFamily::LPR3, {41, 3 * 46, 3 * 47, 48, 49, 50, 51, 52, 53, 56, 57, 58, 59}},
      {CatalogueFamily::SNR1, {41, 3 * 42, 3 * 43, 44, 45, 46, 47, 2}},
      {CatalogueFamily::ERB1, {41, 3 * 42, 3 * 43, 44, 45, 46}},
  };
  for (const Case& c : cases) {
    CatalogueEntry e;
    ASSERT_EQ(LoadCatalogueEntry(c.family, state, frame, catalogue, e), EntryLoad::Loaded);
    EXPECT_EQ(e.index, 4);
    for (std::size_t i = 0; i < c.params.size(); ++i) EXPECT_DOUBLE_EQ(e.P(static_cast<int>(i) + 1), c.params[i]) << i;
  }
  // No units: the scaled parameters vanish.
  Element(frame, 4, 0, 2);
  CatalogueEntry e;
  LoadLpr1Entry(state, frame, catalogue, e);
  EXPECT_EQ(e.P(2), 0.0);
  EXPECT_EQ(e.P(3), 0.0);
  EXPECT_EQ(e.P(4), 44.0);
}

TEST_F(LoaderFixture, TablesAndTheOpenLastBound) {
  Element(frame, 4, 1, 1);
  struct Case {
    CatalogueFamily family;
    int tables;
    double lastBound;
  } cases[] = {
      {CatalogueFamily::HDR1, 3, 1.5},
      {CatalogueFamily::LPR1, 2, 99.0},
      {CatalogueFamily::LPR2, 3, 1.5},
      {CatalogueFamily::LPR3, 2, 99.0},
      {CatalogueFamily::SNR1, 2, 99.0},
  };
  for (const Case& c : cases) {
    CatalogueEntry e;
    ASSERT_EQ(LoadCatalogueEntry(c.family, state, frame, catalogue, e), EntryLoad::Loaded);
    for (int t = 1; t <= c.tables; ++t) {
      const StrainTable& table = e.Table(t);
      EXPECT_EQ(table.N, 2);
      EXPECT_DOUBLE_EQ(table.Lo(1), 0.5);
      EXPECT_DOUBLE_EQ(table.Hi(1), 1.0);
      EXPECT_DOUBLE_EQ(table.Lo(2), 1.0);
      EXPECT_DOUBLE_EQ(table.Hi(2), c.lastBound);
      // Coefficient k comes from value column k + 2, because the first two columns are the bounds.
      EXPECT_DOUBLE_EQ(table.C(2, 1), 100.0 * t + 20.0 + 3.0);
      EXPECT_DOUBLE_EQ(table.C(2, 8), 100.0 * t + 20.0 + 10.0);
      // The catalogue has 1.5 here, so a copy running past N would show.
      EXPECT_DOUBLE_EQ(table.Lo(3), 0.0);  // segments above the count stay untouched
    }
    if (c.tables == 2) {
      // The catalogue's count for table 3 is 2, so a zero proves that the table was not loaded.
      EXPECT_EQ(e.Table(3).N, 0);
    }
  }
}

TEST_F(LoaderFixture, ShearSpringTakesItsEntryFromItsElement) {
  // The spring's own entry number 7 must lose to the 4 stored on its element, whose address keeps
  // item 2 and sets both sub-indices to 0.
  Element(spring, 7, 2, 0);
  core::RecordStorePutShort(state, 23, core::TABLE_MUSS, 23, 2, 0, 0, 4);
  CatalogueEntry e;
  ASSERT_EQ(LoadHdr1Entry(state, spring, catalogue, e), EntryLoad::Loaded);
  EXPECT_EQ(e.index, 4);
  EXPECT_DOUBLE_EQ(e.P(2), 2 * 42.0);  // count and parameters of the spring itself
}

TEST_F(LoaderFixture, RefusedEntriesLeaveTheCallersStorage) {
  CatalogueEntry e;
  // A sentinel no load from this fixture yields, since P(1) would become 41. The entry is shared
  // by all the refused calls, which may change index but not the parameters.
  e.P(1) = -7.0;
  for (int index : {0, 21, -3}) {
    Element(frame, index, 1, 1);
    EXPECT_EQ(LoadLpr1Entry(state, frame, catalogue, e), EntryLoad::IndexOutOfRange);
    EXPECT_EQ(e.index, index);
    EXPECT_EQ(e.P(1), -7.0);
  }
  // A sixth segment would read into the next value column; no segment at all cannot be
  // evaluated. Table 3 only matters to the families that use it.
  Element(frame, 4, 1, 1);
  for (int count : {6, 0, -1}) {
    catalogue.Integer(4, 2) = static_cast<std::int16_t>(count);
    EXPECT_EQ(LoadHdr1Entry(state, frame, catalogue, e), EntryLoad::BadSegmentCount) << count;
    EXPECT_EQ(e.P(1), -7.0);
  }
  // Table 2 gets its valid count back so that table 3 alone decides the next two results.
  catalogue.Integer(4, 2) = 2;
  catalogue.Integer(4, 3) = 9;
  EXPECT_EQ(LoadHdr1Entry(state, frame, catalogue, e), EntryLoad::BadSegmentCount);
  EXPECT_EQ(LoadLpr1Entry(state, frame, catalogue, e), EntryLoad::Loaded);
}

TEST_F(LoaderFixture, SnrSwitchPicksAPointOfTableThree) {
  for (int w : {1, 2, 3}) {
    Element(frame, 4, 2, w);
    CatalogueEntry e;
    ASSERT_EQ(LoadSnr1Entry(state, frame, catalogue, e), EntryLoad::Loaded);
    const double P2 = 2 * 42.0;
    // The switch w selects segment w of table 3, and its first two coefficients are scaled by
    // P(2). For w = 1, Q1 is 84 * 313 = 26292. Segment 3 is filled too, so the zeros at w = 3 do
    // not come from empty data.
    EXPECT_DOUBLE_EQ(e.Q1, w <= 2 ? P2 * (300.0 + 10.0 * w + 3.0) : 0.0) << w;
    EXPECT_DOUBLE_EQ(e.Q2, w <= 2 ? P2 * (300.0 + 10.0 * w + 4.0) : 0.0) << w;
  }
}

TEST_F(LoaderFixture, ErbEntriesCarryTenCoefficients) {
  core::CatalogueTableSet wide{20};
  for (int t = 1; t <= 2; ++t) {
    wide.Integer(4, t) = 1;
    wide.Value(4, t, 1, 1) = 0.1;
    wide.Value(4, t, 1, 2) = 2.5;
    // Columns 3 to 12 give ten coefficients, so C(1, 10) must return the 12 of the last column.
    for (int v = 3; v <= 12; ++v) wide.Value(4, t, 1, v) = v;
  }
  Element(frame, 4, 1, 0);
  CatalogueEntry e;
  ASSERT_EQ(LoadErb1Entry(state, frame, wide, e), EntryLoad::Loaded);
  EXPECT_DOUBLE_EQ(e.Table(1).C(1, 10), 12.0);
  EXPECT_DOUBLE_EQ(e.Table(2).Hi(1), 2.5);  // kept as read
}

TEST(Hdr1Definition, UnloadingRuleMustBeOneOrTwoForThePlainCodes) {
  struct Case {
    int code, rule;
    bool valid;
  } cases[] = {{100, 1, true}, {103, 2, true}, {100, 0, false}, {102, 3, false}, {200, 0, true}, {203, 5, true}};
  for (const Case& c : cases) EXPECT_EQ(Hdr1DefinitionValid(c.code, static_cast<std::int16_t>(c.rule)), c.valid) << c.code;
}

}  // namespace
