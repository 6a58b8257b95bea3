#include "linalg/DenseKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

#include "Index.h"

namespace core {

using detail::At;
using detail::Pos;
using detail::V;

namespace {

bool BadPivot(double e) { return e == 0.0 || !std::isfinite(e); }

// Entries j1 ... j2 of column c less m(j)*a: one pivot's update of a column.
void EliminateRows(int j1, int j2, const double* m, double a, double* c) {
  for (int j = j1; j <= j2; ++j) c[j - 1] -= m[j - 1] * a;
}

// The same on four columns at once, each multiplier read once for all.
void EliminateRowsOfFour(int j1, int j2, const double* __restrict m, const double* f,
                         double* __restrict c0, double* __restrict c1, double* __restrict c2,
                         double* __restrict c3) {
  const double f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3];
  for (int j = j1; j <= j2; ++j) {
    const double g = m[j - 1];
    c0[j - 1] -= g * f0;
    c1[j - 1] -= g * f1;
    c2[j - 1] -= g * f2;
    c3[j - 1] -= g * f3;
  }
}

// The same where a row whose multiplier is zero keeps its entry as it is (it takes no update).
void EliminateNonzeroRows(int j1, int j2, const double* m, double a, double* c) {
  for (int j = j1; j <= j2; ++j) {
    const double g = m[j - 1];
    const double t = c[j - 1] - g * a;
    c[j - 1] = g != 0.0 ? t : c[j - 1];
  }
}

// A -0 is the one double whose bits are the sign bit alone: the test of every entry, with no early
// exit, goes several entries an instruction.
[[gnu::always_inline]] inline bool NegativeZeroIn(int j1, int j2, const double* x, std::ptrdiff_t stride) {
  constexpr std::uint64_t kNegativeZero = 0x8000000000000000u;
  bool any = false;
  for (int j = j1; j <= j2; ++j) any = any | (std::bit_cast<std::uint64_t>(x[(j - 1) * stride]) == kNegativeZero);
  return any;
}

// In-place Gauss-Jordan on the block, pivots in order, no pivot search.
//
// Each pivot i scales row i, then gives every entry (j, k) off row and column i one update,
// A(j, k) -= A(j, i)*A(i, k), skipping the rows whose multiplier A(j, i) is zero, and last
// replaces column i. No update reads an entry another update of the same pivot writes (row i
// and column i are only read), so the updates run column by column over contiguous memory,
// with the same operands and the same single rounding each: every bit of the result is what
// a row-by-row elimination gives.
//
// A column whose entry in the pivot row is zero takes no update: with finite multipliers each
// of its entries x becomes x - (+-0), which is x again for every x but -0 (-0 - -0 is +0). So
// while the block holds no -0 (none to begin with, and none made since: only a zero scaled by a
// negative pivot, a quotient that underflows or a zero multiplier kept could make one, and each
// pivot looks at its row and column for them), those columns are passed over with every bit
// the same. A sparse block then costs its fill rather than the cube of its order: an incidence
// matrix of one entry a column beside the diagonal is inverted in the square of its order.
//
// Where the processor has them, the column updates run four rows an instruction, with the same
// single rounding each (no fused multiply-add).
[[gnu::target_clones("avx2", "default")]] int GaussJordan(int n, int i1, int i2, double* A, double& det) {
  det = 1.0;
  int bad = 0;
  bool negativeZero = false;
  for (int k = i1; k <= i2 && !negativeZero; ++k) negativeZero = NegativeZeroIn(i1, i2, A + Pos(n, 1, k), 1);
  for (int i = i1; i <= i2; ++i) {
    double* const m = A + Pos(n, 1, i);  // column i: the multipliers until the pivot's end
    const double e = m[i - 1];
    if (BadPivot(e)) ++bad;
    det *= e;
    for (int k = i1; k <= i2; ++k) At(A, n, i, k) /= e;
    // The pivot's own entry, now e/e, is never zero (NaN where e is zero or not finite), so every
    // row may be looked at: a zero of either sign has no bits but the sign's, and the test runs
    // several rows an instruction. An infinity or a NaN has every exponent bit set: one more in the
    // exponent then carries into the sign bit, which no finite multiplier's does.
    std::uint64_t zeros = 0, carried = 0;
    constexpr std::uint64_t kExponent = 0x7ff0000000000000u, kExponentOne = 0x0010000000000000u;
    for (int j = i1; j <= i2; ++j) {
      const std::uint64_t bits = std::bit_cast<std::uint64_t>(m[j - 1]);
      zeros |= (bits << 1) == 0;
      carried |= (bits & kExponent) + kExponentOne;
    }
    const bool zeroMultiplier = zeros != 0;
    const bool skipZeroColumns = !negativeZero && (carried >> 63) == 0;
    double* cols[4];
    double f[4];
    int q = 0;
    for (int k = i1; k <= i2; ++k) {
      if (k == i) continue;
      double* const c = A + Pos(n, 1, k);
      const double a = c[i - 1];
      if (skipZeroColumns && a == 0.0) continue;
      if (zeroMultiplier) {
        EliminateNonzeroRows(i1, i - 1, m, a, c);
        EliminateNonzeroRows(i + 1, i2, m, a, c);
        continue;
      }
      cols[q] = c;
      f[q] = a;
      if (++q < 4) continue;
      q = 0;
      // Over every row at once, the pivot row too: its four entries (the factors, kept in f) are
      // put back after, so that no other entry sees the difference.
      EliminateRowsOfFour(i1, i2, m, f, cols[0], cols[1], cols[2], cols[3]);
      for (int t = 0; t < 4; ++t) cols[t][i - 1] = f[t];
    }
    for (int t = 0; t < q; ++t) {
      EliminateRows(i1, i - 1, m, f[t], cols[t]);
      EliminateRows(i + 1, i2, m, f[t], cols[t]);
    }
    // Every row's quotient is worked out and kept only where its multiplier is not zero (several
    // rows an instruction); the pivot's own entry is replaced after.
    for (int j = i1; j <= i2; ++j) {
      const double g = m[j - 1];
      const double q = -g / e;
      m[j - 1] = g != 0.0 ? q : g;
    }
    m[i - 1] = 1.0 / e;
    // The scaled row and the new column are the only entries of the pivot that can hold a new -0.
    if (!negativeZero) negativeZero = NegativeZeroIn(i1, i2, A + Pos(n, i, 1), n) || NegativeZeroIn(i1, i2, m, 1);
  }
  return bad;
}

}  // namespace

void FillMatrix(int n, int i1, int i2, double value, double* A) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(A, n, i, j) = value;
}

