#include "Lodric.h"
#include "solvercore/store.h"
