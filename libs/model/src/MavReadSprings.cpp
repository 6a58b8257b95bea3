// Solver input -> model: sway, multi-shear and base multi-shear springs, the restoring-force
// definitions (names and data lines), and the wave groups, cases and wave assignments.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "DimensionLimits.h"
#include "MavReader.h"
#include "MavWriter.h"
#include "Morrant.h"
#include "platform/textfile.h"

namespace vk08read {

using vk08::D;
using vk08::GetStr;
using vk08::L;
using vk08::SetD;
using vk08::SetL;
using vk08::SetStr;

namespace {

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

// Whether a line of `lines` reaches row `k` by its first two columns, either way round.
bool ReachedByLine(MavLines* lines, int k) {
  for (int i = 0; i < LineCount(lines); ++i) {
    const CData2* line = LineAt(lines, i);
    if (k >= std::min(L(line, 0), L(line, 1)) && k <= std::max(L(line, 0), L(line, 1))) return true;
  }
  return false;
}

// Grid lines 1 and 1 are the program's own form of a multi-shear spring's place by coordinates.
bool ByCoordinates(const CData2* line) { return L(line, 2) == 1 && L(line, 3) == 1; }

// Hands `store` each spring of `tables` that a carried line of `keyword` reaches, with the line's
// value columns after its keys: direction (1 X, 2 Y), first and last spring where the
// family is `directed` (tables of X and Y), else first and last spring (one table, in both places).
template <class Store>
void ForCarriedSpringLines(CPallixMavData* mav, const char* keyword, CVK08Element* const (&tables)[2], bool directed,
                           Store store) {
  const size_t keys = directed ? 3 : 2;
  ForCarriedLines(mav, keyword, [&](const std::vector<std::string>& f) {
    if (f.size() < keys) return;
    // A direction other than 1 (X) or 2 (Y) changes nothing for the solvers: nor for the data.
    const long direction = directed ? plat::AtoI(f[0]) : 1;
    if (direction != 1 && direction != 2) return;
    CVK08Element* table = tables[direction - 1];
    if (!table) return;
    const CarriedColumns values{f, keys};
    // Either way round, as the solvers take a range.
    const long a = plat::AtoI(f[keys - 2]), b = plat::AtoI(f[keys - 1]);
    const long first = std::max(1L, std::min(a, b));
    const long last = std::min<long>(std::max(a, b), std::min(table->Count(), table->Devices().Count()));
    for (long i = first; i <= last; ++i)
      store(table->At(static_cast<int>(i - 1)), table->Devices().At(static_cast<int>(i - 1)), values);
  });
}

// The skeleton lines of the sway, rocking or base multi-shear springs into the device rows of the
// springs they reach, which are then on the device of their own values, as the writer writes them.
void ReadOwnSkeletonLines(CPallixMavData* mav, const std::string& family, CVK08Element* const (&tables)[2],
                          bool directed) {
  for (const char* suffix : vk08mav::kOwnSkeletonSuffixes) {
    const std::string s = suffix;
    ForCarriedSpringLines(mav, (family + suffix).c_str(), tables, directed,
                          [&](CData2* spring, CData2* V, const CarriedColumns& c) {
                            SetL(spring, 0, DEVICE_DIRECT);
                            SetL(V, 0, DEVICE_DIRECT);
                            if (s == "Type") {
                              SetL(V, 1, c.Integer(0));
                              SetL(V, 2, c.Integer(1));
                            } else if (s == "Yild") {
                              SetD(V, 1, c.Real(0));
                              SetD(V, 3, c.Real(1));
                              SetD(V, kFrameYieldDoubles, c.Real(2));
                              SetD(V, kFrameYieldDoubles + 1, c.Real(3));
                            } else if (s == "Plas") {
                              SetD(V, 2, c.Real(0));
                              SetD(V, 4, c.Real(1));
                              SetD(V, 5, c.Real(2));
                            } else {
                              StoreDuctility(V, c.Integer(0), c.Real(1));
                            }
                          });
  }
}

}  // namespace

void ReadSway(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  for (int dir = 0; dir < 2; ++dir) {
    CData2* last = CountLine(log, "Sway", Lines(mav, "*Sway"), dir);
    int n = last ? ClampCount(log, "Sway", last, L(last, dir)) : 0;
    if (model.sway[dir]) model.sway[dir]->SetItemNum(n, nullptr);
    // A spring is named only by its "*SwayName" line, as the solvers read it.
    for (int i = 0; model.sway[dir] && i < model.sway[dir]->Count(); ++i) SetStr(model.sway[dir]->At(i), 0, "");
  }
  const RangeMessages messages{"存在しないSwayNo.です", "Not Data(VK08)"};
  struct Family {
    const char* keyword;
    void (*store)(CData2* row, const CData2* line);
  };
  static const Family kFamilies[] = {
      {"*SwayRest",
       [](CData2* row, const CData2* line) {
         SetStr(row, 3, plat::Format("%d", L(line, 3)));
         SetD(row, kSwayRestValueDouble, D(line, 0));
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
         SetStr(row, L(line, 0) == 1 ? 1 : 2, vk08::ExactText(D(line, 0)));
         SetD(row, 10, D(line, 0));
         SetD(row, 11, D(line, 1));
         SetD(row, 12, D(line, 2));
         SetD(row, kSwaySecondReadDouble, D(line, 1));
         SetL(row, kSwayThirdGivenLong, 1);
       }},
      {"*SwayDamp4",
       [](CData2* row, const CData2* line) {
         SetD(row, 7, D(line, 0));
         SetD(row, 8, D(line, 1));
       }},
      {"*SwayDamp5", [](CData2* row, const CData2* line) { SetD(row, 9, D(line, 0)); }},
  };
  for (const Family& f : kFamilies) {
    MavLines* lines = Lines(mav, f.keyword);
    const bool cord = std::string(f.keyword) == "*SwayCord";
    // Direction 1 is X, 2 Y; a line of any other code changes nothing for the solvers, nor here.
    for (int dir = 0; dir < 2; ++dir) {
      if (!model.sway[dir]) continue;
      ForRangeLines(
          {log, Context(f.keyword), messages}, lines, model.sway[dir].get(),
          [dir](const CData2* line, long long& from, long long& to) {
            from = L(line, 1);
            to = L(line, 2);
            return L(line, 0) == dir + 1;
          },
          [&](int, CData2* row, const CData2* line, int) {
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
  ReadOwnSkeletonLines(mav, "*Sway", {model.sway[0].get(), model.sway[1].get()}, true);
}

void ReadBaseMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08BaseMss* table = model.baseMss.get();
  CData2* last = CountLine(log, "BaseMuSS", Lines(mav, "*BaseMuSS"), 0);
  int n = last ? ClampCount(log, "BaseMuSS", last, L(last, 0)) : 0;
  if (table) table->SetItemNum(n, nullptr);
  MavLines* cords = Lines(mav, "*BMSSCord");
  // The last name line that reaches each spring: a line names the springs of its range, as the
  // solvers read it.
  struct NameLine {
    int index;
  };
  std::unordered_map<int, NameLine> names;
  MavLines* nameLines = Lines(mav, "*BMSSName");
  auto nameRange = [&](int i, long long& from, long long& to) { return FirstTwoColumns(LineAt(nameLines, i), from, to); };
  for (const auto& [i, k] : detail::LastLineOfRows(LineCount(nameLines), table ? table->Count() : 0, nameRange))
    names.emplace(k, NameLine{i});
  ForRangeLines({log, "BMSSCord", kBmssRange}, cords, table, FirstTwoColumns, [&](int k, CData2* row, const CData2* line, int) {
    SetL(row, 8, GridRecord(model, 0, L(line, 2)));
    SetL(row, 9, GridRecord(model, 1, L(line, 3)));
    SetD(row, 3, D(line, 1));
    SetD(row, 4, D(line, 2));
    SetD(row, 5, D(line, 0));
    // A spring is named only by its name line: one the file leaves unnamed (or names by blanks)
    // keeps no name of the desktop's making, so that the solvers label it themselves, as they
    // label it in the engineer's own file.
    std::string text;
    if (auto named = names.find(k); named != names.end()) text = GetStr(LineAt(nameLines, named->second.index), 1);
    SetStr(row, 0, text.find_first_not_of(' ') == std::string::npos ? std::string() : text);
  });
  // A spring no place line reaches still has the name its name line gives, as the solvers read it.
  for (const auto& [k, named] : names) {
    CData2* row = table ? table->At(k - 1) : nullptr;
    const std::string text = GetStr(LineAt(nameLines, named.index), 1);
    if (row && text.find_first_not_of(' ') != std::string::npos && !ReachedByLine(cords, k)) SetStr(row, 0, text);
  }
}

void ReadMultiShear(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Mss* table = model.mss.get();
  if (!table) return;
  CData2* last = CountLine(log, "MuSS", Lines(mav, "*MuSS"), 0);
  table->SetItemNum(last ? ClampCount(log, "MuSS", last, L(last, 0)) : 0, nullptr);
  // An element is named only by its "*MuSSName" line, as the solvers read it; the file gives the
  // springs' own values: device rows typed by hand.
  for (int i = 0; i < table->Count(); ++i) {
    SetStr(table->At(i), 0, "");
    SetL(table->At(i), 0, DEVICE_DIRECT);
  }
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
         const int row = L(line, 2);
         CData2* g = groups && row >= 1 && row <= groups->Count() ? groups->At(row - 1) : nullptr;
         // The spring keeps its group's record number, as a group chosen for it does.
         const int32_t group = g ? GetCData2No(g) : row;
         SetL(E, 1, group);
         SetL(E, kMssOrientationLong, L(line, 5));
         // Floors the group already gives are the group's; others are the spring's own.
         const bool own = !g || L(g, 1) != L(line, 3) || L(g, 2) != L(line, 4);
         SetL(E, kMssOwnFloorsLong, own ? L(line, 3) : 0);
         SetL(E, kMssOwnFloorsLong + 1, own ? L(line, 4) : 0);
         SetL(E, kMssOwnFloorsGroupLong, own ? group : 0);
       }},
      {"*MuSSCord",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) {
         SetD(E, kMssCordValueDouble, D(line, 0));
         const bool byCoordinates = ByCoordinates(line);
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
         SetStr(E, 1, vk08::ExactText(D(line, 0)));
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
                       CVK08ElmGroup*) { StoreDuctility(V, L(line, 2), D(line, 0)); }},
      {"*MuSSDamp4",
       [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) {
         SetD(E, 5, D(line, 0));
         SetD(E, 6, D(line, 1));
       }},
      {"*MuSSDamp5", [](CData2* E, CData2*, const CData2* line, CVK08ElmGroup*) { SetD(E, 7, D(line, 0)); }},
  };
  const RangeMessages messages{"存在しないMuSSNo.です", "Not Data(VK12)"};
  for (const Family& f : kFamilies) {
    const bool cord = std::string(f.keyword) == "*MuSSCord";
    ForRangeLines({log, Context(f.keyword), messages}, Lines(mav, f.keyword), table, FirstTwoColumns,
                  [&](int k, CData2* E, const CData2* line, int) {
                    CData2* V = table->Devices().At(k - 1);
                    if (!V) return;
                    f.store(E, V, line, groups);
                    // Grid lines by the record numbers of the model's lines.
                    if (cord && L(E, 7) == 1) {
                      SetL(E, 8, GridRecord(model, 0, L(line, 2)));
                      SetL(E, 9, GridRecord(model, 1, L(line, 3)));
                    }
                  });
  }
  // A place by coordinates and one by grid lines are kept apart: a spring keeps the last pair of
  // each form that a line gave it, whichever line came last.
  MavLines* cords = Lines(mav, "*MuSSCord");
  for (const bool form : {true, false}) {
    auto range = [&](int i, long long& from, long long& to) {
      const CData2* line = LineAt(cords, i);
      return ByCoordinates(line) == form && FirstTwoColumns(line, from, to);
    };
    for (const auto& [i, k] : detail::LastLineOfRows(LineCount(cords), table->Count(), range)) {
      CData2* E = table->At(k - 1);
      if (!E) continue;
      const CData2* line = LineAt(cords, i);
      SetD(E, form ? 8 : 3, D(line, 1));
      SetD(E, form ? 9 : 4, D(line, 2));
    }
  }
  // The definition each spring names, and the real of its line.
  ForCarriedSpringLines(mav, "*MuSSRest", {table, table}, false,
                        [](CData2* spring, CData2*, const CarriedColumns& c) {
                          SetStr(spring, 3, plat::Format("%d", c.Integer(0)));
                          SetD(spring, kMssRestValueDouble, c.Real(1));
                        });
  // As the springs come back when the data set is opened again.
  table->SyncDevices();
}

