// The engine actions the board uses.
#pragma once

#include "engine/actions/Actions.h"
