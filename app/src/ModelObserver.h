// The update broadcast of the document: every edit, undo and redo reaches the views of the
// document and then the navigation pane as (sender, UpdateKind, command or null).
#pragma once

class CCommand;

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
};
