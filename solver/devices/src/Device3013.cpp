/*
 * Computes the force of a viscoelastic damping layer whose stress follows a fractional-derivative
 * law, with optional rate stress, self-heating, amplitude dependence and a series spring. The
 * pre-check initialization puts the material constants in the model store, and the wave
 * initialization sets the running state; both later serve UpdateDevice3013, which also needs a
 * window of past strains and stresses. Each update solves for the layer strain, then derives
 * temperature and coefficients for the next step. The frequency functions turn the same
 * coefficients into an equivalent stiffness and damping.
 */
#include "devices/Device3013.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DeviceRecordIO.h"
#include "devices/FractionalWeights.h"
#include "solvercore/recordstore.h"

namespace devices {

using namespace io;

namespace {

constexpr int kMaxWindow = 5000;
constexpr int kMaxEvaluations = 51;

bool Served(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}

struct Record {
  int material, heating, rate, amplitude, frequency, series, n;
  double r41, t, T0, r44, period, r46, theta, r48;
  double Aa() const { return n * r41 * r44 * r48; }
  double Kb() const { return n * r48 * r46; }
};

Record ReadRecord(core::CoreState& s, const ElementAddress& e) {
  Record r{};
  r.material = ModelShort(s, e, 22);
  r.heating = ModelShort(s, e, 23);
  r.rate = ModelShort(s, e, 24);
  r.amplitude = ModelShort(s, e, 25);
  r.frequency = ModelShort(s, e, 26);
  r.series = ModelShort(s, e, 27);
  r.n = ModelShort(s, e, 28);
  r.r41 = ModelReal(s, e, 41);
  r.t = ModelReal(s, e, 42);
  r.T0 = ModelReal(s, e, 43);
  r.r44 = ModelReal(s, e, 44);
  r.period = ModelReal(s, e, 45);
  r.r46 = ModelReal(s, e, 46);
  r.theta = ModelReal(s, e, 47);
  r.r48 = ModelReal(s, e, 48);
  return r;
}

// a(T) of the material (m index 0 = m1).
double Shift(const double* m, double T) { return std::exp(-m[4] * (T - m[10]) / (m[5] + T - m[10])); }

struct State {
  double G, b, c, kr, gamma, tauF, tauA, tau, a, maxRate, refRate, T, energy, gammaMax;
  int16_t flag, rateState;
};

State LoadState(core::CoreState& s, const ElementAddress& e) {
  State st{};
  // The order fixes the stored layout, G in field 21 up to gammaMax in 34, and has to match the
  // list in StoreState. Device3013FrequencyStiffness reads fields 21 to 23 directly.
  double* v[] = {&st.G, &st.b, &st.c, &st.kr, &st.gamma, &st.tauF, &st.tauA,
                 &st.tau, &st.a, &st.maxRate, &st.refRate, &st.T, &st.energy, &st.gammaMax};
  for (int i = 0; i < 14; ++i) *v[i] = ResultReal(s, e, DeviceStateField(e.kind, 21 + i));
  st.flag = ResultShort(s, e, 1);
  st.rateState = ResultShort(s, e, 2);
  return st;
}

void StoreState(core::CoreState& s, const ElementAddress& e, const State& st) {
  const double v[] = {st.G, st.b, st.c, st.kr, st.gamma, st.tauF, st.tauA,
                      st.tau, st.a, st.maxRate, st.refRate, st.T, st.energy, st.gammaMax};
  for (int i = 0; i < 14; ++i) PutResultReal(s, e, DeviceStateField(e.kind, 21 + i), v[i]);
  PutResultShort(s, e, 1, st.flag);
  PutResultShort(s, e, 2, st.rateState);
}

// The strain-rate component from the stored values (st) to the strain gamma; updates st.
void RateComponentUpdate(double m9, double gamma, double dt, State& st) {
  const double gammaPrev = st.gamma;
  bool reversal = false;
  if (gamma > gammaPrev) {
    reversal = st.flag == -1;
    st.flag = 1;
  } else if (gamma < gammaPrev) {
    reversal = st.flag == 1;
    st.flag = -1;
  }
  const double r = st.a * (gamma - gammaPrev) / dt;
  if (r == 0.0) return;
  // A new highest rate sets the slope and switches the component on. With m9 = 0.278, a rate of 3
  // and a reference of 1 the slope is 0.556; the rate difference is capped at 100. Starting from a
  // highest rate of 0, the first movement gets here.
  if (std::fabs(r) >= st.maxRate) {
    st.maxRate = std::fabs(r);
    st.kr = m9 * std::min(std::fabs(std::fabs(r) - st.refRate), 100.0);
    st.rateState = 2;
  }
  if (st.rateState == 1) {
    st.tauA = 0.0;
  } else if (st.rateState == 2) {
    if (!reversal) {
      st.tauA += st.kr * (gamma - gammaPrev);
    } else if (std::fabs(gamma) > 0.05) {
      st.refRate = st.maxRate;
      st.rateState = 1;
      st.tauA = 0.0;
    }
  }
}

}  // namespace

bool Device3013Material(int material, std::array<double, DEVICE3013_MATERIAL_COUNT>& m) {
  if (material != 1) return false;
  m = {3.92, 0.000056, 2.1, 0.558, 14.1, 97.3, 0.124, -0.182, 0.278, 187.0, 20.0, 10.0};
  return true;
}

// Returns an empty string when the record can be used, otherwise a message for the first setting
// that is out of range. The other functions taking a record leave early on a nonempty result,
// except Device3013Stiffness.
std::string CheckDevice3013Record(core::CoreState& s, const ElementAddress& e) {
  const Record r = ReadRecord(s, e);
  const auto bad = [](const char* what, int v) {
    return std::string("減衰装置(3013)の") + what + " " + std::to_string(v) + " は指定できません";
  };
  if (r.material != 1) return bad("材料番号", r.material);
  if (r.heating != 0 && r.heating != 1) return bad("発熱指定", r.heating);
  if (r.frequency < 0 || r.frequency > 2) return bad("振動数指定", r.frequency);
  if (r.series != 0 && r.series != 1) return bad("直列ばね指定", r.series);
  return "";
}

bool InitDevice3013(core::CoreState& s, const ElementAddress& e, int unitSwitch, int mode) {
  if (!Served(e.kind) || (mode != DEVICE_INIT_PRECHECK && mode != DEVICE_INIT_WAVE)) return false;
  if (!CheckDevice3013Record(s, e).empty()) return false;
  const Record r = ReadRecord(s, e);
  std::array<double, DEVICE3013_MATERIAL_COUNT> m{};
  Device3013Material(r.material, m);
  const double U = DeviceUnitFactor(unitSwitch);
  // The modulus, the rate coefficient and the divisor of the heating all scale with stress, so
  // they change units together and the temperature rise dE / m[9] stays the same.
  m[0] *= U;
  m[8] *= U;
  m[9] *= U;
  const double a0 = Shift(m.data(), r.T0), P0 = std::pow(a0, m[3]);
  if (mode == DEVICE_INIT_PRECHECK) {
    // Model fields 1 to 12 are filled in this mode only, while UpdateDevice3013 and the frequency
    // stiffness read them in the running case too. The pre-check therefore has to precede both.
    for (int i = 0; i < DEVICE3013_MATERIAL_COUNT; ++i) PutModelReal(s, e, i + 1, m[static_cast<size_t>(i)]);
    PutModelReal(s, e, 16, m[1] * P0);
    PutModelReal(s, e, 17, m[2] * P0);
    return true;
  }
  State st{};
  st.G = m[0];
  st.b = m[1] * P0;
  st.c = m[2] * P0;
  st.a = a0;
  st.T = r.T0;
  st.flag = 0;
  // State 1 means that the rate stress is off; the first nonzero rate switches it on.
  st.rateState = 1;
  StoreState(s, e, st);
  for (int f = 35; f <= 40; ++f) PutResultReal(s, e, DeviceStateField(e.kind, f), 0.0);
  return true;
}

// Evaluates G * (1 + c * z) / (1 + b * z) with z = (i * w)^alpha. storage is the real part, and
// loss is the ratio of imaginary to real part, not a modulus.
void FractionalZenerModulus(double G, double b, double c, double alpha, double w, double& storage, double& loss) {
  const double x = std::pow(w, alpha), y = std::pow(w, 2.0 * alpha);
  const double C = std::cos(alpha * DEVICE_PI / 2.0), S = std::sin(alpha * DEVICE_PI / 2.0);
  const double D = 1.0 + 2.0 * b * x * C + b * b * y;
  const double num = 1.0 + (b + c) * x * C + b * c * y;
  storage = G * num / D;
  loss = (c - b) * x * S / num;
}

void Device3013ComplexStiffness(double storage, double loss, double Aa, double t, int series, double Kb, double w,
                                double& k, double& cd) {
  const double K = storage * Aa / t / 1000.0;
  // Damping is the imaginary stiffness divided by w; at w = 0 it is set to 0 to avoid the
  // division.
  const double Cd = w > 0.0 ? loss * K / w : 0.0;
  if (series != 1) {
    k = K;
    cd = Cd;
    return;
  }
  const double L = Cd * w;
  // Real and imaginary parts of Kb * (K + iL) / (K + Kb + iL), the two stiffnesses in series. For
  // K = Kb = 1 and L = 0 this gives k = 0.5.
  const double den = (K + Kb) * (K + Kb) + L * L;
  k = Kb * (K * K + K * Kb + L * L) / den;
  cd = Kb * Kb * Cd / den;
}

bool Device3013FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega, double& k,
                                  double& c) {
  if (!Served(e.kind) || (mode != 0 && mode != 1)) return false;
  if (!CheckDevice3013Record(s, e).empty()) return false;
  const Record r = ReadRecord(s, e);
  double w = omega;
  // Setting 0 takes the frequency from the record's own period, so a period of 2 gives 3.14.
  // Setting 1 takes the building's value in the running case; otherwise the omega passed in is
  // used.
  if (r.frequency == 0) w = 2.0 * DEVICE_PI / r.period;
  if (r.frequency == 1 && mode == 1)
    w = core::RecordStoreGetReal(s, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, 50, 1, 0, 0);
  double G, b, cc;
  if (mode == 0) {
    G = ModelReal(s, e, 1);
    b = ModelReal(s, e, 16);
    cc = ModelReal(s, e, 17);
  } else {
    G = ResultReal(s, e, DeviceStateField(e.kind, 21));
    b = ResultReal(s, e, DeviceStateField(e.kind, 22));
    cc = ResultReal(s, e, DeviceStateField(e.kind, 23));
  }
  double storage, loss, kk, cd;
  FractionalZenerModulus(G, b, cc, ModelReal(s, e, 4), w, storage, loss);
  Device3013ComplexStiffness(storage, loss, r.Aa(), r.t, r.series, r.Kb(), w, kk, cd);
  const double cs = std::cos(r.theta * DEVICE_PI / 180.0);
  k = kk * cs * cs;
  c = cd * cs * cs;
  if (mode == 0) {
    PutModelReal(s, e, 18, k);
    PutModelReal(s, e, 19, c);
  } else {
    PutResultReal(s, e, DeviceStateField(e.kind, 64), k);
    PutResultReal(s, e, DeviceStateField(e.kind, 65), c);
  }
  return true;
}

