// The floor elements' response and the resultants of the elements on them.
#include "ElementUpdateFixture.h"

namespace elementupdatetest {
namespace {

// A floor element's values between its ends (its mode 1): the upper end's X and Y less the lower
// end's, the lower end a floor, the base or nothing (the ground without a base); in floors of X and Y
// and of X alone, where the absent Y reads 0.
TEST(FloorElementResponse, ValuesBetweenTheEndsInFloorsOfXAndYAndOfXAlone) {
  const struct {
    const char* what;
    bool y, base;
    std::int16_t upper, lower;
  } cases[] = {
      {"X and Y, floor to floor", true, true, 3, 2},
      {"X and Y, floor to base", true, true, 1, 0},
      {"X alone, floor to floor", false, false, 5, 4},
      {"X alone, floor to base", false, true, 1, 0},
      {"X alone, floor to ground", false, false, 1, 0},
  };
  // The X slots of V1 .. V7.
  const int xSlots[7] = {hyst::MSS_W_X_ABSOLUTE_ACCELERATION, hyst::MSS_W_X_ROCKING_ACCELERATION,
                         hyst::MSS_W_X_ROCKING_VELOCITY, hyst::MSS_W_X_ROCKING_DEFORMATION,
                         hyst::MSS_W_X_RELATIVE_ACCELERATION, hyst::MSS_W_X_RELATIVE_VELOCITY,
                         hyst::MSS_W_X_RELATIVE_DEFORMATION};
  for (const auto& c : cases) {
    FloorModel model(c.y, c.base);
    core::CoreState& state = model.state;
    const core::DofGroups& g = state.dofs;
    ASSERT_EQ(g.count[2] > 0, c.y) << c.what;
    ASSERT_EQ(g.baseOrder > 0, c.base) << c.what;
    // Ends in order lower, upper (direction code 1).
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, 1, 0, 0, c.lower);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, 1, 0, 0, c.upper);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, 1, 0, 0, 1);
    hyst::ResponseVectors vectors;
    for (std::size_t k = 0; k < 7; ++k) {
      vectors.v[k].resize(static_cast<std::size_t>(g.wholeOrder));
      for (std::size_t i = 0; i < vectors.v[k].size(); ++i) vectors.v[k][i] = 1000.0 * static_cast<double>(k + 1) + 3.0 * static_cast<double>(i * i);
    }
    // The value of vector k (from 1) at the first freedom of a group, at an offset from it; 0 without the group.
    auto at = [&](int k, int group, int offset) {
      return g.count[static_cast<std::size_t>(group)] > 0
                 ? vectors.v[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(g.first[static_cast<std::size_t>(group)] + offset - 1)]
                 : 0.0;
    };
    hyst::MultiShearWork w;
    hyst::UpdateFloorElementResponse(state, ElementAddress{core::TABLE_FLEL, 1, 0, 0}, 1, vectors, w);
    for (int k = 1; k <= 7; ++k) {
      const int xSlot = xSlots[k - 1];
      const double lowerX = c.lower >= 1 ? at(k, 1, c.lower - 1) : (c.base ? at(k, 4, 0) : 0.0);
      const double lowerY = c.lower >= 1 ? at(k, 2, c.lower - 1) : (c.base ? at(k, 5, 0) : 0.0);
      EXPECT_EQ(w.W(xSlot), at(k, 1, c.upper - 1) - lowerX) << c.what << ", V" << k;
      EXPECT_EQ(w.W(hyst::WorkDirectionSlot(xSlot, 2)), at(k, 2, c.upper - 1) - lowerY) << c.what << ", V" << k;
    }
  }
}

