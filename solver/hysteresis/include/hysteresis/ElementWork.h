// The work the element update hands between its steps: the response vectors over the degrees of
// freedom and the block of the multi-shear-spring element under update.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hyst {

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

}  // namespace hyst
