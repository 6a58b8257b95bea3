// The analysis run and the launcher on the desktop's own services under a display: Cancel in
// the wait box stops the running program, and an outside program's end comes back to the frame
// from the thread that waited for it.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "AnalysisCommands.h"
#include "CalcDialogs.h"
#include "WxLauncherHost.h"
#include "doc_spies.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"
#include "platform/ui/wxservices.h"
#include "standins.h"

namespace doctest {
namespace {

// Answers the result-set question with false at once and leaves the int argument as it was, so a
// launch through this host puts up no chooser that would wait for a click.
class NoChoosers : public CWxLauncherHost {
 public:
  using CWxLauncherHost::CWxLauncherHost;
  bool SelectResultSet(const std::string&, const std::string&, int&) override { return false; }
};

// Puts a real frame and the desktop services behind the platform's global hooks for the length of
// one test. Both hooks are process-wide, so the destructor has to put the earlier ones back or
// later tests would run on a destroyed frame.
class DesktopRunTest : public DocTest {
 protected:
  // The working directory is noted before anything else happens, so that the destructor can return
  // to it whatever a test or a started program's folder did to it.
  DesktopRunTest() : cwd(plat::CurrentDirectory()) {
    frame = new wxFrame(nullptr, wxID_ANY, "Velkora");
    frame->CreateStatusBar();
    frame->Show();
    services = std::make_unique<plat::ui::WxUiServices>(frame);
    oldUi = plat::SetUi(services.get());
    // Posted messages become events of the frame, as in the program.
    oldPost = plat::SetPostMessageHandler(plat::ui::PostToWindow);
    doc = NewDoc();
    doc->SetPathName(DataPath(), false);
  }
  ~DesktopRunTest() override {
    // The hooks go back first and the services are deleted after that, so the global pointer never
    // refers to a deleted object. The frame goes last because the services were built on it.
    plat::SetPostMessageHandler(oldPost);
    plat::SetUi(oldUi);
    services.reset();
    frame->Destroy();
    // Destroy() on a top-level window only queues its deletion; handling events for a moment lets
    // that happen before the next test makes its own frame.
    guitest::Settle(50);
    plat::SetCurrentDirectory(cwd);
  }

  std::string cwd;
  wxFrame* frame = nullptr;
  std::unique_ptr<plat::ui::WxUiServices> services;
  plat::UiServices* oldUi = nullptr;
  plat::PostMessageHandler oldPost;
  // Members are destroyed after the destructor's body has run, so the document outlives both the
  // frame and the services.
  std::unique_ptr<CVelkora08Doc> doc;
};

TEST_F(DesktopRunTest, CancelInTheWaitBoxStopsTheRunningProgram) {
  const std::string solver = app.install + "/Solv", pid = dir.file("child.pid"), log = dir.file("calls.log");
  // The script starts a background child and writes that child's id to a .part file, which mv then
  // renames. The timer below therefore never finds a half-written id file. The final wait keeps
  // the script itself running until it is stopped.
  WriteProgram(solver + "/Cavell", "sleep 60 &\necho $! > '" + pid + ".part'\nmv '" + pid + ".part' '" + pid +
                                       "'\nwait\n");
  // Leaves a line only if it is started, so an empty log shows that the run ended before this
  // program.
  WriteProgram(solver + "/Modrin", "echo Modrin >> '" + log + "'\n");
  // Cancel is pressed once the pre-check has started its own program.
  wxTimer press;
  press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    plat::ui::WaitBox* box = services->wait_box();
    if (box && box->IsShown() && box->Cancellable() && plat::FileExists(pid)) guitest::Click(box, wxID_CANCEL);
  });
  // The timer has to run before the command is called, because that call returns only when the run
  // is over. Until the box is up and the id file exists, each tick does nothing.
  press.Start(20);
  // The frame's command, its run dialog answered with OK.
  guitest::WhenModal([](wxDialog& dialog) { EXPECT_TRUE(guitest::Click(&dialog, wxID_OK)); });
  EXPECT_EQ(RunAnalysisCommand(frame, app, doc.get()), CAnalysisRun::End::kCancelled);
  press.Stop();
  // An assertion rather than an expectation, since the next line reads the id from this file.
  ASSERT_TRUE(plat::FileExists(pid));
  // The id belongs to the script's child, not to the script, so this holds only if Cancel ended
  // what the program had started as well.
  EXPECT_TRUE(ProcessGone(static_cast<int>(plat::AtoI(testsupport::ReadBytes(pid)))));
  EXPECT_TRUE(LogLines(log).empty());
  EXPECT_FALSE(services->IsBusy());
  // The box object is still there after the run and is merely hidden.
  ASSERT_NE(services->wait_box(), nullptr);
  EXPECT_FALSE(services->wait_box()->IsShown());
  // No run before it left results to keep.
  EXPECT_EQ(plat::ui::FromWx(frame->GetStatusBar()->GetStatusText(0)), "解析を中止しました（解析結果はありません）");
}

