#pragma once

#include <cstdint>

#include "platform/text.h"
