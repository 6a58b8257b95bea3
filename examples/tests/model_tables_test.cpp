// The model data file of the CSV export from a building whose every typed value is its own: two
// floors of their own heights, centres, weights and inertias on a base of its own place, weights
// and damping; an X frame of shear springs and a Y frame of flexural-shear members with shear
// springs beside them, each element on its own rule, skeleton, ductility base point, stiffness,
// factors, strengths, ratios and damping; multi-shear-spring elements at angles; sway, rocking
// and base multi-shear springs in both directions. Every cell of the element and mass tables is
// checked against the value typed, converted only as its heading says, computed here by hand (a
// swapped or dropped field, a default in place of the typed value or a factor left out shows as a
// wrong cell).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "chain_run.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

std::string F(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The exponent form of the tables: "%-6.4E" with the exponent's sign and leading zeros as the
// export writes them (1.2346E04, 1.2300E-04, 1.5000).
std::string Exponent(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%-6.4E", v);
  std::string s = text;
  const size_t e = s.find('E');
  if (e == std::string::npos) return s;
  const int exponent = std::atoi(s.c_str() + e + 1);
  s.resize(e);
  if (exponent == 0) return s;
  char tail[16];
  std::snprintf(tail, sizeof tail, exponent > 0 ? "E%02d" : "E-%02d", std::abs(exponent));
  return s + tail;
}

// A value as the solvers read it from the input text the tests write.
double AsTyped(double v) { return std::atof(Number(v).c_str()); }

double Rad(double degrees) { return degrees * M_PI / 180.0; }

// rotate(dx, dy, a): u = dx cos a + dy sin a, v = dy cos a - dx sin a.
void Rotate(double dx, double dy, double degrees, double& u, double& v) {
  const double a = Rad(degrees);
  u = dx * std::cos(a) + dy * std::sin(a);
  v = dy * std::cos(a) - dx * std::sin(a);
}

const char* const kRules[] = {"(線形)", "標準型", "原点指向型", "最大点指向型", "スリップ型", "逆行型"};
const char* const kSkeletons[] = {"(線形)", "バイリニア", "トリリニア"};
const char* const kBasePoints[] = {"直接指定", "第１点", "第２点"};

// A skeleton as the pre-check completes it: break forces and displacements, stiffness ratios.
struct Skeleton {
  double F1, F2, D1, D2, a2, a3;
};

// A nonlinear element's typed values: its rule and skeleton ("*...Type"), initial stiffness and
// its factor ("*...Stif", "*...Enlr1"), strengths and their factor ("*...Yild", "*...Enlr2"),
// stiffness ratios and unloading parameter ("*...Plas"), the ductility base point (0: the value
// given, 1 and 2: the first and second break point) and its value ("*...Duct"), damping ratio and
// coefficient ("*...Damp4", "*...Damp5"). The skeleton input mode (of "*Modl") says which two of
// forces, stiffnesses, displacements and ratios are typed: 0 forces and ratios, 1 forces and
// stiffnesses, 2 displacements and ratios, 3 displacements and stiffnesses.
struct Spring {
  int rule, skeleton;
  double k, kFactor, f1, f2, fFactor, a2, a3, unload;
  int basePoint;
  double baseValue, h, c;
  int mode = 0;
  double K1() const { return k * kFactor; }
  double F1() const { return f1 * fFactor; }
  double F2() const { return skeleton == 2 ? f2 * fFactor : 0.0; }
  bool Trilinear() const { return skeleton == 2; }
  // The stiffnesses typed in modes 1 and 3 (before their factor), of their own values: near the
  // ratios' but not equal to them.
  double K2Typed(double kTyped) const { return AsTyped(kTyped * a2 * 0.93); }
  double K3Typed(double kTyped) const { return Trilinear() ? AsTyped(kTyped * a3 * 1.07) : 0.0; }
  // The displacements typed in modes 2 and 3, of an element of first stiffness K1 and stiffness
  // conversion c (1, or G / L of a beam's shear).
  double D1Typed(double K1, double conversion) const { return AsTyped(F1() / (conversion * K1) * 1.12); }
  double D2Typed(double K1, double conversion) const {
    return Trilinear() ? AsTyped(D1Typed(K1, conversion) + (F2() - F1()) / (conversion * K1 * a2) * 1.09) : 0.0;
  }
  // The completed skeleton of an element of first stiffness K1 and conversion c whose typed
  // stiffnesses are kTyped before the factor kScale.
  Skeleton Complete(double K1, double conversion, double kTyped, double kScale) const {
    Skeleton r{0.0, 0.0, 0.0, 0.0, a2, Trilinear() ? a3 : 0.0};
    const double cK1 = conversion * K1;
    double K2 = K1 * a2, K3 = K1 * r.a3;
    if (mode == 1 || mode == 3) {
      K2 = K2Typed(kTyped) * kScale;
      K3 = K3Typed(kTyped) * kScale;
      r.a2 = K2 / K1;
      if (Trilinear()) r.a3 = K3 / K1;
    }
    (void)K3;
    if (mode == 0 || mode == 1) {
      r.F1 = F1();
      r.F2 = F2();
      r.D1 = r.F1 / cK1;
      if (Trilinear()) r.D2 = (r.F2 - r.F1) / (conversion * K2) + r.D1;
    } else {
      r.D1 = D1Typed(K1, conversion);
      r.D2 = D2Typed(K1, conversion);
      r.F1 = cK1 * r.D1;
      if (Trilinear()) r.F2 = conversion * K2 * (r.D2 - r.D1) + r.F1;
    }
    return r;
  }
  Skeleton Own() const { return Complete(K1(), 1.0, k, kFactor); }
  // What its definition table's last column shows.
  double BaseValue(const Skeleton& sk) const { return basePoint == 0 ? baseValue : (basePoint == 1 ? sk.D1 : sk.D2); }
  // The sections of its values typed after an element's keys `keys`, under its input mode.
  std::string Sections(const std::string& family, const std::string& keys) const {
    std::string t;
    const bool stiffnesses = mode == 1 || mode == 3, forces = mode == 0 || mode == 1;
    Lines(t, {"*" + family + "Type", keys + std::to_string(rule) + "," + std::to_string(skeleton),
              "*" + family + "Stif",
              keys + Number(k) + (stiffnesses ? "," + Number(K2Typed(k)) + "," + Number(K3Typed(k)) : ""),
              "*" + family + "Enlr1", keys + Number(kFactor), "*" + family + "Enlr2", keys + Number(fFactor),
              "*" + family + "Plas", keys + PlasColumns(), "*" + family + "Duct",
              keys + std::to_string(basePoint + 10) + "," + Number(baseValue), "*" + family + "Damp4",
              keys + Number(h) + ",0.0", "*" + family + "Damp5", keys + Number(c)});
    if (forces) Lines(t, {"*" + family + "Yild", keys + Number(f1) + (Trilinear() ? "," + Number(f2) : "")});
    if (!forces) {
      Lines(t, {"*" + family + "Disp",
                keys + Number(D1Typed(K1(), 1.0)) + "," + Number(D2Typed(K1(), 1.0)) + ",0.0,0.0"});
    }
    return t;
  }
  // The ratios typed: in modes 1 and 3 values of their own, which the stiffnesses replace.
  std::string PlasColumns() const {
    if (mode == 1 || mode == 3) return "0.77," + Number(Trilinear() ? 0.66 : 0.0) + "," + Number(unload);
    return Number(a2) + "," + Number(Trilinear() ? a3 : 0.0) + "," + Number(unload);
  }
};

// Where a frame, a node or a base spring stands: a point and an angle in degrees (placement kind
// 2), or two points of its line (placement kind 1).
struct Place {
  double angle, x, y;
  int kind = 2;
  double x2 = 0.0, y2 = 0.0;
  std::string Cord() const {
    return std::to_string(kind) + "," + Number(kind == 2 ? angle : 0.0) + ",0,0," + Number(x) + "," + Number(y) +
           ",0,0," + Number(kind == 1 ? x2 : 0.0) + "," + Number(kind == 1 ? y2 : 0.0);
  }
  // Its angle in radians and its offset from (xr, yr) across its direction d (1 X, 2 Y): the
  // distance of its line, positive where the line passes above (X) or right of (Y) the point.
  void Offset(int d, double xr, double yr, double& radians, double& offset) const {
    radians = Rad(angle);
    if (kind == 1) {
      const double dx = x2 - x, dy = y2 - y, length = std::hypot(dx, dy);
      radians = d == 1 ? std::asin(dy / length) : -std::asin(dx / length);
    }
    const double u = (x - xr) * std::cos(radians) + (y - yr) * std::sin(radians);
    const double v = (y - yr) * std::cos(radians) - (x - xr) * std::sin(radians);
    offset = d == 1 ? v : u;
  }
};

// A place given by the two points of its line.
Place Line2(double x1, double y1, double x2, double y2) {
  Place p{0.0, x1, y1};
  p.kind = 1;
  p.x2 = x2;
  p.y2 = y2;
  return p;
}

struct Floor {
  const char* name;
  double height, xc, yc, weightX, weightY, inertia;  // level, centre, "*FlorWeig"
  double h[3];                                       // "*FlorDamp3": X, Y, rotation
};

// A multi-shear-spring element up to floor 2 from floor 1 or from the base ("*MuSSData" -1).
struct MssElement {
  const char* name;
  int springs;
  double angle, x, y;
  Spring s;
  bool fromBase = false;
  double Height(const Floor* floors) const { return floors[1].height - (fromBase ? 0.0 : floors[0].height); }
};

struct Base {
  double x, y, weightX, weightY, inertia, rockX, rockY;  // "*BaseCord", "*BaseWeig"
  double h3[5], h6[5], c7[5];                            // "*BaseDamp3", "*BaseDamp6", "*BaseDamp7"
};

// A sway or rocking spring: its label, place and values.
struct BaseSpring {
  const char* name;
  Place place;
  Spring s;
};

// An X frame of shear springs: its name, place, nodes' places, its springs' labels and values.
struct XFrame {
  std::string name;
  Place place, nodes[2];
  const char* names[2];
  Spring springs[2];
};

struct Building {
  const char* name;
  int damping, baseDamping, kind;  // "*Damp", "*Resp" 1
  // The other analysis conditions the model file states: "*Eign" 1, "*Resp" 2, 4, 7 and 8.
  int eigen = 1, integrator = 4, curve = 0, instant = 0, increments = 0;
  int rocking = 0;  // "*Resp" 6: 1 keeps the floors' motion relative, without the rocking
  // The wave's scale factor ("*WaveData"), the analysed time and its step, the output window and
  // its step ("*WaveTime").
  double waveFactor = 1.0, start = 0.0, end = 1.0, step = 0.01, outStart = 0.0, outEnd = 1.0, outStep = 0.01;
  bool baseRotation = false;  // "*Disp" 6: the base turns
  int inputMode = 0;          // "*Modl" 2: the skeleton input mode
  bool tf = false;            // "*Unit" 1: forces in tf
  bool spanning = false;      // a third floor element, from the base to floor 2
  double modeDamping[10];     // "*ModeDamp1", per mode: the floors' six, then the base's four
  Floor floors[2];
  Base base;
  // X frames (shear springs, frame setting 0): one spring a storey.
  std::vector<XFrame> xFrames;
  // Y frame "YF2" (frame setting 1): a flexural-shear member a storey (E, I and its factor, G, A
  // and its factor) and, as elements 3 and 4, a shear spring beside each.
  Place yFrame, yNodes[2];
  const char* yNames[4];
  double E[2], I[2], IFactor[2], G[2], A[2], AFactor[2];
  Spring yMembers[2], ySprings[2];
  MssElement mss[2];
  std::vector<BaseSpring> sways[2], rocks[2];  // X, Y
  const char* bmssName;
  double bmssAngle, bmssX, bmssY;
  Spring bmss;
};

void PrintTo(const Building& b, std::ostream* os) { *os << b.name; }

std::string BuildingText(const Building& b) {
  std::string t;
  Lines(t, {"*Titl", "1,Every field its own value", "2,Second line of the title", "3,Tester", "*Unit",
            b.tf ? "1" : "0", "*Disp", b.baseRotation ? "1,1,1,1,1,1,1,1" : "1,1,1,1,1,0,1,1", "*Flor", "2",
            "*FlorElem", b.spanning ? "3" : "2", "*Fram", std::to_string(b.xFrames.size()) + ",1", "*FramMaEl", "1,1,9,2,2", "2,1,1,2,4",
            "*MuSS", "2", "*MuSSShSp",
            "1,1," + std::to_string(b.mss[0].springs), "2,2," + std::to_string(b.mss[1].springs), "*BaseMuSS", "1",
            "*BMSSShSp", "1,1,6", "*Sway",
            std::to_string(b.sways[0].size()) + "," + std::to_string(b.sways[1].size()), "*Rock",
            std::to_string(b.rocks[0].size()) + "," + std::to_string(b.rocks[1].size()), "*Wave", "1", "*Grop", "1",
            "*Case", "1,1,1",
            "*Matr", "0,0,0", "*Eign", std::to_string(b.eigen), "*Modl",
            "0," + std::to_string(b.inputMode) + ",0,0,0", "*Damp",
            std::to_string(b.damping) + "," + std::to_string(b.baseDamping), "*Resp",
            std::to_string(b.kind) + "," + std::to_string(b.integrator) + ",0," + std::to_string(b.curve) + ",0," + std::to_string(b.rocking) + "," +
                std::to_string(b.instant) + "," + std::to_string(b.increments)});
  Lines(t, {"*FlorName", "1,1," + std::string(b.floors[0].name), "2,2," + std::string(b.floors[1].name), "*FlorHeig"});
  for (int f = 1; f <= 2; ++f) {
    const Floor& fl = b.floors[f - 1];
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(f) + "," + Number(fl.height)});
  }
  t += "*FlorCord\r\n";
  for (int f = 1; f <= 2; ++f) {
    const Floor& fl = b.floors[f - 1];
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + ",0,0," + Number(fl.xc) + "," + Number(fl.yc)});
  }
  t += "*FlorDamp3\r\n";
  for (int f = 1; f <= 2; ++f) {
    const Floor& fl = b.floors[f - 1];
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + "," + Number(fl.h[0]) + "," + Number(fl.h[1]) + "," +
              Number(fl.h[2])});
  }
  t += "*FlorWeig\r\n";
  for (int f = 1; f <= 2; ++f) {
    const Floor& fl = b.floors[f - 1];
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + "," + Number(fl.weightX) + "," + Number(fl.weightY) + "," +
              Number(fl.inertia)});
  }
  Lines(t, {"*FlElName", "1,1,st1", "2,2,st2", "*FlElData", "1,1,-1,1,1", "2,2,1,2,1"});
  if (b.spanning) Lines(t, {"*FlElName", "3,3,sp3", "*FlElData", "3,3,-1,2,2"});
  const Base& base = b.base;
  auto five = [](const double* v) {
    return Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + "," + Number(v[3]) + "," + Number(v[4]);
  };
  Lines(t, {"*BaseCord", "0,0," + Number(base.x) + "," + Number(base.y), "*BaseWeig",
            Number(base.weightX) + "," + Number(base.weightY) + "," + Number(base.inertia) + "," +
                Number(base.rockX) + "," + Number(base.rockY),
            "*BaseDamp3", five(base.h3), "*BaseDamp6", five(base.h6) + ",0.0,0.0,0.0,0.0,0.0", "*BaseDamp7",
            five(base.c7)});

  // Frames: names, settings, places, nodes and elements.
  Lines(t, {"*FramName", "2,1,1,YF2", "*FramModl", "1,1,9,0,0", "2,1,1,1,0", "*FrBaCord", "2,1,1," + b.yFrame.Cord(),
            "*FrMaData", "1,1,9,1,1,1", "1,1,9,2,2,2", "2,1,1,1,1,1", "2,1,1,2,2,2", "*FrMaCord",
            "2,1,1,1,1," + b.yNodes[0].Cord(), "2,1,1,2,2," + b.yNodes[1].Cord()});
  for (size_t f = 1; f <= b.xFrames.size(); ++f) {
    const XFrame& x = b.xFrames[f - 1];
    const std::string keys = "1," + std::to_string(f) + "," + std::to_string(f) + ",";
    Lines(t, {"*FramName", keys + x.name, "*FrBaCord", keys + x.place.Cord(), "*FrMaCord",
              keys + "1,1," + x.nodes[0].Cord(), keys + "2,2," + x.nodes[1].Cord(), "*FrElName",
              keys + "1,1," + x.names[0], keys + "2,2," + x.names[1]});
  }
  t += "*FrElData\r\n";
  for (int i = 1; i <= 2; ++i) {
    const std::string ends =
        std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1";
    const std::string n = std::to_string(i);
    Lines(t, {"1,1,9," + n + "," + n + "," + ends, "2,1,1," + n + "," + n + "," + ends,
              "2,1,1," + std::to_string(i + 2) + "," + std::to_string(i + 2) + "," + ends});
  }
  Lines(t, {"*FrElModl", "2,1,1,3,3,10,1", "2,1,1,4,4,10,2", "*FrElName"});
  for (int i = 1; i <= 4; ++i)
    Lines(t, {"2,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + b.yNames[i - 1]});
  for (int i = 1; i <= 2; ++i) {
    const std::string n = std::to_string(i);
    for (size_t f = 1; f <= b.xFrames.size(); ++f)
      t += b.xFrames[f - 1].springs[i - 1].Sections("FrEl", "1," + std::to_string(f) + "," + std::to_string(f) + "," +
                                                                n + "," + n + ",");
    t += b.ySprings[i - 1].Sections("FrEl", "2,1,1," + std::to_string(i + 2) + "," + std::to_string(i + 2) + ",");
    // The member's shear skeleton on its own set: "*FrESPlas" for its ratios and "*FrESDuct" for
    // the value of its ductility base point; its strengths, rule, base point kind and damping
    // ratio are the element's.
    const Spring& m = b.yMembers[i - 1];
    const size_t k = size_t(i - 1);
    const std::string keys = "2,1,1," + n + "," + n + ",";
    const double length = b.floors[k].height - (k == 0 ? 0.0 : b.floors[k - 1].height);
    const double K1 = b.A[k] * b.AFactor[k], conversion = b.G[k] / length;
    const bool stiffnesses = m.mode == 1 || m.mode == 3, forces = m.mode == 0 || m.mode == 1;
    Lines(t, {"*FrElType", keys + std::to_string(m.rule) + "," + std::to_string(m.skeleton), "*FrElEnlr2",
              keys + Number(m.fFactor), "*FrESPlas", keys + m.PlasColumns(), "*FrElDuct",
              keys + std::to_string(m.basePoint + 10) + ",0.0", "*FrESDuct",
              keys + std::to_string(m.basePoint + 10) + "," + Number(m.baseValue), "*FrElDamp4",
              keys + Number(m.h) + ",0.0", "*FrEBStif", keys + Number(b.E[k]) + "," + Number(b.I[k]), "*FrEBEnlr1",
              keys + Number(b.IFactor[k]), "*FrESStif",
              keys + Number(b.G[k]) + "," + Number(b.A[k]) + "," +
                  (stiffnesses ? Number(m.K2Typed(b.A[k])) + "," + Number(m.K3Typed(b.A[k])) : "0.0,0.0"),
              "*FrESEnlr1", keys + Number(b.AFactor[k]), "*FrEBDamp5", keys + Number(m.c), "*FrESDamp5",
              keys + Number(m.c * 1.5)});
    if (forces) Lines(t, {"*FrElYild", keys + Number(m.f1) + (m.Trilinear() ? "," + Number(m.f2) : "")});
    if (!forces) {
      Lines(t, {"*FrESDisp", keys + Number(m.D1Typed(K1, conversion)) + "," + Number(m.D2Typed(K1, conversion)) +
                                 ",0.0,0.0"});
    }
  }

  // Multi-shear-spring elements of the second storey.
  for (int e = 1; e <= 2; ++e) {
    const MssElement& m = b.mss[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    Lines(t, {"*MuSSName", k + m.name, "*MuSSData", k + (m.fromBase ? "2,-1,2,2" : "2,1,2,2"), "*MuSSCord",
              k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y)});
    t += m.s.Sections("MuSS", k);
  }
  // Base springs.
  for (int d = 1; d <= 2; ++d) {
    using Family = std::pair<std::string, const std::vector<BaseSpring>*>;
    for (const auto& [family, springs] : {Family{"Sway", &b.sways[d - 1]}, Family{"Rock", &b.rocks[d - 1]}}) {
      for (size_t j = 1; j <= springs->size(); ++j) {
        const BaseSpring& e = (*springs)[j - 1];
        const std::string k = std::to_string(d) + "," + std::to_string(j) + "," + std::to_string(j) + ",";
        Lines(t, {"*" + family + "Name", k + e.name, "*" + family + "Cord", k + e.place.Cord()});
        t += e.s.Sections(family, k);
      }
    }
  }
  Lines(t, {"*BMSSName", "1,1," + std::string(b.bmssName), "*BMSSCord",
            "1,1," + Number(b.bmssAngle) + ",0,0," + Number(b.bmssX) + "," + Number(b.bmssY)});
  t += b.bmss.Sections("BMSS", "1,1,");
  // Every element writes its histories.
  Lines(t, {"*FrMaStep", "1,1,9,1,2,1", "2,1,1,1,2,1", "*FrElStep", "1,1,9,1,2,1", "2,1,1,1,4,1", "*SwayStep",
            "1,1,9,1",
            "2,1,9,1", "*RockStep", "1,1,9,1", "2,1,9,1", "*MuSSStep", "1,2,1", "*BMSSStep", "1,1,1"});
  t += "*ModeDamp1\r\n";
  for (int m = 1; m <= 10; ++m)
    Lines(t, {std::to_string(m) + "," + std::to_string(m) + "," + Number(b.modeDamping[m - 1])});
  Lines(t, {"*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0," + Number(b.waveFactor) + ",0.0", "*WaveTime",
            "1," + Number(b.start) + "," + Number(b.end) + "," + Number(b.step) + ",1," + Number(b.outStart) + "," +
                Number(b.outEnd) + "," + Number(b.outStep),
            "*CaseWave", "1,1,1"});
  return t;
}

// The tables of a model data file by title: heading cells and rows of cells.
struct Table {
  std::vector<std::string> heading;
  std::vector<std::vector<std::string>> rows;
};

using chaintest::Cells;

std::map<std::string, Table> ModelTables(const std::string& path) {
  std::map<std::string, Table> tables;
  std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(path));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() || i + 2 >= lines.size() || lines[i + 1].empty()) continue;
    Table& t = tables[lines[i + 1]];
    t.heading = Cells(lines[i + 2]);
    for (size_t r = i + 3; r < lines.size() && !lines[r].empty(); ++r) t.rows.push_back(Cells(lines[r]));
  }
  return tables;
}

