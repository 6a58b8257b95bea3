#pragma once

#include "hysteresis/update.h"
#include "platform/text.h"
