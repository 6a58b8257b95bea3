/*
 * Puts one fixed record size behind the line calls: a new list's own record and every line
 * appended to it get the same counts of doubles, longs and strings, so slot numbers mean the same
 * in each. The getters and setters pass on to the data tree.
 */
#include "MavTree.h"

#include <cstring>
#include <vector>

namespace pallix {

CData2Ext* NewLineList() {
  CData2Ext* list = CreateCData2Ext();
  SetCData2(AsCData2(list), kLineDoubles, kLineLongs, kLineStrings);
  return list;
}

CData2* AppendLine(CData2Ext* list) {
  return AddCData2ExtDataType3(list, kLineDoubles, kLineLongs, kLineStrings);
}

// A null list counts as empty, so a loop bounded by this count never reaches LineAt.
int LineCount(CData2Ext* list) { return list ? GetCData2ExtSize(list) : 0; }

CData2* LineAt(CData2Ext* list, int index) { return GetCData2ExtData(list, index); }

int GetLong(CData2* line, int index) { return static_cast<int>(GetCData2LongData(line, index)); }

double GetDouble(CData2* line, int index) { return GetCData2DoubleData(line, index); }

std::string GetString(CData2* line, int index) { return CData2Text(line, index); }

void SetLong(CData2* line, int index, int value) { SetCData2LongData(line, index, value); }

void SetDouble(CData2* line, int index, double value) { SetCData2DoubleData(line, index, value); }

void SetString(CData2* line, int index, const std::string& value) {
  SetCData2StrData(line, index, value.c_str());
}

}  // namespace pallix
