// The window side of the outside-program launcher for the program's wx main frame: the end
// message is posted to the frame, which waits minimised meanwhile and comes back in front, and
// the structural-data choice is the dialog "PV3データの選択". The result-set choice of
// isolation-design data stays with the frame, which shows its dialog.
#pragma once

#include <wx/toplevel.h>

#include "ProgramLauncher.h"

class CAppServices;

class CWxLauncherHost : public CLauncherHost {
 public:
  CWxLauncherHost(wxTopLevelWindow* frame, CUpdateSender* sender, CAppServices& app)
      : frame_(frame), sender_(sender), app_(app) {}

  // The frame binds plat::ui::EVT_PROGRAM_ENDED and passes the event's word parameter to
  // CProgramLauncher::OnProgramEnded.
  plat::WindowHandle GetMainWindowHandle() override;
  CUpdateSender* GetUpdateSender() override { return sender_; }
  void MinimiseMainWindow() override;
  void RestoreMainWindow() override;
  bool SelectStructuralData(StructuralDataRequest& request) override;

 private:
  wxTopLevelWindow* frame_;
  CUpdateSender* sender_;
  CAppServices& app_;
};
