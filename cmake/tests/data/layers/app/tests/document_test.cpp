#include "Velkora08Doc.h"
