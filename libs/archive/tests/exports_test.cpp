// The library's dynamic symbol table holds exactly its C entry points.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

TEST(PakrellExports, ExactlyTheFiveFunctions) {
  const std::set<std::string> expected = {
      "DoPakrellDecompress", "DoPakrellDecompress2", "DoPakrellDecomFile", "DoPakrellDecomBYTE",
      "CountPakrellFile",
  };
  FILE* p = popen("nm -D --defined-only '" PAKRELL_SO "'", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  std::set<std::string> found;
  std::istringstream lines(out);
  std::string address, type, name;
  while (lines >> address >> type >> name) {
    if (name.rfind("_", 0) == 0) continue;  // linker symbols
    found.insert(name);
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
