#include "Sorvane.h"
#include "Tabbrel.h"
#include "Velkora08Doc.h"
