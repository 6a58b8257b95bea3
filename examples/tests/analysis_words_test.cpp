// The analysis conditions of the input at values other than their defaults, through the whole
// chain, each against arithmetic worked out here: mass, damping and stiffness matrices typed in
// the input instead of built (alike and unlike the built ones, alone and together), the number of
// modes the modal superposition sums, and the other condition words the solvers act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"
#include "testsupport.h"

namespace {

using chaintest::BilinearOscillator;
using chaintest::Chain;
using chaintest::ElCentro;
using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::StoreyRun;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;
using testsupport::ReplaceAll;

constexpr int kStoreys = 3;
constexpr double kStep = 0.01, kEnd = 4.0;

// Square matrices of the storeys' order, row-major (all of them symmetric here).
using Matrix = std::vector<double>;

Matrix Diagonal(const std::vector<double>& d) {
  Matrix A(d.size() * d.size(), 0.0);
  for (size_t i = 0; i < d.size(); ++i) A[i * d.size() + i] = d[i];
  return A;
}

// The stiffness matrix of a shear frame of storey stiffnesses k from the ground up.
Matrix ShearStiffness(const std::vector<double>& k) {
  const size_t n = k.size();
  Matrix K(n * n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    K[i * n + i] = k[i] + (i + 1 < n ? k[i + 1] : 0.0);
    if (i + 1 < n) K[i * n + i + 1] = K[(i + 1) * n + i] = -k[i + 1];
  }
  return K;
}

Matrix Combine(double a, const Matrix& A, double b, const Matrix& B) {
  Matrix C(A.size());
  for (size_t i = 0; i < A.size(); ++i) C[i] = a * A[i] + b * B[i];
  return C;
}

// Eigenvalues (ascending) and M-normalised mode shapes (column j of `modes`, row-major) of K x = w2 M x.
std::vector<double> Eigen(const Matrix& M, const Matrix& K, Matrix* modes = nullptr) {
  const int n = static_cast<int>(std::lround(std::sqrt(double(M.size()))));
  Matrix a;
  const std::vector<double> w = chaintest::GeneralizedEigen(K, M, modes ? &a : nullptr);
  // LAPACK's column-major vectors, read as row-major, are the transposes: put them back.
  if (modes) {
    modes->assign(a.size(), 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) (*modes)[size_t(i * n + j)] = a[size_t(j * n + i)];
  }
  return w;
}

std::vector<double> PeriodsOf(const Matrix& M, const Matrix& K) {
  std::vector<double> T;
  for (double lambda : Eigen(M, K)) T.push_back(2.0 * M_PI / std::sqrt(lambda));
  return T;
}

// x := A^-1 b by Gaussian elimination with row pivoting.
std::vector<double> Solve(Matrix A, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t row = col + 1; row < n; ++row)
      if (std::fabs(A[row * n + col]) > std::fabs(A[pivot * n + col])) pivot = row;
    for (size_t j = 0; j < n; ++j) std::swap(A[col * n + j], A[pivot * n + j]);
    std::swap(b[col], b[pivot]);
    for (size_t row = col + 1; row < n; ++row) {
      const double f = A[row * n + col] / A[col * n + col];
      for (size_t j = col; j < n; ++j) A[row * n + j] -= f * A[col * n + j];
      b[row] -= f * b[col];
    }
  }
  std::vector<double> x(n);
  for (size_t i = n; i-- > 0;) {
    double sum = b[i];
    for (size_t j = i + 1; j < n; ++j) sum -= A[i * n + j] * x[j];
    x[i] = sum / A[i * n + i];
  }
  return x;
}

std::vector<double> Times(const Matrix& A, const std::vector<double>& x) {
  const size_t n = x.size();
  std::vector<double> y(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) y[i] += A[i * n + j] * x[j];
  return y;
}

// The textbook incremental Newmark method (gamma 1/2, beta 1/4) on M a + C v + K u = -M r ag from
// rest, with full matrices, r the freedoms' influence (1 where the ground shakes them, all when
// empty); `observe` sees the displacements after every step.
template <typename Observe>
void NewmarkRun(const Matrix& M, const Matrix& C, const Matrix& K, std::vector<double> r, const ElCentro& ground,
                Observe&& observe) {
  const size_t n = size_t(std::lround(std::sqrt(double(M.size()))));
  if (r.empty()) r.assign(n, 1.0);
  const double beta = 0.25, gamma = 0.5, dt = kStep;
  std::vector<double> u(n, 0.0), v(n, 0.0), a(n, 0.0), p(n, 0.0);
  Matrix Kh(n * n);
  for (size_t i = 0; i < n * n; ++i) Kh[i] = K[i] + gamma / (beta * dt) * C[i] + M[i] / (beta * dt * dt);
  const std::vector<double> Mr = Times(M, r);
  const long steps = std::lround(kEnd / dt);
  for (long s = 1; s <= steps; ++s) {
    const double g = ground(double(s) * dt);
    std::vector<double> pNew = Mr;
    for (double& x : pNew) x *= -g;
    std::vector<double> mv(n), cv(n);
    for (size_t i = 0; i < n; ++i) {
      mv[i] = v[i] / (beta * dt) + a[i] / (2 * beta);
      cv[i] = gamma / beta * v[i] + dt * (gamma / (2 * beta) - 1) * a[i];
    }
    const std::vector<double> Mm = Times(M, mv), Cc = Times(C, cv);
    std::vector<double> rhs(n);
    for (size_t i = 0; i < n; ++i) rhs[i] = pNew[i] - p[i] + Mm[i] + Cc[i];
    const std::vector<double> du = Solve(Kh, rhs);
    for (size_t i = 0; i < n; ++i) {
      const double dv = gamma / (beta * dt) * du[i] - gamma / beta * v[i] + dt * (1 - gamma / (2 * beta)) * a[i];
      u[i] += du[i];
      v[i] += dv;
    }
    p = pNew;
    const std::vector<double> Cv = Times(C, v), Ku = Times(K, u);
    std::vector<double> rest(n);
    for (size_t i = 0; i < n; ++i) rest[i] = p[i] - Cv[i] - Ku[i];
    a = Solve(M, rest);
    observe(u);
  }
}

// The largest |u| per freedom of NewmarkRun with every freedom shaken.
std::vector<double> NewmarkPeaks(const Matrix& M, const Matrix& C, const Matrix& K, const ElCentro& ground) {
  std::vector<double> best(size_t(std::lround(std::sqrt(double(M.size())))), 0.0);
  NewmarkRun(M, C, K, {}, ground, [&](const std::vector<double>& u) {
    for (size_t i = 0; i < u.size(); ++i) best[i] = std::max(best[i], std::fabs(u[i]));
  });
  return best;
}

// The building the tests vary: three storeys on the X frame X1, floors of their own weights
// (kN) and elastic storeys of their own stiffnesses (kN/cm), stiffness-proportional damping of
// 3 % in the first mode, El Centro for 4 s at 0.01 s.
const std::vector<double> kWeights = {1176.0, 980.0, 735.0};
const std::vector<double> kStiffness = {620.0, 470.0, 310.0};
constexpr double kDampingRatio = 0.03;
// A floor's mass per weight: the weights are in kN (or tf), the masses per cm/s2.
constexpr double kMassPerWeight = 1.0 / 980.0;

Matrix BuiltMass() {
  std::vector<double> m;
  for (double w : kWeights) m.push_back(w * kMassPerWeight);
  return Diagonal(m);
}

// A matrix section of the input: its order, then its rows. `split`: each row's last number on a
// line of its own and the numbers parted by blanks; `upper`: the numbers above the diagonal
// written as `upper` times their mirror, which the reader must not take.
std::string MatrixSection(const std::string& keyword, const Matrix& A, bool split, double upper = 1.0) {
  const size_t n = size_t(std::lround(std::sqrt(double(A.size()))));
  std::string t = keyword + "\r\n" + std::to_string(n) + "\r\n";
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      const double v = j > i ? upper * A[j * n + i] : A[i * n + j];
      if (split && j + 1 == n) t += "\r\n";
      t += Number(v) + (j + 1 == n ? "" : split ? "  "
                                                : ",");
    }
    t += "\r\n";
  }
  return t;
}

struct Given {
  Matrix mass, damping, stiffness;  // empty: built
  bool split = false;
  double upper = 1.0;
  int kind = 3;  // the analysis kind
};

// The building's input; `extra` (sections of its own) comes after the building's sections, whose
// values a later line of the same section replaces.
// X and Y grid lines at spacings of their own, and places written from them: each place as a grid
// line of each axis drawn from the seed (0: none) and its offset from that line.
class PlanGrid {
 public:
  // `lowest` 1 keeps every place on a line of its own (0: some on none).
  explicit PlanGrid(uint32_t seed, int lowest = 0) : draw_(seed), lowest_(lowest) {}
  // The size and spacing lines of the grid.
  std::string Text() const {
    std::string t = "*Grid\r\n3,3\r\n*GridLeng\r\n";
    for (int axis = 1; axis <= 2; ++axis)
      for (size_t g = 1; g <= 3; ++g)
        t += std::to_string(axis) + "," + std::to_string(g) + "," + std::to_string(g) + "," +
             Number((axis == 1 ? kX : kY)[g - 1]) + "\r\n";
    return t;
  }
  // "line X,line Y,offset X,offset Y" of the place (x, y).
  std::string Place(double x, double y) {
    std::string lines, offsets;
    for (const auto& [spacings, at] : {std::pair{&kX, x}, std::pair{&kY, y}}) {
      const int g = std::uniform_int_distribution<int>(lowest_, int(spacings->size()))(draw_);
      double offset = at;
      for (int j = 0; j < g; ++j) offset -= (*spacings)[size_t(j)];
      lines += std::to_string(g) + ",";
      offsets += "," + Number(offset);
    }
    return lines.substr(0, lines.size() - 1) + offsets;
  }

