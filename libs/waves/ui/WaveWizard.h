// The wave conversion wizard: a sheet of six pages (summary, source, delimited or header
// parameters, fixed-width parameters, peaks, summary again) over the wave under conversion
// and two work records. The pages hold their fields and the states of their controls; a
// window, when there is one, shows them through a PageView.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WavePlot.h"
#include "WaveWorkInfo.h"

class CSeismicWaveInfo;
struct WaveValueRange;

namespace ondrel {

// Wizard buttons, as the sheet's set-buttons message takes them.
constexpr unsigned kWizBack = 1;
constexpr unsigned kWizNext = 2;
constexpr unsigned kWizFinish = 4;

constexpr int kIdHelp = 9;             // the sheet's Help button
constexpr int kIdHelpButton = 2004;    // a page's Help button
constexpr int kIdHelpCommand = 57670;  // the class library's help command

enum WizardPageId {
  kPageSummary = 106,
  kPageSource = 107,
  kPageDelimited = 108,
  kPageFixedWidth = 109,
  kPagePeaks = 110,
};

// Which page was left last.
enum LeftPageCode {
  kLeftNone = -1,
  kLeftFirst = 0,
  kLeftSource = 1,
  kLeftDelimited = 2,
  kLeftFixedWidth = 3,
  kLeftPeaks = 4,
  kLeftFinal = 5,
};

// Folder mask bits of the add-wave dialog that the pages follow.
constexpr int kMaskIndividual = 1;
constexpr int kMaskCommon = 2;
constexpr int kMaskStandard = 4;
constexpr int kMaskHideDataKind = 0x1000;

struct ControlState {
  bool shown = true;
  bool readOnly = false;
  bool enabled = true;
  bool tabStop = true;
};

// A field of a page and the control that shows it.
struct FieldBinding {
  enum Kind {
    kText,
    kInt,
    kDouble,
    kRadio
  };
  int id = 0;
  Kind kind = kText;
  void* member = nullptr;  // std::string, int, double, or int (radio index)
  int radioCount = 0;      // radios id .. id + radioCount - 1
};

class PageView {
 public:
  virtual ~PageView() = default;
  // Fields to controls (save false) or back (save true). False when a field could not be
  // read; its message has been shown and the field kept.
  virtual bool Exchange(bool save) = 0;
  // Control states changed.
  virtual void ControlsChanged() = 0;
  // The page's drawing changed.
  virtual void Redraw() = 0;
};

class CWaveSheet;

class CHomePropPage {
 public:
  explicit CHomePropPage(int dialogId);
  virtual ~CHomePropPage() = default;
  CHomePropPage(const CHomePropPage&) = delete;
  CHomePropPage& operator=(const CHomePropPage&) = delete;

  int DialogId() const { return dialogId_; }
  const std::vector<FieldBinding>& Bindings() const { return bindings_; }
  // The state of a control; controls never touched are shown, writable and enabled.
  ControlState Control(int id) const;

  bool UpdateData(bool save);

  virtual void OnInitDialog();
  virtual bool OnSetActive();
  // Refuses the move when the fields cannot be read.
  virtual bool OnKillActive();
  // 0 the adjacent page, -1 stay, otherwise the dialog number of the page to go to.
  virtual int OnWizardNext() { return 0; }
  virtual int OnWizardBack() { return 0; }
  // True to close the sheet.
  virtual bool OnWizardFinish() { return true; }
  // The class library's help command opens the page's own help; true when handled.
  bool OnCommand(int command);

  int helpNumber;
  int folderMask = 0;
  CWaveSheet* sheet = nullptr;
  PageView* view = nullptr;

