// The one place where the suite's CP932 strings become wxString for display and back.
// Every label, message and cell shown by the desktop goes through these.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

namespace plat::ui {

// CP932 bytes to display text. A byte that is not valid CP932 shows as U+FFFD, so a damaged
// name is still visible instead of vanishing.
wxString ToWx(std::string_view cp932);

// Display text to CP932. A character CP932 cannot hold becomes '?', as the platform's own
// conversion did for typed text.
std::string FromWx(const wxString& text);

// Strict form for text that must not change on the way (names that become files): false when a
// character has no CP932 equivalent, leaving `cp932` unspecified.
bool TryFromWx(const wxString& text, std::string& cp932);

}  // namespace plat::ui
