// Solver inputs generated from the keyword and layout tables, every field of every keyword the
// model reads given a value of its own (reals of seven decimals, moduli and factors other than 1,
// switches other than 0, every restoring-force code of the layout table, every rule on each
// skeleton type), and the comparison of a written text with the given one.
//
// The lines are generated as the program writes them (one line per item, its keywords in the
// file's order, its numbers as the program renders them), so that the comparison is byte for
// byte. Two kinds: codes as the program writes them, and codes the solvers read alike to those
// (0 for "on", 1 for 11, ductility codes 0 to 2, a modulus of 0, empty columns).
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RestDataLayouts.h"
#include "platform/textfile.h"

namespace generated {

// How the codes of a generated input are given.
enum class Codes {
  kAsWritten,  // as the program writes them
  kReadAlike,  // others the solvers read alike to those
};

// The keywords the model reads and writes, in the file's order, with the columns of a line that
// name its item (a range, a direction and a range, ...): the others are its values.
struct KeywordColumns {
  const char* keyword;
  int keys;
};
inline const KeywordColumns kModelKeywords[] = {
    {"*Disp", 0},
    {"*Weig", 0},
    {"*Modl", 0},
    {"*Flor", 0},
    {"*Fram", 0},
    {"*FramMaEl", 3},
    {"*Grid", 0},
    {"*Panl", 0},
    {"*FlorPont", 2},
    {"*Titl", 1},
    {"*FlorName", 2},
    {"*Unit", 0},
    {"*Eign", 0},
    {"*Damp", 0},
    {"*Resp", 0},
    {"*Wave", 0},
    {"*Grop", 0},
    {"*Case", 2},
    {"*PanlData", 2},
    {"*GridLeng", 3},
    {"*PanlCord", 2},
    {"*FlPoCord", 4},
    {"*FlorWeig", 2},
    {"*BaseWeig", 0},
    {"*PanlWeig", 2},
    {"*FlorCord", 2},
    {"*BaseCord", 0},
    {"*FrMaCord", 5},
    {"*ModeDamp1", 2},
    {"*FlorHeig", 2},
    {"*FlorDamp3", 2},
    {"*FlorStep", 2},
    {"*Sway", 0},
    {"*Rock", 0},
    {"*MuSS", 0},
    {"*BaseMuSS", 0},
    {"*FlorElem", 0},
    {"*FlElData", 2},
    {"*FramName", 3},
    {"*FrMaData", 5},
    {"*FrElData", 5},
    {"*FrElName", 5},
    {"*FrElModl", 5},
    {"*FrElDamp4", 5},
    {"*FrElDamp5", 5},
    {"*FrElDuct", 5},
    {"*FrElStep", 5},
    {"*FrElRest", 5},
    {"*GropName", 2},
    {"*CaseName", 4},
    {"*WaveData", 2},
    {"*WaveTime", 1},
    {"*CaseWave", 2},
    {"*WaveStep", 0},
    {"*BMSSCord", 2},
    {"*FramModl", 3},
    {"*FrElType", 5},
    {"*FrElStif", 5},
    {"*FrElYild", 5},
    {"*FrElPlas", 5},
    {"*FrESPlas", 5},
    {"*FrEBStif", 5},
    {"*FrESStif", 5},
    {"*Rest", 0},
    {"*RestName", 2},
    {"*BMSSRest", 2},
    {"*BaseStep", 0},
    {"*BMSSStep", 2},
    {"*FlElStep", 2},
    {"*SwayCord", 3},
    {"*SwayName", 3},
    {"*SwayStep", 3},
    {"*SwayRest", 3},
    {"*SwayDamp4", 3},
    {"*SwayDamp5", 3},
    {"*SwayStif", 3},
    {"*BMSSName", 2},
    {"*MuSSStep", 2},
    {"*MuSSName", 2},
    {"*MuSSData", 2},
    {"*MuSSCord", 2},
    {"*MuSSType", 2},
    {"*MuSSStif", 2},
    {"*MuSSYild", 2},
    {"*MuSSPlas", 2},
    {"*MuSSDamp4", 2},
    {"*MuSSDamp5", 2},
    {"*MuSSDuct", 2},
    // Carried by the format library as blocks of their own, written after the library's springs:
    // one the model leaves as read, then those it writes anew.
    {"*BaseDamp6", 0},
    {"*SwayType", 3},
    {"*SwayYild", 3},
    {"*SwayPlas", 3},
    {"*SwayDuct", 3},
    {"*BMSSStif", 2},
    {"*BMSSType", 2},
    {"*BMSSYild", 2},
    {"*BMSSPlas", 2},
    {"*BMSSDuct", 2},
    {"*BMSSDamp4", 2},
    {"*BMSSDamp5", 2},
    {"*RockName", 3},
    {"*RockStif", 3},
    {"*RockRest", 3},
    {"*RockStep", 3},
    {"*RockDamp4", 3},
    {"*RockDamp5", 3},
    {"*RockType", 3},
    {"*RockYild", 3},
    {"*RockPlas", 3},
    {"*RockDuct", 3},
    {"*MuSSRest", 2},
    {"*RestData", 3},
};

// The pairs of rule and skeleton type a frame element takes: no rule on the elastic skeleton,
// every rule on the bilinear and trilinear ones, and rule 13 also on the elastic one.
inline std::vector<std::pair<int, int>> RulesOnSkeletons() {
  std::vector<std::pair<int, int>> pairs = {{0, 0}, {13, 0}};
  for (int skeleton = 1; skeleton <= 2; ++skeleton)
    for (int rule = 1; rule <= 13; ++rule) pairs.emplace_back(rule, skeleton);
  return pairs;
}

// A solver input of distinct values, keyword by keyword.
class Input {
 public:
  explicit Input(Codes codes) : codes_(codes) { Build(); }

