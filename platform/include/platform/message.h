// Message boxes and posted window messages. Libraries call these; the program installs the
// handlers (the desktop program its dialogs and event posting, console programs and tests
// their own). Without a handler, message boxes are printed to standard error and answered
// with the default button, and posted messages and help requests are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace plat {

// An opaque message target: a window of the program or anything a test registers.
using WindowHandle = void*;

constexpr unsigned kWmUser = 0x0400;

// Message box styles and answers, the values the callers compare against.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x00,
  kMbOkCancel = 0x01,
  kMbYesNoCancel = 0x03,
  kMbYesNo = 0x04,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbDefButton2 = 0x100,
};
enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

using MessageBoxHandler =
    std::function<int(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style)>;
using PostMessageHandler =
    std::function<bool(WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam)>;

// Install a handler; an empty function restores the default. Gives the previous handler.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
PostMessageHandler SetPostMessageHandler(PostMessageHandler handler);

int MessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style);
bool PostMessage(WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam);

// Help requests: open help file `file` at context id `context`. Without a handler nothing opens.
using HelpHandler = std::function<void(std::string_view file, int context)>;
HelpHandler SetHelpHandler(HelpHandler handler);
void ShowHelp(std::string_view file, int context);

}  // namespace plat
