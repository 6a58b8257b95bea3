/*
 * Runs the wizard that names a wave, picks its source file, sets how it is read, confirms its
 * peaks and saves it converted. CWaveSheet asks the active page for the target (-1 stay, 0 the
 * neighbour, otherwise a dialog id), lets it store its fields through OnKillActive, then activates
 * the target. The pages share the sheet's wave, which points into the working record, and
 * lastLeftPage, from which OnSetActive decides whether to refill its fields or keep what was
 * typed. The summary page serves both as the first step and as the last.
 */
#include "WaveWizard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "OndrelApp.h"
#include "SeismicWaveInfo.h"
#include "WaveImport.h"
#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace ondrel {

namespace {

// The blank at the end separates the title from the step, as in "地震波の情報 1/6".
const char kStepTitle[] = "地震波の情報 ";
constexpr int kStepCount = 6;

// The name of a wave reaches the solver input as one field of at most this many bytes.
constexpr size_t kWaveNameBytes = 59;

int ToInt(const std::string& text) {
  // Where long is wider than int, a number too large is held at the int limit instead of wrapping
  // round to one that might pass a range check.
  const long v = plat::AtoI(text);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// The extension of a path from its last "." on, the whole path when it has none.
std::string ExtensionFromLastDot(const std::string& path) {
  // A dot in a folder name counts as well: "dir.vwv/wave" gives ".vwv/wave", which is not taken
  // for a ".vwv" file.
  const size_t dot = plat::FindLastChar(path, '.');
  return dot == std::string::npos ? path : path.substr(dot);
}

// Converted files keep their path in a member of their own. CTabWaveInfo2::OnWizardNext stores the
// path by the same rule, so the two have to change together.
std::string SourcePathOf(const CSeismicWaveInfo& wave) {
  return wave.sourceType == kWaveSourceVwv || wave.sourceType == kWaveSourceRecord ? wave.convertedSourcePath
                                                                                   : wave.sourceName;
}

}  // namespace

std::string FormatTimeStep(double step) {
  // Three decimals as shown to the engineer; a step that three decimals would change (a
  // record at 0.0025 s) keeps the digits it needs, for the text is what is stored.
  for (int decimals = 3; decimals <= 9; ++decimals) {
    // 0.01 is done at once as "0.010"; 0.0025 does not read back equal with three decimals and
    // passes with four.
    std::string text = plat::Format("%.*f", decimals, step);
    if (plat::AtoF(text) == step) return text;
  }
  // Reached by a step that needs more than nine decimals, such as 1/1024, which becomes
  // "0.0009765625".
  return plat::Format("%.15g", step);
}

std::string FormatScale(double scale) {
  // Six significant digits as shown to the engineer; a scale they would change (one typed with
  // more digits) keeps the digits it needs, for the text is what is stored again.
  std::string text = plat::Format("%g", scale);
  // 0.1234567 becomes "0.123457" first, does not read back equal, and passes with seven digits.
  // Seventeen are enough to tell any two doubles apart, so the loop need not go further.
  for (int digits = 7; digits <= 17 && plat::AtoF(text) != scale; ++digits) text = plat::Format("%.*g", digits, scale);
  return text;
}

// ---- page base ----

CHomePropPage::CHomePropPage(int dialogId) : helpNumber(dialogId), dialogId_(dialogId) {}

// An id nobody has touched gives the default state, and the lookup adds no entry for it.
ControlState CHomePropPage::Control(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? ControlState() : it->second;
}

// The member is kept as an untyped pointer, so the kind has to match its type (kText a
// std::string, kInt and kRadio an int, kDouble a double), and the page must stay where it is while
// the binding is in use.
void CHomePropPage::Bind(int id, FieldBinding::Kind kind, void* member, int radioCount) {
  FieldBinding b;
  b.id = id;
  b.kind = kind;
  b.member = member;
  b.radioCount = radioCount;
  bindings_.push_back(b);
}

// These four setters only note the state, creating a default entry at the first use of an id. The
// view hears of it when the page calls ControlsChanged.
void CHomePropPage::ShowControl(int id, bool show) { controls_[id].shown = show; }
void CHomePropPage::SetReadOnly(int id, bool readOnly) { controls_[id].readOnly = readOnly; }
void CHomePropPage::EnableControl(int id, bool enable) { controls_[id].enabled = enable; }
void CHomePropPage::SetTabStop(int id, bool tabStop) { controls_[id].tabStop = tabStop; }

void CHomePropPage::ControlsChanged() {
  if (view) view->ControlsChanged();
}

// True reads the fields into the bound members, false writes the members out. Without a view it
// succeeds and the members stand as they are, so the pages also run with no window.
bool CHomePropPage::UpdateData(bool save) { return view ? view->Exchange(save) : true; }

// The code is recorded only when the fields could be read; a failed read keeps the page active and
// lastLeftPage as it was.
bool CHomePropPage::LeaveAs(int code) {
  if (!UpdateData(true)) return false;
  sheet->lastLeftPage = code;
  return true;
}

// Gives -1 so that an OnWizardNext can report and stay on its page in one return statement.
int CHomePropPage::Refuse(const std::string& message) {
  OndrelError(message);
  return -1;
}

// Reports the refusal itself. Callers chain the checks with &&, so the first value out of range
// ends the chain and only one message appears.
bool CHomePropPage::Within(const WaveValueRange& range, double value) {
  if (range.Holds(value)) return true;
  Refuse(WaveRangeMessage(range));
  return false;
}

void CHomePropPage::OnInitDialog() { UpdateData(false); }

bool CHomePropPage::OnSetActive() { return true; }

bool CHomePropPage::OnKillActive() { return UpdateData(true); }

bool CHomePropPage::OnCommand(int command) {
  if (command != kIdHelpCommand) return false;
  App().WinHelp(helpNumber);
  return true;
}

// ---- sheet ----

CWaveSheet::CWaveSheet(std::string caption) : caption(std::move(caption)) {}

// Keeps a plain pointer: the page has to outlive the sheet. created_ grows along with pages_ and
// shares its index.
void CWaveSheet::AddPage(CHomePropPage& page) {
  page.sheet = this;
  pages_.push_back(&page);
  created_.push_back(false);
}

void CWaveSheet::Changed() const {
  if (onChange) onChange();
}

// The first page with the id wins, and -1 for an unknown id is caught by the range checks in Next
// and Back.
int CWaveSheet::IndexOf(int dialogId) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->DialogId() == dialogId) return static_cast<int>(i);
  return -1;
}

