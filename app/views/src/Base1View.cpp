/*
 * Builds the form for a model's titles, units, counts and grid axes, and turns what is entered
 * there into document updates. The view works on model_, a private copy: a handler compares its
 * control with that copy, changes the copy and passes it on through Submit. Changes made elsewhere
 * arrive in OnUpdate, which copies them into model_ and refills the controls, and which skips the
 * updates this view sent. While ready_ is false, leaving an edit commits nothing, so code can
 * write dependent counts into their edits. Counts tied together by a same-as box are changed
 * together and submitted once under a combined kind.
 */
#include "Base1View.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

#include "Command.h"
#include "DocHost.h"
#include "Lodric.h"
#include "ModelGridView.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "platform/ui/wxtext.h"

namespace {

// Each count edit with its spin and the counts it takes.
struct CountField {
  int edit;
  int spin;
  // Both limits are themselves allowed. A typed number outside them is refused, while a spin step
  // is held at the nearer one.
  int minimum;
  int maximum;
};

// clang-format off
constexpr CountField kCounts[] = {
    {IDC_BASE_STORIES, IDC_BASE_STORIES_SPIN, 1, 50},   {IDC_BASE_MASSES, IDC_BASE_MASSES_SPIN, 1, 150},
    {IDC_BASE_GROUPS, IDC_BASE_GROUPS_SPIN, 0, 50},     {IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_X_SPIN, 0, 50},
    {IDC_BASE_FRAMES_Y, IDC_BASE_FRAMES_Y_SPIN, 0, 50}, {IDC_BASE_MSS, IDC_BASE_MSS_SPIN, 0, 250},
    {IDC_BASE_SWAY_X, IDC_BASE_SWAY_X_SPIN, 0, 250},    {IDC_BASE_SWAY_Y, IDC_BASE_SWAY_Y_SPIN, 0, 250},
    {IDC_BASE_BASE_MSS, IDC_BASE_BASE_MSS_SPIN, 0, 250}, {IDC_BASE_GRID_X, IDC_BASE_GRID_X_SPIN, 0, 100},
    {IDC_BASE_GRID_Y, IDC_BASE_GRID_Y_SPIN, 0, 100},    {IDC_BASE_GRID_Z, IDC_BASE_GRID_Z_SPIN, 0, 100},
};
// clang-format on

const CountField* FieldOfEdit(int id) {
  for (const CountField& f : kCounts)
    if (f.edit == id) return &f;
  return nullptr;
}

const CountField* FieldOfSpin(int id) {
  for (const CountField& f : kCounts)
    if (f.spin == id) return &f;
  return nullptr;
}

// The same-as boxes and the long of the base data's own record each stores its state in.
struct SameAs {
  int box;
  int slot;
};
// FillForm reads this table side by side with its own array of equal counts, so the order of the
// entries must stay the same in both.
constexpr SameAs kSameAs[] = {{IDC_BASE_MASSES_AS_STORIES, 5},
                              {IDC_BASE_GROUPS_AS_MASSES, 6},
                              {IDC_BASE_GRID_X_AS_FRAMES_Y, 9},
                              {IDC_BASE_GRID_Y_AS_FRAMES_X, 10},
                              {IDC_BASE_GRID_Z_AS_STORIES, 11}};

// Grid axes that follow another count, and the kind that carries both.
struct AxisFollow {
  int box;
  // Grid axes are numbered 0 for X, 1 for Y and 2 for Z.
  int axis;
  int source;
  int edit;
  int kind;
};
// X and Y cross over: the X grid axes follow the number of Y frames, and the Y axes that of the X
// frames.
constexpr AxisFollow kAxisFollows[] = {
    {IDC_BASE_GRID_X_AS_FRAMES_Y, 0, IDC_BASE_FRAMES_Y, IDC_BASE_GRID_X, UPDATE_FRAM2_Y},
    {IDC_BASE_GRID_Y_AS_FRAMES_X, 1, IDC_BASE_FRAMES_X, IDC_BASE_GRID_Y, UPDATE_FRAM2_X},
    {IDC_BASE_GRID_Z_AS_STORIES, 2, IDC_BASE_STORIES, IDC_BASE_GRID_Z, UPDATE_KAI2}};

// The three title lines: string slot of the base data and the flags of their edit.
struct TextField {
  int edit;
  int slot;
  int flags;
};
constexpr TextField kTexts[] = {{IDC_BASE_TITLE, 0, UPDATE_FLAGS_TREE_WAIT},
                                {IDC_BASE_SUBTITLE, 1, UPDATE_FLAGS_TREE_WAIT},
                                {IDC_BASE_USER, 2, UPDATE_FLAG_TREE}};

// Leading blanks and a sign, digits up to the first other character; no digits read 0.
int ReadNumber(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

// model_ belongs to this view and is deleted in the destructor; the document's own model is only
// copied from.
CBase1View::CBase1View(wxWindow* parent, CVelkora08Doc* document)
    : wxScrolledWindow(parent, wxID_ANY), document_(document), model_(CreateVK08Data(-1)) {
  SetScrollRate(8, 8);
  Build();
  Bind(wxEVT_CHAR_HOOK, &CBase1View::OnCharHook, this);
}

// Takes the view off the document's list first, if it was ever put on it, so that no update can
// reach a copy already deleted.
CBase1View::~CBase1View() {
  if (registered_ && document_) document_->RemoveView(this);
  DeleteVK08Data(model_);
}

// ---- the form's controls ----

void CBase1View::Build() {
  using plat::ui::ToWx;
  auto label = [&](wxWindow* parent, int id, const char* text) { return new wxStaticText(parent, id, ToWx(text)); };
  auto text = [&](wxWindow* parent, int id, int width) {
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1));
    // An edit is committed when it loses the focus, not on each key. Skip lets the control do its
    // own focus handling, which it needs to keep working properly.
    edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
      event.Skip();
      if (FieldOfEdit(id))
        OnCountLeft(id);
      else
        OnTextLeft(id);
    });
    return edit;
  };
  // Each group is a grid of rows: a label with its edit (and spin), or a box across the row.
  struct Rows {
    wxWindow* parent;
    wxGridBagSizer* grid;
    int row = 0;
  };
  auto check = [&](Rows& rows, int id, const char* caption) {
    rows.grid->Add(new wxCheckBox(rows.parent, id, ToWx(caption)), wxGBPosition(rows.row++, 0), wxGBSpan(1, 2),
                   wxALL, 3);
  };
  auto countRow = [&](Rows& rows, int labelId, const char* caption, int edit, int spin) {
    // The label and the line of edit and spin share one row number; it moves on only when the
    // second cell is added.
    rows.grid->Add(label(rows.parent, labelId, caption), wxGBPosition(rows.row, 0), wxDefaultSpan,
                   wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(text(rows.parent, edit, 60), 0, wxALIGN_CENTER_VERTICAL);
    auto* button = new wxSpinButton(rows.parent, spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The spin keeps no value of its own: each press steps the edit's count.
    button->SetRange(-1000, 1000);
    button->SetValue(0);
    line->Add(button, 0, wxALIGN_CENTER_VERTICAL);
    rows.grid->Add(line, wxGBPosition(rows.row++, 1), wxDefaultSpan, wxALL, 3);
  };
  auto group = [&](const char* caption) {
    // The static box becomes the parent of the group's controls, so they are children of the frame
    // drawn around them.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(caption));
    return std::make_pair(box, Rows{box->GetStaticBox(), new wxGridBagSizer(2, 4)});
  };

  auto* main = new wxBoxSizer(wxVERTICAL);

  // No label takes a key of the menu bar (F, E, V, C, T, W, H): Alt and that key would alternate
  // between the menu and the label.
  auto [titles, titleRows] = group("タイトルなど");
  const std::pair<int, const char*> titleFields[] = {
      {IDC_BASE_TITLE, "タイトル(&I)："}, {IDC_BASE_SUBTITLE, "サブタイトル(&S)："}, {IDC_BASE_USER, "利用者(&U)："}};
  for (const auto& [id, caption] : titleFields) {
    titleRows.grid->Add(label(titleRows.parent, wxID_ANY, caption), wxGBPosition(titleRows.row, 0), wxDefaultSpan,
                        wxALIGN_CENTER_VERTICAL | wxALL, 3);
    titleRows.grid->Add(text(titleRows.parent, id, 420), wxGBPosition(titleRows.row++, 1), wxDefaultSpan,
                        wxEXPAND | wxALL, 3);
  }
  titleRows.grid->Add(label(titleRows.parent, wxID_ANY, "単位系(&N)："), wxGBPosition(titleRows.row, 0), wxDefaultSpan,
                      wxALIGN_CENTER_VERTICAL | wxALL, 3);
  auto* unit = new wxChoice(titleRows.parent, IDC_BASE_UNIT);
  // The order matters: index 0 is kN and index 1 is tf, as FillForm and OnUnitChosen assume.
  unit->Append(ToWx("kN・cm系（力 kN、長さ cm）"));
  unit->Append(ToWx("tf・cm系（力 tf、長さ cm）"));
  unit->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnUnitChosen(); });
  titleRows.grid->Add(unit, wxGBPosition(titleRows.row++, 1), wxDefaultSpan, wxALL, 3);
  titleRows.grid->AddGrowableCol(1);
  titles->Add(titleRows.grid, 1, wxEXPAND);
  main->Add(titles, 0, wxEXPAND | wxALL, 6);

  auto [upper, upperRows] = group("上部構造");
  countRow(upperRows, wxID_ANY, "階数(&K)：", IDC_BASE_STORIES, IDC_BASE_STORIES_SPIN);
  check(upperRows, IDC_BASE_MASSES_AS_STORIES, "質点（剛床）数は階数と同じ(&A)");
  countRow(upperRows, IDC_BASE_MASSES_LABEL, "質点数(&P)：", IDC_BASE_MASSES, IDC_BASE_MASSES_SPIN);
  check(upperRows, IDC_BASE_GROUPS_AS_MASSES, "要素群の数は質点数と同じ(&B)");
  countRow(upperRows, IDC_BASE_GROUPS_LABEL, "要素群の数(&L)：", IDC_BASE_GROUPS, IDC_BASE_GROUPS_SPIN);
  countRow(upperRows, wxID_ANY, "Xフレーム(&X)：", IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_X_SPIN);
  countRow(upperRows, wxID_ANY, "Yフレーム(&Y)：", IDC_BASE_FRAMES_Y, IDC_BASE_FRAMES_Y_SPIN);
  countRow(upperRows, wxID_ANY, "MSS要素数（&M)：", IDC_BASE_MSS, IDC_BASE_MSS_SPIN);
  upper->Add(upperRows.grid, 1, wxEXPAND);

  auto [base, baseRows] = group("基礎部");
  countRow(baseRows, IDC_BASE_SWAY_X_LABEL, "X方向スウェイ要素数(&Q)：", IDC_BASE_SWAY_X, IDC_BASE_SWAY_X_SPIN);
  countRow(baseRows, IDC_BASE_SWAY_Y_LABEL, "Y方向スウェイ要素数(&D)：", IDC_BASE_SWAY_Y, IDC_BASE_SWAY_Y_SPIN);
  countRow(baseRows, IDC_BASE_BASE_MSS_LABEL, "基礎部MSS要素数(&G)：", IDC_BASE_BASE_MSS, IDC_BASE_BASE_MSS_SPIN);
  check(baseRows, IDC_BASE_ROCK_X, "X方向ロッキングを入力(&R)");
  check(baseRows, IDC_BASE_ROCK_Y, "Y方向ロッキングを入力(&O)");
  base->Add(baseRows.grid, 1, wxEXPAND);

  auto [axes, axisRows] = group("グリッド軸");
  check(axisRows, IDC_BASE_GRID_X_AS_FRAMES_Y, "X方向グリット軸数はY方向フレーム数と同じ(&1)");
  countRow(axisRows, IDC_BASE_GRID_X_LABEL, "X方向グリット軸数(&2)：", IDC_BASE_GRID_X, IDC_BASE_GRID_X_SPIN);
  check(axisRows, IDC_BASE_GRID_Y_AS_FRAMES_X, "Y方向グリット軸数はX方向フレーム数と同じ(&3)");
  countRow(axisRows, IDC_BASE_GRID_Y_LABEL, "Y方向グリッド軸数(&4)：", IDC_BASE_GRID_Y, IDC_BASE_GRID_Y_SPIN);
  check(axisRows, IDC_BASE_GRID_Z_AS_STORIES, "Z方向グリット軸数は階数と同じ(&5)");
  countRow(axisRows, IDC_BASE_GRID_Z_LABEL, "Z方向グリッド軸数(&6)：", IDC_BASE_GRID_Z, IDC_BASE_GRID_Z_SPIN);
  axes->Add(axisRows.grid, 1, wxEXPAND);

  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(base, 0, wxEXPAND | wxBOTTOM, 6);
  right->Add(axes, 0, wxEXPAND);
  columns->Add(upper, 0, wxRIGHT, 6);
  columns->Add(right, 0);
  main->Add(columns, 0, wxLEFT | wxRIGHT, 6);
  // Starts empty and gets its text from FillForm when the base data carry the mode bit.
  main->Add(label(this, IDC_BASE_MODE, ""), 0, wxALL, 9);
  SetSizer(main);

  // The veto keeps the button's own value at 0. Otherwise it would drift with each press and stop
  // reporting once it got to an end of its range.
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
    OnSpin(event.GetId(), 1);
    event.Veto();
  });
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
    OnSpin(event.GetId(), -1);
    event.Veto();
  });
  // Checkbox events rise from the boxes to the view, so one handler serves them all: the two
  // rocking boxes create or remove data, and the others tie counts together.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
    if (event.GetId() == IDC_BASE_ROCK_X || event.GetId() == IDC_BASE_ROCK_Y)
      OnRocking(event.GetId());
    else
      OnSameAs(event.GetId());
  });
}