  // The text, the keywords in the file's order; the lines of a keyword of `replaced` in place of
  // its own.
  using Replaced = std::map<std::string, std::vector<std::string>>;
  std::string Text(const Replaced& replaced = {}) const {
    std::string text;
    for (const KeywordColumns& k : kModelKeywords) {
      auto it = lines_.find(k.keyword);
      if (it == lines_.end()) continue;
      text += std::string(k.keyword) + "\r\n";
      auto by = replaced.find(k.keyword);
      for (const std::string& line : by != replaced.end() ? by->second : it->second) text += line + "\r\n";
    }
    return text + "\r\n";
  }
  const std::map<std::string, std::vector<std::string>>& Lines() const { return lines_; }

 private:
  // A real of seven decimals, none given twice: no column keeps it in the decimals it shows.
  std::string R() {
    ++count_;
    long long decimals = (count_ * 7654321LL + 1234567) % 10000000;
    if (decimals % 10 == 0) decimals += 3;
    return plat::Format("%d.%07lld", 10 + count_, decimals);
  }
  // A whole number none given before, for a value that names nothing.
  std::string I() { return std::to_string(100 + ++count_); }
  // Values joined by commas.
  static std::string J(std::initializer_list<std::string> values) {
    std::string text;
    for (const std::string& v : values) text += (text.empty() ? "" : ",") + v;
    return text;
  }
  std::string Reals(int n) {
    std::string text;
    for (int k = 0; k < n; ++k) text += (k ? "," : "") + R();
    return text;
  }
  void Add(const char* keyword, const std::string& line) { lines_[keyword].push_back(line); }
  bool Alike() const { return codes_ == Codes::kReadAlike; }

  void Build();
  void Building();
  void Frames();
  void Springs();
  void Definitions();
  void Waves();