// Compares the rows of a table with the expected ones cell by cell, naming the table, row and
// heading of a cell that differs.
void ExpectRows(const std::map<std::string, Table>& tables, const std::string& title,
                const std::vector<std::vector<std::string>>& expected) {
  SCOPED_TRACE(title);
  auto it = tables.find(title);
  ASSERT_NE(it, tables.end()) << "no table";
  const Table& t = it->second;
  ASSERT_EQ(t.rows.size(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) {
    ASSERT_EQ(t.rows[r].size(), expected[r].size()) << "row " << r + 1;
    for (size_t c = 0; c < expected[r].size(); ++c)
      EXPECT_EQ(t.rows[r][c], expected[r][c])
          << "row " << t.rows[r][0] << " " << (c < t.heading.size() ? t.heading[c] : "");
  }
}

// The rule and skeleton labels of a definition table, the base point's label and value.
std::vector<std::string> Definition(const Spring& s, const Skeleton& sk, bool zeroDuctility) {
  return {kRules[s.rule], kSkeletons[s.skeleton], kBasePoints[s.basePoint],
          zeroDuctility ? "0.00" : F("%4.2f", s.BaseValue(sk))};
}
std::vector<std::string> Parameters(const Spring& s, const Skeleton& sk) {
  return {F("%6.2f", sk.F1), F("%6.4f", sk.a2), F("%6.2f", sk.F2), F("%6.4f", sk.a3), F("%6.2f", s.unload)};
}
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ModelTablesTable : public testing::TestWithParam<Building> {};

TEST_P(ModelTablesTable, EveryCellIsTheTypedValueAsItsHeadingSays) {
  const Building& b = GetParam();
  Chain chain(Chain::FromText{}, "model", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const auto tables = ModelTables(chain.data + "/入力.csv");
  const bool zeroDuctility = b.kind != 3;
  const bool constants = b.damping >= 21 && b.damping <= 23, coefficients = b.damping == 31;

  // The response file's conditions: the output window and the analysis step, the wave's name, its
  // peak acceleration as scaled and as recorded, its duration and time step (the record's peak
  // velocity and displacement are not known to the record file and read 0).
  {
    std::map<std::string, std::string> conditions;
    for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/応答 1.csv"))) {
      if (line.empty()) break;
      const std::vector<std::string> cells = Cells(line);
      if (cells.size() >= 2) conditions[cells[0]] = cells[1];
    }
    // The record: samples 0.02 s apart, one a line.
    std::vector<std::string> samples;
    ASSERT_TRUE(plat::ReadTextLines(std::string(CHAIN_EXAMPLES) + "/data/elcentro-1940-ns.txt", samples));
    const chaintest::ElCentro record;
    const double duration = 0.02 * static_cast<double>(samples.size() - 1);
    double peak = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) peak = std::max(peak, std::fabs(record(0.02 * static_cast<double>(i))));
    const std::map<std::string, std::string> expected = {
        {"ケース番号", "1"},
        {"解析開始時刻(sec)", F("%.4f", b.outStart)},
        {"解析終了時刻(sec)", F("%.4f", std::min(b.end, b.outEnd))},
        {"解析時間間隔(sec)", F("%.4f", b.step)},
        {"Ｘ-地震波名", "ELCENTRO"},
        {"Ｘ-入力地動最大加速度(cm/sec2)", Exponent(b.waveFactor * peak)},
        {"Ｘ-入力地動最大速度(cm/sec)", "0.0000"},
        {"Ｘ-入力地動最大変位(cm)", "0.00"},
        {"Ｘ-入力終了時刻(sec)", F("%.4f", duration)},
        {"Ｘ-地震波継続時間(sec)", F("%.4f", duration)},
        {"Ｘ-地震波時間間隔(sec)", "0.0200"},
        {"Ｘ-地震波最大加速度(cm/sec2)", Exponent(peak)},
        {"Ｘ-地震波最大速度(cm/sec)", "0.0000"},
        {"Ｘ-地震波最大変位(cm)", "0.00"}};
    for (const auto& [label, value] : expected) EXPECT_EQ(conditions[label], value) << label;
    EXPECT_EQ(conditions.count("Ｙ-地震波名"), 0u);
  }

  // Every heading in the unit of the data's forces.
  for (const auto& [title, table] : tables) {
    for (const std::string& heading : table.heading) {
      EXPECT_EQ(heading.find(b.tf ? "kN" : "tf"), std::string::npos) << title << ": " << heading;
      if (heading.find("(tf") != std::string::npos || heading.find("(kN") != std::string::npos) {
        EXPECT_NE(heading.find(b.tf ? "tf" : "kN"), std::string::npos) << title << ": " << heading;
      }
    }
  }

  // The conditions in words.
  {
    const std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/入力.csv"));
    const std::map<int, std::string> damping = {{11, "各次の減衰定数を指定したモード比例型減衰とする"},
                                                {21, "要素の減衰定数を指定した内部粘性型各部別減衰とする"},
                                                {22, "要素の減衰定数と周期を指定した内部粘性型各部別減衰とする"},
                                                {23, "要素の減衰定数を指定した歪みエネルギー比例型各部別減衰とする"},
                                                {24, "剛床の減衰定数を指定した運動エネルギー比例型各部別減衰とする"},
                                                {31, "要素の減衰係数を指定する"}};
    const std::map<int, std::string> base = {
        {11, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2h√(mk）)"},
        {21, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hmw）"},
        {22, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hk/w）"},
        {31, "基礎部の減衰係数を指定して質点部の減衰マトリックスを拡張する"}};
    std::map<int, std::string> integrators;
    integrators[4] = "Newmark-β法(平均加速度法)";
    integrators[6] = "Newmark-β法(線形加速度法)";
    integrators[8] = "Newmark-β法(段階加速度法)";
    integrators[0] = "Runge-Kutta法";
    // Newmark of a beta without a name of its own, which once read as Runge-Kutta.
    integrators[5] = "Newmark-β法(β=1/5)";
    const char* const kinds[] = {"", "弾性解析(モード合成法)", "弾性解析(直接積分法)", "弾塑性解析(直接積分法)"};
    const char* const instants[] = {"初期減衰マトリックスのままと", "瞬間剛性マトリックスの変化を考慮し逐次作成"};
    const char* const forces[] = {"瞬間速度から直接", "瞬間減衰力増分を逐次累加して"};
    const std::vector<std::string> expected = {
        "振動モデルの解析データ", "", "名称", "タイトル,Every field its own value",
        "サブタイトル,Second line of the title", "利用者,Tester", "", "解析条件",
        b.baseRotation ? "考慮する変位自由度はX・Y・θ・Xo・Yo・θo・Rx・Ryとする"
                       : "考慮する変位自由度はX・Y・θ・Xo・Yo・Rx・Ryとする",
        "標準の置換振動系は等価せん断型モデルとする",
        std::string("固有値解析は") + (b.eigen == 1 ? "Givens-Householder法" : "Jacobi法") + "で行なう",
        damping.at(b.damping), base.at(b.baseDamping),
        std::string("瞬間減衰マトリックスは") + instants[b.instant] + "する",
        std::string("瞬間減衰力は") + forces[b.increments] + "計算する",
        std::string("応答解析は") + kinds[b.kind] + "で行なう", "積分は" + integrators.at(b.integrator) + "で行なう",
        // A curve through b.curve samples is of one degree less.
        "地動加速度の中間値は" +
            (b.curve == 0 ? std::string("直線補間") : "曲線補間( " + std::to_string(b.curve - 1) + " 次曲線)") +
            "して計算する"};
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }

  // The damping of the floors and of the base by kinetic energy, or per mode.
  if (b.damping == 24) {
    std::vector<std::vector<std::string>> rows;
    for (int f = 2; f >= 1; --f) {
      const Floor& fl = b.floors[f - 1];
      rows.push_back({std::to_string(f), fl.name, F("%6.4f", fl.h[0]), F("%6.4f", fl.h[1]), F("%6.4f", fl.h[2])});
    }
    rows.push_back({"", "スウェイ", F("%6.4f", b.base.h3[0]), F("%6.4f", b.base.h3[1]), F("%6.4f", b.base.h3[2])});
    rows.push_back({"", "ロッキング", F("%6.4f", b.base.h3[3]), F("%6.4f", b.base.h3[4]), ""});
    ExpectRows(tables, "質点（剛床・基礎部）の減衰定数（運動エネルギー比例減衰）", rows);
  }
  if (b.damping == 11) {
    std::vector<std::vector<std::string>> rows;
    for (int m = 1; m <= 6; ++m) rows.push_back({std::to_string(m), F("%6.4f", b.modeDamping[m - 1])});
    ExpectRows(tables, "各次の減衰定数（各次の減衰定数を指定した比例減衰）", rows);
  }

  // Masses: the floors from the top, then the base.
  {
    std::vector<std::vector<std::string>> rows;
    for (int f = 2; f >= 1; --f) {
      const Floor& fl = b.floors[f - 1];
      rows.push_back({std::to_string(f), fl.name, F("%6.2f", fl.height), F("%6.2f", fl.xc), F("%6.2f", fl.yc),
                      F("%6.2f", fl.weightX), Exponent(fl.inertia)});
    }
    rows.push_back({"", "スウェイ", "", F("%6.2f", b.base.x), F("%6.2f", b.base.y), F("%6.2f", b.base.weightX),
                    Exponent(b.base.inertia)});
    rows.push_back({"", "X-ロッキング", "", "", "", "", Exponent(b.base.rockX)});
    rows.push_back({"", "Y-ロッキング", "", "", "", "", Exponent(b.base.rockY)});
    ExpectRows(tables, "質点（剛床・基礎部）のデータ", rows);
  }

  // Floor elements: the storeys from the top, between the floors below and above.
  {
    std::vector<std::vector<std::string>> rows;
    if (b.spanning) rows.push_back({"3", "sp3", "0", "2", F("%6.4f", b.floors[1].height)});
    rows.push_back({"2", "st2", "1", "2", F("%6.4f", b.floors[1].height - b.floors[0].height)});
    rows.push_back({"1", "st1", "0", "1", F("%6.4f", b.floors[0].height)});
    ExpectRows(tables, "要素（剛床間）のデータ", rows);
  }

  // The X frames of shear springs: nodes at their offsets from their floor's centre across the
  // frame (an X frame: the turned y), elements, stiffness, damping, rules and skeletons.
  for (const XFrame& x : b.xFrames) {
    SCOPED_TRACE(x.name);
    std::vector<std::vector<std::string>> nodes;
    for (int i = 2; i >= 1; --i) {
      const Place& p = x.nodes[i - 1];
      const Floor& fl = b.floors[i - 1];
      double radians, offset;
      p.Offset(1, fl.xc, fl.yc, radians, offset);
      nodes.push_back({std::to_string(i), std::to_string(i), x.name + "-" + fl.name, F("%6.2f", offset),
                       F("%4.2f", radians)});
    }
    ExpectRows(tables, x.name + "フレームの質点データ", nodes);
    std::vector<std::vector<std::string>> elements, stiffness, damping, definition, parameters;
    for (int i = 2; i >= 1; --i) {
      const Spring& s = x.springs[i - 1];
      const std::string n = std::to_string(i), name = x.name + "-" + x.names[i - 1];
      elements.push_back({n, n, std::to_string(i - 1), n, name});
      stiffness.push_back({n, name, F("%4.2f", s.K1()), "", "", "", ""});
      damping.push_back({n, name, F("%6.2f", constants ? s.h : s.c), "", ""});
      definition.push_back(Join({n, name}, Definition(s, s.Own(), zeroDuctility)));
      parameters.push_back(Join({n, name}, Parameters(s, s.Own())));
    }
    ExpectRows(tables, x.name + "フレームの要素データ", elements);
    ExpectRows(tables, x.name + "フレームの初期剛性", stiffness);
    if (constants) ExpectRows(tables, x.name + "フレームの減衰定数(歪みエネルギー比例減衰)", damping);
    if (coefficients) ExpectRows(tables, x.name + "フレームの減衰係数", damping);
    ExpectRows(tables, x.name + "フレームの復元力特性定義データ", definition);
    ExpectRows(tables, x.name + "フレームの復元力特性データ", parameters);
  }

  // The Y frame: members 1 and 2 with their section values, springs 3 and 4 beside them.
  {
    std::vector<std::vector<std::string>> nodes;
    for (int i = 2; i >= 1; --i) {
      const Place& p = b.yNodes[i - 1];
      const Floor& fl = b.floors[i - 1];
      double radians, offset;
      p.Offset(2, fl.xc, fl.yc, radians, offset);
      nodes.push_back({std::to_string(i), std::to_string(i), std::string("YF2-") + fl.name, F("%6.2f", offset),
                       F("%4.2f", radians)});
    }
    ExpectRows(tables, "YF2フレームの質点データ", nodes);
    std::vector<std::vector<std::string>> elements, stiffness, damping, definition, parameters;
    for (int i = 4; i >= 1; --i) {
      const int storey = i > 2 ? i - 2 : i;
      const std::string n = std::to_string(i), name = std::string("YF2-") + b.yNames[i - 1];
      elements.push_back({n, std::to_string(storey), std::to_string(storey - 1), std::to_string(storey), name});
      if (i > 2) {
        const Spring& s = b.ySprings[storey - 1];
        stiffness.push_back({n, name, F("%4.2f", s.K1()), "", "", "", ""});
        damping.push_back({n, name, F("%6.2f", constants ? s.h : s.c), "", ""});
        // A spring of a frame of setting 1 has its base point on the second set's fields.
        definition.push_back(Join({n, name}, Definition(s, s.Own(), zeroDuctility)));
        parameters.push_back(Join({n, name}, Parameters(s, s.Own())));
      } else {
        const Spring& m = b.yMembers[storey - 1];
        const size_t k = size_t(storey - 1);
        const double length = b.floors[k].height - (k == 0 ? 0.0 : b.floors[k - 1].height);
        stiffness.push_back({n, name, "", F("%6.4f", b.E[k]), Exponent(b.I[k] * b.IFactor[k]), F("%6.4f", b.G[k]),
                             Exponent(b.A[k] * b.AFactor[k])});
        damping.push_back({n, name, "", F("%6.2f", constants ? m.h : m.c), F("%6.2f", constants ? m.h : m.c * 1.5)});
        // The shear skeleton on the member's second set: its break points are the strengths
        // over G A' / L.
        const Skeleton sk = m.Complete(b.A[k] * b.AFactor[k], b.G[k] / length, b.A[k], b.AFactor[k]);
        definition.push_back(Join({n, name}, Definition(m, sk, zeroDuctility)));
        parameters.push_back(Join({n, name}, Parameters(m, sk)));
      }
    }
    ExpectRows(tables, "YF2フレームの要素データ", elements);
    ExpectRows(tables, "YF2フレームの初期剛性", stiffness);
    if (constants) ExpectRows(tables, "YF2フレームの減衰定数(歪みエネルギー比例減衰)", damping);
    if (coefficients) ExpectRows(tables, "YF2フレームの減衰係数", damping);
    ExpectRows(tables, "YF2フレームの復元力特性定義データ", definition);
    ExpectRows(tables, "YF2フレームの復元力特性データ", parameters);
  }

  // Multi-shear-spring elements of the second storey: levers from floor 2's centre in
  // the element's turned axes.
  {
    std::vector<std::vector<std::string>> data, stiffness, damping, definition, parameters;
    for (int e = 2; e >= 1; --e) {
      const MssElement& m = b.mss[e - 1];
      const std::string n = std::to_string(e);
      double u, v;
      Rotate(m.x - b.floors[1].xc, m.y - b.floors[1].yc, m.angle, u, v);
      data.push_back(
          {n, m.name, "2", m.fromBase ? "0" : "1", "2", F("%6.2f", v), F("%6.2f", u), F("%4.2f", Rad(m.angle))});
      stiffness.push_back({n, m.name, F("%7.2f", m.s.K1())});
      damping.push_back({n, m.name, F("%6.4f", constants ? m.s.h : m.s.c)});
      definition.push_back(Join({n, m.name}, Definition(m.s, m.s.Own(), zeroDuctility)));
      parameters.push_back(Join({n, m.name}, Parameters(m.s, m.s.Own())));
    }
    ExpectRows(tables, "質点間ＭＳＳ要素のデータ", data);
    ExpectRows(tables, "質点間ＭＳＳ要素の初期剛性", stiffness);
    if (constants) ExpectRows(tables, "質点間ＭＳＳ要素の減衰定数(歪みエネルギー比例減衰)", damping);
    if (coefficients) ExpectRows(tables, "質点間ＭＳＳ要素の減衰係数", damping);
    ExpectRows(tables, "質点間ＭＳＳ要素の復元力特性定義データ", definition);
    ExpectRows(tables, "質点間ＭＳＳ要素の復元力特性データ", parameters);
  }

  // Base parts: X rows, then Y rows.
  struct Part {
    std::string title;
    const std::vector<BaseSpring>* springs;  // X, Y
    bool sway;
  };
  for (const Part& p : {Part{"基礎部スウェイ", b.sways, true}, Part{"基礎部ロッキング", b.rocks, false}}) {
    std::vector<std::vector<std::string>> data, stiffness, damping, definition, parameters;
    for (int d = 1; d <= 2; ++d)
      for (size_t j = 1; j <= p.springs[d - 1].size(); ++j) {
        const Place& pl = p.springs[d - 1][j - 1].place;
        const Spring& s = p.springs[d - 1][j - 1].s;
        const std::string row = (d == 1 ? "X-" : "Y-") + std::to_string(j),
                          name = (d == 1 ? "X-" : "Y-") + std::string(p.springs[d - 1][j - 1].name);
        double radians, offset;
        pl.Offset(d, b.base.x, b.base.y, radians, offset);
        if (p.sway) {
          data.push_back({row, name, F("%6.2f", offset), F("%4.2f", radians)});
        } else {
          data.push_back({row, name, F("%4.2f", radians)});
        }
        stiffness.push_back({row, name, F("%7.2f", s.K1())});
        damping.push_back({row, name, F("%6.4f", constants ? s.h : s.c)});
        definition.push_back(Join({row, name}, Definition(s, s.Own(), zeroDuctility)));
        parameters.push_back(Join({row, name}, Parameters(s, s.Own())));
      }
    ExpectRows(tables, p.title + "のデータ", data);
    ExpectRows(tables, p.title + "の初期剛性", stiffness);
    if (constants) ExpectRows(tables, p.title + "の減衰定数(歪みエネルギー比例減衰)", damping);
    if (coefficients) ExpectRows(tables, p.title + "の減衰係数", damping);
    ExpectRows(tables, p.title + "の復元力特性定義データ", definition);
    ExpectRows(tables, p.title + "の復元力特性データ", parameters);
  }
  {
    double u, v;
    Rotate(b.bmssX - b.base.x, b.bmssY - b.base.y, b.bmssAngle, u, v);
    const Spring& s = b.bmss;
    ExpectRows(tables, "基礎部ＭＳＳ要素のデータ",
               {{"1", b.bmssName, F("%6.2f", v), F("%6.2f", u), F("%4.2f", Rad(b.bmssAngle))}});
    ExpectRows(tables, "基礎部ＭＳＳ要素の初期剛性", {{"1", b.bmssName, F("%7.2f", s.K1())}});
    if (constants)
      ExpectRows(tables, "基礎部ＭＳＳ要素の減衰定数(歪みエネルギー比例減衰)", {{"1", b.bmssName, F("%6.4f", s.h)}});
    if (coefficients) ExpectRows(tables, "基礎部ＭＳＳ要素の減衰係数", {{"1", b.bmssName, F("%6.4f", s.c)}});
    ExpectRows(tables, "基礎部ＭＳＳ要素の復元力特性定義データ",
               {Join({"1", b.bmssName}, Definition(s, s.Own(), zeroDuctility))});
    ExpectRows(tables, "基礎部ＭＳＳ要素の復元力特性データ", {Join({"1", b.bmssName}, Parameters(s, s.Own()))});
  }

  // The base's damping: the ratios the solvers take for base damping given by ratios, the
  // coefficients for base damping given by coefficients.
  if (b.baseDamping == 11 || (b.baseDamping >= 21 && b.baseDamping <= 24)) {
    ExpectRows(tables, "基礎部の減衰定数",
               {{"", "スウェイ", F("%6.4f", b.base.h6[0]), F("%6.4f", b.base.h6[1]),
                 b.baseRotation ? F("%6.4f", b.base.h6[2]) : ""},
                {"", "ロッキング", F("%6.4f", b.base.h6[3]), F("%6.4f", b.base.h6[4]), ""}});
  }
  if (b.baseDamping == 31) {
    ExpectRows(tables, "基礎部の減衰係数",
               {{"", "スウェイ", F("%6.4f", b.base.c7[0]), F("%6.4f", b.base.c7[1]),
                 b.baseRotation ? F("%6.4f", b.base.c7[2]) : ""},
                {"", "ロッキング", F("%6.4f", b.base.c7[3]), F("%6.4f", b.base.c7[4]), ""}});
  }
}

// The maximum-response tables of a response file: by table title, quantity heading (up to its
// first comma) and row label, the printed maximum and its time.
struct Maximum {
  std::string value;
  double time;
};
using MaximumTables = std::map<std::string, std::map<std::string, std::map<std::string, Maximum>>>;

MaximumTables ResponseMaxima(const std::string& path) {
  MaximumTables tables;
  std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(path));
  std::string title, quantity;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) {
      if (i + 1 < lines.size()) title = lines[i + 1];
      quantity.clear();
      continue;
    }
    const std::vector<std::string> cells = Cells(lines[i]);
    if (lines[i].rfind("最大", 0) == 0) {
      quantity = cells[0];
    } else if (!quantity.empty() && cells.size() == 3) {
      tables[title][quantity][cells[0]] = Maximum{cells[1], std::atof(cells[2].c_str())};
    }
  }
  return tables;
}

