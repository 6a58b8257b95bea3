// The time-history files: per wave number with kept histories a folder "History(n)" under the
// history root with one file per element that has histories, the wave file and the energies.
//
// The history files hold each output step's values of every item together, while a table holds
// one item's values of every step: the values of a batch of tables are read from the files in
// large pieces and laid out each table's together (ReadBatch), then each table is made whole in
// memory and handed over in one piece (WriteBatchFiles). A batch's steps are read, in stretches,
// and its tables made, whole, by the export's threads, each taking the next one left.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <thread>
#include <string_view>
#include <utility>
#include <vector>

#include "Sorvane.h"
#include "csvexporter.h"
#include "historycolumns.h"
#include "platform/file.h"
#include "platform/memoryadvice.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "resultcases/exportnames.h"
#include "resultreader.h"
#include "solvercore/constants.h"
#include "solvercore/fileunits.h"

namespace tabbrel {

namespace {

using HistoryCell = HistoryColumn;

// Each "\n" not after a "\r" as CR LF, as the text writer writes a piece of text.
std::string WrittenText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The heading line's columns: each column's heading after its prefix ("X-" or "Y-" by `direction`
// where the column takes the direction's), separated by commas.
std::string Headings(std::span<const HistoryColumn> columns, int direction = 0) {
  std::string line;
  for (const HistoryColumn& c : columns) {
    if (!line.empty()) line += ",";
    line += c.prefix != nullptr ? c.prefix : (direction == 1 ? "X-" : "Y-");
    line += c.heading;
  }
  return line;
}

char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The rows' labels and time cells are short: each is copied in one move of a fixed size, from a
// source that holds that many bytes from the text's start, into row space that has them, rather
// than by a call per text and row.
constexpr size_t kPaddedBytes = 32;
[[gnu::always_inline]] inline char* PutPadded(char* out, std::string_view text) {
  if (text.size() > kPaddedBytes) [[unlikely]]
    return PutText(out, text);
  std::memcpy(out, text.data(), kPaddedBytes);
  return out + text.size();
}

// Copies `n` rows of `bytes` bytes, one `stride` apart, to rows one `row` apart: a copy of a size
// known to the compiler for the sizes a row's run of fields takes (a move or two each).
template <size_t kBytes>
void CopyRuns(unsigned char* to, const unsigned char* from, size_t n, size_t stride, size_t row) {
  for (size_t k = 0; k < n; ++k, from += stride, to += row) std::memcpy(to, from, kBytes);
}
void CopyRuns(unsigned char* to, const unsigned char* from, size_t n, size_t stride, size_t row, size_t bytes) {
  switch (bytes) {
    case 2: return CopyRuns<2>(to, from, n, stride, row);
    case 4: return CopyRuns<4>(to, from, n, stride, row);
    case 8: return CopyRuns<8>(to, from, n, stride, row);
    case 12: return CopyRuns<12>(to, from, n, stride, row);
    case 16: return CopyRuns<16>(to, from, n, stride, row);
    case 20: return CopyRuns<20>(to, from, n, stride, row);
    case 24: return CopyRuns<24>(to, from, n, stride, row);
    case 28: return CopyRuns<28>(to, from, n, stride, row);
    case 32: return CopyRuns<32>(to, from, n, stride, row);
    case 40: return CopyRuns<40>(to, from, n, stride, row);
    case 48: return CopyRuns<48>(to, from, n, stride, row);
    case 56: return CopyRuns<56>(to, from, n, stride, row);
    default:
      for (size_t k = 0; k < n; ++k, from += stride, to += row) std::memcpy(to, from, bytes);
  }
}

}  // namespace

CsvExporter::~CsvExporter() = default;

size_t CsvExporter::HistoryThreads(size_t values) const {
  if (historyThreads_ >= 0) return std::max<size_t>(1, static_cast<size_t>(historyThreads_));
  // A share of less than kThreadedHistoryBytes of values costs more in a thread than it saves.
  const size_t cores = static_cast<size_t>(std::max(plat::AllowedCores(), 1));
  return std::clamp<size_t>(values / kThreadedHistoryBytes, 1, std::min(cores, kMostHistoryThreads));
}

// One file of the wave's: the lines ahead of its rows, and what its rows read.
struct CsvExporter::HistoryFile {
  std::string name;       // in the folder
  std::string head;       // the lines ahead of the rows, as written
  std::string label;      // of the rows, as written (line feeds as CR LF) once `ready`, then padded
  size_t labelBytes = 0;  // the label's own, once `ready`
  bool labelled = true;
  bool ready = false;  // head and label as written
  int kind = 0;
  int position = 0;
  std::span<const HistoryCell> cells;
  int stateKind = 0;  // elements with state rows: their kind
  std::span<const HistoryCell> pCells;
};

// A file of a batch and where its values lie.
struct CsvExporter::HistoryEntry {
  const HistoryFile* file = nullptr;
  // The item's fields that its rows read, in runs of neighbouring fields (first, count): each
  // step's are kept one after another, `fields` of them.
  std::vector<std::pair<int32_t, int32_t>> runs;
  int32_t fields = 0;
  std::vector<int32_t> cells, pCells;  // each cell's place among them; -1 a cell left empty
  int64_t realBase = 0;                // a step's records before the item's field 1 (unit 38)
  int64_t stateRecord = -1;            // a step's records before its state (unit 36); -1 none
  size_t values = 0;                   // where its values start in the batch's (bytes)
  size_t states = 0;                   // where its states start (values)
};

// Files whose values are read in one pass over the history files, each file's values of every
// step laid out together: a step's values one after another in the order of `fields`.
struct CsvExporter::HistoryBatch {
  using Entry = HistoryEntry;
  std::vector<Entry> entries;
  size_t steps = 0;
  // The values as stored (little-endian floats) and the states, kept from one batch to the next.
  PageMemory values;
  std::unique_ptr<int16_t[]> states;
  size_t stateCapacity = 0;
};

namespace {

using Entry = CsvExporter::HistoryBatch::Entry;

// The cells of a row from the step's values: every cell followed by its comma, the last one's
// taken back. A zero (many cells: the directions a model does not move in) is told by its bits,
// before any conversion.
char* PutCells(char* out, const unsigned char* row, const std::vector<int32_t>& columns,
               std::span<const HistoryCell> cells, bool plain) {
  const size_t n = columns.size();
  if (plain) {
    for (size_t c = 0; c < n; ++c) {
      const float value = core::DecodeFloat(row + 4 * static_cast<uint32_t>(columns[c]));
      const uint32_t bits = std::bit_cast<uint32_t>(value);
      if (bits << 1 == 0) {
        out = ZeroCellAndComma(out, bits >> 31);
        continue;
      }
      out = NonzeroFloatCell(out, value);
      *out++ = ',';
    }
    return out - 1;
  }
  for (size_t c = 0; c < n; ++c) {
    if (columns[c] >= 0) {
      const double value =
          static_cast<double>(core::DecodeFloat(row + 4 * static_cast<uint32_t>(columns[c]))) * cells[c].scale;
      const uint64_t bits = std::bit_cast<uint64_t>(value);
      if (bits << 1 == 0) {
        out = ZeroCellAndComma(out, bits >> 63);
        continue;
      }
      out = ExponentCell(out, value);
    }
    *out++ = ',';
  }
  return out - 1;
}

// A file's cells take no scale and leave no cell empty.
bool Plain(std::span<const HistoryCell> cells) {
  return std::all_of(cells.begin(), cells.end(), [](const HistoryCell& c) { return c.field != 0 && c.scale == 1.0; });
}

// The fields a file's rows read, and each cell's place among them.
void PlaceCells(Entry& e) {
  const CsvExporter::HistoryFile& h = *e.file;
  std::vector<int32_t> fields;
  for (std::span<const HistoryCell> cells : {h.cells, h.pCells}) {
    for (const HistoryCell& c : cells) {
      if (c.field != 0) fields.push_back(c.field);
    }
  }
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  for (int32_t f : fields) {
    if (!e.runs.empty() && e.runs.back().first + e.runs.back().second == f) {
      ++e.runs.back().second;
    } else {
      e.runs.emplace_back(f, 1);
    }
  }
  e.fields = static_cast<int32_t>(fields.size());
  auto place = [&fields](std::span<const HistoryCell> cells, std::vector<int32_t>& columns) {
    for (const HistoryCell& c : cells) {
      columns.push_back(c.field == 0 ? -1
                                     : static_cast<int32_t>(std::lower_bound(fields.begin(), fields.end(), c.field) -
                                                            fields.begin()));
    }
  };
  place(h.cells, e.cells);
  place(h.pCells, e.pCells);
}

}  // namespace

void CsvExporter::AppendLine(std::string& out, std::string_view text) {
  out += WrittenText(text);
  out += "\r\n";
}

void CsvExporter::Prepare(HistoryFile& h) const {
  if (h.ready) return;
  h.ready = true;
  if (!h.labelled) return;  // the ground files' heads are whole
  std::string head;
  AppendLine(head, waveLabel_);
  AppendLine(head, Convert("名称,解析時刻(sec)," + h.head));
  h.head = std::move(head);
  h.label = WrittenText(h.label);
  h.labelBytes = h.label.size();
  h.label.append(kPaddedBytes, '\0');  // PutPadded reads that far
}

int CsvExporter::WriteHistoryCsvs() {
  if (!BuildCaseTable()) return Fail(Failure::kMemory);
  int result = 0;
  for (int index = 0; index < table_.WaveCount() && result == 0; ++index) {
    int wave = table_.WaveNumberAt(index);
    if (wave > 0 && table_.WaveRan(wave)) result = WriteHistoryWave(wave);
  }
  return result;
}

int CsvExporter::WriteHistoryWave(int wave) {
  // The wave before's files are written whole before this wave's are laid out.
  if (FinishHistories() != 0) return -1;
  bool any = false;
  for (int c = 1; c <= 3; ++c) {
    component_[c] = GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, c, 0) > 0;
    any = any || GetLongData(core::UNIT_WAVE_TABLE, 0, 1, wave, c, 0) != 0;
  }
  if (!any || table_.WaveHistoryFlag(wave) == 0) return 0;
  historyFolder_ = historyRoot_;
  while (!historyFolder_.empty() && historyFolder_.back() == '/') historyFolder_.pop_back();
  historyFolder_ += "/" + resultcases::HistoryFolderName(wave);
  // The rows advance by the interval: without one there are no steps to write.
  if (table_.WaveOutputInterval(wave) <= 0) return 0;
  // Nor are there where the window meets no analysis step: the response program wrote none of
  // its slots. The folder is emptied all the same, so that the tables of a run before are not
  // taken for this run's.
  const resultcases::WrittenSlots slots = table_.WaveWrittenSlots(wave);
  if (!slots.any) return files_.BeginFolder(historyFolder_) ? 0 : FailOnFiles();
  // No table is written from history files that are missing or cut short.
  {
    const bool complete = OpenTimeFile(wave) == 0;
    CloseTimeFile(wave);
    if (!complete) return FailOnFile(resultcases::RefusedHistoryFiles(wave));
  }