TEST_F(DesktopRunTest, AnOutsideProgramsEndReachesTheFrameFromItsWaitingThread) {
  plat::CreateDirectories(app.install + "/Solv");
  // Each file has its own text, so the checks below can tell whose copy lies in the program's
  // folder at a given moment.
  testsupport::WriteBytes(app.install + "/Solv/VELKORA5.KX5", "run control");
  testsupport::WriteBytes(app.install + "/Solv/VELKWAVE.KX5", "run waves");
  // The short sleep keeps the program alive while the checks right after the launch are made.
  WriteProgram(dir.file("Quenmoor/Quenmoor"), "sleep 0.3\n");
  testsupport::WriteBytes(dir.file("Quenmoor/VELKWAVE.KX5"), "its own");
  CUpdateSender sender;
  NoChoosers host(frame, &sender, app);
  CProgramLauncher launcher(app, host);
  // Stays -1 until the message arrives; the wait below ends on any value from 0 up.
  int ended = -1;
  frame->Bind(plat::ui::EVT_PROGRAM_ENDED, [&](plat::ui::PostedMessageEvent& event) {
    ended = static_cast<int>(event.WParam());
    launcher.OnProgramEnded(ended, doc.get());
  });
  // Returns while the program is still running: the services are busy, and the installation's wave
  // file has taken the place of the program's own until the end is handled.
  launcher.RunOlderProgram(doc.get());
  EXPECT_TRUE(services->IsBusy());
  EXPECT_EQ(testsupport::ReadBytes(dir.file("Quenmoor/VELKWAVE.KX5")), "run waves");
  // The end message is an event of the frame, so the handler runs only while events are being
  // handled here.
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return ended >= 0; }));
  EXPECT_EQ(ended, LAUNCH_OLDER_PROGRAM);
  EXPECT_FALSE(services->IsBusy());
  EXPECT_EQ(testsupport::ReadBytes(dir.file("Quenmoor/VELKWAVE.KX5")), "its own");
  EXPECT_TRUE(frame->IsShown());
}

TEST_F(DesktopRunTest, TheFramesCommandsStartNothingWhileSomethingIsUnderWay) {
  const std::string solver = app.install + "/Solv", log = dir.file("calls.log");
  // The pre-check script also writes a report with 0 errors, which lets the run go on to the
  // second program.
  WriteProgram(solver + "/Cavell", "echo Cavell >> '" + log + "'\nprintf 'bldg.mav13 -     0 error(s).\\r\\n' > '" +
                                       dir.file("data/PreCheck.txt") + "'\n");
  WriteProgram(solver + "/Modrin", "echo Modrin >> '" + log + "'\n");
  WriteProgram(dir.file("Quenmoor/Quenmoor"), "sleep 0.3\n");
  CUpdateSender sender;
  CAnalysisCommands commands(frame, app, &sender);
  frame->Bind(plat::ui::EVT_PROGRAM_ENDED,
              [&](plat::ui::PostedMessageEvent& event) { commands.OnProgramEnded(static_cast<int>(event.WParam())); });
  // The order is analysis, older program, modeller, so {true, true, false} means that only the
  // modeller is unavailable.
  auto rules = [&] {
    return std::vector<bool>{commands.CanRunAnalysis(), commands.CanRunOlderProgram(), commands.CanRunModeller()};
  };
  const std::vector<bool> none{false, false, false}, all{true, true, true};

  app.current = nullptr;
  EXPECT_EQ(rules(), none);
  app.current = doc.get();
  // The modeller needs the converter and itself installed.
  EXPECT_EQ(rules(), (std::vector<bool>{true, true, false}));
  // One of the two programs alone changes nothing; the third rule turns true only after the second
  // is written as well.
  WriteProgram(app.install + "/BivaneMAV/Bivane", "");
  EXPECT_EQ(rules(), (std::vector<bool>{true, true, false}));
  WriteProgram(dir.file("Pellifold/MODELER"), "");
  EXPECT_EQ(rules(), all);
  {
    // Busy until the closing brace. A direct call is refused too, with the same result as having
    // no document, although one is current.
    plat::BusyScope import;
    EXPECT_EQ(rules(), none);
    EXPECT_EQ(commands.RunAnalysis(), CAnalysisRun::End::kNoDocument);
  }
  EXPECT_TRUE(LogLines(log).empty());

  // Mid-run, the run dialog open: no command.
  std::vector<bool> midRun;
  guitest::WhenModal([&](wxDialog& dialog) {
    midRun = rules();
    EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
  });
  EXPECT_EQ(commands.RunAnalysis(), CAnalysisRun::End::kDone);
  EXPECT_EQ(midRun, none);
  EXPECT_EQ(LogLines(log), (std::vector<std::string>{"Cavell", "Modrin"}));
  EXPECT_EQ(rules(), all);

  // An outside program running: none until its end message is handled.
  commands.RunOlderProgram();
  EXPECT_TRUE(commands.Launcher().IsRunning());
  EXPECT_EQ(rules(), none);
  // The busy state ends when the bound handler passes the message to the commands, so the rules
  // are read again only after that.
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return !services->IsBusy(); }));
  EXPECT_EQ(rules(), all);
}

}  // namespace
}  // namespace doctest
