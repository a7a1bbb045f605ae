#include "puzzle/board/Uses.h"

#include "config/Haptics.h"
#include "framework/core/EventNames.h"