  wave_ = wave;

  start_ = table_.WaveOutputStart(wave);
  end_ = table_.WaveOutputEnd(wave);
  interval_ = table_.WaveOutputInterval(wave);
  // Rows only at the slots written: with an interval or start off the analysis steps' grid the
  // others hold zeros for times never computed.
  first_ = slots.first;
  period_ = slots.period;
  firstSlot_ = (first_ - start_) / interval_;
  slotsPerRow_ = period_ / interval_;
  // Every element's file has a row at each of these times: their cells are written once.
  timeTexts_.clear();
  timeEnds_.clear();
  for (int64_t t64 = first_; t64 <= end_; t64 += period_) {
    char cell[kCellBytes];
    timeTexts_.append(cell, TimeCell(cell, static_cast<int32_t>(t64)));
    timeEnds_.push_back(timeTexts_.size());
  }
  timeTexts_.append(kPaddedBytes, '\0');  // PutPadded reads that far
  waveLabel_.clear();
  const char* marks[4] = {"", "(X)", "(Y)", "(θ)"};
  for (int c = 1; c <= 3; ++c) {
    if (!component_[c]) continue;
    if (!waveLabel_.empty() && c > 1) waveLabel_ += "  ";
    waveLabel_ += marks[c] + table_.WaveTitle(c, wave, false);
  }