 private:
  static inline const std::vector<double> kX = {-300.0, 450.0, 520.0}, kY = {-260.0, 180.0, 330.0};
  std::mt19937 draw_;
  int lowest_;
};

std::string BuildingText(const Given& g, const std::string& extra = "") {
  std::string t = StoreyControlText("Given matrices", kStoreys, false);
  t = ReplaceAll(t, "*Matr\r\n0,0,0\r\n",
                 "*Matr\r\n" + std::string(g.mass.empty() ? "0" : "1") + "," + (g.damping.empty() ? "0" : "1") + "," +
                     (g.stiffness.empty() ? "0" : "1") + "\r\n");
  t += "*Damp\r\n2,0\r\n*Resp\r\n" + std::to_string(g.kind) + ",4,0,0,0,0,0,0\r\n*Modl\r\n0,0,0,0,0\r\n";
  std::string frame = StoreyFrameText(kStoreys, "980");
  std::string weights = "*FlorWeig\r\n";
  for (int i = 1; i <= kStoreys; ++i) {
    const std::string w = Number(kWeights[size_t(i - 1)]);
    weights += std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0\r\n";
  }
  t += ReplaceAll(frame, "*FlorWeig\r\n1,3,980,980,0.0\r\n", weights);
  t += "*FrElType\r\n";
  for (int i = 1; i <= kStoreys; ++i) t += StoreyElement(i) + ",1,0\r\n";
  t += "*FrElStif\r\n";
  for (int i = 1; i <= kStoreys; ++i) t += StoreyElement(i) + "," + Number(kStiffness[size_t(i - 1)]) + "\r\n";
  t += "*ModeDamp1\r\n1,3," + Number(kDampingRatio) + "\r\n";
  if (!g.mass.empty()) t += MatrixSection("*MassMatr", g.mass, g.split, g.upper);
  if (!g.damping.empty()) t += MatrixSection("*DampMatr", g.damping, g.split, g.upper);
  if (!g.stiffness.empty()) t += MatrixSection("*StifMatr", g.stiffness, g.split, g.upper);
  t += extra;
  t += "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n";
  t += "*WaveTime\r\n1,0.0," + Number(kEnd) + "," + Number(kStep) + ",0,0.0,0.0,0.0\r\n";
  t += "*CaseWave\r\n1,1,1\r\n";
  return t;
}

// Values of their own, unlike any the elements build: a mass matrix with couplings, a stiffness
// matrix that is no shear frame's, and a damping matrix in proportion to neither.
const Matrix kOwnMass = {1.31, 0.12, 0.0, 0.12, 0.87, 0.05, 0.0, 0.05, 0.66};
const Matrix kOwnStiffness = {1390.0, -530.0, 25.0, -530.0, 820.0, -290.0, 25.0, -290.0, 290.0};
const Matrix kOwnDamping = {9.5, -2.0, 0.4, -2.0, 6.1, -1.7, 0.4, -1.7, 3.2};

struct GivenCase {
  const char* name;
  Given given;
  Matrix M, C, K;          // what the run must integrate
  std::string extra = "";  // sections of the case's own
};

std::vector<GivenCase> GivenCases() {
  const Matrix Mb = BuiltMass(), Kb = ShearStiffness(kStiffness);
  // Stiffness-proportional damping of the first mode of M and K, as the damping type builds it.
  auto proportional = [](const Matrix& M, const Matrix& K) {
    return Combine(0.0, K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, K)[0]), K);
  };
  const Matrix Cb = proportional(Mb, Kb);
  // Rayleigh damping in proportion to the matrices given: what a modal analysis can take.
  const Matrix Cr = Combine(0.35, kOwnMass, 0.004, kOwnStiffness);
  return {
      {"built", {}, Mb, Cb, Kb},
      {"all given as built", {Mb, Cb, Kb}, Mb, Cb, Kb},
      {"all given, own values", {kOwnMass, kOwnDamping, kOwnStiffness, true}, kOwnMass, kOwnDamping, kOwnStiffness},
      {"mass given, own values, its upper half unlike its lower", {kOwnMass, {}, {}, false, 7.0}, kOwnMass, proportional(kOwnMass, Kb), Kb},
      {"stiffness given, own values", {{}, {}, kOwnStiffness, true}, Mb, proportional(Mb, kOwnStiffness), kOwnStiffness},
      {"damping given, own values", {{}, kOwnDamping, {}, false, -3.0}, Mb, kOwnDamping, Kb},
      {"all given, own values, elastic", {kOwnMass, kOwnDamping, kOwnStiffness, false, 1.0, 2}, kOwnMass, kOwnDamping, kOwnStiffness},
      {"all given, own values, modal", {kOwnMass, Cr, kOwnStiffness, true, 1.0, 1}, kOwnMass, Cr, kOwnStiffness},
      {"all given, own values, modes by Jacobi", {kOwnMass, Cr, kOwnStiffness, false, 1.0, 1}, kOwnMass, Cr, kOwnStiffness, "*Eign\r\n2,10,4,0,0\r\n"},
      {"mass and stiffness given in two blocks each, the last taken", {kOwnMass, {}, kOwnStiffness}, kOwnMass, proportional(kOwnMass, kOwnStiffness), kOwnStiffness, MatrixSection("*MassMatr", Combine(2.0, kOwnMass, 0.0, kOwnMass), false) + MatrixSection("*StifMatr", Combine(0.5, kOwnStiffness, 0.0, kOwnStiffness), true) + MatrixSection("*MassMatr", kOwnMass, true) + MatrixSection("*StifMatr", kOwnStiffness, false)},
  };
}

// Matrices typed in the input take the place of the built ones in the eigenvalue and the response
// programs: the same periods, modal damping ratios and floor displacements as the built ones where
// they agree, and those of the typed values where they differ, however the rows are laid out.
TEST(AnalysisWords, GivenMatricesTakeThePlaceOfTheBuiltOnes) {
  const ElCentro ground;
  for (const GivenCase& c : GivenCases()) {
    SCOPED_TRACE(c.name);
    Chain chain(Chain::FromText{}, "given", BuildingText(c.given, c.extra));
    chain.RunThroughResponse();
    if (testing::Test::HasFatalFailure()) {
      for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
      return;
    }
    const Chain::Store store = chain.ReadStore();
    const std::vector<double> periods = PeriodsOf(c.M, c.K);
    ASSERT_EQ(store.periods.size(), periods.size());
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_NEAR(store.periods[i], periods[i], 1e-7 * periods[i]) << "mode " << i + 1;
    // The modes' damping ratios phi' C phi / (2 w), phi normalised to phi' M phi = 1: those of the
    // damping built, or of the one typed, which once read 0.
    Matrix phi;
    const std::vector<double> lambda = Eigen(c.M, c.K, &phi);
    ASSERT_EQ(store.dampingRatios.size(), lambda.size());
    for (size_t j = 0; j < lambda.size(); ++j) {
      std::vector<double> mode(lambda.size());
      for (size_t i = 0; i < mode.size(); ++i) mode[i] = phi[i * mode.size() + j];
      const std::vector<double> Cphi = Times(c.C, mode);
      double form = 0.0;
      for (size_t i = 0; i < mode.size(); ++i) form += mode[i] * Cphi[i];
      const double ratio = form / (2.0 * std::sqrt(lambda[j]));
      EXPECT_NEAR(store.dampingRatios[j], ratio, 1e-6 * ratio) << "mode " << j + 1;
    }
    const std::vector<double> peaks = NewmarkPeaks(c.M, c.C, c.K, ground);
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 0.1);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
    }
  }
}

// Runs the building through the response program; the model store after it (nothing on failure,
// with the pre-check's report).
bool RunBuilding(const std::string& text, Chain::Store& store) {
  Chain chain(Chain::FromText{}, "words", text);
  chain.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return false;
  }
  store = chain.ReadStore();
  return true;
}

// The largest |u| per floor of the modal superposition of the first `modes` modes of M and K, each
// mode a textbook Newmark oscillator (gamma 1/2, beta 1/4) of its own damping ratio under its
// participation in the ground motion.
std::vector<double> ModalPeaks(const Matrix& M, const Matrix& K, const std::vector<double>& ratios, size_t modes,
                               const ElCentro& ground) {
  const size_t n = size_t(kStoreys);
  Matrix phi;
  const std::vector<double> lambda = Eigen(M, K, &phi);
  const std::vector<double> M1 = Times(M, std::vector<double>(n, 1.0));
  const double beta = 0.25, gamma = 0.5, dt = kStep;
  std::vector<double> q(n, 0.0), v(n, 0.0), a(n, 0.0), participation(n, 0.0), best(n, 0.0);
  for (size_t j = 0; j < n; ++j)
    for (size_t i = 0; i < n; ++i) participation[j] += phi[i * n + j] * M1[i];
  const long steps = std::lround(kEnd / dt);
  for (long s = 1; s <= steps; ++s) {
    const double g = ground(double(s) * dt);
    std::vector<double> u(n, 0.0);
    for (size_t j = 0; j < n; ++j) {
      const double w2 = lambda[j], c = 2.0 * ratios[j] * std::sqrt(w2);
      // The oscillator's step from its last equilibrium, in total values.
      const double kh = w2 + gamma / (beta * dt) * c + 1.0 / (beta * dt * dt);
      const double p = -participation[j] * g;
      const double rhs = p + (q[j] / (beta * dt * dt) + v[j] / (beta * dt) + (1.0 / (2 * beta) - 1) * a[j]) +
                         c * (gamma / (beta * dt) * q[j] + (gamma / beta - 1) * v[j] +
                              dt * (gamma / (2 * beta) - 1) * a[j]);
      const double qn = rhs / kh;
      const double an = (qn - q[j]) / (beta * dt * dt) - v[j] / (beta * dt) - (1.0 / (2 * beta) - 1) * a[j];
      v[j] += dt * ((1 - gamma) * a[j] + gamma * an);
      a[j] = an;
      q[j] = qn;
      if (j < modes)
        for (size_t i = 0; i < n; ++i) u[i] += phi[i * n + j] * q[j];
    }
    for (size_t i = 0; i < n; ++i) best[i] = std::max(best[i], std::fabs(u[i]));
  }
  return best;
}

