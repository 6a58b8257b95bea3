#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/refusals.h"
#include "solvercore/resultfiles.h"
#include "testmodel.h"

namespace {

namespace fs = std::filesystem;
using namespace core;

constexpr double kFloorFactor = 0.0010204081632653062;  // weight to mass
constexpr int32_t kSampleStep = 20000;                  // 20 ms

// Ground acceleration samples (piecewise linear between them), zero at t = 0.
const std::vector<double> kSamples = {0.0, 1.2, -0.7, 2.5, 0.3, -1.9, -0.4, 1.1, 0.0, 0.6, -0.2, 0.0};

double Ground(double t) {
  const double s = t / (kSampleStep / 1e6);
  const size_t i = size_t(s);
  if (i + 1 >= kSamples.size()) return 0.0;
  return kSamples[i] + (s - double(i)) * (kSamples[i + 1] - kSamples[i]);
}

struct Options {
  int kind = 2, code = 4, form = 0, stage = 2, errors = 0, addedDamping = 0;
  int32_t step = 5000, end = 1000000;
  double alpha = 0.3, beta = 0.002;
  // Storey springs with a bilinear (kinematic) skeleton: yield force and second-stiffness ratio;
  // a yield force of 0 keeps them elastic.
  double yield = 0.0, ratio = 0.1;
  // A base under the first storey on an elastic isolator (stiffness) and a viscous damper
  // (coefficient) as two X sway springs; 0 keeps the building fixed at the ground.
  double baseWeight = 0.0, isolator = 0.0, damper = 0.0;
  int historyDevices = 0;         // the count of devices that keep a history (building field 76)
  int16_t endsCode = 1;           // the direction code of the storey springs' ends
  bool fractionalDamper = false;  // the damper is a code-3011 history device instead
  // Time histories: first output time and interval (0: none).
  int32_t historyStart = 0, historyInterval = 0;
};

// A shear building of N storeys in X (one frame of springs), its control files, one wave
// record and empty device catalogues in a scratch solver folder.
struct Building {
  testsupport::ScratchDir dir;
  std::string root, work, waves;
  CoreState state;
  ModelCountTables counts;
  std::vector<double> weights, k;

