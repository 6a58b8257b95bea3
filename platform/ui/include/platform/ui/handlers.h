// The desktop's handlers for the platform's message boxes, posted messages and help requests
// (platform/message.h): installed by the program for as long as it runs, so that every library
// shows its boxes as wx dialogs and its posted messages arrive as wx events.
#pragma once

#include <memory>
#include <string>

#include "platform/message.h"

namespace plat::ui {

struct DesktopOptions {
  // Caption of boxes whose caller gives none (CP932); "" uses the application's display name.
  std::string caption;
  // Folder of the installed manual (CP932). A help request for "X.chm" opens X.htm or X.html
  // there, at the anchor of its context when the context is not 0.
  std::string manual_folder;
  // The page of the manual folder opened when a request names no page that is installed
  // ("" shows that none was found).
  std::string default_page;
};

class StockButtonLabels;

// While it is installed, the text fields of every window (edits, grid cell editors, editable
// combo boxes) show the program's own edit menu in Japanese on the right button and the menu
// key, in place of the toolkit's, whose texts follow the installed locale.
class TextEntryMenus {
 public:
  TextEntryMenus();
  ~TextEntryMenus();
  TextEntryMenus(const TextEntryMenus&) = delete;
  TextEntryMenus& operator=(const TextEntryMenus&) = delete;

 private:
  class Filter;
  std::unique_ptr<Filter> filter_;
};

// Also gives the standard buttons of every dialog (OK, キャンセル, はい, いいえ, ...) their
// Japanese labels and every text field its Japanese edit menu while it is installed.
class DesktopHandlers {
 public:
  explicit DesktopHandlers(const DesktopOptions& options = {});
  // Puts back the handlers that were installed before.
  ~DesktopHandlers();
  DesktopHandlers(const DesktopHandlers&) = delete;
  DesktopHandlers& operator=(const DesktopHandlers&) = delete;

 private:
  plat::MessageBoxHandler old_box_;
  plat::PostMessageHandler old_post_;
  plat::HelpHandler old_help_;
  std::string old_caption_;
  std::unique_ptr<StockButtonLabels> labels_;
  TextEntryMenus menus_;
};

// The page a help request opens: "<manual folder>/<name without extension>.htm" (or .html),
// "#<context>" appended when the context is not 0; "" when no such page is installed.
std::string HelpPage(const std::string& manual_folder, std::string_view help_file, int context);

}  // namespace plat::ui
