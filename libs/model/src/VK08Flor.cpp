// Floor, foundation, wave case and wave group tables.
#include "VK08Flor.h"

#include <memory>
#include <utility>
#include <vector>

#include "VK08Data.h"
#include "platform/encoding.h"

namespace {

// Whether `text` holds `part`, compared at character boundaries of CP932 text.
bool ContainsText(const std::string& text, const std::string& part) {
  // An empty part counts as found in any text, even an empty one.
  if (part.empty()) return true;
  for (size_t i = 0; i + part.size() <= text.size();) {
    if (text.compare(i, part.size(), part) == 0) return true;
    // A two-byte character is stepped over whole, because its second byte can have the value of an
    // ordinary single-byte character and would otherwise start a false match. A lead byte that
    // ends the text counts as one byte.
    i += plat::IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return false;
}

// Reads the nested sub-tables' own map block and the number of stored sub-tables.
int32_t ReadMapStart(CVK08MapParts& map, CDataFile* file) {
  // The qualified call reads only the map's own counter, settings and list, the block WriteMap
  // writes first. The caller must then read exactly the returned number of pairs, each a record
  // number followed by its table.
  map.CVK08Part::Serialize(file, 1);
  map.RemoveAll();
  return vk08::ReadCount(file);
}

// The order here is the file format: the map's own block, the number of tables, then number and
// table in turn. Serialize is called through the table's own type, so a case table writes itself
// in its own way.
void WriteMap(CVK08MapParts& map, CDataFile* file) {
  map.CVK08Part::Serialize(file, 0);
  auto entries = map.Entries();
  vk08::WriteInt32(file, static_cast<int32_t>(entries.size()));
  for (auto& [no, table] : entries) {
    vk08::WriteInt32(file, no);
    table->Serialize(file, 0);
  }
}

}  // namespace

// ---- CVK08Flor ----

CVK08Flor::CVK08Flor() { SetDimensions(55, 20, 5); }

void CVK08Flor::Serialize(CDataFile* file, int direction) {
  CVK08Part::Serialize(file, direction);
  if (!vk08::Loading(direction)) {
    WriteMap(points_, file);
    return;
  }
  int32_t n = ReadMapStart(points_, file);
  // Stored last to first: the map visits the most recently stored first, so it visits the
  // tables in the order of the file, and the next save writes the same bytes.
  std::vector<std::pair<int32_t, std::unique_ptr<CVK08Part>>> read;
  // The tables are held back until the whole block has been read, because their order must be
  // reversed before they go into the map.
  for (int32_t k = 0; k < n; ++k) {
    int32_t no = vk08::ReadInt32(file);
    auto stored = std::make_unique<CVK08Part>();
    stored->Serialize(file, direction);
    read.emplace_back(no, std::move(stored));
  }
  // Copy mode 1 makes the map store its own copy, so the tables in `read` can be freed when this
  // function returns.
  for (auto it = read.rbegin(); it != read.rend(); ++it) points_.SetAt(it->first, it->second.get(), 1);
}

CData2* CVK08Flor::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  // Count() already includes the new row, so the third floor is named "3FL" while its long 2 below
  // becomes 2, counted from zero.
  vk08::SetStr(record, 0, vk08::FormatInt("%dFL", Count()));
  if (owner_ && owner_->grid[2]) {
    SetCData2LongData(record, 2, Count() - 1);
    SetCData2LongData(record, 3, 1);
  }
  // The point table is filed under the record number, not the row index, so it stays with its
  // floor when rows are inserted or deleted before it.
  CreatePointTable(GetCData2No(record), nullptr);
  return record;
}

CData2* CVK08Flor::InsertItem(int index, plat::WindowHandle parent) {
  CData2* record = InsertRecord(index, parent);
  // A refused insertion leaves here, before a point table is made that would belong to no floor.
  if (!record) return nullptr;
  vk08::SetStr(record, 0, vk08::FormatInt("%dFL(insert)", index));
  if (owner_ && owner_->grid[2]) SetCData2LongData(record, 2, Count() - 1);
  CreatePointTable(GetCData2No(record), nullptr);
  return record;
}

int CVK08Flor::DeleteItem(int index) {
  CData2* record = At(index);
  if (!record) return 0;
  // The point table goes first, since its key is read from the record, which must not be used once
  // the row is erased.
  points_.RemoveAt(GetCData2No(record));
  EraseCData2ExtData(list_, index);
  return 1;
}

