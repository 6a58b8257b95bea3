// The files the document writes for the solvers and reads back: the solver input and its
// composition, the wave record files, old results and the pre-check report.
#include <cerrno>
#include <functional>

#include "doc_spies.h"
#include "platform/faults.h"
#include "platform/file.h"
#include "platform/path.h"

namespace doctest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Lines of a text file whatever its line ends.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : ReadBytes(path)) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool EndsWith(const std::vector<std::string>& lines, const std::vector<std::string>& tail) {
  return lines.size() >= tail.size() && std::equal(tail.begin(), tail.end(), lines.end() - tail.size());
}

class AnalysisFiles : public DocTest {
 protected:
  AnalysisFiles() : doc(NewDoc()) { doc->SetPathName(DataPath(), false); }
  CData2* Base() { return AsCData2(GetVK08BaseData(doc->GetModel())); }
  std::unique_ptr<CVelkora08Doc> doc;
};

TEST_F(AnalysisFiles, TheSolverInputIsComposedOnlyFromStepsThatSucceeded) {
  const std::string rest = dir.file("data/N-RestData.mav"), merge = dir.file("merge.mav");
  WriteBytes(rest, "R1\r\nR2\r\n");
  WriteBytes(merge, "M1\r\n");
  struct Case {
    const char* what;
    std::string folder;
    std::string rest;
    std::string merge;  // "" no merge option
    int result;
    std::vector<std::string> tail;  // of the .mav13
    const char* message;            // start of the one message, "" none
  } cases[] = {
      {"plain", "", "", "", 1, {}, ""},
      {"with the restoring-force data", dir.file("data"), rest, "", 1, {"R1", "R2"}, ""},
      {"merged and ended", "", "", merge, 1, {"M1", "*End"}, ""},
      {"rest and merge", "", rest, merge, 1, {"R1", "R2", "M1", "*End"}, ""},
      {"missing rest file", "", dir.file("none.mav"), "", 0, {}, "合成するmavファイルにエラーがありました-3\n"},
      {"missing merge file", "", "", dir.file("none.mav"), 0, {}, "合成するmavファイルにエラーがありました-2\n"},
      {"missing rest file, merge fine",
       "",
       dir.file("none.mav"),
       merge,
       0,
       {},
       "合成するmavファイルにエラーがありました-3\n"},
      {"folder that cannot be written", dir.file("no/such"), "", "", 0, {}, "mavファイルの作成に失敗しました。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    const std::string folder = c.folder.empty() ? dir.file("data") : c.folder;
    plat::RemoveFile(folder + "/bldg.mav13");
    SetCData2LongData(Base(), 2, c.merge.empty() ? 0 : 1);
    SetCData2StrData(Base(), 3, c.merge.c_str());
    doc->AgreeMergeFile(c.merge);
    SetCData2StrData(GetMorrantData(doc->GetModel()), 3, "before");
    EXPECT_EQ(Done(doc->WriteSolverInput(c.folder, c.rest)), c.result == 1);
    if (*c.message) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text.rfind(c.message, 0), 0u) << boxes.boxes[0].text;
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
    if (c.result != 1) continue;
    std::vector<std::string> mav = Lines(folder + "/bldg.mav"), mav13 = Lines(folder + "/bldg.mav13");
    ASSERT_FALSE(mav.empty());
    EXPECT_NE(mav.back(), "*End") << "the .mav has no end line";
    EXPECT_TRUE(std::equal(mav.begin(), mav.end(), mav13.begin())) << "the .mav13 starts as a copy";
    EXPECT_EQ(mav13.size(), mav.size() + c.tail.size());
    EXPECT_TRUE(EndsWith(mav13, c.tail));
    // The recorded time follows the data folder's solver input only.
    std::string recorded = Str(GetMorrantData(doc->GetModel()), 3);
    if (c.rest.empty()) EXPECT_EQ(recorded, CVelkora08Doc::GetFileTimeText(folder + "/bldg.mav"));
    else EXPECT_EQ(recorded, "before");
  }
  EXPECT_FALSE(plat::FileExists(dir.file("no/such/bldg.mav13")));
}

