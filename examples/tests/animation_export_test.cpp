// The animation viewer's files of real runs: buildings that move in X, Y and rotation on frames
// placed about floors of their own centres, outlines and heights, on a fixed or a swaying base,
// under two waves in several groups and cases, with output every step or further apart, in kN
// and in tf. Every value the exporter writes is checked against what the engineer typed and
// against arithmetic made here: the ground motion from the record and the wave's factors, the
// floors' motion against the response program's own maxima and the time-history tables, the
// step times from the output window, the mode shapes against the eigenvectors of the stored
// matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Kinovar.h"
#include "Tabbrel.h"
#include "chain_run.h"
#include "platform/path.h"

extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info);

namespace {

using chaintest::Chain;
using chaintest::Number;

constexpr int kFloors = 3;

// A wave of the input: the record and factor in X and in Y (no record: no motion that way), its
// output window and how many analysis steps apart its outputs lie.
struct Wave {
  const char* xRecord;
  double x;
  const char* yRecord;
  double y;
  double outStart, outEnd;
  double every;
  double turn = 0.0;           // a factor on the El Centro record as a turning ground motion (rad/s2)
  bool histories = true;       // its time histories are written
  double analysisStart = 0.0;  // the time of the first analysis step
};

// The records: the El Centro record in cm/s2, and the same at half its size.
double RecordScale(const char* record) { return std::string(record) == "HALFCEN" ? 0.5 : 1.0; }

// The half-size record's title, other than its file's name.
const char kHalfTitle[] = "ＨＡＬＦ－ＳＩＺＥ El Centro 1940 NS";
std::string RecordTitle(const char* record) {
  if (record == nullptr) return "";
  return std::string(record) == "HALFCEN" ? kHalfTitle : record;
}

constexpr double kAnalysisEnd = 3.0, kAnalysisStep = 0.01;

// The freedoms: X, Y, rotation of the floors; the base's sway X, sway Y, rotation, rocking
// about X and about Y.
enum Freedom {
  kX = 1,
  kY,
  kTurn,
  kBaseX,
  kBaseY,
  kBaseTurn,
  kRockX,
  kRockY
};

// A building of three floors on two X frames and two Y frames, those of its directions.
struct Building {
  const char* name;
  bool tf;
  std::vector<int> freedoms;
  std::vector<Wave> waves;
  // Per group, the wave each case names (0: none).
  std::vector<std::vector<int>> groups;
  int kind = 2;        // the analysis: 1 modal superposition, 2 elastic, 3 elasto-plastic direct integration
  bool grids = false;  // the floors' levels, centres and outlines typed from grid lines
  bool Has(int freedom) const {
    for (int f : freedoms)
      if (f == freedom) return true;
    return false;
  }
  bool AnyBase() const { return Has(kBaseX) || Has(kBaseY) || Has(kBaseTurn) || Has(kRockX) || Has(kRockY); }
  // The superstructure's freedoms, and the place of a base freedom among the whole's.
  int Order() const { return (int(Has(kX)) + int(Has(kY)) + int(Has(kTurn))) * kFloors; }
  int BasePlace(int freedom) const {
    int place = Order();
    for (int f = kBaseX; f < freedom; ++f) place += Has(f) ? 1 : 0;
    return place;
  }
};

void PrintTo(const Building& b, std::ostream* os) { *os << b.name; }

// What the engineer typed, per floor from the ground up.
const double kLevel[kFloors] = {312.7, 655.4, 1003.9};
const double kWeight[kFloors] = {1240.0, 1105.0, 930.0};
const double kInertia[kFloors] = {3.1e7, 2.6e7, 2.2e7};
const double kCentre[kFloors][2] = {{130.4, -45.6}, {152.5, -30.2}, {118.7, -61.9}};
// Labels of five bytes at most, kept to four in the building file: of the last, "R" and a whole
// two-byte character (the next would be cut in half).
const char* const kLabel[kFloors] = {"B1FL", "2FLxx", "R屋上"};
const char* const kShortLabel[kFloors] = {"B1FL", "2FLx", "R屋"};
// The outline of each floor, in plan. The last floor has none typed: the pre-check gives a floor
// four points by default, all at the origin.
const std::vector<std::vector<std::pair<double, double>>> kOutline = {
    {{-600.0, -700.0}, {900.0, -700.0}, {900.0, 650.0}, {-600.0, 650.0}},
    {{-500.3, -650.8}, {800.0, -650.0}, {130.0, 600.0}},
    {}};
// Grid line spacings along X, Y and Z, from the first line.
const double kGridSpacing[3][3] = {{100.0, 250.0, 400.0}, {-300.0, 250.0, 300.0}, {300.0, 330.0, 350.0}};

// Frames: X frames at y, Y frames at x, with storey stiffnesses (kN/cm) from the ground up.
struct Frame {
  int direction, number;
  double at;
  double k[kFloors];
};
const Frame kFrames[] = {{1, 1, -400.0, {900.0, 700.0, 520.0}},
                         {1, 2, 350.0, {650.0, 560.0, 410.0}},
                         {2, 1, 500.0, {1100.0, 820.0, 600.0}},
                         {2, 2, -250.0, {480.0, 390.0, 330.0}}};

std::string BuildingText(const Building& b) {
  const double unit = b.tf ? 1.0 / 9.80665 : 1.0;
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  auto flag = [&](int freedom) { return std::string(b.Has(freedom) ? "1" : "0"); };
  const std::string F = std::to_string(kFloors);
  const bool frames[3] = {false, b.Has(kX), b.Has(kY)};
  line("*Titl");
  line(std::string("1,") + b.name);
  line("*Unit");
  line(b.tf ? "1" : "0");
  line("*Disp");
  std::string disp = flag(1);
  for (int f = 2; f <= 8; ++f) disp += "," + flag(f);
  line(disp);
  line("*Flor");
  line(F);
  line("*FlorElem");
  line(F);
  if (b.grids) {
    line("*Grid");
    line("3,3,3");
  }
  line("*FlorPont");
  for (int f = 1; f <= kFloors; ++f)
    line(std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(kOutline[size_t(f - 1)].size()));
  line("*Fram");
  line(std::string(frames[1] ? "2" : "0") + "," + (frames[2] ? "2" : "0"));
  line("*FramMaEl");
  for (int d = 1; d <= 2; ++d)
    if (frames[d]) line(std::to_string(d) + ",1,2," + F + "," + F);
  if (b.Has(kBaseX) || b.Has(kBaseY)) {
    line("*Sway");
    line(flag(kBaseX) + "," + flag(kBaseY));
  }
  if (b.Has(kRockX) || b.Has(kRockY)) {
    line("*Rock");
    line(flag(kRockX) + "," + flag(kRockY));
  }
  if (b.Has(kBaseTurn)) {
    line("*BaseTors");
    line("1");
  }
  t += chaintest::CasesAndAnalysisText(b.waves.size(), b.groups, "2,0", std::to_string(b.kind) + ",4,0,0,0,0,0,0");
  line("*FlorName");
  for (int f = 1; f <= kFloors; ++f) line(std::to_string(f) + "," + std::to_string(f) + "," + kLabel[f - 1]);
  // A place typed from a grid line is the line's place, the sum of the spacings up to it, plus
  // the offset typed: the offsets here put every place where the plain input puts it.
  auto grid = [&](int axis, int lineNumber) {
    double at = 0.0;
    for (int g = 1; g <= lineNumber; ++g) at += kGridSpacing[axis - 1][g - 1];
    return at;
  };
  auto place = [&](int lineNumber) { return b.grids ? std::to_string(lineNumber) : std::string("0"); };
  auto offset = [&](int axis, int lineNumber, double at) { return Number(b.grids ? at - grid(axis, lineNumber) : at); };
  if (b.grids) {
    line("*GridLeng");
    for (int axis = 1; axis <= 3; ++axis)
      for (int g = 1; g <= 3; ++g)
        line(std::to_string(axis) + "," + std::to_string(g) + "," + std::to_string(g) + "," +
             Number(kGridSpacing[axis - 1][g - 1]));
  }
  line("*FlorHeig");
  for (int f = 1; f <= kFloors; ++f)
    line(std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(f) + "," +
         Number(b.grids ? kLevel[f - 1] - grid(3, f) : kLevel[f - 1]));
  line("*FlorCord");
  for (int f = 1; f <= kFloors; ++f) {
    const int gx = f, gy = 4 - f;
    line(std::to_string(f) + "," + std::to_string(f) + "," + place(gx) + "," + place(gy) + "," +
         offset(1, gx, kCentre[f - 1][0]) + "," + offset(2, gy, kCentre[f - 1][1]));
  }
  line("*FlPoCord");
  for (int f = 1; f <= kFloors; ++f)
    for (size_t p = 1; p <= kOutline[size_t(f - 1)].size(); ++p) {
      const int gx = int(p % 3) + 1, gy = int((p + 1) % 3) + 1;
      const auto& point = kOutline[size_t(f - 1)][p - 1];
      line(std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(p) + "," + std::to_string(p) + "," +
           place(gx) + "," + place(gy) + "," + offset(1, gx, point.first) + "," +
           offset(2, gy, point.second));
    }
  line("*FlorWeig");
  for (int f = 1; f <= kFloors; ++f)
    line(std::to_string(f) + "," + std::to_string(f) + "," + Number(kWeight[f - 1] * unit) + "," +
         Number(kWeight[f - 1] * unit) + "," + Number(kInertia[f - 1] * unit));
  if (b.AnyBase()) {
    line("*BaseWeig");
    line(Number(1500.0 * unit) + "," + Number(1450.0 * unit) + "," + Number(5.1e7 * unit) + "," +
         Number(4.0e7 * unit) + "," + Number(3.7e7 * unit));
  }
  // Storey elements: base to 1, 1 to 2, and the top one typed from its upper floor down.
  line("*FlElData");
  line("1,1,0,1,0");
  line("2,2,1,2,0");
  line("3,3,3,2,0");
  if (frames[1] || frames[2]) {
    line("*FramName");
    for (const Frame& fr : kFrames)
      if (frames[fr.direction])
        line(std::to_string(fr.direction) + "," + std::to_string(fr.number) + "," + std::to_string(fr.number) + "," +
             (fr.direction == 1 ? "X" : "Y") + std::to_string(fr.number));
    line("*FramModl");
    for (int d = 1; d <= 2; ++d)
      if (frames[d]) line(std::to_string(d) + ",1,2,0,0");
    line("*FrMaData");
    for (int f = 1; f <= kFloors; ++f)
      for (int d = 1; d <= 2; ++d)
        if (frames[d]) line(std::to_string(d) + ",1,2," + std::to_string(f) + "," + std::to_string(f) + "," + std::to_string(f));
    line("*FrMaCord");
    std::string data, stif;
    for (const Frame& fr : kFrames) {
      if (!frames[fr.direction]) continue;
      const std::string head =
          std::to_string(fr.direction) + "," + std::to_string(fr.number) + "," + std::to_string(fr.number) + ",";
      line(head + "1," + F + ",2,0.0,0,0," + (fr.direction == 1 ? "0.0," + Number(fr.at) : Number(fr.at) + ",0.0") +
           ",0,0,0.0,0.0");
      for (int i = 1; i <= kFloors; ++i) {
        const std::string e = head + std::to_string(i) + "," + std::to_string(i) + ",";
        data += e + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," + std::to_string(i) + ",1\r\n";
        stif += e + Number(fr.k[i - 1] * unit) + "\r\n";
      }
    }
    t += "*FrElData\r\n" + data;
    line("*FrElType");
    for (int d = 1; d <= 2; ++d)
      if (frames[d]) line(std::to_string(d) + ",1,2,1," + F + ",0,0");
    t += "*FrElStif\r\n" + stif;
    // Every frame node's motion in the histories.
    line("*FrMaStep");
    for (int d = 1; d <= 2; ++d)
      if (frames[d]) line(std::to_string(d) + ",1,2,1," + F + ",1");
  }
  if (b.Has(kBaseX) || b.Has(kBaseY)) {
    line("*SwayType");
    std::string stif;
    for (int d = 1; d <= 2; ++d) {
      if (!b.Has(d == 1 ? kBaseX : kBaseY)) continue;
      line(std::to_string(d) + ",1,1,0,0");
      stif += std::to_string(d) + ",1,1," + Number((d == 1 ? 2600.0 : 3100.0) * unit) + "\r\n";
    }
    t += "*SwayStif\r\n" + stif;
  }
  if (b.Has(kRockX) || b.Has(kRockY)) {
    line("*RockType");
    std::string stif;
    for (int d = 1; d <= 2; ++d) {
      if (!b.Has(d == 1 ? kRockX : kRockY)) continue;
      line(std::to_string(d) + ",1,1,0,0");
      stif += std::to_string(d) + ",1,1," + Number((d == 1 ? 9.0e9 : 7.5e9) * unit) + "\r\n";
    }
    t += "*RockStif\r\n" + stif;
  }
  if (b.Has(kBaseTurn)) {
    line("*BaToType");
    line("1,1,0,0");
    line("*BaToStif");
    line("1,1," + Number(4.0e9 * unit));
  }
  line("*ModeDamp1");
  line("1," + std::to_string(b.BasePlace(kRockY + 1)) + ",0.02");
  line("*WaveData");
  std::string time;
  for (size_t w = 1; w <= b.waves.size(); ++w) {
    const Wave& v = b.waves[w - 1];
    const std::string n = std::to_string(w);
    if (v.xRecord != nullptr) line(n + ",1," + v.xRecord + ",3,0.0,0.0,0.0," + Number(v.x) + ",0.0");
    if (v.yRecord != nullptr) line(n + ",2," + v.yRecord + ",3,0.0,0.0,0.0," + Number(v.y) + ",0.0");
    if (v.turn != 0.0) line(n + ",3,ELCENTRO,3,0.0,0.0,0.0," + Number(v.turn) + ",0.0");
    time += n + "," + Number(v.analysisStart) + "," + Number(kAnalysisEnd) + "," + Number(kAnalysisStep) + (v.histories ? ",1," : ",0,") + Number(v.outStart) + "," +
            Number(v.outEnd) + "," + Number(kAnalysisStep * v.every) + "\r\n";
  }
  t += "*WaveTime\r\n" + time;
  line("*CaseWave");
  for (size_t g = 1; g <= b.groups.size(); ++g)
    for (size_t j = 1; j <= b.groups[g - 1].size(); ++j)
      if (b.groups[g - 1][j - 1] > 0)
        line(std::to_string(g) + "," + std::to_string(j) + "," + std::to_string(b.groups[g - 1][j - 1]));
  return t;
}

// Little-endian fields of a file as read back.
struct Fields {
  std::string bytes;
  int16_t Short(size_t at) const {
    return static_cast<int16_t>(uint16_t(uint8_t(bytes.at(at))) | uint16_t(uint8_t(bytes.at(at + 1))) << 8);
  }
  int32_t Long(size_t at) const {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes.at(at + i))) << (8 * i);
    return static_cast<int32_t>(v);
  }
  float Float(size_t at) const {
    const uint32_t v = static_cast<uint32_t>(Long(at));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  double Double(size_t at) const {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= uint64_t(uint8_t(bytes.at(at + i))) << (8 * i);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
  }
  std::string Text(size_t at, size_t field) const {
    std::string t = bytes.substr(at, field);
    return t.substr(0, t.find('\0'));
  }
};

