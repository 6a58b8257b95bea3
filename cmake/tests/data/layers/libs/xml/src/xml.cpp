#include "Wrenlow.h"
#include "pakrell.h"
