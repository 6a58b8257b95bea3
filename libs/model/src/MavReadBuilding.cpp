// Solver input -> model: title, grids, floors and their points, panels, foundation, modal
// damping and the analysis conditions.
#include <algorithm>

#include "MavReader.h"
#include "MavWriter.h"
#include "platform/textfile.h"

namespace vk08read {

using vk08::D;
using vk08::GetStr;
using vk08::L;
using vk08::SetD;
using vk08::SetL;
using vk08mav::BaseSettings;

namespace {

CData2* LastLine(MavLines* lines) {
  int n = LineCount(lines);
  return n > 0 ? LineAt(lines, n - 1) : nullptr;
}

// The output switch of a floor, a floor element or the base: on unless the file turns it off
// with -1, as the solvers take it (0 and values they do not accept leave it on).
int OutputOn(int value) { return value == -1 ? 0 : 1; }

// The grid lines a centre is placed on (columns `first` and `first` + 1), kept as given.
void StoreCentreGridLines(const CVK08Data& model, CData2* row, const CData2* line, int first) {
  SetL(row, kCentreGridLongs, GridRecord(model, 0, L(line, first)));
  SetL(row, kCentreGridLongs + 1, GridRecord(model, 1, L(line, first + 1)));
  SetL(row, kCentreGridGivenLong, 1);
  SetL(row, kCentreGridNumberLongs, L(line, first));
  SetL(row, kCentreGridNumberLongs + 1, L(line, first + 1));
}

// The centre of a floor or the foundation at its offsets alone, as a line of grid lines 0 gives it.
void StoreCentreAtOffsets(const CVK08Data& model, CData2* row) {
  SetL(row, kCentreGridLongs, GridRecord(model, 0, 0));
  SetL(row, kCentreGridLongs + 1, GridRecord(model, 1, 0));
  SetL(row, kCentreGridGivenLong, 1);
  SetL(row, kCentreGridNumberLongs, 0);
  SetL(row, kCentreGridNumberLongs + 1, 0);
}

// The switch of a floor or the foundation as given.
void KeepStep(CData2* row, int value) {
  SetL(row, kStepGivenLongs, value);
  SetL(row, kStepGivenLongs + 1, 1);
}

const RangeMessages kFloorRange{"存在しないFlorNo.です", "Not Data(VK12)"};
const RangeMessages kPanelRange{"存在しないPanlNo.です", "Not Data(VK12)"};

}  // namespace

void ReadTitle(CVK08Data& model, CPallixMavData* mav) {
  MavLines* lines = Lines(mav, "*Titl");
  CData2* base = BaseSettings(model);
  if (!base) return;
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    int n = L(line, 0);
    if (n >= 1 && n <= 3) vk08::SetStr(base, n - 1, GetStr(line, 1));
    // Lines 4 and 5, which the data does not show, are kept for the solvers (base data of an
    // older or smaller definition may end before their slots).
    if (n >= 4 && n <= 5) {
      if (GetCData2ArraySize(base, CDATA2_ARRAY_STR) <= kBaseMoreTitleStrings + 1)
        SetCData2StrArray(base, kBaseMoreTitleStrings + 2);
      vk08::SetStr(base, kBaseMoreTitleStrings + n - 4, GetStr(line, 1));
    }
  }
}

void ReadGridCount(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  MavLines* lines = Lines(mav, "*Grid");
  if (LineCount(lines) == 0) return;
  // Every axis as the file counts it: an axis of 0 lines has none (the vertical axis of new
  // data has one, which would be written as a grid line the building does not have).
  for (int axis = 0; axis < 3; ++axis) {
    CData2* line = CountLine(log, "Grid", lines, axis);
    int n = line ? ClampCount(log, "Grid", line, L(line, axis)) : 0;
    if (n <= 0 && !model.grid[axis]) continue;
    if (!model.grid[axis]) model.grid[axis] = std::make_unique<CVK08Grid>();
    model.grid[axis]->SetItemNum(n, nullptr);
  }
}

