// The writers of the elements' maxima and of the time histories, with the words their fast ways use.
//
// Every history value goes to its record in the history files (units 36 and 38). The plain writer
// (PlainWriter.h) puts an item's values field by field through the units' record buffers; it is
// the reference, and every other way writes the same bytes and leaves the same marks.
//
// step image  TimeHistoryStepImage: one output step's records of a history unit, gathered in a
//             block of memory and written in runs, not record by record.
// block       the step image's records of one unit at one step; "on the step" when it holds the
//             records of the step in hand.
// held        a record of a block marked as holding its value (what goes to the file).
// claim       a record buffer's hold on a block while it puts an item's values straight into it;
//             nobody else writes to a claimed block.
// plan        the items of an output step in the order their writers come, each with the place of
//             its records in the block, learned at the first output step of a case and followed
//             from the second on: an item then finds where its values go without a look-up.
// key         the plan's name for an item: its kind, address and, for a frame element, the mode.
// turn        an item's entry in the plan when it comes in its place (Turn); an item that does not
//             come in its turn drops the rest of the plan and is learned in its place.
// straight    an item that went to its planned place at this step; the next item of a run (a
//             chain: a frame's levels, its elements, their output loads, the floors, the floor
//             elements) then takes the next place without the plan's checks.
// pairs       an item's values two at a time in the lanes of a vector register, stored from there.
// kept        located once for a case and kept with the located elements: an element's maxima
//             columns (KeptMaxima), its ends, its resultant target.
// walk        the floor elements' relative response, maxima and histories in one pass.
//
// The writers see the elements through HistoryElements.h alone. PlainWriter.h, StepImage.h and
// Maxima.h are the writers' own: each writers' file takes its own copy of what they define, so
// that the compiler weighs them as it would within one file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "histories/HistoryElements.h"
#include "hysteresis/ElementWork.h"
#include "hysteresis/Histories.h"
#include "hysteresis/HysteresisState.h"
#include "hysteresis/Projections.h"
#include "hysteresis/StateLoading.h"

namespace hyst {

// UpdateResponseMaxima of element k: each given field's largest magnitude and its time.
void KeepResponseMaxima(const HistoryElements& elements, std::size_t k, std::int32_t time,
                        std::initializer_list<std::pair<int, double>> fieldValues);
// The maxima element k keeps in the mode (UpdateElementMaxima of its address).
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const HistoryElements& elements, std::size_t k,
                         int mode, const HysteresisState& s, const MultiShearWork& w);
// An element's maxima (unit 33) and their times (unit 32) as columns of the units' copies, kept by
// a caller with its located elements for a case (so they go stale with them): set only where the
// element's located columns hold every field its kind keeps in any mode, otherwise none (first
// null), and the keep then looks the element up at each step as UpdateElementMaxima does.
struct KeptMaxima {
  FieldColumn<double> maxima;
  FieldColumn<std::int32_t> times;
};
KeptMaxima KeepMaxima(const HistoryElements& elements, std::size_t k);
// UpdateElementMaxima for a located element of kind kKind (a level, a frame element or a floor
// element) with its kept columns: only the comparisons are left to do at a step.
template <int kKind>
void UpdateKeptMaxima(core::CoreState& core, std::int32_t time, const HistoryElements& elements, std::size_t k,
                      const KeptMaxima& kept, int mode, const HysteresisState& s, const MultiShearWork& w);

