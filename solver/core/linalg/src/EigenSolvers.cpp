/*
 * Finds eigenvalues and vectors of a symmetric matrix on rows i1..i2 in two ways. One reduces it
 * to tridiagonal form by reflections, locates the eigenvalues by bisection on Sturm counts and
 * gets the vectors by inverse iteration, carrying them back through the reflections kept in A;
 * these steps must run in that order on the same arrays. The other applies Jacobi rotations until
 * the off-diagonal entries are small. Both searches take q and r as reciprocal tolerance and
 * iteration limit and return what they reached.
 */
#include "linalg/EigenSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Index.h"

namespace core {

using detail::At;
using detail::V;

// Turns an error into a rounded reciprocal: 1e-6 gives 1000000, 0.4 gives 3 and 4 gives 0. NaN is
// caught first because it would pass both later tests and reach lround, which has no defined
// result for it.
std::int32_t AchievedPrecision(double measure) {
  if (std::isnan(measure)) return 0;
  if (measure < 1e-9) return kPrecisionCap;
  if (std::isinf(measure)) return 0;
  // measure >= 1e-9, so the reciprocal fits; lround rounds halves away from zero.
  return static_cast<std::int32_t>(std::lround(1.0 / measure));
}

void TridiagonalizeHouseholder(int n, int i1, int i2, double* A, double* d, double* e, double* w,
                               double* u, double* p, double* q) {
  if (i2 < i1) return;
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i < j; ++i) At(A, n, i, j) = At(A, n, j, i);
  if (i2 == i1) {
    V(d, i1) = At(A, n, i1, i1);
    return;
  }
  // A(i, j) of the symmetric matrix read from the lower triangle.
  auto low = [&](int i, int j) { return i >= j ? At(A, n, i, j) : At(A, n, j, i); };
  for (int k = i1; k <= i2 - 2; ++k) {
    double sigma = 0.0;
    for (int i = k + 1; i <= i2; ++i) sigma += At(A, n, i, k) * At(A, n, i, k);
    const double sub = At(A, n, k + 1, k);
    double P = std::sqrt(sigma);
    // P takes the sign of the subdiagonal entry so that P + sub adds rather than cancels. A column
    // (3, 4) has sigma = 25, P = 5, e = -5, u = (8, 4) and rH = 1/40, and the reflection turns it
    // into (-5, 0).
    if (sub < 0.0) P = -P;
    V(d, k) = At(A, n, k, k);
    V(e, k) = -P;
    if (sigma == 0.0) {
      // Column already reduced: a zero reflection, whose factor must not carry garbage into
      // the back-transformation.
      V(w, k) = 0.0;
      continue;
    }
    const double rH = 1.0 / (sigma + P * sub);
    V(w, k) = rH;
    V(u, k + 1) = P + sub;
    for (int i = k + 2; i <= i2; ++i) V(u, i) = At(A, n, i, k);
    // With the entries already below it, this leaves u in column k of A, where
    // InverseIterationVectors reads it back along with w(k).
    At(A, n, k + 1, k) = V(u, k + 1);
    double sum = 0.0;
    for (int i = k + 1; i <= i2; ++i) {
      double s = 0.0;
      for (int j = k + 1; j <= i2; ++j) s += low(i, j) * V(u, j);
      V(p, i) = rH * s;
      sum += V(p, i) * V(u, i);
    }
    // With q = p - K*u the two-sided reflection becomes the update A - q*u^T - u*q^T, made in the
    // lower triangle alone.
    const double K = rH / 2.0 * sum;
    for (int i = k + 1; i <= i2; ++i) V(q, i) = V(p, i) - K * V(u, i);
    for (int i = k + 1; i <= i2; ++i)
      for (int j = k + 1; j <= i; ++j)
        At(A, n, i, j) -= V(q, j) * V(u, i) + V(u, j) * V(q, i);
  }
  V(d, i2 - 1) = At(A, n, i2 - 1, i2 - 1);
  V(d, i2) = At(A, n, i2, i2);
  V(e, i2 - 1) = At(A, n, i2, i2 - 1);
}

