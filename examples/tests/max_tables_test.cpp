// The eigenvalue file and the maximum-response files of buildings whose every floor has its own
// height, weights, inertia and centre, on elastic multi-shear-spring storeys at places of their
// own (so that the floors turn as they sway), with or without a swaying base, in kN and in tf,
// analysed in X, in Y, in both and with rotation, under several cases in several groups.
//
// The eigenvalue tables are checked cell by cell against an eigen solution worked out here from
// the typed values (mass matrix, hand stiffness matrix, LAPACK): eigenvalues, circular
// frequencies, periods, frequencies, participation factors, the modal damping typed per mode,
// mode shapes normalised to phi' M phi = 1 and the participation functions. The maximum tables
// are checked, case by case in their column pairs, against the histories each case printed and
// against the arithmetic the headings name: drift over the storey's height, shear over the weight
// the storey carries, acceleration over 980, the overturning moment as the sum over the storeys
// above of shear times height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "chain_run.h"
#include "structure/MassDamping.h"
#include "testsupport.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

using chaintest::Cells;

struct Floor {
  const char* name;
  double height, xc, yc, weightX, weightY, inertia;  // level, "*FlorCord", "*FlorWeig"
};

// An elastic multi-shear-spring element of the storey below floor `upper` (from the floor below,
// or from the ground or base for the first storey).
struct Element {
  int upper, springs;
  double angle, x, y, stiffness, factor;
  // A bilinear element: its rule ("*MuSSType", 0 elastic), strength and its factor ("*MuSSYild",
  // "*MuSSEnlr2"), stiffness ratio and unloading parameter ("*MuSSPlas") and the ductility base
  // value given directly ("*MuSSDuct").
  int rule = 0;
  double strength = 0.0, strengthFactor = 1.0, ratio = 0.0, unload = 0.0, baseValue = 0.0;
  double D1() const { return strength * strengthFactor / (stiffness * factor); }
};

// An elastic sway (or rocking) spring of the base in X (1) or Y (2), (dx, dy) from the base's
// centre.
struct Sway {
  int direction;
  double stiffness, factor, dx = 0.0, dy = 0.0;
};

constexpr double kEnd = 3.0;  // s of the record analysed, unless a case says otherwise

// A wave of a case: the record's scale in X and in Y (0: no such component), the time analysed
// and its step (every step written).
struct Wave {
  double x, y, end = kEnd, step = 0.01;
  double outStart = 0.0, outStep = 0.0;  // the output window's start and step (0: every step)
};

struct Building {
  const char* name;
  bool X = true, Y = true, R = true;  // the floors' freedoms ("*Disp" 1 to 3)
  bool tf = false;                    // "*Unit" 1
  int baseDamping = 0;                // "*Damp" 2
  int eigen = 1;                      // "*Eign" 1: 1 Householder and bisection, 2 Jacobi
  int damping = 11;                   // "*Damp" 1: 1 mass-, 2 stiffness-proportional, 3 Rayleigh, 11 modal
  int kind = 2;                       // "*Resp" 1: 1 modal superposition, 2 direct integration, 3 elasto-plastic
  std::vector<Floor> floors;
  std::vector<Element> elements;
  double baseX = 0.0, baseY = 0.0, baseWeightX = 0.0, baseWeightY = 0.0;
  std::vector<Sway> sways;
  bool turning = false;  // "*Disp" 6: the base turns, of the inertia below
  double baseInertia = 0.0;
  std::vector<Sway> rocks;  // rocking springs ("*Disp" 7, 8 by their directions)
  double rockWeightX = 0.0, rockWeightY = 0.0;
  std::vector<std::vector<Wave>> groups;  // the cases of each group
  bool SwayX() const {
    return std::any_of(sways.begin(), sways.end(), [](const Sway& s) { return s.direction == 1; });
  }
  bool SwayY() const {
    return std::any_of(sways.begin(), sways.end(), [](const Sway& s) { return s.direction == 2; });
  }
  bool HasBase() const { return !sways.empty() || !rocks.empty() || turning; }
  bool RockX() const {
    return std::any_of(rocks.begin(), rocks.end(), [](const Sway& s) { return s.direction == 1; });
  }
  bool RockY() const {
    return std::any_of(rocks.begin(), rocks.end(), [](const Sway& s) { return s.direction == 2; });
  }
  size_t WaveCount() const {
    size_t n = 0;
    for (const auto& g : groups) n += g.size();
    return n;
  }
  // The modal damping ratio typed for mode m (from 1).
  static double ModeDamping(int m) { return 0.0117 + 0.0023 * m; }
};

void PrintTo(const Building& b, std::ostream* os) { *os << b.name; }

std::string BuildingText(const Building& b) {
  const int F = static_cast<int>(b.floors.size());
  int nx = 0, ny = 0;
  for (const Sway& s : b.sways) (s.direction == 1 ? nx : ny)++;
  int rx = 0, ry = 0;
  for (const Sway& s : b.rocks) (s.direction == 1 ? rx : ry)++;
  const bool base = b.HasBase();
  std::string t;
  const std::string disp = std::string(b.X ? "1" : "0") + "," + (b.Y ? "1" : "0") + "," + (b.R ? "1" : "0") + "," +
                           (b.SwayX() ? "1" : "0") + "," + (b.SwayY() ? "1" : "0") + "," + (b.turning ? "1" : "0") + "," +
                           (b.RockX() ? "1" : "0") + "," + (b.RockY() ? "1" : "0");
  Lines(t, {"*Titl", "1,Maximum tables", "*Unit", b.tf ? "1" : "0", "*Disp", disp, "*Flor", std::to_string(F),
            "*FlorElem", std::to_string(F), "*MuSS", std::to_string(b.elements.size())});
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const std::string k = std::to_string(e);
    Lines(t, {"*MuSSShSp", k + "," + k + "," + std::to_string(b.elements[e - 1].springs)});
  }
  if (!b.sways.empty()) Lines(t, {"*Sway", std::to_string(nx) + "," + std::to_string(ny)});
  if (!b.rocks.empty()) Lines(t, {"*Rock", std::to_string(rx) + "," + std::to_string(ry)});
  const size_t waves = b.WaveCount();
  Lines(t, {"*Wave", std::to_string(waves), "*Grop", std::to_string(b.groups.size())});
  for (size_t g = 1; g <= b.groups.size(); ++g)
    Lines(t, {"*Case", std::to_string(g) + "," + std::to_string(g) + "," + std::to_string(b.groups[g - 1].size())});
  Lines(t, {"*Matr", "0,0,0", "*Eign", std::to_string(b.eigen), "*Damp",
            std::to_string(b.damping) + "," + std::to_string(b.baseDamping), "*Resp",
            std::to_string(b.kind) + ",4,0,0,0,0,0,0"});
  std::string name, height, cord, weight;
  for (int f = 1; f <= F; ++f) {
    const Floor& fl = b.floors[static_cast<size_t>(f - 1)];
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    name += k + fl.name + "\r\n";
    height += k + std::to_string(f) + "," + Number(fl.height) + "\r\n";
    cord += k + "0,0," + Number(fl.xc) + "," + Number(fl.yc) + "\r\n";
    weight += k + Number(fl.weightX) + "," + Number(fl.weightY) + "," + Number(fl.inertia) + "\r\n";
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorCord\r\n" + cord + "*FlorWeig\r\n" + weight;
  t += "*FlElName\r\n";
  for (int f = 1; f <= F; ++f) Lines(t, {std::to_string(f) + "," + std::to_string(f) + ",s" + std::to_string(f)});
  t += "*FlElData\r\n";
  for (int f = 1; f <= F; ++f)
    Lines(t, {std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(f == 1 ? -1 : f - 1) + "," +
              std::to_string(f) + ",1"});
  std::string ename, data, ecord, type, stif, enlr, nonlinear;
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const Element& m = b.elements[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    ename += k + "m" + std::to_string(e) + "\r\n";
    data += k + std::to_string(m.upper) + "," + std::to_string(m.upper == 1 ? -1 : m.upper - 1) + "," +
            std::to_string(m.upper) + ",2\r\n";
    ecord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
    type += k + (m.rule == 0 ? std::string("0,0") : std::to_string(m.rule) + ",1") + "\r\n";
    if (m.rule != 0)
      nonlinear += "*MuSSYild\r\n" + k + Number(m.strength) + "\r\n*MuSSEnlr2\r\n" + k + Number(m.strengthFactor) +
                   "\r\n*MuSSPlas\r\n" + k + Number(m.ratio) + ",0.0," + Number(m.unload) + "\r\n*MuSSDuct\r\n" + k +
                   "10," + Number(m.baseValue) + "\r\n";
    stif += k + Number(m.stiffness) + "\r\n";
    enlr += k + Number(m.factor) + "\r\n";
  }
  t += "*MuSSName\r\n" + ename + "*MuSSData\r\n" + data + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + type +
       "*MuSSStif\r\n" + stif + "*MuSSEnlr1\r\n" + enlr + nonlinear;
  // Every element writes its histories.
  Lines(t, {"*MuSSStep", "1," + std::to_string(b.elements.size()) + ",1"});
  if (base) {
    Lines(t, {"*BaseCord", "0,0," + Number(b.baseX) + "," + Number(b.baseY), "*BaseWeig",
              Number(b.baseWeightX) + "," + Number(b.baseWeightY) + "," + Number(b.baseInertia) + "," +
                  Number(b.rockWeightX) + "," + Number(b.rockWeightY)});
    for (const auto& [family, springs] : {std::pair{std::string("Sway"), &b.sways}, {std::string("Rock"), &b.rocks}}) {
      int j[3] = {0, 0, 0};
      for (const Sway& s : *springs) {
        const int n = ++j[s.direction];
        const std::string k = std::to_string(s.direction) + "," + std::to_string(n) + "," + std::to_string(n) + ",";
        Lines(t, {"*" + family + "Name", k + family.substr(0, 1) + std::to_string(s.direction) + std::to_string(n),
                  "*" + family + "Cord",
                  k + "2,0.0,0,0," + Number(b.baseX + s.dx) + "," + Number(b.baseY + s.dy) + ",0,0,0,0",
                  "*" + family + "Type", k + "0,0", "*" + family + "Stif", k + Number(s.stiffness),
                  "*" + family + "Enlr1", k + Number(s.factor)});
      }
    }
  }
  t += "*ModeDamp1\r\n";
  for (int m = 1; m <= 3 * F + 5; ++m)
    Lines(t, {std::to_string(m) + "," + std::to_string(m) + "," + Number(Building::ModeDamping(m))});
  int w = 0;
  std::string data2, time, caseWave;
  for (size_t g = 1; g <= b.groups.size(); ++g) {
    for (size_t c = 1; c <= b.groups[g - 1].size(); ++c) {
      const Wave& wave = b.groups[g - 1][c - 1];
      const std::string n = std::to_string(++w);
      if (wave.x != 0.0) data2 += n + ",1,ELCENTRO,3,0.0,0.0,0.0," + Number(wave.x) + ",0.0\r\n";
      if (wave.y != 0.0) data2 += n + ",2,ELCENTRO,3,0.0,0.0,0.0," + Number(wave.y) + ",0.0\r\n";
      time += n + ",0.0," + Number(wave.end) + "," + Number(wave.step) + ",1," + Number(wave.outStart) + "," +
              Number(wave.end) + "," + Number(wave.outStep > 0.0 ? wave.outStep : wave.step) + "\r\n";
      caseWave += std::to_string(g) + "," + std::to_string(c) + "," + n + "\r\n";
    }
  }
  t += "*WaveData\r\n" + data2 + "*WaveTime\r\n" + time + "*CaseWave\r\n" + caseWave;
  return t;
}