void ReadRestNames(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Rest* rest = model.rest.get();
  CData2* last = CountLine(log, "Rest", Lines(mav, "*Rest"), 0);
  int n = last ? ClampCount(log, "Rest", last, L(last, 0)) : 0;
  if (rest) rest->SetItemNum(n, nullptr);
  MavLines* names = Lines(mav, "*RestName");
  if (rest) {
    auto range = [&](int i, long long& from, long long& to) { return FirstTwoColumns(LineAt(names, i), from, to); };
    for (const auto& [i, k] : detail::LastLineOfRows(LineCount(names), rest->Count(), range))
      if (CData2* row = rest->At(k - 1)) SetStr(row, 0, GetStr(LineAt(names, i), 1));
  }
  CVK08BaseMss* bmss = model.baseMss.get();
  const RangeMessages messages{"Not Data(VK12)", "Not Data(VK12)"};
  ForRangeLines({log, "BMSSRest", messages}, Lines(mav, "*BMSSRest"), bmss, FirstTwoColumns,
                [&](int, CData2* row, const CData2* line, int) {
                  SetL(row, 7, L(line, 2));
                  SetL(row, 0, L(line, 2));
                  SetStr(row, 3, plat::Format("%d", L(line, 2)));
                  // The real (the long-term axial force) has its column in double 20; double 6 is
                  // the damping grid's h.
                  SetD(row, 20, D(line, 0));
                });
  ForRangeLines({log, "BMSSStep", messages}, Lines(mav, "*BMSSStep"), bmss, FirstTwoColumns,
                [&](int, CData2* row, const CData2* line, int) { SetL(row, 4, L(line, 2)); });
  // A spring that a line gives values of its own is on the device of its own values, whatever
  // definition "*BMSSRest" put there: its stiffness, and its skeleton in its device row.
  ForCarriedSpringLines(mav, "*BMSSStif", {bmss, bmss}, false,
                        [](CData2* spring, CData2* V, const CarriedColumns& c) {
                          SetL(spring, 0, DEVICE_DIRECT);
                          SetL(V, 0, DEVICE_DIRECT);
                          SetStr(spring, 1, vk08::ExactText(c.Real(0)));
                          SetD(spring, kBmssStiffnessDoubles, c.Real(1));
                          SetD(spring, kBmssStiffnessDoubles + 1, c.Real(2));
                        });
  ReadOwnSkeletonLines(mav, "*BMSS", {bmss, bmss}, false);
  // The damping grid's h, T and c.
  ForCarriedSpringLines(mav, "*BMSSDamp4", {bmss, bmss}, false,
                        [](CData2* spring, CData2*, const CarriedColumns& c) {
                          SetD(spring, 6, c.Real(0));
                          SetD(spring, 7, c.Real(1));
                        });
  ForCarriedSpringLines(mav, "*BMSSDamp5", {bmss, bmss}, false,
                        [](CData2* spring, CData2*, const CarriedColumns& c) { SetD(spring, 8, c.Real(0)); });
}

