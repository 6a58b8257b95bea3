// The loader of the frame elements of frame model 1.
#include <algorithm>
#include <vector>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"

namespace hyst {

namespace {

[[gnu::always_inline]] inline double EndValue(const std::vector<double>& lv, const ElementEnds& ends) {
  auto at = [&](int j) { return j >= 1 && static_cast<std::size_t>(j) <= lv.size() ? lv[static_cast<std::size_t>(j - 1)] : 0.0; };
  return ends.lower >= 1 ? at(ends.upper) - at(ends.lower) : at(ends.upper);
}

double Entry(const std::vector<double>& x, int j) {
  return j >= 1 && static_cast<std::size_t>(j) <= x.size() ? x[static_cast<std::size_t>(j - 1)] : 0.0;
}

}  // namespace

void LoadFrameElementModel1(LoadContext& lc, const ElementAddress& at, int mode, int L, const FrameWork& fw,
                            HysteresisState& s) {
  LoadFrameElementModel1(lc, detail::At(lc.core, at), mode, L, fw, s);
}

void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, int mode, int L, const FrameWork& fw,
                            HysteresisState& s) {
  if (el.at.kind != core::TABLE_FREL) return;
  LoadFrameElementModel1(lc, el,
                         ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2),
                                     el.S(23, core::ELEMENT_END_ORDER), fw.previousEnds),
                         mode, L, fw, s);
}

namespace {

// Mode 0 of the loader with the element's own fields read through `fields` (Fields, or HeldFields
// where they are all held); the state load and the shear area take the element `el`.
template <typename Element>
void LoadModel1(LoadContext& lc, const Element& fields, const detail::Fields& el, const ElementEnds& ends, int L,
                const FrameWork& fw, bool vectorsAgree, HysteresisState& s) {
  core::CoreState& c = lc.core;
  s.R(kLength) = fields.Rv(25, core::FRAME_ELEMENT_LENGTH);
  s.R(kPreviousRelativeDeformation) = fields.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
  s.R(kEnergy) = fields.Rv(33, core::RESULT_ENERGY);
  const int slots[7] = {41, 42, 43, 44, 57, 58, 59};
  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  // Where the level vectors read all have one length and hold both ends (the lower one or none),
  // each end value is read with no bounds of its own: the same values as EndValue's.
  const std::size_t n = fw.LV[0].size();
  const bool inside = vectorsAgree && static_cast<std::size_t>(ends.upper - 1) < n &&
                      (ends.lower < 1 || static_cast<std::size_t>(ends.lower - 1) < n);
  if (inside) {
    const std::size_t up = static_cast<std::size_t>(ends.upper - 1), lo = static_cast<std::size_t>(ends.lower - 1);
    auto value = [&](int q) {
      const double* lv = fw.LV[static_cast<std::size_t>(q)].data();
      return ends.lower >= 1 ? lv[up] - lv[lo] : lv[up];
    };
    for (int q = 0; q < 7; ++q) s.R(slots[q]) = value(q);
    if (full)
      for (int q = 0; q < 3; ++q) s.R(82 + q) = value(7 + q);
  } else {
    for (int q = 0; q < 7; ++q) s.R(slots[q]) = EndValue(fw.LV[static_cast<std::size_t>(q)], ends);
    if (full)
      for (int q = 0; q < 3; ++q) s.R(82 + q) = EndValue(fw.LV[static_cast<std::size_t>(7 + q)], ends);
  }
  s.R(kTangentStiffness) = fields.Rv(33, core::RESULT_TANGENT_STIFFNESS);
  const int code = fields.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  const int p = (code == 0 && fields.S(23, core::FRAME_ELEMENT_FORM) == 1) ? 1 : 0;
  if (!full) {
    if (L == 0) {
      s.R(kForce) = s.R(kTangentStiffness) * s.R(kRelativeDeformation);
      LoadElementHysteresisState(lc, el, 1, 0, p, s);
    } else if (L == 1 || L == 3) {
      s.R(kForce) = Entry(fw.F2, ends.upper);
      if (L == 1) LoadElementHysteresisState(lc, el, 1, 1, p, s);
    }
    return;
  }
  if (L == 0) {
    s.R(kForceIncrement) = s.R(kTangentStiffness) * s.R(kRelativeDeformationIncrement);
    LoadElementHysteresisState(lc, el, 2, 0, p, s);
  } else if (L == 1) {
    s.R(kForceIncrement) = Entry(fw.F4, ends.upper);
    s.R(kShearModulus) = fields.Rv(25, core::FRAME_ELEMENT_SHEAR_MODULUS);
    const double Q = detail::BeamShearArea(el, code, s.R(kTangentStiffness), s.R(kLength), s.R(kShearModulus));
    s.R(kReferenceTangent) = Q;
    s.R(kSectionFactor) = Q;
    // Q / Q is 1 for any usable section; a section factor of 0 must not turn into NaN.
    s.R(kForceDivisor1) = Q != 0.0 ? Q / Q : 1.0;
    s.R(kForceDivisor2) = s.R(kShearModulus) * Q / s.R(kLength);
    LoadElementHysteresisState(lc, el, 2, 1, p, s);
  } else if (L == 3) {
    // A frame given by its stiffness matrix: the matrix's share of the storey takes the place of
    // the element's own rule, which never runs (its code stays unloaded, as in the elastic
    // analyses). The force is the one the element ended the last step with plus the matrix's
    // increment over the step; the deformation follows the motion, as a rule driven by it would.
    s.R(kForceIncrement) = Entry(fw.F4, ends.upper);
    s.R(kPreviousForce) = fields.Rv(33, core::RESULT_FORCE);
    s.R(kPreviousDeformationAcceleration) = fields.Rv(33, core::RESULT_DEFORMATION_ACCELERATION);
    s.R(kPreviousDeformationVelocity) = fields.Rv(33, core::RESULT_DEFORMATION_VELOCITY);
    s.R(kPreviousDeformation) = fields.Rv(33, core::RESULT_DEFORMATION);
    s.R(kForce) = s.R(kPreviousForce) + s.R(kForceIncrement);
    s.R(kDeformationIncrement) = s.R(kRelativeDeformationIncrement);
    s.R(kDeformation) = s.R(kPreviousDeformation) + s.R(kDeformationIncrement);
    s.R(kDeformationAcceleration) = s.R(kRelativeAcceleration);
    s.R(kDeformationVelocity) = s.R(kRelativeVelocity);
    s.R(kDeformationAccelerationIncrement) = s.R(kDeformationAcceleration) - s.R(kPreviousDeformationAcceleration);
    s.R(kDeformationVelocityIncrement) = s.R(kDeformationVelocity) - s.R(kPreviousDeformationVelocity);
    s.R(kOriginDeformation) = s.R(kPreviousDeformation);
    s.R(kOriginForce) = s.R(kPreviousForce);
  }
}

}  // namespace

