#include "Command.h"

#include <exception>
#include <initializer_list>
#include <vector>

#include "Morrant.h"
#include "UpdateKind.h"
#include "platform/file.h"
#include "platform/message.h"
#include "platform/path.h"

namespace {

using CopyStep = void (*)(const CCommand& c, CVK08Data* s, CVK08Data* d);

// The copy calls of the model library, with the command's own values where a call needs them.
void Base(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataBase(s, d); }
void Kai(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataKai(s, d); }
void Flor(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataFlor(s, d); }
void FlorOrItem(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  if (c.GetIndex1() < 0) CopyVK08DataFlor(s, d);
  else CopyVK08DataFlorItem(s, d, c.GetIndex1());
}
void Fram(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataFram(s, d, c.GetDirection()); }
void FramX(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataFram(s, d, 1); }
void FramY(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataFram(s, d, 0); }
void FramOrItem(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  if (c.GetIndex1() < 0) CopyVK08DataFram(s, d, c.GetDirection());
  else CopyVK08DataFramItem(s, d, c.GetDirection(), c.GetIndex1());
}
void FramElement(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  CopyVK08DataFramElement(s, d, c.GetDirection(), c.GetIndex1());
}
// The snapshot of an edit of one frame's elements holds the frame records of the direction and
// that frame's element table, not every frame's: saved with FramElement, which takes the records
// alone into a model without frames, and brought back with FramItem, which keeps the other
// frames' element tables of a model that holds them all.
void FramElementBack(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  if (GetVK08FramData(d, c.GetDirection()) != nullptr) CopyVK08DataFramItem(s, d, c.GetDirection(), c.GetIndex1());
  else CopyVK08DataFramElement(s, d, c.GetDirection(), c.GetIndex1());
}
void FramElmDevice(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  CopyVK08DataFramElmDevice(s, d, c.GetDirection(), c.GetIndex1());
}
void Grid(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataGrid(s, d, c.GetDirection()); }
void GridZ(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataGrid(s, d, 2); }
// X frames stand on the Y grid lines and Y frames on the X grid lines.
void GridAcross(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataGrid(s, d, c.GetDirection() ? 1 : 0); }
void ElmGroup(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataElmGroup(s, d); }
void Mode(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataMode(s, d); }
void Mss(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataMss(s, d); }
void BaseMss(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataBaseMss(s, d); }
void Sway(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataSway(s, d, c.GetDirection()); }
void SwayX(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataSway(s, d, 1); }
void SwayY(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataSway(s, d, 0); }
void Rock(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataRock(s, d, c.GetDirection()); }
void RockX(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataRock(s, d, 1); }
void RockY(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataRock(s, d, 0); }
void Kiso(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataKiso(s, d); }
void WaveGroup(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataWaveGroup(s, d); }
void WaveCase(const CCommand& c, CVK08Data* s, CVK08Data* d) { CopyVK08DataWaveCase(s, d, c.GetIndex1()); }
void Setten(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataSetten(s, d); }
void Rest(const CCommand&, CVK08Data* s, CVK08Data* d) { CopyVK08DataRest(s, d); }
// A floor inserted or deleted (the structure bit) moves the other tables that name floors by
// position as well: the stories, the multi-shear springs, the panels and the frames, whose
// elements leave with a group that goes. Without the bit the floors, groups and modes go alone, so that a copy
// that holds only those (the basic-data form adding masses) takes nothing else with it. The
// stories' part takes them too when the masses that follow the stories come off the top.
void FloorDependents(const CCommand& c, CVK08Data* s, CVK08Data* d) {
  if (!(c.GetFlags() & UPDATE_FLAG_STRUCTURE)) return;
  CopyVK08DataKai(s, d);
  CopyVK08DataMss(s, d);
  CopyVK08DataSetten(s, d);
  CopyVK08DataFram(s, d, 1);
  CopyVK08DataFram(s, d, 0);
}

}  // namespace

