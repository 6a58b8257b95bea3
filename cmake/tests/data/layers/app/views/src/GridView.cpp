#include "GridView.h"
#include "MainFrame.h"
