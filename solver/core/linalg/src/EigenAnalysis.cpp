/*
 * Solves K*phi = lambda*M*phi on rows i1..i2. M is factored as L*L^T and L inverted; L^-1*K*L^-T
 * then goes either through Householder reduction, bisection and inverse iteration or to the Jacobi
 * solver. The vectors return through L^-T and the pairs are sorted ascending. Failures come back
 * as a status, with a console message at report levels 1 and 2. Intermediate arrays live in the
 * caller's workspace, whose scratch vectors are reused from step to step.
 */
#include "linalg/EigenAnalysis.h"

#include <algorithm>
#include <cmath>

#include "Index.h"
#include "linalg/DenseKernels.h"
#include "linalg/EigenSolvers.h"

namespace core {

using detail::At;
using detail::V;

EigenWorkspace::EigenWorkspace(int ld)
    : n(ld),
      L(static_cast<size_t>(ld) * ld),
      A(static_cast<size_t>(ld) * ld),
      V(static_cast<size_t>(ld) * ld),
      ord(ld),
      rank(ld) {
  for (auto& v : s) v.assign(ld, 0.0);
}

namespace {

void Line(EigenDriverState& state, const char* text) {
  std::fputs(text, state.console);
  std::fputs("\n", state.console);
}

void ReportProblem(EigenDriverState& state, int report, int status, int method) {
  if (report != 1 && report != 2) return;
  switch (status) {
    case EIGEN_MASS_NOT_POSITIVE:
      Line(state, " 質量マトリクスが正定値ではないため固有値解析ができません !!!");
      break;
    case EIGEN_NOT_FINITE:
      Line(state, " 固有値解析の結果に数値でない値があります !!!");
      break;
    case EIGEN_BAD_METHOD:
      std::fprintf(state.console, " 固有値解析の方法%dは使えません !!!\n", method);
      break;
    default:
      break;
  }
}

bool MatrixFinite(int n, int i1, int i2, const double* A) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i)
      if (!std::isfinite(At(A, n, i, j))) return false;
  return true;
}

bool AllFinite(int n, int i1, int i2, const double* lambda, const double* Phi) {
  for (int j = i1; j <= i2; ++j) {
    if (!std::isfinite(V(lambda, j))) return false;
    for (int i = i1; i <= i2; ++i)
      if (!std::isfinite(At(Phi, n, i, j))) return false;
  }
  return true;
}

}  // namespace

int EigenAnalysis(EigenDriverState& state, int n, int i1, int order, int method, int report,
                  std::int32_t& q, std::int32_t& r, const double* M, const double* K,
                  double* lambdaOut, double* PhiOut, EigenWorkspace& work) {
  if (order <= 0) return EIGEN_OK;
  const int i2 = i1 + order - 1;
  if (method != EIGEN_METHOD_HOUSEHOLDER && method != EIGEN_METHOD_JACOBI) {
    FillVector(n, i1, i2, 0.0, lambdaOut);
    FillMatrix(n, i1, i2, 0.0, PhiOut);
    ReportProblem(state, report, EIGEN_BAD_METHOD, method);
    return EIGEN_BAD_METHOD;
  }
  if (order == 1) {
    // A single freedom needs no solver: K = 8 and m = 2 give an eigenvalue of 4 and a vector of
    // 0.7071, so that phi*m*phi = 1 as for larger blocks.
    const double m = At(M, n, i1, i1);
    V(lambdaOut, i1) = At(K, n, i1, i1) / m;
    At(PhiOut, n, i1, i1) = 1.0 / std::sqrt(m);
    int status = EIGEN_OK;
    // Written as !(m > 0) so that a NaN mass fails too; tested first because a zero mass also
    // makes the results non-finite.
    if (!(m > 0.0) || !std::isfinite(m)) status = EIGEN_MASS_NOT_POSITIVE;
    else if (!AllFinite(n, i1, i2, lambdaOut, PhiOut)) status = EIGEN_NOT_FINITE;
    ReportProblem(state, report, status, method);
    return status;
  }

  double* L = work.L.data();
  double* A = work.A.data();
  double* Vm = work.V.data();
  double* s[9];
  for (int k = 0; k < 9; ++k) s[k] = work.s[k].data();

  int badPivots = CholeskyFactor(n, i1, i2, M, L);
  double det = 0.0;
  // From here on L holds its own inverse, which both the reduction and the back-transformation
  // rely on.
  badPivots += InvertMatrix(n, i1, i2, L, det);
  TransposedCongruenceTransform(n, i1, i2, L, K, A, s[4]);

  // A reduction that is not finite gives no modes; the solvers would only spin on NaN.
  if (badPivots > 0 || !MatrixFinite(n, i1, i2, A)) {
    FillVector(n, i1, i2, 0.0, lambdaOut);
    FillMatrix(n, i1, i2, 0.0, PhiOut);
    const int status = badPivots > 0 ? EIGEN_MASS_NOT_POSITIVE : EIGEN_NOT_FINITE;
    ReportProblem(state, report, status, method);
    return status;
  }

  state.notConverged = 0;
  if (method == EIGEN_METHOD_HOUSEHOLDER) {
    // s[0] and s[1] carry the diagonal and off-diagonal, s[2] the reflection factors, s[3] the
    // eigenvalues; the rest is scratch that each step overwrites. A keeps the reflection vectors
    // below its diagonal, so it must stay as it is until the inverse iteration.
    TridiagonalizeHouseholder(n, i1, i2, A, s[0], s[1], s[2], s[4], s[5], s[6]);
    BisectEigenvalues(n, i1, i2, s[0], s[1], q, r, 1, s[3], state.notConverged, s[4]);
    InverseIterationVectors(n, i1, i2, s[0], s[1], A, s[2], s[3], Vm, s[4], s[5], s[6], s[7],
                            s[8], work.rank.data());
  } else {
    JacobiEigen(n, i1, i2, A, q, r, s[3], Vm, state.notConverged);
  }
  if (report == 1 || report == 2)
    EigenReport(state, n, i1, i2, report, state.notConverged, q, r, s[3]);

  // The solvers' vectors belong to the reduced matrix; the transposed inverse turns them into
  // modes of the original pair with phi^T*M*phi = 1.
  PremultiplyTransposed(n, i1, i2, L, Vm, s[4]);
  SortEigenPairs(n, i1, i2, s[3], Vm, lambdaOut, PhiOut, work.ord.data(), work.rank.data());

  // Missing the tolerance is no failure status: finite results still return EIGEN_OK, and
  // state.notConverged and q tell the caller.
  const int status = AllFinite(n, i1, i2, lambdaOut, PhiOut) ? EIGEN_OK : EIGEN_NOT_FINITE;
  ReportProblem(state, report, status, method);
  return status;
}

