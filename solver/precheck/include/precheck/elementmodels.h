// Preparation of the nonlinear elements: each element's restoring-force definition or input
// skeleton becomes the parameters of its model code, the multi-shear-spring elements are spread
// over their shear springs, and every element gets its equivalent force and stiffness at its
// design amplitude. Then the devices that keep a history are numbered.
//
// Problems of the input that would make these steps overrun a work array or store a value that
// is not finite are reported in the pre-check report (one line each, error count + 1); the
// element concerned keeps what it had.
#pragma once

#include <cstdint>
#include <vector>

#include "precheck/restoringforce.h"
#include "precheck/state.h"
#include "solvercore/catalogue.h"
#include "solvercore/constants.h"

namespace precheck {

// The two work arrays of the element preparation (spring angles and spread values, later the
// springs' forces and stiffnesses). A multi-shear-spring element with more shear springs than
// they hold is an input error.
struct ElementModelWork {
  // The standard size: the eighth dimension limit.
  ElementModelWork()
      : ElementModelWork(static_cast<size_t>(core::STANDARD_DIMENSION_LIMITS[core::LIMIT_SHEAR_SPRINGS - 1])) {}
  explicit ElementModelWork(size_t size) : angles(size, 0.0), values(size, 0.0) {}
  std::vector<double> angles;
  std::vector<double> values;
  size_t capacity() const { return angles.size() < values.size() ? angles.size() : values.size(); }
};

// Every element of kinds 4, 5, 8, 9, 10, 11, 14 and 15, in that order. `families` holds the
// catalogue sets of the keyword families (and 1032, 2001, 2002); `numbered` the numbered ones.
void PrepareElementModels(PreCheckState& state, core::DeviceCatalogueTables& families, NumberedCatalogues& numbered,
                          ElementModelWork& work);

// Devices (element device flag 1) with added damping in analysis kind 1 or 2, or under Runge-Kutta,
// where the response program would refuse to run them: one error line with its reason, on the
// "*Resp" keyword.
void RefuseDevicesTheAnalysisLeavesOut(PreCheckState& state);
// The rule a frame element on the TAKEDA model is given ("*FrElType"): the element runs on its
// restoring-force definition, which the desktop appends as code 82.
inline constexpr int kTakedaRule = 9999;

// A frame element on the TAKEDA model's rule runs on its restoring-force definition:
// without one it would stay elastic without a word. One out-of-range line per such element.
void RefuseTakedaRuleWithoutDefinition(PreCheckState& state);

// Numbers the sway springs and then the frame elements whose code is 3011 or 3013 (1, 2, ...)
// into their unit-23 field 36 and stores the total in field 76 of the model-wide kind.
void NumberHistoryDevices(PreCheckState& state);

// The input skeleton of an element without definition: scaling by the enlargement factors, then
// the pairs that the skeleton input mode leaves open. The FrES forms work on the shear-spring
// model of a frame element.
void ScaleInputSkeleton(PreCheckState& state, int32_t kind, int16_t item, int16_t sub1, int16_t sub2);
void ScaleFrESInputSkeleton(PreCheckState& state, int32_t kind, int16_t item, int16_t sub1, int16_t sub2);
void CompleteInputSkeleton(PreCheckState& state, int32_t kind, int16_t item, int16_t sub1, int16_t sub2);
void CompleteFrESInputSkeleton(PreCheckState& state, int32_t kind, int16_t item, int16_t sub1, int16_t sub2);

// The shear springs of a multi-shear-spring element (kind 4 or 5): angle, record and skeleton
// share of each spring. `code` is the element's converted code, `deviceFlag` its device flag.
void SetSpringModelParameters(PreCheckState& state, int32_t kind, int16_t item, int16_t code, int16_t deviceFlag,
                              ElementModelWork& work);

// Equivalent force (field 37) and stiffness (field 38) at the design amplitude (field 36); for a
// multi-shear-spring element per shear spring, with the sums in the element's fields 73 to 76.
void SetElementModelParameters(PreCheckState& state, int32_t kind, int16_t item, int16_t sub1, int16_t sub2,
                               core::DeviceCatalogueTables& families, ElementModelWork& work);

// The initial force of a multi-shear-spring element (fields 77, 78) shared out to field 40 of its
// shear springs: each its component along its axis over the sum of the axes' squared cosines
// (sines), so that the springs' forces sum back to the element's.
void FinishElementModel(PreCheckState& state, int32_t kind, int16_t item, ElementModelWork& work);

}  // namespace precheck
