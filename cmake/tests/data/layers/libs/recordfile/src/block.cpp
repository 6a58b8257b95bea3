#include "LumbraD.h"
#include "Lodric.h"
