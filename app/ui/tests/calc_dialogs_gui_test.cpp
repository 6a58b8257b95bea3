// The run dialog and the error list under a display: what they open with, what a click on a
// case box keeps in the profile, what OK refuses and gives back.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include <map>

#include "CalcDialogs.h"
#include "DocHost.h"
#include "guitest.h"
#include "platform/ui/wxtext.h"
#include "testsupport.h"

namespace {

// Only the profile of the application is used by the dialogs.
class ProfileApp : public CAppServices {
 public:
  std::string GetSettingString(int, int) override { return {}; }
  std::string GetInstallFolder() override { return {}; }
  std::string GetUndoFolder() override { return {}; }
  std::string GetScratchFolder() override { return {}; }
  std::string GetWaveFolder() override { return {}; }
  std::string GetDefaultWaveFolder() override { return {}; }
  // Entries are kept under "section/key", for example "CALCDLG/N". The fallback is returned only
  // for a key never written, so a stored empty string comes back as empty.
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& fallback) override {
    auto at = profile.find(section + "/" + key);
    return at == profile.end() ? fallback : at->second;
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    profile[section + "/" + key] = value;
  }
  void AddToRecentFileList(const std::string&) override {}
  void SetCurrentDocument(CVelkora08Doc*) override {}
  CVelkora08Doc* GetCurrentDocument() override { return nullptr; }
  void ShowNoDataMenu() override {}
  int ChooseDataFolder(const DataFolderRequest&, std::string&, std::string&) override { return -1; }

  std::map<std::string, std::string> profile;
};

// Gives null both when the id is absent and when the control has another type. Most callers
// dereference the result directly, so a wrong id crashes the test instead of failing an
// expectation.
template <typename T>
T* Control(wxWindow& dialog, int id) {
  return dynamic_cast<T*>(dialog.FindWindow(id));
}

// Sets a check box as a click would, with its notification.
void ClickCheck(wxWindow& dialog, int id, bool value) {
  auto* box = Control<wxCheckBox>(dialog, id);
  // A fatal assertion in a helper leaves only the helper; the calling test goes on.
  ASSERT_NE(box, nullptr);
  // SetValue sends no event, so the notification is built by hand below. Without it the dialog
  // would not learn of the change and nothing would reach the profile.
  box->SetValue(value);
  wxCommandEvent click(wxEVT_CHECKBOX, id);
  click.SetEventObject(box);
  click.SetInt(value ? 1 : 0);
  // A command event passes from the box up to its parents, so a handler bound on the dialog sees
  // it too.
  box->ProcessWindowEvent(click);
}

class CalcDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "main");
    frame_->Show();
  }
  void TearDown() override {
    // Destroy only schedules a top-level window for deletion; settling lets the event loop carry
    // it out before the next test.
    frame_->Destroy();
    guitest::Settle(50);
  }
  wxFrame* frame_ = nullptr;
  // Each test gets a new fixture, so the profile starts empty and LoadCases sees only fallbacks
  // until something is written.
  ProfileApp app_;
  testsupport::MessageRecorder boxes_;
};

TEST_F(CalcDialogsTest, StandardDataChoosesTheLevelAndTheCsvTablesOnly) {
  CWxAnalysisDialogs dialogs(frame_, app_);
  CalcSetting setting;
  setting.LoadCases(app_);
  // Set to false to show that the dialog ignores it: the CSV box is expected ticked on opening all
  // the same.
  setting.csv = false;
  // The callback must be registered first, because ShowCalcSet below blocks until the dialog
  // closes.
  guitest::WhenModal([&](wxDialog& dialog) {
    EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "解析指定");
    EXPECT_TRUE(Control<wxRadioButton>(dialog, CDlgCalcSet::IDC_LEVEL_EIGEN)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(dialog, CDlgCalcSet::IDC_CSV)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(dialog, CDlgCalcSet::IDC_CASE_STANDARD)->GetValue());
    // setting.mode keeps its default here, and then the case group and its three boxes are
    // disabled. The next test sets mode to 1 and finds a case box enabled.
    for (int id : {CDlgCalcSet::IDC_CASE_GROUP, CDlgCalcSet::IDC_CASE_STANDARD, CDlgCalcSet::IDC_CASE_POSITIVE,
                   CDlgCalcSet::IDC_CASE_NEGATIVE})
      EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    guitest::Settle(300);
    guitest::ExpectLaidOut(&dialog, guitest::OutputFolder() + "/calc-set.png");
    Control<wxRadioButton>(dialog, CDlgCalcSet::IDC_LEVEL_RESPONSE)->SetValue(true);
    Control<wxCheckBox>(dialog, CDlgCalcSet::IDC_CSV)->SetValue(false);
    EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
  });
  ASSERT_TRUE(dialogs.ShowCalcSet(setting));
  // Level 1 corresponds to the response button selected in the callback.
  EXPECT_EQ(setting.level, 1);
  EXPECT_FALSE(setting.csv);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(CalcDialogsTest, IsolationDesignDataNeedsACaseAndKeepsTheChoiceAtEachClick) {
  CWxAnalysisDialogs dialogs(frame_, app_);
  CalcSetting setting;
  setting.mode = 1;
  setting.LoadCases(app_);
  bool refused = false;
  guitest::WhenModal([&](wxDialog& dialog) {
    EXPECT_TRUE(dialog.FindWindow(CDlgCalcSet::IDC_CASE_POSITIVE)->IsEnabled());
    ClickCheck(dialog, CDlgCalcSet::IDC_CASE_STANDARD, false);
    // Checked while the dialog is still open: the click alone writes the profile, without waiting
    // for OK.
    EXPECT_EQ(app_.profile["CALCDLG/N"], "0");
    // With no case chosen OK is refused and the dialog stays.
    EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
    // Evaluated inside the callback, since IsModal says something only while the dialog runs.
    // Exactly one message must have appeared, and the same dialog then accepts the second OK.
    refused = dialog.IsModal() && boxes_.boxes.size() == 1 &&
              boxes_.boxes[0].text == "標準 正側 負側を選択してください";
    ClickCheck(dialog, CDlgCalcSet::IDC_CASE_POSITIVE, true);
    ClickCheck(dialog, CDlgCalcSet::IDC_CASE_NEGATIVE, true);
    EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
  });
  ASSERT_TRUE(dialogs.ShowCalcSet(setting));
  EXPECT_TRUE(refused);
  EXPECT_EQ(setting.standard, 0);
  EXPECT_EQ(setting.positive, 1);
  EXPECT_EQ(setting.negative, 1);
  EXPECT_EQ(app_.profile["CALCDLG/H"], "1");
  EXPECT_EQ(app_.profile["CALCDLG/S"], "1");

  // Cancel gives nothing back, but the clicks were kept.
  CalcSetting again;
  again.mode = 1;
  again.LoadCases(app_);
  // Loaded from the "0" that the first run left in the profile.
  EXPECT_EQ(again.standard, 0);
  guitest::WhenModal([&](wxDialog& dialog) {
    ClickCheck(dialog, CDlgCalcSet::IDC_CASE_STANDARD, true);
    EXPECT_TRUE(guitest::Click(&dialog, wxID_CANCEL));
  });
  EXPECT_FALSE(dialogs.ShowCalcSet(again));
  // The two stores part here: the setting keeps 0 because the dialog was cancelled, while the
  // profile already holds "1" from the click.
  EXPECT_EQ(again.standard, 0);
  EXPECT_EQ(app_.profile["CALCDLG/N"], "1");
}