// The rows of a history file whose time cell is a time (without the rows of a plastic state),
// as texts.
std::vector<std::vector<std::string>> HistoryCells(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3 || cells[1].empty()) continue;
    char* end = nullptr;
    std::strtod(cells[1].c_str(), &end);
    if (end == cells[1].c_str() || *end != '\0') continue;
    rows.push_back(cells);
  }
  return rows;
}

// A maximum of the response file and the history column it is the largest magnitude of.
struct MaximumOfHistory {
  std::string title, quantity, row;
  std::string file;  // in the wave's history folder
  size_t column;     // of the history's cells after the label and the time, from 1
};

// Every printed maximum is the largest magnitude of its printed history (the tables print
// magnitudes), and the history has that magnitude at the printed time, each to the printed digits.
void ExpectMaximaOfHistories(const std::string& data, const std::vector<MaximumOfHistory>& checks) {
  const MaximumTables maxima = ResponseMaxima(data + "/応答 1.csv");
  for (const MaximumOfHistory& c : checks) {
    SCOPED_TRACE(c.title + " " + c.quantity + " " + c.row + " <> " + c.file);
    const auto table = maxima.find(c.title);
    ASSERT_NE(table, maxima.end());
    const auto quantity = table->second.find(c.quantity);
    ASSERT_NE(quantity, table->second.end());
    const auto row = quantity->second.find(c.row);
    ASSERT_NE(row, quantity->second.end());
    const std::vector<std::vector<std::string>> history = HistoryCells(data + "/History(1)/" + c.file);
    ASSERT_GT(history.size(), 50u);
    double largest = 0.0;
    for (const auto& cells : history) largest = std::max(largest, std::fabs(std::atof(cells.at(c.column + 1).c_str())));
    ASSERT_GT(largest, 0.0);
    // The histories are kept in single precision, the maxima in double: the two printed values
    // may differ in their last digit.
    const double printed = std::fabs(std::atof(row->second.value.c_str())), digit = 1.2e-4 * largest;
    EXPECT_NEAR(printed, largest, digit) << row->second.value;
    bool at = false;
    for (const auto& cells : history) {
      if (std::fabs(std::atof(cells[1].c_str()) - row->second.time) > 1e-7) continue;
      at = true;
      EXPECT_NEAR(std::fabs(std::atof(cells.at(c.column + 1).c_str())), printed, digit)
          << "the history at the maximum's time: " << cells.at(c.column + 1);
    }
    EXPECT_TRUE(at) << "no history row at the maximum's time " << row->second.time;
  }
}

