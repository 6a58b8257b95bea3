// The histories of the elements at the output steps, and the passes that keep a run of elements'
// maxima and write their histories together.
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Maxima.h"
#include "PlainWriter.h"
#include "StepImage.h"
#include "histories/HistoryWriters.h"
#include "solvercore/historyfields.h"

namespace hyst {

bool IsOutputStep(const HistoryOutputWindow& window, std::int32_t time) { return OutputStepOf(window, time); }

namespace {

// A frame element's output load (field 20) straight into the step image's block when that block
// is on the step already: what the writer's one put and Write would leave, without the writer.
// False, nothing written, where the writer must go its own way (a put it would ignore, refuse or
// write to the file, or a block to be set on the step).
bool WriteOutputLoadInStep(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           std::int32_t p, double value) {
  constexpr int kField = core::HISTORY_FRAME_ELEMENT_PASS_FORCE;
  const core::TimeHistoryItemRecords r = core::TimeHistoryRecordsOf(
      core, core::UNIT_HISTORY_REAL, core::TABLE_FREL, p, time, window.first, window.interval, window.image);
  if (r.fields < kField || r.fields > 64 || r.base + 1 <= 0 ||
      r.base + r.fields > std::numeric_limits<std::int32_t>::max())
    return false;
  unsigned char bytes[4];
  core::EncodeFloat(core::TimeHistoryStoredValue(value), bytes);
  return window.image->PutHeldStepReal(core::UNIT_HISTORY_REAL, r.base + kField, bytes);
}

}  // namespace

void WriteElementHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w) {
  if (IsOutputStep(window, time)) WriteOutputStepHistories(core, time, window, at, mode, s, w);
}

