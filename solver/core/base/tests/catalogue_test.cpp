/*
 * Checks the readers of device catalogues against small files written for each test. The helpers
 * build fixed-column lines, the fixture writes them into a scratch folder made the current one,
 * and a reader then fills a table set whose names, integers and values are compared. The tests
 * cover sections and duplicate entries, unit conversion, catalogues embedded in the input text,
 * the reading order of the whole collection, and catalogues with one row per line. Failures are
 * expected as FatalError, with the unit left closed wherever that is checked.
 */
#include "solvercore/catalogue.h"

#include <gtest/gtest.h>

#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/control.h"
#include "testsupport.h"

namespace {

using core::CatalogueTableSet;
using core::CoreState;
using core::FatalError;

// Ten columns, right-aligned. The width is a minimum, so a number of more than ten characters
// would push the later fields out of place.
std::string I10(long v) { return plat::Format("%10ld", v); }
std::string F20(double v) { return plat::Format("%20.6f", v); }

// With five integers the name starts at column 61, after six fields of ten. Shorter names are not
// padded here, so the blanks that the tests expect behind them come from the reader.
std::string NameLine(int entry, std::initializer_list<int> ints, const std::string& name) {
  std::string line = I10(entry);
  for (int v : ints) line += I10(v);
  return line + name;
}

std::string ValueLine(int entry, int table, int row, int count, double first) {
  std::string line = I10(entry) + I10(table) + I10(row);
  for (int v = 1; v <= count; ++v) line += F20(first + v);
  return line;
}

// Runs each test in a scratch folder that stands for the solver folder.
struct CatalogueFixture : ::testing::Test {
  testsupport::ScratchDir dir;
  // Taken while the members are initialised, before the constructor body changes the current
  // folder.
  std::string saved = plat::CurrentDirectory();
  CoreState state;
  CatalogueFixture() {
    state.SilentMode = 1;
    plat::SetCurrentDirectory(dir.path());
  }
  // The files are closed and the old folder restored before the members are destroyed; the scratch
  // folder, declared first, goes last, when it is no longer the current one.
  ~CatalogueFixture() override {
    state.files.CloseAll();
    plat::SetCurrentDirectory(saved);
  }
  // An empty list writes an empty file, which some tests use where a file must merely exist.
  void Write(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    testsupport::WriteBytes(dir.file(name), text);
  }
};

// Covers which lines count: those under a known key, with an entry number in range and a table the
// family has. Lines before the first key or after an unknown one must leave no trace.
TEST_F(CatalogueFixture, SectionsCommentsAndEntries) {
  Write("BSHDRB01.KX5", {
                            "C catalogue of test isolators",
                            ValueLine(1, 1, 1, 10, 0.0),  // before any key: ignored
                            "*HDR1",
                            NameLine(5, {2, 1, 7, 0, 42}, "HDR-600   "),
                            "",
                            NameLine(5, {3, 2, 1, 1, 43}, "HDR-700   "),  // the later line stands
                            NameLine(21, {1, 1, 1, 0, 0}, "OUTSIDE   "),
                            "*HDR1Data",
                            ValueLine(5, 1, 1, 10, 100.0),
                            ValueLine(5, 4, 1, 10, 400.0),  // table 4 is not an HDR1 table
                            ValueLine(5, 1, 6, 10, 600.0),
                            "*HDR1xxxx",
                            ValueLine(5, 2, 1, 10, 200.0),  // the section is closed
                            "c lower case outside any section",
                        });
  CatalogueTableSet set;
  core::ReadDeviceCatalogue(state, 101, set);
  // The names array counts from 0, while Integer and Value count entries from 1, so names[4]
  // belongs to entry 5.
  EXPECT_EQ(set.names[4], "HDR-700   ");
  EXPECT_EQ(set.Integer(5, 1), 3);
  EXPECT_EQ(set.Integer(5, 2), 2);
  EXPECT_EQ(set.Integer(5, 3), 1);
  EXPECT_EQ(set.Integer(5, 4), 1);
  EXPECT_EQ(set.Integer(5, 5), 43);
  EXPECT_EQ(set.names[0], std::string(10, ' '));
  EXPECT_EQ(set.Value(5, 1, 1, 1), 101.0);
  EXPECT_EQ(set.Value(5, 1, 1, 10), 110.0);
  // The only row for table 2 stands behind the unknown key *HDR1xxxx, which ended the data
  // section. Had it been taken, this would be 201.
  EXPECT_EQ(set.Value(5, 2, 1, 1), 0.0);
  EXPECT_EQ(set.Value(1, 1, 1, 1), 0.0);
  EXPECT_FALSE(state.files.IsOpen(41));
}

// The first three integers are row counts and the fourth is a flag. Here 7 is too large and
// becomes 0, 3 stays, and the flag 5 is dropped; the fifth integer has no such limits, so -9 is
// kept.
TEST_F(CatalogueFixture, RowCountsOutsideOneToFiveAndFlagsAreDropped) {
  Write("SWSNRB01.KX5", {"*SNR1", NameLine(2, {7, 3, 0, 5, -9}, "SNR       ")});
  CatalogueTableSet set;
  core::ReadDeviceCatalogue(state, 141, set);
  EXPECT_EQ(set.Integer(2, 1), 0);
  EXPECT_EQ(set.Integer(2, 2), 3);
  EXPECT_EQ(set.Integer(2, 3), 0);
  EXPECT_EQ(set.Integer(2, 4), 0);  // a flag other than 0 or 1 stays 0
  EXPECT_EQ(set.Integer(2, 5), -9);
}

TEST_F(CatalogueFixture, FileWithoutKeysLeavesTheSetCleared) {
  Write("ADLPRB01.KX5", {ValueLine(1, 1, 1, 10, 1.0), NameLine(1, {1, 1, 1, 0, 0}, "X")});
  CatalogueTableSet set;
  // Makes the set dirty beforehand; without this the zero below would not show that the reader
  // clears it.
  set.Integer(1, 1) = 4;
  core::ReadDeviceCatalogue(state, 131, set);
  EXPECT_EQ(set.Integer(1, 1), 0);
  // Would be 3.0 (first 1.0 plus column 2) if a value line without a key were taken.
  EXPECT_EQ(set.Value(1, 1, 1, 2), 0.0);
}

// A value is converted when the entry's unit flag differs from the run's unit switch: flag 0 under
// switch 1 takes u, flag 1 under switch 0 takes g. Where they agree the value stays as written, as
// it does in columns and tables the family does not convert.
TEST_F(CatalogueFixture, UnitConversionOfTheUnitDependentFamilies) {
  // Entry 1 written in unit system 0, entry 2 in system 1; two table-1 rows of which one counts.
  auto catalogue = [](const char* family) {
    // The same lines serve each family with only the keys changed. Each row starts from 0.0, so a
    // value equals its column number and the expected result is column times factor.
    std::string f = family;
    return std::vector<std::string>{
        "*" + f,
        NameLine(1, {1, 1, 1, 0, 0}, "E1"),
        NameLine(2, {1, 1, 1, 1, 0}, "E2"),
        "*" + f + "Data",
        ValueLine(1, 1, 1, 10, 0.0),
        ValueLine(1, 1, 2, 10, 0.0),
        ValueLine(1, 2, 1, 10, 0.0),
        ValueLine(2, 1, 1, 10, 0.0),
        ValueLine(2, 3, 1, 10, 0.0),
        ValueLine(1, 3, 2, 10, 0.0),
    };
  };
  // Two files carry the key LPR1, yet code 111 is converted and code 117 is not, so the key alone
  // does not decide the conversion.
  Write("BSHDRB01.KX5", catalogue("HDR1"));
  Write("BSLPRB01.KX5", catalogue("LPR2"));
  Write("OLLPRB01.KX5", catalogue("LPR1"));
  Write("BSLPRB02.KX5", catalogue("LPR1"));
  Write("ADLPRB01.KX5", catalogue("LPR3"));
  Write("SWSNRB01.KX5", catalogue("SNR1"));
  // One expected value: the code to read, the run's unit switch, the address within the set, and
  // the factor, which is 1 where nothing may be converted.
  struct Case {
    int code;
    int unit_switch;
    int entry, table, row, value;
    double factor;
  };
  const double u = core::UNIT_FACTOR, g = core::GRAVITY_FACTOR;
  // clang-format off
  const Case cases[] = {
      {101, 1, 1, 1, 1, 3, u}, {101, 1, 1, 1, 1, 9, u}, {101, 1, 1, 1, 1, 2, 1}, {101, 1, 1, 1, 1, 10, 1},
      {101, 1, 1, 1, 2, 3, 1},  // row beyond the count
      {101, 1, 1, 2, 1, 3, 1}, {101, 1, 2, 1, 1, 3, 1}, {101, 0, 1, 1, 1, 3, 1}, {101, 0, 2, 1, 1, 5, g},
      {121, 1, 1, 1, 1, 10, u}, {121, 1, 1, 2, 1, 3, u}, {121, 1, 1, 2, 1, 4, 1}, {121, 0, 2, 3, 1, 3, g},
      // LPR1 and SNR1: coefficient and log term (values 3 and 5) of tables 1 and 2, not the
      // exponent or the strain bounds; LPR3 those of its strength table only.
      {111, 1, 1, 1, 1, 3, u}, {111, 1, 1, 1, 1, 5, u}, {111, 1, 1, 1, 1, 4, 1}, {111, 1, 1, 1, 1, 2, 1},
      {111, 1, 1, 1, 1, 6, 1}, {111, 1, 1, 2, 1, 3, u}, {111, 1, 1, 2, 1, 5, u},
      {111, 1, 1, 1, 2, 3, 1},  // row beyond the count
      {111, 0, 2, 1, 1, 5, g}, {111, 0, 1, 1, 1, 3, 1}, {111, 1, 2, 1, 1, 3, 1},
      {111, 0, 2, 3, 1, 3, 1},  // LPR1 has no third table
      {131, 1, 1, 2, 1, 3, u}, {131, 1, 1, 2, 1, 5, u}, {131, 1, 1, 2, 1, 4, 1}, {131, 0, 2, 1, 1, 3, 1},
      {131, 1, 1, 1, 1, 5, 1}, {131, 0, 1, 2, 1, 5, 1},
      {141, 1, 1, 1, 1, 3, u}, {141, 1, 1, 2, 1, 5, u}, {141, 0, 2, 1, 1, 5, g}, {141, 0, 2, 1, 1, 4, 1},
      // SNR1's added stiffnesses of table 3, in any of its rows.
      {141, 0, 2, 3, 1, 3, g}, {141, 0, 2, 3, 1, 4, g}, {141, 0, 2, 3, 1, 5, 1}, {141, 1, 1, 3, 2, 4, u},
      {141, 1, 2, 3, 1, 3, 1},
      // Code 117's entries are ratios; its definition converts its own constants.
      {117, 1, 1, 1, 1, 3, 1}, {117, 0, 2, 1, 1, 5, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Must be set before the read, because the conversion happens while the catalogue is read; the
    // file is read anew for each case.
    state.options(core::OPTION_UNIT_SWITCH) = static_cast<int16_t>(c.unit_switch);
    CatalogueTableSet set;
    core::ReadDeviceCatalogue(state, c.code, set);
    EXPECT_DOUBLE_EQ(set.Value(c.entry, c.table, c.row, c.value), (c.value + 0.0) * c.factor)
        << c.code << " switch " << c.unit_switch << " entry " << c.entry << " table " << c.table << " value "
        << c.value;
    // The flag still tells the system the entry was written in, even after its values were
    // converted: 0 for entry 1, 1 for entry 2.
    EXPECT_EQ(set.Integer(c.entry, core::CATALOGUE_UNIT_FLAG), c.entry - 1);
  }
}

TEST_F(CatalogueFixture, ExtendedFamiliesHaveFiveTablesOfTwentyValues) {
  // clang-format off
  Write("BSHDRK01.KX5", {
      "*HDK1", NameLine(3, {2, 1, 1, 1, 7}, "HDK"),
      "*HDK1Data", ValueLine(3, 1, 1, 20, 0.0), ValueLine(3, 1, 2, 20, 0.0), ValueLine(3, 4, 1, 20, 0.0),
      ValueLine(3, 5, 5, 20, 0.0), ValueLine(3, 6, 1, 20, 0.0),
  });
  // clang-format on
  state.options(core::OPTION_UNIT_SWITCH) = 1;
  // The extended families have 20 values in a row, so the set must be made with that width before
  // it is passed in.
  CatalogueTableSet set(20);
  core::ReadExtendedDeviceCatalogue(state, 301, set);
  EXPECT_EQ(set.Integer(3, 5), 0);  // 7 is not a row count
  EXPECT_EQ(set.Integer(3, 4), 1);
  // Row 2 lies within the count of 2 given for table 1. Column 13 is converted and column 14 is
  // not, which pins the edge of the converted range.
  EXPECT_DOUBLE_EQ(set.Value(3, 1, 2, 13), 13 * core::UNIT_FACTOR);
  EXPECT_DOUBLE_EQ(set.Value(3, 1, 2, 14), 14.0);
  EXPECT_DOUBLE_EQ(set.Value(3, 4, 1, 20), 20.0);
  EXPECT_DOUBLE_EQ(set.Value(3, 5, 5, 3), 3.0);  // only table 1 is converted
  // The ERB1 family is never converted.
  Write("BSERRB01.KX5", {"*ERB1", NameLine(1, {1, 0, 0, 0, 0}, "E"), "*ERB1Data", ValueLine(1, 1, 1, 20, 0.0)});
  // The switch is still 1 and the set still holds the HDK1 entries, so this read shows both the
  // missing conversion and the clearing.
  core::ReadExtendedDeviceCatalogue(state, 151, set);
  EXPECT_EQ(set.Value(1, 1, 1, 3), 3.0);
  EXPECT_EQ(set.Integer(3, 1), 0);  // the set was rebuilt
  // The file for code 151 exists and was just read, so the failure comes from giving an extended
  // code to the base reader.
  EXPECT_THROW(core::ReadDeviceCatalogue(state, 151, set), FatalError);
}

// One input text holds sections of two families. Both use table 1 but different entries, so
// anything taken from the wrong section would show in an entry that must stay blank or zero.
TEST_F(CatalogueFixture, BaseCodesTakeOnlyTheirFamilyFromTheInputText) {
  // clang-format off
  Write("model.mav", {
      "*Flor", "1,2,3",
      "*LPR1", NameLine(1, {1, 0, 0, 0, 0}, "LPR"), "*LPR1Data", ValueLine(1, 1, 1, 10, 10.0),
      "*HDR1", NameLine(2, {1, 0, 0, 0, 0}, "HDR"), "*HDR1Data", ValueLine(2, 1, 1, 10, 20.0),
  });
  // clang-format on
  state.slots(1) = dir.path() + std::string(256 - dir.path().size(), ' ');
  // Slots are filled to 256 characters with blanks: 9 for the file name and 247 behind it.
  state.slots(6) = "model.mav" + std::string(247, ' ');
  CatalogueTableSet hdr, lpr;
  core::ReadDeviceCatalogue(state, 100, hdr);
  core::ReadDeviceCatalogue(state, 110, lpr);
  EXPECT_EQ(hdr.names[1], "HDR       ");
  EXPECT_EQ(hdr.names[0], std::string(10, ' '));
  EXPECT_EQ(hdr.Value(2, 1, 1, 1), 21.0);
  EXPECT_EQ(lpr.names[0], "LPR       ");
  // Entry 2 has values under HDR1 only; a mix-up of the families would give 21 here.
  EXPECT_EQ(lpr.Value(2, 1, 1, 1), 0.0);
}

TEST_F(CatalogueFixture, MissingFilesAndBadFieldsStopTheRun) {
  CatalogueTableSet set;
  try {
    // Nothing has been written to the scratch folder yet, so the file cannot be opened. The error
    // must carry the unit and the file name.
    core::ReadDeviceCatalogue(state, 102, set);
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_EQ(e.unit(), 41);
    EXPECT_NE(std::string(e.what()).find("YGHDRB01.KX5"), std::string::npos);
  }
  Write("YGHDRB01.KX5", {"*HDR1Data", "c lower case is a data line"});
  // Inside a data section a line starting with a small c is read as fields and fails, whereas the
  // first test has such a line outside any section, where it does no harm.
  EXPECT_THROW(core::ReadDeviceCatalogue(state, 102, set), FatalError);
  EXPECT_FALSE(state.files.IsOpen(41));  // a failed reader leaves its unit free
}

TEST_F(CatalogueFixture, TheResponseProgramReadsAllItsSetsInOrder) {
  core::DeviceCatalogueTables tables;
  ASSERT_EQ(tables.sets.size(), 25u);
  // Codes 201 and 217 share the sets of 101 and 117: the pointers themselves are compared, not the
  // contents. A code without a set gives null.
  EXPECT_EQ(tables.Find(201), tables.Find(101));
  EXPECT_EQ(tables.Find(217), tables.Find(117));
  EXPECT_EQ(tables.Find(218), nullptr);
  EXPECT_EQ(tables.Find(301)->valuesPerRow, 20);
  Write("input.mav", {"*HDR1", NameLine(1, {1, 0, 0, 0, 0}, "IN-HDR")});
  state.slots(1) = dir.path() + std::string(256 - dir.path().size(), ' ');
  state.slots(6) = "input.mav" + std::string(247, ' ');
  // The first seven codes of the reading order get no file here; the input text written above
  // serves the base codes. From index 7 on each code needs its own file.
  for (int i = 7; i < core::RESPONSE_CATALOGUE_COUNT; ++i) {
    int32_t code = core::CATALOGUE_READING_ORDER[i];
    std::string family = core::IsExtendedCatalogueCode(code) ? "*HDK1" : "*LPR1";
    // The code is part of the entry's name, so a file read into the wrong set would be noticed
    // below.
    Write(core::DeviceCatalogueFileName(code), {family, NameLine(2, {1, 0, 0, 0, 0}, "C" + std::to_string(code))});
  }
  core::ReadDeviceCatalogues(state, tables, core::RESPONSE_CATALOGUE_COUNT);
  EXPECT_EQ(tables.Find(100)->names[0], "IN-HDR    ");
  EXPECT_EQ(tables.Find(1032)->names[1], "C1032     ");
  EXPECT_EQ(tables.Find(301)->names[1], "C301      ");
  EXPECT_EQ(tables.Find(2001)->names[1], std::string(10, ' '));  // not read by the response program
  // Every file must be there whether the model uses it or not.
  plat::RemoveFile(dir.file("SMSNRB01.KX5"));
  try {
    core::ReadDeviceCatalogues(state, tables, core::RESPONSE_CATALOGUE_COUNT);
    // Reached only if the read did not throw; FAIL leaves the test at once.
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("SMSNRB01.KX5"), std::string::npos) << e.what();
  }
}

// The input text is read once for all the base codes: a bad field still stops the run at the
// first base code in the reading order whose section holds one (HDR1 before LPR1, wherever they
// stand in the text), naming the input file, while one under a key of no base family is no data.
TEST_F(CatalogueFixture, BadFieldsOfTheInputTextStopTheRunInReadingOrder) {
  // An input text and the part of the message it must lead to. In the first case the LPR1 section
  // comes first in the text, yet the HDR1 line must be the one reported.
  struct Case {
    const char* name;
    std::vector<std::string> text;
    const char* expected;  // in the message, or null when the reading goes through
  };
  const Case cases[] = {
      {"LPR1 before HDR1, both bad", {"*LPR1", "   lpr bad", "*HDR1Data", "   hdr bad"}, "line \"   hdr bad\""},
      {"only LPR1 bad",
       {"*HDR1", NameLine(1, {1, 0, 0, 0, 0}, "HDR"), "*LPR1Data", "   lpr bad"},
       "line \"   lpr bad\""},
      {"bad line under another key",
       {"*Flor", "   not a catalogue", "*HDK1", NameLine(1, {1, 0, 0, 0, 0}, "HDK")},
       nullptr},
  };
  state.slots(1) = dir.path() + std::string(256 - dir.path().size(), ' ');
  state.slots(6) = "input.mav" + std::string(247, ' ');
  // Empty files are enough: they must exist for the reading to go through, and they bring no data
  // of their own.
  for (int i = 7; i < core::RESPONSE_CATALOGUE_COUNT; ++i)
    Write(core::DeviceCatalogueFileName(core::CATALOGUE_READING_ORDER[i]), {});
  for (const Case& c : cases) {
    Write("input.mav", c.text);
    core::DeviceCatalogueTables tables;
    try {
      core::ReadDeviceCatalogues(state, tables, core::RESPONSE_CATALOGUE_COUNT);
      EXPECT_EQ(c.expected, nullptr) << c.name;
      // Code 300 takes its entry from the *HDK1 section of the same text, so the bad line under
      // *Flor did not stop the sections after it from being read.
      EXPECT_EQ(tables.Find(300)->names[0], "HDK       ") << c.name;
    } catch (const FatalError& e) {
      // Has to be an ASSERT: the search below would otherwise be given a null pointer.
      ASSERT_NE(c.expected, nullptr) << c.name << ": " << e.what();
      const std::string what = e.what();
      EXPECT_NE(what.find(c.expected), std::string::npos) << c.name << ": " << what;
      EXPECT_NE(what.find("input.mav"), std::string::npos) << c.name << ": " << what;
      EXPECT_EQ(e.unit(), core::UNIT_TEXT_INPUT) << c.name;
    }
    // Holds after a failure as well as a success; the next case opens the same unit again.
    EXPECT_FALSE(state.files.IsOpen(core::UNIT_TEXT_INPUT)) << c.name;
  }
}

// Rows follow the order of the lines, not the number at their start: the line numbered 7 fills row
// 1, and the one numbered 9 fills row 3 because the blank line takes row 2.
TEST_F(CatalogueFixture, NumberedCataloguesReadOneRowPerLine) {
  std::vector<std::string> lines;
  lines.push_back(I10(7) + F20(1.5) + F20(2) + F20(3) + F20(4) + F20(5) + I10(12) + "CLB-7     ");
  lines.push_back("");
  // Commas end a field before its full width: 1.25 takes five characters instead of twenty, and
  // the value after it is still read correctly.
  lines.push_back(I10(9) + "1.25," + F20(2) + "," + ",,," + I10(3) + "CLB-9     ");
  core::NumberedCatalogueTable t;
  Write("CLB10051.KX5", lines);
  core::ReadNumberedDeviceCatalogue(state, 10051, t);
  EXPECT_EQ(t.Integer(1, 1), 7);
  EXPECT_EQ(t.Value(1, 1), 1.5);
  EXPECT_EQ(t.Value(1, 5), 5.0);
  EXPECT_EQ(t.Integer(1, 2), 12);
  EXPECT_EQ(t.names[0], "CLB-7     ");
  EXPECT_EQ(t.Integer(2, 1), 0);  // the blank line is a row
  EXPECT_EQ(t.names[1], std::string(10, ' '));
  EXPECT_EQ(t.Integer(3, 1), 9);
  EXPECT_EQ(t.Value(3, 1), 1.25);
  EXPECT_EQ(t.Value(3, 2), 2.0);
  // 401 lines fill 400 rows.
  std::vector<std::string> many;
  // Each line ends after its first real, so the fields behind it must read as zero.
  for (int i = 1; i <= 401; ++i) many.push_back(I10(i) + F20(i));
  Write("LSP10911.KX5", many);
  core::ReadNumberedDeviceCatalogue(state, 10911, t);
  EXPECT_EQ(t.Integer(400, 1), 400);
  EXPECT_EQ(t.Integer(3, 2), 0);
  EXPECT_EQ(t.Value(400, 1), 400.0);
  Write("HID11101.KX5", {});
  core::ReadNumberedDeviceCatalogue(state, 11101, t);
  // Row 1 held the number 1 from the read before, so the zero shows that an empty file still
  // clears the table.
  EXPECT_EQ(t.Integer(1, 1), 0);
  // A heading line is not skipped: its text falls in the number field and stops the run.
  Write("OIL11102.KX5", {"Number    Type      Value"});
  EXPECT_THROW(core::ReadNumberedDeviceCatalogue(state, 11102, t), FatalError);
}

}  // namespace
