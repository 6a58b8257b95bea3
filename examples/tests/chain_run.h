// The analysis chain as the analysis run starts it, for the end-to-end tests: a solver folder
// with the installed data files, a data folder with a solver input text and the El Centro wave
// record, the programs as built run in turn, and the model store read back as the later
// programs read it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "testsupport.h"

extern "C" void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
                       double* work, const int* lwork, int* info);
extern "C" void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                       double* b, const int* ldb, double* w, double* work, const int* lwork, int* info);

namespace chaintest {

namespace fs = std::filesystem;

// K x = lambda M x, K symmetric and M positive definite (n x n, either storage order): the
// eigenvalues ascending; with `vectors`, the M-normalised vectors (x' M x = 1) in its columns,
// column-major.
inline std::vector<double> GeneralizedEigen(std::vector<double> K, std::vector<double> M,
                                            std::vector<double>* vectors = nullptr) {
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(M.size()))));
  std::vector<double> w(static_cast<size_t>(n)), work(static_cast<size_t>(64 * n + 64));
  const int itype = 1, lwork = static_cast<int>(work.size());
  int info = 0;
  dsygv_(&itype, vectors ? "V" : "N", "L", &n, K.data(), &n, M.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  if (vectors) *vectors = std::move(K);
  return w;
}

using testsupport::ReplaceAll;

// A solver folder with the installed data files, a data folder with the input text of an example
// (or of a test fixture) and the El Centro wave record, and the control files that join them.
class Chain {
 public:
  explicit Chain(const std::string& model) : model_(model) {
    MakeFolders();
    const std::string example = std::string(CHAIN_EXAMPLES) + "/" + model;
    fs::copy_file(example + "/" + model + ".mav", data + "/" + model + ".mav");
    std::string control = testsupport::ReadBytes(example + "/VELKORA5.KX5.in");
    testsupport::WriteBytes(solver + "/VELKORA5.KX5", ReplaceAll(ReplaceAll(control, "@DATA@", data), "@WORK@", work));
    std::string waveControl = testsupport::ReadBytes(example + "/VELKWAVE.KX5.in");
    testsupport::WriteBytes(solver + "/VELKWAVE.KX5", ReplaceAll(waveControl, "@WAVES@", waves));
  }

