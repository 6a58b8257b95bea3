#include "platform/text.h"
#include "Lodric.h"
