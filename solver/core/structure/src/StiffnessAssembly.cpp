/*
 * Turns element stiffnesses, or damping values derived from them, into the matrices of the frames,
 * the superstructure and the base. The same loops serve both: type decides what
 * ElementwiseDampingValue makes of a stiffness, and mode chooses initial model values (0) or
 * current results (1). AssembleFrameElementStiffness and AssembleMultiShearStiffness store their
 * matrices, which AssembleSpringElementStiffness reads back and projects onto floors, so they run
 * first. In mode 1 the rebuild flags let unchanged frames and groups be skipped, which requires
 * the caller to keep K and base between calls. Devices are left out of these sums.
 */
#include "structure/StiffnessAssembly.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "StructureCommon.h"
#include "structure/FloorPlacement.h"
#include "linalg/DenseKernels.h"
#include "platform/textfile.h"
#include "solvercore/elementfields.h"
#include "structure/ElementMatrices.h"
#include "structure/MassDamping.h"
#include "structure/PairSlots.h"

namespace core {

using namespace structure;

namespace {

inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }

// For any other code, 24 for example, the assembly functions return 0 problems at once and leave
// their outputs as they were.
bool AcceptedType(int type) { return type == 1 || type == 21 || type == 22 || type == 23 || type == 31; }

// Stiffness of a spring element: the initial value (mode 0) or the current one (mode 1).
double SpringStiffness(CoreState& s, int mode, int kind, int item, int sub1, int sub2) {
  return mode == 0 ? Real(s, UNIT_MODEL_REAL, kind, ELEMENT_EQUIVALENT_STIFFNESS, item, sub1, sub2)
                   : Real(s, UNIT_RESULT_REAL, kind, RESULT_TANGENT_STIFFNESS, item, sub1, sub2);
}
// Stiffness of a multi-shear-spring or base element in direction d.
double MultiShearStiffness(CoreState& s, int mode, int kind, int element, int d) {
  return mode == 0 ? Real(s, UNIT_MODEL_REAL, kind, MssEquivalentStiffnessField(d), element)
                   : Real(s, UNIT_RESULT_REAL, kind,
                          d == 1 ? MSS_RESULT_X_TANGENT_STIFFNESS : MSS_RESULT_Y_TANGENT_STIFFNESS, element);
}

// Type 1 uses slots 1 (X) and 3 (Y), the other types 2 and 4. The damping types therefore share
// their slots, and the last one assembled is the one read back.
int MultiShearResultSlot(int type, int d) { return (type == 1 ? 1 : 2) + (d == 1 ? 0 : 2); }

// S'KS of a 2 x 2 matrix.
void TransformBySign(const double* S, double* K2) {
  double w[2];
  CongruenceTransformInPlace(2, 1, 2, S, K2, w);
}

// The value a multi-shear-spring element gives an assembly type in direction d.
double MultiShearValue(CoreState& s, int mode, int type, int e, int d) {
  return ElementwiseDampingValue(s, type, MultiShearStiffness(s, mode, TABLE_MUSS, e, d), TABLE_MUSS, e, 0, 0,
                                 TABLE_EIGEN_UPPER);
}

// S'KS of a multi-shear-spring element in direction d from its initial values, as
// AssembleMultiShearStiffness builds it (a device: zero). The model store keeps one such matrix
// per element, the last direction's, so an element whose X and Y stiffnesses differ at its
// design amplitude must not be placed from it.
void InitialMultiShearMatrix(CoreState& s, int type, int e, int d, double* K2) {
  if (IsDevice(s, TABLE_MUSS, e)) {
    for (int i = 0; i < 4; ++i) K2[i] = 0.0;
    return;
  }
  double S[4];
  BuildSignMatrix2(Short(s, TABLE_MUSS, ELEMENT_END_ORDER, e), S);
  BuildSpringMatrix(MultiShearValue(s, 0, type, e, d), K2);
  TransformBySign(S, K2);
}

// Floor of a frame level (0 for the ground or a level outside the frame).
int LevelFloor(CoreState& s, int d, int f, int level, int m) {
  return level >= 1 && level <= m ? Short(s, TABLE_FRMA, FRAME_LEVEL_FLOOR, d, f, level) : 0;
}

// Zeroes rows and columns nup + 1 to nall over their full length, so the coupling with the floors
// goes as well as the base block.
void ClearBaseRowsColumns(const CoreState& s, int ld, double* A) {
  int nup = s.dofs.superstructureOrder, nall = s.dofs.wholeOrder;
  for (int b = nup + 1; b <= nall; ++b) {
    for (int i = 1; i <= nall; ++i) {
      At(A, ld, b, i) = 0.0;
      At(A, ld, i, b) = 0.0;
    }
  }
}

}  // namespace

// Gives the number that takes the place of k0 in a matrix. An unlisted type gets k0 itself, which
// is how a stiffness assembly passes through the same calls.
double ElementwiseDampingValue(CoreState& state, int type, double k0, int kind, int item, int sub1, int sub2,
                               int eigenKind) {
  switch (type) {
    case 21:
      // From c = 2 h k / w with w = 2 pi / T: k0 = 1000, h = 0.02 and T = 0.5 give 10 / pi, about
      // 3.18. eigenKind says whose first period is meant, and type 22 uses the element's own
      // period instead.
      return k0 * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, item, sub1, sub2) * FirstPeriod(state, eigenKind) / kPi;
    case 22:
      return k0 * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, item, sub1, sub2) *
             ModelReal(state, kind, ELEMENT_DAMPING_PERIOD, item, sub1, sub2) / kPi;
    case 23:
      // No period enters here, so the value keeps the unit of a stiffness.
      return k0 * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, item, sub1, sub2);
    case 31:
      // The coefficient is taken as given and k0 is ignored.
      return ModelReal(state, kind, ELEMENT_DAMPING_COEFFICIENT, item, sub1, sub2);
    default:
      return k0;
  }
}

