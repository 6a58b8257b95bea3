// Model -> solver input: the reference model family by family, the commands the model does not
// own, the floor damping column, the model log and the wave-name list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Pallix.h"
#include "mav_helpers.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace {

using namespace mt;
using testsupport::ScratchDir;
using Lines = std::vector<std::string>;

struct Family {
  const char* keyword;
  Lines lines;
};

// What the reference model must write, keyword by keyword.
const Family kReference[] = {
    {"*Titl", {"1,参照建物", "2,second", "3,third"}},
    {"*Grid", {"3,2,2"}},
    // The spacing on the last X line (7.0) has no gap to describe.
    {"*GridLeng", {"1,2,2,5.0", "1,3,3,6.0", "2,2,2,4.5", "3,1,1,3.5", "3,2,2,4.0"}},
    {"*Flor", {"2"}},
    {"*FlorElem", {"5"}},
    {"*FlorName", {"1,1,RF", "2,2,2F"}},
    {"*FlorHeig", {"1,1,2,7.000000", "2,2,1,3.500000"}},
    {"*FlorWeig", {"1,1,1200.000000,,3.25", "2,2,1500.000000,12.500000,1.00"}},
    {"*FlorCord", {"1,1,1,1,6.0,4.5", "2,2,1,1,1.0,2.0"}},
    // A step flag of 2 is not 1.
    {"*FlorStep", {"1,1,1", "2,2,-1"}},
    {"*FlorDamp3", {"1,1,0.020000,,", "2,2,0.030000,,"}},
    {"*FlorPont", {"1,1,2", "2,2,0"}},
    {"*FlPoCord", {"1,1,1,1,1,1,0.0,1.25", "1,1,2,2,2,2,0.5,1.25"}},
    {"*Panl", {"1"}},
    {"*PanlData", {"1,1,2"}},
    {"*PanlCord", {"1,1,1,2,2.000000,3.000000"}},
    {"*PanlWeig",
     {"1,1,4.000000,10.500000,11.500000,12.500000,13.500000,6,5.000000,6.000000,7.000000,8.000000,9.000000"}},
    {"*BaseWeig", {"2100.50"}},
    {"*BaseStep", {"1"}},
    {"*BaseCord", {"1,1,6.000000,4.500000"}},
    {"*ModeDamp1", {"1,1,0.020000", "2,2,0.030000"}},
    {"*Disp", {"1,2,3,4,5,6,7,8"}},
    {"*Weig", {"1,0,1"}},
    {"*Modl", {"0,0,2"}},
    {"*Eign", {"2"}},
    {"*Damp", {"1,3"}},
    {"*Resp", {"3,4,0,1,0,2,5,7"}},
    // Frames.
    {"*Fram", {"1,2"}},
    {"*FramName", {"1,1,1,X1", "2,1,1,Y1", "2,2,2,Y2"}},
    {"*FramModl", {"1,1,1,11,0", "2,1,1,10,0", "2,2,2,10,0"}},
    {"*FlElData", {"1,1,1,2", "2,2,2,3", "3,3,1,3", "4,4,2,2", "5,5,-1,-1"}},
    {"*FlElStep", {"1,1,1", "2,2,-1", "3,3,1", "4,4,1", "5,5,1"}},
    // X1 reaches floors 1, 2, 3 through groups (1,2), (2,3), (1,3); Y1 floor 2 once.
    {"*FramMaEl", {"1,1,1,3,3", "2,1,1,1,1", "2,2,2,0,0"}},
    {"*FrMaData", {"1,1,1,1,1,1", "1,1,1,2,2,2", "1,1,1,3,3,3", "2,1,1,1,1,2"}},
    // Kind 1 all columns; kind 2 its doubles 0 and 1 in the kind-1 columns of doubles 3 and 4;
    // kind 3 written as 0 with zeros.
    {"*FrMaCord",
     {"1,1,1,1,2,1,0.5,2,1,1.5,2.5,3,2,3.5,4.5", "2,1,1,1,2,2,0.25,0,0,7.5,8.5,0,0,0.0,0.0",
      "2,2,2,1,2,0,1.75,0,0,0.0,0.0,0,0,0.0,0.0"}},
    {"*FrElData", {"1,1,1,1,1,1,,,", "1,1,1,2,2,2,,,", "1,1,1,3,3,3,,,", "2,1,1,1,1,4,,,"}},
    {"*FrElName", {"1,1,1,1,1,C1", "1,1,1,2,2,C2", "1,1,1,3,3,C3", "2,1,1,1,1,W1"}},
    {"*FrElModl", {"1,1,1,1,1,10,2", "1,1,1,2,2,11,0", "1,1,1,3,3,10,1", "2,1,1,1,1,10,0"}},
    {"*FrElStif",
     {"1,1,1,1,1,100.000000,300.000000,0.000000,0.000000", "1,1,1,3,3,1.000000,2.000000,0.000000,0.000000",
      "2,1,1,1,1,50.000000,60.000000,0.000000,0.000000"}},
    {"*FrEBStif", {"1,1,1,2,2,1.000000,10.000000"}},
    {"*FrESStif", {"1,1,1,2,2,1.000000,20.000000,,"}},
    {"*FrElDamp4",
     {"1,1,1,1,1,0.050000,0.060000", "1,1,1,2,2,0.100000,0.200000", "1,1,1,3,3,0.000000,0.000000",
      "2,1,1,1,1,0.000000,0.000000"}},
    {"*FrElDamp5", {"1,1,1,1,1,0.070000", "1,1,1,2,2,0.300000", "1,1,1,3,3,0.000000", "2,1,1,1,1,0.000000"}},
    {"*FrElStep", {"1,1,1,1,1,1", "1,1,1,2,2,-1", "1,1,1,3,3,1", "2,1,1,1,1,1"}},
    // C3 names no definition ("標準"): its line carries 0 and is dropped on writing.
    {"*FrElRest", {"1,1,1,1,1,2,0.800000", "1,1,1,2,2,1,0.400000", "2,1,1,1,1,2,0.000000"}},
    // Device lines only for own values (device 100); C3 has device 5.
    {"*FrElType", {"1,1,1,1,1,1,2", "1,1,1,2,2,3,4", "2,1,1,1,1,5,6"}},
    {"*FrElYild",
     {"1,1,1,1,1,11.000000,13.000000,,", "1,1,1,2,2,21.000000,23.000000,,", "2,1,1,1,1,0.000000,0.000000,,"}},
    {"*FrElDuct", {"1,1,1,1,1,11,0.000000", "1,1,1,2,2,10,2.500000", "2,1,1,1,1,12,0.000000"}},
    {"*FrElPlas",
     {"1,1,1,1,1,12.000000,14.000000,15.000000", "1,1,1,2,2,22.000000,24.000000,25.000000",
      "2,1,1,1,1,0.000000,0.000000,0.000000"}},
    {"*FrESPlas",
     {"1,1,1,1,1,110.000000,111.000000,15.000000", "1,1,1,2,2,210.000000,211.000000,25.000000",
      "2,1,1,1,1,0.000000,0.000000,0.000000"}},
    // Springs.
    {"*Sway", {"1,1"}},
    {"*SwayCord",
     {"1,1,1,1,2.500000,2,2,3.500000,4.500000,3,1,5.500000,6.500000",
      "2,1,1,2,2.500000,2,2,0.500000,1.500000,3,1,5.500000,6.500000"}},
    // The definition the rule column names (standard: none), not the device of long 0.
    {"*SwayRest", {"1,1,1,2", "2,1,1,0"}},
    {"*SwayName", {"1,1,1,SX", "2,1,1,SY"}},
    {"*SwayStep", {"1,1,1,1", "2,1,1,-1"}},
    // X takes its stiffness text from string 1, Y from string 2.
    {"*SwayStif", {"1,1,1,1000.000000,0.125000,0.125000", "2,1,1,2000.000000,0.125000,0.125000"}},
    {"*SwayDamp4", {"1,1,1,7.500000,8.500000", "2,1,1,7.500000,8.500000"}},
    {"*SwayDamp5", {"1,1,1,9.500000", "2,1,1,9.500000"}},
    // The skeleton of the X spring's own values; the Y spring's device row holds nothing to write.
    {"*SwayType", {"1,1,1,3,2"}},
    {"*SwayYild", {"1,1,1,41.000000,43.000000,0.000000,0.000000"}},
    {"*SwayPlas", {"1,1,1,42.000000,44.000000,45.000000"}},
    {"*SwayDuct", {"1,1,1,10,1.500000"}},
    // Y count first.
    // The X count first, as the solvers read the line.
    {"*Rock", {"2,0"}},
    // A rocking spring's values; the new row has a name and nothing else a line would state.
    {"*RockName", {"1,1,1,RK1", "1,2,2,X-Rc2"}},
    {"*RockStif", {"1,1,1,45000000.500000,0.000000,0.000000"}},
    {"*RockRest", {"1,1,1,3"}},
    {"*RockStep", {"1,1,1,1"}},
    {"*RockDamp4", {"1,1,1,0.050000,0.300000"}},
    {"*RockDamp5", {"1,1,1,12.250000"}},
    // Not on the device of its own values: its device row is not written.
    {"*RockType", {}},
    {"*MuSS", {"1"}},
    {"*MuSSStep", {"1,1,1"}},
    {"*MuSSName", {"1,1,M1"}},
    {"*MuSSData", {"1,1,2,2,3,0"}},
    {"*MuSSCord", {"1,1,0.000000,3,2,1.500000,2.500000"}},
    {"*MuSSType", {"1,1,7,8"}},
    {"*MuSSStif", {"1,1,123.500000,0.000000,0.000000"}},
    {"*MuSSYild", {"1,1,31.000000,33.000000,0.000000,0.000000"}},
    {"*MuSSPlas", {"1,1,32.000000,34.000000,35.000000"}},
    // " 第2折れ点 " with blanks around it.
    {"*MuSSDuct", {"1,1,12,0.000000"}},
    {"*MuSSDamp4", {"1,1,0.010000,0.020000"}},
    {"*MuSSDamp5", {"1,1,0.030000"}},
    // The definition its rule column names.
    {"*MuSSRest", {"1,1,1"}},
    {"*BaseMuSS", {"1"}},
    {"*BMSSCord", {"1,1,0.500000,2,2,0.300000,0.400000"}},
    {"*BMSSName", {"1,1,B1"}},
    {"*BMSSRest", {"1,1,0,2.250000"}},
    {"*BMSSStep", {"1,1,1"}},
    // Of its own values: the stiffness its row holds, the skeleton of its device row; no
    // ductility given, no line.
    {"*BMSSStif", {"1,1,250.250000,0.000000,0.750000"}},
    {"*BMSSType", {"1,1,4,1"}},
    {"*BMSSYild", {"1,1,51.000000,53.000000,0.000000,0.000000"}},
    {"*BMSSPlas", {"1,1,52.000000,54.000000,55.000000"}},
    {"*BMSSDuct", {}},
    {"*BMSSDamp4", {"1,1,0.020000,0.400000"}},
    {"*BMSSDamp5", {"1,1,3.500000"}},
    {"*Rest", {"2"}},
    {"*RestName", {"1,1,bilinear", "2,2,trilinear"}},
    // Fields of the code's line format filled from longs 10.., doubles 10.. in turn.
    {"*RestData",
     {"1,1,93,1.500000,0.250000,", "2,2,100,2,2.500000,2.750000,3,4,3.000000,3.250000,3.500000,5,3.750000,"}},
    // Waves: group 1 writes cases 1 and 3 as its cases 1 and 2; group 2 its second case as case 1.
    {"*Wave", {"3"}},
    {"*Grop", {"2"}},
    {"*WaveStep", {"1"}},
    {"*Case", {"1,1,2", "2,2,1"}},
    {"*GropName", {"1,1,L1", "2,2,L2"}},
    {"*CaseName", {"1,1,1,1,EL", "1,1,2,2,TA", "2,2,1,1,HA"}},
    {"*WaveData",
     {"1,1,ELCENTRO,0,250.000000,0.000000,0.000000,0.000000,40.000000",
      "1,3,ELUD,1,0.000000,25.000000,0.000000,0.000000,30.000000",
      "2,2,TAFT,3,0.000000,0.000000,0.000000,1.500000,50.000000",
      "3,3,HACHI,0,100.000000,0.000000,0.000000,0.000000,60.000000"}},
    // The longest duration of the case's waves on each of its lines when long 0 is 0 (the last
    // line holds: the Z wave's 30 s must not cut the X wave's 40), else the case's own; long 1
    // written inverted.
    {"*WaveTime",
     {"1,0.000000,40.000000,0.010000,1,0.000000,40.000000,0.020000",
      "1,0.000000,40.000000,0.010000,1,0.000000,40.000000,0.020000",
      "2,0.000000,20.000000,0.005000,0,0.000000,20.000000,0.010000",
      "3,0.000000,60.000000,0.020000,1,0.000000,60.000000,0.040000"}},
    {"*CaseWave", {"1,1,1", "1,1,1", "1,2,2", "2,1,3"}},
};

class ReferenceWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    model = ReferenceModel();
    path = dir.file("ref.mav");
    ASSERT_EQ(WriteVK08MavFile(model.get(), path.c_str(), 1), 1);
    text = ReadMav(path);
  }
  ScratchDir dir;
  Model model;
  std::string path;
  MavText text;
};

TEST_F(ReferenceWrite, EveryFamilyWritesItsLines) {
  for (const Family& f : kReference) EXPECT_EQ(text.Of(f.keyword), f.lines) << f.keyword;
  EXPECT_EQ(text.order.back(), "*End");
}

TEST_F(ReferenceWrite, TheWrittenFileReadsBackThroughTheFormatLibrary) {
  CPallixMavData* mav = CreateCPallixMavData();
  EXPECT_EQ(ReadCPallixMavFile(mav, path.c_str()), 0);
  std::string again = dir.file("again.mav");
  EXPECT_EQ(WriteCPallixMavFile(mav, again.c_str(), 1), 0);
  // The floor damping value reaches the solver's column.
  CData2Ext* damp = GetCPallixCommand(mav, 0, "*FlorDamp3", 0);
  ASSERT_NE(damp, nullptr);
  ASSERT_EQ(GetCData2ExtSize(damp), 2);
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(GetCData2ExtData(damp, 0), 0), 0.02);
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(GetCData2ExtData(damp, 1), 0), 0.03);
  DeleteCPallixMavData(mav);
  // Every line comes back. Empty columns that only the builders ask for (the masked reals, the
  // missing fifth floor-element column) are written out in full after a read.
  MavText reread = ReadMav(again);
  EXPECT_EQ(reread.order, text.order);
  for (const auto& [keyword, lines] : text.lines) {
    if (keyword == "*FlElData" || keyword == "*FrElYild" || keyword == "*FrESStif")
      EXPECT_EQ(reread.Of(keyword).size(), lines.size()) << keyword;
    else
      EXPECT_EQ(reread.Of(keyword), lines) << keyword;
  }
}

