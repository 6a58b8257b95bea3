// The per-step update of the nonlinear elements: the dispatch to the restoring-force rules, the
// loading of an element's state from the result store and its store-back, the projections of
// the response vectors onto the elements, the floor-element and base bookkeeping, the maxima,
// the time histories, the yield flags and the end-of-wave maxima.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/FrameHysteresis.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/RootSearch.h"
#include "linalg/DenseKernels.h"

namespace core {
struct CoreState;
struct DeviceCatalogueTables;
struct FactorTable;
struct DependenceTable;
class ModelCountTables;
class ElementHistoryFile;
class TimeHistoryStepImage;
}  // namespace core

namespace devices {
struct DeviceHistoryArrays;
}

namespace hyst {

// The analysis settings the rules read, from options words 61 and 65 and SilentMode.
HysteresisOptions HysteresisOptionsOf(const core::CoreState& core);

// The ten response vectors V1..V10 over the degrees of freedom (dof numbered from 1).
struct ResponseVectors {
  std::array<std::vector<double>, 10> v;
  // Value of Vk at dof; 0 for a dof outside the vector (an absent group).
  double At(int k, int dof) const;
  std::vector<double>& V(int k) { return v.at(static_cast<std::size_t>(k - 1)); }
};

// The block of the multi-shear-spring element under update: W(1..100) and S(1..5).
struct MultiShearWork {
  std::array<double, 100> w{};
  std::array<std::int16_t, 5> s{};
  double& W(int n) { return w.at(static_cast<std::size_t>(n - 1)); }
  double W(int n) const { return w.at(static_cast<std::size_t>(n - 1)); }
  std::int16_t& S(int n) { return s.at(static_cast<std::size_t>(n - 1)); }
  void Clear() {
    w.fill(0.0);
    s.fill(0);
  }
};

// Flags telling the main routine which parts of the matrices to assemble again: four group
// flags and one flag per direction and frame.
struct RebuildFlagSet {
  explicit RebuildFlagSet(int frames = 0) : frames_(static_cast<std::size_t>(2 * (frames > 0 ? frames : 0)), 0) {}
  std::array<std::int16_t, 4> group{};
  std::int16_t& Group(int g) { return group.at(static_cast<std::size_t>(g - 1)); }
  // Flag of direction d (1, 2) and frame f; frames outside the table share a scratch flag.
  std::int16_t& Frame(int d, int f) {
    if (d < 1 || d > 2 || f < 1 || static_cast<std::size_t>(f) > frames_.size() / 2) {
      scratch_ = 0;
      return scratch_;
    }
    const std::size_t k = static_cast<std::size_t>((d - 1) + 2 * (f - 1));
    if (k >= reach_) reach_ = k + 1;
    return frames_[k];
  }
  // The frame flags in one array: direction d of frame f at (d - 1) + 2 (f - 1).
  const std::vector<std::int16_t>& FrameFlags() const { return frames_; }
  // The frame flags from this index on are 0: none of them was handed out since the last Clear.
  std::size_t Reach() const { return reach_; }
  void Clear();

 private:
  std::vector<std::int16_t> frames_;
  std::size_t reach_ = 0;
  std::int16_t scratch_ = 0;
};

struct YieldFlagTables {
  explicit YieldFlagTables(int frames = 0) : stiffness(frames), damping(frames), device(frames) {}
  RebuildFlagSet stiffness, damping, device;
  std::int16_t level = 0;  // StepTransitionLevel: the largest transition level of the step
};

// Output switch (1 = write), first and last output time and interval, in microseconds.
struct HistoryOutputWindow {
  std::int32_t outputSwitch = 0, first = 0, last = 0, interval = 0;
  // Where the step's values are gathered before they go to the files; none: each item's values
  // go to the files at once.
  core::TimeHistoryStepImage* image = nullptr;
};
// True at an output step; an interval of 0 or less gives no output step.
bool IsOutputStep(const HistoryOutputWindow& window, std::int32_t time);

// What the dispatch hands on besides the element: the catalogue tables of the families, the
// dependence table and the code-97 catalogue, the console, the search report and the element
// history file of the models that keep turning points.
struct DispatchContext {
  core::CatalogueTableSet* Catalogue(int code) const;
  core::DeviceCatalogueTables* catalogues = nullptr;
  std::int32_t dependenceRows = 0;
  const core::FactorTable* dependence = nullptr;
  const core::DependenceTable* model97Catalogue = nullptr;
  std::ostream* console = nullptr;
  RootSearchReport* searches = nullptr;
  core::ElementHistoryFile* history = nullptr;
};

// Runs the rule, model, catalogue family or device that the restoring-force code selects; other codes leave the
// state as loaded. springCount: springs of the element's multi-shear-spring element, else 0.
void DispatchHysteresis(core::CoreState& core, const ElementAddress& at, std::int32_t step, DispatchContext& context,
                        HysteresisState& s, std::int16_t springCount);
// The routine name the dispatch runs for a code ("" for none), for listings and tests.
const char* DispatchRoutineName(int code);

// ---- Projections ----------------------------------------------------------------------------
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

// The ends of a frame element, multi-shear-spring element or floor element by its direction
// code: codes 1, 2 keep (lower, upper) = (a, b), codes 3, 4 swap them, others keep `previous`.
struct ElementEnds {
  int lower = 0, upper = 0;
};
ElementEnds ResolveEnds(int a, int b, int code, const ElementEnds& previous);

// T(1..n, 1..n), column-major with leading dimension ld, n = max(levels, elements); modes 3 and
// 4 invert the leading levels x levels block.
void BuildFrameElementIncidence(core::CoreState& core, int mode, int d, int f, const core::ModelCountTables& counts,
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

// ---- State loading and store-back ----------------------------------------------------------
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
  ElementEnds previousEnds;
};
// Frame model 1 (mode 0 the step's motion and trial force, mode 1 the output values); L is the
// frame's loading mode.
void LoadFrameElementModel1(LoadContext& lc, const ElementAddress& at, int mode, int L, const FrameWork& fw,
                            HysteresisState& s);
// Frame model 2: mode 0 the step's end values and forces (previousEnds serves an element without
// a direction code of its own), mode 1 the member moment of the pass, modes 2 and 3 the member
// moment of the re-solve after a stiffness change (mode 2 writes F7, mode 3 reads it).
void LoadFrameElementModel2(LoadContext& lc, const ElementAddress& at, int mode, int L, int NL, FrameWork& fw,
                            HysteresisState& s);
// A frame element of a frame whose loader choice is 1: its two ends projected from the floors
// of its levels; previousEnds serves an element without a direction code of its own.
void LoadProjectedFrameElement(LoadContext& lc, const ElementAddress& at, ElementEnds& previousEnds,
                               HysteresisState& s);

// ---- Floor-element and resultant bookkeeping ------------------------------------------------
void UpdateResultantResponse(core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                             const MultiShearWork& w);
void UpdateFloorElementResponse(core::CoreState& core, const ElementAddress& at, int mode,
                                const ResponseVectors& vectors, MultiShearWork& w);

// ---- Maxima and time histories --------------------------------------------------------------
// Keeps in each given field of the item (unit 33) the largest magnitude so far, and in the same
// field of unit 32 the time it was reached; the item is looked up once for all its fields.
void UpdateResponseMaxima(core::CoreState& core, int kind, std::int32_t time, int item, int sub1, int sub2,
                          std::initializer_list<std::pair<int, double>> fieldValues);
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const ElementAddress& at, int mode,
                         const HysteresisState& s, const MultiShearWork& w);
void WriteElementHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                           const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w);
void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors);
// The histories of floors 1 .. floors (kind TABLE_FLOR): what WriteFloorHistories of each in turn
// writes, with what the floors share read once.
void WriteStoreyHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int floors,
                          const ResponseVectors& vectors);
void WriteSystemHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                          int item, const std::array<double, 8>& values);

// ---- Yield flags and end-of-wave maxima -----------------------------------------------------
void RecordYieldFlags(const core::CoreState& core, const ElementAddress& at, int mode, const HysteresisState& s,
                      YieldFlagTables& flags);
void WriteItemMaxima(core::CoreState& core, const ElementAddress& at);
void WriteWaveMaxima(core::CoreState& core, const core::ModelCountTables& counts);

// ---- Spring and device drivers --------------------------------------------------------------
struct DeviceDriverContext {
  std::int32_t stepNumber = 0;  // steps since the case start, from 1; 0 = time over step length, plus 1
  devices::DeviceHistoryArrays* deviceHistory = nullptr;  // the store of the history devices
  // The VED1 catalogue (code 1032), the dependence table of the multi-shear rules and the frame
  // counts; the element update fills what is not set from its own context.
  const core::CatalogueTableSet* ved1 = nullptr;
  const core::FactorTable* dependence = nullptr;
  const core::ModelCountTables* counts = nullptr;
};
void LoadDeviceElementState(core::CoreState& core, const ElementAddress& at, int mode, int copyMode,
                            int keepSkeleton, HysteresisState& s);
// Springs of kinds 8, 9, 10, 11 and 15 that carry a device: codes 3000 and above through the
// device step routines, codes below through the spring-set path (multi-shear rules and devices).
void UpdateSpringDevices(LoadContext& lc, const ElementAddress& at, DeviceDriverContext& dc, HysteresisState& s);
// Frame elements (kind 14, mode 0) that carry a device, their motion from the frame's level
// vectors; fw.previousEnds are the ends of the element before. Type 2 (frame model 2) also lets
// an element follow the device motion of another element of its frame (u23 f46).
void UpdateFrameDevicesType1(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s);
void UpdateFrameDevicesType2(LoadContext& lc, const ElementAddress& at, int mode, const FrameWork& fw,
                             DeviceDriverContext& dc, HysteresisState& s);
void UpdateMultiShearElement(LoadContext& lc, const ElementAddress& at, MultiShearWork& w);
void UpdateShearSpringDevices(LoadContext& lc, const ElementAddress& at, const MultiShearWork& w,
                              HysteresisState& s);

// ---- The step ------------------------------------------------------------------------------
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
// Notes the column spans of the floor-element transfer matrix (leading dimension ld, order n)
// for the step's transfer. Call it whenever the matrix is built or changed: the spans stand for
// the entries as they are now, and the transfer trusts them as long as it is handed this matrix.
void NoteFloorElementMatrix(ElementUpdateWork& work, const std::vector<double>& matrix, int ld, int n);
// Refuses (FatalError) a multi-shear-spring element or spring-device element whose component
// spring count (unit 23 field 22) exceeds the five slots of the work sets.
void CheckComponentSpringCount(core::CoreState& core, const ElementAddress& at);
void UpdateElementsStep(ElementStepContext& ctx);

}  // namespace hyst
