// Solver input -> model: sway, multi-shear and base multi-shear springs, the restoring-force
// definitions (names and data lines), and the wave groups, cases and wave assignments.
#include <algorithm>
#include <vector>

#include "MavReader.h"
#include "MavWriter.h"
#include "Morrant.h"
#include "platform/textfile.h"

namespace vk08read {

using vk08::GetStr;
using vk08::SetStr;

namespace {

double D(const CData2* r, int i) { return GetCData2DoubleData(r, i); }
int L(const CData2* r, int i) { return GetCData2LongData(r, i); }
void SetD(CData2* r, int i, double v) { SetCData2DoubleData(r, i, v); }
void SetL(CData2* r, int i, int v) { SetCData2LongData(r, i, v); }

CData2* LastLine(CData2Ext* lines) {
  int n = LineCount(lines);
  return n > 0 ? GetCData2ExtData(lines, n - 1) : nullptr;
}

// The rows from min to max of a line's two numbering columns that lie within the table.
template <class Visit>
void ForRows(const CVK08Part* table, long long a, long long b, Visit visit) {
  if (!table) return;
  long long from = std::max<long long>(std::min(a, b), 1), to = std::min<long long>(std::max(a, b), table->Count());
  for (long long k = from; k <= to; ++k) visit(table->At(static_cast<int>(k - 1)));
}

// A frame-like placement pair: kind 1 keeps it in doubles 3 and 4, the other kinds in 0 and 1.
void StorePlacementPair(CData2* row, int kind, double first, double second) {
  bool pairAt3 = kind == 1;
  SetD(row, pairAt3 ? 3 : 0, first);
  SetD(row, pairAt3 ? 4 : 1, second);
  SetD(row, pairAt3 ? 0 : 3, 0.0);
  SetD(row, pairAt3 ? 1 : 4, 0.0);
}

const RangeMessages kBmssRange{"Not Data(VK12)", "Not Data(VK12)"};

}  // namespace

void ReadSway(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CData2* last = LastLine(Lines(mav, "*Sway"));
  for (int dir = 0; dir < 2; ++dir) {
    int n = last ? ClampCount(log, "Sway", last, L(last, dir)) : 0;
    if (model.sway[dir]) model.sway[dir]->SetItemNum(n, nullptr);
  }
  const RangeMessages messages{"存在しないSwayNo.です", "Not Data(VK08)"};
  struct Family {
    const char* keyword;
    void (*store)(CData2* row, const CData2* line);
  };
  static const Family kFamilies[] = {
      {"*SwayRest",
       [](CData2* row, const CData2* line) {
         SetL(row, 0, L(line, 3));
         SetStr(row, 3, plat::Format("%d", L(line, 3)));
       }},
      {"*SwayCord",
       [](CData2* row, const CData2* line) {
         int kind = L(line, 3);
         SetL(row, 7, kind);
         SetD(row, 2, D(line, 0));
         StorePlacementPair(row, kind, D(line, 1), D(line, 2));
         SetD(row, 5, D(line, 3));
         SetD(row, 6, D(line, 4));
       }},
      {"*SwayStep", [](CData2* row, const CData2* line) { SetL(row, 4, L(line, 3)); }},
      {"*SwayName", [](CData2* row, const CData2* line) { SetStr(row, 0, GetStr(line, 1)); }},
      {"*SwayStif",
       [](CData2* row, const CData2* line) {
         // The stiffness text of the spring's own direction: the one the writer takes.
         SetStr(row, L(line, 0) == 1 ? 1 : 2, plat::Format("%f", D(line, 0)));
         SetD(row, 10, D(line, 0));
         SetD(row, 11, D(line, 1));
         SetD(row, 12, D(line, 2));
       }},
      {"*SwayDamp4",
       [](CData2* row, const CData2* line) {
         SetD(row, 7, D(line, 0));
         SetD(row, 8, D(line, 1));
       }},
      {"*SwayDamp5", [](CData2* row, const CData2* line) { SetD(row, 9, D(line, 0)); }},
  };
  for (const Family& f : kFamilies) {
    CData2Ext* lines = Lines(mav, f.keyword);
    for (int i = 0; i < LineCount(lines); ++i) {
      CData2* line = GetCData2ExtData(lines, i);
      CVK08Sway* table = model.sway[L(line, 0) == 1 ? 0 : 1].get();
      if (!table) continue;
      const bool cord = std::string(f.keyword) == "*SwayCord";
      ForRange(log, Context(f.keyword), line, table, L(line, 1), L(line, 2), messages, [&](int, CData2* row) {
        f.store(row, line);
        if (!cord) return;
        // Grid lines by the record numbers of the model's lines.
        SetL(row, 5, GridRecord(model, 0, L(line, 4)));
        SetL(row, 6, GridRecord(model, 1, L(line, 5)));
        SetL(row, 8, GridRecord(model, 0, L(line, 6)));
        SetL(row, 9, GridRecord(model, 1, L(line, 7)));
      });
    }
  }
}

void ReadBaseMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08BaseMss* table = model.baseMss.get();
  CData2* last = LastLine(Lines(mav, "*BaseMuSS"));
  int n = last ? ClampCount(log, "BaseMuSS", last, L(last, 0)) : 0;
  if (table) table->SetItemNum(n, nullptr);
  CData2Ext* cords = Lines(mav, "*BMSSCord");
  // Looked up without creating them: an absent keyword gives the short name.
  CData2Ext* rests = GetCPallixCommand(mav, 0, "*BMSSRest", 0);
  CData2Ext* restNames = GetCPallixCommand(mav, 0, "*RestName", 0);
  for (int j = 0; j < LineCount(cords); ++j) {
    CData2* line = GetCData2ExtData(cords, j);
    ForRange(log, "BMSSCord", line, table, L(line, 0), L(line, 1), kBmssRange, [&](int k, CData2* row) {
      SetL(row, 8, GridRecord(model, 0, L(line, 2)));
      SetL(row, 9, GridRecord(model, 1, L(line, 3)));
      SetD(row, 3, D(line, 1));
      SetD(row, 4, D(line, 2));
      SetD(row, 5, D(line, 0));
      std::string shortName = plat::Format("X%02dY%02d", L(line, 2), L(line, 3));
      if (CData2* named = SearchCPallixCommandRecord(mav, "*BMSSName", k)) {
        // An empty text column reads as one blank.
        std::string text = GetStr(named, 1);
        SetStr(row, 0, text.find_first_not_of(' ') == std::string::npos ? shortName : text);
        return;
      }
      std::string restName;
      CData2* rest = rests && j < LineCount(rests) ? GetCData2ExtData(rests, j) : nullptr;
      int r = rest ? L(rest, 2) : 0;
      if (restNames && r >= 1 && r <= LineCount(restNames)) restName = GetStr(GetCData2ExtData(restNames, r - 1), 1);
      bool blank = restName.find_first_not_of(' ') == std::string::npos;
      SetStr(row, 0, blank ? shortName : shortName + "【" + restName + "】");
    });
  }
}

