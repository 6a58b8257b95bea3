// Element, element device, element-type and frame tables.
#include "VK08Element.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "VK08Data.h"
#include "platform/textfile.h"

// ---- CVK08ElmDevice ----

CVK08ElmDevice::CVK08ElmDevice() { SetDimensions(50, 50, 10); }

// The rows are read and copied as they were stored: a value the engineer or the solver input
// gave is never rewritten on the way (see NormalizeDirectRow).
void CVK08ElmDevice::Serialize(CDataFile* file, int direction) { CVK08Part::Serialize(file, direction); }

// The new row starts with the same device that AddElementRow gives the element row, so SyncDevices
// finds the pair in agreement and leaves it alone.
CData2* CVK08ElmDevice::AddItem(plat::WindowHandle parent) {
  CData2* row = AppendRecord(parent);
  SetCData2LongData(row, 0, DEVICE_DIRECT);
  return row;
}

// InsertRecord can give no row, and the null is passed on to the caller.
CData2* CVK08ElmDevice::InsertItem(int index, plat::WindowHandle parent) {
  CData2* row = InsertRecord(index, parent);
  if (row) SetCData2LongData(row, 0, DEVICE_DIRECT);
  return row;
}

void CVK08ElmDevice::CopyDeviceFrom(const CVK08ElmDevice& source) { CopyFrom(source); }

// Gives the row the initial values of the device, taken from the model's deviceInitList. Without
// an owner, a list or a matching entry, the row is left with the table's dimensions and an empty
// name.
void CVK08ElmDevice::ResetRow(int position, int32_t device) {
  CData2* row = At(position);
  if (!row) return;
  // The record number is saved first and put back last, because copying the initial record over
  // the row must not change the row's identity.
  int32_t no = GetCData2No(row);
  SetCData2(row, 0, 0, 0);
  SetCData2(row, doubleCount, longCount, strCount);
  SetCData2Name(row, "");
  if (owner_ && owner_->deviceInitList) {
    if (CData2* initial = FindCData2ExtData(owner_->deviceInitList, 0, device)) CopyCData2(initial, row);
  }
  SetCData2No(row, no);
}

// The tidy forms of a row's texts, where they read as the same number. The skeleton type and
// the third plastic value stay as given: deriving them from the hysteresis rule would change
// the element's response behind the engineer's back.
void CVK08ElmDevice::NormalizeDirectRow(CData2* row) {
  // Works on text 0. "1.5" becomes "1.50" because both read as the same number; "1.234" would
  // become "1.23", which reads differently, so it stays as given. The two texts that name a break
  // point are words, not numbers, and are kept.
  std::string value = vk08::GetStr(row, 0);
  if (value == "第1折れ点" || value == "第2折れ点") return;
  std::string tidy = plat::Format("%.2f", plat::AtoF(value));
  if (plat::AtoF(tidy) == plat::AtoF(value)) vk08::SetStr(row, 0, tidy);
}

// Works on text 1 with five decimals: "2.5" becomes "2.50000", while "1.234567" stays because
// rounding would change it. The zero text is swapped for the word before the comparison, so that
// case depends on how AtoF reads the word.
void CVK08ElmDevice::NormalizeAutoRow(CData2* row) {
  const std::string text = vk08::GetStr(row, 1);
  std::string value = plat::Format("%.5f", plat::AtoF(text));
  if (value == "0.00000") value = "（Auto）";
  if (plat::AtoF(value) == plat::AtoF(text)) vk08::SetStr(row, 1, value);
}

// ---- CVK08Element ----

CVK08Element::CVK08Element() {
  SetDimensions(30, 30, 5);
  SetCData2(ListHeader(), 10, 20, 5);
}

// The device rows are stored right after the element rows and belong to them by position. The
// synchronisation runs in both directions; on a save it comes after both blocks are written and
// cannot affect what was stored.
void CVK08Element::Serialize(CDataFile* file, int direction) {
  CVK08Part::Serialize(file, direction);
  devices_.Serialize(file, direction);
  SyncDevices();
}