void ReadRestData(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08Rest* rest = model.rest.get();
  MavLines* lines = Lines(mav, "*RestData");
  if (!rest) return;
  const int count = LineCount(lines);
  // Each line's device number, and the device record it stands for.
  std::vector<int> devices(static_cast<size_t>(count));
  std::vector<CData2*> records(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    CData2* line = LineAt(lines, i);
    int code = L(line, 2);
    devices[static_cast<size_t>(i)] = FindDeviceNoFromRestTypeNo(&model, code);
    records[static_cast<size_t>(i)] = FindDeviceNoFromRestTypeNoData(&model, devices[static_cast<size_t>(i)]);
    // A code the device list does not know keeps its code and parameters all the same: the
    // definition is what the elements that use it respond with.
    // Without a layout the solvers read no parameter of the line: the engineer has to know.
    char format[256] = {0};
    GetCPallixMavRestDataFmt(mav, code, format, sizeof format);
    if (std::string(format) == "%d,%d,%d") {
      LogNotKept(model, log, "RestData", line, "解析プログラムが読まない復元力特性コードです");
    } else if (!records[static_cast<size_t>(i)]) {
      LogNotKept(model, log, "RestData", line, "装置リストにない復元力特性コードです");
    }
  }
  // Device 191 has the short layout, six integers and ten reals: the parameters beyond them keep
  // what the last line of the long layout gave the row. The two numbers may come in either order,
  // as the pre-check reads them.
  constexpr int kShortLongs = 6, kShortDoubles = 10, kLongs = 17, kDoubles = 20;
  for (const bool longLayoutOnly : {false, true}) {
    auto range = [&](int i, long long& from, long long& to) {
      return (!longLayoutOnly || devices[static_cast<size_t>(i)] != 191) && FirstTwoColumns(LineAt(lines, i), from, to);
    };
    for (const auto& [i, k] : detail::LastLineOfRows(count, rest->Count(), range)) {
      CData2* row = rest->At(k - 1);
      if (!row) continue;
      const CData2* line = LineAt(lines, i);
      const int device = devices[static_cast<size_t>(i)];
      const CData2* record = records[static_cast<size_t>(i)];
      const bool shortLayout = device == 191;
      if (longLayoutOnly) {
        for (int c = kShortLongs; c < kLongs; ++c) SetL(row, 10 + c, L(line, 3 + c));
        for (int c = kShortDoubles; c < kDoubles; ++c) SetD(row, 10 + c, D(line, c));
        continue;
      }
      SetL(row, 0, record ? L(record, 0) : 0);
      SetL(row, 1, record ? L(record, 1) : 0);
      SetL(row, 2, device);
      SetL(row, 7, record ? L(record, 2) : L(line, 2));
      const int longs = shortLayout ? kShortLongs : kLongs, doubles = shortLayout ? kShortDoubles : kDoubles;
      for (int c = 0; c < longs; ++c) SetL(row, 10 + c, L(line, 3 + c));
      for (int c = 0; c < doubles; ++c) SetD(row, 10 + c, D(line, c));
    }
  }
}

