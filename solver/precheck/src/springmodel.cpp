// The shear springs of a multi-shear-spring element: each spring gets its angle, the element's
// record integers and its share of the element's parameters and skeleton. A stiffness is shared
// by the sum of sin^2 over the spring angles, a force by the sum of sin, a displacement by their
// ratio. The writes of one element are gathered first and stored together, so that an element
// whose shares cannot be formed (a direction set with a zero sum, a zero stiffness under a
// force) is reported and leaves its springs as they were.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "devices/Device4000.h"
#include "devices/DeviceConventions.h"
#include "devices/Hdk1.h"
#include "devices/MultiShearKernels.h"
#include "devices/ShearSpringDirections.h"
#include "elementwrites.h"
#include "hysteresis/ModelCodes.h"
#include "precheck/elementmodels.h"
#include "precheck/skeleton.h"
#include "solvercore/elementfields.h"

namespace precheck {

using namespace core;
using devices::RestIntegerField;
using devices::RestRealField;

namespace {

// The rules must be applied together to keep a break on its line. With a sum of sin^2 of 3 and a
// sum of sin of 4, a stiffness of 300 and a force of 400 both become 100, so the displacement 400
// / 300 has to become 1, which is 3/4 of it.
enum Rule : int {
  COPY = devices::SHEAR_SPREAD_WHOLE,
  STIFFNESS = devices::SHEAR_SPREAD_STIFFNESS,
  FORCE = devices::SHEAR_SPREAD_FORCE,
  DISPLACEMENT = devices::SHEAR_SPREAD_RATIO,
};

// The last real field of a shear spring's restoring-force record; the next is its angle
// (MSS_SPRING_ANGLE).
constexpr int kLastRecordReal = RestRealField(devices::REST_REAL_COUNT);

// Gathers the values for the springs of one element in two maps keyed by spring and field. A later
// write to the same key replaces the earlier one, so the order of the calls matters where fields
// overlap. Nothing reaches the springs until Commit, which must come last.
class SpringBatch {
 public:
  SpringBatch(PreCheckState& s, int kind, int item, int n, ElementModelWork& work)
      : s_(s), element_(elem::Item(s, kind, item)), sk_(elem::SpringKindOf(kind)), item_(item), n_(n), work_(work) {
    // Read once, so that the distributions of a batch use the same direction and their angles
    // agree.
    theta0_ = element_.R(MSS_ELEMENT_DIRECTION);
  }

  const ItemRef& element() const { return element_; }
  int n() const { return n_; }

  // Every spring's field receives the element's value x by the rule.
  void Spread(int field, Rule rule, double x) {
    // An element without springs has nothing to share, and that is no failure.
    if (n_ <= 0) return;
    // The work arrays must hold at least n values; SetSpringModelParameters checks this before it
    // creates the batch.
    const int ld = static_cast<int>(work_.capacity());
    if (!devices::DistributeOverShearSprings(rule, ld, n_, theta0_, x, work_.angles.data(), work_.values.data())) {
      // The sums belong to the whole direction set, so the failure is booked on spring 1.
      Fail(1, field);
      return;
    }
    // Springs count from 1 and the work array from 0. The values are taken out at once because the
    // next distribution overwrites the array.
    for (int j = 1; j <= n_; ++j) Real(j, field, work_.values[static_cast<size_t>(j - 1)]);
  }
  // The element's own field by the rule.
  void Spread(int field, Rule rule) { Spread(field, rule, element_.R(field)); }
  void Zero(int field) { Spread(field, COPY, 0.0); }

  void Angles() {
    if (n_ <= 0) return;
    const int ld = static_cast<int>(work_.capacity());
    // Called for the angles it leaves in the work array; the distributed zeros are not used.
    devices::DistributeOverShearSprings(COPY, ld, n_, theta0_, 0.0, work_.angles.data(), work_.values.data());
    for (int j = 1; j <= n_; ++j) Real(j, MSS_SPRING_ANGLE, work_.angles[static_cast<size_t>(j - 1)]);
  }