// ---- the hand eigen solution ----------------------------------------------------------------------

// The freedoms in the order of the stored modes: floors X, Y, rotation (each when considered),
// then the base's X and Y.
struct Freedoms {
  int F = 0, x = -1, y = -1, r = -1, bx = -1, by = -1, br = -1, rx = -1, ry = -1, n = 0;  // first index (-1: none)
  explicit Freedoms(const Building& b, bool withBase) : F(static_cast<int>(b.floors.size())) {
    if (b.X) x = n, n += F;
    if (b.Y) y = n, n += F;
    if (b.R) r = n, n += F;
    if (withBase && b.SwayX()) bx = n++;
    if (withBase && b.SwayY()) by = n++;
    if (withBase && b.turning) br = n++;
    if (withBase && b.RockX()) rx = n++;
    if (withBase && b.RockY()) ry = n++;
  }
};

// The element's deformation in X (direction 1) or Y (2) over the freedoms: the upper floor's
// point less the lower floor's (or the base's), a point (x, y) of floor f moving by
// X - (y - yc) theta and Y + (x - xc) theta.
std::vector<double> Deformation(const Building& b, const Freedoms& d, const Element& m, int direction) {
  std::vector<double> row(static_cast<size_t>(d.n), 0.0);
  auto add = [&](int at, double v) {
    if (at >= 0) row[static_cast<size_t>(at)] += v;
  };
  for (auto [floor, sign] : {std::pair{m.upper, 1.0}, std::pair{m.upper - 1, -1.0}}) {
    if (floor < 1) {
      // The base's point under the element, turning about the base's centre (without the
      // floors' rotation the storeys stand at the centres, without levers).
      add(direction == 1 ? d.bx : d.by, sign);
      if (d.r >= 0) add(d.br, sign * (direction == 1 ? -(m.y - b.baseY) : m.x - b.baseX));
      continue;
    }
    const Floor& fl = b.floors[static_cast<size_t>(floor - 1)];
    add((direction == 1 ? d.x : d.y) < 0 ? -1 : (direction == 1 ? d.x : d.y) + floor - 1, sign);
    if (d.r >= 0) add(d.r + floor - 1, sign * (direction == 1 ? -(m.y - fl.yc) : m.x - fl.xc));
  }
  return row;
}

struct Modes {
  std::vector<double> lambda;               // ascending
  std::vector<std::vector<double>> phi;     // per mode, phi' M phi = 1
  std::vector<double> betaX, betaY, betaR;  // per mode
  std::vector<double> M, K;                 // the matrices solved (column-major)
};

Modes HandModes(const Building& b, bool withBase) {
  const Freedoms d(b, withBase);
  const size_t N = static_cast<size_t>(d.n);
  // The masses of the freedoms, then M = T' M0 T with T adding each rocking angle times the
  // floor's level to the floor's translation.
  std::vector<double> m0(N, 0.0), M(N * N, 0.0), K(N * N, 0.0);
  for (int f = 0; f < d.F; ++f) {
    const Floor& fl = b.floors[static_cast<size_t>(f)];
    if (d.x >= 0) m0[static_cast<size_t>(d.x + f)] = fl.weightX * core::FLOOR_MASS_FACTOR;
    if (d.y >= 0) m0[static_cast<size_t>(d.y + f)] = fl.weightY * core::FLOOR_MASS_FACTOR;
    if (d.r >= 0) m0[static_cast<size_t>(d.r + f)] = fl.inertia * core::FLOOR_MASS_FACTOR;
  }
  if (d.bx >= 0) m0[static_cast<size_t>(d.bx)] = b.baseWeightX / 980.0;
  if (d.by >= 0) m0[static_cast<size_t>(d.by)] = b.baseWeightY / 980.0;
  if (d.br >= 0) m0[static_cast<size_t>(d.br)] = b.baseInertia / 980.0;
  if (d.rx >= 0) m0[static_cast<size_t>(d.rx)] = b.rockWeightX / 980.0;
  if (d.ry >= 0) m0[static_cast<size_t>(d.ry)] = b.rockWeightY / 980.0;
  std::vector<double> T(N * N, 0.0);
  for (size_t i = 0; i < N; ++i) T[i * N + i] = 1.0;
  for (int f = 0; f < d.F; ++f) {
    const double h = b.floors[static_cast<size_t>(f)].height;
    if (d.rx >= 0 && d.x >= 0) T[size_t(d.rx) * N + size_t(d.x + f)] = h;
    if (d.ry >= 0 && d.y >= 0) T[size_t(d.ry) * N + size_t(d.y + f)] = h;
  }
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N; ++j)
      for (size_t k = 0; k < N; ++k) M[j * N + i] += T[i * N + k] * m0[k] * T[j * N + k];
  auto addRow = [&](const std::vector<double>& r, double k) {
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j < N; ++j) K[j * N + i] += k * r[i] * r[j];
  };
  for (const Element& e : b.elements)
    for (int dir = 1; dir <= 2; ++dir) addRow(Deformation(b, d, e, dir), e.stiffness * e.factor);
  // A sway spring at (dx, dy) from the base's centre also resists the base's turning.
  for (const auto& [springs, bx, by, br] :
       {std::tuple{&b.sways, d.bx, d.by, d.br}, std::tuple{&b.rocks, d.rx, d.ry, -1}}) {
    for (const Sway& s : *springs) {
      const int at = s.direction == 1 ? bx : by;
      if (at < 0) continue;
      std::vector<double> r(N, 0.0);
      r[static_cast<size_t>(at)] = 1.0;
      if (br >= 0) r[static_cast<size_t>(br)] = s.direction == 1 ? -s.dy : s.dx;
      addRow(r, s.stiffness * s.factor);
    }
  }
  // K phi = lambda M phi with phi' M phi = 1.
  std::vector<double> A;
  Modes r;
  r.lambda = chaintest::GeneralizedEigen(K, M, &A);
  r.M = M;
  r.K = K;
  // The influence vectors: the floors' translations and, with the base, the base's own.
  std::vector<double> iota[3];
  for (auto& v : iota) v.assign(N, 0.0);
  for (int f = 0; f < d.F; ++f) {
    if (d.x >= 0) iota[0][size_t(d.x + f)] = 1.0;
    if (d.y >= 0) iota[1][size_t(d.y + f)] = 1.0;
    if (d.r >= 0) iota[2][size_t(d.r + f)] = 1.0;
  }
  if (d.bx >= 0) iota[0][size_t(d.bx)] = 1.0;
  if (d.by >= 0) iota[1][size_t(d.by)] = 1.0;
  if (d.br >= 0) iota[2][size_t(d.br)] = 1.0;
  for (size_t k = 0; k < N; ++k) {
    std::vector<double> phi(A.begin() + std::ptrdiff_t(k * N), A.begin() + std::ptrdiff_t((k + 1) * N));
    double beta[3] = {0.0, 0.0, 0.0};
    for (int g = 0; g < 3; ++g)
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) beta[g] += phi[i] * M[j * N + i] * iota[g][j];
    r.phi.push_back(phi);
    r.betaX.push_back(beta[0]);
    r.betaY.push_back(beta[1]);
    r.betaR.push_back(beta[2]);
  }
  return r;
}

