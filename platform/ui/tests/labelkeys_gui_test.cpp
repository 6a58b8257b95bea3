// Which field a label's key leads to: the walk through tab order past what takes no focus, into
// and out of panels, never out of the form; which labels have a key at all.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "guitest.h"
#include "platform/ui/labelkeys.h"

namespace {

using plat::ui::FindLabelKeyField;

class LabelKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "label keys");
    form = new wxPanel(frame);
    frame->Show();
  }
  void TearDown() override {
    frame->Destroy();
    guitest::Settle(30);
  }
  wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); }
  wxTextCtrl* Field(wxWindow* parent) { return new wxTextCtrl(parent, wxID_ANY); }

  wxFrame* frame = nullptr;
  wxPanel* form = nullptr;
};

TEST_F(LabelKeysTest, TheFieldIsTheNextControlThatTakesTheFocus) {
  // Time (&L): [time] (s)   Step (&I): [step]
  Label(form, "Time (&L):");
  wxTextCtrl* time = Field(form);
  Label(form, "(s)");
  Label(form, "Step (&I):");
  wxTextCtrl* step = Field(form);
  // A label last in its panel leads into the next panel's first field.
  auto* left = new wxPanel(form);
  Label(left, "&Name:");
  auto* right = new wxPanel(form);
  Label(right, "no key");
  wxTextCtrl* name = Field(right);
  guitest::Settle(30);

  struct Case {
    int key;
    wxWindow* field;
  } cases[] = {{'L', time}, {'l', time}, {'I', step}, {'N', name}, {'X', nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.key));
    EXPECT_EQ(FindLabelKeyField(form, c.key), c.field);
  }
  // A field that is off is still the label's: the key goes nowhere else.
  time->Disable();
  EXPECT_EQ(FindLabelKeyField(form, 'L'), time);
}

TEST_F(LabelKeysTest, OnlyAShownEnabledLabelWithAMarkHasAKey) {
  wxStaticText* hidden = Label(form, "&Hidden:");
  Field(form);
  wxStaticText* off = Label(form, "&Off:");
  Field(form);
  Label(form, "Plain && simple:");
  Field(form);
  Label(form, "Save &&&As:");
  wxTextCtrl* as = Field(form);
  hidden->Hide();
  off->Disable();
  guitest::Settle(30);

  EXPECT_EQ(FindLabelKeyField(form, 'H'), nullptr);
  EXPECT_EQ(FindLabelKeyField(form, 'O'), nullptr);
  EXPECT_EQ(FindLabelKeyField(form, 'S'), nullptr);
  EXPECT_EQ(FindLabelKeyField(form, 'A'), as);
}

TEST_F(LabelKeysTest, TheWalkStaysInTheForm) {
  auto* inner = new wxPanel(form);
  Label(inner, "&Last:");
  // A field beside the form, not in it.
  Field(form);
  guitest::Settle(30);
  EXPECT_EQ(FindLabelKeyField(inner, 'L'), nullptr);
  EXPECT_NE(FindLabelKeyField(form, 'L'), nullptr);
  EXPECT_EQ(FindLabelKeyField(nullptr, 'L'), nullptr);
}

}  // namespace
