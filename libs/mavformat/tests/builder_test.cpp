// Record builders: the line a builder stores equals the line read from the same text.
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "mav_test_util.h"

namespace {

using mavtest::MavHandle;

// One builder call and the line it must give. The keyword and text also make up the small file
// that is read for comparison, so both have to be valid input as they stand.
struct BuilderCase {
  const char* keyword;
  // Must add exactly one line under the keyword and start from an empty object, as the test counts
  // the lines before it looks at them.
  std::function<void(CPallixMavData*)> build;
  const char* text;  // the line the builder renders
};

const BuilderCase kBuilders[] = {
    {"*Flor", [](CPallixMavData* m) { AddCPallixMavFlorRecord(m, 5); }, "5"},
    {"*Grid", [](CPallixMavData* m) { AddCPallixMavGridRecord(m, 3, 4, 2); }, "3,4,2"},
    {"*Panl", [](CPallixMavData* m) { AddCPallixMavPanlRecord(m, 2); }, "2"},
    {"*FlorPont", [](CPallixMavData* m) { AddCPallixMavFlorPontRecord(m, 1, 1, 4); }, "1,1,4"},
    {"*Titl", [](CPallixMavData* m) { AddCPallixMavTitlRecord(m, 1, "Title 1"); }, "1,Title 1"},
    {"*FlorName", [](CPallixMavData* m) { AddCPallixMavFlorNameRecord(m, 2, 2, "2F"); }, "2,2,2F"},
    {"*PanlData", [](CPallixMavData* m) { AddCPallixMavPanlDataRecord(m, 1, 1, 7); }, "1,1,7"},
    {"*GridLeng", [](CPallixMavData* m) { AddCPallixMavGridLengRecord(m, 1, 1, 2, 12.34); }, "1,1,2,12.34"},
    {"*PanlCord", [](CPallixMavData* m) { AddCPallixMavPanlCordRecord(m, 1, 1, 2, 3, 1.5, -2.5); },
     "1,1,2,3,1.500000,-2.500000"},
    {"*FlPoCord", [](CPallixMavData* m) { AddCPallixMavFlPoCordaRecord(m, 1, 1, 1, 2, 3, 4, 1.26, 2.0); },
     "1,1,1,2,3,4,1.26,2.0"},
    {"*FlorWeig", [](CPallixMavData* m) { AddCPallixMavFlorWeigRecord(m, 1, 2, 10.5, 0.0, 3.0); },
     "1,2,10.500000,,3.00"},
    {"*FlorWeig", [](CPallixMavData* m) { AddCPallixMavFlorWeigRecord(m, 1, 2, 10.5, -0.0, 3.0); },
     "1,2,10.500000,,3.00"},
    {"*FlorWeig", [](CPallixMavData* m) { AddCPallixMavFlorWeigRecord(m, 1, 2, 10.5, 0.25, 3.456); },
     "1,2,10.500000,0.250000,3.456"},
    {"*BaseWeig", [](CPallixMavData* m) { AddCPallixMavBaseWeigRecord(m, 1234.567); }, "1234.567"},
    {"*PanlWeig",
     [](CPallixMavData* m) { AddCPallixMavPanlWeigRecord(m, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11); },
     "1,2,1.000000,2.000000,3.000000,4.000000,5.000000,6,7.000000,8.000000,9.000000,10.000000,11.000000"},
    {"*FlorCord", [](CPallixMavData* m) { AddCPallixMavFlorCordRecord(m, 1, 1, 1, 1, 2.34, 5.67); },
     "1,1,1,1,2.34,5.67"},
    {"*BaseCord", [](CPallixMavData* m) { AddCPallixMavBaseCordRecord(m, 1, 1, 2.5, 3.5); },
     "1,1,2.500000,3.500000"},
    {"*FlorHeig", [](CPallixMavData* m) { AddCPallixMavFlorHeigRecord(m, 3, 3, 3, 350.0); }, "3,3,3,350.000000"},
    {"*FlorDamp3", [](CPallixMavData* m) { AddCPallixMavFlorDamp3Record(m, 1, 1, 0.05, 0.0, 0.0, 6); },
     "1,1,0.050000,0.000000,0.000000"},
    {"*FlorStep", [](CPallixMavData* m) { AddCPallixMavFlorStepRecord(m, 1, 1, -1); }, "1,1,-1"},
    {"*FlorElem", [](CPallixMavData* m) { AddCPallixMavFlorElemRecord(m, 3); }, "3"},
    {"*FlElData", [](CPallixMavData* m) { AddCPallixMavFlElData(m, 1, 1, 2, 3, -1); }, "1,1,2,3,-1"},
    {"*GridName", [](CPallixMavData* m) { AddCPallixMavGridNameRecord(m, 1, 2, 2, "X2"); }, "1,2,2,X2"},
    {"*BaseStep", [](CPallixMavData* m) { AddCPallixMavBaseStepRecord(m, 1); }, "1"},
    {"*FlElStep", [](CPallixMavData* m) { AddCPallixMavFlElStep(m, 1, 1, 1); }, "1,1,1"},
    {"*Fram", [](CPallixMavData* m) { AddCPallixMavFramRecord(m, 2, 3); }, "2,3"},
    {"*FramMaEl", [](CPallixMavData* m) { AddCPallixMavFramMaElRecord(m, 1, 2, 2, 10, 9); }, "1,2,2,10,9"},
    {"*FrMaCord",
     [](CPallixMavData* m) {
       // The arguments come out in call order: six integers, one real, then twice a pair of
       // integers and a pair of reals. A builder that swapped two of them would show here, as
       // neighbouring values differ from the third integer on.
       AddCPallixMavFrMaCordRecord(m, 1, 1, 1, 2, 2, 3, 1.5, 4, 5, 2.5, 3.5, 6, 7, 4.5, 5.5);
     },
     "1,1,1,2,2,3,1.5,4,5,2.5,3.5,6,7,4.5,5.5"},
    {"*FramName", [](CPallixMavData* m) { AddCPallixMavFramNameRecord(m, 2, 1, 1, "Y1"); }, "2,1,1,Y1"},
    {"*FrMaData", [](CPallixMavData* m) { AddCPallixMavFrMaDataRecord(m, 1, 1, 1, 3, 3, 2); }, "1,1,1,3,3,2"},
    {"*FrElData",
     [](CPallixMavData* m) { AddCPallixMavFrElDataRecord(m, 1, 1, 1, 2, 2, 4, 5, MAV_EMPTY_INT, MAV_EMPTY_INT); },
     "1,1,1,2,2,4,5,,"},
    {"*FrElData", [](CPallixMavData* m) { AddCPallixMavFrElDataRecord(m, 1, 1, 1, 2, 2, 4, -1, MAV_EMPTY_INT, -7); },
     "1,1,1,2,2,4,-1,,-7"},
    {"*FrElData", [](CPallixMavData* m) { AddCPallixMavFrElDataRecord(m, 1, 1, 1, 2, 2, 4, 0, 1, 2); },
     "1,1,1,2,2,4,0,1,2"},
    {"*FrElName", [](CPallixMavData* m) { AddCPallixMavFrElNameRecord(m, 1, 1, 1, 2, 2, "G1"); }, "1,1,1,2,2,G1"},
    {"*FrElModl", [](CPallixMavData* m) { AddCPallixMavFrElModlRecord(m, 1, 1, 1, 2, 2, 3, 4); },
     "1,1,1,2,2,3,4"},
    {"*FrElDamp4", [](CPallixMavData* m) { AddCPallixMavFrElDamp4Record(m, 1, 1, 1, 2, 2, 0.1, 0.2); },
     "1,1,1,2,2,0.100000,0.200000"},
    {"*FrElDamp5", [](CPallixMavData* m) { AddCPallixMavFrElDamp5Record(m, 1, 1, 1, 2, 2, 0.1); },
     "1,1,1,2,2,0.100000"},
    {"*FrElDuct", [](CPallixMavData* m) { AddCPallixMavFrElDuctRecord(m, 1, 1, 1, 2, 2, 3, 1.5); },
     "1,1,1,2,2,3,1.500000"},
    {"*FrElStep", [](CPallixMavData* m) { AddCPallixMavFrElStepRecord(m, 1, 1, 1, 2, 2, 1); }, "1,1,1,2,2,1"},
    {"*FrElRest", [](CPallixMavData* m) { AddCPallixMavFrElRest(m, 1, 1, 1, 2, 2, 4, 0.5); },
     "1,1,1,2,2,4,0.500000"},
    {"*FramModl", [](CPallixMavData* m) { AddCPallixMavFramModlRecord(m, 1, 1, 1, 2, 3); }, "1,1,1,2,3"},
    {"*FrElType", [](CPallixMavData* m) { AddCPallixMavFrElTypeRecord(m, 1, 1, 1, 2, 2, 0, 3); },
     "1,1,1,2,2,0,3"},
    {"*FrElStif", [](CPallixMavData* m) { AddCPallixMavFrElStifRecord(m, 1, 1, 1, 2, 2, 1, 2, 3, 4); },
     "1,1,1,2,2,1.000000,2.000000,3.000000,4.000000"},
    {"*FrElYild", [](CPallixMavData* m) { AddCPallixMavFrElYildRecord(m, 1, 1, 1, 2, 2, 1.5, 2.5, 0, 0, 3); },
     "1,1,1,2,2,1.500000,2.500000,0.000000,0.000000"},
    {"*FrElPlas", [](CPallixMavData* m) { AddCPallixMavFrElPlasRecord(m, 1, 1, 1, 2, 2, 1, 2, 3); },
     "1,1,1,2,2,1.000000,2.000000,3.000000"},
    {"*FrESPlas", [](CPallixMavData* m) { AddCPallixMavFrESPlasRecord(m, 1, 1, 1, 2, 2, 1, 2, 3); },
     "1,1,1,2,2,1.000000,2.000000,3.000000"},
    {"*FrEBStif", [](CPallixMavData* m) { AddCPallixMavFrEBStifRecord(m, 1, 1, 1, 2, 2, 1, 2); },
     "1,1,1,2,2,1.000000,2.000000"},
    {"*FrESStif", [](CPallixMavData* m) { AddCPallixMavFrESStifRecord(m, 2, 1, 1, 2, 2, 1, 2, 3, 4, 15); },
     "2,1,1,2,2,1.000000,2.000000,3.000000,4.000000"},
    {"*MuSS", [](CPallixMavData* m) { AddCPallixMavMuSSRecord(m, 2); }, "2"},
    {"*BaseMuSS", [](CPallixMavData* m) { AddCPallixMavBaseMuSSRecord(m, 1); }, "1"},
    {"*BMSSCord", [](CPallixMavData* m) { AddCPallixMavBMSSCordRecord(m, 1, 1, 0.5, 3, 4, 1.25, -2.0); },
     "1,1,0.500000,3,4,1.250000,-2.000000"},
    {"*BMSSRest", [](CPallixMavData* m) { AddCPallixMavBMSSRestRecord(m, 1, 1, 2, 0.5); }, "1,1,2,0.500000"},
    {"*BMSSStep", [](CPallixMavData* m) { AddCPallixMavBMSSStepRecord(m, 1, 1, 0); }, "1,1,0"},
    {"*BMSSName", [](CPallixMavData* m) { AddCPallixMavBMSSNameRecord(m, 1, 1, "B1"); }, "1,1,B1"},
    {"*MuSSStep", [](CPallixMavData* m) { AddCPallixMavMuSSStep(m, 1, 1, 1); }, "1,1,1"},
    {"*MuSSName", [](CPallixMavData* m) { AddCPallixMavMuSSName(m, 1, 1, "M1"); }, "1,1,M1"},
    {"*MuSSData", [](CPallixMavData* m) { AddCPallixMavMuSSData(m, 1, 1, 2, 3, 4, 5); }, "1,1,2,3,4,5"},
    {"*MuSSCord", [](CPallixMavData* m) { AddCPallixMavMuSSCord(m, 1, 2, 0.5, 3, 4, 1.25, -2.0); },
     "1,2,0.500000,3,4,1.250000,-2.000000"},
    {"*MuSSType", [](CPallixMavData* m) { AddCPallixMavMuSSType(m, 1, 1, 2, 3); }, "1,1,2,3"},
    {"*MuSSStif", [](CPallixMavData* m) { AddCPallixMavMuSSStif(m, 1, 1, 1, 2, 3); },
     "1,1,1.000000,2.000000,3.000000"},
    {"*MuSSYild", [](CPallixMavData* m) { AddCPallixMavMuSSYild(m, 1, 1, 1, 2, 3, 4); },
     "1,1,1.000000,2.000000,3.000000,4.000000"},
    {"*MuSSPlas", [](CPallixMavData* m) { AddCPallixMavMuSSPlas(m, 1, 1, 1, 2, 3); },
     "1,1,1.000000,2.000000,3.000000"},
    {"*MuSSDamp4", [](CPallixMavData* m) { AddCPallixMavMuSSDamp4(m, 1, 1, 0.1, 0.2); }, "1,1,0.100000,0.200000"},
    {"*MuSSDamp5", [](CPallixMavData* m) { AddCPallixMavMuSSDamp5(m, 1, 1, 0.1); }, "1,1,0.100000"},
    {"*MuSSDuct", [](CPallixMavData* m) { AddCPallixMavMuSSDuct(m, 1, 1, 2, 1.5); }, "1,1,2,1.500000"},
    {"*Sway", [](CPallixMavData* m) { AddCPallixMavSwayRecord(m, 1, 2); }, "1,2"},
    {"*Rock", [](CPallixMavData* m) { AddCPallixMavRockRecord(m, 2, 1); }, "2,1"},
    {"*SwayCord",
     [](CPallixMavData* m) { AddCPallixMavSwayCord(m, 1, 1, 1, 2, 0.5, 3, 4, 1.5, 2.5, 5, 6, 3.5, 4.5); },
     "1,1,1,2,0.500000,3,4,1.500000,2.500000,5,6,3.500000,4.500000"},
    {"*SwayName", [](CPallixMavData* m) { AddCPallixMavSwayName(m, 2, 1, 1, "SY1"); }, "2,1,1,SY1"},
    {"*SwayStep", [](CPallixMavData* m) { AddCPallixMavSwayStep(m, 1, 1, 1, 0); }, "1,1,1,0"},
    {"*SwayRest", [](CPallixMavData* m) { AddCPallixMavSwayRest(m, 1, 1, 1, 2, 0.0); }, "1,1,1,2,0.000000"},
    {"*SwayRest", [](CPallixMavData* m) { AddCPallixMavSwayRest(m, 1, 1, 1, 2, 1.5); }, "1,1,1,2,1.500000"},
    {"*SwayDamp4", [](CPallixMavData* m) { AddCPallixMavSwayDamp4(m, 1, 1, 1, 0.1, 0.2); },
     "1,1,1,0.100000,0.200000"},
    {"*SwayDamp5", [](CPallixMavData* m) { AddCPallixMavSwayDamp5(m, 1, 1, 1, 0.1); }, "1,1,1,0.100000"},
    {"*SwayStif", [](CPallixMavData* m) { AddCPallixMavSwayStif(m, 1, 1, 1, 1, 2, 3); },
     "1,1,1,1.000000,2.000000,3.000000"},
    {"*Disp", [](CPallixMavData* m) { AddCPallixMavDispRecord(m, 1, 2, 3, 4, 5, 6, 7, 8); }, "1,2,3,4,5,6,7,8"},
    {"*Weig", [](CPallixMavData* m) { AddCPallixMavWeigRecord(m, 1, 2, 3); }, "1,2,3"},
    {"*Modl", [](CPallixMavData* m) { AddCPallixMavModlRecord(m, 1, 0, 2); }, "1,0,2"},
    {"*Eign", [](CPallixMavData* m) { AddCPallixMavEignRecord(m, 4); }, "4"},
    {"*Damp", [](CPallixMavData* m) { AddCPallixMavDampRecord(m, 1, 2); }, "1,2"},
    {"*Resp", [](CPallixMavData* m) { AddCPallixMavRespRecord(m, 1, 2, 3, 4, 5, 6, 7, 8); }, "1,2,3,4,5,6,7,8"},
    {"*Case", [](CPallixMavData* m) { AddCPallixMavCaseRecord(m, 1, 1, 3); }, "1,1,3"},
    {"*ModeDamp1", [](CPallixMavData* m) { AddCPallixMavModeDamp1Record(m, 1, 3, 0.02); }, "1,3,0.020000"},
    {"*GropName", [](CPallixMavData* m) { AddCPallixMavGropNameRecord(m, 1, 1, "G1"); }, "1,1,G1"},
    {"*CaseName", [](CPallixMavData* m) { AddCPallixMavCaseNameRecord(m, 1, 1, 2, 2, "C2"); }, "1,1,2,2,C2"},
    {"*WaveData",
     [](CPallixMavData* m) { AddCPallixMavWaveDataRecord(m, 1, 3, "EL CENTRO", 1, 0, 250.5, 0, 0, 0); },
     "1,3,EL CENTRO,1,0.000000,250.500000,0.000000,0.000000,0.000000"},
    {"*WaveTime",
     [](CPallixMavData* m) { AddCPallixMavWaveTimeRecord(m, 1, 0.01, 20, 0, 1, 0, 0, 0); },
     "1,0.010000,20.000000,0.000000,1,0.000000,0.000000,0.000000"},
    {"*CaseWave", [](CPallixMavData* m) { AddCPallixMavCaseWaveRecord(m, 1, 2, 3); }, "1,2,3"},
    {"*Rest", [](CPallixMavData* m) { AddCPallixMavRestRecord(m, 25); }, "25"},
    {"*RestName", [](CPallixMavData* m) { AddCPallixMavRestNameRecord(m, 1, 1, "R1"); }, "1,1,R1"},
    {"*RestData", [](CPallixMavData* m) { AddCPallixMavRestData(m, "1,1,93,0.5,2"); }, "1,1,93,0.5,2"},
};

// Takes each case down two paths, the builder and the file reader, and asks for equal records. The
// text check alone would miss a builder that renders the right line but puts a number in the wrong
// slot.
TEST(MavBuilders, BuiltLineEqualsTheSameTextRead) {
  testsupport::ScratchDir dir;
  for (const BuilderCase& c : kBuilders) {
    // New objects for each case, because some keywords occur several times in the table and a
    // shared object would then hold more than one line.
    MavHandle built, read;
    c.build(built);
    ASSERT_EQ(mavtest::LineCountOf(built, c.keyword), 1) << c.text;
    CData2* line = mavtest::LineOf(built, c.keyword, 0);
    // String 0 holds the whole line as text; the text columns of a line start at string 1.
    EXPECT_EQ(mavtest::Str(line, 0), c.text) << c.keyword;
    mavtest::ReadText(read, dir, std::string(c.keyword) + "\n" + c.text + "\n");
    EXPECT_EQ(CompareCData2(line, mavtest::LineOf(read, c.keyword, 0)), 0) << c.keyword << " " << c.text;
  }
}

// Looks at the numeric slots instead of the text, to show that they hold the values passed in and
// not values rounded to a column's decimals.
TEST(MavBuilders, RenderedValuesAreStoredAsTheTextShowsThem) {
  MavHandle mav;
  AddCPallixMavGridLengRecord(mav, 1, 1, 2, 12.34);
  AddCPallixMavBaseWeigRecord(mav, 1234.567);
  // Passes -1 and MAV_EMPTY_INT side by side: the first is an ordinary number, the second marks a
  // column that is left empty.
  AddCPallixMavFrElDataRecord(mav, 1, 1, 1, 2, 2, 4, 5, -1, MAV_EMPTY_INT);
  // More decimals than the columns' formats keep, kept.
  EXPECT_EQ(GetCData2DoubleData(mavtest::LineOf(mav, "*GridLeng", 0), 0), 12.34);
  // Two decimals would give 1234.57, so the slot would differ if it were filled from text cut to
  // the column's format.
  EXPECT_EQ(GetCData2DoubleData(mavtest::LineOf(mav, "*BaseWeig", 0), 0), 1234.567);
  // The five leading numbers take longs 0 to 4, so the next four land in 5 to 8. The absent one is
  // stored as the lowest int, which keeps it apart from -1.
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*FrElData", 0), "L5=4 L6=5 L7=-1 L8=-2147483648", "FrElData");
}

// Lines longer than any before them (a real of a huge value, a long name), and short lines
// after them, are built whole and nothing of an earlier line is left in a later one.
TEST(MavBuilders, LongLinesAndShortLinesAfterThem) {
  MavHandle mav;
  // Far longer than the other texts in this test, so that a buffer of a modest fixed size would
  // cut it or overflow.
  const std::string name(300, 'n');
  // With six decimals 1e300 would take 308 characters: 301 digits, the point and the decimals.
  // That is over the limit of 19, and one significant digit already gives the value back.
  AddCPallixMavFrElStifRecord(mav, 1, 1, 1, 1, 1, 1e300, 2, 3, 4);
  // Six decimals would turn -1e-7 into "-0.000000", which reads back as zero, so the exponent form
  // is expected.
  AddCPallixMavFrElStifRecord(mav, 1, 1, 1, 2, 2, -1e-7, 0.5, 3, 4);
  AddCPallixMavFrElNameRecord(mav, 1, 1, 1, 1, 1, name.c_str());
  // Comes straight after the long name on purpose: characters left over from that line would show
  // up behind the "B".
  AddCPallixMavFrElNameRecord(mav, 1, 1, 1, 2, 2, "B");
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*FrElStif", 0), 0),
            "1,1,1,1,1,1e+300,2.000000,3.000000,4.000000")
      << "a real too long for its columns in the column's decimals is written in as few digits as keep it";
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*FrElStif", 1), 0), "1,1,1,2,2,-1e-07,0.500000,3.000000,4.000000")
      << "a real the column's decimals would cut keeps its value";
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*FrElName", 0), 0), "1,1,1,1,1," + name);
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*FrElName", 1), 0), "1,1,1,2,2,B");
}

