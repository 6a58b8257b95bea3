#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Tabbrel.h"
#include "csvexporter.h"
#include "csvfixture.h"
#include "exportfiles.h"
#include "historycolumns.h"
#include "fixture.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/historyfields.h"
#include "solvercore/resultfiles.h"
#include "testsupport.h"

namespace {

using sorvanetest::AnalysisFolder;
using sorvanetest::CurrentFolder;
using tabbreltest::BuildSmallFolder;
using tabbreltest::Options;

const char* const kOpenText =
    "CSVファイルが開かれているため作成することができません。\nファイルを閉じて再実行してください。";

// An analysis folder and, beside it, the data folder that receives the files.
struct Analysis {
  explicit Analysis(const Options& options = Options()) : folder(scratch.file("analysis")) {
    BuildSmallFolder(folder, options);
    plat::CreateDirectories(out());
  }
  std::string out() const { return scratch.file("data"); }
  std::string path(const std::string& name) const { return out() + "/" + name; }
  int32_t Export(bool eigen = true, bool response = true, bool model = true, bool history = true) {
    CurrentFolder here(folder.root());
    std::string e = path("固有"), r = path("応答"), m = path("入力"), h = out();
    return CsvMakeStart(eigen ? e.c_str() : nullptr, response ? r.c_str() : nullptr, model ? m.c_str() : nullptr,
                        history ? h.c_str() : nullptr);
  }
  // The export through the exporter of the tests' own copy of the library's code, which the tests'
  // hooks reach (the library holds a copy of its own).
  int Run() {
    CurrentFolder here(folder.root());
    std::string e = path("固有"), r = path("応答"), m = path("入力"), h = out();
    return tabbrel::CsvExporter(e.c_str(), r.c_str(), m.c_str(), h.c_str()).Run();
  }
  int32_t ExportWith(const char* eigen, const char* response, const char* model, const char* history) {
    CurrentFolder here(folder.root());
    return CsvMakeStart(eigen, response, model, history);
  }
  std::string Read(const std::string& name) const { return testsupport::ReadBytes(path(name)); }
  std::set<std::string> Files(const std::string& sub = "") const {
    auto names = plat::ListDirectory(sub.empty() ? out() : path(sub));
    return std::set<std::string>(names.begin(), names.end());
  }
  // The lines of a written file, without their CR LF.
  std::vector<std::string> Lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::string bytes = Read(name);
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
  }
  bool HasLine(const std::string& name, const std::string& line) const {
    for (const std::string& l : Lines(name)) {
      if (l == line) return true;
    }
    return false;
  }

  testsupport::ScratchDir scratch;
  AnalysisFolder folder;
};

// Written files and the golden copies they must equal byte for byte.
struct Golden {
  const char* written;
  const char* golden;
};
const Golden kModel{"入力.csv", "model.csv"};
const Golden kEigen{"固有.csv", "eigen.csv"};
const Golden kResponses[] = {{"応答 1.csv", "response1.csv"}, {"応答 3.csv", "response3.csv"}};
const char* const kHistoryFiles[] = {"Base-Rc.csv", "Base-Sw.csv", "El-X0101.csv", "Energy.csv", "Fe-02.csv",
                                     "Fl-01.csv", "Fl-02.csv", "Fm-001.csv", "Ma-X0102.csv", "Rc-X01.csv",
                                     "Sw-X01.csv", "Wave.csv"};

std::string GoldenPath(const std::string& name) { return std::string(SUITE_TEST_DATA) + "/golden/" + name; }

// With TABBREL_UPDATE_GOLDEN set, the written file replaces the golden copy (to be reviewed by
// hand before it is committed).
void ExpectGolden(const Analysis& a, const std::string& written, const std::string& golden) {
  std::string bytes = a.Read(written);
  if (std::getenv("TABBREL_UPDATE_GOLDEN") != nullptr) {
    plat::CreateDirectories(GoldenPath("history"));
    testsupport::WriteBytes(GoldenPath(golden), bytes);
  }
  EXPECT_FALSE(bytes.empty()) << written;
  EXPECT_EQ(bytes, testsupport::ReadBytes(GoldenPath(golden))) << written;
}

TEST(CsvExport, EachRunStageWritesItsFiles) {
  // The response and history tables are asked for: a run whose stage is not complete fails,
  // saying why, instead of reporting success, and leaves the names as they were (the export's
  // files go as one set or not at all); with only the tables its stage holds asked for it writes
  // them.
  for (int stage : {1, 2, 3}) {
    SCOPED_TRACE(stage);
    testsupport::MessageRecorder recorder;
    Options o;
    o.runStage = stage;
    Analysis a(o);
    EXPECT_EQ(a.Export(), stage == 3 ? 0 : -1);
    if (stage == 3) {
      EXPECT_TRUE(recorder.boxes.empty());
    } else {
      ASSERT_EQ(recorder.boxes.size(), 1u);
      EXPECT_EQ(recorder.boxes[0].text,
                "応答解析が完了していないため、応答結果のCSVファイルを作成することができません。\n"
                "応答解析を再実行してください。");
    }
    if (stage < 3) {
      EXPECT_TRUE(a.Files().empty());
      EXPECT_EQ(a.Export(stage >= 2, false, true, false), 0);
    }
    std::set<std::string> expected = {kModel.written};
    if (stage >= 2) expected.insert(kEigen.written);
    if (stage == 3) {
      for (const Golden& g : kResponses) expected.insert(g.written);
      expected.insert("History(2)");
    }
    EXPECT_EQ(a.Files(), expected);
    // The names reach the disk as UTF-8.
    std::string native;
    ASSERT_TRUE(plat::ToNativePath(a.out(), native));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(native) / u8"入力.csv"));
    ExpectGolden(a, kModel.written, kModel.golden);
    if (stage >= 2) ExpectGolden(a, kEigen.written, kEigen.golden);
    if (stage < 3) continue;
    for (const Golden& g : kResponses) ExpectGolden(a, g.written, g.golden);
    std::set<std::string> history(std::begin(kHistoryFiles), std::end(kHistoryFiles));
    EXPECT_EQ(a.Files("History(2)"), history);
    for (const char* name : kHistoryFiles) ExpectGolden(a, std::string("History(2)/") + name, std::string("history/") + name);
  }
}

// The ground acceleration's curve passes through as many samples as the analysis condition
// counts: the cubic curve of the desktop's choice is 4 of them, and the line names its degree.
TEST(CsvExport, TheGroundCurveIsNamedByItsDegree) {
  const struct {
    int points;
    const char* line;
  } cases[] = {
      {0, "地動加速度の中間値は直線補間して計算する"},
      {2, "地動加速度の中間値は曲線補間( 1 次曲線)して計算する"},
      {4, "地動加速度の中間値は曲線補間( 3 次曲線)して計算する"},
      {7, "地動加速度の中間値は曲線補間( 6 次曲線)して計算する"},
  };
  for (const auto& c : cases) {
    Options o;
    o.groundPoints = c.points;
    Analysis a(o);
    ASSERT_EQ(a.Export(false, false, true, false), 0) << c.points;
    EXPECT_TRUE(a.HasLine(kModel.written, c.line)) << c.points;
  }
}

