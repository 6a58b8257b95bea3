// A solver input taken through the document the way the engineer takes it: new data from the
// solver input (saved by the import), closed, opened again, saved, saved under another name and
// written for an analysis.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "SiblingImport.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "testsupport.h"
#include "uirecorder.h"

namespace doctest {

class ImportTrip : public DocTest {
 protected:
  ImportTrip() {
    // The installed device list of new data.
    testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  }

  // The main window's side of the import: one document at a time.
  class Host : public CImportHost {
   public:
    explicit Host(ImportTrip& t) : t_(t) {}
    CAppServices* GetApp() override { return &t_.app; }
    CVelkora08Doc* GetCurrentDocument() override { return doc.get(); }
    CVelkora08Doc* NewDocument() override {
      doc = std::make_unique<CVelkora08Doc>(&t_.app, &t_.frame);
      if (!Done(doc->OnNewDocument())) doc.reset();
      return doc.get();
    }
    bool CloseDocument(CVelkora08Doc* closing) override {
      if (!Done(closing->CloseData())) return false;
      if (closing == doc.get()) doc.reset();
      return true;
    }
    int AskReadStiffnessData() override { return stiffness; }
    CUpdateSender* GetMainWindow() override { return &mainWindow; }
    std::unique_ptr<CVelkora08Doc> doc;
    CUpdateSender mainWindow;
    int stiffness = 1;  // whether to read the upper structure's stiffness: 1 yes, 0 no, -1 cancel

   private:
    ImportTrip& t_;
  };

  // What the engineer was told: the message boxes of the program and of the platform.
  std::string Shown() {
    std::string shown;
    for (const auto& box : boxes.boxes) shown += box.text + "\n";
    for (const std::string& box : ui.Boxes()) shown += box + "\n";
    return shown;
  }

  // New data `name` in the folder `data` from the solver input `original`, as the engineer
  // chooses them; the import saves it.
  void ImportAsNewData(Host& host, const std::string& original, const std::string& data, const std::string& name) {
    app.chooserResult = 1;
    app.chosenFolder = data;
    app.chosenName = name;
    ui.open_choices.push_back(original);
    (void)NewFromMavFile(host);
  }

  // Closes the imported data `name` of the folder `data`, opens it again and saves it, saves it
  // under another name in the folder `copy` and writes it there for an analysis. After each
  // save `check` is given the solver input it wrote and what the save was. The document opened
  // again stays open (call through ASSERT_NO_FATAL_FAILURE).
  using SaveCheck = std::function<void(const std::string& written, const std::string& save)>;
  void CloseOpenAndSave(Host& host, const std::string& data, const std::string& name, const std::string& copy,
                        const SaveCheck& check) {
    ASSERT_TRUE(host.CloseDocument(host.doc.get()));
    reopened = std::make_unique<CVelkora08Doc>(&app, &frame);
    ASSERT_EQ(reopened->LoadDataFile(data + "/" + name + ".vkpd"), DocResult::kDone);
    ASSERT_EQ(reopened->SaveDataFile(), DocResult::kDone);
    check(data + "/" + name + ".mav", "the save after opening");
    const std::string copied = copy + "/" + name + ".mav";
    std::filesystem::create_directories(copy);
    app.chosenFolder = copy;
    ASSERT_EQ(reopened->SaveDataAs(), DocResult::kDone);
    check(copied, "the save under another name");
    ASSERT_EQ(reopened->WriteSolverInput(copy, ""), DocResult::kDone);
    check(copied, "the analysis write");
  }

  testsupport::UiRecorder ui;
  std::unique_ptr<CVelkora08Doc> reopened;
};

}  // namespace doctest