  std::vector<HistoryFile> files;
  FloorHistoryFiles(files);
  StoryHistoryFiles(files);
  BaseHistoryFiles(files);
  FrameNodeHistoryFiles(files);
  FrameElementHistoryFiles(files);
  MssHistoryFiles(files);
  SpringHistoryFiles(files, core::TABLE_SWAY);
  BaseMssHistoryFiles(files);
  SpringHistoryFiles(files, core::TABLE_ROCK);
  GroundHistoryFiles(files);

  if (!files_.BeginFolder(historyFolder_)) return FailOnFiles();
  return bulkHistories_ ? WriteBulkHistories(files) : WriteReferenceHistories(files);
}

// ---- the files of a wave --------------------------------------------------------------------------

void CsvExporter::FloorHistoryFiles(std::vector<HistoryFile>& files) {
  const std::string headings = Headings(columns::kFloor);
  for (int f = 1; f <= floors_; ++f) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_FLOR, f, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("Fl-%02d.csv", f);
    h.label = Label(core::TABLE_FLOR, f);
    h.head = headings;
    h.kind = core::TABLE_FLOR;
    h.cells = columns::kFloor;
    files.push_back(std::move(h));
  }
}

void CsvExporter::StoryHistoryFiles(std::vector<HistoryFile>& files) {
  const std::string headings = Headings(columns::kStorey);
  for (int e = 1; e <= floorElements_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_FLEL, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("Fe-%02d.csv", e);
    h.label = Label(core::TABLE_FLEL, e);
    h.head = headings;
    h.kind = core::TABLE_FLEL;
    h.cells = columns::kStorey;
    files.push_back(std::move(h));
  }
}

void CsvExporter::BaseHistoryFiles(std::vector<HistoryFile>& files) {
  const int position = GetHisNo(core::TABLE_BUILDING, 0, 0, 0);
  if (position <= 0) return;
  HistoryFile sway;
  sway.position = position;
  sway.name = "Base-Sw.csv";
  sway.label = "スウェイ";
  sway.head = Headings(columns::kBaseSway);
  sway.kind = core::TABLE_BUILDING;
  sway.cells = columns::kBaseSway;
  files.push_back(std::move(sway));
  HistoryFile rocking;
  rocking.position = position;
  rocking.name = "Base-Rc.csv";
  rocking.label = "ロッキング";
  rocking.head = Headings(columns::kBaseRocking);
  rocking.kind = core::TABLE_BUILDING;
  rocking.cells = columns::kBaseRocking;
  files.push_back(std::move(rocking));
}

void CsvExporter::FrameNodeHistoryFiles(std::vector<HistoryFile>& files) {
  for (int d = 1; d <= 2; ++d) {
    const std::string headings = Headings(columns::kFrameNode, d);
    for (int f = 1; f <= frames_[d]; ++f) {
      const std::string frame = Label(core::TABLE_FRAM, d, f);
      const int nodes = FrameCount(d, f, 1);
      for (int i = 1; i <= nodes; ++i) {
        HistoryFile h;
        h.position = GetHisNo(core::TABLE_FRMA, d, f, i);
        if (h.position <= 0) continue;
        h.name = plat::Format(d == 1 ? "Ma-X%02d%02d.csv" : "Ma-Y%02d%02d.csv", f, i);
        h.label = frame + "-" + Label(core::TABLE_FLOR, Short(core::TABLE_FRMA, 1, d, f, i));
        h.head = headings;
        h.kind = core::TABLE_FRMA;
        h.cells = columns::kFrameNode;
        files.push_back(std::move(h));
      }
    }
  }
}

