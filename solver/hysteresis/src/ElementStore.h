// Short access to the fields of one element in the model store (units 23, 25) and the result
// store (units 31, 32, 33).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementUpdate.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/HysteresisState.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"

namespace hyst::detail {

// The element's position is worked out once; every field access is then an array access. Where
// the element's fields lie in a unit's in-memory copy is found on the first access to that unit:
// field f is then first[(f - 1) * stride]. An element whose fields do not all lie inside the copy
// (or a unit not held in memory) goes through the record store, which reports the fault.
struct Fields {
  core::CoreState* cp;
  ElementAddress at;
  core::RecordStoreItem item;
  Fields(core::CoreState& state, const ElementAddress& a)
      : cp(&state), at(a), item(core::RecordStoreItemOf(state, a.kind, a.item, a.sub1, a.sub2)) {}

  // Where one kind's fields lie in the copy of one unit, the same for every element of the kind.
  struct Span {
    char* data = nullptr;
    std::int64_t start = 0;
    std::int64_t lowest = 1, highest = 0;  // the positions whose fields all lie in the copy
    std::int32_t count = 0, fields = 0, width = 0;
  };
  // A kind's spans in the five units, worked out once for a pass over many of its elements (the
  // copies keep their place while the elements are updated).
  struct KindSpans {
    int kind = 0;
    std::array<Span, 5> spans{};
  };
  static KindSpans SpansOf(core::CoreState& state, int kind) {
    KindSpans k;
    k.kind = kind;
    core::RecordStore& st = state.store;
    k.spans[0] = SpanOf(st, 23, st.copy23, kind);
    k.spans[1] = SpanOf(st, 31, st.copy31, kind);
    k.spans[2] = SpanOf(st, 25, st.copy25, kind);
    k.spans[3] = SpanOf(st, 33, st.copy33, kind);
    k.spans[4] = SpanOf(st, 32, st.copy32, kind);
    return k;
  }
  // The element located with its kind's spans: every unit's run is then known at once.
  Fields(core::CoreState& state, const ElementAddress& a, const KindSpans& spans) : Fields(state, a) {
    if (spans.kind != a.kind) return;
    for (std::size_t k = 0; k < runs_.size(); ++k) runs_[k] = RunAt(spans.spans[k]);
  }
  std::int16_t S(int unit, int field) const {
    if (const std::int16_t* v = Slot<std::int16_t>(unit, field)) return *v;
    return core::RecordStoreGetShort(*cp, unit, item, field);
  }
  double Rv(int unit, int field) const {
    if (const double* v = Slot<double>(unit, field)) return *v;
    return core::RecordStoreGetReal(*cp, unit, item, field);
  }
  std::int32_t L(int field) const {
    if (const std::int32_t* v = Slot<std::int32_t>(32, field)) return *v;
    return core::RecordStoreGetResultLong(*cp, 32, item, field);
  }
  void PutS(int unit, int field, std::int16_t v) const {
    if (std::int16_t* slot = Slot<std::int16_t>(unit, field)) {
      *slot = v;
      return;
    }
    core::RecordStorePutShort(*cp, unit, item, field, v);
  }
  void PutR(int unit, int field, double v) const {
    if (double* slot = Slot<double>(unit, field)) {
      *slot = v;
      return;
    }
    core::RecordStorePutReal(*cp, unit, item, field, v);
  }
  void PutL(int field, std::int32_t v) const {
    if (std::int32_t* slot = Slot<std::int32_t>(32, field)) {
      *slot = v;
      return;
    }
    core::RecordStorePutResultLong(*cp, 32, item, field, v);
  }

