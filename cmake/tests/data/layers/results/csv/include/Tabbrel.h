#pragma once

#include "Sorvane.h"
