#include "ElementStore.h"
#include "histories/HistoryWriters.h"
