// The library's one application object: the caption of every message box the library shows,
// and the help file with the context ids its dialogs ask for.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ondrel {

constexpr int kHelpIdCount = 100;

class COndrelApp {
 public:
  // Gives the number of ids taken.
  int SetHelpSettings(const int* ids, const std::string& helpFile);
  void SetMessageTitle(const std::string& title) { messageTitle_ = title; }
  const std::string& MessageTitle() const { return messageTitle_; }
  int HelpMode() const { return helpMode_; }
  const std::string& HelpFile() const { return helpFile_; }

  // Every message box of the library goes through here, with the caption the caller set.
  int DoMessageBox(std::string_view text, unsigned style) const;
  // Help index 0 to 99 opens its context id, any other index context 0. Gives the id used.
  int WinHelp(int helpIndex, unsigned command = 0) const;

 private:
  int helpMode_ = 0;
  std::string messageTitle_;
  std::string helpFile_;
  int helpIds_[kHelpIdCount] = {};
};

COndrelApp& App();

// Shorthands for the library's messages.
int OndrelMessageBox(std::string_view text, unsigned style);
void OndrelError(std::string_view text);

// Answers an ask of a file name the way the save dialog does: given the folder kind, the two
// folders and the proposed name, gives false on cancel or true with the entered name. The
// dialog module installs the real dialog; without one the proposed name is taken as shown.
struct SaveWaveNameRequest {
  int folderKind = 0;
  std::string individualFolder;
  std::string commonFolder;
  std::string fileName;
};
using SaveWaveNamePrompt = std::function<bool(const SaveWaveNameRequest& request, std::string& fileName)>;
SaveWaveNamePrompt SetSaveWaveNamePrompt(SaveWaveNamePrompt prompt);
bool PromptSaveWaveName(const SaveWaveNameRequest& request, std::string& fileName);
// The name as the save dialog shows it: cut before the first ".vkwv", ignoring case.
std::string NameWithoutWaveExtension(const std::string& name);

}  // namespace ondrel
