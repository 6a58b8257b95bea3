#include "Sorvane.h"
#include "Tabbrel.h"
