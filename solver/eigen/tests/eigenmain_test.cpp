// The eigenvalue program's main routine over whole runs in a scratch solver folder, on the model
// files of a pre-check run there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "eigen/EigenMain.h"
#include "precheck/precheckmain.h"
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

  std::vector<std::string> ModelFiles() const {
    std::vector<std::string> bytes;
    for (const char* name : kModelFiles) bytes.push_back(testsupport::ReadBytes(dir.file(name)));
    return bytes;
  }
  void PutBack(const std::vector<std::string>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) testsupport::WriteBytes(dir.file(kModelFiles[i]), bytes[i]);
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

// The eigenvalue program killed at any of its file calls over a checked model: the stage says the
// modes are there (which the response program asks for) only when the files hold all of them, as
// a whole run leaves them; otherwise the files are still a checked model, and the next run ends
// as a whole one.
TEST(EigenMain, AKilledRunLeavesNoModesThatPassForWhole) {
  SolverFolder f;
  ASSERT_EQ(f.Run(precheck::PreCheckMain), 0) << testsupport::ReadBytes(f.dir.file("PreCheck.txt"));
  const std::vector<std::string> checked = f.ModelFiles();
  ASSERT_EQ(f.Run(eigen::EigenMain), 0);
  ASSERT_EQ(f.Stage(), 2);
  const std::vector<std::string> analysed = f.ModelFiles();
  ASSERT_NE(analysed, checked);
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    f.PutBack(checked);
    const bool killed = testsupport::RunKilledAtFileCall(n, [&] { (void)f.Run(eigen::EigenMain); });
    const int stage = f.Stage();
    EXPECT_TRUE(stage == 1 || stage == 2) << stage;
    if (stage == 2) {
      EXPECT_TRUE(f.ModelFiles() == analysed);
    }
    if (!killed) break;
    ++kills;
    EXPECT_EQ(f.Run(eigen::EigenMain), 0);
    EXPECT_TRUE(f.ModelFiles() == analysed);
  }
  EXPECT_GT(kills, 3);
}

}  // namespace
