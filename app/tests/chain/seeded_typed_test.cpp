// Buildings drawn from a seed and typed into the desktop's grids: floors of their own weights and
// heights, frames in X and in Y of storey springs or of flexural-shear members (with a spring
// attached to the first), every member on a rule and skeleton drawn for it, a multi-shear spring,
// sometimes a base free to sway and rock on springs of skeletons of their own or of hyperbolic
// definitions of the data, kN or tf, the record in X and/or Y times a factor. Besides: a damping
// form of the conditions and each element's damping, grid lines of their own spacings and frames
// placed on them (floors turning about the vertical axis when the frames hold them), and TAKEDA
// models (codes 80 and 81) for storey springs and members. The document writes the solver input
// for the analysis and the solver chain runs it to the same tables as the same building given as
// solver input text by hand. The floors' weights (Y apart from X), moments of inertia and centres
// go in through the floor grid, second stiffnesses and the sway springs' places through theirs, a
// multi-shear spring of the base through its grids; the analysis cases (one or two, each record at
// a scale factor or an input peak acceleration, steps, duration and histories of their own)
// through the case grids and dialog, the damping form and the integration method through the
// buttons of the condition forms (the impulse acceleration method among them, at steps of 0.001 s).
// Storey springs may be dampers of the numbered member catalogue, typed into its device grid with
// their coefficients and strength factors, the catalogue given to the solver folder; or dampers of
// the other numbered catalogues the device list offers (the bilinear dampers of 10911, the oil
// dampers of 11101 to 11105, the viscous dampers of 11011, 11012, 11021 and 11121, the viscous
// inertial dampers of 13001), every field of their device grid's row given a value of its own, the
// added damping elements switched on in the condition form or not. The written solver input carries
// every typed field of a damper in its own column and unit, and the printed histories of the member
// catalogue's and the bilinear dampers follow their laws, worked out here from their catalogue rows.
//
// The fixed seeds below run in ctest; SEEDED_TYPED_SEEDS="first-last" runs others.
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "chain/chain_folder.h"
#include "chain/keyword_blocks.h"
#include "chain/typist.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

using griddefinition::Typist;

constexpr double kGravity = 9.80665;

// A value as the engineer types it: six decimals at most.
double AsTyped(double value) { return plat::AtoF(plat::Format("%.6f", value)); }

// ---- the building drawn ----

// A member or spring of a frame on its own skeleton, forces in kN.
struct Member {
  enum Form {
    kStoreySpring,
    kFlexuralShear,
    kAttachedSpring
  } form;
  int element, storey;
  double k1 = 0, ei = 0, ga = 0;  // a spring's stiffness, a member's EI and GA
  double f1 = 0, f2 = 0, a2 = 0, a3 = 0, third = 0;
  int rule = 0, skeleton = 0;
  std::string ductility = {};  // the base point of the ductility as typed
  double h = 0, T = 0, c = 0;  // its damping: ratio, period, coefficient
  int definition = 0;          // the special restoring force its rule column names, 0 for none
  double parameter = 0;        // the value beside that definition
  double k2 = 0;               // a spring's second stiffness
  // A multi-shear spring's place: 0 the centre, 1 on grid lines (from 1) with offsets, 2 at
  // coordinates.
  int placement = 0, grid[2] = {0, 0};
  double at[2] = {0, 0};
};

struct Frame {
  bool members;  // flexural-shear members (the modeller flag), else storey springs
  std::vector<Member> elements;
  // Placed on grid lines: the lines (from 1) of its two ends in X and Y and their offsets; a
  // frame of placement 0 stands at the centre.
  bool placed = false;
  int grid[2][2] = {{0, 0}, {0, 0}};  // [end][axis]
  double offset[2][2] = {{0, 0}, {0, 0}};
  // Placed at coordinates instead (the placement 2), the point it passes through.
  bool atPoint = false;
  double point[2] = {0, 0};
};

// A spring of the base of a skeleton of its own or none (elastic).
struct BaseSpring {
  std::string name;
  double k, h, T, c;
  int output;  // its output switch
  bool own;
  int rule, skeleton;
  double q1, q2, r2, r3;
  int definition = 0;  // the special restoring force its rule column names, 0 for none
  double k2 = 0;       // a sway spring's second stiffness
  // A sway spring's place: its height, and its placement (0 none, 1 on grid lines with offsets, 2
  // at coordinates) with the lines (from 1) and the offsets or coordinates.
  double height = 0;
  int placement = 0, grid[2] = {0, 0};
  double at[2] = {0, 0};
};

// A special restoring force of the data: a hyperbolic spring (code 20) of initial stiffness k and
// strength q, for sway springs or, with moments, for rocking springs; or a TAKEDA model for storey
// springs and members, code 80 (stiffness ratios) or 81 (the third and fourth break points at
// displacements): its three switches and twelve reals in the order of its device grid's columns,
// forces in kN.
struct Definition {
  int code;
  bool rocking;
  double k, q;
  int switches[3] = {0, 0, 0};
  double reals[12] = {};
  bool force[12] = {};  // which of the reals are forces or stiffnesses (kN or tf)
  bool soft = false;    // its last segment flat or falling: a member's shear spring there has no stiffness
  // A damper of the numbered member catalogue (code 10051): switches the catalogue number, the
  // kind and the count; reals the reference strength (a force), the angle, the coefficient and the
  // strength factor; the solver input line gives them in the order R1 I1 I2 R2 R3 R4 I3.
  bool catalogue() const { return code == 10051; }
  // A damper of another numbered catalogue: its family and the values of its solver input line
  // after the code, in the line's order (forces and stiffnesses in kN).
  const struct DamperFamily* family = nullptr;
  std::vector<double> line = {};
};

// What a field of a catalogue damper's line holds, as its device grid heads it.
enum class Holds {
  kEntry,        // the catalogue number
  kSwitch,       // a switch whose default 0 leaves the catalogue's value or no spring
  kCount,        // the number of dampers
  kStiffness,    // a support or series spring, kN/cm (tf/cm for data in tf)
  kAngle,        // degrees
  kFactor,       // a multiplier, 1 when left empty
  kTemperature,  // degrees Celsius
  kViscosity,
  kGap  // cm
};

// A numbered damper catalogue the desktop offers beside the member catalogue: its code, its file
// in the solver folder, whether its rows carry a type after the number, the reals of a row, and
// the fields of its solver input line after the code.
struct DamperFamily {
  int code;
  const char* file;
  bool typed;
  int values;
  std::vector<std::pair<char, Holds>> fields;
};

const std::vector<DamperFamily>& DamperFamilies() {
  using H = Holds;
  static const std::vector<std::pair<char, Holds>> oil = {{'I', H::kEntry}, {'R', H::kFactor}, {'R', H::kFactor}, {'R', H::kFactor}, {'R', H::kFactor}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'R', H::kAngle}, {'R', H::kFactor}, {'I', H::kCount}};
  static const std::vector<std::pair<char, Holds>> viscous = {
      {'I', H::kEntry}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'I', H::kSwitch}, {'R', H::kViscosity}, {'I', H::kSwitch}, {'R', H::kGap}, {'R', H::kTemperature}, {'R', H::kFactor}, {'R', H::kAngle}, {'R', H::kFactor}, {'I', H::kCount}};
  static const std::vector<DamperFamily> families = {
      {10911, "LSP10911.KX5", false, 9, {{'I', H::kEntry}, {'R', H::kFactor}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'R', H::kAngle}, {'R', H::kFactor}, {'I', H::kCount}}},
      {11101, "HID11101.KX5", true, 4, oil},
      {11102, "OIL11102.KX5", true, 4, oil},
      {11103, "HBD11103.KX5", true, 4, oil},
      {11104, "OIL11104.KX5", true, 4, oil},
      {11105, "KYD11105.KX5", true, 4, oil},
      {11011, "RDT11011.KX5", false, 8, viscous},
      {11012, "RDT11012.KX5", false, 8, viscous},
      {11021, "PSA11021.KX5", false, 10, {{'I', H::kEntry}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'I', H::kSwitch}, {'R', H::kViscosity}, {'R', H::kTemperature}, {'R', H::kFactor}, {'R', H::kAngle}, {'I', H::kCount}}},
      {11121, "BMD11121.KX5", false, 5, {{'I', H::kEntry}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'R', H::kFactor}, {'R', H::kAngle}, {'R', H::kFactor}, {'I', H::kCount}}},
      {13001, "RDT13001.KX5", false, 15, {{'I', H::kEntry}, {'I', H::kSwitch}, {'R', H::kStiffness}, {'R', H::kTemperature}, {'R', H::kFactor}, {'R', H::kAngle}, {'R', H::kFactor}, {'I', H::kCount}}},
  };
  return families;
}

struct Building {
  bool tf;
  std::vector<double> weights, heights;  // by floor from the lowest; storey heights
  std::vector<Frame> frames[2];          // X, Y
  std::vector<Member> shear;             // multi-shear springs (k1, f1, f2, a2, a3, third, rule, skeleton, storey)
  bool base;
  double baseWeight, baseInertia;
  std::vector<BaseSpring> sway[2], rock[2];  // X, Y
  double factor[2];                          // the record's factor in X and in Y, 0 for none
  // The conditions chosen in their forms: the buttons of the damping form and of the integration
  // method (the values they store: the solver input's codes).
  int dampingButton = 2, integrationButton = 0;
  // The check box of the added damping elements: the dampers of device codes take part.
  bool addedDamping = false;
  std::vector<double> spans[2];                         // the spacings of the grid lines in X and Y
  bool torsion = false;                                 // the floors turn about the vertical axis
  std::vector<double> inertia;                          // the floors' moments of inertia about it
  std::vector<double> weightsY;                         // the floors' weights for the Y direction
  std::vector<std::array<double, 2>> centres;           // the floors' centres of gravity
  std::vector<Definition> definitions;                  // hyperbolic definitions for springs of the base
  std::string memberCatalogue;                          // the numbered member catalogue of the solver folder
  std::map<std::string, std::string> damperCatalogues;  // the other damper catalogues, by file
  std::vector<BaseSpring> baseShear;                    // a multi-shear spring of the base
  // The analysis cases, typed into the case grids: each direction's record given by its scale
  // factor (mode 2) or its input peak acceleration (mode 0), the response and history steps.
  struct Input {
    int dir;  // 1 X, 2 Y
    int mode;
    double value;
  };
  struct Case {
    std::vector<Input> inputs;
    double step = 0.01, history = 0.01;
    double duration = 2.0;  // typed in the case's dialog
    bool kept = true;       // its time histories
  };
  std::vector<Case> cases;
};

class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  double Real(double lo, double hi) { return AsTyped(std::uniform_real_distribution<double>(lo, hi)(rng_)); }
  // Two decimals: values of ratios and factors as an engineer gives them.
  double Ratio(double lo, double hi) { return std::round(std::uniform_real_distribution<double>(lo, hi)(rng_) * 100) / 100; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin(double p = 0.5) { return std::bernoulli_distribution(p)(rng_); }

 private:
  std::mt19937 rng_;
};

