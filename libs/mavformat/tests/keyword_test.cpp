// Every keyword: data lines read from a file land in the expected slots and are written back
// as the keyword writes them.
#include <set>

#include "mav_test_util.h"

namespace {

using mavtest::MavHandle;

struct KeywordCase {
  const char* keyword;
  std::vector<std::string> input;    // data lines as they stand in the file
  const char* slots;                 // slots of the first line record
  std::vector<std::string> written;  // data lines written back
  bool stable = true;                // reading the written lines gives the same lines again
};

const KeywordCase kCases[] = {
    // Condition keywords write only their first line.
    {"*Disp", {"1,2,3,4,5,6,7,8", "9,9,9,9,9,9,9,9"}, "L0=1 L2=3 L7=8", {"1,2,3,4,5,6,7,8"}},
    {"*Weig", {"1,2,3", "4,5,6"}, "L0=1 L2=3", {"1,2,3"}},
    {"*Modl", {"1,0,2"}, "L0=1 L1=0 L2=2", {"1,0,2"}},
    {"*Eign", {"4", "5"}, "L0=4", {"4"}},
    // The solvers read five values of these two: the further ones up to the last that is not 0.
    {"*Modl", {"0,2,0,1,0"}, "L1=2 L3=1 L4=0", {"0,2,0,1"}},
    {"*Modl", {"0,1,0,0,0"}, "L1=1 L3=0", {"0,1,0"}},
    {"*Eign", {"1,8,0,0,12"}, "L0=1 L1=8 L4=12", {"1,8,0,0,12"}},
    {"*Damp", {"1,2", "3,4"}, "L0=1 L1=2", {"1,2"}},
    {"*Resp", {"1,2,3,4,5,6,7,8", "0,0,0,0,0,0,0,0"}, "L0=1 L1=2 L7=8", {"1,2,3,4,5,6,7,8"}},
    {"*Fram", {"2,3", "4,5"}, "L0=2 L1=3", {"2,3"}},
    // Counts and plain integer layouts.
    {"*Flor", {"5"}, "L0=5", {"5"}},
    {"*Panl", {"7"}, "L0=7", {"7"}},
    {"*FlorElem", {"3"}, "L0=3", {"3"}},
    {"*MuSS", {"2"}, "L0=2", {"2"}},
    {"*BaseMuSS", {"1"}, "L0=1", {"1"}},
    {"*Wave", {"3", "3"}, "L0=3", {"3", "3"}},
    {"*Grop", {"2"}, "L0=2", {"2"}},
    {"*Rest", {"25"}, "L0=25", {"25"}},
    {"*Sway", {"1,2", "3,4"}, "L0=1 L1=2", {"1,2", "3,4"}},
    {"*Rock", {"1,2", "3,4"}, "L0=1 L1=2", {"1,2", "3,4"}},
    {"*Grid", {"3,4,5"}, "L0=3 L1=4 L2=5", {"3,4,5"}},
    {"*FlorPont", {"1,1,4"}, "L2=4", {"1,1,4"}},
    {"*Case", {"1,1,3"}, "L2=3", {"1,1,3"}},
    {"*CaseWave", {"1,2,3"}, "L0=1 L1=2 L2=3", {"1,2,3"}},
    {"*PanlData", {"2,2,7"}, "L0=2 L1=2 L2=7", {"2,2,7"}},
    {"*FramMaEl", {"1,2,2,10,9"}, "L3=10 L4=9", {"1,2,2,10,9"}},
    {"*FramModl", {"1,1,1,2,3"}, "L3=2 L4=3", {"1,1,1,2,3"}},
    {"*FrMaData", {"1,1,1,1,1,2"}, "L5=2", {"1,1,1,1,1,2"}},
    {"*FrElModl", {"1,1,1,2,2,3,4"}, "L5=3 L6=4", {"1,1,1,2,2,3,4"}},
    {"*MuSSData", {"1,1,2,3,4,5"}, "L2=2 L5=5", {"1,1,2,3,4,5"}},
    {"*MuSSType", {"1,1,2,3"}, "L2=2 L3=3", {"1,1,2,3"}},
    // The real after the definition number is kept; a line without it is written without it.
    {"*SwayRest", {"1,1,1,2,9.25", "2,1,1,3"}, "L3=2 D0=9.25", {"1,1,1,2,9.250000", "2,1,1,3"}},
    // Output switches: some keywords write 0 as -1, the others as stored.
    // A 0 read is the solvers' "on" and goes back as 0; only a builder given 0 writes -1.
    {"*FlorStep", {"1,1,0", "2,2,1"}, "L2=0", {"1,1,0", "2,2,1"}},
    {"*FlElStep", {"1,1,0"}, "L2=0", {"1,1,0"}},
    {"*BaseStep", {"0", "1"}, "L0=0", {"0", "1"}},
    {"*WaveStep", {"0"}, "L0=0", {"0"}},
    {"*MuSSStep", {"1,1,0"}, "L2=0", {"1,1,0"}},
    {"*BMSSStep", {"1,1,0"}, "L2=0", {"1,1,0"}},
    {"*SwayStep", {"1,1,1,0"}, "L3=0", {"1,1,1,0"}},
    {"*FrElStep", {"1,1,1,2,2,0"}, "L5=0", {"1,1,1,2,2,0"}},
    // Text columns: a missing one reads as one blank, quotes are dropped.
    {"*Titl", {"1,ABC,DEF"}, "L0=1 S1=ABC", {"1,ABC"}},
    {"*FlorName", {"3,3"}, "L0=3 L1=3 S1=_", {"3,3, "}},
    // A comma at the end of a line opens no field: the text is missing, not empty.
    {"*FlorName", {"1,1,"}, "S1=_", {"1,1, "}},
    // An empty last text is written as a trailing comma, which reads back as one blank.
    {"*FlorName", {"1,1,\"\""}, "S1=", {"1,1,"}, false},
    {"*GropName", {"1,1,G1"}, "S1=G1", {"1,1,G1"}},
    {"*RestName", {"1,1,R1"}, "S1=R1", {"1,1,R1"}},
    {"*MuSSName", {"1,1,M1"}, "S1=M1", {"1,1,M1"}},
    {"*BMSSName", {"1,1,B1"}, "S1=B1", {"1,1,B1"}},
    {"*FramName", {"1,1,1,X1"}, "S1=X1", {"1,1,1,X1"}},
    {"*GridName", {"2,1,1,\"Y 1\""}, "L0=2 S1=Y_1", {"2,1,1,Y 1"}},
    {"*SwayName", {"1,1,1,S1"}, "S1=S1", {"1,1,1,S1"}},
    {"*FrElName", {"1,1,1,2,2,C1"}, "L4=2 S1=C1", {"1,1,1,2,2,C1"}},
    {"*CaseName", {"1,1,1,1"}, "L3=1 S1=_", {"1,1,1,1, "}},
    {"*WaveData",
     {"1,1,\"EL CENTRO NS\",0,1,2,3,4,5"},
     "L0=1 L1=1 S1=EL_CENTRO_NS L2=0 D0=1 D4=5",
     {"1,1,EL CENTRO NS,0,1.000000,2.000000,3.000000,4.000000,5.000000"}},
    // Reals with their precisions, more decimals where a value has them; an integer column drops a
    // fraction, a bad real reads 0.
    {"*FlorHeig", {"1,1,1,350.5"}, "L2=1 D0=350.5", {"1,1,1,350.500000"}},
    {"*FlorHeig", {"1,1,2.7,abc"}, "L2=2 D0=0", {"1,1,2,0.000000"}},
    {"*GridLeng", {"1,1,2,12.34"}, "L0=1 L2=2 D0=12.34", {"1,1,2,12.34"}},
    {"*BaseWeig", {"1234.567"}, "D0=1234.567", {"1234.567"}},
    // A sway-rocking foundation's further values, up to the last that is not 0.
    {"*BaseWeig", {"980,0,2.5e5,0.25,0"}, "D0=980 D1=0 D2=250000 D3=0.25 D4=0", {"980.00,0.000000,250000.000000,0.250000"}},
    {"*FlorCord", {"1,1,1,1,2.34,5.67"}, "L3=1 D0=2.34 D1=5.67", {"1,1,1,1,2.34,5.67"}},
    {"*FlPoCord", {"1,1,1,2,3,4,1.26,2"}, "L5=4 D0=1.26", {"1,1,1,2,3,4,1.26,2.0"}},
    {"*PanlCord", {"1,1,2,3,1.5,2.5"}, "L3=3 D1=2.5", {"1,1,2,3,1.500000,2.500000"}},
    {"*BaseCord", {"1,1,2.5,3.5"}, "D0=2.5 D1=3.5", {"1,1,2.500000,3.500000"}},
    {"*ModeDamp1", {"1,3,0.02"}, "L1=3 D0=0.02", {"1,3,0.020000"}},
    {"*PanlWeig",
     {"1,2,1,2,3,4,5,6,7,8,9,10,11"},
     "L0=1 L1=2 L2=6 D4=5 D5=7 D9=11",
     {"1,2,1.000000,2.000000,3.000000,4.000000,5.000000,6,7.000000,8.000000,9.000000,10.000000,11.000000"}},
    {"*FrMaCord",
     {"1,1,1,2,2,3,1.5,4,5,2.5,3.5,6,7,4.5,5.5"},
     "L5=3 L6=4 L9=7 D0=1.5 D4=5.5",
     {"1,1,1,2,2,3,1.5,4,5,2.5,3.5,6,7,4.5,5.5"}},
    {"*FrElStif", {"1,1,1,1,1,1,2,3,4"}, "D3=4", {"1,1,1,1,1,1.000000,2.000000,3.000000,4.000000"}},
    {"*FrElDisp", {"1,1,1,1,1,1,2,3,4"}, "D0=1", {"1,1,1,1,1,1.000000,2.000000,3.000000,4.000000"}},
    {"*FrElPlas", {"1,1,1,1,1,1,2,3"}, "D2=3", {"1,1,1,1,1,1.000000,2.000000,3.000000"}},
    {"*FrESPlas", {"1,1,1,1,1,1,2,3"}, "D2=3", {"1,1,1,1,1,1.000000,2.000000,3.000000"}},
    {"*FrEBStif", {"1,1,1,1,1,1,2"}, "D1=2", {"1,1,1,1,1,1.000000,2.000000"}},
    {"*FrElDamp4", {"1,1,1,2,2,0.1,0.2"}, "D1=0.2", {"1,1,1,2,2,0.100000,0.200000"}},
    {"*FrElDamp5", {"1,1,1,2,2,0.1"}, "D0=0.1", {"1,1,1,2,2,0.100000"}},
    {"*FrElDuct", {"1,1,1,2,2,3,1.5"}, "L5=3 D0=1.5", {"1,1,1,2,2,3,1.500000"}},
    {"*WaveTime",
     {"1,0.01,20,0,1,0,0,0"},
     "L0=1 L1=1 D0=0.01 D1=20",
     {"1,0.010000,20.000000,0.000000,1,0.000000,0.000000,0.000000"}},
    {"*BMSSCord", {"1,1,0.5,3,4,1.25,-2"}, "L2=3 L3=4 D2=-2", {"1,1,0.500000,3,4,1.250000,-2.000000"}},
    {"*MuSSCord", {"1,2,0.5,3,4,1.25,-2"}, "L1=2 D1=1.25", {"1,2,0.500000,3,4,1.250000,-2.000000"}},
    {"*BMSSRest", {"1,1,2,0.5"}, "L2=2 D0=0.5", {"1,1,2,0.500000"}},
    {"*MuSSDuct", {"1,1,2,1.5"}, "L2=2 D0=1.5", {"1,1,2,1.500000"}},
    {"*MuSSStif", {"1,1,1,2,3"}, "D2=3", {"1,1,1.000000,2.000000,3.000000"}},
    {"*MuSSYild", {"1,1,1,2,3,4"}, "D3=4", {"1,1,1.000000,2.000000,3.000000,4.000000"}},
    {"*MuSSPlas", {"1,1,1,2,3"}, "D0=1", {"1,1,1.000000,2.000000,3.000000"}},
    {"*MuSSDamp4", {"1,1,0.1,0.2"}, "D1=0.2", {"1,1,0.100000,0.200000"}},
    {"*MuSSDamp5", {"1,1,0.1"}, "D0=0.1", {"1,1,0.100000"}},
    {"*SwayCord",
     {"1,1,1,2,0.5,3,4,1.5,2.5,5,6,3.5,4.5"},
     "L3=2 L4=3 L7=6 D0=0.5 D4=4.5",
     {"1,1,1,2,0.500000,3,4,1.500000,2.500000,5,6,3.500000,4.500000"}},
    {"*SwayStif", {"1,1,1,1,2,3"}, "D2=3", {"1,1,1,1.000000,2.000000,3.000000"}},
    {"*SwayDamp5", {"1,1,1,0.1"}, "D0=0.1", {"1,1,1,0.100000"}},
    // A sixth column is kept but never written.
    {"*SwayDamp4", {"1,1,1,0.1,0.2,0.3"}, "D0=0.1 D1=0.2 D2=0.3", {"1,1,1,0.100000,0.200000"}},
    // The second weight is a text column, empty when zero.
    {"*FlorWeig", {"1,1,10.5,,3"}, "D0=10.5 D1=0 D2=3", {"1,1,10.500000,,3.00"}},
    {"*FlorWeig", {"1,1,10.5,2,3.456"}, "D1=2 D2=3.456", {"1,1,10.500000,2.000000,3.456"}},
    // Yield and stiffness reals in text columns: all four written, empty ones as zero.
    {"*FrElYild", {"1,1,1,1,1,1.5,2.5,,"}, "D0=1.5 D1=2.5 D2=0", {"1,1,1,1,1,1.500000,2.500000,0.000000,0.000000"}},
    {"*FrESStif", {"2,1,1,1,1,1,2,3,4"}, "L0=2 D3=4", {"2,1,1,1,1,1.000000,2.000000,3.000000,4.000000"}},
    // Optional integers: empty or missing read as MAV_EMPTY_INT and written empty; a stated value,
    // a negative one too (-1 is the ground), is written.
    {"*FrElData", {"1,1,1,1,1,5,,7"}, "L5=5 L6=-2147483648 L7=7 L8=-2147483648", {"1,1,1,1,1,5,,7,"}},
    {"*FrElData", {"1,1,1,1,1,5,-3,2,3"}, "L6=-3 L7=2 L8=3", {"1,1,1,1,1,5,-3,2,3"}},
    {"*FrElData", {"1,1,1,1,1,5,-1,,1"}, "L6=-1 L7=-2147483648 L8=1", {"1,1,1,1,1,5,-1,,1"}},
    {"*FrElData", {"1,1,1,1,1,5, 0"}, "L6=0 L7=-2147483648", {"1,1,1,1,1,5,0,,"}},
    // An empty type code 1 reads as 1.
    {"*FrElType", {"1,1,1,1,1,,3"}, "L5=1 L6=3", {"1,1,1,1,1,1,3"}},
    {"*FrElType", {"1,1,1,1,1"}, "L5=1 L6=0", {"1,1,1,1,1,1,0"}},
    {"*FrElType", {"1,1,1,1,1,0,3"}, "L5=0", {"1,1,1,1,1,0,3"}},
    // A negative fifth column is left out.
    // Read back, the four-column line has a fifth column of 0.
    {"*FlElData", {"1,2,3,4", "1,2,3,4,-1"}, "L3=4 L4=0", {"1,2,3,4,0", "1,2,3,4"}, false},
    // Lines without a restoring-force definition are not written.
    {"*FrElRest", {"1,1,1,1,1,0,2.5", "1,1,1,1,1,3,2.5"}, "L5=0 D0=2.5", {"1,1,1,1,1,3,2.500000"}},
    // Floor damping: an empty column sets its flag for the whole block.
    {"*FlorDamp3", {"1,1,0.02,0.03,0.04"}, "D2=0.04", {"1,1,0.020000,0.030000,0.040000"}},
    {"*FlorDamp3", {"1,1,0.05"}, "D0=0.05 D1=0", {"1,1,0.050000,,"}},
    {"*FlorDamp3", {"1,1,0.05,,", "2,2,0.1,0.2,0.3"}, "D0=0.05", {"1,1,0.050000,,", "2,2,0.100000,,"}},
    {"*FlorDamp3", {"1,1,,0.2,0.3"}, "D0=0 D1=0.2", {"1,1,,0.200000,0.300000"}},
    // Verbatim keywords keep the trimmed line as it stands.
    {"*Unit", {"1 , x"}, "L0=1 S0=1_,_x", {"1 , x"}},
    {"*FrElSkel", {"12, abc ,,x", "7"}, "L0=12", {"12, abc ,,x", "7"}},
    {"*RockSkel", {"3,whatever 1.0"}, "L0=3", {"3,whatever 1.0"}},
    // Restoring-force definitions, laid out by model code; every column ends in a comma.
    {"*RestData", {"1,1,93,0.5,2"}, "L2=93 D0=0.5 D1=2", {"1,1,93,0.500000,2.000000,"}},
    {"*RestData",
     {"3,3,100,4,1.5,2.5,6,7,0.1,0.2,0.3,8,9.5"},
     "L3=4 D0=1.5 D1=2.5 L4=6 L5=7 D2=0.1 D4=0.3 L6=8 D5=9.5",
     {"3,3,100,4,1.500000,2.500000,6,7,0.100000,0.200000,0.300000,8,9.500000,"}},
    {"*RestData",
     {"1,1,101,4,1.5"},
     "L3=4 D0=1.5 D1=0 L4=0",
     {"1,1,101,4,1.500000,0.000000,0,0,0.000000,0.000000,0.000000,0,0.000000,"}},
    // A code the solvers have no layout for goes back as it came.
    {"*RestData", {"1,1,7,5,6"}, "L2=7 L3=0 D0=0", {"1,1,7,5,6"}},
    // Code 131 with the pre-check's layout: column 11 is a real; a parameter that six
    // decimals would lose is written so that it reads back whole.
    {"*RestData",
     {"1,1,131,2,1,2,3,4,5,6,0.25,8,9,1e-07,11,12,13,14,15"},
     "L3=2 D6=0.25 L4=8 L5=9 D7=1e-07 D12=15",
     {"1,1,131,2,1.000000,2.000000,3.000000,4.000000,5.000000,6.000000,0.250000,8,9,1e-07,11.000000,12.000000,"
      "13.000000,14.000000,15.000000,"}},
    // Code 151 in the layout the pre-check reads: integers in columns 9 and 10.
    {"*RestData",
     {"1,1,151,2,1.5,2.5,3.5,4.5,5,6,7.5,8.5,9.5"},
     "L3=2 D3=4.5 L4=5 L5=6 D4=7.5 D6=9.5",
     {"1,1,151,2,1.500000,2.500000,3.500000,4.500000,5,6,7.500000,8.500000,9.500000,"}},
    {"*RestData",
     {"2,2,142,1,1,2,3,4,5,6,7,8,9,10"},
     "L3=1 D2=3 L4=4 L5=5 D6=9 L6=10",
     {"2,2,142,1,1.000000,2.000000,3.000000,4,5,6.000000,7.000000,8.000000,9.000000,10,"}},
};

TEST(MavKeywords, EveryKeywordReadsIntoSlotsAndWritesBack) {
  testsupport::ScratchDir dir;
  for (const KeywordCase& c : kCases) {
    MavHandle mav;
    std::string text = std::string(c.keyword) + "\n";
    for (const std::string& line : c.input) text += line + "\r\n";
    mavtest::ReadText(mav, dir, text);
    const std::string context = std::string(c.keyword) + " " + c.input.front();
    ASSERT_EQ(mavtest::LineCountOf(mav, c.keyword), static_cast<int>(c.input.size())) << context;
    CData2* first = mavtest::LineOf(mav, c.keyword, 0);
    EXPECT_EQ(mavtest::Str(first, 0), c.input.front()) << context;
    mavtest::ExpectSlots(first, c.slots, context);
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, c.keyword), c.written) << context;
  }
}

