#include "platform/ui/wxtext.h"

#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

// Narrow literals are CP932 bytes (the build's execution charset); wide ones are the characters.
struct RoundTrip {
  const char* cp932;
  const wchar_t* text;
};

TEST(WxText, RoundTripsThroughDisplayText) {
  const RoundTrip cases[] = {
      {"", L""},
      {"ASCII 1.5 kN/m", L"ASCII 1.5 kN/m"},
      // Trail byte 0x5C ('\') and trail bytes that are ASCII letters.
      {"表示", L"表示"},
      {"ソフト", L"ソフト"},
      {"能力", L"能力"},
      {"\x83\x5C", L"ソ"},
      {"\x95\x5C", L"表"},
      // Half-width katakana are single bytes 0xA1-0xDF.
      {"\xB1\xB2\xB3", L"ｱｲｳ"},
      {"ｶﾀｶﾅ ﾃｽﾄ", L"ｶﾀｶﾅ ﾃｽﾄ"},
      // CP932's own characters: circled digits, NEC and IBM extensions.
      {"①②", L"①②"},
      {"\x87\x40", L"①"},
      {"髙", L"髙"},
      {"～", L"～"},
      {"C:\\Data\\解析.mav", L"C:\\Data\\解析.mav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::Hex(c.cp932));
    const wxString shown = plat::ui::ToWx(c.cp932);
    EXPECT_EQ(shown, wxString(c.text));
    EXPECT_EQ(plat::ui::FromWx(shown), c.cp932);
    std::string strict;
    EXPECT_TRUE(plat::ui::TryFromWx(shown, strict));
    EXPECT_EQ(strict, c.cp932);
  }
}

TEST(WxText, DamagedBytesStayVisible) {
  // A lone lead byte at the end and an undefined byte: the good characters survive around them.
  EXPECT_EQ(plat::ui::ToWx("解\x88"), wxString(L"解\uFFFD"));
  EXPECT_EQ(plat::ui::ToWx("a\xA0z"), wxString(L"a\uFFFDz"));
}

TEST(WxText, CharactersOutsideCp932) {
  const wxString text(L"層\u00E9\u20AC\U0001F600x");
  EXPECT_EQ(plat::ui::FromWx(text), std::string("層???x"));
  std::string strict;
  EXPECT_FALSE(plat::ui::TryFromWx(text, strict));
}

}  // namespace
