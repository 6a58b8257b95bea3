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

// Senders reuse the same numbers (a grid's 1024 is not the wave dialog's 1024), so a posted
// message carries its sender's kind above the 16-bit number. The desktop turns each kind into
// an event type of its own; a plain number is of kind kMsgWindow.
enum MessageKind : unsigned {
  kMsgWindow = 0,      // plain window messages (model record limit, archive progress)
  kMsgGrid = 1,        // grid notifications 1024-1036: wparam the grid's control id, lparam row | column << 16
  kMsgWaveDialog = 2,  // the add-wave dialog's WM_WAVE_ADD / WM_WAVE_DLG_CLOSED
  kMsgProgram = 3,     // an outside program has ended (WM_PROGRAM_ENDED): wparam the launcher kind
  kMsgCommand = 4,     // a menu command: the number is the command id
};
constexpr unsigned MakeMessage(MessageKind kind, unsigned number) {
  return (static_cast<unsigned>(kind) << 16) | (number & 0xFFFF);
}
constexpr MessageKind KindOfMessage(unsigned message) { return static_cast<MessageKind>(message >> 16); }
constexpr unsigned NumberOfMessage(unsigned message) { return message & 0xFFFF; }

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
enum MessageBoxAnswer : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdYes = 6,
  kIdNo = 7
};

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
