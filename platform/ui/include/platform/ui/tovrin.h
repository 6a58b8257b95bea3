// Stand-ins for the maker's utility library: the splash window shown at start-up and the
// version dialog. The splash data file is an image (any format wx reads, PNG first of all)
// shown behind the product texts; without a readable one a plain panel carries them.
#pragma once

#include <string>
#include <string_view>

class wxIcon;
class wxWindow;

namespace plat::ui {

// The texts both windows show (CP932).
struct TovrinInfo {
  std::string product;    // "Velkora2013"
  std::string version;    // "Version 1.0.0"
  std::string copyright;  // "(C) ..."
};

// Shows the splash centred on the screen for `display_ms` milliseconds (or until clicked) and
// returns at once with its window, which the caller may close earlier.
wxWindow* ShowTovrinSpalah(wxWindow* parent, std::string_view program_path, std::string_view splash_data_path,
                           int display_ms, const TovrinInfo& info);

// The version dialog: the icon, the title, the texts and the program file; returns when it is
// closed.
void ShowTovrinVersionDlg(wxWindow* parent, const wxIcon& icon, std::string_view title, std::string_view program_path,
                          std::string_view splash_data_path, const TovrinInfo& info);

}  // namespace plat::ui