// The modal damping ratios and the damping matrix of the damping type, from the hand modes and
// the ratios typed per mode.
void Damping(const Building& b, const Modes& modes, std::vector<double>& zeta, std::vector<double>& C) {
  const size_t N = modes.lambda.size();
  std::vector<double> omega(N);
  for (size_t k = 0; k < N; ++k) omega[k] = std::sqrt(modes.lambda[k]);
  const double h1 = Building::ModeDamping(1), h2 = Building::ModeDamping(2), w1 = omega[0], w2 = omega[1];
  const double beta = 2.0 * (h2 * w2 - h1 * w1) / (w2 * w2 - w1 * w1);
  const double alpha = 2.0 * w1 * w2 * (h1 * w2 - h2 * w1) / (w2 * w2 - w1 * w1);
  zeta.assign(N, 0.0);
  C.assign(N * N, 0.0);
  for (size_t k = 0; k < N; ++k) {
    switch (b.damping) {
      case 1: zeta[k] = h1 * w1 / omega[k]; break;
      case 2: zeta[k] = h1 * omega[k] / w1; break;
      case 3: zeta[k] = beta * omega[k] / 2.0 + alpha / (2.0 * omega[k]); break;
      default: zeta[k] = Building::ModeDamping(int(k) + 1);
    }
  }
  for (size_t i = 0; i < N * N; ++i) {
    if (b.damping == 1) C[i] = 2.0 * h1 * w1 * modes.M[i];
    if (b.damping == 2) C[i] = 2.0 * h1 / w1 * modes.K[i];
    if (b.damping == 3) C[i] = alpha * modes.M[i] + beta * modes.K[i];
  }
  if (b.damping == 11) {
    // M (sum of 2 h w phi phi') M
    std::vector<double> MPhi(N);
    for (size_t k = 0; k < N; ++k) {
      for (size_t i = 0; i < N; ++i) {
        MPhi[i] = 0.0;
        for (size_t j = 0; j < N; ++j) MPhi[i] += modes.M[j * N + i] * modes.phi[k][j];
      }
      const double c = 2.0 * zeta[k] * omega[k];
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) C[j * N + i] += c * MPhi[i] * MPhi[j];
    }
  }
}

// ---- the eigenvalue file --------------------------------------------------------------------------

// One pass of the eigenvalue file: its result rows by label, its vector and function rows by label.
struct EigenPass {
  std::map<std::string, std::vector<std::string>> results, vectors, functions;
  std::vector<std::string> vectorOrder;
};

std::vector<EigenPass> EigenFile(const std::string& path) {
  std::vector<EigenPass> passes;
  int table = 0;  // 0 results, 1 vectors, 2 functions
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0) {
      passes.emplace_back();
      table = 0;
      continue;
    }
    if (line.empty() || passes.empty() || line.rfind("  ", 0) == 0) continue;
    std::vector<std::string> cells = Cells(line);
    const std::string label = cells[0];
    cells.erase(cells.begin());
    if (label.rfind("固有ベクトル", 0) == 0) {
      table = 1;
      continue;
    }
    if (label.rfind("刺激関数", 0) == 0) {
      table = 2;
      continue;
    }
    EigenPass& p = passes.back();
    if (table == 0) p.results[label] = cells;
    if (table == 1) p.vectors[label] = cells, p.vectorOrder.push_back(label);
    if (table == 2) p.functions[label] = cells;
  }
  return passes;
}

// A printed value of five significant digits against the expected one, whose column's largest
// magnitude is `scale`.
void ExpectPrinted(const std::string& cell, double expected, double scale, const std::string& what) {
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  ASSERT_TRUE(end != cell.c_str() && *end == '\0') << what << ": \"" << cell << "\"";
  EXPECT_NEAR(v, expected, 6e-5 * std::fabs(expected) + 1e-6 * scale) << what << ": " << cell;
}

