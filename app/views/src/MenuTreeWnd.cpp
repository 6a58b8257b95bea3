#include "MenuTreeWnd.h"

#include <wx/menu.h>
#include <wx/utils.h>

#include "Brancor.h"
#include "Lodric.h"
#include "ModelTreeMenu.h"
#include "WxSmallDialogs.h"

namespace {

plat::TreeItem ToItem(const wxTreeItemId& id) { return plat::ui::WxTreeControl::FromId(id); }

}  // namespace

// The window's side of a tree: its pictures, the wait cursor, and its own selection changes
// kept from the engineer's.
template <class Tree>
class CMenuTreeHooks : public Tree {
 public:
  CMenuTreeHooks(CMenuTreeWnd& window, CAppServices* app, CFrameServices* frame)
      : Tree(window.adapter_, app, frame), window_(window) {}

  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
    ++window_.updating_;
    Tree::OnModelUpdate(sender, kind, command);
    --window_.updating_;
  }

 protected:
  bool LoadImages() override { return window_.AssignTreeImages(); }
  void BeginUpdate() override { wxBeginBusyCursor(); }
  void EndUpdate() override { wxEndBusyCursor(); }

  CMenuTreeWnd& window_;
};

namespace {

class OutDataTree : public CMenuTreeHooks<COutDataTreeCtrl> {
 public:
  using CMenuTreeHooks<COutDataTreeCtrl>::CMenuTreeHooks;

 protected:
  void ShowOutputModeDialog() override { DoModalDlgOutModeSelect(&window_); }
};

}  // namespace

// ---- CMenuTreeWnd ----

CMenuTreeWnd::CMenuTreeWnd(wxWindow* parent, wxWindowID id)
    : CModelTreeWnd(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_SINGLE | wxTR_HIDE_ROOT),
      adapter_(*this) {
  Bind(wxEVT_TREE_SEL_CHANGED, &CMenuTreeWnd::OnSelChanged, this);
  BindModelTreeMenu(
      *this, [this] { return CreateContextMenu(); }, nullptr);
  // Labels are never edited: the edit ends before it starts.
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& event) { event.Veto(); });
}

CMenuTreeWnd::~CMenuTreeWnd() {
  // The records go before the items that carry their handles.
  ++updating_;
  tree_.reset();
}

void CMenuTreeWnd::OnSelChanged(wxTreeEvent& event) {
  if (updating_ || !tree_) return;
  tree_->OnSelChanged(ToItem(event.GetItem()));
}

wxMenu* CMenuTreeWnd::CreateContextMenu() const {
  CData2* record = Tree().GetNodeRecord(ToItem(GetSelection()));
  if (!record) return nullptr;
  // None of the menu's commands is this tree's.
  return CreateModelTreePopup(GetCData2LongData(record, BRANCOR_LONG_CONTEXTMENUNO), nullptr);
}

// ---- the two trees ----

CCalcConditionTreeWnd::CCalcConditionTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app,
                                             CFrameServices* frame)
    : CMenuTreeWnd(parent, id) {
  tree_ = std::make_unique<CMenuTreeHooks<CCalcConditionTreeCtrl>>(*this, app, frame);
}

COutDataTreeWnd::COutDataTreeWnd(wxWindow* parent, wxWindowID id, CAppServices* app, CFrameServices* frame)
    : CMenuTreeWnd(parent, id) {
  tree_ = std::make_unique<OutDataTree>(*this, app, frame);
}