// Form 0 has one lateral freedom per level and sums straight into lateral. Form 1 also has level
// rotations: it sums into the 2m x 2m matrix full and condenses that to lateral. Both arguments
// are buffers reused from frame to frame; the lasting result is the stored frame matrix.
int AssembleFrameElementStiffness(CoreState& state, int mode, int type, const ModelCountTables& counts,
                                  RebuildFlags& flags, double* lateral, double* full) {
  if (!AcceptedType(type)) return 0;
  const int ldl = state.limits(LIMIT_FRAME_MEMBERS), ldw = 2 * ldl;
  const int pairUnit = mode == 0 ? UNIT_MODEL_PAIR : UNIT_RESULT_PAIR;
  const bool stiffness = type == ASSEMBLY_STIFFNESS;
  int problems = 0;
  for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
    for (int f = 1; f <= state.header(HeaderFramesWord(d)); ++f) {
      // One flag serves all types. Once a call has cleared it, a mode 1 call for another type
      // skips the frame until the flag is set again.
      if (mode == 1 && flags.Frame(d, f) == 0) continue;
      const int form = Short(state, TABLE_FRAM, FRAME_LOADING_MODE, d, f);
      const int placement = Short(state, TABLE_FRAM, FRAME_LOADER, d, f);
      // A frame with another form is passed over whole: nothing is stored for it and its flag
      // stays set.
      if (form != 0 && form != 1) continue;
      const int m = counts.FrameSizeTable(d, f, 1), elements = counts.FrameSizeTable(d, f, 2);
      FillMatrix(ldl, 1, m, 0.0, lateral);
      if (form == 1) FillMatrix(ldw, 1, 2 * m, 0.0, full);
      for (int e = 1; e <= elements; ++e) {
        if (IsDevice(state, TABLE_FREL, d, f, e)) continue;
        const int level1 = Short(state, TABLE_FREL, ELEMENT_END_1, d, f, e);
        const int level2 = Short(state, TABLE_FREL, ELEMENT_END_2, d, f, e);
        const int code = Short(state, TABLE_FREL, ELEMENT_END_ORDER, d, f, e);
        const int elementForm = Short(state, TABLE_FREL, FRAME_ELEMENT_FORM, d, f, e);
        const int owner = Short(state, TABLE_FREL, FRAME_ELEMENT_FOLLOWS, d, f, e);
        if (elementForm == 0) {
          // With member rotations, a shear spring that belongs to a beam enters the stiffness
          // through the beam's shear area.
          if (form == 1 && stiffness && owner != 0) continue;
          double S[4], K2[4];
          double k = ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_FREL, d, f, e), TABLE_FREL,
                                             d, f, e, TABLE_EIGEN_UPPER);
          BuildSignMatrix2(code, S);
          BuildSpringMatrix(k, K2);
          // The sign matrix and the bare spring matrix are stored apart, and before
          // TransformBySign overwrites K2 with the product.
          if (mode == 0) {
            if (stiffness) Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MEMBER_2, SLOT_SIGN, d, f, e, 2, S);
            Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MEMBER_2, stiffness ? SLOT_SPRING_TYPE1 : SLOT_SPRING_DAMPING,
                     d, f, e, 2, K2);
          }
          // With placement 1 the spring stays out of the frame matrix, because
          // AssembleSpringElementStiffness puts it on the floors itself; adding it here too would
          // break that split.
          if (placement == 0) {
            TransformBySign(S, K2);
            if (form == 0) {
              ScatterSpringMatrix(K2, level1, level2, m, ldl, lateral);
            } else {
              ScatterSpringMatrixFullFrame(K2, level1, level2, m, ldw, full);
            }
          }
        } else if (elementForm == 1 && form == 1) {
          double L = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_LENGTH, d, f, e), E, I, G, shearArea, factor = 1.0;
          const int rfc = Short(state, TABLE_FREL, ELEMENT_RESTORING_FORCE_CODE, d, f, e);
          // The length divides in the beam stiffness and multiplies in the shear area, so a beam
          // without a positive one is reported and skipped while the rest of the frame goes on.
          if (L <= 0.0) {
            ReportInput(state, plat::Format("frame element %d-%d-%d: length %g, the beam is left out", d, f, e, L));
            ++problems;
            continue;
          }
          if (type == 31) {
            E = 1.0;
            I = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_BENDING_DAMPING_COEFFICIENT, d, f, e);
            G = 1.0;
            shearArea = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_SHEAR_DAMPING_COEFFICIENT, d, f, e);
          } else {
            E = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_YOUNG_MODULUS, d, f, e);
            I = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_SECOND_MOMENT, d, f, e);
            G = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_SHEAR_MODULUS, d, f, e);
            if (G == 0.0) {
              // Spring stiffnesses cannot be turned into a shear area; the beam gets no shear
              // stiffness at all.
              ReportInput(state, plat::Format("frame element %d-%d-%d: shear modulus 0, no shear stiffness", d, f, e));
              ++problems;
              shearArea = 0.0;
            } else if (mode == 0) {
              // With a restoring force code other than 0 the shear spring stiffness k is turned
              // into an area through k = G A / L: k = 50, L = 4 and G = 20 give an area of 10.
              shearArea = rfc == 0 ? ModelReal(state, TABLE_FREL, FRAME_ELEMENT_SHEAR_AREA, d, f, e)
                                   : ModelReal(state, TABLE_FREL, ELEMENT_EQUIVALENT_STIFFNESS, d, f, e) * L / G;
            } else {
              shearArea = rfc == 0
                              ? Real(state, UNIT_RESULT_REAL, TABLE_FREL, RESULT_BEAM_SHEAR_AREA, d, f, e)
                              : Real(state, UNIT_RESULT_REAL, TABLE_FREL, RESULT_TANGENT_STIFFNESS, d, f, e) * L / G;
            }
            const double h = ModelReal(state, TABLE_FREL, ELEMENT_DAMPING_RATIO, d, f, e);
            // The lower bound keeps the factor above zero when the ratio or the period is 0; types
            // 22 and 23 have the same bound. A ratio of 0.03 with a period of 1 gives about
            // 0.0095.
            if (type == 21) factor = std::max(h * FirstPeriod(state, TABLE_EIGEN_UPPER) / kPi, 0.00001);
            if (type == 22) {
              factor = std::max(h * ModelReal(state, TABLE_FREL, ELEMENT_DAMPING_PERIOD, d, f, e) / kPi, 0.00001);
            }
            if (type == 23) factor = std::max(h, 0.00001);
            if (stiffness && G != 0.0) {
              // Counterpart of the skip for owned springs above: the shear springs that name beam
              // e are added to its area. They may stand anywhere in the frame, so all elements are
              // searched. Damping types do not come here and keep such springs as elements of
              // their own.
              for (int j = 1; j <= elements; ++j) {
                if (Short(state, TABLE_FREL, DEVICE_ELEMENT_FLAG_FIELD, d, f, j) != 0) continue;
                if (Short(state, TABLE_FREL, FRAME_ELEMENT_FORM, d, f, j) != 0 ||
                    Short(state, TABLE_FREL, FRAME_ELEMENT_FOLLOWS, d, f, j) != e)
                  continue;
                shearArea += SpringStiffness(state, mode, TABLE_FREL, d, f, j) * L / G;
              }
              // Keeps the current area with the owned springs included, as it was used for this
              // beam.
              if (mode == 1)
                RecordStorePutReal(state, UNIT_RESULT_REAL, TABLE_FREL, RESULT_SECTION_FACTOR, d, f, e, shearArea);
            }
          }
          double K4[16], S4[16], w[4];
          BuildBeamStiffness(0, L, E, I, G, shearArea, factor, K4);
          BuildSignMatrix4(code, S4);
          if (mode == 0) {
            if (stiffness) Transfer(state, 4, 2, UNIT_MODEL_PAIR, PAIR_MEMBER_4, SLOT_SIGN, d, f, e, 4, S4);
            Transfer(state, 4, 2, UNIT_MODEL_PAIR, PAIR_MEMBER_4, stiffness ? SLOT_SPRING_TYPE1 : SLOT_SPRING_DAMPING,
                     d, f, e, 4, K4);
          }
          CongruenceTransformInPlace(4, 1, 4, S4, K4, w);
          ScatterBeamMatrix(K4, level1, level2, m, ldw, full);
        }
      }
      const int slot = stiffness ? SLOT_FRAME_TYPE1 : SLOT_FRAME_DAMPING;
      if (form == 1) {
        // Stored before the loop below writes pivots of 1.0, which belong to the condensation and
        // not to the frame.
        Transfer(state, ldw, 2, pairUnit, PAIR_FRAME_COUPLED, slot, d, f, 0, 2 * m, full);
        // A level whose rotation has no stiffness and no coupling at all (no beam reaches it)
        // drops out of the condensation unchanged; only a coupled zero pivot is an error.
        for (int i = 1; i <= m; ++i) {
          bool free = true;
          // Freedoms 1 to m are the rotations, and both row and column are checked over all 2m:
          // with m = 3, rotation 2 is compared with 0 in columns and rows 1 to 6. The exact test
          // works because full starts from a zero fill.
          for (int j = 1; j <= 2 * m && free; ++j) free = At(full, ldw, i, j) == 0.0 && At(full, ldw, j, i) == 0.0;
          if (free) At(full, ldw, i, i) = 1.0;
        }
        // Eliminates the rotations and leaves the m x m lateral matrix. A failure counts as one
        // problem for the frame, and the frame is still stored and its flag cleared.
        if (CondenseMatrix(ldl, 1, m, full, lateral) > 0) {
          ReportInput(state, plat::Format("frame %d-%d: a level without rotational stiffness, the frame cannot be "
                                          "condensed",
                                          d, f));
          ++problems;
        }
      }
      problems += CheckFinite(state, "frame matrix", ldl, m, lateral);
      Transfer(state, ldl, 2, pairUnit, PAIR_FRAME_MEMBER, slot, d, f, 0, m, lateral);
      flags.Frame(d, f) = 0;
    }
  }
  return problems;
}