// Pass 1 the superstructure, pass 2 the whole structure (the superstructure again without a base).
void ExpectEigenPass(const Building& b, const EigenPass& p, int pass, bool dampingHere) {
  const bool withBase = pass == 2 && b.HasBase();
  const Freedoms d(b, withBase);
  const Modes h = HandModes(b, withBase);
  const size_t N = static_cast<size_t>(d.n);
  std::vector<double> zeta, C;
  Damping(b, h, zeta, C);
  // The rows the pass shows, from the top floor down, then the base.
  std::vector<std::pair<std::string, int>> rows;
  auto floorRows = [&](const char* prefix, int first) {
    if (first < 0) return;
    for (int f = d.F; f >= 1; --f) rows.push_back({prefix + std::string(b.floors[size_t(f - 1)].name), first + f - 1});
  };
  floorRows("Ｘ-", d.x);
  if (d.bx >= 0) rows.push_back({"Ｘ-SWAY", d.bx});
  if (d.rx >= 0) rows.push_back({"Ｘ-ROCK", d.rx});
  floorRows("Ｙ-", d.y);
  if (d.by >= 0) rows.push_back({"Ｙ-SWAY", d.by});
  if (d.ry >= 0) rows.push_back({"Ｙ-ROCK", d.ry});
  floorRows("θ-", d.r);
  if (d.br >= 0) rows.push_back({"θ-BASE", d.br});
  std::vector<std::string> labels;
  for (const auto& r : rows) labels.push_back(r.first);
  EXPECT_EQ(p.vectorOrder, labels);
  std::vector<std::string> resultLabels = {"固有値", "固有円振動数", "固有周期(sec)", "固有振動数(Hz)"};
  // The factors of the directions considered: of the floors in the first pass, of the base in
  // the second (without a base the second is the first again).
  if (withBase ? b.SwayX() : b.X) resultLabels.push_back("刺激係数(Ｘ)");
  if (withBase ? b.SwayY() : b.Y) resultLabels.push_back("刺激係数(Ｙ)");
  if (withBase ? b.turning : b.R) resultLabels.push_back("刺激係数(θ)");
  resultLabels.push_back("減衰定数");
  std::vector<std::string> shown;
  for (const auto& [label, cells] : p.results) shown.push_back(label);
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> expectedShown = resultLabels;
  std::sort(expectedShown.begin(), expectedShown.end());
  EXPECT_EQ(shown, expectedShown);
  for (const auto& [label, cells] : p.results) ASSERT_EQ(cells.size(), N) << label;
  for (const auto& [label, cells] : p.vectors) ASSERT_EQ(cells.size(), N) << label;
  for (const auto& [label, cells] : p.functions) ASSERT_EQ(cells.size(), N) << label;

  for (size_t k = 0; k < N; ++k) {
    SCOPED_TRACE("mode " + std::to_string(k + 1));
    const double lambda = h.lambda[k], omega = std::sqrt(lambda), T = 2.0 * M_PI / omega;
    ExpectPrinted(p.results.at("固有値")[k], lambda, lambda, "eigenvalue");
    ExpectPrinted(p.results.at("固有円振動数")[k], omega, omega, "circular frequency");
    ExpectPrinted(p.results.at("固有周期(sec)")[k], T, T, "period");
    ExpectPrinted(p.results.at("固有振動数(Hz)")[k], 1.0 / T, 1.0 / T, "frequency");
    const std::string& damping = p.results.at("減衰定数")[k];
    if (dampingHere) {
      ExpectPrinted(damping, zeta[k], 1e-4 * zeta[k], "damping ratio");
    } else {
      EXPECT_EQ(damping, "") << "damping ratio";
    }
    // The mode's sign as printed: that of its largest component.
    const std::vector<double>& phi = h.phi[k];
    size_t largest = 0;
    double scale = 0.0;
    for (size_t i = 0; i < N; ++i)
      if (std::fabs(phi[i]) > std::fabs(phi[largest])) largest = i;
    scale = std::fabs(phi[largest]);
    size_t row = 0;
    while (row < rows.size() && rows[row].second != static_cast<int>(largest)) ++row;
    ASSERT_LT(row, rows.size());
    const double sign = std::atof(p.vectors.at(rows[row].first)[k].c_str()) * phi[largest] < 0.0 ? -1.0 : 1.0;
    double betaScale = std::max({std::fabs(h.betaX[k]), std::fabs(h.betaY[k]), std::fabs(h.betaR[k]), 1e-30});
    if (p.results.count("刺激係数(Ｘ)")) ExpectPrinted(p.results.at("刺激係数(Ｘ)")[k], sign * h.betaX[k], betaScale, "βX");
    if (p.results.count("刺激係数(Ｙ)")) ExpectPrinted(p.results.at("刺激係数(Ｙ)")[k], sign * h.betaY[k], betaScale, "βY");
    if (p.results.count("刺激係数(θ)")) ExpectPrinted(p.results.at("刺激係数(θ)")[k], sign * h.betaR[k], betaScale, "βθ");
    // The participation functions: the shape times the sum of the X and Y factors.
    const double sum = h.betaX[k] + h.betaY[k];
    double functionScale = 0.0;
    for (size_t i = 0; i < N; ++i) functionScale = std::max(functionScale, std::fabs(phi[i] * sum));
    for (const auto& [label, at] : rows) {
      ExpectPrinted(p.vectors.at(label)[k], sign * phi[size_t(at)], scale, "shape " + label);
      ExpectPrinted(p.functions.at(label)[k], phi[size_t(at)] * sum, functionScale, "function " + label);
    }
  }
}

class EigenTables : public testing::TestWithParam<Building> {};

TEST_P(EigenTables, EveryCellIsThatOfTheHandEigenSolution) {
  const Building& b = GetParam();
  Chain chain(Chain::FromText{}, "maxtables", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const std::vector<EigenPass> passes = EigenFile(chain.data + "/固有.csv");
  ASSERT_EQ(passes.size(), 2u);
  const bool base = b.HasBase(), wholeDamped = base && b.baseDamping == 1;
  {
    SCOPED_TRACE("superstructure");
    ExpectEigenPass(b, passes[0], 1, !wholeDamped);
  }
  {
    // Without a base the whole structure is the superstructure: the same modes again (its
    // damping shown once, in the first pass).
    SCOPED_TRACE("with the base");
    ExpectEigenPass(b, passes[1], 2, wholeDamped);
  }
}

// ---- the maximum-response files -------------------------------------------------------------------

// A maximum table's rows: by title, quantity (the heading's first cell) and row label, the cells
// after the label (a maximum and its time per case).
using MaximumTables = std::map<std::string, std::map<std::string, std::map<std::string, std::vector<std::string>>>>;

MaximumTables ResponseMaxima(const std::string& path, std::map<std::string, std::vector<std::string>>* conditions) {
  MaximumTables tables;
  std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReadBytes(path));
  std::string title, quantity;
  bool inConditions = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("［応答解析条件］", 0) == 0) {
      inConditions = true;
      continue;
    }
    if (lines[i].empty()) {
      inConditions = false;
      if (i + 1 < lines.size()) title = lines[i + 1];
      quantity.clear();
      continue;
    }
    std::vector<std::string> cells = Cells(lines[i]);
    const std::string label = cells[0];
    cells.erase(cells.begin());
    if (inConditions) {
      (*conditions)[label] = cells;
    } else if (label.rfind("最大", 0) == 0) {
      quantity = label;
    } else if (!quantity.empty()) {
      tables[title][quantity][label] = cells;
    }
  }
  return tables;
}

// The rows of a history file whose time cell is a time.
std::vector<std::vector<double>> History(const std::string& path) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3 || cells[1].empty()) continue;
    char* end = nullptr;
    std::strtod(cells[1].c_str(), &end);
    if (end == cells[1].c_str() || *end != '\0') continue;
    std::vector<double> row;
    for (size_t c = 1; c < cells.size(); ++c) row.push_back(std::atof(cells[c].c_str()));
    rows.push_back(row);  // row[0] the time, row[c] column c
  }
  return rows;
}

// The largest magnitude of a series and its first time.
std::pair<double, double> Largest(const std::vector<std::pair<double, double>>& series) {
  std::pair<double, double> best{0.0, 0.0};
  for (const auto& [t, v] : series)
    if (std::fabs(v) > best.first) best = {std::fabs(v), t};
  return best;
}

std::vector<std::pair<double, double>> Column(const std::vector<std::vector<double>>& h, size_t column) {
  std::vector<std::pair<double, double>> s;
  for (const auto& row : h) s.push_back({row.at(0), row.at(column)});
  return s;
}

const char* const kCentre = "［重心（剛床・基礎部）に関する最大応答値］";
const char* const kStorey = "［重心間（剛床間・基礎部）に関する最大応答値］";
const char* const kMss = "［剛床間MSS要素に関する最大応答値］";

class MaximumTablesOfCases : public testing::TestWithParam<Building> {};

