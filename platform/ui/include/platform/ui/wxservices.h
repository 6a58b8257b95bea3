// The desktop's UI services (platform/uiservices.h) over wx: file and folder dialogs, the wait
// box, the busy state, the status line, pumping events and opening pages. The main frame may
// derive from WxUiServices to route the status and caption texts to its own bars.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/uiservices.h"

class wxButton;
class wxStaticText;
class wxTopLevelWindow;

namespace plat::ui {

// The modeless wait box: no caption, the fixed text "しばらくお待ちください" and the changing
// message below it, and a Cancel button for operations that can be cancelled.
class WaitBox : public wxDialog {
 public:
  explicit WaitBox(wxWindow* parent);
  void SetMessage(std::string_view text);
  std::string Message() const;  // CP932
  void SetCancellable(bool cancellable);
  bool Cancellable() const;
  bool CancelPressed() const { return cancel_pressed_; }
  void ResetCancel() { cancel_pressed_ = false; }

 private:
  wxStaticText* message_;
  wxButton* cancel_;
  bool cancel_pressed_ = false;
};

// The program's own window for a page of its guide: a line saying why it is shown here and
// where the file is, and the page below it (its links within the guide work). One window
// serves every request; a second request shows the new page in it.
class GuideWindow;
// Shows `page` (CP932 path, "#anchor" after it at will) in the guide window with `reason`.
GuideWindow* ShowGuideWindow(std::string_view page, std::string_view reason);
// The guide window that is shown, null when there is none; closing it.
GuideWindow* ShownGuideWindow();
void CloseGuideWindow();
// What the guide window shows: its reason line and the page's file.
std::string GuideWindowReason(GuideWindow* window);
std::string GuideWindowPage(GuideWindow* window);

// The program that opens pages with the desktop's choice of program ("xdg-open"), looked up
// in PATH; "" when there is none.
std::string DesktopOpener();

// The wx wildcard of a filter as the callers write it ("text|*.a;*.b|...||"); "" gives all files.
wxString WildcardOf(std::string_view filter);

class WxUiServices : public plat::UiServices {
 public:
  // `main`: the window that owns the dialogs and the wait box; null takes the application's
  // top window at each use.
  explicit WxUiServices(wxWindow* main = nullptr);
  ~WxUiServices() override;
  void SetMainWindow(wxWindow* main) { main_ = main; }

  bool ChooseFileToOpen(const plat::FileDialogSpec& spec, std::string& path) override;
  bool ChooseFileToSave(const plat::FileDialogSpec& spec, std::string& path) override;
  bool ChooseFolder(std::string_view title, std::string_view start, std::string& folder) override;
  void ShowWait(std::string_view text, bool cancellable) override;
  void HideWait() override;
  bool CancelRequested() override;
  void BeginBusy() override;
  void EndBusy() override;
  bool IsBusy() const override { return busy_ > 0; }
  // With the desktop's program for pages (xdg-open); where there is none, or it fails, in the
  // program's own guide window, which says why.
  void ShowGuide(std::string_view page) override;
  // Pane 0 of the main window's status bar, when it has one.
  void SetStatusText(std::string_view text) override;
  // Nothing here; the main frame routes it to its caption bar.
  void SetCaptionText(std::string_view text) override;
  void PumpMessages() override;
  bool OpenExternal(std::string_view target) override;

  // The wait box, null until first shown. It lives until these services go.
  WaitBox* wait_box() const { return wait_.get(); }
  // Called with true when the busy state begins and false when it ends.
  std::function<void(bool)> on_busy_changed;

 protected:
  wxWindow* Main() const;
  // A chosen native path as CP932; false (after telling the engineer) when it has characters
  // that CP932 cannot hold.
  static bool ChosenPath(const wxString& chosen, std::string& path);

 private:
  wxWindow* main_;
  wxWeakRef<WaitBox> wait_;  // goes with the main window when that is destroyed first
  int busy_ = 0;
};

// Brings a top-level window forward: restored from the task bar, shown and raised. Window
// managers may still refuse it the focus.
void BringToFront(wxTopLevelWindow* window);

// Scroll bars shown as bars rather than GTK's overlay indicators, for the windows made from here
// on: an indicator fades in and out at each move of the pointer over a scrolled window, and every
// frame of the fade repaints the whole window (on a grid of a hundred rows or a tree of thousands
// of items, most of a second of processor time per rest of the pointer). A choice made in the
// environment (GTK_OVERLAY_SCROLLING) stays.
void UseFixedScrollBars();

}  // namespace plat::ui
