#pragma once

#include "solvercore/store.h"
