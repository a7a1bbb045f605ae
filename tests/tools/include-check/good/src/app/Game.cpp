#include "config/Configs.h"
#include "framework/core/Nectra.h"
#include "puzzle/Board.h"