// Equal lines are not merged: both "5" lines are written, in call order, and the output names no
// keyword other than the two that were built.
TEST(MavBuilders, CallsAppendInOrderAndTouchNoOtherKeyword) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavFlorRecord(mav, 5);
  AddCPallixMavFlorRecord(mav, 5);
  AddCPallixMavFlorNameRecord(mav, 1, 1, "1F");
  AddCPallixMavFlorNameRecord(mav, 2, 2, "2F");
  EXPECT_EQ(mavtest::Written(mav, dir),
            (std::vector<std::string>{"*Flor", "5", "5", "*FlorName", "1,1,1F", "2,2,2F", ""}));
}

// One call feeds three keywords: of 3, 2, 5, 1 the first goes to *Wave, the second to *Grop and
// the fourth to *WaveStep. The third is stored under none of them, and no *Case command comes into
// being.
TEST(MavBuilders, WaveGroupAndStepCountsGoToThreeKeywords) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavWaveGropCaseWaveStepRecord(mav, 3, 2, 5, 1);
  AddCPallixMavWaveGropCaseWaveStepRecord(mav, 4, 1, 5, 0);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*Case", 0), nullptr);
  // The fourth argument is not copied as it stands: 1 is written as 1, but 0 is written as -1.
  EXPECT_EQ(mavtest::Written(mav, dir),
            (std::vector<std::string>{"*Wave", "3", "4", "*Grop", "2", "1", "*WaveStep", "1", "-1", ""}));
}