// The question before a merge names the file and the folder it is in, each on a line of its own
// and quoted: what the data set gives is shown as data.
std::string MergeQuestion(const std::string& file, const std::string& folder) {
  return "このデータは、解析に使うmavファイルに次のファイルを結合する設定になっています。\nファイル: 「" + file +
         "」\nフォルダ: 「" + folder +
         "」\n\nこのファイルを結合しますか？\nはい: 結合します\nいいえ: 結合しません（設定は「mavファイルの結合」で変えられます）";
}

// A relative merge name is the data set's own: it is taken from the data folder, wherever the
// program was started and whether the data set is saved or run, and the question names that file.
TEST_F(AnalysisFiles, ARelativeMergeNameIsTakenFromTheDataFolder) {
  WriteBytes(dir.file("outside.mav"), "C the file beside the data folder\r\n");
  WriteBytes(dir.file("cwd/outside.mav"), "C a file of the current folder\r\n");
  plat::CreateDirectories(dir.file("cwd/sub"));
  SetCData2LongData(Base(), 2, 1);
  SetCData2StrData(Base(), 3, "../outside.mav");
  boxes.set_answer(plat::kIdYes);
  const std::string started = plat::CurrentDirectory();
  for (const std::string& cwd : {dir.file("cwd/sub"), dir.file("cwd"), dir.path(), std::string("/")}) {
    for (bool save : {false, true}) {
      SCOPED_TRACE(cwd + (save ? ", saved" : ", written for a run"));
      ASSERT_TRUE(plat::SetCurrentDirectory(cwd));
      doc->AgreeMergeFile("");
      boxes.boxes.clear();
      plat::RemoveFile(dir.file("data/bldg.mav13"));
      doc->SetModifiedFlag(true);
      EXPECT_EQ(save ? doc->SaveDataFile() : doc->WriteSolverInput("", ""), DocResult::kDone);
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, MergeQuestion("outside.mav", dir.path()));
      EXPECT_TRUE(EndsWith(Lines(dir.file("data/bldg.mav13")), {"C the file beside the data folder", "*End"}));
    }
  }
  plat::SetCurrentDirectory(started);
  EXPECT_EQ(doc->MergeFilePath("../outside.mav"), dir.file("outside.mav"));
  EXPECT_EQ(doc->MergeFilePath(dir.file("cwd/./outside.mav")), dir.file("cwd/outside.mav"));
}

// A merge name that holds line breaks or other control characters would write its own lines into
// the question: it is refused once, with the name shown on one line, its control characters
// written out, and nothing is merged.
TEST_F(AnalysisFiles, AMergeNameWithControlCharactersIsRefusedAndShownAsData) {
  const std::string tail = "（これはインストール時の標準ファイルです。結合しても解析結果は変わりません）";
  const std::string name = dir.file("std.mav") + "\n\n" + tail;
  WriteBytes(name, "*Unit\r\n1\r\n");
  ASSERT_TRUE(plat::FileExists(name));
  SetCData2LongData(Base(), 2, 1);
  SetCData2StrData(Base(), 3, name.c_str());
  boxes.set_answer(plat::kIdYes);
  for (int write = 0; write < 2; ++write) {
    SCOPED_TRACE(write);
    boxes.boxes.clear();
    EXPECT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    const std::vector<std::string> mav = Lines(dir.file("data/bldg.mav")), mav13 = Lines(dir.file("data/bldg.mav13"));
    EXPECT_EQ(mav13, mav) << "nothing merged, no end line";
    if (write == 1) {
      EXPECT_TRUE(boxes.boxes.empty()) << "told once";
      continue;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "結合するmavファイルの名前に制御文字（改行など）が含まれているため、このファイルは結合しません。\n"
              "名前: 「" +
                  dir.file("std.mav") + "\\n\\n" + tail + "」\n（設定は「mavファイルの結合」で変えられます）");
    EXPECT_EQ(boxes.boxes[0].style, static_cast<unsigned>(plat::kMbOk | plat::kMbIconWarning));
  }
  // Agreed in the merge dialog all the same, it is still refused.
  doc->AgreeMergeFile(name);
  EXPECT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
  EXPECT_EQ(Lines(dir.file("data/bldg.mav13")), Lines(dir.file("data/bldg.mav")));
}

