/*
 * Writes single fields into a small model's work files and reads them back through the element
 * parameter reader, so that a mixed-up table, index or value width shows as a wrong number.
 */
#include "hysteresis/SpringModelContext.h"

#include <gtest/gtest.h>

#include "solvercore/constants.h"
#include "solvercore/recordstore.h"
#include "testmodel.h"
#include "testsupport.h"

namespace {

TEST(RecordStoreElementParameters, ReadsTheElementsOwnFields) {
  // Declared first, so it is destroyed after the state that was given its path.
  testsupport::ScratchDir dir;
  core::CoreState state;
  coretest::InitState(state, dir.path());
  core::ModelCountTables counts;
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  core::CreateModelWorkFiles(state, image, counts);
  core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, core::TABLE_FREL, 22, 1, 1, 4, 7);
  core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, 44, 1, 1, 4, 2.5);
  // Same field on the neighbouring element: a slip in the last index would give -1.0 where 2.5 is
  // expected.
  core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, 44, 1, 1, 3, -1.0);
  core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, core::TABLE_MUSS_SPRING, 42, 2, 8, 0, 9.0);

  hyst::RecordStoreElementParameters parameters(state);
  // The key carries table and indices, the field number follows separately, whereas the puts take
  // the field before the indices.
  EXPECT_EQ(parameters.Short({core::TABLE_FREL, 1, 1, 4}, 22), 7);
  EXPECT_EQ(parameters.Real({core::TABLE_FREL, 1, 1, 4}, 44), 2.5);
  EXPECT_EQ(parameters.Real({core::TABLE_FREL, 1, 1, 3}, 44), -1.0);
  EXPECT_EQ(parameters.Real({core::TABLE_MUSS_SPRING, 2, 8, 0}, 42), 9.0);
  core::CloseModelWorkFiles(state);
}

}  // namespace