  // The chain on the input text `name`.mav of the tests' own data (CHAIN_FIXTURES).
  struct FromFixture {};
  Chain(FromFixture, const std::string& name) : model_(name) {
    MakeFolders();
    fs::copy_file(std::string(CHAIN_FIXTURES) + "/" + name + ".mav", data + "/" + name + ".mav");
    testsupport::WriteBytes(solver + "/VELKORA5.KX5",
                            "*Data\r\n" + data + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\n" + name + ".mav\r\n");
    testsupport::WriteBytes(solver + "/VELKWAVE.KX5", "*Work\r\n" + waves + "\r\n");
  }

  // The chain on a solver input text made by the test, as `name`.mav.
  struct FromText {};
  Chain(FromText, const std::string& name, const std::string& text) : model_(name) {
    MakeFolders();
    testsupport::WriteBytes(data + "/" + name + ".mav", text);
    testsupport::WriteBytes(solver + "/VELKORA5.KX5",
                            "*Data\r\n" + data + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\n" + name + ".mav\r\n");
    testsupport::WriteBytes(solver + "/VELKWAVE.KX5", "*Work\r\n" + waves + "\r\n");
  }

  // Runs a program in the solver folder without any key to press; its console output goes to
  // `out`. Gives the exit status.
  int Run(const std::string& program, const std::string& arguments = "", std::string* out = nullptr) {
    const std::string log = dir.file("console.txt");
    const std::string command =
        "cd '" + solver + "' && '" + program + "' " + arguments + " </dev/null >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    if (out != nullptr) *out = testsupport::ReadBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The wave record, a pre-check without errors, the eigenvalue and the response programs, each
  // ending with exit status 0 (call through ASSERT_NO_FATAL_FAILURE).
  void RunThroughResponse() {
    ASSERT_NO_FATAL_FAILURE(RunThroughEigen());
    std::string out;
    ASSERT_EQ(Run(CHAIN_TARROW, "", &out), 0) << out;
  }

  // The wave, the pre-check without an error and the eigenvalue analysis (call through
  // ASSERT_NO_FATAL_FAILURE).
  void RunThroughEigen() {
    ASSERT_EQ(MakeWave(), 0);
    std::string out;
    ASSERT_EQ(Run(CHAIN_CAVELL, "", &out), 0) << out;
    EXPECT_EQ(Report(), std::vector<std::string>{model_ + ".mav -     0 error(s)."});
    ASSERT_EQ(Run(CHAIN_MODRIN, "", &out), 0) << out;
  }

  // The chain through the CSV export (call through ASSERT_NO_FATAL_FAILURE); where a program
  // before the export fails, the pre-check's report is told beside it.
  void RunThroughExport() {
    RunThroughResponse();
    if (testing::Test::HasFatalFailure()) {
      for (const std::string& l : Report()) ADD_FAILURE() << l;
      return;
    }
    std::string out;
    ASSERT_EQ(Run(CHAIN_CSV_EXPORT, "'" + data + "'", &out), 0) << out;
  }

  // The CSV export and its tables (call through ASSERT_NO_FATAL_FAILURE).
  void ExportCsv() {
    std::string out;
    ASSERT_EQ(Run(CHAIN_CSV_EXPORT, "'" + data + "'", &out), 0) << out;
    for (const std::string name : {"入力.csv", "固有.csv", "応答 1.csv"})
      EXPECT_GT(plat::FileSize(data + "/" + name), 0) << name;
    EXPECT_FALSE(plat::ListDirectory(data + "/History(1)").empty());
    ExpectStoreyDriftAngles();
  }

  // The tables of the storeys' largest responses (the section "［重心間" of the first case's
  // maximum-response file): by the table's heading up to its first comma, the value of each row
  // ("Ｘ- 1", ...).
  std::map<std::string, std::map<std::string, double>> StoreyMaxima() const {
    std::vector<std::string> lines;
    EXPECT_TRUE(plat::ReadTextLines(data + "/応答 1.csv", lines));
    std::map<std::string, std::map<std::string, double>> tables;
    std::map<std::string, double>* under = nullptr;
    bool storeys = false;
    for (const std::string& line : lines) {
      if (line.rfind("［", 0) == 0) storeys = line.rfind("［重心間", 0) == 0;
      if (!storeys) continue;
      const size_t comma = line.find(',');
      if (line.rfind("最大", 0) == 0) {
        under = &tables[line.substr(0, comma)];
      } else if (under != nullptr && line.rfind("Ｘ-", 0) == 0) {
        (*under)[line.substr(0, comma)] = plat::AtoF(line.substr(comma + 1));
      }
    }
    return tables;
  }

  // The table whose heading begins with `prefix` (none: empty).
  static std::map<std::string, double> Table(const std::map<std::string, std::map<std::string, double>>& tables,
                                             const std::string& prefix) {
    for (const auto& [heading, rows] : tables)
      if (heading.rfind(prefix, 0) == 0) return rows;
    return {};
  }

  // Every storey's largest drift angle is its largest drift over its height, to the printed
  // digits, and none is zero: heights from the first storey up (the example storeys are all
  // 350 cm high).
  void ExpectStoreyDriftAngles(const std::vector<double>& heights = {}) {
    auto tables = StoreyMaxima();
    std::map<std::string, double> drift = Table(tables, "最大変位(層間変位)"), angle = Table(tables, "最大層間変形角");
    ASSERT_FALSE(drift.empty());
    ASSERT_EQ(angle.size(), drift.size());
    for (const auto& [storey, d] : drift) {
      SCOPED_TRACE(storey);
      const size_t number = static_cast<size_t>(std::atoi(storey.substr(std::string("Ｘ-").size()).c_str()));
      ASSERT_TRUE(heights.empty() || (number >= 1 && number <= heights.size()));
      const double height = heights.empty() ? 350.0 : heights[number - 1];
      EXPECT_GT(angle[storey], 0.0);
      EXPECT_NEAR(angle[storey], d / height, 2e-4 * d / height);
    }
  }

  int MakeWave() {
    return Run(CHAIN_WAVE_RECORD,
               std::string("'") + CHAIN_EXAMPLES + "/data/elcentro-1940-ns.txt' '" + waves + "' ELCENTRO 980.665");
  }

  std::vector<std::string> Report() const {
    return testsupport::CrLfLines(testsupport::ReadBytes(data + "/PreCheck.txt"));
  }

  // Values of the model store as the later programs read them.
  struct Store {
    int stage = 0;
    double omega1 = 0.0;
    std::vector<double> periods;
    std::vector<double> allPeriods;       // of the whole structure, base freedoms included
    std::vector<double> dampingRatios;    // of the modes of the superstructure, as its damping was built
    std::vector<double> maxDisplacement;  // per freedom, of wave 1 (when its results exist)
    // Of wave 1, per frame element of the first X frame: the largest deformation and force.
    std::vector<double> memberDeformation, memberForce;
    std::vector<int> memberModel;  // the restoring-force code each member runs on (0: frame rule)
    // Of wave 1, per frame element of the first X frame after the last step: its upper level,
    // length, shear force and moment at its lower end.
    std::vector<int> memberUpper;
    std::vector<double> memberLength, memberShear, memberMoment;
    // Of wave 1, per multi-shear-spring element: its largest deformation in X, then in Y.
    std::vector<double> mssMaxDeformation;
    // The mass and damping matrices of the whole structure as the eigenvalue program stored
    // them (column-major, of the order of the freedoms): those of the superstructure when there
    // is no base.
    int order = 0;
    std::vector<double> mass, damping;
    // The stiffness matrix of the superstructure (column-major, of its order).
    std::vector<double> stiffness;
  };
  // Opens the model store the programs left in the solver folder, hands it and its counts to
  // `read` and closes it again; `read`'s result is returned.
  template <class Read>
  auto WithModelStore(Read&& read) const {
    struct Opened {
      core::CoreState state;
      std::string back = plat::CurrentDirectory();
      int16_t errors = 0;
      ~Opened() {
        core::OpenEigenModelFiles(state, 1, errors);
        plat::SetCurrentDirectory(back);
      }
    } opened;
    plat::SetCurrentDirectory(solver);
    core::CoreState& state = opened.state;
    state.SilentMode = 1;
    core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
    core::LoadControlFiles(state);
    core::ModelCountTables counts(state.limits);
    core::LoadModelHeader(state, counts);
    core::OpenEigenModelFiles(state, 0, opened.errors);
    return read(state, counts);
  }
  Store ReadStore() const {
    return WithModelStore([](core::CoreState& state, const core::ModelCountTables& counts) {
      return StoreOf(state, counts);
    });
  }
  static Store StoreOf(core::CoreState& state, const core::ModelCountTables& counts) {
    Store result;
    result.stage =
        core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0);
    result.omega1 = core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, 50, 1, 0, 0);
    for (int mode = 1; mode <= state.dofs.superstructureOrder; ++mode) {
      result.periods.push_back(
          core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_EIGEN_UPPER, 3, mode, 0, 0));
      result.dampingRatios.push_back(
          core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_EIGEN_UPPER, 10, mode, 0, 0));
    }
    result.order = state.dofs.wholeOrder;
    if (state.dofs.baseOrder > 0)
      for (int mode = 1; mode <= result.order; ++mode)
        result.allPeriods.push_back(
            core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_EIGEN_ALL, 3, mode, 0, 0));
    const int ld = state.limits(core::LIMIT_DOFS);
    for (auto [field, matrix] : {std::pair{1, &result.mass}, {3, &result.damping}}) {
      std::vector<double> full(size_t(ld) * size_t(ld), 0.0);
      core::RecordStoreTransferSymmetricMatrix(state, ld, 1, core::UNIT_MODEL_PAIR, state.dofs.baseOrder > 0 ? 44 : 42,
                                               field, 1, 0, 0, 1, result.order, full.data());
      for (int j = 0; j < result.order; ++j)
        for (int i = 0; i < result.order; ++i) matrix->push_back(full[size_t(j) * size_t(ld) + size_t(i)]);
    }
    {
      const int nup = state.dofs.superstructureOrder;
      std::vector<double> full(size_t(ld) * size_t(ld), 0.0);
      core::RecordStoreTransferSymmetricMatrix(state, ld, 1, core::UNIT_MODEL_PAIR, 42, 2, 1, 0, 0, 1, nup, full.data());
      for (int j = 0; j < nup; ++j)
        for (int i = 0; i < nup; ++i) result.stiffness.push_back(full[size_t(j) * size_t(ld) + size_t(i)]);
    }
    const std::string results = core::WorkFilePath(state.slots, core::ResultFileName(1, core::RESULT_REAL_FILE_PART));
    if (plat::FileExists(results)) {
      state.files.OpenDirect(core::UNIT_RESULT_REAL, results, 8, core::OpenStatus::kOld);
      for (int i = 1; i <= state.dofs.wholeOrder; ++i)
        result.maxDisplacement.push_back(
            core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, 4, i, 0, 0));
      const int members = state.header(core::HEADER_FRAMES_X) > 0 ? counts.FrameSizeTable(1, 1, 2) : 0;
      for (int e = 1; e <= members; ++e) {
        result.memberModel.push_back(
            core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_FREL, 21, 1, 1, e));
        result.memberDeformation.push_back(
            core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_FREL, 4, 1, 1, e));
        result.memberForce.push_back(
            core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_FREL, 5, 1, 1, e));
        result.memberUpper.push_back(
            core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_FREL, 43, 1, 1, e));
        result.memberLength.push_back(
            core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, 61, 1, 1, e));
        result.memberShear.push_back(
            core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_FREL, 15, 1, 1, e));
        result.memberMoment.push_back(
            core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_FREL, 16, 1, 1, e));
      }
      for (int e = 1; e <= state.header(core::HEADER_MSS_ELEMENTS); ++e)
        for (int field : {4, 24})
          result.mssMaxDeformation.push_back(
              core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_MUSS, field, e, 0, 0));
      state.files.Close(core::UNIT_RESULT_REAL);
    }
    return result;
  }

  // The lines of the response program's warning file (none when it wrote none).
  std::vector<std::string> Warnings() const {
    const std::string path = data + "/" + core::RESPONSE_WARNING_FILE_NAME;
    if (!plat::FileExists(path)) return {};
    return testsupport::CrLfLines(testsupport::ReadBytes(path));
  }

  testsupport::ScratchDir dir;
  std::string solver, data, work, waves;

 private:
  void MakeFolders() {
    solver = dir.file("Solv");
    data = dir.file("data");
    work = data + "/work";
    waves = data + "/waves";
    for (const std::string& d : {solver, work, waves}) fs::create_directories(d);
    for (const auto& entry : fs::directory_iterator(CHAIN_SOLVER_DATA))
      fs::copy_file(entry.path(), fs::path(solver) / entry.path().filename());
  }

  std::string model_;
};

