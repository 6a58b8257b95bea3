#include "platform/ui/handlers.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/stockitem.h>
#include <wx/utils.h>

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/ui/events.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/wxtext.h"

namespace plat::ui {

// The standard buttons of every dialog speak the program's language: the toolkit's own labels
// are English here. Only a label the toolkit chose is replaced, never one the dialog set.
class StockButtonLabels : public wxEventFilter {
 public:
  StockButtonLabels() { wxEvtHandler::AddFilter(this); }
  ~StockButtonLabels() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_INIT_DIALOG || event.GetEventType() == wxEVT_SHOW)
      if (auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject())) Relabel(dialog);
    return Event_Skip;
  }

 private:
  static void Relabel(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
      if (auto* button = dynamic_cast<wxButton*>(child)) {
        const char* text = JapaneseLabel(button->GetId());
        const wxString label = button->GetLabel();
        if (text && (label.empty() || label == wxGetStockLabel(button->GetId()) ||
                     label == wxGetStockLabel(button->GetId(), wxSTOCK_NOFLAGS)))
          button->SetLabel(ToWx(text));
      }
      if (!child->IsTopLevel()) Relabel(child);
    }
  }

  static const char* JapaneseLabel(int id) {
    switch (id) {
      case wxID_OK: return "OK";
      case wxID_CANCEL: return "キャンセル";
      case wxID_YES: return "はい";
      case wxID_NO: return "いいえ";
      case wxID_CLOSE: return "閉じる";
      case wxID_APPLY: return "適用";
      case wxID_HELP: return "ヘルプ";
      default: return nullptr;
    }
  }
};

std::string HelpPage(const std::string& manual_folder, std::string_view help_file, int context) {
  std::string folder, name;
  SplitPath(help_file, folder, name);
  const std::string stem = RemoveExtension(name);
  if (stem.empty() || manual_folder.empty()) return {};
  for (const char* ext : {".htm", ".html"}) {
    const std::string page = JoinPath(manual_folder, stem + ext);
    if (!FileExists(page)) continue;
    return context != 0 ? page + "#" + std::to_string(context) : page;
  }
  return {};
}

DesktopHandlers::DesktopHandlers(const DesktopOptions& options) : labels_(std::make_unique<StockButtonLabels>()) {
  old_caption_ = DefaultCaption();
  SetDefaultCaption(options.caption);
  old_box_ = plat::SetMessageBoxHandler(
      [](plat::WindowHandle owner, std::string_view text, std::string_view caption, unsigned style) {
        return ShowMessageBox(FromHandle(owner), text, caption, style);
      });
  old_post_ = plat::SetPostMessageHandler(PostToWindow);
  const std::string manual = options.manual_folder;
  const std::string fallback = options.default_page;
  old_help_ = plat::SetHelpHandler([manual, fallback](std::string_view file, int context) {
    std::string page = HelpPage(manual, file, context);
    if (page.empty() && !fallback.empty()) page = HelpPage(manual, fallback, 0);
    if (page.empty()) {
      plat::MessageBox(nullptr, "ヘルプファイルが見つかりません。\n" + std::string(file), "",
                       plat::kMbOk | plat::kMbIconInformation);
      return;
    }
    std::string native;
    const size_t hash = page.find('#');  // '#' is below the trail-byte range
    if (!ToNativePath(page.substr(0, hash), native)) return;
    const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
    const wxFileName manual_page(wxString::FromUTF8(native));
    wxLaunchDefaultBrowser(wxFileSystem::FileNameToURL(manual_page) + wxString::FromUTF8(anchor));
  });
}

DesktopHandlers::~DesktopHandlers() {
  plat::SetMessageBoxHandler(std::move(old_box_));
  plat::SetPostMessageHandler(std::move(old_post_));
  plat::SetHelpHandler(std::move(old_help_));
  SetDefaultCaption(old_caption_);
}

}  // namespace plat::ui
