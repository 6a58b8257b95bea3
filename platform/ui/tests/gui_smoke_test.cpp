/*
 * Opens a window with a Japanese label, runs the event loop and reads the label back, a basic
 * check that display, events and text conversion work together.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "guitest.h"
#include "platform/ui/wxtext.h"

namespace {

TEST(GuiSmoke, WindowWithJapaneseLabelShowsAndEventsRun) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, plat::ui::ToWx("解析"));
  auto* label = new wxStaticText(frame, wxID_ANY, plat::ui::ToWx("地震応答解析"));
  frame->Show();
  bool called = false;
  // Runs only from the event loop, so `called` proves that events are handled.
  wxTheApp->CallAfter([&] { called = true; });
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return called; }));
  EXPECT_EQ(plat::ui::FromWx(label->GetLabel()), "地震応答解析");
  EXPECT_GT(label->GetBestSize().GetWidth(), 0);
  frame->Destroy();
  guitest::Settle(50);
}

}  // namespace