void CsvExporter::FrameElementHistoryFiles(std::vector<HistoryFile>& files) {
  for (int d = 1; d <= 2; ++d) {
    const std::string headings = Headings(columns::kFrameElement, d);
    for (int f = 1; f <= frames_[d]; ++f) {
      const std::string frame = Label(core::TABLE_FRAM, d, f);
      const int elements = FrameCount(d, f, 2);
      for (int i = 1; i <= elements; ++i) {
        HistoryFile h;
        h.position = GetHisNo(core::TABLE_FREL, d, f, i);
        if (h.position <= 0) continue;
        h.name = plat::Format(d == 1 ? "El-X%02d%02d.csv" : "El-Y%02d%02d.csv", f, i);
        h.label = frame + "-" + Label(core::TABLE_FREL, d, f, i);
        h.head = headings;
        h.kind = core::TABLE_FREL;
        h.cells = columns::kFrameElement;
        h.stateKind = core::TABLE_FREL;
        h.pCells = columns::kFrameElementP;
        files.push_back(std::move(h));
      }
    }
  }
}

void CsvExporter::MssHistoryFiles(std::vector<HistoryFile>& files) {
  const std::string headings = Headings(columns::kMss);
  for (int e = 1; e <= mss_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_MUSS, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("Fm-%03d.csv", e);
    h.label = Label(core::TABLE_MUSS, e);
    h.head = headings;
    h.kind = core::TABLE_MUSS;
    h.cells = columns::kMss;
    files.push_back(std::move(h));
  }
}

void CsvExporter::BaseMssHistoryFiles(std::vector<HistoryFile>& files) {
  const std::string headings = Headings(columns::kBaseMss);
  for (int e = 1; e <= baseMss_; ++e) {
    HistoryFile h;
    h.position = GetHisNo(core::TABLE_BMSS, e, 0, 0);
    if (h.position <= 0) continue;
    h.name = plat::Format("Bm-%02d.csv", e);
    h.label = Label(core::TABLE_BMSS, e);
    h.head = headings;
    h.kind = core::TABLE_BMSS;
    h.cells = columns::kBaseMss;
    files.push_back(std::move(h));
  }
}

void CsvExporter::SpringHistoryFiles(std::vector<HistoryFile>& files, int kind) {
  const bool sway = kind == core::TABLE_SWAY;
  const std::span<const HistoryColumn> cells = sway ? std::span<const HistoryColumn>(columns::kSway)
                                                    : std::span<const HistoryColumn>(columns::kRocking);
  const std::string headings = Headings(cells);
  const int* counts = sway ? sways_ : rockings_;
  for (int d = 1; d <= 2; ++d) {
    for (int j = 1; j <= counts[d]; ++j) {
      HistoryFile h;
      h.position = GetHisNo(kind, d, j, 0);
      if (h.position <= 0) continue;
      h.name = plat::Format(sway ? (d == 1 ? "Sw-X%02d.csv" : "Sw-Y%02d.csv") : (d == 1 ? "Rc-X%02d.csv" : "Rc-Y%02d.csv"),
                            j);
      h.label = (d == 1 ? "X-" : "Y-") + Label(kind, d, j);
      h.head = headings;
      h.kind = kind;
      h.cells = cells;
      h.stateKind = kind;
      h.pCells = columns::kSpringP;
      files.push_back(std::move(h));
    }
  }
}

std::string CsvExporter::WaveHead() const {
  const char* marks[4] = {"", "(X)", "(Y)", "(θ)"};
  std::string titles, peaks = "入力最大加速度,";
  for (int c = 1; c <= 3; ++c) {
    titles += ",";
    if (c > 1) peaks += ",";
    if (!component_[c]) continue;
    titles += marks[c] + table_.WaveTitle(c, wave_, false);
    peaks += FormatExponent(GetLongData(core::UNIT_WAVE_TABLE, 0, 3, wave_, c, 0) * 0.0001) +
             (c == 3 ? "(rad/sec2)" : "(cm/sec2)");
  }
  std::string head;
  AppendLine(head, titles);
  AppendLine(head, peaks);
  return head;
}

void CsvExporter::GroundHistoryFiles(std::vector<HistoryFile>& files) {
  const int position = GetHisNo(core::TABLE_WAVE, 0, 0, 0);
  if (position <= 0) return;
  const std::string head = WaveHead();
  HistoryFile wave;
  wave.name = "Wave.csv";
  wave.head = head;
  AppendLine(wave.head, Convert("解析時刻(sec)," + Headings(columns::kWave)));
  wave.labelled = false;
  wave.ready = true;
  wave.kind = core::TABLE_WAVE;
  wave.position = position;
  wave.cells = columns::kWave;
  files.push_back(std::move(wave));
  HistoryFile energy;
  energy.name = "Energy.csv";
  energy.head = head;
  AppendLine(energy.head, Convert("解析時刻(sec)," + Headings(columns::kEnergy)));
  energy.labelled = false;
  energy.ready = true;
  energy.kind = core::TABLE_WAVE;
  energy.position = position;
  energy.cells = columns::kEnergy;
  files.push_back(std::move(energy));
}