// A box that cannot be found counts as cleared.
bool CBase1View::Checked(int id) const {
  auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
  return box && box->IsChecked();
}

// ChangeValue raises no text event, so a number written by code does not look like typing.
void CBase1View::SetNumber(int id, int value) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) edit->ChangeValue(wxString::Format("%d", value));
}

void CBase1View::Enable(int id, bool enable) {
  if (wxWindow* window = FindWindow(id)) window->Enable(enable);
}

// Reads 0 when the model has no base data, which callers treat as "not set".
long CBase1View::BaseLong(int index) const {
  CData2Ext* base = GetVK08BaseData(model_);
  return base ? GetCData2LongData(AsCData2(base), index) : 0;
}

void CBase1View::SetBaseLong(int index, long value) {
  CData2Ext* base = GetVK08BaseData(model_);
  if (!base) return;
  // Base data of older files may end before the slot.
  if (GetCData2ArraySize(AsCData2(base), CDATA2_ARRAY_LONG) <= index) SetCData2LongArray(AsCData2(base), index + 1);
  SetCData2LongData(AsCData2(base), index, value);
}

// ---- filling ----

int CBase1View::CurrentCount(int id) const {
  // Frames, sway and rocking take 1 for X and 0 for Y, whereas grid axes take 0 for X and 1 for Y.
  // The two conventions must not be mixed up when a case is added.
  switch (id) {
    case IDC_BASE_STORIES: return GetVK08KaiDataNum(model_);
    case IDC_BASE_MASSES: return GetVK08FlorDataNum(model_);
    case IDC_BASE_GROUPS: return GetVK08ElmGroupDataNum(model_);
    case IDC_BASE_FRAMES_X: return GetVK08FramDataNum(model_, 1);
    case IDC_BASE_FRAMES_Y: return GetVK08FramDataNum(model_, 0);
    case IDC_BASE_MSS: return GetVK08MssDataNum(model_);
    case IDC_BASE_SWAY_X: return GetVK08SwayDataNum(model_, 1);
    case IDC_BASE_SWAY_Y: return GetVK08SwayDataNum(model_, 0);
    case IDC_BASE_BASE_MSS: return GetVK08BaseMssDataNum(model_);
    case IDC_BASE_GRID_X: return GetVK08GridDataNum(model_, 0);
    case IDC_BASE_GRID_Y: return GetVK08GridDataNum(model_, 1);
    case IDC_BASE_GRID_Z: return GetVK08GridDataNum(model_, 2);
  }
  // An id that is not one of the count edits reads as 0.
  return 0;
}

