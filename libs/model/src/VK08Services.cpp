// Model services: the solver input's time check, the solvers' work files, the model log, the
// wave-name list, the wave files of the cases, restoring-force numbers, wave counters, device
// selection and resolution, and the entries into the control-file writers.
#include "VK08Services.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Morrant.h"
#include "Ondrel.h"
#include "Pallix.h"
#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/timefmt.h"

namespace vk08svc {

// Works on the tables of a CVK08Data model passed in by the caller; the C entry points that take a
// model also accept a null one. Rows of the frame element, MSS, sway and rocking tables name a
// restoring-force definition by its 1-based position, held as text in string 3, and ForEachRestRef
// is the walk that both the in-use check and the renumbering rely on. Long 2 of a definition leads
// on to a record of the device list. Wave cases are reached through their group's number and hold
// one wave name per direction in strings 1 to 3. Text checks report into the model's log list,
// which WriteVK08LogFile later puts out.
const char* const kNoWave = "指定しない";

const SolverTexts kTitleTexts{"タイトル", {0, 1, 2, kBaseMoreTitleStrings, kBaseMoreTitleStrings + 1}};
const SolverTexts kFloorTexts{"階", {0}};
const SolverTexts kFrameTexts{"フレーム", {0}};
const SolverTexts kFrameElementTexts{"部材", {0}};
const SolverTexts kSwayTexts{"スウェイばね", {0}};
const SolverTexts kMssTexts{"MSS", {0}};
const SolverTexts kBaseMssTexts{"基礎MSS", {0}};
const SolverTexts kRestTexts{"復元力特性", {0}};
const SolverTexts kGroupTexts{"地震波グループ", {0}};
// Slots 1 to 3 are the case's wave names for its three directions, the same strings that
// ReSetVK08WaveData turns into file paths.
const SolverTexts kCaseTexts{"ケース", {0, 1, 2, 3}};

// A comma or line break would split the value, and a quote at either end is refused while one
// inside passes: a"b fits, "ab does not. Empty text fits. The characters searched for all lie
// below the CP932 trail bytes, so looking at single bytes cannot hit half of a character.
bool FitsSolverText(const std::string& text) {
  if (text.find_first_of(",\r\n") != std::string::npos) return false;
  return text.empty() || (text.front() != '"' && text.back() != '"');
}

// Checks one record and logs an error for each slot that does not fit, carrying on after the first
// so that the user sees them all at once. The row is the 1-based number shown in the message, and
// a missing record counts as fitting.
bool SolverTextsFit(CVK08Data& model, const CData2* record, const SolverTexts& texts, const std::string& where,
                    int row) {
  if (!record) return true;
  bool fits = true;
  for (int slot : texts.slots) {
    const std::string text = vk08::GetStr(record, slot);
    if (FitsSolverText(text)) continue;
    // Line breaks are shown as \r and \n, so that the log line stays one line.
    std::string shown;
    for (char c : text) shown += c == '\r' ? std::string("\\r") : (c == '\n' ? std::string("\\n") : std::string(1, c));
    // The row and the slot go into the entry's first two numbers as well as into the text, so the
    // entry can be traced to its cell without parsing the message.
    AddLog(model, kLogError, row, slot, 0, 0, kMsgText,
           plat::Format("%s%s %d の文字列「%s」はカンマ、改行または先頭か末尾の\"を含むため解析データに書き込めません",
                        where.c_str(), texts.item, row, shown.c_str()));
    fits = false;
  }
  return fits;
}

// With header set, only the list's own record is checked, under row number 1; otherwise its rows
// are checked and the list's own record is left out.
bool SolverTextsFit(CVK08Data& model, CData2Ext* rows, const SolverTexts& texts, bool header) {
  if (!rows) return true;
  if (header) return SolverTextsFit(model, AsCData2(rows), texts, "", 1);
  bool fits = true;
  for (int i = 0; i < GetCData2ExtSize(rows); ++i)
    fits = SolverTextsFit(model, GetCData2ExtData(rows, i), texts, "", i + 1) && fits;
  // The check stands to the left of && in the loop above so that it still runs, and logs, after an
  // earlier row has failed; with the operands swapped, only the first bad row would be reported.
  return fits;
}

// Gathers one verdict over the title, floors, frames with their elements, sway springs, both MSS
// tables, restoring forces and wave groups with their cases. Absent tables are passed over, and a
// failure never cuts the walk short, so one call logs every misfit it covers.
bool ModelSolverTextsFit(CVK08Data& model) {
  bool fits = true;
  auto rows = [&](const auto& table, const SolverTexts& texts) {
    if (table) fits = SolverTextsFit(model, table->List(), texts) && fits;
  };
  if (model.base) fits = SolverTextsFit(model, model.base->ListHeader(), kTitleTexts, "", 1) && fits;
  rows(model.flor, kFloorTexts);
  static const char* const kDirection[2] = {"X", "Y"};
  for (int d = 0; d < 2; ++d) {
    rows(model.fram[d], kFrameTexts);
    rows(model.sway[d], kSwayTexts);
    CVK08Fram* frames = model.fram[d].get();
    for (int f = 0; frames && f < frames->Count(); ++f) {
      // Element tables are keyed by the frame's record number, not by its position; the position f
      // + 1 is used only for the text shown to the user.
      CVK08Element* elements = frames->GetElementTable(frames->GetFrameNo(f));
      if (!elements) continue;
      const std::string where = plat::Format("%sフレーム %d の", kDirection[d], f + 1);
      for (int e = 0; e < elements->Count(); ++e)
        fits = SolverTextsFit(model, elements->At(e), kFrameElementTexts, where, e + 1) && fits;
    }
  }
  rows(model.mss, kMssTexts);
  rows(model.baseMss, kBaseMssTexts);
  rows(model.rest, kRestTexts);
  rows(model.waveGroup, kGroupTexts);
  CVK08WaveGroup* groups = model.waveGroup.get();
  for (int g = 0; groups && g < groups->Count(); ++g) {
    // The case table hangs on the group's record number, while the message counts groups from 1 by
    // position.
    CVK08WaveCase* cases = groups->GetCaseTable(GetCData2No(groups->At(g)));
    for (int c = 0; cases && c < cases->Count(); ++c)
      fits = SolverTextsFit(model, cases->At(c), kCaseTexts, plat::Format("地震波グループ %d の", g + 1), c + 1) && fits;
  }
  return fits;
}

// Appends one entry to the model's log list. Longs 0 and 2 to 6 take the kind, the four numbers
// and the message code, string 0 the current time and string 1 the text; WriteVK08LogFile reads
// the same slots back. If no record can be added, the entry is dropped silently.
void AddLog(CVK08Data& model, int kind, int n1, int n2, int n3, int n4, int message, const std::string& text) {
  CData2* record = AddCData2ExtDataType3(model.logList, 0, 10, 5);
  if (!record) return;
  SetCData2LongData(record, 0, kind);
  SetCData2LongData(record, 2, n1);
  SetCData2LongData(record, 3, n2);
  SetCData2LongData(record, 4, n3);
  SetCData2LongData(record, 5, n4);
  SetCData2LongData(record, 6, message);
  // This message code brings its own fixed text, and whatever the caller passed is ignored.
  vk08::SetStr(record, 1, message == kMsgNoElmGroup ? std::string("要素群が見つかりません") : text);
  vk08::SetStr(record, 0, plat::FormatNow("%Y/%m/%d_%H:%M:%S"));
}

namespace {

void VisitTable(CVK08Part* table, const std::function<void(CData2*)>& visit) {
  if (!table) return;
  for (int i = 0; i < table->Count(); ++i) visit(table->At(i));
}

}  // namespace

// Visits each row whose string 3 may refer to a restoring-force definition. A new table with such
// references has to be added here, or its rows would be missed by the in-use check and keep old
// numbers after definitions are inserted or deleted.
void ForEachRestRef(CVK08Data& model, const std::function<void(CData2*)>& visit) {
  for (auto& frames : model.fram) {
    if (!frames) continue;
    for (int f = 0; f < frames->Count(); ++f) VisitTable(frames->GetElementTable(frames->GetFrameNo(f)), visit);
  }
  VisitTable(model.mss.get(), visit);
  VisitTable(model.baseMss.get(), visit);
  for (auto& table : model.sway) VisitTable(table.get(), visit);
  for (auto& table : model.rock) VisitTable(table.get(), visit);
}

// True for a name holding a slash or being exactly two dots; ReSetVK08WaveData then skips that
// direction, since the name is joined to a folder to form a path.
bool IsUnsafeWaveName(const std::string& name) {
  // '/' and '.' are below the trail-byte range, so a byte search is safe in CP932.
  if (name.find('/') != std::string::npos) return true;
  return name == "..";
}

// Turns the ductility text into a code and a value: 11 and 12 for the two named break points, 0
// for blank text, and 10 with the parsed number for anything else. Only spaces are trimmed, so "
// 2.5 " gives code 10 and value 2.5.
void DuctilityCode(const std::string& text, int& code, double& value) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  if (trimmed == "第1折れ点") {
    code = 11, value = 0.0;
  } else if (trimmed == "第2折れ点") {
    code = 12, value = 0.0;
  } else if (trimmed.empty()) {
    // No base given: the solvers take the model-wide one ("*Duct"), as for an element that the
    // solver input this came from gave no line.
    code = 0, value = 0.0;
  } else {
    code = 10, value = plat::AtoF(trimmed);
  }
}

