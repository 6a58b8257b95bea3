/*
 * Pins down what a copied CWaveWorkInfo shares with its source, and which texts
 * MakeSaveDialogTexts makes from a save request. The first test fills one object by hand, then
 * copies it by constructor and by assignment. The second runs a table of requests through the
 * function and compares three texts per row.
 */
#include <gtest/gtest.h>

#include "DlgSaveWave.h"
#include "SeismicWaveInfo.h"
#include "WaveWorkInfo.h"

namespace {

using namespace ondrel;

TEST(WaveWorkInfo, CopiesAreIndependent) {
  CWaveWorkInfo a;
  a.name = "quake";
  a.folderKind = 1;
  a.ResizeSamples(3);
  a.samples = {1.0, 2.0, 3.0};
  a.wave->waveName = "quake";
  a.wave->SetCommonFolder("/common");
  a.wave->sampleCount = 3;
  // The source wave gets a folder and samples so that the empty ones in the copy below mean
  // something.
  a.wave->AllocateSamples();

  CWaveWorkInfo b(a);
  EXPECT_EQ(b.name, "quake");
  EXPECT_EQ(b.folderKind, 1);
  EXPECT_EQ(b.samples, a.samples);
  b.samples[0] = 9.0;
  EXPECT_EQ(a.samples[0], 1.0);
  ASSERT_NE(b.wave, nullptr);
  EXPECT_NE(b.wave.get(), a.wave.get());
  EXPECT_EQ(b.wave->waveName, "quake");
  EXPECT_EQ(b.wave->sampleCount, 3);
  // The copy's wave has no folders and no samples of its own.
  EXPECT_EQ(b.wave->commonFolder, "");
  EXPECT_FALSE(b.wave->HasSamples());

  CWaveWorkInfo empty;
  // b still holds three samples and a name here, so the assignment has to replace old content.
  b = empty;
  EXPECT_EQ(b.SampleCount(), 0);
  EXPECT_EQ(b.name, "");
  b.ResizeSamples(4);
  EXPECT_EQ(b.samples, std::vector<double>(4, 0.0));
  b.ResizeSamples(0);
  EXPECT_EQ(b.SampleCount(), 0);
  EXPECT_TRUE(b.samples.empty());
}

TEST(SaveDialog, ShowsFolderAndNameWithoutExtension) {
  struct Case {
    int kind;
    const char* individual;
    const char* common;
    const char* name;
    const char* kindText;
    const char* folder;
    const char* shown;
  };
  // Kind 1 shows the common folder, kind 0 the individual one even when empty. The name is cut at
  // ".vkwv" in either case, so "a.vkwv.txt" shows as "a".
  const Case cases[] = {
      {1, "/ind", "C:/common", "quake.vkwv", "共通データフォルダ", "C:/common", "quake"},
      {0, "", "/common", "w1", "個別データフォルダ", "", "w1"},
      {0, "/ind", "/common", "Wave.VKWV", "個別データフォルダ", "/ind", "Wave"},
      {0, "/ind", "/common", "a.vkwv.txt", "個別データフォルダ", "/ind", "a"},
  };
  for (const Case& c : cases) {
    SaveWaveNameRequest r;
    r.folderKind = c.kind;
    r.individualFolder = c.individual;
    r.commonFolder = c.common;
    r.fileName = c.name;
    const SaveDialogTexts t = MakeSaveDialogTexts(r);
    EXPECT_EQ(t.folderKindText, c.kindText) << c.name;
    EXPECT_EQ(t.folderText, c.folder) << c.name;
    EXPECT_EQ(t.fileName, c.shown) << c.name;
  }
}

}  // namespace