  // The element's fields of one unit as a column of the unit's in-memory copy: field f at
  // first[(f - 1) * stride] for f in 1..fields. Empty (fields 0) when they do not all lie in the
  // copy; the callers then take the accessors above, which go through the record store.
  template <typename T>
  struct Column {
    T* first = nullptr;
    std::ptrdiff_t stride = 0;
    int fields = 0;
    bool Has(int f) const { return f >= 1 && f <= fields; }
    T& operator()(int f) const { return first[static_cast<std::ptrdiff_t>(f - 1) * stride]; }
  };
  // The same as far as the element is located already, without locating it: fields -1 when the
  // unit has not been looked for yet (ColumnOf then looks).
  template <typename T>
  Column<T> LocatedColumnOf(int unit) const {
    const Run& run = runs_[static_cast<std::size_t>(RunOf<T>(unit))];
    return {static_cast<T*>(run.first), run.stride, run.fields};
  }
  template <typename T>
  Column<T> ColumnOf(int unit) const {
    Column<T> c;
    if (T* one = Slot<T>(unit, 1)) {
      const Run& run = runs_[static_cast<std::size_t>(RunOf<T>(unit))];
      c.first = one;
      c.stride = run.stride;
      c.fields = run.fields;
    }
    return c;
  }

 private:
  struct Run {
    void* first = nullptr;
    std::int32_t stride = 0;
    std::int32_t fields = -1;  // -1: not looked for yet; 0: through the record store
  };
  // Units 23 and 31 hold 16-bit values, 25 and 33 reals, 32 32-bit values.
  template <typename T>
  static int RunOf(int unit) {
    if constexpr (std::is_same_v<T, std::int16_t>) return unit == 23 ? 0 : (unit == 31 ? 1 : -1);
    if constexpr (std::is_same_v<T, double>) return unit == 25 ? 2 : (unit == 33 ? 3 : -1);
    if constexpr (std::is_same_v<T, std::int32_t>) return unit == 32 ? 4 : -1;
    return -1;
  }
  template <typename T>
  T* Slot(int unit, int field) const {
    const int k = RunOf<T>(unit);
    if (k < 0) return nullptr;
    Run& run = runs_[static_cast<std::size_t>(k)];
    if (run.fields < 0) run = Locate(unit, Copy<T>(unit));
    if (field < 1 || field > run.fields) return nullptr;
    return static_cast<T*>(run.first) + static_cast<std::ptrdiff_t>(field - 1) * run.stride;
  }
  template <typename T>
  core::StoreCopy<T>& Copy(int unit) const {
    core::RecordStore& st = cp->store;
    if constexpr (std::is_same_v<T, std::int16_t>) return unit == 23 ? st.copy23 : st.copy31;
    if constexpr (std::is_same_v<T, double>) return unit == 25 ? st.copy25 : st.copy33;
    if constexpr (std::is_same_v<T, std::int32_t>) return st.copy32;
  }
  template <typename T>
  Run Locate(int unit, core::StoreCopy<T>& copy) const {
    return RunAt(SpanOf(cp->store, unit, copy, item.kind));
  }
  template <typename T>
  static Span SpanOf(const core::RecordStore& st, int unit, core::StoreCopy<T>& copy, int kind) {
    Span span;
    if (kind < 1 || kind > 30 || copy.empty()) return span;
    const std::int32_t fields = st.FieldsPerKind[static_cast<std::size_t>((kind - 1) * 20 + (unit - 21))];
    if (fields < 1) return span;
    const std::int64_t start =
        st.TableStartRecords[static_cast<std::size_t>(unit - 20)][static_cast<std::size_t>(kind)];
    const std::int64_t size = std::min<std::int64_t>(st.UnitSize[static_cast<std::size_t>(unit - 20)],
                                                     static_cast<std::int64_t>(copy.size()));
    const std::int32_t count = st.TableItemCounts[static_cast<std::size_t>(kind)];
    // The records of fields 1 and `fields` bound all the others: both inside the unit, all are.
    // Position p has them at start + p and start + p + (fields - 1) count.
    span.lowest = std::max<std::int64_t>(1, 1 - start);
    span.highest = std::min<std::int64_t>(count, size - start - static_cast<std::int64_t>(fields - 1) * count);
    span.data = reinterpret_cast<char*>(copy.data());
    span.start = start;
    span.count = count;
    span.fields = fields;
    span.width = static_cast<std::int32_t>(sizeof(T));
    return span;
  }
  Run RunAt(const Span& span) const {
    Run run;
    run.fields = 0;
    if (item.position < span.lowest || item.position > span.highest) return run;
    run.first = span.data + (span.start + item.position - 1) * span.width;
    run.stride = span.count;
    run.fields = span.fields;
    return run;
  }
  mutable std::array<Run, 5> runs_{};
};

// One unit's real fields of an element: straight in the unit's copy where they are all held
// there, otherwise through the element's accessors (out of line, as that is rare).
class RealFields {
 public:
  RealFields(const Fields& el, int unit) : el_(el), unit_(unit), column_(el.ColumnOf<double>(unit)) {}
  double Get(int f) const { return column_.Has(f) ? column_(f) : GetThroughStore(f); }
  void Put(int f, double v) const {
    if (column_.Has(f)) column_(f) = v;
    else PutThroughStore(f, v);
  }