namespace {

// kKind, when not 0, is the element's kind and kMode, when not -1, the mode, both known to the
// compiler (the kinds a frame or floor pass writes element by element): the tests of them fold away.
// `chain` (a level or a frame element, in a run of items of its kind and mode) says whether the item
// before went straight to its planned place at this step, nothing having used the image since: the
// item then takes the next place without the plan's checks (NextPlannedRun, NextPlannedItem for a
// frame element's states and values), and tells the next one whether it went straight.
template <int kKind, int kMode>
[[gnu::always_inline]] inline void WriteOutputStepHistoriesOf(core::CoreState& core, std::int32_t time,
                                                              const HistoryOutputWindow& window,
                                                              const ElementAddress& at, int givenMode,
                                                              const HysteresisState& s, const MultiShearWork& w,
                                                              HistoryChain* chain = nullptr) {
  const int kind = kKind != 0 ? kKind : at.kind;
  const int mode = kMode >= 0 ? kMode : givenMode;
  const bool written = kind == core::TABLE_FLEL || kind == core::TABLE_MUSS || kind == core::TABLE_BMSS ||
                       (kind >= core::TABLE_FLTO && kind <= core::TABLE_ROCK) || kind == core::TABLE_FRMA ||
                       kind == core::TABLE_FREL || kind == core::TABLE_VERT;
  if (!written) return;
  // Only the output load (mode 1) of a frame element writes, besides its own pass (mode 0).
  if (kind == core::TABLE_FREL && mode != 0 && mode != 1) return;
  const bool relative = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
  // The four quantities of a spring's or frame element's slot (SlotQuantity 1 .. 4).
  auto slot = [&](ValuePair* o) {
    o[0] = MakePair(s.R(kAbsoluteAcceleration), relative ? s.R(kRelativeAcceleration) : s.R(kRockingAcceleration));
    o[1] = relative ? MakePair(s.R(kRelativeVelocity), s.R(kRelativeDeformation))
                    : MakePair(s.R(kRockingVelocity), s.R(kRockingDeformation));
  };
  // A spring's or a frame element's fields 1 .. 20 (mode 0) as pairs: pair k holds fields 2k + 1 and
  // 2k + 2.
  static_assert(core::HISTORY_ELEMENT == 1 && core::HISTORY_ELEMENT_DEFORMATION_ACCELERATION == 5 &&
                core::HISTORY_ELEMENT_DEFORMATION_VELOCITY == 6 && core::HISTORY_ELEMENT_DEFORMATION == 7 &&
                core::HISTORY_ELEMENT_FORCE == 8 && core::HISTORY_ELEMENT_STRAIN_ENERGY == 9 &&
                core::HISTORY_ELEMENT_TANGENT_STIFFNESS == 10 && core::HISTORY_ELEMENT_ORIGIN_DEFORMATION == 11 &&
                core::HISTORY_ELEMENT_ORIGIN_FORCE == 12 && core::HISTORY_SPRING_FIELDS == 20);
  static_assert(core::HISTORY_STATE == 1 && core::HISTORY_STATE_BRANCH == 2 && core::HISTORY_STATE_FIELDS == 5);
  auto springPairs = [&](ValuePair* pairs) {
    slot(pairs);
    pairs[2] = MakePair(s.R(kDeformationAcceleration), s.R(kDeformationVelocity));
    pairs[3] = MakePair(s.R(kDeformation), s.R(kForce));
    pairs[4] = MakePair(s.R(kEnergy), s.R(kTangentStiffness));
    pairs[5] = MakePair(s.R(kOriginDeformation), s.R(kOriginForce));
    for (int k = 6; k < 10; ++k) pairs[k] = MakePair(0.0, 0.0);  // fields 13 .. 20
  };
  constexpr bool kChained = kKind == core::TABLE_FRMA || kKind == core::TABLE_FREL;
  if constexpr (kChained) {
    if (chain != nullptr && chain->straight) {
      core::TimeHistoryStepImage* const image = window.image;
      if constexpr (kKind == core::TABLE_FRMA) {
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, at, mode), 5)) {
          ValuePair pairs[3];
          slot(pairs);
          pairs[2] = MakePair(0.0, 0.0);
          StoredPairsAt<5>(pairs, image->NextPlannedAt(*run));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 5);
          return;
        }
      } else if constexpr (kMode == 0) {
        // Its states first, then its reals, as WritePlannedPairs puts them.
        if (const auto* const item = image->NextPlannedItem(PlanKey(kind, at, mode), 20, 5)) {
          unsigned char* const shortsAt = image->NextPlannedShortsAt(item->shorts);
          core::EncodeShort(s.I(kTransitionLevel), shortsAt);
          core::EncodeShort(s.I(kBranchCode), shortsAt + 2);
          std::memset(shortsAt + 4, 0, 2 * (5 - 2));
          image->MarkPlanned(core::UNIT_HISTORY_SHORT, item->shorts, 1, 5);
          ValuePair pairs[10];
          springPairs(pairs);
          StoredPairsAt<20>(pairs, image->NextPlannedAt(item->reals));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, item->reals, 1, 20);
          return;
        }
      } else {
        constexpr int kField = core::HISTORY_FRAME_ELEMENT_PASS_FORCE;
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, at, mode), kField)) {
          core::EncodeFloat(core::TimeHistoryStoredValue(s.R(kFramePassForce)),
                            image->NextPlannedAt(*run) + 4 * (kField - 1));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, kField, 1);
          return;
        }
      }
    }
    // The usual way; it says at its planned place whether the item went straight.
    if (chain != nullptr) chain->straight = false;
  }
  const Turn turn = TurnOf(core, time, window, PlanKey(kind, at, mode));
  // The output number where the plan holds no place for the item (an item without one writes
  // nothing); worked out later where a block is not ready for the planned place.
  std::int32_t p = 0;
  if (!turn.Placed()) [[unlikely]] {
    const bool hasStates = IsSpringKind(kind) || (kind == core::TABLE_FREL && mode == 0);
    p = PositionOf(core, time, window, turn, kind, at.item, at.sub1, at.sub2, hasStates);
    if (p <= 0) return;
  }
  auto position = [&]() {
    if (p == 0) p = core::TimeHistoryItemPosition(core, kind, at.item, at.sub1, at.sub2);
    return p;
  };
  double v[30];
  if (kind == core::TABLE_FLEL) {
    ValuePair pairs[15];
    FloorElementPairs(w, pairs);
    // All 30 taken (straight or by the writer): the order of the puts does not matter.
    if (WritePlannedPairs<30>(core, window, turn, pairs)) return;
    WriteFloorElementOtherwise(core, time, window, at, p, w);
    return;
  }
  if (kind == core::TABLE_FREL && mode == 1) {
    // The output load writes the element's field 20, which its own pass has mostly written in
    // this step already: straight into the block where it is on the step, else through a writer
    // that gathers nothing into the block.
    constexpr int kField = core::HISTORY_FRAME_ELEMENT_PASS_FORCE;
    const double load = s.R(kFramePassForce);
    if (turn.item != nullptr) {
      core::TimeHistoryStepImage* const image = window.image;
      if (unsigned char* const at20 = image->PlannedStepRun(core::UNIT_HISTORY_REAL, turn.item->reals, kField, 4)) {
        core::EncodeFloat(core::TimeHistoryStoredValue(load), at20 + 4 * (kField - 1));
        image->MarkPlanned(core::UNIT_HISTORY_REAL, turn.item->reals, kField, 1);
        if (kChained && chain != nullptr) chain->straight = true;
        return;
      }
    }
    if (window.image != nullptr && WriteOutputLoadInStep(core, time, window, position(), load)) return;
    HistoryWriter h{core, window, time, kind, position(), false};
    h.Real(kField, load);
    h.Write();
    return;
  }
  // The rest put fields 1 .. n in order (and states 1 .. 5 first where they have them), n and the
  // states' count as constants in each call.
  if (kind == core::TABLE_MUSS || kind == core::TABLE_BMSS) {
    // Each direction's group of ten fields, pair k holding its fields 2k + 1 and 2k + 2.
    static_assert(core::HISTORY_MSS_X == 1 && core::HISTORY_MSS_Y == 11 &&
                  core::HISTORY_MSS_DEFORMATION_ACCELERATION == 4 && core::HISTORY_MSS_DEFORMATION_VELOCITY == 5 &&
                  core::HISTORY_MSS_DEFORMATION == 6 && core::HISTORY_MSS_FORCE == 7 &&
                  core::HISTORY_MSS_STRAIN_ENERGY == 8 && core::HISTORY_MSS_TANGENT_STIFFNESS == 9 &&
                  core::HISTORY_MSS_FIELDS == 20);
    ValuePair pairs[10];
    for (int j = 1; j <= 2; ++j) {
      ValuePair* const o = pairs + 5 * (j - 1);
      auto W = [&](int xSlot) { return w.W(WorkDirectionSlot(xSlot, j)); };
      // The absolute acceleration, then acceleration, velocity and deformation relative or with the
      // rocking, the relative ones again, the force, the energy and the tangent stiffness.
      o[0] = MakePair(W(MSS_W_X_ABSOLUTE_ACCELERATION),
                      relative ? W(MSS_W_X_RELATIVE_ACCELERATION) : W(MSS_W_X_ROCKING_ACCELERATION));
      o[1] = relative ? MakePair(W(MSS_W_X_RELATIVE_VELOCITY), W(MSS_W_X_RELATIVE_DEFORMATION))
                      : MakePair(W(MSS_W_X_ROCKING_VELOCITY), W(MSS_W_X_ROCKING_DEFORMATION));
      o[2] = MakePair(W(MSS_W_X_RELATIVE_ACCELERATION), W(MSS_W_X_RELATIVE_VELOCITY));
      o[3] = MakePair(W(MSS_W_X_RELATIVE_DEFORMATION), W(MSS_W_X_FORCE));
      o[4] = MakePair(W(MSS_W_X_ENERGY), W(MSS_W_X_TANGENT_STIFFNESS));
    }
    if (WritePlannedPairs<20>(core, window, turn, pairs)) return;
    StorePairs(pairs, 10, v);
    WriteItem(core, time, window, kind, position(), v, 20);
  } else if (kind == core::TABLE_FRMA) {
    static_assert(core::HISTORY_LEVEL == 1 && core::HISTORY_LEVEL_FIELDS == 5);
    ValuePair pairs[3];
    slot(pairs);
    pairs[2] = MakePair(0.0, 0.0);  // field 5, and nothing
    if (WritePlannedPairs<5>(core, window, turn, pairs)) {
      if (kChained && chain != nullptr) chain->straight = true;
      return;
    }
    StorePairs(pairs, 3, v);
    WriteItem(core, time, window, kind, position(), v, 5);
  } else {
    ValuePair pairs[10];
    springPairs(pairs);
    if (WritePlannedPairs<20>(core, window, turn, pairs, {true, s.I(kTransitionLevel), s.I(kBranchCode)})) {
      if (kChained && chain != nullptr) chain->straight = true;
      return;
    }
    StorePairs(pairs, 10, v);
    const std::int16_t states[5] = {s.I(kTransitionLevel), s.I(kBranchCode), 0, 0, 0};
    WriteItem(core, time, window, kind, position(), v, 20, states, 5);
  }
}

}  // namespace