// Combines the coefficients stored by Device3013FrequencyStiffness for the same mode, which has to
// be called beforehand.
void Device3013Stiffness(core::CoreState& s, const ElementAddress& e, int mode, double x, double& k, double& ratio) {
  if (!Served(e.kind)) return;
  const double A = mode == 0 ? ModelReal(s, e, 18) : ResultReal(s, e, DeviceStateField(e.kind, 64));
  const double B = mode == 0 ? ModelReal(s, e, 19) : ResultReal(s, e, DeviceStateField(e.kind, 65));
  k = A * x + B;
  ratio = 0.0;
}

int Device3013WindowLength(double memorySeconds, double dt) {
  const double q = std::trunc(memorySeconds / dt) + 1.0;
  // The limit is applied to the double before the cast, so a tiny dt cannot overflow the int. A
  // memory of 10 with dt = 0.02 gives 501 entries; with dt = 0.001 the cap of 5000 applies.
  return q >= kMaxWindow ? kMaxWindow : static_cast<int>(q);
}

void UpdateDevice3013(core::CoreState& s, const ElementAddress& e, int32_t N, int32_t d, int32_t step, double dt,
                      double uPrev, double FPrev, double u, double& F, DeviceHistoryArrays& history) {
  if (!Served(e.kind) || !CheckDevice3013Record(s, e).empty()) return;
  const Record r = ReadRecord(s, e);
  double m[12];
  for (int i = 0; i < 12; ++i) m[i] = ModelReal(s, e, i + 1);
  const double alpha = m[3];
  const State stored = LoadState(s, e);

  const int M = Device3013WindowLength(m[11], dt);
  // Number of earlier entries available: step - 1 until the window is full, then M. With M = 501,
  // step 1 loads none, step 501 loads 500 and step 502 loads 501.
  const int loaded = std::min(M, step) - (step <= M ? 1 : 0);
  std::vector<double> window(static_cast<size_t>(M) * 2 + 2, 0.0);  // slot k at [2(k-1)], newest first
  if (loaded > 0) LoadHistoryWindow(s, history, HISTORY_CODE_3013, N, d, loaded, window.data());

  double kappa = 0.0;
  const std::vector<double> W = L1Weights(alpha, dt, M, kappa);
  const auto g = [&](int k) { return window[2 * (k - 1)]; };
  const auto tf = [&](int k) { return window[2 * (k - 1) + 1]; };
  const double G = stored.G, b = stored.b, c = stored.c;
  // H gathers what past strains and stresses add to the present fractional derivatives. While the
  // record still reaches back to the first step, its oldest entry takes the separate end weight;
  // later, entries older than M are dropped and all remaining ones use the regular weights.
  double H = 0.0;
  if (step >= 2) {
    if (step - 1 <= M) {
      for (int k = 1; k <= step - 2; ++k) H += (c * G * g(k) - b * tf(k)) * W[static_cast<size_t>(k)];
      H += (c * G * g(step - 1) - b * tf(step - 1)) * L1EndWeight(alpha, kappa, step - 1);
    } else {
      for (int k = 1; k <= M; ++k) H += (c * G * g(k) - b * tf(k)) * W[static_cast<size_t>(k)];
    }
  }

  const double cs = std::cos(r.theta * DEVICE_PI / 180.0);
  const double ua = u * cs;
  const double FaPrev = FPrev / cs;
  const double Aa = r.Aa(), Kb = r.Kb();
  const double den = b * kappa + 1.0;
  double sb = 0.0, rv = 0.0;
  if (r.series == 1) {
    const double Kv = (((c * kappa + 1.0) / den) * G + stored.kr) * Aa / r.t;
    const double Ks = 1.0 / (1.0 / Kv + 1.0 / (1000.0 * Kb));
    const double rs = Ks / (1000.0 * Kb);
    // Fraction of a displacement increment that goes into the layer. With a layer three times as
    // stiff as the spring it is 0.25; it also scales the correction in the loop below.
    rv = Ks / Kv;
    // The previous force and its share rs are in kN already; the stresses times the area and the
    // stiffness times the displacement are in N until divided by 1000. So the estimate is the
    // series spring's force in equilibrium with the layer when the rate slope stays as stored.
    const double Fe =
        FaPrev - rs * FaPrev + (rv * Aa * (H / den - stored.tauF - stored.kr * stored.gamma) + Ks * ua) / 1000.0;
    sb = Fe / Kb;
  }

  State st = stored;
  double gamma = 0.0, tauF = 0.0, Fa = 0.0;
  for (int evaluation = 1;; ++evaluation) {
    gamma = (ua - sb) / r.t;
    // Solves the fractional law for the new stress, which also appears in its own derivative;
    // moving that term to the left gives the divisor b * kappa + 1.
    tauF = ((c * kappa + 1.0) * G * gamma + H) / den;
    // Every trial restarts from the stored state, since the rate component accumulates and would
    // otherwise count rejected trials.
    st = stored;
    if (r.rate == 0) st.tauA = 0.0;
    else if (r.rate == 1) RateComponentUpdate(m[8], gamma, dt, st);
    const double tau = tauF + st.tauA;
    Fa = tau * Aa / 1000.0;
    // One evaluation is enough without a spring. A zero sb also ends the loop, because the
    // relative test below divides by it.
    if (r.series != 1 || sb == 0.0 || evaluation >= kMaxEvaluations) break;
    const double x = Fa / Kb;
    if (std::fabs(x - sb) / std::fabs(sb) < 0.01) break;
    // Newton's step on the spring's share, with the layer's stiffness the estimate takes: a fixed
    // hundredth of the gap diverged on a support softer than a two-hundredth of the layer and
    // closed only a part of it in fifty steps on a stiffer one.
    sb += rv * (x - sb);
  }
  st.tauF = tauF;
  st.tau = tauF + st.tauA;

  // Newest entry first; the entry at position M falls out once the window is full.
  const int kept = std::min(step, M);
  // Runs from the oldest slot to the newest, so each entry is copied before it is overwritten.
  for (int k = kept; k >= 2; --k) {
    window[2 * (k - 1)] = window[2 * (k - 2)];
    window[2 * (k - 1) + 1] = window[2 * (k - 2) + 1];
  }
  window[0] = gamma;
  window[1] = tauF;

  // Trapezoidal work per volume over the step. It is negative while the layer gives energy back,
  // and with heating on the temperature then drops by the same rule.
  const double dE = 0.5 * (st.tau + stored.tau) * (gamma - stored.gamma);
  st.energy = stored.energy + dE;
  const double dT = r.heating == 1 ? dE / m[9] : 0.0;
  st.T = stored.T + dT;
  st.a = Shift(m, st.T);
  const double P = std::pow(st.a, alpha);
  // b and c come from the new temperature but are used from the next step on; the force of this
  // step was found with the stored ones.
  st.b = m[1] * P;
  st.c = m[2] * P;
  st.gamma = gamma;
  st.gammaMax = std::max(stored.gammaMax, std::fabs(gamma));
  // Both factors apply to freshly computed or base values, so they do not build up from step to
  // step. A largest strain of 2 gives c * 1.124 and G * 0.818.
  if (r.amplitude == 1 && st.gammaMax >= 1.0 && r.T0 > 25.0) {
    st.c *= 1.0 + m[6] * (st.gammaMax - 1.0);
    st.G = m[0] * (1.0 + m[7] * (st.gammaMax - 1.0));
  }
  F = Fa * cs;
  StoreState(s, e, st);
  // Field 64 is the stiffness that Device3013FrequencyStiffness stored in mode 1; here it is
  // multiplied by the displacement increment along the element, not along the inclined device.
  PutResultReal(s, e, DeviceStateField(e.kind, 46), ResultReal(s, e, DeviceStateField(e.kind, 64)) * (u - uPrev));
  StoreHistoryWindow(s, history, HISTORY_CODE_3013, N, d, kept, window.data());
}

}  // namespace devices
