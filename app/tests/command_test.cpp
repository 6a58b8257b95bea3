// The parts the commands copy, restore and pass on, and the update broadcast around them.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "doc_spies.h"
#include "testsupport.h"

namespace doctest {
namespace {

// A table of the model by its record count: read and resize.
struct Probe {
  // Takes a model rather than a document, so the same probe can read the document's model, an
  // editor's copy and a view's copy.
  std::function<int(CVK08Data*)> count;
  std::function<void(CVK08Data*, int)> resize;
};

// Built once and shared by the tests here. A table without an entry is neither resized nor
// compared, so a part that gains a table needs a probe too. Direction arguments differ by table:
// frames, sway and rocking take 1 for X and 0 for Y, while grid lines take the axis, 0, 1 or 2 for
// X, Y or Z.
const std::map<std::string, Probe>& Probes() {
  // clang-format off
  static const std::map<std::string, Probe> probes = {
      {"kai", {GetVK08KaiDataNum, [](CVK08Data* m, int n) { SetVK08KaiDataItemNum(m, n); }}},
      {"flor", {GetVK08FlorDataNum, [](CVK08Data* m, int n) { SetVK08FlorDataItemNum(m, n); }}},
      {"gridX", {[](CVK08Data* m) { return GetVK08GridDataNum(m, 0); },
                 [](CVK08Data* m, int n) { SetVK08GridDataItemNum(m, 0, n); }}},
      {"gridY", {[](CVK08Data* m) { return GetVK08GridDataNum(m, 1); },
                 [](CVK08Data* m, int n) { SetVK08GridDataItemNum(m, 1, n); }}},
      {"gridZ", {[](CVK08Data* m) { return GetVK08GridDataNum(m, 2); },
                 [](CVK08Data* m, int n) { SetVK08GridDataItemNum(m, 2, n); }}},
      {"elmGroup", {GetVK08ElmGroupDataNum, [](CVK08Data* m, int n) { SetVK08ElmGroupDataItemNum(m, n, 1); }}},
      {"mode", {GetVK08ModeDataNum, [](CVK08Data* m, int n) { SetVK08ModeDataNum(m, n); }}},
      {"framX", {[](CVK08Data* m) { return GetVK08FramDataNum(m, 1); },
                 [](CVK08Data* m, int n) { SetVK08FramDataItemNum(m, 1, n); }}},
      {"framY", {[](CVK08Data* m) { return GetVK08FramDataNum(m, 0); },
                 [](CVK08Data* m, int n) { SetVK08FramDataItemNum(m, 0, n); }}},
      {"mss", {GetVK08MssDataNum, [](CVK08Data* m, int n) { SetVK08MssDataItemNum(m, n); }}},
      {"baseMss", {GetVK08BaseMssDataNum, [](CVK08Data* m, int n) { SetVK08BaseMssDataItemNum(m, n); }}},
      {"swayX", {[](CVK08Data* m) { return GetVK08SwayDataNum(m, 1); },
                 [](CVK08Data* m, int n) { SetVK08SwayDataItemNum(m, 1, n); }}},
      {"swayY", {[](CVK08Data* m) { return GetVK08SwayDataNum(m, 0); },
                 [](CVK08Data* m, int n) { SetVK08SwayDataItemNum(m, 0, n); }}},
      {"rockX", {[](CVK08Data* m) { return GetVK08RockDataNum(m, 1); },
                 [](CVK08Data* m, int n) { SetVK08RockDataItemNum(m, 1, n); }}},
      {"kiso", {GetVK08KisoDataNum, [](CVK08Data* m, int n) { SetVK08KisoDataItemNum(m, n); }}},
      {"rest", {GetVK08RestDataNum, [](CVK08Data* m, int n) { SetVK08RestDataItemNum(m, n); }}},
  };
  // clang-format on
  return probes;
}

// Captures record counts only, not the values in the records. A single map comparison then covers
// every probed table, and a difference shows up under the table's name.
std::map<std::string, int> Counts(CVK08Data* model) {
  std::map<std::string, int> counts;
  for (const auto& [name, probe] : Probes()) counts[name] = probe.count(model);
  return counts;
}

// An editor changes every table in its copy and submits it with one kind: the document takes
// only the tables of that kind's part, undo brings exactly those back and redo reapplies them.
TEST_F(DocTest, AKindCopiesRestoresAndReappliesExactlyItsPart) {
  // The names in `part` must match the keys of Probes(): a misspelt one matches no table, and the
  // table it meant is then expected to stay unchanged.
  struct Case {
    int kind;
    std::set<std::string> part;
  } cases[] = {
      {UPDATE_KAI2, {"kai", "flor", "gridZ", "elmGroup", "mode"}},
      {UPDATE_FLOR2, {"flor", "elmGroup", "mode"}},
      {UPDATE_FRAM2_X, {"framX", "gridY"}},
      {UPDATE_FRAM2_Y, {"framY", "gridX"}},
      {UPDATE_REST, {"rest", "framX", "framY", "mss", "baseMss", "swayX", "swayY", "rockX"}},
      {131, {"swayY"}},
      {UPDATE_GRID_Z, {"gridZ"}},
      {UPDATE_KISO, {"kiso"}},
      {141, {"rockX"}},
  };
  // Each kind gets its own document, so neither the sizes nor the undo history of one case reach
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto doc = NewDoc();
    SpyView view(doc->GetModel());
    doc->AddView(&view);
    const std::map<std::string, int> before = Counts(doc->GetModel());

    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(doc->GetModel(), copy);
    // Every table grows, not just those of the part, so copying too much fails as surely as
    // copying too little. A table of 2 records has 5 in the copy; the document must end at 5 if
    // the kind carries it and at 2 if not.
    for (const auto& [name, probe] : Probes()) probe.resize(copy, before.at(name) + 3);
    SpyView sender(doc->GetModel());
    doc->UpdateModel(&sender, copy, c.kind, -1, -1, -1, 0);
    std::map<std::string, int> edited = Counts(doc->GetModel());
    for (const auto& [name, n] : edited) {
      SCOPED_TRACE(name);
      EXPECT_EQ(n, before.at(name) + (c.part.count(name) ? 3 : 0));
    }
    EXPECT_EQ(Counts(view.copy), edited) << "the view took the same part";
    EXPECT_TRUE(sender.got.empty()) << "the sender is not told of its own edit";

    doc->Undo(nullptr);
    // All tables are compared here, not only those of the part, so an undo that disturbed another
    // table would fail as well.
    EXPECT_EQ(Counts(doc->GetModel()), before);
    EXPECT_EQ(Counts(view.copy), before);
    doc->Redo(nullptr);
    EXPECT_EQ(Counts(doc->GetModel()), edited);
    EXPECT_EQ(Counts(view.copy), edited);
    DeleteVK08Data(copy);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// An edit of one frame's elements snapshots that frame and the frame records, not every frame of
// the direction; undo and redo bring that frame back, in the document and in a view's copy, and
// leave the other frames whole. Once its broadcast is over a command keeps no model of its part.
TEST_F(DocTest, AFrameElementEditSnapshotsItsOneFrame) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  SetVK08FramDataItemNum(model, 1, 6);
  // The count in the frame's record and the size of its element table are set separately and have
  // to agree, hence 40 in both places.
  for (int f = 0; f < 6; ++f) {
    SetCData2LongData(GetCData2ExtData(GetVK08FramData(model, 1), f), 3, 40);  // the frame's element count
    SetVK08FramDataItemElementNum(model, 1, f, 40);
  }
  SpyView view(model);
  doc->AddView(&view);
  // Per frame: its element count and the first value of its last element.
  auto elements = [](CVK08Data* m) {
    // A frame without elements yields -1.0, which keeps the lambda from asking for record -1.
    std::vector<std::pair<int, double>> n;
    for (int f = 0; f < GetVK08FramDataNum(m, 1); ++f) {
      CData2Ext* table = GetVK08FramElement(m, 1, f);
      const int rows = GetVK08FramElementNum(m, 1, f);
      n.push_back({rows, rows > 0 ? GetCData2DoubleData(GetCData2ExtData(table, rows - 1), 0) : -1.0});
    }
    return n;
  };
  const auto before = elements(model);
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(model, copy);
  // Record 39 is the last of the 40 and value 0 is the one `elements` samples, so the edit shows
  // up as the pair (40, 123.0) for frame 2.
  SetCData2DoubleData(GetCData2ExtData(GetVK08FramElement(copy, 1, 2), 39), 0, 123.0);
  SpyView sender(model);
  // The 2 after the kind is the index of the edited frame; the edits of whole tables pass -1
  // there.
  doc->UpdateModel(&sender, copy, UPDATE_FRAM_ELEMENT_X, 2, -1, -1, 0);
  const auto edited = elements(model);
  EXPECT_EQ(edited[2], std::make_pair(40, 123.0));
  EXPECT_EQ(edited[1], before[1]);
  EXPECT_EQ(elements(view.copy), edited);
  CUndoRedoDoc* store = doc->GetUndoStore();
  // The store's position lies one past the command just recorded, hence the subtraction.
  CCommand* one = store->GetCommand(store->GetPosition() - 1);
  EXPECT_EQ(one->GetSnapshotModel(), nullptr);
  // The whole direction's snapshot, for its size: an edit of the frame table.
  doc->UpdateModel(&sender, copy, UPDATE_FRAM_X, -1, -1, -1, 0);
  CCommand* all = store->GetCommand(store->GetPosition() - 1);
  const size_t oneBytes = testsupport::ReadBytes(one->GetUndoFileName()).size();
  const size_t allBytes = testsupport::ReadBytes(all->GetUndoFileName()).size();
  // Six frames of equal size would give a ratio near 6. Requiring only 3 leaves room for the frame
  // records, which the one-frame snapshot holds as well.
  EXPECT_LT(oneBytes * 3, allBytes) << oneBytes << " bytes of one frame against " << allBytes;

  // Two edits were submitted, so two undos are needed: the first takes back the frame table edit,
  // the second the element edit.
  doc->Undo(nullptr);
  doc->Undo(nullptr);
  EXPECT_EQ(elements(model), before);
  EXPECT_EQ(elements(view.copy), before);
  EXPECT_EQ(one->GetSnapshotModel(), nullptr);
  // One redo is enough to reach `edited`, because the second edit submitted the same copy and
  // changed no element.
  doc->Redo(nullptr);
  EXPECT_EQ(elements(model), edited);
  EXPECT_EQ(elements(view.copy), edited);
  DeleteVK08Data(copy);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DocTest, AnEditWithAnEmptyCopyChangesNothingYetIsRecordedAndBroadcast) {
  auto doc = NewDoc();
  SpyView view(doc->GetModel());
  doc->AddView(&view);
  const auto before = Counts(doc->GetModel());
  CVK08Data* empty = CreateVK08Data(-1);
  // With no sender given, there is no view to leave out of the broadcast.
  doc->UpdateModel(nullptr, empty, UPDATE_FLOR, -1, -1, -1, 0);
  EXPECT_EQ(Counts(doc->GetModel()), before);
  EXPECT_TRUE(doc->IsModified());
  // The expected count is 2 after a single edit, so it cannot be read as the number of edits made.
  EXPECT_EQ(doc->GetUndoStore()->GetCount(), 2);
  ASSERT_EQ(view.got.size(), 1u);
  EXPECT_NE(view.got[0].command, nullptr);
  EXPECT_EQ(Counts(view.copy), before);
  DeleteVK08Data(empty);
}

TEST_F(DocTest, TheBroadcastReachesTheViewsThenTheNavigationPane) {
  auto doc = NewDoc();
  // The pane and the views write to the log the frame itself uses, which puts captions, wait
  // messages and updates into one sequence whose order can be compared.
  struct Pane : SpyView {
    explicit Pane(std::vector<std::string>& log) : log(log) {}
    void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
      log.push_back("pane:" + std::to_string(kind));
      SpyView::OnModelUpdate(sender, kind, command);
    }
    std::vector<std::string>& log;
  } pane(frame.log);
  frame.pane = &pane;
  struct View : SpyView {
    explicit View(std::vector<std::string>& log) : log(log) {}
    void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override {
      log.push_back("view:" + std::to_string(kind));
      SpyView::OnModelUpdate(sender, kind, command);
    }
    std::vector<std::string>& log;
  } view(frame.log), sender(frame.log);
  doc->AddView(&view);
  // The sender is registered like any other view and logs the same text, so if it were told of its
  // own edit a second "view:" entry would appear.
  doc->AddView(&sender);

