#include "platform/treecontrol.h"

namespace plat {

// Out of line, so that the interface's type information lives in the platform library.
TreeControl::~TreeControl() = default;

}  // namespace plat
