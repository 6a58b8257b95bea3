// Flags raised by elements that changed branch in the step, and the maxima tables written at the
// end of a wave.
#include <algorithm>
#include <cmath>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "solvercore/state.h"
#include "structure/MassDamping.h"

namespace hyst {

// Raises the rebuild flags of elements that changed branch, and turns stored maxima into ratios
// once a wave is over. RecordYieldFlags takes one element's state, picks a flag group by its kind
// and marks the stiffness and damping sets or the device set. WriteWaveMaxima walks the model and
// hands each item's address to WriteItemMaxima, which divides maxima already held in the item's 33
// values by model data and writes the quotients and their times into neighbouring slots. The
// ratios are therefore only as current as the maxima stored before the call.
void RebuildFlagSet::Clear() {
  group.fill(0);
  // Only the flags handed out since the last Clear can be other than 0.
  std::fill(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(std::min(reach_, frames_.size())),
            static_cast<std::int16_t>(0));
  // Reset last, because the fill above takes its length from reach_; zeroing it first would leave
  // old frame flags standing.
  reach_ = 0;
}

namespace {

// Returns 0 for a kind without a group. RecordYieldFlags then raises no flag for it but still
// counts its transition level.
int FlagGroupOf(int kind) {
  switch (kind) {
    case core::TABLE_MUSS_SPRING:
    case core::TABLE_FLTO:
    case core::TABLE_FREL: return 2;
    case core::TABLE_BMSS_SPRING:
    case core::TABLE_BATO:
    case core::TABLE_SWAY: return 3;
    case core::TABLE_ROCK:
    case core::TABLE_VERT: return 4;
    default: return 0;
  }
}

// Group 1 is set along with the specific group, so it alone tells whether anything was raised. For
// TABLE_FREL the address holds the direction in item and the frame in sub1, which is how the
// single frame is marked.
void Raise(RebuildFlagSet& set, int group, const ElementAddress& at) {
  set.Group(1) = 1;
  set.Group(group) = 1;
  if (at.kind == core::TABLE_FREL) set.Frame(at.item, at.sub1) = 1;
}

}  // namespace

void StepWatch::NoteSingularFrame(int direction, int frame) {
  // The count is tested before it is incremented, so the address is stored for the first singular
  // frame only; later ones just add to the count.
  if (singularFrames++ == 0)
    firstSingularFrame = {core::TABLE_FRAM, static_cast<std::int16_t>(direction), static_cast<std::int16_t>(frame), 0};
}

void RecordYieldFlags(const core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                      YieldFlagTables& flags) {
  // Whatever the analysis: a force or deformation that is no number must never pass for a result.
  if (!std::isfinite(s.R(kForce)) || !std::isfinite(s.R(kDeformation)) || !std::isfinite(s.R(kRelativeDeformation)))
    flags.watch.NoteNotFinite(at);
  // The check for non-finite values has to stay above this return, which leaves for other analyses
  // and for steps without a transition.
  if (core.options(core::OPTION_ANALYSIS_KIND) != 3 || s.I(kTransitionLevel) < 1) return;
  // Level 2 or more means several branch changes in one step. Each such element is counted, but
  // only the first address is kept.
  if (s.I(kTransitionLevel) >= 2 && flags.watch.multipleTransitions++ == 0) flags.watch.firstMultiple = at;
  const int group = FlagGroupOf(at.kind);
  if (group > 0) {
    // Mode 1 marks stiffness and damping together, mode 2 only the device set. Another mode raises
    // nothing, yet the level below is still updated.
    if (mode == 1) {
      Raise(flags.stiffness, group, at);
      Raise(flags.damping, group, at);
    } else if (mode == 2) {
      Raise(flags.device, group, at);
    }
  }
  flags.level = std::max(flags.level, s.I(kTransitionLevel));
}

namespace {

// Maximum over a model divisor; a divisor of 0 or below leaves the target as it is.
void RatioOf(const detail::Fields& el, double divisor, int source, int sourceTime, int target, int targetTime) {
  // Written as a negated comparison so that a divisor that is not a number is refused too; divisor
  // <= 0.0 would let it through.
  if (!(divisor > 0.0)) return;
  el.PutR(33, target, el.Rv(33, source) / divisor);
  el.PutL(targetTime, el.L(sourceTime));
}

// Copies the maxima of the degrees of freedom into the item's own slots: groups 4 to 8 for the
// building, 1 to 3 for a floor.
void DofMaxima(core::CoreState& core, const detail::Fields& el, int kind, int floor) {
  const core::DofGroups& g = core.dofs;
  const int first = kind == core::TABLE_BUILDING ? 4 : 1;
  const int last = kind == core::TABLE_BUILDING ? 8 : 3;
  for (int group = first; group <= last; ++group) {
    // Each group gets a block of ten slots starting at 0: building group 5 gives 10 * 5 - 40 = 10,
    // floor group 3 gives 10 * 3 - 10 = 20.
    const int base = kind == core::TABLE_BUILDING ? 10 * group - 40 : 10 * group - 10;
    const bool present = g.count[static_cast<std::size_t>(group)] != 0;
    // A floor's freedoms follow one another within a group: with a first number of 10, floor 3
    // reads 12. The building reads the first one.
    const int dof = kind == core::TABLE_BUILDING ? g.first[static_cast<std::size_t>(group)]
                                                 : g.first[static_cast<std::size_t>(group)] + floor - 1;
    const detail::Fields d = detail::At(core, core::TABLE_EIGEN_ALL, dof);
    for (int j = 1; j <= 7; ++j) {
      // These zeros are written out when the group is absent, so values from an earlier run do not
      // remain.
      double value = 0.0;
      std::int32_t time = 0;
      if (present) {
        if (j <= 6) {
          value = d.Rv(33, j);
          time = d.L(j);
        } else if (group == 1 || group == 2 || group == 4 || group == 5) {
          // Slot 7 is the first maximum divided by gravity, with that maximum's time. Groups other
          // than 1, 2, 4 and 5 get 0 there.
          value = d.Rv(33, 1) / core::GRAVITY_ACCELERATION;
          time = d.L(1);
        }
      }
      el.PutR(33, base + j, value);
      el.PutL(base + j, time);
    }
  }
}

}  // namespace

void WriteItemMaxima(core::CoreState& core, const ElementAddress& at) {
  const detail::Fields el = detail::At(core, at);
  const int kind = at.kind;
  switch (kind) {
    case core::TABLE_BUILDING:
      DofMaxima(core, el, kind, 1);
      // Slots 8 and 18 lie outside the seven per block that DofMaxima fills, so it does not
      // overwrite these sources.
      RatioOf(el, el.Rv(25, core::BUILDING_X_WEIGHT), 8, 8, 9, 9);
      RatioOf(el, el.Rv(25, core::BUILDING_Y_WEIGHT), 18, 18, 19, 19);
      break;
    case core::TABLE_FLOR: DofMaxima(core, el, kind, at.item); break;
    case core::TABLE_FLEL: {
      const double d1 = el.Rv(25, core::FLOOR_ELEMENT_HEIGHT);
      for (int src : {4, 9, 24, 29, 44, 49}) RatioOf(el, d1, src, src, src + 1, src + 1);
      RatioOf(el, el.Rv(25, core::FLOOR_ELEMENT_X_WEIGHT), 11, 11, 12, 12);
      RatioOf(el, el.Rv(25, core::FLOOR_ELEMENT_Y_WEIGHT), 31, 31, 32, 32);
      break;
    }
    case core::TABLE_MUSS:
    case core::TABLE_BMSS: {
      const int skeleton = el.S(23, core::ELEMENT_SKELETON_TYPE);
      for (int j = 0; j < 2; ++j) {
        // Values of the second pass lie 20 slots on, but times only 10: value 24 goes with time
        // 14.
        const int m = 20 * j, t = 10 * j;
        RatioOf(el, el.Rv(25, core::ELEMENT_RATIO_DIVISOR), 4 + m, 4 + t, 6 + m, 6 + t);
        if (kind == core::TABLE_MUSS) RatioOf(el, el.Rv(25, core::MSS_ELEMENT_HEIGHT), 4 + m, 4 + t, 9 + m, 9 + t);
        if (skeleton == 1 || skeleton == 2)
          RatioOf(el, el.Rv(25, core::ELEMENT_FIRST_BREAK_DEFORMATION), 4 + m, 4 + t, 7 + m, 7 + t);
        // Only skeleton 2 has a second break; for the others slot 8 keeps what it held.
        if (skeleton == 2) RatioOf(el, el.Rv(25, core::ELEMENT_SECOND_BREAK_DEFORMATION), 4 + m, 4 + t, 8 + m, 8 + t);
      }
      break;
    }
    case core::TABLE_MUSS_SPRING:
    case core::TABLE_BMSS_SPRING:
    case core::TABLE_FLTO:
    case core::TABLE_BATO:
    case core::TABLE_SWAY:
    case core::TABLE_ROCK:
    case core::TABLE_VERT: {
      const int skeleton = el.S(23, core::ELEMENT_SKELETON_TYPE);
      RatioOf(el, el.Rv(25, core::ELEMENT_RATIO_DIVISOR), 4, 4, 6, 6);
      if (skeleton == 1 || skeleton == 2) RatioOf(el, el.Rv(25, core::ELEMENT_FIRST_BREAK_DEFORMATION), 4, 4, 7, 7);
      if (skeleton == 2) RatioOf(el, el.Rv(25, core::ELEMENT_SECOND_BREAK_DEFORMATION), 4, 4, 8, 8);
      break;
    }
    case core::TABLE_FREL: {
      const int skeleton = el.S(23, core::ELEMENT_SKELETON_TYPE);
      // A beam (form 1) has its own divisors in the second direction; every other form uses
      // the first set in both directions.
      const bool beam = el.S(23, core::FRAME_ELEMENT_FORM) == 1;
      for (int j = 0; j < 2; ++j) {
        // Value blocks are 40 apart here and time blocks 10, so the second direction divides value
        // 44 into 46 and copies time 14 to 16.
        const int m = 40 * j, t = 10 * j;
        const bool second = beam && j == 1;
        RatioOf(el, el.Rv(25, second ? core::FRAME_ELEMENT_SECOND_RATIO_DIVISOR : core::ELEMENT_RATIO_DIVISOR), 4 + m,
                4 + t, 6 + m, 6 + t);
        RatioOf(el, el.Rv(25, core::FRAME_ELEMENT_LENGTH), 4 + m, 4 + t, 9 + m, 9 + t);
        if (skeleton == 1 || skeleton == 2)
          RatioOf(
              el,
              el.Rv(25, second ? core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS : core::ELEMENT_FIRST_BREAK_DEFORMATION),
              4 + m, 4 + t, 7 + m, 7 + t);
        if (skeleton == 2)
          RatioOf(el,
                  el.Rv(25, second ? core::FRAME_ELEMENT_SECOND_BREAK_DEFORMATIONS + 1
                                   : core::ELEMENT_SECOND_BREAK_DEFORMATION),
                  4 + m, 4 + t, 8 + m, 8 + t);
      }
      break;
    }
    default: break;
  }
}

void WriteWaveMaxima(core::CoreState& core, const core::ModelCountTables& counts) {
  const core::ModelHeader& h = core.header;
  auto item = [&](int kind, int i, int s1 = 0, int s2 = 0) {
    WriteItemMaxima(core, ElementAddress{kind, static_cast<std::int16_t>(i), static_cast<std::int16_t>(s1),
                                         static_cast<std::int16_t>(s2)});
  };
  auto range = [&](int x, int y, int& a, int& b) {
    // Both directions give 1 to 2, X alone 1 to 1, Y alone 2 to 2. With neither the result is 2 to
    // 1, and the loops do not run.
    a = h(x) > 0 ? 1 : 2;
    b = h(y) > 0 ? 2 : 1;
  };
  item(core::TABLE_BUILDING, 1);
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f) item(core::TABLE_FLOR, f);
  for (int e = 1; e <= h(core::HEADER_FLOOR_ELEMENTS); ++e) item(core::TABLE_FLEL, e);
  for (int e = 1; e <= h(core::HEADER_MSS_ELEMENTS); ++e) item(core::TABLE_MUSS, e);
  for (int e = 1; e <= h(core::HEADER_BASE_MSS_ELEMENTS); ++e) item(core::TABLE_BMSS, e);
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f)
    for (int sp = 1; sp <= counts.FloorItemCounts(f, 1); ++sp) item(core::TABLE_FLTO, f, sp);
  for (int e = 1; e <= h(core::HEADER_BASE_TORSION_SPRINGS); ++e) item(core::TABLE_BATO, e);
  int a = 0, b = 0;
  range(core::HEADER_SWAY_X, core::HEADER_SWAY_Y, a, b);
  for (int d = a; d <= b; ++d)
    for (int sp = 1; sp <= h(core::HeaderSwayWord(d)); ++sp) item(core::TABLE_SWAY, d, sp);
  range(core::HEADER_ROCKING_X, core::HEADER_ROCKING_Y, a, b);
  for (int d = a; d <= b; ++d)
    for (int sp = 1; sp <= h(core::HeaderRockingWord(d)); ++sp) item(core::TABLE_ROCK, d, sp);
  range(core::HEADER_FRAMES_X, core::HEADER_FRAMES_Y, a, b);
  // The address is direction, frame, element, the same order Raise relies on for its frame flag.
  for (int d = a; d <= b; ++d)
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f)
      for (int e = 1; e <= counts.FrameSizeTable(d, f, 2); ++e) item(core::TABLE_FREL, d, f, e);
  for (int e = 1; e <= h(core::HEADER_VERTICAL_SPRINGS); ++e) item(core::TABLE_VERT, e);
}

}  // namespace hyst
