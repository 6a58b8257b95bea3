#pragma once
// The eigen cases of the building model: the settings of a case, the participation factors of
// its modes and the results the eigenvalue program stores for it.

#include <cstdint>
#include <vector>

#include "linalg/EigenAnalysis.h"
#include "solvercore/state.h"
#include "solvercore/zeroedmemory.h"

namespace core {

// Eigen cases.
inline constexpr int EIGEN_CASE_UPPER = 0;  // superstructure on a fixed base
inline constexpr int EIGEN_CASE_ALL = 1;    // whole structure including the base freedoms

// Order, accuracy values and result kinds of an eigen case. q and r are 10 to the power of
// AnalysisOptions words 42 and 43 (1 when the word is 0 or negative, at most 1,000,000,000).
// Case 0 gives the superstructure order and kinds 27, 42, 29, case 1 the whole-structure
// order and 28, 44, 30; any other case sets only q and r. With mode 1 the build-damping flag
// tells whether the damping matrix is built from this case's modes; it keeps its value for a
// word 52 that decides nothing.
void GetEigenSettings(const CoreState& state, int eigenCase, int mode, std::int16_t& order,
                      std::int32_t& q, std::int32_t& r, std::int32_t& resultKind,
                      std::int32_t& pairKind, std::int32_t& matrixKind,
                      std::int16_t& dampingFlag);

// Participation factors of the modes Phi (columns) in X, Y and rotation:
// beta_g(k) = phi_k'*M*iota_g / (phi_k'*M*phi_k), iota_g being 1 at the floor freedoms of
// direction g (and, for case 1, at the base freedom of that direction). A direction without
// freedoms keeps 0.0. W is a work matrix, w a work vector (leading dimension n).
void ComputeParticipationFactors(const CoreState& state, EigenDriverState& driver, int n,
                                 int eigenCase, const double* M, const double* Phi, double* betaX,
                                 double* betaY, double* betaR, double* W, double* w);

// The results of one eigen case, sized once for the leading dimension n.
struct EigenCaseResults {
  explicit EigenCaseResults(int n);
  int n;
  std::vector<double> lambda, omega, period, frequency, betaX, betaY, betaR, mGen, kGen;
  // n x n, memory only where the order reaches
  ZeroedVector<double> Phi, PhiB;
  ZeroedVector<double> W;  // work matrix
  std::vector<double> w;   // work vector
};

// From lambda and Phi (as EigenAnalysis left them) derives the circular frequencies, periods,
// frequencies, participation factors, generalized masses and stiffnesses and the scaled mode
// shapes, and stores them in unit 25: result kind fields 1-9 (item = mode), matrix kind
// fields 1 (Phi) and 2 (PhiB) with the freedom as item and the mode as sub-index. betaY holds
// betaX + betaY on return (the scale of PhiB); the stored field 6 is betaY alone.
void StoreEigenResults(CoreState& state, EigenDriverState& driver, int eigenCase, int order,
                       int resultKind, int matrixKind, const double* M, const double* K,
                       EigenCaseResults& res);

// Generalized damping phi'*C*phi of the modes in res.Phi into result kind field 11 (the case
// whose modes the damping matrix was built from); res.W and res.w serve as work space.
void StoreGeneralizedDamping(CoreState& state, int order, int resultKind, const double* C,
                             EigenCaseResults& res);

}  // namespace core
