// The analysis run of the desktop program with the real solver programs and exporters: an
// example building read from its solver input text, its wave stored as the engineer's wave
// file, then the run from the document to the CSV tables.
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "AnalysisRun.h"
#include "RunResults.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "uirecorder.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;
using End = CAnalysisRun::End;

// The numbers of the first row of a CSV table that starts with `head`.
std::vector<double> CsvRow(const std::string& path, const std::string& head) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  for (const std::string& line : lines) {
    if (line.rfind(head + ",", 0) != 0) continue;
    std::vector<double> values;
    for (size_t at = line.find(','); at != std::string::npos; at = line.find(',', at + 1))
      values.push_back(plat::AtoF(line.substr(at + 1, line.find(',', at + 1) - at - 1)));
    return values;
  }
  return {};
}

class Answer : public CAnalysisDialogs {
 public:
  bool ShowCalcSet(CalcSetting& setting) override {
    setting.level = 1;
    setting.csv = true;
    return true;
  }
  void ShowCalcError(const std::vector<std::string>& messages) override { errors = messages; }
  std::vector<std::string> errors;
};

class RunChain : public DocTest {
 protected:
  RunChain() : cwd(plat::CurrentDirectory()) {
    // The solver folder of the install folder: the programs as built and the installed data.
    const fs::path solver = app.install + "/Solv";
    fs::create_directories(solver);
    for (const char* program : {RUN_CAVELL, RUN_MODRIN, RUN_TARROW})
      fs::create_symlink(program, solver / fs::path(program).filename());
    for (const auto& entry : fs::directory_iterator(RUN_SOLVER_DATA))
      fs::copy_file(entry.path(), solver / entry.path().filename());
  }
  ~RunChain() override { plat::SetCurrentDirectory(cwd); }

  // The wave library's own wave file of a record in g, in the data folder.
  bool MakeWaveFile(const std::string& name) {
    plat::ChildProcess tool;
    plat::ProcessSpec spec;
    spec.program = RUN_WAVE_RECORD;
    spec.args = {"--wave-file", std::string(RUN_EXAMPLES) + "/data/elcentro-1940-ns.txt", dir.file("data"), name,
                 "980.665"};
    if (!tool.Start(spec)) return false;
    tool.WaitForEnd();
    return tool.ExitCode() == 0;
  }

  std::string cwd;
  testsupport::UiRecorder ui;
  Answer dialogs;
};

TEST_F(RunChain, TheExampleBuildingRunsFromTheDocumentToTheCsvTables) {
  std::unique_ptr<CVelkora08Doc> doc = NewDoc();
  doc->SetPathName(dir.file("data/shear3.vkpd"), false);
  // Read from a copy: reading leaves its log beside the file.
  const std::string example = dir.file("example/shear3.mav");
  fs::create_directories(dir.file("example"));
  fs::copy_file(std::string(RUN_EXAMPLES) + "/shear3/shear3.mav", example);
  ASSERT_EQ(doc->ReadMavFile(example, MAV_READ_ALL, 0), DocResult::kDone);
  ASSERT_TRUE(MakeWaveFile("ELCENTRO"));

  CAnalysisRun run(app, dialogs);
  EXPECT_EQ(run.Run(doc.get()), End::kDone) << (ui.Boxes().empty() ? "" : ui.Boxes().back());
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(doc->GetPreCheckMessages(), std::vector<std::string>{"shear3.mav13 -     0 error(s)."});
  EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front();

  const std::string data = dir.file("data");
  EXPECT_TRUE(plat::FileExists(app.install + "/Solv/tmp/ELCENTRO.kx5"));
  for (const std::string name : {"入力.csv", "固有.csv", "応答 1.csv"})
    EXPECT_GT(plat::FileSize(data + "/" + name), 0) << name;
  EXPECT_FALSE(plat::ListDirectory(data + "/History(1)").empty());
  // The eigenvalues of the example as the textbook gives them: unit floor masses and storey
  // stiffnesses 2000, 1500 and 1000 kN/cm give 2500 - sqrt(4.75e6), 2000 and 2500 + sqrt(4.75e6).
  const std::vector<double> eigenvalues = CsvRow(data + "/固有.csv", "固有値");
  const std::vector<double> expected{2500.0 - std::sqrt(4.75e6), 2000.0, 2500.0 + std::sqrt(4.75e6)};
  ASSERT_EQ(eigenvalues.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(eigenvalues[i], expected[i], 1e-4 * expected[i]) << i;
  for (const std::string name : {"shear3.FL3", "shear3.ST3", "shear3.MDV"})
    EXPECT_GT(plat::FileSize(data + "/" + name), 0) << name;
  // The case's name was shown while the response program computed it.
  bool shown = false;
  for (const std::string& text : ui.Texts(testsupport::UiEvent::kShowWait))
    shown = shown || text.find("ELCENTRO") != std::string::npos;
  EXPECT_TRUE(shown);
}

// A catalogue device whose entry the installed catalogues do not hold stops the run at the
// pre-check, and the engineer reads in Japanese which definition, device and entry it is.
TEST_F(RunChain, ACatalogueEntryTheInstalledCataloguesDoNotHoldIsToldInJapanese) {
  // The installed device list, which names the devices as the engineer picks them.
  testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  std::unique_ptr<CVelkora08Doc> doc = NewDoc();
  doc->SetPathName(dir.file("data/mixed2.vkpd"), false);
  std::string text = testsupport::ReadBytes(std::string(RUN_EXAMPLES) + "/mixed2/mixed2.mav");
  // The spring-model member becomes a catalogue device of code 10051, entry 7.
  const std::string spring = "1,1,20,1500.0,150.0", catalogue = "1,1,10051,1.0,7,1,1.0,1.0,1.0,1";
  ASSERT_NE(text.find(spring), std::string::npos);
  text.replace(text.find(spring), spring.size(), catalogue);
  const std::string example = dir.file("example/mixed2.mav");
  fs::create_directories(dir.file("example"));
  testsupport::WriteBytes(example, text);
  ASSERT_EQ(doc->ReadMavFile(example, MAV_READ_ALL, 0), DocResult::kDone);
  ASSERT_TRUE(MakeWaveFile("ELCENTRO"));

  CAnalysisRun run(app, dialogs);
  EXPECT_EQ(run.Run(doc.get()), End::kPreCheckErrors);
  ASSERT_GE(dialogs.errors.size(), 2u);
  EXPECT_EQ(dialogs.errors[0],
            "復元力特性No.1「カタログ装置(コード10051)」（フレーム要素 1-1-2）: コード10051のカタログに装置番号7がありません");
  EXPECT_EQ(dialogs.errors[1], "　修正する画面: 建物構造の復元力特性、復元力特性No.1");
  for (const std::string& told : dialogs.errors) EXPECT_EQ(told.find("catalogue"), std::string::npos) << told;
}

// The run's exporters, the CSV export on a disk that fills when `fullAt` is set: no file may
// grow past that many bytes.
class FillingDisk : public CResultExporters {
 public:
  int WriteCsvTables(const std::string& folder) override {
    std::unique_ptr<testsupport::FileSizeLimit> full;
    if (fullAt > 0) full = std::make_unique<testsupport::FileSizeLimit>(fullAt);
    return CResultExporters::WriteCsvTables(folder);
  }
  uint64_t fullAt = 0;
};

// Every file under `folder` with its bytes, by its path relative to the folder.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : plat::ListDirectory(folder)) {
    const std::string path = folder + "/" + name;
    if (plat::DirectoryExists(path)) {
      for (const auto& [inner, bytes] : FilesUnder(path)) files[name + "/" + inner] = bytes;
    } else {
      files[name] = testsupport::ReadBytes(path);
    }
  }
  return files;
}

