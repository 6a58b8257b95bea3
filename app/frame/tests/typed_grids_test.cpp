// Every column of the building's grids typed in the running program, in kN and in tf: each value
// distinct and none the column's default, so that a column written into another's field, or not
// written at all, shows. The solver input written from the data must carry each value where the
// solvers read it; the data saved and opened again shows every cell as typed; undo and redo
// of an edit take the cell and the solver input back and forth.
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/dataobj.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Base1View.h"
#include "InputChecks.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "mav_blocks.h"
#include "new_data_fixture.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

constexpr double kGravity = 9.80665;

// The columns (0-based) of each grid, as the engineer sees them.
namespace floorcol {
constexpr int kName = 0, kHeight = 1, kZLine = 2, kWeightX = 3, kWeightY = 4, kInertia = 5, kCentreX = 6, kCentreY = 7,
              kOutput = 8;
}
namespace groupcol {
constexpr int kName = 0, kLower = 1, kUpper = 2, kOutput = 3;
}
namespace framecol {
constexpr int kName = 0, kKind = 3, kBase = 4, kStartOffsetX = 7, kStartOffsetY = 8, kEndOffsetX = 11,
              kEndOffsetY = 12, kX = 13, kY = 14;
}
namespace elementcol {
constexpr int kName = 0, kGroup = 1, kRest = 4, kK1 = 5, kK2 = 6, kParameter = 9, kOutput = 10;
}
namespace dampcol {
constexpr int kH = 2, kT = 3, kC = 4;
}

// A force in kN as it is typed in the data's unit.
double InUnit(double kN, bool tf) { return tf ? kN / kGravity : kN; }
std::string Typed(double value) { return plat::Format("%.8g", value); }

// Three floors, from the ground up. Their weights and inertia are forces (kN); the rest is cm.
struct Floor {
  const char* name;
  double height, weightX, weightY, inertia, centreX, centreY;
  bool output;
  double damping;
};
const Floor kFloors[] = {
    {"F1", 350.5, 1210.5, 1230.25, 5.5e6, 410.5, 320.25, true, 0.021},
    {"F2", 701.25, 1110.75, 1140.5, 4.25e6, 420.75, 330.5, false, 0.032},
    {"FR", 1052.75, 910.25, 940.75, 3.75e6, 430.25, 340.75, true, 0.043},
};

// Element groups: lower and upper floor (0 the base).
struct Group {
  const char* name;
  int lower, upper;
  bool output;
};
const Group kGroups[] = {
    {"GA", 0, 1, true},
    {"GB", 1, 3, false},
    {"GC", 2, 3, true},
};

// Frames: direction 1 (X) or 2 (Y), kind 1 (by grid lines and offsets) or 2 (by coordinates).
struct FrameRow {
  int direction;
  const char* name;
  int kind;
  double base, startX, startY, endX, endY, x, y;
};
const FrameRow kFrames[] = {
    {1, "XA", 1, 12.5, 3.5, 4.25, 5.75, 6.5, 0, 0},
    {1, "XB", 2, 22.75, 0, 0, 0, 0, 150.5, 250.25},
    {2, "YA", 2, 32.25, 0, 0, 0, 0, 160.75, 260.5},
};

// The elements of each frame, from the ground up: stiffnesses in kN/cm, the damping
// coefficient in kN s/cm.
struct Element {
  int frame;  // index into kFrames
  const char* name;
  int group;  // 1-based row of kGroups
  double k1, k2, parameter;
  bool output;
  double h, T, c;
};
const Element kElements[] = {
    {0, "XA1", 2, 610.5, 61.25, 0.35, false, 0.011, 0.51, 1.25},
    {0, "XA2", 3, 520.25, 52.5, 0.45, true, 0.012, 0.52, 2.5},
    {0, "XA3", 1, 430.75, 43.75, 0.55, false, 0.013, 0.53, 3.75},
    {1, "XB1", 1, 340.5, 34.25, 0.65, true, 0.014, 0.54, 4.25},
    {1, "XB2", 3, 250.25, 25.5, 0.75, false, 0.015, 0.55, 5.5},
    {1, "XB3", 2, 160.75, 16.75, 0.85, true, 0.016, 0.56, 6.75},
    {2, "YA1", 3, 710.5, 71.25, 0.15, false, 0.017, 0.57, 7.25},
    {2, "YA2", 1, 620.25, 62.5, 0.25, true, 0.018, 0.58, 8.5},
    {2, "YA3", 2, 530.75, 53.75, 0.95, false, 0.019, 0.59, 9.75},
};

// The position in its frame (1-based) of each element.
int NumberInFrame(const Element& e) {
  int n = 0;
  for (const Element& other : kElements) {
    if (other.frame == e.frame) ++n;
    if (&other == &e) break;
  }
  return n;
}
// The position of a frame among the frames of its direction (1-based).
int NumberOfFrame(int index) {
  int n = 0;
  for (int i = 0; i <= index; ++i) n += kFrames[i].direction == kFrames[index].direction ? 1 : 0;
  return n;
}

