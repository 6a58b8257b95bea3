/*
 * Holds the tables the pre-check works with: output switches and first positions per table kind,
 * plus two square matrices, sized from one set of dimension limits. SetLimits stores the limits
 * first and then resizes from them, so calling it again drops the switches and positions held.
 * Callers use 1-based indices; the accessors with several indices flatten them and go through At,
 * which ends the run on a bad kind or index. Table instead hands out the raw 0-based vector, and
 * an empty one for a kind out of range.
 */
#include "precheck/state.h"

#include <string>

#include "solvercore/control.h"
#include "solvercore/fileunits.h"
#include "solvercore/historysections.h"

namespace precheck {

namespace {
// Must not return: the accessors take a reference to the entry right after their check, so coming
// back would reach outside the table.
[[noreturn]] void BadIndex(const char* table, int kind, int index) {
  core::FailRun(std::string(table) + ": kind " + std::to_string(kind) + " has no entry " + std::to_string(index));
}
}  // namespace

void OutputSwitches::Resize(const core::DimensionLimits& L) {
  // The limits kept here are the strides used to flatten indices, so they have to change together
  // with the table lengths; otherwise an index would land on another item's switch.
  l2_ = L(core::LIMIT_FRAMES);
  l3_ = L(core::LIMIT_FRAME_MEMBERS);
  l4_ = L(core::LIMIT_SWAY_ROCKING);
  l9_ = L(core::LIMIT_TORSION_SPRINGS);
  // Kinds that get no length below stay empty, and At then refuses any index for them.
  for (auto& t : table_) t.clear();
  auto size = [&](int kind, int32_t n) { table_.at(static_cast<size_t>(kind)).assign(static_cast<size_t>(n), 0); };
  for (int kind : core::HISTORY_SECTION_KINDS) size(kind, core::HistorySectionLength(L, kind));
}

int32_t& OutputSwitches::At(int kind, int index) {
  if (kind < 0 || kind >= static_cast<int>(table_.size())) BadIndex("output switches", kind, index);
  auto& t = table_[static_cast<size_t>(kind)];
  if (index < 1 || index > static_cast<int>(t.size())) BadIndex("output switches", kind, index);
  return t[static_cast<size_t>(index - 1)];
}

const std::vector<int32_t>& OutputSwitches::Table(int kind) const {
  static const std::vector<int32_t> kEmpty;
  if (kind < 0 || kind >= static_cast<int>(table_.size())) return kEmpty;
  return table_[static_cast<size_t>(kind)];
}

int32_t& OutputSwitches::FloorTorsion(int f, int s) {
  // s is checked here because too large an s would slide into the next floor. A floor of 0 gives s
  // - l9_, at most 0, which At refuses.
  if (s < 1 || s > l9_) BadIndex("output switches", core::TABLE_FLTO, s);
  return At(core::TABLE_FLTO, (f - 1) * l9_ + s);
}

int32_t& OutputSwitches::Sway(int d, int s) {
  if (d < 1 || d > 2 || s < 1 || s > l4_) BadIndex("output switches", core::TABLE_SWAY, s);
  return At(core::TABLE_SWAY, (d - 1) * l4_ + s);
}

int32_t& OutputSwitches::Rock(int d, int s) {
  if (d < 1 || d > 2 || s < 1 || s > l4_) BadIndex("output switches", core::TABLE_ROCK, s);
  return At(core::TABLE_ROCK, (d - 1) * l4_ + s);
}

int32_t& OutputSwitches::FrameMember(int d, int f, int m) {
  if (d < 1 || d > 2 || f < 1 || f > l2_ || m < 1 || m > l3_) BadIndex("output switches", core::TABLE_FRMA, m);
  // Direction varies slowest and member fastest. With l2_ 3 and l3_ 10, d 2, f 1, m 4 gives (3 +
  // 0) * 10 + 4 = 34.
  return At(core::TABLE_FRMA, ((d - 1) * l2_ + f - 1) * l3_ + m);
}

int32_t& OutputSwitches::FrameElement(int d, int f, int e) {
  if (d < 1 || d > 2 || f < 1 || f > l2_ || e < 1 || e > l3_) BadIndex("output switches", core::TABLE_FREL, e);
  return At(core::TABLE_FREL, ((d - 1) * l2_ + f - 1) * l3_ + e);
}

void FirstPositionTables::Resize(const core::DimensionLimits& L) {
  l2_ = L(core::LIMIT_FRAMES);
  for (auto& t : table_) t.clear();
  auto size = [&](int kind, int32_t n) { table_.at(static_cast<size_t>(kind)).assign(static_cast<size_t>(n), 0); };
  size(core::TABLE_MUSS_SPRING, L(core::LIMIT_MSS_ELEMENTS));
  size(core::TABLE_BMSS_SPRING, L(core::LIMIT_BASE_MSS_ELEMENTS));
  size(core::TABLE_FLTO, L(core::LIMIT_FLOORS));
  size(core::TABLE_SWAY, 2);
  size(core::TABLE_ROCK, 2);
  size(core::TABLE_FRAM, 2);
  size(core::TABLE_FRMA, 2 * L(core::LIMIT_FRAMES));
  size(core::TABLE_FREL, 2 * L(core::LIMIT_FRAMES));
  size(core::TABLE_GRID, 3);
  size(core::TABLE_FLPO, L(core::LIMIT_FLOORS));
  size(core::TABLE_CASE, L(core::LIMIT_GROUPS));
  for (int kind : {core::PAIR_MEMBER_2, core::PAIR_MEMBER_4, core::PAIR_FRAME_MEMBER, core::PAIR_FRAME_COUPLED})
    size(kind, 2 * L(core::LIMIT_FRAMES));
}

void FirstPositionTables::Clear() {
  for (auto& t : table_) std::fill(t.begin(), t.end(), 0);
}

int32_t& FirstPositionTables::At(int kind, int index) {
  if (kind < 0 || kind >= static_cast<int>(table_.size())) BadIndex("first positions", kind, index);
  auto& t = table_[static_cast<size_t>(kind)];
  if (index < 1 || index > static_cast<int>(t.size())) BadIndex("first positions", kind, index);
  return t[static_cast<size_t>(index - 1)];
}

int32_t FirstPositionTables::At(int kind, int index) const {
  // The shared check changes nothing, and returning a copy keeps a const caller from writing.
  return const_cast<FirstPositionTables*>(this)->At(kind, index);
}

const std::vector<int32_t>& FirstPositionTables::Table(int kind) const {
  static const std::vector<int32_t> kEmpty;
  if (kind < 0 || kind >= static_cast<int>(table_.size())) return kEmpty;
  return table_[static_cast<size_t>(kind)];
}

PreCheckState::PreCheckState() { SetLimits(core::STANDARD_DIMENSION_LIMITS); }

void PreCheckState::SetLimits(const int32_t (&values)[core::DIMENSION_LIMIT_COUNT]) {
  core::SetDimensionLimits(core.limits, values);
  counts.Resize(core.limits);
  switches.Resize(core.limits);
  firstPositions.Resize(core.limits);
  // Each factor is widened before multiplying: 50,000 squared is 2.5e9, past 32 bits.
  structureMatrix = core::ZeroedVector<double>(static_cast<size_t>(core.limits(core::LIMIT_DOFS)) *
                                               static_cast<size_t>(core.limits(core::LIMIT_DOFS)));
  frameMatrix = core::ZeroedVector<double>(static_cast<size_t>(core.limits(core::LIMIT_FRAME_MEMBERS)) *
                                           static_cast<size_t>(core.limits(core::LIMIT_FRAME_MEMBERS)));
}

}  // namespace precheck
