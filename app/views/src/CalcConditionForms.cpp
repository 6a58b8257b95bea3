/*
 * Shows calculation conditions from a private copy of the building model and turns each accepted
 * change into a document edit. A form attaches itself to the document, copies its model, then
 * follows update broadcasts by copying the changed part and refilling its controls. In the other
 * direction a handler reads the controls, writes into the list header inside the copy and submits
 * the whole copy. Broadcasts of a form's own edits are ignored, so the copy must hold the new
 * value before it is submitted.
 */
#include "CalcConditionForms.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Command.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "ViewFrame.h"
#include "platform/ui/wxtext.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

constexpr int kMargin = 8;

wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, ToWx(text)); }

}  // namespace

// ---- CCalcConditionFormView ----

CCalcConditionFormView::CCalcConditionFormView(wxWindow* parent, CVelkora08Doc* document, std::string title,
                                               bool alwaysCopyPart)
    : wxScrolledWindow(parent, wxID_ANY),
      document_(document),
      model_(CreateVK08Data(-1)),
      title_(std::move(title)),
      alwaysCopyPart_(alwaysCopyPart) {
  // A scrolled window has no scrolling until it gets a nonzero rate, here 8 pixels a step both
  // ways.
  SetScrollRate(8, 8);
}

// The view leaves the document before its copy is deleted, so no broadcast can reach a form whose
// model is gone. A form that was never attached has nothing to remove.
CCalcConditionFormView::~CCalcConditionFormView() {
  if (registered_ && document_) document_->RemoveView(this);
  DeleteVK08Data(model_);
}

void CCalcConditionFormView::OnInitialUpdate() {
  // The destructor relies on registered_, and no other code in this class passes it on to be set.
  AttachFormView(this, this, document_, registered_, title_);
  OnUpdate(nullptr, UPDATE_RELOAD, nullptr);
  Layout();
}

// Three cases: an own edit is skipped, a reload takes the whole model, and any other hint needs a
// command and takes just the changed part where it can. Fill also runs when nothing was copied, so
// the controls fall back to what the copy holds.
void CCalcConditionFormView::OnUpdate(CUpdateSender* sender, int hint, CCommand* command) {
  // Submit passes this form as sender, and its copy already contains the edit.
  if (sender == static_cast<CUpdateSender*>(this)) return;
  CVK08Data* documentModel = document_ ? document_->GetModel() : nullptr;
  if (hint == UPDATE_RELOAD) {
    // The refresh before a save: a copy that matches the model has nothing to load.
    if (sender == nullptr && command == nullptr && documentModel && step_.Matches(document_->ModelRevision()))
      return;
    if (documentModel) {
      CopyVK08Data(documentModel, model_);
      step_.Matched(document_->ModelRevision());
    }
    Fill();
    return;
  }
  if (!command) return;
  if (alwaysCopyPart_ || GetVK08BaseData(model_)) {
    // The step moves on only when CopyPart returned nonzero and the hint is not UPDATE_NEW;
    // otherwise step_ is not told of the change.
    if (command->GetLastSource() && command->CopyPart(command->GetLastSource(), model_, 0) != 0 &&
        hint != UPDATE_NEW) {
      const auto [before, after] = document_->ChangeBroadcast();
      step_.Followed(before, after);
    }
  } else if (documentModel) {
    // Without base data in the copy there is no header to show values from, so the whole model is
    // taken instead of one part.
    CopyVK08Data(documentModel, model_);
    step_.Matched(document_->ModelRevision());
  }
  Fill();
}

// The click handler keeps a reference to `radio`, and `radio` keeps a pointer to `group`. Both
// must therefore outlive the buttons at a fixed address, which is why the forms hold their
// RadioGroups as members.
wxSizer* CCalcConditionFormView::AddRadioGroup(RadioGroup& radio, const CalcRadioGroup& group, const char* caption,
                                               const std::vector<const char*>& texts) {
  radio.group = &group;
  auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(caption));
  radio.buttons.Create(sizer->GetStaticBox(), sizer, group.ids, texts, [this, &radio] { OnGroupClicked(radio); });
  return sizer;
}

