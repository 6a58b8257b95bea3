/*
 * Converts text between CP932, UTF-8 and UTF-16LE, and searches, cuts and folds CP932 text without
 * mistaking the second byte of a character for an ASCII one. Conversions run through Convert and
 * succeed whole or give false; ASCII text skips it between CP932 and UTF-8. The other functions
 * walk from the start of the text, since a byte's role follows from the bytes before it. The path
 * functions rest on FindLastSeparator and FindLastChar, and no state is kept between calls.
 */
#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

// One conversion through iconv; false on any byte sequence that does not convert.
bool Convert(const char* to, const char* from, const char* data, size_t size, std::string& out) {
  // Cleared first, so a failed conversion leaves it empty; `data` must therefore not point into
  // `out`.
  out.clear();
  if (size == 0) return true;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result;
  result.resize(size * 4 + 16);
  char* in = const_cast<char*>(data);
  size_t in_left = size;
  char* dst = result.data();
  size_t out_left = result.size();
  bool ok = true;
  while (in_left > 0) {
    size_t r = iconv(cd, &in, &in_left, &dst, &out_left);
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // iconv has already moved `in` and `dst` past what it converted, so the loop resumes
        // there. `dst` is worked out anew because the resize may move the string's storage.
        size_t used = result.size() - out_left;
        result.resize(result.size() * 2);
        dst = result.data() + used;
        out_left = result.size() - used;
        continue;
      }
      // This covers a character cut off at the end of the input as well as an invalid one.
      ok = false;
      break;
    }
  }
  if (ok) {
    // Flush any shift state.
    size_t r = iconv(cd, nullptr, nullptr, &dst, &out_left);
    if (r == static_cast<size_t>(-1)) ok = false;
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(result.size() - out_left);
  out = std::move(result);
  return true;
}

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the character starting at s[i]: 2 for a lead byte followed by a trail byte.
inline size_t CharLength(std::string_view s, size_t i) {
  // A lead byte that ends the text counts as one byte, which keeps the callers' steps inside the
  // text. `i` must stand at the start of a character.
  return (IsCp932LeadByte(Byte(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

template <typename Fold>
std::string FoldCase(std::string_view s, Fold fold) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLength(out, i);
    // Two-byte characters are passed over whole: in 83 61 the second byte equals 'a', and folding
    // it would give another character.
    if (n == 1) out[i] = fold(out[i]);
    i += n;
  }
  return out;
}

}  // namespace

bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void ReplaceTfWithKn(std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;  // the trail byte may look like 't'
      continue;
    }
    // Both units have two letters, so the length stays the same: "10tf/m" becomes "10kN/m". Only
    // lower-case "tf" matches.
    if (text[i] == 't' && text[i + 1] == 'f') {
      text[i] = 'k';
      text[i + 1] = 'N';
      ++i;
    }
  }
}

size_t CopyCp932(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  // One byte is kept for the terminator. With size 4 and two two-byte characters the limit is 3:
  // the first fits, the second would reach 4, so 2 bytes are copied and no character is split.
  const size_t limit = static_cast<size_t>(size) - 1;
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = IsCp932LeadByte(Byte(text[n])) && n + 1 < text.size() ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

// Both encodings give the bytes below 0x80 the ASCII characters: a text of them alone is the same
// bytes in either, with no converter to open (and its module to load, at a program's start).
bool AsciiOnly(std::string_view in) {
  // The high bit survives the OR if one byte has it. An empty text gives 0 and counts as ASCII.
  unsigned char any = 0;
  for (char c : in) any |= Byte(c);
  return any < 0x80;
}

bool Cp932ToUtf8(std::string_view in, std::string& out) {
  if (AsciiOnly(in)) {
    out.assign(in);
    return true;
  }
  return Convert("UTF-8", "CP932", in.data(), in.size(), out);
}

bool Utf8ToCp932(std::string_view in, std::string& out) {
  if (AsciiOnly(in)) {
    out.assign(in);
    return true;
  }
  return Convert("CP932", "UTF-8", in.data(), in.size(), out);
}

bool Utf16LeToCp932(std::u16string_view in, std::string& out) {
  // The units are laid out low byte first by hand, to match the "UTF-16LE" named below on any
  // host.
  std::string bytes;
  bytes.reserve(in.size() * 2);
  for (char16_t u : in) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>((u >> 8) & 0xFF));
  }
  return Convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), out);
}

