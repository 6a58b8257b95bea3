#include "histories/HistoryWriters.h"
#include "hysteresis/update.h"
#include "ElementStore.h"
