// The model document: construction, whole-model copy and the project file block.
#include "VK08Data.h"

#include <type_traits>

#include "platform/timefmt.h"

namespace {

// Two digits per field with the year first, so stamps compare in time order as plain text within
// one century.
const char* const kStampFormat = "%y%m%d_%H%M%S";

// Header longs that say which members a stored model holds.
enum Flag {
  // The numbering runs on from 4 in steps of one, so kFlagKai is long 5 and kFlagRest is long 25.
  // These are positions in stored headers: a new flag must go at the end, because one put in
  // between would shift the meaning of every later slot in existing files.
  kFlagBase = 4,
  kFlagKai,
  kFlagFlor,
  kFlagFramX,
  kFlagFramY,
  kFlagMss,
  kFlagBaseMss,
  kFlagSwayX,
  kFlagSwayY,
  kFlagGridX,
  kFlagGridY,
  kFlagGridZ,
  kFlagElmGroup,
  kFlagRockX,
  kFlagRockY,
  kFlagKiso,
  kFlagWaveGroup,
  kFlagMode,
  kFlagOutInfo1,
  kFlagSetten,
  kFlagDeviceList,
  kFlagRest
};

constexpr int kHeaderLongs = 101;

// Only ever widens the array; a header that already has more longs is left alone.
void GrowHeader(CData2* header) {
  if (GetCData2ArraySize(header, CDATA2_ARRAY_LONG) < kHeaderLongs) SetCData2LongArray(header, kHeaderLongs);
}

// Old data stored the two-value kinds as 0 and 1; they are 1 and 2 now.
void UpgradeKind(CVK08Part* table, int slot) {
  // Must run once per loaded table, since a second pass would turn an upgraded 1 into 2. Values
  // other than 0 and 1 stay as they are, and a missing table is skipped.
  if (!table) return;
  for (int i = 0; i < table->Count(); ++i) {
    CData2* record = table->At(i);
    int32_t value = GetCData2LongData(record, slot);
    if (value == 0 || value == 1) SetCData2LongData(record, slot, value + 1);
  }
}

}  // namespace

// With a nonzero flag only the header and the log list are made, and the other lists and tables
// stay null. Code that uses such a model has to test each member, as the copy and file functions
// here do; they create what they need.
CVK08Data::CVK08Data(int flag) {
  header = CreateCData2();
  SetCData2(header, 5, kHeaderLongs, 20);
  SetCData2LongData(header, 0, MODEL_DATA_VERSION);
  // Text 0 is stamped here and not by a save or load, which use texts 2 and 1.
  vk08::SetStr(header, 0, plat::FormatNow(kStampFormat));
  logList = CreateCData2Ext();
  if (flag != 0) return;

  deviceList = CreateCData2Ext();
  deviceInitList = CreateCData2Ext();
  base = std::make_unique<CVK08Base>();
  kai = std::make_unique<CVK08Kai>();
  flor = std::make_unique<CVK08Flor>();
  // Tables that look things up elsewhere in the model get a plain back pointer to it; it does not
  // own the model.
  flor->SetOwner(this);
  for (int d = 0; d < 2; ++d) {
    fram[d] = std::make_unique<CVK08Fram>();
    fram[d]->SetOwner(this);
    fram[d]->SetDirection(d);
  }
  mss = std::make_unique<CVK08Mss>();
  mss->SetOwner(this);
  baseMss = std::make_unique<CVK08BaseMss>();
  baseMss->SetOwner(this);
  for (int d = 0; d < 2; ++d) {
    sway[d] = std::make_unique<CVK08Sway>();
    sway[d]->SetOwner(this);
    sway[d]->SetDirection(d);
  }
  for (auto& lines : grid) lines = std::make_unique<CVK08Grid>();
  elmGroup = std::make_unique<CVK08ElmGroup>();
  for (int d = 0; d < 2; ++d) {
    rock[d] = std::make_unique<CVK08Rock>();
    rock[d]->SetOwner(this);
    rock[d]->SetDirection(d);
  }
  kiso = std::make_unique<CVK08Kiso>();
  kiso->SetOwner(this);
  waveGroup = std::make_unique<CVK08WaveGroup>();
  waveGroup->SetOwner(this);
  mode = std::make_unique<CVK08Mode>();
  mode->SetOwner(this);
  setten = std::make_unique<CVK08Setten>();
  setten->SetOwner(this);
  outInfo1 = std::make_unique<CVK08OutInfo1>();
  outInfo1->SetOwner(this);
  rest = std::make_unique<CVK08Rest>();
  rest->SetOwner(this);
}

