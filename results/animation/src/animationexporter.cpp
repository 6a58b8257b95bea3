#include "animationexporter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Kinovar.h"
#include "Sorvane.h"
#include "platform/blanks.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "resultcases/casewavetable.h"
#include "resultcases/exportnames.h"
#include "solvercore/constants.h"
#include "solvercore/historyfields.h"

namespace kinovar {

namespace {
constexpr size_t kHistoryHeaderBytes = 370;
constexpr size_t kFloorHeaderBytes = 34;
constexpr size_t kBuildingHeaderBytes = 290;
constexpr size_t kBuildingRecordBytes = 26;
constexpr size_t kModeHeaderBytes = 360;

// Ground and base values of a history record: offset, kind and field of unit 38. The ground
// motion is kept under the wave table's kind.
struct Column {
  size_t offset;
  int kind;
  int field;
};
constexpr int kDisplacement = core::HISTORY_DISPLACEMENT;
constexpr Column kColumns[7] = {
    {0, core::TABLE_WAVE, core::HISTORY_GROUND_X},
    {4, core::TABLE_WAVE, core::HISTORY_GROUND_Y},
    {8, core::TABLE_BUILDING, core::HISTORY_X + kDisplacement},  // base sway X, Y
    {12, core::TABLE_BUILDING, core::HISTORY_Y + kDisplacement},
    {16, core::TABLE_BUILDING, core::HISTORY_ROCKING_X + kDisplacement},  // rocking X, Y
    {20, core::TABLE_BUILDING, core::HISTORY_ROCKING_Y + kDisplacement},
    {24, core::TABLE_BUILDING, core::HISTORY_ROTATION + kDisplacement},  // base rotation
};
// The degree-of-freedom groups behind the five base columns, in column order.
constexpr int kBaseColumnGroups[5] = {4, 5, 7, 8, 6};

std::string TrimWhite(const char* text) {
  return text == nullptr ? std::string() : std::string(plat::Trim(text, plat::Blanks::AsciiWhite));
}

struct StoreOpen {
  StoreOpen() { FileInOpen(); }
  ~StoreOpen() { FileInClose(); }
};

constexpr int kRunComplete = 3;  // the run stage once the response analysis is through

void Warn(const std::string& text) {
  plat::MessageBox(nullptr, text, "Velkora", plat::kMbOk | plat::kMbIconWarning);
}
}  // namespace

void ByteImage::Short(size_t at, int16_t value) {
  uint16_t v = static_cast<uint16_t>(value);
  bytes_.at(at) = static_cast<unsigned char>(v & 0xFF);
  bytes_.at(at + 1) = static_cast<unsigned char>(v >> 8);
}

void ByteImage::Long(size_t at, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

void ByteImage::Float(size_t at, float value) {
  uint32_t v;
  std::memcpy(&v, &value, 4);
  Long(at, static_cast<int32_t>(v));
}

void ByteImage::Double(size_t at, double value) {
  uint64_t v;
  std::memcpy(&v, &value, 8);
  for (size_t i = 0; i < 8; ++i) bytes_.at(at + i) = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

bool ByteImage::Text(size_t at, size_t field, const std::string& text) {
  if (text.size() + 1 > field || at + field > bytes_.size()) return false;
  std::memcpy(&bytes_[at], text.data(), text.size());
  bytes_[at + text.size()] = 0;
  return true;
}

void ByteImage::CutText(size_t at, size_t field, const std::string& text) {
  size_t n = std::min(text.size(), field);
  std::memcpy(&bytes_.at(at), text.data(), n);
  if (n < field) bytes_.at(at + n) = 0;
}

int16_t Truncate16(double value) {
  if (std::isnan(value)) return 0;
  double t = std::trunc(value);
  if (t > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (t < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(t);
}

AnimationExporter::AnimationExporter(const char* folder, const char* base_name) {
  folder_ = TrimWhite(folder);
  base_ = TrimWhite(base_name);
  // An empty folder would put the files at the root of the file system; a base name with a
  // folder in it would put them outside the output folder, and the files name one another
  // by bare names.
  if (folder_.empty() || plat::FindChar(base_, '/') != std::string::npos ||
      plat::FindChar(base_, '\\') != std::string::npos) {
    arguments_ok_ = false;
  }
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  floor_file_ = base_ + ".FL3";
  building_file_ = base_ + ".ST3";
  mode_file_ = base_ + ".MDV";
}

int32_t AnimationExporter::Run() {
  if (!arguments_ok_) return KINOVAR_BAD_ARGUMENTS;
  if (FileInInit() == -1) return KINOVAR_NO_CASE_TABLE;  // no header: no groups can be read
  {
    // Histories of a response analysis that did not complete (failed, stopped, or running
    // again) would show a building at rest: none is written from them.
    StoreOpen store;
    if (GetShortData(core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 0, 0, 0) != kRunComplete) {
      Warn("応答解析が完了していないため、アニメーションファイルを作成することができません。\n応答解析を再実行してください。");
      return KINOVAR_INCOMPLETE_RUN;
    }
  }
  no_history_written_ = 1;
  floors_ = GetVol1Data(11);
  int32_t status = WriteDisplacementHistoryFiles();
  if (status != KINOVAR_OK) return status;
  if (no_history_written_ == 1) return wave_skipped_ ? KINOVAR_WAVE_SKIPPED : KINOVAR_OK;
  status = WriteFloorShapeFile();
  if (status == KINOVAR_OK) status = WriteBuildingShapeFile();
  if (status == KINOVAR_OK) status = WriteModeShapeFile();
  if (status == KINOVAR_OK && wave_skipped_) status = KINOVAR_WAVE_SKIPPED;
  return status;
}

bool AnimationExporter::Create(const std::string& name) {
  Drop();
  return replacement_.Begin(folder_ + name) && out_.Open(replacement_);
}

bool AnimationExporter::Write(const ByteImage& image) {
  try {
    out_.Write(image.bytes().data(), image.size());
    return true;
  } catch (const plat::FileError&) {
    return false;
  }
}

bool AnimationExporter::Close() {
  out_.Close();
  // The file takes its name only whole and on the disk.
  return replacement_.Commit();
}

void AnimationExporter::Drop() {
  out_.Close();
  replacement_.Abandon();
}

bool AnimationExporter::CaseHistoryReady(int wave) const {
  if (wave <= 0 || GetLongData(core::UNIT_WAVE_TABLE, 0, 4, wave, 4, 0) != 1) return false;
  for (int f = 1; f <= floors_; ++f) {
    if (GetHisNo(core::TABLE_FLOR, f, 0, 0) == 0) return false;
  }
  int base = 0;
  for (int w = 4; w <= 8; ++w) base += GetVol1Data(w);
  if (base != 0 && GetHisNo(core::TABLE_BUILDING, 0, 0, 0) == 0) return false;
  return GetHisNo(core::TABLE_WAVE, 0, 0, 0) != 0;
}

int32_t AnimationExporter::WriteDisplacementHistoryFiles() {
  resultcases::CaseWaveTable table;
  if (!table.Build()) return KINOVAR_NO_CASE_TABLE;
  for (int g = 1; g <= table.GroupCount(); ++g) {
    for (int j = 1; j <= table.GroupCaseCount(g); ++j) {
      int wave = table.GroupCaseWave(g, j);
      // A case switched off has no results and no file.
      if (wave <= 0 || !table.WaveRan(wave)) continue;
      int32_t status = WriteHistoryFile(table, g, j, wave);
      if (status != KINOVAR_OK) return status;
    }
  }
  return KINOVAR_OK;
}

int32_t AnimationExporter::WriteHistoryFile(const resultcases::CaseWaveTable& table, int group, int position,
                                            int wave) {
  StoreOpen store;
  // A case that ran but gets no file here has none: a file of an earlier run under its name would
  // show that run's motion as this one's.
  const std::string name = resultcases::DisplacementHistoryName(group, position);
  auto none = [&] { plat::RemoveFile(folder_ + name); };
  if (!CaseHistoryReady(wave)) {
    none();
    return KINOVAR_OK;
  }
  struct TimeFiles {
    explicit TimeFiles(int w) : wave(w), complete(OpenTimeFile(w) == 0) {}
    ~TimeFiles() { CloseTimeFile(wave); }
    int wave;
    bool complete;
  } time_files(wave);

  start_ = table.WaveOutputStart(wave);
  end_ = table.WaveOutputEnd(wave);
  interval_ = table.WaveOutputInterval(wave);
  // A window without steps would divide by zero or count backwards: no file for this wave.
  if (interval_ <= 0 || end_ < start_) {
    none();
    wave_skipped_ = true;
    return KINOVAR_OK;
  }
  if (!time_files.complete) {
    Warn("解析結果のファイルがないか途中で切れているため、アニメーションファイルを作成することができません。\n" +
         resultcases::LastReadFailureOr(resultcases::RefusedHistoryFiles(wave)));
    return KINOVAR_RESULT_FILE;
  }
  // The response program writes an output step only at an analysis step whose time lies a whole
  // number of intervals after the window's start: with an interval or start off the analysis
  // steps' grid, the window's other slots hold nothing. The records step from the first written
  // slot to the next, so that no slot that was never written is shown as a building at rest.
  const resultcases::WrittenSlots slots = table.WaveWrittenSlots(wave);
  if (!slots.any) {
    none();
    wave_skipped_ = true;
    return KINOVAR_OK;
  }
  const int64_t first = slots.first, period = slots.period;
  first_ = static_cast<int32_t>(first);
  // A period beyond the window leaves one record, whatever the period says.
  period_ = static_cast<int32_t>(std::min<int64_t>(period, std::numeric_limits<int32_t>::max()));
  steps_ = static_cast<int32_t>((static_cast<int64_t>(end_) - first) / period + 1);

  columns_[0] = GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, 1, 0) == 1 ? 1 : 0;
  columns_[1] = GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, 2, 0) == 1 ? 1 : 0;
  for (int i = 0; i < 5; ++i) columns_[2 + i] = GetFre1Data(kBaseColumnGroups[i]) > 0 ? 1 : 0;
  record_size_ = static_cast<int16_t>((floors_ + 2) * 14);

  std::string label = "[X]" + table.WaveTitle(1, wave, false) + " [Y]" + table.WaveTitle(2, wave, false);

  ByteImage header(kHistoryHeaderBytes);
  if (!header.Text(0, 32, "３Ｄ変位履歴") || !header.Text(96, 256, building_file_)) return KINOVAR_HISTORY_HEADER;
  header.CutText(32, 64, label);
  header.Short(352, floors_);
  header.Long(354, steps_);
  header.Double(358, period_ * 0.000001);
  header.Short(366, 1);
  header.Short(368, record_size_);

  if (!Create(name)) return KINOVAR_HISTORY_CREATE;
  if (!Write(header)) {
    Drop();
    return KINOVAR_HISTORY_RECORD;
  }
  ByteImage record(static_cast<size_t>(record_size_ > 0 ? record_size_ : 0));
  // The records go out in blocks, not a write each.
  ByteImage block(0);
  for (int32_t s = 0; s < steps_; ++s) {
    FillDisplacementRecord(s, record);
    block.Append(record);
    if ((block.size() >= kRecordBlockBytes || s + 1 == steps_) && !Write(block)) {
      Drop();
      return KINOVAR_HISTORY_RECORD;
    }
    if (block.size() >= kRecordBlockBytes) block.Resize(0);
  }
  no_history_written_ = 0;
  if (!Close()) return KINOVAR_HISTORY_CLOSE;
  return KINOVAR_OK;
}

void AnimationExporter::FillDisplacementRecord(int32_t step, ByteImage& record) const {
  record.Resize(record.size());
  const int32_t t = static_cast<int32_t>(first_ + static_cast<int64_t>(step) * period_);
  auto value = [&](int kind, int field, int32_t position) {
    return static_cast<float>(GetTimeDblData(t, start_, interval_, core::UNIT_HISTORY_REAL, kind, field, position));
  };
  const int32_t ground = GetHisNo(core::TABLE_WAVE, 0, 0, 0);
  const int32_t base = GetHisNo(core::TABLE_BUILDING, 0, 0, 0);
  for (int i = 0; i < 7; ++i) {
    const Column& c = kColumns[i];
    float v = columns_[i] == 0 ? 0.0f : value(c.kind, c.field, c.kind == core::TABLE_WAVE ? ground : base);
    record.Float(c.offset, v);
  }
  // Without floor rotation the base rotation turns every floor.
  const bool base_turns = GetFre1Data(3) == 0 && GetFre1Data(6) == 1;
  for (int f = 1; f <= floors_; ++f) {
    const size_t at = 28 + 14 * static_cast<size_t>(f - 1);
    const int32_t floor = GetHisNo(core::TABLE_FLOR, f, 0, 0);
    record.Short(at, 0);
    constexpr int x = core::HISTORY_X + kDisplacement, y = core::HISTORY_Y + kDisplacement,
                  rotation = core::HISTORY_ROTATION + kDisplacement;
    record.Float(at + 2, value(core::TABLE_FLOR, x, floor));
    record.Float(at + 6, value(core::TABLE_FLOR, y, floor));
    record.Float(at + 10,
                 base_turns ? value(core::TABLE_BUILDING, rotation, base) : value(core::TABLE_FLOR, rotation, floor));
  }
}

int32_t AnimationExporter::WriteFloorShapeFile() {
  ByteImage header(kFloorHeaderBytes);
  if (!header.Text(0, 24, "３Ｄ床面形状")) return KINOVAR_FLOOR_HEADER;
  header.Short(24, 1);
  header.Short(32, floors_);
  StoreOpen store;
  if (!Create(floor_file_)) return KINOVAR_FLOOR_CREATE;
  if (!Write(header)) {
    Drop();
    return KINOVAR_FLOOR_RECORD;
  }
  for (int f = 1; f <= floors_; ++f) {
    int points = GetVol2Data(f, 2);
    if (points < 0) points = 0;
    ByteImage record(8 + 4 * static_cast<size_t>(points));
    record.Short(0, static_cast<int16_t>(f));
    record.Short(2, 1);
    record.Short(4, static_cast<int16_t>(points));
    record.Short(6, 0);
    const double x0 = GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 9, f, 0, 0);
    const double y0 = GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 10, f, 0, 0);
    for (int i = 1; i <= points; ++i) {
      const size_t at = 8 + 4 * static_cast<size_t>(i - 1);
      record.Short(at, Truncate16(GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLPO, 3, f, i, 0) - x0));
      record.Short(at + 2, Truncate16(GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLPO, 4, f, i, 0) - y0));
    }
    if (!Write(record)) {
      Drop();
      return KINOVAR_FLOOR_RECORD;
    }
  }
  if (!Close()) return KINOVAR_FLOOR_CLOSE;
  return KINOVAR_OK;
}

