// The maxima with their times and the time histories: every fast way writes what the plain writer
// writes.
#include "ElementUpdateFixture.h"
#include "solvercore/historyfields.h"

namespace elementupdatetest {
namespace {

// ---- Maxima and histories ------------------------------------------------------------------

TEST_F(ModelFixture, MaximumKeepsMagnitudeAndFirstTime) {
  const struct {
    std::int32_t time;
    double value;
    double max;
    std::int32_t at;
  } steps[] = {{100, 5.0, 5.0, 100}, {200, -7.0, 7.0, 200}, {300, 7.0, 7.0, 200}, {400, 6.0, 7.0, 200}};
  for (const auto& st : steps) {
    hyst::UpdateResponseMaxima(state, core::TABLE_SWAY, st.time, 1, 1, 0, {{2, st.value}});
    EXPECT_EQ(R33(core::TABLE_SWAY, 2, 1, 1), st.max);
    EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, 2, 1, 1, 0), st.at);
  }
}

// An element's maxima keep the same fields and times whichever way the element was located: by its
// address, located alone, or with its kind's spans as the step driver locates it (whose columns
// the maxima then take as they were located).
TEST_F(ModelFixture, ElementMaximaTheSameHoweverTheElementIsLocated) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_SWAY);
  ASSERT_GE(hyst::detail::Fields(state, at, spans).LocatedColumnOf<double>(33).fields, 5);
  ASSERT_GE(hyst::detail::Fields(state, at, spans).LocatedColumnOf<std::int32_t>(32).fields, 5);
  ASSERT_EQ(hyst::detail::Fields(state, at).LocatedColumnOf<double>(33).fields, -1);
  hyst::MultiShearWork w;
  const struct {
    std::int32_t time;
    double r41, r45;
  } steps[] = {{100, 2.0, -3.0}, {200, -5.0, 1.0}, {300, 4.0, 6.0}};
  std::vector<double> kept[3];
  std::vector<std::int32_t> times[3];
  for (int way = 0; way < 3; ++way) {
    for (int f = 1; f <= 5; ++f) {
      Put33(core::TABLE_SWAY, f, 1, 1, 0, 0.0);
      core::RecordStorePutResultLong(state, 32, core::TABLE_SWAY, f, 1, 1, 0, 0);
    }
    for (const auto& st : steps) {
      HysteresisState s;
      s.R(41) = st.r41;
      s.R(45) = st.r45;
      if (way == 0) {
        hyst::UpdateElementMaxima(state, st.time, at, 0, s, w);
      } else {
        const hyst::detail::Fields el = way == 1 ? hyst::detail::Fields(state, at) : hyst::detail::Fields(state, at, spans);
        hyst::UpdateElementMaxima(state, st.time, el, 0, s, w);
      }
    }
    for (int f = 1; f <= 5; ++f) {
      kept[way].push_back(R33(core::TABLE_SWAY, f, 1, 1));
      times[way].push_back(core::RecordStoreGetResultLong(state, 32, core::TABLE_SWAY, f, 1, 1, 0));
    }
  }
  EXPECT_EQ(kept[0][0], 5.0);
  EXPECT_EQ(times[0][0], 200);
  EXPECT_EQ(kept[0][4], 6.0);
  EXPECT_EQ(times[0][4], 300);
  for (int way = 1; way < 3; ++way) {
    EXPECT_EQ(kept[way], kept[0]) << way;
    EXPECT_EQ(times[way], times[0]) << way;
  }
}

// A floor element's maxima keep each field on its own, however neighbouring fields are compared:
// only a value of a larger size replaces the kept one (its size, the time with it); an equal size,
// a value or a kept maximum that is not a number, and -0 against +0 leave both as they were. The
// cases cycle over the fields, so that the two fields of every neighbouring pair meet different
// ones; the element is located as the step driver locates it and by its address.
TEST_F(ModelFixture, FloorElementMaximaKeepEachFieldOnItsOwn) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    double kept, value;
  } cases[] = {
      {0.0, 1.5},
      {2.0, -1.0},
      {-3.0, 3.0},
      {nan, 5.0},
      {1.0, nan},
      {-0.0, 0.0},
      {0.0, -1e-320},
      {5.0, -inf},
      {inf, 7.0},
      {-2.0, -2.5},
      {4.0, 4.5},
  };
  std::vector<int> fields;
  for (int j = 0; j < 3; ++j) {
    for (int q = 1; q <= 4; ++q) fields.push_back(20 * j + q);
    for (int q = 6; q <= 9; ++q) fields.push_back(20 * j + q);
    if (j < 2)
      for (int q = 11; q <= 13; ++q) fields.push_back(20 * j + q);
  }
  fields.push_back(54);
  const ElementAddress at{core::TABLE_FLEL, 1, 0, 0};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
  const std::int32_t before = 50, time = 300;
  auto bits = [](double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (int way = 0; way < 2; ++way) {
    for (std::size_t shift = 0; shift < 2; ++shift) {  // each case in either place of a pair
      hyst::MultiShearWork w;
      HysteresisState s;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto& c = cases[(k + shift) % std::size(cases)];
        Put33(core::TABLE_FLEL, fields[k], 1, 0, 0, c.kept);
        core::RecordStorePutResultLong(state, 32, core::TABLE_FLEL, fields[k], 1, 0, 0, before);
        w.W(fields[k]) = c.value;
      }
      if (way == 0) {
        const hyst::detail::Fields el(state, at, spans);
        const hyst::KeptMaxima kept = hyst::KeepMaxima(el);
        ASSERT_NE(kept.maxima.first, nullptr);
        hyst::UpdateKeptMaxima<core::TABLE_FLEL>(state, time, el, kept, 0, s, w);
      } else {
        hyst::UpdateElementMaxima(state, time, at, 0, s, w);
      }
      for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto& c = cases[(k + shift) % std::size(cases)];
        const bool grows = std::fabs(c.kept) < std::fabs(c.value);
        EXPECT_EQ(bits(R33(core::TABLE_FLEL, fields[k], 1)), bits(grows ? std::fabs(c.value) : c.kept))
            << "field " << fields[k] << ", way " << way << ", shift " << shift;
        EXPECT_EQ(core::RecordStoreGetResultLong(state, 32, core::TABLE_FLEL, fields[k], 1, 0, 0), grows ? time : before)
            << "field " << fields[k] << ", way " << way << ", shift " << shift;
      }
    }
  }
}

