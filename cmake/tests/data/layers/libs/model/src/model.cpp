#include "Morrant.h"
#include "solvercore/store.h"
