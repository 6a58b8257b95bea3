// The choice of a structural-design data folder (PV3) for the restoring-force modeller: every
// data folder below a root folder, listed with its project texts, floors and whether it can
// be used. This class is the dialog's logic and fields; the window it drives is a
// CPVDataSelectView (the wx dialog of the program, or a test's fake), so the logic runs
// without a display.
#pragma once

#include <string>
#include <vector>

#include "PV1Data.h"

class CAppServices;

// Dialog results.
constexpr int PVDATA_DLG_OK = 1;
constexpr int PVDATA_DLG_CANCEL = 2;

struct PVListColumn {
  std::string title;
  int width;
  bool rightAligned;
};

// The controls the logic drives.
class CPVDataSelectView {
 public:
  virtual ~CPVDataSelectView() = default;

  virtual void SetColumns(const std::vector<PVListColumn>& columns) = 0;
  virtual void ClearRows() = 0;
  virtual void AddRow(const std::vector<std::string>& cells) = 0;
  // -1 when no row is selected.
  virtual int GetSelectedRow() = 0;
  // Selects and focuses the row, without a selection notice back to the logic.
  virtual void SelectRow(int row) = 0;
  virtual void FocusList() = 0;

  virtual void SetRootText(const std::string& text) = 0;    // the read-only root folder edit
  virtual void SetPathText(const std::string& text) = 0;    // the full path of the selected folder
  virtual void SetStatusText(const std::string& text) = 0;  // the status line

  // The options group with its two check boxes: shown and enabled, or hidden and disabled.
  virtual void ShowOptions(bool show) = 0;
  virtual bool GetDiscardCheck() = 0;
  virtual void SetDiscardCheck(bool checked) = 0;
  virtual bool GetPreferCheck() = 0;
  virtual void SetPreferCheck(bool checked) = 0;
  virtual void EnablePrefer(bool enable) = 0;
  virtual void EnableBrowse(bool enable) = 0;

  virtual void SetWaitCursor(bool wait) = 0;
  virtual void EndDialog(int result) = 0;
};

// The platform's folder browser titled "フォルダを選択して下さい。", starting at `folder`;
// true with the chosen folder in `folder`.
bool BrowseForRootFolder(std::string& folder);

class CPVDataSelectDlg {
 public:
  // The data files' names and the default root come from the application's profile (null:
  // the defaults and no default root).
  explicit CPVDataSelectDlg(CAppServices* app = nullptr);

  // ---- fields: set before the dialog runs, read after it ended ----
  std::string chosenName;  // in: the folder name to preselect; out: the chosen one
  std::string chosenPath;  // out
  int floors = 0;          // out
  int xSpans = 0;          // out
  int ySpans = 0;          // out
  std::string rootFolder;  // in and out; empty: the profile's "MAIN"/"DF_PV1DATA_PATH"
  std::string statusText;
  int showOptions = 0;      // in: 1 shows the two check boxes
  int discardExisting = 0;  // in and out
  int preferInput = 0;      // in and out
  std::vector<PV1DataEntry> entries;

  const PV1DataFileNames& GetFileNames() const { return names_; }

  // ---- events of the window ----
  void OnInitDialog(CPVDataSelectView& view);
  void OnBrowse(CPVDataSelectView& view);
  void OnDiscardClicked(CPVDataSelectView& view);
  void OnRowClicked(CPVDataSelectView& view);
  void OnSelectionChanged(CPVDataSelectView& view);
  void OnOK(CPVDataSelectView& view);
  void OnRowDoubleClicked(CPVDataSelectView& view);
  void OnCancel(CPVDataSelectView& view);
  void OnClose(CPVDataSelectView& view);

  // Empties the list and the entries, scans the root and shows one row per entry.
  void FillList(CPVDataSelectView& view, const std::string& root);
  // The cells of an entry's row.
  static std::vector<std::string> RowCells(const PV1DataEntry& entry);

 private:
  void Refresh(CPVDataSelectView& view);
  void ApplyDiscard(CPVDataSelectView& view, bool checked);
  void UpdateStatus(CPVDataSelectView& view);
  void OkCheck(CPVDataSelectView& view);

  CAppServices* app_;
  PV1DataFileNames names_;
};
