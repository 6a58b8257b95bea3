// Restoring-force definitions applied to elements of a small model, and the skeleton blocks
// built from the records.
#include "precheck/restoringforce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "precheck/definitionconverters.h"
#include "solvercore/recordstore.h"

namespace {

using precheck_test::RunFixture;
using namespace core;

// clang-format off
const std::vector<std::string> kModel = {
    "*Disp", "1,1", "*Flor", "3", "*FlorElem", "3", "*Fram", "2,2", "*FramMaEl", "1,1,2,3,3", "*FramMaEl", "2,1,2,3,3",
    "*Sway", "2,2", "*Rock", "2,2", "*Vert", "2", "*MuSS", "2", "*BaseMuSS", "2", "*FlorTors", "1,3,2",
    "*BaseTors", "2", "*Rest", "8",
};
// clang-format on

struct Element {
  int kind, item, sub1, sub2;
};
constexpr Element kSway{TABLE_SWAY, 1, 1, 1};
constexpr Element kSway2{TABLE_SWAY, 1, 2, 1};
constexpr Element kFrame{TABLE_FREL, 1, 1, 1};

struct Definitions : ::testing::Test {
  RunFixture run;
  CoreState& c = run.state.core;
  DeviceCatalogueTables families;
  precheck::NumberedCatalogues numbered;

  void SetUp() override {
    run.WriteInputLines(kModel);
    run.ReadModel();
    ASSERT_EQ(run.state.report.errorCount, 0);
  }

  int16_t S(const Element& e, int field) {
    return RecordStoreGetShort(c, UNIT_MODEL_SHORT, e.kind, field, e.item, e.sub1, e.sub2);
  }
  double R(const Element& e, int field) {
    return RecordStoreGetReal(c, UNIT_MODEL_REAL, e.kind, field, e.item, e.sub1, e.sub2);
  }
  void SetS(const Element& e, int field, int16_t v) {
    RecordStorePutShort(c, UNIT_MODEL_SHORT, e.kind, field, e.item, e.sub1, e.sub2, v);
  }
  void SetR(const Element& e, int field, double v) {
    RecordStorePutReal(c, UNIT_MODEL_REAL, e.kind, field, e.item, e.sub1, e.sub2, v);
  }
  Element Def(int n) { return {TABLE_REST, n, 1, 1}; }
  void Define(int n, std::initializer_list<std::pair<int, int>> ints,
              std::initializer_list<std::pair<int, double>> reals) {
    for (const auto& [f, v] : ints) SetS(Def(n), f, static_cast<int16_t>(v));
    for (const auto& [f, v] : reals) SetR(Def(n), f, v);
  }
  int16_t Level() { return RecordStoreGetShort(c, UNIT_MODEL_SHORT, TABLE_BUILDING, 36, 1, 1, 1); }
  void SetLevel(int16_t v) { RecordStorePutShort(c, UNIT_MODEL_SHORT, TABLE_BUILDING, 36, 1, 1, 1, v); }
  void SetUnit(int16_t v) { RecordStorePutShort(c, UNIT_MODEL_SHORT, TABLE_BUILDING, 96, 1, 1, 1, v); }

