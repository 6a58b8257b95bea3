// The loading of an element's state and its store-back.
#include "ElementUpdateFixture.h"

namespace elementupdatetest {
namespace {

// ---- Store-back faults -----------------------------------------------------------------------

TEST_F(ModelFixture, FrameElementAtRestStoresZeroRatios) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  HysteresisState s;
  s.I(1) = 0;
  s.R(52) = 0.0;
  s.R(54) = 0.0;
  s.R(53) = 1.0;
  s.R(43) = 2.0;
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_FREL, 52, 1, 1, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_FREL, 54, 1, 1, 1), 0.0);
  EXPECT_EQ(R33(core::TABLE_FREL, 53, 1, 1, 1), 0.5);
}

TEST_F(ModelFixture, FrameElementEnergyGoesToItsFloorElementOnly) {
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  HysteresisState s;
  s.R(45) = 2.0;
  s.R(44) = 1.0;
  Put23(core::TABLE_FREL, 41, 1, 1, 1, 2);
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_FLEL, 79, 2), 1.0);
  // A blank floor-element number adds to no floor element.
  Put23(core::TABLE_FREL, 41, 1, 1, 1, 0);
  EXPECT_NO_THROW(hyst::StoreHysteresisState(state, at, 0, s));
  for (int e = 1; e <= 3; ++e) EXPECT_EQ(R33(core::TABLE_FLEL, 79, e), e == 2 ? 1.0 : 0.0);
}

TEST_F(ModelFixture, DeviceCodesKeepTheirRuleFields) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  Put33(core::TABLE_SWAY, 25, 1, 1, 0, 9.0);
  HysteresisState s;
  s.I(1) = 4000;
  s.R(25) = 1.0;
  s.R(45) = 3.0;
  hyst::StoreHysteresisState(state, at, 0, s);
  EXPECT_EQ(R33(core::TABLE_SWAY, 25, 1, 1), 9.0);
  EXPECT_EQ(R33(core::TABLE_SWAY, 15, 1, 1), 3.0);
}

// The rule path and the device path read a multi-shear-spring element and its springs apart in
// three ways their results were made with: a lever without its rotation (the model's floors
// have none here; an infinite lever makes the difference plain), the dependence row, and a
// direction's tiny cosine at a right angle.
TEST_F(ModelFixture, MultiShearReadingsKeepTheirDifferences) {
  const ElementAddress at{core::TABLE_MUSS, 1, 0, 0};
  Put25(core::TABLE_MUSS, 67, 1, 0, std::numeric_limits<double>::infinity());
  Put23(core::TABLE_MUSS, 43, 1, 0, 0, 1);  // from the base to floor 1
  Put23(core::TABLE_MUSS, 44, 1, 0, 0, 1);
  Put23(core::TABLE_MUSS, 6, 1, 0, 0, 4);
  vectors.V(7)[static_cast<std::size_t>(state.dofs.first[1] - 1)] = 2.0;
  const ElementAddress springAt{core::TABLE_MUSS_SPRING, 1, 1, 0};
  Put25(core::TABLE_MUSS_SPRING, 61, 1, 1, std::acos(-1.0) / 2.0);
  hyst::LoadContext lc{state, 10000, &vectors};
  const struct {
    const char* path;
    hyst::MultiShearReading how;
    bool deformationIsANumber;
    std::int16_t dependenceRow;
    bool tinyCosineKept;
  } cases[] = {{"rule", hyst::kRuleReading, true, 0, true}, {"device", hyst::kDeviceReading, false, 4, false}};
  for (const auto& c : cases) {
    hyst::MultiShearWork w;
    hyst::LoadMultiShearWork(lc, hyst::detail::At(state, at), c.how, w);
    EXPECT_EQ(std::isfinite(w.W(hyst::MSS_W_X_RELATIVE_DEFORMATION)), c.deformationIsANumber) << c.path;
    if (c.deformationIsANumber) {
      EXPECT_EQ(w.W(hyst::MSS_W_X_RELATIVE_DEFORMATION), 2.0) << c.path;
    }
    EXPECT_EQ(w.S(hyst::MSS_S_DEPENDENCE_ROW), c.dependenceRow) << c.path;
    hyst::MultiShearWork unit;
    unit.W(hyst::MSS_W_X_RELATIVE_DEFORMATION) = 1.0;
    HysteresisState s;
    hyst::ProjectShearSpringWork(hyst::detail::At(state, springAt), unit, c.how, true, s);
    EXPECT_EQ(s.R(hyst::kRelativeDeformation) != 0.0, c.tinyCosineKept) << c.path;
  }
}

