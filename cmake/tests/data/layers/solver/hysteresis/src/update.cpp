#include "hysteresis/update.h"
#include "../../dynamics/include/dynamics/step.h"
