#pragma once

#include "Pallix.h"
#include "Ondrel.h"
