// Frame elements of frame model 2 (beams with end rotations and the shear springs tied to them):
// the solves of the frame's coupled system and the element loader of its four passes.
#include <algorithm>
#include <vector>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "linalg/VectorKernels.h"
#include "structure/ElementMatrices.h"

namespace hyst {

namespace {

double Entry(const std::vector<double>& x, int j) {
  return j >= 1 && static_cast<std::size_t>(j) <= x.size() ? x[static_cast<std::size_t>(j - 1)] : 0.0;
}

void SetEntry(std::vector<double>& x, int j, double v) {
  if (j >= 1 && static_cast<std::size_t>(j) <= x.size()) x[static_cast<std::size_t>(j - 1)] = v;
}

double EndValue(const std::vector<double>& lv, const ElementEnds& ends) {
  return ends.lower >= 1 ? Entry(lv, ends.upper) - Entry(lv, ends.lower) : Entry(lv, ends.upper);
}

double& At(std::vector<double>& A, int ld, int r, int c) {
  return A[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1)];
}

// B := K4 S4: the beam's end forces (shear and moment at the field-42 end, then at the field-43
// end) from the frame freedoms of its ends (translation and rotation at each end).
void BeamMatrix(const HysteresisState& s, int code, double B[16]) {
  double K4[16], S4[16];
  core::BuildBeamStiffness(0, s.R(kLength), s.R(kYoungModulus), s.R(kSecondMoment), s.R(kShearModulus),
                           s.R(kSectionFactor), 1.0, K4);
  core::BuildSignMatrix4(code, S4);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += K4[r + 4 * k] * S4[k + 4 * c];
      B[r + 4 * c] = sum;
    }
}

// K2 := [k, -k; -k, k] S2, the spring's end forces from its two end translations.
void SpringMatrix(double k, int code, double K2[4]) {
  double K[4], S[4];
  core::BuildSpringMatrix(k, K);
  core::BuildSignMatrix2(code, S);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) K2[r + 2 * c] = K[r] * S[2 * c] + K[r + 2] * S[1 + 2 * c];
}

void Apply(const double* A, int n, const double* x, double* y) {
  for (int r = 0; r < n; ++r) {
    double sum = 0.0;
    for (int c = 0; c < n; ++c) sum += A[r + n * c] * x[c];
    y[r] = sum;
  }
}

// End values of an element in the order (translation, rotation) at the field-42 end, then at the
// field-43 end: L = 0 the translations of the level vector, L = 1 the frame solution (rotations
// 1..NL, translations NL+1..2NL); an end field of 0 or less has no freedom.
void EndFreedoms(int L, int NL, int f42, int f43, const std::vector<double>& levels,
                 const std::vector<double>& solution, double e[4]) {
  e[0] = e[1] = e[2] = e[3] = 0.0;
  if (L == 0) {
    if (f42 > 0) e[0] = Entry(levels, f42);
    if (f43 > 0) e[2] = Entry(levels, f43);
  } else if (L == 1) {
    if (f42 > 0) {
      e[0] = Entry(solution, NL + f42);
      e[1] = Entry(solution, f42);
    }
    if (f43 > 0) {
      e[2] = Entry(solution, NL + f43);
      e[3] = Entry(solution, f43);
    }
  }
}

// The end values of a beam of frame model 2 (of its displacements, or of their increments over the
// step in an analysis of kind 3), four slots, with its four end forces after them.
constexpr int kEndValues = 121, kEndIncrements = 161;

// The slots of the loader's mode 0 for one analysis kind: end values at first..first+3
// (translation 42, translation 43, rotation 42, rotation 43), end forces at first+4..first+7,
// and the shear force and moment at the element's lower end.
struct EndForceSlots {
  int first;   // kEndValues or kEndIncrements
  int force;   // kForce or kForceIncrement
  int moment;  // kFramePassForce or kFramePassForceIncrement
};

}  // namespace

int SolveFrameSystemFromProduct(int n, const std::vector<double>& K, int ldK, const std::vector<double>& x,
                                std::vector<double>& M, int ldM, std::vector<double>& w, std::vector<double>& t) {
  if (n <= 0) return 0;
  t.assign(static_cast<std::size_t>(n), 0.0);
  for (int r = 1; r <= n; ++r) {
    double sum = 0.0;
    for (int c = 1; c <= n; ++c)
      sum += K[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ldK) * static_cast<std::size_t>(c - 1)] *
             Entry(x, c);
    t[static_cast<std::size_t>(r - 1)] = sum;
  }
  return SolveFrameSystemFromVector(n, t, M, ldM, w);
}

