/*
 * Builds seven small modal dialogs over wx and runs each from a DoModal function. That function
 * creates the dialog on the stack, sets any public fields it has, and calls ShowModal. For the
 * dialogs that load state, wxEVT_INIT_DIALOG then moves it into the controls, so it must be in
 * place before ShowModal. The OK handlers move the controls back into the fields, the device list
 * or the profile and end the modal loop themselves. Results reach the caller's variables only
 * after wxID_OK, so Cancel leaves them as they were.
 */
#include "WxSmallDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/message.h"
#include "platform/uiservices.h"
#include "platform/ui/wxtext.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

constexpr int kMargin = 8;
// The spin's own value stays far from its limits, so both arrows always report.
constexpr int kSpinRange = 1000000;

// OK and Cancel at the bottom of a dialog's sizer; the dialog's OK goes through `ok`.
void FinishDialog(wxDialog& dialog, wxSizer* top, std::function<void()> ok = {}) {
  // The button row goes in last and the fit follows, because the fit sizes the window from what
  // the sizer holds at that moment. Controls have to be added, or hidden, before this call.
  top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kMargin);
  dialog.SetSizerAndFit(top);
  // The handler does not skip the event, so wx's own OK handling, which would close the dialog,
  // does not run. Each `ok` must therefore call EndModal, and can refuse to close by not calling
  // it. With an empty `ok` nothing is bound and wx closes the dialog itself.
  if (ok) dialog.Bind(
      wxEVT_BUTTON, [ok](wxCommandEvent&) { ok(); }, wxID_OK);
}

wxStaticText* Label(wxWindow* parent, const char* text, int id = wxID_ANY) {
  return new wxStaticText(parent, id, ToWx(text));
}

void ShowMessage(wxWindow* owner, const std::string& text) { plat::MessageBox(owner, text, "", plat::kMbOk); }

}  // namespace

// ---- CDlgMavAdd ----

