// The edit entry of the document and its broadcast.
#include <algorithm>

#include "Command.h"
#include "Morrant.h"
#include "UndoRedoDoc.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "platform/message.h"

void CVelkora08Doc::AddView(CModelObserver* view) {
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CVelkora08Doc::RemoveView(CModelObserver* view) { std::erase(views_, view); }

void CVelkora08Doc::UpdateAllViews(CUpdateSender* sender, int kind, CCommand* command) {
  // A view may close, or open another, while it handles the update: walk a copy and skip the
  // views that left meanwhile.
  std::vector<CModelObserver*> views = views_;
  for (CModelObserver* view : views) {
    if (static_cast<CUpdateSender*>(view) == sender) continue;
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) continue;
    view->OnModelUpdate(sender, kind, command);
  }
}

void CVelkora08Doc::UpdateModel(CUpdateSender* sender, CVK08Data* copy, int kind, int index1, int index2, int,
                                int flags, CCommand* command) {
  if (frame_) frame_->SetCaptionText("データ更新中...");
  auto finish = [&] {
    if (frame_ && frame_->HasWaitDialog()) {
      frame_->PumpMessages();
      frame_->HideWaitDialog();
    }
    if (frame_) frame_->SetCaptionText("");
  };
  if (!undo_) {
    if (frame_) frame_->SetCaptionText("");
    return;
  }
  if (frame_ && ((flags & UPDATE_FLAGS_WAIT) != 0 || kind == UPDATE_UNDO || kind == UPDATE_REDO ||
                 kind == UPDATE_NEW))
    frame_->ShowWaitDialog("");

  if (kind == UPDATE_VIEWS) {
    UpdateAllViews(sender, kind, nullptr);
    finish();
    return;
  }
  CCommand* made = nullptr;
  switch (kind) {
    case UPDATE_WINDOW_CLOSED: command = nullptr; break;
    case UPDATE_UNDO:
    case UPDATE_REDO: break;
    case UPDATE_NEW: command = undo_->MakeCommand(kind, model_, copy, index1, index2, flags); break;
    default:
      made = undo_->MakeCommand(kind, model_, copy, index1, index2, flags);
      command = made;
      break;
  }
  const bool taken = made && copy && made->CopyPart(copy, model_, 0) != 0;
  // A window that closed changed nothing: a data set only looked at asks for no save. Neither
  // did an undo or redo that failed (it comes without its command): the model is as it was.
  const bool unchanged = kind == UPDATE_WINDOW_CLOSED || ((kind == UPDATE_UNDO || kind == UPDATE_REDO) && !command);
  if (!unchanged) modified_ = true;
  const uint64_t before = revision_;
  if (!unchanged) ++revision_;
  const uint64_t after = revision_;

  // A view may edit while it handles the broadcast: the change it hears of is restored after.
  const std::pair<uint64_t, uint64_t> outer = broadcast_;
  broadcast_ = {before, after};
  UpdateAllViews(sender, kind, command);
  broadcast_ = outer;
  // The sender's copy is what the model took, when the model took it.
  if (taken && after != before)
    for (CModelObserver* view : views_)
      if (static_cast<CUpdateSender*>(view) == sender) view->OnOwnEditTaken(copy, before, after);
  if (frame_)
    if (CModelObserver* pane = frame_->GetNavigationPane()) pane->OnModelUpdate(sender, kind, command);
  if (command) command->ClearLastSource();
  finish();
}

bool CVelkora08Doc::CanUndo() const { return undo_ && undo_->CanUndo(); }

bool CVelkora08Doc::CanRedo() const { return undo_ && undo_->CanRedo(); }

void CVelkora08Doc::Undo(CUpdateSender* sender) {
  if (!undo_) return;
  if (frame_) frame_->ShowWaitDialog("やり直し");
  CCommand* command = undo_->Undo(model_);
  UpdateModel(sender, model_, UPDATE_UNDO, -1, -1, -1, 0, command);
  if (frame_) frame_->HideWaitDialog();
}

void CVelkora08Doc::Redo(CUpdateSender* sender) {
  if (!undo_) return;
  CCommand* command = undo_->Redo(model_);
  UpdateModel(sender, model_, UPDATE_REDO, -1, -1, -1, 0, command);
}
