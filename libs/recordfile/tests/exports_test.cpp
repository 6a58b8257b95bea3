// Outside callers bind the libraries by name: each exports exactly its functions and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

// Reads the names of the functions that each of the four built libraries exports and compares them
// with a fixed set. A missing name fails just as an extra one does, so a new export has to be
// entered here too.
TEST(Exports, EachLibraryExportsExactlyItsFunctions) {
  struct Case {
    const char* library;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {LUMBRA_D_SO,
       {"LBR_FileCreate", "LBR_FileOpen", "LBR_FileClose", "LBR_FileDelete", "LBR_FileLength", "LBR_SetFileLength",
        "LBR_Read", "LBR_Write", "LBR_GetError"}},
      {LUMBRA_A_SO,
       {"LBR_TypeAGetAll", "LBR_TypeASetAll", "LBR_TypeAGetRecord", "LBR_TypeASetRecord", "LBR_TypeAGetRecordF",
        "LBR_TypeASetRecordF", "LBR_TypeAGetDataBlockNum"}},
      {LUMBRA_B_SO, {"LBR_TypeBGetRecord", "LBR_TypeBSetRecord", "LBR_TypeBSetAllRecord"}},
      {LUMBRA_C_SO, {"LBR_TypeCGetRecord", "LBR_TypeCSetRecord"}},
  };
  for (const Case& c : cases) {
    // Puts the library into the failure message, since all cases share one check.
    SCOPED_TRACE(c.library);
    EXPECT_EQ(testsupport::ExportedFunctions(c.library), c.names);
  }
}

}  // namespace