TEST(MavKeywords, TheTableCoversAllKeywords) {
  std::set<std::string> keywords;
  for (const KeywordCase& c : kCases) keywords.insert(c.keyword);
  EXPECT_EQ(keywords.size(), 93u);
}

TEST(MavKeywords, WrittenLinesReadBackToTheSameSlots) {
  // What the writer normalises must itself be stable: write, read, write gives the same text.
  testsupport::ScratchDir dir;
  for (const KeywordCase& c : kCases) {
    if (!c.stable) continue;
    MavHandle first, second;
    std::string text = std::string(c.keyword) + "\n";
    for (const std::string& line : c.input) text += line + "\n";
    mavtest::ReadText(first, dir, text);
    const std::vector<std::string> once = mavtest::Written(first, dir);
    std::string again;
    for (const std::string& line : once) again += line + "\n";
    mavtest::ReadText(second, dir, again, "again.mav");
    EXPECT_EQ(mavtest::Written(second, dir), once) << c.keyword << " " << c.input.front();
  }
}

TEST(MavKeywords, QuotedTextIsWrittenAsReadAndUnwritableTextFailsTheWrite) {
  // A quoted text may hold a comma: it goes back quoted, as it was read.
  testsupport::ScratchDir dir;
  MavHandle mav;
  mavtest::ReadText(mav, dir, "*Titl\n1,\"A,B\"\n2,plain\n*WaveData\n1,1,\"X,Y\",0,1,2,3,4,5\n");
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*Titl", 0), 1), "A,B");
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*Titl"), (std::vector<std::string>{"1,\"A,B\"", "2,plain"}));
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*WaveData"),
            std::vector<std::string>{"1,1,\"X,Y\",0,1.000000,2.000000,3.000000,4.000000,5.000000"});

  // A text set through the line list that cannot stand in its line fails the whole write: the
  // file that stood there stays as it was.
  const std::string path = dir.file("model.mav");
  testsupport::WriteBytes(path, "*Titl\r\n1,old\r\n");
  for (const char* text : {"two\nlines", "C,D", "\"E"}) {
    SCOPED_TRACE(text);
    SetCData2StrData(mavtest::LineOf(mav, "*Titl", 1), 1, text);
    EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), 0), -1);
    EXPECT_EQ(testsupport::ReadBytes(path), "*Titl\r\n1,old\r\n");
    EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"model.mav", "out.mav", "in.mav"}).empty());
  }
  // A quoted text changed to one that needs quotes is no longer the text as read.
  SetCData2StrData(mavtest::LineOf(mav, "*Titl", 1), 1, "plain");
  SetCData2StrData(mavtest::LineOf(mav, "*Titl", 0), 1, "A,C");
  EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), 0), -1);
}

