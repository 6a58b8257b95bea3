#pragma once

#include "devices/device.h"
#include "histories/HistoryWriters.h"