TEST_F(ReferenceWrite, RewritingTheSameModelChangesNothing) {
  std::string first = testsupport::ReadBytes(path);
  ASSERT_EQ(WriteVK08MavFile(model.get(), path.c_str(), 1), 1);
  EXPECT_EQ(testsupport::ReadBytes(path), first);
}

TEST_F(ReferenceWrite, AnElementOnTheDeviceOfItsRestoringForceIsNoProblem) {
  // C1 names definition 2 and takes that definition's device, as the grids leave it; C3 keeps
  // a device of its own without values.
  CData2* listed = AddCData2ExtDataType3(GetVK08DeviceListData(model.get()), 0, 3, 0);
  SetCData2No(listed, 3);
  SetCData2LongData(listed, 2, 91);
  SetCData2LongData(GetCData2ExtData(GetVK08RestData(model.get()), 1), 2, 3);
  CData2* c1 = GetCData2ExtData(GetVK08FramElement(model.get(), 1, 0), 0);
  CData2* device = FindDeviceDataFromRestData(model.get(), 2);
  ASSERT_NE(device, nullptr);
  SetCData2LongData(c1, 0, GetCData2No(device));
  ASSERT_EQ(WriteVK08MavFile(model.get(), path.c_str(), 1), 1);
  std::string log = dir.file("model.log");
  ASSERT_EQ(WriteVK08LogFile(model.get(), log.c_str(), 1), 1);
  const std::string bytes = testsupport::ReadBytes(log);
  EXPECT_EQ(bytes.find(",ERROR,7,-1,0,0,"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(",ERROR,7,-1,0,2,初期バネ定数の不正"), std::string::npos) << bytes;
}

TEST_F(ReferenceWrite, ElementProblemsGoToTheModelLog) {
  struct Expected {
    int32_t n[4];
    const char* text;
  };
  // C3 has no own values (device 5); W1's group has the same floor at both ends.
  const Expected expected[] = {{{7, -1, 0, 2}, "初期バネ定数の不正"},
                               {{16, -1, 0, -1}, "要素群の[i-剛床番号][j-剛床番号]が同値です"}};
  // The log list is not exported; the log file shows it.
  std::string log = dir.file("model.log");
  ASSERT_EQ(WriteVK08LogFile(model.get(), log.c_str(), 1), 1);
  std::vector<std::string> lines;
  std::string bytes = testsupport::ReadBytes(log);
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  ASSERT_EQ(lines.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Expected& e = expected[i];
    std::string tail = ",ERROR," + std::to_string(e.n[0]) + "," + std::to_string(e.n[1]) + "," +
                       std::to_string(e.n[2]) + "," + std::to_string(e.n[3]) + "," + e.text;
    ASSERT_GE(lines[i].size(), tail.size());
    EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
    EXPECT_EQ(lines[i].size() - tail.size(), 19u) << lines[i];  // "YYYY/MM/DD_hh:mm:ss"
  }
}

TEST_F(ReferenceWrite, WaveNamesHoldOneTextPerWrittenCase) {
  const char* expected[] = {"[X]ELCENTRO\n[Y]指定しない\n[Z]ELUD\n", "[X]指定しない\n[Y]TAFT\n[Z]指定しない\n",
                            "[X]指定しない\n[Y]指定しない\n[Z]HACHI\n", ""};
  // A second write rebuilds the list rather than adding to it.
  AddVK08WaveName(model.get(), "stale");
  ASSERT_EQ(WriteVK08MavFile(model.get(), path.c_str(), 1), 1);
  for (int i = 0; i < 4; ++i) {
    char buffer[128];
    GetVK08WaveName(model.get(), i, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), expected[i]) << i;
  }
}

// ---- commands outside the model ----

