// Multi-shear-spring elements between floors whose centres lie apart in plan: an element's two
// ends turn about two different centres, so each end reads its floor's rotation with its own
// lever. The eigenvalue program, the response program and the element results the response
// prints against one matrix worked out by hand from the elements' places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chain_run.h"
#include "structure/MassDamping.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

struct Floor {
  double xc, yc, weight, inertia;  // "*FlorCord", "*FlorWeig"
};

// An elastic element from floor `lower` (0: the ground) to floor `upper`; code 2 gives the lower
// floor first ("*MuSSData" end 1), code 4 the upper one.
struct Element {
  int lower, upper, code, springs;
  double angle, x, y, stiffness, factor;
};

struct Building {
  const char* name;
  std::vector<Floor> floors;
  std::vector<Element> elements;
};

void PrintTo(const Building& b, std::ostream* os) { *os << b.name; }

constexpr double kEnd = 4.0;  // s of the record

std::string BuildingText(const Building& b) {
  const int F = static_cast<int>(b.floors.size());
  const std::string n = std::to_string(b.elements.size());
  std::string t;
  Lines(t, {"*Titl", "1,Multi-shear storeys", "*Unit", "0", "*Disp", "1,1,1,0,0,0,0,0", "*Flor", std::to_string(F),
            "*MuSS", n});
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const std::string k = std::to_string(e);
    Lines(t, {"*MuSSShSp", k + "," + k + "," + std::to_string(b.elements[e - 1].springs)});
  }
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp",
            "3,4,0,0,0,0,0,0"});
  std::string name, height, cord, weight;
  for (int f = 1; f <= F; ++f) {
    const Floor& fl = b.floors[static_cast<size_t>(f - 1)];
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    name += k + std::to_string(f) + "F\r\n";
    height += k + std::to_string(f) + "," + Number(350.0 * f) + "\r\n";
    cord += k + "0,0," + Number(fl.xc) + "," + Number(fl.yc) + "\r\n";
    weight += k + Number(fl.weight) + "," + Number(fl.weight) + "," + Number(fl.inertia) + "\r\n";
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorCord\r\n" + cord + "*FlorWeig\r\n" + weight;
  std::string data, ecord, type, stif, enlr;
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const Element& m = b.elements[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    // The ground is floor -1 (0 leaves the end to the floor element's).
    const int lower = m.lower < 1 ? -1 : m.lower;
    const int end1 = m.code == 2 ? lower : m.upper, end2 = m.code == 2 ? m.upper : lower;
    data += k + std::to_string(m.upper) + "," + std::to_string(end1) + "," + std::to_string(end2) + "," +
            std::to_string(m.code) + "\r\n";
    ecord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
    type += k + "0,0\r\n";
    stif += k + Number(m.stiffness) + "\r\n";
    enlr += k + Number(m.factor) + "\r\n";
  }
  t += "*MuSSData\r\n" + data + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + type + "*MuSSStif\r\n" + stif +
       "*MuSSEnlr1\r\n" + enlr;
  Lines(t, {"*ModeDamp1", "1," + std::to_string(3 * F) + ",0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
            "*WaveTime", "1,0.0," + Number(kEnd) + ",0.01,1,0.0," + Number(kEnd) + ",0.01", "*CaseWave", "1,1,1"});
  return t;
}

// The element's deformation in X (direction 1) or Y (2) over the freedoms X1..XF, Y1..YF,
// theta1..thetaF: the upper end's point less the lower end's, a point (x, y) of floor f moving
// by X - (y - yc) theta and Y + (x - xc) theta.
std::vector<double> Deformation(const Building& b, const Element& m, int direction) {
  const size_t F = b.floors.size();
  std::vector<double> row(3 * F, 0.0);
  for (auto [floor, sign] : {std::pair{m.upper, 1.0}, std::pair{m.lower, -1.0}}) {
    if (floor < 1) continue;
    const size_t f = static_cast<size_t>(floor - 1);
    const Floor& fl = b.floors[f];
    row[(static_cast<size_t>(direction) - 1) * F + f] += sign;
    row[2 * F + f] += sign * (direction == 1 ? -(m.y - fl.yc) : m.x - fl.xc);
  }
  return row;
}

