// The catalogue dialog: a tab per catalogue group, grid 1001 with the models of the chosen tab,
// grid 1002 with the strokes, the selection (model text followed by stroke text) and Copy. The
// dialog is modeless, takes its own keys and destroys itself when it is closed.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "platform/message.h"

class CData2Ext;
class CLatticorHelper;
class wxButton;
class wxKeyEvent;
class wxNotebook;
class wxTextCtrl;
namespace plat::ui {
class PostedMessageEvent;
}

// Control ids of the dialog.
constexpr int SECTORY_ID_TAB = 1000;
constexpr int SECTORY_ID_MODEL_GRID = 1001;
constexpr int SECTORY_ID_STROKE_GRID = 1002;
constexpr int SECTORY_ID_COPY = 1003;
constexpr int SECTORY_ID_SELECTION = 1004;
constexpr int SECTORY_ID_CLOSE = 2;
constexpr int SECTORY_ID_HELP = 9;

class CSectoryDlg1 : public wxDialog {
 public:
  CSectoryDlg1(plat::WindowHandle parent, std::string folder, std::string helpFile, int helpContext);
  ~CSectoryDlg1() override;

  // The index files; false after a message when one cannot be read.
  bool ReadIndexFiles();
  // Makes the window, its tabs and grids, and fills them; false when the window cannot be made.
  bool CreateWindow(const std::string& caption);

  // What the engineer does, callable without a mouse (tests).
  void OnTabChanged();
  void OnGridClick(int grid, int row, int column);
  void OnCopy();
  void OnHelp();
  void SelectTab(int tab);

  CLatticorHelper* ModelGrid() const { return modelGrid_; }
  CLatticorHelper* StrokeGrid() const { return strokeGrid_; }
  const std::string& Selection() const { return selection_; }
  wxNotebook* Tabs() const { return tabs_; }

 private:
  void MakeTabs();
  // Reads grid definition `index` string 0 into `grid`; false after a message.
  bool ReadGridDefinition(CLatticorHelper* grid, CData2Ext* index);
  void FillModelGrid(int tab);
  void FillStrokeGrid();
  // Reads the catalogue data file of `record` into `rows` and shows it; false after a message.
  bool FillGrid(CLatticorHelper* grid, CData2Ext* rows, CData2Ext* index, int child);
  void ShowSelection();
  void OnGridMessage(plat::ui::PostedMessageEvent& event);
  void OnKey(wxKeyEvent& event);
  std::string PathOf(const std::string& name) const;

  plat::WindowHandle parent_;
  std::string folder_;
  std::string helpFile_;
  int helpContext_;
  CLatticorHelper* modelGrid_ = nullptr;
  CLatticorHelper* strokeGrid_ = nullptr;
  CData2Ext* modelIndex_ = nullptr;   // Sectory.xml
  CData2Ext* strokeIndex_ = nullptr;  // Sectory2.xml
  // The rows each grid shows: a grid keeps pointers to its rows, so each has its own table.
  CData2Ext* modelRows_ = nullptr;
  CData2Ext* strokeRows_ = nullptr;
  std::string model_;
  std::string stroke_;
  std::string selection_;
  wxNotebook* tabs_ = nullptr;
  wxTextCtrl* selectionEdit_ = nullptr;
  wxButton* copyButton_ = nullptr;
};
