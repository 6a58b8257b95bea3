// Directories that point outside their file: the calls refuse them with code 9 and touch
// nothing outside their own blocks (run under the sanitizers).
#include <fstream>
#include <iterator>

#include "LumbraB.h"
#include "LumbraC.h"
#include "helpers.h"

namespace {

using namespace lbrtest;

Bytes Fixture(const char* name) {
  std::ifstream in(std::string(SUITE_TEST_DATA) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Damaged : public Scratch {};

TEST_F(Damaged, NegativeStartsAreRefusedByReadsAndWrites) {
  const Bytes pzuk = Fixture("PZUK-negative-start.bin");
  const Bytes qo2 = Fixture("QO2-negative-start.bin");
  ASSERT_EQ(pzuk.size(), 11u);
  ASSERT_EQ(qo2.size(), 1024u);
  WriteFile("PZUK$", pzuk);
  WriteFile("QO2$", qo2);

  uint32_t block = 0;
  EXPECT_EQ(LBR_TypeCGetRecord(Path("PZUK$").c_str(), &block, 15, 2, 80, 64, 73), 9);
  EXPECT_EQ(block, 0u);
  EXPECT_EQ(LBR_TypeBGetRecord(Path("QO2$").c_str(), &block, 1, 100, 5, 9), 9);
  EXPECT_EQ(block, 0u);

  const uint32_t records = Block(CallerBytes(80, 10, Pattern(800)));
  EXPECT_EQ(LBR_TypeCSetRecord(Path("PZUK$").c_str(), records, 15, 2, 64, 73), 9);
  EXPECT_EQ(ReadFile("PZUK$"), pzuk);
  EXPECT_EQ(NextHandle(Path("QO2$")), 1);
}

TEST_F(Damaged, StartsPastTheEndOfTheFileAreRefused) {
  // A 3-block PLUK$ file whose item 1 starts in block 40: a read would be zeros from nowhere,
  // a write would leave a hole of 37 blocks.
  Bytes f(3 * 240, 0);
  Put16(f, 0, 40);
  Put16(f, 2, 10);
  Put16(f, 4, 0);
  WriteFile("PLUK$", f);
  uint32_t block = 0;
  EXPECT_EQ(LBR_TypeBGetRecord(Path("PLUK$").c_str(), &block, 1, 10, 1, 2), 9);
  EXPECT_EQ(LBR_TypeBSetRecord(Path("PLUK$").c_str(), Block(CallerBytes(10, 2, Pattern(20))), 1, 1, 2), 9);
  EXPECT_EQ(ReadFile("PLUK$"), f);

  // The block right after the end is where a new item's records go.
  Put16(f, 0, 4);
  WriteFile("PLUK$", f);
  ASSERT_EQ(LBR_TypeBSetRecord(Path("PLUK$").c_str(), Block(CallerBytes(10, 2, Pattern(20))), 1, 1, 2), 0);
  EXPECT_EQ(Slice(ReadFile("PLUK$"), 3 * 240, 20), Pattern(20));
}

}  // namespace