// One row per command class: the part it covers and the copy calls, in order.
struct CommandPart {
  enum Copy {
    kWholeModel,
    kNothing,
    kSteps
  };
  int kind;
  const char* name;
  Copy copy;
  std::vector<CopyStep> steps;
  // Where the part's snapshot holds less than the steps copy: the steps into the snapshot model
  // and out of it (empty: `steps` both ways).
  std::vector<CopyStep> toSnapshot = {}, fromSnapshot = {};
};

namespace {

const CommandPart kAll{UPDATE_RELOAD, "すべて", CommandPart::kWholeModel, {}};
const CommandPart kNew{UPDATE_NEW, "開く", CommandPart::kNothing, {}};
const CommandPart kBase{UPDATE_BASE, "基本事項", CommandPart::kSteps, {Base}};
const CommandPart kKai{UPDATE_KAI, "階", CommandPart::kSteps, {Kai}};
const CommandPart kKai2{UPDATE_KAI2, "階", CommandPart::kSteps, {Base, Kai, Flor, GridZ, ElmGroup, Mode, FloorDependents}};
const CommandPart kFlor{UPDATE_FLOR, "剛床", CommandPart::kSteps, {FlorOrItem}};
const CommandPart kFlor2{UPDATE_FLOR2, "剛床", CommandPart::kSteps, {Flor, ElmGroup, Mode, FloorDependents}};
const CommandPart kFram{UPDATE_FRAM_X, "フレーム", CommandPart::kSteps, {FramOrItem}};
const CommandPart kFram2{UPDATE_FRAM2_X, "フレーム", CommandPart::kSteps, {Base, Fram, GridAcross}};
// clang-format off
const CommandPart kFramElement{UPDATE_FRAM_ELEMENT_X, "フレーム：フレーム要素", CommandPart::kSteps,
                               {Rest, Fram, FramElement}, {Rest, FramElement}, {Rest, FramElementBack}};
const CommandPart kFramElmDevice{UPDATE_FRAM_ELM_DEVICE_X, "フレーム：フレーム要素", CommandPart::kSteps,
                                 {FramElmDevice}};
// clang-format on
const CommandPart kMss{UPDATE_MSS, "MSS", CommandPart::kSteps, {Mss}};
const CommandPart kBaseMss{UPDATE_BASE_MSS, "基礎部MSS", CommandPart::kSteps, {BaseMss}};
const CommandPart kGrid{UPDATE_GRID_X, "GRID", CommandPart::kSteps, {Grid}};
const CommandPart kElmGroup{UPDATE_ELM_GROUP, "要素群", CommandPart::kSteps, {ElmGroup}};
const CommandPart kSway{UPDATE_SWAY_X, "SWAY", CommandPart::kSteps, {Sway}};
const CommandPart kKiso{UPDATE_KISO, "基礎部", CommandPart::kSteps, {Kiso}};
const CommandPart kRock{UPDATE_ROCK_X, "ROCK", CommandPart::kSteps, {Rock}};
const CommandPart kWaveGroup{UPDATE_WAVE_GROUP, "WaveGroup", CommandPart::kSteps, {WaveGroup}};
const CommandPart kWaveCase{UPDATE_WAVE_CASE, "WaveGroup", CommandPart::kSteps, {WaveCase}};
const CommandPart kMode{UPDATE_MODE, "モード", CommandPart::kSteps, {Mode}};
const CommandPart kSetten{UPDATE_SETTEN, "節点", CommandPart::kSteps, {Setten}};
// The elements that name a definition follow its renumbering: the rocking springs among them.
// clang-format off
const CommandPart kRest{UPDATE_REST, "特殊な復元力特性", CommandPart::kSteps,
                        {Rest, FramX, FramY, Mss, BaseMss, SwayX, SwayY, RockX, RockY}};
// clang-format on

void ReportOpenFailure(const std::string& path) {
  plat::ReportError(plat::FileError(plat::FileError::kGeneric, path,
                                    plat::FileErrorText(plat::FileError::kGeneric, path)));
}

}  // namespace

CCommand::CCommand(CVK08Data* model, std::string undoFile)
    : CCommand(kAll, model, std::move(undoFile), 0, -1, -1, 0) {}

