#include "Velkora08Doc.h"

#include <algorithm>

#include "Command.h"
#include "Morrant.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "platform/encoding.h"

CVelkora08Doc::CVelkora08Doc(CAppServices* app, CFrameServices* frame) : app_(app), frame_(frame) {}

CVelkora08Doc::~CVelkora08Doc() {
  delete undo_;
  DeleteVK08Data(model_);
}

bool CVelkora08Doc::OnNewDocument() { return false; }
int CVelkora08Doc::LoadDataFile(const std::string&) { return -1; }
bool CVelkora08Doc::OnOpenDocument(const std::string&) { return false; }
int CVelkora08Doc::SaveDataFile() { return -1; }
int CVelkora08Doc::SaveDataAs() { return -1; }
bool CVelkora08Doc::OnSaveDocument(const std::string&) { return false; }
int CVelkora08Doc::QuerySaveModified() { return modified_ ? 1 : 0; }
int CVelkora08Doc::CloseData() { return -1; }
void CVelkora08Doc::OnCloseDocument() {}
int CVelkora08Doc::SerializeDataFile(CDataFile*, int, CVK08Data*, const std::string&) { return 0; }
void CVelkora08Doc::ResetUndoStore() {}
bool CVelkora08Doc::OnCommand(int) { return false; }

void CVelkora08Doc::UpdateModel(CUpdateSender*, CVK08Data*, int, int, int, int, int, CCommand*) {}
bool CVelkora08Doc::CanUndo() const { return undo_ && undo_->CanUndo(); }
bool CVelkora08Doc::CanRedo() const { return undo_ && undo_->CanRedo(); }
void CVelkora08Doc::Undo(CUpdateSender*) {}
void CVelkora08Doc::Redo(CUpdateSender*) {}

void CVelkora08Doc::AddView(CModelObserver* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}
void CVelkora08Doc::RemoveView(CModelObserver* view) { std::erase(views_, view); }
void CVelkora08Doc::UpdateAllViews(CUpdateSender*, int, CCommand*) {}

void CVelkora08Doc::SetPathName(const std::string& path, bool) { pathName_ = path; }
std::string CVelkora08Doc::GetDataFolder() const { return {}; }
std::string CVelkora08Doc::GetDataName() const { return {}; }
void CVelkora08Doc::SetTitle(const std::string&) {}
std::string CVelkora08Doc::GetTitlePathText() const { return pathName_; }
std::string CVelkora08Doc::GetFileTimeText(const std::string&) { return {}; }
bool CVelkora08Doc::IsIsolationDesign() const { return false; }

int CVelkora08Doc::MarkRestDataChanged(int, CVK08Data*) { return 1; }
CData2* CVelkora08Doc::GetRestDataWithDefaults(CVK08Data*, int) { return nullptr; }
int CVelkora08Doc::CopyFolder(const std::string&, const std::string&) { return -1; }

int CVelkora08Doc::WriteSolverInput(const std::string&, const std::string&) { return 0; }
int CVelkora08Doc::ReadMavFile(const std::string&, int, int) { return 0; }
int CVelkora08Doc::ReadRestDataFile(const std::string&, int, int) { return 0; }
int CVelkora08Doc::WriteAnalysisWaveFiles(const std::string&) { return 0; }
int CVelkora08Doc::DeleteOldResults(const std::string&) { return 0; }
int CVelkora08Doc::WriteRestData82File(const std::string&, const std::string&) { return 0; }
int CVelkora08Doc::ReadPreCheckFile(const std::string&) { return 0; }
