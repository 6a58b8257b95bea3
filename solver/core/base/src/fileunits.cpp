#include "solvercore/fileunits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/file.h"
#include "platform/memoryadvice.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"
#include "solvercore/filenames.h"
#include "solvercore/messages.h"

namespace core {

namespace {
enum UnitKind {
  kDirect = 1,
  kFormatted = 2,
  kBinary = 4,
  kAny = 7
};

std::string Describe(int unit, const std::string& path, const std::string& what) {
  // A stop that no file caused (an option refused, say) must not read as a file fault.
  if (unit == 0 && path.empty()) return what;
  std::string text = "File error";
  if (unit != 0) text += " on unit " + std::to_string(unit);
  if (!path.empty()) text += ", file \"" + path + "\"";
  text += ": " + what;
  return text;
}

std::string CauseText(plat::FileError::Cause cause) {
  switch (cause) {
    case plat::FileError::kFileNotFound: return "file not found";
    case plat::FileError::kBadPath: return "bad path";
    case plat::FileError::kAccessDenied: return "access denied";
    case plat::FileError::kEndOfFile: return "end of file";
    case plat::FileError::kDiskFull: return "disk full";
    default: return "cannot open";
  }
}
}  // namespace

FatalError::FatalError(int unit, std::string path, const std::string& what)
    : std::runtime_error(Describe(unit, path, what)), unit_(unit), path_(std::move(path)) {}

void FailUnit(int unit, const std::string& path, const std::string& what) {
  throw FatalError(unit, path, what);
}

void FailRun(const std::string& what) { throw FatalError(0, std::string(), what); }

struct FileUnits::Unit : FileUnits::Paged {
  int number = 0;
  UnitKind kind = kDirect;
  std::string path;
  plat::BinaryFile file;
  plat::TextReader text;
  // Direct access: the file's pages by page number (Paged), the length the file has with every
  // record written so far (records past its end grow it, as a write would), and the length on disk.
  uint64_t length = 0, on_disk = 0;
  // A file taken over by OpenDirectAnew: the name it lies under until the close, and how far it
  // still holds the old file's bytes. Those past on_disk are never read: where the file grows
  // past on_disk they are written over with zeros first (a new file's hole), and the close cuts
  // what lies past the length.
  std::string aside;
  uint64_t stale = 0;
  // A run of records a holder fills in place (HoldFresh): bytes heldBegin .. heldEnd of the
  // file, in page heldPage, which stays in memory while held. None when holder (Paged) is null.
  uint64_t heldBegin = 0, heldEnd = 0, heldPage = 0;
  // Binary sequential: the bytes read ahead, [ahead_at, ahead_end) of the block not yet taken.
  // The block is not cleared: only what a read put there is taken.
  std::unique_ptr<unsigned char[]> ahead;
  size_t ahead_at = 0, ahead_end = 0;
};

FileUnits::FileUnits(const FileMemoryBudget& budget) : budget_(budget) {
  if (budget_.pageBytes == 0) budget_.pageBytes = FileMemoryBudget().pageBytes;
  // Pages of a power of two, so that a byte's page is a shift away.
  while ((size_t(1) << pageShift_) < budget_.pageBytes) ++pageShift_;
  budget_.pageBytes = size_t(1) << pageShift_;
}

void FileUnits::SetBudget(const FileMemoryBudget& budget) {
  const size_t page = budget_.pageBytes;
  budget_ = budget;
  budget_.pageBytes = page;
  if (changed_ > std::max<uint64_t>(1, budget_.changedBytes / page)) Trim(true);
  if (resident_ > std::max<uint64_t>(1, budget_.residentBytes / page)) Trim(false);
}

uint64_t MachineMemoryBytes() { return plat::PhysicalMemoryBytes(); }

FileMemoryBudget WorkingSetBudget(uint64_t workingBytes, uint64_t streamBytes, uint64_t machineBytes) {
  FileMemoryBudget budget;
  // Room for eight steps of the stream (at least what a streaming writer keeps); a trim frees
  // half of it, so the pages that go are those of the stream written steps ago, never the files
  // every step rewrites.
  const uint64_t room = std::max<uint64_t>(budget.changedBytes, 8 * streamBytes);
  uint64_t total = workingBytes + room;
  if (machineBytes > 0) total = std::min(total, machineBytes / 2);
  total = std::max<uint64_t>(total, budget.changedBytes);
  budget.residentBytes = std::max<uint64_t>(total, budget.residentBytes);
  budget.changedBytes = total;
  budget.trimBytes = std::min(room / 2, total / 2);
  return budget;
}

FileUnits::~FileUnits() {
  // Files still open at the end keep what was written; nothing may escape a destructor.
  try {
    CloseAll();
  } catch (...) {
  }
}

void FileUnits::Fail(int unit, const std::string& what) const {
  auto it = units_.find(unit);
  FailUnit(unit, it != units_.end() ? it->second->path : std::string(), what);
}

FileUnits::Unit& FileUnits::Get(int unit, int kind) const {
  Unit* u = unit >= 0 && unit < static_cast<int>(fast_.size()) ? static_cast<Unit*>(fast_[static_cast<size_t>(unit)])
                                                               : nullptr;
  if (u == nullptr) {
    auto it = units_.find(unit);
    if (it == units_.end()) FailUnit(unit, std::string(), "unit is not open");
    u = it->second.get();
  }
  if ((u->kind & kind) == 0) FailUnit(unit, u->path, "transfer does not suit the way the unit was opened");
  return *u;
}

void FileUnits::WriteBackPath(const std::string& path) {
  for (auto& [number, u] : units_) {
    if (u->kind == kDirect && u->path == path) WriteBackAll(*u);
  }
}

void FileUnits::OpenDirect(int unit, std::string_view path, int record_length, OpenStatus status) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  WriteBackPath(p);
  if (record_length <= 0) FailUnit(unit, p, "bad record length");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kDirect;
  u->path = p;
  u->record_length = record_length;
  bool exists = plat::FileExists(p);
  if (status == OpenStatus::kOld && !exists) FailUnit(unit, p, "file not found");
  if (status == OpenStatus::kNew && exists) FailUnit(unit, p, "file already exists");
  unsigned flags = plat::kModeReadWrite;
  if (status != OpenStatus::kOld) flags |= plat::kModeCreate | plat::kModeNoTruncate;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  u->writable = true;
  if (!u->file.Open(p, flags, &cause)) {
    // A file we may only read still serves readers such as the result reader.
    if (!(status == OpenStatus::kOld && u->file.Open(p, plat::kModeRead, &cause))) {
      FailUnit(unit, p, CauseText(cause));
    }
    u->writable = false;
  }
  try {
    u->length = u->on_disk = u->file.Length();
  } catch (const plat::FileError& e) {
    FailUnit(unit, p, e.what());
  }
  Register(std::move(u));
}

