#include "precheck/precheckmain.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "linalg/DenseKernels.h"
#include "precheck/analysisdefaults.h"
#include "precheck/datapass.h"
#include "precheck/derivedquantities.h"
#include "precheck/elementmodels.h"
#include "precheck/modelfiles.h"
#include "precheck/passes.h"
#include "precheck/report.h"
#include "precheck/restoringforce.h"
#include "precheck/state.h"
#include "precheck/wavecounts.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/elementfields.h"
#include "solvercore/filenames.h"
#include "solvercore/fileunits.h"
#include "solvercore/fixedfield.h"
#include "solvercore/modelfiles.h"
#include "solvercore/prefault.h"
#include "solvercore/recordstore.h"
#include "solvercore/zeroedmemory.h"
#include "structure/ElementMatrices.h"

namespace precheck {

namespace {

// Fields of the model-wide kind that keep the three numbers of Version.kx5.
constexpr int kVersionFirstField = 112;
constexpr int kVersionFileUnit = core::UNIT_TEXT_INPUT;

// How far a run got: what the closing of an early end has to take care of.
enum class Reached {
  kNothing,
  kReportOpen,
  kModelFilesCreated,
  kModelFilesClosed
};

// Everything one run works on; the catalogue tables are large, so the whole of it lives on the
// heap.
struct PreCheckRun {
  PreCheckState state;
  core::DeviceCatalogueTables families;
  NumberedCatalogues numbered;
  Reached reached = Reached::kNothing;
};

void ReadVersionNumbers(core::CoreState& core, int16_t (&version)[3]) {
  core::FileUnits& files = core.files;
  files.OpenFormatted(kVersionFileUnit, core::VERSION_FILE_NAME);
  core::UnitGuard guard(files, kVersionFileUnit);
  std::string line;
  if (!files.ReadLine(kVersionFileUnit, line)) files.Fail(kVersionFileUnit, "the file holds no version line");
  core::FixedFieldReader reader(line, core::BlankRule::kIgnore);
  for (int16_t& number : version) {
    if (!reader.ReadShort(10, number)) files.Fail(kVersionFileUnit, "the version numbers cannot be read");
  }
  files.Close(kVersionFileUnit, core::CloseStatus::kKeep);
}

void ReadCatalogues(PreCheckRun& run) {
  core::ReadDeviceCatalogues(run.state.core, run.families, core::PRECHECK_CATALOGUE_COUNT);
  for (int32_t code : core::NUMBERED_CATALOGUE_ORDER) {
    if (core::NumberedCatalogueTable* table = run.numbered.Find(code))
      core::ReadNumberedDeviceCatalogue(run.state.core, code, *table);
  }
}

// The element preparation of the nonlinear elements and the numbering of the history devices.
void PrepareElements(PreCheckRun& run) {
  ElementModelWork work(static_cast<size_t>(run.state.core.limits(core::LIMIT_SHEAR_SPRINGS)));
  RefuseTakedaRuleWithoutDefinition(run.state);
  PrepareElementModels(run.state, run.families, run.numbered, work);
  NumberHistoryDevices(run.state);
  RefuseDevicesTheAnalysisLeavesOut(run.state);
}

// The two degree-of-freedom mapping matrices of the whole structure, fields 3 and 4 of the
// whole-structure matrix kind.
void StoreDofMappingMatrices(core::CoreState& core) {
  const int ld = core.limits(core::LIMIT_DOFS), order = core.dofs.wholeOrder, floors = core.header(core::HEADER_FLOORS);
  if (order < 1) return;
  // Zero pages: the matrices fill only the leading order x order block of the ld x ld square.
  core::ZeroedVector<double> T(static_cast<size_t>(ld) * static_cast<size_t>(ld));
  core::PrefaultCorners(ld, order, {&T});
  std::vector<double> h(static_cast<size_t>(core.limits(core::LIMIT_FLOORS)) + 1, 0.0), x(h.size(), 0.0),
      y(h.size(), 0.0);
  if (floors >= 1)
    core::RecordStoreTransferReals(core, ld, 1, core::UNIT_MODEL_REAL, core::TABLE_FLOR, core::FLOOR_HEIGHT, 1, 0, 1,
                                   floors, h.data());
  core::BuildDofMappingMatrix(order, ld, floors, core.dofs, h.data(), T.data());
  core::RecordStoreTransferSquareMatrix(core, ld, 2, core::UNIT_MODEL_REAL, core::TABLE_MATRIX_ALL, 3, 1, order,
                                        T.data());
  if (floors >= 1) {
    core::RecordStoreTransferReals(core, ld, 1, core::UNIT_MODEL_REAL, core::TABLE_FLOR, core::FLOOR_RELATIVE_X, 1, 0,
                                   1, floors, x.data());
    core::RecordStoreTransferReals(core, ld, 1, core::UNIT_MODEL_REAL, core::TABLE_FLOR, core::FLOOR_RELATIVE_Y, 1, 0,
                                   1, floors, y.data());
  }
  core::FillMatrix(ld, 1, order, 0.0, T.data());
  core::BuildRelativeDofMappingMatrix(order, ld, floors, core.dofs, x.data(), y.data(), T.data());
  core::RecordStoreTransferSquareMatrix(core, ld, 2, core::UNIT_MODEL_REAL, core::TABLE_MATRIX_ALL, 4, 1, order,
                                        T.data());
}

// The phases in their order. Fatal conditions leave through exceptions.
void RunPhases(PreCheckRun& run) {
  PreCheckState& s = run.state;
  core::CoreState& c = s.core;
  s.SetLimits(core::STANDARD_DIMENSION_LIMITS);
  core::LoadControlFiles(c);
  ManageModelFiles(s, -1);
  ManagePreCheckReport(s.report, c.slots, 0);
  run.reached = Reached::kReportOpen;

  ReadSizeSections(s);
  RefuseModelWithoutFloors(s);
  if (s.report.errorCount >= 1) return;  // the model files stay deleted
  ApplySizeDefaults(s);
  core::DeriveModelSizes(c);
  CountTableItems(s);
  ReadStepSections(s);
  ApplyStepDefaults(s);
  AssignOutputNumbers(s);
  core::CopyFieldsPerKind(c.store);
  core::ComputeRecordStoreOffsets(c);
  // The store files are written field by field, each field of every item apart: they stay in
  // memory until the close rather than paging through a few pages.
  c.files.SetBudget(core::ModelFileBudget(c.store, core::MachineMemoryBytes() / 2));
  ManageModelFiles(s, 0);
  run.reached = Reached::kModelFilesCreated;
  WriteModelHeader(s);
  ReadConditionSections(s);
  ApplyConditionDefaults(s);
  RefuseAnalysisWithoutKind(s);
  RefusePDeltaWithGivenStiffness(s);
  core::TransferAnalysisOptions(c, 2);
  ReadDataSections(s);

  ApplyAnalysisDefaults(s);
  NormalizeElementCodes(s);
  CountWaveRecords(s);
  DeriveModelQuantities(s);

  ReadCatalogues(run);
  PrepareElements(run);
  StoreDofMappingMatrices(c);

  core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0, 1);
  int16_t version[3] = {0, 0, 0};
  ReadVersionNumbers(c, version);
  for (int i = 0; i < 3; ++i)
    core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, kVersionFirstField + i, 1, 0, 0,
                              version[i]);
  core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::ERROR_COUNT_FIELD, 1, 0, 0,
                            s.report.errorCount);
  ManageModelFiles(s, 1);
  run.reached = Reached::kModelFilesClosed;
}

