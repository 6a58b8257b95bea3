// Small hand-built models for the structure tests: the header words and count tables are set
// first, then Create() writes the work files, and the element values are put through the
// record store.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "linalg/EigenAnalysis.h"
#include "solvercore/recordstore.h"
#include "solvercore/resultfiles.h"
#include "structure/StiffnessAssembly.h"
#include "testmodel.h"

namespace structtest {

using Matrix = std::vector<double>;

struct Model {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  std::unique_ptr<core::HeaderImage> image;

  Model() {
    coretest::InitState(state, dir.path());
    image = std::make_unique<core::HeaderImage>(state.limits);
    counts.Resize(state.limits);
  }
  ~Model() { state.files.CloseAll(); }

  void Word(int w, int value) { image->SetWord(w, value); }
  // Freedom switches X, Y, theta of the floors and Xo, Yo, theta-o, Rx, Ry of the base.
  void Freedoms(std::initializer_list<int> groups, int floors) {
    for (int g : groups) Word(g, 1);
    Word(11, floors);
  }
  void Create() {
    image->SetCounts(counts);
    image->DeriveItemCounts(counts);
    core::CreateModelWorkFiles(state, *image, counts);
  }
  // The result files of case 1, for the mode-1 assemblies.
  void OpenResults() { core::OpenResultFiles(state, 0, 1, 0); }

  void S(int kind, int field, int item, int sub1, int sub2, int16_t v) {
    core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, kind, field, item, sub1, sub2, v);
  }
  void R(int kind, int field, int item, int sub1, int sub2, double v) {
    core::RecordStorePutReal(state, core::UNIT_MODEL_REAL, kind, field, item, sub1, sub2, v);
  }
  void Current(int kind, int field, int item, int sub1, int sub2, double v) {
    core::RecordStorePutReal(state, core::UNIT_RESULT_REAL, kind, field, item, sub1, sub2, v);
  }
  double Pair(int unit, int kind, int field, int item, int sub1, int sub2, int r, int c) {
    return core::RecordStoreGetPairReal(state, unit, kind, field, item, sub1, sub2, r, c);
  }

  int ld() const { return state.limits(core::LIMIT_DOFS); }
  Matrix Square() const { return Matrix(static_cast<size_t>(ld() * ld()), 0.0); }
};

inline double At(const Matrix& A, int ld, int i, int j) { return A[static_cast<size_t>((j - 1) * ld + (i - 1))]; }
inline double& At(Matrix& A, int ld, int i, int j) { return A[static_cast<size_t>((j - 1) * ld + (i - 1))]; }

// A shear frame in direction d (frame f) with one spring per level between level i - 1 and i,
// each level on floor i, the springs of stiffness k[i - 1] with the direction code given.
inline void ShearFrame(Model& m, int d, int f, const std::vector<double>& k, int code = 3, double theta = 0.0,
                       double e = 0.0) {
  const int n = static_cast<int>(k.size());
  for (int i = 1; i <= n; ++i) {
    m.S(core::TABLE_FREL, 42, d, f, i, static_cast<int16_t>(i - 1));
    m.S(core::TABLE_FREL, 43, d, f, i, static_cast<int16_t>(i));
    m.S(core::TABLE_FREL, 44, d, f, i, static_cast<int16_t>(code));
    m.R(core::TABLE_FREL, 38, d, f, i, k[static_cast<size_t>(i - 1)]);
    m.S(core::TABLE_FRMA, 1, d, f, i, static_cast<int16_t>(i));
    m.R(core::TABLE_FRMA, 10, d, f, i, theta);
    m.R(core::TABLE_FRMA, 11, d, f, i, e);
  }
}

// Runs the three stiffness assemblies into K.
struct Assembly {
  explicit Assembly(Model& m)
      : model(m),
        flags(m.state.limits(core::LIMIT_FRAMES)),
        lateral(
            static_cast<size_t>(m.state.limits(core::LIMIT_FRAME_MEMBERS) * m.state.limits(core::LIMIT_FRAME_MEMBERS)),
            0.0),
        full(static_cast<size_t>(4 * m.state.limits(core::LIMIT_FRAME_MEMBERS) *
                                 m.state.limits(core::LIMIT_FRAME_MEMBERS)),
             0.0),
        base(25, 0.0),
        Kpd(m.Square()),
        basePd(25, 0.0),
        work(m.state.limits) {
    flags.RaiseAll();
  }
  int Run(int mode, int type, Matrix& K) {
    int p = core::AssembleFrameElementStiffness(model.state, mode, type, model.counts, flags, lateral.data(), full.data());
    p += core::AssembleMultiShearStiffness(model.state, mode, type, flags);
    p += core::AssembleSpringElementStiffness(model.state, mode, type, model.counts, flags, K.data(), base.data(),
                                              Kpd.data(), basePd.data(), work);
    return p;
  }
  Model& model;
  core::RebuildFlags flags;
  Matrix lateral, full, base, Kpd, basePd;
  core::SpringAssemblyWork work;
};

// Natural modes of (M, K) over 1..n: circular frequencies and mass-normalised shapes.
struct Modes {
  Matrix Phi;
  std::vector<double> omega;
};
inline Modes Solve(int ld, int n, const Matrix& M, const Matrix& K) {
  core::EigenDriverState driver;
  driver.console = nullptr;
  core::EigenWorkspace work(ld);
  std::vector<double> lambda(static_cast<size_t>(ld), 0.0);
  Modes modes{Matrix(static_cast<size_t>(ld * ld), 0.0), std::vector<double>(static_cast<size_t>(ld), 0.0)};
  int32_t q = 100000000, r = 1000000;
  int status = core::EigenAnalysis(driver, ld, 1, n, core::EIGEN_METHOD_JACOBI, 0, q, r, M.data(), K.data(),
                                   lambda.data(), modes.Phi.data(), work);
  EXPECT_EQ(status, core::EIGEN_OK);
  for (int i = 0; i < n; ++i) modes.omega[static_cast<size_t>(i)] = std::sqrt(lambda[static_cast<size_t>(i)]);
  return modes;
}

// phi_i' A phi_j.
inline double Modal(const Matrix& A, const Modes& modes, int ld, int n, int i, int j) {
  double s = 0.0;
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) s += At(modes.Phi, ld, r, i) * At(A, ld, r, c) * At(modes.Phi, ld, c, j);
  return s;
}

}  // namespace structtest