// The input text of a chain's model `name` with each (from, to) replaced, for variants of an
// example building or fixture; a `from` the text lacks fails the test.
inline void EditInput(Chain& c, const std::string& name, const std::vector<std::pair<std::string, std::string>>& edits) {
  const std::string path = c.data + "/" + name + ".mav";
  std::string text = testsupport::ReadBytes(path);
  for (const auto& [from, to] : edits) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  testsupport::WriteBytes(path, text);
}

// Periods of the undamped system K x = w2 M x from the longest, M diagonal with the masses m and K
// column-major of their order, solved by LAPACK on M^-1/2 K M^-1/2 (the test links LAPACK).
inline std::vector<double> Periods(const std::vector<double>& m, std::vector<double> K) {
  const int n = static_cast<int>(m.size());
  std::vector<double> w(m.size()), work(64 * m.size() + 64);
  for (size_t j = 0; j < m.size(); ++j)
    for (size_t i = 0; i < m.size(); ++i) K[j * m.size() + i] /= std::sqrt(m[i] * m[j]);
  const int lwork = static_cast<int>(work.size());
  int info = 0;
  dsyev_("N", "L", &n, K.data(), &n, w.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  std::vector<double> periods;
  for (double lambda : w) periods.push_back(2.0 * M_PI / std::sqrt(lambda));
  return periods;
}

// The ground acceleration of the example (cm/s2) at time t: the record in g scaled by 980.665,
// kept to 1/10000 as the wave record file holds it, linear between the samples.
class ElCentro {
 public:
  ElCentro() {
    std::vector<std::string> lines;
    EXPECT_TRUE(plat::ReadTextLines(std::string(CHAIN_EXAMPLES) + "/data/elcentro-1940-ns.txt", lines));
    for (const std::string& line : lines) {
      const double g = plat::AtoF(line.substr(line.find('\t') + 1));
      samples_.push_back(std::llround(980.665 * g * 10000.0 + 1e-10) / 10000.0);
    }
  }
  double operator()(double t) const {
    const double x = t / 0.02;
    const size_t i = static_cast<size_t>(x);
    if (i + 1 >= samples_.size()) return samples_.back();
    return samples_[i] + (x - static_cast<double>(i)) * (samples_[i + 1] - samples_[i]);
  }

 private:
  std::vector<double> samples_;
};

// The textbook incremental Newmark method (gamma 1/2, beta 1/4) of freedoms with masses m (a
// diagonal mass matrix), the symmetric stiffness K of their order and damping C = c K, from rest
// under the ground motion, which acts on the freedoms whose `influence` is 1 (all when it is
// empty); `observe` sees the displacements after every step.
template <typename Observe>
void NewmarkSteps(const std::vector<double>& m, const std::vector<double>& K, double c, double dt, double end,
                  const ElCentro& ground, std::vector<double> influence, Observe&& observe) {
  const size_t N = m.size();
  if (influence.empty()) influence.assign(N, 1.0);
  auto at = [&](const std::vector<double>& A, size_t i, size_t j) { return A[i * N + j]; };
  const double beta = 0.25, gamma = 0.5;
  std::vector<double> u(N, 0.0), v(N, 0.0), a(N, 0.0), rhs(N), du(N), p(N, 0.0);
  const long steps = std::lround(end / dt);
  for (long s = 1; s <= steps; ++s) {
    const double g = ground(static_cast<double>(s) * dt);
    // Kh du = dp + M (v / (beta dt) + a / (2 beta)) + C (gamma / beta v + dt (gamma / (2 beta) - 1) a)
    std::vector<double> Kh(N * N);
    for (size_t i = 0; i < N; ++i)
      for (size_t j = 0; j < N; ++j)
        Kh[i * N + j] = at(K, i, j) * (1.0 + gamma / (beta * dt) * c) + (i == j ? m[i] / (beta * dt * dt) : 0.0);
    for (size_t i = 0; i < N; ++i) {
      double cv = 0.0;
      for (size_t j = 0; j < N; ++j) cv += c * at(K, i, j) * (gamma / beta * v[j] + dt * (gamma / (2 * beta) - 1) * a[j]);
      rhs[i] = (-m[i] * influence[i] * g - p[i]) + m[i] * (v[i] / (beta * dt) + a[i] / (2 * beta)) + cv;
    }
    // Gaussian elimination (the effective matrix is positive definite)
    for (size_t col = 0; col < N; ++col)
      for (size_t row = col + 1; row < N; ++row) {
        const double f = Kh[row * N + col] / Kh[col * N + col];
        for (size_t j = col; j < N; ++j) Kh[row * N + j] -= f * Kh[col * N + j];
        rhs[row] -= f * rhs[col];
      }
    for (size_t i = N; i-- > 0;) {
      double sum = rhs[i];
      for (size_t j = i + 1; j < N; ++j) sum -= Kh[i * N + j] * du[j];
      du[i] = sum / Kh[i * N + i];
    }
    for (size_t i = 0; i < N; ++i) {
      const double dv = gamma / (beta * dt) * du[i] - gamma / beta * v[i] + dt * (1 - gamma / (2 * beta)) * a[i];
      u[i] += du[i];
      v[i] += dv;
    }
    for (size_t i = 0; i < N; ++i) p[i] = -m[i] * influence[i] * g;
    for (size_t i = 0; i < N; ++i) {
      double f = 0.0;
      for (size_t j = 0; j < N; ++j) f += at(K, i, j) * (u[j] + c * v[j]);
      a[i] = (p[i] - f) / m[i];
    }
    observe(u);
  }
}

// The largest |u| per freedom of NewmarkSteps.
inline std::vector<double> NewmarkMaxima(const std::vector<double>& m, const std::vector<double>& K, double c,
                                         double dt, double end, const ElCentro& ground,
                                         std::vector<double> influence = {}) {
  std::vector<double> best(m.size(), 0.0);
  NewmarkSteps(m, K, c, dt, end, ground, std::move(influence), [&](const std::vector<double>& u) {
    for (size_t i = 0; i < u.size(); ++i) best[i] = std::max(best[i], std::fabs(u[i]));
  });
  return best;
}

// A spring on the standard rule with a bilinear skeleton (kinematic hardening): stiffness k,
// yield force fy, second slope alpha k, and the state it holds (its plastic deformation and back
// force).
struct BilinearSpring {
  double k = 0.0, fy = 0.0, alpha = 0.0;
  double plastic = 0.0, back = 0.0;
  // The force at the deformation x by the rule: the state moves on to x's and `tangent` is the
  // slope of the branch it ends on. A copy tries a deformation without moving the state.
  double Force(double x, double& tangent) {
    const double hardening = alpha * k / (1.0 - alpha), trial = k * (x - plastic), over = std::fabs(trial - back) - fy;
    tangent = k;
    if (over <= 0.0) return trial;
    const double sign = trial - back > 0.0 ? 1.0 : -1.0, slip = over / (k + hardening);
    plastic += sign * slip;
    back += sign * hardening * slip;
    tangent = k * hardening / (k + hardening);
    return trial - sign * k * slip;
  }
};

// A bilinear oscillator (a BilinearSpring): mass m, stiffness k, yield force fy and second slope
// alpha k, from rest, under the ground acceleration given every dt (linear in between), by
// Newmark's average acceleration with Newton iterations on the return mapping, `sub` steps to each
// interval. Its damping coefficient is damping(tangent) with the tangent the storey had at the
// start of each step, as a damping matrix rebuilt after each change of stiffness has it. Its
// displacement at each time of the ground's.
template <typename Damping>
inline std::vector<double> BilinearOscillator(double m, double k, double fy, double alpha, const std::vector<double>& ground,
                                              double dt, int sub, Damping&& damping) {
  const double h = dt / sub;
  BilinearSpring spring{k, fy, alpha};
  double u = 0.0, v = 0.0, a = ground.empty() ? 0.0 : -ground[0], tangent = k;
  std::vector<double> out{0.0};
  for (size_t n = 0; n + 1 < ground.size(); ++n)
    for (int j = 1; j <= sub; ++j) {
      const double g = ground[n] + (ground[n + 1] - ground[n]) * j / sub, c = damping(tangent);
      double x = u + h * v + h * h / 4.0 * a;
      for (int iteration = 0; iteration < 50; ++iteration) {
        const double an = (x - u - h * v - h * h / 4.0 * a) * 4.0 / (h * h), vn = v + h / 2.0 * (a + an);
        BilinearSpring tried = spring;
        double t = k;
        const double residual = m * (an + g) + c * vn + tried.Force(x, t);
        if (std::fabs(residual) <= 1e-12 * fy) break;
        x -= residual / (4.0 * m / (h * h) + 2.0 * c / h + t);
      }
      const double an = (x - u - h * v - h * h / 4.0 * a) * 4.0 / (h * h);
      spring.Force(x, tangent);
      v += h / 2.0 * (a + an);
      u = x;
      a = an;
      if (j == sub) out.push_back(u);
    }
  return out;
}

// A number as the tests write it into a solver input text.
// The seeds of a long sweep run by hand: "first-last" in the environment variable `variable`;
// none when it is not set or not of that form.
inline std::vector<uint32_t> SeedsOfEnvironment(const char* variable) {
  std::vector<uint32_t> seeds;
  if (const char* range = std::getenv(variable)) {
    unsigned first = 0, last = 0;
    if (std::sscanf(range, "%u-%u", &first, &last) == 2)
      for (unsigned s = first; s <= last; ++s) seeds.push_back(s);
  }
  return seeds;
}

inline std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// The cells of a CSV line.
inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t from = 0;
  for (size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1)
    cells.push_back(line.substr(from, at - from));
  cells.push_back(line.substr(from));
  return cells;
}

