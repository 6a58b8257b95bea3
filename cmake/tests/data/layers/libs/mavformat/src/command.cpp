#include "Lodric.h"
#include "Pallix.h"
#include "solvercore/store.h"
