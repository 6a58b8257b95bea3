#pragma once

#include "GridView.h"