int SolveFrameSystemFromVector(int n, const std::vector<double>& v, std::vector<double>& M, int ldM,
                               std::vector<double>& w) {
  if (n <= 0) return 0;
  w.assign(static_cast<std::size_t>(2 * n), 0.0);
  for (int j = 1; j <= n; ++j) w[static_cast<std::size_t>(n + j - 1)] = Entry(v, j);
  // A level that no beam reaches has a rotation without stiffness or coupling; it takes no load
  // and stays at 0 instead of turning the whole solution into NaN.
  for (int i = 1; i <= n; ++i) {
    bool free = true;
    for (int j = 1; j <= 2 * n && free; ++j) free = At(M, ldM, i, j) == 0.0 && At(M, ldM, j, i) == 0.0;
    if (free) At(M, ldM, i, i) = 1.0;
  }
  return core::SolveSymmetricSystem(ldM, 1, 2 * n, M.data(), w.data());
}

void LoadFrameElementModel2(LoadContext& lc, const ElementAddress& at, int mode, int L, int NL, FrameWork& fw,
                            HysteresisState& s) {
  if (at.kind != core::TABLE_FREL) return;
  core::CoreState& c = lc.core;
  const detail::Fields el = detail::At(c, at);
  const int f42 = el.S(23, core::ELEMENT_END_1), f43 = el.S(23, core::ELEMENT_END_2),
            code = el.S(23, core::ELEMENT_END_ORDER);
  const int form = el.S(23, core::FRAME_ELEMENT_FORM), owner = el.S(23, core::FRAME_ELEMENT_FOLLOWS),
            rfc = el.S(23, core::ELEMENT_RESTORING_FORCE_CODE);
  const int e = at.sub2;
  const bool lowerAt42 = code == 1 || code == 2, lowerAt43 = code == 3 || code == 4;

  if (mode == 1) {
    if (form == 1) s.R(kFramePassForce) = Entry(fw.F6, e);
    return;
  }
  if (mode == 2 || mode == 3) {
    if (form != 1) return;
    s.R(kLength) = el.Rv(25, core::FRAME_ELEMENT_LENGTH);
    s.R(kYoungModulus) = el.Rv(25, core::FRAME_ELEMENT_YOUNG_MODULUS);
    s.R(kSecondMoment) = el.Rv(25, core::FRAME_ELEMENT_SECOND_MOMENT);
    s.R(kShearModulus) = el.Rv(25, core::FRAME_ELEMENT_SHEAR_MODULUS);
    // The beam's share in the matrices of the solve: before the rebuild (mode 2) the area it
    // started the step with, not the one its new branch gave it.
    s.R(kReferenceTangent) = mode == 2 && static_cast<std::size_t>(e) <= fw.areaBefore.size()
                                 ? fw.areaBefore[static_cast<std::size_t>(e - 1)]
                                 : detail::BeamShearArea(el, rfc, el.Rv(33, core::RESULT_TANGENT_STIFFNESS),
                                                         s.R(kLength), s.R(kShearModulus));
    s.R(kSectionFactor) = el.Rv(33, core::RESULT_SECTION_FACTOR);
    s.R(kForceDivisor1) = s.R(kReferenceTangent) / s.R(kSectionFactor);
    double B[16], u[4], y[4];
    EndFreedoms(1, NL, f42, f43, fw.LV[3], fw.F9, u);
    BeamMatrix(s, code, B);
    Apply(B, 4, u, y);
    // Moment at the element's lower end: the field-42 end for codes 1, 2, the field-43 end for 3, 4.
    const bool known = lowerAt42 || lowerAt43;
    const double moment = lowerAt42 ? y[1] : y[3];
    if (mode == 2) {
      s.R(kPreviousFramePassForce) = el.Rv(33, core::RESULT_FRAME_PASS_FORCE);
      if (known) s.R(kFramePassLevelValue) = s.R(kForceDivisor1) * moment + s.R(kPreviousFramePassForce);
      SetEntry(fw.F7, e, s.R(kFramePassLevelValue));
    } else {
      s.R(kFramePassLevelValue) = Entry(fw.F7, e);
      if (known) s.R(kFramePassForce) = s.R(kForceDivisor1) * moment + s.R(kFramePassLevelValue);
    }
    return;
  }
  if (mode != 0) return;

  const ElementEnds ends = ResolveEnds(f42, f43, code, fw.previousEnds);
  s.R(kLength) = el.Rv(25, core::FRAME_ELEMENT_LENGTH);
  s.R(kPreviousRelativeDeformation) = el.Rv(33, core::RESULT_RELATIVE_DEFORMATION);
  s.R(kEnergy) = el.Rv(33, core::RESULT_ENERGY);
  const int slots[7] = {41, 42, 43, 44, 57, 58, 59};
  for (int q = 0; q < 7; ++q) s.R(slots[q]) = EndValue(fw.LV[static_cast<std::size_t>(q)], ends);
  s.R(kTangentStiffness) = el.Rv(33, core::RESULT_TANGENT_STIFFNESS);
  const int p = (rfc == 0 && form == 1) ? 1 : 0;

  double B[16] = {}, K2[4] = {};
  if (form == 0) {
    SpringMatrix(s.R(kTangentStiffness), code, K2);
  } else if (form == 1) {
    s.R(kYoungModulus) = el.Rv(25, core::FRAME_ELEMENT_YOUNG_MODULUS);
    s.R(kSecondMoment) = el.Rv(25, core::FRAME_ELEMENT_SECOND_MOMENT);
    s.R(kShearModulus) = el.Rv(25, core::FRAME_ELEMENT_SHEAR_MODULUS);
    s.R(kReferenceTangent) = detail::BeamShearArea(el, rfc, s.R(kTangentStiffness), s.R(kLength), s.R(kShearModulus));
    s.R(kSectionFactor) = el.Rv(33, core::RESULT_SECTION_FACTOR);
    s.R(kForceDivisor1) = s.R(kReferenceTangent) / s.R(kSectionFactor);
    s.R(kForceDivisor2) = s.R(kShearModulus) * s.R(kSectionFactor) / s.R(kLength);
    BeamMatrix(s, code, B);
  }

  const bool full = c.options(core::OPTION_ANALYSIS_KIND) == 3;
  if (full)
    for (int q = 0; q < 3; ++q) s.R(82 + q) = EndValue(fw.LV[static_cast<std::size_t>(7 + q)], ends);
  // Kinds 1 and 2 work on the displacements, kind 3 on the increments of the step.
  const EndForceSlots k = full ? EndForceSlots{kEndIncrements, kForceIncrement, kFramePassForceIncrement}
                               : EndForceSlots{kEndValues, kForce, kFramePassForce};
  double ev[4];
  EndFreedoms(L, NL, f42, f43, full ? fw.LV[9] : fw.LV[3], full ? fw.F9 : fw.F8, ev);
  s.R(k.first) = ev[0];
  s.R(k.first + 1) = ev[2];
  s.R(k.first + 2) = ev[1];
  s.R(k.first + 3) = ev[3];
  const int rates = full ? 2 : 1;
  if (form == 1) {
    const double u[4] = {s.R(k.first), s.R(k.first + 2), s.R(k.first + 1), s.R(k.first + 3)};
    double y[4];
    Apply(B, 4, u, y);
    s.R(k.first + 4) = s.R(kForceDivisor1) * y[0];
    s.R(k.first + 5) = s.R(kForceDivisor1) * y[2];
    s.R(k.first + 6) = s.R(kForceDivisor1) * y[1];
    s.R(k.first + 7) = s.R(kForceDivisor1) * y[3];
    if (lowerAt42) {
      s.R(k.force) = s.R(k.first + 4);
      s.R(k.moment) = s.R(k.first + 6);
    } else if (lowerAt43) {
      s.R(k.force) = -s.R(k.first + 5);
      s.R(k.moment) = s.R(k.first + 7);
    }
    LoadElementHysteresisState(lc, at, rates, 1, p, s);
    if (full) {
      s.R(kPreviousFramePassForce) = el.Rv(33, core::RESULT_FRAME_PASS_FORCE);
      s.R(kFramePassForce) = s.R(kPreviousFramePassForce) + s.R(kFramePassForceIncrement);
    }
  } else if (form == 0) {
    // A shear spring tied to a beam follows the beam's shear deformation (its total or, in the
    // step, its increment) instead of the level translations.
    double x[2] = {s.R(k.first), s.R(k.first + 1)};
    if (owner != 0) {
      const detail::Fields beam = detail::At(c, core::TABLE_FREL, at.item, at.sub1, owner);
      x[0] = 0.0;
      x[1] = beam.Rv(33, full ? 59 : 14);
    }
    double y[2];
    Apply(K2, 2, x, y);
    s.R(k.first + 4) = y[0];
    s.R(k.first + 5) = y[1];
    if (lowerAt42) s.R(k.force) = y[0];
    if (lowerAt43) s.R(k.force) = -y[1];
    if (owner == 0) {
      LoadElementHysteresisState(lc, at, rates, 0, p, s);
    } else {
      s.R(kForceDivisor1) = 1.0;
      s.R(kForceDivisor2) = s.R(kTangentStiffness);
      LoadElementHysteresisState(lc, at, rates, 1, p, s);
    }
  }
}

}  // namespace hyst
