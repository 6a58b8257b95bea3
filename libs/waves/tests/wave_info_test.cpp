#include <gtest/gtest.h>

#include "SeismicWaveInfo.h"

namespace {

TEST(WaveInfo, NewRecordHasItsDefaults) {
  CSeismicWaveInfo w;
  EXPECT_EQ(w.GetWaveFilePath(), "");
  EXPECT_EQ(w.GetWaveFileName(), "");
  EXPECT_EQ(w.scale, 1.0);
  EXPECT_EQ(w.startRow, 1);
  EXPECT_EQ(w.startColumn, 1);
  EXPECT_EQ(w.valuesPerLine, 1);
  EXPECT_EQ(w.digitsPerValue, 1);
  EXPECT_EQ(w.duration, 0.0);
  EXPECT_FALSE(w.HasSamples());
}

struct PathCase {
  const char* what;
  int folderKind;
  const char* individual;
  const char* standard;
  const char* fileName;
  const char* expectName;
  const char* expectPath;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.what; }

class WaveInfoPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(WaveInfoPath, FollowsFolderKindAndName) {
  const PathCase& c = GetParam();
  CSeismicWaveInfo w;
  w.SetIndividualFolder(c.individual);
  w.SetCommonFolder("/data/common");
  w.SetStandardFolder(c.standard);
  w.SetWaveFolderKind(c.folderKind);
  w.SetWaveFileName(c.fileName);
  EXPECT_EQ(w.GetWaveFilePath(), c.expectPath) << c.what;
  EXPECT_EQ(w.GetWaveFileName(), c.expectName) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaveInfoPath,
    ::testing::Values(
        PathCase{"individual folder", 0, "/d/a", "/s", "w1", "w1.vkwv", "/d/a/w1.vkwv"},
        PathCase{"no individual folder falls back to standard", 0, "", "/s", "w1", "w1.vkwv", "/s/w1.vkwv"},
        PathCase{"common folder replaces the extension", 1, "/d/a", "/s", "w1.txt", "w1.vkwv",
                 "/data/common/w1.vkwv"},
        PathCase{"standard folder has its own extension", 2, "/d/a", "/s", "w1.vkwv", "w1.vkwv0",
                 "/s/Template/w1.vkwv0"},
        PathCase{"extension compared without case", 0, "/d/a", "/s", "W1.VKWV", "W1.VKWV", "/d/a/W1.VKWV"},
        PathCase{"last dot only is replaced", 0, "/d/a", "/s", "a.b.txt", "a.b.vkwv", "/d/a/a.b.vkwv"},
        PathCase{"leading dot only becomes the bare extension", 0, "/d/a", "/s", ".txt", ".vkwv", "/d/a/.vkwv"},
        // 0x95 0x5C is one character whose second byte is a backslash; 0x83 0x76 ends in 'v'.
        PathCase{"two-byte names", 0, "/d/a", "/s", "\x95\x5C.txt", "\x95\x5C.vkwv", "/d/a/\x95\x5C.vkwv"},
        PathCase{"name ending in a two-byte character", 0, "/d/a", "/s", "a\x83\x76", "a\x83\x76.vkwv",
                 "/d/a/a\x83\x76.vkwv"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return "case" + std::to_string(info.index); });

TEST(WaveInfo, RenamingKeepsStoredPathUntilAsked) {
  CSeismicWaveInfo w;
  w.SetIndividualFolder("/d/a");
  w.SetWaveFileName("old");
  ASSERT_EQ(w.fullPath, "/d/a/old.vkwv");
  w.SetWaveFileName("a.vkwv");
  EXPECT_EQ(w.fullPath, "/d/a/old.vkwv");
  EXPECT_EQ(w.GetWaveFilePath(), "/d/a/a.vkwv");
}

TEST(WaveInfo, ExplicitPathThenFileNameRequest) {
  CSeismicWaveInfo w;
  w.SetIndividualFolder("/d/a");
  w.SetWaveFileName("w1");
  w.BuildWaveFilePath("/x/y.vkwv");
  EXPECT_EQ(w.fileName, "");
  EXPECT_EQ(w.GetWaveFilePath(), "/x/y.vkwv");
  EXPECT_EQ(w.GetWaveFileName(), "y.vkwv");
  EXPECT_EQ(w.GetWaveFilePath(), "/d/a/y.vkwv");
}

TEST(WaveInfo, FoundStandardWaveMovesUnderTemplateOnceNamed) {
  CSeismicWaveInfo w;
  w.SetStandardFolder("/std");
  w.SetWaveFolderKind(2);
  w.BuildWaveFilePath("/std/El.vkwv");
  EXPECT_EQ(w.GetWaveFilePath(), "/std/El.vkwv");
  EXPECT_EQ(w.GetWaveFileName(), "El.vkwv");
  EXPECT_EQ(w.GetWaveFilePath(), "/std/Template/El.vkwv0");
}

TEST(WaveInfo, FolderKindChangeOnUnnamedRecordClearsPath) {
  CSeismicWaveInfo w;
  w.BuildWaveFilePath("/x/y.vkwv");
  w.SetWaveFolderKind(0);
  EXPECT_EQ(w.fullPath, "/x/y.vkwv");
  w.SetWaveFolderKind(1);
  EXPECT_EQ(w.fullPath, "");
}

TEST(WaveInfo, CopyWaveInfoKeepsTargetFoldersAndSamples) {
  CSeismicWaveInfo src;
  src.SetIndividualFolder("/src");
  src.SetWaveName("EW");
  src.sampleCount = 3;
  src.scale = 2.5;
  src.convertedSourcePath = "/in/x.vwv";
  src.samples = {1, 2, 3, 4};
  CSeismicWaveInfo dst;
  dst.SetIndividualFolder("/dst");
  dst.samples = {9};
  CopyWaveInfo(src, dst);
  EXPECT_EQ(dst.GetWaveName(), "EW");
  EXPECT_EQ(dst.sampleCount, 3);
  EXPECT_EQ(dst.scale, 2.5);
  EXPECT_EQ(dst.GetConvertedSourcePath(), "/in/x.vwv");
  EXPECT_EQ(dst.GetIndividualFolder(), "/dst");
  EXPECT_EQ(dst.samples, std::vector<double>{9});
}

TEST(WaveInfo, KindCodesOutsideTheirRangeGiveNothing) {
  CSeismicWaveInfo w;
  w.SetSourceName("src.txt");
  EXPECT_EQ(w.GetStrData(2), "src.txt");
  EXPECT_EQ(w.GetStrData(3), "src.txt");
  EXPECT_EQ(w.GetStrData(9), "");
  EXPECT_EQ(w.GetStrData(-1), "");
  EXPECT_EQ(w.GetLongData(2), 1);
  EXPECT_EQ(w.GetLongData(7), 0);
  EXPECT_EQ(w.GetDoubleData(2), 1.0);
  EXPECT_EQ(w.GetDoubleData(6), 0.0);
}

// Other libraries reach the record only by these codes: each must select its own field, so every
// field here holds a value no other field has.
TEST(WaveInfo, EveryKindCodeSelectsItsField) {
  CSeismicWaveInfo w;
  w.SetIndividualFolder("/ind");
  w.SetCommonFolder("/com");
  w.SetStandardFolder("/std");
  w.extraFolder = "/extra";
  w.waveName = "NS";
  w.sourceName = "src.txt";
  w.SetWaveFolderKind(kWaveFolderCommon);
  w.SetWaveFileName("quake");
  w.sourceType = 2;
  w.startRow = 3;
  w.startColumn = 4;
  w.valuesPerLine = 5;
  w.digitsPerValue = 6;
  w.sampleCount = 7;
  w.timeStep = 0.02;
  w.RecomputeDuration();
  w.scale = 1.5;
  w.maxAcceleration = 300.25;
  w.maxVelocity = 40.5;
  w.maxDisplacement = 12.75;
  const std::pair<int, std::string> strings[] = {
      {0, "NS"},
      {1, "quake.vkwv"},
      {2, "src.txt"},
      {3, "src.txt"},
      {4, "/extra"},
      {5, "/ind"},
      {6, "/com"},
      {7, "/std"},
      {8, "/com/quake.vkwv"},
  };
  for (const auto& [kind, text] : strings) EXPECT_EQ(w.GetStrData(kind), text) << "string kind " << kind;
  const int longs[] = {kWaveFolderCommon, 2, 3, 4, 5, 6, 7};
  for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(w.GetLongData(kind), longs[kind]) << "integer kind " << kind;
  const double doubles[] = {0.02, 6 * 0.02, 1.5, 300.25, 40.5, 12.75};
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(w.GetDoubleData(kind), doubles[kind]) << "double kind " << kind;
}

}  // namespace
