#pragma once

#include "CalcDialogs.h"
