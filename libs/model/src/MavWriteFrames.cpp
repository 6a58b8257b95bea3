// Model -> solver input: frames, the floors each frame touches, floor elements and frame
// elements. Element problems go to the model log; the lines are written all the same.
#include <algorithm>
#include <vector>

#include "MavWriter.h"
#include "VK08Services.h"
#include "platform/textfile.h"

namespace vk08mav {

using vk08::D;
using vk08::GetStr;
using vk08::L;

namespace {

bool AnyFrames(const CVK08Data& model) { return RowCount(model.fram[0].get()) + RowCount(model.fram[1].get()) > 0; }

}  // namespace

int WriteFrameCount(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*Fram");
  if (AnyFrames(model)) AddCPallixMavFramRecord(mav, RowCount(model.fram[0].get()), RowCount(model.fram[1].get()));
  return 1;
}

int WriteFrameNames(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*FramName");
  ClearCPallixCommandData(mav, "*FramModl");
  if (!AnyFrames(model)) return 1;
  for (int d = 0; d < 2; ++d) {
    CVK08Fram* frames = model.fram[d].get();
    for (int i = 1; i <= RowCount(frames); ++i) {
      CData2* r = frames->At(i - 1);
      AddCPallixMavFramNameRecord(mav, d + 1, i, i, GetStr(r, 0).c_str());
      // The code as given while it still says the frame's form.
      int form = L(r, 1) != 0 ? 11 : 10;
      const int given = L(r, kFrameFormLong);
      if (L(r, kFrameFormGivenLong) && (given == 11 || given == 1 ? 1 : 0) == (L(r, 1) != 0 ? 1 : 0)) form = given;
      AddCPallixMavFramModlRecord(mav, d + 1, i, i, form, L(r, kFramePlacementLong));
    }
  }
  return 1;
}

int WriteFloorElements(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*FlElData");
  ClearCPallixCommandData(mav, "*FlElStep");
  CVK08ElmGroup* groups = model.elmGroup.get();
  for (int i = 1; i <= RowCount(groups); ++i) {
    CData2* r = groups->At(i - 1);
    // An end the solver input gave below 1 is written as it was while the group still has none.
    auto end = [&](int k) {
      const int given = L(r, kGroupEndLongs + k);
      if ((L(r, kGroupGivenLong) & 2) && given < 1 && L(r, 1 + k) == 0) return given;
      return L(r, 1 + k) != 0 ? L(r, 1 + k) : -1;
    };
    AddCPallixMavFlElData(mav, i, i, end(0), end(1), L(r, kGroupGivenLong) & 1 ? L(r, kGroupStanceLong) : -1);
    AddCPallixMavFlElStep(mav, i, i, L(r, 4));
    // The switch the solver input gave, while it says the same (-1 off, anything else on).
    const int given = L(r, kGroupStepLong);
    if ((L(r, kGroupGivenLong) & 4) && (given != -1) == (L(r, 4) != 0) && given != (L(r, 4) != 0 ? L(r, 4) : -1))
      SetLastLineLongs(mav, "*FlElStep", 2, {given});
  }
  return 1;
}

int WriteFrameMembers(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*FrMaData", "*FrMaCord", "*FramMaEl"}) ClearCPallixCommandData(mav, keyword);
  if (!AnyFrames(model)) return 1;
  int floorCount = RowCount(model.flor.get());
  for (int d = 0; d < 2; ++d) {
    CVK08Fram* frames = model.fram[d].get();
    int code = d + 1;
    for (int i = 1; i <= RowCount(frames); ++i) {
      CData2* frame = frames->At(i - 1);
      CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
      // The floors in the order in which the frame's elements first reach them.
      std::vector<int> floors;
      auto note = [&](int floor) {
        if (floor != 0 && std::find(floors.begin(), floors.end(), floor) == floors.end()) floors.push_back(floor);
      };
      for (int e = 0; elements && e < L(frame, 3) && e < elements->Count(); ++e) {
        CData2* group = GroupOf(model, L(elements->At(e), 1));
        if (!group) continue;
        note(L(group, 1));
        note(L(group, 2));
      }
      AddCPallixMavFramMaElRecord(mav, code, i, i, static_cast<int>(floors.size()), L(frame, 3));
      for (size_t k = 0; k < floors.size(); ++k) {
        int n = static_cast<int>(k) + 1;
        AddCPallixMavFrMaDataRecord(mav, code, i, i, n, n, floors[k]);
      }
      int kind = L(frame, 2);
      if (L(frame, kFramePlacementGivenLong) && kind != 1) {
        // As the solver input gave it: the pair of another kind than 1 is kept in doubles 0 and 1.
        AddCPallixMavFrMaCordRecord(mav, code, i, i, 1, floorCount, kind, D(frame, 2), GridLine(model, 0, L(frame, 4)),
                                    GridLine(model, 1, L(frame, 5)), D(frame, 0), D(frame, 1),
                                    GridLine(model, 0, L(frame, 6)), GridLine(model, 1, L(frame, 7)), D(frame, 5),
                                    D(frame, 6));
      } else if (kind == 1) {
        AddCPallixMavFrMaCordRecord(mav, code, i, i, 1, floorCount, 1, D(frame, 2), GridLine(model, 0, L(frame, 4)),
                                    GridLine(model, 1, L(frame, 5)), D(frame, 3), D(frame, 4),
                                    GridLine(model, 0, L(frame, 6)), GridLine(model, 1, L(frame, 7)), D(frame, 5),
                                    D(frame, 6));
      } else if (kind == 2) {
        AddCPallixMavFrMaCordRecord(mav, code, i, i, 1, floorCount, 2, D(frame, 2), 0, 0, D(frame, 0), D(frame, 1), 0,
                                    0, 0.0, 0.0);
      } else {
        AddCPallixMavFrMaCordRecord(mav, code, i, i, 1, floorCount, 0, D(frame, 2), 0, 0, 0.0, 0.0, 0, 0, 0.0, 0.0);
      }
    }
  }
  return 1;
}

namespace {

// An element whose device is the one of the special restoring force it names takes its spring
// from that definition: it has no values of its own, and none are missing.
bool TakesDeviceOfItsRestoringForce(CVK08Data& model, CData2* element) {
  const CData2* device = FindDeviceDataFromRestData(&model, static_cast<int>(plat::AtoI(GetStr(element, 3))));
  return device && GetCData2No(device) == L(element, 0);
}

}  // namespace

int WriteFrameElements(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*FrElData", "*FrElName", "*FrElModl", "*FrElStif", "*FrElDamp4", "*FrElDamp5",
                              "*FrElStep", "*FrElType", "*FrElYild", "*FrElDuct", "*FrElPlas", "*FrESPlas",
                              "*FrESStif", "*FrEBStif", "*FrElRest"})
    ClearCPallixCommandData(mav, keyword);
  bool takeda = TakedaSwitch(model);
  int restCount = RowCount(model.rest.get());
  // The yield columns share one form: the third and fourth values are written when an element
  // has them, left empty otherwise; so are those of the shear stiffness.
  int yieldColumns = 3, shearColumns = 3;
  for (int d = 0; d < 2; ++d) {
    CVK08Fram* frames = model.fram[d].get();
    for (int f = 0; f < RowCount(frames); ++f) {
      CVK08Element* elements = frames->GetElementTable(GetCData2No(frames->At(f)));
      for (int i = 0; elements && i < elements->Devices().Count(); ++i) {
        CData2* v = elements->Devices().At(i);
        if (D(v, kFrameYieldDoubles) != 0.0 || D(v, kFrameYieldDoubles + 1) != 0.0) yieldColumns = 15;
      }
      for (int i = 0; elements && i < elements->Count(); ++i)
        if (L(elements->At(i), kFrameGivenLong) & kFrameGivenShearMore) shearColumns = 15;
    }
  }
  for (int d = 0; d < 2; ++d) {
    CVK08Fram* frames = model.fram[d].get();
    int code = d + 1;
    for (int f = 1; f <= RowCount(frames); ++f) {
      CData2* frame = frames->At(f - 1);
      CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
      if (!elements) continue;
      const int F = f;
      for (int i = 1; i <= L(frame, 3); ++i) {
        CData2* e = elements->At(i - 1);
        if (!e) break;
        CData2* v = elements->Devices().At(i - 1);
        CData2* group = GroupOf(model, L(e, 1));
        if (!group) {
          vk08svc::AddLog(model, vk08svc::kLogError, 7, -1, f - 1, i - 1, vk08svc::kMsgText,
                          "要素群が見つかりません");
        } else if (L(group, 1) == L(group, 2)) {
          vk08svc::AddLog(model, vk08svc::kLogError, 16, -1, i - 1, -1, vk08svc::kMsgText,
                          "要素群の[i-剛床番号][j-剛床番号]が同値です");
        }
        const int given = L(e, kFrameGivenLong);
        // The ends the solver input gave, while the element stays in the group it gave.
        const bool ends = (given & kFrameGivenEnds) && L(e, kFrameEndsGroupLong) == L(e, 1);
        AddCPallixMavFrElDataRecord(mav, code, F, F, i, i, GroupNumber(model, L(e, 1)), ends ? L(e, kFrameEndLongs) : MAV_EMPTY_INT,
                                    ends ? L(e, kFrameEndLongs + 1) : MAV_EMPTY_INT,
                                    ends ? L(e, kFrameEndLongs + 2) : MAV_EMPTY_INT);
        AddCPallixMavFrElNameRecord(mav, code, F, F, i, i, GetStr(e, 0).c_str());
        bool outside = L(e, 2) != 0;
        // A spring of a frame of flexural-shear members names the member it belongs to by the
        // member's place in the frame.
        const int member = !outside && L(frame, 1) == 1 ? elements->IndexOfNo(L(e, 3)) + 1 : 0;
        int form = outside ? 11 : 10, formValue = member;
        if (given & kFrameGivenModel) {
          // The codes as given, while they still say what the element is and which member it hangs on.
          const int kind = L(e, kFrameModelLongs);
          const int stated = kind == 10 ? 0 : (kind == 11 || kind == 1 ? 1 : L(frame, 1));
          const bool hangs = !outside && L(frame, 1) == 1;
          if (stated == (outside ? 1 : 0) && (!hangs || L(e, kFrameModelLongs + 1) == member)) {
            form = kind;
            formValue = L(e, kFrameModelLongs + 1);
          }
        }
        AddCPallixMavFrElModlRecord(mav, code, F, F, i, i, form, formValue);
        if (!outside || (given & kFrameGivenStiffness)) {
          AddCPallixMavFrElStifRecord(mav, code, F, F, i, i, D(e, 1), D(e, 3), D(e, kFrameStiffnessDoubles),
                                      D(e, kFrameStiffnessDoubles + 1));
        }
        if (outside || (given & kFrameGivenBending)) {
          // Modulus and moment as given while their product is the member's.
          const double E = D(e, kFrameBendingDoubles), I = D(e, kFrameBendingDoubles + 1);
          if ((given & kFrameGivenBending) && StiffnessProduct(E, I) == D(e, 0))
            AddCPallixMavFrEBStifRecord(mav, code, F, F, i, i, E, I);
          else
            AddCPallixMavFrEBStifRecord(mav, code, F, F, i, i, 1.0, D(e, 0));
        }
        if (outside || (given & kFrameGivenShear)) {
          const double G = D(e, kFrameShearDoubles), A = D(e, kFrameShearDoubles + 1);
          const double more[2] = {D(e, kFrameShearDoubles + 2), D(e, kFrameShearDoubles + 3)};
          if ((given & kFrameGivenShear) && StiffnessProduct(G, A) == D(e, 2))
            AddCPallixMavFrESStifRecord(mav, code, F, F, i, i, G, A, more[0], more[1], shearColumns);
          else
            AddCPallixMavFrESStifRecord(mav, code, F, F, i, i, 1.0, D(e, 2), more[0], more[1], shearColumns);
        }
        AddCPallixMavFrElDamp4Record(mav, code, F, F, i, i, D(e, 5), D(e, 6));
        AddCPallixMavFrElDamp5Record(mav, code, F, F, i, i, D(e, 7));
        AddCPallixMavFrElStepRecord(mav, code, F, F, i, i, L(e, 4));
        // Every element names its definition, as the springs do: one left out would run on its
        // own values.
        AddCPallixMavFrElRest(mav, code, F, F, i, i, NamedDefinition(e, takeda, restCount), D(e, 8));
        if (L(e, 0) == DEVICE_DIRECT && v) {
          AddCPallixMavFrElTypeRecord(mav, code, F, F, i, i, L(v, 1), L(v, 2));
          AddCPallixMavFrElYildRecord(mav, code, F, F, i, i, D(v, 1), D(v, 3), D(v, kFrameYieldDoubles),
                                      D(v, kFrameYieldDoubles + 1), yieldColumns);
          int duct = 10;
          double value = 0.0;
          vk08svc::DeviceDuctility(v, duct, value);
          AddCPallixMavFrElDuctRecord(mav, code, F, F, i, i, duct, value);
          AddCPallixMavFrElPlasRecord(mav, code, F, F, i, i, D(v, 2), D(v, 4), D(v, 5));
          AddCPallixMavFrESPlasRecord(mav, code, F, F, i, i, D(v, 10), D(v, 11),
                                      L(v, kFrameShearPlasticGivenLong) ? D(v, kFrameShearPlasticThirdDouble) : D(v, 5));
        } else if (L(e, 0) != DEVICE_DIRECT && !TakesDeviceOfItsRestoringForce(model, e)) {
          vk08svc::AddLog(model, vk08svc::kLogError, 7, -1, f - 1, i - 1, vk08svc::kMsgText, "初期バネ定数の不正");
        }
      }
    }
  }
  return 1;
}

}  // namespace vk08mav
