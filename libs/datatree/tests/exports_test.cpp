// The library's dynamic symbol table holds exactly its C entry points: no C++ names leak.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "testsupport.h"

namespace {

// clang-format off
const std::set<std::string> kExpected = {
    "CreateCData2", "DeleteCData2", "CreateCData2Ext", "DeleteCData2Ext",
    "GetCData2No", "SetCData2No", "GetCData2Name", "SetCData2Name",
    "GetCData2ArraySize", "SetCData2", "SetCData2DoubleArray", "SetCData2LongArray", "SetCData2StrArray",
    "SetCData2ExtCData2Array",
    "GetCData2DoubleData", "SetCData2DoubleData", "GetCData2LongData", "SetCData2LongData",
    "GetCData2StrData", "SetCData2StrData",
    "CopyCData2", "CopyCData2Ext", "CompareCData2", "CompareCData2Ext",
    "GetCData2ExtSize", "GetCData2ExtData", "FindCData2ExtData", "FindCData2ExtDataFromName",
    "AddCData2ExtDataType1", "AddCData2ExtDataType2", "AddCData2ExtDataType3", "InsertCData2ExtData",
    "EraseCData2ExtData", "ReleaseAllCData2ExtData", "SwapCData2Ext", "SetCData2ExtKindFlg",
    "SerializeCData2", "SerializeCData2Ext", "SerializeCData2Old", "SerializeCData2ExtOld",
    "ReadCData2ExtCArchive", "WriteCData2ExtCArchive", "ReadCData2ExtFile", "WriteCData2ExtFile",
    "CreateCDataFile", "OpenCDataFile", "ReadCDataFile", "WriteCDataFile", "CloseCDataFile", "DeleteCDataFile",
    "ReadCData2ExtXml", "WriteCData2ExtTextFile",
};
// clang-format on

TEST(Exports, ExactlyTheDataTreeFunctions) {
  // The literal count guards the list itself: a name entered twice collapses in the set, and one
  // dropped by mistake shrinks it, so either edit shows up here before the library is looked at.
  // Adding an entry point means changing both the list and this number.
  EXPECT_EQ(kExpected.size(), 52u);
  // Equality of the two sets works in both directions: an exported name that is not listed fails
  // the test, and so does a listed name that the library no longer exports.
  EXPECT_EQ(testsupport::ExportedFunctions(LODRIC_SO), kExpected);
}

}  // namespace
