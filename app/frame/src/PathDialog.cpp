/*
 * Lets the user pick or type a data folder in a modal window and reports whether it was confirmed.
 * ShowModal builds the window on the stack around the caller's object, and both work on that
 * object's one state_, so the chosen folder and name can still be read after the window has gone.
 * Each edit or selection passes the current control values to state_, then ShowState copies the
 * resulting path text and OK state back to the controls. Paths are converted between the browser's
 * native form and the program's CP932 at this border.
 */
#include "PathDialog.h"

#include <wx/button.h>
#include <wx/dirctrl.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/path.h"
#include "platform/ui/wxtext.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

std::string Text(const char* text) { return text ? text : ""; }

// A native folder of the browser as a CP932 path; "" when it cannot be one.
std::string FromNative(const wxString& native) {
  std::string path;
  // The buffer needs a name of its own: the string_view below points into it and must not outlive
  // it.
  const wxScopedCharBuffer utf8 = native.utf8_str();
  return plat::FromNativePath(std::string_view(utf8.data(), utf8.length()), path) ? path : std::string();
}

wxString ToNative(const std::string& path) {
  std::string native;
  return plat::ToNativePath(path, native) ? wxString::FromUTF8(native) : wxString();
}

// The browser names its top folders in the toolkit's words, which follow the installed
// locale: the home and desktop folders get the program's own names.
void NameTopFolders(wxGenericDirCtrl* browser) {
  wxTreeCtrl* tree = browser->GetTreeCtrl();
  const wxFileName home = wxFileName::DirName(wxGetHomeDir());
  // The desktop folder of the desktop's own settings, or the toolkit's guess beside it.
  const wxFileName desktops[] = {wxFileName::DirName(wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Desktop)),
                                 wxFileName::DirName(wxGetHomeDir() + "/Desktop")};
  wxTreeItemIdValue cookie;
  const wxTreeItemId root = tree->GetRootItem();
  // Only the root's direct children are renamed. The label alone changes; the path stays in the
  // item's data.
  for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk(); item = tree->GetNextChild(root, cookie)) {
    const auto* data = dynamic_cast<const wxDirItemData*>(tree->GetItemData(item));
    if (!data) continue;
    const wxFileName folder = wxFileName::DirName(data->m_path);
    // Home is tested first, so where the desktop setting points at the home folder itself, the
    // item gets the home name.
    if (folder == home)
      tree->SetItemText(item, ToWx("ホーム フォルダ"));
    else if (folder == desktops[0] || folder == desktops[1])
      tree->SetItemText(item, ToWx("デスクトップ"));
  }
}

}  // namespace

// Null and "" both become an empty string, so the flags keep them apart: an empty label still
// makes a row, a null one does not. For the initial folder both count as none.
CPathDialog::CPathDialog(const char* caption, const char* nameLabel, const char* pathLabel, const char* initialFolder,
                         const char* okText, const char* cancelText, wxWindow* owner)
    : caption_(Text(caption)),
      nameLabel_(Text(nameLabel)),
      pathLabel_(Text(pathLabel)),
      initialFolder_(Text(initialFolder)),
      okText_(Text(okText)),
      cancelText_(Text(cancelText)),
      hasCaption_(caption != nullptr),
      hasName_(nameLabel != nullptr),
      hasPath_(pathLabel != nullptr),
      hasInitial_(initialFolder != nullptr && *initialFolder != '\0'),
      hasOk_(okText != nullptr),
      hasCancel_(cancelText != nullptr),
      owner_(owner) {}

int CPathDialog::ShowModal() {
  // Cleared on each call, or a cancelled second showing would still return the 1 of an earlier
  // confirmation.
  state_.confirmed = false;
  CPathDialogSub dialog(*this, owner_);
  dialog.ShowModal();
  return state_.confirmed ? 1 : -1;
}