// After a fatal condition: the stopping line, then model files that cannot pass for a checked
// model. Nothing of this may throw past here.
void CloseAfterStop(PreCheckRun& run, const std::string& what) {
  PreCheckState& s = run.state;
  core::CoreState& c = s.core;
  if (s.report.IsOpen()) {
    WriteStopLine(s.report, what);
  } else if (s.report.errorCount < 1) {
    s.report.errorCount = 1;
  }
  if (run.reached != Reached::kModelFilesCreated) return;
  try {
    c.files.Close(kVersionFileUnit, core::CloseStatus::kKeep);
    c.files.Close(core::UNIT_TEXT_INPUT, core::CloseStatus::kKeep);
    // The header and the error count make the later programs skip their analysis; the stage
    // stays below 1.
    core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0, 0);
    core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::ERROR_COUNT_FIELD, 1, 0, 0,
                              s.report.errorCount);
    ManageModelFiles(s, 1);
  } catch (const std::exception& e) {
    // Files that cannot be completed must not stay behind half written.
    std::fprintf(stderr, " %s\n", e.what());
    try {
      c.files.CloseAll();
      ManageModelFiles(s, -1);
    } catch (const std::exception& again) {
      std::fprintf(stderr, " %s\n", again.what());
    }
  }
}

// A stop before the report was opened (a control file missing or unreadable). Once the data
// folder and the input name are known, an earlier run's report and model files must not stay to
// read as a checked model: the model files go and the report is opened for the stop. False when
// there is no report to write to.
bool OpenReportAfterEarlyStop(PreCheckRun& run) {
  PreCheckState& s = run.state;
  const core::ControlFileSlots& slots = s.core.slots;
  if (core::TrimmedLength256(slots(1)) == 0 || core::TrimmedLength256(slots(6)) == 0) return false;
  try {
    s.core.files.CloseAll();
    if (core::TrimmedLength256(slots(2)) > 0) ManageModelFiles(s, -1);
  } catch (const std::exception& e) {
    core::ReportRunStopped(e.what());
  }
  try {
    ManagePreCheckReport(s.report, slots, 0);
  } catch (const std::exception& e) {
    core::ReportRunStopped(e.what());
    return false;
  }
  run.reached = Reached::kReportOpen;
  return true;
}

}  // namespace

int PreCheckMain(int32_t silentMode, std::istream& input) {
  // The run with its catalogue tables, the state tables, the file units' pages and the readers'
  // buffers: mapped at once, before the run is made.
  core::PrefaultHeap(size_t(1) << 20);
  auto run = std::make_unique<PreCheckRun>();
  PreCheckState& s = run->state;
  s.core.SilentMode = silentMode;
  bool stopped = false;
  try {
    RunPhases(*run);
  } catch (const std::exception& e) {
    core::ReportRunStopped(e.what());
    stopped = true;
    if (run->reached == Reached::kNothing && !OpenReportAfterEarlyStop(*run)) return 1;
    CloseAfterStop(*run, e.what());
  }
  try {
    ManagePreCheckReport(s.report, s.core.slots, 1);
  } catch (const std::exception& e) {
    core::ReportRunStopped(e.what());
    stopped = true;
  }
  core::PauseAfterErrors(s.core, s.report.errorCount, input);
  return stopped || s.report.errorCount >= 1 ? 1 : 0;
}

}  // namespace precheck