void ReadGridLength(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  const std::string context = "GridLeng";
  MavLines* lines = Lines(mav, "*GridLeng");
  if (CData2* base = BaseSettings(model))
    for (int i = 9; i <= 11; ++i) SetL(base, i, 0);
  long long largest[3] = {0, 0, 0};
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    int a = L(line, 0);
    if (a >= 1 && a <= 3) largest[a - 1] = std::max<long long>(largest[a - 1], std::max(L(line, 1), L(line, 2)));
  }
  bool noGridLine = LineCount(Lines(mav, "*Grid")) == 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (model.grid[axis] && model.grid[axis]->Count() > 0 && !noGridLine) continue;
    if (!model.grid[axis]) model.grid[axis] = std::make_unique<CVK08Grid>();
    model.grid[axis]->SetItemNum(std::min<long long>(largest[axis], kMaxRows), nullptr);
  }
  // Each line is told once whatever its range; then every grid line takes the last spacing
  // that reaches it.
  auto numbers = [&](const CData2* line, long long& from, long long& to) {
    from = std::min(L(line, 1), L(line, 2));
    to = std::max(L(line, 1), L(line, 2));
  };
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    int a = L(line, 0);
    if (a < 1 || a > 3) continue;
    long long from = 0, to = 0;
    numbers(line, from, to);
    long long rows = model.grid[a - 1] ? model.grid[a - 1]->Count() : 0;
    if (from < 1 || to > rows) LogLine(log, context, line, "存在しない軸No.です");
    if (std::max<long long>(from, 1) > std::min(to, rows)) continue;
    if (D(line, 0) < 0.0) {
      LogLine(log, context, line, a == 3 ? "長さが0.0より小さいです" : "スパン長が0.0より小さいです");
      continue;
    }
  }
  for (int a = 1; a <= 3; ++a) {
    CVK08Grid* table = model.grid[a - 1].get();
    if (!table) continue;
    auto range = [&](int i, long long& from, long long& to) {
      const CData2* line = LineAt(lines, i);
      if (L(line, 0) != a || D(line, 0) < 0.0) return false;
      numbers(line, from, to);
      return true;
    };
    for (const auto& [i, k] : detail::LastLineOfRows(LineCount(lines), table->Count(), range)) {
      // X and Y keep the spacing on the line before the gap's end, the one before the first line
      // beside it; Z on the line itself.
      if (a != 3 && k == 1) {
        if (CData2* first = table->At(0)) {
          SetD(first, kGridFirstSpacingDouble, D(LineAt(lines, i), 0));
          SetL(first, kGridFirstSpacingGivenLong, 1);
        }
        continue;
      }
      CData2* row = table->At(a == 3 ? k - 1 : k - 2);
      if (row) SetD(row, 0, D(LineAt(lines, i), 0));
    }
  }
}

void ReadFloorCount(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CData2* line = CountLine(log, "Flor", Lines(mav, "*Flor"), 0);
  int a = line ? ClampCount(log, "Flor", line, L(line, 0)) : 0;
  if (model.kai) model.kai->SetItemNum(a, model.parentWnd);
  if (model.flor) model.flor->SetItemNum(a, nullptr);
  if (!model.elmGroup) model.elmGroup = std::make_unique<CVK08ElmGroup>();
  model.elmGroup->SetItemNumWithValue(a, a);
  if (model.mode) model.mode->SetItemNum(3 * a + 5, model.parentWnd);
}

void ReadFloorWeightFirstPass(CVK08Data& model, CPallixMavData* mav) {
  CVK08Flor* floors = model.flor.get();
  if (!floors) return;
  MavLines* lines = Lines(mav, "*FlorWeig");
  int n = std::min(LineCount(lines), floors->Count());
  for (int i = 0; i < n; ++i) {
    CData2* line = LineAt(lines, i);
    long long to = std::min<long long>(L(line, 1), floors->Count());
    for (long long k = std::max(L(line, 0), 1); k <= to; ++k) {
      CData2* row = floors->At(static_cast<int>(k - 1));
      SetD(row, 4, D(line, 0));
      SetD(row, 7, D(line, 1));
      SetD(row, 5, D(line, 2));
    }
  }
}

