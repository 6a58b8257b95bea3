// The histories of the floors, the building and the system at the output steps.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PlainWriter.h"
#include "StepImage.h"
#include "histories/HistoryWriters.h"
#include "solvercore/historyfields.h"

namespace hyst {

namespace {
// The resultant of the two directions, v[15 + k] = sqrt(v[k]^2 + v[5 + k]^2) for k = 0 .. 3, two
// at a time: each lane multiplies, adds and takes the root as the one-value expression does (no
// contraction into a fused multiply-add on this target), and a sum of squares is never negative,
// so the library's root would set nothing aside from the value either.
void Resultants(double* v) {
#if defined(__SSE2__)
  for (int k = 0; k < 4; k += 2) {
    const __m128d x = _mm_loadu_pd(v + k), y = _mm_loadu_pd(v + 5 + k);
    _mm_storeu_pd(v + 15 + k, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y))));
  }
#else
  for (int k = 0; k < 4; ++k) v[15 + k] = std::sqrt(v[k] * v[k] + v[5 + k] * v[5 + k]);
#endif
}

// The four quantities of a freedom the floors' and the building's histories show: V1, then V2..V4
// or V5..V7; 0 outside a vector. The vectors' bounds are loaded once for all the step's floors.
struct FreedomQuantities {
  FreedomQuantities(const core::CoreState& core, const ResponseVectors& vectors)
      : FreedomQuantities(vectors, core.options(core::OPTION_ROCKING_ACCUMULATION) == 1) {}
  FreedomQuantities(const ResponseVectors& vectors, bool relative)
      : from{VectorValues(vectors.v[0]), VectorValues(vectors.v[relative ? 4 : 1]),
             VectorValues(vectors.v[relative ? 5 : 2]), VectorValues(vectors.v[relative ? 6 : 3])} {}
  VectorValues from[4];
  void Read(int dof, double* q) const {
    for (int k = 0; k < 4; ++k) q[k] = dof > 0 ? from[k](dof) : 0.0;
  }
};

// The groups of five fields of a floor and the building, each its freedom's four quantities and a
// fifth: values laid out from v[0] are fields 1, 2, ...
static_assert(core::HISTORY_X == 1 && core::HISTORY_Y == 6 && core::HISTORY_ROTATION == 11 &&
              core::HISTORY_RESULTANT == 16 && core::HISTORY_ROCKING_X == 21 && core::HISTORY_ROCKING_Y == 26 &&
              core::HISTORY_ABSOLUTE_ACCELERATION == 0 && core::HISTORY_RELATIVE_ACCELERATION == 1 &&
              core::HISTORY_VELOCITY == 2 && core::HISTORY_DISPLACEMENT == 3 && core::HISTORY_GROUP_FIFTH == 4 &&
              core::HISTORY_FLOOR_FIELDS == 20);
static_assert(core::HISTORY_GROUND_X == 1 && core::HISTORY_GROUND_Y == 2 && core::HISTORY_GROUND_ROTATION == 3 &&
              core::HISTORY_INPUT_ENERGY == 4 && core::HISTORY_KINETIC_ENERGY == 5 &&
              core::HISTORY_DAMPING_ENERGY == 6 && core::HISTORY_STRAIN_ENERGY == 7 &&
              core::HISTORY_PDELTA_ENERGY == 8 && core::HISTORY_SYSTEM_FIELDS == 8);

// The histories of the building with its maxima (`building`, its fields). `p` is its output
// number, or 0 where its turn in the plan holds its place (worked out only where a block is not
// ready for it).
void WriteBuildingHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, std::int32_t p,
                            const Turn& turn, const ResponseVectors& vectors, const HistoryElements& building) {
  constexpr int kind = core::TABLE_BUILDING, item = 1;
  const core::DofGroups& g = core.dofs;
  const FreedomQuantities quantities(core, vectors);
  // The fifth values are the building's maxima. The fields follow one another: they are laid out
  // in order and go to the buffer at once.
  double v[30];
  for (int c = 1; c <= 3; ++c) {
    const int group = 3 + c;
    const int dof = g.count[static_cast<std::size_t>(group)] < 1 ? 0 : g.first[static_cast<std::size_t>(group)];
    double* q = v + 5 * (c - 1);  // fields 5c - 4 .. 5c
    quantities.Read(dof, q);
    q[4] = dof > 0 && c <= 2 ? building.Maximum(0, c == 1 ? 75 : 80) : 0.0;
  }
  Resultants(v);
  v[19] = 0.0;
  for (int k = 1; k <= 2; ++k) {
    const int group = 6 + k;
    const bool present = g.count[static_cast<std::size_t>(group)] == 1;
    double* r = v + 20 + 5 * (k - 1);  // fields 21 .. 25 and 26 .. 30
    quantities.Read(present ? g.first[static_cast<std::size_t>(group)] : 0, r);
    r[4] = present ? building.Maximum(0, 85 + k) : 0.0;
  }
  if (WritePlanned(core, window, turn, v, 30)) return;
  WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 30);
}