// A rule and skeleton: rule 4 slips on a bilinear skeleton, rule 13 may run on a linear one, the
// others on bilinear or trilinear ones; members do not take rule 13 (its zero-force slip leaves
// the shear spring without stiffness, a divisor of the beam).
void DrawRule(Draw& d, Member& m, bool member) {
  m.rule = d.Int(1, member ? 12 : 13);
  m.skeleton = m.rule == 4 ? 1 : m.rule == 13 ? d.Int(0, 2)
                                              : d.Int(1, 2);
  m.f1 = d.Real(30.0, 120.0);
  m.f2 = AsTyped(m.f1 * d.Ratio(1.3, 2.5));
  m.a2 = d.Ratio(0.15, 0.6);
  m.a3 = d.Ratio(0.02, 0.12);
  m.third = d.Ratio(0.3, 0.7);
  const int duct = d.Int(0, 2);
  m.ductility = duct == 0 ? "第1折れ点" : duct == 1 ? "第2折れ点"
                                                    : plat::Format("%.2f", d.Ratio(1.1, 3.5));
}

// What the buildings above do not draw, from a draw of its own so that they stay as they were:
// the damping form and each element's damping, grid lines and frames on them (the floors then
// turning when the frames hold them), hyperbolic definitions for the springs of the base.
// The damping types and integration methods the condition forms' buttons stand for, in the
// buttons' order, and the longs of the base data that hold them.
constexpr int kDampingTypes[] = {0, 1, 2, 3, 4, 11, 22, 23, 24, 31}, kIntegrations[] = {4, 6, 8, -1};
constexpr int kDampingTypeLong = 46, kIntegrationLong = 52, kAddedDampingLong = 38;

void DrawMore(uint32_t seed, Building& b) {
  Draw d(seed ^ 0x5bd1e995u);
  // Stiffness proportional, element-wise from h and T, from strain or kinetic energy.
  const int buttons[] = {2, 6, 7, 8};
  b.dampingButton = buttons[d.Int(0, 3)];
  b.integrationButton = d.Int(0, 2);
  auto damping = [&](Member& m) {
    m.h = d.Coin(0.7) ? d.Ratio(0.01, 0.05) : 0.0;
    m.T = d.Coin() ? d.Ratio(0.2, 0.8) : 0.0;
    m.c = d.Coin(0.3) ? d.Real(0.5, 5.0) : 0.0;
  };
  for (auto& frames : b.frames)
    for (Frame& f : frames)
      for (Member& m : f.elements) damping(m);
  for (Member& m : b.shear) damping(m);
  if (d.Coin(0.6)) {
    for (auto& spans : b.spans)
      for (int i = d.Int(1, 3); i > 0; --i) spans.push_back(std::round(d.Real(300.0, 900.0) * 10) / 10);
    // An X frame runs along a Y grid line from the first X line to the last, a Y frame the other way.
    std::vector<double> at[2];
    for (int dir = 0; dir < 2; ++dir)
      for (Frame& f : b.frames[dir]) {
        if (!d.Coin(0.8)) continue;
        f.placed = true;
        const int along = dir, across = 1 - dir;
        const int lines = static_cast<int>(b.spans[across].size()) + 1;
        f.grid[0][along] = 1;
        f.grid[1][along] = static_cast<int>(b.spans[along].size()) + 1;
        f.grid[0][across] = f.grid[1][across] = d.Int(1, lines);
        f.offset[0][along] = d.Coin() ? -std::round(d.Real(0.0, 100.0)) : 0.0;
        f.offset[1][along] = d.Coin() ? std::round(d.Real(0.0, 100.0)) : 0.0;
        f.offset[0][across] = f.offset[1][across] = d.Coin() ? std::round(d.Real(-150.0, 150.0) * 10) / 10 : 0.0;
        double position = f.offset[0][across];
        for (int i = 1; i < f.grid[0][across]; ++i) position += b.spans[across][i - 1];
        at[dir].push_back(position);
        // Or through a point of the same line, given by its coordinates.
        if (d.Coin(0.3)) {
          f.atPoint = true;
          f.point[across] = position;
          f.point[along] = std::round(d.Real(0.0, 300.0) * 10) / 10;
        }
      }
    // The floors turn when the frames hold them: two frames apart in one direction, every frame
    // on grid lines.
    auto apart = [&](int dir) { return at[dir].size() >= 2 && at[dir][0] != at[dir][1]; };
    const bool all = at[0].size() == b.frames[0].size() && at[1].size() == b.frames[1].size();
    b.torsion = all && (apart(0) || apart(1)) && (b.frames[1].empty() ? apart(0) : at[0].size() + at[1].size() >= 3);
  }
  for (double w : b.weights) b.inertia.push_back(AsTyped(w * d.Real(2.0e5, 6.0e5)));
  for (int i = d.Int(0, 3); i > 0; --i) {
    const bool rocking = d.Coin();
    b.definitions.push_back({20, rocking, d.Real(rocking ? 2.0e7 : 300.0, rocking ? 5.0e7 : 900.0),
                             d.Real(rocking ? 1.0e6 : 30.0, rocking ? 3.0e6 : 90.0)});
  }
  for (int i = d.Int(0, 2); i > 0; --i) {
    Definition t{d.Coin() ? 80 : 81, false, 0, 0};
    t.switches[0] = d.Int(1, 3);
    t.switches[1] = d.Int(0, 2);
    t.switches[2] = d.Int(0, 1);
    const double k1 = d.Real(200.0, 900.0), f1 = d.Real(30.0, 120.0), a2 = d.Ratio(0.2, 0.5);
    const double f2 = AsTyped(f1 * d.Ratio(1.3, 2.2)), f3 = AsTyped(f2 * d.Ratio(1.1, 1.4));
    const double tail[4] = {d.Ratio(0.3, 0.6), d.Ratio(0.5, 1.0), d.Ratio(0.5, 1.0), d.Ratio(0.5, 0.9)};
    if (t.code == 80) {
      const double a4 = d.Coin() ? 0.0 : d.Ratio(0.01, 0.03);
      t.soft = a4 == 0.0;
      const double values[8] = {k1, f1, a2, f2, d.Ratio(0.02, 0.1), f3, a4, AsTyped(f3 * d.Ratio(0.5, 0.9))};
      const bool forces[8] = {true, true, false, true, false, true, false, true};
      for (int j = 0; j < 8; ++j) t.reals[j] = values[j], t.force[j] = forces[j];
    } else {
      // The third point beyond the second one's displacement, the fourth beyond the third.
      const double x2 = f1 / k1 + (f2 - f1) / (a2 * k1);
      const double x3 = std::round(x2 * d.Ratio(1.5, 3.0) * 1000) / 1000, x4 = std::round(x3 * d.Ratio(1.5, 3.0) * 1000) / 1000;
      t.soft = d.Coin();
      const double values[8] = {k1, f1, a2, f2, f3, x3, AsTyped(f3 * (t.soft ? d.Ratio(0.8, 0.95) : d.Ratio(1.05, 1.3))), x4};
      const bool forces[8] = {true, true, false, true, true, false, true, false};
      for (int j = 0; j < 8; ++j) t.reals[j] = values[j], t.force[j] = forces[j];
    }
    for (int j = 0; j < 4; ++j) t.reals[8 + j] = tail[j];
    b.definitions.push_back(t);
  }
  // Storey springs and members on a TAKEDA model, their own values kept beside it. A member's shear
  // spring on a last segment without stiffness leaves the beam without its divisor (as rule 13's
  // slip does): members take the models whose segments all rise.
  for (size_t i = 0; i < b.definitions.size(); ++i) {
    if (b.definitions[i].code == 20) continue;
    for (auto& frames : b.frames)
      for (Frame& f : frames)
        for (Member& m : f.elements)
          if (m.form != Member::kAttachedSpring && d.Coin(0.3) &&
              (m.form == Member::kStoreySpring || !b.definitions[i].soft || b.definitions[i].switches[0] < 3))
            m.definition = static_cast<int>(i) + 1;
  }
  for (auto* family : {b.sway, b.rock})
    for (int dir = 0; dir < 2; ++dir)
      for (BaseSpring& s : family[dir]) {
        std::vector<int> theirs;
        for (size_t i = 0; i < b.definitions.size(); ++i)
          if (b.definitions[i].code == 20 && b.definitions[i].rocking == (family == b.rock))
            theirs.push_back(static_cast<int>(i) + 1);
        if (s.own || theirs.empty() || d.Coin()) continue;
        s.definition = theirs[d.Int(0, static_cast<int>(theirs.size()) - 1)];
      }
  // Second stiffnesses, the values beside the definitions, the sway springs' places.
  for (auto& frames : b.frames)
    for (Frame& f : frames)
      for (Member& m : f.elements) {
        if (m.form != Member::kFlexuralShear && d.Coin(0.4)) m.k2 = AsTyped(m.k1 * d.Ratio(0.05, 0.5));
        if (m.definition && d.Coin()) m.parameter = d.Ratio(0.1, 2.0);
      }
  for (int dir = 0; dir < 2; ++dir)
    for (BaseSpring& s : b.sway[dir]) {
      if (d.Coin(0.4)) s.k2 = AsTyped(s.k * d.Ratio(0.05, 0.5));
      s.height = d.Coin() ? std::round(d.Real(0.0, 200.0) * 10) / 10 : 0.0;
      s.placement = d.Int(0, b.spans[0].empty() ? 1 : 2);
      if (s.placement == 1) s.placement = 2;  // without grid lines, coordinates
      else if (s.placement == 2) s.placement = 1;
      for (int axis = 0; axis < 2; ++axis) {
        if (s.placement == 1) s.grid[axis] = d.Int(1, static_cast<int>(b.spans[axis].size()) + 1);
        if (s.placement != 0) s.at[axis] = std::round(d.Real(-300.0, 300.0) * 10) / 10;
      }
    }
  // The cases: the first the record's factors drawn above (or a peak acceleration instead), a
  // second one sometimes, each with steps of its own.
  auto input = [&](int dir, double factor) {
    if (d.Coin(0.3)) return Building::Input{dir, 0, std::round(d.Real(150.0, 450.0) * 10) / 10};
    return Building::Input{dir, 2, factor};
  };
  // Steps of 0.02 s with the average acceleration method alone, 0.005 s with the stepwise one: the
  // linear and the stepwise methods are stable only for steps short beside the shortest period
  // (the stepwise one, beta 1/8, up to 0.45 of it). A light base that rocks on stiff storeys can
  // have periods near 0.01 s: seed 197 drawn at 0.01 s diverges with element-wise damping, and
  // even 0.005 s lies past its limit there, the run held only by its damping and its yielding.
  auto steps = [&](Building::Case& c) {
    const double options[] = {0.005, 0.01, 0.02};
    c.step = options[d.Int(0, 2 - b.integrationButton)];
    c.history = c.step * d.Int(1, 2);
    c.duration = d.Coin() ? 2.0 : d.Ratio(1.2, 1.9);
    c.kept = d.Coin(0.8);
  };
  Building::Case first;
  for (int dir = 1; dir <= 2; ++dir)
    if (b.factor[dir - 1] > 0) first.inputs.push_back(input(dir, b.factor[dir - 1]));
  steps(first);
  b.cases.push_back(first);
  if (d.Coin()) {
    Building::Case second;
    second.inputs.push_back(input(b.frames[1].empty() ? 1 : d.Int(1, 2), d.Ratio(0.5, 1.5)));
    steps(second);
    b.cases.push_back(second);
  }
  // A multi-shear spring of the base: its stiffness, damping and output, on a skeleton of its own
  // (its stiffness column counts with the device of its own values only).
  if (b.base && d.Coin()) {
    BaseSpring m{"BM1", d.Real(200.0, 600.0), d.Ratio(0.01, 0.05), d.Ratio(0.2, 0.5), d.Coin() ? 0.0 : d.Real(0.5, 3.0),
                 d.Int(0, 1), true, d.Int(1, 3), 2, 0, 0, 0, 0};
    m.q1 = d.Real(40.0, 90.0);
    m.q2 = AsTyped(m.q1 * d.Ratio(1.5, 2.5));
    m.r2 = d.Ratio(0.2, 0.5);
    m.r3 = d.Ratio(0.03, 0.12);
    b.baseShear.push_back(m);
  }
  // The floors' weights for Y of their own, their centres of gravity off the origin.
  for (double w : b.weights) {
    b.weightsY.push_back(d.Coin() ? w : AsTyped(w * d.Ratio(0.8, 1.2)));
    b.centres.push_back({std::round(d.Real(-100.0, 400.0) * 10) / 10, std::round(d.Real(-100.0, 400.0) * 10) / 10});
  }
  // Multi-shear springs off the centre: on grid lines or at coordinates.
  for (Member& m : b.shear) {
    m.placement = d.Int(0, 2);
    if (m.placement == 1 && b.spans[0].empty()) m.placement = 2;
    for (int axis = 0; axis < 2; ++axis) {
      if (m.placement == 1) m.grid[axis] = d.Int(1, static_cast<int>(b.spans[axis].size()) + 1);
      if (m.placement != 0) m.at[axis] = std::round(d.Real(-200.0, 400.0) * 10) / 10;
    }
  }
}

