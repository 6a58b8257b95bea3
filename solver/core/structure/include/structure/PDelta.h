#pragma once
// The geometric (P-delta) stiffness of the vertical loads: every frame element, multi-shear-
// spring element, sway spring and base multi-shear spring that carries an axial force N over a
// height h acts as a spring of stiffness -N/h between its ends. Built once per run, after the
// mass matrix and before the first stiffness assembly, only when the P-delta switch
// (AnalysisOptions word 35) is 1; the three routines run in the order given here.
//
// A negative N is a factor on a reference load: N := -N R. A member whose height (with its
// fallback field) is not positive contributes nothing and is reported. Each routine returns
// the number of problems it reported.

#include "solvercore/state.h"
#include "structure/StiffnessAssembly.h"

namespace core {

// One P-delta matrix per frame (frameMatrix: work space of frame order, leading dimension
// DimensionLimits(3)), stored in the frames' work slot.
int AddFrameElementPDeltaStiffness(CoreState& state, const ModelCountTables& counts, double* frameMatrix);
// One 2 x 2 matrix per multi-shear-spring element, stored in the elements' work slot.
int AddMultiShearPDeltaStiffness(CoreState& state);
// Kpd (structure order) from the stored frame and element matrices and from the sway springs
// and base multi-shear springs, mapped to the base-relative freedoms; basePDelta returns the
// base block before the mapping, which the stiffness assembly adds to its base block.
int AddSwayBasePDeltaStiffness(CoreState& state, const ModelCountTables& counts, double* Kpd, double* basePDelta,
                               SpringAssemblyWork& work);

}  // namespace core