bool CWaveSheet::Activate(int index) {
  if (index < 0 || index >= PageCount()) return false;
  // Set before the page's own methods run, so that they already find themselves active.
  // OnInitDialog runs once in the life of a page, OnSetActive at every visit.
  active_ = index;
  CHomePropPage& page = PageAt(index);
  if (!created_[static_cast<size_t>(index)]) {
    created_[static_cast<size_t>(index)] = true;
    page.OnInitDialog();
  }
  page.OnSetActive();
  Changed();
  return true;
}

bool CWaveSheet::Start() {
  outcome = kRunning;
  return Activate(0);
}

// Finish takes the place of Next: while the Finish flag is set, Next does nothing.
bool CWaveSheet::Next() {
  CHomePropPage* page = ActivePage();
  if (outcome != kRunning || page == nullptr || !(buttons & kWizNext) || (buttons & kWizFinish)) return false;
  const int r = page->OnWizardNext();
  if (r == -1) return false;
  const int target = r == 0 ? active_ + 1 : IndexOf(r);
  if (target < 0 || target >= PageCount()) return false;
  // Has to come after the page accepted its input and before Activate, because it records
  // lastLeftPage and the target's OnSetActive reads that.
  if (!page->OnKillActive()) return false;
  return Activate(target);
}

bool CWaveSheet::Back() {
  CHomePropPage* page = ActivePage();
  if (outcome != kRunning || page == nullptr || !(buttons & kWizBack)) return false;
  const int r = page->OnWizardBack();
  if (r == -1) return false;
  const int target = r == 0 ? active_ - 1 : IndexOf(r);
  if (target < 0 || target >= PageCount()) return false;
  if (!page->OnKillActive()) return false;
  return Activate(target);
}

bool CWaveSheet::Finish() {
  CHomePropPage* page = ActivePage();
  if (outcome != kRunning || page == nullptr || !(buttons & kWizFinish)) return false;
  // OnKillActive is not called on this way out, so the page has to do all its storing in
  // OnWizardFinish. When it refuses, the wizard keeps running.
  if (!page->OnWizardFinish()) return false;
  outcome = kFinished;
  Changed();
  return true;
}

void CWaveSheet::Cancel() {
  if (outcome != kRunning) return;
  // Only the outcome changes. What the pages have written into the working record so far stays
  // there.
  outcome = kCancelled;
  Changed();
}

// Help for the sheet goes by the page's position counted from 1, not by the helpNumber that the
// page's own command uses.
void CWaveSheet::OnHelp() const {
  if (active_ < 0) return;
  App().WinHelp(active_ + 1);
}

// Replaces the whole set of flags. Next, Back and Finish test the same flags, so this decides what
// the sheet accepts and not just what it shows.
void CWaveSheet::SetWizardButtons(unsigned flags) {
  buttons = flags;
  Changed();
}

void CWaveSheet::SetTitle(const std::string& text) {
  title = text;
  Changed();
}

