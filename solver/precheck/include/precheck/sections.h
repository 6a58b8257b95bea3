// The layouts of the model sections (codes up to 500): which items their keys select, which
// value columns follow and the store fields they fill. The tables are constant.
#pragma once

#include <cstdint>
#include <vector>

namespace precheck {

enum class SectionForm {
  kValues,           // keys, then integer and real columns
  kName,             // keys, then a 5- or 60-character name
  kTitle,            // title number, then a 60-character title
  kStructureMatrix,  // order, then the rows
  kFrameMatrix,      // direction and frames, then the rows
  kRestData,         // restoring-force definitions, layout by model code
};

// One value column: 'I' a 16-bit integer stored in unit 23, 'R' a 64-bit real in unit 25.
struct ValueColumn {
  char type;
  int16_t field;
};

struct ModelSection {
  int16_t code;
  SectionForm form;
  int kind;                          // table kind of the stored items
  std::vector<ValueColumn> columns;  // kValues
  int nameUnit = 0;                  // kName: 21 (60 characters) or 22 (5 characters)
  int field = 0;                     // kName: the field; matrices: the store field
};

// The section of a code, or nullptr when no model section has the code.
const ModelSection* FindModelSection(int16_t code);
// Every model section, in code order.
const std::vector<ModelSection>& ModelSections();
// Key fields a table kind's lines start with: 0 (the model-wide item), 2 (a range), 3 (a
// direction or axis and a range), 4 (two ranges) or 5 (a direction and two ranges).
int KeyFieldCount(int kind);

// Columns from a compact text: "I41-44 R1 R2-3" = integers to fields 41 to 44, then reals to
// fields 1, 2 and 3.
std::vector<ValueColumn> Columns(const char* text);

}  // namespace precheck