TEST(OutputSteps, OnlyWholeIntervalsInsideTheWindow) {
  const hyst::HistoryOutputWindow w{1, 1000, 5000, 1500};
  const struct {
    std::int32_t t;
    bool out;
  } cases[] = {{999, false}, {1000, true}, {2000, false}, {2500, true}, {4000, true}, {5500, false}};
  for (const auto& c : cases) EXPECT_EQ(hyst::IsOutputStep(w, c.t), c.out) << c.t;
  EXPECT_FALSE(hyst::IsOutputStep({0, 1000, 5000, 1500}, 1000));
  EXPECT_FALSE(hyst::IsOutputStep({1, 1000, 5000, 0}, 1000));
  EXPECT_FALSE(hyst::IsOutputStep({1, 1000, 5000, -10}, 1000));
}

TEST_F(ModelFixture, SpringHistoryWrittenOnlyAtOutputSteps) {
  const ElementAddress at{core::TABLE_SWAY, 1, 1, 0};
  const hyst::HistoryOutputWindow window{1, 0, 100000, 20000};
  HysteresisState s;
  hyst::MultiShearWork w;
  s.R(45) = 4.5;
  s.I(16) = -2;
  hyst::WriteElementHistories(state, 20000, window, at, 0, s, w);
  s.R(45) = 8.0;
  hyst::WriteElementHistories(state, 30000, window, at, 0, s, w);  // not an output step
  EXPECT_FLOAT_EQ(static_cast<float>(core::TimeHistoryGetReal(state, 20000, 0, 20000, 38, 10, 8, 1)), 4.5f);
  EXPECT_EQ(core::TimeHistoryGetShort(state, 20000, 0, 20000, 36, 10, 2, 1), -2);
  EXPECT_EQ(core::TimeHistoryGetReal(state, 40000, 0, 20000, 38, 10, 8, 1), 0.0);
  // The second sway spring has no history output: nothing is written, nothing fails.
  EXPECT_NO_THROW(hyst::WriteElementHistories(state, 20000, window, ElementAddress{core::TABLE_SWAY, 1, 2, 0}, 0, s, w));
}

// Element histories written through a step image (straight into its block where the block holds
// the step already) land byte for byte where the writer's own puts land them without an image: the
// sway spring's states and values and the floor element's 30 fields, items in either order, the
// same item twice in a step, a step written again later, values beyond the range and not a number.
TEST_F(ModelFixture, ElementHistoriesThroughAStepImageLandWhereDirectPutsLand) {
  const ElementAddress sway{core::TABLE_SWAY, 1, 1, 0}, floorElement{core::TABLE_FLEL, 2, 0, 0};
  // clang-format off
  struct Write { std::int32_t step; bool floor; double value; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Write writes[] = {
      {0, false, 1.5},  {0, true, -2.25},  {1, true, 3e11},   {1, false, 1e-12}, {2, false, nan},
      {2, true, 4.0},   {2, false, -5.5},  {1, true, -7.0},   {3, true, 8.0},    {3, false, -1e11},
  };
  // clang-format on
  for (int run = 1; run <= 2; ++run) {  // 1: each item's puts straight to the files, 2: through an image
    if (run == 2) core::OpenResultFiles(state, 0, 2, 1);
    core::TimeHistoryStepImage image;
    const hyst::HistoryOutputWindow window{1, 0, 100000, 20000, run == 2 ? &image : nullptr};
    for (const Write& wr : writes) {
      HysteresisState s;
      hyst::MultiShearWork w;
      for (int k = 1; k <= 60; ++k) {
        w.W(k) = wr.value * k;
        s.R(k) = -wr.value * k;
      }
      s.R(101) = wr.value;
      s.R(102) = 2.0 * wr.value;
      s.I(15) = static_cast<std::int16_t>(wr.step + 1);
      s.I(16) = static_cast<std::int16_t>(-wr.step);
      hyst::WriteElementHistories(state, wr.step * 20000, window, wr.floor ? floorElement : sway, 0, s, w);
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, run, 1);
  }
  for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
    const std::string direct = testsupport::ReadBytes(dir.file(std::string("W01") + part));
    EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << part;
    EXPECT_EQ(testsupport::ReadBytes(dir.file(std::string("W02") + part)), direct) << part;
  }
}

