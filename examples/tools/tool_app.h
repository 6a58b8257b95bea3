// The application as far as a document without windows needs one: the settings of a settings
// folder, and the undo and scratch folders under a work folder. For the tools that make and
// measure data sets with the program's own document.
#pragma once

#include <string>
#include <utility>

#include "DocHost.h"
#include "SettingTables.h"
#include "platform/path.h"
#include "platform/profile.h"

class CVelkora08Doc;

class ToolApp : public CAppServices {
 public:
  ToolApp(std::string settings, std::string work) : settings_(std::move(settings)), work_(std::move(work)) {
    ok = tables_.Read(plat::JoinPath(settings_, kSettingXmlName)) == 0;
  }
  std::string GetSettingString(int table, int item) override { return tables_.Get(table, item); }
  std::string GetInstallFolder() override { return settings_; }
  std::string GetUndoFolder() override { return plat::JoinPath(work_, "UndoRedo"); }
  std::string GetScratchFolder() override { return plat::JoinPath(work_, "Data"); }
  std::string GetWaveFolder() override { return settings_; }
  std::string GetDefaultWaveFolder() override { return plat::JoinPath(settings_, "Wave"); }
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    return plat::GetProfileString(section, key, fallback);
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    plat::WriteProfileString(section, key, value);
  }
  void AddToRecentFileList(const std::string&) override {}
  void SetCurrentDocument(CVelkora08Doc* doc) override { current_ = doc; }
  CVelkora08Doc* GetCurrentDocument() override { return current_; }
  void ShowNoDataMenu() override {}
  int ChooseDataFolder(const DataFolderRequest&, std::string&, std::string&) override { return -1; }

  bool ok = false;

 private:
  std::string settings_, work_;
  CSettingTables tables_;
  CVelkora08Doc* current_ = nullptr;
};