CCommand::CCommand(const CommandPart& part, CVK08Data* model, std::string undoFile,
                   int flags, int index1, int index2, int direction)
    : part_(part),
      undoFile_(std::move(undoFile)),
      name_(part.name),
      model_(model),
      snapshot_(nullptr),
      flags_(flags),
      index1_(index1),
      index2_(index2),
      direction_(direction),
      editKind_(part.kind) {}

CCommand::~CCommand() {
  if (!undoFile_.empty()) plat::RemoveFile(undoFile_);
  if (!redoFile_.empty()) plat::RemoveFile(redoFile_);
  if (snapshot_) DeleteVK08Data(snapshot_);
}

int CCommand::GetPartKind() const { return part_.kind; }

bool TakesWholeModel(int kind, const CCommand* command) {
  if (kind == UPDATE_UNDO || kind == UPDATE_REDO) return command == nullptr || command->GetLastSource() == nullptr;
  return kind == UPDATE_RELOAD || kind == UPDATE_NEW;
}

int CCommand::CopyPart(CVK08Data* source, CVK08Data* destination, int force) {
  switch (part_.copy) {
    case CommandPart::kNothing:
      return 1;
    case CommandPart::kWholeModel:
      lastSource_ = source;
      if (!source || !destination) return 0;
      if (source != destination) CopyVK08Data(source, destination);
      return 1;
    case CommandPart::kSteps:
      break;
  }
  lastSource_ = source;
  if (!source || !destination) return 0;
  if (CheckUpdateVK08DataBase(source, destination) != 1 && force != 1) return 0;
  if (source == destination) return 1;
  const std::vector<CopyStep>* steps = &part_.steps;
  if (destination == snapshot_ && !part_.toSnapshot.empty()) steps = &part_.toSnapshot;
  if (source == snapshot_ && !part_.fromSnapshot.empty()) steps = &part_.fromSnapshot;
  for (CopyStep step : *steps) step(*this, source, destination);
  return 1;
}

void CCommand::ClearLastSource() {
  // The snapshot model served the broadcast of an undo or redo; the file keeps the part.
  if (lastSource_ != nullptr && lastSource_ == snapshot_) ReleaseSnapshot();
  lastSource_ = nullptr;
}

void CCommand::ReleaseSnapshot() {
  if (snapshot_ == nullptr) return;
  if (lastSource_ == snapshot_) lastSource_ = nullptr;
  DeleteVK08Data(snapshot_);
  snapshot_ = nullptr;
}

int CCommand::Serialize(CDataFile* file, int loading) {
  if (!snapshot_) snapshot_ = CreateVK08Data(-1);
  if (!snapshot_ || !model_) return 0;
  if (loading) {
    // A snapshot that did not read whole must not reach the model half restored.
    if (SerializeVK08Data(snapshot_, file, 1) != 1) return 0;
    CopyPart(snapshot_, model_, 1);
    return 1;
  }
  CopyPart(model_, snapshot_, 1);
  const int written = SerializeVK08Data(snapshot_, file, 0) == 1 ? 1 : 0;
  // Written: the file holds the part from here on, and a command lives as long as the history.
  ReleaseSnapshot();
  return written;
}

int CCommand::SaveSnapshot(const std::string& path) {
  CDataFile* file = CreateCDataFile();
  if (!OpenCDataFile(file, path.c_str(), plat::kModeCreate | plat::kModeWrite)) {
    ReportOpenFailure(path);
    DeleteCDataFile(file);
    return 0;
  }
  int ok = 0;
  try {
    ok = Serialize(file, 0);
    CloseCDataFile(file);
  } catch (const std::exception& e) {
    plat::ReportError(e);
    ok = 0;
  }
  DeleteCDataFile(file);
  return ok;
}

int CCommand::LoadSnapshot(const std::string& path) {
  CDataFile* file = CreateCDataFile();
  if (!OpenCDataFile(file, path.c_str(), plat::kModeRead)) {
    DeleteCDataFile(file);
    return 0;
  }
  int ok = 0;
  try {
    ok = Serialize(file, 1);
    CloseCDataFile(file);
  } catch (const std::exception&) {
    ok = 0;
  }
  DeleteCDataFile(file);
  return ok;
}

