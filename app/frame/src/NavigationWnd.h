// The navigation pane docked at the side of the main frame: an outlook-style bar whose pages
// are the navigation trees (building structure, input waves, calculation conditions); the
// output-data tree lives in the pane without a page. The pane is also the relay by which every
// model edit reaches the trees, in the order building structure, input waves, calculation
// conditions, output data.
#pragma once

#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ModelObserver.h"

class CAppServices;
class CFrameServices;
class wxButton;
class wxSimplebook;
class wxStaticText;

// The trees, in the order in which they hear of updates.
enum NavigationTreeSlot {
  kTreeBuildingStructure,
  kTreeInputWaves,
  kTreeCalcConditions,
  kTreeOutputData,
  kTreeCount
};

// A tree of the pane: its window and its entry for model updates (the same object as a rule).
struct NavigationTree {
  wxWindow* window = nullptr;
  CModelObserver* observer = nullptr;
};

// How the pane makes the tree of a slot. An empty function: the tree does not exist (yet).
using NavigationTreeFactory = std::function<NavigationTree(wxWindow* parent)>;
using NavigationTreeFactories = std::array<NavigationTreeFactory, kTreeCount>;

// A tree window constructed as Tree(parent, id, app, frame). It hears of updates itself when
// it is a CModelObserver, otherwise through the observer its Tree() gives.
template <class Tree>
NavigationTreeFactory TreeOf(int id, CAppServices* app, CFrameServices* frame) {
  return [=](wxWindow* parent) {
    auto* tree = new Tree(parent, id, app, frame);
    if constexpr (std::is_base_of_v<CModelObserver, Tree>)
      return NavigationTree{tree, tree};
    else
      return NavigationTree{tree, &tree->Tree()};
  };
}

// The trees the program has, reaching the application and the main frame through `app` and
// `frame`.
NavigationTreeFactories MakeNavigationTrees(CAppServices* app, CFrameServices* frame);

// The outlook bar: a caption, the shown page, and one button per page below it.
class CNavigationBar : public wxPanel {
 public:
  CNavigationBar(wxWindow* parent, const std::string& caption);
  // Adds a page; it is shown when its button is pressed.
  void AddPage(wxWindow* page, const std::string& title);
  void SelectPage(int index);
  int GetSelection() const { return selection_; }
  int GetPageCount() const { return static_cast<int>(titles_.size()); }
  std::string GetPageTitle(int index) const { return titles_.at(static_cast<size_t>(index)); }
  // Where the trees live: the parent of every page.
  wxWindow* PageWindow() const;
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
  wxStaticText* header_;
  wxSimplebook* pages_;
  wxWindow* buttonArea_;
  std::vector<std::string> titles_;
  std::vector<wxButton*> buttons_;
  int selection_ = -1;
};

class CNavigationWnd : public wxPanel, public CModelObserver {
 public:
  CNavigationWnd(wxWindow* parent, const NavigationTreeFactories& trees);

  // Passes the update to every tree, in their order; nothing before the trees exist.
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override;

  CNavigationBar* Bar() const { return bar_; }
  CModelObserver* Tree(NavigationTreeSlot slot) const { return trees_[slot].observer; }
  wxWindow* TreeWindow(NavigationTreeSlot slot) const { return trees_[slot].window; }

 private:
  CNavigationBar* bar_ = nullptr;
  std::array<NavigationTree, kTreeCount> trees_{};
};
