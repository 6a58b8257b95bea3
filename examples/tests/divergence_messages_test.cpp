// A diverged case is stopped with the element that ran away named as the engineer finds it in
// the editors: the kind, the direction, the frame and the element's own number. The two-storey
// frame whose one element softens after its yield (tests/data/softening.mav) is moved, by editing
// its text, to the other storey, to a Y frame, to the second of two frames, onto a sway spring in
// X or Y, onto a multi-shear-spring element and onto one at the base, and onto the torsion spring
// of a floor or of the base; the element that softens is the only one whose deformation grows
// without bound, so it is the one named. The eigenvalue program names a freedom without mass the
// same way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::EditInput;

using Edits = std::vector<std::pair<std::string, std::string>>;

// The element a stopped case names as the one of the largest deformation, "" when the console
// says no such thing.
std::string RunawayElement(const std::string& out) {
  const std::string lead = "に応答が発散しました: 変位が1e+05を超えました（最大の変形は";
  const size_t from = out.find(lead);
  if (from == std::string::npos) return "";
  const size_t begin = from + lead.size(), end = out.find("）。", begin);
  if (end == std::string::npos) return "";
  // The deformation follows the element's text: "…の123.4".
  const size_t of = out.rfind("の", end);
  return of == std::string::npos || of < begin ? "" : out.substr(begin, of - begin);
}

// The softening law on element 2 (the second storey) instead of element 1, which stays elastic.
const Edits kSecondStorey = {{"*FrElType\r\n1,1,1,1,1,1,1\r\n1,1,1,2,2,0,0", "*FrElType\r\n1,1,1,1,1,0,0\r\n1,1,1,2,2,1,1"},
                             {"*FrElYild\r\n1,1,1,1,1,200.0", "*FrElYild\r\n1,1,1,2,2,150.0"},
                             {"*FrElPlas\r\n1,1,1,1,1,-0.05", "*FrElPlas\r\n1,1,1,2,2,-0.05"}};

// The one frame in Y: every frame line's direction 1 becomes 2 (the first storey's height line
// looks like one and is put back).
const Edits kYFrame = {{"*Disp\r\n1,0,", "*Disp\r\n0,1,"}, {"*Fram\r\n1,0", "*Fram\r\n0,1"}, {"\r\n1,1,1,", "\r\n2,1,1,"}, {"2,1,1,X1", "2,1,1,Y1"}, {"\r\n2,1,1,350.0", "\r\n1,1,1,350.0"}, {"\r\n1,1,ELCENTRO,", "\r\n1,2,ELCENTRO,"}};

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

// The storeys elastic and the building on one sway spring in X that softens after its yield.
const Edits kSway = {{"*FrElType\r\n1,1,1,1,1,1,1", "*FrElType\r\n1,1,1,1,1,0,0"},
                     {"*FrElYild\r\n1,1,1,1,1,200.0\r\n", ""},
                     {"*FrElPlas\r\n1,1,1,1,1,-0.05\r\n", ""},
                     {"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,0,0,0\r\n*Sway\r\n1,0"},
                     {"*FlorWeig", "*BaseWeig\r\n1470.0\r\n*SwayType\r\n1,1,1,1,1\r\n*SwayStif\r\n1,1,1,"
                                   "400.0\r\n*SwayYild\r\n1,1,1,100.0\r\n*SwayPlas\r\n1,1,1,-0.05\r\n*FlorWeig"}};