void FileUnits::Register(std::unique_ptr<Unit> u) {
  const int unit = u->number;
  if (unit >= 0 && unit < static_cast<int>(fast_.size())) fast_[static_cast<size_t>(unit)] = u.get();
  units_[unit] = std::move(u);
}

std::string SetAsidePath(std::string_view path) { return std::string(path) + SET_ASIDE_SUFFIX; }

bool RemoveUnitFile(std::string_view path) {
  const bool file = plat::RemoveFile(path);
  const bool aside = plat::RemoveFile(SetAsidePath(path));
  return file || aside;
}

void FileUnits::OpenDirectAnew(int unit, std::string_view path, int record_length) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  if (record_length <= 0) FailUnit(unit, p, "bad record length");
  // A file another unit holds is not taken from under it.
  bool held = false;
  for (const auto& [number, other] : units_) held = held || other->path == p || other->aside == SetAsidePath(p);
  if (!held) {
    auto u = std::make_unique<Unit>();
    u->number = unit;
    u->kind = kDirect;
    u->path = p;
    u->record_length = record_length;
    u->writable = true;
    if (TakeOver(*u, p)) {
      Register(std::move(u));
      return;
    }
  }
  RemoveUnitFile(p);
  OpenDirect(unit, p, record_length, OpenStatus::kNew);
}

