// The size, output-switch and analysis-condition passes over the solver input text, their
// defaults, and the table item counts and first positions that follow from the sizes.
#pragma once

#include <cstdint>
#include <span>

#include "precheck/inputlines.h"
#include "precheck/state.h"

namespace precheck {

// ---- Size pass ---------------------------------------------------------------------------------
std::span<const Keyword> SizeKeywords();
// Clears the ModelHeader words and the five count tables, then reads the size sections. After
// the pass a model whose whole-structure order (floors times active floor freedoms plus base
// freedoms) exceeds the sixteenth limit (215, the matrices' leading dimension) is reported as
// an input error, so that the gate stops the run before any array is overrun. A count outside
// 0 to its limit, or a "*Disp" switch other than 0 and 1, is reported as out of range.
void ReadSizeSections(PreCheckState& state);
// After the size pass: a model without floors or without a floor freedom has nothing to analyse.
// A missing "*Flor" or "*Disp" is reported with line 0, a line that leaves none with its number.
void RefuseModelWithoutFloors(PreCheckState& state);
// Counts the input left at 0.
void ApplySizeDefaults(PreCheckState& state);

// ---- Output-switch pass --------------------------------------------------------------------------
std::span<const Keyword> StepKeywords();
// Clears the switches, then reads the output-switch sections.
void ReadStepSections(PreCheckState& state);
// The wave, the base, the floors and the floor elements are written unless switched off.
void ApplyStepDefaults(PreCheckState& state);
// Turns every switch of 1 into the item's output number within its kind and counts the items
// per kind in TableItemCounts 61 to 90. Needs DeriveModelSizes for the direction ranges.
void AssignOutputNumbers(PreCheckState& state);

// ---- Analysis-condition pass -----------------------------------------------------------------------
std::span<const Keyword> ConditionKeywords();
// Clears the 100 AnalysisConditions words (state.core.options), then reads the condition
// sections straight into them.
void ReadConditionSections(PreCheckState& state);
// True when a later routine can take the value of the word: the words that pick a branch
// accept only the values with a branch; every other word accepts anything.
bool ConditionWordInRange(int word, int16_t value);
// Defaults of the words left at 0. Needs DeriveModelSizes for the two orders.
void ApplyConditionDefaults(PreCheckState& state);
// After the condition pass: an analysis kind other than 1, 2 or 3 integrates nothing, and the
// response program would print the zeros it started from as the response. A missing "*Resp" is
// reported with line 0, a line that leaves no kind with its number.
void RefuseAnalysisWithoutKind(PreCheckState& state);
// After the condition pass: P-delta with a stiffness matrix taken from the input. The matrix is
// taken as typed, without the loads' stiffness, while their forces would still enter the restoring
// force and the energies: the response would be neither with P-delta nor without. The "*Modl" line
// that switches P-delta on is reported.
void RefusePDeltaWithGivenStiffness(PreCheckState& state);

// ---- Item counts ---------------------------------------------------------------------------------
// TableItemCounts 1 to 60 and the first positions, from the size tables and DeriveModelSizes.
void CountTableItems(PreCheckState& state);

}  // namespace precheck
