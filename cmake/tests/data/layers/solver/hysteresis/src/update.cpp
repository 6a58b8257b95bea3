#include "hysteresis/update.h"
#include "ElementStore.h"
#include "histories/HistoryWriters.h"
#include "../../dynamics/include/dynamics/step.h"
