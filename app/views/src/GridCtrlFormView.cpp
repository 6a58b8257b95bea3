/*
 * Keeps a grid of fixed height at the top of a form panel. Committed cells and row changes go to
 * the document through SubmitChange, and the two flags set around it decide whether ShowGrid
 * rebuilds the cells or only shows them.
 */
#include "GridCtrlFormView.h"

#include "gridctrl.h"

CGridCtrlFormView::CGridCtrlFormView(wxWindow* parent, CVelkora08Doc* document)
    : CGridViewBase(parent, document, true) {
  Bind(wxEVT_SIZE, &CGridCtrlFormView::OnSize, this);
}

void CGridCtrlFormView::OnInitialUpdate() {
  InitialUpdate(false, wxRect(0, 0, GetClientSize().GetWidth(), kFormGridHeight));
}

void CGridCtrlFormView::OnActivateView(bool activate) {
  if (activate) {
    SetCaption(Title);
    RedrawFlag = 1;
    ShowGrid();
  }
  // Cleared on entering and leaving alike, so a model change that arrives later refills the data
  // without rebuilding cells or taking the focus.
  RedrawFlag = 0;
}

void CGridCtrlFormView::OnCellCommitted(int, int) { SubmitChange(); }

void CGridCtrlFormView::OnRowsChanged(int, int) {
  SubmitChange();
  RedrawFlag = 1;
  RefillFlag = 1;
  ShowGrid();
}

void CGridCtrlFormView::OnTabOut(int, int) {}

void CGridCtrlFormView::ResizeGrid(int, int, int) {
  if (GridWindow == nullptr) return;
  GridWindow->SetSize(0, 0, GetClientSize().GetWidth(), kFormGridHeight);
  GridWindow->Refresh();
}

void CGridCtrlFormView::OnGridMessage(unsigned message, int row, int column) {
  if (message == LATTICOR_TAB_OUT) OnTabOut(row, column);
}

void CGridCtrlFormView::OnSize(wxSizeEvent& event) {
  event.Skip();
  ResizeGrid(0, event.GetSize().GetWidth(), event.GetSize().GetHeight());
}