// The histories of floors first .. last at an output step, one after another as their writers
// would come one by one.
void WriteFloorsAt(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int first, int last,
                   const ResponseVectors& vectors) {
  constexpr int kind = core::TABLE_FLOR;
  const core::DofGroups& g = core.dofs;
  const FreedomQuantities quantities(core, vectors);
  // A floor's freedom in each direction is the floor's place in that direction's group; none
  // where the group is empty.
  bool present[3];
  int before[3];
  for (int c = 0; c < 3; ++c) {
    present[c] = g.count[static_cast<std::size_t>(c + 1)] >= 1;
    before[c] = g.first[static_cast<std::size_t>(c + 1)] - 1;
  }
  // Where every floor's freedom of a group lies in all four vectors (the usual case), the values
  // are read with no test of each, kept in registers and stored straight from them (see
  // WritePlannedPairs): a vector load of values just stored one by one waits for the stores to land.
  bool inside = false;
#if defined(__SSE2__)
  inside = window.image != nullptr;
  for (int c = 0; c < 3 && inside; ++c)
    for (int k = 0; k < 4 && present[c]; ++k)
      inside = std::int64_t{first} + before[c] >= 1 &&
               std::int64_t{last} + before[c] <= static_cast<std::int64_t>(quantities.from[k].size);
#endif
  // True while the floor before went straight to its planned place at this step: the next one
  // then finds its place with no test of the step or the block (see NextPlannedRun).
  bool straight = false;
#if defined(__SSE2__)
  // One floor whose freedoms lie in all four vectors; `xAlone` true (known to the compiler) where
  // only the X group is present, so that the absent groups' zeros fold into what they give.
  auto insideFloor = [&](int item, auto xAlone) __attribute__((always_inline)) {
    constexpr bool kXAlone = decltype(xAlone)::value;
    double v[20];
    {
      // Quantities 1, 2 and 3, 4 of each group's freedom; 0 for an absent group.
      __m128d pairs[6];
      for (int c = 0; c < 3; ++c) {
        if (kXAlone ? c > 0 : !present[c]) {
          pairs[2 * c] = pairs[2 * c + 1] = _mm_setzero_pd();
          continue;
        }
        const std::size_t i = static_cast<std::size_t>(item + before[c] - 1);
        pairs[2 * c] = _mm_set_pd(quantities.from[1].first[i], quantities.from[0].first[i]);
        pairs[2 * c + 1] = _mm_set_pd(quantities.from[3].first[i], quantities.from[2].first[i]);
      }
      // The resultants as Resultants works them out; fields 5, 10, 15 and 20 are 0.
      const __m128d r01 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pairs[0], pairs[0]), _mm_mul_pd(pairs[2], pairs[2])));
      const __m128d r23 = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(pairs[1], pairs[1]), _mm_mul_pd(pairs[3], pairs[3])));
      const __m128d zero = _mm_setzero_pd();
      const ValuePair fields[10] = {pairs[0],
                                    pairs[1],
                                    _mm_unpacklo_pd(zero, pairs[2]),
                                    _mm_shuffle_pd(pairs[2], pairs[3], 1),
                                    _mm_unpackhi_pd(pairs[3], zero),
                                    pairs[4],
                                    pairs[5],
                                    _mm_unpacklo_pd(zero, r01),
                                    _mm_shuffle_pd(r01, r23, 1),
                                    _mm_unpackhi_pd(r23, zero)};
      if (straight && item <= 0xffff) {
        core::TimeHistoryStepImage* const image = window.image;
        if (const auto* const run = image->NextPlannedRun(PlanKey(kind, item, 0, 0, 0), 20)) {
          StoredPairsAt<20>(fields, image->NextPlannedAt(*run));
          image->MarkPlanned(core::UNIT_HISTORY_REAL, *run, 1, 20);
          return;
        }
      }
      straight = false;
      Turn turn;
      std::int32_t p = 0;
      if (!ItemTurn(core, time, window, kind, item, turn, p)) return;
      if (WritePlannedPairs<20>(core, window, turn, fields)) {
        straight = true;
        return;
      }
      StorePairs(fields, 10, v);  // the usual way, from the same values
      WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 20);
    }
  };
  if (inside) {
    if (present[0] && !present[1] && !present[2]) {
      for (int item = first; item <= last; ++item) insideFloor(item, std::true_type{});
    } else {
      for (int item = first; item <= last; ++item) insideFloor(item, std::false_type{});
    }
    return;
  }
#endif
  for (int item = first; item <= last; ++item) {
    double v[20];
    Turn turn;
    std::int32_t p = 0;
    if (!ItemTurn(core, time, window, kind, item, turn, p)) continue;
    {
      for (int c = 0; c < 3; ++c) {
        double* q = v + 5 * c;  // fields 5c + 1 .. 5c + 5; a floor has no maxima
        quantities.Read(present[c] ? item + before[c] : 0, q);
        q[4] = 0.0;
      }
      Resultants(v);
      v[19] = 0.0;
      if (WritePlanned(core, window, turn, v, 20)) continue;
    }
    WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), v, 20);
  }
}
}  // namespace

void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors, const HistoryElements* building) {
  if (kind != core::TABLE_BUILDING && kind != core::TABLE_FLOR) return;
  if (!OutputStepOf(window, time)) return;
  if (kind == core::TABLE_FLOR) {
    WriteFloorsAt(core, time, window, item, item, vectors);
    return;
  }
  Turn turn;
  std::int32_t p = 0;
  if (!ItemTurn(core, time, window, kind, 1, turn, p)) return;
  WriteBuildingHistories(core, time, window, p, turn, vectors, *building);
}

void WriteStoreyHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int floors,
                          const ResponseVectors& vectors) {
  if (OutputStepOf(window, time)) WriteFloorsAt(core, time, window, 1, floors, vectors);
}

void WriteSystemHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                          int item, const std::array<double, 8>& values) {
  if (kind != core::TABLE_WAVE || !IsOutputStep(window, time)) return;
  Turn turn;
  std::int32_t p = 0;
  if (!ItemTurn(core, time, window, kind, item, turn, p)) return;
  constexpr int n = 8;  // the values' count
  if (WritePlanned(core, window, turn, values.data(), n)) return;
  WriteItem(core, time, window, kind, ItemPosition(core, kind, item, p), values.data(), n);
}

}  // namespace hyst