 protected:
  void Bind(int id, FieldBinding::Kind kind, void* member, int radioCount = 0);
  void ShowControl(int id, bool show);
  void SetReadOnly(int id, bool readOnly);
  void EnableControl(int id, bool enable);
  void SetTabStop(int id, bool tabStop);
  void ControlsChanged();
  // The fields read back and the page's code left in the sheet; false when they cannot be read.
  bool LeaveAs(int code);
  // The message of a refusal; the page stays.
  static int Refuse(const std::string& message);
  // False, after the message naming the field and its range, when the value lies outside it.
  static bool Within(const WaveValueRange& range, double value);

 private:
  int dialogId_;
  std::vector<FieldBinding> bindings_;
  std::map<int, ControlState> controls_;
};

class CWaveSheet {
 public:
  explicit CWaveSheet(std::string caption);

  enum Outcome {
    kRunning,
    kFinished,
    kCancelled
  };

  void AddPage(CHomePropPage& page);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  CHomePropPage& PageAt(int i) const { return *pages_[static_cast<size_t>(i)]; }
  int ActiveIndex() const { return active_; }
  CHomePropPage* ActivePage() const { return active_ >= 0 ? pages_[static_cast<size_t>(active_)] : nullptr; }

  // The buttons of a wizard; each does nothing unless its button is offered.
  bool Start();
  bool Next();
  bool Back();
  bool Finish();
  void Cancel();
  // F1, the Help buttons: help by the active page's position.
  void OnHelp() const;

  void SetWizardButtons(unsigned flags);
  void SetTitle(const std::string& text);

  // After Finish: 1 when the wave differs from the initial record's.
  int IsWaveChanged() const;
  // Before the save: name and folder kind into the working record, its samples zeroed.
  void PrepareFinish();

  std::string caption;
  int lastLeftPage = kLeftNone;
  CWaveWorkInfo* initialInfo = nullptr;
  CWaveWorkInfo* workingInfo = nullptr;
  CSeismicWaveInfo* wave = nullptr;
  int restorePending = 0;
  int saveResult = 0;
  bool helpButtons = false;

  Outcome outcome = kRunning;
  unsigned buttons = 0;
  std::string title;
  // Called whenever buttons, title or the active page changed.
  std::function<void()> onChange;

 private:
  bool Activate(int index);
  int IndexOf(int dialogId) const;
  void Changed() const;

  std::vector<CHomePropPage*> pages_;
  std::vector<bool> created_;
  int active_ = -1;
};

// "地震波の情報 n/6" as the sheet's title.
void SetStepTitle(CWaveSheet& sheet, int step);

// Page 106, first and last: the wave's summary and its plot.
class CTabWaveInfo1 : public CHomePropPage {
 public:
  CTabWaveInfo1();
  void OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  bool OnWizardFinish() override;
  // Draws the plot into the frame's rectangle.
  void Paint(DrawSurface& dc, const IRect& frame);

  std::string name;
  std::string nameLabel;
  std::string kind;
  int count = 0;
  double timeStep = 0.0;
  double duration = 0.0;
  double maxAcceleration = 0.0;
  double maxVelocity = 0.0;
  double maxDisplacement = 0.0;

  WavePlot plot;
  // The plot frame's client size; a window sets its own before the page is shown.
  int32_t plotWidth = 460;
  int32_t plotHeight = 200;

 private:
  void FillFromWave();
  void RebuildPlot();
};

// Page 107: the source file, its type and where the wave is kept.
class CTabWaveInfo2 : public CHomePropPage {
 public:
  CTabWaveInfo2();
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  // A radio was clicked or the path edited.
  void OnFieldChanged();
  // The file chosen in the open dialog.
  void SetBrowsedPath(const std::string& chosen);

  std::string path;
  int dataKind = -1;
  int sourceType = -1;
  std::string initialFolder;
};

// The largest velocity (cm/s) and displacement (cm) of a record of `count` accelerations taken
// every `step` seconds, each multiplied by `scale` (cm/s2).
void IntegratedPeaks(const double* samples, int count, double step, double scale, double& velocity,
                     double& displacement);

// What pages 108 and 109 share: count, time step, duration and scale as typed.
class CReadParamPage : public CHomePropPage {
 public:
  using CHomePropPage::CHomePropPage;
  // A change of the count or the time step.
  void RecomputeDuration();
  // The time step edit lost the focus.
  void OnTimeStepKillFocus();
  // One of the scale presets 2022 to 2024.
  void OnScalePreset(int button);

