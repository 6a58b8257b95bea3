// The window of the structural-design data folder choice ("PV3データの選択") over wx. The
// dialog's logic and fields are CPVDataSelectDlg; this window only shows and forwards.
#pragma once

#include <wx/dialog.h>

#include "PVDataSelectDlg.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// Control ids of the dialog.
namespace pvdlg {
constexpr int kRootEdit = 1456;
constexpr int kBrowse = 1452;
constexpr int kList = 1457;
constexpr int kPathText = 1117;
constexpr int kStatusText = 1202;
constexpr int kOptionsGroup = 1119;
constexpr int kDiscard = 1097;
constexpr int kPrefer = 1118;
}  // namespace pvdlg

class WxPVDataSelectDlg : public wxDialog, public CPVDataSelectView {
 public:
  WxPVDataSelectDlg(wxWindow* parent, CPVDataSelectDlg& logic);

  wxListCtrl* List() const { return list_; }

  // CPVDataSelectView
  void SetColumns(const std::vector<PVListColumn>& columns) override;
  void ClearRows() override;
  void AddRow(const std::vector<std::string>& cells) override;
  int GetSelectedRow() override;
  void SelectRow(int row) override;
  void FocusList() override;
  void SetRootText(const std::string& text) override;
  void SetPathText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  void ShowOptions(bool show) override;
  bool GetDiscardCheck() override;
  void SetDiscardCheck(bool checked) override;
  bool GetPreferCheck() override;
  void SetPreferCheck(bool checked) override;
  void EnablePrefer(bool enable) override;
  void EnableBrowse(bool enable) override;
  void SetWaitCursor(bool wait) override;
  void EndDialog(int result) override;

 private:
  void OnSelection(wxListEvent& event);

  CPVDataSelectDlg& logic_;
  wxTextCtrl* root_;
  wxButton* browse_;
  wxListCtrl* list_;
  wxStaticText* path_;
  wxStaticText* status_;
  wxStaticBox* group_;
  wxCheckBox* discard_;
  wxCheckBox* prefer_;
  bool selecting_ = false;  // a selection made by the logic is not reported back to it
};

// Runs the dialog modally over `parent`: PVDATA_DLG_OK or PVDATA_DLG_CANCEL, the logic's
// fields filled as it leaves them.
int DoModalPVDataSelectDlg(CPVDataSelectDlg& logic, wxWindow* parent);
