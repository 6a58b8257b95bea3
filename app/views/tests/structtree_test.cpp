// The building-structure tree without a window: its items for sample models, the refresh of each
// branch after an edit, the dispatch of updates by kind and flags, and the edits it makes itself.
#include <functional>

#include "BuildingStructTree.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "doc_spies.h"
#include "faketree.h"
#include "modelsample.h"
#include "platform/encoding.h"
#include "platform/path.h"

namespace {

using namespace modelsample;
using plat::TreeItem;

using doctest::RecordingDoc;

// Shared setup for the tests below: a fake tree control, the tree under test built on it, and a
// recording document. The base class supplies the app, the frame and the recorded message boxes.
// An edit goes from the document to the tree, which then changes items in the fake, so tests read
// results from the fake and from the tree's node records.
class TreeTest : public doctest::DocTest {
 protected:
  // The tree takes the fake by reference, and the frame learns of the tree before the document
  // exists, so that updates from the document find their way to the tree from the first one on.
  TreeTest() : tree(fake, &app, &frame) {
    frame.pane = &tree;
    doc = std::make_unique<RecordingDoc>(&app, &frame);
    (void)doc->OnNewDocument();
    // What the setup itself caused is dropped, so that a test can count submissions and log
    // entries from zero.
    doc->submissions.clear();
    frame.log.clear();
  }

  // New data, changed behind the tree's back: a reload brings it in.
  void Reload(const std::function<void(CVK08Data*)>& change) {
    (void)doc->OnNewDocument();
    // The change is written straight into the document's model. No submission is made, so the tree
    // knows nothing of it until the next call.
    change(doc->GetModel());
    // The null sender matters: an update that names the tree as its sender is ignored by it.
    tree.OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
    doc->submissions.clear();
    frame.log.clear();
  }
  // An editor's submission: a full copy of the document's model, changed and sent with a kind.
  void Edit(int kind, int flags, const std::function<void(CVK08Data*)>& change, int index = -1) {
    // The copy belongs to this function and is freed after the call, so the document must have
    // taken over the contents by then. The index goes in as both first and second index; -1 stands
    // for no particular record. Unlike Reload, this leaves the frame's log as it is.
    CVK08Data* copy = CreateVK08Data(0);
    CopyVK08Data(doc->GetModel(), copy);
    change(copy);
    doc->UpdateModel(nullptr, copy, kind, index, index, -1, flags);
    DeleteVK08Data(copy);
    doc->submissions.clear();
  }

  // An unknown key gives an empty item, which is what the tests for removed items rely on.
  TreeItem Item(const std::string& key) const { return tree.FindNodeItem(key); }
  CData2* Rec(const std::string& key) const { return tree.GetNodeRecord(Item(key)); }
  // Gives -1 when the key has no record, a value apart from the 0 of an unset slot. Grey therefore
  // answers false for an absent item, and a test that must tell the two apart also asks Item.
  long L(const std::string& key, int slot) const { return Rec(key) ? GetCData2LongData(Rec(key), slot) : -1; }
  bool Grey(const std::string& key) const { return L(key, NODE_NODATA) == 1; }
  std::string Text(const std::string& key) const { return fake.GetItemText(Item(key)); }
  // Keys come in display order from the records of the direct children only; grandchildren are not
  // included.
  std::vector<std::string> ChildKeys(const std::string& key) const {
    std::vector<std::string> keys;
    for (TreeItem c : fake.Children(Item(key))) keys.push_back(Str(tree.GetNodeRecord(c), NODE_STR_POS));
    return keys;
  }
  void Select(const std::string& key) { fake.SelectItem(Item(key)); }

  // Every item, one line each: label, key, view key, grey, picture and the slots that are set.
  std::string Dump() const {
    // Depth-first walk in display order, two spaces of indent for each level. Comparing two dumps
    // compares labels, keys, views, grey state and expansion in one go, so any item that moves,
    // vanishes or changes shows up as a differing line.
    std::string out;
    std::function<void(TreeItem, int)> walk = [&](TreeItem first, int depth) {
      for (TreeItem i = first; i; i = fake.GetNextSibling(i)) {
        out += std::string(depth * 2, ' ') + fake.GetItemText(i);
        // An item without a record prints its label alone. In the full build that is the top item.
        if (CData2* r = tree.GetNodeRecord(i)) {
          out += " [" + Str(r, NODE_STR_POS) + " " + std::to_string(GetCData2LongData(r, NODE_INVIEW1NO)) + "/" +
                 std::to_string(GetCData2LongData(r, NODE_INVIEW2NO));
          // Zero slots are left out to keep the lines short: an item without "m" has menu index 0,
          // and one without "c" has context menu number 0.
          auto slot = [&](const char* name, int index) {
            if (long v = GetCData2LongData(r, index)) out += std::string(" ") + name + std::to_string(v);
          };
          slot("m", NODE_MENUINDEX);
          slot("k", NODE_KEY);
          slot("c", NODE_CONTEXTMENUNO);
          if (!Str(r, NODE_STR_USERKEY1).empty()) out += " u" + Str(r, NODE_STR_USERKEY1);
          if (!Str(r, NODE_STR_TAG).empty()) out += " " + Str(r, NODE_STR_TAG);
          if (GetCData2LongData(r, NODE_NODATA)) out += " grey";
          out += "]";
        }
        // Picture 2 prints as "+"; other picture numbers are not told apart.
        if (fake.GetItemImage(i) == 2) out += " +";
        if (fake.IsExpanded(i)) out += " open";
        out += "\n";
        // Children follow their parent before the next sibling, whether the parent is expanded or
        // not, so closed branches are compared too.
        walk(fake.GetFirstChild(i), depth + 1);
      }
    };
    walk(fake.GetRootItem(), 0);
    return plat::Utf8(out);
  }