// ---- reading and writing ----------------------------------------------------------------------------

// The wave's files whose values are read in bulk, and the batch they are read in.
struct CsvExporter::HistoryWork {
  std::vector<HistoryFile> files;  // heads and labels as written
  std::vector<HistoryEntry> entries;
  size_t budget = 0;  // of a batch's values
  HistoryBatch batch;
};

void CsvExporter::HistoryWorkDelete::operator()(HistoryWork* work) const { delete work; }

int CsvExporter::WriteBulkHistories(const std::vector<HistoryFile>& files) {
  std::unique_ptr<HistoryWork, HistoryWorkDelete> work(new HistoryWork);
  // The element files' heads: the wave's line and their headings (the ground files' are whole).
  work->files = files;
  for (HistoryFile& h : work->files) Prepare(h);
  work->batch.values = std::move(waveValues_);
  work->batch.steps = timeEnds_.size();
  // The rest reads only the wave's own reader (OpenHistoryWork) and writes only the wave's history
  // folder: it is left for the next wave's turn or, for the last wave, to go on beside the
  // export's other tables (Run).
  historyWork_ = std::move(work);
  return 0;
}

int CsvExporter::OpenHistoryWork(FailureNote& note, std::vector<HistoryFile>& refused) {
  HistoryWork& work = *historyWork_;
  auto fail = [this, &note](FailureNote failure) {
    note = std::move(failure);
    history_.reset();
    waveValues_ = std::move(historyWork_->batch.values);
    historyWork_.reset();
    return -1;
  };
  try {
    history_ = std::make_unique<sorvane::ResultReader>();
    if (history_->InitHistoryReads() != 0 || history_->OpenHistory(wave_) != 0) {
      return fail({Failure::kResultFile, history_->last_failure().text});
    }
    HistoryBatch& batch = work.batch;
    // Each file with where its values lie; the files the files do not lay out as they should get
    // their values the long way, one by one (WriteReferenceHistories, through the tables' reader).
    for (HistoryFile& file : work.files) {
      Entry e;
      e.file = &file;
      PlaceCells(e);
      int32_t fields = 0;
      if (!history_->HistoryItemBase(core::UNIT_HISTORY_REAL, file.kind, file.position, e.realBase, fields) ||
          e.fields == 0 || e.runs.back().first + e.runs.back().second - 1 > fields) {
        refused.push_back(file);
        continue;
      }
      if (file.stateKind != 0) {
        int64_t base = 0;
        int32_t state_fields = 0;
        if (!history_->HistoryItemBase(core::UNIT_HISTORY_SHORT, file.stateKind, file.position, base, state_fields)) {
          refused.push_back(file);
          continue;
        }
        e.stateRecord = base;  // field 1
      }
      work.entries.push_back(std::move(e));
    }
    size_t all = 0;
    for (const Entry& e : work.entries) all += EntryBytes(e, batch.steps);
    work.budget = batchBytesGiven_ ? batchBytes_ : HistoryBatchBytes(all, batch.steps);
  } catch (const std::bad_alloc&) {
    return fail({Failure::kMemory, std::string()});
  }
  return 0;
}

size_t CsvExporter::EntryBytes(const HistoryEntry& e, size_t steps) {
  return steps * (4 * static_cast<size_t>(e.fields) + (e.stateRecord >= 0 ? 2 : 0));
}

CsvExporter::FailureNote CsvExporter::WriteHistoryBatches() {
  if (!historyWork_) return FailureNote();
  HistoryWork& work = *historyWork_;
  HistoryBatch& batch = work.batch;
  FailureNote note;
  try {
    size_t bytes = 0;
    int result = 0;
    for (size_t i = 0; i < work.entries.size() && result == 0; ++i) {
      const size_t bytes_of = EntryBytes(work.entries[i], batch.steps);
      if (!batch.entries.empty() && bytes + bytes_of > work.budget) {
        result = ReadBatch(batch, note);
        if (result == 0) result = WriteBatchFiles(batch, note);
        batch.entries.clear();
        bytes = 0;
      }
      batch.entries.push_back(std::move(work.entries[i]));
      bytes += bytes_of;
    }
    if (result == 0 && !batch.entries.empty()) {
      result = ReadBatch(batch, note);
      if (result == 0) WriteBatchFiles(batch, note);
    }
  } catch (const std::bad_alloc&) {
    note = {Failure::kMemory, std::string()};
  }
  waveValues_ = std::move(batch.values);
  history_.reset();
  historyWork_.reset();
  return note;
}

int CsvExporter::FinishHistories() {
  if (!historyWork_) return 0;
  FailureNote note;
  std::vector<HistoryFile> refused;
  if (OpenHistoryWork(note, refused) != 0) return Fail(note);
  if (!refused.empty() && WriteReferenceHistories(refused) != 0) {
    history_.reset();
    waveValues_ = std::move(historyWork_->batch.values);
    historyWork_.reset();
    return -1;
  }
  note = WriteHistoryBatches();
  return note.failure == Failure::kNone ? 0 : Fail(note);
}

