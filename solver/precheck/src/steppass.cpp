/*
 * Turns the step-output sections of the input into switches and then into running output numbers.
 * ReadStepSections clears the switches and stores 1, 0 or -1 from accepted lines, with ranges
 * clipped to the header and count tables, which therefore have to be filled beforehand.
 * ApplyStepDefaults must follow, because 0 still means not given for the wave, base, floor and
 * floor-element switches. AssignOutputNumbers comes last and replaces a 1 by its number; since
 * that overwrites the switches, repeating it needs a fresh read.
 */
#include <algorithm>

#include "precheck/passes.h"
#include "precheck/report.h"

namespace precheck {

namespace {

// clang-format off
constexpr Keyword kStepKeywords[] = {
    {"*WaveStep", 41}, {"*FlorStep", 51}, {"*BaseStep", 52}, {"*FlElStep", 53}, {"*FrMaStep", 54},
    {"*FrElStep", 61}, {"*SwayStep", 62}, {"*RockStep", 63}, {"*VertStep", 64}, {"*MuSSStep", 65},
    {"*BMSSStep", 66}, {"*FlToStep", 67}, {"*BaToStep", 68}, {"*BSElStep", 69},
};
// clang-format on

int StepFieldCount(int16_t code) {
  // Counts the value too, which comes last: code 51 takes from, to, value; 62 puts a direction
  // before these; 67 has two ranges and a value; 54 has a direction, two ranges and a value. The
  // largest count, 6, is the size of the buffer in ReadStepSections.
  switch (code) {
    case 41:
    case 52: return 1;
    case 51:
    case 53:
    case 64:
    case 65:
    case 66:
    case 68: return 3;
    case 62:
    case 63: return 4;
    case 67: return 5;
    case 54:
    case 61:
    case 69: return 6;
    default: return 0;
  }
}

// Both ends belong to the range; first above last means it is empty.
struct Range {
  int first, last;
};
// The ends may come in either order: 5 and 2 with count 4 give 2 to 4. A count of 0 gives a last
// of 0 or less, below first, so the caller's loop does not run.
Range ClipRange(int a, int b, int count) { return {std::max(1, std::min(a, b)), std::min(count, std::max(a, b))}; }

// The wave, base, floor and floor-element switches also take -1 (switched off explicitly).
bool TakesMinusOne(int16_t code) { return code == 41 || code == 51 || code == 52 || code == 53; }

void ApplyStepLine(PreCheckState& state, int16_t code, const int16_t* v) {
  const core::ModelHeader& h = state.core.header;
  const core::ModelCountTables& c = state.counts;
  OutputSwitches& s = state.switches;
  int n = StepFieldCount(code);
  if (n == 0) return;  // not an output-switch section
  int16_t value = v[n - 1];
  // A line with another value changes nothing and is not reported here. Where accepted lines
  // overlap, the later one wins.
  bool accepted = value == 1 || value == 0 || (value == -1 && TakesMinusOne(code));
  if (!accepted) return;
  switch (code) {
    case 41: s.Wave() = value; break;
    case 52: s.Base() = value; break;
    case 51: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_FLOORS));
      for (int i = r.first; i <= r.last; ++i) s.Floor(i) = value;
      break;
    }
    case 53: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_FLOOR_ELEMENTS));
      for (int i = r.first; i <= r.last; ++i) s.FloorElement(i) = value;
      break;
    }
    case 54:
    case 61: {
      int d = v[0];
      // Another direction drops the line here, before it can pick a header word or reach an
      // accessor that ends the run.
      if (d != 1 && d != 2) break;
      Range frames = ClipRange(v[1], v[2], h(core::HeaderFramesWord(d)));
      for (int f = frames.first; f <= frames.last; ++f) {
        // Clipped anew for each frame, since frames can differ in size: items 1 to 9 stop at 3 in
        // a frame of 3 and at 5 in one of 5.
        Range items = ClipRange(v[3], v[4], c.FrameSizeTable(d, f, code == 54 ? 1 : 2));
        for (int i = items.first; i <= items.last; ++i) {
          if (code == 54) {
            s.FrameMember(d, f, i) = value;
          } else {
            s.FrameElement(d, f, i) = value;
          }
        }
      }
      break;
    }
    case 62:
    case 63: {
      int d = v[0];
      if (d != 1 && d != 2) break;
      Range r = ClipRange(v[1], v[2], h((code == 62 ? 22 : 24) + d));
      for (int i = r.first; i <= r.last; ++i) {
        if (code == 62) {
          s.Sway(d, i) = value;
        } else {
          s.Rock(d, i) = value;
        }
      }
      break;
    }
    case 64: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_VERTICAL_SPRINGS));
      for (int i = r.first; i <= r.last; ++i) s.Vert(i) = value;
      break;
    }
    case 65: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_MSS_ELEMENTS));
      for (int i = r.first; i <= r.last; ++i) s.Mss(i) = value;
      break;
    }
    case 66: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_BASE_MSS_ELEMENTS));
      for (int i = r.first; i <= r.last; ++i) s.Bmss(i) = value;
      break;
    }
    case 67: {
      Range floors = ClipRange(v[0], v[1], h(core::HEADER_FLOORS));
      for (int f = floors.first; f <= floors.last; ++f) {
        Range springs = ClipRange(v[2], v[3], c.FloorItemCounts(f, 1));
        for (int i = springs.first; i <= springs.last; ++i) s.FloorTorsion(f, i) = value;
      }
      break;
    }
    case 68: {
      Range r = ClipRange(v[0], v[1], h(core::HEADER_BASE_TORSION_SPRINGS));
      for (int i = r.first; i <= r.last; ++i) s.BaseTorsion(i) = value;
      break;
    }
    default:
      // 69 "*BSElStep": read and checked like the others, but no output exists for its items.
      break;
  }
}

}  // namespace

