#include "common.h"
#include "dynamics/step.h"
