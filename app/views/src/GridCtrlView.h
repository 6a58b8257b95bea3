// The grid editors: one grid per window over a private copy of the model. The view reads its
// grid definition (settings table 2, item INVIEW2NO of its frame), loads the table of the
// definition's data kind into the grid, turns the grid's notifications into the operations
// below, submits its copy through CVelkora08Doc::UpdateModel and brings copy and grid up to
// date when another window changed the model.
//
// CGridViewBase holds what CGridCtrlView (a view filling its window; the base of the per-kind
// grid views) and CGridCtrlFormView (a form with its grid at the top) share. Both are wx panels
// inside a child frame (CViewFrame) and observers of their document.
#pragma once

#include <wx/panel.h>

#include <string>

#include "ModelObserver.h"

class CCommand;
class CData2Ext;
class CLatticorHelper;
class CVK08Data;
class CVelkora08Doc;
class CViewFrame;
namespace plat::ui {
class PostedMessageEvent;
}

// The profile section of the column widths, one entry per grid name.
constexpr const char* kWidthSection = "WIDTH";
// The grid's control id.
constexpr int kGridControlId = 100;

class CGridViewBase : public wxPanel, public CModelObserver {
 public:
  ~CGridViewBase() override;
  CGridViewBase(const CGridViewBase&) = delete;
  CGridViewBase& operator=(const CGridViewBase&) = delete;

  // The document's broadcast and the frame's calls.
  // Every update first brings the headers to the data's unit system, which any edit of the base
  // data may have changed.
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override;
  virtual void OnInitialUpdate() = 0;
  virtual void OnUpdate(CUpdateSender* sender, int hint, CCommand* command);
  virtual void OnActivateView(bool activate) = 0;
  // The program's menu commands while this view is active: true when the grid took it.
  bool OnCmdMsg(int id);
  // Whether the grid carries out a clipboard command of the menu: copy and paste, not cut.
  bool TakesCommand(int id);

  virtual CVelkora08Doc* GetDocument() { return document_; }
  virtual std::string GetGridFilePath();
  virtual void FillGrid();
  virtual void SubmitChange();
  virtual void OnCellChanged(int row, int column);
  virtual void OnChoiceMade(int row, int column);
  virtual void OnCellCommitted(int row, int column) = 0;
  virtual void OnRowsChanged(int row, int count);
  virtual void InsertRows(int row, int count);
  virtual void DeleteRows(int row, int count);
  virtual void ShowMessage(const std::string& text);
  virtual void ShowGrid();
  virtual int PumpMessages();
  virtual void SetTitle(const std::string& text) { Title = text; }

  // The data kind: long 10 of the grid definition's own record, read each time.
  int GetDataKind();
  const std::string& GetTitle() const { return Title; }
  int GetRedrawFlag() const { return RedrawFlag; }
  void SetRedrawFlag(int flag) { RedrawFlag = flag; }
  int GetRefillFlag() const { return RefillFlag; }
  CLatticorHelper* GetGridHandle() const { return GridHandle; }
  CVK08Data* GetModelCopy() const { return ModelCopy; }
  CData2Ext* GetShownTable() const { return ShownTable; }
  // The child frame of the view, null when it lives in none.
  CViewFrame* GetParentFrame();
  // Whether the copy holds what the document's model holds, so that a refresh has nothing to
  // load: it was loaded from the model and took every change since, or handed its own over.
  bool MatchesModel();
  void OnOwnEditTaken(CVK08Data* copy, uint64_t before, uint64_t after) override;

 protected:
  CGridViewBase(wxWindow* parent, CVelkora08Doc* document, bool form);

  // The steps of the initial update the two kinds share: the definition, the title, the grid
  // window in `rect`, the first load, the frame's text and document. False when the
  // definition could not be read (reported; the view stays empty). `checkFile` first looks
  // for the file.
  bool InitialUpdate(bool checkFile, const wxRect& rect);
  // The caption bar of the main frame.
  void SetCaption(const std::string& text);
  // The grid's headers name the force unit of the document's data.
  void SyncUnitSystem();
  // The notifications that differ between the two kinds.
  virtual void OnGridMessage(unsigned message, int row, int column) = 0;
  // The copy was loaded from the document's model as it is now.
  void LoadedFromModel();
  // The copy took the command of the change being broadcast (of kind `hint`).
  void TookChange(int hint);
  // A refresh sent by nobody without a command (the one before a save): the grid first hands
  // over what it took in and has not yet said; true when the copy then matches the model, so
  // that the refresh has nothing to load.
  bool RefreshFindsCopyCurrent(CUpdateSender* sender, CCommand* command);

  CData2Ext* ShownTable = nullptr;
  CVK08Data* ModelCopy = nullptr;
  wxWindow* GridWindow = nullptr;
  std::string Title = "GridView";
  std::string GridName;
  CLatticorHelper* GridHandle = nullptr;
  int RedrawFlag = 0;
  int RefillFlag = 0;

 private:
  void OnPosted(plat::ui::PostedMessageEvent& event);

  CVelkora08Doc* document_;
  bool form_;
  bool registered_ = false;
  CModelStep step_;
};

class CGridCtrlView : public CGridViewBase {
 public:
  CGridCtrlView(wxWindow* parent, CVelkora08Doc* document);

  void OnInitialUpdate() override;
  void OnActivateView(bool activate) override;

  void OnCellCommitted(int row, int column) override;
  virtual void OnRowsAppended(int row, int column);
  virtual void OnCellClicked(int row, int column);
  // Refills and rebuilds the grid, keeping the vertical scroll position (0: the current one)
  // and the cell (row, column).
  virtual void RefreshGrid(int row, int column, int scrollPosition);

 protected:
  void OnGridMessage(unsigned message, int row, int column) override;

 private:
  void OnSize(wxSizeEvent& event);
};
