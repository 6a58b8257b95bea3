#include "WaveCase2View.h"

#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "Command.h"
#include "CoreText.h"
#include "DocHost.h"
#include "InputChecks.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Ondrel.h"
#include "SmallDialogs.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "gridctrl.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

constexpr int kTextBuffer = 1024;
// The wave-name texts of a direction.
constexpr const char* kNoWave = "指定しない";
constexpr const char* kUnset = "（未指定）";
constexpr const char* kChooseWave = "地震波の指定";
constexpr const char* kDirections[3] = {"X方向", "Y方向", "Z回転"};
// Fields of a wave record that a row takes (the wave library's kinds).
constexpr int kWaveName = 0;
constexpr int kWavePath = 8;
constexpr int kWaveFolderKind = 0;
constexpr int kWaveDuration = 1;
constexpr int kWaveMaxAcceleration = 3;
constexpr int kWaveMaxVelocity = 4;

// True when `text` holds `part`, compared at character boundaries only.
bool Contains(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  for (size_t i = 0; i + part.size() <= text.size();) {
    if (text.compare(i, part.size(), part) == 0) return true;
    i += plat::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return false;
}

// A choice list record: 50 doubles, 50 longs and one string per choice (its value in the long).
CData2* AddChoiceList(CData2Ext* lists, const std::vector<std::pair<std::string, int>>& choices) {
  CData2* list = AddCData2ExtDataType3(lists, 50, 50, 10);
  SetCData2(list, 50, 50, static_cast<int>(choices.size()));
  for (size_t i = 0; i < choices.size(); ++i) {
    SetCData2StrData(list, static_cast<int>(i), choices[i].first.c_str());
    SetCData2LongData(list, static_cast<int>(i), choices[i].second);
  }
  return list;
}

wxPoint Dlu(wxWindow* window, int x, int y) { return window->ConvertDialogToPixels(wxPoint(x, y)); }
wxSize DluSize(wxWindow* window, int w, int h) { return window->ConvertDialogToPixels(wxSize(w, h)); }

}  // namespace

CWaveCase2View::CWaveCase2View(wxWindow* parent, CVelkora08Doc* document) : CGridCtrlFormView(parent, document) {
  WaveRecord = CreateCSeismicWaveInfo();
  BackupTable = CreateCData2Ext();
  WaveNameChoices = CreateCData2Ext();
  ScalingChoices = CreateCData2Ext();
  MakeControls();
  Bind(plat::ui::EVT_WINDOW_MESSAGE, &CWaveCase2View::OnWaveMessage, this);
  Bind(wxEVT_CHAR_HOOK, &CWaveCase2View::OnKey, this);
}

CWaveCase2View::~CWaveCase2View() {
  // The grid lets go of the rows before they go.
  ClearLatticorAllData(GridHandle);
  DeleteCData2Ext(ShownTable);
  ShownTable = nullptr;
  DeleteCSeismicWaveInfo(WaveRecord);
  DeleteCData2Ext(BackupTable);
  DeleteCData2Ext(WaveNameChoices);
  DeleteCData2Ext(ScalingChoices);
}

