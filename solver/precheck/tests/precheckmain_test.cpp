// The pre-check's main routine over whole runs in a scratch solver folder: the report, the
// model files and the exit status of a clean input, of input errors before and after the gate,
// and of the conditions that end a run early.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "precheck/precheckmain.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/messages.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"
#include "platform/textfile.h"
#include "testsupport.h"
#include "wavefile.h"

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

  // An analysis needs its kind: an input without "*Resp" gets kind 3 after its own lines, so
  // that the line numbers a case names stay its own (`kindless` leaves it out).
  void Input(const std::vector<std::string>& lines, bool kindless = false) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    if (!kindless && std::find(lines.begin(), lines.end(), "*Resp") == lines.end()) text += "*Resp\r\n3,4\r\n";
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

  // The bytes of the model files by name ("" for one that is missing).
  std::vector<std::string> ModelFiles() const {
    std::vector<std::string> bytes;
    for (const char* name : {core::MODEL_HEADER_FILE_NAME, core::MODEL_NAMES_FILE_NAME, core::MODEL_LABELS_FILE_NAME,
                             core::MODEL_SHORT_FILE_NAME, core::MODEL_WAVE_TABLE_FILE_NAME, core::MODEL_REAL_FILE_NAME,
                             core::MODEL_PAIR_FILE_NAME})
      bytes.push_back(testsupport::ReadBytes(dir.file(name)));
    return bytes;
  }

  // A 16-bit field of the model-wide kind, read back as the later programs read it.
  int ModelWord(int field) {
    // Back in the folder it was in whatever comes: a header that cannot be read throws.
    struct Back {
      fs::path path = fs::current_path();
      ~Back() { fs::current_path(path); }
    } back;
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
    return value;
  }

  testsupport::ScratchDir dir;
};