void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w) {
  WriteOutputStepHistoriesOf<0, -1>(core, time, window, at, mode, s, w);
}

template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w) {
  WriteOutputStepHistoriesOf<kKind, kMode>(core, time, window, at, kMode, s, w);
}

template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w,
                              HistoryChain& chain) {
  WriteOutputStepHistoriesOf<kKind, kMode>(core, time, window, at, kMode, s, w, &chain);
}
template void WriteOutputStepHistories<core::TABLE_FRMA, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FREL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FREL, 1>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&, HistoryChain&);
template void WriteOutputStepHistories<core::TABLE_FRMA, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FREL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FREL, 1>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);
template void WriteOutputStepHistories<core::TABLE_FLEL, 0>(core::CoreState&, std::int32_t, const HistoryOutputWindow&,
                                                            const ElementAddress&, const HysteresisState&,
                                                            const MultiShearWork&);

template <int kKind>
void KeepMaximaAndWrite(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, bool outputStep,
                        const HistoryElements& elements, std::size_t k, const KeptMaxima& kept,
                        const HysteresisState& s, const MultiShearWork& w, HistoryChain& chain) {
  if (kept.maxima.first != nullptr) [[likely]]
    KeepElementMaxima(HeldMaxima{kept.maxima, kept.times, time}, kKind, 0,
                      core.options(core::OPTION_ROCKING_ACCUMULATION) == 1, s, w);
  else
    UpdateElementMaximaOf<kKind>(core, time, elements, k, 0, s, w);
  if (outputStep) WriteOutputStepHistoriesOf<kKind, 0>(core, time, window, elements.At(k), 0, s, w, &chain);
}
template void KeepMaximaAndWrite<core::TABLE_FRMA>(core::CoreState&, std::int32_t, const HistoryOutputWindow&, bool,
                                                   const HistoryElements&, std::size_t, const KeptMaxima&,
                                                   const HysteresisState&, const MultiShearWork&, HistoryChain&);