wxCheckBox* CCalcConditionFormView::AddCheckBox(wxWindow* parent, int id, const char* text) {
  auto* box = new wxCheckBox(parent, id, ToWx(text));
  box->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheckClicked(id); });
  return box;
}

// Answers false only for a child lying wholly inside the client area, so a partly hidden one still
// scrolls. In an area 300 pixels high, a button starting at 290 and 20 high ends at 310 and is
// brought into view.
bool CCalcConditionFormView::ShouldScrollToChildOnFocus(wxWindow* child) {
  if (!child) return true;
  const wxRect shown(ScreenToClient(GetScreenPosition()), GetClientSize());
  return !shown.Contains(wxRect(ScreenToClient(child->GetScreenPosition()), child->GetSize()));
}

CData2* CCalcConditionFormView::BaseHeader() const { return AsCData2(GetVK08BaseData(model_)); }

// A result of 0 can mean a stored zero or a copy without base data.
int CCalcConditionFormView::BaseLong(int index) const {
  CData2* header = BaseHeader();
  return header ? GetCData2LongData(header, index) : 0;
}

void CCalcConditionFormView::SetBaseLong(int index, int value) {
  if (CData2* header = BaseHeader()) SetCData2LongData(header, index, value);
}

// `this` as the sender is what lets OnUpdate recognise the broadcast as the form's own. The step
// is then advanced through OnOwnEditTaken.
void CCalcConditionFormView::Submit() {
  if (document_) document_->UpdateModel(this, model_, UPDATE_BASE, -1, -1, -1, 0);
}

void CCalcConditionFormView::SetCaption(const std::string& text) {
  if (document_ && document_->GetFrame()) document_->GetFrame()->SetCaptionText(text);
}

// ---- radio-group forms ----

void CCalcConditionRadioForm::Fill() {
  for (RadioGroup* radio : groups_) {
    // The index left by the last fill or click goes in along with the stored value, and the result
    // replaces it.
    radio->index = CalcShownIndex(*radio->group, BaseLong(radio->group->longIndex), radio->index);
    radio->buttons.Set(radio->index);
  }
}

void CCalcConditionRadioForm::OnGroupClicked(RadioGroup& radio) {
  // The pull has to come first: until then radio.index is still the earlier choice, and the value
  // below would be computed from it.
  for (RadioGroup* each : groups_) each->index = each->buttons.Get();
  const int value = CalcStoredValue(*radio.group, radio.index);
  // Clicking the choice that is already stored makes no edit.
  if (value == BaseLong(radio.group->longIndex)) return;
  SetBaseLong(radio.group->longIndex, value);
  Submit();
}

CCalcCondition1FormView::CCalcCondition1FormView(wxWindow* parent, CVelkora08Doc* document)
    : CCalcConditionRadioForm(parent, document, "重量の設定条件", false) {
  const char* direct = "直接入力する";
  const char* computed = "節点重量と節点座標から計算する";
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(AddRadioGroup(weight_, CalcWeightGroup(), "重量と重心の設定", {direct, computed}), 0,
           wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(centroid_, CalcCentroidInertiaGroup(), "重心軸まわり重量回転慣性モーメントの設定",
                         {direct, computed}),
           0, wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(rocking_, CalcRockingInertiaGroup(), "ロッキング重量回転慣性モーメントの設定",
                         {direct, computed}),
           0, wxEXPAND | wxALL, kMargin);
  SetSizer(top);
  // Fill and OnGroupClicked reach the groups through this list alone; a group left out would be
  // neither filled nor read.
  groups_ = {&weight_, &centroid_, &rocking_};
}

