// The grid's rules without a window: definitions, binding records to cells, entries and their
// notifications, choices, paste, rows and widths.
#include "GridCore.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Lodric.h"
#include "gridctrl.h"
#include "testsupport.h"

namespace {

using plat::ui::grid::CommitResult;
using plat::ui::grid::GridCore;
using testsupport::MessageRecorder;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

// The definition that Fixture reads; the column numbers, headers and widths expected below come
// from it. Tests that use Fixture start from a new one, act on the core as a window would, and
// compare three things: the returned result, the notes sent, and the records themselves. A test
// that changes a record or the definition directly must call RefreshCell or Build before it looks
// at the cell's text.
const std::string kFloors = std::string(SUITE_TEST_DATA) + "/floors.xml";

// One notification of the core. For entries, choices and pastes low and high are row and column;
// for row requests they are the first row and the number of rows. The numbers met below are 1024
// for a changed cell, 1025 for a choice made, 1028 for a paste, 1029, 1030 and 1036 for inserting,
// deleting and appending, 1031 after each of these, 1033 for a refusal and 1037 for the row limit.
struct Note {
  unsigned message;
  int low;
  int high;
  friend bool operator==(const Note&, const Note&) = default;
};

// googletest finds this by the argument's type and prints readable notes when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << "{" << n.message << ", " << n.low << ", " << n.high << "}";
}

// Returns a copy, so the text stays good after the record is changed or reshaped.
std::string Str(const CData2* r, int i) {
  char buffer[256];
  GetCData2StrData(r, i, buffer, sizeof buffer);
  return buffer;
}

// Three floors (records 0..2, shown top-down), a story list for the choice column and one
// per-row list record per floor.
struct Fixture {
  CData2Ext* floors = CreateCData2Ext();
  CData2Ext* stories = CreateCData2Ext();
  CData2Ext* references = CreateCData2Ext();
  GridCore grid;
  std::vector<Note> notes;

  Fixture() {
    const char* names[] = {"1F", "2F", "RF"};
    // Floor i has number 10 + i, height 3.5 + i and 4 + i columns; the top floor, record 2,
    // therefore shows 12, 5.500 and 6. Longs 3 and 4 are not set and are expected to read as 0.
    for (int i = 0; i < 3; ++i) {
      CData2* f = AddCData2ExtDataType3(floors, 2, 5, 2);
      SetCData2No(f, 10 + i);
      SetCData2StrData(f, 0, names[i]);
      SetCData2DoubleData(f, 0, 3.5 + i);
      SetCData2DoubleData(f, 1, 1000.25);
      SetCData2LongData(f, 1, 4 + i);
      // The number of the story "1層" made below. The choice column stores this number and shows
      // the story's name.
      SetCData2LongData(f, 2, 7);
      SetCData2StrData(f, 1, "-");
      CData2* r = AddCData2ExtDataType3(references, 0, 2, 2);
      // Each list record offers two choices: "-" with long 0, which stays 0, and a text with long
      // 1. For the top floor that gives "屋上" with 102.
      SetCData2LongData(r, 1, 100 + i);
      SetCData2StrData(r, 0, "-");
      SetCData2StrData(r, 1, Str(f, 0) == "RF" ? "屋上" : "下階");
    }
    const char* storyNames[] = {"1層", "2層"};
    for (int i = 0; i < 2; ++i) {
      CData2* s = AddCData2ExtDataType3(stories, 0, 0, 1);
      SetCData2No(s, 7 + i);
      SetCData2StrData(s, 0, storyNames[i]);
    }
    // Reading, adding and building send nothing: some tests compare the notes without clearing
    // them first.
    grid.SetNotifier([this](unsigned m, int lo, int hi) { notes.push_back({m, lo, hi}); });
    // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be used
    // in a constructor.
    EXPECT_EQ(grid.ReadDefinition(kFloors.c_str()), 0);
    // The order numbers the blocks: 1 gives the rows, 2 the stories and 3 the per-row lists. The
    // definition refers to them by these numbers.
    grid.AddBlock(floors);
    grid.AddBlock(stories);
    grid.AddBlock(references);
    grid.Build(true);
  }
  // This body runs before the grid member is destroyed. The tables belong to the fixture, and the
  // core must neither delete them nor touch them when it goes.
  ~Fixture() {
    DeleteCData2Ext(floors);
    DeleteCData2Ext(stories);
    DeleteCData2Ext(references);
  }
  // Takes a record index, not a row: row 1 of the full grid is floor(2) and row 3 is floor(0).
  CData2* floor(int index) { return GetCData2ExtData(floors, index); }
};

TEST(GridCore, DefinitionGivesTitleKindAndColumns) {
  Fixture f;
  EXPECT_EQ(f.grid.Title(), "剛床の基本データ");
  // The table itself, seen as a record, carries the settings of the whole grid; its items are the
  // columns.
  EXPECT_EQ(GetCData2LongData(AsCData2(f.grid.Definition()), 10), 30);
  ASSERT_EQ(f.grid.ColumnCount(), 9);
  // Row 0 holds the column headers.
  EXPECT_EQ(f.grid.DisplayText(0, 2), "階高(m)");
  // Width 0 hides column 9. Copy and paste pass over it, as later tests rely on.
  EXPECT_EQ(f.grid.Widths(), (std::vector<int>{100, 80, 80, 80, 80, 80, 80, 80, 0}));
  // Slots a file leaves out can still be set by the owner.
  EXPECT_EQ(f.grid.SetDefinitionLong(0, 19, 1), 1);
  // Record 9 is the last column, and 10 is one past it.
  EXPECT_EQ(f.grid.SetDefinitionLong(9, 12, 1), 1);
  EXPECT_EQ(f.grid.SetDefinitionLong(10, 0, 1), 0);
}