 private:
  [[gnu::noinline]] double GetThroughStore(int f) const { return el_.Rv(unit_, f); }
  [[gnu::noinline]] void PutThroughStore(int f, double v) const { el_.PutR(unit_, f, v); }
  const Fields& el_;
  int unit_;
  Fields::Column<double> column_;
};

// An element's fields of units 23, 31, 25 and 33 straight in the columns of the copies, with no
// check per field: the same interface as Fields, for code written once for both. Only for a caller
// that has made sure (Holds) that every field it reads or writes lies in the columns; anything
// else keeps the Fields, whose accessors go through the record store where a field is not held.
struct HeldFields {
  // The columns of the units asked for (kUnit23 | kUnit31 ...); the others are left empty.
  static constexpr unsigned kUnit23 = 1, kUnit31 = 2, kUnit25 = 4, kUnit33 = 8;
  explicit HeldFields(const Fields& el, unsigned units = kUnit23 | kUnit31 | kUnit25 | kUnit33) : at(el.at) {
    if (units & kUnit23) c23 = ColumnOf<std::int16_t>(el, 23);
    if (units & kUnit31) c31 = ColumnOf<std::int16_t>(el, 31);
    if (units & kUnit25) c25 = ColumnOf<double>(el, 25);
    if (units & kUnit33) c33 = ColumnOf<double>(el, 33);
  }
  // Fields 1..n23 of unit 23, 1..n31 of unit 31 and so on all lie in the columns.
  bool Holds(int n23, int n31, int n25, int n33) const {
    return c23.fields >= n23 && c31.fields >= n31 && c25.fields >= n25 && c33.fields >= n33;
  }
  std::int16_t S(int unit, int f) const { return (unit == 23 ? c23 : c31)(f); }
  double Rv(int unit, int f) const { return (unit == 25 ? c25 : c33)(f); }
  void PutS(int unit, int f, std::int16_t v) const { (unit == 23 ? c23 : c31)(f) = v; }
  void PutR(int unit, int f, double v) const { (unit == 25 ? c25 : c33)(f) = v; }
  // The column as located already, or located now.
  template <typename T>
  static Fields::Column<T> ColumnOf(const Fields& el, int unit) {
    const Fields::Column<T> c = el.LocatedColumnOf<T>(unit);
    return c.fields >= 0 ? c : el.ColumnOf<T>(unit);
  }
  ElementAddress at;
  Fields::Column<std::int16_t> c23, c31;
  Fields::Column<double> c25, c33;
};

// A frame element's floor element as its resultants (modes 2 and 3) reach it, kept for a case
// with the located elements: the floor element's reals in unit 33's copy (fields 66-109 all
// there), the element's direction, and its angle's cosine and sine.
struct KeptResultantTarget {
  double* first = nullptr;  // field 1 of the floor element; none: not kept, looked up at each step
  std::ptrdiff_t stride = 0;
  int direction = 0;
  double c = 1.0, sn = 0.0;
};

// Elements the step driver has located for a whole pass, for the bookkeeping of other elements
// that refers to them: element i of a set at index i - 1.
struct LocatedElements {
  std::span<const Fields> floorElements;  // floor elements 1..n
  std::span<const Fields> levels;         // the levels of the frame in hand
  // The angle of the element handed on with this, when the caller keeps it (none: looked up).
  const double* angle = nullptr;
  // The element's resultant target, when the caller keeps it (none, or not kept: looked up).
  const KeptResultantTarget* target = nullptr;
  // The set's element i when it is the element at `at`, otherwise none.
  static const Fields* Find(std::span<const Fields> set, const ElementAddress& at, int i) {
    if (i < 1 || static_cast<std::size_t>(i) > set.size()) return nullptr;
    const Fields& el = set[static_cast<std::size_t>(i - 1)];
    const bool same = el.at.kind == at.kind && el.at.item == at.item && el.at.sub1 == at.sub1 && el.at.sub2 == at.sub2;
    return same ? &el : nullptr;
  }
};

inline Fields At(core::CoreState& c, const ElementAddress& at) { return Fields{c, at}; }
inline Fields At(core::CoreState& c, int kind, int item, int sub1 = 0, int sub2 = 0) {
  return Fields{c, ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1),
                                  static_cast<std::int16_t>(sub2)}};
}