// Writes the whole copy into the controls. ready_ is false meanwhile, so an edit that loses the
// focus along the way does not commit a half-filled form.
void CBase1View::FillForm() {
  ready_ = false;
  CData2Ext* base = GetVK08BaseData(model_);
  for (const TextField& field : kTexts) {
    const std::string text = base ? CData2Text(AsCData2(base), field.slot) : std::string();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(field.edit))) edit->ChangeValue(plat::ui::ToWx(text));
  }
  for (const CountField& field : kCounts) SetNumber(field.edit, CurrentCount(field.edit));
  if (auto* unit = dynamic_cast<wxChoice*>(FindWindow(IDC_BASE_UNIT))) {
    // What the copy says; data that says nothing is in the units its solver input said.
    const long said = BaseLong(MODEL_BASE_UNIT_SLOT);
    // Starts from the document's unit system and lets a unit stored in the copy override it. A
    // stored value that is neither of the two leaves the document's answer in place.
    int system = document_ ? document_->GetUnitSystem() : 0;
    if (said == MODEL_UNIT_KN) system = 0;
    if (said == MODEL_UNIT_TF) system = 1;
    unit->SetSelection(system == 1 ? 1 : 0);
  }

  const int stories = CurrentCount(IDC_BASE_STORIES);
  for (int id : {IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_X_SPIN, IDC_BASE_FRAMES_Y, IDC_BASE_FRAMES_Y_SPIN, IDC_BASE_MSS,
                 IDC_BASE_MSS_SPIN})
    Enable(id, stories > 0);

  // A box shows its stored state, or that the two counts are equal anyway.
  const bool equal[] = {stories == CurrentCount(IDC_BASE_MASSES), stories == CurrentCount(IDC_BASE_GROUPS),
                        CurrentCount(IDC_BASE_GRID_X) == CurrentCount(IDC_BASE_FRAMES_Y),
                        CurrentCount(IDC_BASE_GRID_Y) == CurrentCount(IDC_BASE_FRAMES_X),
                        stories == CurrentCount(IDC_BASE_GRID_Z)};
  // With 5 storeys and 5 masses the first box shows ticked even when its slot holds 0. The slot
  // itself is not changed here, and OnSameAs allows for that difference.
  for (size_t i = 0; i < std::size(kSameAs); ++i)
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kSameAs[i].box)))
      box->SetValue(BaseLong(kSameAs[i].slot) != 0 || equal[i]);
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IDC_BASE_ROCK_X)))
    box->SetValue(GetVK08RockDataNum(model_, 1) != 0);
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IDC_BASE_ROCK_Y)))
    box->SetValue(GetVK08RockDataNum(model_, 0) != 0);

  // Has to follow the boxes, since it decides from their ticks which edits can be used.
  UpdateEnableStates();

  CFrameServices* frame = document_ ? document_->GetFrame() : nullptr;
  // Bit 0 of long 3 marks the mode. Without it the frame's indicator is overwritten with blanks,
  // so that the text from another state does not stay there.
  if (BaseLong(3) & 1) {
    if (wxWindow* mode = FindWindow(IDC_BASE_MODE)) mode->SetLabel(plat::ui::ToWx("Damperonモード"));
    if (frame) frame->SetModeIndicator("Damperonモードで実行しています。");
  } else if (frame) {
    frame->SetModeIndicator(std::string(13, ' '));
  }
  ready_ = true;
}

