// The eight-at-a-time encoding of history values and the test of the processor it needs, kept
// in a file of their own: asking the processor what it has costs at a library's start-up, and
// only the programs that write histories need it (the readers of the result files link the rest
// of the result file layer without it).
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "solvercore/resultfiles.h"

namespace core {
namespace detail {
#if defined(__x86_64__) && defined(__GNUC__)
namespace {
bool HasWideVectors() {
  __builtin_cpu_init();  // may run before the library's own start-up has asked the processor
  return __builtin_cpu_supports("avx");
}
}  // namespace
const bool kWideStoredValues = HasWideVectors();

// The four-at-a-time step of EncodeStoredValues on twice the width: the same comparisons (ordered:
// false for not a number), the same +0 for the tiny values, the same conversion of each lane.
[[gnu::target("avx")]] int EncodeStoredValuesWide(const double* values, int n, unsigned char* out) {
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffff));
  const __m256d tiny = _mm256_set1_pd(1e-10), huge = _mm256_set1_pd(1e10);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256d a = _mm256_loadu_pd(values + i), b = _mm256_loadu_pd(values + i + 4);
    const __m256d sizeA = _mm256_and_pd(a, magnitude), sizeB = _mm256_and_pd(b, magnitude);
    const __m256d takes = _mm256_and_pd(_mm256_cmp_pd(sizeA, huge, _CMP_LE_OS), _mm256_cmp_pd(sizeB, huge, _CMP_LE_OS));
    if (_mm256_movemask_pd(takes) == 15) [[likely]] {
      const __m256d zeroA = _mm256_cmp_pd(sizeA, tiny, _CMP_LT_OS), zeroB = _mm256_cmp_pd(sizeB, tiny, _CMP_LT_OS);
      _mm_storeu_ps(reinterpret_cast<float*>(out + 4 * i), _mm256_cvtpd_ps(_mm256_andnot_pd(zeroA, a)));
      _mm_storeu_ps(reinterpret_cast<float*>(out + 4 * (i + 4)), _mm256_cvtpd_ps(_mm256_andnot_pd(zeroB, b)));
    } else {
      for (int k = i; k < i + 8; ++k) EncodeFloat(TimeHistoryStoredValue(values[k]), out + 4 * k);
    }
  }
  return i;
}
#else
const bool kWideStoredValues = false;
int EncodeStoredValuesWide(const double*, int, unsigned char*) { return 0; }
#endif
}  // namespace detail
}  // namespace core