  Building(std::vector<double> w, std::vector<double> stiff, const Options& o) : weights(std::move(w)), k(std::move(stiff)) {
    root = dir.path();
    work = root + "/work";
    waves = root + "/waves";
    fs::create_directories(work);
    fs::create_directories(waves);
    Text(root + "/VELKORA5.KX5", "*Data\r\n" + root + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\ninput.dat\r\n");
    Text(root + "/VELKWAVE.KX5", "*Work\r\n" + waves + "\r\n");
    Text(root + "/input.dat", "");
    for (int i = 0; i < RESPONSE_CATALOGUE_COUNT; ++i)
      if (const char* name = DeviceCatalogueFileName(CATALOGUE_READING_ORDER[i])) Text(root + "/" + name, "");
    WriteWave();
    const int n = int(k.size());
    coretest::InitState(state, work);
    HeaderImage image(state.limits);
    counts.Resize(state.limits);
    image.SetWord(HEADER_DOF_X, 1);
    const bool base = o.baseWeight > 0.0;
    if (base) {
      image.SetWord(HEADER_DOF_BASE_X, 1);
      image.SetWord(HEADER_SWAY_X, 2);
    }
    image.SetWord(HEADER_FLOORS, n);
    image.SetWord(HEADER_FRAMES_X, 1);
    image.SetWord(HEADER_WAVES, 1);
    image.SetWord(HEADER_GROUPS, 1);
    counts.GroupCaseCounts(1) = 1;
    counts.FrameSizeTable(1, 1, 1) = int16_t(n);
    counts.FrameSizeTable(1, 1, 2) = int16_t(n);
    image.SetCounts(counts);
    image.DeriveItemCounts(counts);
    if (o.historyInterval > 0) {
      image.SetHistoryOutput(TABLE_BUILDING, 1, 1);
      image.SetHistoryOutput(TABLE_WAVE, 1, 1);
      for (int i = 1; i <= n; ++i) {
        image.SetHistoryOutput(TABLE_FLOR, i, i);
        image.SetHistoryOutput(TABLE_FREL, i, i);
      }
    }
    CreateModelWorkFiles(state, image, counts);
    for (int i = 1; i <= n; ++i) {
      R(TABLE_FLOR, 21, i, 0, 0, weights[size_t(i - 1)]);
      S(TABLE_FREL, 42, 1, 1, i, int16_t(i - 1));
      S(TABLE_FREL, 43, 1, 1, i, int16_t(i));
      // the ends keep their order (level i - 1 below level i): node 0 is the lower end and takes
      // the reaction, and the frame's element incidence can be inverted for its member values
      S(TABLE_FREL, 44, 1, 1, i, o.endsCode);
      R(TABLE_FREL, 38, 1, 1, i, k[size_t(i - 1)]);
      R(TABLE_FREL, 21, 1, 1, i, k[size_t(i - 1)]);
      S(TABLE_FRMA, 1, 1, 1, i, int16_t(i));
      if (o.yield > 0.0) {
        S(TABLE_FREL, 2, 1, 1, i, 1);  // standard rule
        S(TABLE_FREL, 3, 1, 1, i, 1);  // bilinear skeleton
        R(TABLE_FREL, 26, 1, 1, i, o.yield);
        R(TABLE_FREL, 11, 1, 1, i, o.yield / k[size_t(i - 1)]);
        R(TABLE_FREL, 16, 1, 1, i, o.ratio);
        R(TABLE_FREL, 61, 1, 1, i, 1.0);
      }
    }
    S(TABLE_FRAM, 1, 1, 1, 0, 1);  // frame model 1: its elements follow their levels
    if (base) {
      R(TABLE_BUILDING, 21, 1, 0, 0, o.baseWeight);  // base X
      S(TABLE_SWAY, 21, 1, 1, 0, 999);               // elastic: no rule changes the trial force
      R(TABLE_SWAY, 21, 1, 1, 0, o.isolator);
      R(TABLE_SWAY, 38, 1, 1, 0, o.isolator);
      S(TABLE_SWAY, DEVICE_ELEMENT_FLAG_FIELD, 1, 2, 0, 1);
      if (o.fractionalDamper) {
        S(TABLE_SWAY, 21, 1, 2, 0, 3011);
        S(TABLE_SWAY, 36, 1, 2, 0, 1);  // history device 1
        for (auto [field, value] : {std::pair{22, 3}, {23, 1}, {24, 0}, {25, 1}})
          S(TABLE_SWAY, field, 1, 2, 0, int16_t(value));
        for (auto [field, value] : {std::pair{41, 1.0}, {42, 0.005}, {43, 20.0}, {44, 1.0}, {47, 1.0}})
          R(TABLE_SWAY, field, 1, 2, 0, value);
      } else {
        S(TABLE_SWAY, 21, 1, 2, 0, 4000);
        R(TABLE_SWAY, 42, 1, 2, 0, o.damper);
        R(TABLE_SWAY, 28, 1, 2, 0, o.damper);
      }
    }
    for (int f = 51; f <= 53; ++f) R(TABLE_BUILDING, f, 1, 0, 0, 1.0);
    R(TABLE_BUILDING, 31, 1, 0, 0, o.alpha);
    R(TABLE_BUILDING, 32, 1, 0, 0, o.beta);
    const std::pair<int, int> words[] = {
        {41, 2},
        {42, 9},
        {43, 4},
        {45, n},
        {51, 4},
        {61, o.kind},
        {62, o.code},
        {63, o.form},
        {64, 0},
        {33, o.addedDamping},
        {76, o.historyDevices},
        {RUN_STAGE_FIELD, o.stage},
        {ERROR_COUNT_FIELD, o.errors},
    };
    for (auto [w2, value] : words) S(TABLE_BUILDING, w2, 1, 0, 0, int16_t(value));
    auto wave = [&](int block, int field, int32_t v) {
      RecordStorePutLong(state, UNIT_WAVE_TABLE, TABLE_WAVE_CASES, field, 1, block, 0, v);
    };
    wave(1, 1, 1);
    wave(1, 3, 1);
    wave(1, 13, 1);
    wave(1, 7, o.end);
    wave(1, 12, kSampleStep);
    wave(4, 1, 0);
    wave(4, 2, o.end);
    wave(4, 3, o.step);
    wave(4, 20, 1);
    if (o.historyInterval > 0) {
      wave(4, 4, 1);
      wave(4, 5, o.historyStart);
      wave(4, 6, o.end);
      wave(4, 7, o.historyInterval);
    }
    RecordStorePutName(state, UNIT_NAMES, TABLE_WAVE, 1, 1, 0, 0, "quake");
    CloseModelWorkFiles(state);
  }
  ~Building() { state.files.CloseAll(); }

  static void Text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  void S(int kind, int field, int item, int sub1, int sub2, int16_t v) {
    RecordStorePutShort(state, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, v);
  }
  void R(int kind, int field, int item, int sub1, int sub2, double v) {
    RecordStorePutReal(state, UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
  }
  // The record's name in its first text block, the rest of the blocks filled with `pad`.
  void WriteWave(const std::string& title = "Test wave of twelve samples for the response", char pad = ' ') {
    std::string bytes(5 * 256, pad);
    bytes.replace(0, title.size(), title);
    auto put = [&](int64_t value, int size) {
      for (int b = 0; b < size; ++b) bytes.push_back(char((value >> (8 * b)) & 0xff));
    };
    for (int i = 0; i < 10; ++i) put(i == 5 ? int64_t(kSamples.size()) : 0, 2);
    for (int i = 0; i < 10; ++i) put(0, 4);
    for (double y : kSamples) put(std::llround(y * 10000.0), 4);
    Text(waves + "/quake.kx5", bytes);
  }

  // `limits` is run by the shell first (a ulimit that makes a write fail part way, say).
  int Run(std::string* output = nullptr, const std::string& limits = "") {
    const std::string out = root + "/console.txt";
    const std::string cmd = "cd '" + root + "' && " + (limits.empty() ? "" : limits + " && ") + "'" + TARROW_PATH +
                            "' < /dev/null > '" + out + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    if (output != nullptr) {
      std::ifstream in(out, std::ios::binary);
      output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // A value of a direct-access file of the work folder by its record number.
  template <typename T>
  T Record(const std::string& name, int32_t r) {
    std::ifstream in(work + "/" + name, std::ios::binary);
    in.seekg(std::streamoff(r - 1) * std::streamoff(sizeof(T)));
    unsigned char b[sizeof(T)] = {};
    in.read(reinterpret_cast<char*>(b), sizeof(T));
    uint64_t u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= uint64_t(b[i]) << (8 * i);
    T value;
    if constexpr (sizeof(T) == 8) {
      std::memcpy(&value, &u, 8);
    } else {
      const auto narrow = static_cast<std::make_unsigned_t<T>>(u);
      std::memcpy(&value, &narrow, sizeof(T));
    }
    return value;
  }
  double Maximum(int field, int dof) {
    return Record<double>(ResultFileName(1, RESULT_REAL_FILE_PART),
                          RecordStoreRecordNumber(state, UNIT_RESULT_REAL, TABLE_EIGEN_ALL, field, dof, 0, 0));
  }
  int32_t MaximumTime(int field, int dof) {
    return Record<int32_t>(ResultFileName(1, RESULT_LONG_FILE_PART),
                           RecordStoreRecordNumber(state, UNIT_RESULT_LONG, TABLE_EIGEN_ALL, field, dof, 0, 0));
  }
  // An element's value in the case's result reals (unit 33).
  double Result(int kind, int field, int item, int sub1, int sub2) {
    return Record<double>(ResultFileName(1, RESULT_REAL_FILE_PART),
                          RecordStoreRecordNumber(state, UNIT_RESULT_REAL, kind, field, item, sub1, sub2));
  }
  // A time-history value of the case written at time t (32-bit reals of unit 38); nullopt when
  // the record lies beyond the file.
  std::optional<float> History(int kind, int field, int p, int32_t t, int32_t t0, int32_t interval) {
    const int32_t r = TimeHistoryRecordNumber(state, t, t0, interval, UNIT_HISTORY_REAL, kind, field, p);
    const std::string path = work + "/" + ResultFileName(1, HISTORY_REAL_FILE_PART);
    if (r < 1 || int64_t(fs::file_size(path)) < int64_t(r) * 4) return std::nullopt;
    const int32_t bits = Record<int32_t>(ResultFileName(1, HISTORY_REAL_FILE_PART), r);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  int16_t Stage() {
    return Record<int16_t>("VlkCal03.KX5",
                           RecordStoreRecordNumber(state, UNIT_MODEL_SHORT, TABLE_BUILDING, RUN_STAGE_FIELD, 1, 0, 0));
  }
};

// The textbook incremental Newmark method (gamma 1/2, beta 1/4) of an SDOF; returns the largest
// |u| over the steps and the time (microseconds) it was first reached.
std::pair<double, int32_t> TextbookMaximum(double m, double c, double k, int32_t step, int32_t end) {
  const double dt = step / 1e6, beta = 0.25, gamma = 0.5;
  double u = 0, v = 0, a = 0, p = 0, best = 0;
  int32_t when = 0;
  for (int32_t t = step; t <= end; t += step) {
    const double pn = -m * Ground(t / 1e6);
    const double kh = k + gamma / (beta * dt) * c + m / (beta * dt * dt);
    const double A = m / (beta * dt) + gamma / beta * c, B = m / (2 * beta) + dt * (gamma / (2 * beta) - 1) * c;
    const double du = (pn - p + A * v + B * a) / kh;
    const double dv = gamma / (beta * dt) * du - gamma / beta * v + dt * (1 - gamma / (2 * beta)) * a;
    u += du;
    v += dv;
    p = pn;
    a = (p - c * v - k * u) / m;
    if (std::fabs(u) > best) {
      best = std::fabs(u);
      when = t;
    }
  }
  return {best, when};
}

// The exact response of an SDOF to the piecewise-linear ground motion on the step grid (the
// load is linear within each step); largest |u| and its time.
std::pair<double, int32_t> ExactMaximum(double m, double c, double k, int32_t step, int32_t end) {
  const double dt = step / 1e6, w = std::sqrt(k / m), h = c / (2.0 * std::sqrt(k * m));
  const double wd = w * std::sqrt(1.0 - h * h);
  double u = 0, v = 0, best = 0;
  int32_t when = 0;
  for (int32_t t = step; t <= end; t += step) {
    const double p0 = -m * Ground((t - step) / 1e6), p1 = -m * Ground(t / 1e6), s = (p1 - p0) / dt;
    // particular part (p0 + s tau)/k - c s/k^2, homogeneous part from the start values
    const double up0 = p0 / k - c * s / (k * k), vp = s / k;
    const double A = u - up0, B = (v - vp + h * w * A) / wd;
    const double e = std::exp(-h * w * dt), cs = std::cos(wd * dt), sn = std::sin(wd * dt);
    u = up0 + vp * dt + e * (A * cs + B * sn);
    v = vp + e * ((-h * w * A + wd * B) * cs + (-h * w * B - wd * A) * sn);
    if (std::fabs(u) > best) {
      best = std::fabs(u);
      when = t;
    }
  }
  return {best, when};
}

// A shear building with kinematic bilinear storey springs (initial stiffness k0, yield force fy,
// second stiffness ratio r) integrated by the incremental Newmark method (gamma 1/2, beta 1/4):
// the tangent of a step is that of each spring's branch at the step's start, and each spring force
// at the step's end is returned to its bounding lines f = r k0 d +- (1 - r) fy. Rayleigh damping
// alpha M + beta K0 from the initial stiffness.
struct BilinearNewmark {
  BilinearNewmark(std::vector<double> m_, std::vector<double> k0_, double fy_, double r_, double alpha, double beta,
                  int32_t step_)
      : n(m_.size()), m(std::move(m_)), k0(std::move(k0_)), fy(fy_), r(r_), a_(alpha), b_(beta), step(step_) {}
  size_t n;
  std::vector<double> m, k0;
  double fy, r, a_, b_;
  int32_t step;
  std::vector<double> maxU = std::vector<double>(n, 0.0), maxF = std::vector<double>(n, 0.0);
  std::vector<int32_t> maxUTime = std::vector<int32_t>(n, 0);
  std::vector<std::vector<double>> trace;  // floor displacements, then storey forces, per step

  // Storey j joins floor j - 1 (the ground for j = 1) to floor j.
  std::vector<double> StoreyMatrix(const std::vector<double>& k) const {
    std::vector<double> K(n * n, 0.0);
    for (size_t j = 0; j < n; ++j) {
      K[j * n + j] += k[j];
      if (j > 0) {
        K[(j - 1) * n + j - 1] += k[j];
        K[(j - 1) * n + j] -= k[j];
        K[j * n + j - 1] -= k[j];
      }
    }
    return K;
  }
  static std::vector<double> Solve(std::vector<double> A, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c)
      for (size_t i = c + 1; i < n; ++i) {
        const double f = A[i * n + c] / A[c * n + c];
        for (size_t j = c; j < n; ++j) A[i * n + j] -= f * A[c * n + j];
        b[i] -= f * b[c];
      }
    for (size_t i = n; i-- > 0;) {
      for (size_t j = i + 1; j < n; ++j) b[i] -= A[i * n + j] * b[j];
      b[i] /= A[i * n + i];
    }
    return b;
  }

  void Run(int32_t end) {
    const double dt = step / 1e6, beta = 0.25;
    const std::vector<double> K0 = StoreyMatrix(k0);
    std::vector<double> C(n * n), u(n, 0.0), v(n, 0.0), a(n, 0.0), f(n, 0.0), kt = k0;
    for (size_t i = 0; i < n * n; ++i) C[i] = b_ * K0[i] + (i % (n + 1) == 0 ? a_ * m[i / (n + 1)] : 0.0);
    for (int32_t t = step; t <= end; t += step) {
      // M a1 + C v1 + Fs + Kt (u1 - u) = -M 1 ag(t), u1 and v1 through the Newmark relations in a1
      const std::vector<double> Kt = StoreyMatrix(kt);
      std::vector<double> lhs(n * n), rhs(n), du0(n), dv0(n), Fs(n, 0.0);
      for (size_t j = 0; j < n; ++j) {
        Fs[j] += f[j];
        if (j + 1 < n) Fs[j] -= f[j + 1];
        du0[j] = dt * v[j] + dt * dt / 2 * a[j];
        dv0[j] = dt * a[j];
      }
      for (size_t i = 0; i < n; ++i) {
        rhs[i] = -m[i] * (Ground(t / 1e6) + a[i]) - Fs[i];
        for (size_t j = 0; j < n; ++j) {
          lhs[i * n + j] = (i == j ? m[i] : 0.0) + 0.5 * dt * C[i * n + j] + beta * dt * dt * Kt[i * n + j];
          rhs[i] -= C[i * n + j] * (v[j] + dv0[j]) + Kt[i * n + j] * du0[j];
        }
      }
      const std::vector<double> da = Solve(lhs, rhs);
      std::vector<double> du(n);
      for (size_t j = 0; j < n; ++j) {
        du[j] = du0[j] + beta * dt * dt * da[j];
        u[j] += du[j];
        v[j] += dv0[j] + 0.5 * dt * da[j];
        a[j] += da[j];
      }
      std::vector<double> row = u;
      for (size_t j = 0; j < n; ++j) {
        const double d = u[j] - (j > 0 ? u[j - 1] : 0.0), dd = du[j] - (j > 0 ? du[j - 1] : 0.0);
        const double trial = f[j] + k0[j] * dd;
        const double upper = r * k0[j] * d + (1 - r) * fy, lower = r * k0[j] * d - (1 - r) * fy;
        f[j] = std::min(std::max(trial, lower), upper);
        kt[j] = f[j] == trial ? k0[j] : r * k0[j];
        maxF[j] = std::max(maxF[j], std::fabs(f[j]));
        if (std::fabs(u[j]) > maxU[j]) {
          maxU[j] = std::fabs(u[j]);
          maxUTime[j] = t;
        }
      }
      row.insert(row.end(), f.begin(), f.end());
      trace.push_back(row);
    }
  }
};

// A yielding storey: the response follows the independent bilinear integration (the program
// places a turning point inside its step, so the two differ slightly after reversals), the
// element keeps its maxima, the floor takes its maxima at the end of the case and the time
// histories are written at the output steps only.
TEST(Tarrow, BilinearStoreyFollowsAnIndependentBilinearNewmark) {
  Options o;
  o.kind = 3;
  o.step = 2000;
  o.yield = 0.3;
  o.ratio = 0.1;
  o.historyInterval = 10000;
  Building b({980.0}, {400.0}, o);
  std::string console;
  ASSERT_EQ(b.Run(&console), 0) << console;
  EXPECT_EQ(b.Stage(), 3);
  const double m = 980.0 * kFloorFactor, k = 400.0;
  BilinearNewmark ref({m}, {k}, o.yield, o.ratio, o.alpha, o.beta, o.step);
  ref.Run(o.end);
  const double maxU = ref.maxU[0], maxF = ref.maxF[0];
  ASSERT_GT(maxF, o.yield);  // it yields
  ASSERT_GT(maxU, 1.5 * o.yield / k);
  // the elastic response would be far larger in force
  EXPECT_LT(maxF, 0.5 * k * TextbookMaximum(m, o.alpha * m + o.beta * k, k, o.step, o.end).first);
  EXPECT_NEAR(b.Maximum(4, 1), maxU, 1e-4 * maxU);
  EXPECT_EQ(b.MaximumTime(4, 1), ref.maxUTime[0]);
  // the element's own maxima: force and deformation
  EXPECT_NEAR(b.Result(TABLE_FREL, 5, 1, 1, 1), maxF, 1e-4 * maxF);
  EXPECT_NEAR(b.Result(TABLE_FREL, 44, 1, 1, 1), maxU, 1e-4 * maxU);
  // written at the end of the case: the floor's displacement maximum from the freedom's
  EXPECT_EQ(b.Result(TABLE_FLOR, 4, 1, 0, 0), b.Maximum(4, 1));
  // time histories at the output steps: ground acceleration, floor displacement, storey force
  int written = 0;
  for (int32_t t = 0; t <= o.end; t += o.historyInterval) {
    const size_t i = size_t(t / o.step);
    const auto ag = b.History(TABLE_WAVE, 1, 1, t, 0, o.historyInterval);
    const auto u = b.History(TABLE_FLOR, 4, 1, t, 0, o.historyInterval);
    const auto f = b.History(TABLE_FREL, 8, 1, t, 0, o.historyInterval);
    ASSERT_TRUE(ag && u && f) << t;
    EXPECT_NEAR(*ag, Ground(t / 1e6), 1e-6) << t;
    if (i >= 1) {
      EXPECT_NEAR(*u, ref.trace[i - 1][0], 2e-4 * maxU) << t;
      EXPECT_NEAR(std::fabs(*f), std::fabs(ref.trace[i - 1][1]), 2e-4 * maxF) << t;
    }
    ++written;
  }
  EXPECT_EQ(written, o.end / o.historyInterval + 1);
  EXPECT_FALSE(b.History(TABLE_WAVE, 1, 1, o.end + o.historyInterval, 0, o.historyInterval).has_value());
}

// Three yielding storeys: every floor's largest displacement and every storey's largest force
// follow the independent bilinear integration of the shear building.
TEST(Tarrow, BilinearShearBuildingFollowsAnIndependentBilinearNewmark) {
  const std::vector<double> w{1176.0, 980.0, 784.0}, k{1500.0, 1100.0, 700.0};
  Options o;
  o.kind = 3;
  o.step = 2000;
  o.yield = 0.45;
  Building b(w, k, o);
  std::string console;
  ASSERT_EQ(b.Run(&console), 0) << console;
  std::vector<double> m;
  for (double x : w) m.push_back(x * kFloorFactor);
  BilinearNewmark ref(m, k, o.yield, o.ratio, o.alpha, o.beta, o.step);
  ref.Run(o.end);
  int yielded = 0;
  for (int i = 1; i <= 3; ++i) {
    const size_t j = size_t(i - 1);
    yielded += ref.maxF[j] > o.yield ? 1 : 0;
    EXPECT_NEAR(b.Maximum(4, i), ref.maxU[j], 1e-5 * ref.maxU[j]) << i;
    EXPECT_NEAR(b.Result(TABLE_FREL, 5, 1, 1, i), ref.maxF[j], 1e-5 * ref.maxF[j]) << i;
  }
  EXPECT_GE(yielded, 2);
}

// Added damping switched on without device elements: the device form of the Newmark method with
// an empty device matrix and zero device forces gives the plain method's response, elastic and
// yielding alike.
TEST(Tarrow, AddedDampingWithoutDevicesGivesThePlainResponse) {
  for (double yield : {0.0, 0.3}) {
    double maxima[2][2];
    for (int added : {0, 1}) {
      Options o;
      o.kind = yield > 0.0 ? 3 : 2;
      o.yield = yield;
      o.addedDamping = added;
      Building b({980.0, 980.0}, {400.0, 300.0}, o);
      std::string console;
      ASSERT_EQ(b.Run(&console), 0) << console;
      EXPECT_EQ(b.Stage(), 3);
      for (int i = 1; i <= 2; ++i) maxima[added][i - 1] = b.Maximum(4, i);
    }
    for (int i = 0; i < 2; ++i) {
      EXPECT_GT(maxima[0][i], 1e-4);
      EXPECT_NEAR(maxima[1][i], maxima[0][i], 1e-12 * maxima[0][i]) << yield << " " << i;
    }
  }
}

// The textbook Newmark method (gamma 1/2, beta 1/4) of a storey on a base: floor mass m, storey
// stiffness k, base mass mb on an isolator kb with a dashpot cd to the ground. Largest |u| of the
// floor and of the base.
std::array<double, 2> IsolatedMaxima(double m, double k, double mb, double kb, double cd, int32_t step, int32_t end) {
  const double dt = step / 1e6, beta = 0.25;
  const double M[2] = {m, mb};
  const double K[2][2] = {{k, -k}, {-k, k + kb}}, C[2][2] = {{0, 0}, {0, cd}};
  double u[2] = {}, v[2] = {}, a[2] = {};
  std::array<double, 2> best{};
  for (int32_t t = step; t <= end; t += step) {
    double A[2][2], r[2];
    for (int i = 0; i < 2; ++i) {
      r[i] = -M[i] * (Ground(t / 1e6) + a[i]);
      for (int j = 0; j < 2; ++j) {
        A[i][j] = (i == j ? M[i] : 0.0) + 0.5 * dt * C[i][j] + beta * dt * dt * K[i][j];
        r[i] -= C[i][j] * (v[j] + dt * a[j]) + K[i][j] * (u[j] + dt * v[j] + dt * dt / 2 * a[j]);
      }
    }
    const double det = A[0][0] * A[1][1] - A[0][1] * A[1][0];
    const double da[2] = {(r[0] * A[1][1] - A[0][1] * r[1]) / det, (A[0][0] * r[1] - A[1][0] * r[0]) / det};
    for (int i = 0; i < 2; ++i) {
      u[i] += dt * v[i] + dt * dt / 2 * a[i] + beta * dt * dt * da[i];
      v[i] += dt * a[i] + 0.5 * dt * da[i];
      a[i] += da[i];
      best[size_t(i)] = std::max(best[size_t(i)], std::fabs(u[i]));
    }
  }
  return best;
}

// A storey on an isolated base with a viscous damper as a device element (elasto-plastic analysis,
// added damping on): the damper's force enters through the device matrix and the device force
// vectors, and the response approaches that of the same system with a dashpot as the step shrinks.
TEST(Tarrow, ViscousDamperDeviceOnAnIsolatedBase) {
  const double m = 980.0 * kFloorFactor, k = 400.0, mb = 1.5, kb = 40.0, cd = 6.0;
  double error[2];
  for (int level = 0; level < 2; ++level) {
    Options o;
    o.kind = 3;  // devices step in the elasto-plastic analysis
    o.addedDamping = 1;
    o.alpha = o.beta = 0.0;
    o.step = level == 0 ? 4000 : 2000;
    o.end = 3000000;
    o.baseWeight = mb * 980.0;
    o.isolator = kb;
    o.damper = cd;
    o.historyDevices = level;
    Building b({980.0}, {k}, o);
    std::string console;
    ASSERT_EQ(b.Run(&console), 0) << console;
    EXPECT_EQ(b.Stage(), 3);
    const auto ref = IsolatedMaxima(m, k, mb, kb, cd, o.step, o.end);
    const auto undamped = IsolatedMaxima(m, k, mb, kb, 0.0, o.step, o.end);
    ASSERT_LT(ref[1], 0.8 * undamped[1]);  // the damper matters
    error[level] = 0.0;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_NEAR(b.Maximum(4, i), ref[size_t(i - 1)], 0.005 * ref[size_t(i - 1)]) << level << " " << i;
      error[level] = std::max(error[level], std::fabs(b.Maximum(4, i) / ref[size_t(i - 1)] - 1.0));
    }
    // the damper keeps its largest force
    EXPECT_GT(b.Result(TABLE_SWAY, 5, 1, 2, 0), 0.0);
    // a model declaring history devices gets the history spill file for the case
    EXPECT_EQ(fs::exists(b.work + "/FDwork61.kx5"), level == 1) << level;
  }
  // the damper's force lags the dashpot's by its velocity over the step: first order
  EXPECT_NEAR(error[0] / error[1], 2.0, 0.3);
}

// A damper that keeps the history of its strains (code 3011) steps through the run's history store:
// the case runs, the damper carries force and takes energy out of the isolated base.
TEST(Tarrow, HistoryDeviceStepsThroughTheStore) {
  double baseMaximum[2];
  for (int with : {0, 1}) {
    Options o;
    o.kind = 3;
    o.addedDamping = 1;
    o.alpha = o.beta = 0.0;
    o.end = 2000000;
    o.baseWeight = 1470.0;
    o.isolator = 40.0;
    o.fractionalDamper = with == 1;
    o.historyDevices = with;
    if (with == 0) o.damper = 0.0;
    Building b({980.0}, {400.0}, o);
    std::string console;
    ASSERT_EQ(b.Run(&console), 0) << console;
    EXPECT_EQ(b.Stage(), 3);
    baseMaximum[with] = b.Maximum(4, 2);
    ASSERT_TRUE(std::isfinite(baseMaximum[with]));
    if (with == 1) {
      EXPECT_GT(b.Result(TABLE_SWAY, 5, 1, 2, 0), 0.0);
      EXPECT_TRUE(fs::exists(b.work + "/FDwork61.kx5"));
    }
  }
  EXPECT_LT(baseMaximum[1], 0.9 * baseMaximum[0]);
}

// The devices step only in the elasto-plastic analysis, and only the Newmark steps take their
// forces: in another kind, or by Runge-Kutta, the damper would be left out of a result that looks
// valid, so the run is refused.
TEST(Tarrow, DevicesTheAnalysisWouldLeaveOutAreRefused) {
  const struct {
    int kind, code;
    std::string why;
  } cases[] = {{2, 4, core::DevicesNeedElastoPlasticAnalysis(2)},
               {1, 0, core::DevicesNeedElastoPlasticAnalysis(1)},
               {3, 0, core::DevicesNeedNewmark()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.code));
    Options o;
    o.kind = c.kind;
    o.code = c.code;
    o.addedDamping = 1;
    o.baseWeight = 1470.0;
    o.isolator = 40.0;
    o.damper = 6.0;
    Building b({980.0}, {400.0}, o);
    std::string console;
    EXPECT_EQ(b.Run(&console), 1);
    EXPECT_NE(console.find(c.why), std::string::npos) << console;
    EXPECT_EQ(b.Stage(), 2);
  }
  EXPECT_NE(core::DevicesNeedElastoPlasticAnalysis(2).find("解析種別2では"), std::string::npos);
}

// Springs whose direction code turns their ends (lower end at level i, upper end at level i - 1)
// leave the frame without an element from the ground: its element incidence cannot be inverted,
// and every member value would be no number. The run stops before its first step, naming the frame.
TEST(Tarrow, FrameWithoutElementForcesStopsTheRun) {
  Options o;
  o.endsCode = 3;
  Building b({980.0, 980.0}, {400.0, 300.0}, o);
  std::string console;
  EXPECT_EQ(b.Run(&console), 1);
  EXPECT_NE(console.find(" Run stopped: " + core::FrameWithoutElementForces(1, 1)), std::string::npos) << console;
  EXPECT_EQ(b.Stage(), 2);
  EXPECT_FALSE(fs::exists(b.work + "/" + ResultFileName(1, RESULT_REAL_FILE_PART)));
}

// Largest displacement error against the exact response at two steps: Runge-Kutta converges
// with the fourth power of the step, Newmark with the second, modal and direct alike.
TEST(Tarrow, SingleStoreyMethodsConvergeToTheExactResponse) {
  struct Case {
    int kind, code;
    double order;
  } cases[] = {{2, 0, 4.0}, {1, 0, 4.0}, {2, 4, 2.0}, {1, 4, 2.0}};
  for (const auto& c : cases) {
    double error[2];
    for (int level = 0; level < 2; ++level) {
      Options o;
      o.kind = c.kind;
      o.code = c.code;
      o.step = level == 0 ? 5000 : 2500;
      Building b({980.0}, {400.0}, o);
      std::string console;
      ASSERT_EQ(b.Run(&console), 0) << console;
      const double m = 980.0 * kFloorFactor, k = 400.0, damping = o.alpha * m + o.beta * k;
      const auto exact = ExactMaximum(m, damping, k, o.step, o.end);
      ASSERT_GT(exact.first, 1e-3);
      EXPECT_EQ(b.MaximumTime(4, 1), exact.second);
      error[level] = std::fabs(b.Maximum(4, 1) - exact.first) / exact.first;
    }
    EXPECT_LT(error[0], c.order > 3 ? 1e-5 : 1e-2) << c.kind << " " << c.code;
    EXPECT_NEAR(std::log2(error[0] / error[1]), c.order, 0.4) << c.kind << " " << c.code;
  }
}

TEST(Tarrow, SingleStoreyNewmarkMatchesTheTextbookMethod) {
  Options o;
  Building b({980.0}, {400.0}, o);
  std::string console;
  ASSERT_EQ(b.Run(&console), 0) << console;
  const double m = 980.0 * kFloorFactor, k = 400.0, c = o.alpha * m + o.beta * k;
  const auto [expected, when] = TextbookMaximum(m, c, k, o.step, o.end);
  ASSERT_GT(expected, 1e-3);
  EXPECT_NEAR(b.Maximum(4, 1), expected, 1e-10 * expected);
  EXPECT_EQ(b.MaximumTime(4, 1), when);
  EXPECT_EQ(b.Stage(), 3);
  EXPECT_NE(console.find("CalculateWaveNo: 1"), std::string::npos) << console;
  EXPECT_NE(console.find("   [X]:Test wave of t"), std::string::npos) << console;
}

// The wave library writes a record's name zero-padded: the console shows the name and blanks,
// never the zero bytes after it.
TEST(Tarrow, ConsoleShowsAZeroPaddedWaveNameWithBlanks) {
  struct Case {
    const char* title;
    char pad;
    const char* line;
  } cases[] = {{"ELCENTRO", '\0', "\n    [X]:ELCENTRO         \n"},
               {"ELCENTRO", ' ', "\n    [X]:ELCENTRO         \n"},
               {"A name of more than twenty bytes", '\0', "\n    [X]:A name of more th\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Options o;
    Building b({980.0}, {400.0}, o);
    b.WriteWave(c.title, c.pad);
    std::string console;
    ASSERT_EQ(b.Run(&console), 0) << console;
    EXPECT_EQ(console.find('\0'), std::string::npos);
    EXPECT_NE(console.find(c.line), std::string::npos) << console;
  }
}

TEST(Tarrow, RefusesToRunBeforeTheEigenvalueProgramAndOnPrecheckErrors) {
  struct Case {
    int stage, errors;
    const char* message;
  } cases[] = {{1, 0, "固有値解析が終わっていません"}, {2, 1, "Program is stop! Error(s) in data. Press Enter key."}};
  for (const auto& c : cases) {
    Options o;
    o.stage = c.stage;
    o.errors = c.errors;
    Building b({980.0}, {400.0}, o);
    std::string console;
    EXPECT_EQ(b.Run(&console), 1);  // returns at the end of input: no terminal needed
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_EQ(b.Stage(), c.stage);
    EXPECT_FALSE(fs::exists(b.work + "/" + ResultFileName(1, RESULT_REAL_FILE_PART)));
  }
}

TEST(Tarrow, OptionsWithoutAStepRoutineAreRefused) {
  Options o;
  o.code = -1;
  o.form = 1;  // displacement form with beta = 0
  Building b({980.0}, {400.0}, o);
  std::string console;
  EXPECT_EQ(b.Run(&console), 1);
  EXPECT_NE(console.find("変位形はβ=0では使えません"), std::string::npos) << console;
  EXPECT_EQ(console.find("File error"), std::string::npos) << console;  // no file is at fault
  EXPECT_EQ(b.Stage(), 2);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A case that cannot be analysed stops with one line that names the cause, and the run does not
// reach its last stage: modal superposition without modes (a floor without mass), a step that
// is not positive.
TEST(Tarrow, StoppedCasesAreNamedOnceWithTheirCause) {
  struct Case {
    int kind;
    double weight;
    int32_t step;
    const char* line;
    const char* cause;
  } cases[] = {{1, 0.0, 5000, "Case 1 is stopped: モード重ね合わせに使う建物全体のモードが得られません",
                "質量行列が正定値ではありません"},
               {2, 980.0, 0, "Case 1 is stopped: 時間刻み0マイクロ秒", "が正ではありません"}};
  for (const Case& c : cases) {
    Options o;
    o.kind = c.kind;
    o.step = c.step;
    Building b({c.weight}, {400.0}, o);
    std::string console;
    EXPECT_EQ(b.Run(&console), 1);
    EXPECT_EQ(Count(console, c.line), 1) << console;
    EXPECT_NE(console.find(c.cause), std::string::npos) << console;
    EXPECT_EQ(b.Stage(), 2);
  }
}

TEST(Tarrow, CaseWhoseStepThePrecheckWouldRefuseIsNotAnalysed) {
  // The step is taken from the work file as it stands: one that gives more steps than the
  // pre-check accepts stops the case with a message before any step.
  struct Case {
    int32_t step, end;
    const char* message;
  } cases[] = {
      {1, 3000000, "Case 1 is stopped: 解析時間刻み1マイクロ秒では3000001ステップになります"},
      {100, 200000000, "Case 1 is stopped: 解析時間刻み100マイクロ秒では2000001ステップになります"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Options o;
    o.step = c.step;
    o.end = c.end;
    Building b({980.0}, {400.0}, o);
    std::string console;
    EXPECT_EQ(b.Run(&console), 1);
    EXPECT_NE(console.find(c.message), std::string::npos) << console;
    EXPECT_EQ(b.Stage(), 2);
  }
  // A small step the pre-check accepts runs.
  Options o;
  o.step = 100;
  o.end = 100000;
  Building b({980.0}, {400.0}, o);
  std::string console;
  EXPECT_EQ(b.Run(&console), 0) << console;
  EXPECT_EQ(b.Stage(), 3);
}

TEST(Tarrow, TheStageSaysCompleteOnlyWhenEveryResultFileIs) {
  // A complete run, then one whose writes fail part way: the stage on disk falls back to the
  // eigenvalues at once and stays there; a new run gives the uninterrupted results.
  Options o;
  o.historyInterval = 10000;
  Building b({1176.0, 980.0}, {1500.0, 1100.0}, o);
  std::string console;
  ASSERT_EQ(b.Run(&console), 0) << console;
  EXPECT_EQ(b.Stage(), 3);
  const double complete = b.Maximum(4, 2);
  const std::string history = b.work + "/" + ResultFileName(1, HISTORY_REAL_FILE_PART);
  const auto full = fs::file_size(history);

  EXPECT_NE(b.Run(&console, "ulimit -f 4"), 0) << console;
  EXPECT_EQ(b.Stage(), 2);

  ASSERT_EQ(b.Run(&console), 0) << console;
  EXPECT_EQ(b.Stage(), 3);
  EXPECT_EQ(b.Maximum(4, 2), complete);
  EXPECT_EQ(fs::file_size(history), full);
}

TEST(Tarrow, HistoryFilesHoldEveryOutputStepWhole) {
  // The last fields of a step need not be written; the file still reaches the end of its last
  // step, so that a reader can tell a complete file from one cut short.
  Options o;
  o.historyStart = 20000;
  o.historyInterval = 30000;
  Building b({980.0}, {400.0}, o);
  std::string console;
  ASSERT_EQ(b.Run(&console), 0) << console;
  const int64_t steps = (o.end - o.historyStart) / o.historyInterval + 1;
  for (int unit : {UNIT_HISTORY_SHORT, UNIT_HISTORY_REAL}) {
    SCOPED_TRACE(unit);
    const std::string path = b.work + "/" + ResultFileName(1, StoreUnitFileName(unit));
    EXPECT_EQ(int64_t(fs::file_size(path)), UnitRecordCount(b.state.store, unit) * steps * StoreUnitRecordLength(unit));
  }
}

}  // namespace

namespace {

// Three storeys with Rayleigh damping (classical): modal superposition over all modes gives
// the direct integration's response, for Newmark and for Runge-Kutta.
TEST(Tarrow, ThreeStoreysModalEqualsDirect) {
  const std::vector<double> w{1176.0, 980.0, 784.0}, k{1500.0, 1100.0, 700.0};
  for (int code : {4, 0}) {
    double max[2][3];
    for (int kind : {1, 2}) {
      Options o;
      o.kind = kind;
      o.code = code;
      Building b(w, k, o);
      std::string console;
      ASSERT_EQ(b.Run(&console), 0) << console;
      for (int i = 1; i <= 3; ++i) max[kind - 1][i - 1] = b.Maximum(4, i);
      EXPECT_EQ(b.Stage(), 3);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(max[1][i], 1e-4);
      EXPECT_NEAR(max[0][i], max[1][i], 1e-8 * max[1][i]) << "code " << code << " storey " << i + 1;
    }
  }
}

}  // namespace