  // The order of these members counts. The tree's constructor receives the fake, so the fake has
  // to come first; destruction runs backwards, so the document goes before the tree and the tree
  // before the control it draws on.
  testsupport::FakeTreeControl fake;
  CBuildingStructTreeCtrl tree;
  std::unique_ptr<RecordingDoc> doc;
};

// ---- the full build ----

TEST_F(TreeTest, AFullBuildShowsEveryPartWithItsViewKeyAndGreyRule) {
  Reload(MakeSample);
  // How to read a line: "2FL [0,2,3,1 3/35 m1 k1 c2 FLOR_POINT]" has position key 0,2,3,1, views 3
  // and 35, menu index 1, key 1, context menu 2 and the tag that drag and drop compares. Floors
  // are listed from the top down, the reverse of their record order. In the restoring-force
  // entries the second view is 500 plus the user key: u157 gives 657, u3 gives 503, u0 gives 500
  // and is grey.
  EXPECT_EQ(Dump(), plat::Utf8(
                        "建物構造 + open\n"
                        "  モデルの基本データ [0,0 0/0]\n"
                        "  グリッド [0,1 9999/0] + open\n"
                        "    X-グリッド [0,1,0 8/81]\n"
                        "    Y-グリッド [0,1,1 8/82]\n"
                        "    Z-グリッド [0,1,2 8/83]\n"
                        "  剛床:3 [0,2 9999/0] + open\n"
                        "    剛床の基本データ [0,2,0 2/31]\n"
                        "    減衰データ [0,2,2 16/33]\n"
                        "    剛床の外周点 [0,2,3 9999/0] +\n"
                        "      RFL [0,2,3,0 3/35 c2 FLOR_POINT]\n"
                        "      2FL [0,2,3,1 3/35 m1 k1 c2 FLOR_POINT]\n"
                        "      1FL [0,2,3,2 3/35 m2 k2 c2 FLOR_POINT]\n"
                        "  要素群の基本データ [0,25,0 23/36]\n"
                        "  Xフレームの基本データ [0,3 9/41] open\n"
                        "    X1 [0,3,0 9999/41 c3 FRAM] +\n"
                        "      フレーム要素の基本データ [0,3,0,0 10/42] open\n"
                        "        直接入力 [0,3,0,0_100 6/100 u100]\n"
                        "      減衰データ [0,3,0,2 12/44]\n"
                        "    X2 [0,3,1 9999/41 m1 c3 FRAM] +\n"
                        "      フレーム要素の基本データ [0,3,1,0 10/42 m1]\n"
                        "      減衰データ [0,3,1,2 12/44 m1]\n"
                        "  Yフレームの基本データ [0,4 9/51] open\n"
                        "    Y1 [0,4,0 9999/51 c4 FRAM] +\n"
                        "      フレーム要素の基本データ [0,4,0,0 10/52] open\n"
                        "        直接入力 [0,4,0,0_100 6/300 u100]\n"
                        "      減衰データ [0,4,0,2 12/54]\n"
                        "  MSS要素 [0,5 9999/0] + open\n"
                        "    MSS要素の位置データ [0,5,0 14/62]\n"
                        "    MSS要素の基本データ [0,5,1 13/61] open\n"
                        "      直接入力 [0,5,1,0_100 6/500 u100]\n"
                        "    減衰データ [0,5,2 1/63]\n"
                        "  基礎部 [0,6 9999/0] + open\n"
                        "    基礎部の基本データ [0,6,0 29/71]\n"
                        "    基礎部の減衰データ [0,6,1 30/72]\n"
                        "    Xスウェイ [0,6,3 9999/0] + open\n"
                        "      Xスウェイ要素の位置データ [0,6,3,0 36/92]\n"
                        "      Xスウェイ要素の基本データ [0,6,3,1 18/91] open\n"
                        "        直接入力 [0,6,3,1,0_100 6/700 u100]\n"
                        "      減衰データ [0,6,3,2 1/93]\n"
                        "    Yスウェイ [0,6,4 9999/0 grey] +\n"
                        "    基礎部MSS [0,6,5 9999/0] + open\n"
                        "      基礎部MSSの位置データ [0,6,5,0 14/112]\n"
                        "      基礎部MSSの基本データ [0,6,5,1 17/111] open\n"
                        "        直接入力 [0,35,5,1,0_100 35/1100 u100]\n"
                        "      減衰データ [0,6,5,2 33/113]\n"
                        "    Xロッキング [0,6,6 9999/0 grey] +\n"
                        "    Yロッキング [0,6,7 9999/0] + open\n"
                        "      Yロッキングの基本データ [0,6,7,0 19/131] open\n"
                        "        直接入力 [0,6,7,0,0_100 6/1500 u100]\n"
                        "      減衰データ [0,6,7,1 1/133]\n"
                        "  節点 [0,7 9999/0] + open\n"
                        "    節点データ [0,7,0 28/191]\n"
                        "  モードデータ [0,8 9999/0] + open\n"
                        "    モードの減衰データ [0,8,0 1/151]\n"
                        "  特殊な復元力特性[標準] [0,9 31/211] open\n"
                        "    1:R1 [0,9,0 37/657 u157]\n"
                        "    2:R2 [0,9,1 37/500 m1 u0 grey]\n"
                        "    3:R3 [0,9,2 37/503 m2 u3]\n"));
  // One record for each item but the top one, which has no record: the dump has 59 lines.
  EXPECT_EQ(tree.NodeCount(), 58u);
}

// The colour is set apart from the NODE_NODATA slot, so both are tested: Grey reads the slot, this
// test the colour that the control received. Items with data stay black.
TEST_F(TreeTest, ItemsWithoutDataAreGreyAndTheTopItemBlue) {
  Reload(MakeSample);
  auto colour = [&](TreeItem item) { return fake.At(item).text_colour; };
  EXPECT_EQ(colour(fake.GetRootItem()), (plat::TreeColour{0, 0, 255}));
  EXPECT_EQ(colour(Item("0,6,4")), (plat::TreeColour{128, 128, 128}));
  EXPECT_EQ(colour(Item("0,9,1")), (plat::TreeColour{128, 128, 128}));
  EXPECT_EQ(colour(Item("0,6,3")), (plat::TreeColour{0, 0, 0}));
}

// Each case changes one or a few counts of the sample and lists the items whose grey state is of
// interest. The grid folder needs more than a single X and a single Y line, while an axis item is
// content with one: with 1, 1 and 0 lines the folder and the Z item are grey, the X and Y items
// are not.
TEST_F(TreeTest, GreyRulesFollowTheCounts) {
  struct Case {
    const char* what;
    std::function<void(CVK08Data*)> change;
    std::vector<std::pair<const char*, bool>> grey;
  } cases[] = {
      {"one X and one Y line, no Z line",
       [](CVK08Data* m) {
         // The second argument picks the axis: 0 for X, 1 for Y, 2 for Z.
         SetVK08GridDataItemNum(m, 0, 1);
         SetVK08GridDataItemNum(m, 1, 1);
         SetVK08GridDataItemNum(m, 2, 0);
       },
       {{"0,1", true}, {"0,1,0", false}, {"0,1,1", false}, {"0,1,2", true}}},
      {"two X lines", [](CVK08Data* m) { SetVK08GridDataItemNum(m, 0, 2); }, {{"0,1", false}}},
      {"no floors, no groups",
       [](CVK08Data* m) {
         SetVK08FlorDataItemNum(m, 0);
         SetVK08ElmGroupDataItemNum(m, 0, 0);
       },
       {{"0,2", true}, {"0,2,0", true}, {"0,2,2", true}, {"0,2,3", true}, {"0,25,0", true}}},
      {"no modes: the restoring-force item goes grey with them",
       [](CVK08Data* m) { SetVK08ModeDataNum(m, 0); },
       {{"0,8", true}, {"0,8,0", true}, {"0,9", true}, {"0,9,0", false}}},
      {"no X frames", [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 0); }, {{"0,3", true}, {"0,4", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a new sample, so no count set by one case reaches the next.
    Reload([&](CVK08Data* m) {
      MakeSample(m);
      c.change(m);
    });
    for (const auto& [key, grey] : c.grey) EXPECT_EQ(Grey(key), grey) << key;
  }
}

// The sample has Y rocking data, and its branch is not grey in the plain build. Under isolation it
// goes grey with all its sub-items, so the design type overrides the counts here.
TEST_F(TreeTest, IsolationDesignGreysTheRockingAndAddsTheBaseMssLoadItem) {
  Reload([](CVK08Data* m) {
    MakeSample(m);
    SetIsolation(m);
  });
  for (const char* key : {"0,6,6", "0,6,7", "0,6,7,0", "0,6,7,0,0_100", "0,6,7,1"}) EXPECT_TRUE(Grey(key)) << key;
  // The fourth key is the added item; the plain sample stops at 0,6,5,2.
  EXPECT_EQ(ChildKeys("0,6,5"), (std::vector<std::string>{"0,6,5,0", "0,6,5,1", "0,6,5,2", "0,6,5,3"}));
  EXPECT_EQ(Text("0,6,5,3"), "特殊な復元力特性番号と長期軸力");
  EXPECT_EQ(L("0,6,5,3", NODE_INVIEW2NO), 115);
  // The restoring-force item gets a context menu too; in the plain build its number is 0.
  EXPECT_EQ(L("0,9", NODE_CONTEXTMENUNO), 5);
}

// The elements of the sample name device 100, and their device items appear only while the device
// list has an entry of that number.
TEST_F(TreeTest, OnlyTheHandTypedDeviceGetsItems) {
  Reload([](CVK08Data* m) {
    MakeSample(m);
    // The list entry 100 goes; another device keeps its number.
    CData2Ext* list = GetVK08DeviceListData(m);
    // Renumbering to 102 keeps the list as long as it was, so only the lookup of number 100 fails
    // and nothing else about the list changes.
    for (int i = GetCData2ExtSize(list) - 1; i >= 0; --i)
      if (GetCData2No(Row(list, i)) == 100) SetCData2No(Row(list, i), 102);
  });
  // The device item of the base MSS has a key of its own, 0,35,5,1,0_100, though it hangs below
  // 0,6,5,1. Searching for it under its parent's key would find nothing in either case.
  for (const char* key : {"0,3,0,0_100", "0,4,0,0_100", "0,5,1,0_100", "0,6,3,1,0_100", "0,35,5,1,0_100"})
    EXPECT_FALSE(Item(key)) << key;
  // Asked by children as well, so a device item under some other key would also be noticed.
  EXPECT_TRUE(fake.Children(Item("0,3,0,0")).empty());
}

TEST_F(TreeTest, TheRestoringForceLabelNamesTheCurrentCase) {
  const char* labels[] = {"特殊な復元力特性[標準]", "特殊な復元力特性[負側]", "特殊な復元力特性[正側]"};
  for (int side = 0; side < 3; ++side) {
    // The case is set before the reload because the label is made during the build. The new
    // document that Reload starts must leave the case alone for this to work. The values 0, 1 and
    // 2 follow the order of the labels above.
    doc->SetRestCase(side);
    Reload(MakeSample);
    EXPECT_EQ(Text("0,9"), labels[side]);
  }
}

TEST_F(TreeTest, ADuplicateKeyIsReportedAndTheNewerNodeKept) {
  Reload(MakeSample);
  // The item is put into the control directly, so it has no record until the next line gives it
  // one with a key that the first item of the tree already holds.
  TreeItem extra = fake.InsertLastChild(fake.GetRootItem(), "x", 0, 0);
  tree.MakeNodeRecord(extra, 1, 2, 0, 0, 0, 0, "0,0", "", "");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The clash is reported in a message box with the key, yet the new record is still entered, and
  // a lookup by key finds it instead of the older one.
  EXPECT_EQ(boxes.boxes[0].text, "メモリーリーク:0,0");
  EXPECT_EQ(Item("0,0"), extra);
}

// The index counts the parts between commas, from zero. A part is read up to the first character
// that is no longer a number: "0_100" gives 0, "2_7" gives 2 and " -4x" gives -4. An empty part
// reads as 0, and an index outside the key gives -1, so "0,3,0_100" has nothing at index 3: the
// underscore starts no new part.
TEST(GetKeyItem, ReadsOneNumberOfAPositionKey) {
  struct Case {
    const char* key;
    int index;
    long want;
  } cases[] = {
      {"0,3,12", 2, 12},
      {"0,3", 2, -1},
      {"0,3,0_100", 3, -1},
      {"0,3,5,0_100", 3, 0},
      {"0,3,5,2_7", 3, 2},
      {"7", 0, 7},
      {"", 0, 0},
      {"0, -4x", 1, -4},
      {"0,3", -1, -1},
      {"0,,2", 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetKeyItem(c.key, c.index), c.want) << c.key << " " << c.index;
}

// ---- the update broadcast ----

// What an update did to the tree: nothing, only the model copy, a branch refresh (the items
// stay, the probe changes) or a full build (every item new).
enum class Effect {
  kNothing,
  kCopyOnly,
  kRefresh,
  kRebuild
};

// Three signs tell the effects apart. The probe item appears, vanishes or changes its grey state
// when the tree shows the edit; the handle of item 0,0 stays the same unless everything was built
// anew; and the redraw counter stands still when only the model copy was taken.
TEST_F(TreeTest, EachKindAndFlagRefreshesItsBranchOrRebuildsOrOnlyCopies) {
  struct Case {
    int kind;
    int flags;
    std::function<void(CVK08Data*)> change;
    // Reads the edited quantity from a model. It is asked of the edited copy first and of the
    // tree's copy afterwards, and the two must agree.
    std::function<int(CVK08Data*)> count;
    // For an edit that takes data away, this is an item that goes grey or disappears. Deleting one
    // of three storeys removes 0,2,3,2; setting the MSS count to zero greys 0,5.
    const char* probe;  // the item that exists once the tree shows the change
    Effect effect;
  } cases[] = {
      {UPDATE_FRAM_X, 0, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 3); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }, "0,3,2", Effect::kCopyOnly},
      {UPDATE_FRAM_X, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 3); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }, "0,3,2", Effect::kRefresh},
      {UPDATE_FRAM_X, UPDATE_FLAG_FULL_REBUILD, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 3); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }, "0,3,2", Effect::kRebuild},
      {UPDATE_FRAM_Y, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 0, 2); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 0); }, "0,4,1", Effect::kRefresh},
      {UPDATE_FRAM2_Y, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 0, 2); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 0); }, "0,4,1", Effect::kRefresh},
      {UPDATE_FLOR, 0, [](CVK08Data* m) { SetVK08FlorDataItemNum(m, 4); }, GetVK08FlorDataNum, "0,2,3,3",
       Effect::kCopyOnly},
      {UPDATE_FLOR, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08FlorDataItemNum(m, 4); }, GetVK08FlorDataNum,
       "0,2,3,3", Effect::kRefresh},
      {UPDATE_KAI2, 17, [](CVK08Data* m) { SetVK08FlorDataItemNum(m, 4); }, GetVK08FlorDataNum, "0,2,3,3",
       Effect::kRefresh},
      // Masses that follow the stories down take groups, springs and frame elements with them.
      {UPDATE_KAI2, UPDATE_FLAGS_STRUCTURE, [](CVK08Data* m) { DeleteVK08Storey(m, 2); }, GetVK08FlorDataNum,
       "0,2,3,2", Effect::kRebuild},
      {UPDATE_MSS, 0, [](CVK08Data* m) { SetVK08MssDataItemNum(m, 0); }, GetVK08MssDataNum, "0,5", Effect::kCopyOnly},
      {61, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08MssDataItemNum(m, 0); }, GetVK08MssDataNum, "0,5",
       Effect::kRefresh},
      {UPDATE_BASE_MSS, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08BaseMssDataItemNum(m, 0); },
       GetVK08BaseMssDataNum, "0,6,5", Effect::kRefresh},
      {132, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08SwayDataItemNum(m, 0, 1); },
       [](CVK08Data* m) { return GetVK08SwayDataNum(m, 0); }, "0,6,4,1", Effect::kRefresh},
      {UPDATE_ROCK_X, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08RockDataItemNum(m, 1, 1); },
       [](CVK08Data* m) { return GetVK08RockDataNum(m, 1); }, "0,6,6,0", Effect::kRefresh},
      {UPDATE_ROCK_X, 0, [](CVK08Data* m) { SetVK08RockDataItemNum(m, 1, 1); },
       [](CVK08Data* m) { return GetVK08RockDataNum(m, 1); }, "0,6,6,0", Effect::kCopyOnly},
      {UPDATE_GRID_X, 0, [](CVK08Data* m) { SetVK08GridDataItemNum(m, 0, 0); },
       [](CVK08Data* m) { return GetVK08GridDataNum(m, 0); }, "0,1,0", Effect::kRefresh},
      {UPDATE_BASE, 0, SetIsolation, Isolation, "0,6,5,3", Effect::kCopyOnly},
      {UPDATE_BASE, UPDATE_FLAG_TREE, SetIsolation, Isolation, "0,6,5,3", Effect::kRebuild},
      {UPDATE_ELM_GROUP, 0, [](CVK08Data* m) { SetVK08ElmGroupDataItemNum(m, 0, 0); }, GetVK08ElmGroupDataNum,
       "0,25,0", Effect::kRebuild},
      {UPDATE_MODE, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08ModeDataNum(m, 0); }, GetVK08ModeDataNum, "0,8",
       Effect::kCopyOnly},
      // The restoring-force kind refreshes frames, sways, MSS and base MSS, never the rocking.
      {UPDATE_REST, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 3); },
       [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }, "0,3,2", Effect::kRefresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags << " probe " << c.probe);
    Reload(MakeSample);
    // The handle serves as a witness: a refresh must leave this item in place, a full build
    // replaces it.
    TreeItem top = Item("0,0");
    // Existence is asked first, since some probes appear only with the edit.
    bool greyBefore = Item(c.probe) && Grey(c.probe);
    bool shownBefore = Item(c.probe) != TreeItem{};
    const int redraws = fake.redraws;
    // Written out instead of calling Edit because the expected count has to be read from the copy
    // before it is freed.
    CVK08Data* copy = CreateVK08Data(0);
    CopyVK08Data(doc->GetModel(), copy);
    c.change(copy);
    int want = c.count(copy);
    doc->UpdateModel(nullptr, copy, c.kind, -1, -1, -1, c.flags);
    DeleteVK08Data(copy);
    // This holds for every effect, even where the items stay as they were; a later refresh of
    // another kind reads the same copy.
    EXPECT_EQ(c.count(tree.GetModelCopy()), want) << "the tree's copy follows every edit";
    bool shownAfter = Item(c.probe) != TreeItem{};
    bool greyAfter = shownAfter && Grey(c.probe);
    // Either a change of existence or a change of grey counts. X frame 0,3,2 appears when the
    // count goes from 2 to 3, while 0,1,0 stays where it is and turns grey when its axis loses all
    // lines.
    bool changed = shownAfter != shownBefore || greyAfter != greyBefore;
    switch (c.effect) {
      case Effect::kCopyOnly:
        EXPECT_FALSE(changed);
        // An unchanged probe alone would not rule out a rebuild that happened to give the same
        // items, so the handle is compared too.
        EXPECT_EQ(Item("0,0"), top);
        EXPECT_EQ(fake.redraws, redraws) << "nothing changed, nothing to paint";
        break;
      case Effect::kRefresh:
        EXPECT_TRUE(changed);
        EXPECT_EQ(Item("0,0"), top);
        EXPECT_GT(fake.redraws, redraws);
        break;
      case Effect::kRebuild:
        EXPECT_TRUE(changed);
        // This relies on the fake never giving a new item the handle of the one it replaces.
        EXPECT_NE(Item("0,0"), top);
        break;
      case Effect::kNothing: break;
    }
  }
}