// The number of modes the modal superposition sums ("*Eign" fifth value) cuts the floors' motion
// to those modes, each with the damping ratio typed for it, by either eigenvalue method and at
// eigen tolerances of their own; 0 sums every mode.
TEST(AnalysisWords, SuperposedModesCutTheModalResponse) {
  const ElCentro ground;
  const std::vector<double> ratios = {0.021, 0.047, 0.083};
  const struct {
    int method, tolerance, iterations, modes;
    size_t summed;
  } cases[] = {{1, 0, 0, 1, 1}, {2, 0, 0, 2, 2}, {1, 9, 4, 3, 3}, {2, 11, 3, 1, 1}, {1, 7, 6, 2, 2}, {2, 0, 0, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method) + ", exponents " + std::to_string(c.tolerance) + " and " +
                 std::to_string(c.iterations) + ", " + std::to_string(c.modes) + " modes");
    std::string extra = "*Damp\r\n11,0\r\n*Resp\r\n1,4,0,0,0,0,0,0\r\n*Eign\r\n" + std::to_string(c.method) + "," +
                        std::to_string(c.tolerance) + "," + std::to_string(c.iterations) + ",0," +
                        std::to_string(c.modes) + "\r\n*ModeDamp1\r\n";
    for (int j = 1; j <= kStoreys; ++j)
      extra += std::to_string(j) + "," + std::to_string(j) + "," + Number(ratios[size_t(j - 1)]) + "\r\n";
    Chain::Store store;
    if (!RunBuilding(BuildingText(Given{}, extra), store)) return;
    const std::vector<double> peaks = ModalPeaks(BuiltMass(), ShearStiffness(kStiffness), ratios, c.summed, ground);
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 0.01);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
    }
  }
}

// The first "*Weig" value 1 takes the floors' weights from their panels, in place of those typed
// for the floors, X weights for the X freedoms; at 0 the panels change nothing. A panel above the
// top floor weighs on none.
TEST(AnalysisWords, PanelWeightsReplaceTheFloorWeights) {
  const ElCentro ground;
  const struct {
    int floor;
    double x, y, wx, wy;
  } panels[] = {{1, 120.0, 40.0, 850.0, 300.0}, {1, -60.0, 10.0, 420.0, 990.0}, {2, 0.0, 0.0, 610.0, 100.0}, {3, 35.0, -80.0, 380.0, 50.0}, {3, 90.0, 75.0, 215.0, 700.0}, {2, 15.0, 15.0, 290.0, 0.0}, {4, 0.0, 0.0, 5000.0, 5000.0}};
  std::string sections = "*Panl\r\n" + std::to_string(std::size(panels)) + "\r\n*PanlData\r\n";
  std::vector<double> fromPanels(size_t(kStoreys), 0.0);
  for (size_t p = 0; p < std::size(panels); ++p) {
    const std::string k = std::to_string(p + 1) + "," + std::to_string(p + 1) + ",";
    sections += k + std::to_string(panels[p].floor) + "\r\n";
    if (panels[p].floor <= kStoreys) fromPanels[size_t(panels[p].floor - 1)] += panels[p].wx;
  }
  sections += "*PanlCord\r\n";
  for (size_t p = 0; p < std::size(panels); ++p)
    sections += std::to_string(p + 1) + "," + std::to_string(p + 1) + ",0,0," + Number(panels[p].x) + "," +
                Number(panels[p].y) + "\r\n";
  sections += "*PanlWeig\r\n";
  for (size_t p = 0; p < std::size(panels); ++p)
    sections += std::to_string(p + 1) + "," + std::to_string(p + 1) + "," + Number(panels[p].wx) + "," +
                Number(panels[p].wy) + ",0.0,0.0,0.0\r\n";
  for (int word : {1, 0}) {
    SCOPED_TRACE("*Weig " + std::to_string(word));
    const std::vector<double>& weights = word == 1 ? fromPanels : kWeights;
    std::vector<double> m;
    for (double w : weights) m.push_back(w * kMassPerWeight);
    const Matrix M = Diagonal(m), K = ShearStiffness(kStiffness);
    Chain::Store store;
    if (!RunBuilding(BuildingText(Given{}, "*Weig\r\n" + std::to_string(word) + ",0,0\r\n" + sections), store)) return;
    const std::vector<double> periods = PeriodsOf(M, K);
    ASSERT_EQ(store.periods.size(), periods.size());
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_NEAR(store.periods[i], periods[i], 1e-7 * periods[i]) << "mode " << i + 1;
    ASSERT_EQ(store.mass.size(), M.size());
    for (size_t i = 0; i < M.size(); ++i) EXPECT_NEAR(store.mass[i], M[i], 1e-12) << "entry " << i;
    const Matrix C = Combine(0.0, K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, K)[0]), K);
    const std::vector<double> peaks = NewmarkPeaks(M, C, K, ground);
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
    }
  }
}

// A base that rocks about Y (the freedom Rx of a building moving in X), with all three matrices
// typed: the eigenvalue program's periods of the floors alone and of the whole structure, and the
// floors' largest displacements with the rocking added (each floor's height times the base's
// turn, "*Resp" seventh value 0) or without it (1), from the same motion.
TEST(AnalysisWords, RockingAccumulationOfTypedMatrices) {
  const ElCentro ground;
  const std::vector<double> H = {350.0, 700.0, 1050.0};
  std::vector<double> m;
  for (double w : kWeights) m.push_back(w * kMassPerWeight);
  // Floor masses coupled to the turn of the base through their heights, the base's own inertia
  // on top; shear storeys and a rocking spring.
  Matrix M(16, 0.0), K(16, 0.0);
  double turn = 4.1e5;
  for (size_t i = 0; i < 3; ++i) {
    M[i * 4 + i] = m[i];
    M[i * 4 + 3] = M[3 * 4 + i] = 0.6 * m[i] * H[i];
    turn += m[i] * H[i] * H[i];
  }
  M[15] = turn;
  const Matrix Ks = ShearStiffness(kStiffness);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) K[i * 4 + j] = Ks[i * 3 + j];
  K[15] = 2.6e8;
  const Matrix C = Combine(0.12, M, 0.0021, K);
  Matrix Mu(9), Ku(9);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      Mu[i * 3 + j] = M[i * 4 + j];
      Ku[i * 3 + j] = K[i * 4 + j];
    }
  // The floors' largest displacements with and without the rocking, and the base's turn.
  std::vector<double> with(4, 0.0), without(4, 0.0);
  NewmarkRun(M, C, K, {1.0, 1.0, 1.0, 0.0}, ground, [&](const std::vector<double>& u) {
    for (size_t i = 0; i < 4; ++i) {
      without[i] = std::max(without[i], std::fabs(u[i]));
      with[i] = std::max(with[i], std::fabs(u[i] + (i < 3 ? H[i] * u[3] : 0.0)));
    }
  });
  for (int accumulation : {0, 1}) {
    SCOPED_TRACE("rocking accumulation " + std::to_string(accumulation));
    std::string text = BuildingText(
        Given{M, C, K}, "*Resp\r\n3,4,0,0,0," + std::to_string(accumulation) + ",0,0\r\n");
    text = ReplaceAll(text, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,0,0,0,0,0,1,0\r\n");
    Chain::Store store;
    if (!RunBuilding(text, store)) return;
    const std::vector<double> upper = PeriodsOf(Mu, Ku), all = PeriodsOf(M, K);
    ASSERT_EQ(store.periods.size(), upper.size());
    for (size_t i = 0; i < upper.size(); ++i)
      EXPECT_NEAR(store.periods[i], upper[i], 1e-7 * upper[i]) << "mode " << i + 1;
    ASSERT_EQ(store.allPeriods.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(store.allPeriods[i], all[i], 1e-7 * all[i]) << "mode " << i + 1;
    const std::vector<double>& peaks = accumulation == 0 ? with : without;
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 1e-4);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "freedom " << i + 1;
    }
  }
}

