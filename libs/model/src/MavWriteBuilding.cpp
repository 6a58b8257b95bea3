// Model -> solver input: title, grids, floors and their points, panels, foundation, modal
// damping and the analysis conditions.
#include "MavWriter.h"
#include "Morrant.h"

namespace vk08mav {

using vk08::D;
using vk08::GetStr;
using vk08::L;

namespace {

// The grid line of an axis (0 X, 1 Y) a floor's or the foundation's centre is placed on: the one
// its solver input gave, otherwise line 1.
int CentreGridLine(const CVK08Data& model, const CData2* row, int axis) {
  if (!L(row, kCentreGridGivenLong)) return 1;
  const int line = GridLine(model, axis, L(row, kCentreGridLongs + axis));
  return line > 0 ? line : L(row, kCentreGridNumberLongs + axis);
}

// The switch a floor's or the foundation's line gave, in place of the one just written, while it
// says the same (-1 off, anything else on).
void KeepGivenStep(CPallixMavData* mav, const char* keyword, int column, const CData2* row, bool on) {
  if (!L(row, kStepGivenLongs + 1)) return;
  const int given = L(row, kStepGivenLongs);
  if ((given != -1) == on && given != (on ? 1 : -1)) SetLastLineLongs(mav, keyword, column, {given});
}

}  // namespace

int WriteTitle(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*Titl");
  CData2* base = BaseSettings(model);
  // Titles go whole: a fixed buffer would cut a two-byte character in half.
  for (int line = 1; line <= 3; ++line)
    AddCPallixMavTitlRecord(mav, line, base ? GetStr(base, line - 1).c_str() : "");
  for (int line = 4; base && line <= 5; ++line)
    if (const std::string text = GetStr(base, kBaseMoreTitleStrings + line - 4); !text.empty())
      AddCPallixMavTitlRecord(mav, line, text.c_str());
  return 1;
}

int WriteGridCount(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*Grid");
  int x = RowCount(model.grid[0].get()), y = RowCount(model.grid[1].get()), z = RowCount(model.grid[2].get());
  if (x > 0 || y > 0 || z > 0) AddCPallixMavGridRecord(mav, x, y, z);
  return 1;
}

int WriteGridLength(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*GridLeng");
  if (RowCount(model.grid[0].get()) + RowCount(model.grid[1].get()) + RowCount(model.grid[2].get()) == 0) return 1;
  // The spacing kept on grid line k belongs to the gap that ends at line k + 1.
  for (int axis = 0; axis < 2; ++axis) {
    CVK08Grid* lines = model.grid[axis].get();
    if (CData2* first = RowCount(lines) > 0 ? lines->At(0) : nullptr; first && L(first, kGridFirstSpacingGivenLong))
      AddCPallixMavGridLengRecord(mav, axis + 1, 1, 1, D(first, kGridFirstSpacingDouble));
    for (int j = 0; j + 1 < RowCount(lines); ++j)
      AddCPallixMavGridLengRecord(mav, axis + 1, j + 2, j + 2, D(lines->At(j), 0));
  }
  CVK08Grid* z = model.grid[2].get();
  for (int k = 1; k <= RowCount(z); ++k) AddCPallixMavGridLengRecord(mav, 3, k, k, D(z->At(k - 1), 0));
  return 1;
}

int WriteFloorCount(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*Flor");
  AddCPallixMavFlorRecord(mav, RowCount(model.flor.get()));
  return 1;
}

int WriteFloorElementCount(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*FlorElem");
  AddCPallixMavFlorElemRecord(mav, RowCount(model.elmGroup.get()));
  return 1;
}

int WriteFloors(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*FlorName", "*FlorHeig", "*FlorWeig", "*FlorCord", "*FlorStep", "*FlorDamp3",
                              "*FlorPont", "*FlPoCord"})
    ClearCPallixCommandData(mav, keyword);
  CVK08Flor* floors = model.flor.get();
  // The damping columns a line of the solver input gave are written for every floor; the others
  // stay empty, as the data writes them.
  int dampingGiven = 0;
  for (int i = 0; i < RowCount(floors); ++i) dampingGiven |= L(floors->At(i), kFloorDampingGivenLong) & 3;
  for (int i = 1; i <= RowCount(floors); ++i) {
    CData2* r = floors->At(i - 1);
    AddCPallixMavFlorNameRecord(mav, i, i, GetStr(r, 0).c_str());
    AddCPallixMavFlorHeigRecord(mav, i, i, L(r, 2) + 1, D(r, 3));
    AddCPallixMavFlorWeigRecord(mav, i, i, D(r, 4), D(r, 7), D(r, 5));
    AddCPallixMavFlorCordRecord(mav, i, i, CentreGridLine(model, r, 0), CentreGridLine(model, r, 1), D(r, 0), D(r, 1));
    AddCPallixMavFlorStepRecord(mav, i, i, L(r, 3) == 1 ? 1 : -1);
    KeepGivenStep(mav, "*FlorStep", 2, r, L(r, 3) == 1);
    // A set flag bit leaves a column empty.
    AddCPallixMavFlorDamp3Record(mav, i, i, D(r, 6), D(r, kFloorDampingDoubles), D(r, kFloorDampingDoubles + 1),
                                 (dampingGiven & 1 ? 0 : 2) | (dampingGiven & 2 ? 0 : 4));
    CVK08Part* points = floors->GetPointTable(GetCData2No(r));
    AddCPallixMavFlorPontRecord(mav, i, i, RowCount(points));
    for (int j = 1; j <= RowCount(points); ++j) {
      CData2* p = points->At(j - 1);
      AddCPallixMavFlPoCordaRecord(mav, i, i, j, j, GridLine(model, 0, L(p, 0)), GridLine(model, 1, L(p, 1)), D(p, 2),
                                   D(p, 3));
    }
  }
  return 1;
}

