#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "csvexporter.h"

namespace {

using tabbrel::ConvertUnitLabel;
using tabbrel::FormatExponent;
using tabbrel::RuleSkeletonMatches;

TEST(FormatExponent, RewritesTheExponent) {
  // clang-format off
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0000"},          {1.5, "1.5000"},           {0.0, "0.0000"},           {100.0, "1.0000E02"},
      {0.000123, "1.2300E-04"}, {12345.678, "1.2346E04"},  {-250.0, "-2.5000E02"},    {0.05, "5.0000E-02"},
      {-0.05, "-5.0000E-02"},   {1.0e99, "1.0000E99"},     {1.0e100, "1.0000E+100"},  {1.0e-100, "1.0000E-100"},
      {9.99996, "1.0000E01"},   {-1.0, "-1.0000"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(FormatExponent(c.value), c.text) << c.value;
}

// The table's own format is converted without the formatter; any other width takes the
// formatter's path. Both must give the same text for every finite value, ties and extremes included.
TEST(FormatExponent, TheTablesFormatMatchesTheFormatter) {
  std::vector<double> values = {0.0, -0.0, 1.00005, 1.00015, 2.50005e-5, 9.99995, 9.99994999, 0.5, 123456789.0,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(), 1e-310, -7.77775e-12};
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {  // bit patterns across the whole range
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    double v;
    std::memcpy(&v, &x, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(static_cast<double>(static_cast<int64_t>(x % 2000001) - 1000000) * 1e-4);
  }
  for (double v : values) ASSERT_EQ(FormatExponent(v), FormatExponent(v, "%-5.4E")) << v;
}

// The history cells: stored 32-bit values, some scaled by 0.01, across the magnitudes the files
// hold, with the values beside every power of ten and the halfway cases of the fifth digit, where
// the table's own conversion must round exactly as the formatter does.
TEST(FormatExponent, HistoryValuesMatchTheFormatter) {
  std::vector<double> values;
  for (int e = -16; e <= 16; ++e) {
    const double power = std::pow(10.0, e);
    for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), power * 9.99995, power * 9.99985,
                     power * 1.00005, power * 1.23455, power * 5.00005}) {
      values.push_back(v);
      values.push_back(static_cast<double>(static_cast<float>(v)));
    }
  }
  for (int64_t n = 1000005; n < 10000000; n += 1111110) values.push_back(static_cast<double>(n) * 0.1);  // exact ties
  uint32_t x = 2463534242u;
  for (int i = 0; i < 200000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    float f;
    std::memcpy(&f, &x, sizeof f);
    if (!std::isfinite(f) || std::fabs(f) > 1e10f || std::fabs(f) < 1e-10f) continue;
    values.push_back(static_cast<double>(f));
    values.push_back(static_cast<double>(f) * 0.01);
  }
  for (double v : values) {
    ASSERT_EQ(FormatExponent(v), FormatExponent(v, "%-5.4E")) << v;
    ASSERT_EQ(FormatExponent(-v), FormatExponent(-v, "%-5.4E")) << -v;
  }
}

