// The small modal dialogs of the program over wx: the solver-input merge file, the displacement
// degrees of freedom, taking over the upper structure's stiffness data, the device-list display
// settings, the program options, the output mode and the result set of isolation-design data.
// Their decisions are in SmallDialogs.h; each caller fills a dialog's fields, runs it and reads
// them back after OK through the DoModal functions at the end.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "FormControls.h"
#include "SmallDialogs.h"

class CVelkora08Doc;
class wxCheckBox;
class wxCheckListBox;
class wxNotebook;
class wxBookCtrlEvent;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

// Control ids of the templates.
namespace dlgid {
constexpr int kMergeCheck = 1097;
constexpr int kMergePath = 1061;
constexpr int kMergeBrowse = 1105;
constexpr int kReadNo = 1064;
constexpr int kReadYes = 1065;
constexpr int kReadHidden = 1097;
constexpr int kDeviceTabs = 1076;
constexpr int kDeviceList = 1075;
constexpr int kDeviceUp = 1077;
constexpr int kDeviceDown = 1078;
constexpr int kGridAcross = 1049;
constexpr int kGridDown = 1050;
constexpr int kWaveFolder = 1061;
constexpr int kWaveBrowse = 1062;
constexpr int kSaveModeGroup = 1121;
constexpr int kSaveMode = 1122;
constexpr int kOutputMode = 1061;
constexpr int kOutputModeSpin = 1072;
constexpr int kResultStandard = 1064;
constexpr int kResultPositive = 1065;
constexpr int kResultNegative = 1066;
}  // namespace dlgid

// "mavファイルの結合": whether to append a further solver input file, and its path.
class CDlgMavAdd : public wxDialog {
 public:
  explicit CDlgMavAdd(wxWindow* parent);
  int merge = 0;
  std::string path;

 private:
  void Push();
  void Pull();
  void OnBrowse();
  void OnOK();
  wxCheckBox* check_;
  wxTextCtrl* edit_;
};

// "変位自由度の設定": the eight switches; with bit 0 of the mode flags (isolation-design data)
// the superstructure's θ box is disabled but keeps its value.
class CDlgE : public wxDialog {
 public:
  explicit CDlgE(wxWindow* parent);
  std::array<int, kDofBoxCount> dof{};
  int mode = 0;

 private:
  void OnInit();
  void OnOK();
  std::array<wxCheckBox*, kDofBoxCount> boxes_{};
};

// "上部構造の剛性データの取り扱い": after OK, result is 1 to read the upper structure's
// stiffness data, 0 not to.
class CDlgGoseiReadChk : public wxDialog {
 public:
  explicit CDlgGoseiReadChk(wxWindow* parent);
  int result = 0;

 private:
  void OnInit();
  void OnOK();
  wxCheckBox* hidden_;
  RadioChoice choice_;
};

// "免震・付加減衰・曲線履歴モデルの表示設定": the display flags and the order of the devices,
// one tab per device kind; OK submits them to the document as one edit.
class CDlgModeView : public wxDialog {
 public:
  CDlgModeView(wxWindow* parent, CVelkora08Doc* document);
  ~CDlgModeView() override;

  CModeViewDevices& Devices() { return *devices_; }
  int GetTab() const { return tab_; }

 private:
  void Fill();
  std::vector<bool> Checks() const;
  void OnTabChanging(wxBookCtrlEvent& event);
  void OnTabChanged(wxBookCtrlEvent& event);
  void OnMove(bool up);
  void OnOK();

  std::unique_ptr<CModeViewDevices> devices_;
  wxNotebook* tabs_;
  wxCheckListBox* list_;
  int tab_ = 0;
};

// "オプション": the grid's Enter direction, the common wave folder and the hidden save mode,
// read from and written to the profile.
class CDlgOption1 : public wxDialog {
 public:
  CDlgOption1(wxWindow* parent, const std::string& defaultWaveFolder);
  ProgramOptions options;

 private:
  void OnInit();
  void OnBrowse();
  void OnOK();
  std::string defaultWaveFolder_;
  RadioChoice direction_;
  wxTextCtrl* folder_;
  wxCheckBox* saveMode_;
};

// "結果表示-モード": the mode number with its spin; nothing is read back.
class CDlgOutModeSelect : public wxDialog {
 public:
  explicit CDlgOutModeSelect(wxWindow* parent);
  // One step of the spin: a change of 0 or less raises the number.
  void Step(int change);

 private:
  void OnSpin(wxSpinEvent& event, int change);
  wxTextCtrl* edit_;
  wxSpinButton* spin_;
};

// "解析結果の出力": the result set of isolation-design data to show, 0 N, 1 H, 2 S; only a set
// whose solver input exists can be chosen.
class CDlgSelectDmrOut : public wxDialog {
 public:
  explicit CDlgSelectDmrOut(wxWindow* parent);
  std::string dataFolder;
  std::string dataName;
  int resultSet = 0;

 private:
  void OnInit();
  void OnOK();
  RadioChoice choice_;
};

// ---- how the callers run them ----
// true on OK with the fields written back.
bool DoModalDlgMavAdd(wxWindow* parent, std::string& path, int& merge);
bool DoModalDlgE(wxWindow* parent, int mode, std::array<int, kDofBoxCount>& dof);
// -1 cancelled, 0 do not read, 1 read.
int DoModalDlgGoseiReadChk(wxWindow* parent);
// true on OK, which has submitted the edit.
bool DoModalDlgModeView(wxWindow* parent, CVelkora08Doc* document);
// true on OK, which has written the profile.
// `defaultWaveFolder` is shown where the profile names no common wave folder.
bool DoModalDlgOption1(wxWindow* parent, const std::string& defaultWaveFolder);
void DoModalDlgOutModeSelect(wxWindow* parent);
bool DoModalDlgSelectDmrOut(wxWindow* parent, const std::string& dataFolder, const std::string& dataName,
                            int& resultSet);
