// Relative response of the floor elements and the sums and extremes of the elements that belong
// to a floor element or to the base.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ElementStore.h"
#include "LocatedHistoryElements.h"
#include "hysteresis/ElementUpdate.h"

namespace hyst {

namespace {

// An element value along the element's own direction, in the X and Y axes of the floors: the
// transpose of the projection that reads the element from the floor freedoms, so that the forces
// summed here are those the element exerts on the floors (or, for a rocking spring, on the two
// rocking freedoms): along (cos, sin) in direction 1 and (-sin, cos) in direction 2. c and s are
// the cosine and sine of the element's angle.
void Decompose(int direction, double c, double s, double value, double& x, double& y) {
  x = 0.0;
  y = 0.0;
  if (direction == 1) {
    x = c * value;
    y = s * value;
  } else if (direction == 2) {
    x = -s * value;
    y = c * value;
  }
}

// The frame level whose angle a frame element (whose fields are el) takes: the level at its upper
// end; below 1 when both ends are on the ground.
[[gnu::always_inline]] inline int AngleLevel(const detail::Fields& el) {
  const int code = el.S(23, core::ELEMENT_END_ORDER);
  const bool swapped = code == 3 || code == 4;
  const int level = swapped ? el.S(23, core::ELEMENT_END_1) : el.S(23, core::ELEMENT_END_2);
  // An upper end on the ground has no level of its own: the element's other end gives the angle.
  if (level < 1) return swapped ? el.S(23, core::ELEMENT_END_2) : el.S(23, core::ELEMENT_END_1);
  return level;
}

[[gnu::always_inline]] inline double FrameElementAngle(core::CoreState& core, const ElementAddress& at,
                                                       const detail::Fields& el, std::span<const detail::Fields> levels) {
  const int level = AngleLevel(el);
  if (level < 1) return 0.0;
  const ElementAddress levelAt{core::TABLE_FRMA, at.item, at.sub1, static_cast<std::int16_t>(level)};
  if (const detail::Fields* located = detail::LocatedElements::Find(levels, levelAt, level))
    return located->Rv(25, core::FRAME_ANGLE);
  return detail::At(core, levelAt).Rv(25, core::FRAME_ANGLE);
}

}  // namespace

bool KeptFrameElementAngle(const detail::Fields& el, std::span<const detail::Fields> levels, double& angle) {
  const int level = AngleLevel(el);
  if (level < 1) {
    angle = 0.0;
    return true;
  }
  const ElementAddress levelAt{core::TABLE_FRMA, el.at.item, el.at.sub1, static_cast<std::int16_t>(level)};
  const detail::Fields* located = detail::LocatedElements::Find(levels, levelAt, level);
  if (located == nullptr || !located->LocatedColumnOf<double>(25).Has(core::FRAME_ANGLE)) return false;
  angle = located->LocatedColumnOf<double>(25)(core::FRAME_ANGLE);
  return true;
}

namespace {

[[gnu::always_inline]] inline double ElementAngle(core::CoreState& core, const ElementAddress& at,
                                                  const detail::Fields& el, std::span<const detail::Fields> levels) {
  if (at.kind == core::TABLE_FREL) return FrameElementAngle(core, at, el, levels);
  return el.Rv(25, core::ELEMENT_SPRING_ANGLE);
}

// Quantity j of a multi-shear-spring element (k = 1 X, 2 Y) from its block.
double WorkQuantity(bool deformations, const MultiShearWork& w, int k, int j) {
  if (j == 1) return w.W(WorkDirectionSlot(MSS_W_X_ABSOLUTE_ACCELERATION, k));
  // j = 2, 3, 4: acceleration, velocity, deformation, relative or with the rocking.
  const int first = deformations ? MSS_W_X_RELATIVE_ACCELERATION : MSS_W_X_ROCKING_ACCELERATION;
  return w.W(WorkDirectionSlot(first + j - 2, k));
}

// An element's real fields of unit 33 straight in the unit's copy, for fields known to lie there.
struct HeldReals {
  double* first;
  std::ptrdiff_t stride;
  double Get(int f) const { return first[static_cast<std::ptrdiff_t>(f - 1) * stride]; }
  void Put(int f, double v) const { first[static_cast<std::ptrdiff_t>(f - 1) * stride] = v; }
};

// Runs body on the element's unit-33 reals: straight in the unit's copy when fields lo..hi all
// lie there (the usual case), otherwise through the record store, which reports a bad address.
// The column is the one the element was located with, when it was (most elements the step driver
// hands on are located with their kind's spans).
template <typename Body>
void WithResultFields(const detail::Fields& el, int lo, int hi, Body&& body) {
  detail::Fields::Column<double> column = el.LocatedColumnOf<double>(33);
  if (column.fields < 0) column = el.ColumnOf<double>(33);
  if (column.Has(lo) && column.Has(hi)) {
    body(HeldReals{column.first, column.stride});
  } else {
    body(detail::RealFields(el, 33));
  }
}

// Mode 1 of the resultants: a floor element's relative values (its mode 1, in w) into its fields.
template <typename Reals>
[[gnu::always_inline]] inline void RelativeResultants(const Reals& r, bool deformations, const MultiShearWork& w) {
  for (int j = 1; j <= 4; ++j) {
    const double x = WorkQuantity(deformations, w, 1, j), y = WorkQuantity(deformations, w, 2, j);
    r.Put(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES - 1 + j, x);
    r.Put(core::FLOOR_ELEMENT_RESULT_Y_QUANTITIES - 1 + j, y);
    r.Put(core::FLOOR_ELEMENT_RESULT_R_QUANTITIES - 1 + j, std::sqrt(x * x + y * y));
  }
  r.Put(core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION, w.W(MSS_W_FLOOR_ROTATION));
}

template <typename Reals>
void KeepLarger(const Reals& target, int field, double value) {
  if (std::fabs(value) > std::fabs(target.Get(field))) target.Put(field, value);
}

#if defined(__SSE2__)
// KeepLarger of fields f and f + 1 with the values in a pair's lanes: both sizes compared at once
// (the same ordered comparison, false where either side is not a number), each lane's value stored
// where it is the larger. Nothing is stored where neither is.
[[gnu::always_inline]] inline void KeepLargerTwo(const HeldReals& target, int f, __m128d values) {
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  double& kept0 = target.first[static_cast<std::ptrdiff_t>(f - 1) * target.stride];
  double& kept1 = target.first[static_cast<std::ptrdiff_t>(f) * target.stride];
  const __m128d keptSize = _mm_and_pd(_mm_set_pd(kept1, kept0), magnitude);
  const int larger = _mm_movemask_pd(_mm_cmplt_pd(keptSize, _mm_and_pd(values, magnitude)));
  if (larger == 0) [[likely]]
    return;
  if ((larger & 1) != 0) kept0 = _mm_cvtsd_f64(values);
  if ((larger & 2) != 0) kept1 = _mm_cvtsd_f64(_mm_unpackhi_pd(values, values));
}
#endif

// Mode 2 into a target's fields: the larger of each component x, y and of their magnitude, the
// components at fields fx + j - 1 and fy + j - 1 and the magnitudes at fr + j - 1 for j = 1 .. 4.
template <typename Reals>
[[gnu::always_inline]] inline void KeepLargerComponents(const Reals& r, int fx, int fy, int fr,
                                                        const std::array<double, 4>& x, const std::array<double, 4>& y) {
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    KeepLarger(r, fx - 1 + j, x[i]);
    KeepLarger(r, fy - 1 + j, y[i]);
    KeepLarger(r, fr - 1 + j, std::sqrt(x[i] * x[i] + y[i] * y[i]));
  }
}

// Mode 3 into a target's sums at fields fx and fy.
template <typename Reals>
[[gnu::always_inline]] inline void AddToSums(const Reals& r, int fx, int fy, double x, double y) {
  r.Put(fx, r.Get(fx) + x);
  r.Put(fy, r.Get(fy) + y);
}

// Modes first..last (of 2 and 3) on an element: its resultant target, and its angle's cosine and
// sine, are looked up once for both modes. Mode 2 writes the target's fields of magnitudes and mode
// 3 adds to its sums; they share no field, and each runs as it would on its own.
// kKind, when not 0, is the element's kind, known to the compiler (the frame elements, the most
// numerous): the tests of the kind then fold away.
template <int kKind>
void UpdateResultantsOf(core::CoreState& core, const detail::Fields& el, int first, int last, const HysteresisState& s,
                        const MultiShearWork& w, const detail::LocatedElements& located) {
  const ElementAddress& at = el.at;
  const int kind = kKind != 0 ? kKind : at.kind;
  const bool multiShear = kind == core::TABLE_MUSS || kind == core::TABLE_BMSS;
  const bool onFloorElement = kind == core::TABLE_MUSS || kind == core::TABLE_FREL;
  const bool mode2 = first <= 2 && last >= 2 && (multiShear || kind == core::TABLE_SWAY || kind == core::TABLE_FREL);
  const bool mode3 = first <= 3 && last >= 3 &&
                     (multiShear || kind == core::TABLE_SWAY || kind == core::TABLE_ROCK || kind == core::TABLE_FREL);
  if (!mode2 && !mode3) return;
  const bool deformations = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
  const int e = onFloorElement ? el.S(23, core::ELEMENT_FLOOR_ELEMENT) : 1;
  if (e < 1) return;  // names no floor element
  const ElementAddress targetAt{onFloorElement ? core::TABLE_FLEL : core::TABLE_BUILDING, static_cast<std::int16_t>(e), 0,
                                0};
  const detail::Fields* held = onFloorElement ? detail::LocatedElements::Find(located.floorElements, targetAt, e) : nullptr;
  const detail::Fields target = held != nullptr ? *held : detail::At(core, targetAt);
  // The angle's cosine and sine once for the element (a multi-shear element has its own axes).
  double c = 1.0, sn = 0.0;
  if (!multiShear)
    detail::CosSin(located.angle != nullptr ? *located.angle : ElementAngle(core, at, el, located.levels), c, sn, false);
  if (mode2) {
    const int fx = onFloorElement ? core::FLOOR_ELEMENT_RESULT_X_LARGEST : core::BUILDING_RESULT_X_LARGEST,
              fy = onFloorElement ? core::FLOOR_ELEMENT_RESULT_Y_LARGEST : core::BUILDING_RESULT_Y_LARGEST,
              fr = onFloorElement ? core::FLOOR_ELEMENT_RESULT_R_LARGEST : core::BUILDING_RESULT_R_LARGEST;
    std::array<double, 4> x{}, y{};
    for (int j = 1; j <= 4; ++j) {
      const std::size_t i = static_cast<std::size_t>(j - 1);
      if (multiShear) {
        x[i] = WorkQuantity(deformations, w, 1, j);
        y[i] = WorkQuantity(deformations, w, 2, j);
      } else {
        Decompose(at.item, c, sn, detail::SlotQuantity(deformations, s, j), x[i], y[i]);
      }
    }
    WithResultFields(target, fx, fr + 3, [&](const auto& r) { KeepLargerComponents(r, fx, fy, fr, x, y); });
  }
  if (!mode3) return;
  int fx = core::BUILDING_RESULT_X_FORCE_SUM, fy = core::BUILDING_RESULT_Y_FORCE_SUM;
  if (onFloorElement) {
    fx = core::FLOOR_ELEMENT_RESULT_X_FORCE_SUM;
    fy = core::FLOOR_ELEMENT_RESULT_Y_FORCE_SUM;
  } else if (kind == core::TABLE_ROCK) {
    fx = core::BUILDING_RESULT_X_ROCKING_FORCE_SUM;
    fy = core::BUILDING_RESULT_Y_ROCKING_FORCE_SUM;
  }
  double x = 0.0, y = 0.0;
  if (multiShear) {
    x = w.W(MSS_W_X_FORCE);
    y = w.W(MSS_W_Y_FORCE);
  } else {
    Decompose(at.item, c, sn, s.R(kForce), x, y);
  }
  WithResultFields(target, fx, fy, [&](const auto& r) { AddToSums(r, fx, fy, x, y); });
}

void UpdateResultants(core::CoreState& core, const detail::Fields& el, int first, int last, const HysteresisState& s,
                      const MultiShearWork& w, const detail::LocatedElements& located) {
  if (el.at.kind == core::TABLE_FREL) UpdateResultantsOf<core::TABLE_FREL>(core, el, first, last, s, w, located);
  else UpdateResultantsOf<0>(core, el, first, last, s, w, located);
}

// Modes 2 and 3 of a frame element on its kept target: UpdateResultantsOf's arithmetic on the
// same values, in the same order, without its look-ups.
[[gnu::always_inline]] inline void UpdateKeptResultants(const detail::KeptResultantTarget& t, bool deformations,
                                                        const HysteresisState& s) {
  const HeldReals r{t.first, t.stride};
#if defined(__SSE2__)
  // Decompose of quantities 1, 2 and 3, 4 a pair of lanes at a time: each lane multiplies as the
  // one-value code does (along: the cosine and the sine; across: the sine negated and the cosine).
  const __m128d q01 = _mm_set_pd(detail::SlotQuantity(deformations, s, 2), detail::SlotQuantity(deformations, s, 1)),
                q23 = _mm_set_pd(detail::SlotQuantity(deformations, s, 4), detail::SlotQuantity(deformations, s, 3));
  __m128d x01 = _mm_setzero_pd(), x23 = x01, y01 = x01, y23 = x01;
  if (t.direction == 1) {
    const __m128d c = _mm_set1_pd(t.c), sn = _mm_set1_pd(t.sn);
    x01 = c * q01;
    x23 = c * q23;
    y01 = sn * q01;
    y23 = sn * q23;
  } else if (t.direction == 2) {
    const __m128d c = _mm_set1_pd(t.c), minusSn = _mm_set1_pd(-t.sn);
    x01 = minusSn * q01;
    x23 = minusSn * q23;
    y01 = c * q01;
    y23 = c * q23;
  }
  // KeepLargerComponents' keeps two fields at once: each field is its own, so their order does not
  // matter, and each lane compares, squares, adds and takes the root as the one-value code does.
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_X_LARGEST, x01);
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_X_LARGEST + 2, x23);
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_Y_LARGEST, y01);
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_Y_LARGEST + 2, y23);
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_R_LARGEST, _mm_sqrt_pd(x01 * x01 + y01 * y01));
  KeepLargerTwo(r, core::FLOOR_ELEMENT_RESULT_R_LARGEST + 2, _mm_sqrt_pd(x23 * x23 + y23 * y23));