void CVK08Flor::CopyFloorFrom(const CVK08Flor& source) {
  // Copying a table onto itself would release its own rows before they are read.
  if (&source == this) return;
  // Taking over the counter lets the copy go on numbering where the source stands, so new rows do
  // not collide with the copied numbers.
  counter = source.counter;
  CopyCData2(source.ListHeader(), ListHeader());
  ReleaseAllCData2ExtData(list_);
  points_.RemoveAll();
  for (int i = 0; i < source.Count(); ++i) {
    CData2* record = AddCData2ExtDataType1(list_, source.At(i));
    int32_t no = GetCData2No(record);
    // Each copied floor gets a fresh table, which stays empty when the source has none for that
    // number.
    CVK08Part* points = CreatePointTable(no, nullptr);
    if (const CVK08Part* from = source.GetPointTable(no)) {
      points->CopyCounter(*from);
      points->CopyList(*from);
    }
  }
  UpdatePointCounts();
}

CVK08Part* CVK08Flor::CreatePointTable(int32_t no, CVK08Part* table) {
  // With copy mode 0 the map takes ownership of the table, so one passed in must come from new and
  // must not be deleted by the caller. A table already filed under the number is replaced and
  // freed.
  return points_.SetAt(no, table ? table : new CVK08Haten, 0);
}

CVK08Part* CVK08Flor::GetPointTable(int32_t no) const { return points_.Lookup(no); }

int CVK08Flor::UpdatePointCounts() {
  for (int i = 0; i < Count(); ++i) UpdatePointCount(At(i));
  return Count();
}

// Long 1 of a floor is only a stored count of its points. It does not follow the point table by
// itself, so this has to run after points are added or removed.
void CVK08Flor::UpdatePointCount(CData2* floor) {
  if (!floor) return;
  CVK08Part* points = GetPointTable(GetCData2No(floor));
  SetCData2LongData(floor, 1, points ? points->Count() : 0);
}

// The base constructor has already set the row dimensions, so the one foundation row is made like
// a floor row, with its own point table.
CVK08Kiso::CVK08Kiso() { AddItem(nullptr); }

// ---- CVK08WaveCase ----

CVK08WaveCase::CVK08WaveCase() {
  SetDimensions(50, 50, 10);
  SetCData2(ListHeader(), 10, 10, 5);
}

void CVK08WaveCase::Serialize(CDataFile* file, int direction) {
  CVK08Part::Serialize(file, direction);
  // Names are tidied only after reading; saving writes the rows as they stand.
  if (vk08::Loading(direction)) NormalizeWaveNames();
}

void CVK08WaveCase::NormalizeWaveNames() {
  for (int i = 0; i < Count(); ++i) {
    CData2* record = At(i);
    for (int d = 1; d <= 3; ++d) {
      // Strings 1 to 3 are the wave names of the three directions. A name that merely contains the
      // marker is replaced as a whole.
      std::string name = vk08::GetStr(record, d);
      if (name.empty() || ContainsText(name, "（未指定）")) SetCData2StrData(record, d, "指定しない");
    }
  }
}

CData2* CVK08WaveCase::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  SetCaseDefaults(record);
  return record;
}

CData2* CVK08WaveCase::InsertItem(int index, plat::WindowHandle parent) {
  CData2* record = InsertRecord(index, parent);
  if (record) SetCaseDefaults(record);
  return record;
}

int CVK08WaveCase::CopyCaseFrom(const CVK08WaveCase& source) {
  if (&source != this) {
    CopyFrom(source);
    // CopyFrom takes only the counter and the list, so the name format has to be copied
    // separately.
    nameFormat = source.nameFormat;
  }
  return Count();
}

void CVK08WaveCase::SetCaseDefaults(CData2* record) {
  // The name follows the number of rows, not the position: a row inserted at the top of a table of
  // four becomes "Case-5" with the default format.
  vk08::SetStr(record, 0, vk08::FormatInt(nameFormat, Count()));
  SetCData2DoubleData(record, 1, 0.005);
  SetCData2DoubleData(record, 2, 0.01);
  // Each direction has its own block of ten indices. For direction 2 these are strings 2 and 5,
  // longs 22 and 23, doubles 21 to 23 set to 0 and double 26 set to 1.
  for (int d = 1; d <= 3; ++d) {
    SetCData2StrData(record, d, "指定しない");
    SetCData2StrData(record, d + 3, "");
    SetCData2LongData(record, 10 * d + 2, 2);
    SetCData2LongData(record, 10 * d + 3, 0);
    for (int k = 1; k <= 3; ++k) SetCData2DoubleData(record, 10 * d + k, 0);
    SetCData2DoubleData(record, 10 * d + 6, 1);
  }
}

// ---- CVK08WaveGroup ----

CVK08WaveGroup::CVK08WaveGroup() {
  SetDimensions(10, 10, 5);
  SetCData2(ListHeader(), 10, 20, 5);
  // Group numbers start at 1, because MakeMissingCaseTables takes 0 to mean a group without a
  // number.
  counter = 1;
}

