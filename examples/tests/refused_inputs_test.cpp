// Input that cannot give a response must be refused, never run to a success of zeros: the
// three-storey example with one thing changed at a time, through the programs as the analysis run
// starts them. Inputs next to each refused one, which do mean something, keep running and move
// the building.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using testsupport::ReplaceAll;

using Edits = std::vector<std::pair<std::string, std::string>>;

// The example's own lines that the cases change.
const std::string kTime = "*WaveTime\r\n1,0.0,20.0,0.01,1,0.0,20.0,0.02\r\n";
const std::string kData = "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n";
const std::string kEign = "*Eign\r\n1\r\n";
const std::string kResp = "*Resp\r\n2,4,0,0,0,0,0,0\r\n";
const std::string kMatr = "*Matr\r\n0,0,0\r\n";
const std::string kLast = "*CaseWave\r\n1,1,1\r\n";
const std::string kDamp = "*Damp\r\n2,0\r\n";
const std::string kModeDamp = "*ModeDamp1\r\n1,3,0.02\r\n";
const std::string kStiffness = "*StifMatr\r\n3\r\n3500,-1500,0\r\n-1500,2500,-1000\r\n0,-1000,1000\r\n";

// The matrices taken from the input ("*Matr") and sections after the example's last one.
std::pair<std::string, std::string> Matr(const std::string& line) { return {kMatr, "*Matr\r\n" + line + "\r\n"}; }
std::pair<std::string, std::string> After(const std::string& sections) { return {kLast, kLast + sections}; }

std::pair<std::string, std::string> Time(const std::string& line) { return {kTime, "*WaveTime\r\n" + line + "\r\n"}; }
std::pair<std::string, std::string> Data(const std::string& lines) { return {kData, "*WaveData\r\n" + lines}; }