void CopyMatrix(int n, int i1, int i2, const double* A, double* B) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(B, n, i, j) = At(A, n, i, j);
}

namespace {

// The matrix products below give every entry as the plain loop does: s := +0, then s := s + l*r
// for k = i1 ... i2 in order, one rounding for each product and each sum (no fused multiply-add).
// They only take several entries at once, so that the sums of different entries run side by side
// instead of one after another: four rows a vector where the processor has the wider registers.
typedef double Lanes4 __attribute__((vector_size(32), aligned(8), may_alias));

// Rows r ... r + 4*V4 - 1 of one column of a product, each entry the sum over k of left(i, k) *
// right(k) in the order of k, with left4(i, k, l) giving l the four values of rows i ... i + 3.
template <int V4, typename Left4, typename Right>
[[gnu::always_inline]] inline void ColumnRowsOf(int r, int k1, int k2, Left4 left4, Right right, double* out) {
  Lanes4 s[V4];
  for (int v = 0; v < V4; ++v) s[v] = Lanes4{};
  for (int k = k1; k <= k2; ++k) {
    const double f = right(k);
    for (int v = 0; v < V4; ++v) {
      Lanes4 l;
      left4(r + 4 * v, k, l);
      s[v] = s[v] + l * f;
    }
  }
  for (int v = 0; v < V4; ++v) *reinterpret_cast<Lanes4*>(out + 4 * v) = s[v];
}

// out(i) := sum over k = k1 ... k2 of left(i, k) * right(k) for rows i1 ... i2 (out indexed from
// i1): sixteen rows at a time, then four, then one by one.
template <typename Left4, typename Left1, typename Right>
[[gnu::always_inline]] inline void ProductColumn(int i1, int i2, int k1, int k2, Left4 left4, Left1 left1, Right right,
                                                 double* out) {
  int i = i1;
  for (; i + 15 <= i2; i += 16) ColumnRowsOf<4>(i, k1, k2, left4, right, out + (i - i1));
  for (; i + 3 <= i2; i += 4) ColumnRowsOf<1>(i, k1, k2, left4, right, out + (i - i1));
  for (; i <= i2; ++i) {
    double s = 0.0;
    for (int k = k1; k <= k2; ++k) s = s + left1(i, k) * right(k);
    out[i - i1] = s;
  }
}

// Rows i ... i + 3 of a product for every column j1 ... j2, four columns at a time, each entry the
// sum over k of left(i, k) * right(k, j) in the order of k; out(j) is where the four rows of
// column j go, one after another.
template <typename Left4, typename Right, typename Out>
[[gnu::always_inline]] inline void FourRowsOf(int i, int j1, int j2, int k1, int k2, Left4 left4, Right right,
                                              Out out) {
  int j = j1;
  for (; j + 3 <= j2; j += 4) {
    Lanes4 s0{}, s1{}, s2{}, s3{};
    for (int k = k1; k <= k2; ++k) {
      Lanes4 l;
      left4(i, k, l);
      s0 = s0 + l * right(k, j);
      s1 = s1 + l * right(k, j + 1);
      s2 = s2 + l * right(k, j + 2);
      s3 = s3 + l * right(k, j + 3);
    }
    *reinterpret_cast<Lanes4*>(out(j)) = s0;
    *reinterpret_cast<Lanes4*>(out(j + 1)) = s1;
    *reinterpret_cast<Lanes4*>(out(j + 2)) = s2;
    *reinterpret_cast<Lanes4*>(out(j + 3)) = s3;
  }
  for (; j <= j2; ++j) {
    Lanes4 s{};
    for (int k = k1; k <= k2; ++k) {
      Lanes4 l;
      left4(i, k, l);
      s = s + l * right(k, j);
    }
    *reinterpret_cast<Lanes4*>(out(j)) = s;
  }
}

// The four values of rows i ... i + 3 of column k, and the four of row k over columns i ... i + 3.
struct ColumnFour {
  const double* A;
  int n;
  [[gnu::always_inline]] void operator()(int i, int k, Lanes4& l) const {
    l = *reinterpret_cast<const Lanes4*>(A + Pos(n, i, k));
  }
};
struct RowFour {
  const double* A;
  int n;
  [[gnu::always_inline]] void operator()(int i, int k, Lanes4& l) const {
    const double* a = A + Pos(n, k, i);
    l = Lanes4{a[0], a[n], a[2 * n], a[3 * n]};
  }
};

// Rows of C := C*R, R(k, j) given by right: four rows at a time through a scratch of four rows
// (each row's new values need the whole of its old ones), the rows left one by one through w.
constexpr int kRowScratch = 256;
template <typename Right>
[[gnu::always_inline]] inline void PostmultiplyRowsBy(int n, int i1, int i2, double* C, Right right, double* w) {
  int i = i1;
  if (i2 - i1 + 1 <= kRowScratch) {
    double rows[4 * kRowScratch];  // column j's four rows at 4 (j - i1)
    for (; i + 3 <= i2; i += 4) {
      FourRowsOf(i, i1, i2, i1, i2, ColumnFour{C, n}, right, [&](int j) { return rows + 4 * (j - i1); });
      for (int j = i1; j <= i2; ++j)
        for (int t = 0; t < 4; ++t) At(C, n, i + t, j) = rows[4 * (j - i1) + t];
    }
  }
  for (; i <= i2; ++i) {
    for (int j = i1; j <= i2; ++j) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s = s + At(C, n, i, k) * right(k, j);
      V(w, j) = s;
    }
    for (int j = i1; j <= i2; ++j) At(C, n, i, j) = V(w, j);
  }
}

}  // namespace

[[gnu::target_clones("avx2", "default")]] void MultiplyMatrices(int n, int i1, int i2, const double* A, const double* B,
                                                                double* C) {
  for (int j = i1; j <= i2; ++j) {
    ProductColumn(
        i1, i2, i1, i2, ColumnFour{A, n}, [&](int i, int k) { return At(A, n, i, k); },
        [&](int k) { return At(B, n, k, j); }, C + Pos(n, i1, j));
  }
}

[[gnu::target_clones("avx2", "default")]] void PremultiplyMatrix(int n, int i1, int i2, const double* A, double* B,
                                                                 double* w) {
  for (int j = i1; j <= i2; ++j) {
    ProductColumn(
        i1, i2, i1, i2, ColumnFour{A, n}, [&](int i, int k) { return At(A, n, i, k); },
        [&](int k) { return At(B, n, k, j); }, w + (i1 - 1));
    for (int i = i1; i <= i2; ++i) At(B, n, i, j) = V(w, i);
  }
}