CPathDialogSub::CPathDialogSub(CPathDialog& owner, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, owner.hasCaption_ ? ToWx(owner.caption_) : wxString(),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      owner_(owner) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  browser_ = new wxGenericDirCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(420, 300)),
                                  wxDIRCTRL_DIR_ONLY);
  NameTopFolders(browser_);
  sizer->Add(browser_, 1, wxEXPAND | wxALL, 8);

  auto* rows = new wxFlexGridSizer(2, 6, 6);
  rows->AddGrowableCol(1);
  if (owner.hasName_) {
    rows->Add(new wxStaticText(this, wxID_ANY, ToWx(owner.nameLabel_)), 0, wxALIGN_CENTER_VERTICAL);
    nameEdit_ = new wxTextCtrl(this, IDC_NAME_EDIT, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(200, -1)));
    rows->Add(nameEdit_, 1, wxEXPAND);
    nameEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameTextChanged(); });
  }
  if (owner.hasPath_) {
    rows->Add(new wxStaticText(this, wxID_ANY, ToWx(owner.pathLabel_)), 0, wxALIGN_CENTER_VERTICAL);
    pathEdit_ = new wxTextCtrl(this, IDC_PATH_EDIT, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(200, -1)));
    rows->Add(pathEdit_, 1, wxEXPAND);
    pathEdit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPathTextChanged(); });
  }
  sizer->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  ok_ = new wxButton(this, wxID_OK, owner.hasOk_ ? ToWx(owner.okText_) : wxString());
  auto* cancel = new wxButton(this, wxID_CANCEL, owner.hasCancel_ ? ToWx(owner.cancelText_) : wxString());
  buttons->Add(ok_, 0, wxRIGHT, 6);
  buttons->Add(cancel, 0);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);

  // The handler does not skip the event, so the toolkit's own OK handling does not close the
  // window; only OnConfirm does. Cancel has no handler here and keeps the toolkit's closing.
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfirm(); });
  browser_->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { OnSelectionChanged(); });

  // Without a folder of its own the chooser starts at home: the working folder is the solver's
  // once an analysis has run, no place for data.
  const wxString start = owner.hasInitial_ ? ToNative(owner.initialFolder_) : wxGetHomeDir();
  // An initial folder that cannot be converted gives an empty start, and the browser then stays
  // where it opened.
  if (!start.empty()) browser_->SetPath(start);
  // Called directly so that the path text and OK button match the browser even if no selection
  // event came.
  OnSelectionChanged();
  CentreOnParent();
}

void CPathDialogSub::OnSelectionChanged() {
  if (updating_) return;
  owner_.state_.SelectionChanged(FromNative(browser_->GetPath()), nameEdit_ ? FromWx(nameEdit_->GetValue()) : "");
  ShowState();
}

void CPathDialogSub::OnPathTextChanged() {
  if (updating_) return;
  owner_.state_.PathTextChanged(FromWx(pathEdit_->GetValue()), nameEdit_ ? FromWx(nameEdit_->GetValue()) : "");
  ShowState();
}

void CPathDialogSub::OnNameTextChanged() {
  if (updating_) return;
  owner_.state_.NameTextChanged(FromWx(nameEdit_->GetValue()));
  ShowState();
}

void CPathDialogSub::ShowState() {
  // While this is set the three change handlers return at once, so an event raised by these writes
  // cannot feed back into state_.
  updating_ = true;
  // An equal text is not written again, which would disturb the insertion point while the user
  // types.
  if (pathEdit_ && FromWx(pathEdit_->GetValue()) != owner_.state_.pathText)
    pathEdit_->ChangeValue(ToWx(owner_.state_.pathText));
  ok_->Enable(owner_.state_.okEnabled);
  updating_ = false;
}

void CPathDialogSub::OnConfirm() {
  // Without a path row the folder last held in state_ is the one to confirm.
  const std::string path = pathEdit_ ? FromWx(pathEdit_->GetValue()) : owner_.state_.folder;
  const std::string name = nameEdit_ ? FromWx(nameEdit_->GetValue()) : "";
  // A refusal leaves the window open with its entries, so the user can correct them and press OK
  // again.
  if (owner_.state_.Confirm(path, name)) {
    EndModal(wxID_OK);
    return;
  }
  if (owner_.state_.focusPath && pathEdit_) pathEdit_->SetFocus();
}
