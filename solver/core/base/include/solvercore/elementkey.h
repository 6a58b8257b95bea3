// Address of an element in the record store: table kind, item and sub-indexes.
#pragma once

#include <cstdint>
#include <tuple>

namespace core {

struct ElementKey {
  std::int32_t kind = 0;
  std::int16_t item = 0, sub1 = 0, sub2 = 0;
  friend bool operator<(const ElementKey& a, const ElementKey& b) {
    return std::tie(a.kind, a.item, a.sub1, a.sub2) < std::tie(b.kind, b.item, b.sub1, b.sub2);
  }
};

}  // namespace core
