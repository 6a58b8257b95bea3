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
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

constexpr double kGravity = 9.80665;

struct DeviceCase {
  int32_t code;
  // The value of each column of the device's grid, in the grid's order, as typed in data of kN.
  std::vector<double> values;
  // The device's elastic stiffness (kN/cm) where it yields: its largest force then stays below
  // what that stiffness would give at its largest deformation. 0: a device that need not yield.
  double elastic = 0.0;
  const char* why = "";
};

std::ostream& operator<<(std::ostream& out, const DeviceCase& c) { return out << c.code; }

struct ModelDeleter {
  void operator()(CVK08Data* p) const { DeleteVK08Data(p); }
};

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

// The "*RestData" line that the desktop writes for a definition of `code` holding `values` in
// the fields its grid's columns fill.
std::string DefinitionLine(int32_t code, const std::vector<double>& values) {
  std::unique_ptr<CVK08Data, ModelDeleter> model(CreateVK08Data(0));
  EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(model.get()), INSTALLED_DEVICE_LIST), 0);
  SetVK08RestDataItemNum(model.get(), 1);
  CData2* row = GetCData2ExtData(GetVK08RestData(model.get()), 0);
  SetCData2StrData(row, 0, "DEV");
  SetCData2LongData(row, 7, code);
  const pallix::DeviceDeclaration* d = pallix::FindDeviceDeclaration(code);
  EXPECT_EQ(values.size(), d->parameters.size()) << "one value for each column of the grid";
  int longs = 10, doubles = 10;
  for (size_t k = 0; k < d->parameters.size() && k < values.size(); ++k) {
    if (d->parameters[k].type == 'I') {
      SetCData2LongData(row, longs++, static_cast<int>(values[k]));
    } else {
      SetCData2DoubleData(row, doubles++, values[k]);
    }
  }
  testsupport::ScratchDir dir;
  const std::string path = dir.file("definition.mav");
  EXPECT_EQ(WriteVK08MavFile(model.get(), path.c_str(), 0), 1);
  const std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(path));
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "*RestData") return lines[i + 1];
  ADD_FAILURE() << "no definition written";
  return "";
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

// clang-format off
const DeviceCase kCases[] = {
    // Springs of the hysteresis models.
    {10, {1, 500.0, 50.0, 0.5, 2.0}, 500.0},
    {11, {10.0, 1.8, 150.0, 2000.0, 2.0, 1.5, 10.0}, 405.0},
    {20, {500.0, 60.0}, 500.0},
    {30, {500.0, 60.0, 0.02, 0.2}, 500.0},
    {31, {10.0, 1.8, 150.0, 0.0005, 0.02, 0.2, 10.0}, 405.0},
    {80, {2, 0, 0, 500.0, 30.0, 0.3, 60.0, 0.01, 0.0, 0.0, 0.0, 0.4, 0.8, 1.0, 0.7}, 500.0},
    {81, {2, 0, 0, 500.0, 30.0, 0.3, 60.0, 80.0, 5.0, 0.0, 0.0, 0.4, 0.8, 1.0, 0.7}, 500.0},
    {82, {2, 0, 0, 500.0, 30.0, 0.3, 60.0, 0.01, 0.0, 0.0, 0.0, 0.4, 0.8, 1.0, 0.7}, 500.0},
    // The isolator and dampers of codes 90 to 93.
    {90, {1, 8.0, 1, -1, 2, 4.0, 0.6, 99.0, 0.5, 2.0, 1.5, 1, 150.0, 30.0, 1.5, 2}, 25.0},
    {91, {10.0, 5.0, 0.1, 40.0, 2, 0.5, 1.5, 1, 200.0, 20.0, 0.5, 4}, 24.0},
    {92, {300.0, 30.0, 0.05, 200.0, 20.0, 0.2, 40.0, -0.1}, 500.0},
    {93, {3.5, 120.0}, 95.0},
    // Further hysteresis models.
    {95, {500.0, 0.02, 50.0, 0.0, 0.0, 20.0, 18.5, 0.15, 0.0}, 500.0},
    {96, {500.0, 50.0, 0.1, -0.02, 1, 2000.0}, 400.0},
    {97, {500.0, 1.0, 50.0, 1.0, 0}, 500.0},
    {98, {1, 0.1, 500.0, 50.0, 0.1, 0.0, 0.0}, 500.0},
    // Multi-shear-spring models and devices on one spring.
    {1000, {2, 500.0, 1.0, 0.1, 100.0, 0.5, 10.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0, 0.0}, 500.0},
    {1030, {0, 500.0, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1100, {2, 500.0, 1.0, 0.1, 100.0, 0.5, 10.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0, 0.0}, 0.0},
    {1130, {0, 500.0, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1010, {1, 500.0, 0.5, 100.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1110, {1, 500.0, 0.5, 100.0, 0.0, 1.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1020, {1, 500.0, 0.5, 10.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1120, {1, 500.0, 0.5, 10.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    {1021, {2, 20.0, 10.0, 20.0, 0, 0.0, 500.0, 0.0, 1.0, 1}, 0.0},
    {1022, {100.0, 50.0, 0.5, 1.0, 0, 0.0, 0.0, 1.0, 1}, 0.0},
    {1031, {111, 1000.0, 1.0, 0, 20.0, 1, 1.0, 0, 0.0, 1.0, 0.0, 1.0, 1}, 0.0},
    {1101, {40.0, 200.0, 0.1, 2.0, 0.75, 1}, 0.0},
    {1102, {1, 40.0, 4.0, 200.0, 2.0, 0.75}, 0.0},
    {2000, {2, 300.0, 5.0, 200.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.0},
    // Material dampers.
    {3011, {3, 3200.0, 1.6, 1, 20.0, 1.0, 0, 0.0, 0.0, 1.0, 1}, 0.0},
    {3012, {1, 1000.0, 1.0, 20.0, 1.0, 1.0, 0, 0.0, 0.0, 1.0, 1}, 0.0},
    {3013, {1, 1000.0, 1.0, 0, 20.0, 1.0, 0, 0, 1, 1.0, 0, 0.0, 0.0, 1.0, 1}, 0.0},
    // Velocity-dependent devices.
    {4000, {100.0, 20.0, 150.0}, 0.0},
    {4005, {1.0, 1.0, 0.047, 0, 20.0, 1.0, 1.0, 100.0, 1, 0.5, 0.1, 40.0}, 0.0},
    // Dampers on a support spring.
    {5001, {10.0, 0, 10.0, 0.5, 0.01, 0, 0.0, 1, 1000.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0, 1, 1.0}, 0.0},
    {5002, {1, 1000.0, 1.0, 0, 1.0, 0, 20.0, 0, 0.0, 1, 1000.0, 1.0, 1.0, 0.0, 1, 1.0}, 0.0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Every, DeviceCodes, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                           return "Code" + std::to_string(info.param.code);
                         });

}  // namespace
