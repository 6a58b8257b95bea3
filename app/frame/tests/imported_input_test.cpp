// A solver input of distinct values in every field of every keyword the model reads, taken in
// through the main frame's menu as new data, saved with the editor window the import opens,
// every editor window the trees offer opened and closed again, saved, closed, opened again,
// saved and saved under another name: every line comes back as given. The document's own trip
// through the same inputs is the chain tests'; here the windows and the frame's save and close
// take part.
#include <wx/treectrl.h>

#include <filesystem>
#include <string>

#include "BuildingStructTree.h"
#include "Lodric.h"
#include "Velkora08Doc.h"
#include "ViewKeyItems.h"
#include "chain/generated_input.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "platform/path.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

TEST_F(FrameTest, ASolverInputTakenInThroughTheMenuComesBackAsGiven) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(Start());
  for (generated::Codes codes : {generated::Codes::kAsWritten, generated::Codes::kReadAlike}) {
    SCOPED_TRACE(codes == generated::Codes::kAsWritten ? "codes as written" : "codes read alike");
    const std::string name = "generated";
    const std::string source = dir.file("source"), data = dir.file("data"), copy = dir.file("copy");
    // The data folders are new: the chooser makes them.
    for (const std::string& folder : {source, data, copy}) fs::remove_all(folder);
    fs::create_directories(source);
    const std::string given = generated::Input(codes).Text();
    WriteBytes(source + "/" + name + ".mav", given);
    // The files of the first case's waves beside it.
    for (const char* wave : {"WAVE11", "WAVE12"})
      WriteBytes(source + "/" + wave + ".vkwv", ReadBytes(std::string(SUITE_TEST_DATA) + "/wave.vkwv"));
    auto check = [&](const std::string& path, const char* step) {
      const std::string bytes = ReadBytes(path);
      EXPECT_TRUE(bytes == given) << step << ": " << generated::FirstDifference(given, bytes);
    };

    ui.open_choices = {source + "/" + name + ".mav"};
    AnswerChooser(name, data);
    Choose(ID_NEW_FROM_MAV_FILE);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{}) << "nothing the import could not keep";
    check(data + "/" + name + ".mav", "the import");
    Choose(ID_FILE_SAVE);
    check(data + "/" + name + ".mav", "the save with the import's window open");
    // Every window the trees offer, selected as a click selects it; none changes the data. Once:
    // the windows are those of either input.
    for (NavigationTreeSlot slot : {kTreeBuildingStructure, kTreeInputWaves, kTreeCalcConditions}) {
      if (codes != generated::Codes::kAsWritten) break;
      wxTreeCtrl* tree = TreeOf(Frame(), slot);
      ASSERT_NE(tree, nullptr);
      const RecordOfItem record = RecordsOf(tree);
      std::vector<wxTreeItemId> items;
      Walk(tree, tree->GetRootItem(), [&](const wxTreeItemId& id) {
        CData2* r = record(id);
        if (!r || GetCData2LongData(r, NODE_NODATA) == 1) return;
        const ViewKey key = NodeViewKey(r, 1);
        if (key.inView1No >= 0 && key.inView1No < static_cast<int>(app->Templates().size())) items.push_back(id);
      });
      EXPECT_FALSE(items.empty());
      for (const wxTreeItemId& id : items) {
        tree->UnselectAll();
        tree->SelectItem(id);
        Idle();
      }
    }
    EXPECT_FALSE(Doc()->IsModified());
    for (CChildFrame* window : Children()) {
      window->Close();
      Idle();
    }
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
    Choose(ID_FILE_SAVE);
    check(data + "/" + name + ".mav", "the save after every window was opened");

    Choose(ID_FILE_CLOSE);
    ASSERT_EQ(Doc(), nullptr);
    ui.open_choices = {data + "/" + name + ".vkpd"};
    Choose(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    Choose(ID_FILE_SAVE);
    check(data + "/" + name + ".mav", "the save after opening");
    AnswerChooser(name, copy);
    Choose(ID_FILE_SAVE_AS);
    ASSERT_EQ(Doc()->GetPathName(), copy + "/" + name + ".vkpd");
    check(copy + "/" + name + ".mav", "the save under another name");
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
    Choose(ID_FILE_CLOSE);
    ASSERT_EQ(Doc(), nullptr);
    ui.events.clear();
  }
}

}  // namespace
}  // namespace frametest