// The table's own conversion at its edges: the bounds of the magnitudes it works out in integers,
// the powers of ten and their neighbours (1e-6, 1e-7 and 1e-14 are stored below the power, so a
// compare with them takes the next decade), exact ties of the fifth digit (to even), rounding up
// into the next decade, the limits of the binary exponents it takes and the magnitudes between
// them and the range's bounds, which go to the converter, values read from 32-bit
// records (some scaled by 0.01), and denormals and extremes (of doubles and of floats), which the
// converter prints; each with both signs.
TEST(FormatExponent, EdgesOfTheIntegerConversion) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1e-15, "1.0000E-15"},
      {std::nextafter(1e-15, 0.0), "1.0000E-15"},
      {std::nextafter(1e-15, 1.0), "1.0000E-15"},
      {1e15, "1.0000E15"},
      {std::nextafter(1e15, 0.0), "1.0000E15"},
      {9.99995e14, "1.0000E15"},
      {1e5, "1.0000E05"},
      {std::nextafter(1e5, 0.0), "1.0000E05"},
      {0.1, "1.0000E-01"},
      {std::nextafter(0.1, 0.0), "1.0000E-01"},
      {1e-6, "1.0000E-06"},
      {std::nextafter(1e-6, 0.0), "1.0000E-06"},
      {std::nextafter(1e-6, 1.0), "1.0000E-06"},
      {1e-7, "1.0000E-07"},
      {1e-14, "1.0000E-14"},
      {std::nextafter(1e-14, 0.0), "1.0000E-14"},
      {1.03125, "1.0312"},
      {1.09375, "1.0938"},
      {12344.5, "1.2344E04"},
      {12345.5, "1.2346E04"},
      {99998.5, "9.9998E04"},
      {99999.5, "1.0000E05"},
      {9.99995, "1.0000E01"},
      {0x1p-50, "8.8818E-16"},
      {0x1p49, "5.6295E14"},
      {0x1p-49, "1.7764E-15"},
      {std::nextafter(0x1p-49, 0.0), "1.7764E-15"},
      {std::nextafter(0x1p49, 0.0), "5.6295E14"},
      {1.5e-15, "1.5000E-15"},
      {7e14, "7.0000E14"},
      {9.99994e14, "9.9999E14"},
      {0x1p-4, "6.2500E-02"},
      {static_cast<double>(0.1f), "1.0000E-01"},
      {static_cast<double>(0.1f) * 0.01, "1.0000E-03"},
      {static_cast<double>(1e-5f), "1.0000E-05"},
      {static_cast<double>(9.99995f), "1.0000E01"},
      {static_cast<double>(1e-40f), "9.9999E-41"},
      {static_cast<double>(3e38f), "3.0000E38"},
      {5e-324, "4.9407E-324"},
      {2.2250738585072014e-308, "2.2251E-308"},
      {1e-300, "1.0000E-300"},
      {1e300, "1.0000E+300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatExponent(c.value), c.text) << c.value;
    EXPECT_EQ(FormatExponent(-c.value), std::string("-") + c.text) << -c.value;
    char cell[tabbrel::kCellBytes];
    EXPECT_EQ(std::string(cell, tabbrel::ExponentCell(cell, c.value)), c.text) << c.value;
    // The cells of values read as floats take the float's own exponent and sign.
    const float f = static_cast<float>(c.value);
    if (f != 0.0f && static_cast<double>(f) == c.value) {
      EXPECT_EQ(std::string(cell, tabbrel::NonzeroFloatCell(cell, f)), c.text) << c.value;
      EXPECT_EQ(std::string(cell, tabbrel::NonzeroFloatCell(cell, -f)), std::string("-") + c.text) << -c.value;
    }
  }
}

// The cells of values read as floats are worked out from the float's significand in integers: the
// floats at the decades' bounds (below and at a power of ten), at the binary exponents' bounds, at
// exact ties of the fifth digit and where it rounds up to the next decade, with the bytes the cells
// had when they were worked out in doubles.
TEST(FormatExponent, FloatCellsReadAsTheyDid) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0x1.86ap+16f, "1.0000E05"},
      {0x1.869ffep+16f, "1.0000E05"},
      {0x1.2a05f2p+33f, "1.0000E10"},
      {0x1.2a05fp+33f, "1.0000E10"},
      {0x1.6bcc42p+46f, "1.0000E14"},
      {0x1.6bcc44p+46f, "1.0000E14"},
      {0x1.99999ap-4f, "1.0000E-01"},
      {0x1.999998p-4f, "1.0000E-01"},
      {0x1.4f8b58p-17f, "1.0000E-05"},
      {0x1.4f8b5ap-17f, "1.0000E-05"},
      {0x1.203afap-50f, "1.0000E-15"},
      {0x1.81c4p+13f, "1.2344E04"},
      {0x1.81ccp+13f, "1.2346E04"},
      {0x1.869f8p+16f, "1.0000E05"},
      {0x1.869e8p+16f, "9.9998E04"},
      {0x1.3fff98p+3f, "1.0000E01"},
      {0x1.3fff96p+3f, "9.9999"},
      {0x1p-49f, "1.7764E-15"},
      {0x1.fffffep-50f, "1.7764E-15"},
      {0x1.fffffep+48f, "5.6295E14"},
      {0x1p+49f, "5.6295E14"},
      {0x1p+0f, "1.0000"},
      {0x1.fffffep-1f, "1.0000"},
      {0x1.921fb6p+1f, "3.1416"},
      {0x1.000346p+0f, "1.0000"},
      {0x1.0009d4p+0f, "1.0001"},
      {0x1.6849b8p-49f, "2.5000E-15"},
      {0x1.d6f346p+26f, "1.2346E08"},
      {0x1.02e766p-13f, "1.2345E-04"},
      {0x1.3e52bap+49f, "7.0000E14"},
      {0x1.ffffp+15f, "6.5536E04"},
      {0x1.8p+0f, "1.5000"},
      {0x1.ea8p+9f, "9.8100E02"},
  };
  char cell[tabbrel::kCellBytes];
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(cell, tabbrel::NonzeroFloatCell(cell, c.value)), c.text) << c.value;
    EXPECT_EQ(std::string(cell, tabbrel::NonzeroFloatCell(cell, -c.value)), std::string("-") + c.text) << -c.value;
  }
}

