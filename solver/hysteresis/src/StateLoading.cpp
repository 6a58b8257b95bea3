// Loading of an element's deformations and persistent state, and its store-back.
#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/ModelCodes.h"
#include "solvercore/catalogue.h"

namespace hyst {

namespace {

// The step is an integer count of microseconds; 2500 gives 0.0025 s.
double Dt(const LoadContext& lc) { return static_cast<double>(lc.step) / 1000000.0; }

// True when there is a base and it has exactly one freedom in group 4 or in group 5.
// LoadMultiShearWork uses it to decide whether an element standing on the ground has base motion
// to take off.
bool BaseTranslation(const core::CoreState& c) {
  return c.dofs.baseOrder > 0 && (c.dofs.count[4] == 1 || c.dofs.count[5] == 1);
}

// Quotient stored for a ratio field: a zero divisor (a response exactly at rest) gives 0.
double Ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The seven response quantities and the three increments, each from its response vector.
constexpr int kQuantitySlots[7] = {41, 42, 43, 44, 57, 58, 59};
// Paired by position with kQuantitySlots: slot 41 takes vector 1, slot 42 vector 5 and slot 57
// vector 2.
constexpr int kQuantityVectors[7] = {1, 5, 6, 7, 2, 3, 4};
constexpr int kIncrementSlots[3] = {82, 83, 84};
constexpr int kIncrementVectors[3] = {8, 9, 10};

// Fills the response slots by asking value for one vector number at a time, so each element kind
// only supplies how it reads a vector. Without increments, slots 82 to 84 keep what they held.
template <typename ValueOf>
void LoadQuantities(HysteresisState& s, bool increments, ValueOf value) {
  for (int q = 0; q < 7; ++q) s.R(kQuantitySlots[q]) = value(kQuantityVectors[q]);
  if (increments)
    for (int q = 0; q < 3; ++q) s.R(kIncrementSlots[q]) = value(kIncrementVectors[q]);
}

}  // namespace

// For callers holding only an address: it locates the element's fields and passes them to the
// overload below.
void LoadElementHysteresisState(LoadContext& lc, const ElementAddress& at, int rates, int drive, int set,
                                HysteresisState& s) {
  LoadElementHysteresisState(lc, detail::At(lc.core, at), rates, drive, set, s);
}

namespace {

// A displacement-driven element's rates in an elastic analysis: those of its motion.
[[gnu::always_inline]] inline void RatesOfTheMotion(HysteresisState& s) {
  s.R(kDeformation) = s.R(kRelativeDeformation);
  s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
  s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
}

// The state load for an element of `Element` (Fields, or HeldFields where every field read is
// held): the same reads in the same order either way.
template <typename Element>
void LoadState(const Element& el, double dt, int rates, int drive, int set, HysteresisState& s) {
  const ElementAddress& at = el.at;
  // A rates value of 1 is the elastic load, which needs no rule history. Here drive 0 takes the
  // deformation from the motion, and drive 1 works it out from the force.
  if (rates == 1) {
    if (drive == 0) {
      RatesOfTheMotion(s);
    } else if (drive == 1) {
      // The force and both divisors must already be in s, and the divisors must not be zero. A
      // force of 600 with divisors 200 and 3 gives a deformation of 1.
      s.R(kDeformation) = s.R(kForce) / s.R(kForceDivisor1) / s.R(kForceDivisor2);
      s.R(kPreviousDeformationAcceleration) = el.Rv(33, core::RESULT_DEFORMATION_ACCELERATION);
      s.R(kPreviousDeformationVelocity) = el.Rv(33, core::RESULT_DEFORMATION_VELOCITY);
      s.R(kPreviousDeformation) = el.Rv(33, core::RESULT_DEFORMATION);
      // Backward differences over the step, velocity first because the acceleration uses it. Going
      // from 0.010 to 0.012 in 0.01 s gives a velocity of 0.2; after a previous velocity of 0.1
      // the acceleration is 10.
      s.R(kDeformationVelocity) = (s.R(kDeformation) - s.R(kPreviousDeformation)) / dt;
      s.R(kDeformationAcceleration) = (s.R(kDeformationVelocity) - s.R(kPreviousDeformationVelocity)) / dt;
    }
    return;
  }
  if (rates != 2) return;
  // The end of the last step is read first, because the force, the deformation and the rates below
  // are built on it.
  s.R(kPreviousForce) = el.Rv(33, core::RESULT_FORCE);
  s.R(kPreviousDeformationAcceleration) = el.Rv(33, core::RESULT_DEFORMATION_ACCELERATION);
  s.R(kPreviousDeformationVelocity) = el.Rv(33, core::RESULT_DEFORMATION_VELOCITY);
  s.R(kPreviousDeformation) = el.Rv(33, core::RESULT_DEFORMATION);
  // A trial force on the old tangent. The caller must have set the force increment before this
  // load.
  s.R(kForce) = s.R(kPreviousForce) + s.R(kForceIncrement);
  if (drive == 0) s.R(kDeformationIncrement) = s.R(kRelativeDeformationIncrement);
  // The same division as in the elastic load, but applied to the increment, so the deformation is
  // carried forward from the stored one.
  if (drive == 1) s.R(kDeformationIncrement) = s.R(kForceIncrement) / s.R(kForceDivisor1) / s.R(kForceDivisor2);
  // Accumulated from the stored deformation rather than copied from the relative deformation, so
  // the two may differ for the same element.
  s.R(kDeformation) = s.R(kPreviousDeformation) + s.R(kDeformationIncrement);
  if (drive == 0) {
    s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
    s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
  } else if (drive == 1) {
    s.R(kDeformationVelocity) = (s.R(kDeformation) - s.R(kPreviousDeformation)) / dt;
    s.R(kDeformationAcceleration) = (s.R(kDeformationVelocity) - s.R(kPreviousDeformationVelocity)) / dt;
  }
  // The increments come after the rates, since they are the differences between this step's rates
  // and the stored ones.
  s.R(kDeformationAccelerationIncrement) = s.R(kDeformationAcceleration) - s.R(kPreviousDeformationAcceleration);
  s.R(kDeformationVelocityIncrement) = s.R(kDeformationVelocity) - s.R(kPreviousDeformationVelocity);
  s.R(kInitialStiffness) = el.Rv(25, core::ELEMENT_INITIAL_STIFFNESS);
  // Only frame elements get a reference stiffness here. Set 1 reads a stored value; set 0
  // multiplies the initial stiffness by the length, which must already be in s: 2000 and 3 give
  // 6000.
  if (at.kind == core::TABLE_FREL) {
    if (set == 1) s.R(kReferenceStiffness) = el.Rv(25, core::FRAME_ELEMENT_SECOND_REFERENCE_STIFFNESS);
    if (set == 0) s.R(kReferenceStiffness) = s.R(kInitialStiffness) * s.R(kLength);
  }
  // Each set has its own break points and stiffness ratios. Set 1 exists for frame elements alone,
  // so for another kind it leaves the skeleton slots unchanged.
  if (set == 0) {
    detail::LoadSkeletonBreaks(el, s, core::ELEMENT_FIRST_BREAK_DEFORMATION, core::ELEMENT_STIFFNESS_RATIOS);
  } else if (set == 1 && at.kind == core::TABLE_FREL) {
    detail::LoadSkeletonBreaks(el, s, core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS,
                               core::FRAME_ELEMENT_SECOND_STIFFNESS_RATIOS);
  }
  // Keep this ahead of the rule work state, so that an origin carried by the work state would not
  // be overwritten by this starting value.
  s.R(kOriginDeformation) = s.R(kPreviousDeformation);
  detail::LoadRuleWorkState(el, s);
  s.I(kRestoringForceCode) = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  // Slots 21 to 23 lie 5 to 7 fields after RESULT_RULE_INTEGERS. StoreResults writes the same
  // slots back, so the two offsets must change together.
  for (int k = 21; k <= 23; ++k) s.I(k) = el.S(31, core::RESULT_RULE_INTEGERS + k - 16);
  // Code 95 carries four more reals, slots 111 to 114. They are kept in fields 41 to 44, or 81 to
  // 84 for a frame element, and StoreResults uses the same bases.
  if (s.I(kRestoringForceCode) == 95) {
    const int base = at.kind == core::TABLE_FREL ? 81 : 41;
    for (int k = 0; k < 4; ++k) s.R(111 + k) = el.Rv(33, base + k);
  }
}

}  // namespace

namespace {

// The load from the columns where every field it may read is held there: unit 23 field 21, unit
// 31 fields 1-10, unit 25 up to field 27 (128 for a frame element's second set), unit 33 up to
// field 44 (84 for a frame element).
[[gnu::noinline]] void LoadHeldOrNot(LoadContext& lc, const detail::Fields& el, int rates, int drive, int set,
                                     HysteresisState& s) {
  const double dt = Dt(lc);
  const bool frame = el.at.kind == core::TABLE_FREL;
  // The remaining combinations read no element field in LoadState, so locating columns for them
  // would gain nothing.
  if (rates == 2 || (rates == 1 && drive == 1)) {
    using detail::HeldFields;
    // A force-driven elastic load reads three result fields only, so unit 33 is enough for it.
    const HeldFields held(el, rates == 2 ? HeldFields::kUnit23 | HeldFields::kUnit31 | HeldFields::kUnit25 | HeldFields::kUnit33
                                         : HeldFields::kUnit33);
    // The limits are the highest fields LoadState may read, given in the order unit 23, 31, 25 and
    // 33. If LoadState comes to read a higher field, raise them here. The check is made once for
    // the whole load, which then runs either entirely on held columns or entirely on the ordinary
    // fields.
    if (rates == 2 ? held.Holds(21, 10, frame && set == 1 ? 128 : 27, frame ? 84 : 44) : held.Holds(0, 0, 0, 14))
      return LoadState(held, dt, rates, drive, set, s);
  }
  // Some field was not held, or none is needed: the same load through the ordinary access gives
  // the same values.
  LoadState(el, dt, rates, drive, set, s);
}

}  // namespace

void LoadElementHysteresisState(LoadContext& lc, const detail::Fields& el, int rates, int drive, int set,
                                HysteresisState& s) {
  if (rates == 1 && drive == 0) return RatesOfTheMotion(s);  // nothing of the element read
  LoadHeldOrNot(lc, el, rates, drive, set, s);
}

void LoadSpringResponse(LoadContext& lc, const ElementAddress& at, HysteresisState& s) {
  LoadSpringResponse(lc, detail::At(lc.core, at), s);
}

// Turns the response vectors into one element's own motion. For the five spring kinds it goes on
// to estimate the force and load the state; for TABLE_FRAM and TABLE_FRMA it stops at the
// quantities. Another kind leaves s unchanged.
void LoadSpringResponse(LoadContext& lc, const detail::Fields& el, HysteresisState& s) {
  core::CoreState& c = lc.core;
  const ElementAddress& at = el.at;
  const ResponseVectors& v = *lc.vectors;
  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  const core::DofGroups& g = c.dofs;
  switch (at.kind) {
    case core::TABLE_FLTO:
    case core::TABLE_BATO:
    case core::TABLE_SWAY:
    case core::TABLE_ROCK:
    case core::TABLE_VERT: {
      // These two are not needed by the load itself. StoreResults uses them at the end of the step
      // to add this step's energy to the running total.
      s.R(kPreviousRelativeDeformation) = el.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
      s.R(kEnergy) = el.Rv(33, core::RESULT_ENERGY);
      if (at.kind == core::TABLE_FLTO) {
        // Freedom 0 stands for "no such freedom" and reads as zero motion. With a first freedom of
        // 31, item 2 reads freedom 32.
        const int floorDof = g.count[3] > 0 ? g.first[3] + at.item - 1 : 0;
        const bool base = g.baseOrder > 0 && g.count[6] == 1;
        LoadQuantities(s, full, [&](int k) {
          return (floorDof > 0 ? v.At(k, floorDof) : 0.0) - (base ? v.At(k, g.first[6]) : 0.0);
        });
      } else if (at.kind == core::TABLE_BATO) {
        LoadQuantities(s, full, [&](int k) { return g.count[6] > 0 ? v.At(k, g.first[6]) : 0.0; });
      } else if (at.kind == core::TABLE_SWAY) {
        const double angle = el.Rv(25, core::ELEMENT_SPRING_ANGLE);
        // Without exactly one base rotation the lever is set to 0, so no turning part enters the
        // reading.
        const double lever = g.count[6] == 1 ? el.Rv(25, core::ELEMENT_SPRING_LEVER) : 0.0;
        LoadQuantities(s, full, [&](int k) { return AngledSpringValue(c, at.item, angle, lever, v.v[k - 1]); });
      } else if (at.kind == core::TABLE_ROCK) {
        const double angle = el.Rv(25, core::ELEMENT_SPRING_ANGLE);
        LoadQuantities(s, full, [&](int k) { return BaseSpringValue(c, at.item, angle, v.v[k - 1]); });
      } else if (at.kind == core::TABLE_VERT) {
        // Its own deformation, so that a rule that yields is followed.
        LoadQuantities(s, full, [&](int k) { return VerticalSpringValue(c, at.item, v.v[k - 1]); });
      }
      // The stored tangent, which serves as the stiffness for this step's force estimate.
      s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
      if (!full) {
        // Elastic analyses take the whole force from the whole deformation: a tangent of 500 at
        // 0.02 gives 10.
        s.R(kForce) = s.R(kTangentStiffness) * s.R(kRelativeDeformation);
        LoadElementHysteresisState(lc, el, 1, 0, 0, s);
      } else {
        // Must be set before the state load, which adds it to the stored force. A tangent of 500
        // and an increment of 0.002 give 1, so a stored force of 40 becomes a trial force of 41.
        s.R(kForceIncrement) = s.R(kTangentStiffness) * s.R(kRelativeDeformationIncrement);
        LoadElementHysteresisState(lc, el, 2, 0, 0, s);
      }
      break;
    }
    case core::TABLE_FRAM: {
      const double angle = el.Rv(25, core::FRAME_ANGLE);
      // With no floor rotations in the model the lever is not read and counts as 0.
      const double lever = g.count[3] > 0 ? el.Rv(25, core::FRAME_LEVER) : 0.0;
      LoadQuantities(s, full, [&](int k) { return AngledSpringValue(c, at.item, angle, lever, v.v[k - 1]); });
      break;
    }
    case core::TABLE_FRMA: {
      // The level read as NodeSpringValue reads it, with its cosine, sine and freedoms worked out
      // once for all the vectors instead of once per vector.
      const int floor = el.S(23, core::FRAME_LEVEL_FLOOR);
      const double angle = el.Rv(25, core::FRAME_ANGLE);
      const double lever = el.Rv(25, core::FRAME_LEVER);
      const int direction = at.item;
      // Items other than 1 and 2 have no direction to read. The slots are still filled, with
      // zeros, so nothing of an earlier element stays in s.
      if (direction != 1 && direction != 2) {
        LoadQuantities(s, full, [](int) { return 0.0; });
        break;
      }
      double cs = 1.0, sn = 0.0;
      detail::CosSin(angle, cs, sn, false);
      // Floors are numbered from 1 and the freedom lookup from 0, hence floor - 1.
      const int gx = detail::GroupDof(g, 1, floor - 1), gy = detail::GroupDof(g, 2, floor - 1),
                gr = detail::GroupDof(g, 3, floor - 1);
      LoadQuantities(s, full, [&](int k) {
        return detail::ReadSpringValue(direction, cs, sn, lever, gx, gy, gr, v.v[static_cast<std::size_t>(k - 1)]);
      });
      break;
    }
    default: break;
  }
}

// Prepares the TABLE_FRMA read of LoadSpringResponse once, so that LoadKeptLevelResponse can
// repeat it without reading the element. On false, kept is blank and must not be used. The kept
// values hold only as long as the floor, the angle, the lever and the freedom numbering do not
// change.
bool KeepLevelRead(const core::CoreState& c, const detail::Fields& el, KeptLevelRead& kept) {
  kept = {};
  const int direction = el.at.item;
  if (el.at.kind != core::TABLE_FRMA || (direction != 1 && direction != 2)) return false;
  const detail::Fields::Column<std::int16_t> model = el.LocatedColumnOf<std::int16_t>(23);
  const detail::Fields::Column<double> reals = el.LocatedColumnOf<double>(25);
  // All three fields must lie in located columns; there is no fallback here, and the caller has to
  // take the ordinary load instead.
  if (!model.Has(core::FRAME_LEVEL_FLOOR) || !reals.Has(core::FRAME_ANGLE) || !reals.Has(core::FRAME_LEVER))
    return false;
  const int floor = model(core::FRAME_LEVEL_FLOOR);
  const core::DofGroups& g = c.dofs;
  kept.direction = direction;
  // The same freedoms, cosine and sine as in the TABLE_FRMA case of LoadSpringResponse. The two
  // must stay alike, or the kept read would give other values than the ordinary one.
  kept.gx = detail::GroupDof(g, 1, floor - 1);
  kept.gy = detail::GroupDof(g, 2, floor - 1);
  kept.gr = detail::GroupDof(g, 3, floor - 1);
  detail::CosSin(reals(core::FRAME_ANGLE), kept.c, kept.sn, false);
  kept.lever = reals(core::FRAME_LEVER);
  return true;
}

// Needs a KeptLevelRead for which KeepLevelRead returned true. It fills the response quantities
// only; no force and no rule state are loaded.
void LoadKeptLevelResponse(LoadContext& lc, const KeptLevelRead& r, HysteresisState& s) {
  const ResponseVectors& v = *lc.vectors;
  const bool full = lc.core.options(core::OPTION_ANALYSIS_KIND) == 3;
  if (r.gy == 0 && r.gr == 0) {
    // A floor of X alone: Y and R read +0, and their products with the cosine or sine and the
    // lever are the same at every read. SpringValue's sums in its order with them.
    const double yc = 0.0 * r.c, ys = 0.0 * r.sn, rl = 0.0 * r.lever;
    // Direction 1 projects onto the cosine and direction 2 onto the negative sine. With a cosine
    // of 0.8, a sine of 0.6 and x = 0.05 they give 0.04 and -0.03. The zero terms stay in the sums
    // because they can decide the sign of a zero result.
    if (r.direction == 1) {
      LoadQuantities(s, full, [&](int k) {
        const double x = detail::ValueAt(v.v[static_cast<std::size_t>(k - 1)], r.gx);
        return x * r.c + ys - rl;
      });
    } else {
      LoadQuantities(s, full, [&](int k) {
        const double x = detail::ValueAt(v.v[static_cast<std::size_t>(k - 1)], r.gx);
        return yc - x * r.sn + rl;
      });
    }
    return;
  }
  // The floor has a Y or rotation freedom, so the full projection is needed.
  LoadQuantities(s, full, [&](int k) {
    return detail::ReadSpringValue(r.direction, r.c, r.sn, r.lever, r.gx, r.gy, r.gr, v.v[static_cast<std::size_t>(k - 1)]);
  });
}

void LoadShearSpringResponse(LoadContext& lc, const ElementAddress& at, const MultiShearWork& w, HysteresisState& s) {
  LoadShearSpringResponse(lc, detail::At(lc.core, at), w, s);
}

// Projects the parent element's X and Y motions onto the spring's own direction. With a cosine of
// 0.6 and a sine of 0.8, X = 10 and Y = 5 give 6 + 4 = 10. The work w must have been filled for
// the parent element first. Both the rule load and the device driver use this, each with its own
// reading, which decides how the direction is snapped.
void ProjectShearSpringWork(const detail::Fields& spring, const MultiShearWork& w, const MultiShearReading& how,
                            bool increments, HysteresisState& s) {
  double c = 1.0, sn = 0.0;
  detail::CosSin(spring.Rv(25, core::MSS_SPRING_ANGLE), c, sn, how.snapDirection);
  s.R(kAbsoluteAcceleration) = c * w.W(MSS_W_X_ABSOLUTE_ACCELERATION) + sn * w.W(MSS_W_Y_ABSOLUTE_ACCELERATION);
  s.R(kRelativeAcceleration) = c * w.W(MSS_W_X_RELATIVE_ACCELERATION) + sn * w.W(MSS_W_Y_RELATIVE_ACCELERATION);
  s.R(kRelativeVelocity) = c * w.W(MSS_W_X_RELATIVE_VELOCITY) + sn * w.W(MSS_W_Y_RELATIVE_VELOCITY);
  s.R(kRelativeDeformation) = c * w.W(MSS_W_X_RELATIVE_DEFORMATION) + sn * w.W(MSS_W_Y_RELATIVE_DEFORMATION);
  s.R(kRockingAcceleration) = c * w.W(MSS_W_X_ROCKING_ACCELERATION) + sn * w.W(MSS_W_Y_ROCKING_ACCELERATION);
  s.R(kRockingVelocity) = c * w.W(MSS_W_X_ROCKING_VELOCITY) + sn * w.W(MSS_W_Y_ROCKING_VELOCITY);
  s.R(kRockingDeformation) = c * w.W(MSS_W_X_ROCKING_DEFORMATION) + sn * w.W(MSS_W_Y_ROCKING_DEFORMATION);
  // LoadMultiShearWork fills the increments only in analysis kind 3, so callers pass true only
  // then.
  if (!increments) return;
  s.R(kRelativeAccelerationIncrement) =
      c * w.W(MSS_W_X_ACCELERATION_INCREMENT) + sn * w.W(MSS_W_Y_ACCELERATION_INCREMENT);
  s.R(kRelativeVelocityIncrement) = c * w.W(MSS_W_X_VELOCITY_INCREMENT) + sn * w.W(MSS_W_Y_VELOCITY_INCREMENT);
  s.R(kRelativeDeformationIncrement) = c * w.W(MSS_W_X_DEFORMATION_INCREMENT) + sn * w.W(MSS_W_Y_DEFORMATION_INCREMENT);
}

// The shear spring's counterpart of LoadSpringResponse: the motion comes from the parent's work
// instead of the response vectors, and the force estimate and state load follow in the same way.
void LoadShearSpringResponse(LoadContext& lc, const detail::Fields& el, const MultiShearWork& w, HysteresisState& s) {
  if (el.at.kind != core::TABLE_MUSS_SPRING && el.at.kind != core::TABLE_BMSS_SPRING) return;
  const bool full = lc.core.options(core::OPTION_ANALYSIS_KIND) == 3;
  ProjectShearSpringWork(el, w, kRuleReading, full, s);
  s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
  if (!full) {
    s.R(kForce) = s.R(kTangentStiffness) * s.R(kRelativeDeformation);
    LoadElementHysteresisState(lc, el, 1, 0, 0, s);
  } else {
    // Set ahead of the state load, which forms the trial force from it.
    s.R(kForceIncrement) = s.R(kTangentStiffness) * s.R(kRelativeDeformationIncrement);
    LoadElementHysteresisState(lc, el, 2, 0, 0, s);
  }
}

void LoadMultiShearResponse(LoadContext& lc, const ElementAddress& at, MultiShearWork& w) {
  LoadMultiShearResponse(lc, detail::At(lc.core, at), w);
}

// The rule models' reading of the work; UpdateMultiShearElement fills the same work with the
// device reading.
void LoadMultiShearResponse(LoadContext& lc, const detail::Fields& el, MultiShearWork& w) {
  LoadMultiShearWork(lc, el, kRuleReading, w);
}

// Gathers what all shear springs of one element share: its last results and the motion of its
// upper end relative to its lower end in X and Y. The work is cleared first, so an element of
// another kind ends with cleared work.
void LoadMultiShearWork(LoadContext& lc, const detail::Fields& el, const MultiShearReading& how, MultiShearWork& w) {
  w.Clear();
  const ElementAddress& at = el.at;
  if (at.kind != core::TABLE_MUSS && at.kind != core::TABLE_BMSS) return;
  core::CoreState& c = lc.core;
  const ResponseVectors& v = *lc.vectors;
  const core::DofGroups& g = c.dofs;
  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  w.W(MSS_W_X_PREVIOUS_DEFORMATION) = el.Rv(33, core::MSS_RESULT_X_DEFORMATION);
  w.W(MSS_W_X_PREVIOUS_FORCE) = el.Rv(33, core::MSS_RESULT_X_FORCE);
  w.W(MSS_W_X_ENERGY) = el.Rv(33, core::MSS_RESULT_X_ENERGY);
  w.W(MSS_W_Y_PREVIOUS_DEFORMATION) = el.Rv(33, core::MSS_RESULT_Y_DEFORMATION);
  w.W(MSS_W_Y_PREVIOUS_FORCE) = el.Rv(33, core::MSS_RESULT_Y_FORCE);
  w.W(MSS_W_Y_ENERGY) = el.Rv(33, core::MSS_RESULT_Y_ENERGY);
  // The X slots of V1..V10, in that order.
  constexpr int kXSlot[10] = {MSS_W_X_ABSOLUTE_ACCELERATION, MSS_W_X_ROCKING_ACCELERATION,
                              MSS_W_X_ROCKING_VELOCITY, MSS_W_X_ROCKING_DEFORMATION,
                              MSS_W_X_RELATIVE_ACCELERATION, MSS_W_X_RELATIVE_VELOCITY,
                              MSS_W_X_RELATIVE_DEFORMATION, MSS_W_X_ACCELERATION_INCREMENT,
                              MSS_W_X_VELOCITY_INCREMENT, MSS_W_X_DEFORMATION_INCREMENT};
  const ElementEnds ends = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2),
                                       el.S(23, core::ELEMENT_END_ORDER), ElementEnds{});
  const bool baseElement = at.kind == core::TABLE_BMSS;
  // An element on the base turns with the single base rotation, the others with the floor
  // rotations.
  const bool rotation = baseElement ? g.count[6] == 1 : g.count[3] > 0;
  // Each end turns about its own floor's centre, or the base's under an element from the
  // ground: the end given first reads end 1's levers, the other end 2's.
  const int order = el.S(23, core::ELEMENT_END_ORDER);
  // An order of 3, for example, gives the upper end the levers of end 1 and the lower end those of
  // end 2. An order outside 1 to 4 makes both ends use end 2's levers.
  const bool lowerIsEnd1 = order == 1 || order == 2, upperIsEnd1 = order == 3 || order == 4;
  // k is the plan direction, 1 for X and 2 for Y. The levers depend on it and are therefore worked
  // out again for each direction.
  for (int k = 1; k <= 2; ++k) {
    auto planLever = [&](int end) {
      // Some readings drop the lever when the model has no rotation; the others still work it out.
      if (how.leverOnlyWithRotation && !rotation) return 0.0;
      return core::MssPlanLever(el.Rv(25, core::MssEndLeverField(end, 1)), el.Rv(25, core::MssEndLeverField(end, 2)),
                                el.Rv(25, core::MSS_ELEMENT_DIRECTION), k);
    };
    const double lever = planLever(!baseElement && upperIsEnd1 ? 1 : 2);
    const double lowerLever = planLever(!baseElement && lowerIsEnd1 ? 1 : 2);
    // Vectors 8 to 10 are the increments, which are read only in analysis kind 3.
    const int last = full ? 10 : 7;
    for (int vk = 1; vk <= last; ++vk) {
      const std::vector<double>& x = v.v[static_cast<std::size_t>(vk - 1)];
      double value = 0.0;
      if (baseElement) {
        // An element on the base takes the base motion alone; there is no lower end to take off.
        value = AngledSpringValue(c, k, 0.0, lever, x);
      } else {
        const double upper = NodeSpringValue(c, ends.upper, k, 0.0, lever, x);
        double lower = 0.0;
        // A lower end of 1 or more is a floor. Otherwise the element stands on the ground: the
        // base motion is taken off if the base translates, and a fixed ground counts as 0. An
        // upper value of 0.030 over a lower one of 0.012 gives 0.018.
        if (ends.lower >= 1) {
          lower = NodeSpringValue(c, ends.lower, k, 0.0, lowerLever, x);
        } else if (BaseTranslation(c)) {
          lower = AngledSpringValue(c, k, 0.0, lowerLever, x);
        }
        value = upper - lower;
      }
      // The table lists the X slots only; WorkDirectionSlot turns each one into the slot for
      // direction k.
      w.W(WorkDirectionSlot(kXSlot[vk - 1], k)) = value;
    }
  }
  if (full) {
    w.W(MSS_W_FIRST_BREAK_DEFORMATION) = el.Rv(25, core::ELEMENT_FIRST_BREAK_DEFORMATION);
    w.W(MSS_W_SECOND_BREAK_DEFORMATION) = el.Rv(25, core::ELEMENT_SECOND_BREAK_DEFORMATION);
    w.S(MSS_S_RESTORING_FORCE_CODE) = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
    w.S(MSS_S_RULE_TYPE) = el.S(23, core::ELEMENT_RULE_TYPE);
    w.S(MSS_S_SKELETON_TYPE) = el.S(23, core::ELEMENT_SKELETON_TYPE);
    // When the reading does not ask for the row, the slot stays as the clearing left it.
    if (how.keepDependenceRow) w.S(MSS_S_DEPENDENCE_ROW) = el.S(23, core::ELEMENT_DEPENDENCE_ROW);
  }
}

