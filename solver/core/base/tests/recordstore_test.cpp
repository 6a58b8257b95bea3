/*
 * Checks how a model's values are addressed by unit, kind, field, item and sub-indices, from the
 * layout tables up to the transfer of whole matrices. The field count of a kind and the item
 * counts of the model give each table its start record, and the accessors turn an address into a
 * record relative to that start. Tests on the fixture work with real files of one small model, so
 * their expected numbers follow from that model's counts. The others fill in limits, counts or
 * unit sizes by hand and need no files; the last two use this to decide which units are held in
 * memory.
 */
#include "solvercore/recordstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "testmodel.h"

namespace {

using core::CoreState;
using core::FatalError;

// Gives each test its own directory, state and work files, so values one test writes are not seen
// by the next.
struct StoreFixture : ::testing::Test {
  // Declared before the state because members are destroyed in reverse order: the directory goes
  // last, after everything that may still refer to its files.
  testsupport::ScratchDir dir;
  CoreState state;
  core::ModelCountTables counts;
  StoreFixture() {
    // The order matters: the model is built from the limits in the state and fills the counts, and
    // the work files are then created from both the image and those counts.
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    core::CreateModelWorkFiles(state, image, counts);
  }
  // The destructor body runs before any member is destroyed, so the files are closed while the
  // directory still exists.
  ~StoreFixture() override { state.files.CloseAll(); }
};

TEST(FieldsPerKind, BuiltInTableFixesTheLayouts) {
  // clang-format off
  struct Case { int unit, kind, fields; };
  // A row is unit, kind and the number of fields one item of that kind has in that unit. Zero
  // means that the unit keeps nothing for the kind, as for kind 41 in unit 34, while unit 26 has
  // 21 fields for it.
  const Case cases[] = {
      {21, 1, 5},  {23, 1, 120}, {25, 1, 80},  {32, 1, 70},  {33, 1, 90},  {38, 1, 60},  {22, 2, 1},
      {23, 14, 60}, {25, 14, 140}, {33, 14, 120}, {36, 14, 5}, {38, 13, 5},  {36, 13, 0},  {25, 27, 13},
      {25, 30, 4}, {32, 28, 10}, {21, 21, 3},  {38, 21, 8},  {23, 23, 5},  {24, 1, 0},   {39, 1, 0},
      {26, 31, 4}, {26, 35, 7},  {34, 35, 6},  {26, 41, 21}, {34, 41, 0},  {26, 44, 4},  {34, 33, 3},
  };
  // clang-format on
  core::RecordStore store;
  core::CopyFieldsPerKind(store);
  for (const Case& c : cases) {
    // Units from 36 up are looked up in the built-in table directly; the lower ones go through the
    // store's copy, which therefore has to be filled first.
    int fields = c.unit >= 36 ? core::BuiltInFieldsPerKind(c.unit, c.kind) : core::FieldsOf(store, c.unit, c.kind);
    EXPECT_EQ(fields, c.fields) << "unit " << c.unit << " kind " << c.kind;
  }
}

TEST(PositionMapLayout, SectionsFollowTheLimits) {
  CoreState state;
  core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
  core::PositionMapLayout l = core::ComputePositionMapLayout(state.limits);
  // Positions count from 1 while a base is the offset before its section, hence the + 1 in the
  // checks below. Section 6 has base 1250, directly after the counts, and starts at 1251; section
  // 7 starts 250 positions later, at 1501. A base plus its length is thus the section's last
  // position.
  EXPECT_EQ(l.countsEnd, 1250);
  EXPECT_EQ(l.base[6] + 1, 1251);
  EXPECT_EQ(l.base[7] + 1, 1501);
  EXPECT_EQ(l.base[8] + 1, 1751);
  EXPECT_EQ(l.base[10] + 1, 1951);
  EXPECT_EQ(l.base[13] + 1, 1957);
  EXPECT_EQ(l.base[14] + 1, 2057);
  EXPECT_EQ(l.base[18] + 1, 2157);
  EXPECT_EQ(l.base[19] + 1, 2160);
  EXPECT_EQ(l.base[23] + 1, 2360);
  EXPECT_EQ(l.base[31] + 1, 2380);
  EXPECT_EQ(l.base[34] + l.length[34], 2779);
  EXPECT_EQ(l.total, 45031);
}

TEST_F(StoreFixture, RecordNumbersOfTheAddressingRules) {
  const auto& s = state.store;
  EXPECT_EQ(s.TableItemCounts[1], 1);
  EXPECT_EQ(s.TableItemCounts[2], 10);
  struct Case {
    int unit, kind, field, item, sub1, sub2;
    int32_t record;
  };
  // Within a kind the records run field by field, and item by item inside a field: start + (field
  // - 1) * items + item. Floor 4, field 3 of unit 25 comes after the 80 building records and two
  // runs of 10 floors, so 80 + 20 + 4 = 104. Springs have 6 + 8 = 14 items, so field 2 of the last
  // one is 14 + 14 past the start. Unit 24 has 20 records for each block and case; block 4 of case
  // 2 is the last group of 160, so field 3 is 140 + 3.
  const Case cases[] = {
      {25, core::TABLE_FLOR, 3, 4, 0, 0, 80 + 2 * 10 + 4},
      {23, core::TABLE_BUILDING, 116, 1, 0, 0, 116},
      {24, 0, 3, 2, 4, 0, 143},
      // Shear springs of element 2 follow the 6 of element 1.
      {23, core::TABLE_MUSS_SPRING, 1, 2, 1, 0, s.TableStartRecords[3][6] + 7},
      {23, core::TABLE_MUSS_SPRING, 2, 2, 8, 0, s.TableStartRecords[3][6] + 14 + 14},
      // Frame elements: direction 1, frame 1, element 3.
      {33, core::TABLE_FREL, 1, 1, 1, 3, s.TableStartRecords[13][14] + 3},
      // Mode-shape matrices: the item is the row, sub1 the column; superstructure order 20.
      {25, core::TABLE_MATRIX_UPPER, 1, 2, 3, 0, s.TableStartRecords[5][29] + 3 + 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::RecordStoreRecordNumber(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2), c.record)
        << "unit " << c.unit << " kind " << c.kind << " field " << c.field;
    EXPECT_TRUE(core::RecordStoreAddressValid(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2));
  }
  // The first index of the start records is the unit less 20, the second the kind: this is kind 44
  // of unit 26.
  int32_t start44 = s.TableStartRecords[6][44];
  int32_t count44 = s.TableItemCounts[44];
  // Symmetric matrices keep one triangle, packed by rows: (r, c) with r >= c sits at r * (r - 1) /
  // 2 + c. For (5, 3) that is 10 + 3 = 13, after one whole triangle for field 1. The pair (3, 5)
  // is swapped first and must reach the same record.
  EXPECT_EQ(core::RecordStorePairRecordNumber(state, 26, 44, 2, 0, 0, 0, 3, 5), start44 + count44 + 13);
  EXPECT_EQ(core::RecordStorePairRecordNumber(state, 26, 44, 2, 0, 0, 0, 5, 3), start44 + count44 + 13);
  // Pair tables of X frame 1 (3 levels, 4 elements) and of the base (order 2).
  // clang-format off
  struct PairCase { int kind, item, sub1, sub2, row, column; int32_t position; };
  // Tables with one small matrix per element put the triangles one after another. Kind 31 has 2 x
  // 2 matrices of 3 positions, so element 3 at (2, 1) is 2 * 3 + 2 = 8; kind 32 has 4 x 4 ones of
  // 10, so the last entry of element 4 is 40. Position 0 marks a pair outside the table: row 3 of
  // a 2 x 2 matrix, or a frame in direction 2, which has none.
  const PairCase pairs[] = {
      {31, 1, 1, 3, 2, 1, 1 + 3 * 2 + 2 - 1}, {32, 1, 1, 4, 4, 4, 40}, {33, 1, 1, 0, 3, 3, 6},
      {34, 1, 1, 0, 6, 5, 20},                {31, 1, 1, 1, 3, 1, 0},  {32, 2, 1, 1, 1, 1, 0},
      {43, 0, 0, 0, 2, 2, 3},                 {41, 0, 0, 0, 10, 10, 55},
  };
  // clang-format on
  for (const PairCase& c : pairs) {
    EXPECT_EQ(core::RecordStorePairPosition(state, c.kind, c.item, c.sub1, c.sub2, c.row, c.column), c.position)
        << "kind " << c.kind << " row " << c.row << " column " << c.column;
  }
  // Four elements with 3 positions each, and below it the triangle of an order 6 matrix, 6 * 7 / 2
  // = 21.
  EXPECT_EQ(s.TableItemCounts[31], 12);
  EXPECT_EQ(s.TableItemCounts[34], 21);
  EXPECT_EQ(core::RecordStorePairRecordNumber(state, 26, 31, 2, 1, 1, 3, 1, 2), 12 + 8);
  // Start records are offsets, without the + 1: kind 31 takes 4 fields of 12 positions, and kind
  // 32 begins right after these 48 records.
  EXPECT_EQ(s.TableStartRecords[6][32], 4 * 12);
  EXPECT_FALSE(core::RecordStorePairAddressValid(state, 26, 31, 1, 1, 1, 1, 3, 1));
  EXPECT_FALSE(core::RecordStorePairAddressValid(state, 34, 31, 1, 1, 1, 1, 1, 1));  // unit 34 has no kind-31 fields
  // Element 1 uses positions 1 to 3 of its 2 x 2 triangle, so element 2 has 4, 5 and 6 in the
  // order (1,1), (2,1), (2,2).
  const int element_two[][2] = {{1, 1}, {2, 1}, {2, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(core::RecordStorePairPosition(state, 35, 2, 0, 0, element_two[i][0], element_two[i][1]), 4 + i);
  }
}

TEST_F(StoreFixture, SizesAndDegreesOfFreedom) {
  EXPECT_EQ(state.dofs.superstructureOrder, 20);
  EXPECT_EQ(state.dofs.baseOrder, 2);
  EXPECT_EQ(state.dofs.wholeOrder, 22);
  // The 20 superstructure freedoms are two runs of 10 floors, the second starting at 11, and the 2
  // of the base follow from 21. A first number of 0 stands for a direction that is not in the
  // model.
  EXPECT_EQ(state.dofs.first[2], 11);
  EXPECT_EQ(state.dofs.first[4], 21);
  EXPECT_EQ(state.dofs.first[3], 0);
  EXPECT_EQ(state.dofs.frameFirst, 1);
  EXPECT_EQ(state.dofs.frameLast, 1);
  // An empty range is given as first beyond last, here 2 to 1, so that a loop from first to last
  // does not run at all.
  EXPECT_EQ(state.dofs.swayFirst, 2);
  EXPECT_EQ(state.dofs.swayLast, 1);
  // Unit 23: building 120 + floors 15*10 + floor elements 10*3 + elements 50*2 + springs 40*14
  // + frames 10*1 + members 15*3 + frame elements 60*4 + floor points 5*40 + cases 5*2.
  EXPECT_EQ(core::UnitRecordCount(state.store, 23), 120 + 150 + 30 + 100 + 560 + 10 + 45 + 240 + 200 + 10);
  EXPECT_EQ(core::UnitRecordCount(state.store, 24), 160);
}

TEST_F(StoreFixture, AddressesOutsideTheTablesAreFatal) {
  struct Case {
    int unit, kind, field, item, sub1, sub2;
    const char* why;
  };
  const Case cases[] = {
      {23, core::TABLE_MUSS_SPRING, 1, 3, 1, 0, "element without springs (map entry 0)"},
      {23, core::TABLE_MUSS_SPRING, 1, 1, 0, 0, "sub-index 0"},
      {23, core::TABLE_FLOR, 16, 1, 0, 0, "field beyond the kind's fields"},
      {25, core::TABLE_FLOR, 1, 11, 0, 0, "floor beyond the count"},
      {25, core::TABLE_FLOR, 1, 0, 0, 0, "item 0"},
      {24, 0, 1, 1, 5, 0, "block 5"},
      {24, 0, 1, 3, 1, 0, "case beyond the table"},
      {33, core::TABLE_FREL, 1, 2, 1, 1, "frame in a direction without frames"},
      {25, core::TABLE_MATRIX_UPPER, 1, 1, 21, 0, "column beyond the order"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(core::RecordStoreAddressValid(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2)) << c.why;
    // The accessor has to suit the unit: longs for 24, shorts for 23, reals for 25 and 33. With
    // one of another type the call would quietly give 0 or do nothing, as checked further down,
    // and the bad address would not be refused.
    if (c.unit == 24) {
      EXPECT_THROW(core::RecordStoreGetLong(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2), FatalError)
          << c.why;
    } else if (c.unit == 23) {
      EXPECT_THROW(core::RecordStorePutShort(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2, 1), FatalError)
          << c.why;
    } else {
      EXPECT_THROW(core::RecordStorePutReal(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2, 1.0), FatalError)
          << c.why;
    }
  }
  try {
    core::RecordStoreGetShort(state, 23, core::TABLE_MUSS_SPRING, 4, 3, 1, 0);
  } catch (const FatalError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("unit 23, kind 6, field 4, item 3"), std::string::npos) << text;
  }
  // Outside an operation's units or kinds: 0, blanks, or nothing.
  EXPECT_EQ(core::RecordStoreGetShort(state, 25, 1, 1, 1, 0, 0), 0);
  EXPECT_EQ(core::RecordStoreGetShort(state, 23, 31, 1, 1, 0, 0), 0);
  EXPECT_EQ(core::RecordStoreGetReal(state, 23, 1, 1, 1, 0, 0), 0.0);
  EXPECT_EQ(core::RecordStoreGetPairReal(state, 26, 30, 1, 1, 0, 0, 1, 1), 0.0);
  EXPECT_EQ(core::RecordStoreGetName(state, 22, 1, 1, 1, 0, 0), std::string(60, ' '));
  // A write to a unit and kind the operation does not serve is dropped without an exception.
  EXPECT_NO_THROW(core::RecordStorePutReal(state, 26, 1, 1, 1, 0, 0, 1.0));
  EXPECT_EQ(core::RecordStoreGetLong(state, 24, 1, 1, 1, 1, 0), 0);
}

// An item's position worked out once must give what the address forms give: the same value for
// every field, and the same refusal, word for word, for a field or item outside the tables.
TEST_F(StoreFixture, ItemFormsAgreeWithTheAddressForms) {
  // clang-format off
  struct Case { int unit, kind, field, item, sub1, sub2; };
  const Case cases[] = {
      {23, core::TABLE_MUSS_SPRING, 2, 2, 3, 0}, {23, core::TABLE_FLOR, 5, 4, 0, 0},
      {25, core::TABLE_FLOR, 3, 10, 0, 0},       {33, core::TABLE_FREL, 1, 1, 1, 3},
      {32, core::TABLE_FLOR, 1, 2, 0, 0},        {31, core::TABLE_BUILDING, 7, 1, 0, 0},
      // refused
      {23, core::TABLE_MUSS_SPRING, 1, 3, 1, 0}, {23, core::TABLE_FLOR, 16, 1, 0, 0},
      {25, core::TABLE_FLOR, 1, 11, 0, 0},       {33, core::TABLE_FREL, 1, 2, 1, 1},
      {32, core::TABLE_FLOR, 0, 1, 0, 0},
  };
  // clang-format on
  auto outcome = [](auto&& call) -> std::string {
    // Turns a value and a refusal alike into text, so that one comparison covers both, including
    // the wording of the message.
    try {
      return "value " + std::to_string(call());
    } catch (const FatalError& e) {
      return std::string("refused: ") + e.what();
    }
  };
  int value = 0;
  for (const Case& c : cases) {
    // This call stands outside the outcome wrapper, so it must not throw even for an item beyond
    // the tables. The refusal has to wait until a field is read or written, because only then are
    // the unit and field for the message known.
    const core::RecordStoreItem at = core::RecordStoreItemOf(state, c.kind, c.item, c.sub1, c.sub2);
    // A new number per case, so that a value left by an earlier case cannot pass for this one.
    ++value;
    std::string byItem, byAddress;
    // Each pair writes through one form and reads through the other, which only works if both
    // reach the same record. For a refused address the write throws first, so byItem carries the
    // message of the item form and byAddress that of the address form.
    if (c.unit == 23 || c.unit == 31) {
      byItem = outcome([&] {
        core::RecordStorePutShort(state, c.unit, at, c.field, static_cast<int16_t>(value));
        return core::RecordStoreGetShort(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2);
      });
      byAddress = outcome([&] {
        core::RecordStorePutShort(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2, static_cast<int16_t>(value));
        return core::RecordStoreGetShort(state, c.unit, at, c.field);
      });
    } else if (c.unit == 32) {
      byItem = outcome([&] {
        core::RecordStorePutResultLong(state, c.unit, at, c.field, value);
        return core::RecordStoreGetResultLong(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2);
      });
      byAddress = outcome([&] {
        core::RecordStorePutResultLong(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2, value);
        return core::RecordStoreGetResultLong(state, c.unit, at, c.field);
      });
    } else {
      byItem = outcome([&] {
        core::RecordStorePutReal(state, c.unit, at, c.field, value + 0.5);
        return core::RecordStoreGetReal(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2);
      });
      byAddress = outcome([&] {
        core::RecordStorePutReal(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2, value + 0.5);
        return core::RecordStoreGetReal(state, c.unit, at, c.field);
      });
    }
    EXPECT_EQ(byItem, byAddress) << "unit " << c.unit << " kind " << c.kind << " field " << c.field;
    const bool valid = core::RecordStoreAddressValid(state, c.unit, c.kind, c.field, c.item, c.sub1, c.sub2);
    // Two equal refusals of a good address would satisfy the comparison above; this ties the
    // outcome to the validity check. The rfind from position 0 tests whether the text starts with
    // the prefix.
    EXPECT_EQ(byItem.rfind("value ", 0) == 0, valid) << byItem;
  }
}

TEST_F(StoreFixture, SymmetricMatrixOfAnElementThroughBothPaths) {
  core::RecordStorePutPairReal(state, 26, 35, 1, 2, 0, 0, 1, 1, 11.0);
  core::RecordStorePutPairReal(state, 26, 35, 1, 2, 0, 0, 1, 2, 21.0);
  core::RecordStorePutPairReal(state, 26, 35, 1, 2, 0, 0, 2, 2, 22.0);
  double m[4] = {};
  // The third argument is the direction: 1 reads records into the array, 2 writes the array to the
  // records. Reading fills both triangles, so the one stored value 21 appears at m[1] and m[2].
  core::RecordStoreTransferSymmetricMatrix(state, 2, 1, 26, 35, 1, 2, 0, 0, 1, 2, m);
  EXPECT_EQ(m[0], 11.0);
  EXPECT_EQ(m[1], 21.0);
  EXPECT_EQ(m[2], 21.0);
  EXPECT_EQ(m[3], 22.0);
  // Columns are contiguous, so w[2] is entry (1, 2). The 99 there must not reach the record that
  // (2, 1) shares with it, which keeps 2.
  double w[4] = {1.0, 2.0, 99.0, 3.0};  // upper triangle is not written
  core::RecordStoreTransferSymmetricMatrix(state, 2, 2, 26, 35, 1, 1, 0, 0, 1, 2, w);
  EXPECT_EQ(core::RecordStoreGetPairReal(state, 26, 35, 1, 1, 0, 0, 2, 1), 2.0);
  EXPECT_EQ(core::RecordStoreGetPairReal(state, 26, 35, 1, 1, 0, 0, 2, 2), 3.0);
  // The whole-structure matrix of order 22.
  std::vector<double> k(22 * 22, 0.0);
  for (int c = 1; c <= 22; ++c) {
    // Only the lower triangle is filled, each value naming its place as row * 100 + column. Entry
    // (5, 17) is therefore found as (17, 5), 1705, and the zeros above the diagonal must leave no
    // trace.
    for (int r = c; r <= 22; ++r) k[static_cast<size_t>((r - 1) + (c - 1) * 22)] = r * 100 + c;
  }
  core::RecordStoreTransferSymmetricMatrix(state, 22, 2, 26, 44, 3, 0, 0, 0, 1, 22, k.data());
  EXPECT_EQ(core::RecordStoreGetPairReal(state, 26, 44, 3, 0, 0, 0, 5, 17), 1705.0);
  // Read back whole into a matrix of another leading dimension: both triangles, every entry as the
  // entry's own get gives it; a block from row 3 takes the records from the block's start.
  std::vector<double> back(30 * 30, -1.0), part(30 * 30, -1.0);
  core::RecordStoreTransferSymmetricMatrix(state, 30, 1, 26, 44, 3, 0, 0, 0, 1, 22, back.data());
  core::RecordStoreTransferSymmetricMatrix(state, 30, 1, 26, 44, 3, 0, 0, 0, 3, 9, part.data());
  for (int c = 1; c <= 22; ++c) {
    for (int r = 1; r <= 22; ++r) {
      const double want = core::RecordStoreGetPairReal(state, 26, 44, 3, 0, 0, 0, r, c);
      EXPECT_EQ(back[static_cast<size_t>((r - 1) + (c - 1) * 30)], want) << r << ", " << c;
      const bool inPart = r >= 3 && r <= 9 && c >= 3 && c <= 9;
      // The array side is shifted by the block's first row, the record side is not: entry (3, 3)
      // receives record (1, 1), 101, and entry (5, 4) receives record (3, 2), 302. Outside rows
      // and columns 3 to 9 the marker must remain.
      const double fromStart = inPart ? core::RecordStoreGetPairReal(state, 26, 44, 3, 0, 0, 0, r - 2, c - 2) : -1.0;
      EXPECT_EQ(part[static_cast<size_t>((r - 1) + (c - 1) * 30)], fromStart) << r << ", " << c;
    }
  }
  EXPECT_THROW(core::RecordStoreTransferSymmetricMatrix(state, 22, 1, 26, 36, 1, 0, 0, 0, 1, 2, k.data()), FatalError);
}

TEST_F(StoreFixture, SquareMatrixRowsAreDegreesOfFreedom) {
  std::vector<double> phi(215 * 20, 0.0);
  for (int c = 1; c <= 20; ++c) {
    // The value tells row and column apart, 7.03 being row 7, column 3, so a transposed transfer
    // would show up.
    for (int r = 1; r <= 20; ++r) phi[static_cast<size_t>((r - 1) + (c - 1) * 215)] = r + c / 100.0;
  }
  core::RecordStoreTransferSquareMatrix(state, 215, 2, 25, core::TABLE_MATRIX_UPPER, 1, 1, 20, phi.data());
  // Record R0 + (r - 1) * order + c holds matrix(r, c); the item is r and sub1 is c.
  EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_MATRIX_UPPER, 1, 7, 3, 0), 7.03);
  int32_t r0 = state.store.TableStartRecords[5][29];
  EXPECT_EQ(core::RecordStoreRecordNumber(state, 25, core::TABLE_MATRIX_UPPER, 1, 7, 3, 0), r0 + 6 * 20 + 3);
  std::vector<double> back(215 * 20, 0.0);
  core::RecordStoreTransferSquareMatrix(state, 215, 1, 25, core::TABLE_MATRIX_UPPER, 1, 1, 20, back.data());
  // Compares all 215 rows of each column, so the transfer must also leave rows 21 to 215 alone.
  EXPECT_EQ(back, phi);
}

