// The guide: opened with the desktop's program for pages, or shown in a window of the program's
// own where the desktop has none, so that the engineer always gets it.
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/htmlfilt.h>
#include <wx/stream.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <string>

#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxservices.h"
#include "platform/ui/wrap.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

namespace {

// Pages of the guide are HTML by their extension: the system's type list may name ".htm" an
// XHTML type, which the HTML window would show as plain text, tags and all. The guide is written
// in UTF-8; a page that is not is read as CP932, the system's own text.
class GuidePageFilter : public wxHtmlFilter {
 public:
  bool CanRead(const wxFSFile& file) const override {
    const wxString location = file.GetLocation().BeforeFirst('#').Lower();
    return location.EndsWith(".htm") || location.EndsWith(".html");
  }
  wxString ReadFile(const wxFSFile& file) const override {
    wxInputStream* in = file.GetStream();
    if (in == nullptr) return wxString();
    std::string bytes;
    char buffer[4096];
    while (!in->Eof()) {
      in->Read(buffer, sizeof buffer);
      if (in->LastRead() == 0) break;
      bytes.append(buffer, in->LastRead());
    }
    const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
    return utf8.empty() && !bytes.empty() ? ToWx(bytes) : utf8;
  }
};

}  // namespace

class GuideWindow : public wxFrame {
 public:
  GuideWindow()
      : wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, ToWx("解説書"), wxDefaultPosition,
                wxSize(900, 700), wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    reason_ = new wxStaticText(this, wxID_ANY, "");
    sizer->Add(reason_, 0, wxEXPAND | wxALL, 6);
    html_ = new wxHtmlWindow(this, wxID_ANY);
    static bool filtered = false;
    if (!filtered) {
      filtered = true;
      wxHtmlWindow::AddFilter(new GuidePageFilter);
    }
    sizer->Add(html_, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      if (shown_ == this) shown_ = nullptr;
      event.Skip();
    });
  }
  ~GuideWindow() override {
    if (shown_ == this) shown_ = nullptr;
  }

  void Show(const std::string& page, std::string_view reason) {
    const size_t hash = page.find('#');  // below the trail-byte range
    file_ = page.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
    reason_text_ = std::string(reason) + "\n解説書のファイル: " + file_;
    reason_->SetLabel(ToWx(reason_text_));
    WrapLabel(reason_, GetClientSize().x - 12);
    std::string native;
    if (ToNativePath(file_, native)) {
      // A picture or link of the page that cannot be read leaves a gap in the page, never a
      // toolkit message box over it.
      wxLogNull quiet;
      html_->LoadPage(wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(native))) + ToWx(anchor));
    }
    Layout();
    wxFrame::Show();
    Raise();
  }

  std::string reason_text_;
  std::string file_;
  static GuideWindow* shown_;

 private:
  wxStaticText* reason_;
  wxHtmlWindow* html_;
};

GuideWindow* GuideWindow::shown_ = nullptr;

GuideWindow* ShowGuideWindow(std::string_view page, std::string_view reason) {
  if (GuideWindow::shown_ == nullptr) GuideWindow::shown_ = new GuideWindow;
  GuideWindow::shown_->Show(std::string(page), reason);
  return GuideWindow::shown_;
}

GuideWindow* ShownGuideWindow() { return GuideWindow::shown_; }

void CloseGuideWindow() {
  if (GuideWindow* window = GuideWindow::shown_) {
    GuideWindow::shown_ = nullptr;
    window->Destroy();
  }
}

std::string GuideWindowReason(GuideWindow* window) { return window ? window->reason_text_ : std::string(); }
std::string GuideWindowPage(GuideWindow* window) { return window ? window->file_ : std::string(); }

std::string DesktopOpener() {
  wxString path;
  wxString found;
  if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&found, path, "xdg-open")) return {};
  return std::string(found.utf8_str());
}

namespace {

// The desktop's program at work on a page: when it ends without success, the page comes in the
// guide window after all. It deletes itself when the program has ended.
class GuideOpening : public wxProcess {
 public:
  explicit GuideOpening(std::string page) : page_(std::move(page)) {}
  void OnTerminate(int, int status) override {
    if (status != 0)
      ShowGuideWindow(page_, plat::Format("ページを開くプログラム（xdg-open）がページを開けなかったため（終了コード%d）、"
                                          "このプログラムの画面で表示しています。",
                                          status));
    delete this;
  }

 private:
  std::string page_;
};

}  // namespace

void WxUiServices::ShowGuide(std::string_view page) {
  const std::string text(page);
  const size_t hash = text.find('#');
  std::string native;
  if (!ToNativePath(text.substr(0, hash), native)) {
    plat::MessageBox(nullptr, GuideNotShownText(text), "", kMbOk | kMbIconInformation);
    return;
  }
  const std::string opener = DesktopOpener();
  if (opener.empty()) {
    ShowGuideWindow(text, "ページを開くプログラム（ブラウザ）が見つからないため、このプログラムの画面で表示しています。");
    return;
  }
  const wxString url = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(native))) +
                       (hash == std::string::npos ? wxString() : ToWx(text.substr(hash)));
  auto* opening = new GuideOpening(text);
  const wxString opener_path = wxString::FromUTF8(opener);
  const wchar_t* argv[] = {opener_path.wc_str(), url.wc_str(), nullptr};
  if (wxExecute(argv, wxEXEC_ASYNC, opening) <= 0) {
    delete opening;
    ShowGuideWindow(text, "ページを開くプログラム（xdg-open）を起動できなかったため、このプログラムの画面で表示しています。");
  }
}

}  // namespace plat::ui
