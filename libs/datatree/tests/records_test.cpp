// Records and tables through the exported functions: sizes, elements, texts, children,
// copies and comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Lodric.h"

namespace {

// A record from the library goes back through the library's own delete function, not through plain
// delete. unique_ptr skips the call when it holds null.
struct RecordDeleter {
  void operator()(CData2* p) const { DeleteCData2(p); }
};
// The table deletes its children along with itself, so a child pointer obtained from a table must
// not be wrapped in a Record as well, or it would be freed twice.
struct TableDeleter {
  void operator()(CData2Ext* p) const { DeleteCData2Ext(p); }
};
using Record = std::unique_ptr<CData2, RecordDeleter>;
using Table = std::unique_ptr<CData2Ext, TableDeleter>;

Record NewRecord() { return Record(CreateCData2()); }
Table NewTable() { return Table(CreateCData2Ext()); }

// The contents of a record's three arrays, taken out for comparison. Number and name are not part
// of it, so tests that care about those check them separately. The defaulted comparison uses == on
// the doubles: -0.0 equals 0.0, and a not-a-number makes two values unequal.
struct Values {
  std::vector<double> d;
  std::vector<int32_t> l;
  std::vector<std::string> s;
  bool operator==(const Values&) const = default;
};

// The sizes have to come first, because the element setters refuse an index outside the current
// array. Number and name stay as they were, and the results of the setters are not checked here.
void Fill(CData2* r, const Values& v) {
  SetCData2(r, static_cast<int>(v.d.size()), static_cast<int>(v.l.size()), static_cast<int>(v.s.size()));
  for (size_t i = 0; i < v.d.size(); ++i) SetCData2DoubleData(r, static_cast<int>(i), v.d[i]);
  for (size_t i = 0; i < v.l.size(); ++i) SetCData2LongData(r, static_cast<int>(i), v.l[i]);
  for (size_t i = 0; i < v.s.size(); ++i) SetCData2StrData(r, static_cast<int>(i), v.s[i].c_str());
}

// For short texts only: anything beyond 1,023 bytes is cut. The buffer is not initialised, so this
// relies on the getter writing a terminator even when the index is outside the array.
std::string Str(const CData2* r, int index) {
  char buf[1024];
  GetCData2StrData(r, index, buf, sizeof buf);
  return buf;
}

std::string Name(const CData2* r) {
  char buf[1024];
  GetCData2Name(r, buf, sizeof buf);
  return buf;
}

// Sizes come from the record itself, so a wrong array length shows up as unequal Values just as a
// wrong element does. A size of 0 or below leaves that array empty.
Values Read(const CData2* r) {
  Values v;
  for (int i = 0; i < GetCData2ArraySize(r, CDATA2_ARRAY_DOUBLE); ++i) v.d.push_back(GetCData2DoubleData(r, i));
  for (int i = 0; i < GetCData2ArraySize(r, CDATA2_ARRAY_LONG); ++i) v.l.push_back(GetCData2LongData(r, i));
  for (int i = 0; i < GetCData2ArraySize(r, CDATA2_ARRAY_STR); ++i) v.s.push_back(Str(r, i));
  return v;
}

// The numbers of a table's children in list order.
std::vector<int32_t> Numbers(CData2Ext* t) {
  std::vector<int32_t> nos;
  for (int i = 0; i < GetCData2ExtSize(t); ++i) nos.push_back(GetCData2No(GetCData2ExtData(t, i)));
  return nos;
}

// The add function returns the child that lives in the table, so setting the number on the result
// changes the table's own element. The children have empty arrays and stand in the order of the
// list: {1, 2, 3} gives positions 0, 1 and 2.
Table TableWithNumbers(const std::vector<int32_t>& nos) {
  Table t = NewTable();
  for (int32_t no : nos) SetCData2No(AddCData2ExtDataType1(t.get(), nullptr), no);
  return t;
}

// Children are matched by address, not by content, so two equal children are still told apart. A
// null child matches none in the list and gives -1, which lets the find tests write "none" as a
// position.
int IndexOf(CData2Ext* t, const CData2* child) {
  for (int i = 0; i < GetCData2ExtSize(t); ++i)
    if (GetCData2ExtData(t, i) == child) return i;
  return -1;
}

TEST(Record, NewRecordIsEmpty) {
  Record r = NewRecord();
  EXPECT_EQ(GetCData2No(r.get()), 0);
  EXPECT_EQ(Name(r.get()), "");
  for (int kind : {1, 2, 3}) EXPECT_EQ(GetCData2ArraySize(r.get(), kind), 0) << kind;
  // A kind outside 1 to 3 gives -1, which callers can tell from the 0 of an existing but empty
  // array.
  for (int kind : {0, 4, -1}) EXPECT_EQ(GetCData2ArraySize(r.get(), kind), -1) << kind;
}

// SetCData2 sets all three sizes at once, and an array whose size changes starts afresh instead of
// keeping its leading values. Longs {1, 2, 3, 4, 5} set to 2 become {0, 0}, while the doubles,
// still 3, keep 1.5, 2.5 and 3.5.
TEST(Record, SetSizesKeepsOnlyArraysOfUnchangedSize) {
  struct Case {
    const char* what;
    Values before;
    int d, l, s;
    Values after;
  };
  const Values full{{1.5, 2.5, 3.5}, {1, 2, 3, 4, 5}, {"x"}};
  const Case cases[] = {
      {"longs shrink", full, 3, 2, 1, {{1.5, 2.5, 3.5}, {0, 0}, {"x"}}},
      {"nothing changes", full, 3, 5, 1, full},
      {"all change", full, 1, 6, 2, {{0.0}, {0, 0, 0, 0, 0, 0}, {"", ""}}},
      {"all to zero", full, 0, 0, 0, {}},
      {"grow from empty", {}, 2, 1, 1, {{0.0, 0.0}, {0}, {""}}},
      {"negative sizes leave no storage", full, -1, 5, -3, {{}, {1, 2, 3, 4, 5}, {}}},
  };
  for (const Case& c : cases) {
    Record r = NewRecord();
    Fill(r.get(), c.before);
    SetCData2(r.get(), c.d, c.l, c.s);
    EXPECT_EQ(Read(r.get()), c.after) << c.what;
  }
}

// Unlike SetCData2, the functions for a single array keep what fits and fill the rest with zeros
// or empty texts: longs {1, 2, 3} become {1, 2, 3, 0, 0} at 5 and {1, 2} at 2. A negative count
// acts like 0, and the other two arrays are left alone.
TEST(Record, ResizeOneArrayKeepsLeadingValues) {
  struct Case {
    const char* what;
    // The three resize functions share one signature, so the table can hold them directly and one
    // loop body serves them all.
    void (*resize)(CData2*, int);
    int count;
    Values after;
  };
  const Values start{{1.0, 2.0, 3.0}, {1, 2, 3}, {"a", "b", "c"}};
  const Case cases[] = {
      {"longs grow", SetCData2LongArray, 5, {start.d, {1, 2, 3, 0, 0}, start.s}},
      {"longs shrink", SetCData2LongArray, 2, {start.d, {1, 2}, start.s}},
      {"longs same", SetCData2LongArray, 3, start},
      {"longs to zero", SetCData2LongArray, 0, {start.d, {}, start.s}},
      {"longs negative", SetCData2LongArray, -2, {start.d, {}, start.s}},
      {"doubles grow", SetCData2DoubleArray, 4, {{1.0, 2.0, 3.0, 0.0}, start.l, start.s}},
      {"doubles shrink", SetCData2DoubleArray, 1, {{1.0}, start.l, start.s}},
      {"strings grow", SetCData2StrArray, 4, {start.d, start.l, {"a", "b", "c", ""}}},
      {"strings shrink", SetCData2StrArray, 2, {start.d, start.l, {"a", "b"}}},
  };
  for (const Case& c : cases) {
    Record r = NewRecord();
    Fill(r.get(), start);
    c.resize(r.get(), c.count);
    EXPECT_EQ(Read(r.get()), c.after) << c.what;
  }
}

TEST(Record, ElementsOutsideTheArrayAreNeitherReadNorWritten) {
  Record r = NewRecord();
  const Values start{{1.0, 2.0, 3.0}, {1, 2, 3}, {"a", "b", "c"}};
  Fill(r.get(), start);
  // With three elements in each array, 3 is the first index past the end; the others lie further
  // out or below zero.
  for (int index : {-1, 3, 1000, INT32_MIN}) {
    EXPECT_EQ(GetCData2DoubleData(r.get(), index), 0.0) << index;
    EXPECT_EQ(GetCData2LongData(r.get(), index), 0) << index;
    EXPECT_EQ(Str(r.get(), index), "") << index;
    // The setters report 1 for a stored value and 0 for a refused one.
    EXPECT_EQ(SetCData2DoubleData(r.get(), index, 9.0), 0) << index;
    EXPECT_EQ(SetCData2LongData(r.get(), index, 9), 0) << index;
    EXPECT_EQ(SetCData2StrData(r.get(), index, "z"), 0) << index;
  }
  // Shows that the refused writes really left the arrays alone, which the return values by
  // themselves do not prove.
  EXPECT_EQ(Read(r.get()), start);
  EXPECT_EQ(SetCData2DoubleData(r.get(), 2, -4.25), 1);
  EXPECT_EQ(SetCData2LongData(r.get(), 0, INT32_MIN), 1);
  EXPECT_EQ(SetCData2StrData(r.get(), 1, "表示"), 1);
  EXPECT_EQ(Read(r.get()), (Values{{1.0, 2.0, -4.25}, {INT32_MIN, 2, 3}, {"a", "表示", "c"}}));
}

// The size counts the terminator, so the seven letters need 8 bytes and a size of 5 gives "ABCD".
// With two-byte characters, "表示" needs 5 bytes; at size 4 there is room for three, and the odd
// byte is dropped, leaving "表".
TEST(Record, TextsAreCutToTheCallersBuffer) {
  struct Case {
    const char* text;
    int size;
    const char* expected;  // nullptr: the buffer is not touched
  };
  const Case cases[] = {
      {"ABCDEFG", 5, "ABCD"},
      {"ABCDEFG", 8, "ABCDEFG"},
      {"ABCDEFG", 7, "ABCDEF"},
      {"ABCDEFG", 1, ""},
      {"ABCDEFG", 0, nullptr},
      {"ABCDEFG", -5, nullptr},
      {"表示", 5, "表示"},
      // A two-byte character is never cut in half.
      {"表示", 4, "表"},
      {"A表", 3, "A"},
  };
  for (const Case& c : cases) {
    Record r = NewRecord();
    SetCData2Name(r.get(), c.text);
    SetCData2(r.get(), 0, 0, 1);
    SetCData2StrData(r.get(), 0, c.text);
    char name[16], str[16];
    // The filler makes untouched bytes visible: a size of 0 or less must leave all 16 in place,
    // without even a terminator.
    std::memset(name, '#', sizeof name);
    std::memset(str, '#', sizeof str);
    // The name and the text element are held to the same cutting rule, so both getters run on the
    // same text and size.
    GetCData2Name(r.get(), name, c.size);
    GetCData2StrData(r.get(), 0, str, c.size);
    if (c.expected) {
      EXPECT_STREQ(name, c.expected) << c.text << " " << c.size;
      EXPECT_STREQ(str, c.expected) << c.text << " " << c.size;
    } else {
      // Built from the full array length rather than as a C string, because an untouched buffer
      // has no terminator to stop at.
      EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, '#')) << c.size;
      EXPECT_EQ(std::string(str, sizeof str), std::string(sizeof str, '#')) << c.size;
    }
  }
}

