#include "Lodric.h"
