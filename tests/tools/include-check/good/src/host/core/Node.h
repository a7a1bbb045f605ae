#pragma once

#include <SDL.h>
#include <string>

#include "host/core/Object.h"