// The length is counted in bytes of the piece, so a two-byte character repeated 31 times makes 62
// bytes. Zero or fewer times gives an empty text.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Record, WholeTextHelpersReadEveryByte) {
  // Lengths around the helpers' buffers of 64 and 256 bytes and far beyond the 1,024 bytes
  // that readers used to cut at; two-byte characters leave a cut text one byte short.
  const std::string cases[] = {
      "",
      "ABC",
      Repeat("x", 61),
      Repeat("x", 62),
      Repeat("x", 63),
      Repeat("x", 64),
      Repeat("表", 31),
      "A" + Repeat("表", 31),
      Repeat("x", 253),
      Repeat("x", 254),
      Repeat("x", 255),
      Repeat("x", 256),
      Repeat("x", 1500),
      Repeat("表", 200),
      "A" + Repeat("表", 127),
      "A" + Repeat("表", 127) + "B",
      Repeat("表示", 700),
  };
  // One byte of a buffer goes to the terminator, so the edges lie at 63 and 255 bytes. "A" with
  // 127 two-byte characters is 255 bytes and just fits into 256; the "B" after it makes the text
  // one byte too long.
  for (const std::string& text : cases) {
    Record r = NewRecord();
    SetCData2Name(r.get(), text.c_str());
    SetCData2(r.get(), 0, 0, 2);
    // The text goes into the second element while the first stays empty, so a helper that ignored
    // its index would return the wrong text.
    SetCData2StrData(r.get(), 1, text.c_str());
    EXPECT_EQ(CData2Text(r.get(), 1), text) << text.size();
    EXPECT_EQ(CData2NameText(r.get()), text) << text.size();
  }
}

