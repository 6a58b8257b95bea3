// The device catalogues as the desktop reads them to refuse a device entry where it is typed:
// the same files the solver programs read, and an entry held exactly when the solvers would find
// it.
#include <gtest/gtest.h>

#include <string>

#include "DeviceParameters.h"
#include "InstalledCatalogues.h"
#include "solvercore/catalogue.h"
#include "testsupport.h"

namespace {

// Every code whose grid has an entry column reads the file the solver programs read for it (the
// input families none).
TEST(InstalledCatalogues, EveryEntryColumnNamesTheFileTheSolversRead) {
  int codes = 0;
  for (const pallix::DeviceDeclaration& d : pallix::kDeviceDeclarations) {
    bool entry = false;
    for (const pallix::DeviceParameter& p : d.parameters) entry |= p.key != nullptr && std::string(p.key) == "entry";
    if (!entry) continue;
    ++codes;
    SCOPED_TRACE(d.code);
    const int32_t reading = d.code >= 200 && d.code <= 217 ? d.code - 100 : d.code;
    const char* family = core::DeviceCatalogueFileName(reading);
    const char* numbered = core::NumberedCatalogueFileName(d.code);
    EXPECT_EQ(CatalogueFileOf(d.code), family ? family : numbered ? numbered
                                                                  : "");
    if (CatalogueFileOf(d.code).empty()) {
      EXPECT_NE(CatalogueEntryRefusal(d.code, 1, "/nowhere"), "") << "an input family has no tables here";
    }
  }
  EXPECT_EQ(codes, 46);
}

TEST(InstalledCatalogues, AnEntryIsHeldWhereTheSolversFindIt) {
  testsupport::ScratchDir dir;
  // A family file: the name lines of every family its reader takes; value lines, comments and
  // the sections of the other reader hold no entry.
  testsupport::WriteBytes(dir.file("BSHDRB01.KX5"),
                          "*HDR1\r\n"
                          "C a comment\r\n"
                          "         2         1         1         1         0         0  HDR-2\r\n"
                          "*HDR1Data\r\n"
                          "         5         1         1       0.0       1.0\r\n"
                          "*LPR1     \r\n"
                          "         7,1,1,1,0,0,LPR-7\r\n"
                          "*ERB1\r\n"
                          "         9         1         1         1         0         0  ERB-9\r\n");
  // The files of the other reader: only its families (*ERB1, *HDK1) name entries.
  const std::string otherReader = "*HDR1\r\n"
                                  "         3         1         1         1         0         0  HDR-3\r\n"
                                  "*HDK1\r\n"
                                  "         4         1         1         1         1         1  HDK-4\r\n"
                                  "*HDK1Data\r\n"
                                  "         6         1         1       0.0       1.0\r\n";
  testsupport::WriteBytes(dir.file("BSHDRK01.KX5"), otherReader);
  testsupport::WriteBytes(dir.file("BSERRB01.KX5"), "*HDR1\r\n"
                                                    "         1         1         1         1         0         0  HDR-1\r\n");
  // A numbered file: every line a row, its first field the number.
  testsupport::WriteBytes(dir.file("CLB10051.KX5"), "        11       150.0\r\n\r\n       250,300.0\r\n");
  const struct {
    int32_t code;
    int entry;
    bool held;
  } cases[] = {
      {101, 2, true},
      {201, 2, true},
      {101, 7, true},
      {101, 5, false},
      {101, 9, false},
      {101, 21, false},
      {10051, 11, true},
      {10051, 250, true},
      {10051, 0, false},
      {10051, 12, false},
      {301, 4, true},
      {301, 3, false},
      {301, 6, false},
      // 151 reads entry 1 of its file, whose *HDR1 section its reader passes over.
      {151, CatalogueEntryOf(151, 4), false},
      // Entry 1 of the catalogue of 117, which no file holds here.
      {117, CatalogueEntryOf(117, 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " entry " << c.entry);
    EXPECT_EQ(CatalogueEntryRefusal(c.code, c.entry, dir.path()).empty(), c.held)
        << CatalogueEntryRefusal(c.code, c.entry, dir.path());
  }
  EXPECT_EQ(CatalogueEntryOf(117, 6), 1);
  EXPECT_EQ(CatalogueEntryOf(101, 6), 6);
  // Codes without a catalogue entry are never refused here.
  EXPECT_EQ(CatalogueEntryRefusal(91, 3, dir.path()), "");
}

}  // namespace