  int startRow = 0;
  std::string countText;
  std::string timeStepText;
  std::string durationText;
  std::string scaleText;
  int count = 0;
  double timeStep = 0.0;
  double duration = 0.0;
  double scale = 0.0;

 protected:
  void FillCommonFromWave();
  void ParseTexts();
  // The checks of count, time step and scale, in this order, each with its message.
  bool CountStepAndScaleAccepted();
  // Start row, count, time step, duration and scale into the wave.
  void StoreCommon();
  // Imports `count` samples into the working record and takes the peak; false after the
  // refusal of a short source.
  bool ImportAndTakePeak();
};

// Page 108: delimited text and the sources that carry their own header.
class CTabWaveInfo3 : public CReadParamPage {
 public:
  CTabWaveInfo3();
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
};

// Page 109: fixed-width text.
class CTabWaveInfo4 : public CReadParamPage {
 public:
  CTabWaveInfo4();
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override { return kPageSource; }

  int startColumn = 0;
  int valuesPerLine = 0;
  int digitsPerValue = 0;
};

// Page 110: the three peak values.
class CTabWaveInfo5 : public CHomePropPage {
 public:
  CTabWaveInfo5();
  bool OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  // Edit 2006, 2007 or 2008 lost the focus.
  void OnPeakKillFocus(int id);

  std::string accelerationText;
  std::string velocityText;
  std::string displacementText;
  double maxAcceleration = 0.0;
  double maxVelocity = 0.0;
  double maxDisplacement = 0.0;
};

// The six pages and the sheet over an initial and a working record, as the add-wave dialog
// builds them: caption "追加" for a new conversion, "編集" for an edit.
struct WaveWizard {
  WaveWizard(const std::string& caption, CWaveWorkInfo& initial, CWaveWorkInfo& working, int folderMask,
             const std::string& initialFolder);
  CTabWaveInfo1 first;
  CTabWaveInfo2 source;
  CTabWaveInfo3 delimited;
  CTabWaveInfo4 fixedWidth;
  CTabWaveInfo5 peaks;
  CTabWaveInfo1 last;
  CWaveSheet sheet;
};

// Control ids of the pages.
namespace idc {
// 106
constexpr int kFinishText = 2023;
constexpr int kPlotFrame = 2014;
constexpr int kNameLabel = 2005;
constexpr int kName = 2006;
constexpr int kKind = 2007;
constexpr int kKindLabel = 2024;
constexpr int kCount = 2008;
constexpr int kTimeStep = 2009;
constexpr int kDuration = 2010;
constexpr int kMaxAcceleration = 2011;
constexpr int kMaxVelocity = 2012;
constexpr int kMaxDisplacement = 2013;
// 107
constexpr int kSourcePath = 2006;
constexpr int kBrowse = 2015;
constexpr int kDataKindGroup = 2024;
constexpr int kIndividual = 2016;
constexpr int kCommon = 2017;
constexpr int kFirstSourceType = 2018;
// 108 and 109
constexpr int kStartRow = 2006;
constexpr int kPreset1 = 2022;
constexpr int kPreset2 = 2023;
constexpr int kPreset3 = 2024;
// 110
constexpr int kPeakAcceleration = 2006;
constexpr int kPeakVelocity = 2007;
constexpr int kPeakDisplacement = 2008;
}  // namespace idc

// The time step as the pages show it: three decimals, more where three would change it.
std::string FormatTimeStep(double step);
// A stored read scale as the pages show it: six significant digits, more where six would change it.
std::string FormatScale(double scale);

}  // namespace ondrel
