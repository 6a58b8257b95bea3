#include "integration/TimeIntegration.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "linalg/DenseKernels.h"

namespace dynamics {
namespace {

inline size_t At(int n, int i, int j) {
  return static_cast<size_t>(j - 1) * static_cast<size_t>(n) + static_cast<size_t>(i - 1);
}
inline double& V(double* x, int i) { return x[i - 1]; }
inline double V(const double* x, int i) { return x[i - 1]; }

// How far an updated inverse may miss its trial vector, against the vector's largest entry.
constexpr double kUpdateTolerance = 1e-10;

// A trial vector for the check of an updated inverse: no structure a model's matrix could share.
inline double Trial(int i) { return 1.0 + double((i * 7919) % 97) / 97.0; }

// S holds a freshly formed effective matrix of the block whose earlier form (band.formed) band
// holds the inverse of: where few rows and columns changed, S := the inverse of S by an update of
// the earlier inverse, checked on a trial vector; band then holds S's form and inverse. Returns
// false, leaving S as it came, where the update does not apply, does not pay or fails its check.
bool UpdatedInverse(int n, int i1, int i2, double* S, EffectiveBand& band) {
  const int order = i2 - i1 + 1;
  if (band.inverseOrder != order || band.inverseFirst != i1) return false;
  // The rows and columns where the new form differs from the earlier one; an entry made by the
  // same operations from the same operands has the same bits, so an unchanged one compares equal.
  std::vector<unsigned char>& changed = band.changedMarks;
  changed.assign(size_t(order), 0);
  int r = 0;
  for (int j = i1; j <= i2 && 4 * r <= order; ++j) {
    const double* now = S + At(n, 1, j);
    const double* was = band.formed.data() + At(n, 1, j);
    for (int i = i1; i <= i2; ++i) {
      if (now[i - 1] == was[i - 1] && !std::isnan(now[i - 1])) continue;
      for (int k : {i, j}) {
        r += !changed[size_t(k - i1)];
        changed[size_t(k - i1)] = 1;
      }
    }
  }
  if (4 * r > order || band.rowsSinceInversion + r > order) return false;
  band.changedRows.clear();
  for (int i = i1; i <= i2; ++i)
    if (changed[size_t(i - i1)]) band.changedRows.push_back(i);
  // D (r x r), the update's work (2*order*r + 2*r*r + r), then the trial vector, y and z, each
  // indexed as the block's vectors (n entries).
  const size_t updateRoom = size_t(2 * order * r + 2 * r * r + r);
  band.updateWork.resize(size_t(r * r) + updateRoom + 3 * size_t(n));
  double* const D = band.updateWork.data();
  double* const work = D + size_t(r * r);
  double* const trial = work + updateRoom;
  double* const y = trial + n;
  double* const z = y + n;
  for (int i = i1; i <= i2; ++i) V(trial, i) = Trial(i);
  for (int b = 0; b < r; ++b)
    for (int a = 0; a < r; ++a) {
      const size_t p = At(n, band.changedRows[size_t(a)], band.changedRows[size_t(b)]);
      D[size_t(b) * size_t(r) + size_t(a)] = S[p] - band.formed[p];
    }
  // y := S*trial with the new form, before S takes the earlier inverse.
  core::MultiplyMatrixVector(n, i1, i2, S, trial, y);
  // The new form's rows and columns that changed go into band.formed.
  for (int i : band.changedRows)
    for (int k = i1; k <= i2; ++k) {
      band.formed[At(n, i, k)] = S[At(n, i, k)];
      band.formed[At(n, k, i)] = S[At(n, k, i)];
    }
  core::CopyMatrix(n, i1, i2, band.inverse.data(), S);
  bool good = core::UpdateInverse(n, i1, i2, S, r, band.changedRows.data(), D, work) == 0;
  if (good) {
    // z := S*y, which must give the trial vector back.
    core::MultiplyMatrixVector(n, i1, i2, S, y, z);
    double worst = 0.0;  // against 2, above the trial vector's largest entry
    for (int i = i1; i <= i2; ++i) worst = std::max(worst, std::abs(V(z, i) - V(trial, i)) / 2.0);
    good = worst <= kUpdateTolerance;
  }
  if (!good) {
    core::CopyMatrix(n, i1, i2, band.formed.data(), S);
    band.inverseOrder = 0;
    return false;
  }
  core::CopyMatrix(n, i1, i2, S, band.inverse.data());
  band.rowsSinceInversion += r;
  ++band.updates;
  return true;
}

// Inverts S in place (or, given `band`, updates the inverse it keeps where few rows changed), or
// factors its band into `band` where that pays, and reports a singular or non-finite result.
int InvertChecked(int n, int i1, int i2, double* S, EffectiveBand* band = nullptr) {
  if (band != nullptr) {
    band->order = 0;
    const int order = i2 - i1 + 1;
    const int kd = EffectiveBand::Pays(order, 0) ? core::SymmetricBandwidth(n, i1, i2, S) : -1;
    if (EffectiveBand::Pays(order, kd) && band->factors.size() >= size_t(order) * size_t(kd + 1)) {
      int bad = core::FactorSymmetricBand(n, i1, i2, S, kd, band->factors.data());
      const size_t size = size_t(order) * size_t(kd + 1);
      if (bad == 0 && !std::all_of(band->factors.begin(), band->factors.begin() + std::ptrdiff_t(size),
                                   [](double f) { return std::isfinite(f); }))
        ++bad;
      band->order = order;
      band->kd = kd;
      band->inverseOrder = 0;
      return bad;
    }
  }
  if (band != nullptr && UpdatedInverse(n, i1, i2, S, *band)) return 0;
  const bool keep = band != nullptr && i2 - i1 + 1 >= EffectiveBand::kMinOrder;
  if (keep) {
    band->formed.resize(size_t(n) * size_t(n));
    core::CopyMatrix(n, i1, i2, S, band->formed.data());
  }
  double det = 0.0;
  int bad = core::InvertMatrix(n, i1, i2, S, det);
  if (bad == 0 && !core::BlockIsFinite(n, i1, i2, S)) ++bad;
  if (band != nullptr) {
    band->inverseOrder = 0;
    ++band->inversions;
  }
  if (keep && bad == 0) {
    band->inverse.resize(size_t(n) * size_t(n));
    core::CopyMatrix(n, i1, i2, S, band->inverse.data());
    band->inverseOrder = i2 - i1 + 1;
    band->inverseFirst = i1;
    band->rowsSinceInversion = 0;
  }
  return bad;
}

// A -0 is the one double whose bits are the sign bit alone; the test of every entry, with no
// early exit, goes several entries an instruction.
bool HoldsNegativeZero(int i1, int i2, const double* y) {
  constexpr std::uint64_t kNegativeZero = 0x8000000000000000u;
  bool any = false;
  for (int i = i1; i <= i2; ++i) any = any | (std::bit_cast<std::uint64_t>(V(y, i)) == kNegativeZero);
  return any;
}

// y := A*(c*x) + y over the block, a column at a time; a column whose factor c*x(j) is zero
// adds nothing. The columns go four a pass, each y(i) adding their terms one at a time in the
// order of j, so the sums are the same to the last bit.
// With the processor's wider registers where it has them (the same products and sums, no fused
// multiply-add).
[[gnu::target_clones("avx2", "default")]] void AddProduct(int n, int i1, int i2, const double* A, const double* x,
                                                          double* y, double c) {
  const double* cols[4];
  double f[4];
  int m = 0;
  for (int j = i1; j <= i2; ++j) {
    const double xj = c * V(x, j);
    if (xj == 0.0) continue;
    cols[m] = A + At(n, 1, j);
    f[m] = xj;
    if (++m < 4) continue;
    m = 0;
    const double* __restrict a = cols[0];
    const double* __restrict b = cols[1];
    const double* __restrict d = cols[2];
    const double* __restrict e = cols[3];
    double* __restrict z = y;
    const double fa = f[0], fb = f[1], fd = f[2], fe = f[3];
    for (int i = i1; i <= i2; ++i)
      z[i - 1] = (((z[i - 1] + a[i - 1] * fa) + b[i - 1] * fb) + d[i - 1] * fd) + e[i - 1] * fe;
  }
  for (int t = 0; t < m; ++t) {
    const double* col = cols[t];
    const double xj = f[t];
    for (int i = i1; i <= i2; ++i) y[i - 1] += col[i - 1] * xj;
  }
}

// The same, a column only over its span. The rows left out hold zeros, and for a finite factor
// their terms are zeros; adding a zero leaves every bit of y(i) unless y(i) is -0 and the zero
// +0. An IEEE sum is -0 only when both its terms are, so a y(i) that does not start at -0 never
// becomes -0: the spans are used only when no y(i) starts at -0, and a column whose factor is
// not finite (it gives NaN through its zeros) runs over every row.
void AddProductInSpans(int n, int i1, int i2, const double* A, const core::ColumnSpans& spans, const double* x,
                       double* y, double c) {
  for (int j = i1; j <= i2; ++j) {
    const double xj = c * V(x, j);
    if (xj == 0.0) continue;
    const double* col = A + At(n, 1, j);
    const bool finite = std::isfinite(xj);
    const int lo = finite ? spans.first[size_t(j - i1)] : i1;
    const int hi = finite ? spans.last[size_t(j - i1)] : i2;
    for (int i = lo; i <= hi; ++i) y[i - 1] += col[i - 1] * xj;
  }
}

// The same through the spans where they apply. `negativeZeroFree` says the caller knows that no
// y(i) is -0: a y free of -0 stays free through any number of additions, for an IEEE sum is -0
// only when both its terms are.
//
// Where every entry of A is finite and no y(i) is -0, a column with a zero factor would add only
// zeros and leave every bit of y as it is, so the core's product over every column (eight a pass
// over the union of their spans) gives the bits of the columns taken one by one.
inline void AddProduct(int n, int i1, int i2, const double* A, const core::ColumnSpans* spans, const double* x,
                       double* y, double c, bool negativeZeroFree = false) {
  const bool spanned = spans != nullptr && (negativeZeroFree || !HoldsNegativeZero(i1, i2, y));
  if (spanned && spans->FiniteBlock(i1, i2))
    core::AddScaledProduct(n, i1, i2, A, spans, x, c, y);
  else if (spanned && spans->Describe(i1, i2))
    AddProductInSpans(n, i1, i2, A, *spans, x, y, c);
  else
    AddProduct(n, i1, i2, A, x, y, c);
}

// y := A*x, through the spans when there are some.
inline void Product(int n, int i1, int i2, const double* A, const core::ColumnSpans* spans, const double* x,
                    double* y) {
  if (spans != nullptr)
    core::MultiplyMatrixVector(n, i1, i2, A, *spans, x, y);
  else
    core::MultiplyMatrixVector(n, i1, i2, A, x, y);
}

}  // namespace

void ApplyEffectiveInverse(int n, int i1, int i2, const double* S, const core::ColumnSpans* spans,
                           const EffectiveBand* band, const double* x, double* y) {
  if (band != nullptr && band->order > 0 && band->order == i2 - i1 + 1) {
    std::copy(x + (i1 - 1), x + i2, y + (i1 - 1));
    core::SolveSymmetricBand(i1, i2, band->kd, band->factors.data(), y);
    return;
  }
  Product(n, i1, i2, S, spans, x, y);
}

EffectiveBand::EffectiveBand(int maxOrder)
    : factors(size_t(std::max(maxOrder, 0)) * size_t(std::max(maxOrder, 0) / 4 + 1), 0.0) {}

double NewmarkBeta(int integratorCode) {
  return integratorCode == -1 ? 0.0 : 1.0 / static_cast<double>(integratorCode);
}

std::string CheckIntegratorOptions(int analysisKind, int integratorCode, int addedDamping,
                                   int newmarkForm) {
  if (analysisKind < 1 || analysisKind > 3) return {};  // no integration is asked for
  if (integratorCode < -1)
    return "積分法（*Respの2番目の値）が" + std::to_string(integratorCode) +
           "です。0（ルンゲ・クッタ法）、-1（β=0）またはN（β=1/N）を指定してください";
  if (analysisKind == 1 || integratorCode == 0) return {};
  if (newmarkForm != 0 && newmarkForm != 1)
    return "ニューマーク法の形（*Respの3番目の値）が" + std::to_string(newmarkForm) +
           "です。0（加速度形）または1（変位形）を指定してください";
  if (addedDamping > 0 && newmarkForm != 0) return "変位形は付加減衰の要素と一緒には使えません";
  if (newmarkForm == 1 && integratorCode == -1) return "変位形はβ=0では使えません";
  return {};
}

int ModalNewmarkCoefficients(int, int i1, int i2, int integratorCode, double dt,
                             const double* mStar, const double* cStar, const double* kStar,
                             double* sStar) {
  const double beta = NewmarkBeta(integratorCode);
  int bad = 0;
  for (int j = i1; j <= i2; ++j) {
    const double m = V(mStar, j);
    V(sStar, j) = 1.0 + dt * V(cStar, j) / m / 2.0 + beta * dt * dt * V(kStar, j) / m;
    if (!(m > 0.0) || !std::isfinite(m) || !std::isfinite(V(sStar, j)) || V(sStar, j) == 0.0)
      ++bad;
  }
  return bad;
}

// The effective matrices' entries go several an instruction where the processor has the wider
// registers (each entry through the same operations, no fused multiply-add).
[[gnu::target_clones("avx2", "default")]] int NewmarkEffectiveMass(int n, int i1, int i2, int integratorCode, double dt,
                                                                   const double* M, const double* C, const double* K,
                                                                   double* S, EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) {
      const size_t p = At(n, i, j);
      S[p] = M[p] + 0.5 * dt * C[p] + beta * dt * dt * K[p];
    }
  return InvertChecked(n, i1, i2, S, band);
}

