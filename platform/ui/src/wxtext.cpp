/*
 * Converts between the program's code page 932 bytes and the toolkit's wxString, going through
 * UTF-8 in both directions. ToWx and FromWx try the whole string first and fall back to single
 * characters when that fails, so a bad character costs only itself; TryFromWx reports the failure
 * to its caller instead.
 */
#include "platform/ui/wxtext.h"

#include "platform/encoding.h"

namespace plat::ui {

namespace {

inline bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace

wxString ToWx(std::string_view cp932) {
  std::string utf8;
  if (Cp932ToUtf8(cp932, utf8)) return wxString::FromUTF8(utf8.data(), utf8.size());
  // Damaged text: convert character by character and mark what does not convert.
  wxString out;
  for (size_t i = 0; i < cp932.size();) {
    const auto c = static_cast<unsigned char>(cp932[i]);
    size_t n = 1;
    // A lead byte at the end of the text, or before a byte that cannot trail, is taken alone: in
    // 0x83 0x0A the line break keeps its own turn.
    if (IsCp932LeadByte(c) && i + 1 < cp932.size() && IsTrailByte(static_cast<unsigned char>(cp932[i + 1])))
      n = 2;
    if (Cp932ToUtf8(cp932.substr(i, n), utf8))
      out += wxString::FromUTF8(utf8.data(), utf8.size());
    else
      out += wxUniChar(0xFFFD);
    i += n;
  }
  return out;
}

std::string FromWx(const wxString& text) {
  std::string out;
  if (TryFromWx(text, out)) return out;
  out.clear();
  std::string one;
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    const wxString character(*it);  // owns the buffer utf8_str() hands out
    const wxScopedCharBuffer utf8 = character.utf8_str();
    out += Utf8ToCp932(std::string_view(utf8.data(), utf8.length()), one) ? one : std::string("?");
  }
  return out;
}

bool TryFromWx(const wxString& text, std::string& cp932) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return Utf8ToCp932(std::string_view(utf8.data(), utf8.length()), cp932);
}

}  // namespace plat::ui
