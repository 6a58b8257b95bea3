// What every tree control behind plat::TreeControl must do, checked on an empty control: the
// in-memory fake and the wx adapter run the same checks, so tests on the fake hold for the
// desktop too.
#pragma once

#include "platform/treecontrol.h"

namespace testsupport {

// Adds gtest failures for every broken promise; leaves the control empty.
void CheckTreeControlContract(plat::TreeControl& tree);

}  // namespace testsupport
