/*
 * Computes the force of a strain-dependent hysteretic device from a catalogue entry. First loading
 * follows a skeleton curve; each reversal starts a loop branch aimed at an earlier turning point,
 * and nested loops are kept as levels in a turning-point store. UpdateDevice300 loads the state
 * from the hysteresis words, advances it with Device300Step and writes it back. The record
 * routines derive elastic and equivalent stiffness from the same skeleton, and the elastic value
 * must be prepared before InitDevice300 copies it. Multi-spring elements are expanded into springs
 * that are then evaluated one by one.
 */
#include "devices/Hdk1.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "DeviceRecordIO.h"
#include "devices/ShearSpringDirections.h"
#include "solvercore/elementfields.h"
#include "solvercore/elementhistoryfile.h"

namespace devices {

namespace {

using namespace io;

constexpr double kPi = 3.141592653589793;

// Table properties 2, 3 and 4 at one strain; the first two carry the device factors p4 and p5, the
// last is a bare exponent.
struct Scaled {
  double g2, g3, g4;
};
Scaled ScaledAt(const Hdk1EntryTable& t, const Hdk1Device& d, double gamma) {
  return Scaled{d.p4 * Hdk1PropertyAtStrain(t, 2, gamma), d.p5 * Hdk1PropertyAtStrain(t, 3, gamma),
                Hdk1PropertyAtStrain(t, 4, gamma)};
}

}  // namespace

// The table is reset first, so a rejected entry number leaves it empty rather than holding an
// earlier entry.
bool CopyHdk1Entry(const core::CatalogueTableSet& set, int e, Hdk1EntryTable& t) {
  t = Hdk1EntryTable{};
  if (e < 1 || e > HDK1_ENTRY_COUNT) return false;
  // Evaluation reads up to column 14, the last exponent of six terms; columns the catalogue lacks
  // stay 0 and add nothing.
  const int perRow = std::min(set.valuesPerRow, 14);
  for (int k = 1; k <= 5; ++k) t.n[static_cast<size_t>(k)] = std::clamp<int>(set.Integer(e, k), 0, 5);
  for (int tb = 1; tb <= 5; ++tb)
    for (int r = 1; r <= 5; ++r)
      for (int v = 1; v <= perRow; ++v) t.T(tb, r, v) = set.Value(e, tb, r, v);
  return true;
}

// Columns 1 and 2 bound the strain range of a row; six coefficient and exponent pairs follow. The
// first row whose range is not yet passed wins, so with rows 0 to 1 and 1 to 2 a strain of 1 uses
// the first. Strains beyond the last range use the last row, and an empty table gives 0.
double Hdk1PropertyAtStrain(const Hdk1EntryTable& t, int k, double gamma) {
  const int n = t.n[static_cast<size_t>(k)];
  if (n <= 0) return 0.0;
  int row = n;
  for (int r = 1; r <= n; ++r)
    if (gamma < t.T(k, r, 1) || gamma <= t.T(k, r, 2)) {
      row = r;
      break;
    }
  double sum = 0.0;
  // pow(0, 0) is 1, so a term with exponent 0 still contributes its coefficient at zero strain.
  for (int m = 1; m <= 6; ++m) sum += t.T(k, row, 2 * m + 1) * std::pow(gamma, t.T(k, row, 2 * m + 2));
  return sum;
}

// Solves (1 - e^(-2b)) / b = c for b by Newton's method. The left side falls as b grows, so the
// root grows without bound as c nears 0, and bmax caps it. With g2 = 0, c is 1: the first estimate
// is 0.772 and the iteration settles near 0.797. g must not be 0.
double Hdk1LoopExponent(double g, double g2, double bmax) {
  const double c = 1.0 - g2 * kPi / 2.0 / g;
  // One Newton step from b = 1: the constants are 1 - e^-2 and 3 e^-2 - 1.
  double b = 1.0 - (0.8646647167633873 - c) / (-0.5939941502901619);
  if (b > bmax) return bmax;
  double previous = 1.0;
  // Ends at a change of at most 0.00001 or at the step limit, in which case the latest estimate is
  // used.
  for (int step = 0; step < HDK1_LOOP_EXPONENT_STEPS && std::fabs(b - previous) > 0.00001; ++step) {
    const double e2 = std::exp(-2.0 * b);
    const double next = b - ((1.0 - e2) / b - c) / ((2.0 * b * e2 - (1.0 - e2)) / (b * b));
    if (next > bmax) return bmax;
    previous = b;
    b = next;
  }
  return b;
}

// K is the secant stiffness at this strain, so F = K * x. The share g3 splits F into F1 and F2:
// with g1 = 2, A = 100, h = 10 and x = 5, K is 20 and F is 100, and g3 = 0.3 gives 70 and 30. The
// height h must not be 0.
Hdk1Force Device300Skeleton(const Hdk1EntryTable& t, const Hdk1Device& d, double x) {
  const double gamma = std::fabs(x / d.h);
  const double g1 = 0.1 * d.p3 * Hdk1PropertyAtStrain(t, 1, gamma);
  const double g3 = d.p5 * Hdk1PropertyAtStrain(t, 3, gamma);
  Hdk1Force f;
  f.K = g1 * d.A / d.h;
  f.F = f.K * x;
  if (x != 0.0) {
    f.F1 = (1.0 - g3) * f.F;
    f.F2 = g3 * f.F;
  }
  return f;
}

// Force at x on the branch that starts at (xb, Tb) and heads for (xa, Ta). Ta and Tb are values of
// the F2 part, not total forces. F1 depends on x and the amplitude alone, so the
// direction-dependent behaviour sits entirely in F2. xamp must be nonzero and xa must differ from
// xb, since both serve in divisors.
Hdk1Force Device300LoopBranch(const Hdk1EntryTable& t, const Hdk1Device& d, double xamp, double Famp, double xa,
                              double Ta, double xb, double Tb, double x) {
  // Table 5 is not a strain polynomial: these three parameters are read from fixed cells.
  const double bmax = t.T(5, 1, 2), gw = t.T(5, 2, 1), lambda = t.T(5, 3, 1);
  const double scale = std::fabs(xamp);
  const double xi = x / scale, xia = xa / scale, xib = xb / scale;
  const Scaled a = ScaledAt(t, d, std::fabs(xamp / d.h));
  const double ba = Hdk1LoopExponent(a.g3, a.g2, bmax);
  const double gb = std::fabs(xb / d.h);
  const Scaled b = ScaledAt(t, d, gb);
  const double bb = Hdk1LoopExponent(b.g3, b.g2, bmax);
  double w = 0.0;
  // The correction applies when the branch starts beyond strain gw, and is used only where start
  // and target are not on the same side of zero. With w = 0 both formulas below coincide.
  if (gb > gw) {
    const double ub = b.g2 * kPi / 2.0;
    w = lambda * lambda * (2.0 * ub / b.g3 - ((2.0 / bb) * (std::exp(-2.0 * bb) - 1.0) + 2.0));
  }
  Hdk1Force f;
  // The sign is applied outside the power so that F1 is odd in x; at full amplitude it equals (1 -
  // g3) * Famp, the skeleton's share.
  const double sigma = x >= 0.0 ? 1.0 : -1.0;
  f.F1 = (sigma * std::pow(std::fabs(xi), a.g4) + xi) * (1.0 - a.g3) * 0.5 * Famp;
  const double G = a.g3 * Famp;
  if (x > xb) {
    // D is the exponential's change between start and target. Dividing by it makes F2 equal Tb at
    // xb and exactly Ta at xa.
    const double D = 2.0 - 2.0 * std::exp(ba * (xib - xia));
    const double rho0 = (Tb - Ta) / (-G * D);
    if (xa * xb > 0.0) {
      f.F2 = rho0 * G * (2.0 - 2.0 * std::exp(-ba * (xi - xib))) + Tb;
    } else {
      // Scaled to reach (xa, Ta) with the correction term, as the same-side branch reaches it
      // without: a branch that missed its target would jump when the deformation passes it.
      const double Dc = D - w * (xib - xia) * std::exp(lambda * (xib - xia));
      const double rho = (Tb - Ta) / (-G * Dc);
      f.F2 = rho * G * ((2.0 - 2.0 * std::exp(-ba * (xi - xib))) + w * (xi - xib) * std::exp(-lambda * (xi - xib))) +
             Tb;
    }
  } else if (x < xb) {
    // Mirror image for falling deformation, with the exponent signs reversed and the curve
    // subtracted from Tb.
    const double D = 2.0 - 2.0 * std::exp(-ba * (xib - xia));
    const double rho0 = (Tb - Ta) / (G * D);
    if (xa * xb > 0.0) {
      f.F2 = Tb - rho0 * G * (2.0 - 2.0 * std::exp(ba * (xi - xib)));
    } else {
      const double Dc = D + w * (xib - xia) * std::exp(-lambda * (xib - xia));
      const double rho = (Tb - Ta) / (G * Dc);
      f.F2 = Tb - rho * G * ((2.0 - 2.0 * std::exp(ba * (xi - xib))) - w * (xi - xib) * std::exp(lambda * (xi - xib)));
    }
  } else {
    f.F2 = Tb;
  }
  f.F = f.F1 + f.F2;
  return f;
}

// Advances the state by one deformation: detects a reversal, records its turning points, picks the
// branch and evaluates it. Branch 1 or -1 is the skeleton on the rising or falling side, 10 or -10
// a rising or falling loop. P is where rising branches start and Q where falling ones start, each
// being the other's target.
double Device300Step(const Hdk1EntryTable& t, const Hdk1Device& d, double x, Hdk1State& s, Hdk1TurningPoints& stack) {
  const double xo = s.xo, Fo = s.Fo;
  // Taken before this step's extremes are merged in, so loops are scaled by the largest excursion
  // up to the previous step.
  const double xamp = std::max(s.xmax, -s.xmin);
  const double Famp = std::max(s.Fmax, -s.Fmin);
  // Overwrites the turning points in the state itself, so the pair last read is also what gets
  // saved.
  auto readLevel = [&](int k) {
    const std::array<double, 4> p = stack.Read(k);
    s.xP = p[0];
    s.TP = p[1];
    s.xQ = p[2];
    s.TQ = p[3];
  };
  if (x < xo) {
    if (s.direction == 1) {
      // Leaving the skeleton opens level 1 with a mirrored target: reversing at 5 with F2 = 30
      // stores Q as (5, 30) and P as (-5, -30).
      if (s.branch == 1) {
        s.TQ = Device300Skeleton(t, d, xo).F2;
        s.level = 1;
        s.xP = -xo;
        s.TP = -s.TQ;
      } else if (s.branch == 10) {
        // Reversal inside a loop: reload the current pair, evaluate F2 at the reversal point, then
        // go one level deeper. P is kept as the new target. xQ is moved to xo only further down,
        // because this evaluation still needs the old target.
        readLevel(s.level);
        s.TQ = Device300LoopBranch(t, d, xamp, Famp, s.xQ, s.TQ, s.xP, s.TP, xo).F2;
        s.level += 1;
      }
      s.reversal = -1;
      s.branch = -10;
      s.xQ = xo;
      s.Fneg = Fo;
    } else {
      s.reversal = 0;
    }
    s.direction = -1;
  } else if (x > xo) {
    // The same logic for a turn from falling to rising, with P and Q exchanged.
    if (s.direction == -1) {
      if (s.branch == -1) {
        s.TP = Device300Skeleton(t, d, xo).F2;
        s.level = 1;
        s.xQ = -xo;
        s.TQ = -s.TP;
      } else if (s.branch == -10) {
        readLevel(s.level);
        s.TP = Device300LoopBranch(t, d, xamp, Famp, s.xP, s.TP, s.xQ, s.TQ, xo).F2;
        s.level += 1;
      }
      s.reversal = 1;
      s.branch = 10;
      s.xP = xo;
      s.Fpos = Fo;
    } else {
      s.reversal = 0;
    }
    s.direction = 1;
  } else {
    s.reversal = 0;
  }
  // Must precede the branch search, which reads the pair for this level back from the store. Stale
  // data from an earlier loop at this level is overwritten.
  if (s.reversal != 0) stack.Write(s.level, {s.xP, s.TP, s.xQ, s.TQ});
  // The first movement chooses the skeleton side; with no movement yet the branch stays 0 and the
  // skeleton is used.
  if (s.branch == 0) s.branch = s.direction == 1 ? 1 : (s.direction == -1 ? -1 : 0);

  std::optional<double> F;
  if (s.branch == 10) {
    while (!F) {
      readLevel(s.level);
      if (x < s.xQ) {
        F = Device300LoopBranch(t, d, xamp, Famp, s.xQ, s.TQ, s.xP, s.TP, x).F;
      } else {
        // The target is reached, so this loop is closed. The interrupted branch in the same
        // direction lies two levels up: level 4 resumes level 2, while levels 2 and 1 drop to 0 or
        // below and return to the skeleton. The loop repeats because one large step may pass
        // several targets.
        s.level -= 2;
        if (s.level <= 0) {
          s.branch = 1;
          break;
        }
      }
    }
  } else if (s.branch == -10) {
    while (!F) {
      readLevel(s.level);
      if (x > s.xP) {
        F = Device300LoopBranch(t, d, xamp, Famp, s.xP, s.TP, s.xQ, s.TQ, x).F;
      } else {
        s.level -= 2;
        if (s.level <= 0) {
          s.branch = -1;
          break;
        }
      }
    }
  }
  if (!F) F = Device300Skeleton(t, d, x).F;
  s.xmax = std::max(s.xmax, x);
  s.Fmax = std::max(s.Fmax, *F);
  s.xmin = std::min(s.xmin, x);
  s.Fmin = std::min(s.Fmin, *F);
  // Without movement the previous tangent is kept, which avoids dividing by zero.
  if (x != xo) s.tangent = (*F - Fo) / (x - xo);
  s.xo = x;
  s.Fo = *F;
  return *F;
}

// ---- record store ----

namespace {

// Springs take the entry number from their parent element, whose table kind is 2 lower and whose
// sub-indexes are 0.
int EntryNumber(core::CoreState& st, const ElementAddress& e) {
  if (e.kind == core::TABLE_MUSS_SPRING || e.kind == core::TABLE_BMSS_SPRING)
    return ModelShort(st, ElementAddress{e.kind - 2, e.item, 0, 0}, RestIntegerField(3));
  return ModelShort(st, e, RestIntegerField(3));
}

// The area is an integer count times a real field. For springs, real fields 1 and 2 hold the
// shares written by ExpandDevice300Springs.
Hdk1Device DeviceOf(core::CoreState& st, const ElementAddress& e) {
  Hdk1Device d;
  d.h = ModelReal(st, e, RestRealField(1));
  d.A = static_cast<double>(ModelShort(st, e, RestIntegerField(4))) * ModelReal(st, e, RestRealField(2));
  d.p3 = ModelReal(st, e, RestRealField(3));
  d.p4 = ModelReal(st, e, RestRealField(4));
  d.p5 = ModelReal(st, e, RestRealField(5));
  return d;
}

// The element's history file, opened on the first use in a step and closed after it.
class FileTurningPoints final : public Hdk1TurningPoints {
 public:
  FileTurningPoints(core::CoreState& st, const ElementAddress& e)
      : file_(st.files, st.slots),
        key_{e.kind, static_cast<int16_t>(e.item), static_cast<int16_t>(e.sub1), static_cast<int16_t>(e.sub2)} {}
  // An exception escaping a destructor would terminate the program, so a failed close is
  // swallowed.
  ~FileTurningPoints() override {
    try {
      file_.Close();
    } catch (...) {
    }
  }
  std::array<double, 4> Read(int level) override {
    Open();
    return file_.ReadPoint(level);
  }
  void Write(int level, const std::array<double, 4>& p) override {
    Open();
    file_.WritePoint(level, p);
  }