void StoreHysteresisState(core::CoreState& core, const ElementAddress& at, int mode, HysteresisState& s) {
  StoreHysteresisState(core, detail::At(core, at), mode, s);
}

namespace {

// The store-back of a spring's or a mode-0 frame element's results through `Element` (Fields, or
// HeldFields where every field written is held); the floor element's share goes through `el`.
template <typename Element>
void StoreResults(core::CoreState& core, const Element& results, const detail::Fields& el, bool full,
                  HysteresisState& s, const detail::LocatedElements& located) {
  const ElementAddress& at = el.at;
  const int kind = at.kind;
  // Analysis kind 3 stores the motion, the force and the rule's memory. The elastic analyses store
  // the motion and the force alone.
  if (full) {
    results.PutR(33, core::RESULT_DEFORMATION_ACCELERATION, s.R(kDeformationAcceleration));
    results.PutR(33, core::RESULT_DEFORMATION_VELOCITY, s.R(kDeformationVelocity));
    results.PutR(33, core::RESULT_DEFORMATION, s.R(kDeformation));
    results.PutR(33, core::RESULT_FORCE, s.R(kForce));
    // Frame elements also keep the ratio of their own motion to the relative motion, and the
    // step's increments.
    if (kind == core::TABLE_FREL) {
      results.PutR(33, core::RESULT_FRAME_ELEMENT_ACCELERATION_RATIO,
                   Ratio(s.R(kDeformationAcceleration), s.R(kRelativeAcceleration)));
      results.PutR(33, core::RESULT_FRAME_ELEMENT_VELOCITY_RATIO,
                   Ratio(s.R(kDeformationVelocity), s.R(kRelativeVelocity)));
      results.PutR(33, core::RESULT_FRAME_ELEMENT_DEFORMATION_RATIO,
                   Ratio(s.R(kDeformation), s.R(kRelativeDeformation)));
      results.PutR(33, core::RESULT_FRAME_ELEMENT_ACCELERATION_INCREMENT, s.R(kDeformationAccelerationIncrement));
      results.PutR(33, core::RESULT_FRAME_ELEMENT_VELOCITY_INCREMENT, s.R(kDeformationVelocityIncrement));
      results.PutR(33, core::RESULT_FRAME_ELEMENT_DEFORMATION_INCREMENT, s.R(kDeformationIncrement));
    }
    // For device codes and the VED1 code the stored rule memory is left untouched. For the rest,
    // real slots 21 to 40 go to the fields of the same numbers.
    if (s.I(kRestoringForceCode) < kDeviceStepCodeFirst && s.I(kRestoringForceCode) != core::VED1_CATALOGUE_CODE) {
#pragma GCC unroll 20
      for (int k = 21; k <= 40; ++k) results.PutR(33, k, s.R(k));
      results.PutS(31, core::RESULT_DIRECTION_WORD_1, s.I(kDirectionWord1));
      results.PutS(31, core::RESULT_DIRECTION_WORD_2, s.I(kDirectionWord2));
      // Integer slots 16 to 23 go to fields 3 to 10, after the two direction words.
      for (int k = 16; k <= 23; ++k) results.PutS(31, k - 13, s.I(k));
      if (s.I(kRestoringForceCode) == 95) {
        const int base = kind == core::TABLE_FREL ? 81 : 41;
        for (int k = 0; k < 4; ++k) results.PutR(33, base + k, s.R(111 + k));
      }
    }
  } else {
    results.PutR(33, core::RESULT_DEFORMATION_ACCELERATION, s.R(kDeformationAcceleration));
    results.PutR(33, core::RESULT_DEFORMATION_VELOCITY, s.R(kDeformationVelocity));
    results.PutR(33, core::RESULT_DEFORMATION, s.R(kDeformation));
    // The elastic analyses load no state: the energy's trapezoid takes the force the element
    // ended its last step with from the store, and keeps this step's for the next. Without it
    // every step counted half its own force alone and the strain energy drifted upward.
    s.R(kPreviousForce) = results.Rv(33, core::RESULT_FORCE);
    // Must follow the read above, because it overwrites the field that the previous force was just
    // taken from.
    results.PutR(33, core::RESULT_FORCE, s.R(kForce));
  }
  // Trapezoid rule: the mean of the old and new force times the change in relative deformation.
  // Forces of 10 and 14 over a change from 0.020 to 0.025 add 0.06. The old values must still be
  // in s at this point.
  s.R(kEnergy) = s.R(kEnergy) + 0.5 * (s.R(kForce) + s.R(kPreviousForce)) *
                                    (s.R(kRelativeDeformation) - s.R(kPreviousRelativeDeformation));
  // LoadSpringResponse reads this field back as the previous relative deformation, so it is stored
  // only after the energy has used the old one.
  results.PutR(33, core::RESULT_RELATIVE_DEFORMATION, s.R(kRelativeDeformation));
  results.PutR(33, core::RESULT_ENERGY, s.R(kEnergy));
  if (kind == core::TABLE_FREL) {
    // A blank floor-element number names no floor element: nothing to add to.
    const int e = results.S(23, core::ELEMENT_FLOOR_ELEMENT);
    // The element's whole running energy is added, not just this step's part, so the floor
    // element's sum must start from zero in each round of stores.
    if (e >= 1) {
      // The floor element's energy of the element's direction (1 X, 2 Y).
      const int field = core::FLOOR_ELEMENT_RESULT_X_ENERGY +
                        (core::FLOOR_ELEMENT_RESULT_Y_ENERGY - core::FLOOR_ELEMENT_RESULT_X_ENERGY) * (at.item - 1);
      // The floor element as the resultants keep it for the element (fields 66-109 held).
      const detail::KeptResultantTarget* kept = located.target;
      // The direct route is taken only when the target is present and the field lies in the range
      // it holds.
      if (kept != nullptr && kept->first != nullptr && field >= 66 && field <= 109) {
        // Consecutive fields lie stride values apart, counted from field 1. With a stride of 8,
        // field 70 is 69 * 8 = 552 values from the start.
        double& sum = kept->first[static_cast<std::ptrdiff_t>(field - 1) * kept->stride];
        sum = sum + s.R(kEnergy);
        // Leaving here keeps the same energy from being added a second time through the store
        // below.
        return;
      }
      const auto add = [&](const detail::Fields& fe) {
        const detail::RealFields floorResults(fe, 33);
        floorResults.Put(field, floorResults.Get(field) + s.R(kEnergy));
      };
      const ElementAddress feAt{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0};
      // A floor element that is already located is used as it is; otherwise it is looked up by its
      // address. Both ways make the same addition.
      if (const detail::Fields* held = detail::LocatedElements::Find(located.floorElements, feAt, e))
        add(*held);
      else
        add(detail::At(core, feAt));
    }
  }
}

}  // namespace

