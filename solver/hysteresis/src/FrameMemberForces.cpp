// Member moments of a frame whose springs are placed one by one: the moments of the element
// forces about the eccentric ends and the rotation terms the elements carry, gathered per level.
#include <algorithm>
#include <vector>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "linalg/DenseKernels.h"

namespace hyst {

void ComputeFrameMemberForces(core::CoreState& core, int d, int f, const core::ModelCountTables& counts,
                              const std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                              double& baseValue, std::vector<double>& T, std::vector<double>& A) {
  const int NL = counts.FrameSizeTable(d, f, 1);
  const int NE = counts.FrameSizeTable(d, f, 2);
  const int n = std::max(NL, NE);
  baseValue = 0.0;
  if (n <= 0) return;
  const std::size_t un = static_cast<std::size_t>(n);
  if (y.size() < un) y.resize(un);
  if (z.size() < un) z.resize(un);
  A.assign(un * un, 0.0);
  auto a = [&](int r, int c) -> double& { return A[static_cast<std::size_t>(r - 1) + un * static_cast<std::size_t>(c - 1)]; };
  // The moment of a force about the floor's centre enters direction X with the opposite sign
  // (the X projection reads -rotation times lever).
  const double sign = d == 1 ? -1.0 : 1.0;
  BuildFrameElementIncidence(core, 4, d, f, counts, n, T);
  for (int e = 1; e <= NE; ++e) {
    const detail::Fields el = detail::At(core, core::TABLE_FREL, d, f, e);
    const int code = el.S(23, core::ELEMENT_END_ORDER);
    int upper = 0, lower = 0;
    double eUpper = 0.0, eLower = 0.0;
    if (code == 2) {
      upper = el.S(23, core::ELEMENT_END_2);
      lower = el.S(23, core::ELEMENT_END_1);
      eUpper = el.Rv(25, core::FRAME_ELEMENT_OFFSET_AT_END_2);
      eLower = el.Rv(25, core::FRAME_ELEMENT_OFFSET_AT_END_1);
    } else if (code == 4) {
      upper = el.S(23, core::ELEMENT_END_1);
      lower = el.S(23, core::ELEMENT_END_2);
      eUpper = el.Rv(25, core::FRAME_ELEMENT_OFFSET_AT_END_1);
      eLower = el.Rv(25, core::FRAME_ELEMENT_OFFSET_AT_END_2);
    }
    // Column e holds element e's moments at its two levels, so that A x takes each element's own
    // force whatever the order of the elements.
    if (upper >= 1 && upper <= NL) {
      a(upper, e) = eUpper * sign;
      if (lower >= 1 && lower <= NL) a(lower, e) = -eLower * sign;
    }
    y[static_cast<std::size_t>(e - 1)] = el.Rv(33, core::RESULT_FRAME_ELEMENT_MEMBER_FORCE);
  }
  for (int e = NE + 1; e <= n; ++e) y[static_cast<std::size_t>(e - 1)] = 0.0;
  // Level moments to element values through the inverted incidence: summing them back over the
  // levels returns the level moments and leaves their balance on the base.
  core::PremultiplyMatrix(n, 1, n, T.data(), A.data(), z.data());
  const int given = std::min(NE, static_cast<int>(x.size()));
  for (int r = 1; r <= n; ++r) {
    double sum = 0.0;
    for (int c = 1; c <= given; ++c) sum += a(r, c) * x[static_cast<std::size_t>(c - 1)];
    z[static_cast<std::size_t>(r - 1)] = sum;
    y[static_cast<std::size_t>(r - 1)] += sum;
  }
  AddFrameNodeForces(core, d, f, counts, y, z, baseValue);
  for (std::size_t k = static_cast<std::size_t>(std::max(NL, 0)); k < z.size(); ++k) z[k] = 0.0;
}

}  // namespace hyst
