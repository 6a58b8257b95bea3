// Times the two eigen methods of EigenAnalysis against LAPACK's dsygv on the same models,
// for the orders the solver meets (up to the structure matrices' leading dimension, 215).
// Prints one line per order with the times per solution and the ratios to dsygv.

#include <time.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "linalg/EigenAnalysis.h"

extern "C" void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n,
                       double* a, const int* lda, double* b, const int* ldb, double* w,
                       double* work, const int* lwork, int* info);

namespace {

constexpr int kLd = 215;

// A storey-chain-like model: positive floor masses on the diagonal of M and a banded,
// diagonally dominant stiffness with random couplings.
void MakeModel(int N, unsigned seed, std::vector<double>& M, std::vector<double>& K) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.5, 1.5);
  M.assign(static_cast<size_t>(kLd) * kLd, 0.0);
  K.assign(static_cast<size_t>(kLd) * kLd, 0.0);
  auto at = [](std::vector<double>& A, int i, int j) -> double& {
    return A[static_cast<size_t>(j - 1) * kLd + (i - 1)];
  };
  for (int i = 1; i <= N; ++i) at(M, i, i) = 20.0 * u(gen);
  for (int i = 1; i <= N; ++i) {
    for (int b = 1; b <= 3 && i + b <= N; ++b) {
      const double k = -1.0e4 * u(gen) / b;
      at(K, i + b, i) = at(K, i, i + b) = k;
    }
  }
  for (int i = 1; i <= N; ++i) {
    double s = 1.0e3;
    for (int j = 1; j <= N; ++j)
      if (j != i) s += std::fabs(at(K, i, j));
    at(K, i, i) = s;
  }
}

// <chrono> does not compile with the CP932 execution character set, hence the POSIX clock.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

template <class F>
double SecondsPerRun(F&& run) {
  int reps = 1;
  for (;;) {
    const double t0 = Now();
    for (int k = 0; k < reps; ++k) run();
    const double s = Now() - t0;
    if (s > 0.2 || reps >= 1 << 16) return s / reps;
    reps *= 2;
  }
}

}  // namespace

int main() {
  std::printf("%6s %14s %14s %14s %10s %10s\n", "order", "householder s", "jacobi s", "dsygv s",
              "hh/dsygv", "jac/dsygv");
  core::EigenDriverState state;
  core::EigenWorkspace work(kLd);
  std::vector<double> lambda(kLd), Phi(static_cast<size_t>(kLd) * kLd);
  for (const int N : {10, 50, 100, 215}) {
    std::vector<double> M, K;
    MakeModel(N, 1234u + N, M, K);
    double t[2];
    for (int method : {1, 2}) {
      t[method - 1] = SecondsPerRun([&] {
        std::int32_t q = 1000000, r = 1000000;
        core::EigenAnalysis(state, kLd, 1, N, method, 0, q, r, M.data(), K.data(), lambda.data(),
                            Phi.data(), work);
      });
    }
    std::vector<double> a(static_cast<size_t>(N) * N), b(a.size()), w(N);
    const int itype = 1;
    int lwork = -1, info = 0;
    double query = 0.0;
    dsygv_(&itype, "V", "L", &N, a.data(), &N, b.data(), &N, w.data(), &query, &lwork, &info);
    lwork = static_cast<int>(query);
    std::vector<double> lw(lwork);
    const double tl = SecondsPerRun([&] {
      for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
          a[static_cast<size_t>(j) * N + i] = K[static_cast<size_t>(j) * kLd + i];
          b[static_cast<size_t>(j) * N + i] = M[static_cast<size_t>(j) * kLd + i];
        }
      dsygv_(&itype, "V", "L", &N, a.data(), &N, b.data(), &N, w.data(), lw.data(), &lwork, &info);
    });
    std::printf("%6d %14.6f %14.6f %14.6f %10.1f %10.1f\n", N, t[0], t[1], tl, t[0] / tl, t[1] / tl);
  }
  return 0;
}