// The impulse acceleration method (beta 0), from a draw of its own so that the buildings above
// stay as they were. It is explicit: stable only for steps below about a third of the shortest
// period, and a light base rocking on stiff storeys has periods near 0.01 s, so its cases step
// at 0.001 s (histories every one to five steps).
void DrawIntegration(uint32_t seed, Building& b) {
  Draw d(seed ^ 0x27d4eb2fu);
  if (!d.Coin(0.25)) return;
  b.integrationButton = 3;
  for (Building::Case& c : b.cases) {
    c.step = 0.001;
    c.history = AsTyped(0.001 * d.Int(1, 5));
  }
}

// Dampers of the numbered member catalogue on storey springs, from a draw of their own: each
// definition names an entry of the catalogue file the solver folder is given (among entries of
// other numbers and a later entry of the same number that the first one hides), with a
// coefficient and a strength factor other than 1.
void DrawCatalogue(uint32_t seed, Building& b) {
  Draw d(seed ^ 0x68e31da4u);
  if (!d.Coin(0.4)) return;
  std::vector<Member*> springs;
  for (auto& frames : b.frames)
    for (Frame& f : frames)
      for (Member& m : f.elements)
        if (m.form == Member::kStoreySpring && m.definition == 0) springs.push_back(&m);
  if (springs.empty()) return;
  auto row = [&](int number, double t1, int type) {
    return plat::Format("%10d%20.6f%20.6f%20.6f%20.6f%20.6f%10d%-10s\r\n", number, t1, d.Real(1.0, 9.0), d.Real(1.0, 9.0),
                        d.Real(1.0, 9.0), d.Real(1.0, 9.0), type, "MEMBER");
  };
  for (int i = d.Int(1, 2); i > 0; --i) {
    Definition c{10051, false, 0, 0};
    const int number = d.Int(2, 90) + (i == 1 ? 100 : 0);
    c.switches[0] = number;
    c.switches[1] = d.Int(2, 9);
    c.switches[2] = d.Int(1, 3);
    const double values[4] = {d.Real(80.0, 160.0), d.Ratio(5.0, 40.0), d.Ratio(0.6, 1.3), d.Ratio(0.6, 1.5)};
    const bool forces[4] = {true, false, false, false};
    for (int j = 0; j < 4; ++j) c.reals[j] = values[j], c.force[j] = forces[j];
    b.memberCatalogue += row(number + 1, 40.0, 52);
    b.memberCatalogue += row(number, d.Real(30.0, 60.0), d.Coin() ? 51 : 52);
    b.memberCatalogue += row(number + 3, 20.0, 51);
    b.memberCatalogue += row(number, 15.0, 51);
    b.definitions.push_back(c);
    const int on = d.Int(1, 2);
    for (int k = 0; k < on && !springs.empty(); ++k) {
      const size_t at = static_cast<size_t>(d.Int(0, static_cast<int>(springs.size()) - 1));
      springs[at]->definition = static_cast<int>(b.definitions.size());
      if (d.Coin()) springs[at]->parameter = d.Ratio(0.1, 2.0);
      springs.erase(springs.begin() + static_cast<long>(at));
    }
  }
}

// Dampers of the other numbered catalogues on storey springs, from a draw of their own: each
// definition names an entry of its family's catalogue file (among rows of other numbers and a later
// row of the same number that the first one hides) and gives every field of its line a value other
// than the field's default: the switches on, counts above one, factors other than 1.
void DrawDampers(uint32_t seed, Building& b) {
  Draw d(seed ^ 0x1b873593u);
  if (!d.Coin(0.5)) return;
  struct Spring {
    int dir;
    size_t frame;
    Member* m;
  };
  std::vector<Spring> springs;
  for (int dir = 0; dir < 2; ++dir)
    for (size_t f = 0; f < b.frames[dir].size(); ++f)
      for (Member& m : b.frames[dir][f].elements)
        if (m.form == Member::kStoreySpring && m.definition == 0) springs.push_back({dir, f, &m});
  // A damper of a device code lends its storey no stiffness: it goes only where another frame's
  // element holds the storey in that direction, one to a frame, and not where the floors turn (two
  // frames apart hold them against turning, each storey of both).
  auto device = [&](const Member& m) { return m.definition && b.definitions[m.definition - 1].family &&
                                              b.definitions[m.definition - 1].code != 10911; };
  auto held = [&](const Spring& s) {
    if (b.torsion) return false;
    for (const Member& m : b.frames[s.dir][s.frame].elements)
      if (device(m)) return false;
    for (size_t f = 0; f < b.frames[s.dir].size(); ++f)
      if (f != s.frame)
        for (const Member& m : b.frames[s.dir][f].elements)
          if (m.storey == s.m->storey && m.form != Member::kAttachedSpring && !device(m)) return true;
    return false;
  };
  const std::vector<DamperFamily>& families = DamperFamilies();
  for (int i = d.Int(1, 3); i > 0 && !springs.empty(); --i) {
    const DamperFamily& family = families[static_cast<size_t>(d.Int(0, static_cast<int>(families.size()) - 1))];
    // A catalogue row: its number, its type when the family has one, its reals on the scales the
    // family's conversion takes (the viscous families' bores, lengths, gaps and viscosities such
    // that their pressure terms stay positive).
    auto row = [&](int number) {
      std::string text = plat::Format("%10d", number);
      if (family.typed) text += plat::Format("%10d", d.Int(2, 4));
      double first = 0, second = 0;
      for (int j = 0; j < family.values; ++j) {
        double v = d.Real(0.5, 5.0);
        if (family.code == 10911) {
          // The bilinear damper's second stiffness and its line of re-yield (V6 times the first
          // stiffness) flatter than its first, its force cap above its yield.
          if (j == 0) first = v;
          if (j == 1) second = v;
          if (j == 2) v = AsTyped(first * d.Ratio(0.05, 0.3));
          if (j == 3) v = AsTyped(second * d.Ratio(1.2, 2.0));
          if (j == 5) v = AsTyped(v / 10.0);
        }
        if (family.code == 11011 || family.code == 11012) {
          static const double lo[] = {60.0, 20.0, 0.5, 2.0, 50.0, 0.8, 0.5, 0.5}, hi[] = {120.0, 60.0, 2.0, 8.0, 150.0, 1.2, 2.0, 2.0};
          v = d.Real(lo[j], hi[j]);
        } else if (family.code == 11021) {
          static const double lo[] = {1.0, 1.0, 1.0, 1.0, 1.0, 80.0, 2.0, 5.0, 120.0, 1.0}, hi[] = {5.0, 5.0, 5.0, 5.0, 5.0, 150.0, 4.0, 15.0, 300.0, 5.0};
          v = d.Real(lo[j], hi[j]);
        } else if (family.code == 11121 && j == 4) {
          v = d.Real(0.2, 0.6);
        } else if (family.code == 13001) {
          // A light fluid device: its bores, lengths and gaps (m), viscosity and inertial terms
          // such that it damps a storey of these buildings without stiffening it past the steps.
          static const double row[] = {0.01, 0.02, 0.005, 0.04, 0.1, 5000.0, 0.004, 0.00005, 300000.0, 0.0, 0.0, 1.3, 0.8, 0.005, 0.00002};
          v = row[j] == 0.0 ? 0.0 : AsTyped(row[j] * d.Ratio(0.8, 1.25));
        }
        text += plat::Format("%20.10f", v);
      }
      return text + plat::Format("%-10s\r\n", "DAMPER");
    };
    const int number = d.Int(2, 300);
    std::string& file = b.damperCatalogues[family.file];
    file += row(number + 500);
    file += row(number);
    file += row(number + 700);
    file += row(number);
    Definition c{family.code, false, 0, 0};
    c.family = &family;
    for (const auto& [kind, holds] : family.fields) {
      double v = 0;
      switch (holds) {
        case Holds::kEntry: v = number; break;
        case Holds::kSwitch: v = 1; break;
        case Holds::kCount: v = d.Int(2, 4); break;
        case Holds::kStiffness: v = d.Real(100.0, 900.0); break;
        case Holds::kAngle: v = d.Ratio(5.0, 40.0); break;
        case Holds::kFactor: v = d.Coin() ? d.Ratio(0.6, 0.95) : d.Ratio(1.05, 1.5); break;
        case Holds::kTemperature: v = d.Ratio(5.0, 35.0); break;
        case Holds::kViscosity: v = family.code == 11021 ? d.Ratio(120.0, 300.0) : d.Ratio(50.0, 150.0); break;
        case Holds::kGap: v = d.Ratio(0.5, 2.0); break;
      }
      c.line.push_back(v);
    }
    b.definitions.push_back(c);
    b.addedDamping = b.addedDamping || d.Coin(0.8);
    for (int k = d.Int(1, 2); k > 0 && !springs.empty(); --k) {
      const size_t at = static_cast<size_t>(d.Int(0, static_cast<int>(springs.size()) - 1));
      if (family.code == 10911 || held(springs[at])) springs[at].m->definition = static_cast<int>(b.definitions.size());
      springs.erase(springs.begin() + static_cast<long>(at));
    }
  }
}

