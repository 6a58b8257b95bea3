// The editor windows: every editor of the model is a tab of the main frame, a CChildFrame (or
// one of its subclasses) holding one view and the window's view key: which part of the model
// it shows and which records its edits address. The main frame opens, re-targets and
// activates them by view key and keeps them in its table of open windows; the frame tells the
// document when it closes. The main frame hands the commands to the active editor window
// first, which offers them to its view.
#pragma once

#include <wx/panel.h>

#include <memory>
#include <string>

#include "EditorView.h"
#include "ModelObserver.h"
#include "ViewFrame.h"

class CMainFrame;
class CVelkora08Doc;

class CChildFrame : public wxPanel, public CUpdateSender, public CViewFrame {
 public:
  // Created by the templates as a page of the main frame's tabs.
  explicit CChildFrame(CMainFrame* main);
  ~CChildFrame() override;

  void SetInView1No(int value) { INVIEW1NO = value; }
  void SetInView2No(int value) { INVIEW2NO = value; }
  void SetMenuIndex(int value) { MENUINDEX = value; }
  int GetInView1No() override { return INVIEW1NO; }
  int GetInView2No() override { return INVIEW2NO; }
  int GetMenuIndex() override { return MENUINDEX; }
  // Called each time the window is shown for a key, after its strings are set: stores the key;
  // subclasses also refresh their view.
  virtual void ChangeKey(int key);
  int GetKey() const { return KEY; }
  void SetKey(int key) { KEY = key; }
  void SetStrKey1(const std::string& text) { strKey1 = text; }
  std::string GetStrKey1() const { return strKey1; }
  void SetStrUserKey1(const std::string& text) { strUserKey1 = text; }
  std::string GetStrUserKey1() override { return strUserKey1; }
  int GetUserKeyItem(int index) override;
  virtual void SetStrPos(const std::string& text) { strPos = text; }
  std::string GetStrPos() const { return strPos; }
  int GetPosItem(int index) override;
  CVelkora08Doc* GetViewDocument() override { return document_; }
  void SetViewDocument(CVelkora08Doc* document) override { document_ = document; }
  // Lets every waiting event run; gives 0.
  virtual int PumpMessages();
  // Before another editor window is shown: the view submits an edit it still holds.
  virtual void CommitPendingEdit() {}

  // The frame's text: its tab and caption.
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const { return title_; }
  // Closes the frame once the current event is handled.
  void PostClose() override;
  // Makes this the active editor window.
  void Activate();
  // Leaves the tabs at once and is deleted once the current event is handled.
  bool Destroy() override;
  // Activation by the main frame's tabs.
  virtual void OnActivateFrame(bool active);
  // A command or update on its way to the main frame: true when the view or the frame took it.
  bool RouteCommand(wxEvent& event);

  void SetView(std::unique_ptr<CEditorView> view) { view_ = std::move(view); }
  CEditorView* GetActiveView() const { return view_.get(); }
  // Closes without the close notice: the data set closes and takes every window with it.
  void CloseForDocument();

 protected:
  CMainFrame* Main() const { return main_; }
  virtual void OnClose(wxCloseEvent& event);

 private:
  CMainFrame* main_;
  std::unique_ptr<CEditorView> view_;
  CVelkora08Doc* document_ = nullptr;
  bool closingForDocument_ = false;
  bool destroying_ = false;
  std::string title_;

  int INVIEW1NO = 0;
  int INVIEW2NO = 0;
  int KEY = 0;
  std::string strKey1;
  std::string strUserKey1;
  std::string strPos;
  int MENUINDEX = 0;
};

// The basic-data form: a re-targeted key focuses the field of its menu index.
class CBase1ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
  void ChangeKey(int key) override;
};

// The calculation-condition forms keep the key only.
class CCalcCondition1ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};
class CCalcCondition2ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};
class CCalcCondition3ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};
class CCalcCondition4ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};
class CCalcCondition5ChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};

