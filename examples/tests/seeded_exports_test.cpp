// Small shear buildings drawn from a seed, run through the chain with the output options varied
// (X, Y or both, kN or tf, waves with X, Y or both records, output windows of their own, history
// switches per wave, floor, storey and member, several groups of several cases), and every cell of
// the time-history tables, the eigenvalue and maximum-response files and the animation's history
// files held against the work files as read here: the model header, the store and the result
// files decoded record by record from their layouts, the record numbers worked out here, the
// cells formatted here. Nothing of the reader library is used to read them. Even seeds then run a
// second building in the same data folder: what its export does not write is left as it was.
//
// The ctest run takes a few seeds; EXPORT_SEEDS=first-last runs others locally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Kinovar.h"
#include "chain_run.h"
#include "platform/path.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

// ---------------------------------------------------------------------------------------------
// The building and its output options.

struct WaveSpec {
  // A component whose scale stays 0.0 gets no *WaveData line from InputText. The later test there
  // is an exact comparison with 0.0, which holds because Draw assigns a scale only when it picks
  // the component.
  double sx = 0.0, sy = 0.0, sr = 0.0;                  // record scales in X, Y and θ (0: none)
  bool halfInY = false;                                 // the Y record is the half-size one
  double start = 0.0, end = 2.0, step = 0.01;           // analysis
  bool history = true;                                  // history switch of the wave
  double outStart = 0.0, outEnd = 2.0, outStep = 0.01;  // output window
};

// The numbers in groups count waves from 1, while the vectors are indexed from 0. InputText
// indexes floorOut, storeyOut and the member and node switches without a size check, so a Spec
// built by hand must give each of them one entry per storey. The name vectors may stay empty.
struct Spec {
  uint32_t seed = 0;
  int storeys = 3;
  bool X = true, Y = false, R = false, tf = false, yielding = false;
  bool swayX = false, swayY = false, rockX = false, rockY = false;
  int mss = 0;  // multi-shear-spring elements, two a storey from the first storey up
  std::vector<WaveSpec> waves;
  std::vector<std::vector<int>> groups;   // the wave of each case, per group
  std::vector<bool> floorOut, storeyOut;  // history switches of floors and storeys
  std::vector<bool> memberOutX, memberOutY, nodeOutX, nodeOutY;
  bool baseOut = true, groundOut = true, mssOut = false, swayOut = false, rockOut = false;
  // Names as typed (empty: none given): floors, frames, members per direction, multi-shear
  // springs, base springs (sway X, Y, rocking X, Y), groups; the half-size record's title.
  std::vector<std::string> floorNames, frameNames, memberNamesX, memberNamesY, mssNames, baseNames, groupNames;
  std::string halfTitle = "ＨＡＬＦ El Centro 半分";
  bool Base() const { return swayX || swayY || rockX || rockY; }
};

// Turns a seed into a building, with every choice taken from one generator in sequence. Inserting,
// removing or reordering a pick changes what each later pick yields, so the buildings behind the
// listed seeds change too. Some picks are short-circuited: swayX draws a number only when X is on.
Spec Draw(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Spec s;
  s.seed = seed;
  s.storeys = pick(2, 4);
  // The values 0, 1 and 2 stand for X alone, Y alone and both, so at least one direction is on in
  // each building.
  const int dirs = pick(0, 2);
  s.X = dirs != 1;
  s.Y = dirs != 0;
  s.R = pick(0, 3) == 0;
  s.tf = pick(0, 1) == 1;
  s.yielding = pick(0, 1) == 1;
  s.swayX = s.X && pick(0, 3) == 0;
  s.swayY = s.Y && pick(0, 3) == 0;
  s.rockX = s.X && pick(0, 4) == 0;
  s.rockY = s.Y && pick(0, 4) == 0;
  s.mss = (s.R || pick(0, 3) == 0) ? 2 * pick(1, s.storeys) : 0;
  // A building with rotation gets its pair of springs on each storey: 3 storeys give 6 springs.
  // The line above has already drawn a number whose result is replaced here, and that draw still
  // advances the generator.
  if (s.R) s.mss = 2 * s.storeys;
  // Now and then more than nine waves and groups: two-digit result, folder and file numbers.
  const bool many = pick(0, 9) == 0;
  // Both the waves and the groups go up to 12. CheckExports uses 12 as the bound when it looks for
  // folders and files of an earlier building, so a larger range here needs a larger bound there.
  const int waves = many ? pick(9, 12) : pick(1, 3);
  for (int w = 0; w < waves; ++w) {
    WaveSpec v;
    // The values 0, 1 and 2 mean an X record, a Y record and both. With a single direction the
    // choice is forced and no number is drawn, so each wave has at least one record in a direction
    // the building has.
    const int comp = (s.X && s.Y) ? pick(0, 2) : (s.X ? 0 : 1);
    if (comp != 1) v.sx = 0.3 + 0.1 * pick(0, 9);
    if (comp != 0) v.sy = 0.3 + 0.1 * pick(0, 9);
    // The rotational scale is a few ten-thousandths, against 0.3 to 1.2 for the translational
    // ones, and comes on top of an X or Y record instead of replacing it.
    if (s.R && pick(0, 1) == 1) v.sr = 0.0001 * pick(1, 5);
    v.halfInY = pick(0, 1) == 1;
    v.step = pick(0, 3) == 0 ? 0.005 : 0.01;
    v.start = pick(0, 3) == 0 ? 0.01 * pick(1, 50) : 0.0;
    v.end = v.start + 1.0 + 0.5 * pick(0, 2);
    v.history = pick(0, 5) != 0;
    // Half the windows start on an analysis step, a multiple of 0.01 s after the analysis start.
    // The others start on a multiple of 0.005 s up to 0.3 s, which may lie before the analysis or
    // between two steps. With steps at 0, 0.01 and so on, a start of 0.005 and an interval of
    // 0.02, no step meets the window.
    v.outStart = pick(0, 1) ? v.start + 0.01 * pick(0, 40) : 0.005 * pick(0, 60);
    v.outStep = pick(0, 3) == 0 ? 0.005 * pick(1, 7) : 0.01 * pick(1, 4);
    // The end is either half a second past the analysis, which WindowOf cuts back to the analysis
    // end, or up to 0.3 s before it.
    v.outEnd = pick(0, 1) ? v.end + 0.5 : v.end - 0.01 * pick(0, 30);
    // Five of the sixteen values replace part of the window drawn above. The other eleven leave it
    // as it is.
    switch (pick(0, 15)) {
      case 0:  // a long record: tables of thousands of rows
        // The record runs for 10 to 30 s. At a step of 0.005 s the longest one has 6001 analysis
        // steps, counting both ends.
        v.end = v.start + 10.0 + pick(0, 20);
        v.outEnd = v.end;
        break;
      case 1:  // a window past the analysis: no slot
        v.outStart = v.end + 0.01 * pick(1, 50);
        break;
      case 2:  // an interval wider than the window: one slot
        // The second grid point lies beyond the analysis end, so the one candidate is the window
        // start itself. It yields a slot when an analysis step falls exactly on it.
        v.outStep = v.end + 1.0;
        break;
      case 3:  // an interval finer than the analysis step
        // The slot numbers then skip: with steps of 0.01 s and an interval of 0.005 s the analysis
        // fills slots 0, 2, 4 and so on, provided that the window start meets a step. This is why
        // readers work out a slot from its time and not from its place in the list.
        v.outStep = v.step * 0.5;
        break;
      case 4:  // a window that ends before it starts
        v.outEnd = v.outStart - 0.01;
        break;
    }
    s.waves.push_back(v);
  }
  const int groups = many ? pick(9, 12) : pick(1, 3);
  for (int g = 0; g < groups; ++g) {
    std::vector<int> cases;
    const int n = pick(1, 3);
    // Waves are drawn with repetition, so one wave may serve several cases and another none.
    // CheckExports therefore gathers the distinct waves in use before it looks for history
    // folders.
    for (int c = 0; c < n; ++c) cases.push_back(pick(1, waves));
    s.groups.push_back(cases);
  }
  for (int i = 0; i < s.storeys; ++i) {
    // Floors and storeys are on four times in five, members two times in three and frame nodes one
    // time in three.
    s.floorOut.push_back(pick(0, 4) != 0);
    s.storeyOut.push_back(pick(0, 4) != 0);
    s.memberOutX.push_back(pick(0, 2) != 0);
    s.memberOutY.push_back(pick(0, 2) != 0);
    s.nodeOutX.push_back(pick(0, 2) == 0);
    s.nodeOutY.push_back(pick(0, 2) == 0);
  }
  // Names of up to 6 bytes (labels keep 5), some with two-byte characters, some blank inside.
  auto name = [&](int most) {
    // The two-byte pieces let a length limit fall in the middle of a character, which is the case
    // Work::Finished has to cut correctly. The blank tests names with gaps inside.
    static const char* const pieces[] = {"A", "b", "7", "-", "柱", "階", " ", "X", "ｱ", "Ｗ"};
    std::string n;
    // The limit counts pieces, not bytes, so a name with two-byte characters takes more bytes than
    // it has pieces.
    for (int i = pick(0, most); i > 0; --i) n += pieces[pick(0, 9)];
    while (!n.empty() && n.back() == ' ') n.pop_back();
    while (!n.empty() && n.front() == ' ') n.erase(0, 1);
    // With the blanks at both ends removed, a draw made up of blanks alone comes back empty. Such
    // an empty name is still written as an empty last field, unlike an empty name vector, for
    // which InputText supplies its own labels or leaves the section out.
    return n;
  };
  // One building in three goes without names, which leaves the vectors empty and exercises the
  // labels InputText makes up itself, such as 1F, RF, X1 and m1.
  const bool named = pick(0, 2) != 0;
  for (int i = 0; named && i < s.storeys; ++i) {
    s.floorNames.push_back(name(4));
    s.memberNamesX.push_back(name(4));
    s.memberNamesY.push_back(name(4));
  }
  for (int i = 0; named && i < 2; ++i) s.frameNames.push_back(name(4));
  for (int i = 0; named && i < s.mss; ++i) s.mssNames.push_back(name(4));
  for (int i = 0; named && i < 4; ++i) s.baseNames.push_back(name(4));
  // The longer draws can pass the 60 characters that Work::Name reads back, so the cut of a long
  // group name is compared too. Half the groups get an empty name and no line in *GropName.
  for (size_t g = 0; g < s.groups.size(); ++g) s.groupNames.push_back(pick(0, 1) ? name(pick(0, 1) ? 40 : 80) : std::string());
  if (pick(0, 2) == 0) s.halfTitle = name(120);
  s.baseOut = pick(0, 4) != 0;
  s.groundOut = pick(0, 6) != 0;
  s.mssOut = pick(0, 1) == 1;
  s.swayOut = pick(0, 1) == 1;
  s.rockOut = pick(0, 1) == 1;
  return s;
}