Building DrawBuilding(uint32_t seed) {
  Draw d(seed);
  Building b;
  b.tf = d.Coin();
  const int floors = d.Int(1, 4);
  for (int f = 0; f < floors; ++f) {
    b.weights.push_back(d.Real(300.0, 1500.0));
    b.heights.push_back(d.Real(280.0, 450.0));
  }
  const int framesX = d.Int(1, 2), framesY = d.Int(0, 2);
  for (int dir = 0; dir < 2; ++dir)
    for (int i = 0; i < (dir == 0 ? framesX : framesY); ++i) {
      Frame frame;
      frame.members = d.Coin();
      for (int s = 1; s <= floors; ++s) {
        Member m{frame.members ? Member::kFlexuralShear : Member::kStoreySpring, s, s};
        if (frame.members) {
          m.ei = d.Real(1.0e9, 6.0e9);
          m.ga = d.Real(1.5e5, 5.0e5);
        } else {
          m.k1 = d.Real(150.0, 900.0);
        }
        DrawRule(d, m, frame.members);
        frame.elements.push_back(m);
      }
      if (frame.members && d.Coin()) {
        Member m{Member::kAttachedSpring, floors + 1, d.Int(1, floors)};
        m.k1 = d.Real(100.0, 500.0);
        // Joined to the member's shear spring: rule 13's zero-force slip leaves the pair without
        // stiffness, as a member on it, and the response diverges.
        DrawRule(d, m, true);
        frame.elements.push_back(m);
      }
      b.frames[dir].push_back(frame);
    }
  for (int i = d.Int(0, 2); i > 0; --i) {
    Member m{Member::kStoreySpring, 0, d.Int(1, floors)};
    m.k1 = d.Real(100.0, 500.0);
    DrawRule(d, m, false);
    b.shear.push_back(m);
  }
  b.base = d.Coin(0.35);
  b.baseWeight = d.Real(800.0, 2000.0);
  b.baseInertia = d.Real(1.0e6, 4.0e6);
  if (b.base) {
    auto spring = [&](const std::string& name, double k, double q) {
      BaseSpring s{name, d.Real(k, 2 * k), d.Ratio(0.01, 0.05), d.Ratio(0.2, 0.5), d.Coin() ? 0.0 : d.Real(0.5, 3.0),
                   d.Int(0, 1), d.Coin(), 0, 0, 0, 0, 0, 0};
      if (s.own) {
        s.rule = d.Int(1, 3);
        s.skeleton = 2;
        s.q1 = d.Real(q, 2 * q);
        s.q2 = AsTyped(s.q1 * d.Ratio(1.5, 2.5));
        s.r2 = d.Ratio(0.2, 0.5);
        s.r3 = d.Ratio(0.03, 0.12);
      }
      return s;
    };
    for (int dir = 0; dir < (framesY > 0 ? 2 : 1); ++dir) {
      const char* side = dir == 0 ? "X" : "Y";
      for (int i = d.Int(1, 2); i > 0; --i)
        b.sway[dir].push_back(spring(plat::Format("SW%s%d", side, i), 300.0, 60.0));
      for (int i = d.Int(1, 2); i > 0; --i)
        b.rock[dir].push_back(spring(plat::Format("RK%s%d", side, i), 2.0e7, 4.0e4));
    }
  }
  const int record = framesY == 0 ? 1 : d.Int(1, 3);  // 1 X, 2 Y, 3 both
  b.factor[0] = record & 1 ? d.Ratio(0.5, 1.5) : 0.0;
  b.factor[1] = record & 2 ? d.Ratio(0.5, 1.5) : 0.0;
  DrawMore(seed, b);
  DrawIntegration(seed, b);
  DrawCatalogue(seed, b);
  DrawDampers(seed, b);
  return b;
}

// ---- the building as text ----

// The building without its members and springs, as solver input text: floors, frames and their
// elements (element i joins point i to the point below, the ground for the first), the first 2 s
// of El Centro NS in each direction the record is given.
std::string BaseText(const Building& b) {
  const double u = b.tf ? 1.0 / kGravity : 1.0;
  auto v = [&](double x) { return plat::Format("%.6f", AsTyped(x * u)); };
  const int floors = static_cast<int>(b.weights.size());
  const int nx = static_cast<int>(b.frames[0].size()), ny = static_cast<int>(b.frames[1].size());
  keywordblocks::Blocks k;
  k["*Titl"] = {"1,Seeded typed"};
  k["*Unit"] = {b.tf ? "1" : "0"};
  const int swayY = b.base && ny > 0 ? 1 : 0;
  k["*Disp"] = {plat::Format("1,%d,%d,%d,%d,0,%d,%d", ny > 0 ? 1 : 0, b.torsion ? 1 : 0, b.base ? 1 : 0, swayY,
                             b.base ? 1 : 0, swayY)};
  // The grid lines, every spacing 1 cm: the grid's spacings are typed (the reference states them).
  if (!b.spans[0].empty()) {
    k["*Grid"] = {plat::Format("%d,%d,0", static_cast<int>(b.spans[0].size()) + 1, static_cast<int>(b.spans[1].size()) + 1)};
    for (int axis = 0; axis < 2; ++axis)
      for (size_t i = 0; i < b.spans[axis].size(); ++i)
        k["*GridLeng"].push_back(plat::Format("%d,%d,%d,1.0", axis + 1, static_cast<int>(i) + 2, static_cast<int>(i) + 2));
  }
  k["*Flor"] = {plat::Format("%d", floors)};
  k["*Fram"] = {plat::Format("%d,%d", nx, ny)};
  const int cases = static_cast<int>(b.cases.size());
  k["*Wave"] = {plat::Format("%d", cases)};
  k["*Grop"] = {"1"};
  k["*Case"] = {plat::Format("1,1,%d", cases)};
  k["*Matr"] = {"0,0,0"};
  k["*Eign"] = {"1"};
  k["*Damp"] = {"2,0"};
  k["*Resp"] = {"3,4,0,0,0,0,0,0"};
  double level = 0;
  for (int f = 1; f <= floors; ++f) {
    level += b.heights[f - 1];
    k["*FlorName"].push_back(plat::Format("%d,%d,%dF", f, f, f + 1));
    k["*FlorHeig"].push_back(plat::Format("%d,%d,%d,%.6f", f, f, f, level));
    // Each floor 100 kN (or tf) at the origin: the floor grid's values are typed.
    k["*FlorWeig"].push_back(plat::Format("%d,%d,100.0,100.0,0.0", f, f));
  }
  // The base's weight and inertia for each freedom: sway in X and Y, torsion, rocking in X and Y.
  if (b.base)
    k["*BaseWeig"] = {v(b.baseWeight) + "," + (swayY ? v(b.baseWeight) : "0.0") + ",0.0," + v(b.baseInertia) + "," +
                      (swayY ? v(b.baseInertia) : "0.0")};
  for (int dir = 1; dir <= 2; ++dir) {
    int i = 0;
    for (const Frame& frame : b.frames[dir - 1]) {
      ++i;
      const int elements = static_cast<int>(frame.elements.size());
      k["*FramMaEl"].push_back(plat::Format("%d,%d,%d,%d,%d", dir, i, i, floors, elements));
      k["*FramName"].push_back(plat::Format("%d,%d,%d,%s%d", dir, i, i, dir == 1 ? "X" : "Y", i));
      k["*FramModl"].push_back(plat::Format("%d,%d,%d,0,0", dir, i, i));
      for (int f = 1; f <= floors; ++f) k["*FrMaData"].push_back(plat::Format("%d,%d,%d,%d,%d,%d", dir, i, i, f, f, f));
      for (const Member& m : frame.elements)
        k["*FrElData"].push_back(plat::Format("%d,%d,%d,%d,%d,%d,%d,%d,1", dir, i, i, m.element, m.element, m.storey,
                                              m.storey > 1 ? m.storey - 1 : -1, m.storey));
    }
  }
  k["*ModeDamp1"] = {"1,2,0.02"};
  if (!b.definitions.empty()) {
    k["*Rest"] = {plat::Format("%d", static_cast<int>(b.definitions.size()))};
    int n = 0;
    for (const Definition& r : b.definitions) {
      ++n;
      const char* kind = r.code == 20 ? "HYP" : r.catalogue() ? "CLB"
                                            : r.family        ? "DMP"
                                                              : "TKD";
      k["*RestName"].push_back(plat::Format("%d,%d,%s-%d", n, n, kind, n));
      // A TAKEDA model's or catalogue damper's values are typed into its device grid: here the
      // switches and reals are placeholders of the right kind.
      if (r.catalogue()) k["*RestData"].push_back(plat::Format("%d,%d,10051,1.0,1,1,1.0,1.0,1.0,1", n, n));
      else if (r.family) {
        std::string line = plat::Format("%d,%d,%d", n, n, r.code);
        for (const auto& field : r.family->fields) line += field.first == 'I' ? ",1" : ",1.0";
        k["*RestData"].push_back(line);
      } else
        k["*RestData"].push_back(r.code == 20 ? plat::Format("%d,%d,20,", n, n) + v(r.k) + "," + v(r.q)
                                              : plat::Format("%d,%d,%d,2,0,0,1.0,1.0,0.5,2.0,0.1,3.0,0.0,1.0,0.4,0.8,1.0,0.7", n,
                                                             n, r.code));
    }
  }
  // Every record at its own scale and every step 0.01 s: the case grids' values are typed.
  for (int c = 1; c <= cases; ++c) {
    for (const Building::Input& in : b.cases[c - 1].inputs)
      k["*WaveData"].push_back(plat::Format("%d,%d,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", c, in.dir));
    k["*WaveTime"].push_back(plat::Format("%d,0.0,2.0,0.01,1,0.0,2.0,0.01", c));
    k["*CaseWave"].push_back(plat::Format("1,%d,%d", c, c));
  }
  const char* const order[] = {"*Titl", "*Unit", "*Disp", "*Grid", "*GridLeng", "*Flor", "*Fram", "*FramMaEl",
                               "*Wave", "*Grop", "*Case", "*Matr", "*Eign", "*Damp",
                               "*Resp", "*FlorName", "*FlorHeig", "*FlorWeig", "*BaseWeig", "*FramName",
                               "*FramModl", "*FrMaData", "*FrElData", "*ModeDamp1", "*Rest", "*RestName", "*RestData",
                               "*WaveData", "*WaveTime", "*CaseWave"};
  return keywordblocks::Text(order, k);
}

// The keywords the reference states itself.
const char* const kStated[] = {
    "*FramModl", "*FrElModl", "*FrElStif", "*FrEBStif", "*FrESStif", "*FrElType", "*FrElYild", "*FrElPlas",
    "*FrESPlas", "*FrElDuct", "*FrElRest", "*MuSSType", "*MuSSStif", "*MuSSYild", "*MuSSPlas", "*MuSSDuct",
    "*MuSSRest", "*Sway", "*SwayName", "*SwayStif", "*SwayRest", "*SwayStep", "*SwayDamp4", "*SwayDamp5",
    "*SwayType", "*SwayYild", "*SwayPlas", "*Rock", "*RockName", "*RockStif", "*RockRest", "*RockStep",
    "*RockDamp4", "*RockDamp5", "*RockType", "*RockYild", "*RockPlas", "*FrElDamp4", "*FrElDamp5", "*MuSSDamp4",
    "*MuSSDamp5", "*GridLeng", "*FrMaCord", "*RestData", "*SwayCord", "*BMSSStif", "*BMSSType", "*BMSSYild",
    "*BMSSPlas", "*BMSSDamp4", "*BMSSDamp5", "*WaveData", "*WaveTime", "*Damp", "*Resp", "*FlorWeig", "*FlorCord", "*MuSSCord", "*Modl"};