int WritePanels(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*Panl", "*PanlData", "*PanlCord", "*PanlWeig"}) ClearCPallixCommandData(mav, keyword);
  CVK08Setten* panels = model.setten.get();
  int n = RowCount(panels);
  if (n <= 0) return 1;
  AddCPallixMavPanlRecord(mav, n);
  for (int i = 1; i <= n; ++i) {
    CData2* r = panels->At(i - 1);
    AddCPallixMavPanlDataRecord(mav, i, i, L(r, 0));
    AddCPallixMavPanlCordRecord(mav, i, i, GridLine(model, 0, L(r, 1)), GridLine(model, 1, L(r, 2)), D(r, 2), D(r, 3));
    AddCPallixMavPanlWeigRecord(mav, i, i, D(r, 4), D(r, kPanelWeightValues), D(r, kPanelWeightValues + 1),
                                D(r, kPanelWeightValues + 2), D(r, kPanelWeightValues + 3), L(r, 3), D(r, 5), D(r, 6),
                                D(r, 7), D(r, 8), D(r, 9));
  }
  return 1;
}

int WriteFoundation(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*BaseWeig", "*BaseStep", "*BaseCord"}) ClearCPallixCommandData(mav, keyword);
  CVK08Kiso* kiso = model.kiso.get();
  for (int i = 0; i < RowCount(kiso); ++i) {
    AddCPallixMavBaseWeigRecord(mav, D(kiso->At(i), 4));
    CData2* line = LastWrittenLine(mav, "*BaseWeig");
    for (int k = 1; line && k <= 4; ++k) SetCData2DoubleData(line, k, D(kiso->At(i), kFoundationWeightValues + k - 1));
    AddCPallixMavBaseStepRecord(mav, L(kiso->At(i), 3));
    KeepGivenStep(mav, "*BaseStep", 0, kiso->At(i), L(kiso->At(i), 3) != 0);
  }
  for (int i = 0; i < RowCount(kiso); ++i)
    AddCPallixMavBaseCordRecord(mav, CentreGridLine(model, kiso->At(i), 0), CentreGridLine(model, kiso->At(i), 1),
                                D(kiso->At(i), 0), D(kiso->At(i), 1));
  return 1;
}

