// Solver inputs of small buildings drawn at random from a seed: 2 to 5 floors, a short stretch of
// the El Centro record, and every keyword family the solvers read with values other than their
// defaults, in forms an engineer writes (ranges forwards and backwards, one line for several
// items, optional lines given or left out, counts given twice), cases of two groups on one wave.
// The same seed always gives the same text (std::mt19937, no other source of chance).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace seeded {

class Generator {
 public:
  // `attempt` draws another building of the same seed (after the pre-check refused one).
  explicit Generator(uint32_t seed, uint32_t attempt = 0) : seed_(seed) {
    std::seed_seq seq{seed, attempt};
    rng_.seed(seq);
    // Draws added later come from a stream of their own: a seed's building stays as it was.
    std::seed_seq later{seed, attempt, 1u};
    later_.seed(later);
    // The springs of the floors' and the base's other freedoms, frames given by their matrix and
    // the groups no case line reaches: a third stream, so that the two above draw as they did.
    std::seed_seq extra{seed, attempt, 2u};
    extra_.seed(extra);
    // The keywords of the springs' further properties, the model-wide ductility and cases of
    // several groups on one wave: a fourth stream, after the rest.
    std::seed_seq more{seed, attempt, 3u};
    more_.seed(more);
  }

  // The solver input of the seed.
  std::string Text() {
    Draw();
    DrawMore();
    std::string t = Compose();
    ComposeMore(t);
    return t;
  }

  // What was drawn, for the message of a failing seed.
  std::string Summary() const { return summary_ + features_; }

 private:
  // ---- chance ----
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Coin(double p = 0.5) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
  bool LaterCoin(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(later_) < p; }
  // A value between lo and hi kept to `decimals` decimals (written with at least one).
  std::string Real(double lo, double hi, int decimals = 1) {
    const double v = std::uniform_real_distribution<double>(lo, hi)(rng_);
    return Fixed(v, decimals);
  }
  static std::string Fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::max(decimals, 1), v);
    return text;
  }
  template <class T>
  const T& Of(const std::vector<T>& v) {
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  static std::string S(int v) { return std::to_string(v); }
  // An element's damping coefficient of a few percent of critical, in the unit system's force.
  std::string Coefficient() { return Fixed(std::uniform_real_distribution<double>(0.2, 1.2)(rng_) * unit_, 3); }
  // A range of items a..b, written forwards or backwards.
  std::string Range(int a, int b) { return Coin(0.3) ? S(b) + "," + S(a) : S(a) + "," + S(b); }

  // ---- what is drawn ----
  struct Spring {
    int rule = 0, skeleton = 0;  // "*FrElType"/"*MuSSType": 0,0 elastic
    int definition = 0;          // a restoring-force definition in place of the rule
    std::string stiffness, yield, plastic;
  };
  struct Frame {
    int direction;
    std::vector<Spring> storeys;  // one spring a storey, element n on storey n
    std::vector<int> devices;     // definitions of devices beside storeys 1.. (0: none)
    // Given by its stiffness matrix: the lines of "*FrStMatr" after its header (none: not).
    std::vector<std::string> matrix = {};
  };
  struct Mss {
    int storey;
    Spring spring;
    std::string angle, dx, dy;
  };
  struct BaseSpring {
    int direction;
    std::string stiffness;
  };

  void Draw();
  std::string Compose();
  // `yieldAt`: the deformation near which the spring yields (1 for a storey's springs).
  Spring DrawSpring(double k, double yieldAt = 1.0);
  // What the third stream draws, after the rest.
  void DrawExtra();
  void ComposeExtra(std::string& t);
  // What the fourth stream draws: before the text (the cases that share a wave), and after it.
  void DrawMore();
  void ComposeMore(std::string& t);
  int DrawDefinition(double k);

  std::mt19937 rng_, later_, extra_, more_;
  uint32_t seed_;
  std::string summary_, features_;

  bool tf_ = false, y_ = false, rotation_ = false, grid_ = false, pdelta_ = false, unitLine_ = true;
  int floors_ = 3;
  double unit_ = 1.0;  // weights and forces of kN over those of tf
  std::vector<double> weight_, weightY_, level_;
  std::vector<Frame> frames_;
  std::vector<Mss> mss_;
  std::vector<BaseSpring> sway_, rock_;
  bool baseMss_ = false;
  std::vector<std::string> definitions_;  // "*RestData" values after the numbering
  std::vector<std::string> definitionNames_;
  int damping_ = 2, baseDamping_ = 0, kind_ = 3, integrator_ = 4, form_ = 0, rebuild_ = 0, force_ = 0;
  int eigenMethod_ = 1;
  double k0_ = 1000.0;
  // Vertical springs at plan positions, on a base that rocks about X (and Y), the rocking of a
  // direction given by them alone where no rocking spring stands in it.
  struct Vertical {
    std::string x, y;
    Spring spring;
  };
  std::vector<Vertical> vertical_;
  bool verticalRock_[2] = {false, false};
  // Torsion springs of floors (floor, spring of the floor) and of a base that turns.
  struct Torsion {
    int floor, number;
    Spring spring;
  };
  std::vector<Torsion> floorTorsion_;
  std::vector<Spring> baseTorsion_;
  int baseMssCount_ = 1;
  // A group that no "*Case" line reaches (from 1; 0 none): it has as many cases as there are
  // waves, its first ones on waves of their own and the rest, beside other groups, on none. The
  // "*Case" lines given group by group from the last.
  int unreached_ = 0;
  bool casesBackwards_ = false;
  struct Case {
    std::vector<std::pair<int, std::string>> waves;  // direction, "mode,v1,v2,v3,v4"
    std::string end, step;
  };
  std::vector<std::vector<Case>> groups_;
  // Cases of a later group on the wave of a case of an earlier group: (group, case) of the one
  // to (group, case) of the other, from 0.
  std::vector<std::pair<std::pair<size_t, size_t>, std::pair<size_t, size_t>>> shared_;
  const std::pair<size_t, size_t>* SharedWith(size_t g, size_t c) const {
    for (const auto& [at, with] : shared_)
      if (at == std::pair{g, c}) return &with;
    return nullptr;
  }
};

inline Generator::Spring Generator::DrawSpring(double k, double yieldAt) {
  Spring s;
  s.stiffness = Fixed(k, 1);
  if (Int(0, 9) >= 2) {
    s.skeleton = Coin(0.6) ? 1 : 2;
    s.rule = Int(1, 13);
    const double fy = k * yieldAt * (0.6 + 0.8 * std::uniform_real_distribution<double>(0.0, 1.0)(rng_));
    if (s.skeleton == 1) {
      s.yield = Fixed(fy, 1);
      s.plastic = Real(0.02, 0.3, 2) + ",0.0," + Real(0.3, 0.7, 1);
    } else {
      s.yield = Fixed(0.4 * fy, 1) + "," + Fixed(fy, 1);
      s.plastic = Real(0.2, 0.5, 2) + "," + Real(0.02, 0.1, 2) + "," + Real(0.3, 0.7, 1);
    }
    return s;
  }
  return s;
}

// A restoring-force definition of its own, scaled to the stiffness k: a spring model or a device.
inline int Generator::DrawDefinition(double k) {
  static const char* const kinds[] = {"20", "30", "10", "97", "96", "80", "4000", "90"};
  const std::string code = kinds[Int(0, 7)];
  const double f = k / 400.0;
  std::string values;
  if (code == "20") values = Fixed(k, 1) + "," + Fixed(55.0 * f, 1);
  if (code == "30") values = Fixed(k, 1) + "," + Fixed(50.0 * f, 1) + ",0.03,0.22";
  if (code == "10") values = "1," + Fixed(k, 1) + "," + Fixed(36.0 * f, 1) + ",1.3,1.5";
  if (code == "97") values = Fixed(k, 1) + ",1.6," + Fixed(30.0 * f, 1) + ",2.5,0";
  if (code == "96") values = Fixed(k, 1) + "," + Fixed(45.0 * f, 1) + ",0.06,0.03,0,0.0";
  if (code == "80")
    values = "3,0,0," + Fixed(k * 0.75, 1) + "," + Fixed(40.0 * f, 1) + ",0.35," + Fixed(90.0 * f, 1) + ",0.12," +
             Fixed(120.0 * f, 1) + ",0.03,0.0,0.3,0.7,0.9,0.6";
  if (code == "4000") values = "0.0," + Real(1.0, 3.0, 1) + ",0.0";
  if (code == "90") values = "2," + Fixed(k * 0.4, 1) + ",1,1,0," + Fixed(k * 0.03, 1) + ",0.1,0.0,0.0,1.0,1.0,0,0.0,0.0,1.0,1";
  definitions_.push_back(code + "," + values);
  definitionNames_.push_back(Coin(0.7) ? "D" + code + "-" + S(static_cast<int>(definitions_.size())) : "");
  return static_cast<int>(definitions_.size());
}