void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, const ElementEnds& ends, int mode, int L,
                            const FrameWork& fw, HysteresisState& s) {
  if (el.at.kind != core::TABLE_FREL) return;
  if (mode == 1) {
    s.R(kFramePassForce) = Entry(fw.F6, ends.upper);
    if (lc.core.options(core::OPTION_ANALYSIS_KIND) == 3) s.R(kFramePassLevelValue) = Entry(fw.F7, ends.upper);
    return;
  }
  if (mode != 0) return;
  // The element's own fields read here: unit 23 up to field 45, unit 25 up to 101, unit 33 up to 21.
  using detail::HeldFields;
  const HeldFields held(el, HeldFields::kUnit23 | HeldFields::kUnit25 | HeldFields::kUnit33);
  const bool full = lc.core.options(core::OPTION_ANALYSIS_KIND) == 3;
  LoadFrameElementModel1(lc, el, held, ends, L, fw, VectorsAgree(fw, full), s);
}

bool VectorsAgree(const FrameWork& fw, bool full) {
  const std::size_t n = fw.LV[0].size();
  for (int q = 1; q < (full ? 10 : 7); ++q)
    if (fw.LV[static_cast<std::size_t>(q)].size() != n) return false;
  return true;
}

void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, const detail::HeldFields& held,
                            const ElementEnds& ends, int L, const FrameWork& fw, bool vectorsAgree,
                            HysteresisState& s) {
  if (el.at.kind != core::TABLE_FREL) return;
  if (held.Holds(45, 0, 101, 21))
    LoadModel1(lc, held, el, ends, L, fw, vectorsAgree, s);
  else
    LoadModel1(lc, el, el, ends, L, fw, vectorsAgree, s);
}