int32_t AnimationExporter::WriteBuildingShapeFile() {
  ByteImage header(kBuildingHeaderBytes);
  if (!header.Text(0, 32, "３Ｄ建物形状") || !header.Text(34, 256, floor_file_)) return KINOVAR_BUILDING_HEADER;
  header.Short(32, floors_);
  StoreOpen store;
  if (!Create(building_file_)) return KINOVAR_BUILDING_CREATE;
  if (!Write(header)) {
    Drop();
    return KINOVAR_BUILDING_RECORD;
  }
  // Per floor, the floor the floor elements link it to; 0 where no element does. A later
  // element overwrites an earlier one; floors outside the model are not kept.
  std::vector<int16_t> links(static_cast<size_t>(floors_ > 0 ? floors_ : 0) + 1, 0);
  const int elements = GetVol1Data(12);
  for (int e = 1; e <= elements; ++e) {
    int16_t a = GetShortData(core::UNIT_MODEL_SHORT, core::TABLE_FLEL, 1, e, 0, 0);
    int16_t b = GetShortData(core::UNIT_MODEL_SHORT, core::TABLE_FLEL, 2, e, 0, 0);
    int16_t c = GetShortData(core::UNIT_MODEL_SHORT, core::TABLE_FLEL, 3, e, 0, 0);
    if (c == 4) std::swap(a, b);
    if (b >= 1 && b <= floors_) links[static_cast<size_t>(b)] = a;
  }
  const double x1 = GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 9, 1, 0, 0);
  const double y1 = GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 10, 1, 0, 0);
  ByteImage record(kBuildingRecordBytes);
  for (int f = 1; f <= floors_; ++f) {
    record.Resize(kBuildingRecordBytes);
    char label[SORVANE_LABEL_TEXT_BYTES] = {};
    GetCH5Data(core::UNIT_LABELS, core::TABLE_FLOR, 1, f, 0, 0, label);
    label[4] = '\0';  // the format keeps four characters of a floor label
    record.Text(0, 12, label);
    record.Short(12, links[static_cast<size_t>(f)]);
    record.Short(14, Truncate16(GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 8, f, 0, 0)));
    record.Short(16, static_cast<int16_t>(f));
    record.Short(18, static_cast<int16_t>(f));
    record.Short(20, Truncate16(GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 9, f, 0, 0) - x1));
    record.Short(22, Truncate16(GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_FLOR, 10, f, 0, 0) - y1));
    record.Short(24, 0);
    if (!Write(record)) {
      Drop();
      return KINOVAR_BUILDING_RECORD;
    }
  }
  if (!Close()) return KINOVAR_BUILDING_CLOSE;
  return KINOVAR_OK;
}