  std::pair<int16_t, int16_t> Apply(const Element& e, int16_t n) {
    SetS(e, 1, n);
    int16_t code = -1, flag = -1;
    precheck::ApplyRestoringForceDefinition(run.state, e.kind, e.item, e.sub1, e.sub2, n, families, numbered, code,
                                            flag);
    return {code, flag};
  }
  void Skeleton(const Element& e, int16_t code) {
    precheck::InitModelSkeleton(run.state, e.kind, e.item, e.sub1, e.sub2, code, families);
  }
  // The report's lines without the summary.
  std::vector<std::string> Errors() {
    std::vector<std::string> lines = run.ReportLines();
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
};

TEST_F(Definitions, Code11BecomesCode10AndWritesBackIntoTheDefinition) {
  Define(3, {{1, 11}, {2, 5}}, {{1, 0.18}, {2, 2.0}, {3, 3.0}, {4, 6.0}, {5, 0.5}, {6, 0.7}, {7, 1.0}});
  const auto [code, flag] = Apply(kSway, 3);
  EXPECT_EQ(code, 10);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(S(kSway, 21), 10);
  EXPECT_EQ(S(kSway, 22), 1);
  EXPECT_EQ(S(kSway, 5), 0);
  EXPECT_NEAR(R(kSway, 41), 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(R(kSway, 42), 3.0);
  EXPECT_EQ(R(kSway, 43), 0.5);
  EXPECT_EQ(R(kSway, 47), 0.0);
  // The definition keeps its input and gains the converted values.
  EXPECT_EQ(S(Def(3), 1), 11);
  EXPECT_EQ(S(Def(3), 6), 1);
  EXPECT_EQ(R(Def(3), 1), 0.18);
  EXPECT_NEAR(R(Def(3), 11), 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(R(Def(3), 12), 3.0);
  EXPECT_EQ(R(Def(3), 13), 0.5);
  EXPECT_EQ(R(Def(3), 14), 0.7);
  // A second element of the same definition converts the same way.
  EXPECT_EQ(Apply(kSway2, 3).first, 10);
  EXPECT_NEAR(R(kSway2, 41), 1.0, 1e-15);
  EXPECT_EQ(run.state.report.errorCount, 0);
}

TEST_F(Definitions, ModelCodesPassUnchanged) {
  Define(1, {{1, 10}, {2, 4}, {10, 7}}, {{1, 250.0}, {20, 3.5}});
  const auto [code, flag] = Apply(kSway, 1);
  EXPECT_EQ(code, 10);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(S(kSway, 22), 4);
  EXPECT_EQ(S(kSway, 30), 7);
  EXPECT_EQ(R(kSway, 41), 250.0);
  EXPECT_EQ(R(kSway, 60), 3.5);
}

TEST_F(Definitions, DeviceFlagByConvertedCode) {
  const struct {
    int16_t input, flag;
  } cases[] = {{10, 0}, {999, 0}, {1000, 1}, {1199, 1}, {1200, 0}, {2099, 1}, {3099, 1}, {4050, 1}, {5099, 1}, {5100, 0}};
  for (const auto& k : cases) {
    Define(2, {{1, k.input}}, {});
    EXPECT_EQ(Apply(kSway, 2).second, k.flag) << k.input;
    EXPECT_EQ(S(kSway, 5), k.flag) << k.input;
  }
}

// A VED1 set of the 1032 catalogue with entry 2: three Maxwell branches, a temperature set giving 1
// and limits that clamp nothing.
void FillVed1(CatalogueTableSet& set) {
  set.integers[1] = 4;
  set.integers[21] = 1;
  set.integers[41] = 1;
  auto at = [&](int p) -> double& { return set.values[static_cast<size_t>(p - 1)]; };
  const double KA[3] = {3.0, 1.0, 0.0}, KB[3] = {0.5, 2.0, 4.0};
  for (int j = 1; j <= 3; ++j) {
    at(2 + 100 * (j - 1)) = KA[j - 1];
    at(2 + 100 * (j - 1) + 2500) = KB[j - 1];
  }
  for (int half : {0, 2500}) at(22 + 500 * 4 + half) = 9999.0;
  at(42) = 0.0;
  at(42 + 500) = 100.0;
  at(42 + 1000) = 0.0;
  at(42 + 1500) = 1000.0;
}

TEST_F(Definitions, ReanalysisLevelIsRaisedNeverLowered) {
  FillVed1(*families.Find(1032));
  Define(1, {{1, 1032}, {2, 2}, {3, 1}, {4, 0}, {5, 2}},
         {{1, 40.0}, {2, 2.0}, {3, 20.0}, {4, 1.0}, {5, 50.0}, {8, 1.5}, {9, 0.1}});
  Define(2, {{1, 3012}, {2, 1}, {3, 0}, {4, 1}}, {{1, 100.0}, {2, 10.0}, {3, 20.0}});
  Define(3, {{1, 1000}}, {});
  Define(4, {{1, 4001}}, {});
  SetLevel(0);
  EXPECT_EQ(Apply(kSway, 2).first, 3012);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Apply(kSway, 1).first, 1032);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(c.options(36), 2);
  EXPECT_EQ(Apply(kSway2, 2).first, 3012);
  EXPECT_EQ(Level(), 2);
  Apply(kSway2, 3);
  Apply(kSway2, 4);
  EXPECT_EQ(Level(), 2);
  // The 1032 record's stiffness and damping go back into the definition.
  EXPECT_NE(R(Def(1), 11), 0.0);
  EXPECT_EQ(R(Def(1), 11), R(kSway, 41));
  EXPECT_EQ(R(Def(1), 12), R(kSway, 42));
  EXPECT_EQ(R(Def(1), 1), 40.0);
  // A higher level given in the input stays.
  SetLevel(3);
  Apply(kSway, 1);
  EXPECT_EQ(Level(), 3);
  EXPECT_EQ(run.state.report.errorCount, 0);
}

TEST_F(Definitions, Catalogue10051GivesTheElementItsBilinearSkeleton) {
  NumberedCatalogueTable& t = *numbered.Find(10051);
  t.Integer(1, 1) = 8;
  t.Integer(1, 2) = 51;
  t.Value(1, 1) = 120.0;
  Define(5, {{1, 10051}, {2, 8}, {4, 1}}, {{1, 30.0}, {2, 0.0}, {3, 1.0}, {4, 2.0}});
  const auto [code, flag] = Apply(kSway, 5);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(S(kSway, 21), 0);
  EXPECT_EQ(S(kSway, 2), 1);
  EXPECT_EQ(S(kSway, 3), 1);
  EXPECT_EQ(S(kSway, 4), 1);
  EXPECT_NEAR(R(kSway, 11), 0.02, 1e-16);
  EXPECT_NEAR(R(kSway, 21), 50.0 * R(kSway, 26), 1e-12 * R(kSway, 21));
  EXPECT_GT(R(kSway, 26), 0.0);
  EXPECT_EQ(R(kSway, 22), 0.0);
  EXPECT_EQ(R(kSway, 16), 0.0);
  EXPECT_EQ(R(Def(5), 12), R(kSway, 21));
  EXPECT_EQ(R(Def(5), 15), R(kSway, 11));
  // A frame element of the second model takes the stiffnesses scaled by field 61 / field 101.
  SetS(kFrame, 45, 1);
  SetR(kFrame, 61, 3.0);
  SetR(kFrame, 101, 2.0);
  SetR(kFrame, 11, -7.0);
  Apply(kFrame, 5);
  EXPECT_EQ(R(kFrame, 106), 3.0 * R(kSway, 21) / 2.0);
  EXPECT_EQ(R(kFrame, 21), R(kSway, 21));  // the shear spring's own K1, which its rule runs on
  EXPECT_EQ(R(kFrame, 121), R(kSway, 11));
  EXPECT_EQ(R(kFrame, 26), R(kSway, 26));
  EXPECT_EQ(R(kFrame, 11), -7.0);  // the first model's fields stay
  EXPECT_EQ(run.state.report.errorCount, 0);
}

TEST_F(Definitions, MissingCatalogueEntriesAreReported) {
  numbered.Find(11101)->Integer(1, 1) = 4;  // rows 2-400 stay empty
  numbered.Find(10911)->Integer(1, 1) = 4;
  numbered.Find(13001)->Integer(1, 1) = 4;
  numbered.Find(10051)->Integer(1, 1) = 4;
  numbered.Find(10051)->Integer(1, 2) = 51;
  Define(1, {{1, 11101}, {2, 7}, {3, 1}, {4, 1}}, {{1, 1.0}, {7, 1.0}});
  Define(2, {{1, 11101}, {2, 0}, {4, 1}}, {{1, 1.0}, {7, 1.0}});
  Define(3, {{1, 10911}, {2, 9}}, {{1, 1.0}});
  Define(4, {{1, 13001}, {2, 6}}, {{1, 2.5}});
  Define(5, {{1, 10051}, {2, 0}, {4, 1}}, {{1, 1.0}, {3, 1.0}, {4, 1.0}});
  Define(6, {{1, 2001}, {3, 21}}, {{1, 1.0}});
  EXPECT_EQ(Apply(kSway, 1), std::make_pair(int16_t{0}, int16_t{0}));
  EXPECT_EQ(R(kSway, 41), 0.0);
  EXPECT_EQ(Apply(kSway, 2).first, 0);
  EXPECT_EQ(Apply(kSway, 3).first, 10911);  // not converted
  EXPECT_EQ(Apply(kSway, 4), std::make_pair(int16_t{3001}, int16_t{1}));
  EXPECT_EQ(R(kSway, 41), 2.5);  // the record keeps the definition's own floats
  EXPECT_EQ(R(kSway, 1), 0.0);
  EXPECT_EQ(Apply(kFrame, 5).first, 0);
  EXPECT_EQ(R(kFrame, 21), 0.0);
  EXPECT_EQ(Apply(kSway2, 6).first, 2001);
  EXPECT_EQ(run.state.report.errorCount, 6);
  const std::vector<std::string> expected = {
      "catalogue entry not found (kind 10, item 1-1-1, definition 1, code 11101, entry 7)",
      "catalogue entry not found (kind 10, item 1-1-1, definition 2, code 11101, entry 0)",
      "catalogue entry not found (kind 10, item 1-1-1, definition 3, code 10911, entry 9)",
      "catalogue entry not found (kind 10, item 1-1-1, definition 4, code 13001, entry 6)",
      "catalogue entry not found (kind 14, item 1-1-1, definition 5, code 10051, entry 0)",
      "catalogue entry not found (kind 10, item 1-2-1, definition 6, code 2001, entry 21)",
  };
  EXPECT_EQ(Errors(), expected);
}

TEST_F(Definitions, DeviceCodesConvertAndRaiseTheLevelTheyNeed) {
  NumberedCatalogueTable& t = *numbered.Find(10911);
  t.Integer(2, 1) = 31;
  for (int j = 1; j <= 6; ++j) t.Value(2, j) = 2.0 * j;
  Define(1, {{1, 93}}, {{1, 2.0}, {2, 3.0}});
  Define(2, {{1, 10911}, {2, 31}, {3, 1}, {4, 0}}, {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}});
  Define(3, {{1, 4000}}, {{1, 10.0}, {2, 1.0}, {3, 1.0}});
  Define(4, {{1, 1031}, {2, 5}}, {});  // material 5 has no constants
  const struct {
    int16_t n, code, flag, level;
  } cases[] = {{1, 92, 0, 0}, {2, 91, 0, 0}, {3, 4000, 1, 1}, {4, 1031, 1, 1}};
  SetR(kSway, 20, 1.5);
  for (const auto& k : cases) {
    SetLevel(0);
    EXPECT_EQ(Apply(kSway, k.n), std::make_pair(k.code, k.flag)) << k.n;
    EXPECT_EQ(S(kSway, 21), k.code) << k.n;
    EXPECT_EQ(Level(), k.level) << k.n;
  }
  // 93 with the element's factor 1.5: Q = 3 x 1.5, u = Q / 200.
  Apply(kSway, 1);
  EXPECT_DOUBLE_EQ(R(kSway, 41), 190.5 * 4.5 / 200.0);
  Apply(kSway, 2);
  EXPECT_EQ(R(kSway, 41), 10.0 * 2.0);
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("restoring-force definition refused (kind 10, item 1-1-1, definition 4, ", 0), 0u);
}

// A 1032 definition naming no catalogue entry (1 to 20) or no frequency rule (1 to 3) cannot be
// converted: refused, and the definition keeps what the engineer typed.
TEST_F(Definitions, ViscoelasticCatalogueDeviceOutsideItsCatalogueIsRefused) {
  FillVed1(*families.Find(1032));
  Define(1, {{1, 1032}, {2, 21}, {3, 1}, {5, 2}}, {{1, 40.0}, {2, 2.0}, {3, 20.0}, {4, 1.0}, {11, 7.0}});
  Define(2, {{1, 1032}, {2, 2}, {3, 4}, {5, 2}}, {{1, 40.0}, {2, 2.0}, {3, 20.0}, {4, 1.0}, {11, 7.0}});
  for (int16_t n : {1, 2}) {
    EXPECT_EQ(Apply(kSway, n).first, 1032) << n;
    EXPECT_EQ(R(Def(n), 11), 7.0) << n;
    EXPECT_EQ(R(Def(n), 1), 40.0) << n;
  }
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("restoring-force definition refused (kind 10, item 1-1-1, definition 1, ", 0), 0u);
  EXPECT_NE(errors[0].find("21"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("restoring-force definition refused (kind 10, item 1-1-1, definition 2, ", 0), 0u);
  EXPECT_NE(errors[1].find("4"), std::string::npos) << errors[1];
}

TEST_F(Definitions, ANumberBeyondTheDefinitionsIsReported) {
  SetS(kSway, 5, 1);
  SetR(kSway, 41, 4.0);
  for (int16_t n : {9, -2}) EXPECT_EQ(Apply(kSway, n), std::make_pair(int16_t{0}, int16_t{0}));
  EXPECT_EQ(S(kSway, 5), 0);
  EXPECT_EQ(R(kSway, 41), 4.0);
  const std::vector<std::string> expected = {
      "restoring-force definition not found (kind 10, item 1-1-1, definition 9)",
      "restoring-force definition not found (kind 10, item 1-1-1, definition -2)"};
  EXPECT_EQ(Errors(), expected);
}

// A definition that no line of a code with a layout filled (a code the solvers do not read, or
// no line at all) leaves the element without a restoring force: reported, not run silently.
TEST_F(Definitions, ADefinitionWithoutAUsableCodeIsReported) {
  SetS(kSway, 5, 1);
  Define(2, {}, {{1, 7.0}});
  EXPECT_EQ(Apply(kSway, 2), std::make_pair(int16_t{0}, int16_t{0}));
  EXPECT_EQ(S(kSway, 5), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "restoring-force definition without a usable code (kind 10, item 1-1-1, definition 2)"});
}

