// The data-folder chooser of Save As: a folder browser with two edit fields, the data name and
// the full path of the data folder, which it checks, asks about and creates before it returns.
// The rules live in DataFolderRules.h; this is their window.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "DataFolderRules.h"

class wxButton;
class wxGenericDirCtrl;
class wxStaticText;
class wxTextCtrl;

// Control ids inside the chooser.
constexpr int IDC_PATH_EDIT = 14148;
constexpr int IDC_NAME_EDIT = 14149;

class CPathDialog {
 public:
  // Any text may be null: no caption or button text keeps the toolkit's, no label omits the
  // row, no initial folder starts at the current folder.
  CPathDialog(const char* caption, const char* nameLabel, const char* pathLabel, const char* initialFolder,
              const char* okText, const char* cancelText, wxWindow* owner = nullptr);
  virtual ~CPathDialog() = default;

  // 1 when the engineer confirmed a data folder that passed the checks (and now exists), -1
  // otherwise.
  virtual int ShowModal();
  std::string GetChosenFolderPath() const { return state_.folder; }
  std::string GetChosenDataName() const { return state_.ChosenDataName(); }

 private:
  friend class CPathDialogSub;
  std::string caption_, nameLabel_, pathLabel_, initialFolder_, okText_, cancelText_;
  bool hasCaption_, hasName_, hasPath_, hasInitial_, hasOk_, hasCancel_;
  wxWindow* owner_;
  CPathDialogState state_;
};

// The chooser's window: the browser, the two edits, OK and Cancel.
class CPathDialogSub : public wxDialog {
 public:
  CPathDialogSub(CPathDialog& owner, wxWindow* parent);

  wxGenericDirCtrl* Browser() const { return browser_; }
  wxTextCtrl* PathEdit() const { return pathEdit_; }
  wxTextCtrl* NameEdit() const { return nameEdit_; }
  wxButton* OkButton() const { return ok_; }

 private:
  void OnSelectionChanged();
  void OnPathTextChanged();
  void OnNameTextChanged();
  void OnConfirm();
  void ShowState();

  CPathDialog& owner_;
  wxGenericDirCtrl* browser_ = nullptr;
  wxTextCtrl* pathEdit_ = nullptr;
  wxTextCtrl* nameEdit_ = nullptr;
  wxStaticText* status_ = nullptr;
  wxButton* ok_ = nullptr;
  bool updating_ = false;
};
