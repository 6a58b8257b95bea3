// The per-element history work file: a direct-access file of one 64-bit value per record in
// the work folder, holding a stack of four-value points (point k in records 4k-3 .. 4k). The
// depth of the stack belongs to the element's state, not to the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "solvercore/elementkey.h"

namespace core {

class FileUnits;
struct ControlFileSlots;

using HistoryPoint = std::array<double, 4>;

class ElementHistoryFile {
 public:
  ElementHistoryFile(FileUnits& files, const ControlFileSlots& slots);
  ElementHistoryFile(FileUnits& files, const ControlFileSlots& slots, int unit);
  ~ElementHistoryFile();
  ElementHistoryFile(const ElementHistoryFile&) = delete;
  ElementHistoryFile& operator=(const ElementHistoryFile&) = delete;

  // The element's file name ("U_______.KX5" filled from its address, or the wider form for
  // numbers that do not fit) and its path in the work folder. A blank work folder is fatal.
  static std::string FileName(const ElementKey& element);
  std::string PathOf(const ElementKey& element) const;

  // Opens the element's file, reusing its contents or creating it empty. One file is open at a
  // time: opening another closes the previous one first.
  void Open(const ElementKey& element);
  // Closes the open file, keeping it on disk; nothing happens when none is open.
  void Close();
  bool IsOpen() const { return open_; }

  double ReadValue(std::int64_t record);
  void WriteValue(std::int64_t record, double value);
  HistoryPoint ReadPoint(int k);
  void WritePoint(int k, const HistoryPoint& point);

  // Depth plus one, then the point as the new top. At the largest depth a 16-bit count can
  // hold, the top point is replaced instead, so the count never wraps.
  void Push(std::int16_t& depth, const HistoryPoint& point);
  // Depth minus two, not below 0; true with the new top point read back when one remains.
  bool Pop(std::int16_t& depth, HistoryPoint& top);

 private:
  FileUnits& files_;
  const ControlFileSlots& slots_;
  int unit_;
  bool open_ = false;
};

// Keeps the element's file open for the duration of one core call.
class HistoryFileScope {
 public:
  HistoryFileScope(ElementHistoryFile* file, const ElementKey& element) : file_(file) {
    if (file_ != nullptr) file_->Open(element);
  }
  ~HistoryFileScope() {
    if (file_ != nullptr) {
      try {
        file_->Close();
      } catch (...) {
      }
    }
  }
  HistoryFileScope(const HistoryFileScope&) = delete;
  HistoryFileScope& operator=(const HistoryFileScope&) = delete;

 private:
  ElementHistoryFile* file_;
};

}  // namespace core
