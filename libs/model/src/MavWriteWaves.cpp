// Model -> solver input: every case that names a wave becomes one wave set; the model's
// wave-name list gets one text per written case.
#include <algorithm>

#include "MavWriter.h"
#include "VK08Services.h"
#include "platform/textfile.h"

namespace vk08mav {

using vk08::D;
using vk08::GetStr;
using vk08::L;

int WriteWaves(CVK08Data& model, CPallixMavData* mav) {
  for (const char* keyword : {"*WaveTime", "*WaveData", "*GropName", "*Wave", "*Grop", "*Case", "*WaveStep",
                              "*CaseName", "*CaseWave"})
    ClearCPallixCommandData(mav, keyword);
  model.waveNames.clear();
  static const char* const kDirText[3] = {"[X]%s\n", "[Y]%s\n", "[Z]%s\n"};
  int w = 1, g = 0, n = 0, last = 0;
  CVK08WaveGroup* groups = model.waveGroup.get();
  for (int gi = 0; gi < RowCount(groups); ++gi) {
    CData2* group = groups->At(gi);
    CVK08WaveCase* cases = groups->GetCaseTable(GetCData2No(group));
    int c = 1, m = 0;
    for (int ci = 0; ci < RowCount(cases); ++ci) {
      CData2* r = cases->At(ci);
      std::string text;
      bool hasWave = false;
      // The case's analysis takes the longest of its waves: each direction's time line carries
      // it, for the last of them is the one that holds.
      double longest = 0.0;
      for (int d = 1; d <= 3; ++d)
        if (GetStr(r, d) != vk08svc::kNoWave) longest = std::max(longest, D(r, 10 * d + 1));
      for (int d = 1; d <= 3; ++d) {
        std::string s = GetStr(r, d);
        if (s != vk08svc::kNoWave) {
          int kind = L(r, 10 * d + 2);
          double v1 = 0.0, v2 = 0.0, v3 = 0.0, v4 = 0.0;
          if (kind == 0) {
            v1 = D(r, 10 * d + 4);
          } else if (kind == 1) {
            v2 = D(r, 10 * d + 5);
          } else if (kind == 2) {
            kind = 3;
            v4 = D(r, 10 * d + 6);
          }
          // The line as the solver input gave it, while its kind and its value are still the case's.
          if (L(r, 10 * d + kCaseWaveGivenLong)) {
            const int givenKind = L(r, 10 * d + kCaseWaveKindLong);
            double given[4];
            for (int k = 0; k < 4; ++k) given[k] = D(r, 10 * d + kCaseWaveValuesDouble + k);
            const int stored = L(r, 10 * d + 2);
            const bool same = (givenKind == 3 ? 2 : givenKind) == stored &&
                              (stored == 0   ? given[0] == v1
                               : stored == 1 ? given[1] == v2
                               : stored == 2 ? given[3] == v4
                                             : true);
            if (same) {
              kind = givenKind;
              v1 = given[0], v2 = given[1], v3 = given[2], v4 = given[3];
            }
          }
          // The duration: 0 as given while the case keeps the one its wave file gave for it.
          const double filled = D(r, kCaseFilledDurationDouble + d);
          const bool whole = L(r, 10 * d + kCaseWaveGivenLong) && filled != 0.0 && D(r, 10 * d + 1) == filled;
          AddCPallixMavWaveDataRecord(mav, w, d, s.c_str(), kind, v1, v2, v3, v4, whole ? 0.0 : D(r, 10 * d + 1));
          last = w;
          double a = L(r, 0) == 0 ? longest : D(r, 0);
          double start = 0.0, fourth = 0.0, fifth = a;
          int on = L(r, 1) == 0 ? 1 : 0, number = w;
          if (L(r, kCaseTimeGivenLong)) {
            // The time values the case does not hold, and the switch and sign while they still say
            // what the case says; an end of 0 (the wave's own) stays 0.
            start = D(r, kCaseTimeDoubles);
            fourth = D(r, kCaseTimeDoubles + 1);
            fifth = D(r, kCaseTimeDoubles + 2);
            if (L(r, 0) == 0 && D(r, 0) == 0.0) a = 0.0;
            // A window that ran to the end the line gave runs to the case's end, once that is
            // typed anew or taken from the waves: its own end would cut the histories short.
            const double givenEnd = D(r, kCaseTimeGivenEndDouble);
            if (L(r, kCaseTimeGivenLong) == kCaseTimeGivenWithEnd && givenEnd > 0.0 && fifth >= givenEnd &&
                a != givenEnd)
              fifth = a;
            if ((L(r, kCaseTimeSwitchLong) == 1 ? 0 : 1) == L(r, 1)) on = L(r, kCaseTimeSwitchLong);
            if (L(r, kCaseTimeSignLong) < 0) number = -w;
          }
          AddCPallixMavWaveTimeRecord(mav, number, start, a, D(r, 1), on, fourth, fifth, D(r, 2));
          AddCPallixMavCaseWaveRecord(mav, g + 1, c, w);
          hasWave = true;
        }
        text += plat::Format(kDirText[d - 1], s.c_str());
      }
      if (!hasWave) continue;
      AddCPallixMavCaseNameRecord(mav, g + 1, g + 1, c, c, GetStr(r, 0).c_str());
      model.waveNames.push_back(text);
      ++c, ++m, ++n, ++w;
    }
    if (m >= 1) {
      AddCPallixMavCaseRecord(mav, g + 1, g + 1, m);
      AddCPallixMavGropNameRecord(mav, g + 1, g + 1, GetStr(group, 0).c_str());
      ++g;
    }
  }
  AddCPallixMavWaveGropCaseWaveStepRecord(mav, last, g, n, 1);
  // The waves' output switch as the solver input gave it.
  if (CData2* base = BaseSettings(model); base && (L(base, kBaseGivenLong) & kBaseGivenWaveStep))
    SetLastLineLongs(mav, "*WaveStep", 0, {L(base, kBaseWaveStepLong)});
  return 1;
}

}  // namespace vk08mav