// Springs of their own values: every rule and skeleton of the building differs from its
// neighbours', every base point kind occurs.
Spring S(int rule, int skeleton, double k, double kf, double f1, double f2, double ff, double a2, double a3, double ul,
         int bp, double bv, double h, double c) {
  return Spring{rule, skeleton, k, kf, f1, f2, ff, a2, a3, ul, bp, bv, h, c};
}

Building Every(const char* name, int damping, int baseDamping, int kind) {
  Building b{};
  b.name = name;
  b.damping = damping;
  b.baseDamping = baseDamping;
  b.kind = kind;
  b.floors[0] = Floor{"F1a", 345.0, 112.0, -38.0, 1470.0, 1390.0, 2.9e7, {0.021, 0.022, 0.024}};
  b.floors[1] = Floor{"F2b", 760.0, 96.0, 57.0, 1130.0, 1060.0, 1.7e7, {0.025, 0.027, 0.028}};
  for (int m = 0; m < 10; ++m) b.modeDamping[m] = 0.0113 + 0.0021 * m;
  const Base base{14.0, -22.0, 2100.0, 2050.0, 3.3e7, 4.1e8, 3.7e8, {}, {}, {}};
  b.base = base;
  for (int g = 0; g < 5; ++g) {
    b.base.h3[g] = 0.031 + 0.001 * g;
    b.base.h6[g] = 0.041 + 0.001 * g;
    b.base.c7[g] = g < 3 ? 71.0 + g : 7.4e4 + 1.0e3 * (g - 3);
  }
  b.xFrames = {XFrame{"XF1",
                      Place{0.0, 0.0, -240.0},
                      {Place{0.0, 0.0, -210.0}, Line2(30.0, -205.0, 430.0, -160.0)},
                      {"xs1", "xs2"},
                      {S(1, 1, 1850.0, 1.15, 210.0, 0.0, 1.2, 0.13, 0.0, 0.35, 1, 0.0, 0.024, 3.1),
                       S(2, 2, 1320.0, 0.85, 150.0, 260.0, 1.1, 0.27, 0.06, 0.45, 2, 0.0, 0.026, 2.7)}},
               XFrame{"XF3",
                      Place{0.0, 0.0, 260.0},
                      {Place{-5.0, 10.0, 235.0}, Place{3.0, -20.0, 250.0}},
                      {"xt1", "xt2"},
                      {S(5, 2, 980.0, 1.4, 130.0, 170.0, 0.85, 0.29, 0.11, 0.25, 0, 1.9, 0.031, 2.4),
                       S(3, 1, 1170.0, 0.95, 115.0, 0.0, 1.35, 0.19, 0.0, 0.55, 1, 0.0, 0.033, 2.2)}}};
  b.yFrame = Place{0.0, 310.0, 0.0};
  b.yNodes[0] = Line2(290.0, 12.0, 262.0, 390.0);
  b.yNodes[1] = Place{-6.0, 275.0, -16.0};
  b.yNames[0] = "ym1";
  b.yNames[1] = "ym2";
  b.yNames[2] = "ys3";
  b.yNames[3] = "ys4";
  b.E[0] = 2750.0;
  b.E[1] = 2430.0;
  b.I[0] = 7.6e6;
  b.I[1] = 5.3e6;
  b.IFactor[0] = 1.35;
  b.IFactor[1] = 1.2;
  b.G[0] = 1010.0;
  b.G[1] = 980.0;
  b.A[0] = 3100.0;
  b.A[1] = 2650.0;
  b.AFactor[0] = 0.8;
  b.AFactor[1] = 0.75;
  b.yMembers[0] = S(3, 2, 0.0, 1.0, 330.0, 520.0, 1.05, 0.22, 0.04, 0.55, 2, 0.0, 0.028, 4.3);
  b.yMembers[1] = S(1, 1, 0.0, 1.0, 270.0, 0.0, 0.95, 0.18, 0.0, 0.65, 0, 1.37, 0.029, 3.9);
  b.ySprings[0] = S(5, 1, 760.0, 1.25, 95.0, 0.0, 1.3, 0.31, 0.0, 0.25, 0, 2.45, 0.032, 1.9);
  b.ySprings[1] = S(2, 2, 640.0, 0.9, 70.0, 120.0, 0.8, 0.35, 0.12, 0.15, 2, 0.0, 0.034, 1.6);
  const Spring ms1 = S(1, 1, 880.0, 1.6, 120.0, 0.0, 1.15, 0.21, 0.0, 0.4, 1, 0.0, 0.036, 2.3);
  const Spring ms2 = S(2, 2, 530.0, 0.85, 60.0, 95.0, 1.4, 0.33, 0.09, 0.3, 2, 0.0, 0.038, 2.1);
  b.mss[0] = MssElement{"ms1", 6, 35.0, 150.0, -90.0, ms1};
  b.mss[1] = MssElement{"ms2", 4, 0.0, -240.0, 20.0, ms2};
  b.mss[1].fromBase = true;
  // Two sway springs in X and one in Y, one rocking spring in X and two in Y.
  b.sways[0] = {{"swx", Line2(40.0, 16.0, 340.0, -20.0),
                 S(1, 1, 5200.0, 1.3, 640.0, 0.0, 1.1, 0.16, 0.0, 0.5, 1, 0.0, 0.042, 55.0)},
                {"swx2", Place{-7.0, -60.0, -44.0},
                 S(3, 2, 3100.0, 1.05, 380.0, 610.0, 0.95, 0.21, 0.08, 0.35, 2, 0.0, 0.039, 41.0)}};
  b.sways[1] = {{"swy", Place{12.0, -35.0, 8.0},
                 S(2, 2, 4700.0, 0.9, 520.0, 830.0, 1.25, 0.24, 0.07, 0.6, 0, 3.6, 0.044, 48.0)}};
  b.rocks[0] = {{"rkx", Place{0.0, 20.0, 10.0},
                 S(1, 1, 8.5e9, 1.1, 2.4e6, 0.0, 1.2, 0.11, 0.0, 0.7, 2, 0.0, 0.046, 3.2e5)}};
  b.rocks[1] = {{"rky", Line2(5.0, -15.0, 50.0, 285.0),
                 S(1, 2, 7.9e9, 0.95, 2.1e6, 3.3e6, 1.05, 0.19, 0.05, 0.8, 0, 0.0042, 0.048, 2.8e5)},
                {"rky2", Place{4.0, -25.0, 30.0},
                 S(2, 1, 5.6e9, 1.15, 1.7e6, 0.0, 0.9, 0.14, 0.0, 0.45, 1, 0.0, 0.051, 2.2e5)}};
  b.bmssName = "bm1";
  b.bmssAngle = 25.0;
  b.bmssX = 60.0;
  b.bmssY = -70.0;
  b.bmss = S(2, 1, 3900.0, 1.45, 410.0, 0.0, 0.9, 0.26, 0.0, 0.45, 1, 0.0, 0.049, 37.0);
  return b;
}