std::string Ductility(const std::string& base) {
  return base == "第1折れ点" ? std::string("11,0.0") : base == "第2折れ点" ? std::string("12,0.0")
                                                                           : "10," + base;
}

// A field of a catalogue damper's line as typed and as the solver input carries it: integers
// whole, stiffnesses in the data's force unit, the rest as they are.
std::string DamperText(const Building& b, const Definition& r, size_t j) {
  if (r.family->fields[j].first == 'I') return plat::Format("%d", static_cast<int>(r.line[j]));
  const double u = b.tf && r.family->fields[j].second == Holds::kStiffness ? 1.0 / kGravity : 1.0;
  return plat::Format("%.6f", AsTyped(r.line[j] * u));
}

// A definition's "*RestData" line as an engineer states it.
std::string RestLine(const Building& b, const Definition& r, int number) {
  const double u = b.tf ? 1.0 / kGravity : 1.0;
  auto value = [&](double v) { return plat::Format("%.6f", AsTyped(v * u)); };
  std::string line = plat::Format("%d,%d,%d,", number, number, r.code);
  if (r.code == 20) {
    line += value(r.k) + "," + value(r.q);
  } else if (r.catalogue()) {
    line += value(r.reals[0]) + plat::Format(",%d,%d,%.6f,%.6f,%.6f,%d", r.switches[0], r.switches[1], r.reals[1],
                                             r.reals[2], r.reals[3], r.switches[2]);
  } else if (r.family) {
    line.pop_back();
    for (size_t j = 0; j < r.line.size(); ++j) line += "," + DamperText(b, r, j);
  } else {
    line += plat::Format("%d,%d,%d", r.switches[0], r.switches[1], r.switches[2]);
    for (int j = 0; j < 12; ++j) line += "," + (r.force[j] ? value(r.reals[j]) : plat::Format("%.6f", r.reals[j]));
  }
  return line;
}

// The comma-separated fields of a line, without the empty one after a closing comma.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// The written solver input carries every field typed into a catalogue damper's device grid in the
// column of its line that the solvers read it from, in the data's units: a value in a column of
// another or lost there fails here even where the run would not show it (a field the conversion
// of an entry does not read).
void ExpectDamperLines(const std::string& written, const Building& b) {
  std::map<int, std::string> lines;
  std::istringstream in(written);
  std::string line, keyword;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '*') keyword = line;
    else if (keyword == "*RestData" && !line.empty()) lines[std::atoi(line.c_str())] = line;
  }
  for (size_t i = 0; i < b.definitions.size(); ++i) {
    const Definition& r = b.definitions[i];
    if (!r.catalogue() && !r.family) continue;
    const int number = static_cast<int>(i) + 1;
    const std::string stated = RestLine(b, r, number);
    ASSERT_TRUE(lines.count(number)) << "no line for definition " << number;
    const std::vector<std::string> got = Fields(lines[number]), want = Fields(stated);
    ASSERT_EQ(got.size(), want.size()) << lines[number] << "\nstated: " << stated;
    for (size_t j = 0; j < want.size(); ++j)
      EXPECT_NEAR(plat::AtoF(got[j]), plat::AtoF(want[j]), 1.5e-6)
          << "definition " << number << " (code " << r.code << "), column " << j + 1 << ": " << lines[number]
          << "\nstated: " << stated;
  }
}

// ---- the dampers' printed forces ----

// A row of an element's time-history table: its time (none for a row of a break point inside the
// step before it) and its cells.
struct HistoryRow {
  bool timed;
  std::vector<double> cells;  // deformation, deformation of the rule, force, energy, stiffness
};

std::vector<HistoryRow> HistoryRows(const std::string& bytes) {
  std::vector<HistoryRow> rows;
  std::istringstream in(bytes);
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (n < 2 || line.empty()) continue;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream cells(line);
    while (std::getline(cells, field, ',')) fields.push_back(field);
    if (fields.size() < 2) continue;
    HistoryRow row{fields[1] != "P", {}};
    for (size_t j = 2; j < fields.size(); ++j) row.cells.push_back(fields[j].empty() ? 0.0 : plat::AtoF(fields[j]));
    row.cells.resize(5, 0.0);
    rows.push_back(row);
  }
  return rows;
}

// The law a damper's printed history is held to: the force it never passes (none when 0), the
// tangents its branches have (the element's, in the data's units), and, when set, the force of
// every break point of a step.
struct DamperLaw {
  double cap;
  std::vector<double> tangents;
  double breakForce = 0;
};

// The member catalogue's damper (code 10051) by hand: the entry's first row gives the reference
// strength T and the type; S = (F x 7.8 / T + 1.2) / 1000 (type 51; 3.6 for type 52) times the
// coefficient and cos + sin of the angle; F1 = m S F x factor, back in the data's force unit, on a
// bilinear skeleton of initial stiffness 5000 / 100 times F1 and no second stiffness: it slips at
// +-F1 and unloads along the first stiffness.
DamperLaw MemberDamperLaw(const Building& b, const Definition& r) {
  const double u = b.tf ? kGravity : 1.0;
  double T = 0;
  int type = 0;
  std::istringstream in(b.memberCatalogue);
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= 120 && std::atoi(line.substr(0, 10).c_str()) == r.switches[0]) {
      T = plat::AtoF(line.substr(10, 20));
      type = std::atoi(line.substr(110, 10).c_str());
      break;
    }
  const double F = u * AsTyped(r.reals[0] / u), angle = r.reals[1] * 3.141592653589793 / 180.0;
  double S = ((type == 51 ? 7.8 : 3.6) * F / T + 1.2) / 1000.0;
  S *= r.reals[2] * (std::cos(angle) + std::sin(angle));
  const double F1 = r.switches[2] * S * F * r.reals[3] / u;
  return {F1, {50.0 * F1, 0.0}, F1};
}

// The bilinear damper of catalogue 10911 (code 91) by hand, from its entry's first row V1..V9
// (forces and stiffnesses in kN) and the definition's scale m, series spring ks, angle and unit
// multiplier: K0 = 10 V1 m, second stiffness ratio V3 / V1, each in series with ks, past the cap
// Fmax = V4 m a stiffness of K0 x 1e-10; on the element, n = count x multiplier units at cos of the
// angle: force n c F(c u) within n c Fmax, tangents n c^2 k. (Its reloading meets the line of
// re-yield through the anchor: a line steeper than the first stiffness would meet it behind the
// reloading point and carry the force past the cap, which the catalogue rows here do not give.)
DamperLaw CatalogueDamperLaw(const Building& b, const Definition& r) {
  const double f = b.tf ? 1.0 / kGravity : 1.0;
  std::vector<double> V;
  std::istringstream in(b.damperCatalogues.at(r.family->file));
  std::string line;
  while (std::getline(in, line))
    if (std::atoi(line.substr(0, 10).c_str()) == static_cast<int>(r.line[0])) {
      for (int j = 0; j < 9; ++j) V.push_back(plat::AtoF(line.substr(10 + 20 * static_cast<size_t>(j), 20)));
      break;
    }
  const double m = r.line[1], ks = plat::AtoF(DamperText(b, r, 3)), angle = r.line[4] * 3.141592653589793 / 180.0;
  const double n = r.line[6] * r.line[5], c = std::cos(angle);
  auto series = [&](double k) { return 1.0 / (1.0 / k + 1.0 / ks); };
  const double K0 = 10.0 * f * V[0] * m, K0s = series(K0), K1s = series(V[2] / V[0] * K0), Fmax = f * V[3] * m;
  return {n * c * Fmax, {n * c * c * K0s, n * c * c * K1s, n * c * c * K0s * 1e-10}};
}

// Holds an element's printed history to its damper's law: no force beyond the cap; every tangent
// one of the law's; a step with a break point (a row before it) going on from that point along the
// step's tangent; a step without one moving the force by its tangent times the deformation's step,
// where the table has a row for every step; the break points at the law's force.
void ExpectDamperHistory(const std::vector<HistoryRow>& rows, const DamperLaw& law, bool everyStep,
                         const std::string& what) {
  ASSERT_FALSE(rows.empty()) << what;
  constexpr double kPrinted = 2e-4;  // five significant digits, twice over
  auto near = [&](double a, double b) { return std::fabs(a - b) <= kPrinted * std::fabs(b) + 1e-9; };
  const HistoryRow* last = nullptr;
  const HistoryRow* broke = nullptr;
  int stepsHeld = 0;
  for (const HistoryRow& row : rows) {
    const double x = row.cells[1], F = row.cells[2], k = row.cells[4];
    if (!row.timed) {
      broke = &row;
      if (law.breakForce > 0) {
        EXPECT_TRUE(near(std::fabs(F), law.breakForce)) << what << ": a break point at " << F << ", the law's " << law.breakForce;
      }
      continue;
    }
    if (law.cap > 0) {
      EXPECT_LE(std::fabs(F), law.cap * (1 + kPrinted) + 1e-9) << what << " at deformation " << x;
    }
    bool known = false;
    for (double t : law.tangents) known = known || near(k, t) || std::fabs(k - t) <= 1e-4 * law.tangents[0];
    EXPECT_TRUE(known) << what << ": tangent " << k << " at deformation " << x;
    // The table prints deformations below 1e-10 as 0.
    auto slack = [&](const HistoryRow& from) {
      return kPrinted * (std::fabs(F) + std::fabs(from.cells[2]) + k * (std::fabs(x) + std::fabs(from.cells[1]))) + k * 3e-10 + 1e-9;
    };
    if (broke) {
      EXPECT_NEAR(F, broke->cells[2] + k * (x - broke->cells[1]), slack(*broke))
          << what << ": from the break point " << broke->cells[2] << " at " << broke->cells[1] << " to " << F << " at " << x;
    } else if (last && everyStep) {
      const double dF = F - last->cells[2], dx = x - last->cells[1];
      EXPECT_NEAR(dF, k * dx, slack(*last)) << what << ": from force " << last->cells[2] << " at " << last->cells[1] << " to " << F << " at " << x;
      ++stepsHeld;
    }
    last = &row;
    broke = nullptr;
  }
  if (everyStep) {
    EXPECT_GT(stepsHeld, 0) << what;
  }
}