TEST_P(MaximumTablesOfCases, EveryCaseColumnIsThatOfItsHistoriesAndTheHandArithmetic) {
  const Building& b = GetParam();
  const std::string force = b.tf ? "tf" : "kN";
  Chain chain(Chain::FromText{}, "maxtables", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  const int F = static_cast<int>(b.floors.size());
  int wave = 0;
  for (size_t g = 1; g <= b.groups.size(); ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    std::map<std::string, std::vector<std::string>> conditions;
    const std::string file = chain.data + "/応答 " + std::to_string(g) + ".csv";
    const MaximumTables tables = ResponseMaxima(file, &conditions);
    const std::vector<Wave>& cases = b.groups[g - 1];
    std::vector<std::string> numbers;
    for (size_t c = 1; c <= cases.size(); ++c) numbers.push_back(std::to_string(c));
    EXPECT_EQ(conditions["ケース番号"], numbers);
    // A case whose wave has no Y component shows no Y wave name; no case with one: no Y lines.
    const bool anyY = std::any_of(cases.begin(), cases.end(), [](const Wave& w) { return w.y != 0.0; });
    const bool anyX = std::any_of(cases.begin(), cases.end(), [](const Wave& w) { return w.x != 0.0; });
    EXPECT_EQ(conditions.count("Ｘ-地震波名"), anyX ? 1u : 0u);
    ASSERT_EQ(conditions.count("Ｙ-地震波名"), anyY ? 1u : 0u);
    if (anyY) {
      ASSERT_EQ(conditions["Ｙ-地震波名"].size(), cases.size());
      for (size_t c = 0; c < cases.size(); ++c)
        EXPECT_EQ(conditions["Ｙ-地震波名"][c].empty(), cases[c].y == 0.0) << "case " << c + 1;
    }
    // The record's peak, its step, and each case's scaled peak of each component it has.
    double peak = 0.0;
    for (int k = 0; k < 1559; ++k) peak = std::max(peak, std::fabs(chaintest::ElCentro()(0.02 * k)));
    for (size_t c = 0; c < cases.size(); ++c) {
      SCOPED_TRACE("conditions of case " + std::to_string(c + 1));
      char text[32];
      std::snprintf(text, sizeof text, "%.4f", cases[c].end);
      EXPECT_EQ(conditions["解析終了時刻(sec)"].at(c), text);
      std::snprintf(text, sizeof text, "%.4f", cases[c].step);
      EXPECT_EQ(conditions["解析時間間隔(sec)"].at(c), text);
      for (const auto& [p, factor, any] : {std::tuple{std::string("Ｘ-"), cases[c].x, anyX}, std::tuple{std::string("Ｙ-"), cases[c].y, anyY}}) {
        if (!any) continue;
        const double scaled = std::atof(conditions[p + "入力地動最大加速度(cm/sec2)"].at(c).c_str());
        const double recorded = std::atof(conditions[p + "地震波最大加速度(cm/sec2)"].at(c).c_str());
        EXPECT_NEAR(scaled, factor * peak, 6e-5 * peak) << p;
        EXPECT_NEAR(recorded, factor != 0.0 ? peak : 0.0, 6e-5 * peak) << p;
        EXPECT_EQ(conditions[p + "地震波時間間隔(sec)"].at(c), factor != 0.0 ? "0.0200" : "0.0000") << p;
      }
    }
    for (size_t c = 0; c < cases.size(); ++c) {
      ++wave;
      SCOPED_TRACE("case " + std::to_string(c + 1) + ", wave " + std::to_string(wave));
      const std::string folder = chain.data + "/History(" + std::to_string(wave) + ")/";
      // The cell pair of this case in a row.
      auto cell = [&](const std::string& title, const std::string& quantity, const std::string& row,
                      std::string* time = nullptr) -> std::string {
        const auto t = tables.find(title);
        if (t == tables.end()) return "no table";
        const auto q = t->second.find(quantity);
        if (q == t->second.end()) return "no quantity";
        const auto r = q->second.find(row);
        if (r == q->second.end()) return "no row";
        if (r->second.size() != 2 * cases.size()) return "cells " + std::to_string(r->second.size());
        if (time != nullptr) *time = r->second[2 * c + 1];
        return r->second[2 * c];
      };
      // A printed maximum against the largest magnitude of a series and its time; the time
      // printed with `decimals` decimals.
      auto expectMaximum = [&](const std::string& title, const std::string& quantity, const std::string& row,
                               const std::vector<std::pair<double, double>>& series, int decimals) {
        SCOPED_TRACE(quantity + " " + row);
        std::string time;
        const std::string value = cell(title, quantity, row, &time);
        const auto [largest, at] = Largest(series);
        ASSERT_GT(largest, 0.0) << value;
        EXPECT_NEAR(std::atof(value.c_str()), largest, 1.5e-4 * largest) << value;
        const size_t point = time.find('.');
        ASSERT_NE(point, std::string::npos) << time;
        EXPECT_EQ(time.size() - point - 1, size_t(decimals)) << time;
        // Where the series holds the same magnitude to its printed digits at other times, the
        // printed time is one of them.
        bool at_time = false;
        for (const auto& [t, v] : series)
          if (std::fabs(t - std::atof(time.c_str())) < 1e-7) at_time = std::fabs(std::fabs(v) - largest) <= 1.5e-4 * largest;
        EXPECT_TRUE(at_time) << "time " << time << ", the history's largest at " << at;
      };
      auto expectRatio = [&](const std::string& title, const std::string& quantity, const std::string& from,
                             const std::string& row, double divisor) {
        SCOPED_TRACE(quantity + " " + row);
        std::string t1, t2;
        const double v = std::atof(cell(title, from, row, &t1).c_str());
        const std::string printed = cell(title, quantity, row, &t2);
        ASSERT_GT(v, 0.0);
        EXPECT_NEAR(std::atof(printed.c_str()), v / divisor, 1.2e-4 * v / divisor) << printed;
        EXPECT_EQ(t1, t2);
      };
      const char* const motion[4] = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)",
                                     "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)"};
      for (int f = 1; f <= F; ++f) {
        const auto h = History(folder + "Fl-0" + std::to_string(f) + ".csv");
        ASSERT_GT(h.size(), 100u);
        const std::string name = b.floors[size_t(f - 1)].name;
        for (size_t q = 0; q < 4; ++q) {
          if (b.X) expectMaximum(kCentre, motion[q], "Ｘ-" + name, Column(h, q + 1), 6);
          if (b.Y) expectMaximum(kCentre, motion[q], "Ｙ-" + name, Column(h, q + 5), 4);
          if (b.R) expectMaximum(kCentre, motion[q], "θ-" + name, Column(h, q + 9), 4);
        }
        // The seismic coefficient: the absolute acceleration over 980.
        if (b.X) expectRatio(kCentre, "最大震度係数", motion[0], "Ｘ-" + name, 980.0);
        if (b.Y) expectRatio(kCentre, "最大震度係数", motion[0], "Ｙ-" + name, 980.0);
      }
      if (b.SwayX() || b.SwayY()) {
        // The base's sway and turning, its shear and its displacement as the storey table's
        // first row.
        const auto h = History(folder + "Base-Sw.csv");
        const std::string shear = "最大せん断力(" + force + ":" + force + "･cm)";
        for (size_t q = 0; q < 4; ++q) {
          if (b.SwayX()) expectMaximum(kCentre, motion[q], "Ｘ-SWAY", Column(h, q + 1), 6);
          if (b.SwayY()) expectMaximum(kCentre, motion[q], "Ｙ-SWAY", Column(h, q + 6), 4);
          if (b.turning) expectMaximum(kCentre, motion[q], "θ-BASE", Column(h, q + 11), 4);
        }
        if (b.SwayX()) expectMaximum(kStorey, shear, "Ｘ-SWAY", Column(h, 5), 4);
        if (b.SwayY()) expectMaximum(kStorey, shear, "Ｙ-SWAY", Column(h, 10), 4);
        if (b.SwayX()) expectMaximum(kStorey, "最大変位(層間変位)(cm:rad)", "Ｘ-SWAY", Column(h, 4), 4);
        if (b.SwayY()) expectMaximum(kStorey, "最大変位(層間変位)(cm:rad)", "Ｙ-SWAY", Column(h, 9), 4);
        if (b.SwayX()) expectRatio(kCentre, "最大震度係数", motion[0], "Ｘ-SWAY", 980.0);
        if (b.SwayY()) expectRatio(kCentre, "最大震度係数", motion[0], "Ｙ-SWAY", 980.0);
      }
      if (b.RockX() || b.RockY()) {
        // The rocking: its motion, its angle and moment as the storey table's rows.
        const auto h = History(folder + "Base-Rc.csv");
        for (int d = 1; d <= 2; ++d) {
          if (!(d == 1 ? b.RockX() : b.RockY())) continue;
          const std::string row = d == 1 ? "Ｘ-ROCK" : "Ｙ-ROCK";
          const size_t o = d == 1 ? 0 : 5;
          for (size_t q = 0; q < 4; ++q) expectMaximum(kCentre, motion[q], row, Column(h, o + q + 1), d == 1 ? 6 : 4);
          expectMaximum(kStorey, "最大変位(層間変位)(cm:rad)", row, Column(h, o + 4), 4);
          expectMaximum(kStorey, "最大せん断力(" + force + ":" + force + "･cm)", row, Column(h, o + 5), 4);
        }
      }
      // The storeys: drift and shear against their histories; the drift angle, the shear
      // coefficient and the overturning moment against the arithmetic of the typed values.
      std::vector<std::vector<std::vector<double>>> storeys;
      for (int e = 1; e <= F; ++e) storeys.push_back(History(folder + "Fe-0" + std::to_string(e) + ".csv"));
      ASSERT_GT(storeys[0].size(), 100u);
      for (int d = 1; d <= 2; ++d) {
        if (!(d == 1 ? b.X : b.Y)) continue;
        const std::string p = d == 1 ? "Ｘ-" : "Ｙ-";
        const size_t driftColumn = d == 1 ? 1 : 4, shearColumn = d == 1 ? 2 : 5;
        const std::string shear = "最大せん断力(" + force + ":" + force + "･cm)";
        for (int e = 1; e <= F; ++e) {
          const std::string row = p + "s" + std::to_string(e);
          const auto& h = storeys[size_t(e - 1)];
          ASSERT_EQ(h.size(), storeys[0].size());
          expectMaximum(kStorey, "最大変位(層間変位)(cm:rad)", row, Column(h, driftColumn), 4);
          expectMaximum(kStorey, shear, row, Column(h, shearColumn), 4);
          const double height = b.floors[size_t(e - 1)].height - (e == 1 ? 0.0 : b.floors[size_t(e - 2)].height);
          expectRatio(kStorey, "最大層間変形角(rad)", "最大変位(層間変位)(cm:rad)", row, height);
          double carried = 0.0;
          for (int f = e; f <= F; ++f) carried += d == 1 ? b.floors[size_t(f - 1)].weightX : b.floors[size_t(f - 1)].weightY;
          expectRatio(kStorey, "最大せん断力係数", shear, row, carried);
          // The overturning moment at the foot of storey e: every storey's shear from e up
          // times that storey's height, at the same step.
          std::vector<std::pair<double, double>> moment;
          for (size_t s = 0; s < h.size(); ++s) {
            double sum = 0.0;
            for (int k = e; k <= F; ++k) {
              const double hk = b.floors[size_t(k - 1)].height - (k == 1 ? 0.0 : b.floors[size_t(k - 2)].height);
              sum += storeys[size_t(k - 1)][s].at(shearColumn) * hk;
            }
            moment.push_back({h[s][0], sum});
          }
          expectMaximum(kStorey, "最大転倒モーメント(" + force + "･cm)", row, moment, 4);
        }
      }
      // The multi-shear-spring elements: drift and shear against their histories, the drift
      // angle over their storey's height.
      double largestDuctility = 0.0;
      for (size_t e = 1; e <= b.elements.size(); ++e) {
        const Element& m = b.elements[e - 1];
        const auto h = History(folder + "Fm-00" + std::to_string(e) + ".csv");
        ASSERT_EQ(h.size(), storeys[0].size()) << "Fm-00" << e;
        const std::string label = "m" + std::to_string(e);
        const double height = b.floors[size_t(m.upper - 1)].height - (m.upper == 1 ? 0.0 : b.floors[size_t(m.upper - 2)].height);
        for (int d = 1; d <= 2; ++d) {
          const std::string row = (d == 1 ? "Ｘ-" : "Ｙ-") + label;
          const size_t o = d == 1 ? 0 : 3;
          if (!(d == 1 ? b.X : b.Y)) continue;  // a direction without freedoms
          expectMaximum(kMss, "最大層間変位(cm)", row, Column(h, 1 + o), 4);
          expectMaximum(kMss, "最大せん断力(" + force + ")", row, Column(h, 2 + o), 4);
          expectRatio(kMss, "最大層間変形角(rad)", "最大層間変位(cm)", row, height);
          // The ductilities: the drift over the value given and over the first break point; a
          // bilinear element has no second one. Elastic analyses show none.
          std::string time;
          if (b.kind == 3 && m.rule != 0) {
            expectRatio(kMss, "最大塑性率０", "最大層間変位(cm)", row, m.baseValue);
            expectRatio(kMss, "最大塑性率１", "最大層間変位(cm)", row, m.D1());
            largestDuctility = std::max(largestDuctility, std::atof(cell(kMss, "最大塑性率１", row).c_str()));
            EXPECT_EQ(cell(kMss, "最大塑性率２", row, &time), "0.0000");
            EXPECT_EQ(time, "0.0000");
          } else {
            for (const char* q : {"最大塑性率０", "最大塑性率１", "最大塑性率２"}) {
              EXPECT_EQ(cell(kMss, q, row, &time), "0.0000") << q;
              EXPECT_EQ(time, "0.0000") << q;
            }
          }
        }
      }
      if (b.kind == 3) {
        EXPECT_GT(largestDuctility, 1.0) << "no element yields";
      }

      // An elastic building on a fixed base: the restoring force of every floor freedom is its
      // row of the hand stiffness matrix times the printed displacements, its damping force its
      // row of the damping matrix of the hand modes and the typed ratios times the printed
      // velocities.
      if (b.kind != 3 && !b.HasBase()) {
        const Freedoms d(b, false);
        const Modes modes = HandModes(b, false);
        const size_t N = size_t(d.n);
        std::vector<double> zeta, C;
        Damping(b, modes, zeta, C);
        std::vector<std::vector<std::vector<double>>> floors;
        for (int f = 1; f <= F; ++f) floors.push_back(History(folder + "Fl-0" + std::to_string(f) + ".csv"));
        // Freedom i's group (0 X, 1 Y, 2 rotation) and floor; its columns in the floor files:
        // X 1-4, Y 5-8, rotation 9-12 (velocity the third, displacement the fourth).
        auto groupOf = [&](size_t i, size_t& floor) {
          const int firsts[3] = {d.x, d.y, d.r};
          for (int g = 0; g < 3; ++g) {
            if (firsts[g] >= 0 && int(i) >= firsts[g] && int(i) < firsts[g] + F) {
              floor = i - size_t(firsts[g]);
              return size_t(g);
            }
          }
          ADD_FAILURE() << "freedom " << i;
          return size_t(0);
        };
        auto at = [&](size_t i, size_t quantity, size_t s) {
          size_t f = 0;
          const size_t g = groupOf(i, f);
          return floors[f].at(s).at(g * 4 + quantity);
        };
        const size_t steps = floors[0].size();
        const std::string unit = force + ":" + force + "･cm";
        for (size_t i = 0; i < N; ++i) {
          // The forces, and the largest sum of the magnitudes of their terms: the printed
          // histories' five digits leave the forces uncertain by a part in 20000 of that.
          std::vector<std::pair<double, double>> restoring, damping;
          double restoringTerms = 0.0, dampingTerms = 0.0;
          for (size_t s = 0; s < steps; ++s) {
            double fr = 0.0, fd = 0.0, tr = 0.0, td = 0.0;
            for (size_t j = 0; j < N; ++j) {
              fr += modes.K[j * N + i] * at(j, 4, s);
              fd += C[j * N + i] * at(j, 3, s);
              tr += std::fabs(modes.K[j * N + i] * at(j, 4, s));
              td += std::fabs(C[j * N + i] * at(j, 3, s));
            }
            restoring.push_back({floors[0][s][0], fr});
            damping.push_back({floors[0][s][0], fd});
            restoringTerms = std::max(restoringTerms, tr);
            dampingTerms = std::max(dampingTerms, td);
          }
          size_t f = 0;
          const size_t g = groupOf(i, f);
          const std::string row = std::string(g == 0 ? "Ｘ-" : g == 1 ? "Ｙ-"
                                                                      : "θ-") +
                                  b.floors[f].name;
          for (const auto& [quantity, series, terms] :
               {std::tuple{"最大復元力(" + unit + ")", &restoring, restoringTerms},
                std::tuple{"最大減衰力(" + unit + ")", &damping, dampingTerms}}) {
            SCOPED_TRACE(quantity + " " + row);
            std::string time;
            const double printed = std::atof(cell(kCentre, quantity, row, &time).c_str());
            const auto [largest, when] = Largest(*series);
            ASSERT_GT(largest, 0.0);
            EXPECT_NEAR(printed, largest, 1e-3 * largest + 1e-4 * terms);
            EXPECT_NEAR(std::atof(time.c_str()), when, 0.0301) << time;
          }
        }
      }
    }
  }
}

