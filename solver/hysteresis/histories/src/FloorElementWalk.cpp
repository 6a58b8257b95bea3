// The floor elements' relative response, maxima and histories in one walk at the end of a step.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Maxima.h"
#include "PlainWriter.h"
#include "StepImage.h"
#include "histories/HistoryWriters.h"
#include "solvercore/elementfields.h"

namespace hyst {

namespace {
// A floor element's histories the usual way where its planned place did not take them (`p` its
// output number, 0: not yet worked out), from the values mode 2 reads of its fields into a cleared
// work, as the final loop hands them on. Out of line: the walk keeps its values in registers.
[[gnu::noinline]] void WriteFloorElementFromFields(core::CoreState& core, std::int32_t time,
                                                   const HistoryOutputWindow& window, const HistoryElements& elements,
                                                   std::size_t k, std::int32_t p, const ResponseVectors& vectors) {
  MultiShearWork w;
  elements.ReadFloorElementResponse(k, core, vectors, w);
  WriteFloorElementOtherwise(core, time, window, elements.At(k), p, w);
}

#if defined(__SSE2__)
// WriteOutputStepHistories of a floor element in mode 0 with its fields 1 .. 30 as pairs: true where
// they went straight to the element's planned place. Out of line: the walk takes this way for the
// first element of a step only, the others following it straight.
[[gnu::noinline]] bool WriteFloorElementInTurn(core::CoreState& core, std::int32_t time,
                                               const HistoryOutputWindow& window, const HistoryElements& elements,
                                               std::size_t k, std::uint64_t key, const ValuePair (&pairs)[15],
                                               const ResponseVectors& vectors) {
  constexpr int kind = core::TABLE_FLEL;
  const ElementAddress& at = elements.At(k);
  const Turn turn = TurnOf(core, time, window, key);
  std::int32_t p = 0;
  if (!turn.Placed()) {
    p = PositionOf(core, time, window, turn, kind, at.item, at.sub1, at.sub2, false);
    if (p <= 0) return false;
  }
  if (WritePlannedPairs<30>(core, window, turn, pairs)) return true;
  WriteFloorElementFromFields(core, time, window, elements, k, p, vectors);
  return false;
}
#endif
}  // namespace

void UpdateFloorElementsInOneWalk(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                  bool outputStep, const HistoryElements& elements, const FloorElementWalks& walks,
                                  const ResponseVectors& vectors,
                                  const std::array<std::vector<double>, 2>* transferred) {
#if defined(__SSE2__)
  constexpr int kind = core::TABLE_FLEL;
  const bool relative = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
  const core::DofGroups& g = core.dofs;
  // The four quantities of mode 1's resultants: V1, then V2 .. V4 or (relative) V5 .. V7.
  const double* const q0 = vectors.v[0].data();
  const double* const q1 = vectors.v[relative ? 4 : 1].data();
  const double* const q2 = vectors.v[relative ? 5 : 2].data();
  const double* const q3 = vectors.v[relative ? 6 : 3].data();
  const __m128d zero = _mm_setzero_pd();
  const double* const toTransferredX = transferred != nullptr ? (*transferred)[0].data() : nullptr;
  const double* const toTransferredY = transferred != nullptr ? (*transferred)[1].data() : nullptr;
  // True while the element before went straight to its planned place at this step: nothing between
  // two elements uses the image, so the next one finds its place as the floors do (NextPlannedRun).
  bool straight = false;
  for (std::size_t k = 0; k < walks.items.size(); ++k) {
    const FloorElementWalk& fe = walks.items[k];
    double* const reals = fe.reals;
    const std::ptrdiff_t stride = fe.stride;
    auto field = [reals, stride](int f) -> double& { return reals[static_cast<std::ptrdiff_t>(f - 1) * stride]; };
    // Mode 1 as XAloneRelative and TorsionRelative make it, two quantities a pair of lanes, and its
    // resultants as RelativeResultants stores them.
    __m128d x01, x23, y01, y23;
    {
      const __m128d u01 = _mm_set_pd(q1[fe.ux], q0[fe.ux]), u23 = _mm_set_pd(q3[fe.ux], q2[fe.ux]);
      x01 = u01 + zero;
      x23 = u23 + zero;
      y01 = (zero - u01 * zero) + zero;
      y23 = (zero - u23 * zero) + zero;
      if (fe.hasLower) {
        const __m128d l01 = _mm_set_pd(q1[fe.lx], q0[fe.lx]), l23 = _mm_set_pd(q3[fe.lx], q2[fe.lx]);
        x01 = x01 - (l01 + zero);
        x23 = x23 - (l23 + zero);
        y01 = y01 - ((zero - l01 * zero) + zero);
        y23 = y23 - ((zero - l23 * zero) + zero);
      }
    }
    double torsion = 0.0;
    if (g.count[3] > 0) {
      const std::vector<double>& v7 = vectors.v[6];
      const double upper = fe.ends.upper >= 1 ? ValueAt(v7, g.first[3] + fe.ends.upper - 1) : 0.0;
      double lower = 0.0;
      if (fe.ends.lower >= 1) {
        lower = ValueAt(v7, g.first[3] + fe.ends.lower - 1);
      } else if (g.count[6] == 1) {
        lower = ValueAt(v7, g.first[6]);
      }
      torsion = upper - lower;
    }
    const __m128d r01 = _mm_sqrt_pd(x01 * x01 + y01 * y01), r23 = _mm_sqrt_pd(x23 * x23 + y23 * y23);
    auto put = [&](int f, __m128d pair) __attribute__((always_inline)) {
      _mm_storel_pd(&field(f), pair);
      _mm_storeh_pd(&field(f + 1), pair);
    };
    put(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, x01);
    put(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES + 2, x23);
    put(core::FLOOR_ELEMENT_RESULT_Y_QUANTITIES, y01);
    put(core::FLOOR_ELEMENT_RESULT_Y_QUANTITIES + 2, y23);
    put(core::FLOOR_ELEMENT_RESULT_R_QUANTITIES, r01);
    put(core::FLOOR_ELEMENT_RESULT_R_QUANTITIES + 2, r23);
    field(core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION) = torsion;
    // Mode 2 reads the rest from the fields the other elements and the transfer wrote.
    auto pairAt = [&](int f) __attribute__((always_inline)) { return _mm_set_pd(field(f + 1), field(f)); };
    const __m128d largestX01 = pairAt(core::FLOOR_ELEMENT_RESULT_X_LARGEST),
                  largestX23 = pairAt(core::FLOOR_ELEMENT_RESULT_X_LARGEST + 2),
                  largestY01 = pairAt(core::FLOOR_ELEMENT_RESULT_Y_LARGEST),
                  largestY23 = pairAt(core::FLOOR_ELEMENT_RESULT_Y_LARGEST + 2),
                  largestR01 = pairAt(core::FLOOR_ELEMENT_RESULT_R_LARGEST),
                  largestR23 = pairAt(core::FLOOR_ELEMENT_RESULT_R_LARGEST + 2);
    double transferredX, transferredY;
    if (toTransferredX != nullptr) {
      transferredX = toTransferredX[k];
      transferredY = toTransferredY[k];
      field(core::FLOOR_ELEMENT_RESULT_X_TRANSFERRED_FORCE) = transferredX;
      field(core::FLOOR_ELEMENT_RESULT_Y_TRANSFERRED_FORCE) = transferredY;
    } else {
      transferredX = field(core::FLOOR_ELEMENT_RESULT_X_TRANSFERRED_FORCE);
      transferredY = field(core::FLOOR_ELEMENT_RESULT_Y_TRANSFERRED_FORCE);
    }
    const double forceSumX = field(core::FLOOR_ELEMENT_RESULT_X_FORCE_SUM),
                 energyX = field(core::FLOOR_ELEMENT_RESULT_X_ENERGY),
                 forceSumY = field(core::FLOOR_ELEMENT_RESULT_Y_FORCE_SUM),
                 energyY = field(core::FLOOR_ELEMENT_RESULT_Y_ENERGY);
    // The maxima, each field on its own; a floor element's maxima fields are its work slots'
    // numbers (as KeepElementMaxima keeps them), their times the same fields. Fields 12 and 32 keep
    // the work's unfilled slots (RESULTANT_W_UNFILLED), whose size 0 never passes a kept size:
    // nothing to do for them.
    const HeldMaxima keeper{fe.maxima.maxima, fe.maxima.times, time};
    auto same = [&keeper](int f, double value) __attribute__((always_inline)) { keeper.Keep(f, f, value); };
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES, 1), x01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES + 2, 1), x23);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST, 1), largestX01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST + 2, 1), largestX23);
    same(WorkDirectionSlot(RESULTANT_W_FORCE_SUM, 1), forceSumX);
    same(WorkDirectionSlot(RESULTANT_W_TRANSFERRED_FORCE, 1), transferredX);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES, 2), y01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES + 2, 2), y23);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST, 2), largestY01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST + 2, 2), largestY23);
    same(WorkDirectionSlot(RESULTANT_W_FORCE_SUM, 2), forceSumY);
    same(WorkDirectionSlot(RESULTANT_W_TRANSFERRED_FORCE, 2), transferredY);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES, 3), r01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_QUANTITIES + 2, 3), r23);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST, 3), largestR01);
    keeper.KeepPair(WorkDirectionSlot(RESULTANT_W_LARGEST + 2, 3), largestR23);
    same(RESULTANT_W_FLOOR_ROTATION, torsion);
    if (!outputStep) continue;
    // Fields 1 .. 30 as FloorElementPairs gathers them from mode 2's work.
    const ValuePair pairs[15] = {x01,
                                 x23,
                                 MakePair(0.0, forceSumX),
                                 MakePair(energyX, transferredX),
                                 zero,
                                 y01,
                                 y23,
                                 MakePair(0.0, forceSumY),
                                 MakePair(energyY, transferredY),
                                 zero,
                                 r01,
                                 r23,
                                 zero,
                                 zero,
                                 MakePair(torsion, 0.0)};
    const std::uint64_t key = PlanKey(kind, elements.At(k), 0);
    if (straight) {
      core::TimeHistoryStepImage* const image = window.image;
      if (const auto* const run = image->NextPlannedRun(key, 30)) {
        StoredPairsAt<30>(pairs, image->NextPlannedAt(*run));
        image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 30);
        continue;
      }
    }
    straight = WriteFloorElementInTurn(core, time, window, elements, k, key, pairs, vectors);
  }
#else
  (void)core, (void)time, (void)window, (void)outputStep, (void)elements, (void)walks, (void)vectors, (void)transferred;
#endif
}

}  // namespace hyst