// The state loads and the store-back take an element's fields straight from the copies' columns
// where they all lie there: the same slots and the same fields as through the record store, which
// a store without the copies of units 23, 25, 31 and 33 goes through.
TEST_F(ModelFixture, StateLoadAndStoreBackTheSameWithAndWithoutTheCopies) {
  struct Other : ModelFixture {
    void TestBody() override {}
  };
  Other filed;
  core::ComputeRecordStoreOffsets(filed.state, core::kEveryStoreCopy & ~(core::StoreCopyBit(23) | core::StoreCopyBit(25) |
                                                                         core::StoreCopyBit(31) | core::StoreCopyBit(33)));
  ASSERT_TRUE(filed.state.store.copy33.empty());
  ASSERT_FALSE(state.store.copy33.empty());
  struct Case {
    const char* name;
    ElementAddress at;
    bool full;
    int rates, drive, set;
    std::int16_t code;
    bool frameLoader = false;  // through the frame-model-1 loader (its loading mode L the drive)
  };
  const ElementAddress frame{core::TABLE_FREL, 1, 1, 1}, sway{core::TABLE_SWAY, 1, 1, 0};
  const Case cases[] = {
      {"frame element, displacement driven", frame, true, 2, 0, 0, 0},
      {"frame element, force driven, second set, code 95", frame, true, 2, 1, 1, 95},
      {"frame element, device code", frame, true, 2, 0, 0, 3000},
      {"frame element, elastic analysis, force driven", frame, false, 1, 1, 0, 0},
      {"frame element, elastic analysis", frame, false, 1, 0, 0, 0},
      {"sway spring, code 95", sway, true, 2, 0, 0, 95},
      {"sway spring, force driven, second set, code 1032", sway, true, 2, 1, 1, 1032},
      {"sway spring, elastic analysis", sway, false, 1, 0, 0, 0},
      {"frame loader, displacement driven", frame, true, 2, 0, 0, 0, true},
      {"frame loader, force driven, second set", frame, true, 2, 1, 1, 0, true},
      {"frame loader, elastic analysis, force driven", frame, false, 1, 1, 0, 0, true},
      {"frame loader, elastic analysis", frame, false, 1, 0, 0, 0, true},
  };
  auto fieldsOf = [](const core::CoreState& st, int kind, int unit) {
    return st.store.FieldsPerKind[static_cast<std::size_t>((kind - 1) * 20 + (unit - 21))];
  };
  for (const Case& c : cases) {
    HysteresisState after[2];
    std::vector<double> results[2];
    std::vector<std::int16_t> states[2];
    for (int way = 0; way < 2; ++way) {
      ModelFixture& m = way == 0 ? static_cast<ModelFixture&>(*this) : filed;
      const ElementAddress& at = c.at;
      m.state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(c.full ? 3 : 1);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 23); ++f)
        m.Put23(at.kind, f, at.item, at.sub1, at.sub2,
                static_cast<std::int16_t>(f == 21 ? c.code : (f == 41 ? 2 : (f == 45 && c.set == 1 ? 1 : 3 * f + 1))));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 31); ++f)
        core::RecordStorePutShort(m.state, 31, at.kind, f, at.item, at.sub1, at.sub2, static_cast<std::int16_t>(5 * f + 2));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 25); ++f)
        core::RecordStorePutReal(m.state, 25, at.kind, f, at.item, at.sub1, at.sub2, 0.5 * f + 0.25);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 33); ++f) m.Put33(at.kind, f, at.item, at.sub1, at.sub2, 0.125 - 1.5 * f);
      m.Put33(core::TABLE_FLEL, 20 * at.item + 59, 2, 0, 0, 7.0);
      HysteresisState& s = after[way];
      for (int n = 1; n <= HysteresisState::kFloatSlots; ++n) s.R(n) = 1.0 + 0.01 * n;
      for (int n = 1; n <= HysteresisState::kIntegerSlots; ++n) s.I(n) = static_cast<std::int16_t>(n);
      s.I(1) = c.code;
      hyst::LoadContext lc{m.state, 10000, &m.vectors};
      if (c.frameLoader) {
        hyst::FrameWork fw;
        for (std::size_t q = 0; q < fw.LV.size(); ++q) fw.LV[q] = {0.5 + q, -1.25 * q, 3.0 + q};
        fw.F2 = {4.0, 5.0, 6.0};
        fw.F4 = {7.0, 8.0, 9.0};
        hyst::LoadFrameElementModel1(lc, hyst::detail::Fields(m.state, at), hyst::ElementEnds{1, 2}, 0, c.drive, fw, s);
      } else {
        hyst::LoadElementHysteresisState(lc, at, c.rates, c.drive, c.set, s);
      }
      hyst::StoreHysteresisState(m.state, at, 0, s);
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 33); ++f) results[way].push_back(m.R33(at.kind, f, at.item, at.sub1, at.sub2));
      results[way].push_back(m.R33(core::TABLE_FLEL, 20 * at.item + 59, 2));
      for (int f = 1; f <= fieldsOf(m.state, at.kind, 31); ++f)
        states[way].push_back(core::RecordStoreGetShort(m.state, 31, at.kind, f, at.item, at.sub1, at.sub2));
    }
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(states[0], states[1]);
  }
}

