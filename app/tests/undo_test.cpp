// The edit entry with its undo and redo store: positions, the limit of the history, the redo
// tail, the snapshot files, and which command each kind makes.
#include <algorithm>
#include <functional>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "doc_spies.h"
#include "platform/file.h"
#include "platform/path.h"

namespace doctest {
namespace {

// An editor's copy holding the floors of the document's model.
struct FloorEdit {
  explicit FloorEdit(CVelkora08Doc& doc) : doc(doc), copy(CreateVK08Data(-1)) {
    GetVK08Lodric(doc.GetModel(), copy, UPDATE_FLOR, 0, 0);
  }
  ~FloorEdit() { DeleteVK08Data(copy); }
  FloorEdit(const FloorEdit&) = delete;
  FloorEdit& operator=(const FloorEdit&) = delete;
  void SetFloors(int n, CUpdateSender* sender = nullptr) {
    SetVK08FlorDataItemNum(copy, n);
    doc.UpdateModel(sender, copy, UPDATE_FLOR, -1, -1, -1, 0);
  }
  CVelkora08Doc& doc;
  CVK08Data* copy;
};

TEST_F(DocTest, EditUndoRedoMovesThePositionAndRestoresThePart) {
  auto doc = NewDoc();
  CUndoRedoDoc* store = doc->GetUndoStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetCount(), 1) << "New makes the base command";
  EXPECT_FALSE(doc->CanUndo());

  SpyView view(doc->GetModel());
  doc->AddView(&view);
  FloorEdit edit(*doc);
  edit.SetFloors(4);
  EXPECT_EQ(Floors(doc->GetModel()), 4);
  EXPECT_EQ(Floors(view.copy), 4) << "the view copies the part from the sender's copy";
  EXPECT_TRUE(doc->CanUndo());
  EXPECT_FALSE(doc->CanRedo());

  doc->Undo(nullptr);
  EXPECT_EQ(store->GetPosition(), 1);
  EXPECT_EQ(Floors(doc->GetModel()), 1);
  EXPECT_EQ(Floors(view.copy), 1) << "the view copies from the snapshot model";
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_TRUE(doc->CanRedo());
  ASSERT_EQ(view.got.back().kind, UPDATE_UNDO);
  EXPECT_EQ(view.got.back().command, store->GetCommand(1));