void CWaveCase2View::MakeControls() {
  SetFont(wxFont(wxFontInfo(9).FaceName(ToWx("MS UI Gothic"))));
  // The controls lie below the grid on a part of their own that scrolls, so that in a small
  // window the step and the history output can still be reached. Their places are those of
  // the form, measured from its top.
  lower_ = new wxScrolledWindow(this, wxID_ANY, wxPoint(0, kWaveCaseGridHeight), wxDefaultSize,
                                wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL);
  lower_->SetFont(GetFont());
  lower_->SetScrollRate(10, 10);
  wxWindow* form = lower_;
  auto at = [this](int x, int y) { return Dlu(this, x, y) - wxPoint(0, kWaveCaseGridHeight); };
  // Group boxes first, so that the controls inside them lie above them.
  new wxStaticBox(form, WAVECASE_ID_TIME_GROUP, ToWx("応答解析時間"), at(7, 115), DluSize(this, 439, 67));
  new wxStaticBox(form, 1060, ToWx("応答解析時間間隔"), at(7, 187), DluSize(this, 439, 36));
  new wxStaticBox(form, 1059, ToWx("時刻歴応答値の指定"), at(7, 226), DluSize(this, 439, 60));

  timeLongest_ = new wxRadioButton(form, WAVECASE_ID_TIME_LONGEST, ToWx("継続時間の最大(&D)"), at(21, 127),
                                   DluSize(this, 99, 10), wxRB_GROUP);
  timeDirect_ = new wxRadioButton(form, WAVECASE_ID_TIME_DIRECT, ToWx("直接指定(&A)"), at(21, 139),
                                  DluSize(this, 104, 10));
  // Not T, the key of the menu bar's ツール: Alt+T would alternate between the two.
  new wxStaticText(form, wxID_ANY, ToWx("解析時間(&L):"), at(21, 152), DluSize(this, 57, 8), wxALIGN_RIGHT);
  time_ = new wxTextCtrl(form, WAVECASE_ID_TIME, wxEmptyString, at(81, 151), DluSize(this, 40, 14), wxTE_RIGHT);
  new wxStaticText(form, wxID_ANY, "(s)", at(122, 156), DluSize(this, 9, 8));

  new wxStaticText(form, wxID_ANY, ToWx("応答解析時間間隔(&I):"), at(21, 202), DluSize(this, 73, 8), wxALIGN_RIGHT);
  step_ = new wxTextCtrl(form, WAVECASE_ID_STEP, wxEmptyString, at(97, 202), DluSize(this, 40, 14), wxTE_RIGHT);
  new wxStaticText(form, wxID_ANY, "(s)", at(139, 208), DluSize(this, 9, 8));

  historyKeep_ = new wxRadioButton(form, WAVECASE_ID_HISTORY_KEEP, ToWx("時刻歴応答値を残す(&S)"), at(21, 238),
                                   DluSize(this, 110, 10), wxRB_GROUP);
  new wxStaticText(form, wxID_ANY, ToWx("時刻歴作成時間間隔(&M):"), at(21, 250), DluSize(this, 90, 8),
                   wxALIGN_RIGHT);
  interval_ = new wxTextCtrl(form, WAVECASE_ID_HISTORY_INTERVAL, wxEmptyString, at(115, 250), DluSize(this, 40, 14),
                             wxTE_RIGHT);
  new wxStaticText(form, wxID_ANY, "(s)", at(158, 256), DluSize(this, 9, 8));
  historyNone_ = new wxRadioButton(form, WAVECASE_ID_HISTORY_NONE, ToWx("時刻歴応答値を残さない(&N)"), at(21, 265),
                                   DluSize(this, 115, 10));
  new wxStaticText(form, wxID_ANY,
                   ToWx("X・Y方向  波形の継続時間:(s) 波形の最大加速度:(cm/s2) 波形の最大速度:(cm/s)  "
                        "入力最大加速度:(cm/s2) 入力最大速度:(cm/s)"),
                   at(7, 290), DluSize(this, 439, 16));
  new wxStaticText(form, wxID_ANY,
                   ToWx("Z回転   波形の継続時間:(s) 波形の最大加速度:(rad/s2) 波形の最大速度:(rad/s) "
                        "入力最大加速度:(rad/s2) 入力最大速度:(rad/s)"),
                   at(7, 306), DluSize(this, 439, 16));
  // The whole form of 453 x 332 dialog units, less the grid above.
  const wxPoint end = at(453, 332);
  lower_->SetVirtualSize(end.x, end.y);

  timeLongest_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnAnalysisTimeModeClicked(); });
  timeDirect_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnAnalysisTimeModeClicked(); });
  historyKeep_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnHistoryModeClicked(); });
  historyNone_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnHistoryModeClicked(); });
  time_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // A window on its way out loses the focus too: there is nothing left to submit to.
    if (!IsBeingDeleted()) OnAnalysisTimeKillFocus();
  });
  step_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // A window on its way out loses the focus too: there is nothing left to submit to.
    if (!IsBeingDeleted()) OnTimeStepKillFocus();
  });
  interval_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // A window on its way out loses the focus too: there is nothing left to submit to.
    if (!IsBeingDeleted()) OnHistoryIntervalKillFocus();
  });
}

