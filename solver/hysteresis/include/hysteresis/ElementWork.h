// The work the element update hands between its steps: the response vectors over the degrees of
// freedom and the block of the multi-shear-spring element under update.
#pragma once

#include <array>
#include <cstddef>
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

// The values X, Y, R of a response vector at three freedoms.
struct FreedomValues {
  double X, Y, R;
};

// A response vector's values at freedoms, 0 for a freedom outside it (0 for an absent one), with
// the vector's bounds loaded once.
struct VectorValues {
  const double* first;
  std::size_t size;
  explicit VectorValues(const std::vector<double>& x) : first(x.data()), size(x.size()) {}
  double operator()(int dof) const {
    // dof - 1 below size as an unsigned number: 1 <= dof <= size.
    const std::size_t i = static_cast<std::size_t>(static_cast<std::int64_t>(dof) - 1);
    return i < size ? first[i] : 0.0;
  }
  FreedomValues Read(int gx, int gy, int gr) const { return {(*this)(gx), (*this)(gy), (*this)(gr)}; }
};

// The vector's value at a freedom; 0 for a freedom outside it.
inline double ValueAt(const std::vector<double>& x, int dof) { return VectorValues(x)(dof); }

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
