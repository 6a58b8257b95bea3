/*
 * Fills a building model that the caller owns and reads parts of it back. MakeSample sizes the
 * tables before it names or fills their rows, with Row and Name as the way to a record. It calls
 * HandTyped once the MSS and rocking tables have their rows, because that function only writes to
 * rows already there.
 */
#include "modelsample.h"

namespace modelsample {

CData2* Row(CData2Ext* t, int i) { return GetCData2ExtData(t, i); }

void Name(CData2* record, const char* name) { SetCData2StrData(record, 0, name); }

std::vector<std::pair<int, int>> GroupEnds(CVK08Data* m) {
  std::vector<std::pair<int, int>> ends;
  for (int i = 0; i < GetVK08ElmGroupDataNum(m); ++i)
    ends.emplace_back(GetCData2LongData(Row(GetVK08ElmGroupData(m), i), 1),
                      GetCData2LongData(Row(GetVK08ElmGroupData(m), i), 2));
  return ends;
}

void HandTyped(CVK08Data* m) {
  // A null table is skipped. The number 100 is the one MakeSample gives its device.
  for (CData2Ext* elements : {GetVK08MssData(m), GetVK08RockData(m, 1), GetVK08RockData(m, 0)})
    for (int i = 0; elements && i < GetCData2ExtSize(elements); ++i) SetCData2LongData(Row(elements, i), 0, 100);
}

void MakeSample(CVK08Data* m) {
  CData2* device = AddCData2ExtDataType3(GetVK08DeviceListData(m), 5, 5, 5);
  SetCData2No(device, 100);
  SetCData2Name(device, "直接入力");
  SetVK08KaiDataItemNum(m, 3);
  SetVK08FlorDataItemNum(m, 3);
  const char* floors[] = {"1FL", "2FL", "RFL"};
  for (int i = 0; i < 3; ++i) Name(Row(GetVK08FlorData(m), i), floors[i]);
  SetVK08GridDataItemNum(m, 0, 3);
  SetVK08GridDataItemNum(m, 1, 1);
  SetVK08GridDataItemNum(m, 2, 3);
  SetVK08FramDataItemNum(m, 1, 2);
  SetVK08FramDataItemNum(m, 0, 1);
  Name(Row(GetVK08FramData(m, 1), 0), "X1");
  Name(Row(GetVK08FramData(m, 1), 1), "X2");
  Name(Row(GetVK08FramData(m, 0), 0), "Y1");
  SetVK08MssDataItemNum(m, 2);
  SetVK08SwayDataItemNum(m, 1, 1);
  SetVK08BaseMssDataItemNum(m, 1);
  SetVK08RockDataItemNum(m, 0, 1);
  // 101 differs from the number of the device added above, which keeps this element apart from the
  // hand-typed ones.
  SetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 0), 0, 101);
  HandTyped(m);
  SetVK08RestDataItemNum(m, 3);
  const int types[] = {1100, 0, 3};
  for (int i = 0; i < 3; ++i) {
    Name(Row(GetVK08RestData(m), i), ("R" + std::to_string(i + 1)).c_str());
    SetCData2LongData(Row(GetVK08RestData(m), i), 2, types[i]);
  }
}

void SetIsolation(CVK08Data* m) {
  CData2* base = AsCData2(GetVK08BaseData(m));
  // The OR keeps the other bits: 4 becomes 5, and 5 stays 5.
  SetCData2LongData(base, 3, GetCData2LongData(base, 3) | 1);
}

int Isolation(CVK08Data* m) { return GetCData2LongData(AsCData2(GetVK08BaseData(m)), 3) & 1; }

}  // namespace modelsample
