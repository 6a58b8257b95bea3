// The per-step update of the nonlinear elements: each element's state loaded, its rule or device
// stepped, its yield flags recorded, its state stored back, its maxima kept and its histories
// written. Each of these has its own header, included here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "hysteresis/DeviceDrivers.h"
#include "hysteresis/Dispatch.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/FloorBookkeeping.h"
#include "hysteresis/Histories.h"
#include "hysteresis/Projections.h"
#include "hysteresis/StateLoading.h"
#include "hysteresis/YieldFlags.h"
#include "linalg/DenseKernels.h"

namespace core {
struct CoreState;
class ModelCountTables;
}  // namespace core

namespace hyst {

struct ElementStepContext {
  core::CoreState& core;
  const core::ModelCountTables& counts;
  DispatchContext dispatch;
  std::int32_t time = 0, step = 0;  // microseconds
  HistoryOutputWindow window;
  const ResponseVectors* vectors = nullptr;
  YieldFlagTables* flags = nullptr;
  // FloorElementMatrix (leading dimension = first dimension limit) and FloorElementWeights,
  // used when options word 21 is 1.
  const std::vector<double>* floorElementMatrix = nullptr;
  const std::vector<double>* floorElementWeights = nullptr;
  DeviceDriverContext devices;
  // Work space kept between steps (see ElementUpdateWork); without it each step makes its own.
  struct ElementUpdateWork* work = nullptr;
};
struct ElementLocations;
// Work space of the element update that the caller keeps for the whole run, so that the time
// loop allocates nothing once the first steps have sized it.
struct ElementUpdateWork {
  FrameWork fw;
  std::vector<double> frameK, frameM, lateralWork, fullWork, levelForces;
  std::vector<double> K, product, F2, F10, F11;
  // The ends of the frame elements of the frame in hand.
  std::vector<ElementEnds> elementEnds;
  // The floor-element transfer's two passes: the weighted values in, the sums out.
  std::array<std::vector<double>, 2> transferIn, transferOut;
  // What the pass keeps of each frame of model 1 (direction d, frame f at (d - 1) * frames + f - 1).
  struct FrameProducts {
    // The inverted element incidence with its leading dimension and the column spans of its
    // leading levels x levels block, built at the frame's first pass: a frame's elements and
    // their ends do not change during a run.
    std::vector<double> T;
    int ld = 0;
    int badPivots = 0;  // met by the inversion: then T holds values that are no number
    core::ColumnSpans spans;
    // The level stiffness as last read (order levels, leading dimension levels) and its spans,
    // found again whenever a read gives other bits.
    std::vector<double> K;
    core::ColumnSpans stiffnessSpans;
  };
  std::vector<FrameProducts> frames;
  // The elements the passes visit, located once for a case (see ElementUpdate.cpp).
  std::shared_ptr<ElementLocations> locations;
  // The spans of the floor-element transfer matrix, noted by the code that builds the matrix
  // (NoteFloorElementMatrix), for the matrix at `floorMatrix` only.
  core::ColumnSpans floorSpans;
  const double* floorMatrix = nullptr;
  int floorLd = 0;
};
// Builds, where not yet kept, the inverted element incidence of frame (d, f) that the passes
// turn its level forces into element forces with, and gives the bad pivots its inversion met.
int KeepFrameIncidence(ElementUpdateWork& work, core::CoreState& core, const core::ModelCountTables& counts, int d,
                       int f);
// Notes the column spans of the floor-element transfer matrix (leading dimension ld, order n)
// for the step's transfer. Call it whenever the matrix is built or changed: the spans stand for
// the entries as they are now, and the transfer trusts them as long as it is handed this matrix.
void NoteFloorElementMatrix(ElementUpdateWork& work, const std::vector<double>& matrix, int ld, int n);
// Refuses (FatalError) a multi-shear-spring element or spring-device element whose component
// spring count (unit 23 field 22) exceeds the five slots of the work sets.
void CheckComponentSpringCount(core::CoreState& core, const ElementAddress& at);
void UpdateElementsStep(ElementStepContext& ctx);

}  // namespace hyst