// Bit n of the last argument, counted from 0, lets real column n be written: 3 shows the first two
// reals, 15 all four. This is the reverse of the *FlorDamp3 flags, where a set bit empties its
// column.
TEST(MavBuilders, YieldMaskIsASettingOfTheWholeCommand) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  AddCPallixMavFrElYildRecord(mav, 1, 1, 1, 1, 1, 1.5, 2.5, 3.5, 4.5, 3);
  AddCPallixMavFrElYildRecord(mav, 1, 1, 1, 2, 2, 1.0, 2.0, 3.0, 4.0, 3);
  // Every real stays in the record; only the writer leaves the masked columns empty.
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*FrElYild", 0), "D2=3.5 D3=4.5", "FrElYild");
  // A masked column keeps its comma, so the lines end in ",," and the number of columns stays the
  // same.
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FrElYild"),
            (std::vector<std::string>{"1,1,1,1,1,1.500000,2.500000,,", "1,1,1,2,2,1.000000,2.000000,,"}));
  // The mask of this third call also applies to the two lines built before it. Their hidden reals
  // reappear with their own values, which works only because the records kept them.
  AddCPallixMavFrElYildRecord(mav, 1, 1, 1, 3, 3, 1.0, 2.0, 3.0, 4.0, 15);
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FrElYild"),
            (std::vector<std::string>{"1,1,1,1,1,1.500000,2.500000,3.500000,4.500000",
                                      "1,1,1,2,2,1.000000,2.000000,3.000000,4.000000",
                                      "1,1,1,3,3,1.000000,2.000000,3.000000,4.000000"}));
  // 5 has bits 0 and 2 set, so the first and third reals are written and the second and fourth are
  // left empty.
  AddCPallixMavFrESStifRecord(mav, 2, 1, 1, 1, 1, 1, 2, 3, 4, 5);
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FrESStif"),
            std::vector<std::string>{"2,1,1,1,1,1.000000,,3.000000,"});
}