 private:
  // Opening on demand means a step that stays on the skeleton without reversing does not touch the
  // file.
  void Open() {
    if (!file_.IsOpen()) file_.Open(key_);
  }
  core::ElementHistoryFile file_;
  core::ElementKey key_;
};

}  // namespace

// Returns an empty string when the record passes, otherwise the first problem found. Tables 1 to 4
// need at least one row, and the height must be nonzero because strain divides by it.
std::string CheckDevice300Record(core::CoreState& st, const ElementAddress& e, const core::CatalogueTableSet& set) {
  const int entry = EntryNumber(st, e);
  Hdk1EntryTable t;
  if (!CopyHdk1Entry(set, entry, t)) return "HDK1 の登録番号 " + std::to_string(entry) + " は 1～20 です";
  for (int k = 1; k <= 4; ++k)
    if (t.n[static_cast<size_t>(k)] == 0)
      return "HDK1 の登録番号 " + std::to_string(entry) + " の特性表 " + std::to_string(k) + " に行がありません";
  if (DeviceOf(st, e).h == 0.0) return "HDK1 の高さが 0 です";
  return "";
}

// A multi-spring parent just receives the elastic stiffness in two result fields. Other eligible
// kinds start with that stiffness as tangent and with direction, branch, level, turning points and
// extremes at zero.
void InitDevice300(core::CoreState& st, const ElementAddress& e) {
  const double k = ModelReal(st, e, ELASTIC_STIFFNESS_FIELD);
  if (e.kind == core::TABLE_MUSS || e.kind == core::TABLE_BMSS) {
    PutResultReal(st, e, 11, k);
    PutResultReal(st, e, 31, k);
    return;
  }
  if (!KindCanCarryDevice(e.kind)) return;
  for (int f = 3; f <= 6; ++f) PutResultShort(st, e, f, 0);
  PutResultReal(st, e, 21, k);
  for (int f = 22; f <= 33; ++f) PutResultReal(st, e, f, 0.0);
}

void UpdateDevice300(core::CoreState& st, const ElementAddress& e, const core::CatalogueTableSet& set, int16_t* I,
                     double* R) {
  // For other analysis kinds or codes outside 300 to 309 the words are left untouched; an unknown
  // entry, by contrast, sets the force to 0.
  if (st.options(core::OPTION_ANALYSIS_KIND) != 3 || I[0] < 300 || I[0] > 309) return;
  Hdk1EntryTable t;
  if (!CopyHdk1Entry(set, EntryNumber(st, e), t)) {
    R[45 - 1] = 0.0;
    return;
  }
  const Hdk1Device d = DeviceOf(st, e);
  Hdk1State s;
  s.direction = I[16 - 1];
  s.reversal = I[17 - 1];
  s.branch = I[18 - 1];
  s.level = I[19 - 1];
  // The order fixes the mapping to words 21 to 33: tangent is 21, xmax is 28, Fo is 33. Loading
  // and saving share this list, so reordering it would misread states saved earlier.
  double* words[13] = {&s.tangent, &s.xP, &s.Fpos, &s.TP, &s.xQ, &s.Fneg, &s.TQ,
                       &s.xmax, &s.Fmax, &s.xmin, &s.Fmin, &s.xo, &s.Fo};
  for (int j = 0; j < 13; ++j) *words[j] = R[21 + j - 1];
  double F = 0.0;
  {
    // The inner scope ends the store's lifetime, closing the history file before the words are
    // written back.
    FileTurningPoints stack(st, e);
    F = Device300Step(t, d, R[54 - 1], s, stack);
  }
  I[15 - 1] = 1;
  I[16 - 1] = static_cast<int16_t>(s.direction);
  I[17 - 1] = static_cast<int16_t>(s.reversal);
  I[18 - 1] = static_cast<int16_t>(s.branch);
  I[19 - 1] = static_cast<int16_t>(s.level);
  for (int j = 0; j < 13; ++j) R[21 + j - 1] = *words[j];
  R[45 - 1] = F;
}

void PrepareDevice300(core::CoreState& st, const ElementAddress& e, const core::CatalogueTableSet& set) {
  Hdk1EntryTable t;
  if (!CopyHdk1Entry(set, EntryNumber(st, e), t)) return;
  const Hdk1Device d = DeviceOf(st, e);
  // Multiplying h by the first row's lower strain bound gives a deformation of exactly that
  // strain, so the elastic stiffness is the skeleton's secant there.
  PutModelReal(st, e, ELASTIC_STIFFNESS_FIELD, Device300Skeleton(t, d, d.h * t.T(1, 1, 1)).K);
}

// Secant force and stiffness at the stored amplitude, which must be set beforehand. An unknown
// entry leaves the old values in place.
void Device300EquivalentStiffness(core::CoreState& st, const ElementAddress& e, const core::CatalogueTableSet& set) {
  Hdk1EntryTable t;
  if (!CopyHdk1Entry(set, EntryNumber(st, e), t)) return;
  const Hdk1Force f = Device300Skeleton(t, DeviceOf(st, e), ModelReal(st, e, AMPLITUDE_FIELD));
  PutModelReal(st, e, EQUIVALENT_FORCE_FIELD, f.F);
  PutModelReal(st, e, EQUIVALENT_STIFFNESS_FIELD, f.K);
}

namespace {
// Spring numbers start at 1 and go into sub1. The parent kind must be one of the two multi-spring
// tables.
ElementAddress SpringOf(const ElementAddress& e, int j) {
  return ElementAddress{e.kind == core::TABLE_MUSS ? core::TABLE_MUSS_SPRING : core::TABLE_BMSS_SPRING, e.item, j, 0};
}
}  // namespace

bool ExpandDevice300Springs(core::CoreState& st, const ElementAddress& e, int n) {
  if (e.kind != core::TABLE_MUSS && e.kind != core::TABLE_BMSS) return false;
  const double theta0 = ModelReal(st, e, 66);
  // All three spreads are checked before anything is written, so a false return leaves the springs
  // as they were.
  for (int mode : {SHEAR_SPREAD_STIFFNESS, SHEAR_SPREAD_RATIO, SHEAR_SPREAD_FORCE})
    if (!ShearSpringSpreadDefined(mode, n, theta0)) return false;
  std::vector<double> angles(static_cast<size_t>(n)), shares(static_cast<size_t>(n));
  // Each quantity has its own distribution mode; a spring's height and area fields therefore hold
  // shares, not copies.
  const std::pair<int, int> spreads[] = {{ELASTIC_STIFFNESS_FIELD, SHEAR_SPREAD_STIFFNESS},
                                         {RestRealField(1), SHEAR_SPREAD_RATIO},
                                         {RestRealField(2), SHEAR_SPREAD_FORCE}};
  for (const auto& [field, mode] : spreads) {
    DistributeOverShearSprings(mode, n, n, theta0, ModelReal(st, e, field), angles.data(), shares.data());
    for (int j = 1; j <= n; ++j) PutModelReal(st, SpringOf(e, j), field, shares[static_cast<size_t>(j - 1)]);
  }
  // The remaining fields are copied unchanged so that each spring can later be evaluated as an
  // element of its own.
  for (int j = 1; j <= n; ++j) {
    const ElementAddress sp = SpringOf(e, j);
    PutModelReal(st, sp, 61, angles[static_cast<size_t>(j - 1)]);
    PutModelShort(st, sp, 1, ModelShort(st, e, 1));
    for (int f = 21; f <= 30; ++f) PutModelShort(st, sp, f, ModelShort(st, e, f));
    for (int f = 43; f <= 45; ++f) PutModelReal(st, sp, f, ModelReal(st, e, f));
  }
  return true;
}

// Projects the amplitude pair onto each spring, evaluates the skeleton there and sums the results
// back into the parent. The springs must have been expanded first with the same n.
void Device300MssEquivalentStiffness(core::CoreState& st, const ElementAddress& e, int n,
                                     const core::CatalogueTableSet& set) {
  if (n <= 0) return;
  const double ax = ModelReal(st, e, 71), ay = ModelReal(st, e, 72);
  std::vector<double> forces(static_cast<size_t>(n), 0.0), stiffnesses(static_cast<size_t>(n), 0.0);
  for (int j = 1; j <= n; ++j) {
    const ElementAddress sp = SpringOf(e, j);
    double dj = 0.0;
    ShearSpringComponent(1, n, j, ax, ay, dj);
    PutModelReal(st, sp, AMPLITUDE_FIELD, dj);
    Hdk1EntryTable t;
    // A spring without a valid entry keeps zero force and stiffness, so it adds nothing to the
    // sums.
    if (!CopyHdk1Entry(set, EntryNumber(st, sp), t)) continue;
    const Hdk1Force f = Device300Skeleton(t, DeviceOf(st, sp), dj);
    forces[static_cast<size_t>(j - 1)] = f.F;
    stiffnesses[static_cast<size_t>(j - 1)] = f.K;
    PutModelReal(st, sp, EQUIVALENT_FORCE_FIELD, f.F);
    PutModelReal(st, sp, EQUIVALENT_STIFFNESS_FIELD, f.K);
  }
  double A = 0.0, B = 0.0;
  ShearSpringDirectionSums(2, n, n, forces.data(), A, B);
  // A and B are reused by the next call, so the force sums must be stored before the stiffness
  // sums are formed.
  PutModelReal(st, e, 73, A);
  PutModelReal(st, e, 74, B);
  ShearSpringDirectionSums(1, n, n, stiffnesses.data(), A, B);
  PutModelReal(st, e, 75, A);
  PutModelReal(st, e, 76, B);
}

}  // namespace devices
