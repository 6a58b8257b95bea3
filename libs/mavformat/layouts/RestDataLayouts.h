// The line layouts of the restoring-force definitions ("*RestData"): the one table that the
// pre-check reads the lines with and the solver input library writes them with, so that every
// parameter the desktop writes reaches the solver in the field the solver reads it from.
//
// A code's layout is its parameter declaration (DeviceParameters.h): after the first and last
// definition number and the model code, one line field per declared parameter, in the
// declaration's order, each going to the definition integer or real it names.
#pragma once

#include <cstdint>
#include <span>

#include "DeviceParameters.h"

namespace pallix {

using RestDataLayoutText = DeviceDeclaration;

inline constexpr std::span<const RestDataLayoutText> kRestDataLayouts{kDeviceDeclarations};

// The layout of a model code (exact match), nullptr when the code has none.
inline const RestDataLayoutText* FindRestDataLayoutText(int32_t code) { return FindDeviceDeclaration(code); }

// Calls field(type, definitionField) for every line field of a layout, in line order; type is
// 'I' or 'R'.
template <class Field>
void ForEachRestDataField(const RestDataLayoutText& layout, Field field) {
  for (const DeviceParameter& p : layout.parameters) field(p.type, static_cast<int>(p.field));
}

}  // namespace pallix