// A table of the CSV export's time histories: the rows whose column `timeColumn` is a time.
inline std::vector<std::vector<double>> HistoryRows(const std::string& path, size_t timeColumn) {
  std::vector<std::vector<double>> rows;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1) fields.push_back(line.substr(from, at - from));
    fields.push_back(line.substr(from));
    if (fields.size() <= timeColumn || fields[timeColumn].empty()) continue;
    char* end = nullptr;
    std::strtod(fields[timeColumn].c_str(), &end);
    if (end == fields[timeColumn].c_str() || *end != '\0') continue;
    std::vector<double> row;
    for (const std::string& f : fields) row.push_back(plat::AtoF(f));
    rows.push_back(row);
  }
  return rows;
}

// The frame element of storey `i` on the X frame X1: its direction, frames and elements.
inline std::string StoreyElement(int i) { return "1,1,1," + std::to_string(i) + "," + std::to_string(i); }

// The blocks of a shear frame's solver input ahead of its analysis as the tests of a small building
// give them: the title, the unit system (kN, or tf and cm), the X freedom, `storeys` floors on the
// X frame X1 of one member a storey, one wave, group and case, no matrices given and one eigen
// analysis ("*Titl" to "*Eign").
inline std::string StoreyControlText(const std::string& title, int storeys, bool tf) {
  const std::string n = std::to_string(storeys);
  std::string t;
  for (const std::string& line : std::initializer_list<std::string>{
           "*Titl", "1," + title, "*Unit", tf ? "1" : "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", n, "*Fram", "1,0",
           "*FramMaEl", "1,1,1," + n + "," + n, "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign",
           "1"})
    t += line + "\r\n";
  return t;
}