// The frame replaced by two multi-shear-spring elements of four springs, one per storey; the
// second storey's softens.
const Edits kMultiShear = {
    {"*Fram\r\n1,0\r\n*FramMaEl\r\n1,1,1,2,2", "*MuSS\r\n2\r\n*MuSSShSp\r\n1,2,4"},
    {"*FramName\r\n1,1,1,X1\r\n*FramModl\r\n1,1,1,0,0\r\n*FrMaData\r\n1,1,1,1,1,1\r\n1,1,1,2,2,2\r\n"
     "*FrElData\r\n1,1,1,1,1,1,-1,1,1\r\n1,1,1,2,2,2,1,2,1\r\n*FrElType\r\n1,1,1,1,1,1,1\r\n1,1,1,2,2,0,0\r\n"
     "*FrElStif\r\n1,1,1,1,1,2000.0\r\n1,1,1,2,2,1500.0\r\n*FrElYild\r\n1,1,1,1,1,200.0\r\n*FrElPlas\r\n1,1,1,1,"
     "1,-0.05\r\n",
     "*MuSSData\r\n1,1,1,-1,1,2\r\n2,2,2,1,2,2\r\n*MuSSCord\r\n1,2,0,0,0,0,0\r\n*MuSSType\r\n1,1,0,0\r\n2,2,1,"
     "1\r\n*MuSSStif\r\n1,1,2000.0\r\n2,2,1500.0\r\n*MuSSYild\r\n2,2,150.0\r\n*MuSSPlas\r\n2,2,-0.05\r\n"}};

// The storeys elastic on a base multi-shear-spring element of four springs in X that softens.
const Edits kBaseMultiShear = {
    {"*FrElType\r\n1,1,1,1,1,1,1", "*FrElType\r\n1,1,1,1,1,0,0"},
    {"*FrElYild\r\n1,1,1,1,1,200.0\r\n", ""},
    {"*FrElPlas\r\n1,1,1,1,1,-0.05\r\n", ""},
    {"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,0,0,0\r\n*BaseMuSS\r\n1\r\n*BMSSShSp\r\n1,1,4"},
    {"*FlorWeig", "*BaseWeig\r\n1470.0\r\n*BMSSCord\r\n1,1,0,0,0,0,0\r\n*BMSSType\r\n1,1,1,1\r\n*BMSSStif\r\n1,1,"
                  "400.0\r\n*BMSSYild\r\n1,1,100.0\r\n*BMSSPlas\r\n1,1,-0.05\r\n*FlorWeig"}};

// The storeys elastic and the floors free to turn, each on a torsion spring of its own; the wave
// turns the ground as well.
const Edits kFloorTorsion = {
    {"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,1,0,0,0,0,0"},
    {"*FramMaEl\r\n1,1,1,2,2", "*FramMaEl\r\n1,1,1,2,2\r\n*FlorTors\r\n1,2,1"},
    {"*FrElType\r\n1,1,1,1,1,1,1", "*FrElType\r\n1,1,1,1,1,0,0"},
    {"*FrElYild\r\n1,1,1,1,1,200.0\r\n", ""},
    {"*FrElPlas\r\n1,1,1,1,1,-0.05\r\n", ""},
    {"*FlorWeig\r\n1,2,980.0,980.0,0.0",
     "*FlorWeig\r\n1,2,980.0,980.0,2.0e7\r\n*FlToType\r\n1,2,1,1,0,0\r\n*FlToStif\r\n1,2,1,1,4.0e6"},
    {"\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
     "\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,3,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"}};

// The torsion spring of floor `floor` softens after its yield.
Edits FloorTorsionSoftening(const std::string& floor) {
  const std::string spring = floor + "," + floor + ",1,1";
  return {{"*FlToType\r\n1,2,1,1,0,0", "*FlToType\r\n1,2,1,1,0,0\r\n" + spring + ",1,1"},
          {"*FlToStif", "*FlToYild\r\n" + spring + ",5.0e5\r\n*FlToPlas\r\n" + spring + ",-0.05\r\n*FlToStif"}};
}

// The storeys elastic on a base that sways in X on an elastic spring and turns on a torsion
// spring that softens after its yield; the wave turns the ground as well.
const Edits kBaseTorsion = {
    {"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,1,0,0\r\n*Sway\r\n1,0\r\n*BaseTors\r\n1"},
    {"*FrElType\r\n1,1,1,1,1,1,1", "*FrElType\r\n1,1,1,1,1,0,0"},
    {"*FrElYild\r\n1,1,1,1,1,200.0\r\n", ""},
    {"*FrElPlas\r\n1,1,1,1,1,-0.05\r\n", ""},
    {"*FlorWeig", "*BaseWeig\r\n1470.0,1470.0,3.0e7,0.0,0.0\r\n*SwayStif\r\n1,1,1,400.0\r\n*BaToType\r\n1,1,1,"
                  "1\r\n*BaToStif\r\n1,1,4.0e6\r\n*BaToYild\r\n1,1,5.0e5\r\n*BaToPlas\r\n1,1,-0.05\r\n*FlorWeig"},
    {"\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
     "\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,3,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"}};

