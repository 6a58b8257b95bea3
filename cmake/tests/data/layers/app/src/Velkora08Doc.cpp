#include "Velkora08Doc.h"
#include "Sorvane.h"
#include "CalcDialogs.h"