std::string CWaveCase2View::FormatTrimmed(double value) {
  std::string text = plat::Format("%5f", value);
  for (int i = 0; i < 5 && !text.empty() && text.back() == '0'; ++i) text.pop_back();
  return text;
}

int CWaveCase2View::PosItem(int index) {
  CViewFrame* frame = GetParentFrame();
  return frame ? frame->GetPosItem(index) : -1;
}

int CWaveCase2View::MenuIndex() {
  CViewFrame* frame = GetParentFrame();
  return frame ? frame->GetMenuIndex() : 0;
}

CData2* CWaveCase2View::CaseRecord(int caseIndex) { return GetVK08WaveCaseDataItem(ModelCopy, PosItem(2), caseIndex); }

void CWaveCase2View::OnInitialUpdate() {
  InitialUpdate(false, wxRect(0, 0, GetClientSize().GetWidth(), kWaveCaseGridHeight));
}

void CWaveCase2View::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  if (sender == static_cast<CUpdateSender*>(this) || GridHandle == nullptr) return;
  SetLatticorEnterDir(GridHandle, GridEnterDirection());
  if (hint == UPDATE_VIEWS) return;
  if (hint == UPDATE_RELOAD || hint == UPDATE_UNDO || hint == UPDATE_REDO) RedrawFlag = 1;
  if (hint == UPDATE_RESET) return;
  // What waits (the grid's notifications, the wave dialog's report) is handled before the
  // case is read again.
  PumpMessages();
  if (hint == UPDATE_RELOAD) {
    FillGrid();
    ShowGrid();
    return;
  }
  if (command && command->GetLastSource() && command->CopyPart(command->GetLastSource(), ModelCopy, 0) != 0) {
    FillGrid();
    ShowGrid();
  } else {
    ReadLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
  }
}

