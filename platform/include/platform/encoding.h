// Text encoding helpers. Every string inside the suite is a CP932 (Shift-JIS) byte string;
// these are the only places where it is converted or scanned character by character.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// True for the first byte of a two-byte CP932 character.
bool IsCp932LeadByte(unsigned char c);

// Every "tf" of `text` (a unit in a label) made "kN"; a trail byte that reads as 't' is no match.
void ReplaceTfWithKn(std::string& text);

// Copies `text` into a caller's buffer of `size` bytes, terminating zero included; a two-byte
// character that does not fit whole is left out rather than cut in half. Gives the bytes copied
// (0 and nothing written without a buffer).
size_t CopyCp932(std::string_view text, char* buffer, int size);

// Conversions. They return false, leaving `out` unspecified, when the input holds a byte
// sequence that has no equivalent in the target encoding.
bool Cp932ToUtf8(std::string_view in, std::string& out);
bool Utf8ToCp932(std::string_view in, std::string& out);
bool Utf16LeToCp932(std::u16string_view in, std::string& out);

// Convenience forms for tests and diagnostics: an unconvertible input gives "".
std::string Utf8(std::string_view cp932);
std::string Cp932(std::string_view utf8);

// Multibyte-aware searches: a trail byte that happens to equal `c` is never a match.
// They give std::string_view::npos when there is none.
size_t FindChar(std::string_view s, char c, size_t from = 0);
size_t FindLastChar(std::string_view s, char c);
// Last path separator, '/' or '\\'.
size_t FindLastSeparator(std::string_view path);

// Splits at the last separator: "a/b/c.txt" -> "a/b", "c.txt"; "c.txt" -> "", "c.txt".
void SplitPath(std::string_view path, std::string& folder, std::string& file);
// The file part's extension without the dot ("" when there is none).
std::string Extension(std::string_view path);
// The path without its extension (and without the dot).
std::string RemoveExtension(std::string_view path);

// ASCII letters folded to upper case; bytes of two-byte characters are left alone.
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// Case-insensitive comparison (ASCII letters only, multibyte-aware): <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
// True when the path's extension equals `ext` ignoring ASCII case; `ext` may start with '.'.
bool HasExtensionNoCase(std::string_view path, std::string_view ext);

}  // namespace plat
