/*
 * Puts the enable rules in front of the commands that start an analysis or an outside program. The
 * document is asked for anew at each call and not kept, since another may have become current. The
 * nested Host adds the result-set choice to the general launcher host, and the launcher works
 * through it.
 */
#include "AnalysisCommands.h"

#include <wx/toplevel.h>

#include "CalcDialogs.h"
#include "DocHost.h"
#include "Velkora08Doc.h"
#include "WxLauncherHost.h"
#include "platform/uiservices.h"

class CAnalysisCommands::Host : public CWxLauncherHost {
 public:
  Host(wxTopLevelWindow* frame, CUpdateSender* sender, CAppServices& app, ResultSetChooser choose)
      : CWxLauncherHost(frame, sender, app), frame_(frame), choose_(std::move(choose)) {}
  // Without a chooser the answer is false and `resultSet` stays as it was.
  bool SelectResultSet(const std::string& dataFolder, const std::string& dataName, int& resultSet) override {
    return choose_ && choose_(frame_, dataFolder, dataName, resultSet);
  }

 private:
  wxTopLevelWindow* frame_;
  ResultSetChooser choose_;
};

// The launcher takes a reference to the host, so host_ must stay declared before launcher_: it is
// then built first and destroyed last.
CAnalysisCommands::CAnalysisCommands(wxTopLevelWindow* frame, CAppServices& app, CUpdateSender* sender,
                                     ResultSetChooser chooseResultSet)
    : frame_(frame),
      app_(app),
      host_(std::make_unique<Host>(frame, sender, app, std::move(chooseResultSet))),
      launcher_(std::make_unique<CProgramLauncher>(app, *host_)) {}

// Defined here, where Host is a complete type, because unique_ptr needs that to delete it.
CAnalysisCommands::~CAnalysisCommands() = default;

CVelkora08Doc* CAnalysisCommands::Document() const { return app_.GetCurrentDocument(); }

bool CAnalysisCommands::CanRunAnalysis() const {
  CVelkora08Doc* doc = Document();
  return !plat::Ui().IsBusy() && doc && doc->GetModel();
}

bool CAnalysisCommands::CanRunOlderProgram() const {
  return !plat::Ui().IsBusy() && Document() && MissingProgram(LAUNCH_OLDER_PROGRAM).empty();
}

bool CAnalysisCommands::CanRunModeller() const { return CanRunAnalysis() && MissingProgram(LAUNCH_MODELLER).empty(); }

CAnalysisRun::End CAnalysisCommands::RunAnalysis() {
  if (!CanRunAnalysis()) return CAnalysisRun::End::kNoDocument;
  frame_->SetFocus();
  return RunAnalysisCommand(frame_, app_, Document());
}

void CAnalysisCommands::RunOlderProgram() {
  if (CanRunOlderProgram()) launcher_->RunOlderProgram(Document());
}

void CAnalysisCommands::RunModeller() {
  if (CanRunModeller()) launcher_->RunModeller(Document());
}

void CAnalysisCommands::OnProgramEnded(int kind) { launcher_->OnProgramEnded(kind, Document()); }
