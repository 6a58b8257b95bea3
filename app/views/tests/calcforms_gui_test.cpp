// The calculation-condition forms on a real document: what each button stores, how stored
// values without a button are shown, the degree-of-freedom boxes, the Takeda parameter's range,
// and how the forms follow other windows' edits and undo.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>

#include "CalcConditionForms.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "guitest.h"
#include "platform/ui/wxtext.h"
#include "viewtest.h"

namespace viewtest {
namespace {

// Drives the calculation-condition forms in real frames over one document, checking both
// directions: a click or an entered text must end as an edit in the document, and a document
// change must end in the controls. A test first writes stored values straight into the base data
// and then opens the form, which fills itself from them. Simulated clicks run the form's own
// handlers, after which the stored value is read back and the document's list of submissions tells
// whether an edit went out. That list grows until it is cleared, so its size counts from the last
// clear.
class CalcFormTest : public ViewTest {
 protected:
  // Takes any model, so it serves both the document's own data and a form's copy. The record is
  // looked up on each call, so no pointer is held across an update or undo.
  CData2* Header(CVK08Data* model) const { return AsCData2(GetVK08BaseData(model)); }
  int Long(int index) const { return GetCData2LongData(Header(doc->GetModel()), index); }
  // Writes into the document's model without UpdateModel, so no submission comes from here. Call
  // it before opening a form, or send an update afterwards.
  void SetLong(int index, int value) { SetCData2LongData(Header(doc->GetModel()), index, value); }

  template <class Form>
  Form* OpenForm() {
    TestFrame* frame = nullptr;
    Form* form = Open<Form>(frame, 0);
    // Whatever opening the form logged is dropped, so that later counts cover only what the test
    // itself does.
    doc->submissions.clear();
    // The local `frame` hides the fixture's member of the same name, hence the explicit this->.
    this->frame.log.clear();
    return form;
  }