// Forms with a grid at their top.
class CGridCtrlFormViewChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
};

// The wave-case form: refills on a new key, submits its pending change, lets its grid work
// off its messages first and lays its grid out when resized.
class CWaveCase2ViewChildFrame : public CGridCtrlFormViewChildFrame {
 public:
  explicit CWaveCase2ViewChildFrame(CMainFrame* main);
  void ChangeKey(int key) override;
  void CommitPendingEdit() override;
  int PumpMessages() override;
};

// The grid editors: activating one makes it the main frame's active grid frame (the one the
// building-structure tree gives the focus back to); closing one clears that.
class CGridCtrlViewChildFrame : public CChildFrame {
 public:
  using CChildFrame::CChildFrame;
  void OnActivateFrame(bool active) override;

 protected:
  void OnClose(wxCloseEvent& event) override;
  // A new key refills and redraws the grid (`redraw`: after setting the view's redraw flag).
  void RefreshView(bool redraw);
};

// A new key refills and shows the grid.
class CGridRefillChildFrame : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
  void ChangeKey(int key) override;
};
class CGridCtrlViewChildFrameBase2 : public CGridRefillChildFrame {
 public:
  using CGridRefillChildFrame::CGridRefillChildFrame;
};
class CGridCtrlViewChildFrameFrameFlor1 : public CGridRefillChildFrame {
 public:
  using CGridRefillChildFrame::CGridRefillChildFrame;
};
class CGridCtrlViewChildFrameFrame1 : public CGridRefillChildFrame {
 public:
  using CGridRefillChildFrame::CGridRefillChildFrame;
};
class CGridCtrlViewChildFrameFrameElement1 : public CGridRefillChildFrame {
 public:
  using CGridRefillChildFrame::CGridRefillChildFrame;
};
class CGridCtrlViewChildFrameSetten : public CGridRefillChildFrame {
 public:
  using CGridRefillChildFrame::CGridRefillChildFrame;
};

// A new key sets the redraw flag, then refills and shows the grid.
class CGridRedrawChildFrame : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
  void ChangeKey(int key) override;
};
class CGridCtrlViewChildFrameFlor2 : public CGridRedrawChildFrame {
 public:
  using CGridRedrawChildFrame::CGridRedrawChildFrame;
};
class CGridCtrlViewChildFrameFrameElm1 : public CGridRedrawChildFrame {
 public:
  using CGridRedrawChildFrame::CGridRedrawChildFrame;
};
class CGridCtrlViewChildFrameFrameElm2 : public CGridRedrawChildFrame {
 public:
  using CGridRedrawChildFrame::CGridRedrawChildFrame;
};
class CGridCtrlViewChildFrameFrameElm3 : public CGridRedrawChildFrame {
 public:
  using CGridRedrawChildFrame::CGridRedrawChildFrame;
};
class CGridCtrlViewChildFrameFrameElmDevice1 : public CGridRedrawChildFrame {
 public:
  using CGridRedrawChildFrame::CGridRedrawChildFrame;
};

// Grid editors without a refresh of their own on a new key.
class CGridCtrlViewChildFrameElmGroup1 : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
};
class CGridCtrlViewChildFrameFlor1 : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
};
class CGridCtrlViewChildFrameGrid1 : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
};

// The wave groups and the cases of a group: a new position list redraws and refills; the view
// submits its pending change.
class CGridWaveChildFrame : public CGridCtrlViewChildFrame {
 public:
  using CGridCtrlViewChildFrame::CGridCtrlViewChildFrame;
  void SetStrPos(const std::string& text) override;
  void CommitPendingEdit() override;
};
class CGridCtrlViewChildFrameWaveGroup : public CGridWaveChildFrame {
 public:
  using CGridWaveChildFrame::CGridWaveChildFrame;
};
class CGridCtrlViewChildFrameWaveCase : public CGridWaveChildFrame {
 public:
  using CGridWaveChildFrame::CGridWaveChildFrame;
};
