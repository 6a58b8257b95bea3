/*
 * Builds the navigation pane and passes model updates on to its trees. MakeNavigationTrees
 * prepares one factory per slot, the CNavigationWnd constructor runs them, and trees with a title
 * become pages of the CNavigationBar, which shows one at a time. The pane keeps each tree's
 * observer by slot, and OnModelUpdate calls them in slot order.
 */
#include "NavigationWnd.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BuildingStructTreeWnd.h"
#include "MenuTreeWnd.h"
#include "UpdateKind.h"
#include "WxWaveDataTree.h"
#include "platform/ui/wxtext.h"
#include "platform/uiservices.h"

using plat::ui::ToWx;

// No tree is made here: the factories keep `app` and `frame` as plain pointers, so both must still
// exist when the pane runs them.
NavigationTreeFactories MakeNavigationTrees(CAppServices* app, CFrameServices* frame) {
  // One line per tree.
  NavigationTreeFactories trees;
  trees[kTreeBuildingStructure] = TreeOf<CBuildingStructTreeWnd>(1200, app, frame);
  trees[kTreeCalcConditions] = TreeOf<CCalcConditionTreeWnd>(1201, app, frame);
  trees[kTreeInputWaves] = TreeOf<CWaveDataTreeCtrl>(1202, app, frame);
  trees[kTreeOutputData] = TreeOf<COutDataTreeWnd>(1203, app, frame);
  return trees;
}

// ---- the outlook bar ----

CNavigationBar::CNavigationBar(wxWindow* parent, const std::string& caption) : wxPanel(parent), caption_(caption) {
  // Only the page area has proportion 1 and takes the spare height; header and buttons keep their
  // own.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  header_ = new wxStaticText(this, wxID_ANY, ToWx(caption), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  header_->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
  header_->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVECAPTION));
  header_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_CAPTIONTEXT));
  sizer->Add(header_, 0, wxEXPAND);
  // A simplebook draws no tabs, so the buttons below are what switches pages.
  pages_ = new wxSimplebook(this);
  sizer->Add(pages_, 1, wxEXPAND);
  buttonArea_ = new wxPanel(this);
  buttonArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
  sizer->Add(buttonArea_, 0, wxEXPAND);
  SetSizer(sizer);
}

wxWindow* CNavigationBar::PageWindow() const { return pages_; }

// `page` must be a child of PageWindow(). The index is taken before the title is added and serves
// titles, pages and buttons alike; it stays right because pages are only ever appended.
void CNavigationBar::AddPage(wxWindow* page, const std::string& title) {
  const int index = static_cast<int>(titles_.size());
  titles_.push_back(title);
  pages_->AddPage(page, ToWx(title));
  auto* button = new wxButton(buttonArea_, wxID_ANY, ToWx(title), wxDefaultPosition, wxDefaultSize, wxBU_LEFT);
  button->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
  button->Bind(wxEVT_BUTTON, [this, index](wxCommandEvent&) { SelectPage(index); });
  buttonArea_->GetSizer()->Add(button, 0, wxEXPAND);
  buttons_.push_back(button);
  // The first page shows itself. This must follow the push to titles_, since SelectPage checks the
  // index against their number.
  if (selection_ < 0) SelectPage(index);
  Layout();
}

// An index out of range is ignored. ChangeSelection, unlike SetSelection, sends no page events.
// The header shows the bar's caption only until the first page is selected.
void CNavigationBar::SelectPage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  selection_ = index;
  pages_->ChangeSelection(static_cast<size_t>(index));
  header_->SetLabel(ToWx(titles_[static_cast<size_t>(index)]));
}

// ---- the pane ----

namespace {

struct PageOf {
  NavigationTreeSlot slot;
  const char* title;  // none: the tree has no page
};

// The row order gives the order of the buttons, and the first tree made is the page shown at the
// start. The update order comes from NavigationTreeSlot instead.
constexpr PageOf kPages[] = {
    {kTreeBuildingStructure, "建物構造"},
    {kTreeInputWaves, "入力地震波"},
    {kTreeCalcConditions, "解析条件"},
    {kTreeOutputData, nullptr},
};

}  // namespace

CNavigationWnd::CNavigationWnd(wxWindow* parent, const NavigationTreeFactories& trees) : wxPanel(parent) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  bar_ = new CNavigationBar(this, "ショートカット");
  sizer->Add(bar_, 1, wxEXPAND);
  SetSizer(sizer);

  const wxFont treeFont(wxFontInfo(10).FaceName("IPAexGothic"));
  for (const PageOf& page : kPages) {
    const NavigationTreeFactory& make = trees[page.slot];
    // A slot without a factory keeps null pointers, which OnModelUpdate passes over.
    if (!make) continue;
    // The book needs its pages as its own children; the tree without a page is parented to the
    // bar.
    NavigationTree tree = make(page.title ? bar_->PageWindow() : static_cast<wxWindow*>(bar_));
    // Stored before the window test, so an observer without a window still hears of updates.
    trees_[page.slot] = tree;
    if (!tree.window) continue;
    if (page.title) {
      tree.window->SetFont(treeFont);
      bar_->AddPage(tree.window, page.title);
    } else {
      // Kept out of sight: it serves the output dialogs, not the engineer's navigation.
      tree.window->Hide();
    }
  }
}

void CNavigationWnd::OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) {
  // What the status line tells of a run belongs to the data as they were: a change of the data
  // ends it. A window that closes, or views that only redraw, change nothing.
  if (kind != UPDATE_VIEWS && kind != UPDATE_WINDOW_CLOSED) plat::Ui().SetStatusText("");
  if (!bar_) return;
  // The sender is passed on unchanged and no tree is left out for being the sender itself.
  for (const NavigationTree& tree : trees_)
    if (tree.observer) tree.observer->OnModelUpdate(sender, kind, command);
}
