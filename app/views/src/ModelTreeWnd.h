// The window of a tree built from the model (building structure, calculation conditions, output
// data): a wxTreeCtrl whose own selection changes — made while the tree updates its items, or by
// the control on idle once the selected item is gone — are kept apart from the engineer's.
#pragma once

#include <wx/treectrl.h>

#include "TreeImages.h"

class CModelTreeWnd : public wxTreeCtrl {
 public:
  using wxTreeCtrl::wxTreeCtrl;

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
