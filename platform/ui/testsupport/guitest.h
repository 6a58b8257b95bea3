// Helpers for GUI tests (programs linked with SuiteGuiTestMain, run under Xvfb).
#pragma once

#include <functional>
#include <string>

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

}  // namespace guitest
