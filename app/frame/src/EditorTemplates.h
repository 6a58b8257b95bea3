// The document templates of the editor windows: one per view class, the position in the list
// being the window's INVIEW1NO. A template makes the child frame and the view inside it, e.g.
//   {"CGridCtrlViewChildFrameFlor1", "CGridCtrlViewFlor1", FrameOf<CGridCtrlViewChildFrameFlor1>(),
//    ViewOf<CGridCtrlViewFlor1>()},
// where the view class is a window constructed from (parent window, document) with an
// OnInitialUpdate(); what else of CEditorView it offers is found by CEditorViewOf.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditorView.h"
#include "FrameHosts.h"

class CVelkora08Doc;

struct CDocTemplate {
  std::string frameClass;
  std::string viewClass;
  // Makes the editor window as a tab of the host.
  std::function<CEditorWindow*(CEditorHost*)> makeFrame;
  // Makes the view inside the window.
  std::function<std::unique_ptr<CEditorView>(CEditorWindow*, CVelkora08Doc*)> makeView;
};

// The 39 templates in INVIEW1NO order.
std::vector<CDocTemplate> MakeEditorTemplates();

template <class Frame>
std::function<CEditorWindow*(CEditorHost*)> FrameOf() {
  return [](CEditorHost* main) -> CEditorWindow* { return new Frame(main); };
}

template <class View>
std::function<std::unique_ptr<CEditorView>(CEditorWindow*, CVelkora08Doc*)> ViewOf() {
  return [](CEditorWindow* frame, CVelkora08Doc* doc) -> std::unique_ptr<CEditorView> {
    return std::make_unique<CEditorViewOf<View>>(new View(frame->Window(), doc));
  };
}
