// A recorder for the user interface: installs itself as the UI services and as the message-box
// and posting handlers for its lifetime, records every call in order and answers from scripts,
// so that document, run and import logic can be tested without a display.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/uiservices.h"
#include "testsupport.h"

namespace testsupport {

struct UiEvent {
  enum Kind {
    kBox,       // text, caption, style
    kOpenFile,  // text = title, caption = filter, detail = start folder
    kSaveFile,  // as kOpenFile
    kFolder,    // text = title, detail = start folder
    kShowWait,  // text; style 1 when cancellable
    kHideWait,
    kBusy,         // style = depth after the change
    kStatus,       // text
    kCaption,      // text
    kOpenExternal  // text = target
  };
  Kind kind;
  std::string text;
  std::string caption;
  std::string detail;
  unsigned style = 0;
};

class UiRecorder : public plat::UiServices {
 public:
  // Boxes without a scripted answer get `default_answer`.
  explicit UiRecorder(int default_answer = plat::kIdOk);
  ~UiRecorder() override;
  UiRecorder(const UiRecorder&) = delete;
  UiRecorder& operator=(const UiRecorder&) = delete;

  // Scripts, used first in first out. A choice of std::nullopt, or an empty script, cancels.
  std::deque<int> answers;
  std::deque<std::optional<std::string>> open_choices;
  std::deque<std::optional<std::string>> save_choices;
  std::deque<std::optional<std::string>> folder_choices;
  // What OpenExternal answers: whether the desktop could show the target.
  bool open_external_result = true;
  // CancelRequested gives true from its `cancel_after`-th call on (0: never).
  int cancel_after = 0;

  std::vector<UiEvent> events;
  std::vector<RecordedPost> posts;

  // The events of one kind, as text; and the whole log as "kind:text" lines, which reads well
  // in an expectation of a sequence.
  std::vector<std::string> Texts(UiEvent::Kind kind) const;
  std::vector<std::string> Log() const;
  // Message-box texts only.
  std::vector<std::string> Boxes() const { return Texts(UiEvent::kBox); }
  int pumps() const { return pumps_; }
  bool wait_shown() const { return wait_shown_; }

  bool ChooseFileToOpen(const plat::FileDialogSpec& spec, std::string& path) override;
  bool ChooseFileToSave(const plat::FileDialogSpec& spec, std::string& path) override;
  bool ChooseFolder(std::string_view title, std::string_view start, std::string& folder) override;
  void ShowWait(std::string_view text, bool cancellable) override;
  void HideWait() override;
  bool CancelRequested() override;
  void BeginBusy() override;
  void EndBusy() override;
  bool IsBusy() const override { return busy_ > 0; }
  void SetStatusText(std::string_view text) override;
  void SetCaptionText(std::string_view text) override;
  void PumpMessages() override { ++pumps_; }
  bool OpenExternal(std::string_view target) override;

 private:
  static bool Take(std::deque<std::optional<std::string>>& script, std::string& out);

  int default_answer_;
  int busy_ = 0;
  int pumps_ = 0;
  int cancel_polls_ = 0;
  bool wait_shown_ = false;
  plat::UiServices* old_ui_;
  plat::MessageBoxHandler old_box_;
  plat::PostMessageHandler old_post_;
};

}  // namespace testsupport
