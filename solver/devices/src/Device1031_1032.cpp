/*
 * Turns the restoring-force records of codes 1031 and 1032 into stiffness, damping and, for 1032,
 * a step force. Both laws read their inputs from a record and overwrite it with derived values
 * through WriteDerived, so a record is evaluated once and callers that need the inputs again work
 * on a copy. Code 1031 is a closed formula with fixed constants; code 1032 takes its coefficients
 * from a VED1 catalogue entry and carries its loading history in Mss1032State. The conversion and
 * frequency-stiffness routines run these evaluators on records, and the array overloads serve
 * callers that hold bare words.
 */
#include "devices/Device1031_1032.h"

#include <algorithm>
#include <cmath>

#include "DeviceRecordIO.h"
#include "solvercore/elementfields.h"
#include "solvercore/fileunits.h"

namespace devices {

namespace {

constexpr double kRefTemperature = 20.0;
constexpr double kA = 5.6e-05, kB = 2.1, kAlpha = 0.558, kG = 3.92, kShift1 = 14.06, kShift2 = 97.32;
constexpr double kHeatCapacity = 187.0;

// Results go into the words that held the inputs: integers[5] is the multiplier Nd on input to
// 1031 and the series switch afterwards. A derived record fails the input checks, since
// integers[1] is 2 instead of 111 for 1031 and integers[2] is 0 instead of 1 to 3 for 1032.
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
  // N is the squared size of 1 + (K + iW) / ks. The imaginary part of the combination reduces to W
  // / N, hence Cs = C / N. ks must not be zero. With K = ks = 100 and C = 0, d is 2, N is 4 and Ks
  // is 50.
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

// Evaluates a fractional-derivative law G (1 + B1 z) / (1 + A1 z) with z = (i w0)^kAlpha. Returns
// false and leaves the record as it was when the check refuses it.
bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, RestoringForceRecord& r) {
  if (!CheckViscoelasticFractionalRecord(r).empty()) return false;
  const double f = DeviceUnitFactor(unitFlag);
  auto p = [&r](int field) { return r.reals[static_cast<size_t>(field - 41)]; };
  // Frequency switch 1 uses the record's own period and ignores omega.
  const double w0 = r.integers[3] == 1 ? 2.0 * DEVICE_PI / p(44) : omega;
  const double c = std::cos(p(47) * DEVICE_PI / 180.0);
  // Temperature switch 1 adds the heating from the absorbed energy to the starting temperature.
  const double T = r.integers[2] == 1 ? p(43) + energy / kHeatCapacity : p(43);
  const double Nd = r.integers[5];
  // The shift factor is 1 at 20 degrees and falls as the material warms: at 30 degrees the
  // exponent is -140.6 / 107.32, giving about 0.27.
  const double aT = std::exp(-((T - kRefTemperature) * kShift1) / ((kShift2 + T) - kRefTemperature));
  const double A1 = kA * std::pow(aT, kAlpha), B1 = kB * std::pow(aT, kAlpha);
  const double w = std::pow(w0, kAlpha), phi = kAlpha * DEVICE_PI * 0.5;
  // R is the real part of the numerator times the conjugate denominator and D the squared size of
  // the denominator, so R / D scales the storage modulus and (B1 - A1) w sin(phi) / R is the loss
  // factor.
  const double R = A1 * B1 * w * w + 1.0 + (A1 + B1) * w * std::cos(phi);
  const double D = 1.0 + 2.0 * A1 * w * std::cos(phi) + A1 * A1 * w * w;
  const double G1 = p(46) * (f * kG * R / D) * p(41) / p(42) / 1000.0;
  const double K = Nd * G1 * c * c * p(48);
  // At zero frequency the loss factor and w0 are both 0, so the quotient would be 0 / 0; the
  // static case gets no damping.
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

std::string CheckMssDeviceRecord(const RestoringForceRecord& r) {
  const int entry = r.integers[1], fmode = r.integers[2];
  if (entry < 1 || entry > 20) return "粘弾性ダンパー(1032)のカタログ番号 " + std::to_string(entry) + " は 1～20 です";
  if (fmode < 1 || fmode > 3) return "粘弾性ダンパー(1032)の振動数指定 " + std::to_string(fmode) + " は 1～3 です";
  return "";
}

namespace {

struct Ved1Entry {
  double A[5][6] = {}, B[5][6] = {};  // [row][column], rows 1-4, columns 1-5
  double FA[6] = {}, FB[6] = {};
  double limit[5] = {};  // gamma min, gamma max, omega min, omega max
};

double CatalogueReal(const Ved1Catalogue& c, int p) {
  if (p < 1 || static_cast<size_t>(p) > c.realSize) core::FailRun("VED1 catalogue position " + std::to_string(p) + " outside the table");
  return c.reals[p - 1];
}
int CatalogueCount(const Ved1Catalogue& c, int n) {
  if (n < 1 || static_cast<size_t>(n) > c.countSize) core::FailRun("VED1 catalogue count " + std::to_string(n) + " outside the table");
  return c.counts[n - 1];
}

// Each table position is slot + 100 (row - 1) + 500 (column - 1), with the B half 2500 further on:
// entry 3, row 2, column 1 is at 103 for A and 2603 for B. Rows beyond the entry's count stay
// zero, which switches their branch off. Only column 1, the coefficient, takes the unit factor.
Ved1Entry LoadEntry(const Ved1Catalogue& c, int e, double f) {
  Ved1Entry out;
  const int count1 = CatalogueCount(c, e), count2 = CatalogueCount(c, e + 20), count3 = CatalogueCount(c, e + 40);
  const auto at = [&](int slot, int r, int k, int half) { return CatalogueReal(c, slot + 100 * (r - 1) + 500 * (k - 1) + half); };
  for (int r = 1; r <= std::min(count1, 4); ++r)
    for (int k = 1; k <= 5; ++k) {
      out.A[r][k] = at(e, r, k, 0) * (k == 1 ? f : 1.0);
      out.B[r][k] = at(e, r, k, 2500) * (k == 1 ? f : 1.0);
    }
  // The temperature coefficients come from the last row of their table. A count of 0 puts the
  // first position below 1, which CatalogueReal refuses.
  for (int k = 1; k <= 5; ++k) {
    out.FA[k] = at(e + 20, count2, k, 0);
    out.FB[k] = at(e + 20, count2, k, 2500);
  }
  for (int k = 1; k <= 4; ++k) out.limit[k] = at(e + 40, count3, k, 0);
  return out;
}

double TemperatureFactor(const double* s, double T) {
  // A fifth coefficient of 9999 or more makes the denominator T + s5 equal to 1, leaving exp((T -
  // 20) s4).
  const double s5 = s[5] >= 9999.0 ? 1.0 - T : s[5];
  return s[1] * T * T + s[2] * T + s[3] + std::exp(((T - 20.0) * s[4]) / (T + s5));
}

}  // namespace

// Mode 0 evaluates the device at its design strain from rest; other modes take one step from
// st.xPrev to st.x. Neither deformation nor velocity in st is changed, so moving xPrev forward is
// left to the caller. A refused record returns false before state or record is touched.
bool UpdateMssDevice(int unitFlag, int mode, int timeMode, double dt, double omegaEigen, double omegaCurrent,
                     Mss1032State& st, RestoringForceRecord& r, const Ved1Catalogue& catalogue) {
  if (!CheckMssDeviceRecord(r).empty()) return false;
  const double f = DeviceUnitFactor(unitFlag);
  const int e = r.integers[1], fmode = r.integers[2], series = r.integers[3];
  const double Nd = r.integers[4];
  const auto p = [&r](int field) { return r.reals[static_cast<size_t>(field - 41)]; };
  const double A = p(41), t = p(42), T = p(43), period = p(44), ksUnit = p(45), theta = p(46), m48 = p(48);
  const double design = p(49);
  const Ved1Entry cat = LoadEntry(catalogue, e, f);

  double w = fmode == 1 ? 2.0 * DEVICE_PI / period : ((fmode == 2 || mode == 0) ? omegaEigen : omegaCurrent);
  w = std::max(w, 0.0);
  const double c = std::cos(theta * DEVICE_PI / 180.0);
  double xPrev, x, v;
  if (mode == 0) {
    xPrev = 0.0;
    x = design * t;
    v = 0.0;
    st.amplitude = design;
  } else {
    xPrev = st.xPrev * c;
    x = st.x * c;
    v = st.v * c;
    // The strain amplitude is a running maximum, so the properties follow the largest excursion so
    // far and do not recover on unloading.
    st.amplitude = std::max(st.amplitude, std::fabs(x / t));
  }

  // A step without movement keeps the direction, so a pause is not taken for a reversal. The first
  // movement from direction 0 is none either.
  bool reversal = false;
  if (x > xPrev) {
    reversal = st.direction == -1;
    st.direction = 1;
  } else if (x < xPrev) {
    reversal = st.direction == 1;
    st.direction = -1;
  }

  const double S = A / t;
  // std::clamp needs ordered bounds; the inner max keeps the call defined for an entry whose upper
  // limit lies below its lower one.
  const double gc = std::clamp(st.amplitude, cat.limit[1], std::max(cat.limit[1], cat.limit[2]));
  const double wc = std::clamp(w, cat.limit[3], std::max(cat.limit[3], cat.limit[4]));
  const double FA = TemperatureFactor(cat.FA, T), FB = TemperatureFactor(cat.FB, T);
  double K = 0.0, C = 0.0;
  double a[3], b[3];
  bool maxwell = false;
  for (int j = 1; j <= 3; ++j) {
    const auto K_ = [&](const double(&tab)[5][6], double F) {
      return std::pow(gc, tab[j][2] * T * T + tab[j][3] * T + tab[j][4]) * F * S * tab[j][1] * std::pow(wc, tab[j][5]);
    };
    const double KA = K_(cat.A, FA), KB = K_(cat.B, FB);
    a[j - 1] = KA > 0.0 ? 1.0 / KA : 0.0;
    b[j - 1] = KB > 0.0 ? 1.0 / KB : 0.0;
    // Each branch is a spring KA and a dashpot KB in series, with a and b their inverses. KA = KB
    // = 100 at wc = 1 gives den = 0.0002 and adds 50 to both K and C. If one part is missing the
    // other acts alone; if both are, the guards below skip the 0 / 0.
    const double den = a[j - 1] * a[j - 1] + (b[j - 1] / wc) * (b[j - 1] / wc);
    if (a[j - 1] > 0.0) K += a[j - 1] / den;
    if (b[j - 1] > 0.0) C += (b[j - 1] / (wc * wc)) / den;
    maxwell = maxwell || (a[j - 1] > 0.0 && b[j - 1] > 0.0);
  }
  double F = K * x + C * v;
  if (timeMode == 1 && maxwell) {
    F = 0.0;
    for (int j = 0; j < 3; ++j) {
      if (!(a[j] > 0.0 || b[j] > 0.0)) continue;
      // Implicit step of the branch: s (a + b dt) equals the deformation increment plus the old
      // spring deformation. With a = 0.01, b = 0.1, dt = 0.1 and an increment of 0.02 from rest, s
      // is 1 and the spring keeps 0.01.
      const double g = 1.0 / (b[j] * dt + a[j]);
      const double s = (x - xPrev) * g + g * st.branch[j];
      st.branch[j] = s * a[j];
      F += s;
    }
  }

  double frictionTangent = 0.0;
  if (cat.A[4][1] > 0.0) {
    // The friction part is bilinear: slope k1 up to the deformation xf, then k2. State 0 is the
    // elastic range, 1 and -1 the upper and lower k2 lines.
    const double k1 = FA * S * cat.A[4][1], k2 = k1 * cat.A[4][3], xf = t * cat.A[4][2];
    // Leaving a k2 line opens an elastic range 2 xf wide from the turning point. With xf = 1, k1 =
    // 10 and k2 = 1, turning at 3 (force 12) sets the bounds to 3 and 1; at 2 the force is 2, and
    // at 1 it is -8, exactly on the lower line.
    if (reversal && st.frictionState == -1) {
      st.upper = 2.0 * xf + xPrev;
      st.lower = xPrev;
      st.frictionState = 0;
      st.frictionForce = (x - xPrev) * k1 + (xf + xPrev) * k2 - xf * k1;
    } else if (reversal && st.frictionState == 1) {
      st.upper = xPrev;
      st.lower = xPrev - 2.0 * xf;
      st.frictionState = 0;
      st.frictionForce = (x - xPrev) * k1 + xf * k1 + (xPrev - xf) * k2;
    } else {
      st.frictionForce += (x - xPrev) * (st.frictionState == 0 ? k1 : k2);
    }
    // Crossing a bound sets the force anew on the k2 line, so the overshoot at slope k1 within the
    // step is dropped.
    if (st.frictionState == 0) {
      if (x > st.upper) {
        st.frictionState = 1;
        st.frictionForce = xf * k1 + (x - xf) * k2;
      } else if (x < st.lower) {
        st.frictionState = -1;
        st.frictionForce = (xf + x) * k2 - xf * k1;
      }
    }
    frictionTangent = st.frictionState == 0 ? k1 : k2;
  } else {
    st.frictionForce = 0.0;
  }
  // Must be taken before K receives the friction tangent, which would otherwise count twice. Mode
  // 0 reports this secant at the design deformation instead of the tangent.
  const double secant = (x != 0.0 ? std::fabs(st.frictionForce / x) : frictionTangent) + K;
  K += frictionTangent;
  F += st.frictionForce;
  if (mode == 0) K = secant;

  // Stiffness and damping take the cosine twice, for deformation and force. The force takes it
  // once, because x and v were already projected.
  const double proj = c * c * m48 * Nd;
  K *= proj;
  C *= proj;
  F *= c * m48 * Nd;
  double ks = 0.0, Kc = K, Cc = C;
  if (series == 1) {
    ks = ksUnit * proj;
    SeriesCombined(K, C, ks, w, Kc, Cc);
  }
  WriteDerived(r, 1032, series, K, C, ks, Kc, Cc);
  // Written after WriteDerived, which clears all the reals.
  r.reals[9] = F;
  // The elastic limit xf, in the place counted as field 58; InitDevice1032 reads that field for
  // the first friction bounds.
  r.reals[17] = t * cat.A[4][2];
  return true;
}

// Sets the starting response values of an element with code 1032; other kinds of element are left
// alone. Fields 26 to 38 and shorts 9 and 10 are the ones Device1032FrequencyStiffness loads into
// its state.
void InitDevice1032(core::CoreState& s, const ElementAddress& e) {
  using namespace io;
  const int k = e.kind;
  if (!(k >= core::TABLE_MUSS && k <= core::TABLE_ROCK) && k != core::TABLE_FREL && k != core::TABLE_VERT) return;
  const double r1 = ModelReal(s, e, 41), r2 = ModelReal(s, e, 42), r18 = ModelReal(s, e, 58);
  const double k0 = ModelReal(s, e, ELASTIC_STIFFNESS_FIELD);
  if (k == core::TABLE_MUSS || k == core::TABLE_BMSS) {
    for (int field : {41, 51}) PutResultReal(s, e, field, r2);
    for (int field : {46, 56}) PutResultReal(s, e, field, r1);
    return;
  }
  PutResultShort(s, e, 9, 0);
  PutResultShort(s, e, 10, 0);
  const bool frame = k == core::TABLE_FREL;
  PutResultReal(s, e, 21, k0);
  for (int field : {26, 27, 28, 31, 34, 36, 37, 38})
    if (!frame || (field != 27 && field != 28)) PutResultReal(s, e, field, 0.0);
  PutResultReal(s, e, 32, r18);
  PutResultReal(s, e, 33, -r18);
  PutResultReal(s, e, frame ? 91 : 51, r2);
  PutResultReal(s, e, frame ? 96 : 56, r1);
}

}  // namespace devices

namespace devices {

bool ViscoelasticFractionalProperties(int unitFlag, double omega, double energy, int16_t* integers, double* reals) {
  RestoringForceRecord r;
  std::copy(integers, integers + REST_INTEGER_COUNT, r.integers.begin());
  std::copy(reals, reals + REST_REAL_COUNT, r.reals.begin());
  if (!ViscoelasticFractionalProperties(unitFlag, omega, energy, r)) return false;
  std::copy(r.integers.begin(), r.integers.end(), integers);
  std::copy(r.reals.begin(), r.reals.end(), reals);
  return true;
}

// Array form of the step. The arrays must hold full records and three branch deformations. Nothing
// is written back on refusal, and xPrev, x and v are not written back at all.
bool UpdateMssDevice(int unitFlag, int mode, int timeMode, double dt, double omegaEigen, double omegaCurrent,
                     double& xPrev, double& x, double& v, double& amplitude, double* branchDeformations,
                     int16_t& direction, int16_t& frictionState, double& upperBound, double& lowerBound,
                     double& frictionForce, int16_t* integers, double* reals, const int16_t* catalogueCounts,
                     size_t countSize, const double* catalogueValues, size_t valueSize) {
  Mss1032State st;
  st.xPrev = xPrev;
  st.x = x;
  st.v = v;
  st.amplitude = amplitude;
  std::copy(branchDeformations, branchDeformations + 3, st.branch);
  st.direction = direction;
  st.frictionState = frictionState;
  st.upper = upperBound;
  st.lower = lowerBound;
  st.frictionForce = frictionForce;
  RestoringForceRecord r;
  std::copy(integers, integers + REST_INTEGER_COUNT, r.integers.begin());
  std::copy(reals, reals + REST_REAL_COUNT, r.reals.begin());
  const Ved1Catalogue catalogue{catalogueCounts, countSize, catalogueValues, valueSize};
  if (!UpdateMssDevice(unitFlag, mode, timeMode, dt, omegaEigen, omegaCurrent, st, r, catalogue)) return false;
  amplitude = st.amplitude;
  std::copy(st.branch, st.branch + 3, branchDeformations);
  direction = static_cast<int16_t>(st.direction);
  frictionState = static_cast<int16_t>(st.frictionState);
  upperBound = st.upper;
  lowerBound = st.lower;
  frictionForce = st.frictionForce;
  std::copy(r.integers.begin(), r.integers.end(), integers);
  std::copy(r.reals.begin(), r.reals.end(), reals);
  return true;
}

// The result only points into the set, which must outlive it.
Ved1Catalogue Ved1CatalogueOf(const core::CatalogueTableSet& ved1) {
  return Ved1Catalogue{ved1.integers.data(), ved1.integers.size(), ved1.values.data(), ved1.values.size()};
}

// Converts with zero frequency and energy: a record without its own period gets its static
// stiffness and no damping here. The failed evaluation left the record intact, so the check can
// still name the fault.
void ConvertDevice1031(int unitFlag, RestoringForceRecord& r) {
  if (!ViscoelasticFractionalProperties(unitFlag, 0.0, 0.0, r)) core::FailRun(CheckViscoelasticFractionalRecord(r));
}

void ConvertDevice1032(int unitFlag, RestoringForceRecord& r, const core::CatalogueTableSet& ved1) {
  Mss1032State st;
  if (!UpdateMssDevice(unitFlag, 0, 0, 0.0, 0.0, 0.0, st, r, Ved1CatalogueOf(ved1)))
    core::FailRun(CheckMssDeviceRecord(r));
}

// Gives a copy of the definition the element's first model word points to, so evaluating it does
// not overwrite the stored inputs.
RestoringForceRecord ReadRestoringForceDefinition(core::CoreState& s, const ElementAddress& e) {
  const int item = io::ModelShort(s, e, 1);
  RestoringForceRecord r;
  for (int n = 1; n <= REST_INTEGER_COUNT; ++n)
    r.integers[static_cast<size_t>(n - 1)] =
        core::RecordStoreGetShort(s, core::UNIT_MODEL_SHORT, core::TABLE_REST, n, item, 0, 0);
  for (int n = 1; n <= REST_REAL_COUNT; ++n)
    r.reals[static_cast<size_t>(n - 1)] = core::RecordStoreGetReal(s, core::UNIT_MODEL_REAL, core::TABLE_REST, n, item, 0, 0);
  return r;
}

namespace {

// Only mode 0 stores the values, and they are those before the series spring is combined.
void KeepEvaluated(core::CoreState& s, const ElementAddress& e, int mode, const RestoringForceRecord& r) {
  if (mode != 0) return;
  io::PutModelReal(s, e, 41, r.reals[0]);
  io::PutModelReal(s, e, 42, r.reals[1]);
}

}  // namespace

void Device1031FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega1, double& k,
                                  double& c) {
  RestoringForceRecord r = ReadRestoringForceDefinition(s, e);
  if (!ViscoelasticFractionalProperties(s.options(core::OPTION_UNIT_SWITCH), omega1, 0.0, r)) return;
  const double r1 = r.reals[0], r11 = r.reals[10];
  // After evaluation integers[5] is the series switch. With 1 the stiffness is combined with the
  // spring ks without the loss term, so 100 and 100 give 50; values other than 0 and 1 give 0. The
  // damping stays uncombined.
  k = r.integers[5] == 0 ? r1 : (r.integers[5] == 1 ? r1 / (r1 / r11 + 1.0) : 0.0);
  c = r.reals[1];
  KeepEvaluated(s, e, mode, r);
}

void Device1032FrequencyStiffness(core::CoreState& s, const ElementAddress& e, int mode, double omega1,
                                  const core::CatalogueTableSet& ved1, double& k, double& c) {
  RestoringForceRecord r = ReadRestoringForceDefinition(s, e);
  Mss1032State st;
  double omegaEigen = omega1, omegaCurrent = 0.0;
  // Outside mode 0 the state comes from the response store and omega1 counts as the current
  // frequency, the first natural one being read from the building table.
  if (mode != 0) {
    using namespace io;
    st.xPrev = ResultReal(s, e, 26);
    st.x = ResultReal(s, e, 27);
    st.v = ResultReal(s, e, 28);
    st.amplitude = ResultReal(s, e, 31);
    st.upper = ResultReal(s, e, 32);
    st.lower = ResultReal(s, e, 33);
    st.frictionForce = ResultReal(s, e, 34);
    for (int j = 0; j < 3; ++j) st.branch[j] = ResultReal(s, e, 36 + j);
    st.direction = ResultShort(s, e, 9);
    st.frictionState = ResultShort(s, e, 10);
    omegaEigen = core::RecordStoreGetReal(s, core::UNIT_MODEL_REAL, core::TABLE_BUILDING, 50, 1, 0, 0);
    omegaCurrent = omega1;
  }
  // The state is a local copy and is not stored, so asking for the stiffness does not advance the
  // device. A refused record leaves k and c as they were.
  if (!UpdateMssDevice(s.options(core::OPTION_UNIT_SWITCH), mode == 0 ? 0 : 1, 0, 0.0, omegaEigen, omegaCurrent, st,
                       r, Ved1CatalogueOf(ved1)))
    return;
  k = r.reals[18];
  c = r.reals[19];
  KeepEvaluated(s, e, mode, r);
}

}  // namespace devices
