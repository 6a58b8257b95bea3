/*
 * Checks the eigensolver for K*x = lambda*M*x, its sorting step and its printed report against
 * closed forms, LAPACK and fixed expected texts. Most tests build M and K, pass them to Solve,
 * which runs one analysis with its own state, workspace and in-memory console, and inspect the
 * returned Solution. The report, sorting and unknown-method tests call the routines directly.
 * Matrix indices are 1-based while the eigenvalue vectors are 0-based, so mode j pairs lambda[j -
 * 1] with column j of Phi. The LAPACK comparison is built only when SUITE_HAVE_LAPACK is defined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "reference.h"
#include "linalg/EigenAnalysis.h"

using namespace core;
using testref::Mat;

namespace {

// Console output of one call, captured through a memory stream.
class Console {
 public:
  // The stream keeps the addresses of buf_ and size_ and writes to them on each flush and on
  // close, so the object has to stay in place while the stream is open.
  Console() { file_ = open_memstream(&buf_, &size_); }
  ~Console() {
    // Close first: fclose may still write to and move the buffer, and the buffer belongs to the
    // caller, who frees it afterwards.
    if (file_) std::fclose(file_);
    std::free(buf_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    // buf_ and size_ are only up to date after a flush. The stream stays open, so a later call
    // returns the earlier text plus whatever was added.
    std::fflush(file_);
    return std::string(buf_, size_);
  }

 private:
  std::FILE* file_ = nullptr;
  char* buf_ = nullptr;
  size_t size_ = 0;
};

struct Solution {
  int status = -1;
  std::vector<double> lambda;
  Mat Phi;
  std::int32_t q = 0, r = 0;
  std::string console;
  explicit Solution(int ld) : lambda(ld, 0.0), Phi(ld) {}
};

// Solves for modes 1..order. The matrix size M.n is passed separately from order, so the matrices
// may be larger than the system being solved. q and r go in through the Solution, which lets a
// test look at them after the call.
Solution Solve(const Mat& M, const Mat& K, int order, int method, int report = 0,
               std::int32_t q = 100000000, std::int32_t r = 1000000) {
  Solution s(M.n);
  Console con;
  EigenDriverState state;
  state.console = con.file();
  EigenWorkspace work(M.n);
  s.q = q;
  s.r = r;
  s.status = EigenAnalysis(state, M.n, 1, order, method, report, s.q, s.r, M.data(), K.data(),
                           s.lambda.data(), s.Phi.data(), work);
  // The text has to be copied out here, because con frees its buffer when the function returns.
  s.console = con.Text();
  return s;
}

// Largest deviation of Phi'*M*Phi from I and of Phi'*K*Phi from diag(lambda).
std::pair<double, double> Orthonormality(const Mat& M, const Mat& K, const Solution& s, int N) {
  // X*Phi first, so that the check costs N^3.
  auto times = [&](const Mat& X) {
    Mat P(s.Phi.n);
    for (int b = 1; b <= N; ++b)
      for (int i = 1; i <= N; ++i) {
        double v = 0.0;
        for (int j = 1; j <= N; ++j) v += X(i, j) * s.Phi(j, b);
        P(i, b) = v;
      }
    return P;
  };
  // Forming M*Phi and K*Phi once leaves a single sum per mode pair below; a double sum for each
  // pair would cost N^4.
  const Mat MP = times(M), KP = times(K);
  double em = 0.0, ek = 0.0;
  for (int a = 1; a <= N; ++a)
    for (int b = 1; b <= N; ++b) {
      double sm = 0.0, sk = 0.0;
      for (int i = 1; i <= N; ++i) {
        sm += s.Phi(i, a) * MP(i, b);
        sk += s.Phi(i, a) * KP(i, b);
      }
      em = std::fmax(em, std::fabs(sm - (a == b ? 1.0 : 0.0)));
      // The stiffness error is scaled by 1 + |lambda|, so it is relative for large eigenvalues and
      // absolute near zero. With lambda = 9999 a deviation of 0.001 counts as 1e-7.
      ek = std::fmax(ek, std::fabs(sk - (a == b ? s.lambda[a - 1] : 0.0)) / (1.0 + std::fabs(s.lambda[a - 1])));
    }
  return {em, ek};
}

#ifdef SUITE_HAVE_LAPACK
// Reference eigenvalues in ascending order, without vectors. K comes before M here, unlike in the
// other helpers, matching dsygv's A*x = lambda*B*x for itype 1.
std::vector<double> Dsygv(const Mat& K, const Mat& M, int N) {
  // dsygv overwrites both matrices, so it works on copies of the leading N by N blocks.
  auto a = testref::Block(K, 1, N);
  auto b = testref::Block(M, 1, N);
  std::vector<double> w(N);
  const int itype = 1;
  int lwork = -1, info = 0;
  double query = 0.0;
  // With lwork = -1 this call only stores the best workspace size in query; the matrices are left
  // intact for the real call below.
  dsygv_(&itype, "N", "L", &N, a.data(), &N, b.data(), &N, w.data(), &query, &lwork, &info);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  dsygv_(&itype, "N", "L", &N, a.data(), &N, b.data(), &N, w.data(), work.data(), &lwork, &info);
  // EXPECT rather than ASSERT, since the ASSERT macros need a function returning void.
  EXPECT_EQ(info, 0);
  return w;
}
#endif  // SUITE_HAVE_LAPACK

// N-storey shear chain on a fixed base, storey masses m and stiffnesses k.
void ShearChain(const std::vector<double>& m, const std::vector<double>& k, Mat& M, Mat& K) {
  const int N = static_cast<int>(m.size());
  for (int i = 1; i <= N; ++i) {
    M(i, i) = m[i - 1];
    // Each floor feels its own storey and the one above; the top floor has none above. Three
    // storeys of 100 give the diagonal 200, 200, 100 with -100 beside it. Entries outside the
    // three diagonals are not written, so K must arrive zeroed.
    K(i, i) = k[i - 1] + (i < N ? k[i] : 0.0);
    if (i < N) K(i + 1, i) = K(i, i + 1) = -k[i];
  }
}

#ifdef SUITE_HAVE_LAPACK
// Torsionally coupled N-storey building, freedoms X of floors 1..N, then Y, then theta;
// every storey has its stiffness centre at (ex, ey) from the mass centre.
void TorsionBuilding(int N, Mat& M, Mat& K) {
  for (int f = 1; f <= N; ++f) {
    M(f, f) = M(N + f, N + f) = 30.0 + f;
    M(2 * N + f, 2 * N + f) = 900.0 + 10.0 * f;  // rotational inertia
  }
  for (int s = 1; s <= N; ++s) {
    const double kx = 5000.0 + 300.0 * s, ky = 4200.0 + 250.0 * s, kt = 2.0e5, ex = 1.5, ey = -0.8;
    // This is T'*diag(kx, ky, kt)*T for a stiffness centre shifted by (ex, ey), hence symmetric
    // and positive definite. For s = 1, kx = 5300 and ky = 4450, giving couplings of 4240 and 6675
    // and a last entry of 213404.5.
    const double ks[3][3] = {{kx, 0.0, -kx * ey}, {0.0, ky, ky * ex}, {-kx * ey, ky * ex, kt + kx * ey * ey + ky * ex * ex}};
    // Storey s joins floor s and floor s - 1 (the base for s = 1).
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const int ia = a * N + s, ib = b * N + s;
        // Contributions add up, since an inner floor receives one from the storey below and one
        // from the storey above; K must therefore start at zero. The signs below make equal
        // movement of both floors produce no storey force.
        K(ia, ib) += ks[a][b];
        if (s > 1) {
          const int ja = a * N + s - 1, jb = b * N + s - 1;
          K(ja, jb) += ks[a][b];
          K(ia, jb) -= ks[a][b];
          K(ja, ib) -= ks[a][b];
        }
      }
  }
}
#endif  // SUITE_HAVE_LAPACK

}  // namespace

TEST(EigenAnalysis, SingleFreedomIsSolvedDirectly) {
  Mat M(3), K(3);
  M(1, 1) = 2.0;
  K(1, 1) = 8.0;
  for (int method : {1, 2}) {
    // Order 1 inside 3 by 3 matrices: lambda = 8/2 = 4, and Phi = 1/sqrt(2) because 2*Phi^2 must
    // be 1. Even with report 2 the console has to stay empty, and q and r must come back
    // unchanged.
    const auto s = Solve(M, K, 1, method, 2, 1000, 10);
    EXPECT_EQ(s.status, EIGEN_OK);
    EXPECT_EQ(s.lambda[0], 4.0);
    EXPECT_DOUBLE_EQ(s.Phi(1, 1), 1.0 / std::sqrt(2.0));
    EXPECT_EQ(s.console, "");
    EXPECT_EQ(s.q, 1000);
    EXPECT_EQ(s.r, 10);
  }
}

// Uniform shear chain: lambda_j = (4k/m) sin^2((2j-1)pi/(2(2N+1))), ascending, M-orthonormal.
TEST(EigenAnalysis, UniformShearChainClosedForm) {
  const double m = 12.5, k = 3.2e4;
  for (const int N : {2, 5, 20, 100}) {
    Mat M(N), K(N);
    ShearChain(std::vector<double>(N, m), std::vector<double>(N, k), M, K);
    for (int method : {1, 2}) {
      const auto s = Solve(M, K, N, method);
      ASSERT_EQ(s.status, EIGEN_OK);
      for (int j = 1; j <= N; ++j) {
        const double sn = std::sin((2 * j - 1) * std::numbers::pi / (2.0 * (2 * N + 1)));
        // The tolerance follows the upper bound 4k/m of the spectrum, not the single mode. Here
        // 4k/m = 10240, so every mode may be off by about 0.01; for N = 2 the first eigenvalue is
        // about 977.8.
        EXPECT_NEAR(s.lambda[j - 1], 4.0 * k / m * sn * sn, 1e-6 * (1.0 + 4.0 * k / m))
            << "method " << method << " N=" << N << " mode " << j;
      }
      const auto [em, ek] = Orthonormality(M, K, s, N);
      EXPECT_LT(em, 1e-9) << "method " << method << " N=" << N;
      EXPECT_LT(ek, 1e-8) << "method " << method << " N=" << N;
    }
  }
}

#ifdef SUITE_HAVE_LAPACK
// Random SPD pairs and structural models against LAPACK's generalized symmetric solver.
TEST(EigenAnalysis, BothMethodsMatchLapack) {
  struct Model {
    std::string name;
    Mat M, K;
    int N;
  };
  std::vector<Model> models;
  for (const int N : {2, 9, 40}) {
    // M and K get different last arguments on purpose: with the same matrix for both, every
    // eigenvalue would be 1.
    models.push_back({"random " + std::to_string(N), testref::RandomSpd(N, 1, N, 100 + N),
                      testref::RandomSpd(N, 1, N, 200 + N), N});
  }
  {
    const int N = 8;
    Model mo{"shear chain", Mat(N), Mat(N), N};
    std::vector<double> m, k;
    for (int i = 0; i < N; ++i) {
      // Tapering values, masses from 40 down to 19 and stiffnesses from 90000 down to 41000, so
      // this chain is not covered by the uniform closed form.
      m.push_back(40.0 - 3.0 * i);
      k.push_back(9.0e4 - 7.0e3 * i);
    }
    ShearChain(m, k, mo.M, mo.K);
    models.push_back(std::move(mo));
  }
  {
    const int F = 6, N = 3 * F;
    Model mo{"torsion building", Mat(N), Mat(N), N};
    TorsionBuilding(F, mo.M, mo.K);
    models.push_back(std::move(mo));
  }
  for (const auto& mo : models) {
    const auto ref = Dsygv(mo.K, mo.M, mo.N);
    Solution sol[2] = {Solve(mo.M, mo.K, mo.N, 1), Solve(mo.M, mo.K, mo.N, 2)};
    for (int k = 0; k < 2; ++k) {
      const auto& s = sol[k];
      ASSERT_EQ(s.status, EIGEN_OK) << mo.name;
      for (int j = 1; j <= mo.N; ++j)
        EXPECT_NEAR(s.lambda[j - 1], ref[j - 1], 1e-6 * (1.0 + std::fabs(ref[j - 1])))
            << mo.name << " method " << k + 1 << " mode " << j;
      const auto [em, ek] = Orthonormality(mo.M, mo.K, s, mo.N);
      EXPECT_LT(em, 1e-8) << mo.name << " method " << k + 1;
      EXPECT_LT(ek, 1e-7) << mo.name << " method " << k + 1;
    }
    // The two methods give the same mode shapes up to sign.
    for (int j = 1; j <= mo.N; ++j) {
      double dot = 0.0, nrm = 0.0;
      for (int i = 1; i <= mo.N; ++i) {
        dot += sol[0].Phi(i, j) * sol[1].Phi(i, j);
        nrm += sol[0].Phi(i, j) * sol[0].Phi(i, j);
      }
      // M-normalisation leaves the sign of a mode open, so the second shape is flipped when the
      // two point in opposite directions. The comparison relies on distinct eigenvalues; for a
      // repeated one, the methods could return different bases of the same space.
      const double sign = dot < 0.0 ? -1.0 : 1.0;
      for (int i = 1; i <= mo.N; ++i)
        EXPECT_NEAR(sol[0].Phi(i, j), sign * sol[1].Phi(i, j), 1e-6 * std::sqrt(nrm))
            << mo.name << " mode " << j;
    }
  }
}
#endif  // SUITE_HAVE_LAPACK

// A model without stiffness: every eigenvalue is zero, the modes must still be finite and
// M-orthonormal.
TEST(EigenAnalysis, ZeroStiffnessGivesFiniteModes) {
  const int N = 4;
  Mat M(N), K(N);
  // With K = 0 any M-orthonormal basis solves the problem, so the test checks the eigenvalues and
  // the orthonormality instead of particular shapes.
  ShearChain({2, 3, 4, 5}, {0, 0, 0, 0}, M, K);
  for (int method : {1, 2}) {
    const auto s = Solve(M, K, N, method);
    ASSERT_EQ(s.status, EIGEN_OK) << "method " << method;
    for (int j = 1; j <= N; ++j) EXPECT_EQ(s.lambda[j - 1], 0.0);
    const auto [em, ek] = Orthonormality(M, K, s, N);
    EXPECT_LT(em, 1e-9) << "method " << method;
  }
}

TEST(EigenAnalysis, ReportTexts) {
  const std::string converged =
      " 固有値解析(  1-  3次)は\n"
      "              収束判定値に到達 ... \n"
      "              計算回数:        42\n"
      "              収束値  :0.0000010000\n";
  struct Case {
    std::string name;
    int report, flag;
    std::vector<double> lambda;
    std::string want;
  };
  // Report 0 is silent, 1 prints only on a nonzero flag or a non-positive eigenvalue, and 2 prints
  // regardless. Zero counts as non-positive, so {0.0, -2, 3} yields a count of 2. Flags other than
  // 0 and 1 drop the convergence line but keep the rest.
  const std::vector<Case> cases = {
      {"mode 1, all well: silent", 1, 0, {1, 2, 3}, ""},
      {"mode 0 never prints", 0, 1, {-1, 2, 3}, ""},
      {"mode 2 always prints", 2, 0, {1, 2, 3}, converged + "              固有値はすべて正常 ...\n"},
      {"mode 1 prints on a non-positive value", 1, 0, {0.0, -2, 3}, converged + "               2個の固有値が０以下 !!!\n"},
      {"mode 1 prints when not converged", 1, 1, {1, 2, 3}, " 固有値解析(  1-  3次)は\n"
                                                            "              収束判定値に未到達 !!! \n"
                                                            "              計算回数:        42\n"
                                                            "              収束値  :0.0000010000\n"
                                                            "              固有値はすべて正常 ...\n"},
      {"unknown flag: no convergence line", 2, 7, {1, 2, 3}, " 固有値解析(  1-  3次)は\n"
                                                             "              計算回数:        42\n"
                                                             "              収束値  :0.0000010000\n"
                                                             "              固有値はすべて正常 ...\n"},
  };
  for (const auto& c : cases) {
    Console con;
    EigenDriverState state;
    state.console = con.file();
    // The argument 1000000 is expected to appear as 0.0000010000 and 42 as the iteration count.
    EigenReport(state, 3, 1, 3, c.report, c.flag, 1000000, 42, c.lambda.data());
    EXPECT_EQ(con.Text(), c.want) << c.name;
  }
  // The texts are CP932 bytes.
  Console con;
  EigenDriverState state;
  state.console = con.file();
  const std::vector<double> l = {1, 2, 3};
  EigenReport(state, 3, 1, 3, 2, 0, 1, 1, l.data());
  const std::string text = con.Text();
  // Spelled as bytes, so this check does not depend on how the compiler encodes the Japanese
  // literals used above.
  const std::string head = "\x20\x8c\xc5\x97\x4c\x92\x6c\x89\xf0\x90\xcd\x28\x20\x20\x31\x2d\x20\x20\x33\x8e\x9f\x29\x82\xcd\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
}

TEST(EigenAnalysis, Mode2ReportsThroughTheAnalysis) {
  const int N = 3;
  Mat M(N), K(N);
  ShearChain({1, 1, 1}, {100, 100, 100}, M, K);
  const auto s = Solve(M, K, N, 2, 2, 1000000, 1000);
  EXPECT_EQ(s.status, EIGEN_OK);
  // rfind with position 0 only matches at the start, so this tests for a prefix. The text searched
  // next is not contained in the "not reached" message, which has an extra character before the
  // last two.
  EXPECT_EQ(s.console.rfind(" 固有値解析(  1-  3次)は\n", 0), 0u) << s.console;
  EXPECT_NE(s.console.find("収束判定値に到達"), std::string::npos);
}

TEST(EigenAnalysis, SortAscendingWithTiesAndNonFiniteLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> lambda;
    std::vector<std::int16_t> ord;
  };
  // ord lists the 1-based source index for each sorted place. Of equal values the later index
  // comes first, so {5, 5, 1} gives {3, 2, 1}. Infinity and NaN go to the end, in that order in
  // the last case.
  const std::vector<Case> cases = {
      {{5, 5, 1}, {3, 2, 1}},
      {{nan, -1e11, 3}, {2, 3, 1}},
      {{2, inf, -1e10, nan, 2}, {3, 5, 1, 2, 4}},
  };
  for (const auto& c : cases) {
    const int N = static_cast<int>(c.lambda.size());
    Mat V(N), Phi(N);
    for (int j = 1; j <= N; ++j)
      for (int i = 1; i <= N; ++i) V(i, j) = 10 * j + i;
    std::vector<double> out(N);
    std::vector<std::int16_t> ord(N), rank(N);
    SortEigenPairs(N, 1, N, c.lambda.data(), V.data(), out.data(), Phi.data(), ord.data(), rank.data());
    EXPECT_EQ(ord, c.ord);
    for (int k = 1; k <= N; ++k) {
      const int o = c.ord[k - 1];
      // rank is the inverse of ord: if source 3 lands in place 1, then ord[0] = 3 and rank[2] = 1.
      EXPECT_EQ(rank[o - 1], k);
      const double want = c.lambda[o - 1];
      // NaN never compares equal to itself, so it needs its own check.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(out[k - 1]));
      } else {
        EXPECT_EQ(out[k - 1], want);
      }
      for (int i = 1; i <= N; ++i) EXPECT_EQ(Phi(i, k), V(i, o));
    }
  }
}

// A mass matrix that is not positive definite, or a stiffness holding NaN, is reported.
TEST(EigenAnalysis, BrokenInputIsReported) {
  const int N = 3;
  Mat M(N), K(N);
  ShearChain({1, 1, 1}, {100, 100, 100}, M, K);
  Mat Mzero = M;
  Mzero(3, 3) = 0.0;
  Mat Mneg = M;
  Mneg(2, 2) = -1.0;
  Mat Knan = K;
  // Only the lower entry is NaN; its mirror (1, 2) keeps the value -100.
  Knan(2, 1) = std::numeric_limits<double>::quiet_NaN();
  Mat M1(N), K1(N);
  M1(1, 1) = -2.0;
  K1(1, 1) = 1.0;
  struct Case {
    std::string name;
    const Mat* M;
    const Mat* K;
    int order;
    int want;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"zero mass", &Mzero, &K, N, EIGEN_MASS_NOT_POSITIVE, "質量マトリクスが正定値ではない"},
      {"negative mass", &Mneg, &K, N, EIGEN_MASS_NOT_POSITIVE, "質量マトリクスが正定値ではない"},
      {"NaN stiffness", &M, &Knan, N, EIGEN_NOT_FINITE, "数値でない値"},
      {"negative single mass", &M1, &K1, 1, EIGEN_MASS_NOT_POSITIVE, "質量マトリクスが正定値ではない"},
  };
  for (const auto& c : cases) {
    for (int method : {1, 2}) {
      const auto s = Solve(*c.M, *c.K, c.order, method, 1);
      EXPECT_EQ(s.status, c.want) << c.name << " method " << method;
      EXPECT_NE(s.console.find(c.text), std::string::npos) << c.name << ": " << s.console;
      // Switching the report off must only remove the text; the status still has to carry the
      // error.
      const auto silent = Solve(*c.M, *c.K, c.order, method, 0);
      EXPECT_EQ(silent.status, c.want) << c.name;
      EXPECT_EQ(silent.console, "") << c.name;
    }
  }
}

TEST(EigenAnalysis, UnknownMethodGivesZeroAndIsFlagged) {
  const int N = 3;
  Mat M(N), K(N);
  ShearChain({1, 1, 1}, {100, 100, 100}, M, K);
  for (const int method : {0, 3, -1}) {
    Solution s(N);
    // Filled with 9.0 beforehand so that the zeros checked below must come from the call. Solve is
    // bypassed because it creates its own Solution and leaves no room for this.
    s.lambda.assign(N, 9.0);
    s.Phi.a.assign(N * N, 9.0);
    Console con;
    EigenDriverState state;
    state.console = con.file();
    EigenWorkspace work(N);
    std::int32_t q = 1000, r = 100;
    EXPECT_EQ(EigenAnalysis(state, N, 1, N, method, 1, q, r, M.data(), K.data(), s.lambda.data(),
                            s.Phi.data(), work),
              EIGEN_BAD_METHOD);
    EXPECT_EQ(s.lambda, std::vector<double>(N, 0.0));
    EXPECT_EQ(s.Phi.a, std::vector<double>(N * N, 0.0));
    EXPECT_NE(con.Text().find("固有値解析の方法"), std::string::npos);
  }
}