inline std::int16_t Option(const core::CoreState& c, int word) { return c.options(word); }

// Zeros `bytes` bytes at p, an object of integers and reals only (whose zero is all zero bits).
// The size is hidden from the compiler so that it calls the library's memset: its vector stores
// clear the element state (1.7 KiB) and work (800 bytes) several times faster than the string
// store (rep stos) the compiler puts in line for a size it knows.
inline void ClearBytes(void* p, std::size_t bytes) {
  asm(""
      : "+r"(bytes));
  std::memset(p, 0, bytes);
}

// Cosine and sine of an angle; an angle the cosine cannot take gives (1, 0); tiny values are 0.
[[gnu::noinline]] inline void CosSinOfAngle(double angle, double& c, double& s, bool zeroTiny) {
  if (!std::isfinite(angle)) {
    c = 1.0;
    s = 0.0;
    return;
  }
  // The elements of a model share a few angles (most of them 0): the last angle's values are
  // kept, so the functions run once per angle rather than once per element and step.
  static thread_local std::uint64_t lastBits = 0;  // the bits of +0.0
  static thread_local double lastC = 1.0, lastS = 0.0;
  std::uint64_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  if (bits != lastBits) {
    lastBits = bits;
    lastC = std::cos(angle);
    lastS = std::sin(angle);
  }
  c = lastC;
  s = lastS;
  if (zeroTiny) {
    if (std::fabs(c) <= 1e-15) c = 0.0;
    if (std::fabs(s) <= 1e-15) s = 0.0;
  }
}

// The angle +0 of most elements is answered in line: cos +0 is exactly 1 and sin +0 exactly +0
// (-0 and every other angle go the whole way, so a sign of zero is kept).
inline void CosSin(double angle, double& c, double& s, bool zeroTiny) {
  std::uint64_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  if (bits == 0) {
    c = 1.0;
    s = 0.0;
    return;
  }
  CosSinOfAngle(angle, c, s, zeroTiny);
}

// The slot and response-vector readers of the public headers, under the names the element code uses.
using hyst::FreedomValues;
using hyst::SlotQuantity;
using hyst::ValueAt;
using hyst::VectorValues;

// The values X, Y, R of a response vector at the freedoms gx, gy, gr (0 for an absent freedom).
inline FreedomValues ReadFreedoms(int gx, int gy, int gr, const std::vector<double>& x) {
  return VectorValues(x).Read(gx, gy, gr);
}
// Along the spring (direction 1) or across it (2), with the angle's cosine c and sine s.
inline double SpringValue(int direction, double c, double s, double lever, const FreedomValues& v) {
  if (direction == 1) return v.X * c + v.Y * s - v.R * lever;
  if (direction == 2) return v.Y * c - v.X * s + v.R * lever;
  return 0.0;
}

// A spring's value read from the freedoms gx, gy, gr (0 when absent) of a response vector: along
// the spring (direction 1) or across it (2) at the angle whose cosine and sine are c and s, with
// the lever arm of the rotation.
inline double ReadSpringValue(int direction, double c, double s, double lever, int gx, int gy, int gr,
                              const std::vector<double>& x) {
  return SpringValue(direction, c, s, lever, ReadFreedoms(gx, gy, gr, x));
}

