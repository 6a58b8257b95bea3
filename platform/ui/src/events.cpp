#include "platform/ui/events.h"

#include <wx/window.h>

#include <map>
#include <mutex>

namespace plat::ui {

wxDEFINE_EVENT(EVT_WINDOW_MESSAGE, PostedMessageEvent);
wxDEFINE_EVENT(EVT_GRID_MESSAGE, PostedMessageEvent);
wxDEFINE_EVENT(EVT_WAVE_DIALOG, PostedMessageEvent);
wxDEFINE_EVENT(EVT_PROGRAM_ENDED, PostedMessageEvent);

PostedMessageEvent::PostedMessageEvent(wxEventType type, unsigned number, uintptr_t wparam, intptr_t lparam)
    : wxEvent(0, type), number_(number), wparam_(wparam), lparam_(lparam) {}

namespace {

// Handles are numbers, not addresses: a window made later at the address of a destroyed one
// must not receive what was meant for the old one.
struct Registry {
  std::mutex mutex;
  uintptr_t next = 0x10000;
  std::map<uintptr_t, wxWindow*> windows;
  std::map<wxWindow*, uintptr_t> handles;
};

Registry& Windows() {
  static Registry* registry = new Registry;  // outlives every window, also at exit
  return *registry;
}

void Forget(wxWindow* window) {
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.handles.find(window);
  if (it == r.handles.end()) return;
  r.windows.erase(it->second);
  r.handles.erase(it);
}

}  // namespace

plat::WindowHandle ToHandle(wxWindow* window) {
  if (!window) return nullptr;
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.handles.find(window);
  if (it != r.handles.end()) return reinterpret_cast<plat::WindowHandle>(it->second);
  const uintptr_t handle = r.next;
  r.next += 0x10;
  r.windows[handle] = window;
  r.handles[window] = handle;
  // Sent while the window is being destroyed, before its memory goes: a post that holds the
  // registry's lock finishes queueing first, and later ones find no window.
  window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
    if (e.GetEventObject() == window) Forget(window);
    e.Skip();
  });
  return reinterpret_cast<plat::WindowHandle>(handle);
}

wxWindow* FromHandle(plat::WindowHandle handle) {
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == r.windows.end() ? nullptr : it->second;
}

bool PostToWindow(plat::WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam) {
  wxEventType type;
  switch (plat::KindOfMessage(message)) {
    case plat::kMsgWindow: type = EVT_WINDOW_MESSAGE; break;
    case plat::kMsgGrid: type = EVT_GRID_MESSAGE; break;
    case plat::kMsgWaveDialog: type = EVT_WAVE_DIALOG; break;
    case plat::kMsgProgram: type = EVT_PROGRAM_ENDED; break;
    case plat::kMsgCommand: type = wxEVT_MENU; break;
    default: return false;
  }
  const unsigned number = plat::NumberOfMessage(message);
  Registry& r = Windows();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(reinterpret_cast<uintptr_t>(target));
  if (it == r.windows.end()) return false;
  wxEvtHandler* handler = it->second->GetEventHandler();
  if (type == wxEVT_MENU) {
    auto* command = new wxCommandEvent(wxEVT_MENU, static_cast<int>(number));
    command->SetEventObject(it->second);
    command->SetExtraLong(static_cast<long>(lparam));
    handler->QueueEvent(command);
  } else {
    auto* event = new PostedMessageEvent(type, number, wparam, lparam);
    event->SetEventObject(it->second);
    handler->QueueEvent(event);
  }
  return true;
}

}  // namespace plat::ui