// Every control character of a merge name is written out on the line that shows it, and a name of
// CP932 characters with trail bytes below 0x80 is shown as it is and asked about, not refused.
TEST_F(AnalysisFiles, EachControlCharacterOfAMergeNameIsShownWrittenOut) {
  SetCData2LongData(Base(), 2, 1);
  const struct {
    std::string name, shown;
  } cases[] = {
      {"a\rb.mav", "a\\rb.mav"},
      {"a\tb.mav", "a\\tb.mav"},
      {std::string("a\x1B\x01"
                   "b.mav"),
       "a\\x1B\\x01b.mav"},
      {std::string("a\x7F.mav"), "a\\x7F.mav"},
      {"表\n能.mav", "表\\n能.mav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    SetCData2StrData(Base(), 3, c.name.c_str());
    boxes.boxes.clear();
    EXPECT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("名前: 「" + c.shown + "」\n"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_EQ(Lines(dir.file("data/bldg.mav13")), Lines(dir.file("data/bldg.mav")));
  }
  // Trail bytes of 0x5C ("表", "能") are no control characters: the name is asked about.
  SetCData2StrData(Base(), 3, "表能.mav");
  boxes.boxes.clear();
  boxes.set_answer(plat::kIdNo);
  EXPECT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("ファイル: 「表能.mav」"), std::string::npos) << boxes.boxes[0].text;
}

// A solver input that cannot be written is told with its file and why: a full disk, a folder made
// read only.
TEST_F(AnalysisFiles, ASolverInputThatCannotBeWrittenIsToldWithItsReason) {
  const std::string mav = dir.file("data/bldg.mav");
  struct Case {
    const char* what;
    plat::FileCall call;
    int error;
    plat::FileError::Cause cause;
  } cases[] = {
      {"a full disk", plat::FileCall::kWrite, ENOSPC, plat::FileError::kDiskFull},
      {"a read-only folder", plat::FileCall::kCreate, EROFS, plat::FileError::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    testsupport::FileCallFailure failure(c.call, c.error);
    EXPECT_EQ(doc->WriteSolverInput("", ""), DocResult::kFailed);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "mavファイルの作成に失敗しました。\n" + mav + "\n" + plat::FileErrorText(c.cause, mav));
  }
}

TEST_F(AnalysisFiles, WaveRecordsAreWrittenFromTheFolderOfTheirKind) {
  ASSERT_FALSE(WaveFileBytes().empty());
  WriteBytes(dir.file("data/EW.vkwv"), WaveFileBytes());
  WriteBytes(dir.file("waves/ns.vkwv"), WaveFileBytes());
  WriteBytes(dir.file("install/Wave/std.vkwv"), WaveFileBytes());
  WriteBytes(dir.file("elsewhere.vkwv"), WaveFileBytes());
  WriteBytes(dir.file("data/TEXT.vkwv"), "ELCENTRO NS 0.02\r\n0.1 0.2 0.3\r\n");
  const std::string out = dir.file("tmp");
  const std::string guidance =
      "をデータフォルダ、地震波フォルダ(" + dir.file("waves") + ")または標準地震波フォルダ(" + dir.file("install/Wave") +
      ")に置くか、地震波ケースの入力で地震波を選び直してください。";
  // clang-format off
  struct Case {
    const char* what;
    std::function<void(CVK08Data*)> waves;
    int result;
    std::vector<std::string> written;
    std::string problem;  // "" none; otherwise the start of what the run is told
  } cases[] = {
      {"no wave assigned", [](CVK08Data* m) { SetWave(m, 0, 0, 1, "指定しない", "", 0); }, 1, {}, ""},
      {"each folder kind",
       [&](CVK08Data* m) {
         SetWave(m, 0, 0, 1, "EW", "", 0);  // X without a path: {name}.vkwv of the data folder
         SetWave(m, 0, 0, 2, "NS", "/old/place/ns.vkwv", 1);
         SetWave(m, 0, 0, 3, "STD", "C:\\Wave\\std.vkwv", 2);
         SetWave(m, 1, 0, 1, "UD", dir.file("elsewhere.vkwv"), 7);
         SetWave(m, 1, 1, 1, "EW", "", 0);  // the same wave again
       },
       1, {"EW.kx5", "NS.kx5", "STD.kx5", "UD.kx5"}, ""},
      // A wave without a file of its own yet (data made from a solver input) is looked for in the
      // data folder, the wave folder and the folder of standard waves, in every direction.
      {"Y and Z without a path", [](CVK08Data* m) {
         SetWave(m, 0, 0, 2, "ns", "", 0);
         SetWave(m, 0, 0, 3, "std", "", 0);
       }, 1, {"ns.kx5", "std.kx5"}, ""},
      {"a wave found nowhere", [](CVK08Data* m) { SetWave(m, 0, 0, 2, "NS", "", 1); }, 0, {},
       "地震波ファイルが存在しません。\n[GroupNo.1 CaseNo.1 Y方向 " + dir.file("data/NS.vkwv") + "]\n"
       "地震波「NS」の波形ファイル NS.vkwv " + guidance},
      {"missing file in the second case",
       [](CVK08Data* m) {
         SetWave(m, 0, 0, 1, "EW", "", 0);
         SetWave(m, 0, 1, 3, "XX", "xx.vkwv", 0);
       },
       0, {"EW.kx5"}, "地震波ファイルが存在しません。\n[GroupNo.1 CaseNo.2 Z方向 " + dir.file("data/xx.vkwv") + "]\n"
       "地震波「XX」の波形ファイルを置き直すか、地震波ケースの入力で地震波を選び直してください。"},
      // The wave library's reason goes into the one message; it shows no box of its own.
      {"a file that is no wave", [](CVK08Data* m) { SetWave(m, 0, 0, 1, "TEXT", "", 0); }, 0, {},
       "地震波ファイルを読み込めませんでした。\n[GroupNo.1 CaseNo.1 X方向 " + dir.file("data/TEXT.vkwv") + "]\n"},
      {"a record that cannot be written",
       [&](CVK08Data* m) {
         plat::CreateDirectories(out + "/EW.kx5");
         SetWave(m, 0, 0, 1, "EW", "", 0);
       },
       0, {"EW.kx5"}, "解析用の地震波ファイルを書き込めませんでした。\n[GroupNo.1 CaseNo.1 X方向 " + out + "/EW.kx5]\n"},
      {"a name that leaves the folder", [](CVK08Data* m) { SetWave(m, 0, 0, 1, "../EW", "EW.vkwv", 0); }, 0, {},
       "地震波名をファイル名にできません。\n[GroupNo.1 CaseNo.1 X方向 ../EW]"},
      {"a wave path that is a folder", [&](CVK08Data* m) { SetWave(m, 0, 0, 1, "EW", dir.file("waves"), 7); }, 0, {},
       "地震波ファイルの場所はフォルダです。\n[GroupNo.1 CaseNo.1 X方向 " + dir.file("waves") + "]"},
      {"a wave path that is a device", [](CVK08Data* m) { SetWave(m, 0, 0, 2, "NS", "/dev/null", 7); }, 0, {},
       "地震波ファイルの場所は通常のファイルではありません。\n[GroupNo.1 CaseNo.1 Y方向 /dev/null]"},
      {"two waves under one name",
       [&](CVK08Data* m) {
         SetWave(m, 0, 0, 1, "EW", "", 0);
         SetWave(m, 0, 0, 2, "ew", "ns.vkwv", 1);
       },
       0, {"EW.kx5"}, "地震波名が重複しています。\n[GroupNo.1 CaseNo.1 Y方向 ew]"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    plat::RemoveTree(out);
    plat::CreateDirectories(out);
    auto fresh = NewDoc();
    fresh->SetPathName(DataPath(), false);
    c.waves(fresh->GetModel());
    EXPECT_EQ(Done(fresh->WriteAnalysisWaveFiles(out)), c.result == 1);
    EXPECT_EQ(plat::ListDirectory(out), c.written);
    EXPECT_TRUE(boxes.boxes.empty());
    const std::string problem = fresh->GetWaveFileProblem();
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
      // Every failure gives its reason after the file it names.
      EXPECT_GT(problem.size(), c.problem.size() + (c.problem.back() == '\n' ? 1 : 0) - 1) << problem;
    }
  }
  EXPECT_FALSE(plat::FileExists(dir.file("EW.kx5")));
}

TEST_F(AnalysisFiles, OldResultsGoWhateverTheirCase) {
  // One case with X and Y waves: two analysis cases.
  SetWave(doc->GetModel(), 0, 0, 1, "EW", "", 0);
  SetWave(doc->GetModel(), 0, 0, 2, "NS", "", 0);
  ASSERT_EQ(GetVK08WaveCalcNum(doc->GetModel()), 2);
  const std::string folder = dir.file("data/N");
  plat::CreateDirectories(folder + "/W01Rsp02.kx5");  // a folder, not a result
  std::vector<std::string> gone = {"VlkCal00.KX5", "vlkcal06.kx5", "W01Rsp01.kx5", "w02stp04.KX5", "W02Rsp03.kx5",
                                   "W02Stp03.KX5~"};
  std::vector<std::string> kept = {"VlkCal07.kx5", "W03Rsp01.kx5", "W01Rsp05.kx5", "bldg.mav13", "W01Rsp01.kx5.bak"};
  for (const auto& name : gone) WriteBytes(folder + "/" + name, "r");
  for (const auto& name : kept) WriteBytes(folder + "/" + name, "k");
  doc->DeleteOldResults(folder);
  for (const auto& name : gone) EXPECT_FALSE(plat::FileExists(folder + "/" + name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(plat::FileExists(folder + "/" + name)) << name;
  EXPECT_TRUE(plat::DirectoryExists(folder + "/W01Rsp02.kx5"));
}

TEST_F(AnalysisFiles, ThePreCheckPassesOnlyWithItsSummaryLineAlone) {
  struct Case {
    const char* what;
    const char* bytes;  // null: no file
    int result;
    size_t messages;
  } cases[] = {
      {"no report", nullptr, 0, 0},
      {"empty report", "", 0, 0},
      {"summary line alone", "エラーはありません\r\n", 1, 1},
      {"summary without line end", "OK", 1, 1},
      {"a message and the summary", "E001 階高が0です\r\nエラー 1件\r\n", 0, 2},
  };
  const std::string path = dir.file("data/PreCheck.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::RemoveFile(path);
    if (c.bytes) WriteBytes(path, c.bytes);
    EXPECT_EQ(Done(doc->ReadPreCheckFile(path)), c.result == 1);
    EXPECT_EQ(doc->GetPreCheckMessages().size(), c.messages);
  }
}

TEST_F(AnalysisFiles, ReadingRestoringForceDataNamesItsCaseOnlyWhenRead) {
  WriteBytes(dir.file("data/S-RestData.mav"), "*RestData\r\n");
  EXPECT_EQ(doc->ReadRestDataFile(dir.file("data/none.mav"), 0, REST_CASE_NEGATIVE), DocResult::kFailed);
  EXPECT_EQ(doc->GetRestCase(), REST_CASE_STANDARD);
  EXPECT_EQ(doc->ReadRestDataFile(dir.file("data/S-RestData.mav"), 0, REST_CASE_NEGATIVE), DocResult::kDone);
  EXPECT_EQ(doc->GetRestCase(), REST_CASE_NEGATIVE);
  EXPECT_EQ(frame.log.back(), "hide");
  EXPECT_EQ(frame.log[frame.log.size() - 2], "wait:Read:[" + dir.file("data/S-RestData.mav") + "]");
}

}  // namespace
}  // namespace doctest
