// The pre-check's main routine over whole runs in a scratch solver folder: the report, the
// model files and the exit status of a clean input, of input errors before and after the gate,
// and of the conditions that end a run early.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "precheck/precheckmain.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

// A solver folder holding the installed data files and control files that name the folder
// itself as data and work folder and "model.mav" as the input.
class SolverFolder {
 public:
  SolverFolder() {
    for (const auto& entry : fs::directory_iterator(PRECHECK_SOLVER_DATA))
      fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
    testsupport::WriteBytes(dir.file("VELKORA5.KX5"),
                            "*Data\r\n" + dir.path() + "\r\n*Work\r\n" + dir.path() + "\r\n*Inpt\r\nmodel.mav\r\n");
    testsupport::WriteBytes(dir.file("VELKWAVE.KX5"), "*Work\r\n" + dir.path() + "\r\n");
  }

  void Input(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    testsupport::WriteBytes(dir.file("model.mav"), text);
  }

  // Runs the pre-check in the folder; `out` receives what it printed.
  int Run(int silent, std::string* out = nullptr) {
    const fs::path back = fs::current_path();
    fs::current_path(dir.path());
    std::istringstream keys;  // no key is ever pressed: the prompt must return at the end
    testing::internal::CaptureStdout();
    const int status = precheck::PreCheckMain(silent, keys);
    const std::string printed = testing::internal::GetCapturedStdout();
    fs::current_path(back);
    if (out != nullptr) *out = printed;
    return status;
  }

  std::vector<std::string> Report() const {
    return testsupport::CrLfLines(testsupport::ReadBytes(dir.file("PreCheck.txt")));
  }

  bool HasModelFiles() const { return fs::exists(dir.file("VlkCal00.KX5")); }

  // A 16-bit field of the model-wide kind, read back as the later programs read it.
  int ModelWord(int field) {
    const fs::path back = fs::current_path();
    fs::current_path(dir.path());
    core::CoreState state;
    state.SilentMode = 1;
    core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
    core::LoadControlFiles(state);
    core::ModelCountTables counts(state.limits);
    core::LoadModelHeader(state, counts);
    int16_t errors = 0;
    core::OpenEigenModelFiles(state, 0, errors);
    const int value = core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, field, 1, 0, 0);
    core::OpenEigenModelFiles(state, 1, errors);
    fs::current_path(back);
    return value;
  }

  testsupport::ScratchDir dir;
};

const std::vector<std::string> kCleanInput = {
    "C two floors, X only", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*Wave", "1",
    "*FlorWeig",           "1,2,980.0,980.0,0.0"};

TEST(PreCheckMain, CleanInputGivesOneSummaryLineAndAStagedModel) {
  SolverFolder f;
  f.Input(kCleanInput);
  std::string out;
  EXPECT_EQ(f.Run(0, &out), 0);
  EXPECT_EQ(f.Report(), std::vector<std::string>{"model.mav -     0 error(s)."});
  EXPECT_EQ(out.find(precheck::kPauseMessage), std::string::npos) << out;
  EXPECT_NE(out.find("File Name : model.mav"), std::string::npos) << out;
  EXPECT_EQ(f.ModelWord(core::RUN_STAGE_FIELD), 1);
  EXPECT_EQ(f.ModelWord(core::ERROR_COUNT_FIELD), 0);
  EXPECT_EQ(f.ModelWord(112), 5);
  EXPECT_EQ(f.ModelWord(113), 0);
  EXPECT_EQ(f.ModelWord(114), 0);
}