// A code the solvers read but have no device model for (5003) would run as no device at all:
// reported, on a spring and on a frame element alike.
TEST_F(Definitions, ACodeWithoutADeviceModelIsReported) {
  Define(3, {{1, 5003}, {2, 1}}, {{1, 2.0}, {16, 1.0}});
  for (const Element& e : {kSway, kFrame}) EXPECT_EQ(Apply(e, 3), std::make_pair(int16_t{0}, int16_t{0}));
  EXPECT_EQ(S(kSway, 5), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "restoring-force code without a device model (kind 10, item 1-1-1, definition 3, code 5003)",
                          "restoring-force code without a device model (kind 14, item 1-1-1, definition 3, code 5003)"}));
}

TEST_F(Definitions, Catalogue13001FillsTheElementsParameters) {
  NumberedCatalogueTable& t = *numbered.Find(13001);
  t.Integer(3, 1) = 6;
  for (int j = 1; j <= 20; ++j) t.Value(3, j) = 1.0 + j;
  Define(4, {{1, 13001}, {2, 6}, {4, 1}}, {{1, 2.5}, {4, 0.0}});
  EXPECT_EQ(Apply(kSway, 4), std::make_pair(int16_t{3001}, int16_t{1}));
  EXPECT_EQ(S(kSway, 21), 3001);
  EXPECT_EQ(S(kSway, 22), 6);
  for (int j = 1; j <= 15; ++j) EXPECT_EQ(R(kSway, j), 1.0 + j) << j;
  for (int j = 16; j <= 20; ++j) EXPECT_EQ(R(kSway, j), 0.0) << j;
  EXPECT_EQ(R(kSway, 41), 2.5);
}