// A floor's motion in X, Y and rotation at each output step, from a history table ("Fl-nn.csv").
struct Motion {
  std::vector<double> time, x, y, rotation;
};

Motion FloorTable(const std::string& path) {
  Motion m;
  for (const auto& row : chaintest::HistoryRows(path, 1)) {
    m.time.push_back(row.at(1));
    m.x.push_back(row.at(5));
    m.y.push_back(row.at(9));
    m.rotation.push_back(row.at(13));
  }
  return m;
}

// The output steps of a wave: the analysis steps (from the analysis start) in its window (which
// ends with the analysis when it is given to run on) a whole number of intervals after its start.
std::vector<double> OutputTimes(const Wave& w) {
  const double interval = kAnalysisStep * w.every, end = std::min(w.outEnd, kAnalysisEnd);
  std::vector<double> times;
  for (int k = 0; w.analysisStart + k * kAnalysisStep <= kAnalysisEnd + 1e-9; ++k) {
    const double t = w.analysisStart + k * kAnalysisStep, slots = (t - w.outStart) / interval;
    if (t >= w.outStart - 1e-9 && t <= end + 1e-9 && std::fabs(slots - std::round(slots)) < 1e-6) times.push_back(t);
  }
  return times;
}

// The row of a history table at time t (the table's size when it has none).
size_t RowAt(const Motion& m, double t) {
  for (size_t i = 0; i < m.time.size(); ++i)
    if (std::fabs(m.time[i] - t) < 1e-6) return i;
  return m.time.size();
}

