/*
 * Answers what small dialogs need to know from the disk, the profile or a copied model. The free
 * functions keep no state, so each call looks again. CModeViewDevices edits its own model copy: a
 * tab is a filter over one device list, and Rows and TabRecords must filter alike because marks
 * and selections are matched by row position. Marks are therefore stored before a move changes the
 * order, and only Commit writes to the document.
 */
#include "SmallDialogs.h"

#include <algorithm>

#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/textfile.h"

// A folder at the path passes as well as a file. `message` is left untouched when the dialog may
// close.
bool MavMergeCanClose(int merge, const std::string& path, std::string& message) {
  if (merge == 0 || plat::FileExists(path) || plat::DirectoryExists(path)) return true;
  message = plat::Format("%s\nファイルは存在しません", path.c_str());
  return false;
}

// `set` must be 0 to 2, as it indexes the folder table directly; folder D, name A and set 1 give
// D/H/A.mav13.
std::string ResultSetInputPath(const std::string& folder, const std::string& name, int set) {
  return plat::JoinPath(plat::JoinPath(folder, kResultSetFolders[static_cast<size_t>(set)]), name + ".mav13");
}

ResultSets FindResultSets(const std::string& folder, const std::string& name) {
  ResultSets sets;
  for (int set = 0; set < 3; ++set) sets.present[static_cast<size_t>(set)] = plat::FileExists(ResultSetInputPath(folder, name, set));
  // Counting down leaves the lowest present set in `first`: with H and S present it becomes 2,
  // then 1. With none it stays 0, so `present` has to be read too.
  for (int set = 2; set >= 0; --set)
    if (sets.present[static_cast<size_t>(set)]) sets.first = set;
  return sets;
}

// 100 raised stays 100 and 1 lowered stays 1; text that is no number gives 1 either way.
int StepOutputMode(const std::string& text, int change) {
  const long value = plat::AtoI(text);
  if (change <= 0) return static_cast<int>(std::min(value + 1, 100L));
  return static_cast<int>(std::max(value - 1, 1L));
}

int GridEnterDirection() {
  return plat::GetProfileInt(kProfileSectionTool, kProfileKeyGridDirection, kGridDirectionDefault);
}

ProgramOptions ReadProgramOptions(const std::string& defaultWaveFolder) {
  ProgramOptions options;
  options.gridDirection = GridEnterDirection();
  options.waveFolder = plat::GetProfileString(kProfileSectionTool, kProfileKeyWavePath, defaultWaveFolder);
  options.saveMode = plat::GetProfileInt(kProfileSectionTool, kProfileKeyDmrSaveMode, 0) == 1 ? 1 : 0;
  return options;
}

void WriteProgramOptions(const ProgramOptions& options) {
  plat::WriteProfileInt(kProfileSectionTool, kProfileKeyGridDirection, options.gridDirection);
  plat::WriteProfileString(kProfileSectionTool, kProfileKeyWavePath, options.waveFolder);
  plat::WriteProfileInt(kProfileSectionTool, kProfileKeyDmrSaveMode, options.saveMode);
}

// ---- CModeViewDevices ----

const std::array<const char*, CModeViewDevices::kTabs>& CModeViewDevices::TabTexts() {
  static const std::array<const char*, kTabs> texts = {"免震装置", "粘性機構を有する制震・免震モデル",
                                                       "曲線型履歴モデル", "D-Tri追加モデル"};
  return texts;
}

// The copy is made even without a document, so the other methods can use model_ untested; this
// object owns it.
CModeViewDevices::CModeViewDevices(CVelkora08Doc* document) : document_(document), model_(CreateVK08Data(-1)) {
  if (document_ && document_->GetModel()) CopyVK08Data(document_->GetModel(), model_);
}

CModeViewDevices::~CModeViewDevices() { DeleteVK08Data(model_); }

std::vector<CData2*> CModeViewDevices::TabRecords(int tab) const {
  std::vector<CData2*> records;
  CData2Ext* list = GetVK08DeviceListData(model_);
  const int n = list ? GetCData2ExtSize(list) : 0;
  for (int i = 0; i < n; ++i) {
    CData2* record = GetCData2ExtData(list, i);
    if (GetCData2LongData(record, 0) == tab + 1) records.push_back(record);
  }
  return records;
}

// `index` counts over the whole list: kinds 1, 2, 1 give tab 0 the rows with index 0 and 2.
std::vector<CModeViewDevices::Row> CModeViewDevices::Rows(int tab) const {
  std::vector<Row> rows;
  CData2Ext* list = GetVK08DeviceListData(model_);
  const int n = list ? GetCData2ExtSize(list) : 0;
  for (int i = 0; i < n; ++i) {
    CData2* record = GetCData2ExtData(list, i);
    if (GetCData2LongData(record, 0) != tab + 1) continue;
    rows.push_back({CData2NameText(record), i, GetCData2LongData(record, 1) != 0});
  }
  return rows;
}

// Marks and records pair up by position until the shorter list ends; records beyond it keep their
// flags.
void CModeViewDevices::Store(int tab, const std::vector<bool>& checks) {
  const std::vector<CData2*> records = TabRecords(tab);
  for (size_t i = 0; i < checks.size() && i < records.size(); ++i) SetCData2LongData(records[i], 1, checks[i] ? 1 : 0);
}

// Both rows must exist, which the callers check. Devices of other kinds lying between the two keep
// their places in the list.
int CModeViewDevices::Swap(int tab, int selected, int other) {
  const std::vector<Row> rows = Rows(tab);
  const int a = rows[static_cast<size_t>(selected)].index;
  const int b = rows[static_cast<size_t>(other)].index;
  if (a < 0 || b < 0) return -1;
  SwapCData2Ext(GetVK08DeviceListData(model_), a, b);
  return other;
}

// The marks are kept even when the move is refused, as for the top row or no selection.
int CModeViewDevices::MoveUp(int tab, const std::vector<bool>& checks, int selected) {
  Store(tab, checks);
  const int count = static_cast<int>(Rows(tab).size());
  if (selected <= 0 || selected >= count) return -1;
  return Swap(tab, selected, selected - 1);
}

int CModeViewDevices::MoveDown(int tab, const std::vector<bool>& checks, int selected) {
  Store(tab, checks);
  const int count = static_cast<int>(Rows(tab).size());
  if (selected < 0 || selected >= count - 1) return -1;
  return Swap(tab, selected, selected + 1);
}

void CModeViewDevices::Commit(int tab, const std::vector<bool>& checks) {
  Store(tab, checks);
  // Without a document the marks stay in the copy alone.
  if (!document_ || !document_->GetModel()) return;
  document_->UpdateModel(this, model_, UPDATE_RELOAD, -1, -1, -1, 0);
  SetVK08DeviceListData(document_->GetModel(), GetVK08DeviceListData(model_));
}
