#include "pakrell.h"
#include "LumbraD.h"