// The solver input lines of the building as typed, from the keyword layouts: each value where
// the solvers read it, in the data's unit.
Expected ExpectedInput(bool tf) {
  Expected x;
  auto n = [](double v) { return Typed(v); };
  auto f = [&](double kN) { return Typed(InUnit(kN, tf)); };
  const int floors = static_cast<int>(std::size(kFloors));
  for (int i = 1; i <= floors; ++i) {
    const Floor& fl = kFloors[i - 1];
    const std::string at = std::to_string(i);
    x["*FlorName"].push_back({at, at, fl.name});
    // The Z grid line is left as the storeys made it.
    x["*FlorHeig"].push_back({at, at, "*", n(fl.height)});
    x["*FlorWeig"].push_back({at, at, f(fl.weightX), f(fl.weightY), f(fl.inertia)});
    x["*FlorCord"].push_back({at, at, "*", "*", n(fl.centreX), n(fl.centreY)});
    x["*FlorStep"].push_back({at, at, fl.output ? "1" : "-1"});
    x["*FlorDamp3"].push_back({at, at, n(fl.damping), "*", "*"});
  }
  x["*FlorElem"].push_back({std::to_string(std::size(kGroups))});
  for (size_t i = 1; i <= std::size(kGroups); ++i) {
    const Group& g = kGroups[i - 1];
    const std::string at = std::to_string(i);
    x["*FlElData"].push_back(
        {at, at, g.lower ? std::to_string(g.lower) : "-1", g.upper ? std::to_string(g.upper) : "-1"});
    // Output off is -1 here: 0 would take the building's switch.
    x["*FlElStep"].push_back({at, at, g.output ? "1" : "-1"});
  }
  for (size_t fi = 0; fi < std::size(kFrames); ++fi) {
    const FrameRow& fr = kFrames[fi];
    const std::string d = std::to_string(fr.direction), at = std::to_string(NumberOfFrame(static_cast<int>(fi)));
    x["*FramName"].push_back({d, at, at, fr.name});
    std::vector<std::string> cord = {d, at, at, "1", std::to_string(floors), std::to_string(fr.kind), n(fr.base)};
    if (fr.kind == 1)
      cord.insert(cord.end(), {"*", "*", n(fr.startX), n(fr.startY), "*", "*", n(fr.endX), n(fr.endY)});
    else
      cord.insert(cord.end(), {"0", "0", n(fr.x), n(fr.y), "0", "0", "0", "0"});
    x["*FrMaCord"].push_back(cord);
    // The floors the frame's elements meet, in the order first met from the first element.
    std::vector<int> met;
    for (const Element& e : kElements) {
      if (e.frame != static_cast<int>(fi)) continue;
      const Group& g = kGroups[e.group - 1];
      for (int floor : {g.lower, g.upper})
        if (floor != 0 && std::find(met.begin(), met.end(), floor) == met.end()) met.push_back(floor);
    }
    x["*FramMaEl"].push_back({d, at, at, std::to_string(met.size()), "3"});
    for (size_t k = 1; k <= met.size(); ++k)
      x["*FrMaData"].push_back(
          {d, at, at, std::to_string(k), std::to_string(k), std::to_string(met[k - 1])});
  }
  for (const Element& e : kElements) {
    const FrameRow& fr = kFrames[e.frame];
    const std::string d = std::to_string(fr.direction), F = std::to_string(NumberOfFrame(e.frame)),
                      i = std::to_string(NumberInFrame(e));
    x["*FrElData"].push_back({d, F, F, i, i, std::to_string(e.group), "", "", ""});
    x["*FrElName"].push_back({d, F, F, i, i, e.name});
    x["*FrElStif"].push_back({d, F, F, i, i, f(e.k1), f(e.k2), "0", "0"});
    x["*FrElDamp4"].push_back({d, F, F, i, i, n(e.h), n(e.T)});
    x["*FrElDamp5"].push_back({d, F, F, i, i, f(e.c)});
    x["*FrElStep"].push_back({d, F, F, i, i, e.output ? "1" : "0"});
  }
  // Every element takes its own skeleton (no definition): the solver input names none, and its
  // parameter goes with no definition.
  x["*FrElRest"] = {};
  return x;
}

class TypedGridsTest : public NewDataFrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Text(wxGrid* grid, int row, int col) const { return plat::ui::FromWx(grid->GetCellValue(row, col)); }
  std::string Heading(wxGrid* grid, int col) const { return plat::ui::FromWx(grid->GetColLabelValue(col)); }

  // Ticks or clears a check-box cell with a click, when it is not so already.
  void SetCheck(wxGrid* grid, int row, int col, bool on) {
    // A click on a check-box cell toggles it.
    for (int attempt = 0; attempt < 2 && (Text(grid, row, col) == "1") != on; ++attempt) {
      ClickCell(grid, row, col);
      Idle();
    }
    ASSERT_EQ(Text(grid, row, col) == "1", on) << "row " << row << " column " << col;
  }

  std::vector<std::string> WrittenInput() {
    const std::string path = dir.file("typed.mav");
    plat::RemoveFile(path);
    WriteVK08MavFile(Doc()->GetModel(), path.c_str(), 1);
    std::vector<std::string> lines;
    plat::ReadTextLines(path, lines);
    return lines;
  }
};

constexpr const char* kFloorsKey = "0,2,0";
constexpr const char* kFloorDampingKey = "0,2,2";
constexpr const char* kGroupsKey = "0,25,0";