CsvExporter::FailureNote CsvExporter::WriteLastHistories() {
  if (!historyWork_) return FailureNote();
  FailureNote note;
  std::unique_ptr<HistoryWork, HistoryWorkDelete> refused(new HistoryWork);
  if (OpenHistoryWork(note, refused->files) != 0) return note;
  if (!refused->files.empty()) refusedWork_ = std::move(refused);
  return WriteHistoryBatches();
}

bool CsvExporter::LastHistoriesThreaded() const {
  if (!historyWork_) return false;
  // Each cell a value of 4 bytes at every step: the reader's own count of the fields comes only
  // with the wave's reader, which is opened beside the other tables where they have a thread.
  size_t cells = 0;
  for (const HistoryFile& h : historyWork_->files) cells += h.cells.size() + h.pCells.size();
  return HistoryThreads(cells * 4 * historyWork_->batch.steps) > 1;
}

int CsvExporter::WriteRefusedHistories() {
  if (!refusedWork_) return 0;
  const int result = WriteReferenceHistories(refusedWork_->files);
  refusedWork_.reset();
  return result;
}

size_t CsvExporter::HistoryBatchBytes(size_t values, size_t steps) const {
  // Fresh memory costs at its first touch, and each batch reads the history files again: the
  // budget that costs least of the two by a rough model of the machine (a few nanoseconds a byte
  // of fresh memory, a fifth of one a byte copied from the files, microseconds a read), for the
  // file in hand, whose records per step the batch's share of them spans.
  const int64_t step_bytes = 4 * history_->HistoryStepRecords(core::UNIT_HISTORY_REAL) * slotsPerRow_;
  const double file_bytes = static_cast<double>(step_bytes) * static_cast<double>(steps);
  constexpr double kFresh = 2.0, kCopy = 0.2, kRead = 4000.0;  // nanoseconds
  size_t best = values;
  double least = 0.0;
  for (size_t mib : {2, 4, 6, 8, 12, 16, 24, 32, 48}) {
    const size_t budget = std::min(values, mib << 20);
    const double batches = std::ceil(static_cast<double>(values) / static_cast<double>(std::max<size_t>(budget, 1)));
    const double span = static_cast<double>(step_bytes) / batches;  // of a step, a batch's share
    const double together = file_bytes * kCopy + file_bytes / static_cast<double>(readBytes_) * kRead;
    const double apart = static_cast<double>(steps) * (kRead + span * kCopy);
    const double read = static_cast<double>(step_bytes) - span <= 16384.0 ? together : std::min(together, apart);
    const double cost = static_cast<double>(budget) * kFresh + batches * read;
    if (mib == 2 || cost < least) {
      least = cost;
      best = budget;
    }
    if (budget == values) break;
  }
  return std::max<size_t>(best, 1);
}

