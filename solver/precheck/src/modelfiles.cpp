#include "precheck/modelfiles.h"

#include <bit>

#include "platform/path.h"
#include "solvercore/control.h"
#include "solvercore/historysections.h"
#include "solvercore/modelfiles.h"
#include "solvercore/prefault.h"
#include "solvercore/recordstore.h"

namespace precheck {

namespace {
constexpr int kFirstUnit = core::UNIT_MODEL_HEADER;
constexpr int kLastUnit = core::UNIT_MODEL_PAIR;

void OpenUnit(PreCheckState& state, int unit) {
  core::OpenStoreUnit(state.core, unit, core::OpenStatus::kUnknown);
}
}  // namespace

void ManageModelFiles(PreCheckState& state, int mode) {
  core::CoreState& c = state.core;
  if (mode == -1) {
    for (int unit = kFirstUnit; unit <= kLastUnit; ++unit) {
      OpenUnit(state, unit);
      c.files.Close(unit, core::CloseStatus::kDelete);
    }
  } else if (mode == 0) {
    for (int unit = kFirstUnit; unit <= kLastUnit; ++unit) {
      // A file of an earlier, larger model would keep records past the new end.
      plat::RemoveFile(core::WorkFilePath(c.slots, core::StoreUnitFileName(unit)));
      OpenUnit(state, unit);
    }
    // Filled whole and written at the close.
    c.store.PositionMap = core::StoreCopy<int32_t>(static_cast<size_t>(c.store.layout.total) + 1);
    for (int unit = kFirstUnit + 1; unit <= kLastUnit; ++unit) core::ZeroFillUnit(c, unit);
  } else if (mode == 1) {
    // The stage tells the later programs that the files hold a checked model: it reaches its file
    // only after every other byte of them has, so that a run cut off while it writes them leaves
    // files that none of those programs takes for one.
    const int16_t stage =
        core::RecordStoreGetShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0);
    core::RecordStorePutShort(c, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, core::RUN_STAGE_FIELD, 1, 0, 0, 0);
    const auto& image = c.store.PositionMap;
    int64_t n = c.store.layout.total;
    if (static_cast<int64_t>(image.size()) >= n + 1 && n > 0) {
      if constexpr (std::endian::native == std::endian::little) {
        // The records are the values' own bytes: written straight from the map, with no buffer
        // of the map's size to fill first.
        static_assert(sizeof(image[0]) == 4);
        c.files.WriteRecords(core::UNIT_MODEL_HEADER, 1, n, image.data() + 1);
      } else {
        std::vector<unsigned char> bytes(static_cast<size_t>(n) * 4);
        for (int64_t r = 1; r <= n; ++r)
          core::EncodeLong(image[static_cast<size_t>(r)], &bytes[static_cast<size_t>(r - 1) * 4]);
        c.files.WriteRecords(core::UNIT_MODEL_HEADER, 1, n, bytes.data());
      }
    }
    for (int unit = kFirstUnit; unit <= kLastUnit; ++unit) {
      core::WriteBackUnit(c, unit);
      c.files.Flush(unit);
    }
    if (stage != 0) core::StoreRunStage(c, stage);
    for (int unit = kFirstUnit; unit <= kLastUnit; ++unit) c.files.Close(unit);
  }
}

void WriteModelHeader(PreCheckState& state) {
  core::CoreState& c = state.core;
  const core::DimensionLimits& L = c.limits;
  const core::PositionMapLayout& layout = c.store.layout;
  auto& image = c.store.PositionMap;
  image.assign(static_cast<size_t>(layout.total) + 1, 0);
  size_t r = 0;
  auto put = [&](int32_t v) { image.at(++r) = v; };
  for (int w = 1; w <= core::MODEL_HEADER_WORDS; ++w) put(c.header(w));
  const core::ModelCountTables& t = state.counts;
  for (int f = 1; f <= L(core::LIMIT_FLOORS); ++f) {
    put(t.FloorItemCounts(f, 1));
    put(t.FloorItemCounts(f, 2));
  }
  for (int e = 1; e <= L(core::LIMIT_MSS_ELEMENTS); ++e) put(t.MssSpringCounts(e));
  for (int e = 1; e <= L(core::LIMIT_BASE_MSS_ELEMENTS); ++e) put(t.BmssSpringCounts(e));
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= L(core::LIMIT_FRAMES); ++f) {
      put(t.FrameSizeTable(d, f, 1));
      put(t.FrameSizeTable(d, f, 2));
    }
  }
  for (int g = 1; g <= L(core::LIMIT_GROUPS); ++g) put(t.GroupCaseCounts(g));
  for (int k = 1; k <= core::TABLE_ITEM_COUNT_ENTRIES; ++k) put(c.store.TableItemCounts[static_cast<size_t>(k)]);

  for (int kind : FirstPositionTables::kKinds) {
    const auto& table = state.firstPositions.Table(kind);
    int32_t length = layout.length[static_cast<size_t>(kind)];
    for (int32_t i = 1; i <= length && i <= static_cast<int32_t>(table.size()); ++i) {
      image.at(static_cast<size_t>(layout.base[static_cast<size_t>(kind)] + i)) = table[static_cast<size_t>(i - 1)];
    }
  }
  for (int kind : core::HISTORY_SECTION_KINDS) {
    const auto& table = state.switches.Table(kind);
    int32_t length = layout.historyLength[static_cast<size_t>(kind)];
    for (int32_t i = 1; i <= length && i <= static_cast<int32_t>(table.size()); ++i) {
      image.at(static_cast<size_t>(layout.historyBase[static_cast<size_t>(kind)] + i)) = table[static_cast<size_t>(i - 1)];
    }
  }
  // The first positions of the shear springs also go to the file at once.
  if (c.files.IsOpen(core::UNIT_MODEL_HEADER)) {
    int32_t base = layout.base[core::TABLE_MUSS_SPRING];
    for (int e = 1; e <= c.header(core::HEADER_MSS_ELEMENTS) && e <= layout.length[core::TABLE_MUSS_SPRING]; ++e) {
      c.files.WriteLong(core::UNIT_MODEL_HEADER, base + e, image[static_cast<size_t>(base + e)]);
    }
  }
}

}  // namespace precheck