inline void Generator::Draw() {
  floors_ = Int(2, 5);
  tf_ = Coin(0.35);
  unitLine_ = tf_ || Coin(0.7);
  unit_ = tf_ ? 1.0 / 9.80665 : 1.0;
  y_ = Coin(0.5);
  rotation_ = y_ && Coin(0.35);
  grid_ = rotation_ || Coin(0.25);
  pdelta_ = Coin(0.2);
  double level = 0.0;
  for (int f = 0; f < floors_; ++f) {
    weight_.push_back(std::round(Int(600, 1400) * unit_ * 10.0) / 10.0);
    weightY_.push_back(y_ ? (Coin(0.6) ? weight_.back() : std::round(Int(600, 1400) * unit_ * 10.0) / 10.0) : 0.0);
    level += Int(300, 420);
    level_.push_back(level);
  }
  // Elements: frames of springs in X (and Y), multi-shear springs, or both.
  const int layout = Int(0, 2);
  const double k0 = Int(800, 2400) * unit_;
  k0_ = k0;
  auto frame = [&](int direction) {
    Frame fr{direction, {}, {}};
    for (int s = 0; s < floors_; ++s) fr.storeys.push_back(DrawSpring(k0 * (1.0 - 0.12 * s)));
    if (Coin(0.4)) {
      // A spring model or a device beside one or two storeys, on a definition of its own.
      fr.devices.assign(static_cast<size_t>(floors_), 0);
      for (int n = Int(1, 2); n > 0; --n) fr.devices[static_cast<size_t>(Int(0, floors_ - 1))] = DrawDefinition(k0 * 0.3);
    }
    frames_.push_back(fr);
  };
  if (layout != 1) {
    frame(1);
    if (y_) frame(2);
    // A second X frame; with the floors turning, always (one frame each way leaves them free to turn).
    if (rotation_ || Coin(0.3)) frame(1);
  }
  if (layout != 0) {
    for (int s = 1; s <= floors_; ++s) {
      // Turning floors on these springs alone need two a storey, apart.
      const int count = layout == 1 ? (rotation_ ? 2 : Int(1, 2)) : (Coin(0.5) ? 1 : 0);
      for (int m = 0; m < count; ++m) {
        Mss e{s, DrawSpring(k0 * (layout == 1 ? 1.0 : 0.3) / count), Real(0.0, 45.0, 1), Real(-200.0, 200.0, 1),
              Real(-150.0, 150.0, 1)};
        // Multi-shear springs take the first rules on a bilinear skeleton.
        if (e.spring.rule != 0) {
          e.spring.rule = Of(std::vector<int>{1, 2, 3});
          e.spring.skeleton = 1;
          e.spring.yield = Fixed(std::atof(e.spring.stiffness.c_str()) * 0.9, 1);
          e.spring.plastic = "0.1,0.0,0.5";
        }
        mss_.push_back(e);
      }
    }
    if (mss_.empty()) mss_.push_back(Mss{1, Spring{0, 0, 0, Fixed(k0 * 0.3, 1), "", ""}, "0.0", "0.0", "0.0"});
    if (Coin(0.3)) {
      // A spring model beside a storey's element, on a definition of its own.
      Mss e{Int(1, floors_), Spring{}, Real(0.0, 45.0, 1), "0.0", "0.0"};
      e.spring.definition = DrawDefinition(k0 * 0.2);
      mss_.push_back(e);
    }
  }
  // A base on sway and rocking springs in the directions the floors move.
  if (Coin(0.35)) {
    sway_.push_back({1, Fixed(k0 * Int(2, 6), 1)});
    if (y_ && Coin(0.7)) sway_.push_back({2, Fixed(k0 * Int(2, 6), 1)});
    if (Coin(0.6)) rock_.push_back({1, Fixed(k0 * 1.0e5 * Int(2, 9), 1)});
    if (y_ && Coin(0.5)) rock_.push_back({2, Fixed(k0 * 1.0e5 * Int(2, 9), 1)});
  }
  baseMss_ = !sway_.empty() && Coin(0.3);
  // Damping, the analysis and its integration.
  damping_ = Of(std::vector<int>{1, 2, 2, 4, 11, 11, 21, 22, 23, 24, 31});
  baseDamping_ = sway_.empty() ? 0 : Of(std::vector<int>{0, 1, 11});
  kind_ = Of(std::vector<int>{2, 3, 3, 3});
  integrator_ = Of(std::vector<int>{0, 4, 4, 6, 8, -1});
  // The displacement form is not for runs with devices or spring models.
  form_ = integrator_ > 0 && definitions_.empty() && Coin(0.3) ? 1 : 0;
  // A damping matrix rebuilt from the tangent: with the Newmark schemes.
  rebuild_ = kind_ == 3 && integrator_ > 0 ? Int(0, 2) : 0;
  // The damping force summed over its increments is for the Newmark schemes.
  force_ = integrator_ > 0 ? Int(0, 1) : 0;
  eigenMethod_ = Int(1, 2);
  // One or two groups of one or two cases, each with a wave in X and, where the floors move in
  // Y, one in Y.
  const int groups = Int(1, 2);
  for (int g = 0; g < groups; ++g) {
    std::vector<Case> cases;
    const int count = Int(1, 2);
    for (int c = 0; c < count; ++c) {
      Case k;
      const std::string step = integrator_ == -1 ? "0.002" : Of(std::vector<std::string>{"0.01", "0.005"});
      const int steps = Int(100, 300);
      k.step = step;
      k.end = Fixed(steps * std::atof(step.c_str()), 3);
      auto scaling = [&]() {
        return Coin(0.5) ? "3,0.0,0.0,0.0," + Real(0.5, 1.5, 2) : "0," + Real(150.0, 400.0, 1) + ",0.0,0.0,0.0";
      };
      k.waves.push_back({1, scaling()});
      if (y_ && Coin(0.6)) k.waves.push_back({2, scaling()});
      cases.push_back(k);
    }
    groups_.push_back(cases);
  }
  DrawExtra();
  summary_ = "seed " + S(static_cast<int>(seed_));
  if (!vertical_.empty()) features_ += ", vertical springs";
  if (!floorTorsion_.empty()) features_ += ", floor torsion springs";
  if (!baseTorsion_.empty()) features_ += ", base torsion springs";
  if (std::any_of(frames_.begin(), frames_.end(), [](const Frame& f) { return !f.matrix.empty(); })) features_ += ", frame matrix";
  if (unreached_) features_ += ", a group without cases";
}