namespace {

// Index reached by the Sturm count at x: i1 - 1 + the number of eigenvalues on the near side
// of x, counted from the end the search starts from.
int SturmEnd(int i1, int i2, const double* d, const double* e2, int dir, double x) {
  double K = 1.0;
  int S = 0;
  int count = 0;
  for (int k = i1; k <= i2; ++k) {
    if (S == 0) {
      K = x - V(d, k) - V(e2, k) / K;
    } else if (S == 1) {
      // The row after a vanishing pivot: its pivot is infinite and carries no count.
      S = 2;
      continue;
    } else {
      K = x - V(d, k);
      S = 0;
    }
    // A pivot of 0 or less counts an eigenvalue at or above x. For d = (2, 2), e = 1 and x = 1.5
    // the pivots are -0.5 and 1.5: of the eigenvalues 3 and 1, one lies above.
    if (K <= 0.0) ++count;
    if (std::fabs(K) <= 1e-20) S = 1;
  }
  if (dir < 0) count = (i2 - i1 + 1) - count;
  return i1 - 1 + count;
}

}  // namespace

// The eigenvalues come out descending, or ascending for a negative dir. While searching, lambda(j)
// holds the bound on the far side of eigenvalue j and m the bound on the near side, where the
// search starts.
void BisectEigenvalues(int /*n*/, int i1, int i2, const double* d, double* e, std::int32_t& q,
                       std::int32_t& r, int dir, double* lambda, std::int16_t& flag, double* e2) {
  flag = 0;
  if (i2 < i1) {
    q = kPrecisionCap;
    r = 0;
    return;
  }
  // The tridiagonalisation leaves e(i2) unset, yet the loops here and in the inverse iteration
  // read it.
  V(e, i2) = 0.0;
  const double h = 1.0 / static_cast<double>(q);
  // No eigenvalue exceeds the largest row sum of magnitudes in size, so -b to b brackets them all.
  double b = std::fabs(V(d, i1)) + std::fabs(V(e, i1));
  for (int i = i1 + 1; i <= i2; ++i)
    b = std::fmax(b, std::fabs(V(d, i)) + std::fabs(V(e, i - 1)) + std::fabs(V(e, i)));
  // fmax drops a NaN argument, so NaN entries have to be put into b explicitly for the next test
  // to see them.
  for (int i = i1; i <= i2; ++i)
    if (std::isnan(V(d, i)) || std::isnan(V(e, i))) b = V(d, i) + V(e, i);
  if (!std::isfinite(b)) {
    // No bracket to search in: every midpoint would stay NaN until the iteration limit.
    for (int i = i1; i <= i2; ++i) V(lambda, i) = std::numeric_limits<double>::quiet_NaN();
    flag = 1;
    q = 0;
    r = 0;
    return;
  }
  if (dir < 0) b = -b;
  V(e2, i1) = 0.0;
  for (int i = i1 + 1; i <= i2; ++i) V(e2, i) = V(e, i - 1) * V(e, i - 1);
  for (int i = i1; i <= i2; ++i) V(lambda, i) = -b;
  // m carries over between eigenvalues: a near-side bound of eigenvalue j also bounds j + 1.
  double m = b;
  double T = 0.0;
  std::int32_t R = 0;
  for (int j = i1; j <= i2; ++j) {
    double v = V(lambda, j);
    double x = (m + v) / 2.0;
    double E = std::min(std::fabs(x - v), std::fabs(m - x));
    std::int32_t it = 0;
    if (x != m) {
      for (;;) {
        if (E <= h || x == v) break;
        if (it >= r) {
          flag = 1;
          break;
        }
        ++it;
        const int end = SturmEnd(i1, i2, d, e2, dir, x);
        if (end < j) {
          m = x;
          x = v;
        } else {
          // One count tightens the bound of every eigenvalue from j to end, which spares their own
          // searches those steps.
          for (int k = j; k <= std::min(end, i2); ++k) V(lambda, k) = x;
        }
        const double y = (m + x) / 2.0;
        E = std::min(std::fabs(y - x), std::fabs(m - y));
        if (y == m) break;
        v = x;
        x = y;
      }
    }
    T = std::max(T, E);
    R = std::max(R, it);
  }
  // Returned are the worst half-width and the largest step count of a single eigenvalue, not a
  // total.
  q = AchievedPrecision(T);
  r = R;
}

