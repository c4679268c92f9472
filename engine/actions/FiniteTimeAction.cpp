// FiniteTimeAction is header-only; this unit keeps the one-class-per-pair layout.
#include "engine/actions/FiniteTimeAction.h"