// Index 0 is the Y direction in the calls for rocking, sway and frames, 1 the X direction. The
// tree's copy loses its Y rocking data here, but the restoring-force kind does not visit that
// branch, so its items keep showing the earlier state.
TEST_F(TreeTest, TheRestKindLeavesTheRockingBranchesAlone) {
  Reload(MakeSample);
  Edit(UPDATE_REST, UPDATE_FLAG_TREE, [](CVK08Data* m) { SetVK08RockDataItemNum(m, 0, 0); });
  EXPECT_FALSE(Grey("0,6,7"));
  EXPECT_TRUE(Item("0,6,7,0"));
}

// The sender is compared before the kind is looked at: even a reset, which would otherwise empty
// the tree, has no effect when the tree sent it. Edits that the tree submits under its own name
// must therefore bring their own items up to date.
TEST_F(TreeTest, AnUpdateTheTreeSentItselfChangesNothing) {
  Reload(MakeSample);
  std::string before = Dump();
  for (int kind : {UPDATE_RESET, UPDATE_RELOAD, UPDATE_WINDOW_CLOSED, UPDATE_FRAM_X}) {
    tree.OnModelUpdate(&tree, kind, nullptr);
    EXPECT_EQ(Dump(), before) << kind;
  }
}

TEST_F(TreeTest, ClosingAWindowClearsTheSelectionAndResetEmptiesTheTree) {
  Reload(MakeSample);
  Select("0,2,0");
  tree.OnModelUpdate(nullptr, UPDATE_WINDOW_CLOSED, nullptr);
  EXPECT_FALSE(fake.GetSelection());
  // The items stay, all 58 with records and the top one without.
  EXPECT_EQ(fake.size(), 58u + 1);
  // Clearing the selection in this way must not reach the frame as an action of the user.
  EXPECT_TRUE(frame.log.empty());

  tree.OnModelUpdate(nullptr, UPDATE_RESET, nullptr);
  // Items and records are emptied together; a record left behind would make its key a duplicate at
  // the next build.
  EXPECT_EQ(fake.size(), 0u);
  EXPECT_EQ(tree.NodeCount(), 0u);
}

