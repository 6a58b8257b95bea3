// Every restoring-force code the solvers read: a definition with distinct parameters written by
// the model into a solver input, read back into a model with the installed device list, and
// read by the pre-check into the same values, field by field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "fixture.h"
#include "precheck/datapass.h"
#include "precheck/report.h"
#include "RestDataLayouts.h"
#include "solvercore/recordstore.h"
#include "testsupport.h"

namespace {

using namespace core;

struct ModelDeleter {
  void operator()(CVK08Data* p) const { DeleteVK08Data(p); }
};
using Model = std::unique_ptr<CVK08Data, ModelDeleter>;

Model WithInstalledDevices() {
  Model m(CreateVK08Data(0));
  EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(m.get()), INSTALLED_DEVICE_LIST), 0);
  return m;
}

// Distinct values, exact in binary and in six decimals: parameter n of its kind.
int32_t IntegerParameter(int n) { return 11 + 3 * n; }
double RealParameter(int n) { return 0.5 + 1.25 * n; }

std::string RestDataLine(const std::string& text) {
  const std::vector<std::string> lines = testsupport::CrLfLines(text);
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i] == "*RestData") return lines[i + 1];
  return {};
}

TEST(RestDataCodes, EveryCodeTheSolversReadSurvivesTheModelAndReachesThePreCheck) {
  int codes = 0;
  for (const pallix::RestDataLayoutText& layout : pallix::kRestDataLayouts) {
    const int32_t code = layout.code;
    ++codes;
    SCOPED_TRACE(code);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("model.mav");
    Model written = WithInstalledDevices();
    SetVK08RestDataItemNum(written.get(), 1);
    CData2* row = GetCData2ExtData(GetVK08RestData(written.get()), 0);
    SetCData2LongData(row, 7, code);
    for (int n = 0; n < 17; ++n) SetCData2LongData(row, 10 + n, IntegerParameter(n));
    for (int n = 0; n < 20; ++n) SetCData2DoubleData(row, 10 + n, RealParameter(n));
    ASSERT_EQ(WriteVK08MavFile(written.get(), path.c_str(), 0), 1);

    // The model: code, device and every parameter of the layout.
    Model read = WithInstalledDevices();
    ASSERT_EQ(ReadVK08MavFile(read.get(), path.c_str(), 0, 0), 1);
    EXPECT_EQ(GetVK08MavNotKeptNum(read.get()), 0);
    CData2* back = GetCData2ExtData(GetVK08RestData(read.get()), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetCData2LongData(back, 7), code);
    EXPECT_NE(GetCData2LongData(back, 2), 0) << "the installed device list knows the code";
    int integers = 0, reals = 0;
    pallix::ForEachRestDataField(layout, [&](char type, int) { ++(type == 'I' ? integers : reals); });
    for (int n = 0; n < integers; ++n) EXPECT_EQ(GetCData2LongData(back, 10 + n), IntegerParameter(n)) << "I" << n;
    for (int n = 0; n < reals; ++n) EXPECT_EQ(GetCData2DoubleData(back, 10 + n), RealParameter(n)) << "R" << n;

    // The pre-check: each line field in the definition field the table names.
    precheck_test::RunFixture run;
    run.WriteInputLines({"*Flor", "1", "*Rest", "1", "*RestData", RestDataLine(testsupport::ReadBytes(path))});
    run.PrepareModel();
    precheck::ReadDataSections(run.state);
    EXPECT_EQ(run.state.report.errorCount, 0);
    auto integer = [&](int k) { return RecordStoreGetShort(run.state.core, UNIT_MODEL_SHORT, TABLE_REST, k, 1, 1, 1); };
    auto real = [&](int k) { return RecordStoreGetReal(run.state.core, UNIT_MODEL_REAL, TABLE_REST, k, 1, 1, 1); };
    EXPECT_EQ(integer(1), code);
    int i = 0, r = 0;
    pallix::ForEachRestDataField(layout, [&](char type, int field) {
      if (type == 'I') {
        if (field != layout.constantInteger) {
          EXPECT_EQ(integer(field), IntegerParameter(i)) << "integer " << field;
        }
        ++i;
      } else {
        EXPECT_EQ(real(field), RealParameter(r++)) << "real " << field;
      }
    });
    if (layout.constantInteger != 0) {
      EXPECT_EQ(integer(layout.constantInteger), layout.constantValue);
    }
  }
  EXPECT_EQ(codes, 84);
}

// Every device the desktop offers reaches the solvers: its type is one they read a definition
// line of, and no other record stands for the same type (a definition read back finds its
// device by the type).
TEST(RestDataCodes, EveryInstalledDeviceIsWrittenAsALineTheSolversRead) {
  Model m = WithInstalledDevices();
  CData2Ext* list = GetVK08DeviceListData(m.get());
  std::map<int32_t, int32_t> deviceOfType;
  for (int i = 0; i < GetCData2ExtSize(list); ++i) {
    CData2* record = GetCData2ExtData(list, i);
    const int32_t type = GetCData2LongData(record, 2), device = GetCData2No(record);
    EXPECT_NE(pallix::FindRestDataLayoutText(type), nullptr) << "device " << device << ", type " << type;
    const auto [it, first] = deviceOfType.emplace(type, device);
    EXPECT_TRUE(first) << "type " << type << ": devices " << it->second << " and " << device;
  }
  EXPECT_FALSE(deviceOfType.empty());
}

}  // namespace
