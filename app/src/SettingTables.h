// The installed settings: the archive setting.dat in the install folder is unpacked at start-up
// into the user's run-time folder (the install stays read only); its setting.xml holds the
// settings tables (table N is child record N of the tree, item M of a table is string M of that
// record: file names relative to the unpacked settings or the install folder), echoed to
// setting.log beside it.
#pragma once

#include <string>

class CData2Ext;

constexpr const char* kSettingArchiveName = "setting.dat";
constexpr const char* kSettingXmlName = "setting.xml";
constexpr const char* kSettingLogName = "setting.log";
// The folder the archive unpacks its data files into; emptied before each unpacking.
constexpr const char* kSettingFolderName = "setting";

// Profile place of the archive's password. The archive keeps its files from casual editing;
// it protects nothing, and the password is never logged or shown.
constexpr const char* kProfileSectionSetting = "SETTING";
constexpr const char* kProfileKeyArchivePassword = "PASSWORD";

// Tables and items the program reads.
constexpr int kSettingTableNewData = 0;  // item 1 base data, item 2 device initial values
constexpr int kSettingItemBaseData = 1;
constexpr int kSettingItemDeviceInitial = 2;
constexpr int kSettingTableTreeMenus = 1;  // items 1 to 3: calculation conditions, waves, output
constexpr int kSettingItemCalcMenu = 1;
constexpr int kSettingItemWaveMenu = 2;
constexpr int kSettingItemOutMenu = 3;
constexpr int kSettingTableGrids = 2;     // item n: grid definition of INVIEW2NO n
constexpr int kSettingItemFloorGrid = 0;  // the floor grid's, which it loads whatever its INVIEW2NO
constexpr int kSettingTableDevices = 4;
constexpr int kSettingItemDeviceList = 0;
constexpr int kSettingTableDeviceGrids = 5;     // item k: grid definition of device kind k
constexpr int kSettingItemDeviceGridOther = 0;  // the grid of a kind that has none of its own
constexpr int kSettingTableWebPages = 6;        // items 1 to 3: the maker's home, product and Q&A pages

class CSettingTables {
 public:
  CSettingTables();
  ~CSettingTables();
  CSettingTables(const CSettingTables&) = delete;
  CSettingTables& operator=(const CSettingTables&) = delete;

  // Replaces the tables with a fresh tree read from `xmlPath`: the reader's result (0 read;
  // otherwise the tree stays empty and every item reads as "").
  int Read(const std::string& xmlPath);
  // Item `item` of table `table`, "" when either is missing.
  std::string Get(int table, int item) const;
  // Writes the tree as text; false after the writer reported the failure.
  bool WriteEcho(const std::string& logPath) const;
  CData2Ext* Tree() const { return tree_; }

 private:
  CData2Ext* tree_;
};

// Unpacks setting.dat of the install folder into `destination`, after removing the folder
// `setting` left there by the last start: the extractor's result, 0 when every entry was
// unpacked.
int UnpackSettingArchive(const std::string& installFolder, const std::string& destination, const std::string& password);
