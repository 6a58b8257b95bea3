// Posted messages on the desktop: the window handles that libraries hold, and the wx events
// into which plat::PostMessage turns each kind of message (platform/message.h). A message is
// queued to its target and handled on the GUI thread, whichever thread posted it; posting to
// a window that no longer exists fails, as it did on the platform.
#pragma once

#include <wx/event.h>

#include <cstdint>

#include "platform/message.h"

class wxWindow;

namespace plat::ui {

// The payload of a posted message: its number (without the kind), wparam and lparam.
class PostedMessageEvent : public wxEvent {
 public:
  PostedMessageEvent(wxEventType type, unsigned number, uintptr_t wparam, intptr_t lparam);
  unsigned Number() const { return number_; }
  uintptr_t WParam() const { return wparam_; }
  intptr_t LParam() const { return lparam_; }
  // The halves of lparam, as the grid's notifications use them (row | column << 16).
  unsigned LowWord() const { return static_cast<unsigned>(lparam_) & 0xFFFF; }
  unsigned HighWord() const { return (static_cast<unsigned>(lparam_) >> 16) & 0xFFFF; }
  wxEvent* Clone() const override { return new PostedMessageEvent(*this); }

 private:
  unsigned number_;
  uintptr_t wparam_;
  intptr_t lparam_;
};

// One event type per message kind. kMsgCommand becomes a wxEVT_MENU command event whose id is
// the message number, so it reaches the target's command handlers.
wxDECLARE_EVENT(EVT_WINDOW_MESSAGE, PostedMessageEvent);  // kMsgWindow
wxDECLARE_EVENT(EVT_GRID_MESSAGE, PostedMessageEvent);    // kMsgGrid
wxDECLARE_EVENT(EVT_WAVE_DIALOG, PostedMessageEvent);     // kMsgWaveDialog
wxDECLARE_EVENT(EVT_PROGRAM_ENDED, PostedMessageEvent);   // kMsgProgram

// The handle by which libraries name a window (plat::WindowHandle). The same window keeps its
// handle while it lives; a handle is never given again to another window. Null gives null.
plat::WindowHandle ToHandle(wxWindow* window);
// The window of a handle, null when it is unknown or the window is gone. GUI thread only.
wxWindow* FromHandle(plat::WindowHandle handle);

// Queues the message to the handle's window as its kind's event. False when the window is
// unknown or gone, or the kind is unknown. Any thread.
bool PostToWindow(plat::WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam);

}  // namespace plat::ui
