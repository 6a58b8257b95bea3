#include "solvercore/prefault.h"

#include <gtest/gtest.h>

#include <vector>

#include "solvercore/zeroedmemory.h"

namespace core {
namespace {

// Mapping pages ahead is a hint only: what the arrays hold must come out as it went in, for any
// order the model header may give, including none and more than the limit.
TEST(Prefault, CornersKeepWhatTheMatricesHold) {
  struct Case {
    int ld, order;
    size_t elements;  // the matrix's size, ld * ld unless it is shorter
  };
  // clang-format off
  const Case cases[] = {
      {215, 50, 215 * 215}, {215, 215, 215 * 215}, {215, 300, 215 * 215}, {215, 0, 215 * 215},
      {215, -1, 215 * 215}, {215, 50, 100},        {8, 8, 64},            {0, 5, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    ZeroedVector<double> a(c.elements), b(c.elements);
    for (size_t i = 0; i < a.size(); i += 97) a[i] = static_cast<double>(i) + 0.5;
    const std::vector<double> before(a.begin(), a.end());
    PrefaultCorners(c.ld, c.order, {&a, &b});
    EXPECT_EQ(std::vector<double>(a.begin(), a.end()), before) << c.ld << " " << c.order;
    for (double v : b) ASSERT_EQ(v, 0.0) << c.ld << " " << c.order;
  }
}

}  // namespace
}  // namespace core
