// The exporters' file names: every name they form is told as theirs, and names the engineer
// gave alike are not.
#include <gtest/gtest.h>

#include "platform/textfile.h"
#include "resultcases/exportnames.h"

namespace {

using namespace resultcases;

// The response table, animation and folder names come from the library's own forming functions.
// The history table forms are spelled out here, so a new or changed form has to be added by hand.
TEST(ExportNames, EveryNameTheExportersFormIsTheirs) {
  for (int g = 1; g <= kMaxAnalysisGroups; ++g) {
    EXPECT_TRUE(IsResponseTableName(ResponseTableName("応答", g), "応答")) << g;
    for (int j = 1; j <= kMaxWaveNumber; ++j)
      ASSERT_TRUE(IsAnimationFileName(DisplacementHistoryName(g, j), "shear3")) << g << "-" << j;
  }
  for (int n = 1; n <= kMaxWaveNumber; ++n) EXPECT_TRUE(IsHistoryFolderName(HistoryFolderName(n))) << n;
  // Going past 99 matters: %02d sets only a least width, so item 100 gives Fl-100.csv, which must
  // still be recognised.
  for (int i = 1; i <= 250; ++i) {
    for (const char* form : {"Fl-%02d.csv", "Fe-%02d.csv", "Fm-%03d.csv", "Bm-%02d.csv", "Sw-X%02d.csv", "Sw-Y%02d.csv",
                             "Rc-X%02d.csv", "Rc-Y%02d.csv"})
      ASSERT_TRUE(IsHistoryTableName(plat::Format(form, i))) << plat::Format(form, i);
    // The two numbers run together without a separator: 1 and 100 give Ma-X01100.csv, five digits
    // instead of four.
    for (int f : {1, 9, 10, 50})
      for (const char* form : {"Ma-X%02d%02d.csv", "Ma-Y%02d%02d.csv", "El-X%02d%02d.csv", "El-Y%02d%02d.csv"})
        ASSERT_TRUE(IsHistoryTableName(plat::Format(form, f, i))) << plat::Format(form, f, i);
  }
  for (const char* name : {"Base-Sw.csv", "Base-Rc.csv", "Wave.csv", "Energy.csv"})
    EXPECT_TRUE(IsHistoryTableName(name));
  for (const char* name : {"shear3.FL3", "shear3.ST3", "shear3.MDV"}) EXPECT_TRUE(IsAnimationFileName(name, "shear3"));
}

TEST(ExportNames, NamesGivenAlikeAreNotTheirs) {
  for (const char* name : {"応答01.csv", "応答1.csv", "応答2024.csv", "応答 0.csv", "応答21.csv", "応答 1.CSV", "応答.csv",
                           "応答 1.csv.bak", "応答まとめ.csv", "固有 1.csv", "応答  1.csv"})
    EXPECT_FALSE(IsResponseTableName(name, "応答")) << name;
  for (const char* name : {"History(0)", "History(01)", "History(100)", "History()", "History(1", "history(1)"})
    EXPECT_FALSE(IsHistoryFolderName(name)) << name;
  // Padding must match exactly: %02d writes 1 as 01, so Fl-1.csv and Fl-001.csv are both foreign.
  // Ma-X012.csv has three digits where two padded numbers give at least four.
  for (const char* name : {"Fl-1.csv", "Fl-001.csv", "Fl-00.csv", "Fm-01.csv", "Fl-01.txt", "Fl-01.csv~", "Ma-X1.csv",
                           "Ma-X012.csv", "Ma-X0001.csv", "El-Z0101.csv", "wave.csv", "notes.csv", "Fl-01 (2).csv"})
    EXPECT_FALSE(IsHistoryTableName(name)) << name;
  for (const char* name : {"shear3.fl3", "other.FL3", "shear3.FL3.bak", "Histry(01-1).DA3", "Histry(1-0).DA3",
                           "Histry(1).DA3", "Histry(21-1).DA3", "History(1-1).DA3"})
    EXPECT_FALSE(IsAnimationFileName(name, "shear3")) << name;
  // With an empty model name, the bare extension would equal name plus extension, so it has to be
  // refused.
  EXPECT_FALSE(IsAnimationFileName(".FL3", ""));
}

}  // namespace