void ReadRocking(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  MavLines* counts = Lines(mav, "*Rock");
  if (LineCount(counts) == 0) return;
  for (int dir = 0; dir < 2; ++dir) {
    CData2* count = CountLine(log, "Rock", counts, dir);
    if (model.rock[dir]) model.rock[dir]->SetItemNum(count ? ClampCount(log, "Rock", count, L(count, dir)) : 0, nullptr);
  }
  // The springs' own lines, which the format library carries as read: direction (1 X, 2
  // Y), first and last spring, then the values. A spring is named only by its "*RockName" line.
  for (auto& table : model.rock)
    for (int i = 0; table && i < vk08mav::RowCount(table.get()); ++i) {
      SetStr(table->At(i), 0, "");
      SetL(table->At(i), kRockValuesHeldLong, 1);
    }
  CVK08Element* const tables[2] = {model.rock[0].get(), model.rock[1].get()};
  for (const char* keyword : vk08mav::kRockingKeywords) {
    const std::string k = keyword;
    ForCarriedSpringLines(mav, keyword, tables, true, [&](CData2* row, CData2*, const CarriedColumns& c) {
      if (k == "*RockName") {
        SetStr(row, 0, c.Text(0));
      } else if (k == "*RockStif") {
        SetStr(row, 1, vk08::ExactText(c.Real(0)));
        SetD(row, kRockStiffnessDoubles, c.Real(1));
        SetD(row, kRockStiffnessDoubles + 1, c.Real(2));
      } else if (k == "*RockRest") {
        SetStr(row, 3, plat::Format("%d", c.Integer(0)));
        SetD(row, kRockRestValueDouble, c.Real(1));
      } else if (k == "*RockStep") {
        SetL(row, 4, c.Integer(0));
      } else if (k == "*RockDamp4") {
        SetD(row, 5, c.Real(0));
        SetD(row, 6, c.Real(1));
      } else if (k == "*RockDamp5") {
        SetD(row, 7, c.Real(0));
      }
    });
  }
  ReadOwnSkeletonLines(mav, "*Rock", tables, true);
}