// The maximum-response tables of the same building: every kind of quantity that has a history
// of its own (floors, storeys, the base's sway and rocking, frame nodes and elements, multi-shear
// springs, sway, rocking and base multi-shear springs) in X and Y and, for the floors, rotation.
class ModelTablesMaxima : public testing::TestWithParam<Building> {};

TEST_P(ModelTablesMaxima, EveryMaximumIsThatOfItsHistory) {
  const Building& b = GetParam();
  // An elastic analysis shows no ductility: every ductility maximum and its time read 0.
  const bool zeroDuctility = b.kind != 3;
  Chain chain(Chain::FromText{}, "model", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const std::string centre = "［重心（剛床・基礎部）に関する最大応答値］", storey = "［重心間（剛床間・基礎部）に関する最大応答値］";
  const std::string nodes = "［フレーム質点に関する最大応答値］", elements = "［フレーム要素に関する最大応答値］";
  const std::string mss = "［剛床間MSS要素に関する最大応答値］", sway = "［スウェイ要素に関する最大応答値］";
  const std::string bmss = "基礎部MSS要素に関する最大応答値", rock = "［ロッキング要素に関する最大応答値］";
  const char* const motion[4] = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)",
                                 "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)"};
  std::vector<MaximumOfHistory> checks;
  for (int q = 0; q < 4; ++q) {
    const size_t k = size_t(q) + 1;
    for (int f = 1; f <= 2; ++f) {
      const std::string name = b.floors[f - 1].name, file = "Fl-0" + std::to_string(f) + ".csv";
      checks.push_back({centre, motion[q], "Ｘ-" + name, file, k});
      checks.push_back({centre, motion[q], "Ｙ-" + name, file, k + 4});
      checks.push_back({centre, motion[q], "θ-" + name, file, k + 8});
      for (size_t x = 1; x <= b.xFrames.size(); ++x)
        checks.push_back({nodes, motion[q], b.xFrames[x - 1].name + "-" + name,
                          "Ma-X0" + std::to_string(x) + "0" + std::to_string(f) + ".csv", k});
      checks.push_back({nodes, motion[q], "YF2-" + name, "Ma-Y010" + std::to_string(f) + ".csv", k});
    }
    checks.push_back({centre, motion[q], "Ｘ-SWAY", "Base-Sw.csv", k});
    checks.push_back({centre, motion[q], "Ｙ-SWAY", "Base-Sw.csv", k + 5});
    checks.push_back({centre, motion[q], "Ｘ-ROCK", "Base-Rc.csv", k});
    checks.push_back({centre, motion[q], "Ｙ-ROCK", "Base-Rc.csv", k + 5});
  }
  for (int e = 1; e <= 2; ++e) {
    const std::string label = e == 1 ? "st1" : "st2", file = "Fe-0" + std::to_string(e) + ".csv";
    checks.push_back({storey, "最大変位(層間変位)(cm:rad)", "Ｘ-" + label, file, 1});
    checks.push_back({storey, "最大変位(層間変位)(cm:rad)", "Ｙ-" + label, file, 4});
    checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｘ-" + label, file, 2});
    checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｙ-" + label, file, 5});
  }
  checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｘ-SWAY", "Base-Sw.csv", 5});
  checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｙ-SWAY", "Base-Sw.csv", 10});
  checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｘ-ROCK", "Base-Rc.csv", 5});
  checks.push_back({storey, "最大せん断力(kN:kN･cm)", "Ｙ-ROCK", "Base-Rc.csv", 10});
  for (size_t x = 1; x <= b.xFrames.size(); ++x) {
    for (int i = 1; i <= 2; ++i) {
      const std::string file = "El-X0" + std::to_string(x) + "0" + std::to_string(i) + ".csv",
                        label = b.xFrames[x - 1].name + "-" + b.xFrames[x - 1].names[i - 1];
      checks.push_back({elements, "最大層間変位(cm)", label, file, 1});
      checks.push_back({elements, "最大せん断力(kN)", label, file, 3});
    }
  }
  for (int i = 1; i <= 4; ++i) {
    const std::string file = "El-Y010" + std::to_string(i) + ".csv", label = std::string("YF2-") + b.yNames[i - 1];
    checks.push_back({elements, "最大層間変位(cm)", label, file, 1});
    checks.push_back({elements, "最大せん断力(kN)", label, file, 3});
  }
  for (int e = 1; e <= 2; ++e) {
    const std::string file = "Fm-00" + std::to_string(e) + ".csv";
    checks.push_back({mss, "最大層間変位(cm)", std::string("Ｘ-") + b.mss[e - 1].name, file, 1});
    checks.push_back({mss, "最大層間変位(cm)", std::string("Ｙ-") + b.mss[e - 1].name, file, 4});
    checks.push_back({mss, "最大せん断力(kN)", std::string("Ｘ-") + b.mss[e - 1].name, file, 2});
    checks.push_back({mss, "最大せん断力(kN)", std::string("Ｙ-") + b.mss[e - 1].name, file, 5});
  }
  checks.push_back({bmss, "最大変位(cm)", std::string("Ｘ-") + b.bmssName, "Bm-01.csv", 1});
  checks.push_back({bmss, "最大変位(cm)", std::string("Ｙ-") + b.bmssName, "Bm-01.csv", 4});
  checks.push_back({bmss, "最大せん断力(kN)", std::string("Ｘ-") + b.bmssName, "Bm-01.csv", 2});
  checks.push_back({bmss, "最大せん断力(kN)", std::string("Ｙ-") + b.bmssName, "Bm-01.csv", 5});
  for (int d = 1; d <= 2; ++d) {
    const std::string p = d == 1 ? "Ｘ-" : "Ｙ-";
    for (size_t j = 1; j <= b.sways[d - 1].size(); ++j) {
      const std::string file = "Sw-" + std::string(d == 1 ? "X0" : "Y0") + std::to_string(j) + ".csv";
      checks.push_back({sway, "最大変位(cm)", p + b.sways[d - 1][j - 1].name, file, 1});
      checks.push_back({sway, "最大せん断力(kN)", p + b.sways[d - 1][j - 1].name, file, 2});
    }
    for (size_t j = 1; j <= b.rocks[d - 1].size(); ++j) {
      const std::string file = "Rc-" + std::string(d == 1 ? "X0" : "Y0") + std::to_string(j) + ".csv";
      checks.push_back({rock, "最大変位(rad)", p + b.rocks[d - 1][j - 1].name, file, 1});
      checks.push_back({rock, "最大モーメント(kN･cm)", p + b.rocks[d - 1][j - 1].name, file, 2});
    }
  }
  ExpectMaximaOfHistories(chain.data, checks);

  // Quantities formed from a maximum: a storey's, a frame element's and a multi-shear-spring
  // element's drift angle is its drift over its height, a storey's shear coefficient its shear
  // over the weight it carries (its upper floor's and every floor's above), at the same time.
  struct Formed {
    std::string title, quantity, from, row;
    double divisor;
  };
  const double heights[2] = {b.floors[0].height, b.floors[1].height - b.floors[0].height};
  std::vector<Formed> formed;
  for (int e = 1; e <= 2; ++e) {
    const std::string label = e == 1 ? "st1" : "st2";
    const double h = heights[e - 1];
    const double carriedX = b.floors[1].weightX + (e == 1 ? b.floors[0].weightX : 0.0);
    const double carriedY = b.floors[1].weightY + (e == 1 ? b.floors[0].weightY : 0.0);
    formed.push_back({storey, "最大層間変形角(rad)", "最大変位(層間変位)(cm:rad)", "Ｘ-" + label, h});
    formed.push_back({storey, "最大層間変形角(rad)", "最大変位(層間変位)(cm:rad)", "Ｙ-" + label, h});
    formed.push_back({storey, "最大せん断力係数", "最大せん断力(kN:kN･cm)", "Ｘ-" + label, carriedX});
    formed.push_back({storey, "最大せん断力係数", "最大せん断力(kN:kN･cm)", "Ｙ-" + label, carriedY});
    for (const XFrame& x : b.xFrames)
      formed.push_back({elements, "最大層間変形角(rad)", "最大層間変位(cm)", x.name + "-" + x.names[e - 1], h});
  }
  // The seismic coefficients of the floors and the sway: the largest absolute acceleration over
  // the acceleration of gravity the masses are formed with (the weights over 980).
  for (const std::string& row : {std::string("Ｘ-") + b.floors[0].name, std::string("Ｙ-") + b.floors[0].name,
                                 std::string("Ｘ-") + b.floors[1].name, std::string("Ｙ-") + b.floors[1].name,
                                 std::string("Ｘ-SWAY"), std::string("Ｙ-SWAY")})
    formed.push_back({centre, "最大震度係数", "最大絶対加速度(cm/sec2:rad/sec2)", row, 980.0});
  for (int e = 1; e <= 2; ++e) {
    const double h = b.mss[e - 1].Height(b.floors);
    formed.push_back({mss, "最大層間変形角(rad)", "最大層間変位(cm)", std::string("Ｘ-") + b.mss[e - 1].name, h});
    formed.push_back({mss, "最大層間変形角(rad)", "最大層間変位(cm)", std::string("Ｙ-") + b.mss[e - 1].name, h});
  }
  {
    const MaximumTables all = ResponseMaxima(chain.data + "/応答 1.csv");
    for (const Formed& f : formed) {
      SCOPED_TRACE(f.title + " " + f.quantity + " " + f.row);
      const auto& table = all.at(f.title);
      const Maximum& from = table.at(f.from).at(f.row);
      const Maximum& value = table.at(f.quantity).at(f.row);
      const double expected = std::atof(from.value.c_str()) / f.divisor;
      ASSERT_GT(expected, 0.0);
      EXPECT_NEAR(std::atof(value.value.c_str()), expected, 2e-4 * expected);
      EXPECT_NEAR(value.time, from.time, 1e-9);
    }
  }

  // The ductilities: the largest deformation over the element's direct value, first and second
  // break point, as the model file shows them (those of the X frame's springs, the sway and the
  // rocking springs).
  const MaximumTables maxima = ResponseMaxima(chain.data + "/応答 1.csv");
  struct Ductile {
    std::string title, deformation, row;
    const Spring& s;
  };
  std::vector<Ductile> ductile;
  for (const XFrame& x : b.xFrames)
    for (int i = 1; i <= 2; ++i)
      ductile.push_back({elements, "最大層間変位(cm)", x.name + "-" + x.names[i - 1], x.springs[i - 1]});
  for (int d = 1; d <= 2; ++d) {
    const std::string p = d == 1 ? "Ｘ-" : "Ｙ-";
    for (const BaseSpring& e : b.sways[d - 1]) ductile.push_back({sway, "最大変位(cm)", p + e.name, e.s});
    for (const BaseSpring& e : b.rocks[d - 1]) ductile.push_back({rock, "最大変位(rad)", p + e.name, e.s});
  }
  // The springs beside the Y frame's beams (a frame of setting 1, whose table shows the
  // ductilities of the elements' own deformation, the beam's shear beside which a spring works,
  // rather than of the storey's drift): the largest of the deformation column of their histories
  // over their own base values.
  for (int i = 3; i <= 4; ++i) {
    const Spring& s = b.ySprings[i - 3];
    const std::string row = std::string("YF2-") + b.yNames[i - 1];
    SCOPED_TRACE(row);
    double largest = 0.0;
    for (const auto& cells : HistoryCells(chain.data + "/History(1)/El-Y010" + std::to_string(i) + ".csv"))
      largest = std::max(largest, std::fabs(std::atof(cells.at(3).c_str())));
    ASSERT_GT(largest, 0.0);
    const double divisors[3] = {s.baseValue, s.Own().D1, s.Own().D2};
    const char* const quantities[3] = {"最大塑性率０", "最大塑性率１", "最大塑性率２"};
    for (int k = 0; k < 3; ++k) {
      const Maximum& m = maxima.at(elements).at(quantities[k]).at(row);
      if (zeroDuctility) {
        EXPECT_EQ(m.value, "0.0000") << quantities[k];
        EXPECT_EQ(m.time, 0.0) << quantities[k];
        continue;
      }
      if (divisors[k] <= 0.0) continue;
      const double ductility = std::atof(m.value.c_str());
      EXPECT_NEAR(ductility, largest / divisors[k], 2e-4 * largest / divisors[k]) << quantities[k];
    }
  }
  for (const Ductile& e : ductile) {
    SCOPED_TRACE(e.title + " " + e.row);
    const auto& table = maxima.at(e.title);
    const double deformation = std::atof(table.at(e.deformation).at(e.row).value.c_str());
    ASSERT_GT(deformation, 0.0);
    const double divisors[3] = {e.s.baseValue, e.s.Own().D1, e.s.Own().D2};
    const char* const quantities[3] = {"最大塑性率０", "最大塑性率１", "最大塑性率２"};
    for (int k = 0; k < 3; ++k) {
      const Maximum& m = table.at(quantities[k]).at(e.row);
      if (zeroDuctility) {
        EXPECT_EQ(m.value, "0.0000") << quantities[k];
        EXPECT_EQ(m.time, 0.0) << quantities[k];
        continue;
      }
      if (divisors[k] <= 0.0) continue;
      const double ductility = std::atof(m.value.c_str());
      EXPECT_NEAR(ductility, deformation / divisors[k], 2e-4 * deformation / divisors[k]) << quantities[k];
    }
  }
}

