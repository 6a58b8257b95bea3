#pragma once

#include "Velkora08Doc.h"