// The step image keeps where each item's values go from one output step to the next. What it
// keeps must not outlive the case, nor a change of the window: each phase below writes the same
// items in the same order through one image (which has learned them) and straight to the files,
// and the files must agree. The second case gives the sway spring's output number to the other X
// sway spring, so that a place kept from the first case would write the first spring's values
// over the other's.
TEST_F(ModelFixture, StepImagePlacesFollowTheCaseAndTheWindow) {
  const ElementAddress sway1{core::TABLE_SWAY, 1, 1, 0}, sway2{core::TABLE_SWAY, 1, 2, 0},
      floorElement{core::TABLE_FLEL, 2, 0, 0};
  auto& positions = state.store.PositionMap;
  const std::size_t swayBase = static_cast<std::size_t>(state.store.layout.historyBase[core::TABLE_SWAY]);
  const std::vector<std::int32_t> original = positions;
  struct Phase {
    bool swapped;     // the other X sway spring has the output number
    std::int32_t t0;  // the window's start from the third step on (the first two start at 0)
  };
  const Phase phases[] = {{false, 0}, {true, 0}, {false, 20000}, {true, 40000}};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each phase makes its own
  int caseNumber = 0;
  for (const Phase& phase : phases) {
    const double phaseValue = 100.0 * static_cast<double>(&phase - phases);
    positions = original;
    if (phase.swapped) std::swap(positions[swayBase + 1], positions[swayBase + 2]);
    for (int way = 0; way < 2; ++way) {  // 0: straight to the files, 1: through the image
      ++caseNumber;
      core::OpenResultFiles(state, 0, caseNumber, 1);
      for (int step = 0; step < 5; ++step) {
        const std::int32_t t0 = step < 2 ? 0 : phase.t0;
        const std::int32_t t = t0 + step * 20000;
        const hyst::HistoryOutputWindow window{1, t0, 200000, 20000, way == 1 ? &image : nullptr};
        for (const ElementAddress& at : {sway2, sway1, floorElement}) {
          HysteresisState s;
          hyst::MultiShearWork w;
          const double value = 1.0 + step + 10.0 * at.sub1 + phaseValue;
          for (int k = 1; k <= 60; ++k) {
            w.W(k) = value * k;
            s.R(k) = -value * k;
          }
          s.I(15) = static_cast<std::int16_t>(step + at.sub1);
          hyst::WriteElementHistories(state, t, window, at, 0, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 1, 1, " case " + std::to_string(caseNumber));
  }
}

// The floors' histories written all at once (as the step's output writes them) land byte for byte
// where each floor's own write lands them straight in the files, each floor's values read at its
// own freedoms: through a step image or not, with the relative or the absolute quantities, floors
// without an output number left out in between, the building written before them, and values
// beyond the range, not a number, tiny and -0 at some freedoms.
TEST(FloorHistories, AllFloorsAtOnceWriteWhatEachFloorWrites) {
  const double odd[] = {3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::infinity()};
  for (int relative = 0; relative <= 1; ++relative) {
    for (const bool y : {true, false}) {  // floors of X and Y, and of X alone
      testsupport::ScratchDir dir;
      core::CoreState state;
      core::ModelCountTables counts;
      coretest::InitState(state, dir.path());
      core::HeaderImage header = coretest::SmallModel(state.limits, counts);
      header.SetWord(2, y ? 1 : 0);
      header.SetWord(5, y ? 1 : 0);
      header.SetCounts(counts);
      header.DeriveItemCounts(counts);
      header.SetHistoryOutput(core::TABLE_BUILDING, 1, 1);
      // Floors 1, 2, 4, 7 and 10, numbered out of their order.
      const int floors[] = {1, 2, 4, 7, 10}, numbers[] = {3, 1, 5, 2, 4};
      for (int k = 0; k < 5; ++k) header.SetHistoryOutput(core::TABLE_FLOR, floors[k], numbers[k]);
      core::CreateModelWorkFiles(state, header, counts);
      state.options(core::OPTION_ROCKING_ACCUMULATION) = relative;
      const int floorCount = state.header(core::HEADER_FLOORS);
      ASSERT_EQ(floorCount, 10);
      hyst::ResponseVectors vectors;
      const struct {
        bool image, together;
      } ways[] = {{false, false}, {false, true}, {true, false}, {true, true}};
      for (int way = 1; way <= 4; ++way) {
        core::OpenResultFiles(state, 0, way, 1);
        core::TimeHistoryStepImage image;
        const hyst::HistoryOutputWindow window{1, 0, 100000, 20000, ways[way - 1].image ? &image : nullptr};
        constexpr int kSteps = 4;
        auto value = [](int step, std::size_t vector, std::size_t i) {
          return (step + 1) * 1000.0 + static_cast<double>(vector) * 100.0 + static_cast<double>(i) + 0.25;
        };
        for (int step = 0; step < kSteps; ++step) {
          for (std::size_t k = 0; k < vectors.v.size(); ++k) {
            vectors.v[k].assign(static_cast<std::size_t>(state.dofs.wholeOrder), 0.0);
            for (std::size_t i = 0; i < vectors.v[k].size(); ++i) vectors.v[k][i] = value(step, k, i);
          }
          // From the third step on, odd values at the second and fourth floors' freedoms.
          if (step >= 2)
            for (std::size_t k = 0; k < vectors.v.size(); ++k)
              for (const std::size_t i : {std::size_t{1}, std::size_t{3}, std::size_t{11}})
                if (i < vectors.v[k].size())
                  vectors.v[k][i] = odd[(k + i + static_cast<std::size_t>(step)) % std::size(odd)];
          const std::int32_t t = step * 20000;
          hyst::WriteFloorHistories(state, t, window, core::TABLE_BUILDING, 1, vectors);
          if (ways[way - 1].together)
            hyst::WriteStoreyHistories(state, t, window, floorCount, vectors);
          else
            for (int k = 1; k <= floorCount; ++k)
              hyst::WriteFloorHistories(state, t, window, core::TABLE_FLOR, k, vectors);
        }
        image.Write(state);
        // A floor's X and Y values are those at its freedom in the X and Y groups.
        for (int k = 0; k < 5; ++k)
          for (int step = 0; step < 2; ++step) {
            auto expected = [&](std::size_t vector, int group) {
              if (state.dofs.count[static_cast<std::size_t>(group)] < 1) return 0.0f;  // an absent group
              const int dof = floors[k] + state.dofs.first[static_cast<std::size_t>(group)] - 1;
              return static_cast<float>(value(step, vector, static_cast<std::size_t>(dof - 1)));
            };
            auto field = [&](int f) {
              return static_cast<float>(
                  core::TimeHistoryGetReal(state, step * 20000, 0, 20000, 38, core::TABLE_FLOR, f, numbers[k]));
            };
            EXPECT_EQ(field(1), expected(0, 1)) << way << " floor " << floors[k];
            EXPECT_EQ(field(2), expected(relative == 1 ? 4 : 1, 1)) << way << " floor " << floors[k];
            EXPECT_EQ(field(7), expected(relative == 1 ? 4 : 1, 2)) << way << " floor " << floors[k];
          }
        core::OpenResultFiles(state, 1, way, 1);
      }
      const std::string direct = testsupport::ReadBytes(dir.file(core::ResultFileName(1, "Stp03.KX5")));
      EXPECT_NE(direct.find_first_not_of('\0'), std::string::npos) << relative;
      for (int way = 2; way <= 4; ++way)
        EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(way, "Stp03.KX5"))), direct)
            << relative << (y ? "" : ", X alone") << " way " << way;
    }
  }
}

// Items that come in the same order at every output step go straight to their planned places from
// the second step on: there every value keeps the stored form a direct put gives it, beyond the
// range, not a number, tiny, -0 and denormal in any field, as written straight to the files.
TEST_F(ModelFixture, PlannedItemsKeepEveryValuesStoredForm) {
  const ElementAddress sway{core::TABLE_SWAY, 1, 1, 0}, floorElement{core::TABLE_FLEL, 2, 0, 0};
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -1e10, -std::numeric_limits<double>::infinity(),
                        2.5e-10, -7.0};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  for (int way = 0; way < 2; ++way) {     // 0: straight to the files, 1: through the image
    core::OpenResultFiles(state, 0, 2 + way, 1);
    for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
      const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, way == 1 ? &image : nullptr};
      for (const ElementAddress& at : {sway, floorElement}) {
        HysteresisState s;
        hyst::MultiShearWork w;
        // The odd value in every third field, moving along the fields from step to step.
        for (int k = 1; k <= 102; ++k) {
          const double plain = 0.25 * k + step;
          if (k <= 100) w.W(k) = (k + step) % 3 == 0 ? odd[step] : plain;
          s.R(k) = (k + step) % 3 == 1 ? odd[step] : -plain;
        }
        s.R(101) = odd[step];
        s.R(102) = -0.5 * step;
        s.I(15) = static_cast<std::int16_t>(step);
        hyst::WriteElementHistories(state, step * 20000, window, at, 0, s, w);
      }
    }
    image.Write(state);
    core::OpenResultFiles(state, 1, 2 + way, 1);
  }
  ExpectWaysWroteTheSame(dir, 2, 1);
}