  // Gate for the real values of the batch. Callers can divide without testing the divisor, since
  // an infinite or NaN result is caught here and makes the whole batch fail.
  void Real(int j, int field, double v) {
    // The angle lies just past the last record real and is the one field allowed beyond it.
    if (field > kLastRecordReal && field != MSS_SPRING_ANGLE) return Fail(j, field);
    if (!std::isfinite(v)) return Fail(j, field);
    reals_[{j, field}] = v;
  }
  void Short(int j, int field, int16_t v) { shorts_[{j, field}] = v; }
  // Copies the element's own integers, with both ends of the range included.
  void CopyShorts(int j, int first, int last) {
    for (int f = first; f <= last; ++f) Short(j, f, element_.S(f));
  }
  void CopyReals(int j, int first, int last) {
    for (int f = first; f <= last; ++f) Real(j, f, element_.R(f));
  }
  // A spring value written earlier in this batch, else the store's.
  double Get(int j, int field) const {
    // The Spread of a field has to come before Get, or the result is the value the store already
    // held for that spring.
    const auto found = reals_.find({j, field});
    return found != reals_.end() ? found->second : Spring(j).R(field);
  }

  // Completes spring j's skeleton from its K1, F1 and F2 with the ratios given (forces and
  // ratios mode); a bilinear skeleton keeps K3 = D2 = 0.
  struct Completed {
    double K2 = 0.0, K3 = 0.0, D1 = 0.0, D2 = 0.0;
  };
  // The ratios are the element's own, since K1 and K2 are divided by the same sum: 100 and 50 over
  // 4 become 25 and 12.5, still a ratio of 0.5.
  Completed Complete(int j, int16_t t, double a2, double a3) {
    // These are the spring's shares, so K1, F1 and, for type 2, F2 must have been spread before.
    // They are local copies, and a change made to them in the call below does not reach the batch.
    double K1 = Get(j, 21), F1 = Get(j, 26), F2 = t == 2 ? Get(j, 27) : 0.0;
    Completed c;
    SkeletonFromInputMode(0, t, K1, c.K2, c.K3, F1, F2, a2, a3, c.D1, c.D2);
    return c;
  }
  // Stores spring j's completed skeleton and the ratios it was completed with; a `gap` the
  // spring closes before it bears moves both break deformations.
  void StoreCompleted(int j, const Completed& c, double a2, double a3, std::optional<double> gap = std::nullopt) {
    // K1, F1 and F2 are not written here, because the spreads have already put them into the
    // batch.
    Real(j, ELEMENT_SECOND_STIFFNESS, c.K2);
    Real(j, ELEMENT_THIRD_STIFFNESS, c.K3);
    Real(j, ELEMENT_FIRST_BREAK_DEFORMATION, gap ? c.D1 + *gap : c.D1);
    Real(j, ELEMENT_SECOND_BREAK_DEFORMATION, gap ? c.D2 + *gap : c.D2);
    Real(j, ELEMENT_STIFFNESS_RATIOS, a2);
    Real(j, ELEMENT_STIFFNESS_RATIOS + 1, a3);
  }

  // Stores everything, or reports the first value that could not be formed and stores nothing.
  void Commit() {
    // Leaves before the first store, which is what keeps the springs of a failed element
    // unchanged.
    if (failed_) {
      WriteNonFiniteValue(s_.report, sk_, item_, failJ_, 0, failField_);
      return;
    }
    for (const auto& [at, v] : shorts_) Spring(at.first).SetS(at.second, v);
    for (const auto& [at, v] : reals_) Spring(at.first).SetR(at.second, v);
  }

 private:
  ItemRef Spring(int j) const { return elem::Spring(s_, sk_, item_, j); }
  // Keeps the first failure and drops later ones, which may merely follow from it, so the report
  // names the place where the trouble began.
  void Fail(int j, int field) {
    if (failed_) return;
    failed_ = true;
    failJ_ = j;
    failField_ = field;
  }