inline void Generator::DrawExtra() {
  std::swap(rng_, extra_);
  const double k0 = k0_;
  const int F = floors_;
  // Vertical springs at the corners of a plan, under a base that rocks: together about as stiff
  // in rocking as the rocking springs (stiffer ones gave the rocking periods the time step cannot
  // follow).
  const bool sway = !sway_.empty();
  const bool rockX = std::any_of(rock_.begin(), rock_.end(), [](const BaseSpring& r) { return r.direction == 1; });
  const bool rockY = std::any_of(rock_.begin(), rock_.end(), [](const BaseSpring& r) { return r.direction == 2; });
  if (sway && Coin(0.5)) {
    verticalRock_[0] = !rockX && Coin(0.5);
    verticalRock_[1] = y_ && !rockY && Coin(0.3);
    if (rockX || rockY || verticalRock_[0] || verticalRock_[1]) {
      const double a = Int(300, 450), b = Int(250, 400);
      const double corners[4][2] = {{-a, -b}, {a, b}, {a, -b}, {-a, b}};
      for (int n = Int(2, 4), i = 0; i < n; ++i) {
        Vertical v{Fixed(corners[i][0] + Int(-20, 20), 1), Fixed(corners[i][1] + Int(-20, 20), 1), DrawSpring(k0 * Int(2, 8) / 10.0, 1.0)};
        // The base's rocking stands on them: the first rules on a bilinear skeleton, which keep
        // a stiffness after the yield; elastic where they alone hold a direction's rocking.
        if (v.spring.rule && (verticalRock_[0] || verticalRock_[1])) v.spring = Spring{0, 0, 0, v.spring.stiffness, "", ""};
        if (v.spring.rule) {
          v.spring.rule = Int(1, 3);
          v.spring.skeleton = 1;
          v.spring.yield = Fixed(std::atof(v.spring.stiffness.c_str()) * std::uniform_real_distribution<double>(0.6, 1.4)(rng_), 1);
          v.spring.plastic = Real(0.05, 0.3, 2) + ",0.0,0.5";
        }
        vertical_.push_back(v);
      }
    }
  }
  // Torsion springs on turning floors, some floors with two.
  if (rotation_ && Coin(0.4)) {
    const int from = Int(1, F), to = Int(from, F);
    const int count = Int(1, 2);
    for (int f = from; f <= to; ++f)
      for (int n = 1; n <= count; ++n) floorTorsion_.push_back({f, n, DrawSpring(k0 * 1.0e4 * Int(1, 5), 0.002)});
  }
  // Torsion springs of a base that turns.
  if (rotation_ && sway && Coin(0.4))
    for (int n = Int(1, 2); n > 0; --n) baseTorsion_.push_back(DrawSpring(k0 * 1.0e5 * Int(2, 9), 0.002));
  if (baseMss_ && Coin(0.4)) baseMssCount_ = 2;
  // A frame given by its stiffness matrix: the storeys' shear-frame matrix with a coupling of
  // every level to every other added (a multiple of v v' with v_i = i / m, so it stays positive),
  // its rows now and then parted by blanks or carried over two lines.
  std::vector<size_t> plain;
  for (size_t i = 0; i < frames_.size(); ++i)
    if (frames_[i].devices.empty()) plain.push_back(i);
  // Not on a base that sways and rocks: there the matrix and the rocking can make a mode shorter
  // than the steps of the linear-acceleration scheme allow (0.0163 s against steps of 0.01 s in
  // one drawing): that run diverges, as the scheme must there (with half the step, or beta 1/4,
  // the same building runs).
  if (!plain.empty() && Coin(0.3) && sway_.empty()) {
    Frame& fr = frames_[Of(plain)];
    const int m = F;
    std::vector<double> k(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) k[size_t(i)] = std::atof(fr.storeys[size_t(i)].stiffness.c_str());
    const double alpha = k[0] * std::uniform_real_distribution<double>(0.05, 0.2)(rng_);
    const bool blanks = Coin(0.3), split = m >= 3 && Coin(0.3);
    for (int i = 0; i < m; ++i) {
      std::vector<std::string> row;
      for (int j = 0; j < m; ++j) {
        double v = alpha * (i + 1) * (j + 1) / (double(m) * m);
        if (i == j) v += k[size_t(i)] + (i + 1 < m ? k[size_t(i + 1)] : 0.0);
        if (j == i + 1) v -= k[size_t(j)];
        if (i == j + 1) v -= k[size_t(i)];
        row.push_back(Fixed(v, 3));
      }
      const std::string sep = blanks ? "  " : ",";
      std::string first, second;
      for (int j = 0; j < m; ++j) (split && j >= m / 2 ? second : first) += (j == 0 || (split && j == m / 2) ? "" : sep) + row[size_t(j)];
      fr.matrix.push_back((blanks ? "  " : "") + first);
      if (!second.empty()) fr.matrix.push_back(second);
    }
  }
  // The groups' cases.
  if (groups_.size() > 1 || Coin(0.5)) unreached_ = Coin(0.3) ? Int(1, static_cast<int>(groups_.size())) : 0;
  casesBackwards_ = groups_.size() > 1 && Coin(0.4);
  std::swap(rng_, extra_);
}