// The same at the given angle.
inline double ReadSpringValue(int direction, double angle, double lever, int gx, int gy, int gr,
                              const std::vector<double>& x) {
  double c = 0.0, s = 0.0;
  CosSin(angle, c, s, false);
  return ReadSpringValue(direction, c, s, lever, gx, gy, gr, x);
}

// The freedom of a group at an offset from its first, 0 when the model has none of the group.
inline int GroupDof(const core::DofGroups& g, int group, int offset) {
  return g.count[static_cast<std::size_t>(group)] > 0 ? g.first[static_cast<std::size_t>(group)] + offset : 0;
}

// The shear area that a frame beam's force belongs to: the current area (u33 f40) for a beam of
// code 0; for a beam on a restoring-force rule the area of its shear stiffness k over length L,
// k L / G, the area the stiffness assembly gives the beam. (k L alone would make the beam's
// deformation G times too small.)
inline double BeamShearArea(const Fields& el, int code, double k, double L, double G) {
  if (code == 0) return el.Rv(33, core::RESULT_BEAM_SHEAR_AREA);
  return G != 0.0 ? k * L / G : 0.0;
}

// The skeleton's break deformations (unit 25 fields d, d + 1) and its three ratios (unit 25 fields
// a .. a + 2).
// `Element` is Fields, or HeldFields where the caller has made sure they are held.
template <typename Element>
inline void LoadSkeletonBreaks(const Element& el, HysteresisState& s, int d, int a) {
  s.R(kFirstBreakDeformation) = el.Rv(25, d);
  s.R(kSecondBreakDeformation) = el.Rv(25, d + 1);
  for (int k = 0; k < 3; ++k) s.R(11 + k) = el.Rv(25, a + k);
}

// What a rule step reads of its element besides the skeleton and the motion: the forces F1, F2,
// the previous force, the rule's work values (unit 33 fields 22-40) and its integer state.
template <typename Element>
inline void LoadRuleWorkState(const Element& el, HysteresisState& s) {
  s.R(kFirstBreakForce) = el.Rv(25, core::ELEMENT_FIRST_BREAK_FORCE);
  s.R(kSecondBreakForce) = el.Rv(25, core::ELEMENT_SECOND_BREAK_FORCE);
  s.R(kOriginForce) = s.R(kPreviousForce);
#pragma GCC unroll 19
  for (int k = 22; k <= 40; ++k) s.R(k) = el.Rv(33, k);
  s.I(kRuleType) = el.S(23, core::ELEMENT_RULE_TYPE);
  s.I(kSkeletonType) = el.S(23, core::ELEMENT_SKELETON_TYPE);
  s.I(kModelFlag) = el.S(23, core::DEVICE_ELEMENT_FLAG_FIELD);
  s.I(kPreviousDirectionWord1) = el.S(31, core::RESULT_DIRECTION_WORD_1);
  s.I(kPreviousDirectionWord2) = el.S(31, core::RESULT_DIRECTION_WORD_2);
  for (int k = 16; k <= 19; ++k) s.I(k) = el.S(31, core::RESULT_RULE_INTEGERS + k - 16);
}

// y := A x over the first n rows and columns (A with leading dimension ld; y must not be x),
// column by column over contiguous memory, every y(r) adding its terms one at a time in column
// order as a row sum would; entries past A or x count as absent. Spans found on A as it is now,
// for its block 1..n, let the columns run over their nonzero rows only, with every bit of y as
// without them; eight columns go together over the union of their rows.
void MultiplyOverSpans(const std::vector<double>& A, int ld, int n, const std::vector<double>& x, std::vector<double>& y,
                       const core::ColumnSpans* spans = nullptr);

}  // namespace hyst::detail