// The two parameter pages count as steps 3 and 4 and one run passes only one of them: a
// fixed-width source shows 1, 2, 4, 5, 6, the other sources 1, 2, 3, 5, 6.
void SetStepTitle(CWaveSheet& sheet, int step) { sheet.SetTitle(plat::Format("%s%d/%d", kStepTitle, step, kStepCount)); }

// Without an initial wave to compare with, the wave counts as changed. The doubles are compared
// exactly, which is why FormatTimeStep and FormatScale keep every digit a value needs: a mere pass
// through the text fields must not look like an edit.
int CWaveSheet::IsWaveChanged() const {
  if (initialInfo == nullptr || initialInfo->wave == nullptr) {
    OndrelError("元地震情報NULL");
    return 1;
  }
  const CSeismicWaveInfo& a = *initialInfo->wave;
  const CSeismicWaveInfo& b = *wave;
  if (a.waveName != b.waveName || a.sourceName != b.sourceName || a.folderKind != b.folderKind ||
      a.sourceType != b.sourceType || a.startRow != b.startRow || a.sampleCount != b.sampleCount ||
      a.timeStep != b.timeStep || a.scale != b.scale || a.maxAcceleration != b.maxAcceleration ||
      a.maxVelocity != b.maxVelocity || a.maxDisplacement != b.maxDisplacement)
    return 1;
  // Column, values per line and digits do not matter to a delimited source, so a difference there
  // is no change.
  if (b.sourceType != kWaveSourceDelimited &&
      (a.startColumn != b.startColumn || a.valuesPerLine != b.valuesPerLine || a.digitsPerValue != b.digitsPerValue))
    return 1;
  return 0;
}

void CWaveSheet::PrepareFinish() {
  // A name the record already has is kept; only an empty one takes the name of the wave.
  if (workingInfo->name.empty()) workingInfo->name = wave->waveName;
  workingInfo->folderKind = wave->folderKind;
  workingInfo->ResizeSamples(wave->sampleCount);
}

// ---- page 106 ----

CTabWaveInfo1::CTabWaveInfo1() : CHomePropPage(kPageSummary) {
  Bind(idc::kNameLabel, FieldBinding::kText, &nameLabel);
  Bind(idc::kName, FieldBinding::kText, &name);
  Bind(idc::kKind, FieldBinding::kText, &kind);
  Bind(idc::kCount, FieldBinding::kInt, &count);
  Bind(idc::kTimeStep, FieldBinding::kDouble, &timeStep);
  Bind(idc::kDuration, FieldBinding::kDouble, &duration);
  Bind(idc::kMaxAcceleration, FieldBinding::kDouble, &maxAcceleration);
  Bind(idc::kMaxVelocity, FieldBinding::kDouble, &maxVelocity);
  Bind(idc::kMaxDisplacement, FieldBinding::kDouble, &maxDisplacement);
  ShowControl(idc::kFinishText, false);
}

void CTabWaveInfo1::OnInitDialog() {
  CHomePropPage::OnInitDialog();
  ClearPlot(plot);
  if (view) view->Redraw();
}

// n samples enclose n - 1 steps, so 3000 samples at 0.01 s last 29.99 s and not 30.
void CTabWaveInfo1::FillFromWave() {
  const CSeismicWaveInfo& w = *sheet->wave;
  name = w.waveName;
  kind = w.folderKind != kWaveFolderIndividual ? "共通" : "個別";
  count = w.sampleCount;
  timeStep = w.timeStep;
  duration = w.timeStep * (w.sampleCount - 1);
  maxAcceleration = w.maxAcceleration;
  maxVelocity = w.maxVelocity;
  maxDisplacement = w.maxDisplacement;
}

void CTabWaveInfo1::RebuildPlot() {
  CSeismicWaveInfo& w = *sheet->wave;
  CWaveWorkInfo& work = *sheet->workingInfo;
  int n = w.sampleCount;
  if (n <= 0) return;
  if (work.SampleCount() < n) {
    // The samples were never imported into this record; the import below fills them.
    try {
      work.samples.resize(static_cast<size_t>(n), 0.0);
    } catch (const std::bad_alloc& e) {
      plat::ReportError(e);
      return;
    }
  }
  // Zeros throughout mean either room just made above or a silent record; reading the source again
  // serves both. The samples must already be n long here, for the range test and for the import,
  // which gets only a pointer.
  const bool allZero = std::all_of(work.samples.begin(), work.samples.begin() + n, [](double v) { return v == 0.0; });
  if (allZero) n = ImportSourceSamples(w, work.samples.data());
  // From here n is what the import delivered, and only that many samples are drawn. With none, the
  // previous plot stays.
  if (n <= 0) return;
  BuildWavePlot(plot, plotWidth, plotHeight, w, work.samples.data(), n);
  if (view) view->Redraw();
}

