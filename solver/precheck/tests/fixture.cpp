/*
 * Sets up a pre-check run in a scratch folder and drives its phases for the tests. The constructor
 * fills the path slots and opens the report; after the input is written, PrepareModel or ReadModel
 * runs the passes, and CloseModel and the report readers finish the run. The phases work on one
 * shared state, so their order matters: sizes come before counts, and the store offsets before the
 * files.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include "precheck/datapass.h"
#include "precheck/modelfiles.h"
#include "precheck/passes.h"
#include "precheck/report.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"

namespace precheck_test {

namespace {
// Gives the slot exactly 256 characters, blank-filled after a short path and cut after a long one.
void SetSlot(std::string& slot, const std::string& text) {
  slot = text;
  slot.resize(256, ' ');
}
}  // namespace

RunFixture::RunFixture() {
  SetSlot(state.core.slots(1), dir.path());
  SetSlot(state.core.slots(2), dir.path());
  SetSlot(state.core.slots(6), "model.mav");
  precheck::ManagePreCheckReport(state.report, state.core.slots, 0);
}

RunFixture::~RunFixture() {
  if (!closed_) CloseReport();
  state.core.files.CloseAll();
}

void RunFixture::PrepareModel() {
  precheck::PreCheckState& s = state;
  precheck::ReadSizeSections(s);
  // On an error this returns at once, before sizes and counts are derived from rejected input.
  ASSERT_EQ(s.report.errorCount, 0) << "size pass";
  precheck::ApplySizeDefaults(s);
  core::DeriveModelSizes(s.core);
  precheck::CountTableItems(s);
  precheck::ReadStepSections(s);
  precheck::ApplyStepDefaults(s);
  precheck::AssignOutputNumbers(s);
  core::CopyFieldsPerKind(s.core.store);
  core::ComputeRecordStoreOffsets(s.core);
  precheck::ManageModelFiles(s, 0);
  precheck::WriteModelHeader(s);
  precheck::ReadConditionSections(s);
  precheck::ApplyConditionDefaults(s);
  core::TransferAnalysisOptions(s.core, 2);
}

void RunFixture::ReadModel() {
  PrepareModel();
  precheck::ReadDataSections(state);
}

void RunFixture::CloseModel() { precheck::ManageModelFiles(state, 1); }

void RunFixture::WriteInput(std::initializer_list<std::string> lines, const std::string& eol) {
  WriteInputLines(std::vector<std::string>(lines), eol);
}

void RunFixture::WriteInputLines(const std::vector<std::string>& lines, const std::string& eol) {
  std::string text;
  for (const std::string& line : lines) text += line + eol;
  testsupport::WriteBytes(dir.file("model.mav"), text);
}

std::string RunFixture::CloseReport() {
  // The flag keeps the summary from being written twice when a test reads the report again or the
  // destructor runs later.
  if (!closed_) precheck::ManagePreCheckReport(state.report, state.core.slots, 1);
  closed_ = true;
  return testsupport::ReadBytes(dir.file("PreCheck.txt"));
}

std::vector<std::string> RunFixture::ReportLines() {
  return testsupport::CrLfLines(CloseReport());
}

}  // namespace precheck_test
