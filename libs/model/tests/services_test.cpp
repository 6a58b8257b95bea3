// Model services: the solver input's time check, work-file deletion, the model log, wave names,
// wave files of the cases, restoring-force numbers, wave counters, modeller reset, devices and
// the control-file entries.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Ondrel.h"
#include "Pallix.h"
#include "mav_helpers.h"
#include "platform/textfile.h"

namespace {

using namespace mt;
using testsupport::MessageRecorder;
using testsupport::ScratchDir;

// Splits on CR LF pairs. Text after the last pair is dropped, so "a\r\nb" gives one line and an
// unterminated last record shows up as a missing line in the counts below. A lone line feed does
// not split.
std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// ---- the solver input's time ----

void SetFileTime(const std::string& path, std::time_t t) {
  // Access and modification time both get whole seconds with zero nanoseconds. A failed ASSERT
  // here leaves just this helper; the calling test carries on.
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Formats in local time, so the texts follow the zone the test runs in. The tail stands in for the
// fraction of a second, which lets a case change it or leave it out.
std::string LocalText(std::time_t t, const char* tail = ".000") {
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
  return buffer + std::string(tail);
}

// The file keeps one time while text item 3 of the model takes one recorded time after another.
// The digits of the fraction do not matter, since ".999" still gives 0, but the fraction has to be
// there: without it the same second gives 201.
TEST(CheckMavFile, ComparesTheRecordedTimeToTheSecond) {
  ScratchDir dir;
  std::string path = dir.file("a.mav");
  testsupport::WriteBytes(path, "*Flor\r\n1\r\n");
  // Noon of a fixed day, so that a few hours either side stay on that day in any zone.
  const std::time_t t = 1700049600;
  SetFileTime(path, t);
  struct Case {
    const char* what;
    std::string recorded;
    int expected;
  } cases[] = {
      {"same second", LocalText(t), 0},
      {"same second, other milliseconds", LocalText(t, ".999"), 0},
      {"with a trailing line feed", LocalText(t, ".000\n"), 0},
      {"one second later", LocalText(t + 1), 201},
      {"same day, three hours earlier", LocalText(t - 3 * 3600), 201},
      {"the day before", LocalText(t - 86400), 201},
      {"no milliseconds", LocalText(t, ""), 201},
      {"not a time", "yesterday.000", 201},
      {"empty", "", 201},
  };
  Model m = Full();
  for (const Case& c : cases) {
    SetS(GetMorrantData(m.get()), 3, c.recorded);
    EXPECT_EQ(CheckVK08MavFile(m.get(), path.c_str()), c.expected) << c.what;
  }
  // The last case left the recorded text empty, which gives 201 for an existing file. Getting 101
  // here shows that a missing file is reported ahead of a time mismatch.
  EXPECT_EQ(CheckVK08MavFile(m.get(), dir.file("missing.mav").c_str()), 101);
}

// ---- the solvers' work files ----

TEST(DeleteCalcFile, RemovesOnlyRegularKx5FilesOfAnyCase) {
  ScratchDir dir;
  // The link's target lives in a second directory, so deleting through the link would be noticed
  // even though the work folder itself looks right.
  ScratchDir outside;
  std::string folder = dir.file("work");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Two names test the edges of the suffix match: "kx5" has no dot, and "d.kx5.bak" has the suffix
  // in the middle.
  for (const char* name : {"a.kx5", "B.KX5", "c.Kx5", "keep.txt", "kx5", "d.kx5.bak"})
    testsupport::WriteBytes(folder + "/" + name, "x");
  // A directory whose own name matches the suffix, with a matching file inside: neither may go, so
  // the deletion must check the entry type and must not descend.
  ASSERT_EQ(mkdir((folder + "/sub.kx5").c_str(), 0755), 0);
  testsupport::WriteBytes(folder + "/sub.kx5/inner.kx5", "x");
  std::string target = outside.file("target.kx5");
  testsupport::WriteBytes(target, "x");
  ASSERT_EQ(symlink(target.c_str(), (folder + "/link.kx5").c_str()), 0);

  EXPECT_EQ(DeleteVK08CalcFile(folder.c_str()), 1);  // no trailing separator
  struct stat st {};
  for (const char* gone : {"a.kx5", "B.KX5", "c.Kx5"}) EXPECT_NE(lstat((folder + "/" + gone).c_str(), &st), 0) << gone;
  // lstat looks at the link itself. With stat, link.kx5 would be judged by its target instead.
  for (const char* kept : {"keep.txt", "kx5", "d.kx5.bak", "sub.kx5", "sub.kx5/inner.kx5", "link.kx5"})
    EXPECT_EQ(lstat((folder + "/" + kept).c_str(), &st), 0) << kept;
  EXPECT_EQ(lstat(target.c_str(), &st), 0);
  // With the matching files gone the call still returns 1, as it does for a missing folder and as
  // it did after removing three files. The result is therefore no count of deleted files.
  EXPECT_EQ(DeleteVK08CalcFile((folder + "/").c_str()), 1);
  EXPECT_EQ(DeleteVK08CalcFile(dir.file("missing").c_str()), 1);
}

// ---- the model log ----

TEST(ModelLog, WritesOneLinePerRecordWithItsKindName) {
  // Message number 0 logs the caller's text, while the record with message 1 logs a fixed message
  // and drops "ignored". A comma inside the text is written as it is, so the text has to stay the
  // last field of the line.
  ScratchDir dir;
  Model m = Full();
  struct Case {
    int kind, message;
    const char* text;
    const char* expected;
  } cases[] = {
      {0, 0, "first", "LOG,1,2,3,4,first"},
      {1, 1, "ignored", "ERROR,1,2,3,4,要素群が見つかりません"},
      {2, 0, "", "WARNING,1,2,3,4,"},
      {3, 0, "日本語,表示", "ETC,1,2,3,4,日本語,表示"},
  };
  for (const Case& c : cases) AddVK08LogData(m.get(), c.kind, 1, 2, 3, 4, c.message, c.text);
  std::string path = dir.file("model.log");
  ASSERT_EQ(WriteVK08LogFile(m.get(), path.c_str(), 0), 1);
  std::vector<std::string> lines = CrLfLines(testsupport::ReadBytes(path));
  // This has to be an ASSERT, because the loop indexes both lines and cases up to 3.
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // "YYYY/MM/DD_hh:mm:ss," then the rest.
    ASSERT_GT(lines[i].size(), 20u);
    // The date fills positions 0 to 9, the underscore is at 10, the time fills 11 to 18 and the
    // comma is at 19, so the part that can be compared starts at 20. The clock digits are left
    // unchecked because they change from run to run.
    EXPECT_EQ(lines[i][4], '/');
    EXPECT_EQ(lines[i][10], '_');
    EXPECT_EQ(lines[i][19], ',');
    EXPECT_EQ(lines[i].substr(20), cases[i].expected);
  }
  // Written records stay in the list: a second file holds them again.
  ASSERT_EQ(WriteVK08LogFile(m.get(), path.c_str(), 1), 1);
  // Four lines and not eight: the second write to the same path replaces the first file instead of
  // adding to it.
  EXPECT_EQ(CrLfLines(testsupport::ReadBytes(path)).size(), 4u);
}

TEST(ModelLog, AFileThatCannotBeCreatedIsReportedOnce) {
  ScratchDir dir;
  // The recorder must exist before the write, because the failure is counted through the message
  // boxes it collects.
  MessageRecorder recorder;
  Model m = Full();
  AddVK08LogData(m.get(), 0, 0, 0, 0, 0, 0, "x");
  EXPECT_EQ(WriteVK08LogFile(m.get(), dir.file("no/such/model.log").c_str(), 0), 0);
  EXPECT_EQ(recorder.boxes.size(), 1u);
}

// ---- the wave-name list ----

TEST(WaveNames, CopiesWholeNamesOrNothing) {
  // The size includes the terminating zero. "[X]EL\n" has 6 bytes, so size 7 takes it whole and
  // size 6 gives an empty string. In UTF-8 the second name has 10 bytes; a copy cut to fit size 8
  // would end inside its second character. Indexes outside the list also give an empty string.
  Model m = Full();
  AddVK08WaveName(m.get(), "[X]EL\n");
  AddVK08WaveName(m.get(), "[X]日本\n");
  struct Case {
    int index, size;
    const char* expected;
  } cases[] = {{0, 64, "[X]EL\n"}, {1, 64, "[X]日本\n"}, {0, 7, "[X]EL\n"}, {0, 6, ""}, {1, 8, ""}, {2, 64, ""}, {-1, 64, ""}};
  for (const Case& c : cases) {
    char buffer[80];
    // The filler shows two things: a refused copy must still write a terminator, or the comparison
    // with "" would fail, and the byte just behind the given size must stay 'z'. The buffer is
    // larger than the biggest size, 64, so that byte exists.
    std::memset(buffer, 'z', sizeof buffer);
    GetVK08WaveName(m.get(), c.index, buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.index << "/" << c.size;
    // Nothing past the given size is touched.
    EXPECT_EQ(buffer[c.size], 'z');
  }
  DeleteAllVK08WaveName(m.get());
  char buffer[8] = "x";
  GetVK08WaveName(m.get(), 0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

// ---- wave files of the cases ----

void WriteWaveFile(const std::string& path, int samples, double step, double acc, double vel) {
  // Builds a 2048-byte header of zeros with the few fields these tests need, followed by 8 zero
  // bytes per sample. The peak values therefore come from the header and not from the samples.
  std::string h(2048, '\0');
  std::memcpy(h.data(), "Trembrix-SeismicWave", 20);
  auto put = [&](size_t at, const void* p, size_t n) { std::memcpy(h.data() + at, p, n); };
  // The count is copied into an int32_t first because the field is exactly 4 bytes wide.
  int32_t count = samples;
  put(1056, &count, 4);
  put(1120, &step, 8);
  put(1136, &acc, 8);
  put(1144, &vel, 8);
  testsupport::WriteBytes(path, h + std::string(static_cast<size_t>(samples) * 8, '\0'));
}

// Reads one value through the wave library, so the expected number comes from the library and not
// from a second formula here. The read is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
double WaveValue(const std::string& path, int kind) {
  CSeismicWaveInfo* wave = CreateCSeismicWaveInfo();
  EXPECT_EQ(ReadCSeismicWaveInfoFile(wave, path.c_str()), 1);
  double v = GetCSeismicWaveInfoDoubletData(wave, kind);
  DeleteCSeismicWaveInfo(wave);
  return v;
}

// EL is in the first and third folders with different figures, so taking the wrong one would show
// as 999 or 99. TAFT is in the second folder, and NOWHERE is in none of them.
TEST(ResetWaveData, TheFirstFolderWinsAndOnlyZeroValuesAreFilled) {
  ScratchDir d1, d2, d3;
  WriteWaveFile(d1.file("EL.vkwv"), 100, 0.02, 300, 30);
  WriteWaveFile(d3.file("EL.vkwv"), 50, 0.01, 999, 99);
  WriteWaveFile(d2.file("TAFT.vkwv"), 200, 0.01, 150, 15);
  WriteWaveFile(d3.file("指定しない.vkwv"), 10, 0.01, 1, 1);
  Model m = Full();
  // The loop after this adds a case only while the new group has none, so the test works whether
  // or not a group starts out with one.
  AddVK08WaveGroupDataItem(m.get());
  while (GetVK08WaveCaseDataNum(m.get(), 0) < 1) AddVK08WaveCaseDataItem(m.get(), 0);
  CData2* c = GetVK08WaveCaseDataItem(m.get(), 0, 0);
  SetS(c, 1, "EL"), SetS(c, 2, "TAFT"), SetS(c, 3, "NOWHERE");
  SetD(c, 12, 123.0);  // X peak acceleration already set
  // Values for the third direction, whose wave does not exist. They have to survive the call, so
  // they are set to something other than zero or empty.
  SetS(c, 6, "keep"), SetL(c, 33, 7), SetD(c, 31, 5.5);

  ReSetVK08WaveData(m.get(), d1.path().c_str(), d2.path().c_str(), d3.path().c_str());
  EXPECT_EQ(Str(c, 4), d1.file("EL.vkwv"));
  // Long items 13, 23 and 33 record which folder supplied the wave, counted from 0: EL gives 0,
  // TAFT gives 1, and the wave from the third folder further down gives 2.
  EXPECT_EQ(L(c, 13), 0);
  EXPECT_DOUBLE_EQ(D(c, 11), WaveValue(d1.file("EL.vkwv"), 1));
  // Item 12 held 123 beforehand and keeps it, although the file says 300. Item 13 was still zero
  // and takes the file's 30.
  EXPECT_DOUBLE_EQ(D(c, 12), 123.0);
  EXPECT_DOUBLE_EQ(D(c, 13), 30.0);
  EXPECT_EQ(Str(c, 5), d2.file("TAFT.vkwv"));
  EXPECT_EQ(L(c, 23), 1);
  EXPECT_DOUBLE_EQ(D(c, 22), 150.0);
  // A wave found nowhere keeps what the case held.
  EXPECT_EQ(Str(c, 6), "keep");
  EXPECT_EQ(L(c, 33), 7);
  EXPECT_DOUBLE_EQ(D(c, 31), 5.5);
  // "No wave" is a name like any other.
  SetS(c, 3, "指定しない");
  ReSetVK08WaveData(m.get(), d1.path().c_str(), d2.path().c_str(), d3.path().c_str());
  EXPECT_EQ(Str(c, 6), d3.file("指定しない.vkwv"));
  EXPECT_EQ(L(c, 33), 2);
}

TEST(ResetWaveData, NamesThatLeaveTheFolderAreRefused) {
  ScratchDir root;
  std::string folder = root.file("waves");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.file("waves/sub").c_str(), 0755), 0);
  // A real wave file exists at each place the three names would lead to once ".vkwv" is added;
  // ".." becomes "...vkwv". An unchanged case therefore means the name was refused, not that the
  // file was missing. "sub/inner" is refused as well, although it stays below the folder.
  WriteWaveFile(root.file("secret.vkwv"), 10, 0.01, 1, 1);
  WriteWaveFile(root.file("waves/sub/inner.vkwv"), 10, 0.01, 1, 1);
  WriteWaveFile(root.file("waves/...vkwv"), 10, 0.01, 1, 1);
  Model m = Full();
  AddVK08WaveGroupDataItem(m.get());
  while (GetVK08WaveCaseDataNum(m.get(), 0) < 1) AddVK08WaveCaseDataItem(m.get(), 0);
  CData2* c = GetVK08WaveCaseDataItem(m.get(), 0, 0);
  SetS(c, 1, "../secret"), SetS(c, 2, "sub/inner"), SetS(c, 3, "..");
  for (int d = 4; d <= 6; ++d) SetS(c, d, "before");
  ReSetVK08WaveData(m.get(), folder.c_str(), folder.c_str(), folder.c_str());
  for (int d = 4; d <= 6; ++d) EXPECT_EQ(Str(c, d), "before") << d;
}

// ---- restoring-force numbers ----

struct RestFixture {
  Model m = Full();
  // Pointers into the model's own tables, in the order of refs. They are usable only while m
  // lives.
  std::vector<CData2*> rows;
  // Makes six definitions, R1 to R6, where row i has number i + 1. Four rows then refer to them by
  // number, as text in item 3. refs needs at least four entries, since its size is not checked.
  RestFixture(const std::vector<std::string>& refs) {
    SetVK08RestDataItemNum(m.get(), 6);
    for (int i = 0; i < 6; ++i) SetS(Row(GetVK08RestData(m.get()), i), 0, "R" + std::to_string(i + 1));
    // The references sit in different tables: a frame element, an MSS, a Y sway, an X rocking row.
    AddVK08FramDataItem(m.get(), 1);
    SetVK08FramDataItemElementNum(m.get(), 1, 0, 1);
    rows.push_back(Row(GetVK08FramElement(m.get(), 1, 0), 0));
    rows.push_back(AddVK08MssDataItem(m.get()));
    rows.push_back(AddVK08SwayDataItem(m.get(), 0));
    rows.push_back(AddVK08RockDataItem(m.get(), 1));
    for (size_t i = 0; i < rows.size(); ++i) SetS(rows[i], 3, refs[i]);
  }
  std::vector<std::string> Refs() const {
    std::vector<std::string> out;
    for (CData2* r : rows) out.push_back(Str(r, 3));
    return out;
  }
  // Definition names in table order. Since the names do not change with the numbers, they show
  // which definitions moved or went.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int i = 0; i < GetVK08RestDataNum(m.get()); ++i) out.push_back(Str(Row(GetVK08RestData(m.get()), i), 0));
    return out;
  }
};

using Texts = std::vector<std::string>;

TEST(RestNumbers, IsRestNoLooksThroughEveryElementTable) {
  // The result is the number itself when some row refers to it, otherwise 0. Definition 4 exists
  // but has no reference, so it gives 0 too.
  RestFixture f({"1", "2", "3", "標準"});
  for (int n : {1, 2, 3}) EXPECT_EQ(IsVK08RestNo(f.m.get(), n), n);
  EXPECT_EQ(IsVK08RestNo(f.m.get(), 4), 0);
  // "標準" reads as 0.
  EXPECT_EQ(IsVK08RestNo(f.m.get(), 0), 0);
}

TEST(RestNumbers, InsertingShiftsTheReferencesBehindIt) {
  RestFixture f({"1", "2", "3", "標準"});
  // Two new definitions go in behind the first one. R2 moves from row 1 to row 3, so its reference
  // changes from 2 to 4 and that of R3 from 3 to 5, while "1" and "標準" stay.
  InsertUpNoVK08RestNo(f.m.get(), 1, 2);
  EXPECT_EQ(f.Refs(), (Texts{"1", "4", "5", "標準"}));
  ASSERT_EQ(f.Names().size(), 8u);
  EXPECT_EQ(f.Names()[0], "R1");
  EXPECT_EQ(f.Names()[3], "R2");
}

TEST(RestNumbers, DeletingRefusesWhenAnyDeletedNumberIsReferenced) {
  // The index counts from 0 and the numbers from 1, so index 1 with count 2 means numbers 2 and 3.
  // A refusal returns the number in use and changes neither table. When the deletion goes through,
  // the result is 0 and later references drop by the count: 4 becomes 2 and 6 becomes 4.
  struct Case {
    const char* what;
    Texts refs;
    int index, count, expected;
    Texts refsAfter;
    Texts namesAfter;
  } cases[] = {
      // clang-format off
      {"first number referenced", {"1", "2", "3", "標準"}, 1, 1, 2, {"1", "2", "3", "標準"},
       {"R1", "R2", "R3", "R4", "R5", "R6"}},
      // Only the third of the numbers 2..3 is referenced: still refused, with that number.
      {"a later number referenced", {"1", "3", "6", "標準"}, 1, 2, 3, {"1", "3", "6", "標準"},
       {"R1", "R2", "R3", "R4", "R5", "R6"}},
      {"free numbers go", {"1", "4", "6", "標準"}, 1, 2, 0, {"1", "2", "4", "標準"}, {"R1", "R4", "R5", "R6"}},
      {"nothing to delete", {"1", "2", "3", "4"}, 2, 0, 0, {"1", "2", "3", "4"},
       {"R1", "R2", "R3", "R4", "R5", "R6"}},
      // clang-format on
  };
  for (const Case& c : cases) {
    // A new fixture for each case, because a successful deletion changes both the definitions and
    // the references.
    RestFixture f(c.refs);
    EXPECT_EQ(DeleteUpNoVK08RestNo(f.m.get(), c.index, c.count), c.expected) << c.what;
    EXPECT_EQ(f.Refs(), c.refsAfter) << c.what;
    EXPECT_EQ(f.Names(), c.namesAfter) << c.what;
  }
}

// ---- wave counters ----

TEST(WaveCounters, CountAssignedDirectionsAndFindTheirCases) {
  Model m = ReferenceModel();
  EXPECT_EQ(GetVK08WaveCalcNum(m.get()), 4);
  CData2* el = GetVK08WaveCaseDataItem(m.get(), 0, 0);
  CData2* ta = GetVK08WaveCaseDataItem(m.get(), 0, 2);
  CData2* ha = GetVK08WaveCaseDataItem(m.get(), 1, 1);
  // The index counts assigned directions from 1, not cases, so el answers to both 1 and 2. Indexes
  // outside 1 to 4 fall back to the last case, here ha, while a model without waves gives null.
  struct Case {
    int index;
    CData2* expected;
  } cases[] = {{1, el}, {2, el}, {3, ta}, {4, ha}, {5, ha}, {0, ha}};
  for (const Case& c : cases) EXPECT_EQ(GetVK08WaveCalcData(m.get(), c.index), c.expected) << c.index;
  Model empty = Full();
  EXPECT_EQ(GetVK08WaveCalcNum(empty.get()), 0);
  EXPECT_EQ(GetVK08WaveCalcData(empty.get(), 1), nullptr);
}

TEST(WaveCounters, ItemNumCountsEachCaseByItsOwnWaves) {
  Model m = ReferenceModel();
  // Group 1 has 3 cases, group 2 has 2; none holds the old "unset" text.
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 0), 6);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 1), 2);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 2), 2);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 3), 0);
  // A case with all three unset is not counted, first in its group or after a counted case.
  CData2* first = GetVK08WaveCaseDataItem(m.get(), 1, 0);
  for (int d = 1; d <= 3; ++d) SetS(first, d, "（未指定）");
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 0), 5);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 1), 1);
  CData2* middle = GetVK08WaveCaseDataItem(m.get(), 0, 1);
  for (int d = 1; d <= 3; ++d) SetS(middle, d, "（未指定）");
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 0), 4);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 2), 2);
  CData2* last = GetVK08WaveCaseDataItem(m.get(), 1, 1);
  for (int d = 1; d <= 3; ++d) SetS(last, d, "（未指定）");
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 1), 0);
  EXPECT_EQ(GetVK08WaveItemNum(m.get(), 2), 1);
}