bool CTabWaveInfo1::OnSetActive() {
  if (folderMask & kMaskHideDataKind) {
    ShowControl(idc::kKindLabel, false);
    ShowControl(idc::kKind, false);
  }
  bool plotNow = false;
  // Arriving from a page behind the source page makes this the closing summary with Finish;
  // otherwise it is the opening page with Next.
  if (sheet->lastLeftPage > kLeftSource) {
    helpNumber = 3;
    sheet->SetWizardButtons(kWizBack | kWizFinish);
    ShowControl(idc::kFinishText, true);
    SetReadOnly(idc::kName, true);
    nameLabel = "地震波名：";
    SetStepTitle(*sheet, 6);
    FillFromWave();
    plotNow = true;
  } else {
    sheet->SetWizardButtons(kWizNext);
    ShowControl(idc::kFinishText, false);
    SetReadOnly(idc::kName, false);
    nameLabel = "地震波名(&W)：";
    SetStepTitle(*sheet, 1);
    // Not the first visit: the user has come back from the source page.
    if (sheet->lastLeftPage != kLeftNone) {
      CWaveWorkInfo& working = *sheet->workingInfo;
      if (sheet->restorePending == 1) {
        // Back to the start after the peaks were shown: the state before the wizard returns.
        // The wave keeps the folders it is saved into, which a copy of a record leaves out.
        const CSeismicWaveInfo folders = working.wave ? *working.wave : CSeismicWaveInfo();
        if (sheet->initialInfo && sheet->initialInfo->wave) {
          working = *sheet->initialInfo;
        } else {
          working.name.clear();
          working.ResizeSamples(0);
          working.wave = std::make_unique<CSeismicWaveInfo>();
        }
        working.wave->individualFolder = folders.individualFolder;
        working.wave->commonFolder = folders.commonFolder;
        working.wave->standardFolder = folders.standardFolder;
      }
      // The record may own a new wave object by now, and the sheet's old pointer would be left
      // dangling.
      sheet->wave = working.wave.get();
      const CSeismicWaveInfo& w = *sheet->wave;
      // The name is left out on purpose of this refill, unlike in FillFromWave: the field keeps
      // what the user typed. The plot is not rebuilt on this path either.
      count = w.sampleCount;
      timeStep = w.timeStep;
      duration = w.timeStep * (w.sampleCount - 1);
      maxAcceleration = w.maxAcceleration;
      maxVelocity = w.maxVelocity;
      maxDisplacement = w.maxDisplacement;
      sheet->restorePending = 0;
    } else {
      if (sheet->wave == nullptr) {
        auto fresh = std::make_unique<CSeismicWaveInfo>();
        // Taken before the move; handing over ownership does not change the address of the object.
        sheet->wave = fresh.get();
        sheet->workingInfo->wave = std::move(fresh);
        helpNumber = kPageSummary;
      } else {
        helpNumber = 4;
      }
      FillFromWave();
      // A standard wave offers Finish at once, with a read-only name, and so appears as the last
      // step.
      if (sheet->wave->folderKind == kWaveFolderStandard) {
        sheet->SetWizardButtons(kWizFinish);
        SetReadOnly(idc::kName, true);
        nameLabel = "地震波名：";
        SetStepTitle(*sheet, 6);
      }
      plotNow = true;
    }
  }
  ControlsChanged();
  UpdateData(false);
  if (plotNow) RebuildPlot();
  return true;
}

bool CTabWaveInfo1::OnKillActive() {
  // Tells the two roles apart by the page left before this one, which LeaveAs then overwrites. The
  // boundary has to agree with the test in OnSetActive.
  return LeaveAs(sheet->lastLeftPage < kLeftDelimited ? kLeftFirst : kLeftFinal);
}

int CTabWaveInfo1::OnWizardNext() {
  // The result is held back so that the checks of the name can report first; a failed read of
  // another field stops the step only after them.
  const bool read = UpdateData(true);
  name = std::string(plat::Trim(name, plat::Blanks::AsciiWhite));
  if (name.empty()) return Refuse("地震波名を入力して下さい");
  if (name[0] == '*' || name[0] == '>')
    return Refuse(plat::Format("先頭に'%s'または'%s'が付く名称は指定できません", "*", ">"));
  // The solver input keeps a wave name as one comma-separated field of limited width.
  if (name.find(',') != std::string::npos) return Refuse("地震波名に','(カンマ)は使用できません");
  // size() counts bytes: 29 characters of two bytes take 58 and fit, 30 take 60 and do not.
  if (name.size() > kWaveNameBytes) return Refuse("地震波名は半角59文字(全角29文字)以内で入力して下さい");
  if (!read) return -1;
  sheet->wave->waveName = name;
  UpdateData(false);
  return 0;
}