inline std::string Generator::Compose() {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  auto block = [&](const std::string& keyword, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (Coin(0.05)) line("C " + keyword.substr(1) + " follows");
    line(keyword);
    for (const std::string& l : lines) line(l);
  };
  const int F = floors_;
  const bool base = !sway_.empty();
  auto has = [&](const std::vector<BaseSpring>& v, int d) {
    return std::any_of(v.begin(), v.end(), [d](const BaseSpring& s) { return s.direction == d; });
  };
  int framesX = 0, framesY = 0;
  for (const Frame& fr : frames_) (fr.direction == 1 ? framesX : framesY)++;

  if (Coin(0.5)) line("C generated building, " + summary_);
  block("*Titl", {"1,Generated " + S(static_cast<int>(seed_))});
  if (Coin(0.4)) line("2,Second title line");
  if (unitLine_) block("*Unit", {tf_ ? "1" : "0"});
  // The freedoms: now and then a first line that the second replaces.
  if (Coin(0.15)) block("*Disp", {"1,1,1,0,0,0,0,0"});
  block("*Disp", {std::string("1,") + (y_ ? "1" : "0") + "," + (rotation_ ? "1" : "0") + "," + (has(sway_, 1) ? "1" : "0") +
                  "," + (has(sway_, 2) ? "1" : "0") + "," + (baseTorsion_.empty() ? "0" : "1") + "," +
                  (has(rock_, 1) || verticalRock_[0] ? "1" : "0") + "," + (has(rock_, 2) || verticalRock_[1] ? "1" : "0")});
  // The floors' count, given twice now and then (the last line holds).
  if (Coin(0.15)) block("*Flor", {S(F + 1), S(F)});
  else block("*Flor", {S(F)});
  if (!mss_.empty()) block("*FlorElem", {S(F)});
  if (!frames_.empty()) {
    if (Coin(0.15)) block("*Fram", {S(framesX + 1) + "," + S(framesY), S(framesX) + "," + S(framesY)});
    else block("*Fram", {S(framesX) + "," + S(framesY)});
    std::vector<std::string> sizes;
    int nx = 0, ny = 0;
    for (const Frame& fr : frames_) {
      const int n = fr.direction == 1 ? ++nx : ++ny;
      const int elements = F + static_cast<int>(std::count_if(fr.devices.begin(), fr.devices.end(), [](int d) { return d; }));
      sizes.push_back(S(fr.direction) + "," + S(n) + "," + S(n) + "," + S(F) + "," + S(elements));
    }
    block("*FramMaEl", sizes);
  }
  if (!mss_.empty()) {
    block("*MuSS", {S(static_cast<int>(mss_.size()))});
    if (Coin(0.5)) block("*MuSSShSp", {Range(1, static_cast<int>(mss_.size())) + "," + S(Of(std::vector<int>{4, 6, 8}))});
  }
  if (baseMss_) block("*BaseMuSS", {S(baseMssCount_)});
  if (base) {
    block("*Sway", {S(has(sway_, 1) ? 1 : 0) + "," + S(has(sway_, 2) ? 1 : 0)});
    if (!rock_.empty()) block("*Rock", {S(has(rock_, 1) ? 1 : 0) + "," + S(has(rock_, 2) ? 1 : 0)});
  }
  if (!definitions_.empty()) block("*Rest", {S(static_cast<int>(definitions_.size()))});
  if (grid_) block("*Grid", {"3,2,0"});
  int waves = -static_cast<int>(shared_.size());
  for (const auto& g : groups_) waves += static_cast<int>(g.size());
  bool waveLine = Coin(0.85);
  // The groups' count: one group may be given as 0 (the solvers still analyse it), a count may be
  // given twice (the last positive one holds), and one group whose cases "*Wave" counts may go
  // without a "*Grop" line at all.
  const bool zero = groups_.size() == 1 && Coin(0.25);
  const bool twice = !zero && Coin(0.15);
  const bool noGroupLine = groups_.size() == 1 && LaterCoin(0.2);
  if (waveLine || noGroupLine) block("*Wave", {S(waves)});
  if (noGroupLine) {
    // The solvers analyse one group all the same.
  } else if (zero) {
    block("*Grop", {"0"});
  } else if (twice) {
    block("*Grop", {S(static_cast<int>(groups_.size()) + 1), S(static_cast<int>(groups_.size())), "0"});
  } else {
    block("*Grop", {S(static_cast<int>(groups_.size()))});
  }
  {
    // The lines are drawn for every group, so that what follows draws as it did; the group that
    // no line reaches then loses its own.
    std::vector<std::vector<std::string>> byGroup;
    for (size_t g = 1; g <= groups_.size(); ++g) {
      byGroup.emplace_back();
      // A group's count given twice now and then: the last line holds.
      if (Coin(0.25)) byGroup.back().push_back(S(static_cast<int>(g)) + "," + S(static_cast<int>(g)) + "," + S(Int(1, 4)));
      byGroup.back().push_back(S(static_cast<int>(g)) + "," + S(static_cast<int>(g)) + "," +
                               S(static_cast<int>(groups_[g - 1].size())));
    }
    if (unreached_) byGroup[static_cast<size_t>(unreached_ - 1)].clear();
    if (casesBackwards_) std::reverse(byGroup.begin(), byGroup.end());
    std::vector<std::string> cases;
    for (const auto& lines : byGroup) cases.insert(cases.end(), lines.begin(), lines.end());
    // Every group the same count: one line for all of them.
    const bool same = std::all_of(groups_.begin(), groups_.end(), [&](const auto& g) { return g.size() == groups_[0].size(); });
    const bool oneLine = same && groups_.size() > 1 && Coin(0.5);
    if (oneLine && !unreached_)
      cases = {Range(1, static_cast<int>(groups_.size())) + "," + S(static_cast<int>(groups_[0].size()))};
    // No line at all: the chance of the block's comment drawn all the same.
    if (cases.empty()) Coin(0.05);
    block("*Case", cases);
  }
  if (Coin(0.6)) block("*Matr", {"0,0,0"});
  block("*Eign", {Coin(0.5) ? S(eigenMethod_) : S(eigenMethod_) + ",0,0,0,0"});
  block("*Damp", {S(damping_) + "," + S(baseDamping_)});
  block("*Resp", {S(kind_) + "," + S(integrator_) + "," + S(form_) + ",0,0,0," + S(rebuild_) + "," + S(force_)});
  const bool devices = !definitions_.empty();
  if (devices || pdelta_ || Coin(0.3)) block("*Modl", {std::string("0,0,") + (devices ? "1" : "0") + ",0," + (pdelta_ ? "1" : "0")});
  if (Coin(0.2)) block("*Weig", {"0,0,0"});
  if (grid_) block("*GridLeng", {"1,2,2," + Real(500.0, 800.0), "1,3,3," + Real(300.0, 600.0), "2,2,2," + Real(500.0, 900.0)});

  // Floors: names one by one or by range, levels, weights by range or one by one.
  {
    std::vector<std::string> names;
    if (Coin(0.3)) {
      names.push_back(Range(1, F) + ",FL");
      if (Coin(0.5)) names.push_back(S(F) + "," + S(F) + ",RF");
    } else {
      for (int f = 1; f <= F; ++f) names.push_back(S(f) + "," + S(f) + "," + (f == F ? "RF" : S(f) + "F"));
    }
    block("*FlorName", names);
    std::vector<std::string> heights;
    for (int f = 1; f <= F; ++f) heights.push_back(S(f) + "," + S(f) + "," + S(f) + "," + Fixed(level_[size_t(f - 1)], 1));
    block("*FlorHeig", heights);
    std::vector<std::string> weights;
    const double inertia = rotation_ ? 1.0e8 * unit_ : 0.0;
    const bool same = Coin(0.3);
    if (same) {
      // All floors alike in one line.
      weights.push_back(Range(1, F) + "," + Fixed(weight_[0], 1) + "," +
                        (y_ ? Fixed(weightY_[0], 1) : (Coin(0.5) ? std::string("") : std::string("0.0"))) + "," +
                        Fixed(inertia, 1));
    } else {
      for (int f = 1; f <= F; ++f) {
        const size_t i = size_t(f - 1);
        // The second weight: given, or left empty where the floors do not move in Y.
        const std::string second = y_ ? Fixed(weightY_[i], 1) : (Coin(0.5) ? std::string("") : Fixed(weight_[i], 1));
        weights.push_back(S(f) + "," + S(f) + "," + Fixed(weight_[i], 1) + "," + second + "," + Fixed(inertia, 1));
      }
    }
    // Now and then a first line for every floor that the floors' own lines then replace.
    if (!same && Coin(0.3)) weights.insert(weights.begin(), Range(1, F) + ",1.0,1.0,0.0");
    block("*FlorWeig", weights);
    if (rotation_) {
      std::vector<std::string> centres;
      for (int f = 1; f <= F; ++f)
        centres.push_back(S(f) + "," + S(f) + ",0,0," + Real(-60.0, 60.0) + "," + Real(-60.0, 60.0));
      block("*FlorCord", centres);
    }
    if (damping_ == 24) {
      std::vector<std::string> floorDamping;
      for (int f = 1; f <= F; ++f) floorDamping.push_back(S(f) + "," + S(f) + "," + Real(0.01, 0.05, 3) + "," + Real(0.01, 0.05, 3) + ",0.0");
      block("*FlorDamp3", floorDamping);
    }
    if (Coin(0.5)) block("*FlorStep", {Range(1, F) + "," + (Coin(0.5) ? "1" : "0")});
  }
  // Floor elements of the multi-shear springs.
  if (!mss_.empty()) {
    std::vector<std::string> data, names;
    for (int f = 1; f <= F; ++f) {
      data.push_back(S(f) + "," + S(f) + "," + S(f == 1 ? -1 : f - 1) + "," + S(f) + ",1");
      names.push_back(S(f) + "," + S(f) + ",S" + S(f));
    }
    block("*FlElData", data);
    if (Coin(0.5)) block("*FlElName", names);
  }
  // Frames.
  if (!frames_.empty()) {
    std::vector<std::string> name, modl, madata, cord, eldata, type, stif, yild, plas, rest, step, elname, d4, d5;
    int nx = 0, ny = 0;
    for (const Frame& fr : frames_) {
      const int n = fr.direction == 1 ? ++nx : ++ny;
      const std::string key = S(fr.direction) + "," + S(n) + "," + S(n);
      name.push_back(key + "," + (fr.direction == 1 ? "X" : "Y") + S(n));
      // The frame given by its matrix: loaded through it (3), placed through its levels (0).
      if (Coin(0.7) || !fr.matrix.empty()) modl.push_back(key + (fr.matrix.empty() ? ",0,0" : ",3,0"));
      for (int f = 1; f <= F; ++f) madata.push_back(key + "," + S(f) + "," + S(f) + "," + S(f));
      if (rotation_) {
        // On grid lines: X frames along Y lines 1 and 2, Y frames along X lines 1 and 3.
        const std::string ends = fr.direction == 1 ? "1," + S(std::min(n, 2)) + ",0.0,0.0,3," + S(std::min(n, 2)) + ",0.0,0.0"
                                                   : S(n == 1 ? 1 : 3) + ",1,0.0,0.0," + S(n == 1 ? 1 : 3) + ",2,0.0,0.0";
        cord.push_back(key + ",1," + S(F) + ",1,0.0," + ends);
      }
      int e = 0;
      std::vector<std::pair<int, const Spring*>> elements;
      for (int s = 1; s <= F; ++s) elements.push_back({s, &fr.storeys[size_t(s - 1)]});
      for (int s = 1; s <= F; ++s) {
        const std::string k = key + "," + S(s) + "," + S(s);
        eldata.push_back(k + "," + S(s) + "," + S(s == 1 ? -1 : s - 1) + "," + S(s) + ",1");
      }
      e = F;
      // Springs: one line each, or the elastic ones of like stiffness in one line by range.
      for (const auto& [s, sp] : elements) {
        const std::string k = key + "," + S(s) + "," + S(s);
        if (sp->definition) {
          type.push_back(k + ",0,0");
          rest.push_back(k + "," + S(sp->definition));
          stif.push_back(k + "," + sp->stiffness);
          continue;
        }
        type.push_back(k + "," + S(sp->rule) + "," + S(sp->skeleton));
        stif.push_back(k + "," + sp->stiffness);
        if (sp->rule) {
          yild.push_back(k + "," + sp->yield);
          plas.push_back(k + "," + sp->plastic);
        }
      }
      for (size_t s = 0; s < fr.devices.size(); ++s) {
        if (!fr.devices[s]) continue;
        ++e;
        const int storey = static_cast<int>(s) + 1;
        const std::string k = key + "," + S(e) + "," + S(e);
        eldata.push_back(k + "," + S(storey) + "," + S(storey == 1 ? -1 : storey - 1) + "," + S(storey) + ",1");
        rest.push_back(k + "," + S(fr.devices[s]));
      }
      if (Coin(0.5)) step.push_back(key + "," + Range(1, e) + ",1");
      if (Coin(0.4)) elname.push_back(key + "," + Range(1, e) + ",E" + S(n));
      if (damping_ >= 21 && damping_ <= 23) d4.push_back(key + "," + Range(1, F) + "," + Real(0.01, 0.06, 3) + "," + Real(0.2, 0.6, 2));
      if (damping_ == 31) d5.push_back(key + "," + Range(1, F) + "," + Coefficient());
    }
    block("*FramName", name);
    block("*FramModl", modl);
    block("*FrMaData", madata);
    block("*FrMaCord", cord);
    block("*FrElData", eldata);
    block("*FrElName", elname);
    block("*FrElType", type);
    block("*FrElStif", stif);
    block("*FrElYild", yild);
    block("*FrElPlas", plas);
    block("*FrElRest", rest);
    block("*FrElDamp4", d4);
    block("*FrElDamp5", d5);
    block("*FrElStep", step);
  }
  // Multi-shear springs.
  if (!mss_.empty()) {
    std::vector<std::string> name, data, cord, type, stif, yild, plas, rest, step, d4, d5;
    int m = 0;
    for (const Mss& e : mss_) {
      ++m;
      const std::string k = S(m) + "," + S(m);
      if (Coin(0.5)) name.push_back(k + ",M" + S(m));
      data.push_back(k + "," + S(e.storey) + "," + S(e.storey == 1 ? -1 : e.storey - 1) + "," + S(e.storey) + ",2");
      cord.push_back(k + "," + e.angle + ",0,0," + (rotation_ ? e.dx + "," + e.dy : std::string("0.0,0.0")));
      if (e.spring.definition) {
        type.push_back(k + ",0,0");
        rest.push_back(k + "," + S(e.spring.definition));
        stif.push_back(k + ",0.0");
      } else {
        type.push_back(k + "," + S(e.spring.rule) + "," + S(e.spring.skeleton));
        stif.push_back(k + "," + e.spring.stiffness);
        if (e.spring.rule) {
          yild.push_back(k + "," + e.spring.yield);
          plas.push_back(k + "," + e.spring.plastic);
        }
      }
      if (damping_ >= 21 && damping_ <= 23) d4.push_back(k + "," + Real(0.01, 0.06, 3) + "," + Real(0.2, 0.6, 2));
      if (damping_ == 31) d5.push_back(k + "," + Coefficient());
    }
    if (Coin(0.5)) step.push_back(Range(1, m) + ",1");
    // One name for every element now and then, by a range.
    if (Coin(0.25)) name = {Range(1, m) + ",MS"};
    block("*MuSSName", name);
    block("*MuSSData", data);
    block("*MuSSCord", cord);
    block("*MuSSType", type);
    block("*MuSSStif", stif);
    block("*MuSSYild", yild);
    block("*MuSSPlas", plas);
    block("*MuSSRest", rest);
    block("*MuSSDamp4", d4);
    block("*MuSSDamp5", d5);
    block("*MuSSStep", step);
  }
  // The base: its weights and springs.
  if (base) {
    const double w = std::round(Int(800, 2000) * unit_ * 10.0) / 10.0;
    block("*BaseCord", {"0,0,0.0,0.0"});
    // A base that turns has the turning inertia of its rocking.
    block("*BaseWeig", {Fixed(w, 1) + "," + Fixed(w, 1) + "," + (baseTorsion_.empty() ? "0.0" : Fixed(w * 2.0e4, 1)) + "," +
                        Fixed(w * 2.0e4, 1) + "," + Fixed(w * 2.0e4, 1)});
    if (baseDamping_ != 0 || Coin(0.3)) block("*BaseDamp6", {Real(0.01, 0.05, 3) + "," + Real(0.01, 0.05, 3)});
    for (const auto& [family, springs] : {std::pair{std::string("Sway"), &sway_}, {std::string("Rock"), &rock_}}) {
      std::vector<std::string> name, stif, step;
      for (const BaseSpring& s : *springs) {
        const std::string k = S(s.direction) + ",1,1";
        if (Coin(0.5)) name.push_back(k + "," + family.substr(0, 1) + S(s.direction));
        stif.push_back(k + "," + s.stiffness);
        if (Coin(0.4)) step.push_back(k + ",1");
      }
      // Springs of one kind named by one line over both directions now and then.
      if (springs->size() > 1 && Coin(0.3)) name = {"1,1,1," + family.substr(0, 2), "2,1,1," + family.substr(0, 2)};
      // A sway line of a direction that is neither X nor Y now and then, which the solvers pass by.
      if (family == "Sway" && LaterCoin(0.2)) {
        const std::string other = LaterCoin(0.5) ? "0,1,1" : "3,1,1";
        name.push_back(other + ",SO");
        stif.push_back(other + "," + springs->front().stiffness);
        step.push_back(other + ",1");
      }
      block("*" + family + "Name", name);
      block("*" + family + "Stif", stif);
      block("*" + family + "Step", step);
    }
    if (baseMss_) {
      // Unnamed now and then: the solvers label it themselves.
      // A second element named or not on its own.
      const bool first = !LaterCoin(0.5);
      const bool second = baseMssCount_ > 1 && (first ? extra_() % 3 != 0 : extra_() % 2 == 0);
      std::vector<std::string> names, cords = {"1,1,0.0,0,0,0.0,0.0"}, stifs = {"1,1," + Fixed(std::atof(sway_[0].stiffness.c_str()) * 0.5, 1)};
      if (first) names.push_back("1,1,BM");
      if (second) names.push_back("2,2,BN");
      if (baseMssCount_ > 1) {
        cords.push_back("2,2,30.0,0,0,120.0,-80.0");
        stifs.push_back("2,2," + Fixed(std::atof(sway_[0].stiffness.c_str()) * 0.3, 1));
      }
      block("*BMSSName", names);
      block("*BMSSCord", cords);
      block("*BMSSStif", stifs);
    }
  }
  if (!definitions_.empty()) {
    std::vector<std::string> names, data;
    for (size_t d = 1; d <= definitions_.size(); ++d) {
      const std::string k = S(static_cast<int>(d)) + "," + S(static_cast<int>(d));
      if (!definitionNames_[d - 1].empty()) names.push_back(k + "," + definitionNames_[d - 1]);
      data.push_back(k + "," + definitions_[d - 1]);
    }
    block("*RestName", names);
    block("*RestData", data);
  }
  // Modal damping: one ratio for every mode, or ratios of their own by ranges.
  if (damping_ == 1 || damping_ == 2 || damping_ == 11 || baseDamping_ != 0 || Coin(0.5)) {
    const int modes = 3 * F + 5;
    if (Coin(0.5)) block("*ModeDamp1", {Range(1, modes) + "," + Real(0.01, 0.05, 3)});
    else block("*ModeDamp1", {"1,1," + Real(0.01, 0.05, 3), Range(2, modes) + "," + Real(0.01, 0.05, 3)});
  }
  if (damping_ == 4) block("*MatrDamp2", {Real(0.1, 0.4, 3) + "," + Real(0.001, 0.003, 4)});
  // Waves: each case's lines under a wave number of its own, or a case on the wave of a case of
  // an earlier group.
  {
    std::vector<std::string> data, time, caseWave, groupNames, caseNames;
    int w = 0;
    std::vector<std::vector<std::string>> caseWaves, numbers;
    for (size_t g = 1; g <= groups_.size(); ++g) {
      if (Coin(0.4)) groupNames.push_back(S(static_cast<int>(g)) + "," + S(static_cast<int>(g)) + ",G" + S(static_cast<int>(g)));
      caseWaves.emplace_back();
      numbers.emplace_back();
      for (size_t c = 1; c <= groups_[g - 1].size(); ++c) {
        const Case& k = groups_[g - 1][c - 1];
        const auto* with = SharedWith(g - 1, c - 1);
        const std::string n = with ? numbers[with->first][with->second] : S(++w);
        numbers.back().push_back(n);
        if (!with) {
          for (const auto& [d, scaling] : k.waves) data.push_back(n + "," + S(d) + ",ELCENTRO," + scaling + ",0.0");
          time.push_back(n + ",0.0," + k.end + "," + k.step + ",1,0.0," + k.end + "," + k.step);
        }
        caseWaves.back().push_back(S(static_cast<int>(g)) + "," + S(static_cast<int>(c)) + "," + n);
        if (Coin(0.3))
          caseNames.push_back(S(static_cast<int>(g)) + "," + S(static_cast<int>(g)) + "," + S(static_cast<int>(c)) + "," +
                              S(static_cast<int>(c)) + ",C" + n);
      }
    }
    if (casesBackwards_) std::reverse(caseWaves.begin(), caseWaves.end());
    for (const auto& lines : caseWaves) caseWave.insert(caseWave.end(), lines.begin(), lines.end());
    block("*GropName", groupNames);
    block("*CaseName", caseNames);
    block("*WaveData", data);
    block("*WaveTime", time);
    block("*CaseWave", caseWave);
    if (Coin(0.3)) block("*WaveStep", {"1"});
  }
  ComposeExtra(t);
  return t;
}

