// Typing into the model as the grids let the engineer type: a value goes into a record only
// through an editable column of the grid that shows it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Lodric.h"
#include "chain/grid_definition.h"

namespace griddefinition {

// Types a value into `row`, a record of block 1 of the grid `file`, as the grid's column that
// shows item `item` of that kind does: the test fails when no editable column shows it.
class Typist {
 public:
  enum Kind {
    kDouble = 1,
    kLong = 2,
    kString = 3
  };
  void Type(const std::string& file, CData2* row, Kind kind, int item, double value) {
    auto& columns = grids_[file];
    if (columns.empty()) columns = GridColumns(file);
    bool shown = false;
    for (const GridColumn& c : columns)
      shown = shown || (c.block == 1 && c.kind == kind && c.item == item && c.readOnly != 1);
    EXPECT_TRUE(shown) << file << " has no column for " << (kind == kDouble ? "double " : "long ") << item;
    ASSERT_NE(row, nullptr);
    if (kind == kDouble) SetCData2DoubleData(row, item, value);
    else SetCData2LongData(row, item, static_cast<int32_t>(value));
  }
  void TypeText(const std::string& file, CData2* row, int item, const std::string& text) {
    auto& columns = grids_[file];
    if (columns.empty()) columns = GridColumns(file);
    bool shown = false;
    for (const GridColumn& c : columns) shown = shown || (c.block == 1 && c.kind == kString && c.item == item);
    EXPECT_TRUE(shown) << file << " has no column for string " << item;
    ASSERT_NE(row, nullptr);
    SetCData2StrData(row, item, text.c_str());
  }

 private:
  std::map<std::string, std::vector<GridColumn>> grids_;
};

}  // namespace griddefinition
