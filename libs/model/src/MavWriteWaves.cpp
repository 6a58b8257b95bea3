// Model -> solver input: every case that names a wave becomes one wave set; the model's
// wave-name list gets one text per written case.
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
          AddCPallixMavWaveDataRecord(mav, w, d, s.c_str(), kind, v1, v2, v3, v4, D(r, 10 * d + 1));
          last = w;
          double a = L(r, 0) == 0 ? D(r, 10 * d + 1) : D(r, 0);
          AddCPallixMavWaveTimeRecord(mav, w, 0.0, a, D(r, 1), L(r, 1) == 0 ? 1 : 0, 0.0, a, D(r, 2));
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
  return 1;
}

}  // namespace vk08mav