// Works in layers, later ones overriding earlier ones: first the edits tied to a ticked box, then
// either the mode bit or the storey count. The order counts because some ids would otherwise be
// enabled again.
void CBase1View::UpdateEnableStates() {
  const std::pair<int, std::vector<int>> followers[] = {
      {IDC_BASE_MASSES_AS_STORIES, {IDC_BASE_MASSES, IDC_BASE_MASSES_SPIN}},
      {IDC_BASE_GROUPS_AS_MASSES, {IDC_BASE_GROUPS, IDC_BASE_GROUPS_SPIN}},
      {IDC_BASE_GRID_X_AS_FRAMES_Y, {IDC_BASE_GRID_X_LABEL, IDC_BASE_GRID_X, IDC_BASE_GRID_X_SPIN}},
      {IDC_BASE_GRID_Y_AS_FRAMES_X, {IDC_BASE_GRID_Y_LABEL, IDC_BASE_GRID_Y, IDC_BASE_GRID_Y_SPIN}},
      {IDC_BASE_GRID_Z_AS_STORIES, {IDC_BASE_GRID_Z_LABEL, IDC_BASE_GRID_Z, IDC_BASE_GRID_Z_SPIN}},
  };
  // An edit and its spin can be used only while the box that ties them is cleared.
  for (const auto& [box, ids] : followers)
    for (int id : ids) Enable(id, !Checked(box));

  if (BaseLong(3) & 1) {
    // The isolation-design data come from the sibling product: their springs and frames stay.
    for (int id : {IDC_BASE_SWAY_X, IDC_BASE_SWAY_X_SPIN, IDC_BASE_SWAY_Y, IDC_BASE_SWAY_Y_SPIN, IDC_BASE_BASE_MSS,
                   IDC_BASE_BASE_MSS_SPIN, IDC_BASE_ROCK_X, IDC_BASE_ROCK_Y, IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_X_SPIN,
                   IDC_BASE_FRAMES_Y, IDC_BASE_FRAMES_Y_SPIN})
      Enable(id, false);
    // Leaves before the storey rule below, which would enable the frame edits again as soon as
    // there is a storey.
    return;
  }
  // Without storeys there is nothing for frames or base springs to refer to, so the frame edits
  // and the sway labels are greyed.
  const bool stories = CurrentCount(IDC_BASE_STORIES) > 0;
  for (int id : {IDC_BASE_SWAY_X_LABEL, IDC_BASE_SWAY_Y_LABEL, IDC_BASE_BASE_MSS_LABEL, IDC_BASE_FRAMES_X,
                 IDC_BASE_FRAMES_X_SPIN, IDC_BASE_FRAMES_Y, IDC_BASE_FRAMES_Y_SPIN})
    Enable(id, stories);
}