// Gives the trace text attached to each failure of a seed. Waves and groups are numbered from 1
// here, as in the input text and in the names of the exported files, so a failing path can be
// matched to its wave directly.
std::string Describe(const Spec& s) {
  std::string d = "seed " + std::to_string(s.seed) + ": " + std::to_string(s.storeys) + " storeys, " +
                  (s.X ? "X" : "") + (s.Y ? "Y" : "") + (s.R ? "R" : "") + (s.tf ? ", tf" : ", kN") +
                  (s.yielding ? ", yielding" : "") + (s.swayX ? ", sway X" : "") + (s.swayY ? ", sway Y" : "") +
                  (s.rockX ? ", rocking X" : "") + (s.rockY ? ", rocking Y" : "") + ", " + std::to_string(s.mss) +
                  " mss" + (s.baseOut ? "" : ", base off") + (s.groundOut ? "" : ", ground off");
  for (size_t w = 0; w < s.waves.size(); ++w) {
    const WaveSpec& v = s.waves[w];
    d += "; wave " + std::to_string(w + 1) + " x" + Number(v.sx) + " y" + Number(v.sy) + " r" + Number(v.sr) + " " +
         Number(v.start) + "-" + Number(v.end) + "/" + Number(v.step) + (v.history ? "" : " no history") + " out " +
         Number(v.outStart) + "-" + Number(v.outEnd) + "/" + Number(v.outStep);
  }
  for (size_t g = 0; g < s.groups.size(); ++g) {
    d += "; group " + std::to_string(g + 1) + ":";
    for (int w : s.groups[g]) d += " " + std::to_string(w);
  }
  return d;
}

// Writes the building as solver input, one section after another with CR LF line ends. Rows that
// belong to the same section are gathered in strings of their own and appended under a single
// heading, and optional sections are left out when they have no rows.
std::string InputText(const Spec& s) {
  const int F = s.storeys;
  const std::string n = std::to_string(F);
  // Forces are set in kN and divided by 9.80665 for a building in tf, so both unit choices
  // describe the same structure: a floor weight of 980 kN is written as about 99.93 tf.
  const double unit = s.tf ? 1.0 / 9.80665 : 1.0;
  const bool base = s.Base();
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  auto on = [](bool b) { return std::string(b ? "1" : "0"); };
  line("*Titl");
  line("1,Seeded exports " + std::to_string(s.seed));
  line("*Unit");
  line(s.tf ? "1" : "0");
  line("*Disp");
  line(on(s.X) + "," + on(s.Y) + "," + on(s.R) + "," + on(s.swayX) + "," + on(s.swayY) + ",0," + on(s.rockX) + "," +
       on(s.rockY));
  line("*Flor");
  line(n);
  line("*Fram");
  line(on(s.X) + "," + on(s.Y));
  line("*FramMaEl");
  for (int d = 1; d <= 2; ++d)
    if (d == 1 ? s.X : s.Y) line(std::to_string(d) + ",1,1," + n + "," + n);
  if (s.mss > 0) {
    line("*MuSS");
    line(std::to_string(s.mss));
    // The heading is repeated for each spring, with its one row directly below it.
    for (int e = 1; e <= s.mss; ++e) line("*MuSSShSp\r\n" + std::to_string(e) + "," + std::to_string(e) + ",8");
  }
  if (s.swayX || s.swayY) line("*Sway\r\n" + on(s.swayX) + "," + on(s.swayY));
  if (s.rockX || s.rockY) line("*Rock\r\n" + on(s.rockX) + "," + on(s.rockY));
  t += chaintest::CasesAndAnalysisText(s.waves.size(), s.groups, "2,0", std::string(s.yielding ? "3" : "2") + ",4,0,0,0,0,0,0");
  line("*Modl");
  line("0,0,0,0,0");
  line("*FlorName");
  for (int i = 1; i <= F; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," +
         (s.floorNames.empty() ? (i == F ? "RF" : std::to_string(i) + "F") : s.floorNames[size_t(i - 1)]));
  // Names are gathered first so that the heading appears only when at least one group has a name.
  // A group without one keeps its number: if only group 3 is named, the row starts with 3,3.
  std::string gname;
  for (size_t g = 1; g <= s.groupNames.size(); ++g)
    if (!s.groupNames[g - 1].empty())
      gname += std::to_string(g) + "," + std::to_string(g) + "," + s.groupNames[g - 1] + "\r\n";
  if (!gname.empty()) t += "*GropName\r\n" + gname;
  line("*FlorHeig");
  for (int i = 1; i <= F; ++i) line(std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i) + "," + Number(350.0 * i));
  line("*FlorWeig");
  // The third weight is the rotational one, 90000 times the translational weight, and it is zero
  // for a building without rotation.
  line("1," + n + "," + Number(980.0 * unit) + "," + Number(980.0 * unit) + "," + Number(s.R ? 980.0 * unit * 90000.0 : 0.0));
  // Floors and storeys are listed here when they are off, with -1. Members and frame nodes below
  // work the other way round and are listed when they are on, with 1.
  std::string fstep, flestep;
  for (int i = 1; i <= F; ++i) {
    if (!s.floorOut[size_t(i - 1)]) fstep += std::to_string(i) + "," + std::to_string(i) + ",-1\r\n";
    if (!s.storeyOut[size_t(i - 1)]) flestep += std::to_string(i) + "," + std::to_string(i) + ",-1\r\n";
  }
  if (!fstep.empty()) t += "*FlorStep\r\n" + fstep;
  if (!flestep.empty()) t += "*FlElStep\r\n" + flestep;
  if (!s.baseOut) line("*BaseStep\r\n-1");
  if (!s.groundOut) line("*WaveStep\r\n-1");
  // Each string collects the rows of one section over both directions. Appending them after the
  // loop keeps X and Y rows under one heading, which writing inside the loop would not.
  std::string name, modl, node, data, type, stif, yild, plas, step, nstep, elname;
  for (int d = 1; d <= 2; ++d) {
    if (!(d == 1 ? s.X : s.Y)) continue;
    const std::string k = std::to_string(d) + ",1,1,";
    name += k + (s.frameNames.empty() ? std::string(d == 1 ? "X1" : "Y1") : s.frameNames[size_t(d - 1)]) + "\r\n";
    modl += k + "0,0\r\n";
    for (int i = 1; i <= F; ++i) {
      const std::string e = k + std::to_string(i) + "," + std::to_string(i) + ",";
      // This is the weight of the floors from i upwards: with 3 storeys, 2940 kN at the first
      // storey and 980 kN at the third. The two yield forces are 0.1 and 0.25 of it, so 294 and
      // 735 kN at the first storey.
      const double above = 980.0 * unit * (F - i + 1);
      node += e + std::to_string(i) + "\r\n";
      // The element runs from node i - 1 up to node i. The first storey has no node below it and
      // names -1 instead.
      data += e + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1\r\n";
      type += e + (s.yielding ? "2,2" : "1,0") + "\r\n";
      // The stiffness falls with height in the same proportion as the weight carried: in X with 3
      // storeys it is 1200, 800 and 400, before the unit factor.
      stif += e + Number((d == 1 ? 400.0 : 300.0) * unit * (F - i + 1)) + "\r\n";
      yild += e + Number(0.1 * above) + "," + Number(0.25 * above) + "\r\n";
      plas += e + "0.3,0.05,0.0\r\n";
      if ((d == 1 ? s.memberOutX : s.memberOutY)[size_t(i - 1)]) step += e + "1\r\n";
      if (!s.memberNamesX.empty()) elname += e + (d == 1 ? s.memberNamesX : s.memberNamesY)[size_t(i - 1)] + "\r\n";
      if ((d == 1 ? s.nodeOutX : s.nodeOutY)[size_t(i - 1)]) nstep += e + "1\r\n";
    }
  }
  t += "*FramName\r\n" + name + "*FramModl\r\n" + modl + "*FrMaData\r\n" + node + "*FrElData\r\n" + data +
       "*FrElType\r\n" + type + "*FrElStif\r\n" + stif;
  // The yield and plasticity rows were built for each building, but they are written only when the
  // element type above is the yielding one.
  if (s.yielding) t += "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas;
  if (!step.empty()) t += "*FrElStep\r\n" + step;
  if (!nstep.empty()) t += "*FrMaStep\r\n" + nstep;
  if (!elname.empty()) t += "*FrElName\r\n" + elname;
  if (s.mss > 0) {
    std::string ename, edata, ecord, etype, estif, eenlr;
    for (int e = 1; e <= s.mss; ++e) {
      // Springs come in pairs per storey: numbers 1 and 2 give storey 1, numbers 3 and 4 give
      // storey 2.
      const int upper = (e + 1) / 2;
      const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
      // The two springs of a pair sit at opposite offsets, 300 and 200 against -300 and -200, so a
      // pair is symmetric about the origin.
      const double side = e % 2 == 1 ? 1.0 : -1.0;
      ename += k + (s.mssNames.empty() ? "m" + std::to_string(e) : s.mssNames[size_t(e - 1)]) + "\r\n";
      edata += k + std::to_string(upper) + "," + std::to_string(upper == 1 ? -1 : upper - 1) + "," +
               std::to_string(upper) + ",2\r\n";
      ecord += k + "0,0,0," + Number(300.0 * side) + "," + Number(200.0 * side) + "\r\n";
      etype += k + "0,0\r\n";
      estif += k + Number(150.0 * unit * (F - upper + 1)) + "\r\n";
      eenlr += k + "1\r\n";
    }
    t += "*MuSSName\r\n" + ename + "*MuSSData\r\n" + edata + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + etype +
         "*MuSSStif\r\n" + estif + "*MuSSEnlr1\r\n" + eenlr;
    // One row switches all springs together, and it is written with 0 as well as with 1.
    line("*MuSSStep\r\n1," + std::to_string(s.mss) + "," + (s.mssOut ? "1" : "0"));
  }
  if (base) {
    line("*BaseCord\r\n0,0,0,0");
    line("*BaseWeig\r\n" + Number(980.0 * unit) + "," + Number(980.0 * unit) + ",0," + Number(980.0 * unit * 40000.0) +
         "," + Number(980.0 * unit * 40000.0));
    // The first index is the family, sway then rocking, and the second the direction. The names
    // follow the same order: element 2 * fam + d - 1 is 0 for sway X, 1 for sway Y, 2 for rocking
    // X and 3 for rocking Y.
    const bool families[2][2] = {{s.swayX, s.swayY}, {s.rockX, s.rockY}};
    for (int fam = 0; fam < 2; ++fam) {
      const std::string family = fam == 0 ? "Sway" : "Rock";
      for (int d = 1; d <= 2; ++d) {
        if (!families[fam][d - 1]) continue;
        const std::string k = std::to_string(d) + ",1,1,";
        // The rocking stiffness is the sway stiffness times a million, because it acts on a turn
        // and not on a displacement.
        const double k1 = fam == 0 ? 3000.0 * unit : 3000.0 * unit * 1.0e6;
        line("*" + family + "Name\r\n" + k +
             (s.baseNames.empty() ? family.substr(0, 1) + std::to_string(d) : s.baseNames[size_t(2 * fam + d - 1)]));
        line("*" + family + "Cord\r\n" + k + "2,0.0,0,0,0,0,0,0,0,0");
        line("*" + family + "Type\r\n" + k + "0,0");
        line("*" + family + "Stif\r\n" + k + Number(k1));
        line("*" + family + "Enlr1\r\n" + k + "1");
        if (fam == 0 ? s.swayOut : s.rockOut) line("*" + family + "Step\r\n" + std::to_string(d) + ",1,1,1");
      }
    }
  }
  // The range reaches the largest number of modes a building can have: three directions on each of
  // F floors plus five base freedoms. With 4 storeys that is 17.
  t += "*ModeDamp1\r\n1," + std::to_string(3 * F + 5) + ",0.03\r\n";
  std::string wdata, wtime, cases;
  for (size_t w = 1; w <= s.waves.size(); ++w) {
    const WaveSpec& v = s.waves[w - 1];
    const std::string k = std::to_string(w);
    // The X component always uses the full-size record, the rotation the half-size one, and Y
    // either of them. Titles therefore differ between components, so a title printed under the
    // wrong direction shows up in the comparison.
    if (v.sx != 0.0) wdata += k + ",1,ELCENTRO,3,0.0,0.0,0.0," + Number(v.sx) + ",0.0\r\n";
    if (v.sy != 0.0) wdata += k + ",2," + (v.halfInY ? "HALFCEN" : "ELCENTRO") + ",3,0.0,0.0,0.0," + Number(v.sy) + ",0.0\r\n";
    if (v.sr != 0.0) wdata += k + ",3,HALFCEN,3,0.0,0.0,0.0," + Number(v.sr) + ",0.0\r\n";
    wtime += k + "," + Number(v.start) + "," + Number(v.end) + "," + Number(v.step) + "," + (v.history ? "1" : "0") +
             "," + Number(v.outStart) + "," + Number(v.outEnd) + "," + Number(v.outStep) + "\r\n";
  }
  for (size_t g = 1; g <= s.groups.size(); ++g)
    for (size_t c = 1; c <= s.groups[g - 1].size(); ++c)
      cases += std::to_string(g) + "," + std::to_string(c) + "," + std::to_string(s.groups[g - 1][c - 1]) + "\r\n";
  t += "*WaveData\r\n" + wdata + "*WaveTime\r\n" + wtime + "*CaseWave\r\n" + cases;
  return t;
}

