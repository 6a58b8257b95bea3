/*
 * Builds a fixed-colour strip with an icon and one stretching label; SetText and GetText convert
 * between std::string and that label.
 */
#include "CaptionBar.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "platform/ui/wxtext.h"

CCaptionBar::CCaptionBar(wxWindow* parent, int id) : wxPanel(parent, id) {
  // A pale message line that reads the same under every desktop theme.
  SetBackgroundColour(wxColour(255, 253, 231));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  auto* image = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MENU));
  image->SetToolTip(plat::ui::ToWx("メッセージ\n処理の進み具合と結果を表示します"));
  sizer->Add(image, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  // With automatic resizing off, a long message is cut with an ellipsis at the label's sizer width
  // and the label does not grow.
  text_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxALIGN_LEFT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  text_->SetForegroundColour(*wxBLACK);
  sizer->Add(text_, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  SetSizer(sizer);
}

void CCaptionBar::SetText(const std::string& text) {
  text_->SetLabel(plat::ui::ToWx(text));
  Refresh();
  // Paints now, so a message set inside a long handler shows before the event loop runs again.
  Update();
}

std::string CCaptionBar::GetText() const { return plat::ui::FromWx(text_->GetLabel()); }