[[gnu::target_clones("avx2", "default")]] void PremultiplyTransposed(int n, int i1, int i2, const double* A, double* B,
                                                                     double* w) {
  for (int j = i1; j <= i2; ++j) {
    ProductColumn(
        i1, i2, i1, i2, RowFour{A, n}, [&](int i, int k) { return At(A, n, k, i); },
        [&](int k) { return At(B, n, k, j); }, w + (i1 - 1));
    for (int i = i1; i <= i2; ++i) At(B, n, i, j) = V(w, i);
  }
}

[[gnu::target_clones("avx2", "default")]] void MultiplyTransposedMatrix(int n, int i1, int i2, const double* A,
                                                                        const double* B, double* C) {
  int i = i1;
  auto right = [&](int k, int j) { return At(B, n, k, j); };
  for (; i + 3 <= i2; i += 4)
    FourRowsOf(i, i1, i2, i1, i2, RowFour{A, n}, right, [&](int j) { return C + Pos(n, i, j); });
  for (; i <= i2; ++i) {
    for (int j = i1; j <= i2; ++j) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s = s + At(A, n, k, i) * At(B, n, k, j);
      At(C, n, i, j) = s;
    }
  }
}

namespace {

// C := C*A row by row through w.
[[gnu::target_clones("avx2", "default")]] void PostmultiplyRows(int n, int i1, int i2, double* C, const double* A,
                                                                double* w) {
  PostmultiplyRowsBy(
      n, i1, i2, C, [&](int k, int j) { return At(A, n, k, j); }, w);
}

// C := C*A' row by row through w.
[[gnu::target_clones("avx2", "default")]] void PostmultiplyRowsTransposed(int n, int i1, int i2, double* C,
                                                                          const double* A, double* w) {
  PostmultiplyRowsBy(
      n, i1, i2, C, [&](int k, int j) { return At(A, n, j, k); }, w);
}

}  // namespace

void CongruenceTransform(int n, int i1, int i2, const double* A, const double* B, double* C,
                         double* w) {
  MultiplyTransposedMatrix(n, i1, i2, A, B, C);
  PostmultiplyRows(n, i1, i2, C, A, w);
  for (int i = i1; i <= i2; ++i) V(w, i) = At(C, n, i, i);
}

void CongruenceTransformInPlace(int n, int i1, int i2, const double* A, double* B, double* w) {
  PremultiplyTransposed(n, i1, i2, A, B, w);
  PostmultiplyRows(n, i1, i2, B, A, w);
  for (int i = i1; i <= i2; ++i) V(w, i) = At(B, n, i, i);
}

void TransposedCongruenceTransform(int n, int i1, int i2, const double* A, const double* B,
                                   double* C, double* w) {
  MultiplyMatrices(n, i1, i2, A, B, C);
  PostmultiplyRowsTransposed(n, i1, i2, C, A, w);
}

void ScaleMatrixRows(int n, int i1, int i2, const double* x, double* A) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(A, n, i, j) *= V(x, i);
}

void ScaleMatrixColumns(int n, int i1, int i2, const double* A, const double* x, double* C) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(C, n, i, j) = At(A, n, i, j) * V(x, j);
}

void ScaleMatrixBothSides(int n, int i1, int i2, const double* x, double* A, const double* y) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(A, n, i, j) = V(x, i) * At(A, n, i, j) * V(y, j);
}

void ScaleAddMatrix(int n, int i1, int i2, const double* A, double a, double* B, double b) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(B, n, i, j) = b * At(B, n, i, j) + a * At(A, n, i, j);
}

void CombineMatrices(int n, int i1, int i2, const double* A, double a, const double* B, double b,
                     double* C) {
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) At(C, n, i, j) = b * At(B, n, i, j) + a * At(A, n, i, j);
}

