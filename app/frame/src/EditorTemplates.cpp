/*
 * Supplies the table from which the editor windows are made, each row joining a frame class to a
 * view class by name and by two factories. The frame factory has to run first, since the view
 * factory takes the finished window as the parent of the new view. The view factory returns only
 * an adapter, while the view itself belongs to its parent window. The choice of frame class
 * decides how an editor reacts to a new key: the redraw kinds set the redraw flag and refill, the
 * refill kinds only refill, and the plain grid frame just stores the key.
 */
#include "EditorTemplates.h"

#include "Base1View.h"
#include "CalcConditionForms.h"
#include "ChildFrame.h"
#include "DeviceGridViews.h"
#include "FloorViews.h"
#include "FrameViews.h"
#include "GridCtrlView.h"
#include "SpringViews.h"
#include "WaveCase2View.h"
#include "WaveGridViews.h"

// A row's place is its INVIEW1NO, counted from 0, so CBase1View is 0, CGridCtrlViewFlor1 is 2 and
// CCalcCondition5FormView is 38. Inserting, removing or sorting rows renumbers the ones after
// them; a new editor belongs at the end. That is also why both CGridCtrlViewKiso1 rows, 29 and 30,
// must stay: without one of them CGridCtrlViewRest1 would move from 31 to 30. Neither class name
// identifies a row by itself, as many rows share CGridCtrlViewChildFrame. The compiler does not
// compare the strings with the template arguments, so change them together. Building the list
// creates no window; the factories do so when called.
std::vector<CDocTemplate> MakeEditorTemplates() {
  return {
      {"CBase1ChildFrame", "CBase1View", FrameOf<CBase1ChildFrame>(), ViewOf<CBase1View>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlView", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlView>()},
      {"CGridCtrlViewChildFrameFlor1", "CGridCtrlViewFlor1", FrameOf<CGridCtrlViewChildFrameFlor1>(), ViewOf<CGridCtrlViewFlor1>()},
      {"CGridCtrlViewChildFrameFlor2", "CGridCtrlViewFlor2", FrameOf<CGridCtrlViewChildFrameFlor2>(), ViewOf<CGridCtrlViewFlor2>()},
      {"CGridCtrlViewChildFrameFrameFlor1", "CGridCtrlViewFrameFlor1", FrameOf<CGridCtrlViewChildFrameFrameFlor1>(), ViewOf<CGridCtrlViewFrameFlor1>()},
      {"CGridCtrlViewChildFrameFrameElement1", "CGridCtrlViewFrameElement1", FrameOf<CGridCtrlViewChildFrameFrameElement1>(), ViewOf<CGridCtrlViewFrameElement1>()},
      {"CGridCtrlViewChildFrameFrameElmDevice1", "CGridCtrlViewFrameElmDevice1", FrameOf<CGridCtrlViewChildFrameFrameElmDevice1>(), ViewOf<CGridCtrlViewFrameElmDevice1>()},
      {"CGridCtrlViewChildFrameBase2", "CGridCtrlViewBase2", FrameOf<CGridCtrlViewChildFrameBase2>(), ViewOf<CGridCtrlViewBase2>()},
      {"CGridCtrlViewChildFrameGrid1", "CGridCtrlViewGrid1", FrameOf<CGridCtrlViewChildFrameGrid1>(), ViewOf<CGridCtrlViewGrid1>()},
      {"CGridCtrlViewChildFrameFrame1", "CGridCtrlViewFrame1", FrameOf<CGridCtrlViewChildFrameFrame1>(), ViewOf<CGridCtrlViewFrame1>()},
      {"CGridCtrlViewChildFrameFrameElm1", "CGridCtrlViewFrameElm1", FrameOf<CGridCtrlViewChildFrameFrameElm1>(), ViewOf<CGridCtrlViewFrameElm1>()},
      {"CGridCtrlViewChildFrameFrameElm2", "CGridCtrlViewFrameElm2", FrameOf<CGridCtrlViewChildFrameFrameElm2>(), ViewOf<CGridCtrlViewFrameElm2>()},
      {"CGridCtrlViewChildFrameFrameElm3", "CGridCtrlViewFrameElm3", FrameOf<CGridCtrlViewChildFrameFrameElm3>(), ViewOf<CGridCtrlViewFrameElm3>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewMss1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewMss1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewMss2", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewMss2>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewKiso4", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewKiso4>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewFlor3", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewFlor3>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewBaseMss1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewBaseMss1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewSway1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewSway1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewRock1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewRock1>()},
      {"CGridCtrlViewChildFrameWaveGroup", "CGridCtrlViewWaveGroup", FrameOf<CGridCtrlViewChildFrameWaveGroup>(), ViewOf<CGridCtrlViewWaveGroup>()},
      {"CGridCtrlViewChildFrameWaveCase", "CGridCtrlViewWaveCase1", FrameOf<CGridCtrlViewChildFrameWaveCase>(), ViewOf<CGridCtrlViewWaveCase1>()},
      {"CWaveCase2ViewChildFrame", "CWaveCase2View", FrameOf<CWaveCase2ViewChildFrame>(), ViewOf<CWaveCase2View>()},
      {"CGridCtrlViewChildFrameElmGroup1", "CGridCtrlViewElmGroup1", FrameOf<CGridCtrlViewChildFrameElmGroup1>(), ViewOf<CGridCtrlViewElmGroup1>()},
      {"CCalcCondition1ChildFrame", "CCalcCondition1FormView", FrameOf<CCalcCondition1ChildFrame>(), ViewOf<CCalcCondition1FormView>()},
      {"CCalcCondition2ChildFrame", "CCalcCondition2FormView", FrameOf<CCalcCondition2ChildFrame>(), ViewOf<CCalcCondition2FormView>()},
      {"CCalcCondition3ChildFrame", "CCalcCondition3FormView", FrameOf<CCalcCondition3ChildFrame>(), ViewOf<CCalcCondition3FormView>()},
      {"CCalcCondition4ChildFrame", "CCalcCondition4FormView", FrameOf<CCalcCondition4ChildFrame>(), ViewOf<CCalcCondition4FormView>()},
      {"CGridCtrlViewChildFrameSetten", "CGridCtrlViewSetten", FrameOf<CGridCtrlViewChildFrameSetten>(), ViewOf<CGridCtrlViewSetten>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewKiso1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewKiso1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewKiso1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewKiso1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewRest1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewRest1>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewKiso5", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewKiso5>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewMss3", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewMss3>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewMss4", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewMss4>()},
      {"CGridCtrlViewChildFrameFrameElmDevice1", "CGridCtrlViewFrameElmDevice2", FrameOf<CGridCtrlViewChildFrameFrameElmDevice1>(), ViewOf<CGridCtrlViewFrameElmDevice2>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewSway2", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewSway2>()},
      {"CGridCtrlViewChildFrame", "CGridCtrlViewRestDevice1", FrameOf<CGridCtrlViewChildFrame>(), ViewOf<CGridCtrlViewRestDevice1>()},
      {"CCalcCondition5ChildFrame", "CCalcCondition5FormView", FrameOf<CCalcCondition5ChildFrame>(), ViewOf<CCalcCondition5FormView>()},
  };
}