namespace {

// A value as a text that reads back as the same number.
std::string ExactText(double value) {
  std::string text = plat::Format("%f", value);
  return plat::AtoF(text) == value ? text : plat::Format("%.17g", value);
}

}  // namespace

void ReadMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Mss* table = model.mss.get();
  if (!table) return;
  CData2* last = LastLine(Lines(mav, "*MuSS"));
  table->SetItemNum(last ? ClampCount(log, "MuSS", last, L(last, 0)) : 0, nullptr);
  // The file gives the springs' own values: device rows typed by hand.
  for (int i = 0; i < table->Count(); ++i) SetL(table->At(i), 0, DEVICE_DIRECT);
  CVK08ElmGroup* groups = model.elmGroup.get();
  struct Family {
    const char* keyword;
    void (*store)(CData2* E, CData2* V, const CData2* line, CVK08ElmGroup* groups);
  };
  static const Family kFamilies[] = {
      {"*MuSSStep", [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) { SetL(E, 4, L(line, 2)); }},
      {"*MuSSName", [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) { SetStr(E, 0, GetStr(line, 1)); }},
      {"*MuSSData",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup* groups) {
         const int group = L(line, 2);
         SetL(E, 1, group);
         SetL(E, kMssOrientationLong, L(line, 5));
         // Floors the group already gives are the group's; others are the spring's own.
         CData2* g = groups && group >= 1 && group <= groups->Count() ? groups->At(group - 1) : nullptr;
         const bool own = !g || L(g, 1) != L(line, 3) || L(g, 2) != L(line, 4);
         SetL(E, kMssOwnFloorsLong, own ? L(line, 3) : 0);
         SetL(E, kMssOwnFloorsLong + 1, own ? L(line, 4) : 0);
         SetL(E, kMssOwnFloorsGroupLong, own ? group : 0);
       }},
      {"*MuSSCord",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) {
         SetD(E, kMssCordValueDouble, D(line, 0));
         // Grid lines 1 and 1 are the program's own form of a place by coordinates.
         const bool byCoordinates = L(line, 2) == 1 && L(line, 3) == 1;
         SetL(E, 7, byCoordinates ? 2 : 1);
         SetL(E, 8, L(line, 2));
         SetL(E, 9, L(line, 3));
         SetD(E, byCoordinates ? 8 : 3, D(line, 1));
         SetD(E, byCoordinates ? 9 : 4, D(line, 2));
       }},
      {"*MuSSType",
       [](CData2*, CData2* V, const CData2* line, CVK08ElmGroup*) {
         SetL(V, 1, L(line, 2));
         SetL(V, 2, L(line, 3));
       }},
      {"*MuSSStif",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) {
         SetStr(E, 1, ExactText(D(line, 0)));
         SetD(E, 1, D(line, 0));
         SetD(E, kMssStiffnessDoubles, D(line, 1));
         SetD(E, kMssStiffnessDoubles + 1, D(line, 2));
       }},
      {"*MuSSYild",
       [](CData2*, CData2* V, const CData2* line, CVK08ElmGroup*) {
         SetD(V, 1, D(line, 0));
         SetD(V, 3, D(line, 1));
         SetD(V, kMssYieldDoubles, D(line, 2));
         SetD(V, kMssYieldDoubles + 1, D(line, 3));
       }},
      {"*MuSSPlas",
       [](CData2*, CData2* V, const CData2* line, CVK08ElmGroup*) {
         SetD(V, 2, D(line, 0));
         SetD(V, 4, D(line, 1));
         SetD(V, 5, D(line, 2));
       }},
      {"*MuSSDuct", [](CData2*, CData2* V, const CData2* line,
                       CVK08ElmGroup*) { SetStr(V, 0, DuctilityText(L(line, 2), D(line, 0))); }},
      {"*MuSSDamp4",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) {
         SetD(E, 5, D(line, 0));
         SetD(E, 6, D(line, 1));
       }},
      {"*MuSSDamp5", [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) { SetD(E, 7, D(line, 0)); }},
  };
  const RangeMessages messages{"存在しないMuSSNo.です", "Not Data(VK12)"};
  for (const Family& f : kFamilies) {
    CData2Ext* lines = Lines(mav, f.keyword);
    for (int i = 0; i < LineCount(lines); ++i) {
      CData2* line = GetCData2ExtData(lines, i);
      ForRange(log, Context(f.keyword), line, table, L(line, 0), L(line, 1), messages, [&](int k, CData2* E) {
        CData2* V = table->Devices().At(k - 1);
        if (!V) return;
        f.store(E, V, line, groups);
        // Grid lines by the record numbers of the model's lines.
        if (std::string(f.keyword) == "*MuSSCord" && L(E, 7) == 1) {
          SetL(E, 8, GridRecord(model, 0, L(line, 2)));
          SetL(E, 9, GridRecord(model, 1, L(line, 3)));
        }
      });
    }
  }
  // As the springs come back when the data set is opened again.
  table->SyncDevices();
}

