/*
 * Ties the platform layer's message boxes, posted messages and help requests to the wxWidgets
 * desktop for as long as a DesktopHandlers object lives. The constructor installs its own handlers
 * and keeps the previous ones, and the destructor puts those back, so nested objects must end in
 * reverse order of creation. Beside them, two event filters see events before the windows they are
 * meant for: one puts Japanese texts on stock dialog buttons, the other replaces the context menu
 * of text fields. A help request passes through HelpPage to find its page and then to ShowGuide.
 */
#include "platform/ui/handlers.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/menu.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/encoding.h"
#include "platform/path.h"
#include "platform/ui/events.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/wxtext.h"
#include "platform/uiservices.h"

namespace plat::ui {

// The standard buttons of every dialog speak the program's language: the toolkit's own labels
// are English here. Only a label the toolkit chose is replaced, never one the dialog set.
class StockButtonLabels : public wxEventFilter {
 public:
  // wxWidgets keeps only a pointer to the filter, so it must be taken out again before the object
  // is gone.
  StockButtonLabels() { wxEvtHandler::AddFilter(this); }
  ~StockButtonLabels() override { wxEvtHandler::RemoveFilter(this); }

  // Sees the program's events before their handlers, so the cheap type test comes first. One
  // dialog may be relabelled more than once; a repeat leaves the texts as they are. Event_Skip
  // lets the event go on as usual.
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
        // The toolkit's label may carry a "&" mark or not, so both stock forms are compared. An OK
        // button that the dialog named "Save" matches neither and keeps its text.
        if (text && (label.empty() || label == wxGetStockLabel(button->GetId()) ||
                     label == wxGetStockLabel(button->GetId(), wxSTOCK_NOFLAGS)))
          button->SetLabel(ToWx(text));
      }
      // A top-level child is a window of its own and, if it is a dialog, gets its own events;
      // panels are searched to their full depth.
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

// The edit menu of a text field, with the program's texts.
class TextEntryMenus::Filter : public wxEventFilter {
 public:
  Filter() { wxEvtHandler::AddFilter(this); }
  ~Filter() override { wxEvtHandler::RemoveFilter(this); }

  // Event_Processed stops the event here, so the toolkit's own menu does not open as well. Windows
  // without an editable text entry keep their usual handling.
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_CONTEXT_MENU) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxTextEntry* entry = TextEntryOf(window);
    if (!entry) return Event_Skip;
    ShowMenu(*window, *entry, static_cast<wxContextMenuEvent&>(event).GetPosition());
    return Event_Processed;
  }

 private:
  // Numbers above wxID_HIGHEST cannot clash with the stock ids, to which the toolkit attaches
  // labels of its own.
  enum {
    kCut = wxID_HIGHEST + 1,
    kCopy,
    kPaste,
    kDelete,
    kSelectAll
  };

  static wxTextEntry* TextEntryOf(wxWindow* window) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text;
    auto* combo = dynamic_cast<wxComboBox*>(window);
    return combo && !combo->HasFlag(wxCB_READONLY) ? combo : nullptr;
  }

  static void ShowMenu(wxWindow& window, wxTextEntry& entry, const wxPoint& screen) {
    long from = 0, to = 0;
    entry.GetSelection(&from, &to);
    const bool selected = from != to;
    wxMenu menu;
    menu.Append(kCut, ToWx("切り取り(&T)"))->Enable(entry.CanCut());
    menu.Append(kCopy, ToWx("コピー(&C)"))->Enable(entry.CanCopy());
    menu.Append(kPaste, ToWx("貼り付け(&P)"))->Enable(entry.CanPaste());
    menu.Append(kDelete, ToWx("削除(&D)"))->Enable(selected && entry.IsEditable());
    menu.AppendSeparator();
    menu.Append(kSelectAll, ToWx("すべて選択(&A)"))->Enable(!entry.IsEmpty());
    menu.Bind(wxEVT_MENU, [&entry](wxCommandEvent& chosen) {
      long first = 0, last = 0;
      switch (chosen.GetId()) {
        case kCut: entry.Cut(); break;
        case kCopy: entry.Copy(); break;
        case kPaste: entry.Paste(); break;
        case kDelete:
          // The selection is read afresh when the item is chosen, since the values taken before
          // the menu opened served only to enable items.
          entry.GetSelection(&first, &last);
          entry.Remove(first, last);
          break;
        case kSelectAll: entry.SelectAll(); break;
      }
    });
    // The menu key gives no position: the menu comes at the field.
    const wxPoint at =
        screen == wxDefaultPosition ? wxPoint(0, window.GetClientSize().y) : window.ScreenToClient(screen);
    // Returns only when the menu has closed, which is why the menu can live on the stack and its
    // handler can hold the entry by reference.
    window.PopupMenu(&menu, at);
  }
};

TextEntryMenus::TextEntryMenus() : filter_(std::make_unique<Filter>()) {}

// Defined here because the owning pointer needs the complete Filter type to delete it.
TextEntryMenus::~TextEntryMenus() = default;

// Finds the manual's page for a help file by its bare name: "calc.hlp" with context 12 gives
// calc.htm in the manual folder with "#12" added, or calc.html if there is no calc.htm. Context 0
// means the top of the page. An empty result means that there is no such page.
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
  // The old caption has to be read before the new one replaces it, or the destructor would have
  // nothing to restore.
  old_caption_ = DefaultCaption();
  SetDefaultCaption(options.caption);
  old_box_ = plat::SetMessageBoxHandler(
      [](plat::WindowHandle owner, std::string_view text, std::string_view caption, unsigned style) {
        return ShowMessageBox(FromHandle(owner), text, caption, style);
      });
  old_post_ = plat::SetPostMessageHandler(PostToWindow);
  // The help handler is called long after this constructor has returned, so it holds copies and
  // not references into options.
  const std::string manual = options.manual_folder;
  const std::string fallback = options.default_page;
  old_help_ = plat::SetHelpHandler([manual, fallback](std::string_view file, int context) {
    std::string page = HelpPage(manual, file, context);
    // The context number belongs to the file that was asked for, so the default page opens at its
    // top.
    if (page.empty() && !fallback.empty()) page = HelpPage(manual, fallback, 0);
    if (page.empty()) {
      plat::MessageBox(nullptr,
                       "解説書が見つかりません。解説書は次のフォルダにあるはずのファイルです。プログラムを"
                       "インストールし直してください。\n" +
                           JoinPath(manual, fallback.empty() ? std::string(file) : fallback),
                       "", plat::kMbOk | plat::kMbIconInformation);
      return;
    }
    // The one way every help request takes: the desktop's program, or the program's own window.
    plat::Ui().ShowGuide(page);
  });
}

DesktopHandlers::~DesktopHandlers() {
  plat::SetMessageBoxHandler(std::move(old_box_));
  plat::SetPostMessageHandler(std::move(old_post_));
  plat::SetHelpHandler(std::move(old_help_));
  SetDefaultCaption(old_caption_);
}

}  // namespace plat::ui