namespace hyst {

// The steps of the element update on an element the step driver has located once for the whole
// step; the ElementAddress forms in ElementUpdate.h locate the element and call these.
void LoadElementHysteresisState(LoadContext& lc, const detail::Fields& el, int rates, int drive, int set,
                                HysteresisState& s);
void LoadSpringResponse(LoadContext& lc, const detail::Fields& el, HysteresisState& s);
void LoadShearSpringResponse(LoadContext& lc, const detail::Fields& el, const MultiShearWork& w, HysteresisState& s);
// A frame level's read of the response vectors as LoadSpringResponse makes it: its direction, the
// freedoms of its floor, its angle's cosine and sine and its lever, all from model data and the
// case's freedom numbering, so kept by a caller with its located levels for a case.
struct KeptLevelRead {
  int direction = 0;
  int gx = 0, gy = 0, gr = 0;
  double c = 1.0, sn = 0.0, lever = 0.0;
};
// False, nothing kept, where the level's fields are not held in the copies of units 23 and 25 or
// its direction is neither 1 nor 2; LoadSpringResponse then reads the level at each step.
bool KeepLevelRead(const core::CoreState& core, const detail::Fields& el, KeptLevelRead& kept);
// LoadSpringResponse of a level from its kept read: the same values, bit for bit.
void LoadKeptLevelResponse(LoadContext& lc, const KeptLevelRead& kept, HysteresisState& s);
void LoadMultiShearResponse(LoadContext& lc, const detail::Fields& el, MultiShearWork& w);

// How a step path reads a multi-shear-spring element and its shear springs: the rule path
// (LoadMultiShearResponse, LoadShearSpringResponse) and the device path (UpdateMultiShearElement,
// UpdateShearSpringDevices) read the same words and differ in these alone. Each keeps the reading
// its results were made with: where a lever meets an absent rotation the two differ in the sign
// of a zero (or give no number for an infinite lever), and a direction with its tiny terms
// snapped to 0 gives slightly other products.
struct MultiShearReading {
  // A lever (unit 25 fields 67, 68) read only where the model has the rotation it acts through
  // (floor rotations for an element between floors, the base rotation for a base element), else 0.
  bool leverOnlyWithRotation = false;
  // The dependence row (unit 23 field 6) kept in S(4) beside the code and the ends; nothing
  // reads it at present.
  bool keepDependenceRow = false;
  // A shear spring's cosine and sine within 1e-15 of zero taken as 0, as the pass sums the
  // springs' forces back onto X and Y.
  bool snapDirection = false;
};
// The rule path: levers only with their rotation, no dependence row, the direction as it comes.
inline constexpr MultiShearReading kRuleReading{true, false, false};
// The device path: levers as they stand, the dependence row kept, the direction snapped.
inline constexpr MultiShearReading kDeviceReading{false, true, true};
// The element's work: its previous force and deformation words, the motion of its two
// directions from the response vectors, and in the full analysis its code and ends.
void LoadMultiShearWork(LoadContext& lc, const detail::Fields& el, const MultiShearReading& how, MultiShearWork& w);
// A shear spring's motion from its element's work: the seven quantities, and with `increments`
// the three increments of the step.
void ProjectShearSpringWork(const detail::Fields& spring, const MultiShearWork& w, const MultiShearReading& how,
                            bool increments, HysteresisState& s);
// A frame element's energy goes to its floor element, taken from `located` where it holds it (its
// kept resultant target, or among the located floor elements).
void StoreHysteresisState(core::CoreState& core, const detail::Fields& el, int mode, HysteresisState& s,
                          const detail::LocatedElements& located = {});
// StoreHysteresisState of a frame element in mode 0 with its columns as a caller keeps them
// (HeldFields(el), all four units): the same stores.
void StoreFrameElementState(core::CoreState& core, const detail::Fields& el, const detail::HeldFields& held,
                            HysteresisState& s, const detail::LocatedElements& located);
void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, int mode, int L, const FrameWork& fw,
                            HysteresisState& s);
// The same with the element's ends as ResolveEnds gives them from fw.previousEnds.
void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, const ElementEnds& ends, int mode, int L,
                            const FrameWork& fw, HysteresisState& s);
// Mode 0 of the same with the element's columns as a caller keeps them (HeldFields(el), all four
// units) and `vectorsAgree` as VectorsAgree gives it for fw's level vectors at this step.
void LoadFrameElementModel1(LoadContext& lc, const detail::Fields& el, const detail::HeldFields& held,
                            const ElementEnds& ends, int L, const FrameWork& fw, bool vectorsAgree,
                            HysteresisState& s);