template void KeepMaximaAndWrite<core::TABLE_FREL>(core::CoreState&, std::int32_t, const HistoryOutputWindow&, bool,
                                                   const HistoryElements&, std::size_t, const KeptMaxima&,
                                                   const HysteresisState&, const MultiShearWork&, HistoryChain&);

void UpdateFrameOutputLoads(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                            bool outputStep, const HistoryElements& elements, std::span<const ElementEnds> ends,
                            std::span<const KeptMaxima> maxima, const FrameWork& fw, HysteresisState& s,
                            const MultiShearWork& w) {
  const bool full = core.options(core::OPTION_ANALYSIS_KIND) == 3;
  // An entry of a vector at j, 0 outside it (as the loader reads it).
  auto entry = [](const std::vector<double>& x, int j) {
    return j >= 1 && static_cast<std::size_t>(j) <= x.size() ? x[static_cast<std::size_t>(j - 1)] : 0.0;
  };
  // Between two loads' histories only the load and its maximum: nothing uses the image.
  HistoryChain chain;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const ElementAddress& at = elements.At(k);
    if (at.kind == core::TABLE_FREL) {
      s.R(kFramePassForce) = entry(fw.F6, ends[k].upper);
      if (full) s.R(kFramePassLevelValue) = entry(fw.F7, ends[k].upper);
    }
    const KeptMaxima& kept = maxima[k];
    if (kept.maxima.first != nullptr) [[likely]]
      HeldMaxima{kept.maxima, kept.times, time}.Keep(10, 10, s.R(kFramePassForce));
    else
      UpdateElementMaximaOf<core::TABLE_FREL>(core, time, elements, k, 1, s, w);
    if (outputStep) WriteOutputStepHistoriesOf<core::TABLE_FREL, 1>(core, time, window, at, 1, s, w, &chain);
  }
}

}  // namespace hyst
