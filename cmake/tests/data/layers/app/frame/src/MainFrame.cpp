#include "MainFrame.h"
#include "../../../examples/tools/record_text.h"
