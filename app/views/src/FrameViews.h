// The grid editors of the X and Y frames and of the elements (members) of one frame. One class
// serves both directions: a view edits the X frames when its data kind is 40 or 41, the Y
// frames otherwise. The element grids show frame pos2 (item 2 of the frame's strPos), its
// elements top-down.
#pragma once

#include "ModelGridView.h"

class CData2;

// The frames of one direction, with the element groups and the X and Y grid-line numbers
// (template 9).
class CGridCtrlViewFrame1 : public CModelGridView {
 public:
  CGridCtrlViewFrame1(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void SubmitChange() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;
  void ShowGrid() override;

 protected:
  void AfterUpdate() override;

 private:
  int IsXDirection = 1;
  OwnedTable AuxTable1;
  OwnedTable AuxTable2;
};

// The elements of frame pos2 addressed by both positions, with the device list (template 5).
class CGridCtrlViewFrameElement1 : public CModelGridView {
 public:
  CGridCtrlViewFrameElement1(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;

 protected:
  CData2Ext* LoadShownTable() override;
};

// The element grids of frame pos2 that show the elements with the frame list.
class CFrameElementView : public CModelGridView {
 public:
  using CModelGridView::CModelGridView;

 protected:
  // The elements of frame pos2.
  CData2Ext* LoadShownTable() override;
  // Starts the fill with the elements of frame pos2 when that frame exists (BeginFill), and
  // gives the frames of the direction and the frame's record.
  bool BeginElementFill(CData2Ext*& frames, CData2*& frame);
};

// The stiffness and restoring-force model of the elements of frame pos2 (template 10).
class CGridCtrlViewFrameElm1 : public CFrameElementView {
 public:
  CGridCtrlViewFrameElm1(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  void OnRowsAppended(int row, int column) override;

 private:
  // A Takeda model element takes its rule (9999), the rule's exponent and the second break point
  // as the ductility base; leaving the Takeda model clears the rule it set.
  void ApplySecondBreakPoint(int index);
  // The choice list of the element type: bending-shear only where the frame has modeller data.
  void MakeElementTypes(const CData2* frame);
  // Per element the earlier bending-shear elements it may refer to.
  void MakeReferences();

  OwnedTable AuxTable1;
  OwnedTable AuxTable2;
  OwnedTable AuxTable3;
  OwnedTable AuxTable4;
  OwnedTable AuxTable5;
};

// The devices of the elements of frame pos2 by name (template 11).
class CGridCtrlViewFrameElm2 : public CFrameElementView {
 public:
  CGridCtrlViewFrameElm2(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;

 private:
  OwnedTable AuxTable1;
  OwnedTable AuxTable2;
};

// The damping and element groups of the elements of frame pos2 (template 12).
class CGridCtrlViewFrameElm3 : public CFrameElementView {
 public:
  CGridCtrlViewFrameElm3(wxWindow* parent, CVelkora08Doc* document);
  void FillGrid() override;
};

// One record's floor data with the X frame list (template 4).
class CGridCtrlViewFrameFlor1 : public CModelGridView {
 public:
  CGridCtrlViewFrameFlor1(wxWindow* parent, CVelkora08Doc* document);
  ~CGridCtrlViewFrameFlor1() override;
  void FillGrid() override;
  void OnCellChanged(int row, int column) override;

 protected:
  CData2Ext* LoadShownTable() override;

 private:
  CVK08Data* FrameModel;
};