// Chooses what to write by kind and mode. Springs ignore the mode; a frame element stores its
// results in mode 0 and only its pass force in mode 1. Other kinds store nothing.
void StoreHysteresisState(core::CoreState& core, const detail::Fields& el, int mode, HysteresisState& s,
                          const detail::LocatedElements& located) {
  const int kind = el.at.kind;
  const bool spring = kind == core::TABLE_MUSS_SPRING || kind == core::TABLE_BMSS_SPRING ||
                      kind == core::TABLE_FLTO || kind == core::TABLE_BATO || kind == core::TABLE_SWAY ||
                      kind == core::TABLE_ROCK || kind == core::TABLE_VERT;
  const bool full = core.options(core::OPTION_ANALYSIS_KIND) == 3;
  if (spring || (kind == core::TABLE_FREL && mode == 0)) {
    // The last field of each unit written or read: unit 23 field 41 (a frame element's floor
    // element), unit 31 fields 1-10, unit 33 up to field 44 (84 for a frame element).
    const bool frame = kind == core::TABLE_FREL;
    using detail::HeldFields;
    // Only the units this call will touch are asked for: unit 23 for a frame element's
    // floor-element number, and unit 31 when rule integers are written.
    const HeldFields held(el, HeldFields::kUnit33 | (frame ? HeldFields::kUnit23 : 0) | (full ? HeldFields::kUnit31 : 0));
    // As in the load, the held columns serve the whole store or none of it. The limits must cover
    // the highest field StoreResults touches.
    if (held.Holds(frame ? 41 : 0, full ? 10 : 0, 0, frame ? 84 : 44))
      StoreResults(core, held, el, full, s, located);
    else
      StoreResults(core, el, el, full, s, located);
    return;
  }
  // A frame element's second pass keeps one value, and only in analysis kind 3; its other results
  // are those written in mode 0.
  if (kind == core::TABLE_FREL && mode == 1 && full) detail::RealFields(el, 33).Put(16, s.R(kFramePassForce));
}

// The mode 0 store for a caller that already has the held columns, which saves building them
// again. held must belong to the same element as el.
void StoreFrameElementState(core::CoreState& core, const detail::Fields& el, const detail::HeldFields& held,
                            HysteresisState& s, const detail::LocatedElements& located) {
  const bool full = core.options(core::OPTION_ANALYSIS_KIND) == 3;
  // These are the frame-element limits of StoreHysteresisState and must change with them. When
  // they are not met, the general store below takes over and makes its own check.
  if (el.at.kind == core::TABLE_FREL && held.Holds(41, full ? 10 : 0, 0, 84)) {
    StoreResults(core, held, el, full, s, located);
    return;
  }
  StoreHysteresisState(core, el, 0, s, located);
}

}  // namespace hyst