bool CTabWaveInfo1::OnWizardFinish() {
  // A standard wave is installed converted already: Finish only closes, and says so.
  if (sheet->wave->folderKind == kWaveFolderStandard)
    OndrelMessageBox("標準地震波は変換済みのため、保存するものはありません。", plat::kMbOk | plat::kMbIconInformation);
  // Comes before the save, so that the record's name, folder kind and sample length agree with the
  // wave. A result of -1 keeps the wizard open, any other is handed on in saveResult.
  sheet->PrepareFinish();
  const int result = SaveConvertedWave(*sheet->wave);
  if (result == -1) return false;
  sheet->saveResult = result;
  return true;
}

void CTabWaveInfo1::Paint(DrawSurface& dc, const IRect& frame) {
  if (sheet == nullptr || sheet->wave == nullptr || sheet->wave->sampleCount == 0) return;
  PaintWavePlot(plot, dc, frame);
}

// ---- page 107 ----

CTabWaveInfo2::CTabWaveInfo2() : CHomePropPage(kPageSource) {
  Bind(idc::kSourcePath, FieldBinding::kText, &path);
  Bind(idc::kIndividual, FieldBinding::kRadio, &dataKind, 2);
  Bind(idc::kFirstSourceType, FieldBinding::kRadio, &sourceType, 5);
}

bool CTabWaveInfo2::OnSetActive() {
  sheet->SetWizardButtons(kWizBack | kWizNext);
  SetStepTitle(*sheet, 2);
  const CSeismicWaveInfo& w = *sheet->wave;
  // Only the way forward from the first page refills the fields. Coming back from a parameter page
  // keeps the choices made here.
  if (sheet->lastLeftPage == kLeftFirst) {
    dataKind = w.folderKind;
    sourceType = w.sourceType;
    path = SourcePathOf(w);
    const size_t sep = plat::FindLastSeparator(path);
    // "C:\waves\a.txt" gives "C:\waves". With no separator, or one only at the very start, the
    // path itself is used.
    initialFolder = sep != std::string::npos && sep > 0 ? path.substr(0, sep) : path;
  }
  if (!(folderMask & kMaskIndividual)) ShowControl(idc::kIndividual, false);
  if (!(folderMask & kMaskCommon)) {
    ShowControl(idc::kCommon, false);
  } else if (!(folderMask & kMaskIndividual)) {
    // With only the common folder allowed, the choice is forced after the refill above, so it also
    // overrides the kind the wave came with.
    dataKind = kWaveFolderCommon;
  }
  if (folderMask & kMaskHideDataKind) {
    ShowControl(idc::kDataKindGroup, false);
    ShowControl(idc::kIndividual, false);
    ShowControl(idc::kCommon, false);
  }
  ControlsChanged();
  UpdateData(false);
  return true;
}

// Takes each edit into the members at once, so that a later write to the view, as after browsing,
// sends current values.
void CTabWaveInfo2::OnFieldChanged() { UpdateData(true); }

void CTabWaveInfo2::SetBrowsedPath(const std::string& chosen) {
  path = chosen;
  initialFolder = chosen;
  UpdateData(false);
}

bool CTabWaveInfo2::OnKillActive() { return LeaveAs(kLeftSource); }

int CTabWaveInfo2::OnWizardNext() {
  if (!UpdateData(true)) return -1;
  path = std::string(plat::Trim(path, plat::Blanks::AsciiWhite));
  if (path.empty()) return Refuse("変換(読み込み)を行うファイル名を入力して下さい");
  if (sourceType < kWaveSourceDelimited || sourceType > kWaveSourceRecord) return Refuse("ファイルの種別を指定して下さい");
  // The comparison ignores case, so ".VWV" passes too. Text sources may have any extension.
  if (sourceType == kWaveSourceVwv && plat::CompareNoCase(ExtensionFromLastDot(path), ".vwv") != 0)
    return Refuse("Pellifold変換済ファイルではありません");
  if (sourceType == kWaveSourceRecord && plat::CompareNoCase(ExtensionFromLastDot(path), ".kx5") != 0)
    return Refuse("Velkora変換済ファイルではありません");

  // Path, kind and type go into the wave before the switch, because the header readers get the
  // wave and nothing else to find the source by.
  CSeismicWaveInfo& w = *sheet->wave;
  w.SetWaveFolderKind(dataKind);
  if (sourceType == kWaveSourceVwv || sourceType == kWaveSourceRecord)
    w.convertedSourcePath = path;
  else
    w.sourceName = path;
  w.sourceType = sourceType;
  switch (sourceType) {
    // Returned as an id to jump over the delimited page, which is the neighbour. The other types
    // return 0 and land on that one.
    case kWaveSourceFixedWidth: return kPageFixedWidth;
    case kWaveSourceAccText: {
      double step = 0.0;
      // The header supplies count and step, which the next page then shows read-only. A count
      // below 1 keeps the user here.
      const int n = ReadAccFileHeader(w, &step, std::string());
      if (n < 1) return -1;
      w.sampleCount = n;
      w.timeStep = step;
      w.startRow = 2;
      w.RecomputeDuration();
      break;
    }
    case kWaveSourceVwv:
      if (!ReadVwvFileHeader(w, std::string())) return -1;
      break;
    case kWaveSourceRecord:
      if (!ReadWaveRecordHeader(w, std::string())) return -1;
      break;
    default: break;
  }
  return 0;
}

