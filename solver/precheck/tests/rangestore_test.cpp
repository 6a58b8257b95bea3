/*
 * Calls the range-storing routines directly on a prepared model and reads the results back through
 * the record store getters. It fixes how keys and value ranges map to stored fields, and that keys
 * out of range or an unsuitable unit leave the store untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "platform/blanks.h"
#include "precheck/rangestore.h"
#include "solvercore/control.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

precheck::RangeKeys Keys(int16_t a, int16_t b, int16_t c = 0) {
  precheck::RangeKeys k;
  k.k[0] = a;
  k.k[1] = b;
  k.k[2] = c;
  return k;
}

TEST(RangeStores, WaveTableAndWaveNames) {
  RunFixture run;
  run.WriteInputLines({"*Flor", "1", "*Wave", "2"});
  run.PrepareModel();
  const int32_t longs[] = {11, 12, 13};
  // Values 2 to 3 of the array go to consecutive fields from 5 on: 12 lands in field 5 and 13 in
  // field 6. The leading 11 is skipped, so field 4 stays 0.
  precheck::StoreValueRange(run.state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 5, Keys(2, 3), 2, 3, nullptr, longs, nullptr);
  EXPECT_EQ(RecordStoreGetLong(run.state.core, UNIT_WAVE_TABLE, 0, 5, 2, 3, 1), 12);
  EXPECT_EQ(RecordStoreGetLong(run.state.core, UNIT_WAVE_TABLE, 0, 6, 2, 3, 1), 13);
  EXPECT_EQ(RecordStoreGetLong(run.state.core, UNIT_WAVE_TABLE, 0, 4, 2, 3, 1), 0);
  // A case beyond the waves or a block beyond 4 stores nothing (and does not fault).
  precheck::StoreValueRange(run.state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 1, Keys(3, 1), 1, 1, nullptr, longs, nullptr);
  precheck::StoreValueRange(run.state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, 1, Keys(1, 5), 1, 1, nullptr, longs, nullptr);

  int field = 1;
  // The field is passed by reference and updated: second key 3 turns 1 into 3, where the name is
  // then found.
  precheck::StoreNameRange(run.state, UNIT_NAMES, TABLE_WAVE, field, Keys(2, 3), "WAVE-B", "");
  EXPECT_EQ(field, 3);
  EXPECT_EQ(plat::Trim(RecordStoreGetName(run.state.core, UNIT_NAMES, TABLE_WAVE, 3, 2, 1, 1), plat::Blanks::Spaces,
                       plat::Ends::Back),
            "WAVE-B");
  field = 1;
  // Second key 4 is out of range for wave names, which shows in the field keeping its 1.
  precheck::StoreNameRange(run.state, UNIT_NAMES, TABLE_WAVE, field, Keys(2, 4), "X", "");
  EXPECT_EQ(field, 1);
  // A unit that does not suit the kind stores nothing.
  field = 1;
  precheck::StoreNameRange(run.state, UNIT_NAMES, TABLE_FLOR, field, Keys(1, 1), "NAME", "LBL");
  // The label must not get through either: the record still holds its five blanks.
  EXPECT_EQ(RecordStoreGetLabel(run.state.core, UNIT_LABELS, TABLE_FLOR, 1, 1, 1, 1), "     ");
}

}  // namespace
