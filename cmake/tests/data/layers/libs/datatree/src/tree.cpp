#include "Lodric.h"
#include "Wrenlow.h"
#include "gridctrl.h"