// ---- pages 108 and 109 ----

void CReadParamPage::RecomputeDuration() {
  // The fields are read first, or the write at the end would put older texts over what was just
  // typed. 3000 samples at 0.01 give "29.990", a count of 0 or less gives "0.000".
  UpdateData(true);
  const int n = ToInt(countText);
  const double step = plat::AtoF(timeStepText);
  durationText = plat::Format("%.3f", n > 0 ? step * (n - 1) : 0.0);
  UpdateData(false);
}

void CReadParamPage::OnTimeStepKillFocus() {
  UpdateData(true);
  timeStepText = FormatTimeStep(plat::AtoF(timeStepText));
  UpdateData(false);
}

// The scale is the quotient of the two numbers to six digits: the first preset gives 2000 /
// 8388608 = "0.000238419". An unknown button returns before anything is touched.
void CReadParamPage::OnScalePreset(int button) {
  double gal = 0, counts = 1;
  switch (button) {
    case idc::kPreset1: gal = 2000, counts = 8388608; break;
    case idc::kPreset2: gal = 3920, counts = 6182761; break;
    case idc::kPreset3: gal = 2000, counts = 6182761; break;
    default: return;
  }
  UpdateData(true);
  scaleText = plat::Format("%g", gal / counts);
  UpdateData(false);
}

void CReadParamPage::FillCommonFromWave() {
  const CSeismicWaveInfo& w = *sheet->wave;
  startRow = w.startRow;
  countText = plat::Format("%d", w.sampleCount);
  // Step and scale go through the formatters that keep their digits, because ParseTexts reads
  // these texts back and StoreCommon puts the result into the wave.
  timeStepText = FormatTimeStep(w.timeStep);
  durationText = plat::Format("%.3f", w.duration);
  scaleText = FormatScale(w.scale);
}

void CReadParamPage::ParseTexts() {
  count = ToInt(countText);
  timeStep = plat::AtoF(timeStepText);
  duration = plat::AtoF(durationText);
  scale = plat::AtoF(scaleText);
}

// Count and step are checked before the duration, which is formed from them.
bool CReadParamPage::CountStepAndScaleAccepted() {
  // A count, step or scale past what the solver files hold would fail or hang later: refused
  // here, where it was typed.
  return Within(kWaveCountRange, count) && Within(kWaveTimeStepRange, timeStep) &&
         Within(kWaveDurationRange, timeStep * (count - 1)) && Within(kWaveScaleRange, scale);
}

void CReadParamPage::StoreCommon() {
  CSeismicWaveInfo& w = *sheet->wave;
  w.startRow = startRow;
  w.sampleCount = count;
  w.timeStep = timeStep;
  // Derived anew from count and step; a duration typed into its field does not reach the wave.
  w.duration = timeStep * (count - 1);
  w.scale = scale;
}

// Needs StoreCommon to have run, since the import reads its layout from the wave. Fills the
// working samples, sets the maximum acceleration, and for text sources the other two peaks.
bool CReadParamPage::ImportAndTakePeak() {
  CSeismicWaveInfo& w = *sheet->wave;
  CWaveWorkInfo& work = *sheet->workingInfo;
  const char* shortSource = "読み込みデータ数だけの加速度データがありません";
  // Every value takes at least one byte of its source: a count beyond the file's size cannot
  // be met, and is refused before room for it is taken.
  const int64_t size = plat::FileSize(SourcePathOf(w));
  // A file of 4000 bytes cannot hold 5000 values. A negative size skips this test and leaves the
  // decision to the import.
  if (size >= 0 && count > size) {
    Refuse(shortSource);
    return false;
  }
  try {
    work.ResizeSamples(count);
  } catch (const std::bad_alloc& e) {
    plat::ReportError(e);
    return false;
  }
  // The import gets only a pointer, so the buffer has to hold count values by now. Fewer values
  // than asked for are refused, not padded.
  const int got = ImportSourceSamples(w, work.samples.data());
  if (got < count) {
    Refuse(shortSource);
    return false;
  }
  double peak = 0.0;
  for (int i = 0; i < count; ++i) peak = std::max(peak, std::fabs(work.samples[static_cast<size_t>(i)]));
  // The samples stay as read and the scale is applied on top: a raw peak of 1000000 at 0.000238419
  // gives 238.419.
  w.maxAcceleration = scale * peak;
  // A text source carries no peaks of its own: the velocity and the displacement come from the
  // accelerations (converted files keep the peaks they were stored with).
  if (w.sourceType <= kWaveSourceAccText)
    IntegratedPeaks(work.samples.data(), count, timeStep, scale, w.maxVelocity, w.maxDisplacement);
  return true;
}

