/*
 * Runs the folder-selection dialog against an abstract view: it fills the list from a scan of the
 * root folder, explains the selected row and hands the chosen folder's values back in its own
 * fields. A row number of the view serves directly as an index into entries, so the two must be
 * rebuilt together, as FillList does. Whether a folder may be chosen is decided by
 * IsPV1EntryUsable, for the list, the path text and the final acceptance alike.
 */
#include "PVDataSelectDlg.h"

#include "DocHost.h"
#include "platform/uiservices.h"

// The choice goes to a separate string, so a cancelled browse leaves the caller's folder as it
// was.
bool BrowseForRootFolder(std::string& folder) {
  std::string chosen;
  if (!plat::Ui().ChooseFolder("フォルダを選択して下さい。", folder, chosen)) return false;
  folder = chosen;
  return true;
}

CPVDataSelectDlg::CPVDataSelectDlg(CAppServices* app) : app_(app), names_(PV1DataFileNames::FromProfile(app)) {}

// The six cells follow the column order set in OnInitDialog. For a folder below the minimum
// version only the name is shown, since its other values were not read.
std::vector<std::string> CPVDataSelectDlg::RowCells(const PV1DataEntry& entry) {
  std::vector<std::string> cells(6);
  cells[0] = entry.name;
  if (entry.version >= kPV1MinVersion) {
    cells[1] = entry.projectName;
    cells[2] = entry.date;
    cells[3] = entry.person;
    cells[4] = std::to_string(entry.floors);
    cells[5] = IsPV1EntryUsable(entry) ? "" : "選択不可";
  }
  return cells;
}

void CPVDataSelectDlg::Refresh(CPVDataSelectView& view) {
  view.SetRootText(rootFolder);
  view.SetStatusText(statusText);
}

void CPVDataSelectDlg::FillList(CPVDataSelectView& view, const std::string& root) {
  view.ClearRows();
  entries.clear();
  // A fresh list has no selection: nothing it said of the old one stays.
  statusText.clear();
  view.SetStatusText(statusText);
  view.SetPathText("");
  view.SetWaitCursor(true);
  ScanPV1DataFolders(root, 0, names_, entries);
  view.SetWaitCursor(false);
  // Rows are added in the order of entries, without skipping unusable ones, which would shift the
  // row numbers.
  for (const PV1DataEntry& entry : entries) view.AddRow(RowCells(entry));
}

// Discarding and preferring the input exclude each other. Clearing the discard box enables the
// other one again but does not bring its tick back.
void CPVDataSelectDlg::ApplyDiscard(CPVDataSelectView& view, bool checked) {
  if (checked) view.SetPreferCheck(false);
  view.EnablePrefer(!checked);
}

void CPVDataSelectDlg::OnInitDialog(CPVDataSelectView& view) {
  // A root folder set before the dialog opens wins over the profile.
  if (rootFolder.empty() && app_) rootFolder = app_->GetProfileString(kProfileSectionMain, kProfileKeyPV1DataPath, "");
  view.ClearRows();
  view.SetColumns({{"データ名", 80, false},
                   {"工事名", 130, false},
                   {"日付", 80, false},
                   {"担当者名", 80, false},
                   {"階数", 40, true},
                   {"解析", 70, false}});
  FillList(view, rootFolder);

  view.ShowOptions(showOptions == 1);
  view.SetDiscardCheck(discardExisting != 0);
  view.SetPreferCheck(preferInput != 0);
  // Comes after both ticks are set, so that discard prevails when both options are on.
  ApplyDiscard(view, discardExisting != 0);
  Refresh(view);

  // Restores the earlier choice by folder name; the first match is taken. The row is selected
  // before UpdateStatus, which asks the view for its selection.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name != chosenName) continue;
    view.SelectRow(static_cast<int>(i));
    UpdateStatus(view);
    view.SetPathText(entries[i].path);
    break;
  }
  view.FocusList();
}

void CPVDataSelectDlg::OnBrowse(CPVDataSelectView& view) {
  view.EnableBrowse(false);
  std::string folder = rootFolder;
  if (BrowseForRootFolder(folder)) rootFolder = folder;
  // Also after a cancelled browse: the folders below the root may have changed meanwhile.
  FillList(view, rootFolder);
  Refresh(view);
  view.EnableBrowse(true);
}

void CPVDataSelectDlg::OnDiscardClicked(CPVDataSelectView& view) { ApplyDiscard(view, view.GetDiscardCheck()); }

// A selection outside the entries, such as none at all, clears the status text.
void CPVDataSelectDlg::UpdateStatus(CPVDataSelectView& view) {
  int row = view.GetSelectedRow();
  bool valid = row >= 0 && static_cast<size_t>(row) < entries.size();
  statusText = valid ? PV1EntryStatusText(entries[static_cast<size_t>(row)], names_) : std::string();
  view.SetStatusText(statusText);
}

void CPVDataSelectDlg::OnRowClicked(CPVDataSelectView& view) {
  UpdateStatus(view);
  view.FocusList();
}

void CPVDataSelectDlg::OnSelectionChanged(CPVDataSelectView& view) {
  // Cleared first, so that an unusable row does not leave the previous row's path on show.
  view.SetPathText("");
  UpdateStatus(view);
  int row = view.GetSelectedRow();
  if (row >= 0 && static_cast<size_t>(row) < entries.size() && IsPV1EntryUsable(entries[static_cast<size_t>(row)]))
    view.SetPathText(entries[static_cast<size_t>(row)].path);
}

// Common end of the OK button and the double click. Without a valid row it asks for one; on an
// unusable row it returns with the dialog still open. The result fields are written only once the
// entry is accepted.
void CPVDataSelectDlg::OkCheck(CPVDataSelectView& view) {
  int row = view.GetSelectedRow();
  if (row < 0 || static_cast<size_t>(row) >= entries.size()) {
    statusText = "データを選択してください";
    Refresh(view);
    return;
  }
  const PV1DataEntry& entry = entries[static_cast<size_t>(row)];
  if (!IsPV1EntryUsable(entry)) return;
  chosenName = entry.name;
  chosenPath = entry.path;
  floors = entry.floors;
  xSpans = entry.xSpans;
  ySpans = entry.ySpans;
  view.EndDialog(PVDATA_DLG_OK);
}

void CPVDataSelectDlg::OnOK(CPVDataSelectView& view) {
  // The ticks are taken before the check, so they are stored even when OkCheck keeps the dialog
  // open.
  discardExisting = view.GetDiscardCheck() ? 1 : 0;
  preferInput = view.GetPreferCheck() ? 1 : 0;
  OkCheck(view);
}

void CPVDataSelectDlg::OnRowDoubleClicked(CPVDataSelectView& view) { OkCheck(view); }

void CPVDataSelectDlg::OnCancel(CPVDataSelectView& view) {
  discardExisting = 0;
  view.EndDialog(PVDATA_DLG_CANCEL);
}

// Ends with the cancel result as OnCancel does, but keeps the discard tick as it stands instead of
// resetting it.
void CPVDataSelectDlg::OnClose(CPVDataSelectView& view) {
  discardExisting = view.GetDiscardCheck() ? 1 : 0;
  view.EndDialog(PVDATA_DLG_CANCEL);
}