// The cases of a run and its analysis as the generated buildings give them: `waves` records, the
// groups with the count of cases each holds (`groups`: the record of each case, per group), no
// matrices given, one eigen analysis, and the damping and response words typed ("*Wave" to
// "*Resp").
inline std::string CasesAndAnalysisText(size_t waves, const std::vector<std::vector<int>>& groups,
                                        const std::string& damping, const std::string& response) {
  std::string t = "*Wave\r\n" + std::to_string(waves) + "\r\n*Grop\r\n" + std::to_string(groups.size()) + "\r\n*Case\r\n";
  for (size_t g = 1; g <= groups.size(); ++g)
    t += std::to_string(g) + "," + std::to_string(g) + "," + std::to_string(groups[g - 1].size()) + "\r\n";
  return t + "*Matr\r\n0,0,0\r\n*Eign\r\n1\r\n*Damp\r\n" + damping + "\r\n*Resp\r\n" + response + "\r\n";
}

// The storeys of a shear frame as the tests of a small building give them: `storeys` floors
// 350 cm apart named 1F, 2F, ... and RF, each weighing `weight` (as written), on the X frame X1 of
// one spring a storey: the blocks "*FlorName" to "*FrElData" of a solver input.
inline std::string StoreyFrameText(int storeys, const std::string& weight) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*FlorName");
  for (int i = 1; i <= storeys; ++i)
    line(std::to_string(i) + "," + std::to_string(i) + "," + (i == storeys ? "RF" : std::to_string(i) + "F"));
  line("*FlorHeig");
  for (int i = 1; i <= storeys; ++i) {
    const std::string f = std::to_string(i);
    line(f + "," + f + "," + f + "," + Number(350.0 * i));
  }
  line("*FlorWeig");
  line("1," + std::to_string(storeys) + "," + weight + "," + weight + ",0.0");
  line("*FramName");
  line("1,1,1,X1");
  line("*FramModl");
  line("1,1,1,0,0");
  line("*FrMaData");
  for (int i = 1; i <= storeys; ++i)
    line("1,1,1," + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(i));
  line("*FrElData");
  for (int i = 1; i <= storeys; ++i)
    line(StoreyElement(i) + "," + std::to_string(i) + "," + std::to_string(i == 1 ? -1 : i - 1) + "," +
         std::to_string(i) + ",1");
  return t;
}