Chain Example(const Edits& edits) {
  Chain c("shear3");
  const std::string path = c.data + "/shear3.mav";
  std::string text = testsupport::ReadBytes(path);
  for (const auto& [from, to] : edits) {
    EXPECT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  testsupport::WriteBytes(path, text);
  return c;
}

// The line numbers in the example of the lines the cases change (after a refusal they are named).
int LineOf(const std::string& text, const std::string& part) {
  int line = 1;
  for (size_t i = 0; i < text.find(part); ++i) line += text[i] == '\n' ? 1 : 0;
  return line;
}

// What the pre-check finds: its error lines (the summary follows them).
struct Refused {
  const char* what;
  Edits edits;
  std::vector<std::string> errors;
};

TEST(RefusedInputs, ThePreCheckRefusesWhatWouldRunToZeros) {
  const std::string example = testsupport::ReadBytes(std::string(CHAIN_EXAMPLES) + "/shear3/shear3.mav");
  const auto lineOf = [&](const std::string& keyword) {
    return plat::Format("%5d", LineOf(example, keyword) + 1) + " -line : Value out of range (" + keyword +
           std::string(10 - keyword.size(), ' ') + ")";
  };
  const std::vector<Refused> cases = {
      // The end is moved up to the start: the case would run its first step only.
      {"an end before the start", {Time("1,10.0,5.0,0.01,1,0.0,20.0,0.02")}, {"Analysis time shorter than one step (wave 1, component 1)"}},
      {"an end less than a step after the start", {Time("1,2.0,2.005,0.01,1,0.0,20.0,0.02")}, {"Analysis time shorter than one step (wave 1, component 1)"}},
      {"an end equal to the start", {Time("1,3.0,3.0,0.01,1,0.0,20.0,0.02")}, {"Analysis time shorter than one step (wave 1, component 1)"}},
      // The El Centro record lasts 31.16 s: beyond it the ground stands still.
      {"a start after the record's end", {Time("1,60.0,80.0,0.01,1,60.0,80.0,0.02")}, {"Analysis starts after the wave ends (wave 1, component 1)"}},
      {"a start after the record's end, the end left to the record", {Time("1,60.0,0.0,0.01,1,0.0,0.0,0.02")}, {"Analysis starts after the wave ends (wave 1, component 1)"}},
      // The building moves in X only.
      {"a wave in Y only", {Data("1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n")}, {"Wave in no direction of the model (wave 1, component 2)"}},
      {"a wave in R only", {Data("1,3,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n")}, {"Wave in no direction of the model (wave 1, component 3)"}},
      {"a wave in Y and R only",
       {Data("1,3,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,2,ELCENTRO,3,0.0,0.0,0.0,0.5,0.0\r\n")},
       {"Wave in no direction of the model (wave 1, component 2)"}},
      // A component beyond X, Y and R would be written over the case's time row.
      {"a wave component 4", {Data("1,4,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n")}, {lineOf("*WaveData")}},
      {"a wave component 0 beside one in X",
       {Data("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,0,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n")},
       {plat::Format("%5d", LineOf(example, "*WaveData") + 2) + " -line : Value out of range (*WaveData )"}},
      // The modal analysis superposes no mode at all.
      {"a negative number of modes", {{kResp, "*Resp\r\n1,4,0,0,0,0,0,0\r\n"}, {kEign, "*Eign\r\n1,0,0,0,-2\r\n"}}, {lineOf("*Eign")}},
      // A matrix taken from the input that it does not give would be left zero: no damping at all,
      // or no mass or stiffness.
      {"damping taken from the input without its matrix", {Matr("0,1,0")}, {"    0 -line : Section missing (*DampMatr )"}},
      {"mass taken from the input without its matrix", {Matr("1,0,0")}, {"    0 -line : Section missing (*MassMatr )"}},
      {"stiffness taken from the input without its matrix", {Matr("0,0,1")}, {"    0 -line : Section missing (*StifMatr )"}},
      {"all three taken from the input, the damping matrix given",
       {Matr("1,1,1"), After("*DampMatr\r\n3\r\n1,0,0\r\n0,1,0\r\n0,0,1\r\n")},
       {"    0 -line : Section missing (*MassMatr )", "    0 -line : Section missing (*StifMatr )"}},
      // A matrix of another order than the building's three freedoms would be cut or left short.
      {"a stiffness matrix of two freedoms",
       {Matr("0,0,1"), After("*StifMatr\r\n2\r\n3500,-1500\r\n-1500,2500\r\n")},
       {plat::Format("%5d", LineOf(example, kLast) + 3) + " -line : Value out of range (*StifMatr )"}},
      {"a damping matrix of four freedoms",
       {Matr("0,1,0"), After("*DampMatr\r\n4\r\n1,0,0,0\r\n0,1,0,0\r\n0,0,1,0\r\n0,0,0,1\r\n")},
       {plat::Format("%5d", LineOf(example, kLast) + 3) + " -line : Value out of range (*DampMatr )"}},
      // A stiffness matrix taken from the input holds no loads' stiffness, while the loads' forces
      // would still enter the restoring force: neither with P-delta nor without.
      {"P-delta with the stiffness taken from the input",
       {{kMatr, "*Matr\r\n0,0,1\r\n*Modl\r\n0,0,0,0,1\r\n"}, After(kStiffness)},
       {plat::Format("%5d", LineOf(example, kMatr) + 3) + " -line : Value out of range (*Modl     )"}},
      // Damping built from the modes' ratios with no ratio for the modes it takes: undamped.
      {"stiffness-proportional damping without its ratio", {{kModeDamp, ""}}, {"    0 -line : Section missing (*ModeDamp1)"}},
      {"modal damping without ratios", {{kDamp, "*Damp\r\n11,0\r\n"}, {kModeDamp, ""}}, {"    0 -line : Section missing (*ModeDamp1)"}},
      {"modal damping with ratios only for modes beyond the building's three",
       {{kDamp, "*Damp\r\n11,0\r\n"}, {kModeDamp, "*ModeDamp1\r\n4,6,0.05\r\n"}},
       {lineOf("*ModeDamp1")}},
      {"Rayleigh damping with ratios only for the third mode",
       {{kDamp, "*Damp\r\n3,0\r\n"}, {kModeDamp, "*ModeDamp1\r\n3,3,0.05\r\n"}},
       {lineOf("*ModeDamp1")}},
  };
  for (const Refused& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c = Example(k.edits);
    ASSERT_EQ(c.MakeWave(), 0);
    std::string out;
    EXPECT_EQ(c.Run(CHAIN_CAVELL, "", &out), 1) << out;
    std::vector<std::string> report = k.errors;
    report.push_back(plat::Format("shear3.mav - %5d error(s).", static_cast<int>(k.errors.size())));
    EXPECT_EQ(c.Report(), report);
    EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp03.KX5"));
  }
}

// Without an eigenvalue method (1 Householder, 2 Jacobi) no mode is found: the eigenvalue program
// says so and fails instead of ending well with no periods, and the response does not run.
TEST(RefusedInputs, TheEigenvalueProgramFailsWithoutAMethod) {
  for (const std::string& eign : {std::string("*Eign\r\n0\r\n"), std::string()}) {
    SCOPED_TRACE(eign);
    Chain c = Example({{kEign, eign}});
    ASSERT_EQ(c.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
    EXPECT_EQ(c.Run(CHAIN_MODRIN, "", &out), 1) << out;
    EXPECT_NE(out.find("固有値解析の方法0は使えません"), std::string::npos) << out;
    EXPECT_EQ(c.ReadStore().stage, 1);
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp03.KX5"));
  }
}

// A wave record whose sample step is not positive (a record edited or written elsewhere) has no
// time axis: the response stops on the case and direction that name it, and leaves no results.
TEST(RefusedInputs, TheResponseStopsOnAWaveRecordWithoutAPositiveStep) {
  for (const int32_t step : {0, -200}) {
    SCOPED_TRACE(step);
    Chain c = Example({});
    ASSERT_EQ(c.MakeWave(), 0);
    // The record's second header value is its sample step in 1/10000 s.
    const std::string path = c.waves + "/ELCENTRO.kx5";
    std::string record = testsupport::ReadBytes(path);
    ASSERT_GT(record.size(), 1340u);
    for (int b = 0; b < 4; ++b) record[1304 + b] = static_cast<char>((static_cast<uint32_t>(step) >> (8 * b)) & 0xFF);
    testsupport::WriteBytes(path, record);
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CAVELL, "", &out), 0) << out;
    ASSERT_EQ(c.Run(CHAIN_MODRIN, "", &out), 0) << out;
    EXPECT_EQ(c.Run(CHAIN_TARROW, "", &out), 1) << out;
    EXPECT_NE(out.find("解析ケース1の方向1: 地震波の時間刻みが" + std::to_string(step * 100) + "マイクロ秒です"),
              std::string::npos)
        << out;
    EXPECT_FALSE(plat::FileExists(c.work + "/W01Rsp03.KX5"));
  }
}

