/*
 * Carries element and frame matrices into floor blocks by projection: each end or level gets a
 * pair of factors for block t, the matrix is multiplied by them on its two sides, and the products
 * are added at the floors concerned. MapBaseRelative instead transforms a whole structure matrix.
 * Callers own the buffers, including the scratch ones.
 */
#include "Placement.h"

#include "linalg/DenseKernels.h"
#include "solvercore/elementfields.h"
#include "structure/ElementMatrices.h"

namespace dynamics::devstiff {

void TransformByDirectionCode(int code, double* K2) {
  double S[4], w[2];
  core::BuildSignMatrix2(code, S);
  core::CongruenceTransformInPlace(2, 1, 2, S, K2, w);
}

// Leaves the scaled values in frame, so a caller that goes on to another block must load the
// matrix again. a and b need room for m factors each.
void AddFrameAtFloors(core::CoreState& s, int t, int d, int f, int m, double* frame, int ldl, double* A, int ldf,
                      double* a, double* b) {
  const int F = s.header(core::HEADER_FLOORS);
  for (int i = 1; i <= m; ++i) {
    a[i - 1] = b[i - 1] = 0.0;
    core::ProjectionFactors(t, d, ModelReal(s, core::TABLE_FRMA, core::FRAME_ANGLE, d, f, i),
                            ModelReal(s, core::TABLE_FRMA, core::FRAME_LEVER, d, f, i), a[i - 1], b[i - 1]);
  }
  core::ScaleMatrixBothSides(ldl, 1, m, a, frame, b);
  for (int j = 1; j <= m; ++j) {
    const int fj = Short(s, core::TABLE_FRMA, core::FRAME_LEVEL_FLOOR, d, f, j);
    // Levels whose floor number lies outside 1 to F, such as 0, add nothing; levels on the same
    // floor add up in one entry.
    if (fj < 1 || fj > F) continue;
    for (int i = 1; i <= m; ++i) {
      const int fi = Short(s, core::TABLE_FRMA, core::FRAME_LEVEL_FLOOR, d, f, i);
      if (fi >= 1 && fi <= F) At(A, ldf, fi, fj) += At(frame, ldl, i, j);
    }
  }
}

// The angle passed is 0.0 because d already names the direction; the factors of the two ends
// differ only through their levers.
void AddMultiShearAtFloors(core::CoreState& s, int t, int e, int d, const double* K2, double* A, int ldf) {
  double fa[2] = {0, 0}, fb[2] = {0, 0};
  core::ProjectionFactors(t, d, 0.0, ModelMssLever(s, core::TABLE_MUSS, 1, d, e), fa[0], fb[0]);
  core::ProjectionFactors(t, d, 0.0, ModelMssLever(s, core::TABLE_MUSS, 2, d, e), fa[1], fb[1]);
  AddAtFloors(K2, fa, fb, Short(s, core::TABLE_MUSS, core::ELEMENT_END_1, e),
              Short(s, core::TABLE_MUSS, core::ELEMENT_END_2, e), s.header(core::HEADER_FLOORS), ldf, A);
}

void AddMultiShearCrossAtFloors(core::CoreState& s, int t, int e, double v, double* A, int ldf) {
  double K2[4];
  core::BuildSpringMatrix(v, K2);
  TransformByDirectionCode(Short(s, core::TABLE_MUSS, core::ELEMENT_END_ORDER, e), K2);
  // In both arrays index 0 belongs to end 1 of the element and index 1 to end 2.
  const double leverX[2] = {ModelMssLever(s, core::TABLE_MUSS, 1, 1, e), ModelMssLever(s, core::TABLE_MUSS, 2, 1, e)};
  const double leverY[2] = {ModelMssLever(s, core::TABLE_MUSS, 1, 2, e), ModelMssLever(s, core::TABLE_MUSS, 2, 2, e)};
  core::structure::AddMultiShearCrossAtFloors(K2, t, leverX, leverY, Short(s, core::TABLE_MUSS, core::ELEMENT_END_1, e),
                                              Short(s, core::TABLE_MUSS, core::ELEMENT_END_2, e),
                                              s.header(core::HEADER_FLOORS), ldf, A);
}

void MapBaseRelative(core::CoreState& s, double* K, double* T, double* x, double* y, double* w) {
  // Without such a freedom K stays as it is and T is not filled.
  if (!HasSwayOrTorsion(s)) return;
  const int F = s.header(core::HEADER_FLOORS), ld = s.limits(core::LIMIT_DOFS), nall = s.dofs.wholeOrder;
  for (int i = 1; i <= F; ++i) {
    x[i - 1] = ModelReal(s, core::TABLE_FLOR, core::FLOOR_RELATIVE_X, i);
    y[i - 1] = ModelReal(s, core::TABLE_FLOR, core::FLOOR_RELATIVE_Y, i);
  }
  BuildRelativeDofMappingMatrix(nall, ld, F, s.dofs, x, y, T);
  core::CongruenceTransformInPlace(ld, 1, nall, T, K, w);
}

}  // namespace dynamics::devstiff
