#include "DesktopUi.h"

#include "CaptionBar.h"
#include "MainFrame.h"

void CDesktopUi::SetFrame(CMainWindow* window) {
  frame_ = MainFrameOf(window);
  frameRef_ = frame_;
  SetMainWindow(frame_);
}

void CDesktopUi::SetCaptionText(std::string_view text) {
  // The frame may go before the services do.
  if (!frameRef_ || !frame_->CaptionBar()) return;
  frame_->CaptionBar()->SetText(std::string(text));
}