// A building of `storeys` (1 or 2) storeys of 980 kN on members of `member` kN/cm, modal damping of
// 2 %, with the device of definition 1 beside the first storey (down to the base) or between the
// floors of two storeys: the text from its title to its "*ModeDamp1" line, the wave and case lines
// the caller's. `rest` follows the device's "*FrElRest" entry (",1" and any factor), `definition`
// the "*RestData" line's fields after "1,1,".
struct StoreyDevice {
  std::string title;
  bool tf = false, between = false;
  int integrator = 4, rateRule = 1;
  double member = 150.0;
  std::string rest = ",1", name, definition;
};
inline std::string StoreyDeviceText(const StoreyDevice& d) {
  const double f = d.tf ? 1.0 / 9.80665 : 1.0;
  const int storeys = d.between ? 2 : 1;
  const std::string n = std::to_string(storeys + 1), s = std::to_string(storeys);
  const std::string device = "1,1,1," + n + "," + n;
  std::string t = StoreyControlText(d.title, storeys, d.tf);
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1," + s + "," + s + "\r\n",
                              "*FramMaEl\r\n1,1,1," + s + "," + n + "\r\n*Rest\r\n1\r\n");
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*Damp");
  line("2,0");
  line("*Resp");
  line("3," + std::to_string(d.integrator) + ",0,0,0,0,0,0");
  line("*Modl");
  line("0,0," + std::to_string(d.rateRule) + ",0,0");
  t += StoreyFrameText(storeys, Number(980.0 * f));
  line(device + "," + s + "," + (d.between ? "1" : "-1") + "," + s + ",1");
  line("*FrElStif");
  for (int i = 1; i <= storeys; ++i) line(StoreyElement(i) + "," + Number(d.member * f));
  line("*FrElRest");
  line(device + d.rest);
  line("*RestName");
  line("1,1," + d.name);
  line("*RestData");
  line("1,1," + d.definition);
  line("*FrElStep");
  line("1,1,1," + n + "," + n + ",1");
  line("*ModeDamp1");
  line("1," + s + ",0.02");
  return t;
}

