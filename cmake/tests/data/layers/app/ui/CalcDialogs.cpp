#include "CalcDialogs.h"
#include "GridView.h"