TEST(Record, WholeTextHelpersOfNoRecordOrNoItemAreEmpty) {
  Record r = NewRecord();
  SetCData2(r.get(), 0, 0, 1);
  SetCData2StrData(r.get(), 0, "柱");
  // The record has a single text, so index 1 is the first one outside. A missing item and a
  // missing record both read as empty text, which callers cannot tell from a stored empty text.
  EXPECT_EQ(CData2Text(r.get(), 1), "");
  EXPECT_EQ(CData2Text(r.get(), -1), "");
  EXPECT_EQ(CData2Text(nullptr, 0), "");
  EXPECT_EQ(CData2NameText(nullptr), "");
}

TEST(Record, CopyMakesTheDestinationEqualAndLeavesTheSource) {
  Record a = NewRecord(), b = NewRecord();
  SetCData2No(a.get(), 12);
  SetCData2Name(a.get(), "柱");
  Fill(a.get(), {{1.0}, {7, 8}, {"p", "q", "r"}});
  SetCData2No(b.get(), 99);
  // The destination starts with other array sizes, another number and no texts, so the copy has to
  // replace the old contents instead of writing over them element by element.
  Fill(b.get(), {{5.0, 6.0}, {1}, {}});
  EXPECT_EQ(CopyCData2(a.get(), b.get()), b.get());
  EXPECT_EQ(CompareCData2(a.get(), b.get()), 0);
  EXPECT_EQ(GetCData2No(b.get()), 12);
  EXPECT_EQ(Name(b.get()), "柱");
  EXPECT_EQ(Read(b.get()), (Values{{1.0}, {7, 8}, {"p", "q", "r"}}));
  // Changing the copy must not reach the source, whose first text is still "p".
  SetCData2StrData(b.get(), 0, "changed");
  EXPECT_EQ(Str(a.get(), 0), "p");
  // Copying a record onto itself must not clear it before reading it. Tables behave differently:
  // there the same call loses the children.
  EXPECT_EQ(CopyCData2(a.get(), a.get()), a.get());
  EXPECT_EQ(Read(a.get()), (Values{{1.0}, {7, 8}, {"p", "q", "r"}}));
}

