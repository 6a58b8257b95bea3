// Main routine of the GUI test programs: wx is started on the display (Xvfb under ctest) before
// the tests run and shut down after them. Listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {

// A failed check of the toolkit fails the running test instead of waiting on a dialog that no
// one will close.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "wx assertion failed at " << file.utf8_string() << ":" << line << " in " << func.utf8_string()
                << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  wxSetAssertHandler(FailOnAssert);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "wx could not start: is there a display (run under xvfb-run -a)?\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  // What the tests left queued (windows to destroy, deferred calls) is done before wx goes.
  while (wxTheApp->HasPendingEvents()) wxTheApp->ProcessPendingEvents();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