int32_t AnimationExporter::WriteModeShapeFile() {
  const int modes = 3 * floors_;
  ByteImage header(kModeHeaderBytes);
  if (!header.Text(0, 32, "３Ｄモード・データ") || !header.Text(32, 64, "MODE NAME") ||
      !header.Text(96, 256, building_file_)) {
    return KINOVAR_MODE_HEADER;
  }
  header.Short(352, floors_);
  header.Short(354, static_cast<int16_t>(modes));
  header.Long(356, 12 * (floors_ + 1));
  StoreOpen store;
  if (!Create(mode_file_)) return KINOVAR_MODE_CREATE;
  if (!Write(header)) {
    Drop();
    return KINOVAR_MODE_RECORD;
  }
  // The mode shapes are stored for the superstructure's freedoms only, numbered group after
  // group (X, Y, rotation of the floors present): an absent direction, and a mode beyond the
  // order, is written as 0 rather than read from another table's records.
  int first[4] = {0, 0, 0, 0};
  int present[4] = {0, 0, 0, 0};
  int order = 0;
  for (int d = 1; d <= 3; ++d) {
    int count = GetFre1Data(d);
    present[d] = count > 0 ? 1 : 0;
    first[d] = order + 1;
    order += count > 0 ? count : 0;
  }
  ByteImage record(12 * (static_cast<size_t>(floors_ > 0 ? floors_ : 0) + 1));
  for (int m = 1; m <= modes; ++m) {
    record.Resize(record.size());
    for (int f = 1; f <= floors_; ++f) {
      for (int d = 1; d <= 3; ++d) {
        double v = 0.0;
        if (present[d] == 1 && m <= order)  // field 2: the superstructure's mode shapes
          v = GetDoubleData(core::UNIT_MODEL_REAL, core::TABLE_MATRIX_UPPER, 2, first[d] + f - 1, m, 0);
        record.Float(12 + 12 * static_cast<size_t>(f - 1) + 4 * static_cast<size_t>(d - 1), static_cast<float>(v));
      }
    }
    if (!Write(record)) {
      Drop();
      return KINOVAR_MODE_RECORD;
    }
  }
  if (!Close()) return KINOVAR_MODE_CLOSE;
  return KINOVAR_OK;
}

}  // namespace kinovar