// Follows the flags through a build, a write, a read and a second write. An empty column and a
// written zero have to stay distinct all the way.
TEST(MavBuilders, FloorDampingFirstColumnSurvivesBuildAndRoundTrip) {
  testsupport::ScratchDir dir;
  struct Case {
    // Bit n, counted from 0, empties real column n: 6 is bits 1 and 2, the second and third reals,
    // which are columns 4 and 5 of the line.
    int flags;
    std::string written;
  };
  const Case cases[] = {
      {0, "1,1,0.050000,0.000000,0.000000"},
      {6, "1,1,0.050000,,"},          // columns 4 and 5 empty
      {1, "1,1,,0.000000,0.000000"},  // a set bit empties its column
  };
  for (const Case& c : cases) {
    // Both objects are new for each case, because flags set by one case would otherwise still hold
    // for the next.
    MavHandle mav, back;
    AddCPallixMavFlorDamp3Record(mav, 1, 1, 0.05, 0.0, 0.0, c.flags);
    const std::vector<std::string> once = mavtest::WrittenLinesOf(mav, dir, "*FlorDamp3");
    EXPECT_EQ(once, std::vector<std::string>{c.written}) << c.flags;
    // This object never receives the flags. What it writes below can only come from the columns
    // found empty in the text.
    mavtest::ReadText(back, dir, "*FlorDamp3\n" + c.written + "\n");
    EXPECT_EQ(mavtest::WrittenLinesOf(back, dir, "*FlorDamp3"), once) << c.flags;
  }
  // The flags of the last call hold for the whole command.
  MavHandle mav;
  AddCPallixMavFlorDamp3Record(mav, 1, 1, 0.05, 0.0, 0.0, 6);
  // Passing 0 here lifts the 6 given with the first line, so that line's second and third reals
  // are written as zeros again.
  AddCPallixMavFlorDamp3Record(mav, 2, 2, 0.04, 0.0, 0.0, 0);
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FlorDamp3"),
            (std::vector<std::string>{"1,1,0.050000,0.000000,0.000000", "2,2,0.040000,0.000000,0.000000"}));
}

