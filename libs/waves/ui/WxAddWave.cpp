/*
 * Puts the add-wave dialog and the save-name prompt on screen as wx windows over logic kept
 * elsewhere. Opening fills a CDlgAddWave, gives it to the window and runs its OnInitDialog; mode 0
 * then shows the window, while mode 1 leaves it hidden and runs RunHidden. Clicks, the double
 * click, F1 and the close box all go through Press to the logic, and ShowState copies the logic's
 * lines, selection and button state back into the controls. The window is modeless: its owner
 * stays disabled until the destructor enables it again.
 */
#include "WxAddWave.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "DlgSaveWave.h"
#include "Ondrel.h"
#include "OndrelApp.h"
#include "WxWizard.h"
#include "platform/ui/wrap.h"
#include "platform/ui/wxtext.h"

namespace ondrel {

namespace {

using plat::ui::ToWx;

// Runs modally from AskSaveWaveName. The chosen name is filled only in OnOk, so Name() counts only
// after ShowModal has returned wxID_OK.
class SaveWaveDialog : public wxDialog {
 public:
  SaveWaveDialog(wxWindow* parent, const SaveDialogTexts& texts)
      : wxDialog(parent, wxID_ANY, ToWx("地震波データの保存")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, ToWx("保存されるフォルダ")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxStaticText(this, 2021, ToWx(texts.folderKindText)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* folder = new wxStaticText(this, 2020, ToWx(texts.folderText), wxDefaultPosition, wxSize(360, -1));
    plat::ui::WrapLabel(folder, 360);
    top->Add(folder, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, ToWx("ファイル名：")), 0, wxALIGN_CENTER_VERTICAL);
    name_ = new wxTextCtrl(this, 2006, ToWx(texts.fileName), wxDefaultPosition, wxSize(240, -1));
    row->Add(name_, 1, wxLEFT | wxRIGHT, 4);
    row->Add(new wxStaticText(this, wxID_ANY, ".vkwv"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, ToWx("キャンセル")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    // OnOk does not skip the event, so wxDialog's own OK handling never runs and a name that fails
    // the conversion leaves the dialog open with the typed text.
    Bind(wxEVT_BUTTON, &SaveWaveDialog::OnOk, this, wxID_OK);
  }
  const std::string& Name() const { return chosen_; }
  wxTextCtrl* NameEdit() const { return name_; }

 private:
  void OnOk(wxCommandEvent&) {
    // The name becomes a file name: it must hold only characters the data can keep.
    if (!plat::ui::TryFromWx(name_->GetValue(), chosen_)) {
      OndrelError("ファイル名にシフトJISで表せない文字が含まれています。");
      return;
    }
    EndModal(wxID_OK);
  }
  wxTextCtrl* name_;
  std::string chosen_;
};

// The static flag registers the prompt once, however often the dialog is opened. The lambda
// captures nothing, so it depends on no dialog's lifetime and takes whichever window is active
// when a name is asked for as the parent.
void InstallSavePrompt() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetSaveWaveNamePrompt([](const SaveWaveNameRequest& request, std::string& fileName) {
    return AskSaveWaveName(wxGetActiveWindow(), request, fileName);
  });
}

}  // namespace

// On Cancel fileName keeps the value the caller passed in.
bool AskSaveWaveName(wxWindow* parent, const SaveWaveNameRequest& request, std::string& fileName) {
  SaveWaveDialog dialog(parent, MakeSaveDialogTexts(request));
  if (dialog.ShowModal() != wxID_OK) return false;
  fileName = dialog.Name();
  return true;
}

WxAddWaveDialog::WxAddWaveDialog(wxWindow* owner, std::unique_ptr<CDlgAddWave> logic)
    : wxDialog(owner, wxID_ANY, ToWx("地震波ファイルの変換")), logic_(std::move(logic)), owner_(owner) {
  logic_->view = this;
  // In mode 1 this dialog is never shown, so the wizard takes the owner as its parent instead of a
  // hidden window.
  logic_->runWizard = [this](WaveWizard& wizard) { return RunWaveWizardModal(wizard, IsShown() ? this : owner_); };

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, ToWx("変換済みの地震波：")));
  list_ = new wxListBox(this, idd::kList, wxDefaultPosition, wxSize(260, 240), 0, nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
  left->Add(list_, 1, wxEXPAND | wxTOP, 4);
  top->Add(left, 1, wxEXPAND | wxALL, 10);

  auto* right = new wxBoxSizer(wxVERTICAL);
  const std::pair<int, const char*> specs[] = {
      {idd::kAdd, "解析に追加(&A)"},
      {idd::kEdit, "ファイルの編集(&E)"},
      {idd::kDelete, "ファイルの削除(&D)"},
      {idd::kNewConversion, "新規変換(&N)"},
      {idd::kHelp, "ヘルプ(&H)"},
      {idd::kClose, "閉じる"},
  };
  for (auto [id, text] : specs) {
    auto* b = new wxButton(this, id, ToWx(text));
    right->Add(b, 0, wxEXPAND | wxBOTTOM, 6);
    // A structured binding cannot be captured by name before C++20, hence the copy id = id.
    b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { Press(id); });
  }
  static_cast<wxButton*>(FindWindow(idd::kAdd))->SetDefault();
  top->Add(right, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  SetEscapeId(idd::kClose);

  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { logic_->OnSelectionChange(); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Press(idd::kAdd); });
  // An accelerator arrives as a menu event, not a button event, so F1 needs the wxEVT_MENU binding
  // below besides the Help button's own.
  wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, idd::kHelp);
  SetAcceleratorTable(wxAcceleratorTable(1, &help));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { Press(idd::kHelp); }, idd::kHelp);
  // Handled without Skip, so the close box takes the same path as the close button, and the window
  // itself goes only through CloseDialog.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Press(idd::kClose); });
}