std::string FramesKey(int direction) { return direction == 1 ? "0,3" : "0,4"; }
std::string ElementsKey(int frameIndex) {
  return plat::Format("0,%d,%d,0", kFrames[frameIndex].direction == 1 ? 3 : 4, NumberOfFrame(frameIndex) - 1);
}
std::string DampingKey(int frameIndex) {
  return plat::Format("0,%d,%d,2", kFrames[frameIndex].direction == 1 ? 3 : 4, NumberOfFrame(frameIndex) - 1);
}

TEST_P(TypedGridsTest, EveryColumnTypedReachesTheSolverInputAndComesBack) {
  const bool tf = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenNewData(tf));
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "3");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_Y), "1");
  Idle();
  ASSERT_EQ(GetVK08FlorDataNum(model), 3);
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
  ASSERT_EQ(GetVK08FramDataNum(model, 0), 1);
  const std::string data = dir.file(tf ? "data/GridsTf" : "data/GridsKn"), name = tf ? "GridsTf" : "GridsKn";
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, name));
  const std::string force = tf ? "tf" : "kN";

  // The floors, top first.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, kFloorsKey);
  ASSERT_NE(floors, nullptr);
  ASSERT_EQ(floors->GetNumberRows(), 3);
  EXPECT_EQ(Heading(floors, floorcol::kWeightX), "重量X(" + force + ")");
  EXPECT_EQ(Heading(floors, floorcol::kInertia), "重量回転慣性(" + force + "･cm2)");
  for (int i = 0; i < 3; ++i) {
    const Floor& fl = kFloors[i];
    const int row = 2 - i;
    SCOPED_TRACE(fl.name);
    EnterCell(floors, row, floorcol::kName, fl.name);
    EnterCell(floors, row, floorcol::kHeight, Typed(fl.height));
    EnterCell(floors, row, floorcol::kWeightX, Typed(InUnit(fl.weightX, tf)));
    EnterCell(floors, row, floorcol::kWeightY, Typed(InUnit(fl.weightY, tf)));
    EnterCell(floors, row, floorcol::kInertia, Typed(InUnit(fl.inertia, tf)));
    EnterCell(floors, row, floorcol::kCentreX, Typed(fl.centreX));
    EnterCell(floors, row, floorcol::kCentreY, Typed(fl.centreY));
    ASSERT_NO_FATAL_FAILURE(SetCheck(floors, row, floorcol::kOutput, fl.output));
  }
  wxGrid* floorDamping = OpenGrid(kTreeBuildingStructure, kFloorDampingKey);
  ASSERT_NE(floorDamping, nullptr);
  for (int i = 0; i < 3; ++i) EnterCell(floorDamping, 2 - i, 1, Typed(kFloors[i].damping));

  // The element groups.
  wxGrid* groups = OpenGrid(kTreeBuildingStructure, kGroupsKey);
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->GetNumberRows(), 3);
  for (int i = 0; i < 3; ++i) {
    const Group& g = kGroups[i];
    SCOPED_TRACE(g.name);
    EnterCell(groups, i, groupcol::kName, g.name);
    // The floors by the number of the list: 0 the base.
    ChooseInCell(groups, i, groupcol::kUpper, g.upper);
    ChooseInCell(groups, i, groupcol::kLower, g.lower);
    ASSERT_NO_FATAL_FAILURE(SetCheck(groups, i, groupcol::kOutput, g.output));
  }

  // The frames of each direction.
  for (int direction : {1, 2}) {
    wxGrid* frames = OpenGrid(kTreeBuildingStructure, FramesKey(direction));
    ASSERT_NE(frames, nullptr);
    for (size_t fi = 0; fi < std::size(kFrames); ++fi) {
      const FrameRow& fr = kFrames[fi];
      if (fr.direction != direction) continue;
      SCOPED_TRACE(fr.name);
      const int row = NumberOfFrame(static_cast<int>(fi)) - 1;
      EnterCell(frames, row, framecol::kName, fr.name);
      EnterCell(frames, row, framecol::kKind, std::to_string(fr.kind));
      EnterCell(frames, row, framecol::kBase, Typed(fr.base));
      if (fr.kind == 1) {
        EnterCell(frames, row, framecol::kStartOffsetX, Typed(fr.startX));
        EnterCell(frames, row, framecol::kStartOffsetY, Typed(fr.startY));
        EnterCell(frames, row, framecol::kEndOffsetX, Typed(fr.endX));
        EnterCell(frames, row, framecol::kEndOffsetY, Typed(fr.endY));
      } else {
        EnterCell(frames, row, framecol::kX, Typed(fr.x));
        EnterCell(frames, row, framecol::kY, Typed(fr.y));
      }
    }
  }

  // The elements of each frame, top first, and their damping.
  for (size_t fi = 0; fi < std::size(kFrames); ++fi) {
    ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, FramesKey(kFrames[fi].direction)));
    wxGrid* elements = OpenGrid(kTreeBuildingStructure, ElementsKey(static_cast<int>(fi)));
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->GetNumberRows(), 3);
    EXPECT_EQ(Heading(elements, elementcol::kK2), "剛性K2(" + force + "/cm)");
    for (const Element& e : kElements) {
      if (e.frame != static_cast<int>(fi)) continue;
      SCOPED_TRACE(e.name);
      const int row = 3 - NumberInFrame(e);
      EnterCell(elements, row, elementcol::kName, e.name);
      ChooseInCell(elements, row, elementcol::kGroup, e.group - 1);
      EXPECT_EQ(Text(elements, row, elementcol::kGroup), kGroups[e.group - 1].name);
      EnterCell(elements, row, elementcol::kK1, Typed(InUnit(e.k1, tf)));
      EnterCell(elements, row, elementcol::kK2, Typed(InUnit(e.k2, tf)));
      EnterCell(elements, row, elementcol::kParameter, Typed(e.parameter));
      ASSERT_NO_FATAL_FAILURE(SetCheck(elements, row, elementcol::kOutput, e.output));
    }
    wxGrid* damping = OpenGrid(kTreeBuildingStructure, DampingKey(static_cast<int>(fi)));
    ASSERT_NE(damping, nullptr);
    EXPECT_EQ(Heading(damping, dampcol::kC), "減衰係数c(" + force + "･sec/cm)");
    for (const Element& e : kElements) {
      if (e.frame != static_cast<int>(fi)) continue;
      SCOPED_TRACE(e.name);
      const int row = 3 - NumberInFrame(e);
      EnterCell(damping, row, dampcol::kH, Typed(e.h));
      EnterCell(damping, row, dampcol::kT, Typed(e.T));
      EnterCell(damping, row, dampcol::kC, Typed(InUnit(e.c, tf)));
    }
  }
  guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + plat::Format("/typed-grids-%s.png", tf ? "tf" : "kN"));

  // The solver input carries every value where the solvers read it, in the data's unit.
  const std::vector<std::string> written = WrittenInput();
  EXPECT_EQ(Block(written, "*Unit"), std::vector<std::string>{tf ? "1" : "0"});
  const Expected expected = ExpectedInput(tf);
  EXPECT_EQ(Mismatches(written, expected), std::vector<std::string>{});

  // Undo takes the last value typed (the damping coefficient of the last Y element) out of the
  // cell and the solver input, and only that one; redo brings it back.
  {
    wxGrid* damping = Grid();
    ASSERT_NE(damping, nullptr);
    const Element& last = kElements[std::size(kElements) - 1];
    const int row = 3 - NumberInFrame(last);
    Choose(ID_EDIT_UNDO);
    Idle();
    EXPECT_NE(plat::AtoF(Text(damping, row, dampcol::kC)), InUnit(last.c, tf));
    const std::vector<std::string> undone = Mismatches(WrittenInput(), expected);
    ASSERT_EQ(undone.size(), 1u) << ::testing::PrintToString(undone);
    EXPECT_EQ(undone[0].rfind("*FrElDamp5: 2,1,1,3,3,", 0), 0u) << undone[0];
    Choose(ID_EDIT_REDO);
    Idle();
    EXPECT_NEAR(plat::AtoF(Text(damping, row, dampcol::kC)), InUnit(last.c, tf), 1e-6);
    EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
  }

  // Saved, closed and opened again: the same solver input.
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
  // The cells show what was typed.
  floors = OpenGrid(kTreeBuildingStructure, kFloorsKey);
  ASSERT_NE(floors, nullptr);
  for (int i = 0; i < 3; ++i) {
    const Floor& fl = kFloors[i];
    const int row = 2 - i;
    SCOPED_TRACE(fl.name);
    EXPECT_EQ(Text(floors, row, floorcol::kName), fl.name);
    const std::pair<int, double> numbers[] = {
        {floorcol::kHeight, fl.height}, {floorcol::kWeightX, InUnit(fl.weightX, tf)}, {floorcol::kWeightY, InUnit(fl.weightY, tf)}, {floorcol::kInertia, InUnit(fl.inertia, tf)}, {floorcol::kCentreX, fl.centreX}, {floorcol::kCentreY, fl.centreY}};
    for (auto [col, value] : numbers)
      EXPECT_NEAR(plat::AtoF(Text(floors, row, col)), value, 1e-6 * std::max(1.0, value)) << "column " << col;
    EXPECT_EQ(Text(floors, row, floorcol::kOutput) == "1", fl.output);
  }
  // The restoring-force parameter, which no solver input line carries while the element takes
  // its own skeleton, is kept with the data all the same.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, FramesKey(1)));
  wxGrid* elements = OpenGrid(kTreeBuildingStructure, ElementsKey(0));
  ASSERT_NE(elements, nullptr);
  for (const Element& e : kElements) {
    if (e.frame != 0) continue;
    SCOPED_TRACE(e.name);
    const int row = 3 - NumberInFrame(e);
    EXPECT_EQ(Text(elements, row, elementcol::kName), e.name);
    EXPECT_EQ(Text(elements, row, elementcol::kGroup), kGroups[e.group - 1].name);
    EXPECT_NEAR(plat::AtoF(Text(elements, row, elementcol::kK1)), InUnit(e.k1, tf), 1e-6 * e.k1);
    EXPECT_NEAR(plat::AtoF(Text(elements, row, elementcol::kK2)), InUnit(e.k2, tf), 1e-6 * e.k2);
    EXPECT_NEAR(plat::AtoF(Text(elements, row, elementcol::kParameter)), e.parameter, 1e-9);
    EXPECT_EQ(Text(elements, row, elementcol::kOutput) == "1", e.output);
  }
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// Storeys cut and added again on the basic-data form cut the element groups and the Z grid lines
// from the end and make new ones, whose record numbers leave a gap (groups 1, 2, 4, 5). The
// elements and floors name them by those numbers; the solver input names them by row. A group
// or a line picked in a grid must reach the solver input as the row the engineer picked, and the
// analysis must take it.
TEST_F(TypedGridsTest, GroupsAndZLinesMadeAgainAreNamedByTheirRowsInTheSolverInput) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  for (const char* storeys : {"3", "2", "4"}) {
    TypeInto(Edit(IDC_BASE_STORIES), storeys);
    Idle();
  }
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_EQ(GetVK08ElmGroupDataNum(model), 4);
  ASSERT_EQ(GetCData2No(GetCData2ExtData(GetVK08ElmGroupData(model), 2)), 4) << "no gap: the test shows nothing";

  // Four groups, each between its own two floors.
  const Group groupsTyped[] = {{"G1", 0, 1, true}, {"G2", 1, 2, true}, {"G3", 1, 4, true}, {"G4", 2, 3, true}};
  wxGrid* groups = OpenGrid(kTreeBuildingStructure, kGroupsKey);
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->GetNumberRows(), 4);
  for (int i = 0; i < 4; ++i) {
    const Group& g = groupsTyped[i];
    EnterCell(groups, i, groupcol::kName, g.name);
    ChooseInCell(groups, i, groupcol::kUpper, g.upper);
    ChooseInCell(groups, i, groupcol::kLower, g.lower);
  }

  // The lowest floor measured from the third Z grid line, which the storeys cut and made again.
  ASSERT_EQ(GetVK08GridDataNum(model, 2), 4);
  EXPECT_NE(GetCData2No(GetCData2ExtData(GetVK08GridData(model, 2), 2)), 2) << "no gap: the test shows nothing";
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, kFloorsKey);
  ASSERT_NE(floors, nullptr);
  ChooseInCell(floors, 3, floorcol::kZLine, 2);
  EXPECT_EQ(Text(floors, 3, floorcol::kZLine), "3");

  // The frame's bottom element in the third group, its top one in the first.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3,0,0");
  ASSERT_NE(elements, nullptr);
  ASSERT_EQ(elements->GetNumberRows(), 4);
  ui.events.clear();
  ChooseInCell(elements, 3, elementcol::kGroup, 2);
  ChooseInCell(elements, 0, elementcol::kGroup, 0);
  EXPECT_EQ(Text(elements, 3, elementcol::kGroup), "G3");
  EXPECT_EQ(Text(elements, 0, elementcol::kGroup), "G1");
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});

  // The elements from the ground up are in the groups of rows 3, 2, 3 (made with the frame: the
  // third group) and 1.
  const std::vector<std::string> written = WrittenInput();
  Expected expected;
  const int rows[] = {3, 2, 3, 1};
  for (int i = 1; i <= 4; ++i) {
    const std::string at = std::to_string(i);
    expected["*FrElData"].push_back({"1", "1", "1", at, at, std::to_string(rows[i - 1])});
  }
  expected["*FlorHeig"].push_back({"1", "1", "3", "*"});
  for (const char* at : {"2", "3", "4"}) expected["*FlorHeig"].push_back({at, at, "*", "*"});
  // Floors in the order the elements first meet them: 1, 4 (G3), 2 (G2), 3 (G4 is unused).
  expected["*FramMaEl"].push_back({"1", "1", "1", "3", "4"});
  const int met[] = {1, 4, 2};
  for (int k = 1; k <= 3; ++k)
    expected["*FrMaData"].push_back({"1", "1", "1", std::to_string(k), std::to_string(k), std::to_string(met[k - 1])});
  EXPECT_EQ(Mismatches(written, expected), std::vector<std::string>{});
  EXPECT_EQ(ModelRefusals(model), std::vector<std::string>{});
}