// ---- modeller values ----

TEST(ModelerData, InitClearsTheOutsideValuesOfBothDirections) {
  Model m = ReferenceModel();
  InitVK08ModelerData(m.get());
  for (int isX : {1, 0}) {
    EXPECT_EQ(L(Row(GetVK08FramData(m.get(), isX), 0), 1), 0);
    CData2* e = Row(GetVK08FramElement(m.get(), isX, 0), 0);
    CData2* v = Row(GetVK08FramElmDevice(m.get(), isX, 0), 0);
    EXPECT_EQ(L(e, 3), 0);
    // Text items 1 and 2 are separate from double items 1 and 2. The texts are reset to "0.00" and
    // not to an empty string, while the doubles become 0.
    EXPECT_EQ(Str(e, 1), "0.00");
    EXPECT_EQ(Str(e, 2), "0.00");
    for (int k : {0, 1, 2}) EXPECT_EQ(D(e, k), 0.0) << k;
    for (int k : {1, 2, 3, 4, 10, 11}) EXPECT_EQ(D(v, k), 0.0) << k;
    EXPECT_EQ(L(v, 2), 0);
  }
  // Other values stay.
  EXPECT_EQ(Str(Row(GetVK08FramElement(m.get(), 1, 0), 0), 0), "C1");
  EXPECT_DOUBLE_EQ(D(Row(GetVK08FramElement(m.get(), 1, 0), 0), 3), 300);
}