TEST(GridCore, RefusedDefinitionsKeepTheGridAsItWas) {
  ScratchDir dir;
  // Builds a definition whose long 0 is the version and whose string 1 is the title. The title
  // "other" differs from the fixture's, so it shows which definition is in force.
  auto doc = [](const std::string& header, const std::string& columns) {
    return "<ROOT VERSION=\"1\"><CDATA2EXT><CDATA2 LNGDATASIZE=\"20\" STRDATASIZE=\"2\"><LNGDATA>" + header +
           "</LNGDATA><STRDATA><ITEM INDEX=\"1\" DATA=\"other\"/></STRDATA></CDATA2><ARRAY>" + columns +
           "</ARRAY></CDATA2EXT></ROOT>";
  };
  // Long 0 is the kind of value and long 3 the editor. Long 4 is a rule and long 5 the column it
  // looks at: the string case points at column 1, which is text, and the missing case at column 4
  // of a table with one.
  auto column = [](const std::string& longs) {
    return "<CDATA2 LNGDATASIZE=\"13\"><LNGDATA>" + longs + "</LNGDATA></CDATA2>";
  };
  const std::string v1 = "<ITEM INDEX=\"0\" DATA=\"1\"/>";
  const std::string text = column("<ITEM INDEX=\"0\" DATA=\"3\"/>");
  // The result tells three failures apart: -101 when the file cannot be read, -102 when it holds
  // no table, and -201 when the table breaks a rule of definitions.
  struct {
    const char* what;
    std::string xml;
    int result;
  } cases[] = {
      {"missing file", "", -101},
      {"not a table", "<OTHER/>", -102},
      {"no version", doc("", text), -201},
      {"no columns", doc(v1, ""), -201},
      {"value kind 5", doc(v1, column("<ITEM INDEX=\"0\" DATA=\"5\"/>")), -201},
      {"number editor on a string", doc(v1, column("<ITEM INDEX=\"0\" DATA=\"3\"/><ITEM INDEX=\"3\" DATA=\"1\"/>")), -201},
      {"choice without a list block",
       doc(v1, column("<ITEM INDEX=\"0\" DATA=\"2\"/><ITEM INDEX=\"3\" DATA=\"2\"/><ITEM INDEX=\"8\" DATA=\"1\"/>")), -201},
      {"rule on a string column",
       doc(v1, text + column("<ITEM INDEX=\"0\" DATA=\"2\"/><ITEM INDEX=\"3\" DATA=\"1\"/><ITEM INDEX=\"4\" DATA=\"2\"/>"
                             "<ITEM INDEX=\"5\" DATA=\"1\"/>")),
       -201},
      {"rule on a missing column",
       doc(v1, column("<ITEM INDEX=\"0\" DATA=\"2\"/><ITEM INDEX=\"3\" DATA=\"1\"/><ITEM INDEX=\"4\" DATA=\"3\"/>"
                      "<ITEM INDEX=\"5\" DATA=\"4\"/>")),
       -201},
      {"one text column", doc(v1, text), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRecorder rec;
    // A new fixture for each case, so that the accepted definition cannot carry over into another.
    Fixture f;
    const std::string path = dir.file(c.xml.empty() ? "none.xml" : "grid.xml");
    // The case with empty text writes no file, and its path then leads nowhere.
    if (!c.xml.empty()) WriteBytes(path, c.xml);
    EXPECT_EQ(f.grid.ReadDefinition(path.c_str()), c.result);
    // Title and column count are both checked, since a definition taken over in part would change
    // one and leave the other.
    EXPECT_EQ(f.grid.Title(), c.result == 0 ? "other" : "剛床の基本データ");
    EXPECT_EQ(f.grid.ColumnCount(), c.result == 0 ? 1 : 9);
  }
}

TEST(GridCore, RowsShowRecordsTopDownWithTheirValues) {
  Fixture f;
  ASSERT_EQ(f.grid.RowCount(), 3);
  // In a top-down grid the record is the row count less the row: 3 - 1 = 2 for the top and 3 - 3 =
  // 0 for the bottom. A row outside gives -1.
  EXPECT_EQ(f.grid.RecordIndex(1), 2);
  EXPECT_EQ(f.grid.RecordIndex(3), 0);
  EXPECT_EQ(f.grid.RecordIndex(4), -1);
  // Row 1 is the top floor.
  const std::vector<std::string> top = {"RF", "5.500", "6", "1層", "", "12", "1000.25", "-", "0"};
  // The expected texts start at index 0 and the columns at 1. Column 5 is an unticked check and
  // shows nothing, while column 9 is hidden and still has a text.
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(f.grid.CellText(1, c), top[c - 1]) << "column " << c;
  EXPECT_EQ(f.grid.DisplayText(3, 1), "1F");
  // Rows are numbered as the records' places in the table: the bottom row is the first floor.
  EXPECT_EQ(f.grid.DisplayText(3, 0), "1");
  EXPECT_EQ(f.grid.DisplayText(1, 0), "3");
  // A value that no choice carries is shown as it is.
  SetCData2LongData(f.floor(0), 2, 99);
  // The record was changed behind the core's back, so the cell must be read again.
  f.grid.RefreshCell(3, 4);
  EXPECT_EQ(f.grid.CellText(3, 4), "99");
  // A double without fixed decimals shows as few as read back the same, in plain decimals
  // for the magnitudes of entered values.
  const std::pair<double, const char*> shown[] = {
      {250, "250"},
      {1e6, "1000000"},
      {0.0125, "0.0125"},
      {-3.5, "-3.5"},
      {0, "0"},
      {1e-7, "1e-07"},
      {1e20, "1e+20"},
  };
  // Column 7 shows double 1 of the record. 1e6 is written out in full, while 1e-7 and 1e20 keep an
  // exponent.
  for (const auto& [value, text] : shown) {
    SetCData2DoubleData(f.floor(0), 1, value);
    f.grid.RefreshCell(3, 7);
    EXPECT_EQ(f.grid.CellText(3, 7), text) << value;
  }
}

TEST(GridCore, EnteredValuesReachTheRecordThenTheOwnerHearsOfThem) {
  struct Entry {
    int row, column;
    const char* text;
    CommitResult result;
    std::vector<Note> notes;
    const char* shown;
  };
  // The entries run in order on one grid, so each shown text depends on those before it. Blanks
  // around 4.25 are dropped and it shows with three decimals; 4.2500 is then the same value and
  // sends nothing. 3000000000 is above 2147483647, the largest 32-bit long.
  const Entry entries[] = {
      {1, 2, " 4.25 ", CommitResult::kChanged, {{1024, 1, 2}}, "4.250"},
      {1, 2, "4.2500", CommitResult::kUnchanged, {}, "4.250"},
      {1, 2, "4,25", CommitResult::kRefused, {{1033, 1, 2}}, "4.250"},
      {1, 2, "inf", CommitResult::kRefused, {{1033, 1, 2}}, "4.250"},
      {2, 3, "12", CommitResult::kChanged, {{1024, 2, 3}}, "12"},
      {2, 3, "1.5", CommitResult::kRefused, {{1033, 2, 3}}, "12"},
      {2, 3, "3000000000", CommitResult::kRefused, {{1033, 2, 3}}, "12"},
      {3, 1, "地下1階", CommitResult::kChanged, {{1024, 3, 1}}, "地下1階"},
      {3, 4, "2層", CommitResult::kChanged, {{1024, 3, 4}}, "2層"},
      {3, 4, "3層", CommitResult::kRefused, {{1033, 3, 4}}, "2層"},
      {1, 6, "5", CommitResult::kReadOnly, {}, "12"},
  };
  Fixture f;
  for (const Entry& e : entries) {
    SCOPED_TRACE(testing::Message() << e.row << "," << e.column << " " << e.text);
    f.notes.clear();
    EXPECT_EQ(f.grid.Enter(e.row, e.column, e.text), e.result);
    // A refusal sends one 1033 for the cell, while a read-only cell sends nothing at all.
    EXPECT_EQ(f.notes, e.notes);
    EXPECT_EQ(f.grid.CellText(e.row, e.column), e.shown);
  }
  // The records are checked as well as the cells: row 1 wrote to record 2, row 2 to record 1 and
  // row 3 to record 0.
  EXPECT_EQ(GetCData2DoubleData(f.floor(2), 0), 4.25);
  EXPECT_EQ(GetCData2LongData(f.floor(1), 1), 12);
  EXPECT_EQ(Str(f.floor(0), 0), "地下1階");
  EXPECT_EQ(GetCData2LongData(f.floor(0), 2), 8) << "a choice stores the chosen record's number";
  // The refusal names the column and what it accepts.
  EXPECT_EQ(f.grid.Message(), std::string("「層」の欄: ") + plat::ui::grid::kMessageNotChoice + "（1層、2層）");
}

TEST(GridCore, HeadersNameTheForceUnitOfTheData) {
  Fixture f;
  // "フ" is 0x83 0x74: its trail byte followed by "f" is no unit.
  SetCData2StrData(GetCData2ExtData(f.grid.Definition(), 2), 0, "フfの数");
  // A changed column text reaches the header only through a build; false keeps the marks on cells.
  f.grid.Build(false);
  EXPECT_EQ(f.grid.DisplayText(0, 7), "重量(tf)") << "as written until the owner says";
  // Unlike the header's text, the unit system takes effect without a build: 0 names kN and 1 names
  // tf.
  f.grid.SetUnitSystem(0);
  EXPECT_EQ(f.grid.DisplayText(0, 7), "重量(kN)");
  // 0x74 is also the ASCII letter t, so a search byte by byte would find "tf" inside this header.
  // Double-byte characters have to be stepped over whole.
  EXPECT_EQ(f.grid.DisplayText(0, 3), "フfの数");
  EXPECT_EQ(f.grid.Enter(1, 7, "x"), CommitResult::kRefused);
  // The message names the column by its header as shown, with the unit already replaced.
  EXPECT_EQ(f.grid.Message(), std::string("「重量(kN)」の欄: ") + plat::ui::grid::kMessageNotNumber);
  f.grid.SetUnitSystem(1);
  EXPECT_EQ(f.grid.DisplayText(0, 7), "重量(tf)");
}

TEST(GridDefinition, AcceptedValuesReadFromTheirText) {
  // One rule text with values on both sides of it and the words a refusal would use.
  struct Case {
    const char* text;
    bool valid;
    std::vector<double> accepted, refused;
    const char* words;
  };
  // Parts are separated by commas. A range includes both ends and everything between, so 0:2 takes
  // 1.5 while 1,2 does not. Either end may be left open, but not both, and "!" takes a value out:
  // ":0,!-1" accepts -2 and 0 and refuses -1. An empty text accepts any number and has no words.
  const Case cases[] = {
      {"", true, {-5, 0, 1e9}, {}, ""},
      {"0:2", true, {0, 1, 2, 1.5}, {-1, 3}, "0～2の値を入力してください"},
      {"1,2", true, {1, 2}, {0, 1.5, 3}, "1、2の値を入力してください"},
      {"-2:-1, 0, 1:2", true, {-2, 0, 2}, {-3, -0.5, 3}, "-2～-1、0、1～2の値を入力してください"},
      {"!0", true, {-1, 0.001, 7}, {0}, "0 以外の値を入力してください"},
      {"0:", true, {0, 1e6}, {-1}, "0 以上の値を入力してください"},
      {":0,!-1", true, {0, -2}, {-1, 1}, "0 以下で -1 以外の値を入力してください"},
      {"1:0", false, {}, {}, ""},
      {"a", false, {}, {}, ""},
      {":", false, {}, {}, ""},
      {"1,,2", false, {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    plat::ui::grid::AcceptedValues values;
    // Fatal on failure, since the checks that follow read the values this call fills in.
    ASSERT_EQ(plat::ui::grid::ReadAcceptedValues(c.text, values), c.valid);
    if (!c.valid) continue;
    for (double v : c.accepted) EXPECT_TRUE(values.Accepts(v)) << v;
    for (double v : c.refused) EXPECT_FALSE(values.Accepts(v)) << v;
    EXPECT_EQ(values.text, c.words);
  }
}

TEST(GridCore, ColumnsAndSolverFieldsRefuseWhatTheyCannotHold) {
  Fixture f;
  // The column of longs takes 0 to 2 but not 1; the column of doubles takes any number.
  SetCData2StrArray(GetCData2ExtData(f.grid.Definition(), 2), 2);
  // String 1 of a column holds its list of accepted values. Item 2 of the table is column 3,
  // because the items count from 0.
  SetCData2StrData(GetCData2ExtData(f.grid.Definition(), 2), 1, "0:2,!1");
  f.grid.Build(false);
  struct Entry {
    int column;
    const char* text;
    bool solverFields;
    CommitResult result;
    std::string message;
  };
  const std::string integers = std::string("「柱本数」の欄: ") + plat::ui::grid::kMessageSolverInteger;
  const std::string reals = std::string("「階高(m)」の欄: ") + plat::ui::grid::kMessageSolverReal;
  // The same 0.1234567 is taken with the solver flag off and refused with it on. 1234567890123.5
  // has 15 characters and passes; 12345678901234.5 has one digit more and does not. Each accepted
  // value differs from the one stored before it, or the result would be kUnchanged.
  const Entry entries[] = {
      {3, "2", false, CommitResult::kChanged, ""},
      {3, "1", false, CommitResult::kRefused, "「柱本数」の欄: 0～2で 1 以外の値を入力してください"},
      {3, "3", false, CommitResult::kRefused, "「柱本数」の欄: 0～2で 1 以外の値を入力してください"},
      {2, "0.1234567", false, CommitResult::kChanged, ""},
      {2, "1e13", false, CommitResult::kChanged, ""},
      {2, "0.1234567", true, CommitResult::kRefused, reals},
      {2, "-1000000000000", true, CommitResult::kRefused, reals},
      {2, "12345678901234.5", true, CommitResult::kRefused, reals},
      {2, "1234567890123.5", true, CommitResult::kChanged, ""},
      {2, "123456789.5", true, CommitResult::kChanged, ""},
      {2, "0.000001", true, CommitResult::kChanged, ""},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(testing::Message() << e.column << " " << e.text << " " << e.solverFields);
    // The flag is read at each entry, so no build is needed between the cases.
    f.grid.SetDefinitionLong(0, plat::ui::grid::kDefSolverFields, e.solverFields ? 1 : 0);
    EXPECT_EQ(f.grid.Enter(1, e.column, e.text), e.result);
    // The message is compared only after a refusal; nothing is claimed about it after an accepted
    // entry.
    if (e.result == CommitResult::kRefused) {
      EXPECT_EQ(f.grid.Message(), e.message);
    }
  }
  // Whole numbers of 16 bits: a column without its own list.
  SetCData2StrData(GetCData2ExtData(f.grid.Definition(), 2), 1, "");
  f.grid.SetDefinitionLong(0, plat::ui::grid::kDefSolverFields, 1);
  f.grid.Build(false);
  // 32767 is the largest 16-bit value, and -32769 is one below the smallest, -32768.
  EXPECT_EQ(f.grid.Enter(1, 3, "32767"), CommitResult::kChanged);
  EXPECT_EQ(f.grid.Enter(1, 3, "-32769"), CommitResult::kRefused);
  EXPECT_EQ(f.grid.Message(), integers);
}

TEST(GridCore, AChoiceOfRecordsIsShownAsTheRows) {
  Fixture f;
  // Records 2 and 0 of the three floors, in that order; the grid still shows them top-down.
  const std::vector<int> chosen = {2, 0, 7};
  // Record 7 does not exist and is passed over, which leaves two rows. Top-down turns the list
  // round: row 1 shows its second place, record 0, and row 2 its first, record 2.
  f.grid.SetRowRecords(&chosen);
  f.grid.Build(true);
  ASSERT_EQ(f.grid.RowCount(), 2);
  EXPECT_EQ(f.grid.CellText(1, 1), "1F");
  EXPECT_EQ(f.grid.CellText(2, 1), "RF");
  // The entry must go through the list to find its record: row 1 writes to record 0 here, not to
  // record 2 as in the full grid.
  EXPECT_EQ(f.grid.Enter(1, 1, "B1"), CommitResult::kChanged);
  EXPECT_EQ(Str(f.floor(0), 0), "B1");
  EXPECT_EQ(Str(f.floor(1), 0), "2F") << "a record not shown is never written";
  // With only some records shown, inserting is neither offered nor carried out, even though the
  // definition allows it.
  EXPECT_FALSE(f.grid.InsertDeleteOffered());
  EXPECT_FALSE(f.grid.InsertRows(1, 1));
  // Null ends the choice, and the next build brings back all three rows.
  f.grid.SetRowRecords(nullptr);
  f.grid.Build(true);
  EXPECT_EQ(f.grid.RowCount(), 3);
  EXPECT_TRUE(f.grid.InsertDeleteOffered());
}

TEST(GridCore, TheOwnersCheckRefusesNumbersNamingTheColumn) {
  Fixture f;
  std::vector<std::pair<int, double>> asked;
  // An empty text means the value is accepted; any other text is the reason for refusing it. The
  // values asked about are kept so that the end of the test can tell which entries reached the
  // check.
  f.grid.SetCellCheck([&](int, int column, double value) {
    asked.emplace_back(column, value);
    return value > 100 ? std::string("0～100です") : std::string();
  });
  struct Entry {
    int row, column;
    const char* text;
    CommitResult result;
    const char* message;
  };
  // The text must read as a number before the owner is asked, so "x" and "abc" get the core's own
  // message and 101 gets the owner's.
  const Entry entries[] = {
      {2, 3, "12", CommitResult::kChanged, ""},
      {2, 3, "101", CommitResult::kRefused, "「柱本数」の欄: 0～100です"},
      {2, 3, "x", CommitResult::kRefused, "「柱本数」の欄: 整数を入力してください"},
      {1, 2, "1000", CommitResult::kRefused, "「階高(m)」の欄: 0～100です"},
      {1, 2, "abc", CommitResult::kRefused, "「階高(m)」の欄: 数値を入力してください"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    f.notes.clear();
    EXPECT_EQ(f.grid.Enter(e.row, e.column, e.text), e.result);
    if (e.result == CommitResult::kRefused) {
      EXPECT_EQ(f.grid.Message(), e.message);
      // A refusal by the owner is told exactly as one by the core: a single 1033 with the cell.
      EXPECT_EQ(f.notes, (std::vector<Note>{{1033, e.row, e.column}}));
    }
  }
  EXPECT_EQ(GetCData2LongData(f.floor(1), 1), 12) << "the refused values never reached the record";
  // Texts are never numbers for the check; the text that is no number never reaches it.
  f.grid.Enter(3, 1, "地下2階");
  // Three calls for five numeric entries: the two that were no number stopped earlier.
  EXPECT_EQ(asked, (std::vector<std::pair<int, double>>{{3, 12}, {3, 101}, {2, 1000}}));
}

TEST(GridCore, ReadOnlyCellsRefuseEntries) {
  Fixture f;
  // Column 7 is read-only while the check of column 5 is ticked.
  EXPECT_FALSE(f.grid.IsReadOnly(2, 7));
  // -1 stands for a cell without a background of its own.
  EXPECT_EQ(f.grid.Background(2, 7), -1);
  f.notes.clear();
  // Ticking is an entry like any other: it writes long 3 of the record and sends 1024.
  EXPECT_EQ(f.grid.Toggle(2, 5), CommitResult::kChanged);
  EXPECT_EQ(f.notes, (std::vector<Note>{{1024, 2, 5}}));
  EXPECT_EQ(GetCData2LongData(f.floor(1), 3), 1);
  EXPECT_EQ(f.grid.CellText(2, 5), "1");
  // The rule between the two columns is followed at once, without a build, and brings the grey
  // background with it.
  EXPECT_TRUE(f.grid.IsReadOnly(2, 7));
  EXPECT_EQ(f.grid.Background(2, 7), LATTICOR_GREY);
  EXPECT_EQ(f.grid.Enter(2, 7, "5"), CommitResult::kReadOnly);

  // The owner's marks: grey and read-only, read-only alone, and a whole grid.
  EXPECT_TRUE(f.grid.SetCellItem(1, 2, LATTICOR_MASK_STATE | LATTICOR_MASK_BKCOLOUR, LATTICOR_STATE_READONLY, LATTICOR_GREY));
  // The mask names only the state, so the colour 0 is ignored and the background stays -1.
  EXPECT_TRUE(f.grid.SetCellItem(1, 3, LATTICOR_MASK_STATE, LATTICOR_STATE_READONLY, 0));
  // Row 4 does not exist, and a mark outside the grid is reported as not made.
  EXPECT_FALSE(f.grid.SetCellItem(4, 3, LATTICOR_MASK_STATE, LATTICOR_STATE_READONLY, 0));
  EXPECT_EQ(f.grid.Enter(1, 2, "1"), CommitResult::kReadOnly);
  EXPECT_EQ(f.grid.Background(1, 2), LATTICOR_GREY);
  EXPECT_EQ(f.grid.Enter(1, 3, "1"), CommitResult::kReadOnly);
  EXPECT_EQ(f.grid.Background(1, 3), -1);
  EXPECT_EQ(f.grid.ItemState(1, 3), LATTICOR_STATE_READONLY);
  // This switch can be turned back on. The marks of SetAllReadOnly stay until a build with reset.
  f.grid.SetEditable(false);
  EXPECT_EQ(f.grid.Enter(3, 1, "x"), CommitResult::kReadOnly);
  f.grid.SetEditable(true);
  f.grid.SetAllReadOnly();
  EXPECT_EQ(f.grid.Enter(3, 1, "x"), CommitResult::kReadOnly);
  // A build with reset drops the marks; one without keeps them.
  f.grid.Build(false);
  EXPECT_TRUE(f.grid.IsReadOnly(1, 3));
  f.grid.Build(true);
  EXPECT_FALSE(f.grid.IsReadOnly(1, 3));
  // The whole-grid mark is gone too: a cell that was locked only by it takes entries again.
  EXPECT_EQ(f.grid.Enter(3, 1, "x"), CommitResult::kChanged);
}

TEST(GridCore, ChoicesComeFromRecordsOrFromTheRowsOwnList) {
  Fixture f;
  // Writes each choice as label=value, so one comparison covers order, labels and stored values.
  auto labels = [&](int row, int column) {
    std::vector<std::string> out;
    for (const auto& c : f.grid.Choices(row, column)) out.push_back(c.label + "=" + std::to_string(c.value));
    return out;
  };
  EXPECT_EQ(labels(1, 4), (std::vector<std::string>{"1層=7", "2層=8"}));
  // The current choice is an index from 0 into the list, not the stored value: 7 is the first
  // story.
  EXPECT_EQ(f.grid.CurrentChoice(1, 4), 0);
  // The per-row list of a top-down grid follows the row's record: row 1 shows record 2.
  EXPECT_EQ(labels(1, 8), (std::vector<std::string>{"-=0", "屋上=102"}));
  EXPECT_EQ(labels(3, 8), (std::vector<std::string>{"-=0", "下階=100"}));
  // A column without a choice editor gives an empty list.
  EXPECT_TRUE(labels(1, 2).empty());

  f.notes.clear();
  EXPECT_EQ(f.grid.Choose(1, 4, 1), CommitResult::kChanged);
  // Picking from the list sends the change first and then 1025, which a typed entry of the same
  // choice does not send.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1024, 1, 4}, {1025, 1, 4}}));
  // Index 1 is the story with number 8, and that number is what the record gets.
  EXPECT_EQ(GetCData2LongData(f.floor(2), 2), 8);
  // A string column stores the label itself.
  EXPECT_EQ(f.grid.Choose(1, 8, 1), CommitResult::kChanged);
  EXPECT_EQ(Str(f.floor(2), 1), "屋上");
  f.notes.clear();
  EXPECT_EQ(f.grid.Choose(1, 8, 1), CommitResult::kUnchanged);
  // The list has two entries, so index 2 is past its end. Unlike a refused entry, this sends no
  // note.
  EXPECT_EQ(f.grid.Choose(1, 8, 2), CommitResult::kRefused);
  EXPECT_TRUE(f.notes.empty());

  // Lists whose records carry their text as the record's name (device lists).
  SetCData2Name(GetCData2ExtData(f.stories, 0), "下層");
  SetCData2Name(GetCData2ExtData(f.stories, 1), "上層");
  // Slot 10 of a column selects where the labels come from. The stored numbers stay 7 and 8; only
  // the text beside them changes.
  f.grid.SetDefinitionLong(4, 10, plat::ui::grid::kLabelName);
  f.grid.Build(false);
  EXPECT_EQ(labels(1, 4), (std::vector<std::string>{"下層=7", "上層=8"}));
  EXPECT_EQ(f.grid.CellText(1, 4), "上層");
}

TEST(GridCore, AStringChoiceMayStoreAnotherTextThanItsLabel) {
  Fixture f;
  // The name column becomes a choice over the stories, showing "n:name" and storing "n".
  for (int i = 0; i < 2; ++i) {
    CData2* story = GetCData2ExtData(f.stories, i);
    // The name is copied out before the record is reshaped to two strings, and both strings are
    // then written anew.
    const std::string name = Str(story, 0);
    SetCData2(story, 0, 0, 2);
    SetCData2StrData(story, 0, (std::to_string(i + 1) + ":" + name).c_str());
    SetCData2StrData(story, 1, std::to_string(i + 1).c_str());
  }
  f.grid.SetDefinitionLong(1, 3, 2);   // editor: choice
  f.grid.SetDefinitionLong(1, 8, 2);   // over block 2
  // Slot 11 counts strings from 1, so 2 means string 1.
  f.grid.SetDefinitionLong(1, 11, 2);  // stored text: string 1
  f.grid.Build(false);
  SetCData2StrData(f.floor(2), 0, "2");
  f.grid.RefreshCell(1, 1);
  EXPECT_EQ(f.grid.CellText(1, 1), "2:2層") << "a stored text is shown by its label";
  EXPECT_EQ(f.grid.CurrentChoice(1, 1), 1);
  // The first choice shows "1:1層" and stores only "1".
  EXPECT_EQ(f.grid.Choose(1, 1, 0), CommitResult::kChanged);
  EXPECT_EQ(Str(f.floor(2), 0), "1");
  // Typed: the label, the stored text or the label's number.
  SetCData2StrData(GetCData2ExtData(f.stories, 1), 1, "two");
  // The second story now stores "two", so its label, its stored text and its number are three
  // different texts, and each must lead to the same record.
  for (const char* typed : {"2:2層", "two", "2"}) {
    // Set back before each entry; otherwise the second and third would find "two" already there
    // and count as unchanged.
    SetCData2StrData(f.floor(2), 0, "1");
    EXPECT_EQ(f.grid.Enter(1, 1, typed), CommitResult::kChanged) << typed;
    EXPECT_EQ(Str(f.floor(2), 0), "two") << typed;
  }
}

TEST(GridCore, AColumnTellsItsNote) {
  Fixture f;
  // Column 4 is item 3 of the table, while SetDefinitionLong below calls it record 4, because
  // there 0 is the grid itself.
  CData2* column = GetCData2ExtData(f.grid.Definition(), 3);
  // Makes room for a third string and keeps the number of longs, where the column's settings are.
  // The header in string 0 is written again afterwards.
  SetCData2(column, 0, GetCData2ArraySize(column, CDATA2_ARRAY_LONG), 3);
  SetCData2StrData(column, 0, "層");
  SetCData2StrData(column, 2, "層: この剛床の下の層");
  // Slot 13 names the string with the note, here counted from 0: 2 is the string set above.
  f.grid.SetDefinitionLong(4, 13, 2);
  f.grid.Build(false);
  f.notes.clear();
  f.grid.TellNote(2, 4);
  // The note itself carries only the cell; its text is fetched through Message.
  EXPECT_EQ(f.notes, (std::vector<Note>{{LATTICOR_MESSAGE, 2, 4}}));
  EXPECT_EQ(f.grid.Message(), "層: この剛床の下の層");
  // A column without a note says nothing.
  f.notes.clear();
  f.grid.TellNote(2, 2);
  EXPECT_TRUE(f.notes.empty());
}

TEST(GridCore, PasteFillsEditableCellsAndReportsOnce) {
  Fixture f;
  // From row 2, column 2: three columns wide down to the last row; row 3 has a bad value, and
  // column 6 beyond is read-only. An empty line below the last row carries nothing.
  f.grid.Paste(2, 2, "7.5\t9\t2層\r\nabc\t10\t1層\r\n\r\n");
  // One note for the whole paste and one for its refusals, both with the cell where the paste
  // began and not the cell of "abc".
  EXPECT_EQ(f.notes, (std::vector<Note>{{1028, 2, 2}, {1033, 2, 2}}));
  EXPECT_EQ(GetCData2DoubleData(f.floor(1), 0), 7.5);
  EXPECT_EQ(GetCData2LongData(f.floor(1), 1), 9);
  EXPECT_EQ(GetCData2LongData(f.floor(1), 2), 8);
  // A bad value costs only its own cell: the 10 beside it is still written.
  EXPECT_EQ(GetCData2DoubleData(f.floor(0), 0), 3.5) << "refused";
  EXPECT_EQ(GetCData2LongData(f.floor(0), 1), 10);
  EXPECT_EQ(f.grid.CellText(3, 3), "10");
  // The hidden last column is passed over: column 8 is followed by nothing. Row 1's list has
  // no "下階".
  f.notes.clear();
  f.grid.Paste(1, 8, "下階");
  // Long 4 belongs to the hidden column and must not be touched by a paste next to it.
  EXPECT_EQ(GetCData2LongData(f.floor(2), 4), 0);
  // Nothing was written, so there is no 1028, only the refusal.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1033, 1, 8}}));
  f.notes.clear();
  f.grid.Paste(1, 8, "屋上");
  EXPECT_EQ(f.notes, (std::vector<Note>{{1028, 1, 8}}));
  // Fields are separated by tabs and each row ends with a line feed. The texts are those shown, so
  // 5.5 is copied as 5.500.
  EXPECT_EQ(f.grid.CopyText(1, 1, 2, 3), "RF\t5.500\t6\n2F\t7.500\t9\n");
  // The range covers columns 8 and 9, and the hidden one is left out together with its tab.
  EXPECT_EQ(f.grid.CopyText(1, 8, 1, 9), "屋上\n");
  EXPECT_EQ(GetCData2LongData(f.floor(2), 4), 0);
}

// A block with a value outside the grid is not cut to fit: nothing of it is written and the
// grid says why, as a refused value.
TEST(GridCore, APasteRunningOutOfTheGridChangesNothing) {
  // Three lines from row 2 would need row 4. In the second case the extra line starts with an
  // empty field, but its 12 still lies below the grid. From column 7 only 7 and 8 are visible, so
  // the 8 has no place. The hidden column 9 does not count as room either.
  const struct {
    const char* name;
    int row, column;
    const char* text;
  } cases[] = {
      {"a line below the last row", 2, 2, "7.5\t9\r\n8.5\t10\r\n9.5\t11\r\n"},
      {"one value below the last row", 3, 2, "7.5\n\t12"},
      {"a field past the last column, after an empty one", 1, 7, "0.5\t屋上\t\t8"},
      {"a field past the last visible column", 1, 8, "屋上\t55"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Taken before the paste, so the comparison needs no expected text of its own.
    const std::string before = f.grid.CopyText(1, 1, 3, 9);
    f.grid.Paste(c.row, c.column, c.text);
    // One refusal at the starting cell and no 1028, even where the first fields alone would have
    // fitted.
    EXPECT_EQ(f.notes, (std::vector<Note>{{1033, c.row, c.column}}));
    EXPECT_EQ(f.grid.CopyText(1, 1, 3, 9), before);
    // The records are read directly as well: the copied text leaves out the hidden column, so only
    // this shows that long 4 was not written.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GetCData2DoubleData(f.floor(i), 0), 3.5 + i);
      EXPECT_EQ(GetCData2LongData(f.floor(i), 1), 4 + i);
      EXPECT_EQ(GetCData2LongData(f.floor(i), 4), 0);
    }
    EXPECT_NE(f.grid.Message().find("はみ出しています"), std::string::npos) << f.grid.Message();
  }
}

TEST(GridCore, RowRequestsFollowTheFlagsAndTheLimit) {
  Fixture f;
  // The definition offers insertion and deletion and allows five rows.
  EXPECT_TRUE(f.grid.InsertRows(2, 1));
  // The core only asks: it sends the first row and the count, then 1031. No record is made, so the
  // grid still has three rows for the next request.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1029, 2, 1}, {1031, 2, 1}}));
  f.notes.clear();
  // Five rows from row 2 are cut to the two that exist, rows 2 and 3.
  EXPECT_TRUE(f.grid.DeleteRows(2, 5));
  EXPECT_EQ(f.notes, (std::vector<Note>{{1030, 2, 2}, {1031, 2, 2}})) << "only the rows there are";
  f.notes.clear();
  EXPECT_TRUE(f.grid.AppendRows(3));
  // Three rows against a limit of five leave room for two. The limit is reported first, and the
  // append then asks for two rows starting at row 4.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1037, 0, 0}, {1036, 4, 2}, {1031, 4, 2}})) << "three rows fit two more";
  EXPECT_EQ(f.grid.Message(), plat::ui::grid::kMessageRowLimit);
  EXPECT_EQ(GetCData2ExtSize(f.floors), 3) << "the owner inserts the records";

  f.grid.SetInsDelAllowed(false);
  f.notes.clear();
  EXPECT_FALSE(f.grid.InsertRows(1, 1));
  EXPECT_FALSE(f.grid.DeleteRows(1, 1));
  f.grid.SetInsDelAllowed(true);
  // Slot 12 of the grid's settings governs appending by itself: insertion has just been allowed
  // again, and the append is still refused.
  f.grid.SetDefinitionLong(0, 12, 0);
  EXPECT_FALSE(f.grid.AppendRows(1));
  // Requests refused by a flag are silent, unlike those that meet the row limit.
  EXPECT_TRUE(f.notes.empty());
}

TEST(GridCore, GridInsertedRecordsTakeTheDefinitionsShape) {
  Fixture f;
  // With slot 11 set the grid makes the records itself. Slots 13 to 15 give their shape: two
  // doubles, five longs and two strings, the same as the fixture's floors.
  f.grid.SetDefinitionLong(0, 11, 1);
  f.grid.SetDefinitionLong(0, 13, 2);
  f.grid.SetDefinitionLong(0, 14, 5);
  f.grid.SetDefinitionLong(0, 15, 2);
  // Above the top floor: at the end of the records, since the grid is top-down.
  EXPECT_TRUE(f.grid.InsertRows(1, 1));
  ASSERT_EQ(GetCData2ExtSize(f.floors), 4);
  EXPECT_EQ(f.grid.RowCount(), 4);
  // The new record is record 3, the last, with number 0. The old top floor moves down to row 2
  // without a separate build.
  EXPECT_EQ(GetCData2No(f.floor(3)), 0);
  EXPECT_EQ(GetCData2ArraySize(f.floor(3), CDATA2_ARRAY_LONG), 5);
  EXPECT_EQ(f.grid.CellText(2, 1), "RF");
  // Below the bottom floor: at the start. Told as an insertion, since an append has the owner
  // refill from its model first, which would drop the record the grid made.
  f.notes.clear();
  EXPECT_TRUE(f.grid.AppendRows(1));
  // The new row is row 5, below the four there were, and the note is 1029 and not the 1036 of an
  // append left to the owner.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1029, 5, 1}, {1031, 5, 1}}));
  ASSERT_EQ(GetCData2ExtSize(f.floors), 5);
  EXPECT_EQ(f.grid.CellText(4, 1), "1F");
  EXPECT_EQ(f.grid.CellText(5, 1), "");
  // The record went in at index 0, so the first floor is now record 1.
  EXPECT_EQ(Str(f.floor(1), 0), "1F");
  f.notes.clear();
  EXPECT_FALSE(f.grid.InsertRows(1, 1)) << "the limit of five is reached";
  // At the limit only 1037 is sent; no insertion is announced and no record is made.
  EXPECT_EQ(f.notes, (std::vector<Note>{{1037, 0, 0}}));
}

TEST(GridCore, WidthListsMustNameEveryColumn) {
  Fixture f;
  EXPECT_EQ(f.grid.WidthsText(), "100,80,80,80,80,80,80,80,0");
  // Refused are an empty text, too few widths, one too many, a width that is no number and a
  // negative one.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8,x", "1,2,3,4,5,6,7,8,-1"})
    EXPECT_FALSE(f.grid.SetWidthsText(bad)) << bad;
  EXPECT_TRUE(f.grid.SetWidthsText("10,20,30,40,50,60,70,80,90"));
  // A width of 0 is valid and hides the column; column 10 does not exist, and setting it changes
  // nothing.
  f.grid.SetWidth(9, 0);
  f.grid.SetWidth(10, 5);
  EXPECT_EQ(f.grid.WidthsText(), "10,20,30,40,50,60,70,80,0");
}

// A catalogue cell: any text is taken, and the column's own texts are offered. The row header
// may show a text of the row instead of its number.
TEST(GridCore, EntryListsTakeAnyTextAndRowHeadersMayNameTheRow) {
  ScratchDir dir;
  // Long 17 of the grid picks the row header's text, counted from 1, so 2 is string 1 of the
  // record; long 18 is the header's width. In the column, editor 4 is the entry list, and its
  // strings after the header are the texts offered.
  WriteBytes(dir.file("entry.xml"),
             "<ROOT VERSION=\"1\"><CDATA2EXT><CDATA2 LNGDATASIZE=\"20\" STRDATASIZE=\"2\"><LNGDATA>"
             "<ITEM INDEX=\"0\" DATA=\"1\"/><ITEM INDEX=\"17\" DATA=\"2\"/><ITEM INDEX=\"18\" DATA=\"90\"/>"
             "</LNGDATA></CDATA2><ARRAY><CDATA2 LNGDATASIZE=\"13\" STRDATASIZE=\"3\"><LNGDATA>"
             "<ITEM INDEX=\"0\" DATA=\"3\"/><ITEM INDEX=\"1\" DATA=\"0\"/><ITEM INDEX=\"3\" DATA=\"4\"/>"
             "</LNGDATA><STRDATA><ITEM INDEX=\"1\" DATA=\"カタログ表示\"/><ITEM INDEX=\"2\" DATA=\"直接入力\"/>"
             "</STRDATA></CDATA2></ARRAY></CDATA2EXT></ROOT>");
  CData2Ext* rows = CreateCData2Ext();
  CData2* row = AddCData2ExtDataType3(rows, 0, 0, 2);
  SetCData2StrData(row, 1, "X方向");
  GridCore grid;
  std::vector<Note> notes;
  grid.SetNotifier([&](unsigned m, int lo, int hi) { notes.push_back({m, lo, hi}); });
  ASSERT_EQ(grid.ReadDefinition(dir.file("entry.xml").c_str()), 0);
  grid.AddBlock(rows);
  grid.Build(true);
  EXPECT_EQ(grid.DisplayText(1, 0), "X方向");
  EXPECT_EQ(grid.RowHeaderWidth(), 90);
  // The column has three strings and two are offered: string 0 is kept for the header.
  const auto offered = grid.Choices(1, 1);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].label, "カタログ表示");
  EXPECT_EQ(offered[1].label, "直接入力");
  // The second text is not among those offered and is stored all the same, where a choice column
  // would refuse it.
  for (const char* text : {"カタログ表示", "GA-052-100"}) {
    EXPECT_EQ(grid.Enter(1, 1, text), CommitResult::kChanged) << text;
    EXPECT_EQ(Str(row, 0), text);
  }
  // One 1024 for each entry and no 1025, since both texts were typed and not picked.
  EXPECT_EQ(notes, (std::vector<Note>{{1024, 1, 1}, {1024, 1, 1}}));
  // The table stays the test's own and is deleted while the grid still exists, as in Fixture.
  DeleteCData2Ext(rows);
}

}  // namespace
