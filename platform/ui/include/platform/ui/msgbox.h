// The desktop's message box: the dialog that plat::MessageBox shows once the desktop handlers
// are installed (platform/ui/handlers.h). Buttons, icon and default button follow the style
// bits of platform/message.h; the buttons carry Japanese labels; an empty caption shows the
// program's title.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <string_view>

namespace plat::ui {

class MessageBoxDialog : public wxDialog {
 public:
  MessageBoxDialog(wxWindow* parent, std::string_view text, std::string_view caption, unsigned style);
  // Shows the dialog modally and gives the answer as plat::kIdOk, kIdCancel, kIdYes or kIdNo.
  int ShowAndAnswer();
  // The answer a button id stands for.
  static int AnswerOf(int id);

 private:
  unsigned style_;
};

// The caption of boxes whose caller gives none (CP932); "" falls back to the wx application's
// display name.
void SetDefaultCaption(std::string_view caption);
std::string DefaultCaption();

// Shows a box over `parent` (null: the program's top window). On a thread other than the GUI
// thread nothing is shown: the text goes to standard error and the default button answers.
int ShowMessageBox(wxWindow* parent, std::string_view text, std::string_view caption, unsigned style);

}  // namespace plat::ui