  PreCheckState& s_;
  ItemRef element_;
  int sk_, item_, n_;
  ElementModelWork& work_;
  double theta0_ = 0.0;
  // Keyed by spring number, counted from 1, and then field number.
  std::map<std::pair<int, int>, double> reals_;
  std::map<std::pair<int, int>, int16_t> shorts_;
  bool failed_ = false;
  int failJ_ = 0, failField_ = 0;
};

// Both bounds belong to the range.
bool In(int c, int lo, int hi) { return c >= lo && c <= hi; }

// Every routine starts with the stiffness share of K1 and the angles; `withRecord` adds the
// copy of K1 into the first record real.
void Start(SpringBatch& b, bool withRecord = false) {
  b.Spread(ELEMENT_INITIAL_STIFFNESS, STIFFNESS);
  // The record real receives the share of the element's K1, not of the element's own first record
  // real.
  if (withRecord) b.Spread(RestRealField(1), STIFFNESS, b.element().R(ELEMENT_INITIAL_STIFFNESS));
  b.Angles();
}

// Shares K1 and the break forces, then lets Complete derive each spring's remaining stiffnesses
// and break deformations. Types other than 1 and 2 get K1, the angles and the integers.
void Code0(SpringBatch& b) {
  const ItemRef& e = b.element();
  const int16_t t = e.S(core::ELEMENT_SKELETON_TYPE);
  const bool skeleton = t == 1 || t == 2;
  Start(b);
  if (skeleton) {
    b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
    // A type 1 skeleton has no second break; Complete uses 0 for F2 in that case.
    if (t == 2) b.Spread(ELEMENT_SECOND_BREAK_FORCE, FORCE);
  }
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    if (!skeleton) continue;
    const double a2 = e.R(ELEMENT_STIFFNESS_RATIOS), a3 = e.R(ELEMENT_STIFFNESS_RATIOS + 1);
    // Complete reads the spring's K1 and forces back from the batch, so this loop has to stay
    // behind the spreads above.
    b.StoreCompleted(j, b.Complete(j, t, a2, a3), a2, a3);
    b.Real(j, ELEMENT_STIFFNESS_RATIOS + 2, e.R(ELEMENT_STIFFNESS_RATIOS + 2));
  }
}

// Zeroes the skeleton apart from K1 (field 21) and the break forces 26 and 27, which the callers
// deal with themselves.
void ClearSkeleton(SpringBatch& b, int j) {
  for (int f : {11, 12, 16, 17, 22, 23}) b.Real(j, f, 0.0);
}

// The springs keep K1 as their skeleton; the rest is cleared. Of the record reals, the second is
// shared as a force, while the third and fourth pass whole.
void Code10(SpringBatch& b) {
  Start(b, true);
  b.Zero(26);
  b.Zero(27);
  b.Spread(RestRealField(2), FORCE);
  b.Spread(RestRealField(3), COPY);
  b.Spread(RestRealField(4), COPY);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
    ClearSkeleton(b, j);
  }
}

