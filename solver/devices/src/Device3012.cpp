#include "devices/Device3012.h"

#include <cmath>

#include "DeviceRecordIO.h"
#include "devices/Device1031_1032.h"

namespace devices {

using namespace io;

namespace {

bool Served(int kind) {
  return kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
         kind == core::TABLE_ROCK || kind == core::TABLE_FREL || kind == core::TABLE_VERT;
}

double Sign(double x) { return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0; }

// K0, C0 and ks as the pre-check (mode 0) or the running case (mode 1) stored them.
void Stored(core::CoreState& s, const ElementAddress& e, int mode, double& K0, double& C0, double& ks) {
  if (mode == 0) {
    K0 = ModelReal(s, e, 56);
    C0 = ModelReal(s, e, 57);
    ks = ModelReal(s, e, 58);
  } else {
    K0 = ResultReal(s, e, DeviceStateField(e.kind, 73));
    C0 = ResultReal(s, e, DeviceStateField(e.kind, 74));
    ks = ResultReal(s, e, DeviceStateField(e.kind, 75));
  }
}

}  // namespace

std::string CheckDevice3012Type(int type) {
  if (type == 1 || type == 2) return "";
  if (type == 4) return "減衰装置(3012)の材料種別 4 は使用できません（振動数依存の係数が定まっていません）";
  return "減衰装置(3012)の材料種別 " + std::to_string(type) + " は定義されていません";
}

bool Device3012MaterialTable12(int type, double f, double T, double a44, double a45, Device3012Material& m) {
  if (type == 1) {
    m = {0.0,  0.001, 0.32 * f, 0.38, 0.11 * f,   0.38, 1.2,  0.8,  2.0, 0.2, 0.005, 0.1 * f, -0.66, 0.0,
         1.0,  1.0,   0.1,      0.0936 * f,       0.25, 0.85, 0.35, 0.15};
    m[22] = 1.61 - 0.0467 * T + 0.000959 * T * T - 8e-06 * T * T * T;
    m[25] = 2.7824 - 1.7824 * a45;
  } else if (type == 2) {
    m = {0.0, 0.001, 0.6225 * f, 0.51, -0.0415 * f, 0.51, 1.2, 0.7, 3.5, 0.3, 0.005, 0.2039 * f, -0.6526, 0.9,
         2.0, 0.1,   0.1,        0.1302 * f,        0.5,  0.8, 4.0, 0.2};
    m[22] = 1.474 - 0.0297 * T + 0.0003 * T * T;
    m[25] = 15.496 * a45 - 14.496;
  } else {
    return false;
  }
  m[23] = a44;
  m[24] = a45;
  return true;
}

void Device3012PowerBranch(double a, double n, double x, double& stress, double& tangent) {
  stress = Sign(x) * a * std::pow(std::fabs(x), n);
  tangent = a * n * std::pow(std::fabs(x), n - 1.0);
}

void Device3012PowerSkeleton(double c, double n, double x, double& secant, double& stress, double& tangent) {
  secant = c * std::pow(x, n);
  stress = secant * x;
  tangent = (n + 1.0) * secant;
}

Device3012Branch Device3012UnloadingBranch(const Device3012Material& m, double s, double gm, double gp, double tp) {
  const double c1 = m[22] * m[23] * m[2], c2 = m[25] * m[4];
  const double beta = m[7] * std::pow(std::fabs(gp) / gm, m[8]) + m[9];
  const double r = 0.94 / (0.01 / std::pow(gm, 0.73) + 1.0);
  const double x1 = s * gm, y1 = s * c1 * std::pow(std::fabs(x1), m[3]);
  const double x2 = s * r * gm, y2 = s * c2 * std::pow(std::fabs(x2), m[5]);
  Device3012Branch b;
  b.k12 = (y2 - y1) / (x2 - x1);
  const double k0 = (y1 + y2) / (x1 + x2);
  const double xi = ((b.k12 * gp - x2 * k0) - tp + y2) / (b.k12 - k0);
  b.xt = (xi - gp) * (beta + 1.0) * 0.5 + gp;
  b.tt = (xi - gp) * b.k12 * (beta + 1.0) * 0.5 + tp;
  b.closing = (y1 + b.tt) / (x1 + b.xt);
  return b;
}

void Device3012ViscousPart(const Device3012Material& m, double dt, double gp, double g, double gm, bool reversal,
                           double& amplitudeFactor, double& stress, double& tangent) {
  const double r = (g - gp) / dt;
  if (reversal) amplitudeFactor = m[19] * std::pow(std::fabs(gp) / gm, m[20]) + m[21];
  const double Q = m[17] * m[22] * m[23] * amplitudeFactor * m[24];
  if (std::fabs(r) < m[16]) {
    tangent = Q * std::pow(m[16], m[18] - 1.0);
    stress = Sign(r) * tangent * std::fabs(r);
  } else {
    stress = Sign(r) * Q * std::pow(std::fabs(r), m[18]);
    tangent = Q * m[18] * std::pow(std::fabs(r), m[18] - 1.0);
  }
}

void Device3012Stiffness(core::CoreState& s, const ElementAddress& e, int mode, double h, double& stiffness,
                         double& ratio) {
  if (!Served(e.kind)) return;
  double K0, C0, ks;
  Stored(s, e, mode, K0, C0, ks);
  const double k = K0 * h + C0;
  const double G = ModelShort(s, e, 23) == 1 && ks != 0.0 && h != 0.0 ? (k / h) / ks + 1.0 : 1.0;
  stiffness = k / G;
  ratio = 0.0;
}

void Device3012FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega,
                                  double& stiffness, double& damping) {
  if (!Served(e.kind)) return;
  double K0, C0, ks;
  Stored(s, e, mode, K0, C0, ks);
  stiffness = K0;
  damping = C0;
  if (ModelShort(s, e, 23) == 1 && ks != 0.0) SeriesCombined(K0, C0, ks, omega, stiffness, damping);
  if (mode == 0) {
    PutModelReal(s, e, 59, stiffness);
    PutModelReal(s, e, 60, damping);
  } else {
    PutResultReal(s, e, DeviceStateField(e.kind, 76), stiffness);
    PutResultReal(s, e, DeviceStateField(e.kind, 77), damping);
  }
}

}  // namespace devices