TEST_F(CalcDialogsTest, EachCaseBoxAloneGivesItsOwnCase) {
  struct Case {
    int box;
    const char* key;
    int standard, positive, negative;
  };
  const Case cases[] = {
      {CDlgCalcSet::IDC_CASE_STANDARD, "N", 1, 0, 0},
      {CDlgCalcSet::IDC_CASE_POSITIVE, "H", 0, 1, 0},
      {CDlgCalcSet::IDC_CASE_NEGATIVE, "S", 0, 0, 1},
  };
  // Dialogs and profile are shared by all passes, so each pass opens with the cases the previous
  // one stored.
  CWxAnalysisDialogs dialogs(frame_, app_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CalcSetting setting;
    setting.mode = 1;
    setting.LoadCases(app_);
    guitest::WhenModal([&](wxDialog& dialog) {
      // All three boxes are set, not just the wanted one, because of what the last pass left. The
      // second pass starts from N=1, H=0, S=0 and must end at 0, 1, 0.
      for (int box : {CDlgCalcSet::IDC_CASE_STANDARD, CDlgCalcSet::IDC_CASE_POSITIVE, CDlgCalcSet::IDC_CASE_NEGATIVE})
        ClickCheck(dialog, box, box == c.box);
      EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
    });
    ASSERT_TRUE(dialogs.ShowCalcSet(setting));
    EXPECT_EQ(setting.standard, c.standard);
    EXPECT_EQ(setting.positive, c.positive);
    EXPECT_EQ(setting.negative, c.negative);
    EXPECT_EQ(app_.profile["CALCDLG/N"], c.standard ? "1" : "0");
    EXPECT_EQ(app_.profile["CALCDLG/H"], c.positive ? "1" : "0");
    EXPECT_EQ(app_.profile["CALCDLG/S"], c.negative ? "1" : "0");
  }
}

TEST_F(CalcDialogsTest, TheErrorListShowsTheMessagesItIsGiven) {
  CWxAnalysisDialogs dialogs(frame_, app_);
  // The texts are copied out inside the callback, as the list exists only while the dialog is
  // open.
  std::vector<std::string> shown;
  guitest::WhenModal([&](wxDialog& dialog) {
    EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "エラー");
    auto* list = Control<wxListBox>(dialog, CDlgCalcError::IDC_MESSAGES);
    // The null test on `list` makes a missing control show up as an empty result in the final
    // comparison rather than a crash.
    for (unsigned i = 0; list && i < list->GetCount(); ++i) shown.push_back(plat::ui::FromWx(list->GetString(i)));
    dialog.Refresh();
    dialog.Update();
    guitest::Settle(300);
    guitest::ExpectLaidOutAtSizes(&dialog, guitest::OutputFolder() + "/calc-error.png");
    EXPECT_TRUE(guitest::Click(&dialog, wxID_CANCEL));
  });
  // Three lines go in and two are expected: the closing line with the error count is not listed as
  // a message.
  dialogs.ShowCalcError(PreCheckErrorLines({"E1 床の重量がありません", "E2 架構がありません", "bldg.mav13 -     2 error(s)."}));
  EXPECT_EQ(shown, (std::vector<std::string>{"E1 床の重量がありません", "E2 架構がありません"}));
}

}  // namespace
