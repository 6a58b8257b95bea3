// The grid editors of the multi-shear springs (MSS), the base MSS, the sway and rocking springs
// of the ground, the foundation, the grid axes and the nodes.
//
// The element and position grids edit the table of their data kind: 60 MSS, 70 base MSS, 120
// and 130 the X and Y sway springs, 140 and 150 the X and Y rocking springs (the codes 61, 62,
// 71, ... reach the same tables). Rows they insert and delete go into that table, at most 250
// records each.
#pragma once

#include "ModelGridView.h"

// Row insertion and deletion in the spring table of the view's data kind, and the submission
// after the rows changed.
class CSpringGridView : public CModelGridView {
 public:
  using CModelGridView::CModelGridView;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;
  void OnRowsChanged(int row, int count) override;

 protected:
  OwnedTable DeviceChoices;
};

// The element grids: the spring rows with the device choices and a copy of the special
// restoring-force table.
class CSpringElementView : public CSpringGridView {
 public:
  using CSpringGridView::CSpringGridView;
  void FillGrid() override;
  // Column 2, the device, also changes the device items of the trees.
  void OnCellChanged(int row, int column) override;

 private:
  OwnedTable RestList;
};

class CGridCtrlViewMss1 : public CSpringElementView {
 public:
  using CSpringElementView::CSpringElementView;
};
class CGridCtrlViewSway1 : public CSpringElementView {
 public:
  using CSpringElementView::CSpringElementView;
};
class CGridCtrlViewRock1 : public CSpringElementView {
 public:
  using CSpringElementView::CSpringElementView;
};

// The base MSS elements (template 17); in the isolation-design mode the values that the
// isolation-design data gave are read-only.
class CGridCtrlViewBaseMss1 : public CSpringElementView {
 public:
  using CSpringElementView::CSpringElementView;
  void ShowGrid() override;
};

// The position grids: the spring rows with the element groups, the X and Y grid-line numbers
// and the device choices.
class CSpringPositionView : public CSpringGridView {
 public:
  CSpringPositionView(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;

 private:
  OwnedTable XAxisNumbers;
  OwnedTable YAxisNumbers;
};

// MSS and base MSS positions (template 14).
class CGridCtrlViewMss2 : public CSpringPositionView {
 public:
  using CSpringPositionView::CSpringPositionView;
  void ShowGrid() override;
};
// Base MSS damping (template 33).
class CGridCtrlViewMss3 : public CSpringPositionView {
 public:
  using CSpringPositionView::CSpringPositionView;
  void ShowGrid() override;
};
// Base MSS restoring-force numbers and long-term axial forces (template 34).
class CGridCtrlViewMss4 : public CSpringPositionView {
 public:
  using CSpringPositionView::CSpringPositionView;
  void ShowGrid() override;
};
// Sway spring positions (template 36).
class CGridCtrlViewSway2 : public CSpringPositionView {
 public:
  using CSpringPositionView::CSpringPositionView;
  void ShowGrid() override;
};

// The foundation's basic and damping data (templates 29 and 30).
class CGridCtrlViewKiso1 : public CModelGridView {
 public:
  using CModelGridView::CModelGridView;
  void ShowGrid() override;
};

// The grid axes as spans between neighbouring lines: "1-2", "2-3", ... for X and Y, "1-0",
// "2-1", ... for Z (template 8).
class CGridCtrlViewGrid1 : public CModelGridView {
 public:
  using CModelGridView::CModelGridView;
  void FillGrid() override;
  void SubmitChange() override;

 private:
  OwnedTable SpanList;
};

// The nodes with the X and Y grid-line numbers and the floors (template 28).
class CGridCtrlViewSetten : public CModelGridView {
 public:
  CGridCtrlViewSetten(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;
  void OnRowsChanged(int row, int count) override;

 private:
  void ShowNodeCount();

  OwnedTable XAxisNumbers;
  OwnedTable YAxisNumbers;
};
