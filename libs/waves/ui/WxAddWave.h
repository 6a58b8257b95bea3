// The add-wave dialog's window and the save dialog of a converted wave.
#pragma once

#include <wx/dialog.h>

#include <memory>

#include "DlgAddWave.h"
#include "OndrelApp.h"

class wxButton;
class wxListBox;

namespace ondrel {

class WxAddWaveDialog : public wxDialog, public AddWaveView {
 public:
  // The dialog owns the logic; `owner` (may be null) is disabled until the dialog is gone.
  WxAddWaveDialog(wxWindow* owner, std::unique_ptr<CDlgAddWave> logic);
  ~WxAddWaveDialog() override;

  CDlgAddWave& Logic() { return *logic_; }
  wxListBox* List() const { return list_; }
  // What a button of the dialog does.
  void Press(int id);

  int ListSelection() override;
  void ShowState() override;
  void CloseDialog() override;

 private:
  std::unique_ptr<CDlgAddWave> logic_;
  wxWindow* owner_;
  wxListBox* list_ = nullptr;
  bool closing_ = false;
};

// Asks for the file name of a converted wave; false on Cancel.
bool AskSaveWaveName(wxWindow* parent, const SaveWaveNameRequest& request, std::string& fileName);

// Opens the dialog as the export does; gives it (already closed and on its way out in mode 1).
WxAddWaveDialog* OpenAddWaveDialog(wxWindow* parent, plat::WindowHandle notifyWindow, int row,
                                   CSeismicWaveInfo* target, const std::string& startFolder,
                                   const std::string& individualFolder, const std::string& commonFolder,
                                   const std::string& standardFolder, int folderMask, int mode);

}  // namespace ondrel