#else
  std::array<double, 4> x{}, y{};
  for (int j = 1; j <= 4; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    Decompose(t.direction, t.c, t.sn, detail::SlotQuantity(deformations, s, j), x[i], y[i]);
  }
  KeepLargerComponents(r, core::FLOOR_ELEMENT_RESULT_X_LARGEST, core::FLOOR_ELEMENT_RESULT_Y_LARGEST,
                       core::FLOOR_ELEMENT_RESULT_R_LARGEST, x, y);
#endif
  double sx = 0.0, sy = 0.0;
  Decompose(t.direction, t.c, t.sn, s.R(kForce), sx, sy);
  AddToSums(r, core::FLOOR_ELEMENT_RESULT_X_FORCE_SUM, core::FLOOR_ELEMENT_RESULT_Y_FORCE_SUM, sx, sy);
}

}  // namespace

void KeepResultantTarget(const detail::Fields& el, std::span<const detail::Fields> floorElements, const double* angle,
                         detail::KeptResultantTarget& kept) {
  kept = {};
  if (angle == nullptr || el.at.kind != core::TABLE_FREL) return;
  // The floor element is model data, which a case does not change.
  const detail::Fields::Column<std::int16_t> model = el.LocatedColumnOf<std::int16_t>(23);
  if (!model.Has(core::ELEMENT_FLOOR_ELEMENT)) return;
  const int e = model(core::ELEMENT_FLOOR_ELEMENT);
  const ElementAddress targetAt{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0};
  const detail::Fields* target = detail::LocatedElements::Find(floorElements, targetAt, e);
  if (target == nullptr) return;
  // The fields modes 2 and 3 touch, the largest of X to those of the magnitude, all held, as
  // UpdateResultantsOf requires of its target.
  const detail::Fields::Column<double> column = target->LocatedColumnOf<double>(33);
  if (!column.Has(core::FLOOR_ELEMENT_RESULT_X_LARGEST) || !column.Has(core::FLOOR_ELEMENT_RESULT_R_LARGEST + 3))
    return;
  kept.first = column.first;
  kept.stride = column.stride;
  kept.direction = el.at.item;
  detail::CosSin(*angle, kept.c, kept.sn, false);
}

