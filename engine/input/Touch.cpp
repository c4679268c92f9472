// Touch is header-only; this unit keeps the one-class-per-pair layout.
#include "engine/input/Touch.h"