// Shares the skeleton already worked out for the element instead of completing it per spring,
// since Complete knows no third break. Type t has t breaks and t + 1 stiffnesses, so
// ELEMENT_INITIAL_STIFFNESS + t is the last branch: the fourth stiffness for type 3.
void Code80(SpringBatch& b, int16_t code) {
  const ItemRef& e = b.element();
  const int16_t t = e.S(core::ELEMENT_SKELETON_TYPE);
  Start(b);
  // Another type leaves K1 and the angles in the batch, and the caller still commits them.
  if (t < 1 || t > 3) return;
  b.Spread(ELEMENT_SECOND_STIFFNESS, STIFFNESS);
  b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
  b.Spread(ELEMENT_FIRST_BREAK_DEFORMATION, DISPLACEMENT);
  // The types build on one another: type 2 adds the second break to the first, and type 3 adds the
  // third to both.
  if (t >= 2) {
    b.Spread(ELEMENT_THIRD_STIFFNESS, STIFFNESS);
    b.Spread(ELEMENT_SECOND_BREAK_FORCE, FORCE);
    b.Spread(ELEMENT_SECOND_BREAK_DEFORMATION, DISPLACEMENT);
  }
  if (t == 3) {
    b.Spread(ELEMENT_FOURTH_STIFFNESS, STIFFNESS);
    b.Spread(ELEMENT_THIRD_BREAK_FORCE, FORCE);
    b.Spread(ELEMENT_THIRD_BREAK_DEFORMATION, DISPLACEMENT);
  }
  // The force floor of a falling last branch.
  if (e.R(ELEMENT_INITIAL_STIFFNESS + t) < 0.0) b.Spread(ELEMENT_80_LEAST_FORCE, FORCE);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
    // For code 80, fields 43, 45 and 47 are the stiffness ratios, which do not change when the
    // stiffnesses are divided by a common sum.
    for (int f : {43, 45, 47, 49, 50, 51, 52}) b.Real(j, f, e.R(f));
    // Code 81 runs its second and third segments on the ratios its skeleton derived into 56 and
    // 57; without them every spring would go flat beyond its second break.
    if (code == hyst::kModel81Code)
      for (int f : {56, 57}) b.Real(j, f, e.R(f));
  }
}

// Like code 10, the springs carry no breaks. Record real 3 is shared as a force; real 2 and fields
// 44 to 49 pass whole.
void Code95(SpringBatch& b) {
  Start(b, true);
  b.Zero(26);
  b.Zero(27);
  b.Spread(RestRealField(2), COPY);
  b.Spread(RestRealField(3), FORCE);
  for (int f = 44; f <= 49; ++f) b.Spread(f, COPY);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
    ClearSkeleton(b, j);
  }
}

void Code96(SpringBatch& b) {
  Start(b, true);
  b.Spread(ELEMENT_SECOND_STIFFNESS, STIFFNESS);
  b.Spread(ELEMENT_THIRD_STIFFNESS, STIFFNESS);
  b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
  // The fields zeroed in this routine are among those Skeleton::Code96 sets to 0 for the element,
  // so springs and element have the same branches.
  b.Zero(27);
  b.Spread(ELEMENT_FIRST_BREAK_DEFORMATION, COPY);
  b.Zero(12);
  b.Spread(ELEMENT_STIFFNESS_RATIOS, COPY);
  b.Zero(17);
  b.Spread(RestRealField(4), FORCE);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
  }
}

void Code97(SpringBatch& b) {
  Start(b, true);
  // The zeros of this routine cover the second and third stiffness, the second break and both
  // ratios, as in Skeleton::Code97: the springs are flat beyond their first break.
  b.Zero(22);
  b.Zero(23);
  b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
  b.Zero(27);
  b.Spread(ELEMENT_FIRST_BREAK_DEFORMATION, COPY);
  b.Zero(12);
  b.Zero(16);
  b.Zero(17);
  // F1 is real 2 times real 3, so sharing real 2 alone keeps the product right. With 20 and 0.5,
  // F1 is 10; over a sum of 4, real 2 becomes 5 and the product 2.5, which is 10 / 4.
  b.Spread(RestRealField(2), FORCE);
  b.Spread(RestRealField(3), COPY);
  b.Spread(RestRealField(4), FORCE);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, ELEMENT_DEPENDENCE_ROW, ELEMENT_DEPENDENCE_ROW);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
  }
}

