/*
 * Shows the product's splash screen and its version dialog, both made from the same texts and
 * image file. LoadImage gives an invalid bitmap when the picture cannot be had, and neither window
 * depends on it: the splash paints a gradient instead, and the dialog leaves the picture out. The
 * splash returns to its caller at once and closes on a timer, whereas the dialog holds its caller
 * until it is dismissed.
 */
#include "platform/ui/tovrin.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/splash.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

namespace {

// The splash image, or an invalid bitmap when the file cannot be read as one.
wxBitmap LoadImage(std::string_view path) {
  std::string native;
  if (path.empty() || !ToNativePath(path, native)) return wxBitmap();
  // Silences the toolkit's log until the function returns, so a damaged image brings up no error
  // message.
  wxLogNull quiet;
  // LoadFile recognises only formats whose handlers are registered, so this must come first.
  wxInitAllImageHandlers();
  wxImage image;
  if (!wxFileExists(wxString::FromUTF8(native)) || !image.LoadFile(wxString::FromUTF8(native))) return wxBitmap();
  return wxBitmap(image);
}

// The image (or a plain panel) with the product texts drawn over its lower part.
wxBitmap SplashBitmap(std::string_view splash_data_path, const TovrinInfo& info) {
  wxBitmap picture = LoadImage(splash_data_path);
  const wxSize size = picture.IsOk() ? picture.GetSize() : wxSize(480, 280);
  wxBitmap bitmap(size);
  wxMemoryDC dc(bitmap);
  if (picture.IsOk()) {
    dc.DrawBitmap(picture, 0, 0);
  } else {
    dc.GradientFillLinear(wxRect(size), wxColour(24, 62, 112), wxColour(120, 160, 210), wxSOUTH);
  }
  dc.SetTextForeground(*wxWHITE);
  dc.SetFont(wxFontInfo(22).Bold());
  const int x = 24;
  int y = size.y - 110;
  dc.DrawText(ToWx(info.product), x, y);
  dc.SetFont(wxFontInfo(11));
  y += 44;
  dc.DrawText(ToWx(info.version), x, y);
  dc.DrawText(ToWx(info.copyright), x, y + 24);
  // The bitmap must be released from the drawing context before it is used elsewhere; until then
  // the context still holds it.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

}  // namespace

// The window destroys itself on its timer or on a click, so the caller must neither delete it nor
// use the pointer after that. A display time of zero or less becomes 1 ms, which closes it almost
// at once.
wxWindow* ShowTovrinSpalah(wxWindow* parent, std::string_view, std::string_view splash_data_path, int display_ms,
                           const TovrinInfo& info) {
  // The splash closes itself when its time is up.
  return new wxSplashScreen(SplashBitmap(splash_data_path, info), wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                            display_ms > 0 ? display_ms : 1, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxBORDER_SIMPLE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
}

void ShowTovrinVersionDlg(wxWindow* parent, const wxIcon& icon, std::string_view title, std::string_view program_path,
                          std::string_view splash_data_path, const TovrinInfo& info) {
  wxDialog dialog(parent, wxID_ANY, ToWx(title) + ToWx("のバージョン情報"));
  auto* top = new wxBoxSizer(wxVERTICAL);
  const wxBitmap picture = LoadImage(splash_data_path);
  if (picture.IsOk()) top->Add(new wxStaticBitmap(&dialog, wxID_ANY, picture), 0, wxALIGN_CENTER | wxALL, 8);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (icon.IsOk()) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    row->Add(new wxStaticBitmap(&dialog, wxID_ANY, bitmap), 0, wxALL | wxALIGN_TOP, 12);
  }
  auto* texts = new wxBoxSizer(wxVERTICAL);
  auto* name = new wxStaticText(&dialog, wxID_ANY, ToWx(title));
  name->SetFont(name->GetFont().Bold().Larger());
  texts->Add(name, 0, wxBOTTOM, 8);
  for (const std::string* text : {&info.product, &info.version, &info.copyright}) {
    // An empty text adds no line, so it leaves no gap in the column.
    if (!text->empty()) texts->Add(new wxStaticText(&dialog, wxID_ANY, ToWx(*text)), 0, wxBOTTOM, 4);
  }
  if (!program_path.empty()) texts->Add(new wxStaticText(&dialog, wxID_ANY, ToWx(program_path)), 0, wxTOP, 8);
  row->Add(texts, 1, wxALL, 12);
  top->Add(row, 1, wxEXPAND);
  // The id wxID_OK is enough to end the dialog: wxDialog handles that button itself, without a
  // handler here.
  top->Add(new wxButton(&dialog, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 12);
  dialog.SetSizerAndFit(top);
  dialog.CentreOnParent();
  dialog.ShowModal();
}

}  // namespace plat::ui
