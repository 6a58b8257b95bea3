#include "solvercore/store.h"