bool CCommand::SaveUndoSnapshot() {
  hasUndo_ = SaveSnapshot(undoFile_) == 1;
  if (!hasUndo_) plat::RemoveFile(undoFile_);
  return hasUndo_;
}

int CCommand::Undo(const std::string& redoPath) {
  if (!redoFile_.empty()) plat::RemoveFile(redoFile_);
  redoFile_ = redoPath;
  // Without the state after the edit the undo could not be redone; without the state before
  // it nothing is undone. Either way the model keeps its part and no redo file is left.
  if (SaveSnapshot(redoFile_) == 1 && LoadSnapshot(undoFile_) == 1) return 1;
  plat::RemoveFile(redoFile_);
  redoFile_.clear();
  return 0;
}

int CCommand::Redo() { return redoFile_.empty() ? 0 : LoadSnapshot(redoFile_); }

CCommandNew::CCommandNew(CVK08Data* model, std::string undoFile)
    : CCommand(kNew, model, std::move(undoFile), 0, -1, -1, 0) {}
CCommandBase::CCommandBase(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kBase, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandKai::CCommandKai(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kKai, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandKai2::CCommandKai2(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kKai2, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandFlor::CCommandFlor(CVK08Data* model, std::string undoFile, int index1, int index2,
                           int flags)
    : CCommand(kFlor, model, std::move(undoFile), flags, index1, index2, 0) {}
CCommandFlor2::CCommandFlor2(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kFlor2, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandFram::CCommandFram(CVK08Data* model, std::string undoFile, int isX, int index1,
                           int index2, int flags)
    : CCommand(kFram, model, std::move(undoFile), flags, index1, index2, isX ? 1 : 0) {}
CCommandFram2::CCommandFram2(CVK08Data* model, std::string undoFile, int isX, int flags)
    : CCommand(kFram2, model, std::move(undoFile), flags, -1, -1, isX ? 1 : 0) {}
CCommandFramElement::CCommandFramElement(CVK08Data* model, std::string undoFile, int isX,
                                         int index1, int index2, int flags)
    : CCommand(kFramElement, model, std::move(undoFile), flags, index1, index2, isX ? 1 : 0) {}
CCommandFramElmDevice::CCommandFramElmDevice(CVK08Data* model, std::string undoFile,
                                             int isX, int index1, int index2)
    : CCommand(kFramElmDevice, model, std::move(undoFile), 0, index1, index2, isX ? 1 : 0) {}
CCommandMss::CCommandMss(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kMss, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandBaseMss::CCommandBaseMss(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kBaseMss, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandGrid::CCommandGrid(CVK08Data* model, std::string undoFile, int axis)
    : CCommand(kGrid, model, std::move(undoFile), 0, -1, -1, axis) {}
CCommandElmGroup::CCommandElmGroup(CVK08Data* model, std::string undoFile)
    : CCommand(kElmGroup, model, std::move(undoFile), 0, -1, -1, 0) {}
CCommandSway::CCommandSway(CVK08Data* model, std::string undoFile, int isX, int flags)
    : CCommand(kSway, model, std::move(undoFile), flags, -1, -1, isX ? 1 : 0) {}
CCommandKiso::CCommandKiso(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kKiso, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandRock::CCommandRock(CVK08Data* model, std::string undoFile, int isX, int flags)
    : CCommand(kRock, model, std::move(undoFile), flags, -1, -1, isX ? 1 : 0) {}
CCommandWaveGroup::CCommandWaveGroup(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kWaveGroup, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandWaveCase::CCommandWaveCase(CVK08Data* model, std::string undoFile, int groupIndex,
                                   int flags)
    : CCommand(kWaveCase, model, std::move(undoFile), flags, groupIndex, -1, groupIndex) {}
CCommandMode::CCommandMode(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kMode, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandSetten::CCommandSetten(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kSetten, model, std::move(undoFile), flags, -1, -1, 0) {}
CCommandRest::CCommandRest(CVK08Data* model, std::string undoFile, int flags)
    : CCommand(kRest, model, std::move(undoFile), flags, -1, -1, 0) {}
