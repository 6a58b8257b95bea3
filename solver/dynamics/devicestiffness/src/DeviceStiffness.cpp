/*
 * Builds Cd in three stages that hand matrices on through the pair store. The frame and
 * multi-shear-spring routines turn device values into transformed 2 x 2 matrices and store them
 * per frame or element; the spring routine reads them back, sums them at the floors, adds torsion
 * and base springs and maps the base part, so it has to run last. In mode 1 a clear rebuild flag
 * skips a part and leaves its earlier result in force, so the caller must keep Cd, base and unit
 * 34 between calls.
 */
#include "devicestiffness/DeviceStiffness.h"

#include "Placement.h"
#include "devices/DeviceConventions.h"
#include "devices/DeviceDispatch.h"
#include "devices/MultiShearKernels.h"
#include "linalg/DenseKernels.h"
#include "solvercore/elementfields.h"
#include "structure/ElementMatrices.h"
#include "structure/MassDamping.h"

namespace dynamics {

using namespace devstiff;

// The code selects where k comes from. Codes below 3000 and the 3001 and 3011 to 3013 families
// compute k and r at the call; the 4000s and 5000s read a stored value and leave r at 0, so the
// final division returns it unchanged. For example, k = 12 with r = 0.5 gives 8. A code that
// matches no branch, or 5002 outside the frame elements, gives 0.
double DeviceAssemblyValue(core::CoreState& state, int mode, int kind, int item, int sub1, int sub2, double x) {
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, item, sub1, sub2);
  double k = 0.0, r = 0.0;
  if (code < 3000) {
    // The element's own step in mode 0; the caller's x stays as it is for the others.
    const double h = mode == 0 ? ModelReal(state, kind, core::ELEMENT_SPRING_SET_ASSEMBLY_STEP, item, sub1, sub2) : x;
    int16_t c = 0, n = 0, rate = 0;
    double ks[core::MSS_SPRING_CAPACITY] = {}, cs[core::MSS_SPRING_CAPACITY] = {}, kd[core::MSS_SPRING_CAPACITY],
           cd[core::MSS_SPRING_CAPACITY], reference = 0.0, factor = 0.0;
    LoadMultiShearSpringSet(state, kind, item, sub1, sub2, mode, c, n, ks, cs, rate, reference);
    core::MultiShearViscousTerms(c, n, h, ks, cs, rate, reference, kd, cd, k, r, factor);
  } else if (code == 3001 || code == 3011 || code == 3012 || code == 3013) {
    devices::RunDeviceStiffness(devices::DeviceCaller::kAssemblyStiffness, state,
                                devices::ElementAddress{kind, item, sub1, sub2}, code, mode, x, k, r);
  } else if (code >= 4000 && code <= 4009) {
    // Mode 0 reads the value held with the model, mode 1 the current one of the response. The
    // result field goes through DeviceStateField because its number is looked up by element kind.
    k = mode == 0
            ? ModelReal(state, kind, core::DEVICE_ASSEMBLY_VALUE, item, sub1, sub2)
            : ResultReal(state, kind, devices::DeviceStateField(kind, core::RESULT_4000_STIFFNESS), item, sub1, sub2);
  } else if (code == 5001) {
    k = mode == 0 ? ModelReal(state, kind, core::DEVICE_ASSEMBLY_VALUE, item, sub1, sub2)
                  : ResultReal(state, kind, devices::DeviceStateField(kind, core::RESULT_5000_ASSEMBLY_VALUE), item,
                               sub1, sub2);
  } else if (code == 5002 && kind == core::TABLE_FREL) {
    if (mode == 0) {
      // The stored value is the one the device's initialiser leaves at this moment.
      double unused = 0.0;
      // The call is needed for the value it leaves in the model store, so it must come before the
      // read below. Its k and r both go to a throwaway variable, which keeps r at 0 here and the
      // stored value undivided.
      devices::RunDeviceStiffness(devices::DeviceCaller::kAssemblyStiffness, state,
                                  devices::ElementAddress{kind, item, sub1, sub2}, code, 0, x, unused, unused);
      k = ModelReal(state, kind, core::DEVICE_ASSEMBLY_VALUE, item, sub1, sub2);
    } else {
      k = ResultReal(state, kind, devices::DeviceStateField(kind, core::RESULT_5000_ASSEMBLY_VALUE), item, sub1, sub2);
    }
  }
  return k / (1.0 + r);
}

