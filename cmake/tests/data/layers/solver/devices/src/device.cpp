#include "devices/device.h"
#include <hysteresis/update.h>