// Next to each refusal, input that means something: it runs, and the building moves.
TEST(RefusedInputs, TheirNeighboursStillRun) {
  struct Kept {
    const char* what;
    Edits edits;
  };
  const std::vector<Kept> cases = {
      {"an end two steps after the start", {Time("1,2.0,2.02,0.01,1,2.0,2.02,0.01")}},
      {"an end left to the record", {Time("1,0.0,0.0,0.01,1,0.0,0.0,0.02")}},
      {"a start just inside the record", {Time("1,30.0,31.0,0.01,1,30.0,31.0,0.02")}},
      {"a wave in X beside one in Y",
       {Data("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n")}},
      {"one mode superposed", {{kResp, "*Resp\r\n1,4,0,0,0,0,0,0\r\n"}, {kEign, "*Eign\r\n1,0,0,0,1\r\n"}}},
      {"every mode superposed (0)", {{kResp, "*Resp\r\n1,4,0,0,0,0,0,0\r\n"}, {kEign, "*Eign\r\n1,0,0,0,0\r\n"}}},
      {"the Jacobi method", {{kEign, "*Eign\r\n2\r\n"}}},
      // Matrices given as the conditions take them, by their sections or written entry by entry,
      // and a matrix of another order that the conditions do not take.
      {"the stiffness matrix given",
       {Matr("0,0,1"), After("*StifMatr\r\n3\r\n3500,-1500,0\r\n-1500,2500,-1000\r\n0,-1000,1000\r\n")}},
      {"the damping matrix written entry by entry",
       {Matr("0,1,0"), After("*MatrWrit8\r\n26,44,3,1,0,0,1,1,9.0\r\n26,44,3,1,0,0,2,2,6.0\r\n"
                             "26,44,3,1,0,0,3,3,3.0\r\n26,44,3,1,0,0,2,1,-1.5\r\n")}},
      {"a stiffness matrix of two freedoms not taken", {After("*StifMatr\r\n2\r\n3500,-1500\r\n-1500,2500\r\n")}},
      {"P-delta with the stiffness built", {{kMatr, "*Matr\r\n0,0,0\r\n*Modl\r\n0,0,0,0,1\r\n"}}},
      {"the stiffness given without P-delta",
       {{kMatr, "*Matr\r\n0,0,1\r\n*Modl\r\n0,0,0,0,0\r\n"}, After(kStiffness)}},
      // A ratio typed as 0 is the engineer's own choice of an undamped run.
      {"a damping ratio typed as 0", {{kModeDamp, "*ModeDamp1\r\n1,3,0.0\r\n"}}},
      {"modal damping with a ratio for the first mode only",
       {{kDamp, "*Damp\r\n11,0\r\n"}, {kModeDamp, "*ModeDamp1\r\n1,1,0.05\r\n"}}},
      {"damping in proportion to the mass without ratios but its matrix given",
       {{kDamp, "*Damp\r\n1,0\r\n"}, {kModeDamp, ""}, Matr("0,1,0"), After("*DampMatr\r\n3\r\n9.0,-1.5,0\r\n-1.5,6.0,0\r\n0,0,3.0\r\n")}},
  };
  for (const Kept& k : cases) {
    SCOPED_TRACE(k.what);
    Chain c = Example(k.edits);
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    const Chain::Store store = c.ReadStore();
    EXPECT_EQ(store.stage, 3);
    ASSERT_EQ(store.maxDisplacement.size(), 3u);
    for (double d : store.maxDisplacement) EXPECT_GT(d, 1e-6);
  }
}

}  // namespace