// Undo and redo copy their command's part from the command and refresh the branches as its edit
// did, so that the tree shows again what it showed before the edit, and after it: the Y frames,
// the second and third codes of a spring group and the grid axes by their own kinds, though a
// command's part is named by the first code of its group. The items stay, but where the edit's
// kind rebuilds the tree.
TEST_F(TreeTest, UndoAndRedoRefreshTheBranchesOfTheEditBackAndForth) {
  // A dump without the expansion, which a full build sets and a refresh leaves.
  auto shown = [&] {
    // Removes each " open" mark, five characters long, and leaves the rest of the dump as it is.
    std::string dump = Dump();
    for (size_t at; (at = dump.find(" open")) != std::string::npos;) dump.erase(at, 5);
    return dump;
  };
  struct Case {
    int kind;
    int flags;
    // The record that the edit touches, or -1 when the edit changes a count.
    int index;
    std::function<void(CVK08Data*)> change;
    // Whether undo and redo replace all items. Where this is false, the handle of 0,0 has to
    // survive both.
    bool rebuilds;
    bool shows = true;  // the edit shows on the tree
  } cases[] = {
      {UPDATE_FRAM_Y, 0x21, 0, [](CVK08Data* m) { Name(Row(GetVK08FramData(m, 0), 0), "YA"); }, false},
      {UPDATE_FRAM_Y, UPDATE_FLAG_TREE, -1, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 0, 2); }, false},
      {UPDATE_FRAM_ELEMENT_Y, UPDATE_FLAG_TREE, 0,
       [](CVK08Data* m) { SetCData2LongData(Row(GetVK08FramElement(m, 0, 0), 0), 0, 101); }, false},
      {UPDATE_FRAM_X, UPDATE_FLAG_TREE, -1, [](CVK08Data* m) { SetVK08FramDataItemNum(m, 1, 3); }, false},
      {UPDATE_FLOR, UPDATE_FLAG_TREE, -1, [](CVK08Data* m) { SetVK08FlorDataItemNum(m, 4); }, false},
      {UPDATE_SWAY_Y + 2, UPDATE_FLAG_TREE, -1, [](CVK08Data* m) { SetVK08SwayDataItemNum(m, 0, 2); }, false},
      {UPDATE_ROCK_Y + 1, UPDATE_FLAG_TREE, -1, [](CVK08Data* m) { SetVK08RockDataItemNum(m, 0, 0); }, false},
      // An edit that only copies is undone by a copy too: the tree never showed it.
      {UPDATE_MSS + 1, 0, -1, [](CVK08Data* m) { SetVK08MssDataItemNum(m, 0); }, false, false},
      {UPDATE_GRID_Y, 0, -1, [](CVK08Data* m) { SetVK08GridDataItemNum(m, 1, 0); }, false},
      {UPDATE_BASE, UPDATE_FLAG_TREE, -1, SetIsolation, true},
      {UPDATE_ELM_GROUP, 0, -1, [](CVK08Data* m) { SetVK08ElmGroupDataItemNum(m, 0, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " flags " << c.flags);
    Reload(MakeSample);
    const std::string before = shown();
    // Edit frees its own copy at the end, so undo and redo depend only on what the document kept
    // for the command.
    Edit(c.kind, c.flags, c.change, c.index);
    const std::string after = shown();
    EXPECT_EQ(after != before, c.shows);
    // Taken after the edit, not before: an edit that rebuilds has already replaced the item, and
    // here only the effect of the undo is of interest.
    TreeItem top = Item("0,0");
    doc->Undo(nullptr);
    EXPECT_EQ(Item("0,0") == top, !c.rebuilds);
    EXPECT_EQ(shown(), before) << "undo";
    // Read again because the undo may have replaced the item in its turn.
    top = Item("0,0");
    doc->Redo(nullptr);
    EXPECT_EQ(Item("0,0") == top, !c.rebuilds);
    EXPECT_EQ(shown(), after) << "redo";
  }
  // A rename the tree made itself is undone on its label too.
  Reload(MakeSample);
  Select("0,4,0");
  // The tree ignores the broadcast of its own rename. The undo comes from the document, so this
  // time the tree has to take the update and set the old label back.
  tree.OnEndLabelEdit("YA");
  doc->Undo(nullptr);
  EXPECT_EQ(Text("0,4,0"), "Y1");
}

// ---- branch refreshes ----

TEST_F(TreeTest, MssBranchGoesFromNoneToSomeAndBack) {
  // Starts with an empty branch: the folder stays visible but grey, and has no children at all.
  Reload([](CVK08Data* m) {
    MakeSample(m);
    SetVK08MssDataItemNum(m, 0);
  });
  EXPECT_TRUE(Grey("0,5"));
  EXPECT_TRUE(ChildKeys("0,5").empty());

  // From none to two elements: the folder loses its grey and the three sub-items are created
  // together with the device item below the second one.
  Edit(UPDATE_MSS, 17, [](CVK08Data* m) {
    SetVK08MssDataItemNum(m, 2);
    HandTyped(m);
  });
  EXPECT_FALSE(Grey("0,5"));
  EXPECT_EQ(ChildKeys("0,5"), (std::vector<std::string>{"0,5,0", "0,5,1", "0,5,2"}));
  EXPECT_EQ(ChildKeys("0,5,1"), (std::vector<std::string>{"0,5,1,0_100"}));
  EXPECT_FALSE(fake.IsExpanded(Item("0,5,1"))) << "a refresh expands nothing";

  // Some to more: the sub-items stay; the device item follows the device count.
  TreeItem position = Item("0,5,0");
  // Keeping this handle shows that going from two to three elements reuses the sub-items. Creating
  // them again would lose the selection and expansion that the user has on them.
  Edit(UPDATE_MSS, 17, [](CVK08Data* m) {
    SetVK08MssDataItemNum(m, 3);
    CData2Ext* elements = GetVK08MssData(m);
    // Slot 0 of an element holds its device number. With all three set to 101 no element uses
    // device 100 any more, so the device item has to go although the element count rose.
    for (int i = 0; i < GetCData2ExtSize(elements); ++i) SetCData2LongData(Row(elements, i), 0, 101);
  });
  EXPECT_EQ(Item("0,5,0"), position);
  EXPECT_FALSE(Item("0,5,1,0_100"));

  Edit(UPDATE_MSS, 17, [](CVK08Data* m) { SetVK08MssDataItemNum(m, 0); });
  EXPECT_TRUE(Grey("0,5"));
  EXPECT_TRUE(ChildKeys("0,5").empty());
  // The lookup by key must forget the whole branch, the nested device item included, or a later
  // rebuild of the branch would meet its own old keys.
  for (const char* key : {"0,5,0", "0,5,1", "0,5,1,0_100", "0,5,2"}) EXPECT_FALSE(Item(key)) << key;
}

// The refresh code and the full build create the same items by different routes. This test holds
// them together: for each branch the tree after "none, then one by a refresh" has to equal the
// tree built with one from the start, both with and without isolation.
TEST_F(TreeTest, RefreshedBranchesLookAsAfterAFullBuild) {
  struct Case {
    int kind;
    const char* folder;
    // Sets the element count of the branch. It serves for the reference, for the empty start and
    // for the edit, so that the three differ in nothing but the count.
    std::function<void(CVK08Data*, int)> resize;
  } cases[] = {
      {UPDATE_SWAY_X, "0,6,3", [](CVK08Data* m, int n) { SetVK08SwayDataItemNum(m, 1, n); }},
      {UPDATE_SWAY_Y, "0,6,4", [](CVK08Data* m, int n) { SetVK08SwayDataItemNum(m, 0, n); }},
      {UPDATE_BASE_MSS, "0,6,5", [](CVK08Data* m, int n) { SetVK08BaseMssDataItemNum(m, n); }},
      {UPDATE_ROCK_X, "0,6,6",
       [](CVK08Data* m, int n) {
         SetVK08RockDataItemNum(m, 1, n);
         HandTyped(m);
       }},
      {UPDATE_ROCK_Y, "0,6,7",
       [](CVK08Data* m, int n) {
         SetVK08RockDataItemNum(m, 0, n);
         HandTyped(m);
       }},
      {UPDATE_MSS, "0,5",
       [](CVK08Data* m, int n) {
         SetVK08MssDataItemNum(m, n);
         HandTyped(m);
       }},
  };
  for (bool isolation : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.folder << (isolation ? " isolation" : ""));
      auto sample = [&](CVK08Data* m) {
        MakeSample(m);
        if (isolation) SetIsolation(m);
      };
      // The reference: a full build of the branch with one element.
      Reload([&](CVK08Data* m) {
        sample(m);
        c.resize(m, 1);
      });
      std::string built = Dump();
      // None, then one by a refresh.
      Reload([&](CVK08Data* m) {
        sample(m);
        // With a count of zero the branch has only its folder, so the following refresh has to
        // create every sub-item itself.
        c.resize(m, 0);
      });
      Edit(c.kind, UPDATE_FLAG_TREE, [&](CVK08Data* m) { c.resize(m, 1); });
      // Expansion aside, the refreshed tree equals the built one.
      for (const std::string& key : ChildKeys(c.folder)) fake.Expand(Item(key), plat::TreeExpand::kExpand);
      fake.Expand(Item(c.folder), plat::TreeExpand::kExpand);
      // The dump covers the whole tree, so an item that the refresh altered outside its own branch
      // would be noticed as well.
      EXPECT_EQ(Dump(), built);
    }
  }
}