// The second "*Weig" value: a floor's rotational inertia as typed (0) or from its extent about its
// centre (3: the X weight with the X width, the Y weight with the Y width; 4: the mean weight
// spread over the rectangle about the floor's centre), in the mass matrix the eigenvalue program
// stores and in the periods and motion of floors that sway and turn (stiffness and damping typed).
// Centres and corners are written from grid lines: each is its line's position plus the offset.
TEST(AnalysisWords, FloorInertiaFromTheExtent) {
  const ElCentro ground;
  const struct {
    double wy, inertia, xc, yc, x1, y1, x2, y2;
  } floors[] = {{1390.0, 4.0e8, 310.0, 120.0, -90.0, -240.0, 820.0, 460.0},
                {1050.0, 3.1e8, 150.0, 40.0, 0.0, -160.0, 640.0, 300.0},
                {600.0, 2.2e8, 420.0, 260.0, 60.0, 10.0, 700.0, 530.0}};
  // Storeys that sway and turn: shear springs in X, torsion of the floors, X coupled to the turn.
  Matrix K(36, 0.0);
  const Matrix Ks = ShearStiffness(kStiffness), Kt = ShearStiffness({7.1e7, 5.3e7, 3.9e7});
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      K[i * 6 + j] = Ks[i * 3 + j];
      K[(i + 3) * 6 + j + 3] = Kt[i * 3 + j];
      K[i * 6 + j + 3] = K[(j + 3) * 6 + i] = 150.0 * Ks[i * 3 + j];
    }
  for (int method : {0, 3, 4}) {
    SCOPED_TRACE("*Weig 0," + std::to_string(method));
    // The centres and corners written from grid lines of their own for each method.
    PlanGrid grid(static_cast<uint32_t>(method + 1));
    std::string section = "*FlorWeig\r\n";
    std::string extent = grid.Text() + "*FlorCord\r\n", corners = "*FlMoCord\r\n";
    for (int i = 1; i <= kStoreys; ++i) {
      const auto& f = floors[i - 1];
      const std::string k = std::to_string(i) + "," + std::to_string(i) + ",";
      section += k + Number(kWeights[size_t(i - 1)]) + "," + Number(f.wy) + "," + Number(f.inertia) + "\r\n";
      extent += k + grid.Place(f.xc, f.yc) + "\r\n";
      corners += k + grid.Place(f.x1, f.y1) + "," + grid.Place(f.x2, f.y2) + "\r\n";
    }
    std::vector<double> m;
    for (double w : kWeights) m.push_back(w * kMassPerWeight);
    for (int i = 0; i < kStoreys; ++i) {
      const auto& f = floors[i];
      const double wx = kWeights[size_t(i)], wy = f.wy, dx = f.x2 - f.x1, dy = f.y2 - f.y1;
      double inertia = f.inertia;
      if (method == 3) inertia = (wx * dx * dx + wy * dy * dy) / 12.0;
      if (method == 4)
        inertia = (wx + wy) / 2.0 *
                  (dy * (std::pow(f.x2 - f.xc, 3) - std::pow(f.x1 - f.xc, 3)) +
                   dx * (std::pow(f.y2 - f.yc, 3) - std::pow(f.y1 - f.yc, 3))) /
                  (3.0 * dx * dy);
      m.push_back(inertia * kMassPerWeight);
    }
    const Matrix M = Diagonal(m), C = Combine(0.15, M, 0.0019, K);
    std::string text = BuildingText(Given{{}, C, K}, "*Weig\r\n0," + std::to_string(method) + ",0\r\n" + section +
                                                         extent + corners);
    text = ReplaceAll(text, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,0,1,0,0,0,0,0\r\n");
    Chain::Store store;
    if (!RunBuilding(text, store)) return;
    ASSERT_EQ(store.mass.size(), M.size());
    for (size_t i = 0; i < M.size(); ++i) EXPECT_NEAR(store.mass[i], M[i], 1e-9 * std::fabs(M[i])) << "entry " << i;
    const std::vector<double> periods = PeriodsOf(M, K);
    ASSERT_EQ(store.periods.size(), periods.size());
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_NEAR(store.periods[i], periods[i], 1e-7 * periods[i]) << "mode " << i + 1;
    std::vector<double> peaks(6, 0.0);
    NewmarkRun(M, C, K, {1.0, 1.0, 1.0, 0.0, 0.0, 0.0}, ground, [&](const std::vector<double>& u) {
      for (size_t i = 0; i < u.size(); ++i) peaks[i] = std::max(peaks[i], std::fabs(u[i]));
    });
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 1e-5);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "freedom " << i + 1;
    }
  }
}

// The lateral stiffness at the floors of a cantilever column of storeys with flexural rigidity
// EI and shear rigidity GA each, by the unit-load method: the flexibility f(i, j) is the integral
// of M_i M_j / EI + V_i V_j / GA over the height, a unit load at floor i giving M = H_i - z and
// V = 1 below it; K = f^-1.
Matrix CantileverStiffness(const std::vector<double>& heights, const std::vector<double>& EI,
                           const std::vector<double>& GA) {
  const size_t n = heights.size();
  std::vector<double> H(n + 1, 0.0);
  for (size_t s = 0; s < n; ++s) H[s + 1] = H[s] + heights[s];
  Matrix f(n * n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) {
      const double hi = H[i + 1], hj = H[j + 1];
      auto primitive = [&](double z) { return hi * hj * z - (hi + hj) * z * z / 2.0 + z * z * z / 3.0; };
      for (size_t s = 0; s < n; ++s) {
        const double bottom = H[s], top = std::min(H[s + 1], std::min(hi, hj));
        if (top > bottom) f[i * n + j] += (primitive(top) - primitive(bottom)) / EI[s] + (top - bottom) / GA[s];
      }
    }
  Matrix K(n * n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    std::vector<double> unit(n, 0.0);
    unit[j] = 1.0;
    const std::vector<double> column = Solve(f, unit);
    for (size_t i = 0; i < n; ++i) K[i * n + j] = column[i];
  }
  return K;
}

// The first "*Modl" value is the model of a frame whose input names none ("*FramModl" left out):
// 0 the equivalent shear model, whose members take their shear springs' stiffness, otherwise the
// equivalent flexural-shear model, whose members take their E I and G A; a frame that names its
// model (10 shear, 1 or 11 flexural-shear) keeps it whatever the word says, while a 0 it names
// counts as none named and takes the word's.
TEST(AnalysisWords, DefaultFrameModelChoosesTheMembersStiffness) {
  const ElCentro ground;
  const std::vector<double> E = {2.05e4, 2.4e3, 2.1e4}, I = {2.9e6, 1.6e7, 1.9e6}, G = {7.9e3, 1.0e3, 8.1e3},
                            A = {310.0, 2600.0, 240.0};
  std::vector<double> EI, GA;
  for (size_t s = 0; s < 3; ++s) {
    EI.push_back(E[s] * I[s]);
    GA.push_back(G[s] * A[s]);
  }
  std::string sections = "*FrEBStif\r\n", shear = "*FrESStif\r\n";
  for (int i = 1; i <= kStoreys; ++i) {
    sections += StoreyElement(i) + "," + Number(E[size_t(i - 1)]) + "," + Number(I[size_t(i - 1)]) + "\r\n";
    shear += StoreyElement(i) + "," + Number(G[size_t(i - 1)]) + "," + Number(A[size_t(i - 1)]) + ",0.0,0.0\r\n";
  }
  const Matrix Kshear = ShearStiffness(kStiffness), Kbending = CantileverStiffness({350.0, 350.0, 350.0}, EI, GA);
  const struct {
    int word;
    const char* frame;  // the frame's own model line, if any
    const Matrix& K;
  } cases[] = {{1, nullptr, Kbending}, {0, nullptr, Kshear}, {1, "1,1,1,10,0", Kshear}, {0, "1,1,1,11,0", Kbending}, {0, "1,1,1,1,0", Kbending}, {1, "1,1,1,0,0", Kbending}};
  for (const auto& c : cases) {
    SCOPED_TRACE("*Modl " + std::to_string(c.word) + (c.frame ? std::string(", *FramModl ") + c.frame : ""));
    std::string text = BuildingText(Given{}, "*Modl\r\n" + std::to_string(c.word) + ",0,0,0,0\r\n" + sections + shear);
    text = ReplaceAll(text, "*FramModl\r\n1,1,1,0,0\r\n",
                      c.frame ? "*FramModl\r\n" + std::string(c.frame) + "\r\n" : std::string());
    Chain::Store store;
    if (!RunBuilding(text, store)) return;
    const Matrix M = BuiltMass();
    const std::vector<double> periods = PeriodsOf(M, c.K);
    ASSERT_EQ(store.periods.size(), periods.size());
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_NEAR(store.periods[i], periods[i], 1e-6 * periods[i]) << "mode " << i + 1;
    const Matrix C = Combine(0.0, c.K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, c.K)[0]), c.K);
    const std::vector<double> peaks = NewmarkPeaks(M, C, c.K, ground);
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
    }
  }
}

// The first "*Rank" value: 1 (or 0 with as many floor elements as floors) has every storey carry
// the weight of its floor and of the floors above, in place of the weights typed for the floor
// elements; 2 keeps the typed ones. The storeys' largest shear coefficients are their largest
// shears over the weights they carry.
TEST(AnalysisWords, FloorElementIncidenceChoosesTheCarriedWeights) {
  const std::vector<double> typed = {2450.0, 1610.0, 905.0};
  std::string weights = "*FlElWeig\r\n";
  for (int e = 1; e <= kStoreys; ++e)
    weights += std::to_string(e) + "," + std::to_string(e) + "," + Number(typed[size_t(e - 1)]) + "," +
               Number(typed[size_t(e - 1)] + 100.0) + "\r\n";
  std::vector<double> carried(size_t(kStoreys), 0.0);
  for (int e = kStoreys; e >= 1; --e)
    carried[size_t(e - 1)] = kWeights[size_t(e - 1)] + (e < kStoreys ? carried[size_t(e)] : 0.0);
  for (int rank : {0, 1, 2}) {
    SCOPED_TRACE("*Rank " + std::to_string(rank));
    Chain chain(Chain::FromText{}, "words", BuildingText(Given{}, "*Rank\r\n" + std::to_string(rank) + ",0\r\n" + weights));
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
    const auto tables = chain.StoreyMaxima();
    const std::map<std::string, double> shear = Chain::Table(tables, "最大せん断力("),
                                        coefficient = Chain::Table(tables, "最大せん断力係数");
    ASSERT_EQ(shear.size(), size_t(kStoreys));
    ASSERT_EQ(coefficient.size(), size_t(kStoreys));
    for (const auto& [storey, q] : shear) {
      SCOPED_TRACE(storey);
      const size_t e = size_t(std::atoi(storey.substr(std::string("Ｘ-").size()).c_str()));
      ASSERT_TRUE(e >= 1 && e <= size_t(kStoreys));
      ASSERT_GT(q, 0.0);
      const double weight = rank == 2 ? typed[e - 1] : carried[e - 1];
      EXPECT_NEAR(coefficient.at(storey), q / weight, 2e-4 * q / weight);
    }
  }
}

