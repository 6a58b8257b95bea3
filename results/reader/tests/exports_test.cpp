/*
 * Compares the names the built library exports with a fixed list, so a function dropped, renamed
 * or added fails until the list follows.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

// The twenty-six readers and the one that tells why a call failed.
TEST(SorvaneExports, ExactlyTheTwentySevenFunctions) {
  const std::set<std::string> expected = {
      "FileInInit", "FileInOpen", "FileInClose", "GetShortData", "GetLongData", "GetDoubleData",
      "GetRecNo", "GetVol1Data", "GetVol12Data", "GetVol22Data", "GetVol2Data", "GetCal1Data",
      "GetFre1Data", "GetENV1Data", "GetCH5Data", "GetCH60Data", "OpenRspFile", "CloseRspFile",
      "WaveFileOpen", "WaveFileClose", "GetWaveName", "OpenTimeFile", "CloseTimeFile", "GetHisNo",
      "GetTimeDblData", "GetTimeShtData", "GetLastFailure"};
  // A set swallows repeats, so this size check catches a name listed twice.
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_EQ(testsupport::ExportedFunctions(SORVANE_LIBRARY_FILE), expected);
}

}  // namespace
