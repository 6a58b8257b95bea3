// The data folders of the structural-design sibling products (PV3), read only for the few
// values the folder-selection list shows: the data version, the project texts, the numbers of
// floors and spans, and whether the two frame files are there.
//
// A data folder is recognised by a fixed set of files whose names the sibling products fix.
// They are settings of the profile section "MAIN" (see PV1DataFileNames), beside the default
// root folder "DF_PV1DATA_PATH".
//
// The project record file is a file of 256-byte blocks: a header of four int16 values at byte
// 265, a directory entry of eight int16 values per record, and the records themselves. Every
// value read from it is checked against the file's size before it drives a read; a failure is
// kept as the folder's error text, never shown in a box while folders are scanned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAppServices;
namespace plat {
class BinaryFile;
}

// The profile section and keys of the data folders.
constexpr const char* kProfileSectionMain = "MAIN";
constexpr const char* kProfileKeyPV1DataPath = "DF_PV1DATA_PATH";

// The files of a data folder, by role.
enum PV1FileRole {
  PV1_FILE_BASIC,    // must exist; the data version
  PV1_FILE_PROJECT,  // must exist; the project texts and the building sizes
  PV1_FILE_RECORD,   // must exist
  PV1_FILE_XFRAME,   // frame data in X; a folder without it cannot be chosen
  PV1_FILE_YFRAME,   // frame data in Y; likewise
  PV1_FILE_COUNT
};

struct PV1DataFileNames {
  std::string names[PV1_FILE_COUNT];

  // Profile keys of section "MAIN", one per role, and the names used when a key is absent.
  static const char* const kKeys[PV1_FILE_COUNT];
  static const char* const kDefaults[PV1_FILE_COUNT];

  // The defaults.
  PV1DataFileNames();
  // The names of the profile (the defaults where a key is absent or empty; null app: defaults).
  static PV1DataFileNames FromProfile(CAppServices* app);
};

// The lowest data version whose values can be read and whose folder can be chosen (7.70).
constexpr int kPV1MinVersion = 770;

class CPV1Data {
 public:
  explicit CPV1Data(const PV1DataFileNames& names = PV1DataFileNames());
  ~CPV1Data();
  CPV1Data(const CPV1Data&) = delete;
  CPV1Data& operator=(const CPV1Data&) = delete;

  // 1 when the basic-data, project record and third record files can all be opened (they are
  // closed again at once), else 0. Later reads use this folder.
  int OpenDataFolder(const std::string& folder);
  // 1 the project name, 2 an unused text, 3 the date, 4 the person in charge; "" when record 1
  // cannot be located or the kind is unknown.
  std::string GetProjectText(int kind);
  // direction 0 X, 1 Y; 0 when record 2 cannot be located.
  int GetSpanCount(int direction);
  int GetFloorCount();
  // The int16 at byte position - 1 of the basic-data file (the version is position 127); 0
  // when it cannot be read.
  int16_t GetBasicValue(int position);
  int HasXFrameFile();
  int HasYFrameFile();
  // The byte at which record n of the project record file starts, -1 when it cannot be located.
  int64_t FindRecord(int n);

  // The first failure met since the folder was opened, as the platform words it; "" none.
  const std::string& GetError() const { return error_; }
  std::string FilePath(PV1FileRole role) const;

 private:
  // Opened on first use and kept until the object goes; null after a failure (recorded).
  plat::BinaryFile* File(PV1FileRole role);
  // Reads n bytes at pos of the file; false (recorded) when they are not all inside the file.
  bool ReadAt(PV1FileRole role, int64_t pos, void* buffer, size_t n);
  bool ReadInt16s(PV1FileRole role, int64_t pos, int16_t* values, int count);
  int HasFile(PV1FileRole role) const;
  void Fail(const std::string& text);

  PV1DataFileNames names_;
  std::string folder_;
  std::unique_ptr<plat::BinaryFile> files_[PV1_FILE_COUNT];
  std::string error_;
};

// One data folder found below the root folder.
struct PV1DataEntry {
  std::string path;  // full path of the data folder
  std::string name;  // the folder's own name
  int version = 0;
  std::string projectName, date, person;
  // Read only from version 770 on.
  int floors = 0;
  int xSpans = 0;
  int ySpans = 0;
  int hasXFrame = 0;
  int hasYFrame = 0;
  // The first failure met while the folder's values were read; the values it concerns stay
  // empty or 0.
  std::string error;
};

// Reads one folder: 1 with an entry appended when it is a data folder, 0 otherwise.
int ReadPV1DataFolder(const std::string& path, const PV1DataFileNames& names, std::vector<PV1DataEntry>& entries);

// Every data folder among the sub-folders of `folder`, in name order; at depth 0 a sub-folder
// that is no data folder is searched too, so that data folders one level further down are
// found. Files are ignored.
void ScanPV1DataFolders(const std::string& folder, int depth, const PV1DataFileNames& names,
                        std::vector<PV1DataEntry>& entries);

// True when the entry may be chosen: a readable folder of version 770 or later with both frame
// files.
bool IsPV1EntryUsable(const PV1DataEntry& entry);
// What the dialog's status line says of the entry.
std::string PV1EntryStatusText(const PV1DataEntry& entry, const PV1DataFileNames& names);
