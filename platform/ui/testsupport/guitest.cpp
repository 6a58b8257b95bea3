#include "guitest.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

#include <unistd.h>

namespace guitest {

bool RunEventsUntil(const std::function<bool()>& done, int limit_ms) {
  if (done()) return true;
  const wxStopWatch clock;
  wxGUIEventLoop loop;
  wxTimer timer;
  bool ok = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (done()) {
      ok = true;
      loop.Exit();
    } else if (clock.Time() > limit_ms) {
      loop.Exit();
    }
  });
  timer.Start(5);
  loop.Run();
  timer.Stop();
  return ok;
}

void Settle(int ms) {
  const wxStopWatch clock;
  RunEventsUntil([&] { return clock.Time() >= ms; }, ms + 5000);
}

bool SaveScreenshot(const std::string& native_png_path, wxWindow* window) {
  wxScreenDC screen;
  wxRect rect(wxPoint(0, 0), screen.GetSize());
  if (window) rect = window->GetScreenRect().Intersect(rect);
  if (rect.IsEmpty()) return false;
  wxBitmap bitmap(rect.width, rect.height);
  {
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  }
  wxInitAllImageHandlers();
  const wxFileName name(wxString::FromUTF8(native_png_path.c_str()));
  if (!name.DirExists()) wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return bitmap.ConvertToImage().SaveFile(name.GetFullPath(), wxBITMAP_TYPE_PNG);
}

void WhenModal(std::function<void(wxDialog&)> action, int limit_ms) {
  // Owns itself: gone once it has acted or given up.
  struct Watcher : wxTimer {
    std::function<void(wxDialog&)> action;
    wxStopWatch clock;
    int limit_ms = 0;
    void Notify() override {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
          Stop();
          action(*dialog);
          wxTheApp->CallAfter([this] { delete this; });
          return;
        }
      }
      if (clock.Time() > limit_ms) {
        Stop();
        wxTheApp->CallAfter([this] { delete this; });
      }
    }
  };
  auto* watcher = new Watcher;
  watcher->action = std::move(action);
  watcher->limit_ms = limit_ms;
  watcher->Start(20);
}

bool Click(wxWindow* parent, int id) {
  auto* button = dynamic_cast<wxButton*>(parent ? parent->FindWindow(id) : nullptr);
  if (!button || !button->IsEnabled()) return false;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  return button->ProcessWindowEvent(click);
}

std::string OutputFolder() {
  // The test program's own path plus ".work", the folder the build names SUITE_TEST_WORK.
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) + ".work" : std::string(".");
}

}  // namespace guitest
