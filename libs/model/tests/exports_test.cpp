// The library's face: exactly the exported functions of the model interface, nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

// clang-format off
const std::set<std::string> kExports = {
    "AddVK08BaseMssDataItem", "AddVK08ElmGroupDataItem", "AddVK08FlorDataItem", "AddVK08FramDataItem",
    "AddVK08GridDataItem", "AddVK08KaiDataItem", "AddVK08KisoDataItem", "AddVK08LogData", "AddVK08MavFile",
    "AddVK08MavFileString", "AddVK08MssDataItem", "AddVK08RestDataItem", "AddVK08RockDataItem",
    "AddVK08SwayDataItem", "AddVK08WaveCaseDataItem", "AddVK08WaveGroupDataItem", "AddVK08WaveName",
    "ChcekVK08WaveGroupMakeCase", "CheckUpdateVK08DataBase", "CheckVK08MavFile", "CopyDataVK08DataFramItem",
    "CopyDataVK08DataHatenData", "CopyVK08Data", "CopyVK08DataBase", "CopyVK08DataBaseMss", "CopyVK08DataDeviceList",
    "CopyVK08DataElmGroup", "CopyVK08DataFlor", "CopyVK08DataFlorItem", "CopyVK08DataFram",
    "CopyVK08DataFramElement", "CopyVK08DataFramElmDevice", "CopyVK08DataFramItem", "CopyVK08DataGrid",
    "CopyVK08DataKai", "CopyVK08DataKiso", "CopyVK08DataKisoItem", "CopyVK08DataMode", "CopyVK08DataMss",
    "CopyVK08DataOutInfo1", "CopyVK08DataRest", "CopyVK08DataRock", "CopyVK08DataSetten", "CopyVK08DataStoreyTables", "CopyVK08DataSway",
    "CopyVK08DataWaveCase", "CopyVK08DataWaveCaseItem2", "CopyVK08DataWaveGroup", "CopyVK08DataWaveGroupItem",
    "CopyVK08DataWaveGroupItem2", "CreateVK08Data", "DeleteAllVK08WaveName", "DeleteUpNoVK08RestNo",
    "DeleteVK08BaseMssDataItem", "DeleteVK08CalcFile", "DeleteVK08Data", "DeleteVK08ElmGroupDataItem",
    "DeleteVK08FlorDataItem", "DeleteVK08FramDataItem", "DeleteVK08GridDataItem", "DeleteVK08KaiDataItem",
    "DeleteVK08KisoDataItem", "DeleteVK08MssDataItem", "DeleteVK08RestDataItem", "DeleteVK08RockDataItem",
    "DeleteVK08Storey", "DeleteVK08SwayDataItem", "DeleteVK08WaveCaseDataItem", "DeleteVK08WaveGroupDataItem",
    "FindDeviceDataFromRestData", "FindDeviceNoFromRestNo", "FindDeviceNoFromRestTypeNo",
    "FindDeviceNoFromRestTypeNoData", "GetMorrantData", "GetVK08BaseData", "GetVK08BaseMssData",
    "GetVK08BaseMssDataElmDevice", "GetVK08BaseMssDataNum", "GetVK08DataVersion", "GetVK08DeviceInitList",
    "GetVK08DeviceListData", "GetVK08DeviceListDataSelect", "GetVK08ElmGroupData", "GetVK08ElmGroupDataNum",
    "GetVK08ElmTypeData", "GetVK08ElmTypeDeviceNum", "GetVK08FlorData", "GetVK08FlorDataNum", "GetVK08FramData",
    "GetVK08FramDataNum", "GetVK08FramElement", "GetVK08FramElementNum", "GetVK08FramElmDevice",
    "GetVK08FramElmDeviceNum", "GetVK08GridData", "GetVK08GridDataNum", "GetVK08HatenData", "GetVK08KaiData",
    "GetVK08KaiDataNum", "GetVK08KisoData", "GetVK08KisoDataNum", "GetVK08KisoHatenData", "GetVK08Lodric",
    "GetVK08MavNotKept", "GetVK08MavNotKeptNum",
    "GetVK08ModeData", "GetVK08ModeDataNum", "GetVK08MssData", "GetVK08MssDataElmDevice", "GetVK08MssDataNum",
    "GetVK08OutInfo1Data", "GetVK08RestData", "GetVK08RestDataNum", "GetVK08RockData", "GetVK08RockDataElmDevice",
    "GetVK08RockDataNum", "GetVK08SettenData", "GetVK08SettenDataNum", "GetVK08SwayData", "GetVK08SwayDataElmDevice",
    "GetVK08SwayDataNum", "GetVK08WaveCalcData", "GetVK08WaveCalcNum", "GetVK08WaveCaseData",
    "GetVK08WaveCaseDataItem", "GetVK08WaveCaseDataNum", "GetVK08WaveGroupData", "GetVK08WaveGroupDataItem",
    "GetVK08WaveGroupDataNum", "GetVK08WaveItemNum", "GetVK08WaveName", "InitVK08ModelerData",
    "InitVK08WaveCaseItem", "InsertUpNoVK08RestNo", "InsertVK08BaseMssDataItem", "InsertVK08FlorDataItem",
    "InsertVK08FramDataItem", "InsertVK08KisoDataItem", "InsertVK08MssDataItem", "InsertVK08RestDataItem",
    "InsertVK08RockDataItem", "InsertVK08Storey", "InsertVK08SwayDataItem", "InsertVK08WaveCaseDataItem",
    "InsertVK08WaveGroupDataItem",
    "IsVK08RestNo", "ReSetVK08WaveData", "ReadVK08MavFile", "ReadVK08MavRestFile", "SerializeVK08Data",
    "SetVK08BaseData", "SetVK08BaseMssData", "SetVK08BaseMssDataItem", "SetVK08BaseMssDataItemNum",
    "SetVK08DataParentWnd", "SetVK08DeviceListData", "SetVK08ElmGroupData", "SetVK08ElmGroupDataItem",
    "SetVK08ElmGroupDataItemNum", "SetVK08FlorData", "SetVK08FlorDataItem", "SetVK08FlorDataItemNum",
    "SetVK08FramData", "SetVK08FramDataItem", "SetVK08FramDataItemElementNum", "SetVK08FramDataItemNum",
    "SetVK08FramDataSetDefData", "SetVK08GridData", "SetVK08GridDataItem", "SetVK08GridDataItemNum",
    "SetVK08KaiData", "SetVK08KaiDataItem", "SetVK08KaiDataItemNum", "SetVK08KisoData", "SetVK08KisoDataItem",
    "SetVK08KisoDataItemNum", "SetVK08ModeData", "SetVK08ModeDataFlorNum", "SetVK08ModeDataNum", "SetVK08MssData",
    "SetVK08MssDataItem", "SetVK08MssDataItemNum", "SetVK08OutInfo1Data", "SetVK08RestData", "SetVK08RestDataItem",
    "SetVK08RestDataItemNum", "SetVK08RockData", "SetVK08RockDataItem", "SetVK08RockDataItemNum",
    "SetVK08SettenData", "SetVK08SettenDataFlorNum", "SetVK08SettenDataNum", "SetVK08SwayData",
    "SetVK08SwayDataItem", "SetVK08SwayDataItemNum", "SetVK08WaveCaseData", "SetVK08WaveCaseDataItem",
    "SetVK08WaveGroupData", "SetVK08WaveGroupDataItem", "UpdateVK08DataElmTypeAll", "UpdateVK08DataElmTypeRow",
    "UpdateVK08DataFramElementAll", "UpdateVK08DataFramElementRow", "UpdateVK08DataFramElmDevice",
    "WriteVK08LogFile", "WriteVK08MavFile", "WriteVK08MavFileRestData82", "WriteVK08MavRestFile",
    "WriteVK08Velkora5File", "WriteWK08VelkWaveFile",
};
// clang-format on

TEST(Exports, LibraryExportsExactlyTheModelInterface) {
  // Guards the list itself before it is compared with the library. A std::set silently merges a
  // name entered twice, and a forgotten comma makes the compiler join two neighbouring literals
  // into one long name; either slip leaves fewer entries than were meant, and the count shows it.
  // The number is kept by hand, so adding or removing an export means changing both the list and
  // this figure. A mismatch ends the test here, because comparing against a damaged list would
  // only give misleading differences. The u suffix keeps the comparison with size() unsigned on
  // both sides.
  ASSERT_EQ(kExports.size(), 210u);
  // Set equality works in both directions: a listed name that the library lacks fails, and so does
  // an exported name that is not listed. Renaming one function therefore shows up as two
  // differences, the old name missing and the new one extra, although the count of 210 above still
  // holds. Names are matched letter for letter, so odd spellings such as
  // ChcekVK08WaveGroupMakeCase are part of what is checked and must not be tidied in the list
  // alone. The order of the entries has no effect, since the set sorts them.
  EXPECT_EQ(testsupport::ExportedFunctions(MORRANT_SO), kExports);
}

}  // namespace