// The maxima of the floors and the base under modal superposition and under direct integration of
// the same elastic building, damped by the modes of the whole structure: the same to a fraction
// of a percent, also for a base that sways in a direction in which the floors do not move.
class ModalAndDirect : public testing::TestWithParam<Building> {};

TEST_P(ModalAndDirect, TheCentresMaximaAgree) {
  MaximumTables runs[2];
  for (int kind = 1; kind <= 2; ++kind) {
    Building b = GetParam();
    b.kind = kind;
    Chain chain(Chain::FromText{}, "maxtables", BuildingText(b));
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    std::map<std::string, std::vector<std::string>> conditions;
    runs[kind - 1] = ResponseMaxima(chain.data + "/応答 1.csv", &conditions);
  }
  const auto& modal = runs[0].at(kCentre);
  const auto& direct = runs[1].at(kCentre);
  size_t compared = 0;
  for (const char* quantity : {"最大相対加速度(cm/sec2:rad/sec2)", "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)"}) {
    for (const auto& [row, cells] : direct.at(quantity)) {
      SCOPED_TRACE(std::string(quantity) + " " + row);
      const double d = std::atof(cells.at(0).c_str());
      ASSERT_GT(d, 0.0);
      const double m = std::atof(modal.at(quantity).at(row).at(0).c_str());
      EXPECT_NEAR(m, d, 0.01 * d);
      ++compared;
    }
  }
  EXPECT_GT(compared, 9u);
}