// ---- devices ----

// Device list records: number, long 0 (kind), long 1 (selectable), long 2 (model code).
void AddDevice(CVK08Data* m, int32_t no, int32_t kind, int32_t selectable, int32_t code, const char* name) {
  CData2* d = AddCData2ExtDataType3(GetVK08DeviceListData(m), 5, 5, 5);
  SetCData2No(d, no);
  SetCData2Name(d, name);
  SetL(d, 0, kind), SetL(d, 1, selectable), SetL(d, 2, code);
}

TEST(Devices, SelectAppendsSelectableRecordsPerNumber) {
  Model m = Full();
  // Empties the device list first, so that the counts and lookups depend only on the records added
  // here.
  ReleaseAllCData2ExtData(GetVK08DeviceListData(m.get()));
  AddDevice(m.get(), 201, 5, 1, 93, "a");
  AddDevice(m.get(), 202, 3, 1, 100, "b");
  AddDevice(m.get(), 203, 3, 0, 100, "c");
  AddDevice(m.get(), 204, 3, 1, 131, "d");
  Table out(CreateCData2Ext());
  // Empty entries between commas are skipped. The rows follow the order of the kinds asked for,
  // not that of the device list: kind 3 gives 202 and 204, then kind 5 gives 201. Record 203 is
  // left out because it is not selectable.
  EXPECT_EQ(GetVK08DeviceListDataSelect(m.get(), out.get(), ",3,,5"), 3);
  ASSERT_EQ(Size(out.get()), 3);
  EXPECT_EQ(GetCData2No(Row(out.get(), 0)), 202);
  EXPECT_EQ(GetCData2No(Row(out.get(), 1)), 204);
  EXPECT_EQ(GetCData2No(Row(out.get(), 2)), 201);
  // A kind named twice is matched twice, so the single device of kind 5 counts as 2.
  EXPECT_EQ(GetVK08DeviceListDataSelect(m.get(), out.get(), "5,5"), 2);
  EXPECT_EQ(GetVK08DeviceListDataSelect(m.get(), out.get(), ""), 0);
  Model header = HeaderOnly();
  EXPECT_EQ(GetVK08DeviceListDataSelect(header.get(), out.get(), "3"), 0);
}