  Codes codes_;
  int count_ = 0;
  std::map<std::string, std::vector<std::string>> lines_;
  static constexpr int kFloors = 3;
};

inline void Input::Build() {
  Building();
  Frames();
  Springs();
  Definitions();
  Waves();
}

inline void Input::Building() {
  Add("*Disp", J({"1", I(), I(), I(), I(), I(), I(), I()}));
  Add("*Weig", J({I(), I(), I()}));
  Add("*Modl", J({I(), I(), I(), I(), I()}));
  Add("*Eign", J({Alike() ? "0" : I(), I(), I(), I(), I()}));
  Add("*Damp", J({"2", I()}));
  // The base's damping constants and periods, which the model keeps only as one constant.
  Add("*BaseDamp6", Reals(10));
  Add("*Resp", Alike() ? J({"0", "0", I(), I(), I(), I(), I(), I()}) : J({"3", "2", I(), I(), I(), I(), I(), I()}));
  Add("*Unit", Alike() ? "0" : "1");
  for (int k = 1; k <= 5; ++k) Add("*Titl", plat::Format("%d,TITLE-%d-%s", k, k, I().c_str()));
  Add("*Flor", std::to_string(kFloors));
  Add("*Grid", "3,2,3");
  // The spacing before the first line too; Z lines are the storeys.
  for (int axis = 1; axis <= 2; ++axis)
    for (int k = 1; k <= (axis == 1 ? 3 : 2); ++k) Add("*GridLeng", plat::Format("%d,%d,%d,", axis, k, k) + R());
  for (int k = 1; k <= 3; ++k) Add("*GridLeng", plat::Format("3,%d,%d,", k, k) + R());
  for (int f = 1; f <= kFloors; ++f) {
    const std::string key = plat::Format("%d,%d", f, f);
    Add("*FlorName", key + ",FLOOR-" + I());
    Add("*FlorHeig", key + plat::Format(",%d,", f) + R());
    Add("*FlorWeig", J({key, R(), R(), R()}));
    // The centre on grid lines of the floor's own, line 0 (its offsets alone) on one floor.
    Add("*FlorCord", f == 2 ? J({key, "0", "0", R(), R()}) : J({key, std::to_string(f == 1 ? 2 : 3), "2", R(), R()}));
    Add("*FlorDamp3", J({key, R(), R(), R()}));
    Add("*FlorStep", J({key, Alike() ? (f == 1 ? "0" : (f == 2 ? "2" : "-1")) : (f == 2 ? "1" : "-1")}));
  }
  // Floor points: two on the first floor, none on the second, one on the third.
  const int points[kFloors] = {2, 0, 1};
  for (int f = 1; f <= kFloors; ++f) {
    Add("*FlorPont", plat::Format("%d,%d,%d", f, f, points[f - 1]));
    for (int p = 1; p <= points[f - 1]; ++p)
      Add("*FlPoCord", plat::Format("%d,%d,%d,%d,%d,%d,", f, f, p, p, p + 1, p) + R() + "," + R());
  }
  Add("*Panl", "2");
  for (int p = 1; p <= 2; ++p) {
    const std::string key = plat::Format("%d,%d", p, p);
    Add("*PanlData", key + plat::Format(",%d", p + 1));
    Add("*PanlCord", key + plat::Format(",%d,%d,", p == 1 ? 3 : 0, p) + R() + "," + R());
    Add("*PanlWeig", J({key, Reals(5), I(), Reals(5)}));
  }
  Add("*BaseWeig", Reals(5));
  Add("*BaseCord", Alike() ? J({"0", "0", R(), R()}) : J({"3", "1", R(), R()}));
  Add("*BaseStep", Alike() ? "0" : "-1");
  for (int mode = 1; mode <= 3 * kFloors + 5; ++mode) Add("*ModeDamp1", plat::Format("%d,%d,", mode, mode) + R());
  // Element groups: each storey's, the first from the ground.
  Add("*FlorElem", std::to_string(kFloors));
  for (int g = 1; g <= kFloors; ++g) {
    const std::string key = plat::Format("%d,%d", g, g);
    const std::string lower = g == 1 ? (Alike() ? "0" : "-1") : std::to_string(g - 1);
    // A short line leaves the code to the pre-check.
    Add("*FlElData", Alike() && g == 2 ? J({key, lower, std::to_string(g)})
                                       : J({key, lower, std::to_string(g), std::to_string(g == 3 ? 4 : 2)}));
    Add("*FlElStep", J({key, Alike() ? (g == 1 ? "0" : (g == 2 ? "5" : "-1")) : (g == 2 ? "1" : "-1")}));
  }
}

inline void Input::Frames() {
  // X 1: three flexural-shear members, one a storey, and a spring attached to the first; X 2:
  // springs of every rule on each skeleton type, in the storeys in turn; Y 1: a spring a storey.
  const std::vector<std::pair<int, int>> rules = RulesOnSkeletons();
  struct Frame {
    int direction, number, elements;
    bool members;
  } frames[] = {{1, 1, 4, true}, {1, 2, static_cast<int>(rules.size()), false}, {2, 1, 3, false}};
  Add("*Fram", "2,1");
  size_t rule = 0;
  for (const Frame& fr : frames) {
    const std::string frame = plat::Format("%d,%d,%d", fr.direction, fr.number, fr.number);
    Add("*FramName", frame + ",FRAME-" + I());
    Add("*FramModl", J({frame, fr.members ? (Alike() ? "1" : "11") : (Alike() ? "0" : "10"), I()}));
    Add("*FramMaEl", J({frame, std::to_string(kFloors), std::to_string(fr.elements)}));
    for (int n = 1; n <= kFloors; ++n) Add("*FrMaData", frame + plat::Format(",%d,%d,%d", n, n, n));
    // Placed on grid lines, by a point and an angle, and by its kind 0 with every value given.
    const int kind = fr.direction == 2 ? 0 : fr.number;
    Add("*FrMaCord", J({frame, "1", std::to_string(kFloors), std::to_string(kind), R(), "1", "2", R(), R(), "3", "1", R(),
                        R()}));
    for (int e = 1; e <= fr.elements; ++e) {
      const std::string key = frame + plat::Format(",%d,%d", e, e);
      const int group = (e - 1) % kFloors + 1;
      const bool attached = fr.members && e == fr.elements;
      const bool member = fr.members && !attached;
      // The ends as given: the ground (-1), the floor element's (empty), a node and a code.
      std::string ends = plat::Format("%d,%d,%d", group - 1 == 0 ? -1 : group - 1, group, e % 4 + 1);
      if (Alike() && e == 2) ends = ",,";
      if (Alike() && e == 1) ends = plat::Format("-1,,%d", group);
      Add("*FrElData", J({key, std::to_string(group), ends}));
      Add("*FrElName", key + ",ELEMENT-" + I());
      // A member of a frame of members may name its frame's form (0) or state it as 1.
      std::string form = member ? "11" : "10", owner = attached ? "1" : (member ? I() : "0");
      if (Alike()) form = member ? (e == 1 ? "0" : "1") : (fr.members ? "10" : (e == 1 ? "0" : "10"));
      Add("*FrElModl", J({key, form, owner}));
      Add("*FrElDamp4", J({key, R(), R()}));
      Add("*FrElDamp5", J({key, R()}));
      // Ductility: a value, the first or second break point, in the program's codes or the
      // solvers' own.
      const char* ductility[] = {"10", "11", "12"};
      const char* alike[] = {"0", "1", "2"};
      const int d = e % 3;
      Add("*FrElDuct", J({key, Alike() ? alike[d] : ductility[d], d == 0 ? R() : (Alike() ? R() : "0.000000")}));
      Add("*FrElStep", J({key, e % 2 ? "1" : "-1"}));
      Add("*FrElRest", J({key, std::to_string(e % 4 + 1), R()}));
      const std::pair<int, int> pair = rules[rule++ % rules.size()];
      Add("*FrElType", J({key, std::to_string(pair.first), std::to_string(pair.second)}));
      Add("*FrElYild", J({key, Reals(4)}));
      Add("*FrElPlas", J({key, Reals(3)}));
      Add("*FrESPlas", J({key, Reals(3)}));
      if (member) {
        // Moduli other than 1, or 0 (the solvers' 1) where the codes are read alike.
        Add("*FrEBStif", J({key, Alike() && e == 2 ? "0.000000" : R(), R()}));
        Add("*FrESStif", J({key, Alike() && e == 1 ? "0.000000" : R(), R(), R(), R()}));
      } else {
        Add("*FrElStif", J({key, Reals(4)}));
      }
    }
  }
}

inline void Input::Springs() {
  Add("*Sway", "1,1");
  Add("*Rock", "1,1");
  for (int d = 1; d <= 2; ++d) {
    const std::string key = plat::Format("%d,1,1", d);
    // X on grid lines (kind 1), Y at a point (kind 2).
    Add("*SwayCord", J({key, std::to_string(d), R(), "2", "1", R(), R(), "3", "2", R(), R()}));
    Add("*SwayName", key + ",SWAY-" + I());
    Add("*SwayStep", J({key, d == 1 ? "1" : (Alike() ? "0" : "-1")}));
    Add("*SwayRest", J({key, std::to_string(d + 1), R()}));
    Add("*SwayDamp4", J({key, R(), R()}));
    Add("*SwayDamp5", J({key, R()}));
    // A third stiffness of 0 stays 0.
    Add("*SwayStif", J({key, R(), R(), Alike() ? "0.000000" : R()}));
    // A skeleton of its own: every rule on the trilinear skeleton across the two springs' lines.
    Add("*SwayType", J({key, std::to_string(d == 1 ? 9 : 12), "2"}));
    Add("*SwayYild", J({key, Reals(4)}));
    Add("*SwayPlas", J({key, Reals(3)}));
    Add("*SwayDuct", J({key, d == 1 ? "10" : (Alike() ? "1" : "11"), d == 1 ? R() : "0.000000"}));
  }
  // The rocking springs, the same way: a skeleton of their own on the bilinear skeleton.
  for (int d = 1; d <= 2; ++d) {
    const std::string key = plat::Format("%d,1,1", d);
    Add("*RockName", key + ",ROCK-" + I());
    Add("*RockStif", J({key, Reals(3)}));
    Add("*RockRest", J({key, std::to_string(d + 3), R()}));
    Add("*RockStep", J({key, d == 1 ? "1" : "-1"}));
    Add("*RockDamp4", J({key, R(), R()}));
    Add("*RockDamp5", J({key, R()}));
    Add("*RockType", J({key, std::to_string(d == 1 ? 5 : 13), "1"}));
    Add("*RockYild", J({key, Reals(4)}));
    Add("*RockPlas", J({key, Reals(3)}));
    Add("*RockDuct", J({key, d == 1 ? (Alike() ? "2" : "12") : "10", R()}));
  }
  const int springs = 4;
  Add("*MuSS", std::to_string(springs));
  for (int s = 1; s <= springs; ++s) {
    const std::string key = plat::Format("%d,%d", s, s);
    Add("*MuSSStep", J({key, s % 2 ? "1" : (Alike() ? "0" : "-1")}));
    Add("*MuSSName", key + ",MSS-" + I());
    // Floors of the group's own, or floors of the spring's own.
    const int group = (s - 1) % kFloors + 1;
    Add("*MuSSData", s == 4 ? J({key, "1", "1", "3", std::to_string(s)})
                            : J({key, std::to_string(group), std::to_string(group - 1), std::to_string(group),
                                 std::to_string(s)}));
    // By coordinates (grid lines 1 and 1) or on grid lines.
    Add("*MuSSCord", s % 2 ? J({key, R(), "1", "1", R(), R()}) : J({key, R(), "3", "2", R(), R()}));
    Add("*MuSSType", J({key, std::to_string(s + 1), std::to_string(s % 3)}));
    Add("*MuSSStif", J({key, Reals(3)}));
    Add("*MuSSYild", J({key, Reals(4)}));
    Add("*MuSSPlas", J({key, Reals(3)}));
    Add("*MuSSDamp4", J({key, R(), R()}));
    Add("*MuSSDamp5", J({key, R()}));
    Add("*MuSSRest", J({key, std::to_string(s % 3 + 1), R()}));
    const char* codes[] = {"10", "11", "12", "10"};
    const char* alike[] = {"0", "1", "2", "0"};
    Add("*MuSSDuct", J({key, Alike() ? alike[s - 1] : codes[s - 1], s == 1 || s == 4 ? R() : "0.000000"}));
  }
  Add("*BaseMuSS", "2");
  for (int b = 1; b <= 2; ++b) {
    const std::string key = plat::Format("%d,%d", b, b);
    Add("*BMSSCord", J({key, R(), std::to_string(b + 1), std::to_string(b), R(), R()}));
    Add("*BMSSName", key + ",BMSS-" + I());
    Add("*BMSSRest", J({key, std::to_string(b + 2), R()}));
    Add("*BMSSStep", J({key, b == 1 ? "1" : (Alike() ? "0" : "-1")}));
    // Values of its own: the stiffness and a skeleton.
    Add("*BMSSStif", J({key, Reals(3)}));
    Add("*BMSSType", J({key, std::to_string(b == 1 ? 3 : 10), std::to_string(b)}));
    Add("*BMSSYild", J({key, Reals(4)}));
    Add("*BMSSPlas", J({key, Reals(3)}));
    Add("*BMSSDuct", J({key, b == 1 ? "10" : (Alike() ? "2" : "12"), b == 1 ? R() : "0.000000"}));
    Add("*BMSSDamp4", J({key, R(), R()}));
    Add("*BMSSDamp5", J({key, R()}));
  }
}

// One definition a model code of the layout table, every parameter of its layout given.
inline void Input::Definitions() {
  std::vector<int32_t> codes;
  for (const pallix::RestDataLayoutText& layout : pallix::kRestDataLayouts)
    if (layout.code != 0) codes.push_back(layout.code);
  Add("*Rest", std::to_string(codes.size()));
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::string key = plat::Format("%zu,%zu", i + 1, i + 1);
    Add("*RestName", key + ",REST-" + std::to_string(codes[i]));
    std::string line = key + "," + std::to_string(codes[i]) + ",";
    pallix::ForEachRestDataField(*pallix::FindRestDataLayoutText(codes[i]),
                                 [&](char type, int) { line += (type == 'I' ? I() : R()) + ","; });
    Add("*RestData", line);
  }
}

