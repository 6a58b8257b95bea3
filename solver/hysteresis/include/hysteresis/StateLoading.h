// The loading of an element's deformations and persistent state into its HysteresisState, and
// its store-back.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/Projections.h"

namespace core {
struct CoreState;
}  // namespace core

namespace hyst {

struct LoadContext {
  core::CoreState& core;
  std::int32_t step = 0;  // microseconds
  const ResponseVectors* vectors = nullptr;
};
void LoadElementHysteresisState(LoadContext& lc, const ElementAddress& at, int rates, int drive, int set,
                                HysteresisState& s);
void LoadSpringResponse(LoadContext& lc, const ElementAddress& at, HysteresisState& s);
void LoadShearSpringResponse(LoadContext& lc, const ElementAddress& at, const MultiShearWork& w, HysteresisState& s);
void LoadMultiShearResponse(LoadContext& lc, const ElementAddress& at, MultiShearWork& w);
void StoreHysteresisState(core::CoreState& core, const ElementAddress& at, int mode, HysteresisState& s);

// The level vectors of a frame in slot order (LV41, LV42, LV43, LV44, LV57, LV58, LV59, LV82,
// LV83, LV84, indexed by level from 1 at element 0) and the frame pass vectors the loaders read.
// F8 and F9 hold the solution of a model-2 frame (rotations, then translations of its levels)
// for the displacements and for the increments of the step.
struct FrameWork {
  std::array<std::vector<double>, 10> LV;
  std::vector<double> F2, F4, F5, F6, F7, F8, F9;
  // A model-2 frame's elements: the shear area each beam had at the start of the step, the one the
  // frame's matrices before a stiffness change of the step were built with (element e at e - 1).
  std::vector<double> areaBefore;
  ElementEnds previousEnds;
};
// Frame model 1 (mode 0 the step's motion and trial force, mode 1 the output values); L is the
// frame's loading mode.
void LoadFrameElementModel1(LoadContext& lc, const ElementAddress& at, int mode, int L, const FrameWork& fw,
                            HysteresisState& s);
// Frame model 2: mode 0 the step's end values and forces (previousEnds serves an element without
// a direction code of its own), mode 1 the member moment of the pass, modes 2 and 3 the member
// moment of the re-solve after a stiffness change (mode 2 writes F7, mode 3 reads it). Each
// re-solve takes a beam's share of the shear from the state its matrices belong to: mode 2 from
// areaBefore and the total area before the rebuild, mode 3 from the new area and the new total.
void LoadFrameElementModel2(LoadContext& lc, const ElementAddress& at, int mode, int L, int NL, FrameWork& fw,
                            HysteresisState& s);
// A frame element of a frame whose loader choice is 1: its two ends projected from the floors
// of its levels; previousEnds serves an element without a direction code of its own.
void LoadProjectedFrameElement(LoadContext& lc, const ElementAddress& at, ElementEnds& previousEnds,
                               HysteresisState& s);

}  // namespace hyst
