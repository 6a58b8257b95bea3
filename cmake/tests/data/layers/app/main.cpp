#include "MainFrame.h"
#include <bench/timer.h>