// ---------------------------------------------------------------------------------------------
// The work files as read here: one value per record, record numbers from the stores' layouts.

// Fields per item of each kind (1 to 30) of the units read here.
struct Fields {
  int unit;
  // The array is indexed by the kind itself, so entry 0 is a placeholder.
  int per[31];
};
// These counts place everything in the files: the start of a kind is the sum over the kinds before
// it of fields times items. One wrong entry shifts each later kind that has records in the same
// unit, not just its own.
constexpr Fields kFields[] = {
    {21, {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    {22, {0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {23, {0, 120, 15, 10, 50, 50, 40, 40, 40, 40, 50, 50, 10, 15, 60, 50, 10, 5, 0, 5, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
    {25, {0, 80, 40, 10, 80, 80, 70, 70, 60, 60, 80, 80, 15, 15, 140, 70, 20, 15, 2, 5, 1, 0, 0, 0, 0, 0, 0, 13, 11, 2, 4}},
    {31, {0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {32, {0, 70, 30, 60, 20, 20, 10, 10, 10, 10, 10, 10, 0, 5, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0}},
    {33, {0, 90, 30, 120, 60, 60, 60, 60, 80, 80, 80, 80, 0, 5, 120, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0}},
    {36, {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 0, 0, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {38, {0, 60, 20, 30, 20, 20, 0, 0, 20, 20, 20, 20, 0, 5, 20, 20, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// An unlisted unit or a kind outside 1 to 30 has zero fields and so takes no room in the sums.
int FieldsOf(int unit, int kind) {
  for (const Fields& f : kFields)
    if (f.unit == unit) return kind >= 1 && kind <= 30 ? f.per[kind] : 0;
  return 0;
}

// Decodes one run's work files. The header and the five store files are read once on construction,
// the result files of a wave on first use and then kept. An object made before a run would go on
// showing the old values, so a new one is needed after each run.
class Work {
 public:
  Work(const std::string& work, const std::string& waves) : work_(work), waves_(waves) {
    const std::string h = testsupport::ReadBytes(work + "/VlkCal00.KX5");
    // Header words are counted from 1, so element 0 stays unused and word n is found at index n.
    map_.assign(h.size() / 4 + 1, 0);
    for (size_t i = 0; i + 4 <= h.size(); i += 4) {
      int32_t v;
      std::memcpy(&v, h.data() + i, 4);
      map_[i / 4 + 1] = v;
    }
    for (const char* name : {"VlkCal01.KX5", "VlkCal02.KX5", "VlkCal03.KX5", "VlkCal04.KX5", "VlkCal05.KX5"})
      files_[name] = testsupport::ReadBytes(work + "/" + name);
  }

  // Takes the low 16 bits of the header word as a signed number. Words 1 to 3 are the switches of
  // X, Y and rotation, 4 to 8 those of the base freedoms, and 11 the number of floors.
  int Word(int n) const { return int16_t(Map(n) & 0xffff); }
  // The number of items of kind k. The same list holds the history counts from 60 on, so kind 2
  // has its store count at k = 2 and its history count at k = 62.
  int32_t Count(int k) const { return Map(1160 + k); }
  // The switches are 0 or 1, so their sum times the floors is the number of superstructure
  // freedoms: X and Y on 3 floors give 6.
  int SuperOrder() const { return (Word(1) + Word(2) + Word(3)) * Word(11); }
  int BaseOrder() const { return Word(4) + Word(5) + Word(6) + Word(7) + Word(8); }
  double Real(int kind, int field, int item, int sub1 = 0, int sub2 = 0) const {
    return AsDouble(files_.at("VlkCal05.KX5"), Record(25, kind, field, item, sub1, sub2));
  }
  int CaseCount(int g) const { return int16_t(Map(1140 + g) & 0xffff); }
  // Each frame has two neighbouring words, its node count at j = 1 and its element count at j = 2,
  // and each direction has a block of 100. The element count of the first Y frame is word 940 +
  // 100 + 0 + 2 = 1042.
  int FrameSize(int d, int f, int j) const { return int16_t(Map(940 + 100 * (d - 1) + 2 * (f - 1) + j) & 0xffff); }

  // Finds the place of an item among the items of its kind, counted from 1. Simple kinds are
  // numbered directly, kinds with sub-items start at a position kept in the header, and the mode
  // vectors follow from the number of modes.
  int Position(int kind, int item, int sub1, int sub2) const {
    static const std::map<int, int> base = {{6, 1250}, {7, 1500}, {8, 1750}, {10, 1950}, {11, 1952}, {12, 1954}, {13, 1956}, {14, 2056}, {18, 2156}, {19, 2159}, {23, 2359}};
    switch (kind) {
      case 1:
        return 1;
      case 2:
      case 3:
      case 4:
      case 5:
      case 9:
      case 15:
      case 16:
      case 17:
      case 20:
      case 21:
      case 22:
      case 27:
      case 28:
        return item;
      case 13:
      case 14:
        // Nodes and elements are found through their frame: the header word for direction and
        // frame holds the position of the first, and sub2 counts on from it. For kind 13, frame 1
        // of direction 2 uses word 1956 + 50 + 1 = 2007.
        return Map(base.at(kind) + 50 * (item - 1) + sub1) + sub2 - 1;
      case 29:
        // The freedom is passed as item and the mode as sub1, and the modes of one freedom lie
        // together. With 6 freedoms, mode 3 of freedom 2 is at 3 + 6 = 9.
        return sub1 + SuperOrder() * (item - 1);
      case 30:
        return sub1 + (SuperOrder() + BaseOrder()) * (item - 1);
      default:
        if (base.count(kind)) return Map(base.at(kind) + item) + sub1 - 1;
        return 0;
    }
  }
  int64_t Start(int unit, int kind) const {
    int64_t s = 0;
    // From unit 36 on the items counted are those with a history, so the counts come from the
    // second half of the list.
    for (int j = 1; j < kind; ++j) s += int64_t(FieldsOf(unit, j)) * Count(unit >= 36 ? 60 + j : j);
    return s;
  }
  int64_t Record(int unit, int kind, int field, int item, int sub1, int sub2) const {
    // Unit 24 has a fixed layout of 20 fields a block and 4 blocks a wave: blocks 1 to 3 hold the
    // X, Y and rotational records, block 4 the times. Field 5 of block 4 of wave 2 is record 5 +
    // 60 + 80 = 145.
    if (unit == 24) return field + 20 * (sub1 - 1) + 80 * (item - 1);
    // Values are stored field by field: field 1 of each item, then field 2 of each item. With 4
    // items, field 3 of the second item lies 2 * 4 + 2 = 10 records past the start of the kind.
    // HisRecord uses the opposite nesting.
    return Start(unit, kind) + int64_t(field - 1) * Count(kind) + Position(kind, item, sub1, sub2);
  }

  int Short(int kind, int field, int item, int sub1 = 0, int sub2 = 0) const {
    return int16_t(Raw("VlkCal03.KX5", 2, Record(23, kind, field, item, sub1, sub2)));
  }
  int32_t Long(int field, int wave, int block) const {
    return int32_t(Raw("VlkCal04.KX5", 4, Record(24, 0, field, wave, block, 0)));
  }
  // A label as the tables show it: 5 characters for the multi-shear springs, 4 for the others.
  std::string Label(int kind, int item, int sub1 = 0, int sub2 = 0) const {
    return Finished(Text("VlkCal02.KX5", 5, Record(22, kind, 1, item, sub1, sub2)), kind == 4 || kind == 5 ? 5 : 4);
  }
  // A name as the tables show it: all its 60 characters (the reader keeps the last one).
  std::string Name(int kind, int field, int item) const {
    return Finished(Text("VlkCal01.KX5", 60, Record(21, kind, field, item, 0, 0)), 60);
  }
  // A stored text as the tables show it: its trailing blanks removed, then at most `most`
  // characters kept, a two-byte character kept whole or not at all (also where the stored text
  // ends in its first byte: a label the pre-check cut inside a character).
  static std::string Finished(const std::string& stored, size_t most) {
    // The blanks go before the limit is applied, so padding does not use up characters of the
    // label.
    std::string s = stored;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const size_t limit = std::min(most, s.size());
    size_t i = 0;
    while (i < limit) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      // These are the lead-byte ranges of two-byte Shift_JIS characters. The bytes between the
      // ranges, such as half-width kana, are characters of one byte.
      const size_t width = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc) ? 2 : 1;
      // Stops before a character that would not fit whole. Three letters followed by a two-byte
      // character under a limit of 4 would need 5 bytes, so the three letters remain.
      if (i + width > limit) break;
      i += width;
    }
    // Blanks are not trimmed a second time, so a cut just after an inner blank leaves that blank
    // at the end: "ABC D" limited to 4 becomes "ABC" and a blank.
    s.resize(i);
    return s;
  }

  // The maximum and its time of a wave's result files.
  double Max(int wave, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
    const std::string& f = Result(wave, "Rsp03.KX5");
    return AsDouble(f, Record(33, kind, field, item, sub1, sub2));
  }
  double MaxTime(int wave, int kind, int field, int item, int sub1 = 0, int sub2 = 0) {
    const std::string& f = Result(wave, "Rsp02.KX5");
    // Times of maxima are stored as signed whole microseconds, unlike the maxima themselves, which
    // are doubles in a separate file: a stored 1250000 becomes 1.25 s.
    const uint64_t v = Bytes(f, 4, Record(32, kind, field, item, sub1, sub2));
    return double(int32_t(uint32_t(v))) * 0.000001;
  }

  // Gives the number of an item among those with a history, or 0 when it has none. The tables use
  // this to decide whether a file is due at all.
  int HisNo(int kind, int item, int sub1 = 0, int sub2 = 0) const {
    static const std::map<int, int> base = {{1, 2779}, {2, 2780}, {3, 2980}, {4, 3180}, {5, 3430}, {8, 3680}, {9, 23680}, {10, 23780}, {11, 24280}, {13, 24780}, {14, 34780}, {15, 44780}, {21, 45030}};
    if (!base.count(kind)) return 0;
    // The index follows a fixed grid per kind, whatever the size of the building. Nodes and
    // elements allow 50 frames a direction and 100 items a frame: item 3 of the first Y frame is
    // (50 + 1 - 1) * 100 + 3 = 5003. Sway and rocking springs allow 250 a direction.
    int index = 0;
    if (kind == 1 || kind == 21) index = 1;
    else if (kind == 8) index = (item - 1) * 100 + sub1;
    else if (kind == 10 || kind == 11) index = (item - 1) * 250 + sub1;
    else if (kind == 13 || kind == 14) index = ((item - 1) * 50 + sub1 - 1) * 100 + sub2;
    else index = item;
    return index < 1 ? 0 : Map(base.at(kind) + index);
  }
  int64_t HisRecord(int unit, int kind, int field, int p, int64_t step) const {
    int64_t size = 0;
    // The records of one output step, over all kinds. Steps are counted from 0, so step 0 adds
    // nothing.
    for (int j = 1; j <= 30; ++j) size += int64_t(FieldsOf(unit, j)) * Count(60 + j);
    // Within a step the fields of one item lie together. For kind 2 in unit 38, with 20 fields an
    // item, field 4 of the third floor lies 2 * 20 + 4 = 44 records past the start of the kind.
    return Start(unit, kind) + int64_t(FieldsOf(unit, kind)) * (p - 1) + field + size * step;
  }
  // A value of the wave's histories at output step `step` (unit 38), 0 where none was written.
  double His(int wave, int kind, int field, int p, int64_t step) {
    // An item without a history has no place in the file. Without this test p = 0 would point into
    // the records before its kind.
    if (p <= 0) return 0.0;
    const uint64_t v = Bytes(Result(wave, "Stp03.KX5"), 4, HisRecord(38, kind, field, p, step));
    float f;
    const uint32_t u = uint32_t(v);
    std::memcpy(&f, &u, 4);
    return double(f);
  }
  int State(int wave, int kind, int p, int64_t step) {
    if (p <= 0) return 0;
    // States are two-byte records in a file of their own, laid out by unit 36, though p is the
    // same history number as for the values.
    return int16_t(Bytes(Result(wave, "Stp01.KX5"), 2, HisRecord(36, kind, 1, p, step)));
  }

  // The title of a wave record file: its first text of 256 characters, trailing blanks removed.
  std::string Title(const std::string& file) const {
    if (file.empty()) return "";
    std::string name = file;
    const std::string bytes = testsupport::ReadBytes(waves_ + "/" + name + ".kx5");
    return Trimmed(bytes.substr(0, std::min<size_t>(256, bytes.size())));
  }
  // The first field of a component's block is positive where the wave has that component, and
  // titles and levels are shown on this condition.
  bool HasComponent(int wave, int c) const { return Long(1, wave, c) > 0; }
  std::string WaveTitle(int wave, int c) const { return Title(Name(21, c, wave)); }

  static std::string Trimmed(std::string s) {
    // The zero is looked for first: blanks may stand before it and other bytes after it, and both
    // have to go.
    const size_t zero = s.find('\0');
    if (zero != std::string::npos) s.resize(zero);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

 private:
  // A word outside the header reads as 0, which the callers take as a count of none or as an item
  // without a history.
  int32_t Map(int i) const { return i >= 1 && size_t(i) < map_.size() ? map_[size_t(i)] : 0; }
  static uint64_t Bytes(const std::string& f, size_t length, int64_t record) {
    // A record beyond the end, or in a file read as empty, gives zero bits and so a value of 0.
    // The test for record < 1 comes first because a negative number would turn into a huge one in
    // the unsigned product.
    if (record < 1 || size_t(record) * length > f.size()) return 0;
    uint64_t v = 0;
    // Fills the first bytes of the 64-bit value. The callers then take its low bits, which is
    // right on a little-endian machine, where the first bytes are the low ones.
    std::memcpy(&v, f.data() + size_t(record - 1) * length, length);
    return v;
  }
  uint64_t Raw(const char* file, size_t length, int64_t record) const { return Bytes(files_.at(file), length, record); }
  std::string Text(const char* file, size_t length, int64_t record) const {
    const std::string& f = files_.at(file);
    if (record < 1 || size_t(record) * length > f.size()) return "";
    return f.substr(size_t(record - 1) * length, length);
  }
  static double AsDouble(const std::string& f, int64_t record) {
    const uint64_t v = Bytes(f, 8, record);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  const std::string& Result(int wave, const char* part) {
    char name[32];
    std::snprintf(name, sizeof name, "W%02d%s", wave, part);
    auto it = results_.find(name);
    if (it == results_.end()) {
      const std::string path = work_ + "/" + name;
      // A result file that does not exist is remembered as empty text, so it is looked for once
      // and its values read as 0. References handed out earlier stay valid, since inserting into a
      // std::map does not move its elements.
      it = results_.emplace(name, plat::FileExists(path) ? testsupport::ReadBytes(path) : std::string()).first;
    }
    return it->second;
  }

  std::string work_, waves_;
  std::vector<int32_t> map_;
  std::map<std::string, std::string> files_, results_;
};

// ---------------------------------------------------------------------------------------------
// The cells as the tables print them.

std::string Exponent(double v) {
  // Prints four decimals and then rewrites the exponent: 12.34 goes from 1.2340E+01 to 1.2340E01,
  // 0.05 stays 5.0000E-02, and 3.5 loses its zero exponent and becomes 3.5000.
  char text[64];
  std::snprintf(text, sizeof text, "%-6.4E", v);
  std::string s = text;
  const size_t e = s.find_last_of("eE");
  // Infinity and not-a-number print without an exponent and are returned as they are.
  if (e == std::string::npos) return s;
  const int x = std::atoi(s.c_str() + e + 1);
  // Exponents above 99 keep the plus sign that the format printed.
  if (x > 99) return s;
  if (x == 0) return s.substr(0, e);
  char tail[16];
  std::snprintf(tail, sizeof tail, x > 0 ? "%02d" : "-%02d", std::abs(x));
  return s.substr(0, e + 1) + tail;
}

std::string Fixed(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string Units(std::string heading, bool kN) {
  if (!kN) return heading;
  // Replaces each occurrence, so headings with several units are converted whole. The loop ends
  // because the inserted text does not contain the one searched for.
  for (size_t at; (at = heading.find("tf")) != std::string::npos;) heading.replace(at, 2, "kN");
  return heading;
}

// Rows of a state above 1 have no columns of their own: a table is compared up to its first one.
const std::string kUnsettled = "\x01";

// Lines of expected and printed text side by side: the first line that differs, and the counts.
void ExpectLines(const std::vector<std::string>& want, const std::string& path, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(plat::FileExists(path)) << path;
  const std::vector<std::string> got = testsupport::CrLfLines(testsupport::ReadBytes(path));
  // Compares over the shorter length and reports the first difference only, since one shifted row
  // would otherwise make each row after it fail as well.
  for (size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
    if (want[i] == kUnsettled) return;
    if (want[i] != got[i]) {
      ADD_FAILURE() << path << " line " << i + 1 << ":\n printed  " << got[i] << "\n expected " << want[i];
      return;
    }
  }
  // The marker may lie beyond the printed lines, where the loop does not reach it. The number of
  // lines is unsettled in that case too, so the count below is not compared.
  if (std::find(want.begin(), want.end(), kUnsettled) != want.end()) return;
  EXPECT_EQ(got.size(), want.size()) << path;
  if (std::getenv("EXPORT_VERBOSE")) std::printf("%s: %zu lines alike\n", path.c_str(), got.size());
}

struct Window {
  // Times are whole microseconds, which keeps the grid tests in Slots exact. The first three
  // belong to the output window, step and analysisStart to the analysis.
  int64_t start = 0, end = 0, interval = 0, step = 0, analysisStart = 0;
  bool history = false;
};

Window WindowOf(const Work& w, int wave) {
  Window o;
  o.history = w.Long(4, wave, 4) != 0;
  o.interval = w.Long(7, wave, 4);
  o.start = w.Long(5, wave, 4);
  // Output stops with the analysis even if the window runs on: an analysis to 2.0 s under a window
  // to 2.5 s ends at 2000000.
  o.end = std::min(w.Long(2, wave, 4), w.Long(6, wave, 4));
  o.step = w.Long(3, wave, 4);
  o.analysisStart = w.Long(1, wave, 4);
  return o;
}

// The output slots the response program writes: the analysis steps from the analysis start that
// fall on the window's grid.
std::vector<int64_t> Slots(const Window& o) {
  std::vector<int64_t> times;
  // A zero interval would divide by zero in the remainder below, and a zero step would keep the
  // loop from ending.
  if (o.interval <= 0 || o.step <= 0) return times;
  // The start test has to come before the remainder, which is also zero for whole intervals before
  // the window. With steps each 10000 from 0, a start of 5000 and an interval of 20000, the
  // differences are 5000, 15000, 25000 and so on, so no step qualifies.
  for (int64_t t = o.analysisStart; t <= o.end; t += o.step)
    if (t >= o.start && (t - o.start) % o.interval == 0) times.push_back(t);
  return times;
}

std::string TimeCell(int64_t t) { return Fixed("%.4f", double(t) * 0.000001); }

// The history tables of wave n as the Parts' columns give them, by file name.
std::map<std::string, std::vector<std::string>> HistoryTables(Work& w, int n, bool kN) {
  std::map<std::string, std::vector<std::string>> files;
  const Window o = WindowOf(w, n);
  const std::vector<int64_t> times = Slots(o);
  // Without slots no table is expected, not even one with headings alone, and the caller then
  // requires an empty folder.
  if (times.empty()) return files;
  // The slot number in the history files counts window intervals from the window start, including
  // slots no analysis step meets. The place in the list of times would be wrong where slots are
  // skipped.
  auto step = [&](int64_t t) { return (t - o.start) / o.interval; };
  bool has[4] = {false, w.HasComponent(n, 1), w.HasComponent(n, 2), w.HasComponent(n, 3)};
  std::string label;
  const char* marks[4] = {"", "(X)", "(Y)", "(θ)"};
  for (int c = 1; c <= 3; ++c) {
    if (!has[c]) continue;
    if (!label.empty()) label += "  ";
    label += marks[c] + w.WaveTitle(n, c);
  }
  auto heads = [&](const std::vector<std::string>& prefixes, const std::vector<std::vector<std::string>>& groups) {
    // The heading already ends in a comma, so the first column of the first group is added without
    // one.
    std::string h = "名称,解析時刻(sec),";
    for (size_t g = 0; g < groups.size(); ++g)
      for (size_t i = 0; i < groups[g].size(); ++i)
        h += (g + i == 0 ? "" : ",") + prefixes[g] + Units(groups[g][i], kN);
    return h;
  };
  const int floors = w.Word(11);
  const std::vector<std::string> move = {"絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)"};
  for (int f = 1; f <= floors; ++f) {
    const int p = w.HisNo(2, f);
    if (p <= 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Fl-%02d.csv", f);
    std::vector<std::string>& lines = files[name];
    lines.push_back(label);
    lines.push_back(heads({"X-", "Y-", "Z-"}, {move, move, {"絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", "回転速度(rad/sec)", "回転変位(rad)"}}));
    for (int64_t t : times) {
      std::string row = w.Label(2, f) + "," + TimeCell(t);
      // Fields 1 to 4 are X, 6 to 9 Y and 11 to 14 rotation, in the order of the headings. Fields
      // 5 and 10 have no column in this table.
      for (int field : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}) row += "," + Exponent(w.His(n, 2, field, p, step(t)));
      lines.push_back(row);
    }
  }
  for (int e = 1; e <= w.Word(12); ++e) {
    const int p = w.HisNo(3, e);
    if (p <= 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Fe-%02d.csv", e);
    std::vector<std::string>& lines = files[name];
    lines.push_back(label);
    const std::vector<std::string> storey = {"層間変位(cm)", "層せん断力(tf)", "歪みエネルギー(tf･m)"};
    lines.push_back(heads({"X-", "Y-"}, {storey, storey}));
    for (int64_t t : times) {
      std::string row = w.Label(3, e) + "," + TimeCell(t);
      // The energy, field 7 in X and 17 in Y, is stored per centimetre and headed per metre, hence
      // the factor 0.01.
      for (int field : {4, 6, 7, 14, 16, 17})
        row += "," + Exponent(w.His(n, 3, field, p, step(t)) * (field % 10 == 7 ? 0.01 : 1.0));
      lines.push_back(row);
    }
  }
  // The base: one table of its sway and rotation, one of its rockings (turns, headed in rad).
  if (const int p = w.HisNo(1, 0); p > 0) {
    const std::vector<std::string> sway = {"絶対加速度(cm/sec2)", "相対加速度(cm/sec2)", "速度(cm/sec)", "変位(cm)",
                                           "せん断力(tf)"};
    const std::vector<std::string> rocking = {"絶対ロッキング加速度(rad/sec2)", "相対ロッキング加速度(rad/sec2)",
                                              "ロッキング速度(rad/sec)", "ロッキング変位(rad)",
                                              "ロッキング･モーメント(tf･cm)"};
    std::vector<std::string>& sw = files["Base-Sw.csv"];
    std::vector<std::string>& rc = files["Base-Rc.csv"];
    sw = {label, heads({"X-", "Y-", "Z-"}, {sway, sway, {"絶対回転加速度(rad/sec2)", "相対回転加速度(rad/sec2)", "回転速度(rad/sec)", "回転変位(rad)"}})};
    rc = {label, heads({"X-", "Y-"}, {rocking, rocking})};
    for (int64_t t : times) {
      std::string a = "スウェイ," + TimeCell(t), b = "ロッキング," + TimeCell(t);
      // The 14 fields match the headings one for one: five for X, five for Y and four for the
      // rotation. The rockings follow the same pattern in fields 21 to 30, five a direction.
      for (int field = 1; field <= 14; ++field) a += "," + Exponent(w.His(n, 1, field, p, step(t)));
      for (int field = 21; field <= 30; ++field) b += "," + Exponent(w.His(n, 1, field, p, step(t)));
      sw.push_back(a);
      rc.push_back(b);
    }
  }
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= w.Word(20 + d); ++f) {
      const std::string frame = w.Label(12, d, f);
      for (int i = 1; i <= w.FrameSize(d, f, 2); ++i) {
        const int p = w.HisNo(14, d, f, i);
        if (p <= 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "El-%c%02d%02d.csv", d == 1 ? 'X' : 'Y', f, i);
        std::vector<std::string>& lines = files[name];
        lines.push_back(label);
        lines.push_back(heads({d == 1 ? "X-" : "Y-"},
                              {{"層間変位(cm)", "層間変位･EP(cm)", "層せん断力(tf)", "歪みエネルギー(tf･m)", "バネ定数(tf/cm)"}}));
        const std::string rowLabel = frame + "-" + w.Label(14, d, f, i);
        for (int64_t t : times) {
          // The state decides the rows of a time: below 0 none, 0 the ordinary row, 1 an extra row
          // marked P before the ordinary one. Above 1 the marker ends the comparison, so whatever
          // is added after it has no effect.
          const int state = w.State(n, 14, p, step(t));
          if (state > 1) lines.push_back(kUnsettled);
          if (state == 1) {
            std::string row = rowLabel + ",P,";
            for (int field : {11, 12, 13}) row += "," + Exponent(w.His(n, 14, field, p, step(t)));
            // Both kinds of row have seven cells. The P row leaves the first value cell and the
            // last one empty, so its three values stand under the second displacement, the shear
            // force and the energy.
            lines.push_back(row + ",");
          }
          if (state < 0) continue;
          std::string row = rowLabel + "," + TimeCell(t);
          for (int field : {4, 7, 8, 9, 10})
            row += "," + Exponent(w.His(n, 14, field, p, step(t)) * (field == 9 ? 0.01 : 1.0));
          lines.push_back(row);
        }
      }
    }
  }
  for (int d = 1; d <= 2; ++d)
    for (int f = 1; f <= w.Word(20 + d); ++f)
      for (int i = 1; i <= w.FrameSize(d, f, 1); ++i) {
        const int p = w.HisNo(13, d, f, i);
        if (p <= 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "Ma-%c%02d%02d.csv", d == 1 ? 'X' : 'Y', f, i);
        std::vector<std::string>& lines = files[name];
        lines = {label, heads({d == 1 ? "X-" : "Y-"}, {move})};
        // A node has no label of its own here: the store gives the number of its floor, and that
        // floor's label follows the frame's.
        const std::string rowLabel = w.Label(12, d, f) + "-" + w.Label(2, w.Short(13, 1, d, f, i));
        for (int64_t t : times) {
          std::string row = rowLabel + "," + TimeCell(t);
          for (int field : {1, 2, 3, 4}) row += "," + Exponent(w.His(n, 13, field, p, step(t)));
          lines.push_back(row);
        }
      }
  for (int e = 1; e <= w.Word(32); ++e) {
    const int p = w.HisNo(4, e);
    if (p <= 0) continue;
    char name[32];
    std::snprintf(name, sizeof name, "Fm-%03d.csv", e);
    std::vector<std::string>& lines = files[name];
    const std::vector<std::string> cols = {"層間変位(cm)", "層せん断力(tf)", "バネ定数(tf/cm)"};
    lines = {label, heads({"X-", "Y-"}, {cols, cols})};
    for (int64_t t : times) {
      std::string row = w.Label(4, e) + "," + TimeCell(t);
      // The X values are fields 4, 8 and 10, and the Y values lie ten fields further on.
      for (int field : {4, 8, 10, 14, 18, 20}) row += "," + Exponent(w.His(n, 4, field, p, step(t)));
      lines.push_back(row);
    }
  }
  // Sway and rocking springs: rows by their state, like the frame elements'.
  for (int kind : {10, 11})
    for (int d = 1; d <= 2; ++d)
      for (int j = 1; j <= w.Word((kind == 10 ? 22 : 24) + d); ++j) {
        const int p = w.HisNo(kind, d, j);
        if (p <= 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%s-%c%02d.csv", kind == 10 ? "Sw" : "Rc", d == 1 ? 'X' : 'Y', j);
        std::vector<std::string>& lines = files[name];
        lines = {label, heads({""}, {kind == 10 ? std::vector<std::string>{"変位(cm)", "せん断力(tf)", "バネ定数(tf/cm)"}
                                                : std::vector<std::string>{"ロッキング変位(rad)", "ロッキング･モーメント(tf･cm))",
                                                                           "バネ定数(tf･cm/rad)"}})};
        const std::string rowLabel = std::string(d == 1 ? "X-" : "Y-") + w.Label(kind, d, j);
        for (int64_t t : times) {
          const int state = w.State(n, kind, p, step(t));
          if (state > 1) lines.push_back(kUnsettled);
          if (state == 1) {
            std::string row = rowLabel + ",P";
            for (int field : {11, 12}) row += "," + Exponent(w.His(n, kind, field, p, step(t)));
            // The row ends in an empty cell for the stiffness, which makes five cells like the
            // ordinary row. Its two values stand under displacement and force.
            lines.push_back(row + ",");
          }
          if (state < 0) continue;
          std::string row = rowLabel + "," + TimeCell(t);
          for (int field : {4, 8, 10}) row += "," + Exponent(w.His(n, kind, field, p, step(t)));
          lines.push_back(row);
        }
      }
  // The ground has a single history entry, and both the wave table and the energy table depend on
  // it.
  const int ground = w.HisNo(21, 0);
  if (ground > 0) {
    std::vector<std::string>& lines = files["Wave.csv"];
    std::string first, second = "入力最大加速度,";
    for (int c = 1; c <= 3; ++c) {
      first += "," + (has[c] ? marks[c] + w.WaveTitle(n, c) : std::string());
      if (c > 1) second += ",";
      // The peak is stored in ten-thousandths of its unit. A component the wave lacks leaves its
      // cell empty, so the three columns keep their places.
      if (has[c]) second += Exponent(double(w.Long(3, n, c)) * 0.0001) + (c == 3 ? "(rad/sec2)" : "(cm/sec2)");
    }
    lines = {first, second, "解析時刻(sec),(X)入力加速度(cm/sec2),(Y)入力加速度(cm/sec2),(θ)入力加速度(rad/sec2)"};
    std::vector<std::string>& energy = files["Energy.csv"];
    energy = {first, second,
              Units("解析時刻(sec),入力エネルギー(tf･m),運動エネルギー(tf･m),減衰エネルギー(tf･m),歪みエネルギー(tf･m)", kN)};
    for (int64_t t : times) {
      std::string row = TimeCell(t), erow = TimeCell(t);
      for (int field : {1, 2, 3}) row += "," + Exponent(w.His(n, 21, field, ground, step(t)));
      // The four energies are scaled from centimetres to metres like those of the storeys.
      for (int field : {4, 5, 6, 7}) erow += "," + Exponent(w.His(n, 21, field, ground, step(t)) * 0.01);
      lines.push_back(row);
      energy.push_back(erow);
    }
  }
  return files;
}

// The eigenvalue file: the superstructure's pass, then the pass of the superstructure with its
// base (the first pass's rows again where there is no base).
std::vector<std::string> EigenFile(const Work& w) {
  std::vector<std::string> lines;
  const int F = w.Word(11), up = w.SuperOrder(), base = w.BaseOrder();
  const bool anyBase = base > 0, baseDamping = anyBase && w.Short(1, 52, 1) == 1;
  for (int pass = 1; pass <= 2; ++pass) {
    const bool whole = pass == 2 && anyBase;
    // With a base the second pass reads its own values and vectors, and has one mode more for each
    // base freedom. Without a base it reads the kinds of the first pass again, so it repeats the
    // same numbers under its own title.
    const int kind = whole ? 28 : 27, vectors = whole ? 30 : 29, N = whole ? up + base : up;
    if (pass == 2) lines.push_back("");
    lines.push_back(pass == 1 ? "［上部構造の固有値解析結果］" : "［上部構造+基礎部の固有値解析結果］");
    std::string modes(14, ' ');
    for (int m = 1; m <= N; ++m) {
      char mode[16];
      std::snprintf(mode, sizeof mode, ",%2d次", m);
      modes += mode;
    }
    lines.push_back(modes);
    auto row = [&](const std::string& label, int field, bool values) {
      std::string r = label;
      // A row without values still gets its commas, so each row has the same number of cells.
      for (int m = 1; m <= N; ++m) r += "," + (values ? Exponent(w.Real(kind, field, m)) : std::string());
      lines.push_back(r);
    };
    row("固有値", 1, true);
    row("固有円振動数", 2, true);
    row("固有周期(sec)", 3, true);
    row("固有振動数(Hz)", 4, true);
    // The second pass with a base takes its switches from words 4 to 6, the base's sway X, sway Y
    // and rotation, in place of the superstructure's words 1 to 3.
    const int switches = whole ? 4 : 1;
    if (w.Word(switches) == 1) row("刺激係数(Ｘ)", 5, true);
    if (w.Word(switches + 1) == 1) row("刺激係数(Ｙ)", 6, true);
    if (w.Word(switches + 2) == 1) row("刺激係数(θ)", 7, true);
    // The damping ratios are filled in one pass and left blank in the other: in the second when
    // the base damping switch is set and there is a base, otherwise in the first.
    row("減衰定数", 10, pass == 2 ? baseDamping : !baseDamping);
    for (int field : {1, 2}) {
      lines.push_back(std::string(field == 1 ? "固有ベクトル" : "刺激関数") + modes);
      auto vector = [&](const std::string& label, int n) {
        std::string r = label;
        for (int m = 1; m <= N; ++m) r += "," + Exponent(w.Real(vectors, field, n, m));
        lines.push_back(r);
      };
      // The freedoms are numbered by direction, X floors first, then Y, then rotation, and a
      // direction that is off takes no numbers. With 3 floors in X and Y, floor 2 in Y is freedom
      // 3 + 2 = 5.
      const int nX = w.Word(1) == 1 ? F : 0, nY = w.Word(2) == 1 ? F : 0;
      const int first[4] = {0, 0, nX, nX + nY};
      const char* prefixes[4] = {"", "Ｘ-", "Ｙ-", "θ-"};
      // The base freedoms numbered on from the superstructure's: Xo, Yo, θo, Rx, Ry.
      int next = up, number[9] = {};
      for (int word = 4; word <= 8; ++word)
        if (w.Word(word) == 1) number[word] = ++next;
      for (int dir = 1; dir <= 3; ++dir) {
        if (w.Word(dir) == 1)
          for (int f = F; f >= 1; --f) vector(std::string(prefixes[dir]) + w.Label(2, f), first[dir] + f);
        if (!whole) continue;
        if (dir < 3 && number[3 + dir] > 0) vector(std::string(prefixes[dir]) + "SWAY", number[3 + dir]);
        if (dir < 3 && number[6 + dir] > 0) vector(std::string(prefixes[dir]) + "ROCK", number[6 + dir]);
        if (dir == 3 && number[6] > 0) vector("θ-BASE", number[6]);
      }
    }
  }
  return lines;
}

// The maximum-response file of group g as the Parts' tables give it.
std::vector<std::string> ResponseFile(Work& w, int g, bool kN) {
  std::vector<std::pair<int, int>> cases;  // position, wave
  const int count = std::min(w.CaseCount(g), w.Word(39));
  for (int k = 1; k <= count; ++k) {
    const int wave = w.Short(23, 1, g, k);
    // A case without a wave gets no column, but the others keep their own case numbers because the
    // position is stored with the wave.
    if (wave > 0) cases.emplace_back(k, wave);
  }
  std::vector<std::string> lines;
  if (cases.empty()) return lines;
  auto title = [&](int wave, int c) { return w.HasComponent(wave, c) ? w.WaveTitle(wave, c) : std::string(); };
  (void)title;
  lines.push_back("［応答解析条件］");
  lines.push_back("応答解析グループ-" + std::to_string(g) + "," + w.Name(22, 1, g));
  std::string row = "ケース番号";
  for (auto [k, wave] : cases) row += "," + std::to_string(k);
  lines.push_back(row);
  // The start line: the output window's start (the window whose end the next line shows).
  std::string start = "解析開始時刻(sec)", end = "解析終了時刻(sec)", step = "解析時間間隔(sec)";
  for (auto [k, wave] : cases) {
    const Window o = WindowOf(w, wave);
    start += "," + Fixed("%.4f", double(o.start) * 0.000001);
    end += "," + Fixed("%.4f", double(o.end) * 0.000001);
    step += "," + Fixed("%.4f", double(o.step) * 0.000001);
  }
  lines.insert(lines.end(), {start, end, step});
  const char* prefixes[4] = {"", "Ｘ-", "Ｙ-", "θ-"};
  struct Item {
    const char* label;
    int field;
    double scale;
    const char* format;
  };
  const Item items[] = {{"入力地動最大加速度(cm/sec2)", 3, 0.0001, nullptr}, {"入力地動最大速度(cm/sec)", 4, 0.0001, nullptr}, {"入力地動最大変位(cm)", 5, 0.0001, "%.2f"}, {"入力終了時刻(sec)", 7, 0.000001, "%.4f"}, {"地震波継続時間(sec)", 11, 0.000001, "%.4f"}, {"地震波時間間隔(sec)", 12, 0.000001, "%.4f"}, {"地震波最大加速度(cm/sec2)", 13, 0.0001, nullptr}, {"地震波最大速度(cm/sec)", 14, 0.0001, nullptr}, {"地震波最大変位(cm)", 15, 0.0001, "%.2f"}};
  for (int c = 1; c <= 3; ++c) {
    // A direction that no case of the group uses has no block at all. Once one case uses it, the
    // others get an empty name cell to keep the columns aligned.
    bool any = false;
    std::string names = std::string(prefixes[c]) + "地震波名";
    for (auto [k, wave] : cases) {
      any = any || w.HasComponent(wave, c);
      names += "," + (w.HasComponent(wave, c) ? w.WaveTitle(wave, c) : std::string());
    }
    if (!any) continue;
    lines.push_back(names);
    for (const Item& it : items) {
      // The rotation's record is angular: its levels headed in rad, its displacements to 0.0001 rad.
      std::string label = it.label;
      const char* format = it.format;
      if (c == 3) {
        // The parentheses are part of the search text, so the speed unit is not found inside the
        // acceleration unit and each label is converted once.
        for (const auto& [cm, rad] : {std::pair<std::string, std::string>{"(cm/sec2)", "(rad/sec2)"},
                                      {"(cm/sec)", "(rad/sec)"},
                                      {"(cm)", "(rad)"}})
          if (const size_t at = label.find(cm); at != std::string::npos) label.replace(at, cm.size(), rad);
        if (it.field == 5 || it.field == 15) format = "%.4f";
      }
      std::string l = std::string(prefixes[c]) + label;
      for (auto [k, wave] : cases) {
        const double v = double(w.Long(it.field, wave, c)) * it.scale;
        l += "," + (format ? Fixed(format, v) : Exponent(v));
      }
      lines.push_back(l);
    }
  }
  std::string header;
  for (size_t i = 0; i < cases.size(); ++i) {
    const int wave = cases[i].second;
    if (i > 0) header += ",";
    // Each case takes two columns, the maximum under the wave titles and its time, matching the
    // pairs that maxRow appends.
    header += "[X]" + title(wave, 1) + " [Y]" + title(wave, 2) + " [θ]" + title(wave, 3) + ",時刻(Sec)";
  }
  // Under these two store settings the ductility rows are expected as zeros, whatever the result
  // files hold.
  const bool zeroDuctility = w.Short(1, 3, 1) == 1 || w.Short(1, 61, 1) != 3;
  // A row: the label and per case the maximum and its time.
  auto maxRow = [&](const std::string& label, int kind, int vfield, int tfield, int item, int sub1, int sub2,
                    const char* timeFormat, bool zero) {
    std::string r = label;
    for (auto [k, wave] : cases) {
      // Maximum and time may have different field numbers, since the two files give some kinds
      // different numbers of fields.
      const double v = zero ? 0.0 : w.Max(wave, kind, vfield, item, sub1, sub2);
      const double t = zero ? 0.0 : w.MaxTime(wave, kind, tfield, item, sub1, sub2);
      r += "," + Exponent(v) + "," + Fixed(timeFormat, t);
    }
    return r;
  };
  const bool X = w.Word(1) == 1, Y = w.Word(2) == 1, R = w.Word(3) == 1;
  const int floors = w.Word(11);
  lines.push_back("");
  lines.push_back("［重心（剛床・基礎部）に関する最大応答値］");
  const char* centre[] = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)", "最大速度(cm/sec:rad/sec)",
                          "最大変位(cm:rad)", "最大減衰力(tf:tf･cm)", "最大復元力(tf:tf･cm)", "最大震度係数"};
  for (int q = 0; q < 7; ++q) {
    lines.push_back(Units(centre[q], kN) + "," + header);
    for (int dir = 1; dir <= 3; ++dir) {
      if ((dir == 1 ? X : dir == 2 ? Y
                                   : R) &&
          !(dir == 3 && q == 6))
        for (int f = floors; f >= 1; --f) {
          // Each direction has ten fields: displacement, q = 3, is field 4 in X, 14 in Y and 24 in
          // rotation. The seismic coefficient, q = 6, has no rotational row.
          const int field = 10 * (dir - 1) + q + 1;
          lines.push_back(maxRow(std::string(prefixes[dir]) + w.Label(2, f), 2, field, field, f, 0, 0,
                                 dir == 1 ? "%f" : "%.4f", false));
        }
      // The base's rows of the direction: its sway and rocking in X and in Y, its rotation.
      const char* format = dir == 1 ? "%f" : "%.4f";
      // The base keeps sway under the same numbers as the floors, its rotation from field 21 and
      // its rocking from field 31. The displacement of rocking in Y is 30 + 10 + 3 + 1 = 44.
      if (dir < 3 && w.Word(3 + dir) == 1)
        lines.push_back(maxRow(std::string(prefixes[dir]) + "SWAY", 1, 10 * (dir - 1) + q + 1, 10 * (dir - 1) + q + 1, 0,
                               0, 0, format, false));
      if (dir < 3 && w.Word(6 + dir) == 1 && q < 6)
        lines.push_back(maxRow(std::string(prefixes[dir]) + "ROCK", 1, 30 + 10 * (dir - 1) + q + 1,
                               30 + 10 * (dir - 1) + q + 1, 0, 0, 0, format, false));
      if (dir == 3 && w.Word(6) == 1 && q < 6)
        lines.push_back(maxRow("θ-BASE", 1, 21 + q, 21 + q, 0, 0, 0, format, false));
    }
  }
  lines.push_back("");
  lines.push_back("［重心間（剛床間・基礎部）に関する最大応答値］");
  struct Storey {
    const char* label;
    int fx, fy;
  };
  const Storey storeys[] = {{"最大変位(層間変位)(cm:rad)", 4, 24}, {"最大せん断力(tf:tf･cm)", 11, 31}, {"最大転倒モーメント(tf･cm)", 13, 33}, {"最大せん断力係数", 12, 32}, {"最大層間変形角(rad)", 5, 25}};
  for (const Storey& s : storeys) {
    lines.push_back(Units(s.label, kN) + "," + header);
    for (int dir = 1; dir <= 2; ++dir) {
      if (!(dir == 1 ? X : Y)) continue;
      for (int e = w.Word(12); e >= 1; --e) {
        const int field = dir == 1 ? s.fx : s.fy;
        lines.push_back(maxRow(std::string(prefixes[dir]) + w.Label(3, e), 3, field, field, e, 0, 0, "%.4f", false));
      }
      // The base's sway and rocking: their deformation and force.
      const int sway = s.fx == 4 ? 4 : s.fx == 11 ? 8
                                                  : 0;
      if (sway == 0) continue;
      if (w.Word(3 + dir) == 1) {
        const int field = sway + 10 * (dir - 1);
        lines.push_back(maxRow(std::string(prefixes[dir]) + "SWAY", 1, field, field, 0, 0, 0, "%.4f", false));
      }
      if (w.Word(6 + dir) == 1) {
        // Rocking lies 30 fields beyond sway, and Y ten beyond X, so the moment of rocking in Y is
        // field 30 + 8 + 10 = 48.
        const int field = 30 + sway + 10 * (dir - 1);
        lines.push_back(maxRow(std::string(prefixes[dir]) + "ROCK", 1, field, field, 0, 0, 0, "%.4f", false));
      }
    }
  }
  lines.push_back("");
  lines.push_back("［フレーム質点に関する最大応答値］");
  const char* nodes[] = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)", "最大速度(cm/sec:rad/sec)",
                         "最大変位(cm:rad)"};
  for (int q = 0; q < 4; ++q) {
    lines.push_back(Units(nodes[q], kN) + "," + header);
    for (int d = 1; d <= 2; ++d)
      for (int f = 1; f <= w.Word(20 + d); ++f)
        for (int i = w.FrameSize(d, f, 1); i >= 1; --i)
          lines.push_back(maxRow(w.Label(12, d, f) + "-" + w.Label(2, w.Short(13, 1, d, f, i)), 13, q + 1, q + 1, d, f,
                                 i, "%.4f", false));
  }
  lines.push_back("");
  lines.push_back("［フレーム要素に関する最大応答値］");
  const std::pair<const char*, int> members[] = {{"最大層間変位(cm)", 4}, {"最大せん断力(tf)", 5}, {"最大転倒モーメント(tf･cm)", 10}, {"最大層間変形角(rad)", 9}, {"最大塑性率０", 6}, {"最大塑性率１", 7}, {"最大塑性率２", 8}};
  for (auto [label, field] : members) {
    lines.push_back(Units(label, kN) + "," + header);
    for (int d = 1; d <= 2; ++d)
      for (int f = 1; f <= w.Word(20 + d); ++f) {
        // The frame's number c selects the set of ductility fields, 40 apart for the values and 10
        // apart for the times: with c = 1, field 6 is read from 46 and its time from 16. With c =
        // 3 the values would be fields 126 to 128, past the 120 the kind has, and zeros are
        // expected.
        const int c = w.Short(12, 7, d, f);
        const bool ductility = field >= 6 && field <= 8;
        for (int i = w.FrameSize(d, f, 2); i >= 1; --i)
          lines.push_back(maxRow(w.Label(12, d, f) + "-" + w.Label(14, d, f, i), 14, ductility ? field + 40 * c : field,
                                 ductility ? field + 10 * c : field, d, f, i, "%.4f",
                                 ductility && (zeroDuctility || c == 3)));
      }
  }
  // The springs: multi-shear springs in X then Y, sway and rocking springs of X then of Y.
  struct Spring {
    const char* label;
    int fx, fy;
    bool ductility;
  };
  auto springTable = [&](const char* title, int kind, std::vector<Spring> quantities) {
    lines.push_back("");
    lines.push_back(title);
    for (const Spring& q : quantities) {
      lines.push_back(Units(q.label, kN) + "," + header);
      const bool zero = q.ductility && zeroDuctility;
      for (int d = 1; d <= 2; ++d) {
        // Springs of kinds 4 and 5 act in both directions, so one list is gone through twice with
        // different fields. Sway and rocking springs have a separate list for each direction and
        // use the first field number in both.
        if (kind == 4 || kind == 5) {
          for (int j = 1; j <= w.Word(kind == 4 ? 32 : 33); ++j) {
            // The values in Y lie 20 fields beyond X but their times only 10: the displacement in
            // Y is field 24 and its time field 14.
            const int field = d == 1 ? q.fx : q.fy;
            lines.push_back(maxRow(std::string(prefixes[d]) + w.Label(kind, j), kind, field, d == 1 ? field : field - 10,
                                   j, 0, 0, "%.4f", zero));
          }
        } else {
          for (int j = 1; j <= w.Word((kind == 10 ? 22 : 24) + d); ++j)
            lines.push_back(maxRow(std::string(prefixes[d]) + w.Label(kind, d, j), kind, q.fx, q.fx, d, j, 0, "%.4f",
                                   zero));
        }
      }
    }
  };
  springTable("［剛床間MSS要素に関する最大応答値］", 4,
              {{"最大層間変位(cm)", 4, 24, false}, {"最大せん断力(tf)", 5, 25, false}, {"最大層間変形角(rad)", 9, 29, false}, {"最大塑性率０", 6, 26, true}, {"最大塑性率１", 7, 27, true}, {"最大塑性率２", 8, 28, true}});
  // Shared by two tables. The second field numbers matter for the base springs of kind 5, and the
  // sway table does not read them.
  const std::vector<Spring> base = {{"最大変位(cm)", 4, 24, false}, {"最大せん断力(tf)", 5, 25, false}, {"最大塑性率０", 6, 26, true}, {"最大塑性率１", 7, 27, true}, {"最大塑性率２", 8, 28, true}};
  springTable("［スウェイ要素に関する最大応答値］", 10, base);
  springTable("基礎部MSS要素に関する最大応答値", 5, base);
  springTable("［ロッキング要素に関する最大応答値］", 11,
              {{"最大変位(rad)", 4, 0, false}, {"最大モーメント(tf･cm)", 5, 0, false}, {"最大塑性率０", 6, 0, true}, {"最大塑性率１", 7, 0, true}, {"最大塑性率２", 8, 0, true}});
  return lines;
}

// ---------------------------------------------------------------------------------------------
// The animation's history file of a case.

std::string Le16(int v) {
  const uint16_t u = uint16_t(v);
  // The low byte comes first, whatever the byte order of the machine.
  return std::string{char(u & 0xff), char(u >> 8)};
}
std::string Le32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
std::string Float(double v) {
  // The value is narrowed to single precision before its bytes are taken, since the records are
  // compared byte by byte.
  const float f = float(v);
  std::string s(4, '\0');
  std::memcpy(s.data(), &f, 4);
  return s;
}

// Compares the header fields (texts up to their zero) and every record of a history file.
void ExpectAnimationHistory(Work& w, int wave, const std::string& path, const std::string& building) {
  SCOPED_TRACE(path);
  ASSERT_TRUE(plat::FileExists(path));
  const std::string got = testsupport::ReadBytes(path);
  const int F = w.Word(11);
  const Window o = WindowOf(w, wave);
  const std::vector<int64_t> times = Slots(o);
  const int64_t steps = int64_t(times.size());
  // A record has seven floats, 28 bytes, for the ground and the base, and 14 bytes a floor: a
  // 16-bit number and three floats. Three floors make 70 bytes.
  const size_t record = size_t(14 * F + 28);
  // The header takes 370 bytes: texts of 32, 64 and 256, then numbers of 2, 4, 8, 2 and 2. The
  // check is fatal because the offsets used below rely on this size.
  ASSERT_EQ(got.size(), 370 + record * size_t(steps));
  auto text = [&](size_t at, size_t size) { return Work::Trimmed(got.substr(at, size)); };
  EXPECT_EQ(text(0, 32), "３Ｄ変位履歴");
  std::string label = "[X]" + (w.HasComponent(wave, 1) ? w.WaveTitle(wave, 1) : "") + " [Y]" +
                      (w.HasComponent(wave, 2) ? w.WaveTitle(wave, 2) : "");
  // The label field is 64 bytes long. A longer label is compared up to that length, and for a
  // shorter one the bytes after it are left out of the comparison.
  EXPECT_EQ(got.substr(96 - 64, 64).substr(0, std::min<size_t>(64, label.size())), label.substr(0, 64));
  EXPECT_EQ(text(96, 256), building);
  EXPECT_EQ(got.substr(352, 2), Le16(F));
  EXPECT_EQ(got.substr(354, 4), Le32(int32_t(steps)));
  double interval;
  std::memcpy(&interval, got.data() + 358, 8);
  // The slots written: the window's interval, or the period at which the analysis steps meet it.
  if (times.size() >= 2) {
    EXPECT_NEAR(interval, double(times[1] - times[0]) * 0.000001, 1e-12);
  }
  EXPECT_EQ(got.substr(366, 2), Le16(1));
  EXPECT_EQ(got.substr(368, 2), Le16(int(record)));
  const int ground = w.HisNo(21, 0), base = w.HisNo(1, 0);
  const bool gx = w.Long(1, wave, 1) == 1, gy = w.Long(1, wave, 2) == 1;
  for (int64_t n = 0; n < steps; ++n) {
    // The record number n counts the slots that exist, whereas the history files are addressed by
    // window interval, so the two differ where slots are skipped.
    const int64_t s = (times[size_t(n)] - o.start) / o.interval;
    std::string r = Float(gx ? w.His(wave, 21, 1, ground, s) : 0.0) + Float(gy ? w.His(wave, 21, 2, ground, s) : 0.0);
    // Sway X, Y, rocking X, Y and the base rotation, each where the base has the freedom.
    const int words[] = {4, 5, 7, 8, 6}, fields[] = {4, 9, 24, 29, 14};
    for (int i = 0; i < 5; ++i) r += Float(w.Word(words[i]) == 1 ? w.His(wave, 1, fields[i], base, s) : 0.0);
    // When the base can rotate but the floors have no rotation of their own, each floor is
    // expected to turn with the base.
    const bool baseTurns = w.Word(3) == 0 && w.Word(6) == 1;
    for (int f = 1; f <= F; ++f) {
      const int p = w.HisNo(2, f);
      r += Le16(0) + Float(w.His(wave, 2, 4, p, s)) + Float(w.His(wave, 2, 9, p, s)) +
           Float(baseTurns ? w.His(wave, 1, 14, base, s) : w.His(wave, 2, 14, p, s));
    }
    if (got.compare(370 + record * size_t(n), record, r) != 0) {
      ADD_FAILURE() << "record " << n << " differs";
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------

// The tables an export left in the data folder: the history folders' files and the response
// files, by their path under the data folder.
using Files = std::map<std::string, std::string>;
// Takes a copy of the contents, not just the names, so that a later export can be checked for
// changes inside files too. Call it before the next run, which writes into the same folders.
Files Exported(const Chain& c) {
  Files files;
  for (const std::string& entry : plat::ListDirectory(c.data)) {
    if (entry.rfind("History(", 0) == 0) {
      for (const std::string& file : plat::ListDirectory(c.data + "/" + entry))
        files[entry + "/" + file] = testsupport::ReadBytes(c.data + "/" + entry + "/" + file);
    } else if (entry.rfind("応答", 0) == 0) {
      files[entry] = testsupport::ReadBytes(c.data + "/" + entry);
    }
  }
  return files;
}

// The files of `earlier` under `prefix` are as they were, and no other file lies there.
void ExpectUntouched(const Chain& c, const Files& earlier, const std::string& prefix) {
  const Files now = Exported(c);
  // The map is sorted by path, so the entries with a given prefix follow one another from
  // lower_bound on. This pass finds new and changed files, and the one below finds those that have
  // gone.
  for (auto it = now.lower_bound(prefix); it != now.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    const auto was = earlier.find(it->first);
    ASSERT_NE(was, earlier.end()) << it->first << " is new";
    EXPECT_TRUE(was->second == it->second) << it->first << " changed";
  }
  for (auto it = earlier.lower_bound(prefix); it != earlier.end() && it->first.rfind(prefix, 0) == 0; ++it)
    EXPECT_TRUE(now.count(it->first)) << it->first << " went";
}

// A null earlier means the first run in the data folder, where what is not exported must not
// exist. Otherwise it must be exactly as in that snapshot.
void CheckExports(Chain& c, const Spec& s, const Files* earlier, const std::string& anim);

// Runs the chain and the exports on `s` in the chain's folders, as the analysis run does it:
// the work files of an earlier run removed first, the tables of an earlier export left.
void RunSpec(Chain& c, const Spec& s) {
  // The same file name is used for each building, so a second one in the same chain replaces the
  // first one's input.
  testsupport::WriteBytes(c.data + "/seeded.mav", InputText(s));
  for (const std::string& file : plat::ListDirectory(c.work)) std::filesystem::remove(c.work + "/" + file);
  // The half-size record under a title of its own, for the Y components that name it.
  ASSERT_EQ(c.Run(CHAIN_WAVE_RECORD, std::string("'") + CHAIN_EXAMPLES + "/data/elcentro-1940-ns.txt' '" + c.waves +
                                         "' HALFCEN 490.3325"),
            0);
  {
    std::string half = testsupport::ReadBytes(c.waves + "/HALFCEN.kx5");
    ASSERT_GT(half.size(), 256u);
    const std::string title = s.halfTitle.substr(0, 256);
    // The title is padded to exactly 256 bytes, so the file keeps its length and the data after
    // the title stays where it was.
    half.replace(0, 256, title + std::string(256 - title.size(), ' '));
    testsupport::WriteBytes(c.waves + "/HALFCEN.kx5", half);
  }
  c.RunThroughResponse();
  // A fatal failure inside a called function ends only that function, so it has to be tested here.
  // The chain's own report is added to the output before giving up, since the export would have
  // nothing to work on.
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return;
  }
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
}

void RunSeed(uint32_t seed) {
  const Spec s = Draw(seed);
  SCOPED_TRACE(Describe(s));
  if (std::getenv("EXPORT_VERBOSE")) std::printf("%s\n", Describe(s).c_str());
  // The input is saved before the chain is set up, so it is at hand even if the run fails early.
  if (std::getenv("EXPORT_DUMP")) testsupport::WriteBytes(std::getenv("EXPORT_DUMP"), InputText(s));
  Chain c(Chain::FromText{}, "seeded", InputText(s));
  ASSERT_NO_FATAL_FAILURE(RunSpec(c, s));
  ASSERT_NO_FATAL_FAILURE(CheckExports(c, s, nullptr, c.dir.file("anim")));
  if (seed % 2 != 0) return;
  // Another building analysed in the same data folder: its export replaces the folders of its
  // own waves and the files of its own groups, and leaves the others as they were.
  const Spec again = Draw(seed * 7919u + 1u);
  SCOPED_TRACE("then " + Describe(again));
  const Files earlier = Exported(c);
  ASSERT_NO_FATAL_FAILURE(RunSpec(c, again));
  // The second animation goes to a folder of its own. Files left by the first building would
  // otherwise break the checks that some files are absent.
  CheckExports(c, again, &earlier, c.dir.file("anim-again"));
}

void CheckExports(Chain& c, const Spec& s, const Files* earlier, const std::string& anim) {
  Work w(c.work, c.waves);
  const bool kN = w.Short(1, 96, 1) == 0;
  EXPECT_EQ(kN, !s.tf);

  // The history folders: one per distinct wave with histories.
  std::vector<int> waves;
  for (int g = 1; g <= w.Word(40); ++g)
    for (int k = 1; k <= std::min(w.CaseCount(g), w.Word(39)); ++k) {
      const int n = w.Short(23, 1, g, k);
      if (n > 0 && std::find(waves.begin(), waves.end(), n) == waves.end()) waves.push_back(n);
    }
  // Goes on past the waves of this building, because an earlier one in the same folder may have
  // had up to 12. After 12 waves and then 2, folders 3 to 12 must be as the first export left
  // them.
  for (int n = 1; n <= std::max<int>(int(s.waves.size()), 12); ++n) {
    SCOPED_TRACE("wave " + std::to_string(n));
    const std::string folder = c.data + "/History(" + std::to_string(n) + ")";
    const bool listed_wave = std::find(waves.begin(), waves.end(), n) != waves.end();
    const bool due = listed_wave && WindowOf(w, n).history;
    // The order of the two conditions matters: the loop can pass the end of s.waves, and the first
    // condition keeps such numbers from being used as an index.
    EXPECT_EQ(due, listed_wave && s.waves[size_t(n - 1)].history);
    if (!due) {
      if (earlier) {
        ExpectUntouched(c, *earlier, "History(" + std::to_string(n) + ")/");
      } else {
        EXPECT_FALSE(plat::DirectoryExists(folder));
      }
      continue;
    }
    EXPECT_TRUE(plat::DirectoryExists(folder));
    const auto tables = HistoryTables(w, n, kN);
    std::vector<std::string> listed = plat::ListDirectory(folder);
    // The tables come from a sorted map, so the directory listing is sorted too before the names
    // are compared. If the wave has no slots both lists are empty, and the folder must exist
    // without files.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> names;
    for (const auto& [name, lines] : tables) names.push_back(name);
    EXPECT_EQ(listed, names);
    for (const auto& [name, lines] : tables) ExpectLines(lines, folder + "/" + name, name);
  }
  ExpectLines(EigenFile(w), c.data + "/固有.csv", "固有.csv");
  for (int g = 1; g <= w.Word(40); ++g) {
    char name[32];
    // The number is padded with a blank, not a zero, so groups 1 and 12 give names of equal
    // length.
    std::snprintf(name, sizeof name, "応答%2d.csv", g);
    const std::vector<std::string> want = ResponseFile(w, g, kN);
    if (want.empty()) {
      if (earlier) {
        ExpectUntouched(c, *earlier, name);
      } else {
        EXPECT_FALSE(plat::FileExists(c.data + "/" + name));
      }
      continue;
    }
    ExpectLines(want, c.data + "/" + name, name);
  }
  if (earlier) {
    for (int g = w.Word(40) + 1; g <= 12; ++g) {
      char name[32];
      std::snprintf(name, sizeof name, "応答%2d.csv", g);
      ExpectUntouched(c, *earlier, name);
    }
  }

  // The animation's files, exported as the analysis run does it from the solver folder.
  const std::string& folder = anim;
  plat::CreateDirectories(folder);
  const std::string back = plat::CurrentDirectory();
  // The current directory belongs to the whole process, so it is set back straight after the call
  // and before further checks are made.
  ASSERT_TRUE(plat::SetCurrentDirectory(c.solver));
  const int status = Kinovar3DFile(folder.c_str(), "Seeded");
  plat::SetCurrentDirectory(back);
  bool allFloors = true, skipped = false, written = false;
  // One floor without a history is enough to rule out the animation, since each of its records
  // holds all the floors.
  for (int f = 1; f <= w.Word(11); ++f) allFloors = allFloors && w.HisNo(2, f) > 0;
  for (int g = 1; g <= w.Word(40); ++g)
    for (int k = 1; k <= std::min(w.CaseCount(g), w.Word(39)); ++k) {
      const int n = w.Short(23, 1, g, k);
      const std::string path = folder + "/Histry(" + std::to_string(g) + "-" + std::to_string(k) + ").DA3";
      int baseWords = 0;
      for (int word = 4; word <= 8; ++word) baseWords += w.Word(word);
      // The animation needs the wave's history switch, the histories of all floors and of the
      // ground, and that of the base if there is one. A case lacking one of them is passed over
      // without affecting the status, unlike a case that has them all but no slot.
      const bool histories = n > 0 && w.Long(4, n, 4) == 1 && allFloors && w.HisNo(21, 0) > 0 &&
                             (baseWords == 0 || w.HisNo(1, 0) > 0);
      const bool ready = histories && !Slots(WindowOf(w, n)).empty();
      skipped = skipped || (histories && !ready);
      written = written || ready;
      SCOPED_TRACE("group " + std::to_string(g) + " case " + std::to_string(k));
      if (!ready) {
        EXPECT_FALSE(plat::FileExists(path));
        continue;
      }
      ExpectAnimationHistory(w, n, path, "Seeded.ST3");
      if (std::getenv("EXPORT_VERBOSE")) std::printf("%s compared\n", path.c_str());
    }
  // A wave whose window holds no slot is told; the shapes follow the first history written.
  EXPECT_EQ(status, skipped ? KINOVAR_WAVE_SKIPPED : KINOVAR_OK);
  for (const char* shape : {"/Seeded.FL3", "/Seeded.ST3", "/Seeded.MDV"})
    EXPECT_EQ(plat::FileExists(folder + shape), written) << shape;
}

std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds = chaintest::SeedsOfEnvironment("EXPORT_SEEDS");
  // These seeds are used when the environment names none. The even ones, 6, 12, 14 and 22, also
  // run the second building.
  if (seeds.empty()) seeds = {6, 12, 13, 14, 15, 22};
  return seeds;
}

TEST(SeededExports, EveryCellIsThatOfTheWorkFilesReadHere) {
  for (uint32_t seed : Seeds()) {
    RunSeed(seed);
    // Stops at the first seed with a fatal failure, while seeds with ordinary failures let the
    // remaining ones run.
    if (HasFatalFailure()) return;
  }
}

}  // namespace

// A wave analysed again under an output window that meets none of its analysis steps has no
// rows to show: its folder is emptied all the same, so that the tables of the run before are not
// taken for this run's. A window that meets steps replaces them with its own.
TEST(SeededExports, AWindowWithoutSlotsEmptiesItsWavesFolder) {
  struct Case {
    const char* what;
    double start, outStart, outEnd, outStep;  // of the second analysis
    bool tables;
  };
  // In the first case the steps fall on multiples of 0.01 s and the window on 0.005, 0.025, 0.045
  // and so on. In the second the steps are at 0.005, 0.015 and so on and the window on multiples
  // of 0.01 s. The third window starts on a step and has an interval of two steps.
  const Case cases[] = {
      {"a window off the steps' grid", 0.0, 0.005, 1.0, 0.02, false},
      {"steps from 0.005 s, a window on the 0.01 s grid", 0.005, 0.01, 1.0, 0.01, false},
      {"a window on the steps", 0.0, 0.1, 0.5, 0.02, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Spec s;
    s.storeys = 2;
    s.waves.push_back(WaveSpec{});
    s.waves[0].sx = 1.0;
    s.waves[0].end = 1.0;
    s.waves[0].outEnd = 1.0;
    s.groups = {{1}};
    // Two storeys need two entries in each list. The name lists stay empty, so InputText uses its
    // own labels.
    s.floorOut = s.storeyOut = s.memberOutX = s.memberOutY = s.nodeOutX = s.nodeOutY = {true, true};
    // One chain serves both runs, so the second export meets the folder the first one filled.
    Chain c(Chain::FromText{}, "seeded", InputText(s));
    ASSERT_NO_FATAL_FAILURE(RunSpec(c, s));
    const std::string folder = c.data + "/History(1)";
    // The first run must leave tables behind, or an empty folder after the second would prove
    // nothing.
    ASSERT_FALSE(plat::ListDirectory(folder).empty());
    s.waves[0].start = k.start;
    s.waves[0].end = k.start + 1.0;
    s.waves[0].outStart = k.outStart;
    s.waves[0].outEnd = k.outEnd;
    s.waves[0].outStep = k.outStep;
    ASSERT_NO_FATAL_FAILURE(RunSpec(c, s));
    EXPECT_TRUE(plat::DirectoryExists(folder));
    EXPECT_EQ(plat::ListDirectory(folder).empty(), !k.tables);
    if (k.tables) {
      Work w(c.work, c.waves);
      const std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(folder + "/Fl-01.csv"));
      ASSERT_EQ(lines.size(), 2u + 21u);  // 0.1 s to 0.5 s every 0.02 s
      // The text up to the second comma is the floor label and the time, so this checks that the
      // first row is at the window start and not at the analysis start.
      EXPECT_EQ(lines[2].substr(0, lines[2].find(',', lines[2].find(',') + 1)), w.Label(2, 1) + ",0.1000");
    }
  }
}