  doc->Redo(nullptr);
  EXPECT_EQ(store->GetPosition(), 2);
  EXPECT_EQ(Floors(doc->GetModel()), 4);
  EXPECT_EQ(Floors(view.copy), 4);
  EXPECT_EQ(view.got.back().kind, UPDATE_REDO);
  EXPECT_EQ(store->GetCommand(1)->GetLastSource(), nullptr) << "cleared after the broadcast";
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DocTest, UndoAndRedoWithoutACommandSayTheyFailed) {
  auto doc = NewDoc();
  SpyView view;
  doc->AddView(&view);
  doc->Undo(nullptr);
  doc->Redo(nullptr);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Undoに失敗しました");
  EXPECT_EQ(boxes.boxes[1].text, "Redoに失敗しました");
  ASSERT_EQ(view.got.size(), 2u);
  EXPECT_EQ(view.got[0].kind, UPDATE_UNDO);
  EXPECT_EQ(view.got[0].command, nullptr);
  EXPECT_EQ(view.got[1].kind, UPDATE_REDO);
  EXPECT_EQ(view.got[1].command, nullptr);
}

TEST_F(DocTest, ANewEditDropsTheRedoTailWithItsFiles) {
  auto doc = NewDoc();
  FloorEdit edit(*doc);
  for (int n : {2, 3, 4}) edit.SetFloors(n);
  doc->Undo(nullptr);
  doc->Undo(nullptr);
  CUndoRedoDoc* store = doc->GetUndoStore();
  EXPECT_EQ(store->GetPosition(), 2);
  std::string undone = store->GetCommand(3)->GetUndoFileName();
  std::string redone = store->GetCommand(3)->GetRedoFileName();
  ASSERT_TRUE(plat::FileExists(undone));
  ASSERT_TRUE(plat::FileExists(redone));

  edit.SetFloors(7);
  EXPECT_EQ(store->GetCount(), 3);
  EXPECT_EQ(store->GetPosition(), 3);
  EXPECT_FALSE(doc->CanRedo());
  EXPECT_FALSE(plat::FileExists(undone));
  EXPECT_FALSE(plat::FileExists(redone));
  // The undo files of the base command and of the two edits left; no redo file.
  EXPECT_EQ(SnapshotFiles(), 3);
}

TEST_F(DocTest, TheHistoryKeeps101CommandsAndNeverUndoesTheOldest) {
  auto doc = NewDoc();
  FloorEdit edit(*doc);
  for (int n = 1; n <= 102; ++n) edit.SetFloors(1 + n % 5);
  CUndoRedoDoc* store = doc->GetUndoStore();
  EXPECT_EQ(store->GetCount(), CUndoRedoDoc::kMaxCommands);
  EXPECT_EQ(store->GetPosition(), CUndoRedoDoc::kMaxCommands);
  EXPECT_NE(store->GetCommand(0)->GetPartKind(), UPDATE_NEW) << "the New command is gone";
  EXPECT_EQ(SnapshotFiles(), CUndoRedoDoc::kMaxCommands);

  int undone = 0;
  while (doc->CanUndo()) {
    doc->Undo(nullptr);
    ++undone;
  }
  EXPECT_EQ(undone, 100);

  // With the store full and one command undone, a new edit drops only the redo tail.
  for (int i = 0; i < 100; ++i) doc->Redo(nullptr);
  doc->Undo(nullptr);
  edit.SetFloors(9);
  EXPECT_EQ(store->GetCount(), CUndoRedoDoc::kMaxCommands);
  EXPECT_EQ(store->GetPosition(), store->GetCount());
}

TEST_F(DocTest, DeletingACommandRemovesItsSnapshots) {
  auto doc = NewDoc();
  FloorEdit edit(*doc);
  edit.SetFloors(2);
  edit.SetFloors(3);
  CUndoRedoDoc* store = doc->GetUndoStore();
  EXPECT_TRUE(store->GetCommand(2)->GetRedoFileName().empty()) << "never undone: no redo file";
  doc->Undo(nullptr);
  doc->Undo(nullptr);
  std::string first = store->GetCommand(1)->GetRedoFileName();
  doc->Redo(nullptr);
  doc->Undo(nullptr);
  EXPECT_NE(store->GetCommand(1)->GetRedoFileName(), first) << "a second undo writes a new redo file";
  EXPECT_FALSE(plat::FileExists(first)) << "and deletes the previous one";
  doc->ResetUndoStore();
  EXPECT_EQ(SnapshotFiles(), 0);
}

// The model's body as a save writes it, without its time stamps (made, read, saved).
std::string Body(CVK08Data* model, const std::string& path) {
  for (int stamp : {0, 1}) SetCData2StrData(GetMorrantData(model), stamp, "");
  CDataFile* file = CreateCDataFile();
  EXPECT_TRUE(OpenCDataFile(file, path.c_str(), plat::kModeCreate | plat::kModeWrite));
  EXPECT_EQ(SerializeVK08Data(model, file, 0), 1);
  CloseCDataFile(file);
  DeleteCDataFile(file);
  return testsupport::WithoutStamps(testsupport::ReadBytes(path));
}

// The solver input the model writes.
std::string Input(CVK08Data* model, const std::string& path) {
  plat::RemoveFile(path);
  EXPECT_EQ(WriteVK08MavFile(model, path.c_str(), 1), 1);
  return testsupport::ReadBytes(path);
}

// The first double of every row of the tables a value of its own.
void SetNumbers(const std::vector<CData2Ext*>& tables, double seed) {
  double value = seed;
  for (CData2Ext* table : tables) {
    if (!table) continue;
    for (int i = 0; i < GetCData2ExtSize(table); ++i) {
      CData2* row = GetCData2ExtData(table, i);
      if (GetCData2ArraySize(row, CDATA2_ARRAY_DOUBLE) > 0) SetCData2DoubleData(row, 0, value += 0.25);
    }
  }
}

// Every table of `model` with values of its own (and the basic data's own record), and a row
// fewer in the tables that may lose one (the last floor, frame, group and wave group, which
// other rows name).
void ChangeEveryTable(CVK08Data* model, double seed) {
  std::vector<CData2Ext*> tables = {GetVK08BaseData(model), GetVK08KaiData(model),
                                    GetVK08FlorData(model), GetVK08MssData(model),
                                    GetVK08MssDataElmDevice(model), GetVK08BaseMssData(model),
                                    GetVK08BaseMssDataElmDevice(model), GetVK08ElmGroupData(model),
                                    GetVK08KisoData(model), GetVK08WaveGroupData(model),
                                    GetVK08ModeData(model), GetVK08SettenData(model),
                                    GetVK08RestData(model)};
  for (int isX : {1, 0}) {
    tables.insert(tables.end(), {GetVK08FramData(model, isX), GetVK08SwayData(model, isX),
                                 GetVK08SwayDataElmDevice(model, isX), GetVK08RockData(model, isX),
                                 GetVK08RockDataElmDevice(model, isX)});
    for (int f = 0; f < GetVK08FramDataNum(model, isX); ++f)
      tables.insert(tables.end(), {GetVK08FramElement(model, isX, f), GetVK08FramElmDevice(model, isX, f)});
  }
  for (int axis = 0; axis < 3; ++axis) tables.push_back(GetVK08GridData(model, axis));
  for (int g = 0; g < GetVK08WaveGroupDataNum(model); ++g) tables.push_back(GetVK08WaveCaseData(model, g));
  SetNumbers(tables, seed);
  SetCData2DoubleData(AsCData2(GetVK08BaseData(model)), 0, seed);
  DeleteVK08FlorDataItem(model, GetVK08FlorDataNum(model) - 1);
  DeleteVK08FramDataItem(model, 1, GetVK08FramDataNum(model, 1) - 1);
  DeleteVK08ElmGroupDataItem(model, GetVK08ElmGroupDataNum(model) - 1);
  DeleteVK08WaveGroupDataItem(model, GetVK08WaveGroupDataNum(model) - 1);
}

// What an editor of one frame's elements changes: that frame's record, elements and devices.
void ChangeElementsOfOneFrame(CVK08Data* model, int isX, int frame, double seed) {
  SetNumbers({GetVK08FramElement(model, isX, frame), GetVK08FramElmDevice(model, isX, frame)}, seed);
  SetCData2DoubleData(GetCData2ExtData(GetVK08FramData(model, isX), frame), 0, seed);
}

// Every kind an edit names, over a building with every table: the editor's copy differs from
// the model in every table, and the model takes the tables the kind names. Undo must give back the
// model's bytes as they were before the edit, and redo those after it: a snapshot that holds
// less than what the edit changed would leave the rest of the edit in the model.
TEST_F(DocTest, EveryKindUndoneAndRedoneGivesBackTheModelsBytes) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  {
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(model, copy);
    SetVK08KaiDataItemNum(copy, 3);
    SetVK08GridDataItemNum(copy, 2, 3);
    SetVK08FlorDataItemNum(copy, 3);
    SetVK08ModeDataFlorNum(copy, 3);
    SetVK08SettenDataFlorNum(copy, 3);
    SetVK08ElmGroupDataItemNum(copy, 3, 3);
    for (int axis : {0, 1}) SetVK08GridDataItemNum(copy, axis, 2);
    SetVK08FramDataItemNum(copy, 1, 2);
    SetVK08FramDataItemNum(copy, 0, 2);
    SetVK08MssDataItemNum(copy, 2);
    SetVK08BaseMssDataItemNum(copy, 1);
    for (int isX : {1, 0}) {
      SetVK08SwayDataItemNum(copy, isX, 1);
      SetVK08RockDataItemNum(copy, isX, 1);
    }
    SetVK08KisoDataItemNum(copy, 1);
    SetVK08RestDataItemNum(copy, 2);
    for (int g = 0; g < 2; ++g) {
      AddVK08WaveGroupDataItem(copy);
      AddVK08WaveCaseDataItem(copy, g);
    }
    doc->UpdateModel(nullptr, copy, UPDATE_RELOAD, -1, -1, -1, UPDATE_FLAGS_ROWS);
    DeleteVK08Data(copy);
  }
  // The basic data of new data hold fewer values than a model's table makes: the first snapshot
  // they pass through pads them with zeros. Passed through one here, so that every kind starts
  // from the padded table.
  {
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(model, copy);
    doc->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 0);
    DeleteVK08Data(copy);
    doc->Undo(nullptr);
  }
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
  ASSERT_NE(GetVK08FramElement(model, 1, 1), nullptr);
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 2);
  ASSERT_GT(GetVK08FramElementNum(model, 1, 0), 0);

  // The kinds with the record index each takes (-1 the whole table).
  const std::pair<int, int> kinds[] = {
      {UPDATE_BASE, -1},
      {UPDATE_KAI, -1},
      {UPDATE_KAI2, -1},
      {UPDATE_FLOR, -1},
      {UPDATE_FLOR, 1},
      {UPDATE_FLOR2, -1},
      {UPDATE_FRAM_X, -1},
      {UPDATE_FRAM_X, 0},
      {UPDATE_FRAM_Y, -1},
      {UPDATE_FRAM_ELEMENT_X, 0},
      {UPDATE_FRAM_ELEMENT_X, 1},
      {UPDATE_FRAM_ELEMENT_Y, 1},
      {UPDATE_FRAM_ELEMENT_Y, 0},
      {UPDATE_FRAM_Y, 1},
      {UPDATE_FRAM2_X, -1},
      {UPDATE_FRAM2_Y, -1},
      {UPDATE_MSS, -1},
      {UPDATE_MSS + 1, -1},
      {UPDATE_MSS + 2, -1},
      {UPDATE_BASE_MSS, -1},
      {UPDATE_BASE_MSS + 1, -1},
      {UPDATE_BASE_MSS + 2, -1},
      {UPDATE_GRID_X, -1},
      {UPDATE_GRID_Y, -1},
      {UPDATE_GRID_Z, -1},
      {UPDATE_ELM_GROUP, -1},
      {UPDATE_SWAY_X, -1},
      {UPDATE_SWAY_Y, -1},
      {UPDATE_SWAY_X + 2, -1},
      {UPDATE_SWAY_Y + 2, -1},
      {UPDATE_ROCK_X, -1},
      {UPDATE_ROCK_Y, -1},
      {UPDATE_ROCK_X + 2, -1},
      {UPDATE_ROCK_Y + 1, -1},
      {UPDATE_KISO, -1},
      {UPDATE_WAVE_GROUP, -1},
      {UPDATE_WAVE_CASE, 0},
      {UPDATE_WAVE_CASE + 1, 1},
      {UPDATE_MODE, -1},
      {UPDATE_SETTEN, -1},
      {UPDATE_REST, -1},
      {UPDATE_RELOAD, -1},
      {999, -1},
  };
  const std::string path = app.scratch + "/body.bin";
  double seed = 100;
  for (auto [kind, index] : kinds) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " index " << index);
    const std::string before = Body(model, path);
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(model, copy);
    // An editor of one frame's elements holds every frame of the direction, as the model does.
    if (kind == UPDATE_FRAM_ELEMENT_X || kind == UPDATE_FRAM_ELEMENT_Y)
      ChangeElementsOfOneFrame(copy, kind == UPDATE_FRAM_ELEMENT_X, index, seed += 1000);
    else
      ChangeEveryTable(copy, seed += 1000);
    doc->UpdateModel(nullptr, copy, kind, index, -1, -1, UPDATE_FLAGS_ROWS);
    DeleteVK08Data(copy);
    const std::string after = Body(model, path);
    EXPECT_TRUE(after != before) << "the edit changed nothing";
    doc->Undo(nullptr);
    EXPECT_TRUE(Body(model, path) == before) << "undo";
    doc->Redo(nullptr);
    EXPECT_TRUE(Body(model, path) == after) << "redo";
    // Undone again, so that every kind starts from the same building.
    doc->Undo(nullptr);
    EXPECT_TRUE(Body(model, path) == before) << "undone again";
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// Frames added one after the other through the building-structure tree's menu, which hands the
// document its working copy with the index of the frame the new one goes before: every frame
// must keep a record number of its own, since its elements are kept under that number. A new
// frame that took the number of the one added before would share its elements, and an edit of
// either would change both.
TEST_F(DocTest, FramesAddedOneByOneByIndexKeepRecordNumbersOfTheirOwn) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  {
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(model, copy);
    SetVK08ElmGroupDataItemNum(copy, 2, 2);
    SetVK08FramDataItemNum(copy, 1, 1);
    doc->UpdateModel(nullptr, copy, UPDATE_RELOAD, -1, -1, -1, UPDATE_FLAGS_ROWS);
    DeleteVK08Data(copy);
  }
  const std::string startInput = Input(model, app.scratch + "/input.mav");
  // Written twice: the first write pads the fixture's short basic data to the table's length.
  Body(model, app.scratch + "/body.bin");
  const std::string startBody = Body(model, app.scratch + "/body.bin");
  // As the tree adds a frame before the selected one.
  auto addBefore = [&](int isX, int index) {
    CVK08Data* work = CreateVK08Data(0);
    CopyVK08Data(model, work);
    InsertVK08FramDataItem(work, isX, index);
    doc->UpdateModel(nullptr, work, isX ? UPDATE_FRAM_X : UPDATE_FRAM_Y, index, 0, -1, UPDATE_FLAGS_STRUCTURE);
    DeleteVK08Data(work);
  };
  for (int i = 0; i < 3; ++i) addBefore(1, 0);
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 4);
  std::set<int32_t> numbers;
  for (int f = 0; f < 4; ++f) numbers.insert(GetCData2No(GetCData2ExtData(GetVK08FramData(model, 1), f)));
  EXPECT_EQ(numbers.size(), 4u) << "two frames hold one record number";

  // The elements of the first frame edited: no other frame's change with them.
  auto firstValue = [&](int frame) {
    return GetCData2DoubleData(GetCData2ExtData(GetVK08FramElement(model, 1, frame), 0), 0);
  };
  std::vector<double> others;
  for (int f = 1; f < 4; ++f) others.push_back(firstValue(f));
  {
    CVK08Data* copy = CreateVK08Data(-1);
    GetVK08Lodric(model, copy, UPDATE_FRAM_ELEMENT_X, 0, 0);
    SetCData2DoubleData(GetCData2ExtData(GetVK08FramElement(copy, 1, 0), 0), 0, 765.25);
    doc->UpdateModel(nullptr, copy, UPDATE_FRAM_ELEMENT_X, 0, -1, -1, 0);
    DeleteVK08Data(copy);
  }
  EXPECT_EQ(firstValue(0), 765.25);
  for (int f = 1; f < 4; ++f) EXPECT_EQ(firstValue(f), others[f - 1]) << "frame " << f;

  // All undone: the building as it was, in the solver input and in the body, which keeps no
  // element table of a frame whose adding was undone.
  for (int i = 0; i < 4; ++i) doc->Undo(nullptr);
  EXPECT_EQ(GetVK08FramDataNum(model, 1), 1);
  EXPECT_TRUE(Input(model, app.scratch + "/input.mav") == startInput);
  EXPECT_TRUE(Body(model, app.scratch + "/body.bin") == startBody);
  EXPECT_TRUE(boxes.boxes.empty());
}

