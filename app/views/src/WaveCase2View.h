// The wave-case form: one analysis case of a wave group. The grid at the top has one row per
// input direction (X, Y, the rotation about Z) with its wave and how its amplitude is set; the
// controls below hold the analysis time, the time step and the time-history output. A wave is
// chosen in the wave library's modeless add-wave dialog, which reports back by posted messages.
#pragma once

#include <string>

#include "GridCtrlFormView.h"

class CData2;
class CSeismicWaveInfo;
class wxKeyEvent;
class wxRadioButton;
class wxScrolledWindow;
class wxTextCtrl;

// Control ids of the form.
constexpr int WAVECASE_ID_TIME_LONGEST = 1051;
constexpr int WAVECASE_ID_TIME_DIRECT = 1052;
constexpr int WAVECASE_ID_TIME = 1053;
constexpr int WAVECASE_ID_STEP = 1054;
constexpr int WAVECASE_ID_HISTORY_KEEP = 1055;
constexpr int WAVECASE_ID_HISTORY_INTERVAL = 1056;
constexpr int WAVECASE_ID_HISTORY_NONE = 1057;
constexpr int WAVECASE_ID_TIME_GROUP = 1058;
// Height of the grid at the top of the form, in pixels.
constexpr int kWaveCaseGridHeight = 150;
// The most waves the cases of a model may name before the add-wave dialog is refused.
constexpr int kWaveCaseMaxWaves = 20;

class CWaveCase2View : public CGridCtrlFormView {
 public:
  CWaveCase2View(wxWindow* parent, CVelkora08Doc* document);
  ~CWaveCase2View() override;

  void OnInitialUpdate() override;
  void OnUpdate(CUpdateSender* sender, int hint, CCommand* command) override;
  // Rebuilds the three direction rows, their choice lists and the controls from the case.
  void FillGrid() override;
  void ShowGrid() override;
  // The rows and the controls into the case, then the case to the document.
  void SubmitChange() override;
  void OnCellChanged(int row, int column) override;
  void OnCellCommitted(int row, int column) override;
  // A choice in the grid: the wave name column opens the add-wave dialog or removes the wave.
  void OnChoiceMade(int row, int column) override;
  void OnTabOut(int row, int column) override;
  void ResizeGrid(int type, int cx, int cy) override;

  // What the frame asks of the form.
  void LayoutGrid(int cx, int cy);
  int PumpGrid();

  // The analysis time edit: the longest wave duration, or the typed time, with two decimals.
  void ShowAnalysisTime();
  void OnAnalysisTimeModeClicked();
  void OnHistoryModeClicked();
  void OnAnalysisTimeKillFocus();
  void OnTimeStepKillFocus();
  void OnHistoryIntervalKillFocus();

  // The number format of the three edits: six decimals with up to five trailing zeros cut,
  // so that at least one decimal stays (0.005, 1.0, 120.0).
  static std::string FormatTrimmed(double value);

  // The record the add-wave dialog fills; its messages carry it.
  CSeismicWaveInfo* GetWaveRecord() const { return WaveRecord; }
  CData2Ext* GetBackupTable() const { return BackupTable; }

 private:
  int PosItem(int index);
  // The case record of the frame's group and `caseIndex`; null when it is gone.
  CData2* CaseRecord(int caseIndex);
  int MenuIndex();
  void MakeControls();
  // Submit, refill and rebuild: what every change of a row ends with.
  void SubmitAndRefill();
  // "No wave" for a row that showed `previous`: asked first when the row had a wave; the wave's
  // peaks go with it, or the row keeps its wave.
  void TakeNoWave(CData2* shown, const std::string& previous);
  // Leaving an edit: a changed number is submitted and shown in the edit's own format.
  bool CommitEdit(wxTextCtrl* edit, int item);
  void OnWaveMessage(plat::ui::PostedMessageEvent& event);
  void OnKey(wxKeyEvent& event);

  CData2Ext* BackupTable = nullptr;
  CData2Ext* WaveNameChoices = nullptr;
  CData2Ext* ScalingChoices = nullptr;
  CSeismicWaveInfo* WaveRecord = nullptr;

  // The part below the grid, with every control of the form.
  wxScrolledWindow* lower_ = nullptr;
  wxRadioButton* timeLongest_ = nullptr;
  wxRadioButton* timeDirect_ = nullptr;
  wxTextCtrl* time_ = nullptr;
  wxTextCtrl* step_ = nullptr;
  wxRadioButton* historyKeep_ = nullptr;
  wxRadioButton* historyNone_ = nullptr;
  wxTextCtrl* interval_ = nullptr;
};