void ClearElementWork(MultiShearWork& w) { detail::ClearBytes(w.w.data(), sizeof w.w); }

void UpdateResultantResponse(core::CoreState& core, const detail::Fields& el, int mode, const HysteresisState& s,
                             const MultiShearWork& w) {
  const int kind = el.at.kind;
  if (mode == 0) {
    if (kind == core::TABLE_BUILDING) {
      // Field 90 is the case's first circular frequency, not a resultant: it must survive the step.
      constexpr int first = core::BUILDING_RESULT_X_LARGEST, end = core::FIRST_CIRCULAR_FREQUENCY_FIELD;
      WithResultFields(el, first, end - 1, [](const auto& r) {
        for (int f = first; f < end; ++f) r.Put(f, 0.0);
      });
    } else if (kind == core::TABLE_FLEL) {
      WithResultFields(el, core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, core::FLOOR_ELEMENT_RESULT_LAST, [](const auto& r) {
#pragma GCC unroll 4
        for (int f = core::FLOOR_ELEMENT_RESULT_X_QUANTITIES; f <= core::FLOOR_ELEMENT_RESULT_LAST; ++f) r.Put(f, 0.0);
      });
    }
    return;
  }
  if (mode == 1) {
    if (kind != core::TABLE_FLEL) return;
    const bool deformations = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
    WithResultFields(el, core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION,
                     [&](const auto& r) { RelativeResultants(r, deformations, w); });
    return;
  }
  if (mode == 2 || mode == 3) UpdateResultants(core, el, mode, mode, s, w, {});
}

