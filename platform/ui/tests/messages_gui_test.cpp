/*
 * Runs message boxes, standard dialog buttons and posted messages against real toolkit windows. A
 * modal dialog blocks its caller, so the test first hands guitest::WhenModal a callback, which
 * inspects the dialog from inside its loop and closes it. The message tests turn a window into a
 * handle, post to it through plat::PostMessage and run events until the bound handlers have noted
 * what arrived. Calls to plat::MessageBox and plat::PostMessage are made while a DesktopHandlers
 * object is alive.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "guitest.h"
#include "platform/message.h"
#include "platform/ui/events.h"
#include "platform/ui/handlers.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/wxtext.h"

namespace {

using plat::ui::FromWx;

// What a box looked like while it was open, copied so that it can be compared after the box has
// closed. default_id stays wxID_NONE if no button is the default.
struct BoxSeen {
  std::string caption;
  std::vector<std::string> labels;
  int default_id = wxID_NONE;
  int escape_id = wxID_NONE;
};

// Shows a box through plat::MessageBox, looks at it from inside its loop and presses `press`.
int ShowAndPress(const char* text, const char* caption, unsigned style, int press, BoxSeen& seen,
                 const std::string& screenshot = "") {
  // Registered before the box opens, because plat::MessageBox returns only after the answer. The
  // references captured here stay valid, as the callback runs during that call.
  guitest::WhenModal([&](wxDialog& dialog) {
    seen.caption = FromWx(dialog.GetTitle());
    for (wxWindow* child : dialog.GetChildren()) {
      if (auto* button = dynamic_cast<wxButton*>(child)) {
        // The label keeps its "&" mark, and labels are gathered in the order of the dialog's
        // children; the expected lists depend on both.
        seen.labels.push_back(FromWx(button->GetLabel()));
        if (dialog.GetDefaultItem() == button) seen.default_id = button->GetId();
      }
    }
    seen.escape_id = dialog.GetEscapeId();
    if (!screenshot.empty()) {
      guitest::Settle(200);
      guitest::ExpectLaidOut(&dialog, screenshot);
    }
    // Comes last, since the press ends the box.
    EXPECT_TRUE(guitest::Click(&dialog, press));
  });
  return plat::MessageBox(nullptr, text, caption, style);
}

TEST(DesktopMessageBox, ButtonsDefaultsAndAnswers) {
  // The first string is the program's title, which a box without a caption shows, as the end of
  // this test checks.
  plat::ui::DesktopHandlers handlers({"QT47／Velkora2013", "", ""});
  struct Case {
    unsigned style;
    std::vector<std::string> labels;
    // `press` is a toolkit id and `answer` the program's own. kMbDefButton2 makes the second
    // button the default: Cancel beside OK, No beside Yes. A box with only Yes and No has no
    // escape id, while one with only OK escapes through OK.
    int default_id, escape_id, press, answer;
  } cases[] = {
      {plat::kMbOk, {"OK"}, wxID_OK, wxID_OK, wxID_OK, plat::kIdOk},
      {plat::kMbOkCancel | plat::kMbDefButton2, {"OK", "キャンセル"}, wxID_CANCEL, wxID_CANCEL, wxID_OK, plat::kIdOk},
      {plat::kMbYesNoCancel | plat::kMbIconQuestion,
       {"はい(&Y)", "いいえ(&N)", "キャンセル"},
       wxID_YES,
       wxID_CANCEL,
       wxID_CANCEL,
       plat::kIdCancel},
      {plat::kMbYesNo | plat::kMbIconWarning | plat::kMbDefButton2,
       {"はい(&Y)", "いいえ(&N)"},
       wxID_NO,
       wxID_NONE,
       wxID_YES,
       plat::kIdYes},
      {plat::kMbYesNo, {"はい(&Y)", "いいえ(&N)"}, wxID_YES, wxID_NONE, wxID_NO, plat::kIdNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    BoxSeen seen;
    EXPECT_EQ(ShowAndPress("本文", "確認", c.style, c.press, seen), c.answer);
    EXPECT_EQ(seen.caption, "確認");
    EXPECT_EQ(seen.labels, c.labels);
    EXPECT_EQ(seen.default_id, c.default_id);
    EXPECT_EQ(seen.escape_id, c.escape_id);
  }
  // No caption of its own: the program's title.
  BoxSeen seen;
  ShowAndPress("本文", "", plat::kMbOk, wxID_OK, seen);
  EXPECT_EQ(seen.caption, "QT47／Velkora2013");
}

TEST(DesktopMessageBox, ShowsJapaneseText) {
  plat::ui::DesktopHandlers handlers;
  BoxSeen seen;
  // Naming a screenshot also makes ShowAndPress check the layout of the box.
  const std::string shot = guitest::OutputFolder() + "/messagebox-japanese.png";
  EXPECT_EQ(ShowAndPress("mavファイルが変更されています。mavファイルの再読み込みを行いますか？\n"
                         "Yes:Damperonファイルの再読込処理を行います。\nNo:処理を続行します。",
                         "地震応答解析", plat::kMbYesNo | plat::kMbIconQuestion, wxID_NO, seen, shot),
            plat::kIdNo);
  EXPECT_TRUE(wxFileExists(wxString::FromUTF8(shot)));
}

// A short message under a long caption: the box is wide enough for the whole caption.
TEST(DesktopMessageBox, IsAsWideAsItsCaption) {
  const std::string caption = "QT47／Velkora2013 地震応答解析プログラム";
  plat::ui::MessageBoxDialog box(nullptr, "済", caption, plat::kMbOk);
  int titleWidth = 0;
  const wxFont bold = box.GetFont().Bold();
  // Passing the font makes this measure the caption in bold rather than in the box's current font.
  box.GetTextExtent(plat::ui::ToWx(caption), &titleWidth, nullptr, nullptr, nullptr, &bold);
  EXPECT_GT(box.GetSize().x, titleWidth + box.FromDIP(100));
}

// Long texts without a blank, as Japanese sentences and paths are: the box stays on the screen
// and shows the whole text, broken into lines.
TEST(DesktopMessageBox, BreaksLongTextsWithoutBlanks) {
  std::string sentence;
  // Eight copies of a 21-character clause give 168 characters without a blank to break at.
  for (int i = 0; i < 8; ++i) sentence += "解析条件の減衰定数が設定されていないため、";
  std::string path = "/home/engineer";
  // The numbers 0 to 11 make the folders differ, so a lost or swapped piece shows up in the
  // comparison.
  for (int i = 0; i < 12; ++i) path += "/建物データフォルダ" + std::to_string(i);
  const std::pair<std::string, std::string> cases[] = {{"sentence", sentence + "解析を実行できません。"},
                                                       {"path", path + "\nファイルは存在しません"}};
  for (const auto& [name, text] : cases) {
    plat::ui::MessageBoxDialog box(nullptr, text, "地震応答解析", plat::kMbOk | plat::kMbIconWarning);
    // Shown without a modal loop, so no button has to be pressed and the box goes away at the end
    // of each round.
    box.Show();
    guitest::Settle(100);
    guitest::SaveScreenshot(guitest::OutputFolder() + "/message-long-" + name + ".png", &box);
    EXPECT_EQ(guitest::LayoutFaults(&box), std::vector<std::string>{});
    EXPECT_LE(box.GetSize().x, box.FromDIP(760));
    // The text may be spread over several labels and broken by added line ends. Line ends are
    // removed from both sides, because the path text has one of its own, and only the remaining
    // characters are compared.
    wxString shown;
    for (wxWindow* child : box.GetChildren())
      if (auto* label = dynamic_cast<wxStaticText*>(child)) shown += label->GetLabel();
    shown.Replace("\n", "");
    wxString whole = plat::ui::ToWx(text);
    whole.Replace("\n", "");
    EXPECT_EQ(shown, whole) << "nothing of the text is lost";
  }
}

TEST(DesktopDialogs, StandardButtonsSpeakJapaneseUnlessTheDialogNamedThem) {
  plat::ui::DesktopHandlers handlers;
  wxDialog dialog(nullptr, wxID_ANY, "buttons");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP));
  sizer->Add(new wxButton(&dialog, wxID_YES));
  // Has a label of its own, which must stay; the wxID_YES button above has none and must get the
  // standard one.
  sizer->Add(new wxButton(&dialog, wxID_NO, plat::ui::ToWx("保存しない")));
  dialog.SetSizerAndFit(sizer);
  std::vector<std::string> labels;
  guitest::WhenModal([&](wxDialog& shown) {
    // Read while the dialog is open, so labels set as late as its opening count too.
    for (int id : {wxID_OK, wxID_CANCEL, wxID_HELP, wxID_YES, wxID_NO})
      labels.push_back(plat::ui::FromWx(shown.FindWindow(id)->GetLabel()));
    shown.EndModal(wxID_CANCEL);
  });
  dialog.ShowModal();
  EXPECT_EQ(labels, (std::vector<std::string>{"OK", "キャンセル", "ヘルプ", "はい", "保存しない"}));
}

TEST(PostedMessages, ArriveOnTheGuiThreadFromAnyThread) {
  plat::ui::DesktopHandlers handlers;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "target");
  const plat::WindowHandle handle = plat::ui::ToHandle(frame);
  // Asking again for the same window gives the same handle, and the handle leads back to the
  // window.
  EXPECT_EQ(plat::ui::ToHandle(frame), handle);
  EXPECT_EQ(plat::ui::FromHandle(handle), frame);

  std::atomic<bool> on_gui_thread{false}, arrived{false};
  unsigned number = 0;
  uintptr_t wparam = 0;
  frame->Bind(plat::ui::EVT_PROGRAM_ENDED, [&](plat::ui::PostedMessageEvent& e) {
    on_gui_thread = wxThread::IsMain();
    number = e.Number();
    wparam = e.WParam();
    arrived = true;
  });
  bool posted = false;
  std::thread launcher([&] { posted = plat::PostMessage(handle, plat::MakeMessage(plat::kMsgProgram, 1026), 1, 0); });
  // No events run until the thread has ended, so a PostMessage that waited for delivery would hang
  // here. The join also makes the plain bool `posted` readable on this thread.
  launcher.join();
  EXPECT_TRUE(posted);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return arrived.load(); }));
  EXPECT_TRUE(on_gui_thread);
  EXPECT_EQ(number, 1026u);
  EXPECT_EQ(wparam, 1u);
  frame->Destroy();
}

TEST(PostedMessages, EachKindHasItsOwnEvent) {
  plat::ui::DesktopHandlers handlers;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "target");
  const plat::WindowHandle handle = plat::ui::ToHandle(frame);
  std::vector<std::string> seen;
  auto note = [&seen](const char* what, plat::ui::PostedMessageEvent& e) {
    // Writes name, number, wparam and the two halves of lparam: 3 | (5 << 16) is 327683 and reads
    // as "3,5".
    seen.push_back(std::string(what) + " " + std::to_string(e.Number()) + " " + std::to_string(e.WParam()) + " " +
                   std::to_string(e.LowWord()) + "," + std::to_string(e.HighWord()));
  };
  frame->Bind(plat::ui::EVT_GRID_MESSAGE, [&](plat::ui::PostedMessageEvent& e) { note("grid", e); });
  frame->Bind(plat::ui::EVT_WAVE_DIALOG, [&](plat::ui::PostedMessageEvent& e) { note("wave", e); });
  frame->Bind(plat::ui::EVT_WINDOW_MESSAGE, [&](plat::ui::PostedMessageEvent& e) { note("window", e); });
  // A command message arrives as an ordinary menu event, with its number as the id.
  frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { seen.push_back("command " + std::to_string(e.GetId())); });

  EXPECT_TRUE(plat::PostMessage(handle, plat::MakeMessage(plat::kMsgGrid, 1024), 100, 3 | (5 << 16)));
  EXPECT_TRUE(plat::PostMessage(handle, plat::MakeMessage(plat::kMsgWaveDialog, 1024), 77, 2));
  // A bare number, not built by MakeMessage, arrives as a window message.
  EXPECT_TRUE(plat::PostMessage(handle, 1025, 0, 1));
  EXPECT_TRUE(plat::PostMessage(handle, plat::MakeMessage(plat::kMsgCommand, 32797), 0, 0));
  // An unknown kind is refused at once and adds nothing to `seen`, so four events are awaited for
  // five posts.
  EXPECT_FALSE(plat::PostMessage(handle, plat::MakeMessage(static_cast<plat::MessageKind>(99), 1), 0, 0));
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return seen.size() == 4; }));
  const std::vector<std::string> expected = {"grid 1024 100 3,5", "wave 1024 77 2,0", "window 1025 0 1,0",
                                             "command 32797"};
  // Comparing whole lists also checks that the messages arrive in the order they were posted.
  EXPECT_EQ(seen, expected);
  frame->Destroy();
}

TEST(PostedMessages, AGoneWindowReceivesNothing) {
  plat::ui::DesktopHandlers handlers;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "gone soon");
  const plat::WindowHandle handle = plat::ui::ToHandle(frame);
  // Deleted directly, because Destroy may put the deletion off until events run, and the handle
  // must be dead on the next line.
  delete frame;
  EXPECT_EQ(plat::ui::FromHandle(handle), nullptr);
  EXPECT_FALSE(plat::PostMessage(handle, plat::MakeMessage(plat::kMsgProgram, 1026), 0, 0));
  // A null handle is refused even with a number that a live window accepts.
  EXPECT_FALSE(plat::PostMessage(nullptr, 1025, 0, 0));
  auto* next = new wxFrame(nullptr, wxID_ANY, "next");
  EXPECT_NE(plat::ui::ToHandle(next), handle);  // never the old handle, whatever the address
  next->Destroy();
}

}  // namespace