// The float cells against the cells of the same values as doubles, a conversion of its own: in every
// binary exponent the integer conversion knows, the floats at both ends of the binade, beside the
// power of ten within it, and a spread between.
TEST(FormatExponent, FloatCellsMatchTheCellsOfTheirDoubles) {
  char a[tabbrel::kCellBytes], b[tabbrel::kCellBytes];
  for (int binary = tabbrel::cells::kLeastBinary - 1; binary <= tabbrel::cells::kMostBinary + 1; ++binary) {
    const float power = std::ldexp(1.0f, binary);
    std::vector<float> values;
    const double ten = std::pow(10.0, std::ceil(std::log10(static_cast<double>(power))));
    for (float edge : {power, std::nextafter(2.0f * power, 0.0f), static_cast<float>(ten)}) {
      float below = edge, above = edge;
      for (int i = 0; i < 16; ++i) {
        values.insert(values.end(), {below, above});
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, 1e30f);
      }
    }
    for (uint32_t m = 0; m < (1u << 23); m += 997) values.push_back(power * (1.0f + std::ldexp(static_cast<float>(m), -23)));
    for (float v : values) {
      for (float f : {v, -v}) {
        ASSERT_EQ(std::string(a, tabbrel::NonzeroFloatCell(a, f)),
                  std::string(b, tabbrel::ExponentCell(b, static_cast<double>(f))))
            << f;
      }
    }
  }
}

// Each binary exponent the integer conversion knows starts a decade of its own table: the values
// on both sides of every power of two, and the run of doubles and of 32-bit values beside them,
// must read as the formatter prints them.
TEST(FormatExponent, ValuesBesideEveryPowerOfTwoMatchTheFormatter) {
  for (int b = -52; b <= 51; ++b) {
    const double power = std::ldexp(1.0, b);
    std::vector<double> values;
    double below = power, above = power;
    float below32 = static_cast<float>(power), above32 = static_cast<float>(power);
    for (int i = 0; i < 8; ++i) {
      values.insert(values.end(), {below, above, static_cast<double>(below32), static_cast<double>(above32),
                                   static_cast<double>(below32) * 0.01, static_cast<double>(above32) * 0.01});
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
      below32 = std::nextafter(below32, 0.0f);
      above32 = std::nextafter(above32, 1e30f);
    }
    for (double v : values) {
      ASSERT_EQ(FormatExponent(v), FormatExponent(v, "%-5.4E")) << v;
      ASSERT_EQ(FormatExponent(-v), FormatExponent(-v, "%-5.4E")) << -v;
    }
  }
}

// Every four digits after the point, in cells of three decades, read as the formatter prints them.
TEST(FormatExponent, EveryFourDigitsAfterThePointMatchTheFormatter) {
  char cell[tabbrel::kCellBytes];
  for (int lead = 1; lead <= 9; lead += 4) {
    for (int rest = 0; rest < 10000; ++rest) {
      for (double scale : {1.0, 1e-3, 1e7}) {
        const double v = (lead * 10000 + rest) * 1e-4 * scale;
        ASSERT_EQ(std::string(cell, tabbrel::ExponentCell(cell, v)), FormatExponent(v, "%-5.4E")) << v;
      }
    }
  }
}

TEST(FormatExponent, LeavesTextsWithoutExponentAlone) {
  EXPECT_EQ(FormatExponent(std::numeric_limits<double>::infinity()), "INF   ");
  EXPECT_EQ(FormatExponent(-std::numeric_limits<double>::infinity()), "-INF  ");
  EXPECT_EQ(FormatExponent(std::nan("")), "NAN   ");
}