// In a floor of X alone the relative values are read two vectors at once: every bit, signed zeros,
// infinities, NaNs and denormals included, must be what the projection's sums along and across X
// give, and the floor elements' loop of modes 0 and 1 must leave the work and every result field as
// the three calls one by one do. Every pair of the values below meets at the ends of some vector.
TEST(FloorElementResponse, RelativeValuesOfXAloneKeepEveryBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  double payload = 0.0;
  const std::uint64_t payloadBits = 0x7ff800000000beefULL;
  std::memcpy(&payload, &payloadBits, sizeof payload);
  const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, -payload, 4.9e-324, -4.9e-324, 1e308, -3.0};
  constexpr int n = sizeof values / sizeof values[0];
  const struct {
    const char* what;
    bool base;
    std::int16_t upper, lower;
  } cases[] = {
      {"floor to floor", false, 5, 4},
      {"floor to base", true, 1, 0},
      {"floor to ground", false, 1, 0},
  };
  auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const auto& c : cases) {
    FloorModel model(false, c.base);
    core::CoreState& state = model.state;
    const core::DofGroups& g = state.dofs;
    ASSERT_EQ(g.count[2], 0) << c.what;
    // Floor element e between floors lower and upper + e - 1.
    for (int e = 1; e <= 3; ++e) {
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, e, 0, 0, c.lower);
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, e, 0, 0, static_cast<std::int16_t>(c.upper + e - 1));
      core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, e, 0, 0, 1);
    }
    const int upperX = g.first[1] + c.upper - 1, lowerX = c.lower >= 1 ? g.first[1] + c.lower - 1 : (c.base ? g.first[4] : 0);
    const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    std::vector<hyst::detail::Fields> elements;
    std::vector<hyst::KeptFloorElementEnds> ends(3);
    for (int e = 1; e <= 3; ++e) {
      elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, spans);
      ends[static_cast<std::size_t>(e - 1)].kept =
          hyst::FloorElementEndsOf(state, elements.back(), ends[static_cast<std::size_t>(e - 1)].ends);
    }
    for (int round = 0; round * 7 < n * n; ++round) {
      // Vector k's ends hold pair round * 7 + k of the values; its other freedoms other values.
      hyst::ResponseVectors vectors;
      for (int k = 0; k < 7; ++k) {
        std::vector<double>& x = vectors.v[static_cast<std::size_t>(k)];
        x.resize(static_cast<std::size_t>(g.wholeOrder));
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = values[(static_cast<std::size_t>(round + k) + 5 * i) % n];
        const int pair = (round * 7 + k) % (n * n);
        x[static_cast<std::size_t>(upperX - 1)] = values[pair % n];
        if (lowerX >= 1) x[static_cast<std::size_t>(lowerX - 1)] = values[pair / n];
      }
      for (int e = 1; e <= 3; ++e)
        for (int f = 61; f <= 120; ++f) core::RecordStorePutReal(state, 33, core::TABLE_FLEL, f, e, 0, 0, 7.0);
      const std::vector<double> held = state.store.copy33;
      // One by one, as the calls stand; the first element's work checked against the sums.
      const HysteresisState s;
      hyst::MultiShearWork one, loop;
      hyst::ClearElementWork(one);
      for (std::size_t k = 0; k < 3; ++k) {
        hyst::UpdateResultantResponse(state, elements[k], 0, s, one);
        hyst::UpdateFloorElementResponse(state, elements[k], 1, vectors, one, true, &ends[k].ends);
        if (k == 0) {
          volatile double cv = 1.0, sv = 0.0;  // the sums at run time, as written
          const double cosine = cv, sine = sv;
          const int xSlots[7] = {hyst::MSS_W_X_ABSOLUTE_ACCELERATION, hyst::MSS_W_X_ROCKING_ACCELERATION,
                                 hyst::MSS_W_X_ROCKING_VELOCITY, hyst::MSS_W_X_ROCKING_DEFORMATION,
                                 hyst::MSS_W_X_RELATIVE_ACCELERATION, hyst::MSS_W_X_RELATIVE_VELOCITY,
                                 hyst::MSS_W_X_RELATIVE_DEFORMATION};
          for (int v = 1; v <= 7; ++v) {
            const std::vector<double>& x = vectors.v[static_cast<std::size_t>(v - 1)];
            const hyst::detail::FreedomValues upper{x[static_cast<std::size_t>(upperX - 1)], 0.0, 0.0};
            const hyst::detail::FreedomValues lower{lowerX >= 1 ? x[static_cast<std::size_t>(lowerX - 1)] : 0.0, 0.0, 0.0};
            for (int dir = 1; dir <= 2; ++dir) {
              const double want = hyst::detail::SpringValue(dir, cosine, sine, 0.0, upper) -
                                  (lowerX >= 1 ? hyst::detail::SpringValue(dir, cosine, sine, 0.0, lower) : 0.0);
              EXPECT_EQ(bits(one.W(hyst::WorkDirectionSlot(xSlots[v - 1], dir))), bits(want))
                  << c.what << ", round " << round << ", V" << v << ", direction " << dir;
            }
          }
        }
        hyst::UpdateResultantResponse(state, elements[k], 1, s, one);
      }
      const std::vector<double> oneByOne = state.store.copy33;
      state.store.copy33 = held;
      hyst::ClearElementWork(loop);
      hyst::UpdateFloorElementsRelative(state, elements, ends, vectors, s, loop, false);
      EXPECT_EQ(std::memcmp(oneByOne.data(), state.store.copy33.data(), oneByOne.size() * sizeof(double)), 0)
          << c.what << ", round " << round;
      EXPECT_EQ(std::memcmp(one.w.data(), loop.w.data(), sizeof one.w), 0) << c.what << ", round " << round;
    }
  }
}