// The softening building of the chain `c` with `edits` made to its text, its wave made and its
// pre-check passed (call through ASSERT_NO_FATAL_FAILURE).
void Prepare(Chain& c, const Edits& edits) {
  ASSERT_NO_FATAL_FAILURE(EditInput(c, "softening", edits));
  ASSERT_EQ(c.MakeWave(), 0);
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out << testing::PrintToString(c.Report());
}

Edits Joined(Edits a, const Edits& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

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
      {"X sway spring", kSway, "スウェイ要素（X方向 1）"},
      {"Y sway spring",
       Joined(kSway, Joined(kYFrame, {{"*Disp\r\n0,1,0,1,0", "*Disp\r\n0,1,0,0,1"},
                                      {"*Sway\r\n1,0", "*Sway\r\n0,1"},
                                      {"*BaseWeig\r\n1470.0", "*BaseWeig\r\n1470.0,1470.0"}})),
       "スウェイ要素（Y方向 1）"},
      {"multi-shear-spring element", kMultiShear, "MSS要素2"},
      {"base multi-shear-spring element", kBaseMultiShear, "基礎部MSS要素1"},
      {"torsion spring of the first floor", Joined(kFloorTorsion, FloorTorsionSoftening("1")), "第1層のねじれ要素1"},
      {"torsion spring of the second floor", Joined(kFloorTorsion, FloorTorsionSoftening("2")), "第2層のねじれ要素1"},
      {"base torsion spring", kBaseTorsion, "基礎のねじれ要素1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c(Chain::FromFixture{}, "softening");
    ASSERT_NO_FATAL_FAILURE(Prepare(c, k.edits));
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_EQ(RunawayElement(out), k.named) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  }
}

// A freedom without mass stops the eigenvalue analysis, which names it as the engineer gives the
// weights: the floor and direction, or the base's direction. A weight of 0 in one direction takes
// the other direction's, so both are 0 here.
TEST(DivergenceMessages, TheEigenvalueAnalysisNamesTheFreedomWithoutMass) {
  const Edits ySway = Joined(kSway, Joined(kYFrame, {{"*Disp\r\n0,1,0,1,0", "*Disp\r\n0,1,0,0,1"},
                                                     {"*Sway\r\n1,0", "*Sway\r\n0,1"}}));
  struct Case {
    const char* what;
    Edits edits;
    const char* named;
  } cases[] = {
      {"second floor in X", {{"*FlorWeig\r\n1,2,980.0,980.0,0.0", "*FlorWeig\r\n1,1,980.0,980.0,0.0\r\n2,2,0.0,0.0,0.0"}}, "第2層のX方向の質量が0です"},
      {"first floor in Y",
       Joined(kYFrame, {{"*FlorWeig\r\n1,2,980.0,980.0,0.0", "*FlorWeig\r\n1,1,0.0,0.0,0.0\r\n2,2,980.0,980.0,0.0"}}),
       "第1層のY方向の質量が0です"},
      {"base in X", Joined(kSway, {{"*BaseWeig\r\n1470.0", "*BaseWeig\r\n0.0"}}), "基礎のX方向の質量が0です"},
      {"base in Y", Joined(ySway, {{"*BaseWeig\r\n1470.0", "*BaseWeig\r\n0.0,0.0"}}), "基礎のY方向の質量が0です"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c(Chain::FromFixture{}, "softening");
    ASSERT_NO_FATAL_FAILURE(Prepare(c, k.edits));
    std::string out;
    EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
    EXPECT_NE(out.find(k.named), std::string::npos) << out;
  }
}

}  // namespace