void CWaveCase2View::FillGrid() {
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr || doc->GetModel() == nullptr) return;
  const int group = PosItem(2);
  if (GetVK08Lodric(doc->GetModel(), ModelCopy, GetDataKind(), group, 0) == nullptr) return;
  CData2* record = GetVK08WaveCaseDataItem(ModelCopy, group, PosItem(3));
  CViewFrame* frame = GetParentFrame();
  // The case was deleted in another window: this one closes.
  if (record == nullptr && frame) frame->PostClose();

  ClearLatticorAllData(GridHandle);
  DeleteCData2Ext(ShownTable);
  ShownTable = CreateCData2Ext();
  std::string names[3];
  for (int d = 1; d <= 3; ++d) {
    CData2* row = AddCData2ExtDataType3(ShownTable, 50, 50, 10);
    SetCData2StrData(row, 0, kDirections[d - 1]);
    std::string name = record ? CData2Text(record, d) : std::string();
    // A case without a wave says so in one way only.
    if (name.empty() || name == kUnset) {
      name = kNoWave;
      if (record) SetCData2StrData(record, d, kNoWave);
    }
    names[d - 1] = name;
    if (record == nullptr) {
      SetCData2StrData(row, 1, name.c_str());
      continue;
    }
    SetCData2StrData(row, 1, name.c_str());
    SetCData2StrData(row, 2, CData2Text(record, d + 3).c_str());
    SetCData2LongData(row, 0, GetCData2LongData(record, 10 * d + 1));
    SetCData2LongData(row, 1, GetCData2LongData(record, 10 * d + 2));
    SetCData2LongData(row, 3, GetCData2LongData(record, 10 * d + 3));
    for (int k = 0; k < 6; ++k) SetCData2DoubleData(row, k, GetCData2DoubleData(record, 10 * d + 1 + k));
  }

  DeleteCData2Ext(WaveNameChoices);
  WaveNameChoices = CreateCData2Ext();
  DeleteCData2Ext(ScalingChoices);
  ScalingChoices = CreateCData2Ext();
  for (int d = 1; d <= 3; ++d) {
    const std::string& name = names[d - 1];
    std::vector<std::pair<std::string, int>> waves;
    if (!Contains(name, kNoWave)) waves.emplace_back(name, 0);
    waves.emplace_back(kNoWave, 0);
    waves.emplace_back(kChooseWave, 0);
    AddChoiceList(WaveNameChoices, waves);

    std::vector<std::pair<std::string, int>> scaling;
    int number = 0;
    if (record && GetCData2DoubleData(record, 10 * d + 2) != 0) scaling.emplace_back("最大加速度指定", number = 0);
    if (record && GetCData2DoubleData(record, 10 * d + 3) != 0) scaling.emplace_back("最大速度指定", number = 1);
    scaling.emplace_back("倍率指定", number = 2);
    if (name == kNoWave) scaling.emplace_back("-", number = 0);
    SetCData2No(AddChoiceList(ScalingChoices, scaling), number);
  }

  const bool direct = record && GetCData2LongData(record, 0) != 0;
  timeLongest_->SetValue(!direct);
  timeDirect_->SetValue(direct);
  time_->Enable(direct);
  time_->ChangeValue(ToWx(FormatTrimmed(record ? GetCData2DoubleData(record, 0) : 0.0)));
  step_->ChangeValue(ToWx(FormatTrimmed(record ? GetCData2DoubleData(record, 1) : 0.0)));
  const bool keep = !record || GetCData2LongData(record, 1) == 0;
  historyKeep_->SetValue(keep);
  historyNone_->SetValue(!keep);
  interval_->Enable(keep);
  interval_->ChangeValue(ToWx(FormatTrimmed(record ? GetCData2DoubleData(record, 2) : 0.0)));

  RefillFlag = 1;
  ClearLatticorAllData(GridHandle);
  AddLatticorData2Ext(GridHandle, ShownTable);
  AddLatticorData2(GridHandle, AsCData2(WaveNameChoices));
  AddLatticorData2Ext(GridHandle, WaveNameChoices);
  AddLatticorData2Ext(GridHandle, ScalingChoices);
  CopyCData2Ext(ShownTable, BackupTable);

  Title = plat::Format("%s-%s", CData2Text(GetVK08WaveGroupDataItem(ModelCopy, group), 0).c_str(),
                       record ? CData2Text(record, 0).c_str() : "");
  if (frame) frame->SetWindowText(Title);
}

void CWaveCase2View::ShowGrid() {
  CGridCtrlFormView::ShowGrid();
  // The file path is kept, never shown.
  if (RedrawFlag == 1) SetLatticorGridColumnWidth(GridHandle, 9, 0);
  ShowAnalysisTime();
}

void CWaveCase2View::ShowAnalysisTime() {
  CData2* record = CaseRecord(MenuIndex());
  if (record == nullptr) return;
  double seconds = 0;
  // The edit's own state: while the wave dialog is up the whole frame is disabled, and the
  // typed time must not give way to the waves' longest one.
  if (time_->IsThisEnabled()) {
    seconds = plat::AtoF(FromWx(time_->GetValue()));
  } else {
    for (int d = 1; d <= 3; ++d) seconds = std::max(seconds, GetCData2DoubleData(record, 10 * d + 1));
  }
  std::string text = plat::Format("%.2f", seconds);
  // A typed time with more decimals keeps them: the next change of the case stores the text.
  if (time_->IsThisEnabled() && plat::AtoF(text) != seconds) text = FormatTrimmed(seconds);
  time_->ChangeValue(ToWx(text));
}

