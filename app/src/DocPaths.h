// Path pieces the document derives from CP932 paths ('/' or '\' separators, multibyte-aware).
#pragma once

#include <string>
#include <string_view>

namespace docpath {

// Up to the last separator; "" when there is none.
std::string Folder(std::string_view path);
// After the last separator.
std::string FileName(std::string_view path);
// A file name that stays inside the folder it is joined to: not empty, no separator, not "."
// or "..", no zero byte.
bool IsPlainFileName(std::string_view name);
// A relative path that stays inside the folder it is joined to: one or more plain file names
// (as above, and without a drive colon) separated by '/' or '\'.
bool IsRelativePathInside(std::string_view path);
// The path for a title bar: whole up to 50 bytes, otherwise the head up to the first separator
// after the third character, "....", and the last three components.
std::string ShortTitlePath(std::string_view path);

}  // namespace docpath