// ---- lifecycle ----

void CBase1View::OnInitialUpdate() {
  // Attaching comes first, because it supplies the document that the update below copies from.
  // That call has the same arguments as the refresh before a save, so it loads the model unless
  // step_ already matches its revision.
  AttachFormView(this, this, document_, registered_, title_);
  OnUpdate(nullptr, UPDATE_RELOAD, nullptr);
  Layout();
}

void CBase1View::OnActivateView(bool activate) {
  if (activate) SetCaption(title_);
}

void CBase1View::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  // The view's own submissions come back here too. model_ already holds those changes, so there is
  // nothing to copy.
  if (sender == static_cast<CUpdateSender*>(this)) return;
  if (hint == UPDATE_RELOAD) {
    // The refresh before a save: an edit that the frame's focus ended was handed over as it
    // ended, and a copy that matches the model has nothing to load.
    const bool current = document_ && step_.Matches(document_->ModelRevision());
    if (sender == nullptr && command == nullptr && current) return;
    if (document_ && document_->GetModel()) {
      // A reload replaces the whole copy and then records the model's revision, by which a later
      // refresh can tell that nothing needs loading.
      CopyVK08Data(document_->GetModel(), model_);
      step_.Matched(document_->ModelRevision());
    }
    FillForm();
    return;
  }
  if (!command) return;
  // Takes over only the part that the command changed. step_ moves on just when something was
  // copied and the hint is not UPDATE_NEW; otherwise the copy is not taken to match the new
  // revision, and the next refresh loads it in full.
  if (command->GetLastSource() && command->CopyPart(command->GetLastSource(), model_, 0) != 0 && document_ &&
      hint != UPDATE_NEW) {
    const auto [before, after] = document_->ChangeBroadcast();
    step_.Followed(before, after);
  }
  // Refilled even when no part was copied, so the controls always show what model_ holds.
  FillForm();
}

void CBase1View::FocusTextField(int menuIndex) {
  SetFocus();
  static const int kFields[] = {IDC_BASE_TITLE, IDC_BASE_SUBTITLE, IDC_BASE_USER};
  // Any other index leaves the focus on the view itself and selects nothing.
  if (menuIndex < 0 || menuIndex > 2) return;
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kFields[menuIndex]))) {
    edit->SetFocus();
    // The pair -1, -1 selects the whole text, so typing replaces it.
    edit->SetSelection(-1, -1);
  }
}

bool CBase1View::OnCommand(int id) {
  if (id != ID_EDIT_COPY && id != ID_EDIT_CUT && id != ID_EDIT_PASTE) return false;
  // Only an edit takes the clipboard commands.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindFocus())) {
    if (id == ID_EDIT_COPY) edit->Copy();
    if (id == ID_EDIT_CUT) edit->Cut();
    if (id == ID_EDIT_PASTE) edit->Paste();
  }
  // The three commands count as handled even when no edit has the focus.
  return true;
}

void CBase1View::OnCharHook(wxKeyEvent& event) {
  // Enter moves on as Tab does; Esc does nothing (it would close nothing here).
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    // Moving on takes the focus from the current edit, which commits it; Enter therefore stores a
    // value exactly as Tab does.
    if (wxWindow* focus = FindFocus()) focus->Navigate(wxNavigationKeyEvent::IsForward);
    return;
  }
  if (event.GetKeyCode() == WXK_ESCAPE) return;
  // Passing on every other key is needed, since a key kept here would never get to the edits.
  event.Skip();
}

