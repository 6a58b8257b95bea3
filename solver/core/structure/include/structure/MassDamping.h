#pragma once
// The mass matrix of the floors and the base, the damping matrix by the damping type, and the
// dampers of the base freedoms.
//
// Structure matrices have the leading dimension DimensionLimits(16), floor-order work matrices
// DimensionLimits(1); the base 5 x 5 matrices have leading dimension 5 and are indexed by the
// base freedom minus the superstructure order. Mode 0 (eigenvalue program) also stores what it
// builds in the model store; mode 1 (response program) builds into memory only.
//
// Each routine returns the number of problems it reported on the console (input that could not
// be used, undefined ratios, non-finite matrix entries); 0 when all went well.

#include "solvercore/state.h"

namespace core {

// Damping types (AnalysisOptions word 51).
inline constexpr int DAMPING_NONE = 0;
inline constexpr int DAMPING_MASS = 1;
inline constexpr int DAMPING_STIFFNESS = 2;
inline constexpr int DAMPING_RAYLEIGH_MODES = 3;
inline constexpr int DAMPING_RAYLEIGH_COEFFICIENTS = 4;
inline constexpr int DAMPING_MODAL = 11;
inline constexpr int DAMPING_ELEMENT_PERIOD1 = 21;
inline constexpr int DAMPING_ELEMENT_PERIOD = 22;
inline constexpr int DAMPING_ELEMENT_STIFFNESS_WEIGHTED = 23;
inline constexpr int DAMPING_FLOOR_MASS_WEIGHTED = 24;
inline constexpr int DAMPING_ELEMENT_COEFFICIENT = 31;

// The gravity acceleration in cm/s2: weights into masses, accelerations into multiples of g.
inline constexpr double GRAVITY_ACCELERATION = 980.0;
// Floor weights to masses (the double nearest 1/980); base weights are divided by 980.
inline constexpr double FLOOR_MASS_FACTOR = 0.0010204081632653062;
inline constexpr double BASE_MASS_DIVISOR = GRAVITY_ACCELERATION;

inline constexpr int BASE_MATRIX_LD = 5;

// Variant 1 builds M; variant 24 the floor masses times the floor damping ratios (the caller
// passes C). base returns the base block before the rocking mapping. T (structure order),
// floorWork (floor order) and the three vectors (structure order) are work space.
int AssembleMassMatrix(CoreState& state, int mode, int variant, double* M, double* base, double* T,
                       double* floorWork, double* v1, double* v2, double* v3);

// Completes C by the damping type over the superstructure (q = 0) or the whole structure
// (q = 1); omega and Phi are the circular frequencies and mode shapes of that eigen analysis,
// zeta returns the modal damping ratios. W (structure order) and w are work space.
int AssembleDampingMatrix(CoreState& state, int mode, int q, const double* omega, const double* M, const double* K,
                          const double* Phi, double* zeta, double* C, double* W, double* w);

// One damper per base freedom into C by the base damping type (word 52), each capped at the
// critical damping 2 sqrt(m k) of its freedom, then the base-relative mapping. baseMass and
// baseStiffness are the base blocks of the mass and stiffness assemblies; baseDamping returns
// the base block. x, y, w are work vectors.
int AssembleBaseDamping(CoreState& state, int mode, const double* baseMass, const double* baseStiffness, double* C,
                        double* baseDamping, double* T, double* x, double* y, double* w);

}  // namespace core
