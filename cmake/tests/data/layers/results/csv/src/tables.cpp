#include "Sorvane.h"
#include "Velkora08Doc.h"