// The element group and mode items depend on the floors, not only on their own tables: the edit
// sets nothing but the floor count to zero, and they turn grey with the floor branch, then come
// back when there are floors again.
TEST_F(TreeTest, DeletingTheLastFloorGreysTheFloorDependentItems) {
  Reload(MakeSample);
  Edit(UPDATE_FLOR, 17, [](CVK08Data* m) { SetVK08FlorDataItemNum(m, 0); });
  for (const char* key : {"0,2", "0,2,0", "0,2,2", "0,2,3", "0,25,0", "0,8", "0,8,0"}) EXPECT_TRUE(Grey(key)) << key;
  EXPECT_EQ(Text("0,2"), "剛床:0");
  EXPECT_TRUE(ChildKeys("0,2,3").empty());
  // 58 records less the three floor point items; the greyed items remain in the tree.
  EXPECT_EQ(tree.NodeCount(), 55u);

  Edit(UPDATE_FLOR, 17, [](CVK08Data* m) {
    SetVK08FlorDataItemNum(m, 2);
    // Row 0 is the lowest floor and the items run from the top down, so with two floors the item
    // 0,2,3,0 shows row 1, "T", and 0,2,3,1 shows row 0, "B".
    Name(Row(GetVK08FlorData(m), 0), "B");
    Name(Row(GetVK08FlorData(m), 1), "T");
  });
  EXPECT_EQ(Text("0,2"), "剛床:2");
  EXPECT_EQ(Text("0,2,3,0"), "T");
  EXPECT_EQ(Text("0,2,3,1"), "B");
  // The menu index follows the position in the tree, not the row of the floor table: "B" is row 0
  // but has index 1.
  EXPECT_EQ(L("0,2,3,1", NODE_MENUINDEX), 1);
  for (const char* key : {"0,2", "0,2,3", "0,25,0", "0,8"}) EXPECT_FALSE(Grey(key)) << key;
}

// With three floors, row 2 is the first item in the list. Since the count is the same, the item
// stays and only its text is set.
TEST_F(TreeTest, AFloorEditWithAnUnchangedCountRenamesThePointItems) {
  Reload(MakeSample);
  TreeItem top = Item("0,2,3,0");
  Edit(
      UPDATE_FLOR, UPDATE_FLAG_TREE, [](CVK08Data* m) { Name(Row(GetVK08FlorData(m), 2), "PH"); }, 2);
  EXPECT_EQ(Item("0,2,3,0"), top);
  EXPECT_EQ(Text("0,2,3,0"), "PH");
}

TEST_F(TreeTest, NamesLongerThanAnyTextBufferReachTheItemsWhole) {
  // The grids show these names whole; the tree shows the same text.
  std::string longName;
  while (longName.size() < 1500) longName += "表示";
  struct Case {
    const char* key;
    int kind;
    int index;
    std::function<void(CVK08Data*, const char*)> rename;
  };
  const Case cases[] = {
      {"0,2,3,0", UPDATE_FLOR, 2, [](CVK08Data* m, const char* name) { Name(Row(GetVK08FlorData(m), 2), name); }},
      {"0,3,1", UPDATE_FRAM_X, 1,
       [](CVK08Data* m, const char* name) { Name(Row(GetVK08FramData(m, 1), 1), name); }},
  };
  // Each name is tried on both routes: first present in the data when the tree is built, then
  // brought in by an edit that only changes the text. The whole label is compared, so a cut at any
  // length would be seen.
  for (const Case& c : cases) {
    Reload([&](CVK08Data* m) {
      MakeSample(m);
      c.rename(m, longName.c_str());
    });
    EXPECT_EQ(Text(c.key), longName) << c.key << " after a full build";
    Reload(MakeSample);
    Edit(
        c.kind, UPDATE_FLAG_TREE, [&](CVK08Data* m) { c.rename(m, longName.c_str()); }, c.index);
    EXPECT_EQ(Text(c.key), longName) << c.key << " after a rename";
  }
}

// The index of the edit says from which frame on the names may have changed, so the refresh starts
// there. Both frames are renamed in the data, but with index 1 only "XB" reaches its item.
TEST_F(TreeTest, FrameRefreshRenamesFromTheFirstIndexAndFollowsTheDevices) {
  Reload(MakeSample);
  TreeItem first = Item("0,3,0");
  Edit(
      UPDATE_FRAM_X, UPDATE_FLAG_TREE,
      [](CVK08Data* m) {
        Name(Row(GetVK08FramData(m, 1), 0), "XA");
        Name(Row(GetVK08FramData(m, 1), 1), "XB");
        // Frame 1 had no element with device 100 before, so its device item has to be created
        // under an element item that already exists.
        SetCData2LongData(Row(GetVK08FramElement(m, 1, 1), 0), 0, 100);
      },
      1);
  EXPECT_EQ(Item("0,3,0"), first);
  EXPECT_EQ(Text("0,3,0"), "X1") << "frames before the first index keep their text";
  EXPECT_EQ(Text("0,3,1"), "XB");
  ASSERT_TRUE(Item("0,3,1,0_100"));
  // The device item carries the index of its frame, by which the editor opened from it finds the
  // right one.
  EXPECT_EQ(L("0,3,1,0_100", NODE_MENUINDEX), 1);
  EXPECT_EQ(fake.GetParentItem(Item("0,3,1,0_100")), Item("0,3,1,0"));

  // A changed count rebuilds the frames, closed, and re-reads the grid flags.
  Edit(UPDATE_FRAM2_X, 17, [](CVK08Data* m) {
    SetVK08FramDataItemNum(m, 1, 1);
    // The grid change travels with an edit of the frame kind. The Y grid item turns grey all the
    // same, because the frame refresh looks at the grid counts too.
    SetVK08GridDataItemNum(m, 1, 0);
  });
  EXPECT_EQ(ChildKeys("0,3"), (std::vector<std::string>{"0,3,0"}));
  EXPECT_FALSE(fake.IsExpanded(Item("0,3,0")));
  // Sub-items of the frame that is gone must be out of the key lookup as well.
  EXPECT_FALSE(Item("0,3,1,0"));
  EXPECT_TRUE(Grey("0,1,1"));
}

// A refresh has to apply the same limit as the build: one line is enough for an axis item, and
// only zero makes it grey.
TEST_F(TreeTest, AGridWithOneLineStaysOpenableAfterARefresh) {
  Reload(MakeSample);
  Edit(UPDATE_GRID_X, 0, [](CVK08Data* m) { SetVK08GridDataItemNum(m, 0, 1); });
  EXPECT_FALSE(Grey("0,1,0"));
  Edit(UPDATE_GRID_X, 0, [](CVK08Data* m) { SetVK08GridDataItemNum(m, 0, 0); });
  EXPECT_TRUE(Grey("0,1,0"));
}

// The entry added by the edit names device 1100 and must show the same views as entry 0, which was
// there from the build: 657, that is 500 plus the user key 157. The grey entry 0,9,1 has to stay
// grey.
TEST_F(TreeTest, RestoringForceEntriesOpenTheSameGridAfterARefresh) {
  Reload(MakeSample);
  Edit(UPDATE_REST, UPDATE_FLAG_TREE, [](CVK08Data* m) {
    SetVK08RestDataItemNum(m, 4);
    SetCData2LongData(Row(GetVK08RestData(m), 3), 2, 1100);
  });
  ASSERT_EQ(ChildKeys("0,9").size(), 4u);
  for (const char* key : {"0,9,0", "0,9,3"}) {
    EXPECT_EQ(L(key, NODE_INVIEW2NO), 657) << key;
    EXPECT_EQ(Str(Rec(key), NODE_STR_USERKEY1), "157") << key;
  }
  EXPECT_TRUE(Grey("0,9,1"));
}

// An entry names its device by the device's number in the device list: its item opens the grid
// of that device's restoring-force type.
TEST_F(TreeTest, ARestoringForceEntryOpensTheGridOfItsDevicesType) {
  Reload([](CVK08Data* m) {
    MakeSample(m);
    // A number the new data's device list does not hold yet.
    CData2* device = AddCData2ExtDataType3(GetVK08DeviceListData(m), 0, 3, 0);
    SetCData2No(device, 7);
    // Slot 2 of a device is its restoring-force type, whereas slot 2 of a restoring-force row is a
    // device number. Row 2 names device 7, device 7 has type 121, and the item opens view 500 +
    // 121 = 621. Using the device number itself would give 507.
    SetCData2LongData(device, 2, 121);
    SetCData2LongData(Row(GetVK08RestData(m), 2), 2, 7);
  });
  EXPECT_EQ(L("0,9,2", NODE_INVIEW2NO), 621);
  EXPECT_EQ(Str(Rec("0,9,2"), NODE_STR_USERKEY1), "121");
}

