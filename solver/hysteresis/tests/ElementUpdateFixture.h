// The small in-memory model the element update's tests share, and the checks they share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ElementStore.h"
#include "LocatedHistoryElements.h"
#include "hysteresis/ElementUpdate.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace elementupdatetest {

using hyst::ElementAddress;
using hyst::HysteresisState;

// The history files of cases first + 1 .. first + ways hold the bytes of case first's, which are
// not all zero (each way wrote the same items another way).
inline void ExpectWaysWroteTheSame(const testsupport::ScratchDir& dir, int first, int ways, const std::string& what = "") {
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string expected = testsupport::ReadBytes(dir.file(core::ResultFileName(first, part)));
    EXPECT_NE(expected.find_first_not_of('\0'), std::string::npos) << part << what;
    for (int way = 1; way <= ways; ++way)
      EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(first + way, part))), expected)
          << part << what << " way " << way;
  }
}

// Ten floors with X and Y freedoms, base X, Y and rotation (dofs 21, 22, 23), two X sway springs
// and one Y sway spring, one rocking spring of each direction (no rocking freedoms),
// one base torsion spring, three floor elements, two multi-shear-spring elements and a frame.
struct ModelFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  hyst::ResponseVectors vectors;
  std::ostringstream console;

  // The small model with its frame and floor elements, counts derived; histories still to choose.
  core::HeaderImage SmallModelImage() {
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    image.SetWord(core::HEADER_DOF_BASE_THETA, 1);
    image.SetWord(core::HEADER_SWAY_X, 2);
    image.SetWord(core::HEADER_SWAY_Y, 1);
    image.SetWord(core::HEADER_BASE_TORSION_SPRINGS, 1);
    image.SetWord(core::HEADER_ROCKING_X, 1);
    image.SetWord(core::HEADER_ROCKING_Y, 1);
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    return image;
  }

  ModelFixture() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(10, 1, 1);  // X sway spring 1
    image.SetHistoryOutput(3, 2, 1);   // floor element 2
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
    state.options(core::OPTION_ANALYSIS_KIND) = 3;
    // Springs without a rule of their own: the elastic trial force.
    for (int d = 1; d <= 2; ++d)
      for (int sp = 1; sp <= 3 - d; ++sp) Put23(core::TABLE_SWAY, 21, d, sp, 0, 999);
    Put23(core::TABLE_BATO, 21, 1, 0, 0, 999);
    for (auto& v : vectors.v) v.assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
  }
  ~ModelFixture() override { state.files.CloseAll(); }

  double R33(int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
    return core::RecordStoreGetReal(state, 33, kind, field, item, sub1, sub2);
  }
  void Put25(int kind, int field, int item, int sub1, double v) {
    core::RecordStorePutReal(state, 25, kind, field, item, sub1, 0, v);
  }
  void Put23(int kind, int field, int item, int sub1, int sub2, std::int16_t v) {
    core::RecordStorePutShort(state, 23, kind, field, item, sub1, sub2, v);
  }
  void Put33(int kind, int field, int item, int sub1, int sub2, double v) {
    core::RecordStorePutReal(state, 33, kind, field, item, sub1, sub2, v);
  }
  // The base displacement (X, Y, rotation) and its increment over the step.
  void BaseMotion(double x, double y, double r, double dx, double dy, double dr) {
    const int g4 = state.dofs.first[4], g5 = state.dofs.first[5], g6 = state.dofs.first[6];
    vectors.V(7)[g4 - 1] = x;
    vectors.V(7)[g5 - 1] = y;
    vectors.V(7)[g6 - 1] = r;
    vectors.V(10)[g4 - 1] = dx;
    vectors.V(10)[g5 - 1] = dy;
    vectors.V(10)[g6 - 1] = dr;
  }
  hyst::ElementStepContext Context(std::int32_t time, hyst::YieldFlagTables& flags) {
    hyst::ElementStepContext ctx{state, counts, {}, time, 10000, {}, &vectors, &flags, nullptr, nullptr, {}};
    ctx.dispatch.console = &console;
    return ctx;
  }
};

// Frame (1, 1) of model 1 with loading mode L: levels 1-3 on floors 1-3, elements 1-3 from
// level e - 1 to e and element 4 from level 1 to 3, all on floor element 1 with stiffness 200.
inline void ChainFrame(ModelFixture& m, int L) {
  core::RecordStorePutShort(m.state, 23, core::TABLE_FRAM, 1, 1, 1, 0, 1);
  core::RecordStorePutShort(m.state, 23, core::TABLE_FRAM, 7, 1, 1, 0, static_cast<std::int16_t>(L));
  for (int j = 1; j <= 3; ++j) m.Put23(core::TABLE_FRMA, 1, 1, 1, j, static_cast<std::int16_t>(j));
  const int ends[4][3] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {1, 3, 1}};
  for (int e = 1; e <= 4; ++e) {
    m.Put23(core::TABLE_FREL, 21, 1, 1, e, 999);
    for (int k = 0; k < 3; ++k) m.Put23(core::TABLE_FREL, 42 + k, 1, 1, e, static_cast<std::int16_t>(ends[e - 1][k]));
    m.Put23(core::TABLE_FREL, 41, 1, 1, e, 1);
    m.Put33(core::TABLE_FREL, 21, 1, 1, e, 200.0);
  }
}

// The small model's header with floors of X and Y or of X alone, with or without a base.
inline core::HeaderImage FloorImage(const core::CoreState& state, core::ModelCountTables& counts, bool y, bool base) {
  core::HeaderImage image = coretest::SmallModel(state.limits, counts);
  image.SetWord(core::HEADER_DOF_Y, y ? 1 : 0);
  image.SetWord(core::HEADER_DOF_BASE_X, base ? 1 : 0);
  image.SetWord(core::HEADER_DOF_BASE_Y, y && base ? 1 : 0);
  image.SetCounts(counts);
  image.DeriveItemCounts(counts);
  return image;
}

// The small model with floors of X and Y or of X alone, with or without a base, its result files
// open: the floor elements' relative values read its freedoms.
struct FloorModel {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  FloorModel(bool y, bool base) {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = FloorImage(state, counts, y, base);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  ~FloorModel() { state.files.CloseAll(); }
};

}  // namespace elementupdatetest
