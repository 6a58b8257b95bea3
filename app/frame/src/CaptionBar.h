// The caption bar: the message line at the top of the client area, an image with its tooltip
// and a left-aligned text that the program replaces as it works.
#pragma once

#include <wx/panel.h>

#include <string>

class wxStaticText;

class CCaptionBar : public wxPanel {
 public:
  CCaptionBar(wxWindow* parent, int id);
  // Shows the text and repaints at once.
  void SetText(const std::string& text);
  std::string GetText() const;

 private:
  wxStaticText* text_;
};