// The eigenvectors of K v = w2 M v, M diagonal, from the longest period, each of unit length in
// M^1/2 v (column-major in the result, one mode after the other).
std::vector<std::vector<double>> Modes(const std::vector<double>& m, std::vector<double> K) {
  const int n = static_cast<int>(m.size());
  for (size_t j = 0; j < m.size(); ++j)
    for (size_t i = 0; i < m.size(); ++i) K[j * m.size() + i] /= std::sqrt(m[i] * m[j]);
  std::vector<double> w(m.size()), work(64 * m.size() + 64);
  const int lwork = static_cast<int>(work.size());
  int info = 0;
  dsyev_("V", "L", &n, K.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  std::vector<std::vector<double>> modes;
  for (size_t k = 0; k < m.size(); ++k) {
    std::vector<double> v(m.size());
    for (size_t i = 0; i < m.size(); ++i) v[i] = K[k * m.size() + i] / std::sqrt(m[i]);
    modes.push_back(v);
  }
  return modes;  // dsyev gives the eigenvalues rising: the longest period first
}

// The superstructure's participation functions as the eigenvalue table prints them ("刺激関数" of its
// first section, floors from the top down): per mode, X of floors 1 to F, Y, then the rotations.
std::vector<std::vector<double>> PrintedModes(const std::string& path, const Building& b) {
  std::vector<std::vector<double>> modes;
  std::map<std::string, std::vector<double>> rows;
  bool inVectors = false;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (line.rfind("［", 0) == 0 && !rows.empty()) break;  // the whole structure's section
    if (line.rfind("刺激関数", 0) == 0) {
      inVectors = true;
      continue;
    }
    if (!inVectors) continue;
    if (line.find(',') == std::string::npos) break;
    const size_t comma = line.find(',');
    std::vector<double> values;
    for (size_t from = comma + 1;;) {
      const size_t next = line.find(',', from);
      values.push_back(plat::AtoF(line.substr(from, next == std::string::npos ? std::string::npos : next - from)));
      if (next == std::string::npos) break;
      from = next + 1;
    }
    rows[line.substr(0, comma)] = values;
  }
  const char* const heads[] = {"", "Ｘ-", "Ｙ-", "θ-"};
  const size_t order = size_t(b.Order());
  for (size_t m = 0; m < order; ++m) {
    std::vector<double> mode;
    for (int d = kX; d <= kTurn; ++d) {
      if (!b.Has(d)) continue;
      for (int f = 1; f <= kFloors; ++f) {
        const auto it = rows.find(std::string(heads[d]) + kShortLabel[f - 1]);
        if (it == rows.end() || it->second.size() <= m) return {};
        mode.push_back(it->second[m]);
      }
    }
    modes.push_back(mode);
  }
  return modes;
}

