// The wx adapter of the tree control keeps the same contract as the in-memory tree.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/treectrl.h>

#include "guitest.h"
#include "platform/ui/wxtext.h"
#include "platform/ui/wxtreecontrol.h"
#include "treecontract.h"

namespace {

TEST(WxTreeControl, KeepsTheTreeControlContractOnARealControl) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
  auto* control = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 400), wxTR_DEFAULT_STYLE);
  frame->Show();
  plat::ui::WxTreeControl tree(*control);
  EXPECT_TRUE(control->HasFlag(wxTR_HIDE_ROOT));
  testsupport::CheckTreeControlContract(tree);

  // What the control shows is the display form of the CP932 text.
  const plat::TreeItem item = tree.InsertLastChild({}, "入力地震波", 0, 0);
  EXPECT_EQ(control->GetItemText(plat::ui::WxTreeControl::ToId(item)), plat::ui::ToWx("入力地震波"));
  guitest::Settle(50);
  frame->Destroy();
  guitest::Settle(50);
}

}  // namespace