// Goes through refusal at the builder, the effect on a later write, and the release by clearing.
// The steps build on each other: the refusals collected in the first half are what blocks the file
// in the second.
TEST(MavBuilders, TextThatWouldSplitItsLineIsRefused) {
  MavHandle mav;
  AddCPallixMavFlorNameRecord(mav, 1, 1, "A,B");
  AddCPallixMavWaveDataRecord(mav, 1, 1, "N,S", 0, 1, 0, 0, 0, 0);
  // A refusal as the first call for a keyword leaves no command behind, so looking it up without
  // the create flag gives null.
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*FlorName", 0), nullptr);
  EXPECT_EQ(GetCPallixCommand(mav, 0, "*WaveData", 0), nullptr);
  AddCPallixMavFlorNameRecord(mav, 1, 1, "AB");
  AddCPallixMavFlorNameRecord(mav, 2, 2, "C,D");
  // A line break would start a new line of its own, even a keyword line.
  AddCPallixMavFlorNameRecord(mav, 3, 3, "E\n*Flor");
  // A carriage return alone is enough for a refusal, as it counts as a line break just like a line
  // feed.
  AddCPallixMavFlorNameRecord(mav, 4, 4, "F\r");
  // A double quote at either end would join columns or be lost; inside it is plain text.
  AddCPallixMavFlorNameRecord(mav, 5, 5, "\"G");
  AddCPallixMavFlorNameRecord(mav, 6, 6, "H\"");
  AddCPallixMavFlorNameRecord(mav, 7, 7, "I\"J");
  // Seven texts were offered after the first check or before it, and only "AB" and the one with
  // the quote inside were kept.
  EXPECT_EQ(mavtest::LineCountOf(mav, "*FlorName"), 2);
  // A whole restoring-force line is the caller's own text and is never refused.
  AddCPallixMavRestData(mav, "1,1,7,x,y");
  EXPECT_EQ(mavtest::Str(mavtest::LineOf(mav, "*RestData", 0), 0), "1,1,7,x,y");

  // The refused lines hold the file back: it is not written, and what stood there stays.
  testsupport::ScratchDir dir;
  const std::string path = dir.file("out.mav");
  // Known content is put in place first, so the check after the failed write can tell an untouched
  // file from one that was emptied or replaced.
  testsupport::WriteBytes(path, "the engineer's file");
  EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), 0), -1);
  EXPECT_EQ(testsupport::ReadBytes(path), "the engineer's file");
  // Emptying the command the refused lines belonged to releases the file.
  ClearCPallixCommandData(mav, "*FlorName");
  // Each keyword with a refused line has to be cleared. *WaveData never got a command, yet
  // clearing it still removes its entries from the log.
  ClearCPallixCommandData(mav, "*WaveData");
  EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), 0), 0);
  // Clearing *FlorName removed its two good lines as well, but the command itself stays, so the
  // file opens with its keyword line: nine characters and the line break make eleven.
  EXPECT_EQ(testsupport::ReadBytes(path).substr(0, 11), "*FlorName\r\n");
}

// Each code selects its own column layout. The formats share three leading integers, the third of
// which is the code itself, and code 99 gets nothing beyond these.
TEST(MavBuilders, RestoringForceFormatGetter) {
  testsupport::ScratchDir dir;
  struct Case {
    int code;
    const char* format;
  };
  const Case cases[] = {
      {93, "%d,%d,%d,%f,%f"},
      {101, "%d,%d,%d,%d,%f,%f,%d,%d,%f,%f,%f,%d,%f"},
      {117, "%d,%d,%d,%d,%f,%f,%f,%d,%d,%f,%f,%f,%f"},
      {143, "%d,%d,%d,%d,%f,%f,%f,%d,%d,%f,%f,%f,%f,%d"},
      {151, "%d,%d,%d,%d,%f,%f,%f,%f,%d,%d,%f,%f,%f"},
      {99, "%d,%d,%d"},
      {1100, "%d,%d,%d,%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%d,%d,%d,%f,%f,%f,%f,%f,%f,%f,%d,%f,%d,%f"},
  };
  for (const Case& c : cases) {
    MavHandle mav;
    char buffer[256];
    // The size passed includes the terminating zero, as the checks with small buffers below depend
    // on.
    GetCPallixMavRestDataFmt(mav, c.code, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.format) << c.code;
  }
  // The getter leaves an empty "*RestData" behind, written as its keyword line alone.
  MavHandle mav;
  // An exact fit: 28 conversions of two characters and 27 commas make 83, and the terminating zero
  // takes the last place.
  char buffer[84];
  GetCPallixMavRestDataFmt(mav, 1100, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer).size(), 83u);
  EXPECT_EQ(mavtest::Written(mav, dir), (std::vector<std::string>{"*RestData", ""}));
  // Too small a buffer gets an empty text; no buffer at all is left alone.
  char small[8] = "xxxxxxx";
  // The format for 93 needs 14 characters and a terminator, which 8 bytes cannot hold. The result
  // is an empty text and not a format cut in the middle, which would describe the wrong columns.
  GetCPallixMavRestDataFmt(mav, 93, small, sizeof small);
  EXPECT_STREQ(small, "");
  char untouched[4] = "abc";
  // With size 0 not even the terminating zero may be written, so the old text has to survive.
  GetCPallixMavRestDataFmt(mav, 93, untouched, 0);
  EXPECT_STREQ(untouched, "abc");
}

