// Model -> solver input: sway, rocking, multi-shear and base multi-shear springs and the list of
// restoring-force definitions.
#include "MavWriter.h"
#include "VK08Services.h"
#include "platform/textfile.h"

namespace vk08mav {

using vk08::D;
using vk08::GetStr;
using vk08::L;

namespace {

double Number(const CData2* r, int i) { return plat::AtoF(GetStr(r, i)); }

void ClearOwnSkeletonLines(CPallixMavData* mav, const std::string& family) {
  for (const char* suffix : kOwnSkeletonSuffixes) ClearCPallixCommandData(mav, (family + suffix).c_str());
}

// A spring's line of the definition and the real after it ("*RockRest", "*MuSSRest"); the real
// only where it is not 0, and no line for neither.
void AddCarriedRestLine(CPallixMavData* mav, const char* keyword, const std::string& at, int definition, double real) {
  if (definition == 0 && real == 0.0) return;
  AddCPallixMavCarriedLine(
      mav, keyword, (at + plat::Format("%d", definition) + (real != 0.0 ? "," + vk08::ExactText(real) : "")).c_str());
}

// The skeleton lines of spring `at` (its keys: "direction,first,last," or "first,last,") from its
// device row, where the spring is on the device of its own values; lines of zeros left out.
void AddOwnSkeletonLines(CPallixMavData* mav, const std::string& family, const std::string& at, const CData2* spring,
                         const CData2* v) {
  if (L(spring, 0) != DEVICE_DIRECT || v == nullptr) return;
  if (L(v, 1) != 0 || L(v, 2) != 0)
    AddCPallixMavCarriedLine(mav, (family + "Type").c_str(), (at + plat::Format("%d,%d", L(v, 1), L(v, 2))).c_str());
  AddCarriedRealsLine(mav, (family + "Yild").c_str(), at,
                      {D(v, 1), D(v, 3), D(v, kFrameYieldDoubles), D(v, kFrameYieldDoubles + 1)});
  AddCarriedRealsLine(mav, (family + "Plas").c_str(), at, {D(v, 2), D(v, 4), D(v, 5)});
  int duct = 0;
  double value = 0.0;
  vk08svc::DeviceDuctility(v, duct, value);
  if (duct != 0 || value != 0.0)
    AddCPallixMavCarriedLine(mav, (family + "Duct").c_str(), (at + plat::Format("%d,", duct) + vk08::ExactText(value)).c_str());
}

}  // namespace

int WriteSway(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*Sway", "*SwayRest", "*SwayCord", "*SwayName", "*SwayStep", "*SwayStif", "*SwayDamp4",
                              "*SwayDamp5"})
    ClearCPallixCommandData(mav, keyword);
  ClearOwnSkeletonLines(mav, "*Sway");
  int x = RowCount(model.sway[0].get()), y = RowCount(model.sway[1].get());
  if (x > 0 || y > 0) AddCPallixMavSwayRecord(mav, x, y);
  const bool takeda = TakedaSwitch(model);
  const int restCount = RowCount(model.rest.get());
  for (int d = 0; d < 2; ++d) {
    CVK08Sway* table = model.sway[d].get();
    int code = d + 1;
    for (int i = 1; i <= RowCount(table); ++i) {
      CData2* r = table->At(i - 1);
      int k = L(r, 7);
      AddCPallixMavSwayCord(mav, code, i, i, k, D(r, 2), GridLine(model, 0, L(r, 5)), GridLine(model, 1, L(r, 6)),
                            k == 1 ? D(r, 3) : D(r, 0), k == 1 ? D(r, 4) : D(r, 1), GridLine(model, 0, L(r, 8)),
                            GridLine(model, 1, L(r, 9)), D(r, 5), D(r, 6));
      // The definition the rule column names, as for frame elements; long 0 is the device.
      AddCPallixMavSwayRest(mav, code, i, i, NamedDefinition(r, takeda, restCount), D(r, kSwayRestValueDouble));
      AddCPallixMavSwayName(mav, code, i, i, GetStr(r, 0).c_str());
      AddCPallixMavSwayStep(mav, code, i, i, L(r, 4));
      // The third stiffness a solver input gave is kept beside the second; the desktop's springs
      // take the second for both.
      const bool third = L(r, kSwayThirdGivenLong) && D(r, 11) == D(r, kSwaySecondReadDouble);
      AddCPallixMavSwayStif(mav, code, i, i, Number(r, d == 0 ? 1 : 2), D(r, 11),
                            third || D(r, 12) != 0.0 ? D(r, 12) : D(r, 11));
      AddCPallixMavSwayDamp4(mav, code, i, i, D(r, 7), D(r, 8));
      AddCPallixMavSwayDamp5(mav, code, i, i, D(r, 9));
      AddOwnSkeletonLines(mav, "*Sway", plat::Format("%d,%d,%d,", code, i, i), r, table->Devices().At(i - 1));
    }
  }
  return 1;
}