CDlgMavAdd::CDlgMavAdd(wxWindow* parent) : wxDialog(parent, wxID_ANY, ToWx("mavファイルの結合")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  check_ = new wxCheckBox(this, dlgid::kMergeCheck, ToWx("結合する"));
  top->Add(check_, 0, wxALL, kMargin);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  edit_ = new wxTextCtrl(this, dlgid::kMergePath, wxString(), wxDefaultPosition, wxSize(360, -1));
  row->Add(edit_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(new wxButton(this, dlgid::kMergeBrowse, ToWx("…"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
           wxALIGN_CENTER_VERTICAL);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
  FinishDialog(*this, top, [this] { OnOK(); });
  // The constructor runs before the caller has set merge and path, so filling the controls waits
  // for this event, which ShowModal raises.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Push(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, dlgid::kMergeBrowse);
}

// ChangeValue sets the text without sending a text event, unlike SetValue.
void CDlgMavAdd::Push() {
  check_->SetValue(merge != 0);
  edit_->ChangeValue(ToWx(path));
}

void CDlgMavAdd::Pull() {
  merge = check_->GetValue() ? 1 : 0;
  path = FromWx(edit_->GetValue());
}

void CDlgMavAdd::OnBrowse() {
  // The merge box as the engineer left it survives the refresh below.
  Pull();
  plat::FileDialogSpec spec;
  spec.title = kMavMergeBrowseTitle;
  spec.filter = kMavMergeFilter;
  std::string chosen;
  // On cancel the fields hold what Pull just read and the controls already show the same, so
  // nothing has to be refreshed.
  if (!plat::Ui().ChooseFileToOpen(spec, chosen)) return;
  path = chosen;
  Push();
}

// The fields are updated before the check, even when closing is then refused. That does not reach
// the caller, since DoModalDlgMavAdd copies them back only after wxID_OK.
void CDlgMavAdd::OnOK() {
  Pull();
  std::string message;
  // On refusal `message` holds the text to show and the dialog stays open for a correction.
  if (MavMergeCanClose(merge, path, message)) {
    EndModal(wxID_OK);
    return;
  }
  ShowMessage(this, message);
}

// ---- CDlgE ----

CDlgE::CDlgE(wxWindow* parent) : wxDialog(parent, wxID_ANY, ToWx("変位自由度の設定")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // CreateDofGroup receives boxes_ to fill; OnInit and OnOK rely on its order matching that of
  // dof.
  top->Add(CreateDofGroup(this, boxes_), 0, wxALL, kMargin);
  FinishDialog(*this, top, [this] { OnOK(); });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
}

void CDlgE::OnInit() {
  for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->SetValue(dof[i] != 0);
  // Only bit 0 counts: mode 3 disables the box at index 2, mode 2 leaves it enabled. The value is
  // set first, so the disabled box still shows it.
  if ((mode & 1) != 0) boxes_[2]->Enable(false);
}

void CDlgE::OnOK() {
  // Disabled boxes are read as well, so dof[2] comes back even when it could not be changed. Any
  // nonzero input returns as 1: a 5 passed in leaves as 1 if the box stays ticked.
  for (size_t i = 0; i < boxes_.size(); ++i) dof[i] = boxes_[i]->GetValue() ? 1 : 0;
  EndModal(wxID_OK);
}

// ---- CDlgGoseiReadChk ----

CDlgGoseiReadChk::CDlgGoseiReadChk(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, ToWx("上部構造の剛性データの取り扱い")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("上部構造の剛性データ"));
  wxWindow* box = group->GetStaticBox();
  group->Add(Label(box, "置換モデル、初期剛性、復元力特性を"), 0, wxALL, 3);
  // The position in these lists is the value used later: index 0 is not reading, index 1 is
  // reading. Reordering them would swap the meaning of result.
  choice_.Create(box, group, {dlgid::kReadNo, dlgid::kReadYes}, {"読み込まない(&N)", "読み込む(&Y)"});
  hidden_ = new wxCheckBox(box, dlgid::kReadHidden, ToWx("上部構造の剛性データを読み込む"));
  hidden_->Hide();
  top->Add(group, 0, wxEXPAND | wxALL, kMargin);
  FinishDialog(*this, top, [this] { OnOK(); });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
}

void CDlgGoseiReadChk::OnInit() {
  hidden_->SetValue(false);
  choice_.Set(0);
}

void CDlgGoseiReadChk::OnOK() {
  // The hidden box decides only if the radio choice returns neither 0 nor 1. OnInit clears it, so
  // result is then 0; otherwise the two lines below overwrite it.
  result = hidden_->GetValue() ? 1 : 0;
  if (choice_.Get() == 0) result = 0;
  if (choice_.Get() == 1) result = 1;
  EndModal(wxID_OK);
}

// ---- CDlgModeView ----

CDlgModeView::CDlgModeView(wxWindow* parent, CVelkora08Doc* document)
    : wxDialog(parent, wxID_ANY, ToWx("免震・付加減衰・曲線履歴モデルの表示設定"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      devices_(std::make_unique<CModeViewDevices>(document)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Page order follows TabTexts, and the page index is the tab number handed to devices_
  // throughout.
  tabs_ = new wxNotebook(this, dlgid::kDeviceTabs);
  // The tabs choose what the one list below shows; their pages stay empty.
  for (const char* text : CModeViewDevices::TabTexts()) tabs_->AddPage(new wxPanel(tabs_, wxID_ANY, wxDefaultPosition, wxSize(-1, 1)), ToWx(text));
  top->Add(tabs_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kMargin);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  list_ = new wxCheckListBox(this, dlgid::kDeviceList, wxDefaultPosition, wxSize(600, 260));
  row->Add(list_, 1, wxEXPAND | wxRIGHT, 4);
  auto* moves = new wxBoxSizer(wxVERTICAL);
  moves->Add(new wxButton(this, dlgid::kDeviceUp, ToWx("↑"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
             wxBOTTOM, 4);
  moves->Add(new wxButton(this, dlgid::kDeviceDown, ToWx("↓"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
  row->Add(moves, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
  FinishDialog(*this, top, [this] { OnOK(); });
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CDlgModeView::OnTabChanging, this);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDlgModeView::OnTabChanged, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(true); }, dlgid::kDeviceUp);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(false); }, dlgid::kDeviceDown);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Fill(); });
}

CDlgModeView::~CDlgModeView() = default;

// Rebuilds the list from devices_ for the current tab. Ticks not yet handed to devices_ are lost
// here, and so is the selection, so callers must pass on the ticks first.
void CDlgModeView::Fill() {
  list_->Clear();
  for (const CModeViewDevices::Row& row : devices_->Rows(tab_)) {
    const int at = list_->Append(ToWx(row.text));
    list_->Check(static_cast<unsigned>(at), row.checked);
  }
  list_->Refresh();
}

// Element i is the tick of list row i, in the order Fill appended the rows.
std::vector<bool> CDlgModeView::Checks() const {
  std::vector<bool> checks;
  for (unsigned i = 0; i < list_->GetCount(); ++i) checks.push_back(list_->IsChecked(i));
  return checks;
}

// Runs while the list still shows the tab being left and tab_ still names it, so the ticks are
// stored under the right tab. OnTabChanged then moves tab_ on and refills the list.
void CDlgModeView::OnTabChanging(wxBookCtrlEvent& event) {
  event.Skip();
  devices_->Store(tab_, Checks());
}

void CDlgModeView::OnTabChanged(wxBookCtrlEvent& event) {
  event.Skip();
  // The page control reports its own changes too; only a new tab refills.
  if (event.GetEventObject() != tabs_ || event.GetSelection() == wxNOT_FOUND) return;
  tab_ = event.GetSelection();
  Fill();
}

// The current ticks go along with the move, because the Fill that follows redraws every row from
// devices_ and would otherwise drop ticks made since the last store.
void CDlgModeView::OnMove(bool up) {
  const int selected = list_->GetSelection();
  const std::vector<bool> checks = Checks();
  const int now = up ? devices_->MoveUp(tab_, checks, selected) : devices_->MoveDown(tab_, checks, selected);
  // A negative result means there is no row to select afterwards, so the list stays as it is.
  if (now < 0) return;
  Fill();
  // Fill cleared the selection. Setting it to the returned row lets repeated presses keep moving
  // the same device.
  list_->SetSelection(now);
}

// OnTabChanging stores a tab only when it is left, so the ticks of the tab still open have to be
// passed to Commit here.
void CDlgModeView::OnOK() {
  devices_->Commit(tab_, Checks());
  EndModal(wxID_OK);
}

// ---- CDlgOption1 ----

CDlgOption1::CDlgOption1(wxWindow* parent, const std::string& defaultWaveFolder)
    : wxDialog(parent, wxID_ANY, ToWx("オプション")), defaultWaveFolder_(defaultWaveFolder) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* direction = new wxStaticBoxSizer(wxHORIZONTAL, this, ToWx("グリッドの入力方向"));
  direction_.Create(direction->GetStaticBox(), direction, {dlgid::kGridAcross, dlgid::kGridDown},
                    {"横方向(&H)", "縦方向(&V)"});
  top->Add(direction, 0, wxEXPAND | wxALL, kMargin);
  auto* waves = new wxStaticBoxSizer(wxHORIZONTAL, this, ToWx("共通の地震波データの場所(&W)"));
  folder_ = new wxTextCtrl(waves->GetStaticBox(), dlgid::kWaveFolder, wxString(), wxDefaultPosition, wxSize(340, -1));
  waves->Add(folder_, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  waves->Add(new wxButton(waves->GetStaticBox(), dlgid::kWaveBrowse, "...", wxDefaultPosition, wxDefaultSize,
                          wxBU_EXACTFIT),
             0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
  top->Add(waves, 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
  // Kept in the template for the save mode; never shown.
  auto* saveMode = new wxStaticBoxSizer(new wxStaticBox(this, dlgid::kSaveModeGroup, ToWx("Damperonモード(&I)")),
                                        wxVERTICAL);
  // Although never shown, this box carries the save mode from OnInit to OnOK, so removing it would
  // need another way to keep the stored value.
  saveMode_ = new wxCheckBox(saveMode->GetStaticBox(), dlgid::kSaveMode, ToWx("保存時にVelkora2013の標準データを作成する"));
  saveMode->Add(saveMode_);
  top->Add(saveMode, 0, wxEXPAND | wxALL, kMargin);
  saveMode->GetStaticBox()->Hide();
  saveMode_->Hide();
  // Hiding the sizer item as well keeps the group from taking up space when FinishDialog fits the
  // window.
  top->Hide(saveMode);
  FinishDialog(*this, top, [this] { OnOK(); });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, dlgid::kWaveBrowse);
}

// Reads the profile each time the dialog is initialised, replacing whatever options held before.
void CDlgOption1::OnInit() {
  options = ReadProgramOptions(defaultWaveFolder_);
  direction_.Set(options.gridDirection);
  folder_->ChangeValue(ToWx(options.waveFolder));
  // Only 1 ticks the box. Any other stored value leaves it clear and is written back as 0 on OK.
  saveMode_->SetValue(options.saveMode == 1);
}

void CDlgOption1::OnBrowse() {
  options.gridDirection = direction_.Get();
  // The browser starts at the folder read or chosen last, not at what was typed since.
  std::string chosen;
  // On cancel the folder and its edit stay unchanged. A folder that is chosen replaces both,
  // including text typed since.
  if (!plat::Ui().ChooseFolder("フォルダを選択してください", options.waveFolder, chosen)) return;
  options.waveFolder = chosen;
  folder_->ChangeValue(ToWx(chosen));
}

// The folder is taken from the edit, so typed text counts as much as a browsed folder. The profile
// is written only here, which is why Cancel keeps the old settings.
void CDlgOption1::OnOK() {
  options.gridDirection = direction_.Get();
  options.waveFolder = FromWx(folder_->GetValue());
  options.saveMode = saveMode_->GetValue() ? 1 : 0;
  WriteProgramOptions(options);
  EndModal(wxID_OK);
}

// ---- CDlgOutModeSelect ----

CDlgOutModeSelect::CDlgOutModeSelect(wxWindow* parent) : wxDialog(parent, wxID_ANY, ToWx("結果表示-モード")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(Label(this, "出力次数(&Z):"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  edit_ = new wxTextCtrl(this, dlgid::kOutputMode, wxString(), wxDefaultPosition, wxSize(80, -1));
  row->Add(edit_, 0, wxALIGN_CENTER_VERTICAL);
  spin_ = new wxSpinButton(this, dlgid::kOutputModeSpin, wxDefaultPosition, wxDefaultSize,
                           wxSP_VERTICAL | wxSP_ARROW_KEYS);
  spin_->SetRange(-kSpinRange, kSpinRange);
  spin_->SetValue(0);
  row->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(row, 0, wxALL, kMargin);
  // No OK handler is passed, so wx's default handling closes the dialog.
  FinishDialog(*this, top);
  // The sign is inverted on purpose: the up arrow passes -1, and StepOutputMode raises the number
  // for a change of 0 or less.
  spin_->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnSpin(event, -1); });
  spin_->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnSpin(event, 1); });
}

// Parsing and limiting are left to StepOutputMode, which gets the raw text of the edit, whatever
// was typed there.
void CDlgOutModeSelect::Step(int change) {
  edit_->ChangeValue(wxString::Format("%d", StepOutputMode(FromWx(edit_->GetValue()), change)));
}

void CDlgOutModeSelect::OnSpin(wxSpinEvent& event, int change) {
  // The number lives in the edit; the spin only reports the arrow.
  event.Veto();
  // With the event vetoed the spin keeps its value of 0, so however often an arrow is pressed it
  // never nears its range limits.
  Step(change);
}

// ---- CDlgSelectDmrOut ----

CDlgSelectDmrOut::CDlgSelectDmrOut(wxWindow* parent) : wxDialog(parent, wxID_ANY, ToWx("解析結果の出力")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(Label(this, "表示する解析結果を選択してください"), 0, wxALL, kMargin);
  auto* sets = new wxBoxSizer(wxHORIZONTAL);
  choice_.Create(this, sets, {dlgid::kResultStandard, dlgid::kResultPositive, dlgid::kResultNegative},
                 {"標準(&N)", "正側(&H)", "負側(&S)"});
  top->Add(sets, 0, wxLEFT | wxRIGHT, kMargin);
  FinishDialog(*this, top, [this] { OnOK(); });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInit(); });
}

