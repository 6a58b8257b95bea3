#include "InputChecks.h"

#include <algorithm>
#include <cmath>

#include "CoreText.h"
#include "DeviceParameters.h"
#include "Lodric.h"
#include "Morrant.h"
#include "platform/textfile.h"
#include "solvercore/constants.h"

namespace {

// A direction of a case that names no wave.
constexpr const char* kNoWave = "指定しない";
// A device row whose values are typed in by hand, and its bilinear skeleton.
constexpr int32_t kDirectDevice = 100;
constexpr int32_t kBilinear = 1;

CData2* At(CData2Ext* table, int index) { return table && index >= 0 ? GetCData2ExtData(table, index) : nullptr; }
int Size(CData2Ext* table) { return table ? GetCData2ExtSize(table) : 0; }

bool HasWave(const CData2* caseRecord) {
  for (int d = 1; d <= 3; ++d)
    if (CData2Text(caseRecord, d) != kNoWave) return true;
  return false;
}

// The analysis time the solver input carries for the case: the typed one, or the longest
// duration of its waves.
double AnalysisTime(const CData2* caseRecord) {
  if (GetCData2LongData(caseRecord, 0) != 0) return GetCData2DoubleData(caseRecord, 0);
  double longest = 0;
  for (int d = 1; d <= 3; ++d)
    if (CData2Text(caseRecord, d) != kNoWave) longest = std::max(longest, GetCData2DoubleData(caseRecord, 10 * d + 1));
  return longest;
}

// A row of an editor, by the number the grid shows at its left (the element's number in its
// table) and its name.
std::string RowOf(const std::string& editor, int index, const CData2* named) {
  return plat::Format("%sの行%d「%s」", editor.c_str(), index + 1, CData2Text(named, 0).c_str());
}

// The element group of each row of an element table: a group the model has.
void CheckGroups(CVK08Data* model, CData2Ext* elements, int count, int groups, const std::string& editor,
                 std::vector<std::string>& out) {
  const int rows = Size(elements);
  for (int i = 0; i < count && i < rows; ++i) {
    const CData2* element = At(elements, i);
    const std::string refusal = ElementGroupRefusal(ElementGroupRow(model, GetCData2LongData(element, 1)), groups);
    if (refusal.empty()) continue;
    out.push_back(RowOf(editor, i, element) + ": " + refusal);
  }
}

// Skeletons typed in by hand (device 100) that the response analysis cannot follow: a
// bilinear skeleton whose second branch has no stiffness.
void CheckDirectSkeletons(CData2Ext* elements, CData2Ext* devices, int count, const std::string& editor,
                          std::vector<std::string>& out) {
  for (int i = 0; i < count && i < Size(elements) && i < Size(devices); ++i) {
    const CData2* device = At(devices, i);
    if (GetCData2LongData(device, 0) != kDirectDevice || GetCData2LongData(device, 2) != kBilinear ||
        GetCData2DoubleData(device, 2) != 0.0)
      continue;
    out.push_back(RowOf(editor, i, At(elements, i)) +
                  ": バイリニアの第2剛性低下率が0です。降伏後の剛性が0では応答解析を続けられないため、"
                  "0より大きい値（例: 0.01）を入力するか、スケルトンを(線形)にしてください");
  }
}

}  // namespace

std::string CaseTimeRefusal(int item, double time, double step, double interval) {
  // The solver input carries the times in whole microseconds in 32 bits, and the analysis
  // takes fewer than MAX_ANALYSIS_STEPS steps of a wave: what lies beyond is refused by the
  // pre-check.
  constexpr double kLongest = 2147.0, kShortestStep = core::MIN_ANALYSIS_STEP_US / 1e6;
  constexpr double kMaxSteps = static_cast<double>(core::MAX_ANALYSIS_STEPS);
  const bool finite = std::isfinite(time) && std::isfinite(step) && std::isfinite(interval);
  switch (item) {
    case 0:
      if (!finite || time < 0 || time > kLongest) return "解析時間は0～2147秒の範囲で入力してください";
      break;
    case 1:
      if (!finite || step < kShortestStep || step > kLongest) return "応答解析時間間隔は0.000001～2147秒の範囲で入力してください";
      break;
    case 2:
      if (!finite || interval < 0 || interval > kLongest) return "時刻歴作成時間間隔は0～2147秒の範囲で入力してください";
      return {};
    default: return {};
  }
  if (step >= kShortestStep && time / step >= kMaxSteps)
    return "解析時間÷応答解析時間間隔が2000000ステップ以上になります。時間間隔を大きくするか解析時間を短くして、2000000ステップ未満にしてください";
  // A time shorter than one step runs the first step only: a response of zeros, which the
  // pre-check refuses. 0 leaves the time to the waves.
  if (time > 0 && time < step) return "解析時間は応答解析時間間隔以上にしてください（1ステップに満たない解析時間では応答が求まりません）";
  return {};
}

std::string CaseRecordTimeRefusal(const CData2* caseRecord, int item, double value) {
  if (caseRecord == nullptr) return {};
  double times[3] = {AnalysisTime(caseRecord), GetCData2DoubleData(caseRecord, 1), GetCData2DoubleData(caseRecord, 2)};
  if (item < 0 || item > 2) return {};
  times[item] = value;
  return CaseTimeRefusal(item, times[0], times[1], times[2]);
}

std::string FrameElementCountRefusal(double count) {
  // The pre-check sizes a frame's element tables by this count, up to its third limit.
  const int limit = core::StandardDimensionLimit(core::LIMIT_FRAME_MEMBERS);
  if (count < 0 || count > limit) return plat::Format("要素数は0～%dの範囲で入力してください", limit);
  return {};
}

