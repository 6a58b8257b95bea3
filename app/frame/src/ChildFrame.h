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
#include "FrameHosts.h"
#include "ModelObserver.h"
#include "ViewFrame.h"

class CVelkora08Doc;

class CChildFrame : public wxPanel, public CUpdateSender, public CViewFrame, public CEditorWindow {
 public:
  // Created by the templates as a page of the host's tabs.
  explicit CChildFrame(CEditorHost* main);
  ~CChildFrame() override;

  wxWindow* Window() override { return this; }
  void SetInView1No(int value) override { INVIEW1NO = value; }
  void SetInView2No(int value) override { INVIEW2NO = value; }
  void SetMenuIndex(int value) override { MENUINDEX = value; }
  int GetInView1No() override { return INVIEW1NO; }
  int GetInView2No() override { return INVIEW2NO; }
  int GetMenuIndex() override { return MENUINDEX; }
  // Stores the key; subclasses also refresh their view.
  void ChangeKey(int key) override;
  int GetKey() const override { return KEY; }
  void SetKey(int key) override { KEY = key; }
  void SetStrKey1(const std::string& text) override { strKey1 = text; }
  std::string GetStrKey1() const override { return strKey1; }
  void SetStrUserKey1(const std::string& text) override { strUserKey1 = text; }
  std::string GetStrUserKey1() override { return strUserKey1; }
  int GetUserKeyItem(int index) override;
  void SetStrPos(const std::string& text) override { strPos = text; }
  std::string GetStrPos() const override { return strPos; }
  int GetPosItem(int index) override;
  CVelkora08Doc* GetViewDocument() override { return document_; }
  void SetViewDocument(CVelkora08Doc* document) override { document_ = document; }
  // Gives 0.
  int PumpMessages() override;
  void CommitPendingEdit() override {}

  // The frame's text: its tab and caption.
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override { return title_; }
  // Closes the frame once the current event is handled.
  void PostClose() override;
  void Activate() override;
  // Leaves the tabs at once and is deleted once the current event is handled.
  bool Destroy() override;
  void OnActivateFrame(bool active) override;
  bool RouteCommand(wxEvent& event) override;

  void SetView(std::unique_ptr<CEditorView> view) override { view_ = std::move(view); }
  CEditorView* GetActiveView() const override { return view_.get(); }
  void CloseForDocument() override;

 protected:
  CEditorHost* Main() const { return main_; }
  virtual void OnClose(wxCloseEvent& event);

 private:
  CEditorHost* main_;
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
  explicit CWaveCase2ViewChildFrame(CEditorHost* main);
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
