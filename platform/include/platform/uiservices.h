// What the document, the analysis run and the imports ask of the user interface beyond message
// boxes: file and folder choice, the wait box, the busy state, the status and caption lines,
// letting waiting events run, and opening a page or file with the desktop's program. The
// desktop installs its wx implementation (platform/ui/wxservices.h); tests install a recorder
// (testsupport/uirecorder.h); without either every call is a silent no-op and every choice is
// cancelled. Message boxes stay plat::MessageBox (platform/message.h). All text is CP932.
#pragma once

#include <string>
#include <string_view>

namespace plat {

struct FileDialogSpec {
  std::string title;   // "" keeps the toolkit's
  std::string filter;  // "text|*.a;*.b|text|*.c||" as the callers write it; "" shows every file
  std::string folder;  // folder shown first; "" the toolkit's choice
  std::string name;    // file name proposed
};

class UiServices {
 public:
  virtual ~UiServices() = default;

  // False when the engineer cancels; otherwise `path` holds the chosen CP932 path. The open
  // choice accepts only existing files; the save choice asks before replacing a file.
  virtual bool ChooseFileToOpen(const FileDialogSpec& spec, std::string& path) = 0;
  virtual bool ChooseFileToSave(const FileDialogSpec& spec, std::string& path) = 0;
  virtual bool ChooseFolder(std::string_view title, std::string_view start, std::string& folder) = 0;

  // The modeless wait box: shows it, or changes its text when it is shown. With `cancellable`
  // it has a Cancel button, whose press CancelRequested then reports. Showing lets waiting
  // events run before and after.
  virtual void ShowWait(std::string_view text, bool cancellable) = 0;
  // Hides the wait box (nothing when it is not shown), letting waiting events run first.
  virtual void HideWait() = 0;
  // True once Cancel was pressed since the wait box was last shown with `cancellable`.
  virtual bool CancelRequested() = 0;

  // While busy, the program refuses commands and window closing. Calls nest.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  virtual bool IsBusy() const = 0;

  virtual void SetStatusText(std::string_view text) = 0;
  virtual void SetCaptionText(std::string_view text) = 0;

  // Lets the events waiting on the GUI thread run.
  virtual void PumpMessages() = 0;

  // Opens a web address or a file with the desktop's program for it. False when it could not.
  virtual bool OpenExternal(std::string_view target) = 0;

  // Shows a page of the program's guide (a file that exists, "#anchor" after it at will). The
  // desktop shows it with its program for pages or, where there is none, in a window of the
  // program's own. This default opens it with OpenExternal and, failing that, says why and
  // where the page is.
  virtual void ShowGuide(std::string_view page);
};

// What the engineer is told when a page of the guide cannot be shown: why, and where it is.
std::string GuideNotShownText(std::string_view page);

// The installed services, or the silent default.
UiServices& Ui();
// Installs `services` (not owned; null restores the default). Gives the previous one.
UiServices* SetUi(UiServices* services);

// Work the engineer may stop, for the lifetime of the scope (on the GUI thread): the wait box
// shows a Cancel button whatever text it shows, and the text files read meanwhile let the
// waiting events run every few MB and stop, failed ("… の読み込みを中止しました。"), once
// Cancel was pressed. Scopes nest; the work stays cancelled until the outermost one ends.
class CancellableWork {
 public:
  CancellableWork();
  ~CancellableWork();
  CancellableWork(const CancellableWork&) = delete;
  CancellableWork& operator=(const CancellableWork&) = delete;
  // Lets the waiting events run, then tells whether Cancel was pressed since the work began.
  static bool Cancelled();
  static bool UnderWay();
};

// Busy for the lifetime of the scope.
class BusyScope {
 public:
  BusyScope() { Ui().BeginBusy(); }
  ~BusyScope() { Ui().EndBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

}  // namespace plat