TEST(Devices, LookupsByRestoringForceAndModelCode) {
  Model m = Full();
  ReleaseAllCData2ExtData(GetVK08DeviceListData(m.get()));
  AddDevice(m.get(), 201, 5, 1, 93, "a");
  AddDevice(m.get(), 202, 3, 1, 100, "b");
  AddDevice(m.get(), 203, 3, 1, 100, "c");
  SetVK08RestDataItemNum(m.get(), 2);
  SetL(Row(GetVK08RestData(m.get()), 0), 2, 202);
  // Definition 2 names a device that is not in the list. In the lookups below it gives null, just
  // like the definition numbers 0 and 3, which are out of range.
  SetL(Row(GetVK08RestData(m.get()), 1), 2, 999);
  EXPECT_EQ(GetCData2No(FindDeviceDataFromRestData(m.get(), 1)), 202);
  for (int n : {0, 2, 3}) EXPECT_EQ(FindDeviceDataFromRestData(m.get(), n), nullptr) << n;
  // Devices 202 and 203 share code 100, and the first in the list wins. A code that no device has
  // gives 0.
  EXPECT_EQ(FindDeviceNoFromRestTypeNo(m.get(), 100), 202);
  EXPECT_EQ(FindDeviceNoFromRestTypeNo(m.get(), 7), 0);
  EXPECT_EQ(GetCData2No(FindDeviceNoFromRestTypeNoData(m.get(), 203)), 203);
  EXPECT_EQ(FindDeviceNoFromRestTypeNoData(m.get(), 1), nullptr);
  // Despite its name, this takes a device number and returns the model code: 201 gives 93.
  EXPECT_EQ(FindDeviceNoFromRestNo(m.get(), 201), 93);
  EXPECT_EQ(FindDeviceNoFromRestNo(m.get(), 1), 0);
}