// The history tables append their cells without the formatter; they must read as it prints them.
TEST(HistoryCells, AppendedCellsMatchTheFormatter) {
  std::vector<int32_t> times = {0, 1, 49, 50, 51, 149, 150, 250, 350, 9999950,
                                -50, -100, -150, -500, -9900, -10000, -990000, 2147483647, 2147483600, -2147483600,
                                -2147483647 - 1};
  for (int32_t t = -100000; t < 2000000; t += 50) times.push_back(t);
  for (int64_t t = 2100000000; t < 2147483000; t += 99991 * 100) times.push_back(static_cast<int32_t>(t));
  std::string row;
  for (int32_t t : times) {
    row.clear();
    tabbrel::AppendTimeCell(row, t);
    ASSERT_EQ(row, tabbrel::Fixed("%.4f", t * 0.000001)) << t;
  }
  for (double v : {0.0, -0.0, 1.5, -2.5e-5, 12345.678, 1e100, -1e-100, 9.99996, std::numeric_limits<double>::infinity(),
                   std::nan("")}) {
    row = "x,";
    tabbrel::AppendExponent(row, v);
    EXPECT_EQ(row, "x," + FormatExponent(v)) << v;
  }
}

// The history rows are made in room worked out from the widest cell text (kMostCellChars): no
// double, no 32-bit value, no time may print wider, at any binary exponent, either sign, or as a
// value without digits.
TEST(HistoryCells, NoCellIsWiderThanTheRowsRoomAllows) {
  char cell[tabbrel::kCellBytes];
  auto width = [&](char* end) { return static_cast<size_t>(end - cell); };
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan(""),
                                -std::nan(""),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  for (int b = -1074; b <= 1023; ++b) {
    const double power = std::ldexp(1.0, b);
    values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 1e308),
                                 power * (2.0 - std::ldexp(1.0, -52)), power * 1.234567});
  }
  for (double magnitude : values) {
    for (double v : {magnitude, -magnitude}) {
      ASSERT_LE(width(tabbrel::ExponentCell(cell, v)), tabbrel::kMostCellChars) << v;
      ASSERT_LE(FormatExponent(v).size(), tabbrel::kMostCellChars) << v;
      const float f = static_cast<float>(v);
      if (f != 0.0f) {
        ASSERT_LE(width(tabbrel::NonzeroFloatCell(cell, f)), tabbrel::kMostCellChars) << f;
      }
      ASSERT_LE(width(tabbrel::ExponentCell(cell, static_cast<double>(f) * 0.01)), tabbrel::kMostCellChars) << f;
    }
  }
  for (int64_t t = std::numeric_limits<int32_t>::min(); t <= std::numeric_limits<int32_t>::max(); t += 9999991) {
    for (int64_t u : {t, t / 100 * 100}) {
      ASSERT_LE(width(tabbrel::TimeCell(cell, static_cast<int32_t>(u))), tabbrel::kMostCellChars) << u;
    }
  }
  for (int32_t t : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -2147483600, 2147483600}) {
    ASSERT_LE(width(tabbrel::TimeCell(cell, t)), tabbrel::kMostCellChars) << t;
  }
}

TEST(ConvertUnitLabel, SwapsTfForKnOnlyInUnitSystemZero) {
  const struct {
    const char* in;
    int unit;
    const char* out;
  } cases[] = {
      {"最大減衰力(tf:tf･cm)", 0, "最大減衰力(kN:kN･cm)"},
      {"歪みエネルギー(tf･m)", 0, "歪みエネルギー(kN･m)"},
      {"最大減衰力(tf:tf･cm)", 1, "最大減衰力(tf:tf･cm)"},
      {"重量(tf)", 2, "重量(tf)"},
      {"tftf", 0, "kNkN"},
      {"ttff", 0, "tkNf"},
      {"最大震度係数", 0, "最大震度係数"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    ConvertUnitLabel(text, c.unit);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST(ConvertUnitLabel, NeverTakesATrailByteForT) {
  // 0x83 0x74 is one double-byte character whose trail byte is 't'.
  std::string text = "\x83\x74"
                     "f(tf)";
  ConvertUnitLabel(text, 0);
  EXPECT_EQ(text, "\x83\x74"
                  "f(kN)");
}

TEST(RuleSkeletonMatches, FollowsTheRuleFamilies) {
  // Per rule, whether skeleton types 0, 1, 2, 3 match.
  // clang-format off
  const struct {
    int rule;
    bool matches[4];
  } cases[] = {
      {0, {true, false, false, false}},  {1, {false, true, true, true}},   {3, {false, true, true, true}},
      {4, {false, true, false, false}},  {5, {false, true, true, true}},   {6, {false, true, true, true}},
      {7, {false, false, true, false}},  {10, {false, false, true, false}}, {11, {false, true, true, true}},
      {12, {true, true, true, true}},    {-1, {false, false, false, false}},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (int s = 0; s < 4; ++s) EXPECT_EQ(RuleSkeletonMatches(c.rule, s), c.matches[s]) << c.rule << "/" << s;
  }
}

}  // namespace