// Uses the getter the way a caller would: fetch the format, print the values with it and hand over
// the finished line.
TEST(MavBuilders, RestDataLineBuiltWithItsFormatReadsIntoTheLayout) {
  testsupport::ScratchDir dir;
  MavHandle mav;
  char format[256];
  GetCPallixMavRestDataFmt(mav, 151, format, sizeof format);
  char line[512];
  // The arguments must match the format in number and type: four ints, four doubles, two ints,
  // three doubles. A whole number given for a "%f" has to be a double, or snprintf reads the wrong
  // data.
  std::snprintf(line, sizeof line, format, 4, 4, 151, 2, 1.5, 2.5, 3.5, 4.5, 5, 6, 7.5, 8.5, 9.5);
  AddCPallixMavRestData(mav, line);
  // Slots are counted for each kind separately, so the 5 after four reals goes to long 4 and the
  // 7.5 after it to double 4.
  mavtest::ExpectSlots(mavtest::LineOf(mav, "*RestData", 0), "L0=4 L2=151 L3=2 L4=5 L5=6 D3=4.5 D4=7.5 D6=9.5",
                       "151");
  // The written line has one comma more than the line passed in, for a last column that is empty.
  EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*RestData"),
            std::vector<std::string>{std::string(line) + ","});
}