void Code98(SpringBatch& b) {
  const ItemRef& e = b.element();
  const int16_t t = e.S(core::ELEMENT_SKELETON_TYPE);
  Start(b);
  // Shared ahead of the type test, so that springs of other types get their gap too.
  b.Spread(ELEMENT_98_GAP, DISPLACEMENT);
  if (t != 1 && t != 2) return;
  b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
  if (t == 2) b.Spread(ELEMENT_SECOND_BREAK_FORCE, FORCE);
  const double a2 = e.R(ELEMENT_STIFFNESS_RATIOS), a3 = e.R(ELEMENT_STIFFNESS_RATIOS + 1);
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    // Field 18 is the gap spread above; Get returns the spring's own share of it, not the
    // element's value.
    const double gap = b.Get(j, 18);
    // Complete knows nothing of the gap and places the breaks from the forces and stiffnesses;
    // StoreCompleted then shifts them by it.
    b.StoreCompleted(j, b.Complete(j, t, a2, a3), a2, a3, gap);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
  }
}

// The catalogue families: the spreads of the family, then per spring the record integers and
// its skeleton completed as the family's type.
enum class Family {
  Hdr1,
  Lpr1,
  Lpr2,
  Lpr3,
  Snr1,
  Erb1
};

// Works in two passes: spreads for the whole set, then a loop that copies unshared reals and
// completes the skeleton. A copy in the loop would replace a share of the same field, so its
// ranges leave out the shared fields; HDR1, for instance, shares 42 and 47 and copies 43 to 46.
void CatalogueFamily(SpringBatch& b, Family f) {
  const ItemRef& e = b.element();
  Start(b);
  b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
  // LPR2 has one break and thus no second force to share.
  if (f != Family::Lpr2) b.Spread(ELEMENT_SECOND_BREAK_FORCE, FORCE);
  b.Spread(RestRealField(1), DISPLACEMENT);
  switch (f) {
    case Family::Hdr1:
      b.Spread(RestRealField(2), FORCE);
      b.Spread(RestRealField(7), STIFFNESS);
      break;
    case Family::Lpr1:
      b.Spread(RestRealField(2), STIFFNESS);
      b.Spread(RestRealField(3), FORCE);
      b.Spread(RestRealField(9), STIFFNESS);
      break;
    case Family::Lpr2:
      b.Spread(RestRealField(2), FORCE);
      b.Spread(RestRealField(3), FORCE);
      break;
    case Family::Lpr3:
      b.Spread(RestRealField(6), STIFFNESS);
      b.Spread(RestRealField(7), FORCE);
      b.Spread(RestRealField(17), FORCE);
      // The yield point (field 58, 59) that a spring's reloading line aims at, in the spring's
      // own measure: without its displacement the line would aim above the skeleton.
      b.Spread(RestRealField(18), DISPLACEMENT);
      b.Spread(RestRealField(19), FORCE);
      break;
    case Family::Snr1:
      b.Spread(RestRealField(2), STIFFNESS);
      b.Spread(RestRealField(3), FORCE);
      b.Spread(RestRealField(19), STIFFNESS);
      b.Spread(RestRealField(20), STIFFNESS);
      break;
    case Family::Erb1:
      b.Spread(RestRealField(2), STIFFNESS);
      b.Spread(RestRealField(3), FORCE);
      break;
  }
  const int16_t t = f == Family::Lpr2 ? 1 : 2;
  // LPR1, SNR1 and ERB1 run flat beyond their second break.
  const bool flatThird = f == Family::Lpr1 || f == Family::Snr1 || f == Family::Erb1;
  // The catalogue skeletons of the flat families do not write the third ratio, so the element's
  // field is not consulted for them.
  const double a2 = e.R(ELEMENT_STIFFNESS_RATIOS), a3 = flatThird ? 0.0 : e.R(ELEMENT_STIFFNESS_RATIOS + 1);
  const double H = e.R(RestRealField(1));
  for (int j = 1; j <= b.n(); ++j) {
    b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
    b.CopyShorts(j, RestIntegerField(1), RestIntegerField(devices::REST_INTEGER_COUNT));
    // Relies on the spreads of K1, F1 and F2 at the top of this function.
    const SpringBatch::Completed c = b.Complete(j, t, a2, a3);
    b.Real(j, ELEMENT_SECOND_STIFFNESS, c.K2);
    b.Real(j, ELEMENT_FIRST_BREAK_DEFORMATION, c.D1);
    b.Real(j, ELEMENT_STIFFNESS_RATIOS, a2);
    if (t == 2) b.Real(j, ELEMENT_SECOND_BREAK_DEFORMATION, c.D2);
    switch (f) {
      case Family::Hdr1:
        // The third stiffness and its ratio are stored for HDR1 and LPR3, the two families with a
        // third branch of their own.
        b.Real(j, ELEMENT_THIRD_STIFFNESS, c.K3);
        b.Real(j, ELEMENT_STIFFNESS_RATIOS + 1, a3);
        b.CopyReals(j, 43, 46);
        break;
      case Family::Lpr1:
        // Field 47 is left out, as it is record real 7, which the next line derives from the
        // spring's second break.
        for (int field : {44, 45, 46, 48}) b.Real(j, field, e.R(field));
        b.Real(j, RestRealField(7), c.D2 / H);
        break;
      case Family::Lpr2:
        b.CopyReals(j, 44, 47);
        break;
      case Family::Lpr3: {
        b.Real(j, ELEMENT_THIRD_STIFFNESS, c.K3);
        b.Real(j, ELEMENT_STIFFNESS_RATIOS + 1, a3);
        b.CopyReals(j, 48, 52);
        // Follows the third branch from the second break up to the spring's share of Fsk in field
        // 57. With F2 = 100, Fsk = 160, K3 = 0.5 and D2 = 40, the displacement is 60 / 0.5 + 40 =
        // 160. A zero K3 gives a value that is not finite, which Real turns into a failure.
        const double d56 = (b.Get(j, 57) - b.Get(j, 27)) / c.K3 + c.D2;
        b.Real(j, RestRealField(16), d56);
        b.Real(j, RestRealField(13), d56 / H);
        break;
      }
      case Family::Snr1:
      case Family::Erb1:
        b.CopyReals(j, 44, 46);
        b.Real(j, RestRealField(7), c.D2 / H);
        break;
    }
  }
}

