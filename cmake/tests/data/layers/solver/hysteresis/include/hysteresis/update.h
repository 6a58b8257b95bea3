#pragma once

#include "devices/device.h"
