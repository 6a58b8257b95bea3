#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/icon.h>
#include <wx/splash.h>
#include <wx/utils.h>

#include <filesystem>

#include "guitest.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/handlers.h"
#include "platform/ui/tovrin.h"
#include "platform/ui/wxservices.h"
#include "platform/ui/wxtext.h"
#include "platform/uiservices.h"
#include "uirecorder.h"

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "main");
    frame_->CreateStatusBar(2);
    frame_->Show();
    services_ = std::make_unique<plat::ui::WxUiServices>(frame_);
  }
  void TearDown() override {
    services_.reset();
    frame_->Destroy();
    guitest::Settle(50);
  }
  wxFrame* frame_ = nullptr;
  std::unique_ptr<plat::ui::WxUiServices> services_;
};

TEST_F(ServicesTest, WaitBoxShowsChangesAndHides) {
  services_->HideWait();  // never shown: nothing happens
  EXPECT_EQ(services_->wait_box(), nullptr);

  services_->ShowWait("解析準備", false);
  plat::ui::WaitBox* box = services_->wait_box();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(box->Message(), "解析準備");
  EXPECT_FALSE(box->Cancellable());

  services_->ShowWait("解析中…", false);  // the same box, a new text
  EXPECT_EQ(services_->wait_box(), box);
  EXPECT_EQ(box->Message(), "解析中…");
  guitest::ExpectLaidOut(box, guitest::OutputFolder() + "/wait-box.png");
  services_->HideWait();
  EXPECT_FALSE(box->IsShown());
}

TEST_F(ServicesTest, CancelHoldsUntilTheNextWait) {
  services_->ShowWait("Cavell", true);
  plat::ui::WaitBox* box = services_->wait_box();
  guitest::ExpectLaidOut(box, guitest::OutputFolder() + "/wait-box-cancel.png");
  ASSERT_TRUE(box->Cancellable());
  EXPECT_FALSE(services_->CancelRequested());
  EXPECT_FALSE(guitest::Click(box, wxID_OK));
  ASSERT_TRUE(guitest::Click(box, wxID_CANCEL));
  EXPECT_TRUE(services_->CancelRequested());
  services_->ShowWait("Modrin", true);  // a new text within the same run keeps the request
  EXPECT_TRUE(services_->CancelRequested());
  services_->HideWait();
  services_->ShowWait("次の解析", true);
  EXPECT_FALSE(services_->CancelRequested());
  services_->ShowWait("次の解析", false);
  EXPECT_FALSE(box->Cancellable());
  services_->HideWait();
}

// Work the engineer may stop (an import reading a large file) keeps the wait box's Cancel
// whatever step shows the box; once pressed, the text file being read stops, failed.
TEST_F(ServicesTest, WorkThatMayBeStoppedKeepsItsCancel) {
  testsupport::ScratchDir dir;
  std::string big;
  while (big.size() < (3u << 20)) big += "1\r\n";
  testsupport::WriteBytes(dir.file("big.mav"), big);
  struct Installed {
    plat::UiServices* old;
    ~Installed() { plat::SetUi(old); }
  } installed{plat::SetUi(services_.get())};
  {
    plat::CancellableWork work;
    services_->ShowWait("Read:[big.mav]", false);
    plat::ui::WaitBox* box = services_->wait_box();
    ASSERT_TRUE(box->Cancellable());
    EXPECT_FALSE(plat::CancellableWork::Cancelled());
    ASSERT_TRUE(guitest::Click(box, wxID_CANCEL));
    plat::TextReader reader;
    ASSERT_TRUE(reader.Open(dir.file("big.mav")));
    std::string line;
    int lines = 0;
    while (reader.ReadLine(line)) ++lines;
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Problem(), dir.file("big.mav") + " の読み込みを中止しました。");
    EXPECT_EQ(lines, 0);
    // The next step of the same work shows the box anew: the work stays cancelled.
    services_->HideWait();
    services_->ShowWait("Write:[big.mav]", false);
    EXPECT_TRUE(plat::CancellableWork::Cancelled());
    services_->HideWait();
  }
  // Outside such work the box has no Cancel, and files read whole.
  services_->ShowWait("解析準備", false);
  EXPECT_FALSE(services_->wait_box()->Cancellable());
  services_->HideWait();
  plat::TextReader reader;
  ASSERT_TRUE(reader.Open(dir.file("big.mav")));
  std::string line;
  while (reader.ReadLine(line)) {
  }
  EXPECT_FALSE(reader.Failed());
}

