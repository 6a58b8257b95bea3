// The exporter behind Kinovar3DFile: built for one call, it reads the analysis folder through
// the result reader and writes the history and shape files field by field, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"

namespace resultcases {
class CaseWaveTable;
}

namespace kinovar {

// Field-by-field little-endian image of one header or record.
class ByteImage {
 public:
  explicit ByteImage(size_t size) : bytes_(size, 0) {}
  void Resize(size_t size) { bytes_.assign(size, 0); }
  void Short(size_t at, int16_t value);
  void Long(size_t at, int32_t value);
  void Float(size_t at, float value);
  void Double(size_t at, double value);
  // The text and its terminating zero; false (nothing written) when they do not fit the field.
  bool Text(size_t at, size_t field, const std::string& text);
  // The text cut to the field; the zero follows only when there is room for it.
  void CutText(size_t at, size_t field, const std::string& text);
  void Append(const ByteImage& image) { bytes_.insert(bytes_.end(), image.bytes_.begin(), image.bytes_.end()); }
  const std::vector<unsigned char>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};

// A centimetre value as the viewer's 16-bit integer: truncated toward zero, held to the range.
int16_t Truncate16(double value);

class AnimationExporter {
 public:
  AnimationExporter(const char* folder, const char* base_name);
  int32_t Run();

  const std::string& folder() const { return folder_; }

 private:
  static constexpr size_t kRecordBlockBytes = size_t(64) << 10;
  int32_t WriteDisplacementHistoryFiles();
  int32_t WriteHistoryFile(const resultcases::CaseWaveTable& table, int group, int position, int wave);
  bool CaseHistoryReady(int wave) const;
  void FillDisplacementRecord(int32_t step, ByteImage& record) const;
  int32_t WriteFloorShapeFile();
  int32_t WriteBuildingShapeFile();
  int32_t WriteModeShapeFile();

  // Creates the file to take the name folder + name, written beside it until Close; false when
  // it cannot be created.
  bool Create(const std::string& name);
  // False when the bytes cannot be written.
  bool Write(const ByteImage& image);
  // Gives the file written its name, whole and on the disk; false when it cannot be completed,
  // the name then keeping what it held.
  bool Close();
  // Drops a file that was not finished: its name keeps what it held.
  void Drop();

  bool arguments_ok_ = true;
  std::string folder_;
  std::string base_;
  std::string floor_file_, building_file_, mode_file_;
  plat::FileReplacement replacement_;  // of the file being written
  plat::BinaryFile out_;
  int16_t floors_ = 0;
  int16_t no_history_written_ = 1;
  bool wave_skipped_ = false;
  // The wave being written.
  int32_t start_ = 0, end_ = 0, interval_ = 0, steps_ = 0;
  // The time of the first record and the time between records: the window's start and interval
  // where the analysis steps meet every output slot.
  int32_t first_ = 0, period_ = 0;
  int16_t record_size_ = 0;
  int32_t columns_[7] = {};
};

}  // namespace kinovar