// Of a CSV table file: the rows under the heading line that begins with `heading` up to the next
// blank line or heading, each as its comma-separated cells.
std::vector<std::vector<std::string>> RowsUnder(const std::string& path, const std::string& heading,
                                                const std::string& section = "") {
  std::vector<std::vector<std::string>> rows;
  bool inSection = section.empty(), under = false;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(path))) {
    if (!section.empty() && line.rfind("［", 0) == 0) inSection = line.rfind(section, 0) == 0;
    if (!inSection) continue;
    if (line.rfind(heading, 0) == 0) {
      under = true;
      continue;
    }
    if (!under) continue;
    if (line.empty() || line.rfind("最大", 0) == 0 || line.rfind("［", 0) == 0) break;
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1)
      cells.push_back(line.substr(from, at - from));
    cells.push_back(line.substr(from));
    rows.push_back(cells);
  }
  return rows;
}

// The element number at the end of a row label "X1-" and the element's label.
size_t ElementOfLabel(const std::string& label) {
  return size_t(std::atoi(label.substr(label.find('-') + 1).c_str()));
}

// "*Duct": the base point of the ductility of every element whose input names none (0 a value
// given for the element, 1 the first break point, 2 the second; 10 to 12 the same, so that a 0
// can be named), as the model data table shows it; an element's own base point wins. The largest
// ductilities divide the largest drift by the given value and by each break point's deformation.
TEST(AnalysisWords, DefaultDuctilityBasePoint) {
  // Trilinear storeys (origin-oriented) breaking at 0.4 and 0.7 times the weight above onto 0.3
  // and 0.05 of their stiffness, under El Centro scaled so that every storey yields.
  std::vector<double> first(static_cast<size_t>(kStoreys)), second(static_cast<size_t>(kStoreys));
  std::string type = "*FrElType\r\n", yild = "*FrElYild\r\n", plas = "*FrElPlas\r\n";
  for (int i = 1; i <= kStoreys; ++i) {
    double above = 0.0;
    for (int j = i; j <= kStoreys; ++j) above += kWeights[size_t(j - 1)];
    const double k = kStiffness[size_t(i - 1)], q1 = 0.4 * above, q2 = 0.7 * above;
    first[size_t(i - 1)] = q1 / k;
    second[size_t(i - 1)] = q1 / k + (q2 - q1) / (0.3 * k);
    type += StoreyElement(i) + ",2,2\r\n";
    yild += StoreyElement(i) + "," + Number(q1) + "," + Number(q2) + "\r\n";
    plas += StoreyElement(i) + ",0.3,0.05,0.0\r\n";
  }
  const char* const labels[] = {"直接指定", "第１点", "第２点"};
  const struct {
    int word;
    int point;  // the base point every element but the second takes
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {11, 1}, {12, 2}, {10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("*Duct " + std::to_string(c.word));
    // The second storey names its own: a value of 1.5 cm.
    std::string text = BuildingText(Given{}, "*Duct\r\n" + std::to_string(c.word) + "\r\n" + type + yild + plas +
                                                 "*FrElDuct\r\n1,1,1,2,2,10,1.5\r\n");
    text = ReplaceAll(text, "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "1,1,ELCENTRO,3,0.0,0.0,0.0,4.0,0.0");
    Chain chain(Chain::FromText{}, "words", text);
    ASSERT_NO_FATAL_FAILURE(chain.RunThroughExport());
    const std::vector<std::vector<std::string>> definitions =
        RowsUnder(chain.data + "/入力.csv", "フレーム要素No,フレーム要素名,履歴タイプ");
    ASSERT_EQ(definitions.size(), size_t(kStoreys));
    const std::string results = chain.data + "/応答 1.csv", frames = "［フレーム要素";
    const auto drift = RowsUnder(results, "最大層間変位", frames);
    const std::vector<std::vector<std::vector<std::string>>> ductility = {
        RowsUnder(results, "最大塑性率０", frames), RowsUnder(results, "最大塑性率１", frames),
        RowsUnder(results, "最大塑性率２", frames)};
    ASSERT_EQ(drift.size(), size_t(kStoreys));
    for (const auto& d : ductility) ASSERT_EQ(d.size(), size_t(kStoreys));
    for (const auto& row : definitions) {
      ASSERT_EQ(row.size(), 6u);
      const size_t e = size_t(std::atoi(row[0].c_str()));
      SCOPED_TRACE("element " + row[0]);
      ASSERT_TRUE(e >= 1 && e <= size_t(kStoreys));
      const int point = e == 2 ? 0 : c.point;
      EXPECT_EQ(row[4], labels[point]);
      const double value = point == 0 ? (e == 2 ? 1.5 : 0.0) : point == 1 ? first[e - 1]
                                                                          : second[e - 1];
      EXPECT_NEAR(plat::AtoF(row[5]), value, 0.0051);
    }
    for (size_t r = 0; r < drift.size(); ++r) {
      const size_t e = ElementOfLabel(drift[r][0]);
      SCOPED_TRACE("element " + std::to_string(e));
      ASSERT_TRUE(e >= 1 && e <= size_t(kStoreys));
      const double largest = plat::AtoF(drift[r][1]);
      EXPECT_GT(largest, second[e - 1]);
      const double expected[3] = {e == 2 ? largest / 1.5 : 0.0, largest / first[e - 1], largest / second[e - 1]};
      for (size_t q = 0; q < 3; ++q) {
        ASSERT_EQ(ductility[q][r][0], drift[r][0]);
        EXPECT_NEAR(plat::AtoF(ductility[q][r][1]), expected[q], 2e-4 * expected[q]) << "ductility " << q;
      }
    }
  }
}

// The fifth "*Modl" value switches the P-delta effect on: every storey loses its axial force over
// its height from its stiffness ("*FrElPDlt": the force as a factor on the weight the storey
// carries, compression negative, and the height, the storey's own when 0), in the periods and in
// the floors' motion of the elastic and the elasto-plastic direct analyses alike; switched off,
// the typed forces change nothing.
TEST(AnalysisWords, PDeltaSwitchSoftensTheStoreysInTheResponse) {
  const ElCentro ground;
  const std::vector<double> factors = {1.7, 0.8, 1.3}, heights = {0.0, 410.0, 290.0};
  std::string pdlt = "*FrElPDlt\r\n";
  for (int i = 1; i <= kStoreys; ++i)
    pdlt += StoreyElement(i) + "," + Number(-factors[size_t(i - 1)]) + "," + Number(heights[size_t(i - 1)]) + "\r\n";
  std::vector<double> softened;
  for (int i = 1; i <= kStoreys; ++i) {
    double above = 0.0;
    for (int j = i; j <= kStoreys; ++j) above += kWeights[size_t(j - 1)];
    const double h = heights[size_t(i - 1)] > 0.0 ? heights[size_t(i - 1)] : 350.0;
    softened.push_back(kStiffness[size_t(i - 1)] - factors[size_t(i - 1)] * above / h);
  }
  for (int pdelta : {1, 0}) {
    for (int kind : {3, 2}) {
      SCOPED_TRACE("P-delta " + std::to_string(pdelta) + ", analysis kind " + std::to_string(kind));
      const Matrix M = BuiltMass(), K = ShearStiffness(pdelta == 1 ? softened : kStiffness);
      Chain::Store store;
      if (!RunBuilding(BuildingText(Given{}, "*Modl\r\n0,0,0,0," + std::to_string(pdelta) + "\r\n*Resp\r\n" +
                                                 std::to_string(kind) + ",4,0,0,0,0,0,0\r\n" + pdlt),
                       store))
        return;
      const std::vector<double> periods = PeriodsOf(M, K);
      ASSERT_EQ(store.periods.size(), periods.size());
      for (size_t i = 0; i < periods.size(); ++i)
        EXPECT_NEAR(store.periods[i], periods[i], 1e-6 * periods[i]) << "mode " << i + 1;
      const Matrix C = Combine(0.0, K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, K)[0]), K);
      const std::vector<double> peaks = NewmarkPeaks(M, C, K, ground);
      ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
      for (size_t i = 0; i < peaks.size(); ++i) {
        EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
      }
    }
  }
}

// The third "*Weig" value: the rocking inertia of the base as typed (0) or from the base's extent
// in X about its centre (3: the X weight with the width squared over 12; 4: the X weight spread
// over the width about the centre), in the whole structure's mass matrix (with the floors carried
// by the rocking at their heights), its periods and the floors' motion (stiffness and damping
// typed). The base's centre and corners are written from grid lines.
TEST(AnalysisWords, BaseRockingInertiaFromTheExtent) {
  const ElCentro ground;
  const std::vector<double> H = {350.0, 700.0, 1050.0};
  constexpr double wX = 5300.0, wY = 4100.0, typed = 2.7e8, xc = 260.0, x1 = -140.0, x2 = 910.0;
  Matrix K(16, 0.0);
  const Matrix Ks = ShearStiffness(kStiffness);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) K[i * 4 + j] = Ks[i * 3 + j];
  K[15] = 2.6e8;
  for (int method : {0, 3, 4}) {
    SCOPED_TRACE("*Weig 0,0," + std::to_string(method));
    double inertia = typed;
    if (method == 3) inertia = wX * (x2 - x1) * (x2 - x1) / 12.0;
    if (method == 4) inertia = (std::pow(x2 - xc, 3) - std::pow(x1 - xc, 3)) * wX / (3.0 * (x2 - x1));
    Matrix M(16, 0.0);
    M[15] = inertia * kMassPerWeight;
    for (size_t i = 0; i < 3; ++i) {
      const double m = kWeights[i] * kMassPerWeight;
      M[i * 4 + i] = m;
      M[i * 4 + 3] = M[3 * 4 + i] = m * H[i];
      M[15] += m * H[i] * H[i];
    }
    const Matrix C = Combine(0.12, M, 0.0021, K);
    // The base's centre and corners written from grid lines of their own for each method, none
    // on line 0 (its three places are few to leave to the draw).
    PlanGrid grid(static_cast<uint32_t>(method + 7), 1);
    const std::string centre = grid.Place(xc, 75.0), first = grid.Place(x1, -60.0), second = grid.Place(x2, 480.0);
    std::string text = BuildingText(Given{{}, C, K}, grid.Text() + "*Weig\r\n0,0," + std::to_string(method) +
                                                         "\r\n*BaseWeig\r\n" + Number(wX) + "," + Number(wY) +
                                                         ",0.0," + Number(typed) + ",3.3e8\r\n*BaseCord\r\n" + centre +
                                                         "\r\n*BaMoCord\r\n" + first + "," + second + "\r\n");
    text = ReplaceAll(text, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,0,0,0,0,0,1,0\r\n");
    Chain::Store store;
    if (!RunBuilding(text, store)) return;
    ASSERT_EQ(store.mass.size(), M.size());
    for (size_t i = 0; i < M.size(); ++i) EXPECT_NEAR(store.mass[i], M[i], 1e-9 * M[15]) << "entry " << i;
    const std::vector<double> all = PeriodsOf(M, K);
    ASSERT_EQ(store.allPeriods.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(store.allPeriods[i], all[i], 1e-6 * all[i]) << "mode " << i + 1;
    std::vector<double> peaks(4, 0.0);
    NewmarkRun(M, C, K, {1.0, 1.0, 1.0, 0.0}, ground, [&](const std::vector<double>& u) {
      for (size_t i = 0; i < 4; ++i) peaks[i] = std::max(peaks[i], std::fabs(u[i] + (i < 3 ? H[i] * u[3] : 0.0)));
    });
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 1e-5);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "freedom " << i + 1;
    }
  }
}