// The foundation's springs and the foundation typed the same way: an X sway spring placed by
// its coordinates, a Y one by grid lines and offsets, each with its second point's offsets,
// stiffnesses, output and damping; the foundation's weight and centre; the modal damping.
TEST_P(TypedGridsTest, EveryColumnOfTheFoundationAndItsSpringsReachesTheSolverInput) {
  const bool tf = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenNewData(tf));
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_SWAY_X), "1");
  TypeInto(Edit(IDC_BASE_SWAY_Y), "1");
  Idle();
  ASSERT_EQ(GetVK08SwayDataNum(model, 1), 1);
  ASSERT_EQ(GetVK08SwayDataNum(model, 0), 1);

  // A sway spring of each direction: code 1 X, 2 Y. Stiffnesses in kN/cm, c in kN s/cm.
  struct Sway {
    int code;
    const char* name;
    double k, k2;
    bool output;
    int kind;
    double height, x, y, x2, y2;  // x, y: coordinates (kind 2) or offsets (kind 1)
    double h, T, c;
  } const sways[] = {
      {1, "SX", 812.5, 81.25, true, 2, 45.5, 120.25, 230.75, 11.5, 12.25, 0.031, 0.41, 2.25},
      {2, "SY", 723.75, 72.5, false, 1, 55.25, 13.5, 14.75, 15.25, 16.5, 0.042, 0.52, 3.5},
  };
  for (const Sway& sw : sways) {
    SCOPED_TRACE(sw.name);
    const std::string branch = sw.code == 1 ? "0,6,3" : "0,6,4";
    wxGrid* basic = OpenGrid(kTreeBuildingStructure, branch + ",1");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(Heading(basic, 3), std::string("二次剛性(") + (tf ? "tf" : "kN") + "/cm)");
    EnterCell(basic, 0, 0, sw.name);
    EnterCell(basic, 0, 2, Typed(InUnit(sw.k, tf)));
    EnterCell(basic, 0, 3, Typed(InUnit(sw.k2, tf)));
    ASSERT_NO_FATAL_FAILURE(SetCheck(basic, 0, 5, sw.output));
    wxGrid* place = OpenGrid(kTreeBuildingStructure, branch + ",0");
    ASSERT_NE(place, nullptr);
    EnterCell(place, 0, 1, std::to_string(sw.kind));
    EnterCell(place, 0, 2, Typed(sw.height));
    EnterCell(place, 0, sw.kind == 1 ? 5 : 7, Typed(sw.x));
    EnterCell(place, 0, sw.kind == 1 ? 6 : 8, Typed(sw.y));
    EnterCell(place, 0, 11, Typed(sw.x2));
    EnterCell(place, 0, 12, Typed(sw.y2));
    wxGrid* damping = OpenGrid(kTreeBuildingStructure, branch + ",2");
    ASSERT_NE(damping, nullptr);
    EnterCell(damping, 0, 1, Typed(sw.h));
    EnterCell(damping, 0, 2, Typed(sw.T));
    EnterCell(damping, 0, 3, Typed(InUnit(sw.c, tf)));
  }

  // The foundation: weight (kN), centre, output off.
  wxGrid* base = OpenGrid(kTreeBuildingStructure, "0,6,0");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(Heading(base, 1), std::string("重量(") + (tf ? "tf" : "kN") + ")");
  EnterCell(base, 0, 0, "BASE");
  EnterCell(base, 0, 1, Typed(InUnit(2345.5, tf)));
  EnterCell(base, 0, 2, Typed(321.25));
  EnterCell(base, 0, 3, Typed(432.75));
  ASSERT_NO_FATAL_FAILURE(SetCheck(base, 0, 4, false));

  // Modal damping of the first three modes.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  const double ratios[] = {0.021, 0.034, 0.047};
  for (int m = 0; m < 3; ++m) EnterCell(modes, m, 0, Typed(ratios[m]));

  Expected expected;
  auto n = [](double v) { return Typed(v); };
  auto f = [&](double kN) { return Typed(InUnit(kN, tf)); };
  expected["*Sway"].push_back({"1", "1"});
  for (const Sway& sw : sways) {
    const std::string c = std::to_string(sw.code);
    std::vector<std::string> cord = {c, "1", "1", std::to_string(sw.kind), n(sw.height), "*", "*", n(sw.x), n(sw.y),
                                     "*", "*", n(sw.x2), n(sw.y2)};
    expected["*SwayCord"].push_back(cord);
    expected["*SwayName"].push_back({c, "1", "1", sw.name});
    expected["*SwayStep"].push_back({c, "1", "1", sw.output ? "1" : "0"});
    expected["*SwayStif"].push_back({c, "1", "1", f(sw.k), f(sw.k2), f(sw.k2)});
    expected["*SwayDamp4"].push_back({c, "1", "1", n(sw.h), n(sw.T)});
    expected["*SwayDamp5"].push_back({c, "1", "1", f(sw.c)});
  }
  expected["*BaseWeig"].push_back({f(2345.5)});
  expected["*BaseStep"].push_back({"*"});
  expected["*BaseCord"].push_back({"*", "*", n(321.25), n(432.75)});
  const std::vector<std::string> written = WrittenInput();
  const std::vector<std::string> modeLines = Block(written, "*ModeDamp1");
  ASSERT_GE(modeLines.size(), 3u);
  for (size_t m = 1; m <= modeLines.size(); ++m) {
    const std::string at = std::to_string(m);
    expected["*ModeDamp1"].push_back({at, at, m <= 3 ? n(ratios[m - 1]) : "*"});
  }
  EXPECT_EQ(Mismatches(written, expected), std::vector<std::string>{});
  // The foundation's output switch: off.
  const std::vector<std::string> step = Block(written, "*BaseStep");
  ASSERT_EQ(step.size(), 1u);
  EXPECT_NE(step[0], "1");
}