inline void Input::Waves() {
  // Two groups: the first with a case of X and Y waves and one of X and Z, the second with a
  // case of a Y wave. Each direction scaled by its own kind.
  struct Case {
    int group, number;
    std::vector<int> directions;
  } cases[] = {{1, 1, {1, 2}}, {1, 2, {1, 3}}, {2, 1, {2}}};
  Add("*Grop", "2");
  Add("*Case", "1,1,2");
  Add("*Case", "2,2,1");
  Add("*GropName", "1,1,GROUP-" + I());
  Add("*GropName", "2,2,GROUP-" + I());
  int wave = 0;
  int kind = 0;
  for (const Case& c : cases) {
    ++wave;
    Add("*CaseName", plat::Format("%d,%d,%d,%d,CASE-", c.group, c.group, c.number, c.number) + I());
    // The case's time line, given for each direction it loads: a negative wave number, an end
    // of 0 (the wave's own) and a switch other than 0 and 1 where the codes are read alike.
    const bool negative = Alike() && wave == 1;
    const std::string end = Alike() && wave == 2 ? "0.000000" : R();
    const std::string time = J({std::to_string(negative ? -wave : wave), R(), end, R(),
                                Alike() && wave == 3 ? "2" : (wave == 2 ? "0" : "1"), R(), R(), R()});
    for (int d : c.directions) {
      const char* kinds[] = {"0", "1", "3"};
      const char* alike[] = {"0", "1", "2"};
      // A duration of 0 (the record's whole length) where the codes are read alike: the wave's file
      // beside the solver input gives another, which must not replace it.
      Add("*WaveData", J({plat::Format("%d,%d,WAVE%d%d", wave, d, wave, d), Alike() ? alike[kind % 3] : kinds[kind % 3],
                          Reals(4), Alike() && wave == 1 ? "0.000000" : R()}));
      ++kind;
      Add("*WaveTime", time);
      Add("*CaseWave", plat::Format("%d,%d,%d", c.group, c.number, wave));
    }
  }
  Add("*Wave", std::to_string(wave));
  Add("*WaveStep", Alike() ? "-1" : "1");
}