// The sixth "*Resp" value: the damping matrix in proportion to the stiffness stays as the first
// step built it (0), follows the storey's stiffness as it yields and unloads (1), and also the
// circular frequency of that stiffness (2). One yielding storey at 0.001 s against the bilinear
// oscillator of chain_run.h with each of the three dampings: within 0.6 % of the largest drift at
// every step, the three 20 % and more apart. (A damping that changes acts from the step after the change, as the
// stiffness does: a lag of the first order in the step, 1 % at 0.002 s, 0.4 % at 0.001 s.)
TEST(AnalysisWords, DampingRebuildFollowsTheStiffness) {
  constexpr double kWeight = 980.0, k = 400.0, fy = 150.0, alpha = 0.1, h = 0.05, step = 0.001, end = 4.0;
  std::string text = StoreyControlText("Damping rebuild", 1, false);
  text += "*Damp\r\n2,0\r\n*Modl\r\n0,0,0,0,0\r\n" + StoreyFrameText(1, Number(kWeight));
  text += "*FrElType\r\n" + StoreyElement(1) + ",1,1\r\n*FrElStif\r\n" + StoreyElement(1) + "," + Number(k) +
          "\r\n*FrElYild\r\n" + StoreyElement(1) + "," + Number(fy) + "\r\n*FrElPlas\r\n" + StoreyElement(1) + "," +
          Number(alpha) + "\r\n*FrElStep\r\n1,1,1,1,1,1\r\n*ModeDamp1\r\n1,1," + Number(h) + "\r\n";
  text += "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n*WaveTime\r\n1,0.0," + Number(end) + "," +
          Number(step) + ",1,0.0," + Number(end) + "," + Number(step) + "\r\n*CaseWave\r\n1,1,1\r\n";
  std::vector<std::vector<double>> drifts;
  for (int rebuild : {0, 1, 2}) {
    SCOPED_TRACE("damping rebuild " + std::to_string(rebuild));
    const StoreyRun run = RunStoreys("rebuild", text + "*Resp\r\n3,4,0,0,0,0," + std::to_string(rebuild) + ",0\r\n", 1, 1);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.store.order, 1);
    ASSERT_EQ(run.drift.size(), 1u);
    ASSERT_EQ(run.ground.size(), run.drift[0].size());
    const double m = kWeight * kMassPerWeight, w0 = std::sqrt(k / m);
    ASSERT_NEAR(run.store.mass.at(0), m, 1e-12);
    auto damping = [&](double tangent) {
      if (rebuild == 0) return 2.0 * h / w0 * k;
      if (rebuild == 1) return 2.0 * h / w0 * tangent;
      return 2.0 * h / std::sqrt(tangent / m) * tangent;
    };
    const std::vector<double> want = BilinearOscillator(m, k, fy, alpha, run.ground, step, 10, damping);
    ASSERT_EQ(want.size(), run.drift[0].size());
    double peak = 0.0, gap = 0.0;
    for (size_t t = 0; t < want.size(); ++t) {
      peak = std::max(peak, std::fabs(want[t]));
      gap = std::max(gap, std::fabs(run.drift[0][t] - want[t]));
    }
    EXPECT_GT(peak, 3.0 * fy / k) << "it yields";
    EXPECT_LE(gap, 0.006 * peak);
    drifts.push_back(run.drift[0]);
  }
  // The three dampings move the storey apart.
  for (size_t a = 0; a < drifts.size(); ++a)
    for (size_t b = a + 1; b < drifts.size(); ++b) {
      double apart = 0.0, peak = 0.0;
      for (size_t t = 0; t < drifts[a].size() && t < drifts[b].size(); ++t) {
        apart = std::max(apart, std::fabs(drifts[a][t] - drifts[b][t]));
        peak = std::max(peak, std::fabs(drifts[a][t]));
      }
      EXPECT_GT(apart, 0.1 * peak) << a << " and " << b;
    }
}

}  // namespace