// Tests the flag of group 2 without clearing it, since AssembleSpringElementStiffness needs it
// afterwards to know that the superstructure has to be rebuilt.
int AssembleMultiShearStiffness(CoreState& state, int mode, int type, RebuildFlags& flags) {
  if (!AcceptedType(type)) return 0;
  if (mode == 1 && flags.Group(2) == 0) return 0;
  const bool stiffness = type == ASSEMBLY_STIFFNESS;
  int problems = 0;
  for (int e = 1; e <= state.header(HEADER_MSS_ELEMENTS); ++e) {
    if (IsDevice(state, TABLE_MUSS, e)) continue;
    double S[4];
    BuildSignMatrix2(Short(state, TABLE_MUSS, ELEMENT_END_ORDER, e), S);
    for (int d = 1; d <= 2; ++d) {
      double K2[4];
      BuildSpringMatrix(MultiShearValue(state, mode, type, e, d), K2);
      if (mode == 0) {
        if (stiffness) Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MUSS, SLOT_SIGN, e, 0, 0, 2, S);
        Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MUSS, stiffness ? SLOT_SPRING_TYPE1 : SLOT_SPRING_DAMPING, e, 0,
                 0, 2, K2);
      }
      TransformBySign(S, K2);
      problems += CheckFinite(state, "multi-shear-spring matrix", 2, 2, K2);
      if (mode == 0) {
        // One slot for both directions: it keeps direction Y.
        Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MUSS,
                 stiffness ? SLOT_MUSS_TRANSFORMED_TYPE1 : SLOT_MUSS_TRANSFORMED_DAMPING, e, 0, 0, 2, K2);
      } else {
        // Current results have a slot per direction, so the floor assembly can read X and Y
        // separately through the same slot function.
        Transfer(state, 2, 2, UNIT_RESULT_PAIR, PAIR_MUSS, MultiShearResultSlot(type, d), e, 0, 0, 2, K2);
      }
    }
  }
  return problems;
}

