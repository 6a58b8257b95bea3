#include "OndrelApp.h"

#include <utility>

#include "platform/encoding.h"
#include "platform/message.h"

namespace ondrel {

namespace {
SaveWaveNamePrompt& SavePrompt() {
  static SaveWaveNamePrompt prompt;
  return prompt;
}
}  // namespace

COndrelApp& App() {
  static COndrelApp app;
  return app;
}

int COndrelApp::SetHelpSettings(const int* ids, const std::string& helpFile) {
  helpMode_ = 1;
  helpFile_ = helpFile;
  for (int i = 0; i < kHelpIdCount; ++i) helpIds_[i] = ids ? ids[i] : 0;
  return kHelpIdCount;
}

int COndrelApp::DoMessageBox(std::string_view text, unsigned style) const {
  return plat::MessageBox(nullptr, text, messageTitle_, style);
}

int COndrelApp::WinHelp(int helpIndex, unsigned /*command*/) const {
  const int context = (helpIndex >= 0 && helpIndex < kHelpIdCount) ? helpIds_[helpIndex] : 0;
  plat::ShowHelp(helpFile_, context);
  return context;
}

int OndrelMessageBox(std::string_view text, unsigned style) { return App().DoMessageBox(text, style); }

void OndrelError(std::string_view text) { App().DoMessageBox(text, plat::kMbOk); }

SaveWaveNamePrompt SetSaveWaveNamePrompt(SaveWaveNamePrompt prompt) {
  return std::exchange(SavePrompt(), std::move(prompt));
}

std::string NameWithoutWaveExtension(const std::string& name) {
  // Lower-casing ASCII letters keeps every byte position, so the position found applies to
  // the original name.
  const std::string lower = plat::ToLowerAscii(name);
  size_t at = lower.find(".vkwv");
  return at == std::string::npos ? name : name.substr(0, at);
}

bool PromptSaveWaveName(const SaveWaveNameRequest& request, std::string& fileName) {
  if (SavePrompt()) return SavePrompt()(request, fileName);
  // No dialog installed: the name as the dialog would show it, confirmed unchanged.
  fileName = NameWithoutWaveExtension(request.fileName);
  return true;
}

}  // namespace ondrel
