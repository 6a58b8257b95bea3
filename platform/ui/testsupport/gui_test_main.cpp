// Main routine of the GUI test programs: wx is started on the display (Xvfb under ctest) before
// the tests run and shut down after them. Listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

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
