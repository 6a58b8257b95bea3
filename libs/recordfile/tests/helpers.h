// Shared pieces of the record file tests: a scratch folder, file images and memory blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "globalmemory.h"
#include "LumbraD.h"
#include "platform/path.h"

namespace lbrtest {

using Bytes = std::vector<uint8_t>;

// Closes every handle of the base library and clears the kept errors, so that each test starts
// from a library with all slots free.
inline void ResetBase() {
  for (int16_t h = 1; h <= 32; ++h) {
    LBR_FileClose(h);
    LBR_GetError(h);
  }
  LBR_GetError(-1);
  LBR_GetError(-1);
}

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetBase();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::path(SUITE_TEST_WORK) / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    blocks_at_start_ = GlobalMemCount();
  }
  void TearDown() override {
    ResetBase();
    for (uint32_t b : owned_) GlobalMemFree(b);
    // Every block a call allocated for itself is gone again.
    EXPECT_EQ(GlobalMemCount(), blocks_at_start_);
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Where a CP932 name lies on disk, as the platform layer finds it.
  std::filesystem::path Native(const std::string& name) const {
    std::string native;
    EXPECT_TRUE(plat::ToNativePath(name, native));
    return dir_ / native;
  }

  void WriteFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(Native(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Native(name)); }

  // A block of the given bytes that the test owns and frees at the end.
  uint32_t Block(const Bytes& bytes) {
    uint32_t b = GlobalMemAlloc(static_cast<uint32_t>(bytes.size()));
    if (!bytes.empty()) {
      std::memcpy(GlobalMemLock(b), bytes.data(), bytes.size());
      GlobalMemUnlock(b);
    }
    owned_.push_back(b);
    return b;
  }
  // Takes a block a read handed back, so that the test frees it.
  void Own(uint32_t b) {
    if (b != 0) owned_.push_back(b);
  }

  std::filesystem::path dir_;
  std::vector<uint32_t> owned_;
  uint32_t blocks_at_start_ = 0;
};

inline Bytes Contents(uint32_t block) {
  Bytes out(GlobalMemSize(block));
  if (!out.empty()) {
    const void* p = GlobalMemLock(block);
    std::memcpy(out.data(), p, out.size());
    GlobalMemUnlock(block);
  }
  return out;
}

inline uint16_t U16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
inline int32_t I32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                              (static_cast<uint32_t>(b.at(at + 3)) << 24));
}
inline void Put16(Bytes& b, size_t at, int v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, size_t at, int32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Bytes 0, 1, 2 ... (mod 251, so no pattern repeats at block sizes) from `seed`.
inline Bytes Pattern(size_t n, int seed = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i + seed) % 251);
  return b;
}

// A caller block for a write: R, C, the two type values, the records and a trailer of N
// followed by `trailerRoom` 16-bit values.
inline Bytes CallerBytes(uint16_t R, int32_t C, const Bytes& records, uint16_t N = 1, size_t trailerRoom = 1,
                         uint16_t v6 = 0, uint16_t v8 = 0) {
  Bytes b(10 + records.size());
  Put16(b, 0, R);
  Put32(b, 2, C);
  Put16(b, 6, v6);
  Put16(b, 8, v8);
  std::copy(records.begin(), records.end(), b.begin() + 10);
  size_t T = b.size();
  Put16(b, T, N);
  b.resize(T + 2 + 2 * trailerRoom);
  return b;
}

// The records area of a result block.
inline Bytes Records(const Bytes& result) {
  const size_t n = static_cast<size_t>(U16(result, 0)) * static_cast<size_t>(I32(result, 2));
  return Bytes(result.begin() + 10, result.begin() + 10 + static_cast<long>(n));
}

inline Bytes Slice(const Bytes& b, size_t at, size_t n) {
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

}  // namespace lbrtest

namespace lbrtest {

// The handle the next open gets; 1 means no call left a file open.
inline int16_t NextHandle(const std::string& anyFile) {
  int16_t h = LBR_FileOpen(anyFile.c_str(), LBR_OPEN_READ);
  if (h > 0) LBR_FileClose(h);
  return h;
}

}  // namespace lbrtest