// ---- the buildings --------------------------------------------------------------------------------

// Three floors of their own heights, weights, inertias and centres; two elements a storey at
// places and angles of their own, so that the floors turn as they sway.
Building Three(const char* name) {
  Building b;
  b.name = name;
  b.floors = {{"F1a", 370.0, 42.0, -31.0, 1480.0, 1410.0, 3.1e7},
              {"F2b", 690.0, -57.0, 26.0, 1190.0, 1240.0, 2.3e7},
              {"RFc", 1035.0, 18.0, 64.0, 870.0, 820.0, 1.4e7}};
  b.elements = {{1, 6, 0.0, 480.0, 290.0, 760.0, 1.3}, {1, 4, 30.0, -310.0, -380.0, 540.0, 0.85}, {2, 8, 0.0, 160.0, -120.0, 610.0, 1.15}, {2, 3, 15.0, -250.0, 340.0, 420.0, 0.9}, {3, 5, 0.0, 330.0, 60.0, 380.0, 1.45}, {3, 4, 45.0, -200.0, -150.0, 290.0, 0.7}};
  b.groups = {{{1.0, 0.0}}};
  return b;
}

Building Directions(Building b, bool X, bool Y, bool R) {
  b.X = X;
  b.Y = Y;
  b.R = R;
  // A building that cannot move in X is shaken in Y: a wave in no direction of the model is refused.
  if (!X && Y)
    for (std::vector<Wave>& group : b.groups)
      for (Wave& w : group)
        if (w.y == 0.0) std::swap(w.x, w.y);
  return b;
}

// On a base swaying in X and Y (two springs in X, one in Y) of its own weights; the base damped
// by the elements (1) or by dampers of its own (0).
Building OnSway(Building b, int baseDamping) {
  b.baseX = 25.0;
  b.baseY = -14.0;
  b.baseWeightX = 2250.0;
  b.baseWeightY = 2130.0;
  b.sways = {{1, 4100.0, 1.2}, {1, 2600.0, 0.95}, {2, 5300.0, 1.05}};
  b.baseDamping = baseDamping;
  return b;
}

// Turning and rocking as well, of the base's own inertia and rocking weights: rocking in X and
// Y (two springs in Y).
Building SwayRocking(Building b, int baseDamping) {
  b = OnSway(b, baseDamping);
  b.turning = true;
  b.baseInertia = 4.3e7;
  b.sways = {{1, 4100.0, 1.2, 35.0, 310.0}, {1, 2600.0, 0.95, -20.0, -270.0}, {2, 5300.0, 1.05, 260.0, 15.0}};
  b.rocks = {{1, 6.1e9, 1.1}, {2, 3.9e9, 0.9}, {2, 2.2e9, 1.25}};
  b.rockWeightX = 5.2e8;
  b.rockWeightY = 4.6e8;
  return b;
}

// Elasto-plastic: every element bilinear on a rule, strength, ratio and base value of its own,
// yielding under the record.
Building Yielding(Building b) {
  b.kind = 3;
  const int rules[] = {1, 2, 3, 5, 1, 2};
  for (size_t e = 0; e < b.elements.size(); ++e) {
    Element& m = b.elements[e];
    m.rule = rules[e % 6];
    m.strength = (b.tf ? 1.0 / 9.80665 : 1.0) * (420.0 - 35.0 * double(e));
    m.strengthFactor = 1.15 - 0.06 * double(e);
    m.ratio = 0.12 + 0.03 * double(e);
    m.unload = 0.35 + 0.05 * double(e);
    m.baseValue = 0.41 + 0.07 * double(e);
  }
  return b;
}

// Rocking in X and Y on a base that does not sway.
Building RockingOnly(Building b) {
  b = SwayRocking(b, 0);
  b.sways.clear();
  b.turning = false;
  return b;
}

// Swaying in Y alone (two springs).
Building OnSwayY(Building b) {
  b = OnSway(b, 0);
  b.sways = {{2, 5300.0, 1.05}, {2, 1900.0, 1.3}};
  return b;
}

// Written in tf: every weight and stiffness the kN value over 9.80665.
Building InTf(Building b) {
  b.tf = true;
  for (Floor& f : b.floors) {
    f.weightX /= 9.80665;
    f.weightY /= 9.80665;
    f.inertia /= 9.80665;
  }
  for (Element& e : b.elements) e.stiffness /= 9.80665;
  b.baseWeightX /= 9.80665;
  b.baseWeightY /= 9.80665;
  b.baseInertia /= 9.80665;
  b.rockWeightX /= 9.80665;
  b.rockWeightY /= 9.80665;
  for (Sway& s : b.rocks) s.stiffness /= 9.80665;
  for (Sway& s : b.sways) s.stiffness /= 9.80665;
  return b;
}

Building Cases(Building b, std::vector<std::vector<Wave>> groups) {
  b.groups = std::move(groups);
  return b;
}

Building DampedBy(Building b, int damping) {
  b.damping = damping;
  return b;
}

Building ByJacobi(Building b) {
  b.eigen = 2;
  return b;
}

Building ByModes(Building b) {
  b.kind = 1;
  return b;
}