// The level vectors the loader of frame model 1 reads (7, all 10 in an analysis of kind 3) all of
// LV[0]'s length.
bool VectorsAgree(const FrameWork& fw, bool full);
void LoadProjectedFrameElement(LoadContext& lc, const detail::Fields& el, ElementEnds& previousEnds,
                               HysteresisState& s);
// A frame element's angle (its upper level's, as UpdateElementResultants looks it up) from the
// frame's located levels, for a caller that keeps it: false where the level is not among them
// (the look-up then goes through the record store, which reports a bad address at each step).
bool KeptFrameElementAngle(const detail::Fields& el, std::span<const detail::Fields> levels, double& angle);
// A frame element's resultant target for a caller that keeps it, from the located floor elements
// and the element's kept angle (none: not kept). Not kept (first none) where the angle is not kept,
// the element names no floor element among them, or the floor element's fields are not all held.
void KeepResultantTarget(const detail::Fields& el, std::span<const detail::Fields> floorElements, const double* angle,
                         detail::KeptResultantTarget& kept);
// The resultant and floor-element bookkeeping on a located element (the building's item 1 for the
// building); UpdateElementResultants runs modes 2 and 3 back to back with one look-up of the
// element's target and angle, taken from `located` where it holds them.
void UpdateResultantResponse(core::CoreState& core, const detail::Fields& el, int mode, const HysteresisState& s,
                             const MultiShearWork& w);
void UpdateElementResultants(core::CoreState& core, const detail::Fields& el, const HysteresisState& s,
                             const MultiShearWork& w, const detail::LocatedElements& located = {});
// `cleared`: the caller vouches that every slot of w is zero except those this mode writes for a
// floor element (the same slots on every call of a step: a loop over the floor elements that clears
// w once before it and writes nothing else to w), so w need not be cleared again.
// A floor element's ends and their freedoms, as its relative response (mode 1) reads them: from
// its fields 1-3 (model data) and the case's freedom numbering, the same at every step of a case.
struct FloorElementEnds {
  ElementEnds ends;
  std::array<int, 3> up{}, low{};
  bool hasLower = false;
};
// False, nothing found, where the element's fields 1-3 are not held in the model copy.
bool FloorElementEndsOf(const core::CoreState& core, const detail::Fields& el, FloorElementEnds& found);
// A floor element's ends as a caller keeps them for a case (kept: FloorElementEndsOf found them).
struct KeptFloorElementEnds {
  FloorElementEnds ends;
  bool kept = false;
};
// Modes 0 (unless `resultantsCleared`) and 1 of UpdateResultantResponse with mode 1 of
// UpdateFloorElementResponse between them, element by element, on the located floor elements
// (`ends` their kept ends, at the same index); w is cleared once before, as that mode's `cleared`
// requires.
void UpdateFloorElementsRelative(core::CoreState& core, std::span<const detail::Fields> elements,
                                 std::span<const KeptFloorElementEnds> ends, const ResponseVectors& vectors,
                                 const HysteresisState& s, MultiShearWork& w, bool resultantsCleared);
// `ends`: the element's as FloorElementEndsOf found them for the case (none: found anew).
void UpdateFloorElementResponse(core::CoreState& core, const detail::Fields& el, int mode,
                                const ResponseVectors& vectors, MultiShearWork& w, bool cleared = false,
                                const FloorElementEnds* ends = nullptr);
// Zeros the element work w.
void ClearElementWork(MultiShearWork& w);
// Mode 0 of UpdateResultantResponse on every floor element at once, where the elements (located
// with `spans`) are the kind's positions 1 .. count in order and all lie in unit 33's copy. False,
// with nothing written, otherwise: each element then takes mode 0 of its own.
// `walked`: the floor elements are to be walked at this step (UpdateFloorElementsInOneWalk), which
// writes fields 61-64, 81-84, 101-104 and 114 of each before anything reads them: those are left.
bool ClearFloorElementResultants(const detail::Fields::KindSpans& spans, std::span<const detail::Fields> elements,
                                 bool walked = false);

}  // namespace hyst