void EigenReport(EigenDriverState& state, int /*n*/, int i1, int i2, int report, int flag,
                 std::int32_t q, std::int32_t r, const double* lambda) {
  int z = 0;
  for (int i = i1; i <= i2; ++i)
    if (V(lambda, i) <= 0.0) ++z;
  if (!(report == 2 || (report == 1 && (flag == 1 || z > 0)))) return;
  std::FILE* out = state.console;
  std::fprintf(out, " 固有値解析(%3d-%3d次)は\n", i1, i2);
  if (flag == 0) Line(state, "              収束判定値に到達 ... ");
  else if (flag == 1) Line(state, "              収束判定値に未到達 !!! ");
  std::fprintf(out, "              計算回数:%10d\n", static_cast<int>(r));
  std::fprintf(out, "              収束値  :%12.10f\n", 1.0 / static_cast<double>(q));
  if (z == 0) Line(state, "              固有値はすべて正常 ...");
  else std::fprintf(out, "              %2d個の固有値が０以下 !!!\n", z);
}

void SortEigenPairs(int n, int i1, int i2, const double* lambda, const double* Vm,
                    double* lambdaOut, double* PhiOut, std::int16_t* ord, std::int16_t* rank) {
  if (i2 < i1) return;
  // The outputs are cleared before lambda and Vm are read, so they must not share storage with
  // them.
  FillVector(n, i1, i2, 0.0, lambdaOut);
  FillMatrix(n, i1, i2, 0.0, PhiOut);
  for (int k = i1; k <= i2; ++k) ord[k - 1] = static_cast<std::int16_t>(k);
  // Ascending; equal values with the higher index first; non-finite values last by index.
  std::sort(ord + (i1 - 1), ord + i2, [&](std::int16_t a, std::int16_t b) {
    const double la = V(lambda, a), lb = V(lambda, b);
    const bool fa = std::isfinite(la), fb = std::isfinite(lb);
    if (fa != fb) return fa;
    if (!fa) return a < b;
    if (la != lb) return la < lb;
    return a > b;
  });
  for (int k = i1; k <= i2; ++k) {
    const int o = ord[k - 1];
    // rank is the inverse of ord: eigenvalues 5, 2, 2 give ord 3, 2, 1, and rank(3) = 1.
    rank[o - 1] = static_cast<std::int16_t>(k);
    V(lambdaOut, k) = V(lambda, o);
    for (int i = i1; i <= i2; ++i) At(PhiOut, n, i, k) = At(Vm, n, i, o);
  }
}

}  // namespace core
