#include "platform/ui/wxtext.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "platform/ui/wrap.h"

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

// Ten pixels a narrow character, twenty a wide one.
int Cells(const wxString& s) {
  int w = 0;
  for (wxUniChar c : s) w += c.GetValue() > 0x7F ? 20 : 10;
  return w;
}

TEST(WrapToWidth, BreaksJapaneseTextThatHasNoBlanks) {
  struct Case {
    const wchar_t* text;
    int width;
    const wchar_t* wrapped;
  };
  const Case cases[] = {
      // Six wide characters to a line of 120 pixels.
      {L"記録が整数のカウント値のときの読み込み倍率です", 120, L"記録が整数の\nカウント値の\nときの読み込\nみ倍率です"},
      // Punctuation stays at the end of its line; the character before it goes down with it.
      {L"地震波名を入力して、下さい", 200, L"地震波名を入力して、\n下さい"},
      {L"地震波名を入力し、て下さい", 160, L"地震波名を入力\nし、て下さい"},
      {L"ああああああああ「名」", 180, L"ああああああああ\n「名」"},
      // Latin words break at blanks; a word without one breaks where it overflows.
      {L"alpha beta gamma", 100, L"alpha beta\ngamma"},
      {L"abcdefghijkl", 50, L"abcde\nfghij\nkl"},
      // A path breaks after a slash; a mixed line between a wide and a narrow character.
      {L"/data/waves/elcentro.txt", 120, L"/data/waves/\nelcentro.txt"},
      {L"QT47 accファイル", 90, L"QT47 acc\nファイル"},
      // Breaks already there stay; a short text is left alone.
      {L"一行目\n二行目です", 200, L"一行目\n二行目です"},
      {L"済", 100, L"済"},
      {L"", 100, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(wxString(c.text).utf8_str().data());
    const wxString wrapped = plat::ui::WrapToWidth(c.text, c.width, Cells);
    EXPECT_EQ(wrapped, wxString(c.wrapped));
    for (const wxString& line : wxSplit(wrapped, '\n', 0)) EXPECT_LE(Cells(line), c.width) << line.utf8_str().data();
  }
}
