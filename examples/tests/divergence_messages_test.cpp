// A diverged case is stopped with the element that ran away named as the engineer finds it in
// the editors: the direction, the frame and the element's own number. The two-storey frame whose
// one element softens after its yield (tests/data/softening.mav) is moved, by editing its text,
// to the other storey, to a Y frame and to the second of two frames; the element that softens is
// the only one whose deformation grows without bound, so it is the one named.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using testsupport::ReplaceAll;

using Edits = std::vector<std::pair<std::string, std::string>>;

void EditInput(Chain& c, const std::string& name, const Edits& edits) {
  const std::string path = c.data + "/" + name + ".mav";
  std::string text = testsupport::ReadBytes(path);
  for (const auto& [from, to] : edits) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  testsupport::WriteBytes(path, text);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The softening law on element 2 (the second storey) instead of element 1, which stays elastic.
const Edits kSecondStorey = {{"*FrElType\r\n1,1,1,1,1,1,1\r\n1,1,1,2,2,0,0", "*FrElType\r\n1,1,1,1,1,0,0\r\n1,1,1,2,2,1,1"},
                             {"*FrElYild\r\n1,1,1,1,1,200.0", "*FrElYild\r\n1,1,1,2,2,150.0"},
                             {"*FrElPlas\r\n1,1,1,1,1,-0.05", "*FrElPlas\r\n1,1,1,2,2,-0.05"}};

// The one frame in Y: every frame line's direction 1 becomes 2 (the first storey's height line
// looks like one and is put back).
const Edits kYFrame = {{"*Disp\r\n1,0,", "*Disp\r\n0,1,"}, {"*Fram\r\n1,0", "*Fram\r\n0,1"}, {"\r\n1,1,1,", "\r\n2,1,1,"}, {"2,1,1,X1", "2,1,1,Y1"},
                       {"\r\n2,1,1,350.0", "\r\n1,1,1,350.0"},
                       {"\r\n1,1,ELCENTRO,", "\r\n1,2,ELCENTRO,"}};

// Two X frames: frame 1 has a first storey element only, frame 2 both storeys, and its second
// storey element, the only one of that storey, softens.
const Edits kSecondFrame = {
    {"*Fram\r\n1,0", "*Fram\r\n2,0"},
    {"*FramMaEl\r\n1,1,1,2,2", "*FramMaEl\r\n1,1,1,1,1\r\n1,2,2,2,2"},
    {"*FramName\r\n1,1,1,X1", "*FramName\r\n1,1,1,X1\r\n1,2,2,X2"},
    {"*FramModl\r\n1,1,1,0,0", "*FramModl\r\n1,1,2,0,0"},
    {"*FrMaData\r\n1,1,1,1,1,1\r\n1,1,1,2,2,2", "*FrMaData\r\n1,1,2,1,1,1\r\n1,2,2,2,2,2"},
    {"*FrElData\r\n1,1,1,1,1,1,-1,1,1\r\n1,1,1,2,2,2,1,2,1", "*FrElData\r\n1,1,2,1,1,1,-1,1,1\r\n1,2,2,2,2,2,1,2,1"},
    {"*FrElType\r\n1,1,1,1,1,1,1\r\n1,1,1,2,2,0,0", "*FrElType\r\n1,1,2,1,1,0,0\r\n1,2,2,2,2,1,1"},
    {"*FrElStif\r\n1,1,1,1,1,2000.0\r\n1,1,1,2,2,1500.0", "*FrElStif\r\n1,1,2,1,1,2000.0\r\n1,2,2,2,2,1500.0"},
    {"*FrElYild\r\n1,1,1,1,1,200.0", "*FrElYild\r\n1,2,2,2,2,150.0"},
    {"*FrElPlas\r\n1,1,1,1,1,-0.05", "*FrElPlas\r\n1,2,2,2,2,-0.05"}};

TEST(DivergenceMessages, TheRunawayNamesTheSofteningFrameElement) {
  struct Case {
    const char* what;
    Edits edits;
    const char* named;
  } cases[] = {
      {"first storey", {}, "フレーム要素（X方向 フレーム1 要素1）"},
      {"second storey", kSecondStorey, "フレーム要素（X方向 フレーム1 要素2）"},
      {"Y frame", kYFrame, "フレーム要素（Y方向 フレーム1 要素1）"},
      {"second frame", kSecondFrame, "フレーム要素（X方向 フレーム2 要素2）"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c(Chain::FromFixture{}, "softening");
    ASSERT_NO_FATAL_FAILURE(EditInput(c, "softening", k.edits));
    ASSERT_EQ(c.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out << testing::PrintToString(c.Report());
    ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_TRUE(Contains(out, std::string("に応答が発散しました: 変位が1e+05を超えました（最大の変形は") + k.named + "の"))
        << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  }
}

}  // namespace
