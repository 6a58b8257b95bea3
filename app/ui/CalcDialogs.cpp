/*
 * Shows the two dialogs of the analysis run and starts the run with them. CDlgCalcSet fills its
 * controls from a CalcSetting, copies level and cases back on a case click or OK, and closes with
 * OK only when CheckForOk returns no refusal. CWxAnalysisDialogs hands it a copy, so the caller's
 * setting changes only after OK. The case choice is saved at each click and so outlives a cancel.
 */
#include "CalcDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "DocHost.h"
#include "platform/message.h"
#include "platform/ui/wxtext.h"

using plat::ui::ToWx;

namespace {

// The buttons OK and キャンセル below the controls, then the dialog sized and centred.
void FinishLayout(wxDialog* dialog, wxBoxSizer* top) {
  auto* buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(dialog, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(dialog, wxID_CANCEL, ToWx("キャンセル")));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  dialog->SetSizerAndFit(top);
  dialog->CentreOnParent();
}

}  // namespace

CDlgCalcSet::CDlgCalcSet(wxWindow* parent, CalcSetting& setting, CAppServices& app)
    : wxDialog(parent, wxID_ANY, ToWx("解析指定")), setting_(setting), app_(app) {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* levels = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("解析指定"));
  // wxRB_GROUP on the first button starts the group and the second joins it, so checking one
  // clears the other.
  eigen_ = new wxRadioButton(levels->GetStaticBox(), IDC_LEVEL_EIGEN, ToWx("固有値解析まで(&E)"), wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
  response_ = new wxRadioButton(levels->GetStaticBox(), IDC_LEVEL_RESPONSE, ToWx("応答解析まで(&R)"));
  levels->Add(eigen_, 0, wxALL, 4);
  levels->Add(response_, 0, wxALL, 4);
  top->Add(levels, 0, wxEXPAND | wxALL, 10);

  auto* cases = new wxStaticBoxSizer(new wxStaticBox(this, IDC_CASE_GROUP, ToWx("Damperonモード")), wxHORIZONTAL);
  caseGroup_ = cases->GetStaticBox();
  standard_ = new wxCheckBox(caseGroup_, IDC_CASE_STANDARD, ToWx("標準(&N)"));
  positive_ = new wxCheckBox(caseGroup_, IDC_CASE_POSITIVE, ToWx("正側(&H)"));
  negative_ = new wxCheckBox(caseGroup_, IDC_CASE_NEGATIVE, ToWx("負側(&S)"));
  for (wxCheckBox* box : {standard_, positive_, negative_}) {
    cases->Add(box, 0, wxALL, 4);
    box->Bind(wxEVT_CHECKBOX, &CDlgCalcSet::OnCaseClicked, this);
  }
  top->Add(cases, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

  csv_ = new wxCheckBox(this, IDC_CSV, ToWx("CSVファイル出力(&F)"));
  top->Add(csv_, 0, wxALL, 10);

  FinishLayout(this, top);

  (setting_.level == 1 ? response_ : eigen_)->SetValue(true);
  // SetValue sends no check box event, so filling the boxes does not run OnCaseClicked and save
  // the cases.
  standard_->SetValue(setting_.standard != 0);
  positive_->SetValue(setting_.positive != 0);
  negative_->SetValue(setting_.negative != 0);
  // The case boxes only mean something for isolation-design data.
  const bool cases_enabled = setting_.IsolationDesign();
  // Disabled boxes keep their values, so TakeFromControls reads back the cases that were shown.
  for (wxWindow* window : {static_cast<wxWindow*>(caseGroup_), static_cast<wxWindow*>(standard_),
                           static_cast<wxWindow*>(positive_), static_cast<wxWindow*>(negative_)})
    window->Enable(cases_enabled);
  // Every opening offers the CSV tables.
  csv_->SetValue(true);
  Bind(wxEVT_BUTTON, &CDlgCalcSet::OnOk, this, wxID_OK);
}

// A level other than 1 was shown as the eigenvalue choice and comes back as 0. The CSV choice is
// left out here; OnOk takes it once the check has passed.
void CDlgCalcSet::TakeFromControls() {
  setting_.level = response_->GetValue() ? 1 : 0;
  setting_.standard = standard_->GetValue() ? 1 : 0;
  setting_.positive = positive_->GetValue() ? 1 : 0;
  setting_.negative = negative_->GetValue() ? 1 : 0;
}

void CDlgCalcSet::OnCaseClicked(wxCommandEvent&) {
  TakeFromControls();
  setting_.SaveCases(app_);
}

// A refusal leaves the dialog open, with level and cases already in setting_ but csv unchanged.
// The event is not skipped, so the default handling of OK cannot close the dialog past the check.
void CDlgCalcSet::OnOk(wxCommandEvent&) {
  TakeFromControls();
  const std::string refusal = setting_.CheckForOk();
  if (!refusal.empty()) {
    plat::MessageBox(nullptr, refusal, "", plat::kMbOk);
    return;
  }
  setting_.csv = csv_->GetValue();
  EndModal(wxID_OK);
}

CDlgCalcError::CDlgCalcError(wxWindow* parent, const std::vector<std::string>& messages)
    : wxDialog(parent, wxID_ANY, ToWx("エラー"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The list has the only stretching place in the sizer, so it takes the height gained when the
  // dialog is enlarged.
  auto* list = new wxListBox(this, IDC_MESSAGES, wxDefaultPosition, wxSize(520, 240), 0, nullptr, wxLB_HSCROLL);
  for (const std::string& message : messages) list->Append(ToWx(message));
  top->Add(list, 1, wxEXPAND | wxALL, 10);
  // Both buttons only close the list.
  FinishLayout(this, top);
}

// The dialog writes into its setting before OK is accepted, even on a case click. The copy keeps
// those changes from the caller after a cancel.
bool CWxAnalysisDialogs::ShowCalcSet(CalcSetting& setting) {
  CalcSetting shown = setting;
  CDlgCalcSet dialog(parent_, shown, app_);
  if (dialog.ShowModal() != wxID_OK) return false;
  setting = shown;
  return true;
}

void CWxAnalysisDialogs::ShowCalcError(const std::vector<std::string>& messages) {
  CDlgCalcError dialog(parent_, messages);
  dialog.ShowModal();
}

// The dialogs object lives only for this call, so the run must be done with it when Run returns.
CAnalysisRun::End RunAnalysisCommand(wxWindow* frame, CAppServices& app, CVelkora08Doc* doc) {
  CWxAnalysisDialogs dialogs(frame, app);
  return CAnalysisRun(app, dialogs).Run(doc);
}