void ReadRestNames(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Rest* rest = model.rest.get();
  CData2* last = LastLine(Lines(mav, "*Rest"));
  int n = last ? ClampCount(log, "Rest", last, L(last, 0)) : 0;
  if (rest) rest->SetItemNum(n, nullptr);
  CData2Ext* names = Lines(mav, "*RestName");
  for (int i = 0; i < LineCount(names); ++i) {
    CData2* line = GetCData2ExtData(names, i);
    ForRows(rest, L(line, 0), L(line, 1), [&](CData2* row) { SetStr(row, 0, GetStr(line, 1)); });
  }
  CVK08BaseMss* bmss = model.baseMss.get();
  const RangeMessages messages{"Not Data(VK12)", "Not Data(VK12)"};
  CData2Ext* rests = Lines(mav, "*BMSSRest");
  for (int i = 0; i < LineCount(rests); ++i) {
    CData2* line = GetCData2ExtData(rests, i);
    ForRange(log, "BMSSRest", line, bmss, L(line, 0), L(line, 1), messages, [&](int, CData2* row) {
      SetL(row, 7, L(line, 2));
      SetL(row, 0, L(line, 2));
      SetStr(row, 3, plat::Format("%d", L(line, 2)));
      SetD(row, 6, D(line, 0));
      SetD(row, 20, D(line, 0));
    });
  }
  CData2Ext* steps = Lines(mav, "*BMSSStep");
  for (int i = 0; i < LineCount(steps); ++i) {
    CData2* line = GetCData2ExtData(steps, i);
    ForRange(log, "BMSSStep", line, bmss, L(line, 0), L(line, 1), messages,
             [&](int, CData2* row) { SetL(row, 4, L(line, 2)); });
  }
}

