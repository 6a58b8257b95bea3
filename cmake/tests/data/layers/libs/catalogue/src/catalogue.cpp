#include "Sectory.h"
#include "gridctrl.h"
#include "Morrant.h"