// The lines of each keyword of a text, in order.
inline std::map<std::string, std::vector<std::string>> Blocks(const std::string& text) {
  std::map<std::string, std::vector<std::string>> blocks;
  std::string keyword;
  for (size_t from = 0; from < text.size();) {
    size_t eol = text.find('\n', from);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(from, eol - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    from = eol + 1;
    if (line.empty()) continue;
    if (line[0] == '*') {
      keyword = line;
      blocks[keyword];
    } else {
      blocks[keyword].push_back(line);
    }
  }
  return blocks;
}

// Where two texts part: the first keyword whose lines differ, with the lines of both.
inline std::string FirstDifference(const std::string& given, const std::string& written) {
  const auto a = Blocks(given), b = Blocks(written);
  for (const auto& [keyword, lines] : a) {
    auto it = b.find(keyword);
    if (it == b.end()) return keyword + " was lost";
    for (size_t i = 0; i < std::max(lines.size(), it->second.size()); ++i) {
      const std::string x = i < lines.size() ? lines[i] : "(none)", y = i < it->second.size() ? it->second[i] : "(none)";
      if (x != y) return keyword + " line " + std::to_string(i + 1) + ": given " + x + ", written " + y;
    }
  }
  for (const auto& [keyword, lines] : b)
    if (!a.count(keyword)) return keyword + " was added";
  std::string order;
  for (size_t at = written.find("\r\n*"); at != std::string::npos; at = written.find("\r\n*", at + 1))
    order += written.substr(at + 2, written.find("\r\n", at + 2) - at - 2) + " ";
  return "the keywords' order: " + order;
}

}  // namespace generated