// The view is cleared first because logic_ is still alive here and is destroyed only after this
// body.
WxAddWaveDialog::~WxAddWaveDialog() {
  logic_->view = nullptr;
  if (owner_) owner_->Enable();
}

void WxAddWaveDialog::Press(int id) {
  // Destroy is deferred, so events can still reach the window after CloseDialog; they must not
  // start another action.
  if (closing_) return;
  switch (id) {
    case idd::kAdd: logic_->OnOK(); break;
    case idd::kEdit: logic_->OnEdit(); break;
    case idd::kDelete: logic_->OnDelete(); break;
    case idd::kNewConversion: logic_->OnNewConversion(); break;
    case idd::kHelp: logic_->OnHelp(); break;
    case idd::kClose: logic_->OnClose(); break;
    default: break;
  }
}

int WxAddWaveDialog::ListSelection() {
  const int at = list_->GetSelection();
  return at == wxNOT_FOUND ? -1 : at;
}

void WxAddWaveDialog::ShowState() {
  wxArrayString lines;
  for (const std::string& line : logic_->lines) lines.Add(ToWx(line));
  // The list is refilled only when its text differs, so a mere change of selection does not
  // rebuild it. SetSelection sends no listbox event, so this cannot loop back into
  // OnSelectionChange. With three lines, selection 2 marks the last one, while 3 or -1 clears the
  // mark.
  if (list_->GetStrings() != lines) list_->Set(lines);
  if (logic_->selection >= 0 && logic_->selection < static_cast<int>(list_->GetCount()))
    list_->SetSelection(logic_->selection);
  else
    list_->SetSelection(wxNOT_FOUND);
  for (int id : {idd::kAdd, idd::kEdit, idd::kDelete}) FindWindow(id)->Enable(logic_->buttonsEnabled);
}

// May be called from inside a method of the logic: Destroy only queues a top-level window for
// deletion at idle time, so the window and its logic outlive that call. The flag is set first so
// that events caused by hiding are already ignored.
void WxAddWaveDialog::CloseDialog() {
  closing_ = true;
  Hide();
  Destroy();
}

WxAddWaveDialog* OpenAddWaveDialog(wxWindow* parent, plat::WindowHandle notifyWindow, int row,
                                   CSeismicWaveInfo* target, const std::string& startFolder,
                                   const std::string& individualFolder, const std::string& commonFolder,
                                   const std::string& standardFolder, int folderMask, int mode) {
  InstallSavePrompt();
  auto logic = std::make_unique<CDlgAddWave>(folderMask);
  logic->target = target;
  logic->individualFolder = individualFolder;
  logic->commonFolder = commonFolder;
  logic->standardFolder = standardFolder;
  logic->startFolder = startFolder;
  logic->mode = mode;
  logic->notifyWindow = notifyWindow;
  logic->row = row;
  auto* dialog = new WxAddWaveDialog(parent, std::move(logic));
  // The logic's fields must all be set by now, and the window must exist, since its constructor
  // installs the view and the wizard runner.
  dialog->Logic().OnInitDialog();
  dialog->CentreOnParent();
  if (mode == 0) dialog->Show();
  // Disabling the parent stands in for modality. It comes before RunHidden, so the parent is
  // blocked during the hidden run too.
  if (parent) parent->Disable();
  if (mode == 1) dialog->Logic().RunHidden();
  return dialog;
}

}  // namespace ondrel

extern "C" void ShowOndrelDlgAddWave(void* parent, void* notifyWindow, int row, CSeismicWaveInfo* target, int,
                                     const char* startFolder, const char* individualFolder, const char* commonFolder,
                                     const char* standardFolder, int folderMask, int mode) {
  // The dialog needs the caller's running GUI; without one there is nothing to show it on.
  if (wxTheApp == nullptr) return;
  // Building a std::string from a null pointer is undefined, so null folders become empty strings.
  auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
  ondrel::OpenAddWaveDialog(static_cast<wxWindow*>(parent), notifyWindow, row, target, text(startFolder),
                            text(individualFolder), text(commonFolder), text(standardFolder), folderMask, mode);
}