void ReadFloors(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Flor* floors = model.flor.get();
  struct Family {
    const char* keyword;
    const char* missingRow;
    void (*store)(CData2* row, const CData2* line);
  };
  static const Family kFamilies[] = {
      {"*FlorName", "Not Data(VK08)", [](CData2* row, const CData2* line) { vk08::SetStr(row, 0, GetStr(line, 1)); }},
      // The second weight too, as the solvers take it: from the last line that reaches the floor,
      // whichever way its range runs (an empty column reads 0.0).
      {"*FlorWeig", "Not Data(VK12)",
       [](CData2* row, const CData2* line) {
         SetD(row, 4, D(line, 0));
         SetD(row, 7, D(line, 1));
         SetD(row, 5, D(line, 2));
       }},
      {"*FlorStep", "Not Data(VK12)",
       [](CData2* row, const CData2* line) {
         SetL(row, 3, OutputOn(L(line, 2)));
         KeepStep(row, L(line, 2));
       }},
      // Storey heights and floor damping: written from the floor rows, so read back into them.
      {"*FlorHeig", "Not Data(VK12)",
       [](CData2* row, const CData2* line) {
         SetL(row, 2, L(line, 2) - 1);
         SetD(row, 3, D(line, 0));
       }},
      {"*FlorDamp3", "Not Data(VK12)",
       [](CData2* row, const CData2* line) {
         SetD(row, 6, D(line, 0));
         SetD(row, kFloorDampingDoubles, D(line, 1));
         SetD(row, kFloorDampingDoubles + 1, D(line, 2));
         SetL(row, kFloorDampingGivenLong, (EmptyColumn(line, 3) ? 0 : 1) | (EmptyColumn(line, 4) ? 0 : 2));
       }},
      {"*FlorCord", "Not Data(VK12)",
       [](CData2* row, const CData2* line) {
         SetD(row, 0, D(line, 0));
         SetD(row, 1, D(line, 1));
       }},
  };
  // A floor no "*FlorCord" line places has its centre where the solvers put it: at its offsets
  // alone (grid lines 0), not on the first grid lines that new floors of the desktop take.
  for (int i = 0; floors && i < floors->Count(); ++i) StoreCentreAtOffsets(model, floors->At(i));
  for (const Family& f : kFamilies)
    ForRangeLines({log, Context(f.keyword), {kFloorRange.outOfRange, f.missingRow}}, Lines(mav, f.keyword), floors,
                  FirstTwoColumns, [&](int, CData2* row, const CData2* line, int) {
                    f.store(row, line);
                    // The grid lines of the centre, by the record numbers of the model's lines.
                    if (std::string(f.keyword) == "*FlorCord") StoreCentreGridLines(model, row, line, 2);
                  });
  // Floor points: the point table grows to the highest point number a line names.
  const std::string context = "FlPoCord";
  MavLines* lines = Lines(mav, "*FlPoCord");
  const int floorCount = floors ? floors->Count() : 0;
  auto points = [&](const CData2* line, long long& from, long long& to) {
    from = std::min(L(line, 2), L(line, 3));
    to = std::max(L(line, 2), L(line, 3));
  };
  // Per floor: the highest point a line names, -1 for a floor no line reaches.
  std::vector<long long> highest(static_cast<size_t>(floorCount) + 1, -1);
  ForRangeLines({log, context, kFloorRange}, lines, floors, FirstTwoColumns, [](int, CData2*, const CData2*, int) {});
  for (int i = 0; floors && i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    long long from = 0, to = 0;
    points(line, from, to);
    bool reported = false;
    const long long first = std::max<long long>(std::min(L(line, 0), L(line, 1)), 1);
    const long long last = std::min<long long>(std::max(L(line, 0), L(line, 1)), floorCount);
    for (long long f = first; f <= last; ++f) {
      CData2* floor = floors->At(static_cast<int>(f - 1));
      if (!floor) continue;
      if (!floors->GetPointTable(GetCData2No(floor))) {
        LogLine(log, context, line, "Not Data(VK12_HATEN)");
        continue;
      }
      if ((from < 1 || to > kMaxRows) && !reported) {
        LogLine(log, context, line, "Not Data(VK12)");
        reported = true;
      }
      long long& h = highest[static_cast<size_t>(f)];
      h = std::max<long long>(h, 0);
      if (std::max<long long>(from, 1) <= std::min<long long>(to, kMaxRows))
        h = std::max(h, std::min<long long>(to, kMaxRows));
    }
  }
  for (int f = 1; f <= floorCount; ++f) {
    CData2* floor = floors->At(f - 1);
    CVK08Part* table = floor ? floors->GetPointTable(GetCData2No(floor)) : nullptr;
    if (!table || highest[static_cast<size_t>(f)] < 0) continue;
    while (table->Count() < highest[static_cast<size_t>(f)]) SetCData2(table->AddItem(nullptr), 55, 20, 5);
    SetL(floor, 1, table->Count());
  }
  ForCellLines(
      lines, floorCount,
      [&](const CData2* line, long long& f1, long long& t1, long long& f2, long long& t2) {
        f1 = L(line, 0);
        t1 = L(line, 1);
        points(line, f2, t2);
        return true;
      },
      [&](int f) -> const CVK08Part* {
        CData2* floor = floors->At(f - 1);
        return floor ? floors->GetPointTable(GetCData2No(floor)) : nullptr;
      },
      [&](int f, int p, const CData2* line) {
        CData2* row = floors->GetPointTable(GetCData2No(floors->At(f - 1)))->At(p - 1);
        if (!row) return;
        // Grid lines by the record numbers of the model's lines.
        SetL(row, 0, GridRecord(model, 0, L(line, 4)));
        SetL(row, 1, GridRecord(model, 1, L(line, 5)));
        SetD(row, 2, D(line, 0));
        SetD(row, 3, D(line, 1));
      });
}

