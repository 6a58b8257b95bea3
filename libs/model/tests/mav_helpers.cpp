#include "mav_helpers.h"

#include <fstream>
#include <sstream>

namespace mt {

MavText ReadMav(const std::string& path) {
  MavText text;
  std::ifstream in(path, std::ios::binary);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '*') {
      current = line;
      text.order.push_back(line);
      text.lines[line];
    } else if (!current.empty() && !line.empty()) {
      text.lines[current].push_back(line);
    }
  }
  return text;
}

void SetS(CData2* d, int i, const std::string& text) { SetCData2StrData(d, i, text.c_str()); }
void SetL(CData2* d, int i, int32_t v) { SetCData2LongData(d, i, v); }
void SetD(CData2* d, int i, double v) { SetCData2DoubleData(d, i, v); }

namespace {

void Group(CData2* g, int i, int j, int step) {
  SetL(g, 1, i);
  SetL(g, 2, j);
  SetL(g, 4, step);
}

void Case(CData2* c, const std::string& name, const std::string& x, const std::string& y, const std::string& z) {
  SetS(c, 0, name);
  SetS(c, 1, x);
  SetS(c, 2, y);
  SetS(c, 3, z);
}

}  // namespace

Model ReferenceModel() {
  Model model = Full();
  CVK08Data* m = model.get();

  CData2* b = AsCData2(GetVK08BaseData(m));
  SetS(b, 0, "参照建物");
  SetS(b, 1, "second");
  SetS(b, 2, "third");
  for (int i = 21; i <= 28; ++i) SetL(b, i, i - 20);
  SetL(b, 31, 1), SetL(b, 32, 0), SetL(b, 33, 1);
  SetL(b, 38, 2);
  SetL(b, 41, 0);
  SetL(b, 46, 1), SetL(b, 47, 3);
  SetL(b, 48, 5), SetL(b, 52, 0), SetL(b, 54, 1), SetL(b, 56, 2), SetL(b, 58, 7);
  SetD(b, 0, 1.5);

  // Grid lines: X 5, 6, 7; Y 4.5, 3; Z 3.5, 4.
  const double spacings[3][3] = {{5, 6, 7}, {4.5, 3, 0}, {3.5, 4, 0}};
  const int lineCount[3] = {3, 2, 2};
  for (int axis = 0; axis < 3; ++axis) {
    SetVK08GridDataItemNum(m, axis, lineCount[axis]);
    for (int k = 0; k < lineCount[axis]; ++k) SetD(Row(GetVK08GridData(m, axis), k), 0, spacings[axis][k]);
  }

  // Grid lines by their record numbers, as the model names them.
  auto line = [&](int axis, int k) { return static_cast<int32_t>(GetCData2No(Row(GetVK08GridData(m, axis), k))); };

  // Two floors; the first with two points.
  CData2* f1 = AddVK08FlorDataItem(m);
  CData2* f2 = AddVK08FlorDataItem(m);
  SetS(f1, 0, "RF");
  SetL(f1, 2, 1), SetD(f1, 3, 7.0), SetD(f1, 4, 1200), SetD(f1, 7, 0), SetD(f1, 5, 3.25);
  SetD(f1, 0, 6), SetD(f1, 1, 4.5), SetL(f1, 3, 1), SetD(f1, 6, 0.02);
  SetS(f2, 0, "2F");
  SetL(f2, 2, 0), SetD(f2, 3, 3.5), SetD(f2, 4, 1500), SetD(f2, 7, 12.5), SetD(f2, 5, 1);
  SetD(f2, 0, 1), SetD(f2, 1, 2), SetL(f2, 3, 2), SetD(f2, 6, 0.03);
  CData2Ext* points = GetVK08HatenData(m, GetCData2No(f1), 30);
  for (int p = 0; p < 2; ++p) {
    CData2* point = AddCData2ExtDataType3(points, 10, 20, 5);
    SetL(point, 0, line(0, p)), SetL(point, 1, line(1, p)), SetD(point, 2, 0.5 * p), SetD(point, 3, 1.25);
  }

  // Element groups: floors (1,2), (2,3), (1,3), (2,2) and one with no floors.
  SetVK08ElmGroupDataItemNum(m, 5, 0);
  CData2Ext* groups = GetVK08ElmGroupData(m);
  Group(Row(groups, 0), 1, 2, 1);
  Group(Row(groups, 1), 2, 3, -1);
  Group(Row(groups, 2), 1, 3, 1);
  Group(Row(groups, 3), 2, 2, 1);
  Group(Row(groups, 4), 0, 0, 1);

  // X frame: placement kind 1, three elements in groups 1, 2 and 3.
  CData2* fx = AddVK08FramDataItem(m, 1);
  SetS(fx, 0, "X1");
  SetL(fx, 1, 1), SetL(fx, 2, 1), SetL(fx, 3, 3);
  // From the second X line and the first Y line to the third X line and the second Y line.
  SetL(fx, 4, line(0, 1)), SetL(fx, 5, line(1, 0)), SetL(fx, 6, line(0, 2)), SetL(fx, 7, line(1, 1));
  SetD(fx, 0, 9), SetD(fx, 1, 9), SetD(fx, 2, 0.5), SetD(fx, 3, 1.5), SetD(fx, 4, 2.5), SetD(fx, 5, 3.5),
      SetD(fx, 6, 4.5);
  SetVK08FramDataItemElementNum(m, 1, 0, 3);
  CData2Ext* ex = GetVK08FramElement(m, 1, 0);
  CData2Ext* vx = GetVK08FramElmDevice(m, 1, 0);
  {
    // A spring that belongs to the flexural-shear member after it (by its record number).
    CData2* e = Row(ex, 0);
    SetL(e, 0, 100), SetL(e, 1, 1), SetL(e, 2, 0), SetL(e, 3, GetCData2No(Row(ex, 1))), SetL(e, 4, 1);
    SetS(e, 0, "C1"), SetS(e, 3, "2");
    SetD(e, 1, 100), SetD(e, 3, 300), SetD(e, 5, 0.05), SetD(e, 6, 0.06), SetD(e, 7, 0.07), SetD(e, 8, 0.8);
    CData2* v = Row(vx, 0);
    SetL(v, 1, 1), SetL(v, 2, 2), SetS(v, 0, "第1折れ点");
    for (int k = 1; k <= 5; ++k) SetD(v, k, 10 + k);
    SetD(v, 10, 110), SetD(v, 11, 111);
  }
  {
    CData2* e = Row(ex, 1);
    SetL(e, 0, 100), SetL(e, 1, 2), SetL(e, 2, 1), SetL(e, 3, 0), SetL(e, 4, -1);
    SetS(e, 0, "C2"), SetS(e, 3, "1");
    SetD(e, 0, 10), SetD(e, 2, 20), SetD(e, 5, 0.1), SetD(e, 6, 0.2), SetD(e, 7, 0.3), SetD(e, 8, 0.4);
    CData2* v = Row(vx, 1);
    SetL(v, 1, 3), SetL(v, 2, 4), SetS(v, 0, " 2.5 ");
    for (int k = 1; k <= 5; ++k) SetD(v, k, 20 + k);
    SetD(v, 10, 210), SetD(v, 11, 211);
  }
  {
    CData2* e = Row(ex, 2);
    SetL(e, 0, 5), SetL(e, 1, 3), SetL(e, 2, 0), SetL(e, 3, 0), SetL(e, 4, 1);
    SetS(e, 0, "C3"), SetS(e, 3, "標準");
    SetD(e, 1, 1), SetD(e, 3, 2);
  }

  // Y frames: placement kind 2 with one element on the equal-floor group, then kind 3 without elements.
  CData2* fy = AddVK08FramDataItem(m, 0);
  SetS(fy, 0, "Y1");
  SetL(fy, 1, 0), SetL(fy, 2, 2), SetL(fy, 3, 1), SetL(fy, 4, 8);
  SetD(fy, 0, 7.5), SetD(fy, 1, 8.5), SetD(fy, 2, 0.25), SetD(fy, 3, 9);
  SetVK08FramDataItemElementNum(m, 0, 0, 1);
  {
    CData2* e = Row(GetVK08FramElement(m, 0, 0), 0);
    SetL(e, 0, 100), SetL(e, 1, 4), SetL(e, 2, 0), SetL(e, 3, 0), SetL(e, 4, 1);
    SetS(e, 0, "W1"), SetS(e, 3, "2");
    SetD(e, 1, 50), SetD(e, 3, 60);
    CData2* v = Row(GetVK08FramElmDevice(m, 0, 0), 0);
    SetL(v, 1, 5), SetL(v, 2, 6), SetS(v, 0, "第2折れ点");
  }
  CData2* fy2 = AddVK08FramDataItem(m, 0);
  SetS(fy2, 0, "Y2");
  SetL(fy2, 1, 0), SetL(fy2, 2, 3), SetL(fy2, 3, 0), SetD(fy2, 2, 1.75), SetD(fy2, 0, 9);
  SetVK08FramDataItemElementNum(m, 0, 1, 0);

  // One MSS, one base MSS.
  CData2* ms = AddVK08MssDataItem(m);
  SetL(ms, 0, 100), SetL(ms, 1, 2), SetL(ms, 4, 1), SetL(ms, 7, 1), SetL(ms, 8, line(0, 2)), SetL(ms, 9, line(1, 1));
  SetS(ms, 0, "M1"), SetS(ms, 1, "123.5"), SetS(ms, 3, "1");
  SetD(ms, 1, 99), SetD(ms, 3, 1.5), SetD(ms, 4, 2.5), SetD(ms, 5, 0.01), SetD(ms, 6, 0.02), SetD(ms, 7, 0.03);
  CData2* msv = Row(GetVK08MssDataElmDevice(m), 0);
  SetL(msv, 1, 7), SetL(msv, 2, 8), SetS(msv, 0, " 第2折れ点 ");
  for (int k = 1; k <= 5; ++k) SetD(msv, k, 30 + k);
  CData2* bm = AddVK08BaseMssDataItem(m);
  SetS(bm, 0, "B1"), SetS(bm, 3, "");
  SetL(bm, 4, 1), SetL(bm, 8, line(0, 1)), SetL(bm, 9, line(1, 1));
  SetD(bm, 3, 0.3), SetD(bm, 4, 0.4), SetD(bm, 5, 0.5), SetD(bm, 20, 2.25);
  // Its stiffness and skeleton of its own (device 100).
  SetL(bm, 0, 100), SetS(bm, 1, "250.25"), SetD(bm, 23, 0.75);
  // Its damping grid: h, T and c.
  SetD(bm, 6, 0.02), SetD(bm, 7, 0.4), SetD(bm, 8, 3.5);
  CData2* bmv = Row(GetVK08BaseMssDataElmDevice(m), 0);
  SetL(bmv, 1, 4), SetL(bmv, 2, 1);
  for (int k = 1; k <= 5; ++k) SetD(bmv, k, 50 + k);

  // Sway: X of kind 1, Y of kind 2. Rocking: two X, no Y.
  CData2* sx = AddVK08SwayDataItem(m, 1);
  SetL(sx, 0, 100), SetL(sx, 4, 1), SetL(sx, 5, line(0, 1)), SetL(sx, 6, line(1, 1)), SetL(sx, 7, 1),
      SetL(sx, 8, line(0, 2)), SetL(sx, 9, line(1, 0));
  SetS(sx, 0, "SX"), SetS(sx, 1, "1000"), SetS(sx, 2, "2000"), SetS(sx, 3, "2");
  for (int k = 0; k <= 9; ++k) SetD(sx, k, k + 0.5);
  SetD(sx, 11, 0.125);
  // The X spring's skeleton of its own (device 100); the Y spring's device row holds nothing.
  CData2* sxv = Row(GetVK08SwayDataElmDevice(m, 1), 0);
  SetL(sxv, 1, 3), SetL(sxv, 2, 2), SetS(sxv, 0, " 1.5 ");
  for (int k = 1; k <= 5; ++k) SetD(sxv, k, 40 + k);
  CData2* sy = AddVK08SwayDataItem(m, 0);
  SetL(sy, 0, 100), SetL(sy, 4, -1), SetL(sy, 5, line(0, 1)), SetL(sy, 6, line(1, 1)), SetL(sy, 7, 2),
      SetL(sy, 8, line(0, 2)), SetL(sy, 9, line(1, 0));
  SetS(sy, 0, "SY"), SetS(sy, 1, "1000"), SetS(sy, 2, "2000");
  for (int k = 0; k <= 9; ++k) SetD(sy, k, k + 0.5);
  SetD(sy, 11, 0.125);
  // The first rocking spring with every value its grids hold, the second as a new row.
  CData2* rk = AddVK08RockDataItem(m, 1);
  SetS(rk, 0, "RK1"), SetS(rk, 1, "45000000.5"), SetS(rk, 3, "3");
  SetL(rk, 4, 1), SetD(rk, 5, 0.05), SetD(rk, 6, 0.3), SetD(rk, 7, 12.25);
  // A skeleton in the device row of a spring that is not on the device of its own values.
  CData2* rkv = Row(GetVK08RockDataElmDevice(m, 1), 0);
  SetL(rkv, 1, 2), SetL(rkv, 2, 1), SetD(rkv, 1, 7.5);
  AddVK08RockDataItem(m, 1);

  // The foundation's single default row.
  CData2* kiso = Row(GetVK08KisoData(m), 0);
  SetD(kiso, 4, 2100.5), SetL(kiso, 3, 1), SetD(kiso, 0, 6), SetD(kiso, 1, 4.5);

  // One panel; two modes.
  SetVK08SettenDataNum(m, 1);
  CData2* panel = Row(GetVK08SettenData(m), 0);
  SetL(panel, 0, 2), SetL(panel, 1, line(0, 0)), SetL(panel, 2, line(1, 1)), SetL(panel, 3, 6);
  for (int k = 10; k <= 13; ++k) SetD(panel, k, k + 0.5);
  for (int k = 2; k <= 9; ++k) SetD(panel, k, k);
  SetVK08ModeDataNum(m, 2);
  SetD(Row(GetVK08ModeData(m), 0), 0, 0.02);
  SetD(Row(GetVK08ModeData(m), 1), 0, 0.03);

  // Restoring-force definitions of two codes.
  CData2* r1 = AddVK08RestDataItem(m);
  SetS(r1, 0, "bilinear"), SetL(r1, 7, 93), SetD(r1, 10, 1.5), SetD(r1, 11, 0.25);
  CData2* r2 = AddVK08RestDataItem(m);
  SetS(r2, 0, "trilinear"), SetL(r2, 7, 100);
  SetL(r2, 10, 2), SetL(r2, 11, 3), SetL(r2, 12, 4), SetL(r2, 13, 5);
  for (int k = 10; k <= 15; ++k) SetD(r2, k, k / 4.0);

  // Wave group 1: X+Z, none, Y by a factor. Group 2: no wave, then Z only.
  AddVK08WaveGroupDataItem(m);
  AddVK08WaveGroupDataItem(m);
  SetS(GetVK08WaveGroupDataItem(m, 0), 0, "L1");
  SetS(GetVK08WaveGroupDataItem(m, 1), 0, "L2");
  while (GetVK08WaveCaseDataNum(m, 0) < 3) AddVK08WaveCaseDataItem(m, 0);
  while (GetVK08WaveCaseDataNum(m, 0) > 3) DeleteVK08WaveCaseDataItem(m, 0, 3);
  while (GetVK08WaveCaseDataNum(m, 1) < 2) AddVK08WaveCaseDataItem(m, 1);
  while (GetVK08WaveCaseDataNum(m, 1) > 2) DeleteVK08WaveCaseDataItem(m, 1, 2);
  CData2* c11 = GetVK08WaveCaseDataItem(m, 0, 0);
  Case(c11, "EL", "ELCENTRO", "指定しない", "ELUD");
  SetL(c11, 0, 0), SetL(c11, 1, 0), SetD(c11, 0, 99), SetD(c11, 1, 0.01), SetD(c11, 2, 0.02);
  SetL(c11, 12, 0), SetD(c11, 11, 40), SetD(c11, 14, 250);
  SetL(c11, 32, 1), SetD(c11, 31, 30), SetD(c11, 35, 25);
  Case(GetVK08WaveCaseDataItem(m, 0, 1), "none", "指定しない", "指定しない", "指定しない");
  CData2* c13 = GetVK08WaveCaseDataItem(m, 0, 2);
  Case(c13, "TA", "指定しない", "TAFT", "指定しない");
  SetL(c13, 0, 1), SetL(c13, 1, 1), SetD(c13, 0, 20), SetD(c13, 1, 0.005), SetD(c13, 2, 0.01);
  SetL(c13, 22, 2), SetD(c13, 21, 50), SetD(c13, 26, 1.5);
  Case(GetVK08WaveCaseDataItem(m, 1, 0), "none2", "指定しない", "指定しない", "指定しない");
  CData2* c22 = GetVK08WaveCaseDataItem(m, 1, 1);
  Case(c22, "HA", "指定しない", "指定しない", "HACHI");
  SetL(c22, 0, 0), SetL(c22, 1, 0), SetD(c22, 1, 0.02), SetD(c22, 2, 0.04);
  SetL(c22, 32, 0), SetD(c22, 31, 60), SetD(c22, 34, 100);
  return model;
}

}  // namespace mt