  // Gives null for an unknown id or another kind of control. Checked uses the result without a
  // test, so its ids must all be radio buttons of the form.
  static wxRadioButton* Radio(wxWindow* form, int id) { return dynamic_cast<wxRadioButton*>(form->FindWindow(id)); }
  static wxCheckBox* Box(wxWindow* form, int id) { return dynamic_cast<wxCheckBox*>(form->FindWindow(id)); }
  // The engineer checks a radio button.
  static void ClickRadio(wxWindow* form, int id) {
    wxRadioButton* button = Radio(form, id);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(button, nullptr) << id;
    // SetValue sends no event in wxWidgets, so the click event is built and sent by hand below.
    button->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(button);
    click.SetInt(1);
    // ProcessEvent runs the handlers before it returns, so a test can check the stored value right
    // after the click.
    button->GetEventHandler()->ProcessEvent(click);
  }
  // The engineer clicks a check box, leaving it `checked`.
  static void ClickBox(wxWindow* form, int id, bool checked) {
    wxCheckBox* box = Box(form, id);
    ASSERT_NE(box, nullptr) << id;
    // Sets the given state instead of toggling, so a test can also click a box into the state it
    // already has.
    box->SetValue(checked);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    click.SetInt(checked ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
  }
  // The checked buttons among `ids`.
  static std::vector<int> Checked(wxWindow* form, const std::vector<int>& ids) {
    std::vector<int> out;
    for (int id : ids)
      if (Radio(form, id)->GetValue()) out.push_back(id);
    return out;
  }
  // Another editor changes the base data: one UPDATE_BASE edit.
  void EditElsewhere(const std::function<void(CData2*)>& change) {
    // The change is made on a full copy, so the document keeps its old state until UpdateModel
    // takes the new one.
    CVK08Data* copy = CreateVK08Data(-1);
    CopyVK08Data(doc->GetModel(), copy);
    change(Header(copy));
    doc->UpdateModel(&other, copy, UPDATE_BASE, -1, -1, -1, 0);
    // The copy still belongs to this helper after the update and is freed here.
    DeleteVK08Data(copy);
  }

  // The sender for EditElsewhere: an object apart from every form, so no form can take the edit
  // for its own.
  CUpdateSender other;
};

TEST_F(CalcFormTest, EachFormNamesItsFrameAndStartsFromTheDocument) {
  struct {
    std::function<CCalcConditionFormView*()> open;
    const char* title;
    const char* picture;
  } forms[] = {
      {[this] { return OpenForm<CCalcCondition1FormView>(); }, "重量の設定条件", "calc-form-weight"},
      {[this] { return OpenForm<CCalcCondition2FormView>(); }, "減衰の指定条件", "calc-form-damping"},
      {[this] { return OpenForm<CCalcCondition3FormView>(); }, "応答解析の条件", "calc-form-response"},
      {[this] { return OpenForm<CCalcCondition4FormView>(); }, "変位自由度の設定", "calc-form-dof"},
      {[this] { return OpenForm<CCalcCondition5FormView>(); }, "TAKEDAモデルの条件", "calc-form-takeda"},
  };
  for (const auto& f : forms) {
    CCalcConditionFormView* form = f.open();
    auto* viewFrame = dynamic_cast<TestFrame*>(form->GetParent());
    guitest::ExpectLaidOutAtSizes(viewFrame, guitest::OutputFolder() + "/" + f.picture + ".png");
    EXPECT_EQ(form->GetTitle(), f.title);
    EXPECT_EQ(viewFrame->windowText, f.title);
    EXPECT_EQ(viewFrame->document, doc.get());
    EXPECT_NE(GetVK08BaseData(form->GetModelCopy()), nullptr) << f.title;
    // OpenForm has already emptied the list, so this covers the layout passes, not the opening.
    EXPECT_TRUE(doc->submissions.empty()) << f.title;
  }
}

TEST_F(CalcFormTest, EveryButtonStoresItsValueAndOneEditGoesOutOnlyForAChange) {
  struct {
    std::function<wxWindow*()> open;
    const CalcRadioGroup& (*group)();
  } groups[] = {
      {[this] { return OpenForm<CCalcCondition1FormView>(); }, CalcWeightGroup},
      {[this] { return OpenForm<CCalcCondition1FormView>(); }, CalcCentroidInertiaGroup},
      {[this] { return OpenForm<CCalcCondition1FormView>(); }, CalcRockingInertiaGroup},
      {[this] { return OpenForm<CCalcCondition2FormView>(); }, CalcDampingTypeGroup},
      {[this] { return OpenForm<CCalcCondition2FormView>(); }, CalcBaseDampingGroup},
      {[this] { return OpenForm<CCalcCondition2FormView>(); }, CalcInstantDampingGroup},
      {[this] { return OpenForm<CCalcCondition3FormView>(); }, CalcIntegrationGroup},
      {[this] { return OpenForm<CCalcCondition3FormView>(); }, CalcGroundAccelerationGroup},
      {[this] { return OpenForm<CCalcCondition3FormView>(); }, CalcRockingAccumulationGroup},
  };
  for (const auto& g : groups) {
    const CalcRadioGroup& group = g.group();
    SCOPED_TRACE(testing::Message() << "long " << group.longIndex);
    // Starts at the first button's value so that the walk from the last button down changes the
    // value at each step. Integration, for instance, starts at 4 and goes to -1, 8, 6 and 4: four
    // clicks, four edits. It ends on the first button, which the repeated click below relies on.
    SetLong(group.longIndex, group.values[0]);
    wxWindow* form = g.open();
    // From the last button back to the first: each click changes the value.
    for (int i = static_cast<int>(group.ids.size()) - 1; i >= 0; --i) {
      doc->submissions.clear();
      ClickRadio(form, group.ids[static_cast<size_t>(i)]);
      EXPECT_EQ(Long(group.longIndex), group.values[static_cast<size_t>(i)]) << "button " << group.ids[static_cast<size_t>(i)];
      ASSERT_EQ(doc->submissions.size(), 1u) << "button " << group.ids[static_cast<size_t>(i)];
      const Submission& s = doc->submissions[0];
      // The cast goes across from wxWindow to CUpdateSender, another base of the form, and so has
      // to be dynamic.
      EXPECT_EQ(s.sender, dynamic_cast<CUpdateSender*>(form));
      EXPECT_EQ(s.kind, UPDATE_BASE);
      EXPECT_EQ(s.index1, -1);
      EXPECT_EQ(s.index2, -1);
      EXPECT_EQ(s.index3, -1);
      EXPECT_EQ(s.flags, 0);
    }
    // The button already checked stores the same value: nothing goes out.
    doc->submissions.clear();
    ClickRadio(form, group.ids[0]);
    EXPECT_TRUE(doc->submissions.empty());
  }
}

TEST_F(CalcFormTest, DampingValuesWithoutAButtonAndTheBaseDampingAlongsideAnyType) {
  const std::vector<int> type = CalcDampingTypeGroup().ids;
  SetLong(46, 21);
  auto* form = OpenForm<CCalcCondition2FormView>();
  EXPECT_EQ(Checked(form, type), std::vector<int>{1080}) << "type 21 shows as no damping";
  // Filling the controls must not write back; otherwise merely opening the form would turn 21 into
  // 0.
  EXPECT_EQ(Long(46), 21) << "and stays stored until the engineer chooses";
  guitest::Settle(100);
  guitest::ExpectLaidOutAtSizes(frames.back(), guitest::OutputFolder() + "/calc-condition-damping.png");
  ClickRadio(form, 1093);
  EXPECT_EQ(Long(47), 4);
  EXPECT_EQ(Long(46), 21) << "a click stores only its own group";

  EditElsewhere([](CData2* h) { SetCData2LongData(h, 46, -3); });
  EXPECT_TRUE(Checked(form, type).empty()) << "a negative type checks no button";
  // The other editor copied the document after the click on 1093, so the refill still finds 4 in
  // long 47.
  EXPECT_EQ(Checked(form, CalcBaseDampingGroup().ids), std::vector<int>{1093});
  // A click works even when the group shows no button. 1085 is the sixth button, and its stored
  // value is 11, not its index 5.
  ClickRadio(form, 1085);
  EXPECT_EQ(Long(46), 11);
}

TEST_F(CalcFormTest, IntegrationMethodsWithoutAButtonKeepWhatTheFormShowed) {
  const std::vector<int> methods = CalcIntegrationGroup().ids;
  SetLong(52, 0);
  auto* form = OpenForm<CCalcCondition3FormView>();
  EXPECT_EQ(Checked(form, methods), std::vector<int>{1080}) << "a new form shows the first";
  EditElsewhere([](CData2* h) { SetCData2LongData(h, 52, -1); });
  // -1 is the value of the fourth button, so the group now shows something other than its first
  // button before 0 comes back.
  EXPECT_EQ(Checked(form, methods), std::vector<int>{1083});
  EditElsewhere([](CData2* h) { SetCData2LongData(h, 52, 0); });
  // The same stored 0 showed 1080 in the new form and shows 1083 here: a value without a button
  // leaves the group as it was.
  EXPECT_EQ(Checked(form, methods), std::vector<int>{1083}) << "Runge-Kutta (0) has no button";
  EXPECT_EQ(Long(52), 0);
}

TEST_F(CalcFormTest, TheAddedDampingBoxIsStoredOnlyByItsOwnClick) {
  SetLong(38, 0);
  SetLong(54, 0);
  auto* form = OpenForm<CCalcCondition3FormView>();
  EXPECT_FALSE(Box(form, 1097)->GetValue());
  // Ticked without its click reaching the form (as a data exchange would leave it).
  Box(form, 1097)->SetValue(true);
  // The radio click must store long 54 alone, although the box now looks different from long 38.
  ClickRadio(form, 1085);
  EXPECT_EQ(Long(54), 4);
  EXPECT_EQ(Long(38), 0);
  ClickBox(form, 1097, true);
  EXPECT_EQ(Long(38), 1);
  // One edit for the radio button and one for the box.
  EXPECT_EQ(doc->submissions.size(), 2u);
  ClickBox(form, 1097, true);
  EXPECT_EQ(doc->submissions.size(), 2u) << "unchanged";
}

TEST_F(CalcFormTest, TheAddedDampingBoxShowsTheStoredWordAndClearsIt) {
  SetLong(38, 1);
  auto* form = OpenForm<CCalcCondition3FormView>();
  EXPECT_TRUE(Box(form, 1097)->GetValue()) << "a stored 1 shows ticked";
  ClickBox(form, 1097, false);
  EXPECT_EQ(Long(38), 0);
  EXPECT_EQ(doc->submissions.size(), 1u);
}

TEST_F(CalcFormTest, DegreesOfFreedomAreStoredTogetherOnEveryClick) {
  // Longs 21 to 28 belong to boxes 1098 to 1105 in order and start as 0, 1, 0, 1, 0, 1, 0, 1.
  for (int i = 0; i < 8; ++i) SetLong(21 + i, i % 2);
  auto* form = OpenForm<CCalcCondition4FormView>();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Box(form, 1098 + i)->GetValue(), i % 2 == 1) << i;
    EXPECT_TRUE(Box(form, 1098 + i)->IsEnabled()) << i;
  }
  // A box already in the wanted state still sends one edit.
  ClickBox(form, 1099, true);
  // Unlike the added-damping box, this form sends an edit even when the click changes nothing.
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_BASE);
  // Boxes changed without a click are taken along by the next click.
  Box(form, 1098)->SetValue(true);
  ClickBox(form, 1105, false);
  EXPECT_EQ(doc->submissions.size(), 2u);
  std::vector<int> stored;
  for (int i = 0; i < 8; ++i) stored.push_back(Long(21 + i));
  // From the alternating start, the silent tick on 1098 turns the first value to 1 and the click
  // on 1105 turns the last to 0.
  EXPECT_EQ(stored, (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 0}));
}