// Without a device the result is code 10 with value 0.
void DeviceDuctility(const CData2* device, int& code, double& value) {
  code = 10;
  value = 0.0;
  if (!device) return;
  const std::string text = vk08::GetStr(device, 0);
  DuctilityCode(text, code, value);
  // The code and value kept from the solver input win only while the device's text is still the
  // one stored beside them. Once the text is edited the two differ, and the result parsed from the
  // new text stands.
  if (GetCData2LongData(device, kDuctilityGivenLong) && text == vk08::GetStr(device, kDuctilityTextString)) {
    code = GetCData2LongData(device, kDuctilityCodeLong);
    value = GetCData2DoubleData(device, kDuctilityValueDouble);
  }
}

}  // namespace vk08svc

namespace {

using vk08::GetStr;

// The result is a 1-based position in the restoring-force table, so definition n sits at index n -
// 1.
int RestRef(const CData2* row) { return static_cast<int>(plat::AtoI(GetStr(row, 3))); }

// Hours, minutes and seconds of a time text cut before its ".", in the fixed form we write.
bool ParseTimeText(const std::string& text, int (&parts)[6]) {
  size_t dot = text.find('.');
  if (dot == std::string::npos) return false;
  std::string head = text.substr(0, dot);
  char tail = 0;
  // The trailing %c catches anything left after the seconds: a clean text converts six items,
  // while "30x" at the end converts seven and is refused, as is a text with fewer than six.
  int n = std::sscanf(head.c_str(), "%d/%d/%d %d:%d:%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                      &parts[5], &tail);
  return n == 6;
}

// Looks the device up by number and gives null when there is no model, no device list or no match.
CData2* DeviceByNo(CVK08Data* model, int32_t no) {
  if (!model || !model->deviceList) return nullptr;
  return FindCData2ExtData(model->deviceList, 0, no);
}

}  // namespace

extern "C" {

// Compares the file's present time with the one recorded in string 3 of the model's header. A file
// that cannot be opened has its own result; a null model or a time that cannot be parsed counts as
// changed, so doubt leads to reading the file again rather than trusting old data.
int CheckVK08MavFile(CVK08Data* model, const char* path) {
  std::string file = path ? path : "";
  plat::TextReader probe;
  if (!probe.Open(file)) return MAV_FILE_NOT_OPENED;
  probe.Close();
  std::string now = plat::FileTimeText(file);
  std::string recorded = model ? GetStr(model->header, 3) : std::string();
  // Both times are compared to the second: a same-day edit must count as a change.
  int a[6], b[6];
  if (!ParseTimeText(now, a) || !ParseTimeText(recorded, b)) return MAV_FILE_CHANGED;
  // Reached only when both texts parsed, so all six numbers on each side are set before they are
  // compared.
  return std::memcmp(a, b, sizeof a) == 0 ? MAV_FILE_UNCHANGED : MAV_FILE_CHANGED;
}

// Removes the files in the folder whose names end in .kx5, in upper or lower case. The result is 1
// whatever was found or removed.
int DeleteVK08CalcFile(const char* folder) {
  std::string dir = folder ? folder : "";
  if (dir.empty() || dir.back() != '/') dir += '/';
  for (const std::string& name : plat::ListDirectory(dir)) {
    if (name.size() < 4) continue;
    // The tail ".kx5" holds only single-byte characters, so folding it byte by byte is safe.
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != ".KX5") continue;
    std::string path = dir + name, native;
    if (!plat::ToNativePath(path, native)) continue;
    // Only regular files: not folders, nor links that could lead elsewhere.
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    plat::RemoveFile(path);
  }
  return 1;
}

void AddVK08LogData(CVK08Data* model, int kind, int n1, int n2, int n3, int n4, int message, const char* text) {
  if (!model) return;
  vk08svc::AddLog(*model, kind, n1, n2, n3, n4, message, text ? text : "");
}

int WriteVK08LogFile(CVK08Data* model, const char* path, int all) {
  if (!model) return 0;
  static const char* const kKinds[] = {"LOG", "ERROR", "WARNING", "ETC"};
  std::string file = path ? path : "";
  // Written beside the file and renamed over it: a failed write leaves the old log whole, and
  // its entries count as written only once the new one stands.
  plat::FileReplacement replacement;
  plat::TextWriter out;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  // Every failure goes through here: the error is reported under the final file name, not the
  // temporary one, and 0 is returned to the caller.
  auto fail = [&](plat::FileError::Cause why) {
    plat::ReportError(plat::FileError(why, file, plat::FileErrorText(why, file)));
    return 0;
  };
  if (!replacement.Begin(file, &cause)) return fail(cause);
  if (!out.Open(replacement.TempPath())) return fail(plat::FileError::kAccessDenied);
  std::vector<CData2*> written;
  for (int i = 0; i < GetCData2ExtSize(model->logList); ++i) {
    CData2* record = GetCData2ExtData(model->logList, i);
    if (GetCData2LongData(record, 1) != 0 && all != 1) continue;
    int32_t kind = GetCData2LongData(record, 0);
    // A kind outside 0 to 3 leaves the column empty instead of reading past the table.
    const char* name = kind >= 0 && kind <= 3 ? kKinds[kind] : "";
    out.Write(plat::Format("%s,%s,%d,%d,%d,%d,%s\n", GetStr(record, 0).c_str(), name, GetCData2LongData(record, 2),
                           GetCData2LongData(record, 3), GetCData2LongData(record, 4),
                           GetCData2LongData(record, 5), GetStr(record, 1).c_str()));
    written.push_back(record);
  }
  // Closing comes before the commit so that a failure reported at this point still leaves the old
  // log in place.
  if (!out.Close()) return fail(plat::FileError::kDiskFull);
  if (!replacement.Commit(&cause)) return fail(cause);
  for (CData2* record : written) SetCData2LongData(record, 1, 0);
  return 1;
}

void AddVK08WaveName(CVK08Data* model, const char* name) {
  if (model) model->waveNames.emplace_back(name ? name : "");
}

namespace {

// Text `index` of a model's list into the buffer: whole or not at all, never cut in the middle
// of a character.
void CopyListText(const std::vector<std::string>& list, int index, char* buffer, int size) {
  // The buffer is emptied before the index and length are checked, so a bad index or a text that
  // is too long leaves an empty string rather than old contents.
  if (!buffer || size <= 0) return;
  buffer[0] = '\0';
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  const std::string& text = list[static_cast<size_t>(index)];
  // The terminator counts too: a text of 5 bytes needs a size of at least 6.
  if (text.size() + 1 > static_cast<size_t>(size)) return;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

}  // namespace

void GetVK08WaveName(CVK08Data* model, int index, char* buffer, int size) {
  // The conditional yields a temporary list, a copy of the model's or an empty one, which lives
  // until the call returns. The model's own list is not touched.
  CopyListText(model ? model->waveNames : std::vector<std::string>(), index, buffer, size);
}

// Gives the upper bound for the index of GetVK08MavNotKept, which runs from 0 to one less than
// this.
int GetVK08MavNotKeptNum(CVK08Data* model) { return model ? static_cast<int>(model->mavNotKept.size()) : 0; }

void GetVK08MavNotKept(CVK08Data* model, int index, char* buffer, int size) {
  CopyListText(model ? model->mavNotKept : std::vector<std::string>(), index, buffer, size);
}

void DeleteAllVK08WaveName(CVK08Data* model) {
  if (model) model->waveNames.clear();
}

// Finds the wave file of each case and direction in the three folders, stores its path and folder
// rank, and fills in values still at 0 from the file. A direction whose file is in none of the
// folders keeps what it had.
void ReSetVK08WaveData(CVK08Data* model, const char* folder1, const char* folder2, const char* folder3) {
  if (!model || !model->waveGroup) return;
  const char* folders[3] = {folder1, folder2, folder3};
  CVK08WaveGroup& groups = *model->waveGroup;
  for (int g = 0; g < groups.Count(); ++g) {
    CVK08WaveCase* cases = groups.GetCaseTable(groups.GetGroupNo(g));
    if (!cases) continue;
    for (int c = 0; c < cases->Count(); ++c) {
      CData2* record = cases->At(c);
      for (int d = 1; d <= 3; ++d) {
        std::string name = GetStr(record, d);
        if (vk08svc::IsUnsafeWaveName(name)) continue;
        std::string found;
        // The search does not stop at a hit, and later hits overwrite earlier ones, so folder1
        // (rank 0) wins over folder2, and folder2 over folder3.
        for (int rank = 2; rank >= 0; --rank) {
          std::string path = plat::JoinPath(folders[rank] ? folders[rank] : "", name + ".vkwv");
          if (!plat::FileExists(path)) continue;
          vk08::SetStr(record, d + 3, path);
          // Slots go by direction: for d = 2 the name is string 2, the path string 5, the rank
          // long 23, and the values are doubles 21 to 23.
          SetCData2LongData(record, 10 * d + 3, rank);
          found = path;
        }
        if (found.empty()) continue;
        CSeismicWaveInfo* wave = CreateCSeismicWaveInfo();
        ReadCSeismicWaveInfoFile(wave, found.c_str());
        static const int kKinds[3] = {1, 3, 4};
        for (int k = 0; k < 3; ++k) {
          int slot = 10 * d + 1 + k;
          // Only a value of exactly 0 is filled in, so numbers already entered survive a repeated
          // call.
          if (GetCData2DoubleData(record, slot) != 0.0) continue;
          SetCData2DoubleData(record, slot, GetCSeismicWaveInfoDoubletData(wave, kKinds[k]));
          // A duration of 0 that a solver input gave (the record's whole length, as the solvers
          // take it) is written back as 0 while the case keeps the one taken here.
          if (k == 0 && GetCData2LongData(record, 10 * d + kCaseWaveGivenLong))
            SetCData2DoubleData(record, kCaseFilledDurationDouble + d, GetCData2DoubleData(record, slot));
        }
        // The wave object is created once for each direction found and must be released here
        // before the next one is made.
        DeleteCSeismicWaveInfo(wave);
      }
    }
  }
}

// Returns n itself when some row refers to definition n, and 0 when none does, so the result
// serves both as a flag and as the number to show.
int IsVK08RestNo(CVK08Data* model, int n) {
  if (!model) return 0;
  bool found = false;
  vk08svc::ForEachRestRef(*model, [&](CData2* row) {
    if (RestRef(row) == n) found = true;
  });
  return found ? n : 0;
}

namespace {

// Moves every reference at or above the given number by the given amount and writes it back as
// plain decimal text; lower references stay untouched.
void ShiftRestRefs(CVK08Data& model, int from, int by) {
  vk08svc::ForEachRestRef(model, [&](CData2* row) {
    int n = RestRef(row);
    if (n >= from) vk08::SetStr(row, 3, plat::Format("%d", n + by));
  });
}

}  // namespace

// Inserts definitions at a 0-based index, then moves the references, which are 1-based. With index
// 2 and count 2, definition 3 becomes definition 5 and rows that said 3 now say 5, while rows that
// said 1 or 2 are unchanged.
void InsertUpNoVK08RestNo(CVK08Data* model, int index, int count) {
  if (!model || !model->rest || count <= 0) return;
  for (int k = 0; k < count; ++k) model->rest->InsertItem(index + k, nullptr);
  ShiftRestRefs(*model, index + 1, count);
}

// Returns 0 when done, or the number of the first definition still in use, in which case nothing
// has been deleted.
int DeleteUpNoVK08RestNo(CVK08Data* model, int index, int count) {
  if (!model || !model->rest) return 0;
  // Every definition about to go must be free: a referenced one would leave its rows pointing
  // at whatever definition slides into its place.
  for (int n = index + 1; n <= index + count; ++n)
    if (IsVK08RestNo(model, n)) return n;
  if (count <= 0) return 0;
  // The same index is deleted each time because the following definitions slide down into it.
  for (int k = 0; k < count; ++k) model->rest->DeleteItem(index);
  // No reference to the deleted numbers exists by now, so only those above them move. With index 2
  // and count 2, definitions 3 and 4 go and a row that said 5 now says 3.
  ShiftRestRefs(*model, index + 1, -count);
  return 0;
}

namespace {

// Every case record of every group, in table order.
void ForEachCase(CVK08Data* model, const std::function<bool(CData2*)>& visit) {
  if (!model || !model->waveGroup) return;
  CVK08WaveGroup& groups = *model->waveGroup;
  for (int g = 0; g < groups.Count(); ++g) {
    CVK08WaveCase* cases = groups.GetCaseTable(groups.GetGroupNo(g));
    if (!cases) continue;
    // A false from the visitor ends the whole walk, the remaining groups included, not just the
    // current table.
    for (int c = 0; c < cases->Count(); ++c)
      if (!visit(cases->At(c))) return;
  }
}

}  // namespace

// Counts calculations, not cases: each direction whose name differs from kNoWave adds one, so a
// case with two waves chosen and the third set to kNoWave counts 2.
int GetVK08WaveCalcNum(CVK08Data* model) {
  int total = 0;
  ForEachCase(model, [&](CData2* record) {
    for (int d = 1; d <= 3; ++d)
      if (GetStr(record, d) != vk08svc::kNoWave) ++total;
    return true;
  });
  return total;
}

// The index is 1-based and counts in the same way as GetVK08WaveCalcNum. If the first case has two
// waves and the second has one, index 3 gives the second case. An index that is never reached
// gives the last case, and null comes back only when there are no cases.
CData2* GetVK08WaveCalcData(CVK08Data* model, int index) {
  int count = 0;
  CData2* last = nullptr;
  ForEachCase(model, [&](CData2* record) {
    last = record;
    for (int d = 1; d <= 3; ++d) {
      if (GetStr(record, d) == vk08svc::kNoWave) continue;
      if (++count == index) return false;
    }
    return true;
  });
  return last;
}

// The kind chooses the figure: 0 is one more than all counted cases, 1 the cases of the last
// group, 2 the number of groups with a counted case. Groups with 2, 0 and 3 counted cases give 6,
// 3 and 2. Without wave groups, kind 0 still gives 1.
int GetVK08WaveItemNum(CVK08Data* model, int kind) {
  if (!model || !model->waveGroup) return kind == 0 ? 1 : 0;
  static const char* const kUnset = "（未指定）";
  CVK08WaveGroup& groups = *model->waveGroup;
  int all = 0, lastGroup = 0, groupsWithCases = 0;
  for (int g = 0; g < groups.Count(); ++g) {
    CVK08WaveCase* cases = groups.GetCaseTable(groups.GetGroupNo(g));
    int counted = 0;
    // Each case is judged by its own three wave names; an earlier case never makes a later one count.
    for (int c = 0; cases && c < cases->Count(); ++c) {
      CData2* record = cases->At(c);
      // One name that differs from the unset text is enough for the case to count.
      if (GetStr(record, 1) != kUnset || GetStr(record, 2) != kUnset || GetStr(record, 3) != kUnset) ++counted;
    }
    all += counted;
    lastGroup = counted;
    if (counted > 0) ++groupsWithCases;
  }
  switch (kind) {
    case 0: return 1 + all;
    case 1: return lastGroup;
    case 2: return groupsWithCases;
    default: return 0;
  }
}

// Sets the listed slots of frames, elements and their devices back to zero. String 3 of the
// element rows is not among them, so their restoring-force references survive.
void InitVK08ModelerData(CVK08Data* model) {
  if (!model) return;
  for (auto& frames : model->fram) {
    if (!frames) continue;
    for (int f = 0; f < frames->Count(); ++f) {
      CData2* frame = frames->At(f);
      SetCData2LongData(frame, 1, 0);
      CVK08Element* elements = frames->GetElementTable(GetCData2No(frame));
      if (!elements) continue;
      for (int i = 0; i < elements->Count(); ++i) {
        CData2* row = elements->At(i);
        SetCData2LongData(row, 3, 0);
        vk08::SetStr(row, 1, "0.00");
        vk08::SetStr(row, 2, "0.00");
        for (int slot : {0, 1, 2}) SetCData2DoubleData(row, slot, 0.0);
        // Element devices are matched to element rows by position; a row without one has had its
        // own slots reset already.
        CData2* device = elements->Devices().At(i);
        if (!device) continue;
        for (int slot : {1, 2, 3, 4, 10, 11}) SetCData2DoubleData(device, slot, 0.0);
        SetCData2LongData(device, 2, 0);
      }
    }
  }
}

// Takes a comma-separated list of numbers and appends the matching device records whose long 1 is
// 1. The results follow the order of the list, a number given twice is appended twice, and the
// return value is how many were appended.
int GetVK08DeviceListDataSelect(CVK08Data* model, CData2Ext* destination, const char* numbers) {
  if (!model || !model->deviceList || !destination) return 0;
  int appended = 0;
  std::string text = numbers ? numbers : "";
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Moving past the end stops the loop after the last piece. A trailing comma leaves one empty
    // piece, which is skipped like the gap in "3,,5".
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    long n = plat::AtoI(piece);
    for (int i = 0; i < GetCData2ExtSize(model->deviceList); ++i) {
      CData2* record = GetCData2ExtData(model->deviceList, i);
      if (GetCData2LongData(record, 0) == n && GetCData2LongData(record, 1) == 1) {
        AddCData2ExtDataType1(destination, record);
        ++appended;
      }
    }
  }
  return appended;
}

// Goes from a 1-based definition number to its row and from that row's long 2 to the device. Null
// means the number is below 1 or one of the two steps found nothing.
CData2* FindDeviceDataFromRestData(CVK08Data* model, int n) {
  if (!model || !model->rest || n < 1) return nullptr;
  CData2* rest = model->rest->At(n - 1);
  return rest ? DeviceByNo(model, GetCData2LongData(rest, 2)) : nullptr;
}

// The first device in list order whose long 2 equals the given type decides; 0 means there is
// none.
int FindDeviceNoFromRestTypeNo(CVK08Data* model, int type) {
  if (!model || !model->deviceList) return 0;
  for (int i = 0; i < GetCData2ExtSize(model->deviceList); ++i) {
    CData2* record = GetCData2ExtData(model->deviceList, i);
    if (GetCData2LongData(record, 2) == type) return GetCData2No(record);
  }
  return 0;
}

// The argument is used as a device number, not as a type.
CData2* FindDeviceNoFromRestTypeNoData(CVK08Data* model, int device) { return DeviceByNo(model, device); }

// Goes the other way from FindDeviceNoFromRestTypeNo: from a device's number to its long 2, or 0
// if the device is unknown.
int FindDeviceNoFromRestNo(CVK08Data* model, int device) {
  CData2* record = DeviceByNo(model, device);
  return record ? GetCData2LongData(record, 2) : 0;
}

// Works out again which device each element row uses and marks changed rows in long 6. The frame
// index is 0-based but the row is 1-based: row 3 handles index 2, and 0 or less handles the whole
// table. Returns 1 if any row was marked.
int UpdateVK08DataFramElementRow(CVK08Data* model, int isX, int frameIndex, int row) {
  if (!model || !model->deviceList) return 0;
  CVK08Fram* frames = model->fram[CVK08Data::Dir(isX)].get();
  if (!frames) return 0;
  CVK08Element* elements = frames->GetElementTable(frames->GetFrameNo(frameIndex));
  if (!elements) return 0;
  int first = row <= 0 ? 0 : row - 1;
  int last = row <= 0 ? elements->Count() - 1 : row - 1;
  // Data with a header value below 101 names its devices by text in strings 1 and 2; from 101 on,
  // the device is reached through the restoring-force number in string 3.
  bool oldData = GetCData2LongData(model->header, 0) < 101;
  bool anyChanged = false;
  for (int i = first; i <= last; ++i) {
    CData2* e = elements->At(i);
    if (!e) break;
    SetCData2LongData(e, 6, 0);
    // The old numbers have to be read before the steps below overwrite them, or no difference
    // could be seen.
    int32_t before0 = GetCData2LongData(e, 0), before5 = GetCData2LongData(e, 5);
    bool changed;
    if (oldData) {
      auto resolve = [&](int strSlot, int longSlot, int doubleSlot) {
        std::string name = GetStr(e, strSlot);
        CData2* device = FindCData2ExtDataFromName(model->deviceList, 0, name.c_str());
        if (device) {
          SetCData2LongData(e, longSlot, GetCData2No(device));
          SetCData2DoubleData(e, doubleSlot, 0.0);
        } else {
          // A text that matches no device name is taken as a number entered directly: the row is
          // marked DEVICE_DIRECT and the parsed value kept. When a device is found, that value is
          // cleared to 0.
          SetCData2LongData(e, longSlot, DEVICE_DIRECT);
          SetCData2DoubleData(e, doubleSlot, plat::AtoF(name));
        }
      };
      resolve(1, 0, 1);
      resolve(2, 5, 2);
      changed = GetCData2LongData(e, 0) != before0 || GetCData2LongData(e, 5) != before5;
    } else {
      CData2* device = FindDeviceDataFromRestData(model, RestRef(e));
      SetCData2LongData(e, 0, device ? GetCData2No(device) : DEVICE_DIRECT);
      changed = GetCData2LongData(e, 0) != before0 || GetCData2LongData(e, 5) != -99999;
    }
    if (changed) {
      SetCData2LongData(e, 6, 1);
      anyChanged = true;
    }
  }
  return anyChanged ? 1 : 0;
}

int UpdateVK08DataFramElementAll(CVK08Data* model, int isX) {
  if (!model) return 0;
  CVK08Fram* frames = model->fram[CVK08Data::Dir(isX)].get();
  int result = 0;
  for (int f = 0; frames && f < frames->Count(); ++f) result = UpdateVK08DataFramElementRow(model, isX, f, 0);
  return result;
}

// The one folder given here serves as both folder arguments of the writer.
int WriteVK08Velkora5File(const char* path, const char* folder, const char* input) {
  return WriteCPallixVelkora5File(path, folder, folder, input);
}

// As with the entry above, a single folder is passed on, here for all three folder arguments.
int WriteWK08VelkWaveFile(const char* path, const char* folder, const char* list) {
  return WriteCPallixVelkWaveFile(path, folder, folder, folder, list);
}

int AddVK08MavFile(const char* destination, const char* source) { return AddCPallixMavFile(destination, source); }

int AddVK08MavFileString(const char* destination, const char* text) {
  return AddCPallixMavFileString(destination, text);
}

}  // extern "C"
