#include "gridctrl.h"
#include "Pallix.h"