void InverseIterationVectors(int n, int i1, int i2, const double* d, const double* e,
                             const double* A, const double* w, const double* lambda, double* Vm,
                             double* t1, double* t2, double* t3, double* t4, double* m,
                             std::int16_t* f) {
  if (i2 < i1) return;
  double* P = t1;   // diagonal of U
  double* Q = t2;   // first upper diagonal of U
  double* Q2 = t3;  // second upper diagonal of U (fill-in of the row swaps)
  double* x = t4;
  double* mult = m;
  const double eps = std::numeric_limits<double>::epsilon();
  // The first and last eigenvalues bound the others in magnitude only because bisection delivers
  // them in order. G then decides which neighbours count as equal.
  const double B = std::max(std::fabs(V(lambda, i1)), std::fabs(V(lambda, i2)));
  const double G = B * eps;
  double tau = eps * G;
  // All eigenvalues zero: a pivot floor of zero would divide by zero. Take the floor of a unit
  // scale, which keeps the solve and the sum of squares of its result finite.
  if (tau == 0.0) tau = eps * eps;
  double seed = 1.0;
  int g = i1;

  auto orthogonalise = [&](double* vec, int from, int to) {
    for (int c = from; c <= to; ++c) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += V(vec, k) * At(Vm, n, k, c);
      for (int k = i1; k <= i2; ++k) V(vec, k) -= s * At(Vm, n, k, c);
    }
  };

  for (int j = i1; j <= i2; ++j) {
    const double mu = V(lambda, j);
    for (int k = i1; k <= i2; ++k) {
      V(P, k) = mu - V(d, k);
      V(Q, k) = -V(e, k);
      V(Q2, k) = 0.0;
    }
    for (int k = i1; k < i2; ++k) {
      const double Lk = -V(e, k);
      // Partial pivoting: row k + 1 moves up when its entry is larger, which fills the second
      // upper diagonal. f and mult record the swap and multiplier so that the right-hand sides can
      // be treated alike.
      if (std::fabs(V(P, k)) < std::fabs(Lk)) {
        const double mk = V(P, k) / Lk;
        const double oldQk = V(Q, k);
        const double oldPk1 = V(P, k + 1);
        const double oldQk1 = V(Q, k + 1);
        V(mult, k + 1) = mk;
        f[k - 1] = 1;
        V(P, k) = Lk;
        V(Q, k) = oldPk1;
        V(Q2, k) = oldQk1;
        V(P, k + 1) = oldQk - mk * oldPk1;
        V(Q, k + 1) = -mk * oldQk1;
      } else {
        f[k - 1] = 0;
        if (std::fabs(V(P, k)) < tau) V(P, k) = tau;
        V(mult, k + 1) = Lk / V(P, k);
        V(P, k + 1) -= V(mult, k + 1) * V(Q, k);
        V(Q2, k) = 0.0;
      }
    }
    if (std::fabs(V(P, i2)) < tau) V(P, i2) = tau;

    for (int k = i1; k <= i2; ++k) {
      // A fixed congruential sequence, 352979 first, makes the start vectors repeatable; seed runs
      // on, so each eigenvalue gets a different one.
      seed = std::fmod(seed * 1229.0 + 351750.0, 1664501.0);
      V(x, k) = seed * eps / 1664501.0;
    }
    if (j > i1 && std::fabs(mu - V(lambda, g)) <= G) {
      orthogonalise(x, g, j - 1);
    } else {
      g = j;
    }
    // A lone eigenvalue gets 2 passes, the second of a group 3, the fourth and later ones 5.
    const int iterations = std::min(j - g + 2, 5);
    for (int it = 0; it < iterations; ++it) {
      // The start vector of a lone eigenvalue is taken as already eliminated, so its first pass is
      // back substitution only. A grouped start was orthogonalised against earlier vectors and
      // needs the forward step too.
      if (!(it == 0 && j == g)) {
        for (int k = i1; k < i2; ++k) {
          if (f[k - 1] == 0) {
            V(x, k + 1) -= V(mult, k + 1) * V(x, k);
          } else {
            const double xk = V(x, k);
            V(x, k) = V(x, k + 1);
            V(x, k + 1) = xk - V(mult, k + 1) * V(x, k + 1);
          }
        }
      }
      for (int k = i2; k >= i1; --k) {
        double s = V(x, k);
        if (k + 1 <= i2) s -= V(Q, k) * V(x, k + 1);
        if (k + 2 <= i2) s -= V(Q2, k) * V(x, k + 2);
        V(x, k) = s / V(P, k);
      }
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += V(x, k) * V(x, k);
      const double scale = s == 0.0 ? 0.0 : std::sqrt(1.0 / s);
      for (int k = i1; k <= i2; ++k) V(x, k) *= scale;
    }
    for (int k = i1; k <= i2; ++k) At(Vm, n, k, j) = V(x, k);
  }

  for (int c = i1; c <= i2; ++c) {
    // The reflections are applied in the reverse of the order they were made; a w(k) of 0 leaves
    // the vector as it is.
    for (int k = i2 - 2; k >= i1; --k) {
      double s = 0.0;
      for (int r = k + 1; r <= i2; ++r) s += At(A, n, r, k) * At(Vm, n, r, c);
      s *= V(w, k);
      for (int r = k + 1; r <= i2; ++r) At(Vm, n, r, c) -= s * At(A, n, r, k);
    }
  }

  g = i1;
  for (int j = i1 + 1; j <= i2; ++j) {
    if (std::fabs(V(lambda, j) - V(lambda, g)) < G) {
      double* col = &At(Vm, n, 1, j);  // column j as a vector indexed from 1
      orthogonalise(col, g, j - 1);
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += V(col, k) * V(col, k);
      const double scale = s == 0.0 ? 0.0 : std::sqrt(1.0 / s);
      for (int k = i1; k <= i2; ++k) V(col, k) *= scale;
    } else {
      g = j;
    }
  }
}