// A copy and its source stay apart whichever of the two is changed afterwards, and by whatever
// write: a value, a size, one array's length, the number or the name.
TEST(Record, CopiesStayApartWhicheverSideChanges) {
  const Values start{{1.0, 0.0, 3.0}, {1, 2, 3}, {"a", "b", "c"}};
  struct Case {
    const char* what;
    void (*change)(CData2*);
    // Two cases expect the start values although something was written: -0.0 equals the 0.0 it
    // replaces, and number and name are not part of Values.
    Values after;  // of the changed record
  };
  const Case cases[] = {
      {"double", [](CData2* r) { SetCData2DoubleData(r, 0, 9.0); }, {{9.0, 0.0, 3.0}, start.l, start.s}},
      {"negative zero over zero", [](CData2* r) { SetCData2DoubleData(r, 1, -0.0); }, start},
      {"long", [](CData2* r) { SetCData2LongData(r, 2, -7); }, {start.d, {1, 2, -7}, start.s}},
      {"text", [](CData2* r) { SetCData2StrData(r, 1, "表"); }, {start.d, start.l, {"a", "表", "c"}}},
      {"sizes, one array changing", [](CData2* r) { SetCData2(r, 3, 2, 3); }, {start.d, {0, 0}, start.s}},
      {"sizes to nothing", [](CData2* r) { SetCData2(r, 0, 0, 0); }, {}},
      {"doubles grow", [](CData2* r) { SetCData2DoubleArray(r, 4); }, {{1.0, 0.0, 3.0, 0.0}, start.l, start.s}},
      {"longs shrink", [](CData2* r) { SetCData2LongArray(r, 1); }, {start.d, {1}, start.s}},
      {"texts grow", [](CData2* r) { SetCData2StrArray(r, 4); }, {start.d, start.l, {"a", "b", "c", ""}}},
      {"number and name",
       [](CData2* r) {
         SetCData2No(r, 5);
         SetCData2Name(r, "梁");
       },
       start},
  };
  for (const Case& c : cases) {
    // Each change is made once to the copy and once to the source, because separation in one
    // direction does not prove it in the other.
    for (bool changeTheCopy : {true, false}) {
      Record source = NewRecord(), copy = NewRecord();
      SetCData2No(source.get(), 1);
      SetCData2Name(source.get(), "柱");
      Fill(source.get(), start);
      CopyCData2(source.get(), copy.get());
      CData2* changed = changeTheCopy ? copy.get() : source.get();
      CData2* kept = changeTheCopy ? source.get() : copy.get();
      c.change(changed);
      EXPECT_EQ(Read(changed), c.after) << c.what;
      EXPECT_EQ(Read(kept), start) << c.what << (changeTheCopy ? ": the source" : ": the copy");
      // Number and name of the untouched record are checked on their own, since Read leaves them
      // out.
      EXPECT_EQ(GetCData2No(kept), 1) << c.what;
      EXPECT_EQ(Name(kept), "柱") << c.what;
    }
  }
  // -0.0 is kept as it was written, not taken for the 0.0 it compares equal to.
  Record r = NewRecord();
  Fill(r.get(), start);
  SetCData2DoubleData(r.get(), 1, -0.0);
  // Values would accept either zero here, so only the sign bit shows that the write was not
  // skipped as a change to an equal value.
  EXPECT_TRUE(std::signbit(GetCData2DoubleData(r.get(), 1)));
}