// The unique_ptr tables are destroyed after this body has run, when the header and the lists are
// already gone. A table's destructor must therefore not reach back through its owner to them.
CVK08Data::~CVK08Data() {
  DeleteCData2(header);
  DeleteCData2Ext(deviceList);
  DeleteCData2Ext(deviceInitList);
  DeleteCData2Ext(logList);
}

// Each part is copied by its own vk08copy function, because the parts differ in what happens when
// the source lacks them. parentWnd, waveNames and mavNotKept are not touched, so the destination
// keeps its own.
void CVK08Data::CopyFrom(const CVK08Data& source) {
  if (&source == this) return;
  CopyCData2(source.header, header);
  CopyCData2Ext(source.logList, logList);
  vk08copy::Kai(source, *this);
  vk08copy::Flor(source, *this);
  // The last argument is isX, not an index: 1 copies fram[0], the X table, and 0 copies fram[1].
  vk08copy::Fram(source, *this, 1);
  vk08copy::Fram(source, *this, 0);
  vk08copy::Mss(source, *this);
  vk08copy::BaseMss(source, *this);
  for (int axis = 0; axis < 3; ++axis) vk08copy::Grid(source, *this, axis);
  vk08copy::ElmGroup(source, *this);
  vk08copy::Sway(source, *this, 1);
  vk08copy::Sway(source, *this, 0);
  vk08copy::Rock(source, *this, 1);
  vk08copy::Rock(source, *this, 0);
  vk08copy::Kiso(source, *this);
  vk08copy::WaveGroup(source, *this);
  vk08copy::DeviceList(source, *this);
  vk08copy::DeviceInitList(source, *this);
  vk08copy::Mode(source, *this);
  vk08copy::OutInfo1(source, *this);
  vk08copy::Base(source, *this);
  vk08copy::Setten(source, *this);
  vk08copy::Rest(source, *this);
}

void CVK08Data::Serialize(CDataFile* file, int direction) {
  if (vk08::Loading(direction)) ReadMembers(file);
  else WriteMembers(file);
}

// The blocks follow the header without any tag, so the flags in the header are the only record of
// which ones are present. ReadMembers must take them in exactly this order, which differs from the
// order of the flags: rocking tables come before the grids here. deviceInitList and logList get no
// block.
void CVK08Data::WriteMembers(CDataFile* file) {
  vk08::SetStr(header, 2, plat::FormatNow(kStampFormat));
  // The flags below go as high as long 25, so the array must be wide enough before they are set.
  GrowHeader(header);
  SetCData2LongData(header, 0, MODEL_DATA_VERSION);
  // The parent window belongs to this session only; a stored address would point at nothing.
  SetCData2LongData(header, 2, 0);
  auto flag = [&](int slot, bool present) { SetCData2LongData(header, slot, present ? 1 : 0); };
  flag(kFlagBase, base != nullptr);
  flag(kFlagKai, kai != nullptr);
  flag(kFlagFlor, flor != nullptr);
  flag(kFlagFramX, fram[0] != nullptr);
  flag(kFlagFramY, fram[1] != nullptr);
  flag(kFlagMss, mss != nullptr);
  flag(kFlagBaseMss, baseMss != nullptr);
  flag(kFlagSwayX, sway[0] != nullptr);
  flag(kFlagSwayY, sway[1] != nullptr);
  flag(kFlagGridX, grid[0] != nullptr);
  flag(kFlagGridY, grid[1] != nullptr);
  flag(kFlagGridZ, grid[2] != nullptr);
  flag(kFlagElmGroup, elmGroup != nullptr);
  flag(kFlagRockX, rock[0] != nullptr);
  flag(kFlagRockY, rock[1] != nullptr);
  flag(kFlagKiso, kiso != nullptr);
  flag(kFlagWaveGroup, waveGroup != nullptr);
  flag(kFlagMode, mode != nullptr);
  flag(kFlagOutInfo1, outInfo1 != nullptr);
  flag(kFlagSetten, setten != nullptr);
  flag(kFlagDeviceList, deviceList != nullptr);
  flag(kFlagRest, rest != nullptr);

  // The header goes out first and with its flags complete, because the reader needs them to know
  // what follows.
  SerializeCData2(header, file, 0);
  GrowHeader(header);
  auto write = [&](CVK08Part* table) {
    if (table) table->Serialize(file, 0);
  };
  write(base.get());
  write(kai.get());
  write(flor.get());
  write(fram[0].get());
  write(fram[1].get());
  write(mss.get());
  write(baseMss.get());
  write(sway[0].get());
  write(sway[1].get());
  write(rock[0].get());
  write(rock[1].get());
  for (auto& lines : grid) write(lines.get());
  write(kiso.get());
  write(elmGroup.get());
  write(waveGroup.get());
  // The device list is a raw list and not a table, so it cannot pass through the helper, but it
  // still holds its place between waveGroup and mode.
  if (deviceList) SerializeCData2Ext(deviceList, file, 0);
  write(mode.get());
  write(outInfo1.get());
  write(setten.get());
  write(rest.get());
  // Stamped after the header has been written, so the file carries the earlier value of text 1,
  // while text 2, set at the start, carries the time of this save.
  vk08::SetStr(header, 1, plat::FormatNow(kStampFormat));
}