SpringAssemblyWork::SpringAssemblyWork(const DimensionLimits& limits) {
  // Converting before multiplying keeps n * n out of int arithmetic: 50000 freedoms would need
  // 2.5e9 entries, more than a 32-bit int holds.
  size_t n = static_cast<size_t>(limits(LIMIT_DOFS)), f = static_cast<size_t>(limits(LIMIT_FLOORS)),
         l = static_cast<size_t>(limits(LIMIT_FRAME_MEMBERS));
  size_t v = std::max(n, f);
  T = ZeroedVector<double>(n * n);
  floorWork = ZeroedVector<double>(f * f);
  // Room for six floor blocks side by side; with 10 floors, block 3 starts at entry 200.
  floorBlocks = ZeroedVector<double>(6 * f * f);
  frameWork = ZeroedVector<double>(l * l);
  vector.assign(v, 0.0);
  x.assign(v, 0.0);
  y.assign(v, 0.0);
  a.assign(v, 0.0);
  b.assign(v, 0.0);
}

// Gives the X-Y coupling an element adds to one block. Between floors the bare value is returned,
// because AddMultiShearCrossAtFloors applies the levers of both ends; for a base element the
// levers are already multiplied in.
void MultiShearCrossStiffness(CoreState& state, int mode, int type, int kind, int element, int block, double& value) {
  // The pure X and pure Y blocks hold no X-Y coupling, whatever the type.
  if (block == BLOCK_XX || block == BLOCK_YY) {
    value = 0.0;
    return;
  }
  // An unlisted type keeps the value passed in, so value has to be set before the call.
  double v = value;
  switch (type) {
    case 1:
    case 21:
    case 22:
    case 23:
    case ASSEMBLY_DEVICE:
      // Before any loading the two directions are uncoupled, so the initial assembly gets 0 here.
      v = mode == 0 ? 0.0 : Real(state, UNIT_RESULT_REAL, kind, MSS_RESULT_XY_TANGENT_STIFFNESS, element);
      // The coupling takes the period the element's own X and Y terms take: that of the floors on a
      // fixed base for an element between floors (a model without a base has no other), that of
      // the whole structure for a base element.
      if (type == 21) {
        const int eigenKind = kind == TABLE_MUSS ? TABLE_EIGEN_UPPER : TABLE_EIGEN_ALL;
        v = v * FirstPeriod(state, eigenKind) * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, element) / kPi;
      }
      if (type == 22) {
        v = v * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, element) *
            ModelReal(state, kind, ELEMENT_DAMPING_PERIOD, element) / kPi;
      }
      if (type == 23) v = v * ModelReal(state, kind, ELEMENT_DAMPING_RATIO, element);
      break;
    case 31:
      v = 0.0;
      break;
    default:
      break;
  }
  if (kind == TABLE_MUSS) {
    value = v;
    return;
  }
  const double e1 = ModelMssLever(state, kind, 2, 1, element), e2 = ModelMssLever(state, kind, 2, 2, element);
  switch (block) {
    case BLOCK_TT:
      // A rotation moves the element by e2 in X and by -e1 in Y, and the coupling counts once in
      // each order. With e1 = 2, e2 = 3 and v = 5 the block gets -60.
      value = -2.0 * e1 * e2 * v;
      break;
    case BLOCK_XY:
      value = v;
      break;
    // The coupling turns X through Y's lever and Y through X's.
    case BLOCK_XT:
      value = e2 * v;
      break;
    case BLOCK_YT:
      value = -e1 * v;
      break;
    default:
      value = 0.0;
      break;
  }
}

