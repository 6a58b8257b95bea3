/*
 * Keeps three vectors of waves, scanned from the individual, common and standard folders, and
 * shows them as one flat list in that order. A line number is therefore an index across all three:
 * WaveOfLine turns it into an entry and SelectEntry does the reverse. The handlers for adding,
 * editing and deleting read the selection from the view first. Those that change a vector then
 * call FillWaveList, which rebuilds the lines so that they match the vectors again, and
 * EnableButtons. The caller's window learns the outcome through Post.
 */
#include "DlgAddWave.h"

#include "Ondrel.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace ondrel {

namespace {

const char kWavePattern[] = ".vkwv";

// The file name a wave's path ends in, without changing the record.
std::string FileNameOf(const CSeismicWaveInfo& wave) {
  CSeismicWaveInfo copy;
  CopyWaveInfo(wave, copy);
  return copy.GetWaveFileName();
}

// Compares the file names alone, without regard to case, so callers have to compare the folder
// kind themselves.
bool SameFileName(const CSeismicWaveInfo& a, const CSeismicWaveInfo& b) {
  return plat::CompareNoCase(FileNameOf(a), FileNameOf(b)) == 0;
}

// First entry of the folder kind whose file is named like `wave`'s, or -1.
int FindEntry(const std::vector<CSeismicWaveInfo>& list, int folderKind, const CSeismicWaveInfo& wave) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].folderKind == folderKind && SameFileName(list[i], wave)) return static_cast<int>(i);
  return -1;
}

void GiveFolders(CSeismicWaveInfo& wave, const CDlgAddWave& dlg) {
  wave.SetIndividualFolder(dlg.individualFolder);
  wave.SetCommonFolder(dlg.commonFolder);
  wave.SetStandardFolder(dlg.standardFolder);
}

}  // namespace

// The scan fills only the vectors, so FillWaveList must follow it. The buttons start disabled
// until a line is selected.
void CDlgAddWave::OnInitDialog() {
  WaveListScan();
  FillWaveList();
  EnableButtons(false);
}

// Rebuilds all three vectors, so pointers obtained from WaveOfLine before the call no longer hold.
void CDlgAddWave::WaveListScan() {
  individual.clear();
  common.clear();
  standard.clear();
  // One record for every file: what a header does not carry stays from file to file.
  CSeismicWaveInfo scratch;
  auto scan = [&](const std::string& folder, int folderKind, std::vector<CSeismicWaveInfo>& list) {
    for (const std::string& name : plat::ListDirectory(folder)) {
      if (!EndsWithNoCase(name, kWavePattern)) continue;
      const std::string path = plat::JoinPath(folder, name);
      if (!plat::FileExists(path)) continue;
      // A file that cannot be read as a wave is left out of the list without stopping the scan.
      if (!ReadSeismicWaveFile(scratch, path, nullptr, false)) continue;
      // Kind, name and path are set after each read, because scratch still carries those of the
      // previous file.
      scratch.SetWaveFolderKind(folderKind);
      scratch.SetWaveFileName(name);
      scratch.BuildWaveFilePath(path);
      list.push_back(scratch);
    }
  };
  // Without an individual folder the scan uses startFolder. The other two kinds have no such
  // fallback and are skipped when their folder does not exist.
  if (folderMask & kMaskIndividual) scan(individualFolder.empty() ? startFolder : individualFolder, kWaveFolderIndividual, individual);
  if ((folderMask & kMaskCommon) && plat::DirectoryExists(commonFolder)) scan(commonFolder, kWaveFolderCommon, common);
  if ((folderMask & kMaskStandard) && plat::DirectoryExists(standardFolder))
    scan(standardFolder, kWaveFolderStandard, standard);
}

// The order of the three loops must match WaveOfLine and SelectEntry. The prefixes mark common (*)
// and standard (>) waves and are not part of waveName.
void CDlgAddWave::FillWaveList() {
  lines.clear();
  for (const auto& w : individual) lines.push_back(w.waveName);
  for (const auto& w : common) lines.push_back("*" + w.waveName);
  for (const auto& w : standard) lines.push_back(">" + w.waveName);
  // The list may have become shorter; a selection past its end would index lines out of range.
  if (selection >= static_cast<int>(lines.size())) selection = -1;
  if (view) view->ShowState();
}