TEST(PreCheckMain, InputErrorsBeforeAndAfterTheGate) {
  struct Case {
    const char* what;
    std::vector<std::string> input;
    std::vector<std::string> report;
    bool modelFiles;
  };
  const Case cases[] = {
      {"size pass", {"*Flor", "x2"}, {"    2 -line : Syntax error (*Flor     )", "model.mav -     1 error(s)."}, false},
      {"data pass",
       {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*FlorWeig", "1,2,980.0,abc", "*FlorWeig", "1,2,1.5x"},
       {"    6 -line : Syntax error (*FlorWeig )", "    8 -line : Syntax error (*FlorWeig )",
        "model.mav -     2 error(s)."},
       true},
      {"end of file inside a matrix",
       {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*StifMatr", "2", "1.0 0.5"},
       {"    7 -line : Syntax error (*StifMatr )", "model.mav -     1 error(s)."},
       true},
  };
  for (const Case& c : cases) {
    SolverFolder f;
    f.Input(c.input);
    std::string out;
    EXPECT_EQ(f.Run(0, &out), 1) << c.what;
    EXPECT_EQ(f.Report(), c.report) << c.what;
    EXPECT_NE(out.find(precheck::kPauseMessage), std::string::npos) << c.what;
    ASSERT_EQ(f.HasModelFiles(), c.modelFiles) << c.what;
    if (c.modelFiles) {
      EXPECT_EQ(f.ModelWord(core::ERROR_COUNT_FIELD), static_cast<int>(c.report.size()) - 1) << c.what;
      EXPECT_EQ(f.ModelWord(core::RUN_STAGE_FIELD), 1) << c.what;
    }
  }
}

// A run that cannot finish must not leave a report or model files that read as success.
TEST(PreCheckMain, EarlyEndsAreReportedAndCounted) {
  struct Case {
    const char* what;
    const char* file;         // removed, or given the bytes below
    const char* bytes;        // nullptr: removed
    bool modelFiles;          // the end comes after the model files were created
  };
  const Case cases[] = {
      {"missing catalogue", "BSHDRB01.KX5", nullptr, true},
      {"missing numbered catalogue", "RDT13001.KX5", nullptr, true},
      {"missing version file", "Version.kx5", nullptr, true},
      {"empty version file", "Version.kx5", "", true},
      {"letters in the version", "Version.kx5", "         5        x0         0\r\n", true},
      {"missing input", "model.mav", nullptr, false},
  };
  for (const Case& c : cases) {
    SolverFolder f;
    f.Input(kCleanInput);
    // An earlier successful run's report must not survive.
    ASSERT_EQ(f.Run(1), 0) << c.what;
    if (c.bytes == nullptr)
      fs::remove(f.dir.file(c.file));
    else
      testsupport::WriteBytes(f.dir.file(c.file), c.bytes);
    std::string out;
    EXPECT_EQ(f.Run(0, &out), 1) << c.what;
    const std::vector<std::string> report = f.Report();
    ASSERT_EQ(report.size(), 2u) << c.what;
    EXPECT_EQ(report[0].rfind(std::string(precheck::kRunStoppedMessage) + ": ", 0), 0u) << report[0];
    EXPECT_NE(report[0].find(c.file), std::string::npos) << report[0];
    EXPECT_EQ(report[1], "model.mav -     1 error(s).") << c.what;
    EXPECT_NE(out.find(precheck::kPauseMessage), std::string::npos) << c.what;
    ASSERT_EQ(f.HasModelFiles(), c.modelFiles) << c.what;
    if (c.modelFiles) {
      EXPECT_EQ(f.ModelWord(core::ERROR_COUNT_FIELD), 1) << c.what;
      EXPECT_EQ(f.ModelWord(core::RUN_STAGE_FIELD), 0) << c.what;
    }
  }
}

TEST(PreCheckMain, WithoutControlFilesNothingIsWrittenAndTheRunFails) {
  SolverFolder f;
  f.Input(kCleanInput);
  fs::remove(f.dir.file("VELKORA5.KX5"));
  EXPECT_EQ(f.Run(0), 1);
  EXPECT_FALSE(fs::exists(f.dir.file("PreCheck.txt")));
  EXPECT_FALSE(f.HasModelFiles());
}

}  // namespace
