#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct SplitCase {
  const char* path;
  const char* folder;
  const char* file;
};

TEST(Encoding, SplitPathNeverSplitsInsideATwoByteCharacter) {
  // 表 (95 5C) and ソ (83 5C) carry '\' as their trail byte.
  const SplitCase cases[] = {
      {"表示ソフト/データ.vkpd", "表示ソフト", "データ.vkpd"},
      {"a/表/ソ", "a/表", "ソ"},
      {"表示ソフト", "", "表示ソフト"},
      {"c:\\work\\表.txt", "c:\\work", "表.txt"},
      {"/", "", ""},
  };
  for (const auto& c : cases) {
    std::string folder, file;
    plat::SplitPath(c.path, folder, file);
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(file, c.file) << c.path;
  }
}

TEST(Encoding, RoundTripsThroughUtf8) {
  std::string cp = "表示ソフト ｱｲｳ abc";
  std::string utf8, back;
  ASSERT_TRUE(plat::Cp932ToUtf8(cp, utf8));
  EXPECT_EQ(utf8, "\xE8\xA1\xA8\xE7\xA4\xBA\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 \xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3 abc");
  ASSERT_TRUE(plat::Utf8ToCp932(utf8, back));
  EXPECT_EQ(back, cp);
}

// Every byte below 0x80 (the backslash and the tilde too, which some Shift-JIS tables take for
// the yen sign and the overline) is its ASCII character in both encodings, alone or beside a
// two-byte character.
TEST(Encoding, AsciiIsTheSameBytesInBothEncodings) {
  std::string ascii;
  for (int c = 0; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
  std::string utf8, back;
  ASSERT_TRUE(plat::Cp932ToUtf8(ascii, utf8));
  EXPECT_EQ(utf8, ascii);
  ASSERT_TRUE(plat::Utf8ToCp932(ascii, back));
  EXPECT_EQ(back, ascii);
  ASSERT_TRUE(plat::Cp932ToUtf8(ascii + "表", utf8));
  EXPECT_EQ(utf8, ascii + "\xE8\xA1\xA8");
  ASSERT_TRUE(plat::Utf8ToCp932(utf8, back));
  EXPECT_EQ(back, ascii + "表");
}

TEST(Encoding, RejectsWhatCannotBeConverted) {
  std::string out;
  EXPECT_FALSE(plat::Cp932ToUtf8("\x81", out));              // lead byte without its trail
  EXPECT_FALSE(plat::Utf8ToCp932("\xF0\x9F\x98\x80", out));  // no CP932 equivalent
  EXPECT_FALSE(plat::Utf8ToCp932("\xC3", out));              // broken UTF-8
}

TEST(Encoding, Utf16ToCp932) {
  std::string out;
  ASSERT_TRUE(plat::Utf16LeToCp932(u"表A", out));
  EXPECT_EQ(out, "表A");
}

TEST(Encoding, CaseFoldingLeavesTrailBytesAlone) {
  // ア is 83 41: its trail byte is 'A' and must not be lowered.
  EXPECT_EQ(plat::ToLowerAscii("アB"), "アb");
  EXPECT_EQ(plat::ToUpperAscii("ア\x83\x61"), "ア\x83\x61");
  EXPECT_EQ(plat::CompareNoCase("Wave.KX5", "wave.kx5"), 0);
  EXPECT_NE(plat::CompareNoCase("ア", "\x83\x61"), 0);
  EXPECT_LT(plat::CompareNoCase("a", "B"), 0);
}

TEST(Encoding, Extensions) {
  EXPECT_TRUE(plat::HasExtensionNoCase("dir.x/wave.VKWV", ".vkwv"));
  EXPECT_TRUE(plat::HasExtensionNoCase("wave.vkwv", "VKWV"));
  EXPECT_FALSE(plat::HasExtensionNoCase("dir.vkwv/wave", "vkwv"));
  EXPECT_EQ(plat::Extension("a/b.c/d.txt"), "txt");
  EXPECT_EQ(plat::Extension("a/b.c/d"), "");
  EXPECT_EQ(plat::RemoveExtension("a/b.c/d.txt"), "a/b.c/d");
  EXPECT_EQ(plat::RemoveExtension("a/b.c/d"), "a/b.c/d");
}

TEST(Encoding, FindCharSkipsTrailBytes) {
  std::string s = "表\\x";  // 95 5C 5C 78
  EXPECT_EQ(plat::FindChar(s, '\\'), 2u);
  EXPECT_EQ(plat::FindLastChar("表", '\\'), std::string::npos);
  EXPECT_EQ(plat::FindChar("a,b,c", ',', 2), 3u);
}

// A caller's buffer takes the text up to its size, two-byte characters whole or not at all.
TEST(Encoding, CopyIntoABufferKeepsTwoByteCharactersWhole) {
  const std::string text = "A表B";  // 1 + 2 + 1 bytes
  struct Case {
    int size;
    const char* expected;
  } cases[] = {{1, ""}, {2, "A"}, {3, "A"}, {4, "A表"}, {5, "A表B"}, {64, "A表B"}};
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const size_t copied = plat::CopyCp932(text, buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected) << c.size;
    EXPECT_EQ(copied, std::string(c.expected).size()) << c.size;
  }
  char buffer[4] = "abc";
  EXPECT_EQ(plat::CopyCp932(text, buffer, 0), 0u);
  EXPECT_STREQ(buffer, "abc") << "a buffer of no size is left alone";
  EXPECT_EQ(plat::CopyCp932(text, nullptr, 8), 0u);
  // A lead byte with nothing after it is a byte of its own.
  EXPECT_EQ(plat::CopyCp932(std::string("A\x88"), buffer, 4), 2u);
}

}  // namespace
