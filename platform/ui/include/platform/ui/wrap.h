// Line breaking of label text for a given width. The toolkit's own wrapping breaks only at
// blanks, so a Japanese sentence, which has none, would stay one line as wide as its text.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

namespace plat::ui {

// `text` with line breaks put in so that no line is wider than `width` as `measure` gives it.
// Breaks fall at a blank (which goes), after a slash, or between two characters where one is
// wide, never before closing or after opening punctuation; a run without any such place is
// broken where it overflows. Line breaks already in the text stay.
wxString WrapToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

// Wraps the label of `label` (a static text) to `width` pixels in its own font.
void WrapLabel(wxWindow* label, int width);

}  // namespace plat::ui
