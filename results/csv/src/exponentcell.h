// The exponent cells of the tables ("%-6.4E" with the exponent rewritten, see FormatExponent),
// inline: the history tables write millions of them, one call each would cost as much as the
// conversion's own arithmetic.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace tabbrel {

// The most bytes a cell of ExponentCell or TimeCell takes.
inline constexpr size_t kCellBytes = 48;
// The most characters the text of such a cell has: "-d.ddddE-ddd" for any double, "-dddd.dddd"
// for any time (the writers still need kCellBytes of room for each).
inline constexpr size_t kMostCellChars = 12;

namespace cells {

// The magnitudes the tables hold are formatted in integers: [1e-15, 1e15), decimal exponents
// -15 .. 14 (15 after rounding up).
inline constexpr int kLeastExponent = -15, kMostExponent = 14;

// 10^(4 - k) for k of kLeastExponent .. kMostExponent: the factor that brings a value of decimal
// exponent k to five digits before the point. Exact up to 10^19 (k >= -15); the ones below 1
// are the nearest doubles.
inline constexpr double kFiveDigitScales[] = {1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10,
                                              1e9, 1e8, 1e7, 1e6, 1e5, 1e4, 1e3, 1e2, 1e1, 1e0,
                                              1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
static_assert(std::size(kFiveDigitScales) == kMostExponent - kLeastExponent + 1);

// 10^k for k of kLeastExponent .. kMostExponent + 1, the nearest doubles (exact from 10^0 on).
inline constexpr double kPowersOfTen[] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
                                          1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6,
                                          1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
static_assert(std::size(kPowersOfTen) == kMostExponent - kLeastExponent + 2);

// For each binary exponent b the integer conversion takes (2^b <= magnitude < 2^(b + 1), b of
// -49 .. 48, whose magnitudes all lie within the range): the decimal exponent of 2^b,
// floor(b log10 2), and the power of ten above it. At most one power of ten lies between 2^b and
// 2^(b + 1), so the magnitude's decimal exponent is that one or the next, as the magnitude lies
// below that power or not. The factors of both decades come with them (kFiveDigitScales'
// entries), so that the product waits on one load, not two.
struct Decade {
  double next;
  double scales[2];  // of the decades `exponent` and `exponent` + 1
  uint32_t text;     // the exponent plus 15: its text's index in kExponentTexts
};
inline constexpr int kLeastBinary = -49, kMostBinary = 48;
inline constexpr auto kDecades = [] {
  std::array<Decade, kMostBinary - kLeastBinary + 1> decades{};
  auto scale = [](int exponent) {
    // Outside the range only where no magnitude taken reaches it: 2^49 < 1e15.
    return exponent < kLeastExponent || exponent > kMostExponent
               ? 0.0
               : kFiveDigitScales[static_cast<size_t>(exponent - kLeastExponent)];
  };
  for (int b = kLeastBinary; b <= kMostBinary; ++b) {
    const int exponent = (b * 78913) >> 18;  // floor(b log10 2) for |b| < 1600
    decades[static_cast<size_t>(b - kLeastBinary)] = {
        kPowersOfTen[static_cast<size_t>(std::max(exponent + 1, kLeastExponent) - kLeastExponent)],
        {scale(exponent), scale(exponent + 1)},
        static_cast<uint32_t>(exponent + 15)};
  }
  return decades;
}();

static_assert(0x1p-49 > 1e-15 && 0x1p49 < 1e15, "the binary exponents taken lie within the range");

// "00" .. "99".
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// "0000" .. "9999", each text as a little-endian word (one load for the four digits after the
// point).
inline constexpr auto kDigitQuads = [] {
  std::array<uint32_t, 10000> quads{};
  for (uint32_t i = 0; i < 10000; ++i) {
    quads[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 | ('0' + i % 10) << 24;
  }
  return quads;
}();

// The exponent as printed after the five digits, for -15 .. 15: nothing for 0, "E05", "E-05".
struct ExponentText {
  char text[4];
  uint32_t length;
};
inline constexpr auto kExponentTexts = [] {
  std::array<ExponentText, 31> texts{};
  for (int e = -15; e <= 15; ++e) {
    if (e == 0) continue;
    ExponentText& x = texts[static_cast<size_t>(e + 15)];
    const int magnitude = e < 0 ? -e : e;
    size_t n = 0;
    x.text[n++] = 'E';
    if (e < 0) x.text[n++] = '-';
    x.text[n++] = static_cast<char>('0' + magnitude / 10);
    x.text[n++] = static_cast<char>('0' + magnitude % 10);
    x.length = static_cast<uint32_t>(n);
  }
  return texts;
}();

// The cells the integer conversion leaves to the converter: magnitudes out of its range, values
// whose fifth digit lies near a half, and the values without digits (and zero, as inline).
char* OtherExponentCell(char* out, double value);

// The cell of five digits d.dddd (`digits` 10000 to 99999) and the exponent text `text` (an index
// of kExponentTexts), after a "-" where `negative` is 1.
[[gnu::always_inline]] inline char* DigitsCell(char* out, uint32_t digits, uint32_t text, uint32_t negative) {
  const uint32_t lead = digits / 10000, rest = digits % 10000;
  char* p = out;
  *p = '-';
  p += negative;
  if constexpr (std::endian::native == std::endian::little) {
    // "d.dddd" and two bytes the exponent's text then covers, in one store.
    const uint64_t front = uint64_t(lead + ('.' << 8 | '0')) | uint64_t(kDigitQuads[rest]) << 16;
    std::memcpy(p, &front, 8);
  } else {
    const char* high = &kDigitPairs[2 * (rest / 100)];
    const char* low = &kDigitPairs[2 * (rest % 100)];
    const char digits_text[6] = {static_cast<char>('0' + lead), '.', high[0], high[1], low[0], low[1]};
    std::memcpy(p, digits_text, 6);
  }
  p += 6;
  const ExponentText& e = kExponentTexts[text];
  std::memcpy(p, e.text, 4);
  return p + e.length;
}

// ExponentCell's integer conversion of a magnitude whose binary exponent the decades know (its
// index `binary` in kDecades); `negative` is 1 for a value below zero. See ExponentCell.
[[gnu::always_inline]] inline char* DecadeCell(char* out, double magnitude, uint64_t binary, uint64_t negative) {
  const Decade& decade = kDecades[static_cast<size_t>(binary)];
  // The decade taken as an index, worked out once for the factor and the exponent both.
  const uint32_t up = magnitude >= decade.next ? 1u : 0u;
  uint32_t text = decade.text + up;
  const double scaled = magnitude * decade.scales[up];
  const int32_t whole = static_cast<int32_t>(scaled);  // below 100001
  const double half_off = (scaled - whole) - 0.5;      // both exact
  if (!(std::fabs(half_off) < 1e-9) && whole >= 9999) {
    uint32_t digits = static_cast<uint32_t>(whole) + (half_off > 0.0 ? 1u : 0u);
    if (digits >= 100000u) {
      digits = 10000u;
      ++text;
    }
    return DigitsCell(out, digits, text, static_cast<uint32_t>(negative));
  }
  return OtherExponentCell(out, negative != 0 ? -magnitude : magnitude);
}

}  // namespace cells

// FormatExponent of the table's format, written at `out` (kCellBytes free); returns the end of
// the text. Worked out in integers for the magnitudes the tables hold. The decimal exponent k
// comes from the binary one and one compare; the five digits are the value times 10^(4 - k)
// rounded to nearest. That product carries at most two roundings (the factor's below 1 and the
// product's), a relative error below 2^-52, so less than 3e-11 on a product below 1e5: the
// rounding to nearest can only come out otherwise than the exact value's when the product's
// fraction lies within that of one half, and every fraction within 1e-9 of a half goes the
// converter's way. A compare with a power below 1 that is not exact can only take the double
// nearest that power, when it lies below it, for the next decade: its product then lies within
// 3e-11 below 10000, which rounds to 10000 as the exact value's 99999.99... rounds to 100000.
[[gnu::always_inline]] inline char* ExponentCell(char* out, double value) {
  using namespace cells;
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t magnitude_bits = bits & ~(uint64_t(1) << 63);
  // A binary exponent the decades know, in one compare of the exponent field: the bounds'
  // neighbourhoods, [1e-15, 2^-49) and [2^49, 1e15), go to the converter, as do zero, the
  // denormals, infinity and the undefined values (field 0 or 2047).
  const uint64_t binary = (magnitude_bits >> 52) - (1023 + kLeastBinary);
  if (binary <= static_cast<uint64_t>(kMostBinary - kLeastBinary)) {
    return DecadeCell(out, std::bit_cast<double>(magnitude_bits), binary, bits >> 63);
  }
  if (magnitude_bits == 0) {  // many cells: the directions a model does not move in
    char* p = out;
    *p = '-';
    p += bits >> 63;
    std::memcpy(p, "0.0000", 6);
    return p + 6;
  }
  return OtherExponentCell(out, value);
}

namespace cells {

// NonzeroFloatCell's integer conversion. A float of binary exponent b (2^b <= magnitude < 2^(b + 1))
// is its 24-bit significand m times 2^(b - 23). Its decimal exponent k is floor(b log10 2), or one
// more from the significand `next` on (the least m whose value reaches the power of ten above: an
// integer compare, exact). Its five digits are m * 10^(4 - k) * 2^(b - 23) rounded to nearest,
// worked out as m times `factors[up]`, 2^(b + 24) * 10^(4 - k) rounded to an integer, over 2^47:
// the product lies below 10^5 * 2^47 < 2^64, and the factor's rounding (half a unit at most)
// moves it by less than m / 2 < 2^23, so the product's fraction decides the rounding unless it lies
// within 2^23 of one half (then the converter does, as for the exact ties).
struct FloatDecade {
  uint64_t factors[2];  // of the decades `text` - 15 and the next
  uint32_t next;        // 2^24 where the power of ten above lies beyond the binade
  uint32_t text;        // the decimal exponent plus 15: its text's index in kExponentTexts
};
inline constexpr int kFloatFractionBits = 47;
inline constexpr auto kFloatDecades = [] {
  std::array<FloatDecade, kMostBinary - kLeastBinary + 1> decades{};
  using Wide = unsigned __int128;
  auto power_of_ten = [](int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
  };
  // round(2^twos * 10^tens) for the exponents taken (|twos| < 80, |tens| < 20).
  auto rounded = [&](int twos, int tens) {
    Wide numerator = tens >= 0 ? power_of_ten(tens) : 1, denominator = tens >= 0 ? 1 : power_of_ten(-tens);
    if (twos >= 0) {
      numerator <<= twos;
    } else {
      denominator <<= -twos;
    }
    return static_cast<uint64_t>((2 * numerator + denominator) / (2 * denominator));
  };
  for (int b = kLeastBinary; b <= kMostBinary; ++b) {
    const int k = (b * 78913) >> 18;  // floor(b log10 2)
    FloatDecade& d = decades[static_cast<size_t>(b - kLeastBinary)];
    d.text = static_cast<uint32_t>(k + 15);
    d.factors[0] = rounded(b + 24, 4 - k);
    d.factors[1] = rounded(b + 24, 3 - k);
    // The least m with m * 2^(b - 23) >= 10^(k + 1): ceil(10^(k + 1) * 2^(23 - b)).
    Wide numerator = k + 1 >= 0 ? power_of_ten(k + 1) : 1, denominator = k + 1 >= 0 ? 1 : power_of_ten(-(k + 1));
    if (23 - b >= 0) {
      numerator <<= (23 - b);
    } else {
      denominator <<= (b - 23);
    }
    const Wide least = (numerator + denominator - 1) / denominator;
    d.next = static_cast<uint32_t>(least < (Wide(1) << 24) ? least : (Wide(1) << 24));
  }
  return decades;
}();

}  // namespace cells

// ExponentCell of a value read as a float and widened, not zero: the binary exponent and the
// sign come from the float's own bits (a float's exponent field, unless 0 or 255, gives the
// double's binary exponent), and the digits from its significand in integers (see FloatDecade).
[[gnu::always_inline]] inline char* NonzeroFloatCell(char* out, float value) {
  using namespace cells;
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint32_t binary = (bits << 1 >> 24) - (127 + kLeastBinary);
  if (binary <= static_cast<uint32_t>(kMostBinary - kLeastBinary)) {
    const FloatDecade& decade = kFloatDecades[binary];
    const uint32_t significand = (bits & 0x7fffffu) | 0x800000u;
    const uint32_t up = significand >= decade.next ? 1u : 0u;
    const uint64_t product = uint64_t(significand) * decade.factors[up];
    constexpr uint64_t kHalf = uint64_t(1) << (kFloatFractionBits - 1), kNear = uint64_t(1) << 23;
    const uint64_t fraction = product & ((uint64_t(1) << kFloatFractionBits) - 1);
    const uint64_t off = fraction > kHalf ? fraction - kHalf : kHalf - fraction;
    uint32_t digits = static_cast<uint32_t>(product >> kFloatFractionBits) + (fraction > kHalf ? 1u : 0u);
    if (off > kNear && digits >= 10000u) {
      uint32_t text = decade.text + up;
      if (digits >= 100000u) {
        digits = 10000u;
        ++text;
      }
      return DigitsCell(out, digits, text, bits >> 31);
    }
  }
  return OtherExponentCell(out, static_cast<double>(value));
}

// The cell of a zero, "0.0000" after a "-" where `negative` is 1, and a comma after it; returns
// the end, after the comma. ExponentCell's text for +0 and -0.
[[gnu::always_inline]] inline char* ZeroCellAndComma(char* out, uint64_t negative) {
  *out = '-';
  out += negative;
  std::memcpy(out, "0.0000,", 8);
  return out + 7;
}

}  // namespace tabbrel