// What the tests of a shear frame read of a run through the response program and the CSV export:
// the model store, the response program's warnings, each storey's drift ("Fe-" tables) and
// floor velocity ("Fl-" tables) at each output step, and the rows of the energy table; where the
// input asks for the histories of the X frame X1's elements, each element's deformation and force
// at each output step ("El-" tables, without their branch-origin rows), and the ground
// acceleration in X at each output step.
struct StoreyRun {
  Chain::Store store;
  std::vector<std::string> warnings;
  std::vector<std::vector<double>> drift, velocity;                   // per storey, per output step
  std::vector<std::vector<double>> shear;                             // per storey, per output step, in X
  std::vector<std::vector<double>> driftY, shearY;                    // the same in Y
  std::map<std::string, std::map<std::string, double>> storeyMaxima;  // as Chain::StoreyMaxima
  std::vector<std::vector<double>> energy;
  std::vector<std::vector<double>> memberDeformation, memberForce;  // per element, per output step
  std::vector<double> ground;
  bool ran = false;
};

// Runs the solver input `text` as `name`.mav through the response program and the CSV export;
// `members` elements of the X frame X1 have their histories read.
inline StoreyRun RunStoreys(const std::string& name, const std::string& text, int storeys, int members = 0) {
  StoreyRun r;
  Chain c(Chain::FromText{}, name, text);
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return r;
  }
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  r.store = c.ReadStore();
  r.warnings = c.Warnings();
  const std::string history = c.data + "/History(1)/";
  for (int i = 1; i <= storeys; ++i) {
    char file[16];
    std::snprintf(file, sizeof file, "%02d.csv", i);
    std::vector<double> d, v, q, dY, qY;
    for (const auto& row : HistoryRows(history + "Fe-" + file, 1)) {
      d.push_back(row[2]);
      q.push_back(row[3]);
      dY.push_back(row.size() > 6 ? row[5] : 0.0);
      qY.push_back(row.size() > 6 ? row[6] : 0.0);
    }
    for (const auto& row : HistoryRows(history + "Fl-" + file, 1)) v.push_back(row[4]);
    r.drift.push_back(d);
    r.velocity.push_back(v);
    r.shear.push_back(q);
    r.driftY.push_back(dY);
    r.shearY.push_back(qY);
  }
  r.storeyMaxima = c.StoreyMaxima();
  r.energy = HistoryRows(history + "Energy.csv", 0);
  for (int e = 1; e <= members; ++e) {
    char file[24];
    std::snprintf(file, sizeof file, "El-X01%02d.csv", e);
    std::vector<double> d, f;
    for (const auto& row : HistoryRows(history + file, 1)) {
      d.push_back(row[3]);
      f.push_back(row[4]);
    }
    r.memberDeformation.push_back(d);
    r.memberForce.push_back(f);
  }
  for (const auto& row : HistoryRows(history + "Wave.csv", 0)) r.ground.push_back(row[1]);
  r.ran = true;
  return r;
}

// v'Av of the floors' velocities at output step `t`, A a matrix of the store (column-major, of
// the order of the storeys).
inline double VelocityForm(const std::vector<std::vector<double>>& velocity, const std::vector<double>& A, size_t t) {
  const size_t n = velocity.size();
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) sum += velocity[i][t] * A[j * n + i] * velocity[j][t];
  return sum;
}

// How a run is integrated: the analysis kind, IntegratorCode (0 Runge-Kutta, N Newmark beta 1/N,
// -1 beta 0), NewmarkForm (0 acceleration, 1 displacement) and DampingForceMode.
struct Scheme {
  int kind = 3;
  int integrator = 4;
  int form = 0;
  int dampingForceMode = 0;
};

inline std::string SchemeName(const Scheme& s) {
  return "kind " + std::to_string(s.kind) + ", " +
         (s.integrator == 0 ? std::string("Runge-Kutta")
                            : "Newmark code " + std::to_string(s.integrator) + (s.form == 1 ? " displacement form" : "")) +
         (s.dampingForceMode == 1 ? ", damping force by increments" : "");
}

}  // namespace chaintest
