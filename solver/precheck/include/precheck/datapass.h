// The data pass: the fourth pass over the input text. Its keyword table names every section
// that carries model data; each data line goes to the model-section parser (codes up to 500)
// or to the control-section parser (codes above 500).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "precheck/inputlines.h"
#include "precheck/state.h"

namespace precheck {

// The data pass's keywords with their section codes, in code order.
std::span<const Keyword> DataKeywords();

// Codes up to this one go to ParseModelSection, the others to ParseControlSection.
inline constexpr int16_t LAST_MODEL_SECTION_CODE = 500;

// Reads the input text once and hands every data line of a known section to its parser.
// Needs the model files open and the header image written.
void ReadDataSections(PreCheckState& state);

// One data line of a section with a code up to 500: read with the section's layout and stored
// for every item its keys select. A line that cannot be read is reported as a syntax error and
// stores nothing. The matrix sections read their rows from the input text (unit 41) themselves
// and count those lines in the position's line counter. A code without a section does nothing.
void ParseModelSection(PreCheckState& state, PassPosition& pos, const std::string& line);

// After the data pass: a mass, damping or stiffness matrix that the conditions ("*Matr" value 1)
// take from the input must have been given, and a matrix section's order must be that of the
// whole structure; otherwise the solvers would run on a matrix left zero or cut to the order
// without a word. Each is an input error.
void CheckGivenMatrices(PreCheckState& state);

// After the data pass: a damping built from the modes' damping ratios ("*Damp" 1, 2, 3 or 11,
// built) whose modes no "*ModeDamp1" line reaches and which hold no ratio would run undamped
// without a word. A missing section is reported with line 0, lines that reach only modes the
// damping does not take with the last of them. A ratio typed as 0 is the engineer's own.
void CheckModeDampingRatios(PreCheckState& state);

// One data line of a section with a code above 500.
void ParseControlSection(PreCheckState& state, PassPosition& pos, const std::string& line);

}  // namespace precheck
