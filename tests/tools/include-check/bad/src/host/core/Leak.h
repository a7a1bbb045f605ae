#pragma once

#include <vector>

#include "puzzle/board/Vehicle.h"
