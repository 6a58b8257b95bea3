// The small dialogs as windows: what they show from their fields, their OK rules, and what the
// callers read back.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "WxSmallDialogs.h"
#include "doc_spies.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/ui/wxtext.h"
#include "uirecorder.h"

namespace {

using plat::ui::FromWx;
using plat::ui::ToWx;

// A missing id and a control of another class both give null, and the recorded failure names the
// id.
template <class Control>
Control* Find(wxWindow& dialog, int id) {
  auto* control = dynamic_cast<Control*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

std::string Text(wxWindow& dialog, int id) { return FromWx(Find<wxTextCtrl>(dialog, id)->GetValue()); }

// SetValue on a radio button raises no event, so the click is built by hand and sent to the
// button's handler; without it the dialog would not learn of the choice.
void ClickRadio(wxWindow& dialog, int id) {
  auto* button = Find<wxRadioButton>(dialog, id);
  button->SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Presses OK; true when that ended the dialog.
bool PressOk(wxDialog& dialog) {
  guitest::Click(&dialog, wxID_OK);
  return !dialog.IsModal();
}

// Gives each test an in-memory profile and recorded answers in place of real settings and real
// message, file and folder dialogs.
class DialogTest : public ::testing::Test {
 protected:
  // The profile is declared before oldProfile and so exists by the time its address is handed over
  // here. The destructor puts the earlier store back before the profile is destroyed.
  DialogTest() : oldProfile(plat::SetProfileStore(&profile)) {}
  ~DialogTest() override { plat::SetProfileStore(oldProfile); }

  // Runs `look` on the dialog once it is shown modally; the test fails when it never was. The
  // first dialog of each test leaves its picture, named after the test, and is looked over.
  void WhenShown(std::function<void(wxDialog&)> look) {
    // Cleared for each dialog, so that an earlier one in the same test does not count for this
    // one.
    shown = false;
    // The function is captured by value because it runs later, from inside the modal loop, when
    // this call has long returned.
    guitest::WhenModal([this, look](wxDialog& dialog) {
      shown = true;
      if (!pictured) {
        pictured = true;
        guitest::ExpectLaidOut(&dialog, guitest::OutputFolder() + "/" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
      }
      look(dialog);
      // A dialog that the function left open is cancelled here. A test that only changes fields
      // without pressing OK therefore checks the Cancel path, and the blocking call always gets to
      // return.
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
  }

  testsupport::ScratchDir dir;
  testsupport::UiRecorder ui;
  plat::MemoryProfile profile;
  plat::ProfileStore* oldProfile;
  bool shown = false;
  // Set by the first dialog and kept for the whole test, so a later dialog does not overwrite the
  // picture of the same name.
  bool pictured = false;
};

TEST_F(DialogTest, MergeFileMustExistWhenTheMergeIsTicked) {
  // Only add.mav is created; missing.mav stays absent, so the first OK has something to refuse.
  testsupport::WriteBytes(dir.file("add.mav"), "*Flor\r\n");
  std::string path = dir.file("missing.mav");
  int merge = 1;
  WhenShown([&](wxDialog& dialog) {
    EXPECT_EQ(FromWx(dialog.GetTitle()), "mavファイルの結合");
    EXPECT_TRUE(Find<wxCheckBox>(dialog, dlgid::kMergeCheck)->GetValue());
    EXPECT_EQ(Text(dialog, dlgid::kMergePath), dir.file("missing.mav"));
    EXPECT_FALSE(PressOk(dialog));
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{dir.file("missing.mav") + "\nファイルは存在しません"});
    // Browsing replaces the path and keeps the tick the engineer set.
    Find<wxCheckBox>(dialog, dlgid::kMergeCheck)->SetValue(false);
    // Queues the answer before the click, because the file dialog is answered from this list while
    // the click is being handled.
    ui.open_choices.push_back(dir.file("add.mav"));
    guitest::Click(&dialog, dlgid::kMergeBrowse);
    EXPECT_EQ(Text(dialog, dlgid::kMergePath), dir.file("add.mav"));
    EXPECT_FALSE(Find<wxCheckBox>(dialog, dlgid::kMergeCheck)->GetValue());
    EXPECT_EQ(ui.Texts(testsupport::UiEvent::kOpenFile), std::vector<std::string>{"データを開く"});
    Find<wxCheckBox>(dialog, dlgid::kMergeCheck)->SetValue(true);
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgMavAdd(nullptr, path, merge));
  EXPECT_TRUE(shown);
  EXPECT_EQ(path, dir.file("add.mav"));
  EXPECT_EQ(merge, 1);
  // Event 0 is the message about the missing file, so event 1 is the file dialog, whose caption
  // field holds the filter.
  EXPECT_EQ(ui.events[1].caption, kMavMergeFilter);

  // Without the tick any path goes, an empty one too; Cancel returns nothing.
  WhenShown([&](wxDialog& dialog) {
    Find<wxCheckBox>(dialog, dlgid::kMergeCheck)->SetValue(false);
    Find<wxTextCtrl>(dialog, dlgid::kMergePath)->ChangeValue("");
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgMavAdd(nullptr, path, merge));
  EXPECT_EQ(path, "");
  EXPECT_EQ(merge, 0);
  // Touches nothing, so WhenShown cancels the dialog; the path set to "kept" must then come back
  // unchanged.
  WhenShown([](wxDialog&) {});
  path = "kept";
  EXPECT_FALSE(DoModalDlgMavAdd(nullptr, path, merge));
  EXPECT_EQ(path, "kept");
}

TEST_F(DialogTest, DegreesOfFreedomKeepTheDisabledThetaOfIsolationData) {
  // A box's id less 1098 is its place in this array: 1099 writes dof[1], 1100 shows dof[2] and
  // 1104 shows dof[6].
  std::array<int, kDofBoxCount> dof = {1, 0, 1, 0, 0, 0, 1, 0};
  WhenShown([&](wxDialog& dialog) {
    EXPECT_EQ(FromWx(dialog.GetTitle()), "変位自由度の設定");
    EXPECT_FALSE(Find<wxCheckBox>(dialog, 1100)->IsEnabled());
    EXPECT_TRUE(Find<wxCheckBox>(dialog, 1100)->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(dialog, 1104)->GetValue());
    Find<wxCheckBox>(dialog, 1099)->SetValue(true);
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgE(nullptr, 1, dof));
  // Only dof[1] changed. The disabled box 1100 still returns its 1, where skipping disabled boxes
  // would have lost it.
  EXPECT_EQ(dof, (std::array<int, kDofBoxCount>{1, 1, 1, 0, 0, 0, 1, 0}));

  // With 2 in place of 1 as the second argument the same box can be used.
  WhenShown([&](wxDialog& dialog) { EXPECT_TRUE(Find<wxCheckBox>(dialog, 1100)->IsEnabled()); });
  EXPECT_FALSE(DoModalDlgE(nullptr, 2, dof));
}

TEST_F(DialogTest, StiffnessDataAreReadOnlyWhenChosen) {
  // A click of 0 leaves the radio buttons alone, and ok false leaves the dialog to be cancelled.
  // The default is No, so OK alone gives 0, Yes gives 1, and Cancel gives -1 even after Yes was
  // picked.
  struct {
    int click;
    bool ok;
    int result;
  } cases[] = {{0, true, 0}, {dlgid::kReadYes, true, 1}, {dlgid::kReadNo, true, 0}, {dlgid::kReadYes, false, -1}};
  for (const auto& c : cases) {
    WhenShown([&](wxDialog& dialog) {
      EXPECT_TRUE(Find<wxRadioButton>(dialog, dlgid::kReadNo)->GetValue());
      EXPECT_FALSE(Find<wxCheckBox>(dialog, dlgid::kReadHidden)->IsShown());
      if (c.click) ClickRadio(dialog, c.click);
      if (c.ok) PressOk(dialog);
    });
    EXPECT_EQ(DoModalDlgGoseiReadChk(nullptr), c.result) << c.click << " " << c.ok;
  }
}

TEST_F(DialogTest, OptionsComeFromAndGoToTheProfile) {
  // Neither 0 nor 1, to see what the dialog makes of a stored value outside the two states of a
  // box.
  plat::WriteProfileInt("TOOL", "DMRSAVEMODE", 5);
  plat::WriteProfileInt("TOOL", "GRIDDIR", 1);
  WhenShown([&](wxDialog& dialog) {
    EXPECT_EQ(FromWx(dialog.GetTitle()), "オプション");
    EXPECT_TRUE(Find<wxRadioButton>(dialog, dlgid::kGridDown)->GetValue());
    EXPECT_EQ(Text(dialog, dlgid::kWaveFolder), "/opt/velkora") << "the default folder without WAVEPATH";
    EXPECT_FALSE(Find<wxCheckBox>(dialog, dlgid::kSaveMode)->IsShown());
    // The browser starts at the stored folder, not at what was typed; cancelled, nothing changes.
    Find<wxTextCtrl>(dialog, dlgid::kWaveFolder)->ChangeValue("/typed");
    // An empty optional stands for a cancelled folder dialog, and the next entry for a chosen
    // folder; they are used up in that order.
    ui.folder_choices.push_back(std::nullopt);
    guitest::Click(&dialog, dlgid::kWaveBrowse);
    EXPECT_EQ(Text(dialog, dlgid::kWaveFolder), "/typed");
    ui.folder_choices.push_back(std::string("/waves/common"));
    guitest::Click(&dialog, dlgid::kWaveBrowse);
    EXPECT_EQ(Text(dialog, dlgid::kWaveFolder), "/waves/common");
    ClickRadio(dialog, dlgid::kGridAcross);
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgOption1(nullptr, "/opt/velkora"));
  std::vector<std::string> starts;
  for (const auto& e : ui.events)
    if (e.kind == testsupport::UiEvent::kFolder) starts.push_back(e.detail);
  // Two browses, both started from the default folder, although the edit already held /typed at
  // the time.
  EXPECT_EQ(starts, (std::vector<std::string>{"/opt/velkora", "/opt/velkora"}));
  // The fallback of -9 tells a stored 0 from a missing entry, which a fallback of 0 would hide.
  EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", -9), 0);
  EXPECT_EQ(plat::GetProfileString("TOOL", "WAVEPATH"), "/waves/common");
  EXPECT_EQ(plat::GetProfileInt("TOOL", "DMRSAVEMODE", -9), 0) << "5 is read and written as off";

  // Cancel writes nothing; typed text is what OK writes.
  WhenShown([&](wxDialog& dialog) { Find<wxTextCtrl>(dialog, dlgid::kWaveFolder)->ChangeValue("/other"); });
  EXPECT_FALSE(DoModalDlgOption1(nullptr, "/opt/velkora"));
  EXPECT_EQ(plat::GetProfileString("TOOL", "WAVEPATH"), "/waves/common");
  WhenShown([&](wxDialog& dialog) {
    Find<wxTextCtrl>(dialog, dlgid::kWaveFolder)->ChangeValue("/other");
    PressOk(dialog);
  });
  EXPECT_TRUE(DoModalDlgOption1(nullptr, "/opt/velkora"));
  EXPECT_EQ(plat::GetProfileString("TOOL", "WAVEPATH"), "/other");
}

TEST_F(DialogTest, OutputModeSpinsBetweenOneAndAHundred) {
  WhenShown([&](wxDialog& dialog) {
    // Step belongs to the dialog's own class and takes the step directly, with no spin event in
    // between.
    auto& mode = static_cast<CDlgOutModeSelect&>(dialog);
    EXPECT_EQ(FromWx(dialog.GetTitle()), "結果表示-モード");
    EXPECT_EQ(Text(dialog, dlgid::kOutputMode), "");
    // Through the spin's own event, as the arrows report.
    wxSpinEvent up(wxEVT_SPIN_UP, dlgid::kOutputModeSpin);
    auto* spin = dialog.FindWindow(dlgid::kOutputModeSpin);
    up.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Text(dialog, dlgid::kOutputMode), "1");
    // Step's sign runs against the number: a positive step lowers it. From 1 it would reach 0 and
    // is held at 1; from 100, Step(-1) would give 101 and is held at 100, while Step(1) gives 99.
    mode.Step(1);
    EXPECT_EQ(Text(dialog, dlgid::kOutputMode), "1");
    Find<wxTextCtrl>(dialog, dlgid::kOutputMode)->ChangeValue("100");
    mode.Step(-1);
    EXPECT_EQ(Text(dialog, dlgid::kOutputMode), "100");
    mode.Step(1);
    EXPECT_EQ(Text(dialog, dlgid::kOutputMode), "99");
    PressOk(dialog);
  });
  DoModalDlgOutModeSelect(nullptr);
  EXPECT_TRUE(shown);
}

TEST_F(DialogTest, OnlyAResultSetWithItsSolverInputCanBeChosen) {
  plat::CreateDirectories(dir.file("S"));
  // An empty file is enough, since the dialog asks only whether it exists. It makes one of the
  // three result sets available, the one returned as 2.
  testsupport::WriteBytes(dir.file("S/bldg.mav13"), "");
  int set = -1;
  WhenShown([&](wxDialog& dialog) {
    EXPECT_EQ(FromWx(dialog.GetTitle()), "解析結果の出力");
    EXPECT_TRUE(Find<wxRadioButton>(dialog, dlgid::kResultNegative)->GetValue());
    EXPECT_FALSE(Find<wxRadioButton>(dialog, dlgid::kResultStandard)->IsEnabled());
    EXPECT_FALSE(Find<wxRadioButton>(dialog, dlgid::kResultPositive)->IsEnabled());
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgSelectDmrOut(nullptr, dir.path(), "bldg", set));
  EXPECT_EQ(set, 2);

  // With no set available, the standard button is selected yet disabled, and OK answers with a
  // message and leaves the dialog open.
  WhenShown([&](wxDialog& dialog) {
    EXPECT_TRUE(Find<wxRadioButton>(dialog, dlgid::kResultStandard)->GetValue());
    EXPECT_FALSE(Find<wxRadioButton>(dialog, dlgid::kResultStandard)->IsEnabled());
    EXPECT_FALSE(PressOk(dialog));
  });
  // Reset to a value no set has, so the check after the cancelled dialog shows that nothing was
  // written to it.
  set = -1;
  EXPECT_FALSE(DoModalDlgSelectDmrOut(nullptr, dir.path(), "other", set));
  EXPECT_EQ(set, -1);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"計算結果がありません"});
}

// Gives the model four devices whose first long picks the tab and whose second long is the display
// flag, set to 1 for all of them.
class ModeViewDialogTest : public doctest::DocTest {
 protected:
  ModeViewDialogTest() {
    doc = NewDoc();
    CData2Ext* list = CreateCData2Ext();
    // Three devices of kind 1 and one of kind 2 between them, so the first tab lists devices 1, 3
    // and 4 and the second tab only device 2.
    const int kinds[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
      CData2* record = AddCData2ExtDataType3(list, 0, 3, 0);
      SetCData2Name(record, (std::string("装置") + std::to_string(i + 1)).c_str());
      SetCData2LongData(record, 0, kinds[i]);
      SetCData2LongData(record, 1, 1);
    }
    SetVK08DeviceListData(doc->GetModel(), list);
    DeleteCData2Ext(list);
  }
  // Turns each row into its text and a sign, + for checked and - for cleared, so one comparison
  // covers order and state.
  static std::vector<std::string> Rows(wxCheckListBox* list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      out.push_back(FromWx(list->GetString(i)) + (list->IsChecked(i) ? "+" : "-"));
    return out;
  }
  std::unique_ptr<CVelkora08Doc> doc;
};

TEST_F(ModeViewDialogTest, TabsMovesAndOkAsOneEdit) {
  bool looked = false;
  guitest::WhenModal([&](wxDialog& dialog) {
    looked = true;
    EXPECT_EQ(FromWx(dialog.GetTitle()), "免震・付加減衰・曲線履歴モデルの表示設定");
    auto* tabs = Find<wxNotebook>(dialog, dlgid::kDeviceTabs);
    auto* list = Find<wxCheckListBox>(dialog, dlgid::kDeviceList);
    ASSERT_EQ(tabs->GetPageCount(), 4u);
    EXPECT_EQ(FromWx(tabs->GetPageText(1)), "粘性機構を有する制震・免震モデル");
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"装置1+", "装置3+", "装置4+"}));
    guitest::Settle(100);
    guitest::ExpectLaidOutAtSizes(&dialog, guitest::OutputFolder() + "/mode-view.png");

    // A check cleared here survives a visit to another tab.
    list->Check(0, false);
    // SetSelection on a notebook raises the page events, as a click on the tab does, so the dialog
    // refills its list.
    tabs->SetSelection(1);
    EXPECT_EQ(Rows(list), std::vector<std::string>{"装置2+"});
    tabs->SetSelection(0);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"装置1-", "装置3+", "装置4+"}));

    // Up on the last row: the row above it becomes selected; at the top nothing moves.
    list->SetSelection(2);
    guitest::Click(&dialog, dlgid::kDeviceUp);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"装置1-", "装置4+", "装置3+"}));
    EXPECT_EQ(list->GetSelection(), 1);
    list->SetSelection(0);
    guitest::Click(&dialog, dlgid::kDeviceUp);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"装置1-", "装置4+", "装置3+"}));
    EXPECT_TRUE(PressOk(dialog));
  });
  EXPECT_TRUE(DoModalDlgModeView(nullptr, doc.get()));
  EXPECT_TRUE(looked);
  // Joins each name and its flag in the model's order, so that 装置10 reads as device 1 with flag 0.
  std::string order;
  CData2Ext* list = GetVK08DeviceListData(doc->GetModel());
  for (int i = 0; i < GetCData2ExtSize(list); ++i) {
    char name[32];
    GetCData2Name(GetCData2ExtData(list, i), name, sizeof name);
    order += std::string(name) + std::to_string(GetCData2LongData(GetCData2ExtData(list, i), 1)) + " ";
  }
  // Only devices 3 and 4 have changed places. Device 2, which the first tab does not list, keeps
  // its second place in the whole list.
  EXPECT_EQ(order, "装置10 装置21 装置41 装置31 ");
  EXPECT_TRUE(doc->CanUndo());

  // Cancel leaves the document as it is.
  guitest::WhenModal([&](wxDialog& dialog) {
    // Ticks device 1 and then cancels, so its flag in the document must still be the 0 stored by
    // the first dialog.
    Find<wxCheckListBox>(dialog, dlgid::kDeviceList)->Check(0, true);
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_FALSE(DoModalDlgModeView(nullptr, doc.get()));
  EXPECT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08DeviceListData(doc->GetModel()), 0), 1), 0);
}

}  // namespace
