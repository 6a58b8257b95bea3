// The grid machinery on a form: the grid takes the top of the panel, the form's own controls
// (added by a subclass) the rest. Differs from CGridCtrlView where the notes say so.
#pragma once

#include "GridCtrlView.h"

// Height of the grid at the top of a form, in pixels.
constexpr int kFormGridHeight = 200;

class CGridCtrlFormView : public CGridViewBase {
 public:
  CGridCtrlFormView(wxWindow* parent, CVelkora08Doc* document);

  // Without the file test of the grid view, and without taking the focus.
  void OnInitialUpdate() override;
  // Rebuilds only when rows were reloaded since the last rebuild.
  void OnActivateView(bool activate) override;

  // Submits only; the grid is not refreshed.
  void OnCellCommitted(int row, int column) override;
  // Submits, then rebuilds the grid.
  void OnRowsChanged(int row, int count) override;
  virtual void OnTabOut(int row, int column);
  // Places the grid at the top of the form, as wide as the form.
  virtual void ResizeGrid(int type, int cx, int cy);

 protected:
  void OnGridMessage(unsigned message, int row, int column) override;

 private:
  void OnSize(wxSizeEvent& event);
};