void CWaveCase2View::SubmitChange() {
  const int group = PosItem(2);
  CData2* record = CaseRecord(MenuIndex());
  if (GetVK08WaveCaseData(ModelCopy, group) == nullptr || record == nullptr || ShownTable == nullptr) return;
  for (int d = 1; d <= 3; ++d) {
    const CData2* row = GetCData2ExtData(ShownTable, d - 1);
    if (row == nullptr) continue;
    std::string name = CData2Text(row, 1);
    if (name.empty()) name = kNoWave;
    SetCData2StrData(record, d, name.c_str());
    SetCData2StrData(record, d + 3, CData2Text(row, 2).c_str());
    SetCData2LongData(record, 10 * d + 1, GetCData2LongData(row, 0));
    SetCData2LongData(record, 10 * d + 2, GetCData2LongData(row, 1));
    SetCData2LongData(record, 10 * d + 3, GetCData2LongData(row, 3));
    for (int k = 0; k < 6; ++k) SetCData2DoubleData(record, 10 * d + 1 + k, GetCData2DoubleData(row, k));
  }
  // An edit that still shows the case's value as the form writes it is no input: a value of more
  // decimals than the form shows (read from a solver input) stays whole.
  auto shown = [record](wxTextCtrl* edit, int item) {
    const std::string text = FromWx(edit->GetValue());
    const double kept = GetCData2DoubleData(record, item);
    return plat::AtoF(text) != kept && text == FormatTrimmed(kept) ? kept : plat::AtoF(text);
  };
  SetCData2LongData(record, 0, timeDirect_->GetValue() ? 1 : 0);
  // Without the direct time the field only shows the waves' longest duration: it is no input.
  if (timeDirect_->GetValue()) SetCData2DoubleData(record, 0, shown(time_, 0));
  SetCData2DoubleData(record, 1, shown(step_, 1));
  SetCData2LongData(record, 1, historyNone_->GetValue() ? 1 : 0);
  SetCData2DoubleData(record, 2, shown(interval_, 2));
  RefillFlag = 1;
  CVelkora08Doc* doc = GetDocument();
  if (doc == nullptr || doc->GetModel() == nullptr) return;
  // What the form shows unchanged is no edit: opening or leaving the form must not make one.
  const CData2* stored = GetVK08WaveCaseDataItem(doc->GetModel(), group, MenuIndex());
  if (stored && CompareCData2(stored, record) == 0) return;
  doc->UpdateModel(this, ModelCopy, GetDataKind(), group, PosItem(3), -1, 0);
}

void CWaveCase2View::SubmitAndRefill() {
  SubmitChange();
  FillGrid();
  RefillFlag = 1;
  RedrawFlag = 1;
  ShowGrid();
}

void CWaveCase2View::OnCellChanged(int, int column) {
  // A new wave name is handled with the choice that follows it.
  if (column != 1) SubmitChange();
}

void CWaveCase2View::OnCellCommitted(int, int) {
  // A pasted wave name is the pick of that entry of the list: the entry that chooses a wave opens
  // no dialog from a paste, so the row keeps its wave; "no wave" asks as the pick does.
  for (int i = 0; ShownTable && i < GetCData2ExtSize(ShownTable); ++i) {
    CData2* shown = GetCData2ExtData(ShownTable, i);
    const CData2* before = GetCData2ExtData(BackupTable, i);
    if (shown == nullptr || before == nullptr) continue;
    const std::string choice = CData2Text(shown, 1);
    const std::string previous = CData2Text(before, 1);
    if (choice == previous) continue;
    if (choice == kChooseWave)
      SetCData2StrData(shown, 1, previous.c_str());
    else if (choice == kNoWave)
      TakeNoWave(shown, previous);
  }
  RedrawFlag = 1;
  SubmitChange();
  FillGrid();
  ShowGrid();
}