// A force-driven spring takes its deformation from the force over both divisors, and its rates
// as differences over the step: (x - x0) / dt, then (v - v0) / dt, dt the step in seconds.
TEST_F(ModelFixture, ForceDrivenRatesAreDifferencesOverTheStep) {
  struct Case {
    std::int32_t stepMicroseconds;
    int rates;
    double deformation, velocity, acceleration;
  };
  // x0 = 0.5, v0 = 2.0; the force 3.0 (rates 1) or the increment 3.0 (rates 2) over 4.0 * 1.5 is 0.5.
  const Case cases[] = {
      {10000, 2, 1.0, 0.5 / 0.01, (0.5 / 0.01 - 2.0) / 0.01},
      {5000, 2, 1.0, 0.5 / 0.005, (0.5 / 0.005 - 2.0) / 0.005},
      {20000, 1, 0.5, 0.0 / 0.02, (0.0 - 2.0) / 0.02},
      {2500, 1, 0.5, 0.0 / 0.0025, (0.0 - 2.0) / 0.0025},
  };
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  Put33(core::TABLE_SWAY, core::RESULT_DEFORMATION, 1, 1, 0, 0.5);
  Put33(core::TABLE_SWAY, core::RESULT_DEFORMATION_VELOCITY, 1, 1, 0, 2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stepMicroseconds);
    HysteresisState s;
    s.R(hyst::kForce) = 3.0;
    s.R(hyst::kForceIncrement) = 3.0;
    s.R(hyst::kForceDivisor1) = 4.0;
    s.R(hyst::kForceDivisor2) = 1.5;
    hyst::LoadContext lc{state, c.stepMicroseconds, &vectors};
    hyst::LoadElementHysteresisState(lc, at, c.rates, 1, 0, s);
    EXPECT_DOUBLE_EQ(s.R(hyst::kDeformation), c.deformation);
    EXPECT_DOUBLE_EQ(s.R(hyst::kDeformationVelocity), c.velocity);
    EXPECT_DOUBLE_EQ(s.R(hyst::kDeformationAcceleration), c.acceleration);
  }
}