int WriteModeDamping(CVK08Data& model, CPallixMavData* mav) {
  ClearCPallixCommandData(mav, "*ModeDamp1");
  CVK08Mode* modes = model.mode.get();
  for (int i = 1; i <= RowCount(modes); ++i) AddCPallixMavModeDamp1Record(mav, i, i, D(modes->At(i - 1), 0));
  return 1;
}

int BaseDampingCode(int kept) {
  if (kept == 1) return 11;
  if (kept == 5) return 1;
  return kept >= kBaseDampingKeptOffset ? kept - kBaseDampingKeptOffset : kept;
}

int BaseDampingKept(int code) {
  if (code == 11) return 1;
  if (code == 1) return 5;
  return code == 5 ? code + kBaseDampingKeptOffset : code;
}

int WriteConditions(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*Disp", "*Weig", "*Modl", "*Eign", "*Damp", "*Resp"})
    ClearCPallixCommandData(mav, keyword);
  CData2* b = BaseSettings(model);
  if (!b) return 1;
  AddCPallixMavDispRecord(mav, L(b, 21), L(b, 22), L(b, 23), L(b, 24), L(b, 25), L(b, 26), L(b, 27), L(b, 28));
  AddCPallixMavWeigRecord(mav, L(b, 31), L(b, 32), L(b, 33));
  // Every value of the two as the model holds it (0 where new data leaves them).
  AddCPallixMavModlRecord(mav, L(b, 36), L(b, 37), L(b, 38));
  SetLastLineLongs(mav, "*Modl", 3, {L(b, 39), L(b, 40)});
  const int given = L(b, kBaseGivenLong);
  AddCPallixMavEignRecord(mav, L(b, 41) == 0 && !(given & kBaseGivenEigen) ? 2 : L(b, 41));
  SetLastLineLongs(mav, "*Eign", 1, {L(b, 42), L(b, 43), L(b, 44), L(b, 45)});
  AddCPallixMavDampRecord(mav, L(b, 46), BaseDampingCode(L(b, 47)));
  // The foundation's damping constant for each base freedom, where the choice reads it; without
  // one, a line the solver input gave stays as given.
  CVK08Kiso* kiso = model.kiso.get();
  const double h = RowCount(kiso) > 0 ? D(kiso->At(0), kFoundationDampingDouble) : 0.0;
  if (L(b, 47) == 1 && h != 0.0) {
    ClearCPallixCommandData(mav, "*BaseDamp6");
    AddCarriedRealsLine(mav, "*BaseDamp6", "", {h, h, h, h, h, 0.0, 0.0, 0.0, 0.0, 0.0});
  }
  // The analysis kind and the other conditions read from a solver input go back as they came;
  // a model that never had them writes the kind 3 and 0.
  AddCPallixMavRespRecord(mav, L(b, 51) == 0 && !(given & kBaseGivenKind) ? 3 : L(b, 51),
                          L(b, 52) == 0 && !(given & kBaseGivenIntegrator) ? 4 : L(b, 52), L(b, 53), L(b, 54), L(b, 55),
                          L(b, 56), L(b, 48), L(b, 58));
  return 1;
}

int WriteUnit(CVK08Data& model, CPallixMavData* mav) {
  CData2* b = BaseSettings(model);
  const int said = b ? L(b, MODEL_BASE_UNIT_SLOT) : MODEL_UNIT_NOT_SAID;
  if (said != MODEL_UNIT_KN && said != MODEL_UNIT_TF) return 1;
  const int value = said == MODEL_UNIT_TF ? 1 : 0;
  CData2Ext* lines = GetCPallixCommand(mav, 0, "*Unit", MAV_COMMAND_CREATE);
  if (!lines) return 1;
  // A line that already says so stays as it was written, with whatever follows the value.
  const int n = GetCData2ExtSize(lines);
  if (n > 0 && GetCData2LongData(GetCData2ExtData(lines, n - 1), 0) == value) return 1;
  ReleaseAllCData2ExtData(lines);
  CData2* line = AddCData2ExtDataType3(lines, 20, 20, 5);
  SetCData2LongData(line, 0, value);
  SetCData2StrData(line, 0, value == 1 ? "1" : "0");
  return 1;
}

}  // namespace vk08mav
