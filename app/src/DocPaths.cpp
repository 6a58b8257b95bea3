/*
 * Cuts CP932 paths into pieces by their text alone and tests whether a name or relative path stays
 * inside the folder it is joined to.
 */
#include "DocPaths.h"

#include <vector>

#include "platform/encoding.h"

namespace docpath {

namespace {

// Byte offsets of the separators of a CP932 path, in order.
std::vector<size_t> Separators(std::string_view path) {
  std::vector<size_t> at;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // The second byte of a CP932 character can equal '\' (0x5C), so the pair is skipped whole;
    // otherwise such a character would split a name.
    if (plat::IsCp932LeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') at.push_back(i);
  }
  return at;
}

}  // namespace

std::string Folder(std::string_view path) {
  size_t at = plat::FindLastSeparator(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string FileName(std::string_view path) {
  size_t at = plat::FindLastSeparator(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return Separators(name).empty();
}

bool IsRelativePathInside(std::string_view path) {
  size_t start = 0;
  std::vector<size_t> seps = Separators(path);
  // The end counts as a separator, so the last part is checked too; an empty path, "/a" or "a//b"
  // yields an empty part and is refused.
  seps.push_back(path.size());
  for (size_t at : seps) {
    std::string_view part = path.substr(start, at - start);
    // A colon never stands in a trail byte: "C:" is a drive, never a name inside the folder.
    if (!IsPlainFileName(part) || part.find(':') != std::string_view::npos) return false;
    start = at + 1;
  }
  return true;
}

std::string ShortTitlePath(std::string_view path) {
  constexpr size_t kWhole = 50;
  if (path.size() <= kWhole) return std::string(path);
  std::vector<size_t> seps = Separators(path);
  size_t head = std::string_view::npos;
  for (size_t at : seps) {
    // Offset 3 passes over the root: "C:\data\x" has separators at 2 and 7, and the head is
    // "C:\data".
    if (at >= 3) {
      head = at;
      break;
    }
  }
  if (head == std::string_view::npos || seps.size() < 3) return std::string(path);
  size_t tail = seps[seps.size() - 3];
  // Head and tail would meet or overlap, leaving nothing to drop, so the path stays whole even
  // beyond 50 bytes.
  if (tail <= head) return std::string(path);
  return std::string(path.substr(0, head)) + "...." + std::string(path.substr(tail));
}

}  // namespace docpath
