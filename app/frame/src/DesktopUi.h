// The desktop's UI services with the main frame's bars: the caption text goes to the frame's
// caption bar; everything else is the platform's (plat::ui::WxUiServices).
#pragma once

#include <wx/window.h>

#include "platform/ui/wxservices.h"

class CMainFrame;
class CMainWindow;

class CDesktopUi : public plat::ui::WxUiServices {
 public:
  CDesktopUi() = default;
  // The frame whose caption bar and status bar show the texts (null: none).
  void SetFrame(CMainWindow* window);
  void SetCaptionText(std::string_view text) override;

 private:
  CMainFrame* frame_ = nullptr;
  wxWindowRef frameRef_;
};
