/*
 * Runs view tests against a spy document whose install folder, settings and profile store belong
 * to the fixture. Installing a grid copies its file into that folder and records the relative
 * name, which the application then returns when settings table 2 or 5 is read. A test must
 * therefore install a grid before anything looks it up.
 */
#include "viewtest.h"

#include <wx/app.h>

#include "guitest.h"
#include "platform/encoding.h"
#include "platform/path.h"

namespace viewtest {

TestFrame::TestFrame(int inView2No, std::string strPos)
    : wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(700, 500)),
      inView2No(inView2No),
      strPos(std::move(strPos)) {}

// Skips one comma per index, then lets atoi stop at the next comma: index 1 of "4,7,9" starts at
// "7,9" and gives 7. Too few entries give -1, but an empty entry gives 0.
int TestFrame::Item(const std::string& list, int index) {
  if (index < 0) return -1;
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = list.find(',', start);
    if (start == std::string::npos) return -1;
    ++start;
  }
  return std::atoi(list.c_str() + start);
}

std::string ViewApp::GetSettingString(int table, int item) {
  if (table == 5) {
    auto at = deviceGridFiles.find(item);
    return at == deviceGridFiles.end() ? std::string() : at->second;
  }
  if (table != 2) return doctest::SpyApp::GetSettingString(table, item);
  auto at = gridFiles.find(item);
  return at == gridFiles.end() ? std::string() : at->second;
}

ViewTest::ViewTest()
    : oldProfile(plat::SetProfileStore(&profile)), viewApp(dir.path()), doc(std::make_unique<SpyDoc>(&viewApp, &frame)) {
  plat::CreateDirectories(dir.file("install/Grid"));
  EXPECT_EQ(doc->OnNewDocument(), DocResult::kDone);
  // Creating the document may log and submit; clearing both leaves a test only its own effects.
  frame.log.clear();
  doc->submissions.clear();
}

ViewTest::~ViewTest() {
  // The frames go before the document their views observe.
  for (TestFrame* f : frames) f->Destroy();
  // Destroy only queues a top-level window; idle processing deletes it, while the document still
  // exists.
  wxTheApp->ProcessIdle();
  plat::SetProfileStore(oldProfile);
}

void ViewTest::InstallGrid(int item, const std::string& file) {
  std::string folder, base;
  plat::SplitPath(file, folder, base);
  const std::string name = "Grid/" + base;
  plat::CopyFile(file, dir.file("install/" + name), true);
  viewApp.gridFiles[item] = name;
}

void ViewTest::InstallDeviceGrid(int type, const std::string& file) {
  std::string folder, base;
  plat::SplitPath(file, folder, base);
  const std::string name = "Grid/" + base;
  plat::CopyFile(file, dir.file("install/" + name), true);
  viewApp.deviceGridFiles[type] = name;
}

std::vector<std::string> ViewTest::Captions() const {
  std::vector<std::string> out;
  for (const std::string& line : frame.log)
    if (line.rfind("caption:", 0) == 0) out.push_back(line.substr(8));
  return out;
}

std::string Str(const CData2* record, int index) { return doctest::Str(record, index); }

}  // namespace viewtest