CSeismicWaveInfo* CDlgAddWave::WaveOfLine(int line) {
  if (line < 0) return nullptr;
  if (line < IndividualCount()) return &individual[static_cast<size_t>(line)];
  line -= IndividualCount();
  if (line < CommonCount()) return &common[static_cast<size_t>(line)];
  line -= CommonCount();
  if (line < StandardCount()) return &standard[static_cast<size_t>(line)];
  return nullptr;
}

// Without a view the stored selection stays as it is, so the handlers also work when no window is
// attached.
void CDlgAddWave::ReadSelection() {
  if (view) selection = view->ListSelection();
}

void CDlgAddWave::EnableButtons(bool enable) {
  buttonsEnabled = enable;
  if (view) view->ShowState();
}

// The address of target and the row travel with the message, so the receiver can tell which
// request it answers.
void CDlgAddWave::Post(unsigned message) const {
  plat::PostMessage(notifyWindow, message, reinterpret_cast<uintptr_t>(target), row);
}

void CDlgAddWave::End() {
  ended = true;
  if (view) view->CloseDialog();
}

void CDlgAddWave::OnSelectionChange() {
  ReadSelection();
  EnableButtons(selection >= 0);
}

void CDlgAddWave::OnOK() {
  ReadSelection();
  CSeismicWaveInfo* chosen = WaveOfLine(selection);
  if (chosen != nullptr && target != nullptr) {
    selectedText = lines[static_cast<size_t>(selection)];
    // The record is filled before the message is posted, so the receiver finds the wave complete.
    CopyWaveInfo(*chosen, *target);
    Post(WM_WAVE_ADD);
  } else {
    // Closing without a wave still tells the caller that the dialog is gone, so that it can
    // let its record go and restore its row.
    Post(WM_WAVE_DLG_CLOSED);
  }
  End();
}

void CDlgAddWave::OnClose() {
  Post(WM_WAVE_DLG_CLOSED);
  End();
}

void CDlgAddWave::OnHelp() const { App().WinHelp(0); }

// When no wizard runner is set, the result is the same as a cancelled wizard.
bool CDlgAddWave::RunWizard(WaveWizard& wizard) { return runWizard && runWizard(wizard); }

// Recognises the vector by its address, so list must be one of the dialog's own members; a copy
// would be taken for the individual list.
void CDlgAddWave::SelectEntry(const std::vector<CSeismicWaveInfo>& list, size_t index) {
  int line = static_cast<int>(index);
  if (&list == &common) line += IndividualCount();
  if (&list == &standard) line += IndividualCount() + CommonCount();
  selection = line;
}

// A wave of any kind but individual goes to the common list. The selection may point past the old
// lines until FillWaveList has run.
void CDlgAddWave::AppendSaved(const CSeismicWaveInfo& wave) {
  std::vector<CSeismicWaveInfo>& list = wave.folderKind != kWaveFolderIndividual ? common : individual;
  list.push_back(wave);
  SelectEntry(list, list.size() - 1);
}