void JacobiEigen(int n, int i1, int i2, double* A, std::int32_t& q, std::int32_t& r,
                 double* lambda, double* Vm, std::int16_t& flag) {
  flag = 0;
  // The tolerance here is on the largest off-diagonal entry, whereas bisection applies it to the
  // half-width of the bracket.
  const double tau = 1.0 / static_cast<double>(q);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i < j; ++i) At(A, n, i, j) = At(A, n, j, i);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(Vm, n, i, j) = (i == j) ? 1.0 : 0.0;
  std::int32_t count = 0;
  double amax = 0.0;
  for (;;) {
    amax = 0.0;
    int P = 0, Q = 0;
    for (int c = i1; c <= i2; ++c) {
      for (int row = c + 1; row <= i2; ++row) {
        const double a = std::fabs(At(A, n, row, c));
        if (a > amax) {
          amax = a;
          P = row;
          Q = c;
        }
      }
    }
    if (amax <= tau) break;
    // At the limit the current diagonal and rotations are still returned, with flag 1 and q taken
    // from the largest entry left.
    if (count >= r) {
      flag = 1;
      q = amax == 0.0 ? kPrecisionCap : AchievedPrecision(amax);
      r = count;
      for (int k = i1; k <= i2; ++k) V(lambda, k) = At(A, n, k, k);
      return;
    }
    ++count;
    const double a = At(A, n, Q, P);
    const double aQQ = At(A, n, Q, Q);
    const double aPP = At(A, n, P, P);
    const double delta = std::fabs(aQQ - aPP);
    // The smaller root keeps the rotation within 45 degrees. aQQ = aPP = 2 and a = 1 give t = 1,
    // and the diagonal becomes 3 and, because a rotation keeps the trace, 4 - 3 = 1.
    double t = 2.0 * a / (std::sqrt(delta * delta + 4.0 * a * a) + delta);
    if (aQQ < aPP) t = -t;
    const double c = std::sqrt(1.0 / (1.0 + t * t));
    const double s = t * c;
    for (int k = i1; k <= i2; ++k) {
      const double vq = At(Vm, n, k, Q);
      const double vp = At(Vm, n, k, P);
      At(Vm, n, k, Q) = c * vq + s * vp;
      At(Vm, n, k, P) = c * vp - s * vq;
    }
    for (int k = i1; k <= i2; ++k) {
      if (k == P || k == Q) continue;
      const double akq = At(A, n, k, Q);
      const double akp = At(A, n, k, P);
      const double nq = c * akq + s * akp;
      const double np = c * akp - s * akq;
      At(A, n, k, Q) = nq;
      At(A, n, Q, k) = nq;
      At(A, n, k, P) = np;
      At(A, n, P, k) = np;
    }
    const double newQQ = aPP * s * s + aQQ * c * c + 2.0 * c * s * a;
    At(A, n, Q, Q) = newQQ;
    At(A, n, P, P) = aQQ + aPP - newQQ;
    At(A, n, Q, P) = 0.0;
    At(A, n, P, Q) = 0.0;
  }
  q = AchievedPrecision(std::fabs(amax));
  r = count;
  for (int k = i1; k <= i2; ++k) V(lambda, k) = At(A, n, k, k);
}

}  // namespace core
