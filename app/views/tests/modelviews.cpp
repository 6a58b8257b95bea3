/*
 * Builds the document that the grid editor tests start from and drives its views as a user would.
 * The constructor installs the grid definitions, then grows the model's tables, containers before
 * the records that hang on them, and finally empties the submission list. Tests act through Notify
 * or Enter, which both run the pending events before they return, and then read the outcome with
 * TakeSent. SetRowCounts can be called again to bring back the floor, frame and spring counts.
 */
#include "modelviews.h"

#include <wx/app.h>

#include "Lodric.h"
#include "Morrant.h"
#include "gridctrl.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace viewtest {

namespace {

// The settings items of the definitions, as setting.xml names them.
// clang-format off
const struct {
  int item;
  const char* file;
} kGrids[] = {
    {0, "Flor1.xml"},         {10, "Base2.xml"},        {33, "Flor3.xml"},       {34, "FrameFlor1.xml"},
    {35, "Flor2.xml"},        {36, "ElmGroup1.xml"},    {41, "Frame1X.xml"},     {42, "FrameElm1X.xml"},
    {43, "FrameElm2X.xml"},   {44, "FrameElm3X.xml"},   {45, "FrameElement1X.xml"}, {51, "Frame1Y.xml"},
    {52, "FrameElm1Y.xml"},   {53, "FrameElm2Y.xml"},   {54, "FrameElm3Y.xml"},  {55, "FrameElement1Y.xml"},
    {61, "Mss1.xml"},         {62, "Mss2.xml"},         {63, "MssDamp.xml"},     {71, "Kiso1.xml"},
    {72, "Kiso1Damp.xml"},    {73, "Kiso4.xml"},        {74, "Kiso5.xml"},       {81, "Grid1X.xml"},
    {82, "Grid1Y.xml"},       {83, "Grid1Z.xml"},       {91, "Sway1X.xml"},      {92, "Sway2X.xml"},
    {93, "SwayDampX.xml"},    {101, "Sway1Y.xml"},      {102, "Sway2Y.xml"},     {103, "SwayDampY.xml"},
    {111, "BaseMss1.xml"},    {112, "BaseMss2.xml"},    {113, "Mss3.xml"},       {115, "Mss4.xml"},
    {121, "Rock1X.xml"},      {123, "RockDampX.xml"},   {131, "Rock1Y.xml"},     {133, "RockDampY.xml"},
    {191, "Setten.xml"},
};
// clang-format on

void AddPoints(CData2Ext* points, int count) {
  // Appends to what the table holds. A count of 3 adds points numbered 1, 2 and 3 with 0.0, 0.5
  // and 1.0 in double 2.
  for (int i = 0; i < count; ++i) {
    CData2* point = AddCData2ExtDataType3(points, 10, 20, 5);
    SetCData2LongData(point, 0, i + 1);
    SetCData2DoubleData(point, 2, 0.5 * i);
  }
}

}  // namespace

ModelViewTest::ModelViewTest() {
  for (const auto& grid : kGrids) InstallGrid(grid.item, std::string(VELKORA_GRID_DIR) + "/" + grid.file);
  // Three floors on three Z lines, three X and two Y grid lines, three element groups; two X
  // frames and one Y frame of three elements each; springs of every kind; a foundation with
  // two outline points, two nodes and two special restoring-force entries.
  CVK08Data* m = Model();
  // The base data's three fixed records, which the test's new data does not bring.
  while (GetCData2ExtSize(GetVK08BaseData(m)) < 3) AddCData2ExtDataType3(GetVK08BaseData(m), 20, 100, 20);
  SetVK08GridDataItemNum(m, 0, 3);
  SetVK08GridDataItemNum(m, 1, 2);
  SetVK08GridDataItemNum(m, 2, 3);
  SetVK08KaiDataItemNum(m, 3);
  SetVK08ElmGroupDataItemNum(m, 3, 1);  // before the frames: their elements follow the groups
  SetRowCounts();
  // Points are looked up by the floor's record number, not its row, so the floors must exist by
  // now. They get 1, 2 and 3 points from the bottom up, which lets a test tell them apart by
  // count.
  for (int i = 0; i < 3; ++i) AddPoints(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), i)), 30), i + 1);
  AddPoints(GetVK08HatenData(m, GetCData2No(Row(GetVK08KisoData(m), 0)), 160), 2);
  SetVK08SettenDataNum(m, 2);
  SetVK08RestDataItemNum(m, 2);
  SetCData2StrData(Row(GetVK08RestData(m), 0), 0, "バイリニア");
  SetCData2LongData(Row(GetVK08RestData(m), 0), 2, 2);
  SetCData2StrData(Row(GetVK08RestData(m), 1), 0, "トリリニア");
  doc->submissions.clear();
}

void ModelViewTest::SetRowCounts() {
  CVK08Data* m = Model();
  SetVK08FlorDataItemNum(m, 3);
  // In the calls with two numbers the first is the direction, 1 for X and 0 for Y.
  SetVK08FramDataItemNum(m, 1, 2);
  SetVK08FramDataItemNum(m, 0, 1);
  SetVK08MssDataItemNum(m, 3);
  SetVK08BaseMssDataItemNum(m, 2);
  SetVK08SwayDataItemNum(m, 1, 2);
  SetVK08SwayDataItemNum(m, 0, 1);
  SetVK08RockDataItemNum(m, 1, 1);
  SetVK08RockDataItemNum(m, 0, 1);
}

void ModelViewTest::SetIsolationDesign(bool on) {
  CData2* header = AsCData2(GetVK08BaseData(Model()));
  const int32_t flags = GetCData2LongData(header, 3);
  // Touches bit 0 alone: flags 6 become 7 when on, and 7 becomes 6 when off.
  SetCData2LongData(header, 3, on ? (flags | 1) : (flags & ~1));
}

std::vector<Sent> ModelViewTest::TakeSent(CGridViewBase* view) {
  std::vector<Sent> out;
  // A submission from another window counts as 0 too, like one without a sender.
  for (const Submission& s : doc->submissions)
    out.push_back({s.sender == static_cast<CUpdateSender*>(view) ? 1 : 0, s.kind, s.index1, s.index2, s.flags});
  doc->submissions.clear();
  return out;
}

void ModelViewTest::Close(TestFrame* frame) {
  // The list forgets the pointer before the frame goes. wxWidgets deletes a top-level window at
  // idle time, so the idle pass below completes the closing.
  std::erase(frames, frame);
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

void Notify(CGridViewBase* view, unsigned message, int low, int high) {
  // Row 3 and column 2 travel as 3 | (2 << 16) = 131075. A low value outside 0 to 65535 would
  // spill into the high half.
  plat::ui::PostToWindow(plat::ui::ToHandle(view), plat::MakeMessage(plat::kMsgGrid, message),
                         static_cast<uintptr_t>(kGridControlId), low | (high << 16));
  wxTheApp->ProcessPendingEvents();
}

bool Enter(CGridViewBase* view, int row, int column, const std::string& text) {
  const int taken = SetCellDispText(view->GetGridHandle(), row, column, text.c_str());
  wxTheApp->ProcessPendingEvents();
  return taken == 1;
}

wxGrid* GridOf(CGridViewBase* view) { return static_cast<wxGrid*>(GetLatticorWnd(view->GetGridHandle())); }

// A null table gives a null record instead of reaching the library call.
CData2* Row(CData2Ext* table, int index) { return table ? GetCData2ExtData(table, index) : nullptr; }

}  // namespace viewtest
