// Solver input -> model: the driver, the read log and the helpers every family reader shares.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "MavReader.h"
#include "QuorStrTok.h"
#include "Morrant.h"
#include "VK08Services.h"
#include "platform/blanks.h"
#include "platform/file.h"
#include "platform/textfile.h"
#include "platform/timefmt.h"

namespace vk08read {

// The key joins context and message with a line break, so the same message under two contexts
// counts apart. emplace leaves an existing entry alone, and a fresh one takes the size before
// push_back, which is the index of the new element. The returned reference holds only until the
// vector next grows.
MavReadLog::Problem& MavReadLog::Count(std::vector<Problem>& problems, ProblemIndex& index, const std::string& context,
                                       const std::string& message) {
  auto [at, fresh] = index.emplace(context + '\n' + message, Slot{problems.size()});
  if (fresh) problems.push_back({context, message});
  Problem& problem = problems[at->second.index];
  ++problem.seen;
  return problem;
}

// Counting goes on after the limit although nothing more is listed, which gives Lines() its number
// of further lines. A line held back here does not enter named_ either, so Has() reports just
// lines that were really listed.
void MavReadLog::Add(const std::string& context, const std::string& line, const std::string& message) {
  if (Count(problems_, problemIndex_, context, message).seen > kShownPerProblem) return;
  lines_.push_back(plat::FormatNow("%Y/%m/%d %H:%M:%S") + "," + context + "," + line + "," + message);
  named_.emplace(context + '\n' + line, Slot{0});
}

bool MavReadLog::Has(const std::string& context, const std::string& line) const {
  return named_.count(context + '\n' + line) > 0;
}

// The insertion is itself the test: the first call for a context and line returns true, a repeat
// returns false.
bool MavReadLog::FirstNotKept(const std::string& context, const std::string& line) {
  return notKeptLines_.emplace(context + '\n' + line, Slot{0}).second;
}

// The closing counts go into a copy, so a second call does not add them again. A problem seen
// kShownPerProblem + 3 times ends with one line that speaks of 3 more.
std::vector<std::string> MavReadLog::Lines() const {
  std::vector<std::string> lines = lines_;
  for (const Problem& p : problems_)
    if (p.seen > kShownPerProblem)
      lines.push_back(plat::FormatNow("%Y/%m/%d %H:%M:%S") + "," + p.context + ",," + p.message +
                      plat::Format(" (ほかに同じ問題の行が %lld 行あります)", p.seen - kShownPerProblem));
  return lines;
}

// Each call counts, so it must be made once per line. These counts are kept apart from those of
// Add().
bool MavReadLog::TellNotKept(const std::string& context, const std::string& message) {
  return Count(notKept_, notKeptIndex_, context, message).seen <= kShownPerProblem;
}

std::vector<MavReadLog::Omitted> MavReadLog::OmittedNotKept() const {
  std::vector<Omitted> omitted;
  for (const Problem& p : notKept_)
    if (p.seen > kShownPerProblem) omitted.push_back({p.context, p.message, p.seen - kShownPerProblem});
  return omitted;
}

// errno is read straight after Open fails, before another call can change it. A failure that shows
// at Close is reported as a full disk.
bool MavReadLog::Write(const std::string& path) const {
  plat::TextWriter out;
  if (!out.Open(path)) {
    plat::FileError::Cause cause = errno == EACCES   ? plat::FileError::kAccessDenied
                                   : errno == ENOENT ? plat::FileError::kBadPath
                                                     : plat::FileError::kGeneric;
    plat::ReportError(plat::FileError(cause, path, plat::FileErrorText(cause, path)));
    return false;
  }
  for (const std::string& line : Lines()) out.Write(line + "\n");
  if (!out.Close()) {
    plat::ReportError(
        plat::FileError(plat::FileError::kDiskFull, path, plat::FileErrorText(plat::FileError::kDiskFull, path)));
    return false;
  }
  return true;
}

// "in/a.mav" with "error.log" gives "in/error.log"; an input without a slash gives the bare name,
// relative to the current directory.
std::string LogPathBeside(const std::string& input, const char* name) {
  // '/' is below the trail-byte range, so a byte search is safe in CP932.
  size_t slash = input.rfind('/');
  if (slash == std::string::npos) return name;
  return input.substr(0, slash + 1) + name;
}

// count_ is found through keyword_, and members are initialised in the order the class declares
// them, so keyword_ has to stay declared ahead of count_.
MavLines::MavLines(CPallixMavData* mav, std::string keyword)
    : mav_(mav), keyword_(std::move(keyword)), count_(GetCPallixCommandLineNum(mav, keyword_.c_str())) {
  for (int k = 0; k < kHeld; ++k) {
    // No line has the number -1, so the first request for each slot goes to the file data.
    held_[k] = -1;
    records_[k] = nullptr;
  }
}

MavLines::~MavLines() {
  for (CData2* record : records_) DeleteCData2(record);
}

// Line i lives in slot i % kHeld, so lines i and i + kHeld share one record. A returned pointer
// shows its line only until another line of the same slot is asked for; copy the values out if
// they are needed longer. The record stays owned by this object.
CData2* MavLines::At(int i) {
  if (i < 0 || i >= count_) return nullptr;
  const int slot = i % kHeld;
  if (held_[slot] == i) return records_[slot];
  if (!records_[slot]) records_[slot] = CreateCData2();
  if (GetCPallixCommandLine(mav_, keyword_.c_str(), i, records_[slot]) != 0) return nullptr;
  held_[slot] = i;
  return records_[slot];
}

namespace {
// The line objects of the reads under way on this thread, innermost last.
struct LineObjects {
  CPallixMavData* mav;
  std::vector<std::unique_ptr<MavLines>> lines;
};
// Being per thread, the list needs no lock, but a read must stay on the thread that began it.
thread_local std::vector<LineObjects> openReads;
}  // namespace

// Dropping the entry frees its line objects with their records, so no pointer from Lines() or
// LineAt() may outlive the scope. It also keeps a later read whose data lands at the same address
// from finding old lines.
MavLinesScope::~MavLinesScope() {
  std::erase_if(openReads, [this](const LineObjects& r) { return r.mav == mav_; });
}

// Readers that ask for the same keyword share one object, and with it the count and the held
// records. The objects sit behind unique_ptr, so a returned pointer stays valid while further
// keywords make the vector grow.
MavLines* Lines(CPallixMavData* mav, const char* keyword) {
  LineObjects* read = nullptr;
  for (LineObjects& r : openReads)
    if (r.mav == mav) read = &r;
  if (!read) read = &openReads.emplace_back(LineObjects{mav, {}});
  for (const auto& lines : read->lines)
    if (lines->Keyword() == keyword) return lines.get();
  return read->lines.emplace_back(std::make_unique<MavLines>(mav, keyword)).get();
}

int LineCount(MavLines* lines) { return lines ? lines->Count() : 0; }

int LineCount(CData2Ext* lines) { return lines ? GetCData2ExtSize(lines) : 0; }

CData2* LineAt(MavLines* lines, int index) { return lines ? lines->At(index) : nullptr; }

CData2* LineAt(CData2Ext* lines, int index) { return GetCData2ExtData(lines, index); }

std::string Context(const char* keyword) { return keyword[0] == '*' ? keyword + 1 : keyword; }

std::string LineText(const CData2* line) { return vk08::GetStr(line, 0); }

// A numeric read gives 0 for a column left out as well as for a written 0; looking at the text
// tells the two apart. k counts from 0, and a column past the end of the line counts as empty.
bool EmptyColumn(const CData2* line, size_t k) {
  CQuorStrTok tok;
  tok.Tokenize(LineText(line), ",");
  if (k >= tok.GetCount()) return true;
  const std::string field = tok.GetToken(k);
  return plat::Trim(field, plat::Blanks::SpacesTabs).empty();
}

void LogLine(MavReadLog& log, const std::string& context, const CData2* line, const char* message) {
  log.Add(context, line ? LineText(line) : std::string(), message);
}

void LogNotKept(CVK08Data& model, MavReadLog& log, const std::string& context, const std::string& line,
                const char* message) {
  // A line met twice (by its reader and by the check that closes the read) is listed once, and
  // the read log, which may name it already, gets no second line for it.
  if (!log.FirstNotKept(context, line)) return;
  if (!log.Has(context, line)) log.Add(context, line, message);
  // Past the limit a line is counted but not listed; ReadMav turns that count into one closing
  // entry per reason.
  if (!log.TellNotKept(context, message)) return;
  const std::string text = "*" + context + " " + line + " : " + message;
  vk08svc::AddLog(model, vk08svc::kLogWarning, 0, 0, 0, 0, 0, text);
  model.mavNotKept.push_back(text);
}

void LogNotKept(CVK08Data& model, MavReadLog& log, const std::string& context, const CData2* line,
                const char* message) {
  LogNotKept(model, log, context, line ? LineText(line) : std::string(), message);
}

// A number outside 1..Count() comes back unchanged, unlike in GridRecord, which answers -1. With 5
// groups, 3 gives the record number of row 2 and 9 stays 9.
int32_t GroupRecord(const CVK08Data& model, int number) {
  const CVK08ElmGroup* groups = model.elmGroup.get();
  return groups && number >= 1 && number <= groups->Count() ? groups->GetRecordNo(number - 1) : number;
}

int32_t GridRecord(const CVK08Data& model, int axis, int number) {
  const CVK08Grid* lines = model.grid[axis].get();
  return lines && number >= 1 && number <= lines->Count() ? lines->GetRecordNo(number - 1) : -1;
}

// The break-point codes win over the value. Code 0 with 0.0 is blank, while code 0 with 2.5 shows
// the number.
std::string DuctilityText(int code, double value) {
  if (code == 1 || code == 11) return "第1折れ点";
  if (code == 2 || code == 12) return "第2折れ点";
  if (code == 0 && value == 0.0) return std::string();
  return vk08::ExactText(value);
}

// Empty fields are kept so that positions match the columns: "a,,b" gives three fields, "a," gives
// two, and an empty text gives one empty field.
std::vector<std::string> CarriedFields(const std::string& text) {
  std::vector<std::string> f;
  for (size_t at = 0;;) {
    const size_t comma = text.find(',', at);
    f.push_back(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return f;
}

// Code and value are stored beside the text because the text cannot give them back: codes 1 and 11
// read the same.
void StoreDuctility(CData2* device, int code, double value) {
  const std::string text = DuctilityText(code, value);
  vk08::SetStr(device, 0, text);
  vk08::SetStr(device, kDuctilityTextString, text);
  vk08::SetL(device, kDuctilityCodeLong, code);
  vk08::SetD(device, kDuctilityValueDouble, value);
  vk08::SetL(device, kDuctilityGivenLong, 1);
}

// The result lies in 0..kMaxRows whatever the file says, so callers can size tables with it
// directly.
int ClampCount(MavReadLog& log, const std::string& context, const CData2* line, long long value) {
  if (value >= 0 && value <= kMaxRows) return static_cast<int>(value);
  LogLine(log, context, line, "件数が範囲外です");
  return value < 0 ? 0 : kMaxRows;
}

namespace {

CData2* CountLineOf(MavLines* lines, int column) {
  CData2* taken = nullptr;
  for (int i = 0; i < LineCount(lines); ++i)
    if (GetCData2LongData(LineAt(lines, i), column) > 0) taken = LineAt(lines, i);
  return taken;
}

}  // namespace

// Negative counts are logged here and not in CountLineOf, so the limit check, which calls
// CountLineOf itself, does not log them a second time.
CData2* CountLine(MavReadLog& log, const std::string& context, MavLines* lines, int column) {
  for (int i = 0; i < LineCount(lines); ++i)
    if (GetCData2LongData(LineAt(lines, i), column) < 0) LogLine(log, context, LineAt(lines, i), "件数が範囲外です");
  return CountLineOf(lines, column);
}

namespace {

// Counts that size tables inside tables multiply: frames and their elements, floors and their
// points, groups and their cases. Each is held to the limit the pre-check sets for it before
// any table is sized, so that a few bytes of input cannot ask for gigabytes.
constexpr int kMaxFramesPerDirection = 50;
constexpr int kMaxElementsPerFrame = 100;
constexpr int kMaxFloors = 200;
// Together with kMaxFloors this allows at most 200 * 40 = 8000 floor points.
constexpr int kMaxPointsPerFloor = 40;
constexpr int kMaxGroups = 20;
constexpr int kMaxCasesPerGroup = 20;

// The first count of the file beyond its limit, logged; false when there is one.
bool CountsWithinLimits(CPallixMavData* mav, MavReadLog& log, bool all, int existingGroups) {
  auto refuse = [&](const char* keyword, const CData2* line, int limit) {
    LogLine(log, Context(keyword), line, plat::Format("件数が上限(%d)を超えています", limit).c_str());
    return false;
  };
  // The limit itself is allowed: 50 frames pass and 51 are refused. A null line, meaning no count
  // was given, passes.
  auto over = [](const CData2* line, int column, int limit) {
    return line && GetCData2LongData(line, column) > limit;
  };
  for (int column : {0, 1}) {
    CData2* fram = CountLineOf(Lines(mav, "*Fram"), column);
    if (over(fram, column, kMaxFramesPerDirection)) return refuse("*Fram", fram, kMaxFramesPerDirection);
  }
  MavLines* lines = Lines(mav, "*FramMaEl");
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    if (over(line, 4, kMaxElementsPerFrame)) return refuse("*FramMaEl", line, kMaxElementsPerFrame);
  }
  // A frames-only read does not size floors, points or groups, so their limits do not matter to
  // it.
  if (!all) return true;
  CData2* flor = CountLineOf(Lines(mav, "*Flor"), 0);
  if (over(flor, 0, kMaxFloors)) return refuse("*Flor", flor, kMaxFloors);
  lines = Lines(mav, "*FlPoCord");
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    // A point range may run either way and ReadFloors sizes by its larger end, so both columns are
    // tested.
    if (over(line, 2, kMaxPointsPerFloor) || over(line, 3, kMaxPointsPerFloor))
      return refuse("*FlPoCord", line, kMaxPointsPerFloor);
  }
  CData2* grop = CountLineOf(Lines(mav, "*Grop"), 0);
  if (over(grop, 0, kMaxGroups)) return refuse("*Grop", grop, kMaxGroups);
  // Case lines give the groups they name their counts, the groups numbered after the model's
  // own (a number below 1 names one of those); a later line replaces an earlier count, so each
  // line that reaches a group is held to the limit by itself.
  const int fileGroups = grop ? std::max(0, GetCData2LongData(grop, 0)) : 1;
  const long long offset = existingGroups;
  lines = Lines(mav, "*Case");
  for (int i = 0; i < LineCount(lines); ++i) {
    CData2* line = LineAt(lines, i);
    const long long count = GetCData2LongData(line, 2);
    if (count <= 0 || fileGroups == 0) continue;
    // With 2 groups in the model and 3 in the file, a line for groups 1 to 9 becomes 3 to 11, cut
    // to 3 to 5, and its count is tested. A line for 4 to 6 becomes 6 to 8, beyond 5, and is
    // ignored. The sums are long long so that a huge group number cannot overflow.
    const long long a = GetCData2LongData(line, 0) + offset, b = GetCData2LongData(line, 1) + offset;
    const long long last = std::min<long long>(offset + fileGroups, std::max(a, b));
    if (std::max(1LL, std::min(a, b)) <= last && count > kMaxCasesPerGroup)
      return refuse("*Case", line, kMaxCasesPerGroup);
  }
  return true;
}

// Returns 0 when the data cannot be created or read or a count is refused, all before the model is
// touched, and 1 otherwise. The result does not depend on whether the log could be written.
int ReadMav(CVK08Data& model, const std::string& path, int mode, int flags) {
  MavReadLog log;
  std::string logPath = LogPathBeside(path, "error.log");
  CPallixMavData* mav = CreateCPallixMavData();
  if (!mav) return 0;
  MavLinesScope lines(mav);
  int r = ReadCPallixMavFile(mav, path.c_str());
  if (r < 0) {
    // Nothing was read: the model stays as it was, and the log is still rewritten.
    DeleteCPallixMavData(mav);
    log.Write(logPath);
    return 0;
  }
  bool all = mode == 0;
  // Mode 0 reads everything and 1 or 3 just the frames; a mode such as 2 parses the file but reads
  // no family into the model.
  bool framesOnly = mode != 0 && (mode & 1) != 0;
  if ((all || framesOnly) && !CountsWithinLimits(mav, log, all, model.waveGroup ? model.waveGroup->Count() : 0)) {
    // Refused before anything was sized: the model stays as it was.
    DeleteCPallixMavData(mav);
    log.Write(logPath);
    return 0;
  }
  if (all) {
    model.mavNotKept.clear();
    ReadTitle(model, mav);
    // Counts come before the data that fills them: the range readers store into rows that already
    // exist, and ReadFloors looks up grid record numbers, so grids must be sized before it runs.
    ReadGridCount(model, mav, log);
    ReadGridLength(model, mav, log);
    ReadFloorCount(model, mav, log);
    ReadFloorWeightFirstPass(model, mav);
    ReadFloors(model, mav, log);
    ReadFloorElements(model, mav, log);
  }
  if (all || framesOnly) {
    ReadFrames(model, mav, log, flags);
    for (int dir = 0; dir < 2; ++dir)
      if (model.fram[dir] && model.fram[dir]->Count() > 0) ReadFrameElements(model, mav, log, flags, dir);
  }
  if (all) {
    ReadPanels(model, mav, log);
    ReadBaseMultiShear(model, mav, log);
    ReadMultiShear(model, mav, log);
    ReadFoundation(model, mav);
    ReadRestNames(model, mav, log);
    ReadRestData(model, mav, log);
    ReadRocking(model, mav, log);
    ReadModeDamping(model, mav, log);
    ReadSway(model, mav, log);
    ReadWaves(model, mav, log);
    ReadConditions(model, mav);
    ReadUnit(model, mav);
  }
  // From here on Lines() and LineAt() must not be used with this data, although the scope still
  // holds records. The report below works from the path instead.
  DeleteCPallixMavData(mav);
  if (all) ReportLinesNotKept(model, path, log, flags);
  // What the engineer's list no longer names line by line is counted there.
  for (const MavReadLog::Omitted& o : log.OmittedNotKept()) {
    std::string text =
        plat::Format("*%s : %s (ほかに同じ理由の行が %lld 行あります)", o.context.c_str(), o.message.c_str(), o.count);
    vk08svc::AddLog(model, vk08svc::kLogWarning, 0, 0, 0, 0, 0, text);
    model.mavNotKept.push_back(text);
  }
  // Written last, so that lines logged by the closing report are in it too.
  log.Write(logPath);
  return 1;
}

// Reads the one family into an already built model. The separate log name keeps the error.log of a
// full read from being overwritten, and the log is written even when the file could not be read.
int ReadRest(CVK08Data& model, const std::string& path) {
  MavReadLog log;
  CPallixMavData* mav = CreateCPallixMavData();
  if (!mav) return 0;
  MavLinesScope lines(mav);
  int r = ReadCPallixMavFile(mav, path.c_str());
  if (r >= 0) ReadRestData(model, mav, log);
  DeleteCPallixMavData(mav);
  log.Write(LogPathBeside(path, "errorRest.log"));
  return r < 0 ? 0 : 1;
}

}  // namespace

}  // namespace vk08read

extern "C" {

int ReadVK08MavFile(CVK08Data* model, const char* path, int mode, int flags) {
  if (!model || !path) return 0;
  return vk08read::ReadMav(*model, path, mode, flags);
}

// The last parameter is accepted but has no effect.
int ReadVK08MavRestFile(CVK08Data* model, const char* path, int) {
  if (!model || !path) return 0;
  return vk08read::ReadRest(*model, path);
}

}  // extern "C"