// The writers for an element whose kind and mode the caller knows (the frame's levels and
// elements, the floor elements) write what the general writer writes for it: each item's values,
// every odd value's stored form and a frame element's states and output load, through a step
// image (its plan learned at the first step and followed after) and straight to the files.
struct KnownKindHistoryFixture : ModelFixture {
  KnownKindHistoryFixture() {
    state.files.CloseAll();
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(3, 2, 1);                 // floor element 2
    image.SetHistoryOutput(core::TABLE_FRMA, 1, 1);  // the frame's first level
    image.SetHistoryOutput(core::TABLE_FREL, 1, 1);  // the frame's first element
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
};

TEST_F(KnownKindHistoryFixture, KnownKindWritersWriteWhatTheGeneralWriterWrites) {
  using Writer = void (*)(core::CoreState&, std::int32_t, const hyst::HistoryOutputWindow&, const ElementAddress&,
                          const HysteresisState&, const hyst::MultiShearWork&);
  const ElementAddress level{core::TABLE_FRMA, 1, 1, 1}, element{core::TABLE_FREL, 1, 1, 1},
      floorElement{core::TABLE_FLEL, 2, 0, 0};
  // In the order a step's passes write them: levels, elements (mode 0), their output loads (mode 1),
  // floor elements.
  const struct {
    ElementAddress at;
    int mode;
    Writer known;
  } items[] = {
      {level, 0, &hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>},
      {element, 0, &hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>},
      {element, 1, &hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>},
      {floorElement, 0, &hyst::WriteOutputStepHistories<core::TABLE_FLEL, 0>},
  };
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -7.0};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(relative);
    for (int way = 0; way < 4; ++way) {  // bit 0: the known-kind writers, bit 1: through the image
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, (way & 2) != 0 ? &image : nullptr};
        for (const auto& item : items) {
          HysteresisState s;
          hyst::MultiShearWork w;
          // The odd value in every third field, moving along the fields from step to step.
          for (int k = 1; k <= 102; ++k) {
            const double plain = 0.25 * k + step + item.mode;
            if (k <= 100) w.W(k) = (k + step) % 3 == 0 ? odd[step] : plain;
            s.R(k) = (k + step) % 3 == 1 ? odd[step] : -plain;
          }
          s.I(15) = static_cast<std::int16_t>(step);
          s.I(16) = static_cast<std::int16_t>(-step);
          if ((way & 1) != 0) item.known(state, step * 20000, window, item.at, s, w);
          else hyst::WriteElementHistories(state, step * 20000, window, item.at, item.mode, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 3, 3, " relative " + std::to_string(relative));
  }
}

// A model of ten floors of X alone and three floor elements, whose histories go to output numbers
// 1 and 2 for elements 1 and 3 (element 2 has none); the base where asked.
struct FloorWalkModel {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  FloorWalkModel(bool y, bool base) {
    coretest::InitState(state, dir.path());
    core::HeaderImage image = FloorImage(state, counts, y, base);
    image.SetHistoryOutput(core::TABLE_FLEL, 1, 1);
    image.SetHistoryOutput(core::TABLE_FLEL, 3, 2);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
  ~FloorWalkModel() { state.files.CloseAll(); }
  // Floor element e between floors lower (0: the base, or the ground without one) and upper.
  void Ends(int e, std::int16_t lower, std::int16_t upper) {
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 1, e, 0, 0, lower);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 2, e, 0, 0, upper);
    core::RecordStorePutShort(state, 23, core::TABLE_FLEL, 3, e, 0, 0, 1);
  }
  // The floor elements located as the step driver locates them, with their kept ends and maxima.
  struct Located {
    std::vector<hyst::detail::Fields> elements;
    std::vector<hyst::KeptFloorElementEnds> ends;
    std::vector<hyst::KeptMaxima> maxima;
    hyst::detail::Fields::KindSpans spans;
  };
  Located Locate() {
    Located l;
    l.spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FLEL);
    for (int e = 1; e <= 3; ++e) {
      l.elements.emplace_back(state, ElementAddress{core::TABLE_FLEL, static_cast<std::int16_t>(e), 0, 0}, l.spans);
      l.ends.emplace_back();
      l.ends.back().kept = hyst::FloorElementEndsOf(state, l.elements.back(), l.ends.back().ends);
      l.maxima.push_back(hyst::KeepMaxima(l.elements.back()));
    }
    return l;
  }
};