// Fills the springs of the device codes: integers first, then the record reals in the layout of
// the code's range, the angles, and last the skeleton if the coupling switch asks for one.
void DeviceSprings(SpringBatch& b, int c) {
  const ItemRef& e = b.element();
  for (int j = 1; j <= b.n(); ++j) {
    // Field 21 takes the code passed in, while the other integers come from the element.
    b.Short(j, 21, static_cast<int16_t>(c));
    for (int f : {22, 23, 26}) b.CopyShorts(j, f, f);
  }
  // m counts leading pairs of stiffnesses and is fixed at 1 for codes 1000 to 1199; g counts the
  // groups that follow.
  const int m = In(c, 1000, 1199) ? 1 : e.S(core::ELEMENT_CODE_PARAMETER);
  const int g = e.S(core::ELEMENT_CODE_SECOND_PARAMETER);
  if (In(c, 1000, 1009) || In(c, 1100, 1109) || In(c, 2000, 2009)) {
    for (int i = 1; i <= m; ++i) {
      // Pair i occupies reals 2i - 1 and 2i, so m = 2 fills reals 1 to 4.
      b.Spread(RestRealField(1 + 2 * (i - 1)), STIFFNESS);
      b.Spread(RestRealField(2 + 2 * (i - 1)), STIFFNESS);
    }
    if (!In(c, 2000, 2009)) {
      for (int i = 1; i <= g; ++i) {
        // These pairs start at real 3, right behind the single leading pair, since m is 1 for the
        // codes that get here. With g = 2 they fill reals 3 to 6.
        b.Spread(RestRealField(3 + 2 * (i - 1)), DISPLACEMENT);
        b.Spread(RestRealField(4 + 2 * (i - 1)), STIFFNESS);
      }
    }
  } else if (In(c, 1010, 1019) || In(c, 1110, 1119)) {
    b.Spread(RestRealField(1), STIFFNESS);
    for (int i = 1; i <= g; ++i) {
      const int f = 42 + 3 * (i - 1);
      b.Spread(f, DISPLACEMENT);
      b.Spread(f + 1, STIFFNESS);
      b.Spread(f + 2, STIFFNESS);
      // Groups are three fields apart but four more are copied, so the next group overwrites three
      // of them with shares. With g = 2, fields 42 to 47 end as shares and 48 to 51 stay whole.
      for (int k = 3; k <= 6; ++k) b.Spread(f + k, COPY);
    }
    // Must stay behind the loop: real 9 is field 49, which the loop copies whole when g is 2, and
    // this share has to replace it.
    b.Spread(RestRealField(9), FORCE);
  } else if (In(c, 1020, 1029) || In(c, 1120, 1129)) {
    b.Spread(RestRealField(1), STIFFNESS);
    for (int i = 1; i <= g; ++i) {
      const int f = 42 + 3 * (i - 1);
      b.Spread(f, DISPLACEMENT);
      b.Spread(f + 1, STIFFNESS);
      // Here the third field of a group is passed whole, whereas the range above shares it as a
      // stiffness.
      b.Spread(f + 2, COPY);
    }
  }
  // This routine does not go through Start, so it has to ask for the angles itself.
  b.Angles();
  // With the switch at 1 the springs also get a skeleton, shared and completed in the same way as
  // in Code0.
  if (e.S(core::ELEMENT_COUPLING_SWITCH) == 1) {
    b.Spread(ELEMENT_INITIAL_STIFFNESS, STIFFNESS);
    const int16_t t = e.S(core::ELEMENT_SKELETON_TYPE);
    if (t == 1 || t == 2) {
      b.Spread(ELEMENT_FIRST_BREAK_FORCE, FORCE);
      if (t == 2) b.Spread(ELEMENT_SECOND_BREAK_FORCE, FORCE);
      const double a2 = e.R(ELEMENT_STIFFNESS_RATIOS), a3 = e.R(ELEMENT_STIFFNESS_RATIOS + 1);
      for (int j = 1; j <= b.n(); ++j) {
        b.CopyShorts(j, ELEMENT_DEFINITION, ELEMENT_SKELETON_TYPE);
        b.StoreCompleted(j, b.Complete(j, t, a2, a3), a2, a3);
        b.Real(j, ELEMENT_STIFFNESS_RATIOS + 2, e.R(ELEMENT_STIFFNESS_RATIOS + 2));
      }
    }
  }
  if (In(c, 1000, 1199)) {
    for (int j = 1; j <= b.n(); ++j) {
      for (int f : {6, 29, 30}) b.CopyShorts(j, f, f);
    }
    b.Spread(RestRealField(18), FORCE);
    b.Spread(RestRealField(19), DISPLACEMENT);
  }
}