// Three element rows that all refer to definition 1, which names device 201, and that already hold
// 201 in long item 0. An update therefore finds nothing to change until a test alters a row.
struct ElementDevices {
  Model m = Full();
  CData2Ext* elements = nullptr;
  ElementDevices() {
    ReleaseAllCData2ExtData(GetVK08DeviceListData(m.get()));
    AddDevice(m.get(), 201, 5, 1, 93, "brace");
    SetVK08RestDataItemNum(m.get(), 1);
    SetL(Row(GetVK08RestData(m.get()), 0), 2, 201);
    AddVK08FramDataItem(m.get(), 1);
    SetVK08FramDataItemElementNum(m.get(), 1, 0, 3);
    elements = GetVK08FramElement(m.get(), 1, 0);
    for (int i = 0; i < 3; ++i) {
      CData2* e = Row(elements, i);
      // The 7 in long item 6 is a marker. The update leaves 0 or 1 there for a row it examines, so
      // a remaining 7 means the row was not visited.
      SetS(e, 3, "1");
      SetL(e, 0, 201), SetL(e, 5, -99999), SetL(e, 6, 7);
    }
  }
};

TEST(Devices, UpdateElementRowResolvesTheRowsAsked) {
  // Row 2 examines index 1 alone, 0 and -1 examine the whole table, 3 is the last row, and 4 lies
  // past the end and examines nothing.
  struct Case {
    int row;
    std::vector<int> examined;  // rows whose long 6 was reset
  } cases[] = {{2, {1}}, {0, {0, 1, 2}}, {-1, {0, 1, 2}}, {3, {2}}, {4, {}}};
  for (const Case& c : cases) {
    ElementDevices f;
    // Row positions count from 1; every row is already resolved, so nothing changes.
    EXPECT_EQ(UpdateVK08DataFramElementRow(f.m.get(), 1, 0, c.row), 0) << c.row;
    for (int i = 0; i < 3; ++i) {
      bool examined = std::find(c.examined.begin(), c.examined.end(), i) != c.examined.end();
      EXPECT_EQ(L(Row(f.elements, i), 6), examined ? 0 : 7) << c.row << " row " << i;
    }
  }
}