std::string ElementGroupRefusal(double number, int groups) {
  if (groups < 1) return "要素群がありません。「要素群の基本データ」で要素群を作ってから選んでください";
  if (number < 1 || number > groups) return plat::Format("要素群は1～%dから選んでください", groups);
  return {};
}

int ElementGroupRow(CVK08Data* model, double record) {
  CData2Ext* groups = model ? GetVK08ElmGroupData(model) : nullptr;
  for (int i = 0; i < Size(groups); ++i)
    if (GetCData2No(At(groups, i)) == record) return i + 1;
  return 0;
}

std::string DeviceChoiceRefusal(CVK08Data* model, int device) {
  CData2Ext* devices = model ? GetVK08DeviceListData(model) : nullptr;
  const CData2* record = devices && device != 0 ? FindCData2ExtData(devices, 0, device) : nullptr;
  const int type = record ? GetCData2LongData(record, 2) : device;
  const pallix::DeviceDeclaration* declaration = pallix::FindDeviceDeclaration(type);
  if (declaration == nullptr || declaration->modelled) return "";
  return plat::Format("「%s」（コード%d）は解析プログラムに装置のモデルがないため使えません。別の装置を選んでください",
                      record ? CData2NameText(record).c_str() : plat::Format("装置%d", device).c_str(), type);
}

std::vector<std::string> ModelRefusals(CVK08Data* model) {
  std::vector<std::string> out;
  if (model == nullptr) return out;
  const int groups = GetVK08ElmGroupDataNum(model);

  // Elements whose element group is none of the model's: a new row's group is 0 until one is chosen.
  CheckGroups(model, GetVK08MssData(model), GetVK08MssDataNum(model), groups, "「MSS要素の位置データ」", out);
  for (int isX : {1, 0}) {
    CData2Ext* frames = GetVK08FramData(model, isX);
    for (int f = 0; f < Size(frames); ++f) {
      const CData2* frame = At(frames, f);
      const std::string editor = plat::Format("「フレーム要素の基本データ」（%sフレーム「%s」）", isX ? "X" : "Y",
                                              CData2Text(frame, 0).c_str());
      CheckGroups(model, GetVK08FramElement(model, isX, f), GetCData2LongData(frame, 3), groups, editor, out);
    }
  }

  // The skeletons typed in by hand: each owner of direct devices with its editor.
  for (int isX : {1, 0}) {
    CData2Ext* frames = GetVK08FramData(model, isX);
    for (int f = 0; f < Size(frames); ++f) {
      const CData2* frame = At(frames, f);
      CheckDirectSkeletons(GetVK08FramElement(model, isX, f), GetVK08FramElmDevice(model, isX, f),
                           GetCData2LongData(frame, 3),
                           plat::Format("「復元力特性(直接入力)」（%sフレーム「%s」）", isX ? "X" : "Y",
                                        CData2Text(frame, 0).c_str()),
                           out);
    }
  }
  const struct {
    CData2Ext* elements;
    CData2Ext* devices;
    const char* editor;
  } springs[] = {
      {GetVK08MssData(model), GetVK08MssDataElmDevice(model), "「復元力特性(直接入力)」（MSS要素）"},
      {GetVK08BaseMssData(model), GetVK08BaseMssDataElmDevice(model), "「復元力特性(直接入力)」（基礎部MSS要素）"},
      {GetVK08SwayData(model, 1), GetVK08SwayDataElmDevice(model, 1), "「復元力特性(直接入力)」（Xスウェイ）"},
      {GetVK08SwayData(model, 0), GetVK08SwayDataElmDevice(model, 0), "「復元力特性(直接入力)」（Yスウェイ）"},
      {GetVK08RockData(model, 1), GetVK08RockDataElmDevice(model, 1), "「復元力特性(直接入力)」（Xロッキング）"},
      {GetVK08RockData(model, 0), GetVK08RockDataElmDevice(model, 0), "「復元力特性(直接入力)」（Yロッキング）"},
  };
  for (const auto& s : springs) CheckDirectSkeletons(s.elements, s.devices, Size(s.elements), s.editor, out);

  // Each case with a wave is one wave of the solver input, the times of each within the
  // pre-check's bounds.
  int waves = 0;
  for (int g = 0; g < GetVK08WaveGroupDataNum(model); ++g) {
    const std::string group = CData2Text(GetVK08WaveGroupDataItem(model, g), 0);
    for (int c = 0; c < GetVK08WaveCaseDataNum(model, g); ++c) {
      const CData2* record = GetVK08WaveCaseDataItem(model, g, c);
      if (record == nullptr || !HasWave(record)) continue;
      ++waves;
      for (int item = 0; item < 3; ++item) {
        const std::string refusal =
            CaseRecordTimeRefusal(record, item, item == 0 ? AnalysisTime(record) : GetCData2DoubleData(record, item));
        if (refusal.empty()) continue;
        out.push_back(plat::Format("地震波ケース（解析グループ「%s」の解析ケース「%s」）: %s", group.c_str(),
                                   CData2Text(record, 0).c_str(), refusal.c_str()));
        break;
      }
    }
  }
  const int maxWaves = core::StandardDimensionLimit(core::LIMIT_WAVES);
  if (waves > maxWaves)
    out.push_back(plat::Format("解析ケース: 地震波を指定した解析ケースは全グループで%dまでです（いま%d）。"
                               "「解析ケース」で減らしてください",
                               maxWaves, waves));
  return out;
}