// In mode 0 both directions share one stored value and d has no effect; in mode 1, d = 1 reads the
// X stiffness and any other d the Y one.
double MultiShearDeviceValue(core::CoreState& state, int mode, int kind, int element, int d) {
  const int code = Short(state, kind, core::ELEMENT_RESTORING_FORCE_CODE, element);
  if (code < 4000 || code > 4009) return 0.0;
  return mode == 0 ? ModelReal(state, kind, core::DEVICE_ASSEMBLY_VALUE, element)
                   : ResultReal(state, kind, d == 1 ? core::RESULT_4000_STIFFNESS : core::MSS_RESULT_Y_4000_STIFFNESS,
                                element);
}

void AssembleFrameElementDeviceStiffness(core::CoreState& state, int mode, int type,
                                         const core::ModelCountTables& counts, core::RebuildFlags& flags, double x,
                                         double* lateral) {
  if (type != core::ASSEMBLY_DEVICE) return;
  const int ldl = state.limits(core::LIMIT_FRAME_MEMBERS);
  for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
    for (int f = 1; f <= state.header(core::HeaderFramesWord(d)); ++f) {
      // An unflagged frame keeps the matrix it stored in unit 34 earlier, and the spring stage
      // reads that one. Mode 0 ignores the flag and builds regardless.
      if (mode == 1 && flags.Frame(d, f) == 0) continue;
      // Such a frame stores nothing and its flag is not cleared. The spring stage skips by the
      // same test; if the two tests differed, it would read a slot that was not filled here.
      if (Short(state, core::TABLE_FRAM, core::FRAME_LOADING_MODE, d, f) >= 2) continue;
      const int m = counts.FrameSizeTable(d, f, 1);
      // The work matrix is reused from frame to frame and the elements are added into it, so it
      // must start at zero. A frame without devices therefore stores a zero matrix, which the
      // spring stage reads without asking whether the frame has devices.
      core::FillMatrix(ldl, 1, m, 0.0, lateral);
      for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) {
        if (!HasDeviceFlag(state, core::TABLE_FREL, d, f, e)) continue;
        double S[4], K2[4], w[2];
        core::BuildSignMatrix2(Short(state, core::TABLE_FREL, core::ELEMENT_END_ORDER, d, f, e), S);
        core::BuildSpringMatrix(DeviceAssemblyValue(state, mode, core::TABLE_FREL, d, f, e, x), K2);
        // Both matrices are recorded before the congruence transform, which works in place and
        // replaces K2 by S'KS.
        if (mode == 0) {
          RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MEMBER_2, 1, d, f, e, 1, 2,
                                             S);
          RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MEMBER_2, 4, d, f, e, 1, 2,
                                             K2);
        }
        core::CongruenceTransformInPlace(2, 1, 2, S, K2, w);
        // Devices go straight into the lateral matrix, whatever the frame's form.
        core::ScatterSpringMatrix(K2, Short(state, core::TABLE_FREL, core::ELEMENT_END_1, d, f, e),
                                  Short(state, core::TABLE_FREL, core::ELEMENT_END_2, d, f, e), m, ldl, lateral);
      }
      // The mode 0 slot is a work slot that other frame stiffness routines also write, so the
      // spring stage has to read it before one of them runs.
      if (mode == 0)
        RecordStoreTransferSymmetricMatrix(state, ldl, 2, core::UNIT_MODEL_PAIR, core::PAIR_FRAME_MEMBER, 7, d, f, 0, 1,
                                           m, lateral);
      else
        RecordStoreTransferSymmetricMatrix(state, ldl, 2, core::UNIT_RESULT_PAIR, core::PAIR_FRAME_MEMBER, 3, d, f, 0,
                                           1, m, lateral);
      flags.Frame(d, f) = 0;
    }
  }
}

void AssembleMultiShearDeviceStiffness(core::CoreState& state, int mode, int type, core::RebuildFlags& flags) {
  if (type != core::ASSEMBLY_DEVICE) return;
  // Group 2 is tested but not cleared here: the spring stage still needs it to know that the floor
  // blocks must be summed again, and clears it afterwards.
  if (mode == 1 && flags.Group(2) != 1) return;
  for (int e = 1; e <= state.header(core::HEADER_MSS_ELEMENTS); ++e) {
    if (!HasDeviceFlag(state, core::TABLE_MUSS, e)) continue;
    double S[4];
    core::BuildSignMatrix2(Short(state, core::TABLE_MUSS, core::ELEMENT_END_ORDER, e), S);
    for (int d = 1; d <= 2; ++d) {
      double K2[4], w[2];
      core::BuildSpringMatrix(MultiShearDeviceValue(state, mode, core::TABLE_MUSS, e, d), K2);
      if (mode == 0) {
        RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MUSS, 1, e, 0, 0, 1, 2, S);
        RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MUSS, 6, e, 0, 0, 1, 2, K2);
      }
      core::CongruenceTransformInPlace(2, 1, 2, S, K2, w);
      // In mode 0 the second direction overwrites the first with an equal matrix, since the value
      // does not depend on d there. In mode 1 the directions can differ, so X goes to field 5 and
      // Y to field 6.
      if (mode == 0)
        RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_MODEL_PAIR, core::PAIR_MUSS, 7, e, 0, 0, 1, 2, K2);
      else
        RecordStoreTransferSymmetricMatrix(state, 2, 2, core::UNIT_RESULT_PAIR, core::PAIR_MUSS, d == 1 ? 5 : 6, e, 0,
                                           0, 1, 2, K2);
    }
  }
}