// ---- edits ----

void CBase1View::Submit(int kind, int flags) {
  if (document_) document_->UpdateModel(this, model_, kind, -1, -1, -1, flags);
}

void CBase1View::SetCaption(const std::string& text) {
  if (document_ && document_->GetFrame()) document_->GetFrame()->SetCaptionText(text);
}

// Commits a title line that has lost the focus.
void CBase1View::OnTextLeft(int id) {
  if (!ready_) return;
  for (const TextField& field : kTexts) {
    if (field.edit != id) continue;
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    CData2Ext* base = GetVK08BaseData(model_);
    if (!edit || !base) return;
    const std::string typed = plat::ui::FromWx(edit->GetValue());
    // Unchanged text is not submitted, so merely tabbing through the lines changes nothing in the
    // document.
    if (typed == CData2Text(AsCData2(base), field.slot)) return;
    SetCData2StrData(AsCData2(base), field.slot, typed.c_str());
    Submit(UPDATE_BASE, field.flags);
  }
}

void CBase1View::OnUnitChosen() {
  auto* unit = dynamic_cast<wxChoice*>(FindWindow(IDC_BASE_UNIT));
  if (!ready_ || !unit) return;
  const long said = unit->GetSelection() == 1 ? MODEL_UNIT_TF : MODEL_UNIT_KN;
  // Compared with the stored slot and not with the unit on display. Data that name no unit hold
  // neither value, so a choice is stored even when it agrees with what the form was already
  // showing.
  if (said == BaseLong(MODEL_BASE_UNIT_SLOT)) return;
  SetBaseLong(MODEL_BASE_UNIT_SLOT, said);
  Submit(UPDATE_BASE, 0);
  // The numbers typed so far are taken in the new unit as they stand.
  SetCaption("単位系を変更しました。入力済みの数値は換算されません");
}

// Sizes the frame table and then prepares just the added frames: going from 3 to 5 handles indexes
// 3 and 4. When the number falls or stays the same, the loop does not run.
void CBase1View::SetFrameCount(int isX, int count) {
  const int before = GetVK08FramDataNum(model_, isX);
  SetVK08FramDataItemNum(model_, isX, count);
  for (int f = before; f < GetVK08FramDataNum(model_, isX); ++f) KeepHistoriesOfNewElements(model_, isX, f, 0);
}

// Growing, or having no document, only sizes the floor table. Going from 8 floors to 6 first
// fetches the document's tables and then deletes index 7 and index 6, working down from the top so
// that the remaining floors keep their numbers.
void CBase1View::SetMassCount(int count) {
  CVK08Data* document = document_ ? document_->GetModel() : nullptr;
  if (count >= GetVK08FlorDataNum(model_) || !document) {
    SetVK08FlorDataItemNum(model_, count);
    return;
  }
  // Floors come off the top as a deleted storey does: the groups, frame elements, multi-shear
  // springs and panels on them go too, and the rest keep their floors. Those tables are taken
  // from the document as they stand; the stories keep their own count.
  CopyVK08DataStoreyTables(document, model_);
  while (GetVK08FlorDataNum(model_) > count) DeleteVK08Storey(model_, GetVK08FlorDataNum(model_) - 1);
  // Brings the storeys back after the deletions, so that a smaller number of masses does not
  // shorten the building. A caller that wants another storey count must set it after this.
  CopyVK08DataKai(document, model_);
}

// Keeps the mode table as long as the floor table and shows the number in its edit. Callers clear
// ready_ first, so that the edit does not commit itself.
void CBase1View::SetMassesWithModes(int count) {
  SetMassCount(count);
  SetVK08ModeDataFlorNum(model_, count);
  SetNumber(IDC_BASE_MASSES, count);
}

void CBase1View::GroupsFollowMasses() {
  if (!Checked(IDC_BASE_GROUPS_AS_MASSES)) return;
  const int masses = GetVK08FlorDataNum(model_);
  // The element groups are sized with both their own number and the number of floors, which here
  // are the same.
  SetVK08ElmGroupDataItemNum(model_, masses, masses);
  SetNumber(IDC_BASE_GROUPS, masses);
}

// Has to be asked before the masses change, because it compares against the count still in model_.
// With 8 masses, a request for 6 gives the structure flags, while 8 or 9 gives the lighter ones;
// asked afterwards, it would always give the lighter ones.
int CBase1View::MassEditFlags(int count) const {
  // Fewer masses take the tables that name the removed floors with them: the document copies
  // those too, and the tree is built again.
  return count < GetVK08FlorDataNum(model_) ? UPDATE_FLAGS_STRUCTURE : UPDATE_FLAGS_TREE_WAIT;
}

// Shows the rule only while X frames, Y frames and MSS elements are all 0. A single one above 0
// clears the caption.
void CBase1View::ShowFrameCountRule() {
  const bool none = CurrentCount(IDC_BASE_FRAMES_X) == 0 && CurrentCount(IDC_BASE_FRAMES_Y) == 0 &&
                    CurrentCount(IDC_BASE_MSS) == 0;
  SetCaption(none ? "Xフレーム、Yフレーム、MSS要素数のいずれかは0以上でなければなりません" : "");
}

