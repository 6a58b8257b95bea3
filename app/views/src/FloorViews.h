// The grid editors of the base data, the floors with their masses, damping and outline
// points, the element groups and the foundation's outline and restoring-force data.
//
// Floors are shown top-down: grid row r shows floor record N - r of N; insertion and deletion
// map rows the same way. The outline grids show one floor (or foundation record) counted from
// the last by the frame's menu index, and close their window when it no longer exists.
#pragma once

#include <string>

#include "ModelGridView.h"

// The base data's records 0 to 2, one block each (template 7).
class CGridCtrlViewBase2 : public CModelGridView {
 public:
  CGridCtrlViewBase2(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;

 protected:
  CData2Ext* LoadShownTable() override;

 private:
  // The table as text in "Base.log" of the user's run-time folder, when the file can be written.
  void WriteLog();
};

// The element groups with a floor number list 0 to the floor count (template 23).
class CGridCtrlViewElmGroup1 : public CModelGridView {
 public:
  CGridCtrlViewElmGroup1(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;

 private:
  OwnedTable AuxTable1;
};

// The floors and their masses, with the stories and the Z grid lines (template 2). Always
// reads item 0 of settings table 2.
class CGridCtrlViewFlor1 : public CModelGridView {
 public:
  CGridCtrlViewFlor1(wxWindow* parent, CVelkora08Doc* document);
  std::string GetGridFilePath() override;
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;

 protected:
  // Row insertion and deletion follow long 5 of the base data header.
  void AfterUpdate() override;

 private:
  // The Z grid lines as the floor's column offers them: numbered as the solver input numbers them.
  OwnedTable ZLines;
  // Rows were inserted or deleted since the last submission: the copy holds the tables that name
  // floors, moved with them.
  bool storeysChanged_ = false;
  // The engineer said No to a delete: the rows stay and nothing is sent.
  bool deleteRefused_ = false;
  void TakeFloorDependents();
};

// The outline points of one floor, with X and Y grid-line number lists (template 3).
class CGridCtrlViewFlor2 : public CModelGridView {
 public:
  CGridCtrlViewFlor2(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void SubmitChange() override;
  void OnCellCommitted(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;

 protected:
  // Fills the grid with the points of record size - 1 - MENUINDEX of `table` (kind `code`:
  // floors 30, foundation 160). False when the record is gone: the window closes.
  bool FillOutline(CData2Ext* table, int code);
  // The status text of the point count.
  void ShowPointCount();

  OwnedTable AuxTable1;
  OwnedTable AuxTable2;
};

// The floors in a second layout, the floor damping (template 16).
class CGridCtrlViewFlor3 : public CModelGridView {
 public:
  CGridCtrlViewFlor3(wxWindow* parent, CVelkora08Doc* document);
  void SubmitChange() override;
  void OnCellChanged(int row, int column) override;
};

// The outer points of one foundation record (template 15).
class CGridCtrlViewKiso4 : public CGridCtrlViewFlor2 {
 public:
  using CGridCtrlViewFlor2::CGridCtrlViewFlor2;
  void FillGrid() override;
};

// The foundation with the special restoring-force table (template 32).
class CGridCtrlViewKiso5 : public CGridCtrlViewFlor2 {
 public:
  using CGridCtrlViewFlor2::CGridCtrlViewFlor2;
  void FillGrid() override;

 private:
  CData2Ext* RestTable = nullptr;  // the list inside ModelCopy
};
