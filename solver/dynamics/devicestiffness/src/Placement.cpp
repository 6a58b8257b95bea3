#include "Placement.h"

#include "linalg/DenseKernels.h"
#include "structure/ElementMatrices.h"

namespace dynamics::devstiff {

void TransformByDirectionCode(int code, double* K2) {
  double S[4], w[2];
  core::BuildSignMatrix2(code, S);
  core::CongruenceTransformInPlace(2, 1, 2, S, K2, w);
}

void AddFrameAtFloors(core::CoreState& s, int t, int d, int f, int m, double* frame, int ldl, double* A, int ldf,
                      double* a, double* b) {
  const int F = s.header(core::HEADER_FLOORS);
  for (int i = 1; i <= m; ++i) {
    a[i - 1] = b[i - 1] = 0.0;
    core::ProjectionFactors(t, d, ModelReal(s, core::TABLE_FRMA, 10, d, f, i),
                            ModelReal(s, core::TABLE_FRMA, 11, d, f, i), a[i - 1], b[i - 1]);
  }
  core::ScaleMatrixBothSides(ldl, 1, m, a, frame, b);
  for (int j = 1; j <= m; ++j) {
    const int fj = Short(s, core::TABLE_FRMA, 1, d, f, j);
    if (fj < 1 || fj > F) continue;
    for (int i = 1; i <= m; ++i) {
      const int fi = Short(s, core::TABLE_FRMA, 1, d, f, i);
      if (fi >= 1 && fi <= F) At(A, ldf, fi, fj) += At(frame, ldl, i, j);
    }
  }
}

void AddMultiShearAtFloors(core::CoreState& s, int t, int e, int d, const double* K2, double* A, int ldf) {
  double fa[2] = {0, 0}, fb[2] = {0, 0};
  core::ProjectionFactors(t, d, 0.0, ModelReal(s, core::TABLE_MUSS, 78 + d, e), fa[0], fb[0]);
  core::ProjectionFactors(t, d, 0.0, ModelReal(s, core::TABLE_MUSS, 66 + d, e), fa[1], fb[1]);
  AddAtFloors(K2, fa, fb, Short(s, core::TABLE_MUSS, 42, e), Short(s, core::TABLE_MUSS, 43, e),
              s.header(core::HEADER_FLOORS), ldf, A);
}

void AddMultiShearCrossAtFloors(core::CoreState& s, int t, int e, double v, double* A, int ldf) {
  double K2[4];
  core::BuildSpringMatrix(v, K2);
  TransformByDirectionCode(Short(s, core::TABLE_MUSS, 44, e), K2);
  const double e79 = ModelReal(s, core::TABLE_MUSS, 79, e), e67 = ModelReal(s, core::TABLE_MUSS, 67, e);
  const double e80 = ModelReal(s, core::TABLE_MUSS, 80, e), e68 = ModelReal(s, core::TABLE_MUSS, 68, e);
  double ra[2] = {0, 0}, cb[2] = {0, 0};
  switch (t) {
    case core::BLOCK_TT: ra[0] = -2.0 * e79, ra[1] = -2.0 * e67, cb[0] = e80, cb[1] = e68; break;
    case core::BLOCK_XY: ra[0] = ra[1] = cb[0] = cb[1] = 1.0; break;
    case core::BLOCK_XT: ra[0] = e79, ra[1] = e67, cb[0] = cb[1] = 1.0; break;
    case core::BLOCK_YT: ra[0] = ra[1] = 1.0, cb[0] = -e80, cb[1] = -e68; break;
    default: break;
  }
  AddAtFloors(K2, ra, cb, Short(s, core::TABLE_MUSS, 42, e), Short(s, core::TABLE_MUSS, 43, e),
              s.header(core::HEADER_FLOORS), ldf, A);
}

void MapBaseRelative(core::CoreState& s, double* K, double* T, double* x, double* y, double* w) {
  if (!HasSwayOrTorsion(s)) return;
  const int F = s.header(core::HEADER_FLOORS), ld = s.limits(core::LIMIT_DOFS), nall = s.dofs.wholeOrder;
  for (int i = 1; i <= F; ++i) {
    x[i - 1] = ModelReal(s, core::TABLE_FLOR, 11, i);
    y[i - 1] = ModelReal(s, core::TABLE_FLOR, 12, i);
  }
  BuildRelativeDofMappingMatrix(nall, ld, F, s.dofs, x, y, T);
  core::CongruenceTransformInPlace(ld, 1, nall, T, K, w);
}

}  // namespace dynamics::devstiff
