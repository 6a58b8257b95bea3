/*
 * Checks how CSV files are read and written, and what a plot document deletes when it goes. The
 * CSV tests put raw bytes in a scratch folder, read them into records and compare fields, counts
 * or rewritten bytes. Message boxes are recorded, so a test can count the errors reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "QuorDoc.h"
#include "testsupport.h"

namespace {

using namespace ondrel;

std::string Field(CQuorCsvFile& file, size_t record, size_t field) {
  return file.records[record]->GetToken(field);
}

TEST(CsvFile, QuotedFieldsReadWholeAndWriteQuoted) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  // CRLF, a bare LF and the end of the file each close a record, so this gives three. The comma
  // inside quotes stays in its field, and two commas in a row give an empty one.
  testsupport::WriteBytes(dir.file("in.csv"), "a,\"b,c\"\r\n1,,\"地震\"\nlast");
  CQuorCsvFile file;
  ASSERT_EQ(file.ReadCsv(dir.file("in.csv")), 1);
  ASSERT_EQ(file.records.size(), 3u);
  ASSERT_EQ(file.records[0]->GetCount(), 2u);
  EXPECT_EQ(Field(file, 0, 1), "b,c");
  EXPECT_EQ(file.records[1]->GetCount(), 3u);

  ASSERT_EQ(file.WriteCsv(dir.file("out.csv")), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("out.csv")),
            "\"a\",\"b,c\"\r\n\"1\",\"\",\"地震\"\r\n\"last\"\r\n");
  // Writing leaves the records as they were read.
  ASSERT_EQ(file.WriteCsv(dir.file("again.csv")), 1);
  EXPECT_EQ(testsupport::ReadBytes(dir.file("again.csv")), testsupport::ReadBytes(dir.file("out.csv")));
  EXPECT_TRUE(rec.boxes.empty());
}

TEST(CsvFile, RangeSkipsAndStops) {
  testsupport::ScratchDir dir;
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "line" + std::to_string(i) + "\n";
  testsupport::WriteBytes(dir.file("ten.csv"), text);
  CQuorCsvFile file;
  // Skips 2 lines and takes 3, so line3 to line5 remain.
  ASSERT_EQ(file.ReadCsvRange(dir.file("ten.csv"), 2, 3), 1);
  ASSERT_EQ(file.records.size(), 3u);
  EXPECT_EQ(Field(file, 0, 0), "line3");
  EXPECT_EQ(Field(file, 2, 0), "line5");
  // A count of -1 sets no limit: 10 - 8 = 2 records, which replace the earlier three.
  ASSERT_EQ(file.ReadCsvRange(dir.file("ten.csv"), 8, -1), 1);
  EXPECT_EQ(file.records.size(), 2u);
  ASSERT_EQ(file.ReloadCsv(), 1);
  EXPECT_EQ(file.records.size(), 10u);
}

TEST(CsvFile, OpenFailuresAreReportedWhenAsked) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  CQuorCsvFile file;
  EXPECT_EQ(file.ReadCsv(dir.file("missing.csv")), 0);
  EXPECT_EQ(rec.boxes.size(), 1u);
  // Silences failed reads; the failed write below still adds a box.
  file.errorFlags = 0;
  EXPECT_EQ(file.ReadCsv(dir.file("missing.csv")), 0);
  EXPECT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(file.WriteCsv(dir.file("no/such/folder.csv")), 0);
  EXPECT_EQ(rec.boxes.size(), 2u);
}

struct Counted : CObjID {
  explicit Counted(int& deaths) : deaths(deaths) {}
  ~Counted() override { ++deaths; }
  int& deaths;
};

TEST(PlotDocument, DestroysWhatItOwnsOnce) {
  int deaths = 0;
  Counted kept(deaths);
  {
    CQuorCtrl ctrl;
    CQuorDoc& doc = *ctrl.doc;
    doc.owned.push_back(std::make_unique<Counted>(deaths));
    doc.flagged.emplace_back(new Counted(deaths), 1);
    doc.flagged.emplace_back(&kept, 0);
    auto* shared = new Counted(deaths);
    // One pointer stands here twice yet dies once: 1 owned + 1 flagged 1 + 2 shared = 4, while
    // kept, flagged 0, is left alone.
    doc.shared = {shared, shared, new Counted(deaths)};
  }
  EXPECT_EQ(deaths, 4);
}

}  // namespace