// Commits a count whose edit lost the focus or was stepped by its spin. Text without digits reads
// as 0, which the storeys and masses refuse because their minimum is 1.
void CBase1View::OnCountLeft(int id) {
  if (!ready_) return;
  const CountField* field = FieldOfEdit(id);
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id));
  if (!field || !edit) return;
  const int n = ReadNumber(plat::ui::FromWx(edit->GetValue()));
  const int current = CurrentCount(id);
  const bool frames = id == IDC_BASE_FRAMES_X || id == IDC_BASE_FRAMES_Y;
  if (n == current) {
    // The model stays untouched and only the text is tidied, so 007 turns into 7.
    SetNumber(id, n);
  } else if (n < field->minimum || n > field->maximum) {
    // Never stored: the edit shows the count again and keeps the focus, its text selected.
    SetNumber(id, current);
    // The focus is still on its way to another control while this handler runs, so taking it back
    // has to wait until the current event is done.
    CallAfter([edit] {
      edit->SetFocus();
      edit->SetSelection(-1, -1);
    });
    return;
  } else {
    ApplyCount(id, n);
    SetNumber(id, n);
  }
  if (frames) ShowFrameCountRule();
  // Going to or from 0 storeys changes which edits can be used; other counts have no such effect.
  if (id == IDC_BASE_STORIES) UpdateEnableStates();
}

// Expects n to be within the field's limits already. Each case changes model_ and submits once:
// under a combined kind if a ticked box takes other counts along, and under the count's own kind
// if not.
void CBase1View::ApplyCount(int id, int n) {
  // Dependent counts are written into their edits while the form is not ready, so that their
  // own commit does not run on the way.
  auto follow = [&](const std::function<void()>& change, int kind, int flags) {
    ready_ = false;
    change();
    Submit(kind, flags);
    ready_ = true;
  };
  switch (id) {
    case IDC_BASE_STORIES:
      // Any of the three boxes calls for the combined kind, even if only the groups follow. In
      // that case they are sized to the masses, which this edit leaves as they are.
      if (Checked(IDC_BASE_MASSES_AS_STORIES) || Checked(IDC_BASE_GRID_Z_AS_STORIES) ||
          Checked(IDC_BASE_GROUPS_AS_MASSES)) {
        const bool masses = Checked(IDC_BASE_MASSES_AS_STORIES);
        // The flags are an argument of this call and so are worked out before the change runs,
        // while model_ still has the old number of masses.
        follow(
            [&] {
              // The masses first: fewer of them bring the stories back from the document.
              if (masses) SetMassesWithModes(n);
              SetVK08KaiDataItemNum(model_, n);
              if (Checked(IDC_BASE_GRID_Z_AS_STORIES)) {
                SetVK08GridDataItemNum(model_, 2, n);
                SetNumber(IDC_BASE_GRID_Z, n);
              }
              // The groups follow the masses, as their box says, whatever the stories.
              GroupsFollowMasses();
            },
            UPDATE_KAI2, masses ? MassEditFlags(n) : UPDATE_FLAGS_TREE_WAIT);
      } else {
        SetVK08KaiDataItemNum(model_, n);
        Submit(UPDATE_KAI, 0);
      }
      break;
    case IDC_BASE_MASSES: {
      // The mode table is sized by the masses: the edit goes with the floors, element groups
      // and modes, so the document takes the modes too.
      follow(
          [&] {
            SetMassesWithModes(n);
            GroupsFollowMasses();
          },
          UPDATE_FLOR2, MassEditFlags(n));
      break;
    }
    case IDC_BASE_GROUPS:
      // The second number is the count of floors, which each group's data depend on, and not
      // another count of groups.
      SetVK08ElmGroupDataItemNum(model_, n, GetVK08FlorDataNum(model_));
      Submit(UPDATE_ELM_GROUP, 0);
      break;
    case IDC_BASE_FRAMES_X:
      // X frames drive the Y grid axes. When the box is ticked, both go out in one submission, so
      // the document never has one without the other.
      if (Checked(IDC_BASE_GRID_Y_AS_FRAMES_X)) {
        follow(
            [&] {
              SetVK08GridDataItemNum(model_, 1, n);
              SetNumber(IDC_BASE_GRID_Y, n);
              SetFrameCount(1, n);
            },
            UPDATE_FRAM2_X, UPDATE_FLAGS_TREE_WAIT);
      } else {
        SetFrameCount(1, n);
        Submit(UPDATE_FRAM_X, UPDATE_FLAGS_TREE_WAIT);
      }
      break;
    case IDC_BASE_FRAMES_Y:
      if (Checked(IDC_BASE_GRID_X_AS_FRAMES_Y)) {
        follow(
            [&] {
              SetFrameCount(0, n);
              SetVK08GridDataItemNum(model_, 0, n);
              SetNumber(IDC_BASE_GRID_X, n);
            },
            UPDATE_FRAM2_Y, UPDATE_FLAGS_TREE_WAIT);
      } else {
        SetFrameCount(0, n);
        Submit(UPDATE_FRAM_Y, UPDATE_FLAGS_TREE_WAIT);
      }
      break;
    case IDC_BASE_MSS:
      SetVK08MssDataItemNum(model_, n);
      Submit(UPDATE_MSS, UPDATE_FLAGS_TREE_WAIT);
      break;
    case IDC_BASE_SWAY_X:
      SetVK08SwayDataItemNum(model_, 1, n);
      Submit(UPDATE_SWAY_X, UPDATE_FLAGS_TREE_WAIT);
      break;
    case IDC_BASE_SWAY_Y:
      SetVK08SwayDataItemNum(model_, 0, n);
      Submit(UPDATE_SWAY_Y, UPDATE_FLAGS_TREE_WAIT);
      break;
    case IDC_BASE_BASE_MSS:
      SetVK08BaseMssDataItemNum(model_, n);
      Submit(UPDATE_BASE_MSS, UPDATE_FLAGS_TREE_WAIT);
      break;
    case IDC_BASE_GRID_X:
    case IDC_BASE_GRID_Y:
    case IDC_BASE_GRID_Z: {
      const int axis = id == IDC_BASE_GRID_X ? 0 : (id == IDC_BASE_GRID_Y ? 1 : 2);
      SetVK08GridDataItemNum(model_, axis, n);
      // The kinds of the three axes lie 10 apart, so Z, axis 2, is the X kind plus 20. Renumbering
      // them would break this.
      Submit(UPDATE_GRID_X + 10 * axis, 0);
      break;
    }
  }
}

