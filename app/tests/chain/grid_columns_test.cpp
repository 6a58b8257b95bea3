// Every column the engineer can type in the grids of the springs, the foundation and the floors
// changes the solver input the document writes for the analysis: a value typed that no line
// carries would leave the building as it was, without a word. Each grid's editable columns are
// read from its installed definition, so a column added later is checked too; the columns that
// reach no line on purpose are listed with the reason.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "chain/grid_definition.h"
#include "doc_spies.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

// An editable column of block 1 of a grid: the kind of item it shows (1 double, 2 long, 3 string)
// and the item.
struct Column {
  int kind, item;
  bool operator<(const Column& o) const { return kind != o.kind ? kind < o.kind : item < o.item; }
};

// The columns of `file` the engineer may type into: block 1, not read-only (some only while
// another column of the row holds a value).
std::vector<Column> EditableColumns(const std::string& file) {
  std::vector<Column> columns;
  for (const griddefinition::GridColumn& c : griddefinition::GridColumns(file))
    if (c.block == 1 && c.readOnly != 1) columns.push_back({c.kind, c.item});
  return columns;
}

std::string Named(const Column& c) {
  return std::string(c.kind == 1 ? "double " : (c.kind == 2 ? "long " : "string ")) + std::to_string(c.item);
}

// A building on a base free to sway and rock in X, on three grid lines each way, with three
// special restoring forces.
std::string BuildingText() {
  std::string text;
  for (const char* line :
       {"*Titl", "1,Grid columns", "*Unit", "0", "*Disp", "1,0,0,1,0,0,1,0", "*Grid", "3,3,2", "*GridLeng",
        "1,1,2,600.0", "2,1,2,500.0", "3,1,1,350.0", "*Flor", "2", "*Fram", "1,0", "*FramMaEl",
        "1,1,1,2,2", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0",
        "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,2F", "2,2,RF", "*FlorHeig", "1,1,1,350.0", "2,2,2,700.0",
        "*FlorWeig", "1,2,980.0,980.0,0.0", "*BaseWeig", "1470.0,0.0,0.0,2400000.0", "*FramName", "1,1,1,S",
        "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "1,1,1,2,2,2", "*FrElData", "1,1,1,1,1,1,-1,1,1",
        "1,1,1,2,2,2,1,2,1", "*FrElType", "1,1,1,1,2,0,0", "*FrElStif", "1,1,1,1,1,1850.0", "1,1,1,2,2,1240.0",
        "*Rest", "3", "*RestName", "1,1,HYP-A", "2,2,HYP-B", "3,3,HYP-C", "*RestData", "1,1,20,900.0,60.0",
        "2,2,20,520.0,35.0", "3,3,20,3.8e7,2.6e6", "*ModeDamp1", "1,2,0.02", "*WaveData",
        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"})
    text += std::string(line) + "\r\n";
  return text;
}

// A grid and the row of the model it shows; `prepare` sets what the row needs before a column
// of it reaches the input (a device of its own values, a placement kind); `skip` the columns
// that reach no line on purpose, with the reason.
struct GridCase {
  const char* file;
  std::function<CData2*(CVK08Data*)> row;
  std::function<void(CVK08Data*, const Column&)> prepare;
  std::vector<std::pair<Column, const char*>> skip;
};

CData2* First(CData2Ext* table) { return table ? GetCData2ExtData(table, 0) : nullptr; }

// A spring on the device of its own values, its device row a trilinear skeleton of rule 1.
void OwnSkeleton(CData2* spring, CData2* device) {
  ASSERT_NE(spring, nullptr);
  ASSERT_NE(device, nullptr);
  SetCData2LongData(spring, 0, 100);
  SetCData2LongData(device, 0, 100);
  SetCData2LongData(device, 1, 1);
  SetCData2LongData(device, 2, 2);
}

constexpr const char* kDevice = "the device column chooses which rows write; the values of the device rows are "
                                "checked through the direct-input grid";

std::vector<GridCase> Cases() {
  auto sway = [](int isX) { return [isX](CVK08Data* m) { return First(GetVK08SwayData(m, isX)); }; };
  auto rock = [](int isX) { return [isX](CVK08Data* m) { return First(GetVK08RockData(m, isX)); }; };
  auto bmss = [](CVK08Data* m) { return First(GetVK08BaseMssData(m)); };
  auto mss = [](CVK08Data* m) { return First(GetVK08MssData(m)); };
  auto kiso = [](CVK08Data* m) { return First(GetVK08KisoData(m)); };
  auto floor = [](CVK08Data* m) { return First(GetVK08FlorData(m)); };
  auto frame = [](CVK08Data* m) { return First(GetVK08FramData(m, 1)); };
  auto element = [](CVK08Data* m) { return First(GetVK08FramElement(m, 1, 0)); };
  auto group = [](CVK08Data* m) { return First(GetVK08ElmGroupData(m)); };
  auto grid = [](int axis) { return [axis](CVK08Data* m) { return First(GetVK08GridData(m, axis)); }; };
  auto mode = [](CVK08Data* m) { return First(GetVK08ModeData(m)); };
  auto panel = [](CVK08Data* m) { return First(GetVK08SettenData(m)); };
  auto rest = [](CVK08Data* m) { return First(GetVK08RestData(m)); };
  auto waveGroup = [](CVK08Data* m) { return First(GetVK08WaveGroupData(m)); };
  auto waveCase = [](CVK08Data* m) { return First(GetVK08WaveCaseData(m, 0)); };
  auto none = [](CVK08Data*, const Column&) {};
  // The placement kind that reads a column: grid lines and offsets (1) or coordinates (2); the
  // kind itself is typed from grid lines to coordinates, the two places apart.
  auto placement = [](std::function<CData2*(CVK08Data*)> row, int kindItem, std::set<int> byGridDoubles,
                      std::set<int> byGridLongs) {
    return [=](CVK08Data* m, const Column& c) {
      CData2* r = row(m);
      const bool byGrid = (c.kind == 1 && byGridDoubles.count(c.item)) || (c.kind == 2 && byGridLongs.count(c.item));
      SetCData2LongData(r, kindItem, byGrid || (c.kind == 2 && c.item == kindItem) ? 1 : 2);
      for (int item : byGridDoubles) SetCData2DoubleData(r, item, 25.0 + item);
    };
  };
  // The direct-input grid of a spring family: the spring on the device of its own values first.
  auto device = [](std::function<CData2*(CVK08Data*)> spring, std::function<CData2Ext*(CVK08Data*)> devices) {
    return GridCase{"Device100.xml",
                    [=](CVK08Data* m) { return First(devices(m)); },
                    [=](CVK08Data* m, const Column&) { OwnSkeleton(spring(m), First(devices(m))); },
                    {{{1, 10}, "a flexural-shear member's shear spring only"},
                     {{1, 11}, "a flexural-shear member's shear spring only"}}};
  };
  return {
      {"Sway1X.xml", sway(1), none, {{{2, 0}, kDevice}}},
      {"Sway1Y.xml", sway(0), none, {{{2, 0}, kDevice}}},
      {"Sway2X.xml", sway(1), placement(sway(1), 7, {3, 4}, {}), {}},
      {"Sway2Y.xml", sway(0), placement(sway(0), 7, {3, 4}, {}), {}},
      {"SwayDampX.xml", sway(1), none, {}},
      {"SwayDampY.xml", sway(0), none, {}},
      {"Rock1X.xml", rock(1), none, {{{2, 0}, kDevice}}},
      {"Rock1Y.xml", rock(0), none, {{{2, 0}, kDevice}}},
      {"RockDampX.xml", rock(1), none, {}},
      {"RockDampY.xml", rock(0), none, {}},
      {"BaseMss1.xml",
       bmss,
       // The stiffness is the spring's own values'.
       [=](CVK08Data* m, const Column& c) {
         if (c.kind == 3 && c.item == 1) SetCData2LongData(bmss(m), 0, 100);
       },
       {{{2, 0}, kDevice},
        {{2, 1}, "the solvers have no element group of a base spring"},
        {{2, 6}, "the kind of the row, which the solvers do not read"}}},
      {"BaseMss2.xml", bmss, none, {}},
      {"Mss3.xml", bmss, none, {}},
      {"Mss4.xml", bmss, none, {}},
      {"Mss1.xml",
       mss,
       // The stiffness is the spring's own values'.
       [=](CVK08Data* m, const Column& c) {
         if (c.kind == 3 && c.item == 1) SetCData2LongData(mss(m), 0, 100);
       },
       {{{2, 0}, kDevice}}},
      {"Mss2.xml", mss, placement(mss, 7, {3, 4}, {8, 9}), {}},
      {"MssDamp.xml", mss, none, {}},
      {"Kiso1.xml", kiso, none, {{{3, 0}, "the foundation's name, which only the program shows"}}},
      // The foundation's damping constant is read with the base damping that names it.
      {"Kiso1Damp.xml", kiso, [](CVK08Data* m, const Column&) { SetCData2LongData(AsCData2(GetVK08BaseData(m)), 47, 1); }, {}},
      {"Flor1.xml", floor, none, {}},
      {"Flor3.xml", floor, none, {}},
      {"Frame1X.xml", frame, placement(frame, 2, {3, 4, 5, 6}, {4, 5, 6, 7}), {}},
      {"FrameElement1X.xml", element, none, {{{2, 0}, kDevice}}},
      {"FrameElm3X.xml", element, none, {}},
      {"FrameFlor1.xml", element, none, {}},
      {"ElmGroup1.xml", group, none, {{{3, 0}, "the element group's name, which the program shows and writes no line of"}}},
      {"Grid1X.xml", grid(0), none, {}},
      {"Grid1Y.xml", grid(1), none, {}},
      {"Grid1Z.xml", grid(2), none, {}},
      {"ModeDamp.xml", mode, none, {}},
      {"Setten.xml", panel, none, {}},
      {"Rest1.xml",
       rest,
       none,
       {{{2, 0}, "the category, which narrows the devices offered"},
        {{2, 2}, "the device, which the window turns into the definition's code and initial values"}}},
      {"WaveGroup.xml", waveGroup, none, {}},
      {"WaveCase1.xml", waveCase, none, {}},
      device(sway(1), [](CVK08Data* m) { return GetVK08SwayDataElmDevice(m, 1); }),
      device(sway(0), [](CVK08Data* m) { return GetVK08SwayDataElmDevice(m, 0); }),
      device(rock(1), [](CVK08Data* m) { return GetVK08RockDataElmDevice(m, 1); }),
      device(rock(0), [](CVK08Data* m) { return GetVK08RockDataElmDevice(m, 0); }),
      device(bmss, [](CVK08Data* m) { return GetVK08BaseMssDataElmDevice(m); }),
      device(mss, [](CVK08Data* m) { return GetVK08MssDataElmDevice(m); }),
  };
}

// A value other than the one the row holds, of the column's kind.
void Type(CData2* row, const Column& c) {
  if (c.kind == 1) {
    const double now = GetCData2DoubleData(row, c.item);
    SetCData2DoubleData(row, c.item, now == 1.375 ? 2.625 : 1.375);
  } else if (c.kind == 2) {
    SetCData2LongData(row, c.item, GetCData2LongData(row, c.item) + 1);
  } else {
    // A name, a stiffness or a definition number: each takes this text.
    const std::string now = Str(row, c.item);
    SetCData2StrData(row, c.item, now == "2" ? "3" : "2");
  }
}

class GridColumns : public DocTest {
 protected:
  GridColumns() {
    testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  }

  // New data of the building with one spring of each kind, each column's preparation made, and the
  // solver input it writes for the analysis before and after `type` changes the model.
  void Written(const GridCase& g, const Column& c, std::string& before, std::string& after) {
    const std::string folder = dir.file("grid/" + std::to_string(++runs_));
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(folder, "grid", BuildingText());
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    for (int isX : {1, 0}) {
      SetVK08SwayDataItemNum(model, isX, 1);
      SetVK08RockDataItemNum(model, isX, 1);
    }
    SetVK08BaseMssDataItemNum(model, 1);
    SetVK08MssDataItemNum(model, 1);
    SetVK08SettenDataNum(model, 1);
    g.prepare(model, c);
    ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    before = testsupport::ReadBytes(folder + "/grid.mav13");
    CData2* row = g.row(model);
    ASSERT_NE(row, nullptr) << g.file;
    Type(row, c);
    ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    after = testsupport::ReadBytes(folder + "/grid.mav13");
  }

  int runs_ = 0;
};

TEST_F(GridColumns, EveryTypedValueReachesTheSolverInput) {
  for (const GridCase& g : Cases()) {
    const std::vector<Column> columns = EditableColumns(g.file);
    EXPECT_FALSE(columns.empty()) << g.file;
    for (const auto& [skipped, reason] : g.skip) {
      // A column left out is one the grid still lets the engineer type, or editable only on
      // other rows.
      const bool listed = std::any_of(columns.begin(), columns.end(), [&](const Column& c) {
        return c.kind == skipped.kind && c.item == skipped.item;
      });
      EXPECT_TRUE(listed) << g.file << " has no editable " << Named(skipped) << " (" << reason << ")";
    }
    for (const Column& c : columns) {
      const bool skipped = std::any_of(g.skip.begin(), g.skip.end(), [&](const auto& s) {
        return s.first.kind == c.kind && s.first.item == c.item;
      });
      if (skipped) continue;
      SCOPED_TRACE(std::string(g.file) + " " + Named(c));
      std::string before, after;
      ASSERT_NO_FATAL_FAILURE(Written(g, c, before, after));
      EXPECT_NE(before, after) << "a value typed into this column reaches no line of the solver input";
    }
  }
}

}  // namespace
}  // namespace doctest