// `b` with the floors' motion kept relative, without the rocking.
Building WithoutRocking(Building b) {
  b.rocking = 1;
  return b;
}

// `b` with other analysis conditions.
Building With(Building b, int eigen, int integrator, int curve, int instant, int increments) {
  b.eigen = eigen;
  b.integrator = integrator;
  b.curve = curve;
  b.instant = instant;
  b.increments = increments;
  return b;
}

// `b` with its skeletons typed in input mode `mode`.
Building InputMode(Building b, int mode) {
  b.inputMode = mode;
  for (XFrame& x : b.xFrames)
    for (Spring& s : x.springs) s.mode = mode;
  for (Spring* s : {&b.yMembers[0], &b.yMembers[1], &b.ySprings[0], &b.ySprings[1],
                    &b.mss[0].s, &b.mss[1].s, &b.bmss})
    s->mode = mode;
  for (int d = 0; d < 2; ++d) {
    for (BaseSpring& e : b.sways[d]) e.s.mode = mode;
    for (BaseSpring& e : b.rocks[d]) e.s.mode = mode;
  }
  return b;
}

// `b` typed in tf.
Building InTf(Building b) {
  b.tf = true;
  return b;
}

// `b` with a floor element from the base to the top beside the storeys'.
Building Spanning(Building b) {
  b.spanning = true;
  return b;
}