bool ClearFloorElementResultants(const detail::Fields::KindSpans& spans, std::span<const detail::Fields> elements,
                                 bool walked) {
  // Field f of position p lies at start + (f - 1) count + p - 1 of unit 33's copy: when the
  // elements are positions 1 .. count in order, all in the copy, fields 61-120 of all of them are
  // the one run start + 60 count .. start + 120 count - 1, and zero bits are the 0.0 mode 0 puts.
  constexpr int kFirst = core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, kLast = core::FLOOR_ELEMENT_RESULT_LAST;
  const detail::Fields::Span& span = spans.spans[3];
  if (spans.kind != core::TABLE_FLEL || span.data == nullptr || span.width != sizeof(double) || span.fields < kLast ||
      span.count < 1 || span.lowest > 1 || span.highest < span.count ||
      elements.size() != static_cast<std::size_t>(span.count))
    return false;
  for (std::size_t i = 0; i < elements.size(); ++i)
    if (elements[i].at.kind != core::TABLE_FLEL || elements[i].item.position != static_cast<std::int32_t>(i + 1))
      return false;
  const std::int64_t count = span.count;
  double* const column = reinterpret_cast<double*>(span.data) + span.start;
  // Fields lo .. hi of every element, one run of the copy.
  auto clear = [count, column](int lo, int hi) {
    double* first = column + (lo - 1) * count;
    const std::int64_t n = (hi - lo + 1) * count;
    // Stores of a zero the compiler cannot see: a loop it would turn into the library's memset,
    // whose string store of a few kilobytes costs more than these vector stores.
    double zero = 0.0;
    asm(""
        : "+x"(zero));
    // Sixteen a pass: the loop's own count and test once per eight vector stores.
    std::int64_t i = 0;
    for (; i + 16 <= n; i += 16)
      for (int k = 0; k < 16; ++k) first[i + k] = zero;
    for (; i < n; ++i) first[i] = zero;
  };
  if (!walked) {
    clear(kFirst, kLast);
    return true;
  }
  // The walk writes the quantities of the three blocks (61-64, 81-84, 101-104) and the floor
  // rotation (114) of every element before anything reads them.
  clear(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES + 4, core::FLOOR_ELEMENT_RESULT_Y_QUANTITIES - 1);
  clear(core::FLOOR_ELEMENT_RESULT_Y_QUANTITIES + 4, core::FLOOR_ELEMENT_RESULT_R_QUANTITIES - 1);
  clear(core::FLOOR_ELEMENT_RESULT_R_QUANTITIES + 4, core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION - 1);
  clear(core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION + 1, kLast);
  return true;
}