TEST(MavRewrite, CommandsTheModelDoesNotOwnSurvive) {
  ScratchDir dir;
  const std::string seed =
      "*Unit\r\n1 , kN m\r\n"
      "*GridName\r\n1,1,1,X1\r\n1,2,2,X2\r\n"
      "*FrElDisp\r\n1,1,1,1,1,0.01,0.02,0,0\r\n"
      "*FrElSkel\r\n1,  2 , skeleton text\r\n"
      "*RockSkel\r\n1,rocking\r\n"
      "*Grid\r\n4,4,4\r\n"
      "*GridLeng\r\n1,2,2,9.0\r\n"
      "*FlorName\r\n1,1,OLD\r\n2,2,OLD2\r\n3,3,OLD3\r\n";
  std::string path = dir.file("kept.mav");
  testsupport::WriteBytes(path, seed);
  // What the format library alone makes of the seed: the oracle for the commands kept.
  CPallixMavData* mav = CreateCPallixMavData();
  ASSERT_EQ(ReadCPallixMavFile(mav, path.c_str()), 0);
  std::string alone = dir.file("alone.mav");
  ASSERT_EQ(WriteCPallixMavFile(mav, alone.c_str(), 0), 0);
  DeleteCPallixMavData(mav);
  MavText before = ReadMav(alone);

  Model m = Full();
  AddVK08FlorDataItem(m.get());
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
  MavText after = ReadMav(path);
  for (const char* keyword : {"*Unit", "*GridName", "*FrElDisp", "*FrElSkel", "*RockSkel"}) {
    EXPECT_TRUE(after.Has(keyword)) << keyword;
    EXPECT_EQ(after.Of(keyword), before.Of(keyword)) << keyword;
  }
  EXPECT_EQ(after.Of("*Unit"), Lines{"1 , kN m"});
  EXPECT_EQ(after.Of("*FrElSkel"), Lines{"1,  2 , skeleton text"});
  EXPECT_EQ(after.Of("*RockSkel"), Lines{"1,rocking"});
  // Owned commands the model has nothing for stay as bare keywords; the others are rebuilt.
  EXPECT_TRUE(after.Has("*Grid"));
  EXPECT_TRUE(after.Of("*Grid").empty());
  EXPECT_TRUE(after.Has("*GridLeng"));
  EXPECT_TRUE(after.Of("*GridLeng").empty());
  EXPECT_EQ(after.Of("*FlorName"), Lines{"1,1,1FL"});
  // Without "*End" when it is not asked for; commands the model never fills do not appear.
  EXPECT_EQ(std::count(after.order.begin(), after.order.end(), "*End"), 0);
  EXPECT_FALSE(after.Has("*Fram"));
  EXPECT_FALSE(after.Has("*MuSS"));
}

// A solver input that stands there but cannot be read (a line past the reader's bounds) holds
// what the model does not: it is never written over from the model alone, and the model log
// names it with the reader's reason. A missing one is written from the model.
// Rocking springs of older data hold only their count: their own lines stay as the data set's
// solver input holds them. Rows that hold their values write them in place of the old lines.
TEST(MavRewrite, RockingLinesOfOlderDataStay) {
  ScratchDir dir;
  const std::string path = dir.file("x.mav");
  const std::string old = "*RockStif\r\n1,1,2,5.0e7\r\n*RockRest\r\n1,1,1,2\r\n";
  Model m = ReferenceModel();
  for (int i = 0; i < GetVK08RockDataNum(m.get(), 1); ++i)
    SetCData2LongData(GetCData2ExtData(GetVK08RockData(m.get(), 1), i), 25, 0);
  testsupport::WriteBytes(path, old);
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
  const MavText older = ReadMav(path);
  EXPECT_EQ(older.Of("*Rock"), Lines{"2,0"});
  EXPECT_EQ(older.Of("*RockStif"), Lines{"1,1,2,5.0e7"});
  EXPECT_EQ(older.Of("*RockRest"), Lines{"1,1,1,2"});
  EXPECT_FALSE(older.Has("*RockName"));

  Model held = ReferenceModel();
  testsupport::WriteBytes(path, old);
  ASSERT_EQ(WriteVK08MavFile(held.get(), path.c_str(), 0), 1);
  const MavText now = ReadMav(path);
  EXPECT_EQ(now.Of("*RockStif"), Lines{"1,1,1,45000000.500000,0.000000,0.000000"});
  EXPECT_EQ(now.Of("*RockRest"), Lines{"1,1,1,3"});
}

TEST(MavRewrite, AFileThatCannotBeReadIsNotWrittenOver) {
  ScratchDir dir;
  Model m = Full();
  const std::string path = dir.file("x.mav");
  const std::string old =
      "*Unit\r\n1\r\n*RockStif\r\n1,1,1,5.0\r\n*Memo\r\n" + std::string(plat::kMaxTextLineBytes + 1, 'x') + "\r\n";
  testsupport::WriteBytes(path, old);
  EXPECT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 0);
  EXPECT_TRUE(testsupport::ReadBytes(path) == old);
  EXPECT_NE(plat::LastTextReadProblem().find("6 行目が長すぎます"), std::string::npos) << plat::LastTextReadProblem();
  ScratchDir logs;
  ASSERT_EQ(WriteVK08LogFile(m.get(), logs.file("m.log").c_str(), 1), 1);
  EXPECT_NE(testsupport::ReadBytes(logs.file("m.log")).find("を読み込めないため書き換えませんでした: " + path),
            std::string::npos);
  plat::RemoveFile(path);
  EXPECT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
}