TEST(Devices, UpdateElementRowMarksChangedRows) {
  ElementDevices f;
  CData2* stale = Row(f.elements, 0);
  CData2* orphan = Row(f.elements, 1);
  // Definition 1 still names device 201, so the outdated 100 must be replaced by 201.
  SetL(stale, 0, 100);
  SetS(orphan, 3, "5");  // no such definition: own values
  // Two rows change but the result is 1, so it is a flag and not a count. The untouched third row
  // gets 0 in its mark.
  EXPECT_EQ(UpdateVK08DataFramElementRow(f.m.get(), 1, 0, 0), 1);
  EXPECT_EQ(L(stale, 0), 201);
  EXPECT_EQ(L(stale, 6), 1);
  EXPECT_EQ(L(orphan, 0), 100);
  EXPECT_EQ(L(orphan, 6), 1);
  EXPECT_EQ(L(Row(f.elements, 2), 6), 0);
  // The previous call has resolved the rows, so a second pass finds no change.
  EXPECT_EQ(UpdateVK08DataFramElementAll(f.m.get(), 1), 0);
  EXPECT_EQ(UpdateVK08DataFramElementAll(f.m.get(), 0), 0);
}

TEST(Devices, OldDataResolvesDevicesByName) {
  ElementDevices f;
  // With 100 in this item of the model's data, the row is resolved from its texts: the device by
  // the name "brace", and double item 2 by reading "12.5". Long item 0 ends at 201 as it began,
  // yet the row is still marked as changed.
  SetL(GetMorrantData(f.m.get()), 0, 100);
  CData2* e = Row(f.elements, 0);
  SetS(e, 1, "brace"), SetS(e, 2, "12.5");
  SetL(e, 0, 201), SetL(e, 5, 7);
  EXPECT_EQ(UpdateVK08DataFramElementRow(f.m.get(), 1, 0, 1), 1);
  EXPECT_EQ(L(e, 0), 201);
  EXPECT_EQ(D(e, 1), 0.0);
  EXPECT_EQ(L(e, 5), 100);
  EXPECT_DOUBLE_EQ(D(e, 2), 12.5);
  EXPECT_EQ(L(e, 6), 1);
}