// Common start of most AddItem versions, which then overwrite some of these values. Count()
// already includes the new row here, so the third row is named with 3 and takes the element group
// at position 2. The matching device row is added at the end, which keeps both lists the same
// length.
CData2* CVK08Element::AddElementRow(plat::WindowHandle parent) {
  CData2* row = AppendRecord(parent);
  vk08::SetStr(row, 0, vk08::FormatInt(nameFormat, Count()));
  if (owner_ && owner_->elmGroup) SetCData2LongData(row, 1, owner_->elmGroup->GetRecordNo(Count() - 1));
  SetCData2LongData(row, 3, -1);
  SetCData2StrData(row, 1, "0.0");
  // Longs 0 and 5 are the two device slots between which SyncDevices chooses, so both start with
  // the same device.
  SetCData2LongData(row, 0, DEVICE_DIRECT);
  SetCData2DoubleData(row, 1, 0);
  SetCData2StrData(row, 2, "0.0");
  SetCData2LongData(row, 5, DEVICE_DIRECT);
  SetCData2DoubleData(row, 2, 0);
  devices_.AddItem(parent);
  return row;
}

CData2* CVK08Element::AddItem(plat::WindowHandle parent) {
  CData2* row = AddElementRow(parent);
  if (row == nullptr) return row;
  // A member added beyond the storeys (a second member or an attached spring of a storey) is
  // usable as made: the element groups are taken again from the first. It takes no special
  // restoring force, as the other element tables say in words.
  if (owner_ && owner_->elmGroup && owner_->elmGroup->Count() > 0 && GetCData2LongData(row, 1) == 0)
    SetCData2LongData(row, 1, owner_->elmGroup->GetRecordNo((Count() - 1) % owner_->elmGroup->Count()));
  SetCData2StrData(row, 3, kStandardRest);
  return row;
}

// Both lists lose the same position, otherwise every later element would be paired with its
// neighbour's device row. Returns 0 when there is no such row.
int CVK08Element::DeleteItem(int index) {
  if (!At(index)) return 0;
  EraseCData2ExtData(list_, index);
  devices_.DeleteItem(index);
  return 1;
}

// The device row is inserted only when the element row was, so the pairing by position holds.
CData2* CVK08Element::InsertItem(int index, plat::WindowHandle parent) {
  CData2* row = InsertRecord(index, parent);
  if (row) devices_.InsertItem(index, parent);
  return row;
}

// The direction is kept in long 0 of the list header, not in a field of the class.
void CVK08Element::SetDirection(int direction) { SetCData2LongData(ListHeader(), 0, direction); }
int CVK08Element::GetDirection() const { return GetCData2LongData(ListHeader(), 0); }

// Both tables must be copied before the synchronisation, which compares them row by row.
void CVK08Element::CopyElementFrom(const CVK08Element& source) {
  if (&source == this) return;
  CopyFrom(source);
  nameFormat = source.nameFormat;
  devices_.CopyDeviceFrom(source.devices_);
  SyncDevices();
}

// Brings each device row into line with the device its element row names. Long 2 of the element
// selects the slot: 0 means long 0, anything else means long 5. Only positions present in both
// lists are handled.
void CVK08Element::SyncDevices() {
  int n = std::min(Count(), devices_.Count());
  for (int i = 0; i < n; ++i) {
    CData2* e = At(i);
    CData2* v = devices_.At(i);
    // A row follows a new device with that device's initial values; a row whose device stays
    // keeps every value it holds.
    const int32_t device = GetCData2LongData(e, GetCData2LongData(e, 2) == 0 ? 0 : 5);
    if (GetCData2LongData(v, 0) == device) continue;
    // False in one case only: long 2 is 0 and the device is DEVICE_KEEP. The row then takes the
    // new device number but keeps its other values.
    const bool reset = GetCData2LongData(e, 2) != 0 || device != DEVICE_KEEP;
    if (reset) devices_.ResetRow(i, device);
    // Set after the reset, which overwrites the whole row including this slot.
    SetCData2LongData(v, 0, device);
    if (!reset) continue;
    // Tidying is for freshly reset rows; those that kept their values have already left the loop
    // body above.
    if (device == DEVICE_DIRECT) CVK08ElmDevice::NormalizeDirectRow(v);
    else if (device == DEVICE_AUTO) CVK08ElmDevice::NormalizeAutoRow(v);
  }
}

// ---- element-type tables ----

CVK08ElmType::CVK08ElmType() { SetCData2(ListHeader(), 30, 30, 5); }

CVK08Mss::CVK08Mss() { nameFormat = "Mss%d"; }

