// Completion of the model store after the data pass: every field the input left unset gets its
// default, items without a label or name get one built from their number. 0, 0.0 (minus zero
// too) and all blanks mean unset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "precheck/state.h"

namespace precheck {

// Writes a default into an unset field only: the 60-character name for unit 21, the 5-character
// label for unit 22, the 16-bit value for unit 23, the real for unit 25; other units nothing.
void PutDefaultValue(core::CoreState& core, int unit, int kind, int field, int item, int sub1, int sub2,
                     const std::string& label, const std::string& name, int16_t shortValue, int32_t longValue,
                     double realValue);

// `number` right-aligned in characters first..last (from 1) of the template; a number too wide
// for them fills them with asterisks.
std::string NumberedText(std::string text, int first, int last, int number);

// A derived value that is not a finite number is reported (one line, the error count raised) and
// not stored.
void WriteNonFiniteValue(PreCheckReport& report, int kind, int item, int sub1, int sub2, int field);

// The whole completion, once per run after the data pass.
void ApplyAnalysisDefaults(PreCheckState& state);

}  // namespace precheck
