#include "devices/Device1031_1032.h"

#include <cmath>

namespace devices {

namespace {

constexpr double kRefTemperature = 20.0;
constexpr double kA = 5.6e-05, kB = 2.1, kAlpha = 0.558, kG = 3.92, kShift1 = 14.06, kShift2 = 97.32;
constexpr double kHeatCapacity = 187.0;

void WriteDerived(RestoringForceRecord& r, int code, int series, double K, double C, double ks, double Kc,
                  double Cc) {
  r.integers.fill(0);
  r.reals.fill(0.0);
  r.integers[0] = static_cast<int16_t>(code);
  r.integers[1] = 2;
  r.integers[5] = static_cast<int16_t>(series);
  r.reals[0] = K;
  r.reals[1] = C;
  r.reals[10] = ks;
  r.reals[18] = Kc;
  r.reals[19] = Cc;
}

}  // namespace

// The real part of 1 / (1 / (K + iW) + 1 / ks), W = C w. The loss term enters as W^2 / ks: a bare
// W^2 would add a force squared per length squared to a stiffness.
void SeriesCombined(double K, double C, double ks, double w, double& Ks, double& Cs) {
  const double W = C * w;
  const double d = K / ks + 1.0;
  const double N = d * d + (W / ks) * (W / ks);
  Cs = C / N;
  Ks = (K * K / ks + K + W * W / ks) / N;
}

std::string CheckViscoelasticFractionalRecord(const RestoringForceRecord& r) {
  const int material = r.integers[1], tmode = r.integers[2], fmode = r.integers[3];
  if (material != 111) return "粘弾性ダンパー(1031)の材料番号 " + std::to_string(material) + " は定義されていません";
  if (tmode != 0 && tmode != 1) return "粘弾性ダンパー(1031)の温度指定 " + std::to_string(tmode) + " は 0 か 1 です";
  if (fmode != 0 && fmode != 1) return "粘弾性ダンパー(1031)の振動数指定 " + std::to_string(fmode) + " は 0 か 1 です";
  return "";
}

bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, RestoringForceRecord& r) {
  if (!CheckViscoelasticFractionalRecord(r).empty()) return false;
  const double f = DeviceUnitFactor(unitFlag);
  auto p = [&r](int field) { return r.reals[static_cast<size_t>(field - 41)]; };
  const double w0 = r.integers[3] == 1 ? 2.0 * DEVICE_PI / p(44) : omega;
  const double c = std::cos(p(47) * DEVICE_PI / 180.0);
  const double T = r.integers[2] == 1 ? p(43) + energy / kHeatCapacity : p(43);
  const double Nd = r.integers[5];
  const double aT = std::exp(-((T - kRefTemperature) * kShift1) / ((kShift2 + T) - kRefTemperature));
  const double A1 = kA * std::pow(aT, kAlpha), B1 = kB * std::pow(aT, kAlpha);
  const double w = std::pow(w0, kAlpha), phi = kAlpha * DEVICE_PI * 0.5;
  const double R = A1 * B1 * w * w + 1.0 + (A1 + B1) * w * std::cos(phi);
  const double D = 1.0 + 2.0 * A1 * w * std::cos(phi) + A1 * A1 * w * w;
  const double G1 = p(46) * (f * kG * R / D) * p(41) / p(42) / 1000.0;
  const double K = Nd * G1 * c * c * p(48);
  const double C = w0 == 0.0 ? 0.0 : ((B1 - A1) * w * std::sin(phi) / R) * G1 / w0 * c * c * p(48) * Nd;
  const int series = r.integers[4];
  double ks = 0.0, Kc = K, Cc = C;
  if (series == 1) {
    ks = p(45) * c * c * p(48) * Nd;
    SeriesCombined(K, C, ks, w0, Kc, Cc);
  }
  WriteDerived(r, 1031, series, K, C, ks, Kc, Cc);
  return true;
}

}  // namespace devices