void ReadFloorElements(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08ElmGroup* groups = model.elmGroup.get();
  if (!groups) return;
  // The file's own element groups, where it has them; the floors' default groups otherwise.
  CData2* count = CountLine(log, "FlorElem", Lines(mav, "*FlorElem"), 0);
  if (count) groups->SetItemNumWithValue(model.flor ? model.flor->Count() : 0, ClampCount(log, "FlorElem", count, L(count, 0)));
  const RangeMessages messages{"Not Data(VK12)", "Not Data(VK12)"};
  auto floor = [](int number) { return number < 0 ? 0 : number; };
  ForRangeLines({log, "FlElData", messages}, Lines(mav, "*FlElData"), groups, FirstTwoColumns,
                [&](int, CData2* row, const CData2* line, int) {
                  SetL(row, 1, floor(L(line, 2)));
                  SetL(row, 2, floor(L(line, 3)));
                  // As given, for the solvers: a floor below 1 and the code, which a short line leaves out.
                  SetL(row, kGroupEndLongs, L(line, 2));
                  SetL(row, kGroupEndLongs + 1, L(line, 3));
                  const bool stance = !EmptyColumn(line, 4);
                  SetL(row, kGroupStanceLong, stance ? L(line, 4) : -1);
                  SetL(row, kGroupGivenLong, (stance ? 1 : 0) | 2);
                });
  ForRangeLines({log, "FlElStep", messages}, Lines(mav, "*FlElStep"), groups, FirstTwoColumns,
                [&](int, CData2* row, const CData2* line, int) {
                  SetL(row, 4, OutputOn(L(line, 2)));
                  SetL(row, kGroupStepLong, L(line, 2));
                  SetL(row, kGroupGivenLong, L(row, kGroupGivenLong) | 4);
                });
}