TEST(MavKeywords, AWriteThatFailsPartWayLeavesTheOldFile) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  std::string text = "*FlorName\n";
  for (int i = 1; i <= 200; ++i) text += std::to_string(i) + "," + std::to_string(i) + ",floor name\n";
  mavtest::ReadText(mav, dir, text);
  const std::string path = dir.file("model.mav");
  const std::string old(3000, 'o');
  testsupport::WriteBytes(path, old);
  {
    testsupport::FileSizeLimit limit(3500);
    EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), 0), -1);
  }
  EXPECT_EQ(testsupport::ReadBytes(path), old);
  EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"model.mav", "in.mav"}).empty());
}

TEST(MavKeywords, LongTextsAndVerbatimLinesStayWhole) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  const std::string name(600, 'N');
  const std::string skel = "1," + std::string(700, 'x');
  mavtest::ReadText(mav, dir, "*FlorName\n1,1," + name + "\n*FrElSkel\n" + skel + "\n");
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FlorName"), std::vector<std::string>{"1,1," + name});
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FrElSkel"), std::vector<std::string>{skel});
}

TEST(MavKeywords, ShiftJisNamesPassThroughUnchanged) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  // "表示" and "ソ" carry trail bytes 0x5C and 0x5C.
  const std::string name = "\x95\x5C\x8E\xA6\x83\x5C";
  mavtest::ReadText(mav, dir, "*FramName\n1,1,1," + name + "\n");
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*FramName", 0), 1), name);
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FramName"), std::vector<std::string>{"1,1,1," + name});
}

}  // namespace
