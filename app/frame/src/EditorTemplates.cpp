#include "EditorTemplates.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "Base1View.h"
#include "ChildFrame.h"
#include "GridCtrlView.h"

namespace {

// An empty page in place of a view class that is not built yet.
class CPendingView : public wxPanel {
 public:
  CPendingView(CChildFrame* frame, CVelkora08Doc* doc, std::string viewClass)
      : wxPanel(frame), frame_(frame), doc_(doc), viewClass_(std::move(viewClass)) {}
  void OnInitialUpdate() {
    frame_->SetViewDocument(doc_);
    frame_->SetWindowText(viewClass_);
  }

 private:
  CChildFrame* frame_;
  CVelkora08Doc* doc_;
  std::string viewClass_;
};

}  // namespace

std::function<std::unique_ptr<CEditorView>(CChildFrame*, CVelkora08Doc*)> PendingView(const std::string& viewClass) {
  return [viewClass](CChildFrame* frame, CVelkora08Doc* doc) -> std::unique_ptr<CEditorView> {
    return std::make_unique<CEditorViewOf<CPendingView>>(new CPendingView(frame, doc, viewClass));
  };
}

std::vector<CDocTemplate> MakeEditorTemplates() {
  auto pending = [](const char* frameClass, const char* viewClass,
                    std::function<CChildFrame*(CMainFrame*)> makeFrame) {
    return CDocTemplate{frameClass, viewClass, std::move(makeFrame), PendingView(viewClass)};
  };
  return {
      {"CBase1ChildFrame", "CBase1View", FrameOf<CBase1ChildFrame>(), ViewOf<CBase1View>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlView", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlView>()},
      pending("CGridCtrlViewChildFrameFlor1", "CGridCtrlViewFlor1", FrameOf<CGridCtrlViewChildFrameFlor1>()),
      pending("CGridCtrlViewChildFrameFlor2", "CGridCtrlViewFlor2", FrameOf<CGridCtrlViewChildFrameFlor2>()),
      pending("CGridCtrlViewChildFrameFrameFlor1", "CGridCtrlViewFrameFlor1",
              FrameOf<CGridCtrlViewChildFrameFrameFlor1>()),
      pending("CGridCtrlViewChildFrameFrameElement1", "CGridCtrlViewFrameElement1",
              FrameOf<CGridCtrlViewChildFrameFrameElement1>()),
      pending("CGridCtrlViewChildFrameFrameElmDevice1", "CGridCtrlViewFrameElmDevice1",
              FrameOf<CGridCtrlViewChildFrameFrameElmDevice1>()),
      pending("CGridCtrlViewChildFrameBase2", "CGridCtrlViewBase2", FrameOf<CGridCtrlViewChildFrameBase2>()),
      pending("CGridCtrlViewChildFrameGrid1", "CGridCtrlViewGrid1", FrameOf<CGridCtrlViewChildFrameGrid1>()),
      pending("CGridCtrlViewChildFrameFrame1", "CGridCtrlViewFrame1", FrameOf<CGridCtrlViewChildFrameFrame1>()),
      pending("CGridCtrlViewChildFrameFrameElm1", "CGridCtrlViewFrameElm1", FrameOf<CGridCtrlViewChildFrameFrameElm1>()),
      pending("CGridCtrlViewChildFrameFrameElm2", "CGridCtrlViewFrameElm2", FrameOf<CGridCtrlViewChildFrameFrameElm2>()),
      pending("CGridCtrlViewChildFrameFrameElm3", "CGridCtrlViewFrameElm3", FrameOf<CGridCtrlViewChildFrameFrameElm3>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewMss1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewMss2", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewKiso4", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewFlor3", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewBaseMss1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewSway1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewRock1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrameWaveGroup", "CGridCtrlViewWaveGroup", FrameOf<CGridCtrlViewChildFrameWaveGroup>()),
      pending("CGridCtrlViewChildFrameWaveCase", "CGridCtrlViewWaveCase1", FrameOf<CGridCtrlViewChildFrameWaveCase>()),
      pending("CWaveCase2ViewChildFrame", "CWaveCase2View", FrameOf<CWaveCase2ViewChildFrame>()),
      pending("CGridCtrlViewChildFrameElmGroup1", "CGridCtrlViewElmGroup1", FrameOf<CGridCtrlViewChildFrameElmGroup1>()),
      pending("CCalcCondition1ChildFrame", "CCalcCondition1FormView", FrameOf<CCalcCondition1ChildFrame>()),
      pending("CCalcCondition2ChildFrame", "CCalcCondition2FormView", FrameOf<CCalcCondition2ChildFrame>()),
      pending("CCalcCondition3ChildFrame", "CCalcCondition3FormView", FrameOf<CCalcCondition3ChildFrame>()),
      pending("CCalcCondition4ChildFrame", "CCalcCondition4FormView", FrameOf<CCalcCondition4ChildFrame>()),
      pending("CGridCtrlViewChildFrameSetten", "CGridCtrlViewSetten", FrameOf<CGridCtrlViewChildFrameSetten>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewKiso1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewKiso1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewRest1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewKiso5", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewMss3", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewMss4", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrameFrameElmDevice1", "CGridCtrlViewFrameElmDevice2",
              FrameOf<CGridCtrlViewChildFrameFrameElmDevice1>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewSway2", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CGridCtrlViewChildFrame", "CGridCtrlViewRestDevice1", FrameOf<CGridCtrlViewChildFrame>()),
      pending("CCalcCondition5ChildFrame", "CCalcCondition5FormView", FrameOf<CCalcCondition5ChildFrame>()),
  };
}
