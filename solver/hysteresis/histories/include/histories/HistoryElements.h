// What the history writers ask of the elements whose maxima and histories they keep. The element
// update hands them its located elements through this and nothing else: the writers know neither
// how an element is located nor how its fields are stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hysteresis/CatalogueLoaders.h"
#include "hysteresis/ElementWork.h"

namespace core {
struct CoreState;
}  // namespace core

namespace hyst {

// An element's fields of one unit as a column of the unit's in-memory copy: field f at
// first[(f - 1) * stride] for f in 1..fields. Empty (fields 0) when they do not all lie in the
// copy; fields -1 when the unit has not been looked for yet.
template <typename T>
struct FieldColumn {
  T* first = nullptr;
  std::ptrdiff_t stride = 0;
  int fields = 0;
  bool Has(int f) const { return f >= 1 && f <= fields; }
  T& operator()(int f) const { return first[static_cast<std::ptrdiff_t>(f - 1) * stride]; }
};

// A run of elements, element k (from 0) of `size()`. Their addresses are read straight, as every
// step asks them; the rest is asked only where an element's maxima are not kept (units 33, the
// maxima, and 32, their times).
class HistoryElements {
 public:
  std::size_t size() const { return count_; }
  const ElementAddress& At(std::size_t k) const {
    return *reinterpret_cast<const ElementAddress*>(addresses_ + static_cast<std::ptrdiff_t>(k) * stride_);
  }
  // Element k's maxima and times as far as it is located already, without locating it.
  virtual FieldColumn<double> LocatedMaxima(std::size_t k) const = 0;
  virtual FieldColumn<std::int32_t> LocatedTimes(std::size_t k) const = 0;
  // The same, located now where it was not.
  virtual FieldColumn<double> Maxima(std::size_t k) const = 0;
  virtual FieldColumn<std::int32_t> Times(std::size_t k) const = 0;
  // One field of element k's maxima or times wherever it lies (the record store reports a field
  // the element does not have).
  virtual double Maximum(std::size_t k, int field) const = 0;
  virtual void PutMaximum(std::size_t k, int field, double value) const = 0;
  virtual void PutTime(std::size_t k, int field, std::int32_t time) const = 0;
  // Floor element k's response as mode 2 of its update reads it from its fields, into a cleared
  // work.
  virtual void ReadFloorElementResponse(std::size_t k, core::CoreState& core, const ResponseVectors& vectors,
                                        MultiShearWork& w) const = 0;

 protected:
  // `count` addresses, the first at `first` and each next `stride` bytes further (the address
  // member of an array of the caller's elements).
  HistoryElements(const ElementAddress* first, std::ptrdiff_t stride, std::size_t count)
      : addresses_(reinterpret_cast<const char*>(first)), stride_(stride), count_(count) {}
  HistoryElements(const HistoryElements&) = default;
  HistoryElements& operator=(const HistoryElements&) = default;
  ~HistoryElements() = default;

 private:
  const char* addresses_;
  std::ptrdiff_t stride_;
  std::size_t count_;
};

}  // namespace hyst