// `b` under the wave scaled by `factor`, analysed from `start` to `end` in steps of `step`, its
// output from `outStart` to `outEnd` every `outStep`.
Building Window(Building b, double factor, double start, double end, double step, double outStart, double outEnd,
                double outStep) {
  b.waveFactor = factor;
  b.start = start;
  b.end = end;
  b.step = step;
  b.outStart = outStart;
  b.outEnd = outEnd;
  b.outStep = outStep;
  return b;
}

// `b` on a base that turns as well.
Building Turning(Building b) {
  b.baseRotation = true;
  return b;
}

// Elasto-plastic and elastic direct integration and modal superposition.
INSTANTIATE_TEST_SUITE_P(Every, ModelTablesMaxima,
                         testing::Values(Every("ElastoPlastic", 23, 11, 3), Every("ElasticDirect", 31, 31, 2),
                                         Every("ModalSuperposition", 11, 11, 1),
                                         WithoutRocking(Every("RelativeWithoutTheRocking", 23, 21, 3))),
                         [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Every, ModelTablesTable,
    testing::Values(Every("ElementDampingRatiosBaseRatios", 23, 11, 3),
                    Every("ElementDampingCoefficientsBaseCoefficients", 31, 31, 3),
                    Every("ElasticBaseRatiosByPeriod", 21, 22, 2),
                    With(Every("KineticEnergyDampingByJacobi", 24, 21, 3), 2, 6, 3, 1, 1),
                    With(Every("ModalDampingModalSuperposition", 11, 11, 1), 1, 8, 0, 0, 0),
                    With(Every("NewmarkBetaFifth", 23, 11, 3), 1, 5, 0, 0, 0),
                    Turning(Every("TurningBaseCoefficients", 31, 31, 3)),
                    Turning(Every("TurningBaseRatios", 22, 11, 3)),
                    InputMode(Every("ForcesAndStiffnessesTyped", 23, 11, 3), 1),
                    InputMode(Every("DisplacementsAndRatiosTyped", 31, 31, 3), 2),
                    InputMode(Every("DisplacementsAndStiffnessesTyped", 23, 21, 3), 3),
                    InTf(Turning(InputMode(Every("InTfTurningForcesAndStiffnesses", 31, 31, 3), 1))),
                    Spanning(Every("FloorElementFromTheBaseToTheTop", 23, 11, 3)),
                    Window(Every("ScaledWaveOutputWindow", 23, 11, 3), 0.73, 0.0, 1.2, 0.005, 0.15, 1.1, 0.02),
                    Window(Every("OutputBeyondTheAnalysis", 31, 31, 2), 1.35, 0.0, 0.8, 0.004, 0.05, 0.95, 0.012)),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

}  // namespace