TEST_F(StoreFixture, RunsOfRealsStartAtTheItemsFirstPosition) {
  double springs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  core::RecordStoreTransferReals(state, 0, 2, 25, core::TABLE_MUSS_SPRING, 4, 2, 0, 1, 8, springs);
  EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_MUSS_SPRING, 4, 2, 5, 0), 5.0);
  // Spring 6 of element 1 is the record just before the run; still 0, it shows that the write did
  // not start too early.
  EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_MUSS_SPRING, 4, 1, 6, 0), 0.0);
  double floors[10] = {};
  for (int f = 1; f <= 10; ++f) core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 21, f, 0, 0, f * 1.5);
  core::RecordStoreTransferReals(state, 0, 1, 25, core::TABLE_FLOR, 21, 7, 0, 1, 10, floors);
  EXPECT_EQ(floors[2], 4.5);  // entry i is item i whatever item is passed
  EXPECT_EQ(floors[9], 15.0);
  double shifted[5] = {};
  // Entries 3 to 5 of the array take items 1 to 3, giving 1.5, 3.0 and 4.5 at indices 2 to 4, and
  // the entries before them stay as they were.
  core::RecordStoreTransferReals(state, 0, 1, 25, core::TABLE_FLOR, 21, 1, 0, 3, 5, shifted);
  EXPECT_EQ(shifted[2], 1.5);  // the run starts at entry `first`
  EXPECT_EQ(shifted[4], 4.5);
  EXPECT_EQ(shifted[0], 0.0);
  // Nine springs of an element with eight run into the next element's: refused.
  double nine[9] = {};
  EXPECT_THROW(core::RecordStoreTransferReals(state, 0, 1, 25, core::TABLE_MUSS_SPRING, 4, 2, 0, 1, 9, nine),
               FatalError);
  core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 2, 3, 0, 0, 4.0);
  core::RecordStorePutReal(state, 25, core::TABLE_FLOR, 3, 3, 0, 0, 2.5);
  // The third field number is the target: field 4 of floor 3 becomes field 2 times field 3, 4.0 *
  // 2.5 = 10.0.
  core::RecordStoreMultiplyReals(state, 25, core::TABLE_FLOR, 2, 3, 4, 3, 0, 0);
  EXPECT_EQ(core::RecordStoreGetReal(state, 25, core::TABLE_FLOR, 4, 3, 0, 0), 10.0);
}

