/*
 * Reads the condition sections of the input into the analysis option words and checks them, alone
 * and in combination. ReadConditionSections resets the words, then uses LayoutOf to place a line's
 * fields and ConditionWordInRange to judge them. It also remembers the last *Resp and *Modl lines
 * with a mark saying whether an error was already written for them. The two Refuse functions rely
 * on that mark to avoid a second error, so they belong after the reading. ApplyConditionDefaults
 * then replaces zeros, and needs the degree-of-freedom counts to be known.
 */
#include <algorithm>
#include <initializer_list>

#include "precheck/passes.h"
#include "precheck/report.h"
#include "solvercore/constants.h"

namespace precheck {

namespace {

// clang-format off
constexpr Keyword kConditionKeywords[] = {
    {"*Matr", 81}, {"*Weig", 82}, {"*Rank", 83}, {"*Modl", 84}, {"*Eign", 85}, {"*Damp", 86},
    {"*Resp", 87}, {"*Levl", 88}, {"*Seis", 89}, {"*Duct", 90}, {"*Unit", 91},
};
// clang-format on

struct ConditionLayout {
  int fields;
  int firstWord;
};

// Field i of a line goes to option word firstWord + i, so the five fields of *Modl (code 84) fill
// words 31 to 35. A code without a case gets zero fields, which makes the reading loop do nothing.
ConditionLayout LayoutOf(int16_t code) {
  switch (code) {
    case 81: return {3, 1};
    case 82: return {3, 11};
    case 83: return {2, 21};
    case 84: return {5, 31};
    case 85: return {5, 41};
    case 86: return {2, 51};
    case 87: return {8, 61};
    case 88: return {3, 71};
    case 89: return {4, 81};
    case 90: return {1, 91};
    case 91: return {1, 96};
    default: return {0, 0};
  }
}

bool OneOf(int16_t v, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), static_cast<int>(v)) != values.end();
}

}  // namespace

// The span views a constant table with static storage, so it stays valid for as long as the caller
// keeps it.
std::span<const Keyword> ConditionKeywords() { return kConditionKeywords; }

// A word without a case here is accepted with any value, so an option word that needs a limit must
// be given one in this switch.
bool ConditionWordInRange(int word, int16_t v) {
  // 0 is kept wherever the section may be missing from the input, as the words then hold 0.
  switch (word) {
    case core::OPTION_MASS_SOURCE:  // matrices built (0) or given (1); anything else leaves them zero
    case core::OPTION_DAMPING_SOURCE:
    case core::OPTION_STIFFNESS_SOURCE:
    case core::OPTION_NEWMARK_FORM:        // acceleration or displacement form
    case core::OPTION_DIRECTION_SELECTOR:  // step direction from the increment or the velocity
    case core::OPTION_ROCKING_ACCUMULATION:
    case core::OPTION_DAMPING_FORCE_MODE:  // damping force from the velocity or summed over its increments
    case core::OPTION_UNIT_SWITCH:
      return OneOf(v, {0, 1});
    case core::OPTION_ADDED_DAMPING_SWITCH:
    case core::OPTION_FACTOR_MODE:
    case core::OPTION_EIGEN_METHOD:
      return OneOf(v, {0, 1, 2});
    case core::OPTION_DAMPING_TYPE:
      return OneOf(v, {0, 1, 2, 3, 4, 11, 21, 22, 23, 24, 31});
    case core::OPTION_BASE_DAMPING_TYPE:
      return OneOf(v, {0, 1, 11, 21, 22, 23, 24, 31});
    case core::OPTION_ANALYSIS_KIND:
      return OneOf(v, {0, 1, 2, 3});
    case core::OPTION_SUPERPOSITION_MODE_COUNT:  // 0 takes every mode; fewer than none leaves the modal response zero
      return v >= 0;
    case core::OPTION_INTEGRATOR_CODE:  // Runge-Kutta 0, Newmark beta 1/N, or beta 0 as -1
      return v >= -1;
    case core::OPTION_GROUND_POINTS:  // linear, or a curve through 2 or more samples; others give 0
      return v == 0 || (v >= 2 && v <= core::GROUND_POINTS_MOST);
    default:
      return true;
  }
}