// Sets the file at `path` aside and opens it to be written over as an empty file; false when
// there is none to take (or it may not be written over: a link, a file of other names too).
bool FileUnits::TakeOver(Unit& u, const std::string& path) {
  const std::string aside = SetAsidePath(path);
  if (plat::FileExists(aside)) {
    // Set aside by a run that stopped before its close: the last file of this name.
    plat::RemoveFile(path);
  } else if (!plat::FileExists(path) || !plat::RenameFile(path, aside)) {
    return false;
  }
  if (!u.file.OpenOver(aside)) return false;
  try {
    u.stale = u.file.Length();
  } catch (const plat::FileError&) {
    u.file.Close();
    return false;
  }
  u.aside = aside;
  u.length = u.on_disk = 0;
  return true;
}

// Writes zeros over the old bytes from on_disk up to `end`, where the file must read as a hole.
void FileUnits::ZeroStale(Unit& u, uint64_t end) {
  end = std::min(end, u.stale);
  if (u.on_disk >= end) return;
  static const unsigned char zeros[size_t(64) << 10] = {};
  std::vector<plat::BinaryFile::Piece> pieces;
  for (uint64_t at = u.on_disk; at < end; at += sizeof zeros) {
    pieces.push_back({zeros, static_cast<size_t>(std::min<uint64_t>(sizeof zeros, end - at))});
  }
  try {
    u.file.WriteAt(pieces.data(), pieces.size(), u.on_disk);
  } catch (const plat::FileError& e) {
    Fail(u.number, std::string("write at byte ") + std::to_string(u.on_disk) + " failed: " + e.what());
  }
  u.on_disk = end;
}

void FileUnits::OpenFormatted(int unit, std::string_view path) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  WriteBackPath(p);
  if (!plat::FileExists(p)) FailUnit(unit, p, "file not found");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kFormatted;
  u->path = p;
  if (!u->text.Open(p)) FailUnit(unit, p, "cannot open");
  Register(std::move(u));
}

void FileUnits::OpenBinary(int unit, std::string_view path) {
  std::string p(path);
  if (units_.count(unit)) FailUnit(unit, p, "unit is already open");
  WriteBackPath(p);
  if (!plat::FileExists(p)) FailUnit(unit, p, "file not found");
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->kind = kBinary;
  u->path = p;
  plat::FileError::Cause cause = plat::FileError::kGeneric;
  if (!u->file.Open(p, plat::kModeRead, &cause)) FailUnit(unit, p, CauseText(cause));
  Register(std::move(u));
}

void FileUnits::Forget(std::map<int, std::unique_ptr<Unit>>::iterator it) {
  Unit& u = *it->second;
  for (uint64_t i = 0; i < u.pages.size(); ++i) {
    Page& page = u.pages[i];
    if (!page.bytes) continue;
    Recycle(page.bytes);
    --resident_;
    if (page.changed) --changed_;
  }
  if (u.number >= 0 && u.number < static_cast<int>(fast_.size())) fast_[static_cast<size_t>(u.number)] = nullptr;
  units_.erase(it);
}

