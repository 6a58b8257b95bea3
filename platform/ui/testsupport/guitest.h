// Helpers for GUI tests (programs linked with SuiteGuiTestMain, run under Xvfb).
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxWindow;

namespace guitest {

// Runs the wx event loop until `done` gives true, checking every few milliseconds. Gives false
// when it still is not done after `limit_ms` (a guard against a hung test, not a time target).
bool RunEventsUntil(const std::function<bool()>& done, int limit_ms = 10000);

// Runs pending events for a moment so that windows map and paint.
void Settle(int ms = 200);

// Saves what the screen shows of `window` (the whole screen when null) as a PNG file. The
// folder is created when missing. False when it could not be saved.
bool SaveScreenshot(const std::string& native_png_path, wxWindow* window = nullptr);

// Runs `action` on the first modal dialog that appears, from inside the dialog's own event
// loop, so a test can look at a dialog and close it instead of blocking. Gives up after
// `limit_ms` (a guard against a hung test).
void WhenModal(std::function<void(wxDialog&)> action, int limit_ms = 10000);

// Presses the button with `id` inside `parent` as a click would. False when there is none.
bool Click(wxWindow* parent, int id);

// What is wrong with the layout of `window` as it is shown now, one line a fault: the window
// not on the screen whole, a shown control outside its parent's client area, a label, check box,
// radio or button smaller than its text, a read-only field narrower than the value it shows,
// two controls over each other. Empty when nothing is.
std::vector<std::string> LayoutFaults(wxWindow* window);

// Leaves a picture of `window` at `native_png_path` and fails the running test for each fault
// LayoutFaults finds in it, naming the picture.
void ExpectLaidOut(wxWindow* window, const std::string& native_png_path);

// The same at the window's own size, then at its smallest (400 by 300 where it sets no least
// size) and at `large` (for windows the engineer can resize), the pictures named with "-small" and "-large" before ".png". The window
// gets its own size back.
void ExpectLaidOutAtSizes(wxWindow* window, const std::string& native_png_path, int large_width = 1200,
                          int large_height = 900);

// Where a test keeps what it leaves for a look (screenshots): <build folder>/<test program>.work.
std::string OutputFolder();

}  // namespace guitest
