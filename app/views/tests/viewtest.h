// Fixture of the view tests: a document on new data with the spies of the program's own tests,
// settings table 2 naming grid definition files, a child frame that records what the views ask
// of it, and a document that records every UpdateModel.
#pragma once

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ViewFrame.h"
#include "Velkora08Doc.h"
#include "doc_spies.h"
#include "platform/profile.h"

namespace viewtest {

// A child frame with a view key.
class TestFrame : public wxFrame, public CViewFrame {
 public:
  explicit TestFrame(int inView2No, std::string strPos = "0,0,1,2");

  int GetInView1No() override { return 1; }
  int GetInView2No() override { return inView2No; }
  int GetMenuIndex() override { return menuIndex; }
  std::string GetStrUserKey1() override { return strUserKey1; }
  int GetUserKeyItem(int index) override { return Item(strUserKey1, index); }
  int GetPosItem(int index) override { return Item(strPos, index); }
  CVelkora08Doc* GetViewDocument() override { return document; }
  void SetViewDocument(CVelkora08Doc* doc) override { document = doc; }
  void SetWindowText(const std::string& text) override { windowText = text; }
  void PostClose() override { ++closes; }

  int inView2No;
  int menuIndex = 0;
  std::string strUserKey1;
  std::string strPos;
  CVelkora08Doc* document = nullptr;
  std::string windowText;
  int closes = 0;

 private:
  static int Item(const std::string& list, int index);
};

using Submission = doctest::Submission;
// Records each UpdateModel, then runs the document's own.
using SpyDoc = doctest::RecordingDoc;

// Settings table 2 as the test gives it; the other tables as the document tests have them.
class ViewApp : public doctest::SpyApp {
 public:
  using doctest::SpyApp::SpyApp;
  std::string GetSettingString(int table, int item) override;
  std::map<int, std::string> gridFiles;
  std::map<int, std::string> deviceGridFiles;  // settings table 5, by device type
};

class ViewTest : public doctest::DocTest {
 protected:
  ViewTest();
  ~ViewTest() override;

  // Copies an installed grid definition into the test's install folder as table 2, item `item`.
  void InstallGrid(int item, const std::string& file);
  // The same as the device grid (settings table 5) of device type `type`.
  void InstallDeviceGrid(int type, const std::string& file);
  // A frame showing a view made by `make` for the frame, initialised.
  template <class View>
  View* Open(TestFrame*& frame, int inView2No, const std::string& strPos = "0,0,1,2", int menuIndex = 0,
             const std::string& userKey = {}) {
    frame = new TestFrame(inView2No, strPos);
    frame->menuIndex = menuIndex;
    frame->strUserKey1 = userKey;
    auto* view = new View(frame, doc.get());
    frame->Show();
    view->SetSize(frame->GetClientSize());
    view->OnInitialUpdate();
    frames.push_back(frame);
    return view;
  }
  // The caption texts the main frame was given, from the spy frame's log.
  std::vector<std::string> Captions() const;

  // Each test keeps its profile to itself.
  plat::MemoryProfile profile;
  plat::ProfileStore* oldProfile;
  ViewApp viewApp;
  std::unique_ptr<SpyDoc> doc;
  std::vector<TestFrame*> frames;
};

std::string Str(const CData2* record, int index);

}  // namespace viewtest