TEST_F(CalcFormTest, IsolationDesignDataDisablesTheSuperstructureThetaAndRocking) {
  // Must be set before the form opens, since a later change of long 3 does not bring the boxes
  // back.
  SetLong(3, 1);
  // Long 23 belongs to box 1100, one of those disabled, so there is a tick to see on it.
  SetLong(23, 1);
  auto* form = OpenForm<CCalcCondition4FormView>();
  std::vector<int> disabled;
  for (int id = 1098; id <= 1105; ++id)
    if (!Box(form, id)->IsEnabled()) disabled.push_back(id);
  EXPECT_EQ(disabled, (std::vector<int>{1100, 1104, 1105}));
  guitest::Settle(100);
  guitest::ExpectLaidOut(frames.back(), guitest::OutputFolder() + "/calc-condition-dof.png");
  EXPECT_TRUE(Box(form, 1100)->GetValue()) << "the value is shown all the same";
  // Leaving the mode later does not enable them again.
  EditElsewhere([](CData2* h) { SetCData2LongData(h, 3, 0); });
  EXPECT_FALSE(Box(form, 1104)->IsEnabled());
}

TEST_F(CalcFormTest, TakedaParameterIsTakenFromZeroToOneWhenTheEditIsLeft) {
  SetCData2DoubleData(Header(doc->GetModel()), 0, 0.5);
  auto* form = OpenForm<CCalcCondition5FormView>();
  auto* edit = dynamic_cast<wxTextCtrl*>(form->FindWindow(IDC_CALC_TAKEDA));
  EXPECT_EQ(plat::ui::FromWx(edit->GetValue()), "0.500");
  auto type = [&](const char* text) {
    // ChangeValue sends no text event, so only the OnEditLeft call makes the form read the entry.
    edit->ChangeValue(plat::ui::ToWx(text));
    form->OnEditLeft();
  };
  type("1.5");
  EXPECT_EQ(Captions(), std::vector<std::string>{"内部ループパラメータは0.00～1.00を指定してください。"});
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(Header(doc->GetModel()), 0), 0.5);
  EXPECT_EQ(plat::ui::FromWx(edit->GetValue()), "1.5") << "the rejected text stays";
  EXPECT_TRUE(doc->submissions.empty());
  // The text differs from "0.500" but gives the stored number, so no edit goes out.
  type("0.5");
  EXPECT_TRUE(doc->submissions.empty()) << "unchanged";
  type("0.25");
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_BASE);
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(Header(doc->GetModel()), 0), 0.25);
  // The reload makes the form refill its edit, which turns the typed "0.25" into three decimals.
  doc->UpdateModel(nullptr, doc->GetModel(), UPDATE_RELOAD, -1, -1, -1, 0);
  EXPECT_EQ(plat::ui::FromWx(edit->GetValue()), "0.250");
  // Leaving the edit through the toolkit's focus change takes the text too.
  edit->ChangeValue("0.75");
  wxFocusEvent leave(wxEVT_KILL_FOCUS, IDC_CALC_TAKEDA);
  leave.SetEventObject(edit);
  edit->GetEventHandler()->ProcessEvent(leave);
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(Header(doc->GetModel()), 0), 0.75);
  // A value with more decimals than the edit shows survives a visit to the edit.
  SetCData2DoubleData(Header(doc->GetModel()), 0, 0.3337);
  // The value was written directly into the model, so the edit shows it only after this reload.
  doc->UpdateModel(nullptr, doc->GetModel(), UPDATE_RELOAD, -1, -1, -1, 0);
  doc->submissions.clear();
  EXPECT_EQ(plat::ui::FromWx(edit->GetValue()), "0.334");
  // Reading "0.334" as a number would replace 0.3337. Text equal to what the stored value shows as
  // counts as unchanged, so the hidden decimals stay.
  form->OnEditLeft();
  EXPECT_TRUE(doc->submissions.empty());
  EXPECT_DOUBLE_EQ(GetCData2DoubleData(Header(doc->GetModel()), 0), 0.3337);
}