TEST_F(Definitions, DivisionsByInputZerosAreReportedNotStored) {
  Define(1, {{1, 11}}, {{1, 0.0}, {2, 2.0}, {3, 3.0}, {4, 6.0}, {7, 1.0}});
  SetR(kSway, 41, -1.0);
  EXPECT_EQ(Apply(kSway, 1).first, 10);
  EXPECT_EQ(R(kSway, 41), -1.0);  // left as it was
  EXPECT_DOUBLE_EQ(R(kSway, 42), 3.0);
  EXPECT_EQ(R(Def(1), 11), 0.0);
  EXPECT_EQ(run.state.report.errorCount, 2);
  const std::vector<std::string> expected = {"Value not finite (kind 16, item 1-1-1, field 11)",
                                             "Value not finite (kind 10, item 1-1-1, field 41)"};
  EXPECT_EQ(Errors(), expected);
}

TEST_F(Definitions, Code82FillsOpenParametersFromTheElement) {
  SetR(kSway, 1, 100.0);
  SetR(kSway, 6, 6.0);
  SetR(kSway, 7, 7.0);
  SetR(kSway, 16, 0.3);
  SetR(kSway, 17, 0.2);
  SetR(kSway, 18, 0.1);
  Define(1, {{1, 82}}, {{1, 0.0}, {3, -1.0}, {4, 9.0}, {5, 0.0}});
  EXPECT_EQ(Apply(kSway, 1).first, 80);
  EXPECT_EQ(R(kSway, 41), 100.0);
  EXPECT_EQ(R(kSway, 42), 6.0);
  EXPECT_EQ(R(kSway, 43), 0.0);  // -1 states an explicit zero
  EXPECT_EQ(R(kSway, 44), 9.0);
  EXPECT_EQ(R(kSway, 45), 0.2);
  EXPECT_EQ(R(kSway, 49), 0.1);
  // The second model of a frame element takes its own fields.
  SetS(kFrame, 45, 1);
  for (const auto& [f, v] : std::vector<std::pair<int, double>>{
           {61, 4.0}, {101, 2.0}, {102, 5.0}, {105, 3.0}, {6, 6.0}, {126, 0.4}, {127, 0.5}, {128, 0.6}})
    SetR(kFrame, f, v);
  Apply(kFrame, 1);
  // G A' / L without the factor 3.0 (field 105), which the skeleton set-up applies.
  EXPECT_EQ(R(kFrame, 41), 2.0 * 5.0 / 4.0);
  EXPECT_EQ(R(kFrame, 43), 0.0);
  EXPECT_EQ(R(kFrame, 45), 0.5);
  EXPECT_EQ(R(kFrame, 49), 0.6);
}