// Every builder, with values at the edges of what a column shows: an empty text as the last
// column, masked reals, a definition number 0, absent optional numbers, halves and signs.
void BuildEveryKeyword(CPallixMavData* m) {
  // The lowest int is also what an absent optional number is stored as in *FrElData, but *Flor
  // writes it out as digits.
  AddCPallixMavFlorRecord(m, INT_MIN);
  AddCPallixMavGridRecord(m, 3, 0, -2);
  AddCPallixMavPanlRecord(m, INT_MAX);
  AddCPallixMavFlorPontRecord(m, 1, 1, 4);
  AddCPallixMavTitlRecord(m, 1, "");
  // Has blanks at both ends and characters of several bytes in UTF-8; the text must come out
  // unchanged, with the blanks kept.
  AddCPallixMavTitlRecord(m, 2, " 題 名 ");
  AddCPallixMavFlorNameRecord(m, 1, 1, "");
  AddCPallixMavFlorNameRecord(m, 2, 2, "a\"b");
  AddCPallixMavPanlDataRecord(m, 1, 1, 7);
  AddCPallixMavGridLengRecord(m, 1, 1, 2, 0.25);
  // One decimal would round -0.05 to another value, so it is written with both of its decimals.
  AddCPallixMavGridLengRecord(m, 1, 2, 3, -0.05);
  AddCPallixMavPanlCordRecord(m, 1, 1, 2, 3, 1e-7, -0.0);
  AddCPallixMavFlPoCordaRecord(m, 1, 1, 1, 2, 3, 4, 0.15, 2.5);
  AddCPallixMavFlorWeigRecord(m, 1, 2, 10.5, 1e-7, 0.125);
  AddCPallixMavFlorWeigRecord(m, 2, 2, 10.5, -2.5, 0.005);
  AddCPallixMavBaseWeigRecord(m, 0.125);
  // In six decimals 1e21 would take 29 characters, so the last column falls back to the exponent
  // form.
  AddCPallixMavPanlWeigRecord(m, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1e21);
  AddCPallixMavFlorCordRecord(m, 1, 1, 1, 1, 0.05, 0.35);
  AddCPallixMavBaseCordRecord(m, 1, 1, 6.0, 4.5);
  AddCPallixMavFlorHeigRecord(m, 1, 1, 2, 3.5);
  // The masked column holds 0.02, not zero: the value is in the record, but the writer has to
  // leave the column empty.
  AddCPallixMavFlorDamp3Record(m, 1, 1, 0.02, 0.0, 0.0, 1);
  AddCPallixMavFlorStepRecord(m, 1, 1, 0);
  AddCPallixMavFlorElemRecord(m, 5);
  AddCPallixMavFlElData(m, 1, 1, 1, 2, -1);
  AddCPallixMavFlElData(m, 2, 2, 1, 2, 0);
  AddCPallixMavGridNameRecord(m, 1, 1, 1, "");
  AddCPallixMavBaseStepRecord(m, 0);
  AddCPallixMavFlElStep(m, 1, 1, 0);
  AddCPallixMavFramRecord(m, 1, 2);
  AddCPallixMavFramRecord(m, 3, 4);
  AddCPallixMavFramMaElRecord(m, 1, 1, 1, 3, 3);
  AddCPallixMavFrMaCordRecord(m, 1, 1, 1, 1, 2, 1, 0.5, 2, 3, 1.5, 2.5, 4, 5, 3.5, 4.5);
  AddCPallixMavFramNameRecord(m, 1, 1, 1, "X1");
  AddCPallixMavFrMaDataRecord(m, 1, 1, 1, 1, 1, 1);
  AddCPallixMavFrElDataRecord(m, 1, 1, 1, 1, 1, 1, MAV_EMPTY_INT, MAV_EMPTY_INT, MAV_EMPTY_INT);
  // Counterpart of the line before, which has no optional numbers: here 0 and -1 are real values
  // and must not be taken for absent ones.
  AddCPallixMavFrElDataRecord(m, 1, 1, 1, 2, 2, 1, 0, -1, 7);
  AddCPallixMavFrElNameRecord(m, 1, 1, 1, 1, 1, "");
  AddCPallixMavFrElModlRecord(m, 1, 1, 1, 1, 1, 10, 5);
  // Half of the last decimal, with both signs. Rounded either way the value would be lost, so the
  // exponent form is needed.
  AddCPallixMavFrElDamp4Record(m, 1, 1, 1, 1, 1, 0.0000005, -0.0000005);
  // NaN compares unequal to everything, itself included, so no text passes the read-back test. The
  // column's own text, "nan", is kept because no other candidate counts as closer.
  AddCPallixMavFrElDamp5Record(m, 1, 1, 1, 1, 1, std::nan(""));
  AddCPallixMavFrElDuctRecord(m, 1, 1, 1, 1, 1, 10, 2.5);
  AddCPallixMavFrElStepRecord(m, 1, 1, 1, 1, 1, 0);
  // Definition number 0 makes the writer drop this whole line; only the next one reaches the file.
  AddCPallixMavFrElRest(m, 1, 1, 1, 1, 1, 0, 0.8);
  AddCPallixMavFrElRest(m, 1, 1, 1, 2, 2, 2, 0.4);
  AddCPallixMavFramModlRecord(m, 1, 1, 1, 11, 0);
  AddCPallixMavFrElTypeRecord(m, 1, 1, 1, 1, 1, 0, 2);
  // Infinity gives "inf", which fits the column and reads back as equal, so it takes the same way
  // as an ordinary real.
  AddCPallixMavFrElStifRecord(m, 1, 1, 1, 1, 1, 100, 300, 0, std::numeric_limits<double>::infinity());
  AddCPallixMavFrElYildRecord(m, 1, 1, 1, 1, 1, 11, 13, 1, 2, 3);
  AddCPallixMavFrElYildRecord(m, 1, 1, 1, 2, 2, 21, 23, 1, 2, 3);
  AddCPallixMavFrElPlasRecord(m, 1, 1, 1, 1, 1, 12, 14, 15);
  AddCPallixMavFrESPlasRecord(m, 1, 1, 1, 1, 1, 110, 111, 15);
  AddCPallixMavFrEBStifRecord(m, 1, 1, 1, 1, 1, 1, 10);
  // Mask 6 shows only the second and third reals, so the leading 1 is hidden and a zero is among
  // the columns that are shown.
  AddCPallixMavFrESStifRecord(m, 1, 1, 1, 1, 1, 1, 20, 0, 0, 6);
  AddCPallixMavMuSSRecord(m, 1);
  AddCPallixMavBaseMuSSRecord(m, 1);
  AddCPallixMavBMSSCordRecord(m, 1, 1, 0.5, 4, 5, 0.3, 0.4);
  AddCPallixMavBMSSRestRecord(m, 1, 1, 0, 2.25);
  AddCPallixMavBMSSStepRecord(m, 1, 1, 0);
  AddCPallixMavBMSSNameRecord(m, 1, 1, "");
  AddCPallixMavMuSSStep(m, 1, 1, 0);
  AddCPallixMavMuSSName(m, 1, 1, "M1");
  AddCPallixMavMuSSData(m, 1, 1, 2, 2, 3, 0);
  AddCPallixMavMuSSCord(m, 1, 1, 0.0, 2, 3, 1.5, 2.5);
  AddCPallixMavMuSSType(m, 1, 1, 7, 8);
  AddCPallixMavMuSSStif(m, 1, 1, 123.5, 0, 0);
  AddCPallixMavMuSSYild(m, 1, 1, 31, 33, 0, 0);
  AddCPallixMavMuSSPlas(m, 1, 1, 32, 34, 35);
  AddCPallixMavMuSSDamp4(m, 1, 1, 0.01, 0.02);
  AddCPallixMavMuSSDamp5(m, 1, 1, 0.03);
  AddCPallixMavMuSSDuct(m, 1, 1, 12, 0.0);
  AddCPallixMavSwayRecord(m, 1, 1);
  AddCPallixMavRockRecord(m, 2, 0);
  AddCPallixMavSwayCord(m, 1, 1, 1, 1, 2.5, 1, 2, 3.5, 4.5, 3, 4, 5.5, 6.5);
  AddCPallixMavSwayName(m, 1, 1, 1, "");
  AddCPallixMavSwayStep(m, 1, 1, 1, 0);
  AddCPallixMavSwayRest(m, 1, 1, 1, 100, 2.5);
  AddCPallixMavSwayStif(m, 1, 1, 1, 1000, 0.125, 0.125);
  AddCPallixMavSwayDamp4(m, 1, 1, 1, 7.5, 8.5);
  AddCPallixMavSwayDamp5(m, 1, 1, 1, 9.5);
  AddCPallixMavDispRecord(m, 1, 2, 3, 4, 5, 6, 7, 8);
  // The same eight numbers in reverse, so that a second line under one keyword cannot be mistaken
  // for a repeat of the first.
  AddCPallixMavDispRecord(m, 8, 7, 6, 5, 4, 3, 2, 1);
  AddCPallixMavWeigRecord(m, 1, 0, 1);
  AddCPallixMavModlRecord(m, 0, 0, 2);
  AddCPallixMavEignRecord(m, 2);
  AddCPallixMavDampRecord(m, 1, 3);
  AddCPallixMavRespRecord(m, 3, 4, 0, 1, 0, 2, 5, 7);
  // Its third argument adds no *Case line, so the call below supplies the only one.
  AddCPallixMavWaveGropCaseWaveStepRecord(m, 3, 2, 5, 0);
  AddCPallixMavCaseRecord(m, 1, 1, 2);
  AddCPallixMavModeDamp1Record(m, 1, 1, -1e-7);
  AddCPallixMavGropNameRecord(m, 1, 1, "");
  AddCPallixMavCaseNameRecord(m, 1, 1, 1, 1, "");
  // The empty text stands in the middle of the line here, with columns after it, unlike the empty
  // names that end their lines.
  AddCPallixMavWaveDataRecord(m, 1, 1, "", 0, 250, 0, 0, 0, 40);
  AddCPallixMavWaveTimeRecord(m, 1, 0.0, 40, 0.01, 1, 0.0, 40, 0.02);
  AddCPallixMavCaseWaveRecord(m, 1, 1, 1);
  AddCPallixMavRestRecord(m, 2);
  AddCPallixMavRestNameRecord(m, 1, 1, "");
}