TEST(MavRewrite, TheUnitTheDataSaysIsWritten) {
  struct Case {
    const char* existing;  // the "*Unit" lines of the file written over, or null for none
    int said;
    std::vector<std::string> written;  // empty: no "*Unit" command at all
  };
  const Case cases[] = {
      {nullptr, MODEL_UNIT_NOT_SAID, {}},
      {"1 , tf cm", MODEL_UNIT_NOT_SAID, {"1 , tf cm"}},
      {nullptr, MODEL_UNIT_KN, {"0"}},
      {nullptr, MODEL_UNIT_TF, {"1"}},
      {"1 , tf cm", MODEL_UNIT_TF, {"1 , tf cm"}},
      {"1 , tf cm", MODEL_UNIT_KN, {"0"}},
      {"0", MODEL_UNIT_TF, {"1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.existing ? c.existing : "none") << " said " << c.said);
    ScratchDir dir;
    const std::string path = dir.file("unit.mav");
    testsupport::WriteBytes(
        path, std::string("*Titl\r\n1,x\r\n") + (c.existing ? std::string("*Unit\r\n") + c.existing + "\r\n" : ""));
    Model m = Full();
    SetCData2LongData(AsCData2(GetVK08BaseData(m.get())), MODEL_BASE_UNIT_SLOT, c.said);
    ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
    MavText after = ReadMav(path);
    EXPECT_EQ(after.Has("*Unit"), !c.written.empty());
    EXPECT_EQ(after.Of("*Unit"), Lines(c.written.begin(), c.written.end()));
  }
}

// A solver input read and written back keeps the units the solvers read it in: with several
// "*Unit" lines they go by the last, so the numbers of the data keep their force unit.
TEST(MavRewrite, ASolverInputReadAndWrittenBackKeepsItsUnits) {
  const struct {
    const char* lines;
    const char* last;
  } cases[] = {{"0\r\n1", "1"}, {"1\r\n0", "0"}, {"1", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ScratchDir dir;
    const std::string path = dir.file("unit.mav");
    testsupport::WriteBytes(path, std::string("*Titl\r\n1,x\r\n*Unit\r\n") + c.lines + "\r\n");
    Model m = Full();
    ASSERT_EQ(ReadVK08MavFile(m.get(), path.c_str(), 0, 0), 1);
    ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 0), 1);
    const Lines written = ReadMav(path).Of("*Unit");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), c.last);
  }
}

TEST(MavRewrite, AnUnwritableTargetGivesZero) {
  ScratchDir dir;
  Model m = Full();
  EXPECT_EQ(WriteVK08MavFile(m.get(), dir.file("no/such/folder/x.mav").c_str(), 1), 0);
}

// ---- smaller cases of single families ----