int WriteRocking(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*Rock");
  int x = RowCount(model.rock[0].get()), y = RowCount(model.rock[1].get());
  if (x > 0 || y > 0) AddCPallixMavRockRecord(mav, x, y);
  // The springs' own lines are the model's while every row holds its values; with no rows, or
  // rows of older data, they stay as the data set's solver input holds them.
  bool held = x + y > 0;
  for (int d = 0; d < 2; ++d)
    for (int i = 0; i < RowCount(model.rock[d].get()); ++i)
      held = held && L(model.rock[d]->At(i), kRockValuesHeldLong) == 1;
  if (!held) return 1;
  for (const char* keyword : kRockingKeywords) ClearCPallixCommandData(mav, keyword);
  ClearOwnSkeletonLines(mav, "*Rock");
  const bool takeda = TakedaSwitch(model);
  const int restCount = RowCount(model.rest.get());
  for (int d = 0; d < 2; ++d) {
    CVK08Rock* table = model.rock[d].get();
    for (int i = 1; i <= RowCount(table); ++i) {
      CData2* r = table->At(i - 1);
      const std::string at = plat::Format("%d,%d,%d,", d + 1, i, i);
      // A line of zeros says what no line says: such lines are left out, so that a solver input
      // read in comes back without lines it did not have.
      auto line = [&](const char* keyword, const std::string& values, bool zero) {
        if (!zero) AddCPallixMavCarriedLine(mav, keyword, (at + values).c_str());
      };
      // A comma would split the name into two columns ("," is below the trail-byte range).
      const std::string name = GetStr(r, 0);
      if (name.find(',') != std::string::npos)
        vk08svc::AddLog(model, vk08svc::kLogError, 0, d, i - 1, -1, vk08svc::kMsgText,
                        "ロッキング要素の名称に「,」は使えません: " + name);
      else
        line("*RockName", name, name.empty());
      AddCarriedRealsLine(mav, "*RockStif", at,
                          {Number(r, 1), D(r, kRockStiffnessDoubles), D(r, kRockStiffnessDoubles + 1)});
      // The definition the rule column names, as for the sway springs.
      AddCarriedRestLine(mav, "*RockRest", at, NamedDefinition(r, takeda, restCount), D(r, kRockRestValueDouble));
      line("*RockStep", plat::Format("%d", L(r, 4)), L(r, 4) == 0);
      AddCarriedRealsLine(mav, "*RockDamp4", at, {D(r, 5), D(r, 6)});
      AddCarriedRealsLine(mav, "*RockDamp5", at, {D(r, 7)});
      AddOwnSkeletonLines(mav, "*Rock", at, r, table->Devices().At(i - 1));
    }
  }
  return 1;
}

int WriteMultiShear(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : kMultiShearKeywords) ClearCPallixCommandData(mav, keyword);
  CVK08Mss* table = model.mss.get();
  int n = RowCount(table);
  if (n <= 0) return 1;
  const bool takeda = TakedaSwitch(model);
  const int restCount = RowCount(model.rest.get());
  AddCPallixMavMuSSRecord(mav, n);
  for (int i = 1; i <= n; ++i) {
    CData2* e = table->At(i - 1);
    CData2* v = table->Devices().At(i - 1);
    int groupNo = L(e, 1);
    CData2* g = GroupOf(model, groupNo);
    AddCPallixMavMuSSStep(mav, i, i, L(e, 4));
    AddCPallixMavMuSSName(mav, i, i, GetStr(e, 0).c_str());
    // Floors of its own only while the spring stays in the group it was read with.
    const bool ownFloors = L(e, kMssOwnFloorsGroupLong) != 0 && L(e, kMssOwnFloorsGroupLong) == groupNo;
    AddCPallixMavMuSSData(mav, i, i, GroupNumber(model, groupNo), ownFloors ? L(e, kMssOwnFloorsLong) : (g ? L(g, 1) : 0),
                          ownFloors ? L(e, kMssOwnFloorsLong + 1) : (g ? L(g, 2) : 0), L(e, kMssOrientationLong));
    int kind = L(e, 7);
    const double first = D(e, kMssCordValueDouble);
    if (kind == 2)
      AddCPallixMavMuSSCord(mav, i, i, first, 1, 1, D(e, 8), D(e, 9));
    else if (kind == 1)
      AddCPallixMavMuSSCord(mav, i, i, first, GridLine(model, 0, L(e, 8)), GridLine(model, 1, L(e, 9)), D(e, 3),
                            D(e, 4));
    else
      AddCPallixMavMuSSCord(mav, i, i, first, 1, 1, 0.0, 0.0);
    AddCPallixMavMuSSType(mav, i, i, v ? L(v, 1) : 0, v ? L(v, 2) : 0);
    AddCPallixMavMuSSStif(mav, i, i, L(e, 0) == DEVICE_DIRECT ? Number(e, 1) : D(e, 1), D(e, kMssStiffnessDoubles),
                          D(e, kMssStiffnessDoubles + 1));
    AddCPallixMavMuSSYild(mav, i, i, v ? D(v, 1) : 0.0, v ? D(v, 3) : 0.0, v ? D(v, kMssYieldDoubles) : 0.0,
                          v ? D(v, kMssYieldDoubles + 1) : 0.0);
    AddCPallixMavMuSSPlas(mav, i, i, v ? D(v, 2) : 0.0, v ? D(v, 4) : 0.0, v ? D(v, 5) : 0.0);
    int duct = 10;
    double value = 0.0;
    vk08svc::DeviceDuctility(v, duct, value);
    AddCPallixMavMuSSDuct(mav, i, i, duct, value);
    AddCPallixMavMuSSDamp4(mav, i, i, D(e, 5), D(e, 6));
    AddCPallixMavMuSSDamp5(mav, i, i, D(e, 7));
    // The definition the rule column names, as for the sway springs.
    AddCarriedRestLine(mav, "*MuSSRest", plat::Format("%d,%d,", i, i), NamedDefinition(e, takeda, restCount),
                       D(e, kMssRestValueDouble));
  }
  return 1;
}