inline void Generator::ComposeExtra(std::string& t) {
  std::swap(rng_, extra_);
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  auto block = [&](const std::string& keyword, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    line(keyword);
    for (const std::string& l : lines) line(l);
  };
  // The property lines of one spring addressed by `k`.
  struct Family {
    std::vector<std::string> name, type, stif, yild, plas, step, d4, d5;
  };
  auto spring = [&](Family& f, const std::string& k, const Spring& sp, const std::string& name) {
    if (Coin(0.5)) f.name.push_back(k + "," + name);
    if (sp.rule || Coin(0.3)) f.type.push_back(k + "," + S(sp.rule) + "," + S(sp.skeleton));
    f.stif.push_back(k + "," + sp.stiffness);
    if (sp.rule) {
      f.yild.push_back(k + "," + sp.yield);
      f.plas.push_back(k + "," + sp.plastic);
    }
    if (Coin(0.4)) f.step.push_back(k + ",1");
    if (damping_ >= 21 && damping_ <= 23) f.d4.push_back(k + "," + Real(0.01, 0.06, 3) + "," + Real(0.2, 0.6, 2));
    if (damping_ == 31) f.d5.push_back(k + "," + Coefficient());
  };
  auto family = [&](const std::string& prefix, const Family& f) {
    for (const auto& [suffix, lines] : {std::pair{"Name", &f.name}, {"Type", &f.type}, {"Stif", &f.stif}, {"Yild", &f.yild}, {"Plas", &f.plas}, {"Step", &f.step}, {"Damp4", &f.d4}, {"Damp5", &f.d5}})
      block("*" + prefix + suffix, *lines);
  };
  if (!vertical_.empty()) {
    block("*Vert", {S(static_cast<int>(vertical_.size()))});
    Family f;
    std::vector<std::string> cord;
    int n = 0;
    for (const Vertical& v : vertical_) {
      ++n;
      const std::string k = S(n) + "," + S(n);
      cord.push_back(k + ",0,0," + v.x + "," + v.y);
      spring(f, k, v.spring, "V" + S(n));
    }
    block("*VertCord", cord);
    family("Vert", f);
  }
  if (!floorTorsion_.empty()) {
    // The springs' count: one line for the floors, or floor by floor.
    const int from = floorTorsion_.front().floor, to = floorTorsion_.back().floor;
    const int count = std::max_element(floorTorsion_.begin(), floorTorsion_.end(), [](const Torsion& a, const Torsion& b) {
                        return a.number < b.number;
                      })->number;
    std::vector<std::string> counts;
    if (Coin(0.5)) counts.push_back(Range(from, to) + "," + S(count));
    else
      for (int f = from; f <= to; ++f) counts.push_back(S(f) + "," + S(f) + "," + S(count));
    block("*FlorTors", counts);
    Family f;
    for (const Torsion& s : floorTorsion_)
      spring(f, S(s.floor) + "," + S(s.floor) + "," + S(s.number) + "," + S(s.number), s.spring, "T" + S(s.floor) + S(s.number));
    family("FlTo", f);
  }
  if (!baseTorsion_.empty()) {
    block("*BaseTors", {S(static_cast<int>(baseTorsion_.size()))});
    Family f;
    int n = 0;
    for (const Spring& s : baseTorsion_) {
      ++n;
      spring(f, S(n) + "," + S(n), s, "BT" + S(n));
    }
    family("BaTo", f);
  }
  int nx = 0, ny = 0;
  for (const Frame& fr : frames_) {
    const int n = fr.direction == 1 ? ++nx : ++ny;
    if (fr.matrix.empty()) continue;
    std::vector<std::string> lines = {S(fr.direction) + "," + S(n) + "," + S(n)};
    lines.insert(lines.end(), fr.matrix.begin(), fr.matrix.end());
    block("*FrStMatr", lines);
  }
  // Rules, element damping and output switches of the base's springs.
  if (!sway_.empty() && Coin(0.5)) {
    std::vector<std::string> type, yild, plas;
    for (const BaseSpring& b : sway_) {
      if (!Coin(0.7)) continue;
      const Spring sp = DrawSpring(std::atof(b.stiffness.c_str()), 0.5);
      const std::string k = S(b.direction) + ",1,1";
      type.push_back(k + "," + S(sp.rule) + "," + S(sp.skeleton));
      if (sp.rule) {
        yild.push_back(k + "," + sp.yield);
        plas.push_back(k + "," + sp.plastic);
      }
    }
    block("*SwayType", type);
    block("*SwayYild", yild);
    block("*SwayPlas", plas);
  }
  for (const auto& [family, springs] : {std::pair{std::string("Sway"), &sway_}, {std::string("Rock"), &rock_}}) {
    std::vector<std::string> d4, d5;
    for (const BaseSpring& b : *springs) {
      const std::string k = S(b.direction) + ",1,1";
      if (damping_ >= 21 && damping_ <= 23 && Coin(0.7)) d4.push_back(k + "," + Real(0.01, 0.06, 3) + "," + Real(0.2, 0.6, 2));
      if (damping_ == 31 && Coin(0.7)) d5.push_back(k + "," + Coefficient());
    }
    block("*" + family + "Damp4", d4);
    block("*" + family + "Damp5", d5);
  }
  if (baseMss_) {
    // Base multi-shear springs take the first rules on a bilinear skeleton.
    std::vector<std::string> type, yild, plas, step, d4, d5;
    for (int i = 1; i <= baseMssCount_; ++i) {
      const std::string k = S(i) + "," + S(i);
      const double stiffness = std::atof(sway_[0].stiffness.c_str()) * (i == 1 ? 0.5 : 0.3);
      if (Coin(0.5)) {
        type.push_back(k + "," + S(Int(1, 3)) + ",1");
        yild.push_back(k + "," + Fixed(stiffness * std::uniform_real_distribution<double>(0.5, 1.5)(rng_), 1));
        plas.push_back(k + "," + Real(0.05, 0.3, 2) + ",0.0,0.5");
      }
      if (Coin(0.4)) step.push_back(k + ",1");
      if (damping_ >= 21 && damping_ <= 23 && Coin(0.7)) d4.push_back(k + "," + Real(0.01, 0.06, 3) + "," + Real(0.2, 0.6, 2));
      if (damping_ == 31 && Coin(0.7)) d5.push_back(k + "," + Coefficient());
    }
    block("*BMSSType", type);
    block("*BMSSYild", yild);
    block("*BMSSPlas", plas);
    block("*BMSSStep", step);
    block("*BMSSDamp4", d4);
    block("*BMSSDamp5", d5);
  }
  if (!sway_.empty() && Coin(0.3)) block("*BaseStep", {Coin(0.5) ? "1" : "-1"});
  if (!mss_.empty() && Coin(0.3)) block("*FlElStep", {Range(1, floors_) + "," + (Coin(0.5) ? "1" : "-1")});
  // Points of the floors, placed by offsets alone or by grid lines where there is a grid.
  if (Coin(0.3)) {
    const int from = Int(1, floors_), to = Int(from, floors_), points = Int(1, 3);
    std::vector<std::string> cord;
    for (int f = from; f <= to; ++f)
      for (int p = 1; p <= points; ++p)
        cord.push_back(S(f) + "," + S(f) + "," + S(p) + "," + S(p) + "," + (grid_ ? S(Int(1, 3)) + ",1," : std::string("0,0,")) +
                       Real(-300.0, 300.0) + "," + Real(-200.0, 200.0));
    block("*FlorPont", {Range(from, to) + "," + S(points)});
    block("*FlPoCord", cord);
  }
  // Panels on the floors, of small weights.
  if (Coin(0.25)) {
    const int panels = Int(1, 3);
    std::vector<std::string> data, cord, weight;
    for (int i = 1; i <= panels; ++i) {
      const std::string k = S(i) + "," + S(i);
      data.push_back(k + "," + S(Int(1, floors_)));
      cord.push_back(k + "," + (grid_ ? S(Int(1, 3)) + ",1," : std::string("0,0,")) + Real(-300.0, 300.0) + "," +
                     Real(-200.0, 200.0));
      weight.push_back(k + "," + Real(1.0, 5.0) + ",0.0,0.0,0.0,0.0");
    }
    block("*Panl", {S(panels)});
    block("*PanlData", data);
    block("*PanlCord", cord);
    block("*PanlWeig", weight);
  }
  // The elements' form given as the frame's, and the break points their ductility counts from.
  auto ductility = [&]() { return Coin(0.7) ? S(Of(std::vector<int>{1, 2, 11, 12})) + ",0.0" : "0," + Real(1.5, 4.0, 2); };
  std::vector<std::string> form, duct;
  nx = ny = 0;
  for (const Frame& fr : frames_) {
    const int n = fr.direction == 1 ? ++nx : ++ny;
    const std::string key = S(fr.direction) + "," + S(n) + "," + S(n);
    const int elements = floors_ + static_cast<int>(std::count_if(fr.devices.begin(), fr.devices.end(), [](int d) { return d; }));
    if (Coin(0.3)) form.push_back(key + "," + Range(1, elements) + ",0,0");
    if (Coin(0.3)) duct.push_back(key + "," + Range(1, elements) + "," + ductility());
  }
  block("*FrElModl", form);
  block("*FrElDuct", duct);
  if (!mss_.empty() && Coin(0.3)) block("*MuSSDuct", {Range(1, static_cast<int>(mss_.size())) + "," + ductility()});
  std::swap(rng_, extra_);
}

