// The grid editors of the seismic input: the wave groups of the model (one row per group) and
// the analysis cases of one wave group (one row per case; a case's waves are edited in the
// wave-case form). Both are opened from the input-wave tree; the grid adds the records of new
// rows itself and the views complete them.
#pragma once

#include <string>

#include "GridCtrlView.h"

// What the two share: the table of the frame's group position, and following the rows after
// an insertion or a deletion.
class CWaveGridView : public CGridCtrlView {
 public:
  using CGridCtrlView::CGridCtrlView;

  // Loads the table of group position pos2 (the groups themselves for the group view); a
  // missing group leaves the grid showing what it showed.
  void FillGrid() override;
  // Submits the groups and cases when they differ from the document's.
  void SubmitChange() override;

 protected:
  // The window's title once the table is loaded.
  virtual std::string MakeTitle() = 0;
  // Whether the model copy holds what the view shows otherwise than the document's model.
  virtual bool DiffersFromDocument(CVK08Data* model) = 0;
  // The rows changed (message 1031): the edit is completed and submitted through
  // OnCellChanged (changedRow, changedColumn), then the grid is rebuilt where it was.
  void FollowRows(int row, int column, int changedRow, int changedColumn);
  int PosItem(int index);
};

class CGridCtrlViewWaveGroup : public CWaveGridView {
 public:
  using CWaveGridView::CWaveGridView;

  // New groups get their numbers and case tables before the model is submitted.
  void OnCellChanged(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;

 protected:
  std::string MakeTitle() override;
  bool DiffersFromDocument(CVK08Data* model) override;
};

class CGridCtrlViewWaveCase1 : public CWaveGridView {
 public:
  // The response step and the history interval are refused as typed where the pre-check would
  // refuse them with the case's analysis time.
  CGridCtrlViewWaveCase1(wxWindow* parent, CVelkora08Doc* document);

  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;
  // New cases get the case defaults, keeping their names, before the model is submitted.
  void OnCellChanged(int row, int column) override;
  void OnRowsChanged(int row, int count) override;
  void InsertRows(int row, int count) override;
  void DeleteRows(int row, int count) override;

 protected:
  std::string MakeTitle() override;
  bool DiffersFromDocument(CVK08Data* model) override;
};
