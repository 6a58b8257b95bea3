/*
 * Works out how many entries each table of the model store holds and where each parent's items
 * begin. Plain tables take their count from the model header; nested tables are laid out as
 * consecutive runs, parent after parent. The header, the count tables and the degree-of-freedom
 * groups must be filled beforehand. Results go to the store's TableItemCounts and to
 * firstPositions.
 */
#include <algorithm>

#include "precheck/passes.h"

namespace precheck {

void CountTableItems(PreCheckState& state) {
  const core::ModelHeader& h = state.core.header;
  const core::ModelCountTables& c = state.counts;
  const core::DofGroups& dofs = state.core.dofs;
  auto& count = state.core.store.TableItemCounts;
  FirstPositionTables& first = state.firstPositions;
  // Runs add to these counts, so a repeated call would double them without the reset.
  for (int k = 1; k <= 60; ++k) count[static_cast<size_t>(k)] = 0;
  first.Clear();

  auto entry = [&](int kind) -> int32_t& { return count[static_cast<size_t>(kind)]; };
  // A parent's run of n items (each taking `per` entries); the first position is the entry of
  // its first item, 0 for a parent without items.
  auto run = [&](int kind, int32_t n, int32_t per, int32_t& firstPosition) {
    if (n <= 0 || per <= 0) return;
    // Positions start at 1 and follow the entries counted so far. Parents with 2, 0 and 3 items
    // and per 1 get first positions 1, 0 and 3, and the table ends with 5 entries.
    firstPosition = entry(kind) + 1;
    entry(kind) += n * per;
  };

  const int32_t ns = dofs.superstructureOrder;
  const int32_t nb = dofs.baseOrder;
  const int32_t nw = dofs.wholeOrder;

  entry(1) = 1;
  entry(2) = h(core::HEADER_FLOORS);
  entry(3) = h(core::HEADER_FLOOR_ELEMENTS);
  entry(4) = h(core::HEADER_MSS_ELEMENTS);
  entry(5) = h(core::HEADER_BASE_MSS_ELEMENTS);
  for (int e = 1; e <= h(core::HEADER_MSS_ELEMENTS); ++e)
    run(core::TABLE_MUSS_SPRING, c.MssSpringCounts(e), 1, first.At(core::TABLE_MUSS_SPRING, e));
  for (int e = 1; e <= h(core::HEADER_BASE_MSS_ELEMENTS); ++e)
    run(core::TABLE_BMSS_SPRING, c.BmssSpringCounts(e), 1, first.At(core::TABLE_BMSS_SPRING, e));
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f)
    run(core::TABLE_FLTO, c.FloorItemCounts(f, 1), 1, first.At(core::TABLE_FLTO, f));
  entry(9) = h(core::HEADER_BASE_TORSION_SPRINGS);
  for (int d = dofs.swayFirst; d <= dofs.swayLast; ++d)
    run(core::TABLE_SWAY, h(core::HeaderSwayWord(d)), 1, first.At(core::TABLE_SWAY, d));
  for (int d = dofs.rockFirst; d <= dofs.rockLast; ++d)
    run(core::TABLE_ROCK, h(core::HeaderRockingWord(d)), 1, first.At(core::TABLE_ROCK, d));
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d)
    run(core::TABLE_FRAM, h(core::HeaderFramesWord(d)), 1, first.At(core::TABLE_FRAM, d));
  // The nesting order fixes the layout: all frames of one d lie together, in frame order.
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d) {
    for (int f = 1; f <= h(core::HeaderFramesWord(d)); ++f) {
      int32_t members = c.FrameSizeTable(d, f, 1);
      int32_t elements = c.FrameSizeTable(d, f, 2);
      run(core::TABLE_FRMA, members, 1, first.Frame(core::TABLE_FRMA, d, f));
      run(core::TABLE_FREL, elements, 1, first.Frame(core::TABLE_FREL, d, f));
      // Each element takes three entries here, so frames with 2 and 4 elements start at 1 and 7
      // and fill 18.
      run(core::PAIR_MEMBER_2, elements, 3, first.Frame(core::PAIR_MEMBER_2, d, f));
      run(core::PAIR_MEMBER_4, elements, 10, first.Frame(core::PAIR_MEMBER_4, d, f));
      // One triangle of a symmetric matrix, diagonal included: 4 members need 4 * 5 / 2 = 10
      // entries.
      run(core::PAIR_FRAME_MEMBER, members * (members + 1) / 2, 1, first.Frame(core::PAIR_FRAME_MEMBER, d, f));
      // The same triangle for twice the order: 4 members give order 8 and 8 * 9 / 2 = 36 entries.
      run(core::PAIR_FRAME_COUPLED, 2 * members * (2 * members + 1) / 2, 1, first.Frame(core::PAIR_FRAME_COUPLED, d, f));
    }
  }
  entry(15) = h(core::HEADER_VERTICAL_SPRINGS);
  entry(16) = h(core::HEADER_RESTORING_FORCES);
  entry(17) = h(core::HEADER_PANELS);
  for (int g = 1; g <= 3; ++g) run(core::TABLE_GRID, h(core::HeaderGridsWord(g)), 1, first.At(core::TABLE_GRID, g));
  for (int f = 1; f <= h(core::HEADER_FLOORS); ++f)
    run(core::TABLE_FLPO, c.FloorItemCounts(f, 2), 1, first.At(core::TABLE_FLPO, f));
  // Capped by the limit: 10 floors ask for 35, but a limit of 30 leaves 30.
  entry(20) = std::min<int32_t>(state.core.limits(core::LIMIT_DOFS), 3 * h(core::HEADER_FLOORS) + 5);
  entry(21) = h(core::HEADER_WAVES);
  entry(22) = h(core::HEADER_GROUPS);
  for (int g = 1; g <= h(core::HEADER_GROUPS); ++g)
    run(core::TABLE_CASE, c.GroupCaseCounts(g), 1, first.At(core::TABLE_CASE, g));
  entry(27) = ns;
  entry(28) = nw;
  // Full square matrices, unlike the triangles at 42 to 44: with ns = 3 this one takes 9 entries
  // and entry 42 takes 6.
  entry(29) = ns * ns;
  entry(30) = nw * nw;
  entry(35) = 3 * h(core::HEADER_MSS_ELEMENTS);
  const int32_t f = h(core::HEADER_FLOORS);
  entry(41) = f * (f + 1) / 2;
  entry(42) = ns * (ns + 1) / 2;
  entry(43) = nb * (nb + 1) / 2;
  entry(44) = nw * (nw + 1) / 2;
}

}  // namespace precheck
