/*
 * Loads the settings tables into an owned record tree and turns their items into file paths.
 * UnpackSettingArchive refreshes the unpacked files, Read builds the tree from an XML file, and
 * GetSettingFilePath resolves an item against the settings folder first, then the install folder.
 */
#include "SettingTables.h"

#include "DocHost.h"
#include "DocPaths.h"
#include "Lodric.h"
#include "Pakrell.h"
#include "platform/folders.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"

CSettingTables::CSettingTables() : tree_(CreateCData2Ext()) {}

CSettingTables::~CSettingTables() { DeleteCData2Ext(tree_); }

int CSettingTables::Read(const std::string& xmlPath) {
  // The old tree goes even if the read then fails, so a pointer taken earlier from Tree() dangles
  // after this call.
  DeleteCData2Ext(tree_);
  tree_ = CreateCData2Ext();
  return ReadCData2ExtXml(tree_, xmlPath.c_str());
}

std::string CSettingTables::Get(int table, int item) const {
  CData2* record = tree_ && table >= 0 ? GetCData2ExtData(tree_, table) : nullptr;
  return CData2Text(record, item);
}

bool CSettingTables::WriteEcho(const std::string& logPath) const {
  // This writer signals success with 1, whereas Read passes on 0 for success.
  return tree_ && WriteCData2ExtTextFile(tree_, logPath.c_str()) == 1;
}

int UnpackSettingArchive(const std::string& installFolder, const std::string& destination,
                         const std::string& password) {
  std::string data = plat::JoinPath(destination, kSettingFolderName);
  // Emptied first so that files absent from the current archive do not linger and get found by
  // GetSettingFilePath.
  if (plat::DirectoryExists(data)) plat::EmptyFolder(data);
  std::string archive = plat::JoinPath(installFolder, kSettingArchiveName);
  return DoPakrellDecompress(archive.c_str(), destination.c_str(), password.c_str());
}

std::string CAppServices::GetSettingFilePath(int table, int item) {
  const std::string name = GetSettingString(table, item);
  // The tables come from a file: an item must not lead the program to read outside its folder.
  // An absent one leaves the folder itself, which no reader takes for a file.
  if (!name.empty() && !docpath::IsRelativePathInside(name)) {
    plat::MessageBox(nullptr,
                     plat::Format("設定ファイルの項目 %s はインストールフォルダ内のファイル名ではありません。", name.c_str()),
                     "", plat::kMbOk | plat::kMbIconError);
    return {};
  }
  if (!name.empty()) {
    const std::string unpacked = plat::JoinPath(GetSettingsFolder(), name);
    if (plat::FileExists(unpacked)) return unpacked;
  }
  // Existence is not checked here, so the returned path may name a missing file.
  return plat::JoinPath(GetInstallFolder(), name);
}
