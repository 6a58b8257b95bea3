// A pre-check run in a scratch data folder: the input text "model.mav", the report open.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "precheck/state.h"
#include "testsupport.h"

namespace precheck_test {

class RunFixture {
 public:
  RunFixture();
  ~RunFixture();

  // Writes the input text, each line ended by `eol`.
  void WriteInput(std::initializer_list<std::string> lines, const std::string& eol = "\r\n");
  void WriteInputLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n");
  // Closes the report with its summary and returns its bytes.
  std::string CloseReport();
  // The report's lines without their CR LF (the report is closed first).
  std::vector<std::string> ReportLines();

  // The phases before the data pass over the input already written: the size, output-switch and
  // condition passes with their defaults, the store layout, the model files (created in the
  // scratch folder, which is also the work folder) and the header image. Expects no error.
  void PrepareModel();
  // PrepareModel, then the data pass.
  void ReadModel();
  // Writes the model files and closes them.
  void CloseModel();

  precheck::PreCheckState state;
  testsupport::ScratchDir dir;

 private:
  bool closed_ = false;
};

}  // namespace precheck_test
