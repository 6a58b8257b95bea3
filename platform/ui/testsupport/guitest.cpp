#include "guitest.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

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

}  // namespace guitest