void IntegratedPeaks(const double* samples, int count, double step, double scale, double& velocity,
                     double& displacement) {
  // From rest, the acceleration taken linearly between the samples (exact for such a record),
  // without a baseline correction: a record whose zero is off drifts, as its own integral does.
  double v = 0, d = 0;
  // Fewer than two samples enclose no time, and both peaks stay 0.
  velocity = displacement = 0;
  for (int i = 1; i < count; ++i) {
    const double a0 = scale * samples[i - 1], a1 = scale * samples[i];
    // Uses the velocity at the start of the interval, so it must come before v is advanced. With
    // scale and step 1, the samples 0, 6, 0 give d = 1 and v = 3 after the first interval, then d
    // = 1 + 3 + 2 = 6 and v = 6.
    d += v * step + (2 * a0 + a1) * step * step / 6;
    v += (a0 + a1) * step / 2;
    velocity = std::max(velocity, std::fabs(v));
    displacement = std::max(displacement, std::fabs(d));
  }
}

CTabWaveInfo3::CTabWaveInfo3() : CReadParamPage(kPageDelimited) {
  countText = "0";
  timeStepText = "0";
  Bind(idc::kStartRow, FieldBinding::kInt, &startRow);
  // The numbers from 2007 on belong to the page: CTabWaveInfo4 binds the same ones to other
  // members.
  Bind(2007, FieldBinding::kText, &countText);
  Bind(2008, FieldBinding::kText, &timeStepText);
  Bind(2009, FieldBinding::kText, &durationText);
  Bind(2010, FieldBinding::kText, &scaleText);
}

bool CTabWaveInfo3::OnSetActive() {
  sheet->SetWizardButtons(kWizBack | kWizNext);
  SetStepTitle(*sheet, 3);
  // Going forward from the source page takes the values of the wave; coming back from the peaks
  // keeps the typed texts.
  if (sheet->lastLeftPage == kLeftSource) FillCommonFromWave();
  // What the source's own header fixes cannot be changed here; the scale always can.
  const bool fixedByHeader = sheet->wave->sourceType >= kWaveSourceAccText;
  for (int id : {idc::kStartRow, 2007, 2008}) {
    SetReadOnly(id, fixedByHeader);
    SetTabStop(id, !fixedByHeader);
  }
  // The presets are locked along with the header's values, while the scale field itself stays open
  // for typing.
  for (int id : {idc::kPreset1, idc::kPreset2, idc::kPreset3}) {
    EnableControl(id, !fixedByHeader);
    SetTabStop(id, !fixedByHeader);
  }
  ControlsChanged();
  UpdateData(false);
  return true;
}

bool CTabWaveInfo3::OnKillActive() { return LeaveAs(kLeftDelimited); }

int CTabWaveInfo3::OnWizardNext() {
  const bool read = UpdateData(true);
  ParseTexts();
  // The range checks come before the read result, so a value out of range is named to the user.
  // Nothing is stored until all of them have passed.
  if (!Within(kWaveStartRowRange, startRow) || !CountStepAndScaleAccepted() || !read) return -1;
  StoreCommon();
  if (!ImportAndTakePeak()) return -1;
  // An id, because the neighbour in page order is the fixed-width page.
  return kPagePeaks;
}

CTabWaveInfo4::CTabWaveInfo4() : CReadParamPage(kPageFixedWidth) {
  Bind(idc::kStartRow, FieldBinding::kInt, &startRow);
  Bind(2007, FieldBinding::kInt, &startColumn);
  Bind(2008, FieldBinding::kInt, &valuesPerLine);
  Bind(2009, FieldBinding::kInt, &digitsPerValue);
  Bind(2010, FieldBinding::kText, &countText);
  Bind(2011, FieldBinding::kText, &timeStepText);
  Bind(2012, FieldBinding::kText, &durationText);
  Bind(2013, FieldBinding::kText, &scaleText);
}

bool CTabWaveInfo4::OnSetActive() {
  sheet->SetWizardButtons(kWizBack | kWizNext);
  SetStepTitle(*sheet, 4);
  if (sheet->lastLeftPage == kLeftSource) {
    const CSeismicWaveInfo& w = *sheet->wave;
    FillCommonFromWave();
    startColumn = w.startColumn;
    valuesPerLine = w.valuesPerLine;
    digitsPerValue = w.digitsPerValue;
  }
  UpdateData(false);
  return true;
}

bool CTabWaveInfo4::OnKillActive() { return LeaveAs(kLeftFixedWidth); }