std::span<const Keyword> StepKeywords() { return kStepKeywords; }

void ReadStepSections(PreCheckState& state) {
  state.switches.Resize(state.core.limits);
  ReadInputPass(state.core, StepKeywords(), [&](PassPosition& pos, const std::string& line) {
    int16_t v[6] = {};
    // A line that cannot be read is reported and skipped whole, so no partly filled v is applied.
    if (!ReadIntegerFields(line, StepFieldCount(pos.sectionCode), v)) {
      WriteSyntaxError(state.report, pos.lineCounter, pos.keywordField);
      return;
    }
    ApplyStepLine(state, pos.sectionCode, v);
  });
}

void ApplyStepDefaults(PreCheckState& state) {
  const core::ModelHeader& h = state.core.header;
  OutputSwitches& s = state.switches;
  auto apply = [](int32_t& sw) {
    // The order matters: 0 becomes 1 first, then -1 becomes 0. The other way round, a switch
    // turned off with -1 would end up on.
    if (sw == 0) sw = 1;
    if (sw == -1) sw = 0;
  };
  apply(s.Wave());
  apply(s.Base());
  for (int i = 1; i <= h(core::HEADER_FLOORS); ++i) apply(s.Floor(i));
  for (int i = 1; i <= h(core::HEADER_FLOOR_ELEMENTS); ++i) apply(s.FloorElement(i));
}

void AssignOutputNumbers(PreCheckState& state) {
  const core::ModelHeader& h = state.core.header;
  const core::ModelCountTables& c = state.counts;
  const core::DofGroups& dofs = state.core.dofs;
  OutputSwitches& s = state.switches;
  auto& counts = state.core.store.TableItemCounts;
  for (int k = 61; k <= 90; ++k) counts[static_cast<size_t>(k)] = 0;
  auto number = [&](int kind, int32_t& sw) {
    // Switches that are off keep 0 and use up no number: 1, 0, 1 becomes 1, 0, 2.
    if (sw != 1) return;
    int32_t& n = counts[static_cast<size_t>(core::HISTORY_COUNT_OFFSET + kind)];
    ++n;
    sw = n;
  };
  number(core::TABLE_BUILDING, s.Base());
  for (int i = 1; i <= h(core::HEADER_FLOORS); ++i) number(core::TABLE_FLOR, s.Floor(i));
  for (int i = 1; i <= h(core::HEADER_FLOOR_ELEMENTS); ++i) number(core::TABLE_FLEL, s.FloorElement(i));
  for (int i = 1; i <= h(core::HEADER_MSS_ELEMENTS); ++i) number(core::TABLE_MUSS, s.Mss(i));
  for (int i = 1; i <= h(core::HEADER_BASE_MSS_ELEMENTS); ++i) number(core::TABLE_BMSS, s.Bmss(i));
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f) {
    for (int i = 1; i <= c.FloorItemCounts(f, 1); ++i) number(core::TABLE_FLTO, s.FloorTorsion(f, i));
  }
  for (int i = 1; i <= h(core::HEADER_BASE_TORSION_SPRINGS); ++i) number(core::TABLE_BATO, s.BaseTorsion(i));
  // Directions outside this range are passed over, so their switches neither get a number nor
  // raise the count.
  for (int d = dofs.swayFirst; d <= dofs.swayLast; ++d) {
    for (int i = 1; i <= h(core::HeaderSwayWord(d)); ++i) number(core::TABLE_SWAY, s.Sway(d, i));
  }
  for (int d = dofs.rockFirst; d <= dofs.rockLast; ++d) {
    for (int i = 1; i <= h(core::HeaderRockingWord(d)); ++i) number(core::TABLE_ROCK, s.Rock(d, i));
  }
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d) {
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f) {
      // The count runs on across frames and directions: after 3 numbered members in frame 1, frame
      // 2 starts at 4.
      for (int i = 1; i <= c.FrameSizeTable(d, f, 1); ++i) number(core::TABLE_FRMA, s.FrameMember(d, f, i));
    }
  }
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d) {
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f) {
      for (int i = 1; i <= c.FrameSizeTable(d, f, 2); ++i) number(core::TABLE_FREL, s.FrameElement(d, f, i));
    }
  }
  for (int i = 1; i <= h(core::HEADER_VERTICAL_SPRINGS); ++i) number(core::TABLE_VERT, s.Vert(i));
  number(core::TABLE_WAVE, s.Wave());
}

}  // namespace precheck