void UpdateElementResultants(core::CoreState& core, const detail::Fields& el, const HysteresisState& s,
                             const MultiShearWork& w, const detail::LocatedElements& located) {
  if (located.target != nullptr && located.target->first != nullptr) {
    UpdateKeptResultants(*located.target, core.options(core::OPTION_ROCKING_ACCUMULATION) == 1, s);
    return;
  }
  UpdateResultants(core, el, 2, 3, s, w, located);
}

void UpdateResultantResponse(core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                             const MultiShearWork& w) {
  // The building's resultants lie in its one item, whatever item the address names.
  const detail::Fields el =
      at.kind == core::TABLE_BUILDING ? detail::At(core, core::TABLE_BUILDING, 1) : detail::At(core, at);
  UpdateResultantResponse(core, el, mode, s, w);
}

namespace {
[[gnu::always_inline]] inline FloorElementEnds FindFloorElementEnds(const core::CoreState& core, const detail::Fields& el) {
  const core::DofGroups& g = core.dofs;
  FloorElementEnds found;
  found.ends = ResolveEnds(el.S(23, core::FLOOR_ELEMENT_FLOOR_1), el.S(23, core::FLOOR_ELEMENT_FLOOR_2),
                           el.S(23, core::FLOOR_ELEMENT_END_ORDER), ElementEnds{});
  const bool base = g.baseOrder > 0 && (g.count[4] == 1 || g.count[5] == 1);
  // The freedoms of the upper and lower ends (the lower end on the base, when there is one).
  auto dofs = [&](int floor, std::array<int, 3>& d) {
    for (int q = 0; q < 3; ++q) d[static_cast<std::size_t>(q)] = detail::GroupDof(g, 1 + q, floor - 1);
  };
  dofs(found.ends.upper, found.up);
  if (found.ends.lower >= 1) {
    dofs(found.ends.lower, found.low);
  } else if (base) {
    for (int q = 0; q < 3; ++q) found.low[static_cast<std::size_t>(q)] = detail::GroupDof(g, 4 + q, 0);
  }
  found.hasLower = found.ends.lower >= 1 || base;
  return found;
}
}  // namespace

