// The data-tree calls this library makes, gathered in one place. Texts come back whole,
// however long they are.
#pragma once

#include <string>

#include "Lodric.h"

namespace pallix {

// Every line record holds 20 doubles, 20 longs and 5 strings.
constexpr int kLineDoubles = 20;
constexpr int kLineLongs = 20;
constexpr int kLineStrings = 5;

// A new, empty line list whose own record is sized like a line and holds nothing.
CData2Ext* NewLineList();
// Appends a zero-filled line record.
CData2* AppendLine(CData2Ext* list);

int LineCount(CData2Ext* list);
CData2* LineAt(CData2Ext* list, int index);

int GetLong(CData2* line, int index);
double GetDouble(CData2* line, int index);
std::string GetString(CData2* line, int index);
void SetLong(CData2* line, int index, int value);
void SetDouble(CData2* line, int index, double value);
void SetString(CData2* line, int index, const std::string& value);

}  // namespace pallix