namespace {

// One storey of 980 kN on a member of 1000 kN/cm with a device of code 1000 beside it (frame
// element 2): a spring of 500 kN/cm and a dashpot of 1 kN s/cm whose rule follows a skeleton of
// two points, (0.1 cm, 100 kN/cm on) and (0.5 cm, 10 kN/cm on) from a first slope of 1 (the
// dashpot's coefficient), elasto-plastic under the first 4 s of El Centro. `modl` is the "*Modl"
// line and `tail` what follows the wave sections (the factor rows).
std::string DeviceStorey(const std::string& modl, const double skeleton[4], const std::string& tail) {
  auto exact = [](double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", v);  // within the field's 20 columns
    return std::string(text);
  };
  const std::string definition = "1,1,1000,2,500.0,1.0," + exact(skeleton[0]) + "," + exact(skeleton[1]) + "," +
                                 exact(skeleton[2]) + "," + exact(skeleton[3]) +
                                 ",0.0,0.0,0.0,0.0,1,0,0,100.0,0.0,0.0,0.0,0.0,0.0,0.0,0,0.0,0,0.0";
  std::string t;
  for (const std::string& line : std::initializer_list<std::string>{
           "*Titl", "1,Device on floor-element factors", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "1",
           "*Fram", "1,0", "*FramMaEl", "1,1,1,1,2", "*Rest", "1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1",
           "*Matr", "0,0,0", "*Rank", "2,0", "*Eign", "1", "*Damp", "2,0", "*Modl", modl, "*Resp", "3,4,0,0,0,0,0,0", "*FlorName",
           "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,980.0,980.0,0.0", "*FramName", "1,1,1,X1",
           "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData", "1,1,1,1,1,1,-1,1,1",
           "1,1,1,2,2,1,-1,1,1", "*FrElStif", "1,1,1,1,1,1000.0", "*FrElRest", "1,1,1,2,2,1,1.0", "*FrElVkFa",
           "1,1,1,2,2,1", "*RestName", "1,1,DEV", "*RestData", definition, "*ModeDamp1", "1,1,0.02", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.02", "*CaseWave", "1,1,1"})
    t += line + "\r\n";
  return t + tail;
}

// Factor mode 2 ("*Modl" 4 = 2): the device's row of the floor-element factors (its "*FrElVkFa"
// row 1) gives the factor f = e (c0 + c1 h + c2 h^2 + c3 h^3) / d with h = s e, e the row's
// constant part (its floor-element coefficients are 0 here), and blank s and c0 taken as 1; the
// skeleton rule scales its first force and its later slopes by f. That is the skeleton of a
// first break at (f F1 - f K1 X1) / (K0 - f K1) = X1' with slopes f K1 and f K2 and the second break
// at max(X2, X1'), typed without factors: the two runs agree, and differ from the device's own.
TEST(AnalysisWords, FloorElementFactorsScaleTheDevicesSkeleton) {
  const double K0 = 1.0, X1 = 0.1, K1 = 100.0, X2 = 0.5, K2 = 10.0;
  const double typed[4] = {X1, K1, X2, K2};
  auto run = [](const std::string& text) {
    Chain c(Chain::FromText{}, "factors", text);
    c.RunThroughResponse();
    return c.ReadStore();
  };
  const Chain::Store own = run(DeviceStorey("0,0,1,0,0", typed, ""));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(own.memberModel, (std::vector<int>{0, 1000}));
  // The storey's floor element has no weight (no "*FlElWeig", and with "*Rank" 2 it carries none
  // of the floor's): its forces' coefficients add nothing.
  struct Case {
    const char* what;
    double d, e, cx, cy, s, c0, c1, c2, c3;
    double factor;  // worked out by hand
  } cases[] = {
      {"constant part over the divisor", 1.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5},
      {"cubic in s e", 2.0, 0.5, 0.0, 0.0, 2.0, 0.5, 1.0, 0.5, 0.25, 0.5 * (0.5 + 1.0 + 0.5 + 0.25) / 2.0},
      {"above one", 0.25, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0},
      {"forces of a floor element without weight", 1.0, 0.5, 3.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The count's field is ten columns wide and its blanks count as zeros: "1" alone reads as
    // 1000000000 rows, beyond the table, and is passed over.
    const std::string rows = "*VelkFact2\r\n         1\r\n*VkFaData2\r\n1,1," + Number(k.d) + "," + Number(k.e) + "," + Number(k.cx) +
                             "," + Number(k.cy) + "," +
                             Number(k.s) + "," + Number(k.c0) + "," + Number(k.c1) + "," + Number(k.c2) + "," +
                             Number(k.c3) + "\r\n";
    const double f = k.factor;
    const double first = (f * K0 * X1 - f * K1 * X1) / (K0 - f * K1);
    const double scaled[4] = {first, f * K1, std::max(X2, first), f * K2};
    const Chain::Store factored = run(DeviceStorey("0,0,1,2,0", typed, rows));
    const Chain::Store equivalent = run(DeviceStorey("0,0,1,0,0", scaled, ""));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(factored.memberForce.size(), 2u);
    ASSERT_EQ(equivalent.memberForce.size(), 2u);
    for (size_t e = 0; e < 2; ++e) {
      EXPECT_NEAR(factored.memberForce[e], equivalent.memberForce[e], 1e-8 * std::fabs(equivalent.memberForce[e]))
          << "element " << e + 1;
      EXPECT_NEAR(factored.memberDeformation[e], equivalent.memberDeformation[e],
                  1e-8 * std::fabs(equivalent.memberDeformation[e]))
          << "element " << e + 1;
    }
    EXPECT_NEAR(factored.maxDisplacement[0], equivalent.maxDisplacement[0], 1e-8 * equivalent.maxDisplacement[0]);
    // The factor shows: the device's largest force is not its own skeleton's.
    EXPECT_GT(std::fabs(factored.memberForce[1] - own.memberForce[1]), 0.01 * own.memberForce[1]);
    std::printf("%s: factor %.4g, device force %.6g (own skeleton %.6g), typed %.6g\n", k.what, f,
                factored.memberForce[1], own.memberForce[1], equivalent.memberForce[1]);
  }
}

// A run through the CSV export: the model store and the rows of the energy table (time, input,
// kinetic, damping and strain).
bool RunToEnergies(const std::string& text, Chain::Store& store, std::vector<std::vector<double>>& energy) {
  Chain c(Chain::FromText{}, "vertical", text);
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : c.Report()) ADD_FAILURE() << l;
    return false;
  }
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  store = c.ReadStore();
  energy = chaintest::HistoryRows(c.data + "/History(1)/Energy.csv", 0);
  return true;
}

// Two runs' energy tables alike at every step, to 2e-5 of the reference's largest input energy.
void ExpectEnergiesAlike(const std::vector<std::vector<double>>& energy,
                         const std::vector<std::vector<double>>& reference) {
  ASSERT_EQ(reference.size(), size_t(std::lround(kEnd / kStep)) + 1);
  ASSERT_EQ(energy.size(), reference.size());
  double largest = 0.0;
  for (const auto& row : reference) largest = std::max(largest, std::fabs(row[1]));
  ASSERT_GT(largest, 0.0);
  for (size_t t = 0; t < reference.size(); ++t)
    for (size_t column = 1; column <= 4; ++column)
      ASSERT_NEAR(energy[t][column], reference[t][column], 2e-5 * largest)
          << "time " << reference[t][0] << ", column " << column;
}

// Vertical springs hold a rocking base by their stiffness about their stiffness centre: the
// rocking freedom that moves the floors in X turns against sum k (x - xg)^2, the one that moves
// them in Y against sum k (y - yg)^2, xg and yg the springs' centre. The same building on one
// rocking spring of that stiffness (worked out here) moves the same, elastic or with storeys that
// yield and so rebuild the stiffness, with the same energies. (The springs' moments once dropped
// out of the restoring force at every rebuild: the base turned four times as far.) The springs
// stand on grid lines of their own: each place is its line's position plus the offset.
TEST(AnalysisWords, VerticalSpringsHoldTheBaseAsTheirRockingStiffness) {
  struct Vertical {
    double k, x, y;
  };
  const std::vector<Vertical> springs = {{20000.0, -500.0, 40.0}, {30000.0, 700.0, -90.0}, {12500.0, 130.0, 410.0}};
  double sk = 0.0, skx = 0.0, sky = 0.0;
  for (const Vertical& v : springs) {
    sk += v.k;
    skx += v.k * v.x;
    sky += v.k * v.y;
  }
  double rockingX = 0.0, rockingY = 0.0;
  for (const Vertical& v : springs) {
    rockingX += v.k * (v.x - skx / sk) * (v.x - skx / sk);
    rockingY += v.k * (v.y - sky / sk) * (v.y - sky / sk);
  }
  // The building of the other tests on a base that rocks in the direction `d` (1 X, 2 Y) of its
  // frame and wave, held by the vertical springs or by one rocking spring; `kind` the analysis
  // kind, storeys 1 and 2 yielding under kind 3.
  auto text = [&](int d, bool vertical, int kind) {
    const std::string D = std::to_string(d);
    std::string t = StoreyControlText("Vertical springs", kStoreys, false);
    t = ReplaceAll(t, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", d == 1 ? "*Disp\r\n1,0,0,0,0,0,1,0\r\n" : "*Disp\r\n0,1,0,0,0,0,0,1\r\n");
    if (d == 2) t = ReplaceAll(ReplaceAll(t, "*Fram\r\n1,0\r\n", "*Fram\r\n0,1\r\n"), "*FramMaEl\r\n1,", "*FramMaEl\r\n2,");
    t += vertical ? "*Vert\r\n" + std::to_string(springs.size()) + "\r\n" : std::string(d == 1 ? "*Rock\r\n1,0\r\n" : "*Rock\r\n0,1\r\n");
    t += "*Damp\r\n2,0\r\n*Resp\r\n" + std::to_string(kind) + ",4,0,0,0,0,0,0\r\n*Modl\r\n0,0,0,0,0\r\n";
    std::string frame = StoreyFrameText(kStoreys, "980");
    std::string weights = "*FlorWeig\r\n";
    for (int i = 1; i <= kStoreys; ++i) {
      const std::string w = Number(kWeights[size_t(i - 1)]);
      weights += std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0\r\n";
    }
    frame = ReplaceAll(frame, "*FlorWeig\r\n1,3,980,980,0.0\r\n", weights);
    std::string members = "*FrElType\r\n";
    for (int i = 1; i <= kStoreys; ++i) members += StoreyElement(i) + (kind == 3 && i < 3 ? ",1,1\r\n" : ",1,0\r\n");
    members += "*FrElStif\r\n";
    for (int i = 1; i <= kStoreys; ++i) members += StoreyElement(i) + "," + Number(kStiffness[size_t(i - 1)]) + "\r\n";
    if (kind == 3) members += "*FrElYild\r\n" + StoreyElement(1) + ",300.0\r\n" + StoreyElement(2) + ",250.0\r\n*FrElPlas\r\n" +
                              StoreyElement(1) + ",0.1\r\n" + StoreyElement(2) + ",0.1\r\n";
    if (d == 2) {
      // The lines of the frame's sections (from "*FramName" on) name the direction first.
      std::string turned;
      bool frameSections = false;
      for (const std::string& line : testsupport::CrLfLines(frame + members)) {
        frameSections = frameSections || line == "*FramName";
        turned += (frameSections && line.rfind("1,", 0) == 0 ? "2," + line.substr(2) : line) + "\r\n";
      }
      frame = turned;
      members.clear();
    }
    t += frame + members;
    if (vertical) {
      // Each spring's place written from the grid.
      PlanGrid grid(static_cast<uint32_t>(10 * d + kind));
      t += grid.Text();
      std::string name = "*VertName\r\n", cord = "*VertCord\r\n", type = "*VertType\r\n", stif = "*VertStif\r\n";
      for (size_t i = 1; i <= springs.size(); ++i) {
        const std::string k = std::to_string(i) + "," + std::to_string(i) + ",";
        const Vertical& v = springs[i - 1];
        name += k + "V" + std::to_string(i) + "\r\n";
        cord += k + grid.Place(v.x, v.y) + "\r\n";
        type += k + "0,0\r\n";
        stif += k + Number(v.k) + "\r\n";
      }
      t += name + cord + type + stif;
    } else {
      const std::string k = D + ",1,1,";
      t += "*RockName\r\n" + k + "R1\r\n*RockCord\r\n" + k + "2,0.0,0,0,0.0,0.0,0,0,0,0\r\n*RockType\r\n" + k +
           "0,0\r\n*RockStif\r\n" + k + Number(d == 1 ? rockingX : rockingY) + "\r\n";
    }
    t += "*BaseCord\r\n0,0,35.0,-20.0\r\n*BaseWeig\r\n2000.0,2000.0,0.0,4.1e8,3.3e8\r\n";
    t += "*ModeDamp1\r\n1,4," + Number(kDampingRatio) + "\r\n";
    t += "*WaveData\r\n1," + D + ",ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n";
    t += "*WaveTime\r\n1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," + Number(kStep) +
         "\r\n*CaseWave\r\n1,1,1\r\n";
    return t;
  };
  const auto run = RunToEnergies;
  for (int d : {1, 2})
    for (int kind : {2, 3}) {
      SCOPED_TRACE("direction " + std::to_string(d) + ", analysis kind " + std::to_string(kind));
      Chain::Store vertical, rocking;
      std::vector<std::vector<double>> verticalEnergy, rockingEnergy;
      if (!run(text(d, true, kind), vertical, verticalEnergy) || !run(text(d, false, kind), rocking, rockingEnergy)) return;
      ASSERT_EQ(vertical.allPeriods.size(), 4u);
      ASSERT_EQ(rocking.allPeriods.size(), 4u);
      for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(vertical.allPeriods[i], rocking.allPeriods[i], 1e-9 * rocking.allPeriods[i]) << "mode " << i + 1;
      ASSERT_EQ(vertical.maxDisplacement.size(), 4u);
      ASSERT_EQ(rocking.maxDisplacement.size(), 4u);
      // The floors and, last, the base's turn.
      for (size_t i = 0; i < 4; ++i) {
        ASSERT_GT(rocking.maxDisplacement[i], i < 3 ? 1.0 : 1e-6);
        EXPECT_NEAR(vertical.maxDisplacement[i], rocking.maxDisplacement[i], 1e-6 * rocking.maxDisplacement[i])
            << "freedom " << i + 1;
      }
      // The energies alike to the printed digits: what the springs hold is strain energy, not
      // damping (it once read as damping energy, the strain energy without it).
      ExpectEnergiesAlike(verticalEnergy, rockingEnergy);
    }
}

// Two vertical springs at x = -a and +a, each of stiffness k, yielding at Fy to a tenth of it:
// the base turns against a moment 2 a F(a theta), the bilinear rule of stiffness 2 k a^2 that
// yields at 2 a Fy. The same building on one rocking spring of that rule moves the same; with
// springs that yield it moves otherwise than with springs that stay elastic, and the energies are
// those of the rocking spring. (The springs once took no deformation of their own, so a yielding
// rule never left its elastic branch: the base turned a thirteenth as far as on the rocking spring.)
TEST(AnalysisWords, YieldingVerticalSpringsRockTheBaseAsTheirRockingRule) {
  const double k = 26000.0, a = 640.0;
  // `fy` 0: elastic springs.
  auto text = [&](bool vertical, double fy) {
    std::string t = StoreyControlText("Yielding vertical springs", kStoreys, false);
    t = ReplaceAll(t, "*Disp\r\n1,0,0,0,0,0,0,0\r\n", "*Disp\r\n1,0,0,0,0,0,1,0\r\n");
    t += vertical ? std::string("*Vert\r\n2\r\n") : std::string("*Rock\r\n1,0\r\n");
    t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,0,0,0\r\n";
    std::string frame = StoreyFrameText(kStoreys, "980");
    std::string weights = "*FlorWeig\r\n";
    for (int i = 1; i <= kStoreys; ++i) {
      const std::string w = Number(kWeights[size_t(i - 1)]);
      weights += std::to_string(i) + "," + std::to_string(i) + "," + w + "," + w + ",0.0\r\n";
    }
    t += ReplaceAll(frame, "*FlorWeig\r\n1,3,980,980,0.0\r\n", weights);
    t += "*FrElType\r\n";
    for (int i = 1; i <= kStoreys; ++i) t += StoreyElement(i) + ",1,0\r\n";
    t += "*FrElStif\r\n";
    for (int i = 1; i <= kStoreys; ++i) t += StoreyElement(i) + "," + Number(kStiffness[size_t(i - 1)]) + "\r\n";
    const std::string type = fy > 0.0 ? "1,1" : "0,0";
    if (vertical) {
      t += "*VertName\r\n1,1,V1\r\n2,2,V2\r\n*VertCord\r\n1,1,0,0," + Number(-a) + ",0.0\r\n2,2,0,0," + Number(a) +
           ",0.0\r\n*VertType\r\n1,2," + type + "\r\n*VertStif\r\n1,2," + Number(k) + "\r\n";
      if (fy > 0.0) t += "*VertYild\r\n1,2," + Number(fy) + "\r\n*VertPlas\r\n1,2,0.1\r\n";
    } else {
      t += "*RockName\r\n1,1,1,R1\r\n*RockCord\r\n1,1,1,2,0.0,0,0,0.0,0.0,0,0,0,0\r\n*RockType\r\n1,1,1," + type +
           "\r\n*RockStif\r\n1,1,1," + Number(2.0 * k * a * a) + "\r\n";
      if (fy > 0.0) t += "*RockYild\r\n1,1,1," + Number(2.0 * a * fy) + "\r\n*RockPlas\r\n1,1,1,0.1\r\n";
    }
    t += "*BaseCord\r\n0,0,35.0,-20.0\r\n*BaseWeig\r\n2000.0,2000.0,0.0,4.1e8,3.3e8\r\n";
    t += "*ModeDamp1\r\n1,4," + Number(kDampingRatio) + "\r\n";
    t += "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n";
    t += "*WaveTime\r\n1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," + Number(kStep) +
         "\r\n*CaseWave\r\n1,1,1\r\n";
    return t;
  };
  auto run = [](const std::string& text, Chain::Store& store, std::vector<std::vector<double>>& energy) {
    return RunToEnergies(text, store, energy) && store.maxDisplacement.size() == 4u;
  };
  Chain::Store elastic;
  std::vector<std::vector<double>> elasticEnergy;
  ASSERT_TRUE(run(text(true, 0.0), elastic, elasticEnergy));
  // Yield at a third of the largest elastic spring force.
  const double fy = k * a * elastic.maxDisplacement[3] / 3.0;
  Chain::Store vertical, rocking;
  std::vector<std::vector<double>> verticalEnergy, rockingEnergy;
  ASSERT_TRUE(run(text(true, fy), vertical, verticalEnergy));
  ASSERT_TRUE(run(text(false, fy), rocking, rockingEnergy));
  std::printf("turn: elastic %.6g, vertical %.6g, rocking %.6g\n", elastic.maxDisplacement[3],
              vertical.maxDisplacement[3], rocking.maxDisplacement[3]);
  EXPECT_GT(std::fabs(rocking.maxDisplacement[3] - elastic.maxDisplacement[3]), 0.01 * elastic.maxDisplacement[3]);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(vertical.maxDisplacement[i], rocking.maxDisplacement[i], 1e-6 * rocking.maxDisplacement[i])
        << "freedom " << i + 1;
  ExpectEnergiesAlike(verticalEnergy, rockingEnergy);
}

// A frame given by its stiffness matrix ("*FramModl" loading mode 3 and "*FrStMatr" of the frame's
// order, one row a line) takes the place of what its elements would build, in the eigenvalue and
// the response programs: the periods and the floors' largest displacements of that matrix with
// the floors' masses and damping in proportion to it, worked out here.
TEST(AnalysisWords, FrameGivenByItsMatrixTakesThePlaceOfItsElements) {
  const ElCentro ground;
  const Matrix M = BuiltMass();
  for (const Matrix& K : {kOwnStiffness, ShearStiffness({540.0, 395.0, 260.0})}) {
    std::string matrix = "*FrStMatr\r\n1,1,1\r\n";
    for (size_t i = 0; i < 3; ++i)
      matrix += Number(K[i * 3]) + " " + Number(K[i * 3 + 1]) + " " + Number(K[i * 3 + 2]) + "\r\n";
    std::string text = ReplaceAll(BuildingText(Given{}, matrix), "*FramModl\r\n1,1,1,0,0\r\n", "*FramModl\r\n1,1,1,3,0\r\n");
    Chain::Store store;
    if (!RunBuilding(text, store)) return;
    const std::vector<double> periods = PeriodsOf(M, K);
    ASSERT_EQ(store.periods.size(), periods.size());
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_NEAR(store.periods[i], periods[i], 1e-7 * periods[i]) << "mode " << i + 1;
    const Matrix C = Combine(0.0, K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, K)[0]), K);
    const std::vector<double> peaks = NewmarkPeaks(M, C, K, ground);
    ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) {
      ASSERT_GT(peaks[i], 0.1);
      EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
    }
  }
}