void FileUnits::Close(int unit, CloseStatus status) {
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  Unit& u = *it->second;
  const std::string path = u.path, aside = u.aside;
  // The unit goes whatever happens; a failed write-back is still reported.
  std::exception_ptr failure;
  if (u.holder != nullptr) GiveBackHeld(u);
  if (u.kind == kDirect && status == CloseStatus::kKeep) {
    try {
      WriteBackAll(u);
      // A file taken over ends where this unit's records end.
      if (u.stale > u.length) u.file.SetLength(u.length);
    } catch (const plat::FileError& e) {
      failure = std::make_exception_ptr(FatalError(unit, path, std::string("cut to its length failed: ") + e.what()));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (u.kind == kFormatted) {
    u.text.Close();
  } else {
    u.file.Close();
  }
  Forget(it);
  // A file taken over gets its name back only whole: after a failure it stays set aside, so
  // that no reader takes it for a complete file.
  if (failure) std::rethrow_exception(failure);
  const std::string& file = aside.empty() ? path : aside;
  if (status == CloseStatus::kDelete) {
    if (plat::FileExists(file) && !plat::RemoveFile(file)) FailUnit(unit, path, "cannot delete");
  } else if (!aside.empty() && !plat::RenameFile(aside, path)) {
    FailUnit(unit, path, "cannot give the file its name back from \"" + aside + "\"");
  }
}

void FileUnits::CloseAll() {
  // Every unit is closed even when one fails; the first failure is reported.
  std::exception_ptr failure;
  while (!units_.empty()) {
    try {
      Close(units_.begin()->first, CloseStatus::kKeep);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void FileUnits::Flush(int unit) {
  Unit& u = Get(unit, kAny);
  if (u.kind == kDirect) WriteBackAll(u);
}

bool FileUnits::IsOpen(int unit) const { return units_.count(unit) != 0; }

const std::string& FileUnits::Path(int unit) const { return Get(unit, kAny).path; }

int FileUnits::RecordLength(int unit) const { return Get(unit, kDirect).record_length; }

int64_t FileUnits::RecordCount(int unit) const {
  Unit& u = Get(unit, kDirect);
  return static_cast<int64_t>(u.length / static_cast<uint64_t>(u.record_length));
}

// The page, read from the file when it is not held (the part past the file's end is zero).
FileUnits::Page& FileUnits::PageOf(Unit& u, uint64_t index) {
  if (index < u.pages.size() && u.pages[index].bytes) [[likely]] {
    Page& page = u.pages[index];
    page.used = ++clock_;
    return page;
  }
  if (resident_ >= std::max<uint64_t>(1, budget_.residentBytes / budget_.pageBytes)) Trim(false);
  if (index >= u.pages.size()) u.pages.resize(index + 1);
  Page& page = u.pages[index];
  const size_t size = budget_.pageBytes;
  if (!spare_.empty()) {
    page.bytes = std::move(spare_.back());
    spare_.pop_back();
  } else {
    page.bytes.reset(new unsigned char[size]);
  }
  const uint64_t start = index * size;
  size_t got = 0;
  if (start < u.on_disk) {
    try {
      got = u.file.ReadAt(page.bytes.get(), static_cast<size_t>(std::min<uint64_t>(size, u.on_disk - start)), start);
    } catch (const plat::FileError& e) {
      page.bytes.reset();
      Fail(u.number, std::string("read at byte ") + std::to_string(start) + " failed: " + e.what());
    }
  }
  page.valid = got;
  page.changed = false;
  page.used = ++clock_;
  ++resident_;
  return page;
}

// Copies n bytes at `offset` out of the pages (read) or into them (write).
void FileUnits::Transfer(Unit& u, uint64_t offset, size_t n, void* read, const void* write) {
  const size_t size = budget_.pageBytes;
  // Held records read as zero (they lie past the end); a write that reaches them or goes past
  // them has them given back first.
  if (write != nullptr && u.holder != nullptr && offset + n > u.heldBegin) GiveBackHeld(u);
  // A write grows the file first, so that a page written back while the transfer goes on keeps
  // the part written before.
  if (write != nullptr) u.length = std::max<uint64_t>(u.length, offset + n);
  size_t done = 0;
  while (done < n) {
    const uint64_t at = offset + done;
    const uint64_t index = at >> pageShift_;
    const size_t inside = static_cast<size_t>(at & (size - 1));
    const size_t piece = std::min(n - done, size - inside);
    if (read != nullptr && at >= u.length) {
      std::memset(static_cast<unsigned char*>(read) + done, 0, n - done);  // past the end: zero
      return;
    }
    Page& page = PageOf(u, index);
    if (read != nullptr) {
      const size_t have = inside < page.valid ? std::min(piece, page.valid - inside) : 0;
      std::memcpy(static_cast<unsigned char*>(read) + done, page.bytes.get() + inside, have);
      if (have < piece) std::memset(static_cast<unsigned char*>(read) + done + have, 0, piece - have);
    } else {
      // Bytes skipped over since the page was last set are zero (a hole), set only now.
      if (inside > page.valid) std::memset(page.bytes.get() + page.valid, 0, inside - page.valid);
      std::memcpy(page.bytes.get() + inside, static_cast<const unsigned char*>(write) + done, piece);
      page.valid = std::max(page.valid, inside + piece);
      if (!page.changed) {
        page.changed = true;
        ++changed_;
      }
    }
    done += piece;
  }
  if (write != nullptr && changed_ > std::max<uint64_t>(1, budget_.changedBytes / budget_.pageBytes)) Trim(true);
}

// Writes the changed pages first..last - 1 to the file, runs of neighbouring pages in one
// transfer; `release` drops the pages written.
void FileUnits::WriteBack(Unit& u, uint64_t first, uint64_t last, bool release) {
  const size_t size = budget_.pageBytes;
  last = std::min<uint64_t>(last, u.pages.size());
  std::vector<plat::BinaryFile::Piece> run;
  uint64_t runStart = 0, runEnd = 0;
  auto flush = [&]() {
    if (run.empty()) return;
    ZeroStale(u, runStart * size);
    try {
      u.file.WriteAt(run.data(), run.size(), runStart * size);
    } catch (const plat::FileError& e) {
      Fail(u.number, std::string("write at byte ") + std::to_string(runStart * size) + " failed: " + e.what());
    }
    u.on_disk = std::max<uint64_t>(u.on_disk, std::min<uint64_t>(runEnd * size, u.length));
    for (uint64_t i = runStart; i < runEnd; ++i) {
      u.pages[i].changed = false;
      --changed_;
      if (release) Release(u, i);
    }
    run.clear();
  };
  for (uint64_t i = first; i < last; ++i) {
    Page& page = u.pages[i];
    if (!page.bytes || !page.changed) {
      flush();
      continue;
    }
    if (!u.writable) Fail(u.number, "the file can only be read");
    const uint64_t start = i * size;
    if (start >= u.length) continue;  // cannot be: a change lies inside the length
    const size_t bytes = static_cast<size_t>(std::min<uint64_t>(size, u.length - start));
    if (bytes > page.valid) {
      // The file goes on past what the page holds: the rest of the page is a hole.
      std::memset(page.bytes.get() + page.valid, 0, bytes - page.valid);
      page.valid = bytes;
    }
    if (run.empty()) runStart = i;
    run.push_back({page.bytes.get(), bytes});
    runEnd = i + 1;
  }
  flush();
}

// Every changed page, and the length: records grown past the last page written are zeros.
void FileUnits::WriteBackAll(Unit& u) {
  WriteBack(u, 0, u.pages.size(), false);
  if (u.on_disk >= u.length) return;
  ZeroStale(u, u.length);
  if (u.on_disk < u.length) {
    try {
      u.file.SetLength(u.length);
    } catch (const plat::FileError& e) {
      Fail(u.number, std::string("growing the file to byte ") + std::to_string(u.length) + " failed: " + e.what());
    }
    u.on_disk = u.length;
  }
}

void FileUnits::Release(Unit& u, uint64_t index) {
  Page& page = u.pages[index];
  if (!page.bytes) return;
  Recycle(page.bytes);
  --resident_;
}

void FileUnits::Recycle(std::unique_ptr<unsigned char[]>& bytes) {
  // As many as a writer streams through; more would only keep memory nobody asks for.
  const uint64_t keep = budget_.trimBytes > 0 ? budget_.trimBytes : budget_.changedBytes;
  if (spare_.size() < std::max<uint64_t>(1, keep / budget_.pageBytes)) {
    spare_.push_back(std::move(bytes));
  } else {
    bytes.reset();
  }
}

// Brings the pages back within the budget: the oldest half of the changed pages are written and
// dropped (changedOnly), or the oldest quarter of all pages; with a trim size, that many bytes of
// the oldest pages, and always at least what lies beyond the budget.
void FileUnits::Trim(bool changedOnly) {
  struct Held {
    uint64_t used;
    Unit* unit;
    uint64_t index;
  };
  std::vector<Held> held;
  for (auto& [number, u] : units_) {
    for (uint64_t i = 0; i < u->pages.size(); ++i) {
      const Page& page = u->pages[i];
      if (page.bytes && (!changedOnly || page.changed) && !(u->holder != nullptr && i == u->heldPage))
        held.push_back({page.used, u.get(), i});
    }
  }
  if (held.empty()) return;
  const uint64_t limit = std::max<uint64_t>(
      1, (changedOnly ? budget_.changedBytes : budget_.residentBytes) / budget_.pageBytes);
  const uint64_t count = changedOnly ? changed_ : resident_;
  uint64_t want = budget_.trimBytes > 0 ? budget_.trimBytes / budget_.pageBytes
                                        : (changedOnly ? held.size() / 2 : held.size() / 4);
  // A page read in needs room beside the resident ones.
  want = std::max<uint64_t>(want, count + (changedOnly ? 0 : 1) > limit ? count + (changedOnly ? 0 : 1) - limit : 0);
  const size_t drop = static_cast<size_t>(std::clamp<uint64_t>(want, 1, held.size()));
  std::nth_element(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(drop - 1), held.end(),
                   [](const Held& a, const Held& b) { return a.used < b.used; });
  held.resize(drop);
  // Per unit in file order, so that neighbouring pages go out in one transfer.
  std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
    return a.unit != b.unit ? a.unit->number < b.unit->number : a.index < b.index;
  });
  for (size_t k = 0; k < held.size();) {
    size_t end = k + 1;
    while (end < held.size() && held[end].unit == held[k].unit && held[end].index == held[end - 1].index + 1) ++end;
    Unit& u = *held[k].unit;
    WriteBack(u, held[k].index, held[end - 1].index + 1, true);
    for (size_t j = k; j < end; ++j) Release(u, held[j].index);
    k = end;
  }
}

unsigned char* FileUnits::HoldFresh(int unit, int64_t first, int64_t count, Holder* holder) {
  Unit& u = Get(unit, kDirect);
  if (holder == nullptr || u.holder != nullptr || !u.writable || first < 1 || count <= 0) return nullptr;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  const uint64_t end = offset + static_cast<uint64_t>(count) * static_cast<uint64_t>(u.record_length);
  const uint64_t index = offset >> pageShift_;
  if (offset < u.length || ((end - 1) >> pageShift_) != index) return nullptr;
  Page& page = PageOf(u, index);
  // Bytes at or past the length lie past the page's valid part too: whatever they hold reads as
  // zero and goes to no file, so nothing needs clearing.
  u.holder = holder;
  u.heldBegin = offset;
  u.heldEnd = end;
  u.heldPage = index;
  return page.bytes.get() + (offset - (index << pageShift_));
}

void FileUnits::CommitHeld(int unit, int64_t first, int64_t count) {
  Unit& u = Get(unit, kDirect);
  if (count <= 0) return;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  const size_t n = static_cast<size_t>(count) * static_cast<size_t>(u.record_length);
  if (u.holder == nullptr || first < 1 || offset < u.heldBegin || offset + n > u.heldEnd)
    Fail(u.number, "record " + std::to_string(first) + " is not held");
  // What Transfer does for a write whose bytes are in place already.
  u.length = std::max<uint64_t>(u.length, offset + n);
  Page& page = u.pages[u.heldPage];
  page.used = ++clock_;
  const size_t inside = static_cast<size_t>(offset - (u.heldPage << pageShift_));
  if (inside > page.valid) std::memset(page.bytes.get() + page.valid, 0, inside - page.valid);
  page.valid = std::max(page.valid, inside + n);
  if (!page.changed) {
    page.changed = true;
    ++changed_;
  }
  if (changed_ > std::max<uint64_t>(1, budget_.changedBytes / budget_.pageBytes)) Trim(true);
}

void FileUnits::EndHold(int unit) { Get(unit, kDirect).holder = nullptr; }

void FileUnits::GiveBackHeld(int unit) {
  Unit& u = Get(unit, kDirect);
  if (u.holder != nullptr) GiveBackHeld(u);
}

void FileUnits::GiveBackHeld(Unit& u) {
  Holder* const holder = u.holder;
  u.holder = nullptr;
  holder->GiveBack(u.pages[u.heldPage].bytes.get() + (u.heldBegin - (u.heldPage << pageShift_)));
}

void FileUnits::ReadRecord(int unit, int64_t record, void* bytes) { ReadRecords(unit, record, 1, bytes); }

void FileUnits::WriteRecord(int unit, int64_t record, const void* bytes) { WriteRecords(unit, record, 1, bytes); }

void FileUnits::ReadRecords(int unit, int64_t first, int64_t count, void* bytes) {
  ReadAt(Get(unit, kDirect), first, count, bytes);
}

void FileUnits::ReadRecordsDirect(int unit, int64_t first, int64_t count, void* bytes) {
  Unit& u = Get(unit, kDirect);
  if (first < 1) Fail(u.number, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  const size_t n = static_cast<size_t>(count) * static_cast<size_t>(u.record_length);
  if (changed_ != 0) {
    const uint64_t last = (offset + n - 1) >> pageShift_;
    for (uint64_t i = offset >> pageShift_; i <= last && i < u.pages.size(); ++i) {
      if (u.pages[i].changed) return Transfer(u, offset, n, bytes, nullptr);
    }
  }
  // Unchanged pages hold what the file holds, so the file alone answers.
  auto* out = static_cast<unsigned char*>(bytes);
  size_t got = 0;
  if (offset < u.on_disk) {
    try {
      got = u.file.ReadAt(out, static_cast<size_t>(std::min<uint64_t>(n, u.on_disk - offset)), offset);
    } catch (const plat::FileError& e) {
      Fail(u.number, std::string("read at byte ") + std::to_string(offset) + " failed: " + e.what());
    }
  }
  std::memset(out + got, 0, n - got);  // past the end: zero
}

void FileUnits::WriteRecords(int unit, int64_t first, int64_t count, const void* bytes) {
  WriteAt(Get(unit, kDirect), first, count, bytes);
}

void FileUnits::WriteZeroRecords(int unit, int64_t first, int64_t count) {
  Unit& u = Get(unit, kDirect);
  if (first < 1) Fail(u.number, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  if (!u.writable) Fail(u.number, "write of record " + std::to_string(first) + " failed: the file can only be read");
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  const uint64_t n = static_cast<uint64_t>(count) * static_cast<uint64_t>(u.record_length);
  if (offset >= u.length) {
    // Bytes at or past the length lie past every page's set part too: they read as zero already.
    if (u.holder != nullptr && offset + n > u.heldBegin) GiveBackHeld(u);
    u.length = offset + n;
    return;
  }
  static const unsigned char zeros[size_t(64) << 10] = {};
  const int64_t run = std::max<int64_t>(1, static_cast<int64_t>(sizeof zeros) / u.record_length);
  for (int64_t r = first; r < first + count; r += run) WriteAt(u, r, std::min(run, first + count - r), zeros);
}

void FileUnits::ReadAt(Unit& u, int64_t first, int64_t count, void* bytes) {
  if (first < 1) Fail(u.number, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  Transfer(u, offset, static_cast<size_t>(count) * static_cast<size_t>(u.record_length), bytes, nullptr);
}

void FileUnits::WriteAt(Unit& u, int64_t first, int64_t count, const void* bytes) {
  if (first < 1) Fail(u.number, "record number " + std::to_string(first) + " is below 1");
  if (count <= 0) return;
  if (!u.writable) Fail(u.number, "write of record " + std::to_string(first) + " failed: the file can only be read");
  const uint64_t offset = static_cast<uint64_t>(first - 1) * static_cast<uint64_t>(u.record_length);
  const size_t n = static_cast<size_t>(count) * static_cast<size_t>(u.record_length);
  const uint64_t size = budget_.pageBytes;
  const uint64_t from = (offset + size - 1) & ~(size - 1), to = (offset + n) & ~(size - 1);
  if (to <= from) return Transfer(u, offset, n, nullptr, bytes);
  // The part pages before and after the whole ones go through the pages.
  const auto* in = static_cast<const unsigned char*>(bytes);
  if (from > offset) Transfer(u, offset, static_cast<size_t>(from - offset), nullptr, in);
  WriteThrough(u, from, to - from, in + (from - offset));
  if (offset + n > to) Transfer(u, to, static_cast<size_t>(offset + n - to), nullptr, in + (to - offset));
}

// Whole pages offset .. offset + n straight to the file: what they held in memory is superseded.
void FileUnits::WriteThrough(Unit& u, uint64_t offset, uint64_t n, const unsigned char* bytes) {
  if (u.holder != nullptr && offset + n > u.heldBegin) GiveBackHeld(u);
  u.length = std::max<uint64_t>(u.length, offset + n);
  const uint64_t last = std::min<uint64_t>((offset + n) >> pageShift_, u.pages.size());
  for (uint64_t i = offset >> pageShift_; i < last; ++i) {
    Page& page = u.pages[i];
    if (!page.bytes) continue;
    if (page.changed) --changed_;
    page.changed = false;
    Release(u, i);
  }
  // Where the file grows past what it holds, an earlier file's bytes below the run read as zero.
  ZeroStale(u, offset);
  plat::BinaryFile::Piece piece{bytes, static_cast<size_t>(n)};
  try {
    u.file.WriteAt(&piece, 1, offset);
  } catch (const plat::FileError& e) {
    Fail(u.number, std::string("write at byte ") + std::to_string(offset) + " failed: " + e.what());
  }
  u.on_disk = std::max<uint64_t>(u.on_disk, offset + n);
}

namespace {
[[noreturn]] void BadLength(const FileUnits& files, int unit, int length, int expected) {
  files.Fail(unit, "record length " + std::to_string(length) + " does not hold a value of " + std::to_string(expected) +
                       " bytes");
}
}  // namespace

// A direct unit whose records hold a value of `width` bytes.
FileUnits::Unit& FileUnits::Valued(int unit, int width) {
  Unit& u = Get(unit, kDirect);
  if (u.record_length != width) BadLength(*this, unit, u.record_length, width);
  return u;
}

void FileUnits::ReadValue(int unit, int64_t record, int width, unsigned char* bytes) {
  ReadAt(Valued(unit, width), record, 1, bytes);
}
std::string FileUnits::ReadText(int unit, int64_t record) {
  std::string text(static_cast<size_t>(RecordLength(unit)), '\0');
  ReadRecord(unit, record, text.data());
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}
void FileUnits::WriteValue(int unit, int64_t record, int width, const unsigned char* bytes) {
  WriteAt(Valued(unit, width), record, 1, bytes);
}
void FileUnits::WriteText(int unit, int64_t record, std::string_view text) {
  std::string image(static_cast<size_t>(RecordLength(unit)), ' ');
  std::memcpy(image.data(), text.data(), std::min(text.size(), image.size()));
  WriteRecord(unit, record, image.data());
}

bool FileUnits::ReadLine(int unit, std::string& line) {
  Unit& u = Get(unit, kFormatted);
  if (!u.text.ReadLine(line)) {
    // A line or file past the reader's bounds is no end of the file: the run stops there.
    if (u.text.Failed()) FailUnit(unit, u.path, u.text.Problem());
    return false;
  }
  if (line.size() > static_cast<size_t>(TEXT_LINE_WIDTH)) line.resize(TEXT_LINE_WIDTH);
  line.resize(TEXT_LINE_WIDTH, ' ');
  return true;
}

void FileUnits::ReadBytes(int unit, void* bytes, size_t n) {
  Unit& u = Get(unit, kBinary);
  auto* out = static_cast<unsigned char*>(bytes);
  size_t got = 0;
  while (got < n) {
    if (u.ahead_at == u.ahead_end) {
      // The file is read ahead in large blocks rather than value by value.
      if (!u.ahead) u.ahead = std::make_unique_for_overwrite<unsigned char[]>(budget_.pageBytes);
      u.ahead_at = u.ahead_end = 0;
      size_t read = 0;
      try {
        read = u.file.Read(u.ahead.get(), budget_.pageBytes);
      } catch (const plat::FileError& e) {
        Fail(unit, std::string("read failed: ") + e.what());
      }
      u.ahead_end = read;
      if (read == 0) Fail(unit, "end of file");
    }
    const size_t piece = std::min(n - got, u.ahead_end - u.ahead_at);
    std::memcpy(out + got, u.ahead.get() + u.ahead_at, piece);
    u.ahead_at += piece;
    got += piece;
  }
}

int16_t FileUnits::ReadBinaryShort(int unit) {
  unsigned char b[2];
  ReadBytes(unit, b, 2);
  return DecodeShort(b);
}

int32_t FileUnits::ReadBinaryLong(int unit) {
  unsigned char b[4];
  ReadBytes(unit, b, 4);
  return DecodeLong(b);
}

void ReportRunStopped(const std::string& what) {
  std::fflush(stdout);
  std::fprintf(stderr, " %s\n", StopLine(Message::kRunStopped, what).c_str());
  std::fflush(stderr);
}

int RunSolverProgram(const std::function<int()>& body) {
  try {
    return body();
  } catch (const FatalError& e) {
    ReportRunStopped(e.what());
    return 1;
  } catch (const std::exception& e) {
    // Caught rather than left to end the process, so that the body's units are closed first.
    std::fprintf(stderr, " %s\n", StopLine(Message::kUnexpectedFailure, e.what()).c_str());
    std::fflush(stderr);
    return 1;
  }
}

}  // namespace core
