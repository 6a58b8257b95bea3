// Model -> solver input: the driver. The file already at the target path is read first, so
// that the commands the model does not own are written back as they stood.
#include <algorithm>

#include "MavWriter.h"
#include "Morrant.h"
#include "VK08Services.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace vk08mav {

const char* const kTakedaName = "TAKEDAモデル";

CData2* BaseSettings(const CVK08Data& model) { return model.base ? model.base->ListHeader() : nullptr; }

int RowCount(const CVK08Part* table) { return table ? table->Count() : 0; }

CData2* LastWrittenLine(CPallixMavData* mav, const char* keyword) {
  CData2Ext* lines = GetCPallixCommand(mav, 0, keyword, 0);
  const int n = lines ? GetCData2ExtSize(lines) : 0;
  return n > 0 ? GetCData2ExtData(lines, n - 1) : nullptr;
}

void SetLastLineLongs(CPallixMavData* mav, const char* keyword, int first, std::initializer_list<int> values) {
  CData2* line = LastWrittenLine(mav, keyword);
  if (!line) return;
  for (int value : values) SetCData2LongData(line, first++, value);
}

int GridLine(const CVK08Data& model, int axis, int32_t record) {
  const CVK08Grid* lines = model.grid[axis].get();
  return lines ? lines->IndexOfNo(record) + 1 : 0;
}

int GroupNumber(const CVK08Data& model, int32_t record) {
  const int index = model.elmGroup ? model.elmGroup->IndexOfNo(record) : -1;
  return index >= 0 ? index + 1 : record;
}

CData2* GroupOf(const CVK08Data& model, int32_t record) {
  const int index = model.elmGroup ? model.elmGroup->IndexOfNo(record) : -1;
  return index >= 0 ? model.elmGroup->At(index) : nullptr;
}

bool TakedaSwitch(const CVK08Data& model) {
  CData2* base = BaseSettings(model);
  return base && (GetCData2LongData(base, 3) & 1) != 0;
}

int NamedDefinition(const CData2* row, bool takeda, int restCount) {
  const std::string rest = vk08::GetStr(row, 3);
  return takeda && rest == kTakedaName ? restCount + 1 : static_cast<int>(plat::AtoI(rest));
}

std::string RealsText(std::initializer_list<double> values) {
  std::string text;
  for (double value : values) text += (text.empty() ? "" : ",") + vk08::ExactText(value);
  return text;
}

void AddCarriedRealsLine(CPallixMavData* mav, const char* keyword, const std::string& at,
                         std::initializer_list<double> values) {
  if (std::all_of(values.begin(), values.end(), [](double value) { return value == 0.0; })) return;
  AddCPallixMavCarriedLine(mav, keyword, (at + RealsText(values)).c_str());
}

void BuildFamilies(CVK08Data& model, CPallixMavData* mav) {
  WriteTitle(model, mav);
  WriteGridCount(model, mav);
  WriteSway(model, mav);
  WriteGridLength(model, mav);
  WriteFloorCount(model, mav);
  WriteFloorElementCount(model, mav);
  WriteFloors(model, mav);
  WriteFrameCount(model, mav);
  WriteFrameNames(model, mav);
  WriteFloorElements(model, mav);
  WriteFrameMembers(model, mav);
  WriteFrameElements(model, mav);
  WritePanels(model, mav);
  WriteBaseMultiShear(model, mav);
  WriteFoundation(model, mav);
  WriteRestNames(model, mav);
  WriteModeDamping(model, mav);
  WriteRocking(model, mav);
  WriteMultiShear(model, mav);
  WriteRestData(model, mav);
  WriteWaves(model, mav);
  WriteConditions(model, mav);
  WriteUnit(model, mav);
}

int WriteMavFile(CVK08Data& model, const std::string& path, int withEnd) {
  // A text the solver input cannot take would lose its line: every such text is named in the
  // model log and nothing is written.
  if (!vk08svc::ModelSolverTextsFit(model)) return 0;
  CPallixMavData* mav = CreateCPallixMavData();
  if (!mav) return 0;
  // A missing file leaves the object empty. One that stands there but cannot be read (a line
  // past the reader's bounds) holds what the model does not: it is never written over from the
  // model alone, and the reader's reason stays the thread's last text problem.
  if (ReadCPallixMavFile(mav, path.c_str()) < 0 && plat::FileExists(path)) {
    DeleteCPallixMavData(mav);
    vk08svc::AddLog(
        model, vk08svc::kLogError, 0, 0, 0, 0, vk08svc::kMsgText,
        "解析データファイル「" + path + "」を読み込めないため書き換えませんでした: " + plat::LastTextReadProblem());
    return 0;
  }
  BuildFamilies(model, mav);
  int result = WriteCPallixMavFile(mav, path.c_str(), withEnd);
  DeleteCPallixMavData(mav);
  if (result < 0) {
    // The file that stood there is left as it was.
    vk08svc::AddLog(model, vk08svc::kLogError, 0, 0, 0, 0, vk08svc::kMsgText,
                    "解析データファイル「" + path + "」を書き込めませんでした");
    return 0;
  }
  return 1;
}

}  // namespace vk08mav

extern "C" int WriteVK08MavFile(CVK08Data* model, const char* path, int withEnd) {
  if (!model || !path) return 0;
  return vk08mav::WriteMavFile(*model, path, withEnd);
}
