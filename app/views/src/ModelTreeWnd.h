// The window of a tree built from the model (building structure, calculation conditions, output
// data): a wxTreeCtrl whose own selection changes — made while the tree updates its items, or by
// the control on idle once the selected item is gone — are kept apart from the engineer's.
#pragma once

#include <wx/treectrl.h>

#include "TreeImages.h"

class CModelTreeWnd : public wxTreeCtrl {
 public:
  CModelTreeWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
      : wxTreeCtrl(parent, id, pos, size, style) {
    // F2 renames the selected item in place, as the system's trees do; the toolkit's own tree
    // does not know the key.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_F2 && !event.HasAnyModifiers() && HasFlag(wxTR_EDIT_LABELS) &&
          GetSelection().IsOk() && !GetEditControl()) {
        EditLabel(GetSelection());
        return;
      }
      event.Skip();
    });
  }

  // Gives the tree the model trees' pictures; false when they cannot be made.
  bool AssignTreeImages() {
    wxImageList* images = CreateTreeImageList();
    if (!images) return false;
    AssignImageList(images);
    return true;
  }

  void OnInternalIdle() override {
    // The control selects an item by itself on idle once the selected one is gone (deleted by
    // an update, or cleared when a window closes): that is no choice of the engineer's.
    ++updating_;
    wxTreeCtrl::OnInternalIdle();
    --updating_;
  }

 protected:
  // Above 0 while a selection change is the tree's own, not the engineer's.
  int updating_ = 0;
};
