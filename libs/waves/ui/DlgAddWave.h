// The add-wave dialog: lists the converted waves of the individual, common and standard wave
// folders; adds one to the caller's record, edits or deletes a wave file, or converts a new one
// through the wizard. The caller learns the outcome from a posted message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SeismicWaveInfo.h"
#include "WaveWizard.h"
#include "platform/message.h"
#include "platform/path.h"

namespace ondrel {

namespace idd {
constexpr int kAdd = 1;
constexpr int kClose = 2;
constexpr int kList = 2000;
constexpr int kEdit = 2001;
constexpr int kDelete = 2002;
constexpr int kNewConversion = 2003;
constexpr int kHelp = 2004;
}  // namespace idd

// The window side of the dialog.
class AddWaveView {
 public:
  virtual ~AddWaveView() = default;
  // The selected line of the list box, -1 for none.
  virtual int ListSelection() = 0;
  // Lines, selection or the buttons' state changed.
  virtual void ShowState() = 0;
  // The dialog ends; the window goes away after the handler returns.
  virtual void CloseDialog() = 0;
};

class CDlgAddWave {
 public:
  explicit CDlgAddWave(int folderMask) : folderMask(folderMask) {}

  void OnInitDialog();
  void WaveListScan();
  void FillWaveList();
  void OnSelectionChange();
  // Add (button 1, a double click on a line).
  void OnOK();
  // Close (button 2, Escape, the close box).
  void OnClose();
  void OnEdit();
  void OnDelete();
  void OnNewConversion();
  void OnHelp() const;
  // Mode 1: a new conversion without showing the list, then the dialog closes.
  void RunHidden();

  // The wave of a list line, null outside the list.
  CSeismicWaveInfo* WaveOfLine(int line);
  int IndividualCount() const { return static_cast<int>(individual.size()); }
  int CommonCount() const { return static_cast<int>(common.size()); }
  int StandardCount() const { return static_cast<int>(standard.size()); }

  CSeismicWaveInfo* target = nullptr;
  plat::WindowHandle notifyWindow = nullptr;
  int row = 0;
  std::string individualFolder;
  std::string commonFolder;
  std::string standardFolder;
  std::string startFolder;
  int folderMask = 0;
  int mode = 0;

  std::vector<CSeismicWaveInfo> individual;
  std::vector<CSeismicWaveInfo> common;
  std::vector<CSeismicWaveInfo> standard;
  std::vector<std::string> lines;
  int selection = -1;
  std::string selectedText;
  bool buttonsEnabled = false;
  bool ended = false;

  AddWaveView* view = nullptr;
  // Runs the wizard modally; true when it ended with Finish.
  std::function<bool(WaveWizard&)> runWizard;
  // Deletes a wave file; true when it is gone.
  std::function<bool(const std::string& path)> removeFile = [](const std::string& path) {
    return plat::RemoveFile(path);
  };

 private:
  void ReadSelection();
  void EnableButtons(bool enable);
  void Post(unsigned message) const;
  void End();
  void SelectEntry(const std::vector<CSeismicWaveInfo>& list, size_t index);
  // Appends the saved wave to its list and selects it.
  void AppendSaved(const CSeismicWaveInfo& wave);
  bool RunWizard(WaveWizard& wizard);
};

}  // namespace ondrel
