#pragma once

#include "Lodric.h"
