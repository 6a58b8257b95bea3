// Building a tree control from the menu document and the registered data.
#pragma once

#include <string>

#include "platform/treecontrol.h"

class CBrancorHelper;
class CData2;

namespace brancor {

// MakeBrancorTreeMenu: 0, -102 or -103.
int BuildTree(plat::TreeControl& tree, CBrancorHelper& helper);
// InsertBrancorTreeMenu.
CData2* InsertBranch(plat::TreeControl& tree, CBrancorHelper& helper, plat::TreeItem parent, int position,
                     const std::string& key);

}  // namespace brancor