// A frame added through the tree after a frame whose elements were typed left the building (its
// adding undone, or the frame deleted): the element tables of the frame that left stay in the
// body under its record number, and a frame that took that number again would show and write
// the stiffness typed for the other. The new frame must hold what a frame added to the building
// holds, and the solver input be the one written when that frame was added the first time.
TEST_F(DocTest, AFrameAddedAfterAFrameLeftHoldsNoneOfTheValuesTypedForThatFrame) {
  enum class Leave {
    kUndoneTypedOnly,
    kUndoneWithTyping,
    kDeleted,
    kDeletedAndUndone
  };
  struct Case {
    const char* what;
    Leave leave;
  };
  const Case cases[] = {
      {"the add undone after the typing was", Leave::kUndoneTypedOnly},
      {"the add undone, redone and undone again", Leave::kUndoneWithTyping},
      {"the frame deleted", Leave::kDeleted},
      {"the frame deleted, then the delete undone and the frame deleted again", Leave::kDeletedAndUndone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto doc = NewDoc();
    CVK08Data* model = doc->GetModel();
    {
      CVK08Data* copy = CreateVK08Data(-1);
      CopyVK08Data(model, copy);
      SetVK08ElmGroupDataItemNum(copy, 3, 3);
      SetVK08FramDataItemNum(copy, 1, 1);
      doc->UpdateModel(nullptr, copy, UPDATE_RELOAD, -1, -1, -1, UPDATE_FLAGS_ROWS);
      DeleteVK08Data(copy);
    }
    // As the tree adds and deletes a frame: its working copy with the frame's index.
    auto tree = [&](bool add, int index) {
      CVK08Data* work = CreateVK08Data(0);
      CopyVK08Data(model, work);
      if (add) InsertVK08FramDataItem(work, 1, index);
      else DeleteVK08FramDataItem(work, 1, index);
      doc->UpdateModel(nullptr, work, UPDATE_FRAM_X, index, 0, -1, UPDATE_FLAGS_STRUCTURE);
      DeleteVK08Data(work);
    };
    const std::string inputPath = app.scratch + "/input.mav";
    const std::string start = Input(model, inputPath);
    // Written twice: the first write pads the fixture's short basic data to the table's length.
    Body(model, app.scratch + "/body.bin");
    const std::string startBody = Body(model, app.scratch + "/body.bin");
    tree(true, 0);
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
    const std::string added = Input(model, inputPath);
    // Values of their own in every double of the new frame's elements and devices.
    std::vector<double> typed;
    {
      CVK08Data* copy = CreateVK08Data(-1);
      GetVK08Lodric(model, copy, UPDATE_FRAM_ELEMENT_X, 0, 0);
      double value = 7000.125;
      for (CData2Ext* table : {GetVK08FramElement(copy, 1, 0), GetVK08FramElmDevice(copy, 1, 0)}) {
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < GetCData2ExtSize(table); ++i) {
          CData2* row = GetCData2ExtData(table, i);
          for (int k = 0; k < GetCData2ArraySize(row, CDATA2_ARRAY_DOUBLE); ++k) {
            SetCData2DoubleData(row, k, value += 1.0);
            typed.push_back(value);
          }
        }
      }
      ASSERT_FALSE(typed.empty());
      doc->UpdateModel(nullptr, copy, UPDATE_FRAM_ELEMENT_X, 0, -1, -1, 0);
      DeleteVK08Data(copy);
    }
    ASSERT_NE(Input(model, inputPath), added) << "the typed values reach the solver input";
    switch (c.leave) {
      case Leave::kUndoneTypedOnly:
        doc->Undo(nullptr);
        doc->Undo(nullptr);
        break;
      case Leave::kUndoneWithTyping:
        doc->Undo(nullptr);
        doc->Undo(nullptr);
        doc->Redo(nullptr);
        doc->Redo(nullptr);
        doc->Undo(nullptr);
        doc->Undo(nullptr);
        break;
      case Leave::kDeleted: tree(false, 0); break;
      case Leave::kDeletedAndUndone:
        tree(false, 0);
        doc->Undo(nullptr);
        ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
        tree(false, 0);
        break;
    }
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 1);
    EXPECT_EQ(Input(model, inputPath), start);
    // Undone, the body is as it was: no element table is left of the frame that left.
    if (c.leave == Leave::kUndoneTypedOnly || c.leave == Leave::kUndoneWithTyping) {
      EXPECT_TRUE(Body(model, app.scratch + "/body.bin") == startBody);
    }

    tree(true, 0);
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
    EXPECT_EQ(Input(model, inputPath), added) << "the new frame's elements as a new frame's";
    for (CData2Ext* table : {GetVK08FramElement(model, 1, 0), GetVK08FramElmDevice(model, 1, 0)}) {
      ASSERT_NE(table, nullptr);
      for (int i = 0; i < GetCData2ExtSize(table); ++i) {
        CData2* row = GetCData2ExtData(table, i);
        for (int k = 0; k < GetCData2ArraySize(row, CDATA2_ARRAY_DOUBLE); ++k)
          EXPECT_EQ(std::count(typed.begin(), typed.end(), GetCData2DoubleData(row, k)), 0)
              << "row " << i << " value " << k << " is one typed for the frame that left";
      }
    }
    // What an editor of the new frame's elements shows: its copy of the model's part.
    {
      CVK08Data* copy = CreateVK08Data(-1);
      GetVK08Lodric(model, copy, UPDATE_FRAM_ELEMENT_X, 0, 0);
      CData2Ext* shown = GetVK08FramElmDevice(copy, 1, 0);
      ASSERT_NE(shown, nullptr);
      for (int i = 0; i < GetCData2ExtSize(shown); ++i)
        EXPECT_EQ(std::count(typed.begin(), typed.end(), GetCData2DoubleData(GetCData2ExtData(shown, i), 0)), 0);
      DeleteVK08Data(copy);
    }
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

// The basic data of new data from a settings file of fewer values than a model's table holds are
// padded with zeros when an undo reads a snapshot back. Whether an undo came between or not, the
// saved data must read back with the same values and write the same solver input, and a value
// chosen past the file's end (the unit system) must stay.
TEST_F(DocTest, NewDataSavedWithOrWithoutAnUndoBetweenReadBackAlike) {
  struct Case {
    const char* what;
    bool undo;
    int32_t unit;  // chosen after the undo, as the basic-data form sets it
  };
  const Case cases[] = {
      {"saved as made", false, 0},
      {"an edit undone before the save", true, 0},
      {"unit chosen", false, MODEL_UNIT_TF},
      {"an edit undone, then the unit chosen", true, MODEL_UNIT_TF},
  };
  std::string bodies[2], inputs[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "new" + std::to_string(&c - cases);
    {
      auto doc = NewDoc();
      CVK08Data* model = doc->GetModel();
      ASSERT_LT(GetCData2ArraySize(AsCData2(GetVK08BaseData(model)), CDATA2_ARRAY_LONG), MODEL_BASE_UNIT_SLOT + 1)
          << "the fixture's base data end before the unit";
      if (c.undo) {
        CVK08Data* copy = CreateVK08Data(-1);
        CopyVK08Data(model, copy);
        SetCData2StrData(AsCData2(GetVK08BaseData(copy)), 1, "sub");
        SetCData2LongData(AsCData2(GetVK08BaseData(copy)), 46, 3);
        doc->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 0);
        DeleteVK08Data(copy);
        doc->Undo(nullptr);
      }
      if (c.unit != 0) {
        CVK08Data* copy = CreateVK08Data(-1);
        CopyVK08Data(model, copy);
        CData2* base = AsCData2(GetVK08BaseData(copy));
        if (GetCData2ArraySize(base, CDATA2_ARRAY_LONG) <= MODEL_BASE_UNIT_SLOT)
          SetCData2LongArray(base, MODEL_BASE_UNIT_SLOT + 1);
        SetCData2LongData(base, MODEL_BASE_UNIT_SLOT, c.unit);
        doc->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 0);
        DeleteVK08Data(copy);
      }
      doc->SetPathName(DataPath(name));
      doc->SetModifiedFlag(true);
      ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    }
    CVelkora08Doc doc(&app, &frame);
    ASSERT_EQ(doc.LoadDataFile(DataPath(name)), DocResult::kDone);
    CVK08Data* model = doc.GetModel();
    EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(model)), MODEL_BASE_UNIT_SLOT), c.unit);
    EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(model)), 46), 0) << "the undone value";
    const std::string body = Body(model, app.scratch + "/body.bin");
    const std::string input = Input(model, app.scratch + "/input.mav");
    // The same data, read back alike whether an undo came between or not.
    const int kind = c.unit != 0 ? 1 : 0;
    if (!c.undo) {
      bodies[kind] = body;
      inputs[kind] = input;
    } else {
      EXPECT_TRUE(body == bodies[kind]);
      EXPECT_TRUE(input == inputs[kind]);
    }
    if (c.unit == MODEL_UNIT_TF) {
      EXPECT_NE(input.find("*Unit"), std::string::npos);
    }
  }
  EXPECT_NE(inputs[0], inputs[1]) << "the unit chosen reaches the solver input";
  EXPECT_TRUE(boxes.boxes.empty());
}