namespace {

bool Finite(double v) { return std::fabs(v) <= std::numeric_limits<double>::max(); }

// y(i) += A(i, k)*f(k) for k = i1 ... i2, one term at a time in the order of k, column by column
// over contiguous memory: eight columns go together, then four, then the rest one at a time.
// f(k) is x(k), or the product c*x(k) rounded once when `kScaled`.
//
// With spans (worked out on A as it is now, for this block) a column runs only over the rows
// of its span, and a group over the union of its columns' spans. The rows left out hold zeros
// (of either sign): for a finite f(k) their terms are zeros, and adding a zero leaves y(i) bit
// for bit as it is unless y(i) is -0 and the zero +0. An IEEE sum is -0 only when both its terms
// are, so a y(i) that is not -0 to begin with never becomes -0, and every skipped addition would
// have left it as it is: spans are for a y free of -0. A NaN or infinite f(k) gives NaN through
// its zero entries: its column, and its group, run over every row.
//
// Where the processor has them, the rows go four an instruction: each y(i) still takes its own
// products and sums in the same order (no fused multiply-add), so the bits are those of the
// plain build. y never overlaps A: the row loops run without a check for it.
//
// A block of at most kSmallBlock rows goes by rows instead (SmallProduct, SmallScaledProduct), four rows a vector and the rest one at
// a time, over every row: there the spans' look-ups cost more than the zeros they skip. Each y(i)
// takes the same terms in the same order, and the zero terms the spans would skip leave it as it
// is (as above), so the bits are the same with spans or without.
constexpr int kSmallBlock = 8;

// The small block of M rows, from y as it is or (kFromZero) from +0 as the product's y starts.
template <bool kScaled, bool kFromZero, int M>
[[gnu::always_inline]] inline void SmallBlockOf(int n, int i1, const double* A, const double* x, double c, double* y) {
  typedef double Rows4 __attribute__((vector_size(32), aligned(8), may_alias));
  double f[M];
  for (int t = 0; t < M; ++t) f[t] = kScaled ? c * V(x, i1 + t) : V(x, i1 + t);
  const double* __restrict a = A + Pos(n, i1, i1);
  double* __restrict z = y + (i1 - 1);
  const std::ptrdiff_t ld = n;
  int r = 0;
  for (; r + 4 <= M; r += 4) {
    Rows4 sum = kFromZero ? Rows4{} : *reinterpret_cast<const Rows4*>(z + r);
    for (int t = 0; t < M; ++t) sum = sum + *reinterpret_cast<const Rows4*>(a + t * ld + r) * f[t];
    *reinterpret_cast<Rows4*>(z + r) = sum;
  }
  for (; r < M; ++r) {
    double sum = kFromZero ? 0.0 : z[r];
    for (int t = 0; t < M; ++t) sum = sum + a[t * ld + r] * f[t];
    z[r] = sum;
  }
}

// The block i1 ... i2 of at most kSmallBlock rows (none when i2 < i1).
template <bool kScaled, bool kFromZero>
[[gnu::always_inline]] inline void AddSmallBlock(int n, int i1, int i2, const double* A, const double* x, double c,
                                                 double* y) {
  switch (i2 - i1 + 1) {
    case 1: return SmallBlockOf<kScaled, kFromZero, 1>(n, i1, A, x, c, y);
    case 2: return SmallBlockOf<kScaled, kFromZero, 2>(n, i1, A, x, c, y);
    case 3: return SmallBlockOf<kScaled, kFromZero, 3>(n, i1, A, x, c, y);
    case 4: return SmallBlockOf<kScaled, kFromZero, 4>(n, i1, A, x, c, y);
    case 5: return SmallBlockOf<kScaled, kFromZero, 5>(n, i1, A, x, c, y);
    case 6: return SmallBlockOf<kScaled, kFromZero, 6>(n, i1, A, x, c, y);
    case 7: return SmallBlockOf<kScaled, kFromZero, 7>(n, i1, A, x, c, y);
    case 8: return SmallBlockOf<kScaled, kFromZero, 8>(n, i1, A, x, c, y);
    default: return;
  }
}

template <bool kScaled>
[[gnu::always_inline]] inline void AddByColumns(int n, int i1, int i2, const double* A, const ColumnSpans* spans,
                                                const double* x, double c, double* y) {
  constexpr int kGroup = ColumnSpans::kGroup;
  auto factor = [&](int k) { return kScaled ? c * V(x, k) : V(x, k); };
  double* __restrict z = y;
  int k = i1;
  for (std::size_t g = 0; k + kGroup - 1 <= i2; k += kGroup, ++g) {
    double xs[kGroup];
    for (int t = 0; t < kGroup; ++t) xs[t] = factor(k + t);
    int lo = i1, hi = i2;
    if (spans != nullptr) {
      bool finite = true;
      for (int t = 0; t < kGroup; ++t) finite = finite && Finite(xs[t]);
      if (finite) {
        lo = spans->groupFirst[g];
        hi = spans->groupLast[g];
      }
    }
    const double* __restrict a = A + Pos(n, 1, k);
    const double* __restrict b = a + n;
    const double* __restrict cc = b + n;
    const double* __restrict d = cc + n;
    const double* __restrict e = d + n;
    const double* __restrict f = e + n;
    const double* __restrict g8 = f + n;
    const double* __restrict h = g8 + n;
    const double xa = xs[0], xb = xs[1], xc = xs[2], xd = xs[3], xe = xs[4], xf = xs[5], xg = xs[6], xh = xs[7];
#pragma GCC ivdep
    for (int i = lo - 1; i < hi; ++i)
      z[i] = (((((((z[i] + a[i] * xa) + b[i] * xb) + cc[i] * xc) + d[i] * xd) + e[i] * xe) + f[i] * xf) +
              g8[i] * xg) +
             h[i] * xh;
  }
  // A column's rows for its factor: its span, or every row.
  auto rowsOf = [&](int j, double fj, int& lo, int& hi) {
    const bool spanned = spans != nullptr && Finite(fj);
    lo = spanned ? spans->first[std::size_t(j - i1)] : i1;
    hi = spanned ? spans->last[std::size_t(j - i1)] : i2;
  };
  if (k + 3 <= i2) {
    // Four more together over the union of their rows.
    const double xa = factor(k), xb = factor(k + 1), xc = factor(k + 2), xd = factor(k + 3);
    const double xs[4] = {xa, xb, xc, xd};
    int lo = i2 + 1, hi = i1 - 1;
    for (int t = 0; t < 4; ++t) {
      int l = 0, u = 0;
      rowsOf(k + t, xs[t], l, u);
      if (l > u) continue;
      lo = std::min(lo, l);
      hi = std::max(hi, u);
    }
    const double* __restrict a = A + Pos(n, 1, k);
    const double* __restrict b = a + n;
    const double* __restrict cc = b + n;
    const double* __restrict d = cc + n;
#pragma GCC ivdep
    for (int i = lo - 1; i < hi; ++i) z[i] = (((z[i] + a[i] * xa) + b[i] * xb) + cc[i] * xc) + d[i] * xd;
    k += 4;
  }
  for (; k <= i2; ++k) {
    const double xk = factor(k);
    const double* col = A + Pos(n, 1, k);
    int lo = 0, hi = 0;
    rowsOf(k, xk, lo, hi);
#pragma GCC ivdep
    for (int i = lo - 1; i < hi; ++i) z[i] += col[i] * xk;
  }
}

// A block without spans goes by blocks of rows instead, each block's sums held in registers
// across every column: a block adds the columns one at a time in the order of k, so each y(i)
// takes the same terms in the same order as by columns (every column over every row: a NaN or
// infinite factor reaches every row as before).
//
// Rows r0 ... r0 + 4*V4 - 1; of the last block of four only its last `keep` rows are stored (it
// ends at the block's last row and reaches back over rows done before, whose sums it drops).
template <bool kScaled, bool kFromZero, int V4>
[[gnu::always_inline]] inline void RowBlockOf(int n, int i1, int i2, int r0, const double* A, const double* x,
                                              double c, double* y, int keep = 4) {
  typedef double Rows4 __attribute__((vector_size(32), aligned(8), may_alias));
  Rows4 s[V4];
  double* const z = y + (r0 - 1);
  for (int v = 0; v < V4; ++v) s[v] = kFromZero ? Rows4{} : *reinterpret_cast<const Rows4*>(z + 4 * v);
  const double* col = A + Pos(n, r0, i1);
  for (int k = i1; k <= i2; ++k, col += n) {
    const double f = kScaled ? c * V(x, k) : V(x, k);
    for (int v = 0; v < V4; ++v) s[v] = s[v] + *reinterpret_cast<const Rows4*>(col + 4 * v) * f;
  }
  if (keep == 4) {
    for (int v = 0; v < V4; ++v) *reinterpret_cast<Rows4*>(z + 4 * v) = s[v];
  } else {
    for (int q = 4 - keep; q < 4; ++q) z[q] = s[0][q];
  }
}

// Blocks of at least four rows.
template <bool kScaled, bool kFromZero>
[[gnu::always_inline]] inline void AddByRowBlocks(int n, int i1, int i2, const double* A, const double* x, double c,
                                                  double* y) {
  int r = i1;
  for (; r + 31 <= i2; r += 32) RowBlockOf<kScaled, kFromZero, 8>(n, i1, i2, r, A, x, c, y);
  if (r + 15 <= i2) {
    RowBlockOf<kScaled, kFromZero, 4>(n, i1, i2, r, A, x, c, y);
    r += 16;
  }
  if (r + 7 <= i2) {
    RowBlockOf<kScaled, kFromZero, 2>(n, i1, i2, r, A, x, c, y);
    r += 8;
  }
  if (r + 3 <= i2) {
    RowBlockOf<kScaled, kFromZero, 1>(n, i1, i2, r, A, x, c, y);
    r += 4;
  }
  if (r <= i2) RowBlockOf<kScaled, kFromZero, 1>(n, i1, i2, i2 - 3, A, x, c, y, i2 - r + 1);
}

// y := A*x for y not x: every y(i) starts at +0, so the spans (if any) hold.
[[gnu::target_clones("avx2", "default")]] void ProductByColumns(int n, int i1, int i2, const double* A,
                                                                const ColumnSpans* spans, const double* x,
                                                                double* y) {
  if (spans == nullptr) return AddByRowBlocks<false, true>(n, i1, i2, A, x, 1.0, y);
  for (int i = i1; i <= i2; ++i) V(y, i) = 0.0;
  AddByColumns<false>(n, i1, i2, A, spans, x, 1.0, y);
}

[[gnu::target_clones("avx2", "default")]] void ScaledProductByColumns(int n, int i1, int i2, const double* A,
                                                                      const ColumnSpans* spans, const double* x,
                                                                      double c, double* y) {
  if (spans == nullptr) return AddByRowBlocks<true, false>(n, i1, i2, A, x, c, y);
  AddByColumns<true>(n, i1, i2, A, spans, x, c, y);
}

// The small blocks out of line of the large ones' set-up.
[[gnu::target_clones("avx2", "default")]] void SmallProduct(int n, int i1, int i2, const double* A, const double* x,
                                                            double* y) {
  AddSmallBlock<false, true>(n, i1, i2, A, x, 1.0, y);
}

[[gnu::target_clones("avx2", "default")]] void SmallScaledProduct(int n, int i1, int i2, const double* A,
                                                                  const double* x, double c, double* y) {
  AddSmallBlock<true, false>(n, i1, i2, A, x, c, y);
}

// A block whose nonzero entries keep to a narrow band (spans.banded) goes row by row: row i
// adds A(i, k)*f(k) for the columns k = i - below ... i + above of its band (within the block),
// one term at a time in the order of k. The terms left out are those of zero entries, as with the
// spans, so the same rule holds: with finite factors and no y(i) at -0 on entry, every bit of y is
// the column product's; a non-finite factor sends the block back to the columns.
//
// An infinity or a NaN has every exponent bit set: one more in the exponent then carries into the
// sign bit, which no finite factor's does (the test goes several factors an instruction).
template <bool kScaled>
[[gnu::always_inline]] inline bool FiniteFactors(int i1, int i2, const double* x, double c) {
  constexpr std::uint64_t kExponent = 0x7ff0000000000000u, kExponentOne = 0x0010000000000000u;
  std::uint64_t carried = 0;
  for (int k = i1; k <= i2; ++k)
    carried |= (std::bit_cast<std::uint64_t>(kScaled ? c * V(x, k) : V(x, k)) & kExponent) + kExponentOne;
  return (carried >> 63) == 0;
}

// Where the processor has them the rows whose band lies whole in the block go four an
// instruction, each row still taking its own products and sums in the same order (no fused
// multiply-add); the band's entries of four rows lie a column and a row apart.
template <bool kScaled, bool kFromZero, int W>
[[gnu::always_inline]] inline void BandRowsOf(int n, int i1, int i2, int below, const double* A, const double* x,
                                              double c, double* y) {
  typedef double Rows4 __attribute__((vector_size(32), aligned(8), may_alias));
  const int above = W - 1 - below;
  auto factor = [&](int k) { return kScaled ? c * V(x, k) : V(x, k); };
  // A row whose band reaches past the block's first or last column.
  auto edgeRow = [&](int i) {
    const int k1 = std::max(i1, i - below), k2 = std::min(i2, i + above);
    double s = kFromZero ? 0.0 : V(y, i);
    for (int k = k1; k <= k2; ++k) s = s + At(A, n, i, k) * factor(k);
    V(y, i) = s;
  };
  const int first = i1 + below, last = i2 - above;  // the rows whose whole band lies in the block
  for (int i = i1; i <= std::min(i2, first - 1); ++i) edgeRow(i);
  const std::ptrdiff_t ld = n, diagonalStep = ld + 1;
  int i = first;
  for (; i + 3 <= last; i += 4) {
    const double* a = A + Pos(n, i, i - below);  // A(i + r, i + r - below + t) lies at a + t*ld + r*(ld + 1)
    const double* f = x + (i - below - 1);
    Rows4 s = kFromZero ? Rows4{} : *reinterpret_cast<const Rows4*>(y + (i - 1));
    for (int t = 0; t < W; ++t) {
      const double* at = a + t * ld;
      const Rows4 entries = {at[0], at[diagonalStep], at[2 * diagonalStep], at[3 * diagonalStep]};
      Rows4 factors = *reinterpret_cast<const Rows4*>(f + t);
      if (kScaled) factors = c * factors;
      s = s + entries * factors;
    }
    *reinterpret_cast<Rows4*>(y + (i - 1)) = s;
  }
  for (; i <= last; ++i) {
    const double* a = A + Pos(n, i, i - below);
    const double* f = x + (i - below - 1);
    double s = kFromZero ? 0.0 : y[i - 1];
    for (int t = 0; t < W; ++t) s = s + a[t * ld] * (kScaled ? c * f[t] : f[t]);
    y[i - 1] = s;
  }
  for (i = std::max(first, last + 1); i <= i2; ++i) edgeRow(i);
}

template <bool kScaled, bool kFromZero>
[[gnu::always_inline]] inline bool AddBandOf(int n, int i1, int i2, const double* A, int below, int width,
                                             const double* x, double c, double* y) {
  static_assert(ColumnSpans::kBand == 5);
  if (!FiniteFactors<kScaled>(i1, i2, x, c)) return false;
  switch (width) {
    case 1: BandRowsOf<kScaled, kFromZero, 1>(n, i1, i2, below, A, x, c, y); return true;
    case 2: BandRowsOf<kScaled, kFromZero, 2>(n, i1, i2, below, A, x, c, y); return true;
    case 3: BandRowsOf<kScaled, kFromZero, 3>(n, i1, i2, below, A, x, c, y); return true;
    case 4: BandRowsOf<kScaled, kFromZero, 4>(n, i1, i2, below, A, x, c, y); return true;
    case 5: BandRowsOf<kScaled, kFromZero, 5>(n, i1, i2, below, A, x, c, y); return true;
    default: return false;
  }
}

[[gnu::target_clones("avx2", "default")]] bool BandProduct(int n, int i1, int i2, const double* A, int below,
                                                           int width, const double* x, double* y) {
  return AddBandOf<false, true>(n, i1, i2, A, below, width, x, 1.0, y);
}

[[gnu::target_clones("avx2", "default")]] bool BandScaledProduct(int n, int i1, int i2, const double* A, int below,
                                                                 int width, const double* x, double c, double* y) {
  return AddBandOf<true, false>(n, i1, i2, A, below, width, x, c, y);
}

// False, with y untouched, when the block is not banded or a factor is not finite.
template <bool kScaled>
bool AddBandRows(int n, int i1, int i2, const double* A, const ColumnSpans& spans, const double* x, double c,
                 double* y) {
  if (!spans.banded) return false;
  const int width = spans.below + spans.above + 1;
  return kScaled ? BandScaledProduct(n, i1, i2, A, spans.below, width, x, c, y)
                 : BandProduct(n, i1, i2, A, spans.below, width, x, y);
}

// The large blocks through their spans, over the band or by columns; out of line, so that the
// small blocks' way through the callers stays short.
[[gnu::noinline]] void SpannedProduct(int n, int i1, int i2, const double* A, const ColumnSpans& spans,
                                      const double* x, double* y) {
  if (AddBandRows<false>(n, i1, i2, A, spans, x, 1.0, y)) return;
  ProductByColumns(n, i1, i2, A, &spans, x, y);
}

[[gnu::noinline]] void SpannedScaledProduct(int n, int i1, int i2, const double* A, const ColumnSpans& spans,
                                            const double* x, double c, double* y) {
  if (AddBandRows<true>(n, i1, i2, A, spans, x, c, y)) return;
  ScaledProductByColumns(n, i1, i2, A, &spans, x, c, y);
}

}  // namespace

