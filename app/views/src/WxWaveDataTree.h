// The input-wave tree as a wx tree control: the control's notifications (selection, clicks,
// drag and drop, label edits) reach the tree's logic (WaveDataTree.h).
#pragma once

#include <wx/treectrl.h>

#include <memory>

#include "WaveDataTree.h"
#include "platform/ui/wxtreecontrol.h"

class CWaveDataTreeCtrl : public wxTreeCtrl {
 public:
  CWaveDataTreeCtrl(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame);
  ~CWaveDataTreeCtrl() override;

  CWaveDataTree& Tree() { return *tree_; }
  plat::ui::WxTreeControl& Control() { return control_; }

 private:
  void OnSelectionChanged(wxTreeEvent& event);
  void OnBeginDrag(wxTreeEvent& event);
  void OnEndDrag(wxTreeEvent& event);
  void OnMotion(wxMouseEvent& event);

  plat::ui::WxTreeControl control_;
  std::unique_ptr<CWaveDataTree> tree_;
  bool dragCursor_ = false;
};