// Starts from the common element row and then overrides it, so these lines must follow
// AddElementRow. The group reference in long 1 goes back to 0, and the kind in long 7 starts at 2
// in the current 1 and 2 numbering.
CData2* CVK08Mss::AddItem(plat::WindowHandle parent) {
  CData2* row = AddElementRow(parent);
  vk08::SetStr(row, 0, vk08::FormatInt(nameFormat, Count()));
  SetCData2LongData(row, 1, 0);
  SetCData2StrData(row, 3, "標準");
  SetCData2LongData(row, 0, 0);
  SetCData2LongData(row, 7, 2);
  SetCData2LongData(row, kRockValuesHeldLong, 1);
  return row;
}

CVK08BaseMss::CVK08BaseMss() { nameFormat = "Bm%d"; }

// The kind is in long 6 here, not in long 7 as for the mss, sway and rocking tables.
// UpgradeOldKinds relies on the same slot.
CData2* CVK08BaseMss::AddItem(plat::WindowHandle parent) {
  CData2* row = AddElementRow(parent);
  vk08::SetStr(row, 0, vk08::FormatInt(nameFormat, Count()));
  SetCData2StrData(row, 3, "標準");
  SetCData2LongData(row, 0, 0);
  SetCData2LongData(row, 6, 2);
  return row;
}

CVK08Sway::CVK08Sway() { nameFormat = "Sw%d"; }

// Built directly on AppendRecord and not on AddElementRow, so a sway row gets no element group
// reference, and the device row has to be added here to keep the pairing.
CData2* CVK08Sway::AddItem(plat::WindowHandle parent) {
  CData2* row = AppendRecord(parent);
  vk08::SetStr(row, 0, vk08::FormatInt(nameFormat, Count()));
  SetCData2LongData(row, 3, -1);
  SetCData2StrData(row, 1, "0.0");
  devices_.AddItem(parent);
  SetCData2LongData(row, 7, 2);
  SetCData2StrData(row, 3, "標準");
  SetCData2LongData(row, 0, 0);
  return row;
}

// Also chooses the format for rows added from now on: the second row of an X table is named
// "X-Sw2". Rows that exist already keep their names, and any direction other than 0 counts as Y.
void CVK08Sway::SetDirection(int direction) {
  CVK08Element::SetDirection(direction);
  nameFormat = direction == 0 ? "X-Sw%d" : "Y-Sw%d";
}

CVK08Rock::CVK08Rock() { nameFormat = "Rc%d"; }

// Like the mss row, except that the element group reference from AddElementRow is kept.
CData2* CVK08Rock::AddItem(plat::WindowHandle parent) {
  CData2* row = AddElementRow(parent);
  vk08::SetStr(row, 0, vk08::FormatInt(nameFormat, Count()));
  SetCData2StrData(row, 3, "標準");
  SetCData2LongData(row, 0, 0);
  SetCData2LongData(row, 7, 2);
  SetCData2LongData(row, kRockValuesHeldLong, 1);
  return row;
}

// As for sway, only later rows take the new name format.
void CVK08Rock::SetDirection(int direction) {
  CVK08Element::SetDirection(direction);
  nameFormat = direction == 0 ? "X-Rc%d" : "Y-Rc%d";
}

// ---- CVK08Fram ----

CVK08Fram::CVK08Fram() {
  SetDimensions(10, 20, 5);
  // The list header needs a single long, the direction.
  SetCData2(ListHeader(), 0, 1, 0);
}

// Element tables that exist already are not changed; they take the frame table's direction when
// they are created or loaded.
void CVK08Fram::SetDirection(int direction) { SetCData2LongData(ListHeader(), 0, direction); }
int CVK08Fram::GetDirection() const { return GetCData2LongData(ListHeader(), 0); }

// After the frame records come the element map's own block, a count, and then for each element
// table its frame's record number and its rows. The lowest bit of settings[0] tells the reader
// that this second part follows; a save sets it before the common block is written.
void CVK08Fram::Serialize(CDataFile* file, int direction) {
  if (!vk08::Loading(direction)) settings[0] = 3;
  CVK08Part::Serialize(file, direction);
  if (vk08::Loading(direction)) {
    if (!(settings[0] & 1)) return;
    elements_.CVK08Part::Serialize(file, direction);
    // Clears the map so that afterwards it holds only the tables read below.
    elements_.RemoveAll();
    int32_t n = vk08::ReadCount(file);
    // Stored last to first: the map visits the most recently stored first, so it visits the
    // tables in the order of the file, and the next save writes the same bytes.
    std::vector<std::pair<int32_t, std::unique_ptr<CVK08Element>>> read;
    for (int32_t k = 0; k < n; ++k) {
      int32_t no = vk08::ReadInt32(file);
      auto table = std::make_unique<CVK08Element>();
      table->SetDirection(GetDirection());
      table->Serialize(file, direction);
      read.emplace_back(no, std::move(table));
    }
    // The map takes over each table through release(). For file order 5, 8, 9 the tables are
    // stored as 9, 8, 5 and then visited as 5, 8, 9.
    for (auto it = read.rbegin(); it != read.rend(); ++it) elements_.SetAt(it->first, it->second.release(), 0);
  } else {
    elements_.CVK08Part::Serialize(file, direction);
    // The count and the loop use one snapshot, so the number written matches the tables that
    // follow.
    auto entries = elements_.Entries();
    vk08::WriteInt32(file, static_cast<int32_t>(entries.size()));
    for (auto& [no, table] : entries) {
      vk08::WriteInt32(file, no);
      table->Serialize(file, direction);
    }
  }
}