// A run that fails after a good one (a disk that fills during its CSV export) leaves the good
// run's results whole, tables and animation files together, and says so; the next good run
// takes their place.
TEST_F(RunChain, AFailedRunAfterAGoodOneLeavesTheGoodOnesResultsWhole) {
  std::unique_ptr<CVelkora08Doc> doc = NewDoc();
  doc->SetPathName(dir.file("data/shear3.vkpd"), false);
  const std::string example = dir.file("example/shear3.mav");
  fs::create_directories(dir.file("example"));
  fs::copy_file(std::string(RUN_EXAMPLES) + "/shear3/shear3.mav", example);
  ASSERT_EQ(doc->ReadMavFile(example, MAV_READ_ALL, 0), DocResult::kDone);
  ASSERT_TRUE(MakeWaveFile("ELCENTRO"));
  const std::string data = dir.file("data");
  FillingDisk exporters;
  CAnalysisRun run(app, dialogs, &exporters);

  ASSERT_EQ(run.Run(doc.get()), End::kDone);
  const std::vector<std::string> results = CRunResults(data, "shear3").List();
  std::map<std::string, std::string> good;
  for (const std::string& name : results) good[name] = testsupport::ReadBytes(data + "/" + name);
  for (const char* name :
       {"入力.csv", "固有.csv", "応答 1.csv", "shear3.FL3", "shear3.ST3", "shear3.MDV", "Histry(1-1).DA3"})
    ASSERT_TRUE(good.count(name)) << name;
  ASSERT_GT(good.size(), 8u);  // and the time histories

  ui.events.clear();
  exporters.fullAt = good.at("入力.csv").size() / 2;
  EXPECT_EQ(run.Run(doc.get()), End::kExportFailed);
  const std::vector<std::string> boxes = ui.Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "CSVファイルに書き込むことができません。\n" + data +
                          "/入力.csv を書き込む際にディスクがいっぱいになりました。");
  EXPECT_EQ(boxes[1], "[" + data + "]\n前回の解析結果（CSVファイル・アニメーションファイル）をそのまま残しています。");
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kStatus).back(), "解析に失敗しました（前回の解析結果を残しています）");
  // Every result of the good run as it was, nothing of the failed one's, nothing half written.
  for (const auto& [name, bytes] : FilesUnder(data))
    EXPECT_EQ(name.find(".replace-"), std::string::npos) << "half written: " << name;
  EXPECT_EQ(CRunResults(data, "shear3").List(), results);
  for (const auto& [name, bytes] : good) EXPECT_TRUE(testsupport::ReadBytes(data + "/" + name) == bytes) << name;
  EXPECT_FALSE(plat::DirectoryExists(data + "/.previous-results"));

  exporters.fullAt = 0;
  ui.events.clear();
  EXPECT_EQ(run.Run(doc.get()), End::kDone);
  EXPECT_TRUE(ui.Boxes().empty());
  EXPECT_EQ(CRunResults(data, "shear3").List(), results);
}

}  // namespace
}  // namespace doctest