class AnimationExport : public testing::TestWithParam<Building> {};

// The chain's wave records: the El Centro record, and at half its size (call through
// ASSERT_NO_FATAL_FAILURE).
void RunBuilding(Chain& c) {
  ASSERT_EQ(c.Run(CHAIN_WAVE_RECORD, std::string("'") + CHAIN_EXAMPLES + "/data/elcentro-1940-ns.txt' '" + c.waves +
                                         "' HALFCEN 490.3325"),
            0);
  // The record file begins with its title in a field of 256 bytes.
  std::string half = testsupport::ReadBytes(c.waves + "/HALFCEN.kx5");
  ASSERT_GT(half.size(), 256u);
  half.replace(0, 256, std::string(kHalfTitle).append(256 - (sizeof kHalfTitle - 1), '\0'));
  testsupport::WriteBytes(c.waves + "/HALFCEN.kx5", half);
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
}

// Exports the run of `b` in `c` into `folder` (as the analysis run does, from the solver folder)
// and checks every file the export writes; in a fresh folder, that it writes no other history.
void ExpectViewerFiles(const Building& b, Chain& c, const std::string& folder, bool fresh = true) {
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  const Chain::Store store = c.ReadStore();
  plat::CreateDirectories(folder);
  {
    const std::string back = plat::CurrentDirectory();
    plat::SetCurrentDirectory(c.solver);
    // A wave whose window meets no analysis step has no history file, and says so.
    bool skipped = false;
    for (const auto& group : b.groups)
      for (int n : group) skipped |= n > 0 && b.waves[size_t(n - 1)].histories && OutputTimes(b.waves[size_t(n - 1)]).empty();
    EXPECT_EQ(Kinovar3DFile((" " + folder + " ").c_str(), " Tower "), skipped ? KINOVAR_WAVE_SKIPPED : KINOVAR_OK);
    plat::SetCurrentDirectory(back);
  }
  auto read = [&](const std::string& name) { return Fields{testsupport::ReadBytes(folder + "/" + name)}; };
  const chaintest::ElCentro record;
  const int order = b.Order();
  const size_t recordSize = 14 * kFloors + 28;
  // The base's columns: offset and freedom.
  const std::pair<size_t, int> baseColumns[] = {{8, kBaseX}, {12, kBaseY}, {16, kRockX}, {20, kRockY}, {24, kBaseTurn}};

  // One history file per case that names a wave, each of its own wave.
  for (size_t g = 1; g <= b.groups.size(); ++g) {
    for (size_t j = 1; j <= b.groups[g - 1].size(); ++j) {
      const std::string name = "Histry(" + std::to_string(g) + "-" + std::to_string(j) + ").DA3";
      SCOPED_TRACE(name);
      const int n = b.groups[g - 1][j - 1];
      if (n <= 0 || !b.waves[size_t(n - 1)].histories || OutputTimes(b.waves[size_t(n - 1)]).empty()) {
        EXPECT_FALSE(plat::FileExists(folder + "/" + name));
        continue;
      }
      const Wave& w = b.waves[size_t(n - 1)];
      const Fields h = read(name);
      const std::vector<double> times = OutputTimes(w);
      ASSERT_GE(times.size(), 2u);
      const int steps = static_cast<int>(times.size());
      ASSERT_EQ(h.bytes.size(), 370 + recordSize * size_t(steps));
      EXPECT_EQ(h.Text(0, 32), "３Ｄ変位履歴");
      // The label of the records' titles, cut to its field.
      EXPECT_EQ(h.Text(32, 64), ("[X]" + RecordTitle(w.xRecord) + " [Y]" + RecordTitle(w.yRecord)).substr(0, 64));
      EXPECT_EQ(h.Text(96, 256), "Tower.ST3");
      EXPECT_EQ(h.Short(352), kFloors);
      EXPECT_EQ(h.Long(354), steps);
      EXPECT_NEAR(h.Double(358), times[1] - times[0], 1e-12);
      EXPECT_EQ(h.Short(366), 1);
      EXPECT_EQ(h.Short(368), int(recordSize));

      // The floors' motion as the history tables of the wave give it, step by step.
      std::vector<Motion> tables;
      for (int f = 1; f <= kFloors; ++f) {
        char file[16];
        std::snprintf(file, sizeof file, "Fl-%02d.csv", f);
        tables.push_back(FloorTable(c.data + "/History(" + std::to_string(n) + ")/" + file));
        ASSERT_FALSE(tables.back().time.empty()) << file;
      }
      // The frame nodes' motion along their frames, per frame and floor.
      std::map<std::pair<const Frame*, int>, Motion> nodes;
      for (const Frame& fr : kFrames) {
        if (!b.Has(fr.direction == 1 ? kX : kY)) continue;
        for (int f = 1; f <= kFloors; ++f) {
          char file[24];
          std::snprintf(file, sizeof file, "Ma-%c%02d%02d.csv", fr.direction == 1 ? 'X' : 'Y', fr.number, f);
          Motion& motion = nodes[{&fr, f}];
          for (const auto& row : chaintest::HistoryRows(c.data + "/History(" + std::to_string(n) + ")/" + file, 1)) {
            motion.time.push_back(row.at(1));
            motion.x.push_back(row.at(5));
          }
        }
      }
      std::vector<double> largest(store.maxDisplacement.size(), 0.0);
      auto keep = [&](size_t freedom, float v) {
        if (freedom < largest.size()) largest[freedom] = std::max(largest[freedom], std::fabs(double(v)));
      };
      for (int s = 0; s < steps; ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const size_t at = 370 + recordSize * size_t(s);
        const double time = times[size_t(s)];
        // The ground: the record at the step's time times the wave's factor in each direction.
        const double gx = w.xRecord != nullptr ? w.x * RecordScale(w.xRecord) * record(time) : 0.0;
        const double gy = w.yRecord != nullptr ? w.y * RecordScale(w.yRecord) * record(time) : 0.0;
        EXPECT_NEAR(h.Float(at), gx, 2e-4 + 1e-5 * std::fabs(gx));
        EXPECT_NEAR(h.Float(at + 4), gy, 2e-4 + 1e-5 * std::fabs(gy));
        for (const auto& [offset, freedom] : baseColumns) {
          if (b.Has(freedom)) {
            keep(size_t(b.BasePlace(freedom)), h.Float(at + offset));
          } else {
            EXPECT_EQ(h.Float(at + offset), 0.0f) << offset;
          }
        }
        for (int f = 1; f <= kFloors; ++f) {
          const Motion& m = tables[size_t(f - 1)];
          const size_t r = at + 28 + 14 * size_t(f - 1);
          const size_t row = RowAt(m, time);
          ASSERT_LT(row, m.time.size()) << "floor " << f << " at " << time;
          EXPECT_EQ(h.Short(r), 0);
          EXPECT_NEAR(h.Float(r + 2), m.x[row], 6e-5 * std::fabs(m.x[row]) + 1e-9) << "floor " << f;
          EXPECT_NEAR(h.Float(r + 6), m.y[row], 6e-5 * std::fabs(m.y[row]) + 1e-9) << "floor " << f;
          if (b.Has(kTurn)) {
            EXPECT_NEAR(h.Float(r + 10), m.rotation[row], 6e-5 * std::fabs(m.rotation[row]) + 1e-12)
                << "floor " << f;
          } else {
            // Floors that do not turn of themselves turn with the base.
            EXPECT_EQ(h.Float(r + 10), h.Float(at + 24)) << "floor " << f;
          }
          int place = 0;
          for (int d = kX; d <= kTurn; ++d) {
            if (!b.Has(d)) {
              if (d != kTurn) {
                EXPECT_EQ(h.Float(r + 2 + 4 * size_t(d - 1)), 0.0f) << "floor " << f;
              }
              continue;
            }
            keep(size_t(place * kFloors + f - 1), h.Float(r + 2 + 4 * size_t(d - 1)));
            ++place;
          }
          // A frame node moves with its floor: along X at y by X - turn (y - yc), along Y at x by
          // Y + turn (x - xc), the centre the floor outline is written about. The nodes' motion,
          // like the floors', is that on the base: a floor's turn is its own (a base's turn that
          // the record carries for floors without turns of their own moves no node in it).
          for (const auto& [key, motion] : nodes) {
            if (key.second != f) continue;
            const Frame& fr = *key.first;
            const double along = h.Float(r + 2 + 4 * size_t(fr.direction - 1));
            const double turn = b.Has(kTurn) ? h.Float(r + 10) : 0.0;
            const double arm = fr.direction == 1 ? -(fr.at - kCentre[f - 1][1]) : fr.at - kCentre[f - 1][0];
            const size_t at = RowAt(motion, time);
            ASSERT_LT(at, motion.time.size());
            EXPECT_NEAR(motion.x[at], along + turn * arm, 1e-4 * (std::fabs(along) + std::fabs(turn * arm)) + 1e-10 * std::fabs(arm) + 1e-9)
                << (fr.direction == 1 ? "X" : "Y") << fr.number << " floor " << f;
          }
        }
      }
      // Every step of the whole run of wave 1 written: its largest motions are the response
      // program's own maxima, freedom by freedom.
      if (n == 1 && w.every == 1 && w.outStart == 0.0 && w.outEnd >= kAnalysisEnd) {
        ASSERT_EQ(store.maxDisplacement.size(), size_t(b.BasePlace(kRockY + 1)));
        for (size_t i = 0; i < largest.size(); ++i) {
          EXPECT_NEAR(largest[i], store.maxDisplacement[i], 1e-5 * store.maxDisplacement[i]) << "freedom " << i + 1;
          // The floors' centres lie off the frames' centre: a motion in X moves every freedom of
          // a building whose floors turn.
          if (b.Has(kX) && (b.Has(kTurn) || i < size_t(kFloors) || (w.turn != 0.0 && i == size_t(b.BasePlace(kBaseTurn))))) {
            EXPECT_GT(largest[i], 0.0) << "freedom " << i + 1;
          }
        }
      }
    }
  }

  // No other history file.
  size_t histories = 0, due = 0;
  for (const std::string& name : plat::ListDirectory(folder)) histories += name.rfind("Histry(", 0) == 0 ? 1 : 0;
  for (const auto& group : b.groups)
    for (int n : group) due += n > 0 && b.waves[size_t(n - 1)].histories && !OutputTimes(b.waves[size_t(n - 1)]).empty();
  if (fresh) {
    EXPECT_EQ(histories, due);
  }

  // The floors' outlines about their centres, in whole centimetres toward zero.
  const Fields fl = read("Tower.FL3");
  EXPECT_EQ(fl.Text(0, 24), "３Ｄ床面形状");
  EXPECT_EQ(fl.Short(24), 1);
  EXPECT_EQ(fl.Short(32), kFloors);
  size_t at = 34;
  for (int f = 1; f <= kFloors; ++f) {
    SCOPED_TRACE("floor " + std::to_string(f));
    std::vector<std::pair<double, double>> outline = kOutline[size_t(f - 1)];
    if (outline.empty()) outline.assign(4, {0.0, 0.0});
    ASSERT_GE(fl.bytes.size(), at + 8 + 4 * outline.size());
    EXPECT_EQ(fl.Short(at), f);
    EXPECT_EQ(fl.Short(at + 2), 1);
    EXPECT_EQ(fl.Short(at + 4), int(outline.size()));
    EXPECT_EQ(fl.Short(at + 6), 0);
    for (size_t p = 0; p < outline.size(); ++p) {
      EXPECT_EQ(fl.Short(at + 8 + 4 * p), int(std::trunc(outline[p].first - kCentre[f - 1][0]))) << p;
      EXPECT_EQ(fl.Short(at + 10 + 4 * p), int(std::trunc(outline[p].second - kCentre[f - 1][1]))) << p;
    }
    at += 8 + 4 * outline.size();
  }
  EXPECT_EQ(fl.bytes.size(), at);

  // The floors' labels, levels, places about floor 1 and the floors their storeys stand on.
  const Fields st = read("Tower.ST3");
  ASSERT_EQ(st.bytes.size(), 290u + 26u * kFloors);
  EXPECT_EQ(st.Text(0, 32), "３Ｄ建物形状");
  EXPECT_EQ(st.Short(32), kFloors);
  EXPECT_EQ(st.Text(34, 256), "Tower.FL3");
  const int links[kFloors] = {0, 1, 2};
  for (int f = 1; f <= kFloors; ++f) {
    SCOPED_TRACE("floor " + std::to_string(f));
    const size_t r = 290 + 26 * size_t(f - 1);
    EXPECT_EQ(st.Text(r, 12), kShortLabel[f - 1]);
    EXPECT_EQ(st.Short(r + 12), links[f - 1]);
    EXPECT_EQ(st.Short(r + 14), int(std::trunc(kLevel[f - 1])));
    EXPECT_EQ(st.Short(r + 16), f);
    EXPECT_EQ(st.Short(r + 18), f);
    EXPECT_EQ(st.Short(r + 20), int(std::trunc(kCentre[f - 1][0] - kCentre[0][0])));
    EXPECT_EQ(st.Short(r + 22), int(std::trunc(kCentre[f - 1][1] - kCentre[0][1])));
    EXPECT_EQ(st.Short(r + 24), 0);
  }

  // The superstructure's modes, from the longest period, from the eigenvectors of the stored
  // stiffness over the floors' masses: each record the mode's participation function, as the
  // eigenvalue program keeps it for the viewer; a direction the model lacks and a mode beyond
  // its order 0.
  const Fields md = read("Tower.MDV");
  const size_t modeSize = 12 * (kFloors + 1);
  ASSERT_EQ(md.bytes.size(), 360 + modeSize * 3 * kFloors);
  EXPECT_EQ(md.Text(0, 32), "３Ｄモード・データ");
  EXPECT_EQ(md.Text(32, 64), "MODE NAME");
  EXPECT_EQ(md.Text(96, 256), "Tower.ST3");
  EXPECT_EQ(md.Short(352), kFloors);
  EXPECT_EQ(md.Short(354), 3 * kFloors);
  EXPECT_EQ(md.Long(356), int(modeSize));
  std::vector<double> masses;
  for (int d = kX; d <= kTurn; ++d)
    if (b.Has(d))
      for (int f = 0; f < kFloors; ++f) masses.push_back(d == kTurn ? kInertia[f] : kWeight[f]);  // ratios suffice
  ASSERT_EQ(store.stiffness.size(), size_t(order * order));
  std::vector<double> K = store.stiffness;
  for (double& k : K) k /= b.tf ? 1.0 / 9.80665 : 1.0;
  const auto modes = Modes(masses, K);
  const std::vector<std::vector<double>> eigenTable = PrintedModes(c.data + "/固有.csv", b);
  ASSERT_EQ(eigenTable.size(), size_t(order));
  for (int m = 1; m <= 3 * kFloors; ++m) {
    SCOPED_TRACE("mode " + std::to_string(m));
    const size_t r = 360 + modeSize * size_t(m - 1);
    for (size_t k = 0; k < 12; k += 4) EXPECT_EQ(md.Float(r + k), 0.0f);
    std::vector<double> written;  // X of the floors, Y, then the rotations, where the model has them
    for (int d = kX; d <= kTurn; ++d)
      for (int f = 0; f < kFloors; ++f) {
        const float v = md.Float(r + 12 + 12 * size_t(f) + 4 * size_t(d - 1));
        if (b.Has(d) && m <= order) {
          written.push_back(v);
        } else {
          EXPECT_EQ(v, 0.0f) << "direction " << d << " floor " << f + 1;
        }
      }
    if (m > order) continue;
    // phi scaled to phi' M phi = 1 times the sum of its participation factors in X and Y, phi' M
    // of the X and of the Y freedoms: a product that keeps neither the masses' unit nor phi's sign.
    const std::vector<double>& phi = modes[size_t(m - 1)];
    double beta = 0.0, largestShape = 0.0;
    for (size_t i = 0; i < phi.size(); ++i) {
      const bool translation = i < size_t((int(b.Has(kX)) + int(b.Has(kY))) * kFloors);
      beta += translation ? masses[i] * phi[i] : 0.0;
    }
    for (size_t i = 0; i < phi.size(); ++i) largestShape = std::max(largestShape, std::fabs(beta * phi[i]));
    ASSERT_GT(largestShape, 0.0);
    for (size_t i = 0; i < phi.size(); ++i)
      EXPECT_NEAR(written[i], beta * phi[i], 1e-4 * largestShape) << "freedom " << i + 1;
    // The same, as the eigenvalue table prints them.
    const std::vector<double>& printed = eigenTable[size_t(m - 1)];
    ASSERT_EQ(printed.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
      EXPECT_NEAR(written[i], printed[i], 6e-5 * std::fabs(printed[i]) + 1e-12) << "freedom " << i + 1;
  }
}

TEST_P(AnimationExport, EveryFileHoldsTheRunAsTypedAndSolved) {
  const Building& b = GetParam();
  Chain c(Chain::FromText{}, "anim", BuildingText(b));
  ASSERT_NO_FATAL_FAILURE(RunBuilding(c));
  ExpectViewerFiles(b, c, c.dir.file("viewer"));
}

// Wave 1 in X alone over the whole run at every step; wave 2 in X and Y from two records, from
// 0.35 s to a time past the run's end by every third step; wave 3 in Y alone from the half-size
// record, from 0.21 s to 2.5 s by every fourth step (a window that is no whole number of steps).
const std::vector<Wave> kWaves = {{"ELCENTRO", 1.0, nullptr, 0.0, 0.0, 3.0, 1},
                                  {"ELCENTRO", 0.75, "HALFCEN", 0.45, 0.35, 3.4, 3},
                                  {nullptr, 0.0, "HALFCEN", 1.3, 0.21, 2.5, 4}};

// The waves of a building that moves in one horizontal direction only: a wave given in the other
// alone is given in its direction, so that every wave shakes the building (the pre-check refuses
// a wave the model cannot move with).
std::vector<Wave> AlongOneDirection(std::vector<Wave> waves, bool x) {
  for (Wave& w : waves) {
    if ((x ? w.xRecord : w.yRecord) != nullptr) continue;
    std::swap(w.xRecord, w.yRecord);
    std::swap(w.x, w.y);
  }
  return waves;
}

// Wave 3 without time histories.
const std::vector<Wave> kWavesWithoutThird = {kWaves[0], kWaves[1], {nullptr, 0.0, "HALFCEN", 1.3, 0.21, 2.5, 4, 0.0, false}};

// The same with a turning ground motion in wave 1, which turns the base.
const std::vector<Wave> kTurningWaves = {{"ELCENTRO", 1.0, nullptr, 0.0, 0.0, 3.0, 1, 2e-5}, kWaves[1], kWaves[2]};

// Twelve waves of their own factors and windows (wave numbers of two digits in the file names),
// eleven groups, the last naming every wave in reverse, so that its case 12 names wave 1.
std::vector<Wave> ManyWaves() {
  std::vector<Wave> waves;
  for (int k = 1; k <= 12; ++k)
    waves.push_back({"ELCENTRO", 0.1 * k + 0.05, k % 2 == 1 ? "HALFCEN" : nullptr, 0.07 * k, 0.01 * k,
                     3.0 - 0.05 * k, double(k % 4 + 1)});
  waves[0].outStart = 0.0;
  waves[0].outEnd = 3.0;
  waves[0].every = 1;
  return waves;
}
std::vector<std::vector<int>> ManyGroups() {
  std::vector<std::vector<int>> groups;
  for (int g = 1; g <= 10; ++g) groups.push_back({g});
  groups.push_back({});
  for (int k = 12; k >= 1; --k) groups.back().push_back(k);
  return groups;
}

// Output intervals and starts off the analysis steps' grid of 0.01 s: every 0.015 s from 0.05 s
// (written every 0.03 s), every 0.005 s (written every step), every 0.015 s from 0.055 s (written
// every 0.03 s from 0.07 s), and every 0.01 s from 0.055 s (never written).
const std::vector<Wave> kOffGridWaves = {{"ELCENTRO", 1.0, nullptr, 0.0, 0.0, 3.0, 1},
                                         {"ELCENTRO", 0.9, "HALFCEN", 0.6, 0.05, 2.02, 1.5},
                                         {nullptr, 0.0, "ELCENTRO", 0.7, 0.0, 2.5, 0.5},
                                         {"HALFCEN", 1.2, nullptr, 0.0, 0.055, 2.2, 1.5},
                                         {"ELCENTRO", 0.5, nullptr, 0.0, 0.055, 2.2, 1}};

// Analysis steps from 0.005 s: every step from 0.005 s (every slot written), every 0.015 s from
// 0.01 s (written every 0.03 s from 0.025 s), every 0.01 s from 0.01 s (never written).
const std::vector<Wave> kLateStartWaves = {{"ELCENTRO", 1.0, nullptr, 0.0, 0.005, 3.0, 1, 0.0, true, 0.005},
                                           {"ELCENTRO", 0.8, "HALFCEN", 0.6, 0.01, 2.5, 1.5, 0.0, true, 0.005},
                                           {"HALFCEN", 1.1, nullptr, 0.0, 0.01, 2.2, 1, 0.0, true, 0.005}};

INSTANTIATE_TEST_SUITE_P(
    Buildings, AnimationExport,
    testing::Values(Building{"TurningKn", false, {kX, kY, kTurn}, kWaves, {{2, 1, 3}, {0, 1}}},
                    Building{"TurningTf", true, {kX, kY, kTurn}, kWaves, {{1, 2, 0}, {3}, {2}}},
                    Building{"ModalTurning", false, {kX, kY, kTurn}, kWavesWithoutThird, {{3, 1}, {}, {2}}, 1},
                    Building{"ElastoPlasticTurning", true, {kX, kY, kTurn}, kWavesWithoutThird, {{1}, {3}, {2, 1}}, 3},
                    Building{"WithoutRotation", false, {kX, kY}, kWaves, {{2}, {1, 3}}},
                    Building{"YAndRotation", false, {kY, kTurn}, AlongOneDirection(kWaves, false), {{3, 1}}},
                    Building{"XAndRotation", true, {kX, kTurn}, AlongOneDirection(kWaves, true), {{1, 2}}},
                    Building{"SwayingRockingBase", false, {kX, kY, kTurn, kBaseX, kRockX}, kWaves, {{1}, {2, 2}}},
                    Building{"FullBase", false, {kX, kY, kTurn, kBaseX, kBaseY, kBaseTurn, kRockX, kRockY}, kWaves, {{1, 3}, {2}}, 3},
                    Building{"ManyWavesAndGroups", true, {kX, kY, kTurn}, ManyWaves(), ManyGroups()},
                    Building{"OutputOffTheAnalysisSteps", false, {kX, kY, kTurn}, kOffGridWaves, {{1, 2, 3}, {4, 5}}},
                    Building{"AnalysisFromALaterStart", false, {kX, kY, kTurn}, kLateStartWaves, {{1, 2}, {3}}},
                    Building{"PlacesFromGridLines", true, {kX, kY, kTurn}, kWaves, {{2, 1}}, 2, true},
                    Building{"BaseTurnsTheFloors", false, {kX, kY, kBaseX, kBaseY, kBaseTurn}, kTurningWaves, {{1, 2}}}),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

// The analysis run in one process: the export, the CSV tables read through the same reader, then
// another run of the folder with other waves and cases, exported into the same folder. Each
// file written holds the later run.
TEST(AnimationExportAgain, ASecondRunInTheSameProcessIsExportedFromItsOwnResults) {
  const Building first{"First", false, {kX, kY, kTurn}, kWaves, {{2, 1, 3}, {0, 1}}};
  Chain c(Chain::FromText{}, "anim", BuildingText(first));
  ASSERT_NO_FATAL_FAILURE(RunBuilding(c));
  const std::string folder = c.dir.file("viewer");
  ASSERT_NO_FATAL_FAILURE(ExpectViewerFiles(first, c, folder));
  {
    const std::string back = plat::CurrentDirectory();
    plat::SetCurrentDirectory(c.solver);
    plat::CreateDirectories(c.dir.file("tables"));
    EXPECT_EQ(CsvMakeStart(nullptr, nullptr, nullptr, (c.dir.file("tables") + "/").c_str()), 0);
    plat::SetCurrentDirectory(back);
  }
  const std::vector<Wave> others = {{"HALFCEN", 0.6, "HALFCEN", 0.8, 0.12, 2.9, 2},
                                    {nullptr, 0.0, "ELCENTRO", 1.1, 0.0, 3.0, 1}};
  const Building second{"Second", false, {kX, kY, kTurn}, others, {{2, 1}}, 3};
  testsupport::WriteBytes(c.data + "/anim.mav", BuildingText(second));
  ASSERT_NO_FATAL_FAILURE(RunBuilding(c));
  // The first run's history files of cases the second lacks stay: the analysis run sets the
  // folder's earlier results aside before it starts.
  ExpectViewerFiles(second, c, folder, false);
}

}  // namespace