// The device spreads of the device models themselves; false when the direction set cannot
// carry them.
bool ExpandWithDeviceModel(PreCheckState& s, int kind, int item, int n, int code) {
  const devices::ElementAddress at{kind, item, 1, 1};
  // These routines work on the store directly and bypass the batch, so no Commit follows them. The
  // last return takes whatever code is left, which for the present caller is 4005.
  if (In(code, 300, 309)) return devices::ExpandDevice300Springs(s.core, at, n);
  if (code == 4000) return devices::ExpandDevice4000Springs(s.core, at, n);
  return devices::ExpandDevice4005Springs(s.core, at, n);
}

}  // namespace

bool elem::SpringSetAccepted(PreCheckState& s, const ItemRef& it) {
  // An empty text means the input is accepted. The text itself is not reported; it leads to one of
  // two messages below.
  const std::string problem = MultiShearInputError(s.core, it.kind, it.item, it.sub1, it.sub2);
  if (problem.empty()) return true;
  const int16_t springs = it.S(core::ELEMENT_CODE_PARAMETER);
  // A spring count below 0 or above the limit is reported on field 22, another problem on field
  // 23.
  const bool tooManySprings = springs < 0 || springs > kMaxComponentSprings;
  ReportElement(s, tooManySprings ? core::Message::kTooManyComponentSprings : core::Message::kSkeletonPointsOutOfRange, it.kind, it.item, it.sub1,
                it.sub2, tooManySprings ? 22 : 23);
  return false;
}

