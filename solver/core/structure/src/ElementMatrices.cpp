/*
 * Builds the small matrices of springs and beams and the mappings between sets of freedoms, and
 * adds element matrices into larger frame matrices. A scatter routine first turns element ends
 * into freedom numbers, with 0 for an end that has none, and a shared helper adds the remaining
 * entries. The projection factors are separate: they give the row and column multipliers that turn
 * an element's own direction into structure directions. Nothing is kept between calls; results go
 * into the caller's arrays.
 */
#include "structure/ElementMatrices.h"

#include <cmath>

#include "linalg/DenseKernels.h"

namespace core {

namespace {
// Column-major with indices from 1: with ld = 4, entry (2, 1) is at offset 1 and entry (1, 2) at
// offset 4.
inline double& At(double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline double At(const double* A, int ld, int i, int j) { return A[(j - 1) * ld + (i - 1)]; }
inline int Count(const DofGroups& d, int g) { return d.count[static_cast<size_t>(g)]; }
inline int First(const DofGroups& d, int g) { return d.first[static_cast<size_t>(g)]; }

// Groups 1 to 3 hold one freedom per floor, groups 4 to 8 a single one. Absent groups, and
// freedoms outside 1..order, get no 1 on the diagonal.
void SetIdentityOnGroups(int order, int ld, int floors, const DofGroups& dofs, double* T) {
  FillMatrix(ld, 1, order, 0.0, T);
  for (int g = 1; g <= 8; ++g) {
    if (Count(dofs, g) <= 0) continue;
    int n = g <= 3 ? floors : 1;
    for (int i = 0; i < n; ++i) {
      int d = First(dofs, g) + i;
      if (d >= 1 && d <= order) At(T, ld, d, d) = 1.0;
    }
  }
}
}  // namespace

// Index 0 of the tables is padding, so block numbers index them directly: block 5 gives groups 1
// and 3. On false both outputs keep their old values.
bool BlockGroups(int block, int& rowGroup, int& columnGroup) {
  static const int rows[10] = {0, 1, 2, 3, 1, 1, 2, 7, 8, 7};
  static const int cols[10] = {0, 1, 2, 3, 2, 3, 3, 7, 8, 8};
  if (block < 1 || block > 9) return false;
  rowGroup = rows[block];
  columnGroup = cols[block];
  return true;
}

void BuildDofMappingMatrix(int order, int ld, int floors, const DofGroups& dofs, const double* h, double* T) {
  SetIdentityOnGroups(order, ld, floors, dofs, T);
  // Rx turns with the X translations, Ry with the Y translations, each by the floor's height.
  const int pairs[2][2] = {{7, 1}, {8, 2}};
  for (const auto& p : pairs) {
    if (Count(dofs, p[0]) <= 0 || Count(dofs, p[1]) <= 0) continue;
    int column = First(dofs, p[0]);
    // A rocking angle of 0.001 moves a floor at height 600 by 0.6.
    for (int i = 1; i <= floors; ++i) At(T, ld, First(dofs, p[1]) + i - 1, column) = h[i - 1];
  }
}

void BuildRelativeDofMappingMatrix(int order, int ld, int floors, const DofGroups& dofs, const double* x,
                                   const double* y, double* T) {
  SetIdentityOnGroups(order, ld, floors, dofs, T);
  const int pairs[3][2] = {{4, 1}, {5, 2}, {6, 3}};
  for (const auto& p : pairs) {
    if (Count(dofs, p[0]) <= 0 || Count(dofs, p[1]) <= 0) continue;
    int column = First(dofs, p[0]);
    // Relative motion is floor minus base: a floor at 12 over a base at 5 gives 7.
    for (int i = 1; i <= floors; ++i) At(T, ld, First(dofs, p[1]) + i - 1, column) = -1.0;
  }
  // These entries share the theta-o column with the -1 terms above but lie in the X and Y rows, so
  // neither overwrites the other. With y = 3 and x = 4, a base rotation of 0.01 adds 0.03 to
  // relative X and -0.04 to relative Y.
  if (Count(dofs, 6) > 0 && Count(dofs, 3) > 0) {
    int column = First(dofs, 6);
    for (int i = 1; i <= floors; ++i) {
      if (Count(dofs, 1) > 0) At(T, ld, First(dofs, 1) + i - 1, column) = y[i - 1];
      if (Count(dofs, 2) > 0) At(T, ld, First(dofs, 2) + i - 1, column) = -x[i - 1];
    }
  }
}

namespace {
double SignOf(int code) {
  if (code == 1 || code == 2) return -1.0;
  if (code == 3 || code == 4) return 1.0;
  return 0.0;
}
}  // namespace

void BuildSignMatrix2(int code, double* S) {
  double s = SignOf(code);
  S[0] = s;
  S[1] = 0.0;
  S[2] = 0.0;
  S[3] = s;
}

// Only the translations (1 and 3) take the sign; the rotations keep 1. An unknown code clears the
// rotations as well.
void BuildSignMatrix4(int code, double* S) {
  double s = SignOf(code);
  for (int i = 0; i < 16; ++i) S[i] = 0.0;
  if (s == 0.0) return;
  At(S, 4, 1, 1) = s;
  At(S, 4, 2, 2) = 1.0;
  At(S, 4, 3, 3) = s;
  At(S, 4, 4, 4) = 1.0;
}

// Equal end displacements give no force. With k = 5 and ends at 3 and 1 the end forces are 10 and
// -10.
void BuildSpringMatrix(double k, double* K) {
  K[0] = k;
  K[1] = -k;
  K[2] = -k;
  K[3] = k;
}

void BuildBeamStiffness(int mode, double L, double E, double I, double G, double shearArea, double factor,
                        double* K) {
  for (int i = 0; i < 16; ++i) K[i] = 0.0;
  if (L == 0.0) return;
  double t11, t12, t22, t24;  // 6c/L^2, 3c/L, c(2 + phi), c(1 - phi)
  double gas = G * shearArea;
  // Taken apart because phi below would divide by zero.
  if (mode == 0 && gas == 0.0) {
    // phi without bound: the bending terms vanish and the end rotations are tied by EI/L.
    double r = E * I / L * factor;
    t11 = 0.0;
    t12 = 0.0;
    t22 = r;
    t24 = -r;
  } else {
    double phi = mode == 0 ? 6.0 * E * I / (L * L * gas) : 0.0;
    // In mode 1 with EI = 4, L = 2 and factor 1, c = 4, so t11 = 6, t12 = 6, t22 = 8 and t24 = 4.
    // Shear with phi = 1 lowers c to 4/3, t22 to 4 and t24 to 0.
    double c = 2.0 * E * I / (L * (1.0 + 2.0 * phi)) * factor;
    t11 = 6.0 * c / (L * L);
    t12 = 3.0 * c / L;
    t22 = c * (2.0 + phi);
    t24 = c * (1.0 - phi);
  }
  // Only the upper triangle is written out; the loop mirrors it, which keeps K symmetric.
  const double upper[4][4] = {{t11, t12, -t11, t12}, {0, t22, -t12, t24}, {0, 0, t11, -t12}, {0, 0, 0, t22}};
  for (int i = 1; i <= 4; ++i) {
    for (int j = i; j <= 4; ++j) {
      At(K, 4, i, j) = upper[i - 1][j - 1];
      At(K, 4, j, i) = upper[i - 1][j - 1];
    }
  }
}

namespace {
// Adds the entries of an element matrix whose rows and columns both have a freedom (index > 0).
void AddAt(const double* Ke, int lde, const int* freedom, int count, int ld, double* F) {
  for (int j = 1; j <= count; ++j) {
    if (freedom[j - 1] <= 0) continue;
    for (int i = 1; i <= count; ++i) {
      if (freedom[i - 1] <= 0) continue;
      // Entries accumulate, so elements meeting at a level sum up and F must hold its starting
      // values beforehand. A spring with one end on the ground leaves just +k on the other end's
      // diagonal.
      At(F, ld, freedom[i - 1], freedom[j - 1]) += At(Ke, lde, i, j);
    }
  }
}
// The offset selects the half of the full frame matrix: with m = 3, level 2 has rotation 2 and
// translation 5.
int LevelFreedom(int level, int m, int offset) { return level >= 1 && level <= m ? offset + level : 0; }
}  // namespace

void ScatterSpringMatrix(const double* K2, int level1, int level2, int m, int ld, double* F) {
  int f[2] = {LevelFreedom(level1, m, 0), LevelFreedom(level2, m, 0)};
  AddAt(K2, 2, f, 2, ld, F);
}

void ScatterBeamMatrix(const double* K4, int level1, int level2, int m, int ld, double* F) {
  int t1 = LevelFreedom(level1, m, m), r1 = LevelFreedom(level1, m, 0);
  int t2 = LevelFreedom(level2, m, m), r2 = LevelFreedom(level2, m, 0);
  // This order must match the rows of BuildBeamStiffness.
  int f[4] = {t1, r1, t2, r2};
  AddAt(K4, 4, f, 4, ld, F);
}

void ScatterSpringMatrixFullFrame(const double* K2, int level1, int level2, int m, int ld, double* F) {
  int f[2] = {LevelFreedom(level1, m, m), LevelFreedom(level2, m, m)};
  AddAt(K2, 2, f, 2, ld, F);
}

// The products a b follow one direction vector per element over X, Y and rotation: (c, s, -e) for
// direction 1 and (-s, c, e) for direction 2. At 30 degrees block 1 gives 0.75 for an X element
// and 0.25 for a Y element.
void ProjectionFactors(int block, int direction, double theta, double e, double& a, double& b) {
  if (direction != 1 && direction != 2) return;
  double c = std::cos(theta), s = std::sin(theta);
  bool x = direction == 1;
  switch (block) {
    case 1:
    case 7:
      a = b = x ? c : s;
      break;
    case 2:
    case 8:
      a = b = x ? s : c;
      break;
    case 3:
      a = b = e;
      break;
    case 4:
    case 9:
      // The sign sits in a alone, so equal X and Y elements at one angle cancel in this block.
      a = x ? c : -c;
      b = s;
      break;
    case 5:
      a = x ? -c : -s;
      b = e;
      break;
    case 6:
      a = x ? -s : c;
      b = e;
      break;
    default:
      break;
  }
}

void ProjectionFactorsTwoEnds(int block, int direction, double theta, double e1, double e2, double* a, double* b) {
  // Only blocks 3, 5 and 6 use the eccentricity; for the others both ends get equal factors.
  ProjectionFactors(block, direction, theta, e1, a[0], b[0]);
  ProjectionFactors(block, direction, theta, e2, a[1], b[1]);
}

}  // namespace core
