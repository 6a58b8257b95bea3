// The analysis run's two dialogs over wx: the run dialog "解析指定" and the pre-check's error
// list "エラー".
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "AnalysisRun.h"

class CAppServices;
class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxStaticBox;

class CDlgCalcSet : public wxDialog {
 public:
  enum ControlId {
    IDC_LEVEL_EIGEN = 1064,
    IDC_LEVEL_RESPONSE = 1065,
    IDC_CASE_POSITIVE = 1112,
    IDC_CASE_NEGATIVE = 1113,
    IDC_CASE_STANDARD = 1114,
    IDC_CASE_GROUP = 1115,
    IDC_CSV = 1116,
  };

  // Shows `setting` (its cases as read from the profile); a click on a case box keeps the case
  // choice in the profile at once; OK leaves the choices in `setting`.
  CDlgCalcSet(wxWindow* parent, CalcSetting& setting, CAppServices& app);

 private:
  void TakeFromControls();
  void OnCaseClicked(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  CalcSetting& setting_;
  CAppServices& app_;
  wxRadioButton* eigen_;
  wxRadioButton* response_;
  wxStaticBox* caseGroup_;
  wxCheckBox* standard_;
  wxCheckBox* positive_;
  wxCheckBox* negative_;
  wxCheckBox* csv_;
};

class CDlgCalcError : public wxDialog {
 public:
  enum ControlId {
    IDC_MESSAGES = 1075
  };
  CDlgCalcError(wxWindow* parent, const std::vector<std::string>& messages);
};

// The dialogs the desktop gives the analysis run.
class CWxAnalysisDialogs : public CAnalysisDialogs {
 public:
  CWxAnalysisDialogs(wxWindow* parent, CAppServices& app) : parent_(parent), app_(app) {}
  bool ShowCalcSet(CalcSetting& setting) override;
  void ShowCalcError(const std::vector<std::string>& messages) override;

 private:
  wxWindow* parent_;
  CAppServices& app_;
};

// The main frame's command "解析(&C)..." (32797): the run with these dialogs over `frame`.
CAnalysisRun::End RunAnalysisCommand(wxWindow* frame, CAppServices& app, CVelkora08Doc* doc);
