#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The defined dynamic symbols of a shared library: type letter, blank, name.
std::set<std::string> DefinedExports(const std::string& library) {
  std::set<std::string> names;
  std::string command = "nm -D --defined-only '" + library + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    size_t space = text.rfind(' ');
    size_t type_at = space == std::string::npos || space < 2 ? std::string::npos : space - 1;
    if (type_at == std::string::npos) continue;
    names.insert(std::string(1, text[type_at]) + " " + text.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

TEST(SorvaneExports, ExactlyTheTwentySixFunctions) {
  const std::set<std::string> expected = {
      "FileInInit",   "FileInOpen",   "FileInClose",  "GetShortData",  "GetLongData",  "GetDoubleData",
      "GetRecNo",     "GetVol1Data",  "GetVol12Data", "GetVol22Data",  "GetVol2Data",  "GetCal1Data",
      "GetFre1Data",  "GetENV1Data",  "GetCH5Data",   "GetCH60Data",   "OpenRspFile",  "CloseRspFile",
      "WaveFileOpen", "WaveFileClose", "GetWaveName", "OpenTimeFile",  "CloseTimeFile", "GetHisNo",
      "GetTimeDblData", "GetTimeShtData"};
  ASSERT_EQ(expected.size(), 26u);
  std::set<std::string> functions;
  for (const std::string& name : expected) functions.insert("T " + name);
  EXPECT_EQ(DefinedExports(SORVANE_LIBRARY_FILE), functions);
}

}  // namespace
