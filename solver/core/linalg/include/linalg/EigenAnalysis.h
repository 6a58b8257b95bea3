#pragma once
// Natural modes of the generalized problem K*phi = lambda*M*phi: reduction to a standard
// problem through the Cholesky factor of M, one of the two solvers, the console report,
// back-transformation to mass-normalised mode shapes and the ascending sort.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "solvercore/zeroedmemory.h"

namespace core {

// Solution methods (AnalysisOptions word 41).
inline constexpr int EIGEN_METHOD_HOUSEHOLDER = 1;
inline constexpr int EIGEN_METHOD_JACOBI = 2;

// Result of EigenAnalysis. Anything but EIGEN_OK means the modes must not be used.
enum EigenStatus : int {
  EIGEN_OK = 0,
  EIGEN_MASS_NOT_POSITIVE = 1,  // the mass matrix is not positive definite
  EIGEN_NOT_FINITE = 2,         // the reduction or the results hold non-finite values
  EIGEN_BAD_METHOD = 3,         // method other than 1 or 2: outputs are zero
};

// What the eigen routines keep from one call to the next, owned by the program's main routine.
struct EigenDriverState {
  std::int16_t notConverged = 0;        // flag of the last solver call
  std::int32_t participationOrder = 0;  // order kept for a case value other than 0 and 1
  std::FILE* console = stdout;          // where the report lines go
};

// Work space of one analysis, sized once for the leading dimension n.
struct EigenWorkspace {
  explicit EigenWorkspace(int n);
  int n;
  ZeroedVector<double> L, A, V;         // n x n, memory where the model's order reaches
  std::vector<double> s[9];             // s[0] ... s[8], n each
  std::vector<std::int16_t> ord, rank;  // n each
};

// Solves K*phi = lambda*M*phi over rows and columns i1 ... i1 + order - 1 (M and K symmetric,
// lower triangle used, not modified). lambdaOut and PhiOut receive the eigenvalues in ascending
// order and the mode shapes normalised to phi'*M*phi = 1. q and r: tolerance denominator and
// iteration limit in, achieved precision and iterations used out. report 1 prints only on a
// problem, 2 always, 0 never.
int EigenAnalysis(EigenDriverState& state, int n, int i1, int order, int method, int report,
                  std::int32_t& q, std::int32_t& r, const double* M, const double* K,
                  double* lambdaOut, double* PhiOut, EigenWorkspace& work);

// Console report of one solution (see EigenAnalysis for report).
void EigenReport(EigenDriverState& state, int n, int i1, int i2, int report, int flag,
                 std::int32_t q, std::int32_t r, const double* lambda);

// Sorts the eigen pairs ascending into lambdaOut and PhiOut: of equal eigenvalues the one with
// the higher index comes first; non-finite values come last, in index order. ord(k) receives
// the source index of position k and rank(o) the position of source o.
void SortEigenPairs(int n, int i1, int i2, const double* lambda, const double* V,
                    double* lambdaOut, double* PhiOut, std::int16_t* ord, std::int16_t* rank);

}  // namespace core