void ReadWaves(CVK08Data& model, CPallixMavData* mav, MavReadLog& log) {
  CVK08WaveGroup* groups = model.waveGroup.get();
  MavLines* gropLines = Lines(mav, "*Grop");
  CData2* last = CountLine(log, "Grop", gropLines, 0);
  // The solvers keep the last positive count; a file whose "*Grop" lines give none still has the
  // one group they analyse, and so has one without a "*Grop" line that gives cases or waves. A
  // file that says nothing of them leaves the model's groups alone.
  const bool waveLines = LineCount(Lines(mav, "*Wave")) > 0 || LineCount(Lines(mav, "*Case")) > 0 ||
                         LineCount(Lines(mav, "*CaseWave")) > 0;
  int added = last ? ClampCount(log, "Grop", last, L(last, 0)) : (LineCount(gropLines) > 0 || waveLines ? 1 : 0);
  if (!groups || added <= 0) return;
  // The file numbers its own groups: they follow the groups the model already has.
  const int offset = groups->Count();
  for (int i = 0; i < added && groups->Count() < kMaxRows; ++i) groups->AddItem(model.parentWnd);
  // A group's cases are those of the last "*Case" line that names it, as the solvers count them:
  // a later line replaces an earlier count, and a line of no case changes nothing.
  std::vector<std::pair<CData2*, int>> casesOf;  // group row, cases, in the order the lines reach them
  MavLines* caseLines = Lines(mav, "*Case");
  for (int i = 0; i < LineCount(caseLines); ++i) {
    CData2* line = LineAt(caseLines, i);
    int count = ClampCount(log, "Case", line, L(line, 2));
    if (count <= 0) continue;
    ForRows(groups, static_cast<long long>(L(line, 0)) + offset, static_cast<long long>(L(line, 1)) + offset,
            [&](CData2* group) {
              auto at = std::find_if(casesOf.begin(), casesOf.end(), [&](const auto& g) { return g.first == group; });
              if (at == casesOf.end()) casesOf.emplace_back(group, count);
              else at->second = count;
            });
  }
  // A group of the file that no "*Case" line reaches has a case for every wave the solvers count:
  // the last "*Wave" count within their bound, 5 where no line gives one.
  int waveCount = 0;
  MavLines* waveCounts = Lines(mav, "*Wave");
  for (int i = 0; i < LineCount(waveCounts); ++i)
    if (const int n = L(LineAt(waveCounts, i), 0); n > 0 && n <= pallix::StandardDimensionLimit(pallix::LIMIT_WAVES))
      waveCount = n;
  if (waveCount == 0) waveCount = kDefaultWaveCount;
  for (int i = offset; i < groups->Count(); ++i) {
    CData2* group = groups->At(i);
    if (std::none_of(casesOf.begin(), casesOf.end(), [&](const auto& g) { return g.first == group; }))
      casesOf.emplace_back(group, waveCount);
  }
  for (const auto& [group, count] : casesOf) {
    CVK08WaveCase* cases = groups->GetCaseTable(GetCData2No(group));
    if (!cases) cases = groups->CreateCaseTable(GetCData2No(group), nullptr);
    for (int c = 0; c < count && cases->Count() < kMaxRows; ++c) cases->AddItem(model.parentWnd);
  }
  groups->MakeMissingCaseTables();
  MavLines* caseWaves = Lines(mav, "*CaseWave");
  MavLines* waveData = Lines(mav, "*WaveData");
  MavLines* waveTimes = Lines(mav, "*WaveTime");
  MavLines* caseNames = Lines(mav, "*CaseName");
  // What the lines of one wave leave in a case, found once per wave: per direction the last line
  // (name, kind, duration) and the last line of each kind (its scaling value); the last time line.
  struct WaveLines {
    int last[4] = {-1, -1, -1, -1};
    int lastOfKind[4][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    int time = -1;
  };
  std::unordered_map<int, WaveLines> waves;
  auto linesOf = [&](int w) -> WaveLines& {
    auto at = waves.find(w);
    return at != waves.end() ? at->second : waves.emplace(w, WaveLines{}).first->second;
  };
  for (int k = 0; k < LineCount(waveData); ++k) {
    CData2* data = LineAt(waveData, k);
    const int d = L(data, 1);
    if (d < 1 || d > 3) continue;
    WaveLines& wave = linesOf(L(data, 0));
    wave.last[d] = k;
    const int kind = L(data, 2) == 3 ? 2 : L(data, 2);
    if (kind >= 0 && kind <= 2) wave.lastOfKind[d][kind] = k;
  }
  // A negative wave number is the wave's too (its sign is a setting of the time line).
  for (int k = 0; k < LineCount(waveTimes); ++k) linesOf(std::abs(L(LineAt(waveTimes, k), 0))).time = k;
  // The case's name: the last "*CaseName" line whose group and case ranges hold it, found once.
  struct NameLine {
    int index;
  };
  // By group and case number, both within the table's record limit.
  std::unordered_map<long long, NameLine> nameOfCase;
  auto caseName = [&](long long g, int c) {
    auto [at, fresh] = nameOfCase.emplace(g * (kMaxRows + 1LL) + c, NameLine{-1});
    if (!fresh) return at->second.index;
    for (int k = LineCount(caseNames) - 1; k >= 0; --k) {
      CData2* name = LineAt(caseNames, k);
      long long ga = static_cast<long long>(L(name, 0)) + offset, gb = static_cast<long long>(L(name, 1)) + offset;
      if (g >= std::min(ga, gb) && g <= std::max(ga, gb) && c >= std::min(L(name, 2), L(name, 3)) &&
          c <= std::max(L(name, 2), L(name, 3)))
        return at->second.index = k;
    }
    return -1;
  };
  for (int i = 0; i < LineCount(caseWaves); ++i) {
    CData2* line = LineAt(caseWaves, i);
    long long g = static_cast<long long>(L(line, 0)) + offset;
    int c = L(line, 1), w = L(line, 2);
    if (g < 1 || g > groups->Count()) continue;
    CVK08WaveCase* cases = groups->GetCaseTable(groups->GetGroupNo(static_cast<int>(g - 1)));
    if (!cases || c < 1 || c > cases->Count()) continue;
    CData2* target = cases->At(c - 1);
    auto wave = waves.find(w);
    if (wave != waves.end()) {
      for (int d = 1; d <= 3; ++d) {
        if (wave->second.last[d] < 0) continue;
        CData2* data = LineAt(waveData, wave->second.last[d]);
        SetStr(target, d, GetStr(data, 1));
        SetL(target, 10 * d + 1, 1);
        SetL(target, 10 * d + 2, L(data, 2) == 3 ? 2 : L(data, 2));
        SetD(target, 10 * d + 1, D(data, 4));
        // The scaling value of each kind and the duration, where the writer takes them from.
        static constexpr int kScaleColumn[3] = {0, 1, 3};
        for (int kind = 0; kind < 3; ++kind)
          if (const int at = wave->second.lastOfKind[d][kind]; at >= 0)
            SetD(target, 10 * d + 4 + kind, D(LineAt(waveData, at), kScaleColumn[kind]));
        // The line's four values and its kind as given.
        for (int k = 0; k < 4; ++k) SetD(target, 10 * d + kCaseWaveValuesDouble + k, D(data, k));
        SetL(target, 10 * d + kCaseWaveKindLong, L(data, 2));
        SetL(target, 10 * d + kCaseWaveGivenLong, 1);
      }
      // Only the time settings of the case's own wave apply.
      if (wave->second.time >= 0) {
        CData2* time = LineAt(waveTimes, wave->second.time);
        SetD(target, 0, D(time, 1));
        SetD(target, 1, D(time, 2));
        SetD(target, 2, D(time, 5));
        // An end time the file gives is the case's own: the wave's whole duration is taken only
        // where the file gives none.
        SetL(target, 0, D(time, 1) > 0.0 ? 1 : 0);
        SetL(target, 1, L(time, 1) == 1 ? 0 : 1);
        // The start, the fourth and fifth time values, the switch and the sign as given.
        SetD(target, kCaseTimeDoubles, D(time, 0));
        SetD(target, kCaseTimeDoubles + 1, D(time, 3));
        SetD(target, kCaseTimeDoubles + 2, D(time, 4));
        SetL(target, kCaseTimeSwitchLong, L(time, 1));
        SetL(target, kCaseTimeSignLong, L(time, 0) < 0 ? -1 : 1);
        SetD(target, kCaseTimeGivenEndDouble, D(time, 1));
        SetL(target, kCaseTimeGivenLong, kCaseTimeGivenWithEnd);
      }
    }
    if (const int name = caseName(g, c); name >= 0) SetStr(target, 0, GetStr(LineAt(caseNames, name), 1));
  }
  MavLines* groupNames = Lines(mav, "*GropName");
  auto range = [&](int k, long long& from, long long& to) {
    CData2* name = LineAt(groupNames, k);
    from = static_cast<long long>(L(name, 0)) + offset;
    to = static_cast<long long>(L(name, 1)) + offset;
    return true;
  };
  for (const auto& [k, g] : detail::LastLineOfRows(LineCount(groupNames), groups->Count(), range))
    if (CData2* group = groups->At(g - 1)) SetStr(group, 0, GetStr(LineAt(groupNames, k), 1));
}

}  // namespace vk08read
