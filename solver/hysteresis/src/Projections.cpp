// Response vectors onto elements and element forces back onto the degrees of freedom.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ElementStore.h"
#include "hysteresis/ElementUpdate.h"
#include "linalg/DenseKernels.h"
#include "solvercore/constants.h"
#include "solvercore/elementfields.h"
#include "solvercore/headerwords.h"
#include "solvercore/recordstore.h"
#include "solvercore/state.h"
#include "structure/StoreAccess.h"

namespace hyst {

// k and dof both count from 1, so k = 1 reads element 0 of v.
double ResponseVectors::At(int k, int dof) const {
  return detail::ValueAt(v.at(static_cast<std::size_t>(k - 1)), dof);
}

namespace {

const core::DofGroups& Groups(const core::CoreState& core) { return core.dofs; }

// Freedoms count from 1. An absent freedom, given as 0, or one past the end of the vector is
// dropped without a change.
void AddAt(std::vector<double>& x, int dof, double v) {
  if (dof < 1 || static_cast<std::size_t>(dof) > x.size()) return;
  x[static_cast<std::size_t>(dof - 1)] += v;
}

// A spring's value read from the freedoms gx, gy, gr (0 when absent) along direction 1 or 2, at
// an angle whose cosine and sine are c and s.
inline double SpringOnFreedoms(int direction, double c, double s, double lever, int gx, int gy, int gr,
                               const std::vector<double>& vector) {
  return detail::SpringValue(direction, c, s, lever, detail::VectorValues(vector).Read(gx, gy, gr));
}

// Kept out of line so that the callers which inline ReadOnFreedoms carry only its short path for
// angle +0.
[[gnu::noinline]] double SpringAtAngle(int direction, double angle, double lever, int gx, int gy, int gr,
                                       const std::vector<double>& vector) {
  double c = 0.0, s = 0.0;
  detail::CosSin(angle, c, s, false);
  return SpringOnFreedoms(direction, c, s, lever, gx, gy, gr, vector);
}

// The same at the given angle; other directions read 0. Most springs lie at angle +0, whose
// cosine is exactly 1 and sine exactly +0 (what CosSin gives): those read without a call.
inline double ReadOnFreedoms(int direction, double angle, double lever, int gx, int gy, int gr,
                             const std::vector<double>& vector) {
  if (direction != 1 && direction != 2) return 0.0;
  std::uint64_t bits;
  // Comparing the bits sends -0.0 through CosSin as well, which a plain comparison with 0.0 would
  // not do. The copy through memcpy reads the bits without breaking the aliasing rules.
  std::memcpy(&bits, &angle, sizeof bits);
  if (bits != 0) return SpringAtAngle(direction, angle, lever, gx, gy, gr, vector);
  return SpringOnFreedoms(direction, 1.0, 0.0, lever, gx, gy, gr, vector);
}

// A spring at a floor's freedoms read from a response vector.
inline double ReadNodeSpring(const core::DofGroups& g, int floor, int direction, double angle, double lever,
                             const std::vector<double>& vector) {
  // Floors count from 1, while the position inside a group starts at 0, hence floor - 1.
  return ReadOnFreedoms(direction, angle, lever, detail::GroupDof(g, 1, floor - 1), detail::GroupDof(g, 2, floor - 1),
                        detail::GroupDof(g, 3, floor - 1), vector);
}

// The three spring modes over the X, Y and rotation freedoms gx, gy, gr (0 when absent).
void ProjectOnFreedoms(int mode, int direction, double angle, double lever, int gx, int gy, int gr,
                       std::vector<double>& vector, double& value) {
  // Mode 1 reads the vector into value; modes 2 and 3 add value into the vector. For a direction
  // other than 1 or 2, value keeps what the caller put there, whereas ReadOnFreedoms would return
  // 0.
  if (mode == 1) {
    if (direction == 1 || direction == 2) value = ReadOnFreedoms(direction, angle, lever, gx, gy, gr, vector);
    return;
  }
  double c = 0.0, s = 0.0;
  detail::CosSin(angle, c, s, false);
  if (mode == 2) {
    // The transpose of mode 1: the force enters the freedoms with the coefficients it reads them.
    const double F = value;
    // Direction 1 points along (c, s) and direction 2 along (-s, c). With c = 0.8, s = 0.6 and F =
    // 10, direction 1 adds 8 and 6, direction 2 adds -6 and 8. The rotation is not touched here,
    // so a spring with a lever needs a mode 3 call too.
    if (direction == 1) {
      if (gx > 0) AddAt(vector, gx, c * F);
      if (gy > 0) AddAt(vector, gy, s * F);
    } else if (direction == 2) {
      if (gx > 0) AddAt(vector, gx, -s * F);
      if (gy > 0) AddAt(vector, gy, c * F);
    }
  } else if (mode == 3) {
    if (gr <= 0 || lever == 0.0) return;
    // The signs come out as -lever * value for direction 1 and +lever * value for direction 2,
    // whatever the angle. With lever = -2 and value = 5, m is 10, and the rotation receives +10 or
    // -10.
    const double m = std::fabs(lever) * value;
    if (direction == 1) AddAt(vector, gr, lever < 0.0 ? m : -m);
    if (direction == 2) AddAt(vector, gr, lever < 0.0 ? -m : m);
  }
}

}  // namespace

void ProjectAngledSpring(const core::CoreState& core, int mode, int direction, double angle, double lever,
                         std::vector<double>& vector, double& value) {
  const core::DofGroups& g = Groups(core);
  // Groups 4, 5 and 6 are read at their first position only, so this spring acts on one set of
  // freedoms and not on a floor's.
  ProjectOnFreedoms(mode, direction, angle, lever, detail::GroupDof(g, 4, 0), detail::GroupDof(g, 5, 0),
                    detail::GroupDof(g, 6, 0), vector, value);
}

void ProjectNodeSpring(const core::CoreState& core, int mode, int floor, int direction, double angle, double lever,
                       std::vector<double>& vector, double& value) {
  const core::DofGroups& g = Groups(core);
  // Reading goes through the same helper as NodeSpringValue, so both give the same number for
  // directions 1 and 2.
  if (mode == 1) {
    if (direction == 1 || direction == 2) value = ReadNodeSpring(g, floor, direction, angle, lever, vector);
    return;
  }
  ProjectOnFreedoms(mode, direction, angle, lever, detail::GroupDof(g, 1, floor - 1), detail::GroupDof(g, 2, floor - 1),
                    detail::GroupDof(g, 3, floor - 1), vector, value);
}

void ProjectBaseSpring(const core::CoreState& core, int mode, int direction, double angle,
                       std::vector<double>& vector, double& value) {
  const core::DofGroups& g = Groups(core);
  double c = 0.0, s = 0.0;
  detail::CosSin(angle, c, s, false);
  const int ga = detail::GroupDof(g, 7, 0), gb = detail::GroupDof(g, 8, 0);
  // A spring of direction 2 turned by the angle stands along (-sin, cos), as a sway spring of
  // direction 2 and as the stiffness assembly takes it.
  if (mode == 1) {
    // An absent freedom counts as 0, so the other one still contributes. With A = 2, B = 1, c =
    // 0.8 and s = 0.6, direction 1 reads 1.6 + 0.6 = 2.2 and direction 2 reads 0.8 - 1.2 = -0.4.
    const double A = ga > 0 ? detail::ValueAt(vector, ga) : 0.0;
    const double B = gb > 0 ? detail::ValueAt(vector, gb) : 0.0;
    if (direction == 1) value = A * c + B * s;
    if (direction == 2) value = B * c - A * s;
  } else if (mode == 2) {
    const double F = value;
    if (direction == 1) {
      if (ga > 0) AddAt(vector, ga, c * F);
      if (gb > 0) AddAt(vector, gb, s * F);
    } else if (direction == 2) {
      if (ga > 0) AddAt(vector, ga, -s * F);
      if (gb > 0) AddAt(vector, gb, c * F);
    }
  }
}

double AngledSpringValue(const core::CoreState& core, int direction, double angle, double lever,
                         const std::vector<double>& vector) {
  double value = 0.0;
  // Casting away const is sound only because mode 1 never writes to the vector. Directions other
  // than 1 and 2 leave the initial 0 as the result.
  ProjectAngledSpring(core, 1, direction, angle, lever, const_cast<std::vector<double>&>(vector), value);
  return value;
}
double NodeSpringValue(const core::CoreState& core, int floor, int direction, double angle, double lever,
                       const std::vector<double>& vector) {
  return ReadNodeSpring(Groups(core), floor, direction, angle, lever, vector);
}
double BaseSpringValue(const core::CoreState& core, int direction, double angle, const std::vector<double>& vector) {
  double value = 0.0;
  // The cast relies on mode 1 being read-only in ProjectBaseSpring too; any other mode would write
  // to the caller's const vector.
  ProjectBaseSpring(core, 1, direction, angle, const_cast<std::vector<double>&>(vector), value);
  return value;
}

void VerticalSpringLevers(core::CoreState& core, int spring, double& lx, double& ly) {
  double xg = 0.0, yg = 0.0;
  core::structure::VerticalSpringCentre(core, xg, yg);
  // Levers are measured from the centre returned by VerticalSpringCentre, with their sign kept: a
  // spring at x = 5 with the centre at 3 has lx = 2, one at x = 1 has lx = -2.
  lx = core::structure::ModelReal(core, core::TABLE_VERT, core::VERTICAL_SPRING_X, spring) - xg;
  ly = core::structure::ModelReal(core, core::TABLE_VERT, core::VERTICAL_SPRING_Y, spring) - yg;
}

double VerticalSpringValue(core::CoreState& core, int spring, const std::vector<double>& vector) {
  const core::DofGroups& g = Groups(core);
  if (g.baseOrder < 1) return 0.0;
  double lx = 0.0, ly = 0.0;
  VerticalSpringLevers(core, spring, lx, ly);
  double value = 0.0;
  // Each term enters only when its group holds exactly one freedom. The vector is indexed
  // directly, so it must reach the freedom numbers in first[7] and first[8], which count from 1.
  if (g.count[7] == 1) value += lx * vector[size_t(g.first[7] - 1)];
  if (g.count[8] == 1) value += ly * vector[size_t(g.first[8] - 1)];
  return value;
}

// Codes 1 and 2 keep the order of the ends, 3 and 4 swap it. With another code the element takes
// over the ends passed as previous, so callers must go through the elements in order and hand each
// result to the next call.
ElementEnds ResolveEnds(int a, int b, int code, const ElementEnds& previous) {
  if (code == 1 || code == 2) return ElementEnds{a, b};
  if (code == 3 || code == 4) return ElementEnds{b, a};
  return previous;
}

// Modes 1 and 3 give each element a row, modes 2 and 4 a column; 3 and 4 then invert the result. T
// only grows, and is stored by columns.
int BuildFrameElementIncidence(core::CoreState& core, int mode, int d, int f, const core::ModelCountTables& counts,
                               int ld, std::vector<double>& T) {
  const int NL = counts.FrameSizeTable(d, f, 1);
  const int NE = counts.FrameSizeTable(d, f, 2);
  const int n = std::max(NL, NE);
  if (n <= 0) return 0;
  // ld is passed by value, so a raised value is not seen outside: a caller that gives less than n
  // must index T with a leading dimension of n.
  if (ld < n) ld = n;
  if (T.size() < static_cast<std::size_t>(ld) * static_cast<std::size_t>(n)) {
    T.resize(static_cast<std::size_t>(ld) * static_cast<std::size_t>(n));
  }
  auto at = [&](int r, int c) -> double& {
    return T[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(ld) * static_cast<std::size_t>(c - 1)];
  };
  // Only the leading n by n block is cleared. When ld exceeds n, the rows below it keep their old
  // contents.
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) at(r, c) = 0.0;
  ElementEnds ends;
  for (int e = 1; e <= NE; ++e) {
    const detail::Fields el = detail::At(core, core::TABLE_FREL, d, f, e);
    ends = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2), el.S(23, core::ELEMENT_END_ORDER),
                       ends);
    // The element adds no entry, but its ends have already been stored and still serve as previous
    // for the next one.
    if (ends.upper < 1 || ends.upper > n) continue;
    if (mode == 1 || mode == 3) {
      // A row times the level values gives upper minus lower. A lower end of 0 has no column, so
      // the difference is then the upper level's value alone.
      at(e, ends.upper) = 1.0;
      if (ends.lower > 0 && ends.lower <= n) at(e, ends.lower) = -1.0;
    } else if (mode == 2 || mode == 4) {
      at(ends.upper, e) = 1.0;
      if (ends.lower > 0 && ends.lower <= n) at(ends.lower, e) = -1.0;
    }
  }
  if ((mode == 3 || mode == 4) && NL > 0) {
    double det = 0.0;
    // T is inverted in place and the determinant is dropped. The caller gets the return value of
    // InvertMatrix, while modes 1 and 2 return 0.
    return core::InvertMatrix(ld, 1, NL, T.data(), det);
  }
  return 0;
}