namespace {
// The smallest size of V1 .. V7, which the relative values read.
[[gnu::always_inline]] inline std::size_t SmallestOfSeven(const ResponseVectors& vectors) {
  std::size_t size = vectors.v[0].size();
  for (std::size_t k = 1; k < 7; ++k) size = std::min(size, vectors.v[k].size());
  return size;
}

// A floor of X alone: the ends' Y and R freedoms are absent (0, outside every vector, which reads
// 0). True, with the X freedoms' indices, when those lie inside all seven vectors (`size` the
// smallest's), so that each is read without a bounds test; an end not read counts as the upper.
[[gnu::always_inline]] inline bool XAloneInside(const FloorElementEnds& found, std::size_t size, std::size_t& ux,
                                                std::size_t& lx) {
  const std::array<int, 3>&up = found.up, &lowRead = found.hasLower ? found.low : found.up;
  auto inside = [size](int dof) { return static_cast<std::size_t>(static_cast<std::int64_t>(dof) - 1) < size; };
  if (!inside(up[0]) || !inside(lowRead[0]) || up[1] != 0 || up[2] != 0 || lowRead[1] != 0 || lowRead[2] != 0)
    return false;
  ux = static_cast<std::size_t>(up[0] - 1);
  lx = static_cast<std::size_t>(lowRead[0] - 1);
  return true;
}

// The relative values of a floor element in a floor of X alone (XAloneInside) into its slots of w,
// as SpringValue gives them at angle +0 of an X value u alone: along X u*1 + 0*0 - 0*0, which is
// u + 0 (u*1 is u, and taking +0 away changes no value), across 0*1 - u*0 + 0*0, which is
// (+0 - u*0) + 0. Two vectors a pair of lanes: each lane goes through the scalar operations, so its
// bits, signed zeros and NaNs included, are theirs; without a lower end nothing is taken away
// (x - 0 is x).
[[gnu::always_inline]] inline void XAloneRelative(const ResponseVectors& vectors, std::size_t ux, std::size_t lx,
                                                  bool hasLower, MultiShearWork& w) {
  using Pair = double __attribute__((vector_size(16)));
  const Pair zero{0.0, 0.0};
  // Vectors a and b into the X slot xSlot and the next (both) and their Y slots.
  auto pairOf = [&](std::size_t a, std::size_t b, int xSlot, bool both) __attribute__((always_inline)) {
    const double *va = vectors.v[a - 1].data(), *vb = vectors.v[b - 1].data();
    const Pair u{va[ux], vb[ux]};
    Pair x = u + zero, y = (zero - u * zero) + zero;
    if (hasLower) {
      const Pair l{va[lx], vb[lx]};
      x = x - (l + zero);
      y = y - ((zero - l * zero) + zero);
    }
    w.W(xSlot) = x[0];
    w.W(WorkDirectionSlot(xSlot, 2)) = y[0];
    if (both) {
      w.W(xSlot + 1) = x[1];
      w.W(WorkDirectionSlot(xSlot + 1, 2)) = y[1];
    }
  };
  pairOf(2, 3, MSS_W_X_ROCKING_ACCELERATION, true);   // V2, V3
  pairOf(4, 4, MSS_W_X_ROCKING_DEFORMATION, false);   // V4
  pairOf(1, 5, MSS_W_X_ABSOLUTE_ACCELERATION, true);  // V1, V5
  pairOf(6, 7, MSS_W_X_RELATIVE_VELOCITY, true);      // V6, V7
}

// The floor rotation between the ends (V7) into its slot, where the model has floor rotations.
[[gnu::always_inline]] inline void TorsionRelative(const core::DofGroups& g, const ElementEnds& ends,
                                                   const ResponseVectors& vectors, MultiShearWork& w) {
  if (g.count[3] <= 0) return;
  const std::vector<double>& v7 = vectors.v[6];
  const double upper = ends.upper >= 1 ? detail::ValueAt(v7, g.first[3] + ends.upper - 1) : 0.0;
  double lower = 0.0;
  if (ends.lower >= 1) {
    lower = detail::ValueAt(v7, g.first[3] + ends.lower - 1);
  } else if (g.count[6] == 1) {
    lower = detail::ValueAt(v7, g.first[6]);
  }
  w.W(MSS_W_FLOOR_ROTATION) = upper - lower;
}
}  // namespace

bool FloorElementEndsOf(const core::CoreState& core, const detail::Fields& el, FloorElementEnds& found) {
  if (el.at.kind != core::TABLE_FLEL || !el.LocatedColumnOf<std::int16_t>(23).Has(core::FLOOR_ELEMENT_END_ORDER))
    return false;
  found = FindFloorElementEnds(core, el);
  return true;
}