void ReadRestData(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Rest* rest = model.rest.get();
  CData2Ext* lines = Lines(mav, "*RestData");
  for (int i = 0; rest && i < LineCount(lines); ++i) {
    CData2* line = GetCData2ExtData(lines, i);
    int code = L(line, 2);
    int device = FindDeviceNoFromRestTypeNo(&model, code);
    CData2* record = FindDeviceNoFromRestTypeNoData(&model, device);
    // A code the device list does not know keeps its code and parameters all the same: the
    // definition is what the elements that use it respond with.
    // Without a layout the solvers read no parameter of the line: the engineer has to know.
    char format[256] = {0};
    GetCPallixMavRestDataFmt(mav, code, format, sizeof format);
    if (std::string(format) == "%d,%d,%d") {
      LogNotKept(model, log, "RestData", line, "解析プログラムが読まない復元力特性コードです");
    } else if (!record) {
      LogNotKept(model, log, "RestData", line, "装置リストにない復元力特性コードです");
    }
    // The two numbers may come in either order, as the pre-check reads them.
    ForRows(rest, L(line, 0), L(line, 1), [&](CData2* row) {
      SetL(row, 0, record ? L(record, 0) : 0);
      SetL(row, 1, record ? L(record, 1) : 0);
      SetL(row, 2, device);
      SetL(row, 7, record ? L(record, 2) : code);
      // Device 191 has the short layout: six integers and ten reals.
      int longs = device == 191 ? 6 : 17, doubles = device == 191 ? 10 : 20;
      for (int k = 0; k < longs; ++k) SetL(row, 10 + k, L(line, 3 + k));
      for (int k = 0; k < doubles; ++k) SetD(row, 10 + k, D(line, k));
    });
  }
}

void ReadRocking(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  // The counts alone: the rocking springs' own lines are kept in the data set's solver input,
  // and they reach the solvers only while "*Rock" counts them.
  CData2* last = LastLine(Lines(mav, "*Rock"));
  if (!last) return;
  for (int dir = 0; dir < 2; ++dir)
    if (model.rock[dir]) model.rock[dir]->SetItemNum(ClampCount(log, "Rock", last, L(last, dir)), nullptr);
}

