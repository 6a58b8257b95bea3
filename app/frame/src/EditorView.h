// What an editor child frame asks of the view inside it, whatever the view's class: the view
// classes of the editors differ (grid views, forms), so each template wraps its view in a
// CEditorViewOf<View>, which forwards a call only when the class offers it.
#pragma once

#include <wx/window.h>

#include <concepts>

class CChildFrame;
class CVelkora08Doc;

class CEditorView {
 public:
  virtual ~CEditorView() = default;
  virtual wxWindow* Window() = 0;
  // The first initialisation, and again when the main frame re-targets the window.
  virtual void InitialUpdate() = 0;
  // Grid views and forms.
  virtual void FillGrid() {}
  virtual void ShowGrid() {}
  virtual void SetRedrawFlag(int) {}
  virtual void SubmitChange() {}
  virtual bool HasGridWindow() { return false; }
  // The basic-data form: focus the field of a menu index.
  virtual void FocusTextField(int) {}
  // The wave-case form: let its grid work off its messages; lay its grid out.
  virtual void PumpGrid() {}
  virtual void LayoutGrid(int, int) {}
  // A menu command while the view's window is active: true when the view took it.
  virtual bool OnCmdMsg(int) { return false; }
  // Whether the view has a handler for menu commands (the clipboard commands are then on).
  virtual bool HasCommandHandler() { return false; }
  // Whether the view can carry out a clipboard command: a view that names the ones it takes is
  // asked, any other takes all three when it has a handler.
  virtual bool TakesCommand(int) { return HasCommandHandler(); }
  // Its frame became, or stopped being, the active editor window.
  virtual void ActivateView(bool) {}
};

// The adapter of a view class. The view is a child window of its frame, owned by the frame
// as every child window is; the adapter only refers to it.
template <class View>
class CEditorViewOf : public CEditorView {
 public:
  explicit CEditorViewOf(View* view) : view_(view) {}
  View* view() const { return view_; }

  wxWindow* Window() override { return view_; }
  void InitialUpdate() override { view_->OnInitialUpdate(); }
  void FillGrid() override {
    if constexpr (requires { view_->FillGrid(); }) view_->FillGrid();
  }
  void ShowGrid() override {
    if constexpr (requires { view_->ShowGrid(); }) view_->ShowGrid();
  }
  void SetRedrawFlag(int flag) override {
    if constexpr (requires { view_->SetRedrawFlag(flag); }) view_->SetRedrawFlag(flag);
  }
  void SubmitChange() override {
    if constexpr (requires { view_->SubmitChange(); }) view_->SubmitChange();
  }
  bool HasGridWindow() override {
    if constexpr (requires { view_->HasGridWindow(); })
      return view_->HasGridWindow();
    else if constexpr (requires { view_->GetGridHandle(); })
      return view_->GetGridHandle() != nullptr;
    else
      return false;
  }
  void FocusTextField(int menuIndex) override {
    if constexpr (requires { view_->FocusTextField(menuIndex); }) view_->FocusTextField(menuIndex);
  }
  void PumpGrid() override {
    if constexpr (requires { view_->PumpGrid(); }) view_->PumpGrid();
  }
  void LayoutGrid(int cx, int cy) override {
    if constexpr (requires { view_->LayoutGrid(cx, cy); }) view_->LayoutGrid(cx, cy);
  }
  bool OnCmdMsg(int id) override {
    if constexpr (requires { view_->OnCmdMsg(id); })
      return view_->OnCmdMsg(id);
    else if constexpr (requires { { view_->OnCommand(id) } -> std::convertible_to<bool>; })
      return view_->OnCommand(id);
    else
      return false;
  }
  bool HasCommandHandler() override {
    if constexpr (requires(int id) { view_->OnCmdMsg(id); })
      return true;
    else if constexpr (requires(int id) { { view_->OnCommand(id) } -> std::convertible_to<bool>; })
      return true;
    else
      return false;
  }
  bool TakesCommand(int id) override {
    if constexpr (requires { { view_->TakesCommand(id) } -> std::convertible_to<bool>; })
      return view_->TakesCommand(id);
    else
      return HasCommandHandler();
  }
  void ActivateView(bool active) override {
    if constexpr (requires { view_->OnActivateView(active); }) view_->OnActivateView(active);
  }

 private:
  View* view_;
};