// The values code 82 leaves to the member follow the skeleton input mode: with deformations and
// stiffnesses given (mode 3) the forces come from the deformations on the scaled stiffnesses (and
// are handed on before the force factor, which the skeleton set-up applies) and the ratios from
// the stiffnesses.
TEST_F(Definitions, Code82TakesTheValuesTheInputModeGives) {
  c.options(32) = 3;
  for (const auto& [f, v] : std::vector<std::pair<int, double>>{
           {1, 100.0}, {2, 20.0}, {3, 5.0}, {4, 1.5}, {10, 2.0}, {11, 0.4}, {12, 1.0}, {16, 0.9}, {17, 0.8}})
    SetR(kSway, f, v);
  Define(1, {{1, 82}}, {});
  EXPECT_EQ(Apply(kSway, 1).first, 80);
  EXPECT_EQ(R(kSway, 41), 100.0);
  EXPECT_DOUBLE_EQ(R(kSway, 43), 0.2);
  EXPECT_DOUBLE_EQ(R(kSway, 45), 0.05);
  EXPECT_DOUBLE_EQ(R(kSway, 42), 1.5 * 100.0 * 0.4 / 2.0);
  EXPECT_DOUBLE_EQ(R(kSway, 44), ((1.0 - 0.4) * 0.2 * 150.0 + 60.0) / 2.0);
}