void AssembleSpringDeviceStiffness(core::CoreState& state, int mode, int type, const core::ModelCountTables& counts,
                                   core::RebuildFlags& flags, double x, double* Cd, double* base,
                                   core::SpringAssemblyWork& work) {
  if (type != core::ASSEMBLY_DEVICE) return;
  if (mode == 1 && flags.Group(1) == 0) return;
  const int ld = state.limits(core::LIMIT_DOFS), ldf = state.limits(core::LIMIT_FLOORS),
            ldl = state.limits(core::LIMIT_FRAME_MEMBERS);
  const int F = state.header(core::HEADER_FLOORS), nup = state.dofs.superstructureOrder, nall = state.dofs.wholeOrder;
  double* A = work.floorWork.data();
  double* frame = work.frameWork.data();
  // When this part is skipped, the leading nup x nup block of Cd stands as the caller passed it
  // in. When it runs, all blocks are summed afresh, with unflagged frames supplying their stored
  // matrices, because one frame's old share cannot be taken out of the sum.
  if (!(mode == 1 && flags.Group(2) == 0)) {
    core::FillMatrix(ld, 1, nup, 0.0, Cd);
    for (int t = 1; t <= 6; ++t) {
      int g1 = 0, g2 = 0;
      core::BlockGroups(t, g1, g2);
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      // A collects one block at a time by addition, so it is cleared for each block and copied
      // into Cd once complete.
      core::FillMatrix(ldf, 1, F, 0.0, A);
      for (int d = state.dofs.frameFirst; d <= state.dofs.frameLast; ++d) {
        for (int f = 1; f <= state.header(core::HeaderFramesWord(d)); ++f) {
          // the frame routine built nothing
          if (Short(state, core::TABLE_FRAM, core::FRAME_LOADING_MODE, d, f) >= 2) continue;
          const int m = counts.FrameSizeTable(d, f, 1);
          if (mode == 0)
            RecordStoreTransferSymmetricMatrix(state, ldl, 1, core::UNIT_MODEL_PAIR, core::PAIR_FRAME_MEMBER, 7, d, f,
                                               0, 1, m, frame);
          else
            RecordStoreTransferSymmetricMatrix(state, ldl, 1, core::UNIT_RESULT_PAIR, core::PAIR_FRAME_MEMBER, 3, d, f,
                                               0, 1, m, frame);
          AddFrameAtFloors(state, t, d, f, m, frame, ldl, A, ldf, work.a.data(), work.b.data());
        }
      }
      // Only device elements: the slots of the others hold their other matrices.
      for (int e = 1; e <= state.header(core::HEADER_MSS_ELEMENTS); ++e) {
        if (!HasDeviceFlag(state, core::TABLE_MUSS, e)) continue;
        for (int d = 1; d <= 2; ++d) {
          double K2[4];
          if (mode == 0)
            RecordStoreTransferSymmetricMatrix(state, 2, 1, core::UNIT_MODEL_PAIR, core::PAIR_MUSS, 7, e, 0, 0, 1, 2,
                                               K2);
          else
            RecordStoreTransferSymmetricMatrix(state, 2, 1, core::UNIT_RESULT_PAIR, core::PAIR_MUSS, d == 1 ? 5 : 6, e,
                                               0, 0, 1, 2, K2);
          AddMultiShearAtFloors(state, t, e, d, K2, A, ldf);
        }
        double v = 0.0;
        MultiShearCrossStiffness(state, mode, core::ASSEMBLY_DEVICE, core::TABLE_MUSS, e, t, v);
        AddMultiShearCrossAtFloors(state, t, e, v, A, ldf);
      }
      // Torsion springs act on the rotation of their own floor and so touch the diagonal alone.
      // Two devices of 4 and 5 on floor 3 raise A(3, 3) by 9.
      if (t == core::BLOCK_TT) {
        for (int i = 1; i <= F; ++i)
          for (int j = 1; j <= counts.FloorItemCounts(i, 1); ++j)
            if (HasDeviceFlag(state, core::TABLE_FLTO, i, j))
              At(A, ldf, i, i) += DeviceAssemblyValue(state, mode, core::TABLE_FLTO, i, j, 0, x);
      }
      PutFloorBlock(A, ldf, F, GroupFirst(state, g1), GroupFirst(state, g2), ld, Cd);
      if (mode == 0)
        RecordStoreTransferSymmetricMatrix(state, ldf, 2, core::UNIT_MODEL_PAIR, core::PAIR_FLOOR, 15 + t, 1, 0, 0, 1,
                                           F, A);
    }
    // Stored at order nup, before the base rows and columns are filled in, so this record holds
    // the superstructure alone.
    if (mode == 0)
      RecordStoreTransferSymmetricMatrix(state, ld, 2, core::UNIT_MODEL_PAIR, core::PAIR_UPPER, 4, 1, 0, 0, 1, nup, Cd);
    flags.Group(2) = 0;
  }
  // Without base freedoms Cd is complete here; groups 3 and 4 are neither tested nor cleared, and
  // base is not touched.
  if (state.dofs.baseOrder <= 0) {
    flags.Group(1) = 0;
    return;
  }
  // Cd may still hold base rows and columns mapped by an earlier call. They are cleared so that
  // the mapping below starts from a base that is not coupled to the superstructure.
  for (int b = nup + 1; b <= nall; ++b)
    for (int i = 1; i <= nall; ++i) At(Cd, ld, b, i) = At(Cd, ld, i, b) = 0.0;
  constexpr int L = core::BASE_MATRIX_LD;
  // Converts a position in the whole order to a 1-based position in base: with nup = 12, a group
  // that starts at 14 gets index 2.
  auto baseIndex = [&](int g) { return GroupFirst(state, g) - nup; };
  if (!(mode == 1 && flags.Group(3) == 0)) {
    for (int t = 1; t <= 6; ++t) {
      int g1 = 0, g2 = 0;
      core::BlockGroups(t, g1, g2);
      // The base groups are numbered three above the matching floor groups, so a pair (1, 3)
      // becomes (4, 6) and the same block codes serve both.
      g1 += 3;
      g2 += 3;
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      double s = 0.0;
      for (int d = state.dofs.swayFirst; d <= state.dofs.swayLast; ++d) {
        for (int j = 1; j <= state.header(core::HeaderSwayWord(d)); ++j) {
          if (!HasDeviceFlag(state, core::TABLE_SWAY, d, j)) continue;
          double fa = 0.0, fb = 0.0;
          core::ProjectionFactors(t, d, ModelReal(state, core::TABLE_SWAY, core::ELEMENT_SPRING_ANGLE, d, j),
                                  ModelReal(state, core::TABLE_SWAY, core::ELEMENT_SPRING_LEVER, d, j), fa, fb);
          // A base group pair is a single entry, so each spring adds a scalar: factors 1 and 2
          // with a value of 5 add 10 to s.
          s += fa * fb * DeviceAssemblyValue(state, mode, core::TABLE_SWAY, d, j, 0, x);
        }
      }
      for (int e = 1; e <= state.header(core::HEADER_BASE_MSS_ELEMENTS); ++e) {
        if (!HasDeviceFlag(state, core::TABLE_BMSS, e)) continue;
        for (int d = 1; d <= 2; ++d) {
          double fa = 0.0, fb = 0.0;
          core::ProjectionFactors(t, d, 0.0, ModelMssLever(state, core::TABLE_BMSS, 2, d, e), fa, fb);
          s += fa * fb * MultiShearDeviceValue(state, mode, core::TABLE_BMSS, e, d);
        }
        double v = 0.0;
        MultiShearCrossStiffness(state, mode, core::ASSEMBLY_DEVICE, core::TABLE_BMSS, e, t, v);
        s += v;
      }
      if (t == core::BLOCK_TT) {
        for (int e = 1; e <= state.header(core::HEADER_BASE_TORSION_SPRINGS); ++e)
          if (HasDeviceFlag(state, core::TABLE_BATO, e))
            s += DeviceAssemblyValue(state, mode, core::TABLE_BATO, e, 0, 0, x);
      }
      // Both mirror entries are assigned, not added to, so a rebuild replaces the old value; on a
      // diagonal block they are the same entry.
      At(base, L, baseIndex(g1), baseIndex(g2)) = s;
      At(base, L, baseIndex(g2), baseIndex(g1)) = s;
    }
  }
  if (!(mode == 1 && flags.Group(4) == 0)) {
    double sum[10] = {0};
    double sk = 0.0, skx = 0.0, sky = 0.0;
    // The first pass finds the stiffness-weighted centre of the vertical device springs, the
    // second sums k times the squared distance from it. Springs of 2 at x = 0 and 1 at x = 6 give
    // sk = 3, skx = 6 and xg = 2, hence 2 * 4 + 1 * 16 = 24 for BLOCK_RXRX. If sk is zero the
    // centre falls back to the origin.
    for (int pass = 1; pass <= 2; ++pass) {
      const double xg = sk != 0.0 ? skx / sk : 0.0, yg = sk != 0.0 ? sky / sk : 0.0;
      for (int e = 1; e <= state.header(core::HEADER_VERTICAL_SPRINGS); ++e) {
        if (!HasDeviceFlag(state, core::TABLE_VERT, e)) continue;
        const double k = DeviceAssemblyValue(state, mode, core::TABLE_VERT, e, 0, 0, x);
        const double vx = ModelReal(state, core::TABLE_VERT, core::VERTICAL_SPRING_X, e);
        const double vy = ModelReal(state, core::TABLE_VERT, core::VERTICAL_SPRING_Y, e);
        if (pass == 1) {
          sk += k;
          skx += k * vx;
          sky += k * vy;
        } else {
          sum[core::BLOCK_RXRX] += k * (vx - xg) * (vx - xg);
          sum[core::BLOCK_RYRY] += k * (vy - yg) * (vy - yg);
        }
      }
    }
    for (int d = state.dofs.rockFirst; d <= state.dofs.rockLast; ++d) {
      for (int j = 1; j <= state.header(core::HeaderRockingWord(d)); ++j) {
        if (!HasDeviceFlag(state, core::TABLE_ROCK, d, j)) continue;
        const double k = DeviceAssemblyValue(state, mode, core::TABLE_ROCK, d, j, 0, x);
        // Rocking springs add to the same sums as the vertical ones. The loops rely on the rocking
        // block codes being consecutive and below 10, the size of sum.
        for (int t = core::BLOCK_RXRX; t <= core::BLOCK_RXRY; ++t) {
          double fa = 0.0, fb = 0.0;
          core::ProjectionFactors(t, d, ModelReal(state, core::TABLE_ROCK, core::ELEMENT_SPRING_ANGLE, d, j),
                                  ModelReal(state, core::TABLE_ROCK, core::ELEMENT_SPRING_LEVER, d, j), fa, fb);
          sum[t] += fa * k * fb;
        }
      }
    }
    for (int t = core::BLOCK_RXRX; t <= core::BLOCK_RXRY; ++t) {
      int g1 = 0, g2 = 0;
      core::BlockGroups(t, g1, g2);
      if (GroupCount(state, g1) <= 0 || GroupCount(state, g2) <= 0) continue;
      At(base, L, baseIndex(g1), baseIndex(g2)) = sum[t];
      At(base, L, baseIndex(g2), baseIndex(g1)) = sum[t];
    }
  }
  flags.Group(3) = 0;
  flags.Group(4) = 0;
  if (mode == 0)
    RecordStoreTransferSymmetricMatrix(state, L, 2, core::UNIT_MODEL_PAIR, core::PAIR_BASE, 4, 1, 0, 0, 1,
                                       state.dofs.baseOrder, base);
  // The copy is made even if just one part of base was rebuilt, because the mapping that follows
  // changes Cd while base stays unmapped. That is what lets a later call replace one part of base
  // and map again from unmapped values.
  for (int j = 1; j <= state.dofs.baseOrder; ++j)
    for (int i = 1; i <= state.dofs.baseOrder; ++i) At(Cd, ld, nup + i, nup + j) = At(base, L, i, j);
  MapBaseRelative(state, Cd, work.T.data(), work.x.data(), work.y.data(), work.vector.data());
  if (mode == 0)
    RecordStoreTransferSymmetricMatrix(state, ld, 2, core::UNIT_MODEL_PAIR, core::PAIR_ALL, 4, 1, 0, 0, 1, nall, Cd);
  // Cleared last, once Cd is mapped; until a caller sets it again, mode 1 calls return at the top
  // with Cd unchanged.
  flags.Group(1) = 0;
}

}  // namespace dynamics