// Entry point for one element: finds its spring kind and count, sends the device models to their
// own expansion, and runs one batch routine for the remaining codes. Leaving before Commit stores
// nothing from the batch.
void SetSpringModelParameters(PreCheckState& s, int32_t kind, int16_t item, int16_t code, int16_t deviceFlag,
                              ElementModelWork& work) {
  const int sk = elem::SpringKindOf(kind);
  if (sk == 0) return;
  const int n = elem::ShearSpringCount(s, kind, item);
  // Has to precede the batch, whose distributions write n values into the work arrays.
  if (n > static_cast<int>(work.capacity())) {
    elem::ReportElement(s, core::Message::kTooManyShearSprings, kind, item, 1, 1, 0);
    return;
  }
  const int c = code;
  if (deviceFlag == 1 && (c == 4000 || c == 4005)) {
    if (n > 0 && !ExpandWithDeviceModel(s, kind, item, n, c)) WriteNonFiniteValue(s.report, sk, item, 1, 0, 41);
    return;
  }
  // Codes 300 to 309 arrive with device flag 0 but are expanded by their device routine, so they
  // must be caught before the flag 0 branch below.
  if (deviceFlag == 0 && In(c, 300, 309)) {
    if (n > 0 && !ExpandWithDeviceModel(s, kind, item, n, c)) WriteNonFiniteValue(s.report, sk, item, 1, 0, 21);
    return;
  }
  SpringBatch b(s, kind, item, n, work);
  if (deviceFlag == 1) {
    if (!In(c, 1000, 1199) && !In(c, 2000, 2099)) return;
    // Checked first because DeviceSprings takes its loop counts from the element's integers.
    if (!elem::SpringSetAccepted(s, b.element())) return;
    DeviceSprings(b, c);
  } else if (deviceFlag == 0) {
    if (c == 0) {
      Code0(b);
    } else if (c == 10 || c == 20 || c == 30) {
      Code10(b);
    } else if (c == hyst::kModel80Code || c == hyst::kModel81Code) {
      Code80(b, c);
    } else if (c == 95) {
      Code95(b);
    } else if (c == hyst::kModel96Code) {
      Code96(b);
    } else if (c == hyst::kModel97Code) {
      Code97(b);
    } else if (c == 98) {
      Code98(b);
    } else if (In(c, 100, 109) || In(c, 200, 209)) {
      // Whole decades are accepted from here on, so a code such as 117 falls to LPR1 without a
      // case of its own.
      CatalogueFamily(b, Family::Hdr1);
    } else if (In(c, 110, 119) || In(c, 210, 219)) {
      CatalogueFamily(b, Family::Lpr1);
    } else if (In(c, 120, 129)) {
      CatalogueFamily(b, Family::Lpr2);
    } else if (In(c, 130, 139)) {
      CatalogueFamily(b, Family::Lpr3);
    } else if (In(c, 140, 149)) {
      CatalogueFamily(b, Family::Snr1);
    } else if (In(c, 150, 159)) {
      CatalogueFamily(b, Family::Erb1);
    } else {
      return;
    }
  } else {
    return;
  }
  // The one place where gathered values are stored or their failure is reported; a new branch
  // above must reach it.
  b.Commit();
}

}  // namespace precheck
