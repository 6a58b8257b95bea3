// The converters of restoring-force definitions and numbered catalogue entries, on their own.
#include "precheck/definitionconverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using namespace precheck;

constexpr double kPi = 3.141592653589793;

// Numbers in the pairs count from 1, as in the definitions, so {6, 9} fills element 5 of the
// array. A slot that is not listed keeps what a default-constructed record holds, and integers are
// narrowed to 16 bits, which the largest code used here, 11121, still fits.
RestoringForceRecord Make(std::initializer_list<std::pair<int, int>> ints,
                          std::initializer_list<std::pair<int, double>> reals) {
  RestoringForceRecord r;
  for (const auto& [n, v] : ints) r.integers[static_cast<size_t>(n - 1)] = static_cast<int16_t>(v);
  for (const auto& [n, v] : reals) r.reals[static_cast<size_t>(n - 1)] = v;
  return r;
}
// n counts from 1. A 0 would become a huge index through the unsigned conversion, so callers must
// not pass it.
double R(const RestoringForceRecord& r, int n) { return r.reals[static_cast<size_t>(n - 1)]; }
int I(const RestoringForceRecord& r, int n) { return r.integers[static_cast<size_t>(n - 1)]; }

// Only the listed numbers are compared. A slot a converter must clear or leave alone has to be
// listed explicitly, or a change to it goes unnoticed.
struct Expect {
  std::vector<std::pair<int, int>> ints;      // integers that must hold these values
  std::vector<std::pair<int, double>> reals;  // reals (relative tolerance 1e-13)
};

// The tolerance is relative only above 1 in magnitude and never falls below 1e-13: an expected 30
// allows 3e-12, while 0.04125 allows 1e-13. The label and slot number in the message tell which
// table row failed.
void Check(const RestoringForceRecord& r, const Expect& e, const char* what) {
  for (const auto& [n, v] : e.ints) EXPECT_EQ(I(r, n), v) << what << ": I" << n;
  for (const auto& [n, v] : e.reals) EXPECT_NEAR(R(r, n), v, 1e-13 * std::max(1.0, std::fabs(v))) << what << ": R" << n;
}