TEST_F(Definitions, Code90WritesTheFrameMemberSkeleton) {
  SetR(kSway, 20, 1.0);
  // Bilinear, K0 = R1, yield force R2 R7, second stiffness R3 R6.
  Define(1, {{1, 90}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {7, 1}},
         {{1, 100.0}, {2, 5.0}, {3, 0.2}, {6, 50.0}, {7, 1.0}, {10, 1.0}});
  const auto [code, flag] = Apply(kSway, 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(S(kSway, 2), S(kSway, 28));
  EXPECT_EQ(S(kSway, 3), S(kSway, 29));
  EXPECT_EQ(S(kSway, 3), 1);
  EXPECT_EQ(R(kSway, 21), R(kSway, 51));
  EXPECT_EQ(R(kSway, 26), R(kSway, 52));
  EXPECT_EQ(R(kSway, 11), R(kSway, 54));
  EXPECT_EQ(R(Def(1), 11), R(kSway, 51));
  EXPECT_EQ(R(kSway, 21), 100.0);
  EXPECT_EQ(R(kSway, 26), 5.0);
  EXPECT_EQ(R(kSway, 22), 10.0);
  EXPECT_EQ(run.state.report.errorCount, 0);
}

// On the shear spring of a flexural-shear member the rule runs on K1 (field 21) beside the
// spring's shear-area values: both come from the definition, for code 90 and for the catalogue
// code 10051.
TEST_F(Definitions, DevicesGiveTheShearSpringItsStiffnesses) {
  SetS(kFrame, 45, 1);
  SetR(kFrame, 61, 350.0);
  SetR(kFrame, 101, 7000.0);
  // Trilinear, K0 = R1, forces at the break points, second and third stiffness R3 R6 and R5 R6.
  Define(1, {{1, 90}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {7, 1}},
         {{1, 400.0}, {2, 100.0}, {3, 0.2}, {4, 150.0}, {5, 0.05}, {6, 200.0}, {7, 1.0}, {10, 1.0}});
  EXPECT_EQ(Apply(kFrame, 1).first, 0);
  EXPECT_EQ(R(kFrame, 21), 400.0);
  EXPECT_EQ(R(kFrame, 22), 40.0);
  EXPECT_EQ(R(kFrame, 23), 10.0);
  EXPECT_DOUBLE_EQ(R(kFrame, 106), 350.0 * 400.0 / 7000.0);
  EXPECT_DOUBLE_EQ(R(kFrame, 107), 350.0 * 40.0 / 7000.0);
  EXPECT_EQ(R(kFrame, 26), 100.0);
  EXPECT_EQ(run.state.report.errorCount, 0);
}

// ---- Skeleton blocks -----------------------------------------------------------------------

struct Skeletons : Definitions {
  void Record(const Element& e, int16_t code, std::initializer_list<std::pair<int, int>> ints,
              std::initializer_list<double> reals) {
    SetS(e, 21, code);
    for (const auto& [n, v] : ints) SetS(e, 20 + n, static_cast<int16_t>(v));
    int n = 41;
    for (double v : reals) SetR(e, n++, v);
  }
  // Every skeleton field preset to a marker, to show what a family leaves alone.
  void Mark(const Element& e) {
    for (int f : {11, 12, 13, 16, 17, 18, 21, 22, 23, 24, 26, 27, 28, 29}) SetR(e, f, -99.0);
    SetS(e, 2, -9);
    SetS(e, 3, -9);
  }
  struct Field {
    int field;
    double value;
  };
  void Expect(const Element& e, std::initializer_list<Field> fields, const char* what) {
    for (const Field& f : fields)
      EXPECT_NEAR(R(e, f.field), f.value, 1e-12 * std::max(1.0, std::fabs(f.value))) << what << ": field " << f.field;
  }
};

TEST_F(Skeletons, SingleCurveFamilies) {
  Mark(kSway);
  Record(kSway, 10, {}, {250.0});
  Skeleton(kSway, 10);
  // clang-format off
  Expect(kSway, {{21, 250.0}, {11, 1e-10}, {26, 2.5e-8}, {12, 0}, {16, 0}, {17, 0}, {22, 0}, {23, 0}, {27, 0},
                 {13, -99}, {18, -99}, {24, -99}, {28, -99}, {29, -99}},
         "10");
  // clang-format on
  EXPECT_EQ(S(kSway, 2), -9);

  Mark(kSway);
  Record(kSway, 96, {}, {100.0, 50.0, 0.1});
  Skeleton(kSway, 96);
  Expect(kSway, {{11, 0.5}, {22, 10.0}, {26, 50.0}, {21, 100.0}, {16, 0.1}, {12, 0}, {17, 0}, {23, 0}, {27, 0}}, "96");

  Mark(kSway);
  Record(kSway, 97, {}, {200.0, 30.0, 2.0});
  Skeleton(kSway, 97);
  Expect(kSway, {{21, 200.0}, {26, 60.0}, {11, 0.3}, {12, 0}, {16, 0}, {22, 0}, {27, 0}, {28, -99}}, "97");
}

TEST_F(Skeletons, Hdk1EntryOutsideTheCatalogueIsAnError) {
  // The catalogue holds entries 1 to 20: 0 and 21 name none, and the skeleton stays unwritten.
  for (int16_t entry : {0, 21}) {
    Mark(kSway);
    Record(kSway, 300, {{1, 300}, {3, entry}, {4, 1}}, {0.2, 1.0});
    Skeleton(kSway, 300);
    Expect(kSway, {{11, -99}, {21, -99}, {26, -99}}, "HDK1 entry outside 1 to 20");
  }
  EXPECT_EQ(run.state.report.errorCount, 2);
  const std::vector<std::string> lines = Errors();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("catalogue entry not found (kind 10, item 1-1-1,"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("code 300, entry 0)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("code 300, entry 21)"), std::string::npos) << lines[1];
}

TEST_F(Skeletons, Code98WithItsGap) {
  Mark(kSway);
  Record(kSway, 98, {{2, 2}}, {1.0, 100.0, 50.0, 0.5, 80.0, 0.1});
  Skeleton(kSway, 98);
  // clang-format off
  Expect(kSway, {{11, 1.5}, {12, 2.1}, {22, 50.0}, {23, 10.0}, {18, 1.0}, {21, 100.0}, {26, 50.0}, {27, 80.0},
                 {16, 0.5}, {17, 0.1}},
         "98 type 2");
  // clang-format on
  EXPECT_EQ(S(kSway, 2), 13);
  EXPECT_EQ(S(kSway, 3), 2);

  Mark(kSway2);
  Record(kSway2, 98, {{2, 0}}, {1.0, 100.0, 50.0, 0.5, 80.0, 0.1});
  Skeleton(kSway2, 98);
  Expect(kSway2, {{11, 1.0}, {12, 0.0}, {22, 0.0}, {23, 0.0}}, "98 type 0");
  EXPECT_EQ(S(kSway2, 2), 13);
  EXPECT_EQ(S(kSway2, 3), 0);
}

TEST_F(Skeletons, Codes80And81FourBranches) {
  // G = 2 and E = 1.5 scale the stiffness and the forces.
  // clang-format off
  const struct {
    int16_t code, type;
    std::vector<double> record;
    std::vector<Field> fields;
  } cases[] = {
      {80, 3, {50.0, 10.0, 0.5, 20.0, 0.1, 25.0, -0.05, 5.0},
       {{21, 100.0}, {26, 15.0}, {27, 30.0}, {28, 37.5}, {29, 7.5}, {22, 50.0}, {11, 0.15}, {12, 0.45},
        {23, 10.0}, {13, 1.2}, {24, -5.0}, {16, -99}, {17, -99}}},
      {80, 1, {50.0, 10.0, 0.5, 20.0, 0.1, 25.0, -0.05, 5.0},
       {{21, 100.0}, {22, 50.0}, {11, 0.15}, {26, 15.0}, {27, 30.0}, {28, 37.5}, {29, 7.5}, {12, 0}, {13, 0},
        {23, 0}, {24, 0}}},
      // 81 gives the break displacements: D3 = 1.0, D4 = 2.0.
      {81, 3, {50.0, 10.0, 0.5, 20.0, 24.0, 1.0, 22.0, 2.0},
       {{21, 100.0}, {26, 15.0}, {27, 30.0}, {28, 36.0}, {29, 33.0}, {22, 50.0}, {11, 0.15}, {12, 0.45},
        {13, 1.0}, {23, 6.0 / 0.55}, {24, -3.0}, {56, 6.0 / 0.55 / 100.0}, {57, -0.03}}},
      {81, 1, {50.0, 10.0, 0.5, 20.0, 24.0, 1.0, 22.0, 2.0},
       {{21, 100.0}, {22, 50.0}, {11, 0.15}, {12, 0}, {13, 1.0}, {23, 0}, {24, 0}, {56, 0}, {57, 0}}},
  };
  // clang-format on
  for (const auto& k : cases) {
    Mark(kSway);
    SetR(kSway, 4, 2.0);
    SetR(kSway, 10, 1.5);
    SetS(kSway, 21, k.code);
    SetS(kSway, 22, k.type);
    for (size_t n = 0; n < k.record.size(); ++n) SetR(kSway, 41 + static_cast<int>(n), k.record[n]);
    Skeleton(kSway, k.code);
    const std::string what = std::to_string(k.code) + " type " + std::to_string(k.type);
    for (const Field& f : k.fields)
      EXPECT_NEAR(R(kSway, f.field), f.value, 1e-12 * std::max(1.0, std::fabs(f.value))) << what << " field " << f.field;
    EXPECT_EQ(S(kSway, 2), k.code);
    EXPECT_EQ(S(kSway, 3), k.type);
  }
  // A frame element of the second model takes its stiffness factor from field 105.
  SetS(kFrame, 45, 1);
  SetR(kFrame, 4, 2.0);
  SetR(kFrame, 105, 3.0);
  SetR(kFrame, 10, 1.0);
  Record(kFrame, 80, {{2, 1}}, {50.0, 10.0, 0.5});
  Skeleton(kFrame, 80);
  EXPECT_EQ(R(kFrame, 21), 150.0);
}

TEST_F(Skeletons, DivisionsByZeroAreReportedNotStored) {
  Mark(kSway);
  Record(kSway, 96, {}, {0.0, 50.0, 0.1});
  Skeleton(kSway, 96);
  EXPECT_EQ(R(kSway, 11), -99.0);
  EXPECT_EQ(R(kSway, 21), 0.0);
  Mark(kSway2);
  Record(kSway2, 81, {{2, 2}}, {64.0, 32.0, 0.5, 64.0, 80.0, 1.5});  // D3 = D2
  SetR(kSway2, 4, 1.0);
  SetR(kSway2, 10, 1.0);
  Skeleton(kSway2, 81);
  EXPECT_EQ(R(kSway2, 23), -99.0);
  const std::vector<std::string> expected = {"Value not finite (kind 10, item 1-1-1, field 11)",
                                             "Value not finite (kind 10, item 1-2-1, field 23)",
                                             "Value not finite (kind 10, item 1-2-1, field 56)"};
  EXPECT_EQ(Errors(), expected);
}

TEST_F(Skeletons, CodesWithoutAFamilyAndEntriesOutsideTheCatalogue) {
  for (int16_t code : {0, 99, 1000, 3001}) {
    Mark(kSway);
    Record(kSway, code, {}, {100.0, 50.0, 0.1});
    Skeleton(kSway, code);
    Expect(kSway, {{11, -99}, {21, -99}, {26, -99}}, "no family");
  }
  EXPECT_EQ(run.state.report.errorCount, 0);
  // Catalogue isolators whose entry number lies outside 1-20: nothing written, reported.
  SetS(kSway, 1, 4);
  for (int16_t code : {100, 110, 120, 130, 140, 150, 300}) {
    for (int16_t entry : {0, 21}) {
      Mark(kSway);
      Record(kSway, code, {{3, entry}, {4, 1}}, {100.0, 50.0});
      Skeleton(kSway, code);
      Expect(kSway, {{11, -99}, {21, -99}, {26, -99}}, "entry outside");
    }
  }
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 14u);
  EXPECT_EQ(errors[0], "catalogue entry not found (kind 10, item 1-1-1, definition 4, code 100, entry 0)");
  EXPECT_EQ(errors[1], "catalogue entry not found (kind 10, item 1-1-1, definition 4, code 100, entry 21)");
}

// One segment per table, over strains lo..hi, with coefficients c1, c2, ...
void Segment(CatalogueTableSet& set, int entry, int table, double lo, double hi, std::initializer_list<double> c) {
  set.Integer(entry, table) = 1;
  set.Value(entry, table, 1, 1) = lo;
  set.Value(entry, table, 1, 2) = hi;
  int k = 3;
  for (double v : c) set.Value(entry, table, 1, k++) = v;
}

TEST_F(Skeletons, Hdr1SpansTheTabulatedStrains) {
  // Secant stiffness (1 + 0.5 g) x 500 / 1000 x 1000 / 0.2 between the strains 0.1 and 2.5.
  for (int16_t code : {100, 201}) {
    CatalogueTableSet& set = *families.Find(code == 100 ? 100 : 101);
    for (int t = 1; t <= 3; ++t) Segment(set, 2, t, 0.1, 2.5, {1.0, 0.5});
    Mark(kSway);
    Record(kSway, code, {{3, 2}, {4, 1}, {5, 1}}, {0.2, 1000.0, 500.0});
    Skeleton(kSway, code);
    const double K1 = 1.05 * 2500.0, K3 = 2.25 * 2500.0, F1 = K1 * 0.02, F2 = K3 * 0.5;
    const double K2 = (F2 - F1) / 0.48;
    // clang-format off
    Expect(kSway, {{11, 0.02}, {12, 0.5}, {21, K1}, {22, K2}, {23, K3}, {26, F1}, {27, F2}, {16, K2 / K1},
                   {17, K3 / K1}, {13, -99}, {24, -99}},
           "HDR1");
    // clang-format on
  }
  EXPECT_EQ(run.state.report.errorCount, 0);
  // An unloading rule other than 1 and 2 is refused; the history codes accept any.
  Mark(kSway);
  Record(kSway, 100, {{3, 2}, {4, 1}, {5, 3}}, {0.2, 1000.0, 500.0});
  Skeleton(kSway, 100);
  Expect(kSway, {{11, -99}, {21, -99}}, "HDR1 rule 3");
  EXPECT_EQ(run.state.report.errorCount, 1);
}

TEST_F(Skeletons, Lpr1AndSnr1AtTheDesignStrain) {
  // Kd = 10 x 2 x 2, Qd = 4 x 3 x 2, Ku = 13 Kd, design strain 2.5 on a height of 0.2.
  for (int16_t code : {111, 140}) {
    CatalogueTableSet& set = *families.Find(code);
    Segment(set, 1, 1, 0.0, 3.0, {1.0});
    Segment(set, 1, 2, 0.0, 3.0, {1.0});
    set.Value(1, 3, 1, 3) = 5.0;
    set.Value(1, 3, 1, 4) = 6.0;
    set.Value(1, 3, 2, 3) = 50.0;
    set.Value(1, 3, 2, 4) = 60.0;
  }
  Mark(kSway);
  Record(kSway, 111, {{3, 1}, {4, 2}}, {0.2, 2.0, 3.0, 10.0, 4.0, 13.0, 2.5});
  Skeleton(kSway, 111);
  // clang-format off
  Expect(kSway, {{11, 0.05}, {12, 0.5}, {21, 520.0}, {22, 40.0}, {16, 40.0 / 520.0}, {26, 26.0}, {27, 44.0},
                 {23, -99}, {17, -99}},
         "LPR1");
  // clang-format on
  // SNR1 variant 2: the entry's stiffnesses 2 x 2 x (50, 60) of its second row less the
  // post-yield stiffness at a strain of 2, 40.
  Mark(kSway2);
  Record(kSway2, 140, {{3, 1}, {4, 2}, {5, 2}}, {0.2, 2.0, 3.0, 10.0, 4.0, 13.0, 2.5});
  Skeleton(kSway2, 140);
  // clang-format off
  Expect(kSway2, {{11, 0.05}, {12, 0.5}, {21, 680.0}, {22, 200.0}, {16, 200.0 / 680.0}, {26, 34.0}, {27, 124.0},
                  {56, 40.0}, {57, 200.0}, {58, 240.0}, {59, 160.0}, {60, 200.0}},
         "SNR1");
  // clang-format on
  // Without a variant nothing is added.
  Record(kSway2, 140, {{3, 1}, {4, 2}, {5, 0}}, {0.2, 2.0, 3.0, 10.0, 4.0, 13.0, 2.5});
  Skeleton(kSway2, 140);
  Expect(kSway2, {{21, 520.0}, {27, 44.0}, {56, 0.0}, {57, 0.0}, {59, 0.0}, {60, 0.0}}, "SNR1 no variant");
  EXPECT_EQ(run.state.report.errorCount, 0);
  // Variant 1 would deduct field 42 times n, an area, from the stiffnesses: refused, nothing written.
  Mark(kSway2);
  Record(kSway2, 140, {{3, 1}, {4, 2}, {5, 1}}, {0.2, 2.0, 3.0, 10.0, 4.0, 13.0, 2.5});
  Skeleton(kSway2, 140);
  Expect(kSway2, {{11, -99}, {21, -99}, {26, -99}}, "SNR1 variant 1");
  EXPECT_EQ(run.state.report.errorCount, 1);
  // An entry whose tables the catalogue left empty is reported.
  SetS(kSway, 1, 2);
  Mark(kSway);
  Record(kSway, 111, {{3, 5}, {4, 1}}, {0.2, 2.0, 3.0, 10.0, 4.0, 13.0, 2.5});
  Skeleton(kSway, 111);
  Expect(kSway, {{11, -99}, {21, -99}}, "empty entry");
  const std::vector<std::string> expected = {
      "restoring-force definition refused (kind 10, item 1-2-1, definition 0, SNR1 の付加剛性の種別 1 は使えません)",
      "catalogue entry has an unusable table (kind 10, item 1-1-1, definition 2, code 111, entry 5)"};
  EXPECT_EQ(Errors(), expected);
}

}  // namespace

