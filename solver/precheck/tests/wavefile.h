// Wave record files for tests, in the layout the wave library writes: five 256-byte texts, ten
// 16-bit header integers (6 and 7 the sample count), ten 32-bit header values x 10,000, then the
// samples x 10,000, all little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport.h"

namespace precheck_test {

// `info`: duration (s), time step (s), peak acceleration, velocity and displacement.
inline void WriteWaveRecord(const std::string& path, const std::vector<double>& info,
                            const std::vector<double>& samples = {}) {
  std::string bytes;
  for (int t = 0; t < 5; ++t) bytes += std::string(256, ' ');
  auto put = [&](uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto scaled = [](double v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 10000.0 + (v < 0 ? -0.5 : 0.5))); };
  int n = static_cast<int>(samples.size());
  for (int i = 0; i < 10; ++i) put(i == 5 ? n % 32768 : (i == 6 ? n / 32768 : 0), 2);
  for (size_t i = 0; i < 10; ++i) put(i < info.size() ? scaled(info[i]) : 0, 4);
  for (double s : samples) put(scaled(s), 4);
  testsupport::WriteBytes(path, bytes);
}

}  // namespace precheck_test
