// A helper, a fake tree and the caller's records for the tests of the tree builder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brancor.h"
#include "Lodric.h"
#include "faketree.h"
#include "testsupport.h"

namespace brancortest {

// A node record's slot values.
inline int32_t Long(const CData2* record, int slot) { return GetCData2LongData(record, slot); }
inline std::string Str(const CData2* record, int slot) {
  char buffer[1024];
  GetCData2StrData(record, slot, buffer, sizeof buffer);
  return buffer;
}
inline std::string Name(const CData2* record) {
  char buffer[1024];
  GetCData2Name(record, buffer, sizeof buffer);
  return buffer;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { helper = CreateCBrancorHelper(); }
  void TearDown() override {
    DeleteCBrancorHelper(helper);
    for (CData2Ext* t : tables_) DeleteCData2Ext(t);
    for (CData2* r : records_) DeleteCData2(r);
  }

  // Writes a menu file whose ROOT holds `items` and reads it.
  int Read(const std::string& items, const std::string& root = "VERSION=\"1.0\" NAME=\"top\"") {
    testsupport::WriteBytes(dir.file("menu.xml"), "<ROOT " + root + ">\r\n" + items + "</ROOT>\r\n");
    return ReadBrancorTreeMenu(helper, dir.file("menu.xml").c_str());
  }
  int Make() { return MakeBrancorTreeMenu(&tree, helper); }
  // Read and make; the result of the make.
  int Build(const std::string& items) {
    EXPECT_EQ(Read(items), BRANCOR_OK);
    return Make();
  }

  CData2Ext* Info() { return GetBrancorTreeInfo(helper); }
  CData2* RecordOf(plat::TreeItem item) {
    const plat::TreeItemData data = tree.GetItemData(item);
    return data == 0 ? nullptr : GetCData2ExtData(Info(), static_cast<int>(data));
  }
  CData2* RecordAt(int32_t handle) { return GetCData2ExtData(Info(), handle); }
  plat::TreeItem Top() { return tree.GetRootItem(); }
  std::vector<plat::TreeItem> Items(plat::TreeItem parent) { return tree.Children(parent); }
  std::vector<plat::TreeItem> Items() { return tree.Children(Top()); }
  std::vector<std::string> Labels(plat::TreeItem parent) { return tree.ChildTexts(parent); }
  std::vector<std::string> Labels() { return tree.ChildTexts(Top()); }

  // A record owned by the test: doubles, longs and strings of the given values.
  CData2* Record(std::vector<double> d, std::vector<int32_t> l, std::vector<std::string> s, int32_t no = 0,
                 const char* name = "") {
    CData2* r = CreateCData2();
    Fill(r, d, l, s, no, name);
    records_.push_back(r);
    return r;
  }
  // A table owned by the test whose row i has the name "row<i>" in string 0, 10 * i in long 0,
  // i + 0.5 in double 0 and number 100 + i.
  CData2Ext* Table(int rows) {
    CData2Ext* t = CreateCData2Ext();
    Fill(AsCData2(t), {}, {}, {"header"}, 7, "table");
    for (int i = 0; i < rows; ++i)
      Fill(AddCData2ExtDataType3(t, 0, 0, 0), {i + 0.5}, {10 * i}, {"row" + std::to_string(i)}, 100 + i, "");
    tables_.push_back(t);
    return t;
  }
  static void Resize(CData2Ext* table, int rows) {
    while (GetCData2ExtSize(table) > rows) EraseCData2ExtData(table, GetCData2ExtSize(table) - 1);
    for (int i = GetCData2ExtSize(table); i < rows; ++i)
      Fill(AddCData2ExtDataType3(table, 0, 0, 0), {i + 0.5}, {10 * i}, {"row" + std::to_string(i)}, 100 + i, "");
  }

  testsupport::ScratchDir dir;
  testsupport::FakeTreeControl tree;
  CBrancorHelper* helper = nullptr;

 private:
  static void Fill(CData2* r, const std::vector<double>& d, const std::vector<int32_t>& l,
                   const std::vector<std::string>& s, int32_t no, const char* name) {
    SetCData2(r, static_cast<int>(d.size()), static_cast<int>(l.size()), static_cast<int>(s.size()));
    for (size_t i = 0; i < d.size(); ++i) SetCData2DoubleData(r, static_cast<int>(i), d[i]);
    for (size_t i = 0; i < l.size(); ++i) SetCData2LongData(r, static_cast<int>(i), l[i]);
    for (size_t i = 0; i < s.size(); ++i) SetCData2StrData(r, static_cast<int>(i), s[i].c_str());
    SetCData2No(r, no);
    SetCData2Name(r, name);
  }
  std::vector<CData2Ext*> tables_;
  std::vector<CData2*> records_;
};

}  // namespace brancortest
