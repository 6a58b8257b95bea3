// Device definitions as the engineer types them into the device grids, and the "*RestData" line
// the desktop writes of them, for the end-to-end tests (they link the model and the solver input
// libraries).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceParameters.h"
#include "Lodric.h"
#include "Morrant.h"
#include "testsupport.h"

namespace chaintest {

struct VK08Deleter {
  void operator()(CVK08Data* p) const { DeleteVK08Data(p); }
};

// The "*RestData" line that the desktop writes for a definition of `code` holding `values` in
// the fields its grid's columns fill.
inline std::string DefinitionLine(int32_t code, const std::vector<double>& values) {
  std::unique_ptr<CVK08Data, VK08Deleter> model(CreateVK08Data(0));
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

struct DeviceCase {
  int32_t code;
  // The value of each column of the device's grid, in the grid's order, as typed in data of kN.
  std::vector<double> values;
  // The device's elastic stiffness (kN/cm) where it yields: its largest force then stays below
  // what that stiffness would give at its largest deformation. 0: a device that need not yield.
  double elastic = 0.0;
  const char* why = "";
};

inline std::ostream& operator<<(std::ostream& out, const DeviceCase& c) { return out << c.code; }

// clang-format off
// Every device code the desktop offers, each field of its grid given a value of its own.
inline const std::vector<DeviceCase> kDeviceCases = {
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
    // Multi-shear-spring models and devices on one spring. Code 1000 is a linear spring of its
    // first value beside a dashpot whose rule runs on its rate: it need not yield.
    {1000, {2, 500.0, 1.0, 0.1, 100.0, 0.5, 10.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0.0,
            0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0, 0.0}, 0.0},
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

}  // namespace chaintest