// Shared by adding and inserting. The four grid references start at -1, which SetDefaultGridRefs
// takes as not yet set. With an element group table of 4 records, the frame gets 4 element rows;
// without one, its element table stays empty.
void CVK08Fram::NewFrameDefaults(CData2* record) {
  for (int slot : {4, 6, 5, 7}) SetCData2LongData(record, slot, -1);
  CreateElementTable(GetCData2No(record), nullptr);
  if (owner_ && owner_->elmGroup) {
    int groups = owner_->elmGroup->Count();
    SetCData2LongData(record, 3, groups);
    SetCData2LongData(record, 0, groups);
    // Long 3 must be set before this call, which reads the wanted row count from it.
    ResizeElementTables(record);
  }
}

CData2* CVK08Fram::AddItem(plat::WindowHandle parent) {
  CData2* record = AppendRecord(parent);
  SetCData2LongData(record, 2, 0);
  NewFrameDefaults(record);
  // Count() includes the new record, so the first X frame is "X1".
  vk08::SetStr(record, 0, vk08::FormatInt(GetDirection() == 0 ? "X%d" : "Y%d", Count()));
  return record;
}

// The name carries the index as passed in: inserting at 2 in an X table gives "X2(insert)". An
// index that InsertRecord refuses gives null and creates no element table.
CData2* CVK08Fram::InsertItem(int index, plat::WindowHandle parent) {
  CData2* record = InsertRecord(index, parent);
  if (!record) return nullptr;
  vk08::SetStr(record, 0, vk08::FormatInt(GetDirection() == 0 ? "X%d(insert)" : "Y%d(insert)", index));
  NewFrameDefaults(record);
  return record;
}

int CVK08Fram::DeleteItem(int index) {
  CData2* record = At(index);
  if (!record) return 0;
  // The element table goes first, since its key is read from the record that the next line erases.
  elements_.RemoveAt(GetCData2No(record));
  EraseCData2ExtData(list_, index);
  return 1;
}

// Element tables are keyed by the record number of their frame, so records and tables are both
// taken from the source, after the old ones are cleared. The owner is not set here.
void CVK08Fram::CopyFrameFrom(const CVK08Fram& source) {
  if (&source == this) return;
  counter = source.counter;
  CopyCData2(source.ListHeader(), ListHeader());
  ReleaseAllCData2ExtData(list_);
  elements_.RemoveAll();
  for (int i = 0; i < source.Count(); ++i) AddCData2ExtDataType1(list_, source.At(i));
  // Stored last to first, so that the copy visits its tables in the source's order and is
  // written as the source would be.
  const auto entries = source.elements_.Entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    auto* from = dynamic_cast<CVK08Element*>(it->second);
    if (from) CreateElementTable(it->first, nullptr)->CopyElementFrom(*from);
  }
  // As UpdateAllElementTables, but a table the sizing leaves as it was is not synchronised
  // again: its copy has just synchronised it, and a second pass would change nothing.
  for (int i = 0; i < Count(); ++i) {
    CVK08Element* table = GetElementTable(GetCData2No(At(i)));
    // -1 stands for no table, in which case the resize creates one and it is synchronised. If the
    // source frame had 4 element and 4 device rows and asks for 4, the counts match and the pass
    // is skipped.
    const int rows = table ? table->Count() : -1;
    const int devices = table ? table->Devices().Count() : -1;
    ResizeElementTables(At(i));
    if (!table || table->Count() != rows || table->Devices().Count() != devices) SyncElementDevices(At(i));
  }
}

int32_t CVK08Fram::GetFrameNo(int index) const {
  CData2* record = At(index);
  return record ? GetCData2No(record) : -1;
}