void CBase1View::OnSpin(int spinId, int step) {
  const CountField* field = FieldOfSpin(spinId);
  auto* edit = field ? dynamic_cast<wxTextCtrl*>(FindWindow(field->edit)) : nullptr;
  if (!edit) return;
  // Steps from the number on display, even if it has not been committed. With 80 typed for the
  // storeys, a press up gives 81, which the next line brings back to 50.
  int value = ReadNumber(plat::ui::FromWx(edit->GetValue())) + step;
  value = std::max(field->minimum, std::min(field->maximum, value));
  SetNumber(field->edit, value);
  // Commits as if the edit had been left. The number is within its limits by now, so the refusal
  // there cannot happen.
  OnCountLeft(field->edit);
}

// Stores the state of a same-as box and, when it was ticked, brings the dependent count into line.
// Clearing a box leaves the counts as they are and submits only the base data.
void CBase1View::OnSameAs(int id) {
  int slot = -1;
  for (const SameAs& s : kSameAs)
    if (s.box == id) slot = s.slot;
  if (slot < 0) return;
  const int state = Checked(id) ? 1 : 0;
  // A box may be ticked merely because the counts are equal, with 0 in its slot. Clearing it then
  // changes nothing stored, so nothing is submitted and only the edits become usable.
  if (state != BaseLong(slot)) {
    ready_ = false;
    SetBaseLong(slot, state);
    const int stories = CurrentCount(IDC_BASE_STORIES);
    switch (id) {
      case IDC_BASE_MASSES_AS_STORIES: {
        // Worked out ahead of the change, for the same reason as in ApplyCount: afterwards the old
        // number of masses is gone.
        const int flags = state ? MassEditFlags(stories) : 0;
        if (state) {
          SetMassesWithModes(stories);
          GroupsFollowMasses();
        }
        Submit(state ? UPDATE_KAI2 : UPDATE_BASE, flags);
        break;
      }
      case IDC_BASE_GROUPS_AS_MASSES:
        if (state) {
          const int masses = CurrentCount(IDC_BASE_MASSES);
          SetVK08ElmGroupDataItemNum(model_, masses, masses);
          SetNumber(IDC_BASE_GROUPS, masses);
        }
        // Stories with their dependants: that part holds the base data with the box's state,
        // which the floor part alone would leave out of the document.
        Submit(state ? UPDATE_KAI2 : UPDATE_BASE, 0);
        break;
      default:
        // The three grid boxes differ only in the table's values. With 4 Y frames, ticking the X
        // box sets 4 X grid axes, shows 4 in their edit and submits under the kind for Y frames
        // with their axis.
        for (const AxisFollow& follow : kAxisFollows) {
          if (follow.box != id) continue;
          if (state) {
            const int n = CurrentCount(follow.source);
            SetVK08GridDataItemNum(model_, follow.axis, n);
            SetNumber(follow.edit, n);
          }
          Submit(state ? follow.kind : UPDATE_BASE, UPDATE_FLAGS_TREE_WAIT);
        }
        break;
    }
    ready_ = true;
  }
  // Needed even when the stored state did not change, since the tick alone decides whether the
  // dependent edits can be used.
  UpdateEnableStates();
}

// The box has no slot of its own: the number of rocking records, 1 or 0, is its state. Ticking it
// creates the record for that direction, and clearing it removes it.
void CBase1View::OnRocking(int id) {
  if (!ready_) return;
  const int isX = id == IDC_BASE_ROCK_X ? 1 : 0;
  const int state = Checked(id) ? 1 : 0;
  if (state == GetVK08RockDataNum(model_, isX)) return;
  SetVK08RockDataItemNum(model_, isX, state);
  Submit(isX ? UPDATE_ROCK_X : UPDATE_ROCK_Y, UPDATE_FLAGS_TREE_WAIT);
}
