// The located elements as the history writers see them (histories/HistoryElements.h), and the
// writers' passes on located elements.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ElementStore.h"
#include "histories/HistoryWriters.h"

namespace hyst::detail {

// Located elements, element k of the span; one element as a run of one.
class LocatedHistoryElements final : public HistoryElements {
 public:
  explicit LocatedHistoryElements(std::span<const Fields> elements)
      : HistoryElements(elements.empty() ? nullptr : &elements.front().at, static_cast<std::ptrdiff_t>(sizeof(Fields)),
                        elements.size()),
        elements_(elements) {}
  explicit LocatedHistoryElements(const Fields& el) : LocatedHistoryElements(std::span<const Fields>(&el, 1)) {}
  FieldColumn<double> LocatedMaxima(std::size_t k) const override;
  FieldColumn<std::int32_t> LocatedTimes(std::size_t k) const override;
  FieldColumn<double> Maxima(std::size_t k) const override;
  FieldColumn<std::int32_t> Times(std::size_t k) const override;
  double Maximum(std::size_t k, int field) const override;
  void PutMaximum(std::size_t k, int field, double value) const override;
  void PutTime(std::size_t k, int field, std::int32_t time) const override;
  void ReadFloorElementResponse(std::size_t k, core::CoreState& core, const ResponseVectors& vectors,
                                MultiShearWork& w) const override;

 private:
  std::span<const Fields> elements_;
};

}  // namespace hyst::detail

namespace hyst {

// The writers' forms on located elements.
void UpdateElementMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, int mode,
                         const HysteresisState& s, const MultiShearWork& w);
KeptMaxima KeepMaxima(const detail::Fields& el);
template <int kKind>
inline void UpdateKeptMaxima(core::CoreState& core, std::int32_t time, const detail::Fields& el, const KeptMaxima& kept,
                             int mode, const HysteresisState& s, const MultiShearWork& w) {
  UpdateKeptMaxima<kKind>(core, time, detail::LocatedHistoryElements(el), 0, kept, mode, s, w);
}
template <int kKind>
inline void KeepMaximaAndWrite(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                               bool outputStep, const detail::Fields& el, const KeptMaxima& kept,
                               const HysteresisState& s, const MultiShearWork& w, HistoryChain& chain) {
  KeepMaximaAndWrite<kKind>(core, time, window, outputStep, detail::LocatedHistoryElements(el), 0, kept, s, w, chain);
}
inline void UpdateFrameOutputLoads(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                   bool outputStep, std::span<const detail::Fields> elements,
                                   std::span<const ElementEnds> ends, std::span<const KeptMaxima> maxima,
                                   const FrameWork& fw, HysteresisState& s, const MultiShearWork& w) {
  UpdateFrameOutputLoads(core, time, window, outputStep, detail::LocatedHistoryElements(elements), ends, maxima, fw, s,
                         w);
}
inline void UpdateFloorElementsInOneWalk(core::CoreState& core, std::int32_t time, const HistoryOutputWindow& window,
                                         bool outputStep, std::span<const detail::Fields> elements,
                                         const FloorElementWalks& walks, const ResponseVectors& vectors,
                                         const std::array<std::vector<double>, 2>* transferred = nullptr) {
  UpdateFloorElementsInOneWalk(core, time, window, outputStep, detail::LocatedHistoryElements(elements), walks, vectors,
                               transferred);
}

// The walks of `elements` (their kept ends and maxima at the same index); ready false where one of
// them cannot be walked.
void PlanFloorElementWalks(std::span<const detail::Fields> elements, std::span<const KeptFloorElementEnds> ends,
                           std::span<const KeptMaxima> maxima, FloorElementWalks& walks);
// True where the walks can take this step: ready, the vectors long enough, and mode 0 of the
// resultants done on every floor element at once (`resultantsCleared`).
bool FloorElementWalksFit(const FloorElementWalks& walks, const ResponseVectors& vectors, bool resultantsCleared);

}  // namespace hyst
