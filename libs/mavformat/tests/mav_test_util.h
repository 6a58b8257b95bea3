// Helpers of the solver input tests: files in a scratch folder, the lines a keyword writes,
// and slot checks written as short texts ("L0=1 D2=0.5 S1=abc").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Lodric.h"
#include "Pallix.h"
#include "testsupport.h"

namespace mavtest {

// The keywords in the order the file is written.
// clang-format off
inline const char* const kWriteOrder[] = {
    "*Disp",      "*Weig",     "*Modl",      "*Flor",     "*Fram",      "*FramMaEl", "*Grid",     "*Panl",
    "*FlorPont",  "*Titl",     "*FlorName",  "*Unit",     "*Eign",      "*Damp",     "*Resp",     "*Wave",
    "*Grop",      "*Case",     "*PanlData",  "*GridLeng", "*PanlCord",  "*FlPoCord", "*FlorWeig", "*BaseWeig",
    "*PanlWeig",  "*FlorCord", "*BaseCord",  "*FrMaCord", "*ModeDamp1", "*FrElSkel", "*RockSkel", "*FlorHeig",
    "*FlorDamp3", "*FlorStep", "*Sway",      "*Rock",     "*MuSS",      "*BaseMuSS", "*FlorElem", "*FlElData",
    "*FramName",  "*FrMaData", "*FrElData",  "*FrElName", "*FrElModl",  "*FrElDamp4", "*FrElDamp5", "*FrElDuct",
    "*FrElStep",  "*FrElRest", "*GropName",  "*CaseName", "*WaveData",  "*WaveTime", "*CaseWave", "*WaveStep",
    "*GridName",  "*BMSSCord", "*FramModl",  "*FrElType", "*FrElStif",  "*FrElYild", "*FrElDisp", "*FrElPlas",
    "*FrESPlas",  "*FrEBStif", "*FrESStif",  "*Rest",     "*RestName",  "*BMSSRest", "*BaseStep", "*BMSSStep",
    "*FlElStep",  "*SwayCord", "*SwayName",  "*SwayStep", "*SwayRest",  "*SwayDamp4", "*SwayDamp5", "*SwayStif",
    "*BMSSName",  "*MuSSStep", "*MuSSName",  "*MuSSData", "*MuSSCord",  "*MuSSType", "*MuSSStif", "*MuSSYild",
    "*MuSSPlas",  "*MuSSDamp4", "*MuSSDamp5", "*MuSSDuct", "*RestData",
};
// clang-format on

struct MavHandle {
  MavHandle() : mav(CreateCPallixMavData()) {}
  ~MavHandle() { DeleteCPallixMavData(mav); }
  MavHandle(const MavHandle&) = delete;
  MavHandle& operator=(const MavHandle&) = delete;
  operator CPallixMavData*() const { return mav; }
  CPallixMavData* mav;
};

inline std::string Str(CData2* line, int index) {
  char buffer[4096];
  GetCData2StrData(line, index, buffer, sizeof buffer);
  return buffer;
}

// Splits file bytes into lines, checking that every line ends in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "line without CR LF: " << bytes.substr(start);
    if (end == std::string::npos) break;
    EXPECT_EQ(bytes.substr(start, end - start).find('\n'), std::string::npos) << "lone LF";
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The file as written, in lines.
inline std::vector<std::string> Written(CPallixMavData* mav, const testsupport::ScratchDir& dir, int withEnd = 0) {
  const std::string path = dir.file("out.mav");
  EXPECT_EQ(WriteCPallixMavFile(mav, path.c_str(), withEnd), 0);
  return CrLfLines(testsupport::ReadBytes(path));
}

// The data lines written under the keyword (the lines between its keyword line and the next
// keyword line or the closing empty line).
inline std::vector<std::string> WrittenLinesOf(CPallixMavData* mav, const testsupport::ScratchDir& dir,
                                               const std::string& keyword) {
  std::vector<std::string> all = Written(mav, dir);
  std::vector<std::string> out;
  bool inside = false;
  for (const std::string& line : all) {
    if (!line.empty() && line[0] == '*') {
      inside = line == keyword;
      continue;
    }
    if (line.empty()) break;
    if (inside) out.push_back(line);
  }
  return out;
}

inline void ReadText(CPallixMavData* mav, const testsupport::ScratchDir& dir, const std::string& text,
                     const std::string& name = "in.mav") {
  const std::string path = dir.file(name);
  testsupport::WriteBytes(path, text);
  ASSERT_EQ(ReadCPallixMavFile(mav, path.c_str()), 0);
}

// Checks slots given as "L3=4 D0=1.5 S1=abc S1=_" ('_' stands for one blank; S1= for "").
inline void ExpectSlots(CData2* line, const std::string& spec, const std::string& context) {
  ASSERT_NE(line, nullptr) << context;
  std::istringstream in(spec);
  std::string item;
  while (in >> item) {
    const char kind = item[0];
    const size_t eq = item.find('=');
    const int index = std::atoi(item.substr(1, eq - 1).c_str());
    std::string value = item.substr(eq + 1);
    if (kind == 'L') {
      EXPECT_EQ(GetCData2LongData(line, index), std::atol(value.c_str())) << context << " " << item;
    } else if (kind == 'D') {
      EXPECT_DOUBLE_EQ(GetCData2DoubleData(line, index), std::atof(value.c_str())) << context << " " << item;
    } else {
      for (char& c : value) {
        if (c == '_') c = ' ';
      }
      EXPECT_EQ(Str(line, index), value) << context << " " << item;
    }
  }
}

inline CData2* LineOf(CPallixMavData* mav, const char* keyword, int index) {
  CData2Ext* list = GetCPallixCommand(mav, 0, keyword, 0);
  return list ? GetCData2ExtData(list, index) : nullptr;
}

inline int LineCountOf(CPallixMavData* mav, const char* keyword) {
  CData2Ext* list = GetCPallixCommand(mav, 0, keyword, 0);
  return list ? GetCData2ExtSize(list) : -1;
}

}  // namespace mavtest