// Fills the model in place. A member whose flag is not 1 is skipped without reading, and a table
// that already exists for it stays as it was instead of being cleared.
void CVK08Data::ReadMembers(CDataFile* file) {
  SerializeCData2(header, file, 1);
  // A stored header may be shorter than today's; it is widened before the flag slots are read.
  GrowHeader(header);
  int32_t version = GetCData2LongData(header, 0);
  auto present = [&](int slot) { return GetCData2LongData(header, slot) == 1; };
  // Creates a missing table (owned by this model when `own`) and reads its block into it.
  auto read = [&](int slot, auto& table, bool own, int direction = -1) {
    if (!present(slot)) return;
    if (!table) {
      using Table = typename std::remove_reference_t<decltype(table)>::element_type;
      table = std::make_unique<Table>();
      if (own) table->SetOwner(this);
      if constexpr (std::is_same_v<Table, CVK08Fram>) {
        // Only a frame table made here takes the direction argument; one that was already there
        // keeps its own.
        if (direction >= 0) table->SetDirection(direction);
      }
    }
    table->Serialize(file, 1);
  };
  // Same sequence as the writes in WriteMembers. One call out of place would make every later
  // block start at the wrong position.
  read(kFlagBase, base, false);
  read(kFlagKai, kai, false);
  read(kFlagFlor, flor, true);
  read(kFlagFramX, fram[0], true, 0);
  read(kFlagFramY, fram[1], true, 1);
  read(kFlagMss, mss, true);
  read(kFlagBaseMss, baseMss, true);
  // Sway and rocking tables made here keep their generic name formats.
  read(kFlagSwayX, sway[0], true);
  read(kFlagSwayY, sway[1], true);
  read(kFlagRockX, rock[0], true);
  read(kFlagRockY, rock[1], true);
  read(kFlagGridX, grid[0], false);
  read(kFlagGridY, grid[1], false);
  read(kFlagGridZ, grid[2], false);
  read(kFlagKiso, kiso, false);
  read(kFlagElmGroup, elmGroup, false);
  read(kFlagWaveGroup, waveGroup, false);
  if (present(kFlagDeviceList)) {
    if (!deviceList) deviceList = CreateCData2Ext();
    SerializeCData2Ext(deviceList, file, 1);
  }
  read(kFlagMode, mode, false);
  read(kFlagOutInfo1, outInfo1, false);
  read(kFlagSetten, setten, false);
  read(kFlagRest, rest, false);
  // Runs after all tables are in, since it changes their records. The loaded version number stays
  // in the header until the next save puts MODEL_DATA_VERSION there.
  if (version < 200) UpgradeOldKinds();
  vk08::SetStr(header, 1, plat::FormatNow(kStampFormat));
}

// The kind sits in a different long in each table: 2 for frames, 7 for sway and mss, 6 for
// baseMss. A stored sway row with 0 in long 7 leaves here with 1, and one with 1 leaves with 2.
void CVK08Data::UpgradeOldKinds() {
  for (int d = 0; d < 2; ++d) {
    UpgradeKind(fram[d].get(), 2);
    UpgradeKind(sway[d].get(), 7);
  }
  UpgradeKind(mss.get(), 7);
  UpgradeKind(baseMss.get(), 6);
}

// ---- copies of whole parts ----