void ReadPanels(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Setten* panels = model.setten.get();
  CData2* last = CountLine(log, "Panl", Lines(mav, "*Panl"), 0);
  int n = last ? ClampCount(log, "Panl", last, L(last, 0)) : 0;
  if (panels) panels->SetItemNum(n, model.parentWnd);
  struct Family {
    const char* keyword;
    void (*store)(CData2* row, const CData2* line, const CVK08Data& model);
  };
  static const Family kFamilies[] = {
      {"*PanlData", [](CData2* row, const CData2* line, const CVK08Data&) { SetL(row, 0, L(line, 2)); }},
      {"*PanlCord",
       [](CData2* row, const CData2* line, const CVK08Data& model) {
         SetL(row, 1, GridRecord(model, 0, L(line, 2)));
         SetL(row, 2, GridRecord(model, 1, L(line, 3)));
         SetD(row, 2, D(line, 0));
         SetD(row, 3, D(line, 1));
       }},
      {"*PanlWeig",
       [](CData2* row, const CData2* line, const CVK08Data&) {
         SetL(row, 3, L(line, 2));
         SetD(row, 4, D(line, 0));
         for (int k = 5; k <= 9; ++k) SetD(row, k, D(line, k));
         // The weight's four further values, which the solvers read beside it.
         for (int k = 1; k <= 4; ++k) SetD(row, kPanelWeightValues + k - 1, D(line, k));
       }},
  };
  for (const Family& f : kFamilies)
    ForRangeLines({log, Context(f.keyword), kPanelRange}, Lines(mav, f.keyword), panels, FirstTwoColumns,
                  [&](int, CData2* row, const CData2* line, int) { f.store(row, line, model); });
}

void ReadFoundation(CVK08Data& model, CPallixMavData* mav) {
  CData2* weight = LastLine(Lines(mav, "*BaseWeig"));
  CData2* step = LastLine(Lines(mav, "*BaseStep"));
  CData2* cord = LastLine(Lines(mav, "*BaseCord"));
  CVK08Kiso* kiso = model.kiso.get();
  for (int i = 0; kiso && i < kiso->Count(); ++i) {
    CData2* row = kiso->At(i);
    SetD(row, 4, weight ? D(weight, 0) : 0.0);
    // The further values of a sway-rocking foundation: kept for the solvers, not shown.
    for (int k = 1; k <= 4; ++k) SetD(row, kFoundationWeightValues + k - 1, weight ? D(weight, k) : 0.0);
    // Without a line the solvers write the foundation's results, as the model's switch 1 does;
    // its 0 would be written as the -1 that switches them off.
    SetL(row, 3, step ? OutputOn(L(step, 0)) : 1);
    if (step) KeepStep(row, L(step, 0));
    SetD(row, 0, cord ? D(cord, 0) : 0.0);
    SetD(row, 1, cord ? D(cord, 1) : 0.0);
    // The line's first two columns are the grid lines of the centre, as "*FlorCord" gives them.
    if (cord) StoreCentreGridLines(model, row, cord, 0);
    else StoreCentreAtOffsets(model, row);
  }
  // The foundation's damping constant: one constant for every base freedom and no periods is
  // what its grid holds; other values stay in the line as given.
  ForCarriedLines(mav, "*BaseDamp6", [&](const std::vector<std::string>& f) {
    double v[10] = {};
    for (size_t c = 0; c < 10; ++c) v[c] = CarriedColumns{f}.Real(c);
    const bool one = std::all_of(v, v + 5, [&](double x) { return x == v[0]; }) &&
                     std::all_of(v + 5, v + 10, [](double x) { return x == 0.0; });
    for (int i = 0; kiso && i < kiso->Count(); ++i) SetD(kiso->At(i), vk08mav::kFoundationDampingDouble, one ? v[0] : 0.0);
  });
}