// Assembles K in separate parts: the floors under group flag 2, base sway and torsion under flag
// 3, base rocking under flag 4, with flag 1 guarding the whole call. In mode 1 a part with a clear
// flag is not rebuilt, so K and base must still hold the previous result. Mode 0 rebuilds
// regardless of the flags.
int AssembleSpringElementStiffness(CoreState& state, int mode, int type, const ModelCountTables& counts,
                                   RebuildFlags& flags, double* K, double* base, const double* Kpd,
                                   const double* basePDelta, SpringAssemblyWork& work) {
  if (!AcceptedType(type)) return 0;
  if (mode == 1 && flags.Group(1) == 0) return 0;
  const int ld = state.limits(LIMIT_DOFS), ldf = state.limits(LIMIT_FLOORS), ldl = state.limits(LIMIT_FRAME_MEMBERS);
  const int F = Floors(state), nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder;
  const int pairUnit = mode == 0 ? UNIT_MODEL_PAIR : UNIT_RESULT_PAIR;
  const bool stiffness = type == ASSEMBLY_STIFFNESS;
  // P-delta changes stiffness alone; a damping type leaves both Kpd and basePDelta unread.
  const bool pdelta = stiffness && state.options(OPTION_PDELTA_SWITCH) == 1;
  double* frame = work.frameWork.data();
  double* a = work.a.data();
  double* b = work.b.data();
  std::vector<int> levelFloors;
  std::vector<double> angles, levers;
  int problems = 0;

  if (!(mode == 1 && flags.Group(2) == 0)) {
    FillMatrix(ld, 1, nup, 0.0, K);
    // The six floor blocks are gathered side by side, so that each frame's matrix is read once
    // for all of them; every block still sums its frames in their order, then the other springs.
    std::array<double*, 7> blocks{};
    bool anyBlock = false;
    for (int t = 1; t <= 6; ++t) {
      int g1 = 0, g2 = 0;
      BlockGroups(t, g1, g2);
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      // A block whose pointer stays null has no freedoms, and the loops below take that as the
      // sign to skip it.
      blocks[static_cast<size_t>(t)] = work.floorBlocks.data() + static_cast<size_t>(t - 1) * ldf * ldf;
      FillMatrix(ldf, 1, F, 0.0, blocks[static_cast<size_t>(t)]);
      anyBlock = true;
    }
    // Frames.
    for (int d = state.dofs.frameFirst; anyBlock && d <= state.dofs.frameLast; ++d) {
      for (int f = 1; f <= state.header(HeaderFramesWord(d)); ++f) {
        // Placement 0 projects the stored frame matrix level by level. Placement 1 ignores that
        // matrix and puts the frame's springs on the floors one at a time, with their own offsets.
        const int placement = Short(state, TABLE_FRAM, FRAME_LOADER, d, f);
        const int m = counts.FrameSizeTable(d, f, 1);
        if (placement == 0) {
          Transfer(state, ldl, 1, pairUnit, PAIR_FRAME_MEMBER, stiffness ? SLOT_FRAME_TYPE1 : SLOT_FRAME_DAMPING, d, f,
                   0, m, frame);
          // Each level's floor, angle and lever read once, not once per block or matrix entry (a
          // frame has up to 100 levels).
          const size_t levels = static_cast<size_t>(std::max(m, 0)) + 1;
          // One entry more than the levels allows counting from 1; with no levels the vectors
          // still have length 1.
          levelFloors.resize(levels);
          angles.resize(levels);
          levers.resize(levels);
          for (int i = 1; i <= m; ++i) {
            levelFloors[static_cast<size_t>(i)] = LevelFloor(state, d, f, i, m);
            angles[static_cast<size_t>(i)] = ModelReal(state, TABLE_FRMA, FRAME_ANGLE, d, f, i);
            levers[static_cast<size_t>(i)] = ModelReal(state, TABLE_FRMA, FRAME_LEVER, d, f, i);
          }
          // Zero times a NaN or infinity is NaN, so a bad matrix must not be dropped by the
          // zero-factor shortcut below, or CheckFinite would no longer see it in K.
          bool finite = true;
          for (int j = 1; j <= m && finite; ++j)
            for (int i = 1; i <= m && finite; ++i) finite = std::isfinite(At(frame, ldl, i, j));
          // Levels on consecutive floors (the usual frame) take a plain run of each column.
          bool consecutive = m >= 1;
          const int firstFloor = m >= 1 ? levelFloors[1] : 0;
          // Floors 3, 4, 5 pass with first floor 3, while 3, 5, 6 fail at the second level and
          // take the general path.
          for (int i = 1; i <= m && consecutive; ++i)
            consecutive = levelFloors[static_cast<size_t>(i)] == firstFloor + i - 1;
          // This range check covers all levels at once, which is why the run below needs no test
          // per entry.
          consecutive = consecutive && firstFloor >= 1 && firstFloor + m - 1 <= F;
          for (int t = 1; t <= 6; ++t) {
            double* A = blocks[static_cast<size_t>(t)];
            if (A == nullptr) continue;
            bool rows = false, columns = false;
            for (int i = 1; i <= m; ++i) {
              a[i - 1] = b[i - 1] = 0.0;
              ProjectionFactors(t, d, angles[static_cast<size_t>(i)], levers[static_cast<size_t>(i)], a[i - 1],
                                b[i - 1]);
              rows = rows || a[i - 1] != 0.0;
              columns = columns || b[i - 1] != 0.0;
            }
            // A block the frame does not reach (a Y block of a frame in X) would only add zeros,
            // which leave every sum as it is; a matrix that is no number still goes in whole.
            if (finite && (!rows || !columns)) continue;
            if (consecutive) {
              for (int j = 1; j <= m; ++j) {
                // Columns are contiguous in memory, so column[i] is floor firstFloor + i. With
                // levels on floors 3 to 5, level 2 as column is floor 4.
                double* column = &At(A, ldf, firstFloor, firstFloor + j - 1);
                const double* source = &At(frame, ldl, 1, j);
                const double bj = b[j - 1];
                for (int i = 0; i < m; ++i) {
                  // Multiplied in the same order as in the general path below, so both paths round
                  // alike.
                  const double v = a[i] * source[i] * bj;
                  column[i] += v;
                }
              }
              continue;
            }
            for (int j = 1; j <= m; ++j) {
              // Levels at the ground or beyond the top floor are left out here, and levels that
              // share a floor add up.
              const int fj = levelFloors[static_cast<size_t>(j)];
              if (fj < 1 || fj > F) continue;
              for (int i = 1; i <= m; ++i) {
                const int fi = levelFloors[static_cast<size_t>(i)];
                if (fi < 1 || fi > F) continue;
                const double v = a[i - 1] * At(frame, ldl, i, j) * b[j - 1];
                At(A, ldf, fi, fj) += v;
              }
            }
          }
        } else if (placement == 1) {
          for (int t = 1; t <= 6; ++t) {
            double* A = blocks[static_cast<size_t>(t)];
            if (A == nullptr) continue;
            for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) {
              // Devices and elements of another form than a shear spring add nothing under this
              // placement.
              if (IsDevice(state, TABLE_FREL, d, f, e) || Short(state, TABLE_FREL, FRAME_ELEMENT_FORM, d, f, e) != 0)
                continue;
              double S[4], K2[4], extra[4] = {0, 0, 0, 0}, fa[2] = {0, 0}, fb[2] = {0, 0};
              double k = ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_FREL, d, f, e),
                                                 TABLE_FREL, d, f, e, TABLE_EIGEN_UPPER);
              BuildSignMatrix2(Short(state, TABLE_FREL, ELEMENT_END_ORDER, d, f, e), S);
              BuildSpringMatrix(k, K2);
              TransformBySign(S, K2);
              if (t == BLOCK_TT) {
                // The lever of the spring itself adds w * w times its matrix to the torsion block:
                // w = 2 adds four times K2. It has to be taken before the projection below
                // overwrites K2.
                double w = ModelReal(state, TABLE_FREL, FRAME_ELEMENT_LEVER, d, f, e);
                for (int i = 0; i < 4; ++i) extra[i] = w * w * K2[i];
              }
              ProjectionFactorsTwoEnds(t, d, 0.0, ModelReal(state, TABLE_FREL, FRAME_ELEMENT_OFFSET_AT_END_1, d, f, e),
                                       ModelReal(state, TABLE_FREL, FRAME_ELEMENT_OFFSET_AT_END_2, d, f, e), fa, fb);
              for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) K2[j * 2 + i] = fa[i] * K2[j * 2 + i] * fb[j] + extra[j * 2 + i];
              // The projection factors are already inside K2, so AddAtFloors gets factors of 1.
              const double one[2] = {1.0, 1.0};
              int level1 = Short(state, TABLE_FREL, ELEMENT_END_1, d, f, e);
              int level2 = Short(state, TABLE_FREL, ELEMENT_END_2, d, f, e);
              // A spring from the ground adds only at the floor of its upper level.
              AddAtFloors(K2, one, one, LevelFloor(state, d, f, level1, m), LevelFloor(state, d, f, level2, m), F, ldf,
                          A);
            }
          }
        }
      }
    }
    for (int t = 1; t <= 6; ++t) {
      double* A = blocks[static_cast<size_t>(t)];
      if (A == nullptr) continue;
      int g1 = 0, g2 = 0;
      BlockGroups(t, g1, g2);
      // Multi-shear-spring elements, both directions, then their cross term.
      for (int e = 1; e <= state.header(HEADER_MSS_ELEMENTS); ++e) {
        const int n1 = Short(state, TABLE_MUSS, ELEMENT_END_1, e), n2 = Short(state, TABLE_MUSS, ELEMENT_END_2, e);
        for (int d = 1; d <= 2; ++d) {
          double K2[4], fa[2] = {0, 0}, fb[2] = {0, 0};
          ProjectionFactors(t, d, 0.0, ModelMssLever(state, TABLE_MUSS, 1, d, e), fa[0], fb[0]);
          ProjectionFactors(t, d, 0.0, ModelMssLever(state, TABLE_MUSS, 2, d, e), fa[1], fb[1]);
          // The model store keeps one direction per element, so the initial matrices are built
          // again here; the current ones come from AssembleMultiShearStiffness.
          if (mode == 0) {
            InitialMultiShearMatrix(state, type, e, d, K2);
          } else {
            Transfer(state, 2, 1, UNIT_RESULT_PAIR, PAIR_MUSS, MultiShearResultSlot(type, d), e, 0, 0, 2, K2);
          }
          AddAtFloors(K2, fa, fb, n1, n2, F, ldf, A);
        }
        double v = 0.0;
        // The coupling gets the same sign transform as the direct terms, so that its ends are
        // ordered like theirs.
        MultiShearCrossStiffness(state, mode, type, TABLE_MUSS, e, t, v);
        double S[4], K2[4];
        BuildSignMatrix2(Short(state, TABLE_MUSS, ELEMENT_END_ORDER, e), S);
        BuildSpringMatrix(v, K2);
        TransformBySign(S, K2);
        const double leverX[2] = {ModelMssLever(state, TABLE_MUSS, 1, 1, e), ModelMssLever(state, TABLE_MUSS, 2, 1, e)};
        const double leverY[2] = {ModelMssLever(state, TABLE_MUSS, 1, 2, e), ModelMssLever(state, TABLE_MUSS, 2, 2, e)};
        AddMultiShearCrossAtFloors(K2, t, leverX, leverY, n1, n2, F, ldf, A);
      }
      // Floor torsion springs.
      if (t == BLOCK_TT) {
        for (int i = 1; i <= F; ++i) {
          for (int j = 1; j <= counts.FloorItemCounts(i, 1); ++j) {
            if (IsDevice(state, TABLE_FLTO, i, j)) continue;
            // A torsion spring acts on the rotation of one floor, so it goes on the diagonal
            // without a lever.
            At(A, ldf, i, i) += ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_FLTO, i, j, 0),
                                                        TABLE_FLTO, i, j, 0, TABLE_EIGEN_UPPER);
          }
        }
      }
      // Copied out after frames, multi-shear elements and torsion springs are all in, since
      // PutFloorBlock overwrites K and does not add to it.
      PutFloorBlock(A, ldf, F, GroupFirst(state, g1), GroupFirst(state, g2), ld, K);
      if (mode == 0) {
        Transfer(state, ldf, 2, UNIT_MODEL_PAIR, PAIR_FLOOR, (stiffness ? SLOT_FLOOR_STIFFNESS : SLOT_FLOOR_DAMPING) + t,
                 1, 0, 0, F, A);
      }
    }
    // Comes after the floor blocks are stored: those stay free of P-delta, while the upper matrix
    // stored next includes it.
    if (pdelta) ScaleAddMatrix(ld, 1, nup, Kpd, 1.0, K, 1.0);
    if (mode == 0) {
      Transfer(state, ld, 2, UNIT_MODEL_PAIR, PAIR_UPPER, stiffness ? SLOT_STIFFNESS : SLOT_DAMPING, 1, 0, 0, nup, K);
    }
    flags.Group(2) = 0;
  }

  // The base: only with base freedoms, and for a damping type only when the base is damped
  // through its elements.
  if (!HasBase(state) || (!stiffness && state.options(OPTION_BASE_DAMPING_TYPE) != 1)) {
    // The call ends without a base part, so flag 1 is cleared here, while flags 3 and 4 keep their
    // state because the base was not rebuilt.
    flags.Group(1) = 0;
    return problems + CheckFinite(state, stiffness ? "stiffness matrix" : "damping matrix", ld, nup, K);
  }
  // In a later mode 1 call these rows still hold the transformed values of the call before. They
  // are cleared so that the transform below starts again from the plain base block.
  ClearBaseRowsColumns(state, ld, K);
  constexpr int L = BASE_MATRIX_LD;
  auto baseIndex = [&](int g) { return GroupFirst(state, g) - nup; };
  // With a clear flag the sway and torsion entries of base are used as the previous call left
  // them, P-delta included.
  if (!(mode == 1 && flags.Group(3) == 0)) {
    for (int t = 1; t <= 6; ++t) {
      int g1 = 0, g2 = 0;
      BlockGroups(t, g1, g2);
      // Blocks 1 to 6 pair X, Y and torsion; the shift by 3 moves them from the floor groups to
      // base groups 4 to 6.
      g1 += 3;
      g2 += 3;
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      double s = 0.0;
      for (int d = state.dofs.swayFirst; d <= state.dofs.swayLast; ++d) {
        for (int j = 1; j <= state.header(HeaderSwayWord(d)); ++j) {
          if (IsDevice(state, TABLE_SWAY, d, j)) continue;
          double fa = 0.0, fb = 0.0;
          ProjectionFactors(t, d, ModelReal(state, TABLE_SWAY, ELEMENT_SPRING_ANGLE, d, j),
                            ModelReal(state, TABLE_SWAY, ELEMENT_SPRING_LEVER, d, j), fa, fb);
          s += fa * fb *
               ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_SWAY, d, j, 0), TABLE_SWAY, d, j,
                                       0, TABLE_EIGEN_ALL);
        }
      }
      for (int e = 1; e <= state.header(HEADER_BASE_MSS_ELEMENTS); ++e) {
        if (IsDevice(state, TABLE_BMSS, e)) continue;
        for (int d = 1; d <= 2; ++d) {
          double fa = 0.0, fb = 0.0;
          ProjectionFactors(t, d, 0.0, ModelMssLever(state, TABLE_BMSS, 2, d, e), fa, fb);
          s += fa * fb *
               ElementwiseDampingValue(state, type, MultiShearStiffness(state, mode, TABLE_BMSS, e, d), TABLE_BMSS, e, 0,
                                       0, TABLE_EIGEN_ALL);
        }
        double v = 0.0;
        MultiShearCrossStiffness(state, mode, type, TABLE_BMSS, e, t, v);
        // Added without fa and fb, because for a base element the levers are already in v.
        s += v;
      }
      if (t == BLOCK_TT) {
        for (int e = 1; e <= state.header(HEADER_BASE_TORSION_SPRINGS); ++e) {
          if (IsDevice(state, TABLE_BATO, e)) continue;
          s += ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_BATO, e, 0, 0), TABLE_BATO, e, 0,
                                       0, TABLE_EIGEN_ALL);
        }
      }
      // Assigned, not added. That lets the P-delta terms below go in once per rebuild instead of
      // piling up from call to call.
      At(base, L, baseIndex(g1), baseIndex(g2)) = s;
      At(base, L, baseIndex(g2), baseIndex(g1)) = s;
    }
    if (pdelta) {
      for (int g1 = 4; g1 <= 6; ++g1)
        for (int g2 = 4; g2 <= 6; ++g2) {
          if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
          At(base, L, baseIndex(g1), baseIndex(g2)) += At(basePDelta, L, baseIndex(g1), baseIndex(g2));
        }
    }
  }
  if (!(mode == 1 && flags.Group(4) == 0)) {
    // Indexed by block number, like the floor blocks, so the rocking block numbers must stay below
    // 10.
    double sum[10] = {0};
    // Vertical springs turn with the base about a centre: each adds k l l' over its levers
    // l = (x - xg, y - yg), the coupling of the two rockings included. The stiffness takes the
    // centre the springs' deformations are measured from, so that a yielding spring's tangent
    // is the slope of its moment; a damping the centre of its own coefficients.
    auto vertical = [&](int e) {
      return ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_VERT, e, 0, 0), TABLE_VERT, e, 0, 0,
                                     TABLE_EIGEN_ALL);
    };
    double xg = 0.0, yg = 0.0;
    if (type == ASSEMBLY_STIFFNESS) {
      VerticalSpringCentre(state, xg, yg);
    } else {
      // Mean position weighted by the coefficients: 1 at x = 0 and 3 at x = 4 give a centre of 12
      // / 4 = 3. If the coefficients sum to 0 the centre falls back to the origin.
      double sk = 0.0, skx = 0.0, sky = 0.0;
      for (int e = 1; e <= state.header(HEADER_VERTICAL_SPRINGS); ++e) {
        if (IsDevice(state, TABLE_VERT, e)) continue;
        const double k = vertical(e);
        sk += k;
        skx += k * ModelReal(state, TABLE_VERT, VERTICAL_SPRING_X, e);
        sky += k * ModelReal(state, TABLE_VERT, VERTICAL_SPRING_Y, e);
      }
      xg = sk != 0.0 ? skx / sk : 0.0;
      yg = sk != 0.0 ? sky / sk : 0.0;
    }
    for (int e = 1; e <= state.header(HEADER_VERTICAL_SPRINGS); ++e) {
      if (IsDevice(state, TABLE_VERT, e)) continue;
      const double k = vertical(e);
      const double dx = ModelReal(state, TABLE_VERT, VERTICAL_SPRING_X, e) - xg;
      const double dy = ModelReal(state, TABLE_VERT, VERTICAL_SPRING_Y, e) - yg;
      // Continuing with weights 1 and 3 about a centre at 3, the levers are -3 and 1 and the sum
      // is 9 + 3 = 12. The mixed term may come out negative, as its levers can differ in sign.
      sum[BLOCK_RXRX] += k * dx * dx;
      sum[BLOCK_RYRY] += k * dy * dy;
      sum[BLOCK_RXRY] += k * dx * dy;
    }
    for (int d = state.dofs.rockFirst; d <= state.dofs.rockLast; ++d) {
      for (int j = 1; j <= state.header(HeaderRockingWord(d)); ++j) {
        if (IsDevice(state, TABLE_ROCK, d, j)) continue;
        double k = ElementwiseDampingValue(state, type, SpringStiffness(state, mode, TABLE_ROCK, d, j, 0), TABLE_ROCK, d,
                                           j, 0, TABLE_EIGEN_ALL);
        // Rocking springs add to the same three sums as the vertical ones, through the factors of
        // their angle and lever, so both kinds must be in before the sums are written to base.
        for (int t = BLOCK_RXRX; t <= BLOCK_RXRY; ++t) {
          double fa = 0.0, fb = 0.0;
          ProjectionFactors(t, d, ModelReal(state, TABLE_ROCK, ELEMENT_SPRING_ANGLE, d, j),
                            ModelReal(state, TABLE_ROCK, ELEMENT_SPRING_LEVER, d, j), fa, fb);
          sum[t] += fa * k * fb;
        }
      }
    }
    for (int t = BLOCK_RXRX; t <= BLOCK_RXRY; ++t) {
      int g1 = 0, g2 = 0;
      BlockGroups(t, g1, g2);
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      At(base, L, baseIndex(g1), baseIndex(g2)) = sum[t];
      At(base, L, baseIndex(g2), baseIndex(g1)) = sum[t];
    }
    if (pdelta) {
      for (int g1 = 7; g1 <= 8; ++g1)
        for (int g2 = 7; g2 <= 8; ++g2) {
          if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
          At(base, L, baseIndex(g1), baseIndex(g2)) += At(basePDelta, L, baseIndex(g1), baseIndex(g2));
        }
    }
  }
  // Cleared after both base parts are done; from here on base is complete whichever parts were
  // rebuilt.
  flags.Group(3) = 0;
  flags.Group(4) = 0;
  const int slot = stiffness ? SLOT_STIFFNESS : SLOT_DAMPING;
  if (mode == 0) Transfer(state, L, 2, UNIT_MODEL_PAIR, PAIR_BASE, slot, 1, 0, 0, state.dofs.baseOrder, base);
  // base itself is never transformed. It stays reusable for the next mode 1 call, and the
  // transform works on the copy in K.
  for (int j = 1; j <= state.dofs.baseOrder; ++j)
    for (int i = 1; i <= state.dofs.baseOrder; ++i) At(K, ld, nup + i, nup + j) = At(base, L, i, j);
  if (HasSwayOrTorsion(state)) {
    ReadFloorValues(state, FLOOR_RELATIVE_X, work.x.data());
    ReadFloorValues(state, FLOOR_RELATIVE_Y, work.y.data());
    BuildRelativeDofMappingMatrix(nall, ld, F, state.dofs, work.x.data(), work.y.data(), work.T.data());
    // Needs the floor part and the base block both in place, since T'KT mixes them and fills the
    // coupling cleared above.
    CongruenceTransformInPlace(ld, 1, nall, work.T.data(), K, work.vector.data());
  }
  if (mode == 0) Transfer(state, ld, 2, UNIT_MODEL_PAIR, PAIR_ALL, slot, 1, 0, 0, nall, K);
  // The flag of the whole call is cleared last, after the parts it stands for.
  flags.Group(1) = 0;
  return problems + CheckFinite(state, stiffness ? "stiffness matrix" : "damping matrix", ld, nall, K);
}

}  // namespace core