TEST_F(ServicesTest, BusyNestsAndStatusGoesToTheFrame) {
  std::vector<bool> changes;
  services_->on_busy_changed = [&](bool busy) { changes.push_back(busy); };
  services_->BeginBusy();
  services_->BeginBusy();
  EXPECT_TRUE(services_->IsBusy());
  EXPECT_TRUE(wxIsBusy());
  services_->EndBusy();
  EXPECT_TRUE(services_->IsBusy());
  services_->EndBusy();
  services_->EndBusy();  // one too many: no harm
  EXPECT_FALSE(services_->IsBusy());
  EXPECT_FALSE(wxIsBusy());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  services_->SetStatusText("解析が終了しました");
  EXPECT_EQ(plat::ui::FromWx(frame_->GetStatusBar()->GetStatusText(0)), "解析が終了しました");
}

TEST(WxUiServices, MayOutliveItsMainWindow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  frame->Show();
  plat::ui::WxUiServices services(frame);
  services.ShowWait("終了処理", false);
  ASSERT_NE(services.wait_box(), nullptr);
  delete frame;  // takes the wait box along
  EXPECT_EQ(services.wait_box(), nullptr);
  EXPECT_FALSE(services.CancelRequested());
}

// Exposes the chosen-path conversion.
struct PathCheck : plat::ui::WxUiServices {
  using WxUiServices::ChosenPath;
};

TEST_F(ServicesTest, AChosenNameCp932CannotHoldIsRefused) {
  testsupport::UiRecorder ui;  // records the box that explains the refusal
  std::string path;
  EXPECT_TRUE(PathCheck::ChosenPath(wxString(L"/data/解析.mav"), path));
  EXPECT_EQ(path, "/data/解析.mav");
  EXPECT_FALSE(PathCheck::ChosenPath(wxString(L"/data/\U0001F600.mav"), path));
  ASSERT_EQ(ui.Boxes().size(), 1u);
}

TEST(Tovrin, SplashComesAndGoesByItself) {
  auto splash = [] {
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<wxSplashScreen*>(w)) return w;
    return static_cast<wxWindow*>(nullptr);
  };
  plat::ui::ShowTovrinSpalah(nullptr, "/opt/Velkora", "missing.dat", 1500,
                             {"Velkora2013", "Version 1.0", "(C) 地震応答解析"});
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return splash() && splash()->IsShownOnScreen(); }));
  guitest::Settle(300);
  ASSERT_NE(splash(), nullptr);
  EXPECT_TRUE(guitest::SaveScreenshot(guitest::OutputFolder() + "/splash.png", splash()));
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return splash() == nullptr; }));
}

TEST(Tovrin, VersionDialogReturnsWhenClosed) {
  std::string title;
  guitest::WhenModal([&](wxDialog& dialog) {
    title = plat::ui::FromWx(dialog.GetTitle());
    guitest::Settle(200);
    guitest::ExpectLaidOut(&dialog, guitest::OutputFolder() + "/version.png");
    EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
  });
  plat::ui::ShowTovrinVersionDlg(nullptr, wxIcon(), "QT47／Velkora2013", "/opt/Velkora/Velkora", "",
                                 {"Velkora2013", "Version 1.0", "(C) 地震応答解析"});
  EXPECT_EQ(title, "QT47／Velkora2013のバージョン情報");
}

TEST(HelpPage, FindsTheInstalledManualPage) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("Velkora2013.htm"), "<html></html>");
  EXPECT_EQ(plat::ui::HelpPage(dir.path(), "Velkora2013.chm", 0), dir.file("Velkora2013.htm"));
  EXPECT_EQ(plat::ui::HelpPage(dir.path(), "C:\\Help\\Velkora2013.chm", 1203), dir.file("Velkora2013.htm") + "#1203");
  EXPECT_EQ(plat::ui::HelpPage(dir.path(), "Other.chm", 0), "");
  EXPECT_EQ(plat::ui::HelpPage("", "Velkora2013.chm", 0), "");
}

