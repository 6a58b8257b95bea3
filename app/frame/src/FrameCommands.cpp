#include "FrameCommands.h"

#include <memory>

#include "AnalysisCommands.h"
#include "MainFrame.h"
#include "MenuIds.h"
#include "SiblingImport.h"
#include "Velkora08Doc.h"
#include "WxSmallDialogs.h"

namespace {

// What the imports of sibling-product data ask of the application and the main frame.
class FrameImportHost : public CImportHost {
 public:
  FrameImportHost(CMainFrame& frame, CMainFrameHost& app) : frame_(frame), app_(app) {}

  CAppServices* GetApp() override { return &app_; }
  CVelkora08Doc* GetCurrentDocument() override { return app_.GetCurrentDocument(); }
  CVelkora08Doc* NewDocument() override {
    CVelkora08Doc* doc = app_.CreateDocument();
    if (Done(doc->OnNewDocument())) return doc;
    app_.ShowNoDataMenu();
    return nullptr;
  }
  bool CloseDocument(CVelkora08Doc* doc) override { return Done(doc->CloseData()); }
  int AskReadStiffnessData() override {
    return frame_.Extensions().readStiffnessDialog ? frame_.Extensions().readStiffnessDialog(&frame_) : -1;
  }
  CUpdateSender* GetMainWindow() override { return &frame_; }

 private:
  CMainFrame& frame_;
  CMainFrameHost& app_;
};

}  // namespace

void RegisterFrameCommands(CMainFrame& frame, CMainFrameHost& app) {
  FrameExtensions& ext = frame.Extensions();
  auto host = std::make_shared<FrameImportHost>(frame, app);
  // The imports of sibling data ask whether to take over the upper structure's stiffness: they
  // are on once that question can be asked.
  auto canAsk = [&ext] { return static_cast<bool>(ext.readStiffnessDialog); };
  // A data set an import made is shown in its basic-data window once the import is over.
  frame.SetCommand(
      ID_NEW_FROM_DAMPERON_DATA,
      [host, &frame] {
        if (Done(NewFromDamperonData(*host))) frame.OpenBaseDataWindow();
      },
      canAsk);
  frame.SetCommand(ID_NEW_FROM_MAV_FILE, [host, &frame] {
    if (Done(NewFromMavFile(*host))) frame.OpenBaseDataWindow();
  });
  // A re-read tells its own failures and keeps the windows that are open.
  frame.SetCommand(
      ID_RELOAD_DAMPERON_DATA, [host, &frame] { (void)ReloadDamperonData(*host, &frame); },
      [host, canAsk] { return canAsk() && CanReloadDamperonData(*host); });
  ext.reloadIsolationData = [host, &frame, canAsk] {
    if (canAsk()) (void)ReloadDamperonData(*host, &frame);
  };

  // The small dialogs of the frame's own commands.
  // The folder the common waves are read from and saved to, as the dialog shows it.
  ext.optionsDialog = [&app](wxWindow* parent) { return DoModalDlgOption1(parent, app.GetWaveFolder()); };
  ext.modeViewDialog = [&app](wxWindow* parent) {
    if (CVelkora08Doc* doc = app.GetCurrentDocument()) DoModalDlgModeView(parent, doc);
  };
  ext.displacementDofDialog = DoModalDlgE;
  ext.mavMergeDialog = DoModalDlgMavAdd;
  ext.readStiffnessDialog = DoModalDlgGoseiReadChk;

  // The analysis run and the outside programs; isolation-design data asks which result set the
  // older program shows.
  auto run = std::make_shared<CAnalysisCommands>(&frame, app, &frame, DoModalDlgSelectDmrOut);
  frame.SetCommand(
      ID_RUN_ANALYSIS, [run] { run->RunAnalysis(); }, [run] { return run->CanRunAnalysis(); });
  // A program that is not installed greys its command and says so there.
  auto notInstalled = [run](int kind) {
    return [run, kind] { return run->MissingProgram(kind).empty() ? std::string() : "インストールされていません"; };
  };
  frame.SetCommand(
      ID_RUN_OLDER_PROGRAM, [run] { run->RunOlderProgram(); }, [run] { return run->CanRunOlderProgram(); },
      notInstalled(LAUNCH_OLDER_PROGRAM));
  frame.SetCommand(
      ID_RUN_MODELLER, [run] { run->RunModeller(); }, [run] { return run->CanRunModeller(); },
      notInstalled(LAUNCH_MODELLER));
  ext.programEnded = [run](int kind) { run->OnProgramEnded(kind); };
}
