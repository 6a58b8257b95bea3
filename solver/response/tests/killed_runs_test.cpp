// The eigenvalue and response programs killed at each of their file calls in a scratch solver
// folder, on the files the programs before them left there: the run stage the model files carry
// must never say that more is there than is there whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "eigen/EigenMain.h"
#include "precheck/precheckmain.h"
#include "response/ResponseMain.h"
#include "solvercore/constants.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;

const char* const kModelFiles[] = {core::MODEL_HEADER_FILE_NAME, core::MODEL_NAMES_FILE_NAME,
                                   core::MODEL_LABELS_FILE_NAME, core::MODEL_SHORT_FILE_NAME,
                                   core::MODEL_WAVE_TABLE_FILE_NAME, core::MODEL_REAL_FILE_NAME,
                                   core::MODEL_PAIR_FILE_NAME};

// A solver folder with the installed data files, control files that name the folder itself as
// data, work and wave folder, the three-storey shear building of the examples in "model.mav" and
// the record of its wave.
class SolverFolder {
 public:
  SolverFolder() {
    for (const auto& entry : fs::directory_iterator(PRECHECK_SOLVER_DATA))
      fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
    testsupport::WriteBytes(dir.file("VELKORA5.KX5"),
                            "*Data\r\n" + dir.path() + "\r\n*Work\r\n" + dir.path() + "\r\n*Inpt\r\nmodel.mav\r\n");
    testsupport::WriteBytes(dir.file("VELKWAVE.KX5"), "*Work\r\n" + dir.path() + "\r\n");
    fs::copy_file(std::string(EXAMPLES) + "/shear3/shear3.mav", dir.file("model.mav"));
    // The pre-check looks for the wave the input names.
    const std::string wave = std::string("'") + WAVE_RECORD + "' '" + EXAMPLES + "/data/elcentro-1940-ns.txt' '" +
                             dir.path() + "' ELCENTRO 980.665 >/dev/null";
    EXPECT_EQ(std::system(wave.c_str()), 0);
  }

  // Runs a program's main routine in the folder, silent.
  int Run(int (*main)(int32_t, std::istream&)) {
    const fs::path back = fs::current_path();
    fs::current_path(dir.path());
    std::istringstream keys;
    const int status = main(1, keys);
    fs::current_path(back);
    return status;
  }

  // The bytes of the model files and of the result files by name.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> bytes;
    for (const char* name : kModelFiles) bytes[name] = testsupport::ReadBytes(dir.file(name));
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(core::RESULT_FILE_PREFIX, 0) == 0) bytes[name] = testsupport::ReadBytes(entry.path().string());
    }
    return bytes;
  }
  void PutBack(const std::map<std::string, std::string>& bytes) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(core::RESULT_FILE_PREFIX, 0) == 0) fs::remove(entry.path());
    }
    for (const auto& [name, file] : bytes) testsupport::WriteBytes(dir.file(name), file);
  }

  // The run stage as the later programs read it; -1 when the files cannot be read.
  int Stage() {
    const fs::path back = fs::current_path();
    fs::current_path(dir.path());
    int value = -1;
    try {
      core::CoreState state;
      state.SilentMode = 1;
      core::SetDimensionLimits(state.limits, core::STANDARD_DIMENSION_LIMITS);
      core::LoadControlFiles(state);
      core::ModelCountTables counts(state.limits);
      core::LoadModelHeader(state, counts);
      int16_t errors = 0;
      core::OpenEigenModelFiles(state, 0, errors);
      value = core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1,
                                        0, 0);
      core::OpenEigenModelFiles(state, 1, errors);
    } catch (const std::exception&) {
    }
    fs::current_path(back);
    return value;
  }

  testsupport::ScratchDir dir;
};

using Main = int (*)(int32_t, std::istream&);

// Each program killed at any of its file calls over what the programs before it left: the stage
// says the program's results are there (the stage it ends with) only when the model and result
// files are all as a whole run leaves them; otherwise it still says what it said before, and the
// next run ends as a whole one.
TEST(KilledRuns, AProgramKilledAtAnyCallLeavesNoResultsThatPassForWhole) {
  SolverFolder f;
  ASSERT_EQ(f.Run(precheck::PreCheckMain), 0) << testsupport::ReadBytes(f.dir.file("PreCheck.txt"));
  const struct {
    const char* what;
    Main main;
    int stage;  // the stage it ends with
  } programs[] = {{"eigenvalue program", eigen::EigenMain, 2}, {"response program", response::ResponseMain, 3}};
  for (const auto& program : programs) {
    SCOPED_TRACE(program.what);
    const std::map<std::string, std::string> before = f.Files();
    const int stageBefore = f.Stage();
    ASSERT_EQ(f.Run(program.main), 0);
    ASSERT_EQ(f.Stage(), program.stage);
    const std::map<std::string, std::string> whole = f.Files();
    ASSERT_NE(whole, before);
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      f.PutBack(before);
      const bool killed = testsupport::RunKilledAtFileCall(n, [&] { (void)f.Run(program.main); });
      const int stage = f.Stage();
      EXPECT_TRUE(stage == stageBefore || stage == program.stage) << stage;
      if (stage == program.stage) {
        EXPECT_TRUE(f.Files() == whole);
      }
      if (!killed) break;
      ++kills;
      EXPECT_EQ(f.Run(program.main), 0);
      EXPECT_TRUE(f.Files() == whole);
    }
    EXPECT_GT(kills, 3);
  }
}

}  // namespace