// Checks that a line still held as built text and a line whose record was asked for give the same
// bytes. Both objects receive identical calls, and only the second has its records made before the
// write.
TEST(MavBuilders, BuiltLinesAreWrittenAsTheirRecordsWouldBe) {
  testsupport::ScratchDir dir;
  MavHandle direct, recorded;
  BuildEveryKeyword(direct);
  BuildEveryKeyword(recorded);
  // Asking for a command's lines makes their records, which are then written.
  for (const char* keyword : mavtest::kWriteOrder) GetCPallixCommand(recorded, 0, keyword, 0);
  const std::string a = dir.file("direct.mav"), b = dir.file("recorded.mav");
  // Both writes must succeed before the bytes are compared, or two failed writes could pass as
  // equal.
  ASSERT_EQ(WriteCPallixMavFile(direct, a.c_str(), 1), 0);
  ASSERT_EQ(WriteCPallixMavFile(recorded, b.c_str(), 1), 0);
  EXPECT_EQ(testsupport::ReadBytes(a), testsupport::ReadBytes(b));
  // The lines whose last text is empty read back as a blank, and a definition number 0 is left out.
  EXPECT_EQ(mavtest::WrittenLinesOf(direct, dir, "*Titl"), (std::vector<std::string>{"1, ", "2, 題 名 "}));
  // Two lines were built, but the one with definition number 0 is missing from the output.
  EXPECT_EQ(mavtest::WrittenLinesOf(direct, dir, "*FrElRest"), std::vector<std::string>{"1,1,1,2,2,2,0.400000"});
  EXPECT_EQ(mavtest::WrittenLinesOf(direct, dir, "*FrElData"),
            (std::vector<std::string>{"1,1,1,1,1,1,,,", "1,1,1,2,2,1,0,-1,7"}));
}

// printf in the "C" locale, the reference for the number columns.
std::string Printf(const char* format, double value) {
  // Large enough for the longest text asked of it: the largest negative double in "%f" takes 317
  // characters, made up of the sign, 309 digits, the point and six decimals.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// A real is written digit for digit as printf writes it in the column's format where that gives
// the value back within the 20 columns the solvers read, the comma that ends it included; otherwise
// in as few significant digits as give it back (as many as fit, for a value no text of 19
// characters gives back). A text of 20 would push its comma into the next field.
TEST(MavBuilders, NumbersAreWrittenAsPrintfWritesThemWhereThatKeepsThem) {
  // A null second argument only queries the locale. One with a decimal comma would change what
  // snprintf and strtod do, and the expected texts would be wrong.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  testsupport::ScratchDir dir;
  // Covers signed zeros, halves of a last decimal, whole numbers above the 1e15 shortcut, the ends
  // of the double range and the special values. 0.061182972778675696 needs all its 17 digits,
  // which take 20 characters, so the text is expected to stop at the digits that still fit.
  const double kValues[] = {0.0,
                            -0.0,
                            1e-7,
                            -1e-7,
                            5e-7,
                            0.05,
                            0.15,
                            0.25,
                            0.125,
                            0.005,
                            2.5,
                            -2.5,
                            0.1234565,
                            0.061182972778675696,
                            -0.050985810648896415,
                            1234567.8949999999,
                            1e15 + 0.3,
                            9007199254740993.0,
                            1e21,
                            -1e21,
                            1.7976931348623157e308,
                            -1.7976931348623157e308,
                            4.9406564584124654e-324,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::nan(""),
                            -std::nan("")};
  // Works out the expected text with printf and strtod alone, so that an error in the library's
  // own rendering cannot hide in the reference.
  auto expected = [](double v, const char* format) {
    const std::string text = Printf(format, v);
    // The limit is 19 because the comma has to stand within the 20 columns. The comparison v != v
    // holds only for NaN, which could never pass the read-back test.
    if (text.size() <= 19 && (std::strtod(text.c_str(), nullptr) == v || v != v)) return text;
    // The most digits that fit, when none give the value back.
    std::string fitting;
    // 17 significant digits are enough to give back any finite double, so more would bring
    // nothing.
    for (int digits = 1; digits <= 17; ++digits) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
      if (std::string(buffer).size() > 19) break;
      // Stored before the read-back test, so the longest text that fits remains when none gives
      // the value back.
      fitting = buffer;
      if (std::strtod(buffer, nullptr) == v) break;
    }
    return fitting;
  };
  for (double v : kValues) {
    MavHandle mav;
    // The four builders cover columns of one, two and six decimals. Mask 15 makes *FrElYild write
    // all its reals, so the same value is also checked in neighbouring columns.
    AddCPallixMavGridLengRecord(mav, 1, 1, 1, v);
    AddCPallixMavBaseWeigRecord(mav, v);
    AddCPallixMavModeDamp1Record(mav, 1, 1, v);
    AddCPallixMavFrElYildRecord(mav, 1, 1, 1, 1, 1, v, v, v, v, 15);
    const std::string f6 = expected(v, "%f");
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*GridLeng"), std::vector<std::string>{"1,1,1," + expected(v, "%.1f")})
        << v;
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*BaseWeig"), std::vector<std::string>{expected(v, "%.2f")}) << v;
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*ModeDamp1"), std::vector<std::string>{"1,1," + f6}) << v;
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*FrElYild"),
              std::vector<std::string>{"1,1,1,1,1," + f6 + "," + f6 + "," + f6 + "," + f6})
        << v;
  }
  // As printf writes them: the values its decimals keep; the others kept whole.
  EXPECT_EQ(expected(2.5, "%.1f"), "2.5");
  // These three lines check the reference itself against fixed texts. One decimal would give
  // "0.1", so all seven digits are expected.
  EXPECT_EQ(expected(0.1234565, "%.1f"), "0.1234565");
  // Written out in "%f" this would take 30 characters, and one significant digit is enough to give
  // it back.
  EXPECT_EQ(expected(-1e21, "%f"), "-1e+21");
  // Includes changes of sign and of digit count, and both ends of the int range; INT_MIN is the
  // longest with 11 characters.
  const int kInts[] = {0, -1, 1, 9, 10, -10, 123456789, INT_MAX, INT_MIN};
  for (int v : kInts) {
    MavHandle mav;
    AddCPallixMavFlorRecord(mav, v);
    EXPECT_EQ(mavtest::WrittenLinesOf(mav, dir, "*Flor"), std::vector<std::string>{std::to_string(v)});
  }
}

}  // namespace