int NewmarkEffectiveStiffness(int n, int i1, int i2, int integratorCode, double dt, const double* M, const double* C,
                              const double* K, double* S, EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) {
      const size_t p = At(n, i, j);
      S[p] = 0.5 * C[p] / beta / dt + K[p] + M[p] / beta / dt / dt;
    }
  return InvertChecked(n, i1, i2, S, band);
}

int NewmarkEffectiveMassWithDevices(int n, int i1, int i2, int integratorCode, double dt, const double* M,
                                    const double* C, const double* K, const double* Cd, double* S,
                                    EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  for (int j = i1; j <= i2; ++j)
    for (int i = i1; i <= i2; ++i) {
      const size_t p = At(n, i, j);
      S[p] = 0.5 * dt * C[p] + M[p] + beta * dt * dt * K[p] + 0.5 * dt * Cd[p];
    }
  return InvertChecked(n, i1, i2, S, band);
}

int RungeKuttaPreparation(int n, int i1, int i2, const double* M, const double* C,
                          const double* K, double* S, double* P, double* Q) {
  double det = 0.0;
  int bad = core::InvertMatrixCopy(n, i1, i2, M, S, det);
  core::MultiplyMatrices(n, i1, i2, S, C, P);
  core::MultiplyMatrices(n, i1, i2, S, K, Q);
  for (int j = i1; j <= i2 && bad == 0; ++j)
    for (int i = i1; i <= i2; ++i) {
      const size_t p = At(n, i, j);
      if (!std::isfinite(S[p]) || !std::isfinite(P[p]) || !std::isfinite(Q[p])) {
        ++bad;
        break;
      }
    }
  return bad;
}

