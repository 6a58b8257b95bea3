// The keys of a form's labels. On the older platform Alt and the key a static label marks with
// "&" took the focus to the control after the label in tab order; the toolkit here gives the key
// to the label itself, which can do nothing with it. These put the older behaviour back.
#pragma once

#include <functional>

class wxFrame;
class wxWindow;

namespace plat::ui {

// The field of the label in `scope` whose key is `key` (a letter in either case, or a digit): the
// first control after a shown, enabled static label with that key, in tab order, that takes the
// keyboard focus when enabled. Null when no such label has one.
wxWindow* FindLabelKeyField(wxWindow* scope, int key);

// Alt and a label's key, pressed anywhere in `frame`, take the focus to the label's field in the
// window `scope` gives (the active form; null for none). A field that is disabled keeps the key
// from going anywhere else. The keys of the frame's menu bar stay with the menus.
void BindLabelKeys(wxFrame* frame, std::function<wxWindow*()> scope);

}  // namespace plat::ui
