#include "hysteresis/FrameHysteresis.h"
namespace hyst {}
