// The projections of the response vectors onto the springs, the frame element incidence and the
// frame systems of the element update.
#pragma once

#include <vector>

namespace core {
struct CoreState;
class ModelCountTables;
}  // namespace core

namespace hyst {

// mode 1: value := projection of the vector; mode 2: add force `value` into the vector;
// mode 3: add its moment. Angles in radians.
void ProjectAngledSpring(const core::CoreState& core, int mode, int direction, double angle, double lever,
                         std::vector<double>& vector, double& value);
void ProjectNodeSpring(const core::CoreState& core, int mode, int floor, int direction, double angle, double lever,
                       std::vector<double>& vector, double& value);
void ProjectBaseSpring(const core::CoreState& core, int mode, int direction, double angle,
                       std::vector<double>& vector, double& value);
// Read-only forms of mode 1.
double AngledSpringValue(const core::CoreState& core, int direction, double angle, double lever,
                         const std::vector<double>& vector);
double NodeSpringValue(const core::CoreState& core, int floor, int direction, double angle, double lever,
                       const std::vector<double>& vector);
double BaseSpringValue(const core::CoreState& core, int direction, double angle, const std::vector<double>& vector);
// A vertical spring stretches by lx times the turn of the rocking that moves the floors in X plus
// ly times that of the other: lx, ly are its distances from the springs' centre
// (core::structure::VerticalSpringCentre), which stays where it is as springs yield.
void VerticalSpringLevers(core::CoreState& core, int spring, double& lx, double& ly);
double VerticalSpringValue(core::CoreState& core, int spring, const std::vector<double>& vector);

// The ends of a frame element, multi-shear-spring element or floor element by its direction
// code: codes 1, 2 keep (lower, upper) = (a, b), codes 3, 4 swap them, others keep `previous`.
struct ElementEnds {
  int lower = 0, upper = 0;
};
ElementEnds ResolveEnds(int a, int b, int code, const ElementEnds& previous);

// Whether a frame turns its level forces into element forces through the inverse of its element
// incidence: frame model 1, unless loading mode 3 leaves it without elements (it then gives its
// levels' outputs only).
constexpr bool FrameTakesElementForces(int model, int loading, int elements) {
  return model == 1 && !(loading == 3 && elements == 0);
}

// A frame given by its stiffness matrix (loading mode 3) hands the matrix's level forces to its
// elements only through the inverse of its element incidence, which frame model 1 alone has (one
// element a level): in another model its elements, and its storeys, would carry no force at all.
constexpr bool MatrixFrameWithoutElementForces(int model, int loading) { return loading == 3 && model != 1; }

// T(1..n, 1..n), column-major with leading dimension ld, n = max(levels, elements); modes 3 and
// 4 invert the leading levels x levels block and give the number of bad pivots the inversion met
// (then T holds values that are no number); 0 otherwise.
int BuildFrameElementIncidence(core::CoreState& core, int mode, int d, int f, const core::ModelCountTables& counts,
                               int ld, std::vector<double>& T);
void AddFrameNodeForces(core::CoreState& core, int d, int f, const core::ModelCountTables& counts,
                        const std::vector<double>& elementValues, std::vector<double>& levelValues,
                        double& baseValue);
// The coupled system of a frame of model 2 (order 2n, rotations 1..n, translations n+1..2n,
// leading dimension ldM; M is destroyed) solved for level forces on the translations: those of
// K x (K of order n, leading dimension ldK) or the given v. w receives the 2n end freedoms, t the
// level forces K x. Returns the number of zero or non-finite pivots met.
int SolveFrameSystemFromProduct(int n, const std::vector<double>& K, int ldK, const std::vector<double>& x,
                                std::vector<double>& M, int ldM, std::vector<double>& w, std::vector<double>& t);
int SolveFrameSystemFromVector(int n, const std::vector<double>& v, std::vector<double>& M, int ldM,
                               std::vector<double>& w);
// Member moments of frame (d, f) from its element forces x (one per element): z receives one
// moment per level, baseValue the base moment; y (element values) and the matrices T and A are
// work arrays, resized as needed.
void ComputeFrameMemberForces(core::CoreState& core, int d, int f, const core::ModelCountTables& counts,
                              const std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                              double& baseValue, std::vector<double>& T, std::vector<double>& A);

}  // namespace hyst