// Fields 61-120 of every floor element cleared as one run: only where the elements handed over
// are the kind's positions 1 .. count in order, and then exactly those fields of each; any other
// list leaves every field for the elements' own clears.
TEST_F(ModelFixture, FloorElementResultantsClearedAtOnceOnlyForTheWholeKindInOrder) {
  const int fields = core::FieldsOf(state.store, 33, core::TABLE_FLEL);
  ASSERT_GE(fields, 120);
  const int count = state.header(core::HEADER_FLOOR_ELEMENTS);
  ASSERT_EQ(count, 3);
  struct Case {
    const char* name;
    std::vector<int> order;
    bool walked;  // the fields the floor elements' walk writes are left
    bool cleared;
  };
  const Case cases[] = {
      {"all in order", {1, 2, 3}, false, true},
      {"all in order, to be walked", {1, 2, 3}, true, true},
      {"one missing", {1, 2}, false, false},
      {"one missing, to be walked", {1, 2}, true, false},
      {"out of order", {2, 1, 3}, false, false},
      {"none", {}, false, false},
  };
  auto walkWrites = [](int f) { return (f >= 61 && f <= 64) || (f >= 81 && f <= 84) || (f >= 101 && f <= 104) || f == 114; };
  auto value = [](int field, int e) { return 1000.0 * e + field; };
  for (const Case& c : cases) {
    for (int e = 1; e <= count; ++e)
      for (int f = 1; f <= fields; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, value(f, e));
    const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    std::vector<hyst::detail::Fields> elements;
    for (int e : c.order) elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, spans);
    EXPECT_EQ(hyst::ClearFloorElementResultants(spans, elements, c.walked), c.cleared) << c.name;
    for (int e = 1; e <= count; ++e) {
      for (int f = 1; f <= fields; ++f) {
        const bool zero = c.cleared && f >= 61 && f <= 120 && !(c.walked && walkWrites(f));
        const double got = R33(core::TABLE_FLEL, f, e);
        EXPECT_EQ(got, zero ? 0.0 : value(f, e)) << c.name << ": element " << e << " field " << f;
        if (zero) {
          EXPECT_FALSE(std::signbit(got)) << c.name << ": element " << e << " field " << f;
        }
      }
    }
  }
}

// A frame element's resultants on its kept target (its floor element's reals and its angle,
// found once for a case) must give every bit the look-up at each step gives: the extremes of
// either sign, larger or smaller than those held, the sums, signed zeros and the deformations'
// option, and the energy the store adds to it; an element that names no floor element keeps
// nothing and adds nothing.
TEST_F(ModelFixture, KeptResultantTargetGivesTheLookedUpResultants) {
  ChainFrame(*this, 0);
  struct Case {
    const char* name;
    int floorElement;   // of every frame element; 0: none
    double levelAngle;  // of every level
    int deformations;   // analysis option 66
  };
  const Case cases[] = {
      {"floor element 1, angle +0", 1, 0.0, 0},
      {"floor element 2, angle -0", 2, -0.0, 0},
      {"floor element 3, angle 0.3", 3, 0.3, 0},
      {"floor element 2, angle 2.5, deformations", 2, 2.5, 1},
      {"floor element 1, a right angle (a cosine of 6e-17, kept)", 1, 1.5707963267948966, 1},
      {"none", 0, 0.4, 0},
  };
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  for (const Case& c : cases) {
    state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(c.deformations);
    for (int j = 1; j <= 3; ++j) core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, c.levelAngle);
    for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, static_cast<std::int16_t>(c.floorElement));
    // Held values of both signs, some above and some below what the elements bring.
    for (int e = 1; e <= 3; ++e)
      for (int f = 61; f <= 120; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, (f % 3 == 0 ? -1.0 : 1.0) * 0.05 * (f % 7) * e);
    const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                          levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                          elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
    std::vector<hyst::detail::Fields> floors, levels;
    for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
    for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
    const std::vector<double> before = state.store.copy33;
    std::vector<double> after[2];
    for (int way = 0; way < 2; ++way) {
      state.store.copy33 = before;
      for (int e = 1; e <= 4; ++e) {
        const hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
        double angle = 0.0;
        ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, angle)) << c.name;
        hyst::detail::KeptResultantTarget target;
        hyst::KeepResultantTarget(el, floors, &angle, target);
        EXPECT_EQ(target.first != nullptr, c.floorElement > 0) << c.name;
        HysteresisState s;
        const double values[] = {0.3 * e - 0.7, -0.0, 0.11 * e, -0.4, 0.9 - 0.5 * e, 0.2 * e, -0.13, 1.5 - e};
        for (int k = 0; k < 4; ++k) s.R(41 + k) = values[k];
        for (int k = 0; k < 4; ++k) s.R(56 + k) = values[4 + k];
        s.R(45) = 0.25 * e - 0.6;
        s.R(46) = 0.125 * e - 0.3;
        s.R(64) = -0.2 * e;
        s.R(65) = 0.05 * e;
        hyst::MultiShearWork w;
        const hyst::detail::LocatedElements located{floors, levels, &angle, way == 0 ? &target : nullptr};
        hyst::StoreHysteresisState(state, el, 0, s, located);
        hyst::UpdateElementResultants(state, el, s, w, located);
      }
      after[way] = state.store.copy33;
    }
    EXPECT_EQ(std::memcmp(after[0].data(), after[1].data(), after[0].size() * sizeof(double)), 0) << c.name;
    EXPECT_EQ(after[1] != before, c.floorElement > 0) << c.name;
  }
}

