// Outside callers bind the libraries by name: each exports exactly its functions and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Defined dynamic symbols of a shared library, or an empty set with `ok` false when nm cannot run.
std::set<std::string> DefinedSymbols(const std::string& library, bool& ok) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + library + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ok = pipe != nullptr;
  if (!ok) return names;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const size_t space = s.rfind(' ');
    if (space != std::string::npos) names.insert(s.substr(space + 1));
  }
  ok = pclose(pipe) == 0;
  return names;
}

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
    SCOPED_TRACE(c.library);
    bool ok = false;
    std::set<std::string> got = DefinedSymbols(c.library, ok);
    if (!ok) GTEST_SKIP() << "nm is not available";
    // The linker's own section markers are not exports.
    for (const char* marker : {"_init", "_fini", "_edata", "_end", "__bss_start"}) got.erase(marker);
    EXPECT_EQ(got, c.names);
  }
}

}  // namespace