// Applies the transposed incidence to the element values without building a matrix. With two
// levels, element 1 between level 1 and the base carrying 5, and element 2 between levels 2 and 1
// carrying 3, the levels get 5 - 3 = 2 and 3, and the base gets -5.
void AddFrameNodeForces(core::CoreState& core, int d, int f, const core::ModelCountTables& counts,
                        const std::vector<double>& elementValues, std::vector<double>& levelValues,
                        double& baseValue) {
  const int NL = counts.FrameSizeTable(d, f, 1);
  const int NE = counts.FrameSizeTable(d, f, 2);
  if (levelValues.size() < static_cast<std::size_t>(std::max(NL, 0))) levelValues.resize(static_cast<std::size_t>(NL));
  // Earlier sums are discarded, so the result holds this call's elements alone. Entries beyond NL
  // in a longer vector are left as they were.
  for (int j = 1; j <= NL; ++j) levelValues[static_cast<std::size_t>(j - 1)] = 0.0;
  baseValue = 0.0;
  ElementEnds ends;
  for (int e = 1; e <= NE; ++e) {
    const detail::Fields el = detail::At(core, core::TABLE_FREL, d, f, e);
    ends = ResolveEnds(el.S(23, core::ELEMENT_END_1), el.S(23, core::ELEMENT_END_2), el.S(23, core::ELEMENT_END_ORDER),
                       ends);
    const double v = detail::ValueAt(elementValues, e);
    if (ends.upper >= 1 && ends.upper <= NL) levelValues[static_cast<std::size_t>(ends.upper - 1)] += v;
    if (ends.lower > 0) {
      if (ends.lower <= NL) levelValues[static_cast<std::size_t>(ends.lower - 1)] -= v;
    } else if (ends.lower == 0) {
      // Only a lower end of exactly 0 counts as the base; a negative one adds to neither the base
      // nor a level.
      baseValue -= v;
    }
  }
}

}  // namespace hyst