// The floor elements' one walk leaves every result field, every maximum and its time and every
// history byte as the passes one after another leave them: mode 1 (after the resultants' clear)
// before the other elements write their shares and the transfer its products, then mode 2, the
// maxima and the histories element by element. Over steps whose vectors, shares and products hold
// signed zeros, NaNs, infinities, denormals and values beyond the stored range; with the lower end a
// floor, the base and the ground; relative and not; output steps and steps between them; the
// products put by the transfer or left for the walk to put. The first output step learns the
// histories' plan, and element 2 without a history breaks the chain of planned places at every step.
TEST(FloorElementWalk, LeavesWhatThePassesOneAfterAnotherLeave) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, 4.9e-324, -4.9e-324, 1e308,
                           -3.0, 3e11, 1e-12, -1e10, 2e-10, 7.25, -1e11, 0.125, -6.5, 1e10};
  constexpr std::size_t n = std::size(values);
  // The fields the other elements' passes write, and those the transfer's products go to.
  const int shares[] = {66, 67, 68, 69, 71, 79, 86, 87, 88, 89, 91, 99, 106, 107, 108, 109};
  const int transferTo[2] = {73, 93};
  auto bits = [](double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const bool base : {false, true}) {
    for (const int relative : {0, 1}) {
      SCOPED_TRACE(std::string(base ? "base" : "no base") + (relative == 1 ? ", relative" : ""));
      FloorWalkModel model(false, base);
      core::CoreState& state = model.state;
      state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(relative);
      model.Ends(1, 0, 1);
      model.Ends(2, 1, 2);
      model.Ends(3, 3, 5);
      FloorWalkModel::Located l = model.Locate();
      hyst::FloorElementWalks walks;
      hyst::PlanFloorElementWalks(l.elements, l.ends, l.maxima, walks);
      ASSERT_TRUE(walks.ready);
      // Maxima and times before the steps: each field in turn some value, the times 5.
      for (int e = 1; e <= 3; ++e)
        for (int f = 1; f <= 54; ++f) {
          core::RecordStorePutReal(state, 33, core::TABLE_FLEL, f, e, 0, 0, values[(3 * f + e) % n] * 0.5);
          core::RecordStorePutResultLong(state, 32, core::TABLE_FLEL, f, e, 0, 0, 5);
        }
      const std::vector<double> reals = state.store.copy33;
      const std::vector<std::int32_t> longs = state.store.copy32;
      std::vector<std::vector<double>> realsAfter;
      std::vector<std::vector<std::int32_t>> longsAfter;
      core::TimeHistoryStepImage image;
      core::OpenResultFiles(state, 1, 1, 1);  // the model's case: each way makes its own
      for (int way = 0; way < 2; ++way) {     // 0: the passes, 1: the walk
        core::OpenResultFiles(state, 0, 2 + way, 1);
        state.store.copy33 = reals;
        state.store.copy32 = longs;
        for (int step = 0; step < 14; ++step) {
          const std::int32_t time = 10000 * step;
          const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
          const bool output = hyst::IsOutputStep(window, time);
          hyst::ResponseVectors vectors;
          for (std::size_t k = 0; k < 7; ++k) {
            std::vector<double>& x = vectors.v[k];
            x.resize(static_cast<std::size_t>(state.dofs.wholeOrder));
            for (std::size_t i = 0; i < x.size(); ++i)
              x[i] = values[(static_cast<std::size_t>(step) * 3 + k * 7 + i * 11) % n];
          }
          ASSERT_TRUE(hyst::FloorElementWalksFit(walks, vectors, true));
          // The walk's clear leaves the fields it writes, which hold the step before's values.
          ASSERT_TRUE(hyst::ClearFloorElementResultants(l.spans, l.elements, way == 1));
          auto putShares = [&] {
            for (int e = 1; e <= 3; ++e)
              for (std::size_t k = 0; k < std::size(shares); ++k)
                core::RecordStorePutReal(state, 33, core::TABLE_FLEL, shares[k], e, 0, 0,
                                         values[(static_cast<std::size_t>(step) * 5 + k * 3 + static_cast<std::size_t>(e)) % n]);
          };
          std::array<std::vector<double>, 2> products;
          for (std::size_t pass = 0; pass < 2; ++pass)
            for (std::size_t e = 0; e < 3; ++e)
              products[pass].push_back(values[(static_cast<std::size_t>(step) * 7 + pass * 5 + e) % n]);
          auto putProducts = [&] {
            for (int e = 1; e <= 3; ++e)
              for (std::size_t pass = 0; pass < 2; ++pass)
                core::RecordStorePutReal(state, 33, core::TABLE_FLEL, transferTo[pass], e, 0, 0,
                                         products[pass][static_cast<std::size_t>(e - 1)]);
          };
          const bool walkPuts = step % 3 != 1;  // the walk puts the products, or they lie in the fields
          if (way == 0) {
            const HysteresisState s;
            hyst::MultiShearWork w;
            hyst::ClearElementWork(w);
            hyst::UpdateFloorElementsRelative(state, l.elements, l.ends, vectors, s, w, true);
            putShares();
            putProducts();
            hyst::ClearElementWork(w);
            for (std::size_t k = 0; k < 3; ++k) {
              hyst::UpdateFloorElementResponse(state, l.elements[k], 2, vectors, w, true);
              hyst::UpdateKeptMaxima<core::TABLE_FLEL>(state, time, l.elements[k], l.maxima[k], 0, s, w);
              if (output) hyst::WriteOutputStepHistories<core::TABLE_FLEL, 0>(state, time, window, l.elements[k].at, s, w);
            }
            realsAfter.push_back(state.store.copy33);
            longsAfter.push_back(state.store.copy32);
          } else {
            putShares();
            if (!walkPuts) putProducts();
            hyst::UpdateFloorElementsInOneWalk(state, time, window, output, l.elements, walks, vectors,
                                               walkPuts ? &products : nullptr);
            const std::vector<double>& want = realsAfter[static_cast<std::size_t>(step)];
            for (std::size_t i = 0; i < want.size(); ++i)
              ASSERT_EQ(bits(state.store.copy33[i]), bits(want[i])) << "step " << step << ", unit 33 record " << i;
            ASSERT_EQ(state.store.copy32, longsAfter[static_cast<std::size_t>(step)]) << "step " << step;
          }
        }
        image.Write(state);
        core::OpenResultFiles(state, 1, 2 + way, 1);
      }
      for (const char* part : {"Stp01.KX5", "Stp03.KX5"}) {
        const std::string passes = testsupport::ReadBytes(model.dir.file(core::ResultFileName(2, part)));
        EXPECT_EQ(testsupport::ReadBytes(model.dir.file(core::ResultFileName(3, part))), passes) << part;
      }
      const std::string passes = testsupport::ReadBytes(model.dir.file(core::ResultFileName(2, "Stp03.KX5")));
      EXPECT_NE(passes.find_first_not_of('\0'), std::string::npos);
    }
  }
}