// Multi-shear springs of the storeys and of the foundation typed the same way: one storey spring
// placed by its coordinates, one by offsets, in groups of their own; the foundation's spring with
// its height, offsets, restoring-force number and long-term axial force.
TEST_P(TypedGridsTest, EveryColumnOfTheMultiShearSpringsReachesTheSolverInput) {
  const bool tf = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenNewData(tf));
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "3");
  TypeInto(Edit(IDC_BASE_MSS), "2");
  TypeInto(Edit(IDC_BASE_BASE_MSS), "1");
  Idle();
  ASSERT_EQ(GetVK08MssDataNum(model), 2);
  ASSERT_EQ(GetVK08BaseMssDataNum(model), 1);

  // Groups of floors (lower, upper): (0,1), (1,3), (2,3), as named by row.
  wxGrid* groups = OpenGrid(kTreeBuildingStructure, kGroupsKey);
  ASSERT_NE(groups, nullptr);
  const int ends[3][2] = {{0, 1}, {1, 3}, {2, 3}};
  for (int i = 0; i < 3; ++i) {
    ChooseInCell(groups, i, groupcol::kUpper, ends[i][1]);
    ChooseInCell(groups, i, groupcol::kLower, ends[i][0]);
  }

  struct Mss {
    const char* name;
    int group;  // row, from 1
    bool output;
    int kind;
    double x, y;  // coordinates (kind 2) or offsets (kind 1)
    double h, T, c;
  } const springs[] = {
      {"MA", 2, true, 2, 140.25, 250.75, 0.023, 0.33, 1.75},
      {"MB", 3, false, 1, 17.5, 18.25, 0.034, 0.44, 2.75},
  };
  wxGrid* basic = OpenGrid(kTreeBuildingStructure, "0,5,1");
  ASSERT_NE(basic, nullptr);
  for (int i = 0; i < 2; ++i) {
    EnterCell(basic, i, 0, springs[i].name);
    ASSERT_NO_FATAL_FAILURE(SetCheck(basic, i, 4, springs[i].output));
  }
  wxGrid* place = OpenGrid(kTreeBuildingStructure, "0,5,0");
  ASSERT_NE(place, nullptr);
  for (int i = 0; i < 2; ++i) {
    const Mss& m = springs[i];
    SCOPED_TRACE(m.name);
    ChooseInCell(place, i, 1, m.group - 1);
    EnterCell(place, i, 2, std::to_string(m.kind));
    EnterCell(place, i, m.kind == 1 ? 5 : 7, Typed(m.x));
    EnterCell(place, i, m.kind == 1 ? 6 : 8, Typed(m.y));
  }
  wxGrid* damping = OpenGrid(kTreeBuildingStructure, "0,5,2");
  ASSERT_NE(damping, nullptr);
  for (int i = 0; i < 2; ++i) {
    EnterCell(damping, i, 1, Typed(springs[i].h));
    EnterCell(damping, i, 2, Typed(springs[i].T));
    EnterCell(damping, i, 3, Typed(InUnit(springs[i].c, tf)));
  }

  // The foundation's spring.
  wxGrid* baseBasic = OpenGrid(kTreeBuildingStructure, "0,6,5,1");
  ASSERT_NE(baseBasic, nullptr);
  EXPECT_EQ(Heading(baseBasic, 6), std::string("長期軸力(") + (tf ? "tf" : "kN") + ")");
  EnterCell(baseBasic, 0, 0, "BM");
  ASSERT_NO_FATAL_FAILURE(SetCheck(baseBasic, 0, 4, false));
  EnterCell(baseBasic, 0, 6, Typed(InUnit(1234.5, tf)));
  wxGrid* basePlace = OpenGrid(kTreeBuildingStructure, "0,6,5,0");
  ASSERT_NE(basePlace, nullptr);
  EnterCell(basePlace, 0, 1, Typed(65.25));
  EnterCell(basePlace, 0, 4, Typed(19.5));
  EnterCell(basePlace, 0, 5, Typed(21.75));

  Expected expected;
  auto n = [](double v) { return Typed(v); };
  auto f = [&](double kN) { return Typed(InUnit(kN, tf)); };
  expected["*MuSS"].push_back({"2"});
  for (int i = 1; i <= 2; ++i) {
    const Mss& m = springs[i - 1];
    const std::string at = std::to_string(i);
    expected["*MuSSName"].push_back({at, at, m.name});
    expected["*MuSSStep"].push_back({at, at, m.output ? "1" : "0"});
    expected["*MuSSData"].push_back({at, at, std::to_string(m.group), std::to_string(ends[m.group - 1][0]),
                                     std::to_string(ends[m.group - 1][1])});
    if (m.kind == 2)
      expected["*MuSSCord"].push_back({at, at, "*", "1", "1", n(m.x), n(m.y)});
    else
      expected["*MuSSCord"].push_back({at, at, "*", "*", "*", n(m.x), n(m.y)});
    expected["*MuSSDamp4"].push_back({at, at, n(m.h), n(m.T)});
    expected["*MuSSDamp5"].push_back({at, at, f(m.c)});
  }
  expected["*BaseMuSS"].push_back({"1"});
  expected["*BMSSName"].push_back({"1", "1", "BM"});
  expected["*BMSSCord"].push_back({"1", "1", n(65.25), "*", "*", n(19.5), n(21.75)});
  expected["*BMSSRest"].push_back({"1", "1", "*", f(1234.5)});
  expected["*BMSSStep"].push_back({"1", "1", "0"});
  EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
}