// Looks up the result sets for dataFolder and dataName, so both must be set before ShowModal.
// Button i and present[i] refer to the same set, 0 to 2.
void CDlgSelectDmrOut::OnInit() {
  const ResultSets sets = FindResultSets(dataFolder, dataName);
  for (int set = 0; set < 3; ++set) choice_.Button(set)->Enable(sets.present[static_cast<size_t>(set)]);
  // The opening choice comes from the lookup, not from a resultSet set beforehand.
  resultSet = sets.first;
  choice_.Set(resultSet);
}

void CDlgSelectDmrOut::OnOK() {
  resultSet = choice_.Get();
  // The index is tested first because Button must not be called with a negative one. The enabled
  // test then refuses a selected set that has no results, and the dialog stays open with a
  // message.
  if (resultSet >= 0 && choice_.Button(resultSet)->IsEnabled()) {
    EndModal(wxID_OK);
    return;
  }
  ShowMessage(this, kNoResultsMessage);
}

// ---- callers ----

bool DoModalDlgMavAdd(wxWindow* parent, std::string& path, int& merge) {
  CDlgMavAdd dialog(parent);
  dialog.merge = merge;
  dialog.path = path;
  if (dialog.ShowModal() != wxID_OK) return false;
  merge = dialog.merge;
  path = dialog.path;
  return true;
}