  // The kind's number is part of the expected log, so these rows also pin the values of the
  // constants. UPDATE_VIEWS stops at the views; the other kinds go on to the pane.
  struct Case {
    int kind;
    int flags;
    bool modified;
    std::vector<std::string> log;
  } cases[] = {
      {UPDATE_VIEWS, 0, false, {"caption:データ更新中...", "view:4", "caption:"}},
      // A window that closed is told to all, but changed nothing.
      {UPDATE_WINDOW_CLOSED, 0, false, {"caption:データ更新中...", "view:3", "pane:3", "caption:"}},
      {UPDATE_KAI, 17, true, {"caption:データ更新中...", "wait:", "view:20", "pane:20", "hide", "caption:"}},
      {UPDATE_BASE, 0x100, true, {"caption:データ更新中...", "wait:", "view:10", "pane:10", "hide", "caption:"}},
  };
  // The cases share one document, so the modified flag and the log are reset before each. The
  // `got` lists keep growing, and the checks after the loop rely on that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    doc->SetModifiedFlag(false);
    frame.log.clear();
    doc->UpdateModel(&sender, nullptr, c.kind, -1, -1, -1, c.flags);
    EXPECT_EQ(frame.log, c.log);
    EXPECT_EQ(doc->IsModified(), c.modified);
  }
  EXPECT_EQ(pane.got.back().sender, &sender) << "the pane learns the sender, so a tree can skip its own edit";
  // The view receives one update per case, so index 1 is the second row, UPDATE_WINDOW_CLOSED.
  EXPECT_EQ(view.got[1].command, nullptr) << "a closing window makes no command";
}

