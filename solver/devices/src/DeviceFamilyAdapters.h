// The routines of codes 90-93, 300-309, 4000/4005 and 5001/5002 in the shapes of the dispatch
// table's columns.
#pragma once

#include "devices/DeviceDispatch.h"

namespace devices::adapters {

// Each initialises first; the equivalent stiffness follows for the spring-type kinds alone.
void Setup91(core::CoreState& state, const ElementAddress& element);
void Setup92(core::CoreState& state, const ElementAddress& element);
// Initialises only if the preparation step succeeds, while Setup5002 consists of the preparation
// alone.
void Setup5001(core::CoreState& state, const ElementAddress& element);
void Setup5002(core::CoreState& state, const ElementAddress& element);

// callerValue is ignored for codes 91, 92 and 300 and exists to keep the signature uniform.
void WaveInit91(core::CoreState& state, const ElementAddress& element, double callerValue);
void WaveInit92(core::CoreState& state, const ElementAddress& element, double callerValue);
void WaveInit300(core::CoreState& state, const ElementAddress& element, double callerValue);
// Here callerValue does reach the initialisation, so the caller must supply a meaningful number
// for this and the next three.
void WaveInit4000(core::CoreState& state, const ElementAddress& element, double callerValue);
void WaveInit4005(core::CoreState& state, const ElementAddress& element, double callerValue);
void WaveInit5001(core::CoreState& state, const ElementAddress& element, double callerValue);
void WaveInit5002(core::CoreState& state, const ElementAddress& element, double callerValue);

// Works through the element's stored data: k and c are not written, so read the stored value
// afterwards.
void Assembly5002(core::CoreState& state, const ElementAddress& element, int mode, double x, double& k, double& c);
// Writes k only when the routine reports success and never writes c; preset both before calling.
void Frequency5002(core::CoreState& state, const ElementAddress& element, int mode, double x, double& k, double& c);

void Step91(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
void Step92(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
// Needs args.catalogue; with a null pointer the call has no effect.
void Step300(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
// Reads the previous deformation and force from the words, so the caller must load them before the
// step.
void Step4000(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
void Step4005(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
void Step5001(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);
void Step5002(core::CoreState& state, const ElementAddress& element, DeviceStepArgs& args);

// Uses factor; unitSwitch and table are ignored and the table may be null.
void Convert90(int unitSwitch, RestoringForceRecord& record, double factor, const core::NumberedCatalogueTable* table);
void Convert93(int unitSwitch, RestoringForceRecord& record, double factor, const core::NumberedCatalogueTable* table);
// Ignores factor. A null table leaves the record unchanged rather than stopping the run.
void Convert10911(int unitSwitch, RestoringForceRecord& record, double factor,
                  const core::NumberedCatalogueTable* table);

}  // namespace devices::adapters
