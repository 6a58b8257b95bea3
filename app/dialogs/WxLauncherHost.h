// The window side of the outside-program launcher for the program's wx main frame: the end
// message is posted to the frame, which waits minimised meanwhile and comes back in front. The
// result-set and structural-data choosers stay with the frame, which shows their dialogs.
#pragma once

#include <wx/toplevel.h>

#include "ProgramLauncher.h"
#include "platform/ui/events.h"
#include "platform/ui/wxservices.h"

class CWxLauncherHost : public CLauncherHost {
 public:
  CWxLauncherHost(wxTopLevelWindow* frame, CUpdateSender* sender) : frame_(frame), sender_(sender) {}

  // The frame binds plat::ui::EVT_PROGRAM_ENDED and passes the event's word parameter to
  // CProgramLauncher::OnProgramEnded.
  plat::WindowHandle GetMainWindowHandle() override { return plat::ui::ToHandle(frame_); }
  CUpdateSender* GetUpdateSender() override { return sender_; }
  void MinimiseMainWindow() override { frame_->Iconize(true); }
  void RestoreMainWindow() override { plat::ui::BringToFront(frame_); }

 private:
  wxTopLevelWindow* frame_;
  CUpdateSender* sender_;
};