TEST(MavFamilies, TheTakedaSwitchAddsADefinitionAndLimitsTheElementLines) {
  ScratchDir dir;
  Model m = ReferenceModel();
  CData2* base = AsCData2(GetVK08BaseData(m.get()));
  SetL(base, 3, 1);
  SetS(Row(GetVK08FramElement(m.get(), 1, 0), 1), 3, "TAKEDAモデル");
  std::string path = dir.file("t.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  MavText text = ReadMav(path);
  EXPECT_EQ(text.Of("*Rest"), Lines{"3"});
  EXPECT_EQ(text.Of("*RestName"), (Lines{"1,1,bilinear", "2,2,trilinear", "3,3,TAKEDAモデル"}));
  // The element that names the extra definition gets number R + 1; the others keep theirs.
  EXPECT_EQ(text.Of("*FrElRest"),
            (Lines{"1,1,1,1,1,2,0.800000", "1,1,1,2,2,3,0.400000", "2,1,1,1,1,2,0.000000"}));
  // No definitions at all: no count and no name, not even the extra one.
  SetVK08RestDataItemNum(m.get(), 0);
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  text = ReadMav(path);
  EXPECT_TRUE(text.Of("*Rest").empty());
  EXPECT_TRUE(text.Of("*RestName").empty());
}

// Every frame element names the definition it refers to, whether the Takeda switch is on or
// off: an element left out would run on its own values instead of its definition. Only the
// name of the extra definition depends on the switch (a number of its own, or none at all).
TEST(MavFamilies, EveryFrameElementKeepsItsDefinitionWithAndWithoutTheTakedaSwitch) {
  struct Element {
    int isX, element;
    const char* reference;
    double value;
  };
  const Element elements[] = {{1, 0, "TAKEDAモデル", 0.125},
                              {1, 1, "1", 0.375},
                              {1, 2, "標準", 0.625},
                              {0, 0, "2", 0.875}};
  const struct {
    int switchLong;
    Lines expected;
  } cases[] = {
      {0, {"1,1,1,2,2,1,0.375000", "2,1,1,1,1,2,0.875000"}},
      {1, {"1,1,1,1,1,3,0.125000", "1,1,1,2,2,1,0.375000", "2,1,1,1,1,2,0.875000"}},
      // Other bits of the same long leave the switch as it is.
      {6, {"1,1,1,2,2,1,0.375000", "2,1,1,1,1,2,0.875000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchLong);
    ScratchDir dir;
    Model m = ReferenceModel();
    SetL(AsCData2(GetVK08BaseData(m.get())), 3, c.switchLong);
    for (const Element& e : elements) {
      CData2* row = Row(GetVK08FramElement(m.get(), e.isX, 0), e.element);
      SetS(row, 3, e.reference);
      SetD(row, 8, e.value);
    }
    const std::string path = dir.file("r.mav");
    ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
    EXPECT_EQ(ReadMav(path).Of("*FrElRest"), c.expected);
  }
}

// The springs name their definitions by the same rule as the frame elements.
TEST(MavFamilies, EverySpringKeepsItsDefinitionWithAndWithoutTheTakedaSwitch) {
  const struct {
    int switchLong;
    Lines sway, rock, mss;
  } cases[] = {
      {0, {"1,1,1,0", "2,1,1,1"}, {"1,2,2,2"}, {}},
      {1, {"1,1,1,3", "2,1,1,1"}, {"1,1,1,3", "1,2,2,2"}, {"1,1,3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchLong);
    ScratchDir dir;
    Model m = ReferenceModel();
    SetL(AsCData2(GetVK08BaseData(m.get())), 3, c.switchLong);
    const struct {
      CData2* row;
      const char* reference;
    } springs[] = {{Row(GetVK08SwayData(m.get(), 1), 0), "TAKEDAモデル"},
                   {Row(GetVK08SwayData(m.get(), 0), 0), "1"},
                   {Row(GetVK08RockData(m.get(), 1), 0), "TAKEDAモデル"},
                   {Row(GetVK08RockData(m.get(), 1), 1), "2"},
                   {Row(GetVK08MssData(m.get()), 0), "TAKEDAモデル"}};
    for (const auto& s : springs) {
      ASSERT_NE(s.row, nullptr) << s.reference;
      SetS(s.row, 3, s.reference);
      SetD(s.row, 20, 0.0);
    }
    const std::string path = dir.file("s.mav");
    ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
    const MavText text = ReadMav(path);
    EXPECT_EQ(text.Of("*SwayRest"), c.sway);
    EXPECT_EQ(text.Of("*RockRest"), c.rock);
    EXPECT_EQ(text.Of("*MuSSRest"), c.mss);
  }
}

TEST(MavFamilies, AnElementOfAMissingGroupIsLoggedAndStillWritten) {
  ScratchDir dir;
  Model m = ReferenceModel();
  SetL(Row(GetVK08FramElement(m.get(), 1, 0), 0), 1, 9);
  std::string path = dir.file("g.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  MavText text = ReadMav(path);
  EXPECT_EQ(text.Of("*FrElData")[0], "1,1,1,1,1,9,,,");
  // Floors now come from groups 2 and 3 only.
  EXPECT_EQ(text.Of("*FramMaEl")[0], "1,1,1,3,3");
  EXPECT_EQ(text.Of("*FrMaData")[0], "1,1,1,1,1,2");
  std::string log = dir.file("g.log");
  ASSERT_EQ(WriteVK08LogFile(m.get(), log.c_str(), 0), 1);
  std::string bytes = testsupport::ReadBytes(log);
  EXPECT_NE(bytes.find(",ERROR,7,-1,0,0,要素群が見つかりません\r\n"), std::string::npos) << bytes;
}

TEST(MavFamilies, AModelWithoutWavesWritesZeroCountsAndNoNames) {
  ScratchDir dir;
  Model m = Full();
  AddVK08WaveGroupDataItem(m.get());
  AddVK08WaveName(m.get(), "old");
  std::string path = dir.file("w.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  MavText text = ReadMav(path);
  EXPECT_EQ(text.Of("*Wave"), Lines{"0"});
  EXPECT_EQ(text.Of("*Grop"), Lines{"0"});
  EXPECT_EQ(text.Of("*WaveStep"), Lines{"1"});
  EXPECT_TRUE(text.Of("*Case").empty());
  char buffer[16] = "x";
  GetVK08WaveName(m.get(), 0, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

TEST(MavFamilies, MissingElementRowsAndMissingTablesWriteNothing) {
  ScratchDir dir;
  Model m = ReferenceModel();
  // The X frame claims five elements but its table holds three.
  SetL(Row(GetVK08FramData(m.get(), 1), 0), 3, 5);
  std::string path = dir.file("e.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  MavText text = ReadMav(path);
  EXPECT_EQ(text.Of("*FrElName"), (Lines{"1,1,1,1,1,C1", "1,1,1,2,2,C2", "1,1,1,3,3,C3", "2,1,1,1,1,W1"}));
  EXPECT_EQ(text.Of("*FramMaEl")[0], "1,1,1,3,5");
  // A model of the header alone writes its counts as zero and no table lines.
  Model header = HeaderOnly();
  std::string bare = dir.file("h.mav");
  ASSERT_EQ(WriteVK08MavFile(header.get(), bare.c_str(), 1), 1);
  text = ReadMav(bare);
  EXPECT_EQ(text.Of("*Flor"), Lines{"0"});
  EXPECT_EQ(text.Of("*Titl").size(), 3u);  // the three title lines are always written
  EXPECT_FALSE(text.Has("*Panl"));
}

TEST(MavFamilies, ATitleLongerThan255BytesIsWrittenWhole) {
  ScratchDir dir;
  Model m = Full();
  std::string title;
  for (int i = 0; i < 200; ++i) title += "建";  // 400 bytes
  SetS(AsCData2(GetVK08BaseData(m.get())), 0, title);
  std::string path = dir.file("t.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  EXPECT_EQ(ReadMav(path).Of("*Titl")[0], "1," + title);
}

TEST(MavFamilies, RestDataFollowsTheLineFormatOfItsCode) {
  // The fields are filled in format order, each kind from its own counter.
  ScratchDir dir;
  Model m = Full();
  CData2* r = AddVK08RestDataItem(m.get());
  SetL(r, 7, 1100);
  for (int k = 10; k < 30; ++k) SetL(r, k, k), SetD(r, k, k + 0.5);
  std::string path = dir.file("r.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  char format[256];
  CPallixMavData* mav = CreateCPallixMavData();
  GetCPallixMavRestDataFmt(mav, 1100, format, sizeof format);
  DeleteCPallixMavData(mav);
  std::string expected = "1,1,1100,";
  int nextLong = 10, nextDouble = 10, field = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    if (field++ < 3) continue;
    if (p[1] == 'd') expected += std::to_string(nextLong++) + ",";
    if (p[1] == 'f') expected += std::to_string(nextDouble++ + 0.5) + ",";
  }
  EXPECT_EQ(ReadMav(path).Of("*RestData"), Lines{expected});
}

}  // namespace

namespace {

// The model log as written, "all" lines.
std::string ModelLog(CVK08Data* m, const ScratchDir& dir) {
  const std::string path = dir.file("model.log");
  EXPECT_EQ(WriteVK08LogFile(m, path.c_str(), 1), 1);
  return testsupport::ReadBytes(path);
}

TEST(MavNames, NamesGoThroughTheSolverInputAndBackOrAreRefused) {
  // Each name either comes back exactly from model -> solver input -> model, or is refused by
  // the setter and, put into the table some other way, fails the write with the item and the
  // name in the model log, leaving the file that stood there as it was.
  struct Name {
    const char* what;
    std::string text;
    bool fits;
  } names[] = {
      {"plain", "EL CENTRO NS", true},
      {"comma", "EL,NS", false},
      {"carriage return", "EL\rNS", false},
      {"line feed", "EL\nNS", false},
      {"double quote inside", "EL\"NS", true},
      {"double quote first", "\"ELNS", false},
      {"double quote last", "ELNS\"", false},
      {"60 bytes", std::string(60, 'W'), true},
      {"Japanese, a trail byte 0x5C", "エル表セントロ", true},
  };
  // Where a name goes: the floor names and the X wave of a case, with their setters.
  struct Item {
    const char* what;
    const char* logged;  // the item as the model log names it
    CData2* (*row)(CVK08Data*);
    int slot;
    void (*set)(CVK08Data*, CData2*);
    std::string (*back)(CVK08Data*);  // the name after reading the written file
  } items[] = {
      {"floor", "階 1",
       [](CVK08Data* m) { return GetCData2ExtData(GetVK08FlorData(m), 0); }, 0,
       [](CVK08Data* m, CData2* r) { SetVK08FlorDataItem(m, r, 0); },
       [](CVK08Data* m) { return Str(GetCData2ExtData(GetVK08FlorData(m), 0), 0); }},
      {"X wave of a case", "地震波グループ 1 のケース 1",
       [](CVK08Data* m) { return GetVK08WaveCaseDataItem(m, 0, 0); }, 1,
       [](CVK08Data* m, CData2* r) { SetVK08WaveCaseDataItem(m, r, 0, 0); },
       [](CVK08Data* m) { return Str(GetVK08WaveCaseDataItem(m, 0, 0), 1); }},
  };
  for (const Item& item : items) {
    for (const Name& name : names) {
      SCOPED_TRACE(std::string(item.what) + ", " + name.what);
      ScratchDir dir;
      Model m = ReferenceModel();
      const std::string before = Str(item.row(m.get()), item.slot);
      Record edited(CreateCData2());
      CopyCData2(item.row(m.get()), edited.get());
      SetCData2StrData(edited.get(), item.slot, name.text.c_str());
      item.set(m.get(), edited.get());
      EXPECT_EQ(Str(item.row(m.get()), item.slot), name.fits ? name.text : before);

      // As an editor view would: straight into the table's row.
      SetCData2StrData(item.row(m.get()), item.slot, name.text.c_str());
      const std::string path = dir.file("model.mav");
      testsupport::WriteBytes(path, "the engineer's file\r\n");
      if (!name.fits) {
        EXPECT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 0);
        EXPECT_EQ(testsupport::ReadBytes(path), "the engineer's file\r\n");
        const std::string log = ModelLog(m.get(), dir);
        EXPECT_NE(log.find(item.logged), std::string::npos) << log;
        std::string shown = name.text;
        for (auto [c, e] : {std::pair{'\r', "\\r"}, std::pair{'\n', "\\n"}})
          if (size_t at = shown.find(c); at != std::string::npos) shown.replace(at, 1, e);
        EXPECT_NE(log.find("「" + shown + "」"), std::string::npos) << log;
        EXPECT_EQ(testsupport::CrLfLines(log).size(), 2u) << "one line from the setter, one from the write";
        continue;
      }
      ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
      Model back = Full();
      ASSERT_EQ(ReadVK08MavFile(back.get(), path.c_str(), 0, 0), 1);
      EXPECT_EQ(item.back(back.get()), name.text);
    }
  }
}

TEST(MavNames, AWriteThatFailsPartWayLeavesTheEngineersFile) {
  ScratchDir dir;
  Model m = ReferenceModel();
  const std::string path = dir.file("model.mav");
  const std::string old = "*Titl\r\n1,the engineer's own\r\n*Unit\r\n1,kN\r\n";
  testsupport::WriteBytes(path, old);
  {
    testsupport::FileSizeLimit limit(200);
    EXPECT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 0);
  }
  EXPECT_EQ(testsupport::ReadBytes(path), old);
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"model.mav", "error.log"}).empty());
  EXPECT_NE(ModelLog(m.get(), dir).find("model.mav"), std::string::npos);
}

}  // namespace

// Element groups are named by their record numbers, which never go back: groups cut from the
// end and made again leave a gap (records 1, 2, 4, 5). The solver input numbers the groups by
// their rows, so every reference to a group must be written as the group's row.
TEST(MavFamilies, ElementsNameTheRowsOfTheirGroupsAfterTheGroupsWereCutAndMadeAgain) {
  ScratchDir dir;
  Model m = Full();
  SetVK08FlorDataItemNum(m.get(), 3);
  SetVK08ElmGroupDataItemNum(m.get(), 3, 3);
  SetVK08ElmGroupDataItemNum(m.get(), 2, 3);
  SetVK08ElmGroupDataItemNum(m.get(), 4, 3);
  CData2Ext* groups = GetVK08ElmGroupData(m.get());
  ASSERT_EQ(Size(groups), 4);
  ASSERT_EQ(GetCData2No(Row(groups, 2)), 4) << "the fixture needs a gap in the record numbers";
  // Floors (lower, upper) of each group row, all different.
  const int ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {1, 3}};
  for (int r = 0; r < 4; ++r) {
    SetL(Row(groups, r), 1, ends[r][0]);
    SetL(Row(groups, r), 2, ends[r][1]);
  }
  ASSERT_NE(AddVK08FramDataItem(m.get(), 1), nullptr);
  CData2Ext* elements = GetVK08FramElement(m.get(), 1, 0);
  ASSERT_EQ(Size(elements), 4);
  // As the element grid's group list stores a choice: the group's record number.
  SetL(Row(elements, 0), 1, 5);  // row 4, floors 1 and 3
  SetL(Row(elements, 1), 1, 4);  // row 3, floors 2 and 3
  SetL(Row(elements, 2), 1, 1);
  SetL(Row(elements, 3), 1, 2);
  CData2* spring = AddVK08MssDataItem(m.get());
  ASSERT_NE(spring, nullptr);
  SetL(spring, 1, 4);
  const std::string path = dir.file("groups.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  const MavText text = ReadMav(path);
  ASSERT_EQ(text.Of("*FrElData").size(), 4u);
  const Lines data = text.Of("*FrElData");
  EXPECT_EQ(data[0].substr(0, 12), "1,1,1,1,1,4,");
  EXPECT_EQ(data[1].substr(0, 12), "1,1,1,2,2,3,");
  EXPECT_EQ(data[2].substr(0, 12), "1,1,1,3,3,1,");
  EXPECT_EQ(data[3].substr(0, 12), "1,1,1,4,4,2,");
  // The frame meets the floors in the order of its elements' groups: 1, 3, 2.
  EXPECT_EQ(text.Of("*FramMaEl"), Lines{"1,1,1,3,4"});
  EXPECT_EQ(text.Of("*FrMaData"), (Lines{"1,1,1,1,1,1", "1,1,1,2,2,3", "1,1,1,3,3,2"}));
  ASSERT_EQ(text.Of("*MuSSData").size(), 1u);
  EXPECT_EQ(text.Of("*MuSSData")[0].substr(0, 10), "1,1,3,2,3,");
  // No element lost its group.
  const std::string log = dir.file("groups.log");
  ASSERT_EQ(WriteVK08LogFile(m.get(), log.c_str(), 1), 1);
  EXPECT_EQ(testsupport::ReadBytes(log).find("要素群が見つかりません"), std::string::npos);

  // Read back into the same model, whose groups keep their gap, and written again: the same rows.
  ASSERT_EQ(ReadVK08MavFile(m.get(), path.c_str(), 0, 0), 1);
  const std::string again = dir.file("again.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), again.c_str(), 1), 1);
  const MavText back = ReadMav(again);
  for (const char* keyword : {"*FrElData", "*FramMaEl", "*FrMaData", "*MuSSData", "*FlElData"}) {
    SCOPED_TRACE(keyword);
    EXPECT_EQ(back.Of(keyword), text.Of(keyword));
  }
}

// A floor names the Z grid line its level is measured from by the line's row (from 0), as new
// floors are given it, whatever the lines' record numbers: lines cut and made again (storeys 3,
// 2, 3) are numbered 0, 1 and 3, and the third line is still line 3 of the solver input.
TEST(MavFamilies, FloorsNameTheirZGridLinesByRowWhateverTheLinesRecordNumbers) {
  ScratchDir dir;
  Model m = Full();
  for (int n : {3, 2, 3}) SetVK08GridDataItemNum(m.get(), 2, n);
  CData2Ext* lines = GetVK08GridData(m.get(), 2);
  ASSERT_EQ(Size(lines), 3);
  ASSERT_EQ(GetCData2No(Row(lines, 2)), 3) << "the fixture needs a gap in the record numbers";
  SetVK08FlorDataItemNum(m.get(), 3);
  CData2Ext* floors = GetVK08FlorData(m.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L(Row(floors, i), 2), i) << "a new floor stands on the line of its row";
  // Floors from the ground up on the lines of rows 3, 1 and 2.
  const int32_t rows[] = {2, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SetL(Row(floors, i), 2, rows[i]);
    SetD(Row(floors, i), 3, 10.5 + i);
  }
  const std::string path = dir.file("z.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  const MavText text = ReadMav(path);
  const Lines heights = text.Of("*FlorHeig");
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_EQ(heights[0].substr(0, 6), "1,1,3,");
  EXPECT_EQ(heights[1].substr(0, 6), "2,2,1,");
  EXPECT_EQ(heights[2].substr(0, 6), "3,3,2,");

  // Read back into the same model, whose lines keep their gap: the same rows.
  ASSERT_EQ(ReadVK08MavFile(m.get(), path.c_str(), 0, 0), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L(Row(GetVK08FlorData(m.get()), i), 2), rows[i]) << i;
}

namespace {

// The place of each multi-shear spring as its placement kind says: kind 2 by coordinates
// (grid lines 1 and 1, doubles 8 and 9), kind 1 on the grid lines of its two record numbers
// with doubles 3 and 4, any other kind on lines 1 and 1 at 0.0; the first value (double 21)
// always.
TEST(MavFamilies, MultiShearSpringsArePlacedAsTheirKindSays) {
  ScratchDir dir;
  Model m = Full();
  SetVK08FlorDataItemNum(m.get(), 1);
  SetVK08GridDataItemNum(m.get(), 0, 4);
  SetVK08GridDataItemNum(m.get(), 1, 3);
  auto record = [&](int axis, int row) { return static_cast<int32_t>(GetCData2No(Row(GetVK08GridData(m.get(), axis), row))); };
  struct Row_ {
    int kind;
    int32_t xLine, yLine;
    double first, d3, d4, d8, d9;
    const char* written;
  } rows[] = {
      {2, record(0, 3), record(1, 1), 0.125, 3.25, 4.5, 8.75, 9.625, "1,1,0.125000,1,1,8.750000,9.625000"},
      {1, record(0, 3), record(1, 1), 0.25, 3.25, 4.5, 8.75, 9.625, "2,2,0.250000,4,2,3.250000,4.500000"},
      {1, record(0, 1), record(1, 2), 0.0, -1.5, 2.75, 0.0, 0.0, "3,3,0.000000,2,3,-1.500000,2.750000"},
      {0, record(0, 3), record(1, 1), 0.375, 3.25, 4.5, 8.75, 9.625, "4,4,0.375000,1,1,0.000000,0.000000"},
      {5, record(0, 3), record(1, 1), 0.5, 3.25, 4.5, 8.75, 9.625, "5,5,0.500000,1,1,0.000000,0.000000"},
  };
  Lines expected;
  for (const Row_& r : rows) {
    CData2* e = AddVK08MssDataItem(m.get());
    ASSERT_NE(e, nullptr);
    SetL(e, 7, r.kind), SetL(e, 8, r.xLine), SetL(e, 9, r.yLine);
    SetD(e, 21, r.first), SetD(e, 3, r.d3), SetD(e, 4, r.d4), SetD(e, 8, r.d8), SetD(e, 9, r.d9);
    expected.push_back(r.written);
  }
  const std::string path = dir.file("m.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  EXPECT_EQ(ReadMav(path).Of("*MuSSCord"), expected);
}

}  // namespace

namespace {

// A rocking spring's name with a comma would read back as two columns: no name line is written
// for it and the model log says why; the spring's other lines are written, and the names of the
// other springs too.
TEST(MavFamilies, ARockingSpringNameWithACommaIsLoggedNotWritten) {
  ScratchDir dir;
  Model m = Full();
  SetVK08FlorDataItemNum(m.get(), 1);
  const char* names[] = {"R1", "A,B", "R3"};
  for (const char* name : names) {
    CData2* r = AddVK08RockDataItem(m.get(), 1);
    ASSERT_NE(r, nullptr);
    SetS(r, 0, name), SetS(r, 1, "1500.5");
    SetL(r, 25, 1);  // the row holds the spring's values
  }
  const std::string path = dir.file("r.mav");
  ASSERT_EQ(WriteVK08MavFile(m.get(), path.c_str(), 1), 1);
  const MavText text = ReadMav(path);
  EXPECT_EQ(text.Of("*RockName"), (Lines{"1,1,1,R1", "1,3,3,R3"}));
  ASSERT_EQ(text.Of("*RockStif").size(), 3u);
  EXPECT_EQ(text.Of("*RockStif")[1].substr(0, 12), "1,2,2,1500.5");
  ASSERT_EQ(WriteVK08LogFile(m.get(), dir.file("log.txt").c_str(), 1), 1);
  const std::string log = testsupport::ReadBytes(dir.file("log.txt"));
  EXPECT_NE(log.find("ロッキング要素の名称に「,」は使えません: A,B"), std::string::npos) << log;
}

}  // namespace
