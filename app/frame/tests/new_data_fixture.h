// The main frame over an install whose solver folder holds the programs as built and their data,
// and a wave record beside it: the tests that build a building from new data, as the engineer
// does, and run it.
#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/simplebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Base1View.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "UndoRedoDoc.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace frametest {

// The wave record the walks import.
inline constexpr const char* kRecord = "elcentro-ns-5s.txt";
inline constexpr int kResponseButton = 1065;  // analysis dialog: up to the response

// The model at one moment: the body a project file holds (its stamps taken out) and the solver
// input it writes.
struct ModelState {
  std::string body, input;
  bool operator==(const ModelState& other) const { return body == other.body && input == other.input; }
};

// A control of the page the wizard shows.
template <class T = wxTextCtrl>
T* PageControl(wxDialog& sheet, int id) {
  auto* book = FindChild<wxSimplebook>(&sheet);
  return book && book->GetCurrentPage() ? dynamic_cast<T*>(book->GetCurrentPage()->FindWindow(id)) : nullptr;
}

class NewDataFrameTest : public FrameTest {
 protected:
  NewDataFrameTest() {
    namespace fs = std::filesystem;
    // The solver folder of the install: the programs as built and their data.
    const fs::path solver = install() + "/Solv";
    for (const char* program : {SOLVER_CAVELL, SOLVER_MODRIN, SOLVER_TARROW})
      fs::create_symlink(program, solver / fs::path(program).filename());
    for (const auto& entry : fs::directory_iterator(SOLVER_DATA))
      fs::copy_file(entry.path(), solver / entry.path().filename());
    fs::create_directories(dir.file("record"));
    fs::copy_file(std::string(SUITE_TEST_DATA) + "/" + kRecord, dir.file(std::string("record/") + kRecord));
    // Posted messages reach their windows, as in the program.
    oldPost = plat::SetPostMessageHandler(plat::ui::PostToWindow);
    startFolder = plat::CurrentDirectory();
  }
  ~NewDataFrameTest() override {
    plat::SetPostMessageHandler(oldPost);
    // A run leaves the process in the solver folder, which goes with the scratch folder.
    plat::SetCurrentDirectory(startFolder);
  }

  // Opens the editor window of a tree item with a click and gives its grid.
  wxGrid* OpenGrid(NavigationTreeSlot slot, const std::string& pos) {
    if (!ClickItem(Frame(), slot, pos)) return nullptr;
    Idle();
    return Grid();
  }
  // Adds a row to a grid from its context menu.
  void AppendRow(wxGrid* grid) {
    const PopupSeen seen = PopUpAndChoose(grid, GridHeader(grid), 1);
    ASSERT_EQ(seen.labels.size(), 5u);
    EXPECT_EQ(seen.labels[1], "行追加");
    EXPECT_TRUE(seen.enabled[1]);
    Idle();
  }

  // Runs the saved data up to the response with the CSV tables, as the engineer asks for it; the
  // run must end without an error or a message (call through ASSERT_NO_FATAL_FAILURE).
  void RunToTheResponse() {
    std::vector<std::string> errors;
    WhenModalTitled("エラー", [&](wxDialog& dialog) {
      if (auto* list = FindChild<wxListBox>(&dialog))
        for (const wxString& line : list->GetStrings()) errors.push_back(plat::ui::FromWx(line));
      ClickToEnd(dialog.FindWindow(wxID_OK));
    });
    WhenModalTitled("解析指定", [&](wxDialog& dialog) {
      ClickControl(dialog.FindWindow(kResponseButton));
      ClickToEnd(dialog.FindWindow(wxID_OK));
    });
    Choose(ID_RUN_ANALYSIS);
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
    const std::vector<std::string> status = ui.Texts(testsupport::UiEvent::kStatus);
    ASSERT_FALSE(status.empty());
    ASSERT_EQ(status.back(), "解析が終了しました");
  }

  // Starts the program and makes new data in it, in tf·cm when `tf` (call through
  // ASSERT_NO_FATAL_FAILURE).
  void OpenNewData(bool tf = false) {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    Choose(ID_FILE_NEW);
    ASSERT_NE(Doc(), nullptr);
    if (tf) {
      ASSERT_NO_FATAL_FAILURE(PickChoice(dynamic_cast<wxChoice*>(Control(IDC_BASE_UNIT)), 1));
    }
  }

  // The model as it stands, without saving (a save refreshes the views, which would hide a view
  // that writes back what it holds).
  ModelState ModelNow() {
    ModelState state;
    const std::string body = dir.file("body.bin"), input = dir.file("input.mav");
    plat::RemoveFile(body);
    plat::RemoveFile(input);
    CDataFile* file = CreateCDataFile();
    EXPECT_TRUE(OpenCDataFile(file, body.c_str(), plat::kModeCreate | plat::kModeWrite));
    EXPECT_EQ(SerializeVK08Data(Doc()->GetModel(), file, 0), 1);
    CloseCDataFile(file);
    DeleteCDataFile(file);
    state.body = testsupport::WithoutStamps(testsupport::ReadBytes(body));
    WriteVK08MavFile(Doc()->GetModel(), input.c_str(), 1);
    state.input = testsupport::ReadBytes(input);
    return state;
  }

  // The document's place in its undo history.
  int Position() { return Doc()->GetUndoStore()->GetPosition(); }
  // Undoes or redoes to a position of the history, one command at a time by the Edit menu (call
  // through ASSERT_NO_FATAL_FAILURE).
  void MoveTo(int position) {
    while (Position() != position) {
      const int was = Position();
      Choose(Position() > position ? ID_EDIT_UNDO : ID_EDIT_REDO);
      ASSERT_NE(Position(), was) << "the step did not move";
    }
    Idle();
  }

  // Saves the data, closes it and opens it again from its file (call through
  // ASSERT_NO_FATAL_FAILURE).
  void SaveCloseAndReopen() {
    const std::string path = Doc()->GetPathName();
    Choose(ID_FILE_SAVE);
    Choose(ID_FILE_CLOSE);
    ASSERT_EQ(Doc(), nullptr);
    ui.open_choices = {path};
    Choose(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
  }

  // Saves the data as `name` in the folder `data` (call through ASSERT_NO_FATAL_FAILURE).
  void SaveAs(const std::string& data, const std::string& name) {
    WhenModalTitled("", [&](wxDialog& dialog) {
      TypeInto(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_NAME_EDIT)), name);
      TypeInto(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_PATH_EDIT)), data);
      ClickToEnd(dialog.FindWindow(wxID_OK));
    });
    Choose(ID_FILE_SAVE_AS);
    ASSERT_EQ(Doc()->GetPathName(), data + "/" + name + ".vkpd");
  }

  // Picks entry `index` of a choice control with the mouse and the keys (call through
  // ASSERT_NO_FATAL_FAILURE).
  void PickChoice(wxChoice* choice, int index) {
    ASSERT_NE(choice, nullptr);
    ClickControl(choice);
    guitest::Settle(300);
    wxUIActionSimulator sim;
    for (int i = choice->GetSelection(); i < index; ++i) sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
    guitest::RunEventsUntil([&] { return choice->GetSelection() == index; }, 3000);
    Idle();
    ASSERT_EQ(choice->GetSelection(), index);
  }

  plat::PostMessageHandler oldPost;
  std::string startFolder;
};

}  // namespace frametest