void CVK08WaveGroup::Serialize(CDataFile* file, int direction) {
  if (!vk08::Loading(direction)) {
    // Bit 0 of this word tells the reader that case tables follow the group rows. It must be set
    // before the base class writes the settings.
    settings[0] = 3;
    CVK08Part::Serialize(file, direction);
    WriteMap(cases_, file);
    return;
  }
  CVK08Part::Serialize(file, direction);
  if (!(settings[0] & 1)) return;
  int32_t n = ReadMapStart(cases_, file);
  // Stored last to first, as the floors' point tables.
  std::vector<std::pair<int32_t, std::unique_ptr<CVK08WaveCase>>> read;
  for (int32_t k = 0; k < n; ++k) {
    int32_t no = vk08::ReadInt32(file);
    auto stored = std::make_unique<CVK08WaveCase>();
    stored->Serialize(file, direction);
    read.emplace_back(no, std::move(stored));
  }
  // The tables are created as CVK08WaveCase and then filled. Copy mode 1 of the map would store
  // plain CVK08Part objects, which GetCaseTable would not return.
  for (auto it = read.rbegin(); it != read.rend(); ++it) CreateCaseTable(it->first, nullptr)->CopyFrom(*it->second);
}

CData2* CVK08WaveGroup::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  vk08::SetStr(record, 0, vk08::FormatInt("Group-%d", Count()));
  CreateCaseTable(GetCData2No(record), nullptr);
  return record;
}

int CVK08WaveGroup::DeleteItem(int index) {
  CData2* record = At(index);
  if (!record) return 0;
  cases_.RemoveAt(GetCData2No(record));
  EraseCData2ExtData(list_, index);
  return 1;
}

CData2* CVK08WaveGroup::InsertItem(int index, plat::WindowHandle parent) {
  CData2* record = InsertRecord(index, parent);
  if (!record) return nullptr;
  CreateCaseTable(GetCData2No(record), nullptr);
  vk08::SetStr(record, 0, vk08::FormatInt("Group-%d", Count()));
  return record;
}

void CVK08WaveGroup::CopyGroupFrom(const CVK08WaveGroup& source) {
  if (&source == this) return;
  counter = source.counter;
  CopyCData2(source.ListHeader(), ListHeader());
  ReleaseAllCData2ExtData(list_);
  cases_.RemoveAll();
  // Only the rows are copied here; their case tables follow from the source's map, under the same
  // record numbers.
  for (int i = 0; i < source.Count(); ++i) AddCData2ExtDataType1(list_, source.At(i));
  // Stored last to first, so that the copy visits its tables in the source's order.
  const auto entries = source.cases_.Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (auto* from = dynamic_cast<CVK08WaveCase*>(it->second)) CreateCaseTable(it->first, nullptr)->CopyCaseFrom(*from);
}

CVK08WaveCase* CVK08WaveGroup::CreateCaseTable(int32_t no, CVK08WaveCase* table) {
  // The cast holds because copy mode 0 returns the very pointer passed in, which is a
  // CVK08WaveCase in both branches.
  return static_cast<CVK08WaveCase*>(cases_.SetAt(no, table ? table : new CVK08WaveCase, 0));
}

CVK08WaveCase* CVK08WaveGroup::GetCaseTable(int32_t no) const {
  // The result is null both for an unknown number and for a stored table of another type.
  return dynamic_cast<CVK08WaveCase*>(cases_.Lookup(no));
}

int CVK08WaveGroup::ResizeAllCaseTables() {
  for (int i = 0; i < Count(); ++i) ResizeCaseTable(At(i));
  return Count();
}

void CVK08WaveGroup::ResizeCaseTable(CData2* group) {
  if (!group) return;
  int32_t no = GetCData2No(group);
  CVK08WaveCase* cases = GetCaseTable(no);
  if (!cases) cases = CreateCaseTable(no, nullptr);
  // Long 0 of the group is the wanted number of cases, with a negative value taken as 0. If three
  // cases exist, 5 adds two default cases at the end and 1 erases the last two.
  int n = std::max(0, static_cast<int>(GetCData2LongData(group, 0)));
  cases->SetOwner(owner_);
  while (cases->Count() < n) cases->AddItem(nullptr);
  while (cases->Count() > n) EraseCData2ExtData(cases->List(), cases->Count() - 1);
}

int CVK08WaveGroup::MakeMissingCaseTables() {
  for (int i = 0; i < Count(); ++i) {
    CData2* group = At(i);
    // Numbering comes before the lookup, otherwise all groups numbered 0 would share a single case
    // table.
    if (GetCData2No(group) == 0) SetCData2No(group, counter++);
    if (!GetCaseTable(GetCData2No(group))) CreateCaseTable(GetCData2No(group), nullptr);
  }
  return Count();
}

int32_t CVK08WaveGroup::GetGroupNo(int index) const {
  CData2* record = At(index);
  // A bad index gives -1 here, whereas GetRecordNo gives 0.
  return record ? GetCData2No(record) : -1;
}
