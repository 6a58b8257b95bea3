/*
 * Checks the exact text of the pre-check report: error lines built in memory, the file written
 * through a run, and the paths where the file is replaced or cannot be created. A report is opened
 * with mode 0, takes error lines that each raise the counter in the report state, and is closed
 * with mode 1, which appends the summary holding that counter. The fixture does the opening and
 * closing itself, while two tests call the manager directly to control the folder.
 */
#include "precheck/report.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "testsupport.h"

namespace {

TEST(Report, ErrorLineForms) {
  struct Case {
    int32_t line;
    core::Message message;
    const char* keyword;
    std::string expected;
  };
  const Case cases[] = {
      {12, core::Message::kSyntaxError, "*Flor     ", "   12 -line : Syntax error (*Flor     )"},
      {7, core::Message::kSyntaxError, "*FrElStif ", "    7 -line : Syntax error (*FrElStif )"},
      {3, core::Message::kMissingWaveFile, "*WaveData ", "    3 -line : Wave file not exist (*WaveData )"},
      {99999, core::Message::kSyntaxError, "*Flor", "99999 -line : Syntax error (*Flor     )"},
      // Past five digits the number keeps all its digits and the line grows.
      {123456, core::Message::kSyntaxError, "*Flor", "123456 -line : Syntax error (*Flor     )"},
  };
  for (const Case& c : cases) EXPECT_EQ(precheck::ErrorLine(c.line, c.message, c.keyword), c.expected);
  // The width is 5 for the number, 9 for " -line : ", 13 for "Syntax error " and 12 for the
  // bracketed ten-column keyword, 39 in all. The wave file text is seven characters longer, hence
  // 46.
  EXPECT_EQ(precheck::ErrorLine(12, core::Message::kSyntaxError, "*Flor     ").size(), 39u);
  EXPECT_EQ(precheck::ErrorLine(12, core::Message::kMissingWaveFile, "*WaveData ").size(), 46u);
}

TEST(Report, RunWithoutErrorsLeavesOnlyTheSummary) {
  precheck_test::RunFixture run;
  EXPECT_EQ(run.CloseReport(), "model.mav -     0 error(s).\r\n");
}

TEST(Report, ErrorLinesInOrderThenTheSummary) {
  precheck_test::RunFixture run;
  precheck::WriteSyntaxError(run.state.report, 4, "*Flor     ");
  precheck::WriteMissingWaveFile(run.state.report, 20, "*WaveData ");
  precheck::WriteSyntaxError(run.state.report, 31, "*Resp     ");
  EXPECT_EQ(run.state.report.errorCount, 3);
  EXPECT_EQ(run.CloseReport(),
            "    4 -line : Syntax error (*Flor     )\r\n"
            "   20 -line : Wave file not exist (*WaveData )\r\n"
            "   31 -line : Syntax error (*Resp     )\r\n"
            "model.mav -     3 error(s).\r\n");
}

TEST(Report, TheReportOfAnEarlierRunIsReplaced) {
  testsupport::ScratchDir dir;
  // The old content is far longer than the new summary, so any bytes not cut off would show up in
  // the final comparison.
  testsupport::WriteBytes(dir.file("PreCheck.txt"), std::string(500, 'x') + "\r\nold line\r\n");
  precheck::PreCheckState state;
  // Slot 1 gives the folder of PreCheck.txt, and slot 6 the model name that starts the summary.
  state.core.slots(1).replace(0, dir.path().size(), dir.path());
  state.core.slots(6).replace(0, 5, "a.mav");
  precheck::ManagePreCheckReport(state.report, state.core.slots, 0);
  // Nothing of the old report can be read while the run is under way.
  EXPECT_EQ(testsupport::ReadBytes(dir.file("PreCheck.txt")), "");
  state.report.errorCount = 5;  // opening sets it to 0 again
  precheck::ManagePreCheckReport(state.report, state.core.slots, 0);
  EXPECT_EQ(state.report.errorCount, 0);
  precheck::ManagePreCheckReport(state.report, state.core.slots, 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("PreCheck.txt")), "a.mav -     0 error(s).\r\n");
}

TEST(Report, ErrorCountStopsAtItsLargestValue) {
  precheck_test::RunFixture run;
  // One below the 16-bit maximum: the first error reaches 32767 and the second must leave it there
  // instead of wrapping to a negative count.
  run.state.report.errorCount = 32766;
  precheck::WriteSyntaxError(run.state.report, 1, "*Flor");
  precheck::WriteSyntaxError(run.state.report, 2, "*Flor");
  EXPECT_EQ(run.state.report.errorCount, 32767);
}

TEST(Report, AReportThatCannotBeCreatedEndsTheRun) {
  testsupport::ScratchDir dir;
  precheck::PreCheckState state;
  std::string missing = dir.path() + "/no/such/folder";
  state.core.slots(1).replace(0, missing.size(), missing);
  EXPECT_THROW(precheck::ManagePreCheckReport(state.report, state.core.slots, 0), core::FatalError);
  // With no report open, writing a line fails the same way as opening did, so an error cannot be
  // lost unnoticed.
  EXPECT_THROW(precheck::WriteSyntaxError(state.report, 1, "*Flor"), core::FatalError);
}

}  // namespace