// Blocks of cells pasted with Ctrl+V land in the columns and rows they cover, top-down grids
// included, and one undo takes a whole paste back.
TEST_F(TypedGridsTest, PastedBlocksLandInTheirColumnsAndOneUndoTakesThemBack) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  TypeInto(Edit(IDC_BASE_STORIES), "3");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  auto paste = [](wxGrid* grid, int row, int col, const std::string& text) {
    // A click on the current cell would open its editor, and the keys would paste into it.
    if (grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col) ClickCell(grid, row + 1, col);
    ClickCell(grid, row, col);
    ASSERT_FALSE(grid->IsCellEditControlShown());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx(text)));
    wxTheClipboard->Close();
    wxUIActionSimulator().Char('V', wxMOD_CONTROL);
    guitest::Settle(200);
    Idle();
  };

  // Weights, inertia and centre of the three floors, top first, from the weight X column on.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, kFloorsKey);
  ASSERT_NE(floors, nullptr);
  ASSERT_NO_FATAL_FAILURE(paste(floors, 0, floorcol::kWeightX,
                                "903.5\t904.25\t3100000\t31.5\t32.25\r\n"
                                "802.5\t803.25\t2100000\t21.5\t22.25\r\n"
                                "701.5\t702.25\t1100000\t11.5\t12.25\r\n"));
  // The groups' names.
  wxGrid* groups = OpenGrid(kTreeBuildingStructure, kGroupsKey);
  ASSERT_NE(groups, nullptr);
  ASSERT_NO_FATAL_FAILURE(paste(groups, 0, groupcol::kName, "PA\nPB\nPC\n"));
  // The elements' damping, top first.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* damping = OpenGrid(kTreeBuildingStructure, "0,3,0,2");
  ASSERT_NE(damping, nullptr);
  ASSERT_NO_FATAL_FAILURE(paste(damping, 0, dampcol::kH, "0.033\t0.63\t3.5\n0.022\t0.62\t2.5\n0.011\t0.61\t1.5\n"));

  Expected expected;
  for (int i = 1; i <= 3; ++i) {
    const std::string at = std::to_string(i);
    const double k = i;
    expected["*FlorWeig"].push_back({at, at, Typed(600.5 + 101 * k), Typed(601.25 + 101 * k), Typed(100000 + 1e6 * k)});
    expected["*FlorCord"].push_back({at, at, "*", "*", Typed(1.5 + 10 * k), Typed(2.25 + 10 * k)});
    expected["*FrElDamp4"].push_back({"1", "1", "1", at, at, Typed(0.011 * k), Typed(0.6 + 0.01 * k)});
    expected["*FrElDamp5"].push_back({"1", "1", "1", at, at, Typed(0.5 + k)});
  }
  EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
  const char* const names[] = {"PA", "PB", "PC"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(groups, i, groupcol::kName), names[i]);

  // One undo: the damping paste goes whole, the floors stay.
  Choose(ID_EDIT_UNDO);
  Idle();
  const std::vector<std::string> undone = Mismatches(WrittenInput(), expected);
  EXPECT_EQ(undone.size(), 6u) << ::testing::PrintToString(undone);
  for (const std::string& line : undone) EXPECT_EQ(line.rfind("*FrElDamp", 0), 0u) << line;
  Choose(ID_EDIT_REDO);
  Idle();
  EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
}