// The members and springs as an engineer states them in solver input text.
std::string StatedText(const Building& b) {
  const double u = b.tf ? 1.0 / kGravity : 1.0;
  auto value = [&](double v) { return plat::Format("%.6f", AsTyped(v * u)); };
  keywordblocks::Blocks blocks;
  for (int dir = 1; dir <= 2; ++dir) {
    int i = 0;
    for (const Frame& frame : b.frames[dir - 1]) {
      ++i;
      blocks["*FramModl"].push_back(plat::Format("%d,%d,%d,%d,0", dir, i, i, frame.members ? 11 : 10));
      for (const Member& m : frame.elements) {
        const std::string at = plat::Format("%d,%d,%d,%d,%d,", dir, i, i, m.element, m.element);
        const std::string plastic = plat::Format("%.6f,%.6f,%.6f", m.a2, m.a3, m.third);
        if (m.form == Member::kFlexuralShear) {
          blocks["*FrElModl"].push_back(at + "11,0");
          blocks["*FrEBStif"].push_back(at + "1.0," + value(m.ei));
          blocks["*FrESStif"].push_back(at + "1.0," + value(m.ga));
          blocks["*FrESPlas"].push_back(at + plastic);
        } else {
          // An attached spring names the member it is attached to.
          blocks["*FrElModl"].push_back(at + plat::Format("10,%d", m.form == Member::kAttachedSpring ? m.storey : 0));
          blocks["*FrElStif"].push_back(at + value(m.k1) + (m.k2 != 0 ? "," + value(m.k2) : std::string()));
          blocks["*FrElPlas"].push_back(at + plastic);
        }
        blocks["*FrElType"].push_back(at + plat::Format("%d,%d", m.rule, m.skeleton));
        blocks["*FrElYild"].push_back(at + value(m.f1) + "," + value(m.f2));
        blocks["*FrElDuct"].push_back(at + Ductility(m.ductility));
        blocks["*FrElDamp4"].push_back(at + plat::Format("%.6f,%.6f", m.h, m.T));
        blocks["*FrElDamp5"].push_back(at + plat::Format("%.6f", AsTyped(m.c * u)));
        if (m.definition) blocks["*FrElRest"].push_back(at + plat::Format("%d,%.6f", m.definition, m.parameter));
      }
      // Its place: the grid lines and offsets of its two ends, or none.
      std::string cord = plat::Format("%d,%d,%d,1,%d,", dir, i, i, static_cast<int>(b.weights.size()));
      if (frame.atPoint)
        cord += plat::Format("2,0.0,0,0,%.1f,%.1f,0,0,0.0,0.0", frame.point[0], frame.point[1]);
      else if (frame.placed)
        cord += plat::Format("1,0.0,%d,%d,%.1f,%.1f,%d,%d,%.1f,%.1f", frame.grid[0][0], frame.grid[0][1],
                             frame.offset[0][0], frame.offset[0][1], frame.grid[1][0], frame.grid[1][1],
                             frame.offset[1][0], frame.offset[1][1]);
      else
        cord += "0,0.0,0,0,0.0,0.0,0,0,0.0,0.0";
      blocks["*FrMaCord"].push_back(cord);
    }
  }
  int n = 0;
  for (const Member& s : b.shear) {
    ++n;
    const std::string at = plat::Format("%d,%d,", n, n);
    blocks["*MuSSType"].push_back(at + plat::Format("%d,%d", s.rule, s.skeleton));
    blocks["*MuSSStif"].push_back(at + value(s.k1));
    blocks["*MuSSYild"].push_back(at + value(s.f1) + "," + value(s.f2));
    blocks["*MuSSPlas"].push_back(at + plat::Format("%.6f,%.6f,%.6f", s.a2, s.a3, s.third));
    blocks["*MuSSDuct"].push_back(at + Ductility(s.ductility));
    blocks["*MuSSDamp4"].push_back(at + plat::Format("%.6f,%.6f", s.h, s.T));
    // Its place: the grid lines and offsets, or the coordinates from the origin (grid lines 0).
    blocks["*MuSSCord"].push_back(at + plat::Format("0.0,%d,%d,%.6f,%.6f", s.grid[0], s.grid[1], s.at[0], s.at[1]));
    blocks["*MuSSDamp5"].push_back(at + plat::Format("%.6f", AsTyped(s.c * u)));
  }
  int number = 0;
  for (const Definition& r : b.definitions) blocks["*RestData"].push_back(RestLine(b, r, ++number));
  for (int axis = 0; axis < 2; ++axis)
    for (size_t i = 0; i < b.spans[axis].size(); ++i)
      blocks["*GridLeng"].push_back(
          plat::Format("%d,%d,%d,%.1f", axis + 1, static_cast<int>(i) + 2, static_cast<int>(i) + 2, b.spans[axis][i]));
  auto family = [&](const std::string& prefix, const std::vector<BaseSpring>* springs) {
    if (springs[0].empty() && springs[1].empty()) return;
    blocks[prefix] = {plat::Format("%d,%d", static_cast<int>(springs[0].size()), static_cast<int>(springs[1].size()))};
    for (int dir = 1; dir <= 2; ++dir) {
      int i = 0;
      for (const BaseSpring& s : springs[dir - 1]) {
        ++i;
        const std::string at = plat::Format("%d,%d,%d,", dir, i, i);
        blocks[prefix + "Name"].push_back(at + s.name);
        blocks[prefix + "Stif"].push_back(at + plat::Format("%.6f,%.6f,%.6f", AsTyped(s.k * u), AsTyped(s.k2 * u), AsTyped(s.k2 * u)));
        if (prefix == "*Sway")
          blocks["*SwayCord"].push_back(at + plat::Format("%d,%.6f,%d,%d,%.6f,%.6f,0,0,0.0,0.0", s.placement, s.height,
                                                          s.grid[0], s.grid[1], s.at[0], s.at[1]));
        blocks[prefix + "Rest"].push_back(at + plat::Format("%d", s.definition));
        blocks[prefix + "Step"].push_back(at + plat::Format("%d", s.output));
        blocks[prefix + "Damp4"].push_back(at + plat::Format("%.6f,%.6f", s.h, s.T));
        blocks[prefix + "Damp5"].push_back(at + plat::Format("%.6f", AsTyped(s.c * u)));
        if (!s.own) continue;
        blocks[prefix + "Type"].push_back(at + plat::Format("%d,%d", s.rule, s.skeleton));
        blocks[prefix + "Yild"].push_back(at + plat::Format("%.6f,%.6f,0.0,0.0", AsTyped(s.q1 * u), AsTyped(s.q2 * u)));
        blocks[prefix + "Plas"].push_back(at + plat::Format("%.6f,%.6f,0.0", s.r2, s.r3));
      }
    }
  };
  family("*Sway", b.sway);
  family("*Rock", b.rock);
  for (size_t c = 1; c <= b.cases.size(); ++c) {
    const Building::Case& cs = b.cases[c - 1];
    for (const Building::Input& in : cs.inputs)
      blocks["*WaveData"].push_back(in.mode == 0 ? plat::Format("%d,%d,ELCENTRO,0,%.6f,0.0,0.0,0.0,0.0", static_cast<int>(c),
                                                                in.dir, in.value)
                                                 : plat::Format("%d,%d,ELCENTRO,3,0.0,0.0,0.0,%.6f,0.0", static_cast<int>(c),
                                                                in.dir, in.value));
    blocks["*WaveTime"].push_back(plat::Format("%d,0.0,%.6f,%.6f,%d,0.0,%.6f,%.6f", static_cast<int>(c), cs.duration,
                                               cs.step, cs.kept ? 1 : 0, cs.duration, cs.history));
  }
  for (size_t f = 1; f <= b.weights.size(); ++f) {
    const int n = static_cast<int>(f);
    blocks["*FlorWeig"].push_back(plat::Format("%d,%d,", n, n) + value(b.weights[f - 1]) + "," + value(b.weightsY[f - 1]) +
                                  // The moment of inertia with every decimal typed (the column's two would
                                  // round it).
                                  plat::Format(",%.6f", b.torsion ? AsTyped(b.inertia[f - 1] * u) : 0.0));
    blocks["*FlorCord"].push_back(plat::Format("%d,%d,0,0,%.1f,%.1f", n, n, b.centres[f - 1][0], b.centres[f - 1][1]));
  }
  blocks["*Damp"] = {plat::Format("%d,0", kDampingTypes[b.dampingButton])};
  blocks["*Resp"] = {plat::Format("3,%d,0,0,0,0,0,0", kIntegrations[b.integrationButton])};
  blocks["*Modl"] = {plat::Format("0,0,%d", b.addedDamping ? 1 : 0)};
  for (const BaseSpring& s : b.baseShear) {
    blocks["*BMSSStif"] = {plat::Format("1,1,%.6f,0.0,0.0", AsTyped(s.k * u))};
    blocks["*BMSSDamp4"] = {plat::Format("1,1,%.6f,%.6f", s.h, s.T)};
    blocks["*BMSSDamp5"] = {plat::Format("1,1,%.6f", AsTyped(s.c * u))};
    if (!s.own) continue;
    blocks["*BMSSType"] = {plat::Format("1,1,%d,%d", s.rule, s.skeleton)};
    blocks["*BMSSYild"] = {plat::Format("1,1,%.6f,%.6f,0.0,0.0", AsTyped(s.q1 * u), AsTyped(s.q2 * u))};
    blocks["*BMSSPlas"] = {plat::Format("1,1,%.6f,%.6f,0.0", s.r2, s.r3)};
  }
  return keywordblocks::Text(kStated, blocks);
}

// ---- typing it ----