TEST_F(CalcFormTest, FormsFollowOtherEditsAndUndoButNotHintsWithoutACommand) {
  SetLong(31, 0);
  auto* first = OpenForm<CCalcCondition1FormView>();
  auto* second = OpenForm<CCalcCondition1FormView>();
  ClickRadio(first, 1081);
  EXPECT_EQ(Checked(second, {1080, 1081}), std::vector<int>{1081}) << "the other window follows";
  // The second form's own model copy has to follow too, not just its buttons.
  EXPECT_EQ(GetCData2LongData(Header(second->GetModelCopy()), 31), 1);

  // No sender is passed, so the form that made the edit is refilled like the other one.
  doc->Undo(nullptr);
  EXPECT_EQ(Long(31), 0);
  EXPECT_EQ(Checked(first, {1080, 1081}), std::vector<int>{1080}) << "undo refills the sender too";
  EXPECT_EQ(Checked(second, {1080, 1081}), std::vector<int>{1080});

  // Views-only updates carry no command: the form keeps what it shows.
  SetLong(31, 1);
  doc->UpdateModel(nullptr, nullptr, UPDATE_VIEWS, -1, -1, -1, 0);
  // The document now holds 1, so a form that had refilled itself would show 1081.
  EXPECT_EQ(Checked(first, {1080, 1081}), std::vector<int>{1080});
}

}  // namespace
}  // namespace viewtest