// The kept target's keeps of the larger component and magnitude, two fields at once, keep what the
// looked-up target's keep field by field: with NaN on either side, magnitudes equal with the other
// sign (the held value stays), -0 against +0, infinities, denormals and squares that overflow; for
// elements along X, along Y and along neither (whose components are 0).
TEST_F(ModelFixture, KeptResultantTargetKeepsTheLargerOfOddValues) {
  ChainFrame(*this, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double odd[] = {nan, -0.0, 0.0, 0.5, -0.5, inf, -inf, 4.9e-324, -1e200, 1e200, 0.25, -3.0, 2.0};
  constexpr std::size_t n = std::size(odd);
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  for (const double angle : {0.0, 0.3, -2.0}) {
    for (const std::int16_t direction : {1, 2, 3}) {
      for (int deformations = 0; deformations <= 1; ++deformations) {
        state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(deformations);
        for (int j = 1; j <= 3; ++j) core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, angle);
        for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, 2);
        const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                              levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                              elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
        std::vector<hyst::detail::Fields> floors, levels;
        for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
        for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
        for (std::size_t round = 0; round < n; ++round) {
          SCOPED_TRACE("angle " + std::to_string(angle) + ", direction " + std::to_string(direction) +
                       ", deformations " + std::to_string(deformations) + ", round " + std::to_string(round));
          // Held values and the elements' slots both run through the odd values, each field and slot
          // meeting a different one from round to round.
          for (int f = 61; f <= 120; ++f)
            Put33(core::TABLE_FLEL, f, 2, 0, 0, odd[(round + static_cast<std::size_t>(f)) % n]);
          const std::vector<double> before = state.store.copy33;
          std::vector<double> after[2];
          for (int way = 0; way < 2; ++way) {
            state.store.copy33 = before;
            for (int e = 1; e <= 4; ++e) {
              hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
              double kept = 0.0;
              ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, kept));
              // The model's frames face X: the direction is set on the address alone, after the angle.
              el.at.item = direction;
              hyst::detail::KeptResultantTarget target;
              hyst::KeepResultantTarget(el, floors, &kept, target);
              ASSERT_NE(target.first, nullptr);
              HysteresisState s;
              for (int k = 41; k <= 45; ++k) s.R(k) = odd[(round * 3 + static_cast<std::size_t>(k + e)) % n];
              for (int k = 56; k <= 59; ++k) s.R(k) = odd[(round * 5 + static_cast<std::size_t>(k + 2 * e)) % n];
              hyst::MultiShearWork w;
              const hyst::detail::LocatedElements located{floors, levels, &kept, way == 0 ? &target : nullptr};
              hyst::UpdateElementResultants(state, el, s, w, located);
            }
            after[way] = state.store.copy33;
          }
          EXPECT_EQ(std::memcmp(after[0].data(), after[1].data(), after[0].size() * sizeof(double)), 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace elementupdatetest