int WriteBaseMultiShear(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*BMSSCord", "*BMSSName", "*BaseMuSS", "*BMSSStif", "*BMSSDamp4", "*BMSSDamp5"})
    ClearCPallixCommandData(mav, keyword);
  ClearOwnSkeletonLines(mav, "*BMSS");
  CVK08BaseMss* table = model.baseMss.get();
  int n = RowCount(table);
  if (n < 1) return 1;
  AddCPallixMavBaseMuSSRecord(mav, n);
  for (int d = 1; d <= n; ++d) {
    CData2* r = table->At(d - 1);
    AddCPallixMavBMSSCordRecord(mav, d, d, D(r, 5), GridLine(model, 0, L(r, 8)), GridLine(model, 1, L(r, 9)), D(r, 3),
                                D(r, 4));
    AddCPallixMavBMSSNameRecord(mav, d, d, GetStr(r, 0).c_str());
    // A spring of its own values: the stiffness its row holds, and the skeleton of its device row.
    const std::string at = plat::Format("%d,%d,", d, d);
    if (L(r, 0) == DEVICE_DIRECT)
      AddCarriedRealsLine(mav, "*BMSSStif", at,
                          {Number(r, 1), D(r, kBmssStiffnessDoubles), D(r, kBmssStiffnessDoubles + 1)});
    AddOwnSkeletonLines(mav, "*BMSS", at, r, table->Devices().At(d - 1));
    // The damping grid's h and T, and c.
    AddCarriedRealsLine(mav, "*BMSSDamp4", at, {D(r, 6), D(r, 7)});
    AddCarriedRealsLine(mav, "*BMSSDamp5", at, {D(r, 8)});
  }
  return 1;
}

int WriteRestNames(CVK08Data& model, CPallixMavData* mav) {
  CVK08Rest* rest = model.rest.get();
  int r = RowCount(rest);
  bool takeda = TakedaSwitch(model);
  ClearCPallixCommandData(mav, "*Rest");
  if (r > 0) AddCPallixMavRestRecord(mav, r + (takeda ? 1 : 0));
  ClearCPallixCommandData(mav, "*RestName");
  if (r > 0) {
    for (int i = 1; i <= r; ++i) AddCPallixMavRestNameRecord(mav, i, i, GetStr(rest->At(i - 1), 0).c_str());
    if (takeda) AddCPallixMavRestNameRecord(mav, r + 1, r + 1, kTakedaName);
  }
  ClearCPallixCommandData(mav, "*BMSSRest");
  CVK08BaseMss* bmss = model.baseMss.get();
  for (int i = 1; i <= RowCount(bmss); ++i)
    AddCPallixMavBMSSRestRecord(mav, i, i, static_cast<int>(plat::AtoI(GetStr(bmss->At(i - 1), 3))),
                                D(bmss->At(i - 1), 20));
  ClearCPallixCommandData(mav, "*BMSSStep");
  for (int i = 1; i <= RowCount(bmss); ++i) AddCPallixMavBMSSStepRecord(mav, i, i, L(bmss->At(i - 1), 4));
  return 1;
}

}  // namespace vk08mav