// Hands the wizard two copies of the selected wave, the state before and the one to work on. The
// list changes only after a finished wizard that altered the wave, and then according to
// saveResult: 1 replaces an entry, 0 appends one, other values change no entry.
void CDlgAddWave::OnEdit() {
  ReadSelection();
  CSeismicWaveInfo* chosen = WaveOfLine(selection);
  if (chosen == nullptr) return;
  selectedText = lines[static_cast<size_t>(selection)];

  CWaveWorkInfo initial, working;
  CSeismicWaveInfo wave;
  CopyWaveInfo(*chosen, wave);
  initial.folderKind = wave.folderKind;
  initial.name = wave.waveName;
  initial.SetWave(wave);
  // The buffer needs its full size before the read, which writes through the bare data pointer.
  initial.ResizeSamples(wave.sampleCount);
  if (initial.SampleCount() > 0) ReadSeismicWaveSamples(wave, std::string(), initial.samples.data());
  working = initial;
  GiveFolders(*working.wave, *this);

  WaveWizard wizard("編集", initial, working, folderMask, startFolder);
  if (!RunWizard(wizard) || !wizard.sheet.IsWaveChanged()) return;

  const CSeismicWaveInfo saved = *working.wave;
  if (wizard.sheet.saveResult == 1) {
    if (working.folderKind == initial.folderKind && SameFileName(saved, *initial.wave)) {
      // The file the entry stands for was overwritten.
      if (selection < IndividualCount())
        individual[static_cast<size_t>(selection)] = saved;
      else if (selection - IndividualCount() < CommonCount())
        common[static_cast<size_t>(selection - IndividualCount())] = saved;
    } else {
      // The wave was saved over a different file. The entry for that file is replaced and
      // selected, while the entry that was opened stays; if no entry matches, nothing is selected.
      selection = -1;
      for (std::vector<CSeismicWaveInfo>* list : {&individual, &common}) {
        const int at = FindEntry(*list, working.folderKind, saved);
        if (at < 0) continue;
        (*list)[static_cast<size_t>(at)] = saved;
        SelectEntry(*list, static_cast<size_t>(at));
        break;
      }
    }
  } else if (wizard.sheet.saveResult == 0) {
    AppendSaved(saved);
  }
  FillWaveList();
  EnableButtons(selection >= 0);
}

// Starts the wizard with empty records. Cancelling returns before anything in the list or the
// selection changes.
void CDlgAddWave::OnNewConversion() {
  CWaveWorkInfo initial, working;
  GiveFolders(*working.wave, *this);
  WaveWizard wizard("追加", initial, working, folderMask, std::string());
  if (!RunWizard(wizard)) return;

  // Set again after the wizard, so that the copy put in the list carries the dialog's folders
  // whatever the wizard left there.
  GiveFolders(*working.wave, *this);
  const CSeismicWaveInfo saved = *working.wave;
  if (wizard.sheet.saveResult == 1) {
    std::vector<CSeismicWaveInfo>& list = saved.folderKind != kWaveFolderIndividual ? common : individual;
    const int at = FindEntry(list, working.folderKind, saved);
    if (at >= 0) {
      list[static_cast<size_t>(at)] = saved;
      SelectEntry(list, static_cast<size_t>(at));
    }
  } else if (wizard.sheet.saveResult == 0) {
    AppendSaved(saved);
  }
  FillWaveList();
  EnableButtons(selection >= 0);
}

// Standard waves are refused, and anything but OK in the question leaves the file alone. A file
// that no longer exists is not an error: its line is simply removed.
void CDlgAddWave::OnDelete() {
  ReadSelection();
  CSeismicWaveInfo* chosen = WaveOfLine(selection);
  if (chosen == nullptr) return;
  if (selection >= IndividualCount() + CommonCount()) {
    OndrelError("指定された地震波ファイルは標準データです。\nこのファイルは削除はできません。");
    return;
  }
  if (OndrelMessageBox("指定された地震波ファイルを削除します。\nよろしいですか？", plat::kMbOkCancel) != plat::kIdOk) return;
  CSeismicWaveInfo copy = *chosen;
  const std::string path = copy.GetWaveFilePath();
  if (plat::FileExists(path) && !removeFile(path)) {
    // The file is still there, so its line stays.
    OndrelError(plat::Format("地震波ファイルを削除できませんでした。\n%s", path.c_str()));
    return;
  }
  if (selection < IndividualCount())
    individual.erase(individual.begin() + selection);
  else
    common.erase(common.begin() + (selection - IndividualCount()));
  // Cleared before the refill, because the next wave moves up to the old index and would otherwise
  // become selected.
  selection = -1;
  FillWaveList();
  EnableButtons(false);
}

// The caller always gets the closed message here, even after a successful conversion, and target
// is not filled.
void CDlgAddWave::RunHidden() {
  OnNewConversion();
  OnClose();
}

}  // namespace ondrel
