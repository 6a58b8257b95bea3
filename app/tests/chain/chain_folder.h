// The solver chain run on a data folder of its own, as the tests that compare two ways of giving
// one building run it: wave record, pre-check, eigenvalue, response and CSV export.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/textfile.h"
#include "testsupport.h"

namespace chainfolder {

// The seeds an environment variable names ("first-last", or one seed); none when it is not set.
inline std::vector<uint32_t> SeedsOfTheEnvironment(const char* variable) {
  std::vector<uint32_t> seeds;
  const char* range = std::getenv(variable);
  if (!range) return seeds;
  const std::string text = range;
  const size_t dash = text.find('-');
  const uint32_t first = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
  const uint32_t last =
      dash == std::string::npos ? first : static_cast<uint32_t>(std::strtoul(text.c_str() + dash + 1, nullptr, 10));
  for (uint32_t s = first; s <= last; ++s) seeds.push_back(s);
  return seeds;
}

// Runs the programs in the prepared solver folder `solver` on the data of `folder`, the record of
// El Centro written into `waves`; each program's console is appended to `folder`/console.txt.
// False when a program failed; the pre-check's report in `report`. With `preCheckOnly` the pre-check
// alone, its failure no failure of the test; with `failureFails` false a program's failure is the
// caller's to judge.
inline bool RunPrograms(const std::string& folder, const std::string& solver, const std::string& waves,
                        std::string& report, bool preCheckOnly = false, bool failureFails = true) {
  auto run = [&](const std::string& command) {
    const int status =
        std::system(("cd '" + solver + "' && " + command + " </dev/null >>'" + folder + "/console.txt' 2>&1").c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  bool ok = run(std::string("'") + RUN_WAVE_RECORD + "' '" + RUN_EXAMPLES + "/data/elcentro-1940-ns.txt' '" + waves +
                "' ELCENTRO 980.665") &&
            run(std::string("'") + RUN_CAVELL + "'");
  report = testsupport::ReadBytes(folder + "/PreCheck.txt");
  if (preCheckOnly) return ok;
  ok = ok && run(std::string("'") + RUN_MODRIN + "'") && run(std::string("'") + RUN_TARROW + "'") &&
       run(std::string("'") + RUN_CSV_EXPORT + "' '" + folder + "'");
  if (!ok && failureFails) ADD_FAILURE() << testsupport::ReadBytes(folder + "/console.txt");
  return ok;
}

// Runs the chain on `folder`/`name`.mav in a solver folder of its own (the installed solver data,
// the control files naming the folder, and `solverFiles` by name in place of installed ones); with
// `preCheckOnly` the pre-check alone.
inline bool RunChain(const std::string& folder, const std::string& name, std::string& report,
                     bool preCheckOnly = false, bool failureFails = true,
                     const std::map<std::string, std::string>& solverFiles = {}) {
  namespace fs = std::filesystem;
  const std::string solver = folder + "/Solv", work = folder + "/work", waves = folder + "/waves";
  for (const std::string& d : {solver, work, waves}) fs::create_directories(d);
  for (const auto& entry : fs::directory_iterator(RUN_SOLVER_DATA))
    fs::copy_file(entry.path(), fs::path(solver) / entry.path().filename());
  for (const auto& [file, bytes] : solverFiles) testsupport::WriteBytes(solver + "/" + file, bytes);
  testsupport::WriteBytes(solver + "/VELKORA5.KX5",
                          "*Data\r\n" + folder + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\n" + name + ".mav\r\n");
  testsupport::WriteBytes(solver + "/VELKWAVE.KX5", "*Work\r\n" + waves + "\r\n");
  return RunPrograms(folder, solver, waves, report, preCheckOnly, failureFails);
}

// The CSV tables of a data folder by their path below it.
inline std::map<std::string, std::string> CsvTables(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tables;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".csv")
      tables[fs::relative(entry.path(), folder).string()] = testsupport::ReadBytes(entry.path().string());
  return tables;
}

// Runs the chain on `expected`/`name`.mav and on `actual`/`name`.mav, each without an error, and
// expects every CSV table of the first in the second with the same bytes; a table that differs is
// shown with `written`, the solver input under test. Both solver folders get `solverFiles`.
inline void ExpectSameRun(const std::string& expected, const std::string& actual, const std::string& name,
                          const std::string& written, const std::map<std::string, std::string>& solverFiles = {}) {
  std::string report;
  ASSERT_TRUE(RunChain(expected, name, report, false, true, solverFiles)) << report;
  EXPECT_NE(report.find(" 0 error(s)."), std::string::npos) << report;
  ASSERT_TRUE(RunChain(actual, name, report, false, true, solverFiles)) << report;
  EXPECT_NE(report.find(" 0 error(s)."), std::string::npos) << report << written;
  const auto tablesExpected = CsvTables(expected), tablesActual = CsvTables(actual);
  ASSERT_FALSE(tablesExpected.empty());
  for (const auto& [table, bytes] : tablesExpected) {
    auto it = tablesActual.find(table);
    ASSERT_NE(it, tablesActual.end()) << table;
    EXPECT_TRUE(it->second == bytes) << table << " differs:\n"
                                     << written;
  }
}

}  // namespace chainfolder
