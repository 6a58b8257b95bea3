// What the navigation-tree tests give a tree in place of the program: settings table 1 naming
// the menu files, a main frame that records the editor windows asked for, and the navigation
// pane's relay of every update.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "doc_spies.h"

namespace treetest {

class TreeApp : public doctest::SpyApp {
 public:
  // Items 1 and 3 of settings table 1: the menu files of the condition and output trees.
  TreeApp(const std::string& root, std::string calcMenu, std::string outMenu)
      : doctest::SpyApp(root), calcMenu_(std::move(calcMenu)), outMenu_(std::move(outMenu)) {}
  std::string GetSettingString(int table, int item) override {
    if (table == 1 && item == 1) return calcMenu_;
    if (table == 1 && item == 3) return outMenu_;
    return doctest::SpyApp::GetSettingString(table, item);
  }

 private:
  std::string calcMenu_, outMenu_;
};

class KeyFrame : public doctest::SpyFrame {
 public:
  void OpenEditorWindow(const ViewKey& key) override { opened.push_back(key); }
  std::vector<int> OpenedViews() const {
    std::vector<int> views;
    for (const ViewKey& key : opened) views.push_back(key.inView1No);
    return views;
  }
  std::vector<ViewKey> opened;
};

class Pane : public CModelObserver {
 public:
  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
    for (CModelObserver* tree : trees) tree->OnModelUpdate(sender, kind, command);
  }
  std::vector<CModelObserver*> trees;
};

}  // namespace treetest