// The walk is planned only where every floor element can take it, and taken only at a step whose
// vectors hold every freedom it reads and whose resultants were cleared at once.
TEST(FloorElementWalk, PlannedAndTakenOnlyWhereEveryElementFits) {
  const struct {
    const char* what;
    bool y;
    int unkept;         // 0, or the element whose ends are not kept
    int withoutMaxima;  // 0, or the element whose maxima are not kept
    int shorter;        // how much shorter than the reach the vectors are (negative: longer)
    bool cleared;
    bool ready, fits;
  } cases[] = {
      {"X alone", false, 0, 0, 0, true, true, true},
      {"vectors longer than the reach", false, 0, 0, -3, true, true, true},
      {"vectors one short", false, 0, 0, 1, true, true, false},
      {"resultants cleared one by one", false, 0, 0, 0, false, true, false},
      {"floors of X and Y", true, 0, 0, 0, true, false, false},
      {"ends of element 2 not kept", false, 2, 0, 0, true, false, false},
      {"maxima of element 3 not kept", false, 0, 3, 0, true, false, false},
  };
  for (const auto& c : cases) {
    FloorWalkModel model(c.y, true);
    model.Ends(1, 0, 1);
    model.Ends(2, 1, 2);
    model.Ends(3, 3, 9);
    FloorWalkModel::Located l = model.Locate();
    if (c.unkept > 0) l.ends[static_cast<std::size_t>(c.unkept - 1)].kept = false;
    if (c.withoutMaxima > 0) l.maxima[static_cast<std::size_t>(c.withoutMaxima - 1)] = {};
    hyst::FloorElementWalks walks;
    hyst::PlanFloorElementWalks(l.elements, l.ends, l.maxima, walks);
    EXPECT_EQ(walks.ready, c.ready) << c.what;
    // The furthest freedom read: floor 9's X or the base's X (element 1's lower end).
    const core::DofGroups& g = model.state.dofs;
    const std::size_t reach = static_cast<std::size_t>(std::max<int>(g.first[1] + 9 - 1, g.first[4]));
    if (c.ready) {
      EXPECT_EQ(walks.reach, reach) << c.what;
    }
    hyst::ResponseVectors vectors;
    for (std::size_t k = 0; k < 7; ++k)
      vectors.v[k].assign(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(reach) - (k == 4 ? c.shorter : 0)), 1.0);
    EXPECT_EQ(hyst::FloorElementWalksFit(walks, vectors, c.cleared), c.fits) << c.what;
  }
}

// A frame's levels, its elements and their output loads written as runs (each item after one that
// went straight takes the next planned place without the plan's checks) write what the general
// writer writes, states included: element 3 has no history, so its runs break there; at steps 4 and
// 7 the levels come out of turn (3 before 2), so the plan is learned anew in the middle of a run;
// the values go beyond the stored range, not a number, tiny, -0 and denormal.
struct ChainedHistoryFixture : ModelFixture {
  ChainedHistoryFixture() {
    state.files.CloseAll();
    core::HeaderImage image = SmallModelImage();
    image.SetHistoryOutput(3, 2, 1);  // floor element 2
    for (int j = 1; j <= 3; ++j) image.SetHistoryOutput(core::TABLE_FRMA, j, j);
    image.SetHistoryOutput(core::TABLE_FREL, 1, 1);
    image.SetHistoryOutput(core::TABLE_FREL, 2, 2);
    image.SetHistoryOutput(core::TABLE_FREL, 4, 3);
    core::CreateModelWorkFiles(state, image, counts);
    core::OpenResultFiles(state, 0, 1, 1);
  }
};

TEST_F(ChainedHistoryFixture, RunsOfLevelsElementsAndOutputLoadsWriteWhatTheGeneralWriterWrites) {
  const double odd[] = {1.5, 3e11, -1e11, std::numeric_limits<double>::quiet_NaN(), 1e-12, -0.0,
                        std::numeric_limits<double>::denorm_min(), 1e10, -7.0, 2.5e-10};
  auto level = [](int j) { return ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}; };
  auto element = [](int e) { return ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}; };
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(relative);
    for (int way = 0; way < 3; ++way) {  // 0: the general writer to the files; 1: known kinds, image; 2: runs
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      for (int step = 0; step < static_cast<int>(std::size(odd)); ++step) {
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, way > 0 ? &image : nullptr};
        const std::int32_t time = step * 20000;
        // Item k's values: the odd value in every third field, moving along the fields from step to step.
        auto fill = [&](int k, HysteresisState& s, hyst::MultiShearWork& w) {
          for (int f = 1; f <= 102; ++f) {
            const double plain = 0.25 * f + step - 3.0 * k;
            if (f <= 100) w.W(f) = (f + step + k) % 3 == 0 ? odd[step] : plain;
            s.R(f) = (f + step + k) % 3 == 1 ? odd[step] : -plain;
          }
          s.I(15) = static_cast<std::int16_t>(step);
          s.I(16) = static_cast<std::int16_t>(k);
        };
        const bool outOfTurn = step == 4 || step == 7;
        const int levels[3] = {1, outOfTurn ? 3 : 2, outOfTurn ? 2 : 3};
        hyst::HistoryChain levelChain, elementChain, loadChain;
        for (const int j : levels) {
          HysteresisState s;
          hyst::MultiShearWork w;
          fill(j, s, w);
          if (way == 0) hyst::WriteElementHistories(state, time, window, level(j), 0, s, w);
          if (way == 1) hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>(state, time, window, level(j), s, w);
          if (way == 2) hyst::WriteOutputStepHistories<core::TABLE_FRMA, 0>(state, time, window, level(j), s, w, levelChain);
        }
        for (int mode = 0; mode <= 1; ++mode) {
          for (int e = 1; e <= 4; ++e) {
            HysteresisState s;
            hyst::MultiShearWork w;
            fill(10 * mode + e, s, w);
            if (way == 0) hyst::WriteElementHistories(state, time, window, element(e), mode, s, w);
            else if (mode == 0 && way == 1) hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>(state, time, window, element(e), s, w);
            else if (mode == 0) hyst::WriteOutputStepHistories<core::TABLE_FREL, 0>(state, time, window, element(e), s, w, elementChain);
            else if (way == 1) hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, element(e), s, w);
            else hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, element(e), s, w, loadChain);
          }
        }
        HysteresisState s;
        hyst::MultiShearWork w;
        fill(99, s, w);
        hyst::WriteElementHistories(state, time, window, ElementAddress{core::TABLE_FLEL, 2, 0, 0}, 0, s, w);
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
    }
    ExpectWaysWroteTheSame(dir, caseNumber - 2, 2, " relative " + std::to_string(relative));
  }
}

