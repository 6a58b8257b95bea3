// The update broadcast of the document: every edit, undo and redo reaches the views of the
// document and then the navigation pane as (sender, UpdateKind, command or null).
#pragma once

#include <cstdint>

class CCommand;
class CVK08Data;

// Anything that can send an edit: views, trees, child frames, dialogs, the main frame. Only
// its address is compared, so a receiver recognises its own edit.
class CUpdateSender {
 public:
  virtual ~CUpdateSender() = default;
};

// A receiver of the broadcast: the editor views (registered with the document) and the
// navigation pane (reached through the main frame).
class CModelObserver : public CUpdateSender {
 public:
  // sender: who made the change, null for the document itself; kind: an UpdateKind;
  // command: the change, whose CopyPart (command->GetLastSource(), own copy, 0) brings the
  // changed part into the receiver's copy; null for kinds that carry no command.
  // A receiver that is the sender is not called by the document's views broadcast; the
  // navigation pane passes the sender on so that a tree can skip its own edit.
  virtual void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) = 0;
  // This receiver's own edit, made from `copy`, took the model from revision `before` to
  // `after` (CVelkora08Doc::ModelRevision): the broadcast skips its sender, which learns here
  // that the model now holds what its copy holds of the edited part.
  virtual void OnOwnEditTaken(CVK08Data* /*copy*/, uint64_t /*before*/, uint64_t /*after*/) {}
};

// Where a receiver's copy of the model stands: the model's revision that it last matched. It
// follows a change only from the revision just before it, so a change it missed leaves it
// behind for good, until it loads from the model again.
class CModelStep {
 public:
  // The copy was loaded from the model at `revision`.
  void Matched(uint64_t revision) { at_ = revision; }
  // The copy took the change from `before` to `after` whole.
  void Followed(uint64_t before, uint64_t after) {
    if (at_ == before) at_ = after;
  }
  bool Matches(uint64_t revision) const { return at_ == revision; }
  // Whether the copy was ever loaded from the model (a view's first load has not happened yet).
  bool EverLoaded() const { return at_ != kNever; }

 private:
  static constexpr uint64_t kNever = ~uint64_t{0};
  uint64_t at_ = kNever;
};
