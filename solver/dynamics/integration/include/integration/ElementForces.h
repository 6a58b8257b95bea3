#pragma once
// The element force vectors around the integration step, the floor restoring forces for the
// factor tables, the energy sums of a case and the output of a step.

#include <cstdint>
#include <vector>

#include "hysteresis/ElementUpdate.h"
#include "linalg/DenseKernels.h"
#include "solvercore/state.h"

namespace dynamics {

// Work vectors of the frames, and the member moments of each frame, kept from the restoring
// forces for the device force vectors. The incidence, the moments and each frame's members are
// sized by the frame at its first member-force pass (a frame's size never changes in a run), so
// a model without such frames, or with small ones, does not pay for the largest the limits allow;
// a frame's members read as zeros until that pass.
struct FrameForceWork {
  explicit FrameForceWork(const core::DimensionLimits& limits);
  std::vector<double> elementValues, nodeForces, memberWork, incidence, moments;
  std::vector<double>& Members(int direction, int frame);

 private:
  size_t frames_;
  std::vector<std::vector<double>> members_;
};

// result := the element forces over the freedoms: mode 1 the restoring forces of the ordinary
// elements, modes 2, 3, 4 the three force vectors of the device elements. Frames whose member
// forces are taken from the frame matrices (TABLE_FRAM field 8 = 1) put their member moments on
// the rotations.
void AssembleElementForces(core::CoreState& state, int mode, const core::ModelCountTables& counts,
                           std::vector<double>& result, FrameForceWork& work);

// Vertical springs take no deformation of their own and no place in the element forces: they
// hold the base's rocking (x of the Rx and Ry freedoms) by their stiffness about their stiffness
// centre, as the stiffness assembly puts them into the rocking blocks. result gains those moments.
void AddVerticalSpringMoments(core::CoreState& state, const double* x, double* result);

// Floor restoring forces (Fs, plus D2 with devices) into TABLE_FLOR fields 10, 20, 30 of unit 33
// (FloorRestoringForceField).
void StoreFloorRestoringForces(core::CoreState& state, const double* Fs, const double* D2);

struct EnergySums {
  double E1 = 0, E2 = 0, E3 = 0, E4 = 0, E5 = 0;
};

// Element energies into the store and E1 ... E5 of the step. M has leading dimension
// core::DimensionLimits(16); floorEnergy has one entry per floor, work one per freedom. With the
// spans of M's columns (worked out at the last rebuild) the mass products skip M's zeros.
void AccumulateEnergies(core::CoreState& state, const core::ModelCountTables& counts, double dt, const double* M,
                        const double* g, const double* a, const double* v, const double* x, const double* Fp,
                        EnergySums& e, double* floorEnergy, double* work, const core::ColumnSpans* spansM = nullptr);

// Per-freedom maxima of the step (kind 28) and the floor and system time-history records of an
// output step. r holds V1..V7 of the element update (absolute acceleration, relative responses
// with rocking, a, v, x).
void RecordStepOutput(core::CoreState& state, int32_t t, const hyst::HistoryOutputWindow& window,
                      const hyst::ResponseVectors& r, const double* Fd, const double* Fs, double aX, double aY,
                      double aR, const EnergySums& e);

}  // namespace dynamics
