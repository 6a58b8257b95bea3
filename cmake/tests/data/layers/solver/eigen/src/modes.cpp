#include "dynamics/step.h"
#include "Sorvane.h"
