#pragma once

#include "MainFrame.h"
#include "record_text.h"