void LoadProjectedFrameElement(LoadContext& lc, const ElementAddress& at, ElementEnds& previousEnds,
                               HysteresisState& s) {
  LoadProjectedFrameElement(lc, detail::At(lc.core, at), previousEnds, s);
}

void LoadProjectedFrameElement(LoadContext& lc, const detail::Fields& el, ElementEnds& previousEnds,
                               HysteresisState& s) {
  const ElementAddress& at = el.at;
  if (at.kind != core::TABLE_FREL) return;
  core::CoreState& c = lc.core;
  const int code = el.S(23, core::ELEMENT_END_ORDER);
  const ElementEnds ends =
      ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2), code, previousEnds);
  previousEnds = ends;
  const bool swapped = code == 3 || code == 4;
  const double upperLever = el.Rv(25, swapped ? 64 : 63), lowerLever = el.Rv(25, swapped ? 63 : 64);
  const detail::Fields upperLevel = detail::At(c, core::TABLE_FRMA, at.item, at.sub1, ends.upper);
  const double angle = upperLevel.Rv(25, core::FRAME_ANGLE);
  const int upperFloor = upperLevel.S(23, core::FRAME_LEVEL_FLOOR);
  const int lowerFloor =
      ends.lower >= 1 ? detail::At(c, core::TABLE_FRMA, at.item, at.sub1, ends.lower).S(23, core::FRAME_LEVEL_FLOOR)
                      : 0;
  const core::DofGroups& g = c.dofs;
  const bool base = g.baseOrder > 0 && (g.count[4] == 1 || g.count[5] == 1);
  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  s.R(kLength) = el.Rv(25, core::FRAME_ELEMENT_LENGTH);
  // The energy's trapezoid goes on from the element's last step, as for the frame's own loader.
  s.R(kPreviousRelativeDeformation) = el.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
  s.R(kEnergy) = el.Rv(33, core::RESULT_ENERGY);
  const int p = (el.S(23, core::ELEMENT_RESTORING_FORCE_CODE) == 0 && el.S(23, core::FRAME_ELEMENT_FORM) == 1) ? 1 : 0;
  const int slots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};
  const int vectorsOf[10] = {1, 5, 6, 7, 2, 3, 4, 8, 9, 10};
  for (int q = 0; q < (full ? 10 : 7); ++q) {
    const std::vector<double>& x = lc.vectors->v[static_cast<std::size_t>(vectorsOf[q] - 1)];
    const double upper = NodeSpringValue(c, upperFloor, at.item, angle, upperLever, x);
    double lower = 0.0;
    if (lowerFloor >= 1) {
      lower = NodeSpringValue(c, lowerFloor, at.item, angle, lowerLever, x);
    } else if (base) {
      lower = AngledSpringValue(c, at.item, angle, lowerLever, x);
    }
    s.R(slots[q]) = upper - lower;
  }
  s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
  if (!full) {
    s.R(kForce) = s.R(kTangentStiffness) * s.R(kRelativeDeformation);
    LoadElementHysteresisState(lc, el, 1, 0, p, s);
    return;
  }
  s.R(kForceIncrement) = s.R(kTangentStiffness) * s.R(kRelativeDeformationIncrement);
  LoadElementHysteresisState(lc, el, 2, 0, p, s);
  auto rotation = [&](int floor) {
    if (floor >= 1) return g.count[3] > 0 ? lc.vectors->At(10, g.first[3] + floor - 1) : 0.0;
    return g.count[6] > 0 ? lc.vectors->At(10, g.first[6]) : 0.0;
  };
  const double lever = el.Rv(25, core::FRAME_ELEMENT_LEVER);
  el.PutR(33, core::RESULT_FRAME_ELEMENT_MEMBER_FORCE,
          el.Rv(33, core::RESULT_FRAME_ELEMENT_MEMBER_FORCE) +
              (rotation(upperFloor) - rotation(lowerFloor)) * lever * lever * s.R(kTangentStiffness));
}

}  // namespace hyst
