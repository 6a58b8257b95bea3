// Copies between models: the rule of every table when the source lacks it, the item copies and
// pastes, access by update kind, and models that hold only their header.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_helpers.h"

namespace {

using namespace mt;
using testsupport::MessageRecorder;

using Get = std::function<CData2Ext*(CVK08Data*)>;

// Runs each listed function on a model without tables. Readers and adders must answer null and the
// counts in the second list 0, so a caller can probe a fresh model without checking for each table
// first. The last block covers the functions whose answer differs.
TEST(HeaderOnlyModel, EveryGetterAnswersAbsent) {
  Model m = HeaderOnly();
  // The function lists take a raw pointer, which the Model object m keeps owning for the whole
  // test.
  CVK08Data* p = m.get();
  // clang-format off
  const std::vector<std::pair<const char*, Get>> lists = {
      {"base", GetVK08BaseData}, {"stories", GetVK08KaiData}, {"floors", GetVK08FlorData},
      {"mss", GetVK08MssData}, {"mss devices", GetVK08MssDataElmDevice}, {"base mss", GetVK08BaseMssData},
      {"base mss devices", GetVK08BaseMssDataElmDevice}, {"element groups", GetVK08ElmGroupData},
      {"foundation", GetVK08KisoData}, {"wave groups", GetVK08WaveGroupData}, {"modes", GetVK08ModeData},
      {"nodes", GetVK08SettenData}, {"restoring force", GetVK08RestData}, {"output", GetVK08OutInfo1Data},
      {"device list", GetVK08DeviceListData}, {"device init list", GetVK08DeviceInitList},
      {"x frames", [](CVK08Data* m) { return GetVK08FramData(m, 1); }},
      {"y frames", [](CVK08Data* m) { return GetVK08FramData(m, 0); }},
      {"x sway", [](CVK08Data* m) { return GetVK08SwayData(m, 1); }},
      {"y sway devices", [](CVK08Data* m) { return GetVK08SwayDataElmDevice(m, 0); }},
      {"x rocking", [](CVK08Data* m) { return GetVK08RockData(m, 1); }},
      {"y rocking devices", [](CVK08Data* m) { return GetVK08RockDataElmDevice(m, 0); }},
      {"x grid", [](CVK08Data* m) { return GetVK08GridData(m, 0); }},
      {"z grid", [](CVK08Data* m) { return GetVK08GridData(m, 2); }},
      {"frame elements", [](CVK08Data* m) { return GetVK08FramElement(m, 1, 0); }},
      {"frame devices", [](CVK08Data* m) { return GetVK08FramElmDevice(m, 0, 0); }},
      {"points", [](CVK08Data* m) { return GetVK08HatenData(m, 0, 30); }},
      {"foundation points", [](CVK08Data* m) { return GetVK08KisoHatenData(m, 0); }},
      {"cases", [](CVK08Data* m) { return GetVK08WaveCaseData(m, 0); }},
      {"set stories", [](CVK08Data* m) { return SetVK08KaiData(m, GetVK08KaiData(m)); }},
  };
  // clang-format on
  for (auto& [label, get] : lists) EXPECT_EQ(get(p), nullptr) << label;

  // clang-format off
  const std::vector<std::pair<const char*, std::function<int(CVK08Data*)>>> counts = {
      {"stories", GetVK08KaiDataNum}, {"floors", GetVK08FlorDataNum}, {"mss", GetVK08MssDataNum},
      {"base mss", GetVK08BaseMssDataNum}, {"element groups", GetVK08ElmGroupDataNum},
      {"foundation", GetVK08KisoDataNum}, {"wave groups", GetVK08WaveGroupDataNum},
      {"modes", GetVK08ModeDataNum}, {"nodes", GetVK08SettenDataNum}, {"restoring force", GetVK08RestDataNum},
      {"x frames", [](CVK08Data* m) { return GetVK08FramDataNum(m, 1); }},
      {"y sway", [](CVK08Data* m) { return GetVK08SwayDataNum(m, 0); }},
      {"x rocking", [](CVK08Data* m) { return GetVK08RockDataNum(m, 1); }},
      {"y grid", [](CVK08Data* m) { return GetVK08GridDataNum(m, 1); }},
      {"frame elements", [](CVK08Data* m) { return GetVK08FramElementNum(m, 1, 0); }},
      {"frame devices", [](CVK08Data* m) { return GetVK08FramElmDeviceNum(m, 1, 0, 100); }},
      {"cases", [](CVK08Data* m) { return GetVK08WaveCaseDataNum(m, 0); }},
      {"element type", [](CVK08Data* m) { return UpdateVK08DataElmTypeAll(m, 60); }},
      {"element type devices", [](CVK08Data* m) { return GetVK08ElmTypeDeviceNum(m, 120, 100); }},
      {"make cases", ChcekVK08WaveGroupMakeCase},
      {"story count", [](CVK08Data* m) { return SetVK08KaiDataItemNum(m, 3); }},
      {"floor count", [](CVK08Data* m) { return SetVK08FlorDataItemNum(m, 3); }},
      {"frame count", [](CVK08Data* m) { return SetVK08FramDataItemNum(m, 1, 3); }},
      {"mode count", [](CVK08Data* m) { return SetVK08ModeDataFlorNum(m, 3); }},
      {"restoring force count", [](CVK08Data* m) { return SetVK08RestDataItemNum(m, 3); }},
      {"delete case", [](CVK08Data* m) { return DeleteVK08WaveCaseDataItem(m, 0, 0); }},
  };
  // clang-format on
  for (auto& [label, count] : counts) EXPECT_EQ(count(p), 0) << label;

  // Adding or inserting needs its table to exist already: on a model without one these calls
  // answer null and do not make it. Tests that need rows therefore start from Full() instead of
  // HeaderOnly().
  EXPECT_EQ(AddVK08KaiDataItem(p), nullptr);
  EXPECT_EQ(InsertVK08FlorDataItem(p, 0), nullptr);
  EXPECT_EQ(AddVK08FramDataItem(p, 1), nullptr);
  EXPECT_EQ(AddVK08SwayDataItem(p, 1), nullptr);
  EXPECT_EQ(GetVK08WaveGroupDataItem(p, 0), nullptr);
  EXPECT_EQ(GetVK08WaveCaseDataItem(p, 0, 0), nullptr);
  EXPECT_EQ(GetVK08ElmTypeData(p, 60), nullptr);
  // Deleting a story or a frame answers 1 even though there is no table to delete from, unlike
  // deleting a wave case in the list above, which answers 0. The result is therefore no proof that
  // a row went.
  EXPECT_EQ(DeleteVK08KaiDataItem(p, 0), 1);
  EXPECT_EQ(DeleteVK08FramDataItem(p, 0, 0), 1);
  EXPECT_EQ(GetVK08DataVersion(p), 210);
  EXPECT_NE(GetMorrantData(p), nullptr);
  EXPECT_EQ(GetMorrantData(nullptr), nullptr);

  // Two count functions make their table.
  EXPECT_EQ(SetVK08GridDataItemNum(p, 1, 4), 4);
  // The grid now exists for axis 1 alone; the next line checks that axis 0 was not made along with
  // it.
  EXPECT_EQ(GetVK08GridDataNum(p, 1), 4);
  EXPECT_EQ(GetVK08GridData(p, 0), nullptr);
  // Axes run from 0 to 2. Axis 3 makes nothing, and its getter answers null as for an absent
  // table.
  EXPECT_EQ(SetVK08GridDataItemNum(p, 3, 4), 0);
  EXPECT_EQ(GetVK08GridData(p, 3), nullptr);
  // The second function that makes its table: asked for 3 groups on a model without any, it
  // answers 3 where the story, floor and frame counts above answer 0.
  EXPECT_EQ(SetVK08ElmGroupDataItemNum(p, 3, 2), 3);
}

// The check answers 1 when some part is held by both models and 0 when no part is. Stories in a
// alone give 0, stories in a and b give 1. The device list and the z grid each count as such a
// part too, since c and d share nothing else with the full model yet get 1.
TEST(CheckUpdate, SharedPartsOfTwoModels) {
  Model full = Full();
  Model a = HeaderOnly();
  Model b = HeaderOnly();
  EXPECT_EQ(CheckUpdateVK08DataBase(a.get(), b.get()), 0);
  CopyVK08DataKai(full.get(), a.get());
  EXPECT_EQ(CheckUpdateVK08DataBase(a.get(), b.get()), 0);
  CopyVK08DataKai(full.get(), b.get());
  EXPECT_EQ(CheckUpdateVK08DataBase(a.get(), b.get()), 1);
  Model c = HeaderOnly();
  CopyVK08DataDeviceList(full.get(), c.get());
  EXPECT_EQ(CheckUpdateVK08DataBase(c.get(), full.get()), 1);
  // Both models hold something, c the device list and a the stories, but nothing in common, so the
  // answer is 0.
  EXPECT_EQ(CheckUpdateVK08DataBase(c.get(), a.get()), 0);
  Model d = HeaderOnly();
  CopyVK08DataGrid(full.get(), d.get(), 2);
  EXPECT_EQ(CheckUpdateVK08DataBase(d.get(), full.get()), 1);
  EXPECT_EQ(CheckUpdateVK08DataBase(d.get(), a.get()), 0);
}

// What a part copy leaves in a destination that held the part when the source lacks it: no table,
// a table without rows, the single default foundation record, or base data at its defaults.
enum class After {
  kAbsent,
  kEmpty,
  kOneRecord,
  kFreshBase
};

// One table of the model with its getter, its copy function and the expected result for a source
// without it. The getter and the copy of one row must name the same direction or axis, otherwise
// the tests look at a table the copy never touched.
struct PartRule {
  const char* label;
  Get get;
  std::function<void(CVK08Data*, CVK08Data*)> copy;  // source, destination
  After after;
};

// Tables that exist once per direction or axis (frames, sway, rocking, grid) vanish when the
// source has none, while the others stay as tables. A new part needs a row here and a record in
// Busy, because an empty destination could not show that the copy cleared anything.
std::vector<PartRule> PartRules() {
  return {
      {"base", GetVK08BaseData, CopyVK08DataBase, After::kFreshBase},
      {"stories", GetVK08KaiData, CopyVK08DataKai, After::kEmpty},
      {"floors", GetVK08FlorData, CopyVK08DataFlor, After::kEmpty},
      {"x frames", [](CVK08Data* m) { return GetVK08FramData(m, 1); },
       [](CVK08Data* s, CVK08Data* d) { CopyVK08DataFram(s, d, 1); }, After::kAbsent},
      {"y frames", [](CVK08Data* m) { return GetVK08FramData(m, 0); },
       [](CVK08Data* s, CVK08Data* d) { CopyVK08DataFram(s, d, 0); }, After::kAbsent},
      {"mss", GetVK08MssData, CopyVK08DataMss, After::kEmpty},
      {"base mss", GetVK08BaseMssData, CopyVK08DataBaseMss, After::kEmpty},
      {"x sway", [](CVK08Data* m) { return GetVK08SwayData(m, 1); },
       [](CVK08Data* s, CVK08Data* d) { CopyVK08DataSway(s, d, 1); }, After::kAbsent},
      {"y rocking", [](CVK08Data* m) { return GetVK08RockData(m, 0); },
       [](CVK08Data* s, CVK08Data* d) { CopyVK08DataRock(s, d, 0); }, After::kAbsent},
      {"y grid", [](CVK08Data* m) { return GetVK08GridData(m, 1); },
       [](CVK08Data* s, CVK08Data* d) { CopyVK08DataGrid(s, d, 1); }, After::kAbsent},
      {"element groups", GetVK08ElmGroupData, CopyVK08DataElmGroup, After::kEmpty},
      {"foundation", GetVK08KisoData, CopyVK08DataKiso, After::kOneRecord},
      {"wave groups", GetVK08WaveGroupData, CopyVK08DataWaveGroup, After::kEmpty},
      {"modes", GetVK08ModeData, CopyVK08DataMode, After::kEmpty},
      {"nodes", GetVK08SettenData, CopyVK08DataSetten, After::kEmpty},
      {"output", GetVK08OutInfo1Data, CopyVK08DataOutInfo1, After::kEmpty},
      {"restoring force", GetVK08RestData, CopyVK08DataRest, After::kEmpty},
      {"device list", GetVK08DeviceListData, CopyVK08DataDeviceList, After::kEmpty},
  };
}

// A full model with at least one record in every table named above.
Model Busy() {
  // Full has to supply the tables first, since the add functions below answer null when their
  // table is absent.
  Model m = Full();
  CVK08Data* p = m.get();
  AddVK08KaiDataItem(p);
  AddVK08FlorDataItem(p);
  AddVK08FramDataItem(p, 1);
  AddVK08FramDataItem(p, 0);
  AddVK08MssDataItem(p);
  AddVK08BaseMssDataItem(p);
  // Just one X sway row: the deep-copy test adds another to a copied table and expects the name to
  // go on with number 2.
  AddVK08SwayDataItem(p, 1);
  AddVK08RockDataItem(p, 0);
  SetVK08GridDataItemNum(p, 1, 2);
  // Two groups with the default value 1. A group added later to a copy must carry that 1 in long
  // 2, which the deep-copy test checks.
  SetVK08ElmGroupDataItemNum(p, 2, 1);
  AddVK08KisoDataItem(p);
  AddVK08WaveGroupDataItem(p);
  SetVK08ModeDataFlorNum(p, 1);
  SetVK08SettenDataFlorNum(p, 1);
  Table out(CreateCData2Ext());
  AddCData2ExtDataType3(out.get(), 20, 20, 20);
  SetVK08OutInfo1Data(p, out.get());
  AddVK08RestDataItem(p);
  AddCData2ExtDataType3(GetVK08DeviceListData(p), 1, 3, 1);
  // A name that differs from the default, so that "Untitled" after a copy proves the base data was
  // really reset.
  SetCData2StrData(AsCData2(GetVK08BaseData(p)), 0, "Tower A");
  return m;
}

// Being a void function it may use ASSERT, which leaves this helper but not the test that called
// it. The row count is asserted before a row is read, so a wrong count does not lead to reading a
// row that is not there.
void ExpectAfter(CData2Ext* list, After after) {
  switch (after) {
    case After::kAbsent: EXPECT_EQ(list, nullptr); break;
    case After::kEmpty: EXPECT_EQ(Size(list), 0); break;
    case After::kOneRecord:
      ASSERT_EQ(Size(list), 1);
      EXPECT_EQ(Str(Row(list, 0), 0), "1FL");
      break;
    case After::kFreshBase:
      ASSERT_EQ(Size(list), 3);
      // Base data is read as a single record here, although it is also a list of three rows; its
      // name is string 0 of that record.
      EXPECT_EQ(Str(AsCData2(list), 0), "Untitled");
      break;
  }
}

// Each rule is tried twice against a header-only source: on a busy destination, where the part
// must end up as the rule says, and on a bare one, where the copy must not create it.
TEST(PartCopies, SourceWithoutThePartLeavesTheRuleOfEachTable) {
  for (const PartRule& rule : PartRules()) {
    SCOPED_TRACE(rule.label);
    // New models for every rule, so that one part's copy cannot change the starting point of the
    // next.
    Model source = HeaderOnly();
    // Header string 3 is a marker: finding it in the destination shows that a part copy brings the
    // header over even when the part itself is missing.
    SetCData2StrData(GetMorrantData(source.get()), 3, "stamp");
    Model destination = Busy();
    rule.copy(source.get(), destination.get());
    ExpectAfter(rule.get(destination.get()), rule.after);
    EXPECT_EQ(Str(GetMorrantData(destination.get()), 3), "stamp");  // the header travels
    // A destination without the part stays without it.
    Model bare = HeaderOnly();
    rule.copy(source.get(), bare.get());
    EXPECT_EQ(rule.get(bare.get()), nullptr);
  }
}

// The whole-model copy must follow the same table of rules as the part copies, so a rule changed
// for one has to change for the other.
TEST(PartCopies, WholeModelFromAHeaderOnlyModelEmptiesEveryPart) {
  Model destination = Busy();
  Model source = HeaderOnly();
  CopyVK08Data(source.get(), destination.get());
  for (const PartRule& rule : PartRules()) {
    SCOPED_TRACE(rule.label);
    ExpectAfter(rule.get(destination.get()), rule.after);
  }
  // The whole-model copy empties the device initial list as well, which the device list copy on
  // its own leaves alone.
  EXPECT_EQ(Size(GetVK08DeviceInitList(destination.get())), 0);
  // The x grid and the Y sway have no row of their own in PartRules and are checked here by hand;
  // like the other directions they end up absent.
  EXPECT_EQ(GetVK08GridData(destination.get(), 0), nullptr);
  EXPECT_EQ(GetVK08SwayData(destination.get(), 0), nullptr);
}

// Equal content is not enough: the first rows of source and copy must also be different objects,
// otherwise editing the view would change the source.
TEST(PartCopies, CopiesAreDeepAndCarryTheTable) {
  Model source = Busy();
  for (const PartRule& rule : PartRules()) {
    SCOPED_TRACE(rule.label);
    Model destination = HeaderOnly();
    rule.copy(source.get(), destination.get());
    CData2Ext* from = rule.get(source.get());
    CData2Ext* to = rule.get(destination.get());
    EXPECT_TRUE(SameTable(from, to));
    // Two absent tables must not pass as equal, so the copy also has to exist.
    ASSERT_NE(to, nullptr);
    if (Size(to) > 0) {
      EXPECT_NE(Row(to, 0), Row(from, 0));
    }
  }
  // Copied sway tables keep the source's name format; element groups their default value.
  Model view = HeaderOnly();
  CopyVK08DataSway(source.get(), view.get(), 1);
  // The source has one X sway row, so the row added to the copy is the second and gets X-Sw2. A
  // copy that lost the name format or the row would give another name.
  EXPECT_EQ(Str(AddVK08SwayDataItem(view.get(), 1), 0), "X-Sw2");
  CopyVK08DataElmGroup(source.get(), view.get());
  EXPECT_EQ(L(AddVK08ElmGroupDataItem(view.get()), 2), 1);
  // The device list copy leaves the device initial list alone.
  Model document = Full();
  // One record in the destination's initial list, which the copy must not touch, while its device
  // list must take over the one record of the source.
  AddCData2ExtDataType3(GetVK08DeviceInitList(document.get()), 1, 1, 1);
  CopyVK08DataDeviceList(source.get(), document.get());
  EXPECT_EQ(Size(GetVK08DeviceInitList(document.get())), 1);
  EXPECT_EQ(Size(GetVK08DeviceListData(document.get())), 1);
}

// What GetVK08Lodric hands back for each update kind, from a busy source into a view model.
TEST(UpdateKinds, CodeTable) {
  // One call of GetVK08Lodric. The result text says whether null, a list of the source or a list
  // of the destination is expected, and the getter then names which list of that model it is.
  struct Case {
    int code;
    int index;
    const char* result;  // which list comes back
    Get expected;        // applied to the destination (or the source for "source")
  };
  // Each of these makes a getter with its direction or axis fixed, so the rows below can hold it
  // as a plain function of the model.
  auto frame = [](int isX) { return [isX](CVK08Data* m) { return GetVK08FramData(m, isX); }; };
  auto grid = [](int axis) { return [axis](CVK08Data* m) { return GetVK08GridData(m, axis); }; };
  auto sway = [](int isX) { return [isX](CVK08Data* m) { return GetVK08SwayData(m, isX); }; };
  auto rock = [](int isX) { return [isX](CVK08Data* m) { return GetVK08RockData(m, isX); }; };
  // Kinds 61, 62, 71, 121 and 151 hand back the source's own list, so the caller then holds rows
  // of the source and not copies. Index 3 of kind 176 lies past the one wave group Busy adds and
  // gives null. Kinds 21 and 44 have no list of their own here and come back as the base data of
  // the destination.
  const Case cases[] = {
      {0, 0, "destination", GetVK08BaseData},
      {10, 0, "destination", GetVK08BaseData},
      {20, 0, "destination", GetVK08KaiData},
      {30, 0, "destination", GetVK08FlorData},
      {40, 0, "destination", frame(1)},
      {41, 0, "destination", [](CVK08Data* m) { return GetVK08FramElement(m, 1, 0); }},
      {42, 0, "destination", [](CVK08Data* m) { return GetVK08FramElmDevice(m, 1, 0); }},
      {50, 0, "destination", frame(0)},
      {51, 0, "destination", [](CVK08Data* m) { return GetVK08FramElement(m, 0, 0); }},
      {60, 0, "destination", GetVK08MssData},
      {61, 0, "source", GetVK08MssData},
      {62, 0, "source", GetVK08MssDataElmDevice},
      {70, 0, "destination", GetVK08BaseMssData},
      {71, 0, "source", GetVK08BaseMssData},
      {80, 0, "destination", grid(0)},
      {90, 0, "destination", grid(1)},
      {100, 0, "destination", grid(2)},
      {110, 0, "destination", GetVK08ElmGroupData},
      {120, 0, "destination", sway(1)},
      {121, -1, "source", sway(1)},
      {132, -1, "null", nullptr},  // the Y sway table has no rows
      {140, 0, "destination", rock(1)},
      {151, 0, "source", rock(0)},
      {160, 0, "destination", GetVK08KisoData},
      {170, 0, "destination", GetVK08WaveGroupData},
      {175, 0, "destination", [](CVK08Data* m) { return GetVK08WaveCaseData(m, 0); }},
      {176, 3, "null", nullptr},
      {180, 0, "destination", GetVK08ModeData},
      {190, 0, "destination", GetVK08SettenData},
      {211, 0, "destination", GetVK08RestData},
      {510, 0, "destination", GetVK08OutInfo1Data},
      {21, 0, "destination", GetVK08BaseData},
      {44, 0, "destination", GetVK08BaseData},
  };
  // The source is shared by all the cases, whereas the view is made anew for each, so a list found
  // in it came from that case's code.
  Model source = Busy();
  // Busy gives only the Y direction a rocking row; this adds one for X, so kinds 140 and 151 both
  // meet a filled table.
  AddVK08RockDataItem(source.get(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Model view = HeaderOnly();
    CData2Ext* got = GetVK08Lodric(source.get(), view.get(), c.code, c.index, 0);
    std::string result = c.result;
    // The expected getter is null in these rows, so it must not be called; this branch comes first
    // for that reason.
    if (result == "null") {
      EXPECT_EQ(got, nullptr);
    } else {
      CVK08Data* owner = result == "source" ? source.get() : view.get();
      ASSERT_NE(got, nullptr);
      // The addresses are compared, not the contents: an equal list belonging to the wrong model
      // must fail.
      EXPECT_EQ(got, c.expected(owner));
    }
  }
}

TEST(UpdateKinds, WhatEachCodeCopies) {
  Model source = Busy();
  // Tables that must exist in the view after the call and tables that must still be missing. The
  // second list shows that a code brings no more than it needs, for example that X frame elements
  // do not pull in the Y frames.
  struct Case {
    int code;
    std::vector<std::pair<const char*, Get>> present;
    std::vector<std::pair<const char*, Get>> absent;
  };
  const Case cases[] = {
      // clang-format off
      {41, {{"rest", GetVK08RestData}, {"x frames", [](CVK08Data* m) { return GetVK08FramData(m, 1); }}},
       {{"y frames", [](CVK08Data* m) { return GetVK08FramData(m, 0); }}}},
      {61, {{"mss", GetVK08MssData}}, {{"rest", GetVK08RestData}}},
      // The restoring-force definitions with every table whose elements name them.
      {211,
       {{"rest", GetVK08RestData}, {"y frames", [](CVK08Data* m) { return GetVK08FramData(m, 0); }},
        {"base mss", GetVK08BaseMssData}, {"x sway", [](CVK08Data* m) { return GetVK08SwayData(m, 1); }},
        {"rocking", [](CVK08Data* m) { return GetVK08RockData(m, 0); }}},
       {{"stories", GetVK08KaiData}}},
      // clang-format on
      {0, {{"stories", GetVK08KaiData}, {"device init", GetVK08DeviceInitList}}, {}},
      {33, {{"stories", GetVK08KaiData}, {"wave groups", GetVK08WaveGroupData}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Model view = HeaderOnly();
    // The returned list is ignored here; only what arrived in the header-only view counts.
    GetVK08Lodric(source.get(), view.get(), c.code, 0, 0);
    for (auto& [label, get] : c.present) EXPECT_NE(get(view.get()), nullptr) << label;
    for (auto& [label, get] : c.absent) EXPECT_EQ(get(view.get()), nullptr) << label;
  }
}

// For the element and device kinds of frames and springs, index -1 means no selection: the result
// is null and, by CheckUpdateVK08DataBase, the view has no part in common with the source. Sway is
// different, as kind 121 in the code table returns its list at -1.
TEST(UpdateKinds, NegativeIndexCopiesNothing) {
  Model source = Busy();
  for (int code : {41, 42, 51, 52, 61, 62, 71, 72}) {
    SCOPED_TRACE(code);
    Model view = HeaderOnly();
    EXPECT_EQ(GetVK08Lodric(source.get(), view.get(), code, -1, 0), nullptr);
    EXPECT_EQ(CheckUpdateVK08DataBase(view.get(), source.get()), 0);
  }
}

// A null result does not mean that nothing happened. In the first half the spring table is copied
// although it holds no rows to return; in the second the missing frames of the source remove the X
// frames of the destination.
TEST(UpdateKinds, EmptyElementTypeGivesNullAndSourceWithoutFramesDeletes) {
  Model source = Full();
  Model view = HeaderOnly();
  EXPECT_EQ(GetVK08Lodric(source.get(), view.get(), 61, 0, 0), nullptr);
  EXPECT_NE(GetVK08MssData(view.get()), nullptr);
  Model noFrames = HeaderOnly();
  Model document = Busy();
  EXPECT_EQ(GetVK08Lodric(noFrames.get(), document.get(), 41, 0, 0), nullptr);
  EXPECT_EQ(GetVK08FramData(document.get(), 1), nullptr);
}

// A model with frames X1 (3 elements), X2 (4 elements) and Y1 (3 elements); every element row
// and device row tagged with its frame and position.
Model FramesModel() {
  // The tags give every row a value of its own, so the tests can tell where a row came from after
  // a paste or a copy.
  Model m = Full();
  CVK08Data* p = m.get();
  SetVK08ElmGroupDataItemNum(p, 3, 0);
  AddVK08FramDataItem(p, 1);
  CData2* x2 = AddVK08FramDataItem(p, 1);
  AddVK08FramDataItem(p, 0);
  // Long 3 of a frame is its element count. It is set together with the length of the tables on
  // the next line, since the paste compares and reports the counts of the two frames.
  SetCData2LongData(x2, 3, 4);
  SetVK08FramDataItemElementNum(p, 1, 1, 4);
  for (int isX : {1, 0}) {
    for (int f = 0; f < GetVK08FramDataNum(p, isX); ++f) {
      CData2Ext* e = GetVK08FramElement(p, isX, f);
      CData2Ext* v = GetVK08FramElmDevice(p, isX, f);
      for (int i = 0; i < Size(e); ++i) {
        // The tag is direction, frame and row as decimal digits: row 3 of X2 gives 100 + 10 + 3 =
        // 113, row 0 of X1 gives 100 and row 2 of Y1 gives 2. The scheme holds while a frame has
        // at most ten rows and a direction at most ten frames.
        SetCData2LongData(Row(e, i), 20, isX * 100 + f * 10 + i);
        SetCData2LongData(Row(v, i), 20, isX * 100 + f * 10 + i);
        // The name has the same three digits but keeps its zeros: row 2 of Y1 is called 002 while
        // its tag is 2.
        SetCData2Name(Row(e, i), (std::to_string(isX) + std::to_string(f) + std::to_string(i)).c_str());
      }
    }
  }
  return m;
}

// The model block as written, without its time stamps (made, read, saved).
std::string Written(CVK08Data* model, const std::string& path) {
  // This clears the strings in the model that was passed in, so a caller should expect its header
  // to be changed by being written.
  for (int stamp : {0, 1}) SetCData2StrData(GetMorrantData(model), stamp, "");
  // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
  EXPECT_EQ(WriteModel(model, path), 1);
  return testsupport::WithoutStamps(testsupport::ReadBytes(path));
}

// The element tables of the frames and the case tables of the wave groups are written in the
// order their maps visit them. A copy, and a model read back, must visit them in the same order,
// or a data set undone to where it stood (its tables copied into a snapshot model, written, read
// and copied back), or only opened and saved, is written with other bytes than before.
TEST(MapCopies, ACopyAndAModelReadBackAreWrittenWithTheSameBytes) {
  testsupport::ScratchDir dir;
  Model built = FramesModel();
  // Two more X frames: four element tables, the first sixteen record numbers share a bucket.
  for (int i = 0; i < 2; ++i) AddVK08FramDataItem(built.get(), 1);
  // Every group gets one case, so each of the three has a case table of its own to be kept in
  // order.
  for (int g = 0; g < 3; ++g) AddVK08WaveGroupDataItem(built.get());
  for (int g = 0; g < 3; ++g) AddVK08WaveCaseDataItem(built.get(), g);
  ASSERT_EQ(GetVK08FramDataNum(built.get(), 1), 4);
  // The parts with maps, as an editor's copy hands them to the document.
  auto parts = [](CVK08Data* s, CVK08Data* d) {
    CopyVK08DataFram(s, d, 1);
    CopyVK08DataWaveGroup(s, d);
  };
  // The reference bytes come from a copy of the built model, not from the built model itself. The
  // test therefore says that further copies keep the order, not that the built model would be
  // written the same way.
  Model m = HeaderOnly();
  parts(built.get(), m.get());
  CVK08Data* p = m.get();
  const std::string original = Written(p, dir.file("original.vkpd"));

  const std::vector<std::pair<const char*, std::function<void(CVK08Data*)>>> ways = {
      {"copy", [&](CVK08Data* d) { parts(p, d); }},
      {"read back", [&](CVK08Data* d) { ASSERT_EQ(ReadModel(d, dir.file("original.vkpd")), 1); }},
      {"undone through a snapshot",
       [&](CVK08Data* d) {
         // The tables first reach d directly and are then replaced by those that went through the
         // snapshot file, as when an edit is undone.
         parts(p, d);
         Model snapshot = HeaderOnly();
         parts(d, snapshot.get());
         ASSERT_EQ(WriteModel(snapshot.get(), dir.file("snapshot.tmp")), 1);
         Model back = HeaderOnly();
         ASSERT_EQ(ReadModel(back.get(), dir.file("snapshot.tmp")), 1);
         parts(back.get(), d);
       }},
  };
  for (const auto& [label, make] : ways) {
    SCOPED_TRACE(label);
    Model made = HeaderOnly();
    // An ASSERT inside one of the functions above leaves only that function. This wrapper turns
    // such a failure into the end of the test, so a half-made model is not compared.
    ASSERT_NO_FATAL_FAILURE(make(made.get()));
    // The comparison sits inside EXPECT_TRUE, so a failure reports false and does not print both
    // byte strings.
    EXPECT_TRUE(Written(made.get(), dir.file("made.vkpd")) == original);
    // And again from what was made: the order does not turn with every pass.
    Model again = HeaderOnly();
    parts(made.get(), again.get());
    EXPECT_TRUE(Written(again.get(), dir.file("again.vkpd")) == original);
  }
}

// Pastes X2 with 4 elements onto Y1 with 3. Bit 1 of the flags pastes row by row within the rows
// the destination has, bit 2 keeps the destination's names, and 3 does both.
TEST(FramePaste, ConfirmationAndFlags) {
  struct Case {
    const char* label;
    int flags;
    int answer;
    int rows;        // element rows of Y1 afterwards
    int copiedRows;  // leading rows tagged from X2
    bool keepsNames;
    int32_t count;  // Y1 long 3
  };
  // Answering no leaves 3 rows with Y1's own tags and names. A whole-table paste grows Y1 to 4
  // rows and takes over the count 4, while row by row stops after 3 rows and keeps the count 3, so
  // the fourth row of X2 is dropped.
  const Case cases[] = {
      {"no changes nothing", 0, plat::kIdNo, 3, 0, true, 3},
      {"whole table", 0, plat::kIdYes, 4, 4, false, 4},
      {"keep names", 2, plat::kIdYes, 4, 4, true, 4},
      {"row by row keeping names", 3, plat::kIdYes, 3, 3, true, 3},
      {"row by row", 1, plat::kIdYes, 3, 3, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Model source = FramesModel();
    Model destination = FramesModel();
    CData2* y1 = Row(GetVK08FramData(destination.get(), 0), 0);
    // The record number ties a frame to its element tables, so a paste has to keep the
    // destination's number even when it takes over name and count.
    int32_t y1No = GetCData2No(y1);
    // Catches the message box and gives the answer of the case; it has to exist before the paste
    // that raises the question.
    MessageRecorder recorder(c.answer);
    CopyDataVK08DataFramItem(source.get(), destination.get(), 1, 0, 1, 0, c.flags);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text,
              "コピー元：X2[要素数:4]\nコピー先：Y1[要素数:3]\n要素数が違います。コピーしますか？");
    // The low four bits of a message box style select its buttons; the mask leaves out the icon
    // and other bits.
    EXPECT_EQ(recorder.boxes[0].style & 0x0F, static_cast<unsigned>(plat::kMbYesNo));
    EXPECT_EQ(GetCData2No(y1), y1No);
    EXPECT_EQ(L(y1, 3), c.count);
    // In the case answered with no, zero copied rows stand for an unchanged frame, which must
    // still be called Y1.
    bool copied = c.copiedRows > 0;
    EXPECT_EQ(Str(y1, 0), copied && !c.keepsNames ? "X2" : "Y1");
    CData2Ext* e = GetVK08FramElement(destination.get(), 0, 0);
    CData2Ext* v = GetVK08FramElmDevice(destination.get(), 0, 0);
    ASSERT_EQ(Size(e), c.rows);
    ASSERT_EQ(Size(v), c.rows);
    for (int i = 0; i < c.rows; ++i) {
      SCOPED_TRACE(i);
      // Copied rows carry X2's tags, 110 + i. Rows that were not copied keep Y1's own, which are
      // just i because direction and frame are both 0.
      int32_t tag = i < c.copiedRows ? 110 + i : i;
      EXPECT_EQ(L(Row(e, i), 20), tag);
      EXPECT_EQ(L(Row(v, i), 20), tag);
      // Y1 had names for three rows only, so for the fourth row of a whole-table paste there is no
      // old name to compare with.
      if (i < 3) {
        EXPECT_EQ(Name(Row(e, i)), (c.keepsNames ? "00" : "11") + std::to_string(i));
      }
    }
  }
}

// X1 and Y1 both have 3 elements, so no question appears. The recorder is set to answer no, so an
// unwanted question would also stop the paste, and tag 100 from X1 would not arrive.
TEST(FramePaste, EqualCountsAskNothingAndMissingTablesEndIt) {
  MessageRecorder recorder(plat::kIdNo);
  Model source = FramesModel();
  Model destination = FramesModel();
  CopyDataVK08DataFramItem(source.get(), destination.get(), 1, 0, 0, 0, 0);
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(L(Row(GetVK08FramElement(destination.get(), 0, 0), 0), 20), 100);
  // A source without frames takes the destination's Y frames away, as the part copy does. The
  // other way round, a destination without frames does not get any.
  Model noFrames = HeaderOnly();
  CopyDataVK08DataFramItem(noFrames.get(), destination.get(), 1, 0, 0, 0, 0);
  EXPECT_EQ(GetVK08FramData(destination.get(), 0), nullptr);
  CopyDataVK08DataFramItem(source.get(), noFrames.get(), 1, 0, 0, 0, 0);
  EXPECT_EQ(GetVK08FramData(noFrames.get(), 0), nullptr);
}

TEST(FrameCopies, ElementTablesOfOneFrame) {
  Model source = FramesModel();
  Model view = HeaderOnly();
  CopyVK08DataFramElement(source.get(), view.get(), 1, 1);
  // Both X frames arrive as records, but only the one at index 1 brings its tables, so the table
  // of frame 0 is null and must be checked before use.
  EXPECT_EQ(GetVK08FramDataNum(view.get(), 1), 2);
  EXPECT_EQ(GetVK08FramElementNum(view.get(), 1, 1), 4);
  EXPECT_EQ(GetVK08FramElement(view.get(), 1, 0), nullptr);
  EXPECT_EQ(L(Row(GetVK08FramElmDevice(view.get(), 1, 1), 3), 20), 113);

  // The device copy brings the frame records and device rows but not the element table, so a view
  // filled this way holds only one of a frame's two tables.
  Model devicesOnly = HeaderOnly();
  CopyVK08DataFramElmDevice(source.get(), devicesOnly.get(), 0, 0);
  EXPECT_EQ(GetVK08FramDataNum(devicesOnly.get(), 0), 1);
  EXPECT_EQ(GetVK08FramElement(devicesOnly.get(), 0, 0), nullptr);

  // A whole frame into a model that holds every frame's element table.
  Model document = FramesModel();
  // The document starts from the same tags as the source, so a changed value is needed to see that
  // the row was copied: 999 replaces 112.
  SetCData2LongData(Row(GetVK08FramElement(source.get(), 1, 1), 2), 20, 999);
  EXPECT_EQ(CopyVK08DataFramItem(source.get(), document.get(), 1, 1), 1);
  EXPECT_EQ(L(Row(GetVK08FramElement(document.get(), 1, 1), 2), 20), 999);
  Model none = HeaderOnly();
  // Here 0 reports that the source had no frames, yet the call still changes the document by
  // removing its X frames.
  EXPECT_EQ(CopyVK08DataFramItem(none.get(), document.get(), 1, 0), 0);
  EXPECT_EQ(GetVK08FramData(document.get(), 1), nullptr);
}

// A frame inserted in the source and copied by its index: the destination numbers its next frame
// past the inserted one's record number, so that no two frames, and no two element tables, share
// one.
TEST(FrameCopies, AnItemCopyTakesTheCounterWithTheRecords) {
  // The copy gives the document the inserted frame followed by X1 and X2, so the frame added next
  // stands at index 3.
  Model document = FramesModel();
  Model work = HeaderOnly();
  CopyVK08Data(document.get(), work.get());
  CData2* inserted = InsertVK08FramDataItem(work.get(), 1, 0);
  ASSERT_NE(inserted, nullptr);
  ASSERT_EQ(CopyVK08DataFramItem(work.get(), document.get(), 1, 0), 1);
  CData2* next = AddVK08FramDataItem(document.get(), 1);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(GetCData2No(next), GetCData2No(inserted));
  // Tables are looked up by the frame's record number. If the first and the fourth frame had the
  // same number, both calls would return one table and editing one frame would change the other.
  EXPECT_NE(GetVK08FramElement(document.get(), 1, 0), GetVK08FramElement(document.get(), 1, 3));
}

// An item copy that takes back the records from before a frame was added (its adding undone)
// takes the frame's element tables away with them, and one that takes back a deleted frame finds
// its tables where they were: either way the destination is written as it was before, with no
// table under a number the counter gives out again, and the frames that stay keep theirs.
TEST(FrameCopies, AnItemCopyTakenBackLeavesTheTablesAsTheyWere) {
  testsupport::ScratchDir dir;
  struct Case {
    const char* what;
    // The flag also decides the expected count after the edit: from 4 X frames, 5 when one is
    // inserted and 3 when the first is deleted.
    bool insert;  // a frame added before the first, else the first deleted
  };
  const Case cases[] = {{"adding undone", true}, {"deletion undone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model document = FramesModel();
    // Two frames more: their numbers share a bucket of the table map with the first ones'.
    for (int i = 0; i < 2; ++i) AddVK08FramDataItem(document.get(), 1);
    Model before = HeaderOnly();
    CopyVK08Data(document.get(), before.get());
    // The reference is written from the copy made before the edit, so writing it does not clear
    // the header strings of the document.
    const std::string original = Written(before.get(), dir.file("before.vkpd"));
    Model work = HeaderOnly();
    CopyVK08Data(document.get(), work.get());
    if (c.insert) {
      ASSERT_NE(InsertVK08FramDataItem(work.get(), 1, 0), nullptr);
    } else {
      DeleteVK08FramDataItem(work.get(), 1, 0);
    }
    // Carries the edit into the document, as an editor would. The next line makes sure it arrived,
    // since undoing an edit that never happened would prove nothing.
    CopyVK08DataFramItem(work.get(), document.get(), 1, 0);
    ASSERT_EQ(GetVK08FramDataNum(document.get(), 1), c.insert ? 5 : 3);
    if (c.insert) {
      // Elements typed for the new frame.
      SetVK08FramDataItemElementNum(document.get(), 1, 0, 3);
      ASSERT_EQ(Size(GetVK08FramElement(document.get(), 1, 0)), 3);
      // A value that occurs in no other row of the model. If the table of the undone frame stayed
      // behind in the document, it would show up in the written bytes.
      SetCData2LongData(Row(GetVK08FramElement(document.get(), 1, 0), 0), 20, 777);
    }
    // Taken back as an undo takes it: the records from before, with the table of the frame that
    // was at the index.
    ASSERT_EQ(CopyVK08DataFramItem(before.get(), document.get(), 1, 0), 1);
    EXPECT_TRUE(Written(document.get(), dir.file("after.vkpd")) == original);
    // X1 is back at index 0 with tag 100 and X2 follows with 110, so each frame found its own
    // table again and not its neighbour's.
    EXPECT_EQ(L(Row(GetVK08FramElement(document.get(), 1, 0), 0), 20), 100);
    EXPECT_EQ(L(Row(GetVK08FramElement(document.get(), 1, 1), 0), 20), 110);
    EXPECT_EQ(L(Row(GetVK08FramElement(document.get(), 0, 0), 0), 20), 0) << "the Y frame";
  }
}

// Follows one floor and its points into a model with floors and into one without, then copies the
// points alone.
TEST(FloorCopies, OneFloorAndItsPoints) {
  Model source = Full();
  AddVK08FlorDataItem(source.get());
  CData2* floor = AddVK08FlorDataItem(source.get());
  SetCData2StrData(floor, 0, "RFL");
  for (int i = 0; i < 3; ++i) SetCData2No(AddCData2ExtDataType3(GetVK08HatenData(source.get(), 1, 30), 10, 20, 5), i);
  Model document = Full();
  AddVK08FlorDataItem(document.get());
  AddVK08FlorDataItem(document.get());
  CopyVK08DataFlorItem(source.get(), document.get(), 1);
  CData2* copied = Row(GetVK08FlorData(document.get()), 1);
  EXPECT_EQ(Str(copied, 0), "RFL");
  // The points were added straight to the point table and long 1 of the source floor was never set
  // here, so the 3 shows that the floor copy fills in the point count.
  EXPECT_EQ(L(copied, 1), 3);
  EXPECT_TRUE(SameTable(GetVK08HatenData(source.get(), 1, 30), GetVK08HatenData(document.get(), 1, 30)));
  // Into a view without floors: the whole list comes along.
  Model view = HeaderOnly();
  CopyVK08DataFlorItem(source.get(), view.get(), 1);
  EXPECT_EQ(GetVK08FlorDataNum(view.get()), 2);
  EXPECT_EQ(Size(GetVK08HatenData(view.get(), 1, 30)), 3);
  // Foundation records the same way.
  AddVK08KisoDataItem(source.get());
  // Index 1 is the record just added, because a full model already has a foundation record at
  // index 0; the view gets both.
  CopyVK08DataKisoItem(source.get(), view.get(), 1);
  EXPECT_EQ(GetVK08KisoDataNum(view.get()), 2);
  EXPECT_NE(GetVK08KisoHatenData(view.get(), 1), nullptr);

  // Points of one floor onto another: no header, no point count.
  SetCData2StrData(GetMorrantData(source.get()), 3, "stamp");
  CopyDataVK08DataHatenData(source.get(), document.get(), 1, 0, 0);
  EXPECT_EQ(Size(GetVK08HatenData(document.get(), 0, 30)), 3);
  // The three points are there but the count of the receiving floor stays 0. Unlike the floor
  // copy, this one leaves the count to the caller.
  EXPECT_EQ(L(Row(GetVK08FlorData(document.get()), 0), 1), 0);
  // The stamp set on the source did not arrive, so copying points alone leaves the destination's
  // header as it was.
  EXPECT_EQ(Str(GetMorrantData(document.get()), 3), "");
  CopyDataVK08DataHatenData(source.get(), document.get(), 1, 7, 0);  // no such floor: nothing
}

// A model with groups G1 (3 cases) and G2 (2 cases), each case tagged.
Model WavesModel() {
  Model m = Full();
  for (int g = 0; g < 2; ++g) {
    AddVK08WaveGroupDataItem(m.get());
    for (int c = 0; c < 3 - g; ++c) {
      AddVK08WaveCaseDataItem(m.get(), g);
      // Group 0 gets the tags 10, 11 and 12, group 1 gets 20 and 21, so a tag shows both the group
      // and the case it came from.
      SetCData2LongData(GetVK08WaveCaseDataItem(m.get(), g, c), 0, 10 * (g + 1) + c);
    }
    // Long 0 of a group is its case count, which the group copies use; it is set by hand to match
    // the cases added above.
    SetCData2LongData(GetVK08WaveGroupDataItem(m.get(), g), 0, 3 - g);
  }
  return m;
}

TEST(WaveCopies, GroupItemResizesToTheGroupsCaseCount) {
  Model source = WavesModel();
  // The group now claims 2 cases while its table still has 3, so the test can tell which of the
  // two the copy follows.
  SetCData2LongData(GetVK08WaveGroupDataItem(source.get(), 0), 0, 2);
  Model view = HeaderOnly();
  // The item copy follows the group's count: it returns 2 and the view gets 2 cases. The case copy
  // below goes by the table and brings all 3.
  EXPECT_EQ(CopyVK08DataWaveGroupItem(source.get(), view.get(), 0), 2);
  EXPECT_EQ(GetVK08WaveCaseDataNum(view.get(), 0), 2);
  EXPECT_EQ(CopyVK08DataWaveCase(source.get(), view.get(), 0), 3);
  EXPECT_EQ(GetVK08WaveCaseDataNum(view.get(), 0), 3);
  // The source has groups 0 and 1, so index 5 copies nothing and answers 0.
  EXPECT_EQ(CopyVK08DataWaveGroupItem(source.get(), view.get(), 5), 0);
  Model none = HeaderOnly();
  EXPECT_EQ(CopyVK08DataWaveGroupItem(none.get(), view.get(), 0), 0);
  // A single-item copy from a source without wave groups removes the whole table, whereas the part
  // copy in PartRules leaves an empty one.
  EXPECT_EQ(GetVK08WaveGroupData(view.get()), nullptr);
}

// The flags mean the same as for frames: 1 goes row by row and keeps the two cases of the
// destination, 2 keeps its names. Without 1 the destination grows from two cases to three.
TEST(WaveCopies, GroupPasteFlags) {
  struct Case {
    int flags;
    int cases;   // cases of G2 afterwards
    int copied;  // leading cases tagged from G1
    bool keepsNames;
  };
  for (const Case& c : {Case{0, 3, 3, false}, Case{2, 3, 3, true}, Case{1, 2, 2, false}, Case{3, 2, 2, true}}) {
    SCOPED_TRACE(c.flags);
    Model source = WavesModel();
    Model destination = WavesModel();
    // A name no new case would get, so finding it afterwards proves that the old name was kept.
    SetCData2StrData(GetVK08WaveCaseDataItem(destination.get(), 1, 0), 0, "mine");
    CopyVK08DataWaveGroupItem2(source.get(), destination.get(), 0, 1, c.flags);
    CData2* group = GetVK08WaveGroupDataItem(destination.get(), 1);
    // The pasted group keeps its own record number 2 under every flag, and with it the link to its
    // own cases.
    EXPECT_EQ(GetCData2No(group), 2);
    EXPECT_EQ(L(group, 0), 3);
    EXPECT_EQ(Str(group, 0), c.keepsNames ? "Group-2" : "Group-1");
    ASSERT_EQ(GetVK08WaveCaseDataNum(destination.get(), 1), c.cases);
    for (int i = 0; i < c.copied; ++i) EXPECT_EQ(L(GetVK08WaveCaseDataItem(destination.get(), 1, i), 0), 10 + i);
    EXPECT_EQ(Str(GetVK08WaveCaseDataItem(destination.get(), 1, 0), 0), c.keepsNames ? "mine" : "Case-1");
  }
}

// The arguments are source group and case, then destination group and case, then the flags. The
// first paste puts case 2 of group 0, tagged 12, over case 0 of group 1 and keeps the name there.
TEST(WaveCopies, CasePaste) {
  Model source = WavesModel();
  Model destination = WavesModel();
  CopyVK08DataWaveCaseItem2(source.get(), destination.get(), 0, 2, 1, 0, 2);
  CData2* pasted = GetVK08WaveCaseDataItem(destination.get(), 1, 0);
  EXPECT_EQ(L(pasted, 0), 12);
  EXPECT_EQ(Str(pasted, 0), "Case-1");
  CopyVK08DataWaveCaseItem2(source.get(), destination.get(), 0, 2, 1, 1, 0);
  // With flag 0 the name comes along too: the third case of the source is called Case-3.
  EXPECT_EQ(Str(GetVK08WaveCaseDataItem(destination.get(), 1, 1), 0), "Case-3");
  CopyVK08DataWaveCaseItem2(source.get(), destination.get(), 0, 0, 1, 1, 1);  // row-by-row flag: nothing
  // Still 12 from the paste before; had the last call copied case 0, the tag would now be 10.
  EXPECT_EQ(L(GetVK08WaveCaseDataItem(destination.get(), 1, 1), 0), 12);
  Model none = HeaderOnly();
  // Even a paste of a single case removes the destination's wave groups when the source has none.
  CopyVK08DataWaveCaseItem2(none.get(), destination.get(), 0, 0, 0, 0, 0);
  EXPECT_EQ(GetVK08WaveGroupData(destination.get()), nullptr);
}

}  // namespace
