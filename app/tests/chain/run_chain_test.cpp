// The analysis run of the desktop program with the real solver programs and exporters: an
// example building read from its solver input text, its wave stored as the engineer's wave
// file, then the run from the document to the CSV tables.
#include <cmath>
#include <filesystem>

#include "AnalysisRun.h"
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

}  // namespace
}  // namespace doctest