// Children copied from another table, or appended and inserted as copies, are the copied
// records' equals and stay apart from them.
TEST(Table, CopiedChildrenStayApartFromTheirSources) {
  Table source = NewTable(), copy = NewTable();
  Fill(AsCData2(source.get()), {{2.0}, {4}, {"own"}});
  // The child is created with no elements and then sized by Fill. Child i holds the double i, the
  // long i and the text "r", so each copy can be traced back to its source.
  for (int i = 0; i < 3; ++i) Fill(AddCData2ExtDataType3(source.get(), 0, 0, 0), {{1.0 * i}, {i}, {"r"}});
  CopyCData2Ext(source.get(), copy.get());
  CData2* appended = AddCData2ExtDataType1(copy.get(), GetCData2ExtData(source.get(), 0));
  // Inserting at 0 moves the rest up by one. The copy now holds, in order, copies of source
  // children 2, 0, 1, 2 and 0, with the appended one at position 4.
  CData2* inserted = InsertCData2ExtData(copy.get(), 0, GetCData2ExtData(source.get(), 2));
  SetCData2StrData(AsCData2(copy.get()), 0, "changed");
  // The longs become 100 to 104 by position, so below the inserted child shows 100 and the
  // appended one 104. Their doubles, 2.0 and 0.0, still tell which source child they came from.
  for (int i = 0; i < GetCData2ExtSize(copy.get()); ++i) SetCData2LongData(GetCData2ExtData(copy.get(), i), 0, 100 + i);
  EXPECT_EQ(Read(AsCData2(source.get())), (Values{{2.0}, {4}, {"own"}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(GetCData2ExtData(source.get(), i)), (Values{{1.0 * i}, {i}, {"r"}})) << i;
  EXPECT_EQ(Read(inserted), (Values{{2.0}, {100}, {"r"}}));
  EXPECT_EQ(Read(appended), (Values{{0.0}, {104}, {"r"}}));
  // The other way round: the source changed, the copy keeps what it was given.
  SetCData2DoubleData(GetCData2ExtData(source.get(), 1), 0, -1.0);
  // Position 2 of the copy holds the copy of source child 1, because of the child inserted at the
  // front, so it still has 1.0.
  EXPECT_EQ(GetCData2DoubleData(GetCData2ExtData(copy.get(), 2), 0), 1.0);
}

// The result is 0 for equal and 1 for different; it gives no order. Texts are compared exactly, so
// a trailing space or another letter case counts as a difference.
TEST(Record, CompareLooksAtNumberNameCountsAndEveryElement) {
  const Values base{{1.0, -0.5}, {1, 2}, {"a", "表"}};
  struct Case {
    const char* what;
    void (*change)(CData2*);
    int expected;
  };
  const Case cases[] = {
      {"equal", [](CData2*) {}, 0},
      {"number", [](CData2* r) { SetCData2No(r, 4); }, 1},
      {"name", [](CData2* r) { SetCData2Name(r, "n "); }, 1},
      {"double count", [](CData2* r) { SetCData2DoubleArray(r, 3); }, 1},
      {"long count", [](CData2* r) { SetCData2LongArray(r, 1); }, 1},
      {"string count", [](CData2* r) { SetCData2StrArray(r, 3); }, 1},
      {"a double", [](CData2* r) { SetCData2DoubleData(r, 1, -0.25); }, 1},
      {"a long", [](CData2* r) { SetCData2LongData(r, 1, 3); }, 1},
      {"a string", [](CData2* r) { SetCData2StrData(r, 1, "表 "); }, 1},
      {"string case", [](CData2* r) { SetCData2StrData(r, 0, "A"); }, 1},
  };
  for (const Case& c : cases) {
    Record a = NewRecord(), b = NewRecord();
    for (CData2* r : {a.get(), b.get()}) {
      SetCData2No(r, 3);
      SetCData2Name(r, "n");
      Fill(r, base);
    }
    // Both records start equal and only the second is changed, so a result of 1 can come only from
    // the case's own change.
    c.change(b.get());
    EXPECT_EQ(CompareCData2(a.get(), b.get()), c.expected) << c.what;
    // Swapping the arguments must give the same result, 1 and not -1, so the function cannot serve
    // as a sort comparison.
    EXPECT_EQ(CompareCData2(b.get(), a.get()), c.expected) << c.what;
  }

  // Not-a-number never compares equal, not even with itself.
  Record n = NewRecord();
  Fill(n.get(), {{std::nan("")}, {}, {}});
  // Comparing a record with itself gives 1 here, so there can be no shortcut that calls identical
  // pointers equal.
  EXPECT_EQ(CompareCData2(n.get(), n.get()), 1);
}

// The result has the opposite sense to CompareCData2: 1 means both arguments are the same table,
// and 0 means they are two tables, even when their contents agree.
TEST(Table, CompareTablesIsIdentity) {
  Table a = TableWithNumbers({1, 2}), b = TableWithNumbers({1, 2});
  EXPECT_EQ(CompareCData2Ext(a.get(), a.get()), 1);
  EXPECT_EQ(CompareCData2Ext(a.get(), b.get()), 0);
  // Their own records are equal.
  EXPECT_EQ(CompareCData2(AsCData2(a.get()), AsCData2(b.get())), 0);
}

// A search includes its start position, runs to the end and does not wrap round. Number 20 is
// found at 1 from start 0, at 2 from start 2, and not at all from start 3. A start below zero or
// past the end finds nothing.
TEST(Table, FindByNumberAndNameFromAStartPosition) {
  Table t = NewTable();
  const std::vector<std::pair<int32_t, const char*>> children = {
      {10, "A"}, {20, "a"}, {20, "A "}, {30, "A"}, {40, "表示"}};
  for (const auto& [no, name] : children) {
    CData2* c = AddCData2ExtDataType1(t.get(), nullptr);
    SetCData2No(c, no);
    SetCData2Name(c, name);
  }
  struct NoCase {
    int start;
    int32_t no;
    int expected;  // position, -1 for none
  };
  const NoCase by_no[] = {
      {0, 20, 1},
      {2, 20, 2},
      {3, 20, -1},
      {1, 10, -1},
      {0, 50, -1},
      {4, 40, 4},
      {5, 40, -1},
      {100, 10, -1},
      {-1, 10, -1},
  };
  for (const NoCase& c : by_no)
    EXPECT_EQ(IndexOf(t.get(), FindCData2ExtData(t.get(), c.start, c.no)), c.expected)
        << "start " << c.start << " no " << c.no;
  struct NameCase {
    int start;
    const char* name;
    int expected;
  };
  // Names must match in full: case, leading and trailing spaces count, and "表" does not find "表示".
  const NameCase by_name[] = {
      {0, "A", 0},
      {1, "A", 3},
      {0, "a", 1},
      {0, "A ", 2},
      {0, " A", -1},
      {0, "表示", 4},
      {0, "表", -1},
      {4, "A", -1},
      {-1, "A", -1},
  };
  for (const NameCase& c : by_name) {
    CData2* found = FindCData2ExtDataFromName(t.get(), c.start, c.name);
    EXPECT_EQ(IndexOf(t.get(), found), c.expected) << "start " << c.start << " name '" << c.name << "'";
    // IndexOf also gives -1 for a pointer that is not in the list, so null is checked separately.
    if (c.expected < 0) {
      EXPECT_EQ(found, nullptr);
    }
  }
}

// Insertion accepts positions 0 to the count, where the count means append; erase and swap accept
// only existing positions. With three children, insert works at 3 and refuses 4, while erase and
// swap already ignore 3. A child inserted without a source has number 0.
TEST(Table, PositionsOutsideTheListChangeNothing) {
  struct Case {
    const char* what;
    // Erase and swap have no child to report, so their lambdas return false, and only the
    // resulting order shows what they did.
    bool (*op)(CData2Ext*);  // true when the operation gave a child
    bool gives_child;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {"insert at 0", [](CData2Ext* t) { return InsertCData2ExtData(t, 0, nullptr) != nullptr; }, true, {0, 1, 2, 3}},
      {"insert at 2", [](CData2Ext* t) { return InsertCData2ExtData(t, 2, nullptr) != nullptr; }, true, {1, 2, 0, 3}},
      {"insert at count", [](CData2Ext* t) { return InsertCData2ExtData(t, 3, nullptr) != nullptr; }, true, {1, 2, 3, 0}},
      {"insert past count", [](CData2Ext* t) { return InsertCData2ExtData(t, 4, nullptr) != nullptr; }, false, {1, 2, 3}},
      {"insert before 0", [](CData2Ext* t) { return InsertCData2ExtData(t, -1, nullptr) != nullptr; }, false, {1, 2, 3}},
      {"erase 1", [](CData2Ext* t) { EraseCData2ExtData(t, 1); return false; }, false, {1, 3}},
      {"erase last", [](CData2Ext* t) { EraseCData2ExtData(t, 2); return false; }, false, {1, 2}},
      {"erase at count", [](CData2Ext* t) { EraseCData2ExtData(t, 3); return false; }, false, {1, 2, 3}},
      {"erase -1", [](CData2Ext* t) { EraseCData2ExtData(t, -1); return false; }, false, {1, 2, 3}},
      {"swap 0 2", [](CData2Ext* t) { SwapCData2Ext(t, 0, 2); return false; }, false, {3, 2, 1}},
      {"swap 1 1", [](CData2Ext* t) { SwapCData2Ext(t, 1, 1); return false; }, false, {1, 2, 3}},
      {"swap 0 3", [](CData2Ext* t) { SwapCData2Ext(t, 0, 3); return false; }, false, {1, 2, 3}},
      {"swap -1 0", [](CData2Ext* t) { SwapCData2Ext(t, -1, 0); return false; }, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Each operation changes the list, so every case starts from a fresh table.
    Table t = TableWithNumbers({1, 2, 3});
    EXPECT_EQ(c.op(t.get()), c.gives_child) << c.what;
    EXPECT_EQ(Numbers(t.get()), c.after) << c.what;
  }
}

TEST(Table, ChildPointersSurviveSwapInsertAndAppend) {
  Table t = TableWithNumbers({1, 2, 3});
  CData2* first = GetCData2ExtData(t.get(), 0);
  CData2* last = GetCData2ExtData(t.get(), 2);
  // The swap exchanges the places of the two children, not their contents, so a pointer keeps
  // referring to the same child at its new position.
  SwapCData2Ext(t.get(), 0, 2);
  EXPECT_EQ(GetCData2ExtData(t.get(), 0), last);
  EXPECT_EQ(GetCData2ExtData(t.get(), 2), first);
  // Position 3 is the end of the list. The source here is a child of the same table, and it must
  // be copied, not entered a second time, or the table would own one child twice.
  CData2* inserted = InsertCData2ExtData(t.get(), 3, first);
  EXPECT_EQ(GetCData2ExtData(t.get(), 3), inserted);
  EXPECT_NE(inserted, first);
  EXPECT_EQ(CompareCData2(inserted, first), 0);
  // These two calls grow the list at both ends while the old pointers are still held. The order
  // goes from 3, 2, 1, 1 to 0, 3, 2, 1, 1, 0, and the checks after them read through the pointers
  // taken at the start.
  InsertCData2ExtData(t.get(), 0, nullptr);
  AddCData2ExtDataType3(t.get(), 1, 1, 1);
  EXPECT_EQ(GetCData2No(first), 1);
  EXPECT_EQ(GetCData2No(last), 3);
  EXPECT_EQ(Numbers(t.get()), (std::vector<int32_t>{0, 3, 2, 1, 1, 0}));
  EXPECT_EQ(GetCData2ExtData(t.get(), 6), nullptr);
  EXPECT_EQ(GetCData2ExtData(t.get(), -1), nullptr);
}

TEST(Table, AddedChildren) {
  Table t = NewTable();
  CData2* sized = AddCData2ExtDataType3(t.get(), 2, 3, 2);
  EXPECT_EQ(Read(sized), (Values{{0.0, 0.0}, {0, 0, 0}, {"", ""}}));

  Record source = NewRecord();
  SetCData2No(source.get(), 5);
  Fill(source.get(), {{1.0}, {2}, {"s"}});
  // A source passed to this function is copied, so the caller still owns and frees the original.
  CData2* copy = AddCData2ExtDataType1(t.get(), source.get());
  EXPECT_NE(copy, source.get());
  EXPECT_EQ(CompareCData2(copy, source.get()), 0);

  CData2* empty = AddCData2ExtDataType1(t.get(), nullptr);
  EXPECT_EQ(Read(empty), Values{});

  // A handed-in child, itself a table with children, is owned and later deleted by the table.
  CData2Ext* given = CreateCData2Ext();
  AddCData2ExtDataType3(given, 1, 1, 1);
  SetCData2No(AsCData2(given), 77);
  // Here the table takes the very object it is given, with no copy. That is why it is held by a
  // plain pointer: a Table would delete it again at the end of the test.
  AddCData2ExtDataType2(t.get(), AsCData2(given));
  EXPECT_EQ(GetCData2ExtData(t.get(), 3), AsCData2(given));
  EXPECT_EQ(Numbers(t.get()), (std::vector<int32_t>{0, 5, 0, 77}));
  // Erasing deletes the handed-in table with its own child, so the pointer must not be used after
  // this.
  EraseCData2ExtData(t.get(), 3);
  EXPECT_EQ(GetCData2ExtSize(t.get()), 3);
}

// Releasing removes the children only; the table's own number, name and arrays remain, and the
// table can still be used.
TEST(Table, ReleaseAllKeepsTheOwnRecord) {
  Table t = TableWithNumbers({1, 2});
  SetCData2No(AsCData2(t.get()), 9);
  SetCData2Name(AsCData2(t.get()), "head");
  Fill(AsCData2(t.get()), {{1.0}, {2}, {"x"}});
  ReleaseAllCData2ExtData(t.get());
  EXPECT_EQ(GetCData2ExtSize(t.get()), 0);
  EXPECT_EQ(GetCData2No(AsCData2(t.get())), 9);
  EXPECT_EQ(Name(AsCData2(t.get())), "head");
  EXPECT_EQ(Read(AsCData2(t.get())), (Values{{1.0}, {2}, {"x"}}));
}

TEST(Table, ResizeEveryChildKeepingValues) {
  Table empty = NewTable();
  // The result is the number of children resized, so an empty table gives 0 and the two-child
  // table below gives 2.
  EXPECT_EQ(SetCData2ExtCData2Array(empty.get(), 1, 1, 1), 0);

  Table t = NewTable();
  Fill(AddCData2ExtDataType1(t.get(), nullptr), {{1.0, 2.0, 3.0}, {1}, {"a", "b"}});
  Fill(AddCData2ExtDataType1(t.get(), nullptr), {});
  Fill(AsCData2(t.get()), {{9.0}, {9}, {"own"}});
  // Each child keeps its leading values: doubles {1, 2, 3} cut to two become {1, 2}, and the long
  // {1} extended to three becomes {1, 0, 0}. A child without elements gets zeros and an empty
  // text.
  EXPECT_EQ(SetCData2ExtCData2Array(t.get(), 2, 3, 1), 2);
  EXPECT_EQ(Read(GetCData2ExtData(t.get(), 0)), (Values{{1.0, 2.0}, {1, 0, 0}, {"a"}}));
  EXPECT_EQ(Read(GetCData2ExtData(t.get(), 1)), (Values{{0.0, 0.0}, {0, 0, 0}, {""}}));
  // The own record is not a child.
  EXPECT_EQ(Read(AsCData2(t.get())), (Values{{9.0}, {9}, {"own"}}));
}

TEST(Table, DeepCopyReplacesChildrenWithSeparateCopies) {
  Table source = TableWithNumbers({1, 2, 3});
  SetCData2Name(AsCData2(source.get()), "src");
  SetCData2StrArray(GetCData2ExtData(source.get(), 1), 1);
  SetCData2StrData(GetCData2ExtData(source.get(), 1), 0, "row");
  // The destination starts with more children than the source, so leftovers from the old list
  // would show up in the numbers.
  Table dest = TableWithNumbers({5, 6, 7, 8, 9});
  SetCData2ExtKindFlg(dest.get(), 1);

  EXPECT_EQ(CopyCData2Ext(source.get(), dest.get()), dest.get());
  EXPECT_EQ(Numbers(dest.get()), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Name(AsCData2(dest.get())), "src");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(GetCData2ExtData(dest.get(), i), GetCData2ExtData(source.get(), i));
    EXPECT_EQ(CompareCData2(GetCData2ExtData(dest.get(), i), GetCData2ExtData(source.get(), i)), 0);
  }
  // The copy is deep: a write to a child of the destination must not appear in the source's child
  // at the same position.
  SetCData2StrData(GetCData2ExtData(dest.get(), 1), 0, "changed");
  EXPECT_EQ(Str(GetCData2ExtData(source.get(), 1), 0), "row");
  // Copying onto itself leaves the table without children.
  CopyCData2Ext(source.get(), source.get());
  EXPECT_EQ(GetCData2ExtSize(source.get()), 0);
  EXPECT_EQ(Name(AsCData2(source.get())), "src");
}

// The record functions see only the table's own part. Copying a table into a record takes over the
// number 4 but no children, and copying a record into a table changes its number and leaves its
// children in place.
TEST(Table, ATableServesAsARecord) {
  Table t = TableWithNumbers({1, 2});
  SetCData2No(AsCData2(t.get()), 4);
  Record r = NewRecord();
  EXPECT_EQ(CopyCData2(AsCData2(t.get()), r.get()), r.get());
  EXPECT_EQ(GetCData2No(r.get()), 4);
  SetCData2No(r.get(), 8);
  Table other = TableWithNumbers({3});
  CopyCData2(r.get(), AsCData2(other.get()));
  EXPECT_EQ(GetCData2No(AsCData2(other.get())), 8);
  EXPECT_EQ(Numbers(other.get()), (std::vector<int32_t>{3}));
}

// There is nothing to assert: the test passes when the three calls return without a crash.
TEST(Table, DeleteFunctionsIgnoreNull) {
  DeleteCData2(nullptr);
  DeleteCData2Ext(nullptr);
  DeleteCDataFile(nullptr);
}

}  // namespace

#include "CData.h"

namespace {

// Callers hand a table to the record functions through AsCData2.
TEST(Table, RecordPartStartsAtTheTableAddress) {
  Table t = NewTable();
  // The static_cast needs the full class definitions, and with them the compiler would add any
  // offset of the record part. Equal addresses mean that AsCData2 gives the same pointer as this
  // real base conversion.
  EXPECT_EQ(AsCData2(t.get()), static_cast<CData2*>(t.get()));
}

}  // namespace
