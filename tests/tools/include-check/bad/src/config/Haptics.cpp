#include "config/Haptics.h"

#include "framework/core/Nectra.h"
