#include "solvercore/store.h"

#include <vector>

#include "common.h"
#include "devices/device.h"