// A frame's output loads in one pass leave the state, every maximum and its time and every history
// byte as the loader, the maxima and the writer element by element: in an analysis of kind 3 and
// not, with an element whose upper end lies outside the products (its load 0), one whose maxima are
// not kept (found at each step), loads of either sign that pass the kept maxima and do not, NaN and
// values beyond the stored range; output steps and steps between them.
TEST_F(ChainedHistoryFixture, FrameOutputLoadsInOnePassAsElementByElement) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double loads[] = {1.5, -2.5, 3e11, nan, -0.0, 0.25, -7.0, 1e-12, 4.0, -4.5};
  const hyst::detail::Fields::KindSpans spans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
  std::vector<hyst::detail::Fields> elements;
  std::vector<hyst::KeptMaxima> maxima;
  for (int e = 1; e <= 4; ++e) {
    elements.emplace_back(state, ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}, spans);
    maxima.push_back(e == 3 ? hyst::KeptMaxima{} : hyst::KeepMaxima(elements.back()));
    ASSERT_EQ(maxima.back().maxima.first != nullptr, e != 3);
  }
  // Element 2's upper end, 9, lies past the products of 3.
  const std::vector<hyst::ElementEnds> ends{{0, 1}, {1, 9}, {2, 3}, {1, 2}};
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  for (const int full : {0, 3}) {
    state.options(core::OPTION_ANALYSIS_KIND) = static_cast<std::int16_t>(full);
    for (int e = 1; e <= 4; ++e) {
      Put33(core::TABLE_FREL, 10, 1, 1, e, e == 2 ? 3.0 : 0.0);
      core::RecordStorePutResultLong(state, 32, core::TABLE_FREL, 10, 1, 1, e, 7);
    }
    const std::vector<double> reals = state.store.copy33;
    const std::vector<std::int32_t> longs = state.store.copy32;
    std::vector<double> realsAfter[2];
    std::vector<std::int32_t> longsAfter[2];
    HysteresisState after[2];
    for (int way = 0; way < 2; ++way) {  // 0: element by element, 1: one pass
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      state.store.copy33 = reals;
      state.store.copy32 = longs;
      HysteresisState& s = after[way];
      ClearHysteresisState(s);
      const hyst::MultiShearWork w;
      hyst::LoadContext lc{state, 10000, &vectors};
      for (int step = 0; step < 8; ++step) {
        const std::int32_t time = step * 10000;
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
        const bool output = hyst::IsOutputStep(window, time);
        hyst::FrameWork fw;
        for (std::size_t k = 0; k < 3; ++k) {
          fw.F6.push_back(loads[(static_cast<std::size_t>(step) * 3 + k) % std::size(loads)]);
          fw.F7.push_back(loads[(static_cast<std::size_t>(step) * 5 + k + 1) % std::size(loads)]);
        }
        ClearHysteresisState(s);
        if (way == 0) {
          hyst::HistoryChain chain;
          for (std::size_t k = 0; k < 4; ++k) {
            hyst::LoadFrameElementModel1(lc, elements[k], ends[k], 1, 0, fw, s);
            hyst::UpdateKeptMaxima<core::TABLE_FREL>(state, time, elements[k], maxima[k], 1, s, w);
            if (output)
              hyst::WriteOutputStepHistories<core::TABLE_FREL, 1>(state, time, window, elements[k].at, s, w, chain);
          }
        } else {
          hyst::UpdateFrameOutputLoads(state, time, window, output, elements, ends, maxima, fw, s, w);
        }
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
      realsAfter[way] = state.store.copy33;
      longsAfter[way] = state.store.copy32;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << "full " << full;
    EXPECT_EQ(longsAfter[0], longsAfter[1]) << "full " << full;
    EXPECT_EQ(std::memcmp(&after[0], &after[1], sizeof after[0]), 0) << "full " << full;
    EXPECT_NE(longsAfter[0], longs) << "full " << full;
    for (const char* part : {"Stp01.KX5", "Stp03.KX5"})
      EXPECT_EQ(testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber, part))),
                testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber - 1, part))))
          << part << " full " << full;
    const std::string written = testsupport::ReadBytes(dir.file(core::ResultFileName(caseNumber, "Stp03.KX5")));
    EXPECT_NE(written.find_first_not_of('\0'), std::string::npos) << "full " << full;
  }
}

// A level's or frame element's maxima and history in one call keep and write what the two calls
// one after the other do: levels and elements whose maxima are kept and one of each whose are not
// (found at each step), relative and not, values that pass the kept maxima and do not, NaN and
// values beyond the stored range, output steps and steps between them, the histories as runs.
TEST_F(ChainedHistoryFixture, MaximaAndHistoryInOneCallAsInTwo) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double odd[] = {1.5, -2.5, 3e11, nan, -0.0, 0.25, -7.0, 1e-12, 4.0, -4.5, 9.0};
  const hyst::detail::Fields::KindSpans levelSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FRMA),
                                        elementSpans = hyst::detail::Fields::SpansOf(state, core::TABLE_FREL);
  std::vector<hyst::detail::Fields> levels, elements;
  std::vector<hyst::KeptMaxima> levelMaxima, elementMaxima;
  for (int j = 1; j <= 3; ++j) {
    levels.emplace_back(state, ElementAddress{core::TABLE_FRMA, 1, 1, static_cast<std::int16_t>(j)}, levelSpans);
    levelMaxima.push_back(j == 2 ? hyst::KeptMaxima{} : hyst::KeepMaxima(levels.back()));
  }
  for (int e = 1; e <= 4; ++e) {
    elements.emplace_back(state, ElementAddress{core::TABLE_FREL, 1, 1, static_cast<std::int16_t>(e)}, elementSpans);
    elementMaxima.push_back(e == 4 ? hyst::KeptMaxima{} : hyst::KeepMaxima(elements.back()));
  }
  core::TimeHistoryStepImage image;
  core::OpenResultFiles(state, 1, 1, 1);  // the fixture's case: each way makes its own
  int caseNumber = 1;
  const std::vector<double> reals = state.store.copy33;
  const std::vector<std::int32_t> longs = state.store.copy32;
  for (int relative = 0; relative <= 1; ++relative) {
    state.options(core::OPTION_ROCKING_ACCUMULATION) = static_cast<std::int16_t>(relative);
    std::vector<double> realsAfter[2];
    std::vector<std::int32_t> longsAfter[2];
    for (int way = 0; way < 2; ++way) {  // 0: two calls, 1: one
      core::OpenResultFiles(state, 0, ++caseNumber, 1);
      state.store.copy33 = reals;
      state.store.copy32 = longs;
      const hyst::MultiShearWork w;
      for (int step = 0; step < 9; ++step) {
        const std::int32_t time = step * 10000;
        const hyst::HistoryOutputWindow window{1, 0, 1000000, 20000, &image};
        const bool output = hyst::IsOutputStep(window, time);
        auto run = [&](auto kind, const std::vector<hyst::detail::Fields>& items,
                       const std::vector<hyst::KeptMaxima>& maxima) {
          constexpr int kKind = decltype(kind)::value;
          hyst::HistoryChain chain;
          for (std::size_t k = 0; k < items.size(); ++k) {
            HysteresisState s;
            for (int f = 1; f <= 102; ++f) {
              const double plain = 0.5 * f * (step % 3 - 1) + static_cast<double>(k);
              s.R(f) = (f + step + static_cast<int>(k)) % 4 == 0 ? odd[static_cast<std::size_t>(step + f) % std::size(odd)]
                                                                 : plain;
            }
            s.I(15) = static_cast<std::int16_t>(step);
            s.I(16) = static_cast<std::int16_t>(k);
            if (way == 1) {
              hyst::KeepMaximaAndWrite<kKind>(state, time, window, output, items[k], maxima[k], s, w, chain);
              continue;
            }
            hyst::UpdateKeptMaxima<kKind>(state, time, items[k], maxima[k], 0, s, w);
            if (output) hyst::WriteOutputStepHistories<kKind, 0>(state, time, window, items[k].at, s, w, chain);
          }
        };
        run(std::integral_constant<int, core::TABLE_FRMA>{}, levels, levelMaxima);
        run(std::integral_constant<int, core::TABLE_FREL>{}, elements, elementMaxima);
      }
      image.Write(state);
      core::OpenResultFiles(state, 1, caseNumber, 1);
      realsAfter[way] = state.store.copy33;
      longsAfter[way] = state.store.copy32;
    }
    EXPECT_EQ(std::memcmp(realsAfter[0].data(), realsAfter[1].data(), realsAfter[0].size() * sizeof(double)), 0)
        << "relative " << relative;
    EXPECT_EQ(longsAfter[0], longsAfter[1]) << "relative " << relative;
    EXPECT_NE(longsAfter[0], longs) << "relative " << relative;
    ExpectWaysWroteTheSame(dir, caseNumber - 1, 1, " relative " + std::to_string(relative));
  }
}

