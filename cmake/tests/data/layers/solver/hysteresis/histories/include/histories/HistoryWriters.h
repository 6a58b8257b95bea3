#pragma once

#include "hysteresis/update.h"