// A frame whose levels stand on floors that do not follow one another: the second frame X2 has
// nodes on the first and the third floor only, a spring from the ground to the first floor and
// one from the first floor straight to the third. Its springs join those floors in the stiffness
// matrix, worked out here, for the periods and the floors' largest displacements.
TEST(AnalysisWords, FrameOnFloorsThatSkipOneJoinsThoseFloors) {
  const ElCentro ground;
  const double below = 150.0, across = 90.0;  // X2's springs: ground to floor 1, floor 1 to floor 3
  std::string text = BuildingText(Given{});
  for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
           {"*Fram\r\n1,0\r\n", "*Fram\r\n2,0\r\n"},
           {"*FramMaEl\r\n1,1,1,3,3\r\n", "*FramMaEl\r\n1,1,1,3,3\r\n1,2,2,2,2\r\n"},
           {"*FramName\r\n1,1,1,X1\r\n", "*FramName\r\n1,1,1,X1\r\n1,2,2,X2\r\n"},
           {"*FramModl\r\n1,1,1,0,0\r\n", "*FramModl\r\n1,1,1,0,0\r\n1,2,2,0,0\r\n"},
           {"*FrMaData\r\n", "*FrMaData\r\n1,2,2,1,1,1\r\n1,2,2,2,2,3\r\n"},
           {"*FrElData\r\n", "*FrElData\r\n1,2,2,1,1,1,-1,1,1\r\n1,2,2,2,2,3,1,2,1\r\n"},
           {"*FrElType\r\n", "*FrElType\r\n1,2,2,1,2,1,0\r\n"},
           {"*FrElStif\r\n", "*FrElStif\r\n1,2,2,1,1," + Number(below) + "\r\n1,2,2,2,2," + Number(across) + "\r\n"}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  Chain::Store store;
  if (!RunBuilding(text, store)) return;
  const Matrix M = BuiltMass();
  Matrix K = ShearStiffness(kStiffness);
  K[0] += below + across;
  K[8] += across;
  K[2] = K[6] = -across;
  const std::vector<double> periods = PeriodsOf(M, K);
  ASSERT_EQ(store.periods.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i) EXPECT_NEAR(store.periods[i], periods[i], 1e-7 * periods[i]) << "mode " << i + 1;
  const Matrix C = Combine(0.0, K, 2.0 * kDampingRatio / std::sqrt(Eigen(M, K)[0]), K);
  const std::vector<double> peaks = NewmarkPeaks(M, C, K, ground);
  ASSERT_EQ(store.maxDisplacement.size(), peaks.size());
  for (size_t i = 0; i < peaks.size(); ++i) {
    ASSERT_GT(peaks[i], 0.1);
    EXPECT_NEAR(store.maxDisplacement[i], peaks[i], 1e-5 * peaks[i]) << "floor " << i + 1;
  }
}

}  // namespace