Building Named(Building b, const char* name) {
  b.name = name;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Every, EigenTables,
    testing::Values(Named(Directions(Three(""), true, false, false), "XOnly"),
                    Named(Directions(Three(""), false, true, false), "YOnly"),
                    Named(Directions(Three(""), true, true, false), "XAndY"),
                    Named(Three(""), "XYAndRotation"), Named(Directions(Three(""), false, true, true), "YAndRotation"),
                    Named(OnSway(Three(""), 0), "SwayingBaseOwnDampers"),
                    Named(OnSway(Three(""), 1), "SwayingBaseDampedByTheElements"),
                    Named(InTf(OnSway(Three(""), 0)), "SwayingBaseInTf"),
                    Named(OnSwayY(Directions(Three(""), false, true, true)), "YAndRotationSwayingInY"),
                    Named(SwayRocking(Three(""), 0), "SwayingTurningRockingBase"),
                    Named(DampedBy(Three(""), 1), "MassProportionalDamping"),
                    Named(RockingOnly(Three("")), "RockingWithoutSway"),
                    Named(ByJacobi(SwayRocking(Three(""), 1)), "JacobiSwayingTurningRockingBase"),
                    Named(DampedBy(Three(""), 2), "StiffnessProportionalDamping"),
                    Named(DampedBy(Directions(Three(""), true, true, false), 3), "RayleighDamping"),
                    Named(DampedBy(SwayRocking(Three(""), 1), 3), "RayleighOfTheWholeStructure"),
                    Named(SwayRocking(Three(""), 1), "SwayingTurningRockingBaseDampedByTheElements"),
                    Named(InTf(SwayRocking(Directions(Three(""), true, true, false), 0)), "SwayRockingWithoutFloorRotationInTf")),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Every, ModalAndDirect,
    testing::Values(Named(Cases(OnSway(Three(""), 1), {{{1.1, 0.7}}}), "SwayingBase"),
                    Named(Cases(OnSway(Directions(Three(""), false, true, false), 1), {{{1.1, 0.7}}}),
                          "FloorsInYOnABaseSwayingInXAndY")),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Every, MaximumTablesOfCases,
    testing::Values(Named(Cases(Three(""), {{{1.0, 0.0}, {0.0, 0.8}, {0.6, 1.3}}, {{1.4, 0.0}}}), "GroupsOfCases"),
                    Named(Cases(InTf(Three("")), {{{0.0, 0.9}, {1.2, 0.5}}}), "CasesInTf"),
                    Named(Cases(OnSway(Three(""), 0), {{{1.1, 0.7}, {0.0, 1.25}}}), "SwayingBase"),
                    Named(Cases(InTf(SwayRocking(Three(""), 1)), {{{0.8, 1.15}}, {{1.3, 0.0}, {0.0, 0.7}}}),
                          "SwayingTurningRockingBaseInTf"),
                    Named(Cases(Yielding(Three("")), {{{1.2, 0.0}, {0.5, 0.9}, {0.0, 1.1}}}), "YieldingCases"),
                    Named(Cases(RockingOnly(Three("")), {{{1.05, 0.0}, {0.6, 1.2}}}), "RockingWithoutSway"),
                    Named(Cases(DampedBy(Three(""), 3), {{{1.0, 0.6}, {0.0, 1.2}}}), "RayleighDamping"),
                    Named(Cases(Three(""), {{{1.0, 0.7, 2.6, 0.005}, {0.9, 0.0, 3.4, 0.01}, {0.0, 1.2, 2.2, 0.004}}}),
                          "CasesOfTheirOwnTimes"),
                    Named(Cases(Three(""), {{{1.0, 0.0}, {0.0, 1.0}, {0.3, 0.2}, {1.1, 0.9}, {0.5, 0.0}, {0.0, 0.45}, {0.8, 0.8}, {1.2, 0.0}, {0.15, 1.05}, {0.6, 0.35}, {0.95, 0.0}, {0.0, 0.75}},
                                            {{0.55, 0.65}}}),
                          "TwelveCasesInAGroup"),
                    Named(Cases(DampedBy(ByModes(Three("")), 2), {{{0.7, 1.1}}, {{1.3, 0.0}}}), "ModalSuperposition"),
                    Named(Cases(DampedBy(InTf(Three("")), 1), {{{1.15, 0.0}, {0.4, 0.8}}}), "MassProportionalInTf"),
                    Named(Cases(Yielding(InTf(Three(""))), {{{0.9, 0.6}}, {{1.25, 0.0}}}), "YieldingInTf"),
                    Named(Cases(Directions(Three(""), false, true, false), {{{0.0, 1.1}, {0.9, 0.6}}}), "YOnly")),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

// The maxima are kept at every step of the analysis: an output window that starts later and
// writes every fifth step changes no cell of the maximum tables.
TEST(MaximumTablesOfTheOutput, TheMaximaDoNotDependOnTheStepsWritten) {
  MaximumTables tables[2];
  for (int coarse = 0; coarse <= 1; ++coarse) {
    Building b = Yielding(Three("Yielding"));
    b.groups = {{{1.1, 0.6}, {0.0, 1.2}}};
    if (coarse == 1)
      for (Wave& w : b.groups[0]) w.outStart = 0.5, w.outStep = 0.05;
    Chain chain(Chain::FromText{}, "maxtables", BuildingText(b));
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    std::map<std::string, std::vector<std::string>> conditions;
    tables[coarse] = ResponseMaxima(chain.data + "/応答 1.csv", &conditions);
    EXPECT_EQ(conditions["解析開始時刻(sec)"], (std::vector<std::string>(2, coarse == 1 ? "0.5000" : "0.0000")));
  }
  ASSERT_FALSE(tables[0].empty());
  EXPECT_EQ(tables[1].size(), tables[0].size());
  size_t cells = 0;
  for (const auto& [title, quantities] : tables[0])
    for (const auto& [quantity, rows] : quantities)
      for (const auto& [row, values] : rows) {
        EXPECT_EQ(tables[1][title][quantity][row], values) << title << " " << quantity << " " << row;
        cells += values.size();
      }
  EXPECT_GT(cells, 200u);
}

// ---- member end moments on a rocking base ----------------------------------------------------------

// One column of a frame with member rotations (flexure EI and shear GA over its length L) from the
// ground to a floor of mass m, its top free to turn, on a base that rocks against a spring Kr with
// an inertia J, undamped, under the record in X. The column deforms by the floor's displacement u
// relative to the turned base, not by the floor's own H theta: its shear is k u with
// 1 / k = L^3 / (3 EI) + L / (GA), and its moment at the foot k L u. Worked out by Newmark's method
// on the floor's displacement w = u + H theta and the turn theta (masses m and J, both diagonal),
// the printed largest foot moment is k L times the largest |w - H theta| and the largest shear k
// times it, while the floor's largest displacement and the base's largest turn are those of w and
// theta.
TEST(MaximumTablesOfTheOutput, ColumnMomentOnARockingBaseFollowsItsOwnDeformation) {
  const double L = 350.0, EI = 2.0e9, GA = 350000.0, weight = 980.0;
  const double k = 1.0 / (L * L * L / (3.0 * EI) + L / GA);
  struct Case {
    double rockingWeight, Kr;
  } cases[] = {{1.96e8, 3.0e7}, {4.9e7, 6.0e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rocking stiffness " + Number(c.Kr));
    std::string t;
    Lines(t, {"*Titl", "1,Column on a rocking base", "*Unit", "0", "*Disp", "1,0,0,0,0,0,1,0", "*Flor", "1", "*Fram",
              "1,0", "*FramMaEl", "1,1,1,1,1", "*Rock", "1,0", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr",
              "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,1F", "*FlorHeig",
              "1,1,1," + Number(L), "*FlorWeig", "1,1," + Number(weight) + "," + Number(weight) + ",0.0", "*BaseWeig",
              "0.0,0.0,0.0," + Number(c.rockingWeight) + ",0.0", "*FramName", "1,1,1,X1", "*FramModl", "1,1,1,1,0",
              "*FrMaData", "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1", "*FrElType", "1,1,1,1,1,0,0", "*FrEBStif",
              "1,1,1,1,1,1.0," + Number(EI), "*FrESStif", "1,1,1,1,1,1.0," + Number(GA) + ",0.0,0.0", "*RockType",
              "1,1,1,0,0", "*RockStif", "1,1,1," + Number(c.Kr), "*ModeDamp1", "1,2,0.0", "*WaveData",
              "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave",
              "1,1,1"});
    Chain chain(Chain::FromText{}, "rockcolumn", t);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
    const double m = weight * core::FLOOR_MASS_FACTOR, J = c.rockingWeight * core::FLOOR_MASS_FACTOR;
    double largestU = 0.0, largestTurn = 0.0, largestW = 0.0;
    chaintest::NewmarkSteps({m, J}, {k, -k * L, -k * L, k * L * L + c.Kr}, 0.0, 0.01, 4.0, chaintest::ElCentro(), {1.0, 0.0},
                            [&](const std::vector<double>& x) {
                              largestU = std::max(largestU, std::fabs(x[0] - L * x[1]));
                              largestTurn = std::max(largestTurn, std::fabs(x[1]));
                              largestW = std::max(largestW, std::fabs(x[0]));
                            });
    // The turn carries a good part of the floor's motion: a column moment of k L w would differ.
    ASSERT_GT(std::fabs(largestW - largestU), 0.2 * largestU);
    const Chain::Store store = chain.ReadStore();
    ASSERT_EQ(store.maxDisplacement.size(), 2u);
    EXPECT_NEAR(store.maxDisplacement[0], largestW, 1e-6 * largestW);
    EXPECT_NEAR(store.maxDisplacement[1], largestTurn, 1e-6 * largestTurn);
    std::map<std::string, std::vector<std::string>> conditions;
    const MaximumTables tables = ResponseMaxima(chain.data + "/応答 1.csv", &conditions);
    const auto table = tables.find("［フレーム要素に関する最大応答値］");
    ASSERT_NE(table, tables.end());
    // The one element's cells (largest value, time) of the quantity whose heading starts so.
    auto printed = [&](const std::string& heading) -> std::vector<std::string> {
      for (const auto& [quantity, rows] : table->second)
        if (quantity.rfind(heading, 0) == 0 && rows.size() == 1) return rows.begin()->second;
      return {};
    };
    const std::vector<std::string> moment = printed("最大転倒モーメント("), shear = printed("最大せん断力(");
    ASSERT_EQ(moment.size(), 2u);
    ASSERT_EQ(shear.size(), 2u);
    const double expected = k * L * largestU;
    EXPECT_NEAR(std::atof(moment[0].c_str()), expected, 2e-4 * expected) << moment[0];
    EXPECT_NEAR(std::atof(shear[0].c_str()), k * largestU, 2e-4 * k * largestU) << shear[0];
  }
}

}  // namespace
