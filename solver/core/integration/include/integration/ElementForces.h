#pragma once
// The element force vectors around the integration step, the floor restoring forces for the
// factor tables, the energy sums of a case and the output of a step.

#include <cstdint>
#include <vector>

#include "solvercore/state.h"

namespace core {

// Work vectors of the frames, sized once for the limits.
struct FrameForceWork {
  explicit FrameForceWork(const DimensionLimits& limits);
  std::vector<double> elementValues, nodeForces, memberValues;
};

// result := the element forces over the freedoms: mode 1 the restoring forces of the ordinary
// elements, modes 2, 3, 4 the three force vectors of the device elements. Frames whose member
// forces are taken from the frame matrices (TABLE_FRAM field 8 = 1) are refused with a message.
void AssembleElementForces(CoreState& state, int mode, const ModelCountTables& counts, double* result,
                           FrameForceWork& work);

// Floor restoring forces (Fs, plus D2 with devices) into TABLE_FLOR fields 10, 20, 30 of unit 33.
void StoreFloorRestoringForces(CoreState& state, const double* Fs, const double* D2);

struct EnergySums {
  double E1 = 0, E2 = 0, E3 = 0, E4 = 0, E5 = 0;
};

// Element energies into the store and E1 ... E5 of the step. M has leading dimension
// DimensionLimits(16); floorEnergy has one entry per floor, work one per freedom.
void AccumulateEnergies(CoreState& state, const ModelCountTables& counts, double dt, const double* M,
                        const double* g, const double* a, const double* v, const double* Fp, EnergySums& e,
                        double* floorEnergy, double* work);

// The stored maximum of an item and the time it was reached: |value| and t are kept when the
// stored magnitude is smaller.
void UpdateResponseMaximum(CoreState& state, int kind, int valueField, int timeField, int32_t t, int item, int sub1,
                           int sub2, double value);

// Writers of the time-history records of a step, supplied by the element update.
struct HistoryWriters {
  // kind 1 once, kind 2 per floor: t, switch, start, end, interval, kind, item, seven vectors
  void (*floor)(CoreState& state, int32_t t, int32_t historySwitch, int32_t start, int32_t end, int32_t interval,
                int kind, int item, const double* absAcc, const double* relA, const double* relV,
                const double* relX, const double* a, const double* v, const double* x) = nullptr;
  void (*system)(CoreState& state, int32_t t, int32_t historySwitch, int32_t start, int32_t end, int32_t interval,
                 double aX, double aY, double aR, const EnergySums& e) = nullptr;
};

struct StepResponse {
  const double *absAcc, *relA, *relV, *relX, *a, *v, *x, *Fd, *Fs;
};

// Per-freedom maxima of the step and the time-history records.
void RecordStepOutput(CoreState& state, int32_t t, int32_t historySwitch, int32_t start, int32_t end,
                      int32_t interval, const StepResponse& r, double aX, double aY, double aR,
                      const EnergySums& e, const HistoryWriters& writers);

}  // namespace core