void UpdateFloorElementResponse(core::CoreState& core, const detail::Fields& el, int mode,
                                const ResponseVectors& vectors, MultiShearWork& w, bool cleared,
                                const FloorElementEnds* kept) {
  if (!cleared || el.at.kind != core::TABLE_FLEL || (mode != 1 && mode != 2)) ClearElementWork(w);
  const core::DofGroups& g = core.dofs;
  const ElementAddress& at = el.at;
  if (mode == 1 && at.kind == core::TABLE_FLEL) {
    FloorElementEnds own;
    const FloorElementEnds& found = kept != nullptr ? *kept : (own = FindFloorElementEnds(core, el));
    std::size_t ux = 0, lx = 0;
    if (XAloneInside(found, SmallestOfSeven(vectors), ux, lx)) {
      XAloneRelative(vectors, ux, lx, found.hasLower, w);
    } else {
      const std::array<int, 3>&up = found.up, &low = found.low;
      const bool hasLower = found.hasLower;
      // The floor element lies at angle +0, whose cosine and sine are exactly 1 and +0 (what CosSin
      // gives): as constants, the compiler folds only what they make exact (a product by 1).
      constexpr double c = 1.0, sn = 0.0;
      // V1 .. V7 (from 1) and their X slots.
      static constexpr std::array<std::pair<std::size_t, int>, 7> kSlots{
          {{1, MSS_W_X_ABSOLUTE_ACCELERATION},
           {5, MSS_W_X_RELATIVE_ACCELERATION},
           {6, MSS_W_X_RELATIVE_VELOCITY},
           {7, MSS_W_X_RELATIVE_DEFORMATION},
           {2, MSS_W_X_ROCKING_ACCELERATION},
           {3, MSS_W_X_ROCKING_VELOCITY},
           {4, MSS_W_X_ROCKING_DEFORMATION}}};
      for (const auto& [vk, xSlot] : kSlots) {
        const detail::VectorValues x(vectors.v[vk - 1]);
        const detail::FreedomValues upper = x.Read(up[0], up[1], up[2]),
                                    lower = hasLower ? x.Read(low[0], low[1], low[2]) : detail::FreedomValues{0.0, 0.0, 0.0};
        // Each vector's value between the ends, along X (k = 1) and Y (k = 2).
        for (int k = 1; k <= 2; ++k)
          w.W(WorkDirectionSlot(xSlot, k)) = detail::SpringValue(k, c, sn, 0.0, upper) -
                                             (hasLower ? detail::SpringValue(k, c, sn, 0.0, lower) : 0.0);
      }
    }
    TorsionRelative(g, found.ends, vectors, w);
    return;
  }
  if (mode != 2) return;
  if (at.kind == core::TABLE_BUILDING) {
    const detail::Fields& b = el;
    for (int j = 1; j <= 3; ++j) {
      const int f = core::BuildingResultField(core::BUILDING_RESULT_X_LARGEST, j);
      for (int q = 0; q < 4; ++q) w.W(WorkDirectionSlot(RESULTANT_W_LARGEST + q, j)) = b.Rv(33, f + q);
      if (j <= 2) {
        w.W(WorkDirectionSlot(RESULTANT_W_FORCE_SUM, j)) =
            b.Rv(33, core::BuildingResultField(core::BUILDING_RESULT_X_FORCE_SUM, j));
        w.W(WorkDirectionSlot(RESULTANT_W_ROCKING_FORCE_SUM, j)) =
            b.Rv(33, core::BUILDING_RESULT_X_ROCKING_FORCE_SUM + (j - 1));
      }
    }
  } else if (at.kind == core::TABLE_FLEL) {
    constexpr int first = core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, last = core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION;
    WithResultFields(el, first, last, [&w](const auto& r) {
      using core::FloorElementResultField;
      for (int j = 1; j <= 3; ++j) {
        const int quantities = FloorElementResultField(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES, j),
                  largest = FloorElementResultField(core::FLOOR_ELEMENT_RESULT_X_LARGEST, j);
        for (int q = 0; q < 4; ++q) {
          w.W(WorkDirectionSlot(RESULTANT_W_QUANTITIES + q, j)) = r.Get(quantities + q);
          w.W(WorkDirectionSlot(RESULTANT_W_LARGEST + q, j)) = r.Get(largest + q);
        }
        if (j <= 2) {
          w.W(WorkDirectionSlot(RESULTANT_W_FORCE_SUM, j)) =
              r.Get(FloorElementResultField(core::FLOOR_ELEMENT_RESULT_X_FORCE_SUM, j));
          w.W(WorkDirectionSlot(RESULTANT_W_TRANSFERRED_FORCE, j)) =
              r.Get(FloorElementResultField(core::FLOOR_ELEMENT_RESULT_X_TRANSFERRED_FORCE, j));
          w.W(WorkDirectionSlot(RESULTANT_W_ENERGY, j)) =
              r.Get(FloorElementResultField(core::FLOOR_ELEMENT_RESULT_X_ENERGY, j));
        }
      }
      w.W(RESULTANT_W_FLOOR_ROTATION) = r.Get(core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION);
    });
  }
}