bool DoModalDlgE(wxWindow* parent, int mode, std::array<int, kDofBoxCount>& dof) {
  CDlgE dialog(parent);
  dialog.mode = mode;
  dialog.dof = dof;
  if (dialog.ShowModal() != wxID_OK) return false;
  dof = dialog.dof;
  return true;
}

int DoModalDlgGoseiReadChk(wxWindow* parent) {
  CDlgGoseiReadChk dialog(parent);
  // Cancel needs its own value, since 0 is already the valid answer not to read.
  return dialog.ShowModal() == wxID_OK ? dialog.result : -1;
}

bool DoModalDlgModeView(wxWindow* parent, CVelkora08Doc* document) {
  CDlgModeView dialog(parent, document);
  return dialog.ShowModal() == wxID_OK;
}

bool DoModalDlgOption1(wxWindow* parent, const std::string& defaultWaveFolder) {
  CDlgOption1 dialog(parent, defaultWaveFolder);
  return dialog.ShowModal() == wxID_OK;
}

void DoModalDlgOutModeSelect(wxWindow* parent) {
  CDlgOutModeSelect dialog(parent);
  // The return value is dropped, as OK and Cancel have the same effect for the caller.
  dialog.ShowModal();
}

bool DoModalDlgSelectDmrOut(wxWindow* parent, const std::string& dataFolder, const std::string& dataName,
                            int& resultSet) {
  CDlgSelectDmrOut dialog(parent);
  dialog.dataFolder = dataFolder;
  dialog.dataName = dataName;
  if (dialog.ShowModal() != wxID_OK) return false;
  resultSet = dialog.resultSet;
  return true;
}
