#include "guitest.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/stopwatch.h>
#include <wx/radiobut.h>
#include <wx/checkbox.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <gtest/gtest.h>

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
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
  const wxFileName name(wxString::FromUTF8(native_png_path.c_str()));
  if (!name.DirExists()) wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  return image.SaveFile(name.GetFullPath(), wxBITMAP_TYPE_PNG);
}

namespace {

std::string Describe(wxWindow* w) {
  wxString text = w->GetLabel();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) text = edit->GetValue();
  text.Replace("\n", " ");
  return std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) + " " + std::to_string(w->GetId()) +
         " '" + std::string(text.Left(40).utf8_str()) + "'";
}

std::string Rect(const wxRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
}

// A control that shows its own text, all of it.
bool ShowsItsText(wxWindow* w) {
  return dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
         dynamic_cast<wxButton*>(w);
}

void Walk(wxWindow* parent, std::vector<std::string>& faults) {
  // Children of a window that scrolls them must lie on its whole canvas, which scrolling brings
  // into sight; other children inside the client area.
  wxRect area(wxPoint(0, 0), parent->GetClientSize());
  wxPoint origin(0, 0);
  auto* scroller = dynamic_cast<wxScrollHelperBase*>(parent);
  const bool scrolled = scroller && scroller->GetTargetWindow() == parent;
  if (scrolled) {
    origin = scroller->CalcUnscrolledPosition(wxPoint(0, 0));
    area = wxRect(wxPoint(0, 0), parent->GetVirtualSize());
  }
  // A book control places its pages itself, also where it is only a row of tabs.
  const bool book = dynamic_cast<wxBookCtrlBase*>(parent) != nullptr;
  std::vector<wxWindow*> shown;
  for (wxWindow* w : parent->GetChildren()) {
    if (!w->IsShown() || w->IsTopLevel()) continue;
    shown.push_back(w);
    const wxRect r = w->GetRect();
    // A frame's status bar and tool bar lie outside its client area by design.
    auto* frame = dynamic_cast<wxFrame*>(parent);
    const bool bar = frame && (w == frame->GetStatusBar() || w == frame->GetToolBar());
    if (!book && !bar && !area.Contains(wxRect(r.GetPosition() + origin, r.GetSize())))
      faults.push_back(Describe(w) + " at " + Rect(r) + " outside its parent's " + Rect(area));
    if (ShowsItsText(w) && !w->GetLabel().empty()) {
      const wxSize best = w->GetBestSize();
      if (r.width + 1 < best.x || r.height + 1 < best.y)
        faults.push_back(Describe(w) + " cut: " + Rect(r) + " for text of " + std::to_string(best.x) + "x" +
                         std::to_string(best.y));
    }
    // A field the engineer types in scrolls its text; one that only shows a value must hold it.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w); edit && !edit->IsMultiLine() && !edit->IsEditable()) {
      // The field's frame and inner margins take some ten pixels on either side.
      const int need = edit->GetTextExtent(edit->GetValue()).x + edit->FromDIP(20);
      if (r.width < need) faults.push_back(Describe(w) + " " + std::to_string(r.width) + " wide for a value of " +
                                           std::to_string(need));
    }
    Walk(w, faults);
  }
  if (book) return;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      // A group box lies around its members, which are its siblings.
      if (dynamic_cast<wxStaticBox*>(shown[i]) || dynamic_cast<wxStaticBox*>(shown[j])) continue;
      if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
        faults.push_back(Describe(shown[i]) + " at " + Rect(shown[i]->GetRect()) + " over " + Describe(shown[j]) +
                         " at " + Rect(shown[j]->GetRect()));
    }
}

}  // namespace

std::vector<std::string> LayoutFaults(wxWindow* window) {
  std::vector<std::string> faults;
  const wxRect screen(wxPoint(0, 0), wxGetDisplaySize());
  if (window->IsTopLevel() && !screen.Contains(window->GetScreenRect()))
    faults.push_back(Describe(window) + " at " + Rect(window->GetScreenRect()) + " not inside the screen " +
                     Rect(screen));
  Walk(window, faults);
  return faults;
}

void ExpectLaidOut(wxWindow* window, const std::string& native_png_path) {
  Settle(100);
  EXPECT_TRUE(SaveScreenshot(native_png_path, window)) << native_png_path;
  for (const std::string& fault : LayoutFaults(window)) ADD_FAILURE() << native_png_path << ": " << fault;
}

void ExpectLaidOutAtSizes(wxWindow* window, const std::string& native_png_path, int large_width, int large_height) {
  const wxRect own = window->GetRect();
  ExpectLaidOut(window, native_png_path);
  const std::string stem = native_png_path.substr(0, native_png_path.rfind(".png"));
  auto resize = [window](const wxSize& size) {
    window->SetSize(size);
    // A window the engineer makes larger is also placed where it fits.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->CentreOnScreen();
    window->Layout();
  };
  // The smallest size the window allows; its minimum comes from its sizer.
  resize(window->GetMinSize().IsFullySpecified() ? window->GetMinSize() : wxSize(400, 300));
  ExpectLaidOut(window, stem + "-small.png");
  resize(wxSize(large_width, large_height));
  ExpectLaidOut(window, stem + "-large.png");
  window->SetSize(own);
  window->Layout();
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
