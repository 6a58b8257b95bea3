/*
 * Builds the header records of a model in memory, writes them to the work folder and creates the
 * store files that go with them. Words and count tables are set first, then DeriveItemCounts turns
 * them into item counts and first positions, and CreateModelWorkFiles puts the result on disk.
 * SetCounts and DeriveItemCounts each take the tables as an argument, so both need the same ones
 * for a consistent image. The position map layout computed from the limits fixes where each
 * section lies.
 */
#include "solvercore/workfilebuilder.h"

#include "platform/path.h"
#include "solvercore/control.h"
#include "solvercore/filenames.h"
#include "solvercore/modelfiles.h"
#include "solvercore/recordstore.h"

namespace core {

HeaderImage::HeaderImage(const DimensionLimits& limits)
    : limits_(limits), layout_(ComputePositionMapLayout(limits)), records_(static_cast<size_t>(layout_.total), 0) {}

void HeaderImage::SetWord(int w, int32_t value) { records_.at(static_cast<size_t>(w - 1)) = value; }
int32_t HeaderImage::Word(int w) const { return records_.at(static_cast<size_t>(w - 1)); }

void HeaderImage::SetCounts(const ModelCountTables& counts) {
  const DimensionLimits& L = limits_;
  // The tables follow the header words without gaps, each at its full limit and with the last
  // index running fastest. The order of these loops is the file layout, so it must not change.
  size_t r = MODEL_HEADER_WORDS;
  for (int f = 1; f <= L(LIMIT_FLOORS); ++f) {
    for (int j = 1; j <= 2; ++j) records_[r++] = counts.FloorItemCounts(f, j);
  }
  for (int e = 1; e <= L(LIMIT_MSS_ELEMENTS); ++e) records_[r++] = counts.MssSpringCounts(e);
  for (int e = 1; e <= L(LIMIT_BASE_MSS_ELEMENTS); ++e) records_[r++] = counts.BmssSpringCounts(e);
  for (int d = 1; d <= 2; ++d) {
    for (int f = 1; f <= L(LIMIT_FRAMES); ++f) {
      for (int j = 1; j <= 2; ++j) records_[r++] = counts.FrameSizeTable(d, f, j);
    }
  }
  for (int g = 1; g <= L(LIMIT_GROUPS); ++g) records_[r++] = counts.GroupCaseCounts(g);
}

void HeaderImage::SetItemCount(int k, int32_t value) {
  // The item counts are the last TABLE_ITEM_COUNT_ENTRIES records before countsEnd, with k counted
  // from 1.
  records_.at(static_cast<size_t>(layout_.countsEnd - TABLE_ITEM_COUNT_ENTRIES + k - 1)) = value;
}
int32_t HeaderImage::ItemCount(int k) const {
  return records_.at(static_cast<size_t>(layout_.countsEnd - TABLE_ITEM_COUNT_ENTRIES + k - 1));
}

void HeaderImage::SetMapEntry(int kind, int index, int32_t value) {
  // An index outside the section is ignored, so it cannot overwrite a neighbouring section.
  if (index < 1 || index > layout_.length.at(static_cast<size_t>(kind))) return;
  records_.at(static_cast<size_t>(layout_.base[static_cast<size_t>(kind)] + index - 1)) = value;
}

void HeaderImage::SetHistoryOutput(int kind, int index, int32_t p) {
  if (index < 1 || index > layout_.historyLength.at(static_cast<size_t>(kind))) return;
  records_.at(static_cast<size_t>(layout_.historyBase[static_cast<size_t>(kind)] + index - 1)) = p;
  // The count only grows: output 5 followed by output 3 leaves it at 5.
  if (ItemCount(HISTORY_COUNT_OFFSET + kind) < p) SetItemCount(HISTORY_COUNT_OFFSET + kind, p);
}

void HeaderImage::DeriveItemCounts(const ModelCountTables& counts) {
  const DimensionLimits& L = limits_;
  // The runs below add to the counts, so a second call would double them without this reset.
  // Counts above 60 belong to the history items and are kept.
  for (int k = 1; k <= 60; ++k) SetItemCount(k, 0);
  for (int kind : {6, 7, 8, 10, 11, 12, 13, 14, 18, 19, 23, 31, 32, 33, 34}) {
    for (int i = 1; i <= layout_.length[static_cast<size_t>(kind)]; ++i) SetMapEntry(kind, i, 0);
  }
  auto w = [&](int n) { return Word(n); };
  int ns = (w(1) + w(2) + w(3)) * w(11);
  int nb = w(4) + w(5) + w(6) + w(7) + w(8);
  int nw = ns + nb;
  // A run of items per parent: the parent's first position is the count before it plus one.
  auto run = [&](int kind, int map_index, int items, int per_item = 1) {
    // A parent without items keeps map entry 0. For two elements with 6 and 8 springs the first
    // positions are 1 and 7, and the kind's count ends at 14.
    if (items <= 0) return;
    SetMapEntry(kind, map_index, ItemCount(kind) + 1);
    SetItemCount(kind, ItemCount(kind) + items * per_item);
  };
  // With frames in one direction only, both bounds name that direction; with none they become 2
  // and 1, and the loops do not run.
  int frame_first = w(21) > 0 ? 1 : 2, frame_last = w(22) > 0 ? 2 : 1;
  SetItemCount(1, 1);
  SetItemCount(2, w(11));
  SetItemCount(3, w(12));
  SetItemCount(4, w(32));
  SetItemCount(5, w(33));
  for (int e = 1; e <= w(32); ++e) run(6, e, counts.MssSpringCounts(e));
  for (int e = 1; e <= w(33); ++e) run(7, e, counts.BmssSpringCounts(e));
  for (int f = 1; f <= w(11); ++f) run(8, f, counts.FloorItemCounts(f, 1));
  SetItemCount(9, w(34));
  for (int d = (w(23) > 0 ? 1 : 2); d <= (w(24) > 0 ? 2 : 1); ++d) run(10, d, w(22 + d));
  for (int d = (w(25) > 0 ? 1 : 2); d <= (w(26) > 0 ? 2 : 1); ++d) run(11, d, w(24 + d));
  for (int d = frame_first; d <= frame_last; ++d) run(12, d, w(20 + d));
  for (int d = frame_first; d <= frame_last; ++d) {
    for (int f = 1; f <= w(20 + d); ++f) {
      // Direction 2 starts after the full frame limit, not after the frames in use, so the index
      // of a frame does not depend on the other direction's count.
      int index = L(LIMIT_FRAMES) * (d - 1) + f;
      int m = counts.FrameSizeTable(d, f, 1), e = counts.FrameSizeTable(d, f, 2);
      run(13, index, m);
      run(14, index, e);
      run(31, index, e, 3);
      run(32, index, e, 10);
      // Symmetric matrices are stored as one triangle: m = 3 levels take 6 entries here, and the
      // matrix of order 2m below takes 21.
      run(33, index, m * (m + 1) / 2);
      run(34, index, 2 * m * (2 * m + 1) / 2);
    }
  }
  SetItemCount(15, w(31));
  SetItemCount(16, w(35));
  SetItemCount(17, w(20));
  for (int g = 1; g <= 3; ++g) run(18, g, w(15 + g));
  for (int f = 1; f <= w(11); ++f) run(19, f, counts.FloorItemCounts(f, 2));
  // Three freedoms per floor plus five for the base, capped at the limit: 10 floors give at most
  // 35.
  SetItemCount(20, std::min(L(LIMIT_DOFS), 3 * w(11) + 5));
  SetItemCount(21, w(39));
  SetItemCount(22, w(40));
  for (int g = 1; g <= w(40); ++g) run(23, g, counts.GroupCaseCounts(g));
  SetItemCount(27, ns);
  SetItemCount(28, nw);
  // Counts 29 and 30 are full squares, 42 to 44 triangles: ns = 1 and nb = 1 give nw = 2, hence 4
  // entries here and 3 in count 44.
  SetItemCount(29, ns * ns);
  SetItemCount(30, nw * nw);
  SetItemCount(35, 3 * w(32));
  SetItemCount(41, w(11) * (w(11) + 1) / 2);
  SetItemCount(42, ns * (ns + 1) / 2);
  SetItemCount(43, nb * (nb + 1) / 2);
  SetItemCount(44, nw * (nw + 1) / 2);
}

void WriteHeaderImage(CoreState& state, const HeaderImage& image) {
  std::string path = WorkFilePath(state.slots, MODEL_HEADER_FILE_NAME);
  plat::RemoveFile(path);
  state.files.OpenDirect(UNIT_MODEL_HEADER, path, RECL_MODEL_HEADER, OpenStatus::kNew);
  const auto& records = image.records();
  std::vector<unsigned char> bytes(records.size() * 4);
  for (size_t i = 0; i < records.size(); ++i) EncodeLong(records[i], &bytes[i * 4]);
  state.files.WriteRecords(UNIT_MODEL_HEADER, 1, static_cast<int64_t>(records.size()), bytes.data());
  state.files.Close(UNIT_MODEL_HEADER);
}

void CreateModelWorkFiles(CoreState& state, const HeaderImage& image, ModelCountTables& counts) {
  WriteHeaderImage(state, image);
  LoadModelHeader(state, counts);
  for (int unit = 21; unit <= 26; ++unit) {
    // Removing the old file first lets a repeated call in the same folder start without earlier
    // records.
    plat::RemoveFile(WorkFilePath(state.slots, StoreUnitFileName(unit)));
    OpenStoreUnit(state, unit, OpenStatus::kNew);
    ZeroFillUnit(state, unit);
  }
}

void CloseModelWorkFiles(CoreState& state) {
  for (int unit = 21; unit <= 26; ++unit) {
    // The write-back needs the unit still open, so it comes before the close.
    WriteBackUnit(state, unit);
    state.files.Close(unit);
  }
}

}  // namespace core