void ReadModeDamping(CVK08Data& model, CPallixMavData* mav, MavReadLog&) {
  CVK08Mode* modes = model.mode.get();
  if (!modes) return;
  MavLines* lines = Lines(mav, "*ModeDamp1");
  int n = std::min(LineCount(lines), kMaxRows);
  if (modes->Count() < n) modes->SetItemNum(n, model.parentWnd);
  auto range = [&](int i, long long& from, long long& to) { return FirstTwoColumns(LineAt(lines, i), from, to); };
  for (const auto& [i, k] : detail::LastLineOfRows(LineCount(lines), modes->Count(), range))
    SetD(modes->At(k - 1), 0, D(LineAt(lines, i), 0));
}

void ReadConditions(CVK08Data& model, CPallixMavData* mav) {
  CData2* base = BaseSettings(model);
  if (!base) return;
  struct Family {
    const char* keyword;
    int first;  // first base long written
    int count;  // columns taken from column 1 on
  };
  // "*Modl" and "*Eign" give five values each, as the solvers read them: the skeleton input
  // mode, the factor and P-delta switches, the numbers of modes and orders.
  static const Family kFamilies[] = {
      {"*Disp", 21, 8},
      {"*Weig", 31, 3},
      {"*Modl", 36, 5},
      {"*Eign", 41, 5},
      {"*Damp", 46, 2},
      {"*Resp", 51, 8},
  };
  for (const Family& f : kFamilies) {
    MavLines* lines = Lines(mav, f.keyword);
    for (int i = 0; i < LineCount(lines); ++i)
      for (int c = 0; c < f.count; ++c) SetL(base, f.first + c, L(LineAt(lines, i), c));
  }
  // Through a damping line: the base's damping code as the damping form keeps its choice. The
  // instantaneous damping switch of the response line is kept where the damping form and the
  // writer have it, also from an input without a damping line: else it would be written back as
  // whatever the data held before.
  if (LineCount(Lines(mav, "*Damp")) > 0) SetL(base, 47, vk08mav::BaseDampingKept(L(base, 47)));
  if (LineCount(Lines(mav, "*Damp")) > 0 || LineCount(Lines(mav, "*Resp")) > 0) SetL(base, 48, L(base, 57));
  // Codes of 0 the data writes as the values the solvers take for them go back as 0.
  if (GetCData2ArraySize(base, CDATA2_ARRAY_LONG) <= kBaseWaveStepLong) SetCData2LongArray(base, kBaseWaveStepLong + 1);
  int given = 0;
  auto zero = [&](const char* keyword, int column, int bit) {
    MavLines* lines = Lines(mav, keyword);
    const int n = LineCount(lines);
    if (n > 0 && L(LineAt(lines, n - 1), column) == 0) given |= bit;
  };
  zero("*Eign", 0, kBaseGivenEigen);
  zero("*Resp", 0, kBaseGivenKind);
  zero("*Resp", 1, kBaseGivenIntegrator);
  // The output switch of the waves, which the data writes on.
  MavLines* steps = Lines(mav, "*WaveStep");
  if (const int n = LineCount(steps); n > 0) {
    given |= kBaseGivenWaveStep;
    SetL(base, kBaseWaveStepLong, L(LineAt(steps, n - 1), 0));
  }
  SetL(base, kBaseGivenLong, given);
}

void ReadUnit(CVK08Data& model, CPallixMavData* mav) {
  CData2* base = BaseSettings(model);
  if (!base) return;
  // The last "*Unit" line says the units, as the solvers read them (each line overwrites the
  // one before) and as the writer checks them; an input that says none, or another value, leaves
  // the data saying none.
  CData2* last = LastLine(Lines(mav, "*Unit"));
  const int value = last ? L(last, 0) : -1;
  int32_t said = MODEL_UNIT_NOT_SAID;
  if (value == 0) said = MODEL_UNIT_KN;
  if (value == 1) said = MODEL_UNIT_TF;
  if (GetCData2ArraySize(base, CDATA2_ARRAY_LONG) <= MODEL_BASE_UNIT_SLOT)
    SetCData2LongArray(base, MODEL_BASE_UNIT_SLOT + 1);
  SetL(base, MODEL_BASE_UNIT_SLOT, said);
}

}  // namespace vk08read