void MultiplyMatrixVector(int n, int i1, int i2, const double* A, const double* x, double* y) {
  if (x == y) {
    // In place each row reads the entries already replaced, as it always has.
    for (int i = i1; i <= i2; ++i) {
      double s = 0.0;
      for (int k = i1; k <= i2; ++k) s += At(A, n, i, k) * V(x, k);
      V(y, i) = s;
    }
    return;
  }
  if (i2 - i1 < kSmallBlock) return SmallProduct(n, i1, i2, A, x, y);
  ProductByColumns(n, i1, i2, A, nullptr, x, y);
}

namespace {

// The first row of lo ... i2 whose entry is not zero (a NaN is not zero), or i2 + 1: two rows a
// test.
[[gnu::always_inline]] inline int FirstNonzero(const double* col, int lo, int i2) {
  const __m128d zero = _mm_setzero_pd();
  for (; lo + 1 <= i2; lo += 2) {
    const int nonzero = _mm_movemask_pd(_mm_cmpneq_pd(_mm_loadu_pd(col + (lo - 1)), zero));
    if (nonzero != 0) return (nonzero & 1) != 0 ? lo : lo + 1;
  }
  if (lo <= i2 && col[lo - 1] == 0.0) ++lo;
  return lo;
}

// The last row of lo ... hi whose entry is not zero, or hi when lo > hi. Row lo, when there is one,
// is not zero (FirstNonzero found it): a single row left is lo.
[[gnu::always_inline]] inline int LastNonzero(const double* col, int lo, int hi) {
  const __m128d zero = _mm_setzero_pd();
  for (; hi - 1 >= lo; hi -= 2) {
    const int nonzero = _mm_movemask_pd(_mm_cmpneq_pd(_mm_loadu_pd(col + (hi - 2)), zero));
    if (nonzero != 0) return (nonzero & 2) != 0 ? hi : hi - 1;
  }
  return hi;
}

}  // namespace