namespace vk08copy {

// Called by nearly all part copies, so copying a single part also replaces the destination's whole
// header, with its version, stamps and flags.
void CopyHeader(const CVK08Data& source, CVK08Data& destination) {
  if (&source != &destination) CopyCData2(source.header, destination.header);
}

namespace {

// The common rule of the tables whose copy is CopyFrom: a table the source lacks leaves the
// destination with a fresh one when it had one.
template <class T>
void Plain(const std::unique_ptr<T>& s, std::unique_ptr<T>& d) {
  if (s) {
    if (!d) d = std::make_unique<T>();
    d->CopyFrom(*s);
  } else if (d) {
    // Replaces the object, so pointers to the old table are invalid afterwards. When neither side
    // has a table, the destination stays null.
    d = std::make_unique<T>();
  }
}

// For element tables, where the caller picks the rule for a part the source lacks: mss and baseMss
// ask for a fresh table if there was one, sway and rock ask for none at all. A table made here is
// owned by the destination model, not by the source's.
template <class T>
void Element(const std::unique_ptr<T>& s, std::unique_ptr<T>& d, CVK08Data& owner, bool deleteWhenAbsent) {
  if (s) {
    if (!d) {
      d = std::make_unique<T>();
      d->SetOwner(&owner);
    }
    d->CopyElementFrom(*s);
  } else if (deleteWhenAbsent) {
    d.reset();
  } else if (d) {
    d = std::make_unique<T>();
    d->SetOwner(&owner);
  }
}

// Same rule as Plain, but the content goes through CopyFloorFrom.
template <class T>
void Floors(const std::unique_ptr<T>& s, std::unique_ptr<T>& d) {
  if (s) {
    if (!d) d = std::make_unique<T>();
    d->CopyFloorFrom(*s);
  } else if (d) {
    d = std::make_unique<T>();
  }
}

// The destination pointer is taken by reference because the list may be created or replaced here.
// The test for equal pointers covers a model copied onto itself.
void List(const CData2Ext* s, CData2Ext*& d) {
  if (s) {
    if (!d) d = CreateCData2Ext();
    if (s != d) CopyCData2Ext(s, d);
  } else if (d) {
    DeleteCData2Ext(d);
    d = CreateCData2Ext();
  }
}

}  // namespace

void Base(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.base, d.base);
}
void Kai(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.kai, d.kai);
}
void Flor(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Floors(s.flor, d.flor);
}
// A direction the source lacks is removed from the destination, where Plain would leave a fresh
// table.
void Fram(const CVK08Data& s, CVK08Data& d, int isX) {
  CopyHeader(s, d);
  int i = CVK08Data::Dir(isX);
  if (!s.fram[i]) {
    d.fram[i].reset();
    return;
  }
  if (!d.fram[i]) d.fram[i] = std::make_unique<CVK08Fram>();
  d.fram[i]->CopyFrameFrom(*s.fram[i]);
}
void Mss(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Element(s.mss, d.mss, d, false);
}
void BaseMss(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Element(s.baseMss, d.baseMss, d, false);
}
void Sway(const CVK08Data& s, CVK08Data& d, int isX) {
  CopyHeader(s, d);
  int i = CVK08Data::Dir(isX);
  Element(s.sway[i], d.sway[i], d, true);
}
void Rock(const CVK08Data& s, CVK08Data& d, int isX) {
  CopyHeader(s, d);
  int i = CVK08Data::Dir(isX);
  Element(s.rock[i], d.rock[i], d, true);
}
// The header is copied even when the axis is outside 0 to 2; only the grid itself is then left
// alone.
void Grid(const CVK08Data& s, CVK08Data& d, int axis) {
  CopyHeader(s, d);
  if (axis < 0 || axis > 2) return;
  if (!s.grid[axis]) {
    d.grid[axis].reset();
    return;
  }
  if (!d.grid[axis]) d.grid[axis] = std::make_unique<CVK08Grid>();
  d.grid[axis]->CopyFrom(*s.grid[axis]);
}
void ElmGroup(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.elmGroup, d.elmGroup);
}
void Kiso(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Floors(s.kiso, d.kiso);
}
// Plain's rule written out, because the content is copied with CopyGroupFrom.
void WaveGroup(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  if (s.waveGroup) {
    if (!d.waveGroup) d.waveGroup = std::make_unique<CVK08WaveGroup>();
    d.waveGroup->CopyGroupFrom(*s.waveGroup);
  } else if (d.waveGroup) {
    d.waveGroup = std::make_unique<CVK08WaveGroup>();
  }
}
void Mode(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.mode, d.mode);
}
void Setten(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.setten, d.setten);
}
void OutInfo1(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.outInfo1, d.outInfo1);
}
void Rest(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  Plain(s.rest, d.rest);
}
void DeviceList(const CVK08Data& s, CVK08Data& d) {
  CopyHeader(s, d);
  List(s.deviceList, d.deviceList);
}
// The one part copy that leaves the header alone.
void DeviceInitList(const CVK08Data& s, CVK08Data& d) { List(s.deviceInitList, d.deviceInitList); }

}  // namespace vk08copy
