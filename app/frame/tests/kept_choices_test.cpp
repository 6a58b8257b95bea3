// What the desktop keeps in the profile for its next start, the recent-file list and the run
// dialog's case boxes, as the engineer changes them in the main frame: a program killed after any
// one write of the profile leaves each of them as it was or as it was changed to, never part of
// one and part of the other.
#include <wx/checkbox.h>

#include <functional>

#include "CalcDialogs.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "new_data_fixture.h"
#include "platform/textfile.h"

namespace frametest {
namespace {

constexpr const char* kRecent = "Recent File List";

// Notes what a section holds after every call that changes the profile: what a kill just after
// that call would leave.
class WatchedProfile : public plat::MemoryProfile {
 public:
  WatchedProfile(std::string section, std::vector<std::string> entries)
      : section_(std::move(section)), entries_(std::move(entries)) {}

  bool Write(std::string_view section, std::string_view entry, std::string_view value) override {
    return Note(section, MemoryProfile::Write(section, entry, value));
  }
  bool Remove(std::string_view section, std::string_view entry) override {
    return Note(section, MemoryProfile::Remove(section, entry));
  }
  bool WriteEntries(std::string_view section, const std::vector<plat::ProfileEntry>& entries) override {
    return Note(section, MemoryProfile::WriteEntries(section, entries));
  }

  // The entries of the section; "-" for one that is not there.
  std::vector<std::string> Held() {
    std::vector<std::string> values;
    for (const std::string& entry : entries_) {
      std::string value;
      values.push_back(Read(section_, entry, value) ? value : "-");
    }
    return values;
  }
  std::vector<std::vector<std::string>> seen;

 private:
  bool Note(std::string_view section, bool ok) {
    if (section == section_) seen.push_back(Held());
    return ok;
  }
  std::string section_;
  std::vector<std::string> entries_;
};

class KeptChoicesTest : public NewDataFrameTest {
 protected:
  // Puts `store` in place of the fixture's profile for the test's span.
  struct Using {
    Using(plat::ProfileStore* store, plat::ProfileStore* restored) : restored(restored) {
      plat::SetProfileStore(store);
    }
    ~Using() { plat::SetProfileStore(restored); }
    plat::ProfileStore* restored;
  };
};

TEST_F(KeptChoicesTest, AnOpenedFileMovesUpTheRecentListInOneWrite) {
  WatchedProfile store(kRecent, {"File1", "File2", "File3", "File4"});
  Using using_(&store, &profile);
  const std::vector<std::string> before = {"/d/a.vkpd", "/d/b.vkpd", "/d/c.vkpd", "/d/d.vkpd"};
  for (size_t i = 0; i < before.size(); ++i) store.Write(kRecent, plat::Format("File%zu", i + 1), before[i]);
  ASSERT_TRUE(Start());
  Idle();
  store.seen.clear();
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  const std::vector<std::string> after = {Doc()->GetPathName(), before[0], before[1], before[2]};
  EXPECT_EQ(store.Held(), after);
  EXPECT_FALSE(store.seen.empty());
  for (size_t k = 0; k < store.seen.size(); ++k)
    EXPECT_TRUE(store.seen[k] == before || store.seen[k] == after) << "after write " << k + 1;
}

// The boxes of isolation-design data, clicked in the run dialog: each click keeps the three as
// the dialog shows them. The profile starts with none chosen, which the dialog shows as the
// standard case, so that the first click changes two entries.
TEST_F(KeptChoicesTest, EachClickOnACaseBoxKeepsTheThreeInOneWrite) {
  WatchedProfile store("CALCDLG", {"N", "S", "H"});
  Using using_(&store, &profile);
  for (const char* entry : {"N", "S", "H"}) store.Write("CALCDLG", entry, "0");
  ASSERT_TRUE(Start());
  Idle();
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(Doc()->GetModel(), copy);
  SetCData2LongData(AsCData2(GetVK08BaseData(copy)), 3, 1);
  Doc()->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 0);
  DeleteVK08Data(copy);
  Idle();
  Choose(ID_FILE_SAVE);
  store.seen.clear();

  // The states the clicks lead through: (N, S, H).
  const std::vector<std::vector<std::string>> states = {
      {"0", "0", "0"}, {"1", "0", "1"}, {"1", "1", "1"}, {"0", "1", "1"}};
  bool shown = false;
  WhenModalTitled("解析指定", [&](wxDialog& dialog) {
    shown = true;
    for (int id : {CDlgCalcSet::IDC_CASE_POSITIVE, CDlgCalcSet::IDC_CASE_NEGATIVE, CDlgCalcSet::IDC_CASE_STANDARD}) {
      ASSERT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
      ClickControl(dialog.FindWindow(id));
      guitest::Settle(50);
    }
    ClickToEnd(dialog.FindWindow(wxID_CANCEL));
  });
  Choose(ID_RUN_ANALYSIS);
  ASSERT_TRUE(shown);
  EXPECT_EQ(store.Held(), states.back());
  ASSERT_FALSE(store.seen.empty());
  // Each write leaves the state before its click or the one after it, in the order clicked.
  size_t at = 0;
  for (size_t k = 0; k < store.seen.size(); ++k) {
    while (at < states.size() && store.seen[k] != states[at]) ++at;
    EXPECT_LT(at, states.size()) << "after write " << k + 1 << ": " << store.seen[k][0] << store.seen[k][1]
                                 << store.seen[k][2];
  }
}

}  // namespace
}  // namespace frametest