void CWaveCase2View::OnChoiceMade(int row, int column) {
  SetFocus();
  int helpIds[100] = {};
  CVelkora08Doc* doc = GetDocument();
  CAppServices* app = doc ? doc->GetApp() : nullptr;
  const std::string install = app ? app->GetInstallFolder() : std::string();
  SetOndrelMessageDlgTitle(WaveRecord, "Velkora2013");
  SetOndrelHelpID(WaveRecord, helpIds, plat::Format("%s/%s/Velkora2013.chm", install.c_str(), "HELP").c_str());
  if (column != 1) {
    SubmitChange();
    return;
  }
  CData2* shown = ShownTable ? GetCData2ExtData(ShownTable, row - 1) : nullptr;
  const CData2* before = GetCData2ExtData(BackupTable, row - 1);
  if (shown == nullptr || before == nullptr) return;
  const std::string choice = CData2Text(shown, 1);
  const std::string previous = CData2Text(before, 1);

  if (choice == kChooseWave) {
    // Counted over the document's model: the copy holds only this group's cases.
    if (GetVK08WaveItemNum(doc ? doc->GetModel() : ModelCopy, 0) > kWaveCaseMaxWaves) {
      plat::MessageBox(plat::ui::ToHandle(this), "地震波数の最大値を超えました", "", plat::kMbOk);
      // The row shows its wave again, so that no later submission stores the choice itself.
      SetCData2StrData(shown, 1, previous.c_str());
      RefillFlag = 1;
      RedrawFlag = 1;
      ShowGrid();
      return;
    }
    SaveLatticorColumnWidth(GridHandle, GridName.c_str(), kWidthSection);
    std::string dataFolder = doc ? doc->GetDataFolder() : std::string();
    if (dataFolder.empty() && app) dataFolder = app->GetScratchFolder();
    ShowOndrelDlgAddWave(wxGetTopLevelParent(this), plat::ui::ToHandle(this), row, WaveRecord, 0, install.c_str(),
                         dataFolder.c_str(), app ? app->GetWaveFolder().c_str() : "",
                         app ? app->GetDefaultWaveFolder().c_str() : "", 7, 0);
    return;
  }
  if (choice == kNoWave) {
    TakeNoWave(shown, previous);
    SubmitAndRefill();
  }
}

void CWaveCase2View::TakeNoWave(CData2* shown, const std::string& previous) {
  bool remove = true;
  if (previous != kNoWave)
    remove = plat::MessageBox(plat::ui::ToHandle(this), "選択された地震波を削除します。よろしいですか？", "",
                              plat::kMbYesNo) == plat::kIdYes;
  if (remove) {
    SetCData2StrData(shown, 1, kNoWave);
    for (int k = 0; k < 3; ++k) SetCData2DoubleData(shown, k, 0);
  } else {
    SetCData2StrData(shown, 1, previous.c_str());
  }
}

void CWaveCase2View::OnWaveMessage(plat::ui::PostedMessageEvent& event) {
  const bool added = event.Number() == WM_WAVE_ADD;
  if ((!added && event.Number() != WM_WAVE_DLG_CLOSED) || event.WParam() != reinterpret_cast<uintptr_t>(WaveRecord)) {
    event.Skip();
    return;
  }
  CData2* row = ShownTable ? GetCData2ExtData(ShownTable, static_cast<int>(event.LParam()) - 1) : nullptr;
  const CData2* before = GetCData2ExtData(BackupTable, static_cast<int>(event.LParam()) - 1);
  if (row == nullptr || before == nullptr || GridHandle == nullptr) return;
  if (added) {
    char text[kTextBuffer];
    GetCSeismicWaveInfoStrData(WaveRecord, kWaveName, text, sizeof text);
    SetCData2StrData(row, 1, text);
    SetCData2DoubleData(row, 0, GetCSeismicWaveInfoDoubletData(WaveRecord, kWaveDuration));
    SetCData2DoubleData(row, 1, GetCSeismicWaveInfoDoubletData(WaveRecord, kWaveMaxAcceleration));
    SetCData2DoubleData(row, 2, GetCSeismicWaveInfoDoubletData(WaveRecord, kWaveMaxVelocity));
    GetCSeismicWaveInfoStrData(WaveRecord, kWavePath, text, sizeof text);
    SetCData2StrData(row, 2, text);
    SetCData2LongData(row, 3, GetCSeismicWaveInfoLongData(WaveRecord, kWaveFolderKind));
  } else {
    // Closed without a wave: the name before the choice comes back.
    SetCData2StrData(row, 1, CData2Text(before, 1).c_str());
  }
  SubmitAndRefill();
}