// If a section occurs more than once, the later line overwrites the words and its line number is
// the one remembered.
void ReadConditionSections(PreCheckState& state) {
  core::AnalysisOptions& words = state.core.options;
  words = core::AnalysisOptions{};
  state.respLine = PreCheckState::SizeLine{};
  state.modlLine = PreCheckState::SizeLine{};
  ReadInputPass(state.core, ConditionKeywords(), [&](PassPosition& pos, const std::string& line) {
    ConditionLayout layout = LayoutOf(pos.sectionCode);
    core::FixedFieldReader reader = PreCheckFieldReader(line);
    // Marked as reported before any field is read: a syntax error leaves the lambda early, and the
    // mark then keeps the later checks from adding a second error for this line. The mark is
    // corrected below once all fields are read.
    if (pos.sectionCode == 87) state.respLine = PreCheckState::SizeLine{pos.lineCounter, pos.keywordField, true};
    if (pos.sectionCode == 84) state.modlLine = PreCheckState::SizeLine{pos.lineCounter, pos.keywordField, true};
    bool inRange = true;
    // Straight into the words: the fields before a bad one keep their new values.
    for (int i = 0; i < layout.fields; ++i) {
      int16_t v = 0;
      if (!reader.ReadShort(INTEGER_FIELD_WIDTH, v)) {
        WriteSyntaxError(state.report, pos.lineCounter, pos.keywordField);
        return;
      }
      int word = layout.firstWord + i;
      words(word) = v;
      // A value out of range does not stop the loop. The remaining fields are still stored, and
      // the line gets one error however many of its words are bad.
      inRange = inRange && ConditionWordInRange(word, v);
    }
    if (!inRange) WriteErrorLine(state.report, pos.lineCounter, core::Message::kValueOutOfRange, pos.keywordField);
    if (pos.sectionCode == 87) state.respLine.reported = !inRange;
    if (pos.sectionCode == 84) state.modlLine.reported = !inRange;
  });
}

// Two values that are each valid alone are refused together: the P-delta switch at 1 and the
// stiffness source at 1. The error points at the last *Modl line unless that line already has one.
void RefusePDeltaWithGivenStiffness(PreCheckState& state) {
  const core::AnalysisOptions& w = state.core.options;
  if (w(core::OPTION_PDELTA_SWITCH) != 1 || w(core::OPTION_STIFFNESS_SOURCE) != 1) return;
  const PreCheckState::SizeLine& modl = state.modlLine;
  if (!modl.reported) WriteErrorLine(state.report, modl.lineNumber, core::Message::kValueOutOfRange, modl.keywordField);
}

// Kind 0 passes the range check during reading because the section may be absent, but an analysis
// needs 1, 2 or 3. Line number 0 means that no *Resp line was met, which is reported as a missing
// section.
void RefuseAnalysisWithoutKind(PreCheckState& state) {
  const int kind = state.core.options(core::OPTION_ANALYSIS_KIND);
  if (kind >= 1 && kind <= 3) return;
  const PreCheckState::SizeLine& last = state.respLine;
  if (last.lineNumber == 0)
    WriteErrorLine(state.report, 0, core::Message::kMissingSection, KeywordField("*Resp"));
  else if (!last.reported)
    WriteErrorLine(state.report, last.lineNumber, core::Message::kValueOutOfRange, last.keywordField);
}

// Zero counts as "not given", so a typed 0 is replaced just like an absent one. With a whole order
// of 30, for example, a superposition mode count of 0 becomes 30, while a typed 5 stays.
void ApplyConditionDefaults(PreCheckState& state) {
  core::AnalysisOptions& w = state.core.options;
  const core::DofGroups& dofs = state.core.dofs;
  auto fill = [&](int word, int16_t value) {
    if (w(word) == 0) w(word) = value;
  };
  fill(core::OPTION_EIGEN_TOLERANCE_EXPONENT, 5);
  fill(core::OPTION_EIGEN_ITERATION_EXPONENT, 5);
  fill(core::OPTION_EIGEN_FOURTH_FIELD, dofs.superstructureOrder);
  fill(core::OPTION_SUPERPOSITION_MODE_COUNT, dofs.wholeOrder);
  fill(core::OPTION_LEVL_SECOND_FIELD, 50);
  fill(core::OPTION_SEIS_SECOND_FIELD, 100);
  fill(core::OPTION_SEIS_THIRD_FIELD, 2);
}

}  // namespace precheck