// An elastic element stands as K1 times its factor in X and in Y at its place.
std::vector<double> HandMatrix(const Building& b) {
  const size_t N = 3 * b.floors.size();
  std::vector<double> K(N * N, 0.0);
  for (const Element& m : b.elements) {
    const double k = m.stiffness * m.factor;
    for (int d = 1; d <= 2; ++d) {
      const std::vector<double> r = Deformation(b, m, d);
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) K[j * N + i] += k * r[i] * r[j];
    }
  }
  return K;
}

std::vector<double> Masses(const Building& b) {
  std::vector<double> m;
  for (int g = 0; g < 3; ++g)
    for (const Floor& f : b.floors) m.push_back((g < 2 ? f.weight : f.inertia) * core::FLOOR_MASS_FACTOR);
  return m;
}

class MssPlanTable : public testing::TestWithParam<Building> {};

// The eigenvalue program's stiffness and periods.
TEST_P(MssPlanTable, EigenAnalysisTakesEachEndAtItsOwnFloor) {
  const Building& b = GetParam();
  Chain chain(Chain::FromText{}, "mssplan", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  const std::vector<double> K = HandMatrix(b);
  ASSERT_EQ(store.stiffness.size(), K.size());
  for (size_t i = 0; i < K.size(); ++i) EXPECT_NEAR(store.stiffness[i], K[i], 1e-9 * std::fabs(K[0])) << i;
  const std::vector<double> expected = chaintest::Periods(Masses(b), K);
  ASSERT_EQ(store.periods.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(store.periods[i], expected[i], 1e-7 * expected[i]) << "mode " << i + 1;
}

// Under the record in X the floors move and turn as the textbook Newmark method on the hand
// matrix gives (damped 2 % in the first mode in proportion to the stiffness), and every element
// prints the largest deformation in X and Y its two ends make of that motion.
TEST_P(MssPlanTable, ResponseAndElementDeformationsFollowTheHandMatrix) {
  const Building& b = GetParam();
  Chain chain(Chain::FromText{}, "mssplan", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const size_t F = b.floors.size(), N = 3 * F;
  const std::vector<double> m = Masses(b), K = HandMatrix(b);
  const std::vector<double> T = chaintest::Periods(m, K);
  std::vector<double> influence(N, 0.0);
  for (size_t f = 0; f < F; ++f) influence[f] = 1.0;
  std::vector<std::vector<double>> rows;
  for (const Element& e : b.elements)
    for (int d = 1; d <= 2; ++d) rows.push_back(Deformation(b, e, d));
  std::vector<double> freedoms(N, 0.0), elements(rows.size(), 0.0);
  chaintest::NewmarkSteps(m, K, 2.0 * 0.02 / (2.0 * M_PI / T[0]), 0.01, kEnd, chaintest::ElCentro(), influence,
                          [&](const std::vector<double>& u) {
                            for (size_t i = 0; i < N; ++i) freedoms[i] = std::max(freedoms[i], std::fabs(u[i]));
                            for (size_t r = 0; r < rows.size(); ++r) {
                              double d = 0.0;
                              for (size_t i = 0; i < N; ++i) d += rows[r][i] * u[i];
                              elements[r] = std::max(elements[r], std::fabs(d));
                            }
                          });
  ASSERT_EQ(store.maxDisplacement.size(), N);
  for (size_t i = 0; i < N; ++i) {
    ASSERT_GT(freedoms[i], 0.0);
    EXPECT_NEAR(store.maxDisplacement[i], freedoms[i], 1e-6 * freedoms[i]) << "freedom " << i + 1;
  }
  ASSERT_EQ(store.mssMaxDeformation.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    ASSERT_GT(elements[r], 0.0);
    EXPECT_NEAR(store.mssMaxDeformation[r], elements[r], 1e-6 * elements[r])
        << "element " << r / 2 + 1 << (r % 2 == 0 ? " X" : " Y");
  }
}

// Two floors whose centres lie apart, two elements from the ground and three between the
// floors: given from below (code 2) or from above (code 4), at angles or not.
Building TwoFloors(const char* name, double x2, double y2, int code, double angle) {
  return Building{name,
                  {{130.0, -45.0, 1320.0, 2.9e7}, {x2, y2, 990.0, 1.1e7}},
                  {{0, 1, 2, 6, 0.0, 520.0, 310.0, 640.0, 1.35},
                   {0, 1, code, 4, angle, -280.0, -400.0, 410.0, 0.75},
                   {1, 2, 2, 8, 0.0, 150.0, -90.0, 880.0, 1.6},
                   {1, 2, code, 3, angle, -240.0, 20.0, 530.0, 0.85},
                   {1, 2, 4, 5, 90.0, 10.0, 330.0, 300.0, 1.25}}};
}

// Three floors, an element from the first floor to the third past the second.
Building ThreeFloors() {
  return Building{"ThreeFloorsOneElementPastAFloor",
                  {{40.0, 25.0, 1500.0, 3.4e7}, {-75.0, 110.0, 1180.0, 2.2e7}, {160.0, -30.0, 860.0, 1.3e7}},
                  {{0, 1, 2, 6, 0.0, 480.0, -260.0, 900.0, 1.2},
                   {0, 1, 2, 4, 20.0, -350.0, 300.0, 700.0, 0.9},
                   {1, 2, 2, 6, 0.0, 300.0, 200.0, 620.0, 1.1},
                   {1, 2, 4, 4, 0.0, -310.0, -150.0, 540.0, 0.95},
                   {2, 3, 2, 5, 45.0, 200.0, 240.0, 380.0, 1.3},
                   {1, 3, 4, 4, 0.0, -180.0, -220.0, 260.0, 0.8}}};
}

INSTANTIATE_TEST_SUITE_P(
    MssPlan, MssPlanTable,
    testing::Values(TwoFloors("CentresTogether", 130.0, -45.0, 2, 0.0),
                    TwoFloors("CentresApartFromBelow", -60.0, 85.0, 2, 0.0),
                    TwoFloors("CentresApartFromAbove", -60.0, 85.0, 4, 0.0),
                    TwoFloors("CentresApartTurned", -60.0, 85.0, 4, 35.0), ThreeFloors()),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

// One floor on elements from a moving base, the base on base elements from the ground, with the
// base free to sway and turn: an element's lower end moves with the base at its place from the
// base's centre, its upper end with the floor at its place from the floor's centre. Undamped,
// freedoms X, Y, theta of the floor and Xo, Yo, theta-o of the base, all absolute.
struct IsolatedBuilding {
  const char* name;
  Floor floor;
  double x0, y0, baseWeight, baseInertia;  // "*BaseCord", "*BaseWeig"
  std::vector<Element> elements;           // from the base (0) to floor 1
  std::vector<Element> baseElements;       // from the ground to the base
};

void PrintTo(const IsolatedBuilding& b, std::ostream* os) { *os << b.name; }

// Grid lines in X and in Y at spacings of their own. A place is written as a grid line of each
// axis and the offset from it (line 0: the offset alone is the place), the lines drawn from a seed
// so that the base, the floor and every element stand on lines of their own.
struct PlanGrid {
  std::vector<double> x, y;  // spacings from the previous line (the first from the origin)
  std::mt19937 draw;
  explicit PlanGrid(uint32_t seed) : draw(seed * 7919u + 13u) {
    for (std::vector<double>* axis : {&x, &y}) {
      const int lines = std::uniform_int_distribution<int>(2, 4)(draw);
      for (int g = 0; g < lines; ++g)
        axis->push_back(std::round(std::uniform_real_distribution<double>(g == 0 ? -600.0 : 150.0, 700.0)(draw)));
    }
  }
  // "line X,line Y,offset X,offset Y" of the place (px, py).
  std::string Place(double px, double py) {
    std::string lines, offsets;
    for (const auto& [spacings, v] : {std::pair{&x, px}, std::pair{&y, py}}) {
      const int line = std::uniform_int_distribution<int>(0, static_cast<int>(spacings->size()))(draw);
      double at = 0.0;
      for (int g = 0; g < line; ++g) at += (*spacings)[static_cast<size_t>(g)];
      lines += std::to_string(line) + ",";
      offsets += "," + Number(std::round((v - at) * 10.0) / 10.0);
    }
    return lines.substr(0, lines.size() - 1) + offsets;
  }
  std::string GridText() const {
    std::string t = "*Grid\r\n" + std::to_string(x.size()) + "," + std::to_string(y.size()) + "\r\n*GridLeng\r\n";
    for (int axis = 1; axis <= 2; ++axis) {
      const std::vector<double>& spacings = axis == 1 ? x : y;
      for (size_t g = 1; g <= spacings.size(); ++g)
        t += std::to_string(axis) + "," + std::to_string(g) + "," + std::to_string(g) + "," + Number(spacings[g - 1]) +
             "\r\n";
    }
    return t;
  }
};

// The places of the base, the floor and the elements are written on the grid when one is given.
std::string IsolatedText(const IsolatedBuilding& b, PlanGrid* grid = nullptr) {
  auto place = [&](double px, double py) { return grid ? grid->Place(px, py) : "0,0," + Number(px) + "," + Number(py); };
  std::string t;
  Lines(t, {"*Titl", "1,Multi-shear base", "*Unit", "0", "*Disp", "1,1,1,1,1,1,0,0", "*Flor", "1", "*MuSS",
            std::to_string(b.elements.size()), "*BaseMuSS", std::to_string(b.baseElements.size())});
  for (size_t e = 1; e <= b.elements.size(); ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.elements[e - 1].springs)});
  for (size_t e = 1; e <= b.baseElements.size(); ++e)
    Lines(t, {"*BMSSShSp",
              std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.baseElements[e - 1].springs)});
  if (grid != nullptr) t += grid->GridText();
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp",
            "3,4,0,0,0,0,0,0", "*FlorName", "1,1,1F", "*FlorHeig", "1,1,1,350.0", "*FlorCord",
            "1,1," + place(b.floor.xc, b.floor.yc), "*FlorWeig",
            "1,1," + Number(b.floor.weight) + "," + Number(b.floor.weight) + "," + Number(b.floor.inertia), "*BaseCord",
            place(b.x0, b.y0), "*BaseWeig",
            Number(b.baseWeight) + "," + Number(b.baseWeight) + "," + Number(b.baseInertia) + ",0.0,0.0"});
  for (const bool base : {false, true}) {
    const std::vector<Element>& elements = base ? b.baseElements : b.elements;
    const std::string p = base ? "*BMSS" : "*MuSS";
    std::string data, cord, type, stif, enlr;
    for (size_t e = 1; e <= elements.size(); ++e) {
      const Element& m = elements[e - 1];
      const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
      const int end1 = m.code == 2 ? -1 : 1, end2 = m.code == 2 ? 1 : -1;
      data += k + "1," + std::to_string(end1) + "," + std::to_string(end2) + "," + std::to_string(m.code) + "\r\n";
      cord += k + Number(m.angle) + "," + place(m.x, m.y) + "\r\n";
      type += k + "0,0\r\n";
      stif += k + Number(m.stiffness) + "\r\n";
      enlr += k + Number(m.factor) + "\r\n";
    }
    if (!base) t += "*MuSSData\r\n" + data;
    t += p + "Cord\r\n" + cord + p + "Type\r\n" + type + p + "Stif\r\n" + stif + p + "Enlr1\r\n" + enlr;
  }
  Lines(t, {"*ModeDamp1", "1,6,0.0", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0," + Number(kEnd) + ",0.01,1,0.0," + Number(kEnd) + ",0.01", "*CaseWave", "1,1,1"});
  return t;
}

// Deformations in X (1) and Y (2) over X1, Y1, theta1, Xo, Yo, theta-o.
std::vector<double> IsolatedDeformation(const IsolatedBuilding& b, const Element& m, bool baseElement, int direction) {
  std::vector<double> row(6, 0.0);
  auto point = [&](size_t first, double sign, double xc, double yc) {
    row[first + static_cast<size_t>(direction) - 1] += sign;
    row[first + 2] += sign * (direction == 1 ? -(m.y - yc) : m.x - xc);
  };
  if (!baseElement) point(0, 1.0, b.floor.xc, b.floor.yc);
  point(3, baseElement ? 1.0 : -1.0, b.x0, b.y0);
  return row;
}

std::vector<double> IsolatedMatrix(const IsolatedBuilding& b) {
  std::vector<double> K(36, 0.0);
  for (const bool base : {false, true})
    for (const Element& m : base ? b.baseElements : b.elements)
      for (int d = 1; d <= 2; ++d) {
        const std::vector<double> r = IsolatedDeformation(b, m, base, d);
        for (size_t i = 0; i < 6; ++i)
          for (size_t j = 0; j < 6; ++j) K[j * 6 + i] += m.stiffness * m.factor * r[i] * r[j];
      }
  return K;
}

class MssBaseTable : public testing::TestWithParam<IsolatedBuilding> {};

// The building of `text` against the hand model of `b`: periods of the whole structure, the
// freedoms' and the elements' largest responses.
void CheckIsolated(const IsolatedBuilding& b, const std::string& text) {
  Chain chain(Chain::FromText{}, "mssbase", text);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  const Chain::Store store = chain.ReadStore();
  const double F = core::FLOOR_MASS_FACTOR;
  const std::vector<double> m = {b.floor.weight * F, b.floor.weight * F, b.floor.inertia * F,
                                 b.baseWeight * F, b.baseWeight * F, b.baseInertia * F};
  const std::vector<double> K = IsolatedMatrix(b);
  const std::vector<double> periods = chaintest::Periods(m, K);
  ASSERT_EQ(store.allPeriods.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i)
    EXPECT_NEAR(store.allPeriods[i], periods[i], 1e-6 * periods[i]) << "mode " << i + 1;
  std::vector<std::vector<double>> rows;
  for (const Element& e : b.elements)
    for (int d = 1; d <= 2; ++d) rows.push_back(IsolatedDeformation(b, e, false, d));
  std::vector<double> freedoms(6, 0.0), elements(rows.size(), 0.0);
  chaintest::NewmarkSteps(m, K, 0.0, 0.01, kEnd, chaintest::ElCentro(), {1.0, 0.0, 0.0, 1.0, 0.0, 0.0},
                          [&](const std::vector<double>& u) {
                            for (size_t i = 0; i < 6; ++i) freedoms[i] = std::max(freedoms[i], std::fabs(u[i]));
                            for (size_t r = 0; r < rows.size(); ++r) {
                              double d = 0.0;
                              for (size_t i = 0; i < 6; ++i) d += rows[r][i] * u[i];
                              elements[r] = std::max(elements[r], std::fabs(d));
                            }
                          });
  ASSERT_EQ(store.maxDisplacement.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_NEAR(store.maxDisplacement[i], freedoms[i], 1e-6 * freedoms[i]) << "freedom " << i + 1;
  ASSERT_EQ(store.mssMaxDeformation.size(), rows.size());
  for (size_t r = 0; r < rows.size(); ++r)
    EXPECT_NEAR(store.mssMaxDeformation[r], elements[r], 1e-6 * elements[r])
        << "element " << r / 2 + 1 << (r % 2 == 0 ? " X" : " Y");
}

TEST_P(MssBaseTable, ElementsFromTheBaseTurnWithTheBaseAboutItsCentre) { CheckIsolated(GetParam(), IsolatedText(GetParam())); }

IsolatedBuilding OnBase(const char* name, double x0, double y0, int code) {
  return IsolatedBuilding{name,
                          {130.0, -45.0, 1320.0, 2.9e7},
                          x0,
                          y0,
                          1650.0,
                          3.6e7,
                          {{0, 1, code, 6, 0.0, 520.0, 310.0, 640.0, 1.35},
                           {0, 1, 2, 4, 35.0, -280.0, -400.0, 410.0, 0.75},
                           {0, 1, code, 5, 0.0, 60.0, 250.0, 530.0, 0.9}},
                          {{0, 0, 2, 6, 0.0, 400.0, -300.0, 90.0, 1.1},
                           {0, 0, 2, 4, 0.0, -350.0, 280.0, 120.0, 0.8},
                           {0, 0, 2, 8, 20.0, -50.0, -420.0, 70.0, 1.3}}};
}

INSTANTIATE_TEST_SUITE_P(MssPlan, MssBaseTable,
                         testing::Values(OnBase("CentresTogether", 130.0, -45.0, 2),
                                         OnBase("CentresApartFromBelow", -70.0, 95.0, 2),
                                         OnBase("CentresApartFromAbove", -70.0, 95.0, 4)),
                         [](const testing::TestParamInfo<IsolatedBuilding>& info) {
                           return std::string(info.param.name);
                         });

// The same buildings with the base's centre, the floor's centre and every element placed from grid
// lines drawn at random (line 0 among them): each place is its line's position plus the offset
// along the line's own axis, and the building moves as the one written by its places alone.
class MssBaseOnGrid : public testing::TestWithParam<uint32_t> {};

TEST_P(MssBaseOnGrid, PlacesFromGridLinesAreTheLinesPositionsPlusTheOffsets) {
  const uint32_t seed = GetParam();
  static const IsolatedBuilding kBuildings[] = {OnBase("CentresTogether", 130.0, -45.0, 2),
                                                OnBase("CentresApartFromBelow", -70.0, 95.0, 2),
                                                OnBase("CentresApartFromAbove", -70.0, 95.0, 4)};
  const IsolatedBuilding& b = kBuildings[seed % 3];
  PlanGrid grid(seed);
  const std::string text = IsolatedText(b, &grid);
  SCOPED_TRACE(text);
  CheckIsolated(b, text);
}

INSTANTIATE_TEST_SUITE_P(MssPlan, MssBaseOnGrid, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// A floor on elements whose springs yield, some more than others, so that the elements' X and Y
// stiffnesses part and their springs couple X with Y (kxy = sum of kt cos sin): the same building
// turned by 90 degrees in plan, every place, centre and element angle with it, under the same
// record along Y, moves as the first does along X (its Y as the first's X, its X as the first's
// -Y, the same rotation) and its elements deform alike. A coupling placed through the wrong
// levers is not turned with the building and parts the two, and so do springs whose shares of
// the element's strength change with the angle it is turned by.
struct YieldingElement {
  int springs;
  double angle, x, y, stiffness, factor, yield, ratio;  // "*MuSSYild", "*MuSSPlas"
};

struct YieldingFloor {
  const char* name;
  double xc, yc;
  std::vector<YieldingElement> elements;
  // When set, the yielding elements carry a base free to sway and turn, centred at (x0, y0), from
  // the ground, and the floor stands on two elastic elements from the base.
  bool onBase = false;
  double x0 = 0.0, y0 = 0.0;
};

void PrintTo(const YieldingFloor& b, std::ostream* os) { *os << b.name; }

std::string YieldingText(const YieldingFloor& b, bool turned) {
  // Turned: (x, y) to (-y, x).
  auto X = [&](double x, double y) { return turned ? -y : x; };
  auto Y = [&](double x, double y) { return turned ? x : y; };
  const std::vector<YieldingElement> floorElements =
      b.onBase ? std::vector<YieldingElement>{{6, 0.0, 380.0, 150.0, 700.0, 1.2, 1.0e9, 0.5},
                                              {4, 15.0, -260.0, -320.0, 520.0, 0.9, 1.0e9, 0.5}}
               : b.elements;
  const std::string n = std::to_string(floorElements.size());
  std::string t;
  Lines(t, {"*Titl", "1,Yielding multi-shear springs", "*Unit", "0", "*Disp",
            b.onBase ? "1,1,1,1,1,1,0,0" : "1,1,1,0,0,0,0,0", "*Flor", "1", "*MuSS", n});
  if (b.onBase) Lines(t, {"*BaseMuSS", std::to_string(b.elements.size())});
  for (size_t e = 1; e <= floorElements.size(); ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(floorElements[e - 1].springs)});
  if (b.onBase)
    for (size_t e = 1; e <= b.elements.size(); ++e)
      Lines(t, {"*BMSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.elements[e - 1].springs)});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "2,0", "*Resp",
            "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorCord",
            "1,1,0,0," + Number(X(b.xc, b.yc)) + "," + Number(Y(b.xc, b.yc)), "*FlorWeig", "1,1,1320.0,1320.0,2.9E7"});
  if (b.onBase)
    Lines(t, {"*BaseCord", "0,0," + Number(X(b.x0, b.y0)) + "," + Number(Y(b.x0, b.y0)), "*BaseWeig",
              "1650.0,1650.0,3.6E7,0.0,0.0"});
  for (const bool base : {false, true}) {
    if (base && !b.onBase) break;
    const std::vector<YieldingElement>& elements = base ? b.elements : floorElements;
    const std::string p = base ? "*BMSS" : "*MuSS";
    std::string data, cord, type, stif, enlr, yild, plas;
    for (size_t e = 1; e <= elements.size(); ++e) {
      const YieldingElement& m = elements[e - 1];
      const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
      data += k + "1,-1,1,2\r\n";
      cord += k + Number(m.angle + (turned ? 90.0 : 0.0)) + ",0,0," + Number(X(m.x, m.y)) + "," +
              Number(Y(m.x, m.y)) + "\r\n";
      type += k + "1,1\r\n";
      stif += k + Number(m.stiffness) + "\r\n";
      enlr += k + Number(m.factor) + "\r\n";
      yild += k + Number(m.yield) + "\r\n";
      plas += k + Number(m.ratio) + "\r\n";
    }
    if (!base) t += "*MuSSData\r\n" + data;
    t += p + "Cord\r\n" + cord + p + "Type\r\n" + type + p + "Stif\r\n" + stif + p + "Enlr1\r\n" + enlr + p +
         "Yild\r\n" + yild + p + "Plas\r\n" + plas;
  }
  Lines(t, {"*ModeDamp1", b.onBase ? "1,6,0.02" : "1,3,0.02", "*WaveData",
            std::string("1,") + (turned ? "2" : "1") + ",ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0," + Number(kEnd) + ",0.01,1,0.0," + Number(kEnd) + ",0.01", "*CaseWave", "1,1,1"});
  return t;
}

class MssYieldingTurnedTable : public testing::TestWithParam<YieldingFloor> {};

TEST_P(MssYieldingTurnedTable, TurnedBuildingMovesAsTheFirst) {
  const YieldingFloor& b = GetParam();
  Chain first(Chain::FromText{}, "mssyield", YieldingText(b, false));
  ASSERT_NO_FATAL_FAILURE(first.RunThroughResponse());
  Chain turned(Chain::FromText{}, "mssyield", YieldingText(b, true));
  ASSERT_NO_FATAL_FAILURE(turned.RunThroughResponse());
  const Chain::Store a = first.ReadStore(), t = turned.ReadStore();
  // X, Y, theta of the floor and, on a base, of the base.
  const size_t N = b.onBase ? 6 : 3;
  ASSERT_EQ(a.maxDisplacement.size(), N);
  ASSERT_EQ(t.maxDisplacement.size(), N);
  // The springs must have yielded: the floor's X moves far past any spring's first break.
  ASSERT_GT(a.maxDisplacement[0], 0.3);
  const size_t swapped[6] = {1, 0, 2, 4, 3, 5};
  for (size_t i = 0; i < N; ++i)
    EXPECT_NEAR(t.maxDisplacement[swapped[i]], a.maxDisplacement[i], 1e-6 * a.maxDisplacement[0]) << "freedom " << i + 1;
  ASSERT_EQ(a.mssMaxDeformation.size(), t.mssMaxDeformation.size());
  for (size_t r = 0; r < a.mssMaxDeformation.size(); ++r)
    EXPECT_NEAR(t.mssMaxDeformation[r ^ 1u], a.mssMaxDeformation[r], 1e-6 * a.maxDisplacement[0])
        << "element " << r / 2 + 1 << (r % 2 == 0 ? " X" : " Y");
}

INSTANTIATE_TEST_SUITE_P(MssPlan, MssYieldingTurnedTable,
                         testing::Values(YieldingFloor{"ThreeElements",
                                                       130.0,
                                                       -45.0,
                                                       {{6, 0.0, 520.0, 310.0, 640.0, 1.35, 150.0, 0.2},
                                                        {4, 0.0, -280.0, -400.0, 410.0, 0.75, 90.0, 0.1},
                                                        {8, 20.0, 60.0, -250.0, 500.0, 1.0, 200.0, 0.3}}},
                                         // Out of the springs' reach: their shares alone, turned.
                                         YieldingFloor{"FarFromTheirYield",
                                                       130.0,
                                                       -45.0,
                                                       {{6, 0.0, 520.0, 310.0, 640.0, 1.35, 1.5e7, 0.2},
                                                        {4, 0.0, -280.0, -400.0, 410.0, 0.75, 9.0e6, 0.1},
                                                        {8, 20.0, 60.0, -250.0, 500.0, 1.0, 2.0e7, 0.3}}},
                                         YieldingFloor{"OnAYieldingBase",
                                                       130.0,
                                                       -45.0,
                                                       {{6, 0.0, 420.0, 260.0, 300.0, 1.1, 110.0, 0.15},
                                                        {4, 0.0, -300.0, -380.0, 240.0, 0.9, 70.0, 0.1},
                                                        {8, 20.0, 80.0, 330.0, 280.0, 1.0, 140.0, 0.2}},
                                                       true,
                                                       -70.0,
                                                       95.0}),
                         [](const testing::TestParamInfo<YieldingFloor>& info) { return std::string(info.param.name); });

}  // namespace
