// Every device code the desktop offers, typed as its grid takes it, through the analysis chain:
// one storey on a frame member with the device beside it, every value of the device's grid given,
// written into the solver input by the model library and run by the programs as built. The device
// must work (carry force; the hysteretic ones yield), and the same building typed as its grids
// head the values in data of tf gives the same motion and the same forces in tf.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DeviceParameters.h"
#include "Lodric.h"
#include "Morrant.h"
#include "chain_run.h"
#include "device_definition.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using chaintest::DefinitionLine;
using chaintest::DeviceCase;

constexpr double kGravity = 9.80665;

// The values typed into the grid of `code` in data of tf: a column headed in the data's force
// unit takes the value in tf; a column of another unit takes the same number.
std::vector<double> InTf(int32_t code, const std::vector<double>& kn) {
  const pallix::DeviceDeclaration* d = pallix::FindDeviceDeclaration(code);
  std::vector<double> tf = kn;
  for (size_t k = 0; k < tf.size() && k < d->parameters.size(); ++k) {
    const pallix::DeviceParameter& p = d->parameters[k];
    bool force = pallix::HoldsDataForce(p.unit);
    // Code 90's second and third stiffnesses are ratios in form 0.
    if (p.unit == pallix::ParameterUnit::kStiffnessOrRatio && kn[4] == 0.0) force = false;
    if (force) tf[k] = kn[k] / kGravity;
  }
  return tf;
}

// One storey of 980 kN (a mass of 1 kN s2/cm) on a member of 1000 kN/cm, with the device of
// definition 1 beside it, under the first 4 s of El Centro NS, elasto-plastic.
std::string Building(int unit, const std::string& definition) {
  const double f = unit == 1 ? 1.0 / kGravity : 1.0;
  const std::vector<std::string> lines = {
      "*Titl", "1,Device beside a storey", "*Unit", std::to_string(unit), "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1",
      "*Fram", "1,0", "*FramMaEl", "1,1,1,1,2", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr",
      "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Modl", "0,0,1,0,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF",
      "*FlorHeig", "1,1,1,350.0", "*FlorWeig", plat::Format("1,1,%.9f,%.9f,0.0", 980.0 * f, 980.0 * f), "*FramName",
      "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1",
      "1,1,1,2,2,1,-1,1,1", "*FrElStif", plat::Format("1,1,1,1,1,%.9f", 1000.0 * f), "*FrElRest", "1,1,1,2,2,1,1.0",
      "*RestName", "1,1,DEV", "*RestData", definition, "*ModeDamp1", "1,1,0.02", "*WaveData",
      "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.02", "*CaseWave", "1,1,1"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class DeviceCodes : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceCodes, TypedInKnAndInTfTheDeviceWorksAlike) {
  const DeviceCase& c = GetParam();
  chaintest::Chain::Store store[2];
  for (int unit : {0, 1}) {
    SCOPED_TRACE(unit == 0 ? "kN" : "tf");
    const std::string definition = DefinitionLine(c.code, unit == 0 ? c.values : InTf(c.code, c.values));
    chaintest::Chain chain(chaintest::Chain::FromText{}, "device", Building(unit, definition));
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    store[unit] = chain.ReadStore();
    ASSERT_EQ(store[unit].memberForce.size(), 2u);
  }
  const chaintest::Chain::Store& kn = store[0];
  const chaintest::Chain::Store& tf = store[1];
  // The device works.
  const double force = kn.memberForce[1], deformation = kn.memberDeformation[1];
  EXPECT_GT(force, 1.0) << "the device carries no force";
  EXPECT_TRUE(std::isfinite(force));
  if (c.elastic > 0.0) {
    EXPECT_LT(force, 0.95 * c.elastic * deformation) << "the device does not yield";
  }
  // The same motion, the same forces.
  ASSERT_EQ(kn.maxDisplacement.size(), tf.maxDisplacement.size());
  for (size_t i = 0; i < kn.maxDisplacement.size(); ++i)
    EXPECT_NEAR(tf.maxDisplacement[i], kn.maxDisplacement[i], 1e-5 * std::fabs(kn.maxDisplacement[0]) + 1e-9)
        << "freedom " << i + 1;
  for (size_t e = 0; e < 2; ++e) {
    EXPECT_NEAR(tf.memberDeformation[e], kn.memberDeformation[e], 1e-5 * std::fabs(kn.memberDeformation[e]) + 1e-9)
        << "element " << e + 1;
    EXPECT_NEAR(tf.memberForce[e] * kGravity, kn.memberForce[e], 1e-5 * std::fabs(kn.memberForce[e]) + 1e-9)
        << "element " << e + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Every, DeviceCodes, testing::ValuesIn(chaintest::kDeviceCases),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                           return "Code" + std::to_string(info.param.code);
                         });

}  // namespace