// The frame-model-1 loader's end values: the upper end's value less the lower end's, none below
// for an element from the ground, and 0 for an end outside a vector, whether the level vectors
// have one length or not.
TEST_F(ModelFixture, FrameLoaderEndValuesOutsideTheVectorsReadZero) {
  struct Case {
    const char* name;
    hyst::ElementEnds ends;
    int shortVector;  // this vector holds level 1 alone (below 0: all hold three levels)
  };
  const Case cases[] = {
      {"from the ground", {0, 2}, -1},
      {"between levels", {1, 3}, -1},
      {"upper end past the levels", {2, 4}, -1},
      {"lower end past the levels", {4, 2}, -1},
      {"no upper end", {1, 0}, -1},
      {"one vector shorter", {1, 3}, 5},
      {"an increment vector shorter", {1, 3}, 8},
  };
  const ElementAddress at{core::TABLE_FREL, 1, 1, 1};
  state.options(core::OPTION_ANALYSIS_KIND) = 3;
  const int slots[10] = {41, 42, 43, 44, 57, 58, 59, 82, 83, 84};
  for (const Case& c : cases) {
    hyst::FrameWork fw;
    for (std::size_t q = 0; q < fw.LV.size(); ++q) {
      const double b = static_cast<double>(q + 1);
      fw.LV[q] = {b, 10.0 * b, 100.0 * b};
      if (static_cast<int>(q) == c.shortVector) fw.LV[q].resize(1);
    }
    HysteresisState s;
    hyst::LoadContext lc{state, 10000, &vectors};
    hyst::LoadFrameElementModel1(lc, hyst::detail::Fields(state, at), c.ends, 0, 0, fw, s);
    for (std::size_t q = 0; q < 10; ++q) {
      auto level = [&](int j) { return j >= 1 && j <= static_cast<int>(fw.LV[q].size()) ? fw.LV[q][static_cast<std::size_t>(j - 1)] : 0.0; };
      const double expected = c.ends.lower >= 1 ? level(c.ends.upper) - level(c.ends.lower) : level(c.ends.upper);
      EXPECT_EQ(s.R(slots[q]), expected) << c.name << ", vector " << q + 1;
    }
  }
}

// A frame level's read kept for a case gives LoadSpringResponse's values bit for bit: in floors of
// X and Y and of X alone (whose absent Y and R read +0), in both directions, at angles and levers
// of either zero, not finite or ordinary, over values of either zero, huge, infinite and NaN, and
// at floors whose freedoms lie outside the vectors. A level facing neither direction is not kept.
TEST(KeptLevelRead, GivesTheLevelsLoadBitForBit) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double angles[] = {0.0, -0.0, 0.5, -2.0, inf, nan};
  const double levers[] = {0.0, -0.0, 2.5, -1e300, inf, nan};
  const double values[] = {0.0, -0.0, 0.25, -3.0, 1e308, -inf, nan, 7.5e-310};
  for (const bool y : {true, false}) {
    FloorModel model(y, true);
    core::CoreState& state = model.state;
    ASSERT_EQ(state.dofs.count[2] > 0, y);
    hyst::ResponseVectors vectors;
    std::size_t n = 0;
    for (auto& v : vectors.v) {
      v.resize(static_cast<std::size_t>(state.dofs.wholeOrder));
      for (double& x : v) x = values[n++ % std::size(values)];
    }
    hyst::LoadContext lc{state, 10000, &vectors};
    // Level 1 on floor 2, level 2 on floor 10, level 3 on a floor past the model's.
    const std::int16_t floors[3] = {2, 10, 40};
    for (int j = 1; j <= 3; ++j) core::RecordStorePutShort(state, 23, core::TABLE_FRMA, 1, 1, 1, j, floors[j - 1]);
    const auto spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA);
    for (const bool full : {false, true}) {
      state.options(core::OPTION_ANALYSIS_KIND) = full ? 3 : 0;
      for (std::size_t a = 0; a < std::size(angles); ++a) {
        for (int j = 1; j <= 3; ++j) {
          const double lever = levers[(a + static_cast<std::size_t>(j)) % std::size(levers)];
          core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 10, 1, 1, j, angles[a]);
          core::RecordStorePutReal(state, 25, core::TABLE_FRMA, 11, 1, 1, j, lever);
          SCOPED_TRACE(std::string(y ? "X and Y" : "X alone") + (full ? " full" : "") + " angle " +
                       std::to_string(angles[a]) + " lever " + std::to_string(lever) + " level " + std::to_string(j));
          for (const std::int16_t direction : {1, 2}) {
            // The direction is the level's item; the model's frames all face X, so its fields
            // are placed as X's and the direction is set on the address alone.
            hyst::detail::Fields el(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, spans);
            el.at.item = direction;
            hyst::KeptLevelRead kept;
            ASSERT_TRUE(hyst::KeepLevelRead(state, el, kept));
            HysteresisState expected, got;
            hyst::LoadSpringResponse(lc, el, expected);
            hyst::LoadKeptLevelResponse(lc, kept, got);
            EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "direction " << direction;
          }
          hyst::detail::Fields el(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, spans);
          el.at.item = 3;
          hyst::KeptLevelRead kept;
          EXPECT_FALSE(hyst::KeepLevelRead(state, el, kept));
        }
      }
    }
  }
}