// ---- control files and appends ----

TEST(ControlFiles, EntriesPassTheFolderToEveryFolderArgument) {
  ScratchDir dir;
  // The expected bytes come from calling the format library directly with the folder repeated,
  // twice for the first kind of file and three times for the second. A folder argument filled
  // wrongly would make the files differ.
  std::string mine = dir.file("mine.ctl"), direct = dir.file("direct.ctl");
  EXPECT_EQ(WriteVK08Velkora5File(mine.c_str(), "C:/work", "model.mav"), 0);
  EXPECT_EQ(WriteCPallixVelkora5File(direct.c_str(), "C:/work", "C:/work", "model.mav"), 0);
  EXPECT_EQ(testsupport::ReadBytes(mine), testsupport::ReadBytes(direct));
  EXPECT_EQ(WriteWK08VelkWaveFile(mine.c_str(), "C:/work", "list.txt"), 0);
  EXPECT_EQ(WriteCPallixVelkWaveFile(direct.c_str(), "C:/work", "C:/work", "C:/work", "list.txt"), 0);
  EXPECT_EQ(testsupport::ReadBytes(mine), testsupport::ReadBytes(direct));
  EXPECT_EQ(WriteVK08Velkora5File(dir.file("no/such/x.ctl").c_str(), "a", "b"), -1);
}

