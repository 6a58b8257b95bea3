#include "platform/memoryadvice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace plat {
namespace {

// The hints change how pages come, never what they hold: bytes already written stay, and
// fresh pages from the system read as zero until written.
TEST(MemoryAdvice, HintsKeepWhatThePagesHold) {
  constexpr std::size_t kBytes = 64 * kSmallPageBytes;
  auto* block = static_cast<unsigned char*>(::operator new[](kBytes, std::align_val_t(kSmallPageBytes)));
  for (std::size_t i = 0; i < kBytes; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  PopulateForWrite(block, kBytes);
  PopulateForWrite(block + kSmallPageBytes, kBytes / 2 + 100);  // a length that ends inside a page
  AdviseHugePages(block, kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << i;
  ::operator delete[](block, std::align_val_t(kSmallPageBytes));

  for (std::size_t bytes : {kSmallPageBytes, 5 * kSmallPageBytes + 3}) {
    auto* pages = static_cast<unsigned char*>(MapZeroedPages(bytes));
    ASSERT_NE(pages, nullptr);
    PopulateForWrite(pages, bytes);
    for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(pages[i], 0) << bytes << " " << i;
    std::memset(pages, 0xA5, bytes);  // writable to the last byte asked for
    EXPECT_EQ(pages[bytes - 1], 0xA5);
    UnmapPages(pages, bytes);
  }
}

TEST(MemoryAdvice, MachineFiguresAreThere) {
  EXPECT_GE(AllowedCores(), 1);
  EXPECT_GT(PhysicalMemoryBytes(), 0u);
  const std::int64_t first = MonotonicNanoseconds();
  YieldProcessor();
  EXPECT_GE(MonotonicNanoseconds(), first);
}

}  // namespace
}  // namespace plat
