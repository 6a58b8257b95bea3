#include "platform/ui/labelkeys.h"

#include <wx/control.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>

namespace plat::ui {

namespace {

// The key a label marks with "&" (upper case), 0 for none; "&&" is a plain "&".
wxChar KeyOf(const wxString& label) {
  wxString text;
  const int at = wxControl::FindAccelIndex(label, &text);
  return at == wxNOT_FOUND ? 0 : static_cast<wxChar>(wxToupper(text[static_cast<size_t>(at)]));
}

// The first window at or below `window`, in tab order, that takes the keyboard focus when enabled.
wxWindow* FirstField(wxWindow* window) {
  if (!window->IsShown() || window->IsTopLevel()) return nullptr;
  // A panel takes the focus only while none of its children does: look inside it first.
  const bool leaf = window->GetChildren().empty() || dynamic_cast<wxControl*>(window) != nullptr;
  if (leaf && window->AcceptsFocusFromKeyboard()) return window;
  for (wxWindow* child : window->GetChildren())
    if (wxWindow* field = FirstField(child)) return field;
  return nullptr;
}

// The first field after `label` in tab order, not leaving `scope`.
wxWindow* FieldAfter(wxWindow* label, wxWindow* scope) {
  for (wxWindow* window = label; window != scope && window->GetParent(); window = window->GetParent()) {
    auto node = window->GetParent()->GetChildren().Find(window);
    for (node = node ? node->GetNext() : nullptr; node; node = node->GetNext())
      if (wxWindow* field = FirstField(node->GetData())) return field;
  }
  return nullptr;
}

wxWindow* FindLabel(wxWindow* window, wxChar key) {
  if (!window->IsShown()) return nullptr;
  if (auto* label = dynamic_cast<wxStaticText*>(window))
    return label->IsEnabled() && KeyOf(label->GetLabel()) == key ? label : nullptr;
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel())
      if (wxWindow* found = FindLabel(child, key)) return found;
  return nullptr;
}

bool IsMenuKey(wxFrame* frame, wxChar key) {
  wxMenuBar* bar = frame->GetMenuBar();
  for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
    if (KeyOf(bar->GetMenuLabel(i)) == key) return true;
  return false;
}

}  // namespace

wxWindow* FindLabelKeyField(wxWindow* scope, int key) {
  if (!scope || key <= 0) return nullptr;
  wxWindow* label = FindLabel(scope, static_cast<wxChar>(wxToupper(key)));
  return label ? FieldAfter(label, scope) : nullptr;
}

void BindLabelKeys(wxFrame* frame, std::function<wxWindow*()> scope) {
  // The hook sees a key before the focused control and the toolkit's own key handling do.
  frame->Bind(wxEVT_CHAR_HOOK, [frame, scope = std::move(scope)](wxKeyEvent& event) {
    event.Skip();
    const int key = event.GetKeyCode();
    if (event.GetModifiers() != wxMOD_ALT || key <= 0 || key > 0x7F || !wxIsalnum(key)) return;
    if (IsMenuKey(frame, static_cast<wxChar>(wxToupper(key)))) return;
    wxWindow* field = FindLabelKeyField(scope ? scope() : nullptr, key);
    if (!field) return;
    event.Skip(false);
    if (field->IsEnabled()) field->SetFocus();
  });
}

}  // namespace plat::ui