// Each button has a key of its own, and none of the menu bar's (F, E, V, C, T, W, H): Alt and a
// key two controls share only moves between them, and beside a menu's it alternates with the menu.
// The damping types keep the digits; the base's choices take letters.
CCalcCondition2FormView::CCalcCondition2FormView(wxWindow* parent, CVelkora08Doc* document)
    : CCalcConditionRadioForm(parent, document, "減衰の指定条件", false) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(AddRadioGroup(type_, CalcDampingTypeGroup(), "減衰タイプの指定",
                         {"減衰は考慮しない(&0)", "質量比例型(&1)", "剛性比例型(&2)",
                          "レーリー型(1,2次の減衰定数指定）(&3)",
                          "レーリー型(質量、剛性マトリックスに対する係数指定）(&4)", "各次の減衰定数を指定(&5)",
                          "要素と減衰定数と周期を指定した内部粘型各部別減衰(&6)",
                          "要素と減衰定数を指定した歪みエネルギー比例型各部別減衰(&7)",
                          "要素と減衰定数を指定した運動エネルギー比例型各部別減(&8)", "要素の減衰係数を指定(&9)"}),
           0, wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(base_, CalcBaseDampingGroup(), "基礎部を含む全体減衰マトリックスの作成方法",
                         {"基礎部の減衰は考慮しない(&A)", "基礎部の減衰定数を指定する(c=2h√mk)(&B)",
                          "基礎部の減衰定数と周期を指定する(c=2hωm)(&D)",
                          "基礎部の減衰定数と周期を指定する(c=2hk/ω)(&G)", "基礎部の減衰係数を指定する(&J)",
                          "全体マトリックスから作成する(&K)"}),
           0, wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(instant_, CalcInstantDampingGroup(), "瞬間減衰に関する指定",
                         {"瞬間マトリックスを考慮しない（常に初期減衰マトリックスとする）(&I)",
                          "瞬間剛性マトリックスから瞬間減衰マトリックスを計算し考慮する(&S)",
                          "瞬間剛性マトリックスと瞬間円振動数から瞬間減衰マトリックスを計算し考慮する(&O)"}),
           0, wxEXPAND | wxALL, kMargin);
  SetSizer(top);
  groups_ = {&type_, &base_, &instant_};
}

// Passing true makes OnUpdate copy an edit's part even while the copy has no base data.
CCalcCondition3FormView::CCalcCondition3FormView(wxWindow* parent, CVelkora08Doc* document)
    : CCalcConditionRadioForm(parent, document, "応答解析の条件", true) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(AddRadioGroup(integration_, CalcIntegrationGroup(), "積分方法",
                         {"平均加速度法(&4)", "線形加速度法(&6)", "段階加速度法(&8)", "衝撃加速度法(&0)"}),
           0, wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(ground_, CalcGroundAccelerationGroup(), "地動加速度の中間値の計算方法",
                         {"直線補間(&S)", "曲線補間（3次曲線）(&R)"}),
           0, wxEXPAND | wxALL, kMargin);
  top->Add(AddRadioGroup(rocking_, CalcRockingAccumulationGroup(),
                         "質点の相対加速度、速度、変位、層間変位についてロッキングによる成分の累加指定",
                         {"累加する(&A)", "累加しない（質点の絶対加速度には累加されます）(&N)"}),
           0, wxEXPAND | wxALL, kMargin);
  auto* damping = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("付加減衰要素の考慮"));
  addedDamping_ = AddCheckBox(damping->GetStaticBox(), 1097, "付加減衰要素を考慮する(&U)");
  damping->Add(addedDamping_, 0, wxALL, 3);
  top->Add(damping, 0, wxEXPAND | wxALL, kMargin);
  SetSizer(top);
  groups_ = {&integration_, &ground_, &rocking_};
}

void CCalcCondition3FormView::Fill() {
  CCalcConditionRadioForm::Fill();
  // Any nonzero stored value counts as checked: a stored 2 shows a tick and is held as 1. SetValue
  // sends no check-box event, so filling cannot start an edit.
  addedDampingChecked_ = BaseLong(kCalcAddedDampingLong) != 0 ? 1 : 0;
  addedDamping_->SetValue(addedDampingChecked_ != 0);
}

void CCalcCondition3FormView::PullCheck() { addedDampingChecked_ = addedDamping_->GetValue() ? 1 : 0; }

// Brings the check-box member up to date before a possible submit; its value is not written to the
// header here.
void CCalcCondition3FormView::OnGroupClicked(RadioGroup& radio) {
  PullCheck();
  CCalcConditionRadioForm::OnGroupClicked(radio);
}

