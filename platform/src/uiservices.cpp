/*
 * Gives the program one way to its user interface, and lets long work ask whether the user has
 * cancelled it. Ui() returns the installed services or, without any, a silent set that shows
 * nothing and declines each choice. CancellableWork objects mark work on the current thread, and
 * Cancelled() asks Ui() only while one exists there.
 */
#include "platform/uiservices.h"

#include <atomic>
#include <string>

#include "platform/message.h"

namespace plat {

namespace {

// Console programs and tests without a recorder: nothing to show, nothing chosen.
class SilentUi : public UiServices {
 public:
  bool ChooseFileToOpen(const FileDialogSpec&, std::string&) override { return false; }
  bool ChooseFileToSave(const FileDialogSpec&, std::string&) override { return false; }
  bool ChooseFolder(std::string_view, std::string_view, std::string&) override { return false; }
  void ShowWait(std::string_view, bool) override {}
  void HideWait() override {}
  bool CancelRequested() override { return false; }
  void BeginBusy() override { ++busy_; }
  void EndBusy() override {
    if (busy_ > 0) --busy_;
  }
  bool IsBusy() const override { return busy_ > 0; }
  void SetStatusText(std::string_view) override {}
  void SetCaptionText(std::string_view) override {}
  void PumpMessages() override {}
  bool OpenExternal(std::string_view) override { return false; }

 private:
  std::atomic<int> busy_{0};
};

std::atomic<UiServices*>& Installed() {
  static std::atomic<UiServices*> services{nullptr};
  return services;
}

}  // namespace

void UiServices::ShowGuide(std::string_view page) {
  if (!OpenExternal(page)) MessageBox(nullptr, GuideNotShownText(page), "", kMbOk | kMbIconInformation);
}

// "a.htm#top" gives "a.htm"; without a '#', find returns npos and the whole page name stays.
std::string GuideNotShownText(std::string_view page) {
  // '#' is below the trail-byte range: a byte search finds the anchor.
  const std::string file(page.substr(0, page.find('#')));
  return "解説書を開くことができませんでした。ページ（.htm）を開くプログラム（ブラウザ）がないか、"
         "起動できませんでした。\n解説書は次のファイルです。ブラウザで開いてください。\n" +
         file;
}

UiServices& Ui() {
  static SilentUi silent;
  UiServices* services = Installed().load();
  return services ? *services : silent;
}

// Returns the services installed before; nullptr brings the silent ones back.
UiServices* SetUi(UiServices* services) { return Installed().exchange(services); }

namespace {
// Kept per thread, so that work on one neither sees nor clears the Cancel of another.
thread_local int cancellableDepth = 0;
thread_local bool cancelled = false;
}  // namespace

// Only the outermost object resets the flag, so a Cancel noticed in nested work also reaches the
// work around it.
CancellableWork::CancellableWork() {
  if (cancellableDepth++ == 0) cancelled = false;
}

CancellableWork::~CancellableWork() {
  if (--cancellableDepth == 0) cancelled = false;
}

bool CancellableWork::UnderWay() { return cancellableDepth > 0; }

bool CancellableWork::Cancelled() {
  if (cancellableDepth == 0) return false;
  // Once true, the answer stands without asking again.
  if (!cancelled) {
    Ui().PumpMessages();
    // The wait box forgets a Cancel when it is shown anew: the work keeps it.
    cancelled = Ui().CancelRequested();
  }
  return cancelled;
}

}  // namespace plat
