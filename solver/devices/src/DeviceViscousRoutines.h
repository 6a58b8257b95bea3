// The dispatch table's entry points of the viscoelastic, fractional and viscous families: each
// takes the caller's arguments and runs the family routine.
#pragma once

#include "devices/DeviceDispatch.h"

namespace devices::viscous {

// omega is the frequency at which the stiffness k and damping c are evaluated; both are handed by
// reference to the family routine.
void Frequency1031(core::CoreState& state, const ElementAddress& element, int mode, double omega, double& k,
                   double& c);

// catalogue must not be null: the run is stopped otherwise. The extra parameter means this
// function does not share the signature of the other Frequency functions.
void Frequency1032(core::CoreState& state, const ElementAddress& element, int mode, double omega,
                   const core::CatalogueTableSet* catalogue, double& k, double& c);
// Only unitSwitch and record matter; factor and catalogue are ignored.
void Convert1031(int unitSwitch, RestoringForceRecord& record, double factor,
                 const core::NumberedCatalogueTable* catalogue);

// callerValue is ignored here and in the other WaveInit functions of this header.
void WaveInit1032(core::CoreState& state, const ElementAddress& element, double callerValue);

// Requires a loaded catalogue and stops the run without one.
void Convert13001(int unitSwitch, RestoringForceRecord& record, double factor,
                  const core::NumberedCatalogueTable* catalogue);
// Pre-check phase; WaveInit3001 repeats the same initialisation with the wave phase constant.
void Setup3001(core::CoreState& state, const ElementAddress& element);
void WaveInit3001(core::CoreState& state, const ElementAddress& element, double callerValue);
void Stiffness3001(core::CoreState& state, const ElementAddress& element, int mode, double h, double& k,
                   double& ratio);
// args.reals must be set, with acceleration, velocity and deformation loaded; the force word is
// passed by reference.
void Step3001(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);

void Setup3011(core::CoreState& state, const ElementAddress& element);
void WaveInit3011(core::CoreState& state, const ElementAddress& element, double callerValue);
// Independent of state and element, which are present for the common signature.
void Stiffness3011(core::CoreState& state, const ElementAddress& element, int mode, double h, double& k,
                   double& ratio);
// Needs args.history, the device numbering and the step number as well as the words.
void Step3011(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);

void Convert3012(int unitSwitch, RestoringForceRecord& record, double factor,
                 const core::NumberedCatalogueTable* catalogue);
void WaveInit3012(core::CoreState& state, const ElementAddress& element, double callerValue);
void Stiffness3012(core::CoreState& state, const ElementAddress& element, int mode, double h, double& k,
                   double& ratio);
// Takes a frequency and yields c, while Stiffness3012 takes h and yields a ratio.
void Frequency3012(core::CoreState& state, const ElementAddress& element, int mode, double omega, double& k,
                   double& c);
void Step3012(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);

void Setup3013(core::CoreState& state, const ElementAddress& element);
void WaveInit3013(core::CoreState& state, const ElementAddress& element, double callerValue);
// Named x and c rather than h and ratio, unlike the Stiffness functions of the other codes.
void Stiffness3013(core::CoreState& state, const ElementAddress& element, int mode, double x, double& k,
                   double& c);
void Frequency3013(core::CoreState& state, const ElementAddress& element, int mode, double omega, double& k,
                   double& c);
// Same history requirements as Step3011, plus the previous deformation word.
void Step3013(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);

}  // namespace devices::viscous
