// The small core test model with a floor torsion spring on floor 2 added and the result files
// of case 1 open, for the device routines that read and write the stores.
#pragma once

#include "DeviceRecordIO.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace devicetest {

struct Store {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  Store() {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = coretest::SmallModel(state.limits, counts);
    counts.FloorItemCounts(2, 1) = 1;
    image.SetWord(core::HEADER_RESTORING_FORCES, 4);  // restoring-force definitions
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 0);
  }
  void S(const devices::ElementAddress& e, int field, int v) {
    devices::io::PutModelShort(state, e, field, static_cast<int16_t>(v));
  }
  void R(const devices::ElementAddress& e, int field, double v) { devices::io::PutModelReal(state, e, field, v); }
  int16_t MS(const devices::ElementAddress& e, int field) { return devices::io::ModelShort(state, e, field); }
  double M(const devices::ElementAddress& e, int field) { return devices::io::ModelReal(state, e, field); }
  double Res(const devices::ElementAddress& e, int field) { return devices::io::ResultReal(state, e, field); }
  void PutRes(const devices::ElementAddress& e, int field, double v) { devices::io::PutResultReal(state, e, field, v); }
};

}  // namespace devicetest
