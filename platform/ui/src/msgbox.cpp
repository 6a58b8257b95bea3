#include "platform/ui/msgbox.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <cstdio>
#include <mutex>

#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/ui/wrap.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

namespace {

// Room the title bar takes beside the caption: its buttons and margins.
constexpr int kTitleBarButtons = 140;

std::mutex caption_mutex;
std::string default_caption;

struct ButtonSpec {
  int id;
  const char* label;
};

std::vector<ButtonSpec> ButtonsOf(unsigned style) {
  switch (style & 0x0F) {
    case kMbOkCancel: return {{wxID_OK, "OK"}, {wxID_CANCEL, "キャンセル"}};
    case kMbYesNoCancel: return {{wxID_YES, "はい(&Y)"}, {wxID_NO, "いいえ(&N)"}, {wxID_CANCEL, "キャンセル"}};
    case kMbYesNo: return {{wxID_YES, "はい(&Y)"}, {wxID_NO, "いいえ(&N)"}};
    default: return {{wxID_OK, "OK"}};
  }
}

wxArtID IconOf(unsigned style) {
  switch (style & 0xF0) {
    case kMbIconError: return wxART_ERROR;
    case kMbIconQuestion: return wxART_QUESTION;
    case kMbIconWarning: return wxART_WARNING;
    case kMbIconInformation: return wxART_INFORMATION;
    default: return wxART_MISSING_IMAGE;
  }
}

wxString CaptionText(std::string_view caption) {
  if (!caption.empty()) return ToWx(caption);
  const std::string fallback = DefaultCaption();
  if (!fallback.empty()) return ToWx(fallback);
  return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
}

// The answer of the default button, for boxes that cannot be shown.
int DefaultAnswer(unsigned style) {
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  const size_t index = (style & kMbDefButton2) && buttons.size() > 1 ? 1 : 0;
  return MessageBoxDialog::AnswerOf(buttons[index].id);
}

}  // namespace

MessageBoxDialog::MessageBoxDialog(wxWindow* parent, std::string_view text, std::string_view caption,
                                   unsigned style)
    : wxDialog(parent, wxID_ANY, CaptionText(caption), wxDefaultPosition, wxDefaultSize,
               (style & 0x0F) == kMbYesNo ? wxCAPTION | wxSYSTEM_MENU : wxDEFAULT_DIALOG_STYLE),
      style_(style) {
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  const wxArtID icon = IconOf(style);
  if (icon != wxART_MISSING_IMAGE)
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
              wxALL | wxALIGN_TOP, 12);
  auto* message = new wxStaticText(this, wxID_ANY, ToWx(text));
  WrapLabel(message, FromDIP(560));
  body->Add(message, 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  const size_t default_index = (style & kMbDefButton2) && buttons.size() > 1 ? 1 : 0;
  bool has_cancel = false;
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new wxButton(this, buttons[i].id, ToWx(buttons[i].label));
    row->Add(button, 0, wxLEFT, 8);
    button->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { EndModal(e.GetId()); });
    if (i == default_index) {
      button->SetDefault();
      button->SetFocus();
    }
    has_cancel = has_cancel || buttons[i].id == wxID_CANCEL;
  }
  // Escape and the close box answer as the platform's box did: Cancel where there is one, OK
  // on a box with OK alone, and nothing on a Yes/No question.
  if (has_cancel) {
    SetEscapeId(wxID_CANCEL);
  } else if (buttons.size() == 1) {
    SetEscapeId(wxID_OK);
  } else {
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
      if (e.CanVeto()) e.Veto();
    });
  }
  SetAffirmativeId(buttons[default_index].id);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  top->Add(row, 0, wxEXPAND | wxALL, 12);
  // The window manager cuts a caption wider than the box: a short message still gets a box as
  // wide as its caption in a bold face, with room for the title bar's buttons.
  int titleWidth = 0;
  const wxFont bold = GetFont().Bold();
  GetTextExtent(GetTitle(), &titleWidth, nullptr, nullptr, nullptr, &bold);
  top->SetMinSize(wxSize(titleWidth + FromDIP(kTitleBarButtons), -1));
  SetSizerAndFit(top);
  CentreOnParent();
}

int MessageBoxDialog::AnswerOf(int id) {
  switch (id) {
    case wxID_YES: return kIdYes;
    case wxID_NO: return kIdNo;
    case wxID_CANCEL: return kIdCancel;
    default: return kIdOk;
  }
}

int MessageBoxDialog::ShowAndAnswer() {
  wxBusyCursorSuspender normal_cursor;
  const int answer = AnswerOf(ShowModal());
  // A question without Cancel never answers Cancel, however the window was closed.
  return answer == kIdCancel && (style_ & 0x0F) == kMbYesNo ? kIdNo : answer;
}

void SetDefaultCaption(std::string_view caption) {
  std::lock_guard<std::mutex> lock(caption_mutex);
  default_caption = caption;
}

std::string DefaultCaption() {
  std::lock_guard<std::mutex> lock(caption_mutex);
  return default_caption;
}

int ShowMessageBox(wxWindow* parent, std::string_view text, std::string_view caption, unsigned style) {
  if (!wxIsMainThread() || !wxTheApp) {
    std::fprintf(stderr, "[%s] %s\n", Utf8(caption).c_str(), Utf8(text).c_str());
    return DefaultAnswer(style);
  }
  if (!parent) parent = wxTheApp->GetTopWindow();
  if (parent && !parent->IsShownOnScreen()) parent = nullptr;
  MessageBoxDialog box(parent, text, caption, style);
  return box.ShowAndAnswer();
}

}  // namespace plat::ui