void ModalRungeKuttaStep(int, int i1, int i2, double dt, double aXp, double aYp, double aRp,
                         double aX, double aY, double aR, const double* bX, const double* bY,
                         const double* bR, const double* mStar, const double* cStar,
                         const double* kStar, double* qa, double* qv, double* q) {
  for (int j = i1; j <= i2; ++j) {
    const double w2 = V(kStar, j) / V(mStar, j);
    const double hw2 = V(cStar, j) / V(mStar, j);
    const double f0 = V(bX, j) * aXp + V(bY, j) * aYp + V(bR, j) * aRp;
    const double fh = V(bX, j) * (aXp + aX) / 2.0 + V(bY, j) * (aYp + aY) / 2.0 +
                      V(bR, j) * (aRp + aR) / 2.0;
    const double f1 = V(bX, j) * aX + V(bY, j) * aY + V(bR, j) * aR;
    auto A = [&](double f, double u, double w) { return -(f + hw2 * w + w2 * u); };
    const double x0 = V(q, j), v0 = V(qv, j);
    const double k1 = dt * A(f0, x0, v0);
    const double k2 = dt * A(fh, x0 + dt / 2.0 * v0, v0 + k1 / 2.0);
    const double k3 = dt * A(fh, x0 + dt / 2.0 * v0 + dt / 4.0 * k1, v0 + k2 / 2.0);
    const double k4 = dt * A(f1, x0 + dt * v0 + dt / 2.0 * k2, v0 + k3);
    V(q, j) = x0 + dt * v0 + dt * (k1 + k2 + k3) / 6.0;
    V(qv, j) = v0 + (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    V(qa, j) = A(f1, V(q, j), V(qv, j));
  }
}

void ModalNewmarkStep(int, int i1, int i2, int integratorCode, double dt, double aX, double aY,
                      double aR, const double* bX, const double* bY, const double* bR,
                      const double* mStar, const double* cStar, const double* kStar,
                      const double* sStar, double* qa, double* qv, double* q) {
  const double beta = NewmarkBeta(integratorCode);
  for (int j = i1; j <= i2; ++j) {
    const double w2 = V(kStar, j) / V(mStar, j);
    const double hw2 = V(cStar, j) / V(mStar, j);
    const double f = V(bX, j) * aX + V(bY, j) * aY + V(bR, j) * aR;
    const double acc = V(qa, j);
    const double xt = V(q, j) + dt * V(qv, j) + dt * dt * (0.5 - beta) * acc;
    const double vt = V(qv, j) + 0.5 * dt * acc;
    const double an = -(w2 * xt + f + hw2 * vt) / V(sStar, j);
    V(q, j) = xt + beta * dt * dt * an;
    V(qv, j) = V(qv, j) + 0.5 * dt * (acc + an);
    V(qa, j) = an;
  }
}

void ModalToPhysical(int n, int i1, int i2, int m, const double* Phi, const double* y,
                     double* z) {
  for (int i = i1; i <= i2; ++i) {
    double s = 0.0;
    for (int j = 1; j <= m; ++j) s += Phi[At(n, i, j)] * V(y, j);
    V(z, i) = s;
  }
}

// The fourth-order step on the total state from the start of the step (x0, v0): a stage at the
// displacement x0 + w and velocity v0 + u feels the restoring force Fs + K*w and the damping force
// Fd + C*u, so that the force a rebuild reset to the elements' own (and any unbalance it left)
// drives every stage rather than only the acceleration after the step. With f := M^-1 (Fd + Fs),
// the stage acceleration is -(f + Q*w + P*u + load), the load varying linearly over the step.
void DirectRungeKuttaStep(int n, int i1, int i2, double dt, const double* g1, const double* g, const double* S,
                          const double* P, const double* Q, const double* a, const double* v, const double* Fd,
                          const double* Fs, double* da, double* dv, double* dx, StepWork& work,
                          const StepMatrixSpans& spans) {
  double* k1 = work.w[0];
  double* k2 = work.w[1];
  double* k3 = work.w[2];
  double* k4 = work.w[3];
  double* u = work.w[4];
  double* w = work.w[5];
  double* r = work.w[6];
  double* f = work.w[7];
  // Every sum starts at +0 and so holds no -0.
  core::FillVector(n, i1, i2, 0.0, f);
  AddProduct(n, i1, i2, S, spans.S, Fd, f, 1.0, true);
  AddProduct(n, i1, i2, S, spans.S, Fs, f, 1.0, true);
  // r := f + Q*w + P*u
  auto Stage = [&]() {
    for (int i = i1; i <= i2; ++i) V(r, i) = V(f, i);
    AddProduct(n, i1, i2, Q, spans.Q, w, r, 1.0, true);
    AddProduct(n, i1, i2, P, spans.P, u, r, 1.0, true);
  };
  for (int i = i1; i <= i2; ++i) V(k1, i) = -dt * (V(f, i) + V(g1, i));
  for (int i = i1; i <= i2; ++i) {
    V(u, i) = V(k1, i) / 2.0;
    V(w, i) = dt / 2.0 * V(v, i);
  }
  Stage();
  for (int i = i1; i <= i2; ++i) V(k2, i) = -dt * (V(r, i) + (V(g1, i) + V(g, i)) / 2.0);
  for (int i = i1; i <= i2; ++i) {
    V(u, i) = V(k2, i) / 2.0;
    V(w, i) = dt / 2.0 * V(v, i) + dt / 4.0 * V(k1, i);
  }
  Stage();
  for (int i = i1; i <= i2; ++i) V(k3, i) = -dt * (V(r, i) + (V(g1, i) + V(g, i)) / 2.0);
  for (int i = i1; i <= i2; ++i) {
    V(u, i) = V(k3, i);
    V(w, i) = dt * V(v, i) + dt / 2.0 * V(k2, i);
  }
  Stage();
  for (int i = i1; i <= i2; ++i) V(k4, i) = -dt * (V(r, i) + V(g, i));
  for (int i = i1; i <= i2; ++i) {
    V(dx, i) = dt * V(v, i) + dt * (V(k1, i) + V(k2, i) + V(k3, i)) / 6.0;
    V(dv, i) = (V(k1, i) + 2.0 * V(k2, i) + 2.0 * V(k3, i) + V(k4, i)) / 6.0;
  }
  // The new total acceleration satisfies the equation of motion at the end of the step:
  // da := -(f + P*dv + Q*dx + g) - a.
  for (int i = i1; i <= i2; ++i) V(r, i) = V(f, i);
  AddProduct(n, i1, i2, P, spans.P, dv, r, 1.0, true);
  AddProduct(n, i1, i2, Q, spans.Q, dx, r, 1.0, true);
  for (int i = i1; i <= i2; ++i) V(da, i) = -(V(r, i) + V(g, i)) - V(a, i);
}

// The step's loops over the freedoms go several freedoms an instruction where the processor has
// the wider registers (each entry through the same operations, no fused multiply-add).
[[gnu::target_clones("avx2", "default")]] void NewmarkAccelerationStep(
    int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M, const double* C,
    const double* K, const double* S, const double* a, const double* v, const double* Fd, const double* Fs, double* da,
    double* dv, double* dx, StepWork& work, const StepMatrixSpans& spans, const EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  double* ag = work.w[0];
  double* p = work.w[1];
  double* r = work.w[2];
  for (int i = i1; i <= i2; ++i) {
    V(ag, i) = V(a, i) + V(g, i);
    V(p, i) = dt * V(v, i) + dt * dt / 2.0 * V(a, i);
    V(r, i) = V(Fd, i) + V(Fs, i);
  }
  const bool clean = !HoldsNegativeZero(i1, i2, r);
  AddProduct(n, i1, i2, M, spans.M, ag, r, 1.0, clean);
  AddProduct(n, i1, i2, C, spans.C, a, r, dt, clean);
  AddProduct(n, i1, i2, K, spans.K, p, r, 1.0, clean);
  core::ScaleVector(n, i1, i2, -1.0, r);
  ApplyEffectiveInverse(n, i1, i2, S, spans.S, band, r, da);
  for (int i = i1; i <= i2; ++i) {
    V(dx, i) = V(p, i) + beta * dt * dt * V(da, i);
    V(dv, i) = dt * V(a, i) + dt / 2.0 * V(da, i);
  }
}

void NewmarkDeviceStep(int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M,
                       const double* C, const double* K, const double* Cd, const double* S, const double* a,
                       const double* v, const double* Fd, const double* Fs, const double* D3, const double* D4,
                       const double* D2, double* da, double* dv, double* dx, StepWork& work,
                       const StepMatrixSpans& spans, const EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  double* ag = work.w[0];
  double* p = work.w[1];
  double* r = work.w[2];
  for (int i = i1; i <= i2; ++i) {
    V(ag, i) = V(a, i) + V(g, i);
    V(p, i) = dt * V(v, i) + dt * dt / 2.0 * V(a, i);
    V(r, i) = V(Fd, i) + V(Fs, i) + V(D3, i) + V(D4, i) + V(D2, i);
  }
  const bool clean = !HoldsNegativeZero(i1, i2, r);
  AddProduct(n, i1, i2, M, spans.M, ag, r, 1.0, clean);
  AddProduct(n, i1, i2, C, spans.C, a, r, dt, clean);
  AddProduct(n, i1, i2, K, spans.K, p, r, 1.0, clean);
  AddProduct(n, i1, i2, Cd, spans.Cd, a, r, dt, clean);
  core::ScaleVector(n, i1, i2, -1.0, r);
  ApplyEffectiveInverse(n, i1, i2, S, spans.S, band, r, da);
  for (int i = i1; i <= i2; ++i) {
    V(dx, i) = V(p, i) + beta * dt * dt * V(da, i);
    V(dv, i) = dt * V(a, i) + dt / 2.0 * V(da, i);
  }
}

void NewmarkDisplacementStep(int n, int i1, int i2, int integratorCode, double dt, const double* g, const double* M,
                             const double* C, const double* S, const double* a, const double* v, const double* Fd,
                             const double* Fs, double* da, double* dv, double* dx, StepWork& work,
                             const StepMatrixSpans& spans, const EffectiveBand* band) {
  const double beta = NewmarkBeta(integratorCode);
  double* w1 = work.w[0];
  double* w2 = work.w[1];
  double* r = work.w[2];
  for (int i = i1; i <= i2; ++i) {
    V(w1, i) = V(v, i) / (beta * dt) + (0.5 / beta - 1.0) * V(a, i) - V(g, i);
    V(w2, i) = (0.5 / beta) * V(v, i) + (0.25 / beta - 1.0) * dt * V(a, i);
    V(r, i) = -V(Fd, i) - V(Fs, i);
  }
  const bool clean = !HoldsNegativeZero(i1, i2, r);
  AddProduct(n, i1, i2, M, spans.M, w1, r, 1.0, clean);
  AddProduct(n, i1, i2, C, spans.C, w2, r, 1.0, clean);
  ApplyEffectiveInverse(n, i1, i2, S, spans.S, band, r, dx);
  for (int i = i1; i <= i2; ++i) {
    V(dv, i) = V(dx, i) * 0.5 / (beta * dt) - V(v, i) * 0.5 / beta +
               (1.0 - 0.25 / beta) * dt * V(a, i);
    V(da, i) = V(dx, i) / (beta * dt * dt) - V(v, i) / (beta * dt) - V(a, i) * 0.5 / beta;
  }
}

}  // namespace dynamics