class SeededTyped : public DocTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  SeededTyped() {
    // The installed settings of new data.
    testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  }

  // Types a member's skeleton into its device row of `devices`.
  void TypeSkeleton(const std::string& devices, CData2* device, const Member& m, double u, bool beam) {
    typist.Type(devices, device, Typist::kLong, 2, m.skeleton);
    typist.Type(devices, device, Typist::kLong, 1, m.rule);
    typist.Type(devices, device, Typist::kDouble, 1, AsTyped(m.f1 * u));
    typist.Type(devices, device, Typist::kDouble, 3, AsTyped(m.f2 * u));
    typist.Type(devices, device, Typist::kDouble, beam ? 10 : 2, m.a2);
    typist.Type(devices, device, Typist::kDouble, beam ? 11 : 4, m.a3);
    typist.Type(devices, device, Typist::kDouble, 5, m.third);
    typist.TypeText(devices, device, 0, m.ductility);
  }

  // The floors' weights, moments of inertia and centres into the floor grid.
  void TypeFloors(CVK08Data* model, const Building& b) {
    const double u = b.tf ? 1.0 / kGravity : 1.0;
    for (size_t f = 0; f < b.weights.size(); ++f) {
      CData2* row = GetCData2ExtData(GetVK08FlorData(model), static_cast<int>(f));
      ASSERT_NE(row, nullptr);
      typist.Type("Flor1.xml", row, Typist::kDouble, 4, AsTyped(b.weights[f] * u));
      typist.Type("Flor1.xml", row, Typist::kDouble, 7, AsTyped(b.weightsY[f] * u));
      typist.Type("Flor1.xml", row, Typist::kDouble, 5, b.torsion ? AsTyped(b.inertia[f] * u) : 0.0);
      typist.Type("Flor1.xml", row, Typist::kDouble, 0, b.centres[f][0]);
      typist.Type("Flor1.xml", row, Typist::kDouble, 1, b.centres[f][1]);
    }
  }

  // The spacings of the grid lines, each on the line it follows.
  void TypeGrid(CVK08Data* model, const Building& b) {
    for (int axis = 0; axis < 2; ++axis) {
      ASSERT_EQ(GetVK08GridDataNum(model, axis), static_cast<int>(b.spans[axis].size()) + (b.spans[axis].empty() ? 0 : 1));
      for (size_t i = 0; i < b.spans[axis].size(); ++i)
        typist.Type(axis == 0 ? "Grid1X.xml" : "Grid1Y.xml", GetCData2ExtData(GetVK08GridData(model, axis), static_cast<int>(i)),
                    Typist::kDouble, 0, b.spans[axis][i]);
    }
  }

  // The TAKEDA models' and catalogue dampers' switches and values, into their definitions' rows of
  // the device grid of their code (the dampers' factors in the only columns that show them).
  void TypeDefinitions(CVK08Data* model, const Building& b) {
    const double u = b.tf ? 1.0 / kGravity : 1.0;
    ASSERT_EQ(GetVK08RestDataNum(model), static_cast<int>(b.definitions.size()));
    for (size_t i = 0; i < b.definitions.size(); ++i) {
      const Definition& r = b.definitions[i];
      if (r.code == 20) continue;
      CData2* row = GetCData2ExtData(GetVK08RestData(model), static_cast<int>(i));
      ASSERT_NE(row, nullptr);
      ASSERT_EQ(GetCData2LongData(row, 7), r.code);
      const std::string grid = plat::Format("Device%d.xml", r.code);
      if (r.family) {
        // Its integers from long 10 and its reals from double 10, in the order of its line.
        int longs = 10, doubles = 10;
        for (size_t j = 0; j < r.line.size(); ++j) {
          const double typed = plat::AtoF(DamperText(b, r, j));
          if (r.family->fields[j].first == 'I') typist.Type(grid, row, Typist::kLong, longs++, typed);
          else typist.Type(grid, row, Typist::kDouble, doubles++, typed);
        }
        continue;
      }
      for (int j = 0; j < 3; ++j) typist.Type(grid, row, Typist::kLong, 10 + j, r.switches[j]);
      for (int j = 0; j < (r.catalogue() ? 4 : 12); ++j) typist.Type(grid, row, Typist::kDouble, 10 + j, r.force[j] ? AsTyped(r.reals[j] * u) : r.reals[j]);
    }
  }

  void TypeMembers(CVK08Data* model, const Building& b) {
    const double u = b.tf ? 1.0 / kGravity : 1.0;
    for (int dir = 0; dir < 2; ++dir) {
      const int isX = dir == 0 ? 1 : 0;
      const std::string side = dir == 0 ? "X" : "Y";
      const std::string elements = "FrameElm1" + side + ".xml", devices = "Device100.xml";
      for (size_t f = 0; f < b.frames[dir].size(); ++f) {
        const Frame& frame = b.frames[dir][f];
        const int fi = static_cast<int>(f);
        CData2* row = GetCData2ExtData(GetVK08FramData(model, isX), fi);
        if (frame.members) typist.Type("Frame1" + side + ".xml", row, Typist::kLong, 1, 1);
        if (frame.atPoint) {
          const std::string frames = "Frame1" + side + ".xml";
          typist.Type(frames, row, Typist::kLong, 2, 2);
          typist.Type(frames, row, Typist::kDouble, 0, frame.point[0]);
          typist.Type(frames, row, Typist::kDouble, 1, frame.point[1]);
        } else if (frame.placed) {
          // On grid lines: the placement, then each end's lines (their records) and offsets.
          const std::string frames = "Frame1" + side + ".xml";
          typist.Type(frames, row, Typist::kLong, 2, 1);
          for (int end = 0; end < 2; ++end) {
            for (int axis = 0; axis < 2; ++axis) {
              const CData2* line = GetCData2ExtData(GetVK08GridData(model, axis), frame.grid[end][axis] - 1);
              ASSERT_NE(line, nullptr);
              typist.Type(frames, row, Typist::kLong, 4 + 2 * end + axis, GetCData2No(line));
              typist.Type(frames, row, Typist::kDouble, 3 + 2 * end + axis, frame.offset[end][axis]);
            }
          }
        }
        for (const Member& m : frame.elements) {
          CData2* element = GetCData2ExtData(GetVK08FramElement(model, isX, fi), m.element - 1);
          CData2* device = GetCData2ExtData(GetVK08FramElmDevice(model, isX, fi), m.element - 1);
          ASSERT_NE(element, nullptr);
          ASSERT_NE(device, nullptr);
          if (m.form == Member::kFlexuralShear) {
            typist.Type(elements, element, Typist::kLong, 2, 1);  // 曲げせん断型
            typist.Type(elements, element, Typist::kDouble, 0, AsTyped(m.ei * u));
            typist.Type(elements, element, Typist::kDouble, 2, AsTyped(m.ga * u));
          } else {
            typist.Type(elements, element, Typist::kDouble, 1, AsTyped(m.k1 * u));
          }
          if (m.form == Member::kAttachedSpring) {
            const CData2* member = GetCData2ExtData(GetVK08FramElement(model, isX, fi), m.storey - 1);
            typist.Type(elements, element, Typist::kLong, 3, GetCData2No(member));
          }
          ASSERT_NO_FATAL_FAILURE(TypeSkeleton(devices, device, m, u, m.form == Member::kFlexuralShear));
          if (m.definition) typist.TypeText(elements, element, 3, plat::Format("%d", m.definition));
          // A damper's time histories are kept, to be held against its law.
          if (m.definition && (b.definitions[m.definition - 1].catalogue() || b.definitions[m.definition - 1].family))
            typist.Type(elements, element, Typist::kLong, 4, 1);
          if (m.parameter != 0) typist.Type(elements, element, Typist::kDouble, 8, m.parameter);
          if (m.k2 != 0) typist.Type(elements, element, Typist::kDouble, 3, AsTyped(m.k2 * u));
          const std::string damping = "FrameElm3" + side + ".xml";
          typist.Type(damping, element, Typist::kDouble, 5, m.h);
          typist.Type(damping, element, Typist::kDouble, 6, m.T);
          typist.Type(damping, element, Typist::kDouble, 7, AsTyped(m.c * u));
        }
      }
    }
    // Each multi-shear spring given its own values (device 100) and its storey's group.
    SetVK08MssDataItemNum(model, static_cast<int>(b.shear.size()));
    for (size_t i = 0; i < b.shear.size(); ++i) {
      const Member& s = b.shear[i];
      CData2* element = GetCData2ExtData(GetVK08MssData(model), static_cast<int>(i));
      CData2* device = GetCData2ExtData(GetVK08MssDataElmDevice(model), static_cast<int>(i));
      ASSERT_NE(device, nullptr);
      typist.Type("Mss1.xml", element, Typist::kLong, 0, 100);
      // The row follows its new device, as the document's copy of the table makes it.
      SetCData2LongData(device, 0, 100);
      const CData2* group = GetCData2ExtData(GetVK08ElmGroupData(model), s.storey - 1);
      ASSERT_NE(group, nullptr);
      typist.Type("Mss2.xml", element, Typist::kLong, 1, GetCData2No(group));
      typist.TypeText("Mss1.xml", element, 1, plat::Format("%.6f", AsTyped(s.k1 * u)));
      ASSERT_NO_FATAL_FAILURE(TypeSkeleton("Device100.xml", device, s, u, false));
      typist.Type("Mss2.xml", element, Typist::kLong, 7, s.placement);
      for (int axis = 0; axis < 2; ++axis) {
        if (s.placement == 1) {
          const CData2* line = GetCData2ExtData(GetVK08GridData(model, axis), s.grid[axis] - 1);
          ASSERT_NE(line, nullptr);
          typist.Type("Mss2.xml", element, Typist::kLong, 8 + axis, GetCData2No(line));
        }
        if (s.placement != 0) typist.Type("Mss2.xml", element, Typist::kDouble, (s.placement == 1 ? 3 : 8) + axis, s.at[axis]);
      }
      typist.Type("MssDamp.xml", element, Typist::kDouble, 5, s.h);
      typist.Type("MssDamp.xml", element, Typist::kDouble, 6, s.T);
      typist.Type("MssDamp.xml", element, Typist::kDouble, 7, AsTyped(s.c * u));
    }
  }

  // A base spring's own skeleton into its direct-input device row.
  void TypeOwn(const std::string& grid, CData2* spring, CData2* device, const BaseSpring& s, double u) {
    if (!s.own) return;
    ASSERT_NE(device, nullptr);
    typist.Type(grid, spring, Typist::kLong, 0, 100);
    SetCData2LongData(device, 0, 100);
    typist.Type("Device100.xml", device, Typist::kLong, 1, s.rule);
    typist.Type("Device100.xml", device, Typist::kLong, 2, s.skeleton);
    typist.Type("Device100.xml", device, Typist::kDouble, 1, AsTyped(s.q1 * u));
    typist.Type("Device100.xml", device, Typist::kDouble, 3, AsTyped(s.q2 * u));
    typist.Type("Device100.xml", device, Typist::kDouble, 2, s.r2);
    typist.Type("Device100.xml", device, Typist::kDouble, 4, s.r3);
  }

  void TypeBase(CVK08Data* model, const Building& b) {
    const double u = b.tf ? 1.0 / kGravity : 1.0;
    for (int dir = 0; dir < 2; ++dir) {
      const int isX = dir == 0 ? 1 : 0;
      const std::string side = dir == 0 ? "X" : "Y";
      const std::string sway = "Sway1" + side + ".xml", swayDamp = "SwayDamp" + side + ".xml";
      SetVK08SwayDataItemNum(model, isX, static_cast<int>(b.sway[dir].size()));
      for (size_t i = 0; i < b.sway[dir].size(); ++i) {
        const BaseSpring& s = b.sway[dir][i];
        CData2* row = GetCData2ExtData(GetVK08SwayData(model, isX), static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        typist.TypeText(sway, row, 0, s.name);
        // A Y spring's stiffness is its own string (the X one's is string 1).
        typist.TypeText(sway, row, dir == 0 ? 1 : 2, plat::Format("%.6f", AsTyped(s.k * u)));
        typist.TypeText(sway, row, 3, s.definition ? plat::Format("%d", s.definition) : std::string("標準"));
        typist.Type(sway, row, Typist::kLong, 4, s.output);
        typist.Type(swayDamp, row, Typist::kDouble, 7, s.h);
        typist.Type(swayDamp, row, Typist::kDouble, 8, s.T);
        typist.Type(swayDamp, row, Typist::kDouble, 9, AsTyped(s.c * u));
        if (s.k2 != 0) typist.Type(sway, row, Typist::kDouble, 11, AsTyped(s.k2 * u));
        // Its place, in the grid of the places.
        const std::string place = "Sway2" + side + ".xml";
        typist.Type(place, row, Typist::kDouble, 2, s.height);
        typist.Type(place, row, Typist::kLong, 7, s.placement);
        for (int axis = 0; axis < 2; ++axis) {
          if (s.placement == 1) {
            const CData2* line = GetCData2ExtData(GetVK08GridData(model, axis), s.grid[axis] - 1);
            ASSERT_NE(line, nullptr);
            typist.Type(place, row, Typist::kLong, 5 + axis, GetCData2No(line));
          }
          if (s.placement != 0) typist.Type(place, row, Typist::kDouble, (s.placement == 1 ? 3 : 0) + axis, s.at[axis]);
        }
        ASSERT_NO_FATAL_FAILURE(
            TypeOwn(sway, row, GetCData2ExtData(GetVK08SwayDataElmDevice(model, isX), static_cast<int>(i)), s, u));
      }
      const std::string rock = "Rock1" + side + ".xml", rockDamp = "RockDamp" + side + ".xml";
      SetVK08RockDataItemNum(model, isX, static_cast<int>(b.rock[dir].size()));
      for (size_t i = 0; i < b.rock[dir].size(); ++i) {
        const BaseSpring& s = b.rock[dir][i];
        CData2* row = GetCData2ExtData(GetVK08RockData(model, isX), static_cast<int>(i));
        ASSERT_NE(row, nullptr);
        typist.TypeText(rock, row, 0, s.name);
        typist.TypeText(rock, row, 1, plat::Format("%.6f", AsTyped(s.k * u)));
        typist.TypeText(rock, row, 3, s.definition ? plat::Format("%d", s.definition) : std::string("標準"));
        typist.Type(rock, row, Typist::kLong, 4, s.output);
        typist.Type(rockDamp, row, Typist::kDouble, 5, s.h);
        typist.Type(rockDamp, row, Typist::kDouble, 6, s.T);
        typist.Type(rockDamp, row, Typist::kDouble, 7, AsTyped(s.c * u));
        ASSERT_NO_FATAL_FAILURE(
            TypeOwn(rock, row, GetCData2ExtData(GetVK08RockDataElmDevice(model, isX), static_cast<int>(i)), s, u));
      }
    }
  }

  // The base's multi-shear spring: its basic data, its damping grid, its skeleton of its own.
  void TypeBaseShear(CVK08Data* model, const Building& b) {
    const double u = b.tf ? 1.0 / kGravity : 1.0;
    if (b.baseShear.empty()) return;
    SetVK08BaseMssDataItemNum(model, static_cast<int>(b.baseShear.size()));
    for (size_t i = 0; i < b.baseShear.size(); ++i) {
      const BaseSpring& s = b.baseShear[i];
      CData2* row = GetCData2ExtData(GetVK08BaseMssData(model), static_cast<int>(i));
      ASSERT_NE(row, nullptr);
      typist.TypeText("BaseMss1.xml", row, 0, s.name);
      typist.TypeText("BaseMss1.xml", row, 1, plat::Format("%.6f", AsTyped(s.k * u)));
      typist.TypeText("BaseMss1.xml", row, 3, "標準");
      typist.Type("BaseMss1.xml", row, Typist::kLong, 4, s.output);
      typist.Type("Mss3.xml", row, Typist::kDouble, 6, s.h);
      typist.Type("Mss3.xml", row, Typist::kDouble, 7, s.T);
      typist.Type("Mss3.xml", row, Typist::kDouble, 8, AsTyped(s.c * u));
      ASSERT_NO_FATAL_FAILURE(
          TypeOwn("BaseMss1.xml", row, GetCData2ExtData(GetVK08BaseMssDataElmDevice(model), static_cast<int>(i)), s, u));
    }
  }

  // The cases: each one's steps into the case grid, each direction's scaling and value into the
  // grid of its directions, whose rows mirror the case's items of that direction.
  void TypeCases(CVK08Data* model, const Building& b) {
    ASSERT_EQ(GetVK08WaveCaseDataNum(model, 0), static_cast<int>(b.cases.size()));
    for (size_t c = 0; c < b.cases.size(); ++c) {
      CData2* row = GetVK08WaveCaseDataItem(model, 0, static_cast<int>(c));
      ASSERT_NE(row, nullptr);
      typist.Type("WaveCase1.xml", row, Typist::kDouble, 1, b.cases[c].step);
      typist.Type("WaveCase1.xml", row, Typist::kDouble, 2, b.cases[c].history);
      // The case's dialog: the analysis time given directly, the time histories kept or not.
      SetCData2LongData(row, 0, 1);
      SetCData2DoubleData(row, 0, b.cases[c].duration);
      SetCData2LongData(row, 1, b.cases[c].kept ? 0 : 1);
      for (const Building::Input& in : b.cases[c].inputs) {
        EXPECT_TRUE(griddefinition::Shown("WaveCase2.xml", Typist::kLong, 1));
        EXPECT_TRUE(griddefinition::Shown("WaveCase2.xml", Typist::kDouble, in.mode == 0 ? 3 : 5));
        SetCData2LongData(row, 10 * in.dir + 2, in.mode);
        SetCData2DoubleData(row, 10 * in.dir + (in.mode == 0 ? 4 : 6), in.value);
      }
    }
  }

  Typist typist;
};