// The scan for non-finite entries runs four entries an instruction where the processor can.
[[gnu::target_clones("avx2", "default")]] void FindColumnSpans(int n, int i1, int i2, const double* A,
                                                               ColumnSpans& spans, int minSkipped) {
  spans.valid = false;
  spans.finite = false;
  spans.diagonal = false;
  spans.banded = false;
  spans.i1 = i1;
  spans.i2 = i2;
  if (i2 >= i1 && size_t(i2 - i1 + 1) > spans.first.size()) return;
  long skipped = 0;
  bool diagonal = true;
  int below = 0, above = 0;
  for (int k = i1; k <= i2; ++k) {
    const double* col = A + Pos(n, 1, k);
    const int lo = FirstNonzero(col, i1, i2);
    const int hi = LastNonzero(col, lo, i2);
    spans.first[size_t(k - i1)] = lo;
    spans.last[size_t(k - i1)] = hi;
    diagonal = diagonal && lo == k && hi == k;
    if (lo <= hi) {
      below = std::max(below, hi - k);
      above = std::max(above, k - lo);
    }
    skipped += (i2 - i1 + 1) - (hi >= lo ? hi - lo + 1 : 0);
    // The union of the group's spans so far (a column of zeros adds no row).
    const size_t g = size_t(k - i1) / ColumnSpans::kGroup;
    if ((k - i1) % ColumnSpans::kGroup == 0) {
      spans.groupFirst[g] = i2 + 1;
      spans.groupLast[g] = i1 - 1;
    }
    if (lo <= hi) {
      spans.groupFirst[g] = std::min(spans.groupFirst[g], lo);
      spans.groupLast[g] = std::max(spans.groupLast[g], hi);
    }
  }
  spans.valid = skipped >= long(minSkipped) * (i2 - i1 + 1);
  spans.diagonal = diagonal;
  spans.below = below;
  spans.above = above;
  spans.banded = below + above + 1 <= ColumnSpans::kBand;
  // An infinity or a NaN has every exponent bit set: one more in the exponent then carries into
  // the sign bit, which no finite entry's does.
  constexpr std::uint64_t kExponent = 0x7ff0000000000000u, kExponentOne = 0x0010000000000000u;
  std::uint64_t carried = 0;
  for (int k = i1; k <= i2; ++k) {
    const double* col = A + Pos(n, 1, k);
    for (int i = i1; i <= i2; ++i) carried |= (std::bit_cast<std::uint64_t>(col[i - 1]) & kExponent) + kExponentOne;
  }
  spans.finite = (carried >> 63) == 0;
}

void MultiplyMatrixVector(int n, int i1, int i2, const double* A, const ColumnSpans& spans,
                          const double* x, double* y) {
  if (x == y || !spans.Describe(i1, i2) || i2 - i1 < kSmallBlock) {
    MultiplyMatrixVector(n, i1, i2, A, x, y);
    return;
  }
  SpannedProduct(n, i1, i2, A, spans, x, y);
}