// A floor element as the one walk of its step's end takes it (see UpdateFloorElementsInOneWalk):
// its unit-33 reals (fields 1-120 held in the copy), its kept maxima, and the X freedoms (from 0)
// of its ends in a floor of X alone, the lower end's the upper's where it has none.
struct FloorElementWalk {
  double* reals = nullptr;
  std::ptrdiff_t stride = 0;
  KeptMaxima maxima;
  std::size_t ux = 0, lx = 0;
  bool hasLower = false;
  ElementEnds ends;
};
// The walks of the located floor elements, in order, for a case. `ready` where every element can be
// walked so: ends kept in a floor of X alone, every reals field 1-120 held, maxima kept. The vectors
// V1 .. V7 must hold `reach` values at least at a step (the largest freedom read, plus one).
struct FloorElementWalks {
  std::vector<FloorElementWalk> items;
  std::size_t reach = 0;
  bool ready = false;
};
// The output loads (mode 1) of a frame of model 1's elements (located, with their ends and kept
// maxima at the same index) in one pass, the state cleared before: each element's load and
// maximum and at an output step its history, what LoadFrameElementModel1 (mode 1),
// UpdateKeptMaxima and WriteOutputStepHistories<TABLE_FREL, 1> (the loads as a run) do element by
// element.
void UpdateFrameOutputLoads(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                            bool outputStep, const HistoryElements& elements, std::span<const ElementEnds> ends,
                            std::span<const KeptMaxima> maxima, const FrameWork& fw, HysteresisState& s,
                            const MultiShearWork& w);
// Modes 1 (the relative values and their resultants) and 2 of the floor elements' response, their
// maxima and at an output step their histories, element by element in one walk: what
// UpdateFloorElementsRelative gives, and then for each element UpdateFloorElementResponse (mode 2,
// on a cleared work), UpdateKeptMaxima and the histories (mode 0), bit for bit, for walks that fit
// the step. The step's passes between the two (the multi-shear elements, the frames, the transfer)
// write only fields 66-69, 71, 73, 79, 86-89, 91, 93, 99 and 106-109 of the floor elements, read
// none of those mode 1 writes (61-64, 81-84, 101-104, 114), read the work only after clearing it,
// and leave the vectors alone: so mode 1 may wait for the final loop and run in its walk.
// `transferred`: the transfer's products of this step still to be put in fields 73 and 93 (element
// k's at [0][k] and [1][k]); the walk puts them as it comes to each element. None where they lie
// in the fields already, or there is no transfer. `elements`: the walks' elements, in order.
void UpdateFloorElementsInOneWalk(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                  bool outputStep, const HistoryElements& elements, const FloorElementWalks& walks,
                                  const ResponseVectors& vectors,
                                  const std::array<std::vector<double>, 2>* transferred = nullptr);
// WriteElementHistories at a time the caller knows to be an output step of the window.
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, int mode, const HysteresisState& s, const MultiShearWork& w);
// The same for an element of kind kKind in mode kMode (made for the levels and elements of a frame
// in modes 0 and 1 and the floor elements in mode 0).
template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w);
// A run of items written one after another at an output step with nothing else using the step
// image between them (a frame's levels, its plain elements, their output loads): whether the last
// one went straight to its planned place. Start each run with a new one, and clear `straight` where
// something that may use the image runs before the next item.
struct HistoryChain {
  bool straight = false;
};
// The same for the levels (mode 0) and the elements (modes 0 and 1) of a frame, in a run: an item
// after one that went straight takes the next planned place without the plan's checks.
template <int kKind, int kMode>
void WriteOutputStepHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                              const ElementAddress& at, const HysteresisState& s, const MultiShearWork& w,
                              HistoryChain& chain);
// UpdateKeptMaxima and, at an output step, WriteOutputStepHistories (as a run, `chain`) of a level
// or a frame element (kKind) in mode 0, one after the other.
template <int kKind>
void KeepMaximaAndWrite(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, bool outputStep,
                        const HistoryElements& elements, std::size_t k, const KeptMaxima& kept,
                        const HysteresisState& s, const MultiShearWork& w, HistoryChain& chain);
// The histories of a floor or the building (WriteFloorHistories), the building's maxima read from
// `building` (its one element, the building's item 1; none for a floor).
void WriteFloorHistories(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window, int kind,
                         int item, const ResponseVectors& vectors, const HistoryElements* building);

}  // namespace hyst