// The guide reaches the engineer on every machine: with the desktop's program for pages where
// it works, in the program's own window where there is none or it fails, saying why and where
// the file is.
class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A page of the guide (UTF-8, as the guide is written) and a PATH of one folder of our own.
    page_ = dir_.file("Manual/Velkora.htm");
    plat::CreateDirectories(dir_.file("Manual"));
    testsupport::WriteBytes(page_, "<html><head><meta charset=\"utf-8\"><title>guide</title></head><body>"
                                   "<h1 id=\"top\">\xE6\x93\x8D\xE4\xBD\x9C\xE3\x82\xAC\xE3\x82\xA4\xE3\x83\x89</h1>"
                                   "<p><a href=\"#run\">run</a></p><h2 id=\"run\">run</h2></body></html>");
    plat::CreateDirectories(dir_.file("bin"));
    wxGetEnv("PATH", &path_);
    wxSetEnv("PATH", wxString::FromUTF8(dir_.file("bin")));
  }
  void TearDown() override {
    wxSetEnv("PATH", path_);
    plat::ui::CloseGuideWindow();
    guitest::Settle(50);
  }
  // The desktop's program for pages: notes the page it was given and ends with `status`.
  void Opener(int status) {
    const std::string script = dir_.file("bin/xdg-open");
    testsupport::WriteBytes(script, "#!/bin/sh\necho \"$1\" > \"" + dir_.file("opened") + "\"\nexit " +
                                        std::to_string(status) + "\n");
    // Not through a program: PATH holds only the folder of our own here.
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
  }
  std::string Opened() {
    // The script's redirection makes the file before its line is written in it: wait for the line.
    std::string text;
    guitest::RunEventsUntil(
        [&] {
          text = plat::FileExists(dir_.file("opened")) ? testsupport::ReadBytes(dir_.file("opened")) : "";
          return !text.empty() && text.back() == '\n';
        },
        5000);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

  testsupport::ScratchDir dir_;
  std::string page_;
  wxString path_;
  plat::ui::WxUiServices ui_;
};

TEST_F(GuideTest, WithoutAProgramForPagesTheProgramShowsTheGuideItself) {
  ASSERT_EQ(plat::ui::DesktopOpener(), "");
  ui_.ShowGuide(page_ + "#run");
  plat::ui::GuideWindow* window = plat::ui::ShownGuideWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(plat::ui::GuideWindowPage(window), page_);
  const std::string reason = plat::ui::GuideWindowReason(window);
  EXPECT_NE(reason.find("ページを開くプログラム（ブラウザ）が見つからないため"), std::string::npos) << reason;
  EXPECT_NE(reason.find(page_), std::string::npos) << "where the file is";
  guitest::Settle(200);
  EXPECT_TRUE(guitest::SaveScreenshot(guitest::OutputFolder() + "/guide-window.png", nullptr));
  // The page is read as HTML, whatever type the system's list gives ".htm": its title, its text.
  wxHtmlWindow* html = nullptr;
  for (wxWindow* top : wxTopLevelWindows)
    if (top->GetLabel() == plat::ui::ToWx("解説書"))
      for (wxWindow* child : top->GetChildren())
        if (!html) html = dynamic_cast<wxHtmlWindow*>(child);
  ASSERT_NE(html, nullptr);
  EXPECT_EQ(html->GetOpenedPageTitle(), "guide");
  EXPECT_EQ(html->ToText().Trim(false), wxString::FromUTF8("\xE6\x93\x8D\xE4\xBD\x9C\xE3\x82\xAC\xE3\x82\xA4\xE3\x83\x89\nrun\nrun"));
  // A second request shows its page in the same window.
  ui_.ShowGuide(page_);
  EXPECT_EQ(plat::ui::ShownGuideWindow(), window);
}

TEST_F(GuideTest, AProgramThatCannotShowThePageLeavesItToTheProgram) {
  Opener(3);
  ASSERT_NE(plat::ui::DesktopOpener(), "");
  ui_.ShowGuide(page_);
  EXPECT_EQ(Opened().rfind("file://", 0), 0u);
  ASSERT_TRUE(guitest::RunEventsUntil([] { return plat::ui::ShownGuideWindow() != nullptr; }, 5000));
  const std::string reason = plat::ui::GuideWindowReason(plat::ui::ShownGuideWindow());
  EXPECT_NE(reason.find("終了コード3"), std::string::npos) << reason;
}

TEST_F(GuideTest, TheDesktopsProgramShowsTheGuideWhereItCan) {
  Opener(0);
  ui_.ShowGuide(page_ + "#run");
  const std::string opened = Opened();
  EXPECT_EQ(opened.rfind("file://", 0), 0u) << opened;
  EXPECT_NE(opened.find("Velkora.htm#run"), std::string::npos) << opened;
  guitest::Settle(300);
  EXPECT_EQ(plat::ui::ShownGuideWindow(), nullptr);
}

}  // namespace