TEST(DefinitionConverters, InputCodesTable) {
  const double g = 9.80665;
  // 117, type 4, *Unit 0: constants stated per kgf, u = 9.80665.
  const double t117 = 3.93 * g * 3.0 / 2.0;
  // clang-format off
  const struct {
    const char* what;
    // The converters take different arguments, so each row wraps its own in a lambda with one
    // common signature. The lambdas must stay without captures, because only such a lambda
    // converts to a plain function pointer.
    void (*convert)(RestoringForceRecord&);
    RestoringForceRecord in;
    // Worked for "96 series": R1 = 100 in series with R5 = 100 gives 50. The second branch 0.5 x
    // 100 = 50 in series with 100 gives 33.3, which is 2/3 of 50. R4 enters with the opposite
    // sign: 0.1 x 2 / (1 - 0.1) = 2/9.
    Expect out;
  } cases[] = {
      {"11", [](RestoringForceRecord& r) { ConvertCode11(0, r); },
       Make({{1, 11}, {2, 5}, {6, 9}}, {{1, 0.18}, {2, 2.0}, {3, 3.0}, {4, 6.0}, {5, 0.5}, {6, 0.7}, {7, 1.0}, {9, 4.0}}),
       {{{1, 10}, {2, 1}, {6, 0}}, {{1, 1.0}, {2, 3.0}, {3, 0.5}, {4, 0.7}, {5, 0.0}, {7, 0.0}, {9, 0.0}}}},
      {"31", [](RestoringForceRecord& r) { ConvertCode31(0, r); },
       Make({{1, 31}, {2, 4}}, {{1, 2.0}, {2, 1.0}, {3, 2.0}, {4, 3.0}, {5, 0.5}, {6, 0.7}, {7, 5.0}}),
       {{{1, 30}, {2, 0}}, {{1, 0.1}, {2, 60.0}, {3, 0.5}, {4, 0.7}, {7, 0.0}}}},
      // In data of tf the soil's stiffness and strength are in tf.
      {"11 in tf", [](RestoringForceRecord& r) { ConvertCode11(1, r); },
       Make({{1, 11}}, {{1, 0.18}, {2, 2.0}, {3, 3.0}, {4, 6.0}, {5, 0.5}, {6, 0.7}, {7, 1.0}}),
       {{{1, 10}, {2, 1}}, {{1, 1.0 / g}, {2, 3.0 / g}, {3, 0.5}, {4, 0.7}}}},
      {"31 in tf", [](RestoringForceRecord& r) { ConvertCode31(1, r); },
       Make({{1, 31}}, {{1, 2.0}, {2, 1.0}, {3, 2.0}, {4, 3.0}, {5, 0.5}, {6, 0.7}, {7, 5.0}}),
       {{{1, 30}}, {{1, 0.1 / g}, {2, 60.0 / g}, {3, 0.5}, {4, 0.7}}}},
      {"96 series", [](RestoringForceRecord& r) { ConvertCode96(r); },
       Make({{1, 96}, {2, 1}}, {{1, 100.0}, {2, 7.0}, {3, 0.5}, {4, 0.1}, {5, 100.0}}),
       {{{1, 96}}, {{1, 50.0}, {2, 7.0}, {3, 2.0 / 3.0}, {4, 2.0 / 9.0}, {5, 100.0}}}},
      {"96 no series", [](RestoringForceRecord& r) { ConvertCode96(r); },
       Make({{1, 96}, {2, 0}}, {{1, 100.0}, {3, 0.5}, {5, 100.0}}), {{}, {{1, 100.0}, {3, 0.5}}}},
      {"117 type 4", [](RestoringForceRecord& r) { ConvertCode117(0, r); },
       Make({{1, 117}, {3, 4}, {5, 3}}, {{1, 2.0}, {2, 3.0}, {3, 4.0}, {10, 5.0}}),
       {{{1, 117}, {3, 1}, {5, 2}},
        {{2, (5.945 * g * 4.0 / 2.0 + t117) * 0.001}, {3, 81.24 * g * 4.0 * 0.001}, {9, t117 * 5.0 * 0.001}}}},
      // Type 6 in kN (u = 1): t = 5.5 x 3 / 2 = 8.25; R2 = (9 x 4 / 2 + 8.25) / 1000;
      // R3 = 85 x 4 / 1000; I5 = 3 moves to 2 with R9 = 8.25 x 5 / 1000.
      {"217 type 6 in kN", [](RestoringForceRecord& r) { ConvertCode117(1, r); },
       Make({{1, 217}, {3, 6}, {5, 3}}, {{1, 2.0}, {2, 3.0}, {3, 4.0}, {10, 5.0}}),
       {{{1, 217}, {3, 1}, {5, 2}}, {{2, 0.02625}, {3, 0.34}, {9, 0.04125}}}},
      {"117 other type", [](RestoringForceRecord& r) { ConvertCode117(1, r); },
       Make({{1, 217}, {3, 2}, {5, 1}}, {{1, 2.0}, {2, 3.0}, {3, 4.0}, {9, 8.0}}),
       {{{1, 217}, {3, 1}, {5, 1}}, {{2, 0.0}, {3, 0.0}, {9, 8.0}}}},
      {"1101", [](RestoringForceRecord& r) { ConvertCode1101(r); },
       Make({{1, 1101}, {2, 2}, {5, 7}}, {{1, 3.0}, {2, 4.0}, {3, 5.0}, {4, 2.0}, {5, 0.5}, {8, 1.0}}),
       {{{1, 1101}, {2, 1}, {3, 1}, {5, 0}}, {{1, 1.0e10}, {2, 6.0}, {3, 4.0 / 3.0}, {4, 30.0}, {5, 0.0}, {8, 0.0}}}},
      {"1102", [](RestoringForceRecord& r) { ConvertCode1102(r); },
       Make({{1, 1102}, {2, 2}}, {{1, 3.0}, {2, 4.0}, {3, 5.0}, {4, 2.0}, {5, 0.5}}),
       {{{1, 1102}, {2, 1}, {3, 1}}, {{1, 1.0e10}, {2, 6.0}, {3, 5.0 / 3.0}, {4, 8.0}}}},
      {"1022", [](RestoringForceRecord& r) { ConvertCode1022(r); },
       Make({{1, 1022}, {2, 1}, {3, 2}}, {{1, 3.0}, {2, 4.0}, {3, 0.5}, {4, 2.0}, {5, 6.0}, {6, 60.0}, {7, 1.5}}),
       {{{1, 1022}, {2, 2}, {3, 1}, {6, 1}},
        {{1, 0.0}, {2, 0.1}, {3, 2.0 * (3.0 * 2.0 * 1.5 / 2.0) * std::pow(std::cos(60.0 * kPi / 180.0), 1.5)},
         {4, 0.5}, {5, 0.0}, {11, 2.0 * 6.0 * 1.5 * 0.25}}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Converters edit the record in place, so they work on a copy and the const table row stays as
    // written.
    RestoringForceRecord r = c.in;
    c.convert(r);
    Check(r, c.out, c.what);
  }
}

// The references are 180 and 200, as the 70 and 50 left over from x = 250 further down show.
// Without the cap, x = 150 would give a factor of 1 + 30 x 0.002161 = 1.06483 instead of 1.
TEST(DefinitionConverters, Code151UsesTheStoredConstantsAndCapsTheFactors) {
  // x = 10 R4 = 150 lies below both references: both factors are capped at 1.
  RestoringForceRecord r = Make({{1, 151}, {3, 4}}, {{1, 2.0}, {2, 3.0}, {3, 4.0}, {4, 15.0}, {5, 5.0}, {6, 6.0}, {7, 7.0}});
  ConvertCode151(0, r);
  // clang-format off
  Check(r, {{{1, 151}, {3, 1}},
            {{2, 0.47000000000000003 * 4.0 / 2.0 + 0.038500000000000006 * 3.0 / 2.0},
             {3, 0.6446000000000001 * 4.0},
             {4, 5.0},
             {5, 6.0},
             {6, 7.0},
             {7, 0.0}}},
        "151 capped");
  // clang-format on
  // x = 250: h = 1 - 70 x 0.002161, l = 1 - 50 x 0.004279; *Unit 1 divides by g.
  r = Make({{1, 151}, {3, 4}}, {{1, 2.0}, {2, 3.0}, {3, 4.0}, {4, 25.0}});
  ConvertCode151(1, r);
  // This is 1 / 9.80665, written out. With it h = 0.84873 and l = 0.78605, both below 1, so the
  // cap plays no part in this half.
  const double u = 0.10197162129779283;
  const double h = 1.0 - 70.0 * 0.002161, l = 1.0 - 50.0 * 0.004279;
  // Both expected values are well below 1 (about 0.086 and 0.207), where Check would allow 1e-13;
  // the direct comparison is a hundred times tighter.
  EXPECT_NEAR(R(r, 2), (0.47000000000000003 * u * 4.0 / 2.0 + 0.038500000000000006 * u * 3.0 / 2.0) * h, 1e-15);
  EXPECT_NEAR(R(r, 3), 0.6446000000000001 * u * 4.0 * l, 1e-15);
}

TEST(DefinitionConverters, Code1021) {
  RestoringForceRecord r =
      Make({{1, 1021}, {2, 2}, {3, 5}, {4, 3}}, {{1, 1.5}, {2, 2.0}, {3, 10.0}, {4, 0.7}, {5, 4.0}, {6, 0.0}, {7, 2.5}});
  ConvertCode1021(0, r);
  // E, T and W are shared by the two coefficients in R3 and R7. The exponents 0.59 and 0.4 that
  // divide them are also left in the record, in R4 and R8. R11 is I4 x R4 x R7 = 3 x 0.7 x 2.5 =
  // 5.25, and the 5 given in I3 ends up in I6.
  const double E = std::exp(-0.43), T = 6.0, W = 10.0;
  Check(r,
        {{{1, 1021}, {2, 2}, {3, 2}, {4, 0}, {6, 5}},
         {{1, 0.0},
          {2, 2.0},
          {3, 0.001 * 3.0 * W * (4.118792999999999 * E * T / std::pow(2.0, 0.59))},
          {4, 0.59},
          {6, 20.0},
          {7, 0.001 * 3.0 * W * (6.3743225 * E * T / std::pow(2.0, 0.4))},
          {8, 0.4},
          {11, 3.0 * 0.7 * 2.5}}},
        "1021");
}

TEST(DefinitionConverters, Ved1TemperatureFactorUsesTheWidenedExponents) {
  core::CatalogueTableSet set;
  for (int e = 1; e <= 3; ++e) {
    // The row's identifier is 100 + e, so I2 of the converted record shows which entry was taken.
    set.Integer(e, 1) = static_cast<int16_t>(100 + e);
    // The values lie column by column with 20 rows to a column: entry 2, column 7 is element 1 +
    // 20 x 6 = 121 and holds 27. Within one entry each column has its own value, so a wrong column
    // shows in the result.
    for (int k = 1; k <= 12; ++k) set.values[static_cast<size_t>((e - 1) + 20 * (k - 1))] = 10.0 * e + k;
  }
  auto T = [&](int e, int k) { return 10.0 * e + k; };
  const struct {
    int16_t code, entry;
    // The expected temperature factor. 7.130000114440918 and 10.076000213623047 are the
    // single-precision 7.13 and 10.076 widened to double; 17.5 is exact in both precisions, so the
    // first row cannot show the difference.
    double S;
  } cases[] = {
      {2001, 1, std::pow(300.0 / 280.0, 17.5)},
      {2001, 2, std::pow(80.0 / 60.0, 7.130000114440918)},
      {2002, 1, std::pow(140.0 / 120.0, 10.076000213623047)},
      {2002, 2, std::pow(140.0 / 120.0, 10.076000213623047)},
      {2001, 3, 1.0},  // no factor for an entry the catalogue does not describe
  };
  // The widened exponents are not the decimal ones.
  ASSERT_NE(std::pow(80.0 / 60.0, 7.130000114440918), std::pow(80.0 / 60.0, 7.13));
  for (const auto& c : cases) {
    RestoringForceRecord r = Make({{1, c.code}, {2, 55}, {3, c.entry}, {4, 2}, {5, 6}},
                                  {{1, 3.0}, {2, 4.0}, {3, 0.0}, {4, 9.0}, {5, 0.0}, {6, 2.0}, {7, 5.0}, {9, 1.5}});
    ASSERT_TRUE(ConvertVed1Code(1, c.code, r, set));
    // The leading 1.0 is the unit factor of *Unit 1. For code 2001, entry 2, S is about 7.777 and
    // V about 0.01167, so R1 = V x 21 x 2 is about 0.49. The six reals take columns 1, 2, 6, 7, 11
    // and 12, and the even ones are multiplied by R7 = 5.
    const double V = 1.0 * (2.0 * 3.0 / 4.0) * c.S * 0.001;
    Check(r,
          {{{1, c.code}, {2, 100 + c.entry}, {3, 0}, {4, 0}, {5, 0}, {6, 6}},
           {{1, V * T(c.entry, 1) * 2.0},
            {2, V * T(c.entry, 2) * 5.0},
            {3, V * T(c.entry, 6) * 2.0},
            {4, V * T(c.entry, 7) * 5.0},
            {5, V * T(c.entry, 11) * 2.0},
            {6, V * T(c.entry, 12) * 5.0},
            {7, 0.0},
            {9, 1.5},
            {11, 9.0}}},
          "VED1");
  }
  // *Unit 0 states the catalogue per kgf.
  RestoringForceRecord r = Make({{1, 2001}, {3, 3}, {4, 1}}, {{1, 1.0}, {2, 1.0}, {6, 1.0}});
  ASSERT_TRUE(ConvertVed1Code(0, 2001, r, set));
  EXPECT_DOUBLE_EQ(R(r, 1), 9.80665 * 0.001 * T(3, 1));
  // An entry outside the table converts nothing.
  for (int16_t entry : {0, 21}) {
    // 0 and 21 lie just outside the 20 rows. The refusal must leave the record as it was, so both
    // the entry number and R1 are read back.
    r = Make({{1, 2002}, {3, entry}}, {{1, 1.0}});
    EXPECT_FALSE(ConvertVed1Code(0, 2002, r, set));
    EXPECT_EQ(I(r, 3), entry);
    EXPECT_EQ(R(r, 1), 1.0);
  }
}

// A catalogue of 400 rows with rows 1-3 filled (identifiers 5, 9, 5) and the rest empty.
core::NumberedCatalogueTable Catalogue() {
  core::NumberedCatalogueTable t;
  // Identifier 5 is given twice so that the lookup has to choose between two rows.
  const int16_t ids[] = {5, 9, 5};
  for (int p = 1; p <= 3; ++p) {
    t.Integer(p, 1) = ids[p - 1];
    t.Integer(p, 2) = static_cast<int16_t>(50 + p);  // types 51, 52, 53
    // A value names its place: row 2, column 3 holds 203. The expected results below use these
    // numbers directly, such as 101 for row 1, column 1.
    for (int j = 1; j <= 20; ++j) t.Value(p, j) = p * 100.0 + j;
  }
  return t;
}

TEST(CatalogueConversion, EntryLookup) {
  const core::NumberedCatalogueTable t = Catalogue();
  EXPECT_EQ(FindCatalogueEntry(t, 5), 1);  // the first of two rows
  EXPECT_EQ(FindCatalogueEntry(t, 9), 2);
  EXPECT_EQ(FindCatalogueEntry(t, 7), 0);
  // Unset identifiers name no entry although the empty rows hold 0.
  EXPECT_EQ(FindCatalogueEntry(t, 0), 0);
}

TEST(CatalogueConversion, Code10051GivesTheBilinearSkeleton) {
  const core::NumberedCatalogueTable t = Catalogue();
  for (int unit : {0, 1}) {
    // Here *Unit 1 multiplies by 9.80665 and *Unit 0 leaves the force alone, while the 1100 test
    // below expects *Unit 1 to divide by it.
    const double u = unit == 0 ? 1.0 : 9.80665;
    RestoringForceRecord r = Make({{1, 10051}, {2, 5}, {4, 1}, {7, 3}}, {{1, 2.0}, {2, 0.0}, {3, 1.0}, {4, 1.5}, {17, 8.0}});
    ASSERT_EQ(ConvertCatalogue10051(unit, r, t), CatalogueResult::kConverted);
    // With *Unit 0, F = 2 and S = (2 x 7.8 / 101 + 1.2) / 1000, about 0.0013545. R14 is then S x 2
    // x 1.5, about 0.004063, and R12 is 50 times that, about 0.2032.
    const double F = u * 2.0, S = (F * 7.8 / 101.0 + 1.2) / 1000.0;
    EXPECT_EQ(I(r, 1), 0);
    EXPECT_EQ(I(r, 7), 3);  // the others stay
    EXPECT_DOUBLE_EQ(R(r, 11), S);
    EXPECT_DOUBLE_EQ(R(r, 14), S * F * 1.5 / u);
    EXPECT_NEAR(R(r, 12), 50.0 * R(r, 14), 1e-13 * R(r, 12));
    // R15 is the reciprocal of the 50 above, so R12 x R15 gives R14 again.
    EXPECT_NEAR(R(r, 15), 0.02, 1e-16);
    EXPECT_EQ(R(r, 13), 0.0);
    EXPECT_EQ(R(r, 16), 0.0);
    EXPECT_EQ(R(r, 17), 8.0);
  }
  // Type 52, two devices at 30 degrees: S x (cos + sin).
  RestoringForceRecord r = Make({{1, 10051}, {2, 9}, {4, 2}}, {{1, 2.0}, {2, 30.0}, {3, 2.0}, {4, 1.0}});
  ASSERT_EQ(ConvertCatalogue10051(0, r, t), CatalogueResult::kConverted);
  const double a = 30.0 * kPi / 180.0;
  // The result is near 0.0034, where neighbouring doubles are about 4.3e-19 apart, so the
  // tolerance allows a difference of only two steps. Type 52 uses 3.6 where type 51 uses 7.8.
  EXPECT_NEAR(R(r, 11), (2.0 * 3.6 / 201.0 + 1.2) / 1000.0 * 2.0 * (std::cos(a) + std::sin(a)), 1e-18);
  // Missing entry and an entry type without a factor: a zero skeleton.
  for (int16_t id : {0, 7}) {
    // R12 and R15 start at 4 so that the zeros read below prove the converter cleared them.
    r = Make({{1, 10051}, {2, id}, {4, 1}}, {{1, 2.0}, {3, 1.0}, {4, 1.0}, {12, 4.0}, {15, 4.0}});
    EXPECT_EQ(ConvertCatalogue10051(0, r, t), CatalogueResult::kEntryMissing);
    EXPECT_EQ(I(r, 1), 0);
    EXPECT_EQ(R(r, 12), 0.0);
    EXPECT_EQ(R(r, 15), 0.0);
  }
  core::NumberedCatalogueTable other = t;
  // Row 1 is still found by identifier 5, but its type is now 53, for which no factor exists. That
  // must give a result of its own, distinct from a missing entry.
  other.Integer(1, 2) = 53;
  r = Make({{1, 10051}, {2, 5}, {4, 1}}, {{1, 2.0}, {3, 1.0}, {4, 1.0}});
  EXPECT_EQ(ConvertCatalogue10051(0, r, other), CatalogueResult::kEntryTypeUnknown);
  EXPECT_EQ(R(r, 12), 0.0);
}

TEST(CatalogueConversion, Code1100And1120) {
  const core::NumberedCatalogueTable t = Catalogue();
  // C is 0.5, so C x C is 0.25.
  const double C = std::cos(60.0 * kPi / 180.0), u = 0.10197162129779283;
  // The flag given in I3 moves to I6 and decides R11: 2 x 5 x 1.5 x 0.25 = 3.75 when it is 1,
  // otherwise 0. R3 takes neither the count nor the unit factor and is divided by the cosine: 3 x
  // 203 / 0.5 = 1218.
  for (int16_t k : {0, 1}) {
    RestoringForceRecord r = Make({{1, 11103}, {2, 9}, {3, k}, {4, 2}, {5, 4}},
                                  {{1, 1.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}, {5, 5.0}, {6, 60.0}, {7, 1.5}, {12, 9.0}});
    ASSERT_EQ(ConvertCatalogue1100(1, r, t), CatalogueResult::kConverted);
    Check(r,
          {{{1, 1100}, {2, 1}, {3, 52}, {4, 0}, {5, 0}, {6, k}},
           {{1, 2.0 * 1.0 * u * 201.0 * 1.5 * C * C},
            {2, 2.0 * 2.0 * u * 202.0 * 1.5 * C * C},
            {3, 3.0 * 203.0 / C},
            {4, 2.0 * 4.0 * u * 204.0 * 1.5 * C * C},
            {5, 0.0},
            {11, k == 1 ? 2.0 * 5.0 * 1.5 * C * C : 0.0},
            {12, 0.0}}},
          "1100");
  }
  RestoringForceRecord r =
      Make({{1, 11121}, {2, 5}, {3, 1}, {4, 3}}, {{1, 2.0}, {2, 4.0}, {3, 60.0}, {4, 1.5}, {7, 8.0}});
  ASSERT_EQ(ConvertCatalogue1120(0, r, t), CatalogueResult::kConverted);
  // clang-format off
  Check(r,
        {{{1, 1120}, {2, 1}, {3, 1}, {4, 0}, {6, 1}},
         {{1, 1.0e10}, {2, 0.1}, {3, 3.0 * std::pow(C, 106.0) * 4.0 * 104.0 * 1.5}, {4, 105.0}, {7, 0.0},
          {11, 3.0 * 2.0 * 1.5 * C * C}}},
        "1120");
  // clang-format on
}

TEST(CatalogueConversion, MissingEntriesLeaveCodeZeroAndNoValue) {
  const core::NumberedCatalogueTable t = Catalogue();
  // These four converters share one signature and one rule for a missing entry, so one loop covers
  // them all.
  CatalogueResult (*converters[])(int, RestoringForceRecord&, const core::NumberedCatalogueTable&) = {
      &ConvertCatalogue1100, &ConvertCatalogue1010, &ConvertCatalogue1020, &ConvertCatalogue1120};
  for (auto convert : converters) {
    for (int16_t id : {0, 7, -5}) {
      // Slots are filled beforehand, the last real included, so that the zeros below show the
      // whole record being wiped and not just the code.
      RestoringForceRecord r = Make({{1, 11101}, {2, id}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}, {{1, 1.0}, {7, 1.0}, {20, 2.0}});
      EXPECT_EQ(convert(0, r, t), CatalogueResult::kEntryMissing);
      for (int n = 1; n <= 10; ++n) EXPECT_EQ(I(r, n), 0);
      for (int n = 1; n <= 20; ++n) EXPECT_EQ(R(r, n), 0.0);
    }
  }
}

TEST(CatalogueConversion, Code1010TakesTheEntryWhereTheDefinitionLeavesItOpen) {
  core::NumberedCatalogueTable t;
  t.Integer(4, 1) = 12;
  // The leading 0 is padding that lets the index match the column number, which starts at 1.
  const double T[] = {0, 800.0, 200.0, 50.0, 30.0, 0.4, 2.0, 3.0, 0.6};
  for (int j = 1; j <= 8; ++j) t.Value(4, j) = T[j];
  // i4 and i5 choose the source of V and W: 1 takes the record's 0.9 and 0.7, 0 takes the entry's
  // column 5 (0.4) and column 8 (0.6).
  auto convert = [&](int16_t i4, int16_t i5, int16_t k) {
    RestoringForceRecord r = Make({{1, 11011}, {2, 12}, {3, k}, {4, i4}, {5, i5}, {6, 2}},
                                  {{1, 5.0}, {2, 0.9}, {3, 0.7}, {4, 20.0}, {5, 1.2}, {6, 0.0}, {7, 1.5}});
    // EXPECT is needed here: the ASSERT macros return without a value, which does not compile in a
    // lambda that returns a record.
    EXPECT_EQ(ConvertCatalogue1010(0, r, t), CatalogueResult::kConverted);
    return r;
  };
  auto expected = [&](double V, double W, int16_t k) {
    // The entry's first four columns divided by 1000.
    const double t1 = 0.8, t2 = 0.2, t3 = 0.05, t4 = 0.03;
    // The exponent is 25 - 20, with 20 from R4; for V = 0.9, Q is about 0.9937. The base is the
    // double 1.02, unlike code 1020, which uses the single-precision one. The tolerance is tight
    // enough to tell them apart.
    const double Q = std::pow(1.02, 5.0) * V;
    const double N = 0.308 * std::pow(Q, 0.081);
    const double a = kPi * t2 / t1, b = kPi * t2 * t3;
    const double X = 2.0 * W * a * a * Q * b / 1000000.0 / 100.0 * 1.5 * 1.2;
    const double Y = t4 * 0.000472 * std::pow(Q, 0.276) * std::pow(a / t4, N) / std::pow(100.0, N);
    // clang-format off
    return Expect{{{1, 1010}, {2, 2}, {3, 1}, {4, 0}, {5, 0}, {6, k}},
                  {{1, 0.0}, {2, 0.5}, {3, 2.0 * X}, {4, 0.0}, {5, 0.0}, {6, t4}, {7, Y}, {8, N},
                   {9, 2.0 * 3.0 * 1.5 * 2.0}, {11, k == 1 ? 5.0 * 1.5 * 2.0 : 0.0}}};
    // clang-format on
  };
  Check(convert(1, 1, 1), expected(0.9, 0.7, 1), "given V and W");
  Check(convert(0, 1, 0), expected(0.4, 0.7, 0), "V from the entry");
  Check(convert(1, 0, 0), expected(0.9, 0.6, 0), "W from the entry");
}

TEST(CatalogueConversion, Code1020ClampsItsExponentAndFactor) {
  core::NumberedCatalogueTable t;
  t.Integer(1, 1) = 3;
  t.Value(1, 6) = 40.0;
  t.Value(1, 7) = 4.0;
  t.Value(1, 8) = 20.0;
  t.Value(1, 9) = 50.0;
  // R3 = 25 makes the exponent of the temperature factor zero, so V passes through unchanged and
  // only the clamps are under test.
  auto run = [&](double V) {
    RestoringForceRecord r = Make({{1, 11021}, {2, 3}, {3, 1}, {4, 1}, {5, 2}},
                                  {{1, 3.0}, {2, V}, {3, 25.0}, {4, 1.5}, {5, 0.0}, {6, 2.0}});
    EXPECT_EQ(ConvertCatalogue1020(1, r, t), CatalogueResult::kConverted);
    return r;
  };
  const double t6 = 0.4, t7 = 0.2, t8 = 2.0;
  const double A = 0.62 * t7 + 0.907, B = 0.0007 * t6 + 0.989;
  // E is the velocity at which the unclamped exponent M is exactly 1, here about 528. The two runs
  // lie on either side of it: at 100 M would be about 1.27, at 5000 it is about 0.63.
  const double E = std::exp((1.95 - B / A) / 0.158);
  auto expectedX = [&](double G, double M, double K) {
    const double Nf = t6 / (kPi * t7 * t7), O = 6.283185307179586 * t7 * t8, P = K * 9.8e-11 * G;
    const double S = (3.0 * M + 1.0) * t6 / (t7 * t7 * t7) / (kPi * M);
    return 2.0 * std::pow(S, M) * O * Nf * P * 1.5 * 2.0 * 0.10197162129779283;
  };
  // A small velocity: M above 1 is used as 1, K below 1 as 1.
  RestoringForceRecord r = run(100.0);
  // These two checks make sure that the chosen velocity really reaches both clamps; if the
  // constants moved, the comparison below could pass without testing them.
  ASSERT_GT((1.95 - 0.158 * std::log(100.0)) * A / B, 1.0);
  ASSERT_LT(std::pow((0.003 * 100.0 - 0.226) / (0.003 * E - 0.226), 0.4 * t7 + 0.94), 1.0);
  Check(r, {{{1, 1020}, {2, 2}, {3, 1}, {6, 1}}, {{2, 0.1}, {3, expectedX(100.0, 1.0, 1.0)}, {4, 1.0}, {11, 2.0 * 3.0 * 2.0}}},
        "clamped");
  // A large velocity: both as computed (G uses the single-precision 1.02, here at 25 degrees 1).
  r = run(5000.0);
  const double M = (1.95 - 0.158 * std::log(5000.0)) * A / B;
  const double K = std::pow((0.003 * 5000.0 - 0.226) / (0.003 * E - 0.226), 0.4 * t7 + 0.94);
  ASSERT_LT(M, 1.0);
  ASSERT_GT(K, 1.0);
  // The integers are left out because this run differs from the first only in the velocity. K is
  // about 11.4 here.
  Check(r, {{}, {{3, expectedX(5000.0, M, K)}, {4, M}}}, "computed");
  // The temperature factor takes the single-precision 1.02.
  RestoringForceRecord warm = Make({{1, 11021}, {2, 3}, {4, 1}, {5, 1}}, {{2, 5000.0}, {3, 15.0}, {4, 1.0}, {6, 1.0}});
  ConvertCatalogue1020(0, warm, t);
  const double G = std::pow(1.0199999809265137, 10.0) * 5000.0;
  // G is about 6095 and M about 0.597, below the clamp, so M still depends on G. Using the double
  // 1.02 would shift M by some 5e-8 of its value, far beyond the four rounding steps this
  // comparison allows.
  EXPECT_DOUBLE_EQ(R(warm, 4), (1.95 - 0.158 * std::log(G)) * A / B);
}

}  // namespace
