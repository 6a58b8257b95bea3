// The library's dynamic symbol table holds exactly its C entry points: no C++ names leak.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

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

// Symbols the linker itself defines in every shared object.
bool IsLinkerSymbol(const std::string& name) {
  return name == "_init" || name == "_fini" || name == "_edata" || name == "_end" || name == "__bss_start" ||
         name.rfind("__", 0) == 0;
}

TEST(Exports, ExactlyTheDataTreeFunctions) {
  FILE* p = popen("nm -D --defined-only '" LODRIC_SO "'", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;

  std::set<std::string> found;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    fields >> address >> type >> name;
    if (name.empty() || IsLinkerSymbol(name)) continue;
    found.insert(name);
    if (kExpected.count(name)) {
      EXPECT_EQ(type, "T") << name;
    }
  }
  EXPECT_EQ(kExpected.size(), 52u);
  EXPECT_EQ(found, kExpected);
}

}  // namespace