// Each analysis-condition line of the model file says in words what the value of its word runs;
// a value that names nothing leaves the choice (or the whole sentence) empty.
TEST(CsvExport, EachConditionLineNamesTheValueOfItsWord) {
  const struct {
    int word;
    int16_t value;
    int line;  // after the line 解析条件
    const char* text;
  } cases[] = {
      {31, 0, 2, "標準の置換振動系は等価せん断型モデルとする"},
      {31, 1, 2, "標準の置換振動系は等価曲げせん断型モデルとする"},
      {41, 0, 3, "固有値解析は行わない"},
      {41, 1, 3, "固有値解析はGivens-Householder法で行なう"},
      {41, 2, 3, "固有値解析はJacobi法で行なう"},
      {41, 3, 3, "固有値解析はで行なう"},
      {51, 0, 4, "減衰（粘性減衰）は考慮しない"},
      {51, 1, 4, "1次の減衰定数を指定した質量比例型とする"},
      {51, 2, 4, "1次の減衰定数を指定した剛性比例型とする"},
      {51, 3, 4, "1,2次の減衰定数を指定したレーリー型減衰とする"},
      {51, 4, 4, "質量,剛性マトリックスの係数を指定したレーリー型減衰とする"},
      {51, 11, 4, "各次の減衰定数を指定したモード比例型減衰とする"},
      {51, 21, 4, "要素の減衰定数を指定した内部粘性型各部別減衰とする"},
      {51, 22, 4, "要素の減衰定数と周期を指定した内部粘性型各部別減衰とする"},
      {51, 23, 4, "要素の減衰定数を指定した歪みエネルギー比例型各部別減衰とする"},
      {51, 24, 4, "剛床の減衰定数を指定した運動エネルギー比例型各部別減衰とする"},
      {51, 31, 4, "要素の減衰係数を指定する"},
      {51, 41, 4, "フレームの[C]を入力する"},
      {51, 5, 4, ""},
      {52, 0, 5, "基礎部減衰（粘性減衰）は考慮しない"},
      {52, 1, 5, "全体系の減衰マトリックスを直接作成する"},
      {52, 11, 5, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2h√(mk）)"},
      {52, 21, 5, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hmw）"},
      {52, 22, 5, "基礎部の減衰定数を指定して質点部の減衰マトリックスを拡張する（c=2hk/w）"},
      {52, 23, 5, "基礎部の減衰定数と周期を指定して質点部の減衰マトリックスを拡張する（c=2hmw）"},
      {52, 24, 5, "基礎部の減衰定数と周期を指定して質点部の減衰マトリックスを拡張する（c=2hk/w）"},
      {52, 31, 5, "基礎部の減衰係数を指定して質点部の減衰マトリックスを拡張する"},
      {52, 2, 5, ""},
      {67, 0, 6, "瞬間減衰マトリックスは初期減衰マトリックスのままとする"},
      {67, 1, 6, "瞬間減衰マトリックスは瞬間剛性マトリックスの変化を考慮し逐次作成する"},
      {67, 2, 6, "瞬間減衰マトリックスは瞬間剛性マトリックスと瞬間円振動数の変化を考慮し逐次作成する"},
      {67, 3, 6, "瞬間減衰マトリックスはする"},
      {68, 0, 7, "瞬間減衰力は瞬間速度から直接計算する"},
      {68, 1, 7, "瞬間減衰力は瞬間減衰力増分を逐次累加して計算する"},
      {68, 2, 7, "瞬間減衰力は計算する"},
      {61, 0, 8, "応答解析は行わない"},
      {61, 1, 8, "応答解析は弾性解析(モード合成法)で行なう"},
      {61, 2, 8, "応答解析は弾性解析(直接積分法)で行なう"},
      {61, 3, 8, "応答解析は弾塑性解析(直接積分法)で行なう"},
      {61, 4, 8, "応答解析はで行なう"},
      {62, -1, 9, "積分はNewmark-β法(衝撃加速度法)で行なう"},
      {62, 0, 9, "積分はRunge-Kutta法で行なう"},
      {62, 4, 9, "積分はNewmark-β法(平均加速度法)で行なう"},
      {62, 6, 9, "積分はNewmark-β法(線形加速度法)で行なう"},
      {62, 8, 9, "積分はNewmark-β法(段階加速度法)で行なう"},
  };
  for (const auto& c : cases) {
    Options o;
    o.conditionWords = {{c.word, c.value}};
    Analysis a(o);
    ASSERT_EQ(a.Export(false, false, true, false), 0) << c.word << "=" << c.value;
    const std::vector<std::string> lines = a.Lines(kModel.written);
    const auto at = std::find(lines.begin(), lines.end(), "解析条件");
    ASSERT_NE(at, lines.end());
    ASSERT_GT(std::distance(at, lines.end()), c.line) << c.word << "=" << c.value;
    EXPECT_EQ(*(at + c.line), c.text) << "word " << c.word << " = " << c.value;
  }
}

// The rotations' columns (of the floors, the base and its rocking, and the rocking springs) are
// headed in the rotation's units: rad, rad/sec, rad/sec2, and a rocking stiffness per rad.
TEST(CsvExport, TheRotationColumnsAreHeadedInRadians) {
  Analysis a;
  ASSERT_EQ(a.Export(), 0);
  const struct {
    const char* file;
    const char* columns;
  } cases[] = {
      {"History(2)/Fl-01.csv", ",Z-絶対回転加速度(rad/sec2),Z-相対回転加速度(rad/sec2),Z-回転速度(rad/sec),Z-回転変位(rad)"},
      {"History(2)/Base-Sw.csv",
       ",Z-絶対回転加速度(rad/sec2),Z-相対回転加速度(rad/sec2),Z-回転速度(rad/sec),Z-回転変位(rad)"},
      {"History(2)/Base-Rc.csv",
       ",X-絶対ロッキング加速度(rad/sec2),X-相対ロッキング加速度(rad/sec2),X-ロッキング速度(rad/sec),"
       "X-ロッキング変位(rad),X-ロッキング･モーメント(tf･cm),Y-絶対ロッキング加速度(rad/sec2),"
       "Y-相対ロッキング加速度(rad/sec2),Y-ロッキング速度(rad/sec),Y-ロッキング変位(rad),"
       "Y-ロッキング･モーメント(tf･cm)"},
      {"History(2)/Rc-X01.csv", ",ロッキング変位(rad),ロッキング･モーメント(tf･cm)),バネ定数(tf･cm/rad)"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> lines = a.Lines(c.file);
    ASSERT_GE(lines.size(), 2u) << c.file;
    const std::string& heading = lines[1];
    EXPECT_TRUE(heading.size() >= std::string(c.columns).size() &&
                heading.compare(heading.size() - std::string(c.columns).size(), std::string::npos, c.columns) == 0)
        << c.file;
  }
}

TEST(CsvExport, WithoutResponseTablesAnIncompleteStageIsNoFailure) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.runStage = 2;
  Analysis a(o);
  EXPECT_EQ(a.Export(true, false, true, false), 0);
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(a.Files(), (std::set<std::string>{kModel.written, kEigen.written}));
}

// No table is written from a result file that is missing or cut short, and the export, whose
// tables go as one set, then writes none: each name keeps what it held.
TEST(CsvExport, AMissingOrCutResultFileFailsTheExportAndGivesNoTableFromIt) {
  // Wave 2 carries groups 1 and 3 and the histories; wave 3 only group 3.
  struct Case {
    const char* what;
    const char* file;
    bool cut;
  } cases[] = {
      {"maxima missing", "W02Rsp03.KX5", false},
      {"maxima cut short", "W02Rsp03.KX5", true},
      {"times of maxima cut short", "W02Rsp02.KX5", true},
      {"maxima of a wave of group 3 only", "W03Rsp03.KX5", false},
      {"history values missing", "W02Stp03.KX5", false},
      {"history values cut short", "W02Stp03.KX5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a;
    const std::string path = a.folder.work() + "/" + c.file;
    std::string bytes = testsupport::ReadBytes(path);
    ASSERT_GT(bytes.size(), 8u);
    if (c.cut)
      testsupport::WriteBytes(path, bytes.substr(0, bytes.size() - 8));
    else
      ASSERT_TRUE(plat::RemoveFile(path));
    testsupport::WriteBytes(a.path(kModel.written), "the last export's");
    EXPECT_EQ(a.Export(), -1);
    EXPECT_EQ(a.Files(), std::set<std::string>{kModel.written});
    EXPECT_EQ(a.Read(kModel.written), "the last export's");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    // The box names the file that failed and what failed, as the reader tells it.
    const std::string file = c.file;
    const char* unit = file.find("Stp") != std::string::npos     ? "38"
                       : file.find("Rsp02") != std::string::npos ? "32"
                                                                 : "33";
    const std::string& text = recorder.boxes[0].text;
    const std::string heading = std::string("解析結果のファイルがないか途中で切れているため、CSVファイルを作成することができません。\n") +
                                "File error on unit " + unit + ", file \"" + path + "\": ";
    EXPECT_EQ(text.substr(0, heading.size()), heading);
    const std::string cause = c.cut ? "cut short" : "file not found";
    EXPECT_EQ(text.substr(heading.size(), cause.size()), cause) << text;
  }
}

TEST(CsvExport, NothingAskedNothingWritten) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  EXPECT_EQ(a.Export(false, false, false, false), 0);
  EXPECT_TRUE(a.Files().empty());
  EXPECT_TRUE(recorder.boxes.empty());
}

// A file that cannot be created: a folder stands where it should go. The export stops there, and
// none of its files takes its name.
TEST(CsvExport, AFileThatCannotBeCreatedStopsWithOneWarning) {
  const struct {
    const char* blocked;
    std::set<std::string> written;  // besides the blocking folder
  } cases[] = {
      {"入力.csv", {}},
      {"固有.csv", {}},
      {"応答 1.csv", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    testsupport::MessageRecorder recorder;
    Analysis a;
    ASSERT_TRUE(plat::CreateDirectories(a.path(c.blocked)));
    EXPECT_EQ(a.Export(), -1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, std::string(kOpenText) + "\n" + a.path(c.blocked) + " にアクセスできません。");
    EXPECT_EQ(recorder.boxes[0].caption, "Velkora");
    EXPECT_EQ(recorder.boxes[0].style, plat::kMbOk | plat::kMbIconWarning);
    std::set<std::string> expected = c.written;
    expected.insert(c.blocked);
    EXPECT_EQ(a.Files(), expected);
  }
}

// A table and a history file that both cannot be made: the table's failure is the one told, as
// when the tables were written before the histories (they are now made side by side).
TEST(CsvExport, ATableThatFailsIsToldBeforeAHistoryFileThatFails) {
  for (const char* table : {"入力.csv", "応答 1.csv"}) {
    SCOPED_TRACE(table);
    testsupport::MessageRecorder recorder;
    Analysis a;
    ASSERT_TRUE(plat::CreateDirectories(a.path(table)));
    ASSERT_TRUE(plat::CreateDirectories(a.path("History(2)/Fl-01.csv")));
    EXPECT_EQ(a.Export(), -1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, std::string(kOpenText) + "\n" + a.path(table) + " にアクセスできません。");
  }
}

// A link at a table's name that leads to a device (where every write fails as on a full disk)
// is no file to replace: refused, the link left as it was.
TEST(CsvExport, ALinkToADeviceIsNoTable) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(a.path("固有.csv"), native));
  std::filesystem::create_symlink("/dev/full", native);
  EXPECT_EQ(a.Export(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, std::string(kOpenText) + "\n" + a.path("固有.csv") + " にアクセスできません。");
  EXPECT_EQ(a.Files(), (std::set<std::string>{"固有.csv"}));
  EXPECT_TRUE(std::filesystem::is_symlink(native));
}

// A disk that fills during the export ends it as failed, saying which file and why; no table is
// left cut short under its name, nor this export's beside the last one's: each holds what it held
// before, and nothing of the export's work is left.
TEST(CsvExport, ADiskThatFillsLeavesNoTableCutShort) {
  std::map<std::string, std::string> golden;  // what each table holds when it is whole
  golden[kModel.written] = testsupport::ReadBytes(GoldenPath(kModel.golden));
  golden[kEigen.written] = testsupport::ReadBytes(GoldenPath(kEigen.golden));
  for (const Golden& g : kResponses) golden[g.written] = testsupport::ReadBytes(GoldenPath(g.golden));
  for (const char* name : kHistoryFiles)
    golden[std::string("History(2)/") + name] = testsupport::ReadBytes(GoldenPath(std::string("history/") + name));
  const std::string old = "the last export's\r\n";
  Analysis a;
  // 32 KiB of a tmpfs hold the tables before the second group's; 5000 bytes a file hold the model
  // and eigenvalue tables and the histories, not the response tables.
  testsupport::SmallDisk disk(a.out(), 32 << 10);
  const auto work = [&]() {
    testsupport::SmallDisk::Limit limit(disk, 5000);
    testsupport::MessageRecorder recorder;
    plat::CreateDirectories(a.path("History(2)"));
    for (const char* name : {"応答 3.csv", "History(2)/Fl-02.csv"}) testsupport::WriteBytes(a.path(name), old);
    std::string out = "result " + std::to_string(a.Export()) + "\n";
    for (const auto& box : recorder.boxes) out += "box " + box.text + "\n";
    std::vector<std::string> names = plat::ListDirectory(a.out());
    for (const std::string& name : plat::ListDirectory(a.path("History(2)"))) names.push_back("History(2)/" + name);
    for (const std::string& name : names) {
      if (name == "History(2)") continue;
      const std::string bytes = testsupport::ReadBytes(a.path(name));
      const auto whole = golden.find(name);
      out += name +
             (whole != golden.end() && bytes == whole->second ? " whole"
              : bytes == old                                  ? " as before"
                                                              : " cut") +
             "\n";
    }
    return out;
  };
  const std::string report = work();
  SCOPED_TRACE(disk.Mounted() ? "a full tmpfs" : "a file size limit");
  const std::vector<std::string> lines = testsupport::CrLfLines(testsupport::ReplaceAll(report, "\n", "\r\n"));
  ASSERT_FALSE(lines.empty()) << report;
  EXPECT_EQ(lines[0], "result -1") << report;
  int boxes = 0, whole = 0;
  for (const std::string& line : lines) {
    if (line.rfind("box ", 0) == 0) {
      ++boxes;
      EXPECT_EQ(line.rfind("box CSVファイルに書き込むことができません。", 0), 0u) << line;
    } else if (line.rfind("result ", 0) != 0) {
      EXPECT_EQ(line.find(" cut"), std::string::npos) << line;
      EXPECT_EQ(line.find(".replace-"), std::string::npos) << "a temporary file left: " << line;
      EXPECT_EQ(line.find(".csvexport-"), std::string::npos) << "a staging folder left: " << line;
      whole += line.find(" whole") != std::string::npos;
    }
  }
  EXPECT_EQ(boxes, 1) << report;
  EXPECT_NE(report.find("を書き込む際にディスクがいっぱいになりました。"), std::string::npos) << report;
  EXPECT_EQ(whole, 0) << report;
  EXPECT_NE(report.find("応答 3.csv as before"), std::string::npos) << report;
  EXPECT_NE(report.find("History(2)/Fl-02.csv as before"), std::string::npos) << report;
}

TEST(CsvExport, AFolderWithoutResultsIsReported) {
  testsupport::MessageRecorder recorder;
  testsupport::ScratchDir empty;
  plat::CreateDirectories(empty.file("data"));
  std::string model = empty.file("data/入力");
  {
    CurrentFolder here(empty.path());
    EXPECT_EQ(CsvMakeStart(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(CsvMakeStart(nullptr, nullptr, model.c_str(), nullptr), -1);
  }
  // The box says where the control file was looked for.
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            "解析結果のファイルを読み込むことができません。\n" + empty.file("VELKORA5.KX5") + " が見つかりませんでした。");
  EXPECT_TRUE(plat::ListDirectory(empty.file("data")).empty());
}

// The history folder's files of the last export are replaced; files the engineer put there,
// whatever their names, stay (a link as a link, the file it leads to untouched).
TEST(CsvExport, TheHistoryFolderTakesTheExportsOwnFilesAnew) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  plat::CreateDirectories(a.path("History(2)/kept"));
  testsupport::WriteBytes(a.path("History(2)/old.csv"), "stale");
  testsupport::WriteBytes(a.path("History(2)/Fl-01.csv"), "stale");
  testsupport::WriteBytes(a.path("History(2)/kept/inner.csv"), "inner");
  plat::CreateDirectories(a.path("History(7)"));
  testsupport::WriteBytes(a.path("History(7)/other.csv"), "other wave");
  // A link to a file goes as a file does (the file it names stays); a link to nothing is no file.
  std::string native, target, nothing;
  ASSERT_TRUE(plat::ToNativePath(a.path("History(2)/linked.csv"), native));
  ASSERT_TRUE(plat::ToNativePath(a.path("History(7)/other.csv"), target));
  std::filesystem::create_symlink(target, native);
  ASSERT_TRUE(plat::ToNativePath(a.path("History(2)/dangling.csv"), native));
  ASSERT_TRUE(plat::ToNativePath(a.path("nothing.csv"), nothing));
  std::filesystem::create_symlink(nothing, native);
  // The tables of a larger building's export, which this one does not write: they go, many at a
  // time, and the engineer's files named alike stay.
  std::set<std::string> alike;
  for (int i = 3; i <= 90; ++i) {
    testsupport::WriteBytes(a.path(plat::Format("History(2)/Fl-%02d.csv", i)), "stale");
    testsupport::WriteBytes(a.path(plat::Format("History(2)/Fm-%03d.csv", i)), "stale");
    if (i % 10 == 0) {
      alike.insert(plat::Format("Fl-%03d.csv", i));
      alike.insert(plat::Format("Fl-%02d.txt", i));
    }
  }
  for (const std::string& name : alike) testsupport::WriteBytes(a.path("History(2)/" + name), "engineer's");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(a.Export(), 0);
    std::set<std::string> expected(std::begin(kHistoryFiles), std::end(kHistoryFiles));
    expected.insert({"kept", "old.csv", "linked.csv", "dangling.csv"});
    expected.insert(alike.begin(), alike.end());
    EXPECT_EQ(a.Files("History(2)"), expected);
    ExpectGolden(a, "History(2)/Fl-01.csv", "history/Fl-01.csv");
    for (const std::string& name : a.Files()) EXPECT_EQ(name.rfind(".csvexport-", 0), std::string::npos) << name;
  }
  for (const std::string& name : alike) EXPECT_EQ(a.Read("History(2)/" + name), "engineer's") << name;
  EXPECT_EQ(a.Read("History(2)/old.csv"), "stale");
  EXPECT_EQ(a.Read("History(2)/linked.csv"), "other wave");
  EXPECT_EQ(a.Read("History(2)/kept/inner.csv"), "inner");
  EXPECT_EQ(a.Read("History(7)/other.csv"), "other wave");
  EXPECT_TRUE(recorder.boxes.empty());
}

// A file of the last export is replaced when this export writes it again: its bytes must come
// out as a new file's, whatever its length, and what shares its bytes under another name, or
// lies behind a link at its name, must keep them.
TEST(CsvExport, TheLastExportsFilesAreReplaced) {
  const std::string golden = testsupport::ReadBytes(GoldenPath("history/Fl-01.csv"));
  ASSERT_FALSE(golden.empty());
  struct Case {
    const char* what;
    std::string before;  // the bytes at History(2)/Fl-01.csv
    bool hardLinked;     // another name shares them
    bool symlinked;      // the name is a link to a file outside the folder with these bytes
  };
  const Case cases[] = {
      {"shorter", "stale", false, false},
      {"as long", golden, false, false},
      {"longer", golden + golden + "tail", false, false},
      {"longer by a byte", golden + "x", false, false},
      {"empty", "", false, false},
      {"linked elsewhere", golden + "tail", true, false},
      {"a link", golden + "tail", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a;
    plat::CreateDirectories(a.path("History(2)"));
    std::string file, other;
    ASSERT_TRUE(plat::ToNativePath(a.path("History(2)/Fl-01.csv"), file));
    ASSERT_TRUE(plat::ToNativePath(a.path("other.csv"), other));
    if (c.symlinked) {
      testsupport::WriteBytes(a.path("other.csv"), c.before);
      std::filesystem::create_symlink(other, file);
    } else {
      testsupport::WriteBytes(a.path("History(2)/Fl-01.csv"), c.before);
      if (c.hardLinked) std::filesystem::create_hard_link(file, other);
    }
    EXPECT_EQ(a.Export(), 0);
    ExpectGolden(a, "History(2)/Fl-01.csv", "history/Fl-01.csv");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    if (c.hardLinked || c.symlinked) {
      EXPECT_EQ(a.Read("other.csv"), c.before);
    }
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

// The model, eigen and response tables of the last export are replaced; each ends with this
// export's bytes under its own name whatever lay there, and nothing is left set aside.
TEST(CsvExport, TheLastExportsTablesAreReplaced) {
  const std::string golden = testsupport::ReadBytes(GoldenPath(kModel.golden));
  ASSERT_FALSE(golden.empty());
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;  // entries of the data folder and their bytes
    bool hardLinked;                            // "other.csv" shares the bytes at the table's name
    bool symlinked;                             // the table's name is a link to "other.csv"
  };
  const std::string model = kModel.written, aside = model + "~";
  const Case cases[] = {
      {"shorter", {{model, "stale"}}, false, false},
      {"as long", {{model, golden}}, false, false},
      {"longer", {{model, golden + golden + "tail"}}, false, false},
      {"empty", {{model, ""}}, false, false},
      {"linked elsewhere", {{model, golden + "tail"}}, true, false},
      {"a link", {{"other.csv", golden + "tail"}}, false, true},
      {"set aside only", {{aside, golden + "tail"}}, false, false},
      {"set aside and under its name", {{model, "new head"}, {aside, golden + "tail"}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a;
    for (const auto& [name, bytes] : c.before) testsupport::WriteBytes(a.path(name), bytes);
    std::string file, other;
    ASSERT_TRUE(plat::ToNativePath(a.path(model), file));
    ASSERT_TRUE(plat::ToNativePath(a.path("other.csv"), other));
    if (c.hardLinked) std::filesystem::create_hard_link(file, other);
    if (c.symlinked) std::filesystem::create_symlink(other, file);
    EXPECT_EQ(a.Export(), 0);
    ExpectGolden(a, kModel.written, kModel.golden);
    ExpectGolden(a, kEigen.written, kEigen.golden);
    for (const Golden& g : kResponses) ExpectGolden(a, g.written, g.golden);
    EXPECT_EQ(std::filesystem::is_symlink(file), c.symlinked);
    // A link leads to the table; a file that shared its bytes with another name keeps them there.
    if (c.symlinked) {
      EXPECT_TRUE(a.Read("other.csv") == golden);
    }
    if (c.hardLinked) {
      EXPECT_EQ(a.Read("other.csv"), c.before.at(model));
    }
    for (const std::string& name : a.Files()) EXPECT_NE(name.back(), '~') << name;
    EXPECT_TRUE(recorder.boxes.empty());
  }
  // A second export over the first one's tables gives the same bytes.
  Analysis a;
  ASSERT_EQ(a.Export(), 0);
  ASSERT_EQ(a.Export(), 0);
  ExpectGolden(a, kModel.written, kModel.golden);
  ExpectGolden(a, kEigen.written, kEigen.golden);
  for (const Golden& g : kResponses) ExpectGolden(a, g.written, g.golden);
  for (const std::string& name : a.Files()) EXPECT_NE(name.back(), '~') << name;
}

// An export that was killed leaves the last export's files set aside under their names and "~",
// never under their own names: the next export takes them up as the last export's files and
// leaves none of them; what only looks like one is the engineer's.
TEST(CsvExport, FilesSetAsideByAnUnfinishedExportAreTakenUp) {
  const std::string golden = testsupport::ReadBytes(GoldenPath("history/Fl-01.csv"));
  ASSERT_FALSE(golden.empty());
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;  // History(2) entries and their bytes
  };
  const Case cases[] = {
      {"set aside only", {{"Fl-01.csv~", golden + "tail"}}},
      {"set aside and under its name", {{"Fl-01.csv", "new head"}, {"Fl-01.csv~", golden + "tail"}}},
      {"set aside, never written again", {{"Wave.csv~", "stale"}, {"Fl-09.csv~", "stale"}}},
      {"a file of the engineer's", {{"old.csv~", "stale"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a;
    plat::CreateDirectories(a.path("History(2)"));
    for (const auto& [name, bytes] : c.before) testsupport::WriteBytes(a.path("History(2)/" + name), bytes);
    EXPECT_EQ(a.Export(), 0);
    ExpectGolden(a, "History(2)/Fl-01.csv", "history/Fl-01.csv");
    for (const std::string& name : a.Files("History(2)")) EXPECT_TRUE(name.back() != '~' || name == "old.csv~") << name;
    if (c.before.count("old.csv~")) {
      EXPECT_EQ(a.Read("History(2)/old.csv~"), "stale");
    }
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

// The work an export on another machine left in a shared data folder is taken up, its set put in
// place, only once nothing has changed it for a day: before that it may be an export still at work.
TEST(CsvExport, AnotherMachinesExportWorkIsTakenUpOnlyAfterADay) {
  struct Case {
    const char* what;
    int64_t age_seconds;
    bool taken_up;
  } cases[] = {
      {"an hour old", 60 * 60, false},
      {"just under a day", 24 * 60 * 60 - 600, false},
      {"two days old", 2 * 24 * 60 * 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Analysis a;
    testsupport::WriteBytes(a.path("入力.csv"), "last export");
    std::string table, data;
    ASSERT_TRUE(plat::ToNativePath(a.path("入力.csv"), table));
    ASSERT_TRUE(plat::ToNativePath(a.out(), data));
    const std::string name = std::filesystem::path(table).filename().string();
    // Its staging folder, of a machine whose tag is not this one's, with its whole list.
    const std::string staging = data + "/.csvexport-00000000deadbeef-42.1";
    std::filesystem::create_directory(staging);
    {
      std::FILE* f = std::fopen((staging + "/" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("other machine", f);
      std::fclose(f);
    }
    struct stat st;
    ASSERT_EQ(::stat((staging + "/" + name).c_str(), &st), 0);
    {
      std::FILE* f = std::fopen((staging + "/commit").c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs((name + "\t" + std::to_string(st.st_ino) + "\nend\n").c_str(), f);
      std::fclose(f);
    }
    const struct timespec times[2] = {{::time(nullptr) - c.age_seconds, 0}, {::time(nullptr) - c.age_seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, staging.c_str(), times, 0), 0);
    tabbrel::ExportFiles::TakeUpLeftovers(a.out());
    EXPECT_EQ(a.Read("入力.csv"), c.taken_up ? "other machine" : "last export");
    EXPECT_EQ(std::filesystem::exists(staging), !c.taken_up);
    if (!c.taken_up) {
      EXPECT_TRUE(std::filesystem::exists(staging + "/commit"));
    }
  }
}

// The fault-injection hook of the kill tests: counts the export's calls, and ends the process at
// call `g_killAt` (0: never) as a kill would, there and then. It notes the calls that begin and end
// the putting in place: the rename that makes a staging folder's list and the list's removal. The
// tables' syncs come from a thread of the export's own.
// A file system that cannot swap two names in one step, as such a file system refuses the swap:
// set for a test by NoExchange.
bool g_noExchange = false;
struct NoExchange {
  NoExchange() { g_noExchange = true; }
  ~NoExchange() { g_noExchange = false; }
};

}  // namespace

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) noexcept {
  if (g_noExchange && (flags & RENAME_EXCHANGE) != 0) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
}

namespace {

std::atomic<long> g_calls = 0;
long g_killAt = 0, g_listed = 0, g_unlisted = 0;
void CountAndKill(tabbrel::FileCall call, const char* path) {
  if (++g_calls == g_killAt) ::raise(SIGKILL);
  const std::string p = path;
  const bool list = p.size() > 7 && p.compare(p.size() - 7, 7, "/commit") == 0;
  if (list && call == tabbrel::FileCall::kRename && g_listed == 0) g_listed = g_calls;
  if (list && call == tabbrel::FileCall::kRemove) g_unlisted = g_calls;
}

// An export killed at any of its calls that change the file system leaves every table's name with
// a whole table, the last export's or its own, never cut short, and its work for the next export
// to take up: after that, the names hold one export's set, never the two side by side (the last
// export's, or, when the kill came while the set was being put in place, the killed export's, which
// the next one finishes), the engineer's files as they were, and nothing of the export's work.
void KillAtEveryCall() {
  Analysis a;
  ASSERT_EQ(a.Run(), 0);
  // Each table's name in the data folder and its history folder, with this export's bytes.
  std::map<std::string, std::string> these, last;
  for (const std::string& name : a.Files()) {
    if (name != "History(2)") these[name] = a.Read(name);
  }
  for (const std::string& name : a.Files("History(2)")) these["History(2)/" + name] = a.Read("History(2)/" + name);
  ASSERT_EQ(these.size(), 4 + std::size(kHistoryFiles));
  for (const auto& [name, bytes] : these) last[name] = std::string(bytes.size() + 100, 'x');  // other bytes, longer
  // The last export's set, and the engineer's files among it.
  const auto lay_out_last = [&]() {
    for (const auto& [name, bytes] : last) testsupport::WriteBytes(a.path(name), bytes);
    plat::CreateDirectories(a.path("History(2)/kept"));
    testsupport::WriteBytes(a.path("History(2)/kept/inner.csv"), "inner");
    testsupport::WriteBytes(a.path("History(2)/old.csv"), "stale");
  };
  lay_out_last();
  tabbrel::SetFileCallHook(CountAndKill);
  g_calls = g_killAt = g_listed = g_unlisted = 0;
  ASSERT_EQ(a.Run(), 0);
  const long calls = g_calls, listed = g_listed, unlisted = g_unlisted;
  // Not killed, the export leaves its own set, the engineer's files and nothing of its work.
  for (const auto& [name, bytes] : these) EXPECT_EQ(a.Read(name), bytes) << name;
  EXPECT_EQ(a.Read("History(2)/old.csv"), "stale");
  EXPECT_EQ(a.Read("History(2)/kept/inner.csv"), "inner");
  for (const std::string& name : a.Files()) EXPECT_EQ(name.rfind(".csvexport-", 0), std::string::npos) << name;
  ASSERT_GT(listed, 10);
  ASSERT_GT(unlisted, listed);
  // Whose the names are: "these", "last", or "mixed" (or "cut", when one holds neither whole).
  const auto whose = [&]() {
    bool of_these = false, of_last = false;
    for (const auto& [name, bytes] : these) {
      if (!plat::FileExists(a.path(name))) return std::string("missing: ") + name;
      const std::string now = a.Read(name);
      if (now == bytes) {
        of_these = true;
      } else if (now == last[name]) {
        of_last = true;
      } else {
        return std::string("cut: ") + name;
      }
    }
    return std::string(of_these && of_last ? "mixed" : of_these ? "these"
                                                                : "last");
  };
  // Each call that puts the set in place, from the list's making to its removal, and a share of
  // those that write the files before and that clear the work after (a kill costs a process).
  for (long at = 1; at <= calls; ++at) {
    if ((at < listed - 1 && at % 10 != 1) || (at > unlisted + 1 && at != calls && at % 5 != 0)) continue;
    SCOPED_TRACE(testing::Message() << "killed at call " << at << " of " << calls << ", listed at " << listed
                                    << ", put in place at " << unlisted);
    lay_out_last();
    const pid_t child = ::fork();
    if (child == 0) {
      g_calls = 0;
      g_killAt = at;
      a.Run();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Before the list, the names are the last export's; after its removal, this one's; between,
    // each name holds a whole table of one of them.
    const std::string left = whose();
    EXPECT_EQ(left.rfind("cut", 0), std::string::npos) << left;
    // Without swaps a name stands empty for a moment while it is put in place (never outside that).
    if (!g_noExchange || at <= listed || at > unlisted) {
      EXPECT_EQ(left.rfind("missing", 0), std::string::npos) << left;
    }
    if (at <= listed) {
      EXPECT_EQ(left, "last");
    } else if (at > unlisted) {
      EXPECT_EQ(left, "these");
    }
    // What the next export does first.
    g_killAt = 0;
    tabbrel::ExportFiles::TakeUpLeftovers(a.out());
    EXPECT_EQ(whose(), at <= listed ? "last" : "these");
    EXPECT_EQ(a.Read("History(2)/old.csv"), "stale");
    EXPECT_EQ(a.Read("History(2)/kept/inner.csv"), "inner");
    for (const std::string& name : a.Files()) {
      EXPECT_EQ(name.rfind(".csvexport-", 0), std::string::npos) << name;
      EXPECT_EQ(name.rfind(".replace-", 0), std::string::npos) << name;
    }
    for (const std::string& name : a.Files("History(2)")) {
      EXPECT_TRUE(these.count("History(2)/" + name) || name == "old.csv" || name == "kept") << name;
    }
  }
  tabbrel::SetFileCallHook(nullptr);
}

TEST(CsvExport, AnExportKilledAtAnyOfItsCallsLeavesOneWholeSet) { KillAtEveryCall(); }

// Where the file system cannot swap two names in one step (some network and removable ones do
// not), the last export's files are set aside before the new ones take their names.
TEST(CsvExport, WithoutSwapsAnExportKilledAtAnyOfItsCallsLeavesOneWholeSet) {
  NoExchange no_swaps;
  KillAtEveryCall();
}

// The put in place that the sabotage hook makes fail (counted from 1; 0: none), and the data
// folder whose staging folder it takes the new entry from.
long g_failPutAt = 0, g_puts = 0;
std::string g_dataFolder;
void FailOnePut(tabbrel::FileCall call, const char* path) {
  if (call != tabbrel::FileCall::kExchange) return;
  const std::filesystem::path target(path);
  // The swaps that put the set in place name the live entry last; those that take it back, the
  // staged one.
  if (target.parent_path().filename().string().rfind(".csvexport-", 0) == 0) return;
  if (++g_puts != g_failPutAt) return;  // (the swaps that take the puts back count on)
  // The new entry vanishes from the staging folder just before it would take its name.
  for (const auto& entry : std::filesystem::directory_iterator(g_dataFolder)) {
    if (entry.path().filename().string().rfind(".csvexport-", 0) != 0) continue;
    std::filesystem::remove_all(entry.path() / target.filename());
  }
}

// An export whose set cannot all be put in place fails, and every name it had put in place by then
// takes the last export's entry back: the names hold the last export's set, the engineer's files
// stay, and nothing of the export's work is left. With swaps and without them.
TEST(CsvExport, ASetThatCannotAllBePutInPlaceLeavesTheLastExportsSet) {
  for (bool swaps : {true, false}) {
    SCOPED_TRACE(swaps ? "with swaps" : "without swaps");
    Analysis a;
    ASSERT_EQ(a.Run(), 0);
    std::map<std::string, std::string> last;
    for (const std::string& name : a.Files()) {
      if (name != "History(2)") last[name] = std::string(a.Read(name).size() + 100, 'x');
    }
    for (const std::string& name : a.Files("History(2)")) {
      last["History(2)/" + name] = std::string(a.Read("History(2)/" + name).size() + 100, 'x');
    }
    std::optional<NoExchange> no_swaps;
    if (!swaps) no_swaps.emplace();
    ASSERT_TRUE(plat::ToNativePath(a.out(), g_dataFolder));
    // The first, a middle and the last of the five puts: four tables and the history folder.
    for (long fail_at : {1, 3, 5}) {
      SCOPED_TRACE(testing::Message() << "put " << fail_at << " fails");
      for (const auto& [name, bytes] : last) testsupport::WriteBytes(a.path(name), bytes);
      testsupport::WriteBytes(a.path("History(2)/old.csv"), "stale");
      g_puts = 0;
      g_failPutAt = fail_at;
      tabbrel::SetFileCallHook(FailOnePut);
      const int result = a.Run();
      tabbrel::SetFileCallHook(nullptr);
      g_failPutAt = 0;
      EXPECT_EQ(result, -1);
      for (const auto& [name, bytes] : last) EXPECT_EQ(a.Read(name), bytes) << name;
      EXPECT_EQ(a.Read("History(2)/old.csv"), "stale");
      for (const std::string& name : a.Files()) EXPECT_EQ(name.rfind(".csvexport-", 0), std::string::npos) << name;
      for (const std::string& name : a.Files("History(2)")) EXPECT_NE(name.back(), '~') << name;
    }
  }
}

// The tables of an export in a data folder, as the desktop's run sets them aside and puts them
// back: each file of the folder and of its history folders, by its path relative to the folder.
std::map<std::string, std::string> TakeTables(const Analysis& a) {
  std::map<std::string, std::string> tables;
  for (const std::string& name : a.Files()) {
    if (name.front() == '.') continue;
    if (plat::DirectoryExists(a.path(name))) {
      for (const std::string& file : a.Files(name)) tables[name + "/" + file] = a.Read(name + "/" + file);
    } else {
      tables[name] = a.Read(name);
    }
  }
  for (const auto& [name, bytes] : tables) plat::RemoveFile(a.path(name));
  return tables;
}

// The export is a step of the desktop's run, which sets the tables of the run before aside while
// it works and, when the run is cut off, puts them back at the next open in place of whatever the
// cut run wrote. An export killed once its list was made, undone so, must not come back later: left
// to the next run's export, which takes up what earlier exports left, its commit would be finished
// there, and a history folder that only the killed run wrote would stand beside the next run's
// tables. The recovery takes the export's leftovers up first, so that they go with the cut run.
TEST(CsvExport, AnExportKilledInARunThatWasUndoneIsNotFinishedByTheNextRun) {
  Options withThird;
  withThird.wave3Histories = true;
  Analysis cut(withThird), next;  // the run cut off keeps the histories of wave 3 too; the next does not
  const auto exportInto = [&](const Analysis& from) {
    CurrentFolder here(from.folder.root());
    return tabbrel::CsvExporter(cut.path("固有").c_str(), cut.path("応答").c_str(), cut.path("入力").c_str(),
                                cut.out().c_str())
        .Run();
  };
  ASSERT_EQ(exportInto(next), 0);
  const std::map<std::string, std::string> before = TakeTables(cut);  // the run before's, set aside
  tabbrel::SetFileCallHook(CountAndKill);
  g_calls = g_killAt = g_listed = g_unlisted = 0;
  ASSERT_EQ(exportInto(cut), 0);
  ASSERT_TRUE(plat::DirectoryExists(cut.path("History(3)")));
  const long listed = g_listed;
  ASSERT_GT(listed, 0);
  TakeTables(cut);
  plat::RemoveTree(cut.path("History(3)"));
  // Killed just after its list was made, before any table took its name.
  const pid_t child = ::fork();
  if (child == 0) {
    g_calls = 0;
    g_killAt = listed + 1;
    exportInto(cut);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  g_killAt = 0;
  // The next open: the export's leftovers taken up, what the cut run wrote goes, the run before's
  // tables come back.
  CsvTakeUpLeftovers(cut.out().c_str());
  TakeTables(cut);
  for (const auto& [name, bytes] : before) testsupport::WriteBytes(cut.path(name), bytes);
  // The next run: they are set aside, and its export ends well.
  TakeTables(cut);
  ASSERT_TRUE(!plat::DirectoryExists(cut.path("History(3)")) || cut.Files("History(3)").empty()) << "put back and set aside";
  ASSERT_EQ(exportInto(next), 0);
  tabbrel::SetFileCallHook(nullptr);
  EXPECT_TRUE(!plat::DirectoryExists(cut.path("History(3)")) || cut.Files("History(3)").empty())
      << "the killed run's histories of wave 3 beside the next run's tables";
}

// The calls the export makes and the paths (CP932) they change, in the order they come (the syncs
// from threads of their own).
std::mutex g_recordedMutex;
std::vector<std::pair<tabbrel::FileCall, std::string>> g_recorded;
void Record(tabbrel::FileCall call, const char* native_path) {
  std::string path;
  plat::FromNativePath(native_path, path);
  std::lock_guard<std::mutex> lock(g_recordedMutex);
  g_recorded.emplace_back(call, path);
}

// The model, eigen and response tables reach the disk before the set is put in place, though
// their syncs go on beside the rest of the export: each is synced, once, before the commit's list
// is made, and the folder they take their names in after the last of the renames.
TEST(CsvExport, EveryTableIsSyncedBeforeTheSetIsPutInPlace) {
  Analysis a;
  tabbrel::SetFileCallHook(Record);
  g_recorded.clear();
  const int result = a.Run();
  tabbrel::SetFileCallHook(nullptr);
  ASSERT_EQ(result, 0);
  const auto ends_with = [](const std::string& path, const std::string& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  size_t listed = g_recorded.size(), last_rename = 0;
  std::map<std::string, size_t> synced;  // a table's staged name, and when it was synced
  for (size_t i = 0; i < g_recorded.size(); ++i) {
    const auto& [call, path] = g_recorded[i];
    if (call == tabbrel::FileCall::kRename && ends_with(path, "/commit") && listed == g_recorded.size()) listed = i;
    if (call == tabbrel::FileCall::kRename || call == tabbrel::FileCall::kExchange) last_rename = i;
    if (call == tabbrel::FileCall::kSync && ends_with(path, ".csv")) {
      EXPECT_EQ(synced.count(path), 0u) << path;
      synced[path] = i;
    }
  }
  ASSERT_LT(listed, g_recorded.size());
  std::set<std::string> tables;
  for (const auto& [path, at] : synced) {
    EXPECT_LT(at, listed) << path;
    tables.insert(path.substr(path.rfind('/') + 1));
  }
  std::set<std::string> expected = {kModel.written, kEigen.written};
  for (const Golden& g : kResponses) expected.insert(g.written);
  EXPECT_EQ(tables, expected);
  // The data folder, once its tables have their names.
  size_t folder_synced = 0;
  for (size_t i = 0; i < g_recorded.size(); ++i) {
    if (g_recorded[i].first == tabbrel::FileCall::kSync && g_recorded[i].second == a.out()) folder_synced = i;
  }
  EXPECT_GT(folder_synced, last_rename);
}

// A table handed over after the syncs were waited for once (the syncer then left to end on its
// own) is still synced, once, before the set is put in place: the commit does not wait for a sync
// no thread will make, nor put the table in place unsynced.
TEST(CsvExport, ATableHandedOverAfterTheSyncsWereWaitedForIsSyncedBeforeTheCommit) {
  Analysis a;
  const std::string first = a.path("first.csv"), second = a.path("second.csv");
  const auto ends_with = [](const std::string& path, const std::string& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  tabbrel::SetFileCallHook(Record);
  g_recorded.clear();
  bool committed = false;
  {
    tabbrel::ExportFiles files;
    ASSERT_TRUE(files.AddTable(first, "1\r\n", true));
    files.Abandon();  // waits for the first table's sync
    ASSERT_TRUE(files.AddTable(second, "2\r\n", true));
    committed = files.Commit();
  }
  tabbrel::SetFileCallHook(nullptr);
  ASSERT_TRUE(committed);
  EXPECT_EQ(testsupport::ReadBytes(second), "2\r\n");
  EXPECT_FALSE(plat::FileExists(first));
  size_t synced = 0, synced_at = 0, listed = g_recorded.size();
  for (size_t i = 0; i < g_recorded.size(); ++i) {
    const auto& [call, path] = g_recorded[i];
    if (call == tabbrel::FileCall::kSync && ends_with(path, "/second.csv")) {
      ++synced;
      synced_at = i;
    }
    if (call == tabbrel::FileCall::kRename && ends_with(path, "/commit") && listed == g_recorded.size()) listed = i;
  }
  EXPECT_EQ(synced, 1u);
  EXPECT_LT(synced_at, listed);
}

// A history file that cannot be created stops the export, and none of its files takes its name.
TEST(CsvExport, AHistoryFileThatCannotBeCreatedStopsTheExport) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  plat::CreateDirectories(a.path("History(2)/Fe-02.csv"));
  EXPECT_EQ(a.Export(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            std::string(kOpenText) + "\n" + a.path("History(2)/Fe-02.csv") + " にアクセスできません。");
  EXPECT_EQ(a.Files(), (std::set<std::string>{"History(2)"}));
  EXPECT_EQ(a.Files("History(2)"), (std::set<std::string>{"Fe-02.csv"}));
}

// An export that stops early leaves the last export's files as they were, those it reached and those
// it never writes: none of its own passes for the set. A file of the engineer's there stays.
TEST(CsvExport, AStoppedExportLeavesTheLastExportsFilesAsTheyWere) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  plat::CreateDirectories(a.path("History(2)/Fe-02.csv"));
  for (const char* name : {"Fl-01.csv", "Wave.csv", "old.csv"}) {
    testsupport::WriteBytes(a.path(std::string("History(2)/") + name), "stale");
  }
  EXPECT_EQ(a.Export(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            std::string(kOpenText) + "\n" + a.path("History(2)/Fe-02.csv") + " にアクセスできません。");
  EXPECT_EQ(a.Files("History(2)"), (std::set<std::string>{"Fe-02.csv", "Fl-01.csv", "Wave.csv", "old.csv"}));
  for (const char* name : {"Fl-01.csv", "Wave.csv", "old.csv"}) {
    EXPECT_EQ(a.Read(std::string("History(2)/") + name), "stale");
  }
}

TEST(CsvExport, AHistoryFolderThatCannotBeMadeIsReportedAsSuch) {
  testsupport::MessageRecorder recorder;
  Analysis a;
  testsupport::WriteBytes(a.path("History(2)"), "a file, not a folder");
  EXPECT_EQ(a.Export(), -1);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            "時刻歴CSVファイルのフォルダを作成することができません。\n" + a.path("History(2)") + " にアクセスできません。");
  EXPECT_EQ(recorder.boxes[0].caption, "Velkora");
  EXPECT_EQ(a.Read("History(2)"), "a file, not a folder");
}

// Each wave's tables have their own times: the second wave's rows must not show the first one's.
TEST(CsvExport, EachWavesHistoriesShowItsOwnTimes) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.wave3Histories = true;
  Analysis a(o);
  EXPECT_EQ(a.Export(), 0);
  ExpectGolden(a, "History(2)/Fl-01.csv", "history/Fl-01.csv");
  const struct {
    const char* file;
    std::vector<std::string> times;
  } cases[] = {
      {"History(2)/Fl-01.csv", {"0.0000", "0.0100", "0.0200"}},
      {"History(3)/Fl-01.csv", {"0.0100", "0.0300", "0.0500"}},
      {"History(3)/Fl-02.csv", {"0.0100", "0.0300", "0.0500"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> times;
    const std::string text = a.Read(c.file);
    // The rows after the two heading lines: label, time, cells.
    size_t line = 0;
    for (size_t begin = 0, end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2, ++line) {
      if (line < 2) continue;
      const size_t comma = text.find(',', begin);
      times.push_back(text.substr(comma + 1, text.find(',', comma + 1) - comma - 1));
    }
    EXPECT_EQ(times, c.times) << c.file;
  }
  EXPECT_TRUE(recorder.boxes.empty());
}

// A label is model text: a line feed in it ends its line with CR LF in the history rows too, as
// the writer turns it everywhere else; the rows' own ends stay single CR LFs.
TEST(CsvExport, ALineFeedInALabelIsWrittenAsCrLfInTheHistoryRows) {
  Options o;
  o.floorLabel = "1\nF";
  Analysis a(o);
  EXPECT_EQ(a.Export(), 0);
  const std::string text = a.Read("History(2)/Fl-01.csv");
  size_t rows = 0;
  for (size_t at = 0; (at = text.find("1\r\nF,", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(rows, 3u) << text;
  for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
  }
  // The floor without one is written as before.
  ExpectGolden(a, "History(2)/Fl-02.csv", "history/Fl-02.csv");
}

// The lines ahead of a history table's rows go out with the rows: each must read as the text
// writer writes a line (a "\n" not after a "\r" as CR LF, then CR LF), whatever line breaks
// the wave's title holds, and the rows after them as they always were.
TEST(CsvExport, LineBreaksInAWaveTitleAreWrittenAsTheTextWriterWritesThem) {
  std::string plain_rows;  // the table after its first line, under a title without line breaks
  {
    Analysis plain;
    ASSERT_EQ(plain.Export(), 0);
    const std::string bytes = plain.Read("History(2)/Fl-01.csv");
    plain_rows = bytes.substr(bytes.find("\r\n") + 2);
  }
  for (const std::string title : {"EL\nCENTRO", "EL\r\nCENTRO", "EL CENTRO\r", "\nEL CENTRO", "EL\n\nCENTRO"}) {
    SCOPED_TRACE(title);
    testsupport::MessageRecorder recorder;
    Options o;
    o.waveTitle = title;
    Analysis a(o);
    ASSERT_EQ(a.Export(), 0);
    const std::string label = "(X)" + title;
    // The same line through the text writer.
    const std::string line_file = a.scratch.file("line.txt");
    {
      plat::TextWriter writer;
      ASSERT_TRUE(writer.Open(line_file));
      writer.WriteLine(label);
      ASSERT_TRUE(writer.Close());
    }
    const std::string line = testsupport::ReadBytes(line_file);
    const std::string floor = a.Read("History(2)/Fl-01.csv");
    EXPECT_EQ(floor.substr(0, line.size()), line);
    EXPECT_EQ(floor.substr(line.size()), plain_rows);
    for (const char* name : {"History(2)/Wave.csv", "History(2)/Energy.csv"}) {
      const std::string text = a.Read(name);
      EXPECT_EQ(text.find(line.substr(0, line.size() - 2)), 1u) << name;  // after the first ","
      for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << name << " " << at;
      }
    }
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

TEST(CsvExport, WavesWithoutHistoryStepsGetNoFolder) {
  const struct {
    bool histories;
    int32_t interval;
  } cases[] = {{false, 10000}, {true, 0}, {true, -10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    testsupport::MessageRecorder recorder;
    Options o;
    o.histories = c.histories;
    o.interval = c.interval;
    Analysis a(o);
    EXPECT_EQ(a.Export(), 0);
    EXPECT_EQ(a.Files(), (std::set<std::string>{"入力.csv", "固有.csv", "応答 1.csv", "応答 3.csv"}));
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

TEST(CsvExport, ArgumentsWithoutAFolderAreRefused) {
  const struct {
    const char* model;
    const char* history;
  } cases[] = {{nullptr, ""}, {nullptr, "  "}, {"入力", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model ? c.model : "(history)");
    testsupport::MessageRecorder recorder;
    Analysis a;
    std::string eigen = a.path("固有");
    EXPECT_EQ(a.ExportWith(eigen.c_str(), nullptr, c.model, c.history), -1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "CSVファイルの出力先フォルダが指定されていません。");
    EXPECT_TRUE(a.Files().empty());
    EXPECT_FALSE(plat::FileExists(a.folder.root() + "/入力.csv"));
  }
}

TEST(CsvExport, ManyCasesAndLongTitlesAreKeptWhole) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.caseCap = 24;
  o.groups = {std::vector<int16_t>(24, 2)};
  o.waveTitle = std::string(250, 'T') + "-END";  // 254 characters
  Analysis a(o);
  EXPECT_EQ(a.Export(), 0);
  std::string cases = "ケース番号", heading = "最大絶対加速度(cm/sec2:rad/sec2)";
  for (int k = 1; k <= 24; ++k) {
    cases += "," + std::to_string(k);
    heading += ",[X]" + o.waveTitle + " [Y] [θ],時刻(Sec)";
  }
  EXPECT_TRUE(a.HasLine("応答 1.csv", cases));
  EXPECT_TRUE(a.HasLine("応答 1.csv", heading));
  EXPECT_EQ(a.Lines("History(2)/Fl-01.csv").at(0), "(X)" + o.waveTitle);
}

TEST(CsvExport, UnitSystemZeroRelabelsTheHeadingsOnly) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.unitSystem = 0;
  o.waveTitle = "tf WAVE";
  Analysis a(o);
  EXPECT_EQ(a.Export(), 0);
  EXPECT_TRUE(a.HasLine("入力.csv",
                        "質点No,質点名,高さ(cm),X-重心位置(cm),Y-重心位置(cm),重量(kN),重量回転慣性(kN･cm2)"));
  EXPECT_TRUE(a.HasLine("応答 1.csv", "最大減衰力(kN:kN･cm),[X]tf WAVE [Y] [θ],時刻(Sec)"));
  EXPECT_TRUE(a.HasLine("History(2)/Fe-02.csv",
                        "名称,解析時刻(sec),X-層間変位(cm),X-層せん断力(kN),X-歪みエネルギー(kN･m),"
                        "Y-層間変位(cm),Y-層せん断力(kN),Y-歪みエネルギー(kN･m)"));
  EXPECT_EQ(a.Lines("History(2)/Fe-02.csv").at(0), "(X)tf WAVE");
  EXPECT_EQ(a.Lines("History(2)/Energy.csv").at(0), ",(X)tf WAVE,,");
}

// The damping settings of the analysis conditions select the damping tables of the model file.
TEST(CsvExport, DampingSettingsSelectTheirTables) {
  const char* const titles[] = {"各次の減衰定数（各次の減衰定数を指定した比例減衰）",
                                "質点（剛床・基礎部）の減衰定数（運動エネルギー比例減衰）",
                                "基礎部の減衰定数",
                                "基礎部の減衰係数",
                                "FRAMフレームの減衰定数(歪みエネルギー比例減衰)",
                                "FRAMフレームの減衰係数",
                                "質点間ＭＳＳ要素の減衰定数(歪みエネルギー比例減衰)",
                                "基礎部ロッキングの減衰係数"};
  const struct {
    int damping, base;
    bool present[8];
  } cases[] = {
      {0, 0, {false, false, false, false, false, false, false, false}},
      {11, 1, {true, false, false, false, false, false, false, false}},
      {24, 21, {false, true, true, false, false, false, false, false}},
      {21, 24, {false, false, true, false, true, false, true, false}},
      {22, 11, {false, false, true, false, true, false, true, false}},
      {31, 31, {false, false, false, true, false, true, false, true}},
      {5, 2, {false, false, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.damping) + "/" + std::to_string(c.base));
    testsupport::MessageRecorder recorder;
    Options o;
    o.runStage = 1;
    o.dampingType = c.damping;
    o.baseDampingType = c.base;
    Analysis a(o);
    EXPECT_EQ(a.Export(false, false, true, false), 0);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(a.HasLine("入力.csv", titles[t]), c.present[t]) << titles[t];
  }
}

TEST(CsvExport, MassDampingTablesShowTheirRows) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.runStage = 1;
  o.dampingType = 24;
  Analysis a(o);
  EXPECT_EQ(a.Export(false, false, true, false), 0);
  for (const char* line : {"2,ROOF,31.2000,32.2000,33.2000", "1,1FL,31.1000,32.1000,33.1000", ",スウェイ,33.0000,34.0000,35.0000",
                           ",ロッキング,36.0000,37.0000,"}) {
    EXPECT_TRUE(a.HasLine("入力.csv", line)) << line;
  }
  o.dampingType = 11;
  Analysis modal(o);
  EXPECT_EQ(modal.Export(false, false, true, false), 0);
  std::vector<std::string> lines = modal.Lines("入力.csv");
  auto title = std::find(lines.begin(), lines.end(), "各次の減衰定数（各次の減衰定数を指定した比例減衰）");
  ASSERT_NE(title, lines.end());
  // One row per mode of the superstructure (2 floors, X, Y and θ), then the next table.
  const std::vector<std::string> expected = {"次数,減衰定数", "1,1.1000", "2,1.2000", "3,1.3000", "4,1.4000",
                                             "5,1.5000", "6,1.6000", ""};
  EXPECT_EQ(std::vector<std::string>(title + 1, title + 1 + static_cast<long>(expected.size())), expected);
}

TEST(CsvExport, DampingCoefficientsShowTheirOwnFields) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.runStage = 1;
  o.dampingType = 31;
  o.baseDampingType = 31;
  Analysis a(o);
  EXPECT_EQ(a.Export(false, false, true, false), 0);
  // A bending member's coefficients are its fields 92 (bending) and 112 (shear).
  EXPECT_TRUE(a.HasLine("入力.csv", "2,FRAM-B2,, 92.20,112.20"));
  EXPECT_TRUE(a.HasLine("入力.csv", "1,FRAM-C1, 32.10,,"));
  // The base's and the rocking springs' coefficients as the analysis takes them.
  EXPECT_TRUE(a.HasLine("入力.csv", ",スウェイ,43.0000,,"));
  EXPECT_TRUE(a.HasLine("入力.csv", ",ロッキング,46.0000,,"));
  EXPECT_TRUE(a.HasLine("入力.csv", "X-1,X-RK1,32.1000"));
}

TEST(CsvExport, AnElasticAnalysisShowsNoDuctility) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.analysisKind = 1;
  Analysis a(o);
  EXPECT_EQ(a.Export(), 0);
  EXPECT_TRUE(a.HasLine("入力.csv", "2,FRAM-B2,スリップ型,トリリニア,第２点,0.00"));
  EXPECT_TRUE(a.HasLine("入力.csv", "1,MS001,(線形),(線形),直接指定,0.00"));
  EXPECT_TRUE(a.HasLine("入力.csv", "X-1,X-SW1,修正PSモデル型,バイリニア,第２点,0.00"));
  EXPECT_TRUE(a.HasLine("応答 1.csv", "FRAM-B2,0.0000,0.0000"));
  EXPECT_FALSE(a.HasLine("応答 1.csv", "FRAM-B2,3.5000,0.5000"));
  EXPECT_TRUE(a.HasLine("入力.csv", "応答解析は弾性解析(モード合成法)で行なう"));
}

// The sizes the bulk reads of the histories go by: 0 keeps the export's own.
struct HistorySizes {
  size_t batchBytes = 0;  // the values of a batch of files
  size_t readBytes = 0;   // one read of the history files
  int threads = 1;        // that make and write the files
  // The gap between steps' records that a read takes along: the export's own where not given.
  std::optional<size_t> gapBytes = std::nullopt;
};
// A history export's case: the analysis and the sizes of the bulk reads.
struct HistoryCase {
  const char* what;
  Options options;
  HistorySizes sizes;
};
// A batch for each file, and a read for each step.
const HistorySizes kNarrow{1, 1};

// The histories read from the files in large pieces must come out byte for byte as those read value
// by value through the library's exported getters, the states' extra rows included, whatever the
// batches and the pieces.
TEST(CsvExport, TheBulkReadsWriteWhatTheExportedGettersGive) {
  using Case = HistoryCase;
  Options two_waves;
  two_waves.wave3Histories = true;
  Options coarse;
  coarse.interval = 20000;
  Options kilonewtons;
  kilonewtons.unitSystem = 0;
  Options long_run;
  long_run.historySteps = 14;
  Options off_the_steps = long_run;
  off_the_steps.start = 5000;
  off_the_steps.interval = 15000;
  off_the_steps.step = 10000;
  const Case cases[] = {{"one wave", Options(), {}},
                        {"two waves", two_waves, {}},
                        {"every second step", coarse, {}},
                        {"kN headings", kilonewtons, {}},
                        {"state rows in runs", long_run, {}},
                        {"narrow batches and pieces", Options(), kNarrow},
                        {"narrow batches and pieces, state rows in runs", long_run, kNarrow},
                        {"an output window off the analysis steps", off_the_steps, {}},
                        {"an output window off the analysis steps, narrow batches and pieces", off_the_steps, kNarrow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a(c.options);
    // Each way into its own data folder.
    std::map<std::string, std::string> written[2];
    for (int bulk = 0; bulk <= 1; ++bulk) {
      const std::string out = a.scratch.file(bulk ? "bulk" : "exported");
      plat::CreateDirectories(out);
      const std::string e = out + "/固有", r = out + "/応答", m = out + "/入力";
      {
        CurrentFolder here(a.folder.root());
        tabbrel::CsvExporter exporter(e.c_str(), r.c_str(), m.c_str(), out.c_str());
        exporter.set_bulkHistoryReads(bulk == 1);
        exporter.set_historyBatchBytes(c.sizes.batchBytes);
        exporter.set_historyReadBytes(c.sizes.readBytes);
        ASSERT_EQ(exporter.Run(), 0);
      }
      for (const std::string& folder : plat::ListDirectory(out)) {
        if (folder.rfind("History(", 0) != 0) continue;
        for (const std::string& name : plat::ListDirectory(out + "/" + folder)) {
          written[bulk][folder + "/" + name] = testsupport::ReadBytes(out + "/" + folder + "/" + name);
        }
      }
    }
    EXPECT_GE(written[1].size(), std::size(kHistoryFiles));
    ASSERT_EQ(written[1].size(), written[0].size());
    for (const auto& [name, bytes] : written[1]) EXPECT_TRUE(bytes == written[0][name]) << name << "\n"
                                                                                        << bytes;
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

// The history files an exporter writes with the given sizes of its bulk reads, into their own data
// folder `out`, under a file size limit when one is given.
struct HistoryExport {
  int result = 0;
  tabbrel::Failure failure = tabbrel::Failure::kNone;
  std::map<std::string, std::string> files;  // "History(n)/name" and the bytes
};
HistoryExport ExportHistories(const Analysis& a, const std::string& out, const HistorySizes& sizes = {},
                              uint64_t limit = 0) {
  HistoryExport done;
  plat::CreateDirectories(out);
  {
    CurrentFolder here(a.folder.root());
    tabbrel::CsvExporter exporter(nullptr, nullptr, nullptr, out.c_str());
    exporter.set_historyBatchBytes(sizes.batchBytes);
    exporter.set_historyReadBytes(sizes.readBytes);
    exporter.set_historyThreads(sizes.threads);
    if (sizes.gapBytes) exporter.set_historyGapBytes(*sizes.gapBytes);
    std::unique_ptr<testsupport::FileSizeLimit> limited;
    if (limit > 0) limited = std::make_unique<testsupport::FileSizeLimit>(limit);
    done.result = exporter.Run();
    done.failure = exporter.failure();
  }
  for (const std::string& folder : plat::ListDirectory(out)) {
    if (folder.rfind("History(", 0) != 0) continue;
    for (const std::string& name : plat::ListDirectory(out + "/" + folder)) {
      const std::string path = out + "/" + folder + "/" + name;
      done.files[folder + "/" + name] = plat::FileExists(path) ? testsupport::ReadBytes(path) : "(a folder)";
    }
  }
  return done;
}

// The values of a wave's files may be read in batches of any size and pieces of any size, a
// stretch of steps whole or each step's records on their own, and the files made by several
// threads: every file must come out as one batch read in one piece by one thread writes it (tables
// of every kind, rows of scaled values and of states, labels with line feeds, two waves over their
// own windows).
TEST(CsvExport, HistoriesComeOutTheSameWhateverTheBatchesPiecesAndThreads) {
  using Case = HistoryCase;
  Options long_run;
  long_run.historySteps = 40;
  Options two_waves = long_run;
  two_waves.wave3Histories = true;
  Options line_feed = long_run;
  line_feed.floorLabel = "1\nF";
  Options kilonewtons = long_run;
  kilonewtons.unitSystem = 0;
  // Rows at every other slot, from the second: a row's slot is not its number.
  Options off_the_steps = long_run;
  off_the_steps.start = 5000;
  off_the_steps.interval = 15000;
  off_the_steps.step = 10000;
  const Case cases[] = {{"long run", long_run, {}},
                        {"two waves", two_waves, {}},
                        {"a line feed in a label", line_feed, {}},
                        {"kN headings", kilonewtons, {}},
                        {"an output window off the analysis steps", off_the_steps, {}}};
  // Batches of every file, of a few files, of one; pieces of many steps, of a few, of one.
  const size_t batches[] = {size_t(1) << 30, 4096, 1};
  const size_t pieces[] = {size_t(1) << 30, 2048, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::MessageRecorder recorder;
    Analysis a(c.options);
    const HistoryExport whole = ExportHistories(a, a.scratch.file("whole"), {size_t(1) << 30, size_t(1) << 30});
    ASSERT_EQ(whole.result, 0);
    EXPECT_GE(whole.files.size(), std::size(kHistoryFiles));
    for (size_t batch : batches) {
      for (size_t piece : pieces) {
        for (int threads : {1, 3}) {
          // Stretches of steps read whole, or each step's records on their own (no gap taken along).
          for (size_t gap : {size_t(1) << 30, size_t(0)}) {
            SCOPED_TRACE(testing::Message() << "batches of " << batch << " bytes, pieces of " << piece << ", threads "
                                            << threads << ", gap " << gap);
            const HistoryExport done =
                ExportHistories(a,
                                a.scratch.file("b" + std::to_string(batch) + "p" + std::to_string(piece) + "t" +
                                               std::to_string(threads) + "g" + std::to_string(gap)),
                                {batch, piece, threads, gap});
            EXPECT_EQ(done.result, 0);
            ASSERT_EQ(done.files.size(), whole.files.size());
            for (const auto& [name, bytes] : done.files) EXPECT_TRUE(bytes == whole.files.at(name)) << name;
          }
        }
      }
    }
    EXPECT_TRUE(recorder.boxes.empty());
  }
}

// A history file that cannot be made or written stops the export whatever the batches, with the
// same failure, and leaves every name as it was: no file of its own, the last export's whole.
// The files' sizes pick the limits: one that the first file passes, one that a later, longer file
// is the first to pass.
TEST(CsvExport, AHistoryFileThatFailsLeavesTheLastExportsFiles) {
  Options o;
  o.historySteps = 40;
  Analysis a(o);
  const HistoryExport full = ExportHistories(a, a.scratch.file("full"));
  ASSERT_EQ(full.result, 0);
  // The files in the order they are written, and where each one is the longest so far.
  const char* const order[] = {"Fl-01.csv", "Fl-02.csv", "Fe-02.csv", "Base-Sw.csv", "Base-Rc.csv", "Ma-X0102.csv",
                               "El-X0101.csv", "Fm-001.csv", "Sw-X01.csv", "Rc-X01.csv", "Wave.csv", "Energy.csv"};
  std::vector<std::pair<std::string, uint64_t>> longest;  // file, the longest before it
  uint64_t before = 0;
  for (const char* name : order) {
    const uint64_t size = full.files.at(std::string("History(2)/") + name).size();
    if (size > before) longest.emplace_back(name, before);
    before = std::max(before, size);
  }
  ASSERT_GE(longest.size(), 2u);
  struct Case {
    std::string what;
    const char* blocked;  // a folder at this file's name
    uint64_t limit;       // the files' size limit (0 none)
    tabbrel::Failure failure;
  };
  const std::vector<Case> cases = {
      {"a folder at a table's name", "Fe-02.csv", 0, tabbrel::Failure::kCreate},
      {"the first table too long", nullptr, full.files.at("History(2)/Fl-01.csv").size() / 2, tabbrel::Failure::kWrite},
      {longest.back().first + " the first too long", nullptr, longest.back().second, tabbrel::Failure::kWrite},
  };
  for (const Case& c : cases) {
    for (bool over : {false, true}) {
      SCOPED_TRACE(c.what + (over ? ", over the last export's files" : ""));
      for (const HistorySizes& sizes : {HistorySizes{0, 0, 1}, HistorySizes{1, 0, 1}, HistorySizes{0, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << "batches of " << sizes.batchBytes << ", threads " << sizes.threads);
        const std::string out = a.scratch.file("c" + std::to_string(&c - cases.data()) + (over ? "o" : "n") + "b" +
                                               std::to_string(sizes.batchBytes) + "t" + std::to_string(sizes.threads));
        HistoryExport last;
        if (over) {
          last = ExportHistories(a, out);
          ASSERT_EQ(last.result, 0);
        }
        if (c.blocked != nullptr) {
          const std::string path = out + "/History(2)/" + c.blocked;
          if (over) {
            ASSERT_TRUE(plat::RemoveFile(path));
          }
          ASSERT_TRUE(plat::CreateDirectories(path));
          last.files[std::string("History(2)/") + c.blocked] = "(a folder)";
        }
        const HistoryExport done = ExportHistories(a, out, sizes, c.limit);
        EXPECT_EQ(done.result, -1);
        EXPECT_EQ(done.failure, c.failure);
        EXPECT_EQ(done.files, last.files);
        for (const std::string& name : plat::ListDirectory(out)) EXPECT_EQ(name.find(".csvexport-"), std::string::npos);
      }
    }
  }
}

// The export, and the taking up of what cut-off exports left, which a run's recovery calls.
TEST(TabbrelExports, OnlyTheExportAndItsTakingUp) {
  std::string command = std::string("nm -D --defined-only '") + TABBREL_LIBRARY_FILE + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text.substr(text.find(' ') + 1));
  }
  pclose(pipe);
  EXPECT_EQ(lines, (std::vector<std::string>{"T CsvMakeStart", "T CsvTakeUpLeftovers"}));
}

}  // namespace

// The history cells of values at and past the ends of the range the files store, and without digits,
// in a file whose cells are all unscaled (the floors') and in one with scaled cells (the floor
// elements'): each cell reads as the value, as stored, times its scale, formatted on its own.
namespace {
double EdgeHistoryValue(int kind, int field, int step) {
  static const double values[] = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  1e-40,
                                  -1e10,
                                  1e-10,
                                  -9.99995e-5,
                                  999.99951,
                                  -99999.5,
                                  0.000123456,
                                  12345.678,
                                  -1.0};
  return values[static_cast<size_t>(kind + field + step) % std::size(values)];
}
}  // namespace

TEST(CsvExport, HistoryCellsOfEdgeValuesReadAsTheirScaledValues) {
  Options o;
  o.historyValue = EdgeHistoryValue;
  o.historySteps = 15;
  Analysis a(o);
  ASSERT_EQ(a.Export(), 0);
  const struct {
    const char* file;
    int kind;
    std::vector<std::pair<int, double>> cells;  // field, scale
  } cases[] = {
      // clang-format off
      {"History(2)/Fl-01.csv",
       2,
       {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {6, 1.0}, {7, 1.0}, {8, 1.0}, {9, 1.0}, {11, 1.0}, {12, 1.0},
        {13, 1.0}, {14, 1.0}}},
      // clang-format on
      {"History(2)/Fe-02.csv", 3, {{4, 1.0}, {6, 1.0}, {7, 0.01}, {14, 1.0}, {16, 1.0}, {17, 0.01}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = a.Read(c.file);
    int step = 0;
    size_t line = 0;
    for (size_t begin = 0, end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2, ++line) {
      if (line < 2) continue;  // the wave's line and the headings
      std::vector<std::string> cells;
      for (size_t at = begin, comma; at <= end; at = comma + 1) {
        comma = std::min(text.find(',', at), end);
        cells.push_back(text.substr(at, comma - at));
      }
      ASSERT_EQ(cells.size(), c.cells.size() + 2) << text.substr(begin, end - begin);
      for (size_t i = 0; i < c.cells.size(); ++i) {
        const auto [field, scale] = c.cells[i];
        const double stored = core::TimeHistoryStoredValue(EdgeHistoryValue(c.kind, field, step));
        EXPECT_EQ(cells[i + 2], tabbrel::FormatExponent(stored * scale)) << "step " << step << " field " << field;
      }
      ++step;
    }
    EXPECT_EQ(step, o.historySteps);
  }
}

namespace {

// Every column of the history tables shows a field of its kind that the response program writes
// (the one field the frame elements' "P" rows show as 0 aside), and every table with state rows
// reads a state the program writes: a column on a field the writers leave 0 would show 0.0000
// whatever the response.
TEST(HistoryColumns, EachShowsAFieldTheResponseProgramWrites) {
  for (const tabbrel::HistoryColumnSet& set : tabbrel::kHistoryColumnSets) {
    SCOPED_TRACE(set.name);
    EXPECT_FALSE(set.columns.empty());
    for (std::span<const tabbrel::HistoryColumn> cells : {set.columns, set.pColumns}) {
      for (const tabbrel::HistoryColumn& c : cells) {
        if (c.field == 0) continue;  // a cell left empty
        EXPECT_LE(c.field, core::HistoryFieldCount(core::UNIT_HISTORY_REAL, set.kind)) << c.field;
        const bool zero_by_design = set.kind == core::TABLE_FREL && c.field == core::HISTORY_ELEMENT_P_ROW_ZERO;
        EXPECT_TRUE(core::HistoryFieldWritten(core::UNIT_HISTORY_REAL, set.kind, c.field) || zero_by_design)
            << "field " << c.field << (c.heading != nullptr ? std::string(" ") + c.heading : std::string());
      }
    }
    EXPECT_EQ(set.stateKind != 0, !set.pColumns.empty());
    if (set.stateKind != 0) {
      EXPECT_TRUE(core::HistoryFieldWritten(core::UNIT_HISTORY_SHORT, set.stateKind, core::HISTORY_STATE));
    }
  }
}

// The history tables of `o`'s wave 2 against the fixture's values: each cell its column's field
// at its row's slot; the rows of the tables without state rows at `slots` (every slot where empty).
// The tables read value by value through the getters come out the same.
void CheckCellsAtTheirSlots(const Options& o, const std::vector<int>& slots) {
  Analysis a(o);
  ASSERT_EQ(a.Export(), 0);
  {
    const std::string out = a.scratch.file("getters");
    plat::CreateDirectories(out);
    CurrentFolder here(a.folder.root());
    tabbrel::CsvExporter exporter(nullptr, nullptr, nullptr, out.c_str());
    exporter.set_bulkHistoryReads(false);
    ASSERT_EQ(exporter.Run(), 0);
    for (const std::string& name : a.Files("History(2)")) {
      EXPECT_TRUE(testsupport::ReadBytes(out + "/History(2)/" + name) == a.Read("History(2)/" + name)) << name;
    }
    EXPECT_EQ(plat::ListDirectory(out + "/History(2)").size(), a.Files("History(2)").size());
  }
  size_t checked_files = 0;
  for (const std::string& name : a.Files("History(2)")) {
    const tabbrel::HistoryColumnSet* set = nullptr;
    for (const tabbrel::HistoryColumnSet& s : tabbrel::kHistoryColumnSets) {
      const std::string stem = s.name;
      if (name.compare(0, stem.size(), stem) == 0 && (name.size() == stem.size() + 4 || !std::isalpha(name[stem.size()])))
        set = &s;
    }
    ASSERT_NE(set, nullptr) << name;
    SCOPED_TRACE(name);
    const bool labelled = set->kind != core::TABLE_WAVE;
    const std::vector<std::string> lines = a.Lines("History(2)/" + name);
    const size_t head = labelled ? 2 : 3;
    ASSERT_GT(lines.size(), head);
    int rows = 0;
    std::vector<int> steps;
    for (size_t l = head; l < lines.size(); ++l) {
      std::vector<std::string> cells;
      for (size_t at = 0;;) {
        const size_t comma = lines[l].find(',', at);
        cells.push_back(lines[l].substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      // The label (where the table has one) and the time, or "P"; then the cells.
      const size_t first = labelled ? 2 : 1;
      const bool p_row = labelled && cells[1] == "P";
      // A "P" row's step is the next row's.
      std::string time = p_row ? lines.at(l + 1) : lines[l];
      time = time.substr(labelled ? time.find(',') + 1 : 0);
      time = time.substr(0, time.find(','));
      const int step = static_cast<int>(std::lround((std::stod(time) * 1e6 - o.start) / o.interval));
      steps.push_back(step);
      const std::span<const tabbrel::HistoryColumn> columns = p_row ? set->pColumns : set->columns;
      ASSERT_EQ(cells.size(), first + columns.size() + (p_row ? 1 : 0)) << lines[l];
      for (size_t c = 0; c < columns.size(); ++c) {
        const tabbrel::HistoryColumn& column = columns[c];
        if (column.field == 0) {
          EXPECT_EQ(cells[first + c], "") << lines[l];
          continue;
        }
        const double stored = core::TimeHistoryStoredValue(tabbreltest::HistoryValue(set->kind, column.field, step));
        EXPECT_EQ(cells[first + c], tabbrel::FormatExponent(stored * column.scale))
            << "step " << step << " field " << column.field;
      }
      ++rows;
    }
    if (slots.empty()) {
      EXPECT_GE(rows, o.historySteps / 2);
    } else {
      // Each row at a slot an analysis step falls on; every such slot where no state leaves a row out.
      for (int step : steps) EXPECT_EQ((o.start + int64_t{step} * o.interval - o.analysisStart) % o.step, 0) << step;
      if (set->stateKind == 0) {
        EXPECT_EQ(steps, slots);
      }
    }
    ++checked_files;
  }
  EXPECT_EQ(checked_files, std::size(kHistoryFiles));
}

// Each cell of every history table shows the value its column's field holds at its row's step, times
// the column's scale: the fixture writes every field of every item, each value telling its kind,
// field and step, so that a column reading another field, or one the fixture leaves out, shows
// up. The "P" rows (a state of 1 or more) show their own cells at the step of the row after them.
// With an output interval or start off the analysis steps' grid, the fixture still writes every
// slot of the window, but the rows are those of the slots an analysis step falls on only (the
// others the response program leaves at zero), each with its own slot's values, whichever way
// the files are read.
TEST(HistoryColumns, EachCellShowsItsFieldAtItsStep) {
  struct Window {
    const char* what;
    int32_t start, interval, analysisStart, step;
    std::vector<int> slots;  // of the rows, worked out by hand; empty: every slot
  };
  // The window ends at 0.13 s.
  const Window windows[] = {
      {"every slot", 0, 10000, 0, 5000, {}},
      {"0.015 s on steps of 0.01 s", 0, 15000, 0, 10000, {0, 2, 4, 6, 8}},
      {"0.015 s from 0.005 s on steps of 0.01 s", 5000, 15000, 0, 10000, {1, 3, 5, 7}},
      {"0.015 s from 0.005 s on steps of 0.01 s from 0.005 s", 5000, 15000, 5000, 10000, {0, 2, 4, 6, 8}},
      {"0.01 s from 0.005 s on steps of 0.01 s from 0.005 s",
       5000,
       10000,
       5000,
       10000,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"0.025 s on steps of 0.01 s", 0, 25000, 0, 10000, {0, 2, 4}},
      {"0.01 s on steps of 0.004 s", 0, 10000, 0, 4000, {0, 2, 4, 6, 8, 10, 12}},
      {"0.01 s from 0.01 s on steps of 0.004 s from 0.002 s", 10000, 10000, 2000, 4000, {0, 2, 4, 6, 8, 10, 12}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    Options o;
    o.historySteps = 14;
    o.start = w.start;
    o.interval = w.interval;
    o.analysisStart = w.analysisStart;
    o.step = w.step;
    CheckCellsAtTheirSlots(o, w.slots);
  }
}

}  // namespace

namespace {

// The rows below a quantity's heading line in a maximum table: from the table's title to the
// next quantity heading or the table's end.
std::vector<std::string> QuantityRows(const std::vector<std::string>& lines, const std::string& title,
                                      const std::string& quantity) {
  std::vector<std::string> rows;
  auto at = std::find(lines.begin(), lines.end(), title);
  if (at == lines.end()) return rows;
  const std::string heading = quantity + ",";
  const std::string time_heading = "時刻(Sec)";
  for (++at; at != lines.end() && !at->empty(); ++at) {
    if (at->rfind(heading, 0) != 0) continue;
    for (++at; at != lines.end() && !at->empty() && at->find(time_heading) == std::string::npos; ++at) {
      rows.push_back(*at);
    }
    break;
  }
  return rows;
}

std::string Cell4(double value) { return plat::Format("%.4f", value); }

// A maximum of wave 2 whose value and time tell its field, time field and element apart: values
// in [1, 10) so that the exponent cell prints no exponent.
Options::Maximum DistinctMaximum(int kind, int field, int time_field, int item, int sub1, int sub2, int element) {
  return {kind, field, item, sub1, sub2, 1.0 + field / 100.0 + element / 1000.0, time_field,
          time_field * 10000 + element * 1000};
}
std::string MaximumRow(const std::string& label, int field, int time_field, int element) {
  return label + "," + Cell4(1.0 + field / 100.0 + element / 1000.0) + "," +
         Cell4(time_field * 0.01 + element * 0.001);
}

}  // namespace

// Every maximum of the frame elements, the multi-shear-spring element, the sway and the rocking
// spring holds a value of its own, so that a field read from the wrong place, a Y time field not
// 10 below its value field, or a ductility of another frame setting shows. The frame setting
// moves the ductility fields by 40 (times by 10) and setting 3 writes none; the definition table's
// base-point value follows the same setting.
TEST(CsvExport, MaximaOfEveryElementFieldAndFrameSetting) {
  struct Case {
    int frameSetting;
    int zeroWord3;  // analysis condition word 3: 1 writes no ductility anywhere
    const char* c1Base;
    const char* b2Base;
  };
  const Case cases[] = {
      {0, 0, "11.10", "12.20"},   // u = 1, 2: fields 11, 12
      {1, 0, "11.10", "122.20"},  // a beam of setting 1 takes field 12 + 110; the spring keeps its own
      {3, 0, "0.00", "0.00"},
      {1, 1, "0.00", "0.00"},
  };
  const int frame_fields[] = {4, 5, 10, 9, 6, 7, 8};
  const char* const frame_quantities[] = {"最大層間変位(cm)", "最大せん断力(tf)", "最大転倒モーメント(tf･cm)",
                                          "最大層間変形角(rad)", "最大塑性率０", "最大塑性率１", "最大塑性率２"};
  const int mss_fields[] = {4, 5, 9, 6, 7, 8};
  const char* const mss_quantities[] = {"最大層間変位(cm)", "最大せん断力(tf)", "最大層間変形角(rad)",
                                        "最大塑性率０", "最大塑性率１", "最大塑性率２"};
  const int spring_fields[] = {4, 5, 6, 7, 8};
  const char* const sway_quantities[] = {"最大変位(cm)", "最大せん断力(tf)", "最大塑性率０", "最大塑性率１",
                                         "最大塑性率２"};
  const char* const rocking_quantities[] = {"最大変位(rad)", "最大モーメント(tf･cm)", "最大塑性率０", "最大塑性率１",
                                            "最大塑性率２"};
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Format("frame setting %d, word 3 %d", c.frameSetting, c.zeroWord3));
    testsupport::MessageRecorder recorder;
    Options o;
    o.frameSetting = c.frameSetting;
    if (c.zeroWord3 != 0) o.conditionWords.push_back({3, static_cast<int16_t>(c.zeroWord3)});
    for (int i = 1; i <= 2; ++i) {
      for (int f : {4, 5, 10, 9}) o.maxima.push_back(DistinctMaximum(core::TABLE_FREL, f, f, 1, 1, i, i));
      // The ductility fields of settings 0 and 1 (a setting's times lie past the file's fields beyond).
      for (int s = 0; s <= 1; ++s) {
        for (int f : {6, 7, 8}) o.maxima.push_back(DistinctMaximum(core::TABLE_FREL, f + 40 * s, f + 10 * s, 1, 1, i, i));
      }
    }
    for (int f : mss_fields) {
      o.maxima.push_back(DistinctMaximum(core::TABLE_MUSS, f, f, 1, 0, 0, 1));
      o.maxima.push_back(DistinctMaximum(core::TABLE_MUSS, f + 20, f + 10, 1, 0, 0, 2));
    }
    for (int kind : {core::TABLE_SWAY, core::TABLE_ROCK}) {
      for (int f : spring_fields) o.maxima.push_back(DistinctMaximum(kind, f, f, 1, 1, 0, kind));
    }
    Analysis a(o);
    ASSERT_EQ(a.Export(false, true, true, false), 0);
    const std::vector<std::string> lines = a.Lines("応答 1.csv");
    const bool zero = c.zeroWord3 == 1;
    const std::string zero_row = ",0.0000,0.0000";

    for (size_t q = 0; q < std::size(frame_fields); ++q) {
      SCOPED_TRACE(frame_quantities[q]);
      std::vector<std::string> expected;
      for (int i = 2; i >= 1; --i) {
        const std::string label = std::string("FRAM-") + (i == 1 ? "C1" : "B2");
        if (q < 4) {
          expected.push_back(MaximumRow(label, frame_fields[q], frame_fields[q], i));
        } else if (zero || c.frameSetting == 3) {
          expected.push_back(label + zero_row);
        } else {
          expected.push_back(MaximumRow(label, frame_fields[q] + 40 * c.frameSetting,
                                        frame_fields[q] + 10 * c.frameSetting, i));
        }
      }
      EXPECT_EQ(QuantityRows(lines, "［フレーム要素に関する最大応答値］", frame_quantities[q]), expected);
    }
    for (size_t q = 0; q < std::size(mss_fields); ++q) {
      SCOPED_TRACE(mss_quantities[q]);
      std::vector<std::string> expected;
      if (q >= 3 && zero) {
        expected = {"Ｘ-MS001" + zero_row, "Ｙ-MS001" + zero_row};
      } else {
        expected = {MaximumRow("Ｘ-MS001", mss_fields[q], mss_fields[q], 1),
                    MaximumRow("Ｙ-MS001", mss_fields[q] + 20, mss_fields[q] + 10, 2)};
      }
      EXPECT_EQ(QuantityRows(lines, "［剛床間MSS要素に関する最大応答値］", mss_quantities[q]), expected);
    }
    for (size_t q = 0; q < std::size(spring_fields); ++q) {
      const int f = spring_fields[q];
      const bool none = q >= 2 && zero;
      EXPECT_EQ(QuantityRows(lines, "［スウェイ要素に関する最大応答値］", sway_quantities[q]),
                std::vector<std::string>{none ? "Ｘ-SW1" + zero_row : MaximumRow("Ｘ-SW1", f, f, core::TABLE_SWAY)})
          << sway_quantities[q];
      EXPECT_EQ(QuantityRows(lines, "［ロッキング要素に関する最大応答値］", rocking_quantities[q]),
                std::vector<std::string>{none ? "Ｘ-RK1" + zero_row : MaximumRow("Ｘ-RK1", f, f, core::TABLE_ROCK)})
          << rocking_quantities[q];
    }
    // The definition table's base-point values of the frame.
    EXPECT_TRUE(a.HasLine("入力.csv", std::string("1,FRAM-C1,標準型,トリリニア,第１点,") + c.c1Base));
    EXPECT_TRUE(a.HasLine("入力.csv", std::string("2,FRAM-B2,スリップ型,トリリニア,第２点,") + c.b2Base));
  }
}

// The centre, story and frame-node maxima, every field of every floor, floor element, base row
// and frame node with a value of its own, with every base freedom considered: a row that reads
// another direction's or the base's other field, or a time of another row, shows. The X rows of
// the centre table print their times with six decimals.
TEST(CsvExport, CentreStoryAndFrameNodeMaximaReadTheirOwnFields) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.allBaseFreedoms = true;
  // Floors f (element f), the base (element 5), floor elements e (element 2 + e), frame nodes i
  // (element 6 + i).
  for (int f = 1; f <= 2; ++f) {
    for (int field = 1; field <= 26; ++field) {
      o.maxima.push_back(DistinctMaximum(core::TABLE_FLOR, field, field, f, 0, 0, f));
    }
  }
  for (int field = 1; field <= 48; ++field) {
    o.maxima.push_back(DistinctMaximum(core::TABLE_BUILDING, field, field, 1, 0, 0, 5));
  }
  for (int e = 1; e <= 2; ++e) {
    for (int field = 1; field <= 33; ++field) {
      o.maxima.push_back(DistinctMaximum(core::TABLE_FLEL, field, field, e, 0, 0, 2 + e));
    }
  }
  for (int i = 1; i <= 2; ++i) {
    for (int field = 1; field <= 4; ++field) {
      o.maxima.push_back(DistinctMaximum(core::TABLE_FRMA, field, field, 1, 1, i, 6 + i));
    }
  }
  Analysis a(o);
  ASSERT_EQ(a.Export(false, true, false, false), 0);
  const std::vector<std::string> lines = a.Lines("応答 1.csv");

  // A row with the time in six decimals (the centre table's X rows) or four.
  auto row = [](const std::string& label, int field, int element, bool six) {
    const double time = field * 0.01 + element * 0.001;
    return label + "," + Cell4(1.0 + field / 100.0 + element / 1000.0) + "," +
           (six ? plat::Format("%.6f", time) : Cell4(time));
  };
  struct Centre {
    const char* quantity;
    int floor[3];  // X, Y, θ (0: no row)
    int sway[2], rock[2], base;
  };
  const Centre centre[] = {
      {"最大絶対加速度(cm/sec2:rad/sec2)", {1, 11, 21}, {1, 11}, {31, 41}, 21},
      {"最大相対加速度(cm/sec2:rad/sec2)", {2, 12, 22}, {2, 12}, {32, 42}, 22},
      {"最大速度(cm/sec:rad/sec)", {3, 13, 23}, {3, 13}, {33, 43}, 23},
      {"最大変位(cm:rad)", {4, 14, 24}, {4, 14}, {34, 44}, 24},
      {"最大減衰力(tf:tf･cm)", {5, 15, 25}, {5, 15}, {35, 45}, 25},
      {"最大復元力(tf:tf･cm)", {6, 16, 26}, {6, 16}, {36, 46}, 26},
      {"最大震度係数", {7, 17, 0}, {7, 17}, {0, 0}, 0},
  };
  const char* const directions[3] = {"Ｘ-", "Ｙ-", "θ-"};
  for (const Centre& c : centre) {
    std::vector<std::string> expected;
    for (int d = 0; d < 3; ++d) {
      if (c.floor[d] == 0) continue;
      const bool six = d == 0;
      expected.push_back(row(std::string(directions[d]) + "ROOF", c.floor[d], 2, six));
      expected.push_back(row(std::string(directions[d]) + "1FL", c.floor[d], 1, six));
      if (d < 2) {
        expected.push_back(row(std::string(directions[d]) + "SWAY", c.sway[d], 5, six));
        if (c.rock[d] != 0) expected.push_back(row(std::string(directions[d]) + "ROCK", c.rock[d], 5, six));
      } else {
        expected.push_back(row("θ-BASE", c.base, 5, false));
      }
    }
    EXPECT_EQ(QuantityRows(lines, "［重心（剛床・基礎部）に関する最大応答値］", c.quantity), expected) << c.quantity;
  }

  struct Story {
    const char* quantity;
    int element[2];        // X, Y
    int sway[2], rock[2];  // 0: no row
  };
  const Story story[] = {
      {"最大変位(層間変位)(cm:rad)", {4, 24}, {4, 14}, {34, 44}},
      {"最大せん断力(tf:tf･cm)", {11, 31}, {8, 18}, {38, 48}},
      {"最大転倒モーメント(tf･cm)", {13, 33}, {0, 0}, {0, 0}},
      {"最大せん断力係数", {12, 32}, {0, 0}, {0, 0}},
      {"最大層間変形角(rad)", {5, 25}, {0, 0}, {0, 0}},
  };
  for (const Story& s : story) {
    std::vector<std::string> expected;
    for (int d = 0; d < 2; ++d) {
      expected.push_back(row(std::string(directions[d]) + "S2", s.element[d], 4, false));
      expected.push_back(row(std::string(directions[d]) + "S1", s.element[d], 3, false));
      if (s.sway[d] != 0) expected.push_back(row(std::string(directions[d]) + "SWAY", s.sway[d], 5, false));
      if (s.rock[d] != 0) expected.push_back(row(std::string(directions[d]) + "ROCK", s.rock[d], 5, false));
    }
    EXPECT_EQ(QuantityRows(lines, "［重心間（剛床間・基礎部）に関する最大応答値］", s.quantity), expected)
        << s.quantity;
  }

  const char* const node_quantities[] = {"最大絶対加速度(cm/sec2:rad/sec2)", "最大相対加速度(cm/sec2:rad/sec2)",
                                         "最大速度(cm/sec:rad/sec)", "最大変位(cm:rad)"};
  for (int field = 1; field <= 4; ++field) {
    EXPECT_EQ(QuantityRows(lines, "［フレーム質点に関する最大応答値］", node_quantities[field - 1]),
              (std::vector<std::string>{row("FRAM-ROOF", field, 8, false), row("FRAM-1FL", field, 7, false)}))
        << node_quantities[field - 1];
  }
}

// A frame node is named by the floor it stands on, not by its own number: with node 1 on the
// roof and node 2 on the first floor, the rows (node 2 first) read 1FL then ROOF.
TEST(CsvExport, FrameNodesAreNamedByTheFloorTheyStandOn) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.frameNodesCrossed = true;
  Analysis a(o);
  ASSERT_EQ(a.Export(false, true, true, false), 0);
  EXPECT_TRUE(a.HasLine("入力.csv", "2,1,FRAM-1FL, 11.20,10.20"));
  EXPECT_TRUE(a.HasLine("入力.csv", "1,2,FRAM-ROOF, 11.10,10.10"));
  const std::vector<std::string> rows =
      QuantityRows(a.Lines("応答 1.csv"), "［フレーム質点に関する最大応答値］", "最大変位(cm:rad)");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find(',')), "FRAM-1FL");
  EXPECT_EQ(rows[1].substr(0, rows[1].find(',')), "FRAM-ROOF");
}

namespace {
// "%-6.4E" with the exponent as the tables print it: no exponent for 0, else "E" and a sign only
// when negative, two digits.
std::string ExpectedExponentCell(double value) {
  std::string text = plat::Format("%.4E", value);
  const size_t e = text.find('E');
  const int exponent = std::atoi(text.c_str() + e + 1);
  text.resize(e);
  if (exponent != 0) text += plat::Format(exponent < 0 ? "E-%02d" : "E%02d", exponent < 0 ? -exponent : exponent);
  return text;
}
}  // namespace

// A wave with X, Y and θ components: the response table's input block of each component reads
// that component's wave-table block, the case heading and the history files' wave label name
// all three titles, and the ground file's maximum line holds each component's own value.
TEST(CsvExport, AWaveOfThreeComponentsShowsEachComponentsOwnValues) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.wave2AllComponents = true;
  Analysis a(o);
  ASSERT_EQ(a.Export(false, true, false, true), 0);
  const std::vector<std::string> lines = a.Lines("応答 1.csv");
  const char* const prefixes[3] = {"Ｘ-", "Ｙ-", "θ-"};
  const char* const titles[3] = {"EL CENTRO NS", "EL CENTRO EW", "EL CENTRO RT"};
  struct Row {
    const char* label;
    int field;
    double scale;
    const char* format;  // nullptr: the exponent cell
  };
  const Row rows[] = {
      {"入力地動最大加速度(cm/sec2)", 3, 0.0001, nullptr},
      {"入力地動最大速度(cm/sec)", 4, 0.0001, nullptr},
      {"入力地動最大変位(cm)", 5, 0.0001, "%.2f"},
      {"入力終了時刻(sec)", 7, 0.000001, "%.4f"},
      {"地震波継続時間(sec)", 11, 0.000001, "%.4f"},
      {"地震波時間間隔(sec)", 12, 0.000001, "%.4f"},
      {"地震波最大加速度(cm/sec2)", 13, 0.0001, nullptr},
      {"地震波最大速度(cm/sec)", 14, 0.0001, nullptr},
      {"地震波最大変位(cm)", 15, 0.0001, "%.2f"},
  };
  std::vector<std::string> expected;
  for (int c = 0; c < 3; ++c) {
    expected.push_back(std::string(prefixes[c]) + "地震波名," + titles[c]);
    for (const Row& r : rows) {
      const double value = (r.field * 10000 + 1234 + 100 * c) * r.scale;
      // The rotation's wave is an angular record: its levels are headed in rad.
      std::string label = r.label;
      for (auto [cm, rad] : {std::pair{"(cm/sec2)", "(rad/sec2)"}, {"(cm/sec)", "(rad/sec)"}, {"(cm)", "(rad)"}})
        if (const size_t at = label.find(cm); c == 2 && at != std::string::npos) label.replace(at, std::strlen(cm), rad);
      // Its displacements are printed to the 0.0001 rad they are stored to.
      const char* format = c == 2 && r.field % 10 == 5 ? "%.4f" : r.format;
      expected.push_back(std::string(prefixes[c]) + label + "," +
                         (format != nullptr ? plat::Format(format, value) : ExpectedExponentCell(value)));
    }
  }
  auto first = std::find(lines.begin(), lines.end(), expected.front());
  ASSERT_NE(first, lines.end());
  ASSERT_GE(static_cast<size_t>(lines.end() - first), expected.size());
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(expected.size())), expected);
  EXPECT_TRUE(a.HasLine("応答 1.csv",
                        "最大絶対加速度(cm/sec2:rad/sec2),[X]EL CENTRO NS [Y]EL CENTRO EW [θ]EL CENTRO RT,時刻(Sec)"));

  const std::vector<std::string> floor = a.Lines("History(2)/Fl-01.csv");
  ASSERT_FALSE(floor.empty());
  EXPECT_EQ(floor[0], "(X)EL CENTRO NS  (Y)EL CENTRO EW  (θ)EL CENTRO RT");
  const std::vector<std::string> wave = a.Lines("History(2)/Wave.csv");
  ASSERT_GE(wave.size(), 2u);
  EXPECT_EQ(wave[0], ",(X)EL CENTRO NS,(Y)EL CENTRO EW,(θ)EL CENTRO RT");
  EXPECT_EQ(wave[1], "入力最大加速度," + ExpectedExponentCell(3.1234) + "(cm/sec2)," + ExpectedExponentCell(3.1334) +
                         "(cm/sec2)," + ExpectedExponentCell(3.1434) + "(rad/sec2)");
}

// The whole structure's eigenvectors and participation functions with every base freedom: the
// base rows follow their direction's floors (sway, then rocking; θ's base last), and each reads
// the freedom numbered on from the superstructure in the order Xo, Yo, θo, Rx, Ry.
TEST(CsvExport, EigenVectorsOfEveryBaseFreedomReadTheirOwnNumbers) {
  testsupport::MessageRecorder recorder;
  Options o;
  o.allBaseFreedoms = true;
  Analysis a(o);
  ASSERT_EQ(a.Export(true, false, false, false), 0);
  const std::vector<std::string> lines = a.Lines("固有.csv");
  // Floors 2 (ROOF) and 1 in X (1, 2), Y (3, 4) and θ (5, 6); Xo 7, Yo 8, θo 9, Rx 10, Ry 11.
  const std::pair<const char*, int> rows[] = {{"Ｘ-ROOF", 2}, {"Ｘ-1FL", 1}, {"Ｘ-SWAY", 7}, {"Ｘ-ROCK", 10}, {"Ｙ-ROOF", 4}, {"Ｙ-1FL", 3}, {"Ｙ-SWAY", 8}, {"Ｙ-ROCK", 11}, {"θ-ROOF", 6}, {"θ-1FL", 5}, {"θ-BASE", 9}};
  const auto pass2 = std::find(lines.begin(), lines.end(), "［上部構造+基礎部の固有値解析結果］");
  ASSERT_NE(pass2, lines.end());
  for (int field = 1; field <= 2; ++field) {
    const std::string title = field == 1 ? "固有ベクトル" : "刺激関数";
    const auto heading =
        std::find_if(pass2, lines.end(), [&](const std::string& l) { return l.rfind(title, 0) == 0; });
    ASSERT_NE(heading, lines.end()) << title;
    ASSERT_GE(static_cast<size_t>(lines.end() - heading), std::size(rows) + 1);
    for (size_t r = 0; r < std::size(rows); ++r) {
      std::string expected = rows[r].first;
      for (int m = 1; m <= 11; ++m) expected += "," + ExpectedExponentCell(-(field * 10000 + rows[r].second * 100 + m));
      EXPECT_EQ(*(heading + 1 + static_cast<std::ptrdiff_t>(r)), expected) << title;
    }
  }
}

// The base rows of the model file's mass and damping tables with every base freedom considered:
// the Y rocking row and the Yo, θo and Ry cells, which a model with Xo and Rx alone leaves out,
// each read their own field of the building (the fixture's building reals hold their field).
// The Y sway springs have rows only where the base sways in Y, whatever the X sway does.
TEST(CsvExport, YSwaySpringsFollowTheYSwayFreedom) {
  for (bool yo : {false, true}) {
    SCOPED_TRACE(yo ? "Yo" : "no Yo");
    testsupport::MessageRecorder recorder;
    Options o;
    o.ySwaySpring = true;
    o.allBaseFreedoms = yo;
    Analysis a(o);
    ASSERT_EQ(a.Export(false, false, true, false), 0);
    // Fields 72 and 71 of Y spring 1 (distance, angle), 21 its stiffness.
    EXPECT_EQ(a.HasLine("入力.csv", "Y-1,Y-SWY, 72.20,71.20"), yo);
    EXPECT_EQ(a.HasLine("入力.csv", "Y-1,Y-SWY,  21.20"), yo);
    EXPECT_TRUE(a.HasLine("入力.csv", "X-1,X-SW1, 72.10,71.10"));
  }
}

TEST(CsvExport, BaseRowsOfEveryBaseFreedomReadTheirOwnFields) {
  auto f2 = [](int field) { return plat::Format("%6.2f", static_cast<double>(field)); };
  auto f4 = [](int field) { return plat::Format("%6.4f", static_cast<double>(field)); };
  struct Case {
    int dampingType, baseDampingType;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {24, 11, {",スウェイ," + f4(33) + "," + f4(34) + "," + f4(35), ",ロッキング," + f4(36) + "," + f4(37) + ",", ",スウェイ," + f4(38) + "," + f4(39) + "," + f4(40), ",ロッキング," + f4(41) + "," + f4(42) + ","}},
      {23, 31, {",スウェイ," + f4(43) + "," + f4(44) + "," + f4(45), ",ロッキング," + f4(46) + "," + f4(47) + ","}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::Format("damping %d, base damping %d", c.dampingType, c.baseDampingType));
    testsupport::MessageRecorder recorder;
    Options o;
    o.allBaseFreedoms = true;
    o.dampingType = c.dampingType;
    o.baseDampingType = c.baseDampingType;
    Analysis a(o);
    ASSERT_EQ(a.Export(false, false, true, false), 0);
    EXPECT_TRUE(a.HasLine("入力.csv", ",スウェイ,," + f2(7) + "," + f2(8) + "," + f2(21) + "," +
                                          ExpectedExponentCell(23)));
    EXPECT_TRUE(a.HasLine("入力.csv", ",X-ロッキング,,,,," + ExpectedExponentCell(24)));
    EXPECT_TRUE(a.HasLine("入力.csv", ",Y-ロッキング,,,,," + ExpectedExponentCell(25)));
    for (const std::string& line : c.lines) EXPECT_TRUE(a.HasLine("入力.csv", line)) << line;
  }
}
