/*
 * Builds the mass matrix, the damping matrix of the superstructure or the whole structure, and the
 * dampers of the base freedoms. Superstructure freedoms come first and base freedoms follow from
 * nup + 1; base values are gathered in a small matrix of their own and then copied into that
 * trailing block. A congruence transform with a mapping matrix finally ties base and floors
 * together where the base can move. AssembleBaseDamping reads the diagonals of the base mass and
 * stiffness matrices, so these must be filled before it runs. Mode 0 also writes the results to
 * the model store, and the return values count problems.
 */
#include "structure/MassDamping.h"

#include <algorithm>
#include <cmath>

#include "StructureCommon.h"
#include "linalg/DenseKernels.h"
#include "platform/textfile.h"
#include "solvercore/elementfields.h"
#include "structure/DampingForms.h"
#include "structure/ElementMatrices.h"
#include "structure/PairSlots.h"

namespace core {

using namespace structure;

namespace {
inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

// These are the codes for which AssembleBaseDamping computes a damper; with another code its c
// stays 0.
bool BaseDamperType(int type) {
  return type == 11 || type == 21 || type == 22 || type == 23 || type == 24 || type == 31;
}

// Clears the rows and columns of the base freedoms of a structure matrix.
void ClearBaseRowsColumns(const CoreState& s, int ld, double* A) {
  int nup = s.dofs.superstructureOrder, nall = s.dofs.wholeOrder;
  for (int b = nup + 1; b <= nall; ++b) {
    for (int i = 1; i <= nall; ++i) {
      At(A, ld, b, i) = 0.0;
      At(A, ld, i, b) = 0.0;
    }
  }
}

// Base entry (i, j) goes to (nup + i, nup + j): with nup 30, base entry (2, 2) lands at (32, 32).
void CopyBaseBlock(const CoreState& s, int ld, const double* base, double* A) {
  int nup = s.dofs.superstructureOrder, nb = s.dofs.baseOrder;
  for (int j = 1; j <= nb; ++j)
    for (int i = 1; i <= nb; ++i) At(A, ld, nup + i, nup + j) = base[(j - 1) * BASE_MATRIX_LD + (i - 1)];
}
}  // namespace

// Variant 24 turns the same assembly into a damping matrix: each mass is multiplied by its damping
// ratio and the result goes to the damping slots, so the stored masses are not overwritten.
int AssembleMassMatrix(CoreState& state, int mode, int variant, double* M, double* base, double* T,
                       double* floorWork, double* v1, double* /*v2*/, double* v3) {
  const int ld = state.limits(LIMIT_DOFS), ldf = state.limits(LIMIT_FLOORS);
  const int nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder, floors = Floors(state);
  const bool damped = variant == 24;
  int problems = 0;
  FillMatrix(ld, 1, nup, 0.0, M);
  for (int k = 1; k <= 3; ++k) {
    if (GroupCount(state, k) <= 0) continue;
    FillMatrix(ldf, 1, floors, 0.0, floorWork);
    for (int i = 1; i <= floors; ++i) {
      double w = ModelReal(state, TABLE_FLOR, FloorMassField(k), i) * FLOOR_MASS_FACTOR;
      if (damped) w *= ModelReal(state, TABLE_FLOR, FloorDampingRatioField(k), i);
      At(floorWork, ldf, i, i) = w;
      // Floor i of a group is its first freedom plus i - 1: a group starting at 7 has floor 3 at
      // freedom 9.
      int d = GroupFirst(state, k) + i - 1;
      At(M, ld, d, d) = w;
    }
    if (mode == 0) {
      Transfer(state, ldf, 2, UNIT_MODEL_PAIR, PAIR_FLOOR, (damped ? SLOT_FLOOR_DAMPED_MASS : SLOT_FLOOR_MASS) + k, 1,
               0, 0, floors, floorWork);
    }
  }
  int slot = damped ? SLOT_DAMPING : SLOT_MASS;
  if (mode == 0) Transfer(state, ld, 2, UNIT_MODEL_PAIR, PAIR_UPPER, slot, 1, 0, 0, nup, M);
  if (!HasBase(state)) return problems + CheckFinite(state, "mass matrix", ld, nall, M);
  // Those base freedoms get their dampers from the base damping assembly instead.
  if (damped && BaseDamperType(state.options(OPTION_BASE_DAMPING_TYPE))) {
    return problems + CheckFinite(state, "mass matrix", ld, nup, M);
  }
  // The fill at the top covers order nup alone, so the base rows and columns still hold whatever M
  // came in with.
  ClearBaseRowsColumns(state, ld, M);
  FillMatrix(BASE_MATRIX_LD, 1, BASE_MATRIX_LD, 0.0, base);
  for (int g = 4; g <= 8; ++g) {
    if (GroupCount(state, g) <= 0) continue;
    // Position within the base matrix, counted from 1: freedom nup + 1 becomes 1.
    int b = GroupFirst(state, g) - nup;
    double value = ModelReal(state, TABLE_BUILDING, 17 + g, 1) / BASE_MASS_DIVISOR;
    if (damped) value *= ModelReal(state, TABLE_BUILDING, 29 + g, 1);
    At(base, BASE_MATRIX_LD, b, b) = value;
  }
  // The stored base matrix is the one before the rocking transform, which changes M alone.
  if (mode == 0) Transfer(state, BASE_MATRIX_LD, 2, UNIT_MODEL_PAIR, PAIR_BASE, slot, 1, 0, 0, state.dofs.baseOrder, base);
  CopyBaseBlock(state, ld, base, M);
  // The transform acts on all nall freedoms at once, so the base block must already be in M. Mass
  // is mapped through the floor heights when the base rocks, while AssembleBaseDamping maps
  // through relative positions when it sways or twists.
  if (HasRocking(state)) {
    ReadFloorValues(state, FLOOR_HEIGHT, v1);
    BuildDofMappingMatrix(nall, ld, floors, state.dofs, v1, T);
    CongruenceTransformInPlace(ld, 1, nall, T, M, v3);
  }
  if (mode == 0) Transfer(state, ld, 2, UNIT_MODEL_PAIR, PAIR_ALL, slot, 1, 0, 0, nall, M);
  return problems + CheckFinite(state, "mass matrix", ld, nall, M);
}

// q picks the system: 0 is the superstructure, 1 the whole structure, and the order, eigen table
// and store slot follow from it. zeta receives the modal ratios that belong to C and is saved with
// it in mode 0.
int AssembleDampingMatrix(CoreState& state, int mode, int q, const double* omega, const double* M, const double* K,
                          const double* Phi, double* zeta, double* C, double* W, double* w) {
  const int ld = state.limits(LIMIT_DOFS);
  // Checked first because the later choices test q == 0 alone and would treat a 2 like a 1.
  if (q != 0 && q != 1) {
    ReportInput(state, plat::Format("damping eigen mode %d is neither 0 nor 1; no damping matrix built", q));
    return 1;
  }
  const int n = q == 0 ? state.dofs.superstructureOrder : state.dofs.wholeOrder;
  const int eigenKind = q == 0 ? TABLE_EIGEN_UPPER : TABLE_EIGEN_ALL;
  const int type = state.options(OPTION_DAMPING_TYPE);
  int undefined = 0;
  // The proportional types take entry 1, or entries 1 and 2, of this table; the modal type reads
  // an entry for each of its n modes.
  auto modeRatio = [&](int i) { return ModelReal(state, TABLE_MODE, 1, i); };
  switch (type) {
    case DAMPING_NONE:
      FillVector(ld, 1, n, 0.0, zeta);
      FillMatrix(ld, 1, n, 0.0, C);
      break;
    case DAMPING_MASS:
      undefined = MassProportionalDamping(ld, n, modeRatio(1), omega, M, zeta, C);
      break;
    case DAMPING_STIFFNESS:
      undefined = StiffnessProportionalDamping(ld, n, modeRatio(1), omega, K, zeta, C);
      break;
    case DAMPING_RAYLEIGH_MODES:
      undefined = RayleighDampingFromModes(ld, n, modeRatio(1), modeRatio(2), omega, M, K, zeta, C);
      break;
    case DAMPING_RAYLEIGH_COEFFICIENTS:
      undefined = RayleighDampingFromCoefficients(ld, n, ModelReal(state, TABLE_BUILDING, 31, 1),
                                                  ModelReal(state, TABLE_BUILDING, 32, 1), omega, M, K, zeta, C);
      break;
    case DAMPING_MODAL:
      // The ratios are an input of ModalDampingMatrix, so zeta has to be complete before the call.
      for (int i = 1; i <= n; ++i) zeta[i - 1] = modeRatio(i);
      undefined = ModalDampingMatrix(ld, n, zeta, omega, M, Phi, C, W, w);
      break;
    case DAMPING_ELEMENT_PERIOD1:
    case DAMPING_ELEMENT_PERIOD:
    case DAMPING_ELEMENT_COEFFICIENT:
      undefined = EquivalentModalDampingRatios(ld, n, omega, M, Phi, C, W, w, zeta);
      break;
    case DAMPING_ELEMENT_STIFFNESS_WEIGHTED:
    case DAMPING_FLOOR_MASS_WEIGHTED:
      // Two steps: ratios are first weighted by the stiffness or mass matrix, then a modal damping
      // matrix is built from them. Undefined terms of both steps are added into one count.
      undefined = WeightedModalDampingRatios(ld, n, type == DAMPING_ELEMENT_STIFFNESS_WEIGHTED ? K : M, Phi, C, W,
                                             w, zeta);
      undefined += ModalDampingMatrix(ld, n, zeta, omega, M, Phi, C, W, w);
      break;
    default:
      break;
  }
  int problems = 0;
  if (undefined > 0) {
    ReportInput(state, plat::Format("damping type %d: %d modal ratios or terms divide by a zero frequency or modal "
                                    "mass and were set to 0",
                                    type, undefined));
    // However many terms were undefined, they count as one problem, in line with the single
    // message.
    problems = 1;
  }
  if (mode == 0) {
    for (int i = 1; i <= n; ++i)
      RecordStorePutReal(state, UNIT_MODEL_REAL, eigenKind, EIGEN_DAMPING_RATIO, i, 0, 0, zeta[i - 1]);
    Transfer(state, ld, 2, UNIT_MODEL_PAIR, q == 0 ? PAIR_UPPER : PAIR_ALL, SLOT_DAMPING, 1, 0, 0, n, C);
  }
  return problems + CheckFinite(state, "damping matrix", ld, n, C);
}

// Replaces the base rows and columns of C and keeps its superstructure part. The damper of a base
// group is worked out from the diagonal mass and stiffness of that group; off-diagonal base terms
// play no part.
int AssembleBaseDamping(CoreState& state, int mode, const double* baseMass, const double* baseStiffness, double* C,
                        double* baseDamping, double* T, double* x, double* y, double* w) {
  if (!HasBase(state)) return 0;
  const int ld = state.limits(LIMIT_DOFS), nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder;
  const int type = state.options(OPTION_BASE_DAMPING_TYPE);
  ClearBaseRowsColumns(state, ld, C);
  FillMatrix(BASE_MATRIX_LD, 1, BASE_MATRIX_LD, 0.0, baseDamping);
  constexpr int L = BASE_MATRIX_LD;
  for (int g = 4; g <= 8; ++g) {
    if (GroupCount(state, g) <= 0) continue;
    int b = GroupFirst(state, g) - nup;
    double m = baseMass[(b - 1) * L + (b - 1)], k = baseStiffness[(b - 1) * L + (b - 1)];
    // A negative mass or stiffness has no critical damping; it caps the damper at zero.
    double ccr = m * k > 0.0 ? 2.0 * std::sqrt(m * k) : 0.0;
    double c = 0.0;
    if (type == 31) {
      c = ModelReal(state, TABLE_BUILDING, 39 + g, 1);
    } else if (type == 11 || (type >= 21 && type <= 24)) {
      double h = ModelReal(state, TABLE_BUILDING, 34 + g, 1);
      // Types 21 and 22 share the first period of the whole structure, while 23 and 24 read a
      // period per group. Type 11 reads one too but does not use it.
      double period = type <= 22 && type != 11 ? FirstPeriod(state, TABLE_EIGEN_ALL)
                                               : ModelReal(state, TABLE_BUILDING, 52 + g, 1);
      if (type == 11) {
        c = h * ccr;
      } else if (type == 21 || type == 23) {
        // From c = 2 h m w with w = 2 pi / T comes 4 pi h m / T. A period of zero or less takes
        // the critical value instead of dividing by it.
        c = period > 0.0 ? h * 12.566370614359172 * m / period : ccr;
      } else {
        // From c = 2 h k / w with w = 2 pi / T comes h k T / pi, the stiffness counterpart of the
        // mass form above.
        c = period * h * k / kPi;
      }
      // Caps ratio-based dampers at critical: m = 4 and k = 9 give ccr = 12, so a c of 15 becomes
      // 12. A type 31 coefficient is outside this branch and goes in as read.
      c = std::min(c, ccr);
    }
    At(baseDamping, L, b, b) = c;
  }
  if (mode == 0) Transfer(state, L, 2, UNIT_MODEL_PAIR, PAIR_BASE, SLOT_DAMPING, 1, 0, 0, state.dofs.baseOrder, baseDamping);
  CopyBaseBlock(state, ld, baseDamping, C);
  if (HasSwayOrTorsion(state)) {
    ReadFloorValues(state, FLOOR_RELATIVE_X, x);
    ReadFloorValues(state, FLOOR_RELATIVE_Y, y);
    BuildRelativeDofMappingMatrix(nall, ld, Floors(state), state.dofs, x, y, T);
    CongruenceTransformInPlace(ld, 1, nall, T, C, w);
  }
  if (mode == 0) Transfer(state, ld, 2, UNIT_MODEL_PAIR, PAIR_ALL, SLOT_DAMPING, 1, 0, 0, nall, C);
  return CheckFinite(state, "damping matrix", ld, nall, C);
}

}  // namespace core
