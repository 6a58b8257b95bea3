// The basic-data form: the model's three title lines and the count of every part of the
// building (stories, masses, element groups, frames, MSS, sway and base MSS elements, rocking,
// grid axes). Changing a count grows or shrinks its table; the same-as boxes keep one count equal
// to another. The form edits its own model copy and hands each change to
// CVelkora08Doc::UpdateModel, with the kind and flags its control stands for.
#pragma once

#include <wx/scrolwin.h>

#include <string>

#include "CommandIds.h"
#include "ModelObserver.h"

class CCommand;
class CVK08Data;
class CVelkora08Doc;
class wxSpinEvent;

// Controls of the form; the ids are those of the form's template.
constexpr int IDC_BASE_TITLE = 1005;
constexpr int IDC_BASE_SUBTITLE = 1006;
constexpr int IDC_BASE_USER = 1007;
constexpr int IDC_BASE_STORIES = 1017;
constexpr int IDC_BASE_STORIES_SPIN = 1018;
constexpr int IDC_BASE_MASSES_AS_STORIES = 1024;
constexpr int IDC_BASE_MASSES_LABEL = 1044;
constexpr int IDC_BASE_MASSES = 1009;
constexpr int IDC_BASE_MASSES_SPIN = 1010;
constexpr int IDC_BASE_GROUPS_AS_MASSES = 1025;
constexpr int IDC_BASE_GROUPS_LABEL = 1045;
constexpr int IDC_BASE_GROUPS = 1011;
constexpr int IDC_BASE_GROUPS_SPIN = 1012;
constexpr int IDC_BASE_FRAMES_X = 1019;
constexpr int IDC_BASE_FRAMES_X_SPIN = 1020;
constexpr int IDC_BASE_FRAMES_Y = 1021;
constexpr int IDC_BASE_FRAMES_Y_SPIN = 1022;
constexpr int IDC_BASE_MSS = 1023;
constexpr int IDC_BASE_MSS_SPIN = 1026;
constexpr int IDC_BASE_SWAY_X_LABEL = 1107;
constexpr int IDC_BASE_SWAY_X = 1027;
constexpr int IDC_BASE_SWAY_X_SPIN = 1028;
constexpr int IDC_BASE_SWAY_Y_LABEL = 1108;
constexpr int IDC_BASE_SWAY_Y = 1029;
constexpr int IDC_BASE_SWAY_Y_SPIN = 1030;
constexpr int IDC_BASE_BASE_MSS_LABEL = 1109;
constexpr int IDC_BASE_BASE_MSS = 1031;
constexpr int IDC_BASE_BASE_MSS_SPIN = 1032;
constexpr int IDC_BASE_ROCK_X = 1043;
constexpr int IDC_BASE_ROCK_Y = 1034;
constexpr int IDC_BASE_GRID_X_AS_FRAMES_Y = 1033;
constexpr int IDC_BASE_GRID_X_LABEL = 1046;
constexpr int IDC_BASE_GRID_X = 1037;
constexpr int IDC_BASE_GRID_X_SPIN = 1038;
constexpr int IDC_BASE_GRID_Y_AS_FRAMES_X = 1035;
constexpr int IDC_BASE_GRID_Y_LABEL = 1047;
constexpr int IDC_BASE_GRID_Y = 1039;
constexpr int IDC_BASE_GRID_Y_SPIN = 1040;
constexpr int IDC_BASE_GRID_Z_AS_STORIES = 1036;
constexpr int IDC_BASE_GRID_Z_LABEL = 1048;
constexpr int IDC_BASE_GRID_Z = 1041;
constexpr int IDC_BASE_GRID_Z_SPIN = 1042;
constexpr int IDC_BASE_MODE = 1106;
// The unit system of the data: choice 0 kN and cm, 1 tf and cm.
constexpr int IDC_BASE_UNIT = 1110;

// A form that scrolls: in a small window every field can still be reached.
class CBase1View : public wxScrolledWindow, public CModelObserver {
 public:
  CBase1View(wxWindow* parent, CVelkora08Doc* document);
  ~CBase1View() override;
  CBase1View(const CBase1View&) = delete;
  CBase1View& operator=(const CBase1View&) = delete;

  void OnModelUpdate(CUpdateSender* sender, int kind, CCommand* command) override { OnUpdate(sender, kind, command); }
  void OnOwnEditTaken(CVK08Data* copy, uint64_t before, uint64_t after) override {
    if (copy == model_) step_.Followed(before, after);
  }
  // Loads the document's model and fills the form; names the frame and gives it the document.
  virtual void OnInitialUpdate();
  virtual void OnActivateView(bool activate);
  virtual void OnUpdate(CUpdateSender* sender, int hint, CCommand* command);
  // The copy, cut and paste commands of the program; true when handled.
  bool OnCommand(int id);
  // Focuses the view and, for MENUINDEX 0, 1 or 2, the title, subtitle or user edit with its
  // whole text selected.
  void FocusTextField(int menuIndex);

  void FillForm();
  void UpdateEnableStates();

  CVelkora08Doc* GetDocument() const { return document_; }
  CVK08Data* GetModelCopy() const { return model_; }
  const std::string& GetTitle() const { return title_; }
  bool IsReady() const { return ready_; }

 private:
  void Build();
  void OnTextLeft(int id);
  void OnCountLeft(int id);
  void OnSpin(int spinId, int step);
  void OnSameAs(int id);
  void OnRocking(int id);
  void OnUnitChosen();
  void OnCharHook(wxKeyEvent& event);

  // Applies an accepted count n of the edit `id` to the copy and submits it.
  void ApplyCount(int id, int n);
  int CurrentCount(int id) const;
  void Submit(int kind, int flags);
  void SetCaption(const std::string& text);
  void ShowFrameCountRule();
  // Sizes the frames of a direction in the view's copy; the elements of new frames keep their
  // time histories.
  void SetFrameCount(int isX, int count);
  void SetMassCount(int count);
  // The mass count with the mode table and the masses' edit.
  void SetMassesWithModes(int count);
  // The element groups as many as the masses, when their box says so.
  void GroupsFollowMasses();
  // The flags of an edit that sets the mass count to `count`.
  int MassEditFlags(int count) const;

  bool Checked(int id) const;
  void SetNumber(int id, int value);
  void Enable(int id, bool enable);
  long BaseLong(int index) const;
  void SetBaseLong(int index, long value);

  CVelkora08Doc* document_;
  CVK08Data* model_;
  std::string title_ = "モデルの基本データ";
  bool ready_ = false;
  bool registered_ = false;
  // Where the form's copy stands against the model: a refresh that finds it current loads nothing.
  CModelStep step_;
};