// ---- opening windows ----

TEST_F(TreeTest, OpeningPassesTheViewKeyUnlessTheItemHasNoData) {
  // Keeps the view keys that would otherwise open editor windows, in the order of the calls.
  struct Spy : doctest::SpyFrame {
    void OpenEditorWindow(const ViewKey& key) override { keys.push_back(key); }
    std::vector<ViewKey> keys;
  } spy;
  // A second tree on the same fake control that counts how often it comes forward. Its records are
  // its own, so items are looked up through it and not through the tree of the setup.
  struct Raising : CBuildingStructTreeCtrl {
    using CBuildingStructTreeCtrl::CBuildingStructTreeCtrl;
    void BringToForeground() override { ++raised; }
    int raised = 0;
  } opener(fake, &app, &spy);
  Reload(MakeSample);
  // The frame of the setup knows only the other tree, so this one has to be told of the new data
  // by hand. It then builds the items anew and enters them in its own records.
  opener.OnModelUpdate(nullptr, UPDATE_RELOAD, nullptr);
  auto find = [&](const char* key) { return opener.FindNodeItem(key); };

  opener.OpenNodeView(find("0,3,1,0"), 0);
  ASSERT_EQ(spy.keys.size(), 1u);
  const ViewKey& k = spy.keys[0];
  EXPECT_EQ(k.inView1No, 10);
  EXPECT_EQ(k.inView2No, 42);
  // The element item carries the index of its frame, 1 for X2; the two view numbers are the same
  // for all X frames.
  EXPECT_EQ(k.menuIndex, 1);
  EXPECT_EQ(k.strPos, "0,3,1,0");
  EXPECT_EQ(k.newWindow, 0);
  EXPECT_EQ(opener.raised, 1);

  opener.OpenNodeView(find("0,2,3,2"), 1);
  // The third floor item is passed with key 2, its place from the top.
  EXPECT_EQ(spy.keys.back().key, 2);
  opener.OpenNodeView(find("0,9,0"), 1);
  EXPECT_EQ(spy.keys.back().strUserKey1, "157");

  // A grey item does nothing at all; the top item opens nothing but comes forward.
  opener.OpenNodeView(find("0,6,4"), 1);
  EXPECT_EQ(spy.keys.size(), 3u);
  // Three opened items give three calls; the grey one has added none. The top item then raises the
  // count to 4 without a view key being passed on.
  EXPECT_EQ(opener.raised, 3);
  opener.OpenNodeView(fake.GetRootItem(), 1);
  EXPECT_EQ(spy.keys.size(), 3u);
  EXPECT_EQ(opener.raised, 4);
}

// ---- edits ----

TEST_F(TreeTest, AddingAStoryPutsTheNewFloorBelowTheSelectedOne) {
  Reload(MakeSample);
  // Floor items run from the top down: RFL, 2FL, 1FL. The new floor goes below 2FL, becomes the
  // third item and pushes 1FL to the fourth place.
  Select("0,2,3,1");  // 2FL
  EXPECT_TRUE(tree.OnCommand(ID_TREE_ADD_STORY));
  ASSERT_EQ(doc->submissions.size(), 1u);
  // Sent without a sender so that the tree takes the update like any other view; under its own
  // name it would ignore it and the floor items would stay as they were.
  EXPECT_EQ(doc->submissions[0].sender, nullptr);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR2);
  EXPECT_EQ(doc->submissions[0].index1, -1);
  EXPECT_EQ(doc->submissions[0].flags, 0x111);
  EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), 4);
  EXPECT_EQ(Text("0,2"), "剛床:4");
  EXPECT_EQ(Text("0,2,3,1"), "2FL");
  EXPECT_EQ(Text("0,2,3,3"), "1FL");
  // With four floors, item 2 from the top is row 4 - 1 - 2 = 1 of the table.
  EXPECT_EQ(Str(Row(GetVK08FlorData(doc->GetModel()), 1), 0), Text("0,2,3,2"));

  // A delete asks first; No keeps the floor.
  Select("0,2,3,0");
  boxes.set_answer(plat::kIdNo);
  // The command counts as handled even when the user says No; only the model tells whether
  // anything was deleted.
  EXPECT_TRUE(tree.OnCommand(ID_TREE_DELETE_STORY));
  EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), 4);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "層「RFL」を削除します。よろしいですか？\n（［編集］→［元に戻す］で取り消せます）");
  boxes.set_answer(plat::kIdYes);
  EXPECT_TRUE(tree.OnCommand(ID_TREE_DELETE_STORY));
  EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), 3);
  // With RFL gone, the items are numbered again and 2FL takes the first key.
  EXPECT_EQ(Text("0,2,3,0"), "2FL");
  EXPECT_TRUE(doc->CanUndo());
}