// The map takes ownership of the table, whether passed in or made here, so the caller must not
// delete it. The returned pointer is only for use.
CVK08Element* CVK08Fram::CreateElementTable(int32_t no, CVK08Element* table) {
  if (!table) table = new CVK08Element;
  table->SetDirection(GetDirection());
  elements_.SetAt(no, table, 0);
  return table;
}

// Null when the number has no element table, so callers must test the result.
CVK08Element* CVK08Fram::GetElementTable(int32_t no) const {
  return dynamic_cast<CVK08Element*>(elements_.Lookup(no));
}

// Sizes come first, because the synchronisation handles only rows that have a partner. The result
// is the number of frames, not of changes.
int CVK08Fram::UpdateAllElementTables() {
  for (int i = 0; i < Count(); ++i) {
    ResizeElementTables(At(i));
    SyncElementDevices(At(i));
  }
  return Count();
}

// Brings the element and device rows to the count in the frame's long 3, with a negative count
// taken as 0. From 3 rows to 5, two pairs are appended; from 3 to 1, the last two are dropped from
// both lists. A missing table is created first.
void CVK08Fram::ResizeElementTables(CData2* frame) {
  if (!frame) return;
  int32_t no = GetCData2No(frame);
  CVK08Element* table = GetElementTable(no);
  if (!table) table = CreateElementTable(no, nullptr);
  int n = std::max(0, static_cast<int>(GetCData2LongData(frame, 3)));
  // Both owners are set before any row is added: AddItem looks up the element groups through the
  // owner, and ResetRow finds the device's initial values through it.
  table->SetOwner(owner_);
  table->Devices().SetOwner(owner_);
  while (table->Count() < n) table->AddItem(nullptr);
  while (table->Count() > n) {
    EraseCData2ExtData(table->List(), table->Count() - 1);
    // The device list can be the shorter one, so it is tested before its last row is erased.
    if (table->Devices().Count() > 0) EraseCData2ExtData(table->Devices().List(), table->Devices().Count() - 1);
  }
}

CVK08ElmDevice* CVK08Fram::GetElmDeviceTable(int32_t no) const {
  CVK08Element* table = GetElementTable(no);
  return table ? &table->Devices() : nullptr;
}

// Changes the device rows only and leaves the element rows as they are. Unlike
// ResizeElementTables, it creates nothing for a frame without an element table.
void CVK08Fram::ResizeElementTableOnly(CData2* frame) {
  if (!frame) return;
  CVK08ElmDevice* devices = GetElmDeviceTable(GetCData2No(frame));
  if (!devices) return;
  int n = std::max(0, static_cast<int>(GetCData2LongData(frame, 3)));
  while (devices->Count() < n) devices->AddItem(nullptr);
  while (devices->Count() > n) EraseCData2ExtData(devices->List(), devices->Count() - 1);
}

void CVK08Fram::SyncElementDevices(CData2* frame) {
  if (!frame) return;
  if (CVK08Element* table = GetElementTable(GetCData2No(frame))) table->SyncDevices();
}

// An X frame spans all X lines and lies on one Y line. With 5 X lines, the third frame gets X
// positions 0 and 4 in longs 4 and 6, and Y position 2 in both 5 and 7. For a Y frame the roles
// are exchanged.
void CVK08Fram::SetDefaultGridRefs() {
  if (!owner_) return;
  const CVK08Grid* xLines = owner_->grid[0].get();
  const CVK08Grid* yLines = owner_->grid[1].get();
  auto fill = [](CData2* record, int slot, const CVK08Grid* lines, int position) {
    // Only negative slots are filled, so a reference chosen earlier is kept. A missing grid leaves
    // its slots unset.
    if (!lines || GetCData2LongData(record, slot) >= 0) return;
    SetCData2LongData(record, slot, lines->GetRecordNo(position));
  };
  for (int i = 0; i < Count(); ++i) {
    CData2* record = At(i);
    if (GetDirection() == 0) {
      fill(record, 4, xLines, 0);
      fill(record, 6, xLines, xLines ? xLines->Count() - 1 : -1);
      fill(record, 5, yLines, i);
      fill(record, 7, yLines, i);
    } else {
      fill(record, 4, xLines, i);
      fill(record, 6, xLines, i);
      fill(record, 5, yLines, 0);
      fill(record, 7, yLines, yLines ? yLines->Count() - 1 : -1);
    }
  }
}