TEST(Commands, FramesWithTheirGridTakeTheGridAcross) {
  testsupport::ScratchDir dir;
  CVK08Data* source = CreateVK08Data(0);
  // The axes get different sizes, 5 and 6, so taking the wrong one is noticed: X frames must bring
  // 6 grid lines across and Y frames 5.
  for (int axis = 0; axis < 2; ++axis) SetVK08GridDataItemNum(source, axis, 5 + axis);
  for (int isX : {1, 0}) {
    SCOPED_TRACE(isX);
    // A new target for each direction keeps the grid copied for X from being mistaken for one
    // copied for Y.
    CVK08Data* target = CreateVK08Data(0);
    CCommandFram2 command(target, dir.file("u.tmp"), isX, 0);
    EXPECT_EQ(command.CopyPart(source, target, 0), 1);
    EXPECT_EQ(command.GetLastSource(), source);
    // X frames stand on the Y grid lines (axis 1), Y frames on the X grid lines (axis 0).
    EXPECT_EQ(GetVK08GridDataNum(target, isX ? 1 : 0), 5 + (isX ? 1 : 0));
    // The other axis must stay empty, which shows that the command takes only the grid its frames
    // stand on.
    EXPECT_EQ(GetVK08GridDataNum(target, isX ? 0 : 1), 0);
    DeleteVK08Data(target);
  }
  DeleteVK08Data(source);
}

}  // namespace
}  // namespace doctest
