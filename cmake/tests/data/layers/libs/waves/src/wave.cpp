#include "Ondrel.h"
#include "QuorStrTok.h"
#include "Brancor.h"