const std::vector<std::string> kCleanInput = {
    "C two floors, X only", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*Wave", "1",
    "*FlorWeig", "1,2,980.0,980.0,0.0", "*Resp", "3,4"};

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
      {"size pass",
       {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "x2"},
       {"    4 -line : Syntax error (*Flor     )", "model.mav -     1 error(s)."},
       false},
      {"data pass",
       {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*FlorWeig", "1,2,980.0,abc", "*FlorWeig", "1,2,1.5x"},
       {"    6 -line : Syntax error (*FlorWeig )", "    8 -line : Syntax error (*FlorWeig )",
        "model.mav -     2 error(s)."},
       true},
      {"carried weights asked for without one floor element per floor",
       {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "3", "*FlorElem", "2", "*Rank", "1"},
       {"Floor elements do not match the floors (kind 1, item 1-1-1, field 21)", "model.mav -     1 error(s)."},
       true},
      {"end of file inside a matrix",
       {"*Resp", "3,4", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*StifMatr", "2", "1.0 0.5"},
       {"    9 -line : Syntax error (*StifMatr )", "model.mav -     1 error(s)."},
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
    const char* file;   // removed, or given the bytes below
    const char* bytes;  // nullptr: removed
    bool modelFiles;    // the end comes after the model files were created
  };
  const Case cases[] = {
      {"missing catalogue", "BSHDRB01.KX5", nullptr, true},
      {"missing numbered catalogue", "RDT13001.KX5", nullptr, true},
      {"missing version file", "Version.kx5", nullptr, true},
      {"empty version file", "Version.kx5", "", true},
      {"letters in the version", "Version.kx5", "         5        x0         0\r\n", true},
      {"missing input", "model.mav", nullptr, false},
      // The data folder is known from the first control file: the earlier model files go.
      {"missing wave control file", "VELKWAVE.KX5", nullptr, false},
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
    EXPECT_EQ(report[0].rfind(core::StopLine(core::Message::kRunStopped, ""), 0), 0u) << report[0];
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

// A pre-check killed at any of its file calls, over the files of another model's run: the model
// files then say they hold a checked model (the stage the later programs ask for) only when all
// of them are one run's, whole, this one's or the run before's; otherwise the eigenvalue program
// refuses them.
TEST(PreCheckMain, AKilledRunLeavesNoModelFilesThatPassForAChecked) {
  std::vector<std::string> other = kCleanInput;
  other[4] = "3";  // *Flor: three floors
  other[8] = "1,3,980.0,980.0,0.0";
  SolverFolder f;
  f.Input(kCleanInput);
  ASSERT_EQ(f.Run(1), 0);
  const std::vector<std::string> checked = f.ModelFiles();
  int kills = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    f.Input(other);
    ASSERT_EQ(f.Run(1), 0);
    const std::vector<std::string> before = f.ModelFiles();
    ASSERT_NE(before, checked);
    f.Input(kCleanInput);
    const bool killed = testsupport::RunKilledAtFileCall(n, [&] {
      fs::current_path(f.dir.path());
      std::istringstream keys;
      (void)precheck::PreCheckMain(1, keys);
    });
    // As the later programs read them: a header that cannot be read passes for nothing.
    int stage = -1;
    try {
      stage = f.ModelWord(core::RUN_STAGE_FIELD);
    } catch (const std::exception&) {
    }
    if (stage >= 1) {
      EXPECT_EQ(f.ModelWord(core::ERROR_COUNT_FIELD), 0);
      const std::vector<std::string> now = f.ModelFiles();
      EXPECT_TRUE(now == checked || now == before);
    }
    if (!killed) {
      EXPECT_EQ(stage, 1);
      break;
    }
    ++kills;
  }
  EXPECT_GT(kills, 10);
}

// Input that the passes would otherwise take without a word, each leaving the model short of
// what it asks for: every one is an error line and counts. Before the gate the run ends without
// model files.
TEST(PreCheckMain, MalformedInputIsReported) {
  const auto with = [](std::vector<std::string> extra) {
    std::vector<std::string> lines = {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*Fram", "1,0", "*Wave", "2",
                                      "*FlorWeig", "1,2,980.0,980.0,0.0"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
  };
  struct Case {
    const char* what;
    std::vector<std::string> input;
    std::vector<std::string> errors;
  };
  // clang-format off
  const Case cases[] = {
      {"floors beyond the limit", {"*Disp", "1,0,0,0,0,0,0,0", "*Flor", "201"},
       {"    4 -line : Value out of range (*Flor     )"}},
      {"frames beyond the limit", with({"*Fram", "51,0"}), {"   12 -line : Value out of range (*Fram     )"}},
      {"no floor freedom", {"*Disp", "0,0,0,1,0,0,0,0", "*Flor", "2"},
       {"    2 -line : Value out of range (*Disp     )"}},
      {"no section at all", {"C nothing but a comment"},
       {"    0 -line : Section missing (*Flor     )", "    0 -line : Section missing (*Disp     )"}},
      {"frame rule 14", with({"*FrElType", "1,1,1,1,1,14,1"}), {"   12 -line : Value out of range (*FrElType )"}},
      {"skeleton type 3", with({"*FrElType", "1,1,1,1,1,1,3"}), {"   12 -line : Value out of range (*FrElType )"}},
      {"a skeleton without a rule", with({"*FrElType", "1,1,1,1,1,0,2"}),
       {"   12 -line : Value out of range (*FrElType )"}},
      {"a level beyond the frame", with({"*FrElData", "1,1,1,2,2,2,1,3,1"}),
       {"   12 -line : Value out of range (*FrElData )"}},
      {"a zero analysis step", with({"*WaveTime", "1,0.0,20.0,0.0,1,0.0,20.0,0.02"}),
       {"   12 -line : Value out of range (*WaveTime )"}},
      {"a step below a microsecond", with({"*WaveTime", "1,0.0,20.0,1.0E-300,1,0.0,20.0,0.02"}),
       {"   12 -line : Value out of range (*WaveTime )"}},
      {"a step that makes more steps than the response program takes",
       with({"*WaveTime", "1,0.0,20.0,0.000001,1,0.0,20.0,0.02"}), {"   12 -line : Value out of range (*WaveTime )"}},
      {"a case naming an undefined wave", with({"*WaveData", "1,1,W,3,0,0,0,1,0", "*CaseWave", "1,1,2"}),
       {"   14 -line : Value out of range (*CaseWave )"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SolverFolder f;
    precheck_test::WriteWaveRecord(f.dir.file("W.kx5"), {20.0, 0.02, 300.0});
    f.Input(c.input);
    EXPECT_EQ(f.Run(1), 1) << c.what;
    std::vector<std::string> report = c.errors;
    report.push_back(plat::Format("model.mav - %5d error(s).", static_cast<int>(c.errors.size())));
    EXPECT_EQ(f.Report(), report) << c.what;
  }
}

// A CR alone ends a line: such an input reads as the same input with CR LF.
// The TAKEDA model's rule (9999), which the desktop writes for members on that model, runs on
// the member's restoring-force definition (code 82, given after the rule or before it): taken
// with one, refused without, one line for each member left elastic.
TEST(PreCheckMain, TheTakedaRuleRunsOnItsDefinition) {
  const std::vector<std::string> frame = {
      "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*Fram", "1,0",
      "*FramMaEl", "1,1,1,2,2", "*Wave", "1", "*FlorWeig", "1,2,980.0,980.0,0.0",
      "*FlorHeig", "1,1,1,350.0", "2,2,2,700.0", "*FrMaData", "1,1,1,1,1,1", "1,1,1,2,2,2",
      "*FrElData", "1,1,1,1,1,1,-1,1,1", "1,1,1,2,2,2,1,2,1", "*FrElStif", "1,1,1,1,2,800.0", "*FrElYild",
      "1,1,1,1,2,60.0,110.0", "*FrElPlas", "1,1,1,1,2,0.3,0.05,0.4", "*FrElType", "1,1,1,1,2,9999,2"};
  const std::vector<std::string> definition = {"*Rest", "1", "*RestData", "  1, 1, 82,,,,,,,,,,,,,,,0.550",
                                               "*FrElRest", "1,1,1,1,2,1"};
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"without a definition", {}, {}, {"    0 -line : Value out of range (*FrElType )", "    0 -line : Value out of range (*FrElType )"}},
      {"with its definition after the rule", {}, definition, {}},
      {"with its definition before the rule", definition, {}, {}},
  };
  for (const Case& c : cases) {
    SolverFolder f;
    precheck_test::WriteWaveRecord(f.dir.file("W.kx5"), {20.0, 0.02});
    std::vector<std::string> input = c.before;
    input.insert(input.end(), frame.begin(), frame.end());
    input.insert(input.end(), c.after.begin(), c.after.end());
    f.Input(input);
    EXPECT_EQ(f.Run(1), c.errors.empty() ? 0 : 1) << c.what;
    std::vector<std::string> report = c.errors;
    report.push_back(plat::Format("model.mav - %5d error(s).", static_cast<int>(c.errors.size())));
    EXPECT_EQ(f.Report(), report) << c.what;
  }
}

// Only analysis kinds 1 to 3 integrate anything: without one the response program would run each
// case to its end and print the zeros it started from as the response. The pre-check refuses
// such an input, once, on the line that left the kind (line 0 when there is none), and the later
// programs do not analyse it.
TEST(PreCheckMain, AnAnalysisWithoutAKindIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> resp;  // the "*Resp" lines after the clean model
    std::vector<std::string> report;
  };
  const std::vector<std::string> model(kCleanInput.begin(), kCleanInput.end() - 2);  // lines 1 to 9
  const Case cases[] = {
      {"no *Resp", {}, {"    0 -line : Section missing (*Resp     )"}},
      {"kind 0", {"*Resp", "0,4"}, {"   11 -line : Value out of range (*Resp     )"}},
      {"kind 0 by default", {"*Resp", ",4"}, {"   11 -line : Value out of range (*Resp     )"}},
      {"kind 5", {"*Resp", "5,4"}, {"   11 -line : Value out of range (*Resp     )"}},
      {"kind 0 after a kind", {"*Resp", "3,4", "*Resp", "0,4"}, {"   13 -line : Value out of range (*Resp     )"}},
      {"kind 0 on a line that is wrong anyway", {"*Resp", "0,4,x"}, {"   11 -line : Syntax error (*Resp     )"}},
      {"kind 1", {"*Resp", "1,4"}, {}},
      {"kind 2 by Runge-Kutta", {"*Resp", "2,0"}, {}},
      {"a kind after kind 0: the later line holds", {"*Resp", "0,4", "*Resp", "3,4"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SolverFolder f;
    std::vector<std::string> input = model;
    input.insert(input.end(), c.resp.begin(), c.resp.end());
    f.Input(input, /*kindless=*/true);
    std::vector<std::string> report = c.report;
    report.push_back(plat::Format("model.mav - %5d error(s).", static_cast<int>(c.report.size())));
    EXPECT_EQ(f.Run(1), c.report.empty() ? 0 : 1);
    EXPECT_EQ(f.Report(), report);
    EXPECT_EQ(f.ModelWord(core::ERROR_COUNT_FIELD), static_cast<int>(c.report.size()));
  }
}

TEST(PreCheckMain, CarriageReturnsAloneEndLines) {
  SolverFolder f;
  std::string text;
  for (const std::string& l : kCleanInput) text += l + "\r";
  testsupport::WriteBytes(f.dir.file("model.mav"), text);
  EXPECT_EQ(f.Run(1), 0);
  EXPECT_EQ(f.Report(), std::vector<std::string>{"model.mav -     0 error(s)."});
  EXPECT_EQ(f.ModelWord(core::RUN_STAGE_FIELD), 1);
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
