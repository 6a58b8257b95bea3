#include "doc_spies.h"

#include <filesystem>

#include "platform/path.h"

namespace doctest {

namespace {

std::string Xml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<ROOT VERSION=\"1\">\r\n" + body + "</ROOT>\r\n";
}

}  // namespace

// `version` goes into the record ahead of the array and is not escaped, so it must hold no XML
// special characters. With "V2" and 2 the array holds dev1 and dev2; with 0 devices it is empty.
std::string DeviceListXml(const std::string& version, int devices) {
  std::string rows;
  for (int i = 1; i <= devices; ++i)
    rows += "<CDATA2 NO=\"" + std::to_string(i) + "\" NAME=\"dev" + std::to_string(i) +
            "\" LNGDATASIZE=\"3\"><LNGDATA><ITEM INDEX=\"0\" DATA=\"1\"/><ITEM INDEX=\"1\" DATA=\"1\"/>"
            "</LNGDATA></CDATA2>\r\n";
  return Xml("<CDATA2EXT><CDATA2 NO=\"0\" STRDATASIZE=\"1\"><STRDATA><ITEM INDEX=\"0\" DATA=\"" + version +
             "\"/></STRDATA></CDATA2>\r\n<ARRAY>\r\n" + rows + "</ARRAY></CDATA2EXT>\r\n");
}

// Only composes paths; the DocTest constructor creates the folders.
SpyApp::SpyApp(const std::string& root)
    : install(root + "/install"),
      undo(root + "/undo"),
      scratch(root + "/scratch"),
      waves(root + "/waves"),
      standardWaves(root + "/install/Wave") {}

std::string SpyApp::GetSettingString(int table, int item) {
  // An override wins even when it is an empty string, which lets a test make a default item
  // absent.
  if (auto at = items.find({table, item}); at != items.end()) return at->second;
  if (table == 4 && item == 0) return "devices.xml";
  if (table == 0 && item == 1) return "base.xml";
  if (table == 0 && item == 2) return "init.xml";
  return {};
}

std::string SpyApp::GetProfileString(const std::string& section, const std::string& key,
                                     const std::string& fallback) {
  // The "section/key" form must match the one WriteProfileString stores under.
  auto at = profile.find(section + "/" + key);
  return at == profile.end() ? fallback : at->second;
}

int SpyApp::ChooseDataFolder(const DataFolderRequest& request, std::string& folder, std::string& dataName) {
  chooserRequests.push_back(request);
  // The request is already recorded here, so cancelled choices count too; the output strings stay
  // untouched unless the answer is 1.
  if (chooserResult != 1) return chooserResult;
  folder = chosenFolder;
  dataName = chosenName;
  return 1;
}

// `app` can take its root from `dir` because `dir` is declared first in the class and so is
// constructed first.
DocTest::DocTest() : app(dir.path()) {
  for (const char* sub : {"install", "install/Wave", "undo", "scratch", "waves", "data"})
    plat::CreateDirectories(dir.file(sub));
  testsupport::WriteBytes(dir.file("install/devices.xml"), DeviceListXml("V2", 2));
  testsupport::WriteBytes(
      dir.file("install/base.xml"),
      Xml("<CDATA2EXT><CDATA2 NO=\"0\" STRDATASIZE=\"5\" LNGDATASIZE=\"60\" DBLDATASIZE=\"4\"><STRDATA>"
          "<ITEM INDEX=\"0\" DATA=\"試験建物\"/></STRDATA></CDATA2></CDATA2EXT>\r\n"));
  // Record 7 supplies the defaults for restoring-force type 7. Its size of 12 longs makes index
  // 11, holding 71, the last one.
  testsupport::WriteBytes(
      dir.file("install/init.xml"),
      Xml("<CDATA2EXT><CDATA2 NO=\"0\"/><ARRAY>\r\n"
          "<CDATA2 NO=\"7\" LNGDATASIZE=\"12\" DBLDATASIZE=\"12\" STRDATASIZE=\"11\"><LNGDATA>"
          "<ITEM INDEX=\"10\" DATA=\"70\"/><ITEM INDEX=\"11\" DATA=\"71\"/></LNGDATA><DBLDATA>"
          "<ITEM INDEX=\"10\" DATA=\"1.5\"/></DBLDATA><STRDATA><ITEM INDEX=\"10\" DATA=\"既定\"/></STRDATA>"
          "</CDATA2>\r\n</ARRAY></CDATA2EXT>\r\n"));
}

DocTest::~DocTest() = default;

std::unique_ptr<CVelkora08Doc> DocTest::NewDoc() {
  auto doc = std::make_unique<CVelkora08Doc>(&app, &frame);
  EXPECT_EQ(doc->OnNewDocument(), DocResult::kDone);
  // Drops what creation logged, so a test sees just its own frame calls; recorded message boxes
  // are kept.
  frame.log.clear();
  return doc;
}

std::unique_ptr<CVelkora08Doc> DocTest::OpenSolverInput(const std::string& folder, const std::string& name,
                                                        const std::string& text) {
  std::filesystem::create_directories(folder);
  testsupport::WriteBytes(folder + "/" + name + ".mav", text);
  std::unique_ptr<CVelkora08Doc> doc = NewDoc();
  doc->SetPathName(folder + "/" + name + ".vkpd", false);
  const DocResult read = doc->ReadMavFile(folder + "/" + name + ".mav", MAV_READ_ALL, 0);
  EXPECT_EQ(read, DocResult::kDone) << folder + "/" + name + ".mav";
  // The move is needed because a conditional expression would otherwise copy the unique_ptr.
  // Callers must check for null, as the expectation above does not stop the test.
  return read == DocResult::kDone ? std::move(doc) : nullptr;
}

int DocTest::SnapshotFiles() const { return static_cast<int>(plat::ListDirectory(app.undo).size()); }

std::string Str(const CData2* record, int index) {
  if (!record) return {};
  char buffer[1024];
  GetCData2StrData(record, index, buffer, sizeof buffer);
  return buffer;
}

void SetWave(CVK08Data* model, int g, int c, int d, const std::string& name, const std::string& path, int kind) {
  while (GetVK08WaveGroupDataNum(model) <= g) AddVK08WaveGroupDataItem(model);
  ChcekVK08WaveGroupMakeCase(model);
  // Cases are appended one at a time, so each new one sits at count - 1; existing cases keep their
  // values.
  while (GetVK08WaveCaseDataNum(model, g) <= c) {
    AddVK08WaveCaseDataItem(model, g);
    InitVK08WaveCaseItem(GetVK08WaveCaseDataItem(model, g, GetVK08WaveCaseDataNum(model, g) - 1));
  }
  CData2* record = GetVK08WaveCaseDataItem(model, g, c);
  // Direction 2 puts the name in string 2, the path in string 5 and the kind in long 23;
  // directions 1 to 3 never overlap.
  SetCData2StrData(record, d, name.c_str());
  SetCData2StrData(record, d + 3, path.c_str());
  SetCData2LongData(record, 10 * d + 3, kind);
}

}  // namespace doctest