// The id is ignored because the form has one check box. The group indexes are refreshed too, but
// only the check box is stored.
void CCalcCondition3FormView::OnCheckClicked(int) {
  for (RadioGroup* each : groups_) each->index = each->buttons.Get();
  PullCheck();
  if (addedDampingChecked_ == BaseLong(kCalcAddedDampingLong)) return;
  SetBaseLong(kCalcAddedDampingLong, addedDampingChecked_);
  Submit();
}

// ---- degrees of freedom ----

CCalcCondition4FormView::CCalcCondition4FormView(wxWindow* parent, CVelkora08Doc* document)
    : CCalcConditionFormView(parent, document, "変位自由度の設定", false) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(CreateDofGroup(this, boxes_), 0, wxALL, kMargin);
  // CreateDofGroup must have filled every entry of boxes_, as each one is dereferenced here.
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const int id = boxes_[i]->GetId();
    boxes_[i]->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnCheckClicked(id); });
  }
  SetSizer(top);
}

void CCalcCondition4FormView::OnInitialUpdate() {
  CCalcConditionFormView::OnInitialUpdate();
  // Must follow the base call, which loads the copy being read. Only the lowest bit decides: 1 or
  // 3 disables the boxes, 2 does not. Later updates do not revisit this, and disabled boxes are
  // still filled and stored with the rest.
  if ((BaseLong(3) & 1) != 0)
    for (int id : {1100, 1104, 1105}) boxes_[static_cast<size_t>(id - kDofFirstBoxId)]->Enable(false);
}

void CCalcCondition4FormView::Fill() {
  // Box i belongs to the header long kCalcDofFirstLong + i, here and in OnCheckClicked, so the
  // order of boxes_ fixes the meaning of the stored values.
  for (size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->SetValue(BaseLong(kCalcDofFirstLong + static_cast<int>(i)) != 0);
}

// No comparison with the stored values is needed, since a click has always toggled a box. Other
// nonzero values are normalised on the way: a stored 5 becomes 1.
void CCalcCondition4FormView::OnCheckClicked(int) {
  for (size_t i = 0; i < boxes_.size(); ++i)
    SetBaseLong(kCalcDofFirstLong + static_cast<int>(i), boxes_[i]->GetValue() ? 1 : 0);
  Submit();
}

// ---- Takeda ----

CCalcCondition5FormView::CCalcCondition5FormView(wxWindow* parent, CVelkora08Doc* document)
    : CCalcConditionFormView(parent, document, "TAKEDAモデルの条件", false) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(Label(this, "内部ループパラメータ（除荷時剛性係数）："), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kMargin);
  edit_ = new wxTextCtrl(this, IDC_CALC_TAKEDA, wxString(), wxDefaultPosition, wxSize(100, -1));
  edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    // The native control needs the focus event as well, so it is passed on before the entry is
    // checked.
    event.Skip();
    OnEditLeft();
  });
  row->Add(edit_, 0, wxALIGN_CENTER_VERTICAL);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(row, 0, wxALL, kMargin * 2);
  SetSizer(top);
}

void CCalcCondition5FormView::Fill() {
  CData2* header = BaseHeader();
  // ChangeValue replaces the text without sending a text event. Without base data the form shows
  // the text for 0.0.
  edit_->ChangeValue(ToWx(TakedaText(header ? GetCData2DoubleData(header, kCalcTakedaDouble) : 0.0)));
}

void CCalcCondition5FormView::OnEditLeft() {
  CData2* header = BaseHeader();
  if (!header) return;
  double value = 0;
  // The entry is judged against the stored parameter, so merely tabbing through the edit submits
  // nothing. `value` is used only for kStore.
  switch (CheckTakedaEntry(FromWx(edit_->GetValue()), GetCData2DoubleData(header, kCalcTakedaDouble), value)) {
    case TakedaEntry::kUnchanged: return;
    case TakedaEntry::kStore:
      SetCData2DoubleData(header, kCalcTakedaDouble, value);
      Submit();
      return;
    // The refused text stays in the edit and the copy keeps its old value; the next Fill puts the
    // stored value back.
    case TakedaEntry::kRejected: SetCaption(kCalcTakedaRangeMessage); return;
  }
}