int CsvExporter::ReadBatch(HistoryBatch& batch, FailureNote& note) {
  const size_t steps = batch.steps;
  // Where each entry's values and states go.
  size_t values = 0, states = 0;
  for (Entry& e : batch.entries) {
    e.values = values;
    values += steps * 4 * static_cast<size_t>(e.fields);
    if (e.stateRecord >= 0) {
      e.states = states;
      states += steps;
    }
  }
  batch.values.Reserve(values);
  if (states > batch.stateCapacity) {
    batch.states.reset();
    batch.states = std::make_unique_for_overwrite<int16_t[]>(states);
    batch.stateCapacity = states;
  }
  // A thread's slice holds its pieces of the files and then the rows of its tables, taken once for
  // both. Where the batch is read on one thread (its values under a few hundred KiB: a small
  // building) the slice lies in small pages, each faulted in at its first touch, and a piece of
  // kHistoryReadBytes touches more of them than the tables' rows do after it, to save a few
  // reads: the pieces are shorter there. On threads the slices lie on huge pages.
  const size_t threads = HistoryThreads(values);
  size_t most_text = 0;
  for (const Entry& e : batch.entries) most_text = std::max(most_text, FileTextBytes(batch, e));
  const size_t read_bytes = threads > 1 ? readBytes_ : std::min(readBytes_, kOneThreadReadBytes);
  // One unit at a time: the records of a step that the entries read lie in [low, high) of it. The
  // steps go in pieces of read_bytes: whole stretches of the file when little lies between one
  // step's records and the next's, else each step's [low, high) on its own. Each entry's records
  // of a step are copied at once. The steps [from, to) of a unit are read through `memory`. A
  // step here is a row, whose slot in the files is firstSlot_ + step * slotsPerRow_: its records
  // lie `size` records (the slots' between rows) after the step before's.
  struct Read {
    int64_t record;       // in a step, from 0
    size_t bytes;         // of a step
    unsigned char* into;  // at step 0
    size_t row;           // bytes from a step's to the next's
  };
  struct Pieces {
    int64_t low = 0, span = 0, size = 0;  // in records
    int64_t origin = 0;                   // records before step 0's slot
    bool together = false;
    size_t step_bytes = 0, span_bytes = 0, per_read = 0, piece_bytes = 0;
  };
  auto pieces_of = [&](int32_t unit, int width, const std::vector<Read>& reads, size_t steps_of) {
    Pieces p;
    if (reads.empty() || steps_of == 0) return p;
    int64_t high = reads.front().record + 1;
    p.low = reads.front().record;
    for (const Read& r : reads) {
      p.low = std::min(p.low, r.record);
      high = std::max(high, r.record + static_cast<int64_t>(r.bytes) / width);
    }
    p.origin = firstSlot_ * history_->HistoryStepRecords(unit);
    p.size = history_->HistoryStepRecords(unit) * slotsPerRow_;
    p.span = high - p.low;
    p.together = (p.size - p.span) * width <= static_cast<int64_t>(gapBytes_);
    p.step_bytes = static_cast<size_t>(p.size * width);
    p.span_bytes = static_cast<size_t>(p.span * width);
    p.per_read = std::max<size_t>(1, read_bytes / (p.together ? p.step_bytes : p.span_bytes));
    p.per_read = std::min(p.per_read, steps_of);
    p.piece_bytes = p.together ? (p.per_read - 1) * p.step_bytes + p.span_bytes : p.per_read * p.span_bytes;
    return p;
  };
  auto read_unit = [&](int32_t unit, int width, const std::vector<Read>& reads, size_t from, size_t to,
                       unsigned char* buffer) {
    if (reads.empty() || from >= to) return;
    const Pieces p = pieces_of(unit, width, reads, to - from);
    const size_t stride = p.together ? p.step_bytes : p.span_bytes;
    for (size_t s = from; s < to; s += p.per_read) {
      const size_t n = std::min(p.per_read, to - s);
      const int64_t first = 1 + p.origin + static_cast<int64_t>(s) * p.size + p.low;
      if (p.together) {
        history_->ReadHistoryRecords(unit, first, static_cast<int64_t>(n - 1) * p.size + p.span, buffer);
      } else {
        for (size_t k = 0; k < n; ++k) {
          history_->ReadHistoryRecords(unit, first + static_cast<int64_t>(k) * p.size, p.span, buffer + k * stride);
        }
      }
      // Entry by entry, its steps of the piece one after another: the piece lies in the cache, and
      // each entry's values are written in one run.
      for (const Read& r : reads) {
        const unsigned char* from_piece = buffer + static_cast<size_t>(r.record - p.low) * static_cast<size_t>(width);
        CopyRuns(r.into + s * r.row, from_piece, n, stride, r.row, r.bytes);
      }
    }
  };
  std::vector<Read> reals, shorts;
  for (const Entry& e : batch.entries) {
    size_t column = 0;
    for (const auto& [first, count] : e.runs) {
      reals.push_back({e.realBase + first - 1, 4 * static_cast<size_t>(count), batch.values.data() + e.values + 4 * column,
                       4 * static_cast<size_t>(e.fields)});
      column += static_cast<size_t>(count);
    }
    if (e.stateRecord >= 0) {
      shorts.push_back({e.stateRecord, 2, reinterpret_cast<unsigned char*>(batch.states.get() + e.states), 2});
    }
  }
  const auto by_record = [](const Read& x, const Read& y) { return x.record < y.record; };
  std::sort(reals.begin(), reals.end(), by_record);
  std::sort(shorts.begin(), shorts.end(), by_record);
  // The steps in stretches, a few for each thread (and for a thread that may be lent to the batch),
  // each thread taking the next one left: it reads the stretch's pieces into its own memory and
  // writes the stretch's values.
  const size_t takers = threads + (lending_ ? 1 : 0);
  const size_t stretch = takers > 1 ? std::max<size_t>(1, (steps + 4 * takers - 1) / (4 * takers)) : steps;
  const size_t stretches = (steps + stretch - 1) / std::max<size_t>(stretch, 1);
  // A piece takes the most room in the longest stretch; the tables' rows (WriteBatchFiles) take
  // the same slices after it.
  // A thread lent to the batch (Workers::Lend) takes a slice after the threads'.
  threadMemory_.Reserve(takers, std::max({pieces_of(core::UNIT_HISTORY_REAL, 4, reals, stretch).piece_bytes,
                                          pieces_of(core::UNIT_HISTORY_SHORT, 2, shorts, stretch).piece_bytes,
                                          most_text}));
  try {
    workers_.Run(stretches, threads, [&](size_t item, size_t worker) {
      const size_t from = item * stretch, to = std::min(steps, from + stretch);
      read_unit(core::UNIT_HISTORY_REAL, 4, reals, from, to, threadMemory_.Slice(worker));
      read_unit(core::UNIT_HISTORY_SHORT, 2, shorts, from, to, threadMemory_.Slice(worker));
    });
  } catch (...) {
    history_->NoteFailure();
    note = {Failure::kResultFile, history_->last_failure().text};
    return -1;
  }
  // The states as read (little-endian) into values.
  for (const Entry& e : batch.entries) {
    if (e.stateRecord < 0) continue;
    int16_t* state = batch.states.get() + e.states;
    for (size_t s = 0; s < steps; ++s) state[s] = core::DecodeShort(reinterpret_cast<const unsigned char*>(state + s));
  }
  return 0;
}

