/*
 * Keeps an element's history points in a direct-access file, four real values to a point, and
 * treats them as a stack. The caller owns the stack depth and passes it to Push and Pop; the
 * object holds only the unit and whether it is open. Open must come before any read or write, and
 * moving to another element closes the file of the previous one.
 */
#include "solvercore/elementhistoryfile.h"

#include <limits>

#include "solvercore/constants.h"
#include "solvercore/control.h"
#include "solvercore/fileunits.h"

namespace core {

ElementHistoryFile::ElementHistoryFile(FileUnits& files, const ControlFileSlots& slots)
    : ElementHistoryFile(files, slots, UNIT_ELEMENT_HISTORY) {}

ElementHistoryFile::ElementHistoryFile(FileUnits& files, const ControlFileSlots& slots, int unit)
    : files_(files), slots_(slots), unit_(unit) {}

ElementHistoryFile::~ElementHistoryFile() {
  try {
    Close();
  } catch (...) {
  }
}

std::string ElementHistoryFile::FileName(const ElementKey& element) {
  return BuildWorkFileName(element.kind, element.item, element.sub1, element.sub2);
}

std::string ElementHistoryFile::PathOf(const ElementKey& element) const {
  return WorkFilePath(slots_, FileName(element));
}

void ElementHistoryFile::Open(const ElementKey& element) {
  // The unit must be free, because OpenDirect refuses one already open. Points in an existing file
  // are kept.
  Close();
  files_.OpenDirect(unit_, PathOf(element), RECL_ELEMENT_HISTORY, OpenStatus::kUnknown);
  open_ = true;
}

void ElementHistoryFile::Close() {
  if (!open_) return;
  // Cleared before the call, so that a throwing close is not tried again by the destructor.
  open_ = false;
  files_.Close(unit_, CloseStatus::kKeep);
}

double ElementHistoryFile::ReadValue(std::int64_t record) { return files_.ReadReal(unit_, record); }

void ElementHistoryFile::WriteValue(std::int64_t record, double value) { files_.WriteReal(unit_, record, value); }

HistoryPoint ElementHistoryFile::ReadPoint(int k) {
  HistoryPoint p{};
  // Points and records count from 1: point 1 is records 1-4, point 3 is records 9-12.
  const std::int64_t first = 4 * static_cast<std::int64_t>(k) - 3;
  for (int i = 0; i < 4; ++i) p[static_cast<size_t>(i)] = ReadValue(first + i);
  return p;
}

void ElementHistoryFile::WritePoint(int k, const HistoryPoint& point) {
  const std::int64_t first = 4 * static_cast<std::int64_t>(k) - 3;
  for (int i = 0; i < 4; ++i) WriteValue(first + i, point[static_cast<size_t>(i)]);
}

void ElementHistoryFile::Push(std::int16_t& depth, const HistoryPoint& point) {
  if (depth < 0) depth = 0;
  // At 32767 the depth stops growing and the new point overwrites the last one.
  if (depth < std::numeric_limits<std::int16_t>::max()) ++depth;
  WritePoint(depth, point);
}

// Drops two points and returns the one then on top: depth 5 becomes 3 and point 3 is read. With
// depth 2 or less the stack ends empty, the result is false and top is left as it was.
bool ElementHistoryFile::Pop(std::int16_t& depth, HistoryPoint& top) {
  depth = static_cast<std::int16_t>(depth > 2 ? depth - 2 : 0);
  if (depth < 1) return false;
  top = ReadPoint(depth);
  return true;
}

}  // namespace core
