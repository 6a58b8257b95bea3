#include <algorithm>

#include "precheck/passes.h"

namespace precheck {

void CountTableItems(PreCheckState& state) {
  const core::ModelHeader& h = state.core.header;
  const core::ModelCountTables& c = state.counts;
  const core::DofGroups& dofs = state.core.dofs;
  auto& count = state.core.store.TableItemCounts;
  FirstPositionTables& first = state.firstPositions;
  for (int k = 1; k <= 60; ++k) count[static_cast<size_t>(k)] = 0;
  first.Clear();

  auto entry = [&](int kind) -> int32_t& { return count[static_cast<size_t>(kind)]; };
  // A parent's run of n items (each taking `per` entries); the first position is the entry of
  // its first item, 0 for a parent without items.
  auto run = [&](int kind, int32_t n, int32_t per, int32_t& firstPosition) {
    if (n <= 0 || per <= 0) return;
    firstPosition = entry(kind) + 1;
    entry(kind) += n * per;
  };

  const int32_t ns = dofs.superstructureOrder;
  const int32_t nb = dofs.baseOrder;
  const int32_t nw = dofs.wholeOrder;

  entry(1) = 1;
  entry(2) = h(11);
  entry(3) = h(12);
  entry(4) = h(32);
  entry(5) = h(33);
  for (int e = 1; e <= h(32); ++e) run(6, c.MssSpringCounts(e), 1, first.At(6, e));
  for (int e = 1; e <= h(33); ++e) run(7, c.BmssSpringCounts(e), 1, first.At(7, e));
  for (int f = 1; f <= h(11); ++f) run(8, c.FloorItemCounts(f, 1), 1, first.At(8, f));
  entry(9) = h(34);
  for (int d = dofs.swayFirst; d <= dofs.swayLast; ++d) run(10, h(22 + d), 1, first.At(10, d));
  for (int d = dofs.rockFirst; d <= dofs.rockLast; ++d) run(11, h(24 + d), 1, first.At(11, d));
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d) run(12, h(20 + d), 1, first.At(12, d));
  for (int d = dofs.frameFirst; d <= dofs.frameLast; ++d) {
    for (int f = 1; f <= h(20 + d); ++f) {
      int32_t members = c.FrameSizeTable(d, f, 1);
      int32_t elements = c.FrameSizeTable(d, f, 2);
      run(13, members, 1, first.Frame(13, d, f));
      run(14, elements, 1, first.Frame(14, d, f));
      run(31, elements, 3, first.Frame(31, d, f));
      run(32, elements, 10, first.Frame(32, d, f));
      run(33, members * (members + 1) / 2, 1, first.Frame(33, d, f));
      run(34, 2 * members * (2 * members + 1) / 2, 1, first.Frame(34, d, f));
    }
  }
  entry(15) = h(31);
  entry(16) = h(35);
  entry(17) = h(20);
  for (int g = 1; g <= 3; ++g) run(18, h(15 + g), 1, first.At(18, g));
  for (int f = 1; f <= h(11); ++f) run(19, c.FloorItemCounts(f, 2), 1, first.At(19, f));
  entry(20) = std::min<int32_t>(state.core.limits(16), 3 * h(11) + 5);
  entry(21) = h(39);
  entry(22) = h(40);
  for (int g = 1; g <= h(40); ++g) run(23, c.GroupCaseCounts(g), 1, first.At(23, g));
  entry(27) = ns;
  entry(28) = nw;
  entry(29) = ns * ns;
  entry(30) = nw * nw;
  entry(35) = 3 * h(32);
  const int32_t f = h(11);
  entry(41) = f * (f + 1) / 2;
  entry(42) = ns * (ns + 1) / 2;
  entry(43) = nb * (nb + 1) / 2;
  entry(44) = nw * (nw + 1) / 2;
}

}  // namespace precheck