TEST(ControlFiles, AppendsGoThroughTheFormatLibrary) {
  ScratchDir dir;
  std::string target = dir.file("t.mav"), source = dir.file("s.mav");
  testsupport::WriteBytes(source, "*Flor\n2\n");
  // The target does not exist yet, so the first append also has to create it.
  EXPECT_EQ(AddVK08MavFileString(target.c_str(), "*Titl"), 0);
  EXPECT_EQ(AddVK08MavFile(target.c_str(), source.c_str()), 0);
  // The source has bare line feeds, but the target gets CR LF throughout.
  EXPECT_EQ(testsupport::ReadBytes(target), "*Titl\r\n*Flor\r\n2\r\n");
  EXPECT_EQ(AddVK08MavFile(target.c_str(), dir.file("missing").c_str()), -2);
}

// ---- the file with the extra definition ----

TEST(RestData82, AppendsTheExtraDefinitionAfterTheInputLines) {
  ScratchDir dir;
  Model m = Full();
  // The model has four definitions and the input already announces five, so the extra line must
  // carry number 5.
  SetVK08RestDataItemNum(m.get(), 4);
  // This value comes back as the last field of the appended line, written with three decimals as
  // 1.500.
  SetD(AsCData2(GetVK08BaseData(m.get())), 0, 1.5);
  std::string input = dir.file("in.mav"), output = dir.file("out.mav");
  // The "*RestData" line ends in a bare line feed on purpose; in the output it must end in CR LF
  // like the others.
  testsupport::WriteBytes(input, "*Rest\r\n5\r\n*RestData\n1,1,93,1.0,2.0,\r\n");
  ASSERT_EQ(WriteVK08MavFileRestData82(m.get(), output.c_str(), input.c_str()), 1);
  EXPECT_EQ(testsupport::ReadBytes(output),
            "*Rest\r\n5\r\n*RestData\r\n1,1,93,1.0,2.0,\r\n  5, 5, 82,,,,,,,,,,,,,,,1.500\r\n");
  // The appended line is definition 5 of code 82 for the format library.
  CPallixMavData* mav = CreateCPallixMavData();
  // The reader reports success as 0, whereas the writers in this test report it as 1.
  ASSERT_EQ(ReadCPallixMavFile(mav, output.c_str()), 0);
  CData2* line = SearchCPallixCommandRecord(mav, "*RestData", 5);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(GetCData2LongData(line, 2), 82);
  DeleteCPallixMavData(mav);

  // The input is compared before and after a write whose output cannot be created, since that
  // failure must leave it as it was.
  std::string before = testsupport::ReadBytes(input);
  EXPECT_EQ(WriteVK08MavFileRestData82(m.get(), dir.file("no/such/out.mav").c_str(), input.c_str()), 0);
  EXPECT_EQ(testsupport::ReadBytes(input), before);
  EXPECT_EQ(WriteVK08MavFileRestData82(m.get(), output.c_str(), dir.file("missing.mav").c_str()), 0);
  EXPECT_EQ(WriteVK08MavRestFile(m.get(), output.c_str()), 1);
}

}  // namespace