void CWaveCase2View::OnTabOut(int, int) {
  // Tab out of the grid goes on to the analysis time.
  (timeDirect_->GetValue() ? timeDirect_ : timeLongest_)->SetFocus();
}

void CWaveCase2View::OnKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Escape neither closes nor cancels anything.
  if (key == WXK_ESCAPE) return;
  wxWindow* focus = wxWindow::FindFocus();
  const bool inGrid = focus && GridWindow && (focus == GridWindow || GridWindow->IsDescendant(focus));
  // Enter goes on to the next control as Tab does; the grid keeps its own Enter.
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && focus && !inGrid) {
    focus->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    return;
  }
  event.Skip();
}

bool CWaveCase2View::CommitEdit(wxTextCtrl* edit, int item) {
  CData2* record = CaseRecord(MenuIndex());
  if (GetVK08WaveCaseData(ModelCopy, PosItem(2)) == nullptr || record == nullptr) return false;
  const double number = plat::AtoF(FromWx(edit->GetValue()));
  auto shown = [&](wxTextCtrl* other) { return other == edit ? number : plat::AtoF(FromWx(other->GetValue())); };
  const std::string refusal = CaseTimeRefusal(item, shown(time_), shown(step_), shown(interval_));
  if (!refusal.empty()) {
    // Refused where it is typed; the edit shows the value the case keeps.
    coretext::Message(refusal, plat::kMbOk | plat::kMbIconWarning);
    edit->ChangeValue(ToWx(FormatTrimmed(GetCData2DoubleData(record, item))));
    return false;
  }
  if (number != GetCData2DoubleData(record, item)) {
    SubmitChange();
    edit->ChangeValue(ToWx(FormatTrimmed(number)));
    return true;
  }
  return false;
}

void CWaveCase2View::OnAnalysisTimeModeClicked() {
  if (CaseRecord(MenuIndex()) == nullptr) return;
  if (timeDirect_->GetValue()) {
    time_->Enable();
    if (plat::AtoF(FromWx(time_->GetValue())) == 0) ShowAnalysisTime();
  } else {
    time_->Disable();
    ShowAnalysisTime();
  }
  SubmitChange();
}

void CWaveCase2View::OnHistoryModeClicked() {
  interval_->Enable(historyKeep_->GetValue());
  SubmitChange();
}

void CWaveCase2View::OnAnalysisTimeKillFocus() {
  if (CaseRecord(MenuIndex()) == nullptr) return;
  CommitEdit(time_, 0);
  if (timeLongest_->GetValue()) OnAnalysisTimeModeClicked();
}

void CWaveCase2View::OnTimeStepKillFocus() { CommitEdit(step_, 1); }

void CWaveCase2View::OnHistoryIntervalKillFocus() {
  // The interval stored is that of the text as it is shown again.
  if (CommitEdit(interval_, 2)) SubmitChange();
}

void CWaveCase2View::LayoutGrid(int, int) {
  const wxSize client = GetClientSize();
  if (lower_) lower_->SetSize(0, kWaveCaseGridHeight, client.GetWidth(), std::max(0, client.GetHeight() - kWaveCaseGridHeight));
  if (GridWindow == nullptr) return;
  GridWindow->SetSize(0, 0, client.GetWidth(), kWaveCaseGridHeight);
  GridWindow->Refresh();
}

void CWaveCase2View::ResizeGrid(int, int cx, int cy) { LayoutGrid(cx, cy); }

int CWaveCase2View::PumpGrid() {
  PumpLatticorMessage(GridHandle);
  PumpMessages();
  return 0;
}