// The element groups name their floors by position: a story deleted from the menu takes the
// groups that stood on its floor, with their springs, says so first, and one undo brings every
// table back as it was.
TEST_F(TreeTest, DeletingAStoryTakesTheGroupsOnItsFloorAndOneUndoBringsThemBack) {
  Reload([](CVK08Data* m) {
    MakeSample(m);
    // Groups 1: base to 1FL, 2: 1FL to 2FL, 3: 2FL to RFL; the springs in groups 2 and 3.
    SetVK08ElmGroupDataItemNum(m, 3, 3);
    // Slot 1 of an MSS element is the number of its group, counted from 1. The two springs are put
    // on groups 2 and 3, the ones that the deletion will remove.
    SetCData2LongData(Row(GetVK08MssData(m), 0), 1, 2);
    SetCData2LongData(Row(GetVK08MssData(m), 1), 1, 3);
  });
  // The pointer is kept through the deletion and the undo, so the document has to change its model
  // in place and not swap it for another one.
  CVK08Data* m = doc->GetModel();
  auto groups = [&] { return GroupEnds(m); };
  // Each pair is the lower and upper floor of a group, with 0 for the base. 2FL is floor 2, so it
  // ends group 2 and starts group 3; group 1 runs from 0 to 1 and is left alone.
  ASSERT_EQ(groups(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_FALSE(Grey("0,5"));

  Select("0,2,3,1");  // 2FL
  boxes.set_answer(plat::kIdYes);
  EXPECT_TRUE(tree.OnCommand(ID_TREE_DELETE_STORY));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "層「2FL」を削除します。\n要素群「2」、「3」とその要素も削除されます。\nよろしいですか？\n"
            "（［編集］→［元に戻す］で取り消せます）");
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR2);
  EXPECT_EQ(GetVK08FlorDataNum(m), 2);
  EXPECT_EQ(groups(), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(GetVK08MssDataNum(m), 0);
  // The storey table shrinks with the floors and must come back with the same undo.
  EXPECT_EQ(GetVK08KaiDataNum(m), 2);
  EXPECT_EQ(Text("0,2"), "剛床:2");
  EXPECT_TRUE(Grey("0,5")) << "the springs left with their groups";

  doc->Undo(nullptr);
  // Groups, springs, storeys and floors were removed in one submission, which is why a single undo
  // restores them all.
  EXPECT_EQ(groups(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(GetVK08MssDataNum(m), 2);
  EXPECT_EQ(GetVK08KaiDataNum(m), 3);
  EXPECT_EQ(Text("0,2"), "剛床:3");
  EXPECT_EQ(Text("0,2,3,1"), "2FL");
  EXPECT_FALSE(Grey("0,5"));
}

// The question before a storey goes names what goes with it: the element groups that stand on
// its floor and the nodes on it, by the numbers of the node grid's rows.
TEST_F(TreeTest, DeletingAStoryNamesTheGroupsAndTheNodesOnItsFloor) {
  // The ending shared by all questions. It follows on the same line when nothing else is deleted
  // and on a new line after a list of groups or nodes.
  const std::string tail = "よろしいですか？\n（［編集］→［元に戻す］で取り消せます）";
  struct Case {
    const char* what;
    int groups;              // k = 1.. from floor k - 1 to floor k
    std::vector<int> nodes;  // the floor of each node (0 the base)
    std::string question;
    // Nodes above the deleted floor move down by one. From {0, 2, 3, 2} the second and fourth node
    // go, and the one on floor 3 is then on floor 2, which leaves {0, 2}.
    std::vector<int> left;  // the floors of the nodes after a Yes
  } cases[] = {
      {"nodes only", 0, {0, 2, 3, 2}, "層「2FL」を削除します。\n節点2、4も削除されます。\n" + tail, {0, 2}},
      {"groups and a node", 3, {2, 1}, "層「2FL」を削除します。\n要素群「2」、「3」とその要素も削除されます。\n節点1も削除されます。\n" + tail, {1}},
      {"nothing on the floor", 1, {0, 1, 3}, "層「2FL」を削除します。" + tail, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reload([&](CVK08Data* m) {
      MakeSample(m);
      // Emptied first, so that the sample's own groups take no part and the question depends on
      // the case alone.
      SetVK08ElmGroupDataItemNum(m, 0, 0);
      SetVK08ElmGroupDataItemNum(m, c.groups, c.groups);
      SetVK08SettenDataNum(m, static_cast<int>(c.nodes.size()));
      for (size_t i = 0; i < c.nodes.size(); ++i)
        SetCData2LongData(Row(GetVK08SettenData(m), static_cast<int>(i)), 0, c.nodes[i]);
    });
    // Boxes pile up over the loop, and exactly one question is expected in each case.
    boxes.boxes.clear();
    Select("0,2,3,1");  // 2FL
    boxes.set_answer(plat::kIdYes);
    EXPECT_TRUE(tree.OnCommand(ID_TREE_DELETE_STORY));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.question);
    std::vector<int> left;
    for (int i = 0; i < GetVK08SettenDataNum(doc->GetModel()); ++i)
      left.push_back(GetCData2LongData(Row(GetVK08SettenData(doc->GetModel()), i), 0));
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(TreeTest, DeletingTheOnlyFloorFromTheMenuGreysTheFloorItems) {
  Reload([](CVK08Data* m) {
    MakeSample(m);
    SetVK08FlorDataItemNum(m, 1);
  });
  Select("0,2,3,0");
  boxes.set_answer(plat::kIdYes);
  // Called directly instead of through the command id. With one floor its item is 0,2,3,0, and
  // deleting it must leave the folder grey and without children.
  tree.OnDeleteStory();
  EXPECT_EQ(GetVK08FlorDataNum(doc->GetModel()), 0);
  EXPECT_TRUE(Grey("0,2,3"));
  EXPECT_TRUE(ChildKeys("0,2,3").empty());
}

// A new frame takes the index of the selected one and moves that frame and the following ones up:
// adding at X2 gives X1, the new frame, X2. A deletion removes the selected frame itself. X and Y
// frames take the same path and differ in direction and update kind.
TEST_F(TreeTest, FramesAreAddedBeforeAndDeletedAtTheSelectedFrame) {
  struct Case {
    int command;
    const char* select;
    int isX;
    int kind;
    // The frame names expected afterwards, in table order. An empty string stands for the new
    // frame, whose name is not laid down here.
    std::vector<std::string> names;
  } cases[] = {
      {ID_TREE_ADD_FRAME_X, "0,3,1", 1, UPDATE_FRAM_X, {"X1", "", "X2"}},
      {ID_TREE_DELETE_FRAME_X, "0,3,0", 1, UPDATE_FRAM_X, {"X2"}},
      {ID_TREE_ADD_FRAME_Y, "0,4,0", 0, UPDATE_FRAM_Y, {"", "Y1"}},
      {ID_TREE_DELETE_FRAME_Y, "0,4,0", 0, UPDATE_FRAM_Y, {}},
  };
  boxes.set_answer(plat::kIdYes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Reload(MakeSample);
    doc->submissions.clear();
    Select(c.select);
    // Read before the command runs, since the items and their indexes are different afterwards.
    long index = L(c.select, NODE_MENUINDEX);
    ASSERT_TRUE(tree.OnCommand(c.command));
    ASSERT_EQ(doc->submissions.size(), 1u);
    EXPECT_EQ(doc->submissions[0].kind, c.kind);
    EXPECT_EQ(doc->submissions[0].index1, index);
    EXPECT_EQ(doc->submissions[0].index2, 0);
    EXPECT_EQ(doc->submissions[0].flags, 0x111);
    CVK08Data* m = doc->GetModel();
    ASSERT_EQ(GetVK08FramDataNum(m, c.isX), static_cast<int>(c.names.size()));
    std::string folder = c.isX ? "0,3" : "0,4";
    ASSERT_EQ(ChildKeys(folder).size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i) {
      if (!c.names[i].empty()) {
        EXPECT_EQ(Str(Row(GetVK08FramData(m, c.isX), i), 0), c.names[i]);
      }
      // The name of the new frame is compared as well: whatever the record holds, the label has to
      // show the same.
      EXPECT_EQ(Text(folder + "," + std::to_string(i)), Str(Row(GetVK08FramData(m, c.isX), i), 0));
    }
    // Deleting the only Y frame leaves its folder in place, grey and empty.
    EXPECT_EQ(Grey(folder), c.names.empty());
  }
}

TEST_F(TreeTest, CommandsWithoutASelectionSubmitNothing) {
  Reload(MakeSample);
  fake.SelectItem({});
  // The ids are recognised and count as handled, though there is no item to work on. An id that
  // the tree does not know gives false, so that the caller can pass it on.
  for (int id : {ID_TREE_ADD_STORY, ID_TREE_DELETE_STORY, ID_TREE_ADD_FRAME_X, ID_TREE_DELETE_FRAME_Y})
    EXPECT_TRUE(tree.OnCommand(id));
  EXPECT_TRUE(doc->submissions.empty());
  EXPECT_FALSE(tree.OnCommand(32807));
}

// Only labels that are the name of a record can be typed over: floor points and single frames.
// Folders and fixed captions refuse, and so does a restoring-force entry, although it shows a
// name.
TEST_F(TreeTest, RenamingAllowsOnlyFloorsAndFrames) {
  Reload(MakeSample);
  struct Case {
    const char* key;
    bool allowed;
  } cases[] = {
      {"0,2,3,1", true},
      {"0,3,1", true},
      {"0,4,0", true},
      {"0,0", false},
      {"0,2,3", false},
      {"0,3", false},
      {"0,3,0,0", false},
      {"0,9,0", false},
  };
  for (const Case& c : cases) {
    Select(c.key);
    EXPECT_EQ(tree.OnBeginLabelEdit(), c.allowed) << c.key;
  }
  // The top item has no record, so the answer must not depend on reading one.
  fake.SelectItem(fake.GetRootItem());
  EXPECT_FALSE(tree.OnBeginLabelEdit());
}

TEST_F(TreeTest, RenamingAFloorOrFrameSubmitsTheTreesCopy) {
  Reload(MakeSample);
  Select("0,2,3,0");  // RFL, record 2
  tree.OnEndLabelEdit("屋上");
  ASSERT_EQ(doc->submissions.size(), 1u);
  // The tree names itself as sender and so gets no refresh from this update; the label has to be
  // right without it.
  EXPECT_EQ(doc->submissions[0].sender, &tree);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR);
  // The index is the row in the floor table. RFL is the first item but row 2, the last of three.
  EXPECT_EQ(doc->submissions[0].index1, 2);
  EXPECT_EQ(doc->submissions[0].index2, 2);
  EXPECT_EQ(doc->submissions[0].flags, 0x21);
  EXPECT_EQ(Str(Row(GetVK08FlorData(doc->GetModel()), 2), 0), "屋上");
  EXPECT_EQ(Text("0,2,3,0"), "屋上");

  Select("0,4,0");
  // Leaving the label as it was must not add a step to the undo history.
  tree.OnEndLabelEdit("Y1");  // unchanged
  EXPECT_EQ(doc->submissions.size(), 1u);
  tree.OnEndLabelEdit("YA");
  ASSERT_EQ(doc->submissions.size(), 2u);
  EXPECT_EQ(doc->submissions[1].kind, UPDATE_FRAM_Y);
  EXPECT_EQ(doc->submissions[1].index1, 0);
  EXPECT_EQ(Str(Row(GetVK08FramData(doc->GetModel(), 0), 0), 0), "YA");

  // Even if an edit ends on an item that cannot be renamed, nothing may be sent.
  Select("0,0");
  tree.OnEndLabelEdit("x");
  EXPECT_EQ(doc->submissions.size(), 2u);
}

// ---- drag and drop ----

TEST_F(TreeTest, DropsAreTakenOnlyBetweenItemsOfOneTag) {
  // Both items need the same tag, and it must not be empty: X and Y frames share one, so they mix
  // freely, while the two frame folders have none and refuse each other. Dropping an item on
  // itself is accepted.
  Reload(MakeSample);
  // clang-format off
  struct Case {
    const char* from;
    const char* to;
    bool taken;
  } cases[] = {
      {"0,3,0", "0,3,1", true},      {"0,3,0", "0,4,0", true},     {"0,3,0", "0,3,0", true},
      {"0,2,3,0", "0,2,3,2", true},  {"0,3,0", "0,2,3,0", false},  {"0,3,0", "0,3,0,0", false},
      {"0,3,0,0_100", "0,3,1", false}, {"0,3", "0,4", false},      {"0,3,0", "0,0", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(tree.CanDrop(Item(c.from), Item(c.to)), c.taken) << c.from << "->" << c.to;
  // An item without a tag cannot even be picked up, since no target would take it.
  EXPECT_FALSE(tree.CanDrag(Item("0,3,0,0_100")));
  EXPECT_FALSE(tree.CanDrag(Item("0,2,3")));
  EXPECT_TRUE(tree.CanDrag(Item("0,4,0")));
}

TEST_F(TreeTest, DroppingAnXFrameOnAYFrameCopiesAcrossDirections) {
  Reload(MakeSample);
  ASSERT_TRUE(tree.Drop(Item("0,3,1"), Item("0,4,0")));
  ASSERT_EQ(doc->submissions.size(), 1u);
  // Kind and index name the target of the copy, here Y frame 0, and not the X frame that was
  // dragged.
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FRAM_Y);
  EXPECT_EQ(doc->submissions[0].index1, 0);
  EXPECT_EQ(doc->submissions[0].index2, 0);
  EXPECT_EQ(doc->submissions[0].flags, 0x131);
  // The target keeps its name and takes the source's devices.
  CVK08Data* m = doc->GetModel();
  EXPECT_EQ(Str(Row(GetVK08FramData(m, 0), 0), 0), "Y1");
  // Y1 had the hand-typed device 100 and X2 has none. A count of 0 shows that the devices were
  // replaced and not added to the old ones.
  EXPECT_EQ(GetVK08FramElmDeviceNum(m, 0, 0, 100), 0);
  EXPECT_FALSE(Item("0,4,0,0_100")) << "the tree shows the copied devices";
  const std::string text = " フレーム [X2]=>[Y1] コピーしました";
  EXPECT_NE(std::find(frame.log.begin(), frame.log.end(), "status:" + text), frame.log.end());
  EXPECT_EQ(frame.log.back(), "caption:" + text);
}

TEST_F(TreeTest, DroppingFloorPointsCopiesThemOntoTheTargetFloor) {
  // Floor numbers run ahead of the indexes once a floor has been deleted.
  Reload([](CVK08Data* m) {
    MakeSample(m);
    // Deleting the first floor and filling up to three again gives floors whose numbers differ
    // from their rows. The points are stored under the floor number, so a copy that used the row
    // would reach the wrong floor.
    DeleteVK08FlorDataItem(m, 0);
    SetVK08FlorDataItemNum(m, 3);
    AddCData2ExtDataType3(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), 2)), 30), 2, 2, 2);
    AddCData2ExtDataType3(GetVK08HatenData(m, GetCData2No(Row(GetVK08FlorData(m), 2)), 30), 2, 2, 2);
  });
  CVK08Data* m = doc->GetModel();
  int32_t top = GetCData2No(Row(GetVK08FlorData(m), 2));
  int32_t bottom = GetCData2No(Row(GetVK08FlorData(m), 0));
  ASSERT_NE(bottom, 0) << "the fixture needs a floor whose number is not its index";
  ASSERT_EQ(GetCData2ExtSize(GetVK08HatenData(m, top, 30)), 2);
  ASSERT_EQ(GetCData2ExtSize(GetVK08HatenData(m, bottom, 30)), 0);

  // With three floors the first item is row 2 and the third is row 0, so the points go from the
  // top floor to the bottom one.
  ASSERT_TRUE(tree.Drop(Item("0,2,3,0"), Item("0,2,3,2")));
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_FLOR);
  EXPECT_EQ(doc->submissions[0].index1, 0);
  EXPECT_EQ(doc->submissions[0].index2, 0);
  // No tree flag is sent: the outline points of a floor appear nowhere in the tree, so no branch
  // has to be drawn again.
  EXPECT_EQ(doc->submissions[0].flags, 0);
  EXPECT_EQ(GetCData2ExtSize(GetVK08HatenData(m, bottom, 30)), 2);
  // The drop copies and does not move; the source keeps its two points.
  EXPECT_EQ(GetCData2ExtSize(GetVK08HatenData(m, top, 30)), 2);
  EXPECT_EQ(frame.log.back(), "caption:剛床の外周点 [" + Text("0,2,3,0") + "] => [" + Text("0,2,3,2") + "] コピーしました");
  doc->Undo(nullptr);
  EXPECT_EQ(GetCData2ExtSize(GetVK08HatenData(doc->GetModel(), bottom, 30)), 0);
}

