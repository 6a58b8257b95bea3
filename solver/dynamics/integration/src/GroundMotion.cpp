/*
 * Turns recorded ground-motion samples into the accelerations and load vector for one instant of a
 * dynamic analysis. A case is loaded first: its flags, scales, time limits and samples go into a
 * GroundMotionCase, which the time-stepping routine then only reads. For a given time, each active
 * direction is interpolated between samples, linearly or by a polynomial fitted in a
 * caller-supplied FitWork, then scaled and combined through the building's angle and factors. The
 * resulting three accelerations can be spread over the degree-of-freedom groups, and a separate
 * routine adds the floor motion caused by base rotation.
 */
#include "integration/GroundMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "integration/TimeIntegration.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"
#include "solvercore/waverecord.h"

namespace dynamics {
namespace {

// Column stride of w.A. It stays at the maximum point count even when a fit uses fewer rows.
constexpr int LD = MAX_INTERPOLATION_POINTS;
// One-based row r and column k, stored by columns: r = 2, k = 3 is element 2 * LD + 1.
inline double& Fit(FitWork& w, int r, int k) { return w.A[size_t((k - 1) * LD + (r - 1))]; }

// Blocks 1 to 3 hold the values of one direction each; block 4 holds those shared by the whole
// case.
int32_t WaveTable(core::CoreState& state, int c, int block, int field) {
  return RecordStoreGetLong(state, core::UNIT_WAVE_TABLE, core::TABLE_WAVE_CASES, field, c, block, 0);
}

}  // namespace

GroundMotionCase::GroundMotionCase() {
  // Full capacity is allocated up front because GroundAccelerationAt bounds its index by this
  // constant, not by the number of samples held.
  for (auto& s : samples) s = core::ZeroedVector<double>(size_t(core::WAVE_SAMPLE_CAPACITY));
}

// Returns an empty string for a usable count and the message otherwise. One point is refused
// because a curve needs at least two.
std::string CheckInterpolationPoints(int points) {
  if (points == 0 || (points >= 2 && points <= MAX_INTERPOLATION_POINTS)) return {};
  return "地動の補間点数（*Respの4番目の値）が" + std::to_string(points) + "です。0（直線補間）または2から" +
         std::to_string(MAX_INTERPOLATION_POINTS) + "を指定してください";
}

void LoadWaveComponents(core::CoreState& state, int c, GroundMotionCase& wave) {
  wave.caseActive = WaveTable(state, c, 4, 20);
  bool any = false;
  for (int d = 1; d <= 3; ++d) {
    wave.waveFlag[size_t(d - 1)] = WaveTable(state, c, d, 1);
    any = any || wave.waveFlag[size_t(d - 1)] == 1;
  }
  // With no active direction only caseActive and the flags are updated; every other member keeps
  // what it held before.
  if (!any) return;
  const std::string pointsProblem = CheckInterpolationPoints(state.options(core::OPTION_GROUND_POINTS));
  if (!pointsProblem.empty()) core::FailRun("解析ケース" + std::to_string(c) + ": " + pointsProblem);
  for (auto& name : wave.displayName) name.assign(30, ' ');
  for (int d = 1; d <= 3; ++d) {
    const size_t k = size_t(d - 1);
    // An inactive direction keeps its old samples and scale, so readers must test waveFlag first,
    // as GroundAccelerationStep does.
    if (wave.waveFlag[k] != 1) continue;
    const int32_t numerator = WaveTable(state, c, d, 3);
    const int32_t denominator = WaveTable(state, c, d, 13);
    const int32_t step = WaveTable(state, c, d, 12);
    // A zero step or denominator would give an infinite time index or scale.
    if (denominator == 0)
      core::FailRun("解析ケース" + std::to_string(c) + "の方向" + std::to_string(d) + ": 地震波の倍率の分母が0です");
    if (step <= 0)
      core::FailRun("解析ケース" + std::to_string(c) + "の方向" + std::to_string(d) + ": 地震波の時間刻みが" +
                    std::to_string(step) + "マイクロ秒です");
    std::string name = RecordStoreGetName(state, core::UNIT_NAMES, core::TABLE_WAVE, d, c, 0, 0);
    name.resize(256, ' ');
    core::WaveTexts texts;
    core::WaveHeaderIntegers integers{};
    core::WaveHeaderReals reals{};
    ReadWaveRecord(state, core::UNIT_WAVE_RECORD, state.slots(5), name, texts, integers, reals, wave.samples[k].data());
    // The record fills only its own samples: past them lies nothing, not the tail of a longer
    // record that an earlier case read into the same buffer.
    const int32_t held = std::max(0, core::WaveSampleCount(integers));
    // If an earlier case held 5000 samples and this one holds 3000, elements 3000 to 4999 are
    // cleared.
    if (held < wave.samplesHeld[k])
      std::fill(wave.samples[k].begin() + held, wave.samples[k].begin() + wave.samplesHeld[k], 0.0);
    wave.samplesHeld[k] = held;
    wave.displayName[k] = texts[0].substr(0, 30);
    wave.displayName[k].resize(30, ' ');
    // The 1.0 forces floating-point division: 3 over 2 gives 1.5, not 1.
    wave.scale[k] = numerator * 1.0 / denominator;
    wave.endTime[k] = WaveTable(state, c, d, 7);
    wave.sampleStep[k] = step;
  }
  wave.start = WaveTable(state, c, 4, 1);
  wave.end = WaveTable(state, c, 4, 2);
  wave.step = WaveTable(state, c, 4, 3);
  wave.historySwitch = WaveTable(state, c, 4, 4);
  wave.historyStart = WaveTable(state, c, 4, 5);
  wave.historyEnd = WaveTable(state, c, 4, 6);
  wave.historyInterval = WaveTable(state, c, 4, 7);
}

// Weighted least-squares fit by Householder reflections with column pivoting. On return c[k - 1]
// is the coefficient of x to the power k - 1. The matrix and right-hand side in work are
// overwritten; x, y, w and c may be the arrays of the same work, since the fit uses none of those
// itself.
void FitInterpolationPolynomial(int rows, int columns, const double* x, const double* y,
                                const double* w, int16_t& rank, double& condition, double* c,
                                FitWork& work) {
  const int m = columns;
  // weighted Vandermonde matrix
  for (int r = 1; r <= rows; ++r) {
    // Each row is divided by its weight, so a larger w makes a point count less, and w must not be
    // zero. With x = 2 and w = 1 the row is 1, 2, 4 and so on.
    Fit(work, r, 1) = 1.0 / w[r - 1];
    for (int k = 2; k <= m; ++k) Fit(work, r, k) = x[r - 1] * Fit(work, r, k - 1);
    work.b[size_t(r - 1)] = y[r - 1] / w[r - 1];
  }
  // Pivoting swaps only these indices; the columns stay in place, so a column number always names
  // the same power.
  for (int k = 1; k <= m; ++k) work.perm[size_t(k - 1)] = int16_t(k);
  auto perm = [&](int k) { return int(work.perm[size_t(k - 1)]); };
  rank = int16_t(m);
  condition = 1.0;
  double lastRatio = 1.0;
  for (int i = 1; i <= m; ++i) {
    int best = i;
    double bestValue = -1.0, bestSigma = 0.0;
    for (int p = i; p <= m; ++p) {
      const int col = perm(p);
      double sigma = 0.0;
      // Squared length of what remains of the column from row i down, summed afresh at each step.
      for (int r = i; r <= rows; ++r) sigma += Fit(work, r, col) * Fit(work, r, col);
      double value;
      if (i == 1) {
        work.norm[size_t(col - 1)] = sigma;
        value = sigma;
      } else {
        const double ref = work.norm[size_t(col - 1)];
        // After the first step columns compete by the share of their original squared length still
        // left, so a column of large powers does not win by size alone.
        value = ref == 0.0 ? 0.0 : sigma / ref;
      }
      if (value > bestValue) {
        bestValue = value;
        best = p;
        bestSigma = sigma;
      }
    }
    // The negated comparison also stops on NaN, which never beats the initial -1. The columns not
    // yet chosen are then left out of the fit.
    if ((i == 1 && !(bestValue > 1e-75)) || (i >= 2 && !(bestValue > 1e-40))) {
      rank = int16_t(i - 1);
      condition = 1e20;
      break;
    }
    if (i >= 2) lastRatio = bestValue;
    std::swap(work.perm[size_t(i - 1)], work.perm[size_t(best - 1)]);
    const int col = perm(i);
    double alpha = std::sqrt(bestSigma);
    // Alpha takes the sign of the pivot entry so that the addition below cannot cancel. For a
    // column (3, 4) alpha is 5, the entry becomes 8, scale is 1/40 and the reciprocal diagonal is
    // -1/5.
    if (Fit(work, i, col) < 0.0) alpha = -alpha;
    Fit(work, i, col) += alpha;
    work.scale[size_t(col - 1)] = 1.0 / (alpha * Fit(work, i, col));
    work.diag[size_t(col - 1)] = -1.0 / alpha;
    // Only the later columns are reflected. The pivot column keeps the reflection vector from row
    // i down, which is needed again for b.
    for (int p = i + 1; p <= m; ++p) {
      const int o = perm(p);
      double s = 0.0;
      for (int r = i; r <= rows; ++r) s += Fit(work, r, col) * Fit(work, r, o);
      s *= work.scale[size_t(col - 1)];
      for (int r = i; r <= rows; ++r) Fit(work, r, o) -= s * Fit(work, r, col);
    }
  }
  // Estimated from the last pivot's remaining share: 0.0001 gives 100. A single column gives 1.
  if (rank == m) condition = 1.0 / std::sqrt(lastRatio);
  // apply the reflections to b and back-substitute
  for (int i = 1; i <= rank; ++i) {
    const int col = perm(i);
    double s = 0.0;
    for (int r = i; r <= rows; ++r) s += Fit(work, r, col) * work.b[size_t(r - 1)];
    s *= work.scale[size_t(col - 1)];
    for (int r = i; r <= rows; ++r) work.b[size_t(r - 1)] -= s * Fit(work, r, col);
  }
  // Columns dropped for low rank keep a zero coefficient.
  for (int k = 1; k <= m; ++k) c[k - 1] = 0.0;
  // Solves from the last pivot back; diag already holds reciprocals, and perm puts each result at
  // its own power.
  for (int k = rank; k >= 1; --k) {
    double s = work.b[size_t(k - 1)];
    for (int j = k + 1; j <= rank; ++j) s -= c[perm(j) - 1] * Fit(work, k, perm(j));
    c[perm(k) - 1] = s * work.diag[size_t(perm(k) - 1)];
  }
}

double GroundAccelerationAt(int points, int32_t t, int32_t tEnd, int32_t sampleStep,
                            const double* samples, FitWork& work) {
  // Sample numbers start at 1, and anything outside the buffer reads as zero.
  auto sample = [&](int64_t j) { return (j >= 1 && j <= core::WAVE_SAMPLE_CAPACITY) ? samples[j - 1] : 0.0; };
  // Sample 1 lies at time 0. With t = 25000 and a step of 10000, s is 3.5: sample 3 plus a
  // fraction of 0.5.
  const double s = t * 1.0 / sampleStep + 1.0;
  const int64_t i = static_cast<int64_t>(s);
  const double phi = s - static_cast<double>(i);
  // A time exactly on a sample returns it unchanged, whatever the point count.
  if (phi == 0.0) return sample(i);
  if (points == 0) return sample(i) + phi * (sample(i + 1) - sample(i));
  if (points < 2 || points > MAX_INTERPOLATION_POINTS) return 0.0;
  // The window is cut at this sample and at sample 1, so fewer points, and a lower degree, are
  // used near the ends. With tEnd = 30000, a step of 10000 and 4 points around sample 3, samples
  // 2, 3 and 4 remain.
  const int64_t last = tEnd / sampleStep + 1;
  int m = 0;
  for (int k = 1; k <= points; ++k) {
    // Four points around i = 3 take samples 2 to 5; three take 3 to 5, so an odd count leans to
    // the later side.
    const int64_t j = i - points / 2 + k;
    if (j <= 0) continue;
    if (j > last) break;
    // In sample steps from the sample at or before t: in seconds from the record's start, the
    // powers of a time late in a long record lie too close together for the fit to tell apart,
    // and the curve it gives strays from the samples.
    work.x[size_t(m)] = static_cast<double>(j - i);
    work.y[size_t(m)] = sample(j);
    work.w[size_t(m)] = 1.0;
    ++m;
  }
  if (m == 0) return 0.0;
  int16_t rank = 0;
  double condition = 0.0;
  // As many coefficients as points with equal weights: at full rank the curve passes through the
  // samples.
  FitInterpolationPolynomial(m, m, work.x.data(), work.y.data(), work.w.data(), rank, condition,
                             work.c.data(), work);
  // The fraction is already measured from sample i in sample steps, the same axis as x.
  const double tau = phi;
  double value = 0.0;
  for (int k = m; k >= 1; --k) value += work.c[size_t(k - 1)] * std::pow(tau, k - 1);
  return value;
}

void CombineGroundDirections(double uX, double uY, double uR, double angleDegrees, double fX,
                             double fY, double fR, double& aX, double& aY, double& aR) {
  const double th = angleDegrees * 3.141592653589793 / 180.0;
  // Each horizontal direction takes its own record by the cosine and the other's by the sine, both
  // with a plus: not a turn of the pair (at 90 degrees the two records trade places).
  aX = fX * (std::cos(th) * uX + std::sin(th) * uY);
  aY = fY * (std::cos(th) * uY + std::sin(th) * uX);
  aR = fR * uR;
}

void GroundAccelerationStep(core::CoreState& state, const GroundMotionCase& wave, int32_t t, FitWork& work, double& aX,
                            double& aY, double& aR) {
  // A direction that is inactive or past its endTime stays at zero; the end time itself still
  // counts.
  double u[3] = {0.0, 0.0, 0.0};
  const int points = state.options(core::OPTION_GROUND_POINTS);
  for (size_t d = 0; d < 3; ++d)
    if (wave.waveFlag[d] == 1 && wave.endTime[d] >= t)
      u[d] = GroundAccelerationAt(points, t, wave.end, wave.sampleStep[d], wave.samples[d].data(),
                                  work) *
             wave.scale[d];
  // The building's angle and three factors through its item, located once: the item form gives
  // what the address form gives, faults included (read last to first, as the calls' arguments were).
  const core::RecordStoreItem building = RecordStoreItemOf(state, core::TABLE_BUILDING, 1, 0, 0);
  const double fR = RecordStoreGetReal(state, core::UNIT_MODEL_REAL, building, 53);
  const double fY = RecordStoreGetReal(state, core::UNIT_MODEL_REAL, building, 52);
  const double fX = RecordStoreGetReal(state, core::UNIT_MODEL_REAL, building, 51);
  const double angle = RecordStoreGetReal(state, core::UNIT_MODEL_REAL, building, 54);
  CombineGroundDirections(u[0], u[1], u[2], angle, fX, fY, fR, aX, aY, aR);
}

void BuildGroundLoadVector(const core::DofGroups& dofs, int floors, double aX, double aY, double aR, double* g) {
  // Cleared first because the loops below write only groups 1 to 6 that are present; every other
  // entry must be zero.
  for (int i = 1; i <= dofs.wholeOrder; ++i) g[i - 1] = 0.0;
  const double value[3] = {aX, aY, aR};
  // One entry per floor. Group starts are one-based: first = 11 puts floor 1 at g[10].
  for (int grp = 1; grp <= 3; ++grp)
    if (dofs.count[size_t(grp)] > 0)
      for (int k = 1; k <= floors; ++k) g[dofs.first[size_t(grp)] + k - 2] = value[grp - 1];
  // Groups 4 to 6 repeat the same three accelerations, but in a single entry each.
  for (int grp = 4; grp <= 6; ++grp)
    if (dofs.count[size_t(grp)] > 0) g[dofs.first[size_t(grp)] - 1] = value[grp - 4];
}

void AddRockingComponent(core::CoreState& state, const double* x, double* y) {
  const core::DofGroups& dofs = state.dofs;
  // y may be x itself, in which case the floor terms are added in place.
  if (dofs.wholeOrder > 0 && y != x) std::memmove(y, x, sizeof(double) * static_cast<size_t>(dofs.wholeOrder));
  const int floors = state.header(core::HEADER_FLOORS);
  for (int r = 0; r < 2; ++r) {
    // Group 7 feeds the floors of group 1, and group 8 those of group 2.
    const int rockGroup = 7 + r, floorGroup = 1 + r;
    if (dofs.count[size_t(rockGroup)] == 0) continue;
    const double rotation = x[dofs.first[size_t(rockGroup)] - 1];
    for (int k = 1; k <= floors; ++k) {
      const double h = RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FLOR, core::FLOOR_HEIGHT, k, 0, 0);
      // Height times rotation, added to the floor's own value: a height of 350 and a rotation of
      // 0.002 add 0.7.
      y[dofs.first[size_t(floorGroup)] + k - 2] += h * rotation;
    }
  }
}

}  // namespace dynamics