// The special restoring forces are named by their 1-based position: the definitions' window
// inserts and deletes definitions in its copy (which takes the table and the parts that refer to
// it), renumbers every element that refers to one behind them, and hands the copy over as one
// edit. Every such element must follow, the rocking springs as the frames', MSS and sway springs':
// an element left behind would take another definition without a word. A definition a rocking
// spring uses cannot be deleted. Undo and redo bring the references back with the table.
TEST_F(DocTest, RestoringForceDefinitionsInsertedOrDeletedKeepEveryElementOnItsOwn) {
  auto doc = NewDoc();
  CVK08Data* model = doc->GetModel();
  {
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(model, copy);
    SetVK08ElmGroupDataItemNum(copy, 2, 2);
    SetVK08MssDataItemNum(copy, 1);
    for (int isX : {1, 0}) {
      SetVK08SwayDataItemNum(copy, isX, 1);
      SetVK08RockDataItemNum(copy, isX, 1);
    }
    SetVK08RestDataItemNum(copy, 3);
    for (int i = 0; i < 3; ++i)
      SetCData2StrData(GetCData2ExtData(GetVK08RestData(copy), i), 0, ("Def" + std::to_string(i + 1)).c_str());
    doc->UpdateModel(nullptr, copy, UPDATE_RELOAD, -1, -1, -1, UPDATE_FLAGS_ROWS);
    DeleteVK08Data(copy);
  }
  // The elements that may name a definition, and the one each names.
  struct User {
    const char* what;
    std::function<CData2*(CVK08Data*)> row;
  };
  const User users[] = {
      {"MSS", [](CVK08Data* m) { return GetCData2ExtData(GetVK08MssData(m), 0); }},
      {"X sway", [](CVK08Data* m) { return GetCData2ExtData(GetVK08SwayData(m, 1), 0); }},
      {"Y sway", [](CVK08Data* m) { return GetCData2ExtData(GetVK08SwayData(m, 0), 0); }},
      {"X rocking", [](CVK08Data* m) { return GetCData2ExtData(GetVK08RockData(m, 1), 0); }},
      {"Y rocking", [](CVK08Data* m) { return GetCData2ExtData(GetVK08RockData(m, 0), 0); }},
  };
  // The name of the definition an element refers to ("" for the standard force).
  auto named = [](CVK08Data* m, CData2* row) {
    const int n = atoi(Str(row, 3).c_str());
    return n > 0 ? Str(GetCData2ExtData(GetVK08RestData(m), n - 1), 0) : std::string();
  };
  for (const User& u : users) {
    CData2* row = u.row(model);
    ASSERT_NE(row, nullptr) << u.what;
    SetCData2StrData(row, 3, "2");
  }
  // As the definitions' window makes its edit: its copy of the part, changed, handed over.
  auto edit = [&](const std::function<void(CVK08Data*)>& change) {
    CVK08Data* copy = CreateVK08Data(-1);
    GetVK08Lodric(model, copy, UPDATE_REST, 0, 0);
    change(copy);
    doc->UpdateModel(nullptr, copy, UPDATE_REST, -1, -1, -1, 0);
    DeleteVK08Data(copy);
  };
  auto expectAll = [&](const std::string& name, const std::string& number, const char* when) {
    for (const User& u : users) {
      EXPECT_EQ(named(model, u.row(model)), name) << u.what << ", " << when;
      EXPECT_EQ(Str(u.row(model), 3), number) << u.what << ", " << when;
    }
  };
  expectAll("Def2", "2", "at the start");

  // Inserted before the first: every element names the definition it named, now third.
  edit([](CVK08Data* copy) { InsertUpNoVK08RestNo(copy, 0, 1); });
  ASSERT_EQ(GetVK08RestDataNum(model), 4);
  expectAll("Def2", "3", "inserted");
  doc->Undo(nullptr);
  expectAll("Def2", "2", "insert undone");
  doc->Redo(nullptr);
  expectAll("Def2", "3", "insert redone");
  doc->Undo(nullptr);

  // The first deleted: second becomes first.
  edit([](CVK08Data* copy) { EXPECT_EQ(DeleteUpNoVK08RestNo(copy, 0, 1), 0); });
  ASSERT_EQ(GetVK08RestDataNum(model), 2);
  expectAll("Def2", "1", "deleted");
  doc->Undo(nullptr);
  expectAll("Def2", "2", "delete undone");

  // Used by a rocking spring alone, the second cannot be deleted.
  for (int u = 0; u < 3; ++u) SetCData2StrData(users[u].row(model), 3, "標準");
  edit([](CVK08Data* copy) { EXPECT_EQ(DeleteUpNoVK08RestNo(copy, 1, 1), 2) << "the rocking springs use it"; });
  EXPECT_EQ(GetVK08RestDataNum(model), 3);
  for (int u = 3; u < 5; ++u) EXPECT_EQ(named(model, users[u].row(model)), "Def2") << users[u].what;
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(UndoStore, SnapshotNamesAreUniqueAndFollowTheFormat) {
  testsupport::ScratchDir dir;
  CUndoRedoDoc store("VK08", dir.path());
  std::set<std::string> names;
  for (int i = 0; i < 200; ++i) {
    std::string name = store.MakeSnapshotFileName(i % 2 == 1);
    EXPECT_TRUE(names.insert(name).second) << name;
    testsupport::WriteBytes(name, "x");
  }
  std::string undo = store.MakeSnapshotFileName(false), redo = store.MakeSnapshotFileName(true);
  EXPECT_EQ(undo.rfind(dir.path() + "/VK08", 0), 0u) << undo;
  EXPECT_EQ(redo.rfind(dir.path() + "/RVK08_", 0), 0u) << redo;
  EXPECT_EQ(undo.substr(undo.size() - 4), ".tmp");
}

TEST_F(DocTest, AnUnwritableSnapshotIsReportedAndItsEditCannotBeUndone) {
  auto doc = NewDoc();
  FloorEdit edit(*doc);
  edit.SetFloors(2);
  ASSERT_TRUE(doc->CanUndo());
  // The undo folder vanishes: the next snapshot cannot be written.
  ASSERT_TRUE(plat::RemoveTree(app.undo));
  edit.SetFloors(3);
  EXPECT_EQ(Floors(doc->GetModel()), 3) << "the edit itself is applied";
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(boxes.boxes.empty()) << "the failure is reported";
  EXPECT_FALSE(doc->CanUndo()) << "neither this edit nor the one before can be undone through it";
  CUndoRedoDoc* store = doc->GetUndoStore();
  EXPECT_EQ(store->GetCount(), 1);
  EXPECT_FALSE(store->GetCommand(0)->HasUndoSnapshot());

  // Later edits are undoable again, down to that edit's state.
  plat::CreateDirectories(app.undo);
  edit.SetFloors(5);
  doc->Undo(nullptr);
  EXPECT_EQ(Floors(doc->GetModel()), 3);
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(DocTest, ADamagedUndoSnapshotRestoresNothing) {
  auto doc = NewDoc();
  FloorEdit edit(*doc);
  edit.SetFloors(4);
  CCommand* command = doc->GetUndoStore()->GetCommand(1);
  std::string bytes = testsupport::ReadBytes(command->GetUndoFileName());
  testsupport::WriteBytes(command->GetUndoFileName(), bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(command->LoadSnapshot(command->GetUndoFileName()), 0);
  EXPECT_EQ(Floors(doc->GetModel()), 4) << "no half-read part reaches the model";
}

// An undo or redo whose snapshot cannot be read, or whose redo snapshot cannot be written,
// changes nothing: the model keeps its part, the history stays where it was (what could be
// undone still can, nothing is offered for redo that was not undone), a saved data set is not
// marked modified, and the failure is told.
TEST_F(DocTest, AFailedUndoOrRedoLeavesTheModelAndTheHistory) {
  enum class Break {
    kUndoSnapshot,
    kRedoSnapshot,
    kNoRedoFolder
  };
  struct Case {
    const char* what;
    Break broken;
    bool undoFirst;  // the step that fails is a redo
    const char* message;
    int floors;  // the model's floors after the failed step
  };
  const Case cases[] = {
      {"damaged undo snapshot", Break::kUndoSnapshot, false, "Undoに失敗しました", 4},
      {"redo snapshot cannot be written", Break::kNoRedoFolder, false, "Undoに失敗しました", 4},
      {"damaged redo snapshot", Break::kRedoSnapshot, true, "Redoに失敗しました", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::CreateDirectories(app.undo);
    auto doc = NewDoc();
    SpyView view(doc->GetModel());
    doc->AddView(&view);
    FloorEdit edit(*doc);
    edit.SetFloors(4);
    CUndoRedoDoc* store = doc->GetUndoStore();
    CCommand* command = store->GetCommand(1);
    auto damage = [](const std::string& file) {
      const std::string bytes = testsupport::ReadBytes(file);
      testsupport::WriteBytes(file, bytes.substr(0, bytes.size() / 2));
    };
    if (c.undoFirst) {
      doc->Undo(nullptr);
      ASSERT_EQ(Floors(doc->GetModel()), 1);
    }
    // Saved: a step that changes nothing leaves it saved.
    doc->SetPathName(DataPath(), false);
    ASSERT_EQ(doc->SaveDataFile(), DocResult::kDone);
    switch (c.broken) {
      case Break::kUndoSnapshot: damage(command->GetUndoFileName()); break;
      case Break::kRedoSnapshot: damage(command->GetRedoFileName()); break;
      case Break::kNoRedoFolder: ASSERT_TRUE(plat::RemoveTree(app.undo)); break;
    }
    const int position = store->GetPosition();
    boxes.boxes.clear();
    if (c.undoFirst) doc->Redo(nullptr);
    else doc->Undo(nullptr);

    EXPECT_EQ(Floors(doc->GetModel()), c.floors);
    EXPECT_EQ(Floors(view.copy), c.floors);
    EXPECT_EQ(store->GetPosition(), position);
    EXPECT_EQ(doc->CanUndo(), !c.undoFirst);
    EXPECT_EQ(doc->CanRedo(), c.undoFirst);
    // An unwritable snapshot is reported first, as any failed write.
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, c.message);
    EXPECT_EQ(view.got.back().command, nullptr) << "nothing to copy for the views";
    EXPECT_FALSE(doc->IsModified()) << "a saved data set stays saved";
  }
}

// The model's revision, by which a view knows its copy still matches the model (the save's
// refresh loads nothing into such a view): every change raises it, a step that changed nothing
// does not, and an editor learns that its own edit was taken only when the model took its copy.
TEST_F(DocTest, TheRevisionMovesWithEveryChangeAndTheSenderLearnsWhatWasTaken) {
  struct Editor : SpyView {
    using SpyView::SpyView;
    void OnOwnEditTaken(CVK08Data* from, uint64_t before, uint64_t after) override {
      taken.push_back({from, before, after});
    }
    struct Taken {
      CVK08Data* copy;
      uint64_t before, after;
    };
    std::vector<Taken> taken;
  };
  auto doc = NewDoc();
  Editor editor(doc->GetModel()), other(doc->GetModel());
  doc->AddView(&editor);
  doc->AddView(&other);
  // What the other view hears is the change being broadcast.
  std::vector<std::pair<uint64_t, uint64_t>> heard;
  struct Listener : CModelObserver {
    CVelkora08Doc* doc;
    std::vector<std::pair<uint64_t, uint64_t>>* heard;
    void OnModelUpdate(CUpdateSender*, int, CCommand*) override { heard->push_back(doc->ChangeBroadcast()); }
  } listener;
  listener.doc = doc.get();
  listener.heard = &heard;
  doc->AddView(&listener);

  FloorEdit edit(*doc);
  uint64_t revision = doc->ModelRevision();
  SetVK08FlorDataItemNum(editor.copy, 3);
  doc->UpdateModel(&editor, editor.copy, UPDATE_FLOR, -1, -1, -1, 0);
  EXPECT_EQ(doc->ModelRevision(), revision + 1);
  ASSERT_EQ(editor.taken.size(), 1u);
  EXPECT_EQ(editor.taken[0].copy, editor.copy);
  EXPECT_EQ(editor.taken[0].before, revision);
  EXPECT_EQ(editor.taken[0].after, revision + 1);
  EXPECT_TRUE(other.taken.empty());
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair(revision, revision + 1));
  EXPECT_EQ(doc->ChangeBroadcast(), std::make_pair(uint64_t{0}, uint64_t{0})) << "outside a broadcast";

  struct Step {
    const char* what;
    std::function<void()> act;
    int raised;  // by how much the revision moves
    bool told;   // whether the editor hears its edit was taken
  };
  CVK08Data* unrelated = CreateVK08Data(-1);
  const Step steps[] = {
      {"a window that closed", [&] { doc->UpdateModel(&editor, nullptr, UPDATE_WINDOW_CLOSED, -1, -1, -1, 0); }, 0,
       false},
      {"a refresh of the views", [&] { doc->UpdateModel(&editor, nullptr, UPDATE_VIEWS, -1, -1, -1, 0); }, 0, false},
      {"another sender's edit", [&] { edit.SetFloors(5, &other); }, 1, false},
      {"an undo", [&] { doc->Undo(nullptr); }, 1, false},
      {"an edit from a copy that shares no part with the model",
       [&] { doc->UpdateModel(&editor, unrelated, UPDATE_FLOR, -1, -1, -1, 0); }, 1, false},
      {"the editor's own edit again", [&] { doc->UpdateModel(&editor, editor.copy, UPDATE_FLOR, -1, -1, -1, 0); }, 1,
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    revision = doc->ModelRevision();
    const size_t told = editor.taken.size();
    step.act();
    EXPECT_EQ(doc->ModelRevision(), revision + step.raised);
    EXPECT_EQ(editor.taken.size(), told + (step.told ? 1 : 0));
  }
  DeleteVK08Data(unrelated);
  doc->RemoveView(&listener);
}

// Which command each kind makes, with the values it keeps.
TEST_F(DocTest, EachKindMakesItsCommand) {
  struct Case {
    int kind;
    const char* name;
    int partKind;
    int direction;
    int index1;
    int flags;  // kept only by the classes that take flags
  } cases[] = {
      {UPDATE_RELOAD, "すべて", UPDATE_RELOAD, 0, -1, 0},
      {UPDATE_RESET, "すべて", UPDATE_RELOAD, 0, -1, 0},
      {999, "すべて", UPDATE_RELOAD, 0, -1, 0},
      {UPDATE_BASE, "基本事項", UPDATE_BASE, 0, -1, 17},
      {UPDATE_KAI, "階", UPDATE_KAI, 0, -1, 17},
      {UPDATE_KAI2, "階", UPDATE_KAI2, 0, -1, 17},
      {UPDATE_FLOR, "剛床", UPDATE_FLOR, 0, 2, 17},
      {UPDATE_FLOR2, "剛床", UPDATE_FLOR2, 0, -1, 17},
      {UPDATE_FRAM_X, "フレーム", UPDATE_FRAM_X, 1, 2, 17},
      {UPDATE_FRAM_Y, "フレーム", UPDATE_FRAM_X, 0, 2, 17},
      {UPDATE_FRAM_ELEMENT_Y, "フレーム：フレーム要素", UPDATE_FRAM_ELEMENT_X, 0, 2, 17},
      {UPDATE_FRAM_ELM_DEVICE_X, "フレーム：フレーム要素", UPDATE_FRAM_ELM_DEVICE_X, 1, 2, 0},
      {UPDATE_FRAM2_Y, "フレーム", UPDATE_FRAM2_X, 0, -1, 17},
      {62, "MSS", UPDATE_MSS, 0, -1, 17},
      {71, "基礎部MSS", UPDATE_BASE_MSS, 0, -1, 17},
      {UPDATE_GRID_Y, "GRID", UPDATE_GRID_X, 1, -1, 0},
      {UPDATE_GRID_Z, "GRID", UPDATE_GRID_X, 2, -1, 0},
      {UPDATE_ELM_GROUP, "要素群", UPDATE_ELM_GROUP, 0, -1, 0},
      {122, "SWAY", UPDATE_SWAY_X, 1, -1, 17},
      {131, "SWAY", UPDATE_SWAY_X, 0, -1, 17},
      {141, "ROCK", UPDATE_ROCK_X, 1, -1, 17},
      {152, "ROCK", UPDATE_ROCK_X, 0, -1, 17},
      {UPDATE_KISO, "基礎部", UPDATE_KISO, 0, -1, 17},
      {UPDATE_WAVE_GROUP, "WaveGroup", UPDATE_WAVE_GROUP, 0, -1, 17},
      {176, "WaveGroup", UPDATE_WAVE_CASE, 2, 2, 17},
      {UPDATE_MODE, "モード", UPDATE_MODE, 0, -1, 17},
      {UPDATE_SETTEN, "節点", UPDATE_SETTEN, 0, -1, 17},
      {UPDATE_REST, "特殊な復元力特性", UPDATE_REST, 0, -1, 17},
  };
  auto doc = NewDoc();
  SpyView view;
  doc->AddView(&view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    doc->UpdateModel(nullptr, nullptr, c.kind, 2, 3, -1, 17);
    ASSERT_FALSE(view.got.empty());
    CCommand* command = view.got.back().command;
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(view.got.back().kind, c.kind);
    EXPECT_EQ(command->GetName(), c.name);
    EXPECT_EQ(command->GetPartKind(), c.partKind);
    EXPECT_EQ(command->GetDirection(), c.direction);
    EXPECT_EQ(command->GetIndex1(), c.index1);
    EXPECT_EQ(command->GetFlags(), c.flags);
    EXPECT_EQ(command, doc->GetUndoStore()->GetCommand(doc->GetUndoStore()->GetPosition() - 1));
  }
}

}  // namespace
}  // namespace doctest
