// The conversion wizard's window: a sheet of the six pages with the buttons of a wizard.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "WaveWizard.h"

class wxButton;
class wxSimplebook;

namespace ondrel {

// Button ids of the sheet.
constexpr int kIdWizBack = 0x3023;
constexpr int kIdWizNext = 0x3024;
constexpr int kIdWizFinish = 0x3025;

class WxWaveSheet : public wxDialog {
 public:
  WxWaveSheet(wxWindow* parent, WaveWizard& wizard);
  ~WxWaveSheet() override;

  // Activates the first page.
  void Begin();
  // What a button of the sheet does: kIdWizBack, kIdWizNext, kIdWizFinish, wxID_CANCEL, kIdHelp.
  void Press(int id);
  // A control of the page at `index`, null when it has none of that id.
  wxWindow* PageControl(int index, int id) const;
  wxButton* SheetButton(int id) const;

 private:
  void ShowSheetState();

  WaveWizard& wizard_;
  wxSimplebook* book_ = nullptr;
  std::vector<wxWindow*> pages_;
};

// Runs the wizard modally; true when it ended with Finish.
bool RunWaveWizardModal(WaveWizard& wizard, wxWindow* parent);

}  // namespace ondrel
