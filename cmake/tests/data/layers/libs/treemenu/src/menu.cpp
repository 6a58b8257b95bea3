#include "Brancor.h"
#include "Wrenlow.h"
#include "Sectory.h"
