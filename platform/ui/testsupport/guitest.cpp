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

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace guitest {

bool RunEventsUntil(const std::function<bool()>& done, int limit_ms) {
  if (done()) return true;
  const wxStopWatch clock;
  wxGUIEventLoop loop;
  wxTimer timer;
  bool ok = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // A modal dialog opened meanwhile runs its own loop inside this one: this loop can end only
    // once it is the running one again.
    if (!loop.IsRunning()) return;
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

namespace {

// What the X server shows in `rect`, read afresh: the toolkit's screen DC keeps serving the first
// picture it took, so a second screenshot in one program would show the first one again.
wxImage GrabScreen(const wxRect& rect) {
  wxImage image;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return image;
  XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, rect.width, rect.height, AllPlanes,
                           ZPixmap);
  if (shot && shot->red_mask && shot->green_mask && shot->blue_mask) {
    auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const unsigned long top = mask >> shift;
      return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
    };
    image.Create(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y)
      for (int x = 0; x < rect.width; ++x) {
        const unsigned long pixel = XGetPixel(shot, x, y);
        image.SetRGB(x, y, channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                     channel(pixel, shot->blue_mask));
      }
  }
  if (shot) XDestroyImage(shot);
  XCloseDisplay(display);
  return image;
}

}  // namespace

bool SaveScreenshot(const std::string& native_png_path, wxWindow* window) {
  wxRect rect(wxPoint(0, 0), wxGetDisplaySize());
  if (window) rect = window->GetScreenRect().Intersect(rect);
  if (rect.IsEmpty()) return false;
  wxImage image = GrabScreen(rect);
  if (!image.IsOk()) {
    wxScreenDC screen;
    wxBitmap bitmap(rect.width, rect.height);
    {
      wxMemoryDC memory(bitmap);
      memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    image = bitmap.ConvertToImage();
  }
  wxInitAllImageHandlers();
  const wxFileName name(wxString::FromUTF8(native_png_path.c_str()));
  if (!name.DirExists()) wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return image.SaveFile(name.GetFullPath(), wxBITMAP_TYPE_PNG);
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