// ---- restoring-force data ----

class RestReloadTest : public TreeTest {
 protected:
  // Adds to the isolated sample a device number 7 of type 93, the type that the written file names
  // in its record, so that the record read has a device to refer to.
  RestReloadTest() {
    Reload([](CVK08Data* m) {
      MakeSample(m);
      SetIsolation(m);
      CData2* device = AddCData2ExtDataType3(GetVK08DeviceListData(m), 10, 10, 5);
      SetCData2No(device, 7);
      SetCData2LongData(device, 0, 11);
      SetCData2LongData(device, 1, 12);
      SetCData2LongData(device, 2, 93);
    });
    // The case folders are looked for beside the document file, so the document needs a path
    // inside the temporary directory before a read can succeed.
    doc->SetPathName(dir.file("data/bldg.vkpd"), false);
    doc->submissions.clear();
    frame.log.clear();
  }
  // Writes data/<side>/<side>-RestData.mav with one record. The value ends up in slot 10 of the
  // first table row, which is where the tests look for it.
  void WriteRest(const char* side, const char* value = "1.5") {
    plat::CreateDirectories(dir.file(std::string("data/") + side));
    testsupport::WriteBytes(dir.file(std::string("data/") + side + "/" + side + "-RestData.mav"),
                            std::string("*RestData\n1,1,93,") + value + ",0.25,\n");
  }
};

TEST_F(RestReloadTest, AReadCaseReplacesTheTableAsOneUndoableEdit) {
  WriteRest("H");
  EXPECT_TRUE(tree.OnCommand(ID_TREE_REST_POSITIVE));
  EXPECT_TRUE(boxes.boxes.empty());
  // One submission makes one undo step, so the single undo below takes back the whole table.
  ASSERT_EQ(doc->submissions.size(), 1u);
  // The tree is the sender of this reload and ignores the broadcast, so the label and entries
  // tested below are ones it has refreshed itself.
  EXPECT_EQ(doc->submissions[0].sender, &tree);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_RELOAD);
  EXPECT_EQ(doc->GetRestCase(), REST_CASE_POSITIVE);
  CData2* row = Row(GetVK08RestData(doc->GetModel()), 0);
  EXPECT_EQ(GetCData2DoubleData(row, 10), 1.5);
  EXPECT_EQ(Text("0,9"), "特殊な復元力特性[正側]");
  // The entry names device 7, whose restoring-force type is 93.
  EXPECT_EQ(L("0,9,0", NODE_INVIEW2NO), 593);
  EXPECT_EQ(frame.log.front(), "wait:復元力特性データの再読込");
  // The wait notice that opened the log has been taken down again.
  EXPECT_FALSE(frame.waitShown);

  doc->Undo(nullptr);
  EXPECT_EQ(GetCData2DoubleData(Row(GetVK08RestData(doc->GetModel()), 0), 10), 0.0);
  EXPECT_EQ(L("0,9,0", NODE_INVIEW2NO), 657);
}

// Each of the three menu commands reads its own case folder: N standard, S negative side, H
// positive side, whichever case was read before.
TEST_F(RestReloadTest, EachCommandReadsTheFileOfItsOwnCase) {
  // Three different values, so that reading the folder of another case shows at once.
  WriteRest("N", "1.5");
  WriteRest("S", "2.5");
  WriteRest("H", "3.5");
  const struct {
    int command, side;
    double value;
    const char* label;
  } cases[] = {
      {ID_TREE_REST_NEGATIVE, REST_CASE_NEGATIVE, 2.5, "特殊な復元力特性[負側]"},
      {ID_TREE_REST_POSITIVE, REST_CASE_POSITIVE, 3.5, "特殊な復元力特性[正側]"},
      {ID_TREE_REST_STANDARD, REST_CASE_STANDARD, 1.5, "特殊な復元力特性[標準]"},
      {ID_TREE_REST_NEGATIVE, REST_CASE_NEGATIVE, 2.5, "特殊な復元力特性[負側]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    doc->submissions.clear();
    EXPECT_TRUE(tree.HandlesCommand(c.command));
    EXPECT_TRUE(tree.OnCommand(c.command));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(doc->submissions.size(), 1u);
    EXPECT_EQ(doc->GetRestCase(), c.side);
    EXPECT_EQ(GetCData2DoubleData(Row(GetVK08RestData(doc->GetModel()), 0), 10), c.value);
    EXPECT_EQ(Text("0,9"), c.label);
  }
}

TEST_F(RestReloadTest, AFailedReadKeepsTheDataSetOpenAndUnchanged) {
  // Only the standard case gets a file, so the data folder exists and the read fails on the one
  // that is asked for.
  WriteRest("N");
  CVK08Data* model = doc->GetModel();
  tree.ReloadRestoringForceData(REST_CASE_NEGATIVE);  // S/S-RestData.mav does not exist
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Restファイルの読み込みに失敗しました");
  EXPECT_TRUE(doc->submissions.empty());
  // The case changes only together with the data; after a failed read the label and the table
  // still belong to each other.
  EXPECT_EQ(doc->GetRestCase(), REST_CASE_STANDARD);
  // Still the same model object, not a reopened one with equal contents.
  EXPECT_EQ(doc->GetModel(), model);
  EXPECT_EQ(GetCData2DoubleData(Row(GetVK08RestData(doc->GetModel()), 0), 10), 0.0);
  EXPECT_EQ(Text("0,9"), "特殊な復元力特性[標準]");
  // Open editors have to survive the failure, as the data they show is unchanged.
  EXPECT_EQ(std::count(frame.log.begin(), frame.log.end(), "close-windows"), 0);
  // The notice must go on the failing path too, or the frame would seem busy for good.
  EXPECT_FALSE(frame.waitShown);
}

}  // namespace