int CTabWaveInfo4::OnWizardNext() {
  const bool read = UpdateData(true);
  ParseTexts();
  if (!Within(kWaveStartRowRange, startRow) || !Within(kWaveStartColumnRange, startColumn) ||
      !Within(kWaveValuesPerLineRange, valuesPerLine) || !Within(kWaveDigitsRange, digitsPerValue) ||
      !CountStepAndScaleAccepted() || !read)
    return -1;
  // The layout has to be in the wave before ImportAndTakePeak, which reads the source by it.
  // Returning 0 suffices here, as the peaks page is the neighbour.
  CSeismicWaveInfo& w = *sheet->wave;
  w.startColumn = startColumn;
  w.valuesPerLine = valuesPerLine;
  w.digitsPerValue = digitsPerValue;
  StoreCommon();
  if (!ImportAndTakePeak()) return -1;
  return 0;
}

// ---- page 110 ----

CTabWaveInfo5::CTabWaveInfo5() : CHomePropPage(kPagePeaks) {
  Bind(idc::kPeakAcceleration, FieldBinding::kText, &accelerationText);
  Bind(idc::kPeakVelocity, FieldBinding::kText, &velocityText);
  Bind(idc::kPeakDisplacement, FieldBinding::kText, &displacementText);
}

bool CTabWaveInfo5::OnSetActive() {
  sheet->SetWizardButtons(kWizBack | kWizNext);
  SetStepTitle(*sheet, 5);
  // Coming back from the closing summary keeps the texts; any other arrival follows a new import
  // and shows its peaks.
  if (sheet->lastLeftPage != kLeftFinal) {
    const CSeismicWaveInfo& w = *sheet->wave;
    accelerationText = plat::Format("%.3f", w.maxAcceleration);
    velocityText = plat::Format("%.3f", w.maxVelocity);
    displacementText = plat::Format("%.3f", w.maxDisplacement);
    UpdateData(false);
    // From now on a return to the opening page puts the initial record back, because the import
    // has already changed the working one.
    sheet->restorePending = 1;
  }
  return true;
}

bool CTabWaveInfo5::OnKillActive() { return LeaveAs(kLeftPeaks); }

// Finds the text that belongs to the field, reads the fields into the members and rewrites that
// one with three decimals, so "12.5" becomes "12.500". Other ids are ignored.
void CTabWaveInfo5::OnPeakKillFocus(int id) {
  std::string* text = id == idc::kPeakAcceleration   ? &accelerationText
                      : id == idc::kPeakVelocity     ? &velocityText
                      : id == idc::kPeakDisplacement ? &displacementText
                                                     : nullptr;
  if (text == nullptr) return;
  UpdateData(true);
  *text = plat::Format("%.3f", plat::AtoF(*text));
  UpdateData(false);
}

int CTabWaveInfo5::OnWizardNext() {
  if (!UpdateData(true)) return -1;
  // The texts count from here on: a peak of 238.4186 shown as "238.419" is stored as 238.419. The
  // wave is changed only when all three are within range.
  maxAcceleration = plat::AtoF(accelerationText);
  maxVelocity = plat::AtoF(velocityText);
  maxDisplacement = plat::AtoF(displacementText);
  if (!Within(kWaveAccelerationRange, maxAcceleration) || !Within(kWaveVelocityRange, maxVelocity) ||
      !Within(kWaveDisplacementRange, maxDisplacement))
    return -1;
  CSeismicWaveInfo& w = *sheet->wave;
  w.maxAcceleration = maxAcceleration;
  w.maxVelocity = maxVelocity;
  w.maxDisplacement = maxDisplacement;
  return 0;
}

int CTabWaveInfo5::OnWizardBack() {
  // Every type but fixed width was set up on the delimited page. A plain step back would always
  // reach the fixed-width page.
  return sheet->wave->sourceType == kWaveSourceFixedWidth ? kPageFixedWidth : kPageDelimited;
}

// ---- the wizard ----

WaveWizard::WaveWizard(const std::string& caption, CWaveWorkInfo& initial, CWaveWorkInfo& working, int folderMask,
                       const std::string& initialFolder)
    : sheet(caption) {
  // The order matters, since a page answering 0 moves to its neighbour here: fixed width must
  // stand directly before the peaks, and the closing summary directly after them.
  for (CHomePropPage* page : std::initializer_list<CHomePropPage*>{&first, &source, &delimited, &fixedWidth, &peaks, &last}) {
    page->folderMask = folderMask;
    sheet.AddPage(*page);
  }
  source.initialFolder = initialFolder;
  sheet.lastLeftPage = kLeftNone;
  // Both records are held by pointer and have to outlive the wizard. The working one may come
  // without a wave; the opening page then creates it when it is first activated.
  sheet.initialInfo = &initial;
  sheet.workingInfo = &working;
  sheet.wave = working.wave.get();
  sheet.restorePending = 0;
  sheet.helpButtons = App().HelpMode() != 0;
}

}  // namespace ondrel