void ReadWaves(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08WaveGroup* groups = model.waveGroup.get();
  CData2* last = LastLine(Lines(mav, "*Grop"));
  int added = last ? ClampCount(log, "Grop", last, L(last, 0)) : 0;
  if (!groups || added <= 0) return;
  // The file numbers its own groups: they follow the groups the model already has.
  const int offset = groups->Count();
  for (int i = 0; i < added && groups->Count() < kMaxRows; ++i) groups->AddItem(model.parentWnd);
  CData2Ext* caseLines = Lines(mav, "*Case");
  for (int i = 0; i < LineCount(caseLines); ++i) {
    CData2* line = GetCData2ExtData(caseLines, i);
    int count = ClampCount(log, "Case", line, L(line, 2));
    ForRows(groups, static_cast<long long>(L(line, 0)) + offset, static_cast<long long>(L(line, 1)) + offset,
            [&](CData2* group) {
              CVK08WaveCase* cases = groups->GetCaseTable(GetCData2No(group));
              if (!cases) cases = groups->CreateCaseTable(GetCData2No(group), nullptr);
              for (int c = 0; c < count && cases->Count() < kMaxRows; ++c) cases->AddItem(model.parentWnd);
            });
  }
  groups->MakeMissingCaseTables();
  CData2Ext* caseWaves = Lines(mav, "*CaseWave");
  CData2Ext* waveData = Lines(mav, "*WaveData");
  CData2Ext* waveTimes = Lines(mav, "*WaveTime");
  for (int i = 0; i < LineCount(caseWaves); ++i) {
    CData2* line = GetCData2ExtData(caseWaves, i);
    long long g = static_cast<long long>(L(line, 0)) + offset;
    int c = L(line, 1), w = L(line, 2);
    if (g < 1 || g > groups->Count()) continue;
    CVK08WaveCase* cases = groups->GetCaseTable(groups->GetGroupNo(static_cast<int>(g - 1)));
    if (!cases || c < 1 || c > cases->Count()) continue;
    CData2* target = cases->At(c - 1);
    for (int k = 0; k < LineCount(waveData); ++k) {
      CData2* data = GetCData2ExtData(waveData, k);
      int d = L(data, 1);
      if (L(data, 0) != w || d < 1 || d > 3) continue;
      SetStr(target, d, GetStr(data, 1));
      SetL(target, 10 * d + 1, 1);
      const int kind = L(data, 2) == 3 ? 2 : L(data, 2);
      SetL(target, 10 * d + 2, kind);
      // The scaling value of the kind and the duration, where the writer takes them from.
      if (kind == 0) SetD(target, 10 * d + 4, D(data, 0));
      if (kind == 1) SetD(target, 10 * d + 5, D(data, 1));
      if (kind == 2) SetD(target, 10 * d + 6, D(data, 3));
      SetD(target, 10 * d + 1, D(data, 4));
    }
    // Only the time settings of the case's own wave apply.
    for (int k = 0; k < LineCount(waveTimes); ++k) {
      CData2* time = GetCData2ExtData(waveTimes, k);
      if (L(time, 0) != w) continue;
      SetD(target, 0, D(time, 1));
      SetD(target, 1, D(time, 2));
      SetD(target, 2, D(time, 5));
      // An end time the file gives is the case's own: the wave's whole duration is taken only
      // where the file gives none.
      SetL(target, 0, D(time, 1) > 0.0 ? 1 : 0);
      SetL(target, 1, L(time, 1) == 1 ? 0 : 1);
    }
    // The case's name: the last "*CaseName" line whose group and case ranges hold it.
    CData2Ext* caseNames = Lines(mav, "*CaseName");
    for (int k = 0; k < LineCount(caseNames); ++k) {
      CData2* name = GetCData2ExtData(caseNames, k);
      long long ga = static_cast<long long>(L(name, 0)) + offset, gb = static_cast<long long>(L(name, 1)) + offset;
      if (g >= std::min(ga, gb) && g <= std::max(ga, gb) && c >= std::min(L(name, 2), L(name, 3)) &&
          c <= std::max(L(name, 2), L(name, 3)))
        SetStr(target, 0, GetStr(name, 1));
    }
  }
  CData2Ext* groupNames = Lines(mav, "*GropName");
  for (int k = 0; k < LineCount(groupNames); ++k) {
    CData2* name = GetCData2ExtData(groupNames, k);
    ForRows(groups, static_cast<long long>(L(name, 0)) + offset, static_cast<long long>(L(name, 1)) + offset,
            [&](CData2* group) { SetStr(group, 0, GetStr(name, 1)); });
  }
}

}  // namespace vk08read