size_t CsvExporter::FileTextBytes(const HistoryBatch& batch, const HistoryEntry& e) {
  const HistoryFile& h = *e.file;
  // Room for a step's rows, the "P" row and the step's own: their labels, the time cell, each
  // cell with its comma, and the rows' ten other characters. What the last row's writes reach past
  // its end (a padded copy, a cell's store) lies within the kPaddedBytes after it. The room is
  // what the widest texts take, not the writers' room for each cell: a thread's slice of memory
  // is then little more than its longest file, and the threads' slices lie in fewer pages.
  const size_t step_bytes =
      2 * h.labelBytes + kMostCellChars + 10 + (h.cells.size() + h.pCells.size()) * (kMostCellChars + 1);
  return h.head.size() + batch.steps * step_bytes + kPaddedBytes;
}

std::string_view CsvExporter::FormatFile(const HistoryBatch& batch, const HistoryEntry& e, char* const begin) const {
  const HistoryFile& h = *e.file;
  const bool plain = Plain(h.cells);
  const std::span<const HistoryCell> p_cells = h.pCells;
  char* out = PutText(begin, h.head);
  const std::string_view label(h.label.data(), h.labelBytes);
  const unsigned char* row = batch.values.data() + e.values;
  const size_t row_bytes = 4 * static_cast<size_t>(e.fields);
  const int16_t* states = e.stateRecord >= 0 ? batch.states.get() + e.states : nullptr;
  for (size_t s = 0; s < batch.steps; ++s, row += row_bytes) {
    const int state = states != nullptr ? states[s] : 0;
    if (state < 0) continue;
    // The column sets cover the states 0 and 1; a higher state shows both of their rows.
    if (state >= 1) {
      out = PutPadded(out, label);
      out = PutText(out, ",P,");
      out = PutCells(out, row, e.pCells, p_cells, false);
      out = PutText(out, ",\r\n");
    }
    if (h.labelled) {
      out = PutPadded(out, label);
      *out++ = ',';
    }
    out = PutPadded(out, TimeText(s));
    *out++ = ',';
    out = PutCells(out, row, e.cells, h.cells, plain);
    *out++ = '\r';
    *out++ = '\n';
  }
  return std::string_view(begin, static_cast<size_t>(out - begin));
}

int CsvExporter::WriteBatchFiles(const HistoryBatch& batch, FailureNote& note) {
  // The files' rows are made and written by threads, each taking the next file left: a file is a
  // large piece of work, handed over whole.
  size_t values = 0;
  for (const Entry& e : batch.entries) values += batch.steps * 4 * static_cast<size_t>(e.fields);
  const size_t threads = HistoryThreads(values);
  size_t most = 0;
  for (const Entry& e : batch.entries) most = std::max(most, FileTextBytes(batch, e));
  threadMemory_.Reserve(threads + (lending_ ? 1 : 0), most);  // and a lent thread's
  std::atomic<bool> failed{false};
  workers_.Run(batch.entries.size(), threads, [&](size_t item, size_t worker) {
    if (failed.load(std::memory_order_relaxed)) return;
    const Entry& e = batch.entries[item];
    char* const text = reinterpret_cast<char*>(threadMemory_.Slice(worker));
    if (!files_.AddFolderFile(e.file->name, FormatFile(batch, e, text))) failed.store(true);
  });
  if (!failed.load()) return 0;
  note = FilesFailure();
  return -1;
}

int CsvExporter::WriteReferenceHistories(const std::vector<HistoryFile>& files) {
  struct TimeOpen {
    explicit TimeOpen(int wave) : wave_(wave) { OpenTimeFile(wave_); }
    ~TimeOpen() { CloseTimeFile(wave_); }
    int wave_;
  } open(wave_);
  // One batch for the files in turn: its memory is taken once.
  HistoryBatch batch;
  for (const HistoryFile& file : files) {
    HistoryFile h = file;
    Prepare(h);
    batch.entries.clear();
    batch.steps = timeEnds_.size();
    Entry e;
    e.file = &h;
    PlaceCells(e);
    if (h.stateKind != 0) e.stateRecord = 0;
    const size_t row_bytes = 4 * static_cast<size_t>(e.fields);
    batch.values.Reserve(std::max<size_t>(1, batch.steps * row_bytes));
    batch.states = std::make_unique<int16_t[]>(std::max<size_t>(1, batch.steps));
    size_t s = 0;
    for (int64_t t64 = first_; t64 <= end_; t64 += period_, ++s) {
      const int32_t t = static_cast<int32_t>(t64);
      size_t c = 0;
      for (const auto& [first, count] : e.runs) {
        for (int32_t f = first; f < first + count; ++f, ++c) {
          const double value = GetTimeDblData(t, start_, interval_, core::UNIT_HISTORY_REAL, h.kind, f, h.position);
          core::EncodeFloat(static_cast<float>(value), batch.values.data() + s * row_bytes + 4 * c);
        }
      }
      if (h.stateKind != 0) {
        batch.states[s] = GetTimeShtData(t, start_, interval_, core::UNIT_HISTORY_SHORT, h.stateKind, 1, h.position);
      }
    }
    batch.entries.push_back(std::move(e));
    FailureNote note;
    if (WriteBatchFiles(batch, note) != 0) return Fail(note);
  }
  return 0;
}

}  // namespace tabbrel