// The writers fill the history fields the layout names as filled, and no other: with every value
// they take other than 0, the fields of each kind's item that are not 0 are exactly those that
// HISTORY_WRITTEN_FIELDS lists (the states' likewise). A field a writer begins to fill, or one
// named without a writer filling it, fails here; the CSV tables' columns are checked against the
// same list.
TEST(HistoryFields, TheWritersFillTheFieldsTheLayoutNamesAndNoOther) {
  testsupport::ScratchDir dir;
  core::CoreState state;
  core::ModelCountTables counts;
  coretest::InitState(state, dir.path());
  core::HeaderImage header = coretest::SmallModel(state.limits, counts);
  for (int w = 1; w <= core::HEADER_DOF_SWITCHES; ++w) header.SetWord(w, 1);  // every freedom group
  header.SetWord(core::HEADER_SWAY_X, 1);
  header.SetWord(core::HEADER_ROCKING_X, 1);
  header.SetWord(core::HEADER_BASE_MSS_ELEMENTS, 1);
  header.SetWord(core::HEADER_BASE_TORSION_SPRINGS, 1);
  header.SetWord(core::HEADER_VERTICAL_SPRINGS, 1);
  header.SetCounts(counts);
  header.DeriveItemCounts(counts);
  // Item 1 of every kind (its first index in the kind's section) has output number 1.
  const int kinds[] = {core::TABLE_BUILDING, core::TABLE_FLOR, core::TABLE_FLEL, core::TABLE_MUSS,
                       core::TABLE_BMSS, core::TABLE_BATO, core::TABLE_SWAY, core::TABLE_ROCK,
                       core::TABLE_FRMA, core::TABLE_FREL, core::TABLE_VERT, core::TABLE_WAVE};
  for (int kind : kinds) header.SetHistoryOutput(kind, 1, 1);
  core::CreateModelWorkFiles(state, header, counts);
  core::OpenResultFiles(state, 0, 1, 1);
  // The building's maxima that its fifth fields show.
  for (int f : {75, 80, 86, 87}) core::RecordStorePutReal(state, 33, core::TABLE_BUILDING, f, 1, 0, 0, 0.5 * f);
  const hyst::HistoryOutputWindow window{1, 0, 100000, 20000};
  hyst::ResponseVectors vectors;
  for (std::size_t k = 0; k < vectors.v.size(); ++k) {
    vectors.v[k].resize(static_cast<std::size_t>(state.dofs.wholeOrder));
    for (std::size_t i = 0; i < vectors.v[k].size(); ++i) vectors.v[k][i] = 1.0 + 0.5 * static_cast<double>(k + i);
  }
  HysteresisState s;
  hyst::MultiShearWork w;
  for (int k = 1; k <= HysteresisState::kFloatSlots; ++k) s.R(k) = 2.0 + k;
  for (int k = 1; k <= static_cast<int>(w.w.size()); ++k) w.W(k) = 3.0 + k;
  s.I(15) = 1;
  s.I(16) = -2;
  hyst::WriteFloorHistories(state, 0, window, core::TABLE_BUILDING, 1, vectors);
  hyst::WriteFloorHistories(state, 0, window, core::TABLE_FLOR, 1, vectors);
  const ElementAddress elements[] = {{core::TABLE_FLEL, 1, 0, 0}, {core::TABLE_MUSS, 1, 0, 0}, {core::TABLE_BMSS, 1, 0, 0}, {core::TABLE_BATO, 1, 0, 0}, {core::TABLE_SWAY, 1, 1, 0}, {core::TABLE_ROCK, 1, 1, 0}, {core::TABLE_FRMA, 1, 1, 1}, {core::TABLE_FREL, 1, 1, 1}, {core::TABLE_VERT, 1, 0, 0}};
  for (const ElementAddress& at : elements) hyst::WriteElementHistories(state, 0, window, at, 0, s, w);
  // The frame element's output load, written after its own fields.
  hyst::WriteElementHistories(state, 0, window, {core::TABLE_FREL, 1, 1, 1}, 1, s, w);
  hyst::WriteSystemHistories(state, 0, window, core::TABLE_WAVE, 1, {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5});
  int named = 0;
  for (int kind : kinds) {
    for (int unit : {core::UNIT_HISTORY_REAL, core::UNIT_HISTORY_SHORT}) {
      for (int field = 1; field <= core::HistoryFieldCount(unit, kind); ++field) {
        const double value = unit == core::UNIT_HISTORY_REAL
                                 ? core::TimeHistoryGetReal(state, 0, 0, 20000, unit, kind, field, 1)
                                 : core::TimeHistoryGetShort(state, 0, 0, 20000, unit, kind, field, 1);
        const bool written = core::HistoryFieldWritten(unit, kind, field);
        named += written;
        EXPECT_EQ(value != 0.0, written) << "kind " << kind << " unit " << unit << " field " << field << ": " << value;
      }
    }
  }
  EXPECT_GT(named, 150);
  core::OpenResultFiles(state, 1, 1, 1);
  state.files.CloseAll();
}

}  // namespace
}  // namespace elementupdatetest
