/*
 * Turns the axial forces of members into spring stiffnesses of -N / h and assembles them into a
 * P-delta matrix. AddFrameElementPDeltaStiffness and AddMultiShearPDeltaStiffness write one matrix
 * per frame and per multi-shear element to the work slot of the model store;
 * AddSwayBasePDeltaStiffness reads them back, so both must run before it. That last step projects
 * them onto the floor blocks of Kpd and sums the base springs into basePDelta.
 * AssembleSpringElementStiffness later adds these two matrices to its stiffness when the P-delta
 * switch is on.
 */
#include "structure/PDelta.h"

#include <vector>

#include "StructureCommon.h"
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

// Reference load of a member: the weight its floor element carries in direction d (d = 0 gives
// the mean of X and Y). A floor element outside the model gives no load and is reported.
double FloorElementLoad(CoreState& s, int kind, int item, int sub1, int sub2, int d, int& problems) {
  int fe = Short(s, kind, ELEMENT_FLOOR_ELEMENT, item, sub1, sub2);
  if (fe < 1 || fe > s.header(HEADER_FLOOR_ELEMENTS)) {
    ReportInput(s, plat::Format("P-delta: member %d-%d-%d of kind %d names floor element %d, which does not exist", item,
                                sub1, sub2, kind, fe));
    ++problems;
    return 0.0;
  }
  // Multi-shear elements ask with d = 0, as one stiffness serves both of their directions: weights
  // of 300 and 500 give 400.
  if (d == 0)
    return (ModelReal(s, TABLE_FLEL, FLOOR_ELEMENT_X_WEIGHT, fe) +
            ModelReal(s, TABLE_FLEL, FLOOR_ELEMENT_Y_WEIGHT, fe)) /
           2.0;
  return ModelReal(s, TABLE_FLEL, FloorElementWeightField(d), fe);
}

// -N / h of a member; reference is the load that a negative N is a factor of (computed only
// when needed); fallbackField 0 means no fallback height.
template <typename Reference>
double PDeltaStiffness(CoreState& s, int kind, int item, int sub1, int sub2, int fallbackField, Reference reference,
                       int& problems) {
  double N = ModelReal(s, kind, ELEMENT_AXIAL_FORCE, item, sub1, sub2);
  double h = ModelReal(s, kind, ELEMENT_PDELTA_HEIGHT, item, sub1, sub2);
  if (h <= 0.0 && fallbackField > 0) h = ModelReal(s, kind, fallbackField, item, sub1, sub2);
  // Tested before the height, so a member without axial force is not reported for having no
  // height.
  if (N == 0.0) return 0.0;
  if (h <= 0.0) {
    // A height of zero leaves the member without P-delta stiffness, like a sway spring.
    if (fallbackField > 0 || kind == TABLE_BMSS) {
      ReportInput(s, plat::Format("P-delta: member %d-%d-%d of kind %d has no height, left out", item, sub1, sub2, kind));
      ++problems;
    }
    return 0.0;
  }
  // A negative N is a factor, not a force: N = -0.5 with a reference load of 200 becomes 100, and
  // a height of 4 then gives -25. The reference is evaluated here alone, so a bad floor element is
  // reported just for members that need it.
  if (N < 0.0) N = -N * reference();
  return -N / h;
}

}  // namespace

// Sums the members of each frame over its levels and stores the m x m result; the stiffness
// matrices themselves are not touched here. frameMatrix is a work buffer that holds the last frame
// on return.
int AddFrameElementPDeltaStiffness(CoreState& state, const ModelCountTables& counts, double* frameMatrix) {
  const int ldl = state.limits(LIMIT_FRAME_MEMBERS);
  int problems = 0;
  for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
    for (int f = 1; f <= state.header(HeaderFramesWord(d)); ++f) {
      const int m = counts.FrameSizeTable(d, f, 1);
      FillMatrix(ldl, 1, m, 0.0, frameMatrix);
      for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) {
        double k = PDeltaStiffness(
            state, TABLE_FREL, d, f, e, FRAME_ELEMENT_LENGTH,
            [&] { return FloorElementLoad(state, TABLE_FREL, d, f, e, d, problems); }, problems);
        double S[4], K2[4], w[2];
        BuildSpringMatrix(k, K2);
        BuildSignMatrix2(Short(state, TABLE_FREL, ELEMENT_END_ORDER, d, f, e), S);
        // The signs from the end-order code have to be applied before scattering, since the
        // scatter places K2 by level numbers.
        CongruenceTransformInPlace(2, 1, 2, S, K2, w);
        ScatterSpringMatrix(K2, Short(state, TABLE_FREL, ELEMENT_END_1, d, f, e),
                            Short(state, TABLE_FREL, ELEMENT_END_2, d, f, e), m, ldl, frameMatrix);
      }
      problems += CheckFinite(state, "P-delta frame matrix", ldl, m, frameMatrix);
      Transfer(state, ldl, 2, UNIT_MODEL_PAIR, PAIR_FRAME_MEMBER, SLOT_WORK, d, f, 0, m, frameMatrix);
    }
  }
  return problems;
}