namespace {

TEST_F(Skeletons, Lpr3TrilinearThroughTheDesignPoint) {
  // Kd = 0.9 x (2 x 5) x 1 / 0.9 = 10, Qd = 1.08 x (2 x 6) x 1 / 1.08 = 12, Ku = 13 Kd, K3 = 3 Kd;
  // the design strain 1 on a height of 0.2 puts the design point at 0.2, beyond the yield at 0.1.
  CatalogueTableSet& set = *families.Find(130);
  Segment(set, 1, 1, 0.01, 3.0, {1.0});
  Segment(set, 1, 2, 0.01, 3.0, {1.0});
  auto record = [&](double rmin) {
    Record(kSway, 130, {{3, 1}, {4, 2}},
           {0.2, 0.045, 7.0, 400.0, 8.0, 5.0, 6.0, 0.9, 1.08, 13.0, 3.0, rmin, 1.0});
  };
  // With the ratio r free (B^2 D / Y = 0.0064 x 20 / 280 above its lower bound) the first break
  // is where the unloading line meets the reloading line through the design point, B = 0.08.
  Mark(kSway);
  record(0.0001);
  Skeleton(kSway, 130);
  // clang-format off
  Expect(kSway, {{11, 0.08}, {12, 0.2}, {21, 130.0}, {22, 30.0}, {23, 10.0}, {26, 10.4}, {27, 14.0},
                 {16, 30.0 / 130.0}, {17, 10.0 / 130.0}, {56, 0.2}, {57, 14.0}, {58, 0.1}, {59, 13.0}},
         "LPR3");
  // clang-format on
  EXPECT_EQ(run.state.report.errorCount, 0);
  // The ratio held at a lower bound of 0.7 puts the second break below zero: refused, nothing
  // written.
  Mark(kSway);
  record(0.7);
  Skeleton(kSway, 130);
  Expect(kSway, {{11, -99}, {12, -99}, {21, -99}, {27, -99}}, "LPR3 at its bound");
  const std::vector<std::string> expected = {
      "restoring-force definition refused (kind 10, item 1-1-1, definition 0, LPR3 の第2折点が第1折点を超えません)"};
  EXPECT_EQ(Errors(), expected);
}

}  // namespace
