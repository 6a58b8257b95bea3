/*
 * Drives the wave wizard without a window: a test writes a source file into a scratch folder,
 * types into the page fields and steps with Next, Back and Finish. What the pages accept lands in
 * the working record, where the tests read it back beside titles, buttons and messages. The
 * initial record is what an edit is compared with and restored from. Message boxes are recorded
 * and the save prompt is answered by the fixture. Build must come after Stored and before Start.
 * The closing test needs no wizard and checks the peak integration against records with known
 * integrals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "SeismicWaveInfo.h"
#include "WaveWizard.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using namespace ondrel;

// A wizard over a fresh pair of work records, with wave folders in a scratch folder and the
// save dialog answered with `saveAs`.
class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::CreateDirectories(dir.file("ind"));
    plat::CreateDirectories(dir.file("com"));
    // The hook notes the name it was offered and answers with saveAs; an empty saveAs makes it
    // return false. It captures this, so it must not outlive the fixture.
    oldPrompt = SetSaveWaveNamePrompt([this](const SaveWaveNameRequest& r, std::string& name) {
      prompted.push_back(r.fileName);
      name = saveAs;
      return !saveAs.empty();
    });
  }
  // Puts the earlier prompt back, as the installed one would otherwise point at a destroyed
  // fixture in the next test.
  void TearDown() override { SetSaveWaveNamePrompt(std::move(oldPrompt)); }

  // Only the working wave is told the folders, so a test that restores the initial record can see
  // whether they survive. A second call replaces the wizard but keeps both records as they are.
  // The "std" folder is named without being created.
  void Build(const std::string& caption = "追加", int mask = 7) {
    working.wave->SetIndividualFolder(dir.file("ind"));
    working.wave->SetCommonFolder(dir.file("com"));
    working.wave->SetStandardFolder(dir.file("std"));
    wizard = std::make_unique<WaveWizard>(caption, initial, working, mask, "/start");
  }
  CWaveSheet& Sheet() { return wizard->sheet; }
  std::string Source(const std::string& name, const std::string& text) {
    testsupport::WriteBytes(dir.file(name), text);
    return dir.file(name);
  }
  // The messages shown since the last call.
  std::vector<std::string> Messages() {
    // Emptying the recorder on each call lets a check compare against exactly the messages of the
    // step just taken.
    std::vector<std::string> out;
    for (const auto& b : rec.boxes) out.push_back(b.text);
    rec.boxes.clear();
    return out;
  }
  // Through the name and source pages to the parameter page of the source's type.
  void ToParameters(const std::string& path, int type, const std::string& name = "EW") {
    // A failed ASSERT leaves only this helper, not the calling test, so later failures in the
    // caller may stem from here.
    ASSERT_TRUE(Sheet().Start());
    wizard->first.name = name;
    ASSERT_TRUE(Sheet().Next());
    wizard->source.path = path;
    wizard->source.sourceType = type;
    ASSERT_TRUE(Sheet().Next()) << testing::PrintToString(Messages());
  }
  // An edit: the initial record holds a stored wave of these samples converted from `src`,
  // the working record a copy of it.
  void Stored(const std::string& src, std::vector<double> samples, double peak) {
    initial.wave->sourceName = src;
    // The count is taken before samples is moved from below, and count and step are both set
    // before the duration is worked out from them.
    initial.wave->sampleCount = static_cast<int>(samples.size());
    initial.wave->timeStep = 0.01;
    initial.wave->RecomputeDuration();
    initial.wave->maxAcceleration = peak;
    initial.samples = std::move(samples);
    // This overwrites the working wave as a whole, folders included, which is why Stored has to
    // run before Build.
    working = initial;
  }
  void SetParameters(int startRow, const char* count, const char* step, const char* scale) {
    // The page is chosen by the sheet's position: index 3 is the fixed-width page, and any other
    // index writes to the delimited one. Call it once the parameter page is reached. The texts are
    // stored as typed and judged at the next Next.
    CReadParamPage& page = Sheet().ActiveIndex() == 3 ? static_cast<CReadParamPage&>(wizard->fixedWidth)
                                                      : static_cast<CReadParamPage&>(wizard->delimited);
    page.startRow = startRow;
    page.countText = count;
    page.timeStepText = step;
    page.scaleText = scale;
  }

  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  SaveWaveNamePrompt oldPrompt;
  std::string saveAs = "quake";
  std::vector<std::string> prompted;
  CWaveWorkInfo initial, working;
  std::unique_ptr<WaveWizard> wizard;
};

TEST_F(WizardTest, NewConversionOfDelimitedTextThroughEveryPage) {
  // Row 1 is a heading, so reading starts at row 2. Comma, tab, space and line end all separate
  // values, and the source holds six numbers although five are asked for.
  const std::string src = Source("ew.csv", "header\n1.0,2.0\t3.0\n4 5 6\n");
  Build();
  ASSERT_TRUE(Sheet().Start());
  EXPECT_EQ(Sheet().title, "地震波の情報 1/6");
  EXPECT_EQ(Sheet().buttons, kWizNext);
  EXPECT_FALSE(wizard->first.Control(idc::kFinishText).shown);
  EXPECT_FALSE(wizard->first.Control(idc::kName).readOnly);
  EXPECT_EQ(wizard->first.nameLabel, "地震波名(&W)：");
  // On the first page there is nothing to go back to and nothing to finish yet, so both are
  // refused.
  EXPECT_FALSE(Sheet().Back());
  EXPECT_FALSE(Sheet().Finish());

  // The blanks around the name are there to be trimmed: the record must receive "EW-1". The path
  // below is padded for the same reason.
  wizard->first.name = "  EW-1 ";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(Sheet().ActiveIndex(), 1);
  EXPECT_EQ(Sheet().title, "地震波の情報 2/6");
  EXPECT_EQ(Sheet().buttons, kWizBack | kWizNext);
  EXPECT_EQ(working.wave->waveName, "EW-1");
  EXPECT_EQ(Sheet().lastLeftPage, kLeftFirst);
  EXPECT_EQ(wizard->source.dataKind, 0);
  EXPECT_EQ(wizard->source.sourceType, 0);

  wizard->source.path = "  " + src + " ";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(Sheet().ActiveIndex(), 2);
  EXPECT_EQ(Sheet().title, "地震波の情報 3/6");
  EXPECT_EQ(working.wave->sourceName, src);
  // A new record has no samples yet, so the count starts at 0, which Next would refuse until a
  // real one is typed.
  EXPECT_EQ(wizard->delimited.countText, "0");
  EXPECT_EQ(wizard->delimited.scaleText, "1");
  EXPECT_FALSE(wizard->delimited.Control(2007).readOnly);

  SetParameters(2, "5", "0.01", "2");
  ASSERT_TRUE(Sheet().Next());
  // From index 2 the sheet jumps to 4, because index 3 belongs to fixed-width sources. The title
  // still counts that page, hence 5/6 after 3/6.
  EXPECT_EQ(Sheet().ActiveIndex(), 4);
  EXPECT_EQ(Sheet().title, "地震波の情報 5/6");
  // The samples stay as read; the scale of 2 is kept beside them and enters only into the peaks.
  EXPECT_EQ(working.samples, (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(working.wave->maxAcceleration, 10.0);  // scale x the largest sample
  // Five samples enclose four intervals: 4 x 0.01 = 0.04.
  EXPECT_DOUBLE_EQ(working.wave->duration, 0.04);
  EXPECT_EQ(wizard->peaks.accelerationText, "10.000");
  // The accelerations 2 + 200 t cm/s2 from rest: v = 2 t + 100 t2, d = t2 + 100 t3 / 3 at 0.04 s.
  EXPECT_NEAR(working.wave->maxVelocity, 0.24, 1e-12);
  EXPECT_NEAR(working.wave->maxDisplacement, 0.0016 + 100 * 0.000064 / 3, 1e-12);
  EXPECT_EQ(wizard->peaks.velocityText, "0.240");
  // 0.0016 + 0.002133 = 0.003733, shown with three decimals.
  EXPECT_EQ(wizard->peaks.displacementText, "0.004");
  // Reaching the peaks page arms the restore that a later return to the first page carries out.
  EXPECT_EQ(Sheet().restorePending, 1);

  // A typed peak replaces the integrated 0.240. The same 3.5 must then show on the last page and
  // come back from the saved file.
  wizard->peaks.velocityText = "3.5";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(Sheet().ActiveIndex(), 5);
  EXPECT_EQ(Sheet().title, "地震波の情報 6/6");
  EXPECT_EQ(Sheet().buttons, kWizBack | kWizFinish);
  EXPECT_TRUE(wizard->last.Control(idc::kFinishText).shown);
  EXPECT_TRUE(wizard->last.Control(idc::kName).readOnly);
  EXPECT_EQ(wizard->last.nameLabel, "地震波名：");
  EXPECT_EQ(wizard->last.kind, "個別");
  EXPECT_EQ(wizard->last.count, 5);
  EXPECT_DOUBLE_EQ(wizard->last.maxVelocity, 3.5);
  EXPECT_EQ(wizard->last.plot.wavePoints.size(), 5u);
  EXPECT_FALSE(Sheet().Next());

  ASSERT_TRUE(Sheet().Finish());
  EXPECT_EQ(Sheet().outcome, CWaveSheet::kFinished);
  EXPECT_EQ(Sheet().saveResult, 0);
  // The prompt is offered the wave name, but the answer "quake" names the file. The name inside
  // the file stays "EW-1", as the reading below shows.
  EXPECT_EQ(prompted, (std::vector<std::string>{"EW-1"}));
  EXPECT_EQ(working.name, "EW-1");
  EXPECT_EQ(working.folderKind, 0);
  EXPECT_TRUE(Messages().empty());

  CSeismicWaveInfo stored;
  // Folder kind 0 saves into the individual folder, and the extension is added to the name from
  // the prompt.
  ASSERT_EQ(ReadSeismicWaveFile(stored, dir.file("ind/quake.vkwv"), nullptr, true), 1);
  EXPECT_EQ(stored.waveName, "EW-1");
  EXPECT_EQ(stored.sampleCount, 5);
  EXPECT_EQ(stored.scale, 2.0);
  EXPECT_EQ(stored.startRow, 2);
  EXPECT_DOUBLE_EQ(stored.maxVelocity, 3.5);
  // Only the first five values are compared, so this says nothing about how long the array read
  // back is.
  EXPECT_EQ(std::vector<double>(stored.samples.begin(), stored.samples.begin() + 5),
            (std::vector<double>{1, 2, 3, 4, 5}));
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(WizardTest, NamesThatCannotBeStoredAreRefused) {
  Build();
  ASSERT_TRUE(Sheet().Start());
  struct Case {
    std::string name;
    const char* message;
  };
  // Held in a variable because the cases keep a bare pointer to its text; it must live as long as
  // they do.
  const std::string prefix = "先頭に'*'または'>'が付く名称は指定できません";
  // Names are judged after trimming: three blanks count as empty, and "  *EW" begins with the
  // star. A full-width character counts as two, so 30 of them make 60, one past the limit, just
  // like 60 letters.
  const Case cases[] = {
      {"", "地震波名を入力して下さい"},
      {"   ", "地震波名を入力して下さい"},
      {"  *EW", prefix.c_str()},
      {">EW", prefix.c_str()},
      {"EW,NS", "地震波名に','(カンマ)は使用できません"},
      {std::string(60, 'a'), "地震波名は半角59文字(全角29文字)以内で入力して下さい"},
      {Repeat("地", 30), "地震波名は半角59文字(全角29文字)以内で入力して下さい"},
  };
  for (const Case& c : cases) {
    wizard->first.name = c.name;
    EXPECT_FALSE(Sheet().Next()) << c.name;
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.name;
    EXPECT_EQ(Sheet().ActiveIndex(), 0);
  }
  // The longest name taken: 29 x 2 + 1 = 59.
  wizard->first.name = Repeat("地", 29) + "a";
  EXPECT_TRUE(Sheet().Next());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WizardTest, SourceChecksInOrder) {
  Build();
  ASSERT_TRUE(Sheet().Start());
  wizard->first.name = "EW";
  ASSERT_TRUE(Sheet().Next());
  struct Case {
    std::string path;
    int type;
    std::string message;
  };
  const std::string missing = dir.file("DATA.VWV");
  // Each row gets past the checks of the rows above it, which pins their order: path, type,
  // extension, then the file itself. "a.txt" is not created in the scratch folder, yet its rows
  // report the type or the extension.
  const Case cases[] = {
      {"   ", 0, "変換(読み込み)を行うファイル名を入力して下さい"},
      {"a.txt", -1, "ファイルの種別を指定して下さい"},
      {"a.txt", 3, "Pellifold変換済ファイルではありません"},
      {"noext", 3, "Pellifold変換済ファイルではありません"},
      {"a.vwv", 4, "Velkora変換済ファイルではありません"},
      // The extension check passes regardless of case; the header reader then reports.
      {missing, 3, "ファイルが存在しません。\n" + missing},
  };
  for (const Case& c : cases) {
    wizard->source.path = c.path;
    wizard->source.sourceType = c.type;
    EXPECT_FALSE(Sheet().Next()) << c.path;
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.path;
    EXPECT_EQ(Sheet().ActiveIndex(), 1);
  }
}

TEST_F(WizardTest, ParameterChecksAndShortSources) {
  const std::string src = Source("ew.csv", "1\n2\n3\n4\n5\n");
  Build();
  ToParameters(src, 0);
  struct Case {
    int startRow;
    const char* count;
    const char* step;
    const char* scale;
    const char* message;
  };
  // Text that is blank or no number gets the same range message as a number out of range. The
  // count is judged before the duration: 100000000 samples 0.01 s apart would break both limits,
  // and the count is what is reported. The last row passes the limits, as 131071 x 0.01 is about
  // 1311 s, and fails only when the five values run out.
  const Case cases[] = {
      {0, "5", "0.01", "1", "読み込み開始行は1～32767です"},
      {40000, "5", "0.01", "1", "読み込み開始行は1～32767です"},
      {1, "0", "0.01", "1", "読み込みデータ数は1～131072です"},
      {1, "", "0.01", "1", "読み込みデータ数は1～131072です"},
      {1, "100000000", "0.01", "1", "読み込みデータ数は1～131072です"},
      {1, "5", "0.0009", "1", "波形の時間間隔は0.001～1です"},
      {1, "5", "abc", "1", "波形の時間間隔は0.001～1です"},
      // Steps no analysis can take, and one past every double, are refused where typed.
      {1, "5", "2", "1", "波形の時間間隔は0.001～1です"},
      {1, "5", "1e308", "1", "波形の時間間隔は0.001～1です"},
      {1, "5000", "0.5", "1", "継続時間は0～2000です"},
      // 4001 samples 0.5 s apart span 2000 s, the longest taken: past that check, the short source stops them.
      {1, "4001", "0.5", "1", "読み込みデータ数だけの加速度データがありません"},
      {1, "5", "0.01", "0", "読み込み倍率は0より大きく1000000以下です"},
      {1, "5", "0.01", "-2", "読み込み倍率は0より大きく1000000以下です"},
      {1, "5", "0.01", "1e300", "読み込み倍率は0より大きく1000000以下です"},
      {1, "6", "0.01", "1", "読み込みデータ数だけの加速度データがありません"},
      {1, "131072", "0.01", "1", "読み込みデータ数だけの加速度データがありません"},
  };
  for (const Case& c : cases) {
    SetParameters(c.startRow, c.count, c.step, c.scale);
    EXPECT_FALSE(Sheet().Next()) << c.message;
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.count << " " << c.step;
    EXPECT_EQ(Sheet().ActiveIndex(), 2);
  }
  // A short source leaves the values of that Next in the wave.
  EXPECT_EQ(working.wave->sampleCount, 131072);
  EXPECT_EQ(working.wave->startRow, 1);

  // 0.001 is the smallest step taken, where 0.0009 was refused above. The refused attempts must
  // not keep a good set of values from passing.
  SetParameters(1, "5", "0.001", "1");
  EXPECT_TRUE(Sheet().Next());
  EXPECT_DOUBLE_EQ(working.wave->timeStep, 0.001);
}

TEST_F(WizardTest, DurationPresetsAndTimeStepText) {
  const std::string src = Source("ew.csv", "1 2 3 4 5\n");
  Build();
  ToParameters(src, 0);
  CTabWaveInfo3& page = wizard->delimited;
  struct Case {
    const char* count;
    const char* step;
    const char* duration;
  };
  // The duration is one interval short of the count: 100 x 0.02 = 2.000 for 101 samples. Counts of
  // 1, 0 and blank give zero, not a negative time.
  for (const Case& c : {Case{"1", "0.01", "0.000"}, Case{"0", "0.01", "0.000"}, Case{"", "0.01", "0.000"},
                        Case{"101", "0.02", "2.000"}}) {
    page.countText = c.count;
    page.timeStepText = c.step;
    page.RecomputeDuration();
    EXPECT_EQ(page.durationText, c.duration) << c.count;
  }
  // A step that three decimals would change keeps its digits.
  for (auto [typed, shown] : {std::pair{"0.01", "0.010"}, std::pair{"0.0025", "0.0025"}, std::pair{"x", "0.000"}}) {
    page.timeStepText = typed;
    page.OnTimeStepKillFocus();
    EXPECT_EQ(page.timeStepText, shown);
  }
  // Preset 2 is pressed last on purpose: its text stays in the field and is the scale that Next
  // stores below.
  for (auto [button, text] : {std::pair{idc::kPreset1, "0.000238419"}, std::pair{idc::kPreset3, "0.00032348"},
                              std::pair{idc::kPreset2, "0.000634021"}}) {
    page.OnScalePreset(button);
    EXPECT_EQ(page.scaleText, text);
  }
  // The loops above leave a count of 101 and a step of "0.000", either of which Next would refuse
  // for this source of five values.
  page.countText = "5";
  page.timeStepText = "0.0025";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(working.wave->scale, 0.000634021);  // what the text holds, not the exact quotient
  EXPECT_EQ(working.wave->timeStep, 0.0025);
}

TEST_F(WizardTest, HeaderOfAnAccelerationFileFixesItsFields) {
  // The first line gives the count and the step, so the data begin at row 2 and the duration is 4
  // x 0.02 = 0.08. These fields are then locked, since typing over them would contradict the file.
  const std::string src = Source("ew.acc", "5, 0.02\n1 -8 3\n4 5\n");
  Build();
  ToParameters(src, 2);
  EXPECT_EQ(working.wave->startRow, 2);
  EXPECT_EQ(wizard->delimited.startRow, 2);
  EXPECT_EQ(wizard->delimited.countText, "5");
  EXPECT_EQ(wizard->delimited.timeStepText, "0.020");
  EXPECT_EQ(wizard->delimited.durationText, "0.080");
  for (int id : {idc::kStartRow, 2007, 2008}) {
    EXPECT_TRUE(wizard->delimited.Control(id).readOnly) << id;
    EXPECT_FALSE(wizard->delimited.Control(id).tabStop) << id;
  }
  for (int id : {idc::kPreset1, idc::kPreset2, idc::kPreset3}) EXPECT_FALSE(wizard->delimited.Control(id).enabled);
  EXPECT_FALSE(wizard->delimited.Control(2010).readOnly);
  // The header carries no scale, so one is still typed. The peak goes by magnitude: 0.5 x 8 = 4
  // from the sample -8.
  wizard->delimited.scaleText = "0.5";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_DOUBLE_EQ(working.wave->maxAcceleration, 4.0);
  // Such a file carries no peaks of its own: they are integrated from the accelerations 0.5, -4,
  // 1.5, 2, 2.5 taken linearly between the samples. Velocity by trapezoids of 0.01 s: -0.035,
  // -0.06, -0.025, 0.02. Displacement, adding v dt + (2 a0 + a1) dt^2 / 6 each step: -0.0002,
  // -0.0009 - 6.5 * 0.0004 / 6, -0.0022, -0.0027 + 6.5 * 0.0004 / 6.
  EXPECT_NEAR(working.wave->maxVelocity, 0.06, 1e-12);
  EXPECT_NEAR(working.wave->maxDisplacement, 0.0027 - 6.5 * 0.0004 / 6, 1e-12);
}

TEST_F(WizardTest, FixedWidthTakesItsOwnPage) {
  // From row 2, column 3, two fields of six characters follow each other with no separator:
  // "123.45" and "678.90", then "  1.00" and "  2.00". Only the widths can split the first line
  // correctly.
  const std::string src = Source("ew.txt", "head\nxx123.45678.90\nxx  1.00  2.00\n");
  Build();
  ToParameters(src, 1);
  EXPECT_EQ(Sheet().ActiveIndex(), 3);
  EXPECT_EQ(Sheet().title, "地震波の情報 4/6");
  CTabWaveInfo4& page = wizard->fixedWidth;
  EXPECT_EQ(page.startColumn, 1);
  struct Case {
    int row, column, perLine, digits;
    const char* message;
  };
  // Each row spoils one value and leaves the rest in range, so the message can come from that
  // value alone. A refused Next stays on this page, which SetParameters relies on to write here
  // again.
  for (const Case& c : {Case{0, 3, 2, 6, "読み込み開始行は1～32767です"}, Case{2, 0, 2, 6, "読み込み開始列は1～1000です"},
                        Case{2, 3, 0, 6, "1行のデータ数は1～1000です"}, Case{2, 3, 2, 0, "1データの桁数は1～100です"},
                        Case{2, 3, 2, 1000, "1データの桁数は1～100です"}, Case{2, 3, 5000, 6, "1行のデータ数は1～1000です"}}) {
    SetParameters(c.row, "4", "0.01", "1");
    page.startColumn = c.column;
    page.valuesPerLine = c.perLine;
    page.digitsPerValue = c.digits;
    EXPECT_FALSE(Sheet().Next());
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
  }
  ASSERT_TRUE(Sheet().Back());
  EXPECT_EQ(Sheet().ActiveIndex(), 1);  // the delimited page is skipped
  ASSERT_TRUE(Sheet().Next());
  // The last refused row left 5000 values per line, so the whole set is given again before the
  // read that must succeed.
  SetParameters(2, "4", "0.01", "1");
  page.startColumn = 3;
  page.valuesPerLine = 2;
  page.digitsPerValue = 6;
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(working.samples, (std::vector<double>{123.45, 678.90, 1.0, 2.0}));
  EXPECT_EQ(working.wave->startColumn, 3);
  ASSERT_TRUE(Sheet().Back());
  EXPECT_EQ(Sheet().ActiveIndex(), 3);
  EXPECT_EQ(page.startColumn, 3);  // kept as typed
}

TEST_F(WizardTest, PeakChecksAndTextsKeptFromTheFinalPage) {
  const std::string src = Source("ew.csv", "1 2 3\n");
  Build();
  ToParameters(src, 0);
  SetParameters(1, "3", "0.01", "1");
  ASSERT_TRUE(Sheet().Next());
  CTabWaveInfo5& page = wizard->peaks;
  struct Case {
    const char *a, *v, *d;
    const char* message;
  };
  // The acceleration must be at least 0.001, while velocity and displacement may be zero.
  // Comparisons with NaN are false, so a check written as "below the minimum or above the maximum"
  // would let "nan" through.
  for (const Case& c : {Case{"0", "1", "1", "最大加速度は0.001～100000です"},
                        // A peak no plot axis can be found for once froze the next page.
                        Case{"1e308", "1", "1", "最大加速度は0.001～100000です"},
                        Case{"nan", "1", "1", "最大加速度は0.001～100000です"},
                        Case{"1", "-1", "1", "最大速度は0～100000です"}, Case{"1", "1e6", "1", "最大速度は0～100000です"},
                        Case{"1", "1", "-0.5", "最大変位は0～100000です"},
                        Case{"1", "1", "1e300", "最大変位は0～100000です"}}) {
    page.accelerationText = c.a;
    page.velocityText = c.v;
    page.displacementText = c.d;
    EXPECT_FALSE(Sheet().Next());
    EXPECT_EQ(Messages(), (std::vector<std::string>{c.message}));
  }
  page.accelerationText = "123.4";
  page.OnPeakKillFocus(idc::kPeakAcceleration);
  EXPECT_EQ(page.accelerationText, "123.400");
  // Set again without the focus handler, so the text is unformatted when Next reads it. Coming
  // back must show "123.4" and not "123.400", which proves the page kept the text and did not
  // rebuild it from the number.
  page.accelerationText = "123.4";
  page.velocityText = "0";
  page.displacementText = "0";
  ASSERT_TRUE(Sheet().Next());
  EXPECT_DOUBLE_EQ(working.wave->maxAcceleration, 123.4);
  ASSERT_TRUE(Sheet().Back());
  EXPECT_EQ(Sheet().ActiveIndex(), 4);
  EXPECT_EQ(page.accelerationText, "123.4");
  // Back from the peaks returns to the delimited page, passing over the fixed-width one at index
  // 3.
  ASSERT_TRUE(Sheet().Back());
  EXPECT_EQ(Sheet().ActiveIndex(), 2);
}

TEST_F(WizardTest, BackToTheStartAfterThePeaksRestoresTheInitialRecord) {
  // Name and scale are set before Stored so that its copy carries them into the working record.
  initial.name = "orig";
  initial.wave->waveName = "orig";
  initial.wave->scale = 1.5;
  // The source holds four values but the stored wave three, so a restored record can be told from
  // a newly read one by its count. The peak fits the scale: 3 x 1.5 = 4.5.
  Stored(Source("ew.csv", "1 2 3 4\n"), {1, 2, 3}, 4.5);
  Build("編集");

  ASSERT_TRUE(Sheet().Start());
  wizard->first.name = "changed";
  ASSERT_TRUE(Sheet().Next());
  // Back before the peaks were shown: what was changed stays.
  const CSeismicWaveInfo* before = working.wave.get();
  ASSERT_TRUE(Sheet().Back());
  // The same wave object must still be in use, as no restore was pending.
  EXPECT_EQ(Sheet().wave, before);
  EXPECT_EQ(working.wave->waveName, "changed");
  ASSERT_TRUE(Sheet().Next());
  ASSERT_TRUE(Sheet().Next());
  // Reads a fourth sample and doubles the scale from 1.5 to 3, so the restore has something to
  // undo in both.
  SetParameters(1, "4", "0.01", "3");
  ASSERT_TRUE(Sheet().Next());
  EXPECT_EQ(Sheet().ActiveIndex(), 4);
  EXPECT_DOUBLE_EQ(working.wave->scale, 3.0);
  ASSERT_TRUE(Sheet().Back());
  ASSERT_TRUE(Sheet().Back());
  ASSERT_TRUE(Sheet().Back());
  EXPECT_EQ(Sheet().ActiveIndex(), 0);
  EXPECT_EQ(Sheet().restorePending, 0);
  // The sheet holds a plain pointer to the wave, so after a restore it must match the one the
  // record owns now.
  EXPECT_EQ(Sheet().wave, working.wave.get());
  EXPECT_EQ(working.wave->sampleCount, 3);
  EXPECT_DOUBLE_EQ(working.wave->scale, 1.5);
  EXPECT_DOUBLE_EQ(working.wave->timeStep, 0.01);
  EXPECT_EQ(working.samples, (std::vector<double>{1, 2, 3}));
  // The first page must show the restored values too, not those it was last left with.
  EXPECT_EQ(wizard->first.count, 3);
  EXPECT_DOUBLE_EQ(wizard->first.maxAcceleration, 4.5);
  // The wave still knows the folders it is saved into.
  EXPECT_EQ(working.wave->individualFolder, dir.file("ind"));
  EXPECT_EQ(working.wave->commonFolder, dir.file("com"));

  // Through the pages again, the restored wave is saved where it belongs.
  ASSERT_TRUE(Sheet().Next());
  ASSERT_TRUE(Sheet().Next());
  SetParameters(1, "4", "0.01", "1");
  ASSERT_TRUE(Sheet().Next());
  ASSERT_TRUE(Sheet().Next());
  ASSERT_TRUE(Sheet().Finish()) << testing::PrintToString(Messages());
  EXPECT_TRUE(plat::FileExists(dir.file("ind/quake.vkwv")));
}

// A stored wave leafed through for an edit keeps its read scale: the parameter page shows it as
// six significant digits when they hold it whole, else with the digits it needs, and the text is
// what Next stores again.
TEST_F(WizardTest, AnEditKeepsTheScaleOfTheStoredWave) {
  const struct {
    double scale;
    const char* shown;
  } cases[] = {
      {2.0, "2"},
      {980.665, "980.665"},
      {0.000634021, "0.000634021"},
      {0.0123456789, "0.0123456789"},
      {2000.0 / 8388608, "0.0002384185791015625"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // A fresh record for each scale, so no text or value of the round before can make this one
    // pass.
    initial = CWaveWorkInfo();
    initial.wave->waveName = "EW";
    initial.wave->scale = c.scale;
    // The largest stored sample is 3, so the peak is 3 x scale. Next reads three of the four
    // values again and must arrive at the same figure; taking the fourth would give 4 x scale.
    Stored(Source("ew.csv", "1 2 3 4\n"), {1, 2, 3}, 3 * c.scale);
    Build("編集");
    ASSERT_TRUE(Sheet().Start());
    ASSERT_TRUE(Sheet().Next());
    ASSERT_TRUE(Sheet().Next()) << testing::PrintToString(Messages());
    ASSERT_EQ(Sheet().ActiveIndex(), 2);
    EXPECT_EQ(wizard->delimited.scaleText, c.shown);
    ASSERT_TRUE(Sheet().Next()) << testing::PrintToString(Messages());
    // Compared exactly, not nearly: six digits would turn 1/3 into 0.333333, a different double,
    // so the longer text is needed for the value to survive the trip through the field.
    EXPECT_EQ(working.wave->scale, c.scale);
    EXPECT_EQ(working.wave->maxAcceleration, 3 * c.scale);
  }
}

TEST_F(WizardTest, StandardWaveShowsItsSummaryAndCannotBeSaved) {
  // Set before Stored so that the copy in the working record is a standard wave as well.
  initial.wave->folderKind = kWaveFolderStandard;
  Stored(Source("ew.csv", "1 2\n"), {1, 2}, 2);
  Build("編集");
  ASSERT_TRUE(Sheet().Start());
  // The first page doubles as the last one here: it offers Finish alone, is titled 6/6 and locks
  // the name.
  EXPECT_EQ(Sheet().buttons, kWizFinish);
  EXPECT_EQ(Sheet().title, "地震波の情報 6/6");
  EXPECT_TRUE(wizard->first.Control(idc::kName).readOnly);
  EXPECT_EQ(wizard->first.nameLabel, "地震波名：");
  EXPECT_FALSE(Sheet().Next());
  // Finish saves nothing and says why.
  EXPECT_FALSE(Sheet().Finish());
  // A refused Finish leaves the sheet open, and the prompt for a file name is not reached.
  EXPECT_EQ(Sheet().outcome, CWaveSheet::kRunning);
  EXPECT_EQ(Messages(), std::vector<std::string>{"標準地震波は変換済みのため、保存するものはありません。"});
  EXPECT_TRUE(prompted.empty());
}

TEST_F(WizardTest, FolderMaskDecidesTheDataKindControls) {
  Build("追加", kMaskCommon);
  ASSERT_TRUE(Sheet().Start());
  wizard->first.name = "EW";
  ASSERT_TRUE(Sheet().Next());
  // With the individual folder masked out, the common kind is preselected and its counterpart
  // hidden.
  EXPECT_EQ(wizard->source.dataKind, 1);
  EXPECT_FALSE(wizard->source.Control(idc::kIndividual).shown);
  EXPECT_TRUE(wizard->source.Control(idc::kCommon).shown);

  // The second wizard runs over the same records, with both kinds allowed but the choice hidden.
  // The kind must still come out as 0 although no control shows it.
  Build("追加", kMaskIndividual | kMaskCommon | kMaskHideDataKind);
  ASSERT_TRUE(Sheet().Start());
  EXPECT_FALSE(wizard->first.Control(idc::kKind).shown);
  EXPECT_FALSE(wizard->first.Control(idc::kKindLabel).shown);
  wizard->first.name = "EW";
  ASSERT_TRUE(Sheet().Next());
  for (int id : {idc::kDataKindGroup, idc::kIndividual, idc::kCommon}) EXPECT_FALSE(wizard->source.Control(id).shown);
  EXPECT_EQ(wizard->source.dataKind, 0);
}

TEST_F(WizardTest, ZeroSamplesAreImportedAgainBeforeThePlot) {
  // Three zero samples beside a peak of 2.5 stand for a wave whose samples have to be read again
  // from its source, which Start does.
  Stored(Source("ew.csv", "0.5 -1.5 2.5\n"), {0, 0, 0}, 2.5);
  Build("編集");
  ASSERT_TRUE(Sheet().Start());
  EXPECT_EQ(working.samples, (std::vector<double>{0.5, -1.5, 2.5}));
  ASSERT_EQ(wizard->first.plot.wavePoints.size(), 3u);
  // The plot's y grows with the sample: 2.5 lies above the centre value and -1.5 below it.
  EXPECT_GT(wizard->first.plot.wavePoints[2].y, wizard->first.plot.centreY);
  EXPECT_LT(wizard->first.plot.wavePoints[1].y, wizard->first.plot.centreY);
}

TEST_F(WizardTest, HelpByPagePositionAndByThePagesOwnNumber) {
  std::vector<int> ids(100);
  // Each id is 500 plus its index, so an opened context tells which entry was looked up: 501 is
  // entry 1.
  for (int i = 0; i < 100; ++i) ids[i] = 500 + i;
  App().SetHelpSettings(ids.data(), "velkora.chm");
  std::vector<int> opened;
  auto old = plat::SetHelpHandler([&](std::string_view, int id) { opened.push_back(id); });
  const std::string src = Source("ew.csv", "1\n");
  Build();
  EXPECT_TRUE(Sheet().helpButtons);
  ASSERT_TRUE(Sheet().Start());
  Sheet().OnHelp();
  EXPECT_TRUE(wizard->first.OnCommand(kIdHelpCommand));  // the sheet already held a wave: number 4
  wizard->first.name = "EW";
  ASSERT_TRUE(Sheet().Next());
  Sheet().OnHelp();
  EXPECT_TRUE(wizard->source.OnCommand(kIdHelpCommand));  // 107 lies beyond the ids: context 0
  // A command the page does not know is reported as unhandled and opens nothing.
  EXPECT_FALSE(wizard->source.OnCommand(1));
  EXPECT_EQ(opened, (std::vector<int>{501, 504, 502, 0}));
  // The handler writes into the local list of opened contexts, so it has to go before that list
  // does.
  plat::SetHelpHandler(std::move(old));
}

TEST_F(WizardTest, ChangedWhenAComparedFieldDiffers) {
  Build("編集");
  // Assigns into the existing wave objects and does not replace them, so the pointers the sheet
  // holds stay good.
  auto reset = [&] {
    *working.wave = CSeismicWaveInfo();
    *initial.wave = CSeismicWaveInfo();
    // Fixed width on both sides, because the column fields are compared for that type; the "start
    // column" case depends on it.
    working.wave->sourceType = initial.wave->sourceType = kWaveSourceFixedWidth;
  };
  struct Case {
    const char* what;
    void (*change)(CSeismicWaveInfo&);
    int changed;
  };
  // Each case changes one field of the working wave alone. The last two differ without counting as
  // a change: the duration and the converted source path are not compared.
  const Case cases[] = {
      {"nothing", [](CSeismicWaveInfo&) {}, 0},
      {"name", [](CSeismicWaveInfo& w) { w.waveName = "x"; }, 1},
      {"source", [](CSeismicWaveInfo& w) { w.sourceName = "x"; }, 1},
      {"folder kind", [](CSeismicWaveInfo& w) { w.folderKind = 1; }, 1},
      {"scale", [](CSeismicWaveInfo& w) { w.scale = 2; }, 1},
      {"displacement", [](CSeismicWaveInfo& w) { w.maxDisplacement = 1; }, 1},
      {"start column", [](CSeismicWaveInfo& w) { w.startColumn = 4; }, 1},
      {"duration", [](CSeismicWaveInfo& w) { w.duration = 9; }, 0},
      {"converted source", [](CSeismicWaveInfo& w) { w.convertedSourcePath = "x"; }, 0},
  };
  for (const Case& c : cases) {
    reset();
    c.change(*working.wave);
    EXPECT_EQ(Sheet().IsWaveChanged(), c.changed) << c.what;
  }
  // Delimited text has no columns to compare.
  reset();
  working.wave->sourceType = initial.wave->sourceType = kWaveSourceDelimited;
  // The digits differ now, but the type is delimited, so the answer stays 0.
  working.wave->digitsPerValue = 8;
  EXPECT_EQ(Sheet().IsWaveChanged(), 0);

  // Comes last because the reset helper writes through this pointer. With nothing to compare
  // against, the wave counts as changed and a message says so.
  initial.wave.reset();
  EXPECT_EQ(Sheet().IsWaveChanged(), 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"元地震情報NULL"}));
}

}  // namespace

namespace {

// The peaks of records whose integrals are known, sampled finely enough for the linear steps.
TEST(IntegratedPeaks, VelocityAndDisplacementOfKnownRecords) {
  constexpr double kPi = 3.14159265358979323846;
  struct Case {
    const char* what;
    std::vector<double> samples;
    double step, scale, velocity, displacement, tolerance;
  } cases[] = {
      // 1 g for 1 s from rest: v = g t, d = g t2 / 2, exact for a constant.
      {"constant", std::vector<double>(101, 1.0), 0.01, 980.665, 980.665, 980.665 / 2, 1e-9},
      // One period of A sin(w t): v = A/w (1 - cos w t) peaks at 2A/w; d = A/w t - A/w2 sin w t
      // is largest at the end, 2 pi A / w2.
      {"sine", {}, 0.001, 100.0, 2 * 100.0 / (2 * kPi), 2 * kPi * 100.0 / (4 * kPi * kPi), 1e-5},
      {"nothing", {}, 0.01, 1.0, 0.0, 0.0, 0.0},
  };
  // 1001 samples 0.001 s apart cover one full period with both ends included; the end is needed
  // because the displacement peaks there.
  cases[1].samples.resize(1001);
  for (size_t i = 0; i < cases[1].samples.size(); ++i) cases[1].samples[i] = std::sin(2 * kPi * i * 0.001);
  for (const Case& c : cases) {
    // Start values no peak can have, so a result left unwritten fails even where zero is expected.
    double velocity = -1, displacement = -1;
    // For the empty record the count is 0 and data() may be null, so both peaks must come out as
    // zero without a sample being read.
    ondrel::IntegratedPeaks(c.samples.data(), static_cast<int>(c.samples.size()), c.step, c.scale, velocity,
                            displacement);
    // The tolerance is relative for expected values above 1 and absolute below. For the sine's
    // velocity of 31.83 it allows about 0.0003; for the empty record it is 0, so the zero must be
    // exact.
    EXPECT_NEAR(velocity, c.velocity, c.tolerance * std::max(1.0, c.velocity)) << c.what;
    EXPECT_NEAR(displacement, c.displacement, c.tolerance * std::max(1.0, c.displacement)) << c.what;
  }
}

}  // namespace