TEST_P(SeededTyped, ReachTheSolversAsTheSameBuildingGivenAsText) {
  const uint32_t seed = GetParam();
  const Building b = DrawBuilding(seed);
  const std::string name = "bldg", data = dir.file("data"), run = dir.file("run");
  std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, BaseText(b));
  ASSERT_TRUE(doc);
  CVK08Data* model = doc->GetModel();
  for (int dir = 0; dir < 2; ++dir)
    ASSERT_EQ(GetVK08FramDataNum(model, dir == 0 ? 1 : 0), static_cast<int>(b.frames[dir].size()));
  ASSERT_NO_FATAL_FAILURE(TypeGrid(model, b));
  ASSERT_NO_FATAL_FAILURE(TypeFloors(model, b));
  ASSERT_NO_FATAL_FAILURE(TypeDefinitions(model, b));
  ASSERT_NO_FATAL_FAILURE(TypeCases(model, b));
  // The condition forms' choices, stored where the forms store them (the forms themselves are
  // driven in the frame's tests).
  CData2* conditions = AsCData2(GetVK08BaseData(model));
  ASSERT_NE(conditions, nullptr);
  SetCData2LongData(conditions, kDampingTypeLong, kDampingTypes[b.dampingButton]);
  SetCData2LongData(conditions, kIntegrationLong, kIntegrations[b.integrationButton]);
  SetCData2LongData(conditions, kAddedDampingLong, b.addedDamping ? 1 : 0);
  ASSERT_NO_FATAL_FAILURE(TypeMembers(model, b));
  if (b.base) {
    ASSERT_NO_FATAL_FAILURE(TypeBase(model, b));
    ASSERT_NO_FATAL_FAILURE(TypeBaseShear(model, b));
  }

  ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
  const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");
  ASSERT_NO_FATAL_FAILURE(ExpectDamperLines(written, b));
  const std::string typed = run + "/typed", text = run + "/text";
  fs::create_directories(typed);
  fs::create_directories(text);
  testsupport::WriteBytes(typed + "/" + name + ".mav", written);
  const std::string reference = keywordblocks::Replaced(written, kStated, StatedText(b));
  testsupport::WriteBytes(text + "/" + name + ".mav", reference);
  if (std::getenv("SEEDED_TYPED_SHOW")) std::printf("seed %u\n%s\n----\n%s\n", seed, written.c_str(), reference.c_str());
  std::map<std::string, std::string> solverFiles;
  if (!b.memberCatalogue.empty()) solverFiles["CLB10051.KX5"] = b.memberCatalogue;
  for (const auto& [file, rows] : b.damperCatalogues) solverFiles[file] = rows;
  ASSERT_NO_FATAL_FAILURE(
      chainfolder::ExpectSameRun(text, typed, name, "typed:\n" + written + "\nby hand:\n" + reference, solverFiles));
  // Each damper of the member catalogue or of catalogue 10911 kept its history in every case that
  // keeps histories: its printed forces follow its law.
  for (int dir = 0; dir < 2; ++dir)
    for (size_t f = 0; f < b.frames[dir].size(); ++f)
      for (const Member& m : b.frames[dir][f].elements) {
        if (!m.definition) continue;
        const Definition& r = b.definitions[static_cast<size_t>(m.definition - 1)];
        if (!r.catalogue() && !(r.family && r.code == 10911)) continue;
        const DamperLaw law = r.catalogue() ? MemberDamperLaw(b, r) : CatalogueDamperLaw(b, r);
        for (size_t c = 0; c < b.cases.size(); ++c) {
          if (!b.cases[c].kept) continue;
          const std::string table = plat::Format("%s/History(%d)/El-%s%02d%02d.csv", typed.c_str(), static_cast<int>(c) + 1,
                                                 dir == 0 ? "X" : "Y", static_cast<int>(f) + 1, m.element);
          ASSERT_TRUE(fs::exists(table)) << table;
          ExpectDamperHistory(HistoryRows(testsupport::ReadBytes(table)), law,
                              std::fabs(b.cases[c].history - b.cases[c].step) < 1e-9,
                              plat::Format("code %d on element %d of %s frame %d, case %d", r.code, m.element,
                                           dir == 0 ? "X" : "Y", static_cast<int>(f) + 1, static_cast<int>(c) + 1));
        }
      }
  // The same tables are worth comparing only when the steps held the response: none diverged.
  for (const auto& [table, bytes] : chainfolder::CsvTables(typed))
    EXPECT_TRUE(bytes.find("nan") == std::string::npos && bytes.find("inf") == std::string::npos) << table;
}

// The seeds to run: the fixed set, or those SEEDED_TYPED_SEEDS names ("first-last").
std::vector<uint32_t> Seeds() {
  if (std::getenv("SEEDED_TYPED_SEEDS")) return chainfolder::SeedsOfTheEnvironment("SEEDED_TYPED_SEEDS");
  // Between them: kN and tf; one to four floors; frames in X alone and in both directions;
  // springs of the base in X and in Y (1, 7, 40); the record in X, in Y (28) and in both (1, 40);
  // two multi-shear springs (7, 40); springs attached to a member above the first storey (14, 28);
  // floors turning on frames placed on grid lines (7, 13, 15, 28); element-wise damping (1, 11,
  // 12, 13, 15, 40); members and storey springs on TAKEDA models (1, 7, 12, 13, 14, 15, 28); a
  // spring of the base on a definition (1, 7, 12, 15) and a multi-shear spring of the base (1, 7,
  // 15); multi-shear springs on grid lines (12, 40) and at coordinates (14, 40); two cases (1, 13,
  // 26) and records at an input peak acceleration (7, 11, 15, 40); the linear (14, 28, 40), the
  // stepwise (12, 13) and the impulse (7) acceleration methods; dampers of the numbered member
  // catalogue in tf (7, 11, 276) and in kN (14, 40, 304). Dampers of the other catalogues, with the
  // added damping elements switched on unless said: bilinear ones (10911) in kN (47; 304 off) and
  // in tf (50 off, 287); oil dampers in kN (1) and in tf (73, 276); viscous ones of 11011 and 11012
  // in kN (80; 304 off) and in tf (376), of 11021 in tf (276), of 11121 in kN (60) and in tf
  // (268); viscous inertial ones (13001) in kN (71) and in tf (287).
  return {1, 7, 11, 12, 13, 14, 15, 26, 28, 40, 47, 50, 60, 71, 73, 80, 268, 276, 287, 304, 376};
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededTyped, ::testing::ValuesIn(Seeds()),
                         [](const auto& info) { return plat::Format("seed%u", info.param); });

}  // namespace
}  // namespace doctest