// An empty result stands for a failed conversion as well as for empty input; Cp932ToUtf8 tells
// them apart.
std::string Utf8(std::string_view cp932) {
  std::string out;
  return Cp932ToUtf8(cp932, out) ? out : std::string();
}

std::string Cp932(std::string_view utf8) {
  std::string out;
  return Utf8ToCp932(utf8, out) ? out : std::string();
}

size_t FindChar(std::string_view s, char c, size_t from) {
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLength(s, i);
    // The walk starts at 0 even for a later `from`, since `from` alone does not tell whether it
    // falls inside a character.
    if (n == 1 && i >= from && s[i] == c) return i;
    i += n;
  }
  return std::string_view::npos;
}

size_t FindLastChar(std::string_view s, char c) {
  // Searched forwards, keeping the last match: read backwards, a trail byte could pass for `c`.
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLength(s, i);
    if (n == 1 && s[i] == c) found = i;
    i += n;
  }
  return found;
}

size_t FindLastSeparator(std::string_view path) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < path.size();) {
    size_t n = CharLength(path, i);
    // The length test matters for characters such as 83 5C, whose second byte equals a backslash.
    if (n == 1 && (path[i] == '/' || path[i] == '\\')) found = i;
    i += n;
  }
  return found;
}

void SplitPath(std::string_view path, std::string& folder, std::string& file) {
  size_t sep = FindLastSeparator(path);
  if (sep == std::string_view::npos) {
    folder.clear();
    file.assign(path);
  } else {
    // The separator goes to neither part: "a/b/" gives "a/b" and an empty file, while "/a" gives
    // an empty folder, as a path without a separator does.
    folder.assign(path.substr(0, sep));
    file.assign(path.substr(sep + 1));
  }
}

std::string Extension(std::string_view path) {
  size_t sep = FindLastSeparator(path);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // Only the name is searched, so the dot in "v1.2/data" does not count.
  size_t dot = FindLastChar(name, '.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

std::string RemoveExtension(std::string_view path) {
  size_t sep = FindLastSeparator(path);
  size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  // The dot is counted from `start`: for "v1.2/a.txt" start is 5 and dot is 1, so the first 6
  // bytes, "v1.2/a", remain.
  size_t dot = FindLastChar(path.substr(start), '.');
  return dot == std::string_view::npos ? std::string(path) : std::string(path.substr(0, start + dot));
}

std::string ToUpperAscii(std::string_view s) { return FoldCase(s, UpperAscii); }
std::string ToLowerAscii(std::string_view s) { return FoldCase(s, LowerAscii); }

int CompareNoCase(std::string_view a, std::string_view b) {
  std::string ua = ToUpperAscii(a);
  std::string ub = ToUpperAscii(b);
  // Bytes compare as unsigned values; when the common part is equal, the shorter text comes first.
  int r = std::memcmp(ua.data(), ub.data(), std::min(ua.size(), ub.size()));
  if (r != 0) return r < 0 ? -1 : 1;
  if (ua.size() == ub.size()) return 0;
  return ua.size() < ub.size() ? -1 : 1;
}

bool HasExtensionNoCase(std::string_view path, std::string_view ext) {
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  size_t sep = FindLastSeparator(path);
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // Extension gives "" both for "a" and for "a."; this test lets an empty `ext` match only the
  // second.
  if (FindLastChar(name, '.') == std::string_view::npos) return false;
  return CompareNoCase(Extension(path), ext) == 0;
}

}  // namespace plat