void UpdateFloorElementsRelative(core::CoreState& core, std::span<const detail::Fields> elements,
                                 std::span<const KeptFloorElementEnds> ends, const ResponseVectors& vectors,
                                 const HysteresisState& s, MultiShearWork& w, bool resultantsCleared) {
  // Nothing here writes the options or the vectors: read once for all the elements.
  const bool deformations = core.options(core::OPTION_ROCKING_ACCUMULATION) == 1;
  const std::size_t size = SmallestOfSeven(vectors);
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const detail::Fields& el = elements[k];
    if (!resultantsCleared) UpdateResultantResponse(core, el, 0, s, w);
    const FloorElementEnds* kept = k < ends.size() && ends[k].kept ? &ends[k].ends : nullptr;
    // The usual element, in a floor of X alone with its fields held, in line; any other the whole way.
    const detail::Fields::Column<double> column = el.LocatedColumnOf<double>(33);
    std::size_t ux = 0, lx = 0;
    if (kept != nullptr && el.at.kind == core::TABLE_FLEL && column.Has(core::FLOOR_ELEMENT_RESULT_X_QUANTITIES) &&
        column.Has(core::FLOOR_ELEMENT_RESULT_FLOOR_ROTATION) &&
        XAloneInside(*kept, size, ux, lx)) {
      XAloneRelative(vectors, ux, lx, kept->hasLower, w);
      TorsionRelative(core.dofs, kept->ends, vectors, w);
      RelativeResultants(HeldReals{column.first, column.stride}, deformations, w);
      continue;
    }
    UpdateFloorElementResponse(core, el, 1, vectors, w, true, kept);
    UpdateResultantResponse(core, el, 1, s, w);
  }
}

void PlanFloorElementWalks(std::span<const detail::Fields> elements, std::span<const KeptFloorElementEnds> ends,
                           std::span<const KeptMaxima> maxima, FloorElementWalks& walks) {
  walks.items.clear();
  walks.reach = 0;
  walks.ready = false;
  if (ends.size() != elements.size() || maxima.size() != elements.size()) return;
  walks.items.reserve(elements.size());
  for (std::size_t k = 0; k < elements.size(); ++k) {
    const detail::Fields& el = elements[k];
    const detail::Fields::Column<double> column = el.LocatedColumnOf<double>(33);
    if (el.at.kind != core::TABLE_FLEL || !ends[k].kept || !column.Has(core::FLOOR_ELEMENT_RESULT_LAST) ||
        maxima[k].maxima.first == nullptr)
      return;
    // Inside every vector that holds all the freedoms read: XAloneInside's test with the size
    // left to the step.
    std::size_t ux = 0, lx = 0;
    if (!XAloneInside(ends[k].ends, std::numeric_limits<std::size_t>::max(), ux, lx)) return;
    FloorElementWalk walk;
    walk.reals = column.first;
    walk.stride = column.stride;
    walk.maxima = maxima[k];
    walk.ux = ux;
    walk.lx = lx;
    walk.hasLower = ends[k].ends.hasLower;
    walk.ends = ends[k].ends.ends;
    walks.items.push_back(walk);
    walks.reach = std::max(walks.reach, std::max(ux, lx) + 1);
  }
  walks.ready = true;
}

bool FloorElementWalksFit(const FloorElementWalks& walks, const ResponseVectors& vectors, bool resultantsCleared) {
#if defined(__SSE2__)
  return walks.ready && resultantsCleared && SmallestOfSeven(vectors) >= walks.reach;
#else
  (void)walks, (void)vectors, (void)resultantsCleared;
  return false;  // the walk is made for pairs of lanes
#endif
}

void UpdateFloorElementResponse(core::CoreState& core, const ElementAddress& at, int mode,
                                const ResponseVectors& vectors, MultiShearWork& w) {
  // The building's values lie in its one item, whatever item the address names.
  const detail::Fields el =
      at.kind == core::TABLE_BUILDING ? detail::At(core, core::TABLE_BUILDING, 1) : detail::At(core, at);
  UpdateFloorElementResponse(core, el, mode, vectors, w);
}

}  // namespace hyst