// A frame element's store-back through the columns its caller keeps stores what the general
// store-back stores, and leaves the same state: in an analysis of kind 3 and not, with a rule whose
// work values go back and one whose do not, its energy going to its floor element through the kept
// target, through the located floor elements, and to none.
TEST_F(ModelFixture, FrameElementStoreThroughKeptColumnsStoresTheSame) {
  ChainFrame(*this, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto address = [](int kind, int sub2, int item, int sub1) {
    return ElementAddress{kind, static_cast<std::int16_t>(item), static_cast<std::int16_t>(sub1), static_cast<std::int16_t>(sub2)};
  };
  struct Case {
    const char* name;
    int full;           // analysis option 61
    std::int16_t code;  // the rule's code in the state
    int floorElement;   // of the elements; 0: none
    bool keptTarget;
  };
  const Case cases[] = {
      {"elastic, kept target", 0, 0, 2, true},
      {"elastic, located floor elements", 0, 0, 3, false},
      {"elastic, no floor element", 0, 0, 0, false},
      {"kind 3, a rule", 3, 95, 1, true},
      {"kind 3, a device code", 3, 3001, 2, false},
  };
  for (const Case& c : cases) {
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(c.full);
    for (int e = 1; e <= 4; ++e) Put23(core::TABLE_FREL, 41, 1, 1, e, static_cast<std::int16_t>(c.floorElement));
    const hyst::detail::Fields::KindSpans floorSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL),
                                          levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                          elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
    std::vector<hyst::detail::Fields> floors, levels;
    for (int e = 1; e <= 3; ++e) floors.emplace_back(state, address(core::TABLE_FLEL, 0, e, 0), floorSpans);
    for (int j = 1; j <= 3; ++j) levels.emplace_back(state, address(core::TABLE_FRMA, j, 1, 1), levelSpans);
    for (int e = 1; e <= 3; ++e)
      for (int f = 61; f <= 120; ++f) Put33(core::TABLE_FLEL, f, e, 0, 0, 0.5 * f - e);
    const std::vector<double> reals = state.store.copy33;
    const std::vector<std::int16_t> shorts = state.store.copy31;
    std::vector<double> realsAfter[2];
    std::vector<std::int16_t> shortsAfter[2];
    HysteresisState after[2];
    for (int way = 0; way < 2; ++way) {
      state.store.copy33 = reals;
      state.store.copy31 = shorts;
      for (int e = 1; e <= 4; ++e) {
        const hyst::detail::Fields el(state, address(core::TABLE_FREL, e, 1, 1), elementSpans);
        double angle = 0.0;
        ASSERT_TRUE(hyst::KeptFrameElementAngle(el, levels, angle)) << c.name;
        hyst::detail::KeptResultantTarget target;
        hyst::KeepResultantTarget(el, floors, &angle, target);
        HysteresisState& st = after[way];
        ClearHysteresisState(st);
        for (int k = 1; k <= 150; ++k) st.R(k) = k % 11 == 0 ? nan : 0.125 * k - e + (k % 3 == 0 ? -0.0 : 0.0);
        st.R(42) = 0.0;  // a ratio over a motion of 0
        for (int k = 1; k <= 30; ++k) st.I(k) = static_cast<std::int16_t>(3 * k - e);
        st.I(1) = c.code;
        const hyst::detail::LocatedElements located{floors, levels, &angle, c.keptTarget ? &target : nullptr};
        if (way == 0) hyst::StoreHysteresisState(state, el, 0, st, located);
        else hyst::StoreFrameElementState(state, el, hyst::detail::HeldFields(el), st, located);
      }
      realsAfter[way] = state.store.copy33;
      shortsAfter[way] = state.store.copy31;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << c.name;
    EXPECT_EQ(shortsAfter[0], shortsAfter[1]) << c.name;
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0) << c.name;
    EXPECT_NE(realsAfter[0], reals) << c.name;
  }
}

}  // namespace
}  // namespace elementupdatetest