TEST(RecordStoreCache, ThresholdIsExact) {
  core::RecordStore store;
  struct Case {
    int unit;
    int32_t size;
    bool cached;
  };
  // A limit is itself still held, one record more is not. An empty unit is not held either, and
  // unit 21 is not even with a single record.
  const Case cases[] = {
      {23, 75000, true},
      {23, 75001, false},
      {25, 200000, true},
      {25, 200001, false},
      {26, 300000, true},
      {26, 300001, false},
      {31, 10000, true},
      {31, 10001, false},
      {32, 30000, true},
      {32, 30001, false},
      {33, 100000, true},
      {33, 100001, false},
      {34, 150000, true},
      {34, 150001, false},
      {21, 1, false},
      {23, 0, false},
  };
  for (const Case& c : cases) {
    // Sizes are indexed by the unit less 20 and set directly, so the limits are tested without a
    // model of that size.
    store.UnitSize[static_cast<size_t>(c.unit - 20)] = c.size;
    EXPECT_EQ(core::UnitIsCached(store, c.unit), c.cached) << c.unit << " " << c.size;
  }
}

// A program that rewrites the files all along holds units beyond their limits whole where they
// fit in its room: the results first, then the model's values; a unit it asks no copy of never.
TEST(RecordStoreCache, UnitsBeyondTheirLimitsAreHeldWholeWhereTheyFit) {
  // Bytes per record follow the type of the unit: 2 for shorts, 4 for longs, 8 for reals. The
  // count is widened before the multiplication so that the product is formed in 64 bits.
  auto bytesOf = [](const core::RecordStore& s, int unit) {
    return uint64_t(core::UnitRecordCount(s, unit)) * (unit == 23 || unit == 31 ? 2 : (unit == 32 ? 4 : 8));
  };
  CoreState probe;
  core::SetDimensionLimits(probe.limits, core::STANDARD_DIMENSION_LIMITS);
  core::CopyFieldsPerKind(probe.store);
  probe.store.TableItemCounts[core::TABLE_BUILDING] = 1;
  // With 5000 elements, unit 23 has 60 * 5000 = 300000 records for them against a limit of 75000,
  // and unit 33 has 600000 against 100000.
  probe.store.TableItemCounts[core::TABLE_FREL] = 5000;  // every unit of the elements past its limit
  core::ComputeRecordStoreOffsets(probe);
  const uint64_t b33 = bytesOf(probe.store, 33), b31 = bytesOf(probe.store, 31), b32 = bytesOf(probe.store, 32);
  struct Case {
    const char* name;
    uint64_t room;
    uint32_t copies;
    std::vector<int> held;
  };
  // Room is given in terms of the sizes just measured, so the cases stay right if the field counts
  // change a little. In the fourth case the mask clears the bit of unit 33 and its room goes to
  // 31, 32 and 23; unit 25, with 140 fields per element against 120, is larger than that room and
  // stays out.
  const Case cases[] = {
      {"no room", 0, core::kEveryStoreCopy, {}},
      {"room for the maxima", b33, core::kEveryStoreCopy, {33}},
      // Unit 32 comes before 31 but does not fit beside 33; the smaller 31 still does.
      {"room for two", b33 + b31 + b32 / 2, core::kEveryStoreCopy, {33, 31}},
      {"a unit asked no copy of", b33, ~core::StoreCopyBit(33), {31, 32, 23}},
      {"room for all", uint64_t(1) << 40, core::kEveryStoreCopy, {23, 25, 31, 32, 33}},
  };
  for (const Case& c : cases) {
    CoreState state;
    state.limits = probe.limits;
    // Limits, field counts, item counts and room must all be in place before the offsets are
    // computed, as the copies are chosen and sized in that call.
    state.store.FieldsPerKind = probe.store.FieldsPerKind;
    state.store.TableItemCounts = probe.store.TableItemCounts;
    state.store.wholeCopyBytes = c.room;
    core::ComputeRecordStoreOffsets(state, c.copies);
    const core::RecordStore& s = state.store;
    const std::pair<int, size_t> copies[] = {
        {23, s.copy23.size()},
        {25, s.copy25.size()},
        {31, s.copy31.size()},
        {32, s.copy32.size()},
        {33, s.copy33.size()},
    };
    // A unit is held whole or not at all: the flag and the length of its copy must agree, with the
    // full record count or 0 and nothing between.
    for (const auto& [unit, size] : copies) {
      const bool held = std::find(c.held.begin(), c.held.end(), unit) != c.held.end();
      EXPECT_EQ(core::UnitIsCached(s, unit), held) << c.name << ", unit " << unit;
      EXPECT_EQ(size, held ? size_t(core::UnitRecordCount(s, unit)) : 0u) << c.name << ", unit " << unit;
    }
  }
}

}  // namespace