void AddScaledProduct(int n, int i1, int i2, const double* A, const ColumnSpans* spans, const double* x,
                      double c, double* y) {
  if (i2 - i1 < kSmallBlock) return SmallScaledProduct(n, i1, i2, A, x, c, y);
  if (spans != nullptr && spans->Describe(i1, i2)) return SpannedScaledProduct(n, i1, i2, A, *spans, x, c, y);
  ScaledProductByColumns(n, i1, i2, A, nullptr, x, c, y);
}

// An infinity or a NaN has every exponent bit set: one more in the exponent then carries into the
// sign bit, which no finite entry's does (several entries an instruction where the processor can).
[[gnu::target_clones("avx2", "default")]] bool BlockIsFinite(int n, int i1, int i2, const double* A) {
  constexpr std::uint64_t kExponent = 0x7ff0000000000000u, kExponentOne = 0x0010000000000000u;
  std::uint64_t carried = 0;
  for (int k = i1; k <= i2; ++k) {
    const double* col = A + Pos(n, 1, k);
    for (int i = i1; i <= i2; ++i) carried |= (std::bit_cast<std::uint64_t>(col[i - 1]) & kExponent) + kExponentOne;
  }
  return (carried >> 63) == 0;
}

void MultiplyVectorInPlace(int n, int i1, int i2, double* A, double* x) {
  for (int i = i1; i <= i2; ++i) {
    double s = 0.0;
    for (int k = i1; k <= i2; ++k) s += At(A, n, i, k) * V(x, k);
    At(A, n, i, i) = s;
  }
  for (int i = i1; i <= i2; ++i) V(x, i) = At(A, n, i, i);
}

int InvertMatrix(int n, int i1, int i2, double* A, double& det) {
  return GaussJordan(n, i1, i2, A, det);
}

int InvertMatrixCopy(int n, int i1, int i2, const double* A, double* B, double& det) {
  CopyMatrix(n, i1, i2, A, B);
  return GaussJordan(n, i1, i2, B, det);
}

int UpdateInverse(int n, int i1, int i2, double* B, int r, const int* rows, const double* D, double* work) {
  const int m = i2 - i1 + 1;
  if (m <= 0 || r <= 0) return 0;
  const std::ptrdiff_t mr = std::ptrdiff_t(m) * r;
  double* const left = work;                         // B*E, m x r: the columns `rows` of B, over the block
  double* const right = work + mr;                   // E'*B, r x m: its rows `rows`, then W*E'*B
  double* const cap = right + mr;                    // I + D*E'*B*E, r x r, then its inverse
  double* const w = cap + std::ptrdiff_t(r) * r;     // (I + D*E'*B*E)^-1 * D, r x r
  double* const column = w + std::ptrdiff_t(r) * r;  // r
  for (int t = 0; t < r; ++t) {
    const double* col = B + Pos(n, i1, rows[t]);
    std::copy(col, col + m, left + std::ptrdiff_t(t) * m);
  }
  for (int k = 0; k < m; ++k)
    for (int t = 0; t < r; ++t) right[std::ptrdiff_t(k) * r + t] = At(B, n, rows[t], i1 + k);
  // cap := I + D * (E'*B*E)
  for (int b = 0; b < r; ++b)
    for (int a = 0; a < r; ++a) {
      double s = a == b ? 1.0 : 0.0;
      for (int c = 0; c < r; ++c) s += D[std::ptrdiff_t(c) * r + a] * At(B, n, rows[c], rows[b]);
      cap[std::ptrdiff_t(b) * r + a] = s;
    }
  double det = 0.0;
  const int bad = GaussJordan(r, 1, r, cap, det);
  if (bad != 0) return bad;
  for (int b = 0; b < r; ++b)
    for (int a = 0; a < r; ++a) {
      double s = 0.0;
      for (int c = 0; c < r; ++c) s += cap[std::ptrdiff_t(c) * r + a] * D[std::ptrdiff_t(b) * r + c];
      w[std::ptrdiff_t(b) * r + a] = s;
    }
  // right := w * right, a column (r entries) at a time
  for (int k = 0; k < m; ++k) {
    double* rk = right + std::ptrdiff_t(k) * r;
    for (int a = 0; a < r; ++a) {
      double s = 0.0;
      for (int c = 0; c < r; ++c) s += w[std::ptrdiff_t(c) * r + a] * rk[c];
      column[a] = s;
    }
    std::copy(column, column + r, rk);
  }
  // B := B - left * right, a column of B at a time
  for (int k = 0; k < m; ++k) {
    double* bk = B + Pos(n, i1, i1 + k);
    const double* rk = right + std::ptrdiff_t(k) * r;
    for (int t = 0; t < r; ++t) {
      const double f = rk[t];
      if (f == 0.0) continue;
      const double* lt = left + std::ptrdiff_t(t) * m;
      for (int i = 0; i < m; ++i) bk[i] -= lt[i] * f;
    }
  }
  return 0;
}

int CholeskyFactor(int n, int i1, int i2, const double* A, double* L) {
  for (int k = i1; k <= i2; ++k) {
    for (int j = k; j <= i2; ++j) {
      const double a = At(A, n, j, k);
      At(L, n, j, k) = a;
      At(L, n, k, j) = a;
    }
  }
  // Elimination on the upper triangle: row r of it becomes D(r) times row r of L'.
  for (int p = i1; p < i2; ++p) {
    const double piv = At(L, n, p, p);
    for (int r = p + 1; r <= i2; ++r) {
      const double f = At(L, n, p, r) / piv;
      for (int k = r; k <= i2; ++k) At(L, n, r, k) -= f * At(L, n, p, k);
    }
  }
  int bad = 0;
  for (int i = i1; i <= i2; ++i) {
    const double d = At(L, n, i, i);
    if (!(d > 0.0) || !std::isfinite(d)) ++bad;
    const double s = std::sqrt(d);
    At(L, n, i, i) = d / s;
    for (int j = i + 1; j <= i2; ++j) {
      At(L, n, j, i) = At(L, n, i, j) / s;
      At(L, n, i, j) = 0.0;
    }
  }
  return bad;
}

