/*
 * Fits two damper records onto the chain solver. The prepare functions derive the chain's
 * parameters from the record and must run before initialisation and update, which read the derived
 * fields. One code stands for dashpots with an added mass, the other for a viscoelastic material
 * whose stiffness depends on frequency and temperature, so its frequency stiffness has to be
 * worked out between preparing and initialising. The working arrays are built anew in each call,
 * and the chain's state lives in the result fields in between.
 */
#include "devices/Device5001_5002.h"

#include <cmath>

#include "DeviceRecordIO.h"
#include "devices/Device5000Chain.h"

namespace devices {

namespace {

using namespace io;

constexpr int CODE_5001 = 5001;
constexpr int CODE_5002 = 5002;

struct Material {
  double a, b, alpha, G, C1, C2, Tr;
};
constexpr Material DEVICE5002_MATERIAL_TABLE[2] = {
    {0.000056, 2.1, 0.558, 3.92, 14.06, 97.32, 20.0},
    {0.0000409, 2.481, 0.5779, 6.022, 13.93, 85.35, 20.0},
};

double Cos(double degrees) { return std::cos(DegreesToRadians(degrees)); }

// Fills the laws and parameters of the chain from the record (initialisation step 2).
void LoadChainParameters(core::CoreState& s, const ElementAddress& e, int code, Device5000Ints& I,
                         Device5000Reals& R) {
  // Both codes use two parallel branches behind the slip spring: dashpot and mass for code 5001,
  // spring and dashpot for code 5002.
  I(12) = 2;
  if (code == CODE_5001) {
    // The slip flag itself is the law number of the series spring.
    I(13) = ModelShort(s, e, 27);
    I(18) = ModelShort(s, e, 28);
    R(21) = ModelReal(s, e, 54);
    R(24) = ModelReal(s, e, 55);
    R(25) = ModelReal(s, e, 56);
    R(42) = ModelReal(s, e, 57);
    R(46) = ModelReal(s, e, 58);
    R(47) = ModelReal(s, e, 59);
    R(63) = ModelReal(s, e, 60);
  } else {
    I(13) = ModelShort(s, e, 29);
    R(21) = ModelReal(s, e, 56);
    R(24) = ModelReal(s, e, 57);
    R(25) = ModelReal(s, e, 58);
    // Fields 59 and 60 are not set by PrepareDevice5002 but by Device5002FrequencyStiffness in
    // mode 0, which therefore has to run in between.
    R(41) = ModelReal(s, e, 59);
    R(62) = ModelReal(s, e, 60);
  }
}

// The state fields (s + 72 .. s + 77) hold different words for the two codes.
constexpr int kBranchWords5001[6] = {51, 53, 56, 74, 75, 76};
// Current stiffness, deformation and force of the spring branch, then current coefficient,
// velocity and force of the dashpot branch. For code 5001 the dashpot branch comes first, followed
// by velocity, acceleration and force of the mass.
constexpr int kBranchWords5002[6] = {48, 52, 56, 71, 73, 76};

// LoadChainState has to mirror this layout field for field. Words 11 to 17 go to o + 61 up to o +
// 67.
void StoreChainState(core::CoreState& s, const ElementAddress& e, int code, const Device5000Ints& I,
                     const Device5000Reals& R) {
  const int o = DeviceFieldOffset(e.kind);
  PutResultShort(s, e, 1, static_cast<int16_t>(I(15)));
  PutResultShort(s, e, 2, static_cast<int16_t>(I(16)));
  PutResultReal(s, e, o + 46, R(17));
  for (int w = 11; w <= 17; ++w) PutResultReal(s, e, o + 50 + w, R(w));
  PutResultReal(s, e, o + 68, R(28));
  PutResultReal(s, e, o + 69, R(29));
  PutResultReal(s, e, o + 70, R(30));
  PutResultReal(s, e, o + 71, R(32));
  const int* words = code == CODE_5001 ? kBranchWords5001 : kBranchWords5002;
  for (int j = 0; j < 6; ++j) PutResultReal(s, e, o + 72 + j, R(words[j]));
}

void LoadChainState(core::CoreState& s, const ElementAddress& e, int code, Device5000Ints& I, Device5000Reals& R) {
  const int o = DeviceFieldOffset(e.kind);
  I(15) = ResultShort(s, e, 1);
  I(16) = ResultShort(s, e, 2);
  for (int w = 11; w <= 17; ++w) R(w) = ResultReal(s, e, o + 50 + w);
  R(28) = ResultReal(s, e, o + 68);
  R(29) = ResultReal(s, e, o + 69);
  R(30) = ResultReal(s, e, o + 70);
  R(32) = ResultReal(s, e, o + 71);
  const int* words = code == CODE_5001 ? kBranchWords5001 : kBranchWords5002;
  for (int j = 0; j < 6; ++j) R(words[j]) = ResultReal(s, e, o + 72 + j);
}

// x counts as the time step in wave mode only; the precheck works with a fixed 0.005 and keeps no
// chain state.
void InitChain(core::CoreState& s, const ElementAddress& e, int code, int mode, double x) {
  if (mode != DEVICE_INIT_PRECHECK && mode != DEVICE_INIT_WAVE) return;
  Device5000Ints I;
  Device5000Reals R;
  LoadChainParameters(s, e, code, I, R);
  Device5000Core(mode == DEVICE_INIT_PRECHECK ? 0.005 : x, I, R);
  if (mode == DEVICE_INIT_PRECHECK) {
    // UpdateChain does not run Device5000Core and reads I(11), a divisor in the solver, from this
    // field. The precheck must therefore have run before the first update.
    PutModelShort(s, e, code == CODE_5001 ? 26 : 28, 2);
    PutModelReal(s, e, 28, R(16));
  } else {
    StoreChainState(s, e, code, I, R);
  }
}

// u is the total displacement; the previous one comes back with the state as R(11).
void UpdateChain(core::CoreState& s, const ElementAddress& e, int code, double dt, double u, double& F) {
  Device5000Ints I;
  Device5000Reals R;
  I(11) = ModelShort(s, e, code == CODE_5001 ? 26 : 28);
  LoadChainParameters(s, e, code, I, R);
  LoadChainState(s, e, code, I, R);
  Device5000Step(dt, u, F, I, R);
  StoreChainState(s, e, code, I, R);
}

}  // namespace

std::string CheckDevice5001Record(core::CoreState& s, const ElementAddress& e) {
  const int slip = ModelShort(s, e, 23), support = ModelShort(s, e, 24);
  if (slip != 0 && slip != 1) return "コード5001 の滑り指定 " + std::to_string(slip) + " は 0 か 1 です";
  if (support < 0 || support > 3) return "コード5001 の支持剛性指定 " + std::to_string(support) + " は 0～3 です";
  return "";
}

std::string CheckDevice5002Record(core::CoreState& s, const ElementAddress& e) {
  const int material = ModelShort(s, e, 22), source = ModelShort(s, e, 23), slip = ModelShort(s, e, 25);
  if (material != 1 && material != 2) return "コード5002 の材料番号 " + std::to_string(material) + " は 1 か 2 です";
  if (source != 0 && source != 1) return "コード5002 の振動数指定 " + std::to_string(source) + " は 0 か 1 です";
  if (slip != 0 && slip != 1) return "コード5002 の滑り指定 " + std::to_string(slip) + " は 0 か 1 です";
  return "";
}

// Derived values go beside the input fields, not over them, so a repeated call gives the same
// result.
bool PrepareDevice5001(core::CoreState& s, const ElementAddress& e) {
  if (!CheckDevice5001Record(s, e).empty()) return false;
  auto r = [&](int f) { return ModelReal(s, e, f); };
  const double c = Cos(r(52));
  const double N = static_cast<double>(ModelShort(s, e, 25)) * r(53);
  const int law = ModelShort(s, e, 22), slip = ModelShort(s, e, 23), support = ModelShort(s, e, 24);
  double c1 = r(41), vLim = r(42);
  if (law == 0 || law == 1) {
    // The bilinear law is one device's, as the others are: its factor, count and angle apply, and
    // its limit velocity is the device's seen along the element.
    c1 = r(41) * r(48) * N * c * c;
    if (law == 1 && c != 0.0) vLim = r(42) / c;
  } else if (law == 2) {
    // The device sees the element's velocity times c and passes on its force times c, hence the
    // exponent alpha + 1. With alpha = 1 this is the c * c of the linear law.
    c1 = r(41) * r(48) * N * std::pow(c, r(43) + 1.0);
    // At 60 degrees a device limit of 0.1 is reached at 0.2 along the element.
    if (c != 0.0) vLim = r(42) / c;
  }
  const double alpha = r(43);
  const double m2 = r(44) * r(49) * N * c * c;
  const double F1 = slip == 1 ? r(45) * r(50) * N * c : 0.0;
  // With slip the force hardly rises beyond F1, though the second slope stays above zero.
  const double r2 = slip == 1 ? 0.00001 : 1.0;
  double k0 = 0.0;
  // A k0 of zero makes the series spring rigid, because the chain leaves it out of its compliance.
  switch (support) {
    // c1 already holds the count and the angle: the support of N devices is N times one device's.
    case 0: k0 = slip == 1 ? 100.0 * c1 : 0.0; break;
    case 1: k0 = r(51) * r(46) * N * c * c; break;
    case 2: k0 = r(47) * N * c * c; break;
    // Two supports in series: 300 and 600 give 200 before count and angle are applied.
    default: k0 = N * c * c / (1.0 / (r(51) * r(46)) + 1.0 / r(47)); break;
  }
  PutModelShort(s, e, 27, static_cast<int16_t>(slip));
  PutModelShort(s, e, 28, static_cast<int16_t>(law));
  // LoadChainParameters reads fields 54 to 60 in just this order.
  const double values[7] = {k0, F1, r2, c1, vLim, alpha, m2};
  for (int j = 0; j < 7; ++j) PutModelReal(s, e, 54 + j, values[j]);
  return true;
}

bool PrepareDevice5002(core::CoreState& s, const ElementAddress& e) {
  if (!CheckDevice5002Record(s, e).empty()) return false;
  auto r = [&](int f) { return ModelReal(s, e, f); };
  const double c = Cos(r(49));
  const double N = static_cast<double>(ModelShort(s, e, 27)) * r(50);
  double G = 0.0, a = 0.0, b = 0.0, alpha = 0.0;
  // The result needs no test, since the record check above has already limited the material number
  // to 1 or 2.
  Device5002MaterialConstants(ModelShort(s, e, 22), r(44), G, a, b, alpha);
  // The materials' moduli are stated for data in kN, like the other devices' materials.
  G = G / 1000.0 * DeviceUnitFactor(s.options(core::OPTION_UNIT_SWITCH));
  const double A = r(47) * r(41) * N * c * c;
  const int slip = ModelShort(s, e, 25), support = ModelShort(s, e, 26);
  const double F1 = slip == 1 ? r(45) * r(48) * N * c : 0.0;
  const double r2 = slip == 1 ? 0.00001 : 1.0;
  // A support code other than 0 and 1 keeps field 46 as it is, without count and angle.
  double ks = r(46);
  // A already holds the count and the angle.
  if (support == 0) ks = slip == 1 ? 100.0 * G * A / r(42) : 0.0;
  else if (support == 1) ks = r(46) * N * c * c;
  PutModelShort(s, e, 29, static_cast<int16_t>(slip));
  // Fills fields 51 to 58. The chain takes the last three, and Device5002FrequencyStiffness takes
  // the first six.
  const double values[8] = {G, a, b, alpha, A, ks, F1, r2};
  for (int j = 0; j < 8; ++j) PutModelReal(s, e, 51 + j, values[j]);
  return true;
}

void InitDevice5001(core::CoreState& s, const ElementAddress& e, int mode, double x) { InitChain(s, e, CODE_5001, mode, x); }
void InitDevice5002(core::CoreState& s, const ElementAddress& e, int mode, double x) { InitChain(s, e, CODE_5002, mode, x); }

void UpdateDevice5001(core::CoreState& s, const ElementAddress& e, double dt, double u, double& F) {
  UpdateChain(s, e, CODE_5001, dt, u, F);
}
void UpdateDevice5002(core::CoreState& s, const ElementAddress& e, double dt, double u, double& F) {
  UpdateChain(s, e, CODE_5002, dt, u, F);
}

// At T = Tr the shift aT is 1 and the table values apply unchanged. Material 1 at T = 30 gives aT
// of about 0.27 and lowers b from 2.1 to about 1.01. G does not depend on T, and an unknown
// material leaves the outputs untouched.
bool Device5002MaterialConstants(int material, double T, double& G, double& a, double& b, double& alpha) {
  if (material != 1 && material != 2) return false;
  const Material& m = DEVICE5002_MATERIAL_TABLE[material - 1];
  const double aT = std::exp(-m.C1 * (T - m.Tr) / (m.C2 + T - m.Tr));
  G = m.G;
  a = m.a * std::pow(aT, m.alpha);
  b = m.b * std::pow(aT, m.alpha);
  alpha = m.alpha;
  return true;
}

// Splits G * (1 + b * z) / (1 + a * z) with z = (i * w)^alpha into real part and loss factor eta;
// D is the squared magnitude of the denominator. At w = 0, with alpha above zero, KD is G * A / t
// and CD is 0.
void Device5002ComplexStiffness(double G, double a, double b, double alpha, double A, double t, int seriesFlag,
                                double ks, double w, double& KD, double& CD, double& K, double& C) {
  const double X = std::pow(w, alpha), X2 = std::pow(w, 2.0 * alpha);
  const double cs = std::cos(alpha * DEVICE_PI / 2.0), sn = std::sin(alpha * DEVICE_PI / 2.0);
  const double N1 = 1.0 + a * b * X2 + (a + b) * cs * X;
  const double D = 1.0 + a * a * X2 + 2.0 * a * cs * X;
  KD = G * N1 / D * A / t;
  const double eta = (b - a) * X * sn / N1;
  CD = w > 0.0 ? eta * KD / w : 0.0;
  // Flag 0 drops the series spring even where ks holds a stiffness, as PrepareDevice5002 stores it
  // for slip with support 0.
  if (seriesFlag == 0) ks = 0.0;
  if (ks == 0.0) {
    K = KD;
    C = CD;
    return;
  }
  // The real part and loss factor of KD (1 + i eta) in series with ks.
  K = KD * ks / (KD + ks / (1.0 + eta * eta / (ks / KD + 1.0)));
  // With eta = 0 this is 0 and K is the plain series value: KD = ks = 100 give 50. w must not be
  // zero on this path.
  C = eta / (1.0 + (1.0 + eta * eta) * KD / ks) * K / w;
}

bool Device5002FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega, double& K,
                                  double& C) {
  const int source = ModelShort(s, e, 23);
  if (source != 0 && source != 1) return false;
  // Source 0 turns the period in field 43 into an angular frequency, so 0.5 gives about 12.57;
  // source 1 takes the caller's omega.
  const double w = source == 0 ? 6.283185307179586 / ModelReal(s, e, 43) : omega;
  double KD = 0.0, CD = 0.0;
  Device5002ComplexStiffness(ModelReal(s, e, 51), ModelReal(s, e, 52), ModelReal(s, e, 53), ModelReal(s, e, 54),
                             ModelReal(s, e, 55), ModelReal(s, e, 42), ModelShort(s, e, 26), ModelReal(s, e, 56), w,
                             KD, CD, K, C);
  if (mode == 0) {
    PutModelReal(s, e, 18, K);
    PutModelReal(s, e, 19, C);
    PutModelReal(s, e, 59, KD);
    PutModelReal(s, e, 60, CD);
  } else if (mode == 1) {
    const int o = DeviceFieldOffset(e.kind);
    PutResultReal(s, e, o + 38, K);
    PutResultReal(s, e, o + 39, C);
    // StoreChainState keeps words 48 and 71, the current spring and dashpot coefficients, in o +
    // 72 and o + 75, so the next update starts from KD and CD. A later wave-mode initialisation
    // would overwrite them.
    PutResultReal(s, e, o + 72, KD);
    PutResultReal(s, e, o + 75, CD);
  }
  return true;
}

}  // namespace devices