// An element on a special restoring-force definition with its parameter: the solver input names
// the definition by its row, and rows inserted above it or deleted there move the number with it.
TEST_F(TypedGridsTest, AnElementFollowsItsDefinitionAsDefinitionsAreInsertedAndDeleted) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();

  wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  for (const char* name : {"R1", "R2"}) {
    AppendRow(rests);
    const int row = rests->GetNumberRows() - 1;
    EnterCell(rests, row, 0, name);
    ChooseInCell(rests, row, 1, 0);
    ChooseInCell(rests, row, 2, 0);
  }
  ASSERT_EQ(GetVK08RestDataNum(model), 2);

  // The bottom element on the second definition, with its parameter.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3,0,0");
  ASSERT_NE(elements, nullptr);
  ChooseInCell(elements, 1, elementcol::kRest, 2);
  EXPECT_NE(Text(elements, 1, elementcol::kRest).find("R2"), std::string::npos) << Text(elements, 1, elementcol::kRest);
  EnterCell(elements, 1, elementcol::kParameter, "0.77");
  auto restLines = [&] { return Block(WrittenInput(), "*FrElRest"); };
  EXPECT_EQ(restLines(), std::vector<std::string>{"1,1,1,1,1,2,0.770000"});

  // A definition inserted before the first: the element's becomes the third.
  rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  auto rowPoint = [&](int row) {
    const wxRect cell = rests->CellToRect(row, 0);
    // In the grid's own coordinates, where the menu's events arrive.
    return rests->GetGridWindow()->GetPosition() +
           rests->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  };
  const PopupSeen insert = PopUpAndChoose(rests, rowPoint(0), 0);
  ASSERT_TRUE(insert.opened);
  ASSERT_EQ(insert.labels[0], "行挿入");
  Idle();
  ASSERT_EQ(GetVK08RestDataNum(model), 3);
  EXPECT_EQ(restLines(), std::vector<std::string>{"1,1,1,1,1,3,0.770000"});

  // The element's definition cannot go; the one inserted can, and the number comes back.
  rests = Grid();
  ui.events.clear();
  const PopupSeen refused = PopUpAndChoose(rests, rowPoint(2), 2);
  ASSERT_TRUE(refused.opened);
  ASSERT_EQ(refused.labels[2], "行削除");
  Idle();
  EXPECT_EQ(GetVK08RestDataNum(model), 3);
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].rfind("[RestNo:3]は削除できません", 0), 0u) << ui.Boxes()[0];
  EXPECT_EQ(restLines(), std::vector<std::string>{"1,1,1,1,1,3,0.770000"});
  rests = Grid();
  PopUpAndChoose(rests, rowPoint(0), 2);
  Idle();
  EXPECT_EQ(GetVK08RestDataNum(model), 2);
  EXPECT_EQ(restLines(), std::vector<std::string>{"1,1,1,1,1,2,0.770000"});
}

INSTANTIATE_TEST_SUITE_P(Units, TypedGridsTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tf" : "kN"); });

}  // namespace
}  // namespace frametest
