/*
 * Stands in for the user interface during a test: it installs itself as the UI together with
 * handlers for message boxes and posted messages, and puts the former ones back at the end.
 * Dialogs, boxes, wait windows, busy changes and texts join one event list in the order they
 * happen, while posted messages have a list of their own. Replies come from queues the test fills
 * beforehand, so no call waits for a person.
 */
#include "uirecorder.h"

namespace testsupport {

namespace {

// With no default case, a compiler can warn when a kind is added but not named here.
const char* KindName(UiEvent::Kind kind) {
  switch (kind) {
    case UiEvent::kBox: return "box";
    case UiEvent::kOpenFile: return "open";
    case UiEvent::kSaveFile: return "save";
    case UiEvent::kFolder: return "folder";
    case UiEvent::kShowWait: return "wait";
    case UiEvent::kHideWait: return "hide";
    case UiEvent::kBusy: return "busy";
    case UiEvent::kStatus: return "status";
    case UiEvent::kCaption: return "caption";
    case UiEvent::kOpenExternal: return "external";
  }
  return "?";
}

}  // namespace

UiRecorder::UiRecorder(int default_answer) : default_answer_(default_answer) {
  old_ui_ = plat::SetUi(this);
  old_box_ = plat::SetMessageBoxHandler(
      [this](plat::WindowHandle, std::string_view text, std::string_view caption, unsigned style) {
        events.push_back({UiEvent::kBox, std::string(text), std::string(caption), "", style});
        // Scripted answers are used up first: with 6 and 7 queued, the first box gets 6, the
        // second 7 and later ones the default.
        if (answers.empty()) return default_answer_;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
      });
  old_post_ = plat::SetPostMessageHandler(
      [this](plat::WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam) {
        posts.push_back({target, message, wparam, lparam});
        return true;
      });
}

UiRecorder::~UiRecorder() {
  plat::SetUi(old_ui_);
  plat::SetMessageBoxHandler(std::move(old_box_));
  plat::SetPostMessageHandler(std::move(old_post_));
}

std::vector<std::string> UiRecorder::Texts(UiEvent::Kind kind) const {
  std::vector<std::string> out;
  for (const UiEvent& e : events)
    if (e.kind == kind) out.push_back(e.text);
  return out;
}

std::vector<std::string> UiRecorder::Log() const {
  std::vector<std::string> out;
  for (const UiEvent& e : events) {
    std::string line = KindName(e.kind);
    // A busy event has no text; its depth is logged instead. Begin, begin, end reads "busy:1",
    // "busy:2", "busy:1".
    if (e.kind == UiEvent::kBusy)
      line += ":" + std::to_string(e.style);
    else if (e.kind != UiEvent::kHideWait)
      line += ":" + e.text;
    out.push_back(line);
  }
  return out;
}

// An empty script and a null entry both mean that the user cancelled, and `out` keeps its value.
// The null entry is used up, so a test can script a cancel followed by a choice.
bool UiRecorder::Take(std::deque<std::optional<std::string>>& script, std::string& out) {
  if (script.empty()) return false;
  std::optional<std::string> choice = script.front();
  script.pop_front();
  if (!choice) return false;
  out = *choice;
  return true;
}

bool UiRecorder::ChooseFileToOpen(const plat::FileDialogSpec& spec, std::string& path) {
  // Recorded before the script is asked, so a cancelled dialog appears in the list too.
  events.push_back({UiEvent::kOpenFile, spec.title, spec.filter, spec.folder, 0});
  return Take(open_choices, path);
}

bool UiRecorder::ChooseFileToSave(const plat::FileDialogSpec& spec, std::string& path) {
  events.push_back({UiEvent::kSaveFile, spec.title, spec.filter, spec.folder, 0});
  return Take(save_choices, path);
}

bool UiRecorder::ChooseFolder(std::string_view title, std::string_view start, std::string& folder) {
  events.push_back({UiEvent::kFolder, std::string(title), "", std::string(start), 0});
  return Take(folder_choices, folder);
}

void UiRecorder::ShowWait(std::string_view text, bool cancellable) {
  events.push_back({UiEvent::kShowWait, std::string(text), "", "", cancellable ? 1u : 0u});
  wait_shown_ = true;
  ++pumps_;
}

void UiRecorder::HideWait() {
  // Hiding when nothing is shown leaves no event.
  if (!wait_shown_) return;
  events.push_back({UiEvent::kHideWait, "", "", "", 0});
  wait_shown_ = false;
  ++pumps_;
}

// With cancel_after at 3, two polls give false and the third and later ones true. At 0 or below it
// never cancels and polls are not counted.
bool UiRecorder::CancelRequested() { return cancel_after > 0 && ++cancel_polls_ >= cancel_after; }

void UiRecorder::BeginBusy() {
  ++busy_;
  events.push_back({UiEvent::kBusy, "", "", "", static_cast<unsigned>(busy_)});
}

void UiRecorder::EndBusy() {
  // A surplus end stays at depth 0 but is still logged, as "busy:0".
  if (busy_ > 0) --busy_;
  events.push_back({UiEvent::kBusy, "", "", "", static_cast<unsigned>(busy_)});
}

void UiRecorder::SetStatusText(std::string_view text) {
  events.push_back({UiEvent::kStatus, std::string(text), "", "", 0});
}

void UiRecorder::SetCaptionText(std::string_view text) {
  events.push_back({UiEvent::kCaption, std::string(text), "", "", 0});
}

bool UiRecorder::OpenExternal(std::string_view target) {
  events.push_back({UiEvent::kOpenExternal, std::string(target), "", "", 0});
  return open_external_result;
}

}  // namespace testsupport
