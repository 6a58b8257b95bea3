/*
 * Draws the structural-data dialog and leaves its behaviour to a CPVDataSelectDlg. User events go
 * to that logic object with this dialog as argument, through which it can read and change the
 * controls. selecting_ is raised while code changes the list, so that such changes are not
 * reported as the user's. The logic is held by reference and must outlive the dialog;
 * DoModalPVDataSelectDlg joins the two for one showing.
 */
#include "WxPVDataSelectDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/ui/wxtext.h"

using plat::ui::ToWx;

WxPVDataSelectDlg::WxPVDataSelectDlg(wxWindow* parent, CPVDataSelectDlg& logic)
    : wxDialog(parent, wxID_ANY, ToWx("PV3データの選択"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* rootRow = new wxBoxSizer(wxHORIZONTAL);
  rootRow->Add(new wxStaticText(this, wxID_ANY, ToWx("PV3データフォルダ：")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  root_ = new wxTextCtrl(this, pvdlg::kRootEdit, wxEmptyString, wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
  rootRow->Add(root_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  browse_ = new wxButton(this, pvdlg::kBrowse, ToWx("参照"));
  rootRow->Add(browse_, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(rootRow, 0, wxEXPAND | wxALL, 8);

  list_ = new wxListCtrl(this, pvdlg::kList, wxDefaultPosition, wxSize(520, 240),
                         wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
  top->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  path_ = new wxStaticText(this, pvdlg::kPathText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
  top->Add(path_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  status_ = new wxStaticText(this, pvdlg::kStatusText, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxST_NO_AUTORESIZE);
  top->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

  group_ = new wxStaticBox(this, pvdlg::kOptionsGroup, ToWx("モデラで行った既存のモデル化情報の取り扱い"));
  auto* options = new wxStaticBoxSizer(group_, wxVERTICAL);
  discard_ = new wxCheckBox(group_, pvdlg::kDiscard,
                            ToWx("既存のモデル化情報をすべて破棄して最初から復元力特性のモデル化を行う"));
  prefer_ = new wxCheckBox(group_, pvdlg::kPrefer, ToWx("剛性･復元力特性データの入力値を既存のモデル化情報より優先させる"));
  options->Add(discard_, 0, wxALL, 4);
  options->Add(prefer_, 0, wxALL, 4);
  top->Add(options, 0, wxEXPAND | wxALL, 8);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  // The event comes when the dialog is about to be shown, so the logic finds all controls in
  // place.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { logic_.OnInitDialog(*this); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.OnBrowse(*this); }, pvdlg::kBrowse);
  Bind(
      wxEVT_CHECKBOX, [this](wxCommandEvent&) { logic_.OnDiscardClicked(*this); }, pvdlg::kDiscard);
  // OK and cancel are not skipped, so wx does not close the dialog by itself; the logic does that
  // through EndDialog.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.OnOK(*this); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { logic_.OnCancel(*this); }, wxID_CANCEL);
  // The close box also goes to the logic, without the default handling that would turn it into a
  // cancel.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { logic_.OnClose(*this); });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &WxPVDataSelectDlg::OnSelection, this);
  // Moving the selection can send both a deselection and a selection, so the logic must bear being
  // told twice for one change.
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, &WxPVDataSelectDlg::OnSelection, this);
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { logic_.OnRowDoubleClicked(*this); });
  // Skip lets the list handle the click itself, and CallAfter holds the logic back until this
  // event is done, so that it sees the selection the click left.
  list_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    event.Skip();
    CallAfter([this] { logic_.OnRowClicked(*this); });
  });
}

void WxPVDataSelectDlg::OnSelection(wxListEvent&) {
  if (!selecting_) logic_.OnSelectionChanged(*this);
}

void WxPVDataSelectDlg::SetColumns(const std::vector<PVListColumn>& columns) {
  list_->DeleteAllColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    list_->InsertColumn(static_cast<long>(i), ToWx(columns[i].title),
                        columns[i].rightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, columns[i].width);
}

// Deleting a selected row can send a deselection, which the flag keeps from the logic.
void WxPVDataSelectDlg::ClearRows() {
  selecting_ = true;
  list_->DeleteAllItems();
  selecting_ = false;
}

// The first cell creates the row and the others are set on it. Cells beyond the columns are
// dropped: five cells in a list of three columns lose the last two. The columns must therefore be
// set before the rows.
void WxPVDataSelectDlg::AddRow(const std::vector<std::string>& cells) {
  long row = list_->InsertItem(list_->GetItemCount(), cells.empty() ? wxString() : ToWx(cells[0]));
  for (size_t i = 1; i < cells.size() && static_cast<int>(i) < list_->GetColumnCount(); ++i)
    list_->SetItem(row, static_cast<int>(i), ToWx(cells[i]));
}

// Searching from -1 starts at the first row; the result is -1 when no row is selected.
int WxPVDataSelectDlg::GetSelectedRow() {
  return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// The logic is not told of this selection, so a caller must itself do what a user's selection
// would set off.
void WxPVDataSelectDlg::SelectRow(int row) {
  selecting_ = true;
  list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list_->EnsureVisible(row);
  selecting_ = false;
}

void WxPVDataSelectDlg::FocusList() { list_->SetFocus(); }
void WxPVDataSelectDlg::SetRootText(const std::string& text) {
  // ChangeValue sends no text event, unlike SetValue.
  root_->ChangeValue(ToWx(text));
  // The folder is shown whole where the screen has room: the field, and the dialog with it,
  // widen for a long one, the field to at most two thirds of the screen's width.
  const int need = root_->GetTextExtent(root_->GetValue()).x + FromDIP(24);
  // Without display scaling and on a screen 1920 wide, a text that needs 500 gets 500, one that
  // needs 2000 gets 1280 and a short one 360. The lower bound wins on a very narrow screen.
  const int width = std::max(FromDIP(360), std::min(need, wxGetDisplaySize().x * 2 / 3));
  // The field only ever widens; a shorter folder later leaves it as it is.
  if (width <= root_->GetMinSize().x) return;
  root_->SetMinSize(wxSize(width, -1));
  const wxSize least = GetSizer()->CalcMin();
  SetMinClientSize(least);
  const wxSize client = GetClientSize();
  // The larger size is taken in each direction, so a dialog the user has enlarged does not shrink.
  SetClientSize(std::max(client.x, least.x), std::max(client.y, least.y));
  Layout();
}
void WxPVDataSelectDlg::SetPathText(const std::string& text) { path_->SetLabel(ToWx(text)); }
void WxPVDataSelectDlg::SetStatusText(const std::string& text) { status_->SetLabel(ToWx(text)); }

// Showing also enables both check boxes, so a caller that wants the second one disabled must call
// EnablePrefer after this.
void WxPVDataSelectDlg::ShowOptions(bool show) {
  for (wxWindow* w : {static_cast<wxWindow*>(group_), static_cast<wxWindow*>(discard_), static_cast<wxWindow*>(prefer_)}) {
    w->Show(show);
    w->Enable(show);
  }
  // The sizer passes over hidden windows, but the list takes up or gives back their space only at
  // a new layout.
  Layout();
}

bool WxPVDataSelectDlg::GetDiscardCheck() { return discard_->GetValue(); }
void WxPVDataSelectDlg::SetDiscardCheck(bool checked) { discard_->SetValue(checked); }
bool WxPVDataSelectDlg::GetPreferCheck() { return prefer_->GetValue(); }
void WxPVDataSelectDlg::SetPreferCheck(bool checked) { prefer_->SetValue(checked); }
void WxPVDataSelectDlg::EnablePrefer(bool enable) { prefer_->Enable(enable); }
void WxPVDataSelectDlg::EnableBrowse(bool enable) { browse_->Enable(enable); }

// wx counts nested busy cursors, so each call with true needs one with false.
void WxPVDataSelectDlg::SetWaitCursor(bool wait) {
  if (wait) wxBeginBusyCursor();
  else wxEndBusyCursor();
}

// Any result other than PVDATA_DLG_OK counts as a cancel. EndModal is only allowed while the modal
// loop runs; otherwise the code is just recorded.
void WxPVDataSelectDlg::EndDialog(int result) {
  int code = result == PVDATA_DLG_OK ? wxID_OK : wxID_CANCEL;
  if (IsModal()) EndModal(code);
  else SetReturnCode(code);
}

// The window is gone when this returns, so the caller reads the choices from `logic`.
int DoModalPVDataSelectDlg(CPVDataSelectDlg& logic, wxWindow* parent) {
  WxPVDataSelectDlg dialog(parent, logic);
  return dialog.ShowModal() == wxID_OK ? PVDATA_DLG_OK : PVDATA_DLG_CANCEL;
}