int CondenseMatrix(int n, int i1, int i2, double* W, double* B) {
  const int m = i2 - i1 + 1;
  if (m <= 0) return 0;
  const int ld = 2 * n;
  const int last = i1 + 2 * m - 1;
  for (int k = i1; k <= last; ++k)
    for (int j = k + 1; j <= last; ++j) At(W, ld, k, j) = At(W, ld, j, k);
  int bad = 0;
  for (int p = i1; p <= i1 + m - 1; ++p) {
    const double piv = At(W, ld, p, p);
    if (BadPivot(piv)) ++bad;
    for (int r = p + 1; r <= last; ++r) {
      const double f = At(W, ld, p, r) / piv;
      for (int k = r; k <= last; ++k) At(W, ld, r, k) -= f * At(W, ld, p, k);
    }
  }
  for (int t = 0; t < m; ++t) {
    const int R = i1 + m + t;
    for (int s = 0; s < m - t; ++s) {
      double v = At(W, ld, R, R + s);
      // Round-off left by the elimination of exactly cancelling terms.
      if (std::fabs(v) <= 1e-20) v = 0.0;
      At(B, n, i1 + t, i1 + t + s) = v;
      At(B, n, i1 + t + s, i1 + t) = v;
    }
  }
  return bad;
}

int SymmetricBandwidth(int n, int i1, int i2, const double* A) {
  int kd = 0;
  for (int j = i1; j <= i2; ++j) {
    const double* col = A + Pos(n, 1, j);
    for (int i = j + 1; i <= i2; ++i) {
      const double lower = col[i - 1], upper = At(A, n, j, i);
      if (std::bit_cast<std::uint64_t>(lower) != std::bit_cast<std::uint64_t>(upper)) return -1;
      if (lower != 0.0 || lower != lower) kd = std::max(kd, i - j);
    }
  }
  return kd;
}

int FactorSymmetricBand(int n, int i1, int i2, const double* A, int kd, double* F) {
  const std::ptrdiff_t w = kd + 1;
  auto f = [&](int j, int d) -> double& { return F[(j - i1) * w + d]; };  // d = 0: D(j); else L(j + d, j)
  int bad = 0;
  for (int j = i1; j <= i2; ++j) {
    // Column j of L*D from the columns before it within the band: entry (i, j) for i = j ... j + kd.
    const int k0 = std::max(i1, j - kd), last = std::min(i2, j + kd);
    double d = At(A, n, j, j);
    for (int k = k0; k < j; ++k) {
      const double l = f(k, j - k);
      d -= l * l * f(k, 0);
    }
    if (BadPivot(d)) ++bad;
    f(j, 0) = d;
    for (int i = j + 1; i <= last; ++i) {
      double s = At(A, n, i, j);
      for (int k = std::max(k0, i - kd); k < j; ++k) s -= f(k, i - k) * f(k, j - k) * f(k, 0);
      f(j, i - j) = s / d;
    }
    for (int i = last + 1; i <= j + kd; ++i) f(j, i - j) = 0.0;
  }
  return bad;
}

void SolveSymmetricBand(int i1, int i2, int kd, const double* F, double* x) {
  const std::ptrdiff_t w = kd + 1;
  auto f = [&](int j, int d) { return F[(j - i1) * w + d]; };
  for (int i = i1; i <= i2; ++i) {
    double s = V(x, i);
    for (int k = std::max(i1, i - kd); k < i; ++k) s -= f(k, i - k) * V(x, k);
    V(x, i) = s;
  }
  for (int i = i1; i <= i2; ++i) V(x, i) /= f(i, 0);
  for (int i = i2; i >= i1; --i) {
    double s = V(x, i);
    for (int k = i + 1; k <= std::min(i2, i + kd); ++k) s -= f(i, k - i) * V(x, k);
    V(x, i) = s;
  }
}

void FillVector(int /*n*/, int i1, int i2, double value, double* x) {
  for (int i = i1; i <= i2; ++i) V(x, i) = value;
}

void ScaleVector(int /*n*/, int i1, int i2, double c, double* x) {
  for (int i = i1; i <= i2; ++i) V(x, i) *= c;
}

void MultiplyVectorElementwise(int /*n*/, int i1, int i2, const double* x, double* y) {
  for (int i = i1; i <= i2; ++i) V(y, i) = V(x, i) * V(y, i);
}

void ElementwiseProduct(int /*n*/, int i1, int i2, const double* x, const double* y, double* z) {
  for (int i = i1; i <= i2; ++i) V(z, i) = V(x, i) * V(y, i);
}

// Several entries an instruction where the processor has the wider registers: each entry goes
// through the same operations (no fused multiply-add).
[[gnu::target_clones("avx2", "default")]] void ScaleAddVector(int /*n*/, int i1, int i2, const double* x, double d,
                                                              double* y, double c) {
  for (int i = i1; i <= i2; ++i) V(y, i) = c * V(y, i) + d * V(x, i);
}

void DotProduct(int /*n*/, int i1, int i2, const double* x, const double* y, double& r) {
  r = 0.0;
  for (int i = i1; i <= i2; ++i) r += V(x, i) * V(y, i);
}

void SignedSquareRootVector(int /*n*/, int i1, int i2, const double* x, int mode, double fill,
                            double* y) {
  for (int i = i1; i <= i2; ++i) {
    const double v = V(x, i);
    if (v > 0.0 || mode == 0) {
      V(y, i) = std::sqrt(v);
      continue;
    }
    switch (mode) {
      case -1: {
        const double r = -std::sqrt(-v);
        V(y, i) = (r == 0.0) ? 0.0 : r;  // no negative zero for a zero eigenvalue
        break;
      }
      case 1: V(y, i) = std::sqrt(-v); break;
      case 2: V(y, i) = fill; break;
      default: break;
    }
  }
}

void ReciprocalVectorInPlace(int /*n*/, int i1, int i2, double* x, int mode, double fill) {
  for (int i = i1; i <= i2; ++i) {
    const double v = V(x, i);
    if (v != 0.0 || mode == 0) V(x, i) = 1.0 / v;
    else if (mode == 1) V(x, i) = fill;
  }
}

void ReciprocalVector(int /*n*/, int i1, int i2, const double* x, int mode, double fill,
                      double* y) {
  for (int i = i1; i <= i2; ++i) {
    const double v = V(x, i);
    if (v != 0.0 || mode == 0) V(y, i) = 1.0 / v;
    else if (mode == 1) V(y, i) = fill;
  }
}

double EvaluateQuintic(double c0, double c1, double c2, double c3, double c4, double c5,
                       double x) {
  return c0 + c1 * x + c2 * x * x + c3 * x * x * x + c4 * x * x * x * x + c5 * x * x * x * x * x;
}

double EvaluateQuinticPlusPower(double c0, double c1, double c2, double c3, double c4, double c5,
                                double c, double e, double x) {
  return EvaluateQuintic(c0, c1, c2, c3, c4, c5, x) + c * std::pow(x, e);
}

}  // namespace core
