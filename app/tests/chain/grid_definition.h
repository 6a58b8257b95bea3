// The columns of the installed grid definitions, for the tests that type a building into the
// model as the grids let the engineer type it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Lodric.h"

namespace griddefinition {

// A column of a grid definition file: the block of its record, the value kind (1 double, 2 long,
// 3 string), the item, and its state (1 read-only; the README of the grid folder).
struct GridColumn {
  int block = 1, kind = 0, item = 0, readOnly = 0;
};

inline std::vector<GridColumn> GridColumns(const std::string& file) {
  std::vector<GridColumn> columns;
  CData2Ext* grid = CreateCData2Ext();
  EXPECT_EQ(ReadCData2ExtXml(grid, (std::string(RUN_GRID_DIR) + "/" + file).c_str()), 0) << file;
  for (int i = 0; i < GetCData2ExtSize(grid); ++i) {
    const CData2* c = GetCData2ExtData(grid, i);
    columns.push_back({std::max(1, static_cast<int>(GetCData2LongData(c, 12))), static_cast<int>(GetCData2LongData(c, 0)),
                       static_cast<int>(GetCData2LongData(c, 1)), static_cast<int>(GetCData2LongData(c, 4))});
  }
  DeleteCData2Ext(grid);
  return columns;
}

// Whether a column of the rows' block (block 1) that the engineer may type into shows item
// `item` of `kind`.
inline bool Shown(const std::string& file, int kind, int item) {
  const std::vector<GridColumn> columns = GridColumns(file);
  return std::any_of(columns.begin(), columns.end(), [&](const GridColumn& c) {
    return c.block == 1 && c.kind == kind && c.item == item && c.readOnly != 1;
  });
}

}  // namespace griddefinition