// Stores one matrix per element for X and Y alike; the directions separate later, through the
// levers in AddSwayBasePDeltaStiffness.
int AddMultiShearPDeltaStiffness(CoreState& state) {
  int problems = 0;
  for (int e = 1; e <= state.header(HEADER_MSS_ELEMENTS); ++e) {
    double k = PDeltaStiffness(
        state, TABLE_MUSS, e, 0, 0, MSS_ELEMENT_HEIGHT,
        [&] { return FloorElementLoad(state, TABLE_MUSS, e, 0, 0, 0, problems); }, problems);
    double S[4], K2[4], w[2];
    BuildSpringMatrix(k, K2);
    BuildSignMatrix2(Short(state, TABLE_MUSS, ELEMENT_END_ORDER, e), S);
    CongruenceTransformInPlace(2, 1, 2, S, K2, w);
    Transfer(state, 2, 2, UNIT_MODEL_PAIR, PAIR_MUSS, SLOT_WORK, e, 0, 0, 2, K2);
  }
  return problems;
}

// Builds Kpd and basePDelta from zero, so neither accumulates over calls. Floors come first, block
// by block, then the base springs, and last the transform that couples the two.
int AddSwayBasePDeltaStiffness(CoreState& state, const ModelCountTables& counts, double* Kpd, double* basePDelta,
                               SpringAssemblyWork& work) {
  const int ld = state.limits(LIMIT_DOFS), ldf = state.limits(LIMIT_FLOORS), ldl = state.limits(LIMIT_FRAME_MEMBERS);
  const int F = Floors(state), nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder;
  double* A = work.floorWork.data();
  double* frame = work.frameWork.data();
  double* a = work.a.data();
  double* b = work.b.data();
  int problems = 0;
  FillMatrix(ld, 1, nall, 0.0, Kpd);
  FillMatrix(BASE_MATRIX_LD, 1, BASE_MATRIX_LD, 0.0, basePDelta);
  for (int t = 1; t <= 6; ++t) {
    int g1 = 0, g2 = 0;
    BlockGroups(t, g1, g2);
    // A block exists when both of its freedom groups do; a skipped one stays zero from the fill
    // above.
    if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
    FillMatrix(ldf, 1, F, 0.0, A);
    // Every frame through its levels: the P-delta matrix exists only per frame, whatever the
    // placement of the frame's own stiffness.
    for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
      for (int f = 1; f <= state.header(HeaderFramesWord(d)); ++f) {
        const int m = counts.FrameSizeTable(d, f, 1);
        // Read again for every block, because ScaleMatrixBothSides overwrites the frame matrix
        // with this block's projection.
        Transfer(state, ldl, 1, UNIT_MODEL_PAIR, PAIR_FRAME_MEMBER, SLOT_WORK, d, f, 0, m, frame);
        for (int i = 1; i <= m; ++i) {
          a[i - 1] = b[i - 1] = 0.0;
          ProjectionFactors(t, d, ModelReal(state, TABLE_FRMA, FRAME_ANGLE, d, f, i),
                            ModelReal(state, TABLE_FRMA, FRAME_LEVER, d, f, i), a[i - 1], b[i - 1]);
        }
        ScaleMatrixBothSides(ldl, 1, m, a, frame, b);
        for (int j = 1; j <= m; ++j) {
          // Levels without a floor in 1..F, such as the ground, are left out of both rows and
          // columns. Two levels on the same floor add up there.
          int fj = Short(state, TABLE_FRMA, FRAME_LEVEL_FLOOR, d, f, j);
          if (fj < 1 || fj > F) continue;
          for (int i = 1; i <= m; ++i) {
            int fi = Short(state, TABLE_FRMA, FRAME_LEVEL_FLOOR, d, f, i);
            if (fi >= 1 && fi <= F) At(A, ldf, fi, fj) += At(frame, ldl, i, j);
          }
        }
      }
    }
    for (int e = 1; e <= state.header(HEADER_MSS_ELEMENTS); ++e) {
      double K2[4];
      Transfer(state, 2, 1, UNIT_MODEL_PAIR, PAIR_MUSS, SLOT_WORK, e, 0, 0, 2, K2);
      const int fl[2] = {Short(state, TABLE_MUSS, ELEMENT_END_1, e), Short(state, TABLE_MUSS, ELEMENT_END_2, e)};
      for (int d = 1; d <= 2; ++d) {
        double fa[2] = {0, 0}, fb[2] = {0, 0};
        // The element's directions are the axes themselves, so the angle is 0; fa and fb hold the
        // factors of end 1 at index 0 and of end 2 at index 1.
        ProjectionFactors(t, d, 0.0, ModelMssLever(state, TABLE_MUSS, 1, d, e), fa[0], fb[0]);
        ProjectionFactors(t, d, 0.0, ModelMssLever(state, TABLE_MUSS, 2, d, e), fa[1], fb[1]);
        for (int i = 0; i < 2; ++i) {
          if (fl[i] < 1 || fl[i] > F) continue;
          for (int j = 0; j < 2; ++j) {
            if (fl[j] >= 1 && fl[j] <= F) At(A, ldf, fl[i], fl[j]) += fa[i] * K2[j * 2 + i] * fb[j];
          }
        }
      }
    }
    // The block goes in once all frames and multi-shear elements are summed, with its mirror
    // image, which keeps Kpd symmetric.
    const int r = GroupFirst(state, g1), c = GroupFirst(state, g2);
    for (int i = 1; i <= F; ++i) {
      for (int j = 1; j <= F; ++j) {
        At(Kpd, ld, r + i - 1, c + j - 1) = At(A, ldf, i, j);
        At(Kpd, ld, c + j - 1, r + i - 1) = At(A, ldf, i, j);
      }
    }
  }
  if (HasBase(state)) {
    auto baseIndex = [&](int g) { return GroupFirst(state, g) - nup; };
    // Each spring's -N/h once, whatever the number of blocks it enters.
    std::vector<double> sway[3], bmss;
    // The block loop below finds a spring again by d and j - 1, so both loops must run over the
    // same springs in the same order. Working the values out beforehand also reports a missing
    // height once instead of once per block.
    for (int d = state.dofs.swayFirst; d <= state.dofs.swayLast; ++d) {
      for (int j = 1; j <= state.header(HeaderSwayWord(d)); ++j) {
        sway[d].push_back(PDeltaStiffness(
            state, TABLE_SWAY, d, j, 0, 0, [&] { return ModelReal(state, TABLE_BUILDING, BuildingWeightField(d), 1); },
            problems));
      }
    }
    for (int e = 1; e <= state.header(HEADER_BASE_MSS_ELEMENTS); ++e) {
      bmss.push_back(PDeltaStiffness(
          state, TABLE_BMSS, e, 0, 0, 0,
          [&] {
            return (ModelReal(state, TABLE_BUILDING, BUILDING_X_WEIGHT, 1) +
                    ModelReal(state, TABLE_BUILDING, BUILDING_Y_WEIGHT, 1)) /
                   2.0;
          },
          problems));
    }
    for (int t = 1; t <= 6; ++t) {
      int g1 = 0, g2 = 0;
      BlockGroups(t, g1, g2);
      // Adding 3 turns the floor groups 1 to 3 of a block into the matching base groups 4 to 6.
      g1 += 3;
      g2 += 3;
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      double s = 0.0;
      for (int d = state.dofs.swayFirst; d <= state.dofs.swayLast; ++d) {
        for (int j = 1; j <= state.header(HeaderSwayWord(d)); ++j) {
          double fa = 0.0, fb = 0.0;
          ProjectionFactors(t, d, ModelReal(state, TABLE_SWAY, ELEMENT_SPRING_ANGLE, d, j),
                            ModelReal(state, TABLE_SWAY, ELEMENT_SPRING_LEVER, d, j), fa, fb);
          s += fa * sway[d][static_cast<size_t>(j - 1)] * fb;
        }
      }
      for (int e = 1; e <= state.header(HEADER_BASE_MSS_ELEMENTS); ++e) {
        // The vertical load stiffens no direction more than another, so the element has no
        // cross (XY) term here.
        const double k = bmss[static_cast<size_t>(e - 1)];
        for (int sp = 1; sp <= 2; ++sp) {
          double fa = 0.0, fb = 0.0;
          // The levers of end 2 are used for a base element, where an element between floors needs
          // those of both ends.
          ProjectionFactors(t, sp, 0.0, ModelMssLever(state, TABLE_BMSS, 2, sp, e), fa, fb);
          s += fa * k * fb;
        }
      }
      At(basePDelta, BASE_MATRIX_LD, baseIndex(g1), baseIndex(g2)) = s;
      At(basePDelta, BASE_MATRIX_LD, baseIndex(g2), baseIndex(g1)) = s;
    }
    // Kpd gets a copy and is then transformed, while basePDelta stays untransformed.
    // AssembleSpringElementStiffness relies on that: it adds basePDelta to its own base matrix
    // before applying the same transform.
    for (int j = 1; j <= state.dofs.baseOrder; ++j)
      for (int i = 1; i <= state.dofs.baseOrder; ++i) At(Kpd, ld, nup + i, nup + j) = At(basePDelta, BASE_MATRIX_LD, i, j);
    if (HasSwayOrTorsion(state)) {
      ReadFloorValues(state, FLOOR_RELATIVE_X, work.x.data());
      ReadFloorValues(state, FLOOR_RELATIVE_Y, work.y.data());
      BuildRelativeDofMappingMatrix(nall, ld, F, state.dofs, work.x.data(), work.y.data(), work.T.data());
      CongruenceTransformInPlace(ld, 1, nall, work.T.data(), Kpd, work.vector.data());
    }
  }
  return problems + CheckFinite(state, "P-delta matrix", ld, nall, Kpd);
}

}  // namespace core