inline void Generator::DrawMore() {
  std::swap(rng_, more_);
  // Two groups: a case of the second on the wave of a case of the first, the engineer's way of
  // seeing one record in two groups. Not with a group that no case line reaches: its cases are
  // counted from the waves.
  if (groups_.size() == 2 && unreached_ == 0 && Coin(0.35)) {
    for (size_t c = 0; c < groups_[1].size(); ++c)
      if (c == 0 || Coin(0.5)) shared_.push_back({{1, c}, {0, static_cast<size_t>(Int(0, static_cast<int>(groups_[0].size()) - 1))}});
    features_ += ", cases of two groups on one wave";
  }
  std::swap(rng_, more_);
}

inline void Generator::ComposeMore(std::string& t) {
  std::swap(rng_, more_);
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  auto block = [&](const std::string& keyword, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    line(keyword);
    for (const std::string& l : lines) line(l);
  };
  // Definitions of their own for the springs of the base, where the building has definitions
  // (and so runs its devices): hyperbolic or Masing springs scaled to the spring's stiffness.
  int rest = static_cast<int>(definitions_.size());
  std::vector<std::string> restData, restName;
  auto definition = [&](double k) {
    const int code = Of(std::vector<int>{20, 30, 10});
    const double f = k / 400.0;
    std::string values = code == 20   ? Fixed(k, 1) + "," + Fixed(55.0 * f, 1)
                         : code == 30 ? Fixed(k, 1) + "," + Fixed(50.0 * f, 1) + ",0.03,0.22"
                                      : "1," + Fixed(k, 1) + "," + Fixed(36.0 * f, 1) + ",1.3,1.5";
    ++rest;
    restData.push_back(S(rest) + "," + S(rest) + "," + S(code) + "," + values);
    if (Coin(0.5)) restName.push_back(S(rest) + "," + S(rest) + ",B" + S(rest));
    return rest;
  };
  // The real after a definition's number: left out, 0, or a value.
  auto restReal = [&]() {
    const int kind = Int(0, 2);
    return kind == 0 ? std::string() : kind == 1 ? std::string(",0.0")
                                                 : "," + Real(0.5, 2.0, 2);
  };
  // The base of a ductility: the break points by either code, a value, or the model-wide one.
  auto ductility = [&]() {
    switch (Int(0, 6)) {
      case 0: return std::string("0,0.0");
      case 1: return std::string("1,0.0");
      case 2: return std::string("2,0.0");
      case 3: return std::string("11,0.0");
      case 4: return std::string("12,0.0");
      case 5: return "10," + Real(1.2, 4.0, 2);
      default: return "0," + Real(1.2, 4.0, 2);
    }
  };
  const bool devices = !definitions_.empty();
  // Sway springs: their places, definitions and ductility.
  {
    std::vector<std::string> cord, rests, duct, enlr1, enlr2;
    for (const BaseSpring& b : sway_) {
      const std::string k = S(b.direction) + ",1,1";
      if (Coin(0.6)) {
        // A spring turned off its direction couples the base's freedoms, one away from the base's
        // centre stiffens the base's turning: with the schemes that are stable only for steps
        // short against the periods (beta 1/6, 1/8, Runge-Kutta) such drawings diverged, as those
        // schemes may. There the springs keep their direction, and under a base that turns, the
        // centre.
        const bool stable = integrator_ == 4;
        const bool offCentre = stable || baseTorsion_.empty();
        const int kind = grid_ && offCentre && Coin(0.4) ? 1 : (Coin(0.2) ? Of(std::vector<int>{0, 3}) : 2);
        // A place by one point on grid lines (the offsets then count from them), and grid lines
        // left beside no place, where nothing after the kind is read.
        const std::string lines = grid_ && offCentre && Coin(0.3) ? S(Int(1, 3)) + "," + S(Int(1, 2)) : std::string("0,0");
        const std::string angle = !stable || Coin(0.3) ? "0.0" : Real(-30.0, 30.0, 1);
        const int line = b.direction == 1 ? Int(1, 2) : Int(1, 3);
        if (kind == 2)
          cord.push_back(k + ",2," + angle + "," + lines + "," +
                         (!offCentre || Coin(0.2) ? "0.0,0.0" : Real(-300.0, 300.0) + "," + Real(-200.0, 200.0)) +
                         ",0,0,0.0,0.0");
        else if (kind == 1) {
          // Two points on one grid line along the spring's direction, moved off it alike.
          const std::string across = Real(-50.0, 50.0), along1 = Real(-50.0, 50.0), along2 = Real(-50.0, 50.0);
          const std::string first = b.direction == 1 ? along1 + "," + across : across + "," + along1;
          const std::string second = b.direction == 1 ? along2 + "," + across : across + "," + along2;
          cord.push_back(k + ",1,0.0," + (b.direction == 1 ? "1," + S(line) : S(line) + ",1") + "," + first + "," +
                         (b.direction == 1 ? "3," + S(line) : S(line) + ",2") + "," + second);
        } else
          // No place (0, or a kind of no meaning): the values after the kind are not read.
          cord.push_back(k + "," + S(kind) + "," + angle + "," + lines + "," + Real(-300.0, 300.0) + "," +
                         Real(-200.0, 200.0) + ",0,0,0.0,0.0");
      }
      if (devices && Coin(0.4))
        rests.push_back(k + "," + S(definition(std::atof(b.stiffness.c_str()) * std::atof(Real(0.5, 1.0, 2).c_str()))) + restReal());
      if (Coin(0.4)) duct.push_back(k + "," + ductility());
      if (Coin(0.2)) enlr1.push_back(k + "," + (Coin(0.3) ? std::string("1.0") : Real(0.8, 1.3, 2)));
      if (Coin(0.2)) enlr2.push_back(k + "," + (Coin(0.3) ? std::string("1.0") : Real(0.8, 1.3, 2)));
    }
    block("*SwayCord", cord);
    block("*SwayRest", rests);
    block("*SwayDuct", duct);
    block("*SwayEnlr1", enlr1);
    block("*SwayEnlr2", enlr2);
  }
  // Rocking springs: skeletons of their own, definitions, ductility and places.
  {
    std::vector<std::string> type, yild, plas, rests, duct, cord, enlr1;
    for (const BaseSpring& b : rock_) {
      const std::string k = S(b.direction) + ",1,1";
      const double stiffness = std::atof(b.stiffness.c_str());
      if (devices && Coin(0.3)) {
        rests.push_back(k + "," + S(definition(stiffness)) + restReal());
      } else if (Coin(0.4)) {
        const Spring sp = DrawSpring(stiffness, 0.002);
        type.push_back(k + "," + S(sp.rule) + "," + S(sp.skeleton));
        if (sp.rule) {
          yild.push_back(k + "," + sp.yield);
          plas.push_back(k + "," + sp.plastic);
        }
      }
      if (Coin(0.3)) duct.push_back(k + "," + ductility());
      // Away from the centre of a base that turns only with the average-acceleration scheme, as
      // the sway springs.
      if (Coin(0.3))
        cord.push_back(k + ",2,0.0,0,0," +
                       (integrator_ == 4 || baseTorsion_.empty() ? Real(-300.0, 300.0) + "," + Real(-200.0, 200.0) : "0.0,0.0") +
                       ",0,0,0.0,0.0");
      if (Coin(0.2)) enlr1.push_back(k + "," + Real(0.8, 1.3, 2));
    }
    block("*RockType", type);
    block("*RockYild", yild);
    block("*RockPlas", plas);
    block("*RockRest", rests);
    block("*RockDuct", duct);
    block("*RockCord", cord);
    block("*RockEnlr1", enlr1);
  }
  // Base multi-shear springs: definitions and ductility.
  if (baseMss_) {
    std::vector<std::string> rests, duct;
    for (int i = 1; i <= baseMssCount_; ++i) {
      const std::string k = S(i) + "," + S(i);
      const double stiffness = std::atof(sway_[0].stiffness.c_str()) * (i == 1 ? 0.5 : 0.3);
      if (devices && Coin(0.4)) rests.push_back(k + "," + S(definition(stiffness)) + (Coin(0.5) ? ",0.0" : "," + Real(0.5, 2.0, 2)));
      if (Coin(0.4)) duct.push_back(k + "," + ductility());
    }
    block("*BMSSRest", rests);
    block("*BMSSDuct", duct);
  }
  // Vertical and torsion springs: definitions and ductility.
  {
    std::vector<std::string> vertRest, vertDuct, floorRest, floorDuct, baseRest, baseDuct;
    int n = 0;
    for (const Vertical& v : vertical_) {
      ++n;
      const std::string k = S(n) + "," + S(n);
      // Not where the springs alone hold the base's rocking: they stay as they are drawn.
      if (devices && !verticalRock_[0] && !verticalRock_[1] && Coin(0.3))
        vertRest.push_back(k + "," + S(definition(std::atof(v.spring.stiffness.c_str()))) + restReal());
      if (Coin(0.3)) vertDuct.push_back(k + "," + ductility());
    }
    for (const Torsion& s : floorTorsion_) {
      const std::string k = S(s.floor) + "," + S(s.floor) + "," + S(s.number) + "," + S(s.number);
      if (devices && Coin(0.3)) floorRest.push_back(k + "," + S(definition(std::atof(s.spring.stiffness.c_str()))) + restReal());
      if (Coin(0.3)) floorDuct.push_back(k + "," + ductility());
    }
    n = 0;
    for (const Spring& s : baseTorsion_) {
      ++n;
      const std::string k = S(n) + "," + S(n);
      if (devices && Coin(0.3)) baseRest.push_back(k + "," + S(definition(std::atof(s.stiffness.c_str()))) + restReal());
      if (Coin(0.3)) baseDuct.push_back(k + "," + ductility());
    }
    block("*VertRest", vertRest);
    block("*VertDuct", vertDuct);
    block("*FlToRest", floorRest);
    block("*FlToDuct", floorDuct);
    block("*BaToRest", baseRest);
    block("*BaToDuct", baseDuct);
  }
  if (!restData.empty()) {
    block("*Rest", {S(rest)});
    block("*RestName", restName);
    block("*RestData", restData);
  }
  // The model-wide base of the ductility.
  if (Coin(0.3)) block("*Duct", {S(Int(0, 2))});
  // Factors of the frame elements' and the multi-shear springs' stiffness and yield.
  {
    std::vector<std::string> enlr1, enlr2;
    int nx = 0, ny = 0;
    for (const Frame& fr : frames_) {
      const int n = fr.direction == 1 ? ++nx : ++ny;
      if (Coin(0.2)) enlr1.push_back(S(fr.direction) + "," + S(n) + "," + S(n) + "," + Range(1, floors_) + "," + Real(0.8, 1.3, 2));
      if (Coin(0.2)) enlr2.push_back(S(fr.direction) + "," + S(n) + "," + S(n) + "," + Range(1, floors_) + "," + Real(0.8, 1.3, 2));
    }
    block("*FrElEnlr1", enlr1);
    block("*FrElEnlr2", enlr2);
    if (!mss_.empty() && Coin(0.2)) block("*MuSSEnlr1", {Range(1, static_cast<int>(mss_.size())) + "," + Real(0.8, 1.3, 2)});
  }
  // Frames of flexural-shear members in place of storey springs: the bending and the shear
  // stiffness (each as a modulus and a section value, or as the product on a modulus of 1) that
  // give the storey's stiffness together, the shear yielding on the storey spring's ratios. Not
  // where a spring slips at zero force (rule 13), which a member's shear cannot take.
  {
    std::vector<std::string> frameModel, model, bending, shear, plastic;
    int nx = 0, ny = 0;
    for (const Frame& fr : frames_) {
      const int n = fr.direction == 1 ? ++nx : ++ny;
      const bool slips = std::any_of(fr.storeys.begin(), fr.storeys.end(), [](const Spring& sp) { return sp.rule == 13; });
      if (!fr.devices.empty() || !fr.matrix.empty() || slips || !Coin(0.25)) continue;
      const std::string key = S(fr.direction) + "," + S(n) + "," + S(n);
      frameModel.push_back(key + ",11,0");
      for (int e = 1; e <= floors_; ++e) {
        const Spring& sp = fr.storeys[size_t(e - 1)];
        const std::string at = key + "," + S(e) + "," + S(e);
        const double h = level_[size_t(e - 1)] - (e > 1 ? level_[size_t(e - 2)] : 0.0);
        const double k = std::atof(sp.stiffness.c_str());
        const double ei = k * h * h * h / 6.0, ga = 2.0 * k * h;
        const double modulus = Coin(0.5) ? 1.0 : std::atof(Real(2000.0, 25000.0, 1).c_str());
        const double shearModulus = Coin(0.5) ? 1.0 : std::atof(Real(50.0, 1000.0, 1).c_str());
        model.push_back(at + ",11,0");
        bending.push_back(at + "," + Fixed(modulus, 1) + "," + Fixed(ei / modulus, 3));
        shear.push_back(at + "," + Fixed(shearModulus, 1) + "," + Fixed(ga / shearModulus, 3) + (Coin(0.5) ? ",0.0,0.0" : ""));
        if (sp.rule) {
          // The third value is the storey spring's own: the two keywords share it.
          const std::string third = sp.plastic.substr(sp.plastic.rfind(',') + 1);
          plastic.push_back(at + "," + Real(0.2, 0.5, 2) + "," + (sp.skeleton == 2 ? Real(0.02, 0.1, 2) : std::string("0.0")) +
                            "," + third);
        }
      }
      features_ += ", flexural-shear members";
    }
    block("*FramModl", frameModel);
    block("*FrElModl", model);
    block("*FrEBStif", bending);
    block("*FrESStif", shear);
    block("*FrESPlas", plastic);
    // The members' further values: the shear's ductility, the factors of the two stiffnesses
    // and, with the damping by element coefficients, the coefficients of the two, for every
    // member or none: the damping of a member is a beam of the two coefficients, and one of them
    // left 0 beside the other makes that beam's matrix no number (the solvers then stop the case:
    // "a level without rotational stiffness").
    std::vector<std::string> duct, bendingFactor, shearFactor, bendingDamping, shearDamping;
    const bool coefficients = damping_ == 31 && Coin(0.5);
    for (const std::string& at : model) {
      const std::string key = at.substr(0, at.size() - std::string(",11,0").size());
      if (Coin(0.3)) duct.push_back(key + "," + ductility());
      if (Coin(0.2)) bendingFactor.push_back(key + "," + Real(0.8, 1.3, 2));
      if (Coin(0.2)) shearFactor.push_back(key + "," + Real(0.8, 1.3, 2));
      if (coefficients) bendingDamping.push_back(key + "," + Coefficient());
      if (coefficients) shearDamping.push_back(key + "," + Coefficient());
    }
    block("*FrESDuct", duct);
    block("*FrEBEnlr1", bendingFactor);
    block("*FrESEnlr1", shearFactor);
    block("*FrEBDamp5", bendingDamping);
    block("*FrESDamp5", shearDamping);
  }
  // Lines that the solvers pass by, carried as they stand.
  if (Coin(0.1)) block("*FrElSkel", {"1,skeleton  as typed"});
  if (!rock_.empty() && Coin(0.1)) block("*RockSkel", {"2, 0.5 ,kept"});
  if (grid_ && Coin(0.2)) block("*GridName", {"1,1,1,X1", "2,2,2,Y2"});
  std::swap(rng_, more_);
}

}  // namespace seeded
